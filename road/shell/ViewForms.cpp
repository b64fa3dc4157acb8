/*
 * Handles saving, renaming and deleting the open project's views, and showing, hiding and
 * redocking tool bars. Each dialog fills itself in FormShow, which its constructor ties to OnShow,
 * so it reads the project or the tool bar table afresh when it opens. The two view dialogs change
 * the project's list in memory and only in their OKClick, so Cancel leaves the project as it was.
 * The tool bar dialog acts directly on the live bars through a table that RegisterToolbar has to
 * fill beforehand.
 */
#include "road/shell/ViewForms.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Toolbar97.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"

#include <algorithm>

namespace {

// Blanks at either end and the case of letters do not count, so " plan" and "Plan" are one name.
bool SameViewName(const std::string& a, const std::string& b) { return CompareText(Trim(a), Trim(b)) == 0; }

bool ViewNameUsed(const std::string& name)
{
    if (TProject* p = CurrentProject())
        for (const TView& v : p->Views)
            if (SameViewName(v.Name, name))
                return true;
    return false;
}

// The dock is the one the bar sat in when it was registered; null means it had none, and a reset
// then leaves the bar where it is.
struct TToolbarSlot {
    TCustomToolWindow97* bar;
    TDock97* dock;
};

std::vector<TToolbarSlot>& ToolbarTable()
{
    static std::vector<TToolbarSlot> table;
    return table;
}

} // namespace

// ---- Save View ----

TSaveViewForm::TSaveViewForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("SaveViewForm");
    SetCaption(LoadLangString(55453));
    BorderStyle = bsDialog;
    SetClientWidth(300);
    SetClientHeight(90);
    MakeControl<TLabel>(this, this, "NameLabel", 8, 8, 200, 16, LoadLangString(55454));
    NameEdit = MakeControl<TEdit>(this, this, "NameEdit", 8, 26, 284, 22);
    NameEdit->TabStop = true;
    NameEdit->OnEnter = [this](TObject*) { NameEdit->SelectAll(); };
    OK = MakeControl<TButton>(this, this, "OK", 132, 58, 75, 25, LoadLangString(21327));
    OK->Default = true;
    // OK gets no ModalResult here, unlike Cancel, because OKClick may refuse the name and the
    // dialog then has to stay open.
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 216, 58, 75, 25, LoadLangString(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    OnShow = [this](TObject*) { FormShow(); };
}

std::string TSaveViewForm::ProposedName()
{
    const TProject* p = CurrentProject();
    const int count = p ? static_cast<int>(p->Views.size()) : 0;
    const std::string templ = LoadLangString(21775);
    // With three views the first try is 4; if that name is taken, 5 follows, and so on. The loop
    // has no upper bound: it ends because each number gives a new name, which relies on text 21775
    // including the number.
    for (int n = count == 0 ? 1 : count + 1;; ++n) {
        const std::string name = FormatLangMessage(templ, {std::to_string(n)}, true);
        if (!ViewNameUsed(name))
            return name;
    }
}

void TSaveViewForm::FormShow()
{
    NameEdit->SetText(ProposedName());
    NameEdit->SelectAll();
}

void TSaveViewForm::OKClick()
{
    const std::string name = Trim(NameEdit->Text());
    if (name.empty()) {
        MessageDlg(LoadLangString(20630), mtWarning, mbOK, 0);
        return;
    }
    if (ViewNameUsed(name)) {
        MessageDlg(FormatLangMessage(LoadLangString(20629), {name}, true), mtWarning, mbOK, 0);
        return;
    }
    TProject* p = CurrentProject();
    if (!p)
        return;
    TView v;
    v.Name = name;
    if (VesqorSeams().CurrentDisplayView)
        VesqorSeams().CurrentDisplayView(v.TypeName, v.OriginX, v.OriginY, v.LimitX, v.LimitY);
    // New views go to the end, so the front one is the oldest and gives way when the list passes
    // MaxViews. One removal is enough because each OK adds one view.
    p->Views.push_back(v);
    if (p->Views.size() > static_cast<std::size_t>(MaxViews))
        p->Views.erase(p->Views.begin());
    SetModalResult(mrOk);
}

// ---- Edit Views ----

TEditViewsForm::TEditViewsForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("EditViewsForm");
    SetCaption(LoadLangString(55455));
    BorderStyle = bsDialog;
    SetClientWidth(320);
    SetClientHeight(200);
    KeyPreview = true;
    ViewList = MakeControl<TListBox>(this, this, "ViewList", 8, 8, 210, 184);
    ViewList->TabStop = true;
    ViewList->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_DELETE) {
            DeleteClick();
            key = 0;
        }
    };
    OK = MakeControl<TButton>(this, this, "OK", 232, 8, 80, 25, LoadLangString(21327));
    OK->Default = true;
    OK->OnClick = [this](TObject*) { OKClick(); };
    Cancel = MakeControl<TButton>(this, this, "Cancel", 232, 40, 80, 25, LoadLangString(21328));
    Cancel->Cancel = true;
    Cancel->ModalResult = mrCancel;
    Rename = MakeControl<TButton>(this, this, "Rename", 232, 88, 80, 25, LoadLangString(55456));
    Rename->OnClick = [this](TObject*) { RenameClick(); };
    Delete = MakeControl<TButton>(this, this, "Delete", 232, 120, 80, 25, LoadLangString(55457));
    Delete->OnClick = [this](TObject*) { DeleteClick(); };
    OnShow = [this](TObject*) { FormShow(); };
}

const std::vector<TView>& TEditViewsForm::DeletedViews() const { return deleted_; }

// At the start row i shows view i. A deletion can shift the rows, and rowViews_ then keeps the
// link to the project's list.
void TEditViewsForm::FormShow()
{
    deleted_.clear();
    rowViews_.clear();
    ViewList->Items.Clear();
    if (const TProject* p = CurrentProject())
        for (std::size_t i = 0; i < p->Views.size(); ++i) {
            ViewList->Items.Add(p->Views[i].Name);
            rowViews_.push_back(static_cast<int>(i));
        }
    ViewList->SetItemIndex(ViewList->Items.Count() > 0 ? 0 : -1);
    EnableControls();
}

// OKClick reads the list's enabled state too, so this has to run after each change in the number
// of rows.
void TEditViewsForm::EnableControls()
{
    const bool any = ViewList->Items.Count() > 0;
    ViewList->SetEnabled(any);
    Rename->SetEnabled(any);
    Delete->SetEnabled(any);
}

// Takes the row out of the dialog alone; the project keeps the view until OK.
void TEditViewsForm::DeleteClick()
{
    const int row = ViewList->ItemIndex();
    if (row < 0 || row >= ViewList->Items.Count())
        return;
    if (const TProject* p = CurrentProject())
        deleted_.push_back(p->Views[static_cast<std::size_t>(rowViews_[static_cast<std::size_t>(row)])]);
    // Both lists lose the same position, or later rows would point at the wrong views. With views
    // 0, 1, 2 and row 1 deleted, rowViews_ becomes 0, 2.
    ViewList->Items.Delete(row);
    rowViews_.erase(rowViews_.begin() + row);
    const int count = ViewList->Items.Count();
    // The selection stays on the same row, now the next view, or moves up when the last row went:
    // from row 2 of three, min(2, 1) gives 1.
    ViewList->SetItemIndex(count == 0 ? -1 : std::min(row, count - 1));
    EnableControls();
}

void TEditViewsForm::RenameClick()
{
    const int row = ViewList->ItemIndex();
    if (row < 0)
        return;
    std::string name = ViewList->Items[row];
    if (!ShowInputBoxLtd(LoadLangString(20541), LoadLangString(20542), name, 5507, false, 50) || name.empty())
        return;
    // The row itself is skipped, so a change of case alone is accepted. Deleted rows are no longer
    // in the list, and their names can be taken again.
    for (int i = 0; i < ViewList->Items.Count(); ++i)
        if (i != row && CompareText(ViewList->Items[i], name) == 0) {
            PrompterMessageBox(FormatLangMessage(LoadLangString(21776), {name}, true).c_str(),
                               LoadLangString(21761).c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
    ViewList->Items.Put(row, name);
}

void TEditViewsForm::OKClick()
{
    TProject* p = CurrentProject();
    if (p) {
        // Built apart from p->Views, since rowViews_ indexes the old list until the loop is done.
        // Views A, B, C with B deleted and C renamed D give rows 0, 2 and the result A, D; type
        // and extents come along with the copy.
        TViewList rebuilt;
        if (ViewList->Enabled())
            for (int i = 0; i < ViewList->Items.Count(); ++i) {
                TView v = p->Views[static_cast<std::size_t>(rowViews_[static_cast<std::size_t>(i)])];
                v.Name = ViewList->Items[i];
                rebuilt.push_back(v);
            }
        p->Views = rebuilt;
    }
    deleted_.clear();
    SetModalResult(mrOk);
}

// ---- Toolbars ----

void RegisterToolbar(TCustomToolWindow97* toolbar)
{
    auto& t = ToolbarTable();
    // A second registration is ignored and keeps the dock recorded first.
    for (const TToolbarSlot& s : t)
        if (s.bar == toolbar)
            return;
    // The present dock becomes the one Reset returns to, so a bar has to be registered while it
    // sits in its default place. Bars beyond the eleventh are left out without notice.
    if (t.size() < 11)
        t.push_back({toolbar, toolbar->DockedTo()});
}

std::vector<TCustomToolWindow97*> RegisteredToolbars()
{
    std::vector<TCustomToolWindow97*> bars;
    for (const TToolbarSlot& s : ToolbarTable())
        bars.push_back(s.bar);
    return bars;
}

void ClearRegisteredToolbars() { ToolbarTable().clear(); }

TToolbarsForm::TToolbarsForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("ToolbarsForm");
    SetCaption(LoadLangString(55458));
    BorderStyle = bsDialog;
    SetClientWidth(300);
    SetClientHeight(170);
    CloseButton = MakeControl<TButton>(this, this, "CloseButton", 212, 8, 80, 25, LoadLangString(55459));
    CloseButton->ModalResult = mrOk;
    CloseButton->Cancel = true;
    All = MakeControl<TButton>(this, this, "All", 212, 48, 80, 25, LoadLangString(55460));
    All->OnClick = [this](TObject*) { SetAll(true, false); };
    None = MakeControl<TButton>(this, this, "None", 212, 80, 80, 25, LoadLangString(55461));
    None->OnClick = [this](TObject*) { SetAll(false, false); };
    Reset = MakeControl<TButton>(this, this, "Reset", 212, 112, 80, 25, LoadLangString(55462));
    Reset->OnClick = [this](TObject*) { SetAll(true, true); };
    OnShow = [this](TObject*) { FormShow(); };
}

void TToolbarsForm::FormShow()
{
    for (TCheckBox* c : Lines)
        delete c;
    Lines.clear();
    int y = 8, n = 0;
    for (TCustomToolWindow97* bar : RegisteredToolbars()) {
        TCheckBox* c = MakeControl<TCheckBox>(this, this, "Line" + std::to_string(++n), 8, y, 190, 20, bar->Caption());
        // Set before OnClick is attached, so the initial state does not act on the bar.
        c->SetChecked(bar->Visible());
        // The bar changes at once, so Close has nothing to apply. The handler holds a plain
        // pointer, and the bar has to outlive the box.
        c->OnClick = [bar, c](TObject*) { bar->SetVisible(c->Checked()); };
        Lines.push_back(c);
        y += 24;
    }
}

// Box i belongs to table entry i, since FormShow created the boxes in registration order.
void TToolbarsForm::SetAll(bool visible, bool redock)
{
    const auto& table = ToolbarTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        TCustomToolWindow97* bar = table[i].bar;
        if (redock && table[i].dock && bar->DockedTo() != table[i].dock)
            bar->SetDockedTo(table[i].dock);
        bar->SetVisible(visible);
        if (i < Lines.size()) {
            // Setting the check must not run the line's click on its own.
            TNotifyEvent keep = Lines[i]->OnClick;
            Lines[i]->OnClick = nullptr;
            Lines[i]->SetChecked(visible);
            Lines[i]->OnClick = keep;
        }
    }
}

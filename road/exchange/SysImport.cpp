// The import and export dialogs and the bases of their filters.
#include "road/exchange/SysImport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/CurrentRoad.h"
#include "road/exchange/RoadSurface.h"
#include "road/editor/TemplateAssignments.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/StakeoutFilters.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <map>

namespace {

// Runs the import and export dialogs: a common form lists filters on tabbed pages, remembers the
// last choice in the registry and runs the chosen filter. The import and export forms own the
// filter objects and answer the common form's questions about them by kind and index. Filters come
// from factories registered by class name, and the order tables decide which appear and in what
// sequence. A caller sets the page order and adds the filters before ShowModal, because FormShow
// lays out the tabs and restores the selection from them. InstallFilterDialogSeams connects the
// dialogs and the related road commands to the shell.
enum : unsigned {
    txImportCaption = 21359, txExportCaption = 21354, txSurface = 23648, txRoad = 23649, txBackground = 23650,
    txJeskaro = 23651, txImportTypes = 21356, txExportTypes = 21350, txImportOK = 21357, txImportCancel = 21358,
    txImportConfig = 23652, txExportOK = 21351, txExportCancel = 21352, txExportConfig = 21353
};

// In both texts %1 takes the filter's caption and %2 the exception's message, in the order
// OKButtonClick passes them.
const char* const kImportError = "An unexpected error occurred executing import filter %1.\\n\\nThe error is \"%2\".";
const char* const kExportError = "An unexpected error occurred executing export filter %1.\\n\\nThe error is \"%2\".";

std::string T(unsigned n) { return LoadLangString(n); }

} // namespace

// Returns a reference to one shared string that prefixes the remembered values: "vesqor" gives
// "vesqorPage" and "vesqorFilter". Assigning another name gives that program its own remembered
// choice, and must happen before the dialog is shown to take effect in FormShow.
std::string& FilterDialogProgramName()
{
    static std::string name = "vesqor";
    return name;
}

// ---- bases ----------------------------------------------------------------------------------------

TImportBase::~TImportBase() = default;
TExportBase::~TExportBase() = default;

void TImportBase::GetLastFolder(std::string& folder)
{
    // Cleared first, so the result is empty when no folder has been remembered. The value sits
    // directly under the product key, where TSysImportForm::RunFilter writes it, not under the
    // dialog's own subkey.
    folder.clear();
    TSeeThruRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnlySeeThru(VesqorProductKey)) {
        if (reg.ValueExistsSeeThru("Last Import Dir"))
            folder = reg.ReadStringSeeThru("Last Import Dir");
        reg.CloseKeys();
    }
}

// ---- the common dialog --------------------------------------------------------------------------

TSysFilterForm::TSysFilterForm(TComponent* owner, int pageCount) : TPellamForm(owner)
{
    BorderStyle = bsDialog;
    SetClientWidth(424);
    SetClientHeight(260);
    Pages = MakeControl<TPageControl>(this, this, "Pages", 8, 8, 310, 244);
    Pages->OnChange = [this](TObject*) { PageChange(); };
    // Sheets and ListBoxes are indexed by kind, which stays fixed whatever order the tabs take.
    // Only order_ links a tab position to a kind.
    Sheets.resize(static_cast<std::size_t>(pageCount));
    ListBoxes.resize(static_cast<std::size_t>(pageCount));
    for (int k = 0; k < pageCount; ++k) {
        // The form is the owner of the sheet and frees it, so the pointers kept in Sheets need no
        // delete.
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(Pages);
        Sheets[static_cast<std::size_t>(k)] = sheet;
        auto* box = MakeControl<TListBox>(this, sheet, "ListBox" + std::to_string(k), 8, 24, 286, 180);
        box->Style = lbOwnerDrawFixed;
        box->ItemHeight = 13;
        box->OnClick = [this](TObject*) { ListBoxClick(); };
        box->OnDblClick = [this](TObject*) { ListBoxDblClick(); };
        // The handler captures its own list box, since the pages share one DrawItem that has to
        // find out which kind it is painting.
        box->OnDrawItem = [this, box](TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
            DrawItem(box, index, rect, state);
        };
        ListBoxes[static_cast<std::size_t>(k)] = box;
    }
    OKButton = MakeControl<TButton>(this, this, "OKButton", 326, 30, 90, 25);
    OKButton->Default = true;
    OKButton->OnClick = [this](TObject*) { OKButtonClick(); };
    CancelButton = MakeControl<TButton>(this, this, "CancelButton", 326, 62, 90, 25);
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;
    ConfigButton = MakeControl<TButton>(this, this, "ConfigButton", 326, 94, 90, 25);
    ConfigButton->OnClick = [this](TObject*) { ConfigButtonClick(); };
    // The starting order is the kinds in number order, all visible, so a form works even when
    // SetPageOrder is not called.
    order_.resize(static_cast<std::size_t>(pageCount));
    for (int k = 0; k < pageCount; ++k)
        order_[static_cast<std::size_t>(k)] = {k, true};
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

// Builds a table holding every kind once: first the named ones, visible and in the given order,
// then the rest, hidden. Unknown numbers and repeats are dropped. With four pages, {1, 0, 1, 7}
// gives 1 and 0 visible, then 2 and 3 hidden. Keeping hidden kinds last is what lets a tab
// position serve as an index into order_. The tabs themselves change only when FormShow next runs.
void TSysFilterForm::SetPageOrder(const std::vector<int>& kinds)
{
    const int n = static_cast<int>(Sheets.size());
    std::vector<TPageOrderEntry> order;
    std::vector<bool> named(static_cast<std::size_t>(n), false);
    for (int k : kinds)
        if (k >= 0 && k < n && !named[static_cast<std::size_t>(k)] && static_cast<int>(order.size()) < n) {
            order.push_back({k, true});
            named[static_cast<std::size_t>(k)] = true;
        }
    for (int k = 0; k < n; ++k)
        if (!named[static_cast<std::size_t>(k)])
            order.push_back({k, false});
    order_ = order;
}

void TSysFilterForm::AddCaption(int kind, const std::string& caption)
{
    // The row added here must have the same index as the filter in the derived form's list,
    // because the selected row number is used directly to find the filter.
    ListBoxes[static_cast<std::size_t>(kind)]->Items.Add(caption);
}

// Translates the active tab into a kind through order_. The result is -1 when there is no active
// page and also when the page has no selected row, so a result of 0 or more means that a filter is
// selected.
int TSysFilterForm::SelectedKind() const
{
    const int p = Pages->ActivePageIndex();
    if (p < 0 || p >= static_cast<int>(order_.size()))
        return -1;
    const int kind = order_[static_cast<std::size_t>(p)].kind;
    return ListBoxes[static_cast<std::size_t>(kind)]->ItemIndex() >= 0 ? kind : -1;
}

int TSysFilterForm::SelectedIndex() const
{
    const int kind = SelectedKind();
    return kind < 0 ? -1 : ListBoxes[static_cast<std::size_t>(kind)]->ItemIndex();
}

// Rebuilds the tabs, restores the last choice or falls back to the first filter, then brings the
// buttons and the description into line with it.
void TSysFilterForm::FormShow()
{
    // Tabs in the order of the table.
    for (TTabSheet* s : Sheets)
        s->SetPageControl(nullptr);
    // A hidden kind has no tab at all (hidden kinds come last in the table).
    for (const TPageOrderEntry& e : order_) {
        TTabSheet* s = Sheets[static_cast<std::size_t>(e.kind)];
        // The sheets were detached above, so attaching them one by one gives a visible sheet the
        // same tab position as its entry in order_. SelectedKind depends on that match.
        s->TabVisible = e.visible;
        if (e.visible)
            s->SetPageControl(Pages);
    }
    // The remembered choice, else the first page and its first filter.
    bool chosen = false;
    // Remembering the choice is a convenience: a standard exception while reading it leads to the
    // default selection instead of stopping the dialog.
    try {
        TSeeThruRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        const std::string key = std::string(VesqorProductKey) + SubKey();
        // SeeThruRead chooses between two ways of reading, and the same choice has to be made for
        // the open and for both values.
        const bool open = SeeThruRead() ? reg.OpenKeyReadOnlySeeThru(key) : reg.OpenKeyReadOnly(key);
        if (open) {
            const std::string base = FilterDialogProgramName();
            const int page = SeeThruRead() ? reg.ReadIntegerSeeThru(base + "Page") : reg.ReadInteger(base + "Page");
            const std::string filter =
                SeeThruRead() ? reg.ReadStringSeeThru(base + "Filter") : reg.ReadString(base + "Filter");
            if (SeeThruRead())
                reg.CloseKeys();
            // The stored page is a tab position, not a kind, and may come from a time when other
            // pages were shown. It is used only when it lies inside the table and its entry is
            // visible.
            if (page >= 0 && page < static_cast<int>(order_.size()) && order_[static_cast<std::size_t>(page)].visible) {
                Pages->SetActivePageIndex(page);
                TListBox* box = ListBoxes[static_cast<std::size_t>(order_[static_cast<std::size_t>(page)].kind)];
                // The filter is looked up by caption. If it is no longer listed, IndexOf gives -1,
                // nothing is selected and chosen stays false, so the dialog goes back to the first
                // page.
                box->SetItemIndex(box->Items.IndexOf(filter));
                chosen = box->ItemIndex() >= 0;
            }
        }
    } catch (const std::exception&) {
        chosen = false;
    }
    if (!chosen) {
        Pages->SetActivePageIndex(0);
        TListBox* box = ListBoxes[static_cast<std::size_t>(order_[0].kind)];
        // An empty page gets -1, no selection, and ListBoxClick then disables the buttons.
        box->SetItemIndex(box->Items.Count() > 0 ? 0 : -1);
    }
    TListBox* active = ListBoxes[static_cast<std::size_t>(order_[static_cast<std::size_t>(Pages->ActivePageIndex())].kind)];
    SetActiveControl(active);
    // The configuration button is there only when some enabled filter has a configuration.
    ConfigButton->SetVisible(false);
    // Looks at the filters of all kinds, not just the selected one, so the button does not come
    // and go while the user moves through the list. ListBoxClick decides whether it is enabled for
    // the current row.
    for (int k = 0; k < static_cast<int>(ListBoxes.size()); ++k)
        for (int i = 0; i < FilterCount(k); ++i)
            if (FilterEnabled(k, i) && FilterHasConfiguration(k, i))
                ConfigButton->SetVisible(true);
    if (active->ItemIndex() < 0 && active->Items.Count() > 0)
        active->SetItemIndex(0);
    // Called directly so that the buttons and the description match the row selected above without
    // waiting for a click.
    ListBoxClick();
    // The hook for derived forms comes last, when the selection is already settled.
    AfterShow();
}

// Sets the state of OK and of the configuration button and the description text from the selected
// row. Without a selection both buttons are disabled and the text is cleared.
void TSysFilterForm::ListBoxClick()
{
    const int kind = SelectedKind(), index = SelectedIndex();
    if (kind < 0 || index < 0) {
        OKButton->SetEnabled(false);
        ConfigButton->SetEnabled(false);
        ClearMessageText();
        return;
    }
    OKButton->SetEnabled(FilterEnabled(kind, index));
    // When ConfigNeedsEnabled is true, a disabled filter cannot be configured either. When it is
    // false, a filter that cannot run now can still have its settings changed. OK is set first
    // because this line reads its state.
    ConfigButton->SetEnabled((!ConfigNeedsEnabled() || OKButton->Enabled()) && FilterHasConfiguration(kind, index));
    SetMessageText(FilterDescription(kind, index));
}

void TSysFilterForm::ListBoxDblClick()
{
    // A double click goes by the state of the OK button, so a disabled filter cannot be started
    // this way.
    if (OKButton->Enabled())
        OKButtonClick();
}

TColor TSysFilterForm::ItemColour(int kind, int index, bool selected)
{
    // Disabled is tested before selected, so a disabled filter stays grey even on the highlighted
    // row.
    if (!FilterEnabled(kind, index))
        return clGrayText;
    return selected ? clHighlightText : clWindowText;
}

void TSysFilterForm::DrawItem(TListBox* box, int index, const TRect& rect, TOwnerDrawState state)
{
    // Finds the kind from the list box being painted, not from the active page, because the event
    // identifies only the control and the row.
    int kind = 0;
    for (std::size_t k = 0; k < ListBoxes.size(); ++k)
        if (ListBoxes[k] == box)
            kind = static_cast<int>(k);
    // The row is checked against the filter list before the calls below, as Filter throws for an
    // index outside it.
    if (index < 0 || index >= FilterCount(kind))
        return;
    // The colour is set before the text is drawn, and the row is filled first so that no earlier
    // text shows through.
    box->Canvas.Font.SetColor(ItemColour(kind, index, (state & odSelected) != 0));
    box->Canvas.FillRect(rect);
    box->Canvas.TextOut(rect.Left, rect.Top, FilterCaption(kind, index));
}

void TSysFilterForm::ConfigButtonClick()
{
    const int kind = SelectedKind(), index = SelectedIndex();
    if (kind < 0 || index < 0)
        return;
    FilterConfigure(kind, index);
    // Configuring is not an answer to the dialog: mrNone keeps it open so the user can go on to
    // OK.
    SetModalResult(mrNone);
}

// Stores the choice, hides the dialog and runs the filter. Success closes the dialog with mrOk; a
// false result or a standard exception brings it back so that the user can choose again.
void TSysFilterForm::OKButtonClick()
{
    const int kind = SelectedKind(), index = SelectedIndex();
    if (kind < 0 || index < 0)
        return;
    {
        // The choice is written before the filter runs, so it is remembered even if the run fails
        // or is cancelled. The inner block ends the registry object's life before the filter
        // starts.
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(std::string(VesqorProductKey) + SubKey(), true)) {
            // The page is stored as a tab position and the filter as its caption, the forms in
            // which FormShow reads them. With a caption, adding or reordering filters does not
            // make another row the remembered one.
            reg.WriteInteger(FilterDialogProgramName() + "Page", Pages->ActivePageIndex());
            reg.WriteString(FilterDialogProgramName() + "Filter",
                            ListBoxes[static_cast<std::size_t>(kind)]->Items[index]);
        }
    }
    // The dialog is out of sight while the filter shows forms of its own, such as the stakeout
    // form.
    Hide();
    bool ok = false;
    try {
        ok = RunFilter(kind, index);
    } catch (const std::exception& e) {
        // The subkey tells the two dialogs apart here: "\Import" selects the import wording, and
        // anything else the export wording.
        MessageDlg(FormatLangMessage(SubKey() == "\\Import" ? kImportError : kExportError,
                                     {FilterCaption(kind, index), e.what()}, true),
                   mtError, mbOK, 0);
        ok = false;
    }
    // Set on both outcomes, so a success after an earlier failed attempt replaces the old value.
    Succeeded = ok;
    if (ok) {
        SetModalResult(mrOk);
    } else {
        Show();
    }
}

void TSysFilterForm::FormClose() { ClearMessageText(); }

// ---- import dialog ------------------------------------------------------------------------------

TSysImportForm::TSysImportForm(TComponent* owner) : TSysFilterForm(owner, 4)
{
    SetName("SysImportForm");
    SetCaption(T(txImportCaption));
    // The three arrays are indexed by kind, so their entries must keep the same order as each
    // other and as the page numbers given to AddFilter.
    const unsigned titles[4] = {txSurface, txRoad, txBackground, txJeskaro};
    const char* names[4] = {"SurfaceImportSheet", "RoadImportSheet", "BackgroundImportSheet", "JeskaroImportSheet"};
    const char* boxes[4] = {"SurfaceImportListBox", "RoadImportListBox", "BackgroundImportListBox", "JeskaroImportListBox"};
    for (int k = 0; k < 4; ++k) {
        Sheets[static_cast<std::size_t>(k)]->SetName(names[k]);
        Sheets[static_cast<std::size_t>(k)]->SetCaption(T(titles[k]));
        ListBoxes[static_cast<std::size_t>(k)]->SetName(boxes[k]);
        MakeControl<TLabel>(this, Sheets[static_cast<std::size_t>(k)], std::string(names[k]) + "Label", 8, 6, 200, 16,
                            T(txImportTypes));
    }
    Pages->SetName("ImportPage");
    OKButton->SetCaption(T(txImportOK));
    CancelButton->SetCaption(T(txImportCancel));
    ConfigButton->SetName("btnConfiguration");
    ConfigButton->SetCaption(T(txImportConfig));
    // One list per page passed to the base constructor. FilterCount indexes this vector without a
    // bounds check, so the two numbers must change together.
    lists_.resize(4);
}

TSysImportForm::~TSysImportForm() = default;

// Takes ownership of the filter and adds its caption as a row of the same kind. An unknown kind or
// a null filter is ignored, which leaves list and rows in step.
void TSysImportForm::AddFilter(int kind, std::unique_ptr<TImportBase> filter)
{
    if (kind < 0 || kind >= 4 || !filter)
        return;
    std::string caption;
    // The caption is read before the move below, after which filter no longer holds the object.
    filter->GetCaption(caption);
    lists_[static_cast<std::size_t>(kind)].push_back(std::move(filter));
    AddCaption(kind, caption);
}

// The pointer stays owned by lists_ and is valid as long as the form. A kind or index outside the
// lists throws std::out_of_range, so callers check for -1 first.
TImportBase* TSysImportForm::Filter(int kind, int index) const
{
    return lists_.at(static_cast<std::size_t>(kind)).at(static_cast<std::size_t>(index)).get();
}

int TSysImportForm::FilterCount(int kind) const { return static_cast<int>(lists_[static_cast<std::size_t>(kind)].size()); }
bool TSysImportForm::FilterEnabled(int kind, int index) { return Filter(kind, index)->IsEnabled(); }
bool TSysImportForm::FilterHasConfiguration(int kind, int index) { return Filter(kind, index)->HasConfiguration(); }
// The caption is asked for anew on each call, whereas the list box keeps the text it had when the
// filter was added.
std::string TSysImportForm::FilterCaption(int kind, int index)
{
    std::string s;
    Filter(kind, index)->GetCaption(s);
    return s;
}
std::string TSysImportForm::FilterDescription(int kind, int index)
{
    std::string s;
    Filter(kind, index)->GetDescription(s);
    return s;
}
void TSysImportForm::FilterConfigure(int kind, int index) { Filter(kind, index)->Configure(); }

// Runs the filter from its last folder and, on success only, copies its results into the form,
// where the opener can read them. A false result leaves the earlier results and the remembered
// folder as they were. The folder is stored with a closing separator: "/srv/in" becomes
// "/srv/in/", and a bare "data" becomes "data/".
bool TSysImportForm::RunFilter(int kind, int index)
{
    TImportBase* f = Filter(kind, index);
    std::string folder;
    f->GetLastFolder(folder);
    if (!f->Execute(folder))
        return false;
    ResultFlag = f->GetResultFlag();
    ImportedFileList = f->ImportedFiles;
    // A filter that does not list separate items is taken to have imported one item per file, so
    // the file list stands in.
    ImportedItemList = f->ImportedItems.empty() ? f->ImportedFiles : f->ImportedItems;
    ImportedFileUnits = f->FileUnits;
    // One trailing separator, of the folder's own kind: a Linux folder gets '/', since a
    // backslash would make it a folder that does not exist for the next file dialog.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos ? '\\' : '/';
    // Written under the product key itself, where TImportBase::GetLastFolder looks for it.
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKey(VesqorProductKey, true))
        reg.WriteString("Last Import Dir", folder);
    return true;
}

// ---- export dialog ------------------------------------------------------------------------------

TSysExportForm::TSysExportForm(TComponent* owner) : TSysFilterForm(owner, 2)
{
    SetName("SysExportForm");
    SetCaption(T(txExportCaption));
    const unsigned titles[2] = {txSurface, txRoad};
    const char* names[2] = {"SurfaceExportSheet", "RoadExportSheet"};
    const char* boxes[2] = {"SurfaceExportListBox", "RoadExportListBox"};
    for (int k = 0; k < 2; ++k) {
        Sheets[static_cast<std::size_t>(k)]->SetName(names[k]);
        Sheets[static_cast<std::size_t>(k)]->SetCaption(T(titles[k]));
        ListBoxes[static_cast<std::size_t>(k)]->SetName(boxes[k]);
        MakeControl<TLabel>(this, Sheets[static_cast<std::size_t>(k)], std::string(names[k]) + "Label", 8, 6, 200, 16,
                            T(txExportTypes));
    }
    Pages->SetName("ExportPage");
    OKButton->SetCaption(T(txExportOK));
    CancelButton->SetCaption(T(txExportCancel));
    ConfigButton->SetCaption(T(txExportConfig));
    // Hidden until FormShow has found an enabled filter with a configuration.
    ConfigButton->SetVisible(false);
    HelpContext = HelpContextOfForm("TSysExportForm");
    // Must match the page count given to the base constructor, as in the import form.
    lists_.resize(2);
}

TSysExportForm::~TSysExportForm() = default;

// Follows the same rules as the import form: it takes ownership, ignores an unknown kind or a null
// filter, and adds list entry and row together.
void TSysExportForm::AddFilter(int kind, std::unique_ptr<TExportBase> filter)
{
    if (kind < 0 || kind >= 2 || !filter)
        return;
    std::string caption;
    filter->GetCaption(caption);
    lists_[static_cast<std::size_t>(kind)].push_back(std::move(filter));
    AddCaption(kind, caption);
}

TExportBase* TSysExportForm::Filter(int kind, int index) const
{
    return lists_.at(static_cast<std::size_t>(kind)).at(static_cast<std::size_t>(index)).get();
}

int TSysExportForm::FilterCount(int kind) const { return static_cast<int>(lists_[static_cast<std::size_t>(kind)].size()); }
bool TSysExportForm::FilterEnabled(int kind, int index) { return Filter(kind, index)->IsEnabled(); }
bool TSysExportForm::FilterHasConfiguration(int kind, int index) { return Filter(kind, index)->HasConfiguration(); }
std::string TSysExportForm::FilterCaption(int kind, int index)
{
    std::string s;
    Filter(kind, index)->GetCaption(s);
    return s;
}
std::string TSysExportForm::FilterDescription(int kind, int index)
{
    std::string s;
    Filter(kind, index)->GetDescription(s);
    return s;
}
void TSysExportForm::FilterConfigure(int kind, int index) { Filter(kind, index)->Configure(); }
// The filter's own result decides whether the dialog closes. Unlike the import form, nothing is
// copied back and no folder is stored.
bool TSysExportForm::RunFilter(int kind, int index) { return Filter(kind, index)->Execute(); }

// FormShow calls this as its last step, so a name left from an earlier export is gone before the
// user can press the configuration button or OK.
void TSysExportForm::AfterShow()
{
    // A new export starts without a file to append to.
    DcConfigState().appendFileName.clear();
}

// ---- the shell's filter lists ---------------------------------------------------------------------

namespace {

// The map is a local static because registrations are namespace-scope objects in several source
// files, whose initialisation order across files is not fixed. The first call creates the map,
// whichever file makes it.
std::map<std::string, TImportFactory>& ImportFactories()
{
    static std::map<std::string, TImportFactory> m;
    return m;
}

std::map<std::string, TExportFactory>& ExportFactories()
{
    static std::map<std::string, TExportFactory> m;
    return m;
}

} // namespace

TImportFilterRegistration::TImportFilterRegistration(const char* className, TImportFactory factory)
{
    // A later registration under the same name replaces the earlier one.
    ImportFactories()[className] = factory;
}

TExportFilterRegistration::TExportFilterRegistration(const char* className, TExportFactory factory)
{
    ExportFactories()[className] = factory;
}

// Swaps in a factory and returns the previous one, so a caller can put it back afterwards. For an
// unknown name the returned factory is empty. Passing an empty factory takes the filter out of the
// dialog, since the code that builds the list tests for that.
TImportFactory SetImportFactory(const std::string& className, TImportFactory factory)
{
    TImportFactory old = ImportFactories()[className];
    ImportFactories()[className] = factory;
    return old;
}

TExportFactory SetExportFactory(const std::string& className, TExportFactory factory)
{
    TExportFactory old = ExportFactories()[className];
    ExportFactories()[className] = factory;
    return old;
}

// Fixes the sequence of the filters, because the map of factories is sorted by name. The strings
// must equal the registered names exactly; a name without a factory is left out of the dialog
// silently.
const std::vector<std::pair<int, std::string>>& ImportFilterOrder()
{
    static const std::vector<std::pair<int, std::string>> order = {
        {ipRoad, "TImportFromCorvaneExchange"}, {ipRoad, "TImportDC"}, {ipRoad, "TImportDCfile"},
        {ipRoad, "TImportSDR33file"}, {ipRoad, "TImportTDF"}, {ipSurface, "TImportSurface"},
        {ipBackground, "TImportBackgroundLineworkFromPRO"}, {ipBackground, "TImportDXFFromDWG"},
        {ipBackground, "TImportDXF"}, {ipBackground, "TImportImage"},
    };
    return order;
}

// Only the order among entries of the same kind shows, as each kind has its own page. A new export
// filter needs an entry here as well as a registration, otherwise it is never listed.
const std::vector<std::pair<int, std::string>>& ExportFilterOrder()
{
    static const std::vector<std::pair<int, std::string>> order = {
        {epRoad, "TExportRoadToDC"}, {epRoad, "TExportRoadToDCFile"}, {epRoad, "TExportRoadToVNKFile"},
        {epRoad, "TExportRoadToTDSFiles"}, {epRoad, "TExportRoadToTDSRangerFiles"}, {epRoad, "TExportRoadToSDR33File"},
        {epRoad, "TStakeoutToDC"}, {epRoad, "TStakeoutToDCFile"}, {epRoad, "TStakeoutToBRVFile"},
        {epRoad, "TStakeoutToTDSFile"}, {epRoad, "TStakeoutToTDSRangerFile"}, {epRoad, "TStakeoutToSDRFile"},
        {epRoad, "TExportTDF"}, {epSurface, "TExportRoadTinToDC"}, {epSurface, "TExportRoadTinToCTMFile"},
        {epSurface, "TExportRoadTinToTDSDevice"}, {epSurface, "TExportRoadTinToTDSFile"},
        {epSurface, "TExportRoadTinToSurveyProCE"}, {epSurface, "TExportRoadTinToSurveyProCEFile"},
    };
    return order;
}

// Creates new filter objects for the form, so filters keep no state of their own from one opening
// of the dialog to the next.
void AddRegisteredImportFilters(TSysImportForm& form)
{
    for (const auto& [kind, name] : ImportFilterOrder()) {
        auto it = ImportFactories().find(name);
        if (it != ImportFactories().end() && it->second)
            form.AddFilter(kind, it->second());
    }
}

void AddRegisteredExportFilters(TSysExportForm& form)
{
    for (const auto& [kind, name] : ExportFilterOrder()) {
        auto it = ExportFactories().find(name);
        // The key alone is not enough: SetExportFactory can leave an entry whose factory is empty,
        // and calling that would throw.
        if (it != ExportFactories().end() && it->second)
            form.AddFilter(kind, it->second());
    }
}

void ImportMenuClick()
{
    TSysImportForm form(nullptr);
    // The form has four pages and three are named, so the remaining kind goes to the end of the
    // table and gets no tab.
    form.SetPageOrder({ipRoad, ipSurface, ipBackground});
    AddRegisteredImportFilters(form);
    form.ShowModal();
}

void ExportMenuClick()
{
    TSysExportForm form(nullptr);
    form.SetPageOrder({epRoad, epSurface});
    AddRegisteredExportFilters(form);
    form.ShowModal();
}

// Connects the dialogs, the road checks and the surface and stakeout commands to the shell. The
// factories are examined once, during this call, so a dialog whose first factory is set later gets
// no menu command from it.
void InstallFilterDialogSeams()
{
    // Generic because the two maps hold different factory types. Entries with an empty factory do
    // not count.
    const auto any = [](const auto& factories) {
        for (const auto& [name, f] : factories)
            if (f)
                return true;
        return false;
    };
    if (any(ImportFactories()))
        VesqorSeams().Commands["Import"] = [] { ImportMenuClick(); };
    if (any(ExportFactories()))
        VesqorSeams().Commands["Export"] = [] { ExportMenuClick(); };
    // The road exports go ahead on the alignment editor's check of the road's alignment and
    // template assignments.
    ExchangeSeams().CheckRoadReadyForExport = [](bool prompting) { return ConfirmTemplatesForCompute(prompting); };
    // The data collector and VNK exports read the open road.
    InstallOpenRoadSources();
    // The terrain model exports build the open road's surface; the road menu shows it (built
    // anew when it is shown already).
    InstallRoadSurfaceSeams();
    // An existing surface is removed before the build, so choosing the command again shows the
    // road as it is now.
    VesqorSeams().Commands["DisplayRoadSurface"] = [] {
        if (RoadSurfaceBuilt()) RemoveRoadSurface();
        BuildRoadSurface();
    };
    // A surface built from changes that were discarded is not the road's.
    VesqorSeams().ClearRoadSurface = [] {
        if (RoadSurfaceBuilt()) RemoveRoadSurface();
    };
    // The stakeout report commands open the stakeout form for a report only.
    VesqorSeams().Commands["ReportsStakeout"] = [] { StakeoutReportCommand(true); };
    // The two stakeout commands differ only in this argument: "ReportsStakeout" opens the sections
    // first, while "Setout" does not.
    VesqorSeams().Commands["Setout"] = [] { StakeoutReportCommand(false); };
}

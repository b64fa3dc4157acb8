// Panels, panel sheets, inset sheets and the property window's read-only state.
#include "framework/app/tPanel.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <algorithm>

namespace {

// State shared by all panels: the read-only switch and the panels it must reach. The pointers are
// not owned; a panel enters in OnInitDialog and leaves in its destructor.
struct PropertyFrameState {
    bool readOnly = false;
    std::vector<tPanel*> panels;
};

PropertyFrameState& PropertyFrame()
{
    static PropertyFrameState state;
    return state;
}

UINT PanelSaveMessage()
{
    // Windows answers the same id for the same text, so the message map and PostSave agree on the
    // message.
    static const UINT message = RegisterWindowMessage("Desktop Panel Save");
    return message;
}

// The panel's own edits (not those of the panels it holds, which save themselves), each given
// to the visitor; an edit's modify flag says the user typed into it since the program set it.
template <typename Visit>
void ForEachOwnEdit(CWnd& wnd, Visit&& visit)
{
    // The walk goes down through nested windows but stops at another tPanel, whose edits belong to
    // that panel's own Save.
    for (CWnd* child : wnd.GetChildren()) {
        if (!child || !child->GetSafeHwnd() || dynamic_cast<tPanel*>(child)) continue;
        if (auto* edit = dynamic_cast<CEdit*>(child)) visit(*edit);
        ForEachOwnEdit(*child, visit);
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(tPanel, tDialog)
IMPLEMENT_DYNAMIC(tInset, tPanel)
IMPLEMENT_DYNAMIC(tPanelSheet, tPanel)
IMPLEMENT_DYNAMIC(tInsetSheet, tPanelSheet)

BEGIN_MESSAGE_MAP(tPanel, tDialog)
    ON_REGISTERED_MESSAGE(PanelSaveMessage(), OnPostedSave)
END_MESSAGE_MAP()

tPanel::tPanel(UINT idTemplate, CWnd* parent) : tDialog(idTemplate, parent) {}

// Without this, a later change of the read-only state would call a deleted panel.
tPanel::~tPanel() { tPropertyDialogFrame::Unregister(this); }

tString tPanel::OriginalCaption() const
{
    const CDialogRes* t = GetTemplate() ? GetTemplate() : CUiResources::FindDialog(GetTemplateID());
    return t ? tString(t->caption) : tString();
}

tString tPanel::Caption() const { return m_caption.IsEmpty() ? OriginalCaption() : m_caption; }

void tPanel::Caption(const tString& caption)
{
    // The caption is kept even when there is no window yet; OnInitDialog applies it then.
    m_caption = caption;
    if (GetSafeHwnd()) SetWindowText(caption);
}

int tPanel::ReloadData() { return 1; }
void tPanel::HandleEvent(tSystemEvent*) {}
void tPanel::HandleCRUDEvent(tCRUDEvent*) {}

// Answers 1 when saved or when there was nothing to save, 0 when the exchange or SaveData refused.
// The modified marks are cleared only after success, so a refused save is tried again next time.
int tPanel::Save(bool onlyIfModified)
{
    // What the user typed counts as a change, as a handler's mark does.
    bool typed = false;
    if (GetSafeHwnd()) ForEachOwnEdit(*this, [&typed](CEdit& edit) { typed = typed || edit.GetModify(); });
    if (onlyIfModified && !m_bModified && !typed) return 1;
    if (GetSafeHwnd() && !UpdateData(TRUE)) return 0;
    if (!SaveData()) return 0;
    m_bModified = false;
    if (GetSafeHwnd()) ForEachOwnEdit(*this, [](CEdit& edit) { edit.SetModify(FALSE); });
    return 1;
}

int tPanel::SaveData() { return 1; }

void tPanel::InitialiseUI()
{
    // The exchange comes first because DDX_AutoDisable and DDX_AutoReadOnly register their control
    // ids during it, and ApplyReadOnly works from those lists. UpdateUI comes last, so the panel
    // has the final word on its controls.
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tPanel::ReloadUI()
{
    // When the data cannot be reloaded, the controls keep what they show.
    if (!ReloadData()) return;
    if (GetSafeHwnd()) UpdateData(FALSE);
    UpdateUI();
}

void tPanel::UpdateUI() {}

void tPanel::PostSave()
{
    // Posted, not called, so the save runs after the current message handler has returned.
    // OnPostedSave passes false, which saves even an unmodified panel.
    if (GetSafeHwnd()) PostMessage(PanelSaveMessage());
}

LRESULT tPanel::OnPostedSave(WPARAM, LPARAM) { return Save(false); }

BOOL tPanel::CreatePanel(CWnd* parent)
{
    if (GetSafeHwnd()) return TRUE;
    return Create(GetTemplateID(), parent);
}

BOOL tPanel::OnInitDialog()
{
    // The framework's initialisation: the dialog's own exchange, then the panel's.
    CDialog::OnInitDialog();
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    // Registered before the first display, so later read-only changes reach the panel.
    tPropertyDialogFrame::Register(this);
    InitialiseUI();
    return TRUE;
}

// Works in both directions: leaving the read-only state enables every listed control again,
// including one the panel had disabled for its own reasons. Callers therefore run UpdateUI
// afterwards.
void tPanel::ApplyReadOnly()
{
    if (!GetSafeHwnd()) return;
    const bool readOnly = tPropertyDialogFrame::ReadOnly();
    for (int id : m_autoDisable)
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(readOnly ? FALSE : TRUE);
    for (int id : m_autoReadOnly) {
        // An edit becomes read-only instead of disabled, so its text can still be selected and
        // copied; other controls have no such state and are disabled.
        if (auto* e = dynamic_cast<CEdit*>(GetDlgItem(id)))
            e->SetReadOnly(readOnly ? TRUE : FALSE);
        else if (CWnd* c = GetDlgItem(id))
            c->EnableWindow(readOnly ? FALSE : TRUE);
    }
}

int tInset::DoToolbarCommand(tCompactToolBar&, UINT) { return 0; }
void tInset::SetupToolbar(tCompactToolBar&) {}
int tInset::EnableToolbarCommand(UINT) { return 0; }

void tInsetSheet::ShowPanel(unsigned index)
{
    tPanelSheet::ShowPanel(index);
    m_toolBar.Clear();
    // Asks for the current panel and does not rely on index, since the base call may have refused
    // to switch. The bar was cleared first and stays empty for a panel that is not an inset.
    if (auto* inset = dynamic_cast<tInset*>(Panel(CurrentPanel()))) inset->SetupToolbar(m_toolBar);
}

int tInsetSheet::OnToolbarCommand(UINT command)
{
    auto* inset = dynamic_cast<tInset*>(Panel(CurrentPanel()));
    return inset ? inset->DoToolbarCommand(m_toolBar, command) : 0;
}

tPanelSheet::~tPanelSheet()
{
    for (const Entry& e : m_panels) {
        // The window goes before the object, while the panel can still handle its messages. A
        // panel that is not owned loses only its window.
        if (e.panel->GetSafeHwnd()) e.panel->DestroyWindow();
        if (e.owned) delete e.panel;
    }
}

int tPanelSheet::AddPanel(tPanel* panel, bool owned)
{
    m_panels.push_back({panel, owned});
    // The answer is the panel's position, which moves down by one when an earlier panel is
    // removed.
    return static_cast<int>(m_panels.size()) - 1;
}

tPanel* tPanelSheet::Panel(int index) const
{
    return index >= 0 && index < PanelCount() ? m_panels[static_cast<size_t>(index)].panel : nullptr;
}

void tPanelSheet::RemovePanel(int index)
{
    if (index < 0 || index >= PanelCount()) return;
    // Copied because the erase invalidates the entry, while the panel is still needed below.
    const Entry e = m_panels[static_cast<size_t>(index)];
    m_panels.erase(m_panels.begin() + index);
    // Keeps m_nCurrent on the same panel: with 2 current, removing 0 makes it 1, and removing 2
    // itself leaves -1, no current panel.
    if (m_nCurrent == index) m_nCurrent = -1;
    else if (m_nCurrent > index) --m_nCurrent;
    if (e.panel->GetSafeHwnd()) e.panel->DestroyWindow();
    if (e.owned) delete e.panel;
}

int tPanelSheet::ReloadData()
{
    int ok = 1;
    // The reload stands on the right of &= and so runs for every panel, even after one has failed.
    for (const Entry& e : m_panels) ok &= e.panel->ReloadData() ? 1 : 0;
    return ok;
}

void tPanelSheet::HandleEvent(tSystemEvent* event)
{
    for (const Entry& e : m_panels) e.panel->HandleEvent(event);
}

void tPanelSheet::HandleCRUDEvent(tCRUDEvent* event)
{
    for (const Entry& e : m_panels) e.panel->HandleCRUDEvent(event);
}

int tPanelSheet::Save(bool onlyIfModified)
{
    // Stops at the first panel that refuses; those before it stay saved. Panels without a window
    // are passed over, and the sheet's own data comes last.
    for (const Entry& e : m_panels)
        if (e.panel->GetSafeHwnd() && !e.panel->Save(onlyIfModified)) return 0;
    return tPanel::Save(onlyIfModified);
}

void tPanelSheet::InitialiseUI()
{
    tPanel::InitialiseUI();
    // Panels are added only to an empty sheet, so those added beforehand, or kept from an earlier
    // window, are not doubled.
    if (m_panels.empty()) AddAllPanels();
    ShowBestPanel();
}

void tPanelSheet::ReloadUI()
{
    // The base call reaches the sheet's ReloadData, and so all panels. Each panel with a window
    // then reloads and shows its own data, whether or not the sheet's reload succeeded.
    tPanel::ReloadUI();
    for (const Entry& e : m_panels)
        if (e.panel->GetSafeHwnd()) e.panel->ReloadUI();
}

void tPanelSheet::UpdateUI()
{
    // Only the current panel is updated; with -1 Panel answers null and nothing happens.
    if (tPanel* p = Panel(m_nCurrent); p && p->GetSafeHwnd()) p->UpdateUI();
}

void tPanelSheet::AddAllPanels() {}

void tPanelSheet::ShowBestPanel()
{
    // Keeps the current panel if there is one, else takes the first.
    if (!m_panels.empty()) ShowPanel(m_nCurrent >= 0 ? static_cast<unsigned>(m_nCurrent) : 0u);
}

void tPanelSheet::ShowPanel(unsigned index)
{
    tPanel* panel = Panel(static_cast<int>(index));
    if (!panel) return;
    if (tPanel* shown = Panel(m_nCurrent); shown && shown != panel && shown->GetSafeHwnd()) shown->ShowWindow(SW_HIDE);
    // Noted before CreatePanel, since afterwards a new window cannot be told from an old one.
    // Panel windows are made on first showing; while the sheet has no window itself, only the
    // index is kept.
    const bool made = GetSafeHwnd() && !panel->GetSafeHwnd();
    if (GetSafeHwnd() && !panel->CreatePanel(this)) return;
    m_nCurrent = static_cast<int>(index);
    if (panel->GetSafeHwnd()) panel->ShowWindow(SW_SHOWNORMAL);
    // The front end learns of a panel window made now.
    if (made) NotifyObserver(WNDCHANGE_LAYOUT);
}

void tPanelSheet::OnUpdateToolbarCommand(CCmdUI* ui)
{
    auto* inset = dynamic_cast<tInset*>(Panel(m_nCurrent));
    // A command is enabled only when the current panel is an inset and accepts it.
    ui->Enable(inset && inset->EnableToolbarCommand(ui->m_nID) ? TRUE : FALSE);
}

// Only an inset sheet has a tool bar to run commands of (tInsetSheet::OnToolbarCommand).
int tPanelSheet::OnToolbarCommand(UINT) { return 0; }

tPropertyPanelSheet::~tPropertyPanelSheet()
{
    for (tPanelSheet* s : m_sheets) {
        if (s->GetSafeHwnd()) s->DestroyWindow();
        // Sheets are always owned here, unlike the panels of a tPanelSheet.
        delete s;
    }
}

int tPropertyPanelSheet::AddPanel(tPanelSheet* sheet)
{
    m_sheets.push_back(sheet);
    return Count() - 1;
}

tPanelSheet* tPropertyPanelSheet::Sheet(int index) const
{
    return index >= 0 && index < Count() ? m_sheets[static_cast<size_t>(index)] : nullptr;
}

bool tPropertyDialogFrame::ReadOnly() { return PropertyFrame().readOnly; }

void tPropertyDialogFrame::ReadOnly(bool on)
{
    PropertyFrame().readOnly = on;
    // The loop runs over a copy, because UpdateUI may create panels, and their registration would
    // invalidate iterators into the shared list.
    const std::vector<tPanel*> panels = PropertyFrame().panels;
    for (tPanel* p : panels) {
        p->ApplyReadOnly();
        p->UpdateUI();
    }
}

void tPropertyDialogFrame::Register(tPanel* panel)
{
    std::vector<tPanel*>& p = PropertyFrame().panels;
    // A panel whose window is created again comes here again; the search keeps it listed once.
    if (std::find(p.begin(), p.end(), panel) == p.end()) p.push_back(panel);
}

void tPropertyDialogFrame::Unregister(tPanel* panel)
{
    std::vector<tPanel*>& p = PropertyFrame().panels;
    p.erase(std::remove(p.begin(), p.end(), panel), p.end());
}

void DDX_AutoDisable(CDataExchange* pDX, int id)
{
    // Meant for a panel's data exchange; a dialog that is not a tPanel is ignored.
    if (auto* panel = dynamic_cast<tPanel*>(pDX->m_pDlgWnd)) panel->RegisterAutoDisable(id);
}

void DDX_AutoReadOnly(CDataExchange* pDX, int id)
{
    if (auto* panel = dynamic_cast<tPanel*>(pDX->m_pDlgWnd)) panel->RegisterAutoReadOnly(id);
}

namespace {
tUndoManager* PanelUndoManager()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client->TheUndoManager() : nullptr;
}
}  // namespace

tPanelUndoAction::tPanelUndoAction(tPanel* panel, UINT description, int type)
    : tPanelUndoAction(panel, tString(LoadStr(description)), type)
{
}

tPanelUndoAction::tPanelUndoAction(tPanel*, const tString& description, int type)
{
    // Without a client or an undo manager m_action stays empty, and Unwind then does nothing.
    if (tUndoManager* manager = PanelUndoManager())
        m_action = std::make_unique<tUndoAction>(*manager, description, static_cast<tCommandActionType>(type));
}

tPanelUndoAction::~tPanelUndoAction() = default;

void tPanelUndoAction::Unwind()
{
    if (m_action) m_action->Unwind();
}

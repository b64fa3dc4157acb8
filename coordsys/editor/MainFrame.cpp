// The editor's main window and its record view.
#include "coordsys/editor/MainFrame.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/UiResources.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/ChooserDialogs.h"
#include "coordsys/editor/OptionsSheet.h"
#include "coordsys/editor/VornaClipboard.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Cursor.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vornaframe_detail {

constexpr int kTabHeight = 30;
constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 20;
// Where a row's small image and its name begin in a pane.
constexpr int kIconLeft = 4, kTextLeft = 24;
// The record lists' images: bitmap 217, 16 pixels, magenta transparent; the overlays of the drag
// cursors.
constexpr UINT kRecordImages = 217;
constexpr int kMoveOverlay = 25, kCopyOverlay = 26;
// How far the pointer moves with the button down before a press becomes a drag (the system's drag
// rectangle).
constexpr int kDragDistance = 4;

// Whether the record is, or is a group holding, the "No datum transformation" record, which is
// never copied or dragged.
bool holdsNoDatum(CVornaRecord* record)
{
    if (record && record->m_nKind == kVornaNoDatum)
        return true;
    if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(record))
        for (CVornaDatumMethodRecord* m : group->m_members)
            if (m && m->m_nKind == kVornaNoDatum)
                return true;
    return false;
}

// Hidden records (listed while they are shown) are drawn grey; the selection of the pane the
// commands do not act on is drawn light.
void drawPane(CDC* dc, const RECT& r, const char* heading, const CVornaListCtrl& list, bool active,
              const CImageList* images)
{
    dc->FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top, RGB(255, 255, 255));
    dc->FillSolidRect(r.left, r.top, r.right - r.left, kHeaderHeight, RGB(236, 236, 236));
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(r.left + 6, r.top + 3, heading, static_cast<int>(std::char_traits<char>::length(heading)));
    int y = r.top + kHeaderHeight + 2;
    for (int i = 0; i < list.GetItemCount() && y < r.bottom; ++i, y += kRowHeight) {
        const bool on = (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (on)
            dc->FillSolidRect(r.left + 1, y, r.right - r.left - 2, kRowHeight,
                              active ? RGB(51, 102, 204) : RGB(210, 210, 210));
        const CVornaRecord* record = list.GetRecord(i);
        const bool grey = record && record->IsHidden();
        dc->SetTextColor(on && active ? RGB(255, 255, 255) : grey ? RGB(128, 128, 128) : RGB(0, 0, 0));
        const std::string name = list.GetItemText(i, 0).GetString();
        // The record's small image before its name.
        if (images && images->IsCreated())
            images->Draw(dc, list.GetItemImage(i), POINT{r.left + kIconLeft, y + 1}, ILD_TRANSPARENT);
        dc->TextOut(r.left + kTextLeft, y + 2, name.c_str(), static_cast<int>(name.size()));
    }
    CPen border(PS_SOLID, 1, RGB(160, 160, 160));
    CPen* old = dc->SelectObject(&border);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->SelectObject(old);
}

}  // namespace vornaframe_detail

// ---- the framework's document ------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CVornaFrameDocument, CDocument)

BEGIN_MESSAGE_MAP(CVornaFrameDocument, CDocument)
    ON_COMMAND(32823, OnUpgrade)
    ON_UPDATE_COMMAND_UI(32823, OnUpdateUpgrade)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateExit)
END_MESSAGE_MAP()

namespace {

// While a new, open, save or upgrade runs, the main window's status bar says so; the idle text
// follows once it ends.
template <class Work>
bool WithStatusText(const std::string& text, Work&& work)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text.c_str());
    const bool done = work();
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(Vorna95Text(57345).c_str());
    return done;
}

}  // namespace

void CVornaFrameDocument::OnUpgrade()
{
    CVornaDoc2* doc = Records();
    if (doc && doc->CanUpgrade() && WithStatusText(Vorna95Text(260), [doc] { return doc->UpgradeDatabase(); })) {
        SetModifiedFlag(TRUE);
        UpdateAllViews(nullptr);
    }
}

void CVornaFrameDocument::OnUpdateUpgrade(CCmdUI* ui)
{
    CVornaDoc2* doc = Records();
    ui->Enable(doc && doc->CanUpgrade() ? TRUE : FALSE);
}

void CVornaFrameDocument::OnUpdateSave(CCmdUI* ui)
{
    CVornaDoc2* doc = Records();
    ui->Enable(doc && !doc->IsReadOnly() ? TRUE : FALSE);
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->ShowModified();
}

void CVornaFrameDocument::OnUpdateExit(CCmdUI* ui)
{
    if (CVornaDoc2* doc = Records())
        ui->SetText(doc->ExitCommandText().c_str());
}

BOOL CVornaFrameDocument::CanCloseFrame(CFrameWnd* frame)
{
    CVornaDoc2* doc = Records();
    if (!doc || doc->AutomationEditState() == 0)
        return CDocument::CanCloseFrame(frame);
    if (!doc->EndAutomationEdit())
        return FALSE;
    frame->ShowWindow(SW_HIDE);
    if (auto* app = dynamic_cast<CVornaApp*>(AfxGetApp()))
        app->EndServerWhenIdle();
    return FALSE;
}

CVornaDoc2* CVornaFrameDocument::Records() const
{
    auto* app = dynamic_cast<CVornaApp*>(AfxGetApp());
    return app ? app->Document() : nullptr;
}

BOOL CVornaFrameDocument::OnNewDocument()
{
    CVornaDoc2* doc = Records();
    if (!CDocument::OnNewDocument() || !doc ||
        !WithStatusText(Vorna95Text(179), [doc] { return doc->OnNewDocument(); }))
        return FALSE;
    UpdateAllViews(nullptr);
    return TRUE;
}

BOOL CVornaFrameDocument::OnOpenDocument(LPCTSTR path)
{
    CVornaDoc2* doc = Records();
    if (!doc || !path || !WithStatusText(Vorna95Text(101, path), [doc, path] { return doc->OnOpenDocument(path); }))
        return FALSE;
    SetModifiedFlag(FALSE);
    UpdateAllViews(nullptr);
    // An editing open offers the upgrade of an older database (not while the program upgrades it
    // from the command line).
    auto* app = dynamic_cast<CVornaApp*>(AfxGetApp());
    if (app && !app->IsUpgradeRun() && doc->Mode() == 1 && doc->CanUpgrade() &&
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrUpgradeAvailable).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES &&
        app->m_pMainWnd)
        app->m_pMainWnd->PostMessage(WM_COMMAND, 32823, 0);
    return TRUE;
}

BOOL CVornaFrameDocument::OnSaveDocument(LPCTSTR path)
{
    CVornaDoc2* doc = Records();
    return doc && path && WithStatusText(Vorna95Text(102, path), [doc, path] { return doc->OnSaveDocument(path); }) ? TRUE
                                                                                                                 : FALSE;
}

BOOL CVornaFrameDocument::IsModified()
{
    CVornaDoc2* doc = Records();
    return doc && doc->IsModified() ? TRUE : FALSE;
}

// ---- the record view ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CVornaListView, CView)

BEGIN_MESSAGE_MAP(CVornaListView, CView)
    ON_COMMAND(57680, OnNextPane)
    ON_COMMAND(57681, OnNextPane)
    ON_COMMAND(32778, OnDelete)
    ON_UPDATE_COMMAND_UI(32778, OnUpdateDelete)
    ON_COMMAND(57634, OnEditCopy)
    ON_UPDATE_COMMAND_UI(57634, OnUpdateEditCopy)
    ON_COMMAND(57637, OnEditPaste)
    ON_UPDATE_COMMAND_UI(57637, OnUpdateEditPaste)
    ON_COMMAND_RANGE(32782, 32785, OnAddNew)
    ON_UPDATE_COMMAND_UI_RANGE(32782, 32785, OnUpdateAddNew)
    ON_COMMAND_RANGE(32787, 32787, OnAddNew)
    ON_UPDATE_COMMAND_UI(32787, OnUpdateAddNew)
    ON_COMMAND_RANGE(32797, 32816, OnAddNew)
    ON_UPDATE_COMMAND_UI_RANGE(32797, 32816, OnUpdateAddNew)
    ON_COMMAND_RANGE(32821, 32822, OnAddNew)
    ON_UPDATE_COMMAND_UI_RANGE(32821, 32822, OnUpdateAddNew)
    ON_COMMAND_RANGE(32826, 32826, OnAddNew)
    ON_UPDATE_COMMAND_UI(32826, OnUpdateAddNew)
    ON_COMMAND_RANGE(32863, 32866, OnAddNew)
    ON_UPDATE_COMMAND_UI_RANGE(32863, 32866, OnUpdateAddNew)
    ON_COMMAND_RANGE(32872, 32872, OnAddNew)
    ON_UPDATE_COMMAND_UI(32872, OnUpdateAddNew)
    ON_COMMAND(32820, OnDuplicate)
    ON_UPDATE_COMMAND_UI(32820, OnUpdateDuplicate)
    ON_COMMAND(32789, OnRename)
    ON_UPDATE_COMMAND_UI(32789, OnUpdateRename)
    ON_COMMAND(32771, OnProperties)
    ON_UPDATE_COMMAND_UI(32771, OnUpdateProperties)
    ON_COMMAND(32857, OnEditRecord)
    ON_UPDATE_COMMAND_UI(32857, OnUpdateEditRecord)
    ON_COMMAND(32779, OnHide)
    ON_UPDATE_COMMAND_UI(32779, OnUpdateHide)
    ON_COMMAND(32774, OnHiddenRecords)
    ON_UPDATE_COMMAND_UI(32774, OnUpdateHiddenRecords)
    ON_COMMAND(32777, OnRefresh)
    ON_UPDATE_COMMAND_UI(32777, OnUpdateRefresh)
    ON_COMMAND_RANGE(32859, 32862, OnDefaultMethod)
    ON_UPDATE_COMMAND_UI_RANGE(32859, 32862, OnUpdateDefaultMethod)
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

const std::vector<std::string>& CVornaListView::TabTexts()
{
    static const std::vector<std::string> texts = {"Coordinate Systems", "Sites", "Datum Transformations",
                                                   "Ellipsoids", "Geoid Models"};
    return texts;
}

CVornaFrameDocument* CVornaListView::frameDocument() const
{
    return dynamic_cast<CVornaFrameDocument*>(GetDocument());
}

CVornaDoc2* CVornaListView::records() const
{
    CVornaFrameDocument* fd = frameDocument();
    return fd ? fd->Records() : nullptr;
}

// ---- the two record lists ----------------------------------------------------------------------

bool CVornaListView::listsCurrent() const
{
    CVornaDoc2* doc = records();
    if (doc != listedDocument_ || !doc || doc->RecordGeneration() != listedGeneration_ ||
        listKind_[0] != PaneKind(false))
        return false;
    // The records are those the document holds: the lists are current when a fill of the same
    // kinds gives the same texts and images (a record renamed, hidden or shown in another version
    // behind the view's back shows otherwise).
    for (int pane = 0; pane < 2; ++pane) {
        CVornaListCtrl fresh(doc);
        fresh.m_bShowHidden = doc->ShowHidden();
        CVornaRecord* group = nullptr;
        if (pane == 1) {
            const std::vector<CVornaRecord*> chosen = selectedIn(0);
            if (listKind_[1] != (chosen.size() == 1 ? PaneKind(true) : 0))
                return false;
            group = chosen.size() == 1 ? chosen.front() : nullptr;
        }
        fresh.FillByKind(listKind_[pane], group, ItemMenuOfKind(listKind_[pane]));
        const CVornaListCtrl& held = lists_[pane];
        if (fresh.GetItemCount() != held.GetItemCount())
            return false;
        for (int i = 0; i < held.GetItemCount(); ++i)
            if (fresh.GetRecord(i) != held.GetRecord(i) || fresh.GetItemImage(i) != held.GetItemImage(i) ||
                fresh.GetItemText(i, 0) != held.GetItemText(i, 0))
                return false;
    }
    return true;
}

void CVornaListView::ensureListed() const
{
    if (!listsCurrent())
        relist();
}

void CVornaListView::relist() const
{
    CVornaDoc2* doc = records();
    // Records made anew are not asked anything: the selection is kept by the items' texts.
    listedDocument_ = doc;
    listedGeneration_ = doc ? doc->RecordGeneration() : 0;
    const_cast<CVornaListView*>(this)->showRecords(0, doc ? PaneKind(false) : 0, nullptr);
    showMembers();
}

void CVornaListView::showRecords(int pane, int kind, CVornaRecord* group) const
{
    CVornaListCtrl& list = lists_[pane];
    CVornaDoc2* doc = records();
    // The texts of the selected items, when the kind stays.
    std::vector<std::string> kept;
    const bool keep = kind == listKind_[pane] && kind != 0;
    if (keep)
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                kept.emplace_back(list.GetItemText(i, 0).GetString());
    bool hadFocus = false;
    for (int i = 0; i < list.GetItemCount(); ++i)
        hadFocus = hadFocus || (list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) != 0;
    list.DeleteAllRecords();
    list.SetDocument(doc);
    if (kind < 1 || kind > 7 || !doc)
        kind = 0;
    listKind_[pane] = kind;
    if (doc) {
        list.m_bShowHidden = doc->ShowHidden();
        list.FillByKind(kind, group, ItemMenuOfKind(kind));
    }
    if (!kept.empty()) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (std::find(kept.begin(), kept.end(), std::string(list.GetItemText(i, 0).GetString())) != kept.end())
                list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    } else if (list.GetItemCount() > 0 && (pane == 0 || !keep || hadFocus)) {
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CVornaListView::showMembers() const
{
    const std::vector<CVornaRecord*> chosen = selectedIn(0);
    const int kind = chosen.size() == 1 ? PaneKind(true) : 0;
    showRecords(1, kind, kind ? chosen.front() : nullptr);
    // The right pane's selection is the user's: commands act on it only once an item is chosen there.
    if (active_ == 0)
        for (int i = 0; i < lists_[1].GetItemCount(); ++i)
            lists_[1].SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void CVornaListView::ShowRecords(bool rightPane, int kind, CVornaRecord* group)
{
    ensureListed();
    showRecords(rightPane ? 1 : 0, kind, group);
    if (!rightPane)
        showMembers();
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::selectOnly(int pane, int index) const
{
    CVornaListCtrl& list = lists_[pane];
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, i == index ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

int CVornaListView::firstSelected(int pane) const
{
    return lists_[pane].GetNextItem(-1, LVNI_SELECTED);
}

std::vector<std::string> CVornaListView::names(int pane) const
{
    ensureListed();
    std::vector<std::string> out;
    for (int i = 0; i < lists_[pane].GetItemCount(); ++i)
        out.emplace_back(lists_[pane].GetItemText(i, 0).GetString());
    return out;
}

std::vector<CVornaRecord*> CVornaListView::selectedIn(int pane) const
{
    std::vector<CVornaRecord*> out;
    for (int i = lists_[pane].GetNextItem(-1, LVNI_SELECTED); i >= 0; i = lists_[pane].GetNextItem(i, LVNI_SELECTED))
        if (CVornaRecord* r = lists_[pane].GetRecord(i))
            out.push_back(r);
    return out;
}

std::vector<CVornaRecord*> CVornaListView::SelectedRecords() const
{
    ensureListed();
    return selectedIn(CurrentIsRight() ? 1 : 0);
}

void CVornaListView::SelectTab(int index)
{
    if (index < 0 || index >= static_cast<int>(TabTexts().size()))
        return;
    tab_ = index;
    active_ = 0;
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->m_nSelectedTab = index;
    ShowRecords(false, PaneKind(false), nullptr);
}

void CVornaListView::SelectLeft(int index)
{
    ensureListed();
    const int count = lists_[0].GetItemCount();
    selectOnly(0, std::max(0, std::min(index, count - 1)));
    active_ = 0;
    showMembers();
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::SelectRight(int index)
{
    ensureListed();
    const bool on = index >= 0 && index < lists_[1].GetItemCount();
    selectOnly(1, on ? index : -1);
    active_ = on ? 1 : 0;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::OnNextPane()
{
    if (!HasRightPane(tab_))
        return;
    ensureListed();
    if (CurrentIsRight()) {
        active_ = 0;
        PublishItemMenu();
        Invalidate();
        return;
    }
    if (lists_[1].GetItemCount() == 0)
        return;
    const int at = firstSelected(1);
    SelectRight(at >= 0 ? at : 0);
}

void CVornaListView::ToggleSelection(bool rightPane, int index)
{
    ensureListed();
    const int pane = rightPane ? 1 : 0;
    CVornaListCtrl& list = lists_[pane];
    if (index < 0 || index >= list.GetItemCount())
        return;
    // A selection lies in one pane: adding to the other starts again there.
    if (pane != (CurrentIsRight() ? 1 : 0))
        selectOnly(pane, -1);
    const bool on = (list.GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    list.SetItemState(index, on ? 0 : LVIS_SELECTED | LVIS_FOCUSED, on ? LVIS_SELECTED : LVIS_SELECTED | LVIS_FOCUSED);
    active_ = pane == 1 && list.GetSelectedCount() > 0 ? 1 : 0;
    if (pane == 0)
        showMembers();
    PublishItemMenu();
    Invalidate();
}

int CVornaListView::SelectedRight() const
{
    ensureListed();
    return CurrentIsRight() ? firstSelected(1) : -1;
}

CVornaRecord* CVornaListView::SelectedMember() const
{
    ensureListed();
    return CurrentIsRight() ? lists_[1].GetRecord(firstSelected(1)) : nullptr;
}

std::vector<std::string> CVornaListView::LeftNames() const { return names(0); }

std::vector<std::string> CVornaListView::RightNames() const { return names(1); }

CVornaRecord* CVornaListView::SelectedRecord() const
{
    ensureListed();
    return lists_[0].GetRecord(firstSelected(0));
}

namespace vornaframe_detail {

// The record view's drop target: copies only, of records the list under the pointer takes; a
// group of the left pane under the pointer is highlighted as the group the records would join.
class RecordDropTarget : public win::DropTarget {
public:
    explicit RecordDropTarget(CVornaListView& view) : view_(view) {}
    DWORD DragEnter(HWND, win::DataObject& data, DWORD, POINT point) override
    {
        data_ = &data;
        view_.DragImagesEnter(data, point);
        return DragOver(nullptr, 0, point);
    }
    DWORD DragOver(HWND, DWORD, POINT point) override
    {
        view_.DragImagesOver(point);
        view_.HighlightDropTarget(&point);
        return data_ && view_.CanTakeRecords(*data_, &point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    void DragLeave(HWND) override
    {
        data_ = nullptr;
        view_.DragImagesLeave();
        view_.HighlightDropTarget(nullptr);
    }
    bool Drop(HWND, win::DataObject& data, DWORD effect, POINT point) override
    {
        data_ = nullptr;
        view_.DragImagesLeave();
        view_.HighlightDropTarget(&point);
        const bool taken = (effect & DROPEFFECT_COPY) && view_.CanTakeRecords(data, &point) && view_.TakeRecords(data, &point);
        view_.HighlightDropTarget(nullptr);
        return taken;
    }

private:
    CVornaListView& view_;
    win::DataObject* data_ = nullptr;
};

std::vector<std::uint8_t> bytesOf(const std::optional<std::string>& s)
{
    return s ? std::vector<std::uint8_t>(s->begin(), s->end()) : std::vector<std::uint8_t>();
}

// The record format a list of the kind takes from the data, in the order the paste looks for
// them; 0 when it takes none of the data's.
unsigned acceptedFormat(win::DataObject& data, int kind)
{
    auto has = [&](std::int32_t k) { return data.IsDataAvailable(VornaRecordFormat(k)); };
    auto first = [&](std::int32_t a, std::int32_t b) -> unsigned {
        return has(a) ? VornaRecordFormat(a) : b && has(b) ? VornaRecordFormat(b) : 0;
    };
    switch (kind) {
    case 1: return first(kVornaEllipsoid, 0);
    case 2: return first(kVornaDatum, kVornaDatumGroup);
    case 3: return first(kVornaDatum, 0);
    case 4: return first(kVornaGeoid, 0);
    case 5: return first(kVornaZoneGroup, kVornaZone);
    case 6: return first(kVornaZone, 0);
    case 7: return first(kVornaSite, kVornaZone);
    default: return 0;
    }
}

}  // namespace vornaframe_detail

CVornaListView::~CVornaListView()
{
    if (dropWindow_)
        win::revokeDropTarget(dropWindow_);
}

void CVornaListView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    ensureImages();
    // The lists are written in the settings' default font, when one is named.
    const std::string& named = CVornaAppManager::Get().DefaultFontName();
    listFont_.DeleteObject();
    listFont_.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                         named.empty() ? DEFAULT_CHARSET : CVornaAppManager::LanguageCharset(), OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, named.empty() ? "Arial" : named.c_str());
    ShowRecords(false, PaneKind(false), nullptr);
    if (!dropTarget_ && m_hWnd) {
        dropTarget_ = std::make_unique<vornaframe_detail::RecordDropTarget>(*this);
        if (win::registerDropTarget(m_hWnd, dropTarget_.get()))
            dropWindow_ = m_hWnd;
    }
}

void CVornaListView::OnEditCopy()
{
    CVornaDoc2* doc = records();
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    if (doc && !chosen.empty())
        doc->CopyRecords(chosen);
}

void CVornaListView::OnUpdateEditCopy(CCmdUI* ui)
{
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    ui->Enable(!chosen.empty() && std::none_of(chosen.begin(), chosen.end(), vornaframe_detail::holdsNoDatum) ? TRUE
                                                                                                               : FALSE);
}

unsigned long CVornaListView::DragSelected(bool member)
{
    CVornaDoc2* doc = records();
    ensureListed();
    const std::vector<CVornaRecord*> chosen = selectedIn(member ? 1 : 0);
    if (!doc || chosen.empty() || std::any_of(chosen.begin(), chosen.end(), vornaframe_detail::holdsNoDatum))
        return DROPEFFECT_NONE;
    // Several records: the outlines of the selected items go with the drag.
    dragImages_.RemoveAll();
    if (chosen.size() > 1)
        BuildDragImages(member ? 1 : 0, dragStart_);
    // The copy and move cursors: the pressed item's image with the copy or the move overlay.
    ensureImages();
    const int pane = member ? 1 : 0;
    const int pressed = rowAt(dragStart_);
    const int image = pressed >= 0 ? lists_[pane].GetItemImage(pressed) : -1;
    const HCURSOR copy = images_.IsCreated() && image >= 0 ? images_.MakeCursor(image, vornaframe_detail::kCopyOverlay) : nullptr;
    const HCURSOR move = images_.IsCreated() && image >= 0 ? images_.MakeCursor(image, vornaframe_detail::kMoveOverlay) : nullptr;
    const unsigned long effect = doc->DragRecords(chosen, &dragImages_, copy, move);
    DestroyCursor(copy);
    DestroyCursor(move);
    dragImages_.RemoveAll();
    return effect;
}

void CVornaListView::ensureImages()
{
    namespace d = vornaframe_detail;
    if (images_.IsCreated())
        return;
    const std::string* file = CUiResources::FindBitmap(d::kRecordImages);
    const std::optional<DibBlock> dib = file ? ReadBmpFile(*file) : std::nullopt;
    std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    CBitmap bitmap;
    if (!bits || !bitmap.Attach(std::shared_ptr<Bitmap>(std::move(bits))))
        return;
    if (images_.Create(16, 16, ILC_COLOR24 | ILC_MASK, 27, 0) && images_.Add(&bitmap, RGB(255, 0, 255)) < 0)
        images_.DeleteImageList();
}

void CVornaListView::BuildDragImages(int pane, POINT dragPoint)
{
    namespace d = vornaframe_detail;
    ensureListed();
    const int left = pane == 0 ? 0 : LeftPaneWidth() + kSplitBar;
    CClientDC dc(this);
    CFont* old = listFont_.GetSafeHandle() ? dc.SelectObject(&listFont_) : nullptr;
    // Each selected row as the pane draws it: its small image, then its name.
    std::vector<CDragImages::Item> items;
    const CVornaListCtrl& list = lists_[pane];
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
        const int y = d::kTabHeight + d::kHeaderHeight + 2 + i * d::kRowHeight;
        const std::string name = list.GetItemText(i, 0).GetString();
        const int width = static_cast<int>(dc.GetTextExtent(name.c_str(), static_cast<int>(name.size())).cx);
        CDragImages::Item item;
        item.icon = RECT{left + d::kIconLeft, y + 1, left + d::kIconLeft + 16, y + 17};
        item.label = RECT{left + d::kTextLeft, y, left + d::kTextLeft + width, y + d::kRowHeight};
        items.push_back(item);
    }
    if (old)
        dc.SelectObject(old);
    POINT screen = dragPoint;
    ClientToScreen(&screen);
    dragImages_.BuildFromSelection(items, dragPoint, screen);
}

void CVornaListView::DragImagesEnter(win::DataObject& data, POINT)
{
    dragImages_.ReadFrom(data);
}

void CVornaListView::DragImagesOver(POINT at)
{
    if (dragImages_.GetSize() == 0 || !m_hWnd)
        return;
    CClientDC dc(this);
    dragImages_.DrawAt(&dc, at.x, at.y);
}

void CVornaListView::DragImagesLeave()
{
    if (!m_hWnd) {
        dragImages_.RemoveAll();
        return;
    }
    CClientDC dc(this);
    dragImages_.EraseAndClear(&dc);
}

int CVornaListView::SplitPosition() const
{
    const RECT client = clientRect();
    const int width = client.right - client.left;
    const int left = split_ < 0 ? width / 2 : split_;
    return std::max(10, std::min(left, width - kSplitBar - 10));
}

int CVornaListView::LeftPaneWidth() const
{
    const RECT client = clientRect();
    return HasRightPane(tab_) ? SplitPosition() : client.right - client.left;
}

int CVornaListView::RightPaneWidth() const
{
    const RECT client = clientRect();
    return std::max(0, static_cast<int>(client.right - client.left) - SplitPosition() - kSplitBar);
}

bool CVornaListView::onSplitBar(POINT point) const
{
    namespace d = vornaframe_detail;
    const int left = LeftPaneWidth();
    return HasRightPane(tab_) && point.y >= d::kTabHeight && point.x >= left - 1 && point.x < left + kSplitBar + 1;
}

int CVornaListView::paneAt(POINT point) const
{
    namespace d = vornaframe_detail;
    const RECT client = clientRect();
    const int width = client.right - client.left;
    // A view not yet given a size has its left pane only.
    if (point.y < d::kTabHeight || point.x < client.left || (width > 0 && point.x >= client.right))
        return -1;
    return HasRightPane(tab_) && width > 0 && point.x >= LeftPaneWidth() ? 1 : 0;
}

int CVornaListView::rowAt(POINT point) const
{
    namespace d = vornaframe_detail;
    const int pane = paneAt(point);
    const int top = d::kTabHeight + d::kHeaderHeight + 2;
    if (pane < 0 || point.y < top)
        return -1;
    const int row = (point.y - top) / d::kRowHeight;
    const int count = static_cast<int>(pane == 0 ? LeftNames().size() : RightNames().size());
    return row < count ? row : -1;
}

void CVornaListView::OnMouseMove(UINT flags, CPoint point)
{
    namespace d = vornaframe_detail;
    const POINT at{point.x, point.y};
    if (splitting_ || onSplitBar(at))
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    if (splitting_) {
        if (!(flags & MK_LBUTTON)) {
            splitting_ = false;
            ReleaseCapture();
            return;
        }
        split_ = point.x;
        split_ = LeftPaneWidth();
        Invalidate();
        return;
    }
    if (!dragArmed_)
        return;
    if (!(flags & MK_LBUTTON)) {
        dragArmed_ = false;
        return;
    }
    if (std::abs(point.x - dragStart_.x) <= d::kDragDistance && std::abs(point.y - dragStart_.y) <= d::kDragDistance)
        return;
    dragArmed_ = false;
    DragSelected(dragMember_);
}

void CVornaListView::OnLButtonUp(UINT, CPoint)
{
    dragArmed_ = false;
    if (splitting_) {
        splitting_ = false;
        ReleaseCapture();
    }
}

int CVornaListView::kindAt(const POINT* at) const
{
    if (!at)
        return PaneKind(CurrentIsRight());
    // Over the tab strip the records go to the tab's own list.
    return PaneKind(paneAt(*at) == 1);
}

bool CVornaListView::CanTakeRecords(win::DataObject& data, const POINT* at) const
{
    CVornaDoc2* doc = records();
    ensureListed();
    // A list of members takes records only while it lists a group.
    const int kind = kindAt(at);
    if ((kind == 3 || kind == 6) && listKind_[1] != kind)
        return false;
    return doc && doc->Database() && vornaframe_detail::acceptedFormat(data, kind) != 0 &&
           VornaVersionMatches(vornaframe_detail::bytesOf(data.GetData(VornaVersionFormat())), *doc->Database());
}

void CVornaListView::HighlightDropTarget(const POINT* at)
{
    ensureListed();
    // In the lists of groups the item under the pointer is the group the records would join.
    int item = -1;
    if (at && paneAt(*at) == 0 && (listKind_[0] == 2 || listKind_[0] == 5))
        item = rowAt(*at);
    for (int i = 0; i < lists_[0].GetItemCount(); ++i)
        lists_[0].SetItemState(i, i == item ? LVIS_DROPHILITED : 0, LVIS_DROPHILITED);
    if (item != dropTargetItem_) {
        dropTargetItem_ = item;
        Invalidate();
    }
}

bool CVornaListView::TakeRecords(win::DataObject& data, const POINT* at)
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = records();
    ensureListed();
    const int kind = kindAt(at);
    const unsigned format = d::acceptedFormat(data, kind);
    if (!doc || !format)
        return false;
    // The group the records join: the group the right pane lists, or in the lists of groups the
    // group a drop lands on (none for a paste: each record comes with its own group).
    CVornaRecord* group = nullptr;
    if (kind == 3 || kind == 6)
        group = SelectedRecord();
    else if ((kind == 2 && format == VornaRecordFormat(kVornaDatum)) ||
             (kind == 5 && format == VornaRecordFormat(kVornaZone)))
        group = lists_[0].GetRecord(dropTargetItem_);
    if ((kind == 3 || kind == 6) && !group)
        return false;
    const std::vector<std::uint8_t> version = d::bytesOf(data.GetData(VornaVersionFormat()));
    const std::vector<std::uint8_t> stream = d::bytesOf(data.GetData(format));
    const bool taken = kind == 7 && format == VornaRecordFormat(kVornaZone)
                           ? doc->PasteZonesAsSites(version, stream)
                           : doc->PasteRecordDataInto(format, version, stream, group);
    if (taken) {
        fd->SetModifiedFlag(TRUE);
        // Both lists are filled again from the document's records.
        relist();
        PublishItemMenu();
        Invalidate();
    }
    return taken;
}

void CVornaListView::OnEditPaste()
{
    if (std::optional<win::DataObject> data = win::DataObject::FromClipboard())
        TakeRecords(*data);
}

void CVornaListView::OnUpdateEditPaste(CCmdUI* ui)
{
    std::optional<win::DataObject> data = win::DataObject::FromClipboard();
    ui->Enable(data && CanTakeRecords(*data) ? TRUE : FALSE);
}

void CVornaListView::OnDelete()
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = records();
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    if (!doc || chosen.empty() ||
        std::any_of(chosen.begin(), chosen.end(), [](CVornaRecord* r) { return r->IsSystemRecord(); }))
        return;
    const int pane = CurrentIsRight() ? 1 : 0;
    // Datum transformations that are all of their group's: the group goes with them.
    const bool groupGoes = pane == 1 && listKind_[1] == 3 &&
                           static_cast<int>(chosen.size()) == lists_[1].GetItemCount();
    std::vector<CVornaRecord*> held(chosen);
    for (CVornaRecord* r : held)
        r->AddRef();
    const bool deleted = doc->DeleteRecords(chosen);
    for (CVornaRecord* r : held)
        r->Release();
    if (!deleted)
        return;
    fd->SetModifiedFlag(TRUE);
    relist();
    if (groupGoes || lists_[0].GetSelectedCount() == 0) {
        selectOnly(0, lists_[0].GetItemCount() > 0 ? 0 : -1);
        active_ = 0;
        showMembers();
    } else if (pane == 1) {
        // The group stays: its first remaining member is selected.
        selectOnly(1, lists_[1].GetItemCount() > 0 ? 0 : -1);
        active_ = lists_[1].GetItemCount() > 0 ? 1 : 0;
    }
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::OnUpdateDelete(CCmdUI* ui)
{
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    ui->Enable(!chosen.empty() &&
                       std::none_of(chosen.begin(), chosen.end(), [](CVornaRecord* r) { return r->IsSystemRecord(); })
                   ? TRUE
                   : FALSE);
}

void CVornaListView::OnUpdate(CView*, LPARAM, CObject*)
{
    // The document changed (new, open, upgrade): both lists again, keeping their selections.
    relist();
    if (lists_[1].GetSelectedCount() == 0)
        active_ = 0;
    PublishItemMenu();
    Invalidate();
}

RECT CVornaListView::clientRect() const
{
    RECT client{};
    if (width_ > 0 && height_ > 0)
        client = RECT{0, 0, width_, height_};
    else
        GetClientRect(&client);
    return client;
}

void CVornaListView::OnSize(UINT, int cx, int cy)
{
    width_ = cx;
    height_ = cy;
    Invalidate();
}

void CVornaListView::OnDraw(CDC* dc)
{
    namespace d = vornaframe_detail;
    const RECT client = clientRect();
    const int width = client.right - client.left;
    dc->FillSolidRect(0, 0, width, d::kTabHeight, RGB(240, 240, 240));
    if (!listFont_.GetSafeHandle())
        listFont_.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc->SelectObject(&listFont_);
    dc->SetBkMode(TRANSPARENT);
    int x = 2;
    const auto& tabs = TabTexts();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        const SIZE extent = dc->GetTextExtent(tabs[static_cast<std::size_t>(i)].c_str(),
                                              static_cast<int>(tabs[static_cast<std::size_t>(i)].size()));
        const int w = extent.cx + 20;
        const bool on = i == tab_;
        dc->FillSolidRect(x, on ? 2 : 5, w, d::kTabHeight - (on ? 2 : 5), on ? RGB(255, 255, 255) : RGB(222, 222, 222));
        dc->SetTextColor(RGB(0, 0, 0));
        dc->TextOut(x + 10, on ? 8 : 10, tabs[static_cast<std::size_t>(i)].c_str(),
                    static_cast<int>(tabs[static_cast<std::size_t>(i)].size()));
        x += w + 2;
    }
    ensureListed();
    const bool split = HasRightPane(tab_);
    const int leftWidth = LeftPaneWidth();
    const RECT left{0, d::kTabHeight, split ? leftWidth : width, client.bottom};
    d::drawPane(dc, left, "Name", lists_[0], !CurrentIsRight(), &images_);
    if (split) {
        const RECT right{leftWidth + kSplitBar, d::kTabHeight, width, client.bottom};
        d::drawPane(dc, right, "Name", lists_[1], CurrentIsRight(), &images_);
    }
    dc->SelectObject(oldFont);
    // Records dragged over the view: the paint went over their outlines, which show again.
    dragImages_.DrawAgain(dc);
}

void CVornaListView::OnLButtonDown(UINT flags, CPoint point)
{
    namespace d = vornaframe_detail;
    if (point.y < d::kTabHeight) {
        CClientDC dc(this);
        int x = 2;
        const auto& tabs = TabTexts();
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
            const SIZE extent = dc.GetTextExtent(tabs[static_cast<std::size_t>(i)].c_str(),
                                                 static_cast<int>(tabs[static_cast<std::size_t>(i)].size()));
            if (point.x >= x && point.x < x + extent.cx + 20) {
                SelectTab(i);
                return;
            }
            x += extent.cx + 22;
        }
        return;
    }
    const POINT at{point.x, point.y};
    // The bar between the panes is dragged to size them.
    if (onSplitBar(at)) {
        splitting_ = true;
        SetCapture();
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return;
    }
    const int pane = paneAt(at), row = rowAt(at);
    if ((flags & MK_CONTROL) && pane >= 0 && row >= 0) {
        // With Ctrl the item joins the selection, or leaves it.
        ToggleSelection(pane == 1, row);
    } else if (pane == 0 && row >= 0) {
        SelectLeft(row);
    } else if (pane == 0) {
        SelectLeft((point.y - d::kTabHeight - d::kHeaderHeight - 2) / d::kRowHeight);
    } else if (pane == 1) {
        SelectRight(row);
    }
    dragArmed_ = row >= 0;
    dragMember_ = pane == 1;
    dragStart_ = at;
}

// ---- the record commands -----------------------------------------------------------------------

bool CVornaListView::SelectByName(const std::string& name, bool rightPane)
{
    const std::vector<std::string> listed = names(rightPane ? 1 : 0);
    const auto at = std::find(listed.begin(), listed.end(), name);
    if (at == listed.end())
        return false;
    const int index = static_cast<int>(at - listed.begin());
    if (rightPane)
        SelectRight(index);
    else
        SelectLeft(index);
    return true;
}

int CVornaListView::PaneKind(bool rightPane) const
{
    static const int left[5] = {5, 7, 2, 1, 4};
    if (tab_ < 0 || tab_ > 4)
        return 0;
    if (!rightPane)
        return left[tab_];
    return tab_ == 0 ? 6 : tab_ == 2 ? 3 : 0;
}

namespace vornaframe_detail {

bool isDatumMethodCommand(UINT id) { return id >= 32782 && id <= 32785; }
bool isNewDatumGroupCommand(UINT id) { return id >= 32863 && id <= 32866; }
bool isZoneCommand(UINT id) { return (id >= 32797 && id <= 32816) || id == 32872; }

}  // namespace vornaframe_detail

bool CVornaListView::CanAddNew(UINT id, bool rightPane) const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc || !doc->Database())
        return false;
    // The group a member joins: the one group selected on the left.
    ensureListed();
    const std::vector<CVornaRecord*> chosen = selectedIn(0);
    CVornaRecord* group = chosen.size() == 1 ? chosen.front() : nullptr;
    switch (PaneKind(rightPane)) {
    case 0: return false;
    case 2:
    case 3: {
        if (d::isNewDatumGroupCommand(id))
            return PaneKind(rightPane) == 2;
        if (!d::isDatumMethodCommand(id))
            return false;
        auto* datums = dynamic_cast<CVornaDatumGroupRecord*>(group);
        return datums && !datums->FindMethodOfKind(CVornaDoc2::DatumKindOfCommand(id));
    }
    case 5:
        if (id == 32787)
            return true;
        return d::isZoneCommand(id) && group != nullptr;
    case 6: return d::isZoneCommand(id) && group != nullptr;
    default: return true;
    }
}

CVornaRecord* CVornaListView::AddNew(UINT id, bool rightPane)
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc || !doc->Database())
        return nullptr;
    CVornaRecord* added = nullptr;
    // The group a member joins is the left pane's selection; the record objects are made again
    // when a record is added, so the group is found again by its name afterwards.
    const std::string groupName = SelectedRecord() ? Utf16ToUtf8(SelectedRecord()->GetNameW()) : std::string();
    bool member = false;
    switch (PaneKind(rightPane)) {
    case 1: added = doc->AddEllipsoid(); break;
    case 4: added = doc->AddGeoidModel(); break;
    case 7: added = doc->AddSite(); break;
    case 2:
    case 3:
        if (d::isNewDatumGroupCommand(id) && PaneKind(rightPane) == 2) {
            added = doc->AddDatumTransformationGroup(id);
        } else if (d::isDatumMethodCommand(id) && SelectedRecord()) {
            added = doc->AddDatumTransformation(SelectedRecord(), id);
            member = true;
        }
        break;
    case 5:
        if (id == 32787) {
            added = doc->AddCoordinateSystemGroup();
            break;
        }
        [[fallthrough]];
    case 6:
        if (d::isZoneCommand(id) && SelectedRecord()) {
            added = doc->AddCoordinateSystem(SelectedRecord(), id);
            member = true;
        }
        break;
    default: break;
    }
    if (!added)
        return nullptr;
    fd->SetModifiedFlag(TRUE);
    if (member) {
        SelectByName(groupName);
        SelectByName(Utf16ToUtf8(added->GetNameW()), true);
    } else if (auto* method = dynamic_cast<CVornaDatumMethodRecord*>(added)) {
        // A new datum transformation group: the group made around it on the left, the
        // transformation itself among the group's members on the right.
        for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
            if (std::find(g->m_members.begin(), g->m_members.end(), method) != g->m_members.end()) {
                SelectByName(Utf16ToUtf8(g->GetNameW()));
                SelectByName(Utf16ToUtf8(method->GetNameW()), true);
                break;
            }
    } else {
        SelectByName(Utf16ToUtf8(added->GetNameW()));
    }
    Invalidate();
    return added;
}

void CVornaListView::OnAddNew(UINT id) { AddNew(id, false); }

void CVornaListView::OnUpdateAddNew(CCmdUI* ui) { ui->Enable(CanAddNew(ui->m_nID, false) ? TRUE : FALSE); }

CVornaRecord* CVornaListView::CurrentRecord() const
{
    // The commands on one record take it when exactly one item is selected.
    const std::vector<CVornaRecord*> chosen = SelectedRecords();
    return chosen.size() == 1 ? chosen.front() : nullptr;
}

void CVornaListView::OnDuplicate()
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = records();
    CVornaRecord* record = CurrentRecord();
    if (!doc || !record)
        return;
    // The copy is listed beside the record, which stays selected.
    record->AddRef();
    CVornaRecord* copy = doc->DuplicateRecord(record);
    record->Release();
    if (!copy)
        return;
    fd->SetModifiedFlag(TRUE);
    ensureListed();
    Invalidate();
}

void CVornaListView::OnUpdateDuplicate(CCmdUI* ui)
{
    CVornaRecord* record = CurrentRecord();
    // A datum transformation on its own is not duplicated, nor the "No datum transformation"
    // record; a group with members is.
    ui->Enable(record && record->IsComplete() && !dynamic_cast<CVornaDatumMethodRecord*>(record) &&
                       !vornaframe_detail::holdsNoDatum(record)
                   ? TRUE
                   : FALSE);
}

void CVornaListView::OnRename()
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = records();
    CVornaRecord* record = CurrentRecord();
    if (!doc || !record)
        return;
    record->AddRef();
    CVornaRecord* renamed = doc->RenameRecord(record);
    record->Release();
    if (!renamed)
        return;
    fd->SetModifiedFlag(TRUE);
    // The item moves to its sorted place and is no longer selected.
    ensureListed();
    if (lists_[1].GetSelectedCount() == 0)
        active_ = 0;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::OnUpdateRename(CCmdUI* ui)
{
    CVornaRecord* record = CurrentRecord();
    ui->Enable(record && record->m_pRecord && !record->IsSystemRecord() ? TRUE : FALSE);
}

// ---- the frame ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_COMMAND(32786, OnOptions)
    ON_COMMAND(32829, OnAddEllipsoid)
    ON_COMMAND(32835, OnAddGeoidModel)
    ON_COMMAND(32836, OnAddZoneGroup)
    ON_COMMAND(32856, OnAddSite)
    ON_COMMAND(32828, OnExport)
    ON_COMMAND_RANGE(32831, 32834, OnAddDatum)
    ON_COMMAND_RANGE(32838, 32853, OnAddZone)
    ON_COMMAND_RANGE(32855, 32855, OnAddZone)
    ON_COMMAND_RANGE(32867, 32869, OnAddZone)
    ON_COMMAND_RANGE(32873, 32873, OnAddZone)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CMainFrame::OnOptions()
{
    CToolsOptionsSheet sheet(this);
    sheet.DoModal();
}

namespace vornaframe_detail {

CVornaDoc2* editorDocument()
{
    auto* app = dynamic_cast<CVornaApp*>(AfxGetApp());
    return app ? app->Document() : nullptr;
}

}  // namespace vornaframe_detail

void CMainFrame::OnAddEllipsoid()
{
    if (CVornaListView* view = ListView()) {
        view->SelectTab(3);
        view->AddNew(32787, false);
    }
}

void CMainFrame::OnAddGeoidModel()
{
    if (CVornaListView* view = ListView()) {
        view->SelectTab(4);
        view->AddNew(32787, false);
    }
}

void CMainFrame::OnAddZoneGroup()
{
    if (CVornaListView* view = ListView()) {
        view->SelectTab(0);
        view->AddNew(32787, false);
    }
}

void CMainFrame::OnAddSite()
{
    if (CVornaListView* view = ListView()) {
        view->SelectTab(1);
        view->AddNew(32787, false);
    }
}

void CMainFrame::OnAddDatum(UINT command)
{
    CVornaListView* view = ListView();
    CVornaDoc2* doc = vornaframe_detail::editorDocument();
    if (!view || !doc)
        return;
    CSelectDatumGroup dialog(doc, kVornaMolodensky + static_cast<std::int32_t>(command - 32831), this);
    if (dialog.DoModal() != IDOK)
        return;
    view->SelectTab(2);
    if (dialog.m_bCreateNew) {
        view->AddNew(command + 32, false);
        return;
    }
    if (view->SelectByName(Utf16ToUtf8(dialog.m_strGroup)))
        view->AddNew(command - 49, false);
}

void CMainFrame::OnExport()
{
    CVornaListView* view = ListView();
    CVornaDoc2* doc = vornaframe_detail::editorDocument();
    if (!view || !doc || !doc->Database())
        return;
    CFileExportDialog choice(this);
    if (choice.DoModal() != IDOK)
        return;
    using Choice = CVornaDoc2::tExportChoice;
    const Choice kind = choice.SelectedOnly()          ? Choice::Selected
                        : !choice.IncludesPredefined()  ? Choice::UserDefined
                        : !choice.IncludesUserDefined() ? Choice::Predefined
                                                        : Choice::All;
    std::vector<CVornaRecord*> selected;
    if (kind == Choice::Selected) {
        const int left = view->PaneKind(false);
        if (left == 1) {
            AfxMessageBox(Vorna95Text(316).c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
        // A group's members are chosen on the right: the selection there, when there is one.
        CVornaRecord* record = (left == 2 || left == 5) && view->SelectedMember() ? view->SelectedMember()
                                                                                  : view->SelectedRecord();
        if (!record) {
            AfxMessageBox(Vorna95Text(293).c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
        selected.push_back(record);
    }
    CFileDialog file(FALSE, "CSW", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, Vorna95Text(163).c_str(), this);
    if (file.DoModal() != IDOK)
        return;
    const std::string path = file.GetPathName().GetString();
    std::vector<std::string> supportFiles;
    // The document tells of a failure itself.
    if (!doc->ExportRecords(path, kind, selected, supportFiles))
        return;
    if (!supportFiles.empty()) {
        CExportSupportFiles files(supportFiles, this);
        files.DoModal();
    }
}

UINT CMainFrame::ZoneListCommand(UINT menuCommand)
{
    if (menuCommand >= 32838 && menuCommand <= 32853)
        return menuCommand - 41;
    switch (menuCommand) {
    case 32855: return 32813;
    case 32867: return 32814;
    case 32868: return 32815;
    case 32869: return 32816;
    case 32873: return 32872;
    default: return 0;
    }
}

void CMainFrame::OnAddZone(UINT command)
{
    CVornaListView* view = ListView();
    CVornaDoc2* doc = vornaframe_detail::editorDocument();
    const UINT listCommand = ZoneListCommand(command);
    if (!view || !doc || !listCommand)
        return;
    CSelectZoneGroup dialog(doc, this);
    if (dialog.DoModal() != IDOK)
        return;
    view->SelectTab(0);
    if (view->SelectByName(Utf16ToUtf8(dialog.m_strGroup)))
        view->AddNew(listCommand, true);
}

int CMainFrame::OnCreate(void* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(128))
        return -1;
    // The settings choose flat buttons (the default) or raised ones.
    if (CVornaAppManager::Get().FlatToolBars())
        m_toolBar.ModifyStyle(0, kToolBarFlatStyle);
    static const UINT indicators[4] = {ID_SEPARATOR, 59137, 59138, 59139};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 4))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}

void CMainFrame::OnDestroy()
{
    auto* app = dynamic_cast<CVornaApp*>(AfxGetApp());
    if (app && app->IsStandAlone()) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(&wp);
        char text[160];
        std::snprintf(text, sizeof text, "%u,%u,%u,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld", wp.length, wp.flags, wp.showCmd,
                      static_cast<long>(wp.ptMinPosition.x), static_cast<long>(wp.ptMinPosition.y),
                      static_cast<long>(wp.ptMaxPosition.x), static_cast<long>(wp.ptMaxPosition.y),
                      static_cast<long>(wp.rcNormalPosition.left), static_cast<long>(wp.rcNormalPosition.top),
                      static_cast<long>(wp.rcNormalPosition.right), static_cast<long>(wp.rcNormalPosition.bottom));
        app->WriteProfileString("Settings", "Window Pos", text);
        // The panes' widths as the bar between them stands (both shown), each at least 10.
        const RECT& r = wp.rcNormalPosition;
        const CVornaListView* view = ListView();
        const int left = view ? view->SplitPosition() : (r.right - r.left) / 2;
        const int right = view ? view->RightPaneWidth() : (r.right - r.left) / 2;
        std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", m_nSelectedTab, left, 10, right, 10);
        app->WriteProfileString("Settings", "Column Widths", text);
    }
    CFrameWnd::OnDestroy();
}

bool CMainFrame::RestorePlacement()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    const CString text = app->GetProfileString("Settings", "Window Pos", "");
    int v[11] = {};
    char tail = 0;
    if (text.IsEmpty() ||
        std::sscanf(text.GetString(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7], &v[8], &v[9], &v[10], &tail) != 11)
        return false;
    WINDOWPLACEMENT wp{};
    wp.length = static_cast<UINT>(v[0]);
    wp.flags = static_cast<UINT>(v[1]);
    wp.showCmd = static_cast<UINT>(v[2]);
    wp.ptMinPosition = POINT{v[3], v[4]};
    wp.ptMaxPosition = POINT{v[5], v[6]};
    wp.rcNormalPosition = RECT{v[7], v[8], v[9], v[10]};
    return SetWindowPlacement(&wp) != FALSE;
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM)
{
    // Each file opens through the application, which first asks to save a modified database.
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    const std::vector<std::string> files = win::droppedFiles(drop);
    DragFinish(drop);
    if (CWinApp* app = AfxGetApp())
        for (const std::string& file : files)
            app->OpenDocumentFile(file.c_str());
    return 0;
}

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (!addToTitle || !doc || doc->GetTitle().IsEmpty()) {
        CFrameWnd::OnUpdateFrameTitle(addToTitle);
        return;
    }
    // The document's title before the application's; a modified database adds " * ", one opened
    // read-only the read-only mark.
    CString title = doc->GetTitle() + " - " + m_strTitle;
    if (doc->IsModified())
        title += " * ";
    if (const auto* database = dynamic_cast<const CVornaDoc2*>(doc); database && database->IsReadOnly())
        title += "    [Read Only]";
    if (GetWindowTextString() != title)
        SetWindowText(title);
}

void CMainFrame::ShowModified()
{
    // Sets the text only when it changed: the command update runs at every idle pass.
    OnUpdateFrameTitle(TRUE);
}

CVornaListView* CMainFrame::ListView() const
{
    if (auto* view = dynamic_cast<CVornaListView*>(GetActiveView()))
        return view;
    return dynamic_cast<CVornaListView*>(GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
}

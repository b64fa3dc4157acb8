// The editor's main window and its record view.
#include "coordsys/editor/MainFrame.h"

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
#include "platform/win/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vornaframe_detail {

constexpr int kTabHeight = 30;
constexpr int kRowHeight = 18;
constexpr int kHeaderHeight = 20;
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

// Names of records listed (hidden ones unless they are shown, and those of another CSIB version
// left out), sorted.
template <class T>
std::vector<std::string> listedNames(const std::vector<T*>& records, double version, bool showHidden)
{
    std::vector<std::string> names;
    for (const T* r : records)
        if (r && (showHidden || !r->IsHidden()) && r->IsSupportedInVersion(version))
            names.push_back(Utf16ToUtf8(r->GetNameW()));
    std::sort(names.begin(), names.end());
    return names;
}

// Whether each listed record (in the order of listedNames) is hidden.
template <class T>
std::vector<bool> listedHidden(const std::vector<T*>& records, double version, bool showHidden)
{
    std::vector<std::pair<std::string, bool>> listed;
    for (const T* r : records)
        if (r && (showHidden || !r->IsHidden()) && r->IsSupportedInVersion(version))
            listed.emplace_back(Utf16ToUtf8(r->GetNameW()), r->IsHidden());
    std::sort(listed.begin(), listed.end());
    std::vector<bool> hidden;
    for (const auto& l : listed)
        hidden.push_back(l.second);
    return hidden;
}

// The record at a position of the sorted, listed records.
template <class T>
T* groupAt(const std::vector<T*>& groups, double version, int index, bool showHidden)
{
    std::vector<T*> listed;
    for (T* g : groups)
        if (g && (showHidden || !g->IsHidden()) && g->IsSupportedInVersion(version))
            listed.push_back(g);
    std::sort(listed.begin(), listed.end(),
              [](const T* a, const T* b) { return Utf16ToUtf8(a->GetNameW()) < Utf16ToUtf8(b->GetNameW()); });
    return index >= 0 && index < static_cast<int>(listed.size()) ? listed[static_cast<std::size_t>(index)] : nullptr;
}

// Hidden records (listed while they are shown) are drawn grey.
void drawPane(CDC* dc, const RECT& r, const char* heading, const std::vector<std::string>& names, int selected,
              const std::vector<bool>& hidden)
{
    dc->FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top, RGB(255, 255, 255));
    dc->FillSolidRect(r.left, r.top, r.right - r.left, kHeaderHeight, RGB(236, 236, 236));
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(r.left + 6, r.top + 3, heading, static_cast<int>(std::char_traits<char>::length(heading)));
    int y = r.top + kHeaderHeight + 2;
    for (std::size_t i = 0; i < names.size() && y < r.bottom; ++i, y += kRowHeight) {
        const bool on = static_cast<int>(i) == selected;
        if (on)
            dc->FillSolidRect(r.left + 1, y, r.right - r.left - 2, kRowHeight, RGB(51, 102, 204));
        const bool grey = i < hidden.size() && hidden[i];
        dc->SetTextColor(on ? RGB(255, 255, 255) : grey ? RGB(128, 128, 128) : RGB(0, 0, 0));
        dc->TextOut(r.left + 8, y + 2, names[i].c_str(), static_cast<int>(names[i].size()));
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

void CVornaListView::SelectTab(int index)
{
    if (index < 0 || index >= static_cast<int>(TabTexts().size()))
        return;
    tab_ = index;
    left_ = 0;
    right_ = -1;
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->m_nSelectedTab = index;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::SelectLeft(int index)
{
    left_ = std::max(0, std::min(index, static_cast<int>(LeftNames().size()) - 1));
    right_ = -1;
    PublishItemMenu();
    Invalidate();
}

void CVornaListView::SelectRight(int index)
{
    right_ = index >= 0 && index < static_cast<int>(RightNames().size()) ? index : -1;
    PublishItemMenu();
    Invalidate();
}

CVornaRecord* CVornaListView::SelectedMember() const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc || right_ < 0)
        return nullptr;
    const double v = doc->CSIBVersion();
    if (tab_ == 0)
        if (const auto* g = d::groupAt(doc->m_zoneGroups, v, left_, doc->ShowHidden()))
            return d::groupAt(g->m_members, v, right_, doc->ShowHidden());
    if (tab_ == 2)
        if (const auto* g = d::groupAt(doc->m_datumGroups, v, left_, doc->ShowHidden()))
            return d::groupAt(g->m_members, v, right_, doc->ShowHidden());
    return nullptr;
}

std::vector<std::string> CVornaListView::LeftNames() const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc)
        return {};
    const double v = doc->CSIBVersion();
    switch (tab_) {
    case 0: return d::listedNames(doc->m_zoneGroups, v, doc->ShowHidden());
    case 1: return d::listedNames(doc->m_sites, v, doc->ShowHidden());
    case 2: return d::listedNames(doc->m_datumGroups, v, doc->ShowHidden());
    case 3: return d::listedNames(doc->m_ellipsoids, v, doc->ShowHidden());
    case 4: return d::listedNames(doc->m_geoids, v, doc->ShowHidden());
    default: return {};
    }
}

std::vector<std::string> CVornaListView::RightNames() const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc)
        return {};
    const double v = doc->CSIBVersion();
    if (tab_ == 0)
        if (const auto* g = d::groupAt(doc->m_zoneGroups, v, left_, doc->ShowHidden()))
            return d::listedNames(g->m_members, v, doc->ShowHidden());
    if (tab_ == 2)
        if (const auto* g = d::groupAt(doc->m_datumGroups, v, left_, doc->ShowHidden()))
            return d::listedNames(g->m_members, v, doc->ShowHidden());
    return {};
}

std::vector<bool> CVornaListView::paneHidden(bool rightPane) const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc || !doc->ShowHidden())
        return {};
    const double v = doc->CSIBVersion();
    if (rightPane) {
        if (tab_ == 0)
            if (const auto* g = d::groupAt(doc->m_zoneGroups, v, left_, true))
                return d::listedHidden(g->m_members, v, true);
        if (tab_ == 2)
            if (const auto* g = d::groupAt(doc->m_datumGroups, v, left_, true))
                return d::listedHidden(g->m_members, v, true);
        return {};
    }
    switch (tab_) {
    case 0: return d::listedHidden(doc->m_zoneGroups, v, true);
    case 1: return d::listedHidden(doc->m_sites, v, true);
    case 2: return d::listedHidden(doc->m_datumGroups, v, true);
    case 3: return d::listedHidden(doc->m_ellipsoids, v, true);
    case 4: return d::listedHidden(doc->m_geoids, v, true);
    default: return {};
    }
}

CVornaRecord* CVornaListView::SelectedRecord() const
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (!doc)
        return nullptr;
    const double v = doc->CSIBVersion();
    switch (tab_) {
    case 0: return d::groupAt(doc->m_zoneGroups, v, left_, doc->ShowHidden());
    case 1: return d::groupAt(doc->m_sites, v, left_, doc->ShowHidden());
    case 2: return d::groupAt(doc->m_datumGroups, v, left_, doc->ShowHidden());
    case 3: return d::groupAt(doc->m_ellipsoids, v, left_, doc->ShowHidden());
    case 4: return d::groupAt(doc->m_geoids, v, left_, doc->ShowHidden());
    default: return nullptr;
    }
}

namespace vornaframe_detail {

// The record view's drop target: copies only, of records whose versions the document shares.
class RecordDropTarget : public win::DropTarget {
public:
    explicit RecordDropTarget(CVornaListView& view) : view_(view) {}
    DWORD DragEnter(HWND, win::DataObject& data, DWORD, POINT) override
    {
        accept_ = view_.CanTakeRecords(data);
        return accept_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DWORD DragOver(HWND, DWORD, POINT) override { return accept_ ? DROPEFFECT_COPY : DROPEFFECT_NONE; }
    void DragLeave(HWND) override { accept_ = false; }
    bool Drop(HWND, win::DataObject& data, DWORD effect, POINT point) override
    {
        accept_ = false;
        return (effect & DROPEFFECT_COPY) && view_.CanTakeRecords(data) && view_.TakeRecords(data, &point);
    }

private:
    CVornaListView& view_;
    bool accept_ = false;
};

std::vector<std::uint8_t> bytesOf(const std::optional<std::string>& s)
{
    return s ? std::vector<std::uint8_t>(s->begin(), s->end()) : std::vector<std::uint8_t>();
}

// The record format of the data, in the order a paste looks for them; 0 for none.
unsigned recordFormatOf(win::DataObject& data)
{
    for (std::int32_t kind : {kVornaSite, kVornaZone, kVornaZoneGroup, kVornaDatum, kVornaDatumGroup, kVornaGeoid,
                              kVornaEllipsoid})
        if (data.IsDataAvailable(VornaRecordFormat(kind)))
            return VornaRecordFormat(kind);
    return 0;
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
    if (!dropTarget_ && m_hWnd) {
        dropTarget_ = std::make_unique<vornaframe_detail::RecordDropTarget>(*this);
        if (win::registerDropTarget(m_hWnd, dropTarget_.get()))
            dropWindow_ = m_hWnd;
    }
}

void CVornaListView::OnEditCopy()
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    if (CVornaRecord* record = SelectedRecord(); doc && record)
        doc->CopyRecords({record});
}

void CVornaListView::OnUpdateEditCopy(CCmdUI* ui)
{
    CVornaRecord* record = SelectedRecord();
    ui->Enable(record && !vornaframe_detail::holdsNoDatum(record) ? TRUE : FALSE);
}

unsigned long CVornaListView::DragSelected(bool member)
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    CVornaRecord* record = member ? SelectedMember() : SelectedRecord();
    if (!doc || !record || vornaframe_detail::holdsNoDatum(record))
        return DROPEFFECT_NONE;
    return doc->DragRecords({record});
}

int CVornaListView::paneAt(POINT point) const
{
    namespace d = vornaframe_detail;
    const RECT client = clientRect();
    const int width = client.right - client.left;
    // A view not yet given a size has its left pane only.
    if (point.y < d::kTabHeight || point.x < client.left || (width > 0 && point.x >= client.right))
        return -1;
    return HasRightPane(tab_) && width > 0 && point.x >= width / 2 ? 1 : 0;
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
}

bool CVornaListView::CanTakeRecords(win::DataObject& data) const
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    return doc && doc->Database() && vornaframe_detail::recordFormatOf(data) != 0 &&
           VornaVersionMatches(vornaframe_detail::bytesOf(data.GetData(VornaVersionFormat())), *doc->Database());
}

bool CVornaListView::TakeRecords(win::DataObject& data, const POINT* at)
{
    namespace d = vornaframe_detail;
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    const unsigned format = d::recordFormatOf(data);
    if (!doc || !format)
        return false;
    // The group a drop lands on: the left pane's group under the point, or the group whose members
    // the right pane lists.
    CVornaRecord* group = nullptr;
    if (at && ((tab_ == 0 && format == VornaRecordFormat(kVornaZone)) ||
               (tab_ == 2 && format == VornaRecordFormat(kVornaDatum)))) {
        const double v = doc->CSIBVersion();
        const int pane = paneAt(*at), row = rowAt(*at);
        if (pane == 1)
            group = SelectedRecord();
        else if (pane == 0 && row >= 0)
            group = tab_ == 0 ? static_cast<CVornaRecord*>(d::groupAt(doc->m_zoneGroups, v, row, doc->ShowHidden()))
                              : static_cast<CVornaRecord*>(d::groupAt(doc->m_datumGroups, v, row, doc->ShowHidden()));
    }
    const std::vector<std::uint8_t> version = d::bytesOf(data.GetData(VornaVersionFormat()));
    const std::vector<std::uint8_t> stream = d::bytesOf(data.GetData(format));
    const bool taken = tab_ == 1 && format == VornaRecordFormat(kVornaZone)
                           ? doc->PasteZonesAsSites(version, stream)
                           : doc->PasteRecordDataInto(format, version, stream, group);
    if (taken) {
        fd->SetModifiedFlag(TRUE);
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
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    // A member selected in the right pane goes alone; its group stays selected while it lasts.
    CVornaRecord* record = CurrentRecord();
    const bool member = record && record == SelectedMember();
    const std::string groupName = member ? Utf16ToUtf8(SelectedRecord()->GetNameW()) : std::string();
    if (!doc || !record || record->IsSystemRecord())
        return;
    if (doc->DeleteRecords({record})) {
        fd->SetModifiedFlag(TRUE);
        left_ = 0;
        right_ = -1;
        if (member)
            SelectByName(groupName);
        Invalidate();
    }
}

void CVornaListView::OnUpdateDelete(CCmdUI* ui)
{
    CVornaRecord* record = CurrentRecord();
    ui->Enable(record && !record->IsSystemRecord() ? TRUE : FALSE);
}

void CVornaListView::OnUpdate(CView*, LPARAM, CObject*)
{
    left_ = std::max(0, std::min(left_, static_cast<int>(LeftNames().size()) - 1));
    right_ = -1;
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
    CFont font;
    font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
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
    const bool split = HasRightPane(tab_);
    const RECT left{0, d::kTabHeight, split ? width / 2 : width, client.bottom};
    d::drawPane(dc, left, "Name", LeftNames(), left_, paneHidden(false));
    if (split) {
        const RECT right{width / 2 + 3, d::kTabHeight, width, client.bottom};
        d::drawPane(dc, right, "Name", RightNames(), right_, paneHidden(true));
    }
    dc->SelectObject(oldFont);
}

void CVornaListView::OnLButtonDown(UINT, CPoint point)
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
    const int pane = paneAt(at), row = rowAt(at);
    if (pane == 0 && row >= 0) {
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
    const std::vector<std::string> names = rightPane ? RightNames() : LeftNames();
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return false;
    const int index = static_cast<int>(at - names.begin());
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
    switch (PaneKind(rightPane)) {
    case 0: return false;
    case 2:
    case 3: {
        if (d::isNewDatumGroupCommand(id))
            return PaneKind(rightPane) == 2;
        if (!d::isDatumMethodCommand(id))
            return false;
        auto* group = dynamic_cast<CVornaDatumGroupRecord*>(SelectedRecord());
        return group && !group->FindMethodOfKind(CVornaDoc2::DatumKindOfCommand(id));
    }
    case 5:
        if (id == 32787)
            return true;
        return d::isZoneCommand(id) && SelectedRecord() != nullptr;
    case 6: return d::isZoneCommand(id) && SelectedRecord() != nullptr;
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
    if (CVornaRecord* member = SelectedMember())
        return member;
    return SelectedRecord();
}

void CVornaListView::OnDuplicate()
{
    CVornaFrameDocument* fd = frameDocument();
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    const bool member = SelectedMember() != nullptr;
    const std::string groupName = SelectedRecord() ? Utf16ToUtf8(SelectedRecord()->GetNameW()) : std::string();
    CVornaRecord* copy = doc ? doc->DuplicateRecord(CurrentRecord()) : nullptr;
    if (!copy)
        return;
    fd->SetModifiedFlag(TRUE);
    if (member) {
        SelectByName(groupName);
        SelectByName(Utf16ToUtf8(copy->GetNameW()), true);
    } else {
        SelectByName(Utf16ToUtf8(copy->GetNameW()));
    }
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
    CVornaDoc2* doc = fd ? fd->Records() : nullptr;
    const bool member = SelectedMember() != nullptr;
    const std::string groupName = SelectedRecord() ? Utf16ToUtf8(SelectedRecord()->GetNameW()) : std::string();
    CVornaRecord* renamed = doc ? doc->RenameRecord(CurrentRecord()) : nullptr;
    if (!renamed)
        return;
    fd->SetModifiedFlag(TRUE);
    // The item moves to its sorted place.
    if (member) {
        SelectByName(groupName);
        SelectByName(Utf16ToUtf8(renamed->GetNameW()), true);
    } else {
        SelectByName(Utf16ToUtf8(renamed->GetNameW()));
    }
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
        const RECT& r = wp.rcNormalPosition;
        const int half = (r.right - r.left) / 2;
        std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", m_nSelectedTab, half, 10, half, 10);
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

void CMainFrame::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (!addToTitle || !doc || doc->GetTitle().IsEmpty()) {
        CFrameWnd::OnUpdateFrameTitle(addToTitle);
        return;
    }
    const CString title = doc->GetTitle() + (doc->IsModified() ? "*" : "") + " - " + m_strTitle;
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

/*
 * Shows the attribute records of one point as insets picked from a combo box, with a toolbar
 * button whose menu adds and deletes records. After an add or a delete the panels are not patched:
 * AddAllPanels removes them all and lets the subsystems add theirs again, and the seam installed
 * at the end gives such code its way to AddGISInsets. FillPanelList then brings the combo box in
 * line. Combo index and panel index are the same number, so the box has to be refilled whenever
 * the panels change.
 */
#include "cad/gis-export/tGISInsetSheet.h"

#include "cad/gis-export/tGISInset.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tPropertyImages.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Screen.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPointTable = 27;
constexpr UINT kAddStep = 486;
constexpr UINT kAddMenu = 50070;
constexpr UINT kSheetCaption = 50138;
constexpr UINT kDeleteRecord = 50454;
// TrackPopupMenu returns 0 when the menu is closed without a choice, so the commands start at 1.
// The add commands follow from 2, one per feature view.
constexpr UINT kDeleteCommand = 1;
constexpr UINT kFirstAddCommand = 2;
constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 19;

// The text with "%1" replaced by the argument.
tString FormatText(UINT id, const tString& argument)
{
    std::string text = LoadStr(id);
    // The search goes on behind the inserted text, so a "%1" inside the argument is not replaced
    // again, which would not end. "Add %1" with "Pole %1" becomes "Add Pole %1"; the next search
    // starts at 4 + 7 = 11, the end of the text.
    for (std::string::size_type at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + argument.GetLength())) {
        text.replace(at, 2, argument.GetString());
    }
    return tString(text.c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(tGISInsetSheet, tInsetSheet)

tGISInsetSheet::tGISInsetSheet(tRecordHandle point) : tInsetSheet(IDD_GIS_INSET_SHEET), m_point(point)
{
    Caption(tString(LoadStr(kSheetCaption)));
}

tGISInsetSheet::~tGISInsetSheet()
{
    if (m_panelList.GetSafeHwnd())
        m_panelList.DestroyWindow();
}

void tGISInsetSheet::AddGISInsets()
{
    if (static_cast<int>(m_point.TableType()) != kPointTable)
        return;
    KodrinClient* client = KodrinClient::InternalClient();
    if (!client)
        return;
    tPointAttributeMap& map = client->PointAttributeMap();
    int added = 0;
    for (long index = 0;; ++index) {
        const tSurveyPacket* record = map.GetAttribute(m_point.recordID, index);
        if (!record || !record->Definition())
            break;
        const long table = tTableQuery::TableID(record->Definition()->TableName());
        // The inset makes its own copies of the record, so the pointer from the map is not needed
        // past this line.
        AddInset(new tGISInset(table, *record));
        ++added;
    }
    // A point without records gets the empty inset, but only when the project has attribute
    // tables; otherwise nothing is added.
    if (added == 0 && map.AttributeTableCount() > 0)
        AddInset(new tInset(IDD_GIS_EMPTY_INSET));
}

void tGISInsetSheet::DoDataExchange(CDataExchange* pDX)
{
    tInsetSheet::DoDataExchange(pDX);
    // The template holds the list's place; the extended combo box is made there, with its id.
    if (!m_panelList.GetSafeHwnd() && !pDX->m_bSaveAndValidate)
        if (CWnd* place = GetDlgItem(IDC_GIS_PANEL_LIST)) {
            // Position and style are read first because they go with the placeholder. The
            // placeholder goes before the new control is made, because both use one id, by which
            // DDX_Control finds the window. Later exchanges see the finished window and skip these
            // steps.
            CRect r;
            place->GetWindowRect(&r);
            POINT topLeft{r.left, r.top};
            ScreenToClient(&topLeft);
            const CRect at(topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height());
            const DWORD style = place->GetStyle();
            place->DestroyWindow();
            m_panelList.CWnd::Create("ComboBoxEx32", "", (style & ~WS_VISIBLE) | WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, at, this,
                                     IDC_GIS_PANEL_LIST);
        }
    DDX_Control(pDX, IDC_GIS_PANEL_LIST, m_panelList);
}

void tGISInsetSheet::SetupRecordButton()
{
    tCompactToolBar& bar = CompactToolBar();
    if (bar.GetCount() != 1 || bar.GetItemID(0) != ID_GIS_RECORD_MENU) {
        bar.SetButtons(nullptr, 1);
        bar.SetButtonInfo(0, ID_GIS_RECORD_MENU, 0, 0);
    }
}

void tGISInsetSheet::InitialiseUI()
{
    tInsetSheet::InitialiseUI();
    tCompactToolBar& bar = CompactToolBar();
    if (GetSafeHwnd() && !bar.GetSafeHwnd())
        bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, IDR_GIS_RECORD_BAR);
    // The bar resource gives the button size and the picture; the button is set as the sheet's.
    bar.LoadToolBar(IDR_GIS_RECORD_BAR);
    SetupRecordButton();
    // The images have to be set before FillPanelList, because SetDropWidth adds the icon width of
    // this image list.
    if (m_panelList.GetSafeHwnd())
        m_panelList.SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(tPropertyImages::Images()));
    // The insets were added before the window was made: the list names them from the start.
    FillPanelList();
}

void tGISInsetSheet::ReloadUI()
{
    FillPanelList();
    tPanelSheet::ReloadUI();
}

void tGISInsetSheet::FillPanelList()
{
    if (!m_panelList.GetSafeHwnd())
        return;
    // Clearing also drops the selection, which is why it is set again after the loop. Items go in
    // at the panel's own index, so OnCommand can use a combo index as a panel index.
    m_panelList.SendMessage(CB_RESETCONTENT, 0, 0);
    for (int index = 0; index < PanelCount(); ++index) {
        CString text = Panel(index)->Caption().GetString();
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
        item.iItem = index;
        item.pszText = const_cast<char*>(text.GetString());
        item.cchTextMax = text.GetLength();
        item.iImage = tPropertyImages::kAttributeRecord;
        item.iSelectedImage = tPropertyImages::kAttributeRecord;
        item.iIndent = 0;
        m_panelList.SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The field keeps showing the inset on view.
    if (CurrentPanel() >= 0)
        m_panelList.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(CurrentPanel()), 0);
    SetDropWidth();
}

// Adds up the widest caption, the scroll bar, 15 pixels and the icon: 120 + 17 + 15 + 16 gives
// 168. A caption is measured up to the 259 characters that fit the buffer, and an item that cannot
// be read is left out.
void tGISInsetSheet::SetDropWidth()
{
    if (!m_panelList.GetSafeHwnd())
        return;
    CClientDC dc(&m_panelList);
    int width = 0;
    const int count = static_cast<int>(m_panelList.SendMessage(CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        char text[260] = {};
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_INDENT;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (!m_panelList.SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
            continue;
        width = std::max(width, static_cast<int>(dc.GetTextExtent(std::string(text)).cx) + 10 * item.iIndent);
    }
    width += GetSystemMetrics(SM_CXVSCROLL) + 15;
    if (CImageList* images = m_panelList.GetImageList()) {
        int cx = 0, cy = 0;
        if (images->GetIconSize(cx, cy))
            width += cx;
    }
    m_panelList.SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void tGISInsetSheet::UpdateUI()
{
    tPanel::UpdateUI();
    tCompactToolBar& bar = CompactToolBar();
    CWnd* place = GetDlgItem(IDC_GIS_SHEET_BAR_PLACE);
    if (!bar.GetSafeHwnd() || !place)
        return;
    bar.ModifyStyle(0, 0x840);
    // This is the least height: a button reaching down to 22 makes the bar 22 high, one reaching
    // to 16 leaves it at 19.
    int height = kButtonHeight;
    if (bar.GetCount() > 0) {
        CRect button;
        bar.GetItemRect(0, &button);
        if (button.bottom > kButtonHeight)
            height = button.bottom;
    }
    CRect r;
    place->GetWindowRect(&r);
    POINT topRight{r.right, r.top};
    ScreenToClient(&topRight);
    bar.MoveWindow(topRight.x - kButtonWidth, topRight.y, kButtonWidth, height);
}

void tGISInsetSheet::AddAllPanels()
{
    // Removed from the end, so the remaining panels keep their indexes. Panel pointers taken
    // before this call must not be used after it.
    while (PanelCount() > 0)
        RemovePanel(PanelCount() - 1);
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i)
        store[i]->AddPropertyPanelInsets(this);
}

void tGISInsetSheet::ShowPanel(unsigned index)
{
    tInsetSheet::ShowPanel(index);
    // The shown inset set up its own buttons; the record button is the sheet's.
    SetupRecordButton();
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not come back through OnCommand.
    if (m_panelList.GetSafeHwnd() && CurrentPanel() >= 0)
        m_panelList.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(CurrentPanel()), 0);
}

BOOL tGISInsetSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_GIS_PANEL_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        const int chosen = static_cast<int>(m_panelList.SendMessage(CB_GETCURSEL, 0, 0));
        if (chosen >= 0)
            ShowPanel(static_cast<unsigned>(chosen));
        return TRUE;
    }
    return tInsetSheet::OnCommand(wParam, lParam);
}

void tGISInsetSheet::OnUpdateToolbarCommand(CCmdUI* ui)
{
    // The button stays enabled in a read-only dialog too; there ShowRecordMenu returns before it
    // shows a menu.
    if (ui && ui->m_nID == ID_GIS_RECORD_MENU)
        ui->Enable(TRUE);
}

int tGISInsetSheet::OnToolbarCommand(UINT command)
{
    if (command != ID_GIS_RECORD_MENU)
        return 0;
    tCompactToolBar& bar = CompactToolBar();
    CRect button;
    const int index = bar.CommandToIndex(ID_GIS_RECORD_MENU);
    if (index >= 0 && bar.GetSafeHwnd()) {
        bar.GetItemRect(index, &button);
    }
    POINT lowerLeft{button.left, button.bottom};
    if (bar.GetSafeHwnd())
        bar.ClientToScreen(&lowerLeft);
    ShowRecordMenu(CPoint(lowerLeft.x, lowerLeft.y));
    return 1;
}

void tGISInsetSheet::ShowRecordMenu(CPoint at)
{
    if (tPropertyDialogFrame::ReadOnly())
        return;
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    const tPanel* shown = Panel(CurrentPanel());
    const tString caption = shown ? shown->Caption() : tString();

    CMenu menu;
    menu.CreatePopupMenu();
    const tString remove = FormatText(kDeleteRecord, caption);
    // Greyed when there are no feature views or no caption to name. Whether the panel holds a
    // record at all is tested in DeleteShownRecord.
    menu.AppendMenu(MF_STRING | (views.empty() || caption.IsEmpty() ? MF_GRAYED : MF_ENABLED), kDeleteCommand, remove);
    CMenu add;
    add.CreatePopupMenu();
    // A view without a definition still gets an entry, with an empty name, so that the command
    // minus 2 stays the index in views: of three views the last has command 4 and index 2.
    for (size_t i = 0; i < views.size(); ++i) {
        const tSurveyPacketDefn* defn = views[i]->Definition();
        const tString name = defn ? tFeatureTables::FeatureNameOfTable(defn->Caption()) : tString();
        add.AppendMenu(MF_STRING, kFirstAddCommand + i, name);
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&add), LoadStr(kAddMenu));

    // TPM_RETURNCMD hands the choice back as the result and TPM_NONOTIFY suppresses the
    // notifications, so these small numbers do not arrive in OnCommand. A 0 matches neither branch
    // below.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this));
    if (chosen == kDeleteCommand)
        DeleteShownRecord();
    else if (chosen >= kFirstAddCommand && chosen - kFirstAddCommand < views.size())
        AddRecord(views, static_cast<int>(chosen - kFirstAddCommand));
}

void tGISInsetSheet::DeleteShownRecord()
{
    auto* inset = dynamic_cast<tGISInset*>(Panel(CurrentPanel()));
    if (!inset)
        return;
    {
        // The inner block ends the undo step before the panels are rebuilt. Caption and handle are
        // taken here, while the inset still exists.
        tPanelUndoAction step(this, FormatText(kDeleteRecord, inset->Caption()), 1);
        tSelectionSet records;
        records.Add(0, inset->RecordHandle());
        records.DeleteEntities(0, nullptr);
    }
    // The deleted record's inset goes with the rebuild; the inset is gone after this.
    AddAllPanels();
    FillPanelList();
    ShowBestPanel();
    FillPanelList();
    UpdateUI();
}

void tGISInsetSheet::AddRecord(const std::vector<std::unique_ptr<tViewItem>>& views, int index)
{
    if (index < 0 || index >= static_cast<int>(views.size()) || !views[static_cast<size_t>(index)])
        return;
    // Open edits are stored first, since the rebuild below discards the insets that hold them. If
    // that save fails, nothing is added.
    if (!Save(false))
        return;
    const tViewItem& view = *views[static_cast<size_t>(index)];
    KodrinClient* client = KodrinClient::InternalClient();
    tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
    const tSurveyPacketDefn* defn = view.Definition();
    if (!utility || !defn)
        return;
    const tString name = tFeatureTables::FeatureNameOfTable(defn->Caption());
    tRecordHandle added;
    {
        tPanelUndoAction step(this, FormatText(kAddStep, name), 1);
        tPacketRS* rows = view.Packet();
        if (!rows)
            return;
        bool stored = false;
        if (rows->IsOpen()) {
            rows->AddNew(0);
            if (tSurveyPacket* packet = rows->RowPacket()) {
                // Defaults first, then the link to the point in field 1; the other way round a
                // default could overwrite the link.
                utility->AssignDefaults(packet, 0);
                packet->SetField(1, static_cast<std::int32_t>(m_point.recordID));
                // A store the database refused leaves no record and no step.
                if (rows->UpdateAndMoveLast() != 0) {
                    std::int32_t id = 0;
                    packet->GetField(0, id);
                    added = tRecordHandle(rows->TableID(), id);
                    stored = true;
                }
            }
        }
        // Both outcomes pass through this release, and rows must not be used after it. The new
        // record's id has been copied into added by then.
        tViewItem::DeletePacket(rows);
        if (!stored) {
            step.Unwind();
            return;
        }
    }
    AddAllPanels();
    FillPanelList();
    // The new inset is looked up by its handle, because its position depends on the order in which
    // the rebuild adds the panels.
    for (int panel = 0; panel < PanelCount(); ++panel)
        if (auto* inset = dynamic_cast<tGISInset*>(Panel(panel)); inset && inset->RecordHandle() == added) {
            ShowPanel(static_cast<unsigned>(panel));
            break;
        }
    if (CurrentPanel() < 0)
        ShowBestPanel();
    UpdateUI();
}

// Each seam is filled only while it is empty, so a second call changes nothing.
void InstallGISInsetSheet()
{
    tCADSeams& seams = tCADSeams::Current();
    if (!seams.gisInsetSheet)
        seams.gisInsetSheet = [](tRecordHandle record) -> tPanelSheet* { return new tGISInsetSheet(record); };
    if (!seams.addGISInsets)
        seams.addGISInsets = [](tInsetSheet* sheet) {
            // The class test is what makes the static_cast below valid; false tells the caller
            // that this sheet took no attribute insets.
            if (!sheet || !sheet->IsKindOf(RUNTIME_CLASS(tGISInsetSheet)))
                return false;
            static_cast<tGISInsetSheet*>(sheet)->AddGISInsets();
            return true;
        };
}

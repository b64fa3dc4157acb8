/*
 * Shows a point's name and best coordinate, saves a changed name, and adds keyed-in coordinate
 * records to the point. ReloadData copies the point's row into m_point and the later steps work
 * from that copy: InitialiseUI seeds the coordinate group, UpdateUI finds which kinds of
 * coordinate the point already has, and the exchange fills the controls. The two existence flags
 * set by UpdateUI decide whether the store button is enabled and which entries ShowStoreMenu
 * greys. SaveData and StoreCoordinate each write inside a tPanelUndoAction, which is unwound when
 * nothing was written.
 */
#include "survey/panels/tPointSummaryInset.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tRecordWriter2.h"
#include "engine/base/StringHelpers.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Messages.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/shell/tKeyedInSource.h"

#include <cstring>

namespace point_summary_inset {

constexpr int kName = 1006;
constexpr int kPointNameField = 170;
constexpr UINT kRenameUndo = 50438;
constexpr UINT kStoreUndo = 50066;
// The stored name's room: 255 bytes and the terminator.
constexpr int kNameBytes = 255;

// Falls back on the internal client when the desktop has none. The result can still be null, which
// is why Query and Projection test it and their callers test them in turn.
KodrinClient* Client()
{
    KodrinClient* client = tDesktop::Client();
    return client ? client : KodrinClient::InternalClient();
}

tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

const tTolvarWorldTransformer* Projection()
{
    KodrinClient* client = Client();
    return client ? client->TheProjection() : nullptr;
}

tCoordinateDisplayTypes GlobalDisplay()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->CoordinateDisplay() : cdtGrid;
}

// Seeds the group from the point's best grid or local geographic position.
void SeedGroup(tCoordGroup& group, const tZorPointTbl& p, bool grid)
{
    if (grid)
        group.InitCoordGroupDisplay(tNEE(p.Northing, p.Easting, p.Elevation), p.EllipsoidHeight);
    else
        group.InitCoordGroupDisplay(tLLH(p.Latitude, p.Longitude, p.EllipsoidHeight), true, p.Elevation);
}

// The comma expression runs Register while the library's statics are initialised and then yields
// true; the constant exists for that side effect.
const bool registered = (tPointSummaryInset::Register(), true);

} // namespace point_summary_inset

IMPLEMENT_DYNAMIC(tPointSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tPointSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(1513, OnDisplayTypeChanged)
    ON_BN_CLICKED(1691, OnDisplayTypeChanged)
    ON_BN_CLICKED(1413, OnDisplayTypeChanged)
    ON_BN_CLICKED(1692, OnDisplayTypeChanged)
    ON_COMMAND(ID_STORE_GRID, OnStoreGrid)
    ON_COMMAND(ID_STORE_LOCAL, OnStoreLocal)
    ON_COMMAND(ID_STORE_GLOBAL, OnStoreGlobal)
END_MESSAGE_MAP()

void tPointSummaryInset::Register()
{
    tSurveyInsetCreators::Register("tPointSummaryInset",
                                   [](const tSurveyInsetArgs& args) -> tSurveyInset* { return new tPointSummaryInset(args.handle); });
}

tPointSummaryInset::tPointSummaryInset(const tRecordHandle& handle) : tSurveyDataInset(IDD_POINT_SUMMARY_INSET, handle)
{
    m_coordGroup.SetParent(this);
}

tPointSummaryInset::~tPointSummaryInset() = default;

// Answers 0 when there is no query or no row, and m_loaded then stays as it was, so InitialiseUI
// can try the read again. The row is copied, so nothing here keeps a pointer into the query's
// data.
int tPointSummaryInset::ReloadData()
{
    using namespace point_summary_inset;
    tTableQuery* query = Query();
    if (!query) return 0;
    unsigned length = 0;
    const long table = tTableQuery::TableIDFromTableType(ttPoint);
    // The default length of 256 from the class stays in force unless the table is known and
    // reports a length above zero.
    if (table > 0 && tNameUtility().AutoNameLength(static_cast<int>(table), length) && length > 0) m_nameLength = length;
    const void* row = query->RowData(ttPoint, RecordHandle().recordID);
    if (!row) return 0;
    m_point = *static_cast<const tZorPointTbl*>(row);
    m_editedName = tString(m_point.Name);
    // SaveData compares the two names to find out whether the user changed anything, so they must
    // start out equal.
    m_storedName = m_editedName;
    const tTolvarWorldTransformer* projection = Projection();
    m_hasGeoidModel = projection && projection->HasGeoidModel();
    m_loaded = true;
    return 1;
}

void tPointSummaryInset::InitialiseUI()
{
    using namespace point_summary_inset;
    // A window made before the framework loaded the record reads it now.
    if (!m_loaded) ReloadData();
    // The base initialisation is not run: the exchange and the update below do its work.
    if (!m_toolTips.GetSafeHwnd()) m_toolTips.Create(this);
    m_coordGroup.SetReadOnly(true);
    m_coordGroup.SetToolTip(&m_toolTips);
    const tCoordinateDisplayTypes display = GlobalDisplay();
    const tTolvarWorldTransformer* projection = Projection();
    // A calibrated projection makes the grid position the seed whatever form is displayed. With a
    // global display, the seed is Northing and Easting if the projection is calibrated, and
    // Latitude and Longitude if it is not.
    SeedGroup(m_coordGroup, m_point, display == cdtGrid || (projection && projection->IsCalibrated()));
    m_coordGroup.SetHorizontalQuality(m_point.HorizontalQuality);
    m_coordGroup.SetElevationQuality(m_point.ElevationQuality);
    m_coordGroup.SetHeightQuality(m_point.EllipsoidHeightQuality);
    m_coordGroup.SetHorizFixed(m_point.NetworkFlowOut != 0);
    m_coordGroup.SetElevationFixed(m_point.FlowOut2 != 0);
    m_coordGroup.SetHeightFixed(m_point.FlowOut3 != 0);
    m_coordGroup.SetCoordGroupDisplay(static_cast<int>(display));
    ApplyReadOnly();
    UpdateUI();
}

// Sets the flags first and exchanges last, because the controls are filled from the state worked
// out here. It can run before the window exists, in which case only the state changes.
void tPointSummaryInset::UpdateUI()
{
    tSurveyDataInset::UpdateUI();
    HasUnadjustedCoordinates(RecordHandle().recordID, m_gridOrLocalExists, m_globalExists);
    // A compact point (coordinate-source code 1 or 2) holds its grid or local coordinate itself.
    if (m_point.PointClass == 1 || m_point.PointClass == 2) m_gridOrLocalExists = true;
    // Storing stays possible while one kind is still lacking. A point with a grid coordinate but
    // no global one keeps the button enabled; once both flags are true it goes grey.
    m_storeEnabled = !(m_gridOrLocalExists && m_globalExists);
    // Code 2 marks the elevation as derived, code 1 the height and code 3 both. Without a geoid
    // model neither is marked, whatever the row says.
    m_coordGroup.SetElevationGeoidDerived(m_hasGeoidModel && (m_point.GeoidDerived == 2 || m_point.GeoidDerived == 3));
    m_coordGroup.SetHeightGeoidDerived(m_hasGeoidModel && (m_point.GeoidDerived == 1 || m_point.GeoidDerived == 3));
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void tPointSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace point_summary_inset;
    tSurveyDataInset::DoDataExchange(pDX);
    tDesktop::SetLimitText(pDX, kName, ttPoint, kPointNameField, -1);
    DDX_AutoReadOnly(pDX, kName);
    // The name is the one value here that travels both ways; on the way back it lands in
    // m_editedName, where SaveData looks for it.
    DDX_Name(pDX, kName, m_editedName, static_cast<int>(m_nameLength));
    // The coordinate is shown only; it is never read back.
    if (!pDX->m_bSaveAndValidate) m_coordGroup.DDX(pDX, false);
}

int tPointSummaryInset::SaveData()
{
    using namespace point_summary_inset;
    // Leaving before the undo action is made keeps an unchanged name from adding an empty step to
    // the undo list.
    if (std::strcmp(m_editedName.GetString(), m_storedName.GetString()) == 0) return 1;
    tString name = m_editedName;
    // The name field holds 255 bytes: a longer name is cut after its last whole character.
    TruncateString(name, kNameBytes);
    tPanelUndoAction undo(this, kRenameUndo, 1);
    bool written = false;
    try {
        tZorPointRS rs;
        rs.OpenTable(3);
        if (rs.SeekByHandle(RecordHandle().recordID)) {
            rs.Edit();
            tZorPointTbl& row = rs.RowData();
            // Clearing the whole field removes the tail of a longer old name and supplies the
            // terminator, since the copy below brings none. A name of 300 bytes has been cut to
            // 255 at most by now, so the last byte stays zero.
            std::memset(row.Name, 0, sizeof row.Name);
            std::memcpy(row.Name, name.GetString(), static_cast<std::size_t>(name.GetLength()));
            written = SUCCEEDED(rs.Update());
        }
        rs.Close();
    } catch (const _com_error&) {
        written = false;
    }
    if (!written) {
        // The point keeps its name; the edit shows it again.
        undo.Unwind();
        m_editedName = m_storedName;
        if (GetSafeHwnd()) UpdateData(FALSE);
        return 1;
    }
    // The inset's own copy must follow the table, because StoreCoordinate passes m_point to the
    // record writer.
    std::memset(m_point.Name, 0, sizeof m_point.Name);
    std::memcpy(m_point.Name, name.GetString(), static_cast<std::size_t>(name.GetLength()));
    // Both names take the cut form, so the next save finds them equal and writes nothing.
    m_storedName = name;
    m_editedName = name;
    return 1;
}

// Serves the list and the three buttons alike. The group settles its display first, because the
// seed depends on it: grid starts from the grid position, local and global from the geographic
// one. The choice also goes into the global settings, where GlobalDisplay finds it when an inset
// is next initialised.
void tPointSummaryInset::OnDisplayTypeChanged()
{
    m_coordGroup.SetCoordGroupDisplay(-1);
    const int display = m_coordGroup.Display();
    point_summary_inset::SeedGroup(m_coordGroup, m_point, display == tCoordGroup::kGrid);
    if (tDisplaySettings* settings = tDisplaySettings::Global())
        settings->CoordinateDisplay(static_cast<tCoordinateDisplayTypes>(display));
    UpdateData(FALSE);
}

void tPointSummaryInset::SetupToolbar(tCompactToolBar& toolbar)
{
    toolbar.SetButtons(nullptr, 2);
    toolbar.SetButtonInfo(0, ID_POINT_DERIVATION_REPORT, 0, 3);
    toolbar.SetButtonInfo(1, ID_STORE_COORDINATE, 0, 2);
}

int tPointSummaryInset::EnableToolbarCommand(UINT command)
{
    if (command == ID_STORE_COORDINATE) return m_storeEnabled ? 1 : 0;
    return 1;
}

// Answers 1 for a command dealt with here and 0 for one it does not know. The report is left to
// the main frame, which has a command number of its own for it.
int tPointSummaryInset::DoToolbarCommand(tCompactToolBar& toolbar, UINT command)
{
    if (command == ID_STORE_COORDINATE) {
        ShowStoreMenu(toolbar);
        UpdateUI();
        return 1;
    }
    if (command == ID_POINT_DERIVATION_REPORT) {
        if (CWnd* frame = tDesktop::_FrameWnd()) frame->SendMessage(WM_COMMAND, ID_POINT_DERIVATION_COMMAND, 0);
        return 1;
    }
    return 0;
}

void tPointSummaryInset::ShowStoreMenu(tCompactToolBar& toolbar)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STORE_COORDINATE_MENU)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        const UINT off = MF_BYCOMMAND | MF_GRAYED | MF_DISABLED;
        // One flag covers grid and local, so the two entries are greyed together.
        if (m_gridOrLocalExists) {
            popup->EnableMenuItem(ID_STORE_GRID, off);
            popup->EnableMenuItem(ID_STORE_LOCAL, off);
        }
        if (m_globalExists) popup->EnableMenuItem(ID_STORE_GLOBAL, off);
        CRect button;
        const int index = toolbar.CommandToIndex(ID_STORE_COORDINATE);
        if (index >= 0) toolbar.GetItemRect(index, &button);
        CPoint corner(button.left, button.bottom);
        // TrackPopupMenu takes screen coordinates, while the button's rectangle is relative to the
        // tool bar. The menu opens at the button's lower left corner.
        if (toolbar.GetSafeHwnd()) toolbar.ClientToScreen(&corner);
        // With this window as the menu's owner, the chosen entry arrives at the ON_COMMAND
        // handlers above.
        popup->TrackPopupMenu(TPM_LEFTALIGN, corner.x, corner.y, this);
    }
    menu.DestroyMenu();
}

void tPointSummaryInset::OnStoreGrid() { StoreCoordinate(tCoordGroup::kGrid); }
void tPointSummaryInset::OnStoreLocal() { StoreCoordinate(tCoordGroup::kLocal); }
void tPointSummaryInset::OnStoreGlobal() { StoreCoordinate(tCoordGroup::kGlobal); }

bool tPointSummaryInset::StoreCoordinate(int kind)
{
    using namespace point_summary_inset;
    tPanelUndoAction undo(this, kStoreUndo, 1);
    tRecordWriter2 writer;
    int created = 0;
    tRecordHandle added;
    try {
        // A source reference of 0 means there is none to attach, so no record is made and the step
        // is unwound below.
        const long source = KeyedInSourceReference();
        if (source != 0) {
            if (kind == tCoordGroup::kGrid) {
                tNECoordinateTbl row{};
                writer.Initialise(row);
                row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
                created = writer.Create(row, m_point);
            } else {
                tLLCoordinateTbl row{};
                writer.Initialise(row);
                row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
                // Local and global coordinates share one table; -1 here marks a local one and 0 a
                // global one.
                row.CSIBReference = kind == tCoordGroup::kLocal ? -1 : 0;
                created = writer.Create(row, m_point);
            }
            added = writer.LastCoordinateModified();
        }
    } catch (const _com_error&) {
        created = 0;
    }
    // Only a record the writer really added goes to the property window; a refused write leaves
    // the step empty.
    tTableQuery* query = Query();
    if (!created || added.recordID == 0 || !query || !query->RowData(added.TableType(), added.recordID)) {
        undo.Unwind();
        return false;
    }
    CWnd* owner = GetOwner();
    // SendMessage returns only after the window has handled the message, so passing the address of
    // the local handle is valid. A posted message would arrive after it had gone.
    if (owner && owner->GetSafeHwnd())
        owner->SendMessage(WM_PROPERTY_SHOW_CHILD, reinterpret_cast<WPARAM>(&RecordHandle()), reinterpret_cast<LPARAM>(&added));
    return true;
}

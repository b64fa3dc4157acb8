/*
 * Shows what is stored about a staked point, read-only, as a sheet of small scrollable insets. The
 * sheet queries the stake-out rows in which the point was staked or served as the design point,
 * looks up the first child record in the related tables and adds an inset for what it finds. An
 * inset copies its rows into members in ReloadData, and DoDataExchange later formats those members
 * into the controls, returning early when the exchange is a save. The scroll position and full
 * height live in the common base inset. The story board inset also creates its own row controls,
 * so data, control objects and windows must be brought into step in that order.
 */
#include "survey/panels/tStakeoutInsets.h"

#include "framework/app/tCompactToolBar.h"
#include "framework/app/tDesktop.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tRequester.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>
#include <utility>

namespace stakeout_insets {

// Stands for "no value" in lengths and angles. Deltas are set to it before a lookup, so a lookup
// that writes nothing does not show up as a real 0.
constexpr double kNull = 1e308;
constexpr long kStaticCursor = 3, kOptimisticLock = 3, kTableDirect = 512;
constexpr UINT kSheetCaption = 2200;
constexpr UINT kDesignCaption = 56;
// Each pair is ordered first control, second control, and has to stay in step with the values
// DoDataExchange sends to kDelta1 and kDelta2 for the same mode.
constexpr UINT kPolarLabels[2] = {2243, 2244}, kGridLabels[2] = {2245, 2246}, kLineLabels[2] = {2247, 2248};
constexpr int kLabel1 = 7604, kLabel2 = 7605;
// The polar and grid ids are adjacent but the line id is not, so a range call such as
// CheckRadioButton can cover only the first two.
constexpr int kPolarRadio = 7602, kGridRadio = 7603, kLineRadio = 7626;
constexpr int kDelta1 = 7570, kDelta2 = 7571;
constexpr int kStakeType = 7574, kDeltaElevation = 1298, kDeltaElevation2 = 7569;
constexpr int kNameEdit = 1006, kEditColumn2 = 7587, kEditColumn3 = 7588;
constexpr int kLabelColumns[3] = {7590, 7591, 7592};
constexpr int kSeparator = 7601;
// Row j, column k of the story board gets id 90000 + 3 * j + k, so row 2, column 1 is 90007.
// Layout and data exchange both compute it and must agree.
constexpr int kFirstRowControl = 90000;
constexpr int kStakeDeltaNorth = 157, kStakeDeltaEast = 158;
constexpr UINT kStakeTypeTexts = 61321;
constexpr long kCharArrayNullText = 0x80;
// This code only shows these controls, when there is a road row; it never hides them again. The
// last four are not filled by the data exchange.
const int kRoadControls[] = {7578, 7579, 7580, 7581, 7596, 7597, 7598, 7599};
const char* const kSection = "Stake Out";
// Despite the wording of the key, the stored value is a mode number and not a yes/no: 0 is polar,
// 1 is grid and 2 is along the line.
const char* const kModeKey = "Display Polar Deltas";

void Show(CDataExchange* pDX, int id, const tString& text)
{
    if (!pDX || pDX->m_bSaveAndValidate) return;
    if (HWND hwnd = pDX->PrepareCtrl(id)) DDX_SetWindowText(hwnd, text);
}

tString Text(UINT number) { return tString(LoadStr(number)); }

// Prefers the desktop's client and falls back to the internal one if that is valid. The result is
// null when there is neither, so callers have to test it.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client && KodrinClient::IsValid()) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Id 0 means "no record" and returns false with the row untouched, as does a missing client.
// Callers that use the row regardless therefore show what it held before.
template <class Row>
bool CopyRow(tTableType type, long id, Row& row)
{
    tTableQuery* query = Query();
    return id != 0 && query && query->RowData(type, id, &row);
}

// The first child row of a stake-out in a table, as a handle (record id 0 when there is none).
template <class RS>
tRecordHandle FirstChild(long stakeOutPointID)
{
    // Two record sets are used: the probe is opened without a query only to obtain the SQL for the
    // children of this parent, and is closed before the real one opens with that text.
    RS rs;
    tRecordHandle handle(rs.TableType(), 0);
    const tString sql = [&] {
        RS probe;
        probe.Open(nullptr, kStaticCursor, kOptimisticLock, kTableDirect);
        tString text = probe.QueryByParentSQL(stakeOutPointID, static_cast<tTableType>(-1), 1);
        probe.Close();
        return text;
    }();
    if (sql.IsEmpty()) return handle;
    rs.Open(sql.GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    rs.MoveFirst();
    // Reads the record id as the first 32 bits of the row, which holds only while the row
    // structures of the tables used here begin with their own id.
    if (!rs.IsEOF()) handle = tRecordHandle(rs.TableType(), *reinterpret_cast<const std::int32_t*>(rs.Row()));
    rs.Close();
    return handle;
}

// A display-only exchange: the value goes into the control, nothing comes back.
template <class F>
void Display(CDataExchange* pDX, double value, F exchange)
{
    if (pDX->m_bSaveAndValidate) return;
    exchange(value);
}

// A name shown through the character array exchange (display only).
void DisplayName(CDataExchange* pDX, int id, const char* name, long flags)
{
    if (pDX->m_bSaveAndValidate) return;
    // The exchange gets a local array, so the stored row cannot be altered. strncpy adds no
    // terminator when it cuts a name, hence the explicit one: a 300 byte name is shown as its
    // first 255 bytes.
    char buffer[256];
    std::strncpy(buffer, name, sizeof buffer - 1);
    buffer[255] = '\0';
    DDX_CharArray(pDX, id, buffer, 256, flags);
}

} // namespace stakeout_insets

// The texts are consecutive resources, so code 7 loads 61328. A code outside 0 to 19 shows the
// text of code 0 instead of running into unrelated resources.
void DDX_StakeType(CDataExchange* pDX, int id, long code)
{
    using namespace stakeout_insets;
    Show(pDX, id, Text(kStakeTypeTexts + static_cast<UINT>(code >= 0 && code <= 19 ? code : 0)));
}

void DDX_RoadIndicator(CDataExchange* pDX, int id, long indicator)
{
    using namespace stakeout_insets;
    // Any indicator other than 0 or 1 writes an empty text, which also clears whatever the control
    // showed before.
    Show(pDX, id, indicator == 0 ? Text(59427) : indicator == 1 ? Text(59428) : tString());
}

void DDX_CatchIndicator(CDataExchange* pDX, int id, long indicator)
{
    using namespace stakeout_insets;
    const tDisplaySettings* settings = tDisplaySettings::Global();
    // Here -1 is the stored "not given" value and gets the user's null text, while other unknown
    // codes give an empty text. Without display settings, -1 is shown empty too.
    Show(pDX, id, indicator == -1 ? (settings ? settings->NullString() : tString())
                  : indicator == 0 ? Text(59429) : indicator == 1 ? Text(59430) : tString());
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tStakeoutInset, tSurveyInset)

tStakeoutInset::~tStakeoutInset() = default;

// The client height serves as the page size for scrolling and is compared with m_fullHeight to
// tell whether scrolling is needed at all.
int tStakeoutInset::WindowHeight() const
{
    CRect r;
    GetClientRect(&r);
    return r.Height();
}

void tStakeoutInset::InitialiseUI()
{
    tSurveyInset::InitialiseUI();
    // The height only grows here, so setting up again in a smaller window keeps the full extent
    // and the page buttons stay available.
    m_fullHeight = std::max(m_fullHeight, WindowHeight());
    // Moves the controls up by the kept scroll position, so an inset whose window is made again
    // reappears where it was scrolled to.
    MoveChildren(-m_scrollPosition);
}

void tStakeoutInset::SetupToolbar(tCompactToolBar& toolbar)
{
    // An inset that fits its window gets no page buttons.
    if (WindowHeight() >= m_fullHeight) return;
    toolbar.SetButtons(nullptr, 2);
    toolbar.SetButtonInfo(0, ID_STAKEOUT_PAGE_DOWN, 0, 5);
    toolbar.SetButtonInfo(1, ID_STAKEOUT_PAGE_UP, 0, 6);
}

int tStakeoutInset::EnableToolbarCommand(UINT command)
{
    // Down is possible while something lies below the window. With a full height of 500 and a
    // window of 200, position 200 allows it (400 < 500) and position 300 does not.
    if (command == ID_STAKEOUT_PAGE_DOWN) return WindowHeight() + m_scrollPosition < m_fullHeight ? 1 : 0;
    if (command == ID_STAKEOUT_PAGE_UP) return m_scrollPosition > 0 ? 1 : 0;
    return 0;
}

int tStakeoutInset::DoToolbarCommand(tCompactToolBar& /*toolbar*/, UINT command)
{
    if (command == ID_STAKEOUT_PAGE_DOWN) {
        ScrollDown();
        return 1;
    }
    if (command == ID_STAKEOUT_PAGE_UP) {
        ScrollUp();
        return 1;
    }
    return 0;
}

// Moves one page down but stops where the end of the content meets the bottom of the window: with
// a full height of 500 and a window of 200 the positions run 0, 200, 300. It relies on the full
// height being no less than the window height, or the position would turn negative;
// EnableToolbarCommand reports the command as unavailable in that case.
void tStakeoutInset::ScrollDown()
{
    const int height = WindowHeight();
    const int position = std::min(m_scrollPosition + height, m_fullHeight - height);
    MoveChildren(m_scrollPosition - position);
    m_scrollPosition = position;
}

// Moves one page up, stopping at 0. From 300 with a window of 200 it goes to 100 and then 0, so
// the stops need not be those passed on the way down.
void tStakeoutInset::ScrollUp()
{
    const int position = std::max(m_scrollPosition - WindowHeight(), 0);
    MoveChildren(m_scrollPosition - position);
    m_scrollPosition = position;
}

// A positive delta moves the controls down, a negative one up. The caller updates m_scrollPosition
// itself, and must compute the delta before it does.
void tStakeoutInset::MoveChildren(int delta)
{
    if (delta == 0 || !GetSafeHwnd()) return;
    const std::vector<CWnd*> children = GetChildren();
    for (CWnd* child : children) {
        // Controls nested in another child are passed over, because they already move with their
        // own parent.
        if (!child || child->GetParent() != this) continue;
        CRect r;
        child->GetWindowRect(&r);
        child->MoveWindow(r.left, r.top + delta, r.Width(), r.Height(), FALSE);
    }
    // The moves above are made without repainting, so this single call redraws the inset once,
    // background included.
    Invalidate(TRUE);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tStakedDeltaInset, tStakeoutInset)

BEGIN_MESSAGE_MAP(tStakedDeltaInset, tStakeoutInset)
    ON_BN_CLICKED(stakeout_insets::kPolarRadio, OnDisplayMode)
    ON_BN_CLICKED(stakeout_insets::kGridRadio, OnDisplayMode)
    ON_BN_CLICKED(stakeout_insets::kLineRadio, OnDisplayMode)
END_MESSAGE_MAP()

tStakedDeltaInset::tStakedDeltaInset(const tRecordHandle& stakeOutPoint, const tRecordHandle& linear)
    : tStakeoutInset(IDD_STAKED_DELTA_INSET, stakeOutPoint), m_linearID(linear.recordID)
{
    using namespace stakeout_insets;
    // The row is needed at once for the caption below, and the linear id must already be set
    // because ReloadData uses it.
    ReloadData();
    // With link type 0 the link id is the id of a design point. The caption names both points only
    // if there is such a point and it is not the staked point itself.
    if (m_point.LinkType == 0 && m_point.LinkID != 0 && m_point.LinkID != m_point.ZorPointID) {
        tZorPointRS points;
        points.OpenTable(kOptimisticLock);
        tString staked, design;
        bool found = false;
        if (points.SeekByHandle(m_point.ZorPointID)) {
            // The name is copied before the second seek moves the record set on to the design
            // point.
            staked = points.RowData().Name;
            found = points.SeekByHandle(m_point.LinkID) != 0;
            if (found) design = points.RowData().Name;
        }
        points.Close();
        // If either point cannot be found, the caption stays as it was.
        if (found)
            Caption(OriginalCaption() + ": " + tString(Format(LoadStr(kDesignCaption), staked.GetString(), design.GetString())));
    }
}

tStakedDeltaInset::~tStakedDeltaInset() = default;

int tStakedDeltaInset::ReloadData()
{
    using namespace stakeout_insets;
    tRequester requester;
    requester.SetContext(RecordHandle());
    m_deltaNorth = m_deltaEast = kNull;
    requester.GetInfo(static_cast<tSurveyFieldTypes>(kStakeDeltaNorth), m_deltaNorth, 1);
    requester.GetInfo(static_cast<tSurveyFieldTypes>(kStakeDeltaEast), m_deltaEast, 1);
    CopyRow(ttStakeOutPoint, RecordHandle().recordID, m_point);
    tStakeOutLinearTbl linear{};
    // Line deltas need both a linear id and a readable row. The flag decides whether the line mode
    // is offered at all.
    m_hasLineDeltas = m_linearID != 0 && CopyRow(ttStakeOutLinear, m_linearID, linear);
    // The second and third linear deltas are used here; the first is shown as the offset in the
    // linear design inset.
    m_lineDelta1 = m_hasLineDeltas ? linear.LinearDelta2 : kNull;
    m_lineDelta2 = m_hasLineDeltas ? linear.LinearDelta3 : kNull;
    return 1;
}

void tStakedDeltaInset::InitialiseUI()
{
    using namespace stakeout_insets;
    // The stored form is read before the first exchange, so the first display already shows it.
    int mode = 0;
    // A project without the setting starts in polar mode.
    if (!tProjCfg::Get(kSection, kModeKey, mode)) mode = 0;
    m_displayMode = mode;
    // The setting is shared by insets with and without line deltas, so a stored 2 falls back to 0
    // where there is no linear row.
    if (m_displayMode < 0 || m_displayMode > 2 || (m_displayMode == 2 && !m_hasLineDeltas)) m_displayMode = 0;
    tStakeoutInset::InitialiseUI();
}

int tStakedDeltaInset::SaveData()
{
    tProjCfg::Put(stakeout_insets::kSection, stakeout_insets::kModeKey, m_displayMode);
    return 1;
}

void tStakedDeltaInset::OnDisplayMode()
{
    using namespace stakeout_insets;
    // Polar is what remains when neither of the other two buttons is checked.
    m_displayMode = IsDlgButtonChecked(kGridRadio) ? 1 : IsDlgButtonChecked(kLineRadio) ? 2 : 0;
    UpdateUI();
}

void tStakedDeltaInset::UpdateUI()
{
    using namespace stakeout_insets;
    // The mode is checked again because it indexes the radio array and picks the labels below, and
    // the line deltas may have gone with a reload.
    if (m_displayMode == 2 && !m_hasLineDeltas) m_displayMode = 0;
    if (m_displayMode < 0 || m_displayMode > 2) m_displayMode = 0;
    if (CWnd* line = GetDlgItem(kLineRadio)) line->ShowWindow(m_hasLineDeltas ? SW_SHOW : SW_HIDE);
    const int radios[3] = {kPolarRadio, kGridRadio, kLineRadio};
    // In line mode id 0 matches neither button, so both are cleared. The line button lies outside
    // the range and is set separately on the next line.
    CheckRadioButton(kPolarRadio, kGridRadio, m_displayMode < 2 ? radios[m_displayMode] : 0);
    if (CWnd* line = GetDlgItem(kLineRadio)) static_cast<CButton*>(line)->SetCheck(m_displayMode == 2 ? 1 : 0);
    const UINT* labels = m_displayMode == 0 ? kPolarLabels : m_displayMode == 1 ? kGridLabels : kLineLabels;
    UINT first = labels[0], second = labels[1];
    const tDisplaySettings* settings = tDisplaySettings::Global();
    // Labels are swapped here and values in DoDataExchange by the same test; changing only one of
    // them would put the north delta under the east label. Polar and line modes are not affected
    // by the setting.
    if (m_displayMode == 1 && settings && settings->PutEastBeforeNorth()) std::swap(first, second);
    SetDlgItemText(kLabel1, LoadStr(first));
    SetDlgItemText(kLabel2, LoadStr(second));
    tStakeoutInset::UpdateUI();
}

void tStakedDeltaInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace stakeout_insets;
    tStakeoutInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    DDX_StakeType(pDX, kStakeType, m_point.StakeOutCode);
    double a = kNull, b = kNull;
    if (m_displayMode == 1) {
        a = m_deltaNorth;
        b = m_deltaEast;
        const tDisplaySettings* settings = tDisplaySettings::Global();
        // With a north delta of 1.2 and an east delta of -0.4, this setting puts -0.4 in the first
        // field and 1.2 in the second.
        if (settings && settings->PutEastBeforeNorth()) std::swap(a, b);
        DDX_CoordinateDelta(pDX, kDelta1, a, 0);
        DDX_CoordinateDelta(pDX, kDelta2, b, 0);
    } else if (m_displayMode == 2) {
        a = m_lineDelta1;
        b = m_lineDelta2;
        DDX_CoordinateDelta(pDX, kDelta1, a, 0);
        DDX_CoordinateDelta(pDX, kDelta2, b, 0);
    } else {
        // Only in this mode is the first field an angle, so it goes through the azimuth exchange
        // and not the coordinate delta one.
        a = m_point.PolarDeltaAzimuth;
        b = m_point.PolarDeltaLength;
        DDX_Azimuth(pDX, kDelta1, a, 0);
        DDX_CoordinateDelta(pDX, kDelta2, b, 0);
    }
    // The two elevation deltas do not depend on the display mode.
    double dz = m_point.DeltaElevation, dz2 = m_point.StakeOutDeltaElevation2;
    DDX_ElevationDelta(pDX, kDeltaElevation, dz, 0);
    DDX_ElevationDelta(pDX, kDeltaElevation2, dz2, 0);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tLinearDesignInset, tStakeoutInset)

BEGIN_MESSAGE_MAP(tLinearDesignInset, tStakeoutInset)
END_MESSAGE_MAP()

tLinearDesignInset::tLinearDesignInset(const tRecordHandle& linear, const tRecordHandle& road)
    : tStakeoutInset(IDD_LINEAR_DESIGN_INSET, linear), m_road(road)
{
}

tLinearDesignInset::~tLinearDesignInset() = default;

int tLinearDesignInset::ReloadData()
{
    using namespace stakeout_insets;
    CopyRow(ttStakeOutLinear, RecordHandle().recordID, m_linear);
    // The road is optional: with id 0 nothing is read and the inset shows the line alone.
    if (m_road.recordID != 0) CopyRow(ttStakeOutRoad, m_road.recordID, m_roadRow);
    return 1;
}

void tLinearDesignInset::InitialiseUI()
{
    tStakeoutInset::InitialiseUI();
    if (!HasRoad()) return;
    for (int id : stakeout_insets::kRoadControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_SHOW);
}

void tLinearDesignInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace stakeout_insets;
    tStakeoutInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    DisplayName(pDX, kNameEdit, m_linear.LineName, kCharArrayNullText);
    double station = m_linear.Station, offset = m_linear.LinearDelta1, dz = m_linear.LinearDeltaElevation;
    DDX_Stationing(pDX, 7575, station, 0);
    DDX_CoordinateDelta(pDX, 7576, offset, 0);
    DDX_ElevationDelta(pDX, 7577, dz, 0);
    // The fields below belong to the road and are left alone when there is none; InitialiseUI
    // makes them visible under the same condition.
    if (!HasRoad()) return;
    double roadOffset = m_roadRow.Offset, roadHeight = m_roadRow.DesignElevation;
    DDX_CoordinateDelta(pDX, 7578, roadOffset, 0);
    DDX_Height(pDX, 7579, roadHeight, 0);
    DisplayName(pDX, 7580, m_roadRow.RoadName, 0);
    DDX_RoadIndicator(pDX, 7581, m_roadRow.RoadCode);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tCatchPointDesignInset, tStakeoutInset)

BEGIN_MESSAGE_MAP(tCatchPointDesignInset, tStakeoutInset)
END_MESSAGE_MAP()

tCatchPointDesignInset::tCatchPointDesignInset(const tRecordHandle& catchPoint)
    : tStakeoutInset(IDD_CATCH_POINT_DESIGN_INSET, catchPoint)
{
}

tCatchPointDesignInset::~tCatchPointDesignInset() = default;

int tCatchPointDesignInset::ReloadData()
{
    stakeout_insets::CopyRow(ttStakeOutCatchPoint, RecordHandle().recordID, m_catchPoint);
    return 1;
}

void tCatchPointDesignInset::DoDataExchange(CDataExchange* pDX)
{
    tStakeoutInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    // The exchanges work on a copy, so the member keeps the values as read from the table.
    tStakeOutCatchPointTbl c = m_catchPoint;
    // Control ids are unique only within one template: 7581 is the slope grade here but the road
    // indicator in the linear design inset, and 7587 and 7588 are also story board columns.
    DDX_SideSlopeGrade(pDX, 7581, c.CatchValue, 0);
    DDX_CoordinateDelta(pDX, 7582, c.CatchDelta1, 0);
    DDX_CatchIndicator(pDX, 7583, c.CatchCode);
    DDX_CoordinateDelta(pDX, 7584, c.Offset, 0);
    DDX_Height(pDX, 1361, c.DesignElevation, 0);
    DDX_CoordinateDelta(pDX, 7585, c.CatchDelta2, 0);
    DDX_ElevationDelta(pDX, 7586, c.CatchDeltaElevation, 0);
    DDX_CoordinateDelta(pDX, 7587, c.CatchDelta3, 0);
    DDX_CoordinateDelta(pDX, 7588, c.CatchDelta4, 0);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tDTMInset, tStakeoutInset)

BEGIN_MESSAGE_MAP(tDTMInset, tStakeoutInset)
END_MESSAGE_MAP()

tDTMInset::tDTMInset(const tRecordHandle& dtm) : tStakeoutInset(IDD_DTM_INSET, dtm) {}

tDTMInset::~tDTMInset() = default;

int tDTMInset::ReloadData()
{
    using namespace stakeout_insets;
    // Reset first, so that a reload which fails to find either row does not leave the previous
    // elevation on display.
    m_deltaElevation2 = kNull;
    if (!CopyRow(ttStakeOutDTM, RecordHandle().recordID, m_dtm)) return 1;
    tStakeOutPointTbl point{};
    // The second elevation delta is not in the DTM row; it is fetched from the parent stake-out
    // row through StakeOutPointID.
    if (CopyRow(ttStakeOutPoint, m_dtm.StakeOutPointID, point)) m_deltaElevation2 = point.StakeOutDeltaElevation2;
    return 1;
}

void tDTMInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace stakeout_insets;
    tStakeoutInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    DisplayName(pDX, 7568, m_dtm.DTMName, 0);
    double dz = m_dtm.DTMDeltaElevation, dz2 = m_deltaElevation2;
    DDX_ElevationDelta(pDX, 7577, dz, 0);
    DDX_ElevationDelta(pDX, 7569, dz2, 0);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tStoryBoardInset, tStakeoutInset)

BEGIN_MESSAGE_MAP(tStoryBoardInset, tStakeoutInset)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

tStoryBoardInset::tStoryBoardInset(const tRecordHandle& stakeOutPoint)
    : tStakeoutInset(IDD_STORY_BOARD_INSET, stakeOutPoint)
{
}

tStoryBoardInset::~tStoryBoardInset() = default;

int tStoryBoardInset::ReloadData()
{
    using namespace stakeout_insets;
    // Cleared before the query, so a parent without template deltas ends with no rows and not with
    // those of the last load.
    m_rows.clear();
    tStakeOutTemplateDeltaRS rs;
    rs.Open(nullptr, kStaticCursor, kOptimisticLock, kTableDirect);
    // The record set is opened without a query just to build the SQL for the children of this
    // stake-out, then closed and opened again with that text.
    const tString sql = rs.QueryByParentSQL(RecordHandle().recordID, static_cast<tTableType>(-1), 1);
    rs.Close();
    if (sql.IsEmpty()) return 1;
    rs.Open(sql.GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) m_rows.push_back(rs.RowData());
    rs.Close();
    return 1;
}

void tStoryBoardInset::ReloadUI()
{
    // Runs before the base class reload so that new rows already have controls and surplus
    // controls are gone.
    MatchControlsToRows();
    tStakeoutInset::ReloadUI();
}

// Keeps one edit and one label per column plus one separator for each row. All these lists have
// equal length, so the size of the first edit list stands for the rest.
void tStoryBoardInset::MatchControlsToRows()
{
    const std::size_t rows = m_rows.size(), controls = m_edits[0].size();
    if (rows < controls) {
        for (int k = 0; k < 3; ++k) {
            for (std::size_t j = rows; j < controls; ++j) {
                // A control object can exist before its window does, hence the handle test. The
                // window is destroyed before the resize below drops the object.
                if (m_edits[k][j]->GetSafeHwnd()) m_edits[k][j]->DestroyWindow();
                if (m_labels[k][j]->GetSafeHwnd()) m_labels[k][j]->DestroyWindow();
            }
            m_edits[k].resize(rows);
            m_labels[k].resize(rows);
        }
        for (std::size_t j = rows; j < controls; ++j)
            if (m_separators[j]->GetSafeHwnd()) m_separators[j]->DestroyWindow();
        m_separators.resize(rows);
        return;
    }
    for (std::size_t j = controls; j < rows; ++j) {
        for (int k = 0; k < 3; ++k) {
            m_edits[k].push_back(std::make_unique<CEdit>());
            m_labels[k].push_back(std::make_unique<CStatic>());
        }
        m_separators.push_back(std::make_unique<CStatic>());
    }
    // Only the added rows get windows: going from 3 to 5 rows lays out from index 3. Before the
    // first layout only the objects are made, and InitialiseUI creates their windows.
    if (m_controlsCreated && rows > controls) LayoutRows(static_cast<int>(controls));
}

void tStoryBoardInset::InitialiseUI()
{
    tStakeoutInset::InitialiseUI();
    CaptureTemplate();
    // A window made before the framework matched the controls to the rows gets its row objects
    // now; they are laid out below.
    m_controlsCreated = false;
    // With the flag cleared this adds objects but no windows, so LayoutRows(0) creates each window
    // exactly once.
    MatchControlsToRows();
    LayoutRows(0);
    // Exchanges before this point skipped the rows because the flag was clear, so the new controls
    // are still empty and are filled here.
    UpdateData(FALSE);
}

// Takes positions, styles and label texts from the controls of the dialog template, which serve as
// the pattern for every row made by LayoutRows. It must therefore run first.
void tStoryBoardInset::CaptureTemplate()
{
    using namespace stakeout_insets;
    const int edits[3] = {kNameEdit, kEditColumn2, kEditColumn3};
    for (int k = 0; k < 3; ++k) {
        if (CWnd* edit = GetDlgItem(edits[k])) edit->GetWindowRect(&m_editRects[k]);
        if (CWnd* label = GetDlgItem(kLabelColumns[k])) {
            label->GetWindowRect(&m_labelRects[k]);
            m_labelTexts[k] = label->GetWindowTextString();
        }
    }
    if (CWnd* edit = GetDlgItem(kNameEdit)) {
        // The visible style is added so that the created rows show even if the pattern control is
        // hidden.
        m_editStyle = edit->GetStyle() | WS_VISIBLE;
        m_editExStyle = edit->GetExStyle();
    }
    if (CWnd* label = GetDlgItem(kLabelColumns[0])) m_labelStyle = label->GetStyle() | WS_VISIBLE;
    if (CWnd* separator = GetDlgItem(kSeparator)) {
        separator->GetWindowRect(&m_separatorRect);
        // The lower edge of the pattern's separator is the distance from one row to the next, so
        // the space above the first row is repeated in each row.
        m_rowPitch = m_separatorRect.bottom;
    }
}

// Creates the windows for rows from firstRow on; earlier rows must have theirs already. The
// objects have to exist, and CaptureTemplate must have run.
void tStoryBoardInset::LayoutRows(int firstRow)
{
    using namespace stakeout_insets;
    const int rows = static_cast<int>(m_edits[0].size());
    const auto moved = [&](const CRect& r, int j) {
        CRect out = r;
        // Shifts the pattern by whole rows and takes off the scroll position. With a pitch of 46
        // and a scroll position of 60, row 2 lands 32 below the pattern.
        out.OffsetRect(0, j * m_rowPitch - m_scrollPosition);
        return out;
    };
    for (int k = 0; k < 3; ++k) {
        for (int j = firstRow; j < rows; ++j) {
            const UINT id = static_cast<UINT>(kFirstRowControl + 3 * j + k);
            m_edits[k][static_cast<std::size_t>(j)]->Create("EDIT", "", m_editStyle, moved(m_editRects[k], j), this, id);
            m_labels[k][static_cast<std::size_t>(j)]->Create("STATIC", m_labelTexts[k], m_labelStyle,
                                                            moved(m_labelRects[k], j), this, 65535);
            // A row has one separator but three columns, so it is made on the last column's pass
            // only. Labels and separators share one id because they are never looked up by it.
            if (k == 2)
                m_separators[static_cast<std::size_t>(j)]->Create("STATIC", "", m_labelStyle, moved(m_separatorRect, j),
                                                                 this, 65535);
        }
    }
    const int height = WindowHeight();
    // Handled apart because there is no last edit to measure; an empty board has nothing to
    // scroll.
    if (rows == 0) {
        m_fullHeight = height;
        m_scrollPosition = 0;
    } else {
        CRect last;
        m_edits[0].back()->GetWindowRect(&last);
        // The last edit was placed with the scroll position taken off, so it is added back: a
        // bottom of 340 at position 60 gives 340 + 60 + 2 = 402. A taller window wins, which means
        // no scrolling.
        m_fullHeight = std::max(height, last.bottom + m_scrollPosition + 2);
        if (m_fullHeight < height + m_scrollPosition) m_scrollPosition = m_fullHeight - height;
    }
    // Set only once the windows exist, since DoDataExchange takes it as leave to write to the row
    // controls.
    m_controlsCreated = true;
    // The front end learns of the windows made now.
    NotifyObserver(WNDCHANGE_LAYOUT);
}

void tStoryBoardInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace stakeout_insets;
    tStakeoutInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate || !m_controlsCreated) return;
    // Rows can be reloaded before the controls are matched to them, so only rows that have both
    // are written.
    const int rows = std::min(static_cast<int>(m_rows.size()), static_cast<int>(m_edits[0].size()));
    for (int i = 0; i < rows; ++i) {
        tStakeOutTemplateDeltaTbl& row = m_rows[static_cast<std::size_t>(i)];
        DisplayName(pDX, kFirstRowControl + 3 * i, row.TemplateName, 0);
        double dh = row.TemplateDelta, dz = row.TemplateDeltaElevation;
        DDX_CoordinateDelta(pDX, kFirstRowControl + 3 * i + 1, dh, 0);
        DDX_ElevationDelta(pDX, kFirstRowControl + 3 * i + 2, dz, 0);
    }
}

void tStoryBoardInset::OnDestroy()
{
    tStakeoutInset::OnDestroy();
    // The objects stay in their lists without windows. Clearing the flag keeps exchanges away from
    // them until InitialiseUI lays the rows out again.
    m_controlsCreated = false;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(tStakeoutInsetSheet, tSurveyInsetSheet)

BEGIN_MESSAGE_MAP(tStakeoutInsetSheet, tSurveyInsetSheet)
END_MESSAGE_MAP()

tStakeoutInsetSheet::tStakeoutInsetSheet(const tRecordHandle& point) : tSurveyInsetSheet(point, 5)
{
    Caption(stakeout_insets::Text(stakeout_insets::kSheetCaption));
}

tStakeoutInsetSheet::~tStakeoutInsetSheet() = default;

// A point counts if it was staked itself or is the design point (link type 0) of another
// stake-out. The condition is the same as in AddInsets and must stay so, or the sheet would be
// offered for a different set of points than it can fill.
bool tStakeoutInsetSheet::Serves(long pointID)
{
    using namespace stakeout_insets;
    tStakeOutPointRS rs;
    tString sql;
    sql.Format("SELECT * FROM [StakeOut Point] WHERE (ZorPointID = %ld) OR ((LinkType = 0) AND (LinkID = %ld)) ",
               pointID, pointID);
    rs.Open(sql.GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    rs.MoveFirst();
    const bool any = !rs.IsEOF();
    rs.Close();
    return any;
}

void tStakeoutInsetSheet::AddInsets()
{
    using namespace stakeout_insets;
    const tRecordHandle point = RecordHandle();
    if (point.TableType() != ttPoint) return;
    tStakeOutPointRS rs;
    tString sql;
    sql.Format("SELECT * FROM [StakeOut Point] WHERE (ZorPointID = %ld) OR ((LinkType = 0) AND (LinkID = %ld)) ",
               static_cast<long>(point.recordID), static_cast<long>(point.recordID));
    rs.Open(sql.GetString(), kStaticCursor, kOptimisticLock, kTableDirect);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Works on a copy of the row, as the helper calls below open further record sets while
        // this one stays open.
        const tStakeOutPointTbl row = rs.RowData();
        const tRecordHandle h(ttStakeOutPoint, row.StakeOutPointID);
        // Looked up first because the delta inset needs it for its line mode as well as the linear
        // design inset.
        const tRecordHandle linear = FirstChild<tStakeOutLinearRS>(row.StakeOutPointID);
        // Link type 4 gets no delta inset, so such a stake-out contributes only the insets of its
        // child records.
        if (row.LinkType != 4) AddInset(new tStakedDeltaInset(h, linear));
        // A road has no inset of its own; it appears only as part of the linear design inset.
        const tRecordHandle road = FirstChild<tStakeOutRoadRS>(row.StakeOutPointID);
        if (linear.recordID != 0) AddInset(new tLinearDesignInset(linear, road));
        const tRecordHandle catchPoint = FirstChild<tStakeOutCatchPointRS>(row.StakeOutPointID);
        if (catchPoint.recordID != 0) AddInset(new tCatchPointDesignInset(catchPoint));
        // The child lookup only tests that there is a template delta. The inset gets the
        // stake-out's own handle because it loads all the child rows itself.
        if (FirstChild<tStakeOutTemplateDeltaRS>(row.StakeOutPointID).recordID != 0)
            AddInset(new tStoryBoardInset(h));
        const tRecordHandle dtm = FirstChild<tStakeOutDTMRS>(row.StakeOutPointID);
        if (dtm.recordID != 0) AddInset(new tDTMInset(dtm));
    }
    rs.Close();
}

// The buttons follow the order in which AddInsets adds the insets of one stake-out. The strings
// spell the inset class names, so renaming a class means changing its string here too.
void tStakeoutInsetSheet::AddGotoButtons()
{
    tGotoButtonPanel& p = GotoPanel();
    p.AddButton(ttPoint, 2204, 3039, tString("tStakedDeltaInset"), false);
    p.AddButton(ttPoint, 2205, 31142, tString("tLinearDesignInset"), false);
    p.AddButton(ttPoint, 2206, 31143, tString("tCatchPointDesignInset"), false);
    p.AddButton(ttPoint, 2207, 31141, tString("tStoryBoardInset"), false);
    p.AddButton(ttPoint, 2208, 3049, tString("tDTMInset"), false);
}

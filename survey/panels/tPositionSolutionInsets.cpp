/*
 * Presents one position solution in three insets and lets the user change its state or delete it.
 * Each inset takes its own copy of the solution's row in ReloadData, starting from EmptySolution
 * so that a row that cannot be read shows as one without values, and DoDataExchange fills the
 * controls from that copy. The state inset also writes: SaveData stores the status and usage, and
 * Delete removes the row. The three types are registered by name during static initialisation, so
 * that the survey sheet can create them from a record handle.
 */
#include "survey/panels/tPositionSolutionInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

namespace position_solution_insets {

constexpr double kNull = kNullDouble;
constexpr UINT kEditText = 50066;
constexpr UINT kDeleteText = 50449;

constexpr int kPoint = 1006;
constexpr int kMode = 1077;
constexpr int kFirstValue = 1445, kSecondValue = 1446, kThirdValue = 1020;
constexpr int kFirstLabel = 1700, kSecondLabel = 1701, kThirdLabel = 1703;
constexpr int kHorizontalQuality = 1810;
constexpr int kVerticalQuality = 1809;
constexpr int kStateCombo = 1654;
constexpr int kFieldMethod = 7669;
constexpr int kSolutionDescription = 7668;
constexpr int kRMS = 1299;
constexpr int kHorizontalPrecision = 1714;
constexpr int kVerticalPrecision = 1715;
constexpr int kShownValue = 7665;
constexpr int kShownValueLabel = 7595;
constexpr int kSecondCount = 7666;
constexpr int kFirstCount = 7667;

// Uses the desktop's client, or the internal one when the desktop has none, and answers null when
// neither exists.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Leaves the caller's row untouched when the id is 0, the query is missing or the row is not
// found. Callers therefore fill the row with defaults first and may ignore the answer.
template <class Row>
bool ReadRow(tTableType type, long id, Row& row)
{
    tTableQuery* query = Query();
    if (!query || id == 0) return false;
    const void* data = query->RowData(type, id);
    if (!data) return false;
    row = *static_cast<const Row*>(data);
    return true;
}

// A solution row with no values: what an inset shows for a solution that cannot be read.
tPositionSolutionTbl EmptySolution()
{
    tPositionSolutionTbl row{};
    row.ProcessorType = row.SolutionQuality = -1;
    // Zero would read as a measured value, such as a latitude of 0 or a perfect RMS, so these
    // columns get the null marker. A floating-point column left out of this list keeps the 0 of
    // the initialisation above.
    for (double* v : {&row.StartTime, &row.StopTime, &row.Latitude, &row.Longitude, &row.EllipsoidHeight, &row.RMS,
                      &row.SolutionValue1, &row.SolutionValue2, &row.CovarianceXX, &row.CovarianceXY, &row.CovarianceXZ,
                      &row.CovarianceYY, &row.CovarianceYZ, &row.CovarianceZZ, &row.ReferenceVariance,
                      &row.HorizontalPrecision, &row.VerticalPrecision})
        *v = kNull;
    return row;
}

// UpdateUI picks the labels and DoDataExchange the values by this one test, so they agree as long
// as both run after the setting changes. Without settings the position is geographic.
bool EarthCentred()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings && settings->WGSDisplayType() != wdtLatLongHeight;
}

} // namespace position_solution_insets

// ---- The solution

IMPLEMENT_DYNAMIC(tPositionSolutionInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tPositionSolutionInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(position_solution_insets::kStateCombo, OnStatusChange)
END_MESSAGE_MAP()

tPositionSolutionInset::tPositionSolutionInset(const tRecordHandle& solution)
    : tSurveyDataInset(IDD_POSITION_SOLUTION_INSET, solution), m_horizontalQuality(&m_tips), m_verticalQuality(&m_tips)
{
}

tPositionSolutionInset::~tPositionSolutionInset() = default;

BOOL tPositionSolutionInset::OnInitDialog()
{
    // The tool tip window is created before the base initialisation, so that it exists by the time
    // the exchange hands it to the quality selectors.
    m_tips.Create(this);
    return tSurveyDataInset::OnInitDialog();
}

// The observation is looked up through the solution just read, so the order matters. An unreadable
// solution has a PointObsID of 0, ReadRow then refuses, and the observation stays empty.
int tPositionSolutionInset::ReloadData()
{
    using namespace position_solution_insets;
    m_row = EmptySolution();
    ReadRow(ttPositionSolution, RecordHandle().recordID, m_row);
    // Working copies for the combo box. SaveData compares them with m_row to see whether the state
    // was changed.
    m_status = m_row.ObservationStatus;
    m_class = m_row.ObservationUsage;
    m_pointObs = tPointObsTbl{};
    ReadRow(ttPointObs, m_row.PointObsID, m_pointObs);
    return 1;
}

void tPositionSolutionInset::InitialiseUI()
{
    // Emptying the list first keeps a second initialisation from adding the three entries twice.
    m_state.ResetContent();
    for (UINT text : {65u, 50163u, 67u}) m_state.AddString(LoadStr(text));
    // The entries exist now: the state is shown, then the controls follow the read-only state.
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

// Chooses the labels again each time, because the display setting may have changed between
// geographic and earth-centred since the last call. The exchange comes last, so that the values
// follow the same setting.
void tPositionSolutionInset::UpdateUI()
{
    using namespace position_solution_insets;
    tSurveyDataInset::UpdateUI();
    if (!GetSafeHwnd()) return;
    const bool xyz = EarthCentred();
    const UINT labels[3] = {xyz ? 78u : 2163u, xyz ? 79u : 2164u, xyz ? 80u : 2165u};
    const int ids[3] = {kFirstLabel, kSecondLabel, kThirdLabel};
    for (int i = 0; i < 3; ++i)
        if (CWnd* label = GetDlgItem(ids[i])) label->SetWindowText(LoadStr(labels[i]));
    // The row has a single quality, so both selectors show the same one. A selector that has no
    // window yet is passed over.
    for (tQualitySelector* selector : {&m_horizontalQuality, &m_verticalQuality})
        if (selector->GetSafeHwnd()) selector->SetQuality(m_row.Quality);
    UpdateData(FALSE);
}

void tPositionSolutionInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace position_solution_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_AutoDisable(pDX, kStateCombo);
    DDX_AutoDisable(pDX, kHorizontalQuality);
    DDX_AutoDisable(pDX, kVerticalQuality);
    DDX_Control(pDX, kStateCombo, m_state);
    // The exchange runs many times but a control may be attached to its window only once, hence
    // the test for an existing handle. A template without the control is passed over.
    if (!m_horizontalQuality.GetSafeHwnd() && GetDlgItem(kHorizontalQuality)) {
        DDX_Control(pDX, kHorizontalQuality, m_horizontalQuality);
        m_horizontalQuality.SetToolTips(&m_tips);
    }
    if (!m_verticalQuality.GetSafeHwnd() && GetDlgItem(kVerticalQuality)) {
        DDX_Control(pDX, kVerticalQuality, m_verticalQuality);
        m_verticalQuality.SetToolTips(&m_tips);
    }
    DDX_ModeText(pDX, kMode, m_row.ProcessorType);
    // The exchange works on a local copy, so the observation's PointID cannot be changed through
    // it.
    long point = m_pointObs.PointID;
    DDX_PointID(pDX, kPoint, point, 0);
    // This line runs in both directions and must stay above the return for saving, or a state
    // picked by the user would never reach m_status and m_class.
    DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
    // The position is shown only: the edits are read-only and nothing typed there is stored.
    if (pDX->m_bSaveAndValidate) return;
    if (EarthCentred()) {
        // The row stores latitude, longitude and height, so the X, Y and Z shown are worked out
        // from them at each exchange and are not kept anywhere.
        tTolvarWorldCoord coord(-1L);
        coord.AsWGS(tLLH(m_row.Latitude, m_row.Longitude, m_row.EllipsoidHeight), kNull);
        const tECEF xyz = coord.AsECEF();
        double x = xyz.X(), y = xyz.Y(), z = xyz.Z();
        tDesktop::DDX(139, pDX, kFirstValue, x, 0);
        tDesktop::DDX(140, pDX, kSecondValue, y, 0);
        tDesktop::DDX(141, pDX, kThirdValue, z, 0);
    } else {
        double latitude = m_row.Latitude, longitude = m_row.Longitude, height = m_row.EllipsoidHeight;
        tDesktop::DDX(118, pDX, kFirstValue, latitude, 0);
        tDesktop::DDX(119, pDX, kSecondValue, longitude, 0);
        tDesktop::DDX(120, pDX, kThirdValue, height, 0);
    }
}

// A newly picked state is passed to the base class's Save at once, without waiting for the inset
// to close, and the controls are filled again afterwards.
void tPositionSolutionInset::OnStatusChange()
{
    Save(false);
    UpdateUI();
}

// The comparison comes before the undo action, so an unchanged state adds no undo step. m_row
// takes the new values only after a successful update; after a failed one the difference remains,
// and the next call tries the write again.
int tPositionSolutionInset::SaveData()
{
    if (m_status == m_row.ObservationStatus && m_class == m_row.ObservationUsage) return 1;
    tPanelUndoAction undo(this, position_solution_insets::kEditText, 1);
    try {
        tPositionSolutionRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            rs.Edit();
            rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
            rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
            if (SUCCEEDED(rs.Update())) m_row = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

// Opens the record set on the view named in the handle. The answer becomes true only when the row
// was found and its deletion succeeded; an ADO error counts as false.
bool tPositionSolutionInset::Delete()
{
    bool deleted = false;
    tPanelUndoAction undo(this, position_solution_insets::kDeleteText, 1);
    try {
        tPacketRS rs(RecordHandle().viewID);
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) deleted = SUCCEEDED(rs.Delete());
        rs.Close();
    } catch (const _com_error&) {
        deleted = false;
    }
    return deleted;
}

// ---- How the solution was computed

IMPLEMENT_DYNAMIC(tPointObsDetailsInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tPointObsDetailsInset, tSurveyDataInset)
END_MESSAGE_MAP()

tPointObsDetailsInset::tPointObsDetailsInset(const tRecordHandle& solution) : tSurveyDataInset(IDD_POINT_OBS_DETAILS_INSET, solution)
{
    // Reading here means that the row is already filled when the exchange first runs. Inside a
    // constructor the call reaches this class's own ReloadData, even if a class is derived from
    // it.
    ReloadData();
}

tPointObsDetailsInset::~tPointObsDetailsInset() = default;

int tPointObsDetailsInset::ReloadData()
{
    m_row = position_solution_insets::EmptySolution();
    position_solution_insets::ReadRow(ttPositionSolution, RecordHandle().recordID, m_row);
    return 1;
}

void tPointObsDetailsInset::UpdateUI()
{
    tSurveyDataInset::UpdateUI();
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void tPointObsDetailsInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace position_solution_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    // Nothing below is editable, so a save has nothing to collect.
    if (pDX->m_bSaveAndValidate) return;
    DDX_ModeText(pDX, kMode, m_row.ProcessorType);
    DDX_FieldMethodText(pDX, kFieldMethod, m_row.SolutionQuality);
    DDX_SolutionTypeText(pDX, kSolutionDescription, m_row.SolutionType, m_row.SolutionFrequency);
}

// ---- The solution's statistics

IMPLEMENT_DYNAMIC(tPositionSolutionStatsInset, tSurveyDataInset)

tPositionSolutionStatsInset::tPositionSolutionStatsInset(const tRecordHandle& solution)
    : tSurveyDataInset(IDD_POSITION_SOLUTION_STATS_INSET, solution), m_shown(position_solution_insets::kNull)
{
}

tPositionSolutionStatsInset::~tPositionSolutionStatsInset() = default;

int tPositionSolutionStatsInset::ReloadData()
{
    m_row = position_solution_insets::EmptySolution();
    position_solution_insets::ReadRow(ttPositionSolution, RecordHandle().recordID, m_row);
    m_secondAbsent = IsNullDouble(m_row.SolutionValue2);
    // Prefers the second value and falls back on the first. With 1.8 and null the inset shows 1.8,
    // with 1.8 and 2.4 it shows 2.4; m_secondAbsent lets UpdateUI choose the matching label.
    m_shown = m_secondAbsent ? m_row.SolutionValue1 : m_row.SolutionValue2;
    return 1;
}

void tPositionSolutionStatsInset::UpdateUI()
{
    tSurveyDataInset::UpdateUI();
    if (CWnd* label = GetDlgItem(position_solution_insets::kShownValueLabel)) label->SetWindowText(LoadStr(m_secondAbsent ? 2216 : 2215));
}

void tPositionSolutionStatsInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace position_solution_insets;
    tSurveyDataInset::DoDataExchange(pDX);
    // Shown only: nothing of these is stored.
    if (pDX->m_bSaveAndValidate) return;
    // Local copies go through the exchange, which leaves the row as ReloadData read it.
    double horizontal = m_row.HorizontalPrecision, vertical = m_row.VerticalPrecision, rms = m_row.RMS, shown = m_shown;
    DDX_Length(pDX, kHorizontalPrecision, horizontal, 0);
    DDX_Length(pDX, kVerticalPrecision, vertical, 0);
    DDX_BaselineRMS(pDX, kRMS, rms, 0);
    DDX_Double(pDX, kShownValue, shown, 0);
    long second = m_row.SolutionCount2, first = m_row.SolutionCount1;
    DDX_Text(pDX, kSecondCount, second);
    DDX_Text(pDX, kFirstCount, first);
}

// ---- Registration

void RegisterPositionSolutionInsets()
{
    using C = tSurveyInsetCreators;
    // The string is the key under which the sheet asks for an inset, so it has to match the name
    // used there exactly.
    C::Register("tPositionSolutionInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPositionSolutionInset(a.handle); });
    C::Register("tPointObsDetailsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPointObsDetailsInset(a.handle); });
    C::Register("tPositionSolutionStatsInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPositionSolutionStatsInset(a.handle); });
}

namespace position_solution_insets {

// Exists so that constructing the one static object below performs the registration before any
// sheet is opened.
struct tRegistration {
    tRegistration() { RegisterPositionSolutionInsets(); }
};
const tRegistration registration;

} // namespace position_solution_insets

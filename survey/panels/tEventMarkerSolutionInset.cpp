/*
 * Shows one Event Properties row beside the first baseline the stored query finds for the point,
 * and writes back that baseline's status and usage. ReloadData fills the row copies,
 * DoDataExchange moves them to and from the controls, and SaveData compares the edited pair of
 * values with the loaded row to decide whether to write. The flag m_hasPair gates the editing
 * path: without a baseline the state is neither exchanged nor saved.
 */
#include "survey/panels/tEventMarkerSolutionInset.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

namespace event_marker_inset {

constexpr double kNull = kNullDouble;
constexpr UINT kEditText = 50066;

constexpr int kSecondValue = 7630;
constexpr int kThirdValue = 7631;
constexpr int kFourthValue = 7632;
constexpr int kFirstValue = 7633;
constexpr int kSolution = 1448;
constexpr int kRMS = 1299;
constexpr int kStateCombo = 1654;

// Falls back to the internal client when the desktop has none. The result is null when neither
// exists, so callers test it.
tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

// Row must be the struct that belongs to the table type, because the untyped row data is cast
// without a check. An ID of 0 means no record. On false the caller's row is left as it was.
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

// A count as the long converter of survey field type 9 shows it.
void ShowCount(CDataExchange* pDX, int id, long value)
{
    // Without the library or its converter the count still appears, as plain number text.
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* converter = library ? library->LongCvtr(static_cast<tSurveyFieldTypes>(9)) : nullptr;
    if (converter)
        converter->DDX(pDX, id, value, 0);
    else
        DDX_Text(pDX, id, value);
}

} // namespace event_marker_inset

IMPLEMENT_DYNAMIC(tEventMarkerSolutionInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tEventMarkerSolutionInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(event_marker_inset::kStateCombo, OnStatusChange)
END_MESSAGE_MAP()

tEventMarkerSolutionInset::tEventMarkerSolutionInset(const tRecordHandle& eventProperties, long pointID)
    : tSurveyDataInset(IDD_EVENT_MARKER_SOLUTION_INSET, eventProperties), m_pointID(pointID), m_rms(event_marker_inset::kNull)
{
}

tEventMarkerSolutionInset::~tEventMarkerSolutionInset() = default;

int tEventMarkerSolutionInset::ReloadData()
{
    using namespace event_marker_inset;
    // Cleared first because ReadRow leaves the row alone when it fails, and the previous values
    // would stay on display.
    m_event = tEventPropertiesTbl{};
    ReadRow(ttEventProperties, RecordHandle().recordID, m_event);

    // The baseline that ends at the point: the first row of the stored query.
    m_pair = tPointObsPairTbl{};
    m_hasPair = false;
    try {
        tPointObsPairRS rs;
        _variant_t point(static_cast<int>(m_pointID));
        rs.OpenQuery("App_PointObsPairToPoint", 1, &point);
        if (rs.IsOpen()) {
            rs.MoveFirst();
            // An empty result leaves the pair zeroed and m_hasPair false, the same state as a
            // failed query.
            if (!rs.IsEOF()) {
                m_pair = rs.RowData();
                m_hasPair = true;
            }
            rs.Close();
        }
    } catch (const _com_error&) {
        m_hasPair = false;
    }
    // The edited values start equal to the loaded row, and SaveData takes any difference between
    // them as the user's change.
    m_status = m_pair.ObservationStatus;
    m_class = m_pair.ObservationUsage;

    m_solutionID = 0;
    m_rms = kNull;
    tVectorTbl vector{};
    if (m_hasPair && ReadRow(ttVector, m_pair.VectorID, vector)) {
        // Taken before the quality query, so a database error there costs only the RMS, which
        // stays at kNull.
        m_solutionID = vector.SolutionID;
        try {
            tVectorQualityRS quality;
            quality.Open(quality.QueryByParentSQL(m_pair.VectorID, static_cast<tTableType>(-1), 1).GetString(), ado::adOpenStatic,
                         ado::adLockOptimistic, ado::adCmdText);
            quality.MoveFirst();
            if (!quality.IsEOF()) m_rms = quality.RowData().RMS;
            quality.Close();
        } catch (const _com_error&) {
        }
    }
    return 1;
}

void tEventMarkerSolutionInset::InitialiseUI()
{
    // Emptied first so that a second call does not list the three states twice.
    m_state.ResetContent();
    for (UINT text : {65u, 50163u, 67u}) m_state.AddString(LoadStr(text));
    // The entries exist now: the state is shown, then the controls follow the read-only state.
    UpdateData(FALSE);
    ApplyReadOnly();
    // Without a baseline there is no state to change.
    if (!m_hasPair) m_state.EnableWindow(FALSE);
    UpdateUI();
}

void tEventMarkerSolutionInset::DoDataExchange(CDataExchange* pDX)
{
    using namespace event_marker_inset;
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_Control(pDX, kStateCombo, m_state);
    DDX_AutoDisable(pDX, kStateCombo);
    // The event values, solution and RMS are only shown; a save pass reads none of them back.
    if (!pDX->m_bSaveAndValidate) {
        ShowCount(pDX, kSecondValue, m_event.EventValue2);
        DDX_OneTwoText(pDX, kThirdValue, m_event.EventValue3);
        ShowCount(pDX, kFourthValue, m_event.EventValue4);
        DDX_LongText(pDX, kFirstValue, m_event.EventValue1);
        DDX_SolutionText(pDX, kSolution, m_solutionID);
        double rms = m_rms;
        DDX_Double(pDX, kRMS, rms, 0);
    }
    // Runs in both directions, so a save pass brings the chosen state into m_status and m_class.
    if (m_hasPair) DDX_ObservationStatus(pDX, kStateCombo, m_status, m_class);
}

void tEventMarkerSolutionInset::OnStatusChange()
{
    Save(false);
    UpdateUI();
}

int tEventMarkerSolutionInset::SaveData()
{
    if (!m_hasPair) return 1;
    if (m_status == m_pair.ObservationStatus && m_class == m_pair.ObservationUsage) return 1;
    // Created after the tests above, so a save without changes starts no undo step.
    tPanelUndoAction undo(this, event_marker_inset::kEditText, 1);
    try {
        tPointObsPairRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(m_pair.PointObsPairID) == 1) {
            // Only the two state fields are set on the row just sought, so its other columns keep
            // what the table holds now, not what was loaded earlier.
            rs.Edit();
            rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
            rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
            // The copy follows only a successful update. After a failure it still differs from the
            // edited values, so a later save tries again.
            if (SUCCEEDED(rs.Update())) m_pair = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

void RegisterEventMarkerSolutionInset()
{
    tSurveyInsetCreators::Register("tEventMarkerSolutionInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* {
        return new tEventMarkerSolutionInset(a.handle, a.pointID);
    });
}

namespace event_marker_inset {

// The constructor runs during static initialisation, so the creator is registered under its name
// before main starts.
struct tRegistration {
    tRegistration() { RegisterEventMarkerSolutionInset(); }
};
const tRegistration registration;

} // namespace event_marker_inset

#include "survey/panels/tBaselineInsets.h"

#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tDesktop.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/points/tRecompute.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tBaselineStatisticsInsets.h"
#include "survey/panels/tPointObsInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/shell/tSurveySeams.h"

#include <vector>

namespace baseline_insets {

constexpr double kNull = 1e308;
// The undo description of the baseline's saves and of a change of solution.
constexpr UINT kEditText = 50066;
// The undo description of the deletion of the other solutions.
constexpr UINT kDeleteOthersText = 59790;

constexpr int kStateCombo = 1654;
constexpr int kAdjustmentCheck = 1844;
constexpr int kSolutionCombo = 1653;
constexpr int kShowAtGround = 1725;

tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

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

long PointOfObservation(long pointObsID)
{
    tPointObsTbl obs{};
    return ReadRow(ttPointObs, pointObsID, obs) ? obs.PointID : 0;
}

tDisplaySettings& Settings()
{
    if (!tDisplaySettings::Global()) tDisplaySettings::Global(new tDisplaySettings);
    return *tDisplaySettings::Global();
}

} // namespace baseline_insets

long ActiveVectorOfPair(long pairID)
{
    tPointObsPairTbl pair{};
    if (!baseline_insets::ReadRow(ttPointObsPair, pairID, pair)) return 0;
    if (pair.VectorID != 0) return pair.VectorID;
    if (pair.ObservationStatus != 2) return 0;
    const std::vector<long> vectors = tSurveyDataInsetSheet::VectorsOfPair(pairID);
    return vectors.empty() ? 0 : vectors.back();
}

// ---- The summary

IMPLEMENT_DYNAMIC(tBaselineSummaryInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tBaselineSummaryInset, tSurveyDataInset)
    ON_CBN_SELCHANGE(baseline_insets::kStateCombo, OnStateChanged)
    ON_BN_CLICKED(baseline_insets::kAdjustmentCheck, OnAdjustmentFlag)
END_MESSAGE_MAP()

tBaselineSummaryInset::tBaselineSummaryInset(const tRecordHandle& pair)
    : tSurveyDataInset(IDD_BASELINE_SUMMARY_INSET, pair), m_start(baseline_insets::kNull), m_end(baseline_insets::kNull)
{
}

tBaselineSummaryInset::~tBaselineSummaryInset() = default;

int tBaselineSummaryInset::ReloadData()
{
    using namespace baseline_insets;
    const long pairID = RecordHandle().recordID;
    m_pair = tPointObsPairTbl{};
    ReadRow(ttPointObsPair, pairID, m_pair);
    m_firstPoint = PointOfObservation(m_pair.PtObsID1);
    m_secondPoint = PointOfObservation(m_pair.PtObsID2);
    m_start = m_end = kNull;
    PointObsPairTimeSpan(pairID, m_start, m_end);
    if (m_start == 0.0) m_start = kNull;
    if (m_end == 0.0) m_end = kNull;

    // The summary speaks of the pair's chosen vector: a pair that names none (its lowest-numbered
    // vector standing in for the baseline inset, status 2) shows no mode and no field method.
    const long vector = m_pair.VectorID;
    m_hasCovariances = false;
    if (vector != 0) {
        try {
            tVectorQualityRS quality;
            quality.Open(quality.QueryByParentSQL(vector, static_cast<tTableType>(-1), 1).GetString(), ado::adOpenStatic,
                         ado::adLockOptimistic, ado::adCmdText);
            quality.MoveFirst();
            if (!quality.IsEOF()) m_hasCovariances = quality.RowData().CovarianceXX != kNull;
            quality.Close();
        } catch (const _com_error&) {
        }
    }
    m_status = m_pair.ObservationStatus;
    m_class = m_pair.ObservationUsage;
    m_adjustmentFlag = m_pair.fAdjustmentEnabled != 0;
    tVectorTbl row{};
    if (ReadRow(ttVector, vector, row)) {
        m_mode = row.ProcessorType;
        m_fieldMethod = row.SolutionQuality;
    } else {
        m_mode = -2;
        m_fieldMethod = -1;
    }
    return 1;
}

void tBaselineSummaryInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_Control(pDX, baseline_insets::kAdjustmentCheck, m_adjustment);
    DDX_Control(pDX, baseline_insets::kStateCombo, m_state);
    DDX_AutoDisable(pDX, baseline_insets::kStateCombo);
    DDX_AutoDisable(pDX, baseline_insets::kAdjustmentCheck);
    DDX_PointID(pDX, 1339, m_firstPoint, 0);
    DDX_PointID(pDX, 1647, m_secondPoint, 0);
    DDX_ModeText(pDX, 1077, m_mode);
    DDX_FieldMethodText(pDX, 1078, m_fieldMethod);
    DDX_TimeSpan(pDX, 1298, &m_tips, m_start, m_end);
    DDX_ObservationStatus(pDX, baseline_insets::kStateCombo, m_status, m_class);
}

void tBaselineSummaryInset::InitialiseUI()
{
    if (!m_tips.GetSafeHwnd()) m_tips.Create(this);
    m_state.ResetContent();
    for (UINT text : {65u, 50163u, 67u}) m_state.AddString(LoadStr(text));
    // The entries exist now: the state is shown, then the controls follow the read-only state.
    UpdateData(FALSE);
    ApplyReadOnly();
    UpdateUI();
}

void tBaselineSummaryInset::UpdateUI()
{
    m_adjustmentEditable = !tPropertyDialogFrame::ReadOnly() && m_hasCovariances && m_status == 0 && m_class == 0;
    if (m_adjustment.GetSafeHwnd()) {
        m_adjustment.SetCheck(m_adjustmentEditable && m_pair.fAdjustmentEnabled ? BST_CHECKED : BST_UNCHECKED);
        m_adjustment.EnableWindow(m_adjustmentEditable ? TRUE : FALSE);
    }
    tSurveyDataInset::UpdateUI();
}

void tBaselineSummaryInset::OnStateChanged()
{
    Save(false);
    UpdateUI();
}

void tBaselineSummaryInset::OnAdjustmentFlag()
{
    m_adjustmentFlag = m_adjustment.GetCheck() == BST_CHECKED;
    Save(false);
    UpdateUI();
}

int tBaselineSummaryInset::SaveData()
{
    const bool stateChanged = m_status != m_pair.ObservationStatus || m_class != m_pair.ObservationUsage;
    const bool flagChanged = m_adjustmentFlag != (m_pair.fAdjustmentEnabled != 0);
    if (!stateChanged && !flagChanged) return 1;
    tPanelUndoAction undo(this, baseline_insets::kEditText, 1);
    try {
        tPointObsPairRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
            if (stateChanged) {
                rs.Edit();
                rs.RowData().ObservationStatus = static_cast<std::int32_t>(m_status);
                rs.RowData().ObservationUsage = static_cast<std::int32_t>(m_class);
                rs.Update();
            }
            if (flagChanged && m_adjustmentEditable) {
                // The flag alone does not ask for a coordinate recompute.
                tRecomputeBlocker blocker(true);
                rs.Edit();
                rs.RowData().fAdjustmentEnabled = m_adjustmentFlag ? 1 : 0;
                rs.Update();
            }
            m_pair = rs.RowData();
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return 1;
}

IMPLEMENT_DYNAMIC(tPotentialBaselineSummaryInset, tBaselineSummaryInset)

tPotentialBaselineSummaryInset::~tPotentialBaselineSummaryInset() = default;

// ---- The vector

IMPLEMENT_DYNAMIC(tBaselineInset, tSurveyDataInset)

BEGIN_MESSAGE_MAP(tBaselineInset, tSurveyDataInset)
    ON_BN_CLICKED(1691, OnVectorDisplay)
    ON_BN_CLICKED(1710, OnVectorDisplay)
    ON_BN_CLICKED(1711, OnVectorDisplay)
    ON_BN_CLICKED(baseline_insets::kShowAtGround, OnShowAtGround)
    ON_CBN_SELCHANGE(baseline_insets::kSolutionCombo, OnSolutionChanged)
END_MESSAGE_MAP()

tBaselineInset::tBaselineInset(const tRecordHandle& pair) : tSurveyDataInset(IDD_BASELINE_INSET, pair) {}

tBaselineInset::~tBaselineInset() = default;

BOOL tBaselineInset::OnInitDialog()
{
    m_tips.Create(this);
    return tSurveyDataInset::OnInitDialog();
}

int tBaselineInset::ReloadData()
{
    using namespace baseline_insets;
    m_showAtGround = Settings().ShowGPSObservationsAtGround() != 0;
    m_activeVector = tRecordHandle(ttVector, ActiveVectorOfPair(RecordHandle().recordID));
    tVectorTbl row{};
    m_solutionID = ReadRow(ttVector, m_activeVector.recordID, row) ? row.SolutionID : 0;
    UpdateVectorValues();
    return 1;
}

void tBaselineInset::UpdateVectorValues()
{
    tSurveySeams::tVectorResults results;
    const auto& convert = tSurveySeams::Current().convertVector;
    if (convert && m_activeVector.recordID != 0) convert(m_activeVector.recordID, m_showAtGround, results);
    for (int i = 0; i < 3; ++i) {
        m_group.polar[i] = results.polar[i];
        m_group.neu[i] = results.neu[i];
        m_group.xyz[i] = results.xyz[i];
    }
}

void tBaselineInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    DDX_VectorGroup(pDX, m_group);
    DDX_Control(pDX, baseline_insets::kSolutionCombo, m_solutions);
    DDX_SolutionText(pDX, 1448, m_solutionID);
}

void tBaselineInset::UpdateUI()
{
    UpdateVectorValues();
    if (m_solutions.GetSafeHwnd()) {
        m_solutions.LoadVectors(RecordHandle().recordID);
        m_solutions.SetToolTip(&m_tips);
        m_solutions.EnableWindow(m_solutions.GetCount() > 1 ? TRUE : FALSE);
    }
    if (GetSafeHwnd()) {
        SetVectorGroupDisplay(this, m_group, -1);
        if (GetDlgItem(baseline_insets::kShowAtGround))
            CheckDlgButton(baseline_insets::kShowAtGround, m_showAtGround ? BST_CHECKED : BST_UNCHECKED);
    }
    tSurveyDataInset::UpdateUI();
}

void tBaselineInset::OnSolutionChanged()
{
    m_solutions.UpdateTip();
    const int at = m_solutions.GetCurSel();
    if (at < 0) return;
    const long vector = static_cast<long>(m_solutions.GetItemData(at));
    {
        KodrinClient* client = tDesktop::Client();
        tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
        std::unique_ptr<tUndoAction> undo;
        if (manager) undo = std::make_unique<tUndoAction>(*manager, tString(LoadStr(baseline_insets::kEditText)), ActionUndoable);
        try {
            tPointObsPairRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(RecordHandle().recordID) == 1) {
                rs.Edit();
                rs.RowData().VectorID = static_cast<std::int32_t>(vector);
                rs.Update();
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    m_activeVector = tRecordHandle(ttVector, vector);
    UpdateVectorValues();
    UpdateData(FALSE);
}

void tBaselineInset::OnShowAtGround()
{
    m_showAtGround = IsDlgButtonChecked(baseline_insets::kShowAtGround) == BST_CHECKED;
    baseline_insets::Settings().ShowGPSObservationsAtGround(m_showAtGround ? 1 : 0);
    UpdateVectorValues();
    UpdateData(FALSE);
}

void tBaselineInset::OnVectorDisplay()
{
    SetVectorGroupDisplay(this, m_group, -1);
    baseline_insets::Settings().VectorDisplay(static_cast<tVectorDisplayTypes>(m_group.display));
    UpdateData(FALSE);
}

void tBaselineInset::SetupToolbar(tCompactToolBar& toolbar)
{
    toolbar.SetButtons(nullptr, 1);
    toolbar.SetButtonInfo(0, ID_DELETE_OTHER_SOLUTIONS, 0, 1);
}

int tBaselineInset::EnableToolbarCommand(UINT command)
{
    return command == ID_DELETE_OTHER_SOLUTIONS && !tPropertyDialogFrame::ReadOnly() && m_solutions.GetCount() >= 2 ? 1 : 0;
}

int tBaselineInset::DoToolbarCommand(tCompactToolBar&, UINT command)
{
    if (command != ID_DELETE_OTHER_SOLUTIONS) return 0;
    {
        tPanelUndoAction undo(this, baseline_insets::kDeleteOthersText, 1);
        tSelectionSet others;
        for (int i = 0; i < m_solutions.GetCount(); ++i) {
            const long vector = static_cast<long>(m_solutions.GetItemData(i));
            if (vector != m_activeVector.recordID) {
                const tRecordHandle handle(ttVector, vector);
                others.Append(handle.viewID, handle.recordID);
            }
        }
        if (!others.IsEmpty()) others.DeleteEntities(0, nullptr);
    }
    UpdateUI();
    return 1;
}

IMPLEMENT_DYNAMIC(tPotentialBaselineInset, tSurveyDataInset)

tPotentialBaselineInset::~tPotentialBaselineInset() = default;

// ---- Registration

void RegisterGPSInsets()
{
    using C = tSurveyInsetCreators;
    C::Register("tBaselineSummaryInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tBaselineSummaryInset(a.handle); });
    C::Register("tPotentialBaselineSummaryInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPotentialBaselineSummaryInset(a.handle); });
    C::Register("tBaselineInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tBaselineInset(a.handle); });
    C::Register("tPotentialBaselineInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPotentialBaselineInset(a.handle); });
    C::Register("tBaselineObservationStatisticsInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tBaselineObservationStatisticsInset(a.handle); });
    C::Register("tRTKBaselineObservationStatisticsInset",
                [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tRTKBaselineObservationStatisticsInset(a.handle); });
    C::Register("tBaselineCovarianceInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return CreateBaselineCovarianceInset(a.handle); });
    C::Register("tPointObsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tPointObsInset(a.handle); });
    C::Register("tAlternatePointObsInset", [](const tSurveyInsetArgs& a) -> tSurveyInset* { return new tAlternatePointObsInset(a.handle); });
    C::ActiveVectorOfPair() = &ActiveVectorOfPair;
}

namespace baseline_insets {

// The library's insets join the record sheet when it loads.
struct tRegistration {
    tRegistration() { RegisterGPSInsets(); }
};
const tRegistration registration;

} // namespace baseline_insets

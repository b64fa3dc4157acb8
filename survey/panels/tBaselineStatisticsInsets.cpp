#include "survey/panels/tBaselineStatisticsInsets.h"

#include "framework/app/tDesktop.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Dialog.h"
#include "survey/panels/InsetDataExchange.h"
#include "survey/panels/tBaselineInsets.h"

#include <cmath>

namespace baseline_statistics {

constexpr double kNull = 1e308;
constexpr int kDilutionCaption = 7595;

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

// The first Vector Quality row of the vector; false when it has none.
bool QualityOf(long vectorID, tVectorQualityTbl& row)
{
    if (vectorID == 0) return false;
    bool found = false;
    try {
        tVectorQualityRS rs;
        rs.Open(rs.QueryByParentSQL(vectorID, static_cast<tTableType>(-1), 1).GetString(), ado::adOpenStatic, ado::adLockOptimistic,
                ado::adCmdText);
        rs.MoveFirst();
        if (!rs.IsEOF()) {
            row = rs.RowData();
            found = true;
        }
        rs.Close();
    } catch (const _com_error&) {
    }
    return found;
}

// The vector the pair itself names (0 for none): the statistics are those of the pair's own
// vector, never of one the sheet stands in with for a pair that names none.
long PairVector(long pairID)
{
    tPointObsPairTbl pair{};
    return ReadRow(ttPointObsPair, pairID, pair) ? pair.VectorID : 0;
}

// The dilution figure shown: the second when it is known, else the first.
void Dilution(const tVectorQualityTbl& quality, double& figure, bool& secondMissing)
{
    secondMissing = quality.QualityValue2 == kNull;
    figure = secondMissing ? quality.QualityValue1 : quality.QualityValue2;
}

void ShowDilutionCaption(CWnd& inset, bool secondMissing)
{
    if (!inset.GetSafeHwnd()) return;
    if (CWnd* caption = inset.GetDlgItem(kDilutionCaption))
        caption->SetWindowText(LoadStr(secondMissing ? IDS_FIRST_DILUTION_FIGURE : IDS_SECOND_DILUTION_FIGURE));
}

} // namespace baseline_statistics

double VectorLength(const tVectorTbl& vector)
{
    const double x = vector.DeltaX, y = vector.DeltaY, z = vector.DeltaZ;
    if (x == baseline_statistics::kNull || y == baseline_statistics::kNull || z == baseline_statistics::kNull)
        return baseline_statistics::kNull;
    return std::sqrt(x * x + y * y + z * z);
}

// ---- Processing statistics

IMPLEMENT_DYNAMIC(tBaselineObservationStatisticsInset, tSurveyDataInset)

tBaselineObservationStatisticsInset::tBaselineObservationStatisticsInset(const tRecordHandle& pair)
    : tSurveyDataInset(IDD_BASELINE_STATISTICS_INSET, pair), m_length(baseline_statistics::kNull), m_dilution(baseline_statistics::kNull)
{
}

tBaselineObservationStatisticsInset::~tBaselineObservationStatisticsInset() = default;

int tBaselineObservationStatisticsInset::ReloadData()
{
    using namespace baseline_statistics;
    m_solution = tSolutionTbl{};
    m_dilution = kNull;
    m_length = kNull;
    m_secondMissing = true;
    const long vectorID = PairVector(RecordHandle().recordID);
    m_vector = tVectorTbl{};
    if (ReadRow(ttVector, vectorID, m_vector)) {
        if (m_vector.SolutionID != 0 && !ReadRow(ttSolution, m_vector.SolutionID, m_solution)) m_solution = tSolutionTbl{};
        m_length = VectorLength(m_vector);
    } else {
        m_vector.VectorID = 0;
    }
    tVectorQualityTbl quality{};
    if (QualityOf(vectorID, quality)) baseline_statistics::Dilution(quality, m_dilution, m_secondMissing);
    return 1;
}

void tBaselineObservationStatisticsInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    // Shown only: nothing is taken back from the controls.
    if (pDX->m_bSaveAndValidate) return;
    if (m_solution.SolutionID != 0) {
        DDX_BaselineRatio(pDX, 1863, m_solution.Ratio, 0);
        DDX_BaselineRefVar(pDX, 1652, m_solution.ReferenceVariance, 0);
        DDX_BaselineRMS(pDX, 1299, m_solution.RMS, 0);
        DDX_Length(pDX, 1650, m_length, 0);
    }
    if (m_vector.VectorID != 0) {
        DDX_Length(pDX, 1714, m_vector.HorizontalPrecision, 0);
        DDX_Length(pDX, 1715, m_vector.VerticalPrecision, 0);
        DDX_Double(pDX, 1716, m_dilution, 0);
    }
}

void tBaselineObservationStatisticsInset::UpdateUI()
{
    tSurveyDataInset::UpdateUI();
    baseline_statistics::ShowDilutionCaption(*this, m_secondMissing);
}

// ---- Real-time kinematic statistics

IMPLEMENT_DYNAMIC(tRTKBaselineObservationStatisticsInset, tSurveyDataInset)

tRTKBaselineObservationStatisticsInset::tRTKBaselineObservationStatisticsInset(const tRecordHandle& pair)
    : tSurveyDataInset(IDD_RTK_BASELINE_STATISTICS_INSET, pair), m_length(baseline_statistics::kNull),
      m_dilution(baseline_statistics::kNull)
{
}

tRTKBaselineObservationStatisticsInset::~tRTKBaselineObservationStatisticsInset() = default;

int tRTKBaselineObservationStatisticsInset::ReloadData()
{
    using namespace baseline_statistics;
    const long vectorID = PairVector(RecordHandle().recordID);
    m_vector = tVectorTbl{};
    bool found = false;
    if (vectorID != 0) {
        try {
            tVectorRS rs;
            rs.OpenTable(ado::adLockOptimistic);
            if (rs.SeekByHandle(vectorID) == 1 && !rs.IsEOF()) {
                m_vector = rs.RowData();
                found = true;
            }
            rs.Close();
        } catch (const _com_error&) {
        }
    }
    if (found) {
        m_length = VectorLength(m_vector);
    } else {
        m_vector.VectorID = 0;
        m_vector.HorizontalPrecision = m_vector.VerticalPrecision = kNull;
        m_length = kNull;
    }
    m_quality = tVectorQualityTbl{};
    if (QualityOf(vectorID, m_quality)) {
        baseline_statistics::Dilution(m_quality, m_dilution, m_secondMissing);
    } else {
        m_quality = tVectorQualityTbl{};
        m_quality.RMS = kNull;
        m_dilution = kNull;
        m_secondMissing = true;
    }
    return 1;
}

void tRTKBaselineObservationStatisticsInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    // Shown only: nothing is taken back from the controls.
    if (pDX->m_bSaveAndValidate) return;
    DDX_LongOrNull(pDX, 1713, m_quality.QualityCount1);
    DDX_LongOrNull(pDX, 1716, m_quality.QualityCount2);
    DDX_BaselineRMS(pDX, 1299, m_quality.RMS, 0);
    DDX_Double(pDX, 1300, m_dilution, 0);
    DDX_Length(pDX, 1714, m_vector.HorizontalPrecision, 0);
    DDX_Length(pDX, 1715, m_vector.VerticalPrecision, 0);
    DDX_Length(pDX, 1342, m_length, 0);
}

void tRTKBaselineObservationStatisticsInset::UpdateUI()
{
    tSurveyDataInset::UpdateUI();
    baseline_statistics::ShowDilutionCaption(*this, m_secondMissing);
}

// ---- Covariances

IMPLEMENT_DYNAMIC(tBaselineCovarianceInset, tSurveyDataInset)

tBaselineCovarianceInset::tBaselineCovarianceInset(const tRecordHandle& vector) : tSurveyDataInset(IDD_BASELINE_COVARIANCE_INSET, vector) {}

tBaselineCovarianceInset::~tBaselineCovarianceInset() = default;

int tBaselineCovarianceInset::ReloadData()
{
    m_quality = tVectorQualityTbl{};
    if (!baseline_statistics::QualityOf(RecordHandle().recordID, m_quality)) m_quality = tVectorQualityTbl{};
    return 1;
}

void tBaselineCovarianceInset::DoDataExchange(CDataExchange* pDX)
{
    tSurveyDataInset::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;
    DDX_PreciseReal(pDX, 1865, m_quality.CovarianceXX, 0);
    DDX_PreciseReal(pDX, 1866, m_quality.CovarianceXY, 0);
    DDX_PreciseReal(pDX, 1867, m_quality.CovarianceXZ, 0);
    DDX_PreciseReal(pDX, 1868, m_quality.CovarianceYY, 0);
    DDX_PreciseReal(pDX, 1869, m_quality.CovarianceYZ, 0);
    DDX_PreciseReal(pDX, 1870, m_quality.CovarianceZZ, 0);
}

tBaselineCovarianceInset* CreateBaselineCovarianceInset(const tRecordHandle& vector)
{
    using baseline_statistics::kNull;
    tVectorQualityTbl q{};
    if (!baseline_statistics::QualityOf(vector.recordID, q)) return nullptr;
    for (double term : {q.CovarianceXX, q.CovarianceXY, q.CovarianceXZ, q.CovarianceYY, q.CovarianceYZ, q.CovarianceZZ})
        if (term == kNull) return nullptr;
    return new tBaselineCovarianceInset(vector);
}

#pragma once
// The read-only quality insets of a baseline's vector: the processing statistics (ratio,
// reference variance and RMS of its solution, length, precisions and a dilution of precision
// figure), the statistics of a real-time kinematic vector (two counts of its quality row, RMS,
// dilution figure, precisions, length) and the vector's Cartesian covariance matrix.
#include "engine/schema/tTableRows.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_BASELINE_STATISTICS_INSET = 2058;
inline constexpr UINT IDD_RTK_BASELINE_STATISTICS_INSET = 2059;
inline constexpr UINT IDD_BASELINE_COVARIANCE_INSET = 2126;

// The caption of the dilution figure: the second figure shown, or the first.
inline constexpr UINT IDS_SECOND_DILUTION_FIGURE = 2215;
inline constexpr UINT IDS_FIRST_DILUTION_FIGURE = 2216;

// Built on the baseline's (Point Obs Pair's) handle; shows the vector the baseline shows.
class tBaselineObservationStatisticsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tBaselineObservationStatisticsInset)
public:
    explicit tBaselineObservationStatisticsInset(const tRecordHandle& pair);
    ~tBaselineObservationStatisticsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void UpdateUI() override;

    const tSolutionTbl& Solution() const { return m_solution; }
    const tVectorTbl& Vector() const { return m_vector; }
    double Length() const { return m_length; }
    double Dilution() const { return m_dilution; }
    bool SecondFigureMissing() const { return m_secondMissing; }

private:
    tSolutionTbl m_solution{};
    double m_length;
    tVectorTbl m_vector{};
    double m_dilution;
    bool m_secondMissing = true;
};

class tRTKBaselineObservationStatisticsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tRTKBaselineObservationStatisticsInset)
public:
    explicit tRTKBaselineObservationStatisticsInset(const tRecordHandle& pair);
    ~tRTKBaselineObservationStatisticsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void UpdateUI() override;

    const tVectorTbl& Vector() const { return m_vector; }
    const tVectorQualityTbl& Quality() const { return m_quality; }
    double Length() const { return m_length; }
    double Dilution() const { return m_dilution; }
    bool SecondFigureMissing() const { return m_secondMissing; }

private:
    tVectorTbl m_vector{};
    tVectorQualityTbl m_quality{};
    double m_length;
    double m_dilution;
    bool m_secondMissing = true;
};

// Built on the vector's handle.
class tBaselineCovarianceInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tBaselineCovarianceInset)
public:
    explicit tBaselineCovarianceInset(const tRecordHandle& vector);
    ~tBaselineCovarianceInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;

    const tVectorQualityTbl& Quality() const { return m_quality; }

private:
    tVectorQualityTbl m_quality{};
};

// A covariance inset for the vector when its quality row holds all six covariance terms; null
// otherwise (also for a vector without a quality row).
tBaselineCovarianceInset* CreateBaselineCovarianceInset(const tRecordHandle& vector);

// The vector's length from its Cartesian differences; null when one of them is null.
double VectorLength(const tVectorTbl& vector);

#pragma once
// The GPS site calibration command and its dialog: the options of the calibration (datum with three
// or seven parameters, horizontal with or without a fixed scale, vertical, geoid, projection
// origin), the computation through the calibration calculator with its results and warnings, the
// point list, the report, the coordinate system details and, on OK, the calibration applied to the
// project as one undo step.
#include "framework/app/tDialog.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/Controls.h"
#include "survey/calibration/tCalibrationPointList.h"

#include <cstdint>
#include <memory>

class tReporterHTML;
class tSiteTransformationParameters;

// The survey command: checks the stored point list and the network transformation, mends what the
// user agrees to mend in one undo action, and shows the calibration dialog beside the views.
void RunSiteCalibration(CWnd* parent);
// Splits every pair whose two sides lie on one point that cannot serve both: the GPS side and the
// control side become separate points, and the list's pair names them.
void SeparateSharedPoints(tCalibrationPointEntries& list);

// What one computation gives; the null real where a value was not computed.
struct tCalibrationResults {
    double inclination = kNullDouble;
    double maxHorizontalResidual = kNullDouble;
    double maxVerticalResidual = kNullDouble;
    double scaleFactor = kNullDouble;
};

class tCalibrationDlg : public tDialog {
public:
    enum {
        IDD = 1542,
        kOriginOption = 1396,
        kScaleResult = 1372,
        kSlopeResult = 1366,
        kHorizontalResult = 1367,
        kVerticalResult = 1368,
        kGeoidText = 1310,
        kDatumOption = 1307,
        kFixedScaleOption = 1350,
        kVerticalOption = 1020,
        kHorizontalOption = 1308,
        kThreeParameters = 1364,
        kSevenParameters = 1365,
        kCompute = 1270,
        kPointList = 1214,
        kShowReport = 1125,
        kSaveAsSite = 1282,
        kShowDetails = 1371,
        kHelpContext = 33175,
    };

    explicit tCalibrationDlg(CWnd* parent = nullptr);
    ~tCalibrationDlg() override;

    BOOL DoSemiModal() override;
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The calculator driven with the options in effect; nonzero when it produced a changed
    // coordinate system, and when nothing is in effect. Interactive: messages and warnings are
    // shown. The working system and the results' validity follow the outcome.
    int ComputeCalibration(int interactive, int report, const tCalibrationPointEntries& list,
                           tCalibrationResults& results);
    int ComputeAndShow(int interactive);
    // None of the datum, origin, horizontal and vertical options counts.
    int NothingSelected() const;
    void UpdateControls();
    void LoadUncalibratedSystem();
    int GetWorkingGeoidName(tString& name) const;
    void LoadOptions();
    // 0 when the options could not be stored.
    int SaveOptions();

    const tCalibrationPointEntries& PointList() const { return m_pointList; }
    tCalibrationPointEntries& PointList() { return m_pointList; }
    const tTolvarGeoParameters& WorkingSystem() const { return m_working; }
    const tTolvarGeoParameters& UncalibratedSystem() const { return m_uncalibrated; }
    int ResultsValid() const { return m_resultsValid; }
    const tReporterHTML* Report() const { return m_report.get(); }

    CButton m_originOption;
    CEdit m_scaleResult;
    CEdit m_slopeResult;
    CEdit m_horizontalResult;
    CEdit m_verticalResult;
    CEdit m_geoidText;
    CButton m_datumOption;
    CButton m_fixedScaleOption;
    CButton m_verticalOption;
    CButton m_horizontalOption;
    CButton m_threeParameters;
    CButton m_sevenParameters;

protected:
    void ResetResults();
    void OnDatumMethodChanged();
    void OnCompute();
    void OnPointList();
    void OnShowReport();
    void OnSaveAsSite();
    void OnShowDetails();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    // The calibration report of the last computation (with the calculator that made it).
    virtual void BuildReport(const class tCalibrationCalculator& calculator, std::int32_t datumConverged,
                             std::int32_t horizontalConverged, std::int32_t verticalConverged);

    void ReportDatum(tReporterHTML& report, std::int32_t method, const tSiteTransformationParameters& solution,
                     std::int32_t converged);
    void ReportUpdatedProjection(tReporterHTML& report, const tTolvarGeoParameters& parameters);
    void ReportAdjustments(tReporterHTML& report, const tTolvarSiteAdjustmentParameters& adjustment,
                           std::int32_t horizontalConverged, std::int32_t verticalConverged);

private:
    // An option counts only while it is checked and enabled.
    static int InEffect(const CButton& option);
    int DatumInEffect() const;
    int OriginInEffect() const;
    void ShowResults(const tCalibrationResults& results);
    void Warn(std::int32_t datumConverged, std::int32_t horizontalConverged, const tCalibrationResults& results,
              double maximumError) const;

    int m_backFromList = 0;
    tCalibrationPointEntries m_pointList;
    tTolvarGeoParameters m_uncalibrated;
    tTolvarGeoParameters m_working;
    int m_resultsValid = 0;
    int m_lastDatumChoice = 0;
    std::unique_ptr<tReporterHTML> m_report;

    DECLARE_MESSAGE_MAP()
};

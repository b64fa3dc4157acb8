#pragma once
// The adjusted point panel of the survey data sheet (template 4021): a point's standard errors from
// the last adjustment, all at the confidence level of the univariate scalar, and the scalar with
// its two-dimensional confidence percentage. It only displays.
#include "engine/schema/tTableRows.h"
#include "survey/panels/tSurveyDataInset.h"

class tNetPtProp : public tSurveyDataInset {
    DECLARE_DYNAMIC(tNetPtProp)
public:
    enum { IDD = 4021, kSigma0 = 4111, kSigma1 = 4112, kElevation = 4113, kHeight = 4114, kConfidence = 4115 };
    static constexpr unsigned kConfidenceText = 40265;

    explicit tNetPtProp(long pointID);
    ~tNetPtProp() override;

    void DoDataExchange(CDataExchange* pDX) override;
    // Reads the scalars and the point's row; 1 when the row was found.
    int ReloadData() override;

    long PointID() const { return pointID_; }
    double DisplayFactor() const { return factor_; }
    const tString& ConfidenceText() const { return confidence_; }
    const tPointAdjustmentInfoTbl& Row() const { return row_; }

    // The percentage shown for an engine result: the result times 100 plus one half, truncated.
    static int Percentage(double result);
    // Fills the adjusted point panel seam.
    static void Install();

private:
    long pointID_;
    tPointAdjustmentInfoTbl row_{};
    double factor_ = 1.0;
    tString confidence_;
    DECLARE_MESSAGE_MAP()
};

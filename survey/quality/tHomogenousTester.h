#pragma once
// The homogeneity test that the network adjustment runs before an adjustment without fixed start
// coordinates: the largest horizontal and vertical differences between the recomputed points and
// the records reported for them, against the closure limits of the application settings. When a
// limit is exceeded the user sees the values and decides whether to go on, or switches the question
// off for the project.
#include "framework/app/tDialog.h"
#include "survey/recompute/tRecomputeReportGenerator.h"

// Called by the adjustment library.
class tHomogenousTester {
public:
    tHomogenousTester() = default;
    virtual ~tHomogenousTester();
    // 1 when the recompute report holds a finished recompute.
    int RecomputeComplete();
    // 0 when the user declined to go on, else 1.
    int Test();
};

// Walks the recompute report and keeps the largest differences of the points' components.
class tHomogenousDeltas : public Recompute::tRecomputeReportGenerator {
public:
    tHomogenousDeltas();
    ~tHomogenousDeltas() override;
    void Measure(double& horizontal, double& vertical);
    void ReportPointComponent(const Recompute::tPointComponent& component) override;

private:
    double maxHorizontalSquared = 0;
    double maxVerticalSquared = 0;
};

// Shows the largest differences and the limits; check box 7626 switches the question off.
class tHomogenousDialog : public tDialog {
public:
    enum : UINT { IDD = 7517 };
    enum : int {
        kDontDisplay = 7626,
        kHorizontalLimit = 7627,
        kHorizontalDelta = 7628,
        kVerticalDelta = 7629,
        kVerticalLimit = 7630,
    };
    tHomogenousDialog(double horizontalDelta, double horizontalLimit, double verticalDelta, double verticalLimit,
                      int& dontDisplay, CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int* dontDisplay;
    double horizontalDelta;
    double horizontalLimit;
    double verticalDelta;
    double verticalLimit;
};

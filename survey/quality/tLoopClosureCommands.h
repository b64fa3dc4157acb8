#pragma once
// The loop closure commands of the survey library: the options dialog on the settings stored with
// the project (section "Loop Closure" of the project settings file), and the check itself, which
// builds the loop network, searches it and writes the report into the log it is given.
#include "framework/app/tDialog.h"

namespace desktopfw {
class tSysLog;
}

namespace LoopClosure {

// The thirteen settings, with their defaults.
struct tLoopClosureOptions {
    long legsInLoop = 3;
    int absolute = 1;
    double horizontal = 0.03;
    double vertical = 0.05;
    double ppm = 1.0;
    int overallSummary = 1;
    int failedLoops = 1;
    int failedLoopDetails = 0;
    int observationsInFailedLoops = 1;
    int occupationsInFailedLoops = 1;
    int passedLoops = 0;
    int passedLoopDetails = 0;
    int onlyUseActiveSolutions = 0;

    // Key by key; a key that is absent keeps its default.
    void Read();
    void Write() const;
};

class tLoopClosureDialog : public tDialog {
public:
    enum : UINT { IDD = 2125 };
    enum : int {
        kLegs = 1857,
        kAbsolute = 1850,
        kRelative = 1863,
        kHorizontalLabel = 1858,
        kHorizontal = 1861,
        kVerticalLabel = 1859,
        kVertical = 1856,
        kPPMLabel = 1860,
        kPPM = 1864,
        kOverallSummary = 1852,
        kFailedLoops = 1862,
        kFailedLoopDetails = 1851,
        kObservationsInFailedLoops = 1854,
        kOccupationsInFailedLoops = 2140,
        kPassedLoops = 2138,
        kPassedLoopDetails = 2141,
        kOnlyActive = 7567,
    };
    explicit tLoopClosureDialog(CWnd* parent = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // 1863 shows the opposite of 1850; the tolerance fields of the chosen mode are enabled.
    void OnToleranceModeClicked();

    tLoopClosureOptions values;
};

// Command 34018: the options dialog; the settings are written only on OK. Always true.
bool EditLoopClosureSettings();
// Command 34007: the check with the stored settings into the log; true when the report was written.
bool RunLoopClosure(desktopfw::tSysLog* log);

}  // namespace LoopClosure

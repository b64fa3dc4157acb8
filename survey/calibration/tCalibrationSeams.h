#pragma once
// Calls of the calibration tools into work that other parts of the survey library provide. Each
// entry is empty until its owner fills it at load; tests script them.
#include <functional>

class tTolvarGeoParameters;

struct tCalibrationSeams {
    // The side-by-side summary of two coordinate systems (first, second), shown as a report.
    // Empty: the choice dialog's comparison button is greyed.
    std::function<void(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second)> showComparison;

    static tCalibrationSeams& Get();
};

// Fills the survey subsystem's entries that the calibration tools own: the reset of the calibration
// when the project's coordinate system changes, the stored point list and the site calibration
// command. Done when the library loads; tests that reset the entries call it again.
void InstallCalibrationSurveySeams();

#pragma once
// The options of the site calibration dialog as they were last saved, kept in the project ini file
// (section "Calibration", key "Settings"), and the reset of a project's site calibration.
#include "engine/base/tString.h"

#include <cstdint>

struct tCalibrationSettings {
    // Datum, origin, horizontal, fixed scale and vertical options, then the three-parameter datum
    // choice.
    std::int32_t option[6] = {0, 0, 0, 0, 0, 1};
    tString scaleFactorText;
    tString slopeText;
    tString horizontalResidualText;
    tString verticalResidualText;
    // Text 1012 until a geoid model is named.
    tString geoidName;

    tCalibrationSettings();
};

// Stores the settings as "%i,%i,%i,%i,%i,%i;%s;%s;%s;%s;%s" (options, the four texts and the geoid
// name), recording the key's earlier value for undo while an undoable action is open. Always 1.
int SaveCalibrationSettings(const tCalibrationSettings& settings);

// Forgets the project's site calibration: stores the default settings and deletes every
// LLCoordinate and NECoordinate row of observation status 3 (the rows a calibration writes), each
// delete with its change events. The stored calibration point list is kept. A report, when given,
// receives one line with the number of rows deleted.
void ResetSiteCalibration(tString* report);

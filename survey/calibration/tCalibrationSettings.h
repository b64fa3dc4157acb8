#pragma once
// The options of the site calibration dialog as they were last saved, kept in the project ini file
// (section "Calibration", key "Settings"), and the reset of a project's site calibration.
#include "engine/base/tString.h"

#include <cstdint>

class KodrinClient;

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
// name), recording the key's earlier value for undo while an undoable action is open. The stored
// form has no escape: ";" and line breaks in the texts are stored as blanks. Answers 0 when the
// project ini file could not be written.
int SaveCalibrationSettings(const tCalibrationSettings& settings);
// "No geoid model" from the data engine's own texts: the application's table, searched first along
// the module chain, gives its number another text.
const char* NoGeoidModelText();
// Reads the stored settings into the record: the six options as "%i" reads them (decimal, octal
// with a leading 0, hexadecimal with 0x; options after the first mismatch keep their values), the
// four texts taken from the end (the stored geoid name is skipped). The geoid name becomes the
// project coordinate system's when that names one. Answers 0, with the other values kept, when
// nothing is stored.
int LoadCalibrationSettings(tCalibrationSettings& settings);

// Forgets the project's site calibration: stores the default settings and deletes every
// LLCoordinate and NECoordinate row of observation status 3 (the rows a calibration writes), each
// delete with its change events. The stored calibration point list is kept. A report, when given,
// receives one line with the number of rows deleted.
void ResetSiteCalibration(tString* report);

namespace calibration_store {
// The survey subsystem's client (the data engine's own while the subsystem is not loaded).
KodrinClient* SurveyClient();
// Records the present value of a key of the section "Calibration" for undo when an undoable action
// is open.
void RecordUndo(const char* key);
}  // namespace calibration_store

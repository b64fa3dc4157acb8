#pragma once
// Calls of the raw GPS data import into work of a later part of the survey library. Each entry is
// empty until its owner fills it at load; tests script it.
#include <functional>
#include <vector>

#include "survey/shell/tSurveySeams.h"

class tImportReporter;
class tString;
struct tAntennaSetupTbl;

struct tGroupStruct;
struct _RinexFileImport;

struct tRawGPSSeams {
    // The raw data review dialog over the prepared files (with the filter's point-matching mode):
    // the user corrects receivers, antennas, methods, heights and names in the groups and marks
    // what is imported. Answers 1 when the user accepts, 0 when cancelled. Filled by the review
    // dialog; empty: the groups are accepted as they were read, without a dialog.
    std::function<int(std::vector<tGroupStruct>& groups, int pointMatchMode)> reviewFiles;
    // The navigation file matching dialog of a RINEX import, over the observation files (some
    // without a navigation file) and the chosen navigation files: writes the user's choices into
    // the observation records (navigation file, has navigation). Answers 1 or 2 (Cancel). Filled
    // by the matching dialog; empty: no dialog, and an observation file without a navigation
    // file of its name is not converted.
    std::function<int(std::vector<_RinexFileImport>& observations, std::vector<_RinexFileImport>& navigations)>
        matchNavigationFiles;

    static tRawGPSSeams& Get();
};

// Fills the entries the raw GPS data import owns in the survey subsystem's and the data
// collector import's seams: the raw data file filter row of the import filter list, the data
// collector import's raw data filter and the device download's receiver data filter.
void InstallRawGPSSeams();

// The stored vector's values at the marks (atGround) or at the antennas, from a converter made
// with no reporter; all null when its rows cannot be read.
void ConvertStoredVector(long vectorID, bool atGround, tSurveySeams::tVectorResults& results);
// A rover's antenna-to-antenna components from a base occupation turned into the mark-to-mark
// vector (corrected) and its north, east and up at the base (second; null without a base position).
void ConvertVectorFromBase(tImportReporter* reporter, long basePointObsId, const tString& roverName,
                           const tAntennaSetupTbl& roverSetup, const double components[3], double corrected[3],
                           double second[3]);

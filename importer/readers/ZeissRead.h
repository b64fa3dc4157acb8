#pragma once
// The Zeiss reader: REC500 files and M5 files ("For M5" on line 1), one engine for both layouts;
// the REC500 and M5 settings forms and the M5 settings kept in the registry.
#include <string>

namespace tessaly {

// Settings that last from one conversion to the next in the process, one set for REC500 files and
// one for M5 files. The defaults are what the instruments write: the point number right-justified
// in the first 19 characters of the 27-character point field, the code in the last 8, and X the
// northing (Hochwert), Y the easting (Rechtswert).
struct ZeissSettings {
    int distUnit = 0;  // 0 metres, 1 feet
    int angleUnit = 0; // 0 degrees, 1 gons
    int pointNameLen = 19;
    bool pointNameFirst = true;
    int codeLen = 8;
    int coordOrder = 1; // 0 XYZ, 1 YXZ, 2 NEZ
};
ZeissSettings& TheRec500Settings();
ZeissSettings& TheM5Settings();
// Back to the settings of a new process (tests).
void ResetZeissSettings();

// Converts the REC500 or M5 file `fileName` into the data collector file `outputName`. True only
// when the data collector file was written whole; a settings form closed without OK, a file
// without lines and any failure leave an existing `outputName` as it was.
bool ConvertZeissFile(const std::string& fileName, const std::string& outputName);

// The M5 settings under "Software\Corvane\M5 File Import" of the user hive: a missing value is
// written from the current setting, a coordinate order outside 0 to 2 is ignored.
void LoadM5Settings();
void SaveM5Settings();

// The job name of an M5 file: the first non-empty project value of a "PROJECT" or "PROJ.-NR."
// label (any letter case), at most 16 characters; empty when there is none.
struct ZeissLines;
std::string FindM5ProjectName(const ZeissLines& lines);

} // namespace tessaly

#pragma once
// The RINEX conversion library: raw receiver data files (".dat", the baseline engine's record
// stream) to RINEX 2.10 or 2.11 observation and GPS navigation files.
//
// One conversion: datrnx_ClearStaticVariables, datrnx_SetAntandRcvPath (loads the antenna and
// receiver catalogues from the configuration folder), datrnx_PreScanDatFile (reads the file once;
// until datrnx_PreScanUninit the field, antenna and occupation calls answer for it), then
// SetParmsToDefaultValues and DoDATToRinex with the parameter block. Every call answers a 16-bit
// status, 0 for success.
//
// What the file supplies: the receiver reference (type 5 subtype 0: marker name and number,
// position, antenna height), the receiver (type 5 subtype 2), positions (type 12), data collector
// notes (type 16: a station note starts an occupation, a set-antenna note gives its antenna height
// and type code), measurement epochs (type 17), the week (type 19 subtype 5) and the broadcast
// ephemerides (type 21). No record type holds meteorological data, so no meteorological file is
// ever written.
#include <cstdint>

extern "C" {

// Answers 1 when the user cancelled (and sets *cancel), 0 to go on, -1 when nobody listens.
typedef std::int16_t (*VexlorProgress)(std::int32_t* cancel, std::int16_t percent, const char* text);
// Level in the low byte: 1 to 5 ordinary messages, 98 and 99 warnings and errors.
typedef void (*VexlorLog)(std::int16_t level, const char* text);

// One occupation of the prescanned file, in a doubly linked list.
struct VexlorOccupation {
    VexlorOccupation* previous;
    VexlorOccupation* next;
    char text[64];                // the station's name and the occupation's start time
    double measuredHeight;
    double correctedHeight;
    std::int32_t method;          // -1 or -3 none, -2 the antenna's default method
    std::int32_t index;           // position in the file's list, from 0
    std::int32_t changed;
};

// The parameter block of DoDATToRinex, in the order the converter fills it.
struct VexlorParms {
    const char* obsPath;          // null: named by the RINEX 2 convention in the output folder
    const char* navPath;
    const char* metPath;
    const char* inputPath;
    std::int32_t reserved16;
    const char* outputFolder;
    std::int32_t observables;     // 2: L1 C1 L2 P2, 1: L1 C1, 0: C1 P2
    std::int32_t reserved28;
    const char* code;             // two-character code of the run (a COMMENT line), or null
    const char* antennaNumber;    // 20
    const char* antennaType;      // 20
    const char* observer;         // 20
    const char* agency;           // 40
    const char* runBy;            // 20
    double antennaHeight;         // for every occupation when neither height flag is set
    std::int32_t heightsPerOccupation;  // take each occupation's height
    std::int32_t heightsMeasured;       // the occupation's heights are measured and corrected
    std::int32_t commentInput;          // a COMMENT line naming the input file
    const char* receiverNumber;   // 20
    const char* receiverType;     // 20
    const char* receiverVersion;  // 20
    const char* markerName;       // 60
    const char* markerNumber;     // 20
    double deltaH, deltaE, deltaN;
    std::int32_t useOffsets;      // 1: the three offsets above replace the file's
    std::int32_t reserved124[2];
    std::int32_t writeNavigation;
    std::int32_t reserved136[3];
    std::int32_t switch1, switch2;      // accepted, not used
    std::int32_t writeClockOffset;
    std::int32_t reserved160;
    std::int32_t reserved164, reserved168;
    std::int32_t reserved172;
    std::int32_t leapSeconds;     // a LEAP SECONDS line; zero: the data file's, if it has them
    const char* timeSystem;       // of TIME OF FIRST OBS: GPS, GLO or GAL; anything else: "GPS"
    char reserved184[104];
    char programVersion[20];      // "Version 1.01"
    std::int16_t antennaTypeNumber;
    std::int16_t secondTypeNumber;
    double rinexVersion;          // 2.10 or 2.11
};

std::int16_t datrnx_ClearStaticVariables();
std::int16_t datrnx_SetAntandRcvPath(const char* antennaFolder, const char* receiverFolder);
std::int16_t datrnx_PreScanDatFile(const char* path, VexlorProgress progress, VexlorLog log, std::int32_t zero,
                                   double rinexVersion);
std::int16_t datrnx_PreScanUninit();

// Texts of 20 characters (marker name 60) and a zero; a null pointer skips a field.
std::int16_t datrnx_GetReceiverFields(char* type, char* number, char* version);
// Antenna type 0: the file's own antenna.
std::int16_t datrnx_GetAntennaFields(std::int16_t antennaType, char* typeName, char* antennaNumber);
std::int16_t datrnx_GetMarkerFields(std::int32_t zero, char* markerName, char* markerNumber, double* deltaH,
                                    double* deltaE, double* deltaN);
// The leap seconds of the scanned file's UTC record; VEXLOR_NOT_FOUND when it has none.
std::int16_t datrnx_GetLeapSeconds(std::int32_t* leapSeconds);
// The antenna type number the file records; 0 for none, -1 for a type the catalogue lacks.
std::int16_t datrnx_GetDatAntennaInfo(std::int16_t* antennaType, std::int32_t zero1, std::int32_t zero2);

std::int16_t datrnx_AntTypeInit();
std::int16_t datrnx_AntTypeFirst(std::int16_t* id, char* name);
// Non-zero after the last.
std::int16_t datrnx_AntTypeNext(std::int16_t* id, char* name);
std::int16_t datrnx_AntTypeUninit();
// At most ten method numbers, ended by -1 (so room for eleven).
std::int16_t datrnx_AntGetMethods(std::int16_t antennaType, std::int16_t* methods, std::int16_t* defaultMethod);
std::int16_t datrnx_GetMethodDescription(std::int16_t antennaType, std::int16_t method, char* text);

std::int16_t datrnx_GetOccList(std::int16_t antennaType, std::int32_t zero, std::int32_t flagA, std::int32_t flagB,
                               double antennaHeight, VexlorOccupation** list);
std::int16_t datrnx_CorrectAntHeight(std::int16_t antennaType, std::int32_t zero, std::int32_t method,
                                     std::int32_t flagA, std::int32_t flagB, double antennaHeight,
                                     double measuredHeight, double* correctedHeight);
std::int16_t datrnx_OccUpdate(const VexlorOccupation* node);
std::int16_t datrnx_FreeOccList(VexlorOccupation* list);

std::int16_t SetParmsToDefaultValues(VexlorParms* parms);
// The observation and navigation files a conversion of the scanned file with the block would
// write (paths of fewer than size characters); VEXLOR_NOT_FOUND before the file is scanned.
std::int16_t datrnx_GetOutputNames(const VexlorParms* parms, char* obsPath, char* navPath, std::int32_t size);
// The message (at most 255 characters and a zero) says what was written or why not.
std::int16_t DoDATToRinex(VexlorParms* parms, char* message, VexlorProgress progress, VexlorLog log,
                          std::int32_t zero);
std::int16_t RinexUninit();

}  // extern "C"

// Answers of DoDATToRinex and datrnx_PreScanDatFile besides 0.
inline constexpr std::int16_t VEXLOR_NO_INPUT = -1;       // no path, or the file cannot be opened
inline constexpr std::int16_t VEXLOR_DAMAGED = -2;        // records cut or damaged
inline constexpr std::int16_t VEXLOR_WRITE_FAILED = -3;   // an output file could not be written
inline constexpr std::int16_t VEXLOR_CANCELLED = -4;
inline constexpr std::int16_t VEXLOR_BAD_BLOCK = -5;      // no block, or no output folder
inline constexpr std::int16_t VEXLOR_NO_EPOCHS = -6;
inline constexpr std::int16_t VEXLOR_NOT_FOUND = -7;      // no such antenna, method or field

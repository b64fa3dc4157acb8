#pragma once
// The road model's record tables and alignment list heads, created by the road editor's
// initialiser and filled from the road files.
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>
#include <string>

// The state of one alignment's chain: six 16-bit fields, as the road files and the editor hold them.
#pragma pack(push, 1)
struct TAlignmentEntry {
    std::int16_t current, previous, next, last, first, count;
};
#pragma pack(pop)
static_assert(sizeof(TAlignmentEntry) == 12);

inline constexpr int AlignmentCount = 76;  // 0 the master alignment, 1..75 the others
inline constexpr int AlignmentRecords = 1000;
inline constexpr int StringRecordSize = 254;

struct TRoadModel {
    TPagedArrayHandle alignmentTable = 0;  // "RDEDINIT:1": IP and dependent element records, 298 bytes
    TPagedArrayHandle templateChanges = 0; // "RDEDINIT:2": 66 bytes
    TPagedArrayHandle annotations = 0;     // "RDEDINIT:3": 180 bytes
    TPagedArrayHandle ranges = 0;          // "RDEDINIT:4": 72 bytes
    TPagedArrayHandle equations = 0;       // "RDEDINIT:5": 28 bytes
    TPagedArrayHandle superelevations = 0; // "RDEDINIT:6": 110 bytes
    TAlignmentEntry ipChains[AlignmentCount] = {};
    TAlignmentEntry templateChains[AlignmentCount] = {};
    // The free list of the alignment table: its head and the highest number handed out.
    std::int16_t freeHead = 0;
    std::int16_t highestUsed = 0;
    // The same for the template change table.
    std::int16_t templateFreeHead = 0;
    std::int16_t templateHighestUsed = 0;
    // The step at which an alignment's length is measured (the editor sets 6 m, or 20 feet).
    double samplingInterval = 6.0;
    double masterStart = 0;
    double masterEnd = 0;
    // The string (alignment line) records of the open road, slot 0 the route; byte 0 is the used
    // flag. The number of strings and the slot of the string added last.
    std::uint8_t strings[AlignmentCount][StringRecordSize] = {};
    std::int16_t stringCount = 0;
    std::int16_t lastAddedString = 0;

    // What the road definition file holds beside the tables: the chains of the vertical IPs and
    // of the annotations of each string (ipChains holds the horizontal ones), the five settings
    // records, and the road-wide header values.
    TAlignmentEntry verticalChains[AlignmentCount] = {};
    TAlignmentEntry annotationChains[AlignmentCount] = {};
    std::uint8_t settingsA[105] = {};
    std::uint8_t settingsB[101] = {};
    std::uint8_t settingsC[101] = {};
    std::uint8_t settingsD[131] = {};
    std::uint8_t settingsE[121] = {};
    std::string roadName;            // code page 1252 bytes, up to 16
    double startStation = 0;
    double endStation = 0;
    bool naturalSectionsStale = false;
    std::int16_t currentString = 0;  // slots
    std::int16_t markedString = 0;
    double roadValues[4] = {};
    std::int16_t rangeCount = 0;
    std::int16_t equationCount = 0;
    std::int16_t superCount = 0;
    std::int16_t ipTotal = 0;
    std::int16_t templateTotal = 0;
    std::int16_t annotationTotal = 0;
    std::int16_t nextAnnotation = 1;
    // Set by the editor after certain string changes; reported when the road is closed.
    bool problemMark = false;
};

TRoadModel& RoadModel();
// The typed views of the string entries and the settings blocks A and D.
static_assert(sizeof(StringEntryRecord) == StringRecordSize);
inline StringEntryRecord& StringEntry(int slot)
{
    return *reinterpret_cast<StringEntryRecord*>(RoadModel().strings[slot]);
}
inline SettingsBlockA& SettingsA() { return *reinterpret_cast<SettingsBlockA*>(RoadModel().settingsA); }
inline SettingsBlockD& SettingsD() { return *reinterpret_cast<SettingsBlockD*>(RoadModel().settingsD); }
// Creates the six tables; false (with none left) when one cannot be made. The station equation
// table has room for equations records when that is given (above 0), else for as many as the
// last call gave (100 at first).
bool CreateRoadModelTables(int equations = 0);
void FreeRoadModelTables();

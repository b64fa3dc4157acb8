/*
 * Gives each record type of a result file a numeric code and a byte-packed structure that the
 * conversion fills from a file image or turns back into one. Packing removes all padding, so field
 * order and width decide every offset, and the conversion's field tables repeat those offsets as
 * plain numbers; a changed structure needs its table changed with it. Versioned records start with
 * a 16-bit version that selects the layout in the file, and fields which an older layout lacks
 * read as 0. The size checks at the end stop the build when a checked structure grows or shrinks.
 */
#pragma once
// The records of the engine's result files: type codes and memory records.
//
// Every record of a result file is one framed record (phase/ssf.h) whose data layout is fixed per
// type. The memory record of a type is a packed structure holding the fields of the current file
// layout at the same offsets, so a field is named by its file offset. Four types carry a run of
// bytes whose length stands in the record (station name, covariance values, text, station text):
// their memory record ends in a pointer to the caller's buffer and that buffer's capacity (in
// characters, or in values for the covariance), after the fixed fields.
//
// The conversion between file image and memory record is ssftrans.h.
#include <cstdint>

// Record types.
inline constexpr std::int16_t SSF_POSITION_OFFSET = 26;
inline constexpr std::int16_t SSF_SOLUTION = 112;
inline constexpr std::int16_t SSF_SOLUTION_STATS = 113;
inline constexpr std::int16_t SSF_STATION = 114;
inline constexpr std::int16_t SSF_STATION_XYZ = 115;
inline constexpr std::int16_t SSF_STATION_LLH = 116;
inline constexpr std::int16_t SSF_VECTOR = 117;
inline constexpr std::int16_t SSF_VECTOR_COMPONENTS = 118;
inline constexpr std::int16_t SSF_COVARIANCE = 121;
inline constexpr std::int16_t SSF_PROCESS_TIME = 122;
inline constexpr std::int16_t SSF_RATIO = 139;
inline constexpr std::int16_t SSF_KINEMATIC_EPOCH = 208;
inline constexpr std::int16_t SSF_INDEX_HEADER = 209;
inline constexpr std::int16_t SSF_INDEX_CHUNK = 210;
inline constexpr std::int16_t SSF_TEXT = 211;
inline constexpr std::int16_t SSF_CONTROLS = 212;
inline constexpr std::int16_t SSF_RESIDUAL = 213;
inline constexpr std::int16_t SSF_EVENT_EPOCH = 220;
inline constexpr std::int16_t SSF_STATION_PARAMETER = 228;
inline constexpr std::int16_t SSF_TRACK_HEADER = 229;
inline constexpr std::int16_t SSF_OBS_FILE = 230;
inline constexpr std::int16_t SSF_TRACK_SV = 231;
inline constexpr std::int16_t SSF_TRACK_SPAN = 232;
inline constexpr std::int16_t SSF_USED_SPAN = 233;
inline constexpr std::int16_t SSF_SOLUTION_SUMMARY = 234;
inline constexpr std::int16_t SSF_STAGE_STATS = 235;
inline constexpr std::int16_t SSF_AMBIGUITY = 236;
inline constexpr std::int16_t SSF_ANTENNA = 237;
inline constexpr std::int16_t SSF_POINT_SOLUTION = 238;
inline constexpr std::int16_t SSF_STATION_TEXT = 239;
inline constexpr std::int16_t SSF_RECEIVER = 240;
inline constexpr std::int16_t SSF_POSITION_HEADER = 255;

// The engine's name at the start of its creator texts.
inline constexpr const char* SSF_ENGINE_NAME = "FERRIX";

#pragma pack(push, 1)

// The packing puts startTime at offset 86 and startSeconds at 98, neither a multiple of its own
// size, so don't bind ordinary references or pointers to such fields; copy the values out.
struct SsfPositionHeader {  // 255
    std::int16_t version;
    std::int16_t state;  // -99 without reference, 0 with one
    char text[82];
    // The signed 32-bit range ends in week 3550: 3550 * 604800 = 2147040000, which leaves 443647
    // seconds before the largest value, 2147483647.
    std::int32_t startTime;  // integer seconds: week * 604800 + seconds
    std::int32_t endTime;
    // Sixteen bits, so a header can count at most 65535 epochs.
    std::uint16_t epochs;
    std::int16_t startWeek;
    double startSeconds;
    double latitude;  // reference, radians
    double longitude;
    double height;
    std::int32_t reserved130;
    char text2[34];
};

// Without a version field the conversion has nothing to choose a layout by, so a change of these
// 16 bytes could not be told apart from the present form when read.
struct SsfPositionOffset {  // 26, no version
    float latitude;
    float longitude;
    float height;
    float time;
};

// The pointer starts at offset 6, where the text bytes start in the file image. Its size depends
// on the platform, which is why the records with a pointer have no size check below.
struct SsfText {  // 211
    std::uint16_t version;
    std::uint16_t kind;
    std::uint16_t length;
    // Set this and capacity before a read as well as before a write: the conversion takes both
    // from the memory record, and a read leaves them as they were.
    char* text;  // length characters, no terminator
    std::int32_t capacity;
};

// The switches and their values sit in pairs at odd offsets, such as ratioTest at 44 and
// ratioValue at 45; reordering or widening one field shifts every later offset in the conversion's
// table.
struct SsfControls {  // 212
    std::uint16_t version;
    std::uint16_t startWeek;
    double startSeconds;
    std::uint16_t stopWeek;
    double stopSeconds;
    std::int8_t elevationMask;
    std::int8_t iterations;
    std::uint16_t maxFixableCycleSlip;
    std::int8_t ephemeris;
    std::uint16_t obsAvailable;
    std::uint16_t obsEnabled;
    std::uint32_t svPresent;
    std::uint32_t svEnabled;
    std::int8_t obsEditTest;
    float obsEditValue;
    std::int8_t ratioTest;
    float ratioValue;
    std::int8_t refVarTest;
    float refVarValue;
    std::int8_t tropoModel;
    // Versions 0 and 1 hold this as one signed byte in the file. The byte is sign-extended on
    // reading, so a stored -1 arrives here as 4294967295.
    std::uint32_t zDelayInterval;
    std::int8_t useObservedMets;
    std::int8_t ambICorrection;
    std::int8_t ambIFlags;
    std::uint16_t ambIThreshold;
    std::int8_t finalICorrection;
    std::int8_t finalIFlags;
    std::uint16_t finalIThreshold;
    std::int8_t finalSolnType;
    std::int8_t finalSolnBand;
    std::int8_t staticNetwork;
    std::uint16_t minOccupationTime;
    std::int8_t refCoordSeeding;
    std::uint8_t kinematicBits;
    std::uint16_t minRefObservationTime;
    std::uint16_t minOTFProcessTime;
    std::int8_t pdopCutoff;
    float fixedBLRejectionRatio;
    std::uint16_t minStaticInitTime;
    std::int8_t ckPositionOutput;
    // Present in the file from version 1 on; a version 0 record reads as 0 here.
    std::int8_t antPhaseCorrEnable;
};

struct SsfResidual {  // 213
    std::uint16_t version;
    std::uint16_t epoch;
    float residual;
    std::uint8_t codes[3];
    std::uint8_t satellite;
    std::uint8_t stage;
};

struct SsfSolution {  // 112
    std::int16_t version;
    // The two links stand at offsets 2 and 6, the same places as in SsfPointSolution, so both
    // kinds of chain head can be linked by the same offsets.
    std::int32_t forward;   // to the next head, -1 while last
    std::int32_t backward;  // from the previous head, 0 for the first
    std::int16_t inProject;
    std::int16_t frequency;
    std::int16_t solutionType;
    char creator[12];
    std::int16_t size84;
    std::int16_t startWeek;
    // A float, where most records keep seconds as a double. Near 600000 neighbouring floats lie
    // 0.0625 apart, so late in a week fractions of a second are coarse.
    float startSeconds;
    std::int16_t startCalendar[7];  // year, month, day, hour, minute, second, day of year
    // No end week is stored beside it, so the date of the end can be had only from endCalendar.
    float endSeconds;
    std::int16_t endCalendar[7];
    std::int16_t stations;
    std::int16_t satellites;
};

struct SsfSolutionStats {  // 113
    std::int16_t version;
    double interval;
    std::int16_t one;
    std::int16_t tropoModel;
    // Both counts are signed 16-bit values in the file up to version 1 and 32-bit from version 2;
    // writing an older version keeps just their low 16 bits.
    std::int32_t countA;
    std::int32_t countB;
    double smallestRms;
    double elevationMask;
    double obsEditMultiplier;
    double zero;
};

struct SsfProcessTime {  // 122
    std::int16_t version;
    std::int16_t month;
    std::int16_t day;
    std::int16_t year;
    std::int16_t hour;
    std::int16_t minute;
    std::int16_t second;
    std::int16_t ephemeris;
    std::int16_t value;
};

struct SsfRatio {  // 139
    std::int16_t version;
    double smallest;
    double scaled;
    double zero;
    double ratio;
};

struct SsfSolutionSummary {  // 234
    std::uint16_t version;
    std::int8_t accepted;
    std::int16_t solutionType;
    std::int16_t startWeek;
    std::int32_t startSeconds;
    std::int16_t endWeek;
    std::int32_t endSeconds;
    float interval;
    std::int16_t one;
    std::int16_t tropoModel;
    std::int16_t precise;
    std::int16_t elevationMask;
    std::int16_t obsModel;
    float obsEditMultiplier;
    float obsEditConfidence;
    float ratioThreshold;
    float ratioConfidence;
    // Missing from the file layout of version 0, where the fields after it stand 4 bytes earlier;
    // it then reads as 0.
    float criticalValue;
    float refVarConfidence;
    float varianceFactor;
    std::int8_t varianceTestPassed;
    float ratio;
    float zero;
    std::int8_t fixed;
    std::int8_t firstStation;
    std::int16_t solutionCode;
    std::int16_t referenceSv;
    std::int16_t stageCount;
    std::int16_t ambiguityCount;
    // In the file from version 2 on, and parameterCount from version 3 on. Check version before
    // taking a 0 in either as a stored value.
    std::uint32_t flags;
    std::int16_t parameterCount;
};

struct SsfStageStats {  // 235
    std::uint16_t version;
    std::int8_t combination;
    std::int8_t kind;
    // This count and the next are unsigned 16-bit values in a version 0 file, so that version
    // holds at most 65535 of each.
    std::uint32_t count;
    std::uint32_t count2;
    float rms;
};

struct SsfAmbiguity {  // 236
    std::uint16_t version;
    std::int8_t combination;
    std::int8_t station1;
    std::int8_t station2;
    std::int16_t referenceSv;
    std::int16_t satellite;
    double value;
    double variance;
    // From here to the end the fields exist in the file from version 1 on; a version 0 image stops
    // after variance, at byte 25, and they read as 0.
    std::int16_t startWeek;
    double startSeconds;
    std::int16_t endWeek;
    double endSeconds;
    double ratio;
};

struct SsfStationParameter {  // 228
    std::uint16_t version;
    std::int8_t referenceStation;
    std::int8_t station;
    std::int16_t startWeek;
    double startSeconds;
    std::int16_t endWeek;
    double endSeconds;
    double estimate;
    double variance;
};

struct SsfPointSolution {  // 238
    std::uint16_t version;
    std::int32_t forward;
    std::int32_t backward;
    std::uint32_t flags;
    std::uint16_t startWeek;
    double startSeconds;
    std::uint16_t endWeek;
    double endSeconds;
    char name[22];
    double mark[3];
    float interval;
    std::int32_t bytesToFirstEpoch;
    std::uint32_t epochCount;
    std::int32_t eventDistance;
    std::uint32_t eventCount;
};

struct SsfKinematicEpoch {  // 208
    std::int16_t version;
    double delta[3];
    double seconds;
    double rms;
    double precision;
    std::int16_t svCount;
    std::int32_t svMask;
    // A version 0 image ends before this field, at byte 56, so the covariance and everything after
    // it read as 0.
    float covariance[6];
    std::uint8_t kind;
    std::uint8_t code;
    std::uint8_t quality;
    std::int16_t value83;
    std::int16_t value85;
    std::int16_t referenceAntenna;
    std::int16_t roverAntenna;
};

struct SsfEventEpoch {  // 220
    std::int16_t version;
    std::int16_t mark2;
    std::int16_t mark4;
    double seconds;
    std::int16_t value14;
    std::int16_t value16;
    std::int16_t value18;
    double values[5];
    float covariance[6];
    std::uint8_t codes[3];
    std::int16_t value87;
    std::int16_t value89;
    // Stored from version 4 on; versions 2 and 3 end in the file just before it, at byte 91.
    std::int16_t mark91;
};

struct SsfStation {  // 114
    std::int16_t version;
    std::int16_t number;
    char id[12];
    std::int16_t index;
    std::int16_t obsCode;
    double antennaHeight;
    // Signed, and a negative length fails the conversion. It counts the characters stored, and no
    // terminator is added when the name is read.
    std::int16_t nameLength;
    char* name;
    std::int32_t nameCapacity;
};

struct SsfStationXyz {  // 115 (X, Y, Z) and 116 (latitude, longitude in degrees, height)
    std::int16_t version;
    double value[3];
};
using SsfStationLlh = SsfStationXyz;

// The field offsets are those of versions 3 and 4. Earlier versions store antennaType in one byte,
// and only version 4 carries the name.
struct SsfAntenna {  // 237: 56 bytes written, 55 defined
    std::int16_t version;
    std::int16_t antennaType;
    std::int8_t method;
    std::int8_t point;
    float height;
    std::int8_t offsetComputed;
    float offset[3];
    float phaseCentre[3];
    char name[20];
};

struct SsfStationText {  // 239
    std::uint16_t version;
    std::uint16_t length;
    char* text;
    std::int32_t capacity;
};

struct SsfVector {  // 117
    std::int16_t version;
    std::int16_t first;
    std::int16_t second;
    std::int16_t number;
    std::int16_t fixed;
};

struct SsfVectorComponents {  // 118
    std::int16_t version;
    double delta[3];
    double sigma[3];
    double figure;
};

struct SsfCovariance {  // 121
    std::int16_t version;
    // For a matrix of m = 3 this is 6. The signed 16-bit field limits m to 255, which gives 32640,
    // since 256 would need 32896.
    std::int16_t count;  // values: m (m + 1) / 2
    // With 3 rows the order is (0,0), (1,0), (1,1), (2,0), (2,1), (2,2), so element (r, c) with c
    // <= r stands at r (r + 1) / 2 + c.
    double* values;      // lower triangle by rows
    std::int32_t capacity;
};

struct SsfTrackHeader {  // 229
    std::uint16_t version;
    std::uint32_t file1;
    std::uint32_t file2;
    std::uint16_t startWeek;
    double startSeconds;
    std::uint16_t endWeek;
    double endSeconds;
    std::uint16_t svCount;
};

struct SsfObsFile {  // 230
    std::uint16_t version;
    std::uint32_t id;
    char name[256];
    std::uint16_t startWeek;
    double startSeconds;
    std::uint16_t endWeek;
    double endSeconds;
    std::uint16_t svCount;
    double interval;
    // From here on the fields are named by their own offset in the record, so one inserted earlier
    // would make the names wrong.
    double value292;
    std::uint32_t value300;
    std::int8_t byte304;
    std::int8_t byte305;
};

struct SsfTrackSv {  // 231
    std::uint16_t version;
    std::uint16_t entry;
    std::uint16_t satellite;
    std::uint16_t startWeek;  // 30000 without spans
    double startSeconds;
    std::uint16_t endWeek;
    double endSeconds;
    std::uint16_t spans[3];  // of tracking kinds 1, 2 and 3
};

struct SsfTrackSpan {  // 232, no version
    // A start 12.3 s after the reference with both flags set is 123 + 0x80000000 + 0x40000000 =
    // 0xC000007B. The 30 bits left for tenths reach 1073741823, about 1242 days, and must be
    // masked out before any arithmetic.
    std::uint32_t start;  // tenths after the satellite's earliest start; bit 31 start flag, bit 30 span flag
    std::uint32_t end;    // bit 31 end flag, bit 30 span flag
};

struct SsfUsedSpan {  // 233
    std::uint16_t version;
    std::uint16_t satellite;
    std::uint16_t startWeek;
    double startSeconds;
    std::uint16_t endWeek;
    double endSeconds;
};

struct SsfReceiver {  // 240
    std::uint16_t version;
    std::int16_t typeCode;
    char text[40];
};

struct SsfIndexHeaderEntry {
    std::uint16_t type;
    std::int32_t distance;  // to the first chunk, from the end of the header record
    std::uint32_t chunks;
};

struct SsfIndexHeader {  // 209
    std::uint16_t version;
    std::uint16_t used;
    // Each entry takes 10 packed bytes, so they begin at offsets 4, 14, 24 and 34. The conversion
    // moves all four whatever used says, so fill or clear the spare ones before writing.
    SsfIndexHeaderEntry entry[4];
};

struct SsfIndexChunk {  // 210
    std::uint16_t version;
    std::uint16_t type;
    std::uint16_t ordinal;
    std::uint32_t count;
    // All ten go to and from the file whatever count says, which keeps the record at 50 bytes.
    std::int32_t offsets[10];
};

#pragma pack(pop)

// These compare total sizes only: two swapped fields of equal width pass unnoticed here and would
// still be exchanged in the file.
static_assert(sizeof(SsfPositionHeader) == 168);
static_assert(sizeof(SsfPositionOffset) == 16);
static_assert(sizeof(SsfControls) == 88);
static_assert(sizeof(SsfResidual) == 13);
static_assert(sizeof(SsfSolution) == 72);
static_assert(sizeof(SsfSolutionStats) == 54);
static_assert(sizeof(SsfProcessTime) == 18);
static_assert(sizeof(SsfRatio) == 34);
static_assert(sizeof(SsfSolutionSummary) == 84);
static_assert(sizeof(SsfStageStats) == 16);
static_assert(sizeof(SsfAmbiguity) == 53);
static_assert(sizeof(SsfStationParameter) == 40);
static_assert(sizeof(SsfPointSolution) == 100);
static_assert(sizeof(SsfKinematicEpoch) == 91);
static_assert(sizeof(SsfEventEpoch) == 93);
static_assert(sizeof(SsfStationXyz) == 26);
// One less than the 56 bytes of the written image, since its undefined last byte has no field in
// memory.
static_assert(sizeof(SsfAntenna) == 55);
static_assert(sizeof(SsfVector) == 10);
static_assert(sizeof(SsfVectorComponents) == 58);
static_assert(sizeof(SsfTrackHeader) == 32);
static_assert(sizeof(SsfObsFile) == 306);
static_assert(sizeof(SsfTrackSv) == 32);
static_assert(sizeof(SsfTrackSpan) == 8);
static_assert(sizeof(SsfUsedSpan) == 24);
static_assert(sizeof(SsfReceiver) == 44);
static_assert(sizeof(SsfIndexHeader) == 44);
static_assert(sizeof(SsfIndexChunk) == 50);

// The field tables of every result record type and the conversion that walks them.
#include "baseline-engine/crssf/ssftrans.h"

#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/util/enginelog.h"

#include <bit>
#include <climits>
#include <cstring>

namespace {

const char SSFTRANS_MODULE[] = "ssftrans";

// Field kinds: the image width comes first, then the memory width where the two differ.
enum SsftransKind : std::uint8_t {
    // The enumerators serve as indexes into SSFTRANS_WIDTH, so a new kind needs its row there at
    // the same position.
    K_I8,
    K_U8,
    K_I16,
    K_U16,
    K_I32,
    K_U32,
    // Floating values travel as raw bit patterns inside an unsigned integer. No arithmetic touches
    // them, so NaN and negative zero pass through unchanged.
    K_F32,
    K_F64,
    K_BYTES,
    // The widening kinds narrow when writing: only the low bytes go into the image, without a
    // range check. A memory value of 300 written through a one-byte kind becomes 44.
    K_I8_I16,   // signed byte widened into a 16-bit memory field
    K_I8_I32,   // signed byte widened into a 32-bit memory field
    K_I16_I32,  // signed 16-bit widened into a 32-bit memory field
    K_U16_U32,  // unsigned 16-bit widened into a 32-bit memory field
};

// The sign flag matters where memory is wider than image, as it decides whether the added bytes
// repeat the sign bit, and for the value handed back to callers.
struct SsftransWidth {
    std::uint8_t image, memory;
    bool isSigned;
};

// The one place where each kind's widths stand.
constexpr SsftransWidth SSFTRANS_WIDTH[] = {
    {1, 1, true}, {1, 1, false}, {2, 2, true}, {2, 2, false}, {4, 4, true}, {4, 4, false}, {4, 4, false},
    {8, 8, false}, {1, 1, false}, {1, 2, true}, {1, 4, true}, {2, 4, true}, {2, 4, false},
};

struct SsftransField {
    std::uint16_t image;
    std::uint16_t memory;
    SsftransKind kind;
    // The element width of a K_BYTES field is 1, so this count alone gives its extent.
    std::uint16_t count;  // bytes of a K_BYTES field, else 1
};

// Three short builders for the tables: S for a field at the same offset on both sides, M for one
// whose offsets or widths differ between an older image and memory, B for a run of raw bytes.
constexpr SsftransField S(std::uint16_t offset, SsftransKind kind) { return {offset, offset, kind, 1}; }
constexpr SsftransField M(std::uint16_t image, std::uint16_t memory, SsftransKind kind) { return {image, memory, kind, 1}; }
constexpr SsftransField B(std::uint16_t offset, std::uint16_t count) { return {offset, offset, K_BYTES, count}; }

// Open ends for the version ranges: versions below the known ones take the oldest layout, versions
// above them the last one in the list.
constexpr std::int32_t V_MIN = INT_MIN;
constexpr std::int32_t V_MAX = INT_MAX;

struct SsftransLayout {
    std::int32_t minVersion, maxVersion;
    // May exceed readBytes when the image ends in bytes that no field covers. The whole length is
    // cleared before writing, so such bytes go out as 0.
    std::uint16_t imageBytes;  // the image's fixed part as written
    const SsftransField* fields;
    std::uint16_t count;
    std::uint16_t readBytes;  // what an image must hold to be read: the end of its last field
};

// Variable part: its length field (same offset in image and memory), the image offset of the
// bytes, the element size, and the memory offset of the pointer and capacity.
struct SsftransVariable {
    // The length field is also listed among the ordinary fields of its layout, so the field loop
    // moves it like any other; this entry only tells where to look it up beforehand.
    std::uint16_t lengthOffset;
    SsftransKind lengthKind;
    std::uint16_t dataOffset;
    std::uint8_t elementSize;
    // The capacity must follow the pointer directly, because the conversion reads it at this
    // offset plus the pointer's size.
    std::uint16_t pointerOffset;
};

struct SsftransType {
    std::int16_t type;
    SsftransKind versionKind;  // K_BYTES: no version field
    std::size_t memorySize;
    const SsftransLayout* layouts;
    std::uint8_t layoutCount;
    SsftransVariable variable;  // elementSize 0: none
    // Information for the callers that fill records. The conversion doesn't apply it; it goes by
    // the version it finds in the record.
    std::int16_t current;       // the version writers set
};

// Builds a layout from its table, taking the field count from the array and the bytes a reader
// needs from the furthest field end, so the order of the fields doesn't matter. For F237V4 the
// last field, 20 bytes at 35, gives 55 although 56 bytes are written.
template <std::size_t N>
constexpr SsftransLayout L(std::int32_t lo, std::int32_t hi, std::uint16_t bytes, const SsftransField (&f)[N])
{
    int end = 0;
    for (const SsftransField& x : f) {
        const int e = x.image + (x.kind == K_BYTES ? x.count : SSFTRANS_WIDTH[x.kind].image);
        if (e > end) end = e;
    }
    return {lo, hi, bytes, f, static_cast<std::uint16_t>(N), static_cast<std::uint16_t>(end)};
}

// --- 255, 26, 211, 212, 213 ---
constexpr SsftransField F255[] = {S(0, K_I16),   S(2, K_I16),   B(4, 82),      S(86, K_I32),  S(90, K_I32),
                                  S(94, K_U16),  S(96, K_I16),  S(98, K_F64),  S(106, K_F64), S(114, K_F64),
                                  S(122, K_F64), S(130, K_I32), B(134, 34)};
constexpr SsftransField F26[] = {S(0, K_F32), S(4, K_F32), S(8, K_F32), S(12, K_F32)};
// Covers just the three fixed fields; the text itself is moved afterwards by the variable part,
// which starts at byte 6.
constexpr SsftransField F211[] = {S(0, K_U16), S(2, K_U16), S(4, K_U16)};

// The first 55 bytes of the controls are the same in every version, so this part is shared by the
// three tables.
#define SSFTRANS_CONTROLS_HEAD                                                                                 \
    S(0, K_U16), S(2, K_U16), S(4, K_F64), S(12, K_U16), S(14, K_F64), S(22, K_I8), S(23, K_I8), S(24, K_U16),  \
        S(26, K_I8), S(27, K_U16), S(29, K_U16), S(31, K_U32), S(35, K_U32), S(39, K_I8), S(40, K_F32),         \
        S(44, K_I8), S(45, K_F32), S(49, K_I8), S(50, K_F32), S(54, K_I8)
// The argument is how many bytes earlier these fields stand in the image than in memory. With 3,
// the field at memory offset 59 is taken from image byte 56.
#define SSFTRANS_CONTROLS_TAIL(s)                                                                               \
    M(59 - s, 59, K_I8), M(60 - s, 60, K_I8), M(61 - s, 61, K_I8), M(62 - s, 62, K_U16), M(64 - s, 64, K_I8),  \
        M(65 - s, 65, K_I8), M(66 - s, 66, K_U16), M(68 - s, 68, K_I8), M(69 - s, 69, K_I8),                    \
        M(70 - s, 70, K_I8), M(71 - s, 71, K_U16), M(73 - s, 73, K_I8), M(74 - s, 74, K_U8),                    \
        M(75 - s, 75, K_U16), M(77 - s, 77, K_U16), M(79 - s, 79, K_I8), M(80 - s, 80, K_F32),                  \
        M(84 - s, 84, K_U16), M(86 - s, 86, K_I8)
// The field at 55 takes one byte here instead of four, hence the shift of 3. The last field lands
// at 86 - 3 = 83, which makes the image 84 bytes long.
constexpr SsftransField F212V0[] = {SSFTRANS_CONTROLS_HEAD, M(55, 55, K_I8_I32), SSFTRANS_CONTROLS_TAIL(3)};
// The field that version 1 adds sits at memory offset 87 and, under the same shift of 3, at image
// byte 84.
constexpr SsftransField F212V1[] = {SSFTRANS_CONTROLS_HEAD, M(55, 55, K_I8_I32), SSFTRANS_CONTROLS_TAIL(3),
                                    M(84, 87, K_I8)};
constexpr SsftransField F212V2[] = {SSFTRANS_CONTROLS_HEAD, S(55, K_U32), SSFTRANS_CONTROLS_TAIL(0), S(87, K_I8)};
constexpr SsftransField F213[] = {S(0, K_U16), S(2, K_U16), S(4, K_F32), B(8, 3), S(11, K_U8), S(12, K_U8)};

// --- solution records ---
constexpr SsftransField F112[] = {
    S(0, K_I16),  S(2, K_I32),  S(6, K_I32),  S(10, K_I16), S(12, K_I16), S(14, K_I16), B(16, 12),
    S(28, K_I16), S(30, K_I16), S(32, K_F32), S(36, K_I16), S(38, K_I16), S(40, K_I16), S(42, K_I16),
    S(44, K_I16), S(46, K_I16), S(48, K_I16), S(50, K_F32), S(54, K_I16), S(56, K_I16), S(58, K_I16),
    S(60, K_I16), S(62, K_I16), S(64, K_I16), S(66, K_I16), S(68, K_I16), S(70, K_I16)};
// Two counts of 2 bytes instead of 4 pull the doubles forward by 4 in the image: memory offset 22
// is image byte 18, and the whole image has 50 bytes instead of 54.
constexpr SsftransField F113V0[] = {S(0, K_I16),          S(2, K_F64),          S(10, K_I16),     S(12, K_I16),
                                    M(14, 14, K_I16_I32), M(16, 18, K_I16_I32), M(18, 22, K_F64), M(26, 30, K_F64),
                                    M(34, 38, K_F64),     M(42, 46, K_F64)};
constexpr SsftransField F113V2[] = {S(0, K_I16),  S(2, K_F64),  S(10, K_I16), S(12, K_I16), S(14, K_I32),
                                    S(18, K_I32), S(22, K_F64), S(30, K_F64), S(38, K_F64), S(46, K_F64)};
constexpr SsftransField F122[] = {S(0, K_I16),  S(2, K_I16),  S(4, K_I16),  S(6, K_I16), S(8, K_I16),
                                  S(10, K_I16), S(12, K_I16), S(14, K_I16), S(16, K_I16)};
constexpr SsftransField F139[] = {S(0, K_I16), S(2, K_F64), S(10, K_F64), S(18, K_F64), S(26, K_F64)};

#define SSFTRANS_SUMMARY_HEAD                                                                                   \
    S(0, K_U16), S(2, K_I8), S(3, K_I16), S(5, K_I16), S(7, K_I32), S(11, K_I16), S(13, K_I32), S(17, K_F32),   \
        S(21, K_I16), S(23, K_I16), S(25, K_I16), S(27, K_I16), S(29, K_I16), S(31, K_F32), S(35, K_F32),       \
        S(39, K_F32), S(43, K_F32)
// As in the controls table, the argument is the shift between image and memory: 4 for version 0,
// which has no float at 47, and 0 for the later ones.
#define SSFTRANS_SUMMARY_TAIL(s)                                                                                \
    M(51 - s, 51, K_F32), M(55 - s, 55, K_F32), M(59 - s, 59, K_I8), M(60 - s, 60, K_F32), M(64 - s, 64, K_F32), \
        M(68 - s, 68, K_I8), M(69 - s, 69, K_I8), M(70 - s, 70, K_I16), M(72 - s, 72, K_I16),                    \
        M(74 - s, 74, K_I16), M(76 - s, 76, K_I16)
// Memory bytes 47 to 50 have no entry here, so they stay 0 after a read and are dropped when a
// version 0 record is written.
constexpr SsftransField F234V0[] = {SSFTRANS_SUMMARY_HEAD, SSFTRANS_SUMMARY_TAIL(4)};
constexpr SsftransField F234V1[] = {SSFTRANS_SUMMARY_HEAD, S(47, K_F32), SSFTRANS_SUMMARY_TAIL(0)};
constexpr SsftransField F234V2[] = {SSFTRANS_SUMMARY_HEAD, S(47, K_F32), SSFTRANS_SUMMARY_TAIL(0), S(78, K_U32)};
constexpr SsftransField F234V3[] = {SSFTRANS_SUMMARY_HEAD, S(47, K_F32), SSFTRANS_SUMMARY_TAIL(0), S(78, K_U32),
                                    S(82, K_I16)};
// The counts are zero-extended, so 65535 stays 65535 in memory. Packed as 2 + 2 bytes they put the
// float at image byte 8 rather than 12.
constexpr SsftransField F235V0[] = {S(0, K_U16), S(2, K_I8), S(3, K_I8), M(4, 4, K_U16_U32), M(6, 8, K_U16_U32),
                                    M(8, 12, K_F32)};
constexpr SsftransField F235V1[] = {S(0, K_U16), S(2, K_I8), S(3, K_I8), S(4, K_U32), S(8, K_U32), S(12, K_F32)};
#define SSFTRANS_AMBIGUITY_HEAD \
    S(0, K_U16), S(2, K_I8), S(3, K_I8), S(4, K_I8), S(5, K_I16), S(7, K_I16), S(9, K_F64), S(17, K_F64)
constexpr SsftransField F236V0[] = {SSFTRANS_AMBIGUITY_HEAD};
constexpr SsftransField F236V1[] = {SSFTRANS_AMBIGUITY_HEAD, S(25, K_I16), S(27, K_F64), S(35, K_I16),
                                    S(37, K_F64), S(45, K_F64)};
constexpr SsftransField F228[] = {S(0, K_U16),  S(2, K_I8),   S(3, K_I8),   S(4, K_I16), S(6, K_F64),
                                  S(14, K_I16), S(16, K_F64), S(24, K_F64), S(32, K_F64)};
constexpr SsftransField F238[] = {S(0, K_U16),  S(2, K_I32),  S(6, K_I32),  S(10, K_U32), S(14, K_U16),
                                  S(16, K_F64), S(24, K_U16), S(26, K_F64), B(34, 22),    S(56, K_F64),
                                  S(64, K_F64), S(72, K_F64), S(80, K_F32), S(84, K_I32), S(88, K_U32),
                                  S(92, K_I32), S(96, K_U32)};
#define SSFTRANS_EPOCH_HEAD                                                                                     \
    S(0, K_I16), S(2, K_F64), S(10, K_F64), S(18, K_F64), S(26, K_F64), S(34, K_F64), S(42, K_F64), S(50, K_I16), \
        S(52, K_I32)
#define SSFTRANS_EPOCH_MID \
    S(56, K_F32), S(60, K_F32), S(64, K_F32), S(68, K_F32), S(72, K_F32), S(76, K_F32), S(80, K_U8), S(81, K_U8), S(82, K_U8)
constexpr SsftransField F208V0[] = {SSFTRANS_EPOCH_HEAD};
// One 32-bit image value at 83 goes to memory bytes 85 to 88, which span two 16-bit fields of the
// structure; memory bytes 83 and 84 stay 0. Later versions store separate 16-bit values instead.
constexpr SsftransField F208V1[] = {SSFTRANS_EPOCH_HEAD, SSFTRANS_EPOCH_MID, M(83, 85, K_U32)};
constexpr SsftransField F208V2[] = {SSFTRANS_EPOCH_HEAD, SSFTRANS_EPOCH_MID, S(83, K_I16), S(85, K_I16)};
constexpr SsftransField F208V3[] = {SSFTRANS_EPOCH_HEAD, SSFTRANS_EPOCH_MID, S(83, K_I16), S(85, K_I16),
                                    S(87, K_I16), S(89, K_I16)};
#define SSFTRANS_EVENT_HEAD                                                                                     \
    S(0, K_I16), S(2, K_I16), S(4, K_I16), S(6, K_F64), S(14, K_I16), S(16, K_I16), S(18, K_I16), S(20, K_F64), \
        S(28, K_F64), S(36, K_F64), S(44, K_F64), S(52, K_F64)
#define SSFTRANS_EVENT_MID \
    S(60, K_F32), S(64, K_F32), S(68, K_F32), S(72, K_F32), S(76, K_F32), S(80, K_F32), S(84, K_U8), S(85, K_U8), S(86, K_U8)
constexpr SsftransField F220V0[] = {SSFTRANS_EVENT_HEAD};
// Follows the same pattern as version 1 of the kinematic epoch: image bytes 87 to 90 go to memory
// bytes 89 to 92, which still lie inside the 93-byte structure.
constexpr SsftransField F220V1[] = {SSFTRANS_EVENT_HEAD, SSFTRANS_EVENT_MID, M(87, 89, K_U32)};
constexpr SsftransField F220V2[] = {SSFTRANS_EVENT_HEAD, SSFTRANS_EVENT_MID, S(87, K_I16), S(89, K_I16)};
constexpr SsftransField F220V4[] = {SSFTRANS_EVENT_HEAD, SSFTRANS_EVENT_MID, S(87, K_I16), S(89, K_I16),
                                    S(91, K_I16)};

// --- station, vector and tracking records ---
constexpr SsftransField F114[] = {S(0, K_I16),  S(2, K_I16),  B(4, 12),    S(16, K_I16),
                                  S(18, K_I16), S(20, K_F64), S(28, K_I16)};
constexpr SsftransField F115[] = {S(0, K_I16), S(2, K_F64), S(10, K_F64), S(18, K_F64)};
// Image bytes 8 to 20 have no entry, so they are ignored on reading and written as 0. The point
// field of the structure is not stored in this version and reads as 0.
constexpr SsftransField F237V0[] = {S(0, K_I16),      M(2, 2, K_I8_I16), M(3, 4, K_I8),    M(4, 6, K_F32),
                                    M(21, 10, K_I8),  M(22, 11, K_F32),  M(26, 15, K_F32), M(30, 19, K_F32)};
// Versions 1 and 2 keep the antenna type in one signed byte, so every later field stands one byte
// earlier in the image than in memory.
#define SSFTRANS_ANTENNA_OLD                                                                                   \
    S(0, K_I16), M(2, 2, K_I8_I16), M(3, 4, K_I8), M(4, 5, K_I8), M(5, 6, K_F32), M(9, 10, K_I8), M(10, 11, K_F32), \
        M(14, 15, K_F32), M(18, 19, K_F32)
constexpr SsftransField F237V1[] = {SSFTRANS_ANTENNA_OLD};
constexpr SsftransField F237V2[] = {SSFTRANS_ANTENNA_OLD, M(22, 23, K_F32), M(26, 27, K_F32), M(30, 31, K_F32)};
#define SSFTRANS_ANTENNA_V3                                                                                    \
    S(0, K_I16), S(2, K_I16), S(4, K_I8), S(5, K_I8), S(6, K_F32), S(10, K_I8), S(11, K_F32), S(15, K_F32),     \
        S(19, K_F32), S(23, K_F32), S(27, K_F32), S(31, K_F32)
constexpr SsftransField F237V3[] = {SSFTRANS_ANTENNA_V3};
constexpr SsftransField F237V4[] = {SSFTRANS_ANTENNA_V3, B(35, 20)};
// Used for antenna versions newer than the known ones: only the version is converted and the rest
// of the memory record stays 0, yet the call succeeds.
constexpr SsftransField FVERSION16[] = {S(0, K_I16)};
constexpr SsftransField F239[] = {S(0, K_U16), S(2, K_U16)};
constexpr SsftransField F117[] = {S(0, K_I16), S(2, K_I16), S(4, K_I16), S(6, K_I16), S(8, K_I16)};
constexpr SsftransField F118[] = {S(0, K_I16),  S(2, K_F64),  S(10, K_F64), S(18, K_F64),
                                  S(26, K_F64), S(34, K_F64), S(42, K_F64), S(50, K_F64)};
// Only the version and the count are listed here; the doubles follow from byte 4 and are moved one
// by one as the variable part.
constexpr SsftransField F121[] = {S(0, K_I16), S(2, K_I16)};
constexpr SsftransField F229[] = {S(0, K_U16),  S(2, K_U32),  S(6, K_U32),  S(10, K_U16),
                                  S(12, K_F64), S(20, K_U16), S(22, K_F64), S(30, K_U16)};
constexpr SsftransField F230[] = {S(0, K_U16),   S(2, K_U32),   B(6, 256),     S(262, K_U16), S(264, K_F64),
                                  S(272, K_U16), S(274, K_F64), S(282, K_U16), S(284, K_F64), S(292, K_F64),
                                  S(300, K_U32), S(304, K_I8),  S(305, K_I8)};
constexpr SsftransField F231[] = {S(0, K_U16),  S(2, K_U16),  S(4, K_U16),  S(6, K_U16),  S(8, K_F64),
                                  S(16, K_U16), S(18, K_F64), S(26, K_U16), S(28, K_U16), S(30, K_U16)};
constexpr SsftransField F232[] = {S(0, K_U32), S(4, K_U32)};
constexpr SsftransField F233[] = {S(0, K_U16), S(2, K_U16), S(4, K_U16), S(6, K_F64), S(14, K_U16), S(16, K_F64)};
constexpr SsftransField F240[] = {S(0, K_U16), S(2, K_I16), B(4, 40)};

// --- index records ---
constexpr SsftransField F209[] = {S(0, K_U16),  S(2, K_U16),  S(4, K_U16),  S(6, K_I32),  S(10, K_U32),
                                  S(14, K_U16), S(16, K_I32), S(20, K_U32), S(24, K_U16), S(26, K_I32),
                                  S(30, K_U32), S(34, K_U16), S(36, K_I32), S(40, K_U32)};
constexpr SsftransField F210[] = {S(0, K_U16),  S(2, K_U16),  S(4, K_U16),  S(6, K_U32),  S(10, K_I32),
                                  S(14, K_I32), S(18, K_I32), S(22, K_I32), S(26, K_I32), S(30, K_I32),
                                  S(34, K_I32), S(38, K_I32), S(42, K_I32), S(46, K_I32)};

constexpr SsftransLayout L255[] = {L(V_MIN, V_MAX, 168, F255)};
constexpr SsftransLayout L26[] = {L(V_MIN, V_MAX, 16, F26)};
constexpr SsftransLayout L211[] = {L(V_MIN, V_MAX, 6, F211)};
// Ranges must leave no gap and the newest layout must stand last, because the lookup falls back to
// the last entry when no range fits. Each length must match its table: 84, 85 and 88 bytes.
constexpr SsftransLayout L212[] = {L(V_MIN, 0, 84, F212V0), L(1, 1, 85, F212V1), L(2, V_MAX, 88, F212V2)};
constexpr SsftransLayout L213[] = {L(V_MIN, V_MAX, 13, F213)};
constexpr SsftransLayout L112[] = {L(V_MIN, V_MAX, 72, F112)};
constexpr SsftransLayout L113[] = {L(V_MIN, 1, 50, F113V0), L(2, V_MAX, 54, F113V2)};
constexpr SsftransLayout L122[] = {L(V_MIN, V_MAX, 18, F122)};
constexpr SsftransLayout L139[] = {L(V_MIN, V_MAX, 34, F139)};
constexpr SsftransLayout L234[] = {L(V_MIN, 0, 74, F234V0), L(1, 1, 78, F234V1), L(2, 2, 82, F234V2),
                                   L(3, V_MAX, 84, F234V3)};
constexpr SsftransLayout L235[] = {L(V_MIN, 0, 12, F235V0), L(1, V_MAX, 16, F235V1)};
constexpr SsftransLayout L236[] = {L(V_MIN, 0, 25, F236V0), L(1, V_MAX, 53, F236V1)};
constexpr SsftransLayout L228[] = {L(V_MIN, V_MAX, 40, F228)};
constexpr SsftransLayout L238[] = {L(V_MIN, V_MAX, 100, F238)};
constexpr SsftransLayout L208[] = {L(V_MIN, 0, 56, F208V0), L(1, 1, 87, F208V1), L(2, 2, 87, F208V2),
                                   L(3, V_MAX, 91, F208V3)};
// Versions 2 and 3 share one layout here, so a record of either version has the same 91 bytes.
constexpr SsftransLayout L220[] = {L(V_MIN, 0, 60, F220V0), L(1, 1, 91, F220V1), L(2, 3, 91, F220V2),
                                   L(4, V_MAX, 93, F220V4)};
constexpr SsftransLayout L114[] = {L(V_MIN, V_MAX, 30, F114)};
// Serves the types 115 and 116 alike, which also share one memory structure.
constexpr SsftransLayout L115[] = {L(V_MIN, V_MAX, 26, F115)};
// The last byte of the current antenna image is not defined: it is written as 0 and not read.
constexpr SsftransLayout L237[] = {L(V_MIN, 0, 34, F237V0), L(1, 1, 22, F237V1), L(2, 2, 34, F237V2),
                                   L(3, 3, 35, F237V3),     L(4, 4, 56, F237V4), L(5, V_MAX, 2, FVERSION16)};
constexpr SsftransLayout L239[] = {L(V_MIN, V_MAX, 4, F239)};
constexpr SsftransLayout L117[] = {L(V_MIN, V_MAX, 10, F117)};
constexpr SsftransLayout L118[] = {L(V_MIN, V_MAX, 58, F118)};
constexpr SsftransLayout L121[] = {L(V_MIN, V_MAX, 4, F121)};
constexpr SsftransLayout L229[] = {L(V_MIN, V_MAX, 32, F229)};
constexpr SsftransLayout L230[] = {L(V_MIN, V_MAX, 306, F230)};
constexpr SsftransLayout L231[] = {L(V_MIN, V_MAX, 32, F231)};
constexpr SsftransLayout L232[] = {L(V_MIN, V_MAX, 8, F232)};
constexpr SsftransLayout L233[] = {L(V_MIN, V_MAX, 24, F233)};
constexpr SsftransLayout L240[] = {L(V_MIN, V_MAX, 44, F240)};
constexpr SsftransLayout L209[] = {L(V_MIN, V_MAX, 44, F209)};
constexpr SsftransLayout L210[] = {L(V_MIN, V_MAX, 50, F210)};

// The element size of 0 is what marks a type as having no variable part; the other members are
// then not looked at.
constexpr SsftransVariable NO_VARIABLE = {0, K_U16, 0, 0, 0};

// Takes the number of layouts from the array itself. A type that names no current version gets 0,
// and one that names no variable part gets none.
template <std::size_t N>
constexpr SsftransType T(std::int16_t type, SsftransKind version, std::size_t size, const SsftransLayout (&l)[N],
                         std::int16_t current = 0, SsftransVariable variable = NO_VARIABLE)
{
    return {type, version, size, l, static_cast<std::uint8_t>(N), variable, current};
}

// The one register of convertible types; a type without a row is refused. The braces of the four
// variable types give length offset, length kind, data offset, element size and pointer offset: a
// station's name length is at 28, its bytes at 30 in the image and its pointer at 30 in memory.
const SsftransType SSFTRANS_TYPES[] = {
    T(SSF_POSITION_OFFSET, K_BYTES, sizeof(SsfPositionOffset), L26),
    T(SSF_SOLUTION, K_I16, sizeof(SsfSolution), L112),
    T(SSF_SOLUTION_STATS, K_I16, sizeof(SsfSolutionStats), L113, 2),
    T(SSF_STATION, K_I16, sizeof(SsfStation), L114, 1, {28, K_I16, 30, 1, 30}),
    T(SSF_STATION_XYZ, K_I16, sizeof(SsfStationXyz), L115),
    T(SSF_STATION_LLH, K_I16, sizeof(SsfStationLlh), L115),
    T(SSF_VECTOR, K_I16, sizeof(SsfVector), L117),
    T(SSF_VECTOR_COMPONENTS, K_I16, sizeof(SsfVectorComponents), L118),
    T(SSF_COVARIANCE, K_I16, sizeof(SsfCovariance), L121, 0, {2, K_I16, 4, 8, 4}),
    T(SSF_PROCESS_TIME, K_I16, sizeof(SsfProcessTime), L122),
    T(SSF_RATIO, K_I16, sizeof(SsfRatio), L139),
    T(SSF_KINEMATIC_EPOCH, K_I16, sizeof(SsfKinematicEpoch), L208, 3),
    T(SSF_INDEX_HEADER, K_U16, sizeof(SsfIndexHeader), L209),
    T(SSF_INDEX_CHUNK, K_U16, sizeof(SsfIndexChunk), L210),
    T(SSF_TEXT, K_U16, sizeof(SsfText), L211, 0, {4, K_U16, 6, 1, 6}),
    T(SSF_CONTROLS, K_U16, sizeof(SsfControls), L212, 2),
    T(SSF_RESIDUAL, K_U16, sizeof(SsfResidual), L213),
    T(SSF_EVENT_EPOCH, K_I16, sizeof(SsfEventEpoch), L220, 4),
    T(SSF_STATION_PARAMETER, K_U16, sizeof(SsfStationParameter), L228),
    T(SSF_TRACK_HEADER, K_U16, sizeof(SsfTrackHeader), L229),
    T(SSF_OBS_FILE, K_U16, sizeof(SsfObsFile), L230, 1),
    T(SSF_TRACK_SV, K_U16, sizeof(SsfTrackSv), L231),
    T(SSF_TRACK_SPAN, K_BYTES, sizeof(SsfTrackSpan), L232),
    T(SSF_USED_SPAN, K_U16, sizeof(SsfUsedSpan), L233),
    T(SSF_SOLUTION_SUMMARY, K_U16, sizeof(SsfSolutionSummary), L234, 3),
    T(SSF_STAGE_STATS, K_U16, sizeof(SsfStageStats), L235, 1),
    T(SSF_AMBIGUITY, K_U16, sizeof(SsfAmbiguity), L236, 1),
    T(SSF_ANTENNA, K_I16, sizeof(SsfAntenna), L237, 4),
    T(SSF_POINT_SOLUTION, K_U16, sizeof(SsfPointSolution), L238),
    T(SSF_STATION_TEXT, K_U16, sizeof(SsfStationText), L239, 0, {2, K_U16, 4, 1, 4}),
    T(SSF_RECEIVER, K_U16, sizeof(SsfReceiver), L240),
    T(SSF_POSITION_HEADER, K_I16, sizeof(SsfPositionHeader), L255),
};

// A plain search through the table. Null means an unknown type, which each caller must test for
// before using the result.
const SsftransType* ssftrans_find(std::int16_t type)
{
    for (const SsftransType& t : SSFTRANS_TYPES)
        if (t.type == type) return &t;
    return nullptr;
}

// Little-endian image values of 1 to 8 bytes.
void ssftrans_store_memory(unsigned char* p, int width, std::uint64_t v);

// On a little-endian platform the image's bytes are the value's own; elsewhere they are put
// together byte by byte.
std::uint64_t ssftrans_load_image(const unsigned char* p, int width)
{
    std::uint64_t v = 0;
    // Decided when the program is built, so only one branch remains. The copy through memcpy is
    // needed because image fields often start at unaligned addresses.
    if constexpr (std::endian::native == std::endian::little) {
        switch (width) {
        case 1: return *p;
        case 2: { std::uint16_t w; std::memcpy(&w, p, 2); return w; }
        case 4: { std::uint32_t w; std::memcpy(&w, p, 4); return w; }
        // Any width other than 1, 2 or 4 is taken as 8, which fits because the width table holds
        // no others.
        default: std::memcpy(&v, p, 8); return v;
        }
    } else {
        // Starts at the highest byte: for the image bytes 34 12 (hex) v becomes 0x12, then 0x1234.
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
    }
    return v;
}

void ssftrans_store_image(unsigned char* p, int width, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        ssftrans_store_memory(p, width, v);
    } else {
        // Lowest byte first: 0x1234 goes out as 34 12 on any platform.
        for (int i = 0; i < width; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

// Memory fields in the platform's own order.
std::uint64_t ssftrans_load_memory(const unsigned char* p, int width)
{
    // Packed structures put fields at unaligned offsets, so each width is copied into a local of
    // its own type rather than read through a cast pointer.
    switch (width) {
    case 1: return *p;
    case 2: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { std::uint64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

void ssftrans_store_memory(unsigned char* p, int width, std::uint64_t v)
{
    // The casts keep the low bytes only, which is how a widened memory value becomes narrow again
    // in the image.
    switch (width) {
    case 1: *p = static_cast<unsigned char>(v); break;
    case 2: { const auto w = static_cast<std::uint16_t>(v); std::memcpy(p, &w, 2); break; }
    case 4: { const auto w = static_cast<std::uint32_t>(v); std::memcpy(p, &w, 4); break; }
    default: std::memcpy(p, &v, 8); break;
    }
}

// Fills the bits above the given width with the sign bit. For width 1 and v = 0xFE the sign is
// 0x80, the mask of higher bits is ~0xFF, and the result is the 64-bit pattern of -2; 0x7E comes
// back unchanged.
std::uint64_t ssftrans_sign_extend(std::uint64_t v, int width)
{
    if (width >= 8) return v;
    const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
    return (v & sign) ? (v | ~((sign << 1) - 1)) : v;
}

// Moves one field and answers the value as its memory bits.
[[gnu::always_inline]] inline std::uint64_t ssftrans_move(int direction, SsftransKind kind, unsigned char* image,
                                                           unsigned char* memory)
{
    const SsftransWidth w = SSFTRANS_WIDTH[kind];
    if (direction == XLAT_TO_MEMORY) {
        std::uint64_t v = ssftrans_load_image(image, w.image);
        // Must come before the store: a byte 0xFF going into a 32-bit field has to arrive as
        // 0xFFFFFFFF, not as 255. Unsigned and floating kinds keep zeros above their width.
        if (w.isSigned) v = ssftrans_sign_extend(v, w.image);
        ssftrans_store_memory(memory, w.memory, v);
        return v;
    }
    const std::uint64_t v = ssftrans_load_memory(memory, w.memory);
    ssftrans_store_image(image, w.image, v);
    // The answer reflects the memory field, not the narrower image, so a value cut on its way into
    // the image is still returned whole.
    return w.isSigned ? ssftrans_sign_extend(v, w.memory) : v;
}

// Traces the failure under this module's name, with the given constant in place of a line number,
// and yields -1 so that a check can report and return in one statement.
int ssftrans_fail(int line)
{
    trace_error(SSFTRANS_MODULE, line);
    return -1;
}

// Reads the two bytes at the start of the record. Signedness matters: the bytes FF FF are version
// -1 for a K_I16 type, which selects the oldest layout, but 65535 for a K_U16 type, which selects
// the newest.
std::int32_t ssftrans_version(SsftransKind kind, const unsigned char* p, bool image)
{
    const std::uint64_t v = image ? ssftrans_load_image(p, 2) : ssftrans_load_memory(p, 2);
    return kind == K_I16 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(static_cast<std::uint16_t>(v));
}

const SsftransLayout* ssftrans_layout(const SsftransType& t, std::int32_t version)
{
    for (std::uint8_t i = 0; i < t.layoutCount; ++i)
        if (version >= t.layouts[i].minVersion && version <= t.layouts[i].maxVersion) return &t.layouts[i];
    // Reached only if the ranges leave a gap, so a lookup still ends in a usable layout and never
    // in null.
    return &t.layouts[t.layoutCount - 1];
}

// The fixed part of a memory record: everything before a variable part's pointer.
std::size_t ssftrans_fixed_size(const SsftransType& t)
{
    // Leaving out the pointer and capacity matters on reading, where this many bytes are cleared
    // and the caller's buffer must stay attached.
    return t.variable.elementSize ? t.variable.pointerOffset : t.memorySize;
}

}  // namespace

// One flag for all callers of the single-field xlat_ functions, so set it before a run of such
// calls. ssftrans_record takes its direction as an argument and neither reads nor changes it.
static short ssftrans_direction_flag = XLAT_TO_MEMORY;

// A value other than the two directions leaves the flag alone but is still returned, so ask
// xlat_get_direction for the direction in force.
short xlat_set_direction(short d)
{
    if (d == XLAT_TO_MEMORY || d == XLAT_TO_IMAGE) ssftrans_direction_flag = d;
    return d;
}

short xlat_get_direction() { return ssftrans_direction_flag; }

static std::uint64_t ssftrans_single(SsftransKind kind, void* image, void* memory)
{
    // With a null on either side nothing moves and the answer is 0, which a caller can't tell from
    // a field that holds 0.
    if (!image || !memory) return 0;
    return ssftrans_move(ssftrans_direction_flag, kind, static_cast<unsigned char*>(image),
                         static_cast<unsigned char*>(memory));
}

// Like its siblings below, it moves the field in the current direction and returns its value
// either way; the cast brings the 64-bit pattern back to the field's own type.
int xlat_char(void* image, void* memory) { return static_cast<std::int8_t>(ssftrans_single(K_I8, image, memory)); }
unsigned xlat_uchar(void* image, void* memory) { return static_cast<std::uint8_t>(ssftrans_single(K_U8, image, memory)); }
int xlat_short(void* image, void* memory) { return static_cast<std::int16_t>(ssftrans_single(K_I16, image, memory)); }
unsigned xlat_ushort(void* image, void* memory)
{
    return static_cast<std::uint16_t>(ssftrans_single(K_U16, image, memory));
}
std::int32_t xlat_long(void* image, void* memory)
{
    return static_cast<std::int32_t>(ssftrans_single(K_I32, image, memory));
}
std::uint32_t xlat_ulong(void* image, void* memory)
{
    return static_cast<std::uint32_t>(ssftrans_single(K_U32, image, memory));
}
double xlat_float(void* image, void* memory)
{
    // The pattern is copied into a float, not converted as a number; the widening to double on
    // return is exact.
    const auto bits = static_cast<std::uint32_t>(ssftrans_single(K_F32, image, memory));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
double xlat_double(void* image, void* memory)
{
    const std::uint64_t bits = ssftrans_single(K_F64, image, memory);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
// A null pointer or a count of zero or less moves nothing. memmove allows the two ranges to
// overlap.
void xlat_bytes(void* image, void* memory, short n)
{
    if (!image || !memory || n <= 0) return;
    if (ssftrans_direction_flag == XLAT_TO_MEMORY)
        std::memmove(memory, image, static_cast<std::size_t>(n));
    else
        std::memmove(image, memory, static_cast<std::size_t>(n));
}

// Converts one whole record in either direction. Every check comes before the first change, so a
// failed call leaves image, memory record and buffer as they were and moved, if given, at 0. On
// success moved holds the bytes of the image used or produced.
int ssftrans_record(int direction, std::int16_t type, unsigned char* image, int imageLength, void* memory,
                    std::size_t memorySize, int* moved)
{
    if (moved) *moved = 0;
    const SsftransType* t = ssftrans_find(type);
    if (!t) return ssftrans_fail(SSFTRANS_LINE_UNKNOWN_TYPE);
    if (direction != XLAT_TO_MEMORY && direction != XLAT_TO_IMAGE) return ssftrans_fail(SSFTRANS_LINE_DIRECTION);
    if (!image || !memory || imageLength < 0) return ssftrans_fail(SSFTRANS_LINE_ARGUMENTS);
    // A larger size is accepted, and the bytes beyond the type's own structure are not touched.
    if (memorySize < t->memorySize) return ssftrans_fail(SSFTRANS_LINE_MEMORY_SIZE);
    auto* mem = static_cast<unsigned char*>(memory);
    const bool reading = direction == XLAT_TO_MEMORY;

    // The version chooses the layout.
    std::int32_t version = 0;
    if (t->versionKind != K_BYTES) {
        // The version has to be readable before the layout, and with it the true minimum length,
        // is known.
        if (reading && imageLength < 2) return ssftrans_fail(SSFTRANS_LINE_SHORT_IMAGE);
        // When writing, the version comes from the memory record, so a record marked with an older
        // version goes out in that older layout.
        version = ssftrans_version(t->versionKind, reading ? image : mem, reading);
    }
    const SsftransLayout& layout = *ssftrans_layout(*t, version);
    // For the current antenna record a reader is content with 55 bytes, while a writer needs room
    // for 56.
    const int fixedBytes = reading ? layout.readBytes : layout.imageBytes;
    if (imageLength < fixedBytes) return ssftrans_fail(SSFTRANS_LINE_SHORT_IMAGE);

    // The variable part is checked in full before anything moves.
    const SsftransVariable& var = t->variable;
    std::int64_t elements = 0;
    unsigned char* buffer = nullptr;
    std::int32_t capacity = 0;
    if (var.elementSize) {
        const SsftransKind lk = var.lengthKind;
        if (reading) {
            const std::uint64_t raw = ssftrans_load_image(image + var.lengthOffset, 2);
            // A signed length with its top bit set turns negative here and is refused below, while
            // K_U16 lengths go up to 65535.
            elements = lk == K_I16 ? static_cast<std::int16_t>(raw) : static_cast<std::int64_t>(raw);
        } else {
            const std::uint64_t raw = ssftrans_load_memory(mem + var.lengthOffset, 2);
            elements = lk == K_I16 ? static_cast<std::int16_t>(raw) : static_cast<std::int64_t>(raw);
        }
        // Pointer and capacity come from the memory record in both directions, so the caller must
        // have set them even for a read. They may lie unaligned in the packed structure, hence the
        // copies.
        std::memcpy(&buffer, mem + var.pointerOffset, sizeof buffer);
        std::memcpy(&capacity, mem + var.pointerOffset + sizeof buffer, sizeof capacity);
        if (elements < 0) return ssftrans_fail(SSFTRANS_LINE_VARIABLE_LENGTH);
        // The sum is formed in 64 bits and so can't overflow. Six covariance values need 4 + 6 * 8
        // = 52 bytes; when writing, imageLength is the room available.
        if (var.dataOffset + elements * var.elementSize > imageLength) return ssftrans_fail(SSFTRANS_LINE_VARIABLE_LENGTH);
        // Capacity counts elements, not bytes, so for the covariance it is compared with the
        // number of doubles.
        if (elements > capacity) return ssftrans_fail(SSFTRANS_LINE_VARIABLE_CAPACITY);
        // An empty variable part may come with a null buffer, since nothing is copied then.
        if (elements > 0 && !buffer) return ssftrans_fail(SSFTRANS_LINE_VARIABLE_BUFFER);
    }

    // Clearing the target first gives 0 to all that the chosen layout doesn't cover: fields newer
    // than the image on reading, gaps and trailing bytes on writing.
    if (reading)
        std::memset(mem, 0, ssftrans_fixed_size(*t));
    else
        std::memset(image, 0, static_cast<std::size_t>(layout.imageBytes));
    for (std::uint16_t i = 0; i < layout.count; ++i) {
        const SsftransField& f = layout.fields[i];
        if (f.kind == K_BYTES) {
            if (reading)
                std::memcpy(mem + f.memory, image + f.image, f.count);
            else
                std::memcpy(image + f.image, mem + f.memory, f.count);
        } else {
            ssftrans_move(direction, f.kind, image + f.image, mem + f.memory);
        }
    }
    int total = fixedBytes;
    if (var.elementSize) {
        const SsftransKind elementKind = var.elementSize == 8 ? K_F64 : K_U8;
        // Exactly the counted elements are moved. A text gets no terminator, so the caller must go
        // by the length or end the string itself.
        for (std::int64_t i = 0; i < elements; ++i)
            ssftrans_move(direction, elementKind, image + var.dataOffset + i * var.elementSize,
                          buffer + i * var.elementSize);
        // The data begins where the fixed fields end, so this replaces the fixed length instead of
        // adding to it: a station with a 3-character name takes 30 + 3 = 33 bytes.
        total = var.dataOffset + static_cast<int>(elements) * var.elementSize;
    }
    if (moved) *moved = total;
    return 0;
}

int ssf_record_in(std::int16_t type, const unsigned char* image, int imageLength, void* memory, std::size_t memorySize)
{
    // The cast only satisfies the shared signature; in this direction the image is read and never
    // written.
    return ssftrans_record(XLAT_TO_MEMORY, type, const_cast<unsigned char*>(image), imageLength, memory, memorySize,
                           nullptr);
}

// The capacity must hold the fixed and the variable part together. The length handed back is the
// data length of the finished image, or 0 after a failure.
int ssf_record_out(std::int16_t type, const void* memory, std::size_t memorySize, unsigned char* image,
                   int imageCapacity, int* length)
{
    return ssftrans_record(XLAT_TO_IMAGE, type, image, imageCapacity, const_cast<void*>(memory), memorySize, length);
}

std::size_t ssftrans_memory_size(std::int16_t type)
{
    const SsftransType* t = ssftrans_find(type);
    // An unknown type gives 0 without a trace, so this can be used to ask whether a type exists.
    return t ? t->memorySize : 0;
}

std::int16_t ssftrans_current_version(std::int16_t type)
{
    const SsftransType* t = ssftrans_find(type);
    // Here 0 is no sign of an unknown type, because many known types have 0 as their current
    // version.
    return t ? t->current : 0;
}

/*
 * Range-checks and fills the binary layouts of receiver data records, in which each field sits at
 * a fixed byte offset of a packed block. Reading or a setter puts bytes into the block, and
 * Validate then judges those same bytes, usually against a table of offset, field kind, lowest and
 * highest value. Setters and reads do not apply these ranges, so a record can hold bad values
 * until its validity is asked for. Blocks shared by several kinds go through common helpers, and a
 * record nested in another is copied out and judged by the rules of its own kind. The two
 * satellite list kinds differ: they carry a count taken from the block length and do their own
 * reading and writing.
 */
#include "engine/dictionary/tSSFReceiverRecords.h"

#include "platform/mfc/CFile.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace {

// Used as a bound, this leaves a field without a practical limit: every finite float32 lies well
// inside the range of a double.
constexpr double kRcvAny = std::numeric_limits<double>::max();
constexpr double kRcvPi = 3.14159265358979323846;
// 7 days of 86400 seconds; it bounds the seconds-of-week fields and scales week numbers in
// GetTime.
constexpr double kRcvWeekSeconds = 604800;
constexpr double kRcvLight = 300000000;


using RcvRule = ssf::FieldRule;

// Checks four consecutive doubles from offset first: start, end, time and duration. The caller's
// block must hold 32 bytes from there.
bool RcvStatTimes(const BYTE* d, size_t first)
{
    // Not static, unlike the other tables: the offsets depend on first, and a static table would
    // keep those of the first call for both record kinds.
    const RcvRule rules[] = {{static_cast<std::uint16_t>(first), 'd', -kRcvAny, kRcvAny},
                          {static_cast<std::uint16_t>(first + 8), 'd', -kRcvAny, kRcvAny},
                          {static_cast<std::uint16_t>(first + 16), 'd', -kRcvAny, kRcvAny},
                          {static_cast<std::uint16_t>(first + 24), 'd', -kRcvAny, kRcvAny}};
    if (!ssf::CheckRules(d, rules)) return false;
    const double start = ssf::F64(d, first), end = ssf::F64(d, first + 8), time = ssf::F64(d, first + 16),
                 duration = ssf::F64(d, first + 24);
    // The time must lie within the span and the duration must not exceed it: with start 100 and
    // end 160, a time of 130 and a duration of 60 pass, while a duration of 61 fails. A NaN in any
    // of the four makes a comparison false and so the block invalid.
    return start <= end && start <= time && time <= end && duration <= end - start;
}

bool RcvSatellites(const BYTE* d, size_t first, std::uint32_t count)
{
    // Tested before any number is read, which keeps the loop inside the callers' arrays: twelve
    // 16-bit numbers fill 24 bytes after first. An empty list is valid, and repeated numbers are
    // not looked for.
    if (count > 12) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const short prn = ssf::I16(d, first + 2 * i);
        if (prn < 1 || prn > 32) return false;
    }
    return true;
}

// Shared by the two kinds that store latitude, longitude, height and seconds of week as doubles at
// 0, 8, 16 and 24. Angles are in radians, so latitude is bounded by a quarter turn and longitude
// by a half turn. The two bytes from 32 on are not examined.
bool RcvLLADouble(const BYTE* d)
{
    static const RcvRule rules[] = {{0, 'd', -kRcvPi / 2, kRcvPi / 2},
                                 {8, 'd', -kRcvPi, kRcvPi},
                                 {16, 'd', -100000, 4800000},
                                 {24, 'd', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(d, rules);
}

// Also applied to the copy nested in a navigation record, so a change here alters the validity of
// both kinds. Bytes 0 to 1 and 46 to 49 have no rule.
bool RcvEphemeris(const BYTE* d)
{
    // The float32 fields come first and the doubles after them, so the table is not in offset
    // order. Many doubles start at offsets that are not multiples of 8, such as 10 and 50. The
    // field at 42 is the one with a real limit, a week of seconds.
    static const RcvRule rules[] = {
        {2, 'f', -kRcvAny, kRcvAny},   {6, 'f', -kRcvAny, kRcvAny},   {18, 'f', -kRcvAny, kRcvAny},
        {30, 'f', -kRcvAny, kRcvAny},  {42, 'f', 0, kRcvWeekSeconds}, {58, 'f', -kRcvAny, kRcvAny},
        {70, 'f', -kRcvAny, kRcvAny},  {82, 'f', -kRcvAny, kRcvAny},  {86, 'f', -kRcvAny, kRcvAny},
        {10, 'd', -kRcvAny, kRcvAny},  {22, 'd', -kRcvAny, kRcvAny},  {34, 'd', -kRcvAny, kRcvAny},
        {50, 'd', -kRcvAny, kRcvAny},  {62, 'd', -kRcvAny, kRcvAny},  {74, 'd', -kRcvAny, kRcvAny},
        {90, 'd', -kRcvAny, kRcvAny},  {98, 'd', -kRcvAny, kRcvAny},  {106, 'd', -kRcvAny, kRcvAny},
        {114, 'd', -kRcvAny, kRcvAny}, {122, 'd', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(d, rules);
}

// An embedded block is valid when a record of its kind made from a copy of its bytes is.
template <class Embedded>
bool RcvEmbeddedValid(const BYTE* d, size_t offset)
{
    Embedded e;
    // Embedded::kSize bytes must exist from offset on. The uses here keep to that: 4 + 18 within
    // 24, 38 + 130 exactly 168, and 0 + 10 within 94.
    std::memcpy(e.image.data(), d + offset, Embedded::kSize);
    return e.IsValid();
}

}  // namespace

// The four times start at 4 and end with the 36-byte block; the long form starts them at 6 and
// ends at 38.
bool tStatTagRecord::Validate() const { return RcvStatTimes(image.data(), 4); }

bool tLongStatTagRecord::Validate() const { return RcvStatTimes(image.data(), 6); }

// Writes the doubles in the order RcvStatTimes reads them from offset 6. An end before the start
// is stored as given and shows up in Validate.
void tLongStatTagRecord::SetTimes(double start, double end, double time, double duration)
{
    ssf::SetF64(image.data(), 6, start);
    ssf::SetF64(image.data(), 14, end);
    ssf::SetF64(image.data(), 22, time);
    ssf::SetF64(image.data(), 30, duration);
}

// Week 0 is refused, so a time in the first week after the epoch can be stored by SetTime but does
// not validate.
bool tTimeTagRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', 0, kRcvWeekSeconds}, {4, 'h', 1, 2080}, {6, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

std::int64_t tTimeTagRecord::GetTime() const
{
    // The week number weighs 604800 seconds: week 1 with 10 seconds gives 604810, which becomes
    // 6048100000000 units of 100 ns before the epoch is added. The float at 6 takes no part.
    const double seconds = ssf::I16(image.data(), 4) * kRcvWeekSeconds + ssf::F32(image.data(), 0);
    return static_cast<std::int64_t>(seconds * 10000000.0) + epochGPS_;
}

void tTimeTagRecord::SetTime(std::int64_t t)
{
    const std::int64_t since = t - epochGPS_;
    // Integer division truncates toward zero, so a time shortly before the epoch gives week 0 and
    // negative seconds, which Validate refuses.
    const std::int64_t week = since / kSSFWeek;
    ssf::SetU16(image.data(), 4, static_cast<WORD>(week));
    // The whole weeks are taken off in integers first, so the float32 has to hold less than a
    // week. Late in the week its steps are still 1/16 second, so GetTime can differ from the time
    // set by about 0.03 seconds.
    ssf::SetF32(image.data(), 0, static_cast<float>(static_cast<double>(since - week * kSSFWeek) / 10000000.0));
    ssf::SetF32(image.data(), 6, 0.0f);
}

// Seconds of week are a float32 here, while tLLAPosRecord has a double at the same offset 12; the
// two tables are not interchangeable.
bool tLLAPosHAERecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvPi / 2, kRcvPi / 2},
                                 {4, 'f', -kRcvPi, kRcvPi},
                                 {8, 'f', -100000, 4800000},
                                 {12, 'f', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(image.data(), rules);
}

bool tLLAPosRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvPi / 2, kRcvPi / 2},
                                 {4, 'f', -kRcvPi, kRcvPi},
                                 {8, 'f', -100000, 4800000},
                                 {12, 'd', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(image.data(), rules);
}

// The three coordinates have no practical limit; the seconds of week at 12 are what can fall out
// of range.
bool tECEFPosRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny},
                                 {4, 'f', -kRcvAny, kRcvAny},
                                 {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'd', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(image.data(), rules);
}

tLLARefPosRecord::tLLARefPosRecord(double latitude, double longitude, double height, double secondsOfWeek, bool flag)
{
    ssf::SetF64(image.data(), 0, latitude);
    ssf::SetF64(image.data(), 8, longitude);
    ssf::SetF64(image.data(), 16, height);
    ssf::SetF64(image.data(), 24, secondsOfWeek);
    // Stored as a 16-bit 1 or 0 behind the four doubles; RcvLLADouble does not check it.
    ssf::SetU16(image.data(), 32, flag ? 1 : 0);
}

bool tLLARefPosRecord::Validate() const { return RcvLLADouble(image.data()); }

bool tLLADblPosRecord::Validate() const { return RcvLLADouble(image.data()); }

bool tECEFDblPosRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'd', -kRcvAny, kRcvAny},
                                 {8, 'd', -kRcvAny, kRcvAny},
                                 {16, 'd', -kRcvAny, kRcvAny},
                                 {24, 'd', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(image.data(), rules);
}

// Limits are for differences, hence twice those of a position: from latitude -pi/2 to pi/2 the
// difference is pi, and for longitude it reaches 2 pi. The fourth value must not be negative.
bool tLLAPosDeltaRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvPi, kRcvPi},
                                 {4, 'f', -2 * kRcvPi, 2 * kRcvPi},
                                 {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'f', 0, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

tLLAPosDeltaFRecord::tLLAPosDeltaFRecord(float latitude, float longitude, float height, double fourth, short last)
{
    ssf::SetF32(image.data(), 0, latitude);
    ssf::SetF32(image.data(), 4, longitude);
    ssf::SetF32(image.data(), 8, height);
    ssf::SetF32(image.data(), 12, static_cast<float>(fourth));
    ssf::SetU16(image.data(), 16, static_cast<WORD>(last));
}

bool tLLAPosDeltaFRecord::Validate() const
{
    // The height limit is the widest gap between two heights the position records allow: 4800000 -
    // (-100000) = 4900000. The 16-bit value at 16 has no rule.
    static const RcvRule rules[] = {{0, 'f', -kRcvPi, kRcvPi},
                                 {4, 'f', -2 * kRcvPi, 2 * kRcvPi},
                                 {8, 'f', -4900000, 4900000},
                                 {12, 'f', 0, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// Valid when both the leading float and the nested difference block, bytes 4 to 21, are. Bytes 22
// and 23 are not examined.
bool tSSFKind57Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules) && RcvEmbeddedValid<tLLAPosDeltaFRecord>(image.data(), 4);
}

// Returns a copy, so changes to it do not reach this record; SetEmbedded writes them back.
tLLAPosDeltaFRecord tSSFKind57Record::Embedded() const
{
    tLLAPosDeltaFRecord e;
    std::memcpy(e.image.data(), image.data() + 4, tLLAPosDeltaFRecord::kSize);
    return e;
}

// Builds a record of the nested kind and copies its 18 bytes in, which leaves that layout to one
// constructor. The leading float and the last two bytes keep their values.
void tSSFKind57Record::SetEmbedded(float latitude, float longitude, float height, double fourth, short last)
{
    const tLLAPosDeltaFRecord e(latitude, longitude, height, fourth, last);
    std::memcpy(image.data() + 4, e.image.data(), tLLAPosDeltaFRecord::kSize);
}

bool tENUVelRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvLight, kRcvLight}, {4, 'f', -kRcvLight, kRcvLight}, {8, 'f', -kRcvLight, kRcvLight}};
    return ssf::CheckRules(image.data(), rules);
}

bool tClockDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny}, {4, 'f', -kRcvLight, kRcvLight}};
    return ssf::CheckRules(image.data(), rules);
}

// Three signed components with a common limit, then a value that must not be negative. The two
// bytes from 16 on have no rule.
bool tSSFKind30Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvLight, kRcvLight},
                                 {4, 'f', -kRcvLight, kRcvLight},
                                 {8, 'f', -kRcvLight, kRcvLight},
                                 {12, 'f', 0, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

bool tSSFKind56Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

std::uint32_t tPRNDataRecord::Read(CFile& file, std::uint32_t length)
{
    // Refused before anything is read or changed, so the old list and the file position stay as
    // they were.
    if (length > 24) return kSSFSatelliteListTooLong;
    list_.fill(0);
    SSFReadBytes(file, list_.data(), length);
    // The count comes from the block length, two bytes a number. An odd length of 7 reads all 7
    // bytes but counts 3 numbers, and Write then puts out 6 bytes. It is set even when the read
    // fails, so the returned status has to be checked.
    count_ = length / 2;
    return ReadStatus(file);
}

std::uint32_t tPRNDataRecord::Write(CFile& file)
{
    SSFWriteBytes(file, list_.data(), count_ * 2);
    return WriteStatus(file);
}

bool tPRNDataRecord::Validate() const { return RcvSatellites(list_.data(), 0, count_); }

// Clamps count to 0 to 12 and clears the old list, so unused places are zero. numbers must hold at
// least the clamped count of values; it is not touched when that is 0. The values themselves are
// left to Validate.
void tPRNDataRecord::SetPRNs(int count, const short* numbers)
{
    if (count < 0) count = 0;
    if (count > 12) count = 12;
    list_.fill(0);
    for (int i = 0; i < count; ++i) ssf::SetU16(list_.data(), 2 * static_cast<size_t>(i), static_cast<WORD>(numbers[i]));
    count_ = static_cast<std::uint32_t>(count);
}

std::uint32_t tSSFKind45Record::Read(CFile& file, std::uint32_t length)
{
    // A block too short for the leading and count bytes is refused like one too long.
    if (length > 26 || length < 2) return kSSFSatelliteListTooLong;
    image_.fill(0);
    SSFReadBytes(file, image_.data(), 1);
    // The stored count byte must still be consumed, or the numbers after it would be read one byte
    // off. The block length decides instead: 26 bytes give 12 numbers and 2 bytes give none.
    BYTE ignored = 0;
    SSFReadBytes(file, &ignored, 1);
    SSFReadBytes(file, image_.data() + 2, length - 2);
    count_ = (length - 2) / 2;
    return ReadStatus(file);
}

std::uint32_t tSSFKind45Record::Write(CFile& file)
{
    // Two head bytes plus two per number match GetLength, so the length announced for the record
    // agrees with what is written.
    const BYTE head[2] = {image_[0], 0};
    SSFWriteBytes(file, head, 2);
    SSFWriteBytes(file, image_.data() + 2, count_ * 2);
    return WriteStatus(file);
}

bool tSSFKind45Record::Validate() const { return RcvSatellites(image_.data(), 2, count_); }

bool tDOPDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny},  {4, 'f', -kRcvAny, kRcvAny},  {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'f', -kRcvAny, kRcvAny}, {16, 'f', -kRcvAny, kRcvAny}, {20, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// A new record starts with these non-zero values; a later Read or a write through the image may
// replace them.
tCollConfigRecord::tCollConfigRecord()
{
    ssf::SetU16(image.data(), 0, 3);
    image[4] = 1;
    image[5] = 1;
}

bool tCollConfigRecord::Validate() const
{
    // The one field checked, a signed byte from -24 to 24.
    static const RcvRule rules[] = {{8, 'c', -24, 24}};
    return ssf::CheckRules(image.data(), rules);
}

bool tRcvrVersionRecord::Validate() const
{
    // Two pairs with the ranges of a month and a day. Each byte is judged alone, so 2 with 31
    // passes.
    static const RcvRule rules[] = {{2, 'b', 1, 12}, {3, 'b', 1, 31}, {7, 'b', 1, 12}, {8, 'b', 1, 31}};
    return ssf::CheckRules(image.data(), rules);
}

std::uint32_t tRcvrConfigRecord::Read(CFile& file, std::uint32_t length)
{
    // Clears what a short block may not cover: a length of 40 fills bytes 0 to 39 and leaves 40 to
    // 93 zero. Bytes 0 to 29 are not cleared, so below a length of 30 the uncovered ones keep
    // their earlier values.
    std::memset(image.data() + 30, 0, kSize - 30);
    // A length above 94 is cut to the image size, which prevents an overrun; the excess stays
    // unread in the file.
    SSFReadBytes(file, image.data(), length < kSize ? length : static_cast<std::uint32_t>(kSize));
    return ReadStatus(file);
}

bool tRcvrConfigRecord::Validate() const
{
    static const RcvRule rules[] = {{24, 'b', 0, 3}, {29, 'b', 0, 1}};
    // The first 10 bytes are a receiver version block and must pass that kind's month and day
    // ranges too.
    return ssf::CheckRules(image.data(), rules) && RcvEmbeddedValid<tRcvrVersionRecord>(image.data(), 0);
}

bool tSurveyStationRecord::Validate() const { return image[10] == 'S' || image[10] == 'V'; }

void tSurveyStationRecord::SetMode(char mode)
{
    // The casts to unsigned char are needed because toupper and isdigit are undefined for negative
    // values other than EOF, which a signed char can hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(mode)));
    // Digits are unchanged by toupper, so upper serves for each accepted case: "v" stores "V", "7"
    // stores "7" and "x" stores "S".
    image[10] = static_cast<BYTE>(std::isdigit(static_cast<unsigned char>(mode)) || upper == 'S' || upper == 'V' ? upper : 'S');
}

bool tCPhaseHdrRecord::Validate() const
{
    // The first limit is a week in milliseconds, 604800 * 1000, unlike the plain seconds of the
    // other kinds.
    static const RcvRule rules[] = {{0, 'd', 0, 604800000}, {8, 'd', -kRcvAny, kRcvAny}, {16, 'b', 1, 12}};
    return ssf::CheckRules(image.data(), rules);
}

bool tCPhaseDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'b', 1, 32}, {10, 'd', -kRcvAny, kRcvAny}, {18, 'd', -kRcvAny, kRcvAny}, {26, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// Unlike tCPhaseDataRecord there is no satellite number to check; the first ten bytes have no
// rule.
bool tL2CPhaseDataRecord::Validate() const
{
    static const RcvRule rules[] = {{10, 'd', -kRcvAny, kRcvAny}, {18, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

bool tAlmDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'h', 1, 32},
                                 {2, 'f', 0, kRcvWeekSeconds},
                                 {6, 'h', 1, 2080},
                                 {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'f', 0, kRcvWeekSeconds},
                                 {16, 'f', -kRcvAny, kRcvAny},
                                 {20, 'f', -kRcvAny, kRcvAny},
                                 {24, 'f', -kRcvAny, kRcvAny},
                                 {28, 'f', -kRcvAny, kRcvAny},
                                 {32, 'f', -kRcvAny, kRcvAny},
                                 {36, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

bool tMsmtDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'h', 1, 32},
                                 {2, 'f', -kRcvAny, kRcvAny},
                                 {6, 'f', -kRcvAny, kRcvAny},
                                 {10, 'f', -kRcvAny, kRcvAny},
                                 {14, 'f', -kRcvAny, kRcvAny},
                                 {18, 'd', 0, kRcvWeekSeconds}};
    return ssf::CheckRules(image.data(), rules);
}

bool tEphDataRecord::Validate() const { return RcvEphemeris(image.data()); }

bool tIonoDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny},  {4, 'f', -kRcvAny, kRcvAny},  {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'f', -kRcvAny, kRcvAny}, {16, 'f', -kRcvAny, kRcvAny}, {20, 'f', -kRcvAny, kRcvAny},
                                 {24, 'f', -kRcvAny, kRcvAny}, {28, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// Picks fields out of a navigation record by raw byte copy, so no value is converted. Offsets from
// 38 on lie in its nested ephemeris block: 38 and 39 are that block's first two bytes, and 80 is
// its offset 42, the seconds-of-week field.
tIodeDataRecord::tIodeDataRecord(const tNavDataRecord& nav)
{
    const BYTE* n = nav.image.data();
    std::memcpy(image.data() + 0, n + 0, 2);
    std::memcpy(image.data() + 2, n + 2, 4);
    image[6] = n[11];
    image[7] = n[38];
    image[12] = n[39];
    std::memcpy(image.data() + 8, n + 80, 4);
    std::memcpy(image.data() + 14, n + 34, 4);
}

bool tIodeDataRecord::Validate() const
{
    // The same ranges hold for the source fields in a navigation record, so one that is valid
    // yields a record that meets these four rules.
    static const RcvRule rules[] = {{0, 'h', 1, 32}, {2, 'f', 0, kRcvWeekSeconds}, {8, 'f', 0, kRcvWeekSeconds}, {14, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// Checks the record's own fields in bytes 0 to 37, then the ephemeris block that fills the rest,
// 38 to 167. Bytes 8 to 13 have no rule.
bool tNavDataRecord::Validate() const
{
    static const RcvRule rules[] = {{0, 'h', 1, 32},
                                 {2, 'f', 0, kRcvWeekSeconds},
                                 {6, 'h', 1, 2080},
                                 {14, 'f', -kRcvAny, kRcvAny},
                                 {18, 'f', 0, kRcvWeekSeconds},
                                 {22, 'f', -kRcvAny, kRcvAny},
                                 {26, 'f', -kRcvAny, kRcvAny},
                                 {30, 'f', -kRcvAny, kRcvAny},
                                 {34, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules) && RcvEmbeddedValid<tEphDataRecord>(image.data(), 38);
}

bool tRTCMHeaderRecord::Validate() const
{
    static const RcvRule rules[] = {{4, 'b', 0, 7}, {5, 'b', 0, 168}, {6, 'f', 0, 3600}};
    return ssf::CheckRules(image.data(), rules);
}

bool tRTCMType1Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'b', 1, 32}, {4, 'd', -kRcvAny, kRcvAny}, {12, 'f', -kRcvAny, kRcvAny}, {16, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// Same offsets and ranges as for tRTCMType1Record; the two kinds differ in their type code.
bool tRTCMType2Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'b', 1, 32}, {4, 'd', -kRcvAny, kRcvAny}, {12, 'f', -kRcvAny, kRcvAny}, {16, 'f', -kRcvAny, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

// The layout fills the block exactly: one float at 0, nine from 4 to 39 and three 16-bit values
// from 40 to 45.
tSSFKind22Record::tSSFKind22Record(double first, const double (&reals)[9], const short (&words)[3])
{
    ssf::SetF32(image.data(), 0, static_cast<float>(first));
    for (size_t i = 0; i < 9; ++i) ssf::SetF32(image.data(), 4 + 4 * i, static_cast<float>(reals[i]));
    for (size_t i = 0; i < 3; ++i) ssf::SetU16(image.data(), 40 + 2 * i, static_cast<WORD>(words[i]));
}

// The real at 0 is not handed back. The others return at float32 precision, so 0.1 comes back as
// about 0.1000000015.
void tSSFKind22Record::ToBlock(double (&reals)[9], short (&words)[3]) const
{
    for (size_t i = 0; i < 9; ++i) reals[i] = ssf::F32(image.data(), 4 + 4 * i);
    for (size_t i = 0; i < 3; ++i) words[i] = ssf::I16(image.data(), 40 + 2 * i);
}

// The 16-bit values at 40 and 42 may go down to -1 and have no practical upper limit; the third,
// at 44, has no rule.
bool tSSFKind22Record::Validate() const
{
    static const RcvRule rules[] = {{0, 'f', -kRcvAny, kRcvAny},  {4, 'f', -kRcvAny, kRcvAny},  {8, 'f', -kRcvAny, kRcvAny},
                                 {12, 'f', -kRcvAny, kRcvAny}, {16, 'f', -kRcvAny, kRcvAny}, {20, 'f', -kRcvAny, kRcvAny},
                                 {24, 'f', -kRcvAny, kRcvAny}, {28, 'f', -kRcvAny, kRcvAny}, {32, 'f', -kRcvAny, kRcvAny},
                                 {36, 'f', -kRcvAny, kRcvAny}, {40, 'h', -1, kRcvAny},       {42, 'h', -1, kRcvAny}};
    return ssf::CheckRules(image.data(), rules);
}

bool tSSFKind55Record::Validate() const
{
    static const RcvRule rules[] = {{4, 'f', -kRcvAny, kRcvAny}, {8, 'f', -kRcvAny, kRcvAny}, {12, 'f', -kRcvAny, kRcvAny},
                                 {16, 'f', -kRcvAny, kRcvAny}, {32, 'h', 0, 2}};
    static const RcvRule trailing[] = {{34, 'f', -kRcvAny, kRcvAny}, {38, 'f', -kRcvAny, kRcvAny}, {42, 'f', -kRcvAny, kRcvAny}};
    if (!ssf::CheckRules(image.data(), rules)) return false;
    // Bit 0 of the word at 20 tells whether the three floats at 34, 38 and 42 count. With 0x0003
    // they are checked, with 0x0002 they may hold anything.
    return !(ssf::U16(image.data(), 20) & 0x0001) || ssf::CheckRules(image.data(), trailing);
}

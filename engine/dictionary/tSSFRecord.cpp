/*
 * Reads, writes and checks the data blocks of SSF records, which stay in memory as the file's own
 * packed bytes and not as native structs. The ssf helpers turn byte offsets into numbers and text,
 * and the records build their accessors and checks on them. Records with a head and a trailing
 * text keep the two apart and renew the length field from the text when writing. Read and Write
 * judge just the file position they end at; the contents are judged separately by Validate, so a
 * status of 0 from Read does not mean a valid record.
 */
#include "engine/dictionary/tSSFRecord.h"

#include "platform/mfc/CFile.h"
#include "platform/win/CodePage.h"

#include <cmath>
#include <cstring>
#include <limits>

// ---- Field access -----------------------------------------------------------------------------

namespace ssf {

BYTE U8(const BYTE* d, size_t o) { return d[o]; }
WORD U16(const BYTE* d, size_t o) { return static_cast<WORD>(d[o] | d[o + 1] << 8); }
short I16(const BYTE* d, size_t o) { return static_cast<short>(U16(d, o)); }
DWORD U32(const BYTE* d, size_t o)
{
    // Each byte is widened to DWORD before its shift, because a byte of 0x80 or more shifted by 24
    // as an int would reach the sign bit.
    return static_cast<DWORD>(d[o]) | static_cast<DWORD>(d[o + 1]) << 8 | static_cast<DWORD>(d[o + 2]) << 16 |
           static_cast<DWORD>(d[o + 3]) << 24;
}
int I32(const BYTE* d, size_t o) { return static_cast<int>(U32(d, o)); }
float F32(const BYTE* d, size_t o)
{
    const DWORD bits = U32(d, o);
    float v;
    // Copying the bits keeps to the aliasing rules, and as U32 works byte by byte the field may
    // lie at an unaligned offset.
    std::memcpy(&v, &bits, 4);
    return v;
}
double F64(const BYTE* d, size_t o)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(U32(d, o)) | static_cast<std::uint64_t>(U32(d, o + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
void SetU16(BYTE* d, size_t o, WORD v)
{
    d[o] = static_cast<BYTE>(v);
    d[o + 1] = static_cast<BYTE>(v >> 8);
}
void SetU32(BYTE* d, size_t o, DWORD v)
{
    for (int i = 0; i < 4; ++i) d[o + i] = static_cast<BYTE>(v >> (8 * i));
}
void SetF32(BYTE* d, size_t o, float v)
{
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    SetU32(d, o, bits);
}
void SetF64(BYTE* d, size_t o, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    SetU32(d, o, static_cast<DWORD>(bits));
    SetU32(d, o + 4, static_cast<DWORD>(bits >> 32));
}

size_t TextLength(const BYTE* d, size_t size, size_t o)
{
    // The size bound is tested before the byte, so a text without a zero byte ends at the image.
    // The count can run past a field into the next one, which is how the Validate methods notice
    // an overlong text.
    size_t n = 0;
    while (o + n < size && d[o + n] != 0) ++n;
    return n;
}

CString Text(const BYTE* d, size_t size, size_t o, size_t max)
{
    size_t n = TextLength(d, size, o);
    // A text that fills its field has no zero byte, so n may include bytes of the next field; the
    // cut at max drops them.
    if (n > max) n = max;
    return CString(win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(d + o), n)));
}

void SetText(BYTE* d, size_t o, size_t width, const CString& text)
{
    const std::string bytes = win::Utf8ToAnsiFile(text.str());
    std::memset(d + o, 0, width);
    // A text as long as the field or longer leaves no zero byte behind it: with width 4, "abcdef"
    // is stored as "abcd". The cut counts bytes after the conversion, not UTF-8 bytes.
    std::memcpy(d + o, bytes.data(), bytes.size() < width ? bytes.size() : width);
}

bool Finite(double v) { return std::isfinite(v); }

bool CheckRules(const BYTE* d, const FieldRule* rules, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const FieldRule& r = rules[i];
        // A double holds every 8-, 16- and 32-bit integer exactly, so one comparison serves
        // integers and reals alike.
        double v = 0;
        switch (r.type) {
        case 'b': v = U8(d, r.offset); break;
        case 'c': v = static_cast<signed char>(U8(d, r.offset)); break;
        case 'w': v = U16(d, r.offset); break;
        case 'h': v = I16(d, r.offset); break;
        case 'u': v = U32(d, r.offset); break;
        case 'i': v = I32(d, r.offset); break;
        case 'f': v = F32(d, r.offset); break;
        // Any letter not listed above, not just 'd', is read as a float64 and so takes eight
        // bytes.
        default: v = F64(d, r.offset); break;
        }
        // NaN compares false with both bounds and would slip through them, hence the separate
        // finite test.
        if (!std::isfinite(v) || v < r.lo || v > r.hi) return false;
    }
    return true;
}

bool CodeValid(const BYTE* d, size_t o) { return d[o] && d[o + 1] && d[o + 2] && d[o + 3]; }

}  // namespace ssf

namespace {

// As a bound this lets every finite value pass, so a rule from -kSSFAny to kSSFAny tests just that
// a real is finite.
constexpr double kSSFAny = std::numeric_limits<double>::max();

CString SSFCode(const BYTE* d)
{
    return CString(win::AnsiFileToUtf8(std::string_view(reinterpret_cast<const char*>(d), 4)));
}

void SSFSetCode(BYTE* d, const CString& code)
{
    const std::string bytes = win::Utf8ToAnsiFile(code.str());
    // A short code is filled up with zero bytes, which CodeValid then rejects: "AB" gives 'A',
    // 'B', 0, 0. Bytes after the fourth are dropped.
    for (size_t i = 0; i < 4; ++i) d[i] = i < bytes.size() ? static_cast<BYTE>(bytes[i]) : 0;
}

}  // namespace

// ---- Kind names -------------------------------------------------------------------------------

const char* GetKindName(unsigned code)
{
    switch (code) {
    case 0: return "NULL_CODE";
    case 1: return "RAW_FILE_HEADER";
    case 2: return "STAT_TAG";
    case 3: return "LONG_STAT_TAG";
    case 16: return "TIME_TAG";
    case 17: return "LLA_POS_HAE";
    case 18: return "LLA_POS";
    case 19: return "PRN_RECORD";
    case 20: return "ECEF_POS";
    case 21: return "LLA_REF_POS";
    case 23: return "LLA_DBL_POS";
    case 25: return "ECEF_DBL_POS";
    case 26: return "LLA_POS_DELTA";
    case 27: return "ENU_VEL";
    case 28: return "CLOCK_DATA";
    case 29: return "LLA_POS_DELTA_F";
    case 42: return "PRN_DATA";
    case 43: return "DOP_DATA";
    case 44: return "SNR_DATA";
    case 48: return "BEGIN_FEATURE";
    case 49: return "END_FEATURE";
    case 50: return "ATTRIBUTE";
    case 51: return "BEGIN_DD";
    case 52: return "DD_DATA";
    case 53: return "END_DD";
    case 54: return "DD_FORMAT";
    case 58: return "RAW_MSMT_DATA";
    case 59: return "RAW_EPH_DATA";
    case 60: return "RAW_IONO_DATA";
    case 61: return "RAW_IODE_DATA";
    case 63: return "NESK_PKT";
    case 64: return "COLL_VERSION";
    case 65: return "COLL_CONFIG";
    case 66: return "RCVR_VERSION";
    case 67: return "RCVR_CONFIG";
    case 69: return "SURVEY_STATION";
    case 70: return "CPHASE_HDR";
    case 71: return "CPHASE_DATA";
    case 72: return "L2_CPHASE_DATA";
    case 73: return "ALM_DATA";
    case 74: return "MSMT_DATA";
    case 75: return "EPH_DATA";
    case 76: return "IONO_DATA";
    case 77: return "IODE_DATA";
    case 78: return "NAV_DATA";
    case 80: return "RTCM_HEADER";
    case 81: return "RTCM_TYPE1";
    case 82: return "RTCM_TYPE2";
    case 101: return "YORK_TRUTH_DATA";
    case 106: return "HAT_MSMT";
    case 107: return "HAT_MATRIX";
    case 108: return "HAT_CALIB";
    case 109: return "HAT_SOLN";
    case 110: return "HAT_SENSOR";
    case 248: return "FEATURE_DEFAULTS";
    case 249: return "STRING_DATA";
    case 250: return "TEXT_DATA";
    case 251: return "NUMERIC_DATA";
    case 252: return "NUMERIC_SENSOR";
    case 253: return "UNINTERPRETED_SENSOR";
    case 255: return "SSF_HEADER";
    // tUnknownSSFRecord::GetType returns this code whatever the record was read as; the type it
    // was created for is in its Code().
    case 4095: return "kgusUNKNOWN_SSF_RECORD";
    default: return "<unknown!>";
    }
}

// ---- Base ---------------------------------------------------------------------------------------

bool tSSFRecord::StreamOK(const CFile& file)
{
    // A position equal to the length passes, since the last record of a file may end there.
    return file.IsOpen() && file.GetPosition() <= file.GetLength();
}

std::uint32_t SSFReadBytes(CFile& file, void* data, std::uint32_t count)
{
    // With a count of 0 the file is not touched, so the null pointer an empty vector may give does
    // not reach CFile.
    return count ? file.Read(data, count) : 0;
}

void SSFWriteBytes(CFile& file, const void* data, std::uint32_t count)
{
    if (count) file.Write(data, count);
}

std::uint32_t tUnknownSSFRecord::Read(CFile& file, std::uint32_t length)
{
    bytes_.assign(length, 0);
    const std::uint32_t got = SSFReadBytes(file, bytes_.data(), length);
    // After a short read the block shrinks to the bytes that came, so GetLength and Write do not
    // cover the zeros filled in before.
    if (got < length) bytes_.resize(got);
    return ReadStatus(file);
}

std::uint32_t tUnknownSSFRecord::Write(CFile& file)
{
    SSFWriteBytes(file, bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
    return WriteStatus(file);
}

// ---- Data dictionary kinds ------------------------------------------------------------------------

bool tBeginDDRecord::Validate() const
{
    // The texts start at 2 and 28, with the time stamp at 24 and the number at 70 behind them,
    // hence the widths 22 and 42.
    return ssf::TextLength(image.data(), kSize, 2) <= 22 && ssf::TextLength(image.data(), kSize, 28) <= 42;
}

std::int64_t tBeginDDRecord::GetTime() const
{
    // The seconds are unsigned and widened before the multiplication, which would overflow 32
    // bits. For 1000000000 the result is 10000000000000000 + 116444736000000000 =
    // 126444736000000000.
    return static_cast<std::int64_t>(ssf::U32(image.data(), 24)) * 10000000LL + epoch1970_;
}

void tBeginDDRecord::SetTime(std::int64_t fileTime)
{
    ssf::SetU32(image.data(), 24, static_cast<DWORD>((fileTime - epoch1970_) / 10000000LL));
}

std::uint32_t tDDDataRecord::Read(CFile& file, std::uint32_t length)
{
    const std::uint32_t status = tSSFFixedRecord::Read(file, length);
    // This changes bytes 86 to 89 in memory only, so a record written back, or a checksum taken
    // over the image, has spaces where the file had a leading zero.
    if (image[86] == 0) std::memset(image.data() + 86, ' ', 4);
    return status;
}

bool tDDDataRecord::Validate() const
{
    const BYTE* d = image.data();
    // The texts lie back to back: 22 bytes at 4, 8 at 26, 8 at 34 and 42 at 42, up to the flags at
    // 84. A text may fill its field here, while the getters return at most one character less than
    // the width.
    return ssf::CodeValid(d, 0) && ssf::TextLength(d, kSize, 4) <= 22 && ssf::TextLength(d, kSize, 26) <= 8 &&
           ssf::TextLength(d, kSize, 34) <= 8 && ssf::TextLength(d, kSize, 42) <= 42;
}

CString tDDDataRecord::GetCode() const { return SSFCode(image.data()); }
void tDDDataRecord::SetCode(const CString& code) { SSFSetCode(image.data(), code); }

bool tDDFormatRecord::Validate() const { return image[3] <= 6; }

bool tBeginFeatureRecord::Validate() const
{
    // The constructor sets the word at 0 but leaves byte 2 at zero, so a new record is not valid
    // until that byte gets a value from 1 to 4.
    static const ssf::FieldRule rules[] = {{0, 'w', 1, kSSFAny}, {2, 'b', 1, 4}};
    return ssf::CheckRules(image.data(), rules);
}

bool tAttributeRecord::Validate() const
{
    static const ssf::FieldRule rules[] = {{4, 'f', -kSSFAny, kSSFAny}};
    return ssf::CodeValid(image.data(), 0) && ssf::CheckRules(image.data(), rules);
}

CString tAttributeRecord::GetCode() const { return SSFCode(image.data()); }
void tAttributeRecord::SetCode(const CString& code) { SSFSetCode(image.data(), code); }

bool tFeatureDefaultsRecord::Validate() const
{
    static const ssf::FieldRule rules[] = {{6, 'd', -kSSFAny, kSSFAny},  {14, 'd', -kSSFAny, kSSFAny},
                                           {22, 'd', -kSSFAny, kSSFAny}, {34, 'd', -kSSFAny, kSSFAny},
                                           {44, 'd', -kSSFAny, kSSFAny}, {52, 'd', -kSSFAny, kSSFAny}};
    return ssf::CheckRules(image.data(), rules);
}

tNumericDataRecord::tNumericDataRecord(const CString& code, double value, BYTE byte9, int value10, int value14)
{
    SetCode(code);
    // The value is narrowed to a float, so 0.1 comes back from GetValue as about 0.1000000015.
    SetValue(value);
    // 8 is the highest value Validate accepts for this byte.
    image[8] = 8;
    image[9] = byte9;
    ssf::SetU32(image.data(), 10, static_cast<DWORD>(value10));
    ssf::SetU32(image.data(), 14, static_cast<DWORD>(value14));
}

bool tNumericDataRecord::Validate() const
{
    static const ssf::FieldRule rules[] = {{4, 'f', -kSSFAny, kSSFAny}, {8, 'b', 0, 8}};
    return ssf::CodeValid(image.data(), 0) && ssf::CheckRules(image.data(), rules);
}

CString tNumericDataRecord::GetCode() const { return SSFCode(image.data()); }
void tNumericDataRecord::SetCode(const CString& code) { SSFSetCode(image.data(), code); }

bool tNumericSensorRecord::Validate() const
{
    static const ssf::FieldRule rules[] = {{0, 'f', -kSSFAny, kSSFAny}, {4, 'b', 0, 8}, {6, 'w', 0, 1}};
    return ssf::CheckRules(image.data(), rules) && ssf::TextLength(image.data(), kSize, 8) <= 20;
}

bool tSSFHeaderRecord::Validate() const
{
    const double pi = 3.14159265358979323846;
    const ssf::FieldRule rules[] = {{86, 'i', 0, kSSFAny},           {90, 'i', 0, kSSFAny},
                                    {96, 'h', 1, 2080},              {98, 'd', 0, 604800},
                                    {106, 'd', -pi / 2, pi / 2},     {114, 'd', -pi / 2, pi / 2},
                                    {122, 'd', -4900000, 4900000},   {130, 'i', 0, kSSFAny}};
    // The text may take the 82 bytes from 4 up to the start time at 86. The order of start and end
    // relates two fields, which a FieldRule cannot express.
    return ssf::CheckRules(image.data(), rules) && ssf::TextLength(image.data(), kSize, 4) <= 82 &&
           ssf::I32(image.data(), 90) >= ssf::I32(image.data(), 86);
}

std::int64_t tSSFHeaderRecord::GetStartTime() const
{
    return static_cast<std::int64_t>(ssf::I32(image.data(), 86)) * 10000000LL + epoch1970_;
}

std::int64_t tSSFHeaderRecord::GetEndTime() const
{
    return static_cast<std::int64_t>(ssf::I32(image.data(), 90)) * 10000000LL + epoch1970_;
}

void tSSFHeaderRecord::SetStartTime(std::int64_t t)
{
    const std::int64_t sinceGPS = t - epochGPS_;
    // A time 8 days after the GPS epoch gives week 1 and 86400 seconds of the week, and 316656000
    // at offset 86. Fractions of a second survive in the float64 at 98 but not at 86. A time
    // within the first week gives week 0, which Validate rejects.
    const std::int64_t week = sinceGPS / kSSFWeek;
    ssf::SetU16(image.data(), 96, static_cast<WORD>(week));
    ssf::SetF64(image.data(), 98, static_cast<double>(sinceGPS - week * kSSFWeek) / 10000000.0);
    ssf::SetU32(image.data(), 86, static_cast<DWORD>((t - epoch1970_) / 10000000LL));
}

void tSSFHeaderRecord::SetEndTime(std::int64_t t)
{
    int end = static_cast<int>((t - epoch1970_) / 10000000LL);
    // The start time has to be set first, because the end is compared with the one already stored:
    // with a start of 1000, an end of 900 becomes 1000. SetStartTime does not move an end that it
    // overtakes.
    const int start = ssf::I32(image.data(), 86);
    if (end < start) end = start;
    ssf::SetU32(image.data(), 90, static_cast<DWORD>(end));
}

void tSSFHeaderRecord::SetValue134(int v)
{
    ssf::SetU32(image.data(), 134, static_cast<DWORD>(v));
    // For 70000 the word at 94 gets 70000 - 65536 = 4464.
    if (v != -1) ssf::SetU16(image.data(), 94, static_cast<WORD>(v & 0xFFFF));
}

// ---- Variable-length kinds ------------------------------------------------------------------------

tStringDataRecord::tStringDataRecord() = default;

tStringDataRecord::tStringDataRecord(const CString& code, double value, const CString& text)
{
    SSFSetCode(head_.data(), code);
    ssf::SetF32(head_.data(), 4, static_cast<float>(value));
    SetText(win::Utf8ToAnsiFile(text.str()));
}

CString tStringDataRecord::GetCode() const { return SSFCode(head_.data()); }
void tStringDataRecord::SetCode(const CString& code) { SSFSetCode(head_.data(), code); }

void tStringDataRecord::SetText(const std::string& bytes)
{
    // Without a zero byte find returns npos and the whole text is kept. An embedded zero must end
    // the text here, because Write marks the end with one.
    text_ = bytes.substr(0, bytes.find('\0'));
    ssf::SetU16(head_.data(), 8, static_cast<WORD>(text_.size()));
}

std::uint32_t tStringDataRecord::Read(CFile& file, std::uint32_t)
{
    SSFReadBytes(file, head_.data(), 10);
    // The length comes from the head, not from the argument. The zero byte that Write puts after
    // the text stays unread, so the file then stands one byte before the end of such a block.
    const WORD n = ssf::U16(head_.data(), 8);
    std::string bytes(n, '\0');
    bytes.resize(SSFReadBytes(file, bytes.data(), n));
    // The head keeps the length as read. With a length of 5 and the bytes 'a', 'b', 0, 'c', 'd'
    // the text is "ab", and Validate rejects the record because 5 is not 2.
    text_ = bytes.substr(0, bytes.find('\0'));
    return ReadStatus(file);
}

std::uint32_t tStringDataRecord::Write(CFile& file)
{
    ssf::SetU16(head_.data(), 8, static_cast<WORD>(text_.size()));
    SSFWriteBytes(file, head_.data(), 10);
    // The extra byte is the zero that c_str() guarantees. A text of 3 bytes gives a block of 10 +
    // 4 = 14, matching the 3 + 11 of GetLength.
    SSFWriteBytes(file, text_.c_str(), static_cast<std::uint32_t>(text_.size() + 1));
    return WriteStatus(file);
}

bool tStringDataRecord::Validate() const
{
    return LengthField() == text_.size() && ssf::Finite(ssf::F32(head_.data(), 4)) && ssf::CodeValid(head_.data(), 0);
}

void tTextDataRecord::SetText(const std::string& bytes) { text_ = bytes.substr(0, bytes.find('\0')); }

std::uint32_t tTextDataRecord::Read(CFile& file, std::uint32_t length)
{
    std::string bytes(length, '\0');
    bytes.resize(SSFReadBytes(file, bytes.data(), length));
    // SetText drops the closing zero, and GetLength and Write add it again: a block of "abc" and a
    // zero is 4 bytes, its text 3.
    SetText(bytes);
    return ReadStatus(file);
}

std::uint32_t tTextDataRecord::Write(CFile& file)
{
    SSFWriteBytes(file, text_.c_str(), static_cast<std::uint32_t>(text_.size() + 1));
    return WriteStatus(file);
}

tUninterpretedSensorRecord::tUninterpretedSensorRecord(double value, WORD value6, const CString& text)
{
    ssf::SetF32(head_.data(), 0, static_cast<float>(value));
    ssf::SetU16(head_.data(), 6, value6);
    // The conversion comes before the measuring, since the length field counts converted bytes: é
    // takes two bytes in UTF-8 but one in Windows-1252.
    const std::string bytes = win::Utf8ToAnsiFile(text.str());
    text_ = bytes.substr(0, bytes.find('\0'));
    ssf::SetU16(head_.data(), 4, static_cast<WORD>(text_.size()));
}

std::uint32_t tUninterpretedSensorRecord::Read(CFile& file, std::uint32_t)
{
    SSFReadBytes(file, head_.data(), 8);
    const WORD n = ssf::U16(head_.data(), 4);
    std::string bytes(n, '\0');
    bytes.resize(SSFReadBytes(file, bytes.data(), n));
    text_ = bytes.substr(0, bytes.find('\0'));
    return ReadStatus(file);
}

std::uint32_t tUninterpretedSensorRecord::Write(CFile& file)
{
    ssf::SetU16(head_.data(), 4, static_cast<WORD>(text_.size()));
    SSFWriteBytes(file, head_.data(), 8);
    SSFWriteBytes(file, text_.c_str(), static_cast<std::uint32_t>(text_.size() + 1));
    return WriteStatus(file);
}

bool tUninterpretedSensorRecord::Validate() const
{
    // The lengths differ when a zero byte or the end of the file cut the text short in Read.
    return ssf::Finite(ssf::F32(head_.data(), 0)) && ssf::U16(head_.data(), 4) == text_.size();
}

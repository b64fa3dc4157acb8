#include "survey/dcimport/tSDRFileReaderBase.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/DatabaseNames.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSFile.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/win/CodePage.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tSDRRecordCode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdr_reader_detail {

constexpr double kInternationalFoot = 3.28083989501;
constexpr double kUSSurveyFoot = 3.28083333333;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;

// Kinds whose lines the reader does not take by their own code.
constexpr std::int32_t kKind24 = 24, kKind48 = 48, kKind51 = 51, kKind52 = 52, kKind55 = 55;
constexpr std::int32_t kKind58 = 58, kKindB6 = 116, kKindC6 = 126, kKindD2 = 132;

// The C locale, so that numbers read alike whatever LC_NUMERIC the process runs with.
locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

inline bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// A field's bytes (Windows-1252) as UTF-8; ASCII stands as it is.
tString FieldText(std::string_view s)
{
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) return tString(win::AnsiFileToUtf8(s));
    return tString(s);
}

// The string holds exactly the bytes afterwards, whatever it held before. Where it already holds
// as many, they are overwritten in place (a field's bytes are read into the same kept record for
// line after line, mostly as many as the line before gave it); a short text is copied as
// overlapping words, without a call.
[[gnu::always_inline]] inline void AssignBytes(std::string& bytes, const char* s, std::size_t n)
{
    if (n > bytes.size()) [[unlikely]] {
        bytes.clear();
        bytes.append(s, n);
        return;
    }
    char* to = bytes.data();
    if (n >= 8 && n <= 16) {
        std::uint64_t first, last;
        std::memcpy(&first, s, 8);
        std::memcpy(&last, s + n - 8, 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + n - 8, &last, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t first, last;
        std::memcpy(&first, s, 4);
        std::memcpy(&last, s + n - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + n - 4, &last, 4);
    } else if (n > 0 && n < 4) {
        to[0] = s[0];
        to[n / 2] = s[n / 2];
        to[n - 1] = s[n - 1];
    } else if (n > 16) {
        std::memcpy(to, s, n);
    }
    if (n != bytes.size()) bytes.erase(n);
}

// A text with a byte of the code page's upper half, turned into UTF-8: kept out of line, so
// that the ASCII path of AssignFieldText stays small enough to be inlined.
[[gnu::noinline]] void AssignConvertedText(tString& text, std::string_view s)
{
    text = tString(win::AnsiFileToUtf8(s));
}

// FieldText into a record's string: an ASCII text is copied into the string's own storage,
// without a string made for it first.
[[gnu::always_inline]] inline void AssignFieldText(tString& text, std::string_view s)
{
    // Any byte at or above 0x80, eight bytes at a time; the last word (or the two halves of a
    // short text, or its first, middle and last byte) overlaps the words before it, so that no
    // byte is looked at one by one.
    const char* const at = s.data();
    const std::size_t n = s.size();
    std::uint64_t high = 0;
    if (n >= 8) {
        std::memcpy(&high, at + n - 8, 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, at + i, 8);
            high |= word;
        }
    } else if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + n - 4, 4);
        high = first | last;
    } else if (n > 0) {
        high = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[n / 2]) |
               static_cast<unsigned char>(at[n - 1]);
    }
    if (high & 0x8080808080808080ull) [[unlikely]] {
        AssignConvertedText(text, s);
        return;
    }
    AssignBytes(text.str(), s.data(), s.size());
}

// Whether a sub-code is the two characters given.
[[gnu::always_inline]] inline bool IsSubCode(const tString& subCode, const char (&code)[3])
{
    const std::string& s = subCode.str();
    return s.size() == 2 && s[0] == code[0] && s[1] == code[1];
}

// The field's text without its trailing blanks.
[[gnu::always_inline]] inline void AssignTrimmedRight(tString& text, std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    AssignFieldText(text, s);
}

tString TrimBoth(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return FieldText(s);
}

// The C library's integer conversion: leading white space, an optional sign, digits; no digits
// give 0.
long ParseLong(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Fields are short; a longer run of digits is held at a value beyond every 32-bit integer.
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min(v * 10 + (s[i] - '0'), 100000000000L);
    return negative ? -v : v;
}

// The plain decimal form of nearly every field ("  1234.567", "-0.25"): an optional sign and at
// most 15 digits, a point among them or after them, and no exponent. Its digits make an exact
// integer below 2^53 and its scale an exact power of ten, so the one division rounds to the same
// double as every correctly rounding reader (strtod, from_chars). False for every other text.
[[gnu::always_inline]] inline bool ParsePlainDecimal(std::string_view s, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // Leading zeros count among the digits here: a field that has more than 15 digits in all
    // goes to the full reader, which reads it as exactly.
    std::uint64_t mantissa = 0;
    const char* const first = p;
    for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    std::ptrdiff_t digits = p - first, scale = 0;
    if (p < end && *p == '.') {
        const char* const point = ++p;
        for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        scale = p - point;
        digits += scale;
    }
    // A text without digits or with more of them than the exact form holds, an exponent and a
    // hexadecimal number go to the full reader.
    if (digits == 0 || digits > 15) return false;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')) return false;
    const double v = static_cast<double>(mantissa) / kPowersOfTen[scale];
    value = negative ? -v : v;
    return true;
}

#if defined(__SSE2__)
// Up to eight digits whose bytes end the word (the first digit in the word's lowest byte of them,
// as the bytes lie in the line), as a number; the word's lower bytes, before the digits, are read
// as zeros whatever they hold. count is 1 to 8.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint64_t word, unsigned count)
{
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    const std::uint64_t keep = ~0ull << (8 * (8 - count));
    word = ((word & keep) | (kZeros & ~keep)) - kZeros;
    word = word * 10 + (word >> 8);
    return (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

// The run of count digits (0 to 8) at offset from at, where at has sixteen bytes that may be read
// and the run lies within them.
[[gnu::always_inline]] inline std::uint64_t DigitRun(const char* at, unsigned offset, unsigned count)
{
    if (count == 0) return 0;
    std::uint64_t word;
    if (offset <= 8) {
        // The word from the run's start: its digits moved up to the word's top.
        std::memcpy(&word, at + offset, 8);
        word <<= 8 * (8 - count);
    } else {
        // The word that ends with the run.
        std::memcpy(&word, at + offset + count - 8, 8);
    }
    return EightDigits(word, count);
}

// ParsePlainDecimal for a field of at most sixteen bytes with sixteen bytes that may be read at
// its start, leading blanks included, its bytes classified sixteen at a time and each run of
// digits read as a word: the fields of a job ("  1234.567", "   -0.2500"), whose whole and
// decimal runs are each of at most eight digits. The same answer as ParsePlainDecimal after the
// leading blanks where it answers; false for every other field (it may hold no number, a longer
// run, an exponent or a hexadecimal number), which the plain reader then reads.
[[gnu::always_inline]] inline bool ParseShortDecimal(const char* at, std::size_t size, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr std::uint64_t kWholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned inField = size >= 16 ? 0xFFFFu : (1u << size) - 1u;
    const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) & inField;
    const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const unsigned digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets))) & inField;
    unsigned p = static_cast<unsigned>(__builtin_ctz(~blanks));
    if (p >= size) return false;
    bool negative = false;
    const bool sign = at[p] == '+' || at[p] == '-';
    if (sign) negative = at[p++] == '-';
    const unsigned whole = static_cast<unsigned>(__builtin_ctz(~(digits >> p)));
    // A field whose first byte after its blanks is neither a digit nor a sign holds no number.
    if (whole == 0 && !sign) return false;
    const unsigned wholeAt = p;
    p += whole;
    unsigned decimals = 0, decimalsAt = p;
    const bool point = p < size && at[p] == '.';
    if (point) {
        decimalsAt = ++p;
        decimals = static_cast<unsigned>(__builtin_ctz(~(digits >> p)));
        p += decimals;
    }
    if (whole + decimals == 0 || whole > 8 || decimals > 8 || whole + decimals > 15) return false;
    if (p < size && (at[p] == 'e' || at[p] == 'E' || at[p] == 'x' || at[p] == 'X')) return false;
    std::uint64_t mantissa;
    if (whole + decimals + (point ? 1 : 0) <= 8 && p >= 8) {
        // The usual field: the eight bytes that end with the number and hold all of it, its
        // point taken out by moving the bytes before it up by one, read as one word.
        std::uint64_t word;
        std::memcpy(&word, at + p - 8, 8);
        if (point) {
            const unsigned at8 = decimalsAt - 1 - (p - 8);
            const std::uint64_t before = (1ull << (8 * at8)) - 1;
            word = (word & (~before << 8)) | ((word & before) << 8);
        }
        mantissa = EightDigits(word, whole + decimals);
    } else {
        mantissa = DigitRun(at, wholeAt, whole) * kWholePowersOfTen[decimals] + DigitRun(at, decimalsAt, decimals);
    }
    const double v = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    value = negative ? -v : v;
    return true;
}

// The usual real field of a job, whole in the line ("  1234.567", "   -1.5000", " 12345.678"):
// w bytes (9 to 16, sixteen of which may be read from at) of leading blanks, an optional sign,
// and digits with at most one point among or after them, the first right after the blanks and
// sign, running to the field's end and at most eight digits long. Read as one word, as
// ParseShortDecimal reads such a number, to the same value; false for every other field.
[[gnu::always_inline]] inline bool ParseFullDecimal(const char* at, unsigned w, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned field = (1u << w) - 1u;
    const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const unsigned digits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets))) & field;
    const unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) & field;
    const unsigned first = static_cast<unsigned>(__builtin_ctz(~blanks));
    if (first >= w) return false;
    const char lead = at[first];
    const bool negative = lead == '-';
    const unsigned start = first + ((negative || lead == '+') ? 1u : 0u);
    const unsigned number = field & ~((1u << start) - 1u);
    // Nine bytes are eight digits and a point (the first byte a digit, so the point lies in the
    // last eight).
    const unsigned bytesOfNumber = w - start;
    if (bytesOfNumber > 8 && (bytesOfNumber > 9 || !points)) return false;
    if (!(digits >> start & 1u) || (digits | points) != number || (points & (points - 1u)) != 0) return false;
    std::uint64_t word;
    std::memcpy(&word, at + w - 8, 8);
    unsigned count = bytesOfNumber;
    unsigned decimals = 0;
    if (points) {
        // The point taken out by moving the bytes before it up by one; of nine bytes, the first
        // digit (the byte before the word) moved into the word's first byte.
        const unsigned point = static_cast<unsigned>(__builtin_ctz(points));
        const std::uint64_t before = (1ull << (8 * (point - (w - 8)))) - 1;
        word = (word & (~before << 8)) | ((word & before) << 8);
        if (bytesOfNumber == 9) [[unlikely]]
            word |= static_cast<unsigned char>(at[w - 9]);
        decimals = w - 1 - point;
        --count;
    }
    const double v = static_cast<double>(EightDigits(word, count)) / kPowersOfTen[decimals];
    value = negative ? -v : v;
    return true;
}
#endif

// The C library's real conversion in the C locale (the longest number at the start of the text,
// 0 where none begins it) of a text that begins with a digit or a sign. Decimal numbers are read
// by from_chars, which rounds as strtod does; the rest (hexadecimal numbers, values beyond the
// range of a double) by strtod.
double ParseRealFully(std::string_view s)
{
    std::string_view digits = s;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    const bool hexadecimal = digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (!hexadecimal && !digits.empty() && digits.front() != '+' && digits.front() != '-') {
        double v = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (error == std::errc()) return negative ? -v : v;
        if (error == std::errc::invalid_argument) return 0.0;
    }
    char text[64];
    const std::size_t n = std::min(s.size(), sizeof text - 1);
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    return strtod_l(text, nullptr, CLocale());
}

// The whole text is an optional sign and digits that fit a 32-bit integer.
[[gnu::always_inline]] inline bool IsWholeNumber(std::string_view s, std::int32_t& value)
{
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size() || s.size() - i > 10) return false;
    std::int64_t v = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + (s[k] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The first n characters of a UTF-8 text.
tString FirstCharacters(const tString& text, int n)
{
    const std::string& s = text.str();
    std::size_t i = 0;
    for (int count = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) break;
            ++count;
        }
    }
    return tString(s.substr(0, i));
}

std::unique_ptr<tTypedConverterBase<double>> DateTimeConverter(int type, const char* mask)
{
    try {
        std::unique_ptr<tTypedConverterBase<double>> copy;
        const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(static_cast<tSurveyFieldTypes>(type));
        if (registered)
            copy.reset(registered->Clone());
        else
            copy.reset(new tTypeConverter<double, tCOMDateTimeConverter>(static_cast<tSurveyFieldTypes>(type),
                                                                         new tCOMDateTimeConverter()));
        tCOMConverterAbs<double>* component = copy->Component();
        if (!component || !component->IsKindOf(kCvtDateTimeConverter)) return nullptr;
        static_cast<tCOMDateTimeConverter*>(component)->PutFormat(mask);
        return copy;
    } catch (...) {
        // Without the converter component no date or time converts.
        return nullptr;
    }
}

} // namespace sdr_reader_detail

namespace sdr_reader_detail {

constinit tSDRReaderState gReaderState;

// The state, for the reader's own use: the same object as Global, without a call.
inline tSDRReaderState& ReaderState() { return gReaderState; }

} // namespace sdr_reader_detail

// Reads the fields of a structure, one field reader per mark.
class tSDRFileReaderBase::tFieldReader {
public:
    explicit tFieldReader(tSDRFileReaderBase& r) : r_(r) {}
    void D(const char*, double& v) { r_.DistanceField(v); }
    void A(const char*, double& v) { r_.AngleField(v, 0, true, false); }
    void A2(const char*, double& v) { r_.ReadAngle(v, 2, true, false); }
    void AC(const char*, double& v) { r_.ReadComplementAngle(v); }
    void AD(const char*, double& v) { r_.ReadDegreesAngle(v); }
    void AZ(const char*, double& v) { r_.ReadAzimuth(v); }
    void V(const char*, double& v) { r_.RealField(v, 0); }
    void V9(const char*, double& v) { r_.ReadRealOrNines(v); }
    void VK(const char*, double& v) { r_.ReadThousandths(v); }
    void G(const char*, double& v) { r_.ReadGrade(v); }
    void PR(const char*, double& v) { r_.ReadPressure(v); }
    void TE(const char*, double& v) { r_.ReadTemperature(v); }
    void DT(const char*, double& v) { r_.ReadDate(v); }
    void TM(const char*, double& v) { r_.ReadTime(v); }
    void NEZ(const char*, double& n, const char*, double& e, const char*, double& z) { r_.ReadCoordinates(n, e, z); }
    void PI(const char*, tSDRPointId& v) { r_.PointIdField(v); }
    void T(const char*, tString& v, int width) { r_.TextField(v, width); }
    void TQ(const char*, tString& v, int width) { r_.ReadQuotedText(v, width); }
    void TL(const char*, tString& v) { r_.ReadLongText(v); }
    void N(const char*, tString& v) { r_.ReadName(v, true); }
    void N0(const char*, tString& v) { r_.ReadName(v, false); }
    void I(const char*, std::int32_t& v, int width) { r_.ReadInteger(v, width); }
    void DG(const char*, std::int8_t& v) { r_.ReadDigit(v); }
    void CH(const char*, std::int32_t& v) { r_.ReadChoice(v); }
    void DB(const char*, std::int32_t& v) { r_.ReadDigitOrBlank(v); }
    void GT(const char*, tGPSTime& v) { r_.ReadGPSTime(v); }
    void Refraction(const char*, double& v)
    {
        std::int32_t choice = 0;
        r_.ReadChoice(choice);
        v = choice == 0 ? 0.142 : 0.2;
    }
    template <class T> void Set(const char*, T&) {}

private:
    tSDRFileReaderBase& r_;
};

namespace sdr_reader_detail {

// Puts every field of a kept record but its texts back to the value of a record just made (the
// null real, 0, a point id numbered -1). Its texts (the sub-code, the point ids' names, the code
// and the note) are left as they are: the reader of each kept kind gives every one of them the
// bytes of its field (empty beyond the line's end), overwriting what they held in place.
class tFieldClearer {
public:
    void D(const char*, double& v) { v = kNullDouble; }
    void A(const char*, double& v) { v = kNullDouble; }
    void AZ(const char*, double& v) { v = kNullDouble; }
    void NEZ(const char*, double& n, const char*, double& e, const char*, double& z) { n = e = z = kNullDouble; }
    void PI(const char*, tSDRPointId& v) { v.number = -1; }
    void T(const char*, tString&, int) {}
    void TQ(const char*, tString&, int) {}
    void DG(const char*, std::int8_t& v) { v = 0; }
    template <class T> void Set(const char*, T& v) { v = T(); }
};

// A kept record cleared for the next line: once read, as a record made for it would be.
template <class R>
R& Cleared(R& record)
{
    static_assert(std::is_same_v<R, tSDRRecordCode02> || std::is_same_v<R, tSDRRecordCode03> ||
                      std::is_same_v<R, tSDRRecordCode07> || std::is_same_v<R, tSDRRecordCode09> ||
                      std::is_same_v<R, tSDRRecordCode11> || std::is_same_v<R, tSDRRecordCode13> ||
                      std::is_same_v<R, tSDRRecordCode69>,
                  "only the kept kinds, whose fields all start as the clearer leaves them and whose "
                  "texts are all read from their fields");
    record.kind = R::kKind;
    tFieldClearer clearer;
    record.Visit(clearer);
    return record;
}

} // namespace sdr_reader_detail

struct tSDRFileReaderBase::tKeptRecords {
    tSDRRecordCode02 r02;
    tSDRRecordCode03 r03;
    tSDRRecordCode07 r07;
    tSDRRecordCode69 r08;
    tSDRRecordCode09 r09;
    tSDRRecordCode11 r11;
    tSDRRecordCode13 r13;
};

tSDRFileReaderBase::tSDRFileReaderBase() { Initialise(); }

tSDRFileReaderBase::tSDRFileReaderBase(tFileImportProgress* progress) : progress_(progress) { Initialise(); }

tSDRFileReaderBase::tSDRFileReaderBase(const tSDRFileReaderBase& reader, tMeasuring)
    : header_(reader.header_), job_(reader.job_), measuring_(true), kept_(std::make_unique<tKeptRecords>()),
      settingsNoteCounter_(reader.settingsNoteCounter_), laterThanSDR1_(reader.laterThanSDR1_),
      extendedFormat_(reader.extendedFormat_), ovFile_(reader.ovFile_), wideReals_(reader.wideReals_),
      widePointIds_(reader.widePointIds_), zone_(reader.zone_)
{
    // The process-wide line number and record kind are not reset: the reader being measured for
    // goes on with them. Dates and times are not converted (their fields are taken all the same).
    std::copy(std::begin(reader.ov_), std::end(reader.ov_), std::begin(ov_));
}

void tSDRFileReaderBase::Initialise()
{
    kept_ = std::make_unique<tKeptRecords>();
    sdr_reader_detail::ReaderState().Reset();
    header_.angleUnit = header_.distanceUnit = header_.pressureUnit = 1;
    header_.temperatureUnit = header_.coordinateOrder = header_.unit6 = 1;
    job_.setting1 = job_.setting2 = job_.setting3 = job_.setting4 = job_.setting5 = 1;
    job_.refraction = 0.2;
    TakeProjectZoneOrientation();
    dateConverter_ = sdr_reader_detail::DateTimeConverter(146, "yyyy-MM-dd");
    timeConverter_ = sdr_reader_detail::DateTimeConverter(147, "HH:mm:ss");
}

void tSDRFileReaderBase::TakeProjectZoneOrientation()
{
    tDCImportSeams& seams = tDCImportSeams::Get();
    tZoneOrientation zone;
    if (seams.projectZoneOrientation && seams.projectZoneOrientation(zone)) zone_ = zone;
}

tSDRFileReaderBase::~tSDRFileReaderBase()
{
    if (file_) std::fclose(file_);
}

bool tSDRFileReaderBase::Open(const tString& path)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    pushedBack_ = dataEnded_ = false;
    cut_ = unended_ = tCutRecord();
    DropBuffer();
    file_ = tOSFile::Open(path, "rb");
    if (!file_) return false;
    return CheckFormat();
}

void tSDRFileReaderBase::Close()
{
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    OnEndOfFile();
}

// ---------------------------------------------------------------------------------------------
// Line source

bool tSDRFileReaderBase::FillBuffer()
{
    blockAt_ = blockEnd_ = 0;
    if (!file_) return false;
    // With room for the line stop search's last step of sixteen bytes after the block's end.
    if (!block_) block_ = std::make_unique<char[]>(kReadBlockSize + 16);
    blockEnd_ = std::fread(block_.get(), 1, kReadBlockSize, file_);
    return blockEnd_ > 0;
}

void tSDRFileReaderBase::DropBuffer()
{
    blockAt_ = blockEnd_ = 0;
    consumed_ = 0;
}

namespace sdr_reader_detail {

// Where the first line feed, NUL or Ctrl-Z of the bytes lies (their count when none does),
// sixteen bytes at a time. The bytes are read in whole steps of sixteen, up to fifteen past the
// count: the read block has that much room after its end.
inline std::size_t FindLineStop(const char* at, std::size_t count)
{
#if defined(__SSE2__)
    // A line feed (0x0A) and a Ctrl-Z (0x1A) differ by one bit: both are 0x1A with it set.
    const __m128i bit = _mm_set1_epi8(0x10), stops = _mm_set1_epi8('\x1A'), nul = _mm_setzero_si128();
    for (std::size_t i = 0; i < count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit), stops), _mm_cmpeq_epi8(bytes, nul));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask) return std::min(count, i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
    return count;
#else
    for (std::size_t i = 0; i < count; ++i)
        if (at[i] == '\n' || at[i] == '\0' || at[i] == '\x1A') return i;
    return count;
#endif
}

} // namespace sdr_reader_detail

namespace sdr_reader_detail {

// The value of each byte as a character of a record code ('0' to '9', 'A' to 'Z'), -1 for any
// other byte.
struct tCodeCharacters {
    std::int8_t value[256];
    constexpr tCodeCharacters() : value()
    {
        for (int ch = 0; ch < 256; ++ch)
            value[ch] = ch >= '0' && ch <= '9' ? static_cast<std::int8_t>(ch - '0')
                        : ch >= 'A' && ch <= 'Z' ? static_cast<std::int8_t>(ch - 'A' + 10)
                                                 : std::int8_t(-1);
    }
};
constexpr tCodeCharacters kCodeCharacters;

} // namespace sdr_reader_detail

bool tSDRFileReaderBase::ReadPhysicalLine()
{
    // A measuring reader looks past its one line only once its record's own fields are read.
    if (measuring_ && measuredEnd_ < 0) measuredEnd_ = cursor_;
    line_[0] = '\0';
    text_ = line_;
    lineLength_ = 0;
    lineCode_ = kCodeUnread;
    cursor_ = 0;
    if (!file_ || dataEnded_) return false;
    // The usual line: whole in the block, ended by a line feed (a carriage return before it
    // dropped), shorter than the buffer and without a Ctrl-Z. It reads as the loop below reads it,
    // and is read where it lies in the block, its line end made its terminating NUL.
    if (blockAt_ < blockEnd_) {
        char* at = block_.get() + blockAt_;
        const std::size_t scan = std::min(blockEnd_ - blockAt_, static_cast<std::size_t>(kLineBufferSize));
        std::size_t stop = sdr_reader_detail::FindLineStop(at, scan);
        // A NUL byte ends the line's text, as it ends a C string; the bytes after it up to the
        // line end are still the line's.
        std::size_t text = stop;
        while (stop < scan && at[stop] == '\0') stop += 1 + sdr_reader_detail::FindLineStop(at + stop + 1, scan - stop - 1);
        if (stop < scan && at[stop] == '\n') {
            std::size_t length = stop;
            if (length > 0 && at[length - 1] == '\r') --length;
            if (length < static_cast<std::size_t>(kLineBufferSize - 1)) {
                at[length] = '\0';
                text_ = at;
                lineLength_ = static_cast<int>(std::min(text, length));
                blockAt_ += stop + 1;
                consumed_ += static_cast<std::int64_t>(stop + 1);
                ++sdr_reader_detail::ReaderState().lineNumber;
                return true;
            }
        }
    }
    int n = 0;
    bool newline = false;
    bool fileEnded = false;
    while (n < kLineBufferSize - 1) {
        if (blockAt_ == blockEnd_ && !FillBuffer()) {
            dataEnded_ = true;
            fileEnded = true;
            break;
        }
        // The run of plain bytes up to a line end, a carriage return or a Ctrl-Z, as much of it
        // as the line has room for.
        const char* at = block_.get() + blockAt_;
        const std::size_t take = std::min(blockEnd_ - blockAt_, static_cast<std::size_t>(kLineBufferSize - 1 - n));
        std::size_t k = 0;
        while (k < take && at[k] != '\n' && at[k] != '\r' && at[k] != '\x1A') ++k;
        std::memcpy(line_ + n, at, k);
        n += static_cast<int>(k);
        blockAt_ += k;
        consumed_ += static_cast<std::int64_t>(k);
        if (k == take) continue;
        const char c = at[k];
        ++blockAt_;
        ++consumed_;
        if (c == '\x1A') {
            dataEnded_ = true;
            break;
        }
        if (c == '\n') {
            newline = true;
            break;
        }
        // A carriage return ends the line before a line feed and is a character of the line
        // anywhere else.
        if (blockAt_ == blockEnd_) FillBuffer();
        if (blockAt_ < blockEnd_ && block_[blockAt_] == '\n') {
            ++blockAt_;
            ++consumed_;
            newline = true;
            break;
        }
        line_[n++] = '\r';
    }
    if (n == 0 && !newline) return false;
    line_[n] = '\0';
    // A NUL byte ends the line, as it ends the text of a C string.
    lineLength_ = static_cast<int>(std::strlen(line_));
    ++sdr_reader_detail::ReaderState().lineNumber;
    if (fileEnded && !newline && line_[0] != '\x02' && line_[0] != '\x03' &&
        std::any_of(line_, line_ + n, [](char c) { return !sdr_reader_detail::IsBlank(c) && c != '\r'; })) {
        // The bytes after the last line end. Where they hold every field of their record, the
        // record is read (an editor often leaves off the final line end), and the import tells the
        // user that its last field may have been cut. Otherwise the file was cut inside a record
        // (a field device stopped writing, a copy broke off): the bytes are a line, but no
        // record, and their code is not read.
        const bool whole = IsWholeRecord(std::string_view(line_, static_cast<std::size_t>(lineLength_)));
        tCutRecord& last = whole ? unended_ : cut_;
        last.line = sdr_reader_detail::ReaderState().lineNumber;
        last.byte = consumed_ - n;
        last.text.assign(line_, static_cast<std::size_t>(n));
        if (!whole) lineCode_ = kCodeBlank;
    }
    return true;
}

namespace sdr_reader_detail {

// The width of the text at the end of the kinds whose last field is a note or a long text: the
// field holds at most that many bytes, and a line may end anywhere in it.
constexpr int FreeTextWidth(std::int32_t kind)
{
    return kind == tSDRRecordCode13::kKind ? 60 : kind == kKindB6 || kind == 89 || kind == 96 ? 100 : 0;
}

constexpr bool IsStakeOutKind(std::int32_t kind) { return (kind >= 100 && kind <= 110) || kind == 129 || kind == 131 || kind == 133; }

} // namespace sdr_reader_detail

bool tSDRFileReaderBase::IsWholeRecord(std::string_view line) const
{
    // A carriage return at the line's end is the first half of a line end that lacks its line
    // feed, not a byte of the record.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    tSDRFileReaderBase probe(*this, tMeasuring{});
    probe.SetLine(line);
    // Looking past the line (for a note or a record that would follow) empties the buffer.
    const int length = probe.lineLength_;
    std::int32_t kind = 0;
    if (!probe.ReadRecordCode(kind)) return false;
    using namespace sdr_reader_detail;
    if (IsStakeOutKind(kind) || kind == kKind58 || kind == tSDRRecordCode59::kKind || kind == tSDRRecordCode60::kKind ||
        kind == tSDRRecordCode62::kKind || kind == kKindC6) {
        // A record that only follows another (in its stake-out run or its group): read as the
        // run or the group reads it, the line handed to it as the one read ahead.
        probe.cursor_ = 0;
        probe.pushedBack_ = true;
        probe.pushedLineNumber_ = probe.lineBeforeRead_ = ReaderState().lineNumber;
        if (IsStakeOutKind(kind)) {
            tStakeOutList list;
            probe.ReadStakeOutRun(list);
        } else {
            tSDRRecordCode62 r62;
            tSDRRecordCode59 r59;
            tSDRRecordCode60 r60;
            bool found[3];
            probe.ReadGroup(r62, r59, r60, found);
        }
    } else {
        probe.Dispatch(kind);
        if (probe.unknownKind_) return false;
    }
    const int end = probe.measuredEnd_ >= 0 ? probe.measuredEnd_ : probe.cursor_;
    return end - FreeTextWidth(kind) <= length;
}

bool tSDRFileReaderBase::ReadNextLine()
{
    // The usual line, taken here without the line source's loop: whole in the block, ended by a
    // line feed with no NUL or Ctrl-Z before it, shorter than the buffer, and beginning with a
    // byte that is neither a control character nor a blank (so neither a start- or end-of-text
    // line nor a blank one). It reads as ReadPhysicalLine reads it, and its record code is
    // looked at once here, as ParseRecordCode looks at a code of the scheme at a line's start.
    if (blockAt_ < blockEnd_ && !dataEnded_ && file_) [[likely]] {
        char* const at = block_.get() + blockAt_;
        const std::size_t scan = std::min(blockEnd_ - blockAt_, static_cast<std::size_t>(kLineBufferSize));
        const std::size_t stop = sdr_reader_detail::FindLineStop(at, scan);
        if (stop < scan && at[stop] == '\n' && static_cast<unsigned char>(at[0]) > ' ') [[likely]] {
            const std::size_t length = at[stop - 1] == '\r' ? stop - 1 : stop;
            if (length > 0 && length < static_cast<std::size_t>(kLineBufferSize - 1)) [[likely]] {
                tSDRReaderState& state = sdr_reader_detail::ReaderState();
                lineBeforeRead_ = state.lineNumber;
                at[length] = '\0';
                text_ = at;
                lineLength_ = static_cast<int>(length);
                cursor_ = 0;
                blockAt_ += stop + 1;
                consumed_ += static_cast<std::int64_t>(stop + 1);
                ++state.lineNumber;
                const int tens = sdr_reader_detail::kCodeCharacters.value[static_cast<unsigned char>(at[0])];
                const int units = sdr_reader_detail::kCodeCharacters.value[static_cast<unsigned char>(at[1])];
                if (length >= 2 && (tens | units) >= 0) {
                    lineCode_ = kCodeValid;
                    lineKind_ = 10 * tens + units;
                } else {
                    lineCode_ = kCodeUnread;
                }
                return true;
            }
        }
    }
    return ReadNextLineSlowly();
}

bool tSDRFileReaderBase::ReadNextLineSlowly()
{
    lineBeforeRead_ = sdr_reader_detail::ReaderState().lineNumber;
    bool replaced = false;
    for (;;) {
        if (!ReadPhysicalLine()) return false;
        if (text_[0] == '\x02' && !replaced) {
            // A start-of-text line: the next line takes its place.
            replaced = true;
            continue;
        }
        if (text_[0] == '\x03') {
            // End of text: nothing after it is data.
            text_ = line_;
            line_[0] = '\0';
            lineLength_ = 0;
            lineCode_ = kCodeUnread;
            dataEnded_ = true;
            return false;
        }
        bool blank = true;
        for (int i = 0; i < lineLength_ && blank; ++i) blank = sdr_reader_detail::IsBlank(text_[i]) || text_[i] == '\r';
        if (!blank) return true;
    }
}

void tSDRFileReaderBase::SetLine(std::string_view line)
{
    const std::size_t n = std::min<std::size_t>(line.size(), kLineBufferSize - 1);
    std::memcpy(line_, line.data(), n);
    line_[n] = '\0';
    text_ = line_;
    lineLength_ = static_cast<int>(std::strlen(line_));
    lineCode_ = kCodeUnread;
    cursor_ = 0;
    pushedBack_ = false;
}

bool tSDRFileReaderBase::CheckFormat()
{
    if (!ReadLine()) return false;
    bool ok = true;
    std::int32_t kind = -1;
    if (!ReadRecordCode(kind) || kind != 0) ok = false;
    tString sub;
    std::string_view raw = TakeField(2);
    if (raw.size() != 2 || !std::isalnum(static_cast<unsigned char>(raw[0])) ||
        !std::isalnum(static_cast<unsigned char>(raw[1])))
        ok = false;
    tString text;
    ReadText(text, 16);
    std::int32_t number = 0;
    ReadInteger(number, 4);
    if (number < 0 || number > 9999) ok = false;
    // Back to the start: the header is read again as the first record, under its own line number.
    std::clearerr(file_);
    const bool rewound = std::fseek(file_, 0, SEEK_SET) == 0;
    DropBuffer();
    pushedBack_ = dataEnded_ = false;
    cut_ = unended_ = tCutRecord();
    text_ = line_;
    line_[0] = '\0';
    lineLength_ = cursor_ = 0;
    lineCode_ = kCodeUnread;
    sdr_reader_detail::ReaderState().lineNumber = 0;
    return ok && rewound;
}

// ---------------------------------------------------------------------------------------------
// Field readers

bool tSDRFileReaderBase::ParseRecordCode(std::int32_t& kind)
{
    const bool atStart = cursor_ == 0;
    // The usual line: two characters of the scheme at its start, read through the table; the
    // same kind as the reading below gives them.
    if (atStart && lineLength_ >= 2) {
        const int tens = sdr_reader_detail::kCodeCharacters.value[static_cast<unsigned char>(text_[0])];
        const int units = sdr_reader_detail::kCodeCharacters.value[static_cast<unsigned char>(text_[1])];
        if ((tens | units) >= 0) {
            cursor_ = 2;
            kind = 10 * tens + units;
            lineCode_ = kCodeValid;
            lineKind_ = kind;
            return true;
        }
    }
    std::string_view raw = TakeField(2);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    if (raw.empty()) {
        if (atStart) lineCode_ = kCodeBlank;
        return false;
    }
    // Parsed as tSDRRecordCode::Parse parses a code, digit by digit (an invalid or missing
    // character counts 0), without a copy of the text.
    bool valid = true;
    const auto digit = [&valid](char ch) -> std::int32_t {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
        valid = false;
        return 0;
    };
    const std::int32_t tens = digit(raw[0]);
    kind = 10 * tens + digit(raw.size() > 1 ? raw[1] : '\0');
    if (atStart) {
        lineCode_ = valid ? kCodeValid : kCodeInvalid;
        lineKind_ = kind;
    }
    // A code with a character outside the scheme ("zz", "?0") is no record code: read as its
    // kind, a garbled line would replace the kept header or pass for a stake-out record.
    return valid;
}

bool tSDRFileReaderBase::ReadSubCode(tString& text)
{
    SubCodeField(text);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::SubCodeField(tString& text)
{
    // The usual sub-code: two bytes whole in the line, the second no blank, neither of the code
    // page's upper half, into a string that holds two already (a kept record's, from the line
    // before): its bytes written over, as TextField writes them.
    std::string& s = text.str();
    if (cursor_ + 2 <= lineLength_ && s.size() == 2) [[likely]] {
        const char first = text_[cursor_], second = text_[cursor_ + 1];
        if (second != ' ' && static_cast<unsigned char>(first) < 0x80 && static_cast<unsigned char>(second) < 0x80) [[likely]] {
            s[0] = first;
            s[1] = second;
            cursor_ += 2;
            return;
        }
    }
    TextField(text, 2);
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::TextField(tString& text, int width)
{
    sdr_reader_detail::AssignTrimmedRight(text, TakeField(width ? width : 16));
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::QuotedTextField(tString& text, int width)
{
    TextField(text, width);
    MakeStringSQLSafe(text);
}

bool tSDRFileReaderBase::ReadText(tString& text, int width)
{
    TextField(text, width);
    return true;
}

bool tSDRFileReaderBase::ReadQuotedText(tString& text, int width)
{
    QuotedTextField(text, width);
    return true;
}

bool tSDRFileReaderBase::ReadName(tString& text, bool validName)
{
    std::string_view raw = TakeField(20);
    text = validName ? MakeValidMDBName(sdr_reader_detail::FieldText(raw)) : sdr_reader_detail::TrimBoth(raw);
    return true;
}

bool tSDRFileReaderBase::ReadLongText(tString& text)
{
    text = sdr_reader_detail::TrimBoth(TakeField(100));
    return true;
}

bool tSDRFileReaderBase::ReadPointId(tSDRPointId& id)
{
    PointIdField(id);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::PointIdField(tSDRPointId& id)
{
#if defined(__SSE2__)
    // The usual narrow id, whole in the line, blanks and then digits to the field's end ("   7",
    // "0012"), its bytes classified at once (the line has sixteen bytes that may be read after
    // each of its bytes) and read in place: the number and the name without its leading zeros,
    // as below.
    if (!widePointIds_ && cursor_ + 4 <= lineLength_) [[likely]] {
        const char* const at = text_ + cursor_;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) & 0xFu;
        const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const unsigned digits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets))) & 0xFu;
        if (digits != 0 && (blanks | digits) == 0xFu) [[likely]] {
            const unsigned first = static_cast<unsigned>(__builtin_ctz(digits));
            if (blanks == (1u << first) - 1u) [[likely]] {
                // The four bytes as digits, the leading blanks as zeros (a blank and a zero differ
                // by one bit); the first byte is the thousands.
                std::uint32_t word;
                std::memcpy(&word, at, 4);
                word = (word | 0x10101010u) - 0x30303030u;
                word = word * 10 + (word >> 8);
                id.number = static_cast<std::int32_t>((word & 0xFFu) * 100 + ((word >> 16) & 0xFFu));
                const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0')))) & 0xFu;
                const unsigned name = std::min(first + static_cast<unsigned>(__builtin_ctz(~(zeros >> first))), 3u);
                sdr_reader_detail::AssignBytes(id.name.str(), at + name, 4 - name);
                cursor_ += 4;
                return;
            }
        }
    }
#endif
    std::string_view raw = TakeField(PointIdWidth());
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    id.number = -1;
    if (widePointIds_) {
        tString text = sdr_reader_detail::FieldText(raw);
        MakeStringSQLSafe(text);
        id.name = std::move(text);
        return;
    }
    // Digits and zeros are the same bytes in the file's code page and in UTF-8: the number and
    // the leading zeros are taken from the field's bytes.
    std::int32_t number = 0;
    if (sdr_reader_detail::IsWholeNumber(raw, number)) id.number = number;
    if (!raw.empty()) {
        std::size_t zeros = 0;
        while (zeros < raw.size() && raw[zeros] == '0') ++zeros;
        raw = zeros == raw.size() ? std::string_view("0") : raw.substr(zeros);
    }
    sdr_reader_detail::AssignFieldText(id.name, raw);
}

bool tSDRFileReaderBase::ReadInteger(std::int32_t& value, int width)
{
    // Held at the 32-bit limits where a wide field names a larger number.
    const long v = sdr_reader_detail::ParseLong(TakeField(width ? width : 4));
    value = static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    return true;
}

bool tSDRFileReaderBase::ReadDigit(std::int8_t& value)
{
    std::string_view raw = TakeField(1);
    const int ch = raw.empty() ? 0 : static_cast<signed char>(raw[0]);
    value = static_cast<std::int8_t>(ch - '0');
    return true;
}

bool tSDRFileReaderBase::ReadChoice(std::int32_t& value)
{
    std::string_view raw = TakeField(1);
    const int ch = raw.empty() ? 0 : static_cast<signed char>(raw[0]);
    value = ch - '1';
    return true;
}

bool tSDRFileReaderBase::ReadDigitOrBlank(std::int32_t& value)
{
    std::string_view raw = TakeField(1);
    if (!raw.empty() && raw[0] == ' ')
        value = -1;
    else
        value = static_cast<std::int32_t>(sdr_reader_detail::ParseLong(raw));
    return true;
}

[[gnu::always_inline]] inline bool tSDRFileReaderBase::RealField(double& value, int width)
{
    if (!width) width = RealFieldWidth();
#if defined(__SSE2__)
    // A field whole in the line, in the usual form: read without its bytes cut first. The
    // line has sixteen bytes that may be read after each of its bytes.
    if (width >= 9 && width <= 16 && cursor_ + width <= lineLength_ &&
        sdr_reader_detail::ParseFullDecimal(text_ + cursor_, static_cast<unsigned>(width), value)) [[likely]] {
        cursor_ += width;
        return true;
    }
#endif
    return RealFieldSlowly(value, width);
}

bool tSDRFileReaderBase::RealFieldSlowly(double& value, int width)
{
    std::string_view raw = TakeField(width);
#if defined(__SSE2__)
    // The line has sixteen bytes that may be read after each of its bytes (the read block and
    // the line buffer have room after their ends).
    if (raw.size() <= 16 && !raw.empty() && sdr_reader_detail::ParseShortDecimal(raw.data(), raw.size(), value)) return true;
#endif
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    value = kNullDouble;
    if (raw.empty()) return false;
    const char first = raw.front();
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-')) return false;
    // A plain decimal is a finite number below the null real.
    if (sdr_reader_detail::ParsePlainDecimal(raw, value)) return true;
    value = sdr_reader_detail::ParseRealFully(raw);
    // "-inf", "+nan" or a number beyond the double range hold no value a survey can use.
    if (!std::isfinite(value)) value = kNullDouble;
    return !IsNullDouble(value);
}

bool tSDRFileReaderBase::ReadReal(double& value, int width)
{
    RealField(value, width);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::DistanceField(double& value)
{
    // Read and turned into metres in a register, stored once.
    double v;
    if (RealField(v, 0)) {
        if (header_.distanceUnit == 2)
            v /= sdr_reader_detail::kInternationalFoot;
        else if (header_.distanceUnit == 3)
            v /= sdr_reader_detail::kUSSurveyFoot;
    }
    value = v;
}

bool tSDRFileReaderBase::ReadDistance(double& value)
{
    DistanceField(value);
    return true;
}

bool tSDRFileReaderBase::ReadThousandths(double& value)
{
    ReadReal(value);
    if (!IsNullDouble(value)) value /= 1000.0;
    return true;
}

bool tSDRFileReaderBase::ReadRealOrNines(double& value)
{
    const int width = RealFieldWidth();
    const int start = cursor_;
    std::string_view raw = TakeField(width);
    cursor_ = start;
    ReadReal(value);
    if (static_cast<int>(raw.size()) == width && raw.find_first_not_of('9') == std::string_view::npos)
        value = kInfiniteValue;
    return true;
}

bool tSDRFileReaderBase::ReadAngle(double& value, int width, bool convert, bool complement)
{
    AngleField(value, width, convert, complement);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::AngleField(double& value, int width, bool convert, bool complement)
{
    // Read and turned into radians in a register, stored once.
    double v;
    if (RealField(v, width)) {
        if (convert) {
            if (header_.angleUnit == 2)
                v = v * 360.0 / 400.0;
            else if (header_.angleUnit == 3)
                v = v * 360.0 / 6400.0;
        }
        v *= sdr_reader_detail::kDegreesToRadians;
        if (complement) v = sdr_reader_detail::kHalfPi - v;
    }
    value = v;
}

bool tSDRFileReaderBase::ReadConvertedAngle(double& value)
{
    AngleField(value, 0, true, false);
    return true;
}
bool tSDRFileReaderBase::ReadComplementAngle(double& value) { return ReadAngle(value, 0, true, true); }
bool tSDRFileReaderBase::ReadDegreesAngle(double& value) { return ReadAngle(value, 0, false, false); }

bool tSDRFileReaderBase::ReadAzimuth(double& value)
{
    AzimuthField(value);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::AzimuthField(double& value)
{
    // The direction as the file gives it, clockwise from north, turned into the angle from east
    // and then into the zone's orientation; in a register, stored once.
    double angle;
    AngleField(angle, 0, true, false);
    if (IsNullDouble(angle)) {
        value = angle;
        return;
    }
    AzimuthTurned(value, angle);
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::AzimuthTurned(double& result, double value)
{
    // NormalizeAngle's own answer for an angle of the first turn, where its remainder is the
    // angle itself.
    constexpr double kTwoPi = 6.283185307179586;
    double turned;
    if (value >= 0.0 && value < kTwoPi)
        turned = kTwoPi - value < 1e-7 ? 0.0 : value;
    else
        turned = NormalizeAngle(value);
    value = sdr_reader_detail::kHalfPi - turned;
    // The zone's turn as tZoneOrientation::ConvertAzimuth makes it, taken here for an angle
    // within a turn either side of zero: there its remainder of a turn is the angle itself
    // (the remainder is exact), and a negative one is a turn added. Anything else is left to it.
    double zoned = value;
    const std::int32_t code = zone_.FirstCode();
    if (code == 2)
        zoned -= M_PI;
    else if (code == 3)
        zoned = M_PI / 2 - zoned;
    if (zoned > -kTwoPi && zoned < kTwoPi) [[likely]]
        result = zoned < 0 ? zoned + kTwoPi : zoned;
    else
        result = zone_.ConvertAzimuth(value);
}

bool tSDRFileReaderBase::ReadGrade(double& value)
{
    std::string_view code = TakeField(1);
    const char c = code.empty() ? ' ' : code[0];
    ReadReal(value);
    switch (c) {
    case '0': value = 0.0; return true;
    case '1': value = kInfiniteValue; return true;
    case '2': value = -kInfiniteValue; return true;
    case '3':
    case '4':
        if (!IsNullDouble(value)) value /= 100.0;
        return true;
    case '5': value = kNullDouble; return true;
    default: return false;
    }
}

bool tSDRFileReaderBase::ReadTemperature(double& value)
{
    ReadReal(value);
    if (IsNullDouble(value)) return true;
    if (header_.temperatureUnit == 1)
        value = tTemperatureConverter::UnitToUnit(value, tuCelsius, tuKelvin);
    else if (header_.temperatureUnit == 2)
        value = tTemperatureConverter::UnitToUnit(value, tuFahrenheit, tuKelvin);
    return true;
}

bool tSDRFileReaderBase::ReadPressure(double& value)
{
    ReadReal(value);
    if (IsNullDouble(value)) return true;
    if (header_.pressureUnit == 2)
        value = tPressureConverter::UnitToUnit(value, puInchMercury, puMillimetreMercury);
    else if (header_.pressureUnit == 3)
        value = tPressureConverter::UnitToUnit(value, puMillibar, puMillimetreMercury);
    return true;
}

[[gnu::always_inline]] inline void tSDRFileReaderBase::CoordinatesField(double& north, double& east, double& elevation)
{
    // The three read into registers and stored once each.
    double n, e, z;
    DistanceField(n);
    DistanceField(e);
    DistanceField(z);
    if (header_.coordinateOrder == 2 || header_.coordinateOrder == 3) std::swap(n, e);
    north = n;
    east = e;
    elevation = z;
}

bool tSDRFileReaderBase::ReadCoordinates(double& north, double& east, double& elevation)
{
    CoordinatesField(north, east, elevation);
    return true;
}

bool tSDRFileReaderBase::ReadDate(double& value)
{
    value = kNullDouble;
    tString text;
    ReadText(text, 10);
    if (!dateConverter_) return false;
    try {
        return dateConverter_->FromString(text, value);
    } catch (...) {
        value = kNullDouble;
        return false;
    }
}

bool tSDRFileReaderBase::ReadTime(double& value)
{
    value = kNullDouble;
    tString text;
    ReadText(text, 8);
    if (!timeConverter_) return false;
    try {
        return timeConverter_->FromString(text, value);
    } catch (...) {
        value = kNullDouble;
        return false;
    }
}

bool tSDRFileReaderBase::ReadGPSTime(tGPSTime& value)
{
    std::int32_t week = 0;
    double seconds = kNullDouble;
    ReadInteger(week, 4);
    ReadReal(seconds);
    // A time of week beyond any real value (a garbled field) gives no time.
    if (IsNullDouble(seconds) || !std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        value = tGPSTime();
    else
        value = tGPSTime(week, seconds, tDate(1980, 1, 6));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Texts continued on a following record

bool EndsWithDash(const tString& text)
{
    const std::string& s = text.str();
    const std::size_t last = s.find_last_not_of(' ');
    return last != std::string::npos && s[last] == '-';
}

bool StartsWithDash(const tString& text) { return text.GetLength() > 0 && text[0] == '-'; }

bool JoinContinued(tString& first, const tString& second)
{
    if (!EndsWithDash(first) || StartsWithDash(second)) return false;
    std::string s = first.str();
    s.erase(s.find_last_not_of(' ') + 1);
    s.pop_back();
    const bool space = (!s.empty() && s.back() == ' ') || (second.GetLength() > 0 && second[second.GetLength() - 1] == ' ');
    if (!space) s += ' ';
    s += second.str();
    first = tString(s);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Records

bool tSDRFileReaderBase::ReadAll()
{
    settingsNoteCounter_ = 0;
    TakeProjectZoneOrientation();
    if (progress_) progress_->Refresh();
    bool failed = false;
    if (file_) {
        while (ReadRecord()) {
            if (!keepReading_ || abort_) break;
            const std::int64_t position = consumed_;
            if (progress_ && !progress_->Progress(static_cast<std::int64_t>(static_cast<std::uint32_t>(position)))) {
                failed = true;
                break;
            }
        }
        Close();
    }
    return !failed && !abort_;
}

bool tSDRFileReaderBase::ReadRecord()
{
    std::int32_t kind = 0;
    for (;;) {
        if (!ReadLine()) return false;
        // A line without a record code is not a record.
        if (ReadRecordCode(kind)) break;
    }
    sdr_reader_detail::ReaderState().recordKind = kind;
    Dispatch(kind);
    previousKind_ = kind;
    return true;
}

namespace sdr_reader_detail {

// The kinds that make up most of a job (the kept ones): their layouts read the common fields
// (distances, angles, point ids, texts) inlined, without a call a field.
template <class R>
constexpr bool kKeptKind = std::is_same_v<R, tSDRRecordCode02> || std::is_same_v<R, tSDRRecordCode03> ||
                           std::is_same_v<R, tSDRRecordCode07> || std::is_same_v<R, tSDRRecordCode09> ||
                           std::is_same_v<R, tSDRRecordCode11> || std::is_same_v<R, tSDRRecordCode13> ||
                           std::is_same_v<R, tSDRRecordCode69>;

} // namespace sdr_reader_detail

// The field reader of the kept kinds: the same readers, the common ones inlined.
class tSDRFileReaderBase::tInlineFieldReader : public tSDRFileReaderBase::tFieldReader {
public:
    explicit tInlineFieldReader(tSDRFileReaderBase& r) : tFieldReader(r), r_(r) {}
    [[gnu::always_inline]] void D(const char*, double& v) { r_.DistanceField(v); }
    [[gnu::always_inline]] void A(const char*, double& v) { r_.AngleField(v, 0, true, false); }
    [[gnu::always_inline]] void AZ(const char*, double& v) { r_.AzimuthField(v); }
    [[gnu::always_inline]] void NEZ(const char*, double& n, const char*, double& e, const char*, double& z)
    {
        r_.CoordinatesField(n, e, z);
    }
    [[gnu::always_inline]] void PI(const char*, tSDRPointId& v) { r_.PointIdField(v); }
    [[gnu::always_inline]] void T(const char*, tString& v, int width) { r_.TextField(v, width); }
    [[gnu::always_inline]] void TQ(const char*, tString& v, int width) { r_.QuotedTextField(v, width); }

private:
    tSDRFileReaderBase& r_;
};

template <class R>
void tSDRFileReaderBase::ReadLayout(R& record)
{
    SubCodeField(record.subCode);
    if constexpr (sdr_reader_detail::kKeptKind<R>) {
        tInlineFieldReader reader(*this);
        record.Visit(reader);
    } else {
        tFieldReader reader(*this);
        record.Visit(reader);
    }
}

template <class R>
void tSDRFileReaderBase::ReadFollowingNote(R& record, bool kept)
{
    const bool read = ReadLine();
    std::int32_t kind = -1;
    if (read && ReadRecordCode(kind) && kind == sdr_reader_detail::kKindB6) {
        // The note's sub-code is not kept.
        TakeField(2);
        // A kept record's code keeps its storage from line to line: the note is read into it.
        if (kept) {
            ReadQuotedText(record.code, 100);
            return;
        }
        // A note is longer than a string holds in place: it is read into the reader's kept
        // buffer, lent to the record until its handler has run (GiveBackNote).
        record.code.str().swap(noteBuffer_);
        noteLent_ = true;
        ReadQuotedText(record.code, 100);
        return;
    }
    PushBackLine();
}

template <class R>
void tSDRFileReaderBase::GiveBackNote(R& record)
{
    if (!noteLent_) return;
    noteLent_ = false;
    noteBuffer_.swap(record.code.str());
}

bool tSDRFileReaderBase::ReadGroupNote(std::int32_t kind)
{
    if (kind != tSDRRecordCode13::kKind) return false;
    // Only a "TS" note belongs to the group: any other is left, unread, to be read as a record
    // of its own (the sub-code's two bytes are "TS" exactly when its text is).
    const int start = cursor_;
    if (TakeField(2) != "TS") return false;
    cursor_ = start;
    tSDRRecordCode13 note;
    ReadSubCode(note.subCode);
    ReadText(note.text, 60);
    if (!sdr_reader_detail::IsSubCode(note.subCode, "TS")) return false;
    OnRecord13(note);
    return true;
}

void tSDRFileReaderBase::ReadGroup62(std::int32_t kind, tSDRRecordCode62& r)
{
    ReadSubCode(r.subCode);
    ReadInteger(r.number1, 2);
    if (kind == sdr_reader_detail::kKind58) {
        ReadReal(r.value2);
        r.value1 = r.value3 = r.value4 = r.value5 = kNullDouble;
        r.number2 = 0;
        r.distance1 = r.distance2 = 0.0;
        ReadGPSTime(r.gpsTime1);
        ReadGPSTime(r.gpsTime2);
        r.digit1 = 1;
        return;
    }
    if (kind == tSDRRecordCode62::kKind) {
        r.value1 = kNullDouble;
        ReadReal(r.value2);
        ReadReal(r.value3);
        ReadReal(r.value4);
        r.value5 = kNullDouble;
    } else {
        std::int32_t choice = 0;
        ReadChoice(choice);
        if (choice != 0) {
            ReadReal(r.value1);
            r.value2 = kNullDouble;
        } else {
            ReadReal(r.value2);
            r.value1 = kNullDouble;
        }
        ReadReal(r.value3);
        ReadReal(r.value4);
        ReadReal(r.value5);
        if (!IsNullDouble(r.value5)) r.value5 = r.value5 / 1000.0 * 0.19;
    }
    ReadInteger(r.number2, 4);
    ReadDistance(r.distance1);
    ReadDistance(r.distance2);
    ReadGPSTime(r.gpsTime1);
    ReadGPSTime(r.gpsTime2);
    ReadDigit(r.digit1);
}

void tSDRFileReaderBase::ReadGroup(tSDRRecordCode62& r62, tSDRRecordCode59& r59, tSDRRecordCode60& r60, bool found[3])
{
    found[0] = found[1] = found[2] = false;
    for (;;) {
        std::int32_t kind = -1;
        if (!ReadLine() || !ReadRecordCode(kind)) break;
        if (kind == tSDRRecordCode13::kKind) {
            if (ReadGroupNote(kind)) continue;
            break;
        }
        if (kind == sdr_reader_detail::kKind58 || kind == tSDRRecordCode62::kKind || kind == sdr_reader_detail::kKindC6) {
            if (found[0]) break;
            found[0] = true;
            ReadGroup62(kind, r62);
            continue;
        }
        if (kind == tSDRRecordCode59::kKind) {
            if (found[1]) break;
            found[1] = true;
            ReadLayout(r59);
            continue;
        }
        if (kind == tSDRRecordCode60::kKind) {
            if (found[2]) break;
            found[2] = true;
            ReadLayout(r60);
            continue;
        }
        break;
    }
    PushBackLine();
}

namespace sdr_reader_detail {

template <class R, class Reader>
tSDR_BaseRecord* NewStakeOut(Reader& read)
{
    auto* record = new R();
    read(*record);
    return record;
}

} // namespace sdr_reader_detail

inline void tSDRFileReaderBase::ReadStakeOut(tStakeOutList& list)
{
    // The usual case: the line read ahead was handed back, and its record code (looked at
    // already) begins neither a stake-out record nor a note. The run is empty, and the line is
    // left as reading the run would leave it: handed back, its code read.
    if (pushedBack_ && lineCode_ == kCodeValid) [[likely]] {
        const std::int32_t kind = lineKind_;
        if (kind != tSDRRecordCode13::kKind && !(kind >= 100 && kind <= 110) && kind != 129 && kind != 131 && kind != 133) {
            cursor_ = 2;
            return;
        }
        // A note of any sub-code but "TS" (the line's text ends with a NUL) ends the run too, its
        // sub-code looked at (the cursor after it).
        if (kind == tSDRRecordCode13::kKind && !(text_[2] == 'T' && text_[3] == 'S')) {
            cursor_ = 4;
            return;
        }
    }
    ReadStakeOutRun(list);
}

void tSDRFileReaderBase::ReadStakeOutRun(tStakeOutList& list)
{
    for (;;) {
        std::int32_t kind = -1;
        if (!ReadLine() || !ReadRecordCode(kind)) break;
        if (kind == tSDRRecordCode13::kKind) {
            if (ReadGroupNote(kind)) continue;
            break;
        }
        auto read = [this](auto& record) { ReadLayout(record); };
        tSDR_BaseRecord* record = nullptr;
        using namespace sdr_reader_detail;
        switch (kind) {
        case 100: record = NewStakeOut<tSDRRecordCodeA0>(read); break;
        case 101: record = NewStakeOut<tSDRRecordCodeA1>(read); break;
        case 102: record = NewStakeOut<tSDRRecordCodeA2>(read); break;
        case 103: record = NewStakeOut<tSDRRecordCodeA3>(read); break;
        case 104: record = NewStakeOut<tSDRRecordCodeA4>(read); break;
        case 105: record = NewStakeOut<tSDRRecordCodeA5>(read); break;
        case 106: record = NewStakeOut<tSDRRecordCodeA6>(read); break;
        case 107: record = NewStakeOut<tSDRRecordCodeA7>(read); break;
        case 108: record = NewStakeOut<tSDRRecordCodeA8>(read); break;
        case 109: record = NewStakeOut<tSDRRecordCodeA9>(read); break;
        case 110: record = NewStakeOut<tSDRRecordCodeB0>(read); break;
        case 129: record = NewStakeOut<tSDRRecordCodeC9>(read); break;
        case 131: record = NewStakeOut<tSDRRecordCodeD1>(read); break;
        case 133: record = NewStakeOut<tSDRRecordCodeD3>(read); break;
        default: break;
        }
        if (!record) break;
        list.Add(record);
    }
    PushBackLine();
}

void tSDRFileReaderBase::ReadHeader()
{
    tSDRRecordCode00 record;
    ReadLayout(record);
    if (record.distanceUnit == 2) {
        tDisplaySettings* display = tDisplaySettings::Global();
        if (display && display->CoordinateUnits() == 7 && record.formatTag.Left(3) == "SDR") record.distanceUnit = 3;
    }
    header_ = record;
    SetFormatFlags();
    OnRecord00(record);
}

void tSDRFileReaderBase::SetFormatFlags()
{
    const tString& tag = header_.formatTag;
    auto begins = [&tag](const char* text) { return tag.Left(static_cast<int>(std::strlen(text))) == text; };
    auto set = [this](bool later, bool extended, bool ov, bool wide) {
        laterThanSDR1_ = later;
        extendedFormat_ = extended;
        ovFile_ = ov;
        wideReals_ = widePointIds_ = wide;
    };
    if (begins("SDR1")) {
        set(false, false, false, false);
        ov_[1] = false;
    } else if (begins("SDR2")) {
        set(true, false, false, false);
        ov_[1] = false;
    } else if (begins("SDR33")) {
        set(true, true, false, true);
        ov_[1] = false;
    } else if (begins("OV")) {
        set(true, true, true, true);
        SetOVVersion();
    }
}

void tSDRFileReaderBase::SetOVVersion()
{
    tString v = header_.formatTag.Mid(3).Strip(tString::StripBoth, " ", true).Upper();
    int version = -1;
    if (v.GetLength() > 0 && v[0] == 'V') {
        const long major = v.GetLength() > 2 ? sdr_reader_detail::ParseLong(std::string_view(v.GetString() + 1, 2)) : 0;
        const long minor = v.GetLength() > 5 ? sdr_reader_detail::ParseLong(std::string_view(v.GetString() + 4, 2)) : 0;
        version = static_cast<int>(major * 100 + minor);
    }
    // Each known version and how many of the flags (4.00, 6.00, 6.50, 7.00, 7.50, 7.70, 10.00,
    // 10.70) it sets.
    static constexpr struct {
        int version;
        int flags;
    } kVersions[] = {{1070, 8}, {1000, 7}, {770, 6}, {750, 5}, {700, 4}, {650, 3}, {600, 2}, {400, 1}, {300, 0}, {200, 0}};
    for (const auto& known : kVersions) {
        if (known.version == version) {
            for (int i = 0; i < known.flags; ++i) ov_[i] = true;
            return;
        }
    }
    unsupportedVersion_ = true;
    abort_ = true;
}

void tSDRFileReaderBase::ReadJob()
{
    tSDRRecordCode10 record = job_;
    ReadSubCode(record.subCode);
    ReadText(record.jobName, 16);
    if (extendedFormat_) {
        tFieldReader reader(*this);
        reader.CH("setting1", record.setting1);
        reader.CH("setting2", record.setting2);
        reader.CH("setting3", record.setting3);
        reader.CH("setting4", record.setting4);
        reader.Refraction("refraction", record.refraction);
        reader.CH("setting5", record.setting5);
    }
    job_ = record;
    OnRecord10(record);
}

void tSDRFileReaderBase::ApplySettingsNote(const tString& text)
{
    const int colon = text.Find(':');
    if (colon < 0) return;
    const tString rest = text.Mid(colon);
    const std::int32_t value = (rest.Find('N') < 0 && rest.Find('E') < 0) ? 1 : 0;
    switch (settingsNoteCounter_) {
    case 0: job_.setting5 = value; break;
    case 1: job_.setting4 = value; break;
    default: job_.setting3 = value; break;
    }
    settingsNoteCounter_ = (settingsNoteCounter_ + 1) % 3;
}

void tSDRFileReaderBase::ReadNoteRecord()
{
    tSDRRecordCode13& record = sdr_reader_detail::Cleared(kept_->r13);
    ReadLayout(record);
    if (sdr_reader_detail::IsSubCode(record.subCode, "CP")) {
        ApplySettingsNote(record.text);
        OnRecord13(record);
    } else if (sdr_reader_detail::IsSubCode(record.subCode, "DU")) {
        const char first = record.text.GetLength() > 0 ? record.text[0] : '\0';
        if (first >= '1' && first <= '3') header_.distanceUnit = static_cast<std::int8_t>(first - '0');
    } else {
        JoinContinuedNote(record.text);
        OnRecord13(record);
    }
}

void tSDRFileReaderBase::JoinContinuedNote(tString& text)
{
    // A note longer than a record goes on in the records after it, marked "NC" (after a blank)
    // or "NJ" (inside a word): they are the one note.
    for (;;) {
        const bool read = ReadLine();
        std::int32_t kind = -1;
        if (read && ReadRecordCode(kind) && kind == tSDRRecordCode13::kKind) {
            const int start = cursor_;
            const std::string_view sub = TakeField(2);
            const bool afterBlank = sub == "NC";
            if (afterBlank || sub == "NJ") {
                tString piece;
                ReadText(piece, 60);
                text = afterBlank ? text + " " + piece : text + piece;
                continue;
            }
            cursor_ = start;
        }
        PushBackLine();
        return;
    }
}

namespace sdr_reader_detail {

// The group records that a group filled, or null.
template <class R>
R* IfFound(bool found, R& record)
{
    return found ? &record : nullptr;
}

} // namespace sdr_reader_detail

template <class R>
void tSDRFileReaderBase::HandleGrouped(R& record)
{
    ReadFollowingNote(record);
    tSDRRecordCode62 r62;
    tSDRRecordCode59 r59;
    tSDRRecordCode60 r60;
    bool found[3];
    ReadGroup(r62, r59, r60, found);
    tStakeOutList list;
    ReadStakeOut(list);
    using sdr_reader_detail::IfFound;
    if constexpr (std::is_same_v<R, tSDRRecordCode54>)
        OnRecord54(record, IfFound(found[0], r62), IfFound(found[1], r59), IfFound(found[2], r60), list);
    else if constexpr (std::is_same_v<R, tSDRRecordCode67>)
        OnRecord67(record, IfFound(found[0], r62), IfFound(found[1], r59), IfFound(found[2], r60), list);
    else
        OnRecord66(record, IfFound(found[0], r62), IfFound(found[1], r59), IfFound(found[2], r60), list);
    GiveBackNote(record);
}

void tSDRFileReaderBase::Dispatch(std::int32_t kind)
{
    // A record read by its own layout and handed over alone.
    auto simple = [this](auto record, auto handler) {
        ReadLayout(record);
        (this->*handler)(record);
    };
    // A record with a following note and a stake-out run.
    auto measured = [this](auto& record, auto handler, bool kept = false) {
        ReadFollowingNote(record, kept);
        tStakeOutList list;
        ReadStakeOut(list);
        (this->*handler)(record, list);
        GiveBackNote(record);
    };
    using T = tSDRFileReaderBase;
    using sdr_reader_detail::Cleared;
    switch (kind) {
    case 0: ReadHeader(); break;
    case 1: simple(tSDRRecordCode01(), &T::OnRecord01); break;
    case 2: {
        tSDRRecordCode02& r = Cleared(kept_->r02);
        ReadLayout(r);
        ReadFollowingNote(r, true);
        OnRecord02(r);
        GiveBackNote(r);
        break;
    }
    case 3: {
        tSDRRecordCode03& r = Cleared(kept_->r03);
        ReadLayout(r);
        OnRecord03(r);
        break;
    }
    case 4: simple(tSDRRecordCode04(), &T::OnRecord04); break;
    case 5: {
        tSDRRecordCode05 r;
        ReadSubCode(r.subCode);
        ReadPressure(r.pressure);
        ReadTemperature(r.temperature);
        r.value1 = kNullDouble;
        r.refraction = job_.refraction;
        OnRecord05(r);
        break;
    }
    case sdr_reader_detail::kKindD2: {
        tSDRRecordCode05 r;
        ReadSubCode(r.subCode);
        ReadPressure(r.pressure);
        ReadTemperature(r.temperature);
        ReadReal(r.refraction);
        ReadReal(r.value1);
        OnRecord05(r);
        break;
    }
    case 6: simple(tSDRRecordCode06(), &T::OnRecord06); break;
    case 7: {
        tSDRRecordCode07& r = Cleared(kept_->r07);
        ReadLayout(r);
        OnRecord07(r);
        break;
    }
    case 8: {
        tSDRRecordCode69& r = Cleared(kept_->r08);
        SubCodeField(r.subCode);
        PointIdField(r.pointId);
        CoordinatesField(r.north, r.east, r.elevation);
        QuotedTextField(r.code, 16);
        r.digit1 = 1;
        r.digit2 = sdr_reader_detail::IsSubCode(r.subCode, "KI") ? 2 : 1;
        measured(r, &T::OnRecord69, true);
        break;
    }
    case 9: {
        // The sub-code's two bytes, looked at before the record is made (trailing blanks are not
        // part of "MC").
        const int start = cursor_;
        const bool mc = TakeField(2) == "MC";
        cursor_ = start;
        tSDRRecordCode09& r = Cleared(kept_->r09);
        SubCodeField(r.subCode);
        PointIdField(r.fromId);
        PointIdField(r.toId);
        DistanceField(r.distance1);
        AngleField(r.angle1, 0, true, false);
        if (mc)
            ReadAzimuth(r.angle2);
        else
            ReadConvertedAngle(r.angle2);
        QuotedTextField(r.code, 16);
        measured(r, mc ? &T::OnRecord09MC : &T::OnRecord09, true);
        break;
    }
    case 10: ReadJob(); break;
    case 11: {
        tSDRRecordCode11& r = Cleared(kept_->r11);
        ReadLayout(r);
        r.flag1 = r.flag2 = 1;
        r.jobSetting5 = job_.setting5;
        measured(r, &T::OnRecord11, true);
        break;
    }
    case 12: simple(tSDRRecordCode12(), &T::OnRecord12); break;
    case 13: ReadNoteRecord(); break;
    case sdr_reader_detail::kKind24:
    case sdr_reader_detail::kKind52: {
        tSDRRecordCode66 r;
        ReadSubCode(r.subCode);
        ReadPointId(r.pointId);
        if (kind == sdr_reader_detail::kKind24) wideReals_ = true;
        ReadDegreesAngle(r.angle1);
        ReadDegreesAngle(r.angle2);
        wideReals_ = widePointIds_;
        ReadDistance(r.distance1);
        ReadQuotedText(r.code, 16);
        if (kind == sdr_reader_detail::kKind24) {
            r.digit1 = r.digit2 = 1;
        } else {
            ReadDigit(r.digit1);
            if (r.digit1 == 5) {
                r.digit1 = 1;
                r.digit2 = 2;
            } else {
                r.digit2 = r.subCode == "SO" ? 3 : 1;
            }
        }
        r.distance2 = r.distance3 = 0.0;
        HandleGrouped(r);
        break;
    }
    case sdr_reader_detail::kKind48: {
        tSDRRecordCode64 first;
        ReadSubCode(first.subCode);
        ReadDigit(first.digit1);
        ReadDegreesAngle(first.angle1);
        ReadDegreesAngle(first.angle2);
        ReadDistance(first.distance1);
        ReadDistance(first.distance2);
        ReadDistance(first.distance3);
        ReadDistance(first.distance4);
        ReadReal(first.value1);
        ReadDegreesAngle(first.angle3);
        ReadDegreesAngle(first.angle4);
        OnRecord64(first);
        tSDRRecordCode65 second;
        second.subCode = first.subCode;
        ReadDistance(second.distance1);
        ReadReal(second.value1);
        OnRecord65(second);
        break;
    }
    case 49: simple(tSDRRecordCode49(), &T::OnRecord49); break;
    case 50: simple(tSDRRecordCode50(), &T::OnRecord50); break;
    case sdr_reader_detail::kKind51: {
        tSDRRecordCode63 r;
        ReadSubCode(r.subCode);
        r.digit1 = 1;
        ReadDistance(r.distance1);
        ReadDistance(r.distance2);
        ReadDistance(r.distance3);
        ReadRealOrNines(r.value1);
        ReadRealOrNines(r.value2);
        OnRecord63(r);
        break;
    }
    case 53:
    case 54: {
        auto classes = [](auto& r, bool surveyed) {
            if (r.digit1 == 5) {
                r.digit1 = 1;
                r.digit2 = 2;
            } else {
                r.digit2 = surveyed && r.subCode == "SO" ? 3 : 1;
            }
        };
        if (kind == 53) {
            tSDRRecordCode53 r;
            ReadLayout(r);
            classes(r, false);
            ReadFollowingNote(r);
            OnRecord53(r);
            GiveBackNote(r);
        } else {
            tSDRRecordCode54 r;
            ReadSubCode(r.subCode);
            ReadPointId(r.pointId);
            ReadDegreesAngle(r.angle1);
            ReadDegreesAngle(r.angle2);
            ReadDistance(r.distance1);
            ReadQuotedText(r.code, 16);
            ReadDigit(r.digit1);
            classes(r, true);
            ReadDistance(r.distance2);
            ReadDistance(r.distance3);
            HandleGrouped(r);
        }
        break;
    }
    case sdr_reader_detail::kKind55: {
        tSDRRecordCode61 r;
        ReadSubCode(r.subCode);
        ReadText(r.text1, 1);
        ReadText(r.text2, 8);
        ReadInteger(r.number1, 1);
        r.digit1 = -2;
        ReadText(r.text4, 8);
        OnRecord61(r);
        break;
    }
    case 56: simple(tSDRRecordCode56(), &T::OnRecord56); break;
    case 57: simple(tSDRRecordCode57(), &T::OnRecord57); break;
    case 61:
    case 142: {
        auto antenna = [this](auto& r) {
            ReadLayout(r);
            r.text3 = sdr_reader_detail::FirstCharacters(r.text3, 28);
            if (IsNullDouble(r.distance1)) r.distance1 = 0.0;
        };
        if (kind == 61) {
            tSDRRecordCode61 r;
            antenna(r);
            OnRecord61(r);
        } else {
            tSDRRecordCodeE2 r;
            antenna(r);
            OnRecordE2(r);
        }
        break;
    }
    case 63: simple(tSDRRecordCode63(), &T::OnRecord63); break;
    case 64: simple(tSDRRecordCode64(), &T::OnRecord64); break;
    case 65: simple(tSDRRecordCode65(), &T::OnRecord65); break;
    case 66: {
        tSDRRecordCode66 r;
        ReadLayout(r);
        HandleGrouped(r);
        break;
    }
    case 67: {
        tSDRRecordCode67 r;
        ReadLayout(r);
        HandleGrouped(r);
        break;
    }
    case 68: { tSDRRecordCode68 r; ReadLayout(r); measured(r, &T::OnRecord68); break; }
    case 69: { tSDRRecordCode69 r; ReadLayout(r); measured(r, &T::OnRecord69); break; }
    case 70: { tSDRRecordCode70 r; ReadLayout(r); measured(r, &T::OnRecord70); break; }
    case 71: simple(tSDRRecordCode71(), &T::OnRecord71); break;
    case 72: simple(tSDRRecordCode72(), &T::OnRecord72); break;
    case 73: simple(tSDRRecordCode73(), &T::OnRecord73); break;
    case 74: simple(tSDRRecordCode74(), &T::OnRecord74); break;
    case 75: simple(tSDRRecordCode75(), &T::OnRecord75); break;
    case 77: simple(tSDRRecordCode77(), &T::OnRecord77); break;
    case 78: simple(tSDRRecordCode78(), &T::OnRecord78); break;
    case 79: { tSDRRecordCode79 r; ReadLayout(r); measured(r, &T::OnRecord79); break; }
    case 80: { tSDRRecordCode80 r; ReadLayout(r); measured(r, &T::OnRecord80); break; }
    case 81: simple(tSDRRecordCode81(), &T::OnRecord81); break;
    case 82: simple(tSDRRecordCode82(), &T::OnRecord82); break;
    case 85: { tSDRRecordCode85 r; ReadLayout(r); measured(r, &T::OnRecord85); break; }
    case 86: simple(tSDRRecordCode86(), &T::OnRecord86); break;
    case 87: simple(tSDRRecordCode87(), &T::OnRecord87); break;
    case 88: simple(tSDRRecordCode88(), &T::OnRecord88); break;
    case 89: simple(tSDRRecordCode89(), &T::OnRecord89); break;
    case 90: simple(tSDRRecordCode90(), &T::OnRecord90); break;
    case 91: simple(tSDRRecordCode91(), &T::OnRecord91); break;
    case 92: simple(tSDRRecordCode92(), &T::OnRecord92); break;
    case 93: simple(tSDRRecordCode93(), &T::OnRecord93); break;
    case 94: simple(tSDRRecordCode94(), &T::OnRecord94); break;
    case 95: simple(tSDRRecordCode95(), &T::OnRecord95); break;
    case 96: simple(tSDRRecordCode96(), &T::OnRecord96); break;
    case 111: simple(tSDRRecordCodeB1(), &T::OnRecordB1); break;
    case sdr_reader_detail::kKindB6: simple(tSDRRecordCodeB6(), &T::OnRecordB6); break;
    case 117: { tSDRRecordCodeB7 r; ReadLayout(r); measured(r, &T::OnRecordB7); break; }
    case 120: simple(tSDRRecordCodeC0(), &T::OnRecordC0); break;
    case 121: simple(tSDRRecordCodeC1(), &T::OnRecordC1); break;
    case 122: simple(tSDRRecordCodeC2(), &T::OnRecordC2); break;
    case 123: simple(tSDRRecordCodeC3(), &T::OnRecordC3); break;
    case 124: { tSDRRecordCodeC4 r; ReadLayout(r); measured(r, &T::OnRecordC4); break; }
    case 127: simple(tSDRRecordCodeC7(), &T::OnRecordC7); break;
    case 128: simple(tSDRRecordCodeC8(), &T::OnRecordC8); break;
    case 130: simple(tSDRRecordCodeD0(), &T::OnRecordD0); break;
    case 134: simple(tSDRRecordCodeD4(), &T::OnRecordD4); break;
    case 135: simple(tSDRRecordCodeD5(), &T::OnRecordD5); break;
    case 138: simple(tSDRRecordCodeD8(), &T::OnRecordD8); break;
    case 139: { tSDRRecordCodeD9 r; ReadLayout(r); measured(r, &T::OnRecordD9); break; }
    case 140: simple(tSDRRecordCodeE0(), &T::OnRecordE0); break;
    case 141: simple(tSDRRecordCodeE1(), &T::OnRecordE1); break;
    case 144: simple(tSDRRecordCodeE4(), &T::OnRecordE4); break;
    default:
        unknownKind_ = true;
        OnUnknownRecord(kind);
        break;
    }
}

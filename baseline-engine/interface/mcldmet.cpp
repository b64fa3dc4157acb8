// Meteorological files into the met stores.
#include "baseline-engine/interface/mcldmet.h"

#include "baseline-engine/estimator/met.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <locale.h>
#include <sys/types.h>
#include <vector>

namespace mcldmet_impl {

const char* const kModule = "mcldmet";
constexpr int kFirstYear = 1980;

// Days since 1970-01-01 of a Gregorian date (the day is not checked against its month).
inline std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text of a line without its leading and trailing white space (the line ends at its NUL);
// null when the line is white space alone (a NUL is no white space).
inline char* trim(char* line, std::size_t length)
{
    while (length > 0 && isSpace(line[length - 1])) --length;
    if (length == 0) return nullptr;
    line[length] = '\0';
    while (isSpace(*line)) ++line;
    return line;
}

// The lines of a file, of any length, without their ends (CR LF or LF): the file is read in
// blocks and its lines handed out in place.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}
    ~LineReader() { std::free(buffer_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    // True when the file could not be read (or no room was left for a line).
    bool failed() const { return failed_; }
    // False at the end of the file or on a failure. bytes: what was read, line end included.
    bool next(char*& line, std::size_t& length, long& bytes)
    {
        for (;;) {
            char* const begin = buffer_ + begin_;
            const std::size_t held = end_ - begin_;
            char* end = held ? static_cast<char*>(std::memchr(begin, '\n', held)) : nullptr;
            if (end || (atEnd_ && held > 0)) {
                // The last line may have no end: the block always keeps a byte after the text.
                const std::size_t n = end ? static_cast<std::size_t>(end - begin) + 1 : held;
                begin_ += n;
                bytes = static_cast<long>(n);
                length = n;
                if (begin[length - 1] == '\n') --length;
                if (length > 0 && begin[length - 1] == '\r') --length;
                begin[length] = '\0';
                line = begin;
                return true;
            }
            if (atEnd_ || failed_ || !fill()) return false;
        }
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    // Moves the unfinished line to the front and reads the next block after it.
    bool fill()
    {
        const std::size_t held = end_ - begin_;
        if (held > 0 && begin_ > 0) std::memmove(buffer_, buffer_ + begin_, held);
        begin_ = 0;
        end_ = held;
        if (capacity_ < end_ + kBlock + 1) {
            const std::size_t capacity = std::max(2 * capacity_, end_ + kBlock + 1);
            char* grown = static_cast<char*>(std::realloc(buffer_, capacity));
            if (!grown) {
                failed_ = true;
                return false;
            }
            buffer_ = grown;
            capacity_ = capacity;
        }
        const std::size_t n = std::fread(buffer_ + end_, 1, capacity_ - end_ - 1, f_);
        end_ += n;
        if (n == 0) {
            if (std::ferror(f_)) failed_ = true;
            atEnd_ = true;
        }
        return !failed_;
    }

    std::FILE* f_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0, end_ = 0;  // the text not handed out yet
    bool atEnd_ = false;
    bool failed_ = false;
};

// The fields of " %d.%d.%d %d:%d:%d %c %lf %lf %lf " read the way the C library's scanner
// reads them, for the plain forms of the numbers; false where a field takes another form (a
// sign before a number, a hexadecimal or infinite value, a long run of digits, a number run
// into a letter), which the scanner itself then reads.
struct Fields {
    int date[3];
    int clock[3];
    char kind;
    double value[3];
};

inline void skipSpace(const char*& p)
{
    while (isSpace(*p)) ++p;
}

inline unsigned digitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

inline bool plainInt(const char*& p, int& out)
{
    skipSpace(p);
    const bool negative = *p == '-';
    const char* q = p + negative;
    const char* first = q;
    unsigned value = 0;
    for (unsigned d; (d = digitOf(*q)) <= 9; ++q) value = value * 10 + d;
    // Up to nine digits (more wrap around, and the scanner reads them).
    if (q == first || q - first > 9) return false;
    out = negative ? -static_cast<int>(value) : static_cast<int>(value);
    p = q;
    return true;
}

// Powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool plainDouble(const char*& p, double& out)
{
    skipSpace(p);
    const bool negative = *p == '-';
    const char* q = p + negative;
    // The digits as a whole number (wrapping past 19 digits, when it is not used) and the power
    // of ten that scales it.
    std::uint64_t mantissa = 0;
    const char* first = q;
    for (unsigned d; (d = digitOf(*q)) <= 9; ++q) mantissa = mantissa * 10 + d;
    std::ptrdiff_t digits = q - first;
    int exponent = 0;
    if (*q == '.') {
        const char* fraction = ++q;
        for (unsigned d; (d = digitOf(*q)) <= 9; ++q) mantissa = mantissa * 10 + d;
        digits += q - fraction;
        exponent = -static_cast<int>(q - fraction);
    }
    if (digits == 0) return false;
    if (*q == 'e' || *q == 'E') {
        ++q;
        const bool down = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (digitOf(*q) > 9) return false;
        int e = 0;
        for (unsigned d; (d = digitOf(*q)) <= 9; ++q)
            if (e < 10000) e = e * 10 + static_cast<int>(d);
        exponent += down ? -e : e;
    }
    // What follows a number is white space or the end of the line; else the scanner decides.
    if (*q != '\0' && !isSpace(*q)) return false;
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        // Both factors exact: one division or product rounds as the full conversion does.
        const double m = static_cast<double>(mantissa);
        const double v = exponent < 0 ? m / kExactPowers[-exponent] : m * kExactPowers[exponent];
        out = negative ? -v : v;
    } else {
        const auto r = std::from_chars(p, q, out);
        if (r.ec != std::errc() || r.ptr != q) return false;
    }
    p = q;
    return true;
}

inline bool plainLiteral(const char*& p, char c)
{
    if (*p != c) return false;
    ++p;
    return true;
}

// The date of the line before, for the next line that begins with the same text.
struct DateMemo {
    char text[24];
    std::size_t length = 0;  // 0: none
    int date[3];
};

// True when the text begins with the memo's date text (which holds no NUL: the comparison ends at
// the text's end).
inline bool beginsWithDate(const char* p, const DateMemo& memo)
{
    std::size_t k = 0;
    while (k < memo.length && p[k] == memo.text[k]) ++k;
    return k == memo.length && memo.length > 0;
}

inline bool plainFields(const char* p, Fields& f, DateMemo* memo)
{
    // A line that begins with the text of the date before and then no digit holds that date.
    if (memo && beginsWithDate(p, *memo) && digitOf(p[memo->length]) > 9) {
        std::memcpy(f.date, memo->date, sizeof f.date);
        p += memo->length;
    } else {
        const char* const start = p;
        if (!plainInt(p, f.date[0]) || !plainLiteral(p, '.') || !plainInt(p, f.date[1]) || !plainLiteral(p, '.') ||
            !plainInt(p, f.date[2]))
            return false;
        if (memo) {
            const std::size_t n = static_cast<std::size_t>(p - start);
            memo->length = n < sizeof memo->text ? n : 0;
            std::memcpy(memo->text, start, memo->length);
            std::memcpy(memo->date, f.date, sizeof f.date);
        }
    }
    if (!plainInt(p, f.clock[0]) || !plainLiteral(p, ':') || !plainInt(p, f.clock[1]) || !plainLiteral(p, ':') ||
        !plainInt(p, f.clock[2]))
        return false;
    skipSpace(p);
    if (*p == '\0') return false;
    f.kind = *p++;
    return plainDouble(p, f.value[0]) && plainDouble(p, f.value[1]) && plainDouble(p, f.value[2]);
}

// All ten fields by the C library's scanner in the C locale; false when one is missing.
inline bool scannedFields(const char* line, Fields& f)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    const int n = std::sscanf(line, " %d.%d.%d %d:%d:%d %c %lf %lf %lf ", &f.date[0], &f.date[1], &f.date[2],
                              &f.clock[0], &f.clock[1], &f.clock[2], &f.kind, &f.value[0], &f.value[1], &f.value[2]);
    if (previous) uselocale(previous);
    return n == 10;
}

// The percent of the work a whole number of bytes done makes, done / work * 100 truncated and at
// most 100. It grows with the bytes: it is computed anew only when they reach the next percent.
class WorkPercent {
public:
    explicit WorkPercent(double work) : work_(work) { advance(0); }
    std::uint16_t at(double done)
    {
        if (done >= next_) advance(done);
        return percent_;
    }

private:
    std::uint16_t of(double done) const
    {
        double percent = done / work_ * 100.0;
        if (percent > 100) percent = 100;
        return static_cast<std::uint16_t>(percent);
    }
    void advance(double done)
    {
        percent_ = of(done);
        if (percent_ >= 100) {
            next_ = HUGE_VAL;
            return;
        }
        // The least whole number of bytes beyond done of a greater percent: near the exact one,
        // then stepped to it (the work itself is 100 %).
        double next = std::max(done + 1, std::min(std::ceil((percent_ + 1) * work_ / 100.0), std::ceil(work_)));
        while (of(next) <= percent_) ++next;
        while (next - 1 > done && of(next - 1) > percent_) --next;
        next_ = next;
    }

    double work_;
    double next_ = 0;
    std::uint16_t percent_ = 0;
};

void logText(int id, int lineNumber, const char* path)
{
    const char* format = res_string(static_cast<std::uint16_t>(id));
    char text[1024];
    if (id == 20245) std::snprintf(text, sizeof text, format, lineNumber, path);
    else std::snprintf(text, sizeof text, format, path);
    log_printf(99, "%s\n", text);
}


// A reading as the load keeps it: its time as seconds since 1970.
struct Parsed {
    std::int64_t seconds;
    double value[3];
    char kind;
};

bool parseReading(const char* line, double humidityLimit, Parsed& reading, DateMemo* memo)
{
    Fields f;
    if (!plainFields(line, f, memo) && !scannedFields(line, f)) return false;
    const int year = f.date[0], month = f.date[1], day = f.date[2];
    const int hour = f.clock[0], minute = f.clock[1], second = f.clock[2];
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    if (f.kind != 'H' && f.kind != 'T') return false;
    if (f.kind == 'H' && !(f.value[1] >= 0 && f.value[1] <= humidityLimit)) return false;
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // A time beyond the last GPS week a time holds (early in 2608) is no time of any epoch.
    if ((seconds - GPS_EPOCH_UNIX) / 604800 > INT16_MAX) return false;
    reading.seconds = seconds;
    reading.kind = f.kind;
    std::memcpy(reading.value, f.value, sizeof f.value);
    return true;
}

}  // namespace mcldmet_impl

int mcldmet_parse(const char* line, MetReading* reading, double humidityLimit)
{
    using namespace mcldmet_impl;
    Parsed r;
    if (!line || !reading || !parseReading(line, humidityLimit, r, nullptr)) return -1;
    unix_to_gps_time(r.seconds, &reading->time);
    reading->first = r.value[0];
    reading->kind = r.kind;
    reading->second = r.value[1];
    reading->third = r.value[2];
    return 0;
}

int mcldmet_load(std::uint32_t fileId, const char* path)
{
    using namespace mcldmet_impl;
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        logText(20244, 0, path ? path : "");
        return -1;
    }
    if (progress_update(0, nullptr) == 1) {
        std::fclose(f);
        return 1;
    }
    std::fseek(f, 0, SEEK_END);
    const double work = 2.0 * static_cast<double>(std::ftell(f));
    std::rewind(f);
    if (work <= 0) {
        std::fclose(f);
        return 0;
    }
    // The first pass reads the file and keeps what each line held; the second goes over the
    // same lines again (progress, cancel, the end mark) from what was kept and stores the
    // readings. Reading a line again with the scale as the humidity limit would give the same
    // reading: every reading the first pass accepted lies within it.
    enum class Kind : char { Blank, Reading, End };
    struct Line {
        std::int64_t count;  // a reading's time (seconds since 1970), the bytes of any other line
        double value[3];
        std::uint16_t bytes;  // the bytes of a reading's line, which is short
        Kind kind;
        char reading;  // H or T
        long Bytes() const { return kind == Kind::Reading ? bytes : static_cast<long>(count); }
    };
    static_assert(MET_LINE_CHARS + 2 <= UINT16_MAX);
    std::vector<Line> lines;
    double largest = 0;
    double done = 0;
    int lineNumber = 0;
    int result = 0;
    WorkPercent percent(work);
    auto report = [&](long bytes) {
        ++lineNumber;
        done += static_cast<double>(bytes);
        return progress_update(percent.at(done), nullptr) == 1;
    };
    auto keep = [&](const Line& line) {
        try {
            // Room for a file of readings (some 30 bytes each) at the first line.
            if (lines.empty()) lines.reserve(static_cast<std::size_t>(std::min(work / 60.0, 1e6)) + 1);
            lines.push_back(line);
            return true;
        } catch (const std::bad_alloc&) {
            trace_error(kModule, __LINE__);
            result = -1;
            return false;
        }
    };
    {
        LineReader reader(f);
        char* text = nullptr;
        std::size_t length = 0;
        long bytes = 0;
        DateMemo memo;
        while (reader.next(text, length, bytes)) {
            if (report(bytes)) {
                result = 1;
                break;
            }
            Line line{bytes, {}, 0, Kind::Blank, 0};
            const char* reading = trim(text, length);
            if (!reading) {
                if (!keep(line)) break;
                continue;
            }
            if (text[0] == 26) {
                line.kind = Kind::End;
                keep(line);
                break;
            }
            // A line longer than the format allows is a bad line, not two lines.
            Parsed parsed;
            if (length > static_cast<std::size_t>(MET_LINE_CHARS) || !parseReading(reading, 100.0, parsed, &memo)) {
                logText(20245, lineNumber, path);
                result = -1;
                break;
            }
            line = Line{parsed.seconds, {parsed.value[0], parsed.value[1], parsed.value[2]},
                        static_cast<std::uint16_t>(bytes), Kind::Reading, parsed.kind};
            if (parsed.kind == 'H' && parsed.value[1] > largest) largest = parsed.value[1];
            if (!keep(line)) break;
        }
        if (result == 0 && reader.failed()) {
            trace_error(kModule, __LINE__);
            result = -1;
        }
    }
    std::fclose(f);
    if (result != 0) return result;
    const double scale = largest > 1 ? 100.0 : 1.0;
    for (const Line& line : lines) {
        if (report(line.Bytes())) return 1;
        if (line.kind == Kind::Blank) continue;
        if (line.kind == Kind::End) break;
        GpsTime time;
        unix_to_gps_time(line.count, &time);
        const double* v = line.value;
        const int stored = line.reading == 'H' ? met_store_relative_humidity(fileId, &time, v[0], v[1] / scale, v[2])
                                               : met_store_wet_bulb(fileId, &time, v[0], v[1], v[2]);
        if (stored != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
    }
    return 0;
}

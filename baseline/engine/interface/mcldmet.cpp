// Meteorological files into the met stores.
#include "baseline/engine/interface/mcldmet.h"

#include "baseline/engine/estimator/met.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/progress.h"
#include "baseline/engine/util/vsstring.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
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

// The lines of a file, of any length, without their ends (CR LF or LF).
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}
    ~LineReader() { std::free(buffer_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    // False at the end of the file. bytes: what was read, line end included.
    bool next(char*& line, std::size_t& length, long& bytes)
    {
        const ssize_t n = ::getline(&buffer_, &capacity_, f_);
        if (n <= 0) return false;
        bytes = static_cast<long>(n);
        length = static_cast<std::size_t>(n);
        if (buffer_[length - 1] == '\n') --length;
        if (length > 0 && buffer_[length - 1] == '\r') --length;
        buffer_[length] = '\0';
        line = buffer_;
        return true;
    }

private:
    std::FILE* f_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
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

inline bool plainInt(const char*& p, int& out)
{
    skipSpace(p);
    const bool negative = *p == '-';
    const char* q = p + negative;
    int value = 0, digits = 0;
    while (*q >= '0' && *q <= '9') {
        if (++digits > 9) return false;
        value = value * 10 + (*q++ - '0');
    }
    if (digits == 0) return false;
    out = negative ? -value : value;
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
    // The digits as a whole number and the power of ten that scales it.
    std::uint64_t mantissa = 0;
    int digits = 0, exponent = 0;
    bool exact = true;
    auto digit = [&](char c) {
        if (mantissa < (std::uint64_t{1} << 53) / 10) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        else exact = false;
        ++digits;
    };
    while (*q >= '0' && *q <= '9') digit(*q++);
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') digit(*q++), --exponent;
    }
    if (digits == 0) return false;
    if (*q == 'e' || *q == 'E') {
        ++q;
        const bool down = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (!(*q >= '0' && *q <= '9')) return false;
        int e = 0;
        while (*q >= '0' && *q <= '9') {
            if (e < 10000) e = e * 10 + (*q - '0');
            ++q;
        }
        exponent += down ? -e : e;
    }
    // What follows a number is white space or the end of the line; else the scanner decides.
    if (*q != '\0' && !isSpace(*q)) return false;
    if (exact && exponent >= -22 && exponent <= 22) {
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

inline bool plainFields(const char* p, Fields& f)
{
    if (!plainInt(p, f.date[0]) || !plainLiteral(p, '.') || !plainInt(p, f.date[1]) || !plainLiteral(p, '.') ||
        !plainInt(p, f.date[2]) || !plainInt(p, f.clock[0]) || !plainLiteral(p, ':') || !plainInt(p, f.clock[1]) ||
        !plainLiteral(p, ':') || !plainInt(p, f.clock[2]))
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

void logText(int id, int lineNumber, const char* path)
{
    const char* format = res_string(static_cast<std::uint16_t>(id));
    char text[1024];
    if (id == 20245) std::snprintf(text, sizeof text, format, lineNumber, path);
    else std::snprintf(text, sizeof text, format, path);
    log_printf(99, "%s\n", text);
}

}  // namespace mcldmet_impl

int mcldmet_parse(const char* line, MetReading* reading, double humidityLimit)
{
    using namespace mcldmet_impl;
    if (!line || !reading) return -1;
    Fields f;
    if (!plainFields(line, f) && !scannedFields(line, f)) return -1;
    const int year = f.date[0], month = f.date[1], day = f.date[2];
    const int hour = f.clock[0], minute = f.clock[1], second = f.clock[2];
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return -1;
    if (f.kind != 'H' && f.kind != 'T') return -1;
    if (f.kind == 'H' && !(f.value[1] >= 0 && f.value[1] <= humidityLimit)) return -1;
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    // A time beyond the last GPS week a time holds (early in 2608) is no time of any epoch.
    if ((seconds - GPS_EPOCH_UNIX) / 604800 > INT16_MAX) return -1;
    unix_to_gps_time(seconds, &reading->time);
    reading->first = f.value[0];
    reading->kind = f.kind;
    reading->second = f.value[1];
    reading->third = f.value[2];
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
        long bytes;
        Kind kind;
        MetReading reading;
    };
    std::vector<Line> lines;
    double largest = 0;
    double done = 0;
    int lineNumber = 0;
    int result = 0;
    auto report = [&](long bytes) {
        ++lineNumber;
        done += static_cast<double>(bytes);
        double percent = done / work * 100.0;
        if (percent > 100) percent = 100;
        return progress_update(static_cast<std::uint16_t>(percent), nullptr) == 1;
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
        while (reader.next(text, length, bytes)) {
            if (report(bytes)) {
                result = 1;
                break;
            }
            Line line{bytes, Kind::Blank, {}};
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
            if (length > static_cast<std::size_t>(MET_LINE_CHARS) || mcldmet_parse(reading, &line.reading, 100.0) != 0) {
                logText(20245, lineNumber, path);
                result = -1;
                break;
            }
            line.kind = Kind::Reading;
            if (line.reading.kind == 'H' && line.reading.second > largest) largest = line.reading.second;
            if (!keep(line)) break;
        }
    }
    std::fclose(f);
    if (result != 0) return result;
    const double scale = largest > 1 ? 100.0 : 1.0;
    for (const Line& line : lines) {
        if (report(line.bytes)) return 1;
        if (line.kind == Kind::Blank) continue;
        if (line.kind == Kind::End) break;
        const MetReading& r = line.reading;
        const int stored = r.kind == 'H' ? met_store_relative_humidity(fileId, &r.time, r.first, r.second / scale, r.third)
                                         : met_store_wet_bulb(fileId, &r.time, r.first, r.second, r.third);
        if (stored != 0) {
            trace_error(kModule, __LINE__);
            return -1;
        }
    }
    return 0;
}

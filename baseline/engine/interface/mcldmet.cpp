// Meteorological files into the met stores.
#include "baseline/engine/interface/mcldmet.h"

#include "baseline/engine/estimator/met.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/progress.h"
#include "baseline/engine/util/vsstring.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>

namespace mcldmet_impl {

const char* const kModule = "mcldmet";
constexpr int kFirstYear = 1980;

// Days since 1970-01-01 of a Gregorian date (the day is not checked against its month).
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

std::string trim(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(a, b - a + 1);
}

// One line without its end (CR LF or LF); false at the end of the file. bytes: what was read.
bool readLine(std::FILE* f, std::string& line, long& bytes)
{
    line.clear();
    bytes = 0;
    int c;
    while ((c = std::getc(f)) != EOF) {
        ++bytes;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && bytes == 0) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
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
    int year, month, day, hour, minute, second;
    char kind;
    double a, b, c;
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    const int n = std::sscanf(line, " %d.%d.%d %d:%d:%d %c %lf %lf %lf ", &year, &month, &day, &hour, &minute,
                              &second, &kind, &a, &b, &c);
    if (previous) uselocale(previous);
    if (n != 10) return -1;
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return -1;
    if (kind != 'H' && kind != 'T') return -1;
    if (kind == 'H' && !(b >= 0 && b <= humidityLimit)) return -1;
    const std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    unix_to_gps_time(seconds, &reading->time);
    reading->first = a;
    reading->kind = kind;
    reading->second = b;
    reading->third = c;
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
    if (work <= 0) {
        std::fclose(f);
        return 0;
    }
    double largest = 0;
    double scale = 1;
    double done = 0;
    int lineNumber = 0;
    int result = 0;
    for (int pass = 1; pass <= 2 && result == 0; ++pass) {
        std::rewind(f);
        const double limit = pass == 1 ? 100.0 : scale;
        std::string line;
        long bytes = 0;
        while (result == 0 && readLine(f, line, bytes)) {
            ++lineNumber;
            done += static_cast<double>(bytes);
            double percent = done / work * 100.0;
            if (percent > 100) percent = 100;
            if (progress_update(static_cast<std::uint16_t>(percent), nullptr) == 1) {
                result = 1;
                break;
            }
            if (blank(line)) continue;
            if (line[0] == 26) break;
            MetReading r{};
            // A line longer than the format allows is a bad line, not two lines.
            if (line.size() > static_cast<std::size_t>(MET_LINE_CHARS) || mcldmet_parse(trim(line).c_str(), &r, limit) != 0) {
                logText(20245, lineNumber, path);
                result = -1;
                break;
            }
            if (pass == 1) {
                if (r.kind == 'H' && r.second > largest) largest = r.second;
                continue;
            }
            const int stored = r.kind == 'H'
                                   ? met_store_relative_humidity(fileId, &r.time, r.first, r.second / scale, r.third)
                                   : met_store_wet_bulb(fileId, &r.time, r.first, r.second, r.third);
            if (stored != 0) {
                trace_error(kModule, __LINE__);
                result = -1;
            }
        }
        if (pass == 1) scale = largest > 1 ? 100.0 : 1.0;
    }
    std::fclose(f);
    return result;
}

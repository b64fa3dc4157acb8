// The baseline engine's meteorological files: the bytes as a met file read into a met store, and
// each line on its own as a reading, which must be the reading the C library's scanner finds.
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/interface/mcldmet.h"
#include "fuzz/FuzzTarget.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <sstream>
#include <string>

namespace {

// The line's reading by the scanner in the C locale under the reading rules; agrees with
// mcldmet_parse (result and values, bit for bit) or traps.
void checkAgainstScanner(const std::string& line)
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char kind = 0;
    double v[3] = {};
    const locale_t previous = uselocale(c);
    const int n = std::sscanf(line.c_str(), " %d.%d.%d %d:%d:%d %c %lf %lf %lf ", &y, &mo, &d, &h, &mi, &se, &kind,
                              &v[0], &v[1], &v[2]);
    uselocale(previous);
    // Years from 1980 to the last GPS week (9 January 2608).
    const bool year = y >= 1980 && (y < 2608 || (y == 2608 && mo == 1 && d <= 9));
    const bool valid = n == 10 && year && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 && mi >= 0 &&
                       mi <= 59 && se >= 0 && se <= 59 && (kind == 'H' || kind == 'T') &&
                       (kind != 'H' || (v[1] >= 0 && v[1] <= 100));
    MetReading r{};
    if (mcldmet_parse(line.c_str(), &r, 100) != (valid ? 0 : -1)) __builtin_trap();
    if (!valid) return;
    const double got[3] = {r.first, r.second, r.third};
    for (int f = 0; f < 3; ++f)
        if (std::memcmp(&got[f], &v[f], sizeof(double)) != 0 && !(std::isnan(got[f]) && std::isnan(v[f])))
            __builtin_trap();
}

}  // namespace

SUITE_FUZZ_TARGET(ferrix_met)
{
    const std::string path = suite_fuzz::ScratchFolder() + "/fuzz.met";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    mcldmet_load(1, path.c_str());
    const std::string text(reinterpret_cast<const char*>(data), size);
    MetReading reading{};
    mcldmet_parse(text.c_str(), &reading, 100);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) checkAgainstScanner(line);
    met_store_free();
    std::remove(path.c_str());
    return 0;
}

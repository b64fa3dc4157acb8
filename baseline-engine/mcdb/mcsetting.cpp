// The tuning settings read at each open of the observables database.
#include "baseline-engine/mcdb/mcsetting.h"

#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"

#include <cerrno>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace mcsetting_impl {

// Longest value text, without its terminator; buffers handed to get must hold one char more.
constexpr int kValueChars = 100;
constexpr std::uint16_t kStripKey = 669;
constexpr std::uint16_t kSpanFilterKey = 670;
constexpr std::uint16_t kTraceFromKey = 671;
constexpr std::uint16_t kTraceToKey = 672;
constexpr std::uint16_t kWritePositionsKey = 673;
constexpr std::uint16_t kAverageKey = 674;
constexpr std::uint16_t kHalfCycleKey = 676;
constexpr std::uint16_t kBadSpanFraction = 677;
constexpr std::uint16_t kSpanFilterCount = 678;
constexpr double kStripDefault = 0.02;
constexpr double kStripLongest = 3600.0;
constexpr double kSpanDefaults[3] = {0.03, 180.0, 360.0};

const McdbSettings kDefaults{true, true, false, false, false};

// One record, built from the defaults on first use and shared by the read, the accessor and the
// reset.
McdbSettings& settings()
{
    static McdbSettings s = kDefaults;
    return s;
}

// Only the number category is "C", so a decimal point is read as one whatever locale the process
// has set. Created once and kept for the life of the process.
locale_t cLocale()
{
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c;
}

// One real at text (blanks before it skipped, as a scanf does); the text after it in end.
bool readReal(const char* text, double* value, const char** end)
{
    char* stop = nullptr;
    errno = 0;
    const double v = strtod_l(text, &stop, cLocale());
    // No number at text: value and end stay untouched, so callers keep what they held before.
    if (stop == text) return false;
    *value = v;
    if (end) *end = stop;
    return true;
}

// "%lf,%lf,%lf": the number of values read.
int readReals(const char* text, double* values, int count)
{
    int n = 0;
    const char* at = text;
    while (n < count) {
        if (n > 0) {
            // The comma must directly follow the number: "0.03 ,180" stops here with a count of 1.
            if (*at != ',') break;
            ++at;
        }
        if (!readReal(at, &values[n], &at)) break;
        ++n;
    }
    return n;
}

// "%hd,%lf"; false when the pair cannot be read whole.
bool readPair(const char* text, GpsTime* time)
{
    char* stop = nullptr;
    const long week = std::strtol(text, &stop, 10);
    if (stop == text || *stop != ',') return false;
    double seconds = 0;
    // time is written only after both halves are read, so a failed pair leaves it alone.
    if (!readReal(stop + 1, &seconds, nullptr)) return false;
    *time = GPS_TIME_ZERO;
    time->week = static_cast<std::int16_t>(week);
    time->seconds = seconds;
    return true;
}

void get(const char* key, const char* defaultValue, char* value)
{
    profile_get_string(MCDB_SETTINGS_SECTION, key, defaultValue, value, kValueChars + 1, MCDB_SETTINGS_FILE);
}

// The resource text of a key's name, copied (the lookups reuse their buffers).
void keyName(std::uint16_t number, char* name, std::size_t size)
{
    std::snprintf(name, size, "%s", res_string(number));
}

// Text that is neither word fails both tests, so the caller's choice of test decides what "yes"
// means: true under !isFalse, false under isTrue.
bool isTrue(const char* value) { return strcasecmp(value, "TRUE") == 0; }
bool isFalse(const char* value) { return strcasecmp(value, "FALSE") == 0; }

}  // namespace mcsetting_impl

void mcdb_read_settings()
{
    using namespace mcsetting_impl;
    // These buffers are reused for each setting, so a value must be parsed before the next get
    // overwrites it.
    char key[256];
    char value[kValueChars + 1];
    char defaultText[64];

    keyName(kStripKey, key, sizeof key);
    std::snprintf(defaultText, sizeof defaultText, "%.3f", kStripDefault);
    get(key, defaultText, value);
    double strip = kStripDefault;
    // The range test is written negated so that a NaN, which strtod accepts, also falls back to
    // the default. 0 is accepted, 1 is not.
    if (!readReal(value, &strip, nullptr) || !(strip >= 0.0 && strip < 1.0)) strip = kStripDefault;
    ph_strip_set_limits(strip, kStripLongest);

    keyName(kSpanFilterKey, key, sizeof key);
    std::snprintf(defaultText, sizeof defaultText, "%.3f,%.0f,%.0f", kSpanDefaults[0], kSpanDefaults[1],
                  kSpanDefaults[2]);
    get(key, defaultText, value);
    double span[3] = {kSpanDefaults[0], kSpanDefaults[1], kSpanDefaults[2]};
    if (readReals(value, span, 3) < 3) {
        log_text(LOG_WARNING, res_string(kSpanFilterCount));
        // A short list may already have overwritten the leading values: "0.05,200" reads two, and
        // both are dropped here so that the three defaults stay together.
        std::memcpy(span, kSpanDefaults, sizeof span);
    } else if (span[0] < 0.0 || span[0] > 1.0) {
        log_text(LOG_WARNING, res_string(kBadSpanFraction));
        // Only the fraction is replaced: "1.5,200,400" becomes 0.03, 200, 400.
        span[0] = kSpanDefaults[0];
    }
    ph_span_filter_set(span[0], span[1], span[2]);

    keyName(kTraceFromKey, key, sizeof key);
    get(key, "0,0.0", value);
    // An empty start text skips the call, so the trace window stays as it was.
    if (value[0] != '\0') {
        GpsTime from = GPS_TIME_ZERO, to = GPS_TIME_ZERO;
        if (!readPair(value, &from)) from = GPS_TIME_ZERO;
        keyName(kTraceToKey, key, sizeof key);
        get(key, "0,0.0", value);
        // An empty end repeats the start, giving a window of a single instant; an unreadable end
        // becomes the zero time instead.
        if (value[0] == '\0')
            to = from;
        else if (!readPair(value, &to))
            to = GPS_TIME_ZERO;
        ph_ambiguity_trace_window(&from, &to);
    }

    McdbSettings& s = settings();
    keyName(kWritePositionsKey, key, sizeof key);
    get(key, "TRUE", value);
    // Settings that default to TRUE are switched off only by "FALSE", and those that default to
    // FALSE are switched on only by "TRUE", so a misspelt value acts like the default.
    s.writeSegmentPositions = !isFalse(value);
    keyName(kAverageKey, key, sizeof key);
    get(key, "TRUE", value);
    s.averagePositions = !isFalse(value);
    get("AvoidPositionEstimation", "FALSE", value);
    s.avoidPositionEstimation = isTrue(value);
    get("AcceptOldPositions", "FALSE", value);
    s.acceptOldPositions = isTrue(value);
    get("CtrlEnableFloatSearch", "TRUE", value);
    // This switch is not kept in the record; without a hook installed its value is dropped.
    if (ferrix_seams().control_float_search_hook) ferrix_seams().control_float_search_hook(isFalse(value) ? 0 : 1);
    keyName(kHalfCycleKey, key, sizeof key);
    get(key, "FALSE", value);
    s.halfCycle = isTrue(value);
    if (ferrix_seams().control_set_half_cycle) ferrix_seams().control_set_half_cycle(s.halfCycle ? 1 : 0);
}

// Points at the live record, not a copy: a later read or reset changes what the holder sees.
const McdbSettings* mcdb_settings() { return &mcsetting_impl::settings(); }

// Restores the record only; values already handed to the phase store or through the hooks stay in
// force.
void mcdb_settings_reset() { mcsetting_impl::settings() = mcsetting_impl::kDefaults; }

// Display names of observable types and differencing kinds, and the split of pair types.
#include "baseline-engine/observations/obs.h"

#include "baseline-engine/util/enginelog.h"

#include <cstdio>

namespace obsname_impl {

const char* const kModule = "obsname";

// One static buffer serves both naming functions, so a later call overwrites the text an earlier
// one returned; a caller that needs two names at once must copy the first before asking for the
// second.
char* buffer()
{
    static char text[80];
    return text;
}

const char* frequencyName(int code)
{
    switch (code) {
    case OBS_L1: return "L1";
    case OBS_L2: return "L2";
    case OBS_WIDE_LANE: return "Wide lane";
    case OBS_NARROW_LANE: return "Narrow lane";
    case OBS_IONO_FREE: return "Iono free";
    case OBS_IONO_RESIDUAL: return "Iono residual";
    default: return nullptr;
    }
}

const char* kindSuffix(int kind)
{
    // Both code kinds give the same text, so a name does not tell them apart.
    switch (kind) {
    case OBS_CODE:
    case OBS_CODE2: return " code";
    case OBS_PHASE: return " phase";
    case OBS_DOPPLER: return " doppler";
    default: return nullptr;
    }
}

// The name of a simple (not pair) type, or null.
bool simpleName(std::uint16_t type, char* out, std::size_t size)
{
    const char* frequency = frequencyName(type >> 8);
    const char* suffix = kindSuffix(type & 0xFF);
    if (!frequency || !suffix) return false;
    std::snprintf(out, size, "%s%s", frequency, suffix);
    return true;
}

}  // namespace obsname_impl

int obs_type_split(std::uint16_t type, std::uint16_t* first, std::uint16_t* second)
{
    const int pair = type >> 8;
    if (pair < 8 || pair > 23) return -1;
    // Component frequency codes in the order L1, L2, wide lane, narrow lane.
    static const std::uint8_t order[4] = {OBS_L1, OBS_L2, OBS_WIDE_LANE, OBS_NARROW_LANE};
    // Pair codes 8 to 23 form a 4 by 4 table in row order: for 14, 14 - 8 = 6 gives row 1 and
    // column 2, so L2 comes first and wide lane second.
    const std::uint8_t f1 = order[(pair - 8) / 4], f2 = order[(pair - 8) % 4];
    // A low byte other than code minus phase is taken as phase first without a check, so callers
    // test for a pair kind beforehand, as obs_name and obsmngr_reject do.
    const bool codeFirst = (type & 0xFF) == OBS_CODE_MINUS_PHASE;
    const std::uint16_t a = obs_type(codeFirst ? OBS_CODE2 : OBS_PHASE, f1);
    const std::uint16_t b = obs_type(codeFirst ? OBS_PHASE : OBS_CODE2, f2);
    if (first) *first = a;
    if (second) *second = b;
    return 0;
}

const char* obs_name(std::uint16_t type)
{
    using namespace obsname_impl;
    char* out = buffer();
    const int kind = type & 0xFF;
    if (kind == OBS_CODE_MINUS_PHASE || kind == OBS_PHASE_MINUS_CODE) {
        std::uint16_t a = 0, b = 0;
        // The two components are built in local arrays because the shared buffer takes the joined
        // text.
        char first[40], second[40];
        if (obs_type_split(type, &a, &b) == 0 && simpleName(a, first, sizeof first) &&
            simpleName(b, second, sizeof second)) {
            std::snprintf(out, 80, "%s - %s", first, second);
            return out;
        }
    } else if (simpleName(type, out, 80)) {
        return out;
    }
    // Reached for a pair code outside 8 to 23 as well as for an unknown frequency or kind; the
    // caller must be ready for null.
    trace_error(kModule, __LINE__);
    return nullptr;
}

const char* obs_diff_name(std::int16_t kind)
{
    static const char* const names[8] = {"Undifferenced",
                                         "Receiver single difference",
                                         "Satellite single difference",
                                         "Epoch single difference",
                                         "Receiver/satellite double difference",
                                         "Receiver/epoch double difference",
                                         "Satellite/epoch double difference",
                                         "Triple difference"};
    // Kinds count from 1, so kind 5 takes entry 4, the receiver/satellite double difference.
    if (kind < 1 || kind > 8) {
        trace_error(obsname_impl::kModule, __LINE__);
        return nullptr;
    }
    char* out = obsname_impl::buffer();
    std::snprintf(out, 80, "%s", names[kind - 1]);
    return out;
}

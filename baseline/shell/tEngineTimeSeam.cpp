// When the baseline processing library is loaded it hands the baseline engine the data engine's
// leap second table, so that rows the computer's settings add reach the engine's time conversions.
#include "baseline-engine/util/ferrixseams.h"
#include "engine/base/LeapSeconds.h"

namespace {

struct tEngineTimeInstaller {
    tEngineTimeInstaller()
    {
        ferrix_seams().gps_minus_utc = [](int year, int month, int day) {
            return LeapSecondsAt(tTime(tDate(static_cast<unsigned>(year), static_cast<unsigned>(month),
                                             static_cast<unsigned>(day)),
                                       tDuration(0.0)));
        };
    }
};

const tEngineTimeInstaller installer;

}  // namespace

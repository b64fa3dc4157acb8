// The status register of the phase store.
#include "baseline/engine/phase/ph_gambi.h"

namespace {

struct PhStatus {
    std::int16_t code = 0;
    std::int16_t severity = 0;
};

PhStatus& phStatus()
{
    static PhStatus status;
    return status;
}

}  // namespace

void ph_status_set(std::int16_t code, std::int16_t severity)
{
    phStatus().code = code;
    phStatus().severity = severity;
}

std::int16_t ph_status_code() { return phStatus().code; }
std::int32_t ph_status_severity() { return phStatus().severity; }

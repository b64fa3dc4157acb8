#include "baseline/engine/crblsum/bldtl.h"

namespace {

int& bldtl_mode()
{
    static int mode = BLDTL_TIME_GPS;
    return mode;
}

}  // namespace

void bldtl_set_time_mode(int mode) { bldtl_mode() = mode; }
int bldtl_time_mode() { return bldtl_mode(); }

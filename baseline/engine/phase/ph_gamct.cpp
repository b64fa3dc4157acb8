// The chain suspension switch.
#include "baseline/engine/phase/ph_gamct.h"

namespace {

bool& phSuspended()
{
    static bool suspended = false;
    return suspended;
}

}  // namespace

// This is a flag and not a counter: one resume ends the suspension, however many suspends preceded
// it.
void ph_propagation_suspend() { phSuspended() = true; }
void ph_propagation_resume() { phSuspended() = false; }
bool ph_propagation_suspended() { return phSuspended(); }

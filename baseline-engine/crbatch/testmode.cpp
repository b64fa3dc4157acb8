#include "baseline-engine/crbatch/testmode.h"

namespace testmode_impl {

int& flag()
{
    static int f = 0;
    return f;
}

} // namespace testmode_impl

int test_mode_set(int value)
{
    const int previous = testmode_impl::flag();
    testmode_impl::flag() = value ? 1 : 0;
    return previous;
}

void test_mode_enable() { testmode_impl::flag() = 1; }

int test_mode_enabled() { return testmode_impl::flag(); }

// The libFuzzer entry of a program built from one target.
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return suite_fuzz::Targets().front().entry(data, size);
}

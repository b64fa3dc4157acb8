// The libFuzzer entry of a program built from one target.
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/TempHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int result = suite_fuzz::Targets().front().entry(data, size);
    // The program's idle time frees the temporary strings of the command that ran (LoadStr's
    // texts among them); each input is such a command. Kept, they would grow run after run and
    // make libFuzzer look for a leak after every input.
    ReleaseTempHeap();
    return result;
}

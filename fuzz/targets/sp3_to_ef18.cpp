// SP3 orbit text files converted into the engine's precise orbit form.
#include "baseline/ephemeris/sp3toef18.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(sp3_to_ef18)
{
    suite_fuzz::RunFolder folder("sp3");
    const std::string input = folder.Write("in.sp3", std::string(reinterpret_cast<const char*>(data), size));
    (void)ConvertSP3ToEF18(input.c_str(), (folder.Path() + "/out.e18").c_str(), nullptr);
    return 0;
}

// The baseline engine's Earth orientation files: the bytes as an Earth rotation parameter file
// and as a binary pole file, each read into a window of days around MJD 55000.
#include "baseline-engine/observations/eop.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ferrix_erp)
{
    const std::string path = suite_fuzz::ScratchFolder() + "/fuzz.erp";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (int first : {54990, 55000, -2147483000}) {
        EopPoleWindow window;
        window.first = first;
        window.last = first + EOP_WINDOW_DAYS - 1;
        eop_read_erp_file(path.c_str(), &window);
        eop_read_pole_file(path.c_str(), &window);
    }
    std::remove(path.c_str());
    return 0;
}

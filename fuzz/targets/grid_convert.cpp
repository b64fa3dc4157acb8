// The grid tool's converters of published grid formats (NADCON, HPGN, GEOID99, the text grids,
// AUSGEOID, the Tokyo grids and NTv2): the first byte picks the converter, the rest is its input.
#include "fuzz/FuzzTarget.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/convert/GridConverters.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz_grid_convert {

using Single = drummel::ConvertOutcome (*)(const std::string&, const std::string&, const std::string&, drummel::IProgress&);
using Folder = drummel::ConvertOutcome (*)(const std::string&, const std::string&, drummel::IProgress&);

struct Converter {
    const char* inputName;
    Single single;
    Folder folder;
};

// The fixed-size world grids (GSD95, OSU91A, Alaska) read values only: they are left out.
const Converter kConverters[] = {
    {"grid.las", drummel::ConvertNadconGrid, nullptr},
    {"wyhpgn.las", drummel::ConvertHpgnGrid, nullptr},
    {"g2012.bin", drummel::ConvertGeoid99Grid, nullptr},
    {"ww15mgh.grd", drummel::ConvertEgm96Grid, nullptr},
    {"jgeoid96.dat", drummel::ConvertJapan96Grid, nullptr},
    {"ag93.dat", drummel::ConvertAusGeoid93Grid, nullptr},
    {"ag98.dat", drummel::ConvertAusGeoid98Grid, nullptr},
    {"tky2wgs.coe", nullptr, drummel::ConvertTokyoGrid},
    {"grid.gsb", nullptr, drummel::ConvertNtv2Grid},
};

}  // namespace fuzz_grid_convert

SUITE_FUZZ_TARGET(grid_convert)
{
    using namespace fuzz_grid_convert;
    if (size < 1) return 0;
    const Converter& c = kConverters[data[0] % (sizeof kConverters / sizeof kConverters[0])];
    // A folder of its own each time: no output of an earlier input stands in the way.
    static unsigned long run = 0;
    const std::filesystem::path folder = std::filesystem::path(suite_fuzz::ScratchFolder()) / ("convert" + std::to_string(++run));
    std::error_code ec;
    std::filesystem::create_directories(folder / "out", ec);
    struct Remove {
        std::filesystem::path p;
        ~Remove()
        {
            std::error_code e;
            std::filesystem::remove_all(p, e);
        }
    } remove{folder};
    const std::string input = (folder / c.inputName).string();
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    drummel::ProgressModel progress;
    const std::string out = (folder / "out").string();
    if (c.single)
        c.single(input, out + "/OUT.GGF", "fuzz", progress);
    else
        c.folder(input, out, progress);
    return 0;
}

// Binary grid files: the header, the values read on demand and the value-range trailer.
#include "geodesy/gridfile/GridFile.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(grid_file)
{
    // A new name each time: nothing read before can stand for this input.
    static unsigned long run = 0;
    std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".grd";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::int16_t status = 0;
    gridfile::CGridFile grid(path, status);
    if (status != gridfile::kGridOk) return 0;
    if (grid.Prepare()) {
        const gridfile::GridFileHeader& h = grid.header();
        double lat = (h.minLat + h.maxLat) / 2, lon = (h.minLon + h.maxLon) / 2, value = 0;
        grid.Interpolate(lat, lon, value);
        lat = h.minLat;
        lon = h.maxLon;
        grid.Interpolate(lat, lon, value);
        double lo = 0, hi = 0;
        grid.GetValueRange(lo, hi);
        if (h.rowCount * static_cast<long long>(h.columnCount) < 100000) grid.ComputeValueRange(lo, hi);
        grid.Release();
    }
    return 0;
}

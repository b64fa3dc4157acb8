// The baseline engine's meteorological files: the bytes as a met file read into a met store, and
// each line on its own as a reading.
#include "baseline/engine/estimator/met.h"
#include "baseline/engine/interface/mcldmet.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ferrix_met)
{
    const std::string path = suite_fuzz::ScratchFolder() + "/fuzz.met";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    mcldmet_load(1, path.c_str());
    const std::string text(reinterpret_cast<const char*>(data), size);
    MetReading reading{};
    mcldmet_parse(text.c_str(), &reading, 100);
    met_store_free();
    std::remove(path.c_str());
    return 0;
}

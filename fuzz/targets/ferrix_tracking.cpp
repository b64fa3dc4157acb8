// The tracking lists of a result file are read from outside files: any bytes must be read in each
// selection without fault, and a list handed back must be whole.
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(ferrix_tracking)
{
    suite_fuzz::RunFolder folder("ferrix_tracking");
    const std::string path = folder.Write("result.ssf", std::string(reinterpret_cast<const char*>(data), size));
    for (std::int16_t selection = 0; selection <= 2; ++selection) {
        EngineList* list = list_create();
        char name1[20], name2[20];
        ph_tracking_read(path.c_str(), selection, name1, name2, list);
        for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
             t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite))))
            for (EngineList* spans : t->spans)
                if (spans && list_is_empty(spans)) __builtin_trap();
        ph_tracking_free(list);
    }
    return 0;
}

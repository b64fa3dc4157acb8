#pragma once
// The engine's controls of the comparisons of the GEONET pair's runs, shared by the benchmarks and
// the comparison harness.

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/mcdb/mcdbload.h"

#include <string>

namespace bench_ferrix_run {

// The engine's controls of the GEONET pair's runs, its result and work files in the folder (with
// its trailing separator), static or with kinematic processing forced.
inline void UseGeonetControls(const std::string& folder, bool kinematic)
{
    ferrix_DisableProjectDatabase();
    mcdbutil_set_unpositioned_wait(0);
    ferrix_SetDirectory(3, folder.c_str());
    ferrix_SetDirectory(5, folder.c_str());
    auto_control_t c = *ferrix_GetDefaultControlsPtr();
    c.StaticNetwork = 2;
    c.MinOccupationTime = 0;
    c.FinalSolnType = 8;
    c.StopOnFloatFinalSolution = 0;
    c.RefCoordSeedingEnable = 0;
    c.Ephemeris = 0;
    c.ElevationMask = 15;
    c.EstimatedZDelayInterval = 0;
    if (kinematic) {
        c.ForceKinematicProcessing = 1;
        // Sessions of a few minutes, as rnx2rtkp takes them: no least time for the base's
        // occupation or for an on-the-fly span.
        c.MinRefObservationTime = 0;
        c.MinOTFProcessTime = 0;
    }
    ferrix_SetControls(&c);
}

}  // namespace bench_ferrix_run

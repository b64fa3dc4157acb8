#pragma once
// The engine's controls of the GEONET pair's runs that are compared with rnx2rtkp's, shared by the
// engine's tests and the benchmarks, so that both run the pair as the comparisons do; kinematic
// processing forced for a kinematic run.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/mcdb/mcdbload.h"

#include <cstdint>
#include <string>

namespace suite_testing {

// A kinematic run's least times for the base's occupation and for an on-the-fly span: the
// engine's (its tests), or none, as rnx2rtkp asks none (the benchmarks' comparisons, some of
// sessions of a few minutes).
enum class GeonetLeastTimes { Engine, None };

// The engine's default controls with those of the comparisons.
inline auto_control_t GeonetRunControls(bool kinematic, GeonetLeastTimes leastTimes = GeonetLeastTimes::Engine)
{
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
        if (leastTimes == GeonetLeastTimes::None) {
            c.MinRefObservationTime = 0;
            c.MinOTFProcessTime = 0;
        }
    }
    return c;
}

// Sets up a run of the pair: its result and work files in the folder (with its trailing
// separator), no wait for files without a position, and the comparisons' controls. Answers
// ferrix_SetControls's result (0 when the controls were taken).
inline std::int16_t UseGeonetRunControls(const std::string& folder, bool kinematic,
                                         GeonetLeastTimes leastTimes = GeonetLeastTimes::Engine)
{
    ferrix_SetDirectory(3, folder.c_str());
    ferrix_SetDirectory(5, folder.c_str());
    mcdbutil_set_unpositioned_wait(0);
    const auto_control_t c = GeonetRunControls(kinematic, leastTimes);
    return ferrix_SetControls(&c);
}

}  // namespace suite_testing

// The observables database's entries of the engine's seams, filled when the engine is loaded.
#include "baseline-engine/estimator/caltime.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/mcqobs.h"

#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/gpstime.h"

#include <algorithm>
#include <vector>

void mcdb_install_seams()
{
    FerrixSeams& seams = ferrix_seams();
    seams.mcdb_is_open = [] { return mcdb_is_open(); };
    seams.mcdb_error_code = [] { return mcdb_last_error(); };
    seams.mcqcdb_count = [] { return mcdb_is_open() ? mcqcdb_count() : std::int16_t{0}; };
    seams.mcqcdb_list = [](std::uint32_t* ids, std::int16_t* n) {
        return mcdb_is_open() ? mcqcdb_list(ids, n) : std::int16_t{-1};
    };
    seams.mcqcdb_read_selected = [](const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out) {
        return mcdb_is_open() ? mcqcdb_read_selected(ids, n, out) : std::int16_t{-1};
    };
    seams.mcepocio_load_epochs = [](const GpsTime* start, const GpsTime* end, const std::uint32_t* ids,
                                    std::int16_t n) {
        if (!mcdb_is_open()) return std::int16_t{-1};
        return static_cast<std::int16_t>(mcepocio_load_epochs(ids, n, start, end, 0, 0, false));
    };
    seams.mcqobs_observables = [](std::uint8_t* l1, std::uint8_t* l2) {
        if (!mcdb_is_open()) return std::int16_t{-1};
        return static_cast<std::int16_t>(mcqobs_observables(l1, l2));
    };
    // The phase store counts the satellites with the elevation mask switched off.
    seams.ph_observed_svs = [](const GpsTime* start, const GpsTime* end, const std::uint32_t* ids, std::int16_t n,
                               std::uint32_t* svMask) -> std::int16_t {
        if (!ids || n <= 0 || !svMask) return -1;
        std::vector<std::int32_t> files(ids, ids + n);
        std::uint8_t svs[32] = {};
        std::int16_t length = 0;
        if (ph_observed_svs(files.data(), n, start, end, svs, &length) != 0) return -1;
        return static_cast<std::int16_t>(sv_mask_from_list(svs, std::min<std::int16_t>(length, 32), svMask));
    };
    seams.ph_sv_healthy = [](std::int16_t sv) { return ph_sv_healthy(sv); };
}

namespace mcseams_impl {

const struct Installer {
    Installer() { mcdb_install_seams(); }
} kInstaller;

}  // namespace mcseams_impl

#pragma once
// The receiver data file loader (module "mcldcdb"): walks a receiver data file's records into the
// observables database (the observation file record, one epoch record per stored measurement
// epoch, the segments and stations of the segment builder), the phase store (the satellite
// observations) and the ephemeris store, with a code navigation solution per epoch. A failed or
// cancelled load removes what it stored of the file.
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr int MCDB_EPOCH_TYPE = 10001;
inline constexpr int MCDB_EPOCH_IMAGE = 34;

// The stored epoch record (34 bytes; its key 1008 is week and milliseconds).
struct McdbEpoch {
    std::int16_t week;
    std::uint32_t milliseconds;
    float x, y, z;
    float clockNs;
    std::int16_t pdopTenths;  // -1 for 6553.5 or more
    std::uint32_t svMask;
    std::int32_t headerOffset;
    std::int16_t flags;
};

void mcepoch_to_image(const McdbEpoch* epoch, std::uint8_t image[MCDB_EPOCH_IMAGE]);
void mcepoch_from_image(const std::uint8_t image[MCDB_EPOCH_IMAGE], McdbEpoch* epoch);

// 0 loaded; 1 cancelled by the user; -1 failed (error code in mcdb_last_error). A null window
// bound is the fixed one (week 0 and week 30000).
int mcldcdb_load(std::uint32_t fileId, const char* path, int interactive, const GpsTime* start, const GpsTime* end,
                 double interval);
// The expected growth of the database in bytes; -1 when the file has no size.
double mcldcdb_size_estimate(std::uint32_t fileId, const char* path, const GpsTime* start, const GpsTime* end,
                             double interval);
// 1 when the database's marker file exists in the data folder.
int mcldcdb_database_exists(const char* name);
// Opens (1) or frees the break flag, health and coverage tables; 0 when one fails (all freed).
int mcldcdb_tables_open();
void mcldcdb_tables_close();

// Epochs stored and satellite observations stored by the last load (tests).
std::int32_t mcldcdb_epoch_count();
void mcldcdb_reset_state();

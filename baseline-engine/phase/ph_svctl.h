#pragma once
// Satellite control: per satellite the use and health flags (a table that exists while an
// observables database is open), the elevation mask and the horizon masks of single files.
//
// Failures are traced under "ph_svctl"; a satellite outside 1 to 32 changes nothing and reads as
// not used and not healthy.
#include <cstdint>

struct SatelliteFlags {
    std::int32_t used;
    std::int32_t healthy;
};

struct SatelliteControl {
    SatelliteFlags sv[33];
};

struct HorizonPoint {
    std::int16_t azimuth;    // whole degrees
    std::int16_t elevation;
};

struct HorizonMask {
    HorizonMask* next;
    std::int32_t file_id;
    HorizonPoint* points;  // ascending azimuth
    std::int16_t count;
};

struct HorizonCursor {
    std::int32_t file_id;
    const HorizonPoint* points;  // null when the file has no mask
    std::int16_t count;
    std::int16_t bracket;  // lower point of the last bracketing pair, -1 at first
};

// The table (null while absent).
SatelliteControl* ph_svctl();
std::int16_t ph_svctl_create();
void ph_svctl_destroy();
void ph_sv_set_used(std::int16_t sv, int on);
void ph_sv_use_all();
void ph_sv_use_only(const std::int16_t* svs, std::int16_t count);
int ph_sv_used(std::int16_t sv);
void ph_sv_healthy_all();
void ph_sv_set_unhealthy(std::int16_t sv);
int ph_sv_healthy(std::int16_t sv);

// Text 768 of the engine's resources at level 99, and the old mask kept, outside 0 to 90.
void ph_set_elevation_mask(float degrees);
float ph_elevation_mask();

std::int16_t ph_horizon_mask_set(std::int32_t fileId, const HorizonPoint* points, std::int16_t count);
void ph_horizon_mask_remove(std::int32_t fileId);
HorizonMask* ph_horizon_mask_find(std::int32_t fileId);
HorizonCursor* ph_horizon_cursor_create(std::int32_t fileId);
void ph_horizon_cursor_free(HorizonCursor* cursor);
int ph_above_horizon(HorizonCursor* cursor, std::int16_t azimuth, std::int16_t elevation);

// Frees the table and every horizon mask and sets the mask to 0 (tests).
void ph_svctl_reset_state();

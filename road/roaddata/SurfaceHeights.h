#pragma once
// Heights of the natural surfaces read out of the natural cross-section store: the height at an
// offset on the current surface line, a query of one surface at a station and offset, and a walk
// along the road giving one surface's height at a fixed offset at every section (and, at offset
// 0, at every profile point) in station order.
#include <cstdint>

struct TSurfaceQuery {
    std::uint8_t surface = 0;
    double station = 0;
    std::int16_t sequence = 0;  // 0 for a profile point
    std::uint8_t flag = 0;      // 8 for a profile point
    double offset = 0;
    double height = 0;
    std::int32_t pointId = 0;   // of the point whose height was taken; 0 when interpolated
    std::uint8_t joined = 0;    // no section lies between this height and the one before
};

// Sources of the last result.
inline constexpr int SurfaceSourceSection = 1;
inline constexpr int SurfaceSourceProfile = 4;

double rd_find_surface_height_at_offset(double offset);
bool SurfaceQueryAt(int surface, TSurfaceQuery& query, double offset, double station);
bool FirstSurfaceHeight(int surface, TSurfaceQuery& query, double offset);
bool NextSurfaceHeight(TSurfaceQuery& query, double offset);

// Profile point steps (element numbers of the store, 0 when there is none).
std::int32_t FirstProfilePoint(int surface);
std::int32_t NextProfilePoint();
std::int32_t PreviousProfilePoint();
std::int32_t ProfilePointAtSection();
std::int32_t CurrentProfilePoint();

// The station of the record that gave the last result; null when none.
double LastQueryStation();
bool NoSectionBetween(double station, double previousStation);
// Forgets the last query (with the store's release).
void ResetSurfaceQuery();

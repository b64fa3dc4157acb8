#pragma once
// The point database of the natural section computation: computed sections, surface lines and
// profile points put into the natural cross-section store in station, surface and offset order,
// each surface line fitted to its section's offset limits and kept between the surfaces above and
// below it, and each point shown in the plan as a point entity when its surface is displayed.
#include "road/roaddata/NatXS.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Source kinds of a surface line.
inline constexpr std::uint8_t SurfaceLineDerived = 1, SurfaceLineTraced = 3, SurfaceLineForeign = 5;
// The fields of a surface line record (kind 2) past its heights.
inline constexpr int SurfaceLineSourceAt = 18, SurfaceLineFirstOffsetAt = 19, SurfaceLineLastOffsetAt = 27;

using TOffsetHeights = std::vector<std::pair<double, double>>;

// A plan point of the database as the plan display model is given it.
struct TNatPlanPoint {
    double north = 0, east = 0, height = 0, station = 0, offset = 0;
    int road = 0;
    std::string name;  // the surface's label
};

// Records are 84-byte store records (kind 3 point, kind 4 profile point, kind 1 section, kind 0
// header); out ids are written back into them.
bool add_db_point(std::uint8_t record[84]);
bool insert_db_point(std::uint8_t point[84], std::int32_t& firstPoint);
bool insert_profile_point(std::uint8_t record[84]);
bool insert_section(std::uint8_t record[84]);
bool add_surface_line(int surface, std::uint8_t sourceKind, const TOffsetHeights& list);
bool check_point_between_surfaces(int surface, double offset, double height);
void remove_surface_line(int surface);
void remove_surface_lines(const std::vector<int>& surfaces);
void clear_db();
void update_section_extents();
void update_line_heights(std::int32_t line);
void write_db_header(const TNatXSHeader& header);
bool save_db();
void delete_db_plan_point(std::int32_t id);
// Forgets the insertion cursors and the copy of the surfaces' display flags (with the store).
void ResetNatXSDatabase();

#pragma once
// What a session run produced of static solutions (module "STBLSOL"): the run's solution numbers,
// the static baseline solution table, the point solution table that carries computed station
// positions into the next run, the static network table the planner builds, and the clean-up of
// every static table at the end of a session (module "STATNET").
//
// Module state for the engine's worker thread; it lives while the engine is loaded.
#include "baseline-engine/mcdb/mcdbtypes.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct DArray;

struct StaticSolution {
    std::int16_t from;          // occupation numbers
    std::int16_t to;
    std::int32_t storedId;      // the solution's id in the observables database
    std::uint32_t number;       // the run's solution number (names its result file)
    std::int32_t firstInGroup;
    std::int32_t valid;
};

inline constexpr std::int32_t POINT_TABLE_STEP = 10;

struct PointPosition {
    char station[24];
    std::int32_t fileId;
    std::uint32_t number;       // names the point's result file
    double duration;            // seconds of the positioned span
    PositionRecord position;
};

// ---- the static network table
struct StaticBaseline {
    std::uint16_t from;
    std::uint16_t to;
    GpsTime start;
    GpsTime stop;
    std::int32_t reference;
};

struct StaticGroup {
    std::int16_t number;
    GpsTime start;
    GpsTime stop;
    char reference[24];
    DArray* baselines;          // of StaticBaseline, owned by the group
    std::int32_t enabled;
    char fieldSession[80];
};

void stblsol_set_network(DArray* table);
DArray* stblsol_get_network();
std::int32_t stblsol_group_count();
// Baselines of the enabled groups.
std::int32_t stblsol_planned_count();
// The group at index 0.., or the next one for -2; null otherwise.
StaticGroup* stblsol_group(std::int32_t index);
// Frees every group with its baselines and the table; the pointer becomes null.
void stblsol_free_network();

// ---- solution numbers
// The next number of the run: the base plus a counter never reset while the engine stays
// loaded. A number whose result file exists already in the data folder is passed over, so that a
// run never overwrites another run's result file.
std::uint32_t stblsol_next_solution_id();

// ---- the static baseline solution table
// grow: a size above 0, or else the planned static baselines plus the stationary pairs of the
// planned kinematic vectors, becomes the capacity (0: no table). Then the entries are emptied and
// the report window's list cleared. 0 or -1.
int stblsol_init_list(int grow, std::int32_t size);
// Appends a valid entry (the table grows when it is full), tells the host of the stored solution
// and adds it to the report window's list; that call's result, or -1 when memory runs out.
int stblsol_add(std::int16_t from, std::int16_t to, std::int32_t storedId, std::uint32_t number,
                std::int32_t firstInGroup);
StaticSolution* stblsol_get_list(std::int32_t* count);
std::int32_t stblsol_capacity();
void stblsol_free_list();

// ---- the point solution table
int stblsol_point_add(const PointPosition* entry);
// Removes the entry of the file and station and deletes its result file; the report window's
// point list is rebuilt in every case. 0, or -1 without a name.
int stblsol_point_remove(std::int32_t fileId, const char* station);
std::int32_t stblsol_point_count();
std::int32_t stblsol_point_capacity();
std::int32_t stblsol_point_list(PointPosition** table);
int stblsol_point_get(std::int32_t index, PointPosition* out);
void stblsol_point_free();
void stblsol_point_reset();
// Seeds each point's position into its station. 0, or -1 at the first failure.
int statnet_seed_points();

// Frees the solution table, the point table, the forest and station list, the candidate lists,
// the occupation table and the network table.
void statnet_free_all();
// Every table of the static planning but the point table, which carries the positions computed
// in a session run into its plans.
void statnet_free_plan();

// The tables freed and the counter back to 0 (tests).
void stblsol_reset_state();

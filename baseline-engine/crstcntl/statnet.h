#pragma once
// Planning the static network of a session run: candidate baselines between static occupations
// that share time (module "STATADJ"), their weights (module "blweight"), the minimum-weight
// spanning forest grown with an indexed priority queue, or a radial plan (module "STATGRPH"), the
// network table built from it or from the session's field sessions, the planner's logs (module
// "STATNET") and the plan queries (module "STATQRY").
//
// Network choices (StaticNetwork): 0 test window, 1 all baselines, 2 independent (the forest),
// 3 radial from occupation 1, 4 groups without baselines (also set after a session-defined plan),
// 5 antenna calibration (the forest). Worker thread only.
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <functional>

struct SpanPair;

struct AdjacencyNode {
    std::uint16_t neighbour;
    double weight;
    AdjacencyNode* next;
};

struct VisitEntry {
    std::uint16_t parent;      // 0 for a root
    std::uint16_t occupation;  // 0 for an entry without occupation
};

// The estimator and result file entries the planner and the static processing call; the
// engine's own unless a test puts a double in their place.
struct StaticEstimator {
    std::function<std::int16_t(std::uint32_t, GpsTime, GpsTime, std::uint32_t, std::int32_t, std::int32_t*,
                               std::uint32_t*, PositionRecord*)>
        absolute_position = ferrixstat_absolute_position;
    std::function<std::int16_t(std::uint32_t, GpsTime, GpsTime, std::uint32_t, std::uint32_t, double, std::uint32_t*,
                               std::int32_t*)>
        process_baseline = ferrixstat_process_baseline;
    // The tracking of the two files over the span into the result file of the solution number.
    std::function<int(std::uint32_t number, const std::uint32_t* files, const GpsTime* start, const GpsTime* end)>
        write_tracking = [](std::uint32_t number, const std::uint32_t* files, const GpsTime* start, const GpsTime* end) {
            return mcdbssf_write_tracking(nullptr, nullptr, static_cast<std::int32_t>(number), nullptr, 2, files, start,
                                          end);
        };
};
StaticEstimator& static_estimator();
void static_estimator_reset();

// ---- planning
// 0 planned, 1 cancelled during an absolute positioning, -1 failure.
int statnet_plan();

// ---- candidates
int statadj_alloc(std::int32_t n);
int statadj_build();
void statadj_free();
AdjacencyNode** statadj_get(std::int32_t* n);
AdjacencyNode* statadj_list(std::int32_t occupation);
// Adds the candidate to both occupations' lists (at their heads). 0 or -1.
int statadj_add(std::uint16_t a, std::uint16_t b, double weight);

// Length per second of common time of two segments: 1000 d / T + 1 (T at least 1 s); 0.0 when
// there is no position or too little common time. 0, the absolute positioning's non-zero
// result (1 cancelled), or -1.
int blweight_compute(std::int32_t segmentA, std::int32_t segmentB, double* weight);

// ---- the forest
int statgrph_alloc(std::int32_t n);
void statgrph_free();
int statgrph_span_forest();
int statgrph_grow_tree(std::uint16_t root);
VisitEntry* statgrph_get_visits(std::int32_t* n);
// The edge keys of the forest (for tests and logs).
const double* statgrph_keys();
int statgrph_common_span(std::int32_t a, std::int32_t b, GpsTime* start, GpsTime* stop);
int statsv_static_pair(const SpanPair* pair);
int statgrph_build_network();
void statgrph_free_network();
void statgrph_release();

// ---- logs
int statnet_log_candidates();
int statnet_log_stations();
int statnet_log_independent();

// ---- plan queries
std::int32_t statqry_tree_count();
std::int32_t statqry_tree_size(std::int32_t t);
std::int32_t statqry_tree_baseline_count(std::int32_t t);
std::int32_t statqry_planned_baseline_count();
struct StaticBaseline;
struct DArray;
StaticBaseline* statqry_group_baseline(DArray* baselines, std::int32_t index);

// ---- the indexed priority queue (min-heap keyed by doubles above 0)
int pq_init(std::int32_t capacity);
void pq_free();
int pq_empty();
void pq_insert(std::int32_t item, double key);
int pq_offer(std::int32_t item, double key);
std::int32_t pq_pop_min();
void pq_change(std::int32_t item, double key);
std::int32_t pq_find(std::int32_t item);
void pq_sift_up(std::int32_t position);
void pq_sift_down(std::int32_t position);

#pragma once
// Plane geometry on three-dimensional points for the surface trace and the alignment projections:
// tests and intersections in the plan under one program-wide tolerance, the point group set of
// found points and the entity key; and the crossings of a transition spiral with a segment.
#include "road/roaddata/RoadGeometry.h"

#include <cstdint>
#include <string>

void set_geometric_tolerance(long double tolerance);
long double geometric_tolerance();

// The kinds of a found point, one bit each; the bit order is the priority order.
enum dqm_point_kind : std::uint8_t {
    dqm_entity_start_point = 1,
    dqm_entity_end_point = 2,
    dqm_interval_point = 4,
    dqm_triangle_intercept_point = 8,
    dqm_surface_edge_point = 16,
    dqm_off_surface_point = 32,
};
using dqm_point_group = std::uint8_t;
// True when group a prevails over b: a holds the lowest bit that the other one lacks.
bool point_group_prevails(dqm_point_group a, dqm_point_group b);

#pragma pack(push, 1)
struct ent_key {
    std::uint8_t what;   // entity kind
    std::int32_t index;  // entity id
};
#pragma pack(pop)
static_assert(sizeof(ent_key) == 5);

// A terrain triangle as the terrain model hands it over: only its vertices are read here. Side k
// (1..3) runs from vertex k to vertex (k mod 3) + 1.
struct TTriangleVertices {
    ext_point vertex[3];
};

// Up to two found points; a second that is the same plan point as the first is not kept.
struct TFoundPoints {
    int count = 0;
    ext_point point[2];
};
void add_found_point(TFoundPoints& found, const ext_point& p);

long double plan_distance(const ext_point& a, const ext_point& b);
bool in_range_tol(long double a, long double b, long double c);
bool same_plan_point(const ext_point& a, const ext_point& b);
bool point_on_seg(const ext_point& p, const ext_point& s1, const ext_point& s2);
// 0 no common point (or parallel), 1 overlap along a stretch, 2 one common point (x), 3 the lines
// meet on segment a but not on segment b (x).
int seg_seg_intersection(ext_point a1, ext_point a2, ext_point b1, ext_point b2, ext_point& x);
bool line_side_intersection(const ext_point& p1, const ext_point& p2, const TTriangleVertices& t, int k, ext_point& x);
bool arc_seg_intersection(const ext_point& start, const ext_point& end, const ext_point& centre, const ext_point& s1,
                          const ext_point& s2, TFoundPoints& found);
bool arc_side_intersection(const ext_point& start, const ext_point& end, const ext_point& centre,
                           const TTriangleVertices& t, int k, TFoundPoints& found);
// 0 parallel and apart, 1 the ray runs along the segment's line (x = p1), 2 the lines meet outside
// the segment, 3 within it; d is signed along the ray.
int line_ray_intersection(const ext_point& p1, const ext_point& p2, const ext_point& q, long double bearing,
                          long double& d, ext_point& x);
bool angle_in_range(long double a, long double b, long double c);
void unwrap_angle_pair(long double& a, long double& b);
void arc_point_length(const ext_point& centre, const ext_point& start, const ext_point& p, bool increasing,
                      long double& radius, long double& startBearing, long double& length, long double& tangent);
int side_between_vertices(int v1, int v2);
bool vertex_of_triangle(const ext_point& p, const TTriangleVertices& t, int& vertex);

// A transition spiral as a plan entity (kind 18): the ids of its end point entities, its type,
// length, spiral constant (positive; the turn is given apart), outer radius (null for a spiral
// from a straight), the tangent at its straight end pointing into it, and whether the straight end
// is the entity's end point.
struct TSpiralRecord {
    std::int32_t startId = 0, endId = 0;
    std::uint8_t spiralType = 0;
    double length = 0;
    double a2 = 0;
    double outerRadius = RoadNull;
    double tangent = 0;
    bool reversed = false;
};

// Lengths are measured from the entity's start point.
void spiral_point_at_length(const TSpiralRecord& sp, const ext_point& start, const ext_point& end, long double& bearing,
                            ext_point& point, int sign, bool reversed, long double s, long double total);
long double spiral_arc_end_tangent(const TSpiralRecord& sp, int sign);

struct TSpiralCrossings {
    int count = 0;
    long double length[2] = {0, 0};
    ext_point point[2];
};
// The crossings of the spiral with the segment s1-s2, at most two; true when one was recorded.
bool spiral_seg_intersection(const TSpiralRecord& sp, const ext_point& start, const ext_point& end,
                             TSpiralCrossings& out, const ext_point& s1, const ext_point& s2, int sign, bool reversed,
                             long double total);
bool spiral_side_intersection(const TSpiralRecord& sp, const ext_point& start, const ext_point& end,
                              TSpiralCrossings& out, int k, const TTriangleVertices& t, int sign, bool reversed,
                              long double total);
// Forgets the bound of the last spiral met (before the natural sections are computed anew).
void reset_spiral_bound_cache();

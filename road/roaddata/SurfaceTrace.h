#pragma once
// The walk of a plan entity (a line, an arc, a transition spiral, or a list of them joined end to
// start) over a terrain model's triangles: the points where it starts and ends, passes an interval
// chainage, crosses a triangle side or passes a vertex, and leaves and comes back onto the model,
// each with its height on the model, in order of chainage.
#include "road/display/EntityRecords.h"
#include "road/roaddata/PlanGeometry.h"
#include "road/roaddata/SurfaceAccessor.h"

#include <cstdint>
#include <functional>

class TDQM;

inline constexpr int TraceEntityRecordSize = 187;
inline constexpr std::uint8_t EntityKindSpiral = 18;

#pragma pack(push, 1)
// A transition spiral as a plan entity: its two end points, its spiral (type, length, parameter,
// outer radius, the tangent at its straight end pointing into it) and whether the straight end is
// its end point.
struct TSpiralEntityRecord {
    TEntityHeader H;
    std::int32_t OwnId;
    std::int32_t Point1;
    std::int32_t Point2;
    std::uint8_t SpiralType;
    double Length;
    double A2;
    double OuterRadius;
    double Tangent;
    std::uint8_t Reversed;
};

// A point found along the traced entity (256 bytes).
struct dqm_found_point {
    std::uint8_t kind;
    std::uint8_t entity[TraceEntityRecordSize];
    dqm_point_group groups;
    std::uint8_t north[10], east[10], height[10], chainage[10], bearing[10];
    std::int32_t triangle;
    std::int16_t side;
    std::uint8_t onVertex;
    std::uint8_t interval[10];

    long double North() const { return ReadReal10(north); }
    long double East() const { return ReadReal10(east); }
    long double Height() const { return ReadReal10(height); }
    long double Chainage() const { return ReadReal10(chainage); }
    long double Bearing() const { return ReadReal10(bearing); }
};
#pragma pack(pop)
static_assert(sizeof(dqm_found_point) == 256 && sizeof(TSpiralEntityRecord) <= TraceEntityRecordSize);

// The next interval chainage after the current one (null when there is none) and its 10-byte
// value, which the found points carry.
using TGetNextInterval = std::function<void(int kind, const std::uint8_t* entity, long double& next,
                                            long double current, std::uint8_t value[10])>;
// Receives each found point; false stops the trace.
using TRecordFoundPoint = std::function<bool(const dqm_found_point& point)>;

// The trace over surface (a terrain model number; negative: no model). The four coordinates give
// the ends of a top-level line when all are set (else null). chainage: in, the entity's start
// chainage; out, that of the last point handed on. True when every entity was traced and the last
// record_found_point answered true.
bool dqm_trace_entity(TDQM& model, TSurfaceAccessor& accessor, int kind, const std::uint8_t* entity,
                      long double startEast, long double startNorth, long double endEast, long double endNorth,
                      int surface, dqm_point_group pointKinds, long double& chainage, long double chainageTolerance,
                      long double heightTolerance, const TGetNextInterval& getNextInterval,
                      const TRecordFoundPoint& recordFoundPoint);

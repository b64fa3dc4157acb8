#pragma once
// A horizontal alignment built from line work already in the plan (a traced chain of lines and
// arcs, or a range of points): every corner becomes an IP, every arc one IP (two for half a turn or
// more) with its radius; the heights of the points passed become vertical IPs afterwards.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TVertCoord {
    double x, y, height;  // easting, northing, height
};
using TVertCoordList = std::vector<TVertCoord>;

class TVertRoute {
public:
    // Appends the point; a null height (or an earlier one) marks the route failed and adds nothing.
    bool AddPoint(double height, const TPlanePoint& point);
    // Vertical IPs of road 0 at the stations where the points fall on the alignment, in order; the
    // first that cannot be placed ends it. True when every point was placed.
    bool Apply();
    const TVertCoordList& Points() const { return points_; }
    bool Failed() const { return failed_; }

private:
    TVertCoordList points_;
    bool failed_ = false;
};

// An entity of the traced chain: a line (3), curve (4, taken as a line between its ends) or
// three-point arc (5), with the heights of its end points.
struct TChainEntity {
    int kind = 3;
    TPlanePoint start{}, end{}, centre{};
    bool turnsRight = false;  // arcs
    double startHeight = 1e308, endHeight = 1e308;
};
inline constexpr int ChainLine = 3, ChainCurve = 4, ChainArc = 5;

// A point of a named range with its height.
struct TRangePoint {
    TPlanePoint at{};
    double height = 1e308;
};

// What the build asks of the plan and the road table, finished elsewhere. Each entry answers as
// written beside it while it is empty.
struct TAlignmentBuildHooks {
    // The next tagged entity of the traced chain, in tag order; first: the walk starts again at
    // the first tag. Empty: the entities the line tracing followed.
    std::function<bool(TChainEntity& entity, bool first)> NextTaggedEntity;
    // The points of a range text (point names); false for an invalid text. Empty: invalid.
    std::function<bool(const std::string& names, std::vector<TRangePoint>& points)> PointsOfRange;
    // A point entity on the plan's alignment layer for the IP record; answers its id. Empty: 0.
    std::function<std::int32_t(int record, const TPlanePoint& at)> AddPlanRoadPoint;
    // Clears the tags and takes the chain layers off the plan. Empty: nothing.
    std::function<void()> EndTrace;
    // Marks the current IP in the plan, and redraws the changed chain. Empty: nothing.
    std::function<void()> MarkCurrentIP;
    std::function<void()> ChainChanged;
    // The road table entry's reference code (-3: every join makes an IP). Empty: 0.
    std::function<int(int entry)> ReferenceCode;
    // The vertical alignment mode and the road selection of the vertical route. Empty: nothing.
    std::function<void(bool on)> VerticalMode;
    std::function<void(int entry)> SelectRoad;
    // A vertical IP of road 0 at the station with the height. Empty: one of ours after the
    // current vertical IP (refused within 0.001 of the current, previous or next one).
    std::function<bool(double station, double height)> AddVIPAtStation;
};
TAlignmentBuildHooks& AlignmentBuildHooks();

struct TAlignmentBuild {
    int roadToReturnTo = 0;
    bool fewerThanTwo = false;
    std::int32_t currentIPEntity = 0;
    int currentIP = 0;
    bool alignmentChanged = false;
    bool recordsExhausted = false;  // no IP record was free: the walk stops
    std::size_t nextTag = 0;        // the next of the traced entities
};
TAlignmentBuild& AlignmentBuild();
void ResetAlignmentBuild();

// Station of a point against the master alignment; false when it does not project.
bool StationOfPoint(const TPlanePoint& point, double& station);
// An IP at the point after the current one, unless it repeats the current, previous or next IP
// (0.001), a coordinate is null or no record is free.
bool AddIPAtPickPoint(const TPlanePoint& point);
bool IsTangentJoin(const TChainEntity& previous, const TChainEntity& next);
void IPsFromArc(const TChainEntity& arc, TVertRoute& route);
// The next entity of the chain, turned to continue from previousEnd (null point: the first).
bool NextChainEntity(TChainEntity& entity, const TPlanePoint* previousEnd);
bool AlignmentFromTaggedLines(TVertRoute& route, int& firstIP, int& lastIP);
bool AlignmentFromPointRange(const std::string& names, TVertRoute& route, int& firstIP, int& lastIP);
void BuildAlignmentFromLines(int road, const std::string& pointNames);
void BeginAlignmentFromLines(int road);
void EndAlignmentFromLines(bool toFirst);
// Traces the line work between two picked points (the end may become the id reached).
bool TraceChainBetweenPoints(std::int32_t start, std::int32_t& end);
// Our own vertical IP insertion after the current vertical IP of road 0.
bool InsertVIPAtStation(double station, double height);
// A vertical IP of the entry after its current one (in front of the first when there is no
// current one), made current; refused within 0.001 of the current, previous or next one's station
// or when no record is free.
bool InsertVIPAfterCurrent(int entry, double station, double height);

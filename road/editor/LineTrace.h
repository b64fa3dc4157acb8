#pragma once
// Following plan line work from a start point to an end point: the lines, arcs (and, when allowed,
// curves) that join them are tagged one after the other; where more than one leaves a point the
// user is asked which to follow.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

// A followed entity of the plan: a line (3), curve (4) or three-point arc (5) with its end points.
struct TTraceEntity {
    int kind = 3;
    std::int32_t id = 0;
    std::int32_t point1 = 0, point2 = 0;
    TPlanePoint p1{}, p2{}, centre{};
    bool turnsRight = false;
    double height1 = 1e308, height2 = 1e308;
};

// What the tracing asks of the plan's entity store and of the Select Line form. Each entry answers
// as written beside it while it is empty.
struct TLineTraceHooks {
    // The entities attached to a point on visible layers. Empty: none.
    std::function<std::vector<TTraceEntity>(std::int32_t point)> AttachedEntities;
    // A point's plane position. Empty: none.
    std::function<bool(std::int32_t point, TPlanePoint& at)> PointPosition;
    // The point entities within tol of a position in both coordinates, on the default layer.
    // Empty: none.
    std::function<std::vector<std::int32_t>(const TPlanePoint& at, double tol)> PointsNear;
    // The candidates drawn on the candidate layer, and the layer cleared. Empty: nothing.
    std::function<void(const std::vector<TTraceEntity>& candidates)> DrawCandidates;
    std::function<void()> ClearCandidates;
    // The line the user picks from the point; false when cancelled. Empty: the Select Line form.
    std::function<bool(std::int32_t point, TTraceEntity& chosen)> SelectLine;
    // The plan's pick filter. Empty: nothing.
    std::function<void(int mask)> SetPickFilter;
    // The message when the chain stops short. Empty: the error box.
    std::function<void(const std::string& text)> ShowMessage;
    // The manual mode's lines: a line between the two points on a current layer (its id, 0 when
    // none), one added on the chain layer in the chain line style (its id, 0 when refused), and
    // the line between the two points taken off the plan. Empty: none found, none added, nothing
    // taken.
    std::function<std::int32_t(std::int32_t from, std::int32_t to)> FindLine;
    std::function<std::int32_t(std::int32_t from, std::int32_t to)> AddChainLine;
    std::function<void(std::int32_t from, std::int32_t to)> RemoveLine;
    // The followed entity put on the plan's tag list (drawn as tagged), the list cleared, and the
    // lines, curves and arcs on it in tag order. The tag list is the trace's memory of what it
    // followed. Empty: nothing, nothing, none.
    std::function<void(const TTraceEntity& entity)> TagEntity;
    std::function<void()> ClearTags;
    std::function<std::vector<TTraceEntity>()> TaggedEntities;
};
TLineTraceHooks& LineTraceHooks();

struct TLineTrace {
    bool manual = false;
    bool extended = false;
    bool curvesAllowed = false;
    std::int32_t current = 0;
    TPlanePoint currentAt{};
    std::int32_t pendingEnd = 0;  // the manual mode's last picked end
};
TLineTrace& LineTrace();
// The entities followed so far, in the order they were tagged: the tag list's lines, curves and
// arcs.
std::vector<TTraceEntity> TracedEntities();

inline constexpr double SamePointTol = 0.0005;

void SetTraceMode(bool manual, bool extended);
void ResetTrace();
void EndTrace();
// Two point ids stand for one point: equal, or within 0.0005 in both plane coordinates.
bool SameTracePoint(std::int32_t a, std::int32_t b);
bool IsTraced(const TTraceEntity& entity);
// Follows the line work from start; end may change to the point id actually reached. False (after
// language text 23055 with the point where it stopped, the tags cleared) when it stops short.
bool TraceLineChain(std::int32_t start, std::int32_t& end, bool curvesAllowed);
bool NextLineFromPoint(std::int32_t point);
// Asks the user which candidate to follow from the point; a line that does not touch the point is
// asked for again.
bool AskUserForLine(std::int32_t point, const std::vector<TTraceEntity>& candidates);
// The manual mode's line between two picked points: the line there (or a new one on the chain
// layer) tagged. False when none could be added.
bool AddChainLine(std::int32_t start, std::int32_t end);

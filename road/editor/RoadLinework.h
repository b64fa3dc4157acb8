#pragma once
// The pieces of the road's plan linework that stand apart from the display model: the name of a
// feature's point, whether two sections' points of a feature are joined, and the point where a
// batter changes between cut and fill along a join.
#include "road/shell/units/RoadTypes.h"

#include <functional>
#include <string>

// The point name of a feature: the code cut to 16 characters, with its side placeholder ("%" and
// the word for side, in any case) replaced by the word for right (offset 0 or more) or left.
std::string LineworkPointName(const std::string& code, double offset);

// Whether a feature's points at two sections stationDistance apart are joined: not when the offset
// changes by ten times the distance or more, nor when either offset is within 0.001 of 0.
bool LineworkJoinAllowed(double offset1, double offset2, double stationDistance);

// One end of a join: its plan position and values, and the batter's cut or fill distance there.
struct TLineworkEnd {
    bool exists = true;
    TPlanePoint at{};
    double height = 0, station = 0, offset = 0;
    double batterDistance = 0;
};
enum class TLineworkJoin { Line, Arc, Curve };
// The shape of a join for the transition point: about the arc's centre for an arc join, the curve
// entity's point at a parameter 0..1 for a curve join.
struct TLineworkJoinShape {
    TLineworkJoin kind = TLineworkJoin::Line;
    TPlanePoint centre{};
    std::function<TPlanePoint(double t)> curveAt;
};

// The point where a batter changes between cut and fill between two ends: at t = d1 / (d1 + d2)
// of the absolute distances. False, with road error 51, when an end is missing.
bool BatterTransitionPoint(const TLineworkEnd& a, const TLineworkEnd& b, const TLineworkJoinShape& join,
                           TLineworkEnd& out);

inline constexpr unsigned LineworkSideText = 4094, LineworkRightText = 1400, LineworkLeftText = 1223;

#pragma once
// The road's linework in the plan: after the sections are computed, every named design point of
// every section becomes a point on the road's own layer, joined to the same feature at the section
// before by a line, an arc about the arc's centre or a curve along a transition. Here also the
// pieces that stand apart from the display model: the name of a feature's point, whether two
// sections' points of a feature are joined, and the point where a batter changes between cut and
// fill along a join.
#include "road/shell/units/RoadTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A named design point of a design cross-section as the linework reads it.
struct TSectionFeature {
    std::string name;
    int kind = 0;  // 0 a design point, 1 a ditch point, 2 a batter's cut or fill feature
    int side = 0;  // -1 left, +1 right
    double offset = 0, height = 0, station = 0;
    int sectionValue = 0;  // the section's sequence number
    int occurrence = 1;    // 1 for the first of its name on its side, counting from the section's first
    // Batter features: the height over the point before it towards the centre line (above: cut).
    double batterDistance = 0;
};
// The features of one side of the design cross-section at the station (within 0.001), in the
// section's order; none without a section there.
std::vector<TSectionFeature> SectionFeaturesAt(double station, int side);

// The linework layer of the current road: "_" and the road name, at most 17 characters.
std::string LineworkLayerName();
// Computes the sections of the current road and draws its linework in the plan, after taking the
// old linework off; false when the road could not be saved or computed.
bool GenerateRoadLinework();
// The value station of a section at a station: the station of the road value file's station
// record there (within 0.001); false when the file does not hold it or cannot be read.
bool SectionValueStation(double section, double& station);
bool SectionValueStationCheck(double section);
// The linework of the computed sections; true when a point was drawn. Before the joins reach a
// section its value station is read: one that cannot be read shows road error 51 and ends them.
bool BuildRoadLinework();
// Deletes the linework points of the current road (with their joins).
void RemoveRoadLinework();
bool RoadHasLinework();
// The road menu's Display Linework command.
void InstallRoadLinework();

inline constexpr std::uint8_t LineworkPointClass = 18;
inline constexpr unsigned LineworkBuildText = 8192, LineworkDoneText = 8141;

#pragma once
// Types shared by every part of the road link program.
#include <string>

// The null real: "no value" in every real of the road data, records and edits. It is compared
// exactly and shown and stored in text as "?".
inline constexpr double RoadNull = 1e308;
inline bool IsRoadNull(long double v) { return v == static_cast<long double>(RoadNull); }

// Road numbers: 1 to 255, 0 for no road.
inline constexpr int NoRoad = 0;
inline constexpr int FirstRoad = 1;
inline constexpr int LastRoad = 255;
inline bool IsRoadNumber(int road) { return road >= FirstRoad && road <= LastRoad; }
// A road number as it is written in file names: three digits ("007").
std::string RoadNumberText(int road);

// A point of the plane: north, then east. Bearings are radians clockwise from north.
struct TPlanePoint {
    double north = 0;
    double east = 0;
};

// A point of a cross-section: offset from the centreline (positive to the right) and level.
struct TSectionPoint {
    double offset = 0;
    double level = 0;
};
inline constexpr int LeftSide = -1;
inline constexpr int RightSide = 1;

// A point of the plane with its height, in extended precision.
struct ext_point {
    long double north = 0;
    long double east = 0;
    long double height = 0;
};

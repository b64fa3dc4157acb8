#pragma once
// Calls of the road editor into work that other parts of the road link program provide. Each entry
// is empty until its owner fills it at start-up; an empty entry answers as documented beside it.
#include <functional>

// The length along entry's horizontal alignment between two stations. Empty: the station
// difference (exact for the master alignment).
extern std::function<double(int entry, double from, double to)> EditorDistanceAlongAlignment;

// What a line's height at a master station is made from, as the entry position of the road data
// gives it.
struct TLineReference {
    bool inUse = false;
    int code = -1;             // parent entry when 0 or more; -2 natural surface; -3 carried heights
    int gradeMode = 0;         // 0 percent, 1 ratio, 2 height difference
    double offset = 0;         // from the master alignment at the station
    double sideValueRight = 1e308;  // superelevation crossfalls when the line applies them
    double sideValueLeft = 1e308;
    double recordStation1 = 0, recordStation2 = 0;  // the line's IP record holding the station
    double recordValue1 = 1e308, recordValue2 = 1e308;
    double surfaceHeight = 1e308;   // natural surface (-2) or carried height (-3) at the line's point
    double heightOffset = 0;
};
// Fills the line reference of an entry at a master station; false when the entry has no position
// there. Empty: no position (no height from a reference).
extern std::function<bool(int entry, double station, TLineReference& ref)> EditorLineReferenceAt;

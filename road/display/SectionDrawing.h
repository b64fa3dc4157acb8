#pragma once
// The cross-section display model as the section computation draws into it: the natural surfaces
// of the natural cross-section at a station on the natural cross-section layer, and the design
// lines and design points of the design cross-section on the design cross-section layer. Each
// drawing replaces what its layer showed before. Points and lines carry record keys: kind 1 and
// the natural surface's number, kind 3 and the design surface's place, kind 4 and the design
// point's place.
class TDQM;

// The natural surfaces of the natural cross-section within 0.001 of the station: a point per
// surface point (offset across, height up) and a line between each two; false when there is no
// such section or the model refuses an entity.
bool DrawNaturalSectionAt(TDQM* model, double station);
// The design section within 0.001 of the station: its design lines (points and lines) and its
// design points.
bool DrawDesignSectionAt(TDQM* model, double station);

// The strings of the road value station within 0.001 of the station, on the road values layer: a
// point per string at its offset and level (-999999.999 without a level); a string carried at the
// natural surface (kind 20, at the first point of the section's first surface) or without a level
// gets a ray from its point too, up (90 degrees) for kind 20, else along 0. Keys: kind 7 and the
// string's slot.
bool DrawRoadValuePointsAt(TDQM* model, double station);

// Fills the road data's cross-section view entries over the display model "XS": the layers, the
// drawings above, the view's zoom, move and redraw.
void InstallSectionDrawingSeams();

#include <string>

// A value in metres in the current distance unit with the decimals; empty for the null value.
std::string FormatDistanceValue(int decimals, double metres);

// What the property editor lists of a design line or point picked in a cross-section: its
// natural surface, its string (name and type), and for a point its offset and level, for a line its
// two ends and the position picked on it; then the height above (or below) the natural surface of
// the section at the station.
struct TDesignEntityInfo {
    bool line = false;
    int surface = 0;
    std::string stringName;
    int stringType = 0;
    double offset = 0, level = 0;
    double offset1 = 0, level1 = 0, offset2 = 0, level2 = 0;
};
void ShowDesignPointProperties(const TDesignEntityInfo& info, double station);
// The natural surface's level at the offset in the section at the station, by the first segment
// holding the offset (its end level when the segment is vertical); false when none holds it.
bool NaturalLevelAt(int surface, double station, double offset, double& level);

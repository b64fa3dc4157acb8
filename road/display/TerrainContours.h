#pragma once
// Contours of a terrain model, traced triangle by triangle whenever the model is drawn, and the
// display settings of terrain models (fill, triangle sides, contour intervals, colours, limits).
#include <cstdint>

class TDQM;
class TTriVertex;
class TCTMTriangle;

struct TerrainDisplaySettingsRecord {
    bool FillTriangles = false;
    bool ShowTriangleSides = false;
    std::int16_t SideColourIndex = 1;
    std::uint8_t SideLineStyle = 0;
    bool ShowContours = true;
    double MajorInterval = 2.0;
    std::int16_t MajorColour = 9;         // levels at or above -0.0001
    std::int16_t MajorColourBelow = 9;    // levels below -0.0001
    std::uint8_t MajorLineStyle = 0;
    double ContourInterval = 0.5;
    std::int16_t MinorColour = 11;
    std::int16_t MinorColourBelow = 12;
    std::uint8_t MinorLineStyle = 0;
    bool Unlimited = true;
    double LowerLimit = 0;
    double UpperLimit = 5000;
    bool Smooth = false;
    double SmoothingValue = 0;
};

// The one record, filled at start-up and only read afterwards.
extern TerrainDisplaySettingsRecord TerrainDisplaySettings;

// The start values, then the intervals of the user's locale.
void InitTerrainDisplaySettings();
// English (United States): 1, 5 and 10000 US survey feet for the contour interval, the major
// interval and the upper limit; otherwise 0.5, 2 and 5000. The lower limit is 0.
void SetContourDefaults();
// Whether the user's locale (LC_ALL, else LANG) is English, United States.
bool IsUSEnglishLocale();

struct TContourLevels {
    double First = 0;
    double Last = 0;
    double FirstMajor = 0;
};
// The levels of the settings' intervals between the triangle's lowest and highest elevation,
// within the limits; First 1e20 and Last -1e20 when there is none.
TContourLevels ContourLevelRange(const TTriVertex& v1, const TTriVertex& v2, const TTriVertex& v3, double lower,
                                 double upper);
bool IsMajorLevel(double firstMajor, double majorInterval, double z);
struct TContourPen {
    std::int16_t Colour = 0;
    std::uint8_t Style = 0;
};
TContourPen ContourPen(bool major, double z);

struct TPlanPoint {
    double East = 0;
    double North = 0;
};
TPlanPoint EdgePointAtLevel(const TTriVertex& va, const TTriVertex& vb, double z);
// Where the contour of level z leaves the neighbour across side k; false when there is none.
bool PointBeyondSide(const TCTMTriangle& t, int side, double z, TPlanPoint& beyond);
struct TSideCrossing {
    TPlanPoint Point;
    TPlanPoint Beyond;
};
// Side k from vertex k to the next; false when the level does not cross it. A level within
// 0.0001 of an end is lowered by 0.0001 until it is clear of both.
bool SideCrossing(const TCTMTriangle& t, int side, double z, TSideCrossing& crossing);
// The piece of level z across the triangle, false when the level does not cross two sides.
bool TriangleContourSegment(const TCTMTriangle& t, double z, TSideCrossing& a, TSideCrossing& b);
// Draws every contour piece of the triangle between the limits in the model's views, through
// its pen and curve displayer.
void DrawTriangleContours(TDQM& model, const TCTMTriangle& t, double lower, double upper, std::uint8_t penMode);

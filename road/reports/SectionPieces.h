#pragma once
// The area pieces of one station of a volume run: the space between the design line and the lines
// of the natural surfaces cut at their crossings into cut pieces (ground above the design line),
// fill pieces (below it, counted for the tie surface only) and layer pieces between the surfaces
// above the tie surface, each with its two crossings, its area and its centroid. Lines run left to
// right (offsets in metres right of the centreline, elevations in metres).
#include "road/shell/units/RoadTypes.h"

#include <string>
#include <vector>

using TSectionLine = std::vector<TSectionPoint>;

// The natural line of one surface, in the order of the natural surface table (top surface first).
struct TSurfaceLine {
    int surface = 0;
    bool tie = false;
    TSectionLine line;
};

struct TMeasuredPiece {
    int surface = 0;
    int pass = 1;  // 1 first design pass, 0 second
    TSectionPoint left, right, centroid;
    double area = 0;
    int kind = 0;  // 0 cut, 1 fill
    // The piece's boundary: along its upper line from the left crossing, back along the lower.
    TSectionLine outline;
};

// The pieces a station may hold.
inline constexpr int MaxStationPieces = 1000;
// The parts (boundary points) the outline of one piece may have.
inline constexpr int MaxCentroidParts = 2001;

// Inserts the point at its offset position: before the first point at or past its offset (within
// 1e-6), on a vertical step in elevation order; a point within 0.001 in both coordinates already
// there is used instead. Answers the point's index.
int InsertAtOffset(const TSectionPoint& p, TSectionLine& line);
// The surface number of the first surface with the tie flag; -1 when none has it.
int TieSurface(const std::vector<TSurfaceLine>& surfaces);
// The area (positive), centroid and kind of the polygon that runs along the first path and back
// along the second: kind 0 when the first path lies above the second.
void PolygonPiece(const TSectionLine& upperPath, const TSectionLine& lowerPathBack, double& area,
                  TSectionPoint& centroid, int& kind);

// Measures one pass of a station. The design line becomes the line the last surface was measured
// against, with the crossings of every piece of area put into it. False, with the message in
// error, when no surface carries the tie flag or the station would need more pieces, or a piece more
// outline parts, than they hold. changedLines (when given) counts the design lines the cut of a
// surface made. The layers above the tie surface are measured within each design string (strings,
// when given: the strings the design line was joined from; else the whole line is one string).
bool MeasureStationPieces(const std::vector<TSurfaceLine>& surfaces, TSectionLine& design, int pass, double station,
                          std::vector<TMeasuredPiece>& pieces, std::string& error, int* changedLines = nullptr,
                          const std::vector<TSectionLine>* strings = nullptr);

// The pieces of one surface and pass summed for the report: the cut and fill areas, and a summary
// piece with the left crossing of the first such piece, the right crossing of the last, the total
// area and the area-weighted centroid. Surface 0 sums every surface of the table given.
struct TPieceSummary {
    double cutArea = 0;
    double fillArea = 0;
    TMeasuredPiece summary;
    bool any = false;
};
TPieceSummary SummarisePieces(const std::vector<TMeasuredPiece>& pieces, int surface, int pass,
                              const std::vector<int>& tableSurfaces);

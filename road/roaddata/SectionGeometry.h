#pragma once
// The geometry of section lines for the quantities: a counted point list, tolerance compares and
// point tests, the area between two section lines with its centroid, points put into a line, and
// the spacing of two sections along the road with the correction for curvature.
#include "road/roaddata/SectionPoints.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TCountedPointList {
    int count = 0;
    PointList* list = nullptr;
};
bool CountedListCreate(TCountedPointList& l);
void CountedListFree(TCountedPointList& l);
void CountedListClear(TCountedPointList& l);
void CountedListRewind(TCountedPointList& l);
bool CountedListAppend(TCountedPointList& l, const TSectionPoint& p);
bool CountedListNext(TCountedPointList& l, TSectionPoint& p);
bool CountedListPrevious(TCountedPointList& l, TSectionPoint& p);
// Positions are 1-based.
bool CountedListGet(const TCountedPointList& l, int n, TSectionPoint& p);
bool CountedListInsert(TCountedPointList& l, int n, const TSectionPoint& p);
bool CountedListDelete(TCountedPointList& l, int n);
bool CountedListCopy(const TCountedPointList& source, TCountedPointList& target);

// Modes: 0 equal, 1 greater, 2 less, 3 less or equal, 4 greater or equal, 5 not equal (of b
// against a).
bool CompareWithinTol(int mode, double tolerance, double a, double b);
bool PointsEqual(const TSectionPoint& p, const TSectionPoint& q);
// From then on for the rest of the run points are equal within 0.001 (the volume computation's).
void UseCoarsePointTolerance();
// Whether the coarse tolerance is in force, and setting it back (a volume run restores the one it
// found when it ends).
bool CoarsePointToleranceOn();
void SetCoarsePointTolerance(bool on);
bool IsBetween(double v, double a, double b);
bool CheckPointCoords(const TSectionPoint& p);
double PointDistanceChecked(const TSectionPoint& p, const TSectionPoint& q);
TSectionPoint Midpoint(const TSectionPoint& p, const TSectionPoint& q);
double MinWithin(double a, double b);
double MaxWithin(double a, double b);
double RectangleArea(double a, double b, double c, double d);
bool PointOnSegment(const TSectionPoint& p1, const TSectionPoint& p2, const TSectionPoint& q);
// line: one coordinate known, the other null; the missing one is filled from the segment.
bool IntersectAxisLine(const TSectionPoint& p1, const TSectionPoint& p2, TSectionPoint& line);
int FindPoint(const TSectionPoint& p, const TCountedPointList& l);
// From the list's cursor on, the positions counted from start.
int FindPointFrom(const TSectionPoint& p, TCountedPointList& l, int start);
int FindPointFromEnd(const TSectionPoint& p, const TCountedPointList& l);
// The position of q in the line: a point equal to it, or where it was put on a segment; 0 when q
// is on no segment.
int InsertPointOnLine(TCountedPointList& l, const TSectionPoint& q);
std::string FourDigitNumber(int n);
bool IsFileOpen(std::FILE* file);
bool IsFileClosed(std::FILE* file);

// Area pieces of the area computation: centroid, area and group (the line a piece belongs to).
struct TAreaPiece {
    TSectionPoint centroid;
    double area = 0;
    std::uint8_t group = 0;
};
std::vector<TAreaPiece>& AreaPieces();
void CombineCentroids(const TSectionPoint& c1, const TSectionPoint& c2, TSectionPoint& out, double a, double b);
double AddTrapezoidPiece(const TSectionPoint& p1, const TSectionPoint& p2, std::uint8_t group, double datum);
void PiecesCentroid(TSectionPoint& out);
// The area enclosed between line a (positions a1..a2) and line b (b1..b2); true when a's side is
// the larger. swapped: a was walked backwards because the lines run opposite ways.
bool AreaBetweenLines(const TCountedPointList& a, int a1, int a2, const TCountedPointList& b, int b1, int b2,
                      double& area, bool& swapped);

// A station record of the measures without its kind byte, as the volume computation hands it over.
#pragma pack(push, 1)
struct TSectionPosition {
    double station;
    double radius;        // 0 on a tangent
    std::uint8_t part;    // 0 entry spiral, 1 arc, 2 exit spiral, 3 tangent
    double east, north;   // the route point
    double bearing;       // of the section
    double lengthFactor;
};
#pragma pack(pop)
static_assert(sizeof(TSectionPosition) == 49);

double CombineRadii(int part1, int part2, double r1, double r2);
double SectionSpacing(const TSectionPoint& p, const TSectionPoint& q, const TSectionPosition& a,
                      const TSectionPosition& b);
double SlopeSpacing(const TSectionPoint& p, const TSectionPoint& q, const TSectionPosition& a,
                    const TSectionPosition& b);
double PlanDistanceAtOffset(const TSectionPosition& a, const TSectionPosition& b, double offset);
double CurvatureCorrectedLength(double length, double radius, double x1, double x2);
double RatioAboveTol(bool flag, double a, double b);
bool EitherNonZeroTol(double a, double b);

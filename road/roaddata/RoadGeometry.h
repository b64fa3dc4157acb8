#pragma once
// The road messages, the tolerance compares with the null real, and the plane and spiral
// geometry under every alignment routine. Intermediate values are extended reals.
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Real = long double;

inline constexpr Real RoadPi = 3.14159265358979323846264338327950288L;
inline constexpr Real RoadHalfPi = RoadPi / 2;
inline constexpr Real RoadTwoPi = RoadPi * 2;

// Messages: the text of a road error kind (1..119) with its detail split at "|" into at most
// nine arguments; RoadError shows it in the error box.
std::string FormatRoadMessage(int kind, const std::string& detail);
std::vector<std::string> SplitRoadDetail(const std::string& detail);
void RoadError(int kind, const std::string& detail);

// Compares; each is false when either operand is the null real. Inline: the station searches
// make them by the million.
inline bool EqualWithinTol(double x, double y, double tol)
{
    return x != RoadNull && y != RoadNull && std::fabs(static_cast<long double>(x) - y) <= tol;
}
inline bool GreaterByTol(double x, double y, double tol)
{
    return x != RoadNull && y != RoadNull && static_cast<long double>(x) - y > tol;
}
inline bool LessByTol(double x, double y, double tol)
{
    return x != RoadNull && y != RoadNull && static_cast<long double>(y) - x > tol;
}
inline bool GreaterOrEqualTol(double x, double y, double tol)
{
    return GreaterByTol(x, y, tol) || EqualWithinTol(x, y, tol);
}
inline bool LessOrEqualTol(double x, double y, double tol) { return LessByTol(x, y, tol) || EqualWithinTol(x, y, tol); }
inline double MaxReal(double a, double b) { return a > b ? a : b; }
inline double MinReal(double a, double b) { return a < b ? a : b; }

// Plane geometry. Bearings are clockwise from north, normalised into 0..2 pi.
Real NormaliseBearing(Real b);
void BearingDistance(const TPlanePoint& from, const TPlanePoint& to, Real& bearing, Real& distance);
Real PointDistance(const TPlanePoint& p, const TPlanePoint& q);
void PlainBearingDistance(const TPlanePoint& from, const TPlanePoint& to, Real& bearing, Real& distance);
TPlanePoint PlainPolarPoint(const TPlanePoint& from, Real distance, Real bearing);
TPlanePoint PolarPoint(const TPlanePoint& from, Real distance, Real bearing);
Real AngleDifference(Real a, Real b);
bool IntersectBearingLines(bool useAxisSigns, const TPlanePoint& p1, Real u1, const TPlanePoint& p2, Real u2,
                           TPlanePoint& result);
// A grade as a percentage or a ratio, as the settings ask.
std::string FormatGradeRatio(double grade);

inline TPlanePoint ToPlane(const TRecPoint& p) { return {p.north, p.east}; }
inline TRecPoint ToRec(const TPlanePoint& p) { return {p.north, p.east}; }

// IP elements: k = 0 TS, 1 SC, 2 CS, 3 ST; other k give 0.
Real IPElementStation(const HorizIPRecord& ip, int k);

// The outcome of a walk along the IP chain of a record table.
enum class TChainResult { Found, NotFound, Damaged };
// The road condition reported for a damaged chain (a link loop or a link beyond the table).
inline constexpr int RoadConditionDamagedChain = 3;
// Reads record n of an alignment table; false for a number outside 1..the table's highest.
bool ReadIPRecord(TPagedArrayHandle table, int n, HorizIPRecord& rec);
void WriteIPRecord(TPagedArrayHandle table, int n, const HorizIPRecord& rec);

TChainResult FindIPRecordAtStation(TPagedArrayHandle table, int firstIP, double station, AlignmentPosition& pos);
// The point at a position, offset to the right (null counts as 0), and the bearing there.
bool PointOnIPElement(TPagedArrayHandle table, const AlignmentPosition& pos, double offset, TPlanePoint& point,
                      Real& bearing);

Real SignedSpiralParameter(const HorizIPRecord& ip, bool entry);
void SpiralSeriesXY(int type, Real a2, Real length, Real& x, Real& y);
void SpiralOffsets(int type, Real r, Real ls, Real a2, Real s, Real& dx, Real& dy);
Real SpiralTangentChange(Real s, Real ls, Real r, Real a2);
void SpiralPointFromTangent(const TPlanePoint& start, int type, Real s, Real ls, Real r, Real a2, Real tangent,
                            TPlanePoint& point, Real& bearing);

// Vertical levels.
bool IsCrestCurve(const VertIPRecord& vip);
Real VIPLevelAt(const VertIPRecord& vip, Real x);
Real VertElementLevelAt(const VertElementRecord& element, Real x);

// Flags, change marks and the sorted station list.
struct TRoadFlags {
    bool modified = false;
    bool toBeSaved = false;
};
TRoadFlags& RoadFlags();
// The main form's road-changed handler, called by MarkRoadModified(true) when hooked.
extern void (*RoadChangedHandler)();
void MarkRoadModified(bool notify);
inline constexpr int ChangeMarkCount = 1001;
std::uint8_t* ChangeMarks();
bool& AnyChangeMark();
void ClearChangeMarks();
// 1-based, ascending, distinct within 0.001; element 0 is unused.
struct TStationList {
    std::vector<double> items = std::vector<double>(10, 0.0);
    int count = 0;
};
void AddSortedStation(TStationList& list, double station);

void TableRecordGet(TPagedArrayHandle handle, int n, void* buffer);
void TableRecordPut(TPagedArrayHandle handle, int n, const void* buffer);

// The records of a chain of the alignment table from its first record by their links (each
// record's first two bytes), as far as they stay inside the table and do not loop.
template <class Record> std::vector<Record> AlignmentChain(int first)
{
    std::vector<Record> out;
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    int n = first;
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        if (table == 0 || n < 1 || n > PagedArrayHighestIndex(table))
            break;
        Record r{};
        TableRecordGet(table, n, &r);
        out.push_back(r);
        std::int16_t next;
        std::memcpy(&next, &r, sizeof next);
        n = next;
    }
    return out;
}
// The table of the superelevation record being worked on (set by the alignment editor).
extern TPagedArrayHandle EditTableHandle;
void EditTableGet(int n, void* buffer);
void EditTablePut(int n, const void* buffer);

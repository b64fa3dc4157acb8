#pragma once
// The station and offset of a point against the master alignment, rays against an alignment, and
// where each alignment (the master, an independent one, or one dependent on the master by offsets)
// lies at a master station.
#include "road/roaddata/RoadAlignment.h"

// The foot of the perpendicular from the point on the master alignment, nearest first; with
// checkLimits the offset must lie more than 0.001 inside the offset limits at that station.
bool ProjectPointToAlignment(const TPlanePoint& point, bool checkLimits, TPlanePoint& foot, double& offset,
                             double& station);
// The projection onto one element entity: along is the signed length of the projection along a
// line (handed on to the next element); previousKind is 0 before the first element.
bool ProjectOntoElement(const TPlanePoint& point, const TAlignmentEntity& entity, TPlanePoint& foot, double& offset,
                        double& station, double& along, double previousAlong, int previousKind, double startStation);

// The nearest hit of the ray from the point along the bearing, or else of the ray the other way
// (a negative offset), with the alignment's elements. along: from the element's start; part and
// ip: the element's walk position.
bool RayAlignmentIntersection(int alignment, const TPlanePoint& point, bool checkLimits, double& offset,
                              double& along, int& part, int& ip, double bearing, double station);
bool RayElementIntersection(const TPlanePoint& point, const TAlignmentEntity& entity, TPlanePoint& hit, double& along,
                            double bearing);
// The ray against a segment: the segment end nearer to the point when the ray runs along it.
bool RayLineElement(const TPlanePoint& point, double bearing, const TPlanePoint& a, const TPlanePoint& b,
                    TPlanePoint& hit);
// The ray against an arc: up to two hits within the arc's sweep, the nearer first.
int RayArcElement(const TPlanePoint& point, double bearing, const TPlanePoint& start, const TPlanePoint& end,
                  const TPlanePoint& centre, TPlanePoint hits[2]);

// Element codes of the alignment points: the part + 2 on IP alignments, the transition kind on
// dependent ones.
inline int PartToElementCode(int part) { return (part & 0x7F) + 2; }

// Where the alignment lies at a master station. ipOrElement: the IP, or the dependent element;
// value1 and value2: the superelevation values of a dependent alignment (null otherwise).
bool AlignmentPointAtStation(int alignment, int& ipOrElement, int& elementCode, double& value1, double& value2,
                             double& offset, TPlanePoint& point, double station);
bool AlignmentPointAndOffset(int alignment, int& ip, TPlanePoint& point, double& offset, double station);
bool AlignmentExistsAtStation(int alignment, double station);

// The element record of a dependent alignment in the alignment record table.
#pragma pack(push, 1)
struct DependentElementRecord {
    std::int16_t next;           // 0: last
    std::int16_t prev;           // 0: first
    std::uint8_t res4[25];
    AlignmentPosition start;     // 29: master position of the element's start (station at 30)
    AlignmentPosition end;       // 49
    double startOffset;          // 69, positive right
    double endOffset;            // 77
    double startValue;           // 85: the grade (by the alignment's grade mode) at the start; null: unset
    double endValue;             // 93: and at the end
    std::uint8_t transition;     // 101: 0 cubic, 1 constant, 2 chord, 3 linear, 4 curved, 5 break
    std::uint8_t res102[8];
    double radius1;              // 110 (curved; null: unset)
    double radius2;              // 118
    std::uint8_t res126[172];
};
#pragma pack(pop)
static_assert(sizeof(DependentElementRecord) == 298);
static_assert(offsetof(DependentElementRecord, start) == 29 && offsetof(DependentElementRecord, end) == 49);
static_assert(offsetof(DependentElementRecord, startOffset) == 69 && offsetof(DependentElementRecord, endOffset) == 77);
static_assert(offsetof(DependentElementRecord, transition) == 101 && offsetof(DependentElementRecord, radius1) == 110);
static_assert(offsetof(DependentElementRecord, radius2) == 118);
static_assert(offsetof(DependentElementRecord, startValue) == 85 && offsetof(DependentElementRecord, endValue) == 93);

// The dependent element that holds the station (0: none).
int FindDependentElementAtStation(int alignment, double station);
// The offset of a dependent alignment at the station of the master position.
// The shape of a curved transition (kind 4): from the start point A round the first arc about C1
// to T1, along the tangent to T2, round the second arc about C2 to the end point B; each arc turns
// right (bearings growing along it) or left. False when the element's radii are unset or its ends
// cannot be joined so, with text 10005 or 10006 shown unless quiet.
struct TCurvedTransitionShape {
    TPlanePoint a{}, b{}, c1{}, c2{}, t1{}, t2{};
    double r1 = 0, r2 = 0;
    bool rightAtStart = true, rightAtEnd = true;
};
bool CurvedTransitionShape(const DependentElementRecord& rec, TCurvedTransitionShape& shape, bool quiet = false);
bool DependentOffsetAtStation(int alignment, const AlignmentPosition& master, int& element, double& offset,
                              int& elementCode);
// The alignment's length between two master stations, measured at the sampling interval.
double AlignmentLengthBetween(int alignment, double station1, double station2);

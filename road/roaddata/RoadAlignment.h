#pragma once
// The IP chains of the road's alignments: list upkeep in the alignment record table, the curve at
// an IP from its neighbours, the stations along the master alignment and the element walk.
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

// List upkeep in the alignment record table of the road model.
int AllocAlignmentRecord();
void FreeAlignmentRecord(int n);
// The template change table's free list: a freed record keeps the next free number in its next
// link and takes the master start station as its station.
int AllocTemplateChangeRecord();
void FreeTemplateChangeRecord(int n);

// The current IP state of the alignment being edited: the alignment's chain entry (current,
// previous, next, last, first, count) with working copies of the current record and its two
// neighbours (zero records where there is none).
struct TCurrentIPRecords {
    int alignment = 0;
    HorizIPRecord current{}, previous{}, next{};
};
TCurrentIPRecords& CurrentIPRecords();

// Inserts record n (its other fields already set) after IP p of the alignment (p = 0: before the
// first IP); n becomes the alignment's current IP.
void InsertIPAfter(int alignment, int n, int p, HorizIPRecord& rec);
// Removes the current IP of the alignment from its chain and frees it: the next IP becomes
// current, else the previous one; with one IP the whole state becomes 0. False without an IP.
bool DeleteCurrentIP(int alignment);
// Moves the current IP. First and last need two IPs, previous and next a neighbour on that side;
// GoToIP makes any record of the chain current. False when nothing moved.
bool GoToFirstIP(int alignment);
bool GoToLastIP(int alignment);
bool GoToPreviousIP(int alignment);
bool GoToNextIP(int alignment);
bool GoToIP(int alignment, int n);

// Template changes: record n (its station set) goes after the alignment's current change, or at
// the head when there is none, and becomes current.
void AppendTemplateChange(int alignment, int n, TemplateChangeRecord& rec);
// The template change in force at the station (0: none, or a station outside the master range).
int FindTemplateChangeAtStation(int alignment, double station);

// The bearing from one IP to another, stored only when they are more than 1e-6 apart.
Real IPBearingDistance(const HorizIPRecord& from, const HorizIPRecord& to, double& bearing);
// Tangent bearings and deflection of ip from its neighbours (either may be null).
void ComputeIPTangents(const HorizIPRecord* previous, HorizIPRecord& ip, const HorizIPRecord* next, bool reset);

// Why a curve does not fit at an IP.
enum TIPCurveError {
    ipcOk = 0,
    ipcSpiralsTooLong = 4,     // value: the smallest radius at which they fit
    ipcSpiralsOverlap = 5,     // the exit spiral starts before the entry spiral ends (value: chord excess)
    ipcEntryOverlap = 6,       // value: the overlap with the previous IP's curve
    ipcExitOverlap = 7,        // value: the overlap with the next IP's curve
    ipcNoDeflection = 8,       // spirals without deflection
    ipcRadiusTooSmall = 9,
};
// The curve at ip; ipCount is the number of IPs of its alignment. Check also tests the tangents
// against the neighbours' curves.
bool ComputeIPCurve(const HorizIPRecord& previous, HorizIPRecord& ip, const HorizIPRecord& next, int ipCount,
                    double& value, int& error, bool check);

// Middle stations and sequence numbers of every IP of the alignment's chain; for the master the
// end station too. Damaged when the chain loops or leaves the table.
TChainResult ComputeIPStations(int alignment);

bool HorizPointAtStation(const AlignmentPosition& pos, TPlanePoint& point, Real& bearing, double offset);
TChainResult FindHorizIPAtStation(AlignmentPosition& pos, double station);
// Both coordinate pairs equal within 0.001.
bool SamePlanPosition(const TPlanePoint& a, const TPlanePoint& b);

// Advances pos to the next element of non-zero length of the alignment: found false at the end of
// the alignment (and for a damaged chain). On the master the station is the element's start station
// and the offset 0; on other alignments both are null until the projection onto the master is built.
// With project set, the start of an element of another alignment is projected onto the master
// (within the offset limits): its station and offset, or a null station when it lies off it.
bool NextAlignmentElement(int alignment, AlignmentPosition& pos, double& offset, bool project = false);

// An element of an alignment as a plan entity: kind 18 spiral, 5 arc, 3 line. The point ids are
// those of the IP record's point entities; their positions ride along, taken from the IP record.
inline constexpr int EntitySpiral = 18, EntityArc = 5, EntityLine = 3;
struct TAlignmentEntity {
    int kind = 0;
    std::int16_t ip = 0;  // the owning IP
    std::int32_t startId = 0, endId = 0, centreId = 0;
    TPlanePoint start{}, end{}, centre{};
    std::uint8_t spiralType = 0;
    double length = 0;
    double a2 = 0;            // signed spiral parameter
    double outerRadius = RoadNull;
    double tangent = 0;       // at the straight end, pointing into the spiral
    bool reversed = false;    // the straight end is the entity's end (an exit spiral)
    bool turnsRight = false;  // arcs: the deflection is > 0
};
// Advances to the next element of the alignment and builds its entity (first: from the tangent
// after the first IP; else from where entity left off). station: the element's start station on
// the master, null on other alignments.
bool AlignmentElementEntity(int alignment, TAlignmentEntity& entity, AlignmentPosition& pos, bool first,
                            double& station);
// The walk position an element entity stands for; other kinds change nothing.
void ElementPositionOfEntity(const TAlignmentEntity& entity, int& part, int& ip);

// The current point record of the plan with its layer made current: the design layer for a
// negative choice, else the default one. Without a current point: null coordinates and id 0.
struct TRoadPointRecord {
    std::int32_t id = 0;
    double north = RoadNull, east = RoadNull, height = RoadNull;
};
void PrepareCurrentPointRecord(int layerChoice, TRoadPointRecord& point);

#pragma once
// The IP chains of the road's alignments: list upkeep in the alignment record table, the curve at
// an IP from its neighbours, the stations along the master alignment and the element walk.
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

// List upkeep in the alignment record table of the road model.
int AllocAlignmentRecord();
void FreeAlignmentRecord(int n);
// Inserts record n (its other fields already set) after IP p of the alignment (p = 0: before the
// first IP); n becomes the alignment's current IP.
void InsertIPAfter(int alignment, int n, int p, HorizIPRecord& rec);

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

// Advances pos to the next element of non-zero length of the alignment: found false at the end of
// the alignment (and for a damaged chain). On the master the station is the element's start station
// and the offset 0; on other alignments both are null until the projection onto the master is built.
bool NextAlignmentElement(int alignment, AlignmentPosition& pos, double& offset);

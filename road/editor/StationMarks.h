#pragma once
// The key points of an entry's vertical alignment (the start of each curve, each VIP, and the
// step on to the next VIP), the station marks of the plan and the long section, and the first
// long-section point of a class on a layer.
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadRecords.h"

#include <string>

struct TKeyPoint {
    int vip = 0;           // position of the VIP in the entry's chain, from 0
    int phase = 0;         // 0 start of curve, 1 the VIP, 2 on to the next VIP
    double station = 0;
    double length = 0;     // to the next key point
};

// The first key point of the entry's vertical alignment; false without VIPs.
bool FirstKeyPoint(int entry, TKeyPoint& point);
// The key point after point; false after the last VIP.
bool NextKeyPoint(int entry, TKeyPoint& point);
// The first key point whose station is not after the station and whose station plus length is not
// before it (0.001); 0 when there is none, else 1.
int KeyPointAtStation(int entry, double station, TKeyPoint& point);

// The vertical part walk of an entry as the road value file is written from it: the curve of a
// VIP from its start (which 0, passed over when it has no length), the VIP (1), the grade line from
// the curve's end on to the next VIP (2), each with the station where it starts and the VIP's
// record in the alignment table. The first part is the one holding the station (a curve up to its
// end, a grade line up to the next curve, a VIP at its own station), else the first after it;
// false when every part ends before the station. The next part; false after the last VIP.
bool FirstVerticalPart(int entry, double station, TRoadDataSeams::TVerticalPart& part);
bool NextVerticalPart(int entry, TRoadDataSeams::TVerticalPart& part);

// The elements of a dependent entry for the road value file: the element at the station, else the
// entry's first unless it starts more than 0.001 before the station; then the element after the
// one given (false at the chain's end or on a link that leads back before it).
bool DependentElementAtStation(int entry, double station, TRoadDataSeams::TDependentElement& element);
bool NextDependentElementOf(int entry, TRoadDataSeams::TDependentElement& element);

// The plan's temporary marks cleared and the default mark put at the master alignment's point of
// the station (nothing off the alignment or without a plan model).
void MarkRoadPositionInPlan(double station);
// The road value file's walks, the road's default width and its position mark, installed in the
// road data's entries.
void InstallRoadWalkServices();

// A mark at the station of the reference: in the long section (vertical mode) at the current
// entry's design height there, at the station plus the entry's start offset (nothing without a
// height); in the plan at the master alignment's point. Kind 0 the default mark. No mark during a
// centre-line file import. False when no mark was placed.
bool MarkStation(const AlignmentPosition& reference, int kind);

struct TPointRecord;
// The first point entity of the class on the layer of the long-section model (made its only
// current layer); without one the record is cleared with the class and null values.
bool FindLSPoint(int pointClass, const std::string& layer, TPointRecord& point);

#pragma once
// Vertical curves: the grades of a vertical IP from its neighbours, its curve (symmetric or
// asymmetric parabola, circular arc), sight distances and K factors, and the station range that
// a vertical IP may take between its neighbours.
#include "road/roaddata/RoadRecords.h"

#include <string>

// The sight distance heights of the road in metres: driver's eye, object (crest curves) and
// headlight (sag curves).
struct TSightParameters {
    double eyeHeight = 1.15;
    double objectHeight = 0.2;
    double headlightHeight = 0.6;
};
TSightParameters& SightParameters();
// The defaults of a new road: metric, or 3.5, 0.6 and 2 feet at metresPerFoot (> 0) metres each.
void ResetSightParameters(double metresPerFoot = 0);

// The failure codes of ComputeVerticalCurve.
inline constexpr int VCurveOverlapsPrevious = 6;
inline constexpr int VCurveOverlapsNext = 7;
inline constexpr int VCurveNoGradeChange = 34;

void ComputeVIPGrades(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next, bool resetType,
                      bool useNext, bool usePrevious);
// The curve of vip between its neighbours. On failure errorCode is one of the codes above and
// value the overlap. The overlap checks run when the VIP's alignment holds more than two VIPs.
bool ComputeVerticalCurve(const VertIPRecord& previous, VertIPRecord& vip, const VertIPRecord& next, double& value,
                          int& errorCode, bool checkOverlap);
// The road condition text of a failure code (the caller shows it with the value).
int VerticalCurveConditionText(int errorCode);

double CurveLengthForSight(const VertIPRecord& vip);
double SightFromLength(bool crest, double curveLength, double gradeDifference);
double LengthFromSight(bool crest, double sightDistance, double gradeDifference);
void ComputeSightDistance(VertIPRecord& vip);
bool LengthsFromKFactor(VertIPRecord& vip);
bool LengthsFromSightDistance(VertIPRecord& vip);

// The vertical editor's chain cursor: the working copy of the current VIP and its neighbours.
struct TVIPEditState {
    VertIPRecord working{};
    VertIPRecord previous{};
    VertIPRecord next{};
    bool hasPrevious = false;
    bool hasNext = false;
    int vipCount = 0;           // VIPs in the alignment
    bool pendingApply = false;  // the working VIP differs from the stored one
    double lengthEdit = 0;      // the value of the editor's Length edit
};
TVIPEditState& VIPEditState();
// Whether the current VIP may stand at station: at least 0.005 after the previous VIP and
// before the next one, each within 0.001.
bool StationInVIPRange(double station);

// The road condition shown when a grade edit would move the VIP past a neighbour.
inline constexpr int RoadConditionVIPOutOfRange = 81;
// After the curve type, a length or the radius of the working VIP changed (edit: the name of the
// edit). False when the curve cannot be computed; its road condition has then been shown.
bool DeriveCurveFields(const std::string& edit);
// After VIPChainage, VIPHeight, FromGrade or ToGrade of the working VIP changed. False when a grade
// would move the VIP past a neighbour (road condition 81 shown with the station; the edit takes
// the focus back) or the curve cannot be computed.
bool DeriveGradeFields(const std::string& edit, bool elevationFixed);

#include "survey/recompute/tObservation.h"

namespace Recompute {

tTableType TableTypeOfKind(int kind)
{
    switch (kind) {
    case okGPSVector: return ttVector;
    case okTerrestrial: return ttTerrestrialObservation;
    case okReduced: return ttReducedObservation;
    case okLaser: return ttLaserObservation;
    case okDeltaElevation: return ttLevelRun;
    case okAzimuth: return ttAzimuth;
    default: return ttNone;
    }
}

tRecordHandle tDerivation::SourceHandle() const
{
    const tTableType type = TableTypeOfKind(kind);
    if (type == ttNone) return tRecordHandle();
    return tRecordHandle(type, observationID);
}

int tObservation::IsInDirection(const void*, int forward) const
{
    return (direction == eNDForward && forward) || (direction == eNDBackward && !forward);
}

long tObservation::RequiredPoint(int) const { return 0; }

int tObservation::Face() const { return 0; }

int tObservation::IsUsable() const { return 1; }

void tObservation::Precisions(double& horizontal, double& vertical) const
{
    horizontal = kNullDouble;
    vertical = kNullDouble;
}

void tObservation::WorsenQuality(tQuality& q, tQuality other)
{
    if (other == qNormal) return;
    if (other == qNone) {
        if (q == qNormal) q = qNone;
        return;
    }
    if (other > q) q = other;
}

namespace observation_detail {
// Steps 4 and 5 of IsReplacedBy: -1 when both values are null (undecided), else the answer.
int ComparePrecision(double a, double b)
{
    const bool aNull = a == kNullDouble;
    const bool bNull = b == kNullDouble;
    if (aNull && bNull) return -1;
    if (aNull) return 1;
    if (bNull) return 0;
    return b < a;
}
}  // namespace observation_detail

int tObservation::IsReplacedBy(const tObservation& other) const
{
    if (observationClass != other.observationClass) return observationClass == 1;
    if (quality != other.quality) return quality > other.quality;
    if (Kind() != other.Kind()) return Kind() > other.Kind();
    double ah, av, bh, bv;
    Precisions(ah, av);
    other.Precisions(bh, bv);
    int decided = observation_detail::ComparePrecision(ah, bh);
    if (decided >= 0) return decided;
    decided = observation_detail::ComparePrecision(av, bv);
    if (decided >= 0) return decided;
    if (Face() != other.Face()) return Face() > other.Face();
    return id > other.id;
}

void tObservation::DumpFlags(FILE* file) const
{
    const tTableType table = TableType();
    std::fprintf(file, "      Obs at (%i):Flags = %s%s%s%s%s%s\n", static_cast<int>(id),
                 direction == eNDBackward ? "eNDBackward " : "", direction == eNDNotSet ? "eNDNotSet " : "",
                 direction == eNDForward ? "eNDForward " : "",
                 table == ttTerrestrialObservation ? "eTerrestrialObservationTable " : "",
                 table == ttVector ? "eVectorTable " : "", table == ttReducedObservation ? "eReducedObservationTable " : "");
}

}  // namespace Recompute

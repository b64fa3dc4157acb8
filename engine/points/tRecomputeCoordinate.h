#pragma once
// The value classes of point recomputation: the quality of one coordinate component with the
// record it came from, the triple of those for a coordinate, and one candidate coordinate of a
// point with the rules by which a newer candidate replaces what is held, component by component.
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"
#include "engine/units/UnitTypes.h"

#include <cstdint>

class tECEF;
class tTolvarWorldCoord;
struct tZorPointTbl;
struct tNECoordinateTbl;
struct tLLCoordinateTbl;

// Which kind of coordinate record a point component is held to.
enum tFixedStatus : int { fsNotFixed = 0, fsFixedGrid = 1, fsFixedLocal = 2, fsFixedWGS = 3 };

namespace Recompute {

// While one lives on a thread, each candidate coordinate keeps the grid and local forms it was
// last derived to and gives them again while its values and the project's system are those they
// were derived from: a recompute derives the same coordinate for the network, the write-back and
// the report, and a copy (or a coordinate handed the derivation of another with its values, see
// ShareDerivation) goes on with it. A recompute run holds one; the project's system replaced, or
// SystemChanged() called (the system event of a changed coordinate system), derives anew.
class tDerivationRun {
public:
    tDerivationRun();
    ~tDerivationRun();
    tDerivationRun(const tDerivationRun&) = delete;
    tDerivationRun& operator=(const tDerivationRun&) = delete;

    // Forgets every kept derivation of the runs open on this thread.
    static void SystemChanged();
};

// Component selectors of IsBetterThan.
enum : int { kHorizontal = 0, kElevation = 1, kHeight = 2 };

// The application setting ("Debug", "CoordinatesWin"; 1 when absent): coordinate records and
// position solutions outrank observations while it is on.
int CoordinatesWin();

class tRecomputeQualityItem {
public:
    tRecomputeQualityItem() = default;

    int CanUpdateFrom(tFixedStatus status) const;
    // 1 for a value read from a point row, a coordinate row or a position solution.
    int CoordinateDerived() const;
    // Whether this (a candidate's) item beats the other (held) one for the component.
    int IsBetterThan(const tRecomputeQualityItem& other, int component) const;
    int SourcePrecedence() const;

    long ViaPointID = 0;
    tQuality Quality = qCheck;
    tRecordHandle Source;
};

class tRecomputeQuality {
public:
    tRecomputeQuality() = default;
    tRecomputeQuality(tQuality horizontal, tQuality elevation, tQuality height, tRecordHandle source, long viaPointID);

    int operator>(const tRecomputeQuality& other) const;
    int operator==(const tRecomputeQuality& other) const { return !(*this > other) && !(other > *this); }

    tRecomputeQualityItem Horizontal;
    tRecomputeQualityItem ElevationItem;
    tRecomputeQualityItem HeightItem;
};

class tRecomputeCoordinate {
public:
    tRecomputeCoordinate() = default;
    void Copy(const tRecomputeCoordinate& other) { *this = other; }

    // Replaces the quality triple; nothing else changes.
    void Quality(tQuality horizontal, tQuality elevation, tQuality height, tRecordHandle source, long viaPointID);
    // Sets the elevation and the elevation item's quality (its source stays).
    void Elevation(double elevation, tQuality quality);

    // Setters; each replaces the quality triple by the one given and nulls the other horizontal
    // pair.
    void WGS(const tLLH& llh, const tRecomputeQuality& quality);
    void WGS(const tLLH& llh, double elevation, const tRecomputeQuality& quality);
    void NEE(const tNEE& nee, const tRecomputeQuality& quality);
    void NEE(const tNEE& nee, double ellipsoidHeight, const tRecomputeQuality& quality);
    void ECEF(const tECEF& xyz, const tRecomputeQuality& quality);
    void LocalLLH(const tLLH& llh, const tRecomputeQuality& quality);

    // 1 when the candidate's component was taken over.
    int UpdateHorizontal(const tRecomputeCoordinate& candidate);
    int UpdateElevation(const tRecomputeCoordinate& candidate);
    int UpdateHeight(const tRecomputeCoordinate& candidate);
    // Clears each flow-out flag the other coordinate does not have.
    void DependsOn(const tRecomputeCoordinate& other);
    int NEEFlowOutFlag() const { return NEEFlowOut; }

    // Derived forms through the project's coordinate system. With onlyCarried set, a height or an
    // elevation that no source carried is given as null.
    void Coordinates(tNEE& nee, tLLH& local, int onlyCarried) const;
    tNEE NEE() const;
    tLLH Local() const;
    tECEF ECEF() const;
    double LocalHeight() const;
    double Northing() const { return NEE().North(); }
    double Easting() const { return NEE().East(); }
    double Elevation() const { return NEE().Elevation(); }

    // Takes over the derivation the other coordinate keeps when it was made from this one's
    // values in the run: nothing the coordinate gives changes, it is only not derived again.
    void ShareDerivation(const tRecomputeCoordinate& other) const;

    // Writes the coordinate, its qualities and its origin flags into a point row.
    void Point(tZorPointTbl& row) const;
    // Whether a row as stored (a) and a freshly computed row in SI units (b) hold the same
    // coordinate.
    bool EqualCoordinates(const tZorPointTbl& a, const tZorPointTbl& b) const;
    void FromNECoordinate(const tNECoordinateTbl& row);
    void FromLLCoordinate(const tLLCoordinateTbl& row);

    double North = kNullDouble;
    double East = kNullDouble;
    double ElevationValue = kNullDouble;
    double Latitude = kNullDouble;
    double Longitude = kNullDouble;
    double Height = kNullDouble;
    tRecomputeQuality QualityTriple;
    tRecordHandle UpdatedFrom;
    int HorizontalValid = 0;
    int GridIsPrimary = 1;
    int WGSFlowOut = 1;
    int NEEFlowOut = 1;
    int ElevationFlowOut = 0;
    int HeightFlowOut = 0;
    int HeightIsLocal = 0;

private:
    // The last derivation, for the values and the system it was made from (run 0: none).
    struct tKeptDerivation {
        std::uint64_t run = 0;
        const void* system = nullptr;
        const void* component = nullptr;
        std::uint64_t values[7] = {};
        tNEE grid;
        tLLH local;
    };

    void RefreshDerived();
    int MayUpdateFromSource(const tRecomputeCoordinate& candidate) const;
    void Derive(tNEE& grid, tLLH& local, tECEF* ecef) const;
    void DeriveThrough(tTolvarWorldCoord& world, tNEE& grid, tLLH& local, tECEF* ecef) const;
    // The values a derivation depends on, as the kept one compares them.
    void DerivationKey(std::uint64_t (&values)[7]) const;

    mutable tKeptDerivation kept_;
};

}  // namespace Recompute

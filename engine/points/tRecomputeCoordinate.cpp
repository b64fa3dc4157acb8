/*
 * Holds candidate coordinates with a separate quality for horizontal position, elevation and
 * height, ranks them against each other and converts them between grid, local datum and WGS-84.
 * The setters that take a whole position end in RefreshDerived, which gives a missing elevation or
 * height the quality it would have if derived. The Update methods then take over single parts from
 * a better candidate. Readers go through Derive, which converts the held values; while a
 * tDerivationRun is open on the thread it keeps the last result in the coordinate and reuses it
 * until the values, the system or the run change.
 */
#include "engine/points/tRecomputeCoordinate.h"

#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tAppConfig.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace Recompute {

namespace {

bool RcHas(double v) { return !IsNullDouble(v); }

tQuality RcWorse(tQuality a, tQuality b) { return a > b ? a : b; }

tQuality RcGeoidQuality() { return tRecomputeSettings::Settings().GeoidQuality; }

bool RcIsObservation(tTableType type)
{
    return type == ttLaserObservation || type == ttReducedObservation || type == ttTerrestrialObservation ||
           type == ttVector;
}

// Looks the row up in the database on every call. 20 marks a row with CSIBReference 0; without a
// valid client or a readable row the answer is 19.
int LLCoordinatePrecedence(long recordID)
{
    KodrinClient* client = KodrinClient::InternalClient();
    tTableQuery* query = client && client->IsValid() ? client->TableQuery() : nullptr;
    tLLCoordinateTbl row{};
    if (query && query->RowData(ttLLCoordinate, recordID, &row) && row.CSIBReference == 0)
        return 20;
    return 19;
}

// The derivation runs open on this thread and the one their kept derivations belong to.
struct DerivationRuns {
    int open = 0;
    std::uint64_t current = 0;
};

DerivationRuns& Runs()
{
    thread_local DerivationRuns runs;
    return runs;
}

// Unique over every thread, so that a coordinate handed to another thread never matches there.
std::uint64_t NextRun()
{
    static std::atomic<std::uint64_t> next{0};
    // Counting starts at 1, which leaves 0 to mean that no run is open.
    return ++next;
}

}  // namespace

tDerivationRun::tDerivationRun()
{
    DerivationRuns& runs = Runs();
    // Nested runs share the number of the outermost one, so starting or ending an inner run does
    // not discard what was kept.
    if (runs.open++ == 0) runs.current = NextRun();
}

tDerivationRun::~tDerivationRun()
{
    DerivationRuns& runs = Runs();
    if (--runs.open == 0) runs.current = 0;
}

void tDerivationRun::SystemChanged()
{
    DerivationRuns& runs = Runs();
    // A new number makes whatever was kept on this thread stale at once. With no run open the
    // number stays 0, since any other would make Derive keep results.
    if (runs.open > 0) runs.current = NextRun();
}

int CoordinatesWin()
{
    int value = 1;
    if (!tAppConfig::Get("Debug", "CoordinatesWin", value))
        value = 1;
    return value;
}

// ---- Quality items

int tRecomputeQualityItem::SourcePrecedence() const
{
    // With the setting on, coordinate rows rank 17 to 20, above the observations at 11 to 16;
    // switched off they fall to 7 to 9. A grid coordinate thus beats a vector 18 to 15, or loses 8
    // to 15. CanUpdateFrom tests for 18, 19 and 20, so with the setting off a fixed point accepts
    // nothing.
    const bool on = CoordinatesWin() != 0;
    switch (Source.TableType()) {
    case ttLLCoordinate: return on ? LLCoordinatePrecedence(Source.recordID) : 9;
    case ttNECoordinate: return on ? 18 : 8;
    case ttPositionSolution: return on ? 17 : 7;
    case ttLevelRun: return 16;
    case ttVector: return 15;
    case ttTerrestrialObservation: return 13;
    case ttReducedObservation: return 12;
    case ttLaserObservation: return 11;
    case ttPoint: return 6;
    default: return 10;
    }
}

int tRecomputeQualityItem::CoordinateDerived() const
{
    const tTableType type = Source.TableType();
    return type == ttPoint || type == ttLLCoordinate || type == ttNECoordinate || type == ttPositionSolution;
}

int tRecomputeQualityItem::CanUpdateFrom(tFixedStatus status) const
{
    if (status == fsNotFixed) return 1;
    // A fixed point accepts just the coordinate row of its own kind, and even that is refused at
    // qNormal.
    if (Quality == qNormal) return 0;
    const int precedence = SourcePrecedence();
    switch (status) {
    case fsFixedGrid: return precedence == 18;
    case fsFixedLocal: return precedence == 19;
    case fsFixedWGS: return precedence == 20;
    default: return 0;
    }
}

int tRecomputeQualityItem::IsBetterThan(const tRecomputeQualityItem& other, int component) const
{
    if (Quality != other.Quality) {
        // Codes 0 and 1 rank 1 first; everything else ranks the smaller code first.
        if (Quality > 1 || other.Quality > 1) return Quality < other.Quality;
        return Quality > other.Quality;
    }
    int mine = SourcePrecedence();
    int theirs = other.SourcePrecedence();
    // Equal precedence is settled by the lower record number, so two rows of one table rank the
    // same whichever comes first, and an item does not beat itself.
    if (mine == theirs) return Source.recordID < other.Source.recordID;
    // For height a level run drops from 16 to 14: a vector at 15 beats it, a terrestrial
    // observation at 13 does not. No other source has 14, so this makes no new tie.
    if (component == kHeight && Source.TableType() == ttLevelRun) mine = 14;
    if (other.Source.TableType() == ttLevelRun) {
        // A levelled elevation is not beaten by another source of its quality.
        if (component == kElevation) return 0;
        if (component == kHeight) theirs = 14;
    }
    return mine > theirs;
}

// ---- Quality triples

tRecomputeQuality::tRecomputeQuality(tQuality horizontal, tQuality elevation, tQuality height, tRecordHandle source,
                                     long viaPointID)
{
    Horizontal.Quality = horizontal;
    ElevationItem.Quality = elevation;
    HeightItem.Quality = height;
    for (tRecomputeQualityItem* item : {&Horizontal, &ElevationItem, &HeightItem}) {
        item->Source = source;
        item->ViaPointID = viaPointID;
    }
}

// Compares horizontal first, then the better and then the worse of the two vertical qualities,
// smaller codes first. Elevation 2 with height 4 beats 3 with 3, as 2 is less than 3. If all are
// equal, a side whose better value is its height wins over one whose better value is just its
// elevation.
int tRecomputeQuality::operator>(const tRecomputeQuality& other) const
{
    if (Horizontal.Quality != other.Horizontal.Quality) return Horizontal.Quality < other.Horizontal.Quality;
    const tQuality myBetter = std::min(ElevationItem.Quality, HeightItem.Quality);
    const tQuality myWorse = std::max(ElevationItem.Quality, HeightItem.Quality);
    const tQuality theirBetter = std::min(other.ElevationItem.Quality, other.HeightItem.Quality);
    const tQuality theirWorse = std::max(other.ElevationItem.Quality, other.HeightItem.Quality);
    if (myBetter != theirBetter) return myBetter < theirBetter;
    if (myWorse != theirWorse) return myWorse < theirWorse;
    return myBetter == HeightItem.Quality && theirBetter != other.HeightItem.Quality;
}

// ---- Candidate coordinates: setters

void tRecomputeCoordinate::Quality(tQuality horizontal, tQuality elevation, tQuality height, tRecordHandle source,
                                   long viaPointID)
{
    QualityTriple = tRecomputeQuality(horizontal, elevation, height, source, viaPointID);
}

// RefreshDerived is not called here, so the item's source and the whole height item keep what they
// had.
void tRecomputeCoordinate::Elevation(double elevation, tQuality quality)
{
    ElevationValue = elevation;
    QualityTriple.ElevationItem.Quality = quality;
    ElevationFlowOut = 1;
}

void tRecomputeCoordinate::WGS(const tLLH& llh, const tRecomputeQuality& quality)
{
    QualityTriple = quality;
    Latitude = llh.Latitude();
    Longitude = llh.Longitude();
    Height = llh.Height();
    // DeriveThrough prefers grid values when both kinds are held, so old ones have to go or they
    // would hide the new position.
    North = East = ElevationValue = kNullDouble;
    GridIsPrimary = 0;
    WGSFlowOut = 1;
    NEEFlowOut = 0;
    ElevationFlowOut = 0;
    HeightFlowOut = 1;
    HeightIsLocal = 0;
    RefreshDerived();
}

void tRecomputeCoordinate::WGS(const tLLH& llh, double elevation, const tRecomputeQuality& quality)
{
    WGS(llh, quality);
    ElevationValue = elevation;
    ElevationFlowOut = 1;
    // Without a height the first setter left both height items empty: an elevation alone is the
    // record's, with its quality.
    if (!RcHas(llh.Height()) && RcHas(elevation)) QualityTriple.ElevationItem = quality.ElevationItem;
    // The first pass ran without the elevation. With elevation quality 2, geoid quality 4 and no
    // height, this one gives the height item quality 4.
    RefreshDerived();
}

void tRecomputeCoordinate::NEE(const tNEE& nee, const tRecomputeQuality& quality)
{
    QualityTriple = quality;
    North = nee.North();
    East = nee.East();
    ElevationValue = nee.Elevation();
    Latitude = Longitude = Height = kNullDouble;
    GridIsPrimary = 1;
    WGSFlowOut = 0;
    NEEFlowOut = 1;
    ElevationFlowOut = 1;
    HeightFlowOut = 0;
    RefreshDerived();
}

void tRecomputeCoordinate::NEE(const tNEE& nee, double ellipsoidHeight, const tRecomputeQuality& quality)
{
    NEE(nee, quality);
    if (RcHas(ellipsoidHeight)) {
        Height = ellipsoidHeight;
        HeightFlowOut = 1;
        // A height given with a grid position counts as local datum, so DeriveThrough passes it on
        // unconverted.
        HeightIsLocal = 1;
        // Without an elevation the first setter left both height items empty: a height alone is
        // the record's, with its quality.
        if (!RcHas(nee.Elevation())) QualityTriple.HeightItem = quality.HeightItem;
    }
    RefreshDerived();
}

void tRecomputeCoordinate::ECEF(const tECEF& xyz, const tRecomputeQuality& quality)
{
    tProjectWorldCoord project;
    tTolvarWorldCoord& world = *project;
    world.AsECEF(xyz);
    WGS(world.AsWGS(), quality);
}

void tRecomputeCoordinate::LocalLLH(const tLLH& llh, const tRecomputeQuality& quality)
{
    QualityTriple = quality;
    tProjectWorldCoord project;
    tTolvarWorldCoord& world = *project;
    // Latitude and Longitude hold WGS-84 values, so a local position is converted to grid at once
    // and kept in that form; its height stays as given, marked local.
    world.AsLocalLLH(llh, kNullDouble);
    const tNEE grid = world.AsNEE();
    North = grid.North();
    East = grid.East();
    ElevationValue = kNullDouble;
    Latitude = Longitude = kNullDouble;
    Height = llh.Height();
    GridIsPrimary = 1;
    WGSFlowOut = 0;
    NEEFlowOut = 1;
    ElevationFlowOut = 0;
    HeightFlowOut = 1;
    HeightIsLocal = 1;
    RefreshDerived();
}

// Of elevation and height, one that is missing takes the source of the other and the worse of that
// quality and the geoid's: height quality 2 and geoid quality 4 give elevation quality 4. When
// both are held their items stay as they are; when both are missing they are emptied, as is the
// horizontal item without a full position.
void tRecomputeCoordinate::RefreshDerived()
{
    const tQuality geoid = RcGeoidQuality();
    HorizontalValid = GridIsPrimary ? (RcHas(North) && RcHas(East)) : (RcHas(Latitude) && RcHas(Longitude));
    const bool hasHeight = RcHas(Height), hasElevation = RcHas(ElevationValue);
    tRecomputeQualityItem& e = QualityTriple.ElevationItem;
    tRecomputeQualityItem& h = QualityTriple.HeightItem;
    if (!hasHeight && !hasElevation) {
        e = tRecomputeQualityItem();
        h = tRecomputeQualityItem();
    } else if (!hasHeight) {
        h.Source = e.Source;
        h.ViaPointID = e.ViaPointID;
        h.Quality = RcWorse(e.Quality, geoid);
    } else if (!hasElevation) {
        e.Source = h.Source;
        e.ViaPointID = h.ViaPointID;
        e.Quality = RcWorse(h.Quality, geoid);
    }
    if (!HorizontalValid) QualityTriple.Horizontal = tRecomputeQualityItem();
}

// ---- Update rules

int tRecomputeCoordinate::MayUpdateFromSource(const tRecomputeCoordinate& candidate) const
{
    // Two different observations are not mixed in one coordinate: once a vector has supplied a
    // part, another vector is refused, while a coordinate row still passes. The source tested is
    // that of the horizontal item, also when elevation or height is updated.
    const tRecordHandle from = candidate.QualityTriple.Horizontal.Source;
    if (RcIsObservation(from.TableType()) && RcIsObservation(UpdatedFrom.TableType())) return from == UpdatedFrom;
    return 1;
}

int tRecomputeCoordinate::UpdateHorizontal(const tRecomputeCoordinate& c)
{
    if (!HorizontalValid && !c.HorizontalValid) return 0;
    if (!MayUpdateFromSource(c) || !c.HorizontalValid) return 0;
    if (HorizontalValid && !c.QualityTriple.Horizontal.IsBetterThan(QualityTriple.Horizontal, kHorizontal)) return 0;
    // All four values move together, nulls included, so that no old position stays beside the new
    // one.
    North = c.North;
    East = c.East;
    Latitude = c.Latitude;
    Longitude = c.Longitude;
    QualityTriple.Horizontal = c.QualityTriple.Horizontal;
    HorizontalValid = c.HorizontalValid;
    GridIsPrimary = c.GridIsPrimary;
    WGSFlowOut = c.WGSFlowOut;
    NEEFlowOut = c.NEEFlowOut;
    UpdatedFrom = c.QualityTriple.Horizontal.Source;
    return 1;
}

int tRecomputeCoordinate::UpdateElevation(const tRecomputeCoordinate& c)
{
    if (!RcHas(ElevationValue) && !RcHas(c.ElevationValue)) return 0;
    if (!MayUpdateFromSource(c) || !RcHas(c.ElevationValue)) return 0;
    int accept = 1;
    // With just a height held, the elevation item describes the elevation derived from it, so the
    // candidate is measured against that.
    if (RcHas(ElevationValue) || RcHas(Height))
        accept = c.QualityTriple.ElevationItem.IsBetterThan(QualityTriple.ElevationItem, kElevation);
    // An elevation given outright replaces a derived one of equal quality, whatever the precedence
    // of its source.
    if (!RcHas(ElevationValue) && c.QualityTriple.ElevationItem.Quality == QualityTriple.ElevationItem.Quality)
        accept = 1;
    if (!accept) return 0;
    ElevationValue = c.ElevationValue;
    QualityTriple.ElevationItem = c.QualityTriple.ElevationItem;
    ElevationFlowOut = c.ElevationFlowOut;
    // Drops a height that is worse than one derived from the new elevation. With elevation quality
    // 2 and geoid quality 3, a height of quality 5 goes and its item becomes 3; one of quality 3
    // stays.
    if (QualityTriple.HeightItem.Quality > RcWorse(QualityTriple.ElevationItem.Quality, RcGeoidQuality()))
        Height = kNullDouble;
    RefreshDerived();
    UpdatedFrom = c.QualityTriple.Horizontal.Source;
    return 1;
}

int tRecomputeCoordinate::UpdateHeight(const tRecomputeCoordinate& c)
{
    if (!RcHas(Height) && !RcHas(c.Height)) return 0;
    if (!MayUpdateFromSource(c) || !RcHas(c.Height)) return 0;
    int accept = 1;
    if (RcHas(Height) || RcHas(ElevationValue))
        accept = c.QualityTriple.HeightItem.IsBetterThan(QualityTriple.HeightItem, kHeight);
    if (!RcHas(Height) && c.QualityTriple.HeightItem.Quality == QualityTriple.HeightItem.Quality) accept = 1;
    if (!accept) return 0;
    Height = c.Height;
    QualityTriple.HeightItem = c.QualityTriple.HeightItem;
    HeightFlowOut = c.HeightFlowOut;
    HeightIsLocal = c.HeightIsLocal;
    // The reverse of the test in UpdateElevation: with height quality 2 and geoid quality 4, an
    // elevation of quality 5 goes and is derived from then on, one of quality 4 stays.
    if (QualityTriple.ElevationItem.Quality > RcWorse(QualityTriple.HeightItem.Quality, RcGeoidQuality()))
        ElevationValue = kNullDouble;
    RefreshDerived();
    UpdatedFrom = c.QualityTriple.Horizontal.Source;
    return 1;
}

void tRecomputeCoordinate::DependsOn(const tRecomputeCoordinate& other)
{
    // Flags can be cleared here but not set: a value computed from another point counts as carried
    // just when that point's value is carried too.
    WGSFlowOut = WGSFlowOut && other.WGSFlowOut;
    NEEFlowOut = NEEFlowOut && other.NEEFlowOut;
    ElevationFlowOut = ElevationFlowOut && other.ElevationFlowOut;
    HeightFlowOut = HeightFlowOut && other.HeightFlowOut;
}

// ---- Derivation

void tRecomputeCoordinate::Derive(tNEE& grid, tLLH& local, tECEF* ecef) const
{
    const std::uint64_t run = Runs().current;
    if (!run) {
        tProjectWorldCoord project;
        DeriveThrough(*project, grid, local, ecef);
        return;
    }
    // The kept derivation serves when nothing it was made from has changed: the values, the
    // project's system object (the one a project world coordinate binds to), its component and
    // the run.
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* system = client && client->IsValid() ? client->Projection(-1) : nullptr;
    const void* component = nullptr;
    if (system) {
        CoreGeodeticLib::ICoordinateTransformer* t = system->CoordinateTransformer();
        component = t;
        // The pointer can be released at once because it is only compared later, never used to
        // reach the object.
        if (t) t->Release();
    }
    std::uint64_t values[7];
    DerivationKey(values);
    tKeptDerivation& k = kept_;
    // ECEF is not kept, so a caller that wants it goes through the conversion, which also renews
    // the kept grid and local values.
    if (!ecef && k.run == run && k.system == system && k.component == component &&
        std::equal(values, values + 7, k.values)) {
        grid = k.grid;
        local = k.local;
        return;
    }
    {
        tProjectWorldCoord project;
        DeriveThrough(*project, grid, local, ecef);
    }
    k.run = run;
    k.system = system;
    k.component = component;
    std::copy(values, values + 7, k.values);
    k.grid = grid;
    k.local = local;
}

// The key covers each member DeriveThrough reads; a further input there needs a slot here, or
// stale results would be returned. HeightIsLocal belongs to it because the same height is
// converted differently in each datum. The flow-out flags and GridIsPrimary play no part in the
// conversion and are left out.
void tRecomputeCoordinate::DerivationKey(std::uint64_t (&values)[7]) const
{
    // Bit for bit: a kept derivation answers only for exactly the values it was made from.
    values[0] = std::bit_cast<std::uint64_t>(North);
    values[1] = std::bit_cast<std::uint64_t>(East);
    values[2] = std::bit_cast<std::uint64_t>(ElevationValue);
    values[3] = std::bit_cast<std::uint64_t>(Latitude);
    values[4] = std::bit_cast<std::uint64_t>(Longitude);
    values[5] = std::bit_cast<std::uint64_t>(Height);
    values[6] = static_cast<std::uint64_t>(HeightIsLocal);
}

void tRecomputeCoordinate::ShareDerivation(const tRecomputeCoordinate& other) const
{
    const tKeptDerivation& k = other.kept_;
    // The system and its component are not compared here, as Derive checks them before it uses the
    // kept result.
    if (&other == this || !k.run || k.run != Runs().current) return;
    std::uint64_t values[7];
    DerivationKey(values);
    if (std::equal(values, values + 7, k.values)) kept_ = k;
}

void tRecomputeCoordinate::DeriveThrough(tTolvarWorldCoord& world, tNEE& grid, tLLH& local, tECEF* ecef) const
{
    const bool hasGrid = RcHas(North) && RcHas(East);
    const bool hasGeo = RcHas(Latitude) && RcHas(Longitude);
    const bool hasElevation = RcHas(ElevationValue);
    const bool hasWgsHeight = RcHas(Height) && !HeightIsLocal;
    const bool hasLocalHeight = RcHas(Height) && HeightIsLocal;
    if (!world.Transformer() || !world.IsNull()) {
        // No coordinate system to convert through: the held grid and local-datum values stand as
        // they are, and nothing is derived.
        grid = hasGrid ? tNEE(North, East, ElevationValue) : tNEE(kNullDouble, kNullDouble, ElevationValue);
        local = tLLH(kNullDouble, kNullDouble, hasLocalHeight ? Height : kNullDouble);
        if (ecef) *ecef = tECEF();
        return;
    }
    if (hasGrid) {
        const tNEE g(North, East, ElevationValue);
        if (hasLocalHeight) {
            world.AsNEE(g, Height);
        } else if (hasWgsHeight) {
            // The local height whose WGS-84 height is the one held.
            double h = Height;
            // Each pass corrects h by the height still missing. If local heights lie 30 below
            // WGS-84 and 130 is held, the first pass yields 160 and sets h to 100, the second
            // yields 130 and changes nothing. The result is read from the position set in the
            // tenth pass.
            for (int i = 0; i < 10; ++i) {
                world.AsNEE(g, h);
                h = h + (Height - world.AsWGS().Height());
            }
        } else {
            world.AsNEE(g, kNullDouble);
        }
    } else if (hasGeo) {
        double h = hasWgsHeight ? Height : kNullDouble;
        if (hasLocalHeight) {
            h = Height;
            for (int i = 0; i < 10; ++i) {
                world.AsWGS(tLLH(Latitude, Longitude, h), kNullDouble);
                h = h + (Height - world.AsLocalLLH().Height());
            }
        } else if (hasElevation && !RcHas(Height)) {
            h = ElevationValue;
            // Searches for the WGS-84 height whose grid elevation is the held one. With a constant
            // offset of 30, a held 100 first comes out as 70, h becomes 130 and the next pass
            // meets 100.
            for (int i = 0; i < 10; ++i) {
                world.AsWGS(tLLH(Latitude, Longitude, h), kNullDouble);
                h = h + (ElevationValue - world.AsNEE().Elevation());
            }
        }
        // The passes above left the elevation out; this call sets the found height together with
        // the held elevation. With neither height nor elevation h is null and no position is set.
        if (RcHas(h)) world.AsWGS(tLLH(Latitude, Longitude, h), ElevationValue);
    }
    if (hasGrid || hasGeo) {
        grid = world.AsNEE();
        local = world.AsLocalLLH();
        if (ecef) *ecef = world.AsECEF();
    } else {
        grid = tNEE();
        local = tLLH();
        if (ecef) *ecef = tECEF();
        if (hasElevation) grid = tNEE(kNullDouble, kNullDouble, ElevationValue);
        // Without a position just a local height can be handed on; a WGS-84 height would need
        // converting and is left out.
        if (hasLocalHeight) local = tLLH(kNullDouble, kNullDouble, Height);
    }
}

void tRecomputeCoordinate::Coordinates(tNEE& nee, tLLH& local, int onlyCarried) const
{
    Derive(nee, local, nullptr);
    // Blanks vertical values whose flow-out flag is off, such as the elevation of a coordinate set
    // through WGS without one.
    if (onlyCarried) {
        if (!HeightFlowOut) local.SetHeight(kNullDouble);
        if (!ElevationFlowOut) nee.SetElevation(kNullDouble);
    }
}

tNEE tRecomputeCoordinate::NEE() const
{
    tNEE nee;
    tLLH local;
    Derive(nee, local, nullptr);
    return nee;
}

tLLH tRecomputeCoordinate::Local() const
{
    tNEE nee;
    tLLH local;
    Derive(nee, local, nullptr);
    return local;
}

tECEF tRecomputeCoordinate::ECEF() const
{
    tNEE nee;
    tLLH local;
    tECEF xyz;
    Derive(nee, local, &xyz);
    return xyz;
}

double tRecomputeCoordinate::LocalHeight() const { return Local().Height(); }

// ---- Point rows

void tRecomputeCoordinate::Point(tZorPointTbl& row) const
{
    tNEE nee;
    tLLH local;
    Derive(nee, local, nullptr);
    row.Northing = nee.North();
    row.Easting = nee.East();
    row.Elevation = nee.Elevation();
    row.Latitude = local.Latitude();
    row.Longitude = local.Longitude();
    row.EllipsoidHeight = local.Height();
    row.HorizontalQuality = QualityTriple.Horizontal.Quality;
    row.ElevationQuality = QualityTriple.ElevationItem.Quality;
    row.EllipsoidHeightQuality = QualityTriple.HeightItem.Quality;
    // The later tests override the earlier ones. After WGS without an elevation, GeoidDerived is 2
    // and the flow kind 1; after NEE without a height they are 1 and 0. The flow kind stays 2 when
    // neither grid nor WGS-84 with its height is carried.
    int geoid = 3;
    if (ElevationFlowOut) geoid = 1;
    if (HeightFlowOut) geoid = 2;
    if (ElevationFlowOut && HeightFlowOut) geoid = 0;
    row.GeoidDerived = geoid;
    int flow = 2;
    if (NEEFlowOut) flow = 0;
    if (WGSFlowOut && HeightFlowOut) flow = 1;
    // The flow-out kind lives in the column after the horizontal fixed flag.
    row.VerticalFixed = flow;
}

// The first row holds values as stored, in database units; the second holds computed SI values,
// which are converted here, so the arguments cannot be swapped. The comparison is exact, and the
// slightest difference counts as a change.
bool tRecomputeCoordinate::EqualCoordinates(const tZorPointTbl& a, const tZorPointTbl& b) const
{
    if (a.HorizontalQuality != b.HorizontalQuality || a.ElevationQuality != b.ElevationQuality ||
        a.EllipsoidHeightQuality != b.EllipsoidHeightQuality || a.GeoidDerived != b.GeoidDerived ||
        a.VerticalFixed != b.VerticalFixed || a.fHorizontalFixed != b.fHorizontalFixed)
        return false;
    KodrinClient* client = KodrinClient::InternalClient();
    tADO* ado = client && client->IsValid() ? client->ADO() : nullptr;
    const struct {
        tSurveyFieldTypes type;
        double stored;
        double computed;
    } values[] = {
        {static_cast<tSurveyFieldTypes>(121), a.Latitude, b.Latitude},
        {static_cast<tSurveyFieldTypes>(122), a.Longitude, b.Longitude},
        {static_cast<tSurveyFieldTypes>(69), a.Easting, b.Easting},
        {static_cast<tSurveyFieldTypes>(70), a.Northing, b.Northing},
        {static_cast<tSurveyFieldTypes>(71), a.Elevation, b.Elevation},
        {static_cast<tSurveyFieldTypes>(71), a.EllipsoidHeight, b.EllipsoidHeight},
    };
    for (const auto& v : values) {
        double converted = v.computed;
        // Null stays unconverted, so that it can equal a stored null.
        if (ado && RcHas(converted)) ado->SIToDB(v.type, converted);
        if (converted != v.stored) return false;
    }
    return true;
}

void tRecomputeCoordinate::FromNECoordinate(const tNECoordinateTbl& row)
{
    const tRecomputeQuality quality(static_cast<tQuality>(row.HorizontalQuality), static_cast<tQuality>(row.ElevationQuality),
                                    static_cast<tQuality>(row.EllipsoidHeightQuality),
                                    tRecordHandle(ttNECoordinate, row.NECoordinateID), 0);
    // The row's ellipsoid height goes in as a local-datum height.
    NEE(tNEE(row.Northing, row.Easting, row.Elevation), row.EllipsoidHeight, quality);
}

void tRecomputeCoordinate::FromLLCoordinate(const tLLCoordinateTbl& row)
{
    const tRecomputeQuality quality(static_cast<tQuality>(row.HorizontalQuality), static_cast<tQuality>(row.ElevationQuality),
                                    static_cast<tQuality>(row.EllipsoidHeightQuality),
                                    tRecordHandle(ttLLCoordinate, row.LLCoordinateID), 0);
    const tLLH position(row.Latitude, row.Longitude, row.EllipsoidHeight);
    if (row.CSIBReference == 0)
        WGS(position, quality);
    else
        LocalLLH(position, quality);
    if (RcHas(row.Elevation)) {
        tRecomputeCoordinate elevation;
        // The row's own elevation competes as a separate candidate with the one derived from its
        // height. With height quality 2 and geoid quality 4, an elevation of quality 3 or 4 is
        // taken, one of quality 5 is not.
        elevation.NEE(tNEE(kNullDouble, kNullDouble, row.Elevation), quality);
        UpdateElevation(elevation);
    }
}

}  // namespace Recompute

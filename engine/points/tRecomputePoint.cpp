/*
 * Works out a point's coordinate by turning each stored row into a candidate with Process and
 * letting Apply fold that candidate into the result, component by component. The ComputePoint
 * overloads and UpdatePointRow all run through Compute, which walks the grid rows, then the
 * geodetic rows, then the position solutions of the point's occupations. Compute also loads fFixed
 * from the point row and clears fUpdated; Apply reads the first and raises the second. Callers
 * look at fUpdated right after Compute, so these members describe the last point computed and an
 * object handles one point at a time.
 */
#include "engine/points/tRecomputePoint.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tLazyPointExpander.h"
#include "engine/access/tSourceReference.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"

#include <cmath>

namespace Recompute {

namespace {

// Shared by all tRecomputePoint objects; the solution overload of Process tests it for null before
// each call.
tTrueAntennaHeight g_trueAntennaHeight = nullptr;

bool RpHas(double v) { return !IsNullDouble(v); }

tQuality RpQuality(std::int32_t code) { return static_cast<tQuality>(code); }

// Column of the parent id in the coordinate, occupation and solution rows.
constexpr int kParentColumn = 1;

}  // namespace

tTrueAntennaHeight tRecomputePoint::SetTrueAntennaHeight(tTrueAntennaHeight call)
{
    tTrueAntennaHeight previous = g_trueAntennaHeight;
    g_trueAntennaHeight = call;
    return previous;
}

tRecomputePoint::tRecomputePoint()
    : fNECoordinates(new tAccessTable(ttNECoordinate)),
      fLLCoordinates(new tAccessTable(ttLLCoordinate)),
      fPointObs(new tAccessTable(ttPointObs)),
      fPositionSolutions(new tAccessTable(ttPositionSolution)),
      fAntennaSetups(new tAccessTable(ttAntennaSetup)),
      fPoints(new tAccessTable(ttPoint))
{
}

// Defined here because the header only forward-declares tAccessTable, and unique_ptr needs the
// complete type to delete it.
tRecomputePoint::~tRecomputePoint() = default;

int tRecomputePoint::Process(const tNECoordinateTbl& r, tRecomputeCoordinate& c, tRecomputeError& error)
{
    error = reNone;
    // Status 3 passes here, but the row scans in Compute drop it afterwards, so it matters to
    // other callers and to the branch for points held in their own row.
    if (r.ObservationStatus != 0 && r.ObservationStatus != 3) return 0;
    const tRecomputeQuality quality(RpQuality(r.HorizontalQuality), RpQuality(r.ElevationQuality),
                                    RpQuality(r.EllipsoidHeightQuality), tRecordHandle(ttNECoordinate, r.NECoordinateID), 0);
    c.NEE(tNEE(r.Northing, r.Easting, r.Elevation), r.EllipsoidHeight, quality);
    return 1;
}

int tRecomputePoint::Process(const tLLCoordinateTbl& r, tRecomputeCoordinate& c, tRecomputeError& error)
{
    error = reNone;
    if (r.ObservationStatus != 0 && r.ObservationStatus != 3) return 0;
    const bool wgs = r.CSIBReference == 0;
    // WGS-84 rows that a calibration adjustment produced are not used.
    if (wgs && r.HorizSourceRefID != 0 && tSourceReference(r.HorizSourceRefID).SourceType() == stCalibrationAdjusted)
        return 0;
    const tRecomputeQuality quality(RpQuality(r.HorizontalQuality), RpQuality(r.ElevationQuality),
                                    RpQuality(r.EllipsoidHeightQuality), tRecordHandle(ttLLCoordinate, r.LLCoordinateID), 0);
    if (RpHas(r.Latitude) && RpHas(r.Longitude)) {
        const tLLH position(r.Latitude, r.Longitude, r.EllipsoidHeight);
        if (wgs) {
            c.WGS(position, r.Elevation, quality);
        } else {
            // A row with a nonzero CSIBReference is projected through the system that reference
            // names, and goes on as a grid candidate with its own ellipsoid height.
            tTolvarWorldCoord world(static_cast<long>(r.CSIBReference));
            world.AsLocalLLH(position, r.Elevation);
            c.NEE(world.AsNEE(), r.EllipsoidHeight, quality);
        }
        return 1;
    }
    // No horizontal position: only the heights are offered to what the candidate holds.
    if (RpHas(r.EllipsoidHeight)) {
        // A scratch coordinate is needed because the setters replace the whole quality triple and
        // null the other horizontal pair. UpdateHeight and UpdateElevation move a single component
        // across and leave the candidate's horizontal position alone.
        tRecomputeCoordinate scratch;
        const tLLH height(kNullDouble, kNullDouble, r.EllipsoidHeight);
        if (wgs)
            scratch.WGS(height, quality);
        else
            scratch.LocalLLH(height, quality);
        c.UpdateHeight(scratch);
    }
    if (RpHas(r.Elevation)) {
        tRecomputeCoordinate scratch;
        scratch.NEE(tNEE(kNullDouble, kNullDouble, r.Elevation), quality);
        c.UpdateElevation(scratch);
    }
    return 1;
}

int tRecomputePoint::Process(const tPositionSolutionTbl& s, tRecomputeCoordinate& c, tRecomputeError& error,
                             long& pointID)
{
    error = reNone;
    if (s.ObservationStatus == 1) return 0;
    tPointObsTbl occupation{};
    tAntennaSetupTbl setup{};
    // The solution names its occupation and the occupation names its setup, so the two reads must
    // run in this order. If either fails, pointID is left as the caller set it.
    if (!fPointObs->Read(s.PointObsID, &occupation) || !fAntennaSetups->Read(occupation.AntennaSetupID, &setup)) {
        error = reObservationUnreadable;
        return 0;
    }
    pointID = occupation.PointID;
    // A missing antenna height counts as zero; with antenna type -1 this value is used without any
    // correction.
    const double measured = RpHas(setup.AntennaHeight) ? setup.AntennaHeight : 0.0;
    double antenna = measured;
    if (setup.AntennaType != -1) {
        double trueHeight = kNullDouble;
        if (g_trueAntennaHeight &&
            g_trueAntennaHeight(setup.AntennaHeight, &trueHeight, setup.AntennaMethodID, setup.AntennaType) == 0) {
            antenna = RpHas(trueHeight) ? trueHeight : 0.0;
        } else {
            // A failed correction is reported but does not reject the solution: the measured
            // height stays in use and the answer can still be 1.
            error = reAntennaHeight;
        }
    }
    if (!RpHas(s.Latitude) || !RpHas(s.Longitude) || !RpHas(s.EllipsoidHeight)) return 0;
    const tRecomputeQuality quality(RpQuality(s.Quality), qCheck, RpQuality(s.Quality),
                                    tRecordHandle(ttPositionSolution, s.PositionSolutionID), 0);
    // The solution's height is that of the antenna, so the antenna height is taken off: 102.0 with
    // an antenna of 1.8 gives 100.2. No elevation comes with a solution, hence the qCheck for it
    // above.
    c.WGS(tLLH(s.Latitude, s.Longitude, s.EllipsoidHeight - antenna), quality);
    return 1;
}

bool tRecomputePoint::Excluded(long sourceID, tSourceType excluded) const
{
    // Rows without a source reference are never excluded, and neither case here needs a lookup.
    if (excluded == 0 || sourceID == 0) return false;
    return tSourceReference(sourceID).SourceType() == excluded;
}

void tRecomputePoint::Apply(const tRecomputeCoordinate& candidate, tRecomputeCoordinate& c)
{
    const tRecomputeQuality& q = candidate.QualityTriple;
    // Two gates per component: the fixed status must admit the candidate's source, and only then
    // does the update rule compare it with what is held. The order matters because
    // UpdateHorizontal and its siblings change c when they succeed.
    if (q.Horizontal.CanUpdateFrom(static_cast<tFixedStatus>(fFixed[0])) && c.UpdateHorizontal(candidate))
        fUpdated[0] = 1;
    if (q.ElevationItem.CanUpdateFrom(static_cast<tFixedStatus>(fFixed[1])) && c.UpdateElevation(candidate))
        fUpdated[1] = 1;
    if (q.HeightItem.CanUpdateFrom(static_cast<tFixedStatus>(fFixed[2])) && c.UpdateHeight(candidate))
        fUpdated[2] = 1;
}

void tRecomputePoint::Compute(const tZorPointTbl& p, tRecomputeCoordinate& c, tSourceType excluded)
{
    // These three columns carry the fixed status of the horizontal, elevation and height
    // components, in the index order that fUpdated shares.
    fFixed[0] = p.NetworkFlowOut;
    fFixed[1] = p.FlowOut2;
    fFixed[2] = p.FlowOut3;
    fUpdated[0] = fUpdated[1] = fUpdated[2] = 0;
    tRecomputeCoordinate candidate;
    tRecomputeError error = reNone;
    if (p.PointClass == 1) {
        // The coordinate is still held in the point row itself.
        tNECoordinateTbl row{};
        MakeCoordinateFromPoint(p, row);
        // The row was built from the point and is not a stored coordinate row, so its quality
        // source carries id 0.
        row.NECoordinateID = 0;
        if (Process(row, candidate, error)) Apply(candidate, c);
        return;
    }
    bool onlyFallback = true, fallbackApplied = false;
    // Fallback candidates count only while no regular one has turned up. For fallback A, regular
    // B, fallback C: A is applied, B resets c and is applied, and C is ignored, so c ends up built
    // from B alone.
    auto use = [&](bool fallback) {
        if (!fallback) {
            onlyFallback = false;
            if (fallbackApplied) {
                c = tRecomputeCoordinate();
                fallbackApplied = false;
            }
        }
        if (!fallback || onlyFallback) {
            Apply(candidate, c);
            if (fallback) fallbackApplied = true;
        }
    };
    tNECoordinateTbl ne{};
    fNECoordinates->ForEachWhere(kParentColumn, p.PointID, &ne, [&] {
        // A nonzero CoordinateUsage makes the row a fallback, as it does for the geodetic rows
        // below.
        if (!Excluded(ne.HorizSourceRefID, excluded) && Process(ne, candidate, error) && ne.ObservationStatus != 3)
            use(ne.CoordinateUsage != 0);
        return true;
    });
    tLLCoordinateTbl ll{};
    fLLCoordinates->ForEachWhere(kParentColumn, p.PointID, &ll, [&] {
        if (!Excluded(ll.HorizSourceRefID, excluded) && Process(ll, candidate, error) && ll.ObservationStatus != 3)
            use(ll.CoordinateUsage != 0);
        return true;
    });
    // The ids are gathered first because Process reads fPointObs itself and would otherwise use
    // that table while this scan is still running on it.
    std::vector<long> occupations;
    tPointObsTbl occupation{};
    fPointObs->ForEachWhere(kParentColumn, p.PointID, &occupation, [&] {
        occupations.push_back(occupation.PointObservationID);
        return true;
    });
    for (long id : occupations) {
        std::vector<tPositionSolutionTbl> solutions;
        tPositionSolutionTbl s{};
        fPositionSolutions->ForEachWhere(kParentColumn, id, &s, [&] {
            solutions.push_back(s);
            return true;
        });
        for (const tPositionSolutionTbl& solution : solutions) {
            long pointID = 0;
            if (!Excluded(solution.SourceReferenceID, excluded) && Process(solution, candidate, error, pointID))
                use(solution.ObservationUsage != 0 || solution.Quality == qCheck);
        }
    }
}

int tRecomputePoint::ComputePoint(long pointID, tRecomputeCoordinate& coordinate, tSourceType excluded)
{
    tZorPointTbl point{};
    if (!fPoints->Read(pointID, &point)) return 0;
    Compute(point, coordinate, excluded);
    return 1;
}

int tRecomputePoint::ComputePoint(long pointID, tZorPointTbl& row)
{
    tRecomputeCoordinate coordinate;
    if (!ComputePoint(pointID, coordinate, static_cast<tSourceType>(0))) return 0;
    coordinate.Point(row);
    // Must follow Compute, which sets the flags. The status columns are only cleared here, so one
    // that is to survive must already be in the row.
    if (!fUpdated[0]) row.NetworkFlowOut = 0;
    if (!fUpdated[1]) row.FlowOut2 = 0;
    if (!fUpdated[2]) row.FlowOut3 = 0;
    return 1;
}

int tRecomputePoint::ComputePoint(long pointID, tNEE& nee, tLLH& llh, tQuality& horizontal, tQuality& elevation,
                                  tQuality& height, tSourceType excluded)
{
    tRecomputeCoordinate coordinate;
    if (!ComputePoint(pointID, coordinate, excluded)) return 0;
    // The 1 asks for carried values only, so an elevation or height that no source supplied comes
    // back null instead of derived.
    coordinate.Coordinates(nee, llh, 1);
    horizontal = coordinate.QualityTriple.Horizontal.Quality;
    elevation = coordinate.QualityTriple.ElevationItem.Quality;
    height = coordinate.QualityTriple.HeightItem.Quality;
    return 1;
}

int tRecomputePoint::UpdatePointRow(const tZorPointTbl& s, tZorPointTbl& r)
{
    r = s;
    tRecomputeCoordinate k;
    Compute(s, k, static_cast<tSourceType>(0));
    tZorPointTbl t = s;
    k.Point(t);
    // The stored values compete as a candidate whose source is the point row itself, so
    // IsBetterThan can rank both sides by the same rules.
    const tRecomputeQuality held(RpQuality(s.HorizontalQuality), RpQuality(s.ElevationQuality),
                                 RpQuality(s.EllipsoidHeightQuality), tRecordHandle(ttPoint, s.PointID), s.PointID);
    // A component without a computed value never replaces the stored one. At equal quality the
    // computed value wins, unless it came from a position solution; that one must rank better.
    auto wins = [](bool present, const tRecomputeQualityItem& computed, const tRecomputeQualityItem& stored, int component) {
        if (!present) return false;
        if (computed.IsBetterThan(stored, component)) return true;
        return computed.Quality == stored.Quality && computed.Source.TableType() != ttPositionSolution;
    };
    const bool horizontal = wins(RpHas(t.Northing) && RpHas(t.Easting), k.QualityTriple.Horizontal, held.Horizontal, kHorizontal);
    const bool elevation = wins(RpHas(t.Elevation), k.QualityTriple.ElevationItem, held.ElevationItem, kElevation);
    const bool height = wins(RpHas(t.EllipsoidHeight), k.QualityTriple.HeightItem, held.HeightItem, kHeight);
    // Grid and geodetic positions move together, so the row never pairs a new northing with an old
    // latitude.
    if (horizontal) {
        r.Northing = t.Northing;
        r.Easting = t.Easting;
        r.Latitude = t.Latitude;
        r.Longitude = t.Longitude;
        r.HorizontalQuality = t.HorizontalQuality;
    }
    if (elevation) {
        r.Elevation = t.Elevation;
        r.ElevationQuality = t.ElevationQuality;
    }
    if (height) {
        r.EllipsoidHeight = t.EllipsoidHeight;
        r.EllipsoidHeightQuality = t.EllipsoidHeightQuality;
    }
    // GeoidDerived codes which vertical values were carried by a source: 0 both, 1 elevation only,
    // 2 height only, 3 neither. Each component takes its half from the row it came from. With a
    // new elevation from a row coded 1 and a kept height from a row coded 2, both count as carried
    // and the result is 0.
    const int b = elevation ? t.GeoidDerived : s.GeoidDerived;
    const int e = height ? t.GeoidDerived : s.GeoidDerived;
    const bool elevationCarried = b == 0 || b == 1;
    const bool heightCarried = e == 0 || e == 2;
    r.GeoidDerived = elevationCarried ? (heightCarried ? 0 : 1) : (heightCarried ? 2 : 3);
    // The computed flag is taken whole only when all three components were. A mix of rows whose
    // flags differ gives 2; otherwise the stored flag stays.
    if (horizontal && elevation && height)
        r.VerticalFixed = t.VerticalFixed;
    else if ((horizontal || elevation || height) && s.VerticalFixed != t.VerticalFixed)
        r.VerticalFixed = 2;
    // The status depends on whether a candidate updated the component during Compute, not on
    // whether that component won above.
    r.NetworkFlowOut = fUpdated[0] ? s.NetworkFlowOut : 0;
    r.FlowOut2 = fUpdated[1] ? s.FlowOut2 : 0;
    r.FlowOut3 = fUpdated[2] ? s.FlowOut3 : 0;
    return 1;
}

bool tRecomputePoint::SameComputedColumns(const tZorPointTbl& a, const tZorPointTbl& b)
{
    // Reals agree when they differ by less than a micrometre: what a round trip through the
    // coordinate system and the database units leaves behind.
    auto same = [](double x, double y, double tolerance) {
        // The null tests keep a null from being subtracted, so a null never agrees with a real
        // value.
        return x == y || (!IsNullDouble(x) && !IsNullDouble(y) && std::fabs(x - y) <= tolerance);
    };
    // On an earth radius of about 6.4 million metres, 1e-13 radians is roughly 0.64 micrometres,
    // so both tolerances are of the same size on the ground.
    const double metre = 1e-6, radian = 1e-13;
    return same(a.Northing, b.Northing, metre) && same(a.Easting, b.Easting, metre) &&
           same(a.Latitude, b.Latitude, radian) && same(a.Longitude, b.Longitude, radian) &&
           same(a.Elevation, b.Elevation, metre) && same(a.EllipsoidHeight, b.EllipsoidHeight, metre) &&
           a.HorizontalQuality == b.HorizontalQuality && a.ElevationQuality == b.ElevationQuality &&
           a.EllipsoidHeightQuality == b.EllipsoidHeightQuality && a.GeoidDerived == b.GeoidDerived &&
           a.VerticalFixed == b.VerticalFixed && a.NetworkFlowOut == b.NetworkFlowOut && a.FlowOut2 == b.FlowOut2 &&
           a.FlowOut3 == b.FlowOut3;
}

}  // namespace Recompute

/*
 * Average drives the selection: it sets the three use flags of each candidate, narrows them to one
 * family of observations and the best rank, then alternates ComputeMean and RejectWorst until a
 * pass rejects nothing. The flags in the caller's array carry the state between these steps, so
 * the other two methods depend on Average having set them, and RejectWorst measures against the
 * result that ComputeMean has just stored. Horizontal and vertical parts are ranked and rejected
 * separately, so a candidate can serve one and not the other.
 */
#include "survey/recompute/tDerivationAverager.h"

#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputeSettings.h"

#include <algorithm>

namespace Recompute {

namespace derivation_averager_detail {

// A (quality, class) pair; the smaller class is better, then the smaller quality.
struct tRank {
    // The defaults are the mark to beat: a candidate replaces them only with a class below 1, or
    // with class 1 and a quality below qCheck.
    tQuality quality = qCheck;
    int observationClass = 1;

    bool operator!=(const tRank& o) const { return quality != o.quality || observationClass != o.observationClass; }
    bool BetterThan(const tRank& o) const
    {
        return observationClass < o.observationClass ||
               (observationClass == o.observationClass && quality < o.quality);
    }
};

// A candidate from a GPS vector: its quality names a Vector row.
bool IsGPS(const tDerivation& d) { return d.coordinate.QualityTriple.Horizontal.Source.TableType() == ttVector; }

tRank HorizontalRank(const tDerivation& d) { return {d.coordinate.QualityTriple.Horizontal.Quality, d.observationClass}; }
tRank ElevationRank(const tDerivation& d) { return {d.coordinate.QualityTriple.ElevationItem.Quality, d.observationClass}; }
tRank HeightRank(const tDerivation& d) { return {d.coordinate.QualityTriple.HeightItem.Quality, d.observationClass}; }

// The grid position of a coordinate: the values held when it was set on the grid, else the ones
// derived through the project's system.
tNEE Grid(const tRecomputeCoordinate& c)
{
    // A grid coordinate that has a height but no elevation takes the other path, so that NEE() can
    // derive the elevation; with neither value present the stored grid values are returned as they
    // are.
    if (c.GridIsPrimary && (!IsNullDouble(c.ElevationValue) || IsNullDouble(c.Height)))
        return tNEE(c.North, c.East, c.ElevationValue);
    return c.NEE();
}

double Square(double v) { return v * v; }

}  // namespace derivation_averager_detail

tDerivationAverager::tDerivationAverager(std::vector<tDerivation>* array) : derivations(array) {}

double tDerivationAverager::PrecisionWeight(double precision)
{
    // The null test comes before the clamp, which would take the null marker for a number. The
    // weight therefore lies between 0.1 and 1000: a precision of 0.02 gives 50, one of 0 gives
    // 1000 and one of 25 gives 0.1.
    if (IsNullDouble(precision)) precision = 0.001;
    precision = std::clamp(precision, 0.001, 10.0);
    return 1.0 / precision;
}

double tDerivationAverager::HorizontalWeight(const tDerivation& d) { return PrecisionWeight(d.horizontalPrecision); }

double tDerivationAverager::VerticalWeight(const tDerivation& d) { return PrecisionWeight(d.verticalPrecision); }

// The returned reference is to the member result, so a further call changes what the caller sees
// through it.
const tRecomputeCoordinate& tDerivationAverager::Average()
{
    using namespace derivation_averager_detail;
    tRank gpsHorizontal, gpsVertical, otherHorizontal, otherVertical;
    int gpsCount = 0;
    bool backsight = false, nonBacksight = false;
    for (tDerivation& d : *derivations) {
        d.useHorizontal = d.coordinate.HorizontalValid != 0;
        d.useElevation = !IsNullDouble(Grid(d.coordinate).Elevation());
        d.useHeight = !IsNullDouble(d.coordinate.Height);
        if (d.isBacksight) {
            backsight = true;
            continue;
        }
        nonBacksight = true;
        if (IsGPS(d)) {
            ++gpsCount;
            if (HorizontalRank(d).BetterThan(gpsHorizontal)) gpsHorizontal = HorizontalRank(d);
            if (HeightRank(d).BetterThan(gpsVertical)) gpsVertical = HeightRank(d);
        } else {
            if (HorizontalRank(d).BetterThan(otherHorizontal)) otherHorizontal = HorizontalRank(d);
            if (ElevationRank(d).BetterThan(otherVertical)) otherVertical = ElevationRank(d);
        }
    }

    useGPS = 0;
    tRank horizontal = otherHorizontal, vertical = otherVertical;
    // Only the horizontal ranks decide between the families, and a tie goes to GPS: in equal
    // classes, quality 2 against 2 selects the vectors, while 3 for GPS against 2 selects the
    // others.
    if (gpsCount != 0 && !otherHorizontal.BetterThan(gpsHorizontal)) {
        useGPS = 1;
        horizontal = gpsHorizontal;
        vertical = gpsVertical;
    }

    for (tDerivation& d : *derivations) {
        if (d.isBacksight || IsGPS(d) != (useGPS != 0)) {
            d.useHorizontal = d.useElevation = d.useHeight = 0;
            continue;
        }
        // Equality with the best rank is required, not closeness: if the best is class 1 with
        // quality 2, a candidate of class 1 with quality 3 gives no horizontal part but may still
        // give a vertical one.
        if (HorizontalRank(d) != horizontal) d.useHorizontal = 0;
        // At most one vertical flag survives, which keeps ComputeMean from adding the same
        // elevation twice.
        if (useGPS)
            d.useElevation = 0;
        else
            d.useHeight = 0;
        if ((useGPS ? HeightRank(d) : ElevationRank(d)) != vertical) d.useElevation = d.useHeight = 0;
    }

    // With backsights alone the pass above has cleared every flag, so there is nothing to average;
    // the first one with a valid horizontal position is taken unchanged, or an empty coordinate if
    // there is none.
    if (backsight && !nonBacksight) {
        result = tRecomputeCoordinate();
        for (const tDerivation& d : *derivations)
            if (d.coordinate.HorizontalValid) {
                result = d.coordinate;
                break;
            }
        return result;
    }

    const long sourceId = derivations->empty() ? 0 : derivations->back().coordinate.QualityTriple.Horizontal.ViaPointID;
    const tRecomputeQuality quality(horizontal.quality, useGPS ? qCheck : vertical.quality,
                                    useGPS ? vertical.quality : qCheck, tRecordHandle(), sourceId);
    // The loop ends because each successful rejection clears at least one flag and nothing in it
    // sets one again.
    ComputeMean(quality);
    while (RejectWorst()) ComputeMean(quality);
    return result;
}

void tDerivationAverager::ComputeMean(const tRecomputeQuality& quality)
{
    using namespace derivation_averager_detail;
    double north = 0, east = 0, horizontalWeights = 0, elevation = 0, verticalWeights = 0;
    for (const tDerivation& d : *derivations) {
        const tNEE g = Grid(d.coordinate);
        if (d.useHorizontal && !IsNullDouble(g.North()) && !IsNullDouble(g.East())) {
            // Weights of 50 and 20 on northings 100.00 and 100.07 give (5000 + 2001.4) / 70 =
            // 100.02.
            const double w = HorizontalWeight(d);
            north += w * g.North();
            east += w * g.East();
            horizontalWeights += w;
        }
        // Either vertical flag averages the elevation.
        for (int use : {d.useElevation, d.useHeight})
            if (use && !IsNullDouble(g.Elevation())) {
                const double v = VerticalWeight(d);
                elevation += v * g.Elevation();
                verticalWeights += v;
            }
    }
    // A component without any contributor becomes null rather than a division by zero.
    const tNEE mean(horizontalWeights != 0 ? north / horizontalWeights : kNullDouble,
                    horizontalWeights != 0 ? east / horizontalWeights : kNullDouble,
                    verticalWeights != 0 ? elevation / verticalWeights : kNullDouble);
    if (useGPS) {
        tTolvarWorldCoord world(-1L);
        world.AsNEE(mean, kNullDouble);
        result.WGS(world.AsWGS(), quality);
    } else {
        result.NEE(mean, quality);
    }
    // A candidate that has lost all its flags is no longer passed on here in later passes.
    for (const tDerivation& d : *derivations)
        if (d.useHorizontal || d.useElevation || d.useHeight) result.DependsOn(d.coordinate);
}

int tDerivationAverager::RejectWorst()
{
    using namespace derivation_averager_detail;
    const tTolerances& tolerances = tRecomputeSettings::Settings().Tolerances;
    if (!tolerances.Enabled()) return 0;
    const tCoordinateQuality classes = tTolerances::GetCoordinateQuality(result);
    // A limit still null after the call below switches off the test of its component.
    double horizontal2 = kNullDouble, elevation2 = kNullDouble, height2 = kNullDouble;
    tolerances.GetTolerancesSquared(tolClasses, classes, classes, horizontal2, elevation2, height2);

    const tNEE mean = Grid(result);
    const double meanHeight = result.Height;
    const bool testHorizontal = result.HorizontalValid && !IsNullDouble(horizontal2);
    const bool testElevation = !IsNullDouble(mean.Elevation()) && !IsNullDouble(elevation2);
    const bool testHeight = !IsNullDouble(meanHeight) && !IsNullDouble(height2);
    // Starting from the squared limits means that only a candidate outside its tolerance can
    // become the worst. With a limit of 0.0025, offsets of 0.03 and 0.07 give 0.0058 and qualify;
    // of two equally distant candidates the earlier one is kept as the worst.
    double largestHorizontal = horizontal2, largestElevation = elevation2, largestHeight = height2;
    tDerivation *worstHorizontal = nullptr, *worstElevation = nullptr, *worstHeight = nullptr;
    // A candidate counts as worse only by more than this, so that rounding decides nothing.
    constexpr double kMargin = 1e-10;
    for (tDerivation& d : *derivations) {
        const tNEE g = Grid(d.coordinate);
        if (testHorizontal && d.useHorizontal && !IsNullDouble(g.North()) && !IsNullDouble(g.East())) {
            const double deviation = Square(g.North() - mean.North()) + Square(g.East() - mean.East());
            if (deviation > largestHorizontal + kMargin) {
                largestHorizontal = deviation;
                worstHorizontal = &d;
            }
        }
        if (testElevation && d.useElevation && !IsNullDouble(g.Elevation())) {
            const double deviation = Square(g.Elevation() - mean.Elevation());
            if (deviation > largestElevation + kMargin) {
                largestElevation = deviation;
                worstElevation = &d;
            }
        }
        if (testHeight && d.useHeight && !IsNullDouble(d.coordinate.Height)) {
            const double deviation = Square(d.coordinate.Height - meanHeight);
            if (deviation > largestHeight + kMargin) {
                largestHeight = deviation;
                worstHeight = &d;
            }
        }
    }
    // The flags change only after the scan, so every candidate was measured against the same mean.
    if (worstHorizontal) worstHorizontal->useHorizontal = 0;
    if (worstElevation) worstElevation->useElevation = 0;
    if (worstHeight) worstHeight->useHeight = 0;
    return worstHorizontal || worstElevation || worstHeight;
}

}  // namespace Recompute

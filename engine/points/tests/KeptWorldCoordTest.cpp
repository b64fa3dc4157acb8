// Points converted on the open project's system through one kept world coordinate (a point
// record set's own converter, the recomputation under a keeper) come out bit for bit as through
// a world coordinate made for each point, and follow the project when its system changes.
#include "PointsTestProject.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecomputeCoordinate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds fixed positions to the converter from Current() and to one from ForRecordSet(), and
// compares their answers without tolerance. Expected values are computed during the run by the
// per-point way, so the tests prove agreement between two ways of converting, not accuracy against
// outside figures. The systems are swapped through KodrinClient's SetProjection while converters,
// record sets, keepers and derivation runs are alive, which is when a stale kept value would show.
// A PointsTestProject has to stand first in each test, since the converters work on the open
// project's system.
constexpr double kKeptDeg = 3.14159265358979323846 / 180.0;

// A Lambert system on a shifted datum with a horizontal and a vertical site adjustment: every
// step of the component's chain between the local ellipsoid and the grid takes part.
tTolvarGeoParameters KeptCalibratedLambert()
{
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test");
    p.ZoneName("Calibrated Lambert");
    p.DatumName("Shifted");
    p.EllipsoidName("International 1924");
    p.EllipsoidSemiMajorAxis(6378388.0);
    // The axis follows from the 1/297 flattening: 6378388 - 6378388 / 297 = 6356911.946.
    p.EllipsoidSemiMinorAxis(6356911.946127947);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(-87.0);
    p.DatumTranslationY(-98.0);
    p.DatumTranslationZ(-121.0);
    p.ProjectionID(5);
    p.ProjectionCentralLatitude(49.5 * kKeptDeg);
    p.ProjectionCentralLongitude(10.5 * kKeptDeg);
    p.ProjectionParallels(48.0 * kKeptDeg, 51.0 * kKeptDeg);
    // Together with the central latitude and longitude this makes N 5500000, E 600000 the
    // projection's own grid origin, before the site adjustment, so the test positions lie within
    // about 20 km of it.
    p.ProjectionFalseNorthing(5500000.0);
    p.ProjectionFalseEasting(600000.0);
    p.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    p.GeoidConstantSeparation(47.5);
    tTolvarSiteAdjustmentParameters site(5500000.0, 600000.0, 0.0001, 12.5, -7.25, 1.00002, 5500000.0, 600000.0,
                                         0.35, 0.00001, -0.00002);
    p.SiteAdjustmentParameters(site);
    return p;
}

// One conversion's answer and outputs.
struct KeptResult {
    bool ok = false;
    // The start value shows whether a conversion wrote an output. Two failed conversions are equal
    // only if they also left or set the same outputs.
    double v[4] = {-1, -1, -1, -1};
    bool operator==(const KeptResult& o) const
    {
        // Plain equality on purpose: a difference in the last bit has to fail. A NaN output would
        // make a result unequal even to itself.
        return ok == o.ok && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }
};

// Grid positions and local positions near the systems' origins, with and without each height.
std::vector<KeptResult> KeptConvertAll(tPointCoordinateConverter& c)
{
    constexpr double N = kNullDouble;
    // The third value is the elevation and the fourth the ellipsoid height, in four mixes: one,
    // the other, both, none. In the row with both, 228.0 - 180.0 = 48.0 differs from the Lambert
    // system's separation of 47.5, so it matters which height a converter uses. The last row lacks
    // its northing and must fail.
    const double grid[][4] = {
        {5512345.678, 612345.678, 250.0, N},  {5512345.678, 612345.678, N, 297.5},
        {5487654.321, 587654.321, 180.0, 228.0}, {5500000.0, 600000.0, N, N},
        {N, 600000.0, 100.0, N},
    };
    const double local[][4] = {
        {49.61 * kKeptDeg, 10.37 * kKeptDeg, 301.0, N}, {49.61 * kKeptDeg, 10.37 * kKeptDeg, N, 255.0},
        {49.38 * kKeptDeg, 10.66 * kKeptDeg, 290.0, 240.0}, {49.5 * kKeptDeg, 10.5 * kKeptDeg, N, N},
        {N, 10.5 * kKeptDeg, 100.0, N},
    };
    // Tests index into this list: entries 0 to 4 are the grid rows and 5 to 9 the local rows, in
    // table order, failures included.
    std::vector<KeptResult> out;
    for (const auto& g : grid) {
        KeptResult r;
        // The outputs are latitude, longitude, ellipsoid height and elevation, the order in which
        // the record set test reads them back from a row.
        r.ok = c.GridToLocal(g[0], g[1], g[2], g[3], r.v[0], r.v[1], r.v[2], r.v[3]);
        out.push_back(r);
    }
    for (const auto& l : local) {
        KeptResult r;
        r.ok = c.LocalToGrid(l[0], l[1], l[2], l[3], r.v[0], r.v[1], r.v[2], r.v[3]);
        out.push_back(r);
    }
    return out;
}

TEST(KeptWorldCoord, ARecordSetsConverterConvertsAsThePerPointConverterAndFollowsTheSystem)
{
    PointsTestProject project;
    // Saved while the project still has its own system; the last part of the test rebuilds that
    // system from this block.
    COleVariant block = project.Master().Projection(-1)->GetCSIB();
    tPointCoordinateConverter* perPoint = tPointCoordinateConverter::Current();
    ASSERT_NE(perPoint, nullptr);
    // The set's converter is owned here and is deliberately made only once. It has to survive both
    // changes of system below.
    std::unique_ptr<tPointCoordinateConverter> perSet = perPoint->ForRecordSet();
    ASSERT_NE(perSet, nullptr);

    const std::vector<KeptResult> utm = KeptConvertAll(*perPoint);
    ASSERT_EQ(utm.size(), 10u);
    // Only rows with exactly one height are required to convert. What happens with both heights or
    // none is left to the comparisons, which need the same answer from both converters.
    EXPECT_TRUE(utm[0].ok && utm[1].ok && utm[5].ok && utm[6].ok);
    EXPECT_FALSE(utm[4].ok || utm[9].ok);
    // Converted twice: nothing of the first pass stays in the kept coordinate.
    EXPECT_EQ(KeptConvertAll(*perSet), utm);
    EXPECT_EQ(KeptConvertAll(*perSet), utm);

    // The project's system replaced while the set's converter lives.
    tTolvarWorldTransformer lambert;
    ASSERT_EQ(lambert.Create(KeptCalibratedLambert()), 1);
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    client->SetProjection(&lambert, 0, true);
    // The per-point converter is asked again after the swap, so the expectation belongs to the new
    // system.
    const std::vector<KeptResult> calibrated = KeptConvertAll(*perPoint);
    EXPECT_TRUE(calibrated[0].ok && calibrated[5].ok);
    // Without this check the test could pass emptily: had the swap not taken effect, both
    // converters would still agree on the old values.
    EXPECT_NE(calibrated[0].v[0], utm[0].v[0]);
    EXPECT_EQ(KeptConvertAll(*perSet), calibrated);

    // And back: the project's system object is another again, with a new component.
    tTolvarWorldTransformer utmAgain;
    ASSERT_EQ(utmAgain.LoadCSIB(block, tString()), 1);
    client->SetProjection(&utmAgain, 0, true);
    // Proves first that the system rebuilt from the block gives the very same bits; only then does
    // the next comparison say something about the set's converter.
    EXPECT_EQ(KeptConvertAll(*perPoint), utm);
    EXPECT_EQ(KeptConvertAll(*perSet), utm);
}

TEST(KeptWorldCoord, PointsAppendedThroughOneRecordSetTakeTheSystemOfTheirTime)
{
    PointsTestProject project;
    tPointCoordinateConverter* perPoint = tPointCoordinateConverter::Current();
    ASSERT_NE(perPoint, nullptr);
    // Converts under whichever system the project has at the moment of the call, so it must be
    // called on the same side of a swap as the append it is compared with.
    auto expected = [&](double north, double east, double elevation) {
        KeptResult r;
        r.ok = perPoint->GridToLocal(north, east, elevation, kNullDouble, r.v[0], r.v[1], r.v[2], r.v[3]);
        return r;
    };
    tZorPointRS rs;
    rs.OpenTable(3);
    // Only the grid position is stored in the new row. The geographic values read back afterwards
    // are the ones that the update filled in.
    auto append = [&](double north, double east, double elevation) {
        rs.AddNew(1);
        rs.RowData().Northing = north;
        rs.RowData().Easting = east;
        rs.RowData().Elevation = elevation;
        // An ASSERT macro returns without a value and so cannot be used in a lambda that returns a
        // result; a failed update is reported and the row is still read.
        EXPECT_NE(rs.UpdateAndMoveLast(), 0);
        KeptResult r;
        r.ok = true;
        r.v[0] = rs.RowData().Latitude;
        r.v[1] = rs.RowData().Longitude;
        r.v[2] = rs.RowData().EllipsoidHeight;
        r.v[3] = rs.RowData().Elevation;
        return r;
    };
    const KeptResult first = expected(5512345.678, 612345.678, 250.0);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(append(5512345.678, 612345.678, 250.0), first);
    // A different point through the same open record set: values left over from the first append
    // would show here.
    EXPECT_EQ(append(5487654.321, 587654.321, 180.0), expected(5487654.321, 587654.321, 180.0));

    tTolvarWorldTransformer lambert;
    ASSERT_EQ(lambert.Create(KeptCalibratedLambert()), 1);
    KodrinClient::InternalClient()->SetProjection(&lambert, 0, true);
    const KeptResult later = expected(5512345.678, 612345.678, 250.0);
    ASSERT_TRUE(later.ok);
    EXPECT_NE(later.v[0], first.v[0]);
    // Same grid values and same record set as the first append, but the expected latitude is now
    // the Lambert one. The record set is not reopened in between, so it must notice the change
    // itself.
    EXPECT_EQ(append(5512345.678, 612345.678, 250.0), later);
    rs.Close();
}

// The local position alone, asked for by a record set whose point keeps the elevation it was
// given, is GridToLocal's to the bit: on both converters, both systems, with and without the height,
// far outside the zone too.
TEST(KeptWorldCoord, TheLocalPositionAloneIsThatOfTheFullConversion)
{
    PointsTestProject project;
    tPointCoordinateConverter* perPoint = tPointCoordinateConverter::Current();
    ASSERT_NE(perPoint, nullptr);
    std::unique_ptr<tPointCoordinateConverter> perSet = perPoint->ForRecordSet();
    ASSERT_NE(perSet, nullptr);
    constexpr double N = kNullDouble;
    // Two rows carry both heights, two lie thousands of kilometres off, and the last has no
    // northing, so the two calls must also agree on failure.
    const double grid[][4] = {
        {5512345.678, 612345.678, 250.0, N}, {5512345.678, 612345.678, 250.0, 297.5},
        {5487654.321, 587654.321, 180.0, N}, {9.5e6, 4.9e6, 10.0, N},
        {-9.5e6, -4.0e6, 10.0, 55.0},        {N, 600000.0, 100.0, N},
    };
    auto check = [&](const char* system) {
        int converted = 0;
        for (tPointCoordinateConverter* c : {perPoint, perSet.get()})
            for (const auto& g : grid) {
                KeptResult full, alone;
                full.ok = c->GridToLocal(g[0], g[1], g[2], g[3], full.v[0], full.v[1], full.v[2], full.v[3]);
                alone.ok = c->GridToLocalPosition(g[0], g[1], g[2], g[3], alone.v[0], alone.v[1], alone.v[2]);
                // The shorter call has no elevation output. Copying the full conversion's value
                // leaves the comparison to the answer and the three shared outputs.
                alone.v[3] = full.v[3];
                EXPECT_EQ(alone, full) << system << " " << g[0] << " " << g[1] << " " << g[3];
                converted += full.ok;
            }
        // Two converters times six rows give 12 conversions, and those without a northing are
        // expected to fail. Asking for at least 6 successes keeps the comparison from passing
        // merely because both calls failed everywhere.
        EXPECT_GE(converted, 6) << system;
    };
    check("project");
    tTolvarWorldTransformer lambert;
    ASSERT_EQ(lambert.Create(KeptCalibratedLambert()), 1);
    KodrinClient::InternalClient()->SetProjection(&lambert, 0, true);
    check("calibrated Lambert");
}

TEST(KeptWorldCoord, RecomputedCoordinatesUnderAKeeperAreThoseOfAWorldCoordinatePerPoint)
{
    PointsTestProject project;
    using Recompute::tRecomputeCoordinate;
    using Recompute::tRecomputeQuality;
    const tRecomputeQuality quality(static_cast<tQuality>(1), static_cast<tQuality>(1), static_cast<tQuality>(1),
                                    tRecordHandle(), 0);
    // With a null system the derivation runs on whatever the project has now; otherwise the given
    // one is installed first and stays installed afterwards. Later calls therefore depend on the
    // order of the earlier ones.
    auto derived = [&](tTolvarWorldTransformer* system) {
        std::vector<double> out;
        if (system) KodrinClient::InternalClient()->SetProjection(system, 0, true);
        tRecomputeCoordinate fromGrid;
        fromGrid.NEE(tNEE(5512345.678, 612345.678, 250.0), quality);
        const tLLH local = fromGrid.Local();
        tRecomputeCoordinate fromLocal;
        fromLocal.LocalLLH(tLLH(49.38 * kKeptDeg, 10.66 * kKeptDeg, 290.0), quality);
        const tNEE grid = fromLocal.NEE();
        const tECEF xyz = fromLocal.ECEF();
        // The local latitude derived from the grid position comes first; the check on two
        // simultaneous coordinates below relies on it being entry 0.
        for (double v : {local.Latitude(), local.Longitude(), local.Height(), grid.North(), grid.East(),
                         grid.Elevation(), xyz.X(), xyz.Y(), xyz.Z(), fromLocal.North, fromLocal.East})
            out.push_back(v);
        return out;
    };
    tTolvarWorldTransformer lambert, utm;
    ASSERT_EQ(lambert.Create(KeptCalibratedLambert()), 1);
    // The block must be read before the first swap, while the project's own system is still in
    // place.
    COleVariant block = project.Master().Projection(-1)->GetCSIB();
    ASSERT_EQ(utm.LoadCSIB(block, tString()), 1);

    // Both reference lists are made before a keeper exists. The Lambert call comes second and
    // leaves its system installed, so the first call under the keeper already has to cope with a
    // change.
    const std::vector<double> utmFresh = derived(nullptr);
    const std::vector<double> lambertFresh = derived(&lambert);
    ASSERT_NE(utmFresh, lambertFresh);
    {
        tWorldCoordKeeper keeper;
        EXPECT_EQ(derived(&utm), utmFresh);
        // No swap before this call, so it is the plain case of reusing what the previous call left
        // behind.
        EXPECT_EQ(derived(nullptr), utmFresh);
        EXPECT_EQ(derived(&lambert), lambertFresh);
        // Two computations at once on one thread never share the kept coordinate.
        tProjectWorldCoord a;
        tProjectWorldCoord b;
        EXPECT_NE(&*a, &*b);
        // Both are loaded before either is read. If they shared one world coordinate, the second
        // load would overwrite the first, and the latitude read from a would be that of b's point.
        a->AsNEE(tNEE(5512345.678, 612345.678, 250.0), kNullDouble);
        b->AsNEE(tNEE(5487654.321, 587654.321, 180.0), kNullDouble);
        EXPECT_EQ(a->AsLocalLLH().Latitude(), lambertFresh[0]);
    }
    // Once more after the keeper's scope has ended, to show that derivation works without it,
    // again across a swap from Lambert.
    EXPECT_EQ(derived(&utm), utmFresh);
}

TEST(KeptWorldCoord, ADerivationKeptInARunIsGivenOnlyForTheValuesAndSystemItWasMadeFrom)
{
    PointsTestProject project;
    using Recompute::tDerivationRun;
    using Recompute::tRecomputeCoordinate;
    using Recompute::tRecomputeQuality;
    const tRecomputeQuality quality(static_cast<tQuality>(1), static_cast<tQuality>(1), static_cast<tQuality>(1),
                                    tRecordHandle(), 0);
    // Asks for both forms in one call and flattens them, grid first, so that entry 0 is the
    // northing.
    auto forms = [](const tRecomputeCoordinate& c) {
        tNEE grid;
        tLLH local;
        c.Coordinates(grid, local, 0);
        return std::vector<double>{grid.North(), grid.East(), grid.Elevation(), local.Latitude(), local.Longitude(),
                                   local.Height()};
    };
    auto fresh = [&](const tNEE& nee) {
        tRecomputeCoordinate c;
        c.NEE(nee, quality);
        return forms(c);
    };
    const tNEE a(5512345.678, 612345.678, 250.0), b(5487654.321, 587654.321, 180.0);
    // Made before the run below begins, so these references cannot come from a derivation it kept.
    const std::vector<double> utmA = fresh(a), utmB = fresh(b);
    tTolvarWorldTransformer lambert, utm;
    ASSERT_EQ(lambert.Create(KeptCalibratedLambert()), 1);
    COleVariant block = project.Master().Projection(-1)->GetCSIB();
    ASSERT_EQ(utm.LoadCSIB(block, tString()), 1);
    KodrinClient* client = KodrinClient::InternalClient();

    tDerivationRun run;
    tRecomputeCoordinate c;
    c.NEE(a, quality);
    EXPECT_EQ(forms(c), utmA);
    // The repeated request is where a derivation kept by the first may be handed out; the answer
    // must not differ.
    EXPECT_EQ(forms(c), utmA);
    // A value set directly, and a copy that goes on with the other's values.
    c.North = b.North();
    c.East = b.East();
    c.ElevationValue = b.Elevation();
    // The fields were assigned directly, with no setter called that could discard a kept
    // derivation. The right answer for b shows that the present values are compared with those the
    // derivation was made from.
    EXPECT_EQ(forms(c), utmB);
    tRecomputeCoordinate copy = c;
    copy.ElevationValue = a.Elevation();
    copy.North = a.North();
    copy.East = a.East();
    EXPECT_EQ(forms(copy), utmA);
    // Changing the copy must not reach back: c still holds b's northing.
    EXPECT_EQ(c.NEE().North(), utmB[0]);
    // A derivation handed over serves only a coordinate of the same values.
    {
        tRecomputeCoordinate other, same;
        other.NEE(a, quality);
        same.NEE(b, quality);
        // At this point c holds b's values while other holds a's. Taking over the derivation
        // unchecked would turn other into b.
        other.ShareDerivation(c);
        same.ShareDerivation(c);
        EXPECT_EQ(forms(other), utmA);
        EXPECT_EQ(forms(same), utmB);
    }

    // The project's system replaced while the run goes on, and put back.
    client->SetProjection(&lambert, 0, true);
    // Nothing in c was touched, only the project's system, so equal values alone do not entitle it
    // to the kept derivation.
    const std::vector<double> lambertB = forms(c);
    EXPECT_NE(lambertB, utmB);
    {
        tRecomputeCoordinate other;
        // A coordinate made under the Lambert system confirms that c's answer was derived anew and
        // was not just different from before.
        other.NEE(b, quality);
        EXPECT_EQ(forms(other), lambertB);
    }
    client->SetProjection(&utm, 0, true);
    EXPECT_EQ(forms(c), utmB);
    EXPECT_EQ(forms(copy), utmA);
    tDerivationRun::SystemChanged();
    // After the explicit notice of a change the answers stay the same, because the system and the
    // values are the same as before.
    EXPECT_EQ(forms(c), utmB);
}

}  // namespace

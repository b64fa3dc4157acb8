/*
 * Checks, from the smallest unit up, the rules by which a recomputed coordinate chooses and
 * derives its values. Single quality items are ranked against each other and against a fixed
 * status, then whole triples are compared. On top of these come the coordinate's setters, its
 * component updates, the conversion between grid, local, WGS-84 and ECEF forms, and the transfer
 * into a point row. The fixture opens a project because the rank of a geodetic row depends on its
 * stored datum and because the conversions go through the project's coordinate system.
 */
#include "testing/RecomputeTestProject.h"
#include "engine/db/TolvarADO.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/points/tRecomputeSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace points_recompute_quality_test {

using namespace Recompute;

namespace {

constexpr double kDeg = M_PI / 180.0;

// Builds one component's quality with the record it came from. The tests pass made-up ids for
// grid, vector and observation records, where the id only breaks ties; geodetic items need the id
// of a stored row, because their precedence depends on its datum.
tRecomputeQualityItem Item(int quality, tTableType type, long id)
{
    tRecomputeQualityItem item;
    item.Quality = static_cast<tQuality>(quality);
    item.Source = tRecordHandle(type, id);
    return item;
}

// The arguments are the horizontal, elevation and ellipsoid height qualities, in that order, and
// the three share one source record.
tRecomputeQuality Triple(int h, int e, int t, tTableType type = ttNECoordinate, long id = 1)
{
    return tRecomputeQuality(static_cast<tQuality>(h), static_cast<tQuality>(e), static_cast<tQuality>(t),
                             tRecordHandle(type, id), 0);
}

class RecomputeQuality : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so project must stay above the
    // two rows that are added to it. The last argument of Geodetic is what tells those rows apart:
    // 0 for WGS-84, -1 for the local datum.
    RecomputeTestProject project;
    // A WGS-84 and a local-datum geodetic row: their precedences differ only by what the row says.
    long wgsRow = project.Add(RecomputeTestProject::Geodetic(project.AddPoint("W"), 0.8, 0.16, 300, 2, 0));
    long localRow = project.Add(RecomputeTestProject::Geodetic(project.AddPoint("L"), 0.8, 0.16, 300, 2, -1));
};

TEST_F(RecomputeQuality, ItemsRankByQualityThenPrecedenceThenRecord)
{
    // Quality decides first, with 1 best, then 0, 2 and 3; then the precedence of the record kind;
    // then the smaller record id. A levelled run has a different precedence per component: against
    // a vector's 15 it wins as an elevation with 16 and loses as a height with 14.
    struct Case {
        const char* what;
        int win;
        tRecomputeQualityItem candidate, held;
        int component;
        int expected;
    } cases[] = {
        {"1 ranks above 0", 1, Item(1, ttNECoordinate, 5), Item(0, ttNECoordinate, 5), kHorizontal, 1},
        {"0 ranks below 1", 1, Item(0, ttNECoordinate, 5), Item(1, ttNECoordinate, 5), kHorizontal, 0},
        {"0 ranks above 2", 1, Item(0, ttNECoordinate, 5), Item(2, ttNECoordinate, 5), kHorizontal, 1},
        {"3 ranks below 2", 1, Item(3, ttLLCoordinate, wgsRow), Item(2, ttPoint, 5), kHorizontal, 0},
        {"the smaller record wins a tie", 1, Item(2, ttNECoordinate, 5), Item(2, ttNECoordinate, 9), kHorizontal, 1},
        {"the larger record loses a tie", 1, Item(2, ttNECoordinate, 9), Item(2, ttNECoordinate, 5), kHorizontal, 0},
        {"an item never beats itself", 1, Item(2, ttNECoordinate, 5), Item(2, ttNECoordinate, 5), kHorizontal, 0},
        {"a levelled elevation holds against a grid row", 1, Item(2, ttNECoordinate, 1), Item(2, ttLevelRun, 3), kElevation, 0},
        {"a levelled height counts 14 against a grid row", 1, Item(2, ttNECoordinate, 1), Item(2, ttLevelRun, 3), kHeight, 1},
        {"a levelled height counts 14 against a vector", 1, Item(2, ttVector, 1), Item(2, ttLevelRun, 3), kHeight, 1},
        {"switch off: the grid row ranks below the levelled height", 0, Item(2, ttNECoordinate, 1), Item(2, ttLevelRun, 3), kHeight, 0},
        {"a levelled height as candidate counts 14", 1, Item(2, ttLevelRun, 3), Item(2, ttVector, 1), kHeight, 0},
        {"a levelled elevation as candidate counts 16", 1, Item(2, ttLevelRun, 3), Item(2, ttVector, 1), kElevation, 1},
        {"switch on: a solution outranks an observation", 1, Item(2, ttPositionSolution, 1), Item(2, ttTerrestrialObservation, 1), kHorizontal, 1},
        {"switch off: an observation outranks a solution", 0, Item(2, ttPositionSolution, 1), Item(2, ttTerrestrialObservation, 1), kHorizontal, 0},
        {"a WGS-84 row outranks a local-datum row", 1, Item(2, ttLLCoordinate, wgsRow), Item(2, ttLLCoordinate, localRow), kHorizontal, 1},
        {"a local-datum row outranks a grid row", 1, Item(2, ttLLCoordinate, localRow), Item(2, ttNECoordinate, 1), kHorizontal, 1},
        {"switch off: geodetic and grid rows rank 9 and 8", 0, Item(2, ttLLCoordinate, wgsRow), Item(2, ttNECoordinate, 1), kHorizontal, 1},
        {"a point row ranks below everything", 1, Item(2, ttPoint, 1), Item(2, ttLaserObservation, 1), kHorizontal, 0},
    };
    for (const Case& c : cases) {
        // The items above were built before the switch was set, so the switch must take effect
        // during the comparison itself.
        CoordinatesWinScope scope(c.win);
        EXPECT_EQ(c.candidate.IsBetterThan(c.held, c.component), c.expected) << c.what;
    }
}

TEST_F(RecomputeQuality, FixedComponentsTakeOnlyTheirKindOfRecord)
{
    // CanUpdateFrom looks at the candidate and the status only; whether the candidate is better
    // than the held value is a separate question. Quality 1, the best rank in a comparison, is
    // refused here for a fixed component even when the kind of record fits.
    struct Case {
        const char* what;
        int win;
        tFixedStatus status;
        tRecomputeQualityItem candidate;
        int expected;
    } cases[] = {
        {"not fixed takes anything", 1, fsNotFixed, Item(1, ttVector, 1), 1},
        {"fixed to grid takes a grid row", 1, fsFixedGrid, Item(2, ttNECoordinate, 1), 1},
        {"fixed to grid refuses a WGS-84 row", 1, fsFixedGrid, Item(2, ttLLCoordinate, wgsRow), 0},
        {"fixed to local datum refuses a WGS-84 row", 1, fsFixedLocal, Item(2, ttLLCoordinate, wgsRow), 0},
        {"fixed to local datum takes a local-datum row", 1, fsFixedLocal, Item(2, ttLLCoordinate, localRow), 1},
        {"fixed to WGS-84 takes a WGS-84 row", 1, fsFixedWGS, Item(2, ttLLCoordinate, wgsRow), 1},
        {"a quality 1 candidate never updates a fixed component", 1, fsFixedGrid, Item(1, ttNECoordinate, 1), 0},
        {"switch off: nothing updates a fixed component", 0, fsFixedGrid, Item(2, ttNECoordinate, 1), 0},
        {"an unknown status takes nothing", 1, static_cast<tFixedStatus>(7), Item(2, ttNECoordinate, 1), 0},
    };
    for (const Case& c : cases) {
        CoordinatesWinScope scope(c.win);
        EXPECT_EQ(c.candidate.CanUpdateFrom(c.status), c.expected) << c.what;
    }
}

// Triples go by the number itself, so 0 is best here, while single items put 1 first. For the
// heights the smaller number of each pair is compared first: (0,4) beats (1,1) because 0 is less
// than 1, although 4 is the worst value of the four.
TEST_F(RecomputeQuality, TriplesRankNumericallyHorizontalFirst)
{
    EXPECT_TRUE(Triple(0, 2, 2) > Triple(1, 2, 2));   // numeric here: 0 above 1
    EXPECT_FALSE(Triple(1, 2, 2) > Triple(0, 2, 2));
    EXPECT_TRUE(Triple(2, 0, 4) > Triple(2, 1, 1));   // the better of the heights first
    EXPECT_TRUE(Triple(2, 1, 3) > Triple(2, 1, 4));   // then the worse
    EXPECT_TRUE(Triple(2, 3, 1) > Triple(2, 1, 3));   // then a better ellipsoid height
    EXPECT_FALSE(Triple(2, 1, 3) > Triple(2, 3, 1));
    // Equality looks at the three qualities only; the differing table and record id play no part.
    EXPECT_TRUE(Triple(2, 1, 1) == Triple(2, 1, 1, ttPoint, 9));
}

TEST_F(RecomputeQuality, SettersNullTheOtherFormAndDeriveHeightQualities)
{
    // One object goes through all the setters, so each step also checks that nothing is left over
    // from the one before.
    tRecomputeCoordinate c;
    c.WGS(tLLH(0.8, 0.16, 1e308), Triple(2, 2, 2));
    EXPECT_EQ(c.HorizontalValid, 1);
    // No height was given in either form, so the qualities of 2 passed for both are replaced by 4
    // and the source is emptied.
    EXPECT_EQ(c.QualityTriple.ElevationItem.Quality, qCheck);
    EXPECT_EQ(c.QualityTriple.HeightItem.Quality, qCheck);
    EXPECT_EQ(c.QualityTriple.HeightItem.Source.recordID, 0);

    // An elevation alone gives the height the worse of its quality and the geoid's (4 here).
    c.NEE(tNEE(100, 200, 30), Triple(2, 1, 0, ttNECoordinate, 7));
    EXPECT_TRUE(IsNullDouble(c.Latitude));
    EXPECT_EQ(c.GridIsPrimary, 1);
    EXPECT_EQ(c.QualityTriple.HeightItem.Quality, qCheck);
    EXPECT_EQ(c.QualityTriple.HeightItem.Source.recordID, 7);

    // One missing ordinate makes the whole horizontal position invalid, even though the easting is
    // present.
    c.NEE(tNEE(1e308, 200, 30), Triple(2, 1, 0));
    EXPECT_EQ(c.HorizontalValid, 0);
    EXPECT_EQ(c.QualityTriple.Horizontal.Quality, qCheck);

    // One height without the other: the record's quality and source stay with the one given, the
    // other takes the worse of it and the geoid's.
    c.NEE(tNEE(100, 200, 1e308), 60.0, Triple(2, 2, 1, ttNECoordinate, 8));
    EXPECT_EQ(c.QualityTriple.HeightItem.Quality, qNormal);
    EXPECT_EQ(c.QualityTriple.HeightItem.Source.recordID, 8);
    EXPECT_EQ(c.QualityTriple.HeightItem.Source.TableType(), ttNECoordinate);
    EXPECT_EQ(c.QualityTriple.ElevationItem.Quality, qCheck);
    EXPECT_EQ(c.QualityTriple.ElevationItem.Source.recordID, 8);
    // The mirror case: the elevation 12.0 is given and keeps quality 1, while the missing height
    // is rated from it.
    c.WGS(tLLH(0.8, 0.16, 1e308), 12.0, Triple(2, 1, 2, ttLLCoordinate, 9));
    EXPECT_EQ(c.QualityTriple.ElevationItem.Quality, qNormal);
    EXPECT_EQ(c.QualityTriple.ElevationItem.Source.recordID, 9);
    EXPECT_EQ(c.QualityTriple.ElevationItem.Source.TableType(), ttLLCoordinate);
    EXPECT_EQ(c.QualityTriple.HeightItem.Source.recordID, 9);
}

TEST_F(RecomputeQuality, UpdateRulesFollowQualityGeoidAndObservationChains)
{
    // Northing and easting are null, so this coordinate has only an elevation to offer.
    tRecomputeCoordinate elevationOnly;
    elevationOnly.NEE(tNEE(1e308, 1e308, 12.0), Triple(2, 2, 2));

    // Into a coordinate with neither height nor elevation anything goes.
    tRecomputeCoordinate empty;
    empty.WGS(tLLH(0.8, 0.16, 1e308), Triple(2, 4, 4));
    EXPECT_EQ(empty.UpdateElevation(elevationOnly), 1);
    EXPECT_EQ(empty.ElevationValue, 12.0);

    // With only a height held, the items are compared; an equal code alone also accepts.
    tRecomputeCoordinate withHeight;
    withHeight.WGS(tLLH(0.8, 0.16, 300.0), Triple(2, 1, 1));   // elevation item derived: 4
    tRecomputeCoordinate worse;
    worse.NEE(tNEE(1e308, 1e308, 12.0), Triple(2, 4, 4));
    EXPECT_EQ(withHeight.UpdateElevation(worse), 1);             // same code 4 as the derived item

    // The geoid quality decides whether a worse held height is dropped.
    tRecomputeCoordinate held;
    held.WGS(tLLH(0.8, 0.16, 300.0), Triple(2, 3, 3));
    // Copied before the first update, because UpdateElevation changes the object and the second
    // run needs the same starting state.
    tRecomputeCoordinate heldToo = held;
    EXPECT_EQ(held.UpdateElevation(elevationOnly), 1);
    EXPECT_EQ(held.Height, 300.0);   // 3 is not worse than max(2, 4)
    // The height derived from the new elevation would now have max(2, 2) = 2. The held 3 is worse
    // than that, so the height is dropped. The setting stays for the rest of the test, where only
    // horizontal values are updated.
    tRecomputeSettings::Settings().GeoidQuality = qControl;
    EXPECT_EQ(heldToo.UpdateElevation(elevationOnly), 1);
    EXPECT_TRUE(IsNullDouble(heldToo.Height));
    EXPECT_EQ(heldToo.QualityTriple.HeightItem.Quality, qControl);   // derived again from the elevation

    // A value carried along observations may only follow the observation it came from.
    auto fromSource = [](tTableType type, long id) {
        tRecomputeCoordinate c;
        c.NEE(tNEE(100, 200, 1e308), Triple(2, 4, 4, type, id));
        return c;
    };
    tRecomputeCoordinate viaVector = fromSource(ttVector, 7);
    tRecomputeCoordinate start = fromSource(ttNECoordinate, 50);
    ASSERT_EQ(start.UpdateHorizontal(viaVector), 0);   // NE 18 beats vector 15
    tRecomputeCoordinate base;
    // A default coordinate holds nothing, so the vector is accepted and remembered in UpdatedFrom.
    // That memory is what the refusal below depends on.
    ASSERT_EQ(base.UpdateHorizontal(viaVector), 1);
    EXPECT_TRUE(base.UpdatedFrom == tRecordHandle(ttVector, 7));
    tRecomputeCoordinate viaObservation = fromSource(ttTerrestrialObservation, 12);
    // Set after the setter has run, since NEE() fills in the quality from the triple. The same
    // candidate then meets three holders: one updated from vector 7 refuses it, one that came from
    // observation 12 itself takes it, and so does one from a coordinate row of quality 3.
    viaObservation.QualityTriple.Horizontal.Quality = qNone;
    EXPECT_EQ(base.UpdateHorizontal(viaObservation), 0);
    tRecomputeCoordinate fromObservation = fromSource(ttTerrestrialObservation, 12);
    EXPECT_EQ(fromObservation.UpdateHorizontal(viaObservation), 1);
    tRecomputeCoordinate fromRecord = fromSource(ttNECoordinate, 3);
    fromRecord.QualityTriple.Horizontal.Quality = qBackup;
    EXPECT_EQ(fromRecord.UpdateHorizontal(viaObservation), 1);
}

TEST_F(RecomputeQuality, DerivationGivesEveryFormThroughTheProjectSystem)
{
    tTolvarWorldCoord expected(-1L);
    expected.AsLocalLLH(tLLH(48.1 * kDeg, 9.3 * kDeg, 310.0), 1e308);
    const tNEE grid = expected.AsNEE();
    ASSERT_FALSE(IsNullDouble(grid.North()));

    // A grid position with a WGS-84 height: the local height is the one whose WGS-84 height is held.
    tRecomputeCoordinate c;
    // The NEE() overload with a height takes a local one, so the WGS-84 height is put in by hand,
    // and HeightIsLocal 0 marks it as such.
    c.NEE(tNEE(grid.North(), grid.East(), 1e308), Triple(2, 2, 2));
    c.Height = 310.0;
    c.HeightIsLocal = 0;
    const tNEE nee = c.NEE();
    EXPECT_NEAR(nee.North(), grid.North(), 1e-6);
    EXPECT_NEAR(c.Local().Latitude(), 48.1 * kDeg, 1e-10);
    // Round trip: the derived elevation and local height, fed into a new converter, must lead back
    // to the WGS-84 height of 310.0.
    tTolvarWorldCoord check(-1L);
    check.AsNEE(nee, c.LocalHeight());
    EXPECT_NEAR(check.AsWGS().Height(), 310.0, 1e-6);
    EXPECT_NEAR(c.ECEF().X(), expected.AsECEF().X(), 1e-4);

    // A geodetic position without heights gives nothing.
    tRecomputeCoordinate bare;
    // Latitude and longitude are held, but with no height in any form each derived form comes back
    // null as a whole.
    bare.WGS(tLLH(48.1 * kDeg, 9.3 * kDeg, 1e308), Triple(2, 2, 2));
    EXPECT_TRUE(IsNullDouble(bare.NEE().North()));
    EXPECT_TRUE(IsNullDouble(bare.Local().Latitude()));
    EXPECT_TRUE(IsNullDouble(bare.ECEF().X()));

    // An elevation alone is passed through; a local height alone likewise.
    tRecomputeCoordinate level;
    // Without a horizontal position there is nothing to convert, so the elevation is returned as
    // it was given and the local form stays at its null default.
    level.NEE(tNEE(1e308, 1e308, 12.5), Triple(2, 2, 2));
    EXPECT_TRUE(level.NEE() == tNEE(1e308, 1e308, 12.5));
    EXPECT_TRUE(level.Local() == tLLH());

    // Only carried heights with the flag: a WGS-84 position derives an elevation but did not carry one.
    tRecomputeCoordinate wgs;
    wgs.WGS(tLLH(48.1 * kDeg, 9.3 * kDeg, 310.0), Triple(2, 2, 2));
    tNEE n;
    tLLH l;
    wgs.Coordinates(n, l, 0);
    EXPECT_FALSE(IsNullDouble(n.Elevation()));
    // n still holds the elevation from the first call, so this call has to set it to null, not
    // merely skip it.
    wgs.Coordinates(n, l, 1);
    EXPECT_TRUE(IsNullDouble(n.Elevation()));
    EXPECT_NEAR(l.Height(), 310.0, 1e-6);
}

TEST_F(RecomputeQuality, PointRowsCarryOriginFlagsAndCompareAsStored)
{
    // geoidDerived is 0 when both heights were given, 1 when only the elevation was and 2 when
    // only the ellipsoid height was. flowOut is the expected VerticalFixed, which is 1 for the
    // WGS-84 row and 0 for the grid and local ones.
    struct Case {
        const char* what;
        void (*set)(tRecomputeCoordinate&);
        int geoidDerived, flowOut;
    } cases[] = {
        {"grid with elevation", [](tRecomputeCoordinate& c) { c.NEE(tNEE(5.33e6, 522000, 10), Triple(2, 2, 2)); }, 1, 0},
        {"grid with elevation and local height",
         [](tRecomputeCoordinate& c) { c.NEE(tNEE(5.33e6, 522000, 10), 60.0, Triple(2, 2, 2)); }, 0, 0},
        {"WGS-84 with height", [](tRecomputeCoordinate& c) { c.WGS(tLLH(0.84, 0.16, 300), Triple(2, 2, 2)); }, 2, 1},
        {"local datum", [](tRecomputeCoordinate& c) { c.LocalLLH(tLLH(0.84, 0.16, 300), Triple(2, 2, 2)); }, 2, 0},
    };
    for (const Case& c : cases) {
        tRecomputeCoordinate coordinate;
        c.set(coordinate);
        tZorPointTbl row{};
        coordinate.Point(row);
        EXPECT_EQ(row.GeoidDerived, c.geoidDerived) << c.what;
        EXPECT_EQ(row.VerticalFixed, c.flowOut) << c.what;
        EXPECT_EQ(row.HorizontalQuality, 2) << c.what;
    }

    tRecomputeCoordinate c;
    c.NEE(tNEE(5330000.25, 522000.5, 10.0), Triple(2, 2, 2));
    tZorPointTbl computed{};
    c.Point(computed);
    // The stored row holds the database units of the computed one.
    tZorPointTbl stored = computed;
    tADO* ado = KodrinClient::InternalClient()->ADO();
    ado->SIToDB(static_cast<tSurveyFieldTypes>(121), stored.Latitude);
    ado->SIToDB(static_cast<tSurveyFieldTypes>(122), stored.Longitude);
    ado->SIToDB(static_cast<tSurveyFieldTypes>(69), stored.Easting);
    ado->SIToDB(static_cast<tSurveyFieldTypes>(70), stored.Northing);
    ado->SIToDB(static_cast<tSurveyFieldTypes>(71), stored.Elevation);
    EXPECT_TRUE(c.EqualCoordinates(stored, computed));
    // Copied from computed, not from stored, because the second argument is expected in SI units.
    tZorPointTbl other = computed;
    other.fHorizontalFixed = 1;
    EXPECT_FALSE(c.EqualCoordinates(stored, other));
    // Starting again from computed takes the fixed status back out, so the elevation is the only
    // difference: 10.001 against 10.0 already counts as a change.
    other = computed;
    other.Elevation = 10.001;
    EXPECT_FALSE(c.EqualCoordinates(stored, other));
}

}  // namespace

}  // namespace points_recompute_quality_test

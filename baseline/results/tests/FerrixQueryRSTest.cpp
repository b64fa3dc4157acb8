/*
 * Puts one pair into a fresh project and reads it back through three record sets: static
 * baselines, the kinematic chains of one occupation, and stored initialization vectors. Rows go in
 * through the sqlite3 tool and come out through the record sets, so a column bound to the wrong
 * position shows up as a wrong value. The ids returned by earlier inserts are written into later
 * ones, so the statements have to keep their order.
 */
#include "baseline/results/tFerrixQueryRS.h"
#include "baseline/results/tests/SolvaneProject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct FerrixQueries : ::testing::Test {
    SolvaneProject project;
};

TEST_F(FerrixQueries, TheSessionQueriesBindTheirColumnsByPosition)
{
    const long source1 = project.Sql("INSERT INTO SourceReference (Url) VALUES ('/a.dat')");
    const long source2 = project.Sql("INSERT INTO SourceReference (Url) VALUES ('/b.dat')");
    const long cdb1 = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('a', " + std::to_string(source1) + ")");
    const long cdb2 = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('b', " + std::to_string(source2) + ")");
    // All four times differ, so finding 100.5 in values[1] and 250.25 in values[4] shows that the
    // first setup's start and the second setup's stop sit at those positions.
    const long setup1 = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime) VALUES (100.5, 200.5)");
    const long setup2 = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime) VALUES (150.25, 250.25)");
    const long p = project.Sql("INSERT INTO Point (Name) VALUES ('BASE')");
    const long q = project.Sql("INSERT INTO Point (Name) VALUES ('ROVER')");
    const auto occupation = [&](long point, long cdb, long setup, int kind) {
        return project.Sql("INSERT INTO [Point Obs] (PointID, [CDB ID], [AntennaSetup ID], Type) VALUES (" +
                           std::to_string(point) + "," + std::to_string(cdb) + "," + std::to_string(setup) + "," +
                           std::to_string(kind) + ")");
    };
    // Kind 1 at the first occupation and kind 3 at the second make this one pair serve both the
    // static query and the kinematic one.
    const long base = occupation(p, cdb1, setup1, 1);
    const long rover = occupation(q, cdb2, setup2, 3);
    const long pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, fUserReversed) VALUES (" +
                                  std::to_string(base) + "," + std::to_string(rover) + ", 0)");

    tStaticBaselineRS statics;
    statics.OpenQuery(nullptr, 0, nullptr);
    statics.MoveFirst();
    ASSERT_FALSE(statics.IsEOF());
    const tStaticBaselineRow& s = statics.RowData();
    EXPECT_EQ(s.values[0], double(pair));
    EXPECT_EQ(s.values[1], 100.5);
    EXPECT_EQ(s.values[4], 250.25);
    EXPECT_EQ(s.ints[0], cdb1);
    EXPECT_EQ(s.ints[1], cdb2);
    EXPECT_EQ(s.ints[2], source1);
    EXPECT_EQ(s.ints[3], source2);
    EXPECT_EQ(s.ints[4], 1);
    EXPECT_EQ(s.ints[5], 3);
    // The 9 is neither end, so the check shows that KinematicEnd really writes its output. Kinds 1
    // and 3 give end 0, the first occupation.
    std::uint8_t end = 9;
    EXPECT_TRUE(s.KinematicEnd(end));
    EXPECT_EQ(end, 0);
    statics.MoveNext();
    EXPECT_TRUE(statics.IsEOF());
    statics.Close();

    tKinematicRadialSurveyRS radial;
    radial.OpenFor(static_cast<std::int32_t>(base), 3, 4);
    radial.MoveFirst();
    ASSERT_FALSE(radial.IsEOF());
    EXPECT_EQ(radial.RowData().pairID, pair);
    EXPECT_EQ(radial.RowData().roverFileID, cdb2);
    EXPECT_EQ(radial.RowData().baseSourceReference, source1);
    EXPECT_EQ(radial.RowData().roverKind, 3);
    EXPECT_EQ(radial.RowData().chainReversed, 0);
    radial.Close();
    // Asked from the rover, the same pair gives no row: it is stored unreversed, and here only its
    // first occupation starts the chain.
    radial.OpenFor(static_cast<std::int32_t>(rover), 3, 4);
    radial.MoveFirst();
    EXPECT_TRUE(radial.IsEOF());
    radial.Close();

    // The vector runs from BASE to ROVER, the direction in which OpenFor is asked below, and the
    // [Kinematic Init] row ties it to the pair.
    const long init = project.Sql("INSERT INTO [Initialization Vector] (FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) VALUES (" +
                                  std::to_string(p) + "," + std::to_string(q) + ", 1.5, -2.5, 3.25)");
    project.Sql("INSERT INTO [Kinematic Init] (PointObsPairID, InitializationVectorID) VALUES (" + std::to_string(pair) + "," +
                std::to_string(init) + ")");
    tKinematicVectorInitRS vectors;
    vectors.OpenFor(static_cast<std::int32_t>(pair), static_cast<std::int32_t>(base), static_cast<std::int32_t>(rover));
    vectors.MoveFirst();
    ASSERT_FALSE(vectors.IsEOF());
    EXPECT_STREQ(vectors.RowData().fromName, "BASE");
    EXPECT_STREQ(vectors.RowData().toName, "ROVER");
    EXPECT_EQ(vectors.RowData().components[1], -2.5);
    vectors.Close();
}

} // namespace

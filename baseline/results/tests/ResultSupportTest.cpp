/*
 * Tests three helpers for storing results: the index that finds an occupation near a given time,
 * the precision figures derived from a vector's covariance, and the rollbacks that put database
 * rows back. The index is tried first on bare numbers and later on a project, and the precision is
 * compared with the same calculation done in Python. The rollback test reads the tables with the
 * sqlite3 tool after the library has changed them, so a change that never reached the database
 * would be noticed.
 */
#include "baseline/results/tResultSupport.h"
#include "baseline/results/tests/SolvaneProject.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableRSCache.h"
#include "engine/db/tZorPointRS.h"
#include "platform/com/ComBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

TEST(OccupationTimeIndex, FindsTheNearestWithinTheTolerance)
{
    struct Case {
        std::vector<std::pair<double, std::int32_t>> entries;
        double at;
        std::int32_t want;
    };
    // 106.0 finds the entry at 103.0, which is 3 away, while 109.0 is 6 away from it and gets 0.
    // The entries 104.0 and 100.0 are inserted out of order, so the index has to cope with any
    // order of insertion.
    const Case cases[] = {
        {{{100.0, 1}, {104.0, 2}}, 102.0, 2},   // equal distance: the later
        {{{100.0, 1}, {103.0, 2}}, 101.0, 1},
        {{{100.0, 1}, {103.0, 2}}, 106.0, 2},
        {{{100.0, 1}, {103.0, 2}}, 109.0, 0},
        {{{100.0, 1}, {100.0, 2}, {100.0, 3}}, 100.5, 1},  // equal times: the first inserted
        {{{104.0, 2}, {100.0, 1}}, 100.0, 1},
        {{}, 100.0, 0},
        {{{95.0, 1}}, 100.0, 1},   // at the tolerance's edge
        {{{94.999, 1}}, 100.0, 0},
    };
    for (const Case& c : cases) {
        tOccupationTimeIndex index;
        for (const auto& [time, id] : c.entries) index.Insert(time, id);
        // found is checked only where an id is expected, because a miss has no time to report.
        double found = -1;
        EXPECT_EQ(index.FindNearest(c.at, 5.0, found), c.want) << c.at;
        if (c.want) {
            for (const auto& [time, id] : c.entries)
                if (id == c.want) EXPECT_EQ(found, time);
        }
    }
    // Many entries: the nearest by a logarithmic walk.
    tOccupationTimeIndex big;
    // Entry i stands at 10 * i and has the id i + 1. The time 123453.0 is 3 away from 123450.0,
    // which is entry 12345 and so id 12346; the next entry, at 123460.0, is 7 away.
    for (int i = 0; i < 100000; ++i) big.Insert(i * 10.0, i + 1);
    double found = 0;
    EXPECT_EQ(big.FindNearest(123453.0, 5.0, found), 12346);
    EXPECT_EQ(found, 123450.0);
}

TEST(VectorPrecision, AgreesWithNumpy)
{
    const double x = -2694045.0, y = -4293642.0, z = 3857878.0;
    // A symmetric 3 by 3 matrix along the axes of x, y and z. The scale multiplies variances, so
    // the sigmas grow by its square root, while the rotated covariance is compared unscaled.
    const double c[9] = {4.1e-5, -1.2e-5, 0.8e-5, -1.2e-5, 6.3e-5, -2.1e-5, 0.8e-5, -2.1e-5, 5.5e-5};
    const double scale = 2.5;
    const tVectorPrecision precision(x, y, z, c, scale);
    // The script repeats the inputs above as text, so a change has to be made in both places. It
    // finds the latitude by iteration, turns the matrix to north, east and up, and prints 14
    // numbers: nine covariances, three sigmas and the two axes of the ellipse.
    const char* script =
        "import numpy as np\n"
        "x,y,z=-2694045.0,-4293642.0,3857878.0\n"
        "a=6378137.0;e2=0.006694380004260814\n"  // the ellipsoid constant of the data engine's precision routines
        "lon=np.arctan2(y,x);p=np.hypot(x,y);lat=np.arctan2(z,p*(1-e2))\n"
        "for i in range(20):\n"
        " n=a/np.sqrt(1-e2*np.sin(lat)**2);h=p/np.cos(lat)-n;lat=np.arctan2(z,p*(1-e2*n/(n+h)))\n"
        "sl,cl,sp,cp=np.sin(lon),np.cos(lon),np.sin(lat),np.cos(lat)\n"
        "R=np.array([[-sp*cl,-sp*sl,cp],[-sl,cl,0.0],[cp*cl,cp*sl,sp]])\n"
        "C=np.array([[4.1e-5,-1.2e-5,0.8e-5],[-1.2e-5,6.3e-5,-2.1e-5],[0.8e-5,-2.1e-5,5.5e-5]])\n"
        "Q=R@C@R.T\n"
        "s=2.5;sn,se,su=np.sqrt(Q[0,0]*s),np.sqrt(Q[1,1]*s),np.sqrt(Q[2,2]*s)\n"
        "A,B,D=sn*sn,se*se,Q[0,1]*s\n"
        "r=np.sqrt(((A-B)/2)**2+D*D)\n"
        "print(\" \".join(repr(float(v)) for v in list(Q.flatten())+[sn,se,su,np.sqrt((A+B)/2+r),np.sqrt((A+B)/2-r)]))\n";
    // The shell gets the script inside single quotes, so the script itself must not contain one.
    std::istringstream in(suite_testing::CommandOutput("/usr/bin/python3 -c '" + std::string(script) + "'"));
    std::vector<double> want;
    for (double v; in >> v;) want.push_back(v);
    // If Python or numpy cannot run, too few numbers arrive and the test stops here, before want
    // is indexed.
    ASSERT_EQ(want.size(), 14u);
    double neu[9];
    precision.NorthEastUpCovariance(neu);
    // The tolerance is relative, with 1e-20 added so that an expected value at or near zero can
    // still match.
    const auto near = [](double got, double expected) { return std::fabs(got - expected) <= 1e-12 * std::fabs(expected) + 1e-20; };
    for (int k = 0; k < 9; ++k) EXPECT_PRED2(near, neu[k], want[static_cast<std::size_t>(k)]) << k;
    EXPECT_PRED2(near, precision.sigmaNorth, want[9]);
    EXPECT_PRED2(near, precision.sigmaEast, want[10]);
    EXPECT_PRED2(near, precision.sigmaUp, want[11]);
    EXPECT_PRED2(near, precision.verticalPrecision, want[11]);
    double major = 0, minor = 0, angle = 0;
    precision.ErrorEllipse(major, minor, angle);
    EXPECT_PRED2(near, major, want[12]);
    EXPECT_PRED2(near, minor, want[13]);
    // The horizontal precision is the ellipse's longer axis itself, so it is compared without a
    // tolerance.
    EXPECT_EQ(precision.horizontalPrecision, major);
}

struct ResultStoring : ::testing::Test {
    SolvaneProject project;
};

TEST_F(ResultStoring, TheIndexHoldsTheOccupationsOfEverySourceOfTheFile)
{
    // a and b are separate source references to the same file. Building the index from a alone has
    // to bring in the occupations of both.
    const long a = project.Sql("INSERT INTO SourceReference (Url, Description, Type) VALUES ('/d/r.dat', 'r.dat', 1)");
    const long b = project.Sql("INSERT INTO SourceReference (Url, Description, Type) VALUES ('/d/r.dat', 'r.dat', 1)");
    const long other = project.Sql("INSERT INTO SourceReference (Url, Description, Type) VALUES ('/d/s.dat', 's.dat', 1)");
    const auto occupation = [&](long point, double time, long source) {
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, SourceReferenceID) VALUES (" + std::to_string(point) + "," +
                           std::to_string(time) + "," + std::to_string(source) + ")");
    };
    const long first = occupation(1, 1000.0, a);
    const long second = occupation(2, 2000.0, b);
    occupation(0, 3000.0, a);       // no point: never found
    occupation(3, 3000.0, other);   // another file
    tOccupationTimeIndex index;
    index.Build(a);
    // Two rows have exactly the time 3000.0, one without a point and one from the other file.
    // Neither is indexed, so the search at that time below finds nothing.
    EXPECT_EQ(index.Count(), 2);
    double found = 0;
    EXPECT_EQ(index.FindNearest(1003.0, 5.0, found), first);
    EXPECT_EQ(index.FindNearest(1998.0, 5.0, found), second);
    EXPECT_EQ(index.FindNearest(3000.0, 5.0, found), 0);
    tOccupationTimeIndex none;
    none.Build(9999);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(ResultStoring, RollbacksTakeChangesBackAndSkipRowsThatAreGone)
{
    const long point = project.Sql("INSERT INTO Point (Name, Northing, Easting, Elevation, EllipsoidHeight) VALUES ('P', 1, 2, 3, 4)");
    const long occupation = project.Sql("INSERT INTO [Point Obs] (PointID, Time) VALUES (1, 500.0)");
    const long pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, ObservationStatus) VALUES (1, 2, 2)");
    const long added = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (3, 4)");
    // This pair is never deleted. It is the bystander whose status 7 has to survive the rollbacks.
    const long gone = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, ObservationStatus) VALUES (5, 6, 7)");

    // Apply is to write these four values over the 1, 2, 3 and 4 that the point's row holds now.
    tZorPointTbl before{};
    before.Northing = 10;
    before.Easting = 20;
    before.Elevation = 30;
    before.EllipsoidHeight = 40;
    tTableRSCache cache;
    tRollbackPointCoordinates coordinates(1, tRecordHandle(ttPoint, point), before);
    // Table type 51 goes with the occupations and 52 with the pairs, in these handles as in those
    // of a selection.
    tRollbackTime time(1, tRecordHandle(static_cast<tTableType>(51), occupation), 123.5);
    tRollbackPairStatus status(1, tRecordHandle(static_cast<tTableType>(52), pair), 0);
    tRollbackDelete remove(1, tRecordHandle(static_cast<tTableType>(52), added));
    EXPECT_EQ(coordinates.Apply(cache), S_OK);
    EXPECT_EQ(time.Apply(cache), S_OK);
    EXPECT_EQ(status.Apply(cache), S_OK);
    EXPECT_EQ(remove.Apply(cache), S_OK);
    cache.Clear();
    EXPECT_EQ(project.Query("SELECT Northing, Easting, Elevation, EllipsoidHeight FROM Point"), "10.0|20.0|30.0|40.0\n");
    EXPECT_EQ(project.Query("SELECT Time FROM [Point Obs]"), "123.5\n");
    EXPECT_EQ(project.Query("SELECT PointObsPairID, ObservationStatus FROM [Point Obs Pair] ORDER BY 1"),
              std::to_string(pair) + "|0\n" + std::to_string(gone) + "|7\n");

    // A rollback whose row is gone changes no other row and answers failure.
    project.Sql("DELETE FROM [Point Obs Pair] WHERE PointObsPairID=" + std::to_string(pair));
    tRollbackPairStatus stale(1, tRecordHandle(static_cast<tTableType>(52), pair), 99);
    // The cache's record set for pairs is placed on the surviving row on purpose. If Apply went on
    // after a failed seek, it would write 99 into that row or delete it.
    tTableRSCache fresh;
    tPointObsPairRS* rs = dynamic_cast<tPointObsPairRS*>(fresh.GetRS(static_cast<tTableType>(52)));
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(rs->SeekByHandle(gone), 1);  // the record set stands on another row
    EXPECT_EQ(stale.Apply(fresh), E_FAIL);
    EXPECT_EQ(tRollbackDelete(1, tRecordHandle(static_cast<tTableType>(52), pair)).Apply(fresh), E_FAIL);
    fresh.Clear();
    EXPECT_EQ(project.Query("SELECT PointObsPairID, ObservationStatus FROM [Point Obs Pair]"), std::to_string(gone) + "|7\n");
}

} // namespace

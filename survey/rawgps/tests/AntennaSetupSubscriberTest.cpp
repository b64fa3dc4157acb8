// Antenna set-up edits carried into the stored vectors: the antennas stay where the receivers
// measured them and the marks take the new heights, for vectors starting and ending at the set-up,
// across blocks of the vector query, and not while an undo is replayed.
#include "RawGPSTestSupport.h"

#include "engine/db/tTableRS.h"
#include "engine/settings/tUndoManager.h"
#include "survey/rawgps/tAntennaSetupSubscriber.h"
#include "survey/rawgps/tVectorConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace rawgps_antenna_setup_subscriber_test {

using namespace rawgps_testing;

class AntennaSetupSubscriberTest : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        // Points 1 and 4 have WGS-84 positions, 2, 3 and 5 none. Set-up 31 (1.5 m, method none)
        // is the start of vectors 801 and 802 (observation 11 at point 1) and the end of 803
        // (observation 17 at point 5, started at point 4); the others are set-ups of 2.0 m.
        Sql("DELETE FROM LLCoordinate; DELETE FROM [Antenna Setup]; DELETE FROM [Point Obs]; "
            "DELETE FROM [Point Obs Pair]; DELETE FROM Vector;"
            "INSERT INTO LLCoordinate (LLCoordinateID, PointID, Latitude, Longitude, EllipsoidHeight, "
            "[CSIB Reference], ObservationStatus) VALUES (71, 1, 47.5, 8.25, 420.0, 0, 0), "
            "(74, 4, 47.52, 8.27, 455.0, 0, 0);"
            "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, [Antenna Type], [Antenna Height], StartTime) "
            "VALUES (31, -1, 0, 1.5, 0), (32, -1, 0, 2.0, 0), (33, -1, 0, 2.0, 0), (34, -1, 0, 2.0, 0);"
            "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES "
            "(11, 1, 31), (12, 2, 32), (13, 3, 33), (16, 4, 34), (17, 5, 31);"
            "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES "
            "(901, 11, 12), (902, 11, 13), (903, 16, 17);"
            "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) VALUES "
            "(801, 901, -1200.5, 830.25, 310.0), (802, 902, 450.0, -220.0, 95.5), (803, 903, 700.0, 120.0, -45.0);");
        tAntennaSetupSubscriber::Start();
    }
    void TearDown() override
    {
        tAntennaSetupSubscriber::Stop();
        RawImportTest::TearDown();
    }

    // Edits one set-up through the project's record set, as the set-up editors do.
    void EditSetup(long id, double height, double startTime = 0)
    {
        tAntennaSetupRS setups;
        setups.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        ASSERT_TRUE(setups.SeekByHandle(id));
        setups.Edit();
        setups.RowData().AntennaHeight = height;
        setups.RowData().StartTime = startTime;
        setups.Update();
        setups.Close();
    }
    std::string Deltas() { return Sql("SELECT VectorID, DeltaX, DeltaY, DeltaZ FROM Vector ORDER BY VectorID;"); }
    // The antenna-to-antenna delta of each vector with the heights the project holds now.
    std::map<long, tECEF> AntennaDeltas(const std::vector<long>& vectors)
    {
        std::map<long, tECEF> deltas;
        tVectorConverter converter(nullptr);
        for (long v : vectors) {
            EXPECT_TRUE(converter.LoadVector(v)) << v;
            deltas[v] = converter.AntennaDelta();
        }
        return deltas;
    }
    // The mark-to-mark delta after the heights change from (h1, h2) to (n1, n2), by CartConvert:
    // the antennas stay where the stored delta and the old heights put them.
    static tECEF ExpectedByCartConvert(double lat, double lon, double height, const tECEF& d, double h1, double h2,
                                       double n1, double n2)
    {
        const tECEF m1 = Geocentric(lat, lon, height);
        double lat2, lon2, height2;
        Geodetic(tECEF(m1.X() + d.X(), m1.Y() + d.Y(), m1.Z() + d.Z()), lat2, lon2, height2);
        const tECEF a1 = Geocentric(lat, lon, height + h1), a2 = Geocentric(lat2, lon2, height2 + h2);
        const tECEF b1 = Geocentric(lat, lon, height + n1);
        double lat3, lon3, height3;
        Geodetic(tECEF(b1.X() + a2.X() - a1.X(), b1.Y() + a2.Y() - a1.Y(), b1.Z() + a2.Z() - a1.Z()), lat3, lon3,
                 height3);
        const tECEF m2 = Geocentric(lat3, lon3, height3 - n2);
        return tECEF(m2.X() - m1.X(), m2.Y() - m1.Y(), m2.Z() - m1.Z());
    }
    tECEF Stored(long vector)
    {
        std::istringstream row(Sql("SELECT DeltaX, DeltaY, DeltaZ FROM Vector WHERE VectorID = " + std::to_string(vector) + ";"));
        double x = 0, y = 0, z = 0;
        char bar;
        row >> x >> bar >> y >> bar >> z;
        return tECEF(x, y, z);
    }
    void Publish(int code)
    {
        tSystemEvent event;
        event.code = code;
        project.Master().PublishSystemEvent(&event);
    }
};

TEST_F(AntennaSetupSubscriberTest, AHeightChangeKeepsTheAntennasOfVectorsStartingAndEndingAtTheSetup)
{
    const std::vector<long> vectors = {801, 802, 803};
    const std::map<long, tECEF> before = AntennaDeltas(vectors);
    const std::string stored = Deltas();
    EditSetup(31, 1.6);
    ASSERT_NE(tAntennaSetupSubscriber::Instance(), nullptr);
    EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), 3);
    EXPECT_NE(Deltas(), stored);
    // With the new height of 31 in the project, each vector's antennas are where they were.
    const std::map<long, tECEF> after = AntennaDeltas(vectors);
    for (long v : vectors) {
        EXPECT_NEAR(after.at(v).X(), before.at(v).X(), 1e-6) << v;
        EXPECT_NEAR(after.at(v).Y(), before.at(v).Y(), 1e-6) << v;
        EXPECT_NEAR(after.at(v).Z(), before.at(v).Z(), 1e-6) << v;
    }
    // The deltas as CartConvert says: 801 and 802 with the new start height, 803 with the new end.
    struct Expect {
        long vector;
        double lat, lon, height;
        tECEF stored;
        double h1, h2, n1, n2;
    } expected[] = {
        {801, 47.5, 8.25, 420.0, tECEF(-1200.5, 830.25, 310.0), 1.5, 2.0, 1.6, 2.0},
        {802, 47.5, 8.25, 420.0, tECEF(450.0, -220.0, 95.5), 1.5, 2.0, 1.6, 2.0},
        {803, 47.52, 8.27, 455.0, tECEF(700.0, 120.0, -45.0), 2.0, 1.5, 2.0, 1.6},
    };
    for (const Expect& e : expected) {
        const tECEF want = ExpectedByCartConvert(e.lat, e.lon, e.height, e.stored, e.h1, e.h2, e.n1, e.n2);
        ASSERT_NE(want.X(), 1e308) << "CartConvert is missing (Debian geographiclib-tools)";
        const tECEF got = Stored(e.vector);
        EXPECT_NEAR(got.X(), want.X(), 1e-6) << e.vector;
        EXPECT_NEAR(got.Y(), want.Y(), 1e-6) << e.vector;
        EXPECT_NEAR(got.Z(), want.Z(), 1e-6) << e.vector;
        const double moved = std::sqrt(std::pow(got.X() - e.stored.X(), 2) + std::pow(got.Y() - e.stored.Y(), 2) +
                                       std::pow(got.Z() - e.stored.Z(), 2));
        EXPECT_NEAR(moved, 0.1, 1e-3) << "the mark moves by the change along the vertical: " << e.vector;
    }
}

TEST_F(AntennaSetupSubscriberTest, AVectorWithBothEndsOnTheSetupTakesTheNewHeightAtBoth)
{
    // Vector 804 runs from observation 11 to observation 17, both on set-up 31: the query gives
    // it as starting and as ending there, and it is worked once with both heights changed.
    Sql("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (905, 11, 17);"
        "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) VALUES (804, 905, 30.0, -40.0, 12.0);");
    EditSetup(31, 1.6);
    EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), 4);
    const tECEF want = ExpectedByCartConvert(47.5, 8.25, 420.0, tECEF(30.0, -40.0, 12.0), 1.5, 1.5, 1.6, 1.6);
    ASSERT_NE(want.X(), 1e308) << "CartConvert is missing (Debian geographiclib-tools)";
    const tECEF got = Stored(804);
    EXPECT_NEAR(got.X(), want.X(), 1e-6);
    EXPECT_NEAR(got.Y(), want.Y(), 1e-6);
    EXPECT_NEAR(got.Z(), want.Z(), 1e-6);
}

TEST_F(AntennaSetupSubscriberTest, EditsThatLeaveTheHeightsOrComeDuringAnUndoRewriteNothing)
{
    const std::string stored = Deltas();
    struct Case {
        const char* what;
        int before, after;   // system events published around the edit (0: none)
        double height;
        bool rewrites;
    } cases[] = {
        {"only the start time changes", 0, 0, 1.5, false},
        {"during the replay of an undo", 25, 26, 1.7, false},
        {"during a redo", 27, 28, 1.8, true},
    };
    double time = 100;
    for (const Case& c : cases) {
        const std::string now = Deltas();
        if (c.before) Publish(c.before);
        EditSetup(31, c.height, time += 1);
        if (c.after) Publish(c.after);
        EXPECT_FALSE(tAntennaSetupSubscriber::Instance()->Suspended()) << c.what;
        EXPECT_EQ(Deltas() != now, c.rewrites) << c.what;
    }
    EXPECT_NE(Deltas(), stored);
}

TEST_F(AntennaSetupSubscriberTest, UndoRestoresTheVectorsItRecordedAndRedoRecalculates)
{
    const std::string stored = Deltas();
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->BeginAction(ActionUndoable, "Antenna height");
    EditSetup(31, 1.6);
    undo->EndAction();
    const std::string edited = Deltas();
    ASSERT_NE(edited, stored);
    undo->Undo();
    EXPECT_EQ(Sql("SELECT [Antenna Height] FROM [Antenna Setup] WHERE AntennaSetupID = 31;"), "1.5\n");
    EXPECT_EQ(Deltas(), stored) << "the undo's own records restore the vectors";
    EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), 3) << "no recalculation during the replay";
    EXPECT_FALSE(tAntennaSetupSubscriber::Instance()->Suspended());
    undo->Redo();
    EXPECT_EQ(Deltas(), edited);
}

TEST_F(AntennaSetupSubscriberTest, VectorsWithoutAStartPositionKeepTheirDeltaAndEveryBlockIsWorked)
{
    // Set-up 32 ends vector 801 (started at point 1) and starts 250 vectors at point 2, which has
    // no position: those cannot be worked out and keep their deltas.
    std::string sql = "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES (20, 2, 32);";
    for (int i = 0; i < 250; ++i) {
        const std::string pair = std::to_string(2000 + i);
        sql += "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (" + pair + ", 20, 13);"
               "INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) VALUES (" +
               std::to_string(5000 + i) + ", " + pair + ", 10, 20, 30);";
    }
    Sql(sql);
    EditSetup(32, 2.4);
    EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), 1) << "vector 801 alone";
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Vector WHERE DeltaX = 10 AND DeltaY = 20 AND DeltaZ = 30;"), "250\n");

    // Give point 2 a position: all 250 vectors (two blocks of the query and more) are rewritten.
    Sql("INSERT INTO LLCoordinate (LLCoordinateID, PointID, Latitude, Longitude, EllipsoidHeight, "
        "[CSIB Reference], ObservationStatus) VALUES (72, 2, 47.51, 8.24, 430.0, 0, 0);");
    EditSetup(32, 2.5);
    EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), 251);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Vector WHERE DeltaX = 10 AND DeltaY = 20 AND DeltaZ = 30;"), "0\n");
}

TEST_F(AntennaSetupSubscriberTest, OnlyTheVectorsOnTheEditedSetupAreRewritten)
{
    // Pair 904 (observation 12 to 16) has no vector; set-up 35 has no observation.
    Sql("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (904, 12, 16);"
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, [Antenna Type], [Antenna Height], StartTime) "
        "VALUES (35, -1, 0, 2.0, 0);");
    struct Case {
        long setup;
        int written;
        std::vector<long> changed;
    } cases[] = {
        {34, 1, {803}},   // the start of 803 and the end of pair 904
        {33, 1, {802}},   // the end of 802
        {35, 0, {}},
    };
    for (const Case& c : cases) {
        std::map<long, tECEF> before;
        for (long v : {801L, 802L, 803L}) before[v] = Stored(v);
        EditSetup(c.setup, 2.3);
        EXPECT_EQ(tAntennaSetupSubscriber::Instance()->VectorsWritten(), c.written) << c.setup;
        for (long v : {801L, 802L, 803L}) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), v) != c.changed.end();
            const tECEF now = Stored(v);
            EXPECT_EQ(now.X() != before[v].X() || now.Y() != before[v].Y() || now.Z() != before[v].Z(), changed)
                << "set-up " << c.setup << ", vector " << v;
        }
    }
}

TEST_F(AntennaSetupSubscriberTest, OnePerProcessAndGoneAfterStop)
{
    tAntennaSetupSubscriber* first = tAntennaSetupSubscriber::Instance();
    ASSERT_NE(first, nullptr);
    tAntennaSetupSubscriber::Start();
    EXPECT_EQ(tAntennaSetupSubscriber::Instance(), first);
    tAntennaSetupSubscriber::Stop();
    EXPECT_EQ(tAntennaSetupSubscriber::Instance(), nullptr);
    const std::string stored = Deltas();
    EditSetup(31, 1.9);
    EXPECT_EQ(Deltas(), stored) << "no subscriber, no rewrite";
}

} // namespace rawgps_antenna_setup_subscriber_test

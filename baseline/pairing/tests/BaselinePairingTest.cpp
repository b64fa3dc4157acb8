/*
 * Runs the pairing maintainer on a test project and reads the resulting pairs back by SQL. Tests
 * write segments and occupations through recordsets, mostly inside an undoable step whose end
 * triggers the pairing, and publish system events by hand for idle time and style changes. The
 * fixture's threshold fields feed the maintainer through the seam, but a changed field counts only
 * after the style event makes it read them again. The last test leaves the maintainer out and
 * orders a baseline list by the quality of the project's points.
 */
#include "baseline/pairing/tBaselinePairMaintainer.h"
#include "baseline/results/tests/SolvaneProject.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "engine/db/tLumaricPublisher.h"
#include "baseline/pairing/baselist.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

namespace {

// Gives each test its own project with a running maintainer. The constructor's body runs after the
// fields below are set, so the thresholds already have their defaults when the maintainer starts.
struct BaselinePairing : ::testing::Test {
    BaselinePairing()
    {
        // The lambda reads the fields at the time of the call, so a test can assign minStatic or
        // minKinematic and then publish the style event. It is installed before the maintainer
        // starts, so the thresholds can be read from the beginning.
        tSolvaneSeams::Get().activeStyleThresholds = [this] {
            return std::optional<tSolvaneSeams::tPairingThresholds>(
                tSolvaneSeams::tPairingThresholds{minStatic, minKinematic});
        };
        StartBaselinePairing(project.Master());
    }
    ~BaselinePairing() override
    {
        // The body of a destructor runs before the fields are destroyed, so the maintainer goes
        // while the project it subscribed to still exists.
        StopBaselinePairing();
        // The installed lambda holds this fixture's address, so it must not stay in the shared
        // seams after the fixture is gone.
        tSolvaneSeams::Get() = tSolvaneSeams();
    }

    tUndoManager& Undo() { return *project.Master().TheUndoManager(); }
    // One undoable step of the user's.
    void Step(const std::function<void()>& change)
    {
        // The action ends when this object leaves scope, after change() has run. The pairing is
        // therefore done by the time Step returns, and belongs to the same undo step.
        tUndoAction action(Undo(), tString("step"), 1, ActionUndoable);
        change();
    }
    // Opens no action itself: called inside Step the row belongs to that step, called bare it
    // stands for an import. The returned id is what Occupation needs.
    long Segment(double start, double stop, int type, long cdb = 1)
    {
        tSegmentRS rs;
        rs.Open(nullptr, 3, 3, 512);
        rs.AddNew(1);
        rs.RowData().CDBID = static_cast<std::int32_t>(cdb);
        // The pairing works on the edit times. Raw and edit times start out equal here, and a test
        // that trims a segment changes the edit time alone.
        rs.RowData().StartTime = rs.RowData().EditStartTime = start;
        rs.RowData().StopTime = rs.RowData().EditStopTime = stop;
        rs.RowData().SegmentType = type;
        const long id = rs.UpdateAndMoveLast();
        rs.Close();
        return id;
    }
    // A segment id of 0 writes an occupation without a segment, which cannot pair until it is
    // given one.
    long Occupation(long point, long segment)
    {
        tPointObsRS rs;
        rs.Open(nullptr, 3, 3, 512);
        rs.AddNew(1);
        rs.RowData().PointID = static_cast<std::int32_t>(point);
        rs.RowData().SegmentID = static_cast<std::int32_t>(segment);
        rs.RowData().Time = 0;
        const long id = rs.UpdateAndMoveLast();
        rs.Close();
        return id;
    }
    // One occupation on a segment of its own, in one step.
    long Occupy(long point, double start, double stop, int type)
    {
        long id = 0;
        // The segment is written first because the occupation stores its id. Both share one step,
        // so a single undo removes them together with their pairs.
        Step([&] { id = Occupation(point, Segment(start, stop, type)); });
        return id;
    }
    // The changes must be made between Edit and Update. ASSERT_EQ needs a function that returns
    // void, and on failure it leaves this helper, not the calling test.
    void EditSegment(long id, const std::function<void(tSegmentTbl&)>& change)
    {
        tSegmentRS rs;
        rs.Open(nullptr, 3, 3, 512);
        ASSERT_EQ(rs.SeekByHandle(id), 1);
        rs.Edit();
        change(rs.RowData());
        rs.Update();
        rs.Close();
    }
    long SegmentOf(long occupation)
    {
        return std::atol(project.Query("SELECT [Segment ID] FROM [Point Obs] WHERE PointObservationID=" + std::to_string(occupation)).c_str());
    }
    // One line per pair, the first end before the ">", sorted by the numeric ids. An expected
    // string must therefore join its Pair() texts in ascending order; a pair stored twice would
    // show as a repeated line.
    std::string Pairs() { return project.Query("SELECT PtObsID1 || '>' || PtObsID2 FROM [Point Obs Pair] ORDER BY PtObsID1, PtObsID2"); }
    static std::string Pair(long a, long b) { return std::to_string(a) + ">" + std::to_string(b) + "\n"; }

    SolvaneProject project;
    double minStatic = 1800.0;
    double minKinematic = 600.0;
};

constexpr double kTen = 36000.0;  // 10:00 in seconds of the day

// A raw data import writes its occupations outside any action: they are paired at the next idle
// time, not while an action is open, and only once.
TEST_F(BaselinePairing, OccupationsWrittenOutsideAnActionPairAtIdleTime)
{
    const long a = Occupation(1, Segment(kTen, kTen + 3600, 2));
    // The overlap is 3590 s, above the 1800 s threshold. This occupation is 10 s shorter than the
    // other, so it becomes the second end.
    const long b = Occupation(2, Segment(kTen, kTen + 3590, 2, 2));
    EXPECT_EQ(Pairs(), "");
    tSystemEvent idle{21, nullptr};
    {
        // This action changes no rows itself. While it is open the idle event must leave the
        // waiting occupations alone, and its end then pairs them.
        tUndoAction open(Undo(), tString("other"), 1, ActionUndoable);
        project.Master().SystemEventPublisher().Publish(&idle);
        EXPECT_EQ(Pairs(), "");
    }
    // The other action's end has paired them already; a fresh import waits for idle time.
    EXPECT_EQ(Pairs(), Pair(a, b));
    // Lasts 2400 s inside both earlier spans, so it pairs with each, and as the shortest it is the
    // second end both times.
    const long c = Occupation(3, Segment(kTen + 600, kTen + 3000, 2, 3));
    EXPECT_EQ(Pairs(), Pair(a, b));
    project.Master().SystemEventPublisher().Publish(&idle);
    // The second idle event must find nothing left to pair.
    project.Master().SystemEventPublisher().Publish(&idle);
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(a, c) + Pair(b, c));
}

TEST_F(BaselinePairing, StaticOverlapsPairAtTheThreshold)
{
    const long a = Occupy(1, kTen, kTen + 3600, 1);         // 10:00-11:00
    const long b = Occupy(2, kTen + 1800, kTen + 7200, 2);  // 10:30-12:00, the longer: first end
    // The overlap runs from 10:30 to 11:00, exactly 1800 s, and a pair qualifies at the threshold
    // itself. b lasts 5400 s against 3600 s.
    EXPECT_EQ(Pairs(), Pair(b, a));
    // One step, not a step of its own: undo takes the pair back with the occupation.
    Undo().Undo();
    EXPECT_EQ(Pairs(), "");

    minStatic = 1801.0;
    tSystemEvent changed{14, nullptr};
    // The second word tells the maintainer what changed: 2 makes it read the thresholds again,
    // while AThresholdChangeRebuildsInOneUndoableStep shows that 1 is ignored.
    const std::int32_t words[3] = {0, 2, 0};
    changed.data = const_cast<std::int32_t*>(words);
    project.Master().SystemEventPublisher().Publish(&changed);
    // Has the same times as b had, so the overlap with a is again 1800 s, now one second too
    // short.
    const long c = Occupy(3, kTen + 1800, kTen + 7200, 1);
    EXPECT_EQ(Pairs(), "");

    minStatic = 0.0;
    project.Master().SystemEventPublisher().Publish(&changed);
    // Starts at the moment a ends. It also overlaps c, so the checks look for single pairs instead
    // of comparing the whole table.
    const long touching = Occupy(4, kTen + 3600, kTen + 4000, 1);
    EXPECT_NE(Pairs().find(Pair(c, a)), std::string::npos);
    EXPECT_NE(Pairs().find(Pair(a, touching)), std::string::npos);  // overlap 0, equal to the threshold
}

TEST_F(BaselinePairing, SamePointSameSegmentAndKinematicEndsNeverPair)
{
    Occupy(1, kTen, kTen + 3600, 1);
    Occupy(1, kTen, kTen + 3600, 1);  // the same point
    long one = 0, two = 0;
    Step([&] {
        const long segment = Segment(kTen, kTen + 3600, 1);
        one = Occupation(2, segment);
        two = Occupation(3, segment);  // the same segment
    });
    const std::string pairs = Pairs();
    EXPECT_EQ(pairs.find(Pair(one, two)), std::string::npos);
    EXPECT_EQ(pairs.find(Pair(two, one)), std::string::npos);
    // Each occupation on the shared segment still pairs with the two at point 1, which makes four
    // pairs. The count shows that pairing was at work, so the missing pair means something.
    const std::size_t before = std::count(pairs.begin(), pairs.end(), '\n');

    // Two kinematic occupations, in any mix, never pair with each other.
    Occupy(7, kTen, kTen + 3600, 3);
    Occupy(8, kTen, kTen + 3600, 4);
    Occupy(9, kTen, kTen + 3600, 3);
    // Follows both ends of each pair to their segments and counts the pairs where both types are 3
    // or 4. Pairs of these occupations with the static ones above are allowed and not counted.
    const std::string after = project.Query(
        "SELECT count(*) FROM [Point Obs Pair] p JOIN [Point Obs] a ON a.PointObservationID=p.PtObsID1 JOIN Segment s ON "
        "s.SegmentID=a.[Segment ID] JOIN [Point Obs] b ON b.PointObservationID=p.PtObsID2 JOIN Segment t ON "
        "t.SegmentID=b.[Segment ID] WHERE s.SegmentType IN (3,4) AND t.SegmentType IN (3,4)");
    EXPECT_EQ(after, "0\n");
    EXPECT_GT(before, 0u);
}

TEST_F(BaselinePairing, StaticAndKinematicPairByDurationsAndTheRoverIsTheSecondEnd)
{
    minKinematic = 600.0;
    const long base = Occupy(1, kTen, kTen + 3600, 1);           // lasts 3600 >= 600
    // For a static and a kinematic occupation the overlap need not reach a threshold; it is enough
    // that they overlap and one of them lasts 600 s, here the base.
    const long rover = Occupy(2, kTen + 3500, kTen + 3560, 4);   // overlap 60 < 600: still a pair
    const long stop = Occupy(3, kTen + 3590, kTen + 3650, 3);
    // Starts 100 s after the base ends, so the base's long duration does not help.
    const long apart = Occupy(4, kTen + 3700, kTen + 3800, 3);   // no overlap
    EXPECT_EQ(Pairs(), Pair(base, rover) + Pair(base, stop));
    (void)apart;

    // Both short: no pair.
    const long shortBase = Occupy(5, kTen + 5000, kTen + 5100, 1);
    Occupy(6, kTen + 5000, kTen + 5100, 3);
    EXPECT_EQ(Pairs().find(std::to_string(shortBase) + ">"), std::string::npos);

    // Equal static durations: the occupation already there is the first end.
    const long older = Occupy(7, 90000, 93600, 1);
    const long newer = Occupy(8, 90000, 93600, 1);
    EXPECT_NE(Pairs().find(Pair(older, newer)), std::string::npos);
}

TEST_F(BaselinePairing, APairDeletedByHandComesBack)
{
    const long a = Occupy(1, kTen, kTen + 3600, 1);
    const long b = Occupy(2, kTen, kTen + 3000, 1);
    ASSERT_EQ(Pairs(), Pair(a, b));
    // The step touches no segment and no occupation, so the deletion of the pair row must itself
    // set off the pairing when the step ends.
    Step([&] {
        tPointObsPairRS rs;
        rs.Open(nullptr, 3, 3, 512);
        rs.MoveFirst();
        rs.SuppressDeleteWarning(1);
        rs.Delete();
        rs.Close();
    });
    EXPECT_EQ(Pairs(), Pair(a, b));
    EXPECT_EQ(project.Query("SELECT count(*) FROM [Point Obs Pair]"), "1\n");
}

TEST_F(BaselinePairing, ASegmentEditedToARoverTurnsItsPairsAndTheirVectors)
{
    const long a = Occupy(1, kTen, kTen + 7200, 1);
    const long b = Occupy(2, kTen, kTen + 3600, 1);
    ASSERT_EQ(Pairs(), Pair(a, b));
    const std::string pair = project.Query("SELECT PointObsPairID FROM [Point Obs Pair]");
    // The query result ends in a line break, which is cut off before the id goes into the
    // statement.
    project.Sql("INSERT INTO Vector (PointObsPairID, DeltaX, DeltaY, DeltaZ, DeltaNorth, DeltaEast, DeltaUp) VALUES (" +
                pair.substr(0, pair.size() - 1) + ", 100.5, -20.25, 3.0, -2700000.0, 4300000.0, 1e308)");
    // Type 4 has to be the second end whatever the durations, so a gives up first place although
    // it lasts twice as long as b.
    Step([&] { EditSegment(SegmentOf(a), [](tSegmentTbl& s) { s.SegmentType = 4; }); });
    EXPECT_EQ(Pairs(), Pair(b, a));
    // Turning the vector negates DeltaX, DeltaY and DeltaZ and moves the other three by the old
    // deltas: -2700000 + 100.5 = -2699899.5 and 4300000 - 20.25 = 4299979.75. Adding 3.0 to the
    // null DeltaUp would turn it into a number, so it is left out and prints as nothing.
    EXPECT_EQ(project.Query("SELECT DeltaX, DeltaY, DeltaZ, DeltaNorth, DeltaEast, DeltaUp FROM Vector"),
              "-100.5|20.25|-3.0|-2699899.5|4299979.75|\n")
        << "the from end is now the former to end (never its antipode); the null real stays null";
}

TEST_F(BaselinePairing, AThresholdChangeRebuildsInOneUndoableStep)
{
    const long a = Occupy(1, kTen, kTen + 3600, 1);
    const long b = Occupy(2, kTen + 1000, kTen + 4600, 1);  // overlap 2600
    const long c = Occupy(3, kTen + 2000, kTen + 5600, 1);  // overlap 1600 with a, 2600 with b
    // a and c overlap by 3600 - 2000 = 1600 s, short of 1800 s but enough once the threshold falls
    // to 1500 s.
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(b, c));
    minStatic = 1500.0;
    tSystemEvent changed{14, nullptr};
    const std::int32_t words[3] = {0, 2, 0};
    changed.data = const_cast<std::int32_t*>(words);
    project.Master().SystemEventPublisher().Publish(&changed);
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(a, c) + Pair(b, c));
    tUndoRecord last;
    // Fills last with the step that the next Undo would take back, so the rebuild must be the
    // newest step and carry this name.
    ASSERT_TRUE(Undo().CanUndo(&last));
    EXPECT_EQ(std::string(last.name.GetString()), "Baseline Modification");
    double stored = 0;
    ASSERT_TRUE(tProjCfg::Get("GPS Processing", "Min Static Overlap Time", stored));
    EXPECT_EQ(stored, 1500.0);
    Undo().Undo();
    // The rebuild added only the pair of a and c, so undoing it leaves the two pairs from the
    // user's own steps.
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(b, c));

    // A raised threshold drops the pairs that no longer qualify; an unrelated word does nothing.
    minStatic = 3000.0;
    const std::int32_t other[3] = {0, 1, 0};
    changed.data = const_cast<std::int32_t*>(other);
    project.Master().SystemEventPublisher().Publish(&changed);
    // The threshold is already 3000 s in the fixture, but without the right word nothing is read
    // again and the pairs stay.
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(b, c));
    changed.data = const_cast<std::int32_t*>(words);
    project.Master().SystemEventPublisher().Publish(&changed);
    // The overlaps are 2600, 1600 and 2600 s, each below 3000 s, and no pair has a vector to keep
    // it.
    EXPECT_EQ(Pairs(), "");
}

TEST_F(BaselinePairing, APairWithPendingVectorsSurvivesATrim)
{
    const long a = Occupy(1, kTen, kTen + 3600, 1);
    const long b = Occupy(2, kTen, kTen + 3600, 1);
    const long c = Occupy(3, kTen, kTen + 3600, 1);
    ASSERT_EQ(Pairs(), Pair(a, b) + Pair(a, c) + Pair(b, c));
    // Results pending: the vector is stored, the pair's VectorID is set only when the run is saved.
    const std::string ab = project.Query("SELECT PointObsPairID FROM [Point Obs Pair] WHERE PtObsID2=" + std::to_string(b));
    project.Sql("INSERT INTO Vector (PointObsPairID) VALUES (" + ab.substr(0, ab.size() - 1) + ")");
    // Cuts the overlap of a with b and c to 600 s. The pair with c goes, while the pair with b
    // stays because of its vector, and keeps its direction although a is now the shorter.
    Step([&] { EditSegment(SegmentOf(a), [](tSegmentTbl& s) { s.EditStopTime = kTen + 600; }); });
    EXPECT_EQ(Pairs(), Pair(a, b) + Pair(b, c));
}

TEST_F(BaselinePairing, AnOccupationMovedOntoASegmentIsPaired)
{
    const long a = Occupy(1, kTen, kTen + 3600, 1);
    long segment = 0, loose = 0;
    Step([&] {
        segment = Segment(kTen, kTen + 3600, 1);
        loose = Occupation(2, 0);
    });
    EXPECT_EQ(Pairs(), "");
    // The raw data writer moves the occupation without touching the segment row.
    Step([&] {
        tPointObsRS rs;
        rs.Open(nullptr, 3, 3, 512);
        ASSERT_EQ(rs.SeekByHandle(loose), 1);
        rs.Edit();
        rs.RowData().SegmentID = static_cast<std::int32_t>(segment);
        rs.Update();
        rs.Close();
    });
    EXPECT_EQ(Pairs(), Pair(a, loose));
}

TEST_F(BaselinePairing, WithoutAStyleNothingQualifies)
{
    tSolvaneSeams::Get().activeStyleThresholds = nullptr;
    Occupy(1, kTen, kTen + 3600, 1);
    Occupy(2, kTen, kTen + 3600, 1);
    EXPECT_EQ(Pairs(), "");
    // Two static spans over the same 100 s, at different points and on different segments.
    // PairQualifies must refuse them when called directly too, as without a style the thresholds
    // are null.
    tOccupationSpan u{0, 100, 1, 1, 1, 1}, v{0, 100, 2, 2, 2, 1};
    EXPECT_FALSE(BaselinePairMaintainer()->PairQualifies(u, v));
}

TEST_F(BaselinePairing, ARebuildMatchesASelfJoinOfTheOccupations)
{
    // 2,000 occupations on 1,000 segments of random times and types, written by another program
    // (no row events): the rebuild alone pairs them.
    std::mt19937 random(36120);
    std::ostringstream rows;
    rows << "BEGIN;";
    for (int s = 1; s <= 1000; ++s) {
        const double start = static_cast<double>(random() % 86400);
        const double stop = start + static_cast<double>(random() % 7200);
        // Gives types 0 to 5. Types 0 and 5 cannot be paired, so the rebuild has to leave them
        // out.
        const int type = static_cast<int>(random() % 6);
        rows << "INSERT INTO Segment (SegmentID, CDBID, EditStartTime, EditStopTime, SegmentType) VALUES (" << s << ",1,"
             << start << "," << stop << "," << type << ");";
        // Two occupations per segment and only 300 points for 2,000 occupations, so couples on one
        // segment or at one point turn up and must be refused.
        for (int k = 0; k < 2; ++k)
            rows << "INSERT INTO [Point Obs] (PointID, [Segment ID], Time) VALUES (" << 1 + random() % 300 << "," << s
                 << ",0);";
    }
    rows << "COMMIT";
    project.Sql(rows.str());
    tSystemEvent changed{14, nullptr};
    const std::int32_t words[3] = {0, 2, 4};
    changed.data = const_cast<std::int32_t*>(words);
    minStatic = 900.0;
    minKinematic = 1200.0;
    // The inserts raised no row events, so nothing is pending; the pairs come from the rebuild
    // that this event starts, with both new thresholds.
    project.Master().SystemEventPublisher().Publish(&changed);

    // The same pairs by one self-join: the qualifying rule and the direction rule in SQL.
    std::ostringstream sql;
    // o holds the occupations that can pair and q the qualifying couples, once each because u.id <
    // v.id. Two static ones need the overlap to reach minStatic; a mixed couple needs one duration
    // of at least minKinematic, so 1300 s static and 10 s kinematic qualify; two kinematic ones
    // match neither branch. Type 4 goes second, otherwise the longer goes first, and on a tie the
    // smaller id.
    sql << "WITH o AS (SELECT p.PointObservationID id, p.PointID pt, p.[Segment ID] seg, s.EditStartTime st, "
           "s.EditStopTime en, s.SegmentType ty FROM [Point Obs] p JOIN Segment s ON s.SegmentID = p.[Segment ID] "
           "WHERE p.[Segment ID] <> 0 AND s.SegmentType NOT IN (0, 5)), "
           "q AS (SELECT u.*, v.id vid, v.ty vty, v.st vst, v.en ven FROM o u JOIN o v ON u.id < v.id AND u.seg <> v.seg "
           "AND u.pt <> v.pt AND min(u.en, v.en) - max(u.st, v.st) >= 0 AND ("
           "(u.ty IN (1,2) AND v.ty IN (1,2) AND min(u.en, v.en) - max(u.st, v.st) >= "
        << minStatic
        << ") OR ((u.ty IN (1,2)) <> (v.ty IN (1,2)) AND (u.en - u.st >= " << minKinematic << " OR v.en - v.st >= "
        << minKinematic
        << ")))) "
           "SELECT CASE WHEN ty = 4 THEN vid || '>' || id WHEN vty = 4 THEN id || '>' || vid "
           "WHEN (ven - vst) > (en - st) THEN vid || '>' || id ELSE id || '>' || vid END r FROM q ORDER BY r";
    const std::string expected = project.Query(sql.str());
    // Sorted by the joined text, as in the query above, where "10>2" comes before "9>3". Pairs()
    // sorts by number and would give the same rows in another order.
    const std::string got = project.Query("SELECT PtObsID1 || '>' || PtObsID2 r FROM [Point Obs Pair] ORDER BY r");
    // Two empty results would also be equal, so the comparison counts only if there are plenty of
    // pairs.
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 100);
    EXPECT_EQ(got, expected);
}

} // namespace

namespace {

// With no rank function passed, OrderBaselines has to go from each occupation to its point and
// rank that. P, Q and R have the list ranks 6, 17 and 24.
TEST(BaselineOrderInProject, RanksComeFromTheOccupiedPoints)
{
    SolvaneProject project;
    // Point quality classes: R is the best known (horizontal 0, elevation 0), P the worst.
    const long p = project.Sql("INSERT INTO Point (Name, HorizontalQuality, ElevationQuality) VALUES ('P', 3, 3)");
    const long q = project.Sql("INSERT INTO Point (Name, HorizontalQuality, ElevationQuality) VALUES ('Q', 1, 2)");
    const long r = project.Sql("INSERT INTO Point (Name, HorizontalQuality, ElevationQuality) VALUES ('R', 0, 0)");
    const auto occupy = [&](long point) {
        return static_cast<std::int32_t>(project.Sql("INSERT INTO [Point Obs] (PointID) VALUES (" + std::to_string(point) + ")"));
    };
    const std::int32_t op = occupy(p), oq = occupy(q), orr = occupy(r);
    tBaselineList list;
    tBaselineEntry pq, qr;
    pq.pairID = 1;
    pq.occupationA = op;
    pq.occupationB = oq;
    qr.pairID = 2;
    qr.occupationA = oq;
    qr.occupationB = orr;
    list.Add(pq);
    list.Add(qr);
    // R is the root, so the second entry is turned to run from R to Q and comes first. That
    // reaches Q, and the other entry is turned to run from Q to P.
    list.OrderBaselines();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].pairID, 2);
    EXPECT_EQ(list[0].occupationA, orr);
    EXPECT_EQ(list[1].pairID, 1);
    EXPECT_EQ(list[1].occupationA, oq);

    tZorPointRS points;
    points.Open(nullptr, 3, 3, 512);
    ASSERT_EQ(points.SeekByHandle(q), 1);
    // Q has the qualities 1 and 2, so the overloads that take a point row must agree with
    // ListRank(1, 2) and EngineRank(1, 2).
    EXPECT_EQ(ListRank(points), 17);
    EXPECT_EQ(EngineRank(points), 204);
    points.Close();
}

} // namespace

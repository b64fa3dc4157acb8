// The project side of the raw GPS data objects over a project made at test time: receiver data
// files imported by the raw data import, read back into a group and compared with the rows
// (sqlite3); edits written through in one undo step.
#include "../../../../survey/rawgps/tests/RawGPSTestSupport.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "testing/FullDisk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace ulvanta_project_test {

using namespace rawgps_testing;

// Two static occupations, K1 and K2, with an event in the first.
std::string TwoStations()
{
    // The event tuple stands between two runs of K1's epochs and before kEndObs, so it falls
    // inside the first occupation. Tests rely on that: this file gives one survey with two
    // occupations and one event, and the event shares K1's segment and antenna set-up.
    return kReference + Station("K1") + Epochs(5) + "('event', 0, 0)," + Epochs(5) + kEndObs + Station("K2") + Epochs(5);
}

// One roving file: a stationary occupation at R1, then moving work.
std::string Roving()
{
    // The epochs after the note belong to no named station, so the last occupation has no point
    // and the survey is read as kind 2, while the two-station file gives kind 1.
    return kReference + Station("R1") + Epochs(4) + "('note', 2, {})," + Epochs(6);
}

// Fixture that renders the same project data twice, once from the loaded objects and once by SQL,
// as lines of columns parted by bars. Surveys pairs with StoredSurveys and Occupations with
// StoredOccupations. A column added or moved in one of a pair has to change in the other at the
// same place, and the rows must come in the same order.
class UlvantaProject : public RawImportTest {
protected:
    // Returns void because ASSERT_EQ needs it. A failed import ends only this helper, with the
    // reporter's text in the message, and the calling test goes on to its next statement.
    void ImportFile(const std::string& name, const std::string& items)
    {
        const std::string path = Dat(name, items);
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    }
    // A group's values in the shape of the sqlite3 queries below.
    static std::string Surveys(Cdgroupobj& g)
    {
        // Seventeen digits bring a double back exactly. Times have kUlvantaGpsEpoch taken off
        // because the rows count from that epoch. For a survey, index 0 is the recorded window
        // (StartTime, StopTime) and index 1 the used one (EditStartTime, EditStopTime);
        // occupations number theirs the other way round.
        std::ostringstream out;
        out.precision(17);
        for (auto& s : g.surveys)
            out << s->GetCDBID() << '|' << s->GetCDBData()->fileName << '|' << s->GetStartTime(0) - kUlvantaGpsEpoch
                << '|' << s->GetStopTime(0) - kUlvantaGpsEpoch << '|' << s->GetStartTime(1) - kUlvantaGpsEpoch << '|'
                << s->GetStopTime(1) - kUlvantaGpsEpoch << '|' << (s->GetRXCData() ? s->GetRXCData()->text1 : "") << '|'
                << s->kind << '|' << s->satellites.size() << '|' << s->events.size() << '\n';
        return out.str();
    }
    static std::string Occupations(Cdgroupobj& g)
    {
        // For an occupation, index 1 is the outer time, stored in StartTime and StopTime, and
        // index 0 the inner one, stored in EditStartTime and EditStopTime. That is why 1 is
        // printed before 0 here, while Surveys prints 0 first.
        std::ostringstream out;
        out.precision(17);
        for (auto& s : g.surveys)
            for (auto& o : s->occupations) {
                // Moving work has no point, so a null station prints an empty name, as IFNULL does
                // in the query. The antenna set-up is read without a check: each occupation must
                // have one, which the query mirrors with an inner join.
                const Cdstatobj* st = o->GetStatInfo();
                const a_antsetup_t* a = o->GetAntInfo()->GetSetupData();
                out << o->GetSegData()->id << '|' << o->GetStartTime(1) - kUlvantaGpsEpoch << '|'
                    << o->GetStopTime(1) - kUlvantaGpsEpoch << '|' << o->GetStartTime(0) - kUlvantaGpsEpoch << '|'
                    << o->GetStopTime(0) - kUlvantaGpsEpoch << '|' << o->GetSegData()->segmentType << '|'
                    << (st ? st->point_.name : "") << '|' << a->antennaHeight << '|' << a->method << '|'
                    << a->antennaType << '\n';
            }
        return out.str();
    }
    // The same through sqlite3, times printed with all their digits.
    std::string StoredSurveys()
    {
        // The kind is worked out from the segments: one segment of type 3 or more makes the whole
        // survey 2, otherwise it is 1. Satellites are counted by distinct SVID, so a satellite
        // with several spans counts once, and observations of type 0 are the events.
        return Sql("SELECT c.CDBID, c.Name, printf('%.17g', c.StartTime), printf('%.17g', c.StopTime), "
                   "printf('%.17g', c.EditStartTime), printf('%.17g', c.EditStopTime), IFNULL(e.ModelName, ''), "
                   "CASE WHEN EXISTS (SELECT 1 FROM Segment s WHERE s.CDBID = c.CDBID AND s.SegmentType >= 3) THEN 2 ELSE 1 "
                   "END, (SELECT COUNT(DISTINCT SVID) FROM [GPS Flags] f WHERE f.CDBID = c.CDBID), (SELECT COUNT(*) FROM "
                   "[Point Obs] o WHERE o.[CDB ID] = c.CDBID AND o.Type = 0) FROM CDB c LEFT JOIN [GPS Equipment Info] e ON "
                   "e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID ORDER BY c.CDBID;");
    }
    std::string StoredOccupations()
    {
        // The condition o.Type = 1 keeps to one line per occupation. An event is a type 0
        // observation that can share the same segment, and without the condition it would add a
        // second line. The left join on Point keeps moving work, whose name comes out empty.
        return Sql("SELECT s.SegmentID, printf('%.17g', s.StartTime), printf('%.17g', s.StopTime), "
                   "printf('%.17g', s.EditStartTime), printf('%.17g', s.EditStopTime), s.SegmentType, IFNULL(p.Name, ''), "
                   "printf('%.17g', a.[Antenna Height]), a.AntennaMethodID, a.[Antenna Type] FROM Segment s JOIN [Point Obs] o "
                   "ON o.[Segment ID] = s.SegmentID AND o.Type = 1 LEFT JOIN Point p ON p.PointID = o.PointID JOIN [Antenna "
                   "Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] ORDER BY s.CDBID, s.StartTime;");
    }
    // sqlite3 prints 1.25 as 1.25 and 614.0 as 614.0: compare through the numbers, not their text.
    static std::string Normal(const std::string& text)
    {
        std::string out, field;
        std::istringstream in(text);
        char c;
        // A field is rewritten only when strtod consumes it to its end: 614.0 becomes 614 and 1.25
        // stays, while K2 is copied as it is. Both sides of a comparison need to pass through
        // here, since only then are equal numbers printed alike.
        auto flush = [&] {
            char* end = nullptr;
            const double v = std::strtod(field.c_str(), &end);
            // The emptiness test matters: on an empty field strtod also stops at the terminator
            // and returns 0, so without it an empty name or model would turn into 0.
            if (!field.empty() && end && *end == 0) {
                std::ostringstream n;
                n.precision(17);
                n << v;
                out += n.str();
            } else {
                out += field;
            }
            field.clear();
        };
        while (in.get(c)) {
            if (c == '|' || c == '\n') {
                flush();
                out += c;
            } else {
                field += c;
            }
        }
        // Handles a last field that has no newline after it. When the text ends in a newline the
        // field is empty by now and this adds nothing.
        flush();
        return out;
    }

    // Groups are loaded through the address of this client. As a fixture member it outlives the
    // groups, which are locals of the test bodies.
    KodrinClient client;
};

TEST_F(UlvantaProject, AnEmptyProjectLoadsNoSurvey)
{
    Cdgroupobj group;
    EXPECT_FALSE(group.IsBoundToProject());
    // Loading binds the group to the project and returns 1 even when there is nothing to read, so
    // an empty project counts as success. Start and stop then hold kUlvantaNull and not 0.
    EXPECT_EQ(group.LoadFromKodrin(&client), 1);
    EXPECT_TRUE(group.IsBoundToProject());
    EXPECT_TRUE(group.surveys.empty());
    EXPECT_EQ(group.GetStartTime(), kUlvantaNull);
    EXPECT_EQ(group.GetStopTime(), kUlvantaNull);
}

TEST_F(UlvantaProject, TheImportedSessionsAreReadAsTheRowsHoldThem)
{
    ImportFile("two.dat", TwoStations());
    ImportFile("rove.dat", Roving());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    ASSERT_EQ(group.surveys.size(), 2u);
    EXPECT_EQ(Normal(Surveys(group)), Normal(StoredSurveys()));
    EXPECT_EQ(Normal(Occupations(group)), Normal(StoredOccupations()));
    // The static file's two stations; the roving file's stationary start and its moving work
    // without a point.
    ASSERT_EQ(group.surveys[0]->occupations.size(), 2u);
    EXPECT_STREQ(group.surveys[0]->occupations[1]->GetStatInfo()->point_.name, "K2");
    EXPECT_EQ(group.surveys[0]->kind, 1);
    EXPECT_EQ(group.surveys[1]->kind, 2);
    EXPECT_EQ(group.surveys[1]->occupations.back()->GetStatInfo(), nullptr);
    // Satellites by number; the event's time and kind; the navigated positions.
    EXPECT_STREQ(group.surveys[0]->satellites[0]->GetSVID(), "PRN  3");
    EXPECT_EQ(group.surveys[0]->satellites[0]->tracking.size(), 1u);
    // The cast to long long drops any fraction of the event's time, so this comparison holds only
    // for an event on a whole second. Normal brings both texts to one number format.
    EXPECT_EQ(Normal(Sql("SELECT printf('%.17g', o.Time) FROM [Point Obs] o WHERE o.Type = 0;")),
              Normal(std::to_string(static_cast<long long>(group.surveys[0]->events[0]->GetData()->time -
                                                           kUlvantaGpsEpoch)) + "\n"));
    EXPECT_EQ(group.surveys[0]->events[0]->GetData()->kind, 0);
    const Cdstatobj* k1 = group.surveys[0]->occupations[0]->GetStatInfo();
    EXPECT_EQ(k1->GetPositionSource(), 0);
    EXPECT_NEAR(k1->point_.latitude, 35.5, 1e-9);
    // The group's span over both files.
    EXPECT_EQ(group.GetStartTime(), std::min(group.surveys[0]->cdb_.start, group.surveys[1]->cdb_.start));
    EXPECT_EQ(group.GetStopTime(), std::max(group.surveys[0]->cdb_.stop, group.surveys[1]->cdb_.stop));
    // A second load reads the same, once.
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    EXPECT_EQ(group.surveys.size(), 2u);
    group.RemoveSurveyData();
    EXPECT_TRUE(group.surveys.empty());
}

// Edits whose undo step the disk refuses to store leave the rows as they were, and the user is
// told why.
TEST_F(UlvantaProject, EditsTheDiskRefusesLeaveTheRowsAndSaySo)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    // The write errors are provoked on purpose, so the log is kept quiet during the test. The log
    // is a single shared instance, hence the clearing and the return of the echo at the end, which
    // keep these errors out of later tests.
    DatabaseErrorLog::Instance().SetEcho(false);
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    const std::string surveysBefore = StoredSurveys(), occupationsBefore = StoredOccupations();
    Cdsurvobj& s = *group.surveys[0];
    CScriptedPrompter prompter;
    // While this scope lives, messages go to the scripted prompter, and LastText can then be
    // compared with the words the user would have seen.
    CPrompterScope scope(prompter);
    suite_testing::FullDisk disk;
    ASSERT_EQ(group.BeginUndoAction("Edit occupations"), 1);
    s.occupations[0]->SetStartTime(s.occupations[0]->GetStartTime(0) + 2, 0, 1);
    s.SetStartTime(s.GetStartTime(0) + 1, 1);
    // The disk is filled only after the setters have run, so the failure comes when EndAction
    // stores the step and not from an edit. Filling it earlier would test another path. It is
    // freed again before the rows are read back.
    disk.Fill();
    EXPECT_FALSE(group.EndAction());
    disk.Free();
    EXPECT_EQ(prompter.LastText(), "The edit of the raw data was not stored: the disk is full. The project is as it was "
                                   "before the edit.");
    EXPECT_EQ(StoredSurveys(), surveysBefore);
    EXPECT_EQ(StoredOccupations(), occupationsBefore);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

TEST_F(UlvantaProject, EditsAreWrittenInOneUndoStep)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    const std::string surveysBefore = StoredSurveys(), occupationsBefore = StoredOccupations();
    // These references point into group. The later loads go into groups of their own, so that the
    // references go on naming the very objects that were edited.
    Cdsurvobj& s = *group.surveys[0];
    Cdoccobj& k1 = *s.occupations[0];
    Cdoccobj& k2 = *s.occupations[1];
    const double start = s.GetStartTime(0);

    ASSERT_EQ(group.BeginUndoAction("Edit occupations"), 1);
    EXPECT_EQ(group.BeginUndoAction("nested"), 0) << "inside an open action no other is opened";
    // The arguments are the value, then 0 for the inner or 1 for the outer time, then 1 to write
    // the row as well as memory. The survey's setters further down have no middle argument and
    // move the used window.
    k1.SetStartTime(k1.GetStartTime(0) + 2, 0, 1);   // inner times
    k1.SetStopTime(k1.GetStopTime(0) - 1, 0, 1);
    k2.SetStartTime(k2.GetStartTime(1) - 1, 1, 1);   // outer times
    k2.SetStopTime(k2.GetStopTime(1) + 3, 1, 1);
    k1.GetAntInfo()->SetAntHeight(1.75, 1);
    k1.GetAntInfo()->SetAntHeightMeasMethod(1, 1);
    k2.GetAntInfo()->SetAntType(7, 1);
    k2.SetCkFlag(1, 1);   // the check flag
    s.SetStartTime(start + 1, 1);   // the used window
    s.SetStopTime(s.GetStopTime(0) - 2, 1);
    // Memory only: the row keeps its value.
    k2.GetAntInfo()->SetAntHeight(9.5, 0);
    group.EndAction();

    // Differences between edited and recorded times make the result independent of the actual
    // epoch: the start moved 1 s later and the stop 2 s earlier. A single line is expected because
    // one file gives one CDB row.
    EXPECT_EQ(Sql("SELECT printf('%.17g', EditStartTime - StartTime), printf('%.17g', StopTime - EditStopTime) FROM CDB;"),
              "1|2\n");
    // K1's inner times moved inward by 2 and 1. K2's outer times moved outward by 1 and 3, which
    // shows as the same kind of gap although its inner times stood still. The last column is the
    // check flag's effect: K2's SegmentType became 1 and K1's stayed 2.
    EXPECT_EQ(Normal(Sql("SELECT EditStartTime - StartTime, StopTime - EditStopTime, SegmentType FROM Segment ORDER BY StartTime;")),
              Normal("2|1|2\n1|3|1\n"));
    // K1 has its new height and method and keeps the type -1 it was imported with. K2 has only its
    // new type: its height is still 1.25, which proves that the 9.5 set without the write flag did
    // not reach the row.
    EXPECT_EQ(Normal(Sql("SELECT a.[Antenna Height], a.AntennaMethodID, a.[Antenna Type] FROM [Antenna Setup] a JOIN [Point "
                         "Obs] o ON o.[AntennaSetup ID] = a.AntennaSetupID WHERE o.Type = 1 ORDER BY o.Time;")),
              Normal("1.75|1|-1\n1.25|-1|7\n"));
    // A fresh load equals the edited group (but for the memory-only change).
    k2.GetAntInfo()->SetAntHeight(1.25, 0);
    Cdgroupobj fresh;
    ASSERT_EQ(fresh.LoadFromKodrin(&client), 1);
    // Both texts come from the same formatter, so they are compared directly, without Normal.
    EXPECT_EQ(Surveys(fresh), Surveys(group));
    EXPECT_EQ(Occupations(fresh), Occupations(group));

    // One Undo gives every row back; the objects read them again.
    tUndoManager& undo = *client.TheUndoManager();
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(StoredSurveys(), surveysBefore);
    EXPECT_EQ(StoredOccupations(), occupationsBefore);
    Cdgroupobj before;
    ASSERT_EQ(before.LoadFromKodrin(&client), 1);
    // Undo changes the rows, but these objects still hold the edited values. Each one has to be
    // refreshed by itself, the survey and both occupations, before the group can equal a fresh
    // load. RefreshData returns 1 when it found its row.
    EXPECT_EQ(s.RefreshData(), 1);
    EXPECT_EQ(k1.RefreshData(), 1);
    EXPECT_EQ(k2.RefreshData(), 1);
    EXPECT_EQ(Surveys(group), Surveys(before));
    EXPECT_EQ(Occupations(group), Occupations(before));
    // An occupation built by hand with an id that no row has. The return of 0 and the untouched
    // start show that a refresh does not clear fields when it finds nothing.
    Cdoccobj gone;
    gone.segment_.id = 987654;
    gone.segment_.start = 5;
    EXPECT_EQ(gone.RefreshData(), 0);
    EXPECT_EQ(gone.segment_.start, 5) << "a row that is gone leaves memory as it is";
}

TEST_F(UlvantaProject, RemovingAnOccupationKeepsWhatOthersStillUse)
{
    // K1 is occupied in both files; K2 only in the first; K1's first occupation holds an event.
    ImportFile("two.dat", TwoStations());
    // The second file gets its own start, week 1316 and 349200 s, which is 4 days and 1 hour into
    // the week. Its station has the same name as the first file's K1, and the import ties both
    // occupations to a single Point row.
    const std::string again = Dat("again.dat", kReference + Station("K1") + Epochs(5), "", ", start=(1316, 349200.0)");
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, again, reporter), 0) << reporter.Text();
    }
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    ASSERT_EQ(group.surveys.size(), 2u);
    Cdoccobj& k1 = *group.surveys[0]->occupations[0];
    Cdoccobj& k2 = *group.surveys[0]->occupations[1];
    const std::string counts = "SELECT (SELECT COUNT(*) FROM Point WHERE Name = 'K1'), (SELECT COUNT(*) FROM Point WHERE "
                               "Name = 'K2'), (SELECT COUNT(*) FROM [Point Obs]), (SELECT COUNT(*) FROM Segment), (SELECT "
                               "COUNT(*) FROM [Antenna Setup]), (SELECT COUNT(*) FROM [Position Solution]);";
    const std::string before = Sql(counts);
    // Three occupations and one event make four observations. Segments, set-ups and positions
    // number three each, one per occupation, as the event shares K1's segment and set-up and adds
    // no position.
    EXPECT_EQ(before, "1|1|4|3|3|3\n");

    ASSERT_EQ(group.BeginUndoAction("Remove occupations"), 1);
    EXPECT_EQ(k2.RemoveDBEntry(), 1);
    // With both occupations removed, two observations are left, the event's and the second file's,
    // and each still needs its segment and set-up. Positions drop from three to one, because the
    // event keeps none. Shared rows may go only with their last user.
    EXPECT_EQ(k1.RemoveDBEntry(), 1);
    EXPECT_EQ(k1.RemoveDBEntry(), 0) << "its observation is gone already";
    group.EndAction();
    // K2's point, observation, set-up, segment and position went; K1's point stays for the other
    // file, and its segment and set-up for the event that shares them.
    EXPECT_EQ(Sql(counts), "1|0|2|2|2|1\n");
    Cdgroupobj fresh;
    ASSERT_EQ(fresh.LoadFromKodrin(&client), 1);
    EXPECT_TRUE(fresh.surveys[0]->occupations.empty());
    EXPECT_EQ(fresh.surveys[0]->events.size(), 1u);
    ASSERT_EQ(fresh.surveys[1]->occupations.size(), 1u);
    EXPECT_STREQ(fresh.surveys[1]->occupations[0]->GetStatInfo()->point_.name, "K1");

    // Both removals lay in one action, so a single Undo brings back all the rows, the shared and
    // the unshared alike.
    client.TheUndoManager()->Undo();
    EXPECT_EQ(Sql(counts), before);
}

TEST_F(UlvantaProject, ASetterOfARowThatIsGoneChangesMemoryOnly)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    Cdoccobj& k1 = *group.surveys[0]->occupations[0];
    // The row is deleted behind the object's back, so k1 still carries an id that matches nothing.
    // The snapshot is taken after this, so any row the setter inserted or changed would show up.
    Sql("DELETE FROM Segment WHERE SegmentID = " + std::to_string(k1.GetSegData()->id) + ";");
    const std::string before = Sql("SELECT * FROM Segment;");
    k1.SetStartTime(k1.GetStartTime(0) + 1, 0, 1);
    EXPECT_EQ(Sql("SELECT * FROM Segment;"), before);
    // The imported inner and outer starts are equal, so after adding 1 to the inner start the two
    // differ by exactly 1. The edit was therefore kept in memory.
    EXPECT_EQ(k1.GetStartTime(0), k1.GetStartTime(1) + 1);
    // Without a client no action is opened.
    Cdgroupobj unbound;
    // With no client there is nothing to record an undo step in, and the call returns 0 as it does
    // for a nested action. The EndAction that follows has no open action to close and has to cope
    // with that.
    EXPECT_EQ(unbound.BeginUndoAction("x"), 0);
    unbound.EndAction();
}

// The spans of one satellite in the shape of the sqlite3 query below.
std::string Spans(const Cdsvobj& sv)
{
    std::ostringstream out;
    out.precision(17);
    std::vector<const Cdgpsobj*> spans;
    for (auto& g : sv.tracking) spans.push_back(g.get());
    // Sorts a list of plain pointers and leaves the satellite's own tracking order alone. The key
    // is the outer start, to match the query's order by StartWeek and StartSeconds.
    std::sort(spans.begin(), spans.end(), [](auto* a, auto* b) { return a->GetStartTime(1) < b->GetStartTime(1); });
    for (const Cdgpsobj* g : spans) {
        const gpsobinfo_t& d = g->data_;
        out << d.startWeek << '|' << d.startSeconds << '|' << d.stopWeek << '|' << d.stopSeconds << '|' << d.code << '|'
            << d.count1 << '|' << d.count5;
        // The eight flags stand for fFlag3 to fFlag10 in that order. The query turns each column
        // into 0 or 1 with <> 0, so the texts agree only while flags[k] holds 0 or 1 too.
        for (int k = 0; k < 8; ++k) out << '|' << d.flags[k];
        out << '\n';
    }
    return out.str();
}

// Used as a printf format with the satellite number as its one argument, so a literal percent sign
// added to the query would have to be doubled.
const char* const kStoredSpans =
    "SELECT StartWeek, StartSeconds, StopWeek, StopSeconds, FlagCode, FlagCount1, FlagCount5, fFlag3 <> 0, "
    "fFlag4 <> 0, fFlag5 <> 0, fFlag6 <> 0, fFlag7 <> 0, fFlag8 <> 0, fFlag9 <> 0, fFlag10 <> 0 FROM [GPS Flags] WHERE SVID = %d ORDER BY StartWeek, StartSeconds;";

std::string StoredSpansOf(int prn)
{
    // snprintf cuts a text that does not fit instead of failing, so the buffer has to grow along
    // with the query.
    char sql[400];
    std::snprintf(sql, sizeof sql, kStoredSpans, prn);
    return sql;
}

// The baseline session's reading of a GPS Flags row's five edit flags e1 to e5 (fFlag3 to
// fFlag7): L1 code = e3 or e4, L2 code = e5, L1 phase = e1, L2 phase = e2.
std::string EngineEdits(const std::string& row)
{
    // For example, 0|1|0|0|0 sets only e2 and gives "L2phase ". Columns after the fifth are
    // ignored, so rows that also carry FlagCount5 can be passed. A row with fewer than five
    // numbers gives a text that no expectation equals. The words come in a fixed order, each
    // followed by a space.
    int e[5] = {};
    if (std::sscanf(row.c_str(), "%d|%d|%d|%d|%d", &e[0], &e[1], &e[2], &e[3], &e[4]) != 5) return "unread: " + row;
    std::string out;
    if (e[2] || e[3]) out += "L1code ";
    if (e[4]) out += "L2code ";
    if (e[0]) out += "L1phase ";
    if (e[1]) out += "L2phase ";
    return out;
}

TEST_F(UlvantaProject, ASplitSpanGetsARowOfItsOwnAndAJoinDeletesItInOneUndoStep)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    Cdsvobj& sv = *group.surveys[0]->satellites[0];
    ASSERT_EQ(sv.GetPRN(), 3);
    ASSERT_EQ(sv.tracking.size(), 1u) << Spans(sv);
    const std::string before = Sql(StoredSpansOf(3));
    ASSERT_EQ(Normal(Spans(sv)), Normal(before));
    Cdgpsobj& first = *sv.tracking[0];
    const double wholeStop = first.GetStopTime(1);
    // The cut lies 4/14 of the way through the span: one of 70 s would be cut 20 s after its
    // start. The whole span's stop is remembered first, to check the undo at the end.
    const double cut = first.GetStartTime(1) + 4 * (wholeStop - first.GetStartTime(1)) / 14;

    ASSERT_EQ(group.BeginUndoAction("Cut"), 1);
    // The copy covers the same time as the first span until both are trimmed to the cut. The
    // reference to the first span survives the growth of tracking, because the list holds pointers
    // to the spans and not the spans themselves.
    Cdgpsobj* second = sv.AddGPSObjCopy(&first, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->data_.id, 0);
    EXPECT_NE(second->data_.id, first.data_.id);
    second->SetStartTime(cut, 1);
    first.SetStopTime(cut, 1);
    second->SetDisabled(kUlvantaL2Phase, 1, 1);
    group.EndAction();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [GPS Flags] WHERE SVID = 3;"), "2\n");
    EXPECT_EQ(Normal(Spans(sv)), Normal(Sql(StoredSpansOf(3))));
    {
        Cdgroupobj fresh;
        ASSERT_EQ(fresh.LoadFromKodrin(&client), 1);
        EXPECT_EQ(Spans(*fresh.surveys[0]->satellites[0]), Spans(sv));
        EXPECT_EQ(fresh.surveys[0]->satellites[0]->tracking[1]->IsDeleted(), 1) << "a span with a disabled observable";
        EXPECT_EQ(fresh.surveys[0]->satellites[0]->tracking[0]->IsDeleted(), 0);
    }
    // Joined again: the first span reaches the second's stop, the second's row goes.
    ASSERT_EQ(group.BeginUndoAction("Join"), 1);
    // The second span's stop is taken over before its row is deleted. The disabled L2 phase was
    // set on the second span only, so the row that remains equals the original in every column
    // compared.
    first.SetStopTime(second->GetStopTime(1), 1);
    EXPECT_EQ(second->DeleteDB(), 1);
    EXPECT_EQ(second->DeleteDB(), 0) << "its row is gone already";
    group.EndAction();
    EXPECT_EQ(Sql(StoredSpansOf(3)), before);

    tUndoManager& undo = *client.TheUndoManager();
    // The cut and the join were two actions. The first Undo takes back the join and leaves two
    // rows; the second takes back the cut and leaves the original row.
    undo.Undo();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [GPS Flags] WHERE SVID = 3;"), "2\n");
    undo.Undo();
    EXPECT_EQ(Sql(StoredSpansOf(3)), before);
    EXPECT_EQ(first.RefreshData(), 1);
    EXPECT_EQ(first.GetStopTime(1), wholeStop) << "the span reads its row again";
    Cdgroupobj again;
    ASSERT_EQ(again.LoadFromKodrin(&client), 1);
    EXPECT_EQ(Normal(Spans(*again.surveys[0]->satellites[0])), Normal(before));
}

TEST_F(UlvantaProject, DisableFlagsReadByTheBaselineSessionsRuleGiveExactlyTheObservablesDisabled)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    Cdgpsobj& span = *group.surveys[0]->satellites[0]->tracking[0];
    const std::string flags = "SELECT fFlag3 <> 0, fFlag4 <> 0, fFlag5 <> 0, fFlag6 <> 0, fFlag7 <> 0 FROM [GPS Flags] "
                              "WHERE GPSFlagID = " +
                              std::to_string(span.data_.id) + ";";
    // The expected texts follow the word order of EngineEdits, not the order in which the
    // observables are disabled: both L2 gives code before phase. P code and C/A code are separate
    // observables here but come out as the same L1code.
    struct Case {
        const char* what;
        std::vector<int> disabled;
        const char* engine;
    } cases[] = {
        {"nothing", {}, ""},
        {"L1 phase", {kUlvantaL1Phase}, "L1phase "},
        {"L2 phase", {kUlvantaL2Phase}, "L2phase "},
        {"L1 P code", {kUlvantaL1PCode}, "L1code "},
        {"L1 C/A code", {kUlvantaL1CACode}, "L1code "},
        {"L2 code", {kUlvantaL2Code}, "L2code "},
        {"both L2", {kUlvantaL2Phase, kUlvantaL2Code}, "L2code L2phase "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Enabling everything first makes the cases independent, otherwise the flags of earlier
        // cases would add up in the row.
        span.SetAllFlags(0, 1);
        for (int k : c.disabled) span.SetDisabled(k, 1, 1);
        EXPECT_EQ(EngineEdits(Sql(flags)), c.engine);
        EXPECT_EQ(span.IsAnyDisabled(), c.disabled.empty() ? 0 : 1);
    }
    // The delete toggle disables all of them; undeleting enables all.
    span.SetAllFlags(1, 1);
    EXPECT_EQ(EngineEdits(Sql(flags)), "L1code L2code L1phase L2phase ");
    span.SetAllFlags(0, 1);
    EXPECT_EQ(EngineEdits(Sql(flags)), "");
}

TEST_F(UlvantaProject, TheWindowsExclusionKeepsTheSurveyorsFlagsWithTheRowAcrossReopening)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    Cdgpsobj& span = *group.surveys[0]->satellites[1]->tracking[0];
    const std::string flags = "SELECT fFlag3 <> 0, fFlag4 <> 0, fFlag5 <> 0, fFlag6 <> 0, fFlag7 <> 0, FlagCount5 FROM "
                              "[GPS Flags] WHERE GPSFlagID = " + std::to_string(span.data_.id) + ";";
    span.SetDisabled(kUlvantaL2Phase, 1, 1);
    // Exclusion sets all five flags, so from those alone nobody could tell which one the surveyor
    // had set. FlagCount5 keeps that knowledge in the row: it reads 34 while the span is excluded
    // and 0 once the exclusion is lifted.
    span.SetExcludedByWindow(1, 1);
    EXPECT_EQ(EngineEdits(Sql(flags)), "L1code L2code L1phase L2phase ") << "excluded: nothing of it is processed";
    EXPECT_EQ(Sql(flags), "1|1|1|1|1|34\n") << "the window's mark and the surveyor's L2 phase";
    // On the second call all five flags are already set. If they were saved again as the
    // surveyor's own, lifting the exclusion would leave everything disabled.
    span.SetExcludedByWindow(1, 1);
    EXPECT_EQ(span.OwnDisabledMask(), 1 << kUlvantaL2Phase) << "excluding twice keeps the surveyor's flags";
    Cdgroupobj fresh;
    ASSERT_EQ(fresh.LoadFromKodrin(&client), 1);
    Cdgpsobj& reopened = *fresh.surveys[0]->satellites[1]->tracking[0];
    EXPECT_EQ(reopened.IsExcludedByWindow(), 1);
    EXPECT_EQ(reopened.OwnDisabledMask(), 1 << kUlvantaL2Phase);
    // Lifted through the reopened object and not the one that set it, which proves that the
    // surveyor's L2 phase came back from the row and not from memory.
    reopened.SetExcludedByWindow(0, 1);
    EXPECT_EQ(EngineEdits(Sql(flags)), "L2phase ");
    EXPECT_EQ(Sql(flags), "0|1|0|0|0|0\n");
}

TEST_F(UlvantaProject, TheDeleteToggleOfAnEventIsItsObservationStatus)
{
    ImportFile("two.dat", TwoStations());
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    ASSERT_EQ(group.surveys[0]->events.size(), 1u);
    Cdevtobj& event = *group.surveys[0]->events[0];
    const std::string status = "SELECT ObservationStatus FROM [Point Obs] WHERE PointObservationID = " +
                               std::to_string(event.GetData()->id) + ";";
    const std::string before = Sql(status);
    ASSERT_EQ(group.BeginUndoAction("Delete"), 1);
    EXPECT_EQ(event.WriteDeleted(1), 1);
    group.EndAction();
    EXPECT_EQ(Sql(status), "1\n");
    {
        Cdgroupobj fresh;
        ASSERT_EQ(fresh.LoadFromKodrin(&client), 1);
        EXPECT_EQ(fresh.surveys[0]->events[0]->IsDeleted(), 1);
        // The event lies within this occupation, yet its status belongs to its own observation, so
        // deleting the event must not mark the occupation.
        EXPECT_EQ(fresh.surveys[0]->occupations[0]->IsDeleted(), 0);
    }
    client.TheUndoManager()->Undo();
    EXPECT_EQ(Sql(status), before);
    // A survey has no row for it: memory only.
    EXPECT_EQ(group.surveys[0]->WriteDeleted(1), 0);
}

// The baselines of the group's occupations: a processed pair with its vector and solution, one
// not processed yet, and one the surveyor deleted, read as the rows hold them; the components
// turned at the from station as GeographicLib's local cartesian conversion gives them.
TEST_F(UlvantaProject, BaselinesAreReadWithTheirVectorsAtTheFromStation)
{
    ImportFile("two.dat", TwoStations());
    ImportFile("three.dat", kReference + Station("K3") + Epochs(10));
    Cdgroupobj group;
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    EXPECT_TRUE(group.baselines.empty()) << "no pairs yet";
    ASSERT_EQ(group.surveys.size(), 2u);
    Cdoccobj& k1 = *group.surveys[0]->occupations[0];
    Cdoccobj& k2 = *group.surveys[0]->occupations[1];
    Cdoccobj& k3 = *group.surveys[1]->occupations[0];
    const double dx = -2022.7712, dy = 468.6296, dz = -2610.2902;
    long solutionId = 0, vectorId = 0;
    {
        // Rows are made in the order their links need: the solution first, because the vector
        // stores its id, then the vector, because the pair stores the vector's id.
        tSolutionRS solutions;
        solutions.Open(nullptr, 3, 3, 512);
        solutions.AddNew(1);
        tSolutionTbl& row = solutions.RowData();
        // Emptying the row after AddNew gives the fields that are not set below a known zero
        // value.
        row = tSolutionTbl{};
        row.SolutionType = 4;
        row.SolutionFrequency = 1;
        row.Ratio = 8.5;
        row.ReferenceVariance = 1.75;
        row.RMS = 0.012;
        solutionId = solutions.UpdateAndMoveLast();
        solutions.Close();
        tVectorRS vectors;
        vectors.Open(nullptr, 3, 3, 512);
        vectors.AddNew(1);
        tVectorTbl& v = vectors.RowData();
        v = tVectorTbl{};
        v.SolutionID = static_cast<std::int32_t>(solutionId);
        v.StartTime = 1000.0;
        v.StopTime = 1600.0;
        v.ProcessorType = 0;
        v.SolutionQuality = 4;
        v.DeltaX = dx, v.DeltaY = dy, v.DeltaZ = dz;
        vectorId = vectors.UpdateAndMoveLast();
        vectors.Close();
        tPointObsPairRS pairs;
        pairs.Open(nullptr, 3, 3, 512);
        // A pair links observations by id, not stations, and its first observation becomes the
        // from end. A vector id of 0 means not processed yet, and a status of 1 means deleted. The
        // observation ids come from the group as first loaded, so the pairs are written before the
        // reload.
        const auto pair = [&](Cdoccobj& a, Cdoccobj& b, long vector, int status) {
            pairs.AddNew(1);
            tPointObsPairTbl& p = pairs.RowData();
            p = tPointObsPairTbl{};
            p.PtObsID1 = static_cast<std::int32_t>(a.GetObsData()->id);
            p.PtObsID2 = static_cast<std::int32_t>(b.GetObsData()->id);
            p.VectorID = static_cast<std::int32_t>(vector);
            p.ObservationStatus = status;
            return pairs.UpdateAndMoveLast();
        };
        // The checks below address the baselines by position, so these three calls must keep their
        // order: processed, open, deleted.
        pair(k1, k3, vectorId, 0);
        pair(k2, k3, 0, 0);
        pair(k3, k1, 0, 1);
        pairs.Close();
    }
    ASSERT_EQ(group.LoadFromKodrin(&client), 1);
    ASSERT_EQ(group.baselines.size(), 3u);
    const Cdblobj& processed = *group.baselines[0];
    // The occupations are fetched again from the group, since k1, k2 and k3 were taken from the
    // load before. Baseline ends are compared as station ids, although the pairs were written with
    // observation ids.
    const long p1 = group.surveys[0]->occupations[0]->GetStatInfo()->GetStatdbID(1);
    const long p3 = group.surveys[1]->occupations[0]->GetStatInfo()->GetStatdbID(1);
    EXPECT_EQ(processed.Getfromstat(), p1);
    EXPECT_EQ(processed.Gettostat(), p3);
    EXPECT_EQ(processed.IsDeleted(), 0);
    ASSERT_TRUE(processed.HasVector());
    EXPECT_EQ(processed.Getsolution(), 4);
    EXPECT_EQ(processed.Getprocessor(), 0);
    EXPECT_DOUBLE_EQ(processed.Getratio(), 8.5);
    EXPECT_DOUBLE_EQ(processed.Getrefvar(), 1.75);
    EXPECT_DOUBLE_EQ(processed.Getrms(), 0.012);
    EXPECT_EQ(processed.Getrdop(), kUlvantaNull) << "not kept in the project";
    // The vector row counts from the GPS epoch, so its 1000 s is read back with kUlvantaGpsEpoch
    // added.
    EXPECT_DOUBLE_EQ(processed.GetStartTime(), 1000.0 + kUlvantaGpsEpoch);
    EXPECT_DOUBLE_EQ(processed.GetStopTime(), 1600.0 + kUlvantaGpsEpoch);
    // The length follows from the three components alone, about 3335.39 here, and does not depend
    // on the turn into east, north and up.
    EXPECT_NEAR(processed.Getdistance(), std::sqrt(dx * dx + dy * dy + dz * dz), 1e-9);
    // The far end through geodetic coordinates, then local east, north and up at the from end.
    const a_point_t& from = group.surveys[0]->occupations[0]->GetStatInfo()->point_;
    // The expected values take another route: the from station in geocentric coordinates, the
    // vector added, the far end turned back to geodetic, then CartConvert with its local origin at
    // the from station. An error in the rotation would therefore not cancel out.
    const tECEF origin = Geocentric(from.latitude, from.longitude, from.height);
    double lat = 0, lon = 0, h = 0, e = 0, n = 0, u = 0;
    Geodetic(tECEF(origin.X() + dx, origin.Y() + dy, origin.Z() + dz), lat, lon, h);
    Tool("CartConvert -p 9 -l " + Triple(from.latitude, from.longitude, from.height), Triple(lat, lon, h), e, n, u);
    EXPECT_NEAR(processed.Getde(), e, 1e-4);
    EXPECT_NEAR(processed.Getdn(), n, 1e-4);
    EXPECT_NEAR(processed.Getdu(), u, 1e-4);
    // Not processed: ends only; the deleted pair keeps its mark, its from end the first
    // observation.
    const Cdblobj& open = *group.baselines[1];
    EXPECT_FALSE(open.HasVector());
    EXPECT_EQ(open.Getsolution(), 0);
    // Without a vector the components are kUlvantaNull, while the solution type is 0, so a reader
    // should ask HasVector before using them.
    EXPECT_EQ(open.Getde(), kUlvantaNull);
    const Cdblobj& deleted = *group.baselines[2];
    EXPECT_EQ(deleted.IsDeleted(), 1);
    EXPECT_EQ(deleted.Getfromstat(), p3);
    EXPECT_EQ(deleted.Gettostat(), p1);
    // The delete toggle of a baseline is its pair's status.
    ASSERT_EQ(group.BeginUndoAction("Delete"), 1);
    EXPECT_EQ(group.baselines[0]->WriteDeleted(1), 1);
    group.EndAction();
    EXPECT_EQ(Sql("SELECT ObservationStatus FROM [Point Obs Pair] WHERE PointObsPairID = " +
                  std::to_string(processed.GetBaselineID()) + ";"),
              "1\n");
    // Baselines refer to the surveys' occupations and have to go together with them.
    group.RemoveSurveyData();
    EXPECT_TRUE(group.baselines.empty());
}

} // namespace ulvanta_project_test

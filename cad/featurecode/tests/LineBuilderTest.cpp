// The feature line builder driven by scripted actions on coded points: the rows it writes, read
// back with sqlite3, and its arcs against ezdxf.
#include "LineWorkSupport.h"
#include "cad/featurecode/tFCLineBuilder.h"
#include "cad/featurecode/tFCProcedure.h"
#include "engine/db/tTableQuery.h"

#include <cmath>
#include <map>

using linework_test::LineWorkProject;

namespace {


// The geometry action object the builder asks for names and new points.
class ScriptedActions : public tFCGeometryActions {
public:
    // Makes the point and returns its id. While it is unset, CreatePointAt answers 0, the same
    // value that PointIDByName gives for an unknown name.
    std::function<std::int32_t(const tNEE&)> create;
    std::map<std::string, std::int32_t> names;
    tString error;
    std::int32_t CreatePointAt(const tNEE& at) override { return create ? create(at) : 0; }
    std::int32_t PointIDByName(const tString& name) override
    {
        const auto it = names.find(name.GetString());
        return it == names.end() ? 0 : it->second;
    }
    tString ErrorText() const override { return error; }
    bool Distances(std::int32_t, const tNEE&, std::int32_t, const tNEE&, tFCCoordinationParameters*, tFCPendingPoints&) override
    {
        return false;
    }
    bool DistancesAndAdjust(std::int32_t, const tNEE&, std::int32_t, const tNEE&, tFCCoordinationParameters*,
                            tFCPendingPoints&) override
    {
        return false;
    }
    bool DistancesAndOffsets(std::int32_t, const tNEE&, std::int32_t, const tNEE&, tFCCoordinationParameters*,
                             tFCPendingPoints&) override
    {
        return false;
    }
    // Makes the points of a rectangle's far side: its ids go to the pending list with emit flags.
    bool MakeRectangle(std::int32_t firstID, const tNEE& first, std::int32_t secondID, const tNEE&,
                       tFCCoordinationParameters*, tFCPendingPoints& pending) override
    {
        // Keeps the two ids and the first position so a test can check which points the builder
        // passed, and in which order.
        seen = {firstID, secondID};
        seenFirst = first;
        for (const std::int32_t id : rectangle)
            pending.points.emplace_back(id, 1);
        // An empty rectangle list makes the action fail, so a test has to fill it before a
        // rectangle can succeed.
        return !rectangle.empty();
    }
    bool CloseRectangle(std::int32_t, const tNEE&, std::int32_t, const tNEE&, std::int32_t, const tNEE&,
                        tFCCoordinationParameters*, tFCPendingPoints&) override
    {
        return false;
    }
    std::vector<std::int32_t> rectangle;
    std::pair<std::int32_t, std::int32_t> seen;
    tNEE seenFirst;
};

// Fixture that plays the part of the line-work engine for one builder. Points are made by name,
// then Process takes each through begin, actions and processing, and the rows are read from the
// project with SQL.
class LineBuilder : public LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        // New points asked for by the builder become real rows in the project, so lines that refer
        // to them can be found by the joins in Lines().
        actions.create = [this](const tNEE& at) { return AddPoint("NEW", at.East(), at.North()); };
        builder.SetGeometryActions(&actions);
        builder.Prepare(tTableQuery::TableID(-300));
        ASSERT_NE(builder.LinePacket(), nullptr);
    }
    void TearDown() override
    {
        // The packets are of the project's definitions: they go before the project closes.
        builder = tFCLineBuilder();
        LineWorkProject::TearDown();
    }

    // Registers the name in two places: ids, which Process uses, and the action object's names,
    // which JoinTo looks up. Reusing a name points both at the new row, while the older point
    // stays in the table.
    std::int32_t Point(const std::string& name, double east, double north)
    {
        const std::int32_t id = AddPoint(name.c_str(), east, north);
        ids[name] = id;
        actions.names[name] = id;
        return id;
    }

    // Applies one action word as the line-work engine does.
    void Act(const std::string& word)
    {
        tFCLineBuilder& b = builder;
        // Curves and ArcStart clear the other two kinds, whereas Lines only sets its own flag. The
        // words are compared whole, so Join, JoinLast and JoinTo: do not catch each other; the
        // name after JoinTo: starts at character 7.
        if (word == "Lines") b.SetFlags(tFCLineBuilder::kLines);
        else if (word == "Curves") { b.SetFlags(tFCLineBuilder::kCurves); b.ClearFlags(tFCLineBuilder::kLines | tFCLineBuilder::kArcStart); }
        else if (word == "ArcStart") { b.SetFlags(tFCLineBuilder::kArcStart); b.ClearFlags(tFCLineBuilder::kLines | tFCLineBuilder::kCurves); }
        else if (word == "ArcEnd") b.SetFlags(tFCLineBuilder::kArcEnd);
        else if (word == "Close") b.SetFlags(tFCLineBuilder::kClose);
        else if (word == "Start") b.SetFlags(tFCLineBuilder::kStart);
        else if (word == "End") b.SetFlags(tFCLineBuilder::kEnd);
        else if (word == "NoTangent") b.ClearFlags(tFCLineBuilder::kTangent);
        else if (word == "Join") b.SetFlags(tFCLineBuilder::kJoin);
        else if (word == "JoinLast") b.SetFlags(tFCLineBuilder::kJoinLast);
        else if (word == "AlternatingJoin") b.AlternatingJoin();
        else if (word.rfind("JoinTo:", 0) == 0) b.SetJoinToPoint(b.PointIDByName(tString(word.substr(7).c_str())));
        else ADD_FAILURE() << "unknown action " << word;
    }

    // Begins, acts and processes one point; false when the builder refused it.
    bool Process(const std::string& name, const std::string& words)
    {
        // The point must have been made with Point() first; at() throws for a name it does not
        // know.
        const std::int32_t id = ids.at(name);
        tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
        tSurveyPacket* packet = query->RecordData(tRecordHandle(query->PointTableID(), id));
        // On refusal neither the actions nor the processing run, so the flags are left as
        // BeginPoint left them.
        if (!builder.BeginPoint(tTableQuery::TableID(-300), id, packet))
            return false;
        std::istringstream in(words);
        for (std::string w; in >> w;)
            Act(w);
        builder.ProcessPoint();
        // Set only after processing, so while a point is begun and processed the current record is
        // still the one handled before it.
        tFCProcedure::SetCurrentRecordID(id);
        return true;
    }

    std::string Lines()
    {
        // Names each line by its two points, start first, in the order of the line ids. A line
        // whose point id has no row in Point drops out of the join and would show up as missing.
        return Sqlite("SELECT s.Name || '-' || e.Name FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
                      "JOIN Point e ON e.PointID = l.EndPointID ORDER BY l.[Line ID]");
    }
    // The text ends in a newline. Tests compare it as it is or pass it to stoi, which stops at the
    // newline.
    std::string Count(const char* table) { return Sqlite(std::string("SELECT count(*) FROM ") + table); }

    // Declared before the builder, which keeps a pointer to it, so it is destroyed after the
    // builder.
    ScriptedActions actions;
    tFCLineBuilder builder;
    std::map<std::string, std::int32_t> ids;
};

} // namespace

TEST(LineBuilderFlags, StartAsTheLanguageLeavesThemAndAlternate)
{
    tFCLineBuilder b;
    EXPECT_EQ(b.Flags(), 0x0081);
    // TestFlags is true only when every flag given is set: lines with tangent passes, while lines
    // with join fails although lines is set.
    EXPECT_TRUE(b.TestFlags(tFCLineBuilder::kLines | tFCLineBuilder::kTangent));
    EXPECT_FALSE(b.TestFlags(tFCLineBuilder::kLines | tFCLineBuilder::kJoin));
    b.AlternatingJoin();  // state 0: left unjoined, the next one joins
    EXPECT_TRUE(b.TestFlags(tFCLineBuilder::kAlternateSkipped));
    EXPECT_FALSE(b.TestFlags(tFCLineBuilder::kJoin));
    // Without Prepare there is no line packet: no point is accepted.
    EXPECT_FALSE(b.BeginPoint(1, 5, nullptr));
}

// Each script: points on the grid, the actions of each point in turn, and the rows expected.
TEST_F(LineBuilder, FlagScriptsWriteTheirRows)
{
    // The lines are the new rows in order; curves and arcs are counts of new rows. Start and End
    // both split a run: Join Start on C leaves out B-C, and End on B makes the Join on C open a
    // new run, so each gives A-B and C-D. Close adds one more element back to the first point:
    // three curves become four, and the arc from A through B to C is followed by a second arc.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> steps;  // point, actions
        std::string lines;
        int curves, arcs;
    } cases[] = {
        {"n points joined", {{"A", "Join"}, {"B", "Join"}, {"C", "Join"}, {"D", "Join"}}, "A-B\nB-C\nC-D\n", 0, 0},
        {"End", {{"A", "Join"}, {"B", "Join End"}, {"C", "Join"}, {"D", "Join"}}, "A-B\nC-D\n", 0, 0},
        {"Start", {{"A", "Join"}, {"B", "Join"}, {"C", "Join Start"}, {"D", "Join"}}, "A-B\nC-D\n", 0, 0},
        {"no Join", {{"A", ""}, {"B", ""}, {"C", "Join"}}, "B-C\n", 0, 0},
        {"JoinLast", {{"D", ""}, {"A", ""}, {"B", "JoinLast"}}, "A-B\n", 0, 0},
        {"JoinTo a known name", {{"A", ""}, {"B", "JoinTo:D"}}, "B-D\n", 0, 0},
        {"JoinTo an unknown name", {{"A", ""}, {"B", "JoinTo:NOSUCH"}}, "", 0, 0},
        {"AlternatingJoin",
         {{"A", "AlternatingJoin"}, {"B", "AlternatingJoin"}, {"C", "AlternatingJoin"}, {"D", "AlternatingJoin"}},
         "A-B\nC-D\n", 0, 0},
        {"Close with lines", {{"A", "Join"}, {"B", "Join"}, {"C", "Join Close"}}, "A-B\nB-C\nC-A\n", 0, 0},
        {"Close with curves", {{"A", "Curves"}, {"B", "Join"}, {"C", "Join"}, {"D", "Join Close"}}, "", 4, 0},
        {"Close with an arc", {{"A", "ArcStart"}, {"B", "Join"}, {"C", "Join ArcEnd Close"}}, "", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project state: the rows of the previous case are deleted, a new builder.
        Sqlite("SELECT 1");
        // A new builder starts with the default flags and no earlier points, so nothing carries
        // over from the previous script. It needs its action object and Prepare again before it
        // accepts a point.
        builder = tFCLineBuilder();
        builder.SetGeometryActions(&actions);
        builder.Prepare(tTableQuery::TableID(-300));
        ids.clear();
        // The four points lie on one circle at rising angles. No three of them are in line, so an
        // arc can be fitted through A, B and C.
        const double r = 20;
        Point("A", r * std::cos(0.2), r * std::sin(0.2));
        Point("B", r * std::cos(0.9), r * std::sin(0.9));
        Point("C", r * std::cos(1.7), r * std::sin(1.7));
        Point("D", r * std::cos(2.6), r * std::sin(2.6));
        // The tables keep growing from case to case, so the state before each script is noted and
        // only what was added is compared.
        const std::string linesBefore = Lines();
        const int curvesBefore = std::stoi(Count("Curve")), arcsBefore = std::stoi(Count("Arc"));
        for (const auto& [point, words] : c.steps)
            ASSERT_TRUE(Process(point, words)) << point;
        const std::string lines = Lines();
        // The new part is cut off by length, which is valid only if the old rows still come first
        // and unchanged.
        ASSERT_EQ(lines.substr(0, linesBefore.size()), linesBefore);
        EXPECT_EQ(lines.substr(linesBefore.size()), c.lines);
        EXPECT_EQ(std::stoi(Count("Curve")) - curvesBefore, c.curves);
        EXPECT_EQ(std::stoi(Count("Arc")) - arcsBefore, c.arcs);
    }
}

TEST_F(LineBuilder, APointProcessedTwiceInARowIsRefused)
{
    Point("A", 0, 0);
    Point("B", 10, 0);
    ASSERT_TRUE(Process("A", "Join"));
    ASSERT_TRUE(Process("B", "Join"));
    EXPECT_FALSE(Process("B", "Join"));
    // Called directly, because Process returned at the refusal and never reached it.
    builder.ProcessPoint();  // a second processing of the same point repeats nothing
    EXPECT_EQ(Lines(), "A-B\n");
}

TEST_F(LineBuilder, ABestFitArcRunsFromArcStartThroughTheMiddleToArcEnd)
{
    // The centre and radius are chosen first and the points computed from them, so the expected
    // centre is known exactly. The angles fall from 2.0 to 0.3, which makes the arc run clockwise.
    const double cx = 100, cy = 50, r = 30;
    Point("P1", cx + r * std::cos(2.0), cy + r * std::sin(2.0));
    Point("P2", cx + r * std::cos(1.2), cy + r * std::sin(1.2));
    Point("P3", cx + r * std::cos(0.3), cy + r * std::sin(0.3));
    ASSERT_TRUE(Process("P1", "ArcStart Join"));
    ASSERT_TRUE(Process("P2", "Join"));
    EXPECT_EQ(Count("Arc"), "0\n");  // the middle writes none
    ASSERT_TRUE(Process("P3", "ArcEnd Join"));
    // Rounding to nine places hides the last digits of the fit. The comparison takes the whole
    // output, so a second arc row would fail it too.
    EXPECT_EQ(Sqlite("SELECT StartPointID, EndPointID, round(Easting, 9), round(Northing, 9) FROM Arc"),
              std::to_string(ids["P1"]) + "|" + std::to_string(ids["P3"]) + "|100.0|50.0\n");
    const long arc = std::stol(Sqlite("SELECT [Arc ID] FROM Arc"));
    // This arc is clockwise and its id is kept with a minus sign; the anticlockwise arc built from
    // tangents further down has a positive one. Code that reads the slot has to drop the sign
    // before looking up the row.
    EXPECT_EQ(builder.CurrentSlot().arcID, -arc);  // stored negated
    EXPECT_EQ(Lines(), "");
    // The slot's tangents are the arc's: perpendicular to the radius at each end.
    const tFCLinePoint& s = builder.CurrentSlot();
    // The sine is 1 or -1 only when the two angles differ by a quarter turn. Taking its absolute
    // value accepts a tangent pointing either way along the arc. The angles are in radians,
    // measured like those used to place the points.
    EXPECT_NEAR(std::fabs(std::sin(s.endTangent - 0.3)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(std::sin(s.startTangent - 2.0)), 1.0, 1e-9);
}

TEST_F(LineBuilder, ABestFitArcThatCannotBeFittedIsLoggedAndNotWritten)
{
    // Three points on one straight line have no circle through them, so the fit must fail.
    Point("P1", 0, 0);
    Point("P2", 5, 0);
    Point("P3", 10, 0);
    ASSERT_TRUE(Process("P1", "ArcStart Join"));
    ASSERT_TRUE(Process("P2", "Join"));
    // Cleared just before the last point, so the single message expected below comes from the
    // failed fit. It has to name both ends of the arc, and an arcID of 0 marks the slot as having
    // no arc.
    log.clear();
    ASSERT_TRUE(Process("P3", "ArcEnd Join"));
    EXPECT_EQ(Count("Arc"), "0\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("P1"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("P3"), std::string::npos) << log[0];
    EXPECT_EQ(builder.CurrentSlot().arcID, 0);
}

TEST_F(LineBuilder, AnArcFromTangentsLeavesAlongTheIncomingLine)
{
    // P0 to P1 runs east; the arc from P1 to P2 leaves east, so its centre lies north of P1.
    Point("P0", 0, 0);
    Point("P1", 10, 0);
    Point("P2", 20, 10);
    ASSERT_TRUE(Process("P0", "Join"));
    // P1 is both the end of a line and the start of an arc. The row P0-P1 shows that ArcStart
    // governs the segment after the point and not the one leading to it.
    ASSERT_TRUE(Process("P1", "Join ArcStart"));
    ASSERT_TRUE(Process("P2", "Join ArcEnd"));
    EXPECT_EQ(Lines(), "P0-P1\n");
    // The chord runs at 45 degrees and the tangent at 0. An arc turns through twice that
    // difference, 90 degrees, and a bulge is the tangent of a quarter of the turn, so it is
    // tan(22.5 degrees), about 0.4142. The centre that fits is (10, 10) with a radius of 10.
    const double chord = std::atan2(10, 10), t0 = 0.0;
    char bulge[64];
    // Seventeen significant digits carry a double through text without loss, so the conversion
    // does not use up the 1e-9 tolerance.
    std::snprintf(bulge, sizeof bulge, "%.17g", std::tan((chord - t0) / 2));
    const auto oracle = Ezdxf({"{\"op\": \"bulge\", \"a\": " + Pt(10, 0) + ", \"b\": " + Pt(20, 10) +
                               ", \"bulge\": " + bulge + "}"});
    ASSERT_EQ(oracle.size(), 1u);
    const std::string row = Sqlite("SELECT Easting, Northing, fArcFlag FROM Arc");
    double e = 0, n = 0;
    int flag = 0;
    ASSERT_EQ(std::sscanf(row.c_str(), "%lf|%lf|%d", &e, &n, &flag), 3) << row;
    EXPECT_NEAR(e, oracle[0][0], 1e-9);
    EXPECT_NEAR(n, oracle[0][1], 1e-9);
    EXPECT_EQ(flag, -1);
    EXPECT_GT(builder.CurrentSlot().arcID, 0);
}

TEST_F(LineBuilder, CurvesKeepTangentContinuityUnlessNoTangent)
{
    const double r = 40;
    for (int i = 0; i < 5; ++i)
        Point("K" + std::to_string(i), r * std::cos(0.4 * i), r * std::sin(0.4 * i));
    // The extra words go to K2, so they take effect where the curve into K2 meets the curve into
    // K3. An ASSERT in here leaves only the lambda, not the whole test.
    auto run = [&](const char* third) {
        ASSERT_TRUE(Process("K0", "Curves"));
        ASSERT_TRUE(Process("K1", "Join"));
        ASSERT_TRUE(Process("K2", std::string("Join ") + third));
        ASSERT_TRUE(Process("K3", "Join"));
        ASSERT_TRUE(Process("K4", "Join End"));
    };
    run("");
    // Four curves; each one's end bearing is the next one's start bearing.
    const std::string tangent = Sqlite("SELECT StartBearing, EndBearing FROM Curve");
    std::vector<std::pair<double, double>> rows;
    {
        // Ordering by id puts the curves in the order they were drawn, which the comparison of
        // neighbours below depends on.
        std::istringstream in(Sqlite("SELECT StartBearing, EndBearing FROM Curve ORDER BY [Curve ID]"));
        for (std::string l; std::getline(in, l);) {
            double s = 0, e = 0;
            ASSERT_EQ(std::sscanf(l.c_str(), "%lf|%lf", &s, &e), 2);
            rows.emplace_back(s, e);
        }
    }
    // Five points give four curves. The angle expected further down is the step between points:
    // 0.4 radians is 22.918311805 degrees. The points run anticlockwise, so the bearing falls
    // along each curve and start minus end is positive; adding 360 before the remainder covers a
    // pass through north.
    ASSERT_EQ(rows.size(), 4u) << tangent;
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i - 1].second, rows[i].first, 1e-9) << i;
    // On a circle, each curve after the first is symmetric about its chord with the arc's own
    // tangents; the first starts along its chord.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(std::fmod(rows[i].first - rows[i].second + 360, 360), 22.918311805, 1e-6) << i;

    Sqlite("SELECT 1");
    // The same points are run again with a new builder, so the tangent flag is back at its default
    // before NoTangent clears it at K2.
    builder = tFCLineBuilder();
    builder.SetGeometryActions(&actions);
    builder.Prepare(tTableQuery::TableID(-300));
    run("NoTangent");
    std::vector<std::pair<double, double>> broken;
    {
        std::istringstream in(Sqlite("SELECT StartBearing, EndBearing FROM Curve ORDER BY [Curve ID]"));
        for (std::string l; std::getline(in, l);) {
            double s = 0, e = 0;
            ASSERT_EQ(std::sscanf(l.c_str(), "%lf|%lf", &s, &e), 2);
            broken.emplace_back(s, e);
        }
    }
    // The four rows of the first run are still there. Rows 4 to 7 belong to the second, which
    // makes row 6 the curve from K2 to K3.
    ASSERT_EQ(broken.size(), 8u);
    // The curve into K3 starts along its chord and the one before it is not turned to meet it.
    const double chordK2K3 = 90 - (0.4 * 2.5 + M_PI / 2) * 180 / M_PI;
    EXPECT_NEAR(std::fmod(broken[6].first - std::fmod(chordK2K3 + 720, 360) + 360, 360), 0, 1e-6);
}

TEST_F(LineBuilder, PointsAnActionMadeAreJoinedInTurn)
{
    Point("A", 0, 0);
    Point("B", 10, 0);
    const std::int32_t c = Point("C", 10, 5), d = Point("D", 0, 5);
    // The action will report C and D as the points it made. Both already exist in the project, so
    // the line between them can be read back by name.
    actions.rectangle = {c, d};
    ASSERT_TRUE(Process("A", "Join"));
    const std::int32_t b = ids["B"];
    tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
    // B is taken through by hand and not with Process, because the rectangle has to be made after
    // BeginPoint and before ProcessPoint.
    ASSERT_TRUE(builder.BeginPoint(tTableQuery::TableID(-300), b, query->RecordData(tRecordHandle(query->PointTableID(), b))));
    Act("Join");
    EXPECT_TRUE(builder.MakeRectangle(nullptr));
    // The builder passes the point before as the first corner and the current one as the second.
    EXPECT_EQ(actions.seen, std::make_pair(ids["A"], b));
    EXPECT_EQ(actions.seenFirst.East(), 0.0);
    builder.ProcessPoint();
    // The segment into B is written first, then the points from the pending list are joined to
    // each other; B itself is not joined to C. Processing empties the list, so the next point does
    // not repeat them.
    EXPECT_EQ(Lines(), "A-B\nC-D\n");
    EXPECT_TRUE(builder.PendingPoints().points.empty());
}

TEST_F(LineBuilder, EngineErrorsAreLoggedWithTheirText)
{
    log.clear();
    // With an empty error text nothing is logged, so the call may be made without first checking
    // for an error.
    builder.ReportEngineError();
    EXPECT_TRUE(log.empty());
    actions.error = "no such point";
    builder.ReportEngineError();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("  (no such point)"), std::string::npos) << log[0];
}

TEST_F(LineBuilder, EmittedRecordsGoToTheirNamedSelectionSets)
{
    Point("A", 0, 0);
    Point("B", 10, 0);
    for (const char* name : {"A", "B"}) {
        const std::int32_t id = ids[name];
        tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
        // Done by hand because targets can only be given between BeginPoint and ProcessPoint, and
        // they must be set again for every point.
        ASSERT_TRUE(builder.BeginPoint(tTableQuery::TableID(-300), id,
                                       query->RecordData(tRecordHandle(query->PointTableID(), id))));
        // BeginPoint forgets the targets of the point before.
        builder.SetSelectionTarget(tFCLineBuilder::kPointKind, "Kerb points", 0);
        builder.SetSelectionTarget(tFCLineBuilder::kLineWorkKind, "Kerb lines", 0);
        // 7 is not one of the kinds handled. The call is accepted without effect, and the last
        // query confirms that not even an empty set of that name is created.
        builder.SetSelectionTarget(7, "ignored", 0);
        Act("Join");
        builder.ProcessPoint();
    }
    // A gives only its point, as there is nothing to join it to yet. For B the line is recorded
    // before the point, which fixes the order of the three rows. The line id is cut to its first
    // character to drop the newline, so it has to be a single digit, as it is for the first line.
    EXPECT_EQ(Sqlite("SELECT n.[Selection set name], d.[Table name], d.[Record ID] FROM [Selection Set Data] d "
                     "JOIN [Selection Set Name] n ON n.[Selection set name ID] = d.[Selection set name ID] "
                     "ORDER BY d.[Selection set data ID]"),
              "Kerb points|Point|" + std::to_string(ids["A"]) + "\nKerb lines|Line|" +
                  Sqlite("SELECT [Line ID] FROM Line").substr(0, 1) + "\nKerb points|Point|" +
                  std::to_string(ids["B"]) + "\n");
    EXPECT_EQ(Sqlite("SELECT count(*) FROM [Selection Set Name] WHERE [Selection set name] = 'ignored'"), "0\n");
}

TEST_F(LineBuilder, FurtherRowsOfOnePointTakeACopyOfALocalStyle)
{
    std::vector<std::int32_t> copied;
    // Stands in for copying a style and returns a recognisable id: style 5 becomes 105. The hook
    // is static and holds the local vector by reference, so it is cleared again once the point has
    // been processed.
    tFCLineBuilder::LocalLineStyleCopy() = [&](std::int32_t style) {
        copied.push_back(style);
        return style + 100;
    };
    Point("A", 0, 0);
    Point("B", 10, 0);
    ASSERT_TRUE(Process("A", ""));
    const std::int32_t b = ids["B"];
    tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
    ASSERT_TRUE(builder.BeginPoint(tTableQuery::TableID(-300), b, query->RecordData(tRecordHandle(query->PointTableID(), b))));
    // Field 4 of the line packet ends up in the LineStyleID column read below. It is set after
    // BeginPoint and before processing, so both lines of this point start out with style 5.
    builder.LinePacket()->SetField(4, static_cast<std::int32_t>(5));
    Act("Join");
    builder.SetJoinToPoint(ids["A"]);  // the join-to line comes first, then the segment
    builder.ProcessPoint();
    tFCLineBuilder::LocalLineStyleCopy() = nullptr;
    EXPECT_EQ(Sqlite("SELECT LineStyleID FROM Line ORDER BY [Line ID]"), "5\n105\n");
    // Two lines were written but only one copy was made. The first row keeps style 5 itself, and
    // the second asks for a copy of the original 5.
    EXPECT_EQ(copied, std::vector<std::int32_t>{5});
}

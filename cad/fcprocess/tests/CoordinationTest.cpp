// Figures from taped distances: the parameter text and the corners the five constructions make,
// on plain grid coordinates against plane trigonometry.
#include "cad/fcprocess/tFCCoordination.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCLineBuilder.h"
#include "cad/featurecode/tests/LineWorkSupport.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tTableQuery.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"

#include <cmath>

namespace {

// Checks how a figure's parameter text is parsed and which corners each construction writes to a
// project that holds the line from A to B. A construction takes the two line points, their
// coordinates and the parsed parameters, stores new points made from the template and fills a
// pending list in the order the corners are to be joined. The tests read back that list and the
// coordinate rows in the database. Point lookup uses a selection shared by all figure objects,
// which the fixture sets and shuts down. The last tests drive the same constructions through a
// line builder and a procedure.
std::string Dumped(const char* text, int names, int* accepted = nullptr)
{
    // The parser's return value is kept apart from the dump because refused text can still leave
    // entries behind. The cut removes the heading line, so the cases list only names and legs.
    tFCCoordinationParameters p;
    const int ok = p.Parse(text, names);
    if (accepted)
        *accepted = ok;
    return p.DumpText().substr(std::strlen("tFCCoordinationParameters\n"));
}

// The line from A at (0,0) to B at (10,0) runs due east, so in the expected corners right means a
// smaller northing and left a larger one.
class Figures : public linework_test::LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        a = AddPoint("A", 0, 0);
        b = AddPoint("B", 10, 0);
        Select({a, b});
        figure.PrepareTemplate(PointTable());
        // A figure without a template makes no points and still answers 1, so a missing template
        // has to stop the test here; otherwise the later failures would point at the geometry.
        ASSERT_NE(figure.Template(), nullptr);
    }
    // What was set up last goes first: the seams, the shared selection and the figure's template
    // are dropped before the base fixture takes down the project they work on.
    void TearDown() override
    {
        RemoveLineWorkSeams();
        tFCCoordination::Shutdown();
        figure = tFCCoordination();
        LineWorkProject::TearDown();
    }
    long PointTable() { return KodrinClient::InternalClient()->TableQuery()->PointTableID(); }
    // Replaces the selection of an earlier call; points are not added to it. The duplicate name
    // test relies on this when it selects anew for each case.
    void Select(const std::vector<std::int32_t>& ids)
    {
        tSelectionSet set;
        for (const std::int32_t id : ids)
            set.Add(0, tRecordHandle(PointTable(), id), nullptr);
        tFCCoordination::Initialise(set);
    }
    tFCCoordinationParameters Parameters(const char* text, int names = 2)
    {
        tFCCoordinationParameters p;
        EXPECT_EQ(p.Parse(text, names), 1) << text;
        return p;
    }
    // The list as names ("-" for the end of the figure) with a star for each point created.
    std::string Listed(const tFCPendingPoints& list)
    {
        std::string out;
        for (const auto& [id, created] : list.points) {
            if (id == 0) {
                out += "- ";
                continue;
            }
            out += Sqlite("SELECT Name FROM Point WHERE PointID = " + std::to_string(id)).substr(0) ;
            // The query result ends in a line feed, which is overwritten by the mark. "100" as a
            // created point becomes "100*" and gets its blank below; "B" as an existing one
            // becomes "B" and a blank.
            out.back() = created ? '*' : ' ';
            if (created)
                out += ' ';
        }
        return out;
    }
    std::string Where(const std::string& name)
    {
        // The corner as the construction wrote it: its grid coordinate row.
        return Sqlite("SELECT round(c.Easting, 9) || ',' || round(c.Northing, 9) FROM NECoordinate c JOIN Point p "
                      "ON p.PointID = c.PointID WHERE p.Name = '" + name + "'");
    }
    // East comes first here, as in AddPoint, while tNEE takes north first. The elevation stays
    // null, which the constructions accept.
    static tNEE At(double east, double north) { return tNEE(north, east, kNullDouble); }

    tFCCoordination figure;
    std::int32_t a = 0, b = 0;
};

} // namespace

// After P, as many tokens as there are names are taken as they stand: "P12 P14 5" gives the names
// 12 and P14, and "P 5" uses up its 5 as a name. A number without a letter goes right, or left
// when negative. Reading stops at the first token that makes no sense and keeps what came before,
// so "R3 x5" is refused but still holds Rt 3.
TEST(FigureParameters, TheTextIsReadTokenByToken)
{
    struct Case {
        const char* text;
        int names;
        int accepted;
        const char* dumped;
    } cases[] = {
        {"R10 L5 L10", 2, 1, "P [] D []\nRt 10\nLt 5\nLt 10\n"},
        {"", 2, 1, "P [] D []\n"},
        {"   ", 2, 1, "P [] D []\n"},
        {"  R1   l2  ", 2, 1, "P [] D []\nRt 1\nLt 2\n"},
        {"P 12 14 5", 2, 1, "P [12] [14] D []\nRt 5\n"},
        {"P12 P14 5", 2, 1, "P [12] [P14] D []\nRt 5\n"},
        {"P A B C 5", 3, 1, "P [A] [B] [C] D []\nRt 5\n"},
        {"P 5", 2, 1, "P [5] D []\n"},
        {"D100 5 5", 2, 1, "P [] D [100]\nRt 5\nRt 5\n"},
        {"D 7 F3 b2", 2, 1, "P [] D [7]\nFw 3\nBk 2\n"},
        {"-5 +3 .5", 2, 1, "P [] D []\nLt 5\nRt 3\nRt 0.5\n"},
        {"x5 R3", 2, 0, "P [] D []\n"},
        {"R3 x5", 2, 0, "P [] D []\nRt 3\n"},
        {"Rabc", 2, 0, "P [] D []\n"},
        {"R", 2, 0, "P [] D []\n"},
    };
    for (const Case& c : cases) {
        // Starts at -1, which is no answer of the parser, so a result that was never stored cannot
        // pass for a refusal.
        int accepted = -1;
        EXPECT_EQ(Dumped(c.text, c.names, &accepted), c.dumped) << c.text;
        EXPECT_EQ(accepted, c.accepted) << c.text;
    }
    // A new parse replaces the whole content.
    tFCCoordinationParameters p;
    p.Parse("P A B D9 R1", 2);
    p.Parse("L2", 2);
    EXPECT_EQ(p.DumpText(), "tFCCoordinationParameters\nP [] D []\nLt 2\n");
    // Without a D in the latest text there is no name for new points, and the 9 of the earlier
    // parse must not survive.
    EXPECT_EQ(p.NewPointName(), nullptr);
}

// Distances are typed in the display units and kept in metres.
TEST_F(Figures, LengthsAreReadInTheDisplayUnits)
{
    tDisplaySettings settings;
    // Global puts a local object in place and hands back the previous one, which has to return
    // before this test ends.
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    settings.ShowUnits(0);
    settings.DistanceUnits(luInternationalFeet);
    settings.CoordinateUnits(luInternationalFeet);
    // The conversion library takes over the units only when told to, so the call is needed after
    // the change and again after the restore.
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    tFCCoordinationParameters p;
    const int ok = p.Parse("R10 -2.5", 2);
    // Restored before the first ASSERT, since a failing one would leave the test with the global
    // pointing at a dead local.
    tDisplaySettings::Global(before);
    tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(p.Entries().size(), 2u);
    // 10 feet are 3.048 m. The sign of -2.5 goes into the direction, and the distance is kept
    // positive as 0.762 m.
    EXPECT_NEAR(p.Entries()[0].distance, 3.048, 1e-9);
    EXPECT_EQ(p.Entries()[1].direction, tFCCoordinationParameters::dLeft);
    EXPECT_NEAR(p.Entries()[1].distance, 0.762, 1e-9);
}

TEST_F(Figures, DistancesTurnFromTheLineAtItsEnd)
{
    tFCCoordinationParameters p = Parameters("D100 R10 L5 L10");
    tFCPendingPoints list;
    ASSERT_EQ(figure.Distances(a, At(0, 0), b, At(10, 0), p, list), 1);
    // The list starts at B because the line from A is already there, and it ends with the zero id
    // that closes the figure. New names count up from the number after D.
    EXPECT_EQ(Listed(list), "B 100* 101* 102* - ");
    // A yes or no answer and not a count: three corners were made and the result is 1.
    EXPECT_EQ(list.Constructed(), 1);
    // Right of east is south: (10, -10), then east 5, then north 10.
    EXPECT_EQ(Where("100"), "10.0,-10.0\n");
    EXPECT_EQ(Where("101"), "15.0,-10.0\n");
    EXPECT_EQ(Where("102"), "15.0,0.0\n");
    ASSERT_EQ(selected.size(), 3u);  // the new points join the run's output
}

TEST_F(Figures, DistancesAndAdjustCloseOnTheFirstPoint)
{
    const std::int32_t longB = AddPoint("B2", 10.1, 0);
    tFCCoordinationParameters p = Parameters("D1 R5 R10 R5");
    tFCPendingPoints list;
    ASSERT_EQ(figure.DistancesAndAdjust(a, At(0, 0), longB, At(10.1, 0), p, list), 1);
    // Three legs make two new corners. The third would end on the first point, so the existing A
    // is listed in its place and no point is created on top of it.
    EXPECT_EQ(Listed(list), "B2 1* 2* A - ");
    // The 5 legs stay 5; the 10 leg takes the whole measured side of 10.1.
    EXPECT_EQ(Where("1"), "10.1,-5.0\n");
    EXPECT_EQ(Where("2"), "0.0,-5.0\n");

    // Every leg across the line: nothing to share out, every leg is computed.
    tFCCoordinationParameters across = Parameters("D7 R5 B5");
    tFCPendingPoints plain;
    ASSERT_EQ(figure.DistancesAndAdjust(a, At(0, 0), b, At(10, 0), across, plain), 1);
    EXPECT_EQ(Listed(plain), "B 7* 8* - ");
    // R5 goes south to (10,-5) and B5 straight back to (10,0). Point 8 is created although it
    // falls on B, and the list does not close on A.
    EXPECT_EQ(Where("8"), "10.0,0.0\n");

    tFCCoordinationParameters one = Parameters("R5");
    tFCPendingPoints none;
    // One leg cannot form a closed figure, so it is refused and not adjusted.
    EXPECT_EQ(figure.DistancesAndAdjust(a, At(0, 0), b, At(10, 0), one, none), 0);
    EXPECT_EQ(figure.Error(), tFCCoordination::eEntryCount);
}

TEST_F(Figures, OffsetsRectanglesAndTheirErrors)
{
    tFCCoordinationParameters offsets = Parameters("D20 F4 L3 B2 R1");
    tFCPendingPoints list;
    // The entries are read in pairs, a distance along the line and an offset across it, each pair
    // measured from A. F4 L3 gives (4,3); B2 R1 goes 2 behind A and 1 to the right, giving
    // (-2,-1). The list holds the new points alone, without B in front.
    ASSERT_EQ(figure.DistancesAndOffsets(a, At(0, 0), b, At(10, 0), offsets, list), 1);
    EXPECT_EQ(Listed(list), "20* 21* - ");
    EXPECT_EQ(Where("20"), "4.0,3.0\n");
    EXPECT_EQ(Where("21"), "-2.0,-1.0\n");

    tFCCoordinationParameters rect = Parameters("D30 R5");
    tFCPendingPoints r;
    // One side is enough: it is set off at B and again at A, and the list returns to A to close
    // the figure.
    ASSERT_EQ(figure.MakeRectangle(a, At(0, 0), b, At(10, 0), rect, r), 1);
    EXPECT_EQ(Listed(r), "B 30* 31* A - ");
    EXPECT_EQ(Where("30"), "10.0,-5.0\n");
    EXPECT_EQ(Where("31"), "0.0,-5.0\n");

    const std::int32_t c = AddPoint("C", 10, -5);
    tFCCoordinationParameters close = Parameters("D40");
    tFCPendingPoints cl;
    // The fourth corner is A shifted by the step from B to C: (0,0) plus (0,-5). The text supplies
    // no distance, just the name of the new point.
    ASSERT_EQ(figure.CloseRectangle(a, At(0, 0), b, At(10, 0), c, At(10, -5), close, cl), 1);
    EXPECT_EQ(Listed(cl), "C 40* A - ");
    EXPECT_EQ(Where("40"), "0.0,-5.0\n");

    // These texts all parse; it is the construction that refuses them, because the number of
    // entries does not suit it or a named point cannot be found.
    struct Case {
        const char* what;
        const char* text;
        int construction;  // 0 MakeRectangle, 1 CloseRectangle, 2 DistancesAndOffsets, 3 Distances
        int error;
    } cases[] = {
        {"a rectangle without its side", "", 0, 2},
        {"a rectangle with two sides", "R5 R6", 0, 2},
        {"closing with a distance", "R5", 1, 2},
        {"offsets without a partner", "F4", 2, 2},
        {"a single name", "R5 P A", 3, 1},
        {"an unknown name", "P A NOSUCH 5", 3, 1},
    };
    for (const Case& k : cases) {
        tFCCoordinationParameters p = Parameters(k.text);
        tFCPendingPoints out;
        int ok = 0;
        switch (k.construction) {
        case 0: ok = figure.MakeRectangle(a, At(0, 0), b, At(10, 0), p, out); break;
        case 1: ok = figure.CloseRectangle(a, At(0, 0), b, At(10, 0), c, At(10, -5), p, out); break;
        case 2: ok = figure.DistancesAndOffsets(a, At(0, 0), b, At(10, 0), p, out); break;
        default: ok = figure.Distances(a, At(0, 0), b, At(10, 0), p, out); break;
        }
        EXPECT_EQ(ok, 0) << k.what;
        // The code has to be compared before the text is fetched: ErrorText clears the error,
        // while Error leaves it in place.
        EXPECT_EQ(figure.Error(), k.error) << k.what;
        EXPECT_FALSE(figure.ErrorText().IsEmpty()) << k.what;
        EXPECT_EQ(figure.Error(), 0) << k.what;  // read once
    }
    // Closing with no points to close: an empty text succeeds.
    tFCCoordinationParameters empty = Parameters("");
    tFCPendingPoints e;
    EXPECT_EQ(figure.CloseRectangle(a, At(0, 0), b, At(10, 0), c, At(10, -5), empty, e), 1);
    // A reference point without coordinates.
    tFCPendingPoints n;
    tFCCoordinationParameters r5 = Parameters("R5");
    // The missing northing alone makes B unusable, even though its easting and elevation are
    // given.
    EXPECT_EQ(figure.MakeRectangle(a, At(0, 0), b, tNEE(kNullDouble, 10, 0), r5, n), 0);
    EXPECT_EQ(figure.Error(), tFCCoordination::eReferencePoint);
}

TEST_F(Figures, NamedPointsReplaceTheLinePoints)
{
    const std::int32_t p12 = AddPoint("12", 100, 100), p14 = AddPoint("14", 100, 110);
    // Initialise has to be given the new points as well, since names are looked for in the
    // selection first.
    Select({a, b, p12, p14});
    tFCCoordinationParameters p = Parameters("P 12 14 D50 5");
    tFCPendingPoints list;
    ASSERT_EQ(figure.Distances(a, At(0, 0), b, At(10, 0), p, list), 1);
    EXPECT_EQ(Listed(list), "14 50* - ");
    // North from 12 to 14; right of north is east.
    EXPECT_EQ(Where("50"), "105.0,110.0\n");
}

// In the first case 12-1 is listed before 12 and the exact name is still chosen, so the search may
// not stop at the first duplicate. 12-1 stands in for 12 when the selection has no exact match,
// even though the project does have one. 12-1a does not count as a duplicate, since its ending is
// not a plain number.
TEST_F(Figures, AnExactNameWinsOverItsNumberedDuplicates)
{
    const std::int32_t dup = AddPoint("12-1", 1, 1), exact = AddPoint("12", 2, 2), other = AddPoint("12-1a", 3, 3);
    struct Case {
        std::vector<std::int32_t> selection;
        const char* name;
        std::int32_t found;
    } cases[] = {
        {{dup, exact, other}, "12", exact},
        {{other, dup}, "12", dup},
        {{other}, "12", exact},  // not in the selection: the project's point of that name
        {{other}, "12-1a", other},
        {{}, "NOSUCH", 0},
    };
    for (const Case& c : cases) {
        Select(c.selection);
        // A failed search must set the id to 0 and not leave the -1 in it.
        std::int32_t id = -1;
        EXPECT_EQ(figure.FindPointByName(c.name, id), c.found != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(id, c.found) << c.name;
    }
}

TEST_F(Figures, WithoutATemplateNothingIsMadeAndSuccessIsReported)
{
    tFCCoordination bare;
    tFCCoordinationParameters p = Parameters("R5");
    tFCPendingPoints list;
    EXPECT_EQ(bare.MakeRectangle(a, At(0, 0), b, At(10, 0), p, list), 1);
    EXPECT_TRUE(list.points.empty());
    // The two points are A and B of the fixture, so nothing was stored in spite of the reported
    // success.
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Point"), "2\n");
}

TEST_F(Figures, ANewPointAtAPositionGetsTheFigureSource)
{
    const std::int32_t id = figure.CreatePointAt(At(7, 8));
    ASSERT_NE(id, 0);
    EXPECT_EQ(Sqlite("SELECT round(Easting, 9) || ',' || round(Northing, 9) FROM NECoordinate WHERE PointID = " +
                     std::to_string(id)),
              "7.0,8.0\n");
    EXPECT_EQ(Sqlite("SELECT s.Type || '|' || s.Description FROM NECoordinate c JOIN SourceReference s ON "
                     "s.ExternalFileReferenceID = c.HorizSourceRefID WHERE c.PointID = " + std::to_string(id)),
              "52|Feature code figure\n");
    EXPECT_EQ(figure.PointIDByName("B"), b);
}

// Corners made from one template: the first takes the template's point style; every further one,
// when that style is local to its points, a copy of its own.
TEST_F(Figures, FurtherCornersGetTheirOwnCopyOfALocalPointStyle)
{
    ASSERT_EQ(1, tDesktop::Open(KodrinClient::InternalClient()));
    tPointStyle tree;
    tree.SetName("Tree");
    tree.symbol = "Circle";
    ASSERT_TRUE(tDesktop::ThePointStyleLib()->Store(tree));
    tPointStyle local = tree;
    // The copy still carries the id of the stored Tree; with 0 it is stored as a style of its own.
    // The reference to Tree and the numbered name are what mark it as local.
    local.SetID(0);
    local.SetName("Tree" + std::string(tNameUtility::DuplicateSeparator().GetString()) + "1");
    local.SetStyleRef(tree.ID());
    local.SetColour(255);
    ASSERT_TRUE(tDesktop::ThePointStyleLib()->Store(local));
    for (const auto& [style, copies] : {std::pair{tree.ID(), false}, std::pair{local.ID(), true}}) {
        tTableQuery query;
        std::unique_ptr<tSurveyPacket> coded(query.Definition(PointTable())->Generate());
        coded->SetField(coded->Definition()->FieldIndex("PointStyleID"), style);
        figure.AssignTemplate(coded.get());
        // Both rounds write to the same project, so they use different start numbers to keep the
        // names of their corners apart.
        tFCCoordinationParameters rect = Parameters(copies ? "D60 R5" : "D50 R5");
        tFCPendingPoints r;
        ASSERT_EQ(figure.MakeRectangle(a, At(0, 0), b, At(10, 0), rect, r), 1);
        const std::string first = copies ? "60" : "50", second = copies ? "61" : "51";
        // The first corner takes the template's style unchanged in both rounds.
        EXPECT_EQ(Sqlite("SELECT PointStyleID FROM Point WHERE Name = '" + first + "'"), std::to_string(style) + "\n");
        const std::string made = Sqlite("SELECT s.Name || ':' || s.Colour || ':' || s.PointStyleRef FROM Point p "
                                        "JOIN [Point Style] s ON s.PointStyleID = p.PointStyleID WHERE p.Name = '" +
                                        second + "'");
        // Number 1 is taken by the template's own style, so the copy becomes number 2 and keeps
        // colour 255 and the reference to Tree. A library style is shared and not copied.
        if (copies)
            EXPECT_EQ(made, "Tree" + std::string(tNameUtility::DuplicateSeparator().GetString()) + "2:255:" +
                                std::to_string(tree.ID()) + "\n");
        else
            EXPECT_EQ(made, "Tree:0:0\n");
    }
    tDesktop::Close();
}

// The line builder hands its last two points to the construction and joins the corners in turn.
TEST_F(Figures, TheLineBuilderJoinsTheCornersOfARectangle)
{
    tFCLineBuilder builder;
    builder.SetGeometryActions(&figure);
    builder.Prepare(PointTable());
    tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
    auto begin = [&](std::int32_t id) {
        return builder.BeginPoint(PointTable(), id, query->RecordData(tRecordHandle(PointTable(), id)));
    };
    ASSERT_TRUE(begin(a));
    builder.SetFlags(tFCLineBuilder::kJoin);
    builder.ProcessPoint();
    ASSERT_TRUE(begin(b));
    builder.SetFlags(tFCLineBuilder::kJoin);
    tFCCoordinationParameters p = Parameters("D60 L4");
    // Called after B has begun and before it is processed: at this moment A is the previous point
    // and B the current one, which gives the construction its line. ProcessPoint then draws A-B
    // and the sides that follow.
    ASSERT_TRUE(builder.MakeRectangle(&p));
    builder.ProcessPoint();
    EXPECT_EQ(Sqlite("SELECT s.Name || '-' || e.Name FROM Line l JOIN Point s ON s.PointID = l.StartPointID "
                     "JOIN Point e ON e.PointID = l.EndPointID ORDER BY l.[Line ID]"),
              "A-B\nB-60\n60-61\n61-A\n");
    EXPECT_EQ(Where("60"), "10.0,4.0\n");
    EXPECT_EQ(Where("61"), "0.0,4.0\n");
    builder = tFCLineBuilder();
}

// A procedure's hooks reach its own line builder and figure object.
TEST_F(Figures, AProceduresHooksDriveItsOwnLineWork)
{
    // The seams have to be in place before BeginTable, so that each procedure gets its own figure
    // object and that figure its template.
    InstallLineWorkSeams();
    tFCProcedure fence, other;
    fence.BeginTable(PointTable());
    other.BeginTable(PointTable());
    EXPECT_EQ(fence.GeometryActions(), &LineWorkOf(fence).coordination);
    EXPECT_NE(fence.GeometryActions(), other.GeometryActions());
    EXPECT_NE(LineWorkOf(fence).coordination.Template(), nullptr);
    tTableQuery* query = KodrinClient::InternalClient()->TableQuery();
    for (const std::int32_t id : {a, b}) {
        tSurveyPacket* packet = query->RecordData(tRecordHandle(PointTable(), id));
        fence.ApplyValues(PointTable(), id, packet);
        // The flag belongs between ApplyValues, which begins the point, and FinishLineWork, which
        // processes it. The first point has nothing to join to, so two points give one line.
        LineWorkOf(fence).builder.SetFlags(tFCLineBuilder::kJoin);
        fence.FinishLineWork();
    }
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Line"), "1\n");
    // The second procedure saw no points, so an empty slot shows that the line work of the first
    // did not reach it.
    EXPECT_EQ(LineWorkOf(other).builder.CurrentSlot().pointID, 0);
    RemoveLineWorkSeams();
    EXPECT_EQ(fence.GeometryActions(), nullptr);
}

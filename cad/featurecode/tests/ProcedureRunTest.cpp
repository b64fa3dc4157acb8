// Running a procedure's body over one packet, and the styles and templates that initialisation
// procedures build in an open project.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Clears the shared hooks on entry and on exit. The hooks set by a test capture its locals by
// reference, so they must be gone before another test can call them, even when a failed assertion
// ends the body early.
struct SeamsReset {
    SeamsReset() { tFCSeams::Reset(); }
    ~SeamsReset() { tFCSeams::Reset(); }
};

// The body assigns the code through the record slots; the line builder accepts the point and the
// field-value part writes the elevation. The copy back leaves the record id alone.
TEST(FeatureCodeProcedureRun, ExecuteRunsTheBodyAndCopiesTheAssignedFieldsBack)
{
    SeamsReset reset;
    tSurveyPacketDefn definition;
    // Fields are numbered in the order they are added: 0 is the id, 1 the code and 2 the
    // elevation. The hooks and checks below use these numbers.
    definition.AddField("ID", sftRecordID, 4);
    definition.AddField("Code", sftFeatureCode, 60);
    definition.AddField("Elevation", sftElevation, 8);
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    packet->SetField(0, std::int32_t{31});
    packet->SetField(1, "FENCE");

    std::vector<std::string> calls;
    // The key is logged with the table so that the check below can show it: for table 7 it arrives
    // as 0. Returning true accepts the point, which lets the field values follow.
    tFCSeams::BeginPoint() = [&](tFCProcedure&, long table, long key, tSurveyPacket*) {
        calls.push_back("begin point " + std::to_string(table) + " " + std::to_string(key));
        return true;
    };
    // This writes straight into the caller's packet, not into the record slots. The body never
    // assigns field 2, so 12.5 must still be there after the copy back.
    tFCSeams::ApplyFieldValues() = [&](tFCProcedure&, long, tSurveyPacket* p) {
        calls.push_back("values");
        p->SetField(2, 12.5);
    };
    tFCSeams::BoundRecords() = [&](tFCProcedure&) {
        calls.push_back("bound");
        return tFCBoundRecords{};
    };
    tFCSeams::RunBody() = [&](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records,
                              tFCArgumentValues&, tMacroCustomization&) {
        calls.push_back("run " + std::string(p.Name().GetString()));
        EXPECT_EQ(record.Table(), 7);
        // The slots are addressed by table number, here 7, and then by field. The packet came in
        // with "FENCE", so reading "TREE" afterwards proves the copy back.
        EXPECT_EQ(records.SetField(7, 1, tString("TREE")), 1);
        // The slot accepts 99 for the id and reports 1 like any other write. Only the copy back
        // leaves it out, which is why the packet still holds 31 at the end.
        EXPECT_EQ(records.SetField(7, 0, 99L), 1);
    };
    tFCProcedure procedure;
    procedure.SetName("P");
    procedure.Execute(7, packet.get());
    // The order matters as much as the calls: the point and its values come first, then the bound
    // records, and the body runs last.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin point 7 0", "values", "bound", "run P"}));
    tString code;
    double elevation = 0;
    std::int32_t id = 0;
    packet->GetField(1, code);
    packet->GetField(2, elevation);
    packet->GetField(0, id);
    EXPECT_EQ(code, "TREE");
    EXPECT_EQ(elevation, 12.5);
    EXPECT_EQ(id, 31) << "the record id is not copied back";

    // A line builder that refuses the point gets no values; without a body nothing changes.
    tFCSeams::BeginPoint() = [](tFCProcedure&, long, long, tSurveyPacket*) { return false; };
    tFCSeams::RunBody() = nullptr;
    calls.clear();
    // Overwrites the 12.5 of the first run, so that a values call made by mistake would show up as
    // a changed elevation.
    packet->SetField(2, 1.0);
    procedure.Execute(7, packet.get());
    // The bound records are still asked for, although the point was refused and there is no body
    // to run.
    EXPECT_EQ(calls, (std::vector<std::string>{"bound"}));
    packet->GetField(2, elevation);
    EXPECT_EQ(elevation, 1.0);
    EXPECT_EQ(procedure.GeometryActions(), nullptr);
}

// Opens a project for each test and stands in for every procedure body with one hook. The hook
// captures the fixture, so TearDown clears it before the fixture is destroyed.
class FeatureCodeStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        tFCSeams::Reset();
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(app.Open("styles"));
        // The body of every procedure here: its name's width and colour into the style record.
        tFCSeams::RunBody() = [this](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records,
                                     tFCArgumentValues&, tMacroCustomization&) {
            // Counted before the width is worked out, so the first run writes 0.25 and the second
            // 0.5. A stored width therefore tells which run wrote it.
            ++runs;
            tPacketBase* packet = records.PacketOf(static_cast<std::int32_t>(record.Table()));
            // A failure here leaves only the hook, not the test that called BuildStyle.
            ASSERT_NE(packet, nullptr);
            const tSurveyPacketDefn* definition = static_cast<tSurveyPacket*>(packet)->Definition();
            // A negative index means that the table has no such field. The check lets one body
            // serve tables with and without a width or colour.
            const int width = definition->FieldIndex("LineWidth");
            if (width >= 0)
                records.SetField(static_cast<std::int32_t>(record.Table()), width, 0.25 * runs);
            const int colour = definition->FieldIndex("Colour");
            if (colour >= 0)
                records.SetField(static_cast<std::int32_t>(record.Table()), colour, 255L);
            (void)p;
        };
    }
    void TearDown() override { tFCSeams::Reset(); }

    // Takes a view number and turns it into the open project's table id, so it can be called only
    // after SetUp has opened the project.
    tFCProcedure Initialisation(const char* name, long view)
    {
        tFCProcedure p;
        p.SetName(name);
        p.SetTypeWord("init");
        p.SetKind(fcpInitialization);
        p.SetTableID(static_cast<std::int32_t>(tTableQuery::TableID(view)));
        return p;
    }
    // Gives one string for each row, with the columns joined by '|'.
    std::vector<std::string> Sql(const std::string& sql) { return cad_test::Sql(app.Database(), sql); }

    cad_test::CADShell app;
    int runs = 0;
};

// Against the project's own tables: a caption the project does not have, for the procedure's
// table or its map table, keeps the procedure out of the library.
TEST_F(FeatureCodeStyles, AProcedureOnATableTheProjectDoesNotHaveIsNotAdded)
{
    tFCLibrary library;
    library.BeginLoad();
    // An empty map target means a plain procedure of type "if"; any other text makes it a "map".
    // The third case is refused although its table exists, because it maps Point onto itself.
    struct Case {
        const char* caption;
        const char* mapTarget;
        bool stored;
    } cases[] = {{"Nowhere", "", false}, {"Point", "Nowhere", false}, {"Point", "Point", false},
                 {"Point", "", true},    {"Point", "Line", true}};
    int n = 0;
    for (const Case& c : cases) {
        tFCProcedure p;
        // The names run from P0 to P4, so no refusal can come from a repeated name.
        p.SetName(("P" + std::to_string(n++)).c_str());
        p.SetTypeWord(*c.mapTarget ? "map" : "if");
        p.SetTableCaption(c.caption);
        p.SetMapTarget(c.mapTarget);
        EXPECT_EQ(library.AddProcedure(p), c.stored) << c.caption << " " << c.mapTarget;
    }
    // Procedures are numbered from 1: the two stored ones.
    ASSERT_EQ(library.ProcedureCount(), 3);
    // The three refused cases leave no gaps in the numbering: the fourth case becomes procedure 1
    // and the fifth procedure 2.
    EXPECT_EQ(library.Procedure(1)->TableID(), tTableQuery::TableIDFromCaption("Point"));
    // The comparison above would also hold if both sides failed to find the table, so the id must
    // be shown to be a real one as well.
    EXPECT_GT(library.Procedure(1)->TableID(), 0);
    EXPECT_EQ(library.Procedure(2)->MapTableID(), tTableQuery::TableIDFromCaption("Line"));
}

TEST_F(FeatureCodeStyles, LineStyleMadeOnceThenReplacedInPlace)
{
    tFCProcedure curb = Initialisation("Curb", -3);
    curb.BuildStyle();
    const std::vector<std::string> first = Sql("SELECT LineStyleID, Name, LineWidth, Colour FROM [Line Style] WHERE Name='Curb'");
    ASSERT_EQ(first.size(), 1u);
    // The id depends on what the project already holds, so it is read from the row: the text
    // before the first '|'.
    const std::string id = first[0].substr(0, first[0].find('|'));
    EXPECT_EQ(first[0], id + "|Curb|0.25|255");
    curb.BuildStyle();
    // The same id with the width of the second run shows that the row was replaced. A second row
    // named Curb would make the lists differ in length.
    EXPECT_EQ(Sql("SELECT LineStyleID, Name, LineWidth FROM [Line Style] WHERE Name='Curb'"),
              (std::vector<std::string>{id + "|Curb|0.5"}));
    EXPECT_EQ(runs, 2);
}

TEST_F(FeatureCodeStyles, TemplateAddedOnceAndOtherTablesChangeNothing)
{
    // Puts the four counts into one row, so a single comparison covers all the tables.
    const auto counts = [this] {
        return Sql("SELECT (SELECT COUNT(*) FROM [Annotation Template]), (SELECT COUNT(*) FROM [Line Style]), "
                   "(SELECT COUNT(*) FROM [Point Style]), (SELECT COUNT(*) FROM [Text Style])");
    };
    const std::vector<std::string> before = counts();
    ASSERT_EQ(before.size(), 1u);
    tFCProcedure points = Initialisation("Tree", -300);
    points.BuildStyle();
    EXPECT_EQ(counts(), before);
    // The body is not even run for this table, so the unchanged counts do not depend on what it
    // would have written.
    EXPECT_EQ(runs, 0);

    tFCProcedure labels = Initialisation("Kerb labels", -5);
    labels.BuildStyle();
    labels.BuildStyle();
    EXPECT_EQ(runs, 1) << "the second run finds the template";
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Annotation Template] WHERE Name='Kerb labels'"),
              (std::vector<std::string>{"1"}));
}

// A record of the project and one the processing made, logged under the feature code heading
// with their table's caption.
TEST_F(FeatureCodeStyles, RecordsAreLoggedWithTheirTable)
{
    std::vector<std::string> log;
    FCLogSink() = [&](const tString& heading, const tString& text) {
        log.push_back(std::string(heading.GetString()) + ": " + text.GetString());
    };
    tTableQuery query;
    const long table = tTableQuery::TableID(-3);
    const tSurveyPacketDefn* definition = query.Definition(table);
    ASSERT_NE(definition, nullptr);
    // Passed by address below: the record takes the packet over and sets this pointer to null. The
    // packet in `read` stays with the test, and its record only refers to it.
    tPacketBase* made = definition->Generate();
    std::unique_ptr<tSurveyPacket> read(definition->Generate());
    tFCRecord fromProject(table, read.get());
    tFCRecord own(table, &made);
    EXPECT_EQ(made, nullptr);
    // The cast picks the constructor that takes a packet, since a bare nullptr would fit a pointer
    // to a pointer equally well. A record without a packet logs nothing, so three calls leave two
    // entries.
    tFCRecord none(table, static_cast<tPacketBase*>(nullptr));
    fromProject.LogRecord();
    own.LogRecord();
    none.LogRecord();
    FCLogSink() = nullptr;
    ASSERT_EQ(log.size(), 2u);
    const std::string caption = query.TableCaption(table).GetString();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the field text after it open.
    EXPECT_EQ(log[0].rfind("Feature Code: A record of " + caption + " from the project: ", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("Feature Code: A record of " + caption + " made by the processing: ", 0), 0u) << log[1];
}

} // namespace

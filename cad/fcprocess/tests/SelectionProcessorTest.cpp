// Running a library over a selection of a project's records, with scripted procedure bodies that
// write the procedure's name into the record's description.
#include "cad/fcprocess/tFCSelectionProcessor.h"
#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/fcprocess/tFCProgram.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tests/LineWorkSupport.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"

#include <cstdio>
#include <map>

#include <stdexcept>

namespace {

class SelectionProcessing : public linework_test::LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        // The project's own tables, not the reader tests' small schema.
        tFCSchema::Override() = tFCSchema();
        tFCSeams::RunBody() = [this](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records,
                                     tFCArgumentValues&, tMacroCustomization&) {
            ran.push_back(p.Name().GetString());
            // A run that never ends fails here instead of hanging.
            if (ran.size() > 50)
                throw std::runtime_error("the procedures ran without end");
            if (!fail.empty() && ran.back() == fail)
                throw std::runtime_error("the database refused the write");
            // A map procedure with statements makes its record of the map table.
            if (p.Kind() == fcpMap && !p.Program().Statements().empty()) {
                tFCMatchPositions positions;
                p.Program().CloneData(p, record, positions);
                return;
            }
            auto* packet = static_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(record.Table())));
            ASSERT_NE(packet, nullptr);
            // A renaming body names the record after the procedure as well (NOTE names nothing).
            if (renaming && p.Name() != "NOTE") {
                const int name = packet->Definition()->FieldIndex("Name");
                ASSERT_GE(name, 0);
                records.SetField(static_cast<std::int32_t>(record.Table()), name, p.Name());
            }
            const int field = packet->Definition()->FieldIndex("Description");
            if (field < 0)
                return;
            tString before;
            packet->GetField(field, before);
            records.SetField(static_cast<std::int32_t>(record.Table()), field,
                             tString((std::string(before.GetString()) + p.Name().GetString() + ";").c_str()));
        };
    }
    void TearDown() override
    {
        tFCSelectionProcessor::ProgressWatch() = nullptr;
        LineWorkProject::TearDown();
    }
    long PointTable() { return KodrinClient::InternalClient()->TableQuery()->PointTableID(); }
    std::int32_t AddCoded(const char* name, const char* code, double east = 1, double north = 2)
    {
        const std::int32_t id = AddPoint(name, east, north);
        Sqlite("SELECT 1");  // the row is on disk before sqlite3 reads it
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        EXPECT_TRUE(rs.SeekByHandle(id));
        rs.Edit();
        std::strncpy(rs.RowData().FeatureCode, code, sizeof rs.RowData().FeatureCode - 1);
        rs.Update();
        rs.Close();
        return id;
    }
    void Load(const std::string& text)
    {
        std::string error;
        // The library's compiler takes the schema of the project open when it is made.
        holder = std::make_unique<tFCLibrary>();
        ASSERT_TRUE(ReadText(library(), "table Point\nmatch FeatureCode\n" + text, &error)) << error;
    }
    int Run(const std::vector<std::int32_t>& ids)
    {
        tSelectionSet selection;
        for (const std::int32_t id : ids)
            selection.Append(PointTable(), id);
        tFCSelectionProcessor processor(library(), selection, output);
        return processor.Run();
    }
    std::string Descriptions()
    {
        return Sqlite("SELECT Name || '=' || IFNULL(Description, '') FROM Point ORDER BY PointID");
    }
    std::string Logged() const
    {
        std::string out;
        for (const std::string& l : log)
            out += l + "\n";
        return out;
    }

    tFCLibrary& library() { return *holder; }
    std::unique_ptr<tFCLibrary> holder;
    tSelectionSet output;
    std::vector<std::string> ran;
    std::string fail;
    bool renaming = false;
};

TEST_F(SelectionProcessing, ProceduresApplyInRankOrderAndTheRecordIsWrittenOnce)
{
    Load("procedure FENCE\nbegin\nend\nprocedure CURB\nbegin\nend\n");
    ASSERT_EQ(library().Procedure(1)->TableID(), PointTable());
    const std::int32_t a = AddCoded("A", "FENCE CURB");
    const std::int32_t b = AddCoded("B", "CURB");
    const std::int32_t c = AddCoded("C", "TREE");
    EXPECT_EQ(Run({a, b, c}), 1);
    // CURB waits for the pass after FENCE consumed the code before it; both edits reach the row.
    EXPECT_EQ(Descriptions(), "A=FENCE;CURB;\nB=CURB;\nC=\n");
    EXPECT_EQ(ran, (std::vector<std::string>{"FENCE", "CURB", "CURB"}));
    // The record that no procedure handled is named while the warning class is on.
    EXPECT_NE(Logged().find("No feature code procedure applied to a record of"), std::string::npos) << Logged();
}

// With clonedata the first procedure that names a point changes the point itself; each later one
// writes a copy of the point as it stands then, joined to it by a reduced observation of no
// length, and names the copy. Without clonedata both edit the one point.
TEST_F(SelectionProcessing, CloneDataWritesACopyForEveryFurtherRenamingProcedure)
{
    renaming = true;
    const auto installed = tFCSeams::SetsIdentity();
    tFCSeams::SetsIdentity() = [](const tFCProcedure& p) { return p.Name() != "NOTE"; };
    struct Case {
        const char* header;
        const char* points;  // Name=Description of the point and its copies, in id order
        int copies;
    } cases[] = {
        // NOTE names nothing: its edit goes to the copy CURB made.
        {"clonedata yes\n", "FENCE=FENCE;\nCURB=FENCE;CURB;NOTE;\nWALL=FENCE;CURB;NOTE;WALL;\n", 2},
        {"clonedata no\n", "WALL=FENCE;CURB;NOTE;WALL;\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        output = tSelectionSet();
        log.clear();
        Load(std::string(c.header) +
             "procedure FENCE\nbegin\nend\nprocedure CURB\nbegin\nend\nprocedure NOTE\nbegin\nend\n"
             "procedure WALL\nbegin\nend\n");
        const std::int32_t a = AddCoded("A", "FENCE CURB NOTE WALL");
        const std::string id = std::to_string(a);
        EXPECT_EQ(Run({a}), 1);
        EXPECT_EQ(Sqlite("SELECT Name || '=' || IFNULL(Description, '') FROM Point WHERE PointID >= " + id +
                         " ORDER BY PointID"),
                  c.points);
        const std::string copies = Sqlite("SELECT PointID FROM Point WHERE PointID > " + id + " ORDER BY PointID");
        // The reduced observations from the point, as the record set reads them.
        std::string observations;
        tReducedObservationRS rs;
        rs.Open(nullptr, 3, 3, 512);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const tReducedObservationTbl& r = rs.RowData();
            if (r.FromPointID != a)
                continue;
            char line[160];
            std::snprintf(line, sizeof line, "%d %.16f %g %g %d\n", r.ToPointID, r.Azimuth, r.ReducedDistance1,
                          r.ReducedDistance2, r.Quality);
            observations += line;
        }
        rs.Close();
        size_t logged = 0;
        for (const std::string& line : log)
            logged += line.find("A copy of a record of Point was written") != std::string::npos;
        EXPECT_EQ(logged, static_cast<size_t>(c.copies)) << Logged();
        if (c.copies == 0) {
            EXPECT_EQ(observations, "");
            EXPECT_EQ(copies, "");
            continue;
        }
        // One observation of no length a quarter turn to each copy.
        std::string expected;
        for (size_t at = 0, end; (end = copies.find('\n', at)) != std::string::npos; at = end + 1)
            expected += copies.substr(at, end - at) + " 1.5707963267948966 0 0 1\n";
        EXPECT_EQ(observations, expected);
        // Each copy joins the run's output.
        std::string listed;
        for (int i = 0; i < output.Count(); ++i)
            if (output.GetAt(i).TableID() == PointTable())
                listed += std::to_string(output.GetAt(i).recordID) + "\n";
        EXPECT_EQ(listed, copies);
        // A copy starts free, whatever the point it copies was.
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Point WHERE PointID > " + id +
                         " AND NetworkFlowOut = 0 AND FlowOut2 = 0 AND FlowOut3 = 0"),
                  std::to_string(c.copies) + "\n");
    }
    tFCSeams::SetsIdentity() = installed;
}

TEST_F(SelectionProcessing, CodesWithDigitsMatchTheirOwnProcedures)
{
    Load("procedure C0\nbegin\nend\nprocedure C1\nbegin\nend\nprocedure C10\nbegin\nend\n");
    const std::int32_t a = AddCoded("A", "C0");
    const std::int32_t b = AddCoded("B", "C10");
    const std::int32_t c = AddCoded("C", "C1 C0");
    EXPECT_EQ(Run({a, b, c}), 1);
    EXPECT_EQ(Descriptions(), "A=C0;\nB=C10;\nC=C1;C0;\n");
}

// A record the procedures left as it was is not written again (no change event for it); one a
// procedure changed is written once.
TEST_F(SelectionProcessing, ARecordNoProcedureChangedIsNotWrittenAgain)
{
    Load("procedure FENCE\nbegin\nend\nprocedure CURB\nbegin\nend\n");
    const std::int32_t a = AddCoded("A", "FENCE");
    const std::int32_t b = AddCoded("B", "CURB");
    const auto describing = tFCSeams::RunBody();
    tFCSeams::RunBody() = [describing](tFCProcedure& p, tFCRecord& record, tFCProcedureRecords& records,
                                       tFCArgumentValues& arguments, tMacroCustomization& customisation) {
        if (p.Name() != "FENCE")
            describing(p, record, records, arguments, customisation);
    };
    struct Edits {
        static void Watch(void* self, tCRUDEvent* event)
        {
            if (event->Kind() == eAfterEdit && event->Handle().TableType() == ttPoint)
                ++static_cast<Edits*>(self)->count[event->Handle().recordID];
        }
        std::map<long, int> count;
    } edits;
    KodrinClient* client = KodrinClient::InternalClient();
    client->CRUDPublisher().Subscribe(&edits, &Edits::Watch);
    const int ran = Run({a, b});
    client->CRUDPublisher().Unsubscribe(&edits, &Edits::Watch);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Descriptions(), "A=\nB=CURB;\n");
    EXPECT_EQ(edits.count[a], 0);
    EXPECT_EQ(edits.count[b], 1);
}

// A subprocedure whose conditions consume no code would match in every pass: it runs once for its
// parent procedure and record (with the parent as the procedure of its body).
TEST_F(SelectionProcessing, SubprocedureConsumingNoCodeRunsOncePerParentAndRecord)
{
    Load("procedure FENCE\nbegin\nend\nsubproc ALWAYS\nmatch SB\nbegin\nend\n");
    tFCProcedure* always = library().FindProcedure("ALWAYS");
    ASSERT_NE(always, nullptr);
    ASSERT_EQ(always->Kind(), fcpModifiesAll);
    always->SetCondition(tFCConditionList());
    const std::int32_t a = AddCoded("A", "FENCE");
    const std::int32_t b = AddCoded("B", "FENCE");
    EXPECT_EQ(Run({a, b}), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"FENCE", "FENCE", "FENCE", "FENCE"}));
    EXPECT_EQ(Descriptions(), "A=FENCE;FENCE;\nB=FENCE;FENCE;\n");
}

// One processor at a time: a second is refused and the first keeps the output set; only the
// owner frees it, after which the records of the line work go nowhere.
TEST_F(SelectionProcessing, SecondProcessorIsRefusedAndTheFirstKeepsItsOutput)
{
    Load("procedure FENCE\nbegin\nend\n");
    tSelectionSet selection, otherOutput;
    {
        tFCSelectionProcessor first(library(), selection, output);
        EXPECT_THROW(tFCSelectionProcessor(library(), selection, otherOutput), tFCProcessorBusy);
        EXPECT_EQ(tFCSelectionProcessor::RunOutput(), &output);
        AppendToRunSelection(tRecordHandle(PointTable(), 7));
    }
    EXPECT_EQ(tFCSelectionProcessor::RunOutput(), nullptr);
    AppendToRunSelection(tRecordHandle(PointTable(), 8));
    ASSERT_EQ(output.GetSize(), 1);
    EXPECT_EQ(output.GetAt(0), tRecordHandle(PointTable(), 7));
    EXPECT_EQ(otherOutput.GetSize(), 0);
    tFCSelectionProcessor again(library(), selection, otherOutput);
    EXPECT_EQ(tFCSelectionProcessor::RunOutput(), &otherOutput);
}

// A database error out of a procedure passes on, and the line work is closed all the same: the
// next run opens it afresh and processes its records.
TEST_F(SelectionProcessing, DatabaseErrorPassesOnAfterTheLineWorkClosed)
{
    Load("procedure FENCE\nbegin\nend\n");
    const std::int32_t a = AddCoded("A", "FENCE");
    fail = "FENCE";
    EXPECT_THROW(Run({a}), std::runtime_error);
    EXPECT_FALSE(tFCLineRecordSets::Global().IsOpen());
    EXPECT_EQ(tFCSelectionProcessor::RunOutput(), nullptr);
    fail.clear();
    EXPECT_EQ(Run({a}), 1);
    EXPECT_FALSE(tFCLineRecordSets::Global().IsOpen());
    EXPECT_EQ(Descriptions(), "A=FENCE;\n");
}

// Runs that end early: an empty selection completes, a library with nothing to run and a
// cancelled run answer 0; the record sets and the line work close in every case.
TEST_F(SelectionProcessing, EmptyNothingToRunAndCancel)
{
    Load("procedure FENCE\nbegin\nend\n");
    const std::int32_t a = AddCoded("A", "FENCE");
    const std::int32_t b = AddCoded("B", "FENCE");
    EXPECT_EQ(Run({}), 1);
    int shown = 0;
    tFCSelectionProcessor::ProgressWatch() = [&shown](tProgressBar& bar) {
        ++shown;
        bar.PressCancel();
    };
    EXPECT_EQ(Run({a, b}), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(tFCLineRecordSets::Global().IsOpen());
    EXPECT_TRUE(ran.empty());
    tFCSelectionProcessor::ProgressWatch() = nullptr;

    Load("subproc ONLY\nmatch SB\nbegin\nend\n");
    EXPECT_EQ(Run({a, b}), 0);
    EXPECT_EQ(shown, 1) << "no record was reached";
    EXPECT_FALSE(tFCLineRecordSets::Global().IsOpen());
    EXPECT_EQ(Descriptions(), "A=\nB=\n");
}

// The status bar's text is put back once the run is over, cancelled or not.
TEST_F(SelectionProcessing, TheStatusBarIsResetAfterTheRun)
{
    struct Resets : public KodrinNotificationTarget {
        Resets() : previous(Kodrin::Owner()) { Kodrin::Owner(this); }
        ~Resets() override { Kodrin::Owner(previous); }
        void StatusBarMessage(tString) override {}
        void UpdateStatusBar() override {}
        void ResetStatusBarMessage() override { ++count; }
        void ViewStatusChanged() override {}
        void ClearStatusIndicator(long) override {}
        void ShowStatusIndicator(long, long, tString, long) override {}
        void ProgressBarStart(tString) override {}
        void ProgressBarPercentComplete(long) override {}
        void ProgressBarStop() override {}
        int ProgressBarCancelPressed() override { return 0; }
        void HideLayer(long) override {}
        KodrinNotificationTarget* previous;
        int count = 0;
    } resets;
    Load("procedure FENCE\nbegin\nend\n");
    const std::int32_t a = AddCoded("A", "FENCE");
    EXPECT_EQ(Run({}), 1);
    EXPECT_GE(resets.count, 1);
    const int before = resets.count;
    tFCSelectionProcessor::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    EXPECT_EQ(Run({a}), 0);
    tFCSelectionProcessor::ProgressWatch() = nullptr;
    EXPECT_GT(resets.count, before);
}

// A map runs while no other procedure has applied to the record, and arms the others again; once
// one has applied, a map that matches later does not run.
TEST_F(SelectionProcessing, MapRunsOnlyBeforeOtherProcedures)
{
    Load("procedure FENCE\nbegin\nend\nprocedure MAPIT\nbegin\nend\n");
    library().FindProcedure("MAPIT")->SetKind(fcpMap);
    const std::int32_t before = AddCoded("A", "MAPIT FENCE");
    const std::int32_t after = AddCoded("B", "FENCE MAPIT");
    EXPECT_EQ(Run({before}), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"MAPIT", "FENCE"}));
    ran.clear();
    EXPECT_EQ(Run({after}), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"FENCE"}));
    EXPECT_EQ(Descriptions(), "A=MAPIT;FENCE;\nB=FENCE;\n");
}

// The record a map procedure makes is matched by the procedures of its map table, stored as a new
// row of that table with what they assigned, and joins the run's output; the point stays as it
// was.
TEST_F(SelectionProcessing, MappedRecordIsProcessedAndStored)
{
    Load("map Text\nbegin\nend\ntable Text\nmatch TextExpression\nprocedure LABEL\nbegin\nend\n");
    tFCProcedure* map = library().FindProcedure("Text");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Kind(), fcpMap);
    tTableQuery query;
    const long text = query.TextTableID();
    const tSurveyPacketDefn* texts = query.Definition(text);
    const tSurveyPacketDefn* points = query.Definition(PointTable());
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(points, nullptr);
    tFCProgram& program = map->Program();
    program.AppendAssignment(static_cast<std::int32_t>(PointTable()), points->FieldIndex("FeatureCode"), 168);
    program.AppendInteger(texts->FieldIndex("TextExpression"));
    program.AppendAssignment(static_cast<std::int32_t>(PointTable()), points->FieldIndex("Easting"), 69);
    program.AppendInteger(texts->FieldIndex("Easting"));
    // The text procedure writes its name into the expression it matched.
    tFCSeams::RunBody() = [this, texts, inner = tFCSeams::RunBody()](tFCProcedure& p, tFCRecord& record,
                                                              tFCProcedureRecords& records, tFCArgumentValues& a,
                                                              tMacroCustomization& c) {
        if (p.Name() != "LABEL")
            return inner(p, record, records, a, c);
        ran.push_back("LABEL");
        const int field = texts->FieldIndex("TextExpression");
        records.SetField(static_cast<std::int32_t>(record.Table()), field, tString("labelled"));
    };
    const std::int32_t a = AddCoded("A", "LABEL", 7.5, 2);
    EXPECT_EQ(Run({a}), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"Text", "LABEL"}));
    EXPECT_EQ(Sqlite("SELECT TextExpression || ' ' || Easting FROM Text"), "labelled 7.5\n");
    EXPECT_EQ(Descriptions(), "A=\n");
    ASSERT_EQ(output.Count(), 1);
    EXPECT_EQ(output.GetAt(0).TableID(), text);

    // Without a procedure of the map table the new record is stored as the map made it.
    ran.clear();
    Load("map Text\nbegin\nend\n");
    map = library().FindProcedure("Text");
    ASSERT_NE(map, nullptr);
    map->Program().AppendAssignment(static_cast<std::int32_t>(PointTable()), points->FieldIndex("FeatureCode"), 168);
    map->Program().AppendInteger(texts->FieldIndex("TextExpression"));
    EXPECT_EQ(Run({AddCoded("B", "KERB", 1, 2)}), 1);
    EXPECT_EQ(Sqlite("SELECT TextExpression FROM Text ORDER BY 1"), "KERB\nlabelled\n");
}

// A text record mapped onto the point table: the point is written through the run's point writer,
// with a coordinate row and the processing's source, processed by the point procedures and put in
// the output. A point of the name already there is found instead: its row takes only what the
// procedures changed.
TEST_F(SelectionProcessing, TextMappedOntoAPointIsWrittenByThePointWriter)
{
    Load("procedure STATION\nbegin\nend\ntable Text\nmatch TextExpression\nmap Point\nbegin\nend\n");
    tFCProcedure* map = library().FindProcedure("Point");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Kind(), fcpMap);
    tTableQuery query;
    const long text = query.TextTableID();
    const tSurveyPacketDefn* texts = query.Definition(text);
    const tSurveyPacketDefn* points = query.Definition(PointTable());
    tFCProgram& program = map->Program();
    const auto copy = [&](const char* from, int type, const char* to) {
        program.AppendAssignment(static_cast<std::int32_t>(text), texts->FieldIndex(from), type);
        program.AppendInteger(points->FieldIndex(to));
    };
    copy("TextExpression", 170, "Name");
    copy("TextExpression", 168, "FeatureCode");
    copy("Easting", 69, "Easting");
    copy("Northing", 70, "Northing");
    const auto addText = [&](const char* expression, double east, double north) {
        Sqlite("SELECT 1");
        tTextRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        rs.AddNew(1);
        std::strncpy(rs.RowData().TextExpression, expression, sizeof rs.RowData().TextExpression - 1);
        rs.RowData().Easting = east;
        rs.RowData().Northing = north;
        const long id = rs.UpdateAndMoveLast();
        rs.Close();
        return static_cast<std::int32_t>(id);
    };
    const auto run = [&](std::int32_t id) {
        tSelectionSet selection;
        selection.Append(text, id);
        output = tSelectionSet();
        tFCSelectionProcessor processor(library(), selection, output);
        return processor.Run();
    };

    EXPECT_EQ(run(addText("STATION", 5, 6)), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"Point", "STATION"}));
    EXPECT_EQ(Sqlite("SELECT p.Name || ' ' || p.FeatureCode || ' ' || round(p.Easting, 6) || ' ' || "
                     "round(p.Northing, 6) || ' ' || "
                     "IFNULL(p.Description, '') || ' ' || c.Easting || ' ' || c.Northing || ' ' || r.Type "
                     "FROM Point p JOIN NECoordinate c ON c.PointID = p.PointID "
                     "JOIN SourceReference r ON r.ExternalFileReferenceID = c.HorizSourceRefID"),
              "STATION STATION 5.0 6.0 STATION; 5.0 6.0 52\n");
    ASSERT_EQ(output.Count(), 1);
    EXPECT_EQ(output.GetAt(0).TableID(), PointTable());
    EXPECT_EQ(Sqlite("SELECT TextExpression FROM Text"), "STATION\n") << "the text stays as it was";

    // A point of the name and place: found, not made again; what the map and the procedure gave
    // goes to it, the layer it had (which they did not give) stays.
    const std::string layer = "7";
    Sqlite("SELECT 1");
    {
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        rs.MoveFirst();
        rs.Edit();
        std::strncpy(rs.RowData().FeatureCode, "OLD", sizeof rs.RowData().FeatureCode - 1);
        std::strncpy(rs.RowData().Description, "old", sizeof rs.RowData().Description - 1);
        rs.RowData().LayerID = std::stoi(layer);
        rs.Update();
        rs.Close();
    }
    ran.clear();
    EXPECT_EQ(run(addText("STATION", 5, 6)), 1);
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Point"), "1\n");
    EXPECT_EQ(Sqlite("SELECT Name || ' ' || FeatureCode || ' ' || Description || ' ' || LayerID FROM Point"),
              "STATION STATION STATION; " + layer + "\n");
}

// What the log says about each record; one line of the expected log for each case ("" for none).
TEST_F(SelectionProcessing, MessagesOfTheRecords)
{
    Load("procedure FENCE\nbegin\nend\n");
    struct Case {
        const char* code;
        double east;
        bool warnings;
        bool missing;
        const char* logged;
    } cases[] = {
        {"FENCE", 1, true, false, ""},
        // The code left over shown with the marker under its first character.
        {"FENCE XYZ", 1, true, false, "Feature Code: Point : %\nFENCE XYZ\n      ^\n  This part of the code was not processed."},
        {"TREE", 1, true, false, "Feature Code: No feature code procedure applied to a record of Point: %"},
        {"TREE", 1, false, false, ""},
        {"FENCE", kNullDouble, true, false, "Feature Code: A point of Point has no easting or northing after processing: %"},
        {"FENCE", 1, true, true, "Feature Code: A record of Point to be processed was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        log.clear();
        SetFCWarning(tFCWarnings::kUnprocessedEntity, c.warnings);
        std::int32_t id = AddCoded("P", c.code, c.east, 2);
        if (c.missing)
            Sqlite("SELECT 1"), id += 1000;
        EXPECT_EQ(Run({id}), 1);
        ASSERT_LE(log.size(), 1u) << Logged();
        std::string got = log.empty() ? "" : log[0];
        // The record summary is the project's own text: stand it in by "%".
        const std::string expected = c.logged;
        const size_t hole = expected.find('%');
        if (hole != std::string::npos && got.size() >= expected.size() - 1 &&
            got.compare(0, hole, expected, 0, hole) == 0) {
            const size_t tail = expected.size() - hole - 1;
            EXPECT_EQ(got.substr(got.size() - tail), expected.substr(hole + 1)) << got;
            got = expected;
        }
        EXPECT_EQ(got, expected);
    }
}
} // namespace

// Procedure bodies compiled from library text and run: the argument entries and their values, the
// statements of body lines with their messages, the interpreter's flags, assignments, calls and
// messages, the map procedure's new record, and the layers and styles names resolve to.
#include "cad/fcprocess/tFCArgumentList.h"
#include "cad/fcprocess/tFCBodyCompiler.h"
#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/fcprocess/tFCProgram.h"
#include "cad/featurecode/tOldFCLibraryReader.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tests/LineWorkSupport.h"
#include "../../shell/tests/CADTestSupport.h"

#include <algorithm>
#include <limits>

#include <unistd.h>

#include <fstream>

#include <filesystem>
#include "cad/annotation/tAnnotTemplate.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tDisplaySettings.h"

#include <stdexcept>

namespace {

// Short text for one argument: a letter for its kind, then either the capture mark and slot or the
// literal value. A literal real 0.5 gives R0.5, a real taken from capture 3 gives R%3 and a text
// from capture 3 gives T$3. Literal texts stand in quotes so that an empty one still shows, as
// T''.
std::string Entry(const tFCArgument& a)
{
    char buf[64];
    switch (a.kind) {
    case fakInteger:
        if (a.origin == faoCapture)
            return "I%" + std::to_string(a.slot);
        return "I" + std::to_string(a.integer);
    case fakReal:
        if (a.origin == faoCapture)
            return "R%" + std::to_string(a.slot);
        // Six significant digits without trailing zeros, so 2.50 prints as R2.5. Reals that differ
        // only past the sixth digit print alike, so a test needing more precision has to compare
        // the real field itself.
        std::snprintf(buf, sizeof buf, "R%.6g", a.real);
        return buf;
    case fakText:
        if (a.origin == faoCapture)
            return "T$" + std::to_string(a.slot);
        return "T'" + std::string(a.text.GetString()) + "'";
    default:
        // An entry that is not an integer, real or text, which is what a refused token leaves
        // behind.
        return "X";
    }
}

// The statements of a program, then its arguments.
std::string Dump(const tFCProgram& program, long ownTable)
{
    // The statements come first, joined by blanks, then a bar, then the arguments. Arguments form
    // one list for the whole program, so nothing in the text says which statement takes which;
    // they are told apart by order alone.
    std::string out;
    for (const tFCStatement& s : program.Statements()) {
        out += out.empty() ? "" : " ";
        out += ControlCodeKeyword(s.kind).GetString();
        // The procedure's own table is printed as "this" because its identifier comes from the
        // project. Any other target is printed as its number, such as -301 for the join prefix.
        if (s.kind == fcsAssignment)
            out += "[" + std::string(s.target == ownTable ? "this" : std::to_string(s.target)) + "]";
        if (s.called)
            out += "->" + std::string(s.called->Name().GetString());
    }
    // The bar is added even when there are no statements or arguments, so an empty program reads "
    // |" with its leading blank, and the expected texts must include it.
    out += " |";
    for (int i = 0; i < program.Arguments().Count(); ++i)
        out += " " + Entry(program.Arguments().At(i));
    return out;
}

// Fixture for programs compiled from library text. A test calls Load, then reaches the compiled
// procedures through P or DumpOf, and compares Logged with texts built by Message. The base class
// supplies the log that the messages end up in.
class FeatureCodePrograms : public linework_test::LineWorkProject {
protected:
    void SetUp() override
    {
        LineWorkProject::SetUp();
        // Some tests below put a schema of their own into this override, which lives outside the
        // fixture, so each test starts again from a default one. It has to happen before a library
        // is loaded, since bodies are compiled against the schema.
        tFCSchema::Override() = tFCSchema();
        InstallFeatureCodeBodies();
        tTableQuery query;
        point = query.PointTableID();
        line = query.LineTableID();
        // Library text names a table by its caption, so the captions are looked up here and pasted
        // into the sources.
        pointCaption = query.TableCaption(point).GetString();
        lineCaption = query.TableCaption(line).GetString();
    }
    void TearDown() override
    {
        // Takes back what SetUp installed, before the base class ends the project. The font list
        // is cleared as well because a test may have pointed it at a local vector.
        RemoveFeatureCodeBodies();
        FontFamiliesOverride() = nullptr;
        LineWorkProject::TearDown();
    }
    // The line expected in the log for a message number: the heading, then the message text with a
    // and b filled in. Messages that use fewer values are asked for with the later ones left
    // empty.
    std::string Message(unsigned id, const std::string& a = "", const std::string& b = "")
    {
        return "Feature Code: " + std::string(Format(FCText(id), a.c_str(), b.c_str()));
    }
    // Ends each message with a new line, so comparing the result checks the number and the order
    // of messages at once. An empty string means that nothing was logged.
    std::string Logged() const
    {
        std::string out;
        for (const std::string& l : log)
            out += l + "\n";
        return out;
    }
    // Reads the text after two opening lines that set the point table and the match field, so a
    // procedure without a table line of its own is on points. The assertion leaves only this
    // method: after a failed read the test itself goes on.
    void Load(const std::string& text)
    {
        std::string error;
        // Replaces the library of an earlier Load and destroys its procedures, so a reference
        // obtained from P must not be kept across a second Load.
        holder = std::make_unique<tFCLibrary>();
        ASSERT_TRUE(ReadText(*holder, "table " + pointCaption + "\nmatch FeatureCode\n" + text, &error)) << error;
    }
    // The name must be one that the last Load defined. The reference points into the library held
    // by the fixture, which keeps ownership.
    tFCProcedure& P(const char* name)
    {
        tFCProcedure* p = holder->FindProcedure(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }
    std::string DumpOf(const char* name) { return Dump(P(name).Program(), P(name).TableID()); }
    std::unique_ptr<tSurveyPacket> PointPacket()
    {
        tTableQuery query;
        // Generate hands out a raw pointer that the caller has to free, hence the unique_ptr. The
        // local query may end here, as the packet is used long after it.
        return std::unique_ptr<tSurveyPacket>(query.Definition(point)->Generate());
    }
    int PointField(const char* name)
    {
        tTableQuery query;
        // The index of a field of the point table, or -1 when it has no field of that name;
        // callers check for -1 before using the index.
        return tFCProcedureCompiler::FindField(*query.Definition(point), name);
    }

    // Identifiers looked up in the project by SetUp; -1 until then.
    long point = -1, line = -1;
    std::string pointCaption, lineCaption;
    // Owns the procedures that P returns and that the statements of compiled programs point to
    // through called.
    std::unique_ptr<tFCLibrary> holder;
};

// Each body line compiled alone in procedure P on points (L is on lines, S a subprocedure).
TEST_F(FeatureCodePrograms, BodyLinesCompileToStatementsOrMessages)
{
    // The program is in the form Dump gives. A message of 0 means that nothing may be logged;
    // otherwise the message is filled with the procedure name P and then with second.
    struct Case {
        const char* line;
        const char* program;
        unsigned message;
        const char* second;
    };
    // Neighbouring rows differ in one detail. JoinTo() is refused with 660 while JoinTo("")
    // compiles with an empty text. Select(this) gives 1, an empty name and a final 1, whereas a
    // named set ends in 0. A blank before this is refused with 661. Message without brackets
    // yields no statement and no message. The word join becomes -301 both as an argument and as an
    // assignment prefix. A refused line leaves neither a statement nor an argument behind.
    const Case cases[] = {
        {" JOIN ", "Join |", 0, ""},
        {"Join(ignored text)", "Join |", 0, ""},
        {"Join (", " |", 664, "Join ("},
        {"JoinTo", " |", 660, "JoinTo"},
        {"JoinTo()", " |", 660, "JoinTo"},
        {"JoinTo(\"\")", "JoinTo | T''", 0, ""},
        {"JoinTo(CP 1)", "JoinTo | T'CP 1'", 0, ""},
        {"Select(this)", "Select | I1 T'' I1", 0, ""},
        {"select(JOIN, \"Kerb set\")", "Select | I-301 T'Kerb set' I0", 0, ""},
        {"Select( this)", " |", 661, "Select"},
        {"Select(that)", " |", 661, "Select"},
        {"Annotate(this)", " |", 662, "Annotate"},
        {"Annotate(join, Labels)", "Annotate | I-301 T'Labels'", 0, ""},
        {"Synonym(P)", " |", 663, "Synonym"},
        {"Synonym(S)", " |", 663, "Synonym"},
        {"Synonym(Q)", "Synonym->Q |", 0, ""},
        {"ActionsOf(q)", "ActionsOf->Q |", 0, ""},
        {"ActionsOf(nothing)", " |", 663, "ActionsOf"},
        {"ActionsOf", " |", 660, "ActionsOf"},
        {"Message", " |", 0, ""},
        {"Message(Hello [Name])", "Message | T'Hello [Name]'", 0, ""},
        {"Message(\"a:=b\")", " |", 656, "Message(\"a:=b\")"},
        {"Close", "Close |", 0, ""},
        {"this.\"Description\" := Fence", ":=[this] | T'Fence'", 0, ""},
        {"\"description\":=\"Fence line\"", ":=[this] | T'Fence line'", 0, ""},
        {"this.\"Nothing\" := 1", " |", 659, ""},
        {"this.\"Description\" Fence", " |", 664, "this.\"Description\" Fence"},
        {"join.\"LayerID\" := Fences", ":=[-301] | T'Fences'", 0, ""},
        {"new.\"Name\" := N1", ":=[-300] | T'N1'", 0, ""},
        {"joinstyle.\"LineWidth\" := 0.5", ":=[-32003] | R0.5", 0, ""},
        {"style.\"Symbol\" := Cross", ":=[-2] | T'Cross'", 0, ""},
        {"other.\"Name\" := 1", " |", 656, "other.\"Name\" := 1"},
    };
    for (const Case& c : cases) {
        // One fixture serves all rows, so the messages of the row before must go before the next
        // text is compiled.
        log.clear();
        // Q and S stand ahead of P as names to refer to. Synonym(Q) finds a procedure, while
        // Synonym(S), a subprocedure, and Synonym(P), the procedure itself, are both answered with
        // 663.
        Load(std::string("procedure Q\nbegin\nend\nsubproc S\nbegin\nend\nprocedure P\nbegin\n") + c.line +
             "\nend\n");
        EXPECT_EQ(DumpOf("P"), c.program) << c.line;
        const std::string expected = c.message ? Message(c.message, "P", c.second) + "\n" : "";
        EXPECT_EQ(Logged(), expected) << c.line;
    }
}

// The prefixes a procedure on lines may use, and what a procedure on another table may not.
TEST_F(FeatureCodePrograms, PrefixesDependOnTheProcedureTable)
{
    // L tries four prefixes on lines and only style compiles, with target -3; on points the same
    // prefix gave -2. The join, new and joinstyle prefixes that points accept are refused here,
    // each with its own message. N, on the Arc table, may not use style either.
    Load("procedure L\ntable " + lineCaption + "\nif \"LineStyleID\">=0" +
         "\nbegin\nstyle.\"LineWidth\" := 0.25\njoin.\"LayerID\" := A\nnew.\"Name\" := A\njoinstyle.\"Colour\" := 1\nend\n"
         "procedure N\ntable Arc\nif \"LineStyleID\">=0\nbegin\nstyle.\"Colour\" := 1\nend\n");
    EXPECT_EQ(DumpOf("L"), ":=[-3] | R0.25");
    EXPECT_EQ(DumpOf("N"), " |");
    // Messages come in the order of the body lines, then of the procedures: 652 for join, 653 for
    // new and 655 for joinstyle in L, then 654 for style in N.
    EXPECT_EQ(Logged(), Message(652, "L") + "\n" + Message(653, "L") + "\n" + Message(655, "L") + "\n" +
                            Message(654, "N") + "\n");
}

// A field whose column may not be assigned is reported, and then as a field that is not there.
TEST_F(FeatureCodePrograms, ReadOnlyFieldGivesBothMessages)
{
    tTableQuery query;
    // Static because the schema hands out its address, and the override may still hold that schema
    // after the test body has ended. For the same reason the lambda below needs no capture for it.
    static tSurveyPacketDefn locked;
    // Starts from a copy of the project's point definition, so the fields the library itself
    // needs, such as FeatureCode, are still found when the text is loaded.
    locked = *query.Definition(point);
    tColumnTypeInfo info;
    info.surveyFieldType = sftDescription;
    info.size = 20;
    // This value is what makes the column one that may not be assigned. The Orientation test below
    // adds a similar column without touching the flags, and assigning to that one logs nothing.
    info.flags = 2;
    locked.AddField("Locked", info);
    tFCSchema schema = tFCSchema::Project();
    // A local copy, so that the lambda captures a plain number and not the fixture, which may be
    // gone while the schema is still installed.
    const long pointTable = point;
    // The earlier lookup is kept and answers for the other tables; only the point table gets the
    // altered definition.
    const auto plain = schema.definition;
    schema.definition = [plain, pointTable](long table) { return table == pointTable ? &locked : plain(table); };
    // Installed before Load because the fields are looked up while the body is compiled.
    tFCSchema::Override() = schema;
    Load("procedure P\nbegin\nthis.\"Locked\" := x\nend\n");
    EXPECT_EQ(DumpOf("P"), " |");
    EXPECT_EQ(Logged(), Message(657, "P") + "\n" + Message(659, "P") + "\n");
}

// Only a field written exactly "Orientation" takes its value as an angle; in another letter case
// the same field takes it by its own type (here a text).
TEST_F(FeatureCodePrograms, OnlyOrientationSpeltSoIsReadAsAnAngle)
{
    tTableQuery query;
    static tSurveyPacketDefn turned;
    turned = *query.Definition(point);
    tColumnTypeInfo info;
    info.surveyFieldType = sftDescription;
    info.size = 20;
    // The column is declared as a text on purpose. Had it been a numeric one, a real entry would
    // not show whether the spelling or the column type had decided.
    turned.AddField("Orientation", info);
    tFCSchema schema = tFCSchema::Project();
    const long pointTable = point;
    const auto plain = schema.definition;
    schema.definition = [plain, pointTable](long table) { return table == pointTable ? &turned : plain(table); };
    tFCSchema::Override() = schema;
    Load("procedure P\nbegin\nthis.\"Orientation\" := 45\nthis.\"orientation\" := 45\nend\n");
    const tFCProgram& program = P("P").Program();
    // Stops the test here if an assignment was dropped, since the lines below read both arguments.
    ASSERT_EQ(program.Arguments().Count(), 2);
    // 45 degrees is pi/4, about 0.785398. The value is stored as a real although the column holds
    // text, so the exact spelling is looked at ahead of the type.
    EXPECT_EQ(program.Arguments().At(0).kind, fakReal);
    // Half a right angle, whichever way round angles are kept.
    EXPECT_NEAR(program.Arguments().At(0).real, M_PI / 4, 1e-9);
    EXPECT_EQ(Entry(program.Arguments().At(1)), "T'45'");
    EXPECT_EQ(Logged(), "");
}

// A map procedure's value names a field of its map table: its index, or -1 and message 658.
TEST_F(FeatureCodePrograms, AMapProcedureNamesFieldsOfItsMapTable)
{
    tTableQuery query;
    const long texts = query.TextTableID();
    const int textField = tFCProcedureCompiler::FindField(*query.Definition(texts), "TextExpression");
    ASSERT_NE(textField, -1);
    // Built by hand and not through Load: the body lines are only stored by SetBodyLines, and are
    // compiled when CompileBody is called below.
    tFCProcedure map;
    map.SetName("M");
    map.SetKind(fcpMap);
    map.SetTableID(static_cast<std::int32_t>(point));
    map.SetMapTableID(static_cast<std::int32_t>(texts));
    // The first value has blanks inside its quotes and still finds the field, so they are taken
    // off before the lookup. The second names no field of the texts table.
    map.SetBodyLines({"this.\"Name\" := \" TextExpression \"", "this.\"Description\" := Nowhere"});
    log.clear();
    tFCBodyCompiler compiler(nullptr);
    EXPECT_EQ(compiler.CompileBody(map), 1);
    // The value that names no field keeps its statement and gets -1 as its argument, so statements
    // and arguments stay in step. An unknown field on the left of an assignment, by contrast,
    // drops the whole line with message 659.
    EXPECT_EQ(Dump(map.Program(), point), ":=[this] :=[this] | I" + std::to_string(textField) + " I-1");
    EXPECT_EQ(Logged(), Message(658, "M", "Nowhere") + "\n");
}

// A library using every control code with deliberate mistakes reads with exactly their messages.
TEST_F(FeatureCodePrograms, LibraryOfEveryControlCode)
{
    // The mistakes sit among good lines to show that a refused line does not stop the rest of its
    // body. CloseRectangle lacks its brackets, LINK and HEDGE each name themselves, and WALL has
    // brackets after a blank, an unknown word and an unknown field.
    Load("procedure FENCE\nbegin\nJoin\nLines\nClose\nSelect(this, Fences)\nthis.\"Description\" := Fence\nend\n"
         "procedure KERB\nbegin\nJoin\nCurves\nTangent\nNoTangent\nJoinLast\nStart\nEnd()\nend\n"
         "procedure ARC\nbegin\nJoin\nArcStart\nArcEnd\nNoJoin\nAlternatingJoin\nend\n"
         "procedure HOUSE\nbegin\nJoin\nMakeRectangle(R 10 L 5)\nCloseRectangle\nend\n"
         "procedure CORNER\nbegin\nDistances(R 3.5)\nDistancesAndAdjust(R 1 R 2)\nDistancesAndOffsets(L 2)\nend\n"
         "procedure TREE\nbegin\nthis.\"Elevation\" := %1\nAnnotate(this, Tree label)\nMessage(Tree [Name])\nend\n"
         "procedure LINK\nbegin\nJoinTo(CP1)\nActionsOf(FENCE)\nActionsOf(LINK)\nend\n"
         "procedure HEDGE\nbegin\nSynonym(FENCE)\nSynonym(HEDGE)\nend\n"
         "procedure WALL\nbegin\nNoJoin\nJoin ()\nbogus\nthis.\"Nothing\" := 1\nend\n");
    EXPECT_EQ(DumpOf("FENCE"), "Join Lines Close Select :=[this] | I1 T'Fences' I0 T'Fence'");
    EXPECT_EQ(DumpOf("KERB"), "Join Curves Tangent NoTangent JoinLast Start End |");
    EXPECT_EQ(DumpOf("ARC"), "Join ArcStart ArcEnd NoJoin AlternatingJoin |");
    EXPECT_EQ(DumpOf("HOUSE"), "Join MakeRectangle | T'R 10 L 5'");
    EXPECT_EQ(DumpOf("CORNER"), "Distances DistancesAndAdjust DistancesAndOffsets | T'R 3.5' T'R 1 R 2' T'L 2'");
    // The field decides what a capture becomes: %1 assigned to Elevation is a real capture. The
    // field name in square brackets inside the message text is kept as written, not filled in at
    // compile time.
    EXPECT_EQ(DumpOf("TREE"), ":=[this] Annotate Message | R%1 I1 T'Tree label' T'Tree [Name]'");
    EXPECT_EQ(DumpOf("LINK"), "JoinTo ActionsOf->FENCE | T'CP1'");
    EXPECT_EQ(DumpOf("HEDGE"), "Synonym->FENCE |");
    // A synonym also records the procedure it stands for. The refused Synonym(HEDGE) that follows
    // it leaves that link as it was.
    EXPECT_EQ(P("HEDGE").CloneSource(), &P("FENCE"));
    EXPECT_EQ(DumpOf("WALL"), "NoJoin |");
    // The order is that of the procedures in the text and then of the lines in each body. Messages
    // about calls are not put off to the end, although calls refer to other procedures.
    EXPECT_EQ(Logged(), Message(660, "HOUSE", "CloseRectangle") + "\n" + Message(663, "LINK", "ActionsOf") + "\n" +
                            Message(663, "HEDGE", "Synonym") + "\n" + Message(664, "WALL", "Join ()") + "\n" +
                            Message(664, "WALL", "bogus") + "\n" + Message(659, "WALL") + "\n");
}

// A body sets the record's identity when it assigns the name or a record id, itself or through
// the procedures it calls, however deep; other fields and other records' names do not count.
TEST_F(FeatureCodePrograms, BodiesThatSetTheRecordIdentity)
{
    // CALLS names DEEP before DEEP is defined, so calls may refer forward. The assignment is two
    // calls away from CALLS, and ALIAS reaches it through a synonym. PLAIN makes a call too, but
    // neither it nor OTHER assigns a name or a record id.
    Load("procedure NAMED\nbegin\nthis.\"Name\" := X\nend\n"
         "procedure CALLS\nbegin\nActionsOf(DEEP)\nend\n"
         "procedure DEEP\nbegin\nActionsOf(NAMED)\nend\n"
         "procedure ALIAS\nbegin\nSynonym(NAMED)\nend\n"
         "procedure PLAIN\nbegin\nthis.\"Description\" := X\nActionsOf(OTHER)\nend\n"
         "procedure OTHER\nbegin\nJoin\nend\n");
    // Asserted and not merely expected, because the loop below calls the function held here.
    ASSERT_TRUE(tFCSeams::SetsIdentity());
    const struct {
        const char* name;
        bool sets;
    } cases[] = {{"NAMED", true}, {"CALLS", true}, {"DEEP", true}, {"ALIAS", true}, {"PLAIN", false}, {"OTHER", false}};
    for (const auto& c : cases)
        EXPECT_EQ(tFCSeams::SetsIdentity()(P(c.name)), c.sets) << c.name;
    // A procedure with no name, table or body must get a plain no as its answer.
    tFCProcedure uncompiled;
    EXPECT_FALSE(tFCSeams::SetsIdentity()(uncompiled));
}

// An old library converted to source text reads back without a message, and each statement
// the converter wrote compiles to the statement it stands for, with its arguments.
TEST_F(FeatureCodePrograms, ConvertedStatementsCompileBack)
{
    // Writes one F line of the old format: the number right-aligned in two places, blanks up to
    // column 16, the value and a carriage return with line feed. F(2, "1") gives "F  2", twelve
    // blanks and then 1. The prefix must stay within 16 characters, or the count of blanks would
    // wrap round.
    const auto F = [](int number, const char* value) {
        std::string line = "F " + std::string(number < 10 ? " " : "") + std::to_string(number);
        return line + std::string(16 - line.size(), ' ') + value + "\r\n";
    };
    const std::string old = "Road codes\r\nVersion 6 of file format\r\nC FENCE            PC\r\n" + F(23, "1") +
                            F(24, "1") + F(24, "3") + F(25, "9") + F(25, "7") + F(25, "11") + F(23, "8") +
                            F(23, "9") + F(23, "10") + F(23, "0") + F(23, "5") + F(28, "23") + F(2, "1") +
                            F(2, "3") + F(21, "Fences") + F(12, "Dashed") + F(3, "Post") +
                            "C KERB             CCP\r\n" + F(24, "0");
    // The process number in the folder name keeps test programs running at the same time out of
    // each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("fcconvert-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the converter opens it. Binary mode keeps the line ends exactly as
        // built.
        std::ofstream(folder / "old.dat", std::ios::binary) << old;
    }
    tOldFCLibraryReader converter;
    ASSERT_TRUE(converter.Open((folder / "old.dat").c_str()));
    ASSERT_EQ(converter.Convert((folder / "new.fcl").c_str()), 1);
    std::ifstream in(folder / "new.fcl", std::ios::binary);
    // Reads the whole file into memory, so the folder can be removed straight away, ahead of the
    // checks that may end the test early.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    // With the carriage returns gone, the searches below can match a line end as a single
    // character.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    // The statements of each converted procedure, compiled in a procedure of the same name.
    const auto bodyOf = [&text](const std::string& opening) {
        // The line end is part of the search, so a longer name that merely begins the same way
        // does not match.
        const size_t from = text.find(opening + "\n");
        if (from == std::string::npos)
            return std::string();
        // Skips the rest of the BEGIN line. The converter writes a blank after BEGIN and after
        // END, and both searches rely on it; the cut ends just before the END line and so keeps
        // the last statement's line end.
        const size_t start = text.find('\n', text.find("BEGIN ", from)) + 1;
        return text.substr(start, text.find("END \n", start) - start);
    };
    // The whole converted library reads back in the project with every procedure: its match
    // field is the point table's code field.
    {
        // A library of its own, in a block, so that it is gone before Load compiles the same FENCE
        // statements in the fixture's library.
        tFCLibrary whole;
        tFCLibraryReader reader(&whole);
        reader.OpenText(text, "converted.fcl");
        ASSERT_TRUE(reader.Read()) << reader.ErrorText().GetString();
        EXPECT_EQ(Logged(), "") << text;
        EXPECT_NE(whole.FindProcedure("FENCE"), nullptr) << text;
        EXPECT_NE(whole.FindProcedure("KERB"), nullptr) << text;
        tTableQuery query;
        EXPECT_EQ(whole.MatchField(), query.Definition(query.PointTableID())->FieldIndex("FeatureCode")) << text;
        // If messages did turn up here they have been reported already; clearing them keeps the
        // later check to the messages of its own Load.
        log.clear();
    }
    // The kind written after the code in the old file decides the heading: FENCE with PC became a
    // procedure, KERB with CCP a subprocedure.
    const std::string fence = bodyOf("PROCEDURE FENCE"), kerb = bodyOf("SUBPROC KERB");
    // Seventeen F lines give 22 statements, because each of the five numbered 24 or 25 in FENCE
    // turns into two, such as Lines and Close. The same 22 appear in the dump below.
    ASSERT_EQ(std::count(fence.begin(), fence.end(), '\n'), 22) << text;
    ASSERT_EQ(kerb, "  Curves()\n") << text;
    Load("procedure FENCE\nbegin\n" + fence + "end\n");
    EXPECT_EQ(Logged(), "") << text;
    // JoinTo, Distances and DistancesAndOffsets each take the first text capture, hence T$1 three
    // times. The three texts after them belong to the assignments in order: Fences to the record,
    // Dashed to the joined line and Post to the record again.
    EXPECT_EQ(DumpOf("FENCE"), "Join Curves NoTangent Curves Tangent Lines Close Lines Tangent Lines NoTangent JoinTo "
                               "Start End JoinLast Close NoJoin Distances DistancesAndOffsets :=[this] :=[-301] "
                               ":=[this] | T$1 T$1 T$1 T'Fences' T'Dashed' T'Post'")
        << text;
}

// Argument tokens by field type: the entry each gives and the messages of the refused ones.
TEST_F(FeatureCodePrograms, TokensBecomeEntries)
{
    // The type is the number of the field type the token is meant for, and the messages are listed
    // in the order they are logged.
    struct Case {
        const char* token;
        int type;
        const char* entry;
        std::vector<unsigned> messages;
    };
    // The same token changes with its type. %3 is a real capture for type 91 but a text capture,
    // with warning 627, for type 168; $3 is refused for type 91. A capture has one digit, so $12
    // stays literal text. For 20 the token 12 stays a name, for 21 it is an identifier. A name
    // with a bar or a closing square bracket is refused with two messages, the particular one
    // first.
    const Case cases[] = {
        {"%3", 91, "R%3", {}},
        {"%3", 168, "T$3", {627}},
        {"$3", 168, "T$3", {}},
        {"!4", 168, "T$4", {}},
        {"$12", 168, "T'$12'", {}},
        {"%a", 168, "T'%a'", {}},
        {"%", 168, "T'%'", {}},
        {"\"\"Kerb line\"", 168, "T'Kerb line'", {}},
        {"$3", 91, "X", {628, 631}},
        {"2.5", 91, "R2.5", {}},
        {"abc", 91, "X", {631}},
        {"%2", 9, "I%2", {}},
        {"$2", 9, "T$2", {}},
        {"12", 20, "T'12'", {}},
        {"12", 21, "I12", {}},
        {"Fences", 19, "T'Fences'", {}},
        {"a|b", 19, "X", {629, 631}},
        {"a]b", 21, "X", {630, 631}},
        {"x", 43, "I0", {}},
        {"text", 200, "X", {631}},
    };
    for (const Case& c : cases) {
        log.clear();
        tFCProcedure owner;
        // The messages name the procedure the list belongs to, so the list is given an owner with
        // a name.
        owner.SetName("P");
        tFCArgumentList list;
        list.SetProcedure(&owner);
        list.AppendToken(c.token, c.type);
        // A refused token still adds an entry, so the arguments after it keep their places.
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(Entry(list.At(0)), c.entry) << c.token << " " << c.type;
        std::string stripped = c.token;
        stripped.erase(0, stripped.find_first_not_of('"'));
        std::string expected;
        for (const unsigned m : c.messages)
            expected += Message(m, "P", stripped) + "\n";
        EXPECT_EQ(Logged(), expected) << c.token << " " << c.type;
    }
}

// Evaluations: captured lengths from the display units (and their small unit under selector 1),
// empty or null captures refused, captured numbers truncated for integers.
TEST_F(FeatureCodePrograms, CapturesAreEvaluatedInTheDisplayUnits)
{
    // A local object made the global settings for this test. The previous ones are put back on the
    // last line, while this object is still alive.
    tDisplaySettings settings;
    settings.CoordinateUnits(luInternationalFeet);
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    tFCArgumentList list;
    // Entries are read by index below: 0 and 1 are lengths, 2 and 3 texts, 4 an integer and 5 an
    // angle. Only slot 0 gets a real and a text, so entries 1 and 3 refer to captures that are
    // null.
    list.AppendToken("%0", 91);
    list.AppendToken("%1", 91);
    list.AppendToken("$0", 168);
    list.AppendToken("$1", 168);
    list.AppendToken("%0", 9);
    list.AppendToken("%0", 89);
    tFCArgumentValues captures;
    captures.SetReal(0, 2.5);
    captures.SetText(0, "Oak");
    // The list refers to the captures and does not copy them: values set later in the test are
    // seen without calling this again.
    list.SetCaptures(&captures);
    double real = 0;
    tString text;
    std::int32_t integer = 0;
    // Selector 2 reads the capture in the display unit: 2.5 feet times 0.3048 is 0.762 metres.
    EXPECT_TRUE(list.Real(0, 91, 2, real));
    EXPECT_NEAR(real, 0.762, 1e-12);
    // Selector 1 reads the same capture in the small unit that goes with feet, the inch: 2.5 times
    // 0.0254 is 0.0635 metres.
    EXPECT_TRUE(list.Real(0, 91, 1, real));
    EXPECT_NEAR(real, 0.0635, 1e-12);
    EXPECT_FALSE(list.Real(1, 91, 2, real)) << "a null capture gives nothing";
    EXPECT_TRUE(list.Text(2, text));
    EXPECT_EQ(text, "Oak");
    EXPECT_FALSE(list.Text(3, text));
    EXPECT_FALSE(list.Real(2, 91, 2, real)) << "a text entry is no real";
    captures.SetReal(0, 3.7);
    // 3.7 gives 3, so the fraction is cut off and not rounded.
    EXPECT_TRUE(list.Integer(4, 9, integer));
    EXPECT_EQ(integer, 3);
    // Toward zero, to the ends of a 32-bit field; a number past them gives nothing.
    for (const auto& [captured, expected] : std::vector<std::pair<double, std::int64_t>>{
             {-3.7, -3}, {2147483647.9, 2147483647}, {-2147483648.5, -2147483648LL}, {2147483648.0, -1},
             {-2147483649.0, -1}, {1e300, -1}, {std::numeric_limits<double>::infinity(), -1},
             {std::numeric_limits<double>::quiet_NaN(), -1}}) {
        // In the table above -1 marks a number that must be refused, which works because none of
        // the captures truncates to -1. The fraction goes before the range is checked:
        // 2147483647.9 becomes 2147483647 and fits, while 2147483648.0 is one too large.
        captures.SetReal(0, captured);
        // A value none of the rows gives, to show that a refused evaluation leaves the caller's
        // variable as it was.
        integer = 99;
        EXPECT_EQ(list.Integer(4, 9, integer), expected != -1) << captured;
        EXPECT_EQ(integer, expected == -1 ? 99 : expected) << captured;
    }
    captures.SetReal(0, 3.7);
    EXPECT_TRUE(list.Real(5, 89, 2, real));
    EXPECT_EQ(real, 3.7) << "angles are used as captured";
    // Changes the object already installed, so the next evaluation sees metres. The small unit is
    // then the millimetre, and 2.5 of them are 0.0025 metres.
    settings.CoordinateUnits(luMeters);
    captures.SetReal(0, 2.5);
    EXPECT_TRUE(list.Real(0, 91, 1, real));
    EXPECT_NEAR(real, 0.0025, 1e-12);
    tDisplaySettings::Global(before);
}

// The line work flags after statement sequences, from the line state's initial flags.
TEST_F(FeatureCodePrograms, FlagStatementsSetAndClearTheLineStateFlags)
{
    struct Case {
        std::vector<int> kinds;
        std::uint16_t flags;
    };
    // With no statements the flags stay at their initial 0x0081. After Join and Close one NoJoin
    // still leaves 0x0100 set, and a second takes it away. ArcStart puts 0x0004 in place of
    // 0x0001, and a later Curves removes 0x0004 again. The row beginning with NoTangent ends
    // without 0x0080, while the one beginning with Tangent keeps it.
    const Case cases[] = {
        {{}, 0x0081},
        {{fcsCurves, fcsLines}, 0x0083},
        {{fcsArcStart}, 0x0084},
        {{fcsCurves, fcsArcStart, fcsCurves}, 0x0082},
        {{fcsJoin, fcsClose, fcsNoJoin}, 0x0181},
        {{fcsJoin, fcsClose, fcsNoJoin, fcsNoJoin}, 0x0081},
        {{fcsNoTangent, fcsStart, fcsEnd, fcsArcEnd, fcsJoinLast}, 0x0269},
        {{fcsTangent, fcsAlternatingJoin}, 0x0481},
    };
    auto packet = PointPacket();
    // Each case has a procedure of its own, alive to the end: the line state goes by procedure.
    std::vector<std::unique_ptr<tFCProcedure>> procedures;
    for (const Case& c : cases) {
        procedures.push_back(std::make_unique<tFCProcedure>());
        tFCProcedure& procedure = *procedures.back();
        procedure.SetName("F");
        // The statements are appended directly, so the test depends on neither the library text
        // nor the compiler.
        for (const int k : c.kinds)
            procedure.Program().AppendControl(k);
        tFCRecord record(point, packet.get());
        tFCProcedureRecords records(static_cast<std::int32_t>(point), *packet);
        tFCArgumentValues captures;
        procedure.Program().Run(procedure, record, records, captures, nullptr);
        // The line state is looked up by the procedure that ran. The number of statements labels a
        // failed row.
        EXPECT_EQ(LineWorkOf(procedure).builder.Flags(), c.flags) << c.kinds.size();
        EXPECT_EQ(Logged(), "");
    }
}

// Under the skip flag of an alternating join the join slots are not assigned, and the arguments
// after them still belong to their own statements; a dimension space assignment of 1 makes later
// captured lengths small units, and a called program starts again at 2.
TEST_F(FeatureCodePrograms, AssignmentsFollowTheFlagsAndTheUnitSelector)
{
    // The assignments below give fields by index, so the order matters: 0 is the description, 1
    // the dimension space, and 2 and 3 are the two lengths.
    tSurveyPacketDefn definition;
    definition.AddField("Description", sftDescription, 40);
    definition.AddField("Space", sftDimensionSpace, 4);
    definition.AddField("Length", static_cast<tSurveyFieldTypes>(91), 8);
    definition.AddField("Second", static_cast<tSurveyFieldTypes>(91), 8);
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    std::unique_ptr<tSurveyPacket> join(definition.Generate());
    join->SetField(0, "untouched");

    tFCProcedure inner;
    inner.SetName("INNER");
    // Table 7 is the record's own table throughout this test: the assignments, the record and the
    // packets must agree on it.
    inner.Program().AppendAssignment(7, 3, 91);
    inner.Program().AppendToken("%0", 91);
    tFCProcedure procedure;
    procedure.SetName("P");
    tFCProgram& program = procedure.Program();
    // Comes first, as it raises the skip flag that the join assignment after it runs into.
    program.AppendControl(fcsAlternatingJoin);
    program.AppendAssignment(tFCProcedureRecords::kJoin, 0, sftDescription);
    // The program must step past this argument although its assignment is skipped. If it did not,
    // the record's own description would become "joined".
    program.AppendToken("joined", sftDescription);
    program.AppendAssignment(7, 0, sftDescription);
    program.AppendToken("own", sftDescription);
    // Has to stand before the length: the selector changes when this statement runs and affects
    // only what is read afterwards.
    program.AppendAssignment(7, 1, sftDimensionSpace);
    program.AppendToken("1", sftDimensionSpace);
    program.AppendAssignment(7, 2, 91);
    program.AppendToken("%0", 91);
    tFCStatement call;
    call.kind = fcsActionsOf;
    // The statement holds only a pointer, so the inner procedure must outlive the run.
    call.called = &inner;
    program.AppendStatement(call);

    tDisplaySettings settings;
    settings.CoordinateUnits(luInternationalFeet);
    tDisplaySettings* before = tDisplaySettings::Global(&settings);
    tFCRecord record(7, packet.get());
    tFCProcedureRecords records(7, *packet);
    // The unique_ptr above goes on owning the join packet, which is read again after the run.
    records.SetSlot(tFCProcedureRecords::kJoin, join.get(), false);
    tFCArgumentValues captures;
    captures.SetReal(0, 2.5);
    program.Run(procedure, record, records, captures, nullptr);
    tDisplaySettings::Global(before);

    auto* own = static_cast<tSurveyPacket*>(records.PacketOf(7));
    tString text;
    double length = 0, second = 0;
    std::int32_t space = 0;
    own->GetField(0, text);
    own->GetField(1, space);
    own->GetField(2, length);
    own->GetField(3, second);
    EXPECT_EQ(text, "own");
    EXPECT_EQ(space, 1);
    // 2.5 read as inches under selector 1. Without the assignment of 1 just before, it would be
    // 0.762.
    EXPECT_NEAR(length, 0.0635, 1e-12);
    // The same capture read as feet. Had the caller's selector carried over into the call, this
    // would be 0.0635 too.
    EXPECT_NEAR(second, 0.762, 1e-12) << "the called program reads in the display units";
    join->GetField(0, text);
    EXPECT_EQ(text, "untouched");
    // Shows that the join packet was left alone because of the flag, and not because the statement
    // never got there.
    EXPECT_TRUE(LineWorkOf(procedure).builder.TestFlags(tFCLineBuilder::kAlternateSkipped));
}

// Two procedures that call each other: the inner call of the first is refused once, both bodies
// run once; a run left by an exception runs again next time.
TEST_F(FeatureCodePrograms, CallsAreGuardedAgainstCyclesAndExceptions)
{
    Load("procedure A\nbegin\nActionsOf(B)\nMessage(from A)\nend\nprocedure B\nbegin\nActionsOf(A)\nMessage(from B)\nend\n");
    auto packet = PointPacket();
    tFCRecord record(point, packet.get());
    tFCProcedureRecords records(static_cast<std::int32_t>(point), *packet);
    tFCArgumentValues captures;
    P("A").Program().Run(P("A"), record, records, captures, nullptr);
    // A calls B, and B calls A, which is still running and is refused with 637. B then goes on to
    // its message, and A's own message comes last.
    EXPECT_EQ(Logged(), Message(637, "A") + "\nFeature Code: from B\nFeature Code: from A\n");

    log.clear();
    // The first thing logged is the refusal inside B, so the exception passes through the runs of
    // both B and A.
    FCLogSink() = [](const tString&, const tString&) { throw std::runtime_error("the log is full"); };
    EXPECT_THROW(P("A").Program().Run(P("A"), record, records, captures, nullptr), std::runtime_error);
    // The mark of a running program has to be taken off on the way out of an exception as well. If
    // it stayed, the next run would be refused as a cycle.
    EXPECT_FALSE(P("A").Program().Running());
    EXPECT_FALSE(P("B").Program().Running());
    // Puts back a sink that records into the log, with the heading and text joined the way Message
    // builds them.
    FCLogSink() = [this](const tString& heading, const tString& text) {
        log.push_back(std::string(heading.GetString()) + ": " + text.GetString());
    };
    // Started from the other end, so the names trade places. It also shows that both procedures
    // can be run again after the exception.
    P("B").Program().Run(P("B"), record, records, captures, nullptr);
    EXPECT_EQ(Logged(), Message(637, "B") + "\nFeature Code: from A\nFeature Code: from B\n");
}

// A map procedure's new record takes the fields of equal storage; other statements are named;
// an assignment outside the packets copies nothing and is named once.
TEST_F(FeatureCodePrograms, CloneDataCopiesFieldsOfEqualStorage)
{
    tTableQuery query;
    const long texts = query.TextTableID();
    const tSurveyPacketDefn* lines = query.Definition(texts);
    ASSERT_NE(lines, nullptr);
    const int name = PointField("Name"), elevation = PointField("Elevation");
    ASSERT_NE(name, -1);
    ASSERT_NE(elevation, -1);
    // The names and positions of fields differ between the two tables, so partners are picked by
    // storage: the first field stored like the point's name, and the first long field after field
    // 0.
    const tPacketBase::tFieldType nameStorage = PointPacket()->FieldType(name);
    int lineText = -1, lineLong = -1;
    for (int f = 0; f < lines->FieldCount(); ++f) {
        if (lineText == -1 && lines->FieldType(f) == nameStorage)
            lineText = f;
        if (lineLong == -1 && f > 0 && lines->FieldType(f) == tPacketBase::ftLong)
            lineLong = f;
    }
    ASSERT_NE(lineText, -1);
    ASSERT_NE(lineLong, -1);

    tFCProcedure map;
    map.SetName("M");
    map.SetKind(fcpMap);
    map.SetTableID(static_cast<std::int32_t>(point));
    map.SetMapTableID(static_cast<std::int32_t>(texts));
    tFCProgram& program = map.Program();
    // In a map program the assignment gives the source field of the point, and the integer
    // argument gives the field of the new record that receives it.
    program.AppendAssignment(static_cast<std::int32_t>(point), name, sftName);
    program.AppendInteger(lineText);
    // Not an assignment, so it has no part in copying fields and is named with message 650.
    program.AppendControl(fcsJoin);
    // Elevation holds a double and the receiving field a long. The pair is passed over without a
    // message, which the expected log below confirms.
    program.AppendAssignment(static_cast<std::int32_t>(point), elevation, 69);
    program.AppendInteger(lineLong);
    // This pair has no source field and the next has neither side. Together they give message
    // 57120 once, not twice.
    program.AppendAssignment(static_cast<std::int32_t>(point), -1, sftName);
    program.AppendInteger(lineText);
    program.AppendAssignment(static_cast<std::int32_t>(point), -1, sftName);
    program.AppendInteger(-1);

    // The second pass runs the same program again: 650 is logged each time, while 57120 is logged
    // for the first pass only.
    for (int pass = 0; pass < 2; ++pass) {
        log.clear();
        // Released from its unique_ptr because the record is given the address of this pointer,
        // and CloneData puts another packet in the record's place.
        tPacketBase* source = PointPacket().release();
        source->SetField(name, "P7");
        source->SetField(elevation, 12.5);
        tFCRecord record(point, &source);
        tFCMatchPositions positions;
        // Adds a position for the old record, so that the count of 0 afterwards shows that
        // CloneData emptied the list.
        positions.PositionOf(point, 1, 0);
        program.CloneData(map, record, positions);
        EXPECT_EQ(record.Table(), texts);
        EXPECT_TRUE(record.Owned());
        EXPECT_EQ(positions.Count(), 0);
        tString text;
        // Starts at a value the new record does not hold, so that reading 0 proves the field was
        // really fetched.
        std::int32_t value = -5;
        record.Packet()->GetField(lineText, text);
        record.Packet()->GetField(lineLong, value);
        EXPECT_EQ(text, "P7");
        EXPECT_EQ(value, 0) << "a double does not go into a long field";
        std::string expected = Message(650, "M") + "\n";
        if (pass == 0)
            expected += Message(57120, "M") + "\n";
        EXPECT_EQ(Logged(), expected);
    }
}

// Fixture with a whole application and an open project, for names that end up as rows in its
// database. Tests evaluate arguments or run programs and then check the tables through Sql as well
// as the log.
class FeatureCodeNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        tFCSeams::Reset();
        tFCSchema::Override() = tFCSchema();
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(app.Open("names"));
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        FCLogSink() = [this](const tString& heading, const tString& text) {
            log.push_back(std::string(heading.GetString()) + ": " + text.GetString());
        };
        tTableQuery query;
        pointCaption = query.TableCaption(query.PointTableID()).GetString();
    }
    void TearDown() override
    {
        FCLogSink() = nullptr;
        FontFamiliesOverride() = nullptr;
        tFCSeams::Reset();
    }
    void Load(const std::string& text)
    {
        holder = std::make_unique<tFCLibrary>();
        // The reader is needed only while the text is read; the library it fills stays with the
        // fixture.
        tFCLibraryReader reader(holder.get());
        reader.OpenText("table " + pointCaption + "\nmatch FeatureCode\n" + text, "test.fcl");
        ASSERT_TRUE(reader.Read()) << reader.ErrorText().GetString();
    }
    tFCProcedure& P(const char* name)
    {
        tFCProcedure* p = holder->FindProcedure(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }
    // The rows joined by new lines.
    std::string Sql(const std::string& sql)
    {
        // The fields within a row come separated by a bar, as in "Kerb line|0.35".
        std::string out;
        for (const std::string& row : cad_test::Sql(app.Database(), sql))
            out += (out.empty() ? "" : "\n") + row;
        return out;
    }
    std::string Logged() const
    {
        std::string out;
        for (const std::string& l : log)
            out += l + "\n";
        return out;
    }

    cad_test::CADShell app;
    std::string pointCaption;
    std::unique_ptr<tFCLibrary> holder;
    std::vector<std::string> log;
};

// Layer and style names resolve into the project: a missing layer is added once, a line style is
// made from layer 0's and refined by the library's procedure of its name, symbols, line types and
// fonts are taken by their names, a literal resolves once and a capture every run.
TEST_F(FeatureCodeNames, NamesResolveToLayersAndStyles)
{
    tTableQuery query;
    // The caption serves twice: it names the table in the library text here, and the same table is
    // queried for its rows below.
    const std::string lineStyleTable = query.TableCaption(tTableQuery::TableID(-3)).GetString();
    Load("initialize Kerb line\ntable " + lineStyleTable + "\nbegin\nthis.\"LineWidth\" := 0.35\nend\n"
         "procedure P\nbegin\nend\n");
    // A fixed list of families, so the result does not depend on the fonts installed on the
    // machine. Only its address is stored, and TearDown clears it.
    std::vector<std::string> fonts{"DejaVu Sans"};
    FontFamiliesOverride() = &fonts;
    tFCArgumentList list;
    list.SetProcedure(&P("P"));
    // Each entry takes a different way to its identifier: 0 a new layer, 1 a line style with a
    // procedure in the library, 2 a symbol, 3 a line type, 4 a font and 5 a line style named by a
    // capture.
    list.AppendToken("Fences", 19);
    list.AppendToken("Kerb line", 21);
    list.AppendToken("Cross", 20);
    list.AppendToken("Dashed", 21);
    list.AppendToken("DejaVu Sans", 22);
    list.AppendToken("$0", 21);
    tFCArgumentValues captures;
    captures.SetText(0, "Dotted");
    list.SetCaptures(&captures);

    std::int32_t layer = 0, again = 0;
    ASSERT_TRUE(list.Integer(0, 19, layer));
    // The text entry has been replaced by the identifier found, so the second evaluation has no
    // name left to look up.
    EXPECT_EQ(Entry(list.At(0)), "I" + std::to_string(layer)) << "a resolved literal keeps its identifier";
    ASSERT_TRUE(list.Integer(0, 19, again));
    EXPECT_EQ(again, layer);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Layer WHERE Name='Fences'"), "1");

    std::int32_t kerb = 0, cross = 0, dashed = 0, font = 0, dotted = 0, dotted2 = 0;
    ASSERT_TRUE(list.Integer(1, 21, kerb));
    // The width 0.35 comes from the library's procedure of that name, which shows that it ran on
    // the new style.
    EXPECT_EQ(Sql("SELECT Name, LineWidth FROM [Line Style] WHERE LineStyleID=" + std::to_string(kerb)),
              "Kerb line|0.35");
    ASSERT_TRUE(list.Integer(2, 20, cross));
    EXPECT_EQ(Sql("SELECT Symbol FROM [Point Style] WHERE PointStyleID=" + std::to_string(cross)), "Cross");
    ASSERT_TRUE(list.Integer(3, 21, dashed));
    EXPECT_EQ(Sql("SELECT LineType FROM [Line Style] WHERE LineStyleID=" + std::to_string(dashed)), "Dashed");
    ASSERT_TRUE(list.Integer(4, 22, font));
    EXPECT_EQ(Sql("SELECT Font FROM [Text Style] WHERE TextStyleID=" + std::to_string(font)), "DejaVu Sans");

    ASSERT_TRUE(list.Integer(5, 21, dotted));
    // Unlike a literal, the entry must not be replaced by an identifier, as the next record may
    // capture another name.
    EXPECT_EQ(Entry(list.At(5)), "T$0") << "a capture stays a capture";
    // Counted after the first evaluation has made the Dotted style, so a second copy would show as
    // a higher number.
    const std::string rows = Sql("SELECT COUNT(*) FROM [Line Style]");
    ASSERT_TRUE(list.Integer(5, 21, dotted2));
    EXPECT_EQ(dotted2, dotted);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Line Style]"), rows) << "the captured style is found, not made again";
    EXPECT_EQ(Logged(), "");
}


// A library procedure on the annotation template table builds the template: the first time it is
// stored; built again unchanged it is the cached one and nothing is written.
TEST_F(FeatureCodeNames, UnchangedLibraryTemplateWritesNothing)
{
    tTableQuery query;
    const std::string templates = query.TableCaption(tTableQuery::TableID(-5)).GetString();
    // The procedure has an empty body, so the template differs from a plain new one by its name
    // only. That is enough for it to be stored.
    Load("initialize Tree label\ntable " + templates + "\nbegin\nend\nprocedure P\nbegin\nAnnotate(this, Tree label)\nend\n");
    const tAnnotTemplate* first = P("P").Program().AnnotationTemplate("Tree label");
    ASSERT_NE(first, nullptr);
    // Counted after the first build, which may add a row; the second must leave the count as it
    // is.
    const std::string rows = Sql("SELECT COUNT(*) FROM [" + templates + "]");
    const long id = first->ID();
    const tAnnotTemplate* second = P("P").Program().AnnotationTemplate("Tree label");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ID(), id);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [" + templates + "]"), rows);
    // A name with neither a library procedure nor a stored template gives null, and the empty log
    // below shows that this lookup reports nothing itself.
    EXPECT_EQ(P("P").Program().AnnotationTemplate("Nothing"), nullptr);
    EXPECT_EQ(Logged(), "");
}


// The run's errors: a join-to point and a coordination text follow the record's line; a template
// found nowhere does not. Each failed statement leaves the next to run.
TEST_F(FeatureCodeNames, FailedStatementsAreLoggedAndTheRunGoesOn)
{
    // The first three statements each fail in a different way. The message at the end shows that
    // the run got past them.
    Load("procedure E\nbegin\nJoinTo(NOWHERE)\nAnnotate(this, No such labels)\nDistances(Q5)\n"
         "Message(still running)\nend\n");
    tTableQuery query;
    const long point = query.PointTableID();
    std::unique_ptr<tSurveyPacket> packet(query.Definition(point)->Generate());
    tFCRecord record(point, packet.get());
    tFCProcedureRecords records(static_cast<std::int32_t>(point), *packet);
    tFCArgumentValues captures;
    P("E").Program().Run(P("E"), record, records, captures, nullptr);
    const auto text = [](unsigned id, const char* a, const char* b = "") {
        return "Feature Code: " + std::string(Format(FCText(id), a, b)) + "\n";
    };
    // The line that introduces a record: its table's caption and, for this freshly generated
    // packet, "<null>".
    const std::string recordLine = text(668, query.TableCaption(point).GetString(), "<null>");
    // The record line is repeated before the second message that needs it, even though the record
    // has not changed in between.
    EXPECT_EQ(Logged(), recordLine + text(638, "E", "NOWHERE") + text(639, "E", "No such labels") + recordLine +
                            text(641, "E", "Q5") + "Feature Code: still running\n");
}

} // namespace

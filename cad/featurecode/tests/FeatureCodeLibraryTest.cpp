// Feature code libraries: golden files read into dumps, a round trip from random models, and the
// library's look-ups and preparation.
#include "FCTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using fc_test::Dump;

// Read in binary so that line ends are compared as they are. A file that cannot be opened gives an
// empty string, so a missing expected file shows up as a difference in the comparison.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class FeatureCodeLibrary : public fc_test::Environment {};

// Every library file of the data folder against its expected dump: the reader's answer, the
// error text with its line number, the log, and the procedures in index order.
TEST_F(FeatureCodeLibrary, GoldenFiles)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(SUITE_TEST_DATA))
        if (entry.path().extension() == ".fcl")
            files.push_back(entry.path());
    // A directory is listed in no fixed order, so the files are sorted to keep runs and their
    // failures comparable.
    std::sort(files.begin(), files.end());
    // Without a lower limit, a wrong or empty data folder would make the loop run over nothing and
    // the test pass.
    ASSERT_GE(files.size(), 15u);
    // With FC_UPDATE_GOLDEN set, each expected file is overwritten with the current dump and then
    // compared with itself, so such a run proves nothing about the result; the changed files have
    // to be read by a person.
    const bool update = std::getenv("FC_UPDATE_GOLDEN") != nullptr;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        // The fixture is set up once for all files, so the log and the global warnings, both of
        // which go into the dump, are reset here or one file's entries would appear in the next.
        log.clear();
        tFCWarnings::Global().Reset();
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        ASSERT_TRUE(reader.Open(file.string().c_str(), false));
        const bool ok = reader.Read();
        // The library is dumped after a failed reading too, so the expected files also fix what
        // remains in it after an error.
        std::string dump = ok ? "result: ok\n" : "result: error: " + std::string(reader.ErrorText().GetString()) + "\n";
        for (const std::string& line : log)
            dump += "log: " + line + "\n";
        dump += Dump(library);
        fs::path expected = file;
        expected.replace_extension(".expected");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when it is read back below.
        if (update)
            std::ofstream(expected, std::ios::binary) << dump;
        EXPECT_EQ(dump, Slurp(expected));
    }
}

TEST_F(FeatureCodeLibrary, ReadWithoutOpenFailsWith723AndMissingFileDoesNotOpen)
{
    tFCLibrary library;
    // An Open that fails does not start the loading, and a Read after it fails with text 723
    // instead of giving an empty library.
    tFCLibraryReader reader(&library);
    EXPECT_FALSE(reader.Open("tests/data/no-such-file.fcl", false));
    EXPECT_FALSE(library.Loading());
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.ErrorText(), FCText(723));
}

TEST_F(FeatureCodeLibrary, ReaderDestroyedBeforeReadEndsTheLoading)
{
    tFCLibrary library;
    {
        // Opening starts the loading and creates the compiler. The inner block destroys the reader
        // without a Read, and its destructor has to end the loading, or the library would stay in
        // that state with no reader left to finish it.
        tFCLibraryReader reader(&library);
        ASSERT_TRUE(reader.OpenText("table Points\n", "x.fcl"));
        EXPECT_TRUE(library.Loading());
        EXPECT_NE(library.Compiler(), nullptr);
    }
    EXPECT_FALSE(library.Loading());
    EXPECT_EQ(library.Compiler(), nullptr);
}

TEST_F(FeatureCodeLibrary, WindowsAnsiDescriptionsAreReadAsUtf8)
{
    tFCLibrary utf8, ansi;
    // The literal is split before the e because e is a hex digit and would otherwise be taken into
    // the escape.
    ASSERT_TRUE(ReadText(utf8, "description Stra\xC3\x9F" "e\n"));
    EXPECT_STREQ(utf8.Description().GetString(), "Stra\xC3\x9F" "e");
    // Not valid UTF-8 as a whole: every byte is a Windows-1252 character.
    ASSERT_TRUE(ReadText(ansi, "description Stra\xDF" "e \x80\n"));
    // One byte sequence that is not UTF-8 decides for the entire text: DF becomes the sharp s and
    // 80 the euro sign, three bytes in UTF-8.
    EXPECT_STREQ(ansi.Description().GetString(), "Stra\xC3\x9F" "e \xE2\x82\xAC");
}

TEST_F(FeatureCodeLibrary, LibraryDescriptionIsTheFirstDescriptionStatement)
{
    // The process number in the folder name keeps test programs that run at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("fcdesc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "lib.fcl";
    std::ofstream(file) << "table Points\nmatch Code\nprocedure A\ndescription \"First\"\nbegin\nend\ndescription Library\n";
    // The first description statement wins even though it belongs to procedure A; the later one at
    // the end of the file is not looked at. Its quotes are removed. A file that does not exist
    // gives an empty text.
    EXPECT_STREQ(tFCLibraryReader::ReadLibraryDescription(file.string().c_str()).GetString(), "First");
    EXPECT_TRUE(tFCLibraryReader::ReadLibraryDescription((dir / "none.fcl").string().c_str()).IsEmpty());
    fs::remove_all(dir);
}

// A random library from a model, written with the language's liberties (mixed-case keywords,
// quoted or plain arguments, comments and blank lines, CR LF or LF, Windows-1252 descriptions);
// read back it must give the model.
TEST_F(FeatureCodeLibrary, RoundTripOfRandomLibraries)
{
    // Text and expected dump are built side by side from the same random choices. The seed fixes
    // these choices, so the number in the trace is enough to produce a failing library again.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto word = [&](const char* w) {
            std::string s(w);
            for (char& c : s)
                if (pick(2)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return s;
        };
        const bool crlf = pick(2);
        // About one library in three is written in Windows-1252. There the lone byte E9 is not
        // valid UTF-8 and makes the reader convert the text, so both forms must end in the same
        // UTF-8 description.
        const bool ansi = pick(3) == 0;
        const std::string eol = crlf ? "\r\n" : "\n";
        std::string text, expected;
        // About one line in four is preceded by a comment or blank line, and a line may start with
        // a blank. Neither appears in the expected dump, so the reader has to drop both, within
        // procedure bodies as well.
        auto line = [&](const std::string& l) {
            if (pick(4) == 0) text += (pick(2) ? "; note" : "   ") + eol;
            text += std::string(pick(2), ' ') + l + eol;
        };
        auto arg = [&](const std::string& a) { return pick(2) ? "\"" + a + "\"" : a; };
        std::string libraryDescription = ansi ? "Caf\xE9 codes" : "Caf\xC3\xA9 codes";
        line(word("version") + " " + word("fc srclib c"));
        line(word("description") + " " + arg(libraryDescription));
        line(word("table") + " Points");
        line(word("match") + " Code");
        // The 63 is the value of the warning word "all", which is also what a fresh reset gives,
        // since this text has no warnings statement.
        expected += "description: Caf\xC3\xA9 codes\nclonedata: 0\nwarnings: 63\n";
        const int count = 1 + pick(8);
        for (int i = 1; i <= count; ++i) {
            std::string name = "C" + std::to_string(i);
            // Up to three letters follow the number, as in C3xQ. The number keeps names distinct
            // without regard to case, so no procedure is left out as a duplicate.
            for (int k = pick(4); k > 0; --k) name += static_cast<char>(pick(2) ? 'a' + pick(26) : 'A' + pick(26));
            std::string description = pick(2) ? "Item " + std::to_string(pick(100)) : "";
            line(word("procedure") + " " + arg(name));
            if (!description.empty()) line(word("description") + " " + arg(description));
            line(word("begin"));
            std::vector<std::string> body;
            for (int b = pick(4); b > 0; --b) {
                // The semicolon inside the line must survive: a semicolon at the start makes a
                // comment line, but one within a body line is text.
                body.push_back("set \"Name\" = \"" + std::to_string(pick(1000)) + "\"; keep");
                line(body.back());
            }
            line(word("end"));
            expected += "procedure " + std::to_string(i) + ": " + name + " | if | kind 2 | Points\n";
            if (!description.empty()) expected += "  description: " + description + "\n";
            // The written procedures have no if of their own. The match statement supplies the
            // condition, its field joined to the procedure's name by a tab, and the tab compiles
            // to HAS.
            expected += "  condition: \"Code\"<TAB>" + name + "\n";
            expected += "  compiled:  1[1] HAS \"" + name + "\"\n";
            for (const std::string& b : body) expected += "  body: " + b + "\n";
        }
        tFCLibrary library;
        std::string error;
        ASSERT_TRUE(ReadText(library, text, &error)) << error;
        EXPECT_EQ(Dump(library), expected);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(FeatureCodeLibrary, LookUpsByIndexNameAndPattern)
{
    tFCLibrary library;
    // The procedure fence and the declaration FENCE share a name without clashing, because each
    // kind has its own look-up: FindProcedure gives index 1 and FindDeclaration index 2. The
    // declaration counts neither in TopLevelCount nor among the pattern matches, so F* gives 1 and
    // 3.
    ASSERT_TRUE(ReadText(library, "table Points\nmatch Code\nprocedure fence\nbegin\nend\ndeclare FENCE\nbegin\nend\n"
                                  "procedure FOOT\nbegin\nend\nprocedure TREE\nbegin\nend\n"));
    EXPECT_EQ(library.Procedure(0), nullptr);
    EXPECT_EQ(library.Procedure(library.ProcedureCount()), nullptr);
    ASSERT_NE(library.Procedure(1), nullptr);
    EXPECT_EQ(library.Procedure(1)->Index(), 1);
    // Four procedures and the empty slot 0 make 5. Index 0 and an index equal to the count both
    // give null.
    EXPECT_EQ(library.ProcedureCount(), 5);
    EXPECT_EQ(library.FindProcedure("FENCE"), library.Procedure(1));
    EXPECT_EQ(library.FindDeclaration("Fence"), library.Procedure(2));
    EXPECT_EQ(library.FindProcedure("FOOTS"), nullptr);
    EXPECT_EQ(library.TopLevelCount(), 3);

    struct Case {
        const char* pattern;
        bool found;
        std::vector<std::int32_t> indices;
    } cases[] = {{"F*", true, {1, 3}}, {"?REE", true, {4}}, {"f??t", true, {3}}, {"fence", false, {}},
                 {"#", false, {}},     {"X*", false, {}}};
    for (const Case& c : cases) {
        // A fresh list for each pattern shows that a search without a match adds nothing to it.
        std::vector<std::int32_t> indices;
        EXPECT_EQ(library.MatchProcedureNames(c.pattern, indices), c.found) << c.pattern;
        EXPECT_EQ(indices, c.indices) << c.pattern;
    }
}

TEST_F(FeatureCodeLibrary, AddProcedureRefusesUnusableTables)
{
    tFCLibrary library;
    library.BeginLoad();
    // Each row but the last breaks one rule: the table must exist and be of class 1, and a map
    // must lead to a different, existing table of the same class. Points to Lines meets all of
    // them and is stored.
    struct Case {
        const char* caption;
        const char* mapTarget;
        bool stored;
    } cases[] = {{"Nowhere", "", false}, {"Views", "", false}, {"Points", "Points", false},
                 {"Points", "Views", false}, {"Points", "Nowhere", false}, {"Points", "Lines", true}};
    int n = 0;
    for (const Case& c : cases) {
        tFCProcedure p;
        p.SetName(("P" + std::to_string(n++)).c_str());
        p.SetTypeWord(*c.mapTarget ? "map" : "if");
        p.SetTableCaption(c.caption);
        p.SetMapTarget(c.mapTarget);
        EXPECT_EQ(library.AddProcedure(p), c.stored) << c.caption << " " << c.mapTarget;
    }
    // The one stored procedure and slot 0 make 2. Its target table is resolved when it is added,
    // while its kind is checked after EndLoad has prepared the library.
    EXPECT_EQ(library.ProcedureCount(), 2);
    EXPECT_EQ(library.Procedure(1)->MapTableID(), 2);
    EXPECT_TRUE(library.EndLoad(true));
    EXPECT_EQ(library.Procedure(1)->Kind(), fcpMap);
}

TEST_F(FeatureCodeLibrary, MatchFieldNeedsATable)
{
    tFCLibrary library;
    // A match field is looked up in the current table, so one set before any table stays -1 and
    // has to be set again afterwards. An unknown field does not keep the earlier one: the 1 from
    // Code goes back to -1.
    library.SetMatchField("Code");
    EXPECT_EQ(library.MatchField(), -1);
    library.SetTable("Points");
    library.SetMatchField("Code");
    EXPECT_EQ(library.MatchField(), 1);
    library.SetMatchField("Colour");
    EXPECT_EQ(library.MatchField(), -1);
}

TEST_F(FeatureCodeLibrary, FeatureCodeListPadsAndCutsCodes)
{
    tFCLibrary library;
    // The name with 25 letters is longer than the 20 places of the padded form, and SUB has a
    // match code that differs from its name. ON_LINES switches to another table and appears in
    // neither list.
    ASSERT_TRUE(ReadText(library, "table Points\nmatch Code\nprocedure PT\ndescription Point\nbegin\nend\n"
                                  "procedure ABCDEFGHIJKLMNOPQRSTUVWXY\nbegin\nend\n"
                                  "subproc SUB\nmatch SB\nbegin\nend\nprocedure ON_LINES\ntable Lines\nbegin\nend\n"));
    EXPECT_EQ(library.FeatureCodeList(true, false), (std::vector<tString>{"PT", "ABCDEFGHIJKLMNOPQRSTUVWXY"}));
    // Each code fills exactly 20 places before the description: PT gets 18 blanks, and the long
    // name is cut after T. The subprocedure is listed under its match code SB.
    EXPECT_EQ(library.FeatureCodeList(false, true),
              (std::vector<tString>{"PT                  Point", "ABCDEFGHIJKLMNOPQRST", "SB                  "}));
}

TEST_F(FeatureCodeLibrary, BodiesCompileAndLinkThroughTheEngine)
{
    std::vector<std::string> compiled;
    int links = 0;
    // Stands in for the engine's body compiler and refuses one procedure. The fixture's TearDown
    // resets both hooks, so they do not reach other tests.
    tFCSeams::CompileBody() = [&](tFCProcedure& p) {
        compiled.push_back(p.Name().GetString());
        return p.Name() != "BAD";
    };
    tFCSeams::LinkBodies() = [&](tFCLibrary&) { ++links; };
    tFCLibrary library;
    ASSERT_TRUE(ReadText(library, "table Points\nmatch Code\nprocedure GOOD\nbegin\nend\nprocedure BAD\nbegin\nend\n"));
    EXPECT_EQ(compiled, (std::vector<std::string>{"GOOD", "BAD"}));
    // Linking runs once for the library, not once for each procedure, and still runs after a body
    // was refused.
    EXPECT_EQ(links, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("BAD"), std::string::npos);
    // A body that does not compile is logged but its procedure stays, unlike one with faulty
    // conditions, which is left out. The count is both procedures and slot 0.
    EXPECT_EQ(library.ProcedureCount(), 3);
}

TEST(FeatureCodeProcedure, AppliesToByKindCallerAndTable)
{
    tFCProcedure caller;
    // The index 7 is what the lists of modified procedures are searched for: {3, 7} includes this
    // caller and {3} does not.
    caller.SetIndex(7);
    // Maps and feature codes apply without a caller, the two modifying kinds with one, and the
    // table must be the procedure's own. The kinds none, declaration and initialization do not
    // apply in the cases tried here.
    struct Case {
        tFCProcedureKind kind;
        std::vector<std::int32_t> modified;
        bool withCaller;
        long table;
        bool applies;
    } cases[] = {
        {fcpNone, {}, false, 1, false},           {fcpMap, {}, false, 1, true},
        {fcpFeatureCode, {}, false, 1, true},     {fcpFeatureCode, {}, false, 2, false},
        {fcpFeatureCode, {}, true, 1, false},     {fcpModifiesAll, {}, true, 1, true},
        {fcpModifiesAll, {}, false, 1, false},    {fcpModifiesListed, {3, 7}, true, 1, true},
        {fcpModifiesListed, {3, 7}, true, 2, false}, {fcpModifiesListed, {3}, true, 1, false},
        {fcpDeclaration, {}, false, 1, false},    {fcpInitialization, {}, true, 1, false},
    };
    for (const Case& c : cases) {
        tFCProcedure p;
        p.SetTableID(1);
        p.SetKind(c.kind);
        p.SetModifiedProcedures(c.modified);
        EXPECT_EQ(p.AppliesTo(c.withCaller ? &caller : nullptr, c.table), c.applies)
            << "kind " << c.kind << " table " << c.table;
    }
    tFCProcedure fresh;
    EXPECT_EQ(fresh.Index(), -1);
    EXPECT_EQ(fresh.Kind(), fcpNone);
    // A new procedure does not apply even to table -1, the number used for an unknown table.
    EXPECT_FALSE(fresh.AppliesTo(nullptr, -1));
}

TEST(FeatureCodeProcedure, CopyLeavesTheEntityPartEmpty)
{
    tFCProcedure p;
    p.SetName("FENCE");
    p.SetBodyLines({"a", "b"});
    // BeginTable creates the part that belongs to one run over a table. A copy takes the read
    // contents but not this part, so it has to begin a table of its own.
    p.BeginTable(1);
    ASSERT_TRUE(p.EntityPartPrepared());
    const tFCProcedure copy = p;
    EXPECT_FALSE(copy.EntityPartPrepared());
    EXPECT_EQ(copy.Name(), p.Name());
    EXPECT_EQ(copy.BodyLines(), p.BodyLines());
}

TEST(FeatureCodeWords, BooleanWordsAndWarningWords)
{
    // As the library reader takes them: starting from 0, a word neither yes nor no keeps it.
    for (const char* on : {"true", " YES ", "On", "1"}) {
        int value = 0;
        tFCProcedureCompiler::ReadBooleanWord(on, value);
        EXPECT_EQ(value, 1) << on;
    }
    for (const char* off : {"false", "no", "OFF", "0", "2", "", "yess"}) {
        int value = 0;
        tFCProcedureCompiler::ReadBooleanWord(off, value);
        EXPECT_EQ(value, 0) << off;
    }
    // The word "all" covers the six lowest bits, 1 + 2 + 4 + 8 + 16 + 32 = 63. The bit 64 of
    // textattrib lies outside it and has to be asked for by name. Unlike the yes/no words, these
    // words are case-sensitive, and an unknown one gives 0.
    EXPECT_EQ(tFCWarnings::WordBits("all"), 63u);
    EXPECT_EQ(tFCWarnings::WordBits("textattrib"), 64u);
    EXPECT_EQ(tFCWarnings::WordBits("TextAttrib"), 0u);
    tFCWarnings w;
    w.Set(tFCWarnings::kLineStyle, false);
    EXPECT_FALSE(w.Enabled(tFCWarnings::kLineStyle));
    // Switching off twice leaves the warning off, so Set does not toggle. Enabled with several
    // bits answers true if at least one of them is on, here the point style.
    w.Set(tFCWarnings::kLineStyle, false);
    EXPECT_TRUE(w.Enabled(tFCWarnings::kLineStyle | tFCWarnings::kPointStyle));
}

} // namespace

namespace {

TEST(FeatureCodeProcedure, NegatedCompareSortsIntoProcessingOrder)
{
    struct Spec {
        const char* name;
        tFCProcedureKind kind;
        int modified;
    } specs[] = {{"M", fcpMap, 0},          {"B", fcpFeatureCode, 0},    {"A", fcpFeatureCode, 0},
                 {"S", fcpModifiesAll, 0},   {"X", fcpModifiesListed, 1}, {"Y", fcpModifiesListed, 2},
                 {"D", fcpDeclaration, 0},   {"I", fcpInitialization, 0}};
    std::vector<tFCProcedure> procedures;
    for (const Spec& s : specs) {
        tFCProcedure p;
        p.SetName(s.name);
        p.SetKind(s.kind);
        // The number of entries is what matters here: Y modifies two procedures and X one, and the
        // longer list comes first in the expected order.
        p.SetModifiedProcedures(std::vector<std::int32_t>(static_cast<size_t>(s.modified), 1));
        procedures.push_back(p);
    }
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        // Every pair of these procedures differs in kind, list length or name, so each starting
        // order must lead to the same sequence.
        std::shuffle(procedures.begin(), procedures.end(), rng);
        // Negating the result puts the greater procedure first: initialization, declaration,
        // modifying procedures, feature codes by name and then maps.
        std::sort(procedures.begin(), procedures.end(),
                  [](const tFCProcedure& a, const tFCProcedure& b) { return -a.Compare(b) < 0; });
        std::string order;
        for (const tFCProcedure& p : procedures)
            order += p.Name().GetString();
        EXPECT_EQ(order, "IDYXSABM");
    }
    // The conditions decide before the kinds, except for maps.
    tFCSeams::CompareConditions() = [](const tFCProcedure& a, const tFCProcedure& b) {
        return a.Name() == "A" ? 1 : b.Name() == "A" ? -1 : 0;
    };
    const auto byName = [&](const char* n) {
        return *std::find_if(procedures.begin(), procedures.end(), [&](const tFCProcedure& p) { return p.Name() == n; });
    };
    EXPECT_EQ(byName("A").Compare(byName("I")), 1);
    EXPECT_EQ(byName("A").Compare(byName("M")), 1);
    EXPECT_EQ(byName("M").Compare(byName("A")), -1);
    // A plain TEST has no TearDown to do this, and the hook would go on deciding comparisons in
    // later tests.
    tFCSeams::Reset();
}

} // namespace

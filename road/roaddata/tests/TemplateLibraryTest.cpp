// Template libraries against files packed and checked by tests/tools/roadfiles.py from the
// record layouts: the library and exchange records at their offsets, the conversion of the old
// layout, cursors and the name index, the edits and their refusals, export and import, saves that
// fail, damaged files, and the transition template.
#include "road/roaddata/TemplateLibrary.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/vcl/Registry.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The library, the road context and the seams are process-wide, so a test depends on the fixture
// putting them back to their initial state on both sides of it. The project folder is the test's
// own directory, and messages shown by the library land in vectors instead of dialogs, where a
// test can compare them.
class TemplateLibraryTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared first. The language library has to be loaded before a test
        // runs, because the expected messages are looked up with LoadLangString and would
        // otherwise have no text to compare with.
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        // Assigning fresh structures drops hooks and write faults together. This has to come
        // before the hooks below are installed, since it would wipe them.
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        ResetTemplateLibrary();
        // The lambdas capture this and are evaluated at each call, so a test may point
        // ProjectFolder elsewhere for a while and then set it back to dir.
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        VesqorSeams().ShowInfo = [this](const std::string& t) { infos.push_back(t); };
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        ResetRoadContext();
        // The hooks hold pointers to this fixture, and some tests add hooks that capture their own
        // locals. They have to be gone before the next test, when those objects no longer exist.
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        VesqorSeams().ShowInfo = nullptr;
        RoadUnitsTest::TearDown();
    }
    // Runs the Python tool with the JSON on its standard input and returns an empty string on
    // success, otherwise a text that shows up in the failed comparison. The script path is
    // relative, so the tests have to be started from the directory that contains tests/. File
    // names are put in single quotes, which keeps spaces intact but means a path must not contain
    // a quote itself.
    std::string Tool(const std::string& args, const std::string& input, std::string* output = nullptr)
    {
        const std::string in = dir.write("tool-input.json", input);
        std::string out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'").c_str(), "r");
        if (!p) return "no tool";
        // The result of fgetc is kept in an int so that EOF stays distinct from a byte of value
        // 255.
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        // The pipe is read to its end before pclose waits for the process. Waiting first could
        // hang on a tool that is blocked writing into a full pipe.
        const int status = pclose(p);
        // The input file lives in the project folder, so it is taken away again and does not stay
        // among the library files there.
        fs::remove(in);
        if (output) *output = out;
        // WEXITSTATUS has a meaning only when the process ended normally. A tool killed by a
        // signal is therefore reported as failed as well.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "tool failed: " + out;
    }
    // An ASSERT inside a helper leaves the helper, not the test. When packing fails, the failure
    // is recorded here and the test still goes on to its next statement.
    void Pack(const std::string& kind, const std::string& file, const std::string& records)
    {
        ASSERT_EQ(Tool("pack " + kind + " '" + dir.file(file) + "'", records), "");
    }
    // Returns an empty string when the file agrees with the records. A record may leave out fields
    // that are of no interest to the test, down to an empty object that just stands for its place
    // in the file.
    std::string Check(const std::string& kind, const std::string& file, const std::string& records)
    {
        return Tool("check " + kind + " '" + dir.file(file) + "'", records);
    }
    // Gives the kinds of the records in file order, separated by blanks and ended by a newline,
    // for example "0 1 2 3\n". When the tool fails, its error text is returned instead, so that
    // the comparison fails and shows the cause.
    std::string Kinds(const std::string& kind, const std::string& file)
    {
        std::string out;
        const std::string r = Tool("kinds " + kind + " '" + dir.file(file) + "'", "", &out);
        return r.empty() ? out : r;
    }
    // Builds the expected text with the program's own formatter. The tests thereby check the error
    // number and its detail, and a change of wording in the language library does not break them.
    static std::string Error(int kind, const std::string& detail) { return FormatRoadMessage(kind, detail); }

    // A line is an element of kind 3. The method decides how the two values are read: with method
    // 0 they are cross fall and width, with method 1 width and height difference. The line (-0.02,
    // 3) of method 0 is thus the same as (3, -0.06) of method 1.
    static TemplateElementRecord Line(const std::string& name, int method, double v1, double v2)
    {
        TemplateElementRecord r = MakeTemplateElement(3, name);
        // The TemplateField constants are offsets from the start of the record, while body begins
        // at offset 30, hence the subtraction. The accessors for doubles and texts take the field
        // constant as it is.
        r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(method);
        SetTemplateDouble(r, TemplateField::LineValue1, v1);
        SetTemplateDouble(r, TemplateField::LineValue2, v2);
        return r;
    }
    // A surface is an element of kind 2 with two separate identifiers: the record name, which must
    // be unique among the elements of the template, and the surface text, which must be unique
    // among its surfaces. Each has its own refusal.
    static TemplateElementRecord Surface(const std::string& name, const std::string& text)
    {
        TemplateElementRecord r = MakeTemplateElement(2, name);
        SetTemplateText(r, TemplateField::SurfaceName, text);
        return r;
    }
    // ROAD: the surface S1 "Subgrade" with the line L1, then the decision D1 whose A chain holds
    // LA and whose B chain holds LB and the design point PB.
    static void BuildRoad(const std::string& name = "ROAD")
    {
        // On an empty library the records are numbered in the order of these calls: ROAD 1, S1 2,
        // L1 3, D1 4, LA 5, LB 6, PB 7. Several tests use these numbers directly, so changing the
        // order here breaks them. The inserts take no template name; they act on the current
        // template, which is the one just created.
        ASSERT_TRUE(TemplateCreate(name));
        TemplateElementRecord s = Surface("S1", "Subgrade");
        // Place 0 is the top level of the template, where surfaces go. The insert writes the new
        // record number into the passed record, and the next call uses it as its place.
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        TemplateElementRecord l1 = Line("L1", 0, -0.03, 3.5);
        ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l1));
        TemplateElementRecord d = MakeTemplateElement(7, "D1");
        SetTemplateText(d, TemplateField::Condition, "OFFSET > 1", 90);
        ASSERT_TRUE(TemplateInsertElement(l1.number, true, true, false, d));
        TemplateElementRecord la = Line("LA", 1, 1.0, -0.5);
        // With a decision as the place, the second argument chooses the branch: true starts the A
        // chain with LA, false in the call for LB starts the B chain.
        ASSERT_TRUE(TemplateInsertElement(d.number, true, true, false, la));
        TemplateElementRecord lb = Line("LB", 1, 2.0, -1.0);
        ASSERT_TRUE(TemplateInsertElement(d.number, false, true, false, lb));
        TemplateElementRecord pb = MakeTemplateElement(5, "PB");
        SetTemplateText(pb, TemplateField::PointName, "EDGE");
        ASSERT_TRUE(TemplateInsertElement(lb.number, true, true, false, pb));
    }
    // The tree of a template as text: each surface with its chain, a decision's branches in braces.
    static std::string Chain(std::int32_t n)
    {
        // Follows the A links from record n and returns the text for 0 as empty, so an empty
        // branch prints as "{ }". There is no stop for looping links; the walk relies on the
        // loader having refused such files.
        std::string out;
        while (n != 0) {
            TemplateElementRecord r;
            std::int32_t a, b, c;
            // A link that cannot be read ends the text with "?", which makes the tree comparison
            // fail at the spot where the chain is broken.
            if (!TemplateReadElement(n, r) || !TemplateRecordLinks(n, a, b, c)) return out + "?";
            out += " " + TemplateRecordName(r) + ":" + std::to_string(r.kind);
            // The chain ends at a decision: its A link is the start of a branch and not a next
            // element, so both branches are written by recursion and nothing can follow them.
            if (r.kind == 7) return out + " {" + Chain(a) + " } {" + Chain(b) + " }";
            n = a;
        }
        return out;
    }
    static std::string Tree(const std::string& name)
    {
        // Gives, for example, "[Subgrade L1:3 D1:7 { LA:3 } { LB:3 PB:5 }]". The lookup makes the
        // named template the current one and moves the element cursor, so callers look up their
        // template again before they continue with edits or lookups of elements.
        TemplateElementRecord t;
        if (!TemplateFind(name, t)) return "none";
        std::string out;
        std::vector<std::int32_t> elements;
        // The numbers are collected before any chain is read, so that the walk does not depend on
        // the reads leaving the cursor alone. The unary plus yields a plain int, so push_back gets
        // no reference to a field inside the record.
        for (bool more = TemplateFirstElement(t); more; more = TemplateNextElement(t)) elements.push_back(+t.number);
        for (const std::int32_t e : elements) {
            std::int32_t a, b, c;
            TemplateElementRecord s;
            TemplateReadElement(e, s);
            TemplateRecordLinks(e, a, b, c);
            out += "[" + TemplateText(s, TemplateField::SurfaceName) + Chain(a) + "]";
        }
        return out;
    }

    // The project folder of the test, which the ProjectFolder hook returns and the tool commands
    // work in.
    suite_testing::TempDir dir;
    // Messages in the order they were shown. Tests clear errors before the step they examine, so
    // that an exact comparison also proves that nothing else was reported.
    std::vector<std::string> errors, infos;
};

TEST_F(TemplateLibraryTest, SavedLibraryHasTheRecordLayout)
{
    // In the expected records, a template's a link leads to the next template and its b link to
    // its first surface. An element's a link leads onward, c leads back to the element before it,
    // and owner is the surface it belongs to. A surface owns itself, so S1 at record 2 has owner
    // 2, like the elements below it.
    BuildRoad();
    // ANOTHER gets record 8 because it is created last, yet sorts before ROAD. This separates the
    // record number from the place in the name chain.
    ASSERT_TRUE(TemplateCreate("ANOTHER"));
    ASSERT_TRUE(SaveTemplateLibrary());
    EXPECT_TRUE(errors.empty());
    // The templates chain in name order: ANOTHER (8) first, then ROAD (1).
    EXPECT_EQ(Check("TEMPLA", "TEMPLA0001.DAT",
                    R"([{"kind":0,"a":8,"version":9,"count":8,"library":"New Library"},
                        {"kind":1,"name":"ROAD","number":1,"a":0,"b":2,"c":0},
                        {"kind":2,"name":"S1","number":2,"owner":2,"a":3,"b":0,"surface":"Subgrade"},
                        {"kind":3,"name":"L1","number":3,"owner":2,"a":4,"c":2,"method":0,"v1":-0.03,"v2":3.5},
                        {"kind":7,"name":"D1","number":4,"owner":2,"a":5,"b":6,"c":3,"test":"OFFSET > 1"},
                        {"kind":3,"name":"LA","number":5,"owner":2,"a":0,"c":4,"method":1,"v1":1.0,"v2":-0.5},
                        {"kind":3,"name":"LB","number":6,"owner":2,"a":7,"c":4,"v1":2.0},
                        {"kind":5,"name":"PB","number":7,"owner":2,"a":0,"c":6,"point":"EDGE"},
                        {"kind":1,"name":"ANOTHER","number":8,"a":1,"b":0}])"),
              "");
    // A reload reads the same tree, and the name index finds every element of the template.
    ASSERT_TRUE(ReloadTemplateLibrary());
    EXPECT_EQ(Tree("road"), "[Subgrade L1:3 D1:7 { LA:3 } { LB:3 PB:5 }]");
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind("ROAD", r));
    // The names are given in mixed case because the index ignores case. LB and PB lie on the B
    // branch, so finding them shows that the index covers both branches of a decision.
    for (const char* name : {"s1", "L1", "d1", "LA", "lb", "PB"}) EXPECT_TRUE(TemplateFindElement(name, r)) << name;
    EXPECT_FALSE(TemplateFindElement("NONE", r));
    // The name index belongs to the current template. After moving to ANOTHER, which has no
    // elements, the name L1 of ROAD must no longer be found.
    ASSERT_TRUE(TemplateFind("ANOTHER", r));
    EXPECT_FALSE(TemplateFindElement("L1", r));
    EXPECT_EQ(TemplateCount(), 2);
    // The index counts from 1 in name order and not by record number: ANOTHER is 1 and ROAD is 2,
    // although ROAD is record 1.
    EXPECT_EQ(TemplateIndexOf("road"), 2);
    EXPECT_EQ(TemplateSubElementCount("ROAD"), 3);  // L1, D1, LA along the A links
}

TEST_F(TemplateLibraryTest, CursorsWalkTemplatesInNameOrderAndElementsInInsertionOrder)
{
    // The names are chosen so that ignoring case matters. A comparison by character codes would
    // give B, a, m, z, whereas the expected order is a, B, m, z.
    for (const char* name : {"m", "B", "z", "a"}) ASSERT_TRUE(TemplateCreate(name));
    std::vector<std::string> names;
    TemplateElementRecord r;
    for (bool more = TemplateFirst(r); more; more = TemplateNext(r)) names.push_back(TemplateRecordName(r));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "m", "z"}));
    ASSERT_TRUE(TemplateFind("m", r));
    // The names are out of alphabetical order on purpose. Place 0 appends each surface after the
    // ones already there, so sorting them like the templates would be noticed below.
    for (const char* s : {"Z2", "A2", "M2"}) {
        TemplateElementRecord e = Surface(s, s);
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, e));
    }
    names.clear();
    for (bool more = TemplateFirstElement(r); more; more = TemplateNextElement(r)) names.push_back(TemplateRecordName(r));
    EXPECT_EQ(names, (std::vector<std::string>{"Z2", "A2", "M2"}));
    // The lookup goes by the surface text, ignoring case. It replaces the template record in r
    // with the element found and moves the cursor to it.
    ASSERT_TRUE(TemplateFindElementByText("a2", r));
    EXPECT_EQ(TemplateRecordName(r), "A2");
    EXPECT_EQ(TemplateElementCursor(), +r.number);
}

TEST_F(TemplateLibraryTest, EditsAreRefusedWithTheirRoadErrors)
{
    BuildRoad();
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind("ROAD", r));
    TemplateElementRecord empty = MakeTemplateElement(3, "");
    // "la" differs from the existing LA only in case, so its refusal shows that element names are
    // compared without regard to case. The surface text "SUBGRADE" does the same for surfaces.
    TemplateElementRecord dupName = Line("la", 0, 0, 0);
    TemplateElementRecord noPlace = Line("NEW", 0, 0, 0);
    TemplateElementRecord dupSurface = Surface("S2", "SUBGRADE");
    // The edits are stored as functions so that each one runs inside the loop, after the template
    // has been looked up and the errors cleared. An insert takes a record it can write to, which
    // is why the records are captured by reference.
    struct Case {
        const char* what;
        std::function<bool()> edit;
        std::string error;
    };
    // The bare numbers are those of BuildRoad: 2 is the surface S1, which still has a chain, 4 is
    // the decision D1 with both branches filled, 3 is L1 and 5 is LA. A line at place 0 has no
    // surface to belong to, which gives error 55.
    const std::vector<Case> cases = {
        {"template in other case", [] { return TemplateCreate("road"); }, Error(48, "road")},
        {"copy onto an existing", [] { return TemplateCopy("ROAD", "Road"); }, Error(48, "Road")},
        {"copy of a missing", [] { return TemplateCopy("NONE", "NEW"); }, Error(49, "NONE")},
        {"delete a missing", [] { return TemplateDelete("NONE"); }, Error(49, "NONE")},
        {"empty name", [&] { return TemplateInsertElement(3, true, true, false, empty); }, Error(56, "")},
        {"name taken", [&] { return TemplateInsertElement(3, true, true, false, dupName); }, Error(47, "la")},
        {"no place", [&] { return TemplateInsertElement(0, true, true, false, noPlace); }, Error(55, "")},
        {"surface text taken", [&] { return TemplateInsertElement(0, true, true, false, dupSurface); },
         Error(54, "SUBGRADE")},
        {"surface with elements", [] { return TemplateDeleteRecord(2); }, Error(60, "")},
        {"decision with both branches", [] { return TemplateDeleteRecord(4); }, Error(61, "")},
        {"rename onto a name", [] { return TemplateRenameElement(5, "PB"); }, Error(47, "PB")},
    };
    for (const Case& c : cases) {
        errors.clear();
        // ROAD is made current before each edit, because the cases without a template name work on
        // the current template and an earlier case may have moved it.
        ASSERT_TRUE(TemplateFind("ROAD", r));
        EXPECT_FALSE(c.edit()) << c.what;
        // Exactly one message is expected for each refused edit, so a second message from a deeper
        // layer would also fail here.
        EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.what;
    }
    // After all the refusals the tree and the template count have to be what they were, which
    // shows that no edit was carried out halfway.
    EXPECT_EQ(Tree("ROAD"), "[Subgrade L1:3 D1:7 { LA:3 } { LB:3 PB:5 }]");
    EXPECT_EQ(TemplateCount(), 1);
}

TEST_F(TemplateLibraryTest, DeletingRecordsRelinksTheirChainsAndFreesTheirNames)
{
    BuildRoad();
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateDeleteRecord(5));  // LA: the decision keeps only its B chain
    EXPECT_EQ(Tree("ROAD"), "[Subgrade L1:3 D1:7 { } { LB:3 PB:5 }]");
    ASSERT_TRUE(TemplateFind("ROAD", r));
    // With LA gone, D1 has one branch left. A decision with both branches filled is refused with
    // error 61, because only one chain can take its place; now the deletion below can go ahead.
    EXPECT_TRUE(TemplateHasSingleSuccessor(4));
    ASSERT_TRUE(TemplateDeleteRecord(4));  // the decision: its B chain takes its place
    EXPECT_EQ(Tree("ROAD"), "[Subgrade L1:3 LB:3 PB:5]");
    ASSERT_TRUE(TemplateFind("ROAD", r));
    EXPECT_FALSE(TemplateFindElement("D1", r));
    // The freed names may be taken again.
    TemplateElementRecord again = Line("LA", 0, 0, 0);
    // The place is PB, the last element, so the new line is appended to the chain. It takes its
    // owner, record 2, from the surface that the chain belongs to.
    ASSERT_TRUE(TemplateInsertElement(7, true, true, false, again));
    // Records 4 (D1) and 5 (LA) are both free at this point, and the lower one is used.
    EXPECT_EQ(+again.number, 4);  // the lowest free record
    EXPECT_EQ(+again.owner, 2);
    EXPECT_EQ(Tree("ROAD"), "[Subgrade L1:3 LB:3 PB:5 LA:3]");
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateRenameElement(4, "LAST"));
    // This lookup leaves the record of LAST in r, which the updates below go through. The failed
    // lookup of LA that follows must not disturb it.
    EXPECT_TRUE(TemplateFindElement("last", r));
    EXPECT_FALSE(TemplateFindElement("LA", r));
    // An update must name the record and keep its name and kind.
    r.body[TemplateField::Method - 30] = 2;
    EXPECT_TRUE(TemplateUpdateElement(r));
    // Each refused record differs from the stored one in a single respect, first the name and then
    // the kind, so neither check can hide behind the other.
    TemplateElementRecord wrong = r;
    SetTemplateRecordName(wrong, "OTHER");
    EXPECT_FALSE(TemplateUpdateElement(wrong));
    wrong = r;
    wrong.kind = 4;
    EXPECT_FALSE(TemplateUpdateElement(wrong));
}

TEST_F(TemplateLibraryTest, SavingAfterDeletionsWritesFreeRecordsAndAShorterFile)
{
    BuildRoad();
    ASSERT_TRUE(TemplateCreate("X"));  // record 8
    ASSERT_TRUE(SaveTemplateLibrary());
    // The kinds follow the record numbers: header, ROAD, S1, L1, D1, LA, LB, PB, X.
    EXPECT_EQ(Kinds("TEMPLA", "TEMPLA0001.DAT"), "0 1 2 3 7 3 3 5 1\n");
    TemplateElementRecord r;
    // X holds the last record, so its deletion makes the file shorter. LA lies in the middle and
    // is written as a free record of kind 11 instead, because LB and PB must keep the numbers 6
    // and 7 that links refer to.
    ASSERT_TRUE(TemplateDelete("X"));
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateDeleteRecord(5));
    ASSERT_TRUE(SaveTemplateLibrary());
    EXPECT_EQ(Kinds("TEMPLA", "TEMPLA0001.DAT"), "0 1 2 3 7 11 3 5\n");
    // The header counts 7 records including the free one but not itself. The free record must be
    // written without its old link and name.
    EXPECT_EQ(Check("TEMPLA", "TEMPLA0001.DAT", R"([{"count":7},{},{},{},{},{"a":0,"name":""},{},{}])"), "");
}

TEST_F(TemplateLibraryTest, AFailedSaveKeepsTheOldLibrary)
{
    BuildRoad();
    ASSERT_TRUE(SaveTemplateLibrary());
    // The whole file is kept as bytes, so even a single changed field after the failed save would
    // be seen.
    const std::string before = suite_testing::readFile(dir.file("TEMPLA0001.DAT"));
    ASSERT_TRUE(TemplateCreate("MORE"));
    int changed = 0;
    RoadDataSeams().TemplateLibraryChanged = [&] { ++changed; };
    // The hook returns an errno value, with 0 letting the write go through. Failing at record 3
    // rather than at the header means that a save writing straight into the library file would
    // already have damaged it.
    RecordFileFaults().BeforeWrite = [](const std::string&, long record) { return record == 3 ? ENOSPC : 0; };
    errors.clear();
    EXPECT_FALSE(SaveTemplateLibrary());
    EXPECT_EQ(errors, std::vector<std::string>{Error(1, LoadLangString(TemplateLibraryFileText))});
    EXPECT_EQ(suite_testing::readFile(dir.file("TEMPLA0001.DAT")), before);
    // The change notification must come from a completed save. It stays at 0 here and reaches 1
    // when the save is repeated without the fault.
    EXPECT_EQ(changed, 0);
    std::vector<std::string> left;
    // The listing of the folder shows that the failed save leaves no partly written file behind
    // next to the library.
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"TEMPLA0001.DAT"});
    RecordFileFaults() = TRecordFileFaults{};
    // The library in memory, including MORE, is still usable after the failure, so the same save
    // succeeds as soon as the fault is gone.
    EXPECT_TRUE(SaveTemplateLibrary());
    EXPECT_EQ(changed, 1);
}

TEST_F(TemplateLibraryTest, OldLibrariesAreConverted)
{
    // A version-8 library of 168-byte records: int16 links and numbers, the kind data four bytes
    // earlier; and a free record.
    Pack("TEMPLA8", "templa0001.dat",
         R"([{"kind":0,"a":1,"version":8,"count":5,"library":"Old roads"},
             {"kind":1,"name":"OLD","number":1,"b":2},
             {"kind":2,"name":"S","number":2,"owner":2,"a":3,"surface":"Subgrade","startOffset":1.5,"startHeight":-0.25},
             {"kind":11},
             {"kind":6,"name":"BAT","number":4,"owner":2,"c":3,"a":5,"fixedCut":1,"cut":0.5,"fill":-2.0,"ditch":1.25},
             {"kind":7,"name":"DEC","number":5,"owner":2,"c":4,"test":"DEPTH < 2"}])");
    // No scan is called explicitly: asking for the name brings about the first one, and that scan
    // converts the file. The lower-case file name is accepted and kept.
    EXPECT_EQ(TemplateLibraryName(1), "Old roads");
    EXPECT_EQ(Check("TEMPLA", "templa0001.dat",
                    R"([{"kind":0,"a":1,"version":9,"count":5,"library":"Old roads"},
                        {"kind":1,"name":"OLD","number":1,"b":2},
                        {"kind":2,"name":"S","number":2,"owner":2,"a":3,"surface":"Subgrade","startOffset":1.5,"startHeight":-0.25},
                        {"kind":11},
                        {"kind":6,"name":"BAT","number":4,"owner":2,"c":3,"a":5,"fixedCut":1,"cut":0.5,"fill":-2.0,"ditch":1.25},
                        {"kind":7,"name":"DEC","number":5,"owner":2,"c":4,"test":"DEPTH < 2"}])"),
              "");
    // The conversion goes through a working file of this name, which must be gone afterwards.
    // Links are copied without being judged, so the file converts although its chain is damaged;
    // it is the load that refuses it.
    EXPECT_FALSE(fs::exists(dir.file("Conver99.$$$")));
    // Record 3 is a free record of the file: the chain from S goes to it. Such a file is damaged.
    EXPECT_FALSE(LoadTemplateLibrary());
}

TEST_F(TemplateLibraryTest, ConvertedOldLibraryLoads)
{
    Pack("TEMPLA8", "TEMPLA0001.DAT",
         R"([{"kind":0,"a":1,"version":7,"count":4,"library":"Old"},
             {"kind":1,"name":"OLD","number":1,"b":2},
             {"kind":2,"name":"S","number":2,"owner":2,"a":3,"surface":"Subgrade"},
             {"kind":3,"name":"L","number":3,"owner":2,"c":2,"method":0,"v1":-0.02,"v2":4.0},
             {"kind":11}])");
    // Nothing has been scanned yet, so the load includes the scan and thereby the conversion.
    // Version 7 shares the old record layout with version 8.
    ASSERT_TRUE(LoadTemplateLibrary());
    EXPECT_EQ(Tree("OLD"), "[Subgrade L:3]");
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFindElement("L", r));
    // Exact comparison is right here, as the conversion moves the eight bytes of a double without
    // computing with them.
    EXPECT_EQ(TemplateDouble(r, TemplateField::LineValue1), -0.02);
    EXPECT_EQ(TemplateDouble(r, TemplateField::LineValue2), 4.0);
    // The free record of the file is the first to be taken.
    TemplateElementRecord n = Line("N", 0, 0, 0);
    // Record 4 is free in the file and becomes the number of N. Without the free records of the
    // file being collected on loading, N would get a number past the count.
    ASSERT_TRUE(TemplateInsertElement(3, true, true, false, n));
    EXPECT_EQ(+n.number, 4);
}

// Only the scan converts an old layout: a file of one that arrived after the scan is refused when
// the library is opened, left as it is, and converted by the next scan.
TEST_F(TemplateLibraryTest, AnOldLibraryAfterTheScanIsRefusedUntilTheNextScan)
{
    // This scan sees a folder without the old file. The load further down does not scan again, so
    // it meets a layout that has not been converted.
    ScanTemplateLibraries();
    Pack("TEMPLA8", "TEMPLA0001.DAT",
         R"([{"kind":0,"a":1,"version":6,"count":2,"library":"Older"},
             {"kind":1,"name":"OLD","number":1,"b":2},
             {"kind":2,"name":"S","number":2,"owner":2,"surface":"Subgrade"}])");
    const std::string before = suite_testing::readFile(dir.file("TEMPLA0001.DAT"));
    errors.clear();
    EXPECT_FALSE(LoadTemplateLibrary());
    EXPECT_EQ(errors, std::vector<std::string>{Error(3, LoadLangString(TemplateLibraryFileText))});
    // A refusal must not touch the file, since the next scan still has to convert it from its old
    // records.
    EXPECT_EQ(suite_testing::readFile(dir.file("TEMPLA0001.DAT")), before);
    ScanTemplateLibraries();
    EXPECT_EQ(TemplateLibraryName(1), "Older");
    ASSERT_TRUE(LoadTemplateLibrary());
    EXPECT_EQ(Tree("OLD"), "[Subgrade]");
}

TEST_F(TemplateLibraryTest, DamagedLibrariesAreRefused)
{
    // The %d is a marker that withCount replaces as text; no printf formatting takes place. The
    // template chain starts at record 1 in every header made from it.
    const std::string header = R"({"kind":0,"a":1,"version":9,"count":%d,"library":"L"})";
    const auto withCount = [&](int n) {
        std::string h = header;
        h.replace(h.find("%d"), 2, std::to_string(n));
        return h;
    };
    // Error 3 stands for contents that contradict themselves, error 1 for a file that ends before
    // the promised records have been read.
    struct Case {
        const char* what;
        std::string kind;
        std::string records;
        int error;  // road error shown
    };
    // Each case has one defect that a loader trusting the links would follow forever, out of range
    // or into a wrong record. In "decision branch loops back", for example, D is record 3 and its
    // b link is 3 as well. In "two templates share an element", both T and U start at record 3, so
    // deleting one would take the surface from the other.
    const std::vector<Case> cases = {
        {"template chains to itself", "TEMPLA", "[" + withCount(1) + R"(,{"kind":1,"name":"T","number":1,"a":1}])", 3},
        {"templates chain in a loop", "TEMPLA",
         "[" + withCount(2) + R"(,{"kind":1,"name":"T","number":1,"a":2},{"kind":1,"name":"U","number":2,"a":1}])", 3},
        {"element chain loops", "TEMPLA",
         "[" + withCount(2) + R"(,{"kind":1,"name":"T","number":1,"b":2},{"kind":2,"name":"S","number":2,"owner":2,"b":2}])", 3},
        {"sub-elements loop", "TEMPLA",
         "[" + withCount(4) +
             R"(,{"kind":1,"name":"T","number":1,"b":2},{"kind":2,"name":"S","number":2,"owner":2,"a":3},
                 {"kind":3,"name":"L","number":3,"owner":2,"a":4,"c":2},{"kind":3,"name":"M","number":4,"owner":2,"a":3,"c":3}])",
         3},
        {"decision branch loops back", "TEMPLA",
         "[" + withCount(3) +
             R"(,{"kind":1,"name":"T","number":1,"b":2},{"kind":2,"name":"S","number":2,"owner":2,"a":3},
                 {"kind":7,"name":"D","number":3,"owner":2,"a":0,"b":3,"c":2}])",
         3},
        {"two templates share an element", "TEMPLA",
         "[" + withCount(3) +
             R"(,{"kind":1,"name":"T","number":1,"a":2,"b":3},{"kind":1,"name":"U","number":2,"b":3},
                 {"kind":2,"name":"S","number":3,"owner":3}])",
         3},
        {"link past the count", "TEMPLA", "[" + withCount(1) + R"(,{"kind":1,"name":"T","number":1,"b":50}])", 3},
        {"negative link", "TEMPLA", "[" + withCount(1) + R"(,{"kind":1,"name":"T","number":1,"a":-7}])", 3},
        {"owner outside", "TEMPLA",
         "[" + withCount(2) + R"(,{"kind":1,"name":"T","number":1,"b":2},{"kind":2,"name":"S","number":2,"owner":99}])", 3},
        {"header past the count", "TEMPLA", R"([{"kind":0,"a":9,"version":9,"count":1},{"kind":1,"name":"T","number":1}])", 3},
        {"wrong kind in the chain", "TEMPLA",
         "[" + withCount(2) + R"(,{"kind":1,"name":"T","number":1,"b":2},{"kind":5,"name":"P","number":2,"owner":2}])", 3},
        {"count beyond the file", "TEMPLA", "[" + withCount(5) + R"(,{"kind":1,"name":"T","number":1}])", 1},
        {"negative count", "TEMPLA", "[" + withCount(-3) + "]", 3},
        {"version 8 in new records", "TEMPLA", R"([{"kind":0,"version":8,"count":0}])", 3},
        {"old file cut short", "TEMPLA8",
         R"([{"kind":0,"a":1,"version":8,"count":3,"library":"Old"},{"kind":1,"name":"T","number":1}])", 1},
        {"garbage", "TEMPLA", R"([{"raw":")" + std::string(712, 'a') + R"("}])", 3},
    };
    for (const Case& c : cases) {
        // The reset makes the library forget the folder, so that the load scans again and reads
        // the new file. Without it, the case with old records would not be converted at all.
        ResetTemplateLibrary();
        fs::remove(dir.file("TEMPLA0001.DAT"));
        Pack(c.kind, "TEMPLA0001.DAT", c.records);
        errors.clear();
        EXPECT_FALSE(LoadTemplateLibrary()) << c.what;
        EXPECT_FALSE(TemplateLibraryLoaded()) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        // For error 3 the whole message is compared, including the file text. The detail of error
        // 1 is left open, so only the first 20 characters are compared there.
        const std::string detail = c.error == 3 ? LoadLangString(TemplateLibraryFileText) : std::string();
        if (c.error == 3) EXPECT_EQ(errors.back(), Error(3, detail)) << c.what;
        else EXPECT_EQ(errors.back().substr(0, 20), Error(1, "").substr(0, 20)) << c.what;
        TemplateElementRecord r;
        // A refused library must leave nothing behind, so there is no first template even where
        // the damage comes after readable records.
        EXPECT_FALSE(TemplateFirst(r)) << c.what;
    }
}

TEST_F(TemplateLibraryTest, DuplicateNamesInAFileAreReportedAndTheLoadGoesOn)
{
    Pack("TEMPLA", "TEMPLA0001.DAT",
         R"([{"kind":0,"a":1,"version":9,"count":4},{"kind":1,"name":"T","number":1,"b":2},
             {"kind":2,"name":"S","number":2,"owner":2,"a":3},{"kind":3,"name":"L","number":3,"owner":2,"a":4,"c":2},
             {"kind":3,"name":"l","number":4,"owner":2,"c":3}])");
    ASSERT_TRUE(LoadTemplateLibrary());
    // L and l count as the same name because case is ignored. Opening such a file is still
    // allowed; the second name is reported once with error 64.
    EXPECT_EQ(errors, std::vector<std::string>{Error(64, "l")});
    // Both lines stay in the tree, since the duplicate affects the name index and not the links.
    // The text before L:3 is empty because the surface has no surface text.
    EXPECT_EQ(Tree("T"), "[ L:3 l:3]");
}

TEST_F(TemplateLibraryTest, OwnNumbersAreTheRecordPlaces)
{
    // Record 3 claims to be record 2: an update through it must not overwrite the surface.
    Pack("TEMPLA", "TEMPLA0001.DAT",
         R"([{"kind":0,"a":1,"version":9,"count":3},{"kind":1,"name":"T","number":1,"b":2},
             {"kind":2,"name":"S","number":2,"owner":2,"a":3},{"kind":3,"name":"S","number":2,"owner":2,"c":2}])");
    ASSERT_TRUE(LoadTemplateLibrary());
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateReadElement(3, r));
    // The stored number 2 has been replaced by the place of the record in the file. Updates find
    // their target through this number, so the stale value would send the update below to the
    // surface.
    EXPECT_EQ(+r.number, 3);
    r.body[TemplateField::Method - 30] = 4;
    ASSERT_TRUE(TemplateUpdateElement(r));
    ASSERT_TRUE(TemplateReadElement(2, r));
    // Record 2 is still a surface and record 3 has the new method, so the update went to the right
    // place.
    EXPECT_EQ(r.kind, 2);
    ASSERT_TRUE(TemplateReadElement(3, r));
    EXPECT_EQ(r.body[TemplateField::Method - 30], 4);
}

TEST_F(TemplateLibraryTest, ExportThenImportGivesTheSameTreeUnderTheNewName)
{
    BuildRoad();
    TemplateElementRecord r;
    // The export takes no template name and writes the current template, so ROAD has to be looked
    // up first.
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateExport(dir.file("road.tpl")));
    // The header, the template, then each surface with its records: a decision's B chain first.
    EXPECT_EQ(Check("TEMPLX", "road.tpl",
                    R"([{"kind":0,"version":9,"own":0},{"kind":1,"name":"ROAD","own":1,"b":2},
                        {"kind":2,"name":"S1","own":2,"a":3},{"kind":3,"name":"L1","own":3},
                        {"kind":7,"name":"D1","own":4,"a":5,"b":6},{"kind":3,"name":"LB","own":6,"a":7},
                        {"kind":5,"name":"PB","own":7},{"kind":3,"name":"LA","own":5}])"),
              "");
    std::string name;
    bool exists = false;
    // Reads the name without importing anything. ROAD is still in the library, so exists comes
    // back true and a caller can ask for another name.
    ASSERT_TRUE(ReadExchangeTemplateName(dir.file("road.tpl"), name, exists));
    EXPECT_EQ(name, "ROAD");
    EXPECT_TRUE(exists);
    errors.clear();
    // The last argument tells the import to delete the exchange file after success. Imports that
    // pass false leave the file in place.
    ASSERT_TRUE(TemplateImport(dir.file("road.tpl"), "ROAD COPY", true));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(dir.file("road.tpl")));
    EXPECT_EQ(Tree("ROAD COPY"), Tree("ROAD"));
    ASSERT_TRUE(TemplateFind("ROAD COPY", r));
    EXPECT_EQ(TemplateRecordName(r), "ROAD COPY");
    EXPECT_TRUE(TemplateFindElement("PB", r));
    TemplateElementRecord s;
    // Having found PB in the copy, r.owner leads to its surface. Records 1 to 7 belong to ROAD, so
    // an owner above 7 shows that the numbers from the file were translated to newly taken
    // records.
    ASSERT_TRUE(TemplateReadElement(r.owner, s));
    EXPECT_EQ(s.kind, 2);
    EXPECT_GT(+s.number, 7);
    // The copy survives a save and a load.
    ASSERT_TRUE(SaveTemplateLibrary());
    ASSERT_TRUE(ReloadTemplateLibrary());
    EXPECT_EQ(Tree("ROAD COPY"), "[Subgrade L1:3 D1:7 { LA:3 } { LB:3 PB:5 }]");
    // An import under a name in use is refused.
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateExport(dir.file("again.tpl")));
    errors.clear();
    // The name differs from "ROAD COPY" only in case and still counts as taken.
    EXPECT_FALSE(TemplateImport(dir.file("again.tpl"), "road copy", false));
    EXPECT_EQ(errors, std::vector<std::string>{Error(48, "road copy")});
}

TEST_F(TemplateLibraryTest, OldExchangeFilesAreRead)
{
    // The own numbers start at 11, so the import cannot use them as places in the file and has to
    // map the links 12 and 13 through them.
    Pack("TEMPLX8", "old.tpl",
         R"([{"kind":0,"version":8},{"kind":1,"name":"LONG TEMPLATE NAME X","own":11,"b":12},
             {"kind":2,"name":"S","own":12,"owner":12,"a":13,"surface":"Top"},
             {"kind":3,"name":"L","own":13,"owner":12,"c":12,"v1":-0.04,"v2":2.0}])");
    std::string name;
    bool exists = true;
    ASSERT_TRUE(ReadExchangeTemplateName(dir.file("old.tpl"), name, exists));
    // The name of 20 characters is cut to 16: "LONG TEMPLATE " takes 14 and "NA" the remaining
    // two. The cut is reported, but reading the name succeeds.
    EXPECT_EQ(name, "LONG TEMPLATE NA");
    EXPECT_FALSE(exists);
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TemplateNameCutText)});
    ASSERT_TRUE(TemplateImport(dir.file("old.tpl"), "NEW", false));
    EXPECT_EQ(Tree("NEW"), "[Top L:3]");
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFindElement("L", r));
    EXPECT_EQ(TemplateDouble(r, TemplateField::LineValue1), -0.04);
    EXPECT_TRUE(fs::exists(dir.file("old.tpl")));
}

TEST_F(TemplateLibraryTest, FailedImportsLeaveTheLibraryAsItWas)
{
    BuildRoad();
    ASSERT_TRUE(SaveTemplateLibrary());
    // BuildRoad has been saved once, and its bytes are what every save after a failed import must
    // reproduce.
    const std::string saved = suite_testing::readFile(dir.file("TEMPLA0001.DAT"));
    // 299 records after the template, and exchange files whose links loop or lead nowhere.
    std::string many = R"([{"kind":0,"version":9},{"kind":1,"name":"BIG","own":1,"b":2},{"kind":2,"name":"S","own":2,"owner":2,"a":3})";
    // Lines E3 to E300 form one chain: each links to the next in a and back in c, and the last has
    // a = 0. With the surface as record 2 this makes 299 records, one more than is accepted.
    for (int i = 3; i <= 300; ++i)
        many += R"(,{"kind":3,"name":"E)" + std::to_string(i) + R"(","own":)" + std::to_string(i) + R"(,"owner":2,"a":)" +
                std::to_string(i < 300 ? i + 1 : 0) + R"(,"c":)" + std::to_string(i - 1) + "}";
    many += "]";
    struct Case {
        const char* what;
        std::string records;
        std::string error;
    };
    // The loop and the link to 77 are discovered while following the links, after records may
    // already have been taken. That is why the checks below look at the state of the library and
    // not just at the returned value.
    const std::vector<Case> cases = {
        {"too many records", many, LoadLangString(TemplateImportTooLongText)},
        {"links loop", R"([{"kind":0,"version":9},{"kind":1,"name":"T","own":1,"b":2},
                           {"kind":2,"name":"S","own":2,"owner":2,"a":3},{"kind":3,"name":"L","own":3,"owner":2,"a":3}])",
         Error(3, dir.file("bad.tpl"))},
        {"link to no record", R"([{"kind":0,"version":9},{"kind":1,"name":"T","own":1,"b":2},
                                  {"kind":2,"name":"S","own":2,"owner":2,"a":77}])",
         Error(3, dir.file("bad.tpl"))},
        {"not an exchange file", R"([{"kind":1,"name":"T"}])", Error(3, dir.file("bad.tpl"))},
    };
    for (const Case& c : cases) {
        Pack("TEMPLX", "bad.tpl", c.records);
        errors.clear();
        EXPECT_FALSE(TemplateImport(dir.file("bad.tpl"), "IMPORTED", false)) << c.what;
        EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.what;
        TemplateElementRecord r;
        // A partly imported template must not stay behind under the new name, nor in the count.
        EXPECT_FALSE(TemplateFind("IMPORTED", r)) << c.what;
        EXPECT_EQ(TemplateCount(), 1) << c.what;
        // The records the import took are free again: the next save writes the library as it was.
        ASSERT_TRUE(SaveTemplateLibrary()) << c.what;
        // Byte equality is stricter than comparing trees: leftover free records or a larger count
        // in the header would also change the file.
        EXPECT_EQ(suite_testing::readFile(dir.file("TEMPLA0001.DAT")), saved) << c.what;
    }
    // 298 records after the template are taken.
    std::string most = R"([{"kind":0,"version":9},{"kind":1,"name":"BIG","own":1,"b":2},{"kind":2,"name":"S","own":2,"owner":2,"a":3})";
    // The same chain ends at E299, so the records 2 to 299 make exactly 298.
    for (int i = 3; i <= 299; ++i)
        most += R"(,{"kind":3,"name":"E)" + std::to_string(i) + R"(","own":)" + std::to_string(i) + R"(,"owner":2,"a":)" +
                std::to_string(i < 299 ? i + 1 : 0) + R"(,"c":)" + std::to_string(i - 1) + "}";
    most += "]";
    Pack("TEMPLX", "most.tpl", most);
    EXPECT_TRUE(TemplateImport(dir.file("most.tpl"), "MOST", false));
    // The surface itself is not counted: 298 records less the surface leave the lines E3 to E299,
    // which are 297.
    EXPECT_EQ(TemplateSubElementCount("MOST"), 297);
}

TEST_F(TemplateLibraryTest, UniqueElementNames)
{
    // Letters and digits count up from the right, each within its own group, with a carry to the
    // left: in LAYER9 the 9 becomes 0 and R becomes S. A carry out of the first character fits the
    // pattern of dropping that character and appending 2: Z9 turns to A0 and then to 02, and Z to
    // 2. Lower-case letters stay lower-case.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"LAYER9", "LAYES0"}, {"Z", "2"}, {"A", "B"}, {"az", "ba"}, {"Z9", "02"}, {"", "2"},
        {"ABCDEFGHIJKLMNOPQRZZ", "ABCDEFGHIJKLMNOPQSAA"}, {"ZZZZZZZZZZZZZZZZZZZZ", "AAAAAAAAAAAAAAAAAAA2"},
    };
    for (const auto& [from, to] : steps) EXPECT_EQ(IncrementElementName(from), to) << from;
    BuildRoad();
    TemplateElementRecord r;
    // Names are unique within a template, so the current template decides which ones are taken.
    ASSERT_TRUE(TemplateFind("ROAD", r));
    TemplateElementRecord e = Line("LA", 0, 0, 0);
    MakeUniqueElementName(e);
    EXPECT_EQ(TemplateRecordName(e), "LC");  // LB is taken too
    TemplateElementRecord f = Line("layer9", 0, 0, 0);
    MakeUniqueElementName(f);
    // A name that is still free is left exactly as it is, including its case.
    EXPECT_EQ(TemplateRecordName(f), "layer9");
}

TEST_F(TemplateLibraryTest, CopiesTakeEveryRecord)
{
    BuildRoad();
    ASSERT_TRUE(TemplateCopy("ROAD", "COPY"));
    EXPECT_EQ(Tree("COPY"), Tree("ROAD"));
    // The second surface gives ROAD something that COPY, made before it, must not have, and gives
    // the next copy a part to pick out.
    TemplateElementRecord s = Surface("S2", "Top");
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind("ROAD", r));
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    TemplateElementRecord l = Line("T1", 0, 0.02, 1.0);
    ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l));
    // The new template PART receives the surface S2 with its chain and nothing of S1.
    ASSERT_TRUE(TemplateCopyElement("ROAD", "PART", "S2", true));
    EXPECT_EQ(Tree("PART"), "[Top T1:3]");
    // The copy is apart from its source.
    ASSERT_TRUE(TemplateDelete("ROAD"));
    EXPECT_EQ(Tree("COPY"), "[Subgrade L1:3 D1:7 { LA:3 } { LB:3 PB:5 }]");
    ASSERT_TRUE(TemplateFind("COPY", r));
    // Renaming goes by the number of the template record, which the lookup has just put in r.
    ASSERT_TRUE(TemplateRename(r.number, "RENAMED"));
    EXPECT_FALSE(TemplateFind("COPY", r));
    ASSERT_TRUE(TemplateFind("RENAMED", r));
    // The element index has to work under the new name of the template too.
    EXPECT_TRUE(TemplateFindElement("D1", r));
}

TEST_F(TemplateLibraryTest, WithoutALibraryFolderSetTheProgramsOwnLibrariesAreUsed)
{
    // No "LibraryDir" setting: the first library of a new folder, the restored default and the
    // folder used without a project come from the program's library folder, wherever the program
    // was started from.
    suite_testing::TempDir program;
    // The resource folder is process-wide, so its value is kept and put back.
    const std::string installed = tResourceModules::Folder();
    tResourceModules::SetFolder(program.path());
    // A destructor restores the folder because a failing ASSERT returns from the test early and
    // would skip an ordinary statement at the end. It runs before program is destroyed, as locals
    // go in reverse order.
    struct TFolderBack {
        std::string folder;
        ~TFolderBack() { tResourceModules::SetFolder(folder); }
    } back{installed};
    fs::create_directories(program.file("vesqor"));
    {
        // The block makes the program's library by treating its folder as the project folder for
        // one save. The reset before it forgets the fixture's folder, and the one after it forgets
        // SHIPPED in memory, so that a later find has to come from a file.
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [&] { return program.file("vesqor"); };
        ASSERT_TRUE(TemplateCreate("SHIPPED"));
        ASSERT_TRUE(SaveTemplateLibrary());
        ResetTemplateLibrary();
    }
    RoadDataSeams().ProjectFolder = [] { return std::string(); };
    // Appending an empty path adds a trailing separator. Paths are compared by their parts, so the
    // one with the separator would differ from the one without it.
    EXPECT_EQ(fs::path(TemplateFolder()), fs::path(program.file("vesqor")) / "");
    RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
    EXPECT_EQ(ScanTemplateLibraries(), 1);
    ASSERT_TRUE(fs::exists(dir.file("TEMPLA0001.DAT")));
    TemplateElementRecord r;
    // The template is found without an explicit load, from the copy that the scan placed in the
    // project folder.
    EXPECT_TRUE(TemplateFind("SHIPPED", r));
    ASSERT_TRUE(TemplateDelete("SHIPPED"));
    ASSERT_TRUE(SaveTemplateLibrary());
    EXPECT_FALSE(TemplateFind("SHIPPED", r));
    // The deletion of SHIPPED was saved to the project's file, so finding it again shows that the
    // restore fetched the program's library and also renewed what is in memory.
    ASSERT_TRUE(RestoreDefaultTemplateLibrary());
    EXPECT_TRUE(TemplateFind("SHIPPED", r));
}

TEST_F(TemplateLibraryTest, LibrariesOfTheFolder)
{
    // A folder without libraries gets the first one copied from the library folder.
    suite_testing::TempDir library;
    {
        // The setting is written to the machine's part of the registry, under the product key. It
        // takes the place of the program's own folder as the source of the first library.
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", library.path());
    }
    {
        // The library folder is filled by treating it as the project folder for one save. The hook
        // is set back to dir at the end of the block, and the reset makes the scan below start
        // with nothing remembered.
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [&] { return library.path(); };
        ASSERT_TRUE(TemplateCreate("SYSTEM"));
        ASSERT_TRUE(SaveTemplateLibrary());
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
    }
    EXPECT_EQ(ScanTemplateLibraries(), 1);
    EXPECT_TRUE(fs::exists(dir.file("TEMPLA0001.DAT")));
    EXPECT_EQ(TemplateLibraryName(1), "New Library");
    EXPECT_EQ(TemplateLibraryNumber("New Library"), 1);
    // The number lookup distinguishes case, unlike the check for a name in use when a library is
    // created. The value 10000 means not found; it lies outside the four digits of a file name.
    EXPECT_EQ(TemplateLibraryNumber("new library"), 10000);
    EXPECT_EQ(TemplateLibraryNumber("Unknown"), 10000);
    TemplateElementRecord r;
    EXPECT_TRUE(TemplateFind("SYSTEM", r));
    // New libraries take the lowest free number; a name in use (any case) exists already.
    bool existed = true;
    ASSERT_TRUE(CreateTemplateLibrary("Urban", existed));
    EXPECT_FALSE(existed);
    // A created library becomes the current one. It is empty, and its file already exists before
    // any save.
    EXPECT_EQ(GetTemplateLibraryIndex(), 2);
    EXPECT_TRUE(fs::exists(dir.file("TEMPLA0002.DAT")));
    EXPECT_EQ(TemplateCount(), 0);
    ASSERT_TRUE(CreateTemplateLibrary("URBAN", existed));
    EXPECT_TRUE(existed);
    ASSERT_TRUE(RenameTemplateLibrary("Town", 2));
    // The new name differs from the present one only in case and counts as in use, even though
    // library 2 itself is the one that has it.
    EXPECT_FALSE(RenameTemplateLibrary("town", 2));
    ASSERT_TRUE(SaveTemplateLibrary());
    ASSERT_TRUE(ReloadTemplateLibrary());
    // Saving and reloading shows that the new name is kept in the file and not just in the list of
    // libraries.
    EXPECT_EQ(TemplateLibraryName(2), "Town");
    // Deleting: never the first library nor the project's, and only after the question.
    bool answer = false;
    // The answer is captured by reference, so changing the variable further down changes the reply
    // of the same hook.
    RoadDataSeams().ConfirmOkCancel = [&](const std::string&) { return answer; };
    errors.clear();
    // The last argument is the number of the project's library. Town is number 2 here, so the
    // refusal comes with a message; with 1 the next call gets as far as the question, and the
    // answer no keeps the file.
    EXPECT_FALSE(DeleteTemplateLibrary("Town", false, 2));
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TemplateKeptLibraryText)});
    EXPECT_FALSE(DeleteTemplateLibrary("Town", true, 1));
    EXPECT_TRUE(fs::exists(dir.file("TEMPLA0002.DAT")));
    answer = true;
    EXPECT_TRUE(DeleteTemplateLibrary("Town", true, 1));
    EXPECT_FALSE(fs::exists(dir.file("TEMPLA0002.DAT")));
    EXPECT_EQ(TemplateLibraryName(2), "");
    ASSERT_TRUE(SelectTemplateLibrary("New Library", false));
    errors.clear();
    // No project library is given with 0, so the refusal comes from New Library being the first
    // library.
    EXPECT_FALSE(DeleteTemplateLibrary("New Library", false, 0));
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TemplateFirstLibraryText)});
    // The value for not found still gives a file name of the usual length, with the digits 0000.
    EXPECT_EQ(TemplateLibraryFileName(10000), "TEMPLA0000.DAT");
    EXPECT_EQ(TemplateLibraryFileName(37), "TEMPLA0037.DAT");
}

TEST_F(TemplateLibraryTest, TransitionTemplateInterpolatesBetweenTwoTemplates)
{
    // A: surface at 0/0, a cross fall line (-0.02 over 3), a batter; B: surface at 1/0.5, a
    // height difference line (4, -0.2), an extra line, a batter. Half way (t = 0.5).
    const auto build = [](const std::string& name, double so, double sh, const std::vector<TemplateElementRecord>& lines,
                          double cut, double fill, double ditch) {
        // Builds one surface with the lines in the given order and a batter at the end. The insert
        // writes numbers into its record, so the loop works on copies and keeps the number of the
        // last one as the next place.
        ASSERT_TRUE(TemplateCreate(name));
        TemplateElementRecord s = Surface("S", "Subgrade");
        SetTemplateDouble(s, TemplateField::StartOffset, so);
        SetTemplateDouble(s, TemplateField::StartHeight, sh);
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        std::int32_t after = s.number;
        for (TemplateElementRecord l : lines) {
            ASSERT_TRUE(TemplateInsertElement(after, true, true, false, l));
            after = l.number;
        }
        TemplateElementRecord b = MakeTemplateElement(6, "BAT");
        SetTemplateDouble(b, TemplateField::CutSlope, cut);
        SetTemplateDouble(b, TemplateField::FillSlope, fill);
        SetTemplateDouble(b, TemplateField::DitchWidth, ditch);
        ASSERT_TRUE(TemplateInsertElement(after, true, true, false, b));
    };
    build("A", 0, 0, {Line("L", 0, -0.02, 3.0)}, 1.0, -2.0, 0.0);
    build("B", 1, 0.5, {Line("L", 1, 4.0, -0.2), Line("M", 1, 1.0, 0.3)}, 2.0, -4.0, 1.0);
    // Station 150 between 100 and 200 gives t = (150 - 100) / (200 - 100) = 0.5. The return value
    // is the name of the template to use, here the new one.
    EXPECT_EQ(BuildTransitionTemplate("A", "B", "$$$_Interp_Left", 150, 100, 200), "$$$_Interp_Left");
    EXPECT_TRUE(errors.empty());
    // M exists only in B and still comes before the batter, so the batter stays the last element
    // of the chain.
    EXPECT_EQ(Tree("$$$_Interp_Left"), "[Subgrade L:3 M:3 BAT:6]");
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind("$$$_Interp_Left", r));
    ASSERT_TRUE(TemplateFindElement("S", r));
    // Half way from 0/0 to 1/0.5 is 0.5/0.25. Offset and height are interpolated separately.
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::StartOffset), 0.5);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::StartHeight), 0.25);
    ASSERT_TRUE(TemplateFindElement("L", r));
    // A's line (-0.02, 3) in form 1 is (3, -0.06); half way to (4, -0.2).
    EXPECT_EQ(r.body[TemplateField::Method - 30], 1);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::LineValue1), 3.5);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::LineValue2), -0.13);
    ASSERT_TRUE(TemplateFindElement("M", r));  // B's extra line scaled by t
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::LineValue1), 0.5);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::LineValue2), 0.15);
    ASSERT_TRUE(TemplateFindElement("BAT", r));
    // The two batters are matched with each other although B has one more line: 1 and 2 give 1.5,
    // -2 and -4 give -3, 0 and 1 give 0.5.
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::CutSlope), 1.5);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::FillSlope), -3.0);
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::DitchWidth), 0.5);
    // A second build replaces the first; first surfaces that differ refuse the transition.
    EXPECT_EQ(BuildTransitionTemplate("A", "B", "$$$_Interp_Left", 100, 100, 200), "$$$_Interp_Left");
    ASSERT_TRUE(TemplateCreate("C"));
    TemplateElementRecord s = Surface("S", "Other");
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    errors.clear();
    // On refusal the name of the first template is returned, so the caller still has a template to
    // work with. The message contains the station with three decimals.
    EXPECT_EQ(BuildTransitionTemplate("A", "C", "$$$_Interp_Right", 120.5, 100, 200), "A");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("120.500"), std::string::npos);
    EXPECT_FALSE(TemplateFind("$$$_Interp_Right", r));
    // A second template that does not exist leads to the same fallback to A.
    EXPECT_EQ(BuildTransitionTemplate("A", "NONE", "$$$_Interp_Right", 120.5, 100, 200), "A");
}

TEST_F(TemplateLibraryTest, StationTemplatesBetweenTemplateChanges)
{
    const auto build = [](const std::string& name, double grade) {
        ASSERT_TRUE(TemplateCreate(name));
        TemplateElementRecord s = Surface("S", "Subgrade");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        TemplateElementRecord l = Line("L", 0, grade, 3.0);
        ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l));
    };
    build("NARROW", -0.02);
    build("WIDE", -0.04);
    // The change records live in the tables of the road model, which have to exist before a record
    // is allocated and are freed at the end of the test.
    ASSERT_TRUE(CreateRoadModelTables());
    // Changes at 100 (NARROW both sides), 200 ("*" left, WIDE right), 300 (WIDE, "*").
    const std::vector<std::tuple<double, const char*, const char*>> changes = {
        {100, "NARROW", "NARROW"}, {200, "*", "WIDE"}, {300, "WIDE", "*"}};
    for (const auto& [x, left, right] : changes) {
        const int n = AllocTemplateChangeRecord();
        // Usable record numbers start above 0, so the test stops here if no record could be
        // allocated.
        ASSERT_GT(n, 0);
        TemplateChangeRecord r{};
        r.station = x;
        // The name fields hold a length byte followed by the characters, without a closing zero.
        // "WIDE" is stored as 4, W, I, D, E, and the initialised record leaves the rest of the
        // field zero.
        r.leftTemplate[0] = static_cast<std::uint8_t>(std::strlen(left));
        std::memcpy(r.leftTemplate + 1, left, r.leftTemplate[0]);
        r.rightTemplate[0] = static_cast<std::uint8_t>(std::strlen(right));
        std::memcpy(r.rightTemplate + 1, right, r.rightTemplate[0]);
        AppendTemplateChange(0, n, r);
    }
    struct Case {
        int side;
        double station;
        const char* result;
    };
    // Side -1 is left and 1 is right. The name "IN" is handed in as a marker, so getting it back
    // means that the function left the name alone. The station 100.00005 lies close enough to the
    // change at 100 to count as being on it.
    const std::vector<Case> cases = {
        {-1, 150, "NARROW"},          // NARROW and "*" (NARROW): the same template
        {1, 150, "$$$_Interp_Right"}, // NARROW to WIDE
        {-1, 250, "$$$_Interp_Left"}, // "*" (NARROW) to WIDE
        {1, 250, "WIDE"},
        {1, 100.00005, "IN"},         // at a change: unchanged
        {-1, 200, "$$$_Interp_Left"}, // at a "*" change: between its neighbours
        {1, 50, "IN"},                // before the first change
        {1, 350, "IN"},               // after the last
    };
    for (const Case& c : cases) {
        std::string name = "IN";
        InterpolateStationTemplate(c.side, name, c.station);
        EXPECT_EQ(name, c.result) << c.side << " " << c.station;
    }
    // The transition of the left side at 250: half way from NARROW's line to WIDE's.
    std::string name = "IN";
    InterpolateStationTemplate(-1, name, 250);
    TemplateElementRecord r;
    ASSERT_TRUE(TemplateFind(name, r));
    ASSERT_TRUE(TemplateFindElement("L", r));
    // In form 1 the second value is the height difference, which is 3 * -0.02 = -0.06 for NARROW
    // and 3 * -0.04 = -0.12 for WIDE. The result -0.09 lies half way, so the "*" at 200 acts as
    // NARROW with the transition starting there. Measured from station 100, t would be 0.75 and
    // the value -0.105.
    EXPECT_DOUBLE_EQ(TemplateDouble(r, TemplateField::LineValue2), 3.0 * (-0.02 + -0.04) / 2);
    // The alignment editor's own service when it is there.
    RoadDataSeams().InterpolateStationTemplate = [](int, std::string& n, double) { n = "EDITOR"; };
    // Without the hook, the right side at 150 gives "$$$_Interp_Right", as in the table above. The
    // different result shows that an installed service takes over the whole decision.
    InterpolateStationTemplate(1, name, 150);
    EXPECT_EQ(name, "EDITOR");
    FreeRoadModelTables();
}

}  // namespace

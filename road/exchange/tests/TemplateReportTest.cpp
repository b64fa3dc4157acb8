// The template library listing against its golden page (a fixed clock), the line methods the
// page leaves out, one template and a missing one, hostile names, the template file name, the
// copy into another library and the one backup of a library file.
#include "road/exchange/TemplateReport.h"

#include "road/editor/TemplateSeams.h"
#include "road/reports/HtmlReport.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace template_report_test {

namespace fs = std::filesystem;

// Each test gets an empty template library in its own temporary folder, with the clock and time
// zone fixed so that a page can be compared byte for byte. The seams, the contexts and TZ are
// global to the process, so what SetUp changes here TearDown has to put back. Tests fill the
// library through BuildLibrary or Insert and then read the written page back.
class TemplateReportTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        const char* tz = std::getenv("TZ");
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // hold after setenv. An unset TZ is kept apart from an empty one, so that TearDown can
        // unset it again.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // The C library takes over a changed TZ for local times with this call.
        tzset();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        TemplateReportState() = TTemplateReportState{};
        // Library files such as TEMPLA0007.DAT are looked for in the project folder, so this keeps
        // them inside the temporary folder of the test.
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        // A constant time gives the page the same date and time on each run, which the golden
        // comparison depends on.
        SetReportClock([] { return std::time_t(1772629500); });
    }
    void TearDown() override
    {
        SetReportClock(nullptr);
        ResetTemplateLibrary();
        ResetRoadContext();
        // The functions set in SetUp capture this fixture, so they must be gone before the fixture
        // is destroyed.
        RoadDataSeams() = TRoadDataSeams{};
        TemplateReportState() = TTemplateReportState{};
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        RoadUnitsTest::TearDown();
    }
    // Builds a design line, kind 3, that is not yet in any template. Field positions count from
    // the start of the record while body begins at position 30, so direct byte access subtracts
    // 30; SetTemplateDouble and SetTemplateText take the position as it is.
    static TemplateElementRecord Line(const std::string& name, int method, double v1, double v2, bool super = false,
                                      bool widen = false)
    {
        TemplateElementRecord r = MakeTemplateElement(3, name);
        r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(method);
        r.body[TemplateField::ApplySuper - 30] = super;
        r.body[TemplateField::ApplyWidening - 30] = widen;
        SetTemplateDouble(r, TemplateField::LineValue1, v1);
        SetTemplateDouble(r, TemplateField::LineValue2, v2);
        return r;
    }
    // The record is passed by reference and callers read its number afterwards to place the next
    // element, so a chain must be inserted from its start. intoA matters after a decision, where
    // it picks branch A or B. A failed assertion leaves only this helper; the calling test runs
    // on.
    static void Insert(std::int32_t after, TemplateElementRecord& r, bool intoA = true)
    {
        ASSERT_TRUE(TemplateInsertElement(after, intoA, true, false, r)) << TemplateRecordName(r);
    }
    // ROAD: the surface S1 "Subgrade" from an offset and height, a cross fall line with
    // superelevation, a decision whose A chain joins a design point and whose B chain holds a
    // line to a target and a design point; then a side slope and a text after the decision's
    // surface. RURAL: one surface at a design point with a line extended to two alignments.
    static void BuildLibrary(const std::string& roadName = "ROAD", const std::string& condition = "OFFSET > 1")
    {
        ASSERT_TRUE(TemplateCreate(roadName));
        TemplateElementRecord s = MakeTemplateElement(2, "S1");
        SetTemplateText(s, TemplateField::SurfaceName, "Subgrade");
        SetTemplateDouble(s, TemplateField::StartOffset, 0.5);
        SetTemplateDouble(s, TemplateField::StartHeight, -0.25);
        Insert(0, s);
        TemplateElementRecord l1 = Line("L1", 0, -0.03, 3.5, true, false);
        Insert(s.number, l1);
        TemplateElementRecord d = MakeTemplateElement(7, "D1");
        SetTemplateText(d, TemplateField::Condition, condition, 90);
        Insert(l1.number, d);
        TemplateElementRecord la = Line("LA", 1, 1.0, -0.5);
        // LA and LB both follow the number of the decision, and only the last argument puts them
        // into different branches.
        Insert(d.number, la, true);
        TemplateElementRecord lb = Line("LB", 3, 0, 0);
        SetTemplateText(lb, 33, "EDGE");
        Insert(d.number, lb, false);
        TemplateElementRecord pb = MakeTemplateElement(5, "PB");
        // The design point carries the same name, EDGE, that LB has as its target.
        SetTemplateText(pb, TemplateField::PointName, "EDGE");
        Insert(lb.number, pb);
        TemplateElementRecord s2 = MakeTemplateElement(2, "S2");
        SetTemplateText(s2, TemplateField::SurfaceName, "Top");
        Insert(0, s2);
        TemplateElementRecord b = MakeTemplateElement(6, "B1");
        b.body[TemplateField::FixedCut - 30] = 1;
        SetTemplateDouble(b, TemplateField::CutSlope, 0.5);
        SetTemplateDouble(b, TemplateField::FillSlope, -0.25);
        SetTemplateText(b, TemplateField::BatterCode, "TOE");
        SetTemplateText(b, TemplateField::CutFeature, "CUTF");
        SetTemplateDouble(b, TemplateField::DitchWidth, -1);
        Insert(s2.number, b);
        TemplateElementRecord t = MakeTemplateElement(10, "T1");
        SetTemplateText(t, TemplateField::Text, "Kerb line", 64);
        Insert(b.number, t);

        // Insert names no template, so elements go into the one created last. ROAD must therefore
        // be complete before RURAL is created.
        ASSERT_TRUE(TemplateCreate("RURAL"));
        TemplateElementRecord r = MakeTemplateElement(2, "R1");
        SetTemplateText(r, TemplateField::SurfaceName, "Finished");
        r.body[TemplateField::StartType - 30] = 1;
        SetTemplateText(r, TemplateField::StartPoint, "CL");
        Insert(0, r);
        TemplateElementRecord x = Line("X1", 5, 0.02, 0, false, true);
        // The two alignment names start 21 bytes apart, at 49 and 70, so a longer first name would
        // run into the second.
        SetTemplateText(x, 49, "LEFT EDGE");
        SetTemplateText(x, 70, "RIGHT EDGE");
        Insert(r.number, x);
    }
    static std::string Body(const std::string& text)
    {
        const size_t at = text.find("Template library: ");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    // Binary mode keeps the CR LF line ends that the tests compare. A file that cannot be opened
    // gives an empty string, so a missing page fails in the comparison that follows.
    std::string ReadFile(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;

private:
    // Holds the caller's TZ between SetUp and TearDown; no value means that TZ was not set.
    std::optional<std::string> savedTz_;
};

TEST_F(TemplateReportTest, WholeLibraryAsTheGoldenPage)
{
    BuildLibrary();
    const std::string path = dir.file("All Templates.htm");
    // An empty template name asks for the whole library, and the report state records that choice.
    ASSERT_TRUE(WriteTemplateReport("", path));
    EXPECT_TRUE(TemplateReportState().wholeLibrary);
    const std::string text = ReadFile(path);
    const std::string golden = std::string(SUITE_TEST_DATA) + "/template-library.htm";
    // With this variable set, the present page replaces the golden file and the comparison below
    // then compares the page with itself. The branch checks further down still test its content in
    // such a run.
    if (std::getenv("SUITE_UPDATE_GOLDEN"))
        std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, ReadFile(golden));
    // The decision's branches each one level deeper than the decision, A before B.
    const size_t a = text.find("                  D1 branch A\r\n");
    const size_t b = text.find("                  D1 branch B\r\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    const std::string deeper(21, ' ');
    // The branch line is 18 spaces, 11 characters and CR LF, so 18 + 11 + 2 = 31 leads to the
    // start of the next line. There an indentation of 3 and a two-letter name right-justified in
    // 20 give 3 + 18 = 21 spaces before LA.
    EXPECT_EQ(text.substr(a + 31, 23), deeper + "LA");
    EXPECT_EQ(text.substr(b + 31, 23), deeper + "LB");
    // Nothing but the page is left in the folder.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().extension() == ".htm" || e.path().extension() == ".DAT") << e.path();
}

TEST_F(TemplateReportTest, OneTemplateAndAMissingOne)
{
    BuildLibrary();
    const std::string path = dir.file("one.htm");
    // The name is given in lower case although the template is RURAL, so the lookup must ignore
    // case.
    ASSERT_TRUE(WriteTemplateReport("rural", path));
    EXPECT_FALSE(TemplateReportState().wholeLibrary);
    const std::string one = ReadFile(path);
    EXPECT_NE(one.find("<title>\r\nTemplate Report\r\n</title>"), std::string::npos);
    EXPECT_NE(one.find("Template: RURAL"), std::string::npos);
    EXPECT_EQ(one.find("Template: ROAD"), std::string::npos);
    EXPECT_NE(one.find("LEFT EDGE"), std::string::npos);

    // An unknown template is no failure: the call succeeds and writes a complete page that lists
    // nothing.
    ASSERT_TRUE(WriteTemplateReport("NOT THERE", path));
    const std::string none = ReadFile(path);
    EXPECT_NE(none.find("Template library: New Library"), std::string::npos);
    // The heading "Template library: " does not match this search, because its colon comes after
    // "library".
    EXPECT_EQ(none.find("Template: "), std::string::npos);
    EXPECT_NE(none.find("</html>"), std::string::npos);

    // A file that cannot be made is no success, and nothing is left of it.
    EXPECT_FALSE(WriteTemplateReport("", dir.file("no/such/folder.htm")));
}

// Every line method the page above leaves out, a construction line, and the elements that
// only carry a text: each value the method stores is shown under its own label (a wrong field
// of the element record would show another value, or none).
TEST_F(TemplateReportTest, EveryLineMethodShowsItsOwnValues)
{
    // Each row fills one record by raw field positions and names the exact text expected for it.
    // The same position can mean different things under different methods, which is why the rows
    // set their fields themselves.
    struct Case {
        const char* name;
        int kind, method;
        std::function<void(TemplateElementRecord&)> fill;
        std::string head;                // the element's line after its name
        std::vector<std::string> more;   // its further lines
    };
    // Further lines start at the indentation plus 37 (the elements are at level 2); the two
    // questions of a line are right-justified in the indentation plus 47.
    const std::string more(39, ' ');
    // "Design line" has 11 letters and is right-justified in 16 columns, which gives the five
    // spaces in front.
    const std::string line = "     Design line Method: ";
    const std::vector<Case> cases = {
        {"M2", 3, 2, [](TemplateElementRecord& r) {
             // Lengths are printed in ten columns with three decimals: 4.25 becomes five spaces
             // and 4.250, 101.5 becomes three spaces and 101.500.
             SetTemplateDouble(r, TemplateField::LineValue1, 4.25);
             SetTemplateDouble(r, TemplateField::LineValue2, 101.5);
         },
         line + "target offset/Elevation", {more + "    Offset:     4.250", more + " Elevation:   101.500"}},
        {"C4", 4, 4, [](TemplateElementRecord& r) { SetTemplateText(r, 33, "KERB"); },
         // "Construction line" is longer than its 16 columns and meets the name.
         "Construction line Method: join line", {more + "    Target: KERB"}},
        {"M6", 3, 6, [](TemplateElementRecord& r) {
             // The name at 33 is followed by the grade at 54, and -0.02 is shown as -2.000%.
             // Neither question's flag is set, so both answers are No. Their texts end at column
             // 49, the indentation 2 plus 47: 29 + 20 and 35 + 14, with the colon after that.
             SetTemplateText(r, 33, "SUB");
             SetTemplateDouble(r, 54, -0.02);
         },
         line + "design surface intersection", {more + "   Surface: SUB", more + "     Grade: -2.000%",
          std::string(29, ' ') + "Apply superelevation: No", std::string(35, ' ') + "Apply widening: No"}},
        {"M7", 3, 7, [](TemplateElementRecord& r) {
             // A natural surface has a longer name field than a design surface, so its grade lies
             // at 68 instead of 54.
             SetTemplateText(r, 33, "GROUND", 34);
             SetTemplateDouble(r, 68, 0.04);
         },
         line + "natural surface intersection", {more + "   Surface: GROUND", more + "     Grade: 4.000%"}},
        {"M8", 3, 8, [](TemplateElementRecord& r) {
             // The byte at 33 set to 1 means any grade, and it goes before the number behind it:
             // the 0.05 stored at 34 must not appear on the page.
             r.body[33 - 30] = 1;
             SetTemplateDouble(r, 34, 0.05);
         },
         line + "template intersection", {more + "     Grade: any"}},
        {"M9", 3, 9, [](TemplateElementRecord& r) {
             // The positions are those of M7, but this method reads the number at 68 as an offset:
             // 12.5 is printed as a length, not as 1250%.
             SetTemplateText(r, 33, "EXIST", 34);
             SetTemplateDouble(r, 68, 12.5);
         },
         line + "trace natural surface", {more + "   Surface: EXIST", more + "    Offset:    12.500"}},
        {"M10", 3, 10, [](TemplateElementRecord& r) {
             SetTemplateText(r, 76, "WEST");
             SetTemplateText(r, 97, "EAST");
         },
         line + "trace alignment", {more + " Left alignment: WEST", more + "Right alignment: EAST"}},
        {"M13", 3, 13, [](TemplateElementRecord& r) { SetTemplateText(r, 54, "TOPKERB"); },
         line + "trace design point", {more + "   Design point: TOPKERB"}},
        {"M14", 3, 14, [](TemplateElementRecord& r) {
             // The first line value is a grade for this method, so 0.01 is shown as 1.000%, while
             // M2 prints the same field as an offset.
             SetTemplateText(r, 49, "AL2");
             SetTemplateDouble(r, TemplateField::LineValue1, 0.01);
         },
         line + "extend vertical", {more + "      Alignment: AL2", more + "     Grade: 1.000%"}},
    };
    ASSERT_TRUE(TemplateCreate("MODES"));
    TemplateElementRecord s = MakeTemplateElement(2, "S");
    // The surface goes in first, since the lines of the table are chained behind it.
    Insert(0, s);
    std::int32_t after = s.number;
    for (const Case& c : cases) {
        TemplateElementRecord r = MakeTemplateElement(c.kind, c.name);
        r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(c.method);
        c.fill(r);
        Insert(after, r);
        // Taking over the number of the element just inserted keeps the lines in the order of the
        // table.
        after = r.number;
    }
    const std::string path = dir.file("modes.htm");
    ASSERT_TRUE(WriteTemplateReport("MODES", path));
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    // getline removes only the LF, so the CR is cut off here. A line without a CR stays whole, as
    // substr then takes everything.
    for (std::string l; std::getline(in, l);)
        lines.push_back(l.substr(0, l.find('\r')));
    for (const Case& c : cases) {
        // The element's own line: indentation, its name right-justified in 20, the kind's name in
        // 16, then the method.
        const std::string head = std::string(2, ' ') + std::string(20 - std::string(c.name).size(), ' ') + c.name;
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(head, 0) == 0; });
        // This has to be a fatal check, because the next line reads through the iterator.
        ASSERT_NE(at, lines.end()) << c.name;
        EXPECT_EQ(*at, head + c.head) << c.name;
        for (const std::string& want : c.more) {
            // The iterator moves on by one line at a time, so the further lines must follow the
            // element directly and in the order given. Only the lines a row lists are compared.
            ASSERT_NE(++at, lines.end()) << c.name;
            EXPECT_EQ(*at, want) << c.name;
        }
    }
}

// Inside an xmp block a browser takes all text literally until the closing tag, so a template name
// or condition holding that tag would end the block early. The names here try it in upper and
// lower case, in the library's own data.
TEST_F(TemplateReportTest, HostileNamesStayInsideTheirBlocks)
{
    BuildLibrary("A</XMP><b>&", "OFFSET > 1 </xmp> & <");
    const std::string path = dir.file("hostile.htm");
    ASSERT_TRUE(WriteTemplateReport("", path));
    std::istringstream in(ReadFile(path));
    int open = 0;
    for (std::string l; std::getline(in, l);) {
        l = l.substr(0, l.find('\r'));
        if (l == "<xmp>" || l == "</xmp>") {
            // A line that is nothing but a tag belongs to the page itself and is counted, +1 for
            // an opening and -1 for a closing one. The other lines are data and must not hold a
            // closing tag in any case.
            open += l == "<xmp>" ? 1 : -1;
            continue;
        }
        EXPECT_EQ(LowerStr(l).find("</xmp"), std::string::npos) << l;
    }
    // Zero means that the page closes as many blocks as it opens.
    EXPECT_EQ(open, 0);
    // The sub-title lies outside the blocks: its name as entities.
    EXPECT_NE(ReadFile(path).find("A&lt;/XMP&gt;&lt;b&gt;&amp;"), std::string::npos);
    // The exit status is echoed into the captured text together with the parser's messages, so a
    // failure shows both. The test needs xmllint on the path; without it the shell reports 127.
    const std::string out = suite_testing::CommandOutput("xmllint --html --noout '" + path + "' 2>&1; echo rc=$?");
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
}

// Spaces and dots are dropped, a slash becomes an underscore, and the name is cut to 8 characters:
// "Main St. 2" gives MainSt2 and "../a" gives _a, which cannot lead out of the folder. An empty
// name still gets a file name, a single underscore.
TEST_F(TemplateReportTest, TemplateFileNames)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"Main St. 2", "/f/MainSt2.tem"}, {"LONGTEMPLATENAME", "/f/LONGTEMP.tem"}, {"../a", "/f/_a.tem"},
                 {"a/b", "/f/a_b.tem"}, {"", "/f/_.tem"}};
    for (const Case& c : cases)
        EXPECT_EQ(TemplateFileName("/f/", c.name), c.file) << c.name;
}

TEST_F(TemplateReportTest, CopyIntoAnotherLibraryLeavesNoTemplateFile)
{
    BuildLibrary();
    ASSERT_TRUE(SaveTemplateLibrary());
    bool existed = true;
    ASSERT_TRUE(CreateTemplateLibrary("Town", existed));
    // The copy is to start from the source library, so this one is selected again after Town has
    // been created.
    ASSERT_TRUE(SelectTemplateLibrary("New Library", true));
    const std::string tmp = fs::temp_directory_path().string();
    // The system's temporary folder is shared with other programs, so files whose names begin with
    // "template." are counted before and after instead of being expected to be absent.
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(tmp))
            n += e.path().filename().string().rfind("template.", 0) == 0;
        return n;
    };
    const int before = temporaries();
    ASSERT_TRUE(CopyTemplateToFile("ROAD", "ROAD COPY IN TOWN WITH A LONG NAME", "New Library", "Town"));
    // After a successful copy the target library stays the current one, and the lookup below
    // relies on that.
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Town");
    TemplateElementRecord r;
    // Template names are cut to 20 characters, so the long name given to the copy is found as
    // "ROAD COPY IN TOWN WI".
    EXPECT_TRUE(TemplateFind("ROAD COPY IN TOWN WI", r));
    EXPECT_EQ(temporaries(), before);
    // A target that is no library: back in the library to return to, nothing copied.
    ASSERT_TRUE(SelectTemplateLibrary("New Library", true));
    EXPECT_FALSE(CopyTemplateToFile("RURAL", "X", "New Library", "Nowhere"));
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "New Library");
    // Here the target exists but the source template does not; this too must fail without leaving
    // a temporary file behind.
    EXPECT_FALSE(CopyTemplateToFile("MISSING", "X", "New Library", "Town"));
    EXPECT_EQ(temporaries(), before);
}

TEST_F(TemplateReportTest, OneBackupPerLibrary)
{
    // The library index appears in the file name as four digits, so 7 stands for TEMPLA0007.DAT.
    SetTemplateLibraryIndex(7);
    // The stream is a temporary object that closes at the end of the statement, so the content is
    // in the file before the backup reads it.
    std::ofstream(dir.file("TEMPLA0007.DAT"), std::ios::binary) << "first";
    ASSERT_TRUE(BackupTemplateLibrary());
    EXPECT_EQ(ReadFile(dir.file("TEMPLA0007.bak")), "first");
    std::ofstream(dir.file("TEMPLA0007.DAT"), std::ios::binary) << "second";
    // The second call succeeds as well but keeps the existing backup: the .bak file still holds
    // "first" although the library now holds "second".
    ASSERT_TRUE(BackupTemplateLibrary());
    EXPECT_EQ(ReadFile(dir.file("TEMPLA0007.bak")), "first");
    // No library file: no backup.
    SetTemplateLibraryIndex(8);
    EXPECT_FALSE(BackupTemplateLibrary());
    EXPECT_FALSE(fs::exists(dir.file("TEMPLA0008.bak")));
}

TEST_F(TemplateReportTest, TheEditorSeamsReachTheListing)
{
    BuildLibrary();
    // Until this call the editor has no listing or copy function to call; the two checks below
    // show that both are then in place.
    InstallTemplateReportSeams();
    ASSERT_TRUE(TemplateReportAvailable());
    ASSERT_TRUE(TemplateCopyAvailable());
    const std::string path = TemplateReportFile(dir.path() + "/", "ROAD");
    // The listing is called through the seam, as the editor does it, and not by
    // WriteTemplateReport directly.
    EXPECT_TRUE(TemplateSeams().TemplateReport("ROAD", path));
    EXPECT_NE(ReadFile(path).find("Template: ROAD"), std::string::npos);
    // TearDown does not touch the editor seams, so this test clears what it installed and later
    // tests start without them.
    TemplateSeams() = TTemplateSeams{};
}

}  // namespace template_report_test

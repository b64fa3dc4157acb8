// The HTML frame of the road reports, the report folder with its background image, the showing of
// a report and the seam entries the road data's reports write through.
#include "road/reports/HtmlReport.h"

#include "platform/mfc/Prompter.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Registry.h"
#include "road/reports/ValueFormat.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/tests/ShellTest.h"
#include "road/shell/units/StrFuncs.h"
#include "testing/CommandOutput.h"

#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr std::time_t FixedClock = 1772629500;  // a fixed instant for the report heads

class HtmlReportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetReportClock([] { return FixedClock; });
        RoadModel().roadName.clear();
        SetCurrentRoadIndex(1);
        previous_ = win::setDocumentOpener([this](const std::string& path) {
            opened.push_back(path);
            return openerWorks;
        });
        FreeFormatDirectives();
    }
    void TearDown() override
    {
        win::setDocumentOpener(previous_);
        SetReportClock(nullptr);
        RoadModel().roadName.clear();
        FreeFormatDirectives();
        ShellTest::TearDown();
    }
    // Writes a report through the frame: head, a body line, a section title, a sub-title, a rule
    // and the foot; answers its text.
    std::string WriteReport(const std::string& path, const std::string& title, const std::string& bodyText)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        WriteHtmlReportHeader(f, title);
        const std::string safe = XmpSafe(bodyText);
        WriteFormatted(f, "%s\\n", {ArgRef(safe)});
        WriteHtmlSectionTitle(f, title);
        WriteHtmlSubTitle(f, title);
        WriteHtmlRule(f);
        WriteHtmlReportFooter(f);
        std::fclose(f);
        return ReadText(path);
    }
    // xmllint's complaints about the lines outside the preformatted blocks (message by count), and
    // whether every block closes only on its own closing line.
    static std::map<std::string, int> LintOutsideBlocks(const std::string& path, bool& blocksIntact)
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(path));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l.substr(0, l.find('\r')));
        std::vector<bool> inBlock(lines.size() + 2, false);
        blocksIntact = true;
        bool open = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "<xmp>") { open = true; continue; }
            // libxml2 does not know that a block's content is raw text: what it makes of the
            // content it reports on the closing line, which counts to the block.
            if (lines[i] == "</xmp>") { inBlock[i + 1] = true; open = false; continue; }
            inBlock[i + 1] = open;
            if (open && LowerStr(lines[i]).find("</xmp") != std::string::npos)
                blocksIntact = false;
        }
        const std::string out = suite_testing::CommandOutput("xmllint --html --noout '" + path + "' 2>&1; echo rc=$?");
        EXPECT_NE(out.find("rc=0"), std::string::npos) << out;
        std::map<std::string, int> messages;
        const std::regex error(":([0-9]+): HTML parser error : (.*)");
        std::istringstream errs(out);
        for (std::string l; std::getline(errs, l);) {
            std::smatch m;
            if (std::regex_search(l, m, error) && !inBlock[std::stoul(m[1])])
                ++messages[m[2]];
        }
        return messages;
    }
    std::vector<std::string> opened;
    bool openerWorks = true;

private:
    win::DocumentOpener previous_;
};

TEST_F(HtmlReportTest, FrameLinesInTheirOrder)
{
    ASSERT_TRUE(NewProject("Bridge"));
    RoadModel().roadName = "Main";
    const std::string path = job + "frame.htm";
    const std::string text = WriteReport(path, "Alignment", "body");
    const std::string when = DateText(FixedClock) + " " + TimeText(FixedClock);
    const std::string expected =
        "<html>\r\n<head>\r\n<title>\r\nAlignment\r\n</title>\r\n</head>\r\n<body BACKGROUND=\"backgrnd.gif\">\r\n"
        "<a NAME=\"Top\"></a>\r\n<FONT FACE=\"Arial\" SIZE=2>\r\n<center>\r\n<b><Font size= +3>Alignment</b></font>\r\n"
        "<I><b><FONT SIZE= +1><P>Project Bridge</P></b></I></FONT>\r\n</center>\r\n<P>\r\n<TABLE>\r\n"
        "<TR><TD><B>Project</B></TD>      <TD>Bridge</TD></TR>\r\n"
        "<TR><TD><B>Road</B></TD>      <TD>Main</TD></TR>\r\n"
        "<TR><TD><B>Units</B></TD>             <TD>Metres</TD></TR>\r\n"
        "<TR><TD><B>Date</B></TD>      <TD>" + when + "</TD></TR>\r\n"
        "</TABLE>\r\n</font>\r\n<p>\r\n<xmp>\r\nbody\r\n"
        "</xmp>\r\n<HR WIDTH=\"100%\">\r\n<FONT FACE=\"Arial\" SIZE=2>\r\n<center>\r\n"
        "<p><b><Font size= +2>Alignment</b></font>\r\n</center>\r\n</font>\r\n<p>\r\n<xmp>\r\n"
        "</xmp>\r\n<FONT FACE=\"Arial\" SIZE=2>\r\n<p><b><Font size= +1>Alignment</b></font>\r\n</font>\r\n<p>\r\n<xmp>\r\n"
        "</xmp>\r\n<HR WIDTH=\"100%\">\r\n<p>\r\n<xmp>\r\n"
        "</xmp>\r\n<font FACE=\"Arial\" SIZE=2>\r\n<P><A HREF=\"#Top\"><B>Back to the top</B></A></P>\r\n</font>\r\n"
        "</body>\r\n</html>\r\n";
    EXPECT_EQ(text, expected);

    // Without a project: no project line, no project or road rows; the unit row follows the units.
    ASSERT_TRUE(CloseCurrentProject());
    UseDistanceUnits(7);
    const std::string bare = WriteReport(path, "Stations", "");
    EXPECT_EQ(bare.find("<TD>Bridge"), std::string::npos);
    EXPECT_EQ(bare.find("Project"), std::string::npos);
    EXPECT_NE(bare.find("<TR><TD><B>Units</B></TD>             <TD>US survey feet</TD></TR>\r\n"), std::string::npos);
}

TEST_F(HtmlReportTest, HostileNamesNeitherBreakThePageNorEndTheBlock)
{
    ASSERT_TRUE(NewProject("Plain"));
    RoadModel().roadName = "Road";
    const std::string plainPath = job + "plain.htm";
    WriteReport(plainPath, "Title", "point P1");
    bool plainIntact = false;
    const std::map<std::string, int> baseline = LintOutsideBlocks(plainPath, plainIntact);
    EXPECT_TRUE(plainIntact);
    ASSERT_TRUE(CloseCurrentProject());

    const std::string hostile = "A<b>&\"x\"</xmp><script>";
    ASSERT_TRUE(NewProject("P&<Q>"));
    RoadModel().roadName = "R</XMP>&";
    const std::string path = job + "hostile.htm";
    const std::string text = WriteReport(path, hostile, "code " + hostile + " </Xmp >");
    bool intact = false;
    EXPECT_EQ(LintOutsideBlocks(path, intact), baseline);
    EXPECT_TRUE(intact);
    EXPECT_NE(text.find("<TD>P&amp;&lt;Q&gt;</TD>"), std::string::npos);
    EXPECT_NE(text.find("<TD>R&lt;/XMP&gt;&amp;</TD>"), std::string::npos);
    EXPECT_NE(text.find("<title>\r\nA&lt;b&gt;&amp;&quot;x&quot;&lt;/xmp&gt;&lt;script&gt;\r\n</title>"), std::string::npos);
    // Inside the block the value stays readable as typed, only its end tag broken up.
    EXPECT_NE(text.find("code A<b>&\"x\"< /xmp><script> < /Xmp >\r\n"), std::string::npos);
}

TEST_F(HtmlReportTest, SafeNamesAndBlockTexts)
{
    struct Case {
        const char* name;
        const char* safe;
    } names[] = {{"Main Road", "Main Road"}, {"../x", "__x"}, {"a/b\\c", "a_b_c"},
                 {"..", "_"}, {"....", "__"}, {"", "_"}, {"tab\there\n", "tab_here_"}, {"x..y", "x_y"}};
    for (const Case& c : names)
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
    EXPECT_EQ(XmpSafe("a</xmp>b</XMP c</xm"), "a< /xmp>b< /XMP c</xm");
    EXPECT_EQ(XmpSafe("<xmp>"), "<xmp>");
}

TEST_F(HtmlReportTest, RoadReportFolderStaysInsideTheProject)
{
    // Without a project there is no folder, and none is made where the program runs.
    RoadModel().roadName = "Loose";
    EXPECT_EQ(GetRoadReportDir(), "");
    EXPECT_FALSE(fs::exists("Loose"));
    ASSERT_TRUE(NewProject("Yard"));
    const std::string reports = AddTrailingBackslash(GetReportsDir());
    // No road current: the project's report folder itself.
    SetCurrentRoadIndex(0);
    RoadModel().roadName = "Main";
    EXPECT_EQ(GetRoadReportDir(), reports);
    SetCurrentRoadIndex(1);
    RoadModel().roadName.clear();
    EXPECT_EQ(GetRoadReportDir(), reports);
    struct Case {
        const char* road;
        const char* folder;
    } cases[] = {{"Main", "Main/"}, {"../../evil", "____evil/"}, {"a/b", "a_b/"}, {"..", "_/"}};
    for (const Case& c : cases) {
        RoadModel().roadName = c.road;
        const std::string dir = GetRoadReportDir();
        EXPECT_EQ(dir, reports + c.folder) << c.road;
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }
    EXPECT_FALSE(fs::exists(job + "evil"));
    EXPECT_FALSE(fs::exists(job + "Yard/evil"));
}

TEST_F(HtmlReportTest, BackgroundImageFromTheOfficeProgram)
{
    ASSERT_TRUE(NewProject("Images"));
    const std::string folder = job + "reports/";
    fs::create_directories(folder);
    // Without the office program nothing is copied.
    EnsureBackgroundImage(folder);
    EXPECT_FALSE(fs::exists(folder + "backgrnd.gif"));
    const std::string office = job + "office/";
    WriteText(office + "System/backgrnd.gif", "GIF89a-office");
    {
        win::RegKey k;
        ASSERT_EQ(k.create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Brannock.exe"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.writeString("", office + "brannock"), ERROR_SUCCESS);
    }
    EnsureBackgroundImage(folder);
    EXPECT_EQ(ReadText(folder + "backgrnd.gif"), "GIF89a-office");
    EXPECT_FALSE(fs::exists(folder + "backgrnd.gif.tmp"));
    // A folder that has an image keeps it.
    WriteText(folder + "backgrnd.gif", "own");
    EnsureBackgroundImage(folder);
    EXPECT_EQ(ReadText(folder + "backgrnd.gif"), "own");
    // The road's report folder gets one too.
    RoadModel().roadName = "Main";
    EXPECT_EQ(ReadText(GetRoadReportDir() + "backgrnd.gif"), "GIF89a-office");
}

TEST_F(HtmlReportTest, ShowingReportsThroughTheOpener)
{
    const std::string path = job + "r.htm";
    WriteText(path, "x");
    EXPECT_TRUE(OpenReportFile(path));
    EXPECT_TRUE(OpenReportFile(path));  // shown again, opened again
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], path);
    EXPECT_TRUE(prompter.Prompts().empty());

    openerWorks = false;
    EXPECT_FALSE(OpenReportFile(path));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
              "The report " + path + " could not be shown: no program opens it.\n\n\"" + path +
                  "\" was not shown: no program took it.");

    // An error raised while the report opens is shown and gives false.
    win::setDocumentOpener([](const std::string&) -> bool { throw std::runtime_error("viewer gone"); });
    EXPECT_FALSE(OpenReportFile(path));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[1].text.GetString()), "viewer gone");
}

TEST_F(HtmlReportTest, RoadDataReportsWriteThroughTheSeams)
{
    ASSERT_TRUE(NewProject("Seams"));
    RoadModel().roadName = "Main";
    InstallReportSeams();
    EXPECT_TRUE(VesqorSeams().FreeFormatDirectives);
    EXPECT_TRUE(VesqorSeams().Commands.count("ReportsVolumes"));
    const TRoadDataSeams& s = RoadDataSeams();
    ASSERT_TRUE(s.GetRoadReportDir && s.WriteHtmlReportHeader && s.WriteHtmlReportFooter &&
                s.WriteHtmlReportBodyStart && s.ReportWriteFormatted && s.OpenReportFile);
    EXPECT_EQ(s.GetRoadReportDir(), AddTrailingBackslash(GetReportsDir()) + "Main/");
    char buffer[256] = {};
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    // The texts come escaped for a "pre" block; in the "xmp" block they show as typed.
    s.ReportWriteFormatted(f, "  %s (%d) %s\\n", {HtmlEscape("T<1>&"), HtmlEscape("</xmp>")}, {12.5});
    s.WriteHtmlReportBodyStart(f);
    std::fclose(f);
    EXPECT_STREQ(buffer, "  T<1>& ( 12.500 Metres) < /xmp>\r\n</xmp>\r\n<HR WIDTH=\"100%\">\r\n<p>\r\n<xmp>\r\n");
}

// The computation report in the shared frame: its headings and messages show as typed (a
// condition's "<" is no entity), and a text cannot end the block.
TEST_F(HtmlReportTest, ComputationReportLinesShowAsTyped)
{
    ASSERT_TRUE(NewProject("Seams"));
    RoadModel().roadName = "Main";
    InstallReportSeams();
    ResetComputeReport();
    TComputeReportState& r = ComputeReportState();
    r.computationOpen = true;
    r.station = 100;
    r.string = 1;
    r.side = -1;
    r.templateName = "T<1>";
    r.stringName = "CL";
    r.stringHasRecord = true;
    r.stringOffset = 0;
    r.stringLevel = 10;
    r.elementName = "E&1";
    ResetReportHeadings();
    ReportComputeWarning(99, "OFFSET<3 & </xmp>");
    TTemplateErrorReporter* none = nullptr;
    CloseComputeReports(none);
    const std::string text = suite_testing::readFile(ComputeReportPath());
    EXPECT_NE(text.find("  Template T<1> on left side"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n    Element E&1\r\n     OFFSET<3 & < /xmp>\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("&lt;"), std::string::npos) << text;
    ResetComputeReport();
}

} // namespace

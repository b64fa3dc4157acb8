// The template error report and the computation report: which findings open a report, the
// headings, message lines and traces, the message list of the single-section display, names that
// HTML would take for markup (checked with xmllint), and a report that cannot be written any more.
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test starts from reset global state: the seams, the report faults and the computation
// report state are process-wide, so what one test leaves behind would reach the next. Reports go
// below a temporary project folder under the road name MAIN, and texts meant for the error display
// are collected in errors.
class ComputeReportTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        // The resets come before the callbacks are installed; assigning a fresh seams object
        // afterwards would wipe ProjectFolder and ShowError.
        RoadDataSeams() = TRoadDataSeams{};
        ReportFaults() = TReportFaults{};
        ResetComputeReport();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadModel().roadName = "MAIN";
    }
    void TearDown() override
    {
        // The installed callbacks capture the fixture or locals of a test by reference, so they
        // are dropped here, before the fixture is destroyed.
        ResetComputeReport();
        RoadModel().roadName.clear();
        RoadDataSeams() = TRoadDataSeams{};
        ReportFaults() = TReportFaults{};
        RoadUnitsTest::TearDown();
    }
    // What xmllint says about an HTML file: empty when it reads it without a complaint.
    static std::string Lint(const std::string& path)
    {
        std::string out;
        // Standard error is joined to the output because the complaints are what the callers
        // compare with an empty string. A shell message about a missing xmllint lands there too
        // and fails the test. The path stands in single quotes, so it must not contain one.
        FILE* p = popen(("xmllint --html --noout '" + path + "' 2>&1").c_str(), "r");
        if (!p) return "no xmllint";
        // An int, not a char: EOF has to stay distinct from a byte of value 255.
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        pclose(p);
        return out;
    }
    static std::vector<std::string> Lines(const std::string& path)
    {
        // Splits at line feeds only. "a\n\nb\n" gives "a", "" and "b": blank lines are kept, while
        // a final line feed adds no empty line. A last line without one is still returned, since
        // substr clips the oversized count.
        std::vector<std::string> lines;
        const std::string text = suite_testing::readFile(path);
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }
    // Sets the place that following findings are reported under, without reporting anything
    // itself. String name, offset 0 and level 12.5 are fixed, and the string heading is later
    // expected to show them.
    static void At(double station, int string, int side, const std::string& templ, const std::string& element)
    {
        TComputeReportState& s = ComputeReportState();
        s.station = station;
        s.string = string;
        s.side = side;
        s.templateName = templ;
        s.stringName = "CL";
        s.stringOffset = 0;
        s.stringLevel = 12.5;
        s.elementName = element;
    }
    std::string ReportFile() const { return dir.path() + "/Reports/MAIN/MAIN" + LoadLangString(ComputeReportSuffixText) + ".htm"; }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(ComputeReportTest, TemplateErrorReportListsEachTemplateOnce)
{
    const std::string path = dir.path() + "/Reports/MAIN/MAIN" + LoadLangString(TemplateErrorsSuffixText) + ".htm";
    {
        // The inner scope destroys the reporter before the file check, so a file written as late
        // as its destruction would be noticed too.
        TTemplateErrorReporter r;
        r.SetTemplate("$$$_Interp_Right");
        // A finding under this template name does not open the report, although its value is
        // negative like those below.
        r.Report("L1", -2);
        EXPECT_FALSE(r.IsOpen());
    }
    EXPECT_FALSE(fs::exists(path));
    {
        TTemplateErrorReporter r;
        r.SetTemplate("a<b&c");
        r.Report("W<1>", -0.5);
        r.Report("D&2", -1.25);
        r.SetTemplate("OTHER");
        r.Report("X", -3);
        r.SetTemplate("a<b&c");  // reported already in this report
        r.Report("Y", -4);
        EXPECT_TRUE(r.Close());
    }
    const std::string text = suite_testing::readFile(path);
    // The pattern spans the heading and both findings, so it matches only if they follow each
    // other directly under one heading. Values are printed with three decimals: -0.5 becomes
    // -0.500.
    EXPECT_NE(text.find("\na&lt;b&amp;c\n    W&lt;1&gt; (-0.500)\n    D&amp;2 (-1.250)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nOTHER\n    X (-3.000)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Y ("), std::string::npos);
    EXPECT_EQ(Lint(path), "");
}

TEST_F(ComputeReportTest, HeadingsMessagesAndTraces)
{
    ComputeReportState().computationOpen = true;
    // At level 0 both the design line and the decision below are traced.
    ComputeReportState().reportLevel = 0;
    At(100, 1, -1, "T<1>", "L&1");
    // The CR LF pair counts as one break: two message lines are expected, with no blank line
    // between them.
    ReportComputeWarning(99, "first\r\nsecond");
    ReportComputeError(99, "third");
    // Only the element changes here, so only a new element heading is expected, not the station
    // and template lines again.
    At(100, 1, -1, "T<1>", "L&2");
    TTraceElement line;
    line.kind = 3;
    line.method = 0;
    line.points = {{0, 12.5}, {-3.5, 12.43}};
    TraceTemplateElement(line);
    TTraceElement decision;
    // No result is set on this element, and the trace is expected to end with "Result: FALSE".
    decision.kind = 7;
    decision.expression = "OFFSET > 1";
    decision.echo = "-3.500>1";
    TraceTemplateElement(decision);
    // A new station repeats every heading, the element's as well, although L&2 was the current
    // element already.
    At(120, 1, -1, "T<1>", "L&2");
    ReportComputeWarning(99, "next station");
    ComputeReportState().stationHeadingOnly = true;
    At(140, 1, -1, "T<1>", "");
    ReportComputeWarning(99, "slope");
    TTemplateErrorReporter* none = nullptr;
    EXPECT_TRUE(CloseComputeReports(none));
    EXPECT_TRUE(ComputeReportState().errorsSeen);
    EXPECT_TRUE(ComputeReportState().warningsSeen);
    const std::vector<std::string> lines = Lines(ReportFile());
    const std::string side = "  Template T&lt;1&gt; on left side of string CL at";
    // Collects the lines between the rule and the next closing pre tag. A closing tag before the
    // rule does not end the loop, because in is still false there.
    std::vector<std::string> body;
    bool in = false;
    for (const std::string& l : lines) {
        if (l == "<hr>") {
            in = true;
            continue;
        }
        if (l == "</pre>" && in) break;
        // The string heading's distances are checked apart.
        if (in && l != "<pre>") body.push_back(l.rfind("  Template", 0) == 0 ? l.substr(0, side.size()) : l);
    }
    // Point values are right-aligned in 18 columns: 13 spaces with 0.000, 12 with 12.500 or
    // -3.500. A blank line comes before each station heading.
    const std::vector<std::string> expected = {
        "", "Station: 0+100.000", side, "    Element L&amp;1", "     first", "     second", "     third",
        "    Element L&amp;2", "      Design line: Grade and offset", "      Points:",
        "              " + std::string(13, ' ') + "0.000, " + std::string(12, ' ') + "12.500",
        "              " + std::string(12, ' ') + "-3.500, " + std::string(12, ' ') + "12.430",
        "      Decision: OFFSET &gt; 1", "      Values: -3.500&gt;1", "      Result: FALSE",
        "", "Station: 0+120.000", side, "    Element L&amp;2", "     next station",
        "", "Station: 0+140.000", "     slope"};
    EXPECT_EQ(body, expected);
    // The string heading is the line right after the station heading. Its offset and level are 20
    // columns wide, not 18: 15 spaces with 0.000, 14 with 12.500, after the one space that follows
    // "at".
    const std::string heading = lines[static_cast<size_t>(std::find(lines.begin(), lines.end(), "Station: 0+100.000") - lines.begin()) + 1];
    EXPECT_EQ(heading.substr(side.size()), " " + std::string(15, ' ') + "0.000, " + std::string(14, ' ') + "12.500");
    EXPECT_EQ(Lint(ReportFile()), "");
}

TEST_F(ComputeReportTest, NothingToReportMakesNoFileAndTheSingleSectionGoesToItsList)
{
    ComputeReportState().computationOpen = true;
    ComputeReportState().reportLevel = 1;
    At(100, 1, 1, "T", "L1");
    TTraceElement line;
    line.kind = 3;
    TraceTemplateElement(line);  // level 1 traces decisions only
    TTemplateErrorReporter* reporter = new TTemplateErrorReporter;
    // The close takes the pointer by reference and sets it to null, so the test neither deletes
    // the reporter nor uses it again.
    EXPECT_TRUE(CloseComputeReports(reporter));
    EXPECT_EQ(reporter, nullptr);
    EXPECT_FALSE(fs::exists(ReportFile()));

    std::vector<std::string> list;
    TComputeMessageList messages{[&] { list.clear(); }, [&](const std::string& l) { list.push_back(l); }};
    ComputeReportState().singleSection = true;
    ComputeReportState().messages = &messages;
    // A lone CR breaks the line as well, giving two list entries. The warning after it adds a
    // third without clearing them.
    ReportComputeError(99, "one\rtwo");
    RoadComputeWarning("three");
    EXPECT_EQ(list, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(fs::exists(ReportFile()));
    // Outside a computation the message goes to the road error display.
    ComputeReportState().computationOpen = false;
    // The message list is still installed and singleSection still set; the closed computation
    // alone sends the text to ShowError.
    RoadComputeError("four");
    EXPECT_EQ(errors, std::vector<std::string>{"four"});
}

TEST_F(ComputeReportTest, AReportThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn)
{
    ComputeReportState().computationOpen = true;
    int writes = 0;
    // The first four writes succeed and every later one fails with ENOSPC, so the failure hits a
    // report that has already been started.
    ReportFaults().BeforeWrite = [&](const std::string&) { return ++writes > 4 ? ENOSPC : 0; };
    for (int station = 0; station < 5; ++station) {
        At(100 + station, 1, 1, "T", "L1");
        ReportComputeWarning(99, "warning");
        ReportComputeError(99, "error");
    }
    // Ten findings are reported over five stations, but the failure itself is shown once, with the
    // path of the report.
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(99, ReportFile())});
    EXPECT_TRUE(ComputeReportState().errorsSeen);
    ComputeReportState().wantsReport = true;
    std::vector<std::string> opened;
    RoadDataSeams().OpenReportFile = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    TTemplateErrorReporter* none = nullptr;
    // The close returns false because of the earlier failure, yet still opens the report that was
    // asked for and shows no second error.
    EXPECT_FALSE(CloseComputeReports(none));
    EXPECT_EQ(opened, std::vector<std::string>{ReportFile()});
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ComputeReportTest, TemplateErrorsAreOfferedAtTheEnd)
{
    std::vector<std::string> asked, opened;
    // The answer 1 leads to the report being opened.
    RoadDataSeams().AskYesNoCancel = [&](const std::string& q) {
        asked.push_back(q);
        return 1;
    };
    RoadDataSeams().OpenReportFile = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    TTemplateErrorReporter* reporter = new TTemplateErrorReporter;
    reporter->SetTemplate("T");
    reporter->Report("W", -1);
    // The path is fetched before the close, which takes the reporter away.
    const std::string path = reporter->Path();
    EXPECT_FALSE(CloseComputeReports(reporter));
    EXPECT_EQ(asked, std::vector<std::string>{LoadLangString(TemplateErrorsFoundText) + "\r\n\r\n" +
                                              LoadLangString(TemplateErrorsQuestionText)});
    EXPECT_EQ(opened, std::vector<std::string>{path});
    EXPECT_EQ(Lint(path), "");
}

}  // namespace

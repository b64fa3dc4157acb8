// The loop closure report: a system log whose OutputSection records each section (its name, flag
// and values) shows the order of the sections and what they carry; the real template's output is
// valid HTML.
#include "survey/quality/tests/LoopTestProject.h"

#include "framework/app/tReporterHTML.h"
#include "engine/macros/tMacroCustomization.h"
#include "survey/quality/tLoopClosureReportGenerator.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace loop_report_test {

using namespace LoopClosure;

// Every value name of the report, in one fixed order.
const char* const kNames[] = {
    "Legs in loop", "Number of Loops", "Passed", "Failed", "Horizontal tolerance", "Vertical tolerance",
    "PPM tolerance", "Best horizontal", "Best vertical", "Best ppm", "Worst horizontal", "Worst vertical",
    "Worst ppm", "Average length", "Average horizontal", "Average vertical", "Average ppm", "StdDev length",
    "StdDev horizontal", "StdDev vertical", "StdDev ppm", "Loop Number", "Stations in loop", "Baseline ID",
    "Solution ID", "From Point", "To Point", "Solution Type", "Start time", "Handle", "Table", "From Handle",
    "Point Table", "To Handle", "Loop Function Name", "Loop Table", "Loop Handle", "Loop", "Total Length",
    "dHoriz", "dVert", "PPM", "Length", "Northing", "Easting", "Elevation", "Precision", "Ratio", "Ref variance",
    "RMS", "Number of Occurrences", "Point", "Occupation ID", "dX", "dY", "dZ"};

// One recorded section, with its values flattened to text so that a test can compare them whole or
// search in them.
struct Line {
    std::string section;
    int flag;
    std::string values;  // " | name=value" for each value, in kNames order
    bool customised;
};

// Catches the sections in the order in which the generator writes them. Tests read them through
// Sections, Find and Count, and can act during the writing through onSection.
class RecordingLog : public desktopfw::tSysLog {
public:
    explicit RecordingLog(const std::string& folder)
    {
        // The override takes the sections first, so the one-section template serves just to open
        // the log.
        InitFromText("<!--SECTION x-->\n", folder.c_str(), "LoopClosure.html", 0, "", nullptr, "");
    }

    // Turns the values of a section into text and answers 1 as for a written section. The base
    // class is not called, so nothing goes to the output file from here.
    int OutputSection(const tString& section, tMacroCustomization* c, const tSurveyPacket*, int flag) override
    {
        Line line{section.GetString(), flag, "", c != nullptr};
        if (c) {
            // Checked for each section with values, since the template addresses them under this
            // scope name.
            EXPECT_EQ(std::string(c->ScopeName().GetString()), "$loop closure") << line.section;
            for (const char* name : kNames) {
                tSurveyFieldTypes type = sftNone;
                const void* v = c->Lookup(tString(name).Lower(), type);
                // A value that does not exist is left out, while an existing empty one gives
                // "name=" with nothing after it. The tests tell the two apart.
                if (!v) continue;
                line.values += std::string(" | ") + name + "=";
                char text[64];
                if (IsLong(type)) {
                    // The # marks a number, so a limit of 3 reads #3 and differs from any text
                    // value.
                    std::snprintf(text, sizeof text, "#%d", *static_cast<const std::int32_t*>(v));
                    line.values += text;
                } else if (IsString(type)) {
                    line.values += static_cast<const tString*>(v)->GetString();
                } else {
                    // What is neither a number of this kind nor a text is read as a double and
                    // rounded to four decimals.
                    std::snprintf(text, sizeof text, "%.4f", *static_cast<const double*>(v));
                    line.values += text;
                }
            }
        }
        lines.push_back(line);
        // Called after the line is stored, so the callback already sees the section in the log. It
        // runs in the middle of Write.
        if (onSection) onSection(line.section);
        return 1;
    }

    std::vector<std::string> Sections() const
    {
        std::vector<std::string> names;
        for (const Line& l : lines)
            names.push_back(l.section);
        return names;
    }
    // Returns the section's occurrence number nth, counted from 0, or null if there are fewer. The
    // counter goes down on matching names alone, because the comparison of the name comes first.
    // The pointer refers into lines and holds until another section is recorded.
    const Line* Find(const std::string& section, std::size_t nth = 0) const
    {
        for (const Line& l : lines)
            if (l.section == section && nth-- == 0) return &l;
        return nullptr;
    }
    std::size_t Count(const std::string& section) const
    {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.section == section; }));
    }

    std::vector<Line> lines;
    std::function<void(const std::string&)> onSection;
};

// Tests for a part of the text; comparing the whole string is left to the tests that expect no
// other values.
bool Has(const std::string& values, const std::string& part) { return values.find(part) != std::string::npos; }

// The defaults give an absolute check of loops up to three legs with 0.05 both ways; a test
// changes what it needs.
struct Options {
    long maximumLegs = 3;
    bool absolute = true;
    double horizontal = 0.05, vertical = 0.05, ppm = 20.0;
};

// The stations are created in SetUp, the vectors by each test, since these decide which loops
// exist and which of them fail.
class LoopReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        MosselLoadResources();
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        a = project.Station("A", 47.5, 8.3, 420.0);
        b = project.Station("B", 47.51, 8.32, 455.0);
        c = project.Station("C", 47.495, 8.335, 390.0);
    }
    void TearDown() override { tReporterBase::SetReportsDirectory(""); }

    // The ring A-B-C: A-B with a good vector and (optionally) a second one 0.3 m off, B-C stored
    // from C (against the ring), and C-A.
    void Ring(bool secondOnAB)
    {
        const long ab = project.Measured(a, b);
        if (secondOnAB) {
            // A vector is the difference of the two earth-centred positions. Adding 0.3 to X alone
            // gives a known misclosure that other tests can expect.
            const tECEF p = LoopTestProject::Position(a), q = LoopTestProject::Position(b);
            project.Vector(ab, q.X() - p.X() + 0.3, q.Y() - p.Y(), q.Z() - p.Z(), false, 3);
        }
        // Stored from C to B while the loop runs from B to C, so the report has to reverse it.
        project.Measured(c, b);
        project.Measured(c, a);
    }

    // Searches the project and writes the report into the log; Write's answer.
    bool Run(desktopfw::tSysLog* log, const Options& o = Options())
    {
        // The network is loaded, pruned and given its names and solution data before the search.
        // The finder then hands its loops to the generator, and Write puts them into the log.
        tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        network.LoadSolutionInfo();
        // The limit goes to both: the generator prints it and the finder keeps to it.
        tLoopClosureReportGenerator generator(o.maximumLegs, o.absolute, o.horizontal, o.vertical, o.ppm, true, true,
                                              true, true, true, true, true, false, false, log);
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(tLoopFinder(&generator).FindLoops(network, o.maximumLegs));
        const bool written = generator.Write();
        // The progress object must be gone after Write, also when the run was cancelled.
        EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
        return written;
    }

    LoopTestProject project;
    suite_testing::TempDir reports;
    long a = 0, b = 0, c = 0;
};

// Two vectors in a chain, A to B to C, have no closing side.
TEST_F(LoopReport, NoLoopsGiveTheSummaryWithoutStatistics)
{
    project.Measured(a, b);
    project.Measured(b, c);
    RecordingLog log(reports.path());
    ASSERT_TRUE(Run(&log));
    const std::vector<std::string> expected = {"Contents",      "Summary Index",        "Overall Summary header",
                                               "All solutions", "Whole database",       "Summary table",
                                               "Absolute tolerances", "Overall Summary footer"};
    // The list is complete, so an index or header of a failed or passed part would make it differ.
    EXPECT_EQ(log.Sections(), expected);
    const Line* table = log.Find("Summary table");
    ASSERT_NE(table, nullptr);
    // Exact equality also shows that the table carries no tolerance and no statistics.
    EXPECT_EQ(table->values, " | Legs in loop=#3 | Number of Loops=#0 | Passed=#0 | Failed=#0");
    const Line* footer = log.Find("Overall Summary footer");
    ASSERT_NE(footer, nullptr);
    // No statistics: their values are empty, so the template's cells stay blank.
    for (const char* name : {"Best horizontal", "Worst ppm", "Average length", "StdDev vertical"})
        EXPECT_TRUE(Has(footer->values + " |", std::string(" | ") + name + "= |")) << name << footer->values;
    EXPECT_TRUE(Has(footer->values, "Horizontal tolerance=0.0500 | Vertical tolerance=0.0500")) << footer->values;
}

TEST_F(LoopReport, NoLoopsLeaveNoFieldCodeInTheTemplatesReport)
{
    // The same open chain, now through the real template, because an unset value would show there
    // as a leftover field code.
    project.Measured(a, b);
    project.Measured(b, c);
    desktopfw::tSysLog log;
    ASSERT_TRUE(log.Init(tReporterBase::PrependTemplateDir("LoopClosure.html"), "LoopClosure.html", 11, 0,
                         "report header", ""));
    ASSERT_TRUE(Run(&log));
    ASSERT_TRUE(log.End());
    const std::string html = suite_testing::readFile(log.OutputFileName().GetString());
    EXPECT_NE(html.find("Overall summary"), std::string::npos);
    EXPECT_EQ(html.find("[$Loop Closure"), std::string::npos) << "every field code is filled";
}

TEST_F(LoopReport, AllPassingWritesNoFailedSection)
{
    // One vector per baseline gives a single combination, and it closes.
    Ring(false);
    RecordingLog log(reports.path());
    ASSERT_TRUE(Run(&log));
    for (const char* absent : {"Failed Loops Index", "Failed Loop Details Index", "Obs In Failed Loops Index",
                               "Occs In Failed Loops Index", "Failed Loops Header", "Failed Loop Details Header",
                               "Obs In Failed Loops Header", "Occ In Failed Loops Header", "Failed Loop Detail"})
        EXPECT_EQ(log.Count(absent), 0u) << absent;
    const std::vector<std::string> head = {"Contents", "Summary Index", "Passed Loops Index",
                                           "Passed Loop Details Index"};
    // The first four names alone are compared. The temporary list lives until the end of this
    // expression.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), log.Sections().begin()));
    // The passed parts: the loop's header, its vectors and its one combination, then the details.
    const Line* header = log.Find("GPS Loop n Header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->values, " | Loop Number=#1 | Stations in loop=A: B: C: A");
    // One combination has one summary row and three legs.
    EXPECT_EQ(log.Count("Passed Loop Detail"), 1u);
    EXPECT_EQ(log.Count("Loop leg detail"), 3u);
    const Line* footer = log.Find("Overall Summary footer");
    ASSERT_NE(footer, nullptr);
    // The vectors are computed from the stored positions, so the loop closes to zero.
    EXPECT_TRUE(Has(footer->values, "Best horizontal=0.0000")) << footer->values;
    // The statistics are there even for one loop; their value is not checked.
    EXPECT_TRUE(Has(footer->values, "StdDev ppm=")) << footer->values;
}

TEST_F(LoopReport, AbsoluteAndPpmSummariesAndNoLimit)
{
    // The second A-B vector gives the one loop two combinations, of which one fails. The summary
    // counts combinations, hence two loops below.
    Ring(true);
    struct Case {
        Options options;
        const char* tolerance;     // the section written
        const char* legs;          // the "Legs in loop" value
        const char* present;
        const char* absent;
    };
    Options ppm;
    ppm.absolute = false;
    // Without a limit the summary shows * in place of a number.
    ppm.maximumLegs = kNoLegLimit;
    const Case cases[] = {
        {Options(), "Absolute tolerances", "Legs in loop=#3", "Horizontal tolerance=0.0500 | Vertical tolerance=0.0500",
         "PPM tolerance="},
        {ppm, "PPM tolerance", "Legs in loop=*", "PPM tolerance=", "Horizontal tolerance="},
    };
    // Each pass writes its own report into a new log, from the same project.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tolerance);
        RecordingLog log(reports.path());
        ASSERT_TRUE(Run(&log, k.options));
        const Line* section = log.Find(k.tolerance);
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(Has(section->values, k.legs)) << section->values;
        EXPECT_TRUE(Has(section->values, k.present)) << section->values;
        EXPECT_FALSE(Has(section->values, k.absent)) << section->values;
        // The section of the other tolerance mode must not be written at all.
        EXPECT_EQ(log.Count(k.options.absolute ? "PPM tolerance" : "Absolute tolerances"), 0u);
        const Line* table = log.Find("Summary table");
        ASSERT_NE(table, nullptr);
        // The counts agree in both modes. The 0.3 m is far above 0.05, and over a loop of about
        // 6.6 km it makes some 46 ppm, above the allowed 20.
        EXPECT_TRUE(Has(table->values, "Number of Loops=#2 | Passed=#1 | Failed=#1")) << table->values;
    }
}

TEST_F(LoopReport, LegDetailsFollowTheCombinationAndTheLoop)
{
    Ring(true);
    RecordingLog log(reports.path());
    ASSERT_TRUE(Run(&log));

    // The section order of the failed part for the one loop.
    std::vector<std::string> sections = log.Sections();
    auto at = std::find(sections.begin(), sections.end(), "Failed Loops Header");
    ASSERT_NE(at, sections.end());
    // Of the four vectors, the inactive one follows the active vector of its own baseline, before
    // those of the other two sides. The details repeat the title lines ahead of the leg rows of
    // the one failed combination.
    const std::vector<std::string> failedPart = {
        "Failed Loops Header",      "GPS Loop n Header",       "Observations Header",
        "Observations Detail",      "Inactive Obs Detail",     "Observations Detail",
        "Observations Detail",      "Observations Footer",     "Failed Combinations",
        "All Loops Header",         "Loop x Title Pre Header", "Loop x Title Select Line",
        "Loop x Title Select Line", "Loop x Title Select Line", "Failed Loop Detail",
        "All Loops Footer",         "Failed Loop Details Header", "Loop x Title Pre Header",
        "Loop x Title Select Line", "Loop x Title Select Line", "Loop x Title Select Line",
        "Loop x Title",             "Loop detail header",      "Loop leg detail",
        "Loop leg detail",          "Loop leg detail",         "Loop detail footer",
        "Obs In Failed Loops Header"};
    // Makes sure that enough sections remain, since the comparison reads as many as the expected
    // list has.
    ASSERT_GE(static_cast<std::size_t>(sections.end() - at), failedPart.size());
    EXPECT_TRUE(std::equal(failedPart.begin(), failedPart.end(), at));

    // The B-C vector, stored from C: its own ends in the list of vectors.
    const Line* cb = log.Find("Observations Detail", 1);
    ASSERT_NE(cb, nullptr);
    // The list of vectors keeps the stored direction, unlike the leg rows further down, which
    // follow the loop.
    EXPECT_TRUE(Has(cb->values, "From Point=C | To Point=B")) << cb->values;
    // The second A-B vector is not its baseline's active one.
    const Line* inactive = log.Find("Inactive Obs Detail");
    ASSERT_NE(inactive, nullptr);
    EXPECT_TRUE(Has(inactive->values, "From Point=A | To Point=B")) << inactive->values;

    // Leg details: the failed part shows combination 1 (the second A-B vector, a float solution),
    // the passed part combination 0; every row has flag 1; the rows follow the loop, the C-B vector
    // subtracted, and come back to A.
    auto legRows = [&](std::size_t first) {
        // Collects three successive leg rows; a missing one becomes null and is caught by the
        // assertions below.
        std::vector<const Line*> rows;
        for (std::size_t i = first; i < first + 3; ++i)
            rows.push_back(log.Find("Loop leg detail", i));
        return rows;
    };
    // The failed part is written before the passed part, so its rows are 0 to 2 and the passed
    // ones 3 to 5.
    const std::vector<const Line*> failedRows = legRows(0), passedRows = legRows(3);
    for (const Line* row : failedRows) {
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->flag, 1);
    }
    for (const Line* row : passedRows)
        ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Has(failedRows[0]->values, "To Point=B")) << failedRows[0]->values;
    // The second leg ends at C although its vector is stored from C to B, which shows the
    // reversal.
    EXPECT_TRUE(Has(failedRows[1]->values, "To Point=C")) << failedRows[1]->values;
    EXPECT_TRUE(Has(failedRows[2]->values, "To Point=A")) << failedRows[2]->values;
    EXPECT_NE(failedRows[0]->values.find("Solution Type="), std::string::npos);
    const auto solutionOf = [](const Line* row) {
        // Cuts out the text from the name up to the next separator. Where no separator follows,
        // the length is so large that substr runs to the end.
        const std::size_t from = row->values.find("Solution Type=");
        return row->values.substr(from, row->values.find(" | ", from) - from);
    };
    // The combinations use different A-B vectors and share the one between B and C, so the first
    // leg differs and the second does not.
    EXPECT_NE(solutionOf(failedRows[0]), solutionOf(passedRows[0]));
    EXPECT_EQ(solutionOf(failedRows[1]), solutionOf(passedRows[1]));

    // The passed combination reaches C's and then A's grid position (its vectors have no errors).
    const std::string detailHeader = log.Find("Loop detail header", 1)->values;
    EXPECT_TRUE(Has(detailHeader, "From Point=A")) << detailHeader;
    // Leg 1 ends at C and leg 2 at A, counted from 0, so the position in each of these rows must
    // be that of the point reached.
    for (const auto& [point, passedRow] : {std::pair<long, std::size_t>{c, 1}, std::pair<long, std::size_t>{a, 2}}) {
        tZorPointTbl row{};
        KodrinClient::InternalClient()->TableQuery()->RowData(ttPoint, point, &row);
        tTolvarWorldCoord at(-1L);
        // The expected position is converted from the stored row, independently of the sums in the
        // report, and then compared at four decimals.
        at.AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), row.Elevation);
        const tNEE grid = at.AsNEE();
        char expected[96];
        std::snprintf(expected, sizeof expected, "Northing=%.4f | Easting=%.4f", grid.North(), grid.East());
        EXPECT_TRUE(Has(passedRows[passedRow]->values, expected)) << passedRows[passedRow]->values << " / " << expected;
    }

    // The tallies: the failed combination's three vectors once each, six occupations.
    EXPECT_EQ(log.Count("Obs In Failed Loop Details") + log.Count("Inactive Obs In Failed Loops"), 3u);
    EXPECT_EQ(log.Count("Inactive Obs In Failed Loops"), 1u);
    // Three vectors with an occupation at either end make six.
    EXPECT_EQ(log.Count("Occ In Failed Loop Details"), 6u);
    const Line* tallied = log.Find("Inactive Obs In Failed Loops");
    EXPECT_TRUE(Has(tallied->values, "Ratio=12.5000 | Ref variance=1.2500 | RMS=0.0040 | Number of Occurrences=#1"))
        << tallied->values;

    // The function name is the description without blanks and dashes.
    const Line* pre = log.Find("Loop x Title Pre Header");
    const Line* detail = log.Find("Failed Loop Detail");
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(detail, nullptr);
    // Five is the length of "Loop=". The capital and the equals sign keep the search from stopping
    // at "Legs in loop=" or "Loop Number=".
    const std::size_t from = detail->values.find("Loop=") + 5;
    std::string description = detail->values.substr(from, detail->values.find(" | ", from) - from);
    // Makes sure that there is something to remove, so the comparison below tests the removal.
    EXPECT_NE(description.find(" - "), std::string::npos);
    description.erase(std::remove_if(description.begin(), description.end(), [](char ch) { return ch == ' ' || ch == '-'; }),
                      description.end());
    // The whole text is compared, so the section carries the function name and no other value.
    EXPECT_EQ(pre->values, " | Loop Function Name=" + description);
}

TEST_F(LoopReport, ACancelDuringTheFailedLoopsStopsTheWalk)
{
    // Two loops, both failing: A-B-C and A-C-D, the C-A side 0.3 m off.
    const long d = project.Station("D", 47.485, 8.31, 410.0);
    // The side C-A belongs to both triangles, so its error of 0.3 m makes both fail. The outer
    // ring A-B-C-D has four legs and is over the limit of three.
    project.Measured(a, b);
    project.Measured(b, c);
    project.Measured(c, a, 0.3);
    project.Measured(c, d);
    project.Measured(d, a);
    RecordingLog log(reports.path());
    // Presses cancel from within Write, while the first loop is being written. The progress object
    // exists at that time and is reached through its global pointer.
    log.onSection = [](const std::string& section) {
        if (section == "Failed Combinations") tGlobalProgress::GlobalProgress()->PressCancel();
    };
    // A cancelled report answers false, although some sections are already in the log.
    EXPECT_FALSE(Run(&log));
    std::vector<std::string> sections = log.Sections();
    auto at = std::find(sections.begin(), sections.end(), "Failed Combinations");
    ASSERT_NE(at, sections.end());
    // The first loop's combinations table is closed, the second loop is not written, the details
    // header follows with nothing under it, and nothing after it.
    const std::vector<std::string> rest = {"Failed Combinations", "All Loops Header", "All Loops Footer",
                                           "Failed Loop Details Header"};
    EXPECT_EQ(std::vector<std::string>(at, sections.end()), rest);
    // One header proves that the walk ended before the second loop.
    EXPECT_EQ(log.Count("GPS Loop n Header"), 1u);
}

TEST_F(LoopReport, WithoutAReporterNothingIsWritten)
{
    Ring(true);
    // The last argument is the log, null here. The generator can still take the loops; writing
    // them is what fails.
    tLoopClosureReportGenerator generator(3, true, 0.05, 0.05, 20, true, true, true, true, true, true, true, false,
                                          false, nullptr);
    tNetwork network;
    network.Load(false, false);
    // The search itself needs no log and must succeed, so that the false answer below comes from
    // Write.
    ASSERT_TRUE(tLoopFinder(&generator).FindLoops(network, 3));
    EXPECT_FALSE(generator.Write());
    EXPECT_EQ(tGlobalProgress::GlobalProgress(), nullptr);
}

// Returns what the shell command prints on standard output; the empty string stands for no output
// and for a pipe that could not be opened.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST_F(LoopReport, TheTemplateGivesValidHtml)
{
    // Names that need escaping, and a ppm run so that every part is written.
    tZorPointTbl row{};
    // The row is read first so that the update changes the name and leaves the other fields as
    // they were. This happens before the network loads its point names.
    tAccessTable(ttPoint).Read(b, &row);
    std::snprintf(row.Name, sizeof row.Name, "%s", "B<1> \"&\"");
    tAccessTable(ttPoint).Update(&row);
    // With a passing and a failing combination, both halves of the report have something to show.
    Ring(true);
    desktopfw::tSysLog log;
    ASSERT_TRUE(log.Init(tReporterBase::PrependTemplateDir("LoopClosure.html"), "LoopClosure.html", 11, 0,
                         "report header", ""));
    {
        // The generator and the network end with this block, before the log is ended.
        tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        network.LoadSolutionInfo();
        // The false after the leg limit selects the relative mode, so the 20 ppm apply and the two
        // lengths do not.
        tLoopClosureReportGenerator generator(3, false, 0.05, 0.05, 20, true, true, true, true, true, true, true, false,
                                              false, &log);
        ASSERT_TRUE(tLoopFinder(&generator).FindLoops(network, 3));
        ASSERT_TRUE(generator.Write());
    }
    // End completes the file that is read and validated next.
    ASSERT_TRUE(log.End());
    const std::string file = log.OutputFileName().GetString();
    const std::string html = suite_testing::readFile(file);
    EXPECT_EQ(html.find("[$Loop Closure"), std::string::npos) << "every field code is filled";
    for (const char* id : {"Summary", "FailedLoops", "FailedLoopDetails", "ObsInFailedLoops", "OccsInFailedLoops",
                           "PassedLoops", "PassedLoopDetails"})
        EXPECT_NE(html.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    // Here the closing bracket and the quotes are escaped as well as the opening bracket and the
    // ampersand.
    EXPECT_NE(html.find("B&lt;1&gt; &quot;&amp;&quot;"), std::string::npos);
    // The redirection adds the complaints of xmllint to the compared text, so a single one makes
    // the test fail.
    EXPECT_EQ(Output("xmllint --html --noout '" + file + "' 2>&1"), "");
}

// A loop none of whose points has a stored position: its combinations give the misclosure in X, Y
// and Z with the note of why (the sections ending in XYZ), the leg rows no grid positions, and the
// real template says so in valid HTML.
TEST_F(LoopReport, ALoopWithoutPositionsGivesItsMisclosureInXYZ)
{
    // The vectors must be made first, because they are computed from the positions that the loop
    // below removes.
    Ring(true);
    for (long point : {a, b, c}) {
        tZorPointTbl row{};
        tAccessTable(ttPoint).Read(point, &row);
        // The value 1e308 in all six fields marks the position as missing; zero would be a valid
        // coordinate.
        row.Latitude = row.Longitude = row.EllipsoidHeight = row.Northing = row.Easting = row.Elevation = 1e308;
        tAccessTable(ttPoint).Update(&row);
    }
    RecordingLog log(reports.path());
    ASSERT_TRUE(Run(&log));
    // The counts are unsigned, so a sum of zero means that each of the three sections is absent.
    EXPECT_EQ(log.Count("Passed Loop Detail") + log.Count("Failed Loop Detail") + log.Count("Loop detail footer"), 0u);
    ASSERT_EQ(log.Count("Passed Loop Detail XYZ"), 1u);
    ASSERT_EQ(log.Count("Failed Loop Detail XYZ"), 1u);
    // One footer for each combination, the failed and the passed one.
    EXPECT_EQ(log.Count("Loop detail footer XYZ"), 2u);
    // The failed combination is the A-B vector 0.3 m off in X.
    const Line* failed = log.Find("Failed Loop Detail XYZ");
    // The rest of the loop closes exactly, so the misclosure is just the 0.3 that was added to X.
    EXPECT_TRUE(Has(failed->values, "dX=0.3000 | dY=0.0000 | dZ=0.0000")) << failed->values;
    // Without a position there is no local horizon to split the misclosure into horizontal and
    // vertical, so these values are missing and not zero.
    EXPECT_FALSE(Has(failed->values, "dHoriz")) << failed->values;
    const Line* row = log.Find("Loop leg detail");
    ASSERT_NE(row, nullptr);
    // The value exists, so the template's cell is filled, but it does not read as a zero
    // coordinate.
    EXPECT_TRUE(Has(row->values, "Northing=") && !Has(row->values, "Northing=0.")) << row->values;

    // The second run goes through the real template, as the recording log shows nothing of the
    // wording.
    desktopfw::tSysLog html;
    ASSERT_TRUE(html.Init(tReporterBase::PrependTemplateDir("LoopClosure.html"), "LoopClosure.html", 11, 0,
                          "report header", ""));
    {
        tNetwork network;
        network.Load(false, false);
        network.Prune();
        network.LoadPointNames();
        tLoopClosureReportGenerator generator(3, true, 0.05, 0.05, 20, true, true, true, true, true, true, true, false,
                                              false, &html);
        ASSERT_TRUE(tLoopFinder(&generator).FindLoops(network, 3));
        // The generator has to finish writing before the log is ended below.
        ASSERT_TRUE(generator.Write());
    }
    ASSERT_TRUE(html.End());
    const std::string file = html.OutputFileName().GetString();
    const std::string text = suite_testing::readFile(file);
    // The XYZ sections have field codes of their own, and these too must all be replaced.
    EXPECT_EQ(text.find("[$Loop Closure"), std::string::npos);
    EXPECT_NE(text.find("No point of this loop has a stored position"), std::string::npos);
    EXPECT_NE(text.find("Misclosure X"), std::string::npos);
    EXPECT_EQ(Output("xmllint --html --noout '" + file + "' 2>&1"), "");
}

}  // namespace loop_report_test

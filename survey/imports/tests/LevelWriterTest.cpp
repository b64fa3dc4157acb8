// Level runs into a project made from the template database: set-ups built by hand, written by
// WriteAll and read back with sqlite3; the reversal of a stored run; the report and its names;
// and a whole import through the filter with a scripted review.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSFile.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"
#include "survey/imports/level/tLevelFileImportFilter.h"
#include "survey/imports/level/tLevelFileReader.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tLevelReporter.h"
#include "survey/imports/tests/LevelTestSupport.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace levelwriter_test {

// Levelling sights given by hand or decoded from file text become set-ups in a level observation
// writer, and the tests check what its WriteAll stores as runs, points and stake-out rows. Build
// turns tables of sights into set-ups and then sets their ticks and elevations. The fixture
// supplies the project database, an error reporter, a selection set and temporary folders, and
// reads results back through SQL or from the report's HTML. The import tests go through the file
// filter instead, where a review hook takes the place of the user and must be set before
// ImportFile runs. Hooks, report folders and seams are shared by the whole process, so they are
// put back afterwards.
constexpr double kNull = 1e308;

// One sight of a set-up. The side is 1 for a backsight, 0 for a foresight, 2 for an intermediate
// sight and 3 for a stake-out. An elevation or design left at kNull counts as not given, and a
// distance of kNull stands for a missing one.
struct Sight {
    const char* name;
    int side;
    double reading;
    double distance;
    int use;
    double elevation = kNull;
    double design = kNull;
};

// Set-ups in a line: the first opens a run with the start elevation; a set-up whose first sight
// is named with a leading '!' opens another run.
void Build(tLevelObsWriter& writer, const std::vector<std::vector<Sight>>& setups, double startElevation)
{
    // The first set-up opens a run even without the '!' mark, because there is no earlier run for
    // it to continue.
    bool first = true;
    for (const auto& setup : setups) {
        const bool newRun = first || setup.front().name[0] == '!';
        // The start elevation goes to the first run alone. A later run starts with kNull and takes
        // its known height from the elevation in its own sights, such as the 50.0 given for "!C".
        if (newRun) writer.StartRun(first ? startElevation : kNull);
        else writer.NewSetup();
        first = false;
        for (const Sight& s : setup) {
            tLevelFileRecord r;
            // The '!' is a mark for this helper and must not reach the point name, so "!C" is
            // recorded as "C".
            r.name = s.name[0] == '!' ? s.name + 1 : s.name;
            r.side = s.side;
            r.reading = s.reading;
            r.distance = s.distance;
            r.designElevation = s.design;
            // A failed ASSERT leaves the function it stands in, which has to return void. It
            // therefore ends Build, not the test that called it.
            ASSERT_TRUE(writer.AddObservation(r));
        }
        // Ticks and elevations are set on the stored observations, as a review would do it. The
        // pairing by index relies on the newest set-up being last and holding its observations in
        // the order they were added.
        const auto& obs = writer.Setups().back()->Observations();
        for (std::size_t i = 0; i < setup.size(); ++i) {
            obs[i]->use = setup[i].use;
            // With kNull the observation keeps whatever elevation the writer gave it.
            if (setup[i].elevation != kNull) obs[i]->elevation = setup[i].elevation;
        }
    }
}

// Adds the level import's needs to the database fixture. The reporter and the selection set are
// members, so they outlive the writers that the tests create in inner blocks and can be checked
// after those are gone.
class LevelWriter : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        // Reports go to a temporary folder, while their templates come from the resource folder.
        // The base class is set up first and, in TearDown, taken down last.
        tReporterBase::SetReportsDirectory(reports_.path().c_str());
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
    }
    void TearDown() override
    {
        // The hook may hold a lambda that refers to a test's local variables, so it must not
        // survive into the next test.
        tLevelImportSeams::Get().review = nullptr;
        tReporterBase::SetReportsDirectory("");
        WriterTest::TearDown();
    }
    std::string Runs()
    {
        return Sql("SELECT f.Name, t.Name, round(r.DeltaElevation, 6), r.NumberOfTurns, round(r.Distance, 6), "
                   "round(r.BacksightDistance, 6), round(r.ForesightDistance, 6) FROM [Level Run] r JOIN Point f ON "
                   "f.PointID = r.FromPointID JOIN Point t ON t.PointID = r.ToPointID ORDER BY r.LevelRunID;");
    }
    // The brackets let table names with a space, such as "Level Run", pass through SQL. The name
    // is pasted in as it stands, so pass literals.
    int Count(const char* table) { return std::stoi(Sql(std::string("SELECT count(*) FROM [") + table + "];")); }
    int InSet(int tableType) const
    {
        int n = 0;
        for (int i = 0; i < set_.GetSize(); ++i)
            if (static_cast<int>(set_.GetAt(i).TableType()) == tableType) ++n;
        return n;
    }
    static std::string Read(const std::string& path)
    {
        // A file that can't be opened yields an empty string and no error, so a caller that needs
        // the file must check for that itself.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string Output(const std::string& command)
    {
        // Returns what the command prints on standard output. The command string decides whether
        // error messages are merged in or dropped, and a pipe that can't be opened gives an empty
        // string.
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }

    suite_testing::TempDir reports_;
    suite_testing::TempDir files_;
    tImportReporter reporter_;
    tSelectionSet set_;
};

// B1 F1 to the turning point T, then B T F2: readings 1.5, 0.5, 1.2, 1.0; distances 20, 20, 15, 15.
std::vector<std::vector<Sight>> TurningLine(int tickT)
{
    // T is the foresight of the first set-up and the backsight of the second, which makes it the
    // turning point. Both of its sights get the same tick.
    return {{{"B", 1, 1.5, 20, 1, 100.0}, {"T", 0, 0.5, 20, tickT}}, {{"T", 1, 1.2, 15, tickT}, {"F2", 0, 1.0, 15, 1}}};
}

TEST_F(LevelWriter, RunsOverTurningPointsWithAndWithoutTheTurningPointTicked)
{
    {
        // The inner block destroys the writer before the checks, so they look at what reached the
        // database, the selection set and the reporter.
        tLevelObsWriter writer(&reporter_, &set_);
        Build(writer, TurningLine(0), 100.0);
        ASSERT_EQ(writer.WriteAll(), 0) << reporter_.Text();
    }
    // An unticked T is passed through: (1.5 - 0.5) + (1.2 - 1.0) = 1.2 over two set-ups. The
    // backsight distances add up to 20 + 15 = 35, as do the foresight distances, 70 in all.
    EXPECT_EQ(Runs(), "B|F2|1.2|2|70.0|35.0|35.0\n");
    // The start point's elevation and quality (a point of one coordinate keeps it in its row).
    EXPECT_EQ(Sql("SELECT Name, Elevation, ElevationQuality FROM Point WHERE Elevation IS NOT NULL AND Elevation < "
                  "1e300;"),
              "B|100.0|2\n");
    EXPECT_EQ(InSet(24), 1);
    EXPECT_EQ(InSet(27), 2);
}

TEST_F(LevelWriter, TickedTurningPointRestartsTheAccumulation)
{
    {
        tLevelObsWriter writer(&reporter_, &set_);
        Build(writer, TurningLine(1), 100.0);
        ASSERT_EQ(writer.WriteAll(), 0) << reporter_.Text();
    }
    // The ticked T ends one run and starts the next. The first has 1.5 - 0.5 = 1.0 over 20 + 20,
    // the second 1.2 - 1.0 = 0.2 over 15 + 15, with one turn each.
    EXPECT_EQ(Runs(), "B|T|1.0|1|40.0|20.0|20.0\nT|F2|0.2|1|30.0|15.0|15.0\n");
    // Only the run's first start point gets the known elevation.
    EXPECT_EQ(Sql("SELECT Name FROM Point WHERE Elevation IS NOT NULL AND Elevation < 1e300;"), "B\n");
}

TEST_F(LevelWriter, IntermediateStartPointMissingDistanceAndStakeOut)
{
    {
        tLevelObsWriter writer(&reporter_, &set_);
        // The first set-up has an intermediate I, a sight back to the start written as "b", and an
        // unticked T without a distance. The second has a stake-out S with its own elevation and
        // design height.
        Build(writer,
              {{{"B", 1, 1.5, 20, 1, 100.0}, {"I", 2, 1.1, 10, 1}, {"b", 2, 1.5, 0, 1}, {"T", 0, 0.5, kNull, 0}},
               {{"T", 1, 1.2, 15, 0}, {"S", 3, 1.4, 12, 1, 100.4, 101.0}, {"F2", 0, 1.0, 15, 1}}},
              100.0);
        ASSERT_EQ(writer.WriteAll(), 0) << reporter_.Text();
    }
    // The intermediate sight uses only its set-up's backsight; the sight back to the start (any
    // case) writes nothing; the missing foresight distance leaves the later runs without
    // distances.
    EXPECT_EQ(Runs(), "B|I|0.4|1|30.0|20.0|10.0\nB|S|0.8|2|||\nB|F2|1.2|2|||\n");
    // The stake-out difference is design less the sight's own elevation, 101.0 - 100.4 = 0.6. The
    // height carried along the line would be 100.0 + 0.8 and would give 0.2 instead. The
    // comparison of LinkID yields 1 because the row links to the staked point itself.
    EXPECT_EQ(Sql("SELECT p.Name, round(s.DeltaElevation, 6), round(s.StakeOutDeltaElevation2, 6), s.LinkType, "
                  "s.LinkID = p.PointID, s.StakeOutCode FROM [StakeOut Point] s JOIN Point p ON p.PointID = "
                  "s.ZorPointID;"),
              "S|0.6|0.6|0|1|19\n");
}

TEST_F(LevelWriter, SetupsWithoutBacksightOrForesightAndUncheckedStartsWriteNothing)
{
    {
        tLevelObsWriter writer(&reporter_, &set_);
        // The first set-up has a ticked foresight but an unticked start, and the second has a
        // backsight with nothing after it. No run has two usable ends, so no points may be created
        // either.
        Build(writer, {{{"B", 1, 1.5, 20, 0}, {"T", 0, 0.5, 20, 1}}, {{"T", 1, 1.2, 15, 0}}}, 100.0);
        ASSERT_EQ(writer.WriteAll(), 0);
    }
    EXPECT_EQ(Count("Level Run"), 0);
    EXPECT_EQ(Count("Point"), 0);
    EXPECT_EQ(set_.GetSize(), 0);
}

TEST_F(LevelWriter, ReversingTwiceRestoresTheRow)
{
    {
        tLevelObsWriter writer(&reporter_, &set_);
        Build(writer, TurningLine(0), 100.0);
        ASSERT_EQ(writer.WriteAll(), 0);
    }
    const std::string columns = "SELECT * FROM [Level Run];";
    // Taking all columns makes the final comparison cover the whole row, including those that Runs
    // doesn't show.
    const std::string before = Sql(columns);
    const long id = std::stol(Sql("SELECT LevelRunID FROM [Level Run];"));
    InstallLevelImportSeams();
    ASSERT_TRUE(tSurveySeams::Current().reverseLevelRun);
    tSurveySeams::Current().reverseLevelRun(tRecordHandle(ttLevelRun, id));
    EXPECT_EQ(Runs(), "F2|B|-1.2|2|70.0|35.0|35.0\n");
    // Another table's handle changes nothing.
    ReverseLevelRun(tRecordHandle(ttPoint, id));
    tSurveySeams::Current().reverseLevelRun(tRecordHandle(ttLevelRun, id));
    EXPECT_EQ(Sql(columns), before);
    tSurveySeams::Reset();
}

TEST_F(LevelWriter, RefusedWritePartWayKeepsNothing)
{
    // Counted before the writer starts, so the later check shows that the points made for the
    // failed write are gone too.
    const int points = Count("Point");
    {
        tLevelObsWriter writer(&reporter_, &set_);
        Build(writer,
              {{{"B", 1, 1.5, 20, 1, 100.0}, {"T", 0, 0.5, 20, 1}},
               {{"T", 1, 1.2, 15, 1}, {"F2", 0, 1.0, 15, 1}},
               {{"!C", 1, 1.0, 10, 1, 50.0}, {"D", 0, 1.0, 10, 1}}},
              100.0);
        // The ticked T and the second line from C to D make three runs. The hook throws a COM
        // error when it is passed 2, so the failure comes after writing has begun.
        writer.beforeLevelRun = [](int written) {
            if (written == 2) _com_issue_error(E_FAIL, "disk full", "test");
        };
        // The exception must not leave WriteAll: it comes back as result 2 with one error line,
        // and what was stored before the failure is undone.
        EXPECT_EQ(writer.WriteAll(), 2);
    }
    EXPECT_EQ(Count("Level Run"), 0);
    EXPECT_EQ(Count("Point"), points);
    EXPECT_EQ(Count("NECoordinate"), 0);
    EXPECT_EQ(Sql("SELECT count(*) FROM Point WHERE Elevation IS NOT NULL AND Elevation < 1e300;"), "0\n");
    EXPECT_EQ(set_.GetSize(), 0);
    ASSERT_EQ(reporter_.Count(tImportReporter::ErrorLine), 1);
    EXPECT_NE(reporter_.Lines()[0].text.find("disk full"), std::string::npos) << reporter_.Text();
}

// ---- the report

TEST_F(LevelWriter, ReportNames)
{
    // The second argument picks the mark in the name, "(~rpt)" for 0 and "(rpt)" for 1. The
    // source's extension moves into brackets, which lets SourceFileName rebuild "Job 1.dat" from
    // the report's name.
    const std::string hidden = LevelReportFileName("/data/Job 1.dat", 0).str();
    const std::string final = LevelReportFileName("/data/Job 1.dat", 1).str();
    EXPECT_EQ(hidden, reports_.path() + "/19/Job 1(~rpt)(dat).html") << hidden;
    EXPECT_EQ(tOSFile::GetFile(final.c_str()).str(), "Job 1(rpt)(dat).html");
    EXPECT_EQ(SourceFileName(final.c_str()).str(), "Job 1.dat");
    // A number added after the brackets, here "-2", is ignored. A name without the bracketed marks
    // has no source to recover and gives an empty result.
    EXPECT_EQ(SourceFileName("Job 1(rpt)(dat)-2.html").str(), "Job 1.dat");
    EXPECT_EQ(SourceFileName("Job 1.html").str(), "");
    InstallLevelImportSeams();
    EXPECT_EQ(tSurveySeams::Current().reportDisplayName("x/Run(rpt)(gsi).html").str(), "Run.gsi");
    tSurveySeams::Reset();
}

TEST_F(LevelWriter, ReportHoldsTheGridRowsAndTheRunsWritten)
{
    const std::string source = files_.write("Line 4.gsi", "");
    {
        tLevelObsWriter writer(&reporter_, &set_);
        Build(writer, TurningLine(0), 100.0);
        tLevelReporter& report = writer.Report();
        report.Begin(source.c_str());
        tLevelReportRow row;
        row.checked = 1;
        row.name = "B";
        row.bs = "1.500";
        row.knownFlag = 1;
        row.elevation = "100.000";
        row.distance = "20.000";
        report.AddRow(row);
        row = tLevelReportRow();
        // Starting from a fresh row keeps the tick, the known flag and the texts of the row before
        // from carrying over.
        row.rowKind = 1;
        // The angle brackets would be read as a tag if they were written raw. The query further
        // down must get the name back unchanged, which shows that it was escaped.
        row.name = "T<1>";
        row.fs = "0.500";
        report.AddRow(row);
        row = tLevelReportRow();
        row.rowKind = 2;
        row.bs = "1.200";
        report.AddRow(row);
        report.NewRun();
        ASSERT_EQ(writer.WriteAll(), 0);
    }
    const std::string file = LevelReportFileName(source.c_str(), 0).str();
    const std::string html = Read(file);
    ASSERT_FALSE(html.empty()) << file;
    // Error output is merged in, so a single parser message is enough to make the result differ
    // from the empty string.
    EXPECT_EQ(Output("xmllint --html --noout '" + file + "' 2>&1"), "");
    auto xpath = [&](const std::string& path) {
        // The expression stands in single quotes for the shell, so the queries use double quotes
        // inside. Parser messages are dropped here and trailing newlines cut, which leaves the
        // bare value to compare.
        std::string out = Output("xmllint --html --xpath '" + path + "' '" + file + "' 2>/dev/null");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("count(//table[@class=\"grid\"]/tr)"), "5");
    // XPath counts from 1, and the first row added is found at the second tr, below the heading.
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[2]/td[2])"), "B");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[2]/td[1]/img/@src)"), "tick.gif");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[3]/td[2])"), "T<1>");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[3]/td[1]/@rowspan)"), "2");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[2]/td[6]/img/@src)"), "level.gif");
    EXPECT_EQ(xpath("count(//table[@class=\"runs\"]/tr)"), "2");
    EXPECT_EQ(xpath("string(//table[@class=\"runs\"]/tr[2]/td[2])"), "B");
    EXPECT_EQ(xpath("string(//table[@class=\"runs\"]/tr[2]/td[3])"), "F2");
    // Empty cells hold a non-breaking space, written as an entity with its semicolon.
    EXPECT_NE(html.find("&nbsp;</td>"), std::string::npos);
    EXPECT_EQ(html.find("&nbsp<"), std::string::npos);
    EXPECT_EQ(html.find("&amp;nbsp"), std::string::npos);
    // The pages name their images without a path, so the icon files have to lie in the same folder
    // as the report.
    for (const char* icon : {"Blank.gif", "level.gif", "tripod.gif", "tick.gif"})
        EXPECT_TRUE(tOSFile::Exists((reports_.path() + "/19/" + icon).c_str())) << icon;
}

TEST_F(LevelWriter, ReportWithoutRunsHasNoObservationPart)
{
    const std::string source = files_.write("Empty.gsi", "");
    {
        tLevelObsWriter writer(&reporter_, &set_);
        // No set-up is added, so WriteAll succeeds with nothing to store. The grid row is still
        // reported, but the table of runs is left out altogether.
        writer.Report().Begin(source.c_str());
        tLevelReportRow row;
        row.name = "A";
        writer.Report().AddRow(row);
        ASSERT_EQ(writer.WriteAll(), 0);
    }
    const std::string html = Read(LevelReportFileName(source.c_str(), 0).str());
    EXPECT_NE(html.find("Reviewed observations"), std::string::npos);
    EXPECT_EQ(html.find("<table class=\"runs\">"), std::string::npos);
}

// ---- the import through the filter

std::string LeicaLine()
{
    using leveltest::W;
    // Readings and distances are whole thousandths, so 00001500 is 1.5 and 00020000 is 20.0. The
    // sights match those of TurningLine, with the points named B1, T1 and F2.
    return W("410001", "?......1") + "\n" + W("110001", "000000B1") + W("83..10", "10000000") + "\n" +
           W("110001", "000000B1") + W("32...0", "00020000") + W("331..0", "00001500") + "\n" +
           W("110001", "000000T1") + W("32...0", "00020000") + W("332..0", "00000500") + "\n" +
           W("110001", "000000T1") + W("32...0", "00015000") + W("331..0", "00001200") + "\n" +
           W("110001", "000000F2") + W("32...0", "00015000") + W("332..0", "00001000") + "\n";
}

std::string ZeissLine()
{
    using leveltest::Block;
    using leveltest::T;
    using leveltest::Z;
    // The same line in the other format, with plain decimal values. Empty blocks hold the place of
    // missing values, so the known height of B1 stays in the third block.
    return T(1, "Start-Line BF") + Z(2, "KD1", "B1", "", Block(), Block(), Block("Z", "100.000", "m")) +
           Z(3, "KD1", "B1", "", Block("Rb", "1.5", "m"), Block("HD", "20.0", "m")) +
           Z(4, "KD1", "T1", "", Block("Rf", "0.5", "m"), Block("HD", "20.0", "m")) +
           Z(5, "KD1", "T1", "", Block("Rb", "1.2", "m"), Block("HD", "15.0", "m")) +
           Z(6, "KD1", "F2", "", Block("Rf", "1.0", "m"), Block("HD", "15.0", "m")) + T(7, "End-Line");
}

// Every sight but the turning point ticked, the known elevation as the file gave it.
int TickAllButTurningPoints(const tString&, tLevelObsWriter& writer)
{
    // The choice goes by name, so it unticks both the foresight and the backsight to T1, and the
    // line comes out as one run from B1 to F2.
    for (const auto& setup : writer.Setups())
        for (const auto& o : setup->Observations()) o->use = o->name.str() != "T1";
    // A result of 1 lets the import go on to write, whereas 2 cancels it.
    return 1;
}

TEST_F(LevelWriter, LeicaAndZeissFilesOfOneLineGiveTheSameRuns)
{
    InstallLevelImportSeams();
    ASSERT_TRUE(tSurveySeams::Current().importRow[8]);
    std::unique_ptr<tFileFilter> row = tSurveySeams::Current().importRow[8]();
    // The seam hands out a general file filter, and the cast confirms that this row makes the
    // level import's own.
    auto* filter = dynamic_cast<tLevelFileImportFilter*>(row.get());
    ASSERT_NE(filter, nullptr);
    // The review itself runs without the wait cursor; the writing after it shows it.
    std::vector<bool> cursor;
    // The observer refers to the local vector, so the previous one is put back before the test
    // ends.
    const auto previous = win::setWaitCursorObserver([&cursor](bool shown) { cursor.push_back(shown); });
    tLevelImportSeams::Get().review = [](const tString& name, tLevelObsWriter& writer) {
        EXPECT_EQ(win::waitCursorCount(), 0);
        return TickAllButTurningPoints(name, writer);
    };
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    std::vector<std::string> results;
    for (const std::string& content : {LeicaLine(), ZeissLine()}) {
        // The results gathered so far choose the name: the first pass writes line.gsi, the second
        // line.dat.
        tString path(files_.write(results.empty() ? "line.gsi" : "line.dat", content).c_str());
        ASSERT_EQ(filter->ImportFile(0, path, 0, options, &progress, &reporter_, &set_), 0) << reporter_.Text();
        // Both imports go into the same project, so the highest run number picks the one just
        // written. Twelve decimals make the comparison between the two formats a close one.
        results.push_back(Sql("SELECT printf('%.12f|%d|%.12f', r.DeltaElevation, r.NumberOfTurns, r.Distance) FROM "
                              "[Level Run] r ORDER BY LevelRunID DESC LIMIT 1;"));
    }
    EXPECT_EQ(results[0], "1.200000000000|2|70.000000000000\n");
    EXPECT_EQ(results[0], results[1]);
    win::setWaitCursorObserver(previous);
    // One showing and one hiding of the cursor for each of the two files.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(reporter_.Lines().empty()) << reporter_.Text();
    tSurveySeams::Reset();
}

TEST_F(LevelWriter, ImportResultsForFailuresAndCancel)
{
    tLevelFileImportFilter filter;
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    // Writes the text to a file of the given name and returns the filter's result: 0 when written,
    // 1 when cancelled, 2 when failed.
    auto import = [&](const std::string& content, const char* name) {
        tString path(files_.write(name, content).c_str());
        return filter.ImportFile(0, path, 0, options, &progress, &reporter_, &set_);
    };
    // Without a review nothing unreviewed is written: the import is cancelled.
    EXPECT_EQ(import(LeicaLine(), "a.gsi"), 1);
    tLevelImportSeams::Get().review = [](const tString&, tLevelObsWriter&) { return 2; };
    EXPECT_EQ(import(LeicaLine(), "b.gsi"), 1);
    // Covers both cancelled imports above, which leave no run and no error line behind.
    EXPECT_EQ(Count("Level Run"), 0);
    EXPECT_TRUE(reporter_.Lines().empty());
    // Neither kind: one error line.
    EXPECT_EQ(import("hello\n", "c.txt"), 2);
    ASSERT_EQ(reporter_.Lines().size(), 1u);
    EXPECT_NE(reporter_.Lines()[0].text.find("neither"), std::string::npos);
    // A line the reader refuses: failed, nothing shown.
    bool shown = false;
    tLevelImportSeams::Get().review = [&](const tString&, tLevelObsWriter&) {
        shown = true;
        return 1;
    };
    // The reader refuses the text "Start-Line aBF", and it does so before the hook is called. The
    // hook would have answered 1, so the 2 comes from the reading and not from the user's choice.
    EXPECT_EQ(import(leveltest::T(1, "Start-Line aBF"), "d.dat"), 2);
    EXPECT_FALSE(shown);
}

} // namespace levelwriter_test

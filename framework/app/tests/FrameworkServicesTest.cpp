// Framework services that the calibration, report and import code calls: the field input walk over
// a control's fields, text tables on a report, and the services around a change of the project's
// coordinate system.
#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/access/tRecordWriter.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tUndoManager.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tests/PlanProject.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Frame.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fwservices_test {

// ---- field input

// A dialog's walk over the fields of its tree list, as the calibration point list makes it: every
// field is defined on the definition request and then filled, in the same order, on the next.
struct Walk {
    static constexpr int kList = 1015;
    std::vector<int> types{11, 118, 119, 120, 11, 69, 70, 71};
    std::vector<double> values = std::vector<double>(8, -1.0);
    std::vector<long> points = std::vector<long>(8, -1);
    std::vector<int> filled = std::vector<int>(8, 0);

    void Run(tFFI& ffi)
    {
        for (size_t i = 0; i < types.size(); ++i) {
            if (ffi.IsMyFieldEvent(kList)) {
                if (ffi.EventKind() == tFFI::kDefine)
                    ffi.DefineField(types[i], static_cast<int>(i), tString());
                else if (types[i] == 11)
                    filled[i] = ffi.DefaultAction(kList, kList, points[i]);
                else
                    filled[i] = ffi.DefaultAction(kList, kList, values[i]);
            }
            ffi.Increment(kList);
        }
    }
};

TEST(FieldInput, OnePickFillsEveryFieldWithThePartItsTypeNames)
{
    tFFI ffi(tFFI::kDefine, Walk::kList);
    Walk walk;
    walk.Run(ffi);
    ASSERT_EQ(ffi.Fields().size(), 8u);
    EXPECT_EQ(ffi.Fields()[5].type, 69);
    EXPECT_EQ(ffi.Fields()[5].row, 5);
    EXPECT_EQ(walk.filled, std::vector<int>(8, 0)) << "a definition request fills nothing";

    ffi.SetPosition(5000.25, 2000.5, 12.0, tFFI::kPositionSet | tFFI::kPositionOnPoint);
    ffi.SetGeographic(0.8, 0.2, 55.5);
    ffi.SetPointRecord(42);
    ffi.Restart(tFFI::kClick);
    walk.Run(ffi);
    EXPECT_EQ(walk.filled, std::vector<int>(8, 1));
    EXPECT_EQ(walk.points[0], 42);
    EXPECT_EQ(walk.points[4], 42);
    EXPECT_EQ(std::vector<double>(walk.values.begin() + 1, walk.values.begin() + 4), (std::vector<double>{0.8, 0.2, 55.5}));
    EXPECT_EQ(std::vector<double>(walk.values.begin() + 5, walk.values.end()), (std::vector<double>{2000.5, 5000.25, 12.0}));

    // A clearing request empties every field; a request for another control fills none.
    ffi.Restart(tFFI::kClear);
    Walk cleared;
    cleared.Run(ffi);
    EXPECT_EQ(cleared.filled, std::vector<int>(8, 1));
    EXPECT_EQ(cleared.points[0], 0);
    EXPECT_EQ(cleared.values[5], kNullDouble);
    tFFI other(tFFI::kClick, 1016);
    other.SetPosition(1, 2, 3, 0);
    Walk untouched;
    untouched.Run(other);
    EXPECT_EQ(untouched.filled, std::vector<int>(8, 0));
    // Without a definition pass the fields' types are unknown: nothing is filled.
    tFFI undefined(tFFI::kClick, Walk::kList);
    undefined.SetPosition(1, 2, 3, 0);
    Walk blind;
    blind.Run(undefined);
    EXPECT_EQ(blind.filled, std::vector<int>(8, 0));
    // A cursor without a point fills the coordinates and leaves the point fields alone.
    tFFI moved(tFFI::kDefine, Walk::kList);
    Walk twice;
    twice.Run(moved);
    moved.SetPosition(7, 8, 9, 0);
    moved.Restart(tFFI::kCursor);
    twice.Run(moved);
    EXPECT_EQ(twice.filled, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));

    tFFI question(tFFI::kQuery, Walk::kList);
    EXPECT_EQ(question.AnswerFlag(), 0);
    question.SetAnswerFlag(1);
    EXPECT_EQ(question.AnswerFlag(), 1);
}

// ---- text tables

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The preformatted blocks of a report, unescaped.
std::vector<std::string> TextBlocks(const std::string& html)
{
    std::vector<std::string> blocks;
    for (size_t at = html.find("<pre>"); at != std::string::npos; at = html.find("<pre>", at + 1)) {
        const size_t end = html.find("</pre>", at);
        std::string text = html.substr(at + 5, end - at - 5);
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
            for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + 1)) text.replace(p, from.size(), to);
        blocks.push_back(text);
    }
    return blocks;
}

// A text padded with blanks to a width in characters (a degree sign is one character).
std::string Pad(const std::string& text, size_t width)
{
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return text + std::string(width > chars ? width - chars : 0, ' ');
}

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tReporterBase::SetReportsDirectory(dir.file("Reports").c_str());
        tReporterBase::SetViewer([](const tString& name) {
            Shown().push_back(name.GetString());
            return true;
        });
        Shown().clear();
    }
    void TearDown() override
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetReportsDirectory("");
    }
    static std::vector<std::string>& Shown()
    {
        static std::vector<std::string> names;
        return names;
    }
    suite_testing::TempDir dir;
};

// The comparison of two coordinate systems: three columns of 25, every row held until the end.
TEST_F(TextTableTest, RowsHeldToTheEndComeOutInCallOrderWithTheirColumnsAligned)
{
    std::string path;
    {
        tReporter report("Coordinate systems", "Project & file", 5, 0, 1);
        report.WriteLine(1);
        tReportFormatter table(&report, 0, 0, 0, 10);
        for (int c = 0; c < 3; ++c) table.ColumnWidth(c, 25);
        table.TransferAfter(-1);
        table.Data("", "Project", "File");
        report.WriteLine(1);  // while rows are held: a blank row in its place
        table.Data("Projection", "Transverse Mercator", "Plane");
        table.Data("Central latitude", "45°30'00.0\"N <x>", "");
        table.Data("A label that is far too long for its column", "1", "2");
        table.Data("", "", "");
        EXPECT_EQ(table.HeldRows(), 6);
        EXPECT_EQ(table.Transfer(1), 6);
        EXPECT_EQ(table.HeldRows(), 0);
        report.WriteLine(1);
        ASSERT_EQ(report.Show(), 1);
        path = report.OutputFileName().GetString();
    }
    ASSERT_EQ(Shown(), std::vector<std::string>{path});
    const std::string html = ReadAll(path);
    EXPECT_NE(html.find("<h1>Coordinate systems</h1>"), std::string::npos) << "the standard header at once";
    EXPECT_NE(html.find("<p>Project &amp; file</p>"), std::string::npos);
    const std::string table = "\n" + Pad("", 25) + " " + Pad("Project", 25) + " File\n" + "\n" +
                              Pad("Projection", 25) + " " + Pad("Transverse Mercator", 25) + " Plane\n" +
                              Pad("Central latitude", 25) + " 45°30'00.0\"N <x>\n" +
                              Pad("A label that is far too", 25) + " " + Pad("1", 25) + " 2\n" +
                              "long for its column\n" + "\n";
    EXPECT_EQ(TextBlocks(html), (std::vector<std::string>{table, "\n"})) << html;
    EXPECT_LT(html.find("<h1>"), html.find("<pre>"));
}

TEST_F(TextTableTest, FittedColumnsTransferByCountAndNothingIsLostAtTheEnd)
{
    tReporter report("Counts", "", 0, 0, 0);
    std::string path;
    {
        tReportFormatter table(&report, 2, 1, tReportFormatter::kRuleUnderFirstRow, 4);
        table.ColumnWidth(1, 0);  // fitted; column 0 takes the default width 4
        table.TransferAfter(2);
        EXPECT_EQ(table.ColumnWidthOf(0), 4);
        EXPECT_EQ(table.ColumnWidthOf(1), 0);
        table.Data("Id", "Name");
        EXPECT_EQ(table.HeldRows(), 1);
        table.Data("1", "Öresund");
        EXPECT_EQ(table.HeldRows(), 0) << "two rows held: written";
        table.Data("22", "Lake station");
        report.WriteText("after the rows");
        // The formatter ends with one row held: it is written.
    }
    ASSERT_EQ(report.End(), 1);
    path = report.OutputFileName().GetString();
    // Each transfer fits the column to its own rows; the rule is drawn under the first row only.
    const std::string expected = "  Id    Name\n"
                                 "  -------------\n"
                                 "  1     Öresund\n"
                                 "after the rows\n"
                                 "  22    Lake station\n";
    EXPECT_EQ(TextBlocks(ReadAll(path)), std::vector<std::string>{expected});
    EXPECT_EQ(report.Show(), 1);
}

TEST_F(TextTableTest, AFormatterOutlivingItsReportWritesNothing)
{
    auto report = std::make_unique<tReporter>("Gone", "", 0, 0, 0);
    tReportFormatter table(report.get(), 0, 0, 0, 5);
    table.TransferAfter(-1);
    table.Data("a", "b");
    report.reset();
    table.Data("c", "d");
    EXPECT_EQ(table.Transfer(1), 0);
    // Two formatters on one report: the newer one takes the report over.
    tReporter shared("Shared", "", 0, 0, 0);
    tReportFormatter first(&shared, 0, 0, 0, 3);
    tReportFormatter second(&shared, 0, 0, 0, 3);
    first.Data("x");
    EXPECT_EQ(first.Transfer(1), 0);
    second.TransferAfter(-1);
    second.Data("y");
    EXPECT_EQ(second.Transfer(1), 1);
}

// ---- coordinate system changes

class ProjectionServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tProjectionModifier::Reset();
        tDesktop::Client(&project.Master());
    }
    void TearDown() override
    {
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
    }
    tTolvarGeoParameters Current() { return project.Master().TheProjection()->GeoParameters(); }
    // Makes a system from parameters the project's.
    bool Use(const tTolvarGeoParameters& parameters)
    {
        tTolvarWorldTransformer t;
        if (!t.Create(parameters)) return false;
        tTolvarWorldTransformer* slot = &t;
        return tProjectionModifier::ConvertDatabase(slot, 0, 0, 0) == 1;
    }
    // The default plane of a new project: transverse Mercator with its origin all 0.
    tTolvarGeoParameters DefaultPlane()
    {
        tTolvarGeoParameters p = Current();
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(0.0);
        p.ProjectionCentralLongitude(0.0);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(0.0);
        p.ProjectionScaleFactor(1.0);
        return p;
    }
    PlanProject project;
};

TEST_F(ProjectionServicesTest, ConvertingStoresTheSystemAndTheProjectLocationPassesOn)
{
    tTolvarGeoParameters located = Current();
    located.SiteLocationLatitude(0.8);
    located.SiteLocationLongitude(0.2);
    located.SiteLocationHeight(100.0);
    ASSERT_TRUE(Use(located));
    EXPECT_EQ(Current().SiteLocationLatitude(), 0.8);
    EXPECT_FALSE(tProjectionModifier::Paused()) << "the watcher runs again";
    EXPECT_EQ(project.Master().TheUndoManager()->CanUndo(), 1);

    // A system without a location takes the project's; one with its own keeps it.
    tTolvarGeoParameters bare = Current();
    bare.SiteLocationLatitude(kNullDouble);
    bare.SiteLocationLongitude(kNullDouble);
    bare.SiteLocationHeight(kNullDouble);
    ASSERT_FALSE(bare.HasSiteLocation());
    EXPECT_EQ(tProjectionModifier::CheckAndTransferProjectLocation(bare), 1);
    EXPECT_EQ(bare.SiteLocationLatitude(), 0.8);
    EXPECT_EQ(bare.SiteLocationLongitude(), 0.2);
    EXPECT_EQ(bare.SiteLocationHeight(), 100.0);
    tTolvarGeoParameters own = Current();
    own.SiteLocationLatitude(0.5);
    EXPECT_EQ(tProjectionModifier::CheckAndTransferProjectLocation(own), 0);
    EXPECT_EQ(own.SiteLocationLatitude(), 0.5);

    // Refusals leave the project's system as it was.
    tTolvarGeoParameters moved = Current();
    moved.SiteLocationLatitude(0.7);
    tTolvarWorldTransformer t;
    ASSERT_TRUE(t.Create(moved));
    tTolvarWorldTransformer* slot = &t;
    tTolvarWorldTransformer* none = nullptr;
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(none, 0, 0, 0), 0);
    tProjectionModifier::PauseSubscriber();
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 0), 0);
    tProjectionModifier::UnPauseSubscriber();
    project.prompter.Answer(IDNO);
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 1), 0);
    EXPECT_EQ(Current().SiteLocationLatitude(), 0.8);
    project.prompter.Answer(IDYES);
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 1), 1);
    EXPECT_EQ(Current().SiteLocationLatitude(), 0.7);
    EXPECT_EQ(slot, &t) << "the caller keeps its transformer";

    tDesktop::Client(nullptr);
    EXPECT_EQ(tProjectionModifier::CheckAndTransferProjectLocation(bare), 0);
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 0), 0);
}

TEST_F(ProjectionServicesTest, TheDefaultPlaneIsInitialisedFromTheFirstPointOnly)
{
    struct Case {
        const char* what;
        tLLH position;
        tNEE grid;
        int scaleOnly, ask;
        int answer;           // the user's answer when asked
        double scale;
        int result;
        bool initialised;
        double north, east, latitude, longitude, scaleFactor;
    };
    const double n = kNullDouble;
    const Case cases[] = {
        {"a point with both positions", {0.8, 0.2, 50}, {5000, 2000, 10}, 0, 0, 0, 1.0, 1, true, 5000, 2000, 0.8, 0.2, 1.0},
        {"a grid position only", {n, n, n}, {5000, 2000, 10}, 0, 0, 0, 1.0, 1, true, 5000, 2000, 0.0, 0.0, 1.0},
        {"a geographic position only", {0.8, -2.1, 50}, {n, n, n}, 0, 0, 0, 1.0, 1, true, 0, 0, 0.8, -2.1, 1.0},
        {"the file's scale", {0.8, 0.2, 50}, {5000, 2000, 10}, 1, 0, 0, 0.9996, 1, true, 5000, 2000, 0.8, 0.2, 0.9996},
        {"a scale that is no scale", {0.8, 0.2, 50}, {5000, 2000, 10}, 1, 0, 0, n, 1, true, 5000, 2000, 0.8, 0.2, 1.0},
        {"no position at all", {0.8, n, 50}, {n, 3, n}, 0, 1, 0, 1.0, 1, false, 0, 0, 0, 0, 1.0},
        {"asked, yes", {0.8, 0.2, 50}, {5000, 2000, 10}, 0, 1, IDYES, 1.0, 1, true, 5000, 2000, 0.8, 0.2, 1.0},
        {"asked, yes, geographic", {0.8, 0.2, 50}, {n, n, n}, 0, 1, IDYES, 1.0, 1, true, 0, 0, 0.8, 0.2, 1.0},
        {"asked, no", {0.8, 0.2, 50}, {5000, 2000, 10}, 0, 1, IDNO, 1.0, 1, false, 0, 0, 0, 0, 1.0},
        {"asked, cancel", {0.8, 0.2, 50}, {5000, 2000, 10}, 0, 1, IDCANCEL, 1.0, 0, false, 0, 0, 0, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tProjectionModifier::Reset();
        ASSERT_TRUE(Use(DefaultPlane()));
        ASSERT_EQ(tProjectionModifier::PlaneWithoutOrigin(), 1);
        const bool asked = c.ask && (c.answer != 0);
        const size_t prompts = project.prompter.Prompts().size();
        if (asked) project.prompter.Answer(c.answer);
        tLLH position = c.position;
        EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(position, c.grid, 0, "P1", c.scale, c.scaleOnly, 0,
                                                                   0, 0, c.ask),
                  c.result);
        ASSERT_EQ(project.prompter.Prompts().size(), prompts + (asked ? 1 : 0));
        if (asked)
            EXPECT_EQ(std::string(project.prompter.Prompts().back().text.GetString()),
                      "The project's coordinate system has no origin yet. Take point P1 as its origin?");
        const tTolvarGeoParameters p = Current();
        EXPECT_EQ(tProjectionModifier::PlaneWithoutOrigin(), c.initialised ? 0 : 1);
        EXPECT_NEAR(p.ProjectionFalseNorthing(), c.north, 1e-9);
        EXPECT_NEAR(p.ProjectionFalseEasting(), c.east, 1e-9);
        EXPECT_NEAR(p.ProjectionCentralLatitude(), c.latitude, 1e-12);
        EXPECT_NEAR(p.ProjectionCentralLongitude(), c.longitude, 1e-12);
        EXPECT_NEAR(p.ProjectionScaleFactor(), c.scaleFactor, 1e-12);
        if (c.initialised && IsNullDouble(c.position.Latitude())) {
            // The caller learns the origin it got.
            EXPECT_EQ(position.Latitude(), 0.0);
            EXPECT_EQ(position.Longitude(), 0.0);
            EXPECT_EQ(position.Height(), 10.0);
        }
        // Once answered, the question is not asked again: after a No the plane stays without an
        // origin whatever comes next, after a Cancel the next point is asked about again. A plane
        // that got only a false origin asks once more, for the place of that origin on the earth.
        const size_t before = project.prompter.Prompts().size();
        const bool gridOnly = c.initialised && IsNullDouble(c.position.Latitude());
        const bool askedAgain = (!c.initialised && c.answer != IDNO) || gridOnly;
        if (askedAgain) project.prompter.Answer(IDYES);
        tLLH next(0.5, 0.5, 0);
        EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(next, tNEE(7, 8, 9), 0, "P2", 1.0, 0, 0, 0, 0, 1), 1);
        EXPECT_EQ(project.prompter.Prompts().size(), before + (askedAgain ? 1 : 0));
        if (gridOnly) {
            EXPECT_EQ(std::string(project.prompter.Prompts().back().text.GetString()),
                      "The project's coordinate system has no geographic origin yet. Take point P2 as the place of "
                      "its grid origin?");
            EXPECT_NEAR(Current().ProjectionCentralLatitude(), 0.5, 1e-12);
            EXPECT_NEAR(Current().ProjectionCentralLongitude(), 0.5, 1e-12);
        }
        EXPECT_EQ(tProjectionModifier::PlaneOriginDeclined(), c.answer == IDNO ? 1 : 0);
        if (c.answer == IDNO) {
            EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(next, tNEE(7, 8, 9), 0, "P2", 1.0, 0, 0, 0, 0, 0), 1);
            EXPECT_EQ(tProjectionModifier::PlaneWithoutOrigin(), 1) << "nothing initialises a declined plane";
        }
        if (c.initialised) EXPECT_NEAR(Current().ProjectionFalseNorthing(), c.north, 1e-9) << "an origin never moves";
    }
}

// A local survey's first station at grid 0, 0 taken as the origin leaves the plane as it was,
// still reading as one without an origin: Yes is kept for the project, and neither that point nor
// the next is offered again (before, every later step asked about it once more).
TEST_F(ProjectionServicesTest, AnOriginTakenAtTheGridZeroIsNotOfferedAgain)
{
    tProjectionModifier::Reset();
    ASSERT_TRUE(Use(DefaultPlane()));
    const double n = kNullDouble;
    tLLH position(n, n, n);
    project.prompter.Answer(IDYES);
    const size_t prompts = project.prompter.Prompts().size();
    EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(position, tNEE(0, 0, 0), 0, "1", 1.0, 0, 0, 0, 0, 1), 1);
    ASSERT_EQ(project.prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(std::string(project.prompter.Prompts().back().text.GetString()),
              "The project's coordinate system has no origin yet. Take point 1 as its origin?");
    EXPECT_NEAR(Current().ProjectionFalseNorthing(), 0.0, 1e-12);
    EXPECT_NEAR(Current().ProjectionFalseEasting(), 0.0, 1e-12);
    for (const char* name : {"1", "2"}) {
        tLLH again(n, n, n);
        EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(again, tNEE(name[0] == '1' ? 0 : 69.3, name[0] == '1' ? 0 : 137.0, 0),
                                                                   0, name, 1.0, 0, 0, 0, 0, 1),
                  1);
        EXPECT_EQ(project.prompter.Prompts().size(), prompts + 1) << "asked again about " << name;
    }
    EXPECT_NEAR(Current().ProjectionFalseNorthing(), 0.0, 1e-12) << "the origin taken stays";
}

// Without a point of its own (the adjustment's guard) the project's first positioned point is
// taken: a fixed one first, a geographic position before a grid one.
// A report showing grid values says, under its header, that they place nothing while the
// project's plane has no origin; a report without grid values, a placed plane, or a template
// with its own place for the note get no such line.
TEST_F(ProjectionServicesTest, ReportsOfGridValuesSayWhenThePlaneHasNoOrigin)
{
    suite_testing::TempDir dir;
    tReporterBase::SetReportsDirectory(dir.file("Reports").c_str());
    const std::string grid = dir.write("grid.html", "<html><body><h1>Points</h1>\n<!--SECTION row-->\n"
                                                    "<table><tr><th>Point</th><th>Origin northing</th></tr>\n");
    const std::string own = dir.write("own.html", "<html><body><table><tr><th>Northing</th></tr>\n"
                                                  "<tr><td>[$Baseline.Grid Note]</td></tr>\n");
    const std::string heights = dir.write("heights.html", "<html><body><table><tr><th>Elevation</th></tr>\n");
    tTolvarGeoParameters placed = DefaultPlane();
    placed.ProjectionCentralLatitude(0.6);
    struct Case {
        const char* what;
        bool origin;
        std::string path;
        bool note;
    };
    for (const Case& c : {Case{"grid values, no origin", false, grid, true}, Case{"grid values, placed", true, grid, false},
                          Case{"the template's own note", false, own, false}, Case{"no grid values", false, heights, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Use(c.origin ? placed : DefaultPlane()));
        tReporterBase report;
        ASSERT_EQ(report.InitReport(tString(c.path.c_str()), tString("out.html"), 0, 0, 0, tString(), 0, nullptr, tString()), 1);
        EXPECT_EQ(report.Body().find(tReporterBase::kPlaneWithoutOriginNote) != std::string::npos, c.note) << report.Body();
    }
    tReporterBase::SetReportsDirectory("");
}

TEST_F(ProjectionServicesTest, WithoutAPointTheProjectsFirstPositionedPointIsTaken)
{
    const auto addPoint = [](const char* name, bool fixed, const tLLH* llh, const tNEE* nee) {
        tRecordWriter writer(1);
        tZorPointTbl point{};
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, "%s", name);
        point.fHorizontalFixed = fixed ? 1 : 0;
        if (llh) {
            tLLCoordinateTbl row{};
            writer.Initialise(row);
            row.Latitude = llh->Latitude();
            row.Longitude = llh->Longitude();
            row.EllipsoidHeight = llh->Height();
            row.Elevation = kNullDouble;
            row.CSIBReference = 0;
            writer.Create(point);
            point.PointID = static_cast<std::int32_t>(writer.fPointID);
            writer.Create(row, point);
        } else {
            tNECoordinateTbl row{};
            writer.Initialise(row);
            row.Northing = nee->North();
            row.Easting = nee->East();
            row.Elevation = nee->Elevation();
            writer.Create(point);
            point.PointID = static_cast<std::int32_t>(writer.fPointID);
            writer.Create(row, point);
        }
    };
    ASSERT_TRUE(Use(DefaultPlane()));
    tLLH none(kNullDouble, kNullDouble, 0.0);
    // An empty project: nothing to take, nothing asked.
    EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(none, tNEE(0, 0, 0), 0, " ", 1.0, 0, 0, 1, 1, 1), 1);
    EXPECT_TRUE(project.prompter.Prompts().empty());
    EXPECT_EQ(tProjectionModifier::PlaneWithoutOrigin(), 1);

    const tNEE grid(5000, 3000, 12);
    const tLLH loose(0.61, -2.09, 40), held(0.62, -2.08, 45);
    addPoint("G1", true, nullptr, &grid);
    addPoint("L1", false, &loose, nullptr);
    addPoint("F1", true, &held, nullptr);
    project.prompter.Answer(IDYES);
    EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(none, tNEE(0, 0, 0), 0, " ", 1.0, 0, 0, 1, 1, 1), 1);
    ASSERT_EQ(project.prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(project.prompter.Prompts()[0].text.GetString()).find("point F1 "), std::string::npos);
    const tTolvarGeoParameters p = Current();
    EXPECT_NEAR(p.ProjectionCentralLatitude(), 0.62, 1e-9);
    EXPECT_NEAR(p.ProjectionCentralLongitude(), -2.08, 1e-9);
    EXPECT_EQ(p.ProjectionFalseNorthing(), 0.0);
    EXPECT_EQ(tProjectionModifier::PlaneWithoutOrigin(), 0);
}

// The local site settings move the plane's origin: a known position gives its central latitude
// and longitude, a known grid position its false northing and easting; what is not given stays.
TEST_F(ProjectionServicesTest, ThePlanesOriginMovesToWhatIsGiven)
{
    struct Case {
        const char* what;
        tLLH position;
        tNEE grid;
        int result;
        double north, east, latitude, longitude;
    };
    const double n = kNullDouble;
    const Case cases[] = {
        {"a position", {0.8, 0.2, 50}, {n, n, n}, 1, 0, 0, 0.8, 0.2},
        {"a grid position", {n, n, n}, {5000, 2000, 10}, 1, 5000, 2000, 0, 0},
        {"both", {0.8, 0.2, 50}, {5000, 2000, 10}, 1, 5000, 2000, 0.8, 0.2},
        {"a latitude without a longitude, a north without an east", {0.8, n, 50}, {5000, n, 10}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Use(DefaultPlane()));
        tUndoManager& undo = *project.Master().TheUndoManager();
        undo.Clear();
        EXPECT_EQ(tProjectionModifier::UpdatePlaneInitialisation(c.position, c.grid, 0, false), c.result);
        const tTolvarGeoParameters p = Current();
        EXPECT_NEAR(p.ProjectionFalseNorthing(), c.north, 1e-9);
        EXPECT_NEAR(p.ProjectionFalseEasting(), c.east, 1e-9);
        EXPECT_NEAR(p.ProjectionCentralLatitude(), c.latitude, 1e-12);
        EXPECT_NEAR(p.ProjectionCentralLongitude(), c.longitude, 1e-12);
        EXPECT_EQ(undo.CanUndo(), c.result != 0) << "one undo step when changed";
    }
    // Not while a change is being applied.
    ASSERT_TRUE(Use(DefaultPlane()));
    tProjectionModifier::PauseSubscriber();
    EXPECT_EQ(tProjectionModifier::UpdatePlaneInitialisation(tLLH(0.8, 0.2, 0), tNEE(n, n, n), 0, false), 0);
    tProjectionModifier::UnPauseSubscriber();
    EXPECT_EQ(Current().ProjectionCentralLatitude(), 0.0);
}

std::vector<UINT>& FrameCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

// A main frame that notes the commands it gets.
class CommandFrame : public CMDIFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        FrameCommands().push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};

TEST_F(ProjectionServicesTest, TheSurveyRecomputeIsAskedOfTheMainFrameWhenWanted)
{
    FrameCommands().clear();
    CMDIFrameWnd& frame = *new CommandFrame;  // a frame deletes itself when destroyed
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    tDesktop::PrepareDesktop(&frame, nullptr, nullptr);
    tDesktop::Client(&project.Master());
    tTolvarGeoParameters moved = Current();
    moved.SiteLocationLatitude(0.6);
    tTolvarWorldTransformer t;
    ASSERT_TRUE(t.Create(moved));
    tTolvarWorldTransformer* slot = &t;
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 0, 0, 0), 1);
    EXPECT_TRUE(FrameCommands().empty());
    EXPECT_EQ(tProjectionModifier::ConvertDatabase(slot, 1, 0, 0), 1);
    EXPECT_EQ(FrameCommands(), std::vector<UINT>{34162});
    // The plane initialisation passes its option on.
    ASSERT_TRUE(Use(DefaultPlane()));
    FrameCommands().clear();
    tLLH position(0.8, 0.2, 0);
    EXPECT_EQ(tProjectionModifier::CheckForPlaneInitialisation(position, tNEE(10, 20, 0), 0, "P", 1.0, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(FrameCommands(), std::vector<UINT>{34162});
    frame.DestroyWindow();
    tDesktop::Reset();
}

TEST_F(ProjectionServicesTest, AFileWithoutItsOwnSystemIsReportedOnce)
{
    tTolvarGeoParameters p = Current();
    p.ProjectionScaleFactor(0.9996);
    struct Case {
        const char* what;
        double scale;
        const char* expected;  // part of the one warning, or null for none
    };
    const Case cases[] = {
        {"no scale", kNullDouble, "gives no coordinate system"},
        {"the project's scale", 0.9996, nullptr},
        {"another scale", 1.0002, "only a scale factor (1.0002)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tImportReporter reporter;
        tProjectionModifier::CheckAndIssueScaleOnlyMessage(p, c.scale, &reporter);
        if (!c.expected) {
            EXPECT_TRUE(reporter.Lines().empty());
            continue;
        }
        ASSERT_EQ(reporter.Lines().size(), 1u);
        EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
        EXPECT_NE(reporter.Lines()[0].text.find(c.expected), std::string::npos) << reporter.Lines()[0].text;
        EXPECT_NE(reporter.Lines()[0].text.find(p.ProjectionName().GetString()), std::string::npos);
    }
    tProjectionModifier::CheckAndIssueScaleOnlyMessage(p, 1.0, nullptr);
}

}  // namespace fwservices_test

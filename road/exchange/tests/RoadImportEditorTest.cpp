// The road import filters with the road editor behind them: an SDR33 file of two roads and a TDF
// file chosen in the dialogs become roads of the project, opened.
#include "road/editor/tests/EditorProjectTest.h"

#include "platform/mfc/Chooser.h"
#include "road/editor/DCRoadImport.h"
#include "road/editor/RoadImport.h"
#include "road/editor/CentreLineFile.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/ExportTDF.h"
#include "road/exchange/RoadImportFilters.h"
#include "road/editor/OpenRoad.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace roadimport_editor_test {

namespace {

// Fixture that runs the import filters against the real road editor. The scripted chooser answers
// the file dialogs, the form handlers of the base fixture answer the editor's own dialogs, and the
// refresh hook counts how often the road list is told to reload.
class RoadImportEditorTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        // A failed assertion here keeps the test body from running, so no test meets an editor
        // that did not start.
        ASSERT_TRUE(RDEDInitialise());
        // The template library and the import files are state outside the fixture, so they are
        // reset before and again after each test; otherwise a library number or a file list from
        // one test would reach the next.
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
        chooserScope = std::make_unique<CChooserScope>(chooser);
        PellamState().Hooks.RoadListChanged = [this] { ++refreshed; };
    }
    void TearDown() override
    {
        // The scope refers to the chooser member, so it is released while that member still
        // exists.
        chooserScope.reset();
        ExchangeSeams() = TExchangeSeams{};
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
        EditorProjectTest::TearDown();
    }
    CScriptedChooser chooser;
    // Declared after the chooser, so that if TearDown did not run it would still be destroyed
    // first.
    std::unique_ptr<CChooserScope> chooserScope;
    int refreshed = 0;
};

TEST_F(RoadImportEditorTest, TheChosenRoadOfAnSDR33FileIsMadeAndOpened)
{
    // The path is relative to the working directory of the test run; it is made absolute because
    // its parent folder is compared with the folder the filter reports.
    const std::string file = std::filesystem::absolute("../editor/tests/data/tworoads.sdr").string();
    chooser.AnswerFile({CString(file.c_str())});
    std::vector<std::string> offered;
    // The handler runs when the form is shown. It copies the offered names before it picks one, as
    // the form does not outlive the dialog. The cast is to a reference, so a different form would
    // throw instead of being read wrongly.
    frontEnd.Add([&](TCustomForm& f) {
        auto& form = dynamic_cast<TImportRoadForm&>(f);
        for (int i = 0; i < form.RoadNameBox->Items.Count(); ++i) offered.push_back(form.RoadNameBox->Items.Get(i));
        // Index 1 is the second road, so a filter that simply took the first one would fail the
        // name check below.
        form.RoadNameBox->SetItemIndex(1);
        form.OkBut->Click();
    });
    TImportSDR33file filter;
    ASSERT_TRUE(filter.IsEnabled());
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(offered, (std::vector<std::string>{"Alpha", "Zeta/Road"}));
    EXPECT_TRUE(PellamState().RoadOpen);
    // Fatal, because the index is used to look up the road's file on the next line.
    ASSERT_GT(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(RoadFileExists(GetCurrentRoadIndex(), "RDEF"));
    // The road was offered as "Zeta/Road" but is stored as "Zeta_Road": the slash is replaced in
    // the project's name for it.
    EXPECT_EQ(RoadModel().roadName, "Zeta_Road");
    // A lower bound only: the test does not fix how many refreshes an import causes.
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(folder, std::filesystem::path(file).parent_path().string());
}

TEST_F(RoadImportEditorTest, ATDFFileBecomesAnOpenedRoad)
{
    // A straight of 300 m from a start point, a profile, one template along the road.
    const std::string file = dir.write("picked/road.tdf",
                                       "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
                                       "RN,Picked Road\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\n"
                                       "R.,300.000000,45.00000000,\r\n\r\nVERT\r\nN,MAIN\r\n,,1000.0000,50.0000,,,\r\n"
                                       ",,1300.0000,53.0000,,,\r\n\r\nTEMPLATE\r\nN,LANE\r\nO,0,0\r\n"
                                       "D,3.5,-0.07,Y,N,EDGE\r\n\r\nSECTION\r\n1000.000,LANE,LANE\r\n");
    chooser.AnswerFile({CString(file.c_str())});
    TImportTDF filter;
    ASSERT_TRUE(filter.IsEnabled());
    std::string folder;
    ASSERT_TRUE(filter.Execute(folder)) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(PellamState().RoadOpen);
    ASSERT_GT(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(RoadFileExists(GetCurrentRoadIndex(), "RDEF"));
    EXPECT_EQ(RoadModel().roadName, "Picked Road");
    EXPECT_NEAR(RoadModel().startStation, 1000, 1e-9);
    EXPECT_GE(refreshed, 1);
    // On success the filter hands back the folder of the chosen file, here "picked" without the
    // file name.
    EXPECT_EQ(folder, dir.file("picked"));
    // The library made of the file's templates is the road's: the road opens with it again.
    const int library = TemplateLibraryNumber("Picked Road");
    // Numbers from 1 up count as a library found by name, so this must hold before the comparisons
    // with it mean anything.
    ASSERT_GE(library, 1);
    EXPECT_EQ(GetTemplateLibraryIndex(), library);
    // The number is also kept in the road's settings, which is what lets a later opening select
    // the library again.
    EXPECT_EQ(static_cast<int>(SettingsA().templateLibrary), library);
    // Moves the current library off the road's own. Without this step the last check would pass
    // even if opening the road left the library index alone.
    SetTemplateLibraryIndex(library + 1);
    ASSERT_TRUE(OpenRoadByName("Picked Road"));
    EXPECT_EQ(GetTemplateLibraryIndex(), library);
}

// Flat natural ground at the height across the road at each station: a section, its surface
// line and two points at 30 m either side.
void FlatNaturalSections(const std::vector<double>& stations, double height)
{
    // Uses the store if it can be loaded and starts a new one otherwise. A fatal assertion in this
    // function or its lambdas leaves only that function, not the calling test.
    ASSERT_TRUE(EnsureNatXSLoaded() || InitNatXSStore());
    // Allocates an element, copies a record of any kind into its raw bytes and stores it with its
    // back link; the new element number comes back through the last parameter.
    auto put = [](const auto& record, std::int32_t prev, std::int32_t& n) {
        ASSERT_TRUE(AllocNatXSElement(n));
        // Zeroed first, so the bytes after a short record and the next and child links start as 0,
        // which means no link.
        TNatXSElement e{};
        std::memcpy(e.record, &record, sizeof record);
        e.prev = prev;
        ASSERT_TRUE(PutNatXSElement(n, e));
    };
    // Reads the element, changes one link and writes it back, so the record and the other links
    // keep their values. The child flag picks the link down, otherwise the link to the next
    // sibling is set.
    auto link = [](std::int32_t from, std::int32_t to, bool child) {
        TNatXSElement e;
        ASSERT_TRUE(GetNatXSElement(from, e));
        (child ? e.child : e.next) = to;
        ASSERT_TRUE(PutNatXSElement(from, e));
    };
    for (double station : stations) {
        // Read again for each station, because the pass before has moved the last section on.
        TNatXSLists lists = NatXSLists();
        TNatXSSection section{};
        section.kind = 1;
        section.station = station;
        std::int32_t n = 0, line = 0, left = 0, right = 0;
        put(section, lists.lastSection > 0 ? lists.lastSection : 0, n);
        // The chain runs both ways: the new section already points back, and here the old last one
        // points forward. The first section has no predecessor and becomes the head instead.
        if (lists.lastSection > 0) link(lists.lastSection, n, false);
        else lists.firstSection = n;
        lists.lastSection = n;
        SetNatXSLists(lists);
        TNatXSSurfaceLine surface{};
        surface.kind = 2;
        surface.surface = 1;
        surface.lowest = surface.highest = height;
        put(surface, 0, line);
        // The section's child is its surface line, whose own child is the left point; the right
        // point is reached from the left one. Each station therefore takes four elements.
        link(n, line, true);
        TNatXSPoint a{}, b{};
        a.kind = b.kind = 3;
        a.offset = -30;
        b.offset = 30;
        a.height = b.height = height;
        put(a, 0, left);
        put(b, left, right);
        link(left, right, false);
        link(line, left, true);
    }
}

TEST_F(RoadImportEditorTest, TheTDFExportWritesTheOpenRoadAsTheImportReadsIt)
{
    // A road of three IPs (a curve of radius 200 between two straights), a profile of three VPIs
    // with a parabola, a template of a grade line with its code and a batter, assigned from the
    // start; imported, then written by the TDF export of the Export dialog.
    const std::string source = dir.write("in/road.tdf",
                                         "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
                                         "RN,Bend Road\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\n"
                                         "R.,150.000000,45.00000000,\r\nCC,100.000000,200.000000,\r\nR.,120.000000,<CALCUL>,\r\n\r\n"
                                         "VERT\r\nN,MAIN\r\n,,1000.0000,50.0000,,,\r\n,,1150.0000,53.0000,,80,\r\n"
                                         ",,1370.0000,51.0000,,,\r\n\r\nTEMPLATE\r\nN,LANE\r\nO,0,0\r\n"
                                         "G,3.5,-0.025,Y,N,EDGE\r\nB,2,3,0.5,BAT\r\n\r\nSECTION\r\n1000.000,LANE,LANE\r\n");
    chooser.AnswerFile({CString(source.c_str())});
    std::string folder;
    ASSERT_TRUE(TImportTDF().Execute(folder)) << (errors.empty() ? "" : errors[0]);
    ASSERT_TRUE(PellamState().RoadOpen);
    // The alignment is 150 + 100 + 120 = 370 m long from 1000, so the last section lies at its
    // end, 1370. The ground at 48 stays below the profile, which runs between 50 and 53.
    FlatNaturalSections({1000, 1100, 1200, 1300, 1370}, 48);

    TExportTDF filter;
    ASSERT_TRUE(filter.IsEnabled());
    const std::string target = dir.file("out/road.tdf");
    std::filesystem::create_directories(dir.file("out"));
    chooser.AnswerFile({CString(target.c_str())});
    ASSERT_TRUE(filter.Execute()) << (errors.empty() ? "" : errors[0]);
    ASSERT_TRUE(std::filesystem::exists(target));

    TClineFile in, out;
    TClineReadReport report;
    // Both files go through the same reader, so the test compares what they mean and not how their
    // numbers are laid out.
    ASSERT_TRUE(ReadCentreLineFile(source, in, report));
    ASSERT_TRUE(ReadCentreLineFile(target, out, report));
    EXPECT_NEAR(out.startStation, 1000, 1e-6);
    EXPECT_EQ(out.roadName, "Bend Road");
    // Fatal, since the loop uses the source's indexes on the written file's elements.
    ASSERT_EQ(out.elements.size(), in.elements.size());
    for (std::size_t i = 0; i < in.elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.elements[i].type, in.elements[i].type);
        for (auto [a, b] : {std::pair{in.elements[i].east, out.elements[i].east}, {in.elements[i].north, out.elements[i].north},
                            {in.elements[i].length, out.elements[i].length}, {in.elements[i].radius, out.elements[i].radius}})
            EXPECT_NEAR(b, a, 1e-6);
    }
    // The last straight's bearing, solved from the curve: 45 degrees turned by 100/200 rad.
    EXPECT_NEAR(out.elements.back().bearing, (45.0 + 0.5 * 180 / M_PI) * M_PI / 180, 1e-8);
    ASSERT_EQ(out.vertical.size(), 1u);
    ASSERT_EQ(out.vertical[0].lines.size(), 3u);
    ASSERT_EQ(out.templates.size(), 1u);
    const TClineTemplate& t = out.templates[0];
    EXPECT_EQ(t.name, "LANE");
    // The origin line of the source template is not counted among the lines; the grade line and
    // the batter are.
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].letter, 'G');
    EXPECT_NEAR(t.lines[0].value1, 3.5, 1e-9);
    EXPECT_NEAR(t.lines[0].value2, -0.025, 1e-9);
    EXPECT_TRUE(t.lines[0].super);
    EXPECT_EQ(t.lines[0].code, "EDGE");
    EXPECT_EQ(t.lines[1].letter, 'B');
    EXPECT_NEAR(t.lines[1].value1, 2, 1e-9);
    EXPECT_NEAR(t.lines[1].value2, 3, 1e-9);
    EXPECT_NEAR(t.lines[1].distance, 0.5, 1e-9);
    EXPECT_EQ(t.lines[1].code, "BAT");
    ASSERT_EQ(out.sections.size(), 1u);
    EXPECT_NEAR(out.sections[0].station, 1000, 1e-6);
    EXPECT_EQ(out.sections[0].first, "LANE");
    EXPECT_EQ(out.sections[0].second, "LANE");

    // Cancelled file choice: nothing written, the export fails.
    std::filesystem::remove(target);
    chooser.AnswerFile({});
    EXPECT_FALSE(filter.Execute());
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace

} // namespace roadimport_editor_test

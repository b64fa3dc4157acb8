// The vertical editor's long-section window: on the long-section model, without square aspect,
// kept open against the user's Close while the editor has it; the report body it is given; a VIP
// drawn again with its grade lines, and the horizontal curve markers at the design height.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/DQMModels.h"
#include "road/display/DQM.h"
#include "road/display/MarkManager.h"
#include "road/display/ViewManager.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"

#include <algorithm>
#include <utility>
#include <initializer_list>
#include "road/reports/AlignmentReport.h"

#include <cstdio>

#include "testing/TempDir.h"

namespace {

class LSDisplay : public EditorProjectTest {
protected:
    // The window's placement is kept in the test's folder.
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
        DisplayManager()->RunFolder = [this] { return folder; };
    }
    void TearDown() override
    {
        CloseLongSectionWindow();
        delete DisplayManager();
        SetDisplayManager(nullptr);
        EditVerticalHooks() = TEditVerticalHooks{};
        EditorProjectTest::TearDown();
    }
};

TEST_F(LSDisplay, TheWindowKeepsItsAxesAndStaysOpenUntilTheEditorCloses)
{
    // The program's start-up gives the vertical editor its window and report body.
    ASSERT_TRUE(EditVerticalHooks().OpenLongSection);
    ASSERT_TRUE(EditVerticalHooks().CloseLongSection);
    ASSERT_TRUE(EditVerticalHooks().WriteAlignmentReportBody);
    EditVerticalHooks().OpenLongSection("Long Section");
    TLSDQMDisplayForm* w = LongSectionWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Model(), &LongSection());
    EXPECT_FALSE(w->MapSurface->SquareAspect);
    EXPECT_FALSE(w->SystemCloseEnabled);
    ASSERT_EQ(DisplayManager()->Displays.Count(), 1);
    // Opening again keeps the one window.
    EXPECT_EQ(OpenLongSectionWindow("Long Section"), w);
    // The user's Close does nothing; the editor's closes it.
    w->Close();
    EXPECT_EQ(DisplayManager()->Displays.Count(), 1);
    EditVerticalHooks().CloseLongSection();
    EXPECT_EQ(LongSectionWindow(), nullptr);
    EXPECT_EQ(DisplayManager()->Displays.Count(), 0);
}

// The window comes back where the user last had it.
TEST_F(LSDisplay, ThePlacementIsKeptBetweenOpenings)
{
    suite_testing::TempDir run;
    OpenLongSectionWindow("Long Section");
    ASSERT_NE(DisplayManager(), nullptr);
    DisplayManager()->RunFolder = [&run] { return run.path() + "/"; };
    TLSDQMDisplayForm* w = LongSectionWindow();
    ASSERT_NE(w, nullptr);
    w->SetBounds(40, 50, 300, 200);
    CloseLongSectionWindow();
    Application()->ProcessMessages();
    const std::string ini = suite_testing::readFile(run.path() + "/SysForms.Ini");
    EXPECT_NE(ini.find("[EditVertical]"), std::string::npos) << ini;
    w = OpenLongSectionWindow("Long Section");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), 40);
    EXPECT_EQ(w->Top(), 50);
    EXPECT_EQ(w->Width(), 300);
    CloseLongSectionWindow();
    DisplayManager()->RunFolder = [this] { return folder; };
}

TEST_F(LSDisplay, TheRoadsLongSectionExtentsAreWhatTheWindowShows)
{
    ResetRoadEditState();
    TLSDQMDisplayForm* w = OpenLongSectionWindow("Long Section");
    ASSERT_NE(w, nullptr);
    w->MapSurface->ResizeTo(400, 200);
    // Not set: the switch starts the view again from what the long section holds.
    TDQM& ls = *ProgramModels().LongSection;
    ls.FLayerManager->AddLayer("Profile");
    ls.FLayerManager->ShowLayer("Profile", false);
    ls.FLayerManager->SetCurrentLayer("Profile", true);
    for (const auto& [station, height] : {std::pair<double, double>{100, 50}, {300, 60}}) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = p.Coords[1] = 0, p.Coords[2] = height, p.Coords[3] = station;
        std::int32_t id = 0;
        ASSERT_EQ(ls.FEntityManager->AddEntity(ekPoint, &p, id), 0);
    }
    SwitchAlignmentMode(1);
    EXPECT_LE(w->MapSurface->OriginX, 100);
    EXPECT_GT(w->MapSurface->OriginX, 80);
    EXPECT_GE(w->MapSurface->LimitX, 300);
    SwitchAlignmentMode(0);
    RoadModel().masterStart = 100;
    RoadModel().masterEnd = 2100;
    RoadDataSeams().LongSectionExtentsSet = nullptr;
    RoadDataSeams().SetLongSectionExtents = nullptr;
    RoadDataSeams().SwitchEditView = nullptr;
    InstallRoadCursorSeams();
    // The road data's default extents, then its switch to the long section.
    SetLongSectionExtents(true);
    EXPECT_TRUE(RoadEditState().verticalMode);
    EXPECT_NEAR(w->MapSurface->OriginX, 100, 1e-6);
    EXPECT_NEAR(w->MapSurface->LimitX, 2100, 1e-6);
    EXPECT_NEAR(w->MapSurface->OriginY, 0, 1e-6);
    EXPECT_NEAR(w->MapSurface->LimitY, 10, 1e-6);
}

TEST_F(LSDisplay, TheReportBodyIsTheVerticalSection)
{
    const std::string path = dir.path() + "/body.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EditVerticalHooks().WriteAlignmentReportBody(f, 0);
    std::fclose(f);
    EXPECT_NE(suite_testing::readFile(path).find(LoadLangString(VerticalTitleText)), std::string::npos);
}

}  // namespace

namespace {

class LSDrawing : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        if (!DisplayManager()) SetDisplayManager(new TDisplayManager());
        DisplayManager()->RunFolder = [this] { return folder; };
        ASSERT_TRUE(RDEDInitialise());
        // The long section's drawing services, as the program's start-up gives them.
        InstallRoadDrawingSeams();
        editor_test::OpenSmallRoad(1, "Main", 500);
        RoadEditState().currentEntry = 0;
    }
    void TearDown() override
    {
        CloseLongSectionWindow();
        delete DisplayManager();
        SetDisplayManager(nullptr);
        EditorProjectTest::TearDown();
    }
    int Lines() { return LongSection().FEntityManager->Count(ekLine); }
    int Points() { return static_cast<int>(RoadDataSeams().SectionCadPoints().size()); }
    // Inserts a VIP at each station and height, each after the last; false when one is refused.
    static bool InsertVIPs(std::initializer_list<std::pair<double, double>> vips)
    {
        TAlignmentEntry& c = RoadModel().verticalChains[0];
        for (const auto& [s, h] : vips) {
            c.current = c.last;
            c.next = 0;
            if (!InsertVIPAtStation(s, h))
                return false;
        }
        return true;
    }
    // The main string's VIP records from its first (ten at most).
    static std::vector<int> VIPIds()
    {
        std::vector<int> ids;
        for (int n = RoadModel().verticalChains[0].first; n != 0 && ids.size() < 10;) {
            ids.push_back(n);
            VertIPRecord v{};
            PagedArrayGet(RoadModel().alignmentTable, n, &v);
            n = VIPGet<std::int16_t>(v, vipfield::Next);
        }
        return ids;
    }
};

TEST_F(LSDrawing, AVIPIsDrawnAgainWithItsGradeLines)
{
    ASSERT_TRUE(EditVerticalHooks().DrawVIPLines);
    ASSERT_TRUE(InsertVIPs({std::pair{0.0, 100.0}, std::pair{200.0, 104.0}, std::pair{400.0, 100.0}}));
    const std::vector<int> ids = VIPIds();
    ASSERT_EQ(ids.size(), 3u);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        VertIPRecord v{}, pv{}, nv{};
        PagedArrayGet(RoadModel().alignmentTable, ids[k], &v);
        if (k > 0) PagedArrayGet(RoadModel().alignmentTable, ids[k - 1], &pv);
        if (k + 1 < ids.size()) PagedArrayGet(RoadModel().alignmentTable, ids[k + 1], &nv);
        ComputeVIPGrades(pv, v, nv, true, k + 1 < ids.size(), k > 0);
        PagedArrayPut(RoadModel().alignmentTable, ids[k], &v);
    }
    const int lines = Lines();
    EXPECT_EQ(Points(), 0);
    int redrawn = 0;
    const auto redraw = RoadDataSeams().RedrawLongSectionView;
    RoadDataSeams().RedrawLongSectionView = [&redrawn] { ++redrawn; };
    for (int n : ids) EditVerticalHooks().DrawVIPLines(n);
    // A point at each VIP, and the two grade lines between them, shown in the long section's
    // windows at once.
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(Lines() - lines, 2);
    EXPECT_EQ(redrawn, 3);
    RoadDataSeams().RedrawLongSectionView = redraw;
    // Drawn again, the middle VIP replaces its point and lines.
    EditVerticalHooks().DrawVIPLines(ids[1]);
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(Lines() - lines, 2);
    // Nothing for a record that is not there.
    EditVerticalHooks().DrawVIPLines(0);
    EditVerticalHooks().DrawVIPLines(99999);
}

// The string's offset in the long section raises its VIP points as it raises the editor's own
// long section points.
TEST_F(LSDrawing, TheVIPsStandRaisedByTheStringsOffset)
{
    RoadEditState().stationOffsets[0] = 25;
    ASSERT_TRUE(InsertVIPs({std::pair{0.0, 100.0}, std::pair{200.0, 104.0}}));
    const std::vector<int> ids = VIPIds();
    ASSERT_EQ(ids.size(), 2u);
    for (int n : ids) EditVerticalHooks().DrawVIPLines(n);
    std::vector<std::pair<double, double>> drawn;
    for (const auto& [id, key] : RoadDataSeams().SectionCadPoints()) {
        TPointRecord r;
        LongSection().FEntityManager->GetPointRecord(id, r);
        drawn.emplace_back(double{r.Coords[3]}, double{r.Coords[2]});
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::pair<double, double>>{{0.0, 125.0}, {200.0, 129.0}}));
    EXPECT_EQ(RoadDataSeams().AddVerticalOffset(0, RoadNull), RoadNull);
}

TEST_F(LSDrawing, HorizontalCurveMarkersStandAtTheCurvesEndsAtTheDesignHeight)
{
    ASSERT_TRUE(EditVerticalHooks().DrawCurveMarkers);
    // The route: after its first IP a spiral curve about 100 (arc 40, spirals 20 and 10), an arc
    // about 300 (arc 20), an angle point, and an arc about 600 beyond the profile (no marks).
    struct Curve {
        std::uint8_t type;
        double middle, arc, in, out;
    };
    const Curve curves[] = {{1, 100, 40, 20, 10}, {0, 300, 20, 0, 0}, {3, 350, 0, 0, 0}, {0, 600, 20, 0, 0}};
    int previous = RoadModel().ipChains[0].first;
    HorizIPRecord start{};
    ReadIPRecord(RoadModel().alignmentTable, previous, start);
    start.curveType = 3;  // the start: no curve
    WriteIPRecord(RoadModel().alignmentTable, previous, start);
    for (const Curve& c : curves) {
        HorizIPRecord r{};
        r.entryOuterRadius = r.exitOuterRadius = RoadNull;
        r.curveType = c.type;
        r.middleStation = c.middle;
        r.arcLength = c.arc;
        r.entrySpiral = c.in;
        r.exitSpiral = c.out;
        const int n = AllocAlignmentRecord();
        InsertIPAfter(0, n, previous, r);
        // The stations as a computed chain gives them.
        ReadIPRecord(RoadModel().alignmentTable, n, r);
        r.curveType = c.type;
        r.middleStation = c.middle;
        r.arcLength = c.arc;
        r.entrySpiral = c.in;
        r.exitSpiral = c.out;
        WriteIPRecord(RoadModel().alignmentTable, n, r);
        previous = n;
    }
    // The profile: 100 at 0, 104 at 200, 100 at 400.
    TAlignmentEntry& v = RoadModel().verticalChains[0];
    v = TAlignmentEntry{};
    for (const auto& [s, h] : {std::pair{0.0, 100.0}, std::pair{200.0, 104.0}, std::pair{400.0, 100.0}}) {
        v.current = v.last;
        v.next = 0;
        ASSERT_TRUE(InsertVIPAtStation(s, h));
    }
    std::vector<int> vips;
    for (int n = v.first; n != 0 && vips.size() < 10;) {
        vips.push_back(n);
        VertIPRecord r{};
        PagedArrayGet(RoadModel().alignmentTable, n, &r);
        n = VIPGet<std::int16_t>(r, vipfield::Next);
    }
    for (std::size_t k = 0; k < vips.size(); ++k) {
        VertIPRecord r{}, pr{}, nr{};
        PagedArrayGet(RoadModel().alignmentTable, vips[k], &r);
        if (k > 0) PagedArrayGet(RoadModel().alignmentTable, vips[k - 1], &pr);
        if (k + 1 < vips.size()) PagedArrayGet(RoadModel().alignmentTable, vips[k + 1], &nr);
        ComputeVIPGrades(pr, r, nr, true, k + 1 < vips.size(), k > 0);
        r.curveType = 3;
        PagedArrayPut(RoadModel().alignmentTable, vips[k], &r);
    }
    InstallPlanMarkHooks();
    RoadEditState().verticalMode = true;
    EditVerticalHooks().DrawCurveMarkers();
    std::vector<std::vector<double>> marks;
    for (const TMark* m = dynamic_cast<TMarkManager&>(*LongSection().FMarkManager).First(); m; m = m->Next.get())
        marks.push_back({m->X - AddStationOffset(0, 0), m->Y, static_cast<double>(m->Shape)});
    std::sort(marks.begin(), marks.end());
    auto h = [](double s) { return s <= 200 ? 100 + 0.02 * s : 104 - 0.02 * (s - 200); };
    const std::vector<std::vector<double>> expected = {
        {60, h(60), 1}, {80, h(80), 2}, {120, h(120), 2}, {130, h(130), 1}, {290, h(290), 2}, {310, h(310), 2}};
    ASSERT_EQ(marks.size(), expected.size()) << ::testing::PrintToString(marks);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        EXPECT_NEAR(marks[k][0], expected[k][0], 1e-9) << k;
        EXPECT_NEAR(marks[k][1], expected[k][1], 1e-9) << k;
        EXPECT_EQ(marks[k][2], expected[k][2]) << k;
    }
    RoadEditState().verticalMode = false;
}

}  // namespace

namespace {

// A road opened before its long section window exists: the window, opened by the vertical editor,
// shows the road's profile, and its Extents finds it.
TEST_F(LSDrawing, AWindowOpenedAfterTheRoadShowsItsProfile)
{
    ASSERT_TRUE(InsertVIPs({std::pair{0.0, 50.0}, std::pair{300.0, 53.0}}));
    const std::vector<int> ids = VIPIds();
    ASSERT_EQ(ids.size(), 2u);
    VertIPRecord a{}, b{};
    PagedArrayGet(RoadModel().alignmentTable, ids[0], &a);
    PagedArrayGet(RoadModel().alignmentTable, ids[1], &b);
    ComputeVIPGrades(VertIPRecord{}, a, b, true, true, false);
    ComputeVIPGrades(a, b, VertIPRecord{}, true, false, true);
    PagedArrayPut(RoadModel().alignmentTable, ids[0], &a);
    PagedArrayPut(RoadModel().alignmentTable, ids[1], &b);
    // The opened road is drawn while no long section window is open.
    ASSERT_TRUE(RoadDataSeams().ShowOpenedRoad);
    RoadDataSeams().ShowOpenedRoad(1, 0);
    ASSERT_EQ(Points(), 2);
    EditVerticalHooks().OpenLongSection("Long Section");
    TLSDQMDisplayForm* w = LongSectionWindow();
    ASSERT_NE(w, nullptr);
    const double offset = AddStationOffset(0, 0);
    auto covers = [&](const char* when) {
        const TMapSurface& m = *w->MapSurface;
        EXPECT_LE(m.OriginX, offset + 0.001) << when;
        EXPECT_GE(m.LimitX, offset + 299.999) << when;
        EXPECT_LE(m.OriginY, 50.001) << when;
        EXPECT_GE(m.LimitY, 52.999) << when;
        // Not a window of the whole world either: the profile fills a fair part of it.
        EXPECT_LT(m.LimitX - m.OriginX, 3000) << when;
        EXPECT_LT(m.LimitY - m.OriginY, 300) << when;
    };
    covers("opened");
    // The window moved away, Extents brings the profile back.
    w->MapSurface->SetWindow(-5, -5, 5, 5, 0);
    w->Model()->SetCurrentView(w->View());
    w->Model()->FViewManager->ZoomExtents(true, true);
    covers("extents");
}

}  // namespace

namespace {

// Beginning the vertical edit, the long section picks every kind but polylines and hatched areas.
TEST_F(LSDrawing, TheVerticalEditSetsTheLongSectionsPickFilter)
{
    ASSERT_TRUE(InsertVIPs({{0, 100}, {250, 104}, {500, 100}}));
    ASSERT_NE(LongSection().Configuration(), nullptr);
    LongSection().Configuration()->PickFilter = 1;
    TEditRoadVerticalForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_EQ(LongSection().Configuration()->PickFilter, DefaultPickFilter);
    f.CloseButClick(f.CloseBut);
}

}  // namespace

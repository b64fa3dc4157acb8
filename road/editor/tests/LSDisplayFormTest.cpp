// The vertical editor's long-section window: on the long-section model, without square aspect,
// kept open against the user's Close while the editor has it; and the report body it is given.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/LSDisplayForm.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/reports/AlignmentReport.h"

#include <cstdio>

namespace {

class LSDisplay : public EditorProjectTest {
protected:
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
        ASSERT_TRUE(RDEDInitialise());
        // The long section's drawing services, as the program's start-up gives them.
        InstallRoadDrawingSeams();
        editor_test::OpenSmallRoad(1, "Main", 500);
        RoadEditState().currentEntry = 0;
    }
    int Lines() { return LongSection().FEntityManager->Count(ekLine); }
    int Points() { return static_cast<int>(RoadDataSeams().SectionCadPoints().size()); }
};

TEST_F(LSDrawing, AVIPIsDrawnAgainWithItsGradeLines)
{
    ASSERT_TRUE(EditVerticalHooks().DrawVIPLines);
    TAlignmentEntry& c = RoadModel().verticalChains[0];
    for (const auto& [s, h] : {std::pair{0.0, 100.0}, std::pair{200.0, 104.0}, std::pair{400.0, 100.0}}) {
        c.current = c.last;
        c.next = 0;
        ASSERT_TRUE(InsertVIPAtStation(s, h));
    }
    std::vector<int> ids;
    for (int n = c.first; n != 0 && ids.size() < 10;) {
        ids.push_back(n);
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, n, &v);
        n = VIPGet<std::int16_t>(v, vipfield::Next);
    }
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
    for (int n : ids) EditVerticalHooks().DrawVIPLines(n);
    // A point at each VIP, and the two grade lines between them.
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(Lines() - lines, 2);
    // Drawn again, the middle VIP replaces its point and lines.
    EditVerticalHooks().DrawVIPLines(ids[1]);
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(Lines() - lines, 2);
    // Nothing for a record that is not there.
    EditVerticalHooks().DrawVIPLines(0);
    EditVerticalHooks().DrawVIPLines(99999);
}

}  // namespace

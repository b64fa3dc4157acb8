// The vertical editor's long-section window: on the long-section model, without square aspect,
// kept open against the user's Close while the editor has it; and the report body it is given.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/mapctrls.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/LSDisplayForm.h"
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

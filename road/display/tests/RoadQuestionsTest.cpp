// The road data's questions and road information flags once the display model's seams are
// installed, as the program installs them at its start: a question is a box the user answers, and
// the flags land in the road status cache.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/DisplaySeams.h"
#include "road/display/MessageBoxes.h"
#include "road/display/RoadStatus.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/PellamState.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace {

class RoadQuestionsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        keptRoad = RoadDataSeams();
        keptShell = VesqorSeams();
        keptDisplay = DisplaySeams();
        InstallDisplayModelSeams();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        SetRoadDataDir(dir.path());
        SetProjectDirs(dir.path() + "/", "", "", "", "");
        ResetRoadStatusCache();
    }
    void TearDown() override
    {
        ResetRoadStatusCache();
        RoadFlags() = TRoadFlags{};
        ResetRoadContext();
        RoadDataSeams() = keptRoad;
        VesqorSeams() = keptShell;
        DisplaySeams() = keptDisplay;
        DisplayTest::TearDown();
    }
    // A modified road 7 named "Bypass" is open.
    void OpenModifiedRoad()
    {
        SetCurrentRoadIndex(7);
        RoadModel().roadName = "Bypass";
        RoadFlags() = TRoadFlags{};
        RoadFlags().modified = true;
    }
    suite_testing::TempDir dir;
    TRoadDataSeams keptRoad;
    TVesqorSeams keptShell;
    TDisplaySeams keptDisplay;
};

TEST_F(RoadQuestionsTest, ClosingAModifiedRoadAsksTheUser)
{
    // Cancel keeps the road open and modified; the question names the road.
    OpenModifiedRoad();
    {
        CScriptedPrompter prompter{IDCANCEL};
        CPrompterScope scope(prompter);
        EXPECT_FALSE(CloseRoad(true, false));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_NE(prompter.LastText().find("Bypass"), std::string::npos) << prompter.LastText();
        EXPECT_EQ(prompter.Remaining(), 0);
    }
    EXPECT_TRUE(RoadModified());
    // No discards the changes: nothing is written and the road is no longer modified.
    {
        CScriptedPrompter prompter{IDNO};
        CPrompterScope scope(prompter);
        EXPECT_TRUE(CloseRoad(true, false));
        EXPECT_EQ(prompter.Prompts().size(), 1u);
    }
    EXPECT_FALSE(RoadModified());
    EXPECT_FALSE(std::filesystem::exists(dir.file("RDEF007")));
}

TEST_F(RoadQuestionsTest, RoadInformationFlagsGoToTheStatusCache)
{
    OpenCurrentRoadStatus();
    std::array<std::uint8_t, 32> flags{};
    // The saved road definition marks its road present (group 5); another operation clears it.
    RoadDataSeams().SetRoadInfoFlag(9, 5, 2);
    GetRoadFileFlags(5, flags);
    EXPECT_EQ(flags[1], 2);
    RoadDataSeams().SetRoadInfoFlag(9, 5, 0);
    GetRoadFileFlags(5, flags);
    EXPECT_EQ(flags[1], 0);
}

// The road data's progress goes to the main window's message line: loading the design
// sections names what is read and the line goes back to the idle hint after.
TEST_F(RoadQuestionsTest, ProgressLinesGoToTheMessageLine)
{
    std::vector<std::string> lines;
    PellamState().Hooks.StatusText = [&](const std::string& text) { lines.push_back(text); };
    SetCurrentRoadIndex(7);
    ReleaseDesXS();
    ASSERT_TRUE(EnsureDesXSLoaded());
    PellamState().Hooks.StatusText = nullptr;
    ReleaseDesXS();
    EXPECT_EQ(lines, (std::vector<std::string>{LoadLangString(8477) + "...", LoadLangString(20564)}));
}

}  // namespace

#include "road/shell/VesqorSeams.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/mfc/Prompter.h"

namespace {

class RunTimeTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        ResetMessageDepth();
    }
};

TEST_F(RunTimeTest, ErrorCodesMapToTheirTexts)
{
    const struct {
        int code, text;
    } numbered[] = {{2, 2894},   {3, 4305},   {6, 4308},   {12, 4309},  {15, 4310},  {17, 4312},  {51, 4313},
                    {52, 4314},  {76, 4338},  {78, 4339},  {81, 4342},  {82, 4314},  {83, 4343},  {85, 4345},
                    {86, 5024},  {87, 5025},  {88, 6720},  {89, 6721},  {100, 4346}, {106, 4352}, {120, 4817},
                    {150, 4353}, {151, 697},  {152, 173},  {153, 4354}, {157, 4358}, {158, 572},  {159, 4359},
                    {162, 4362}, {200, 4363}, {205, 4368}, {207, 4369}, {216, 13294}, {77, 4370}, {0, 4370},
                    {206, 4370}, {999, 4370}};
    for (const auto& c : numbered) {
        EXPECT_EQ(LoadLangString(c.text), RuntimeErrorText(c.code)) << c.code;
        EXPECT_EQ(std::string::npos, RuntimeErrorText(c.code).find("Language error")) << c.code;
    }
    EXPECT_EQ(RuntimeErrorText(52), RuntimeErrorText(82));
    EXPECT_EQ("OVR: Overlay file not found", RuntimeErrorText(42));
    EXPECT_EQ("OVR: NOT enough EMS memory", RuntimeErrorText(46));
    EXPECT_EQ("Attempt to claimheap after PAS_Init init", RuntimeErrorText(1000));
}

TEST_F(RunTimeTest, BeginAndEndMessagesGoToTheDisplayModel)
{
    std::vector<std::string> shown;
    int cleared = 0;
    VesqorSeams().ShowInfo = [&](const std::string& t) { shown.push_back(t); };
    VesqorSeams().ClearMessageText = [&] { ++cleared; };
    BeginMessage("Computing sections");
    BeginMessage("Road 3");
    EXPECT_EQ(2, MessageDepth());
    EndMessage();
    EndMessage();
    EXPECT_EQ(0, MessageDepth());
    EXPECT_EQ((std::vector<std::string>{"Computing sections", "Road 3"}), shown);
    EXPECT_EQ(2, cleared);
    VesqorSeams().ShowInfo = nullptr;
    VesqorSeams().ClearMessageText = nullptr;

    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ShowRoadError("No natural surface");
    EXPECT_EQ("No natural surface", prompter.LastText());
}

using RunTimeDeathTest = RunTimeTest;

TEST_F(RunTimeDeathTest, AssertionsAndFatalErrorsEndTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(EndMessage(), ::testing::ExitedWithCode(FatalExitCode), "ASSERT failed!\n\rMSGutils: unmatched EndMessage");
    EXPECT_EXIT(Assert(false, "road 100% wrong"), ::testing::ExitedWithCode(FatalExitCode), "road 100% wrong");
    EXPECT_EXIT(FatalError("Template file damaged"), ::testing::ExitedWithCode(FatalExitCode),
                "Template file damaged\n\rAborting...");
    Assert(true, "never shown");
}

}  // namespace

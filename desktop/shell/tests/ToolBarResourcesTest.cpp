// The application's tool bars as the cool bar shows them: each band's buttons come from its tool
// bar resource, with the short names from the commands' strings.
#include "desktop/shell/CMainCoolBar.h"

#include "framework/app/tDesktop.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class ToolBarResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tDesktop::Reset();
        tAppConfig::Initialise();
        ASSERT_NE(CUiResources::LoadLibrary("brannock/Brannock"), nullptr);
        // The timeline bands' commands are the timeline's, named in its string table, which the
        // program holds once the timeline is there.
        timelineTexts = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(timelineTexts, nullptr);
        tResourceModules::AddExtension(timelineTexts);
    }
    void TearDown() override
    {
        tResourceModules::RemoveExtension(timelineTexts);
        tAppConfig::Shutdown();
        tDesktop::Reset();
    }
    const tStringTable* timelineTexts = nullptr;
};

TEST_F(ToolBarResourcesTest, EachBandShowsTheButtonsOfItsResource)
{
    struct Case {
        int band;
        UINT resource;
        std::vector<int> commands;     // 0: a separator
        std::vector<std::string> names;  // of the buttons, separators left out
    };
    const Case cases[] = {
        {33238, 2014, {32874, 34059, 33438, 0, 33256, 33255},
         {"Close Project", "Reopen Project", "Copy Project", "Survey Workspace", "CAD Workspace"}},
        {33233, 221, {104, 105, 0, 57643, 57644}, {"New Project", "Open Project", "Undo", "Redo"}},
        {33235, 101, {117, 118, 119, 164, 0, 33094, 33178, 33334},
         {"Zoom In", "Zoom Out", "Pan", "Select", "List Bar", "Utility Panel", "List Window"}},
        {33239, 31130, {32853, 32928, 33032, 0, 133, 32847, 32935, 33016, 59417},
         {"Clear Selection", "Select by Query", "Select by Type", "Styles", "Layer Manager", "Pan To", "Measure",
          "Inverse"}},
        {33241, 257, {32454, 32458, 32455, 32456, 32459, 32298},
         {"Static occupations", "Kinematic occupations", "Events", "Baselines", "Satellites", "Ephemerides"}},
        {33237, 2011, {32282, 32318}, {"Summary list", "Satellite chart"}},
    };
    CMainCoolBar bar;
    ASSERT_TRUE(bar.OnCreateBands());
    for (const Case& c : cases) bar.ShowBand(c.band, true);
    const std::vector<coolbar::Band> shown = bar.DescribeBands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        const CToolBarRes* res = CUiResources::FindToolBar(c.resource);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(std::vector<int>(res->buttons.begin(), res->buttons.end()), c.commands);
        const coolbar::Band* band = nullptr;
        for (const coolbar::Band& b : shown)
            if (b.id == c.band) band = &b;
        ASSERT_NE(band, nullptr);
        std::vector<int> commands;
        std::vector<std::string> names;
        for (const coolbar::Button& b : band->buttons) {
            commands.push_back(b.command);
            if (b.command) names.push_back(b.text);
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(names, c.names);
    }
}

// A frame whose route answers two of the timeline bands' commands as a shown timeline does: a
// display filter that is on, and a command with nothing to work on.
class TimelineRouteFrame : public CFrameWnd {
public:
    void OnUpdateSatellites(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateChart(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateEvents(CCmdUI* ui) { ui->SetCheck(0); }
    void OnCommandAny() { ++presses; }
    int presses = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimelineRouteFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(32459, OnUpdateSatellites)
    ON_UPDATE_COMMAND_UI(32318, OnUpdateChart)
    ON_UPDATE_COMMAND_UI(32455, OnUpdateEvents)
    ON_COMMAND(32459, OnCommandAny)
END_MESSAGE_MAP()

TEST_F(ToolBarResourcesTest, TimelineBandButtonsFollowTheirCommandsRoute)
{
    auto* frame = new TimelineRouteFrame;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    {
        CMainCoolBar bar;
        ASSERT_TRUE(bar.OnCreateBands());
        ASSERT_TRUE(bar.CreateBarWindows(frame));
        bar.ShowBand(33241, true);
        bar.ShowBand(33237, true);
        struct Shown {
            bool enabled, checked;
        };
        std::map<int, Shown> shown;
        for (const coolbar::Band& band : bar.DescribeBands())
            if (band.id == 33241 || band.id == 33237)
                for (const coolbar::Button& b : band.buttons)
                    if (b.command) shown[b.command] = Shown{b.enabled, b.checked};
        ASSERT_EQ(shown.size(), 8u);
        EXPECT_TRUE(shown[32459].enabled && shown[32459].checked);  // the satellites show: pressed
        EXPECT_TRUE(shown[32455].enabled && !shown[32455].checked);  // events hidden: raised
        EXPECT_FALSE(shown[32318].enabled);
        // A command nobody on the route handles shows greyed and raised.
        EXPECT_FALSE(shown[32454].enabled || shown[32454].checked);
        bar.PressBandButton(33241, 32459);
        EXPECT_EQ(frame->presses, 1);
        bar.ShowBand(33241, false);
        bar.PressBandButton(33241, 32459);  // a hidden band's button does nothing
        EXPECT_EQ(frame->presses, 1);
    }
    frame->DestroyWindow();
}

TEST_F(ToolBarResourcesTest, StandardBarToolTips)
{
    const CToolBarRes* res = CUiResources::FindToolBar(221);
    ASSERT_NE(res, nullptr);
    std::vector<std::string> tips;
    for (UINT command : res->buttons)
        if (command) tips.push_back(CMainCoolBar::StandardToolTipText(static_cast<int>(command), true, "Undo Move Point", "Redo Delete Line").GetString());
    EXPECT_EQ(tips, (std::vector<std::string>{"New Project", "Open Project", "Undo Move Point", "Redo Delete Line"}));
    // Without a document the undo buttons fall back to their strings.
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(57643, false, "Undo Move Point", ""), "Undo");
    EXPECT_STREQ(CMainCoolBar::StandardToolTipText(57644, false, "", "Redo Delete Line"), "Redo");
}

} // namespace

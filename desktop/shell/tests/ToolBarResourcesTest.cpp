// The application's tool bars as the cool bar shows them: each band's buttons come from its tool
// bar resource, with the short names from the commands' strings.
#include "desktop/shell/CMainCoolBar.h"

#include "components/desktopfw/app/tDesktop.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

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
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        tDesktop::Reset();
    }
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
        {33241, 257, {}, {}},
        {33237, 2011, {}, {}},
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

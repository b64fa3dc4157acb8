// The display model's message line once the display window seams are installed: its texts go to
// the main window's first status bar panel and its progress to the main window's indicator, never
// into a message box (a stakeout run showed one box for every station it staked).
#include "platform/mfc/Prompter.h"
#include "road/display/DisplayForms.h"
#include "road/display/MessageBoxes.h"
#include "road/shell/PellamState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageLine, TextsAndProgressGoToTheMainWindowNotIntoBoxes)
{
    const TMessageHooks kept = MessageHooks();
    const TPellamHooks keptShell = PellamState().Hooks;
    InstallDisplayWindowSeams();
    std::vector<std::string> status;
    std::vector<int> progress;
    PellamState().Hooks.StatusText = [&](const std::string& text) { status.push_back(text); };
    PellamState().Hooks.Progress = [&](int percent) { progress.push_back(percent); };
    CScriptedPrompter prompter;
    {
        CPrompterScope scope(prompter);
        ShowMessageText("Staking station 1000.000");
        ShowProgress(150);
        ClearMessageText();
    }
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_EQ(status, (std::vector<std::string>{"Staking station 1000.000", ""})) << "cleared: the default text";
    EXPECT_EQ(progress, std::vector<int>{100});
    MessageHooks() = kept;
    PellamState().Hooks = keptShell;
}

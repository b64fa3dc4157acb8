/*
 * Checks the message box functions in two states: with no prompter installed, where the box's
 * default button is the answer, and inside a scope that installs a scripted one, which hands out
 * its answers in order and records each prompt.
 */
#include "platform/mfc/Prompter.h"

#include <gtest/gtest.h>

namespace {

TEST(Prompter, StandardPrompterAnswersTheDefaultButton)
{
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY},  // no fourth button: the first
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3 | MB_HELP, IDCONTINUE},
    };
    for (const auto& c : cases) EXPECT_EQ(AfxMessageBox("text", c.type), c.answer) << std::hex << c.type;
}

TEST(Prompter, ScriptedAnswersAndRecordedPrompts)
{
    // Two answers for three prompts: the third box falls back to its default button but is still
    // recorded, hence the count of three below.
    CScriptedPrompter script{IDNO, IDCANCEL};
    {
        CPrompterScope scope(script);
        EXPECT_EQ(AfxMessageBox("Delete the points?", MB_YESNO, 77), IDNO);
        EXPECT_EQ(PrompterMessageBox("Save changes?", "Project", MB_YESNOCANCEL), IDCANCEL);
        EXPECT_EQ(AfxMessageBox("Done"), IDOK);  // script used up: the default button
    }
    ASSERT_EQ(script.Prompts().size(), 3u);
    EXPECT_EQ(script.Prompts()[0].text, "Delete the points?");
    EXPECT_EQ(script.Prompts()[0].helpId, 77u);
    EXPECT_EQ(script.Prompts()[1].caption, "Project");
    EXPECT_EQ(script.Prompts()[1].type, MB_YESNOCANCEL);
    // The scope restored the standard prompter.
    EXPECT_EQ(AfxSetPrompter(nullptr), nullptr);
    // Asked outside the scope, so the script's record must not grow.
    EXPECT_EQ(AfxMessageBox("again"), IDOK);
    EXPECT_EQ(script.Prompts().size(), 3u);
}

} // namespace

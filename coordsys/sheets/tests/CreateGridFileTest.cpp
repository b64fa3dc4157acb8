// The grid import dialog: its checks on OK, the description field only when the generator stores
// one, Browse through the chooser, and the name edit that takes only letters, digits and "_".
#include "coordsys/sheets/CEditCreateGridFile.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "platform/win/UiThread.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace create_grid_file_test {

// Drives the modal import dialog without a user. A test passes its actions to run, which queues
// them on the scripted front end and then enters DoModal; afterwards the test compares the
// dialog's members, the recorded prompts and the beeps. The fixture writes a small input file that
// serves as the valid choice, and its scope objects cover the whole test, so prompts and beeps add
// up over several dialogs.
class CreateGridFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        input = dir.file("points.txt");
        std::ofstream(input) << "1 2 3\n";
        // The hook captures this fixture, so TearDown has to put the former one back before the
        // fixture is destroyed.
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override { win::setBeepHook(previousBeep); }
    // Runs the dialog with the user's actions; true when it ended with OK.
    bool run(CEditCreateGridFile& dialog, const std::function<void(CEditCreateGridFile&)>& act)
    {
        // Queued first, because DoModal returns only once the dialog has ended.
        frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<CEditCreateGridFile&>(w);
            act(d);
            // Actions that end in a refused OK leave the dialog open; cancelling it here lets
            // DoModal return and makes run give false.
            if (!d.IsEnded())
                d.EndDialog(IDCANCEL);
        });
        return dialog.DoModal() == IDOK;
    }
    static void set(CEditCreateGridFile& d, int id, const std::string& text) { d.GetDlgItem(id)->SetWindowText(text.c_str()); }
    static std::string text(CEditCreateGridFile& d, int id)
    {
        CString t;
        d.GetDlgItem(id)->GetWindowText(t);
        return t.GetString();
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir dir;
    std::string input;
    // Members are destroyed in reverse order, so a scope declared after its object is gone before
    // the object is.
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(CreateGridFile, OkChecksFileNameAndDescription)
{
    // In a refused case focus is the control that must hold the focus afterwards. The cases sit
    // around the limits: a name of 9 characters is one too many for 8, a description of 33 one too
    // many for 32. The "*.txt" case passes because points.txt matches it.
    struct Case {
        const char* what;
        std::string file, name, description;
        int focus;
        const char* message;  // none: accepted
    } cases[] = {
        {"accepted", input, "GEOID_1", "A geoid of ours", 0, nullptr},
        {"wildcards as a search", dir.file("*.txt"), "G", "", 0, nullptr},
        {"missing file", dir.file("gone.txt"), "GEOID", "", 1039, "File does not exist or is not accessible."},
        {"empty name", input, "", "", 1040, "Please enter a valid name for the output grid (8 characters max)."},
        {"nine characters", input, "ABCDEFGHI", "", 1040,
         "Please enter a valid name for the output grid (8 characters max)."},
        {"long description", input, "GEOID", std::string(33, 'd'), 1041,
         "Please enter a valid description for the output grid (32 characters max)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEditCreateGridFile dialog(TRUE);
        // The prompter keeps the prompts of the earlier cases, so an accepted case is judged by
        // the count not growing.
        const std::size_t prompts = prompter.Prompts().size();
        const bool ok = run(dialog, [&](CEditCreateGridFile& d) {
            set(d, 1039, c.file);
            set(d, 1040, c.name);
            set(d, 1041, c.description);
            d.PressEnter();
            // Checked while the dialog is still open, since run ends it right after these actions.
            if (c.message) {
                EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focus));
            }
        });
        EXPECT_EQ(ok, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(lastPrompt(), c.message);
        } else {
            EXPECT_EQ(prompter.Prompts().size(), prompts);
            EXPECT_EQ(std::string(dialog.m_strOutputName.GetString()), c.name);
            EXPECT_EQ(std::string(dialog.m_strDescription.GetString()), c.description);
        }
    }
}

// Without description support the field is hidden and the description is "Default"; Browse puts
// the chosen file into the input field.
TEST_F(CreateGridFile, WithoutDescriptionAndBrowse)
{
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    // The answer must be waiting before the click on 1043 asks for a file.
    chooser.AnswerFile({CString(input.c_str())});
    CEditCreateGridFile dialog(FALSE);
    EXPECT_TRUE(run(dialog, [&](CEditCreateGridFile& d) {
        EXPECT_FALSE(d.GetDlgItem(1041)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(1047)->IsWindowVisible());
        static_cast<CButton*>(d.GetDlgItem(1043))->Click();
        EXPECT_EQ(text(d, 1039), input);
        set(d, 1040, "NAME");
        d.PressEnter();
    }));
    EXPECT_EQ(std::string(dialog.m_strDescription.GetString()), "Default");
    EXPECT_EQ(std::string(dialog.m_strInputFile.GetString()), input);
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
}

// Restricted: "-" and blanks beep and are ignored, a paste keeps the rest and beeps once; the
// description edit takes them.
TEST_F(CreateGridFile, NameEditTakesLettersDigitsAndUnderscore)
{
    CEditCreateGridFile dialog(TRUE);
    // The result is not used: nothing here presses OK, so run cancels the dialog.
    run(dialog, [&](CEditCreateGridFile& d) {
        for (char c : std::string("a-b _1"))
            d.m_nameEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
        EXPECT_EQ(text(d, 1040), "ab_1");
        // Of the six characters typed, "-" and the blank are dropped with one beep apiece.
        EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONWARNING, MB_ICONWARNING}));
        d.m_nameEdit.SetWindowText("my grid 2");
        // The caret stands behind the ninth character. The paste handling takes out two blanks, so
        // the caret must end at 9 - 2 = 7, the end of "mygrid2".
        d.m_nameEdit.SetSel(9, 9);
        d.m_nameEdit.SendMessage(0x0302, 0, 0);  // WM_PASTE
        EXPECT_EQ(text(d, 1040), "mygrid2");
        int start = -1, end = -1;
        d.m_nameEdit.GetSel(start, end);
        EXPECT_EQ(start, 7);
        // Two beeps from typing and one for the paste, although it lost two characters.
        EXPECT_EQ(beeps.size(), 3u);
        for (char c : std::string("a-b c"))
            d.m_descriptionEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
        EXPECT_EQ(text(d, 1041), "a-b c");
        EXPECT_EQ(beeps.size(), 3u);
    });
}

}  // namespace create_grid_file_test

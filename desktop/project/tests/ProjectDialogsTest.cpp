// The new project and copy project dialogs: what they refuse, and what they hand back.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/project/tCopyProjectTo.h"
#include "desktop/project/tNewProject.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Chooser.h"
#include "platform/gdi/CDC.h"
#include "platform/win/Registry.h"
#include "platform/win/UiThread.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace project_dialogs_test {

using shell_test::MakeProject;
using shell_test::Shell;
namespace fs = std::filesystem;

void useTemplates(Shell& shell)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths"), ERROR_SUCCESS);
    // A failed ASSERT leaves only this helper, so the calling test would still go on, without its
    // templates.
    ASSERT_EQ(key.writeString("Project Template Path", shell.dir.file("Template").c_str()), ERROR_SUCCESS);
    MakeProject(shell.dir.file("Template/Metric"));
    MakeProject(shell.dir.file("Template/Imperial"));
    WritePrivateProfileString("Headers", "Title", "Metric template", shell.dir.file("Template/Metric/qvx_v160.ini").c_str());
    tAppConfig::Put("Paths", "Project Home Path", tString(shell.dir.file("Projects").c_str()));
    // Just the start of "Metric" is stored, and the dialog is still expected to preselect that
    // template.
    tAppConfig::Put("General", "Template", tString("Met"));
}

// Gives an empty string when there was no prompt yet, since back() on an empty list is undefined.
std::string lastPrompt(Shell& shell)
{
    return shell.prompter.Prompts().empty() ? std::string() : std::string(shell.prompter.Prompts().back().text.GetString());
}


// A refusal leaves the dialog open, so one DoModal() covers all the bad names and then the longest
// name that fits.
TEST(NewProjectDialog, ChecksTheNameAndMakesTheFolder)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    useTemplates(shell);
    fs::create_directories(shell.dir.file("Projects/Taken"));
    const std::string projects = shell.dir.file("Projects");
    shell.frontEnd.Add([&](CWnd& w) {
        // A cast to a reference throws if some other window turns up, so the handler cannot go on
        // with the wrong dialog.
        auto& d = dynamic_cast<tNewProject&>(w);
        EXPECT_EQ(std::string(d.TemplateName.GetString()), "Metric") << "the stored template is preselected";
        auto* details = dynamic_cast<CListCtrl*>(d.GetDlgItem(1281));
        ASSERT_EQ(details->GetItemCount(), 2);
        EXPECT_EQ(std::string(details->GetItemText(1, 1).GetString()), "Metric template");
        struct Case {
            std::string name;
            const char* message;  // the start of the refusal
        };
        // The path is the folder, a slash and the name. With a folder of 50 characters the name
        // gets 150, and 50 + 1 + 150 makes 201.
        const std::string longName(200 - projects.size() - 1 + 1, 'x');  // one character too many
        // "/" stands for a message that begins with the path. The empty text for ".." matches
        // whatever is said, so there only the number of prompts counts.
        const Case cases[] = {
            {"", "Enter a name"}, {"Taken", "/"}, {"a/b", "\"a/b\" cannot be"}, {"..", ""}, {longName, "A project path may have at most 200"},
        };
        for (const Case& c : cases) {
            const size_t before = shell.prompter.Prompts().size();
            d.SetDlgItemText(1006, c.name.c_str());
            d.OnOK();
            EXPECT_EQ(shell.prompter.Prompts().size(), before + 1) << c.name;
            // rfind() from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(lastPrompt(shell).rfind(c.message, 0), 0u) << c.name << ": " << lastPrompt(shell);
        }
        EXPECT_FALSE(fs::exists(projects + "/" + longName));
        // Exactly 200 characters is accepted, counted as characters: "\xC3\xA9" is one in two bytes.
        d.SetDlgItemText(1006, ("\xC3\xA9" + longName.substr(2)).c_str());
        d.OnOK();
    });
    tNewProject dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The accepted name has one two-byte letter in place of two x's. The path keeps the 201 bytes
    // of the refused one but has 200 characters, so a limit counted in bytes would have refused
    // it.
    EXPECT_EQ(dialog.NewProjectPath.GetLength(), 201);
    EXPECT_EQ(PathCharacterCount(dialog.NewProjectPath), 200);
    EXPECT_TRUE(fs::is_directory(dialog.NewProjectPath.GetString()));
    EXPECT_EQ(dialog.CreateAsTemplate, 0);
    tString stored;
    tAppConfig::Get("General", "Template", stored);
    // OK replaces the stored "Met" with the full name.
    EXPECT_EQ(std::string(stored.GetString()), "Metric");
}

// Four templates are spoiled, each in its own way, beside the two whole ones from useTemplates().
TEST(NewProjectDialog, TemplatesThatCannotGiveAWholeProjectAreNotOfferedAndTheLineSaysWhy)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    useTemplates(shell);
    // Incomplete: the settings files without the database; or the database without options.
    MakeProject(shell.dir.file("Template/No database"));
    fs::remove(shell.dir.file("Template/No database/qvx_v160.MDB"));
    MakeProject(shell.dir.file("Template/No options"));
    fs::remove(shell.dir.file("Template/No options/options.ini"));
    // A database file that is not a database (cut to nothing, as a failed copy leaves it).
    MakeProject(shell.dir.file("Template/Broken"));
    fs::resize_file(shell.dir.file("Template/Broken/qvx_v160.MDB"), 0);
    // A settings file that is a folder cannot be read as one.
    MakeProject(shell.dir.file("Template/Odd"));
    // The file has to go first, as a folder cannot be made under a name that a file holds.
    fs::remove(shell.dir.file("Template/Odd/qvx_v160.ini"));
    fs::create_directories(shell.dir.file("Template/Odd/qvx_v160.ini"));
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNewProject&>(w);
        auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(1041));
        std::vector<std::string> offered;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            offered.push_back(text.GetString());
        }
        // Sorted, so that the comparison does not depend on the order of the list.
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, (std::vector<std::string>{"Imperial", "Metric"}));
        CString line;
        d.GetDlgItemText(1042, line);
        const std::string why = line.GetString();
        // Each reason is looked for by itself, so their order in the line does not matter.
        for (const char* expected : {"Not offered: Broken (its qvx_v160.MDB is not a project database)",
                                     "Not offered: No database (it has no qvx_v160.MDB)",
                                     "Not offered: No options (it has no options.ini)",
                                     "Not offered: Odd (it has no qvx_v160.ini)"})
            EXPECT_NE(why.find(expected), std::string::npos) << why;
        // A template named in the settings that is not whole is refused on OK, as a missing one.
        d.TemplateName = "Broken";
        d.SetDlgItemText(1006, "Site");
        const size_t before = shell.prompter.Prompts().size();
        // With no row selected, the name set above is what remains to be refused.
        list->SetCurSel(-1);
        d.OnOK();
        ASSERT_EQ(shell.prompter.Prompts().size(), before + 1);
        EXPECT_EQ(lastPrompt(shell), "Choose the template the new project starts from.");
        EXPECT_FALSE(fs::exists(shell.dir.file("Projects/Site")));
        // The refused OK left the dialog open, so DoModal() needs this to return.
        d.OnCancel();
    });
    tNewProject dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The details list shows each caption of the template's settings whole ("Coordinate System:"
// was cut to "Coordin..."): measured in the list's font, every caption with the list's insets on
// either side fits its column.
TEST(NewProjectDialog, EveryCaptionOfTheDetailsFitsItsColumn)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    useTemplates(shell);
    const std::string ini = shell.dir.file("Template/Metric/qvx_v160.ini");
    for (const auto& [key, value] : {std::pair{"Coordinate System", "Default"}, {"Zone", "Default"}, {"Datum", "WGS 1984"}})
        WritePrivateProfileString("Projection Details", key, value, ini.c_str());
    // A heading with an empty value must get a row and a caption too.
    WritePrivateProfileString("Headers", "Job number", "", ini.c_str());
    std::vector<std::string> captions;
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNewProject&>(w);
        auto* details = dynamic_cast<CListCtrl*>(d.GetDlgItem(1281));
        ASSERT_NE(details, nullptr);
        CClientDC dc(details);
        constexpr int kInsets = 2 * 3;  // the list view's text insets, left and right
        for (int i = 0; i < details->GetItemCount(); ++i) {
            const std::string caption = details->GetItemText(i, 0).GetString();
            captions.push_back(caption);
            // A caption 80 pixels wide needs a column of at least 86.
            EXPECT_LE(dc.GetTextExtent(caption).cx + kInsets, details->GetColumnWidth(0)) << caption;
        }
        d.OnCancel();
    });
    tNewProject dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The loop over the rows would pass on an empty list, so the captions are compared as well:
    // the location first, then the projection details, then the headings.
    EXPECT_EQ(captions, (std::vector<std::string>{"Location", "Coordinate System:", "Zone:", "Datum:", "Title:", "Job number:"}));
}

// Browse stores the chosen folder at once, while the dialog is still up. Cancel therefore has to
// put back the folder that useTemplates() stored.
TEST(NewProjectDialog, BrowseThenCancelForgetsTheFolderAndTemplatesOnlyBeep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    useTemplates(shell);
    int beeps = 0;
    // The hook that was in place is returned and put back at the end, because this one refers to a
    // local counter and must not outlive the test.
    win::BeepHook before = win::setBeepHook([&](UINT) { ++beeps; });
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNewProject&>(w);
        CScriptedChooser chooser;
        CChooserScope scope(chooser);
        // A folder among the templates gets a beep; the one answered next lies outside them and is
        // taken.
        chooser.AnswerFolder(shell.dir.file("Template/Metric").c_str());
        d.OnBrowse();
        EXPECT_EQ(beeps, 1);
        chooser.AnswerFolder(shell.dir.file("Elsewhere").c_str());
        d.OnBrowse();
        // Both answers are used up, so each OnBrowse() did ask the chooser.
        EXPECT_EQ(chooser.Remaining(), 0);
        tString now;
        tAppConfig::Get("Paths", "Project Home Path", now);
        EXPECT_EQ(std::string(now.GetString()), shell.dir.file("Elsewhere"));
        d.OnTemplateRadio();
        EXPECT_FALSE(d.GetDlgItem(3)->IsWindowEnabled());
        d.OnCancel();
    });
    tNewProject dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    win::setBeepHook(before);
    tString after;
    tAppConfig::Get("Paths", "Project Home Path", after);
    EXPECT_EQ(std::string(after.GetString()), shell.dir.file("Projects"));
}

TEST(CopyProjectDialog, NameStaysInTheChosenFolder)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    MakeProject(shell.dir.file("Copies/Existing"));
    // Names that make the target 201 and 200 characters ("\xC3\xA9" is one character in two bytes).
    const std::string folder = shell.dir.file("New/Folder") + "/";
    // The folder ends in its slash already. If it has 60 characters, 141 x's make 201. The fitting
    // name opens with six characters in seven bytes, so it takes 134 x's: 60 + 6 + 134 = 200.
    const std::string longName(201 - folder.size(), 'x');
    const std::string fitting = "Copy \xC3\xA9" + std::string(200 - folder.size() - 6, 'x');
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCopyProjectTo&>(w);
        {
            // Browse asks the chooser from the folder typed and writes the one chosen.
            CScriptedChooser chooser;
            // The scripted chooser is in use only within this block. Its two answers, a folder and
            // then a cancel, serve the two OnBrowse() calls in that order.
            CChooserScope scope(chooser);
            chooser.AnswerFolder(shell.dir.file("Copies").c_str());
            chooser.Cancel();
            d.SetDlgItemText(1510, shell.dir.file("Start").c_str());
            d.OnBrowse();
            CString folder;
            d.GetDlgItemText(1510, folder);
            EXPECT_EQ(std::string(folder.GetString()), shell.dir.file("Copies"));
            d.OnBrowse();
            d.GetDlgItemText(1510, folder);
            EXPECT_EQ(std::string(folder.GetString()), shell.dir.file("Copies"));  // cancelled: kept
        }
        struct Case {
            const char* name;
            std::string folder;
            const char* message;
        };
        // Each row must add exactly one prompt with the given start. For "Existing" the start is
        // left open, and the words "is already a project" are looked for instead.
        const Case cases[] = {
            {"", shell.dir.file("Copies"), "Enter a name"},
            {"../Outside", shell.dir.file("Copies"), "\"../Outside\" cannot be"},
            {"..", shell.dir.file("Copies"), "\"..\" cannot be"},
            {"Sub/Dir", shell.dir.file("Copies"), "\"Sub/Dir\" cannot be"},
            {"Copy", "", "Enter the folder"},
            {"Existing", shell.dir.file("Copies"), ""},
            // 201 characters.
            {longName.c_str(), folder, "A project path may have at most 200 characters"},
        };
        for (const Case& c : cases) {
            const size_t before = shell.prompter.Prompts().size();
            d.SetDlgItemText(1888, c.name);
            d.SetDlgItemText(1510, c.folder.c_str());
            d.OnOK();
            EXPECT_EQ(shell.prompter.Prompts().size(), before + 1) << c.name;
            EXPECT_EQ(lastPrompt(shell).rfind(c.message, 0), 0u) << c.name << ": " << lastPrompt(shell);
            if (std::string(c.name) == "Existing")
                EXPECT_NE(lastPrompt(shell).find("is already a project"), std::string::npos);
        }
        d.SetDlgItemText(1888, fitting.c_str());
        // Given without a closing slash and not made by the test: the dialog creates the folder
        // and hands its path back with the slash.
        d.SetDlgItemText(1510, shell.dir.file("New/Folder").c_str());
        d.OnOK();
    });
    tCopyProjectTo dialog;
    // A name proposed by the caller, which the name typed in the handler replaces.
    dialog.CopyName = "Copy of Existing";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.CopyFolder.GetString()), shell.dir.file("New/Folder") + "/");
    EXPECT_TRUE(fs::is_directory(shell.dir.file("New/Folder")));
    EXPECT_EQ(std::string(dialog.CopyName.GetString()), fitting);
}

}  // namespace project_dialogs_test

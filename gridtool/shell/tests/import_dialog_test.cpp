// The Grid Import dialog driven through its model: the list of converters and templates, the
// buttons that follow the selection, deleting a template, and a real import through a converter.
#include "gridtool/shell/GridImportDlg.h"
#include "gridtool/shell/OutputDialogs.h"

#include "geodesy/gridfile/GridFile.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/shell/DrummelIds.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class ImportApp : public CWinApp {
public:
    ImportApp() : CWinApp("Pallister") {}
};

// Records the folder choices it is asked for, with their titles.
class FolderRecordingChooser : public CScriptedChooser {
public:
    // The copy is stored before the base class answers. Since the base may change the choice
    // through the reference, the record keeps the title and starting folder exactly as the dialog
    // asked for them.
    bool ChooseFolder(CFolderChoice& choice) override
    {
        folders.push_back(choice);
        return CScriptedChooser::ChooseFolder(choice);
    }
    // One entry per call, in call order, so a test can count how often a folder was asked for as
    // well as read the titles.
    std::vector<CFolderChoice> folders;
};

// Google Test builds a new fixture for each test, so scripted answers, recorded prompts and the
// temporary folder start afresh every time. Checks made inside a front-end handler run while
// DoModal is running; those after DoModal look at what the dialog left behind.
class GridImportDialog : public ::testing::Test {
protected:
    // The dialogs are built from this resource library, so it has to be loaded before a test opens
    // one. A failed ASSERT in SetUp makes Google Test skip the test body.
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("drummel/Drummel", &error), nullptr) << error;
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        // Cleared here so that a folder found under this entry after an import was put there by
        // that import, not left over from earlier settings.
        app.WriteProfileString("File", "Import", "");
        app.WriteProfileString("File", "Domestic", (dir.path() + "/").c_str());
    }
    CListBox& List(CWnd& w) { return *dynamic_cast<CListBox*>(w.GetDlgItem(IDC_TEMPLATES)); }
    bool Enabled(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Starting at -1 searches the whole list from its first row. A missing text gives a negative
    // row, which is why some tests check for at least 0 before they select.
    int Find(CWnd& w, const char* text) { return List(w).FindStringExact(-1, text); }

    suite_testing::TempDir dir;
    ImportApp app;
    CScriptedFrontEnd frontEnd;
    // Each scope is declared after the scripted object it refers to. Members are destroyed in
    // reverse order, so the scope ends while its object still exists; swapping the two
    // declarations would break that.
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    FolderRecordingChooser chooser;
    CChooserScope chooserScope{chooser};
};

} // namespace

TEST_F(GridImportDialog, ListAndButtonsFollowTheSelection)
{
    drummel::GridImportTemplate t;
    t.description = "Zeta user grid";
    ASSERT_TRUE(drummel::WriteTemplate(dir.file("git.001"), t));
    // This name fits the template pattern but the content does not parse, so the file must stay
    // out of the list: the count below is 12 + 1 = 13, not 14.
    dir.write("git.002", "not a template");

    CGridImportDlg dlg;
    // The handler is only queued here and runs once DoModal opens the dialog. Inside it, w and dlg
    // are the same dialog, seen as a plain window and as its own class.
    frontEnd.Add([&](CWnd& w) {
        CListBox& list = List(w);
        EXPECT_EQ(list.GetCount(), 13);  // twelve converters and the one template
        // This pair shows that case is ignored: "l" sorts before "u", whereas a plain byte
        // comparison would put "AU" before "Al" and so AUSGEOID93 first.
        EXPECT_EQ(list.GetText(0), "Alaska 94 Geoid Model");  // sorted, letter case aside
        EXPECT_EQ(list.GetText(1), "AUSGEOID93");
        EXPECT_EQ(list.GetText(12), "Zeta user grid");
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_IMPORT));
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_EDIT));

        // A converter is part of the program and has no template file behind it, so it can be run
        // but neither edited nor deleted.
        list.UserSelect(Find(w, "AUSGEOID98"));
        EXPECT_TRUE(Enabled(w, IDC_TEMPLATE_IMPORT));
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_EDIT));
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_DELETE));

        list.UserSelect(Find(w, "Zeta user grid"));
        EXPECT_TRUE(Enabled(w, IDC_TEMPLATE_EDIT));
        EXPECT_TRUE(Enabled(w, IDC_TEMPLATE_DELETE));
        EXPECT_EQ(dlg.EntryPath(list.GetCurSel()), dir.file("git.001"));

        // Delete asks; No keeps the file, Yes removes file and entry.
        prompter.Answer(IDNO);
        // Both answers are queued before the clicks and used up in order: the first click gets No,
        // the second gets Yes.
        prompter.Answer(IDYES);
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_DELETE))->Click();
        EXPECT_TRUE(std::filesystem::exists(dir.file("git.001")));
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_DELETE))->Click();
        EXPECT_FALSE(std::filesystem::exists(dir.file("git.001")));
        EXPECT_EQ(list.GetCount(), 12);
        // Deleting clears the selection instead of moving it to a neighbouring row, and the
        // buttons must go off with it, or Delete could act on an entry the user never picked.
        EXPECT_EQ(list.GetCurSel(), -1);
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_IMPORT));
        EXPECT_FALSE(Enabled(w, IDC_TEMPLATE_DELETE));

        // A double click with nothing selected only says so.
        dlg.OnDblclkTemplates();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    // Two delete questions, one for each click, and the message for the double click. The check is
    // an ASSERT because the lines below index into the list.
    ASSERT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_EQ(prompter.Prompts()[0].text, "Are you sure you want to delete this template ?\n>>> Zeta user grid <<<");
    EXPECT_EQ(prompter.Prompts()[2].text, "You must select a template.");
}

TEST_F(GridImportDialog, ImportsAnNtv2FileThroughItsConverter)
{
    const std::string input = "/usr/share/proj/ntf_r93.gsb";
    if (!std::filesystem::exists(input))
        GTEST_SKIP() << "proj-data is not installed";
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    // The answers have to be queued before DoModal, because both choices are asked for from within
    // the Import click.
    chooser.AnswerFile({input.c_str()});
    chooser.AnswerFolder(out.c_str());
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd& w) {
        List(w).UserSelect(Find(w, "NTv2 Canada"));
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_IMPORT))->Click();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_EQ(chooser.FileChoices()[0].title, "Please select the grid file that you want to import:");
    EXPECT_EQ(chooser.FileChoices()[0].filter, "NTV2 Grid Files (.gsb)|*.gsb|All Files (*.*)|*.*||");
    ASSERT_EQ(chooser.folders.size(), 1u);
    EXPECT_EQ(chooser.folders[0].title, "Please select a folder in which to put the new NTv2 grid files.");
    // Guards the call to back(), which is undefined on an empty list. Only the last prompt matters
    // here; others may come before it.
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text, "The file has been imported.");
    int grids = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        // Starting from -1 means that a constructor that never set the status could not pass for
        // success, which is 0.
        std::int16_t status = -1;
        gridfile::CGridFile grid(entry.path().string(), status);
        EXPECT_EQ(status, 0) << entry.path();
        ++grids;
    }
    EXPECT_EQ(grids, 2);  // latitude and longitude shifts of its one sub-grid
    // The folder of the chosen file is remembered with its closing slash:
    // /usr/share/proj/ntf_r93.gsb leaves /usr/share/proj/.
    EXPECT_EQ(app.GetProfileString("File", "Import", ""), "/usr/share/proj/");
}

// The Tokyo converter's folder choice starts at the top of the tree and leaves the grid folder
// setting alone; its three grids land in the chosen folder.
TEST_F(GridImportDialog, TokyoGridsGoToAFolderChosenFromTheTopOfTheTree)
{
    // Two heading lines and a single record are enough input for the converter to write all three
    // grids.
    std::string coe = "title\nheader\n";
    coe += "  0  0  9.9000   1.5000   3.0000\n";
    const std::string input = dir.write("tky2wgs.coe", coe);
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    chooser.AnswerFile({input.c_str()});
    chooser.AnswerFolder(out.c_str());
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd& w) {
        List(w).UserSelect(Find(w, "Tokyo Datum & Geoid Grid File (tky2wgs.coe)"));
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_IMPORT))->Click();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    ASSERT_EQ(chooser.folders.size(), 1u);
    EXPECT_EQ(chooser.folders[0].initialFolder, "/");
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text, "The file has been imported.");
    for (const char* name : {"/tokyolat.dgf", "/tokyolon.dgf", "/tokyogeo.ggf"})
        EXPECT_TRUE(std::filesystem::exists(out + name)) << name;
    // The grids went to the "out" folder below this one, yet the setting still holds the value
    // from SetUp.
    EXPECT_EQ(app.GetProfileString("File", "Domestic", ""), dir.path() + "/");
}

// Several files at once stop at the first that fails: what was converted before it stays, the rest
// is not tried, the user hears once that the file was not imported and the import folder stays.
TEST_F(GridImportDialog, SeveralFilesStopAtTheFirstThatFails)
{
    const std::string input = "/usr/share/proj/ntf_r93.gsb";
    if (!std::filesystem::exists(input))
        GTEST_SKIP() << "proj-data is not installed";
    // A value unlike both the empty one from SetUp and the folder of the input files, so clearing
    // the setting and overwriting it would each be noticed.
    app.WriteProfileString("File", "Import", "/old/");
    const std::string in = dir.file("in");
    std::filesystem::create_directory(in);
    std::filesystem::copy_file(input, in + "/first.gsb");
    // The bad file stands between two good copies of the same grid, so a run that merely skipped
    // it would go on to convert the third.
    dir.write("in/second.gsb", "not a grid at all");
    std::filesystem::copy_file(input, in + "/third.gsb");
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    chooser.AnswerFile({(in + "/first.gsb").c_str(), (in + "/second.gsb").c_str(), (in + "/third.gsb").c_str()});
    // One folder answer for each file, so that if the third were tried, it would not be stopped
    // merely by a missing answer.
    chooser.AnswerFolder(out.c_str());
    chooser.AnswerFolder(out.c_str());
    chooser.AnswerFolder(out.c_str());
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd& w) {
        List(w).UserSelect(Find(w, "NTv2 Canada"));
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_IMPORT))->Click();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    int grids = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        std::int16_t status = -1;
        gridfile::CGridFile grid(entry.path().string(), status);
        EXPECT_EQ(status, 0) << entry.path();
        ++grids;
    }
    EXPECT_EQ(grids, 2);  // the first file's pair; the third was not converted
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text, "File not imported.");
    int notImported = 0;
    // The check of the last prompt would also pass if the message had been shown for several
    // files; counting it proves that it came once.
    for (const auto& p : prompter.Prompts())
        notImported += p.text == "File not imported." ? 1 : 0;
    EXPECT_EQ(notImported, 1);
    // The folder is not remembered even though the first file was converted: one failure makes the
    // whole import count as not done.
    EXPECT_EQ(app.GetProfileString("File", "Import", ""), "/old/");
}

TEST_F(GridImportDialog, OutputAndDescriptionDialogsRefuseEmptyDescriptions)
{
    // The output file is already there, so accepting the dialog has to ask before overwriting.
    const std::string existing = dir.write("EXISTING.GGF", "x");
    COutputFileDlg names;
    names.fileName = existing.c_str();
    // Blanks alone count as an empty description.
    names.description = "  ";
    frontEnd.Add([&](CWnd& w) {
        auto& dlg = dynamic_cast<COutputFileDlg&>(w);
        // The description is checked before the overwrite question. No answer is queued yet, and
        // the first recorded prompt is the one about the description.
        dlg.PressEnter();  // empty description: refused
        EXPECT_FALSE(dlg.IsEnded());
        w.GetDlgItem(IDC_OUTPUT_DESCRIPTION)->SetWindowText("  Geoid 2024 ");
        prompter.Answer(IDNO);  // do not overwrite: stays
        dlg.PressEnter();
        EXPECT_FALSE(dlg.IsEnded());
        prompter.Answer(IDYES);
        dlg.PressEnter();
    });
    EXPECT_EQ(names.DoModal(), IDOK);
    EXPECT_EQ(names.description, "Geoid 2024");
    ASSERT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_EQ(prompter.Prompts()[0].text, "You must enter a description.");
    EXPECT_EQ(prompter.Prompts()[1].text, ("This file already exists, do you want to overwrite it ?\n" + existing).c_str());

    std::string description = " Combined Grid ";
    // The dialog works on the caller's string, and the result is read back from that same variable
    // after DoModal.
    CGridDescriptionDlg describe(nullptr, description);
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(w.GetDlgItem(IDC_GRID_DESCRIPTION)->GetWindowTextString(), "Combined Grid");
        dynamic_cast<CDialog&>(w).PressEnter();
    });
    EXPECT_EQ(describe.DoModal(), IDOK);
    EXPECT_FALSE(describe.cancelled);
    // The leading blank is gone, but blanks have been added at the end, so the caller gets a
    // longer text than the edit box showed.
    EXPECT_EQ(description, "Combined Grid                   ");
}

TEST_F(GridImportDialog, ImportsThroughAUserTemplateWithItsOutputNames)
{
    const std::string gtx = "/usr/share/proj/egm96_15.gtx";
    if (std::system("command -v gdal_translate >/dev/null 2>&1") != 0 || !std::filesystem::exists(gtx))
        GTEST_SKIP() << "GDAL or proj-data is not installed";
    // The window starts at column 800, row 100 and takes 20 columns by 12 rows. At a quarter
    // degree per cell, row 100 lies at 90 - 25 = 65° and column 800 at -180 + 200 = 20°.
    ASSERT_EQ(std::system(("gdal_translate -q -of AAIGrid -srcwin 800 100 20 12 " + gtx + " " + dir.file("crop.asc")).c_str()), 0);
    // An ASCII geoid grid: six header lines, rows from 65° down to 62.25°, columns 20° to 24.75°.
    drummel::GridImportTemplate t;
    t.description = "ASCII grid";
    t.fileType = 0;
    t.startOfData = 6;
    t.leftMargin = t.rightMargin = 0;
    t.recordLength = 1;
    t.columnAxis = 1;
    // First, last and step, which must match the cropped file: (65 - 62.25) / 0.25 + 1 = 12 rows,
    // and below (24.75 - 20) / 0.25 + 1 = 20 columns.
    t.rowLatitudes = {65.0, 62.25, 0.25};
    t.columnLongitudes = {20.0, 24.75, 0.25};
    // The only kind of value this template turns on, hence the single enabled row in the output
    // names dialog.
    t.hasGeoidSeparations = true;
    t.geoidField = {3, 0, 1.0};
    long number = 0;
    // The template must be on disk before the dialog opens, since the list is filled from the
    // files in the data folder.
    ASSERT_TRUE(drummel::WriteTemplate(drummel::NewTemplatePath(dir.path() + "/", 0, number), t));
    chooser.AnswerFile({dir.file("crop.asc").c_str()});
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd& w) {
        // A failed ASSERT in a handler leaves only the handler, not the test. It keeps a row of -1
        // from being selected.
        ASSERT_GE(Find(w, "ASCII grid"), 0);
        List(w).UserSelect(Find(w, "ASCII grid"));
        // The click opens the output names dialog on top of this one. Handlers are used in the
        // order they were added, so the next one serves that inner dialog.
        dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_IMPORT))->Click();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    // The output names: only the geoid row is enabled; its description is required, the others not.
    frontEnd.Add([&](CWnd& w) {
        EXPECT_FALSE(Enabled(w, 1115));
        EXPECT_FALSE(Enabled(w, 4));
        EXPECT_TRUE(Enabled(w, 1119));
        // The suggested name comes from the input file: crop.asc gives CROP, followed by _GEO.GGF.
        EXPECT_EQ(w.GetDlgItem(1119)->GetWindowTextString(), (dir.path() + "/CROP_GEO.GGF").c_str());
        auto& names = dynamic_cast<CDialog&>(w);
        names.PressEnter();
        EXPECT_FALSE(names.IsEnded());
        EXPECT_EQ(prompter.Prompts().back().text, "You must enter a description.");
        w.GetDlgItem(1120)->SetWindowText("  EGM96 crop  ");
        names.PressEnter();
        EXPECT_TRUE(names.IsEnded());
    });
    dlg.DoModal();
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text, "The file has been imported.");
    std::int16_t status = -1;
    gridfile::CGridFile grid(dir.path() + "/CROP_GEO.GGF", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(grid.header().description, "EGM96 crop");
    // The row count the template describes, now read back from the finished grid; the description
    // above has lost the blanks typed around it.
    EXPECT_EQ(grid.header().rowCount, 12);
}

TEST_F(GridImportDialog, ATemplateThatCannotBeReadAtImportIsReportedAndNothingIsWritten)
{
    const struct {
        const char* what;
        bool removed;  // the file gone (else damaged) between listing and importing
        // The messages that must come first, in this order; later ones are allowed.
        std::vector<std::string> messages;
    } cases[] = {
        {"removed", true, {"Unable to open the specified file.", "Error reading user import template."}},
        {"damaged", false, {"Error reading user import template."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drummel::GridImportTemplate t;
        t.description = std::string("Vanishing ") + c.what;
        t.fileType = 0;
        t.recordLength = 1;
        t.columnAxis = 1;
        // Two rows, 1° and 0°, and below two columns, 0° and 1°, to fit the two lines of two
        // numbers in the input file.
        t.rowLatitudes = {1.0, 0.0, 1.0};
        t.columnLongitudes = {0.0, 1.0, 1.0};
        t.hasGeoidSeparations = true;
        t.geoidField = {3, 0, 1.0};
        long number = 0;
        const std::string templatePath = drummel::NewTemplatePath(dir.path() + "/", c.removed ? 10 : 20, number);
        ASSERT_TRUE(drummel::WriteTemplate(templatePath, t));
        const std::string foreign = dir.write(std::string("foreign_") + c.what + ".asc", "1 2\n3 4\n");
        chooser.AnswerFile({foreign.c_str()});
        // Both cases share one prompter, which keeps the prompts of the first, so the second must
        // look only at those added from here on.
        const std::size_t before = prompter.Prompts().size();
        CGridImportDlg dlg;
        frontEnd.Add([&](CWnd& w) {
            ASSERT_GE(Find(w, t.description.c_str()), 0);
            List(w).UserSelect(Find(w, t.description.c_str()));
            // The template is spoiled only after it has been listed and selected, since a damaged
            // one would not get into the list at all. The click that follows therefore has to read
            // the file again and notice the change.
            if (c.removed)
                std::filesystem::remove(templatePath);
            else
                dir.write(std::filesystem::path(templatePath).filename().string(), "not a template");
            dynamic_cast<CButton*>(w.GetDlgItem(IDC_TEMPLATE_IMPORT))->Click();
            dynamic_cast<CDialog&>(w).EndDialog(IDOK);
        });
        dlg.DoModal();
        std::vector<std::string> shown;
        for (std::size_t i = before; i < prompter.Prompts().size(); ++i)
            shown.push_back(prompter.Prompts()[i].text.GetString());
        // Without enough prompts, the range built on the next line would run past the end of the
        // vector.
        ASSERT_GE(shown.size(), c.messages.size());
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(c.messages.size())), c.messages);
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string("FOREIGN_") + c.what + "_GEO.GGF")));
    }
}

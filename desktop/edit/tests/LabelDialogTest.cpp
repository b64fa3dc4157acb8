// The point label settings: the choice tokens, the current format flagged, the format written in
// the order of the choices, for the whole project or the selected points.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tLabelDialog.h"
#include "framework/plan/tPointLabelOptions.h"
#include "desktop/project/tDocumentCommands.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tRecordHandle.h"
#include "engine/settings/tProjCfg.h"
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tests/DrawnView.h"
#include "framework/plan/tPlanView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/DrawingDriver.h"

#include <cstdio>
#include <string>
#include <vector>

namespace label_dialog_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Drives the point label dialog without a user. Each test queues a callback with
// shell.frontEnd.Add and then calls labelSettings(), which hands the open dialog to that callback,
// so the queueing has to come first. The outcome is read from tPointLabelOptions, whose state
// lives outside the dialog and must be reset between tests. The last test follows a choice
// further, into the labels a survey plan view draws and through closing and reopening the project.
// The helper here turns the choice list into "text=flag" strings, so one comparison covers order,
// wording and flags.
std::vector<std::string> flagged(tImageListBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(std::string(list.GetText(i).GetString()) + "=" + std::to_string(list.GetItemData(i)));
    return out;
}

TEST(LabelTokens, SeparatorRunsAndOddCounts)
{
    // In the non-empty texts the first character is the separator: a bar, a slash or a newline.
    // Empty runs give no token, so "/X/[X]//Y/[Y]" yields four tokens and the closing bar of
    // "|Name|[Name]|" adds none.
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"", {}},
        {"|A|[A]|B", {"A", "[A]", "B"}},
        {"/X/[X]//Y/[Y]", {"X", "[X]", "Y", "[Y]"}},
        {"|Name|[Name]|", {"Name", "[Name]"}},
        {"\n[Elevation]\n[Name]", {"[Elevation]", "[Name]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelTokens(c.text), c.tokens) << c.text;
}

// Declared after the Shell in each test, so it is destroyed first and its resets run while the
// shell still exists.
struct Opened {
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Labels"))
    {
        MakeProject(folder);
        const std::string db = folder + "/qvx_v160.MDB";
        // pclose waits for sqlite3 to end, so both rows are in the database before the project is
        // opened. The tests address them as records 1 and 2.
        if (FILE* pipe = popen(("sqlite3 '" + db + "' \"INSERT INTO Point (Name, HorizontalQuality) VALUES ('1', 0), ('2', 0)\"").c_str(), "r"))
            pclose(pipe);
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
        // Comes after the open, so a test starts from the reset state and not from a format left
        // by the open or by an earlier test.
        tPointLabelOptions::Reset();
    }
    ~Opened()
    {
        tDocumentDialogs::Reset();
        tPointLabelOptions::Reset();
    }
    std::string folder;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

TEST(LabelDialog, FlagsTheCurrentCodesAndWritesThemInChoiceOrder)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    // Name occurs twice, once in lower case, and Elevation stands first. The list still has one
    // Name row, and OK writes each flagged code once in list order, giving
    // "[Name]\r\n[Elevation]".
    tPointLabelOptions::PointLabelWholeDatabase("[Elevation]\r\n[name]\r\n[Name]");
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLabelDialog&>(w);
        EXPECT_FALSE(d.GetDlgItem(1236)->IsWindowEnabled()) << "no point selected";
        EXPECT_TRUE(d.IsDlgButtonChecked(1365));
        EXPECT_EQ(flagged(d.Choices()), (std::vector<std::string>{"Name=1", "Feature Code=0", "Elevation=1"}));
        d.OnOK();
    });
    EXPECT_EQ(tDocumentDialogs::Current().labelSettings(), IDOK);
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat().GetString()), "[Name]\r\n[Elevation]");
    // Drops the format held in memory, so the value found after the restore can only come from
    // what OK saved.
    tPointLabelOptions::Reset();
    tPointLabelOptions::RestorePointLabelOptions();
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat().GetString()), "[Name]\r\n[Elevation]") << "kept in the options file";

    // Clear all, then OK: an empty format.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLabelDialog&>(w);
        d.OnClearAll();
        d.OnOK();
    });
    EXPECT_EQ(tDocumentDialogs::Current().labelSettings(), IDOK);
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat().GetString()), "");
    shell.app->CloseProject();
}

TEST(LabelDialog, ChoicesFromTheOptionsFileForTheSelectedPoints)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    // The tokens pair up as a shown text and its code: X with [X], Y with [Y]. The last one, Z,
    // has no code and makes no row, so the list has two rows.
    tProjOptns::Put("Labels", "Point", "/X/[X]//Y/[Y]/Z");
    const long view = p.client->TableQuery()->PointTableID();
    tSelectionSet selection;
    // Selecting point 2 makes the dialog open with 1236 checked, and OK then stores the format for
    // this record while record 1 keeps the project's.
    selection.Add(0, tRecordHandle(view, 2));
    p.client->TheSelectionSet(selection, 0);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLabelDialog&>(w);
        EXPECT_TRUE(d.IsDlgButtonChecked(1236));
        // The format in force is "[Name]", which is not among these choices, so neither row is
        // flagged.
        EXPECT_EQ(flagged(d.Choices()), (std::vector<std::string>{"X=0", "Y=0"}));
        // Items count from 0, so this flags Y and the stored format becomes "[Y]".
        d.Choices().UserClickItem(1);
        d.OnOK();
    });
    EXPECT_EQ(tDocumentDialogs::Current().labelSettings(), IDOK);
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat(tRecordHandle(view, 2)).GetString()), "[Y]");
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat(tRecordHandle(view, 1)).GetString()), "[Name]") << "the project's";
    // Cancel changes nothing.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLabelDialog&>(w);
        d.OnClearAll();
        // Ends the dialog without OnOK, so the cleared flags are dropped and point 2 keeps "[Y]".
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(tDocumentDialogs::Current().labelSettings(), IDCANCEL);
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat(tRecordHandle(view, 2)).GetString()), "[Y]");
    shell.app->CloseProject();
}

// The labels a survey plan view of the open project writes around the point at (1000, 2000).
std::vector<std::string> DrawnLabels()
{
    std::vector<std::string> out;
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    // Without a model the result is an empty list, the same as for a view that writes no labels.
    if (!model) return out;
    tSurveyPlanView view(model);
    // Drawing is what fills the view's labels, so it has to come before they are read.
    DrawnView(view, 1000, 2000, 500, 300, 200);
    for (const tLabelPlacer::Label& label : view.Labels().Labels()) out.push_back(label.text);
    return out;
}

// The plan views write the labels the dialog chose, and the project's choice comes back when the
// project is opened again; an empty choice stays empty rather than falling back to the names.
TEST(LabelDialog, ViewsWriteTheChosenLabelsAndTheProjectKeepsThem)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string folder = shell.dir.file("Projects/Drawn");
    MakeProject(folder);
    // The point lies at the position DrawnLabels draws around. Its elevation of 12.5 is there for
    // the second half of the combined label.
    if (FILE* pipe = popen(("sqlite3 '" + folder + "/qvx_v160.MDB' \"INSERT INTO Point (Name, HorizontalQuality, Easting, "
                            "Northing, Elevation) VALUES ('P7', 0, 1000, 2000, 12.5)\"").c_str(), "r"))
        pclose(pipe);
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallEditDialogs();
    EXPECT_EQ(DrawnLabels(), (std::vector<std::string>{"P7"})) << "a project that never chose: the names";

    const auto choose = [&](const std::vector<int>& items) {
        shell.frontEnd.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tLabelDialog&>(w);
            // Starts from no flags, so the clicked rows alone make up the new format, whatever was
            // chosen before. An empty item list therefore stores an empty format.
            d.OnClearAll();
            for (const int item : items) {
                d.Choices().UserClickItem(item);
            }
            d.OnOK();
        });
        EXPECT_EQ(tDocumentDialogs::Current().labelSettings(), IDOK);
    };
    choose({0, 2});  // Name and Elevation
    const std::vector<std::string> both = DrawnLabels();
    ASSERT_EQ(both.size(), 1u);
    // rfind with position 0 is a prefix test: the label must begin with "P7 12.5", and further
    // digits may follow. The line break between the two codes is drawn as a space.
    EXPECT_EQ(both[0].rfind("P7 12.5", 0), 0u) << both[0];

    shell.app->CloseProject();
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallEditDialogs();
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat().GetString()), "[Name]\r\n[Elevation]");
    EXPECT_EQ(DrawnLabels(), both) << "read back at open";

    choose({});
    EXPECT_TRUE(DrawnLabels().empty());
    shell.app->CloseProject();
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallEditDialogs();
    EXPECT_EQ(std::string(tPointLabelOptions::PointLabelFormat().GetString()), "");
    EXPECT_TRUE(DrawnLabels().empty()) << "no labels chosen stays no labels";
    shell.app->CloseProject();
    // This test has no Opened object to do it, so it takes the installed dialogs out itself.
    tDocumentDialogs::Reset();
}

}  // namespace label_dialog_test

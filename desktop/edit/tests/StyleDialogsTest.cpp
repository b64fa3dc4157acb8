// The point, line and text style dialogs: a new style added and an existing one changed, each as one
// undo step; the empty-name refusal; the unit the sizes are labelled in; a change of dimension
// space empties the sizes rather than converting them.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tStyleDialogs.h"
#include "desktop/edit/tStylesDialog.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace style_dialogs_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

struct Opened {
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Styles")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        sql(db, "INSERT INTO [Line Style] (LineStyleID, Name, DimensionSpace, Colour, LineLength, LineWidth) VALUES (1, 'LS1', 2, 1, 1.0, 1.0)");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    ~Opened() { tDesktopDialogs::Reset(); }
    std::string folder, db;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

TEST(StyleDialogs, NewPointStyleIsAddedAsOneUndoStep)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    const std::string before = sql(p.db, "SELECT count(*) FROM [Point Style]");
    shell.prompter.Answer(IDOK);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tPointStyleDialog&>(w);
        EXPECT_STREQ(d.GetDlgItem(1006)->GetWindowTextString().GetString(), "Trees");
        // An empty name is refused with the point style's message.
        d.GetDlgItem(1006)->SetWindowText("");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        d.GetDlgItem(1006)->SetWindowText("Trees");
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
        if (!d.IsEnded())
            d.EndDialog(IDCANCEL);
    });
    std::int32_t id = 0;
    EXPECT_EQ(tDesktopDialogs::Current().newStyle(tDesktopStyleKind::Point, tString("Trees"), id), IDOK);
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(shell.prompter.Prompts()[0].text.GetString()), "Enter a name for the point style.");
    EXPECT_GT(id, 0);
    EXPECT_EQ(sql(p.db, "SELECT Name FROM [Point Style] WHERE PointStyleID = " + std::to_string(id)), "Trees");
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM [Point Style]"), before);
}

TEST(StyleDialogs, EditingALineStyleRewritesItsRow)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLineStyleDialog&>(w);
        EXPECT_EQ(std::string(d.StyleName.GetString()), "LS1");
        d.GetDlgItem(1006)->SetWindowText("Fence line");
        // The stored style names no line type yet: the first of the list is chosen.
        static_cast<CComboBox*>(d.GetDlgItem(1030))->SetCurSel(0);
        d.OnOK();
        for (const auto& prompt : shell.prompter.Prompts())
            ADD_FAILURE() << prompt.text.GetString();
        if (!d.IsEnded())
            d.EndDialog(IDCANCEL);
    });
    tLineStyleDialog dialog(1, nullptr, 1);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(sql(p.db, "SELECT LineStyleID, Name FROM [Line Style]"), "1|Fence line");
}

TEST(StyleDialogs, SizesAreLabelledInTheUnitOfTheirSpace)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tDisplaySettings& settings = *tDisplaySettings::Global();
    const tLengthUnits kept = settings.CoordinateUnits();
    auto text = [](int unit) {
        tString t;
        tAbbreviatedLengthUnitsConverter().ToString(static_cast<tLengthUnits>(unit), t);
        return std::string(t.GetString());
    };
    struct Case {
        int coordinates, space, shown;
    } cases[] = {{0, 2, 0}, {0, 1, 8}, {7, 2, 7}, {7, 1, 2}, {1, 2, 1}, {11, 1, 2}, {8, 2, 0}};
    for (const Case& c : cases) {
        settings.CoordinateUnits(static_cast<tLengthUnits>(c.coordinates));
        EXPECT_EQ(std::string(tStyleDialog::UnitText(c.space).GetString()), text(c.shown)) << c.coordinates << " " << c.space;
    }
    settings.CoordinateUnits(kept);
    // Another space empties the sizes; the same one leaves them.
    tTextStyleDialog d(0, nullptr, 0);
    ASSERT_TRUE(d.Create(tTextStyleDialog::IDD));
    d.GetDlgItem(1020)->SetWindowText("2.5");
    d.CheckRadioButton(1035, 1036, 1036);
    d.OnGroundSpace();
    EXPECT_STREQ(d.GetDlgItem(1020)->GetWindowTextString().GetString(), "2.5");
    d.OnPlottedSpace();
    EXPECT_STREQ(d.GetDlgItem(1020)->GetWindowTextString().GetString(), "");
    d.DestroyWindow();
}

}  // namespace style_dialogs_test

namespace style_dialogs_test {

struct ListChanges : CWndObserver {
    void WindowChanged(CWnd&, UINT changes) override { seen.push_back(changes); }
    std::vector<UINT> seen;
};

// The styles list: a style in use is kept, one unused is deleted as one undo step, and the last of
// a kind cannot go.
TEST(StylesList, DeletesOnlyUnusedStylesAndNeverTheLast)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    sql(p.db, "INSERT INTO [Line Style] (LineStyleID, Name, DimensionSpace, Colour, LineLength, LineWidth) VALUES (2, 'LS2', 2, 1, 1.0, 1.0);"
              "INSERT INTO Point (PointID, Name, Northing, Easting, HorizontalQuality) VALUES (1, 'A', 0, 0, 0), (2, 'B', 1, 1, 0);"
              "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1, 1, 2, 0, 1)");
    ASSERT_TRUE(p.opened);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    shell.prompter.Answer(IDOK);
    shell.prompter.Answer(IDOK);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tStylesDialog&>(w);
        EXPECT_EQ(d.Tabs().GetItemCount(), 3);
        d.Tabs().SetCurSel(1);
        // The list is refilled with its redrawing off: the front end hears of the new entries once.
        ListChanges changes;
        d.List().SetObserver(&changes);
        d.FillList();
        d.List().SetObserver(nullptr);
        ASSERT_EQ(changes.seen.size(), 2u);
        EXPECT_TRUE(changes.seen[0] & WNDCHANGE_ITEMS);
        EXPECT_EQ(changes.seen[1], static_cast<UINT>(WNDCHANGE_PAINT));
        ASSERT_EQ(d.List().GetCount(), 2);
        d.List().SelectString(-1, "LS1");
        d.UpdateButtons();
        EXPECT_EQ(d.OnPreTranslateKeyDown(VK_DELETE), 1);
        EXPECT_EQ(d.List().GetCount(), 2) << "LS1 draws line 1";
        d.List().SelectString(-1, "LS2");
        d.OnDelete();
        ASSERT_EQ(d.List().GetCount(), 1);
        d.List().SetCurSel(0);
        d.OnDelete();
        EXPECT_EQ(d.List().GetCount(), 1) << "the last style stays";
        d.EndDialog(IDOK);
    });
    tDesktopDialogs::Current().styles();
    ASSERT_EQ(shell.prompter.Prompts().size(), 2u);
    EXPECT_NE(std::string(shell.prompter.Prompts()[0].text.GetString()).find("LS1"), std::string::npos);
    EXPECT_EQ(std::string(shell.prompter.Prompts()[1].text.GetString()), "Cannot delete the last style.");
    EXPECT_EQ(sql(p.db, "SELECT LineStyleID FROM [Line Style]"), "1");
    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(sql(p.db, "SELECT LineStyleID FROM [Line Style] ORDER BY 1"), "1\n2");
}

}  // namespace style_dialogs_test

#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"
#include "road/shell/units/BrowseFolder.h"
#include "road/shell/units/PellamGrid.h"

#include "platform/mfc/Chooser.h"
#include "testing/TempDir.h"

namespace {

using GridPickerTest = RoadFormsTest;

class TGridHost : public TForm {
    VCL_CLASS(TGridHost)
public:
    explicit TGridHost(TComponent* owner, const std::string& options = "[goFixedVertLine, goVertLine]") : TForm(owner)
    {
        ReadFormText(*this, "object GridHost: TGridHost\n Width = 600\n Height = 400\n"
                            " object Grid1: TPellamGrid\n Width = 400\n Height = 200\n ColCount = 4\n RowCount = 4\n"
                            "  Options = " + options + "\n end\n"
                            " object Combo: TPellamComboBox\n Items.Strings = ('Left' 'Right' 'Both')\n end\nend\n");
        Grid = Find<TPellamGrid>("Grid1");
        Combo = Find<TPellamComboBox>("Combo");
    }
    TPellamGrid* Grid;
    TPellamComboBox* Combo;
};

TEST_F(GridPickerTest, ArrowsMoveBetweenSelectableCellsAndWrapAround)
{
    TGridHost f(nullptr);
    f.Show();
    TPellamGrid& g = *f.Grid;
    // Cells (2, 2) and (3, 1) refuse the keyboard.
    g.OnQuerySelectCell = [](TObject*, int c, int r, bool& can) { can = !((c == 2 && r == 2) || (c == 3 && r == 1)); };
    const struct {
        int col, row;
        unsigned short key;
        int toCol, toRow;
    } moves[] = {
        {3, 3, VK_RIGHT, 1, 1},  // the last cell of the last row: the first selectable cell
        {1, 1, VK_LEFT, 3, 3},   // and back
        {2, 1, VK_RIGHT, 1, 2},  // (3, 1) refuses: the next row
        {1, 2, VK_RIGHT, 3, 2},  // (2, 2) refuses
        {2, 1, VK_DOWN, 2, 3},   // down past the refusing cell
        {2, 3, VK_DOWN, 3, 2},   // after the last row: the next column's first selectable row
        {3, 3, VK_DOWN, 1, 1},   // after the last column: the first column
        {1, 1, VK_UP, 3, 3},     // up before the first row: the previous column's last row
        {3, 2, VK_TAB, 1, 3},    // Tab moves right
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.col << "," << m.row << " key " << m.key);
        ASSERT_TRUE(g.FocusCell(m.col, m.row));
        unsigned short key = m.key;
        g.SendKeyDown(key, 0);
        EXPECT_EQ(0, key);
        EXPECT_EQ(m.toCol, g.Col());
        EXPECT_EQ(m.toRow, g.Row());
    }
    unsigned short key = VK_TAB;
    g.SendKeyDown(key, ssShift);
    EXPECT_EQ(3, g.Col());
    EXPECT_EQ(2, g.Row());
    // A Tab the event cancels goes nowhere.
    g.OnTabKeyPressed = [](TObject*, TShiftState, unsigned short& k) { k = 0; };
    key = VK_TAB;
    g.SendKeyDown(key, 0);
    EXPECT_EQ(3, g.Col());

    // Refusing every cell: no move.
    g.OnQuerySelectCell = [](TObject*, int, int, bool& can) { can = false; };
    for (unsigned short k : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
        key = k;
        g.SendKeyDown(key, 0);
        EXPECT_EQ(3, g.Col());
        EXPECT_EQ(2, g.Row());
    }
}

TEST_F(GridPickerTest, AComboFollowsTheCurrentRowAndWritesItsChoiceBack)
{
    TGridHost f(nullptr);
    f.Show();
    TPellamGrid& g = *f.Grid;
    TPellamComboBox& box = *f.Combo;
    g.AddComboCell(&box, 2, 7);
    EXPECT_EQ(0, box.ItemIndex());
    int moves = 0;
    g.OnCombosMove = [&](TObject*, int, int) { ++moves; };
    g.SetCells(2, 2, "Both");
    g.SetCells(2, 3, "Middle");
    ASSERT_TRUE(g.FocusCell(2, 2));
    EXPECT_EQ(1, moves);
    EXPECT_TRUE(box.Visible());
    EXPECT_TRUE(box.Focused());
    EXPECT_EQ("Both", box.Text());
    const TRect cell = g.CellRect(2, 2);
    EXPECT_EQ(g.Left() + cell.Left + 2, box.Left());
    EXPECT_EQ(g.Top() + cell.Top + 2, box.Top());
    // The user's choice goes into the row being left.
    box.UserSelect(0);
    ASSERT_TRUE(g.FocusCell(1, 3));
    EXPECT_EQ("Left", g.Cells(2, 2));
    EXPECT_FALSE(box.Visible());
    // A cell text that is not among the items leaves the box without a choice.
    EXPECT_EQ(-1, box.ItemIndex());
    EXPECT_EQ("Middle", g.Cells(2, 3));
    // The box's arrows move the grid; Page keys do nothing.
    ASSERT_TRUE(g.FocusCell(2, 1));
    unsigned short key = VK_RIGHT;
    box.SendKeyDown(key, 0);
    EXPECT_EQ(3, g.Col());
    ASSERT_TRUE(g.FocusCell(2, 1));
    key = VK_NEXT;
    box.SendKeyDown(key, 0);
    EXPECT_EQ(0, key);
    EXPECT_EQ(2, g.Col());
    key = VK_DOWN;
    box.SendKeyDown(key, ssAlt);
    EXPECT_TRUE(box.DroppedDown());
    EXPECT_FALSE(box.WantsTab());
}

TEST_F(GridPickerTest, ColumnWidthsAreKeptPerGridInTheRegistry)
{
    {
        TGridHost f(nullptr, "[goColSizing]");
        f.Grid->SetColWidths(0, 30);
        f.Grid->SetColWidths(3, 120);
    }
    win::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.open(HKEY_CURRENT_USER, std::string(VesqorProductKey) + "\\Grids\\Grid1"));
    EXPECT_EQ((std::vector<std::string>{"Col0", "Col1", "Col2", "Col3"}), key.valueNames());
    DWORD w = 0;
    key.readDword("Col3", w);
    EXPECT_EQ(120u, w);
    TGridHost again(nullptr, "[goColSizing]");
    EXPECT_EQ(30, again.Grid->ColWidths(0));
    EXPECT_EQ(64, again.Grid->ColWidths(1));
    EXPECT_EQ(120, again.Grid->ColWidths(3));
    // The height is whole rows: (24 + 1) * (200 div 25) + 3.
    EXPECT_EQ(203, again.Grid->Height());
}

TEST_F(GridPickerTest, InsertedRowsPushTheRowsBelowDown)
{
    TGridHost f(nullptr);
    for (int r = 0; r < 4; ++r)
        f.Grid->SetCells(1, r, "r" + std::to_string(r));
    f.Grid->InsertRow(2);
    EXPECT_EQ(5, f.Grid->RowCount());
    EXPECT_EQ((std::vector<std::string>{"r0", "r1", "r2", "r2", "r3"}),
              (std::vector<std::string>{f.Grid->Cells(1, 0), f.Grid->Cells(1, 1), f.Grid->Cells(1, 2),
                                        f.Grid->Cells(1, 3), f.Grid->Cells(1, 4)}));
    f.Grid->DeleteRow(2);
    EXPECT_EQ("r2", f.Grid->Cells(1, 2));
    EXPECT_EQ(4, f.Grid->RowCount());
}

TEST_F(GridPickerTest, TheColourPickerSelectsOnlyTableColours)
{
    TColorPicker p(nullptr);
    p.Loaded();
    EXPECT_EQ(15, p.Items.Count());
    EXPECT_EQ("Black", p.Items.Get(0));
    p.SetColor(0x00FFFF);
    EXPECT_EQ(3, p.ItemIndex());
    p.SetColor(0x123456);
    EXPECT_EQ(-1, p.ItemIndex());
    TColor seen = -1;
    p.OnChange = [&](TObject*) { seen = p.Color(); };
    p.UserSelect(4);
    EXPECT_EQ(0xFF0000, seen);
    EXPECT_EQ(1, IndexOfColor(0));
    EXPECT_EQ(0, IndexOfColor(0x010101));
    EXPECT_EQ(0xFFFFFF, ColorOfIndex(99));
    SwapBlackAndWhite();
    EXPECT_EQ(0xFFFFFF, ColorOfIndex(1));
    EXPECT_EQ(22070, ColorNameText(1));
    EXPECT_EQ(16, IndexOfColor(0));
    TColorPicker all(nullptr);
    all.IncludeSystemBackgroundColor = true;
    all.Loaded();
    EXPECT_EQ(16, all.Items.Count());

    TPenStylePicker pens(nullptr);
    EXPECT_EQ(5, pens.Items.Count());
    pens.SetPenStyle(psDot);
    EXPECT_EQ(2, pens.ItemIndex());
    pens.UserSelect(3);
    EXPECT_EQ(psDashDot, pens.PenStyle());
}

TEST_F(GridPickerTest, TheFolderBrowserShortensItsStatusPathAndKeepsItsButton)
{
    EXPECT_EQ("C:\\...\\Roads\\Job1\\Designs\\Final", ShortenPath("C:\\Projects\\Roads\\Job1\\Designs\\Final", 35));
    EXPECT_EQ(31u, ShortenPath("C:\\Projects\\Roads\\Job1\\Designs\\Final", 35).size());
    EXPECT_EQ("C:\\...\\Designs\\Final", ShortenPath("C:\\Projects\\Roads\\Job1\\Designs\\Final", 22));
    EXPECT_EQ("C:\\...\\x", ShortenPath("C:\\Projects\\Roads\\Final\\x", 5));
    EXPECT_EQ("C:\\AVeryLongFolderNameIndeed", ShortenPath("C:\\AVeryLongFolderNameIndeed", 10));

    TBrowseFolder b(nullptr);
    b.SetCustomButtonWidth(0);
    EXPECT_EQ(75, b.CustomButtonWidth());
    b.SetCustomButtonWidth(90);
    EXPECT_EQ(TRect(Rect(12, 270, 102, 293)), b.CustomButtonRect());
    b.ShowPathInStatusArea = true;
    b.SyncCustomButton = true;
    b.DialogSelectionChanged("/home/projects/roads/job1/designs/final", false);
    EXPECT_EQ("/.../roads/job1/designs/final", b.StatusText());
    EXPECT_FALSE(b.OkEnabled());
    EXPECT_FALSE(b.CustomButtonEnabledNow());

    // Execute hands the dialog to the platform's chooser: the component's status line, OK and
    // custom button go into it as its events leave them, and the button's click reaches the
    // component's event.
    b.CustomButtonVisible = true;
    b.SetCustomButtonCaption("Project");
    b.Title = "Terrain models";
    suite_testing::TempDir dir;
    b.Directory = dir.path();
    std::vector<std::string> seen;
    int clicks = 0;
    b.OnInitialized = [&](TBrowseFolder*, HWND) { seen.push_back("initialised"); };
    b.OnSelectionChanged = [&](TBrowseFolder*, HWND, void*, const std::string& d) { seen.push_back(d); };
    b.OnCustomButtonClick = [&](TBrowseFolder*, HWND) { ++clicks; };
    struct TShown : CScriptedChooser {
        CFolderChoice atStart;
        bool ChooseFolder(CFolderChoice& choice) override
        {
            const CString answer = "/data/roads";
            if (choice.initialised) choice.initialised(choice);
            atStart = choice;
            if (choice.buttonClicked) choice.buttonClicked(choice);
            if (choice.selectionChanged) choice.selectionChanged(choice, answer, true);
            choice.chosen = answer;
            return true;
        }
    } shown;
    {
        CChooserScope scope(shown);
        EXPECT_TRUE(b.Execute());
    }
    EXPECT_EQ(std::string(shown.atStart.title.GetString()), "Terrain models");
    EXPECT_EQ(std::string(shown.atStart.initialFolder.GetString()), dir.path());
    EXPECT_TRUE(shown.atStart.placeOverActiveWindow);
    EXPECT_TRUE(shown.atStart.statusLine);
    EXPECT_EQ(std::string(shown.atStart.statusText.GetString()), ShortenPath(dir.path(), 35, '/'));
    EXPECT_TRUE(shown.atStart.okEnabled);
    EXPECT_TRUE(shown.atStart.buttonShown);
    EXPECT_EQ(std::string(shown.atStart.buttonCaption.GetString()), "Project");
    EXPECT_EQ(shown.atStart.buttonWidth, 90);
    EXPECT_EQ(seen, (std::vector<std::string>{dir.path(), "initialised", "/data/roads"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ("/data/roads", b.Directory);
    EXPECT_FALSE(b.DialogOpen());

    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    chooser.Cancel();
    EXPECT_FALSE(b.Execute());
    EXPECT_EQ("/data/roads", b.Directory);
}

} // namespace

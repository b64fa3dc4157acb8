// The attribute sheet of a point on a project with two feature tables: its insets and their list,
// the record menu, adding and deleting records as undoable steps, the read-only property window,
// the drop-down width, and the sheet the CAD subsystem gives a selected point.
#include "testing/CommandOutput.h"
#include "../../shell/tests/CADTestSupport.h"

#include "cad/gis-export/tGISInset.h"
#include "cad/gis-export/tGISInsetSheet.h"
#include "cad/shell/tCADSubSystem.h"
#include "base/converter/Converters.h"
#include "framework/app/tPropertyImages.h"
#include "engine/access/tFeatureTables.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/Menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gis_inset_sheet_test {

namespace fs = std::filesystem;

// Records each pop-up menu shown and answers the command whose text is `pick` (in the menu or its
// sub-menus); none for an empty pick.
class MenuFrontEnd : public CScriptedFrontEnd {
public:
    // The entries are flat and in menu order, so a test can compare a whole menu with one vector.
    struct Shown {
        std::vector<std::string> items;  // "text|grayed" of the top level, sub-menu items after ">"
    };
    // The return value stands for the user's choice, as with TPM_RETURNCMD: the identifier of the
    // command, or 0 when nothing was picked.
    UINT TrackPopupMenu(CMenu& menu, UINT flags, int, int, CWnd*) override
    {
        lastFlags = flags;
        Shown shown;
        UINT chosen = 0;
        Walk(menu, "", shown, chosen);
        menus.push_back(shown);
        return chosen;
    }
    // Goes through the menu depth first and adds one ">" to the prefix for each level, so "Tree"
    // in a sub-menu is recorded as ">Tree". The choice is passed down by reference, which lets a
    // match at any depth reach the caller.
    void Walk(CMenu& menu, const std::string& prefix, Shown& shown, UINT& chosen)
    {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            // Items are addressed by position because one that opens a sub-menu has no ordinary
            // command identifier to look it up by.
            menu.GetMenuString(i, text, MF_BYPOSITION);
            const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
            shown.items.push_back(prefix + text.GetString() + ((state & MF_GRAYED) ? "|grayed" : ""));
            // An item with a sub-menu is entered and cannot be picked itself. The comparison below
            // uses the bare text without prefix, and a greyed item is passed over even if its text
            // matches.
            if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i)))
                Walk(*sub, prefix + ">", shown, chosen);
            else if (!pick.empty() && text == pick.c_str() && !(state & MF_GRAYED))
                chosen = menu.GetMenuItemID(static_cast<int>(i));
        }
    }
    // Tests set this to the exact item text before they send the menu command.
    std::string pick;
    std::vector<Shown> menus;
    UINT lastFlags = 0;
};

// Each test starts from a project with two points. Point 1 has one record in each feature table,
// and point 2 has none.
class GISInsetSheetTest : public ::testing::Test {
protected:
    // The order matters: the project must be open before the dictionary is imported into it, and
    // the feature tables must exist before their names are asked for and rows are inserted.
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        CorvaneConverterRegisterClasses();
        ASSERT_TRUE(s_.Start());
        ASSERT_TRUE(s_.Open("sheet", "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES"
                                     " (1, 'A', 1000, 500, 12.5);"
                                     "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation) VALUES"
                                     " (2, 'B', 1010, 510, 13);"));
        // The reader is replaced by a function that fills the dictionary in memory and ignores the
        // path it is given, so the import below needs no file of that name.
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Test";
                CDataFeature* fence = d.AddFeature();
                fence->name = "Fence Line";
                CFeatureAttribute* kind = fence->AddAttribute();
                kind->kind = CFeatureAttribute::Text;
                kind->name = "Kind";
                kind->textLength = 20;
                CDataFeature* tree = d.AddFeature();
                tree->name = "Tree";
                CFeatureAttribute* girth = tree->AddAttribute();
                girth->kind = CFeatureAttribute::Numeric;
                girth->name = "Girth";
                girth->decimals = 2;
                girth->minimum = 0;
                girth->maximum = 10;
                checksum = 1;
                return 1;
            },
            nullptr);
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        // The replacement is taken out again as soon as the import is done, so it does not stay in
        // force for later tests.
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        // The table names are asked for rather than assumed, since a feature name such as "Fence
        // Line" need not be the name of its table.
        fence_ = tFeatureTables::FeatureTableName("Fence Line").GetString();
        tree_ = tFeatureTables::FeatureTableName("Tree").GetString();
        // These rows are written by a separate sqlite3 process, not through the application, so
        // the project is closed and opened again afterwards.
        Sql("INSERT INTO [" + fence_ + "] (PointID, Kind) VALUES (1, 'Wire');"
            "INSERT INTO [" + tree_ + "] (PointID, Girth) VALUES (1, 1.5);");
        s_.shell.app->CloseProject();
        // The file is removed between closing and reopening, while the project is not open.
        fs::remove(s_.project + "/qvx_v160.DBS");
        ASSERT_NE(s_.shell.app->OpenDocumentFile(s_.project.c_str()), nullptr) << s_.shell.prompter.LastText();
        s_.shell.Pump();
    }
    void TearDown() override
    {
        // The read-only state is static and one test leaves it switched on, so it is reset here
        // for the tests that follow.
        tPropertyDialogFrame::ReadOnly(false);
        tPropertyDialogFrame::Destroy();
        // The host window exists only if the test called Show, which the last test does not do.
        if (host_.GetSafeHwnd())
            host_.DestroyWindow();
    }

    // Runs the statements on the project's database and returns what sqlite3 prints, one line per
    // row, which is why expected values end in a newline. Error output is merged in, so a failed
    // statement shows up in the comparison. Passing the script as a file spares the SQL's own
    // quotes from the shell.
    std::string Sql(const std::string& sql)
    {
        const std::string script = s_.shell.dir.file("run.sql");
        // The stream is a temporary that is flushed and closed at the end of this statement,
        // before sqlite3 reads the file.
        std::ofstream(script) << sql << "\n";
        return suite_testing::CommandOutput("sqlite3 '" + s_.Database() + "' < '" + script + "' 2>&1");
    }
    static tRecordHandle Point(long id) { return tRecordHandle(ttPoint, id); }
    // The sheet filled as the property window fills it, its window made on a host.
    void Show(tGISInsetSheet& sheet)
    {
        // The insets are added before the window is made, and ReloadUI comes last, when both
        // exist.
        sheet.AddGISInsets();
        // One host serves several sheets, as some tests call Show twice. A failed ASSERT here
        // leaves this helper but not the test that called it.
        if (!host_.GetSafeHwnd())
            ASSERT_TRUE(host_.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        ASSERT_TRUE(sheet.CreatePanel(&host_));
        sheet.ReloadUI();
    }
    std::vector<std::string> Captions(tGISInsetSheet& sheet)
    {
        std::vector<std::string> out;
        for (int i = 0; i < sheet.PanelCount(); ++i)
            out.push_back(sheet.Panel(i)->Caption().GetString());
        return out;
    }
    tUndoManager& Undo() { return *tCADSubSystem::TheClient()->TheUndoManager(); }

    // Members are destroyed in reverse order, so the application shell outlives the host window
    // object.
    cad_test::CADShell s_;
    std::string fence_;
    std::string tree_;
    CWnd host_;
};

TEST_F(GISInsetSheetTest, OneInsetPerRecordListedWithTheRecordImageAndTheRecordButton)
{
    tGISInsetSheet sheet(Point(1));
    Show(sheet);
    EXPECT_STREQ(sheet.Caption(), "GIS Attributes");
    ASSERT_EQ(Captions(sheet), (std::vector<std::string>{"Fence Line", "Tree"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(dynamic_cast<tGISInset*>(sheet.Panel(i)), nullptr);
    CComboBoxEx& list = sheet.PanelList();
    ASSERT_EQ(list.GetCount(), 2);
    for (const CComboBoxEx::ExItem& item : list.ExItems()) {
        EXPECT_EQ(item.image, tPropertyImages::kAttributeRecord);
        EXPECT_EQ(item.selectedImage, tPropertyImages::kAttributeRecord);
        EXPECT_EQ(item.indent, 0);
    }
    // The pointers are compared: the list uses the shared image list itself, not a copy.
    EXPECT_EQ(list.GetImageList(), tPropertyImages::Images());
    EXPECT_FALSE(tPropertyImages::Images()->ImagePixels(tPropertyImages::kAttributeRecord).empty());
    EXPECT_EQ(list.GetCurSel(), sheet.CurrentPanel());
    ASSERT_EQ(sheet.CompactToolBar().GetCount(), 1);
    EXPECT_EQ(sheet.CompactToolBar().GetItemID(0), ID_GIS_RECORD_MENU);
    const CToolBarRes* bar = CUiResources::FindToolBar(IDR_GIS_RECORD_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttonWidth, 13);
    EXPECT_EQ(bar->buttons, (std::vector<UINT>{ID_GIS_RECORD_MENU}));

    // Choosing in the list shows that inset, and the button stays the sheet's.
    list.SetCurSel(1);
    // SetCurSel does not send CBN_SELCHANGE, so the test sends the notification that a user's
    // choice would cause.
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GIS_PANEL_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    EXPECT_EQ(sheet.CurrentPanel(), 1);
    EXPECT_EQ(sheet.CompactToolBar().GetItemID(0), ID_GIS_RECORD_MENU);
    // The record button is always enabled; other commands are left to their owners.
    struct Recorder : CCmdUI {
        using CCmdUI::CCmdUI;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
        // The value -1 means that Enable was not called, which tells a command left alone from one
        // that was disabled (0).
        int enabled = -1;
    };
    Recorder button(ID_GIS_RECORD_MENU), other(ID_GIS_RECORD_MENU + 1);
    sheet.OnUpdateToolbarCommand(&button);
    sheet.OnUpdateToolbarCommand(&other);
    EXPECT_EQ(button.enabled, 1);
    EXPECT_EQ(other.enabled, -1);
}

TEST_F(GISInsetSheetTest, APointWithoutRecordsGetsTheEmptyPageAndANonPointNothing)
{
    tGISInsetSheet empty(Point(2));
    Show(empty);
    ASSERT_EQ(empty.PanelCount(), 1);
    // The single panel is a placeholder of another class, so code that goes through the panels
    // must not take each one for a tGISInset.
    EXPECT_EQ(dynamic_cast<tGISInset*>(empty.Panel(0)), nullptr);
    EXPECT_STREQ(empty.Panel(0)->Caption(), "");

    // Here the sheet stays without any panel, not even the empty page, and no window is needed to
    // see it.
    tGISInsetSheet notAPoint(tRecordHandle(ttLine, 1));
    notAPoint.AddGISInsets();
    EXPECT_EQ(notAPoint.PanelCount(), 0);
}

TEST_F(GISInsetSheetTest, TheMenuOffersDeleteOfTheShownRecordAndAddOfEveryFeatureTable)
{
    // The front end is declared before the scope that refers to it, so it is destroyed after it.
    MenuFrontEnd front;
    CFrontEndScope scope(front);
    tGISInsetSheet sheet(Point(1));
    Show(sheet);
    // With no pick set the menu returns 0, so no record changes, yet the command still counts as
    // handled.
    EXPECT_EQ(sheet.OnToolbarCommand(ID_GIS_RECORD_MENU), 1);
    ASSERT_EQ(front.menus.size(), 1u);
    EXPECT_EQ(front.menus[0].items, (std::vector<std::string>{"Delete Fence Line record", "Add a record", ">Fence Line", ">Tree"}));
    // TPM_RETURNCMD makes the call return the chosen command, and TPM_NONOTIFY keeps the menu from
    // sending notifications for it. The mask leaves other flags, such as alignment, out of the
    // comparison.
    EXPECT_EQ(front.lastFlags & (TPM_RETURNCMD | TPM_NONOTIFY), TPM_RETURNCMD | TPM_NONOTIFY);

    // Without records the delete command has no caption to name and is greyed.
    tGISInsetSheet empty(Point(2));
    Show(empty);
    empty.OnToolbarCommand(ID_GIS_RECORD_MENU);
    ASSERT_EQ(front.menus.size(), 2u);
    // The two spaces are what remains when an empty caption stands between "Delete" and "record".
    EXPECT_EQ(front.menus[1].items.front(), "Delete  record|grayed");

    // A read-only property window offers no menu.
    tPropertyDialogFrame::ReadOnly(true);
    sheet.OnToolbarCommand(ID_GIS_RECORD_MENU);
    // The count is still 2, so the command came back without showing a third menu.
    EXPECT_EQ(front.menus.size(), 2u);
}

TEST_F(GISInsetSheetTest, AddingARecordShowsItsInsetAndIsOneUndoableStep)
{
    MenuFrontEnd front;
    CFrontEndScope scope(front);
    tGISInsetSheet sheet(Point(2));
    Show(sheet);
    // This matches the entry in the "Add a record" sub-menu, as point 2 has no record that could
    // be deleted.
    front.pick = "Tree";
    sheet.OnToolbarCommand(ID_GIS_RECORD_MENU);
    EXPECT_EQ(Sql("SELECT PointID FROM [" + tree_ + "] ORDER BY PointID;"), "1\n2\n");
    // The empty page has given way to the new inset, so there is one panel and not two.
    ASSERT_EQ(Captions(sheet), (std::vector<std::string>{"Tree"}));
    auto* shown = dynamic_cast<tGISInset*>(sheet.Panel(sheet.CurrentPanel()));
    ASSERT_NE(shown, nullptr);
    // The new row has the highest rowid in the table, so this proves that the inset shown belongs
    // to the record just added.
    const std::string newest = Sql("SELECT MAX(rowid) FROM [" + tree_ + "];");
    EXPECT_EQ(std::to_string(shown->RecordHandle().recordID) + "\n", newest);
    EXPECT_EQ(sheet.PanelList().GetCount(), 1);
    tUndoRecord top;
    ASSERT_TRUE(Undo().CanUndo(&top));
    EXPECT_STREQ(top.name, "Add Tree record");
    // A single Undo must remove the new row and leave the row of point 1 alone, and a single Redo
    // must bring it back.
    Undo().Undo();
    EXPECT_EQ(Sql("SELECT PointID FROM [" + tree_ + "];"), "1\n");
    Undo().Redo();
    EXPECT_EQ(Sql("SELECT PointID FROM [" + tree_ + "] ORDER BY PointID;"), "1\n2\n");
}

TEST_F(GISInsetSheetTest, DeletingTheShownRecordDropsItsInsetAndIsOneUndoableStep)
{
    MenuFrontEnd front;
    CFrontEndScope scope(front);
    tGISInsetSheet sheet(Point(1));
    Show(sheet);
    // The delete command acts on the panel shown, so the test first makes sure that this is "Fence
    // Line".
    ASSERT_EQ(sheet.CurrentPanel(), 0);
    front.pick = "Delete Fence Line record";
    sheet.OnToolbarCommand(ID_GIS_RECORD_MENU);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [" + fence_ + "];"), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [" + tree_ + "];"), "1\n") << "the other record stays";
    EXPECT_EQ(Captions(sheet), (std::vector<std::string>{"Tree"}));
    EXPECT_EQ(sheet.PanelList().GetCount(), 1);
    tUndoRecord top;
    ASSERT_TRUE(Undo().CanUndo(&top));
    EXPECT_STREQ(top.name, "Delete Fence Line record");
    Undo().Undo();
    // The field value is compared, not just the row count: undo must restore the record with its
    // contents.
    EXPECT_EQ(Sql("SELECT Kind FROM [" + fence_ + "];"), "Wire\n");
}

TEST_F(GISInsetSheetTest, AnIndentLevelWidensTheDropDownByTenPixels)
{
    tGISInsetSheet sheet(Point(1));
    Show(sheet);
    CComboBoxEx& list = sheet.PanelList();
    // The list is emptied first so that the one item inserted below alone decides the width.
    list.SendMessage(CB_RESETCONTENT, 0, 0);
    // The string is not const because pszText takes a pointer to writable characters.
    std::string text(120, 'W');
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_INDENT;
    item.iItem = 0;
    item.pszText = text.data();
    item.iIndent = 0;
    list.SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    sheet.SetDropWidth();
    const LRESULT flat = list.SendMessage(CB_GETDROPPEDWIDTH, 0, 0);
    CRect control;
    list.GetWindowRect(&control);
    // If the text fitted into the control, the control's own width could hide the effect of the
    // indent.
    ASSERT_GT(flat, control.Width()) << "the text is wider than the control";
    // Two levels at ten pixels each give the 20 added below. The text stays the same, so the
    // indent alone accounts for the change.
    item.iIndent = 2;
    list.SendMessage(CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    sheet.SetDropWidth();
    EXPECT_EQ(list.SendMessage(CB_GETDROPPEDWIDTH, 0, 0), flat + 20);
}

TEST_F(GISInsetSheetTest, TheCADSubsystemGivesASelectedPointTheFilledSheetAndALineNone)
{
    tPropertyDialogFrame::Show(true);
    // From here the window builds the sheet itself; unlike the other tests, this one does not call
    // AddGISInsets or ReloadUI.
    tPropertyDialogFrame::ShowRecords({Point(1)});
    tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels();
    ASSERT_NE(panels, nullptr);
    tGISInsetSheet* sheet = nullptr;
    // The sheet is searched for by its runtime class, so the test does not depend on its place
    // among the others.
    for (int i = 0; i < panels->Count(); ++i)
        if (panels->Sheet(i)->IsKindOf(RUNTIME_CLASS(tGISInsetSheet)))
            sheet = static_cast<tGISInsetSheet*>(panels->Sheet(i));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Captions(*sheet), (std::vector<std::string>{"Fence Line", "Tree"}));
    // The list names the insets as the window shows them, with nothing reloaded.
    ASSERT_TRUE(sheet->GetSafeHwnd());
    ASSERT_EQ(sheet->PanelList().GetCount(), 2);
    EXPECT_EQ(sheet->PanelList().GetCurSel(), sheet->CurrentPanel());

    // Two selected points get no attribute sheet, just as a single line gets none.
    for (const std::vector<tRecordHandle>& records : {std::vector<tRecordHandle>{Point(1), Point(2)},
                                                       std::vector<tRecordHandle>{tRecordHandle(ttLine, 1)}}) {
        tPropertyDialogFrame::ShowRecords(records);
        // The panels are fetched again after each selection instead of reusing the earlier
        // pointer. A null result passes too, since then there is no attribute sheet either.
        tPropertyPanelSheet* now = tPropertyDialogFrame::Panels();
        for (int i = 0; now && i < now->Count(); ++i)
            EXPECT_FALSE(now->Sheet(i)->IsKindOf(RUNTIME_CLASS(tGISInsetSheet)));
    }
}

}  // namespace gis_inset_sheet_test

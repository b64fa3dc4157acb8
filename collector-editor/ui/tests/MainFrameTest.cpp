// The main frame: bars, the window placement through the settings file, and the record pane.
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tFindDialog.h"
#include "collector-editor/ui/tHobrinApp.h"
#include "collector-editor/ui/tMainFrame.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Profile.h"
#include "platform/win/Screen.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mainframe_test {

TEST(MainFrame, PlacementText)
{
    WINDOWPLACEMENT p{};
    ASSERT_TRUE(hobrin::tMainFrame::PlacementFromText("2,3,-1,-1,-8,-8,10,20,810,620", p));
    EXPECT_EQ(p.showCmd, 3u);
    EXPECT_EQ(p.ptMaxPosition.x, -8);
    EXPECT_EQ(p.rcNormalPosition.right, 810);
    EXPECT_EQ(hobrin::tMainFrame::PlacementText(p), "2,3,-1,-1,-8,-8,10,20,810,620");
    for (const char* bad : {"", "1,2,3", "a,b,c,d,e,f,g,h,i,j", "1,1,0,0,0,0,0,0,0"})
        EXPECT_FALSE(hobrin::tMainFrame::PlacementFromText(bad, p)) << bad;
}

TEST(MainFrame, PlacementBarsAndRecordPane)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string file = dir.write("pane.dc", suite_testing::readFile("../dcfile/tests/data/kind18.dc"));
    {
        hobrin::tHobrinApp app;
        app.commandLine = file;
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
        ASSERT_NE(frame, nullptr);
        // No stored placement: the program's default size, not the base frame's own.
        CRect made;
        frame->GetWindowRect(&made);
        EXPECT_EQ(made.Width(), hobrin::tMainFrame::kDefaultWidth);
        EXPECT_EQ(made.Height(), hobrin::tMainFrame::kDefaultHeight);
        EXPECT_EQ(frame->ToolBar().GetCount(), 17);
        // Every button has its prompt: the front end shows it as the label and the tip.
        for (int i = 0; i < frame->ToolBar().GetCount(); ++i) {
            const UINT id = frame->ToolBar().GetItemID(i);
            CString prompt;
            if (id != ID_SEPARATOR)
                EXPECT_TRUE(tResourceModules::LoadString(id, prompt) && !prompt.IsEmpty()) << id;
        }
        // The bar gives its buttons' tips (the prompt's second part).
        EXPECT_TRUE(frame->ToolBar().GetBarStyle() & CBRS_FLYBY);
        EXPECT_STREQ(frame->ToolBar().GetToolTipText(ID_FILE_SAVE).GetString(), "Save");
        EXPECT_STREQ(frame->ToolBar().GetToolTipText(ID_EDIT_COPY).GetString(), "Copy");
        EXPECT_EQ(frame->StatusBar().GetCount(), 5);
        // The keys of the menus: the main frame's without a file, the file's frame's with one.
        EXPECT_EQ(frame->m_accelTable.Find('O', FCONTROL), static_cast<UINT>(ID_FILE_OPEN));
        EXPECT_EQ(frame->m_accelTable.Find('N', FCONTROL), static_cast<UINT>(ID_FILE_NEW));
        ASSERT_NE(frame->MDIGetActive(), nullptr);
        EXPECT_EQ(frame->MDIGetActive()->m_accelTable.Find('S', FCONTROL), static_cast<UINT>(ID_FILE_SAVE));
        EXPECT_EQ(frame->MDIGetActive()->m_accelTable.Find('F', FCONTROL), static_cast<UINT>(ID_EDIT_FIND));
        // The command-line file is open: the pane names the current record, counted from 1.
        auto* view = dynamic_cast<hobrin::tFennickView*>(frame->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        view->SetCurrent(2, 1);
        frame->UpdateRecordPane();
        EXPECT_EQ(std::string(frame->StatusBar().GetPaneText(hobrin::tMainFrame::kRecordPane).GetString()), "Record 3 ");
        {
            // As wide as its text in the status bar's font.
            UINT id = 0, style = 0;
            int width = -1;
            frame->StatusBar().GetPaneInfo(hobrin::tMainFrame::kRecordPane, id, style, width);
            CClientDC dc(&frame->StatusBar());
            dc.SelectStockObject(DEFAULT_GUI_FONT);
            EXPECT_EQ(width, dc.GetTextExtent(std::string("Record 3 ")).cx);
            EXPECT_NE(width, 9 * 7);
        }
        // View Tool Bar hides the tool bar; the status bar stays.
        ASSERT_TRUE(frame->ToolBar().IsVisible());
        frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
        EXPECT_FALSE(frame->ToolBar().IsVisible());
        EXPECT_TRUE(frame->StatusBar().IsVisible());
        // Moved and maximized on close: the placement is written, and the next frame takes it.
        frame->MoveWindow(30, 40, 900, 650);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        frame->SendMessage(WM_CLOSE, 0, 0);
        app.ExitInstance();
    }
    char text[256] = {};
    GetPrivateProfileString("Settings", "Window position", "", text, sizeof text, hobrin::SettingsFile().c_str());
    WINDOWPLACEMENT stored{};
    ASSERT_TRUE(hobrin::tMainFrame::PlacementFromText(text, stored)) << text;
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    GetPrivateProfileString("Settings", "Toolbar", "", text, sizeof text, hobrin::SettingsFile().c_str());
    EXPECT_STREQ(text, "Off");
    GetPrivateProfileString("Settings", "Status bar", "", text, sizeof text, hobrin::SettingsFile().c_str());
    EXPECT_STREQ(text, "On");
    {
        hobrin::tHobrinApp app;
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        ASSERT_TRUE(frame->GetWindowPlacement(&now));
        EXPECT_EQ(now.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
        EXPECT_EQ(CRect(now.rcNormalPosition), CRect(30, 40, 930, 690));
        // The bars as they were left: the tool bar hidden; View Status Bar hides the other too.
        EXPECT_FALSE(frame->ToolBar().IsVisible());
        EXPECT_TRUE(frame->StatusBar().IsVisible());
        frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
        EXPECT_FALSE(frame->StatusBar().IsVisible());
        EXPECT_FALSE(app.statusBarShown);
        // No document: the pane is empty and takes no room.
        frame->UpdateRecordPane();
        UINT id = 0, style = 0;
        int width = -1;
        frame->StatusBar().GetPaneInfo(hobrin::tMainFrame::kRecordPane, id, style, width);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(std::string(frame->StatusBar().GetPaneText(hobrin::tMainFrame::kRecordPane).GetString()), "");
        frame->DestroyWindow();
        app.ExitInstance();
    }
    hobrin::SetProgramFolder("");
    tResourceModules::Reset();
    CUiResources::Reset();
}

// The modeless Find and Replace dialogs: opened by the frame, their requests handed to the
// record view activated last, one dialog at a time.
// File Open and Save As go through the editor's file dialog: the DC filter, the first copies and
// all files, starting on the filter the user chose last.
TEST(MainFrame, FileDialogsStartOnTheFilterChosenLast)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string file = dir.write("open.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    struct tFilterChooser : CScriptedChooser {
        std::vector<CFileChoice> seen;
        std::string answer;
        int pick = 1;
        bool ChooseFile(CFileChoice& choice) override
        {
            seen.push_back(choice);
            choice.filterIndex = pick;
            choice.chosen = {answer.c_str()};
            return true;
        }
    } chooser;
    CChooserScope chooserScope(chooser);
    hobrin::tHobrinApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
    ASSERT_NE(frame, nullptr);
    chooser.answer = file;
    chooser.pick = 2;
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    ASSERT_EQ(chooser.seen.size(), 1u);
    EXPECT_TRUE(chooser.seen[0].open);
    EXPECT_EQ(chooser.seen[0].filterIndex, 1);
    EXPECT_STREQ(chooser.seen[0].title.GetString(), "Open Data Collector File");
    EXPECT_STREQ(chooser.seen[0].filter.GetString(),
                 "Data collector files (*.dc)|*.dc|First copies (*.RAW)|*.RAW|All Files (*.*)|*.*||");
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(GetPrivateProfileInt("Settings", "File filter", 0, hobrin::SettingsFile().c_str()), 2u);
    auto* doc = dynamic_cast<hobrin::tFennickDoc*>(frame->MDIGetActive()->GetActiveView()->GetDocument());
    ASSERT_NE(doc, nullptr);
    chooser.answer = dir.file("copy.dc");
    chooser.pick = 1;
    EXPECT_TRUE(doc->DoSave(nullptr));
    ASSERT_EQ(chooser.seen.size(), 2u);
    EXPECT_FALSE(chooser.seen[1].open);
    EXPECT_EQ(chooser.seen[1].filterIndex, 2);
    EXPECT_STREQ(chooser.seen[1].title.GetString(), "Save As");
    EXPECT_STREQ(chooser.seen[1].defaultExt.GetString(), "dc");
    EXPECT_EQ(std::string(chooser.seen[1].fileName.GetString()), file);   // the document's own name first
    EXPECT_TRUE(chooser.seen[1].flags & OFN_PATHMUSTEXIST);
    EXPECT_TRUE(std::filesystem::exists(dir.file("copy.dc")));
    EXPECT_EQ(GetPrivateProfileInt("Settings", "File filter", 0, hobrin::SettingsFile().c_str()), 1u);
}

// Files dropped on the main window open, each under its full path; a file dropped again brings
// its open document back rather than opening a second one.
TEST(MainFrame, DroppedFilesOpenUnderTheirFullPaths)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string first = dir.write("first.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    dir.write("second.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    hobrin::tHobrinApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(win::dropFiles(frame->GetSafeHwnd(), {first, "./sub/../second.dc"}, POINT{50, 50}));
    std::filesystem::current_path(before);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    auto* second = frame->MDIGetActive()->GetActiveView()->GetDocument();
    EXPECT_EQ(std::string(second->GetPathName().GetString()), dir.file("second.dc"));
    ASSERT_TRUE(win::dropFiles(frame->GetSafeHwnd(), {first}, POINT{50, 50}));
    auto* again = frame->MDIGetActive()->GetActiveView()->GetDocument();
    EXPECT_EQ(std::string(again->GetPathName().GetString()), first);
    ASSERT_TRUE(win::dropFiles(frame->GetSafeHwnd(), {dir.file("second.dc")}, POINT{50, 50}));
    EXPECT_EQ(frame->MDIGetActive()->GetActiveView()->GetDocument(), second);
    frame->DestroyWindow();
    app.ExitInstance();
    hobrin::SetProgramFolder("");
}

// File > Print Setup picks the printer that File > Print offers first; Cancel keeps the one chosen.
TEST(MainFrame, PrintSetupChoosesThePrinterThatPrintOffers)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct Recording : CScriptedChooser {
        bool ChoosePrint(CPrintChoice& c) override
        {
            asked.push_back(c);
            return CScriptedChooser::ChoosePrint(c);
        }
        std::vector<CPrintChoice> asked;
    } chooser;
    CChooserScope chooserScope(chooser);
    const std::string file = dir.write("setup.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    hobrin::tHobrinApp app;
    app.commandLine = file;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->GetMenu()->GetMenuState(ID_FILE_PRINT_SETUP, MF_BYCOMMAND), static_cast<UINT>(-1));
    CPrintChoice setup;
    setup.printerName = "Office laser";
    chooser.AnswerPrint(setup);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP, 0);   // cancelled
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_TRUE(chooser.asked[0].setupOnly);
    EXPECT_EQ(chooser.asked[1].printerName, "Office laser");
    EXPECT_EQ(app.printerName, "Office laser");
    // Print offers it first (cancelled here).
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    ASSERT_EQ(chooser.asked.size(), 3u);
    EXPECT_FALSE(chooser.asked[2].setupOnly);
    EXPECT_EQ(chooser.asked[2].printerName, "Office laser");
    frame->DestroyWindow();
    app.ExitInstance();
    hobrin::SetProgramFolder("");
}

TEST(MainFrame, FindAndReplaceDialogs)
{
    suite_testing::TempDir dir;
    hobrin::SetProgramFolder(dir.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // kind12.dc: 00, 28, 01, 02 (STN1), 08 (P9, TREE), 09 (STN1, P9), 12 (STN1), 47, 13 (NOTE).
    const std::string file = dir.write("find.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    hobrin::tHobrinApp app;
    app.commandLine = file;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<hobrin::tMainFrame*>(app.MainFrame());
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<hobrin::tFennickView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* doc = view->GetDocument();
    // Activation told the frame which view is active (message 0x601).
    EXPECT_EQ(frame->ActiveViewWindow(), view->GetSafeHwnd());

    EXPECT_EQ(frame->FindDialog(), nullptr);
    frame->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
    hobrin::tFindDialog* find = frame->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->IsReplace());
    EXPECT_NE(find->GetSafeHwnd(), nullptr);
    EXPECT_EQ(find->GetDlgItem(hobrin::tFindDialog::kReplace), nullptr);
    // Find again: the same dialog, only focused.
    frame->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
    EXPECT_EQ(frame->FindDialog(), find);
    view->SetCurrent(0, 1);
    find->GetDlgItem(hobrin::tFindDialog::kFind)->SetWindowText("tree");
    find->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kFindNext, BN_CLICKED), 0);
    EXPECT_EQ(view->CurrentRecord(), 4);
    // Only fields of the current field's type: from the point name, the text 1. of the reals is
    // not found; in all fields it is.
    view->SetCurrent(3, 7);
    find->GetDlgItem(hobrin::tFindDialog::kFind)->SetWindowText("1.");
    find->CheckRadioButton(hobrin::tFindDialog::kSameType, hobrin::tFindDialog::kAllFields, hobrin::tFindDialog::kSameType);
    find->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kFindNext, BN_CLICKED), 0);
    EXPECT_EQ(view->CurrentRecord(), 3);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    find->CheckRadioButton(hobrin::tFindDialog::kSameType, hobrin::tFindDialog::kAllFields, hobrin::tFindDialog::kAllFields);
    find->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kFindNext, BN_CLICKED), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);

    // Replace closes the Find dialog and opens its own.
    frame->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
    hobrin::tFindDialog* replace = frame->FindDialog();
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(replace->IsReplace());
    view->SetCurrent(0, 1);
    replace->GetDlgItem(hobrin::tFindDialog::kFind)->SetWindowText("stn");
    replace->GetDlgItem(hobrin::tFindDialog::kReplace)->SetWindowText("PT");
    replace->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kReplaceAll, BN_CLICKED), 0);
    for (int r : {3, 5, 6})
        EXPECT_EQ(doc->RecordAt(r)->GetText(2), std::string(13, ' ') + "PT1") << r;   // typed names stand right
    EXPECT_EQ(view->CurrentRecord(), 6);   // on the last one replaced
    // One undo step for all of them.
    doc->Undo();
    for (int r : {3, 5, 6})
        EXPECT_EQ(doc->RecordAt(r)->GetText(2).substr(0, 4), "STN1") << r;
    // Close: the frame forgets the dialog; the next Find makes a new one.
    replace->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(frame->FindDialog(), nullptr);
    frame->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
    ASSERT_NE(frame->FindDialog(), nullptr);
    EXPECT_FALSE(frame->FindDialog()->IsReplace());

    // A request after the view's window is gone goes nowhere.
    frame->SendMessage(hobrin::tMainFrame::kViewActivatedMessage, 0, 0);
    EXPECT_EQ(frame->ActiveViewWindow(), nullptr);
    const int at = view->CurrentRecord();
    frame->FindDialog()->GetDlgItem(hobrin::tFindDialog::kFind)->SetWindowText("note");
    frame->FindDialog()->SendMessage(WM_COMMAND, MAKEWPARAM(hobrin::tFindDialog::kFindNext, BN_CLICKED), 0);
    EXPECT_EQ(view->CurrentRecord(), at);
    frame->DestroyWindow();
    app.ExitInstance();
    hobrin::SetProgramFolder("");
    tResourceModules::Reset();
    CUiResources::Reset();
}

}  // namespace mainframe_test

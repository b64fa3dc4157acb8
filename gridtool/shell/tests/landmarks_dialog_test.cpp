// The Landmarks dialogs driven through their models in the running program: adding, refusing a
// name the file cannot hold, editing and deleting, each change saved to the landmarks file.
#include "gridtool/shell/LandmarkDialogs.h"

#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/view/Landmarks.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

void Type(CWnd& dlg, int id, const char* text) { dlg.GetDlgItem(id)->SetWindowText(text); }

} // namespace

TEST(LandmarksDialog, AddRefuseEditDeleteAndSave)
{
    suite_testing::TempDir dir;
    dir.write("Map", std::string("\0\0", 2));  // an empty world map
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    CDrummelApp app;
    app.SetRegistryKey("Corvane");
    app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
    ASSERT_TRUE(app.InitInstance());
    CDrummelView& view = *app.View();

    CLandmarksDlg dlg(view);
    frontEnd.Add([&](CWnd& w) {
        auto* list = dynamic_cast<CListCtrl*>(w.GetDlgItem(IDC_LANDMARK_LIST));
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(w.GetDlgItem(IDC_LANDMARK_DELETE_ALL)->IsWindowEnabled());
        dlg.OnAdd();
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 0), "Home");
        EXPECT_TRUE(w.GetDlgItem(IDC_LANDMARK_DELETE_ALL)->IsWindowEnabled());
        dlg.OnAdd();  // cancelled after the comma was refused
        EXPECT_EQ(list->GetItemCount(), 1);
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        dlg.OnEdit();
        EXPECT_EQ(list->GetItemText(0, 0), "Base");
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    // Add: name and coordinates typed; the latitude text is rewritten on leaving the edit.
    frontEnd.Add([&](CWnd& w) {
        auto& edit = dynamic_cast<CLandmarkEditDlg&>(w);
        EXPECT_EQ(w.GetWindowTextString(), "Add Landmark");
        Type(w, IDC_LANDMARK_NAME, "Home");
        Type(w, IDC_LANDMARK_LATITUDE, "10 0 0 N");
        edit.OnKillFocusLatitude();
        EXPECT_EQ(w.GetDlgItem(IDC_LANDMARK_LATITUDE)->GetWindowTextString(), "10°00'00.00000\"N");
        Type(w, IDC_LANDMARK_LONGITUDE, "20 30 0 E");
        edit.OnKillFocusLongitude();
        edit.PressEnter();
        if (!edit.IsEnded())
            edit.PressEscape();
    });
    // Add with a comma in the name: the dialog stays open; then Cancel.
    frontEnd.Add([&](CWnd& w) {
        auto& edit = dynamic_cast<CLandmarkEditDlg&>(w);
        Type(w, IDC_LANDMARK_NAME, "Smith, John");
        edit.PressEnter();
        EXPECT_FALSE(edit.IsEnded());
        edit.PressEscape();
    });
    // Edit: a new name; an unparsable changed latitude keeps the dialog open until it is mended.
    frontEnd.Add([&](CWnd& w) {
        auto& edit = dynamic_cast<CLandmarkEditDlg&>(w);
        EXPECT_EQ(w.GetWindowTextString(), "Edit Landmark");
        EXPECT_EQ(w.GetDlgItem(IDC_LANDMARK_NAME)->GetWindowTextString(), "Home");
        Type(w, IDC_LANDMARK_NAME, "Base");
        Type(w, IDC_LANDMARK_LATITUDE, "north");
        edit.PressEnter();
        EXPECT_FALSE(edit.IsEnded());
        Type(w, IDC_LANDMARK_LATITUDE, "11 0 0 N");
        edit.OnKillFocusLatitude();
        edit.PressEnter();
        if (!edit.IsEnded())
            edit.PressEscape();
    });
    dlg.DoModal();
    ASSERT_EQ(view.landmarks->Count(), 1u);
    EXPECT_EQ((*view.landmarks)[0].name, "Base");
    EXPECT_NEAR((*view.landmarks)[0].latitude / 0.017453292519943295, 11, 1e-9);
    EXPECT_NEAR((*view.landmarks)[0].longitude / 0.017453292519943295, 20.5, 1e-9);
    const std::string file = suite_testing::readFile(dir.file("LandMarks"));
    EXPECT_EQ(file, "Base, 11\xB0" "00'00.00000\"N, 20\xB0" "30'00.00000\"E\r\n");
    EXPECT_TRUE(prompter.Prompts().empty());

    // Delete the selected row: gone from the list, the view and the file.
    CLandmarksDlg again(view);
    frontEnd.Add([&](CWnd& w) {
        auto* list = dynamic_cast<CListCtrl*>(w.GetDlgItem(IDC_LANDMARK_LIST));
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_FALSE(w.GetDlgItem(IDC_LANDMARK_DELETE)->IsWindowEnabled());
        list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        again.UpdateButtons();
        EXPECT_TRUE(w.GetDlgItem(IDC_LANDMARK_DELETE)->IsWindowEnabled());
        again.OnDelete();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(w.GetDlgItem(IDC_LANDMARK_DELETE_ALL)->IsWindowEnabled());
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    again.DoModal();
    EXPECT_EQ(view.landmarks->Count(), 0u);
    EXPECT_EQ(suite_testing::readFile(dir.file("LandMarks")), "");

    app.MainFrame()->SendMessage(WM_CLOSE);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

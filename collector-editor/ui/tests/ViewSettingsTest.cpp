// The view settings block with its stored text and its dialog, the child frame's opening state, the
// code picker, and the exchange of paired coordinate fields.
#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickMDIChildWnd.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tViewSettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Profile.h"
#include "platform/win/WinUser.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace viewsettings_test {

using hobrin::tViewSettings;

// Reading stops at the first item that is not a number, and whatever was not reached keeps its
// default. "0,x,1" sets wrapped to 0, stops at the x and leaves columns at 7; the 1 behind it does
// not get into choiceD.
TEST(ViewSettings, StoredText)
{
    const struct {
        const char* text;
        int wrapped, columns, choiceD, a, b, c;
    } cases[] = {
        {"", 1, 7, 0, 3, 3, 10},
        {"0,9", 0, 9, 0, 3, 3, 10},
        {"1,12,1,2,5,14", 1, 12, 1, 2, 5, 14},   // columns from the file go in unchanged
        {"0,x,1", 0, 7, 0, 3, 3, 10},
        {"junk", 1, 7, 0, 3, 3, 10},
    };
    for (const auto& c : cases) {
        // A fresh block for each case, so a value set by one text cannot pass for a default in the
        // next.
        tViewSettings s;
        s.FromText(c.text);
        EXPECT_EQ(s.wrapped, c.wrapped) << c.text;
        EXPECT_EQ(s.wrappedColumns, c.columns) << c.text;
        EXPECT_EQ(s.choiceD, c.choiceD) << c.text;
        EXPECT_EQ(s.decimalsA, c.a) << c.text;
        EXPECT_EQ(s.decimalsB, c.b) << c.text;
        EXPECT_EQ(s.decimalsC, c.c) << c.text;
        // None of the texts, not even the one with all six values, changes these two fields.
        EXPECT_EQ(s.unitKind, 0);
        EXPECT_EQ(s.optionE, 1);
    }
    // Round trip through a file: the changed values are the first, second and sixth of the text's
    // order, so a shifted or dropped item would break the comparison of the whole block.
    suite_testing::TempDir dir;
    const std::string ini = dir.file("Hobrin.ini");
    tViewSettings s;
    s.wrapped = 0;
    s.wrappedColumns = 11;
    s.decimalsC = 12;
    s.Write(ini);
    tViewSettings back;
    back.Read(ini);
    EXPECT_EQ(back, s);
}

// A value outside the unit kind's range is replaced by a default of that kind, not clamped to the
// nearest limit: for kind 1, 6 becomes 2 although 5 is allowed.
TEST(ViewSettings, DecimalRules)
{
    const struct {
        int kind, value, result;
    } cases[] = {
        {0, 0, 0}, {0, 3, 3}, {0, 4, 3}, {1, 0, 2}, {1, 5, 5}, {1, 6, 2}, {2, 2, 2}, {2, 6, 6},
        {3, -1, 3}, {7, 0, 0}, {7, 4, 9},   // another kind takes only 0
    };
    for (const auto& c : cases) {
        tViewSettings s;
        s.unitKind = c.kind;
        // The 9 marks a field the setter left alone. Kind 7 with 4 still shows 9 afterwards, so
        // there the call is ignored, while the known kinds overwrite it.
        s.decimalsA = 9;
        s.SetDecimalsA(c.value);
        EXPECT_EQ(s.decimalsA, c.result) << c.kind << " " << c.value;
    }
    tViewSettings s;
    // B and C have ranges of their own, whatever the unit kind: B takes 6 but ends at 3 for 7, C
    // takes 14 but ends at 10 for 0.
    s.SetDecimalsB(7);
    EXPECT_EQ(s.decimalsB, 3);
    s.SetDecimalsB(6);
    EXPECT_EQ(s.decimalsB, 6);
    s.SetDecimalsC(0);
    EXPECT_EQ(s.decimalsC, 10);
    s.SetDecimalsC(14);
    EXPECT_EQ(s.decimalsC, 14);
}

// Gives the window tests their string table, dialog resources and a program folder in a temporary
// directory. Prompts and modal dialogs are answered by scripts, so no test waits for a user.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes");
        ASSERT_NE(table, nullptr);
        tResourceModules::SetResourceHandle(table);
        ASSERT_NE(CUiResources::LoadLibrary("hobrin/Hobrin"), nullptr);
        hobrin::SetProgramFolder(dir.path());
    }
    void TearDown() override
    {
        // The folder and both resource modules are shared by the whole process, so they are put
        // back here, while dir still exists.
        hobrin::SetProgramFolder("");
        tResourceModules::Reset();
        CUiResources::Reset();
    }
    suite_testing::TempDir dir;
    // Each scope refers to the object declared just before it. Members are destroyed in reverse
    // order, so the scope goes first; swapping the two would leave it with a dead object.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontScope{frontEnd};
};

TEST_F(Windows, SettingsDialog)
{
    // An even column count becomes the next odd one; the view shows (W - 1) / 2 pairs a row.
    tViewSettings s;
    // The handler must be queued before DoModal, which runs it on the open dialog; its OK is what
    // lets DoModal return.
    frontEnd.Add([](CWnd& wnd) {
        CString columns;
        wnd.GetDlgItem(hobrin::tViewSettingsDialog::kColumns)->GetWindowText(columns);
        EXPECT_EQ(std::string(columns.GetString()), "7");
        wnd.GetDlgItem(hobrin::tViewSettingsDialog::kColumns)->SetWindowText("8");
        wnd.GetDlgItem(hobrin::tViewSettingsDialog::kDecimalsB)->SetWindowText("5");
        // SetCheck changes just the one button, so the ratio button is cleared by hand before
        // percent is set.
        dynamic_cast<CButton*>(wnd.GetDlgItem(hobrin::tViewSettingsDialog::kRatio))->SetCheck(BST_UNCHECKED);
        dynamic_cast<CButton*>(wnd.GetDlgItem(hobrin::tViewSettingsDialog::kPercent))->SetCheck(BST_CHECKED);
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    hobrin::tViewSettingsDialog dialog(s);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // 8 was typed and 9 is stored, which gives (9 - 1) / 2 = 4 pairs a row.
    EXPECT_EQ(s.wrappedColumns, 9);
    EXPECT_EQ(s.decimalsB, 5);
    EXPECT_EQ(s.choiceD, 1);

    // Unit kind 1 with decimals A 0 from the file: the dialog refuses 0 (range 2 to 5).
    tViewSettings grads;
    // Written straight to the fields, because SetDecimalsA would turn the 0 into 2 and the dialog
    // would have nothing to refuse.
    grads.unitKind = 1;
    grads.decimalsA = 0;
    bool stayedOpen = false;
    frontEnd.Add([&](CWnd& wnd) {
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
        // Read between the two OKs: the modal loop must still be running after the refused 0. The
        // 4 is within range, so the second OK ends it.
        stayedOpen = wnd.ContinueModal() != FALSE;
        wnd.GetDlgItem(hobrin::tViewSettingsDialog::kDecimalsA)->SetWindowText("4");
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    hobrin::tViewSettingsDialog refusing(grads);
    ASSERT_EQ(refusing.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_GE(prompter.Prompts().size(), 1u);
    EXPECT_EQ(grads.decimalsA, 4);
    // The same 0 given to the setter is not refused but replaced by 2.
    grads.SetDecimalsA(0);
    EXPECT_EQ(grads.decimalsA, 2);
}

TEST_F(Windows, ViewTakesItsSettingsAndHandsThemOn)
{
    hobrin::tFennickView view;
    EXPECT_TRUE(view.Wrapped());
    // The view's WrappedColumns counts pairs, the settings field counts columns: 7 columns make (7
    // - 1) / 2 = 3, and 11 make 5 further down.
    EXPECT_EQ(view.WrappedColumns(), 3);
    frontEnd.Add([](CWnd& wnd) {
        wnd.GetDlgItem(hobrin::tViewSettingsDialog::kColumns)->SetWindowText("11");
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(view.EditSettings());
    EXPECT_EQ(view.Settings().wrappedColumns, 11);
    EXPECT_EQ(view.WrappedColumns(), 5);
    view.OnViewWrapped();
    EXPECT_EQ(view.Settings().wrapped, 0);
    // Cancel changes nothing.
    EXPECT_FALSE(view.EditSettings());
    // No handler was queued for the second EditSettings, and the scripted front end then ends the
    // dialog as a cancel.
    EXPECT_EQ(view.Settings().wrappedColumns, 11);
}

// A new child frame takes its opening state from how the frame before it stands at that time, and
// the first one opens maximized. OpensMaximized is asked before ActivateFrame, which then applies
// the state.
TEST_F(Windows, ChildFramesOpenMaximizedAfterAMaximizedOne)
{
    // Frames delete themselves when destroyed.
    auto& main = *new CMDIFrameWnd;
    ASSERT_TRUE(main.Create(nullptr, "main"));
    auto* first = new hobrin::tFennickMDIChildWnd;
    ASSERT_TRUE(first->LoadFrame(408, WS_CHILD | WS_OVERLAPPEDWINDOW, &main));
    EXPECT_TRUE(first->OpensMaximized());
    first->ActivateFrame();
    EXPECT_TRUE(first->IsZoomed());
    auto* second = new hobrin::tFennickMDIChildWnd;
    ASSERT_TRUE(second->LoadFrame(408, WS_CHILD | WS_OVERLAPPEDWINDOW, &main));
    EXPECT_TRUE(second->OpensMaximized());
    second->ActivateFrame();
    // Restoring the second frame is enough to change how the third opens; it need not be closed
    // first.
    second->MDIRestore();
    EXPECT_FALSE(second->IsZoomed());
    auto* third = new hobrin::tFennickMDIChildWnd;
    ASSERT_TRUE(third->LoadFrame(408, WS_CHILD | WS_OVERLAPPEDWINDOW, &main));
    EXPECT_FALSE(third->OpensMaximized());
    third->ActivateFrame();
    EXPECT_FALSE(third->IsZoomed());
    // Destroying the main window takes its child windows with it, so none of the frames is deleted
    // here.
    main.DestroyWindow();
}

TEST_F(Windows, CodePicker)
{
    int lines = 0;
    bool okBefore = true;
    frontEnd.Add([&](CWnd& wnd) {
        auto* list = dynamic_cast<CListBox*>(wnd.GetDlgItem(hobrin::tCodePickerDialog::kCodes));
        lines = list->GetCount();
        // Read before a line is picked, since the picker opens with OK disabled.
        okBefore = wnd.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        list->UserSelect(2);
        wnd.SendMessage(WM_COMMAND, IDOK, 0);
    });
    hobrin::tCodePickerDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(lines, static_cast<int>(hobrin::DerivationCodeTable().size()));
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(dialog.ChosenCode(), hobrin::DerivationCodeTable()[2].first);
}

TEST_F(Windows, PairedFieldsSwapAndUndo)
{
    // kind12.dc: 00, 28, 01, 02 (1026/1027), 08 (1026/1027), 09, 12, 47, 13.
    const std::string path = dir.write("pairs.dc", suite_testing::readFile("../dcfile/tests/data/kind12.dc"));
    hobrin::tFennickDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // Fields are looked up by label because their index depends on the record's definition.
    int first = 0, partner = 0;
    ASSERT_TRUE(doc.RecordAt(3)->Definition().FindFieldByLabel(1026, first));
    ASSERT_TRUE(doc.RecordAt(3)->Definition().FindFieldByLabel(1027, partner));
    const double north = doc.RecordAt(3)->GetReal(first), east = doc.RecordAt(3)->GetReal(partner);
    // With equal values the exchange could not be seen.
    ASSERT_NE(north, east);
    int f8 = 0;
    ASSERT_TRUE(doc.RecordAt(4)->Definition().FindFieldByLabel(1026, f8));
    const double north8 = doc.RecordAt(4)->GetReal(f8);
    // Record 6 (12) has no such pair, so its whole line must come through unchanged.
    const std::string untouched = doc.RecordAt(6)->Definition().FormatLine(*doc.RecordAt(6));
    // The result counts the records exchanged, here 02 and 08.
    EXPECT_EQ(doc.SwapPairedFields(), 2);
    EXPECT_EQ(doc.RecordAt(3)->GetReal(first), east);
    EXPECT_EQ(doc.RecordAt(3)->GetReal(partner), north);
    EXPECT_EQ(doc.RecordAt(6)->Definition().FormatLine(*doc.RecordAt(6)), untouched);
    EXPECT_TRUE(doc.IsModified());
    // One Undo puts every pair back, never only the last record.
    doc.Undo();
    EXPECT_EQ(doc.RecordAt(3)->GetReal(first), north);
    int first8 = 0, partner8 = 0;
    ASSERT_TRUE(doc.RecordAt(4)->Definition().FindFieldByLabel(1026, first8));
    ASSERT_TRUE(doc.RecordAt(4)->Definition().FindFieldByLabel(1027, partner8));
    // north8 was read before the exchange, so together with record 3 this shows that the single
    // Undo covered both records.
    EXPECT_EQ(doc.RecordAt(4)->GetReal(first8), north8);
}

}  // namespace viewsettings_test

// The question whether a command uses the selection or the whole database: the title, the
// selection offered first, the choice after OK, and Cancel.
#include "framework/app/DesktopResources.h"
#include "framework/app/tSelectionOrWholeDatabaseDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace selection_or_all_test {

class SelectionOrWholeDatabase : public ::testing::Test {
protected:
    void SetUp() override { CUiResources::Reset(); }
    void TearDown() override { CUiResources::Reset(); }
    static CButton& Radio(CWnd& dlg, int id) { return *static_cast<CButton*>(dlg.GetDlgItem(id)); }
    CScriptedFrontEnd front;
    CFrontEndScope scope{front};
};

TEST_F(SelectionOrWholeDatabase, TheChoiceComesBackAfterOk)
{
    struct Case {
        bool pickAll;
        int answer;
        INT_PTR result;
        bool selectionOnly;
    };
    const Case cases[] = {{false, IDOK, IDOK, true}, {true, IDOK, IDOK, false}, {true, IDCANCEL, IDCANCEL, true}};
    for (const Case& c : cases) {
        tSelectionOrWholeDatabaseDialog dialog("Loop Closure");
        front.Add([&](CWnd& w) {
            CString title;
            w.GetWindowText(title);
            EXPECT_EQ(std::string(title.GetString()), "Loop Closure");
            EXPECT_EQ(Radio(w, IDC_DESKTOP_SELECTIONORALL_SELECTION).GetCheck(), BST_CHECKED);
            EXPECT_EQ(Radio(w, IDC_DESKTOP_SELECTIONORALL_ALL).GetCheck(), BST_UNCHECKED);
            if (c.pickAll) Radio(w, IDC_DESKTOP_SELECTIONORALL_ALL).Click();
            EXPECT_EQ(Radio(w, IDC_DESKTOP_SELECTIONORALL_SELECTION).GetCheck(), c.pickAll ? BST_UNCHECKED : BST_CHECKED);
            if (c.answer == IDOK) static_cast<CDialog&>(w).PressEnter();
            else static_cast<CDialog&>(w).PressEscape();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.UseSelectionOnly(), c.selectionOnly);
    }
}

}  // namespace selection_or_all_test

// Print setup: the page orientation kept under "Printer"/"Orientation".
#include "gridtool/shell/PrintSetupDlg.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PrintingApp : public CWinApp {
public:
    PrintingApp() : CWinApp("Pallister") {}
};

} // namespace

TEST(PrintSetup, ShowsTheStoredOrientationAndKeepsItOnCancel)
{
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("drummel/Drummel", &error), nullptr) << error;
    struct Case {
        const char* stored;  // null: absent
        int click;           // radio to click, 0 for none
        bool ok;
        bool portraitShown;
        const char* written;
    };
    const Case cases[] = {
        {"Portrait", 0, true, true, "Portrait"},
        {"Portrait", 1057, true, true, "Landscape"},
        {nullptr, 1056, false, false, "Landscape"},  // cancelled: the default stays
        {"landscape", 1057, false, true, "Portrait"},  // only "Landscape" itself is landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        PrintingApp app;
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope{frontEnd};
        app.WriteProfileString("Printer", "Orientation", c.stored);
        bool portraitShown = false;
        frontEnd.Add([&](CWnd& w) {
            portraitShown = dynamic_cast<CButton*>(w.GetDlgItem(1056))->GetCheck() == BST_CHECKED;
            if (c.click)
                dynamic_cast<CButton*>(w.GetDlgItem(c.click))->Click();
            dynamic_cast<CButton*>(w.GetDlgItem(c.ok ? IDOK : IDCANCEL))->Click();
        });
        RunPrintSetup(nullptr);
        EXPECT_EQ(portraitShown, c.portraitShown);
        EXPECT_EQ(app.GetProfileString("Printer", "Orientation", ""), c.written);
    }
}

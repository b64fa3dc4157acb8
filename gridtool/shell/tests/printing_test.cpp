// Print setup: the platform's print setup dialog, on the page orientation kept under
// "Printer"/"Orientation".
#include "gridtool/shell/DrummelApp.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/WinApp.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintSetup, OpensThePrintSetupOnTheStoredOrientationAndKeepsItOnCancel)
{
    struct Case {
        const char* stored;  // null: absent
        short answered;      // the orientation the user leaves the dialog with, 0 for untouched
        bool ok;
        short shown;         // the orientation the dialog opens on
        const char* written;
    };
    const Case cases[] = {
        {"Portrait", 0, true, DMORIENT_PORTRAIT, "Portrait"},
        {"Portrait", DMORIENT_LANDSCAPE, true, DMORIENT_PORTRAIT, "Landscape"},
        {nullptr, 0, true, DMORIENT_LANDSCAPE, "Landscape"},          // absent: landscape
        {nullptr, DMORIENT_PORTRAIT, false, DMORIENT_LANDSCAPE, "Landscape"},  // cancelled: kept
        {"Landscape", DMORIENT_PORTRAIT, true, DMORIENT_LANDSCAPE, "Portrait"},
        {"landscape", DMORIENT_LANDSCAPE, false, DMORIENT_PORTRAIT, "Portrait"},  // only "Landscape" itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        CDrummelApp app;
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("Printer", "Orientation", c.stored);
        CScriptedChooser chooser;
        CChooserScope scope{chooser};
        CPrintChoice defaults;
        defaults.printerName = "Page printer";
        chooser.AnswerPrint(defaults);  // the default printer, fetched without a dialog
        if (c.ok) {
            CPrintChoice answer;
            answer.printerName = "Page printer";
            answer.orientation = c.answered;
            chooser.AnswerPrint(answer);
        } else {
            chooser.Cancel();
        }
        app.OnCmdMsg(ID_FILE_PRINT_SETUP, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(chooser.PrintChoices().size(), 2u);
        EXPECT_TRUE(chooser.PrintChoices()[0].flags & PD_RETURNDEFAULT);
        const CPrintChoice& opened = chooser.PrintChoices()[1];
        EXPECT_TRUE(opened.setupOnly);
        EXPECT_FALSE(opened.flags & PD_RETURNDEFAULT);
        EXPECT_EQ(opened.printerName, "Page printer");
        EXPECT_EQ(opened.orientation, c.shown);
        EXPECT_EQ(app.GetProfileString("Printer", "Orientation", ""), c.written);
    }
}

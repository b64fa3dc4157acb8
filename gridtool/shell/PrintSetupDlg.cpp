#include "gridtool/shell/PrintSetupDlg.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/WinApp.h"

#include <string>

void RunPrintSetup(CWnd* parent)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CPrintDialog dialog(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, parent);
    dialog.GetDefaults();
    const CString stored = app->GetProfileString("Printer", "Orientation", "Landscape");
    app->WriteProfileString("Printer", "Orientation", stored);
    dialog.SetOrientation(std::string(stored.GetString()) == "Landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    // A cancelled dialog leaves the choice as it was handed in, so the orientation read back is the
    // one set above.
    dialog.DoModal();
    app->WriteProfileString("Printer", "Orientation", dialog.GetOrientation() == DMORIENT_LANDSCAPE ? "Landscape" : "Portrait");
}

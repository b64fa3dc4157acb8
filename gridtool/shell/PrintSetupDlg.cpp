#include "gridtool/shell/PrintSetupDlg.h"

#include "platform/mfc/WinApp.h"

#include <string>

CPrintSetupDlg::CPrintSetupDlg(CWnd* parent) : CDialog(1539, parent) {}

void CPrintSetupDlg::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, 1056, orientation); }

void RunPrintSetup(CWnd* parent)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const CString stored = app->GetProfileString("Printer", "Orientation", "Landscape");
    app->WriteProfileString("Printer", "Orientation", stored);
    CPrintSetupDlg dlg(parent);
    dlg.orientation = std::string(stored.GetString()) == "Landscape" ? 1 : 0;
    const int before = dlg.orientation;
    const int chosen = dlg.DoModal() == IDOK ? dlg.orientation : before;
    app->WriteProfileString("Printer", "Orientation", chosen == 1 ? "Landscape" : "Portrait");
}

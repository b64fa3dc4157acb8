#pragma once
// Print setup. The printer is the PDF writer, so the page orientation is the one choice; the
// application keeps it as "Printer"/"Orientation" ("Landscape" or "Portrait").
#include "platform/mfc/Dialog.h"

class CPrintSetupDlg : public CDialog {
public:
    explicit CPrintSetupDlg(CWnd* parent = nullptr);
    int orientation = 1;  // 0 portrait, 1 landscape

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The print setup command: the stored orientation (written back as it was read), the dialog, then the
// orientation the dialog ends with ("Landscape" when landscape, else "Portrait"); Cancel keeps the
// one read, so a text other than "Landscape" becomes "Portrait".
void RunPrintSetup(CWnd* parent);

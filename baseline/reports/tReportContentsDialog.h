#pragma once
// The choice of the baseline report's sections for the rest of the program run.
#include "platform/mfc/Dialog.h"

class tReportContentsDialog : public CDialog {
public:
    enum : UINT { IDD = 5148 };
    explicit tReportContentsDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // The sections of the checked boxes replace the report's sections.
    void OnOK() override;

    // The check boxes in the order of the section bits 0x01 to 0x40.
    static const UINT kBoxes[7];
};

#pragma once
// Asks whether a command works on the current selection or on the whole database. The selection is
// offered first; after IDOK, UseSelectionOnly tells the choice.
#include "framework/app/tDialog.h"

class tSelectionOrWholeDatabaseDialog : public tDialog {
public:
    tSelectionOrWholeDatabaseDialog(const tString& title, CWnd* parent = nullptr);

    bool UseSelectionOnly() const { return useSelection_ != 0; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    tString title_;
    int useSelection_ = 1;
};

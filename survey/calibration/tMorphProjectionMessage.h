#pragma once
// The warning the data collector export shows when an older field software version gets the
// one-parallel form of a two-parallel projection, with a box that stops the warning for good
// (application settings, section "General", value "DontDisplayMorphLambert2").
#include "framework/app/tDialog.h"

class tMorphProjectionMessage {
public:
    virtual ~tMorphProjectionMessage() = default;
    // Shows the warning unless the user stopped it; the box's state is stored only after OK.
    void ShowWarning();
};

class tMorphProjectionMessageDialog : public tDialog {
public:
    enum { IDD = 7522, kDontShowAgain = 7626, kMessage = 7637, kMessageText = 89 };

    tMorphProjectionMessageDialog(int* dontShowAgain, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int* m_dontShowAgain;
};

#pragma once
// The tip of the day: one tip a showing from "tips.txt" in the system folder, going on where the
// last showing stopped (profile "Tip"/"FilePos", reset when the file's time stamp changes), with a
// Next Tip button and the "show tips at start-up" check box ("Tip"/"StartUp", 0 shows them).
#include "platform/mfc/Dialog.h"

#include <cstdio>

class tTipDlg : public CDialog {
public:
    enum { IDD = 191 };
    explicit tTipDlg(CWnd* parent = nullptr);
    ~tTipDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnNextTip();

    // The next tip line from the current position, wrapping once at the end of the file. A file
    // with no tip line gives text 200 after one pass.
    void GetNextTipString(CString& tip);

    int m_bStartup = 0;
    CString m_strTip;

private:
    FILE* file_ = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Whether tips are shown at start-up ("Tip"/"StartUp" is 0 or missing).
bool TipsAtStartup();

#pragma once
// The tip of the day: one tip a showing from "tips.txt" in the system folder (else the copy the
// desktop's resources ship), going on where the last showing stopped (profile "Tip"/"FilePos",
// reset when the file's identity changes), with a Next Tip button and the "show tips at start-up"
// check box ("Tip"/"StartUp", 0 shows them). Frame 1000 is painted white with bitmap 190 at its
// top-left corner and heading 199 beside it.
#include "desktop/shell/tSplashWnd.h"
#include "platform/mfc/Dialog.h"

#include <cstdio>
#include <string>

class CDC;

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

    // Paints the frame's rectangle: white, bitmap 190 at its top-left corner, heading 199 right of
    // the bitmap on one line, centred in the bitmap's height, in the DC's default font.
    void PaintFrame(CDC& dc, const CRect& frame) const;

    // The tips file the dialog reads: "tips.txt" of the system folder when there is one, else the
    // one of the desktop's resources (the build's source tree or an installed tree).
    static std::string TipsFile();
    // What identifies the file's content for "Tip"/"TimeStamp": its modification time as ctime
    // text, then its size. Editing the file changes it; reading or copying its status does not.
    static CString FileIdentity(FILE* file);

    int m_bStartup = 0;
    CString m_strTip;

private:
    // Control 1000: the front end paints it through the dialog.
    class Frame : public CWnd {
    public:
        explicit Frame(const tTipDlg& dialog) : dialog_(dialog) {}
        void OnPaint();
        void OnSize(UINT type, int cx, int cy);

    private:
        const tTipDlg& dialog_;
        CSize size_{0, 0};
        DECLARE_MESSAGE_MAP()
    };

    FILE* file_ = nullptr;
    tSplashBitmap bitmap_;
    Frame frame_{*this};

    DECLARE_MESSAGE_MAP()
};

// Whether tips are shown at start-up ("Tip"/"StartUp" is 0 or missing).
bool TipsAtStartup();

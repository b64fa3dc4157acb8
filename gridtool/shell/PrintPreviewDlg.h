#pragma once
// Print preview: the printed page of the map (one page, in the orientation of "Printer"/
// "Orientation") drawn by the view's printing branch, shown on a grey desk; Print... prints it.
#include "platform/mfc/Dialog.h"

class CDrummelView;

// The area that shows the page.
class CPrintPreviewPage : public CWnd {
public:
    explicit CPrintPreviewPage(CDrummelView& view) : view_(view) {}
    void OnPaint();
    // The front end tells the area's size in pixels; until then it is the template's.
    void OnSize(UINT type, int cx, int cy);
    // The page's place in the area: A4 in the orientation, as large as fits with a margin.
    static CRect PageRect(const CRect& area, bool landscape);

protected:
    CDrummelView& view_;
    CSize size_{0, 0};
    DECLARE_MESSAGE_MAP()
};

class CPrintPreviewDlg : public CDialog {
public:
    enum : int { kPrint = 1000 };  // the Print... button and the dialog's result when pressed
    CPrintPreviewDlg(CDrummelView& view, CWnd* parent);
    void OnPrint() { EndDialog(kPrint); }

protected:
    BOOL OnInitDialog() override;
    CPrintPreviewPage page_;
    DECLARE_MESSAGE_MAP()
};

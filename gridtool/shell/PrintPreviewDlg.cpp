/*
 * Paints a reduced picture of the printed map inside a dialog. The page control fits an A4
 * rectangle into its area, has the view draw into an off-screen bitmap through its printing
 * branch, and copies the result to the screen. The dialog attaches that control to its template
 * and ends with kPrint when printing is requested, leaving the printing to its caller.
 */
#include "gridtool/shell/PrintPreviewDlg.h"

#include "gridtool/shell/DrummelView.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <cmath>
#include <string>

BEGIN_MESSAGE_MAP(CPrintPreviewPage, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CPrintPreviewPage::OnSize(UINT, int cx, int cy) { size_ = CSize(cx, cy); }

// Fits the width first and falls back to the height if the page would be too tall. Landscape in a
// 420 x 320 area gives 400 x 283 at (10, 18); in 420 x 220 the height is held to 200 and the width
// becomes 283. The lower limits of 1 keep a tiny area from producing a negative size.
CRect CPrintPreviewPage::PageRect(const CRect& area, bool landscape)
{
    const double aspect = landscape ? 297.0 / 210.0 : 210.0 / 297.0;
    const int margin = 10;
    const int availableWidth = std::max(1, area.Width() - 2 * margin), availableHeight = std::max(1, area.Height() - 2 * margin);
    int width = availableWidth;
    int height = static_cast<int>(std::lround(width / aspect));
    if (height > availableHeight) {
        height = availableHeight;
        width = std::max(1, static_cast<int>(std::lround(height * aspect)));
    }
    const int left = area.left + (area.Width() - width) / 2, top = area.top + (area.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

void CPrintPreviewPage::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    // A size received through OnSize takes precedence over the client rectangle; size_ stays zero
    // until one arrives.
    if (size_.cx > 0 && size_.cy > 0)
        area = CRect(0, 0, size_.cx, size_.cy);
    dc.FillSolidRect(&area, RGB(128, 128, 128));
    CWinApp* app = AfxGetApp();
    // Any stored text other than "Landscape" means portrait; without an application object the
    // page is landscape.
    const bool landscape = !app || std::string(app->GetProfileString("Printer", "Orientation", "Landscape").GetString()) == "Landscape";
    const CRect page = PageRect(area, landscape);
    dc.FillSolidRect(page.left + 4, page.top + 4, page.Width(), page.Height(), RGB(64, 64, 64));
    // The page is drawn at twice the size shown and scaled down, so that the printing pens (five
    // times the screen's widths) keep their proportion to the page.
    const int width = page.Width() * 2, height = page.Height() * 2;
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    // Must be set before the view draws, since it marks this memory context as a printing one.
    memory.m_bPrinting = TRUE;
    view_.DrawPrintedPage(memory);
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(page.left, page.top, page.Width(), page.Height(), &memory, 0, 0, width, height, SRCCOPY);
    // The bitmap is destroyed before the context, being declared after it, and GDI can't delete a
    // bitmap that is still selected.
    memory.SelectObject(old);
}

BEGIN_MESSAGE_MAP(CPrintPreviewDlg, CDialog)
    ON_BN_CLICKED(kPrint, OnPrint)
END_MESSAGE_MAP()

CPrintPreviewDlg::CPrintPreviewDlg(CDrummelView& view, CWnd* parent) : CDialog(199, parent), page_(view) {}

// The base call comes first because the page control must exist before it can be subclassed.
BOOL CPrintPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    page_.SubclassDlgItem(1200, this);
    return TRUE;
}

/*
 * Keeps one shared pane pointer and picks the band colour by comparing it with the window being
 * painted. The size handler reserves the band that the paint handler later fills.
 */
#include "framework/app/tActivePanelDrawer.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>

namespace {

const CWnd* gActivePane = nullptr;

} // namespace

// Only stores the pointer; no repaint is requested here.
void tActivePanelDrawer::SetActivePane(const CWnd* pane) { gActivePane = pane; }

const CWnd* tActivePanelDrawer::ActivePane() { return gActivePane; }

void tActivePanelDrawer::OnNcCalcSize(CWnd*, int, RECT* client)
{
    if (!client) return;
    client->left += kBorder;
    client->top += kBorder;
    // A client from 0 to 100 becomes 2 to 98; one 3 wide collapses to 2 to 2 instead of turning
    // negative.
    client->right = std::max(client->left, client->right - kBorder);
    client->bottom = std::max(client->top, client->bottom - kBorder);
}

void tActivePanelDrawer::OnNcPaint(CWnd* window, CDC& windowDC)
{
    if (!window) return;
    CRect r;
    window->GetWindowRect(&r);
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return;
    const COLORREF colour = GetSysColor(window == gActivePane ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const int b = std::min(kBorder, std::min(w, h));
    windowDC.FillSolidRect(0, 0, w, b, colour);
    windowDC.FillSolidRect(0, h - b, w, b, colour);
    windowDC.FillSolidRect(0, 0, b, h, colour);
    windowDC.FillSolidRect(w - b, 0, b, h, colour);
}

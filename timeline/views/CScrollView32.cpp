/*
 * Scrolls a window over content larger than itself, with positions held in 32 bits by the window's
 * scroll bars and not in the object. Setting the sizes or resizing the window leads to UpdateBars,
 * which decides which bars are needed, sets their ranges and then brings the position back inside
 * them. Bar messages and the wheel are turned into a distance and pass through the virtual
 * OnScrollBy, which limits it, moves the bars and invalidates. The conversions between logical and
 * device points combine the same bar positions with the ratio of the device total to the logical
 * total. Painting applies none of this to the DC, so drawing code has to convert for itself.
 */
#include "timeline/views/CScrollView32.h"

#include "platform/gdi/CDC.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CFixedSplit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

IMPLEMENT_DYNAMIC(CScrollView32, CView)

namespace scroll_view32 {

// Kept in m_nMapMode in place of a real mapping mode, so it must be tested for before that value
// reaches SetMapMode.
constexpr int kScaleToFit = -1;

struct WheelQuery {
    bool queried = false;
    UINT lines = 3;
};
// One cached answer shared by all views; ResetWheelQuery discards it so that the next wheel
// message asks the system again.
WheelQuery& Wheel()
{
    static WheelQuery query;
    return query;
}

LONG Clamp16(double v)
{
    // Only NaN differs from itself. It is caught here because converting it to an integer is
    // undefined.
    if (!(v == v)) return 0;
    return static_cast<LONG>(std::trunc(std::clamp(v, -32768.0, 32767.0)));
}

// Callers subtract positions in 64 bits and narrow here, so a step towards INT_MAX cannot wrap
// round.
int ClampInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

} // namespace scroll_view32

using namespace scroll_view32;

BEGIN_MESSAGE_MAP(CScrollView32, CView)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView32::CScrollView32() = default;

CScrollView32::~CScrollView32() = default;

void CScrollView32::OnDestroyWindow()
{
    win::ForgetScrollBars(GetSafeHwnd());
    CView::OnDestroyWindow();
}

UINT CScrollView32::LinesPerNotch()
{
    WheelQuery& q = Wheel();
    if (!q.queried) {
        q.lines = win::WheelScrollLines();
        q.queried = true;
    }
    return q.lines;
}

void CScrollView32::ResetWheelQuery() { Wheel() = WheelQuery{}; }

bool CScrollView32::HasBar(int bar) const
{
    const DWORD style = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    // Either sign is enough: the style bit, or a bar that is recorded as shown.
    return (GetStyle() & style) != 0 || IsScrollBarShown(GetSafeHwnd(), bar);
}

void CScrollView32::EnableScrollBarCtrl(int bar, BOOL enable)
{
    if (GetSafeHwnd()) ShowScrollBar(GetSafeHwnd(), bar, enable);
}

int CScrollView32::GetScrollLimit32(int bar) const
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!GetScrollInfo(GetSafeHwnd(), bar, &info)) return 0;
    // The highest position that still fills the window. With a range of 0 to 999 and a page of 300
    // it is 999 - 299 = 700, which is 1000 - 300. It never drops below the minimum, and a page of
    // 0 leaves the maximum itself.
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

void CScrollView32::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
{
    const int oldMode = m_nMapMode;
    m_nMapMode = mapMode;
    m_totalLog = total;
    m_totalDev = total;
    m_pageDev = page;
    m_lineDev = line;
    if (mapMode != MM_TEXT) {
        // Only MM_TEXT is in use; other modes take the sizes as they are.
    }
    // Heights may be given as negative for modes whose y axis points up; bar ranges need them
    // positive.
    for (SIZE* s : {&m_totalDev, &m_pageDev, &m_lineDev}) s->cy = std::abs(s->cy);
    // A size of 0 asks for a default. The page must be settled before the line, which is derived
    // from it: a total of 1000 gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (GetSafeHwnd()) {
        UpdateBars();
        // UpdateBars invalidates only when the position moves, so a change of mode needs its own
        // repaint.
        if (oldMode != mapMode) Invalidate(TRUE);
    }
}

void CScrollView32::SetScaleToFitSize(SIZE total)
{
    m_nMapMode = kScaleToFit;
    m_totalLog = total;
    // The bars go before the client area is measured, since hiding them enlarges it and the
    // content is scaled to the full area.
    if (GetSafeHwnd() && (HasBar(SB_HORZ) || HasBar(SB_VERT))) {
        SetScrollPos(GetSafeHwnd(), SB_HORZ, 0, FALSE);
        SetScrollPos(GetSafeHwnd(), SB_VERT, 0, FALSE);
        EnableScrollBarCtrl(SB_BOTH, FALSE);
    }
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    // With the device total equal to the client area, the ratio to m_totalLog becomes the scale.
    // It depends on the window's size, which is why OnSize calls this method again.
    m_totalDev = SIZE{client.Width(), client.Height()};
    if (GetSafeHwnd()) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

POINT CScrollView32::GetDeviceScrollPosition() const
{
    POINT p{GetScrollPos(GetSafeHwnd(), SB_HORZ), GetScrollPos(GetSafeHwnd(), SB_VERT)};
    if (m_bCenter) {
        CRect client;
        GetClientRect(&client);
        // Content narrower than the window gets a negative position of half the spare width: a
        // client of 500 and a total of 300 give -100, which shifts the content 100 to the right.
        if (m_totalDev.cx < client.Width()) p.x = -((client.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < client.Height()) p.y = -((client.Height() - m_totalDev.cy) / 2);
    }
    return p;
}

POINT CScrollView32::GetScrollPosition32() const
{
    if (m_nMapMode == kScaleToFit) return POINT{0, 0};
    POINT p = GetDeviceScrollPosition();
    SCROLLINFO info;
    info.fMask = SIF_POS;
    if (GetScrollInfo(GetSafeHwnd(), SB_HORZ, &info)) p.x = info.nPos;
    info = SCROLLINFO{};
    info.fMask = SIF_POS;
    if (GetScrollInfo(GetSafeHwnd(), SB_VERT, &info)) p.y = info.nPos;
    return p;
}

void CScrollView32::SetDeviceScrollPosition(POINT device)
{
    const POINT old{GetScrollPos(GetSafeHwnd(), SB_HORZ), GetScrollPos(GetSafeHwnd(), SB_VERT)};
    SetScrollPos(GetSafeHwnd(), SB_HORZ, device.x, TRUE);
    SetScrollPos(GetSafeHwnd(), SB_VERT, device.y, TRUE);
    // Read back because the bar limits what it is given. At position 700 with a limit of 700, a
    // request for 900 moves nothing, and no scroll is noted or repaint asked for.
    const POINT now{GetScrollPos(GetSafeHwnd(), SB_HORZ), GetScrollPos(GetSafeHwnd(), SB_VERT)};
    if (now.x != old.x || now.y != old.y) {
        win::NoteScroll(GetSafeHwnd(), ClampInt(static_cast<long long>(old.x) - now.x), ClampInt(static_cast<long long>(old.y) - now.y));
        Invalidate(TRUE);
    }
}

// Goes straight to the bars and not through OnScrollBy, so an override of that method does not see
// this movement.
void CScrollView32::ScrollToPosition(POINT logical)
{
    logical.x = std::clamp<LONG>(logical.x, 0, GetScrollLimit32(SB_HORZ));
    logical.y = std::clamp<LONG>(logical.y, 0, GetScrollLimit32(SB_VERT));
    SetDeviceScrollPosition(logical);
}

void CScrollView32::DevicePointsFromLogical(POINT* points, int count) const
{
    if (!points) return;
    const POINT p = GetScrollPosition32();
    // A logical total of 0 would divide by zero; the scale is then 1.
    const double sx = m_totalLog.cx ? static_cast<double>(m_totalDev.cx) / m_totalLog.cx : 1.0;
    const double sy = m_totalLog.cy ? static_cast<double>(m_totalDev.cy) / m_totalLog.cy : 1.0;
    for (int i = 0; i < count; ++i) {
        // Scaled first, then shifted by the scroll position, in double so that the product cannot
        // overflow. The result is held to 16 bits: logical 100000 at scale 1 and scroll 2000 gives
        // 98000, which becomes 32767.
        points[i].x = Clamp16(points[i].x * sx - p.x);
        points[i].y = Clamp16(points[i].y * sy - p.y);
    }
}

void CScrollView32::DeviceRectFromLogical(RECT* rect, BOOL limitToWindow) const
{
    if (!rect) return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DevicePointsFromLogical(corners, 2);
    rect->left = corners[0].x;
    rect->top = corners[0].y;
    rect->right = corners[1].x;
    rect->bottom = corners[1].y;
    if (!limitToWindow) return;
    CRect c;
    GetClientRect(&c);
    // Applies only to a side longer than 32766. In a client 800 wide, edges at -32768 and 32767
    // become -800 and 1600, so both stay outside the window and the visible part looks the same.
    if (rect->right - rect->left > 32766) {
        rect->left = std::max<LONG>(rect->left, -c.right);
        rect->right = std::min<LONG>(rect->right, 2 * c.right);
    }
    if (rect->bottom - rect->top > 32766) {
        rect->top = std::max<LONG>(rect->top, -c.bottom);
        rect->bottom = std::min<LONG>(rect->bottom, 2 * c.bottom);
    }
}

void CScrollView32::LogicalPointsFromDevice(POINT* points, int count) const
{
    if (!points) return;
    const POINT p = GetScrollPosition32();
    const double sx = m_totalLog.cx ? static_cast<double>(m_totalDev.cx) / m_totalLog.cx : 1.0;
    const double sy = m_totalLog.cy ? static_cast<double>(m_totalDev.cy) / m_totalLog.cy : 1.0;
    for (int i = 0; i < count; ++i) {
        // The inverse of DevicePointsFromLogical: the scroll position is added before dividing.
        // Device 100 with scroll 2000 and scale 0.5 gives 4200. A point whose device value was cut
        // to 16 bits does not come back to its origin.
        points[i].x = static_cast<LONG>(std::trunc(std::clamp((static_cast<double>(points[i].x) + p.x) / sx, -2147483648.0, 2147483647.0)));
        points[i].y = static_cast<LONG>(std::trunc(std::clamp((static_cast<double>(points[i].y) + p.y) / sy, -2147483648.0, 2147483647.0)));
    }
}

void CScrollView32::GetScrollBarSizes(SIZE& bars) const
{
    const int border = (GetStyle() & WS_BORDER) ? 1 : 0;
    bars.cx = win::kScrollBarWidth - border;
    bars.cy = win::kScrollBarHeight - border;
}

BOOL CScrollView32::GetTrueClientSize(SIZE& client, SIZE& bars) const
{
    CRect rect;
    GetClientRect(&rect);
    client = SIZE{rect.Width(), rect.Height()};
    GetScrollBarSizes(bars);
    // False when a bar would take up the whole client area in either direction; UpdateBars then
    // hides both.
    return bars.cx < client.cx && bars.cy < client.cy;
}

void CScrollView32::GetScrollBarState(SIZE client, SIZE& needBars, SIZE& range, POINT& move, BOOL insideClient) const
{
    SIZE bars;
    GetScrollBarSizes(bars);
    range = SIZE{m_totalDev.cx - client.cx, m_totalDev.cy - client.cy};
    move = POINT{GetScrollPos(GetSafeHwnd(), SB_HORZ), GetScrollPos(GetSafeHwnd(), SB_VERT)};
    // One bar takes space from the other direction, so the need for each is settled in turn. With
    // bars of 17, a client of 500 x 400 and a total of 600 x 390, the horizontal bar turns the
    // vertical range from -10 into 7, and the vertical bar is needed as well.
    bool h = range.cx > 0;
    if (!h) move.x = 0;
    if (insideClient && h) range.cy += bars.cy;
    bool v = range.cy > 0;
    if (!v) move.y = 0;
    if (insideClient && v) range.cx += bars.cx;
    // The reverse case: the vertical bar has just made the content too wide. A total of 490 x 450
    // in the same client starts with a horizontal range of -10, which the vertical bar raises to
    // 7.
    if (v && !h && range.cx > 0) {
        h = true;
        range.cy += bars.cy;
    }
    if (range.cx > 0 && move.x >= range.cx) move.x = range.cx;
    if (range.cy > 0 && move.y >= range.cy) move.y = range.cy;
    needBars = SIZE{h ? 1 : 0, v ? 1 : 0};
}

void CScrollView32::UpdateBars()
{
    // Showing or hiding a bar resizes the client area, and the resulting WM_SIZE would call this
    // method again. The flag stops that, so it has to be cleared on every way out.
    if (m_bInsideUpdate || !GetSafeHwnd()) return;
    m_bInsideUpdate = TRUE;
    SIZE client{0, 0}, bars{0, 0};
    BOOL insideClient = FALSE;
    RECT allotted{0, 0, 0, 0};
    CWnd* parent = GetParent();
    // A parent that answers with a nonzero result supplies the area in place of the view's own
    // client area; the bars are then not charged against the ranges.
    if (parent && parent->SendMessage(WM_RECALCPARENT, 0, reinterpret_cast<LPARAM>(&allotted))) {
        client = SIZE{allotted.right - allotted.left, allotted.bottom - allotted.top};
        GetScrollBarSizes(bars);
    } else if (!GetTrueClientSize(client, bars)) {
        if (client.cx > 0 && client.cy > 0) EnableScrollBarCtrl(SB_BOTH, FALSE);
        m_bInsideUpdate = FALSE;
        return;
    } else {
        insideClient = TRUE;
    }
    SIZE need, range;
    POINT move;
    GetScrollBarState(client, need, range, move, insideClient);
    // The page sizes set below must be the area left beside the bars, or the last part of the
    // content could not be scrolled into view.
    if (need.cx) client.cy -= bars.cy;
    if (need.cy) client.cx -= bars.cx;
    EnableScrollBarCtrl(SB_HORZ, need.cx ? TRUE : FALSE);
    EnableScrollBarCtrl(SB_VERT, need.cy ? TRUE : FALSE);
    const auto setBar = [&](int bar, bool needed, LONG total, LONG page) {
        SCROLLINFO info;
        info.fMask = SIF_PAGE | SIF_RANGE;
        info.nMin = 0;
        // The range ends at total - 1 and the page is the visible length, the form
        // GetScrollLimit32 counts on. A bar that is not needed gets an empty range, which holds
        // its position at 0.
        info.nMax = needed ? std::max<LONG>(0, total - 1) : 0;
        info.nPage = needed ? static_cast<UINT>(std::max<LONG>(0, page)) : 0;
        ::SetScrollInfo(GetSafeHwnd(), bar, &info, TRUE);
    };
    setBar(SB_HORZ, need.cx != 0, m_totalDev.cx, client.cx);
    setBar(SB_VERT, need.cy != 0, m_totalDev.cy, client.cy);
    // After the new ranges, since a position set earlier would be limited by the old ones.
    SetDeviceScrollPosition(move);
    m_bInsideUpdate = FALSE;
}

void CScrollView32::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (!dc) return;
    if (m_nMapMode == kScaleToFit) {
        // The mode comes first: GDI ignores extents set while a fixed mode is selected.
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(m_totalLog);
        dc->SetViewportExt(m_totalDev);
    } else {
        dc->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
    }
    // A printer DC keeps its own origin, because the window's scroll position has no meaning on a
    // page.
    if (!dc->IsPrinting()) {
        const POINT p = GetDeviceScrollPosition();
        POINT origin{-p.x, -p.y};
        if (m_bCenter) {
            CRect client;
            GetClientRect(&client);
            if (m_totalDev.cx < client.Width()) origin.x = (client.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < client.Height()) origin.y = (client.Height() - m_totalDev.cy) / 2;
        }
        dc->SetViewportOrg(origin.x, origin.y);
    }
    CView::OnPrepareDC(dc, info);
}

void CScrollView32::OnPaint()
{
    // The DC stays in device coordinates: every drawing routine converts its own.
    CPaintDC dc(this);
    OnDraw(&dc);
    ClearNeedsPaint();
}

void CScrollView32::OnSize(UINT, int, int)
{
    if (m_nMapMode == kScaleToFit) SetScaleToFitSize(m_totalLog);
    else UpdateBars();
}

// Both directions share one code word: the low byte is horizontal, the high byte vertical. 0xFF
// matches no scroll code and leaves its axis still, so a line to the right arrives as 0xFF01.
void CScrollView32::OnHScroll(UINT code, UINT position, CWnd*) { OnScroll((code & 0xFF) | 0xFF00u, position, TRUE); }

void CScrollView32::OnVScroll(UINT code, UINT position, CWnd*) { OnScroll(((code & 0xFF) << 8) | 0xFFu, position, TRUE); }

BOOL CScrollView32::OnScroll(UINT scrollCode, UINT position, BOOL doScroll)
{
    const HWND h = GetSafeHwnd();
    const long long oldX = GetScrollPos(h, SB_HORZ), oldY = GetScrollPos(h, SB_VERT);
    // The thumb's position in 32 bits when the bar knows it; the message carries 16.
    const auto track = [&](int bar) -> long long {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(h, bar, &info)) return info.nTrackPos;
        return static_cast<long long>(position);
    };
    // The horizontal codes have the same values as the vertical ones, so one switch serves both
    // axes.
    const auto step = [&](UINT code, long long from, LONG line, LONG page, int bar) -> long long {
        switch (code) {
        case SB_TOP: return 0;
        // Deliberately beyond the end; OnScrollBy cuts it back to the limit.
        case SB_BOTTOM: return INT_MAX;
        case SB_LINEUP: return from - line;
        case SB_LINEDOWN: return from + line;
        case SB_PAGEUP: return from - page;
        case SB_PAGEDOWN: return from + page;
        case SB_THUMBTRACK: return track(bar);
        // The end of a scroll and the final thumb position land here, and the position reached by
        // tracking stands.
        default: return from;
        }
    };
    const long long x = step(scrollCode & 0xFF, oldX, m_lineDev.cx, m_pageDev.cx, SB_HORZ);
    const long long y = step((scrollCode >> 8) & 0xFF, oldY, m_lineDev.cy, m_pageDev.cy, SB_VERT);
    const BOOL result = OnScrollBy(SIZE{ClampInt(x - oldX), ClampInt(y - oldY)}, doScroll);
    // Paints at once instead of waiting for the queue, so the content keeps up with a dragged
    // thumb.
    if (result && doScroll) UpdateWindow();
    return result;
}

BOOL CScrollView32::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    const HWND h = GetSafeHwnd();
    const long long oldX = GetScrollPos(h, SB_HORZ), oldY = GetScrollPos(h, SB_VERT);
    long long x = oldX, y = oldY;
    // An axis without a bar keeps its position whatever distance is asked for.
    if (HasBar(SB_HORZ)) x = std::clamp<long long>(oldX + scroll.cx, 0, GetScrollLimit32(SB_HORZ));
    if (HasBar(SB_VERT)) y = std::clamp<long long>(oldY + scroll.cy, 0, GetScrollLimit32(SB_VERT));
    if (x == oldX && y == oldY) return FALSE;
    // With doScroll FALSE the call only tells whether the distance would move the view.
    if (!doScroll) return TRUE;
    win::NoteScroll(h, ClampInt(oldX - x), ClampInt(oldY - y));
    Invalidate(TRUE);
    if (x != oldX) SetScrollPos(h, SB_HORZ, static_cast<int>(x), TRUE);
    if (y != oldY) SetScrollPos(h, SB_VERT, static_cast<int>(y), TRUE);
    return TRUE;
}

BOOL CScrollView32::OnMouseWheel(UINT flags, short rotation, CPoint)
{
    if (flags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    if (dynamic_cast<CSplitterWnd*>(GetParent())) return FALSE;
    // The vertical direction has priority; the wheel moves the view sideways only when there is
    // nothing to scroll vertically.
    const bool vertical = HasBar(SB_VERT) && GetScrollLimit32(SB_VERT) > 0;
    const bool horizontal = HasBar(SB_HORZ) && GetScrollLimit32(SB_HORZ) > 0;
    if (!vertical && !horizontal) return FALSE;
    const UINT lines = LinesPerNotch();
    const LONG page = vertical ? m_pageDev.cy : m_pageDev.cx;
    const LONG line = vertical ? m_lineDev.cy : m_lineDev.cx;
    long long distance;
    // Turning the wheel away from the user is positive and must lower the position, hence the
    // minus. A rotation of -120 at 3 lines gives 3. The division truncates and the remainder is
    // not kept, so -30 gives 0 and the view stays.
    const long long n = lines == WHEEL_PAGESCROLL ? -1 : (-static_cast<long long>(rotation) * lines) / static_cast<long long>(WHEEL_DELTA);
    if (n == -1 || lines == WHEEL_PAGESCROLL) {
        distance = rotation > 0 ? -page : page;
    } else {
        // At most one page per message, so that no content is skipped: 20 lines of 10 with a page
        // of 100 move 100, not 200.
        distance = std::clamp<long long>(n * line, -static_cast<long long>(page), page);
    }
    const SIZE by = vertical ? SIZE{0, ClampInt(distance)} : SIZE{ClampInt(distance), 0};
    const BOOL scrolled = OnScrollBy(by, TRUE);
    if (scrolled) UpdateWindow();
    return scrolled;
}

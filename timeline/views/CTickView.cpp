/*
 * Draws the time ruler of the timeline and keeps two edit boxes with the start and end of the
 * visible range. Layout places the ruler and boxes against the main view; SetVisibleRange then
 * turns the scroll position into times, a scale and a tick interval, and publishes the range;
 * OnDraw works from those values. The start box's time is also the origin for converting between
 * pixels and times. In the other direction, a changed box that loses the focus makes BoxCommitted
 * ask the document to zoom, and a refusal puts the last accepted time back.
 */
#include "timeline/views/CTickView.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ParentNotify.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "platform/win/Cursor.h"
#include "timeline/views/COmbrelMainView.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/views/CFixedSplit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

IMPLEMENT_DYNCREATE(CTickView, CView)

namespace tick_view {

// Seconds from 1970-01-01 to the GPS epoch.
constexpr std::int64_t kGpsEpochSeconds = 315964800;
// The ruler's context menu, the command a double click posts and the delete command.
constexpr UINT kRulerMenu = 31256;
constexpr UINT kRulerDoubleClick = 32278;
constexpr UINT kDeleteCommand = 32776;
// The largest tick interval: some 34 years, beyond any time axis the timeline shows.
constexpr std::int64_t kLongestInterval = std::int64_t(1) << 30;

// A whole number of seconds of a time or span, truncated toward zero and kept in 32 bits.
std::int32_t GpsSeconds32(const CTimePlus& t)
{
    // The epoch is taken off first, so 315964860 becomes 60. Clamping before the cast keeps a
    // distant time at the end of the 32-bit range.
    const std::int64_t s = t.GetGPSTime() - kGpsEpochSeconds;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}

// Converting a double outside the int range is undefined, so the value is clamped first. NaN is
// not below 0 and therefore gives INT32_MAX.
int ClampX(double x)
{
    if (!std::isfinite(x)) return x < 0 ? INT32_MIN : INT32_MAX;
    return static_cast<int>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

} // namespace tick_view

using namespace tick_view;

BEGIN_MESSAGE_MAP(CTickView, CView)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_PARENTNOTIFY, OnParentNotify)
    ON_EN_SETFOCUS(CTickView::kStartBoxId, OnStartBoxSetFocus)
    ON_EN_SETFOCUS(CTickView::kEndBoxId, OnEndBoxSetFocus)
    ON_EN_KILLFOCUS(CTickView::kStartBoxId, OnStartBoxKillFocus)
    ON_EN_KILLFOCUS(CTickView::kEndBoxId, OnEndBoxKillFocus)
END_MESSAGE_MAP()

CTickView::CTickView() { MakeFonts(); }

CTickView::~CTickView() = default;

void CTickView::MakeFonts()
{
    // CreatePointFont takes tenths of a point, so 75 is 7.5 points.
    m_RulerFont.CreatePointFont(75, "DejaVu Sans");
    m_BoxFont.CreatePointFont(75, "DejaVu Sans");
}

CTimelineDoc* CTickView::GetDocument() const { return dynamic_cast<CTimelineDoc*>(m_pDocument); }

// Picks the seconds between two main ticks. The base is a day from two days of span, an hour from
// two hours, else a minute, and it doubles until ticks are at least 30 pixels apart. 7000 seconds
// at 10 seconds a pixel go from 60 through 120 and 240 to 480, which is 48 pixels. The answer 0
// means no usable scale.
int CTickView::TickInterval(std::int64_t wholeSeconds, double secondsPerPixel)
{
    if (!(secondsPerPixel > 0) || !std::isfinite(secondsPerPixel)) return 0;
    std::int64_t interval = 60;
    if (wholeSeconds / 86400 >= 2) interval = 86400;
    else if (wholeSeconds / 3600 >= 2) interval = 3600;
    while (static_cast<double>(interval) / secondsPerPixel < 30 && interval < kLongestInterval) interval *= 2;
    return static_cast<int>(interval);
}

// left is a lower bound for the ruler's left edge, and a nonzero right replaces the computed right
// edge.
void CTickView::Layout(int left, int right)
{
    CTimelineDoc* doc = GetDocument();
    CRect w;
    if (m_pMainView && m_pMainView->GetSafeHwnd() && GetSafeHwnd()) {
        // The main view's client area in the ruler's coordinates, through the screen.
        CRect client;
        m_pMainView->GetClientRect(&client);
        POINT tl{0, 0}, br{client.right, client.bottom};
        m_pMainView->ClientToScreen(&tl);
        m_pMainView->ClientToScreen(&br);
        ScreenToClient(&tl);
        ScreenToClient(&br);
        w = CRect(tl.x, tl.y, br.x, br.y);
    }
    CRect c;
    if (GetSafeHwnd()) GetClientRect(&c);
    const unsigned total = doc ? static_cast<unsigned>(doc->GetTotalSize().cx) : 0u;
    m_rcRuler.left = std::max(left, static_cast<int>(w.left));
    m_rcRuler.top = 0;
    if (right) {
        m_rcRuler.right = right;
    } else {
        // The ruler ends with the content or at the pane's edge, whichever comes first: a main
        // view at 40 with content 500 wide reaches 540, even in a pane 800 wide.
        const unsigned reach = static_cast<unsigned>(w.left) + total;
        m_rcRuler.right = static_cast<unsigned>(c.right) < reach ? c.right : static_cast<int>(reach);
    }
    m_rcRuler.bottom = kRulerHeight;
    m_rcStartBox = m_rcBoxSize;
    m_rcStartBox.OffsetRect(m_rcRuler.left + 1, 1);
    m_rcEndBox = m_rcStartBox;
    // One pixel stays free at each end: with a ruler from 40 to 540 and m_rcBoxSize from 0 to 100,
    // the boxes cover 41 to 141 and 439 to 539.
    m_rcEndBox.OffsetRect(m_rcRuler.right - m_rcRuler.left - m_rcBoxSize.Width() - 2, 0);
}

void CTickView::Relayout()
{
    Layout(0, 0);
    if (m_StartBox.GetSafeHwnd()) m_StartBox.MoveWindow(&m_rcStartBox, TRUE);
    if (m_EndBox.GetSafeHwnd()) m_EndBox.MoveWindow(&m_rcEndBox, TRUE);
    // Null times make SetVisibleRange derive the range from the scroll position. It uses the new
    // ruler width, so Layout has to run first.
    SetVisibleRange(CTimePlus(), CTimePlus());
}

void CTickView::SetVisibleRange(CTimePlus start, CTimePlus end)
{
    CTimelineDoc* doc = GetDocument();
    const int rw = m_rcRuler.right - m_rcRuler.left;
    if (start.IsNull() || end.IsNull()) {
        if (!doc) return;
        const auto& position = tTimelineSeams::Get().mainScrollPosition;
        int x0 = position ? position(*doc).x : 0;
        const int W = doc->GetTotalSize().cx;
        int x1;
        // The right end is the scroll position plus the ruler's width, cut at the content's width.
        // With a ruler of 600 and content of 1000, position 300 gives 300 to 900 and position 500
        // gives 500 to 1000. The sum is made in 64 bits so that the test cannot overflow.
        if (static_cast<long long>(rw) + x0 < W) {
            x1 = rw + x0;
        } else {
            x1 = W;
            if (rw >= W) x0 = 0;
        }
        // An empty stretch has no scale, so the former range and ticks stay.
        if (x0 == x1) return;
        if (start.IsNull()) start = CTimePlus(doc->XToTime(x0));
        if (end.IsNull()) end = CTimePlus(doc->XToTime(x1));
    }
    m_StartBox.SetTime(start);
    m_EndBox.SetTime(end);
    m_VisibleStart = start;
    m_VisibleEnd = end;
    const double span = (end - start).GetTotalSeconds();
    // A ruler without width gets scale 0, for which TickInterval answers 0 and OnDraw leaves out
    // the ticks.
    m_dSecPerPixel = rw != 0 ? span / rw : 0;
    m_nTickInterval = TickInterval(static_cast<std::int64_t>(std::trunc(span)), m_dSecPerPixel);

    if (KodrinClient* client = tDesktop::Client()) {
        std::int32_t window[2] = {GpsSeconds32(start), GpsSeconds32(end)};
        tSystemEvent event;
        event.code = kVisibleRangeEvent;
        event.data = window;
        client->PublishSystemEvent(&event);
    }
    if (GetSafeHwnd()) Invalidate(TRUE);
}

// With the ruler's left at 40 and 12 seconds a pixel, x 140 lies 100 pixels in and gives the start
// plus 1200 seconds; TimeToX goes the other way.
double CTickView::XToTime(const short* x) const
{
    return m_StartBox.GetTime().GetTime() + (static_cast<short>(*x) - m_rcRuler.left) * m_dSecPerPixel;
}

int CTickView::TimeToX(const CTimePlus& time) const
{
    return ClampX((time.GetTime() - m_StartBox.GetTime().GetTime()) / m_dSecPerPixel) + m_rcRuler.left;
}

int CTickView::UTCTimeToX(const CTimePlus& time) const
{
    // The time is on the UTC scale: it is drawn where the GPS instant of that UTC reading lies.
    const double leap = time.GetTime() - time.GetUTCTime().GetTime();
    // With a difference of 18 seconds and 6 seconds a pixel, the mark lands 3 pixels right of
    // where TimeToX would put it.
    return ClampX((time.GetTime() + leap - m_StartBox.GetTime().GetTime()) / m_dSecPerPixel) + m_rcRuler.left;
}

// deviceX counts from the ruler's left edge, and the line stops at the right edge.
void CTickView::TrackCursor(int deviceX)
{
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    dc.SelectStockObject(NULL_BRUSH);
    const int oldRop = dc.SetROP2(R2_NOT);
    // R2_NOT inverts pixels, so drawing the same line again erases it. This must happen before
    // m_nCursorX changes; 0 there means that no line is shown.
    if (m_nCursorX != 0) {
        dc.MoveTo(m_nCursorX, m_rcRuler.top);
        dc.LineTo(m_nCursorX, m_rcRuler.bottom);
    }
    m_nCursorX = std::min(deviceX + static_cast<int>(m_rcRuler.left), static_cast<int>(m_rcRuler.right));
    dc.MoveTo(m_nCursorX, m_rcRuler.top);
    dc.LineTo(m_nCursorX, m_rcRuler.bottom);
    dc.SetROP2(oldRop);
}

void CTickView::OnDraw(CDC* dc)
{
    CTimelineDoc* doc = GetDocument();
    CBrush brush;
    brush.CreateSolidBrush(doc ? doc->m_crBackground : 0xFFFFFF);
    CPen thick;
    thick.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    // Restoring this state at the end takes the local brush out of the DC before its destructor
    // deletes it.
    const int saved = dc->SaveDC();
    dc->SelectObject(&brush);
    dc->SelectObject(&m_RulerFont);
    dc->SetBkMode(TRANSPARENT);
    dc->Rectangle(&m_rcRuler);
    dc->SelectStockObject(BLACK_PEN);

    const int interval = m_nTickInterval;
    if (interval > 0 && m_dSecPerPixel > 0 && std::isfinite(m_dSecPerPixel)) {
        const int rulerHeight = m_rcRuler.bottom - m_rcRuler.top;
        const int h = static_cast<int>(std::floor((rulerHeight - m_rcBoxSize.Height()) * 0.8333333333333334));
        // Distances of the minor marks from a main tick: 480 seconds at 10 seconds a pixel give 24
        // for the half and 8 for the sixth.
        const int half = static_cast<int>(interval / (2 * m_dSecPerPixel));
        const int sixth = static_cast<int>(interval / (6 * m_dSecPerPixel));
        tDisplaySettings* settings = tDisplaySettings::Global();
        const bool gps = !settings || settings->GPSTimeFormat() == 0;
        const double a = gps ? m_StartBox.GetTime().GetTime() : m_StartBox.GetTime().GetUTCTime().GetTime();
        const double b = gps ? m_EndBox.GetTime().GetTime() : m_EndBox.GetTime().GetUTCTime().GetTime();
        const auto inside = [&](int x) { return m_rcRuler.left < x && x < m_rcRuler.right; };
        const auto tick = [&](int x, int height) {
            dc->MoveTo(x, m_rcRuler.bottom);
            dc->LineTo(x, m_rcRuler.bottom - height);
        };
        // Goes one interval past the end, because the tick beyond the right edge can still have
        // minor marks inside the ruler.
        const std::int64_t last = static_cast<std::int64_t>(std::trunc(b + interval));
        // A label is written only where it clears the one before by a few pixels and ends inside
        // the ruler: at a close zoom every tick is labelled, further out only some of them.
        long labelsEnd = LONG_MIN;
        constexpr int kLabelGap = 6;
        std::vector<std::pair<int, std::string>> labels;
        // Starts on a multiple of the interval, so that ticks fall on round times: 1000 with
        // interval 480 gives 960. That tick may lie left of the ruler while its right-hand marks
        // are inside.
        CTimePlus t(std::trunc(a / interval) * interval);
        for (; t.GetGPSTime() <= last; t = CTimePlus(t.GetTime() + interval)) {
            const int x = gps ? TimeToX(t) : UTCTimeToX(t);
            if (inside(x)) {
                CPen* before = dc->SelectObject(&thick);
                tick(x, h);
                dc->SelectObject(before);
                std::string label;
                if (gps) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%i", static_cast<int>(std::trunc(t.GetGPSSeconds())));
                    label = text;
                } else {
                    label = t.Format(interval >= 86400 ? "/%d" : interval >= 3600 ? "%H:00" : ":%M", 0);
                }
                const long width = dc->GetTextExtent(label).cx;
                // After a label from 102 to 122 the next may start at 128, so its tick must be at
                // 126 or later.
                if (x + 2 >= labelsEnd + kLabelGap && x + 2 + width <= m_rcRuler.right) {
                    labels.emplace_back(x + 2, std::move(label));
                    labelsEnd = x + 2 + width;
                }
            }
            // Drawn only to the left, since the next tick brings the half mark on the right. With
            // h at 20 this mark is 15 high and the sixths are 9.
            if (half > 6 && inside(x - half)) tick(x - half, static_cast<int>(h * 0.7692307692307692));
            // One and two sixths on both sides: between ticks 48 pixels apart the minor marks
            // stand at 8, 16, 24, 32 and 40.
            for (int step : {sixth, 2 * sixth}) {
                if (step <= 4) continue;
                for (int sx : {x - step, x + step})
                    if (inside(sx)) tick(sx, static_cast<int>(h * 0.47619047619047616));
            }
        }
        // The labels over the marks they stand among, on the ruler's own background.
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(doc ? doc->m_crBackground : 0xFFFFFF);
        for (const auto& [x, label] : labels) dc->TextOut(x, m_rcRuler.bottom - h - 2, label);
    }
    dc->RestoreDC(saved);
    // The repaint has covered the inverted line; without this reset TrackCursor would invert the
    // old place again and leave a stray line.
    m_nCursorX = 0;
}

// The edit boxes are child windows that OnDraw does not paint, so their times are written as text
// in their places.
void CTickView::PrintRuler(CDC* dc)
{
    OnDraw(dc);
    dc->TextOut(m_rcStartBox.left, m_rcStartBox.top, m_StartBox.GetTime().Format("%H:%M:%S.S  %Y/%m/%d", 0));
    dc->TextOut(m_rcEndBox.left, m_rcEndBox.top, m_EndBox.GetTime().Format("%H:%M:%S.S  %Y/%m/%d", 0));
}

void CTickView::ActivatePane()
{
    CWnd* parent = GetParent();
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(parent)) {
        CWnd* host = splitter->GetParent();
        CView* active = this;
        // Inside a splitter that belongs to another view, that outer view becomes the active one
        // instead of the ruler.
        if (host && host->IsKindOf(RUNTIME_CLASS(CView)) && host != this && !host->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
            active = static_cast<CView*>(host);
        if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(active, TRUE);
        if (host) host->SendMessage(WM_NCPAINT, 0, 0);
        return;
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this, TRUE);
}

void CTickView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CTimelineDoc* doc = GetDocument();
    // Without content the boxes are not created here, and OnSize does nothing while m_rcRuler is
    // empty.
    if (!doc || doc->GetTotalSize().cx <= 0) return;
    Layout(0, 0);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    const COLORREF background = doc->m_crBackground;
    if (!m_StartBox.GetSafeHwnd()) m_StartBox.Create(nullptr, "", style, m_rcStartBox, this, kStartBoxId);
    // These times come from the boxes' own edges and are provisional; SetVisibleRange below
    // replaces them once it finds a range.
    m_StartBox.Setup(CTimePlus(doc->XToTime(m_rcStartBox.left)), &m_BoxFont, &background);
    m_StartBox.SetFocus();
    if (!m_EndBox.GetSafeHwnd()) m_EndBox.Create(nullptr, "", style, m_rcEndBox, this, kEndBoxId);
    m_EndBox.Setup(CTimePlus(doc->XToTime(m_rcEndBox.right)), &m_BoxFont, &background);
    m_EndBox.SetFocus();
    SetVisibleRange(CTimePlus(), CTimePlus());
}

void CTickView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    if (hint == 1) {
        m_StartBox.Refresh();
        m_EndBox.Refresh();
    }
    CView::OnUpdate(sender, hint, hintObject);
}

BOOL CTickView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The delete command does not go on to the base class, which would offer it to the document. A
    // focused box gets it as a Delete key press; otherwise FALSE lets the caller look for another
    // handler.
    if (id == kDeleteCommand) {
        if (code != CN_COMMAND) return FALSE;
        CWnd* focus = CWnd::GetFocus();
        for (CTimeEdit* box : {&m_StartBox, &m_EndBox})
            if (box->GetSafeHwnd() && box->IsValid() && focus == box) {
                box->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
                return TRUE;
            }
        return FALSE;
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

void CTickView::OnSize(UINT, int, int)
{
    if (!m_rcRuler.IsRectEmpty()) Relayout();
}

void CTickView::OnLButtonDown(UINT flags, CPoint point)
{
    // The pane becomes active also when a semi-modal tool takes the press.
    ActivatePane();
    if (m_forwarder.OnLButtonDown(flags, point)) return;
    if (!m_rcStartBox.PtInRect(point) && !m_rcEndBox.PtInRect(point)) SetFocus();
    if (CTimelineDoc* doc = GetDocument()) doc->DeselectAll();
}

void CTickView::OnLButtonUp(UINT flags, CPoint point) { m_forwarder.OnLButtonUp(flags, point); }

void CTickView::OnMouseMove(UINT flags, CPoint point)
{
    m_forwarder.OnMouseMove(flags, point, m_nCursor);
    // The cursor a semi-modal tool sets while it has the mouse, the saved one after it.
    ::SetCursor(COmbrelMainView::ShownCursor(m_nCursor));
}

void CTickView::OnLButtonDblClk(UINT, CPoint)
{
    // Posted, so the command runs only after this mouse message has been handled.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, kRulerDoubleClick, 0);
}

void CTickView::OnRButtonDown(UINT, CPoint point)
{
    ActivatePane();
    CMenu menu;
    if (!menu.LoadMenu(kRulerMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        POINT screen{point.x, point.y};
        ClientToScreen(&screen);
        // The main window owns the popup, so the chosen command goes there and not to this view.
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
    }
    menu.DestroyMenu();
}

void CTickView::OnKillFocus(CWnd*)
{
    // An edit control answers this message with EN_KILLFOCUS, which leads to BoxCommitted.
    for (CTimeEdit* box : {&m_StartBox, &m_EndBox})
        if (box->GetSafeHwnd()) box->SendMessage(WM_KILLFOCUS, 0, 0);
}

// A press on a box goes to that child window, not to OnLButtonDown; Windows reports it here, with
// the point in this view's client coordinates.
LRESULT CTickView::OnParentNotify(WPARAM which, LPARAM point)
{
    const LRESULT answer = DefWindowProc(WM_PARENTNOTIFY, which, point);
    if (LOWORD(which) != WM_LBUTTONDOWN) return answer;
    ActivatePane();
    // The view takes the focus first, so a box that had it commits its change before the pressed
    // box receives it.
    SetFocus();
    if (CTimelineDoc* doc = GetDocument()) doc->DeselectAll();
    const POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    if (m_rcStartBox.PtInRect(at) && m_StartBox.GetSafeHwnd()) m_StartBox.SetFocus();
    else if (m_rcEndBox.PtInRect(at) && m_EndBox.GetSafeHwnd()) m_EndBox.SetFocus();
    return answer;
}

void CTickView::OnStartBoxSetFocus() { ActivatePane(); }
void CTickView::OnEndBoxSetFocus() { ActivatePane(); }
void CTickView::OnStartBoxKillFocus() { BoxCommitted(m_StartBox, m_VisibleStart); }
void CTickView::OnEndBoxKillFocus() { BoxCommitted(m_EndBox, m_VisibleEnd); }

// visible is the member with this box's last accepted time, the value to fall back to.
void CTickView::BoxCommitted(CTimeEdit& box, CTimePlus& visible)
{
    CTimelineDoc* doc = GetDocument();
    // Focus also moves without any typing, as in OnInitialUpdate, and an unmodified box must not
    // zoom.
    if (!box.GetModify() || !doc) return;
    if (!box.IsValid()) {
        // A refused text: the boxes show the range again.
        MessageBeep(MB_ICONEXCLAMATION);
        box.SetTime(visible);
        Relayout();
        return;
    }
    // Both boxes are read: 11:00 typed over a start of 10:00, with the end at 12:00, asks for
    // 11:00 to 12:00.
    const int zoomed = doc->ZoomToRange(m_StartBox.GetTime().GetTime(), m_EndBox.GetTime().GetTime());
    if (zoomed <= 0) {
        // Refused (outside the data, an end before the start, or too deep): the previous range.
        box.SetTime(visible);
        return;
    }
    visible = box.GetTime();
    box.SetModify(FALSE);
}

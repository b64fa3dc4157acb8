/*
 * Lays child windows out in a grid with bars between them and lets the mouse drag those bars.
 * Callers set an ideal and a minimum size per row and column; RecalcLayout turns these into
 * current sizes and moves the panes, so a changed ideal shows only at the next layout. A drag runs
 * from button down, which captures the mouse, through moves that just record the point, to button
 * up, which stores a new ideal and lays out again. CFixedSplit keeps the layout but starts every
 * drag with no hit, so its bars stay put.
 */
#include "timeline/views/CFixedSplit.h"

#include "platform/mfc/DocView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNCREATE(CFixedSplit, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    if (rows < 1 || cols < 1 || rows > 16 || cols > 16) return FALSE;
    rows_.assign(static_cast<size_t>(rows), Info());
    cols_.assign(static_cast<size_t>(cols), Info());
    CRect area;
    if (parent) parent->GetClientRect(&area);
    return Create(nullptr, "", style | WS_CHILD, area, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    // An occupied cell is refused, so a pane is not replaced by a second call.
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !viewClass || GetPane(row, col))
        return FALSE;
    // The sizes belong to the whole row and column, so the last view created in a row sets its
    // ideal height.
    rows_[static_cast<size_t>(row)].ideal = initialSize.cy;
    cols_[static_cast<size_t>(col)].ideal = initialSize.cx;
    CObject* object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    if (!wnd) {
        delete object;
        return FALSE;
    }
    const UINT id = static_cast<UINT>(IdFromRowCol(row, col));
    BOOL made = FALSE;
    auto* view = dynamic_cast<CView*>(wnd);
    // A view is created through its own call because it needs the context to find its document.
    if (view) made = view->CreateView(this, id, context);
    else made = wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), this, id);
    if (!made) {
        delete wnd;
        return FALSE;
    }
    // Views delete themselves when their window is destroyed, as in MFC, so only plain windows are
    // kept here for deletion.
    if (!view) ownedPanes_.emplace_back(wnd);
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount()) return nullptr;
    // Panes are looked up by child id and not stored by cell, so the id formula is the only link
    // between a cell and its window.
    return GetDlgItem(IdFromRowCol(row, col));
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min)
{
    if (row < 0 || row >= GetRowCount()) return;
    rows_[static_cast<size_t>(row)].ideal = ideal;
    rows_[static_cast<size_t>(row)].min = min;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int min)
{
    if (col < 0 || col >= GetColumnCount()) return;
    cols_[static_cast<size_t>(col)].ideal = ideal;
    cols_[static_cast<size_t>(col)].min = min;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& min) const
{
    current = min = 0;
    if (col < 0 || col >= GetColumnCount()) return;
    current = cols_[static_cast<size_t>(col)].current;
    min = cols_[static_cast<size_t>(col)].min;
}

// Hands out the space from first to last after taking off the bars. With 305 in total, one bar of
// 5 and a first ideal of 100, the first pane gets 100 and the last 200. If the first has an ideal
// of 10 and a minimum of 20, it gets 0 and the last takes all 300.
void CSplitterWnd::Lay(std::vector<Info>& infos, int total)
{
    int left = total - kBar * (static_cast<int>(infos.size()) - 1);
    for (size_t k = 0; k < infos.size(); ++k) {
        Info& info = infos[k];
        const bool last = k + 1 == infos.size();
        // The last pane ignores its ideal and takes the remainder, even below its minimum, so no
        // space is left over.
        int size = last ? left : std::min(std::max(info.ideal, 0), std::max(left, 0));
        // A pane below its minimum is not shown.
        if (size < info.min) size = last ? std::max(left, 0) : 0;
        info.current = std::max(size, 0);
        left -= info.current;
    }
}

void CSplitterWnd::RecalcLayout()
{
    CRect client;
    GetClientRect(&client);
    Lay(rows_, client.Height());
    Lay(cols_, client.Width());
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        int x = 0;
        const int h = rows_[static_cast<size_t>(r)].current;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int w = cols_[static_cast<size_t>(c)].current;
            if (CWnd* pane = GetPane(r, c)) pane->MoveWindow(x, y, w, h, TRUE);
            // The bar is counted even beside a pane of size 0, so a hidden pane can be dragged
            // open again where dragging is allowed.
            x += w + kBar;
        }
        y += h + kBar;
    }
}

// Repeats the arithmetic of RecalcLayout, so the two must change together. Only bars between panes
// count; a first row 100 high has its bar from y 100 up to, but not including, 100 + kBar.
int CSplitterWnd::HitTest(CPoint point) const
{
    int row = -1, col = -1;
    int y = 0;
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        y += rows_[static_cast<size_t>(r)].current;
        if (point.y >= y && point.y < y + kBar) row = r;
        y += kBar;
    }
    int x = 0;
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        x += cols_[static_cast<size_t>(c)].current;
        if (point.x >= x && point.x < x + kBar) col = c;
        x += kBar;
    }
    // Sixteen columns have at most 15 bars, so 15 codes per row keep the crossings distinct. Row 1
    // and column 2 give offset 17, which StopTracking splits back into 17 / 15 = 1 and 17 % 15 =
    // 2.
    if (row >= 0 && col >= 0) return splitterIntersection1 + row * 15 + col;
    if (row >= 0) return vSplitterBar1 + row;
    if (col >= 0) return hSplitterBar1 + col;
    return noHit;
}

void CSplitterWnd::StartTracking(int hit)
{
    if (hit == noHit) return;
    tracking_ = true;
    trackHit_ = hit;
    // The capture brings the button release here even when the mouse has left the window.
    SetCapture();
}

void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!tracking_) return;
    tracking_ = false;
    ReleaseCapture();
    if (!accept) return;
    // The bar's row or column takes the size up to the point where the mouse let go.
    const auto start = [](const std::vector<Info>& infos, int upTo) {
        int at = 0;
        for (int k = 0; k < upTo; ++k) at += infos[static_cast<size_t>(k)].current + kBar;
        return at;
    };
    int row = -1, col = -1;
    // The ranges are tested from the highest code down, because each test has only a lower bound.
    if (trackHit_ >= splitterIntersection1) {
        row = (trackHit_ - splitterIntersection1) / 15;
        col = (trackHit_ - splitterIntersection1) % 15;
    } else if (trackHit_ >= hSplitterBar1) {
        col = trackHit_ - hSplitterBar1;
    } else if (trackHit_ >= vSplitterBar1) {
        row = trackHit_ - vSplitterBar1;
    }
    if (row >= 0 && row < GetRowCount()) rows_[static_cast<size_t>(row)].ideal = std::max(0, trackPoint_.y - start(rows_, row));
    // With a first column of 120, a bar of 5 and the mouse at x 200, column 1 gets 200 - 125 = 75.
    // A point before the column's start gives 0.
    if (col >= 0 && col < GetColumnCount()) cols_[static_cast<size_t>(col)].ideal = std::max(0, trackPoint_.x - start(cols_, col));
    trackHit_ = noHit;
    RecalcLayout();
}

void CSplitterWnd::SetSplitCursor(int hit)
{
    if (hit >= splitterIntersection1 || hit == bothSplitterBox) cursor_ = kBothSizeCursor;
    else if (hit >= hSplitterBar1 || hit == hSplitterBox) cursor_ = kColumnSizeCursor;
    else if (hit >= vSplitterBar1 || hit == vSplitterBox) cursor_ = kRowSizeCursor;
    else cursor_ = kArrowCursor;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    if (tracking_) return;
    trackPoint_ = point;
    StartTracking(HitTest(point));
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (tracking_) {
        trackPoint_ = point;
        return;
    }
    SetSplitCursor(HitTest(point));
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point)
{
    if (!tracking_) return;
    trackPoint_ = point;
    StopTracking(TRUE);
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// ---- CFixedSplit

BEGIN_MESSAGE_MAP(CFixedSplit, CSplitterWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CFixedSplit::StartTracking(int) { CSplitterWnd::StartTracking(noHit); }

void CFixedSplit::OnMouseMove(UINT, CPoint point)
{
    // Codes of bars lie above bothSplitterBox, so over a bar the cursor is left as it was and no
    // sizing cursor is offered.
    const int hit = HitTest(point);
    if (hit <= bothSplitterBox) SetSplitCursor(hit);
}

#pragma once
// The time ruler above the main timeline view: a scale of the visible part of the time axis with
// labelled major ticks and unlabelled minor ticks, a cursor line that follows the mouse in the main
// view, and two time boxes with the start and the end of the visible range. A time typed into a
// box zooms the main view to the new range; every new range is published to the application as
// system event 29 (two 32-bit GPS seconds since the GPS epoch).
#include "components/ulvanta/project/CTimePlus.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Geometry.h"
#include "platform/mfc/DocView.h"
#include "timeline/views/CSemiModalForwarder.h"
#include "timeline/views/CTimeEdit.h"

#include <cstdint>

class CTimelineDoc;

class CTickView : public CView {
    DECLARE_DYNCREATE(CTickView)
public:
    CTickView();
    ~CTickView() override;

    static constexpr UINT kStartBoxId = 1234;
    static constexpr UINT kEndBoxId = 1235;
    static constexpr int kRulerHeight = 27;
    static constexpr int kBoxWidth = 140;
    static constexpr int kBoxHeight = 14;
    // The system event that carries the visible range.
    static constexpr int kVisibleRangeEvent = 29;

    CTimelineDoc* GetDocument() const;
    // The main view beside the ruler (its window rectangle places the ruler).
    void SetMainView(CWnd* main) { m_pMainView = main; }

    void Layout(int left, int right);
    void Relayout();
    // The range shown; a null time is taken from the main view's scroll position and width.
    void SetVisibleRange(CTimePlus start, CTimePlus end);
    double XToTime(const short* x) const;
    int TimeToX(const CTimePlus& time) const;
    int UTCTimeToX(const CTimePlus& time) const;
    // The cursor line at the main view's device x.
    void TrackCursor(int deviceX);
    void PrintRuler(CDC* dc);
    void ActivatePane();

    // The labelled ticks' distance: a day, an hour or a minute by the whole seconds shown, doubled
    // while ticks would be less than 30 pixels apart. 0 when secondsPerPixel is not positive and
    // finite (no width, or an end before the start): then no ticks are drawn.
    static int TickInterval(std::int64_t wholeSeconds, double secondsPerPixel);

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKillFocus(CWnd* next);
    // A press into a time box: the ruler becomes the active pane, the timeline's selection is
    // cleared and the box under the point takes the focus.
    LRESULT OnParentNotify(WPARAM which, LPARAM point);
    void OnStartBoxSetFocus();
    void OnEndBoxSetFocus();
    void OnStartBoxKillFocus();
    void OnEndBoxKillFocus();

    double SecondsPerPixel() const { return m_dSecPerPixel; }
    int Interval() const { return m_nTickInterval; }
    const CRect& RulerRect() const { return m_rcRuler; }
    const CRect& StartBoxRect() const { return m_rcStartBox; }
    const CRect& EndBoxRect() const { return m_rcEndBox; }
    CTimeEdit& StartBox() { return m_StartBox; }
    CTimeEdit& EndBox() { return m_EndBox; }
    int CursorX() const { return m_nCursorX; }
    // The cursor over the ruler (the semi-modal dialog's tool's while it takes the mouse).
    UINT CurrentCursor() const { return m_nCursor; }
    const CTimePlus& VisibleStart() const { return m_VisibleStart; }
    const CTimePlus& VisibleEnd() const { return m_VisibleEnd; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void BoxCommitted(CTimeEdit& box, CTimePlus& visible);
    void MakeFonts();

    double m_dSecPerPixel = 0;
    int m_nTickInterval = 0;
    CRect m_rcRuler;
    CTimeEdit m_StartBox;
    CTimeEdit m_EndBox;
    CRect m_rcBoxSize{0, 0, kBoxWidth, kBoxHeight};
    CRect m_rcStartBox;
    CRect m_rcEndBox;
    int m_nCursorX = 0;
    CTimePlus m_VisibleStart;
    CTimePlus m_VisibleEnd;
    CWnd* m_pMainView = nullptr;
    CFont m_RulerFont;
    CFont m_BoxFont;
    UINT m_nCursor = 32512;
    CSemiModalForwarder m_forwarder{this};
};

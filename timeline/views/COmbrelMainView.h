#pragma once
// The main timeline view: the receiver rows drawn against time, the mouse routed to the rows'
// objects, the rubber band that selects or zooms, zooms by click, band and wheel, the middle
// button's pan, occupation edges dragged past a threshold, and the time under the cursor in the
// desktop's status bar. The view keeps no data of its own: scale, rows and selection are the
// document's.
//
// The drawing objects draw in logical coordinates: the view moves the DC's origin by its scroll
// position before it hands the DC to the rows.
#include "components/ulvanta/project/CTimePlus.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/Cursor.h"
#include "timeline/views/CScrollView32.h"
#include "timeline/views/CSemiModalForwarder.h"

class CTimelineDoc;
class CTickView;
struct tTimelineSeams;

class COmbrelMainView : public CScrollView32 {
    DECLARE_DYNCREATE(COmbrelMainView)
public:
    COmbrelMainView();
    ~COmbrelMainView() override;

    // The message the desktop's status bar takes the time under the cursor with (WPARAM: the
    // address of the text's CString).
    static constexpr UINT kStatusTimeMessage = 2260;
    // Cursor resources: zoom in, zoom out, an occupation edge.
    static constexpr UINT kZoomInCursor = 127, kZoomOutCursor = 128, kEdgeCursor = 31211, kArrowCursor = 32512;

    CTimelineDoc* GetDocument() const;
    // The ruler beside the view (its cursor line and visible range follow the view).
    void SetRuler(CTickView* ruler) { m_pRuler = ruler; }
    void SetZoomMode(BOOL zoomIn) { m_nMouseMode = zoomIn ? 1 : -1; }
    void SetSelectMode() { m_nMouseMode = 0; }
    short MouseMode() const { return m_nMouseMode; }
    // The start and stop of the occupation (else of the file) under the device point.
    BOOL GetTimesAt(CPoint devicePoint, CTimePlus& start, CTimePlus& stop) const;
    void ActivatePane();

    void OnDraw(CDC* dc) override;
    // The account of what the view shows, for the walks (see the definition).
    void WriteState() const;
    void OnInitialUpdate() override;
    BOOL OnScrollBy(SIZE scroll, BOOL doScroll = TRUE) override;
    // A double click in a station's baseline list, reflected to the list.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMButtonDblClk(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short rotation, CPoint screenPoint);
    void OnHScroll(UINT code, UINT position, CWnd* bar);
    void OnSize(UINT type, int cx, int cy);

    // The tip text for the logical point: the station of an occupation under it (or what kind
    // of occupation it is without one), a satellite's ephemeris or tracking while satellites show,
    // else the file's name; empty (the tip off) over nothing.
    void UpdateToolTip(int x, int y);
    CToolTipCtrl& ToolTip() { return m_toolTip; }

    // State the tests and the front end read.
    UINT CurrentCursor() const { return m_nCursor; }
    // The system cursor shown for a cursor of the view (or of a tool that has the mouse).
    static HCURSOR ShownCursor(UINT cursor);
    const RECT& Band() const { return m_rcBand; }
    bool Tracking() const { return m_bTracking != 0; }
    POINT PanAnchor() const { return m_ptPan; }

    // Fills the document's seams that reach the main view, the label view and the ruler of a
    // document's panes (found among the document's views).
    static void InstallPaneSeams(tTimelineSeams& seams);

protected:
    DECLARE_MESSAGE_MAP()

private:
    POINT ToLogical(CPoint device) const;
    void DrawBand(const RECT& logical);
    void ShowTimeInStatusBar(int logicalX);
    void UpdateRuler();
    // A mouse message with no button down goes on to the tip, its text following the point.
    void RelayToolTip(UINT message, UINT flags, CPoint point);
    // The current cursor becomes the one the pointer shows.
    void PublishCursor();

    UINT m_nCursor = kArrowCursor;
    UINT m_nModeCursor = kArrowCursor;
    int m_bEdgeDragStarted = 0;
    short m_nMouseMode = 0;
    int m_bGPSTime = 1;
    POINT m_ptAnchor{0, 0};
    RECT m_rcBand{0, 0, 0, 0};
    int m_bBandDrawn = 0;
    int m_bTracking = 0;
    POINT m_ptPan{-1, -1};
    int m_bInitialUpdateDone = 0;
    int m_nEdgeDragStartX = 0;
    CTickView* m_pRuler = nullptr;
    CToolTipCtrl m_toolTip;
    CString m_strTip;
    CSemiModalForwarder m_forwarder{this};
};

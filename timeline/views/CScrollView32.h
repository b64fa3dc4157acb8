#pragma once
// The scrolling base of the main timeline view. It keeps a scroll view's map mode, total, page and
// line sizes and manages its scroll bars, with three differences that let the content grow past
// the 16-bit coordinates of the graphics layer: positions are read in 32 bits from the bars (also
// the thumb's position while it is dragged), the view converts between logical and device
// coordinates itself in floating point and clamps every device coordinate to -32768..32767
// (painting calls OnDraw with the DC in device coordinates, origin 0), and very long rectangles
// are cut to a band around the window. The wheel scrolls by the system's lines per notch.
#include "platform/gdi/Geometry.h"
#include "platform/mfc/DocView.h"

class CScrollView32 : public CView {
    DECLARE_DYNAMIC(CScrollView32)
public:
    CScrollView32();
    ~CScrollView32() override;

    void SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line);
    void SetScaleToFitSize(SIZE total);
    POINT GetScrollPosition32() const;
    POINT GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT logical);
    void SetDeviceScrollPosition(POINT device);
    void DevicePointsFromLogical(POINT* points, int count) const;
    void DeviceRectFromLogical(RECT* rect, BOOL limitToWindow) const;
    void LogicalPointsFromDevice(POINT* points, int count) const;
    void UpdateBars();
    void GetScrollBarState(SIZE client, SIZE& needBars, SIZE& range, POINT& move, BOOL insideClient) const;
    void GetScrollBarSizes(SIZE& bars) const;
    BOOL GetTrueClientSize(SIZE& client, SIZE& bars) const;
    // The highest position of a bar (max - page + 1, at least its minimum); 0 without a range.
    int GetScrollLimit32(int bar) const;
    // Whether the view scrolls in the direction (its bar is shown or its style has it).
    bool HasBar(int bar) const;
    void EnableScrollBarCtrl(int bar, BOOL enable);

    virtual BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE);
    virtual BOOL OnScrollBy(SIZE scroll, BOOL doScroll = TRUE);
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT position, CWnd* bar);
    void OnVScroll(UINT code, UINT position, CWnd* bar);
    BOOL OnMouseWheel(UINT flags, short rotation, CPoint point);

    // Lines per wheel notch, asked of the system once per process; ResetWheelQuery asks again.
    static UINT LinesPerNotch();
    static void ResetWheelQuery();

    int GetMapMode() const { return m_nMapMode; }
    SIZE GetTotalSize() const { return m_totalLog; }
    SIZE GetTotalDeviceSize() const { return m_totalDev; }
    SIZE GetPageSize() const { return m_pageDev; }
    SIZE GetLineSize() const { return m_lineDev; }
    BOOL m_bCenter = FALSE;

protected:
    void OnDestroyWindow() override;
    DECLARE_MESSAGE_MAP()

    int m_nMapMode = 0;
    SIZE m_totalLog{0, 0};
    SIZE m_totalDev{0, 0};
    SIZE m_pageDev{0, 0};
    SIZE m_lineDev{0, 0};
    BOOL m_bInsideUpdate = FALSE;
};

#pragma once
// The frame that marks the active pane of a split window: a band inside the pane's window rectangle
// that takes the highlight colour while the pane is the active one and the button face colour
// otherwise. Panes call it from their non-client size and paint handlers.
struct RECT;
class CDC;
class CWnd;

class tActivePanelDrawer {
public:
    // Pixels of the band on each side.
    static constexpr int kBorder = 2;

    // The pane whose frame is highlighted (null: none).
    static void SetActivePane(const CWnd* pane);
    static const CWnd* ActivePane();

    // Makes room for the band: the proposed client rectangle shrinks by the band on each side
    // (never below an empty rectangle). Null rectangles are left alone.
    static void OnNcCalcSize(CWnd* window, int calcValidRects, RECT* client);
    // Paints the band of the window into the DC of its window area (origin at the window's top-left
    // corner, the window rectangle's size).
    static void OnNcPaint(CWnd* window, CDC& windowDC);
};

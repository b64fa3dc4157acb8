#pragma once
// A grid whose selection stays inside one column, the anchor column: several cells of that
// column may be selected (Ctrl, Shift, dragging, Shift with Up and Down), never cells of two
// columns; moving the current cell to another column starts anew there. The right button selects
// as the left one, the middle one never; a plain click on the current cell goes on as a Ctrl-click
// so that the selection stays while the cell's control takes the click.
//
// tColumnSelectionRules carries the rules for every grid that keeps them (the review grid of the
// raw data import keeps its own anchor and press state with them).
#include "base/gridctl/CGXGridWnd.h"

struct tColumnSelectionRules {
    ROWCOL anchorColumn = 1;
    // A plain left press on the current cell went on as a Ctrl press and awaits its release.
    int forwardedPress = 0;

    bool CanStartSelection(ROWCOL col, UINT flags);
    bool LimitSelection(CGXRange* range) const;
    // True when the key is discarded (Shift with Left or Right).
    static bool DiscardKey(UINT message, UINT key);
    // Clears the selection when the current cell has left the anchor column or moved without a
    // selection being extended.
    void MovedCurrentCell(CGXGridWnd& grid, ROWCOL col);
    void LButtonDown(CGXGridWnd& grid, UINT flags, CPoint pt);
    void LButtonUp(CGXGridWnd& grid, UINT flags, CPoint pt);
    static void MButtonDown(CGXGridWnd& grid);
    static void RButtonDown(CGXGridWnd& grid, UINT flags, CPoint pt);
    static void RButtonUp(CGXGridWnd& grid, UINT flags, CPoint pt);
};

class tMultiColSelectionGrid : public CGXGridWnd {
public:
    tMultiColSelectionGrid() = default;
    // The grid's own set-up, then cell selection with several ranges, Shift, keys and dragging.
    void Initialize() override;

    ROWCOL AnchorColumn() const { return rules_.anchorColumn; }
    bool ForwardedPress() const { return rules_.forwardedPress != 0; }

    bool CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    bool LimitSelection(CGXRange* range, bool dragging, bool byKey) override;
    bool ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;

    void OnLButtonDown(UINT flags, CPoint pt);
    void OnLButtonUp(UINT flags, CPoint pt);
    void OnMButtonDown(UINT flags, CPoint pt);
    void OnRButtonDown(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);

protected:
    tColumnSelectionRules rules_;
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The label column at the left of the timeline: one label per receiver row (and its satellite
// labels when expanded) level with the rows of the main view, which expand, collapse and activate
// rows and select and reorder satellite labels with the mouse.
#include "platform/gdi/Geometry.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/ToolTip.h"

class CTimelineDoc;
class Cvrowobj;

class COmbrelLabelView : public CView {
    DECLARE_DYNCREATE(COmbrelLabelView)
public:
    static constexpr UINT kLabelMenu = 31255, kBackgroundMenu = 31257;

    // A row's label shows in full as a tip when it is wider than the column shows.
    static constexpr int kTipWidth = 115;

    ~COmbrelLabelView() override;
    CTimelineDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;
    // Makes the tip of the column (one tool for the whole view, off until a long label is under
    // the mouse).
    void OnInitialUpdate() override;
    CToolTipCtrl& ToolTip() { return m_toolTip; }
    // The labels scroll with the main view's rows.
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void ActivatePane();
    // The menu the last right press tracked (0 none).
    UINT LastMenu() const { return m_nLastMenu; }

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()

private:
    POINT ToLogical(CPoint point) const;
    Cvrowobj* RowAt(POINT logical) const;
    // With no button down: the label of the row under the point as the tip when it is too wide
    // for the column, and the move relayed to the tip.
    void UpdateToolTip(UINT flags, CPoint point, UINT message = WM_MOUSEMOVE);
    POINT m_ptDrag{0, 0};
    int m_bTracking = 0;
    UINT m_nLastMenu = 0;
    CToolTipCtrl m_toolTip;
    CString m_strTip;
};

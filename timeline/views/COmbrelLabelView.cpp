/*
 * Draws the label column beside the timeline and turns mouse input on it into row and satellite
 * label actions. The column keeps no scroll position of its own: OnPrepareDC and ToLogical both
 * take the vertical one of the main view through tTimelineSeams, so drawing and hit testing agree.
 * A press goes from ToLogical through RowAt to the row's OnLabelButtonDown, and the drag it may
 * start is shown by OnMouseMove and closed by OnLButtonUp. Drag state lives in the document's
 * selected object, not in the view. Moves and button releases also refresh the single tool tip,
 * which shows labels too wide for the column.
 */
#include "timeline/views/COmbrelLabelView.h"

#include "platform/gdi/CDC.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/Cviewobj.h"
#include "timeline/views/CFixedSplit.h"

IMPLEMENT_DYNCREATE(COmbrelLabelView, CView)

namespace label_view {
// The m_nKind that the handlers check before they treat the selected object as a satellite label;
// OnMouseMove relies on it for an unchecked cast.
constexpr short kSatelliteLabelKind = 6;
// The pane number given to DrawRow and Invalidate for this column; the main view draws the same
// rows with 1.
constexpr short kLabelPane = 2;
} // namespace label_view

BEGIN_MESSAGE_MAP(COmbrelLabelView, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

COmbrelLabelView::~COmbrelLabelView()
{
    // The tip's window goes while the view and the m_toolTip member still exist, since members are
    // destroyed after this body.
    if (m_toolTip.GetSafeHwnd()) m_toolTip.DestroyWindow();
}

void COmbrelLabelView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    // The handle test keeps a repeated initial update from creating a second tip. The tool starts
    // with an empty text and inactive until UpdateToolTip finds a long label.
    if (!m_toolTip.GetSafeHwnd() && m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        m_toolTip.AddTool(this, "");
        m_toolTip.Activate(FALSE);
    }
}

void COmbrelLabelView::UpdateToolTip(UINT flags, CPoint point, UINT message)
{
    if (!m_toolTip.GetSafeHwnd() || (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) return;
    // A label the column shows whole has no tip (nor keeps the tip of a longer one).
    const Cvrowobj* row = RowAt(ToLogical(point));
    CString label;
    if (row) {
        CClientDC dc(this);
        // The width is measured in pixels against a strict limit: a label of 115 pixels gets no
        // tip, one of 116 does.
        if (dc.GetTextExtent(row->GetLabel()).cx > kTipWidth) label = row->GetLabel().c_str();
    }
    if (label.IsEmpty()) {
        m_strTip.Empty();
        m_toolTip.UpdateTipText("", this);
        m_toolTip.Activate(FALSE);
        return;
    }
    // The control's text is replaced only when it changes, so moves along one label leave the tip
    // alone.
    if (label != m_strTip) {
        m_strTip = label;
        m_toolTip.UpdateTipText(label, this);
    }
    m_toolTip.Activate(TRUE);
    MSG relayed{};
    relayed.hwnd = GetSafeHwnd();
    relayed.message = message;
    relayed.pt = POINT{point.x, point.y};
    m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// Null when the view has no document or one of another class; the handlers test for it before
// touching rows.
CTimelineDoc* COmbrelLabelView::GetDocument() const { return dynamic_cast<CTimelineDoc*>(m_pDocument); }

void COmbrelLabelView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (CTimelineDoc* doc = GetDocument(); dc && doc) {
        const auto& position = tTimelineSeams::Get().mainScrollPosition;
        // The inverse of ToLogical: with the main view scrolled down by 200, a row at logical y
        // 230 is drawn at y 30. Without an installed seam the column does not scroll.
        dc->SetViewportOrg(0, position ? -position(*doc).y : 0);
    }
    CView::OnPrepareDC(dc, info);
}

void COmbrelLabelView::OnDraw(CDC* dc)
{
    CTimelineDoc* doc = GetDocument();
    if (!doc || !dc) return;
    for (POSITION pos = doc->Rows().GetHeadPosition(); pos;) static_cast<Cvrowobj*>(doc->Rows().GetNext(pos))->DrawRow(dc, label_view::kLabelPane);
}

POINT COmbrelLabelView::ToLogical(CPoint point) const
{
    POINT p{point.x, point.y};
    if (CTimelineDoc* doc = GetDocument())
        if (const auto& position = tTimelineSeams::Get().mainScrollPosition) p.y += position(*doc).y;
    return p;
}

// Only y is compared, so a row answers across the whole width of the column. The bottom edge is
// excluded, so a y shared by two adjoining rows belongs to the lower one.
Cvrowobj* COmbrelLabelView::RowAt(POINT p) const
{
    CTimelineDoc* doc = GetDocument();
    if (!doc) return nullptr;
    for (POSITION pos = doc->Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc->Rows().GetNext(pos));
        if (p.y >= row->m_rcExtent.top && p.y < row->m_rcExtent.bottom) return row;
    }
    return nullptr;
}

void COmbrelLabelView::ActivatePane()
{
    CWnd* parent = GetParent();
    CFrameWnd* frame = GetParentFrame();
    if (dynamic_cast<CSplitterWnd*>(parent)) {
        CWnd* host = parent->GetParent();
        // The inner splitter's parent is the outer one; the host view is above it.
        while (host && dynamic_cast<CSplitterWnd*>(host)) host = host->GetParent();
        CView* active = dynamic_cast<CView*>(host);
        if (frame) frame->SetActiveView(active ? active : this, TRUE);
        if (host) host->SendMessage(WM_NCPAINT, 0, 0);
        return;
    }
    if (frame) frame->SetActiveView(this, TRUE);
}

void COmbrelLabelView::OnLButtonDown(UINT flags, CPoint point)
{
    ActivatePane();
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    const POINT p = ToLogical(point);
    Cvrowobj* hit = RowAt(p);
    for (POSITION pos = doc->Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc->Rows().GetNext(pos));
        if (row == hit) break;
        if (row->m_bActive) row->DeactivateRow();
    }
    if (!hit) return;
    // Read before the press is passed on, because the row may change its active state while
    // handling it; the label is repainted only if it did.
    const int wasActive = hit->m_bActive;
    // The last argument tells a single press (1) from a double one (2). A press that no object
    // takes starts tracking; one that leaves the selected object in drag mode only takes the
    // capture, so that the release still arrives outside the column.
    if (!hit->OnLabelButtonDown(flags, p.x, p.y, 1)) {
        m_ptDrag = p;
        m_bTracking = 1;
        SetCapture();
    } else if (Cviewobj* s = doc->GetNextSelected(TRUE); s && s->m_nDragMode) {
        SetCapture();
    }
    if (hit->m_bActive != wasActive) hit->Invalidate(label_view::kLabelPane);
}

void COmbrelLabelView::OnLButtonDblClk(UINT flags, CPoint point)
{
    ActivatePane();
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    const POINT p = ToLogical(point);
    for (POSITION pos = doc->Rows().GetHeadPosition(); pos;) {
        auto* row = static_cast<Cvrowobj*>(doc->Rows().GetNext(pos));
        if (p.y >= row->m_rcExtent.top && p.y < row->m_rcExtent.bottom) row->OnLabelButtonDown(flags, p.x, p.y, 2);
        else if (row->m_bActive) row->DeactivateRow();
    }
    // The press passed on above can leave the satellite label in drag mode, and a double click is
    // not meant to drag it.
    if (Cviewobj* s = doc->GetNextSelected(TRUE); s && s->m_nKind == label_view::kSatelliteLabelKind && s->m_nDragMode) s->EndDrag();
}

void COmbrelLabelView::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetCapture() == this) ReleaseCapture();
    m_bTracking = 0;
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    if (Cviewobj* s = doc->GetNextSelected(TRUE); s && s->m_nKind == label_view::kSatelliteLabelKind && s->m_nDragMode) s->EndDrag();
    UpdateToolTip(flags, point, WM_LBUTTONUP);
}

// A released button with none held any more shows the tip of the label under the mouse.
void COmbrelLabelView::OnRButtonUp(UINT flags, CPoint point) { UpdateToolTip(flags, point, WM_RBUTTONUP); }

void COmbrelLabelView::OnMButtonUp(UINT flags, CPoint point) { UpdateToolTip(flags, point, WM_MBUTTONUP); }

void COmbrelLabelView::OnMouseMove(UINT flags, CPoint point)
{
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    UpdateToolTip(flags, point);
    Cviewobj* s = doc->GetNextSelected(TRUE);
    if (!s || s->m_nKind != label_view::kSatelliteLabelKind || !s->m_nDragMode) return;
    // The current row marks where the dragged satellite label would drop.
    Cvrowobj* row = doc->GetCurrentRow();
    if (!row) return;
    const POINT p = ToLogical(point);
    CClientDC dc(this);
    // A client DC starts unscrolled; this gives it the origin used for painting, so the mark can
    // be drawn at the logical p.y.
    OnPrepareDC(&dc);
    row->DrawDropMark(&dc, static_cast<Cvsvlabelobj*>(s), p.y);
}

void COmbrelLabelView::OnRButtonDown(UINT flags, CPoint point)
{
    ActivatePane();
    const POINT p = ToLogical(point);
    // A row's label answers the object the click is on (a satellite label); a click on a row
    // that answers none (its button, its receiver label) opens no menu.
    Cvrowobj* row = RowAt(p);
    Cviewobj* object = row ? row->OnLabelButtonDown(flags, p.x, p.y, 1) : nullptr;
    if (row && !object) {
        m_nLastMenu = 0;
        return;
    }
    m_nLastMenu = object ? kLabelMenu : kBackgroundMenu;
    CMenu menu;
    if (menu.LoadMenu(m_nLastMenu))
        if (CMenu* popup = menu.GetSubMenu(0)) {
            POINT screen{point.x, point.y};
            ClientToScreen(&screen);
            popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
        }
    // Asking the row for its object was an ordinary press and may have begun a drag. It is ended
    // once the menu has closed, or later moves would go on dragging.
    if (object && object->m_nDragMode) object->EndDrag();
    menu.DestroyMenu();
}

/*
 * Draws the timeline's rows in a scrolling pane and turns the mouse into selection, occupation
 * edge drags, panning and zooming. Extents of rows and objects, the anchor and the rubber band are
 * logical coordinates; ToLogical brings a mouse point there before a hit test, and the scroll
 * position is taken off again for drawing. A left press either goes to a row's object or starts
 * the band, OnMouseMove continues whichever is under way, and OnLButtonUp applies it according to
 * the mouse mode. A semi-modal tool behind m_forwarder sees left presses, moves and releases first
 * and can consume them. The document and the other panes reach this view through the functions
 * InstallPaneSeams registers.
 */
#include "timeline/views/COmbrelMainView.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "platform/win/Cursor.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/views/CBaselineList.h"
#include "timeline/views/CFixedSplit.h"
#include "timeline/views/CTickView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNCREATE(COmbrelMainView, CScrollView32)

namespace main_view {

constexpr UINT kBackgroundMenu = 31253;
constexpr UINT kObjectMenu = 31254;
// The tips of an occupation without a station (continuous kinematic, other kinematic), and what
// follows a satellite's id over its ephemeris and over its tracking.
constexpr UINT kContinuousTipText = 61907, kKinematicTipText = 61908, kEphemerisTipText = 61909,
               kTrackingTipText = 61950;
// The m_nKind of an occupation, the kind of object whose edges OnMouseMove lets the mouse drag.
constexpr short kOccupationKind = 7;
// The semi-modal activity that blocks edge dragging: while its count is above zero OnMouseMove
// neither moves an edge nor offers the edge cursor.
constexpr int kEdgeActivity = 2;

// Orders two opposite corners, so the band may be pulled in any direction: (200, 50) and (120, 80)
// give left 120, top 50, right 200, bottom 80.
RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Right and bottom are excluded, so adjoining boxes never both hold a point: with rows from 0 to
// 20 and from 20 to 40, y 20 belongs to the second. An empty rectangle holds nothing.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Walks the rows from the top until f returns false, so a callback returns true to go on. The cast
// is unchecked: T has to be the type the list really holds. A null document has no rows to visit.
template <class T, class F>
void EachRow(const CTimelineDoc* doc, F&& f)
{
    if (!doc) return;
    for (POSITION pos = doc->Rows().GetHeadPosition(); pos;)
        if (!f(static_cast<T*>(doc->Rows().GetNext(pos)))) return;
}

// The panes among the document's views.
template <class V>
V* PaneOf(CTimelineDoc& doc)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<V*>(doc.GetNextView(pos))) return view;
    return nullptr;
}

// The innermost visible window under the screen point among the window and its descendants,
// other than the view; null when none.
// A window's rectangle in screen coordinates (a child's window rectangle is its parent's).
CRect ScreenRect(const CWnd& wnd)
{
    POINT origin{0, 0};
    wnd.ClientToScreen(&origin);
    CRect client;
    wnd.GetClientRect(&client);
    return CRect(origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height());
}

// Children are tried before their parent, which makes the answer the innermost window. A window
// that is hidden or does not hold the point ends the search of its whole subtree. The excluded
// window is not returned itself, but its children still can be.
CWnd* WindowAt(CWnd* root, POINT screen, const CWnd* except)
{
    if (!root || !root->GetSafeHwnd() || !root->IsWindowVisible()) return nullptr;
    if (!ScreenRect(*root).PtInRect(screen)) return nullptr;
    for (CWnd* child : root->GetChildren())
        if (CWnd* inner = WindowAt(child, screen, except)) return inner;
    return root == except ? nullptr : root;
}

} // namespace main_view

using namespace main_view;

BEGIN_MESSAGE_MAP(COmbrelMainView, CScrollView32)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_SIZE()
END_MESSAGE_MAP()

COmbrelMainView::COmbrelMainView() = default;

COmbrelMainView::~COmbrelMainView()
{
    // Done here because m_toolTip is a member and outlives this body; its window was created as
    // belonging to this view.
    if (m_toolTip.GetSafeHwnd()) m_toolTip.DestroyWindow();
}

// Null without a document or with one of another class, which the handlers treat as nothing to do.
CTimelineDoc* COmbrelMainView::GetDocument() const { return dynamic_cast<CTimelineDoc*>(m_pDocument); }

// Accounts for the scroll position at the moment of the call, so a point has to be converted after
// any scrolling the same handler does.
POINT COmbrelMainView::ToLogical(CPoint device) const
{
    POINT p{device.x, device.y};
    LogicalPointsFromDevice(&p, 1);
    return p;
}

void COmbrelMainView::ActivatePane()
{
    CWnd* parent = GetParent();
    CFrameWnd* frame = GetParentFrame();
    if (dynamic_cast<CSplitterWnd*>(parent)) {
        CWnd* host = parent->GetParent();
        // The inner splitter's parent is the outer one; the host view is above it.
        while (host && dynamic_cast<CSplitterWnd*>(host)) host = host->GetParent();
        CView* active = this;
        if (auto* hostView = dynamic_cast<CView*>(host)) active = hostView;
        if (frame) frame->SetActiveView(active, TRUE);
        if (host) host->SendMessage(WM_NCPAINT, 0, 0);
        return;
    }
    if (frame) frame->SetActiveView(this, TRUE);
}

void COmbrelMainView::OnInitialUpdate()
{
    CScrollView32::OnInitialUpdate();
    // A repeated initial update finds the window already there and does not create another. The
    // one tool covers the whole view and stays inactive until something under the mouse has a
    // text.
    if (!m_toolTip.GetSafeHwnd() && m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        m_toolTip.AddTool(this, "");
        m_toolTip.Activate(FALSE);
    }
    // OnSize leaves the document's scale alone until this is set, so sizes that arrive while the
    // window is being built do not rescale it.
    m_bInitialUpdateDone = 1;
}

// Takes logical coordinates and looks for the most specific object at the point: an occupation
// first, then an ephemeris, then a tracked span, and last the file that encloses them. The first
// hit wins and stops the loops through found. Ephemerides and spans are considered only while the
// document shows them, so hidden objects give no tip.
void COmbrelMainView::UpdateToolTip(int x, int y)
{
    CTimelineDoc* doc = GetDocument();
    if (!doc || !m_toolTip.GetSafeHwnd()) return;
    const POINT p{x, y};
    CString text;
    bool found = false;
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        if (!Holds(row->m_rcExtent, p)) return true;
        for (POSITION at = row->m_surveys.GetHeadPosition(); at && !found;) {
            auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetNext(at));
            if (!Holds(survey->m_rcExtent, p)) continue;
            for (POSITION o = survey->m_occs.GetHeadPosition(); o && !found;) {
                auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(o));
                if (!Holds(occ->m_rcExtent, p)) continue;
                // An occupation with a station shows the point's name. Without one the text tells
                // the kind: flag 5 gives the continuous text, and any other flag, or an occupation
                // object without data, the kinematic one.
                if (occ->m_pStation && occ->m_pStation->m_pStat) text = occ->m_pStation->m_pStat->GetPointData()->name;
                else text = LoadStr(occ->m_pOcc && occ->m_pOcc->GetCkFlag() == 5 ? kContinuousTipText : kKinematicTipText);
                found = true;
            }
            if (!found && doc->m_bShowSatellites)
                for (POSITION r = survey->m_svRows.GetHeadPosition(); r && !found;) {
                    auto* tracking = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(r));
                    if (!Holds(tracking->m_rcExtent, p)) continue;
                    const CString svid = tracking->m_pSv ? CString(tracking->m_pSv->GetSVID()) : CString();
                    if (doc->m_bShowEphemerides)
                        for (POSITION e = tracking->m_ephs.GetHeadPosition(); e && !found;)
                            if (Holds(static_cast<Cviewobj*>(tracking->m_ephs.GetNext(e))->m_rcExtent, p)) {
                                text = svid + LoadStr(kEphemerisTipText);
                                found = true;
                            }
                    for (POSITION g = tracking->m_spans.GetHeadPosition(); g && !found;)
                        if (Holds(static_cast<Cviewobj*>(tracking->m_spans.GetNext(g))->m_rcExtent, p)) {
                            text = svid + LoadStr(kTrackingTipText);
                            found = true;
                        }
                }
            // Reached when the point is in the file's box but on nothing inside it that has a tip
            // of its own.
            if (!found && survey->m_pSurv) {
                text = survey->m_pSurv->GetDataFileName(1).c_str();
                found = true;
            }
        }
        // Stops at the row that gave a text; a row that holds the point without giving one lets
        // the walk go on.
        return !found;
    });
    if (!found) {
        m_strTip.Empty();
        m_toolTip.UpdateTipText("", this);
        m_toolTip.Activate(FALSE);
        return;
    }
    // The control is given the text only when it differs from the last one, so moving within one
    // object does not disturb the tip.
    if (text != m_strTip) {
        m_strTip = text;
        m_toolTip.UpdateTipText(text, this);
    }
}

// While a button is held the tip is left as it is, so drags and bands do no search. On a release
// the flags no longer contain the released button, which is why the button-up handlers call this
// too.
void COmbrelMainView::RelayToolTip(UINT message, UINT flags, CPoint point)
{
    if (!m_toolTip.GetSafeHwnd() || (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) return;
    const POINT p = ToLogical(point);
    UpdateToolTip(p.x, p.y);
    // UpdateToolTip leaves the remembered text empty when nothing was found, and has then already
    // switched the tip off.
    if (m_strTip.IsEmpty()) return;
    m_toolTip.Activate(TRUE);
    MSG relayed{};
    relayed.hwnd = GetSafeHwnd();
    relayed.message = message;
    relayed.pt = POINT{point.x, point.y};
    m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void COmbrelMainView::OnDraw(CDC* dc)
{
    CTimelineDoc* doc = GetDocument();
    if (!dc || !doc) return;
    const tDisplaySettings* settings = tDisplaySettings::Global();
    // Refreshed at each paint and used later by ShowTimeInStatusBar, so the status bar follows the
    // display settings as of the last paint. Missing settings count as GPS time.
    m_bGPSTime = !settings || settings->GPSTimeFormat() == 0;
    const POINT scroll = GetScrollPosition32();
    CRect clip;
    dc->GetClipBox(&clip);
    // An intersection without area counts as none. The extra pixel makes a row that only touches
    // the clip draw as well: with the clip starting at y 100, a row ending at 100 meets the
    // widened box from 99.
    clip.InflateRect(1, 1);
    const int saved = dc->SaveDC();
    // The rows draw in logical coordinates (the DC's origin may already be moved by a host).
    dc->OffsetViewportOrg(-scroll.x, -scroll.y);
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        CRect device(row->m_rcExtent);
        device.OffsetRect(-scroll.x, -scroll.y);
        CRect meet;
        // Rows outside the area to repaint are skipped. The test is in device coordinates, as the
        // clip box was read before the origin moved; the drawing itself is logical.
        if (meet.IntersectRect(device, clip)) row->DrawRow(dc, 1);
        return true;
    });
    // The band below is drawn in device coordinates, so the scrolled origin has to be undone
    // first.
    dc->RestoreDC(saved);
    WriteState();
    // Painting wiped the inverted outline. It is drawn again so that the next DrawBand in
    // OnMouseMove, which inverts to erase, finds it on the screen.
    if (m_bTracking && m_bBandDrawn) {
        RECT band = m_rcBand;
        DeviceRectFromLogical(&band, FALSE);
        const int level = dc->SaveDC();
        dc->SelectStockObject(NULL_BRUSH);
        dc->SetROP2(R2_NOT);
        dc->Rectangle(&band);
        dc->RestoreDC(level);
    }
}

void COmbrelMainView::WriteState() const
{
    // With CORVANE_VIEW_STATE naming a folder, what the view shows goes to "timeline.txt" there:
    // each receiver row with its label, each file with its name and session (the label of its
    // bar), each occupation with its station, its segment, its inner times and the name its
    // station marker writes, with their boxes on the screen, and the occupations and files whose
    // dialogs are open.
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    CTimelineDoc* doc = GetDocument();
    if (!folder || !*folder || !doc) return;
    // Written beside the target and renamed only after everything was flushed and closed, so a
    // failed or unfinished write does not replace the last good state.
    const std::string file = std::string(folder) + "/timeline.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    const POINT scroll = GetScrollPosition32();
    // From logical to screen coordinates: the scroll position is taken off to get client pixels,
    // then the window's position is added. Both corners go through, so the size is kept.
    const auto screen = [&](const RECT& logical) {
        POINT a{logical.left - scroll.x, logical.top - scroll.y}, b{logical.right - scroll.x, logical.bottom - scroll.y};
        ClientToScreen(&a);
        ClientToScreen(&b);
        return RECT{a.x, a.y, b.x, b.y};
    };
    CRect client;
    GetClientRect(&client);
    // The scroll position added here is taken off again by the conversion, which leaves the pane's
    // client area on the screen.
    const RECT view = screen(RECT{scroll.x, scroll.y, scroll.x + client.Width(), scroll.y + client.Height()});
    std::fprintf(out, "view %ld %ld %ld %ld\n", static_cast<long>(view.left), static_cast<long>(view.top),
                 static_cast<long>(view.right), static_cast<long>(view.bottom));
    // Where the boxes count from: the client origin of the main window, in the same coordinates.
    if (CWnd* main = AfxGetMainWnd()) {
        POINT origin{0, 0};
        main->ClientToScreen(&origin);
        std::fprintf(out, "frame %ld %ld\n", static_cast<long>(origin.x), static_cast<long>(origin.y));
    }
    // Ties the lines together: file and occupation lines begin with the number of the row they
    // belong to, counted from 0.
    int rowNumber = 0;
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        const RECT r = screen(row->m_rcExtent);
        std::fprintf(out, "row %d %ld %ld %ld %ld %s\n", rowNumber, static_cast<long>(r.left), static_cast<long>(r.top),
                     static_cast<long>(r.right), static_cast<long>(r.bottom), row->GetLabel().c_str());
        for (POSITION at = row->m_surveys.GetHeadPosition(); at;) {
            auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetNext(at));
            if (!survey->m_pSurv) continue;
            const RECT f = screen(survey->m_strip.m_rcExtent);
            std::fprintf(out, "file %d %ld %ld %ld %ld %d %s|%s\n", rowNumber, static_cast<long>(f.left),
                         static_cast<long>(f.top), static_cast<long>(f.right), static_cast<long>(f.bottom),
                         survey->m_pDialog ? 1 : 0, survey->m_pSurv->GetDataFileName(1).c_str(), survey->m_strSession.c_str());
            for (POSITION o = survey->m_occs.GetHeadPosition(); o;) {
                auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(o));
                if (!occ->m_pOcc || occ->m_bRemoved) continue;
                const RECT b = screen(occ->m_inner.m_rcExtent);
                const Cdstatobj* station = occ->m_pOcc->GetStatInfo();
                // The name its station marker writes beside the bar.
                const Cdstatobj* marked = occ->m_pStation ? occ->m_pStation->m_pStat : nullptr;
                // At most the first ten characters of the short name; empty when the occupation
                // has no station marker.
                const std::string label = marked ? std::string(marked->point_.shortName).substr(0, 10) : std::string();
                std::fprintf(out, "occupation %d %ld %ld %ld %ld %ld %d %d %.3f %.3f %s|%s\n", rowNumber,
                             static_cast<long>(b.left), static_cast<long>(b.top), static_cast<long>(b.right),
                             static_cast<long>(b.bottom), occ->m_pOcc->GetOccID(1), occ->m_pSheet ? 1 : 0,
                             occ->m_bSelected ? 1 : 0, occ->m_pOcc->GetStartTime(0), occ->m_pOcc->GetStopTime(0),
                             station ? station->GetStationID(1).c_str() : "", label.c_str());
            }
        }
        ++rowNumber;
        return true;
    });
    const bool written = std::fflush(out) == 0;
    // The close is attempted even after a failed flush, so the handle is not leaked. Any failure,
    // that of the rename included, removes the partial file.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

// Inverts the outline, so drawing the same rectangle twice restores the pixels. Calls therefore
// have to come in pairs, with m_bBandDrawn remembering whether one is on the screen. The rectangle
// is converted with the present scroll position, so the second call still meets the first after a
// scroll.
void COmbrelMainView::DrawBand(const RECT& logical)
{
    if (!GetSafeHwnd()) return;
    RECT band = logical;
    DeviceRectFromLogical(&band, FALSE);
    CClientDC dc(this);
    dc.SelectStockObject(NULL_BRUSH);
    const int rop = dc.SetROP2(R2_NOT);
    dc.Rectangle(&band);
    dc.SetROP2(rop);
}

void COmbrelMainView::UpdateRuler()
{
    if (m_pRuler) m_pRuler->SetVisibleRange(CTimePlus(), CTimePlus());
}

// Offers the press to the tool, then to the row under it, and starts a rubber band only if neither
// takes it. What starts here is finished by OnLButtonUp, which relies on the drag mode of the
// selected object, m_bTracking and the capture.
void COmbrelMainView::OnLButtonDown(UINT flags, CPoint point)
{
    // The pane becomes active also when a semi-modal tool takes the press.
    ActivatePane();
    if (m_forwarder.OnLButtonDown(flags, point)) return;
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    if (m_pRuler && m_pRuler->GetSafeHwnd()) m_pRuler->SendMessage(WM_KILLFOCUS, 0, 0);
    const POINT p = ToLogical(point);
    ActivatePane();
    bool taken = false;
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        if (!Holds(row->m_rcExtent, p)) {
            if (row->m_bActive) row->DeactivateRow();
            return true;
        }
        if (row->OnRowButtonDown(flags, p.x, p.y, 1)) {
            taken = true;
            Cviewobj* selected = doc->GetNextSelected(TRUE);
            if (selected && selected->m_nDragMode) {
                // OnMouseMove measures from this x whether the mouse has gone far enough to move
                // the edge. The capture keeps the moves and the release coming when the mouse
                // leaves the pane.
                m_nEdgeDragStartX = p.x;
                SetCapture();
            }
        }
        return false;
    });
    if (!taken) {
        // With Shift or Ctrl held the present selection is kept, so a band can start without
        // losing it.
        if (!(flags & (MK_SHIFT | MK_CONTROL))) doc->DeselectAll();
        // Logical, so the band's fixed corner stays on the same content while the view scrolls
        // under the drag. Nothing is drawn yet; the first move does that, and a release before it
        // counts as a click.
        m_ptAnchor = p;
        m_rcBand = RECT{p.x, p.y, p.x, p.y};
        m_bBandDrawn = 0;
        m_bTracking = 1;
        SetCapture();
    }
    doc->ShowSelectionInStatusBar(doc->GetNextSelected(TRUE));
    WriteState();
}

void COmbrelMainView::OnLButtonDblClk(UINT flags, CPoint point)
{
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    const POINT p = ToLogical(point);
    ActivatePane();
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        if (Holds(row->m_rcExtent, p)) row->OnRowButtonDown(flags, p.x, p.y, 2);
        else if (row->m_bActive) row->DeactivateRow();
        return true;
    });
    // The double press passed to the row may leave the object in drag mode. Ending it here keeps
    // the next mouse move from shifting an edge.
    if (Cviewobj* selected = doc->GetNextSelected(TRUE); selected && selected->m_nDragMode) selected->EndDrag();
    m_bEdgeDragStarted = 0;
    // What the double click opened.
    WriteState();
}

// Ends an object drag first, then tells a band from a click. In mode 0 a band selects; in mode 1
// it zooms in and in mode -1 out. A click zooms in the two zoom modes and in every mode offers the
// point to the row for a span selection.
void COmbrelMainView::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_forwarder.OnLButtonUp(flags, point)) return;
    CTimelineDoc* doc = GetDocument();
    // Released before the document test, so that the capture does not stay behind when there is no
    // document.
    if (GetCapture() == this) ReleaseCapture();
    if (!doc) return;
    const POINT p = ToLogical(point);
    // Before WriteState, so the state written holds the result of the drag.
    if (Cviewobj* selected = doc->GetNextSelected(TRUE); selected && selected->m_nDragMode) selected->EndDrag();
    if (m_bEdgeDragStarted) {
        m_bEdgeDragStarted = 0;
        m_nCursor = m_nModeCursor;
        PublishCursor();
    }
    WriteState();
    CRect client;
    GetClientRect(&client);
    const LONG bandWidth = m_rcBand.right - m_rcBand.left;
    // A band without width or height is handled as a click. The test also keeps the division
    // further down from having a zero divisor.
    if (m_bBandDrawn && bandWidth > 0 && m_rcBand.bottom > m_rcBand.top) {
        // The second inversion takes the outline off the screen before selecting or zooming
        // changes what lies under it.
        DrawBand(m_rcBand);
        if (m_nMouseMode == 0) {
            doc->SelectInRect(m_rcBand);
        } else if (m_nMouseMode == 1) {
            // The band is normalised, so its left edge gives the start of the range and its right
            // edge the end.
            doc->ZoomToRange(doc->XToTime(m_rcBand.left), doc->XToTime(m_rcBand.right));
        } else {
            // Integer division: a band wider than the window gives 0, which zooms nothing.
            const int factor = -(client.Width() / bandWidth);
            doc->ZoomBy(factor, p.x);
        }
        m_bBandDrawn = 0;
        m_rcBand = RECT{0, 0, 0, 0};
    } else {
        // A click: a tracked span under the point starts a span selection, also after a row took
        // the press.
        EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
            if (Holds(row->m_rcExtent, p)) row->BeginSpanSelection(flags, p.x, p.y, 1);
            else if (row->m_bActive) row->DeactivateRow();
            return true;
        });
        Cviewobj* s = doc->GetNextSelected(TRUE);
        const LONG sw = s ? s->m_rcExtent.right - s->m_rcExtent.left : 0;
        // A click zooms to the selected object only if that goes the way of the mode: in, when the
        // object is narrower than the window; out, when it is wider. Otherwise it zooms by a
        // factor of two about the clicked x.
        if (m_nMouseMode == 1) {
            if (s && sw < client.Width()) doc->ZoomToSelection();
            else doc->ZoomBy(2.0, p.x);
        } else if (m_nMouseMode == -1) {
            if (s && sw > client.Width()) doc->ZoomToSelection();
            else doc->ZoomBy(-2.0, p.x);
        }
        m_bBandDrawn = 0;
        m_rcBand = RECT{0, 0, 0, 0};
    }
    m_bTracking = 0;
    RelayToolTip(WM_LBUTTONUP, flags, point);
}

void COmbrelMainView::ShowTimeInStatusBar(int logicalX)
{
    CTimelineDoc* doc = GetDocument();
    CStatusBar* bar = tDesktop::_StatusBar();
    if (!doc || !bar || !bar->GetSafeHwnd()) return;
    // The time on the GPS scale, or in UTC when the display settings show clock times.
    CString text(CTimePlus(doc->XToTime(logicalX)).Format("%H:%M:%S.S  %Y/%m/%d", m_bGPSTime ? 0 : 1).c_str());
    // The text is a local passed by address. This works because SendMessage returns only after the
    // bar has handled it; a posted message would find it gone.
    bar->SendMessage(kStatusTimeMessage, reinterpret_cast<WPARAM>(&text), 0);
}

// The system cursor the pointer shows for a cursor of the view: a cross for the zoom cursors, the
// west-east arrow over an occupation edge, else the system cursor of that number (the arrow for
// one the set lacks).
HCURSOR COmbrelMainView::ShownCursor(UINT cursor)
{
    const int id = cursor == kZoomInCursor || cursor == kZoomOutCursor ? IDC_CROSS
                   : cursor == kEdgeCursor                           ? IDC_SIZEWE
                                                                     : static_cast<int>(cursor);
    // A null instance asks for a system cursor. The arrow stands in when the number is not among
    // them, so the pointer does not vanish.
    HCURSOR shown = ::LoadCursor(nullptr, id);
    return shown ? shown : ::LoadCursor(nullptr, IDC_ARROW);
}

void COmbrelMainView::PublishCursor() { ::SetCursor(ShownCursor(m_nCursor)); }

// Handles one move in a fixed order: the tool, panning, scrolling at the window's edge, an edge
// drag, then the band. Scrolling comes before ToLogical, so drag and band use the position as it
// is afterwards. The cursor is only chosen on the way and shown once near the end.
void COmbrelMainView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_forwarder.OnMouseMove(flags, point, m_nCursor)) {
        PublishCursor();
        return;
    }
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    CRect client;
    GetClientRect(&client);
    // The middle button pans while the content is wider than the window.
    if (flags == MK_MBUTTON && client.Width() < doc->GetTotalSize().cx) {
        const POINT scroll = GetScrollPosition32();
        // The content follows the mouse: from x 300 to 280 the scroll position grows by 20. An x
        // of -1 means no earlier point, and the move then only records one. Only the horizontal
        // position changes.
        if (m_ptPan.x != -1) ScrollToPosition(POINT{scroll.x + m_ptPan.x - point.x, scroll.y});
        m_ptPan = POINT{point.x, point.y};
        UpdateRuler();
        return;
    }
    // A captured mouse outside the window scrolls towards it. The low byte of the code is the
    // horizontal action and the high byte the vertical one, with 0xFF for none, so each call moves
    // one axis. The point is then pulled to the nearest pixel inside, which keeps the band and the
    // dragged edge within view.
    if (GetCapture() == this && !client.PtInRect(point)) {
        if (point.x < client.left) {
            OnScroll(SB_LINEUP | 0xFF00u, 0, TRUE);
            point.x = client.left;
        } else if (point.x >= client.right) {
            OnScroll(SB_LINEDOWN | 0xFF00u, 0, TRUE);
            point.x = client.right - 1;
        }
        if (point.y < client.top) {
            OnScroll((SB_PAGEUP << 8) | 0xFFu, 0, TRUE);
            point.y = client.top;
        } else if (point.y >= client.bottom) {
            OnScroll((SB_PAGEDOWN << 8) | 0xFFu, 0, TRUE);
            point.y = client.bottom - 1;
        }
    }
    if (m_pRuler) m_pRuler->TrackCursor(point.x);
    const POINT p = ToLogical(point);
    m_nModeCursor = m_nMouseMode == 1 ? kZoomInCursor : m_nMouseMode == -1 ? kZoomOutCursor : kArrowCursor;
    // During an edge drag the edge cursor stays; otherwise each move starts from the mode's cursor
    // and the tests below may replace it.
    if (!m_bEdgeDragStarted) m_nCursor = m_nModeCursor;

    if (Cviewobj* s = doc->GetNextSelected(TRUE)) {
        const bool occupation = s->m_nKind == kOccupationKind;
        const bool free = tSemiModality::ActivityCount(kEdgeActivity) == 0;
        if (s->m_nDragMode && occupation && free) {
            // An edge moves only once the mouse went past twice the sizing frame.
            if (!m_bEdgeDragStarted && std::abs(p.x - m_nEdgeDragStartX) < 2 * win::kSizingFrameWidth) {
                m_nCursor = kEdgeCursor;
            } else {
                s->DragTo(p.x, p);
                m_bEdgeDragStarted = 1;
                m_nCursor = kEdgeCursor;
            }
        } else if (!s->m_nDragMode && occupation) {
            // With no drag under way this only picks the cursor: a code above 1 means an edge
            // under the mouse. A started flag left over from a drag that has ended is cleared when
            // the mouse is elsewhere.
            const int code = s->GetDragCode(p.x, p.y);
            if (code > 1 && free) m_nCursor = kEdgeCursor;
            else if (m_bEdgeDragStarted) {
                m_nCursor = m_nModeCursor;
                m_bEdgeDragStarted = 0;
            }
        }
    }
    if (m_bTracking) {
        const RECT band = Normalised(m_ptAnchor, p);
        // The old outline has to be inverted away before m_rcBand is overwritten, or it would stay
        // on the screen.
        if (m_bBandDrawn) DrawBand(m_rcBand);
        m_rcBand = band;
        DrawBand(m_rcBand);
        m_bBandDrawn = 1;
    }
    ShowTimeInStatusBar(p.x);
    PublishCursor();
    RelayToolTip(WM_MOUSEMOVE, flags, point);
}

void COmbrelMainView::OnRButtonDown(UINT flags, CPoint point)
{
    CTimelineDoc* doc = GetDocument();
    if (!doc) return;
    const POINT p = ToLogical(point);
    ActivatePane();
    bool object = false;
    // A row that takes the press as a single click gets the object menu; if none does, the
    // background menu is used.
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        if (Holds(row->m_rcExtent, p) && row->OnRowButtonDown(flags, p.x, p.y, 1)) {
            object = true;
            return false;
        }
        return true;
    });
    CMenu menu;
    if (!menu.LoadMenu(object ? kObjectMenu : kBackgroundMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CRect window;
        GetWindowRect(&window);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, window.left + point.x, window.top + point.y, AfxGetMainWnd());
    }
    menu.DestroyMenu();
}

void COmbrelMainView::OnMButtonDown(UINT, CPoint point)
{
    // The starting point for the first pan step. The capture lets the pan go on outside the window
    // until OnMButtonUp.
    m_ptPan = POINT{point.x, point.y};
    SetCapture();
    SetFocus();
}

void COmbrelMainView::OnMButtonUp(UINT flags, CPoint point)
{
    // Marks that no pan point is known, so a later pan does not jump by the distance from this
    // one.
    m_ptPan = POINT{-1, -1};
    if (GetCapture() == this) ReleaseCapture();
    RelayToolTip(WM_MBUTTONUP, flags, point);
}

// The second press of a double click comes here in place of OnMButtonDown, so it sets no pan point
// and takes no capture.
void COmbrelMainView::OnMButtonDblClk(UINT, CPoint)
{
    if (GetCapture() == this) ReleaseCapture();
}

void COmbrelMainView::OnRButtonUp(UINT flags, CPoint point) { RelayToolTip(WM_RBUTTONUP, flags, point); }

// The wheel zooms about the time under the mouse. When the mouse is over another window the
// message is passed on to that one, and FALSE is returned if there is none.
BOOL COmbrelMainView::OnMouseWheel(UINT, short rotation, CPoint screenPoint)
{
    const CRect window = ScreenRect(*this);
    if (!window.PtInRect(screenPoint)) {
        // Over another window: that window's wheel.
        CWnd* root = AfxGetMainWnd();
        if (!root)
            for (root = this; root->GetParent();) root = root->GetParent();
        // This view is excluded, so the message cannot come straight back to it.
        CWnd* under = WindowAt(root, screenPoint, this);
        if (!under || under == this) return FALSE;
        under->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(rotation)), MAKELPARAM(screenPoint.x, screenPoint.y));
        return TRUE;
    }
    CTimelineDoc* doc = GetDocument();
    if (!doc) return TRUE;
    const POINT p = ToLogical(CPoint(screenPoint.x - window.left, screenPoint.y - window.top));
    // One notch is 120, which gives 2.0, the same step as a click in zoom mode; a notch backwards
    // gives -2.0. The division is in floating point, so finer wheels give smaller factors.
    doc->ZoomBy(rotation / 60.0, p.x);
    return TRUE;
}

void COmbrelMainView::OnHScroll(UINT code, UINT position, CWnd* bar)
{
    // A thumb message carries only 16 bits of position, too few for a long timeline. The full
    // value is read from the scroll bar; if that fails the message's own is used.
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(bar ? bar->GetSafeHwnd() : GetSafeHwnd(), SB_HORZ, &info)) position = static_cast<UINT>(info.nTrackPos);
    }
    CScrollView32::OnHScroll(code, position, bar);
    // After the base class has scrolled, since the ruler has to show the new range.
    UpdateRuler();
}

// Keeps the label column level with the rows. The distance is taken from the positions before and
// after, not from the request, because the base class may stop at the end of the range. Scrolling
// down from 100 to 140 moves the labels by -40, which is up.
BOOL COmbrelMainView::OnScrollBy(SIZE scroll, BOOL doScroll)
{
    const POINT before = GetScrollPosition32();
    const BOOL scrolled = CScrollView32::OnScrollBy(scroll, doScroll);
    const POINT after = GetScrollPosition32();
    if (scrolled && doScroll && after.y != before.y)
        if (CTimelineDoc* doc = GetDocument())
            if (const auto& labels = tTimelineSeams::Get().scrollLabelBy) labels(*doc, before.y - after.y);
    return scrolled;
}

void COmbrelMainView::OnSize(UINT type, int cx, int cy)
{
    CScrollView32::OnSize(type, cx, cy);
    CTimelineDoc* doc = GetDocument();
    // A document without a scale has nothing to adjust yet, and sizes before the first update are
    // not final.
    if (!doc || !doc->m_bScaleSet || !m_bInitialUpdateDone) return;
    doc->SetClientWidth(cx);
    // When the content from m_nXOrigin to m_nTotalRight no longer fills the window, it is scaled
    // to the new width and the zoom set back to 1: an origin of 100 and a right end of 900 make
    // 800 pixels, too few for a window of 1000.
    if (cx > doc->m_nTotalRight - doc->m_nXOrigin) {
        doc->SetScale(cx, 0);
        doc->SetZoom(1.0, 0, 0);
    }
}

// Gives the times of the occupation under the point, or those of the file around it when no
// occupation is hit. Both outputs are left unchanged when FALSE is returned.
BOOL COmbrelMainView::GetTimesAt(CPoint devicePoint, CTimePlus& start, CTimePlus& stop) const
{
    const CTimelineDoc* doc = GetDocument();
    const POINT p = ToLogical(devicePoint);
    BOOL found = FALSE;
    EachRow<Cvrowobj>(doc, [&](Cvrowobj* row) {
        if (!Holds(row->m_rcExtent, p)) return true;
        for (POSITION s = row->m_surveys.GetHeadPosition(); s;) {
            auto* survey = static_cast<Cvsurvobj*>(row->m_surveys.GetNext(s));
            if (!survey->m_pSurv || !Holds(survey->m_rcExtent, p)) continue;
            for (POSITION o = survey->m_occs.GetHeadPosition(); o;) {
                auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(o));
                if (occ->m_pOcc && Holds(occ->m_rcExtent, p)) {
                    start = CTimePlus(occ->m_pOcc->GetStartTime(1));
                    stop = CTimePlus(occ->m_pOcc->GetStopTime(1));
                    found = TRUE;
                    return false;
                }
            }
            // Reached only after no occupation in the file held the point, so the narrower range
            // takes precedence.
            start = CTimePlus(survey->m_pSurv->GetStartTime(1));
            stop = CTimePlus(survey->m_pSurv->GetStopTime(1));
            found = TRUE;
            return false;
        }
        return true;
    });
    return found;
}

BOOL COmbrelMainView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The control id alone does not prove the class, so the window is cast as well; anything else
    // goes to the base class. The result pointer may be null.
    if (hdr && hdr->code == NM_DBLCLK && hdr->idFrom == CBaselineList::kControlId)
        if (auto* list = dynamic_cast<CBaselineList*>(CWnd::FromHandle(hdr->hwndFrom))) {
            const LRESULT r = list->OnDblClk();
            if (result) *result = r;
            return TRUE;
        }
    return CScrollView32::OnNotify(wParam, lParam, result);
}

// Fills the table through which the document and the other panes use this view without knowing its
// class. The functions capture no view: each one that needs a pane looks it up in the given
// document when called, so they serve several documents and cope with a pane that does not exist.
void COmbrelMainView::InstallPaneSeams(tTimelineSeams& seams)
{
    seams.mainViewClass = [] { return RUNTIME_CLASS(COmbrelMainView); };
    // The label column uses this for both drawing and hit testing; without a main view it stays at
    // the origin.
    seams.mainScrollPosition = [](CTimelineDoc& doc) {
        const COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        return view ? view->GetScrollPosition32() : POINT{0, 0};
    };
    seams.mainClientSize = [](CTimelineDoc& doc) {
        CRect client;
        if (const COmbrelMainView* view = PaneOf<COmbrelMainView>(doc)) view->GetClientRect(&client);
        return SIZE{client.Width(), client.Height()};
    };
    seams.scrollMainTo = [](CTimelineDoc& doc, POINT position) {
        if (COmbrelMainView* view = PaneOf<COmbrelMainView>(doc)) view->ScrollToPosition(position);
    };
    seams.setScrollSizes = [](CTimelineDoc& doc, SIZE total, SIZE page, SIZE line) {
        if (COmbrelMainView* view = PaneOf<COmbrelMainView>(doc)) view->SetScrollSizes(MM_TEXT, total, page, line);
    };
    seams.redrawMain = [](CTimelineDoc& doc) {
        if (COmbrelMainView* view = PaneOf<COmbrelMainView>(doc)) view->Invalidate(TRUE);
    };
    // The rectangle comes in logical coordinates and is converted with the present scroll position
    // before it is invalidated.
    seams.invalidateMain = [](CTimelineDoc& doc, const RECT& logical) {
        COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        if (!view) return;
        RECT device = logical;
        view->DeviceRectFromLogical(&device, TRUE);
        view->InvalidateRect(&device, TRUE);
    };
    // Dialogs and plot windows are placed beside an object: its rectangle on the screen, and the
    // screen x of the pane's visible left edge (the object may start left of it when scrolled).
    seams.mainToScreen = [](CTimelineDoc& doc, const RECT& logical) {
        const COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        if (!view) return logical;
        RECT device = logical;
        view->DeviceRectFromLogical(&device, FALSE);
        POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
        view->ClientToScreen(&corners[0]);
        view->ClientToScreen(&corners[1]);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    seams.mainVisibleLeftOnScreen = [](CTimelineDoc& doc) {
        const COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        POINT left{0, 0};
        if (view) view->ClientToScreen(&left);
        return static_cast<int>(left.x);
    };
    // The station baselines' list, a child of the main view under its marker.
    seams.openBaselineList = [](CTimelineDoc& doc, Cvstatblobj& owner, CBaselineList* open,
                                const RECT& logical) -> CBaselineList* {
        // An open list is only brought to the focus, so asking again neither makes a second one
        // nor refills it.
        if (open && open->GetSafeHwnd()) {
            open->SetFocus();
            return open;
        }
        COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        if (!view) return nullptr;
        RECT device = logical;
        view->DeviceRectFromLogical(&device, FALSE);
        auto* list = new CBaselineList(view, &owner);
        if (!list->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_NOLABELWRAP | LVS_LIST, device,
                          view, CBaselineList::kControlId)) {
            // No window was made, so nothing else refers to the object. A list that is returned
            // belongs to the caller, which hands it back through destroyBaselineList.
            delete list;
            return nullptr;
        }
        list->Fill();
        return list;
    };
    seams.toggleBaselineList = [](CTimelineDoc&, CBaselineList& list) { list.ToggleSelected(); };
    seams.removeBaselineListSelection = [](CTimelineDoc&, CBaselineList& list) { return list.RemoveSelected() != FALSE; };
    seams.destroyBaselineList = [](CTimelineDoc&, CBaselineList* list) {
        if (!list) return;
        // The window is destroyed while the object still exists to receive its last messages; only
        // then is the object deleted.
        if (list->GetSafeHwnd()) list->DestroyWindow();
        delete list;
    };
    seams.mouseMode = [](CTimelineDoc& doc) {
        const COmbrelMainView* view = PaneOf<COmbrelMainView>(doc);
        // The document counts zoom out as 2.
        const int mode = view ? view->MouseMode() : 0;
        return mode < 0 ? 2 : mode;
    };
    // The reverse of mouseMode: 0 selects, 1 zooms in, and any other number, the document's 2
    // among them, zooms out.
    seams.setMouseMode = [](CTimelineDoc& doc, int mode) {
        if (COmbrelMainView* view = PaneOf<COmbrelMainView>(doc)) {
            if (mode == 0) view->SetSelectMode();
            else view->SetZoomMode(mode == 1);
        }
    };
    seams.updateRuler = [](CTimelineDoc& doc) {
        if (CTickView* ruler = PaneOf<CTickView>(doc)) ruler->Relayout();
    };
    seams.rulerClientSize = [](CTimelineDoc& doc) {
        CRect client;
        if (const CTickView* ruler = PaneOf<CTickView>(doc)) client = ruler->RulerRect();
        return SIZE{client.Width(), client.Height()};
    };
    seams.printRuler = [](CTimelineDoc& doc, CDC& dc) {
        if (CTickView* ruler = PaneOf<CTickView>(doc)) ruler->PrintRuler(&dc);
    };
    // Draws every row into the given DC without a scroll offset or a clip test, unlike OnDraw, so
    // the caller sets origin and clipping. The 1 is the main pane's number.
    seams.drawMainView = [](CTimelineDoc& doc, CDC& dc) {
        EachRow<Cvrowobj>(&doc, [&](Cvrowobj* row) {
            row->DrawRow(&dc, 1);
            return true;
        });
    };
    // The same walk for the label column, whose pane number is 2.
    seams.drawLabelView = [](CTimelineDoc& doc, CDC& dc) {
        EachRow<Cvrowobj>(&doc, [&](Cvrowobj* row) {
            row->DrawRow(&dc, 2);
            return true;
        });
    };
}

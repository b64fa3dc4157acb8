/*
 * Supplies the behaviour timeline objects share: placing the extent from times, hit testing,
 * repainting, selection and the deleted, excluded and removed states. A press runs from
 * OnButtonDown through GetHitCode to OnClick, which enters the object in the document's selection
 * and then tells its data object. State changes set the object's own flag and pass the mark on to
 * m_pData. The views are reached through the callbacks of tTimelineSeams, and each is tested
 * before use, so a callback that is not set just skips its step. Methods with empty bodies or null
 * results are defaults for derived classes.
 */
#include "timeline/objects/Cviewobj.h"

#include "framework/plan/tPlanView.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"

#include <climits>
#include <cmath>

IMPLEMENT_DYNCREATE(Cviewobj, CObject)

namespace timeline_objects {

constexpr UINT kShiftOrCtrl = MK_SHIFT | MK_CONTROL;
constexpr int kEdgeReach = 5;
constexpr int kEdgeMinWidth = 25;
constexpr int kDesktopBottomMargin = 25;

// The comparisons are negated so that a NaN, which fails both, comes out as INT_MAX. Converting a
// double outside the int range is undefined in C++, so the limits have to be tested before the
// cast.
int ClampX(double x)
{
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(x > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(x);
}

} // namespace timeline_objects

Cviewobj::Cviewobj() = default;

Cviewobj::Cviewobj(CTimelineDoc* doc, Cdataobj* data) : m_pDoc(doc), m_pData(data) {}

Cviewobj::~Cviewobj() = default;

// The pointers are copied as they stand, so both objects then refer to the same document and data
// object. m_bSelected comes over without the document's selection list being told.
void Cviewobj::CopyFrom(const Cviewobj& o)
{
    m_pDoc = o.m_pDoc;
    m_rcExtent = o.m_rcExtent;
    m_pData = o.m_pData;
    m_bDrawn = o.m_bDrawn;
    m_bSelected = o.m_bSelected;
    m_bDeleted = o.m_bDeleted;
    m_bExcluded = o.m_bExcluded;
    m_bRemoved = o.m_bRemoved;
    m_bCanRemove = o.m_bCanRemove;
    m_bCanDelete = o.m_bCanDelete;
    m_nDragMode = o.m_nDragMode;
    m_bDialogOpen = o.m_bDialogOpen;
    m_nKind = o.m_nKind;
}

void Cviewobj::Draw(CDC*) {}

void Cviewobj::DrawAux(int) {}

void Cviewobj::Invalidate(short where, int left, int right)
{
    if (!m_pDoc) return;
    RECT r = m_rcExtent;
    if (left != -1) r.left = left;
    if (right != -1) r.right = right;
    // The own pane follows from m_nKind, so a derived constructor must set the kind first. With
    // kInvOwnPane a satellite label (6) repaints in the label view only and an occupation (7) in
    // the main view only.
    const bool labelPane = m_nKind == kVoRow || m_nKind == kVoSvLabel;
    const bool main = where == kInvMain || where == kInvBoth || (where == kInvOwnPane && !labelPane);
    const bool label = where == kInvLabel || where == kInvBoth || (where == kInvOwnPane && labelPane);
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (main && seams.invalidateMain) seams.invalidateMain(*m_pDoc, r);
    if (label && seams.invalidateLabel) seams.invalidateLabel(*m_pDoc, r);
}

void Cviewobj::Select(int keepOthers, int redraw)
{
    if (m_bSelected || !m_pDoc) return;
    // The others are cleared before this object is added; the other way round the clearing would
    // cover it too.
    if (!keepOthers && !m_pDoc->m_Selection.IsEmpty()) m_pDoc->DeselectAll();
    m_pDoc->AddToSelection(this, keepOthers);
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (!IsLinkedToPlanView() && seams.mainScrollPosition && seams.mainClientSize && seams.scrollMainTo) {
        const POINT scroll = seams.mainScrollPosition(*m_pDoc);
        const SIZE client = seams.mainClientSize(*m_pDoc);
        const RECT& e = m_rcExtent;
        int x = scroll.x;
        int y = scroll.y;
        // Scrolls only when the extent lies wholly outside the client area, and then centres it.
        // With scroll 0, client width 800 and an extent of 1000 to 1100, x becomes 1000 + 50 - 400
        // = 650. An extent that is partly visible leaves the position alone.
        if (e.left > scroll.x + client.cx || e.right < scroll.x) x = e.left + (e.right - e.left) / 2 - client.cx / 2;
        if (e.top > scroll.y + client.cy || e.bottom < scroll.y) y = e.top + (e.bottom - e.top) / 2 - client.cy / 2;
        if (x != scroll.x || y != scroll.y) {
            seams.scrollMainTo(*m_pDoc, POINT{x, y});
            if (x != scroll.x && seams.updateRuler) seams.updateRuler(*m_pDoc);
            // The label view takes a relative move with the opposite sign: the main view going
            // from 0 down to 300 passes -300.
            if (y != scroll.y && seams.scrollLabelBy) seams.scrollLabelBy(*m_pDoc, scroll.y - y);
        }
    }
    if (redraw) Invalidate(kInvOwnPane);
    m_bSelected = 1;
}

void Cviewobj::Deselect(int notify)
{
    Invalidate(kInvOwnPane);
    if (m_pDoc) m_pDoc->RemoveFromSelection(this, notify);
    // The data object hears of it only if the object really was selected, so m_bSelected must be
    // cleared after this test.
    if (m_bSelected && m_pData) m_pData->OnDeselect();
    m_bSelected = 0;
}

void Cviewobj::SetDragMode(short mode) { m_nDragMode = mode; }

short Cviewobj::EndDrag()
{
    m_nDragMode = 0;
    return 0;
}

int Cviewobj::SelectIfInside(const RECT* rect)
{
    if (!rect) return 0;
    const RECT& e = m_rcExtent;
    // Inside when the union of extent and rectangle is the rectangle: every edge within it (an
    // extent of no width included).
    const bool inside = e.left >= rect->left && e.right <= rect->right && e.top >= rect->top && e.bottom <= rect->bottom;
    if (!inside) return 0;
    if (!m_bSelected) {
        // Raised just before the data object is told, so whatever runs inside OnSelect already
        // finds it set.
        if (m_pDoc) m_pDoc->m_bOwnSelectionChange = 1;
        if (m_pData) m_pData->OnSelect(1);
        Select(1, 1);
    }
    return 1;
}

// An object that was not drawn takes no press, which is how hidden kinematic occupations stay out
// of reach although they keep their extent.
short Cviewobj::OnButtonDown(UINT flags, int x, int y, int clicks)
{
    if (!m_bDrawn) return 0;
    const short code = GetHitCode(x, y);
    if (!code) return 0;
    const bool shiftOrCtrl = (flags & timeline_objects::kShiftOrCtrl) != 0;
    // An unselected object is selected. A selected one is dropped from the selection by Shift or
    // Ctrl, except a span selection; a plain press on it leaves the selection as it is.
    if (!m_bSelected) {
        OnClick(flags, x, y, clicks);
    } else if (shiftOrCtrl && m_nKind != kVoSpanSelection) {
        if (m_pDoc) m_pDoc->m_bOwnSelectionChange = 1;
        if (m_pData) m_pData->SetSelect(1);
        Deselect(1);
    }
    if (clicks == 2) {
        if (!shiftOrCtrl) OpenDialog(nullptr);
        else if (m_pDoc) m_pDoc->OpenSelectedDialogs();
    }
    return code;
}

int Cviewobj::GetDragCode(int, int) { return -1; }

Cviewobj* Cviewobj::OnClick(UINT flags, int, int, int)
{
    const int keep = (flags & timeline_objects::kShiftOrCtrl) != 0 ? 1 : 0;
    Select(keep, 1);
    if (m_pData) {
        if (m_pDoc) m_pDoc->m_bOwnSelectionChange = 1;
        m_pData->OnSelect(keep);
    }
    return this;
}

// Only for objects made with new, and the caller must not touch the object afterwards. An
// occupation's m_inner is a member, so it must never be released this way.
void Cviewobj::Release(int) { delete this; }

// Both calls are virtual, so an override that carries the state on to child markers takes part in
// the toggle.
void Cviewobj::ToggleDelete()
{
    if (m_bDeleted == 1) UnDelete();
    else MarkAsDeleted();
}

namespace timeline_objects {

// The summary list of the document's current survey recomputes the object's row image.
void UpdateSummaryImage(Cviewobj& object)
{
    CTimelineDoc* doc = object.m_pDoc;
    const auto& update = tTimelineSeams::Get().summaryUpdateImage;
    if (doc && doc->GetCurrentSurvey() && update) update(*doc, object);
}

} // namespace timeline_objects

int Cviewobj::WritesRows() const
{
    Cdgroupobj* group = m_pDoc ? m_pDoc->GetDataGroup() : nullptr;
    return m_pDoc && m_pDoc->m_bEditing && group && group->IsBoundToProject() ? 1 : 0;
}

// The surveyor's delete toggle reaches the object's row (occupations, events, baselines) while
// an editor writes; exclusion and removal stay the timeline's own.
void Cviewobj::MarkAsDeleted()
{
    Invalidate(kInvOwnPane);
    m_bDeleted = 1;
    if (m_pData) {
        m_pData->MarkAsDeleted();
        if (WritesRows()) m_pData->WriteDeleted(1);
    }
    timeline_objects::UpdateSummaryImage(*this);
}

void Cviewobj::UnDelete()
{
    Invalidate(kInvOwnPane);
    m_bDeleted = 0;
    if (m_pData) {
        m_pData->UnDelete();
        if (WritesRows()) m_pData->WriteDeleted(0);
    }
    timeline_objects::UpdateSummaryImage(*this);
}

// The object keeps deleted, excluded and removed as separate flags, but the data object gets the
// same MarkAsDeleted for all three. No row is written here, whatever WritesRows answers.
void Cviewobj::MarkAsExcluded()
{
    Invalidate(kInvOwnPane);
    m_bExcluded = 1;
    if (m_pData) m_pData->MarkAsDeleted();
    timeline_objects::UpdateSummaryImage(*this);
}

void Cviewobj::UnExclude()
{
    Invalidate(kInvOwnPane);
    m_bExcluded = 0;
    if (m_pData) m_pData->UnDelete();
    timeline_objects::UpdateSummaryImage(*this);
}

// The object is hidden, not freed: GetHitCode answers 0 from now on, and Restore can bring it
// back. An override may go further and destroy it.
void Cviewobj::Remove(int deselect)
{
    Invalidate(kInvOwnPane);
    m_bRemoved = 1;
    if (m_pData) m_pData->MarkAsDeleted();
    // With deselect 0 the object stays in the document's selection and keeps m_bSelected, so the
    // caller has to deal with both.
    if (deselect) {
        if (m_pDoc) m_pDoc->RemoveFromSelection(this, 1);
        m_bSelected = 0;
    }
    if (m_bDialogOpen) CloseDialog();
    CTimelineDoc* doc = m_pDoc;
    const auto& remove = tTimelineSeams::Get().summaryRemove;
    if (doc && doc->GetCurrentSurvey() && remove) remove(*doc, *this);
}

// Brings back the flag and the data object's mark only. The selection, dialog and summary row that
// Remove took away do not return, and nothing is repainted.
void Cviewobj::Restore()
{
    m_bRemoved = 0;
    if (m_pData) m_pData->UnDelete();
}

void Cviewobj::UnDeleteIfDeleted()
{
    if (m_bDeleted) UnDelete();
}

Cvsurvobj* Cviewobj::GetSurveyObject() { return nullptr; }

Cvrowobj* Cviewobj::GetRowObject() { return nullptr; }

CWnd* Cviewobj::OpenDialog(CWnd*) { return nullptr; }

void Cviewobj::PlaceDialog(CWnd* dialog, RECT near)
{
    if (!dialog) return;
    CRect r(near);
    if (r.IsRectEmpty()) r = m_rcExtent;
    const tTimelineSeams& seams = tTimelineSeams::Get();
    if (m_pDoc && seams.mainToScreen) r = seams.mainToScreen(*m_pDoc, r);
    if (m_pDoc && seams.mainVisibleLeftOnScreen) {
        // A bar that begins left of the visible part would put the dialog outside the view, so the
        // visible left edge is used instead.
        const int visibleLeft = seams.mainVisibleLeftOnScreen(*m_pDoc);
        if (r.left < visibleLeft) r.left = visibleLeft;
    }
    CRect window;
    dialog->GetWindowRect(&window);
    const int w = window.Width();
    const int h = window.Height();
    const int desktopRight = GetSystemMetrics(SM_CXSCREEN);
    const int desktopBottom = GetSystemMetrics(SM_CYSCREEN);
    int x = r.left;
    // Pushes the dialog back onto the screen: with a screen 1920 wide, a dialog of 400 and a left
    // of 1700, x becomes 1520.
    if (x + w > desktopRight) x = desktopRight - w;
    int y = r.bottom;
    // The dialog goes below the rectangle unless it would enter the bottom margin. On a screen
    // 1080 high, a height of 300 at y 900 ends at 1200, past 1055, so y becomes 755.
    if (y + h > desktopBottom - timeline_objects::kDesktopBottomMargin)
        y = desktopBottom - timeline_objects::kDesktopBottomMargin - h;
    // Moved without a repaint and shown afterwards, so it first appears in its final place.
    dialog->MoveWindow(x, y, w, h, FALSE);
    dialog->ShowWindow(SW_SHOWNORMAL);
}

void Cviewobj::CloseDialog() { m_bDialogOpen = 0; }

void Cviewobj::DragTo(int, POINT) {}

void Cviewobj::UpdateExtent() {}

void Cviewobj::AddToList(CObList* list)
{
    if (list) list->AddTail(this);
}

short Cviewobj::GetHitCode(int x, int y) const
{
    const RECT& e = m_rcExtent;
    if (m_bRemoved) return 0;
    if (x < e.left || x > e.right || y < e.top || y > e.bottom) return 0;
    // The width limit leaves a body between the two edge zones. An extent from 100 to 126 answers
    // 2 for 100 to 105, 1 for 106 to 120 and 3 for 121 to 126; one from 100 to 125 answers 1
    // throughout.
    const bool wide = e.right - e.left > timeline_objects::kEdgeMinWidth;
    if (wide && std::abs(e.left - x) <= timeline_objects::kEdgeReach) return 2;
    if (wide && std::abs(e.right - x) <= timeline_objects::kEdgeReach) return 3;
    return 1;
}

int Cviewobj::TimeX(const CTimePlus& t) const
{
    if (!m_pDoc) return 0;
    // A scale of zero or less counts as one second per pixel, which keeps the division below
    // defined.
    const double spp = m_pDoc->m_dSecPerPixel > 0 ? m_pDoc->m_dSecPerPixel : 1.0;
    // Adding a half before truncating rounds a time after the start to the nearest pixel: 100
    // seconds at 30 per pixel is 3.33, so 3, and an origin of 50 makes it 53.
    return timeline_objects::ClampX(std::trunc((t.GetTime() - m_pDoc->m_StartTime) / spp + 0.5)) + m_pDoc->m_nXOrigin;
}

void Cviewobj::SetVertical(const int* top, const int* bottom)
{
    if (!top || *top < 0) return;
    // Taken before the top is overwritten. An extent of 10 to 34 given top 40 and no bottom
    // becomes 40 to 64.
    const int height = m_rcExtent.bottom - m_rcExtent.top;
    m_rcExtent.top = *top;
    m_rcExtent.bottom = bottom && *bottom > 0 ? *bottom : *top + height;
}

void Cviewobj::TimeToExtent(const CTimePlus& start, const CTimePlus& stop, const int* top, const int* bottom)
{
    const int x = TimeX(start);
    if (stop == CTimePlus()) {
        // The half is rounded down, so an odd width comes out one unit narrower: 25 becomes 24 and
        // then stays 24.
        const int half = (m_rcExtent.right - m_rcExtent.left) / 2;
        m_rcExtent.left = x - half;
        m_rcExtent.right = x + half;
    } else {
        m_rcExtent.left = x;
        m_rcExtent.right = TimeX(stop);
    }
    SetVertical(top, bottom);
}

void Cviewobj::TimeToExtentCentred(const CTimePlus& time, const int* width, const int* top, const int* bottom)
{
    const int w = width && *width ? *width : m_rcExtent.right - m_rcExtent.left;
    const int x = TimeX(time);
    m_rcExtent.left = x - w / 2;
    m_rcExtent.right = x + w / 2;
    SetVertical(top, bottom);
}

void Cviewobj::SetExtentAt(const int* left, const int* width, const int* top, const int* bottom)
{
    // Read before the left edge moves, or the kept width would be wrong. Unlike in
    // TimeToExtentCentred, a width of 0 is taken literally.
    const int w = width ? *width : m_rcExtent.right - m_rcExtent.left;
    if (left) m_rcExtent.left = *left;
    m_rcExtent.right = m_rcExtent.left + w;
    SetVertical(top, bottom);
}

int Cviewobj::OffsetExtentY(const int* dy)
{
    if (!dy) return 0;
    m_rcExtent.top += *dy;
    m_rcExtent.bottom += *dy;
    return *dy;
}

int Cviewobj::IsLinkedToPlanView() const
{
    // The cast gives null both when there is no view and when it is of another type; either counts
    // as not linked.
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::GetTimelinesSurveyPlanView());
    return view ? view->Settings().timelineLink : 0;
}

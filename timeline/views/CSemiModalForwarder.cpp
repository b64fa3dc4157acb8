/*
 * Hands a pane's mouse messages to a field-picking tool while a semi-modal dialog can use them;
 * each handler tests Active first and reports whether the message was used up.
 */
#include "timeline/views/CSemiModalForwarder.h"

#include "framework/app/tDialog.h"

CSemiModalForwarder::CSemiModalForwarder(CWnd* view) : view_(view), tool_(&pane_) { pane_.SetWindow(view); }

bool CSemiModalForwarder::Active() const { return tSemiModality::IsSemiModal() && tool_.CanDoFFI(); }

bool CSemiModalForwarder::OnMouseMove(UINT flags, CPoint point, UINT& cursor)
{
    if (!Active()) {
        if (saved_) {
            cursor = saved_;
            saved_ = 0;
        }
        return false;
    }
    // Zero in saved_ means nothing is kept, so later moves cannot replace the pane's cursor with
    // the tool's.
    if (!saved_) saved_ = cursor;
    tool_.OnMouseMove(view_, flags, point.x, point.y);
    cursor = static_cast<UINT>(tool_.Cursor());
    return true;
}

bool CSemiModalForwarder::OnLButtonDown(UINT flags, CPoint point)
{
    if (!Active()) return false;
    tool_.OnLButtonDown(view_, flags, point.x, point.y);
    return true;
}

bool CSemiModalForwarder::OnLButtonUp(UINT flags, CPoint point)
{
    if (!Active()) return false;
    tool_.OnLButtonUp(view_, flags, point.x, point.y);
    return true;
}

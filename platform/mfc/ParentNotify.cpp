/*
 * Walks up from the pressed child, sending each parent the notice and waiting for it to be handled
 * before going further up.
 */
#include "platform/mfc/ParentNotify.h"

#include "platform/mfc/Wnd.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

void NotifyParentsOfPress(CWnd& child, UINT buttonMessage, POINT point)
{
    POINT screen = point;
    child.ClientToScreen(&screen);
    // Built once, so every parent gets the identifier of the pressed child, not of the window
    // directly below it.
    const WPARAM which = MAKEWPARAM(static_cast<WORD>(buttonMessage), static_cast<WORD>(child.GetDlgCtrlID()));
    for (CWnd* w = &child; w && w->GetSafeHwnd() && (w->GetStyle() & WS_CHILD) && !(w->GetExStyle() & WS_EX_NOPARENTNOTIFY);) {
        CWnd* parent = w->GetParent();
        if (!parent || !parent->GetSafeHwnd()) break;
        POINT at = screen;
        parent->ScreenToClient(&at);
        parent->SendMessage(WM_PARENTNOTIFY, which, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        w = parent;
    }
}

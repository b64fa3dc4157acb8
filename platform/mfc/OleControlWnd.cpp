/*
 * Hosts a control inside a child window and links the two through callbacks. CreateControl makes
 * the control first, then the window, then connects them. Painting and mouse input go from the
 * window procedure to the control; events come back through the sink and are looked up in the
 * parent's map under this window's control id. The callbacks hold a plain pointer to the window,
 * so they are cleared both when the window is destroyed and in the destructor.
 */
#include "platform/mfc/OleControlWnd.h"

#include "platform/com/ClassFactory.h"
#include "platform/gdi/CDC.h"
#include "platform/win/WinUser.h"

bool CControlEventSink::OnControlEvent(UINT controlID, DISPID event, const DispatchArgs& args) const
{
    // The first matching entry ends the search, so a later duplicate is not called.
    for (const Entry& e : GetEventSinkMap())
        if (e.controlID == controlID && e.event == event) {
            e.handler(args);
            return true;
        }
    return false;
}

COleControlWnd::~COleControlWnd()
{
    if (control_) {
        if (auto* source = dynamic_cast<CControlEventSource*>(control_)) {
            // The callbacks go before the reference, because the control may live on if someone
            // else holds it.
            source->AdviseEvents({});
            source->invalidate = {};
        }
        control_->Release();
        control_ = nullptr;
    }
}

BOOL COleControlWnd::CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                   UINT id)
{
    const ComCreateFunction create = ComClassTable::Creator(clsid);
    if (!create)
        return FALSE;
    IDispatch* disp = nullptr;
    if (FAILED(create(nullptr, IID_IDispatch, reinterpret_cast<void**>(&disp))) || !disp)
        return FALSE;
    auto* control = dynamic_cast<COleControl*>(disp);
    if (!control) {
        disp->Release();
        return FALSE;
    }
    // The control is not stored until the window exists, so a failure here only has to release it.
    if (!Create(nullptr, windowName, style | WS_CHILD, rect, parent, id)) {
        disp->Release();
        return FALSE;
    }
    // The reference obtained from the creator passes to control_ and is released in the
    // destructor.
    control_ = control;
    if (auto* source = dynamic_cast<CControlEventSource*>(control_)) {
        source->AdviseEvents([this](DISPID event, const DispatchArgs& args) {
            // The parent is looked up at each event; one without a sink map drops it.
            if (auto* sink = dynamic_cast<CControlEventSink*>(GetParent()))
                sink->OnControlEvent(static_cast<UINT>(GetDlgCtrlID()), event, args);
        });
        source->invalidate = [this] {
            if (GetSafeHwnd())
                Invalidate(FALSE);
        };
    }
    return TRUE;
}

void COleControlWnd::OnDestroyWindow()
{
    if (auto* source = control_ ? dynamic_cast<CControlEventSource*>(control_) : nullptr) {
        source->AdviseEvents({});
        source->invalidate = {};
    }
}

LRESULT COleControlWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (control_) {
        CRect client;
        GetClientRect(&client);
        if (message == WM_PAINT) {
            // CPaintDC validates the window, without which WM_PAINT would keep coming.
            CPaintDC dc(this);
            control_->OnDraw(&dc, client, client);
            return 0;
        }
        if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) {
            if (auto* source = dynamic_cast<CControlEventSource*>(control_)) {
                // The macros keep the sign, so points left of or above the window stay negative.
                const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                source->OnMouseInput(message, static_cast<UINT>(wParam), p, client);
                return 0;
            }
        }
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

namespace olecontrolwnd_picture {

class IconPicture final : public DispatchObject<IDispatch> {
public:
    explicit IconPicture(UINT icon)
    {
        Members().AddProperty("Handle", [icon](const DispatchArgs&, _variant_t& r) { r = static_cast<long>(icon); },
                              {}, DISPID_VALUE);
        Members().AddProperty("Type", [](const DispatchArgs&, _variant_t& r) { r = 3L; });
    }
};

} // namespace olecontrolwnd_picture

IDispatch* CreateIconPicture(UINT iconID)
{
    auto* picture = new olecontrolwnd_picture::IconPicture(iconID);
    // This reference belongs to the caller, who must release it.
    picture->AddRef();
    return picture;
}

#pragma once
// Hosting a control in a dialog: a child window made from the control's class id, which paints the
// control through its OnDraw, hands it mouse input and delivers the events the control fires to the
// parent's event sink map (CControlEventSink), as a dialog's sink map does. Also the picture object
// a control takes for its mouse icon.
#include "platform/com/OleControl.h"
#include "platform/mfc/Wnd.h"

#include <functional>
#include <vector>

// The standard member ids of controls.
inline constexpr DISPID DISPID_BACKCOLOR = -501;
inline constexpr DISPID DISPID_BACKSTYLE = -502;
inline constexpr DISPID DISPID_FORECOLOR = -513;
inline constexpr DISPID DISPID_DRAWWIDTH = -516;
inline constexpr DISPID DISPID_MOUSEPOINTER = -521;
inline constexpr DISPID DISPID_MOUSEICON = -522;
inline constexpr DISPID DISPID_CLICK = -600;

// What a control offers its host beside its dispatch: events to a sink and the mouse input of its
// window (client coordinates; flags as the mouse messages carry them).
class CControlEventSource {
public:
    using Sink = std::function<void(DISPID event, const DispatchArgs& args)>;
    virtual ~CControlEventSource() = default;
    void AdviseEvents(Sink sink) { sink_ = std::move(sink); }
    virtual void OnMouseInput(UINT message, UINT flags, POINT point, const RECT& client) = 0;
    // The host's request to be painted again.
    std::function<void()> invalidate;

protected:
    void FireEvent(DISPID event, const DispatchArgs& args = {})
    {
        if (sink_)
            sink_(event, args);
    }

private:
    Sink sink_;
};

// A window that handles the events of the controls it hosts: a table of (control id, event,
// handler), searched in order.
class CControlEventSink {
public:
    struct Entry {
        UINT controlID;
        DISPID event;
        std::function<void(const DispatchArgs& args)> handler;
    };
    virtual ~CControlEventSink() = default;
    virtual const std::vector<Entry>& GetEventSinkMap() const = 0;
    // Calls the handler of the event; false when the map has none.
    bool OnControlEvent(UINT controlID, DISPID event, const DispatchArgs& args) const;
};

class COleControlWnd : public CWnd {
public:
    ~COleControlWnd() override;
    // Creates the control of the class id and its window; FALSE when the class cannot be made or is
    // not a control.
    BOOL CreateControl(REFCLSID clsid, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    IDispatch* GetControlDispatch() const { return control_; }
    COleControl* GetControl() const { return control_; }
    const char* ControlKind() const override { return "custom"; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyWindow() override;

private:
    COleControl* control_ = nullptr;  // one reference held
};

// The picture object of an icon resource (what OleCreatePictureIndirect makes of an icon): a
// dispatch object whose "Handle" (DISPID 0) is the icon number and whose "Type" is 3 (icon).
IDispatch* CreateIconPicture(UINT iconID);

#pragma once
// The mouse tool that picks positions for a semi-modal dialog's fields: while a semi-modal dialog
// is open, a move in a plan window sends the dialog a field focus request ("Lumaric DoFFI") of
// kind 4 with the world position under the mouse, a press one of kind 6 (after a request of kind 1
// on the same object, in which the dialog defines the fields of a control that holds several), a
// double click runs the handler the dialog declared and the pointer leaving the window sends
// kind 3. Each request is for the dialog's field that has the focus; when a click in the window
// took the focus from the dialog, the field that had it last gets it back first (the frames hand
// the activation to the semi-modal dialog). A move asks the dialog which cursor its field wants.
// Windows whose pane has no plan (the timeline's) send nothing.
#include "framework/app/tFFI.h"
#include "framework/plan/tMouseTool.h"
#include "platform/win/wintypes.h"

class tDorxFFIMouseTool : public tDorxMouseTool {
public:
    explicit tDorxFFIMouseTool(tMousePane* pane) : tDorxMouseTool(pane) { cursor_ = kCursorCross; }

    // Nonzero while the tool takes the mouse: a semi-modal dialog is open.
    virtual BOOL CanDoFFI() const;
    // The window's own mouse, in its client pixels. Each answers nonzero when a request went to
    // the dialog (and the dialog took it, for presses).
    virtual int OnLButtonDown(CWnd* view, UINT flags, int x, int y);
    virtual int OnLButtonUp(CWnd* view, UINT flags, int x, int y);
    virtual int OnMouseMove(CWnd* view, UINT flags, int x, int y);
    // The handler the dialog declared with its last request runs; nonzero when one did.
    virtual int OnLButtonDblClk(CWnd* view, UINT flags, int x, int y);
    // The pointer left the window: the field shows what it held before the cursor came.
    virtual int OnMouseLeave(CWnd* view);
    // The dialog's cursor for its field, or the cross.
    int Cursor() const override { return cursor_; }
    // Whether the dialog took the last request (it may have drawn over the plan).
    bool Taken() const { return taken_; }

protected:
    // The position a request carries for a pixel of the pane: the world coordinate under it, set
    // without an elevation; false when the pane has no plan.
    virtual bool Locate(POINT pixel, tFFI& ffi) const;

private:
    int Request(CWnd* view, int kind, int x, int y);
    // The dialog's field the request is for (0: none), handing the focus back to it from the view.
    int FieldOf(CWnd* dialog, CWnd* view);

    // The dialog's field that had the focus last.
    CWnd* dialog_ = nullptr;
    int field_ = 0;
    // What the dialog declared for a double click.
    tFFI::tDoubleClick doubleClick_ = nullptr;
    CWnd* doubleClickDialog_ = nullptr;
    bool taken_ = false;
};

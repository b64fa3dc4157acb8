#pragma once
// The mouse tool that picks positions for a semi-modal dialog's fields: while a semi-modal dialog
// is open, a press in a plan window sends the dialog a field focus request ("Lumaric DoFFI") with
// the world position under the mouse, for the field that has the focus; a move asks the dialog
// which cursor its field wants. Windows whose pane has no plan (the timeline's) send nothing.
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
    // The dialog's cursor for its field, or the cross.
    int Cursor() const override { return cursor_; }

private:
    int Request(int kind, int x, int y);
};

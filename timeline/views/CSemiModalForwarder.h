#pragma once
// The mouse of a timeline pane while a semi-modal dialog is open: the dialog's field-picking tool
// takes the moves and the left button's presses and releases before the pane does (the pane has
// no plan, so the tool sends the dialog nothing, but the pane neither selects nor drags under the
// dialog), and the tool's cursor shows; the pane's own cursor comes back with the first move after.
#include "framework/plan/tFFIMouseTool.h"
#include "framework/plan/tMouseTool.h"
#include "platform/gdi/Geometry.h"

class CSemiModalForwarder {
public:
    explicit CSemiModalForwarder(CWnd* view);
    CSemiModalForwarder(const CSemiModalForwarder&) = delete;
    CSemiModalForwarder& operator=(const CSemiModalForwarder&) = delete;

    // Whether the tool takes the mouse now.
    bool Active() const;
    // Each answers true when the tool took the message (the pane then does nothing with it). A
    // move sets the pane's cursor to the tool's, keeping the pane's own once; a move while no
    // longer active gives it back.
    bool OnMouseMove(UINT flags, CPoint point, UINT& cursor);
    bool OnLButtonDown(UINT flags, CPoint point);
    bool OnLButtonUp(UINT flags, CPoint point);

private:
    CWnd* view_;
    tMousePane pane_;
    tDorxFFIMouseTool tool_;
    UINT saved_ = 0;
};

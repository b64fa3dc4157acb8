// The field-picking mouse tool of the semi-modal dialogs.
#include "framework/plan/tFFIMouseTool.h"

#include "framework/app/tDialog.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/Wnd.h"

#include <cmath>

BOOL tDorxFFIMouseTool::CanDoFFI() const { return tSemiModality::IsSemiModal() && tSemiModality::TheDialog() ? TRUE : FALSE; }

bool tDorxFFIMouseTool::Locate(POINT pixel, tFFI& ffi) const
{
    CoreQuastel::C2DCoord world{};
    if (!pane_ || !pane_->WorldCoord(pixel, world) || !std::isfinite(world.x) || !std::isfinite(world.y)) return false;
    ffi.SetPosition(world.y, world.x, kNullDouble, tFFI::kPositionSet);
    return true;
}

int tDorxFFIMouseTool::FieldOf(CWnd* dialog, CWnd* view)
{
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->GetParent() == dialog) {
        dialog_ = dialog;
        field_ = focus->GetDlgCtrlID();
        return field_;
    }
    // A click in the view took the focus: the dialog's field that had it takes it back.
    if (dialog_ != dialog || field_ == 0 || (focus && focus != view)) return 0;
    CWnd* control = dialog->GetDlgItem(field_);
    if (!control || !control->GetSafeHwnd()) return 0;
    control->SetFocus();
    return CWnd::GetFocus() == control ? field_ : 0;
}

int tDorxFFIMouseTool::Request(CWnd* view, int kind, int x, int y)
{
    taken_ = false;
    CWnd* dialog = tSemiModality::TheDialog();
    if (!CanDoFFI() || !dialog || !pane_) return 0;
    CoreQuastel::C2DCoord world{};
    if (kind != tFFI::kClear && !pane_->WorldCoord(POINT{x, y}, world)) return 0;
    // The request is for the dialog's field that has the focus (0: none).
    tFFI request(kind, FieldOf(dialog, view));
    if (kind != tFFI::kClear && !Locate(POINT{x, y}, request)) return 0;
    // A click first has the dialog define the fields of its focused control (a list of several,
    // each taking the part of the position its type names), then hands them the pick; moves and
    // the leaving pointer reach the dialog's own handling only, so no list row follows the cursor
    // or is cleared by it.
    if (kind == tFFI::kClick) {
        request.Restart(tFFI::kDefine);
        dialog->SendMessage(tDialog::DoFFIMessage(), 0, reinterpret_cast<LPARAM>(&request));
        request.Restart(kind);
    }
    const LRESULT taken = dialog->SendMessage(tDialog::DoFFIMessage(), 0, reinterpret_cast<LPARAM>(&request));
    // The dialog may have moved the focus on to its next field: the next click is for that one.
    if (CWnd* focus = CWnd::GetFocus(); focus && focus->GetParent() == dialog) {
        dialog_ = dialog;
        field_ = focus->GetDlgCtrlID();
    }
    if (kind == tFFI::kCursor) cursor_ = request.Cursor() ? static_cast<int>(request.Cursor()) : kCursorCross;
    doubleClick_ = request.DoubleClickHandler();
    doubleClickDialog_ = request.DoubleClickDialog();
    taken_ = taken != 0;
    return taken_ ? 1 : 0;
}

int tDorxFFIMouseTool::OnLButtonDown(CWnd* view, UINT, int x, int y)
{
    anchor_ = current_ = POINT{x, y};
    dragging_ = CanDoFFI() != FALSE;
    return Request(view, tFFI::kClick, x, y);
}

int tDorxFFIMouseTool::OnLButtonUp(CWnd*, UINT, int x, int y)
{
    current_ = POINT{x, y};
    dragging_ = false;
    return 0;
}

int tDorxFFIMouseTool::OnMouseMove(CWnd* view, UINT, int x, int y)
{
    current_ = POINT{x, y};
    if (!CanDoFFI()) return 0;
    Request(view, tFFI::kCursor, x, y);
    return 1;
}

int tDorxFFIMouseTool::OnLButtonDblClk(CWnd*, UINT, int, int)
{
    CWnd* dialog = tSemiModality::TheDialog();
    if (!CanDoFFI() || !doubleClick_ || !dialog || doubleClickDialog_ != dialog) return 0;
    const tFFI::tDoubleClick handler = doubleClick_;
    handler(dialog);
    return 1;
}

int tDorxFFIMouseTool::OnMouseLeave(CWnd* view)
{
    if (!CanDoFFI() || !pane_) return 0;
    return Request(view, tFFI::kClear, 0, 0);
}

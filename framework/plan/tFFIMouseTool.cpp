// The field-picking mouse tool of the semi-modal dialogs.
#include "framework/plan/tFFIMouseTool.h"

#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "platform/mfc/Wnd.h"

BOOL tDorxFFIMouseTool::CanDoFFI() const { return tSemiModality::IsSemiModal() && tSemiModality::TheDialog() ? TRUE : FALSE; }

int tDorxFFIMouseTool::Request(int kind, int x, int y)
{
    CWnd* dialog = tSemiModality::TheDialog();
    if (!CanDoFFI() || !dialog || !pane_) return 0;
    CoreQuastel::C2DCoord world{};
    if (!pane_->WorldCoord(POINT{x, y}, world)) return 0;
    // The request is for the dialog's field that has the focus (0: none).
    int field = 0;
    if (CWnd* focus = CWnd::GetFocus(); focus && focus->GetParent() == dialog) field = focus->GetDlgCtrlID();
    tFFI ffi(kind, field);
    ffi.SetPosition(world.y, world.x, 0.0, 0);
    const LRESULT taken = dialog->SendMessage(tDialog::DoFFIMessage(), 0, reinterpret_cast<LPARAM>(&ffi));
    if (kind == tFFI::kCursor) cursor_ = ffi.Cursor() ? static_cast<int>(ffi.Cursor()) : kCursorCross;
    return taken ? 1 : 0;
}

int tDorxFFIMouseTool::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    anchor_ = current_ = POINT{x, y};
    dragging_ = CanDoFFI() != FALSE;
    return Request(tFFI::kClick, x, y);
}

int tDorxFFIMouseTool::OnLButtonUp(CWnd*, UINT, int x, int y)
{
    current_ = POINT{x, y};
    dragging_ = false;
    return 0;
}

int tDorxFFIMouseTool::OnMouseMove(CWnd*, UINT, int x, int y)
{
    current_ = POINT{x, y};
    if (!CanDoFFI()) return 0;
    Request(tFFI::kCursor, x, y);
    return 1;
}

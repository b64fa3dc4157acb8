/*
 * Builds a control bar from a dialog template and ties its controls to a frame. Create makes the
 * bar window, turns the template's size into pixels and then adds the controls; the layout code
 * later reports that stored size. Updates run from the frame to the buttons through a short-lived
 * ControlCmdUI for each, and commands run the other way, from the controls to the frame.
 */
#include "platform/mfc/DialogBar.h"

#include "platform/gdi/DialogUnits.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace dialog_bar {

// The command user interface of one control of the bar: enabling and, for buttons that show one,
// the check.
class ControlCmdUI : public CCmdUI {
public:
    // Holds a reference, so it must not outlive the control; OnUpdateCmdUI makes one per button
    // and drops it at once.
    explicit ControlCmdUI(CWnd& control) : CCmdUI(static_cast<UINT>(control.GetDlgCtrlID())), control_(control) {}
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        control_.EnableWindow(on);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        if (auto* button = dynamic_cast<CButton*>(&control_)) button->SetCheck(check);
    }

private:
    CWnd& control_;
};

} // namespace dialog_bar

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id)
{
    const CDialogRes* t = CUiResources::FindDialog(templateId);
    if (!t) return FALSE;
    m_nTemplate = templateId;
    if (!CreateBar(parent, style | WS_VISIBLE, id)) return FALSE;
    m_bDialogUnits = true;
    CRect size(0, 0, t->rect.Width(), t->rect.Height());
    // Needs the bar's window, so it follows CreateBar. The rectangle starts at 0, 0, so its mapped
    // width and height are the bar's size.
    MapDialogRect(GetSafeHwnd(), &size);
    m_sizeDefault = CSize(size.Width(), size.Height());
    MoveWindow(0, 0, m_sizeDefault.cx, m_sizeDefault.cy, FALSE);
    if (!CreateControls(t->items)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    // 32767 stands for as long as possible in the stretched direction; the other keeps the
    // template's size.
    if (stretch) return horz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

int CDialogBar::GetCount() const { return static_cast<int>(GetChildren().size()); }

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    if (!target) return;
    for (CWnd* child : GetChildren()) {
        if (!child || child->GetDlgCtrlID() <= 0) continue;
        // Static texts have no command.
        if (!dynamic_cast<CButton*>(child)) continue;
        dialog_bar::ControlCmdUI ui(*child);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The controls' commands are the frame's.
    if (CWnd* owner = GetDockingFrame() ? static_cast<CWnd*>(GetDockingFrame()) : GetParent())
    {
        // The frame's answer is not passed back: the command counts as handled once it has been
        // sent.
        owner->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

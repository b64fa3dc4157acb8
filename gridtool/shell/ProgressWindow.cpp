/*
 * Shows the state of a ProgressModel in a modeless window that blocks its owner while open. The
 * model holds range, position and texts; each setter here updates it first and then calls Show,
 * which copies it to the controls. The setters also work before Create, which displays whatever
 * the model holds by then.
 */
#include "gridtool/shell/ProgressWindow.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelIds.h"
#include "platform/mfc/Controls.h"
#include "platform/win/Messages.h"

BEGIN_MESSAGE_MAP(CProgressWindow, CDialog)
END_MESSAGE_MAP()

CProgressWindow::~CProgressWindow()
{
    // The owner is enabled before the window goes away; otherwise Windows could activate another
    // application's window.
    enableOwner();
    if (GetSafeHwnd())
        DestroyWindow();
}

// Clearing the pointer makes repeated calls harmless, as both the destructor and OnDestroyWindow
// come here.
void CProgressWindow::enableOwner()
{
    if (disabledOwner_ && disabledOwner_->GetSafeHwnd())
        disabledOwner_->EnableWindow(TRUE);
    disabledOwner_ = nullptr;
}

void CProgressWindow::OnDestroyWindow()
{
    enableOwner();
    CDialog::OnDestroyWindow();
}

bool CProgressWindow::Create(CWnd* owner)
{
    CWnd* top = owner ? owner->GetTopLevelParent() : nullptr;
    // Only an owner that was enabled is disabled and remembered, so one already disabled by
    // another dialog isn't enabled too early.
    if (top && top->GetSafeHwnd() && top->IsWindowEnabled()) {
        top->EnableWindow(FALSE);
        disabledOwner_ = top;
    }
    if (!CDialog::Create(IDD_PROGRESS, owner)) {
        enableOwner();
        return false;
    }
    SetWindowText(Text().empty() ? drummel::LoadResourceText(captionId_).c_str() : Text().c_str());
    ShowWindow(SW_SHOW);
    Show();
    return true;
}

void CProgressWindow::Show()
{
    if (!GetSafeHwnd())
        return;
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR))) {
        bar->SetRange32(Lower(), Upper());
        bar->SetPos(Position());
    }
    if (CWnd* label = GetDlgItem(IDC_PROGRESS_LABEL))
        label->SetWindowText(Label().c_str());
}

void CProgressWindow::SetRange(int lower, int upper)
{
    ProgressModel::SetRange(lower, upper);
    Show();
}

int CProgressWindow::SetPos(int position)
{
    const int old = ProgressModel::SetPos(position);
    Show();
    return old;
}

int CProgressWindow::StepIt()
{
    const int old = ProgressModel::StepIt();
    Show();
    return old;
}

void CProgressWindow::SetText(const std::string& text)
{
    ProgressModel::SetText(text);
    if (GetSafeHwnd())
        SetWindowText(text.c_str());
    Show();
}

// Passes the request on without calling the base handler, so pressing Cancel doesn't itself close
// the window.
void CProgressWindow::OnCancel() { RequestCancel(); }

void CProgressWindow::Pump()
{
    AfxPumpPending();
}

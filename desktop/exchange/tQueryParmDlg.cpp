/*
 * Runs the parameter dialog without blocking the caller. Open creates it on the heap, gives it the
 * packet and calls DoSemiModal, which hides the dialog found in Asking(). OnOK or OnCancel later
 * destroys the window, messages the hidden dialog and deletes the object, so no caller may hold
 * the pointer after closing.
 */
#include "desktop/exchange/tQueryParmDlg.h"

#include "framework/app/tDesktop.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"

namespace queryparm {

CWnd* MainWindow()
{
    if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->GetSafeHwnd())
        return frame;
    return nullptr;
}

} // namespace queryparm

tQueryParmDlg::tQueryParmDlg(CWnd* parent) : tEditPacketDlg(parent) { SetIDForHelp(kHelpId); }

tQueryParmDlg::~tQueryParmDlg() = default;

CWnd*& tQueryParmDlg::Asking()
{
    static CWnd* asking = nullptr;
    return asking;
}

INT_PTR tQueryParmDlg::DoModal() { return IDCANCEL; }

BOOL tQueryParmDlg::DoSemiModal()
{
    CWnd* main = queryparm::MainWindow();
    if (main && !main->IsWindowEnabled()) {
        enabledMain_ = 1;
        main->EnableWindow(TRUE);
    }
    CWnd* popup = Asking();
    if (popup && popup != main && popup->GetSafeHwnd() && dynamic_cast<CDialog*>(popup)) {
        hidden_ = popup;
        hidden_->ShowWindow(SW_HIDE);
    }
    return tEditPacketDlg::DoSemiModal();
}

int tQueryParmDlg::Open(tSurveyPacket* packet, const tString& caption)
{
    auto* dialog = new tQueryParmDlg(nullptr);
    dialog->Setup(caption, 0);
    dialog->Data(packet, nullptr, 0);
    dialog->given_ = packet;
    if (!dialog->DoSemiModal()) {
        // Neither OnOK nor OnCancel runs for a dialog that failed to show, so the hidden one is
        // brought back here.
        if (dialog->hidden_)
            dialog->hidden_->ShowWindow(SW_SHOW);
        delete dialog;
        return 0;
    }
    dialog->SelectLine(0);
    return 1;
}

void tQueryParmDlg::OnOK()
{
    SelfDestruct(0);
    tEditPacketDlg::OnOK();
    if (!IsEnded()) {
        // A value that does not read: the dialog stays open.
        SelfDestruct(1);
        return;
    }
    // The member is copied to a local before DestroyWindow. SendMessage returns after the receiver
    // has handled the message, so the receiver still finds this object alive; deletion comes last.
    CWnd* hidden = hidden_;
    const bool same = Packet() == given_;
    DestroyWindow();
    if (hidden && same && hidden->GetSafeHwnd())
        hidden->SendMessage(kConfirmed, 0, 0);
    delete this;
}

void tQueryParmDlg::OnCancel()
{
    SelfDestruct(0);
    tDialog::OnCancel();
    if (enabledMain_)
        if (CWnd* main = queryparm::MainWindow())
            main->EnableWindow(FALSE);
    CWnd* hidden = hidden_;
    DestroyWindow();
    if (hidden && hidden->GetSafeHwnd()) {
        hidden->SendMessage(kCancelled, 0, 0);
        hidden->ShowWindow(SW_SHOW);
        hidden->EnableWindow(TRUE);
        hidden->SetFocus();
    }
    delete this;
}

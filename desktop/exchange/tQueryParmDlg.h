#pragma once
// The parameters of a stored query that an export reads, asked without blocking: the dialog shows
// the parameter packet's fields for editing and hides the dialog that opened it (the export filter
// dialog) while it is open. OK stores the values into the packet and sends that dialog message
// 2277; Cancel sends 2278 and shows it again. Either way the dialog deletes itself.
#include "framework/app/tEditPacket.h"

class tSurveyPacket;

class tQueryParmDlg : public tEditPacketDlg {
public:
    enum : UINT { kConfirmed = 2277, kCancelled = 2278 };
    enum { kHelpId = 254 };

    explicit tQueryParmDlg(CWnd* parent = nullptr);
    ~tQueryParmDlg() override;

    // Never blocks: answers IDCANCEL at once without showing anything.
    INT_PTR DoModal() override;
    // Enables the main window when a modal dialog disabled it, hides the dialog that asked and
    // shows this one.
    BOOL DoSemiModal() override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the dialog for the packet (owned by the caller) with the caption; the dialog that asked
    // is the one given, else the one registered as asking. Nonzero when it is shown (it then
    // deletes itself when it closes).
    static int Open(tSurveyPacket* packet, const tString& caption);
    // The dialog whose OK asks for parameters registers itself for that time; stands for the
    // window system's last active popup window of the main window.
    static CWnd*& Asking();

    CWnd* HiddenDialog() const { return hidden_; }

private:
    CWnd* hidden_ = nullptr;
    int enabledMain_ = 0;
    tSurveyPacket* given_ = nullptr;
};

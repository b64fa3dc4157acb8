#pragma once
// The progress window of long operations: a modeless window over the main window with the operation's
// text, a progress bar, the percentage and a Cancel button. It is the progress model with a window:
// every report updates the window and lets pending window messages through, so the program stays
// responsive and Cancel can be pressed.
#include "gridtool/app/ProgressModel.h"
#include "platform/mfc/Dialog.h"

class CProgressWindow : public CDialog, public drummel::ProgressModel {
public:
    // The window's title is the text of captionId, 0 standing for 1009 "Writing Grid...".
    explicit CProgressWindow(unsigned captionId = 0) : captionId_(captionId == 0 ? 1009 : captionId) {}
    // Enables the owner again when Create disabled it, and closes the window.
    ~CProgressWindow() override;
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;
    // Makes the window; false when it cannot be made (the model still works without it). While the
    // window is up, the top-level window of the owner takes no input, so that no other command
    // starts during the operation (the operation runs on this thread and lets messages through).
    bool Create(CWnd* owner);

    void SetRange(int lower, int upper) override;
    int SetPos(int position) override;
    int StepIt() override;
    // A caption of the caller's own, shown as the window's title.
    void SetText(const std::string& text) override;
    void OnCancel() override;
    // Enter does not close the window.
    void OnOK() override {}

protected:
    void Pump() override;
    void Show();
    // The owner takes input again as soon as the window goes.
    void OnDestroyWindow() override;
    void enableOwner();
    DECLARE_MESSAGE_MAP()

private:
    unsigned captionId_ = 1009;
    CWnd* disabledOwner_ = nullptr;
};

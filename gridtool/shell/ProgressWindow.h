#pragma once
// The progress window of long operations: a modeless window over the main window with the operation's
// text, a progress bar, the percentage and a Cancel button. It is the progress model with a window:
// every report updates the window and lets pending window messages through, so the program stays
// responsive and Cancel can be pressed.
#include "gridtool/app/ProgressModel.h"
#include "platform/mfc/Dialog.h"

class CProgressWindow : public CDialog, public drummel::ProgressModel {
public:
    CProgressWindow() = default;
    // Makes the window; false when it cannot be made (the model still works without it).
    bool Create(CWnd* owner);

    void SetRange(int lower, int upper) override;
    int SetPos(int position) override;
    int StepIt() override;
    void SetText(const std::string& text) override;
    void OnCancel() override;

protected:
    void Pump() override;
    void Show();
    DECLARE_MESSAGE_MAP()
};

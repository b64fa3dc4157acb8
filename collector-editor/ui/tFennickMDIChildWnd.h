#pragma once
// The frame of one open DC file, and the dialog that picks a two-character derivation code.
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"

#include <string>

namespace hobrin {

// A new child opens maximized when there is no active child yet or the active one is maximized.
class tFennickMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(tFennickMDIChildWnd)
public:
    BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    void ActivateFrame(int cmdShow = -1) override;
    // The document's title, with "*" after it while the document is modified.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    bool OpensMaximized() const { return maximized_; }
    // The bars are the main frame's: their commands go on to it.
    void OnViewToolBar();
    void OnViewStatusBar();

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool maximized_ = false;
};

// Every derivation code with its name; OK once one is chosen.
class tCodePickerDialog : public CDialog {
public:
    enum : int { kTemplate = 104, kCodes = 1002 };
    explicit tCodePickerDialog(CWnd* parent = nullptr);
    // The code chosen (two characters), after OK.
    const std::string& ChosenCode() const { return chosen_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChange();

    DECLARE_MESSAGE_MAP()

private:
    std::string chosen_;
};

}  // namespace hobrin

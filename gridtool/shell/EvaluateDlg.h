#pragma once
// Evaluate Grid Value: the user types a point and sees the value of the finest open grid there.
#include "platform/mfc/Dialog.h"

class CDrummelView;

class CEvaluateDlg : public CDialog {
public:
    explicit CEvaluateDlg(CDrummelView& view, CWnd* parent = nullptr);

    CString firstText, secondText;
    double first = 0, second = 0;
    bool firstValid = true, secondValid = true;

    // Leaving an edit: read, rewrite and evaluate again.
    void OnKillFocusFirst() { TakeCoordinate(true); }
    void OnKillFocusSecond() { TakeCoordinate(false); }
    void Evaluate();

protected:
    BOOL OnInitDialog() override;
    void TakeCoordinate(bool firstOne);
    std::string TextOf(double value, bool firstOne) const;
    bool Parse(const std::string& text, bool firstOne, double& value) const;
    DECLARE_MESSAGE_MAP()

private:
    CDrummelView& view_;
    bool plane_ = false;
};

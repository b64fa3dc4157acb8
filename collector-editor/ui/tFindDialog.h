#pragma once
// The Find and Replace dialog of the record view: find text, replace text, whole-field and
// same-type options and the direction; its buttons search and replace in the view while it stays
// open.
#include "platform/mfc/Dialog.h"

namespace hobrin {

class tFennickView;

class tFindDialog : public CDialog {
public:
    enum : int {
        kTemplate = 110,
        kFind = 1001,
        kReplace = 1002,
        kWholeWord = 1003,
        kSameType = 1004,
        kUp = 1005,
        kFindNext = 1010,
        kReplaceOne = 1011,
        kReplaceAll = 1012
    };
    explicit tFindDialog(tFennickView& view, CWnd* parent = nullptr);

    CString findText;
    CString replaceText;
    int wholeWord = 0;
    int sameType = 0;
    int up = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnFindNext();
    void OnReplaceOne();
    void OnReplaceAll();

    DECLARE_MESSAGE_MAP()

private:
    tFennickView& view_;
};

}  // namespace hobrin

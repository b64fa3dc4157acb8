#include "collector-editor/ui/tFindDialog.h"

#include "collector-editor/ui/tFennickView.h"

namespace hobrin {

BEGIN_MESSAGE_MAP(tFindDialog, CDialog)
    ON_BN_CLICKED(tFindDialog::kFindNext, OnFindNext)
    ON_BN_CLICKED(tFindDialog::kReplaceOne, OnReplaceOne)
    ON_BN_CLICKED(tFindDialog::kReplaceAll, OnReplaceAll)
END_MESSAGE_MAP()

tFindDialog::tFindDialog(tFennickView& view, CWnd* parent) : CDialog(kTemplate, parent), view_(view) {}

void tFindDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kFind, findText);
    DDX_Text(dx, kReplace, replaceText);
    DDX_Check(dx, kWholeWord, wholeWord);
    DDX_Check(dx, kSameType, sameType);
    DDX_Check(dx, kUp, up);
}

void tFindDialog::OnFindNext()
{
    if (UpdateData(TRUE) && !findText.IsEmpty())
        view_.FindNext(findText.GetString(), up == 0, wholeWord != 0, sameType != 0);
}

void tFindDialog::OnReplaceOne()
{
    if (UpdateData(TRUE) && !findText.IsEmpty())
        view_.Replace(findText.GetString(), replaceText.GetString(), up == 0, wholeWord != 0, sameType != 0);
}

void tFindDialog::OnReplaceAll()
{
    if (UpdateData(TRUE) && !findText.IsEmpty())
        view_.ReplaceAll(findText.GetString(), replaceText.GetString(), up == 0, wholeWord != 0, sameType != 0);
}

}  // namespace hobrin

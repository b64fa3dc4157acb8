/*
 * Gathers the dialog's controls into one tFindRequest and hands it synchronously to the owner
 * window. The button handlers all go through send, which reads the controls into the members first
 * and drops a search whose find text is empty. Open sets the texts, direction and scope before
 * Create, so that the first data exchange shows them.
 */
#include "collector-editor/ui/tFindDialog.h"

#include "platform/win/Messages.h"

namespace hobrin {

UINT FindReplaceMessage()
{
    static const UINT message = RegisterWindowMessage("commdlg_FindReplace");
    return message;
}

BEGIN_MESSAGE_MAP(tFindDialog, CDialog)
    ON_BN_CLICKED(tFindDialog::kFindNext, OnFindNext)
    ON_BN_CLICKED(tFindDialog::kReplaceOne, OnReplaceOne)
    ON_BN_CLICKED(tFindDialog::kReplaceAll, OnReplaceAll)
END_MESSAGE_MAP()

tFindDialog::tFindDialog(bool replace) : replace_(replace) {}

bool tFindDialog::Open(CWnd* owner)
{
    findText.Empty();
    replaceText.Empty();
    direction = 1;
    scope = 1;
    if (!Create(replace_ ? kReplaceTemplate : kFindTemplate, owner))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

void tFindDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kFind, findText);
    if (replace_)
        DDX_Text(dx, kReplace, replaceText);
    DDX_Check(dx, kWholeWord, wholeWord);
    DDX_Radio(dx, kUp, direction);
    DDX_Radio(dx, kSameType, scope);
}

void tFindDialog::send(unsigned what)
{
    tFindRequest request;
    request.what = what;
    // A closing request skips both the data exchange and the empty-text check, so the owner hears
    // of it even when nothing was typed; its other fields keep their defaults.
    if (what != tFindRequest::kClosing) {
        if (!UpdateData(TRUE) || findText.IsEmpty())
            return;
        request.find = findText.GetString();
        request.replacement = replaceText.GetString();
        request.down = direction != 0;
        request.wholeWord = wholeWord != 0;
        request.allFields = scope != 0;
    }
    if (CWnd* owner = GetOwner())
        owner->SendMessage(FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(&request));
}

void tFindDialog::OnFindNext() { send(tFindRequest::kFindNext); }

void tFindDialog::OnReplaceOne() { send(tFindRequest::kReplace); }

void tFindDialog::OnReplaceAll() { send(tFindRequest::kReplaceAll); }

void tFindDialog::OnCancel()
{
    // Sent while the window still exists, as send asks it for its owner.
    send(tFindRequest::kClosing);
    DestroyWindow();
}

}  // namespace hobrin

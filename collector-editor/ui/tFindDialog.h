#pragma once
// The modeless Find and Replace dialog of the main frame: find text, replace text (Replace only),
// whole-field option, direction and search scope (all fields or only fields of the current
// field's type). Its buttons send a request with the registered message "commdlg_FindReplace" to
// the owner, which hands it to the active record view; closing sends a request that says so.
#include "collector-editor/dcfile/DCLayout.h"
#include "platform/mfc/Dialog.h"

namespace hobrin {

// What the dialog asks for; the message's lParam points at it for the length of the call.
struct tFindRequest {
    enum : unsigned { kFindNext = 1, kReplace = 2, kReplaceAll = 4, kClosing = 8 };
    unsigned what = 0;
    tCharString find;
    tCharString replacement;
    bool down = true;
    bool wholeWord = false;
    bool allFields = true;
};

// The registered message of find and replace requests.
UINT FindReplaceMessage();

class tFindDialog : public CDialog {
public:
    enum : int {
        kFindTemplate = 1540,
        kReplaceTemplate = 1541,
        kFind = 1001,
        kReplace = 1002,
        kWholeWord = 1003,
        kUp = 1005,     // the direction group: up, down
        kDown = 1006,
        kFindNext = 1010,
        kReplaceOne = 1011,
        kReplaceAll = 1012,
        kSameType = 1020,   // the scope group: only fields of the current field's type, all fields
        kAllFields = 1021,
    };
    explicit tFindDialog(bool replace);

    // Makes the modeless dialog from its template, owned by the owner: an empty find text,
    // searching down through all fields. False when it cannot be made.
    bool Open(CWnd* owner);
    bool IsReplace() const { return replace_; }

    CString findText;
    CString replaceText;
    int wholeWord = 0;
    int direction = 1;   // 0 up, 1 down
    int scope = 1;       // 0 fields of the current field's type, 1 all fields

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnFindNext();
    void OnReplaceOne();
    void OnReplaceAll();
    // Close: the owner is told, then the window goes; the owner deletes the object.
    void OnCancel() override;
    void OnOK() override { OnFindNext(); }

    DECLARE_MESSAGE_MAP()

private:
    void send(unsigned what);

    bool replace_;
};

}  // namespace hobrin

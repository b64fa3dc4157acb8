// The find window.
#include "framework/app/tFindDialog.h"

#include "engine/base/tSubSystem.h"
#include "platform/mfc/Prompter.h"

IMPLEMENT_DYNAMIC(tFindDialog, tPropertySheet)

tFindDialog::tFindDialog(int kind, CWnd* parent) : tPropertySheet("Find", parent), m_nKind(kind)
{
    // Pages appear in the order of the store, and a subsystem that has nothing to search simply
    // adds none.
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i)
        if (tSubSystem* subsystem = store.GetAt(i)) subsystem->AddFindPages(this);
}

// Tested when the sheet is shown, since a constructor could not report the refusal to its caller;
// DoSemiModal and DoModal each turn it into their own failure value.
bool tFindDialog::Refused()
{
    if (GetPageCount() > 0) return false;
    AfxMessageBox("There is nothing to search for in this project.", MB_OK | MB_ICONINFORMATION);
    return true;
}

BOOL tFindDialog::DoSemiModal()
{
    if (Refused()) return FALSE;
    return tPropertySheet::DoSemiModal();
}

INT_PTR tFindDialog::DoModal()
{
    if (Refused()) return IDCANCEL;
    return tPropertySheet::DoModal();
}

/*
 * Turns a choice between two buttons into one flag: DoDataExchange sets both buttons from
 * useSelection_ when the dialog is filled and reads the flag back when it is saved.
 */
#include "framework/app/tSelectionOrWholeDatabaseDialog.h"

#include "framework/app/DesktopResources.h"
#include "platform/mfc/Controls.h"

tSelectionOrWholeDatabaseDialog::tSelectionOrWholeDatabaseDialog(const tString& title, CWnd* parent)
    : tDialog(IDD_DESKTOP_SELECTIONORALL, parent), title_(title)
{
}

INT_PTR tSelectionOrWholeDatabaseDialog::DoModal()
{
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tSelectionOrWholeDatabaseDialog::OnInitDialog()
{
    const BOOL result = tDialog::OnInitDialog();
    SetWindowText(title_);
    return result;
}

void tSelectionOrWholeDatabaseDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    auto* selection = dynamic_cast<CButton*>(GetDlgItem(IDC_DESKTOP_SELECTIONORALL_SELECTION));
    auto* all = dynamic_cast<CButton*>(GetDlgItem(IDC_DESKTOP_SELECTIONORALL_ALL));
    // If either button is missing, nothing is exchanged and the flag keeps its value, initially 1.
    if (!selection || !all) return;
    if (!pDX->m_bSaveAndValidate) {
        selection->SetCheck(useSelection_ ? BST_CHECKED : BST_UNCHECKED);
        all->SetCheck(useSelection_ ? BST_UNCHECKED : BST_CHECKED);
    } else {
        // Only the selection button is read; any state but checked means the whole database.
        useSelection_ = selection->GetCheck() == BST_CHECKED ? 1 : 0;
    }
}

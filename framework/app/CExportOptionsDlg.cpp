// The framework's generic export options dialog.
#include "framework/app/CExportOptionsDlg.h"

#include "framework/app/DesktopResources.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

// Runs a modal dialog that turns a check box and a list of stored sort orders into m_nSort and
// m_sortName. DoModal loads the resources, OnInitDialog fills the list before the first data
// exchange, and DoDataExchange moves the values both ways. UpdateControls keeps the enabled state
// in step with the check box, at the start and after each click on it.
CExportOptionsDlg::CExportOptionsDlg(CWnd* parent) : tDialog(IDD_DESKTOP_EXPORTOPTIONS, parent) {}

std::vector<tString> CExportOptionsDlg::SortNames()
{
    std::vector<tString> names;
    if (const tSchema* schema = tTableQuery::CurrentSchema())
        for (const tSurveyPacketDefn* query : schema->ListQueries("SortSS_"))
            names.push_back(tSchema::StripPrefix(query->Caption(), "SortSS_"));
    return names;
}

INT_PTR CExportOptionsDlg::DoModal()
{
    // The template must be loaded before the dialog can be made; -1 is also what MFC's DoModal
    // answers when it cannot create one.
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL CExportOptionsDlg::OnInitDialog()
{
    // Filled before the base call, because the exchange run there looks up m_sortName in the list
    // and needs its count.
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DESKTOP_EXPORT_SORTLIST)))
        for (const tString& name : SortNames()) list->AddString(name);
    const BOOL result = tDialog::OnInitDialog();
    // Runs after the exchange, since the list is enabled according to the check state set there.
    UpdateControls();
    return result;
}

void CExportOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    auto* check = dynamic_cast<CButton*>(GetDlgItem(IDC_DESKTOP_EXPORT_SORT));
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DESKTOP_EXPORT_SORTLIST));
    if (!check || !list) return;
    const bool offered = m_nOffersSortOption && list->GetCount() > 0;
    if (!pDX->m_bSaveAndValidate) {
        check->SetCheck(offered && m_nSort ? BST_CHECKED : BST_UNCHECKED);
        // A name the list lacks gives -1 from the search, and SetCurSel(-1) leaves nothing
        // selected.
        list->SetCurSel(list->FindStringExact(-1, m_sortName));
        return;
    }
    if (!offered) return;  // nothing was asked: the caller's values stand
    const bool sort = check->GetCheck() == BST_CHECKED;
    CString name;
    if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), name);
    if (sort && name.IsEmpty()) {
        pDX->PrepareCtrl(IDC_DESKTOP_EXPORT_SORTLIST);
        AfxMessageBox("Choose the order to sort the records by.", MB_OK | MB_ICONEXCLAMATION);
        // Fail leaves by an exception, so neither member below is changed by a refused choice.
        pDX->Fail();
    }
    m_nSort = sort ? 1 : 0;
    // With sorting off, the caller's earlier sort name is kept.
    if (sort) m_sortName = name;
}

BOOL CExportOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_DESKTOP_EXPORT_SORT && HIWORD(wParam) == BN_CLICKED) {
        UpdateControls();
        return TRUE;
    }
    return tDialog::OnCommand(wParam, lParam);
}

void CExportOptionsDlg::UpdateControls()
{
    auto* check = dynamic_cast<CButton*>(GetDlgItem(IDC_DESKTOP_EXPORT_SORT));
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DESKTOP_EXPORT_SORTLIST));
    if (!check || !list) return;
    const bool offered = m_nOffersSortOption && list->GetCount() > 0;
    check->EnableWindow(offered ? TRUE : FALSE);
    list->EnableWindow(offered && check->GetCheck() == BST_CHECKED ? TRUE : FALSE);
}

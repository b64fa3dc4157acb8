// The style library dialog.
#include "framework/app/tMainLibraryDlg.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tGeneralStrDlg.h"
#include "framework/app/tSubSystemLibrary.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

namespace {

// Style names are keys of the settings tree: no key separator.
const char* const kRefusedInStyleNames = "\\";

} // namespace

tMainLibraryDlg::tMainLibraryDlg(tSubSystemLibrary* library, CWnd* parent)
    : tDialog(IDD_DESKTOP_LIBRARY, parent), m_pLibrary(library)
{
}

INT_PTR tMainLibraryDlg::DoModal()
{
    // The handlers use m_pLibrary without a check of their own, so a dialog without a library must
    // stop here. The answer -1 is also what MFC gives for a dialog that could not be created.
    if (!m_pLibrary || !DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tMainLibraryDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    // The defaults have to be in place before the active name is asked for and the list is filled.
    if (!m_pLibrary->IsInitialized()) m_pLibrary->SetDefaults();
    m_active = m_pLibrary->GetAndVerifyActiveSetName();
    FillList(m_active);
    return TRUE;
}

// Rebuilds the list and selects the named style, ignoring case. When the name is empty or not
// found the first row is taken, and an empty list gets -1, no selection.
void tMainLibraryDlg::FillList(const tString& select)
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_DESKTOP_LIBRARY_LIST));
    if (!list) return;
    list->ResetContent();
    int selected = -1;
    for (const tString& name : m_pLibrary->StyleNames()) {
        const int at = list->AddString(name);
        if (!select.IsEmpty() && name.CompareNoCase(select) == 0) selected = at;
    }
    if (selected < 0 && list->GetCount() > 0) selected = 0;
    list->SetCurSel(selected);
    // Setting the selection from code sends no LBN_SELCHANGE, so the buttons must be brought up to
    // date here.
    UpdateControls();
}

tString tMainLibraryDlg::SelectedStyle() const
{
    auto* list = dynamic_cast<CListBox*>(const_cast<tMainLibraryDlg*>(this)->GetDlgItem(IDC_DESKTOP_LIBRARY_LIST));
    if (!list || list->GetCurSel() < 0) return tString();
    CString text;
    list->GetText(list->GetCurSel(), text);
    return tString(text);
}

void tMainLibraryDlg::UpdateControls()
{
    const tString selected = SelectedStyle();
    SetDlgItemText(IDC_DESKTOP_LIBRARY_ACTIVE, m_active.IsEmpty() ? tString("(none)") : m_active);
    const BOOL any = selected.IsEmpty() ? FALSE : TRUE;
    for (UINT id : {IDC_DESKTOP_LIBRARY_EDIT, IDC_DESKTOP_LIBRARY_COPY})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(any);
    // Activating is offered only for a style other than the active one; names that differ just in
    // case count as the same style.
    if (CWnd* button = GetDlgItem(IDC_DESKTOP_LIBRARY_ACTIVATE))
        button->EnableWindow(any && selected.CompareNoCase(m_active) != 0 ? TRUE : FALSE);
}

BOOL tMainLibraryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_DESKTOP_LIBRARY_LIST:
        // The list reports through the notification code in the high word of wParam; its other
        // notifications are taken as handled and do nothing.
        if (code == LBN_SELCHANGE) UpdateControls();
        else if (code == LBN_DBLCLK) OnEdit();
        return TRUE;
    case IDC_DESKTOP_LIBRARY_ACTIVATE: OnActivate(); return TRUE;
    case IDC_DESKTOP_LIBRARY_EDIT: OnEdit(); return TRUE;
    case IDC_DESKTOP_LIBRARY_NEW: OnNew(); return TRUE;
    case IDC_DESKTOP_LIBRARY_COPY: OnCopy(); return TRUE;
    default: break;
    }
    return tDialog::OnCommand(wParam, lParam);
}

void tMainLibraryDlg::OnActivate()
{
    const tString name = SelectedStyle();
    if (name.IsEmpty()) return;
    // m_active changes only after the library has accepted the name, so a refusal leaves the shown
    // active style as it was.
    if (!m_pLibrary->SetActiveSetName(name)) {
        AfxMessageBox("The style could not be made active.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The name comes from the library's own list, so it is the name now stored.
    m_active = name;
    UpdateControls();
}

void tMainLibraryDlg::OnEdit()
{
    const tString name = SelectedStyle();
    if (name.IsEmpty()) return;
    m_pLibrary->EditStyle(name, 0);
    // The list is read again whatever the editing did, and the selection returns by name, since
    // row numbers may no longer fit.
    FillList(name);
}

tString tMainLibraryDlg::AskNewName(const tString& caption, const tString& proposal)
{
    tArrayOfStrings names;
    // The existing names go along for the dialog to compare with. The array is a local, which is
    // enough because the dialog runs modally within this call.
    for (const tString& name : m_pLibrary->StyleNames()) names.Add(name);
    tGeneralStrDlg ask(caption, "Name of the new style:", &names, kRefusedInStyleNames, this);
    ask.Text(proposal);
    // Cancel and an empty entry look alike to OnNew and OnCopy, and both then leave the library
    // alone.
    if (ask.DoModal() != IDOK) return tString();
    return ask.Text();
}

void tMainLibraryDlg::OnNew()
{
    const tString name = AskNewName("New Style", tString());
    if (name.IsEmpty()) return;
    if (!m_pLibrary->NewStyle(name, 1)) {
        AfxMessageBox("The style could not be created.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FillList(name);
}

void tMainLibraryDlg::OnCopy()
{
    const tString source = SelectedStyle();
    if (source.IsEmpty()) return;
    // For a selected style "Road" the proposal is "Copy of Road".
    const tString name = AskNewName("Copy Style", tString("Copy of ") + source.str());
    if (name.IsEmpty()) return;
    if (!m_pLibrary->CopyStyle(source, name, 1)) {
        AfxMessageBox("The style could not be copied.", MB_OK | MB_ICONEXCLAMATION);
        // The list is rebuilt after a failure too, with the source selected again.
        FillList(source);
        return;
    }
    FillList(name);
}

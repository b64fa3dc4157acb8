// The export and group selection dialogs.
#include "coordsys/editor/ChooserDialogs.h"

#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ToolTip.h"

namespace vorna95_chooser_dialogs {

// The groups offered: not hidden (whatever the show-hidden switch says) and of the document's
// CSIB version.
template <class G>
void listGroups(const std::vector<G*>& groups, double version, CListBox* list)
{
    // The cast in the callers gives null when the control is missing or of another type; the
    // dialog then opens with nothing listed.
    if (!list)
        return;
    for (G* g : groups)
        if (g && !g->IsHidden() && g->IsSupportedInVersion(version))
            list->AddString(Utf16ToUtf8(g->GetNameW()).c_str());
}

// An empty result covers a missing list, no selection and an empty entry alike, so the OnOK
// methods need a single test. The text is turned back from UTF-8 to match the UTF-16 names that
// listGroups converted.
std::u16string selectedText(CDialog& d, int id)
{
    auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(id));
    if (!list || list->GetCurSel() < 0)
        return {};
    CString text;
    list->GetText(list->GetCurSel(), text);
    return Utf8ToUtf16(text.GetString());
}

}  // namespace vorna95_chooser_dialogs

void CFileExportDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_Radio stores the zero-based position in the radio group that starts at 2218. The third
    // button gives 2, for which IncludesPredefined is true and the other two queries are false.
    DDX_Radio(pDX, 2218, m_nChoice);
}

BOOL CExportSupportFiles::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(2249)))
        for (const std::string& f : m_files)
            list->AddString(f.c_str());
    return TRUE;
}

BOOL CSelectZoneGroup::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pDocument)
        vorna95_chooser_dialogs::listGroups(m_pDocument->m_zoneGroups, m_pDocument->CSIBVersion(),
                                            dynamic_cast<CListBox*>(GetDlgItem(2227)));
    return TRUE;
}

// The dialog closes through here only with a name chosen. On a refusal it returns without
// EndDialog, so the user stays in the dialog with the focus on the list.
void CSelectZoneGroup::OnOK()
{
    const std::u16string name = vorna95_chooser_dialogs::selectedText(*this, 2227);
    if (name.empty()) {
        AfxMessageBox(Vorna95Text(216).c_str(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(2227));
        return;
    }
    m_strGroup = name;
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSelectDatumGroup, CDialog)
    ON_BN_CLICKED(2229, OnCreateNew)
END_MESSAGE_MAP()

BOOL CSelectDatumGroup::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pDocument)
        vorna95_chooser_dialogs::listGroups(m_pDocument->m_datumGroups, m_pDocument->CSIBVersion(),
                                            dynamic_cast<CListBox*>(GetDlgItem(2228)));
    return TRUE;
}

void CSelectDatumGroup::OnCreateNew()
{
    // Checking the box disables the list, and OnOK then ignores any group still selected in it.
    if (auto* box = dynamic_cast<CButton*>(GetDlgItem(2229)))
        m_bCreateNew = box->GetCheck() == BST_CHECKED ? 1 : 0;
    if (CWnd* list = GetDlgItem(2228))
        list->EnableWindow(m_bCreateNew ? FALSE : TRUE);
}

void CSelectDatumGroup::OnOK()
{
    if (m_bCreateNew) {
        // The empty name is the caller's sign for a new group, so a name left over must be
        // cleared.
        m_strGroup.clear();
        EndDialog(IDOK);
        return;
    }
    const std::u16string name = vorna95_chooser_dialogs::selectedText(*this, 2228);
    auto refuse = [this](unsigned id) {
        AfxMessageBox(Vorna95Text(id).c_str(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(2228));
    };
    if (name.empty())
        return refuse(307);
    // The list gives only a name, so the group is found again by it. A group that already has a
    // method of m_nKind is refused, in keeping with the rule of one method per kind in
    // AddDatumTransformation.
    if (m_pDocument)
        for (CVornaDatumGroupRecord* g : m_pDocument->m_datumGroups)
            if (g && g->GetNameW() == name)
                for (CVornaDatumMethodRecord* m : g->m_members)
                    if (m && m->m_nKind == m_nKind)
                        return refuse(289);
    m_strGroup = name;
    EndDialog(IDOK);
}

// ---- site datum --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSiteDatumDialog, CDialog)
    ON_CBN_SELCHANGE(2165, OnNameChange)
    ON_CBN_SELCHANGE(2164, OnMethodChange)
    ON_BN_CLICKED(2223, OnViewProperties)
END_MESSAGE_MAP()

BOOL CSiteDatumDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(2162, Utf16ToUtf8(m_strSite).c_str());
    if (CWnd* site = GetDlgItem(2162))
        site->EnableWindow(FALSE);
    auto* names = dynamic_cast<CComboBox*>(GetDlgItem(2165));
    // Each entry carries its group's pointer, set at the index AddString returns, so the handlers
    // need no lookup by name even if the box sorts its entries. The groups must outlive the
    // dialog.
    if (names && m_pDocument)
        for (CVornaDatumGroupRecord* g : m_pDocument->m_datumGroups)
            if (g && !g->IsHidden() && g->IsSupportedInVersion(m_pDocument->CSIBVersion()))
                names->SetItemDataPtr(names->AddString(Utf16ToUtf8(g->GetNameW()).c_str()), g);
    if (!names || names->GetCount() == 0) {
        AfxMessageBox(Vorna95Text(313).c_str(), MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    names->SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to fill the methods and
    // set m_pResult.
    OnNameChange();
    if (!m_toolTip.GetSafeHwnd() && m_toolTip.Create(this, WS_VISIBLE | TTS_ALWAYSTIP))
        if (CWnd* view = GetDlgItem(2223))
            m_toolTip.AddTool(view, Vorna95Text(303).c_str());
    return TRUE;
}

BOOL CSiteDatumDialog::PreTranslateMessage(MSG* msg)
{
    // The tooltip gets the message first, because the base class may consume it.
    if (m_toolTip.GetSafeHwnd() && msg)
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CDialog::PreTranslateMessage(msg);
}

// Refills the methods for the chosen group and leaves the rest to OnMethodChange. A group without
// members leaves the box empty, SetCurSel(0) selects nothing, and OnMethodChange then clears
// m_pResult and disables OK.
void CSiteDatumDialog::OnNameChange()
{
    auto* names = dynamic_cast<CComboBox*>(GetDlgItem(2165));
    auto* methods = dynamic_cast<CComboBox*>(GetDlgItem(2164));
    if (!names || !methods)
        return;
    methods->ResetContent();
    auto* group = names->GetCurSel() >= 0 ? static_cast<CVornaDatumGroupRecord*>(names->GetItemDataPtr(names->GetCurSel()))
                                          : nullptr;
    if (!group) {
        m_pResult = nullptr;
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(FALSE);
        return;
    }
    for (CVornaDatumMethodRecord* m : group->m_members)
        if (m)
            methods->SetItemDataPtr(methods->AddString(Utf16ToUtf8(m->GetNameW()).c_str()), m);
    methods->SetCurSel(0);
    OnMethodChange();
}

// Keeps m_pResult and the OK button in step: the button is enabled only while the selected method
// has a record.
void CSiteDatumDialog::OnMethodChange()
{
    auto* methods = dynamic_cast<CComboBox*>(GetDlgItem(2164));
    auto* method = methods && methods->GetCurSel() >= 0
                       ? static_cast<CVornaDatumMethodRecord*>(methods->GetItemDataPtr(methods->GetCurSel()))
                       : nullptr;
    m_pResult = method ? method->m_pRecord : nullptr;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_pResult ? TRUE : FALSE);
}

void CSiteDatumDialog::OnViewProperties()
{
    auto* names = dynamic_cast<CComboBox*>(GetDlgItem(2165));
    auto* methods = dynamic_cast<CComboBox*>(GetDlgItem(2164));
    if (!names || names->GetCurSel() < 0) {
        AfxMessageBox(Vorna95Text(167).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!methods || methods->GetCurSel() < 0) {
        AfxMessageBox(Vorna95Text(294).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Passing true opens the sheet read-only, and calling Edit directly leaves out EditRecord's
    // question and modified mark.
    if (auto* method = static_cast<CVornaDatumMethodRecord*>(methods->GetItemDataPtr(methods->GetCurSel())))
        method->Edit(true, m_pDocument);
    SetFocus();
}

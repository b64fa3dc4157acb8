// The Options sheet and its pages.
#include "coordsys/editor/OptionsSheet.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <sys/stat.h>

namespace vorna95_options {

constexpr int kFolder = 1056, kBrowse = 1057;
constexpr int kDistance = 2182, kHeight = 2183, kAngle = 2184, kDegreeFrame = 2209;
constexpr int kDegreeFormat = 2185, kLatLongFormat = 2188;
constexpr int kLengthUnitCount = 13;
const char* const kAngleUnits[] = {"Degrees", "Grads", "Arc Seconds", "Mils"};

CComboBox* combo(CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }

// The radio index of a format (2 minus the format) and back.
int radioOf(std::int32_t format) { return format >= 0 && format <= 2 ? 2 - format : 0; }

int checkedRadio(CWnd& w, int first)
{
    for (int i = 0; i < 3; ++i)
        if (auto* b = dynamic_cast<CButton*>(w.GetDlgItem(first + i)); b && b->GetCheck() == BST_CHECKED)
            return i;
    return -1;
}

void checkRadio(CWnd& w, int first, int index)
{
    for (int i = 0; i < 3; ++i)
        if (auto* b = dynamic_cast<CButton*>(w.GetDlgItem(first + i)))
            b->SetCheck(i == index ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace vorna95_options

// ---- Directory -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditDirectoryOptions, CPropertyPage)
    ON_BN_CLICKED(1057, OnBrowse)
    ON_EN_CHANGE(1056, OnChange)
END_MESSAGE_MAP()

CEditDirectoryOptions::CEditDirectoryOptions() : CPropertyPage(IDD)
{
    m_strDirectory = CVornaAppManager::Get().GetGeoDataDirectory();
}

BOOL CEditDirectoryOptions::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDlgItemText(vorna95_options::kFolder, m_strDirectory.c_str());
    SetModified(FALSE);
    return TRUE;
}

void CEditDirectoryOptions::OnChange() { SetModified(TRUE); }

void CEditDirectoryOptions::OnBrowse()
{
    CString current;
    GetDlgItemText(vorna95_options::kFolder, current);
    CFolderPickerDialog picker(current.GetString(), 0, this);
    if (picker.DoModal() != IDOK)
        return;
    SetDlgItemText(vorna95_options::kFolder, picker.GetFolderPath().GetString());
    SetModified(TRUE);
}

BOOL CEditDirectoryOptions::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    CString text;
    GetDlgItemText(vorna95_options::kFolder, text);
    struct stat st {};
    unsigned message = 0;
    // An empty name has no file status either: the page takes only an existing folder.
    if (text.IsEmpty() || ::stat(text.GetString(), &st) != 0)
        message = 159;
    else if (!S_ISDIR(st.st_mode))
        message = 158;
    if (message) {
        AfxMessageBox(Vorna95Text(message).c_str(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(vorna95_options::kFolder));
        return FALSE;
    }
    m_strDirectory = text.GetString();
    return TRUE;
}

void CEditDirectoryOptions::OnOK() { CVornaAppManager::Get().SetGeoDataDirectory(m_strDirectory); }

// ---- Units ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolsOptionsUnits, CPropertyPage)
    ON_CBN_SELCHANGE(2184, OnAngleChange)
END_MESSAGE_MAP()

BOOL CToolsOptionsUnits::OnInitDialog()
{
    namespace o = vorna95_options;
    CPropertyPage::OnInitDialog();
    const CVornaAppManager& settings = CVornaAppManager::Get();
    for (int id : {o::kDistance, o::kHeight})
        if (CComboBox* c = o::combo(*this, id))
            for (int code = 0; code < o::kLengthUnitCount; ++code)
                c->AddString(CVornaAppManager::LengthUnitName(code).c_str());
    if (CComboBox* c = o::combo(*this, o::kAngle))
        for (const char* name : o::kAngleUnits)
            c->AddString(name);
    if (CComboBox* c = o::combo(*this, o::kDistance))
        c->SetCurSel(settings.m_distanceConverter.Unit());
    if (CComboBox* c = o::combo(*this, o::kHeight))
        c->SetCurSel(settings.m_heightConverter.Unit());
    if (CComboBox* c = o::combo(*this, o::kAngle))
        c->SetCurSel(CVornaAppManager::AngleCodeToIndex(settings.AngleUnits()));
    o::checkRadio(*this, o::kDegreeFormat, o::radioOf(settings.AngleFormat()));
    o::checkRadio(*this, o::kLatLongFormat, o::radioOf(settings.LatLongFormat()));
    OnAngleChange();
    return TRUE;
}

void CToolsOptionsUnits::OnAngleChange()
{
    namespace o = vorna95_options;
    CComboBox* c = o::combo(*this, o::kAngle);
    const BOOL degrees = c && c->GetCurSel() == 0 ? TRUE : FALSE;
    for (int id : {o::kDegreeFrame, o::kDegreeFormat, o::kDegreeFormat + 1, o::kDegreeFormat + 2})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(degrees);
}

void CToolsOptionsUnits::OnOK()
{
    namespace o = vorna95_options;
    CVornaAppManager& settings = CVornaAppManager::Get();
    if (CComboBox* c = o::combo(*this, o::kDistance); c && c->GetCurSel() >= 0)
        settings.SetDistanceUnits(c->GetCurSel(), true);
    if (CComboBox* c = o::combo(*this, o::kHeight); c && c->GetCurSel() >= 0)
        settings.SetHeightUnits(c->GetCurSel(), true);
    if (CComboBox* c = o::combo(*this, o::kAngle); c && c->GetCurSel() >= 0)
        settings.SetAngleUnits(CVornaAppManager::AngleIndexToCode(c->GetCurSel()), true);
    if (const int r = o::checkedRadio(*this, o::kDegreeFormat); r >= 0)
        settings.SetAngleFormat(2 - r, true);
    if (const int r = o::checkedRadio(*this, o::kLatLongFormat); r >= 0)
        settings.SetLatLongFormat(2 - r, true);
}

CToolsOptionsSheet::CToolsOptionsSheet(CWnd* parent) : CPropertySheet(157, parent)
{
    AddPage(&m_directory);
    AddPage(&m_units);
}

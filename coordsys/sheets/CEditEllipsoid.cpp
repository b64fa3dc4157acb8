#include "coordsys/sheets/CEditEllipsoid.h"
#include "platform/win/WinUser.h"

#include "coordsys/sheets/RecordNames.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <cstdio>

namespace edit_ellipsoid_detail {

constexpr double kNull = 1e308;
constexpr const char* kEnterNumber = "Please enter a number";
constexpr const char* kNameExists = "A Record with this name already exists.";
constexpr const char* kReadOnlyMark = "    [Read Only]";
constexpr const char* kFlatteningRange = "Flattening must be in the range 0.0 to 100000.0";
constexpr const char* kEccentricityRange = "Eccentricity must be in the range 0.0 to 1.0";
constexpr int kControls[] = {1041, 1043, 1045, 1047, 1048, 1051};

tEllipsoidRecord* recordOf(CVornaEllipsoidRecord* object)
{
    return object ? dynamic_cast<tEllipsoidRecord*>(object->m_pRecord) : nullptr;
}

}  // namespace edit_ellipsoid_detail

CEditEllipsoid::CEditEllipsoid(const std::vector<CVornaEllipsoidRecord*>& ellipsoids, CVornaEllipsoidRecord* ellipsoid,
                               BOOL readOnly, CWnd* parent)
    : CDialog(IDD, parent), m_ellipsoids(ellipsoids), m_pEllipsoid(ellipsoid), m_bReadOnly(readOnly)
{
}

void CEditEllipsoid::DeriveFromAxes(double a, double b, double& inverseFlattening, double& eccentricity)
{
    using edit_ellipsoid_detail::kNull;
    if (a == kNull || b == kNull) {
        inverseFlattening = eccentricity = kNull;
    } else if (a != b) {
        inverseFlattening = a / (a - b);
        eccentricity = std::sqrt(1.0 - (b * b) / (a * a));
    } else {
        inverseFlattening = eccentricity = 0.0;
    }
}

BOOL CEditEllipsoid::OnInitDialog()
{
    using namespace edit_ellipsoid_detail;
    if (m_pEllipsoid) {
        m_strName = m_pEllipsoid->GetNameW();
        m_strExportName = m_pEllipsoid->GetExportName();
    }
    if (const tEllipsoidRecord* record = recordOf(m_pEllipsoid)) {
        m_dSemiMajor = record->SemiMajorAxis();
        m_dSemiMinor = record->SemiMinorAxis();
    }
    // Every control in the settings' default font and the export name in the ASCII one, each when
    // the settings name it.
    if (CFont* font = CVornaAppManager::Get().DefaultFont())
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    m_exportNameEdit.SubclassDlgItem(1043, this);
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        m_exportNameEdit.SetFont(ascii, TRUE);
    const std::string& suffix = CVornaAppManager::Get().DistanceSuffix();
    CVornaAppManager::AppendSuffix(suffix, GetDlgItem(2192));
    CVornaAppManager::AppendSuffix(suffix, GetDlgItem(2193));
    if (m_bReadOnly) {
        for (int id : kControls)
            if (CWnd* c = GetDlgItem(id))
                c->EnableWindow(FALSE);
        CString caption;
        GetWindowText(caption);
        SetWindowText((std::string(caption.GetString()) + kReadOnlyMark).c_str());
    }
    m_toolTip.Create(this, WS_VISIBLE | TTS_ALWAYSTIP);
    if (CWnd* c = GetDlgItem(1041))
        m_toolTip.AddTool(c, "Display Name on PC");
    if (CWnd* c = GetDlgItem(1043))
        m_toolTip.AddTool(c, "Name used in Export File");
    showValues();
    return TRUE;
}

void CEditEllipsoid::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_ellipsoid_detail;
    CDialog::DoDataExchange(pDX);
    DDX_NameControl(pDX, 1041, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 1041, m_strName);
    DDX_ExportName(pDX, 1043, m_strExportName);
    CVornaAppManager& settings = CVornaAppManager::Get();
    for (auto [id, value] : {std::pair<int, double*>{1045, &m_dSemiMajor}, {1047, &m_dSemiMinor}}) {
        try {
            DDX_ConvertedReal(pDX, id, *value, settings.m_distanceConverter, kEnterNumber);
        } catch (const CUserException&) {
            m_pInvalidControl = GetDlgItem(id);
            throw;
        }
    }
    if (pDX->m_bSaveAndValidate)
        return;
    DeriveFromAxes(m_dSemiMajor, m_dSemiMinor, m_dInverseFlattening, m_dEccentricity);
    if (m_dInverseFlattening == kNull) {
        pDX->PrepareCtrlWnd(1048)->SetWindowText("");
    } else {
        vorna::tRealConverter& number = settings.m_realConverter15;
        number.SetValue(m_dInverseFlattening);
        pDX->PrepareCtrlWnd(1048)->SetWindowText(Utf16ToUtf8(number.AsWideText()).c_str());
    }
    DDX_PlainDouble(pDX, 1051, m_dEccentricity);
}

bool CEditEllipsoid::readControls()
{
    m_pInvalidControl = nullptr;
    return UpdateData(TRUE) != FALSE;
}

void CEditEllipsoid::showValues()
{
    // Values put into the edits by the program are no typing of the user.
    const int changed = m_nLastChanged;
    UpdateData(FALSE);
    m_nLastChanged = changed;
}

std::string CEditEllipsoid::controlText(int id)
{
    CString text;
    if (CWnd* c = GetDlgItem(id))
        c->GetWindowText(text);
    return text.GetString();
}

BOOL CEditEllipsoid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const bool valueEdit = id == 1045 || id == 1047 || id == 1048 || id == 1051;
    if (valueEdit && code == EN_CHANGE) {
        m_nLastChanged = id;
        return TRUE;
    }
    if (valueEdit && code == EN_KILLFOCUS && m_nLastChanged == id && !m_bReadOnly) {
        if (id == 1048)
            flatteningEntered();
        else if (id == 1051)
            eccentricityEntered();
        else
            axisEntered();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditEllipsoid::PreTranslateMessage(MSG* msg)
{
    if (msg && m_toolTip.GetSafeHwnd())
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CDialog::PreTranslateMessage(msg);
}

void CEditEllipsoid::axisEntered()
{
    m_nLastChanged = 0;
    if (readControls())
        showValues();
}

namespace edit_ellipsoid_detail {

// The text is a number and nothing else (blanks around it allowed).
bool wholeNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

} // namespace edit_ellipsoid_detail

void CEditEllipsoid::flatteningEntered()
{
    using namespace edit_ellipsoid_detail;
    m_nLastChanged = 0;
    const std::string text = controlText(1048);
    if (text.empty())
        return;
    // A text that is no number is refused, as one out of range is: it is not a sphere.
    double x = 0.0;
    if (!edit_ellipsoid_detail::wholeNumber(text, x))
        x = -1.0;
    if (x < 0.0 || x > 100000.0) {
        showValues();
        AfxMessageBox(kFlatteningRange, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(1048));
        return;
    }
    if (!readControls())
        return;
    m_dSemiMinor = x == 0.0 ? m_dSemiMajor : (1.0 - 1.0 / x) * m_dSemiMajor;
    showValues();
}

void CEditEllipsoid::eccentricityEntered()
{
    using namespace edit_ellipsoid_detail;
    m_nLastChanged = 0;
    const std::string text = controlText(1051);
    if (text.empty())
        return;
    // A text that is no number is refused, as one out of range is: it is not a sphere.
    double x = 0.0;
    if (!edit_ellipsoid_detail::wholeNumber(text, x))
        x = -1.0;
    if (x < 0.0 || x > 1.0) {
        showValues();
        AfxMessageBox(kEccentricityRange, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(1051));
        return;
    }
    if (!readControls())
        return;
    if (x == 0.0) {
        m_dSemiMinor = m_dSemiMajor;
    } else {
        const double inverseFlattening = 1.0 / (1.0 - std::sqrt(1.0 - x * x));
        m_dSemiMinor = (1.0 - 1.0 / inverseFlattening) * m_dSemiMajor;
    }
    showValues();
}

void CEditEllipsoid::OnOK()
{
    using namespace edit_ellipsoid_detail;
    if (m_bReadOnly) {
        EndDialog(IDOK);
        return;
    }
    // Enter in the flattening or eccentricity applies the value and keeps the dialog open.
    if (m_nLastChanged == 1048) {
        flatteningEntered();
        return;
    }
    if (m_nLastChanged == 1051) {
        eccentricityEntered();
        return;
    }
    if (!readControls()) {
        if (m_pInvalidControl)
            GotoDlgCtrl(m_pInvalidControl);
        return;
    }
    auto refuse = [this](int id, const char* text) {
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(id));
    };
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 1041, 1043))
        return refuse(id, vorna_sheets::EmptyNameText(id, 1043));
    if (const int id = vorna_sheets::TakenNameControl(m_strName, m_strExportName, 1041, 1043, m_ellipsoids, m_pEllipsoid))
        return refuse(id, kNameExists);
    const tRangeReport range = RangeReportOf(tEllipsoidRecord::CheckEllipsoidAxes(m_dSemiMajor, m_dSemiMinor));
    if (range.result != 0) {
        const int id = range.index == 1 ? 1047 : 1045;
        return refuse(id, RangeErrorText(range, 4).c_str());
    }
    EndDialog(IDOK);
    if (tEllipsoidRecord* record = recordOf(m_pEllipsoid)) {
        record->SetSemiMajorAxis(m_dSemiMajor);
        record->SetSemiMinorAxis(m_dSemiMinor);
    }
    if (m_pEllipsoid)
        m_pEllipsoid->SetNames(m_strName, m_strExportName);
}

int EditEllipsoidRecord(const std::vector<CVornaEllipsoidRecord*>& ellipsoids, CVornaEllipsoidRecord* ellipsoid,
                        BOOL readOnly)
{
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditEllipsoid dialog(ellipsoids, ellipsoid, readOnly);
    return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

#include "coordsys/sheets/CEditGeoidSheet.h"

#include "coordsys/sheets/RecordNames.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/sheets/GridFileWrapper.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace edit_geoid_detail {

constexpr double kNull = 1e308;
constexpr const char* kNameExists = "A Record with this name already exists.";
constexpr const char* kFileMissing = "File does not exist or is not accessible.";
constexpr const char* kFileNameTooLong = "File name must not exceed 8 characters.";
constexpr const char* kCannotAccess = "The file could not be accessed.";
constexpr int kSiteControls[7] = {1094, 2170, 1096, 1048, 1050, 1052, 1012};
constexpr int kSiteKinds[7] = {4, 4, 4, 4, 3, 3, 0};

std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string fill(std::string text, const std::string& value)
{
    const auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// The folder's "*.ggf" files that can be written, sorted.
std::vector<std::string> writableGridFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext != ".ggf" || !it->is_regular_file(error))
            continue;
        if (::access(it->path().c_str(), W_OK) != 0)
            continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isShortName(const std::string& name)
{
    const auto dot = name.rfind('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    return base >= 1 && base <= 8 && ext <= 3;
}

UINT cancelMessage()
{
    static const UINT message = RegisterWindowMessage("VornaGeoidSheetCancel");
    return message;
}

}  // namespace edit_geoid_detail

// ---- sheet -------------------------------------------------------------------------------------------

CEditGeoidSheet::CEditGeoidSheet(CVornaDoc* document, CVornaGeoidRecord* geoid, BOOL readOnly)
    : CVornaPropertySheet("Geoid Properties", document, geoid, readOnly), m_pGeoid(geoid)
{
    switch (geoid ? geoid->m_nKind : 0) {
    case kVornaGeoidGrid:
        m_pPage = std::make_unique<CEditGeoidGrid>(this);
        break;
    case kVornaSiteCalibratedGeoid:
        m_pPage = std::make_unique<CEditSiteCalibratedGeoid>(this);
        break;
    default:
        m_bReadOnly = TRUE;  // no page: nothing to edit
        break;
    }
    if (m_pPage)
        AddPage(m_pPage.get());
}

CEditGeoidSheet::~CEditGeoidSheet() = default;

int EditGeoidRecord(CVornaDoc* document, CVornaGeoidRecord* geoid, BOOL readOnly)
{
    CUiResources::LoadLibrary("vorna/VornaSheets");
    CEditGeoidSheet sheet(document, geoid, readOnly);
    if (!sheet.Page())
        return IDCANCEL;
    return sheet.DoModal() == IDOK ? IDOK : IDCANCEL;
}

// ---- common page -------------------------------------------------------------------------------------

BOOL CEditGeoidPage::OnInitDialog()
{
    CVornaPropertyPage::OnInitDialog();
    m_exportNameEdit.SubclassDlgItem(1059, this);
    // The export name in the settings' ASCII font, when they name one.
    if (CFont* ascii = CVornaAppManager::Get().AsciiFont())
        m_exportNameEdit.SetFont(ascii, TRUE);
    if (CVornaGeoidRecord* geoid = m_pSheet->Geoid()) {
        m_strName = geoid->GetNameW();
        m_strExportName = geoid->GetExportName();
    }
    m_bNew = m_strName.empty();
    if (m_pSheet->IsReadOnly())
        GetDlgItem(1058)->EnableWindow(FALSE);
    AddToolTip(1058, "Display Name on PC");
    AddToolTip(1059, "Name used in Export File");
    UpdateData(FALSE);
    return TRUE;
}

void CEditGeoidPage::DoDataExchange(CDataExchange* pDX)
{
    CVornaPropertyPage::DoDataExchange(pDX);
    DDX_ExportName(pDX, 1059, m_strExportName);
    DDX_NameControl(pDX, 1058, m_nameEdit, &m_exportNameEdit);
    DDX_RecordName(pDX, 1058, m_strName);
}

BOOL CEditGeoidPage::ValidateData()
{
    using namespace edit_geoid_detail;
    if (const int id = vorna_sheets::EmptyNameControl(m_strName, m_strExportName, 1058, 1059)) {
        FailAt(GetDlgItem(id), vorna_sheets::EmptyNameText(id, 1059));
        return FALSE;
    }
    if (CVornaDoc* document = m_pSheet->m_pDocument)
        if (const int id = vorna_sheets::TakenNameControl(m_strName, m_strExportName, 1058, 1059, document->m_geoids,
                                                          m_pSheet->Geoid())) {
            FailAt(GetDlgItem(id), kNameExists);
            return FALSE;
        }
    return TRUE;
}

void CEditGeoidPage::SaveData()
{
    if (CVornaGeoidRecord* geoid = m_pSheet->Geoid())
        geoid->SetNames(m_strName, m_strExportName);
}

BOOL CEditGeoidPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE || code == CBN_SELENDOK)
        SetModified(TRUE);
    return CVornaPropertyPage::OnCommand(wParam, lParam);
}

void CEditGeoidPage::cancelSheet(const std::string& message)
{
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONWARNING);
    // Pressed from the sheet's loop: the page is made while the sheet opens.
    PostMessage(edit_geoid_detail::cancelMessage(), 0, 0);
    m_pSheet->ShowWindow(SW_HIDE);
}

BOOL CEditGeoidPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == edit_geoid_detail::cancelMessage()) {
        m_pSheet->PressButton(PSBTN_CANCEL);
        if (result)
            *result = 0;
        return TRUE;
    }
    return CVornaPropertyPage::OnWndMsg(message, wParam, lParam, result);
}

// ---- geoid grid --------------------------------------------------------------------------------------

CEditGeoidGrid::CEditGeoidGrid(CEditGeoidSheet* sheet)
    : CEditGeoidPage(1018, sheet), m_strGeoDataDirectory(CVornaAppManager::Get().GetGeoDataDirectory())
{
    if (FAILED(m_reader.CreateInstance(kGridFileWrapperProgId)))
        m_reader = nullptr;
}

BOOL CEditGeoidGrid::OnInitDialog()
{
    using namespace edit_geoid_detail;
    auto* record = m_pSheet->Geoid() ? dynamic_cast<tGeoidGridRecord*>(m_pSheet->Geoid()->m_pRecord) : nullptr;
    const std::string recordFile = record ? Utf16ToUtf8(record->GridFileName()) : std::string();
    CEditGeoidPage::OnInitDialog();
    auto* list = static_cast<CComboBox*>(GetDlgItem(1023));
    if (m_pSheet->IsReadOnly()) {
        list->AddString(recordFile.c_str());
        list->SetCurSel(0);
        list->EnableWindow(FALSE);
        m_strFile = recordFile;
        return TRUE;
    }
    for (const std::string& name : writableGridFiles(m_strGeoDataDirectory))
        list->AddString(name.c_str());
    if (list->GetCount() == 0) {
        cancelSheet(fill("Directory %1 does not contain any Geoid Grid files", m_strGeoDataDirectory));
        return FALSE;
    }
    if (!m_bNew) {
        m_strFile = recordFile;
        if (list->SelectString(-1, recordFile.c_str()) < 0)
            AfxMessageBox(fill("Cannot find Geoid Grid file %1", joinPath(m_strGeoDataDirectory, recordFile)).c_str(),
                          MB_OK | MB_ICONWARNING);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CEditGeoidGrid::DoDataExchange(CDataExchange* pDX)
{
    CEditGeoidPage::DoDataExchange(pDX);
    auto* list = static_cast<CComboBox*>(GetDlgItem(1023));
    if (pDX->m_bSaveAndValidate) {
        const int sel = list->GetCurSel();
        m_strFile = sel < 0 ? std::string() : std::string(list->GetLBText(sel).GetString());
    } else if (!m_strFile.empty()) {
        list->SelectString(-1, m_strFile.c_str());
    }
}

BOOL CEditGeoidGrid::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1023 && HIWORD(wParam) == CBN_SELCHANGE) {
        fileChosen();
        return TRUE;
    }
    return CEditGeoidPage::OnCommand(wParam, lParam);
}

void CEditGeoidGrid::fileChosen()
{
    using namespace edit_geoid_detail;
    if (!UpdateData(TRUE))
        return;
    SetModified(TRUE);
    if (!m_reader)
        return;  // without the reader the export name stays as typed
    try {
        DispatchCall(m_reader, "Open", {_variant_t(joinPath(m_strGeoDataDirectory, m_strFile))});
    } catch (const _com_error&) {
        AfxMessageBox(kCannotAccess, MB_OK | MB_ICONWARNING);
        return;
    }
    try {
        m_strExportName = static_cast<_bstr_t>(DispatchCall(m_reader, "GetName")).str();
    } catch (const _com_error&) {
        m_strExportName.clear();
    }
    UpdateData(FALSE);
}

BOOL CEditGeoidGrid::ValidateData()
{
    using namespace edit_geoid_detail;
    if (!CEditGeoidPage::ValidateData())
        return FALSE;
    if (m_strFile.empty() || !IsPlainFile(joinPath(m_strGeoDataDirectory, m_strFile))) {
        FailAt(GetDlgItem(1023), kFileMissing);
        return FALSE;
    }
    if (!isShortName(m_strFile)) {
        FailAt(GetDlgItem(1023), kFileNameTooLong);
        return FALSE;
    }
    return TRUE;
}

void CEditGeoidGrid::SaveData()
{
    CEditGeoidPage::SaveData();
    if (auto* record = dynamic_cast<tGeoidGridRecord*>(m_pSheet->Geoid()->m_pRecord))
        record->GridFileName(Utf8ToUtf16(m_strFile));
}

// ---- site calibrated geoid ---------------------------------------------------------------------------

BOOL CEditSiteCalibratedGeoid::OnInitDialog()
{
    using namespace edit_geoid_detail;
    CEditGeoidPage::OnInitDialog();
    if (auto* record = dynamic_cast<tSiteCalibrationGeoidRecord*>(m_pSheet->Geoid()->m_pRecord)) {
        const double values[7] = {record->Origin().X(), record->Origin().Y(), record->Origin().Z(),
                                  record->TranslationZ(), record->RotationX(),  record->RotationY(),
                                  record->ScaleFactor()};
        std::copy(values, values + 7, m_values);
    }
    const CVornaAppManager& settings = CVornaAppManager::Get();
    for (int label : {2197, 2198, 2199, 2188})
        CVornaAppManager::AppendSuffix(settings.DistanceSuffix(), GetDlgItem(label));
    for (int label : {2189, 2190})
        CVornaAppManager::AppendSuffix(settings.AngleSuffix(), GetDlgItem(label));
    if (m_pSheet->IsReadOnly())
        for (int id : kSiteControls)
            GetDlgItem(id)->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CEditSiteCalibratedGeoid::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_geoid_detail;
    CEditGeoidPage::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Length(pDX, kSiteControls[i], m_values[i]);
    DDX_Angle(pDX, kSiteControls[4], m_values[4]);
    DDX_Angle(pDX, kSiteControls[5], m_values[5]);
    if (!pDX->m_bSaveAndValidate && m_values[6] == kNull)
        GetDlgItem(kSiteControls[6])->SetWindowText("");
    else
        DDX_Number(pDX, kSiteControls[6], m_values[6]);
}

BOOL CEditSiteCalibratedGeoid::ValidateData()
{
    using namespace edit_geoid_detail;
    if (!CEditGeoidPage::ValidateData())
        return FALSE;
    const tRangeReport check = RangeReportOf(tSiteCalibrationGeoidRecord::CheckSiteCalibratedGeoid(
        tVector3(m_values[0], m_values[1], m_values[2]), m_values[3], m_values[4], m_values[5], m_values[6]));
    if (check.result == 0)
        return TRUE;
    ReportRangeError(this, check, 7, kSiteControls, kSiteKinds);
    return FALSE;
}

void CEditSiteCalibratedGeoid::SaveData()
{
    CEditGeoidPage::SaveData();
    if (auto* record = dynamic_cast<tSiteCalibrationGeoidRecord*>(m_pSheet->Geoid()->m_pRecord)) {
        record->Origin(tVector3(m_values[0], m_values[1], m_values[2]));
        record->TranslationZ(m_values[3]);
        record->RotationX(m_values[4]);
        record->RotationY(m_values[5]);
        record->ScaleFactor(m_values[6]);
    }
}

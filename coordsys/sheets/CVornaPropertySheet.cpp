#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/win/WinUser.h"

#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/records/tMiroskDatabaseRecord.h"
#include "platform/mfc/CString.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vorna_property_sheet_detail {

constexpr double kNull = 1e308;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string format(const char* f, double v)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// A bound of a failed check as the page shows values of that kind.
std::string bound(int kind, double v, bool excluded)
{
    const CVornaAppManager& s = CVornaAppManager::Get();
    switch (kind) {
    case 1:
    case 2:
    case 3:
        return format("%.9f", v / kDegree) + " " + (kind == 3 ? s.AngleSuffix() : std::string("(deg)"));
    case 4:
    case 5:
        return format("%.4f", v) + " " + (kind == 4 ? s.DistanceSuffix() : s.HeightSuffix());
    case 6:
        return format(excluded ? "%lg" : "%lf", (v - 1.0) * 1000000.0);
    default:
        return format(excluded ? "%lg" : "%lf", v);
    }
}

std::string fill(std::string text, const std::string& a, const std::string& b = {})
{
    auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, a);
    at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, b);
    return text;
}

// The texts of parse errors.
constexpr const char* kEnterNumber = "Please enter a number";
constexpr const char* kEnterLatitude = "Please enter a latitude value";
constexpr const char* kEnterLongitude = "Please enter a longitude value";

std::string controlText(CDataExchange* pDX, int id)
{
    CWnd* c = pDX->PrepareCtrlWnd(id);
    CString text;
    if (c)
        c->GetWindowText(text);
    return text.GetString();
}

void setControlText(CDataExchange* pDX, int id, const std::string& text)
{
    if (CWnd* c = pDX->PrepareCtrlWnd(id))
        c->SetWindowText(text.c_str());
}

// Shows the value in the control, or reads it back; an empty text is the null value when asked.
void exchangeConverted(CDataExchange* pDX, int id, double& value, vorna::tRealConverter& converter,
                       const char* message, bool emptyIsNull)
{
    if (!pDX->m_bSaveAndValidate) {
        if (emptyIsNull && value == kNull) {
            setControlText(pDX, id, {});
            return;
        }
        converter.SetValue(value);
        setControlText(pDX, id, Utf16ToUtf8(converter.AsWideText()));
        return;
    }
    pDX->PrepareEditCtrl(id);
    const std::string text = controlText(pDX, id);
    if (emptyIsNull && text.empty()) {
        value = kNull;
        return;
    }
    // Only lengths and heights may be left empty; the converters would take an empty text for null.
    if (text.empty() || converter.FromWideText(Utf8ToUtf16(text)).Failed()) {
        if (message && *message)
            AfxMessageBox(message, MB_OK | MB_ICONWARNING);
        pDX->Fail();
    }
    value = converter.Value();
}

}  // namespace vorna_property_sheet_detail

// ---- sheets ----------------------------------------------------------------------------------------

CPropertySheetEx2::CPropertySheetEx2(const char* caption, BOOL readOnly, CWnd* parent)
    : CPropertySheet(caption, parent), m_bReadOnly(readOnly)
{
}

void CPropertySheetEx2::SavePages()
{
    if (m_bReadOnly)
        return;
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* p = dynamic_cast<CPropertyPageEx2*>(GetPage(i)); p && p->m_bCreated && p->m_bToSave)
            p->SaveData();
}

CVornaPropertySheet::CVornaPropertySheet(const char* caption, CVornaDoc* document, CVornaRecord* record,
                                         BOOL readOnly)
    : CPropertySheetEx2(caption, readOnly, nullptr), m_pRecord(record), m_pDocument(document)
{
}

CVornaPropertySheet::CVornaPropertySheet(const char* caption, CVornaDoc* document, BOOL readOnly, CWnd* parent)
    : CPropertySheetEx2(caption, readOnly, parent), m_pDocument(document)
{
}

BOOL CVornaPropertySheet::OnInitDialog()
{
    const BOOL result = CPropertySheetEx2::OnInitDialog();
    ModifyStyle(WS_SYSMENU, 0);
    if (m_bReadOnly) {
        CString caption;
        GetWindowText(caption);
        SetWindowText((std::string(caption.GetString()) + "    [Read Only]").c_str());
    }
    return result;
}

// ---- pages -------------------------------------------------------------------------------------------

CPropertyPageEx2::CPropertyPageEx2(UINT idTemplate, CPropertySheetEx2* sheet) : CPropertyPage(idTemplate), m_pOwner(sheet)
{
}

UINT CPropertyPageEx2::SetFocusAgainMessage()
{
    static const UINT message = RegisterWindowMessage("SetFocusAgain");
    return message;
}

BOOL CPropertyPageEx2::OnInitDialog()
{
    m_bGoingBack = FALSE;
    m_bCreated = TRUE;
    m_bToSave = TRUE;
    return CPropertyPage::OnInitDialog();
}

BOOL CPropertyPageEx2::OnSetActive()
{
    m_bToSave = TRUE;
    CPropertySheet* sheet = GetSheet();
    if (sheet && sheet->IsWizard()) {
        const int count = sheet->GetPageCount();
        const int index = sheet->GetPageIndex(this);
        DWORD buttons = 0;
        if (count == 1)
            buttons = PSWIZB_FINISH;
        else if (index == 0)
            buttons = PSWIZB_NEXT;
        else if (index == count - 1)
            buttons = PSWIZB_BACK | PSWIZB_FINISH;
        else
            buttons = PSWIZB_BACK | PSWIZB_NEXT;
        sheet->SetWizardButtons(buttons);
    }
    return CPropertyPage::OnSetActive();
}

BOOL CPropertyPageEx2::OnKillActive()
{
    BOOL ok = CPropertyPage::OnKillActive();
    if (ok && !m_bGoingBack && !(m_pOwner && m_pOwner->m_bReadOnly))
        ok = ValidateData();
    m_bGoingBack = FALSE;
    return ok;
}

LRESULT CPropertyPageEx2::OnWizardBack()
{
    m_bGoingBack = TRUE;
    m_bToSave = FALSE;
    return 0;
}

BOOL CPropertyPageEx2::OnWizardFinish()
{
    if (OnKillActive() && CPropertyPage::OnWizardFinish()) {
        if (m_pOwner)
            m_pOwner->SavePages();
        return TRUE;
    }
    PostMessage(SetFocusAgainMessage(), 0, 0);
    return FALSE;
}

void CPropertyPageEx2::OnOK()
{
    if (m_pOwner && !m_pOwner->m_bReadOnly)
        m_pOwner->SavePages();
    CPropertyPage::OnOK();
}

void CPropertyPageEx2::FailAt(CWnd* control, const char* message)
{
    m_pInvalidControl = control;
    if (control)
        control->SetFocus();
    if (message && *message)
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
}

BOOL CPropertyPageEx2::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == SetFocusAgainMessage()) {
        if (m_pInvalidControl && m_pInvalidControl->GetSafeHwnd())
            m_pInvalidControl->SetFocus();
        if (result)
            *result = 0;
        return TRUE;
    }
    return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}

// ---- data exchange -----------------------------------------------------------------------------------

std::string FormatPlainDouble(double value)
{
    if (value == vorna_property_sheet_detail::kNull)
        return {};
    std::string s = vorna_property_sheet_detail::format("%1.15lf", value);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s += '0';
    }
    return s;
}

void DDX_PlainDouble(CDataExchange* pDX, int id, double& value)
{
    if (!pDX->m_bSaveAndValidate) {
        CWnd* c = pDX->PrepareCtrlWnd(id);
        c->SetWindowText(FormatPlainDouble(value).c_str());
        return;
    }
    CWnd* c = pDX->PrepareEditCtrl(id) ? pDX->PrepareCtrlWnd(id) : nullptr;
    if (!c)
        pDX->Fail();
    if (c->GetWindowTextLength() == 0) {
        value = vorna_property_sheet_detail::kNull;
        return;
    }
    DDX_Text(pDX, id, value);
}

void DDX_WideText(CDataExchange* pDX, int id, std::u16string& value)
{
    CString text(pDX->m_bSaveAndValidate ? "" : Utf16ToUtf8(value).c_str());
    DDX_Text(pDX, id, text);
    if (pDX->m_bSaveAndValidate)
        value = Utf8ToUtf16(text.GetString());
}

void DDX_NarrowText(CDataExchange* pDX, int id, std::string& value)
{
    CString text(pDX->m_bSaveAndValidate ? "" : value.c_str());
    DDX_Text(pDX, id, text);
    if (pDX->m_bSaveAndValidate)
        value = text.GetString();
}

void DDX_RecordName(CDataExchange* pDX, int id, std::u16string& value)
{
    std::u16string text = value;
    DDX_WideText(pDX, id, text);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (text.size() > 32) {
        AfxMessageBox("Please enter no more than 32 characters.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = text;
}

void DDX_ExportName(CDataExchange* pDX, int id, std::string& value)
{
    std::string text = value;
    DDX_NarrowText(pDX, id, text);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (text.size() > 32) {
        AfxMessageBox("Please enter no more than 32 characters.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (vorna_property_sheet_detail::lower(text) == "latitude/longitude") {
        AfxMessageBox(("\"" + text + "\" is a reserved name\nPlease enter a different name.").c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = text;
}

std::string RangeErrorText(const tRangeReport& check, int kind)
{
    using namespace vorna_property_sheet_detail;
    if (kind == 7)
        return "Calculated value of the Ground Coordinate Scalar is invalid!\nPlease alter the parameters to produce a "
               "valid result.";
    if (check.result == 1)
        return "Null Entries are not permitted";
    if (check.result == 2)
        return fill("Value entered is too high\nEnter a value between\n%s and %s.", bound(kind, check.minimum, false),
                    bound(kind, check.maximum, false));
    if (check.result == 3)
        return fill("Value entered is too low\nEnter a value between\n%s and %s.", bound(kind, check.minimum, false),
                    bound(kind, check.maximum, false));
    if (check.result == 4)
        return fill("Value entered is not valid\nPlease enter a value other than\n%s.", bound(kind, check.excluded, true));
    return {};
}

tRangeReport RangeReportOf(const tParameterCheck& check)
{
    tRangeReport report;
    report.result = check.Status;
    report.index = check.FieldId;
    report.maximum = check.Maximum;
    report.minimum = check.Minimum;
    report.excluded = check.Excluded;
    return report;
}

CWnd* ReportRangeError(CPropertyPageEx2* page, const tRangeReport& check, int count, const int* controls,
                       const int* kinds)
{
    if (check.index < 0 || check.index >= count)
        return nullptr;
    const std::string text = RangeErrorText(check, kinds[check.index]);
    CWnd* control = page->GetDlgItem(controls[check.index]);
    page->FailAt(control, text.c_str());
    return control;
}

// ---- converted values ----------------------------------------------------------------------------

void DDX_ConvertedReal(CDataExchange* pDX, int id, double& value, vorna::tRealConverter& converter, const char* message)
{
    vorna_property_sheet_detail::exchangeConverted(pDX, id, value, converter, message, true);
}

void DDX_ConvertedAngle(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter& converter,
                        const char* message)
{
    vorna_property_sheet_detail::exchangeConverted(pDX, id, value, converter, message, false);
}

void DDX_ConvertedNumber(CDataExchange* pDX, int id, double& value, vorna::tRealConverter& converter,
                         const char* message)
{
    vorna_property_sheet_detail::exchangeConverted(pDX, id, value, converter, message, false);
}

void CVornaPropertyPage::rememberFailure(CDataExchange* pDX, int id)
{
    if (pDX->m_bSaveAndValidate)
        m_pInvalidControl = GetDlgItem(id);
}

// Each typed exchange keeps the failing control before the failure ends the exchange.
#define VORNA_PAGE_EXCHANGE(call)                                                                                      \
    try {                                                                                                              \
        call;                                                                                                          \
    } catch (...) {                                                                                                    \
        rememberFailure(pDX, id);                                                                                      \
        throw;                                                                                                         \
    }

void CVornaPropertyPage::DDX_Length(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedReal(pDX, id, value,
                                          converter ? *converter : CVornaAppManager::Get().m_distanceConverter,
                                          kEnterNumber))
}

void CVornaPropertyPage::DDX_Height(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedReal(pDX, id, value,
                                          converter ? *converter : CVornaAppManager::Get().m_heightConverter,
                                          kEnterNumber))
}

void CVornaPropertyPage::DDX_Angle(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedAngle(pDX, id, value,
                                           converter ? *converter : CVornaAppManager::Get().m_angleConverter,
                                           kEnterNumber))
}

void CVornaPropertyPage::DDX_Latitude(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedAngle(pDX, id, value,
                                           converter ? *converter : CVornaAppManager::Get().m_latitudeConverter,
                                           kEnterLatitude))
}

void CVornaPropertyPage::DDX_Longitude(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedAngle(pDX, id, value,
                                           converter ? *converter : CVornaAppManager::Get().m_longitudeConverter,
                                           kEnterLongitude))
}

void CVornaPropertyPage::DDX_Number(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter)
{
    using namespace vorna_property_sheet_detail;
    VORNA_PAGE_EXCHANGE(DDX_ConvertedNumber(pDX, id, value,
                                            converter ? *converter : CVornaAppManager::Get().m_realConverter15,
                                            kEnterNumber))
}

#undef VORNA_PAGE_EXCHANGE

// ---- tooltips ------------------------------------------------------------------------------------

BOOL CVornaPropertyPage::OnInitDialog()
{
    // Every field and the sheet's tabs in the settings' default font, when they name one.
    if (CFont* font = CVornaAppManager::Get().DefaultFont()) {
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (CTabCtrl* tabs = GetSheet() ? GetSheet()->GetTabControl() : nullptr)
            tabs->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (!m_toolTip.GetSafeHwnd())
        m_toolTip.Create(this, WS_VISIBLE | TTS_ALWAYSTIP);
    return CPropertyPageEx2::OnInitDialog();
}

BOOL CVornaPropertyPage::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.GetSafeHwnd() && msg)
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CPropertyPageEx2::PreTranslateMessage(msg);
}

BOOL CVornaPropertyPage::AddToolTip(int controlId, const char* text)
{
    CWnd* control = GetDlgItem(controlId);
    return control && m_toolTip.GetSafeHwnd() ? m_toolTip.AddTool(control, text) : FALSE;
}

// ---- name edits ----------------------------------------------------------------------------------

void DDX_NameControl(CDataExchange* pDX, int id, CUnicodeEdit& nameEdit, CEdit* exportNameEdit)
{
    if (!nameEdit.GetSafeHwnd() && !nameEdit.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd))
        pDX->Fail();
    nameEdit.SetCompanion(exportNameEdit && exportNameEdit->GetSafeHwnd() ? exportNameEdit : nullptr);
}

LRESULT CFilteredEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr UINT kPaste = 0x0302;  // WM_PASTE
    if (message == WM_CHAR) {
        if (wParam > 0xFF || !Accepts(static_cast<unsigned char>(wParam))) {
            MessageBeep(MB_ICONWARNING);
            return 0;
        }
        TypeCharacterInto(*this, wParam);
        return 0;
    }
    if (message != kPaste)
        return CEdit::WindowProc(message, wParam, lParam);
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    CString all;
    GetWindowText(all);
    std::string text = all.GetString();
    text = text.substr(0, std::min<std::size_t>(text.find_first_of("\r\n"), 260));
    int start = 0, end = 0;
    GetSel(start, end);
    std::string kept;
    int caret = end;
    bool removed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Accepts(static_cast<unsigned char>(text[i]))) {
            kept += text[i];
            continue;
        }
        removed = true;
        if (static_cast<int>(i) < end)
            caret -= 1;  // positions count bytes
    }
    if (!removed)
        return result;
    caret = std::max(0, std::min(caret, static_cast<int>(kept.size())));
    CEdit::SetWindowText(kept.c_str());
    SetSel(caret, caret);
    MessageBeep(MB_ICONWARNING);
    return result;
}

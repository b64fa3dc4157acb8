#include "coordsys/sheets/CVornaPropertySheet.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"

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

CWnd* ReportRangeError(CPropertyPageEx2* page, const tRangeReport& check, int count, const int* controls,
                       const int* kinds)
{
    using namespace vorna_property_sheet_detail;
    if (check.index < 0 || check.index >= count)
        return nullptr;
    const int kind = kinds[check.index];
    std::string text;
    if (kind == 7)
        text = "Calculated value of the Ground Coordinate Scalar is invalid!\nPlease alter the parameters to produce a "
               "valid result.";
    else if (check.result == 1)
        text = "Null Entries are not permitted";
    else if (check.result == 2)
        text = fill("Value entered is too high\nEnter a value between\n%s and %s.", bound(kind, check.minimum, false),
                    bound(kind, check.maximum, false));
    else if (check.result == 3)
        text = fill("Value entered is too low\nEnter a value between\n%s and %s.", bound(kind, check.minimum, false),
                    bound(kind, check.maximum, false));
    else if (check.result == 4)
        text = fill("Value entered is not valid\nPlease enter a value other than\n%s.", bound(kind, check.excluded, true));
    CWnd* control = page->GetDlgItem(controls[check.index]);
    page->FailAt(control, text.c_str());
    return control;
}

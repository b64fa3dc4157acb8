// Dialogs, UpdateData and the standard exchange and validation functions.
#include "platform/mfc/Dialog.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

const UINT kDialogMessageType = MB_OK | MB_ICONEXCLAMATION;

// Only spaces and tabs at the ends go, so " 12 " parses as 12 while "1 2" is still refused.
CString DialogTrimmed(CWnd* ctl)
{
    CString text = ctl->GetWindowTextString();
    text.Trim(" \t");
    return text;
}

// A whole decimal integer with an optional sign; false for anything else or outside the limits.
bool DialogParseInteger(const CString& text, long long minimum, long long maximum, long long& value)
{
    // The sign is consumed before the digit test, so "-5" gives -5, while "", "-" and "+-5" are
    // refused for want of a digit.
    const char* p = text.GetString();
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p++ - '0');
        // The cap is tested after each digit, so v is at most 0xFFFFFFFFFF before the next
        // multiplication by ten, and a long run of digits cannot overflow 64 bits.
        if (v > 0xFFFFFFFFFFull) return false;
    }
    // Anything left after the digits refuses the whole text, so "12a" and "1.5" are no integers.
    if (*p) return false;
    const long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (s < minimum || s > maximum) return false;
    value = s;
    return true;
}

// The whole text must be one finite number of magnitude up to limit; value is written only on
// success.
bool DialogParseReal(const CString& text, double limit, double& value)
{
    const char* s = text.GetString();
    if (!*s) return false;
    char* end = nullptr;
    // strtod reports a range error only through errno and does not clear it on success, so an
    // older ERANGE would refuse a good number.
    errno = 0;
    const double v = std::strtod(s, &end);
    if (end == s || *end || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > limit) return false;
    value = v;
    return true;
}

// Fail throws, so the message has to come first and nothing after a call to this function runs.
// The focus moves to the refused control once the message box has returned.
void DialogFailWith(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, kDialogMessageType);
    pDX->Fail();
}

// Shared by the integer forms of DDX_Text. T may be narrower than long long, so the limits passed
// in must lie within T for the cast to keep the value.
template <typename T>
void DialogExchangeInteger(CDataExchange* pDX, int id, T& value, long long minimum, long long maximum, const char* format,
                           const char* refusal)
{
    CWnd* ctl = pDX->PrepareCtrlWnd(id);
    pDX->m_bEditLastControl = dynamic_cast<CEdit*>(ctl) ? TRUE : FALSE;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // A refusal leaves by exception, so value keeps its old content. With a minimum of 0, "-1"
        // parses as -1 and is refused here instead of wrapping round in an unsigned T.
        if (!DialogParseInteger(DialogTrimmed(ctl), minimum, maximum, v)) DialogFailWith(pDX, refusal);
        value = static_cast<T>(v);
    } else {
        CString text;
        text.Format(format, static_cast<long long>(value));
        ctl->SetWindowText(text);
    }
}

// The counterpart for double and float: limit keeps the cast to T in range, and digits is the
// number of significant digits shown when loading.
template <typename T>
void DialogExchangeReal(CDataExchange* pDX, int id, T& value, double limit, int digits)
{
    CWnd* ctl = pDX->PrepareCtrlWnd(id);
    pDX->m_bEditLastControl = dynamic_cast<CEdit*>(ctl) ? TRUE : FALSE;
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!DialogParseReal(DialogTrimmed(ctl), limit, v)) DialogFailWith(pDX, "Enter a number.");
        value = static_cast<T>(v);
    } else {
        CString text;
        // With 6 digits the float nearest to 0.1 shows as 0.1; its widened double value would show
        // stray digits at a higher precision.
        text.Format("%.*g", digits, static_cast<double>(value));
        ctl->SetWindowText(text);
    }
}

// Finds the control and requires it to be of class C. Fail does not return, so callers can use the
// result without a null test.
template <typename C>
C* DialogControl(CDataExchange* pDX, int id)
{
    CWnd* ctl = pDX->PrepareCtrlWnd(id);
    auto* typed = dynamic_cast<C*>(ctl);
    if (!typed) pDX->Fail();
    return typed;
}

// Both bounds are allowed values. Nothing is checked when loading, so a member outside its range
// can still be shown.
template <typename T>
void DialogCheckRange(CDataExchange* pDX, T value, T minimum, T maximum, const CString& message)
{
    if (!pDX->m_bSaveAndValidate) return;
    if (value < minimum || value > maximum) DialogFailWith(pDX, message);
}

template <typename T>
void DialogCheckIntegerRange(CDataExchange* pDX, T value, T minimum, T maximum)
{
    CString m;
    // Each branch pairs the conversion with an argument of the same signedness, as Format takes
    // its arguments unchecked.
    if constexpr (std::is_signed_v<T>)
        m.Format("Enter an integer between %lld and %lld.", static_cast<long long>(minimum), static_cast<long long>(maximum));
    else
        m.Format("Enter an integer between %llu and %llu.", static_cast<unsigned long long>(minimum),
                 static_cast<unsigned long long>(maximum));
    DialogCheckRange(pDX, value, minimum, maximum, m);
}

} // namespace

// ---- CDataExchange

CWnd* CDataExchange::PrepareCtrlWnd(int id)
{
    // Each DDX_ function here that finds its control through this call also sets what a following
    // DDV_ check and Fail refer to. With id 0 recorded, no control is taken for the refused one.
    CWnd* ctl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!ctl) {
        // A control the dialog does not have: the exchange cannot be done.
        m_idLastControl = 0;
        throw CUserException();
    }
    m_idLastControl = static_cast<UINT>(id);
    // Cleared for every control; a caller that knows it has an edit sets it again afterwards.
    m_bEditLastControl = FALSE;
    return ctl;
}

HWND CDataExchange::PrepareCtrl(int id) { return PrepareCtrlWnd(id)->m_hWnd; }

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND h = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // A failure while loading moves no focus; it only ends the exchange.
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl) {
        if (CWnd* ctl = m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl))) {
            ctl->SetFocus();
            if (auto* edit = dynamic_cast<CEdit*>(ctl)) edit->SetSel(0, -1);
        }
    }
    throw CUserException();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    // DoDataExchange runs its calls in order and a refusal cuts it short: members read before the
    // refused one already hold their new values, later ones keep their old. Other exception types
    // pass through to the caller.
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

// ---- CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_COMMAND(IDHELP, PressHelp)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// Only stores the arguments; no window exists until DoModal or Create. The parent kept here is
// used by DoModal, while Create takes its own.
CDialog::CDialog(UINT idTemplate, CWnd* parent) : m_nIDTemplate(idTemplate), m_pDialogOwner(parent) {}

// By this time the derived part is gone, so handlers run by DestroyWindow reach CDialog's versions
// and not a derived class's overrides.
CDialog::~CDialog()
{
    if (m_hWnd) DestroyWindow();
}

BOOL CDialog::CreateDialogWindow(const CDialogRes& dialogTemplate, CWnd* parent)
{
    if (m_hWnd) return FALSE;
    // Only the address is kept, so the template must outlive its use through GetTemplate or a
    // later DoModal.
    m_pTemplate = &dialogTemplate;
    // Clears what an earlier run left, so the same object can be opened again. A result of -1
    // means that none has been given yet.
    m_bEnded = false;
    m_nModalResult = -1;
    m_bDialogUnits = true;
    // The window stays hidden while its controls are made and OnInitDialog runs; the callers show
    // it afterwards.
    const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    const bool child = (style & WS_CHILD) != 0;
    if (!CWnd::Create(nullptr, dialogTemplate.caption, style, dialogTemplate.rect, child ? parent : nullptr, m_nIDTemplate))
        return FALSE;
    // A child dialog gets the parent at creation; any other has no parent window and is tied to it
    // as its owner.
    if (!child) SetOwner(parent);
    if (!CreateControls(dialogTemplate.items)) {
        DestroyWindow();
        return FALSE;
    }
    // The default button is the template's default push button, as the dialog manager makes it.
    if (!m_bDefIDSet) {
        // IDOK stands unless a default push button is found, and the first one in template order
        // wins. An id given through SetDefID before creation skips the search.
        m_nDefID = IDOK;
        for (const CDialogItemRes& item : dialogTemplate.items)
            if (item.kind == "button" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                m_nDefID = item.id;
                break;
            }
    }
    // The focus goes to the first control that takes it, unless OnInitDialog set it (FALSE).
    m_bFocusChosenOnInit = false;
    // Reaches OnInitDialog through DefWindowProc unless a derived class handles the message
    // itself. The controls and the default id must exist by now, since OnInitDialog may use them.
    const LRESULT defaultFocus = SendMessage(WM_INITDIALOG, 0, 0);
    m_bFocusChosenOnInit = !defaultFocus;
    // OnInitDialog may have destroyed the window, so the handle is tested again here and for the
    // return value.
    if (defaultFocus && m_hWnd) {
        for (CWnd* ctl : GetChildren()) {
            if ((ctl->GetStyle() & WS_TABSTOP) && ctl->IsWindowEnabled() && (ctl->GetStyle() & WS_VISIBLE)) {
                ctl->SetFocus();
                break;
            }
        }
    }
    return m_hWnd != nullptr;
}

// The dialog's own answers to messages; what it does not know goes on to CWnd.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return OnInitDialog();
    if (message == WM_COMMANDHELP) {
        DWORD_PTR context = static_cast<DWORD_PTR>(lParam);
        // A context sent with the message wins over the dialog's own help id. If both are 0,
        // context stays 0 and the contents are shown.
        if (context == 0 && m_nIDHelp != 0) context = HID_BASE_RESOURCE + m_nIDHelp;
        if (CWinApp* app = AfxGetApp()) app->WinHelp(context, context ? HELP_CONTEXT : HELP_CONTENTS);
        return TRUE;
    }
    if (message == WM_CLOSE) {
        // Closing a dialog is cancelling it.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::Create(UINT idTemplate, CWnd* parent)
{
    // Set before the lookup, so GetTemplateID answers this id even when the template is not found.
    m_nIDTemplate = idTemplate;
    const CDialogRes* t = CUiResources::FindDialog(idTemplate);
    if (!t) return FALSE;
    return CreateIndirect(*t, parent);
}

// Does not touch m_nIDTemplate: a dialog made this way without an id keeps 0, which lets DoModal
// fall back on the stored template.
BOOL CDialog::CreateIndirect(const CDialogRes& dialogTemplate, CWnd* parent)
{
    m_bModal = false;
    if (!CreateDialogWindow(dialogTemplate, parent)) return FALSE;
    if (dialogTemplate.style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
    if (!(GetStyle() & WS_CHILD)) AnnounceTopLevel();
    return TRUE;
}

namespace {

// WM_DISABLEMODAL to the window and every window below it, the dialog itself left out.
void TellDisableModal(CWnd& wnd, const CWnd* dialog)
{
    if (&wnd == dialog || !wnd.m_hWnd) return;
    wnd.SendMessage(WM_DISABLEMODAL, 0, 0);
    const std::vector<CWnd*> children = wnd.GetChildren();  // a handler may change the list
    for (CWnd* child : children)
        if (child) TellDisableModal(*child, dialog);
}

} // namespace

// Creates the window, disables the owner, runs the loop, then undoes this in turn. The object
// outlives its window, so members filled by OnOK can be read after the return.
INT_PTR CDialog::DoModal()
{
    const CDialogRes* t = m_pTemplate && !m_nIDTemplate ? m_pTemplate : CUiResources::FindDialog(m_nIDTemplate);
    if (!t) return -1;
    // Set before creation because OnInitDialog may already call EndDialog, which chooses its way
    // of ending by this flag.
    m_bModal = true;
    CWnd* owner = m_pDialogOwner ? m_pDialogOwner : AfxGetMainWnd();
    if (!CreateDialogWindow(*t, owner)) {
        m_bModal = false;
        return -1;
    }
    // The owner takes no input while the dialog runs, and its windows hear that a modal state began.
    const bool disableOwner = owner && owner->m_hWnd && owner->IsWindowEnabled();
    // True only if this call found the owner enabled. An owner that was already disabled, as by an
    // outer modal dialog, is left so at the end.
    if (disableOwner) {
        owner->EnableWindow(FALSE);
        TellDisableModal(*owner, this);
    }
    // When OnInitDialog has ended the dialog, it is never shown and no loop starts.
    if (!m_bEnded) {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
        // The loop can return without EndDialog having been called; a result still at -1 then
        // counts as IDCANCEL, so -1 stays reserved for a dialog that could not be made.
        if (!m_bEnded) EndDialog(m_nModalResult == -1 ? IDCANCEL : m_nModalResult);
    }
    // The owner's window may have been destroyed during the loop, so its handle is tested again.
    if (disableOwner && owner->m_hWnd) owner->EnableWindow(TRUE);
    // Kept aside because handlers run by DestroyWindow could call EndDialog and change the member;
    // it is put back below.
    const int result = m_nModalResult;
    if (m_hWnd) DestroyWindow();
    m_bModal = false;
    m_nModalResult = result;
    return result;
}

// Does not destroy the window. A modal one goes when DoModal leaves its loop, and a modeless one
// stays hidden with its controls still there.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    if (m_bModal) EndModalLoop(result);
    else if (m_hWnd) ShowWindow(SW_HIDE);
}

// An override that does not call this version must load the controls itself. TRUE asks for the
// default focus; FALSE keeps the focus the override has set.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// An override that calls this version cannot take its return as acceptance: after a refused value
// the dialog is still open, and IsEnded tells the two apart.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl()
{
    const auto& kids = GetChildren();
    if (kids.empty()) return;
    auto at = std::find(kids.begin(), kids.end(), GetFocus());
    // Without a focused control the search starts from the last one, so the first tried is index
    // 0. With four controls and the focus on index 2, the order is 3, 0, 1, 2.
    const size_t start = at == kids.end() ? kids.size() - 1 : static_cast<size_t>(at - kids.begin());
    for (size_t k = 1; k <= kids.size(); ++k) {
        CWnd* w = kids[(start + k) % kids.size()];
        if ((w->GetStyle() & WS_TABSTOP) && w->IsWindowEnabled() && (w->GetStyle() & WS_VISIBLE)) {
            GotoDlgCtrl(w);
            return;
        }
    }
}

void CDialog::GotoDlgCtrl(CWnd* ctl)
{
    if (!ctl) return;
    ctl->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(ctl)) edit->SetSel(0, -1);
}

void CDialog::PressEnter()
{
    CWnd* button = GetDlgItem(static_cast<int>(m_nDefID));
    if (auto* b = dynamic_cast<CButton*>(button)) {
        b->Click();
        return;
    }
    // Reached when the default id belongs to no CButton. The command is sent even if no such
    // control exists, but not if the control is disabled.
    if (!button || button->IsWindowEnabled()) SendMessage(WM_COMMAND, MAKEWPARAM(m_nDefID, BN_CLICKED), 0);
}

// Sent as a command, so a derived message map or an OnCancel override takes part just as for the
// Cancel button.
void CDialog::PressEscape() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::PressHelp() { SendMessage(WM_COMMANDHELP, 0, 0); }

// ---- exchange functions

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    CWnd* ctl = pDX->PrepareCtrlWnd(id);
    pDX->m_bEditLastControl = dynamic_cast<CEdit*>(ctl) ? TRUE : FALSE;
    // The text is taken as it stands, without the trimming that the number forms do.
    if (pDX->m_bSaveAndValidate) ctl->GetWindowText(value);
    else ctl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    DialogExchangeInteger(pDX, id, value, INT_MIN, INT_MAX, "%lld", "Enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    // The limits admit 0 to 4294967295, so 0 passes and "4294967296" is refused.
    DialogExchangeInteger(pDX, id, value, 0, UINT_MAX, "%lld", "Enter a positive integer.");
}

void DDX_Text(CDataExchange* pDX, int id, long& value)
{
    // LONG of the original platform: 32 bits.
    DialogExchangeInteger(pDX, id, value, INT_MIN, INT_MAX, "%lld", "Enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int id, short& value)
{
    DialogExchangeInteger(pDX, id, value, SHRT_MIN, SHRT_MAX, "%lld", "Enter an integer between -32768 and 32767.");
}

void DDX_Text(CDataExchange* pDX, int id, double& value) { DialogExchangeReal(pDX, id, value, DBL_MAX, DBL_DIG); }

void DDX_Text(CDataExchange* pDX, int id, float& value) { DialogExchangeReal(pDX, id, value, FLT_MAX, FLT_DIG); }

// Loading may change the member as well as the box: a value of 5 is set to BST_UNCHECKED.
void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* button = DialogControl<CButton>(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        value = button->GetCheck();
    } else {
        // A value that is no check state clears the box.
        if (value < BST_UNCHECKED || value > BST_INDETERMINATE) value = BST_UNCHECKED;
        button->SetCheck(value);
    }
}

// Walks the dialog's children in order from the given control. Only radio buttons are counted: for
// radio, static, radio, checking the last gives 1.
void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    CWnd* first = pDX->PrepareCtrlWnd(id);
    CWnd* dlg = pDX->m_pDlgWnd;
    const auto& kids = dlg->GetChildren();
    auto at = std::find(kids.begin(), kids.end(), first);
    int index = 0;
    int checked = -1;
    for (auto it = at; it != kids.end(); ++it) {
        // The first control normally carries WS_GROUP itself, so only a later one ends the group.
        if (it != at && ((*it)->GetStyle() & WS_GROUP)) break;
        auto* radio = dynamic_cast<CButton*>(*it);
        if (!radio || !radio->IsRadio()) continue;
        if (pDX->m_bSaveAndValidate) {
            if (radio->GetCheck() == BST_CHECKED && checked < 0) checked = index;
        } else {
            // Each button is set, not just the chosen one, so a value of -1 or one past the end
            // clears the whole group.
            radio->SetCheck(index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
    if (pDX->m_bSaveAndValidate) value = checked;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* combo = DialogControl<CComboBox>(pDX, id);
    if (pDX->m_bSaveAndValidate) index = combo->GetCurSel();
    else combo->SetCurSel(index);
}

namespace {
// Saving reads the text in both forms; exact matters only when loading, where it chooses between
// an equal item and one that starts with the text.
void DialogExchangeComboString(CDataExchange* pDX, int id, CString& value, bool exact)
{
    auto* combo = DialogControl<CComboBox>(pDX, id);
    if (pDX->m_bSaveAndValidate) {
        combo->GetWindowText(value);
        return;
    }
    const int at = exact ? combo->FindStringExact(-1, value) : combo->FindString(-1, value);
    if (at >= 0) {
        combo->SetCurSel(at);
        // After a prefix match the edit text is not overwritten: with "Ar" and an item "Arial",
        // the item stays as selected. After an exact match the edit part gets the member's own
        // text.
        if (!combo->IsDropList() && exact) combo->SetWindowText(value);
    } else {
        // Not in the list: an editable combo box shows the text; a drop list keeps no selection.
        combo->SetCurSel(-1);
        combo->SetWindowText(value);
    }
}
} // namespace

void DDX_CBString(CDataExchange* pDX, int id, CString& value) { DialogExchangeComboString(pDX, id, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value) { DialogExchangeComboString(pDX, id, value, true); }

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    // An attached member is left alone, so the later UpdateData calls of the same dialog pass
    // straight through.
    if (control.m_hWnd) return;
    pDX->PrepareCtrlWnd(id);
    if (!control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd)) {
        pDX->m_idLastControl = 0;
        throw CUserException();
    }
}

// ---- validation functions

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    DialogCheckIntegerRange(pDX, value, minimum, maximum);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minimum, UINT maximum)
{
    DialogCheckIntegerRange(pDX, value, minimum, maximum);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minimum, double maximum)
{
    CString m;
    // The text is built on every call, but DialogCheckRange shows it only when saving an
    // out-of-range value.
    m.Format("Enter a number between %.*g and %.*g.", DBL_DIG, minimum, DBL_DIG, maximum);
    DialogCheckRange(pDX, value, minimum, maximum, m);
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minimum, float maximum)
{
    CString m;
    m.Format("Enter a number between %.*g and %.*g.", FLT_DIG, static_cast<double>(minimum), FLT_DIG, static_cast<double>(maximum));
    DialogCheckRange(pDX, value, minimum, maximum, m);
}

// Must directly follow the DDX_ call for the same control, because the limit goes to whichever
// control was exchanged last.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (!pDX->m_bSaveAndValidate) {
        CWnd* ctl = pDX->m_pDlgWnd->GetDlgItem(static_cast<int>(pDX->m_idLastControl));
        if (auto* edit = dynamic_cast<CEdit*>(ctl)) edit->SetLimitText(static_cast<UINT>(maxChars));
        else if (auto* combo = dynamic_cast<CComboBox*>(ctl)) combo->LimitText(maxChars);
        return;
    }
    // The limit itself is allowed: with maxChars 10, a length of 10 passes and 11 is refused.
    if (value.GetLength() > maxChars) {
        CString m;
        m.Format("Enter no more than %d characters.", maxChars);
        DialogFailWith(pDX, m);
    }
}

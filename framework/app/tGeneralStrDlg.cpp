// The framework's text entry and message dialogs.
#include "framework/app/tGeneralStrDlg.h"

#include "framework/app/DesktopResources.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

// Runs two modal dialogs over shared desktop resources, which must load before either opens. The
// text dialog checks its entry in DoDataExchange and stores it only once accepted. The message
// dialog is reached through Msg and runs the callback from OnCommand without closing. The array of
// names is kept as a pointer, so it must outlive the dialog.
tGeneralStrDlg::tGeneralStrDlg(const tString& caption, const tString& prompt, const tArrayOfStrings* namesInUse,
                               const tString& refusedChars, CWnd* parent)
    : tDialog(IDD_DESKTOP_TEXT, parent), m_caption(caption), m_prompt(prompt), m_names(namesInUse), m_refused(refusedChars)
{
}

INT_PTR tGeneralStrDlg::DoModal()
{
    // Without the resources no dialog opens, and -1 keeps this apart from IDOK and IDCANCEL.
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

BOOL tGeneralStrDlg::OnInitDialog()
{
    if (!m_caption.IsEmpty()) SetWindowText(m_caption);
    SetDlgItemText(IDC_DESKTOP_TEXT_PROMPT, m_prompt);
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_DESKTOP_TEXT_EDIT))) edit->SetLimitText(static_cast<UINT>(m_nMaximum));
    return tDialog::OnInitDialog();
}

void tGeneralStrDlg::DoDataExchange(CDataExchange* pDX)
{
    // The exchange works on a copy, so a refused entry leaves m_text as it was.
    CString text = m_text;
    DDX_Text(pDX, IDC_DESKTOP_TEXT_EDIT, text);
    if (!pDX->m_bSaveAndValidate) return;
    // Trimming comes before the checks, so blanks alone count as empty and "P1 " collides with an
    // existing "p1".
    text.Trim(" \t");
    const char* refusal = nullptr;
    if (text.IsEmpty())
        refusal = "Enter a name.";
    else if (text.GetLength() > m_nMaximum)
        refusal = "The name is too long.";
    else if (!m_refused.IsEmpty() && text.FindOneOf(m_refused) >= 0)
        refusal = "The name holds a character that is not allowed.";
    else if (m_names)
        for (int i = 0; i < m_names->GetSize(); ++i)
            if (text.CompareNoCase(m_names->GetAt(i)) == 0) refusal = "That name is in use already.";
    if (refusal) {
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        // In MFC, Fail throws, which ends the exchange here; the assignment below is reached only
        // by accepted text.
        pDX->Fail();
    }
    m_text = tString(text);
}

tMessageDlg::tMessageDlg(const tString& message, tCallback callback, const tString& extraCaption, CWnd* parent)
    : tDialog(IDD_DESKTOP_MESSAGE, parent), m_message(message), m_callback(callback), m_extra(extraCaption)
{
}

int tMessageDlg::Msg(const tString& message, tCallback callback, const tString& extraCaption, CWnd* parent)
{
    if (!DesktopLoadResources()) return IDCANCEL;
    tMessageDlg dlg(message, callback, extraCaption, parent);
    // Every result but IDOK, a failed opening included, becomes IDCANCEL.
    return dlg.DoModal() == IDOK ? IDOK : IDCANCEL;
}

BOOL tMessageDlg::OnInitDialog()
{
    SetDlgItemText(IDC_DESKTOP_MESSAGE_TEXT, m_message);
    if (CWnd* extra = GetDlgItem(IDC_DESKTOP_MESSAGE_EXTRA)) {
        extra->SetWindowText(m_extra);
        // The button needs both a caption and a callback; with either one lacking it is hidden.
        extra->ShowWindow(m_extra.IsEmpty() || !m_callback ? SW_HIDE : SW_SHOWNORMAL);
    }
    return tDialog::OnInitDialog();
}

BOOL tMessageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_DESKTOP_MESSAGE_EXTRA && HIWORD(wParam) == BN_CLICKED) {
        if (m_callback) m_callback();
        // TRUE marks the click as handled, so the base class does not see it and the dialog stays
        // open.
        return TRUE;
    }
    return tDialog::OnCommand(wParam, lParam);
}

#pragma once
// Dialogs and data exchange.
//
// A CDialog is made from a dialog template (UiResources.h): the dialog window with one child
// control per template item, of the template's kind, id, text and style. Modal dialogs (DoModal) run
// their modal loop through the front end (Wnd.h: CFrontEnd::RunModal), which the Qt layer replaces
// and tests script; modeless dialogs (Create) are announced to the front end as top-level windows.
//
// DoModal answers the value given to EndDialog (IDOK from OnOK, IDCANCEL from OnCancel), or -1
// when the dialog could not be made (no template of that id). OnInitDialog runs before the loop
// (the base version loads the controls with UpdateData(FALSE)); EndDialog called from it ends the
// dialog at once.
//
// Data exchange: DoDataExchange calls the DDX_ and DDV_ functions below. UpdateData(TRUE) reads
// and checks the controls into the members; a refused value shows a message through the prompter,
// puts the focus on its control (an edit's text selected), and UpdateData answers FALSE, so OnOK
// keeps the dialog open. UpdateData(FALSE) writes the members into the controls.
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"

struct CDialogRes;

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CUserException {
public:
    void Delete() {}
};

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control of the last DDX_ call, which DDV_ calls and Fail refer to.
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // The control with the id, remembered as the last control; a missing control fails the exchange.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    CWnd* PrepareCtrlWnd(int id);
    // Ends the exchange as refused: when saving, the last control gets the focus (an edit's whole text
    // selected). Throws CUserException.
    [[noreturn]] void Fail();
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT idTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless creation from the template; TRUE when the dialog and its controls exist.
    virtual BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
    BOOL CreateIndirect(const CDialogRes& dialogTemplate, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    // Ends a modal dialog with the result (a modeless one is hidden).
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }
    bool IsModal() const { return m_bModal; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Focus moves between the controls with WS_TABSTOP.
    void NextDlgCtrl();
    void GotoDlgCtrl(CWnd* ctl);
    void SetDefID(UINT id)
    {
        m_nDefID = id;
        m_bDefIDSet = true;
    }
    DWORD GetDefID() const { return m_nDefID; }
    // The user presses Enter (the default button: the template's default push button, IDOK when it
    // has none, unless SetDefID changed it) or Escape (IDCANCEL).
    void PressEnter();
    void PressEscape();
    // The user asks for help (F1 or the Help button): WM_COMMANDHELP goes to the dialog, whose own
    // answer is the program's help on its help id (HID_BASE_RESOURCE + m_nIDHelp; the contents
    // when it has none).
    void PressHelp();

    // Whether OnInitDialog put the focus on a control itself (it answered FALSE): the window
    // then opens with that control focused.
    bool FocusChosenOnInit() const { return m_bFocusChosenOnInit; }

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // The template the dialog was made from; null before creation.
    const CDialogRes* GetTemplate() const { return m_pTemplate; }

    UINT m_nIDHelp = 0;

protected:
    // Makes the window and controls and sends WM_INITDIALOG; shared by Create and DoModal.
    BOOL CreateDialogWindow(const CDialogRes& dialogTemplate, CWnd* parent);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate = 0;
    CWnd* m_pDialogOwner = nullptr;
    const CDialogRes* m_pTemplate = nullptr;
    UINT m_nDefID = IDOK;
    bool m_bDefIDSet = false;
    bool m_bModal = false;
    bool m_bEnded = false;
    bool m_bFocusChosenOnInit = false;

    DECLARE_MESSAGE_MAP()
};

// Texts, numbers and the fixed-size number types (DWORD is UINT here); a text that is no number of the type is refused.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, short& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
// Check boxes: BST_ values. Radio groups: the index of the checked button of the group that starts
// at the control (a WS_GROUP control) and runs to the next group; -1 when none is checked.
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// Combo boxes: the selected index, or the selected text (a combo box that can be
// edited exchanges its edit text; loading selects the first item starting with the text, or the
// item equal to it for the Exact forms).
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
// The member takes over the dialog's control (SubclassDlgItem) on the first exchange.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// Checks of the value the last DDX_ call read; only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minimum, double maximum);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minimum, float maximum);
// The text's length in bytes; when loading it limits what the edit or combo box accepts.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);

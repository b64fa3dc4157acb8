#pragma once
// Property sheets, their pages, and wizards.
//
// A sheet holds pages; a page is a dialog made from its template as a child of the sheet the first
// time it becomes active. Buttons are pressed through PressButton (the front end's buttons and tests
// call it):
//  - OK: the active page's OnKillActive (UpdateData(TRUE); a refusal keeps the sheet open), then
//    OnApply on every page made so far (a FALSE answer keeps the sheet open on that page); the sheet
//    ends with IDOK. Apply does the same without ending and only while a page is modified
//    (SetModified). Cancel asks the active page's OnQueryCancel, calls OnReset on every page made,
//    and ends with IDCANCEL.
//  - Wizards (SetWizardMode): Next first asks the active page's OnKillActive (a refusal stays), then
//    its OnWizardNext; Back asks OnWizardBack first, then OnKillActive (0: the next or previous
//    page, -1: stay, else the template id of the page to go to). Finish asks OnKillActive, then
//    OnWizardFinish, and ends with ID_WIZFINISH. Buttons the wizard has not enabled
//    (SetWizardButtons) do nothing.
// Leaving a page calls its OnKillActive; entering one calls OnSetActive, and a FALSE answer keeps
// the previous page.
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <vector>

class CPropertySheet;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

inline constexpr DWORD PSH_WIZARD = 0x00000020;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT idTemplate, UINT idCaption = 0);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive() { return TRUE; }
    // Saves and checks the page's controls; FALSE keeps the page.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // Calls OnOK and answers TRUE.
    virtual BOOL OnApply();
    // Calls OnCancel.
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // A page's OK and Cancel end nothing; the sheet does.
    void OnOK() override {}
    void OnCancel() override {}

    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The tab's text: the text set by SetPageTitle, else the string table text of idCaption, else
    // the template's caption.
    CString GetPageTitle() const;
    // Changes the tab's text (an empty text goes back to the caption); the sheet's front end shows it.
    void SetPageTitle(const CString& title);

protected:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* sheet);

    UINT m_nIDCaption;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bModified = false;
    CDialogRes m_pageTemplate;
    CString m_strTitle;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    struct Header {
        DWORD dwFlags = 0;
    };

    CPropertySheet() = default;
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(UINT idCaption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    void RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nCurPage); }
    int GetActiveIndex() const { return m_nCurPage; }
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    void SetTitle(LPCTSTR title, UINT style = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    DWORD GetWizardButtons() const { return m_dwWizButtons; }
    const CString& GetFinishText() const { return m_strFinishText; }
    // Whether Apply may be pressed (a page is modified and the sheet has the button).
    bool IsApplyEnabled() const;

    // Modal: answers IDOK, IDCANCEL or ID_WIZFINISH; -1 when a page could not be made.
    virtual INT_PTR DoModal();
    // Modeless.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    // Presses one of the sheet's buttons (PSBTN_); FALSE when the button is not there or disabled.
    // A sheet that runs its own OK or Cancel command overrides it.
    virtual BOOL PressButton(int button);
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }
    virtual BOOL OnInitDialog() { return TRUE; }

    Header m_psh;

protected:
    friend class CPropertyPage;
    // A page going away leaves the sheet.
    void ForgetPage(CPropertyPage* page);
    BOOL CreateSheetWindow(CWnd* parent, DWORD style);
    BOOL ActivatePage(int index, bool leaveCurrent);
    int IndexOfTemplate(UINT idTemplate) const;
    BOOL Apply(bool end);
    void Cancel();

    CString m_strCaption;
    CWnd* m_pSheetOwner = nullptr;
    std::vector<CPropertyPage*> m_pages;
    int m_nCurPage = -1;
    UINT m_nStartPage = 0;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CString m_strFinishText;
    bool m_bModal = false;
    bool m_bEnded = false;

public:
    // The sheet's tab control (a child made with the sheet's window, hidden in a wizard): one tab per
    // page with the page's title, the active page's tab selected. The font it is given is the font
    // the front end shows the tabs in. Null while the sheet has no window.
    CTabCtrl* GetTabControl() const;

private:
    void SyncTabControl();
    mutable CTabCtrl m_tabCtrl;
};

// The sheet's tab control's child id.
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

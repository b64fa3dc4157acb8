// Property sheets, pages and wizards.
#include "platform/mfc/PropertySheet.h"

#include "platform/mfc/TempHeap.h"

#include <algorithm>

// ---- CPropertyPage

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT idTemplate, UINT idCaption) : CDialog(idTemplate), m_nIDCaption(idCaption) {}

CPropertyPage::~CPropertyPage()
{
    // A page may be destroyed before its sheet, which holds only a plain pointer to it, so the
    // page takes itself off the sheet's list here.
    if (m_pSheet) m_pSheet->ForgetPage(this);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed != 0;
    if (m_pSheet) m_pSheet->NotifyObserver(WNDCHANGE_BUTTONS);
}

CString CPropertyPage::GetPageTitle() const
{
    if (!m_strTitle.IsEmpty()) return m_strTitle;
    // An idCaption of 0 means no string was given; a number whose text comes back empty falls
    // through to the template's caption as well.
    if (m_nIDCaption) {
        const CString text(LoadStr(m_nIDCaption));
        if (!text.IsEmpty()) return text;
    }
    const CDialogRes* t = CUiResources::FindDialog(m_nIDTemplate);
    return t ? t->caption : CString();
}

void CPropertyPage::SetPageTitle(const CString& title)
{
    if (title == m_strTitle) return;
    m_strTitle = title;
    if (m_pSheet) {
        m_pSheet->SyncTabControl();
        m_pSheet->NotifyObserver(WNDCHANGE_ITEMS);
    }
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet)
{
    const CDialogRes* t = CUiResources::FindDialog(m_nIDTemplate);
    if (!t) return FALSE;
    // A page is always a child of its sheet, whatever its template says.
    m_pageTemplate = *t;
    // WS_VISIBLE goes too, so the page stays hidden until ActivatePage shows it, after OnSetActive
    // has agreed. The change is made on the page's own copy and leaves the template it came from
    // as it is.
    m_pageTemplate.style = (m_pageTemplate.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE)) | WS_CHILD;
    m_pSheet = sheet;
    m_bModal = false;
    return CreateDialogWindow(m_pageTemplate, sheet);
}

// ---- CPropertySheet

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pSheetOwner(parent), m_nStartPage(selectPage)
{
}

CPropertySheet::CPropertySheet(UINT idCaption, CWnd* parent, UINT selectPage)
    : m_strCaption(LoadStr(idCaption)), m_pSheetOwner(parent), m_nStartPage(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd) DestroyWindow();
    // Pages can outlive the sheet and are not deleted here. Clearing their pointer keeps a later
    // page destructor from calling ForgetPage on a sheet that is gone.
    for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // Null and a page already on this sheet are ignored, so a page has one index at most.
    if (!page || GetPageIndex(page) >= 0) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    SyncTabControl();
    NotifyObserver(WNDCHANGE_ITEMS);
    // A sheet that is showing and has no page yet shows the new one.
    if (m_hWnd && m_nCurPage < 0) ActivatePage(0, false);
}

void CPropertySheet::RemovePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return;
    if (index == m_nCurPage) {
        // Clearing the index first makes ActivatePage see no current page, so the page being
        // removed gets no OnKillActive and cannot refuse. When it is the only page, the index
        // stays -1.
        m_nCurPage = -1;
        if (GetPageCount() > 1) ActivatePage(index == 0 ? 1 : index - 1, false);
    }
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // The neighbour was activated under its old index. Removing active page 0 of three activates
    // page 1, which becomes 0 after the erase; this has to be settled before SyncTabControl
    // selects a tab.
    if (m_nCurPage > index) --m_nCurPage;
    SyncTabControl();
    NotifyObserver(WNDCHANGE_ITEMS);
}

void CPropertySheet::ForgetPage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0) return;
    // Unlike RemovePage, this activates no neighbour: when the active page goes away, the sheet
    // has no active page until another one is activated.
    if (index == m_nCurPage) m_nCurPage = -1;
    else if (index < m_nCurPage) --m_nCurPage;
    m_pages.erase(m_pages.begin() + index);
    page->m_pSheet = nullptr;
    SyncTabControl();
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto at = std::find(m_pages.begin(), m_pages.end(), page);
    return at == m_pages.end() ? -1 : static_cast<int>(at - m_pages.begin());
}

int CPropertySheet::IndexOfTemplate(UINT idTemplate) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->GetTemplateID() == idTemplate) return i;
    return -1;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    // Without a window there is no page to leave or show, so the index is only kept for
    // CreateSheetWindow to start on.
    if (!m_hWnd) {
        if (index < 0 || index >= GetPageCount()) return FALSE;
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return ActivatePage(index, true);
}

// Switches pages in steps that can refuse, and hides the old page only once the new one has
// accepted. leaveCurrent is false where OnKillActive has already been asked or does not apply, as
// after a wizard step or when Apply goes to the page that refused.
BOOL CPropertySheet::ActivatePage(int index, bool leaveCurrent)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return FALSE;
    if (index == m_nCurPage) return TRUE;
    CPropertyPage* old = GetActivePage();
    if (old && leaveCurrent && !old->OnKillActive()) return FALSE;
    // Page windows are made on first activation; Apply and Cancel take a page without a window as
    // one never visited and skip it.
    if (!page->m_hWnd && !page->CreatePage(this)) return FALSE;
    const int oldIndex = m_nCurPage;
    // The index moves before OnSetActive so that a handler asking for the active page gets the new
    // one. A refusal puts the old index back while the old page is still showing.
    m_nCurPage = index;
    if (!page->OnSetActive()) {
        m_nCurPage = oldIndex;
        return FALSE;
    }
    if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    if (m_tabCtrl.GetSafeHwnd()) m_tabCtrl.SetCurSel(m_nCurPage);
    NotifyObserver(WNDCHANGE_VALUE | WNDCHANGE_BUTTONS);
    return TRUE;
}

void CPropertySheet::SetTitle(LPCTSTR title, UINT)
{
    m_strCaption = title ? title : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    m_dwWizButtons = flags;
    NotifyObserver(WNDCHANGE_BUTTONS);
}

bool CPropertySheet::IsApplyEnabled() const
{
    if (IsWizard() || (m_psh.dwFlags & PSH_NOAPPLYNOW)) return false;
    return std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_bModified; });
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* parent, DWORD style)
{
    if (m_hWnd || m_pages.empty()) return FALSE;
    m_bEnded = false;
    m_nCurPage = -1;
    // WS_VISIBLE is held back so that the sheet is not seen before its first page is up; DoModal
    // and Create show it afterwards.
    if (!CWnd::Create(nullptr, m_strCaption, style & ~WS_VISIBLE, CRect(), nullptr, 0)) return FALSE;
    SetOwner(parent);
    // The tab control comes before the pages, so that a page starting up finds it.
    const DWORD tabStyle = WS_CHILD | WS_TABSTOP | (IsWizard() ? 0 : WS_VISIBLE);
    if (!m_tabCtrl.Create(nullptr, "", tabStyle, CRect(), this, AFX_IDC_TAB_CONTROL)) {
        DestroyWindow();
        return FALSE;
    }
    SyncTabControl();
    // A start page beyond the list falls back to the first: with three pages, 5 gives 0.
    const int start = m_nStartPage < m_pages.size() ? static_cast<int>(m_nStartPage) : 0;
    if (!ActivatePage(start, false)) {
        DestroyWindow();
        return FALSE;
    }
    OnInitDialog();
    return TRUE;
}

INT_PTR CPropertySheet::DoModal()
{
    m_bModal = true;
    CWnd* owner = m_pSheetOwner ? m_pSheetOwner : AfxGetMainWnd();
    if (!CreateSheetWindow(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU)) {
        m_bModal = false;
        return -1;
    }
    // Only an owner that was enabled gets disabled, so one that was already disabled is not
    // enabled by mistake on the way out.
    const bool disableOwner = owner && owner->m_hWnd && owner->IsWindowEnabled();
    if (disableOwner) owner->EnableWindow(FALSE);
    ShowWindow(SW_SHOWNORMAL);
    RunModalLoop();
    // The loop can end without EndDialog having run. A result still at -1 then becomes IDCANCEL,
    // because -1 is the answer for a sheet that could not be made.
    if (!m_bEnded) EndDialog(m_nModalResult == -1 ? IDCANCEL : m_nModalResult);
    // The owner is enabled before the sheet's window goes, as a disabled window cannot take the
    // activation back.
    if (disableOwner && owner->m_hWnd) owner->EnableWindow(TRUE);
    const int result = m_nModalResult;
    DestroyWindow();
    m_nCurPage = -1;
    m_bModal = false;
    // The result was read before DestroyWindow and is written back here, so that tearing the
    // window down cannot change what the sheet reports.
    m_nModalResult = result;
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD)
{
    m_bModal = false;
    if (style == static_cast<DWORD>(-1)) style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    if (!CreateSheetWindow(parent, style)) return FALSE;
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNORMAL);
    AnnounceTopLevel();
    return TRUE;
}

void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    // A modal sheet's window is destroyed by DoModal once the loop returns. A modeless one is only
    // hidden, and while that window exists CreateSheetWindow refuses to make another.
    if (m_bModal) EndModalLoop(result);
    else if (m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CPropertySheet::Apply(bool end)
{
    CPropertyPage* active = GetActivePage();
    if (!active || !active->OnKillActive()) return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = m_pages[static_cast<size_t>(i)];
        if (!page->m_hWnd) continue;
        if (!page->OnApply()) {
            // Pages before the refusing one have already applied: if page 1 of three refuses, page
            // 0 has been applied, page 2 is not asked, and the modified flags are not cleared.
            ActivatePage(i, false);
            return FALSE;
        }
    }
    for (CPropertyPage* page : m_pages) page->m_bModified = false;
    NotifyObserver(WNDCHANGE_BUTTONS);
    if (end) EndDialog(IDOK);
    return TRUE;
}

void CPropertySheet::Cancel()
{
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnQueryCancel()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnReset();
    EndDialog(IDCANCEL);
}

// TRUE says that the button was there and enabled, not that it achieved anything: a page that
// refuses to be left also gives TRUE.
BOOL CPropertySheet::PressButton(int button)
{
    if (!m_hWnd) return FALSE;
    CPropertyPage* active = GetActivePage();
    if (IsWizard()) {
        const bool finishShown = (m_dwWizButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
        switch (button) {
        case PSBTN_BACK:
        case PSBTN_NEXT: {
            const bool back = button == PSBTN_BACK;
            if (!(m_dwWizButtons & (back ? PSWIZB_BACK : PSWIZB_NEXT)) || !active) return FALSE;
            if (!back && finishShown && !(m_dwWizButtons & PSWIZB_NEXT)) return FALSE;
            // The page is left only when it accepts its values; then it may choose where to go. Back
            // tells the page first (as the platform's PSN_WIZBACK comes before PSN_KILLACTIVE), so
            // that a page may let the user go back without checking what was typed.
            LRESULT r = 0;
            if (back) {
                r = active->OnWizardBack();
                if (r == -1 || !active->OnKillActive()) return TRUE;
            } else {
                if (!active->OnKillActive()) return TRUE;
                r = active->OnWizardNext();
            }
            if (r == -1) return TRUE;
            // Back on page 0 gives -1, Next on the last of three pages gives 3, and a template id
            // that no page has gives -1; the range check below then leaves the wizard where it is.
            const int target = r == 0 ? m_nCurPage + (back ? -1 : 1) : IndexOfTemplate(static_cast<UINT>(r));
            if (target < 0 || target >= GetPageCount()) return TRUE;
            // OnKillActive has already agreed above; passing true would run the page's checks a
            // second time.
            ActivatePage(target, false);
            return TRUE;
        }
        case PSBTN_FINISH:
            if (!(m_dwWizButtons & PSWIZB_FINISH) || !active) return FALSE;
            // The page's values are saved and checked before the wizard may finish.
            if (!active->OnKillActive() || !active->OnWizardFinish()) return TRUE;
            EndDialog(ID_WIZFINISH);
            return TRUE;
        case PSBTN_CANCEL: Cancel(); return TRUE;
        default: return FALSE;
        }
    }
    switch (button) {
    case PSBTN_OK: Apply(true); return TRUE;
    case PSBTN_APPLYNOW:
        if (!IsApplyEnabled()) return FALSE;
        Apply(false);
        return TRUE;
    case PSBTN_CANCEL: Cancel(); return TRUE;
    default: return FALSE;
    }
}

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tabCtrl.GetSafeHwnd() ? &m_tabCtrl : nullptr; }

void CPropertySheet::SyncTabControl()
{
    // Pages are usually added before the window exists. CreateSheetWindow calls this again once
    // the tab control is there, and they get their tabs then.
    if (!m_tabCtrl.GetSafeHwnd()) return;
    m_tabCtrl.DeleteAllItems();
    for (int i = 0; i < GetPageCount(); ++i) m_tabCtrl.InsertItem(i, m_pages[static_cast<size_t>(i)]->GetPageTitle());
    // The rebuild removed the selected tab along with the rest, so the selection is set again from
    // m_nCurPage.
    m_tabCtrl.SetCurSel(m_nCurPage);
}

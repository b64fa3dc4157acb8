// The framework's sheets and pages.
#include "framework/app/tPropertySheet.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "engine/base/tSubSystem.h"
#include "engine/settings/tSettingsSaver.h"
#include "platform/mfc/Frame.h"

namespace {
bool g_powerCycle = false;
tProjectPropertiesSheet::tCycler g_cycler = nullptr;
}

IMPLEMENT_DYNAMIC(tPropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(tOptionsPropertyPage, tPropertyPage)
IMPLEMENT_DYNAMIC(tPropertySheet, CPropertySheet)
IMPLEMENT_DYNAMIC(tProjectPropertiesSheet, tPropertySheet)

void tOptionsPropertyPage::MarkModified(int changed)
{
    m_bChanges = changed != 0;
    SetModified(changed ? TRUE : FALSE);
}

BOOL tOptionsPropertyPage::OnApply()
{
    if (!CPropertyPage::OnApply()) return FALSE;
    m_bChanges = false;
    return TRUE;
}

void tOptionsPropertyPage::OnOK() { CPropertyPage::OnOK(); }

BOOL tOptionsPropertyPage::OnKillActive() { return CPropertyPage::OnKillActive(); }

BEGIN_MESSAGE_MAP(tPropertySheet, CPropertySheet)
    ON_REGISTERED_MESSAGE(tSemiModality::EndMessage(), OnSemiModalEnd)
END_MESSAGE_MAP()

tPropertySheet::tPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage) : CPropertySheet(caption, parent, selectPage) {}

tPropertySheet::tPropertySheet(UINT idCaption, CWnd* parent, UINT selectPage) : CPropertySheet(idCaption, parent, selectPage) {}

tPropertySheet::~tPropertySheet()
{
    DeleteOwnedPages();
    tSemiModality::Remove(this);
}

void tPropertySheet::AddPage(CPropertyPage* page, bool owned)
{
    if (!page) return;
    CPropertySheet::AddPage(page);
    if (owned) m_owned.push_back(page);
}

void tPropertySheet::DeleteOwnedPages()
{
    if (m_owned.empty()) return;
    if (GetSafeHwnd()) DestroyWindow();
    for (CPropertyPage* page : m_owned) delete page;
    m_owned.clear();
}

tString tPropertySheet::SettingName() const { return tString(GetRuntimeClass()->m_lpszClassName) + ":Page"; }

void tPropertySheet::SaveSettings()
{
    const int page = GetActivePage() ? GetActiveIndex() : -1;
    if (page >= 0) tSettingsSaver::SaveSetting(SettingName(), page, stRegistry);
}

void tPropertySheet::RestoreSettings()
{
    int page = -1;
    if (tSettingsSaver::RestoreSetting(SettingName(), page, stRegistry) && page >= 0 && page < GetPageCount())
        m_nStartPage = static_cast<UINT>(page);
}

BOOL tPropertySheet::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

INT_PTR tPropertySheet::DoModal()
{
    if (!m_pSheetOwner) m_pSheetOwner = tDesktop::_FrameWnd();
    if (m_bRestorePage) RestoreSettings();
    return CPropertySheet::DoModal();
}

BOOL tPropertySheet::DoSemiModal()
{
    if (m_bSemiModal || GetSafeHwnd()) return FALSE;
    if (m_bRestorePage) RestoreSettings();
    if (!Create(m_pSheetOwner)) return FALSE;
    m_bSemiModal = true;
    tSemiModality::Add(this, m_nActivity, [this] { return IsEnded(); });
    return TRUE;
}

void tPropertySheet::SemiModalActivity(int activity)
{
    m_nActivity = activity;
    tSemiModality::SetActivity(this, activity);
}

LRESULT tPropertySheet::OnSemiModalEnd(WPARAM, LPARAM)
{
    // A sheet that opens on the remembered page remembers the one it was closed on.
    if (m_bRestorePage) SaveSettings();
    if (GetSafeHwnd()) DestroyWindow();
    return 0;
}

void tPropertySheet::PostNcDestroy()
{
    tSemiModality::Remove(this);
    if (m_bSemiModal) {
        m_bSemiModal = false;
        delete this;
    }
}

tProjectPropertiesSheet::tProjectPropertiesSheet(int first, CWnd* parent)
    : tPropertySheet("Project Properties", parent, first < 0 ? 0 : static_cast<UINT>(first))
{
    m_bRestorePage = first < 0;
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i)
        if (tSubSystem* subsystem = store.GetAt(i))
            subsystem->AddProjectPropertiesPages(this);
}

tProjectPropertiesSheet::~tProjectPropertiesSheet()
{
    if (GetSafeHwnd()) DestroyWindow();
    DeleteOwnedPages();
    CompletePowerCycle();
}

void tProjectPropertiesSheet::PowerCycleProject(int on) { g_powerCycle = on != 0; }

bool tProjectPropertiesSheet::PowerCycleWanted() { return g_powerCycle; }

void tProjectPropertiesSheet::SetCycler(tCycler cycler) { g_cycler = cycler; }

void tProjectPropertiesSheet::CompletePowerCycle()
{
    if (!g_powerCycle) return;
    g_powerCycle = false;
    if (g_cycler) g_cycler();
}

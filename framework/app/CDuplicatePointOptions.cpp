// The framework's duplicate point page.
#include "framework/app/CDuplicatePointOptions.h"

#include "framework/app/DesktopResources.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"

// Ties a two-way radio choice to one project setting. OnInitDialog reads the setting into
// m_nAction, DoDataExchange carries it to and from the radio buttons, and OnOK compares the result
// with the stored value and writes only a difference.
CDuplicatePointOptions::CDuplicatePointOptions(UINT /*idTemplate*/, UINT idCaption)
    : tPropertyPage(IDD_DESKTOP_DUPLICATES, idCaption)
{
    DesktopLoadResources();
}

int CDuplicatePointOptions::MergeAlways()
{
    long merge = 1;
    if (!tProjCfg::Get("Import", "Merge Always", merge)) return 1;
    return merge != 0 ? 1 : 0;
}

int CDuplicatePointOptions::SetMergeAlways(int merge)
{
    return tProjCfg::Put("Import", "Merge Always", static_cast<long>(merge ? 1 : 0)) ? 1 : 0;
}

BOOL CDuplicatePointOptions::OnInitDialog()
{
    // Must come before the base call, whose initial data exchange checks the radio button for
    // m_nAction.
    m_nAction = MergeAlways() ? MergeWithExisting : KeepSeparate;
    return tPropertyPage::OnInitDialog();
}

void CDuplicatePointOptions::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DESKTOP_DUP_MERGE, m_nAction);
}

void CDuplicatePointOptions::OnOK()
{
    tPropertyPage::OnOK();
    m_nStoreFailed = 0;
    const int merge = m_nAction == MergeWithExisting ? 1 : 0;
    // Without a stored setting MergeAlways answers 1, so confirming the default choice writes
    // nothing and the setting stays absent.
    if (merge == MergeAlways()) return;  // unchanged
    if (!SetMergeAlways(merge)) {
        m_nStoreFailed = 1;
        AfxMessageBox("The duplicate point choice could not be saved in the project settings.", MB_OK | MB_ICONEXCLAMATION);
    }
}

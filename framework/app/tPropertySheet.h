#pragma once
// Sheets and pages of the framework: a sheet that can run semi-modally and keeps its last page
// between showings; option pages that know whether the user changed something; the project
// properties sheet whose pages come from the subsystems.
#include "engine/base/tString.h"
#include "platform/mfc/PropertySheet.h"

#include <vector>

class tPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(tPropertyPage)
public:
    explicit tPropertyPage(UINT idTemplate, UINT idCaption = 0) : CPropertyPage(idTemplate, idCaption) {}
};

class tOptionsPropertyPage : public tPropertyPage {
    DECLARE_DYNAMIC(tOptionsPropertyPage)
public:
    explicit tOptionsPropertyPage(UINT idTemplate, UINT idCaption = 0) : tPropertyPage(idTemplate, idCaption) {}
    // Whether the user changed something since the page was made or last applied.
    int HasChanges() const { return m_bChanges ? 1 : 0; }
    // Marks the page changed (and the sheet's Apply enabled).
    void MarkModified(int changed = 1);
    BOOL OnApply() override;
    void OnOK() override;
    BOOL OnKillActive() override;

private:
    bool m_bChanges = false;
};

class tPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(tPropertySheet)
public:
    explicit tPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit tPropertySheet(UINT idCaption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~tPropertySheet() override;

    // A page of the sheet; owned pages are deleted with the sheet. Null is ignored.
    void AddPage(CPropertyPage* page, bool owned = false);

    INT_PTR DoModal() override;
    // As tDialog::DoSemiModal: shown beside the other windows and owned by the framework from then
    // on; it is deleted when it closes.
    virtual BOOL DoSemiModal();
    bool IsSemiModalSheet() const { return m_bSemiModal; }
    // The activities (bits) the semi-modal sheet declares, as tDialog::SemiModalActivity.
    void SemiModalActivity(int activity);
    int GetSemiModalActivity() const { return m_nActivity; }
    // Stores the active page, which the next showing opens on.
    void SaveSettings();
    tString SettingName() const;
    // The page the next showing opens on (the stored one when valid).
    void RestoreSettings();

    BOOL OnInitDialog() override;

protected:
    void PostNcDestroy() override;
    LRESULT OnSemiModalEnd(WPARAM, LPARAM);
    // Deletes the pages the sheet owns, after the sheet's window (and so the pages' windows) has
    // gone. The sheet's destructor calls it; a derived sheet may call it earlier.
    void DeleteOwnedPages();
    // Set: the next showing opens on the stored page.
    bool m_bRestorePage = false;

private:
    bool m_bSemiModal = false;
    int m_nActivity = 0;
    std::vector<CPropertyPage*> m_owned;

    DECLARE_MESSAGE_MAP()
};

class tProjectPropertiesSheet : public tPropertySheet {
    DECLARE_DYNAMIC(tProjectPropertiesSheet)
public:
    // first: the page to open on, -1 for the remembered one. Every subsystem of the store, first
    // to last, adds its pages (tSubSystem::AddProjectPropertiesPages) as the sheet is made, so a
    // new sheet always holds fresh pages. Without any page the sheet cannot be shown: DoSemiModal
    // and DoModal then fail and the caller keeps the object.
    explicit tProjectPropertiesSheet(int first, CWnd* parent = nullptr);
    ~tProjectPropertiesSheet() override;

    // Nonzero while the open project is itself a project template (the pages may ask).
    void SetTemplateOption(int on) { m_bTemplate = on != 0; }
    int TemplateOption() const { return m_bTemplate ? 1 : 0; }

    // Nonzero asks for the open project to be closed and opened again once the sheet has closed (a
    // page changed what the open project depends on); the shell's cycler does it.
    static void PowerCycleProject(int on);
    static bool PowerCycleWanted();
    using tCycler = void (*)();
    static void SetCycler(tCycler cycler);
    // Runs the cycler when a power cycle is wanted; called as the sheet goes, once its pages are
    // gone. The request is cleared either way.
    static void CompletePowerCycle();

private:
    bool m_bTemplate = false;
};

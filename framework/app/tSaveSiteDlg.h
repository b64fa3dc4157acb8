#pragma once
// Saving a coordinate system as a site of the coordinate system database: the user names the site,
// and the system's block (with its site part) is added to the database the coordinate system
// component works on ("current.csd" in its folder), which is then loaded again so that the new site
// can be chosen at once. The file is written beside the old one and renamed into place.
#include "framework/app/tDialog.h"

#include <memory>

class tTolvarGeoParameters;
struct tTransformationParameters;

class tSaveSiteDlg : public tDialog {
public:
    tSaveSiteDlg(const tTolvarGeoParameters& parameters, CWnd* parent = nullptr);
    ~tSaveSiteDlg() override;

    // Nonzero when the system can be kept as a site: a map projection that is set (not an
    // uninitialised default plane), no datum transformation of a network adjustment (a site cannot
    // hold it), and a complete block with its site part.
    static int CanSaveAsSite(const tTolvarGeoParameters& parameters, const tTransformationParameters& transformation);

    // The database file; by default the coordinate system component's "current.csd".
    void DatabaseFile(const tString& path) { m_database = path; }
    static tString DefaultDatabaseFile();
    // The name the site was saved under (after IDOK).
    const tString& SiteName() const { return m_name; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // Empty on success; else why the site was not saved.
    tString Save(const tString& name);

    std::unique_ptr<tTolvarGeoParameters> m_parameters;
    tString m_database;
    tString m_name;
};

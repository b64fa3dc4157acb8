#pragma once
// The projection page of the project properties sheet (template 260): the project's coordinate
// system (site, system, zone, datum, geoid, site location, ground coordinates) and the actions that
// change it, each applied at once as one undoable step. The local site settings have their own
// dialog (tLocalSiteSettings), which hands itself back to ApplyLocalSite on OK.
#include "framework/app/tPropertySheet.h"
#include "engine/base/tString.h"

class tLocalSiteSettings;
class tProjectPropertiesSheet;
class tTolvarWorldTransformer;

class tOptionsProjectProjectionPage : public tOptionsPropertyPage {
public:
    enum { IDD = 260 };
    explicit tOptionsProjectProjectionPage(tProjectPropertiesSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void ShowProjection(const tTolvarWorldTransformer* transformer);
    // Makes the transformer (owned by the call) the project's coordinate system; publish goes with
    // the change. The page shows the system the project has afterwards.
    void ApplyProjection(tTolvarWorldTransformer* transformer, int publish);
    // The accepted local site settings: the site location and the ground coordinates made the
    // project's (with the plane's origin first, when the project is on the default plane without
    // one), as one undoable step.
    void ApplyLocalSite(tLocalSiteSettings* dialog);

    void OnChangeCoordinateSystem();
    void OnLocalSite();
    void OnDetails();
    void OnSaveAsSite();
    void OnEdited() { MarkModified(TRUE); }

    tString m_strSite, m_strSystem, m_strZone, m_strDatum, m_strGeoid;
    double m_dLatitude = 1e308, m_dLongitude = 1e308, m_dHeight = 1e308;
    unsigned char m_bGround = 0;

    DECLARE_MESSAGE_MAP()
};

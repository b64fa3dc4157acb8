#pragma once
// The site sheet: the site page (names and display units; for a coordinate system based site the
// coordinate system as well), the site datum page and the site geoid page. A new site is a wizard.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/sheets/CVornaPropertySheet.h"

#include <memory>
#include <string>

class CVornaSiteRecord;
class CVornaDatumMethodRecord;
class CVornaGeoidRecord;
class tSiteRecord;
class tDatumConversionRecord;
class tGeoidConversionRecord;

class CEditSiteSheet : public CVornaPropertySheet {
public:
    CEditSiteSheet(CVornaDoc* document, CVornaSiteRecord* site, BOOL readOnly);
    ~CEditSiteSheet() override;

    CVornaSiteRecord* SiteObject() const { return m_pSite; }
    tSiteRecord* Site() const;
    bool IsZoneBased() const;
    bool IsLatLong() const;
    bool IsDirect() const;

    BOOL m_bNewRecord = FALSE;
    CVornaRecord* m_pSelectedZone = nullptr;
    std::unique_ptr<CPropertyPage> m_pSitePage;
    std::unique_ptr<CPropertyPage> m_pDatumPage;
    std::unique_ptr<CPropertyPage> m_pGeoidPage;
    // The adjustment and calibration pages (CEditSiteAdjustment.h): the LLH adjustment page (the
    // projection parameters of a direct calibration site), the horizontal and vertical adjustment
    // pages and the projection origin page.
    std::unique_ptr<CPropertyPage> m_pLLHAdjustmentPage;
    std::unique_ptr<CPropertyPage> m_pPlaneAdjustmentPage;
    std::unique_ptr<CPropertyPage> m_pHeightAdjustmentPage;
    std::unique_ptr<CPropertyPage> m_pOriginPage;
    // Coordinate system based sites: the location and ground scale factor page, the last page.
    std::unique_ptr<CPropertyPage> m_pLocationPage;

private:
    // Makes and adds the pages after the geoid page that the site's kind has (CEditSiteAdjustment.cpp).
    void AddCalibrationPages();

    CVornaSiteRecord* m_pSite;
};

class CEditSitePage : public CSitePropertyPage {
public:
    CEditSitePage(UINT idTemplate, CEditSiteSheet* sheet) : CSitePropertyPage(idTemplate, sheet), m_pSheet(sheet) {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CEditSiteSheet* m_pSheet;
};

class CEditSite : public CEditSitePage {
public:
    explicit CEditSite(CEditSiteSheet* sheet, UINT idTemplate = 2168) : CEditSitePage(idTemplate, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;

    std::u16string m_strName;
    std::string m_strExportName;
    int m_nHorizontalUnits = -1, m_nVerticalUnits = -1;
    BOOL m_bNew = FALSE;

protected:
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
};

class CEditZoneBasedSite final : public CEditSite {
public:
    explicit CEditZoneBasedSite(CEditSiteSheet* sheet) : CEditSite(sheet, 1089) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_bUseZoneUnits = 0;

private:
    void fillZones();
    void zoneChosen();
    void showZoneUnits();
};

class CEditSiteDatum final : public CEditSitePage {
public:
    explicit CEditSiteDatum(CEditSiteSheet* sheet) : CEditSitePage(2151, sheet) {}

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_bUseDefaults = 1;
    int m_nMethod = -1;
    CVornaDatumMethodRecord* m_pChosen = nullptr;

private:
    void decideDefaults();
    void showCurrent();
    void fillMethods();
    const tDatumConversionRecord* siteDatum() const;
};

class CEditSiteGeoid final : public CEditSitePage {
public:
    explicit CEditSiteGeoid(CEditSiteSheet* sheet) : CEditSitePage(1065, sheet) {}

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_bUseDefaults = 1;
    std::string m_strFile;
    double m_dSeparation = 1e308;
    int m_nMethod = -1, m_nModel = -1;
    CVornaGeoidRecord* m_pChosen = nullptr;
    double m_dSavedSeparation = 1e308;
    CVornaGeoidRecord* m_pSavedChosen = nullptr;

private:
    void showCurrent();
    void selectByRecord(const tGeoidConversionRecord* record);
    void fillModels(const tGeoidConversionRecord* record);
    void methodChosen();
    void enableControls();
};

// The sheet run modally over a site object: IDOK or IDCANCEL.
int EditSiteRecord(CVornaDoc* document, CVornaSiteRecord* site, BOOL readOnly);

#pragma once
// The coordinate system sheet: the zone page (names, datum transformation, units), the geoid model
// page and the projection page of the system's kind. Nothing reaches the record before the user
// confirms the sheet, except the unit codes a new system takes from the settings.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/sheets/CVornaPropertySheet.h"

#include <memory>
#include <string>

class CVornaZoneRecord;
class CVornaDatumMethodRecord;
class CVornaGeoidRecord;
class tZoneRecord;

class CEditZoneSheet : public CVornaPropertySheet {
public:
    CEditZoneSheet(CVornaDoc* document, CVornaZoneRecord* zone, BOOL readOnly);
    ~CEditZoneSheet() override;

    CVornaZoneRecord* ZoneObject() const { return m_pZone; }
    tZoneRecord* Zone() const;
    CPropertyPage* ProjectionPage() const { return m_pProjectionPage.get(); }

    std::unique_ptr<CPropertyPage> m_pZonePage;
    std::unique_ptr<CPropertyPage> m_pGeoidPage;
    std::unique_ptr<CPropertyPage> m_pProjectionPage;
    std::unique_ptr<CPropertyPage> m_pShiftGridPage;

private:
    CVornaZoneRecord* m_pZone;
};

// The common base of the sheet's pages.
class CZonePropertyPage : public CVornaPropertyPage {
public:
    CZonePropertyPage(UINT idTemplate, CEditZoneSheet* sheet) : CVornaPropertyPage(idTemplate, sheet), m_pSheet(sheet) {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CEditZoneSheet* m_pSheet;
};

class CEditZone final : public CZonePropertyPage {
public:
    explicit CEditZone(CEditZoneSheet* sheet) : CZonePropertyPage(1064, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::u16string m_strName;
    std::string m_strExportName;
    int m_nHorizontalUnits = -1, m_nVerticalUnits = -1, m_nMethod = -1;
    CVornaDatumMethodRecord* m_pChosenMethod = nullptr;
    BOOL m_bNew = FALSE;

private:
    void fillMethods();
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
};

class CEditGeoidModel final : public CZonePropertyPage {
public:
    explicit CEditGeoidModel(CEditZoneSheet* sheet) : CZonePropertyPage(1065, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strFile;
    int m_nMethod = -1, m_nModel = -1;
    double m_dSeparation = 1e308;
    CVornaGeoidRecord* m_pChosenGeoid = nullptr;

private:
    void fillModels(const CVornaGeoidRecord* geoid);
    void showFile();
};

// The projection name and the axis orientation, which every projection kind shares.
class CEditProjection : public CZonePropertyPage {
public:
    CEditProjection(UINT idTemplate, CEditZoneSheet* sheet, const char* projectionName)
        : CZonePropertyPage(idTemplate, sheet), m_strProjectionName(projectionName)
    {
    }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void SaveData() override;

    std::string m_strProjectionName;
    int m_nSouthAzimuth = 0, m_nNorthing = 0, m_nEasting = 0;

protected:
    // Disables the controls and puts the unit suffixes into the labels.
    void prepareControls(const int* ids, int count);
};

// One page per parameter layout; the kind's record access and check are given as functions.
struct tProjectionLayout;
class CEditProjectionParameters final : public CEditProjection {
public:
    CEditProjectionParameters(CEditZoneSheet* sheet, const tProjectionLayout& layout);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    double m_values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int m_nChoice = 0;  // the pole or the area of the kinds that have one
    // Oblique Mercator: 0 azimuth at the centre, 1 at the equator; 0 origin at the equator, 1 at
    // the centre; rectified coordinates.
    int m_nAzimuthReference = 0, m_nOriginReference = 0, m_nRectify = 0;
    const tProjectionLayout& m_layout;
};

// The United Kingdom National Grid page: the north and east grid files, chosen among the "*.pgf"
// files of the geodata folder.
class CEditUKNationalGrid final : public CEditProjection {
public:
    explicit CEditUKNationalGrid(CEditZoneSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strNorthFile;
    std::string m_strEastFile;

private:
    std::string m_strGeoDataDirectory;
};

// The geodata folder holds at least one United Kingdom National Grid file ("*.pgf"), without which
// such a system is not opened.
bool HasUKNationalGridFiles(const std::string& folder);

// The page class of a zone record's kind, or none (the sheet is then read-only without it).
std::unique_ptr<CPropertyPage> CreateProjectionPage(CEditZoneSheet* sheet, const tZoneRecord* zone);

// The sheet run modally over a zone object (a wizard for a record without a name): IDOK or IDCANCEL.
int EditZoneRecord(CVornaDoc* document, CVornaZoneRecord* zone, BOOL readOnly);

namespace quillet {
struct IGridFile;
}

// The grid projection page: the projection is a grid file of the geodata folder, a combined ".pjg"
// file or a ".lat"/".lon" pair (kept, not changed). Choosing a grid reads its axis directions and
// extents from the grid generator; the extents reach the record when the sheet is confirmed.
class CEditGridProjection final : public CEditProjection {
public:
    explicit CEditGridProjection(CEditZoneSheet* sheet);
    ~CEditGridProjection() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strGrid;
    // Read from the chosen grid: south, north, west, east and whether all were read; none chosen yet.
    bool m_bExtentsRead = false;
    int m_nExtentsKnown = 0;
    double m_extents[4] = {1e308, 1e308, 1e308, 1e308};

private:
    bool combined() const;
    void gridChosen();
    // Builds a ".pjg" grid from a text grid and chooses it.
    void importGrid();
    // The axis directions and extents of the generator's grid; false when one could not be read.
    bool readGridSettings();
    std::string m_strGeoDataDirectory;
    quillet::IGridFile* m_pGenerator = nullptr;
};

// The shift grid page: an optional ".sgf" grid of the geodata folder, "None" for none.
class CEditShiftGrid final : public CZonePropertyPage {
public:
    explicit CEditShiftGrid(CEditZoneSheet* sheet);
    ~CEditShiftGrid() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strShiftGrid;
    // A chosen shift grid makes the record's extents unknown, on confirmation.
    bool m_bClearExtents = false;

private:
    void gridChosen();
    // Builds a ".sgf" grid from a text grid and chooses it.
    void importGrid();
    // Warns when the generator's grid is orientated otherwise than the projection; false when the
    // directions could not be read.
    bool checkOrientation();
    std::string m_strGeoDataDirectory;
    quillet::IGridFile* m_pGenerator = nullptr;
};

#pragma once
// The geoid sheet: one page, that of the geoid model's kind. A geoid grid names a grid file of the
// geodata folder (its export name is the grid's own name); a site calibrated geoid carries an
// origin, a translation along Z, rotations about X and Y and a scale factor.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/com/Dispatch.h"

#include <memory>
#include <string>

class CVornaGeoidRecord;

class CEditGeoidSheet : public CVornaPropertySheet {
public:
    CEditGeoidSheet(CVornaDoc* document, CVornaGeoidRecord* geoid, BOOL readOnly);
    ~CEditGeoidSheet() override;

    CVornaGeoidRecord* Geoid() const { return m_pGeoid; }
    CPropertyPage* Page() const { return m_pPage.get(); }

private:
    CVornaGeoidRecord* m_pGeoid;
    std::unique_ptr<CPropertyPage> m_pPage;
};

class CEditGeoidPage : public CVornaPropertyPage {
public:
    CEditGeoidPage(UINT idTemplate, CEditGeoidSheet* sheet) : CVornaPropertyPage(idTemplate, sheet), m_pSheet(sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::u16string m_strName;
    std::string m_strExportName;
    BOOL m_bNew = FALSE;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void cancelSheet(const std::string& message);
    CEditGeoidSheet* m_pSheet;
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
};

class CEditGeoidGrid final : public CEditGeoidPage {
public:
    explicit CEditGeoidGrid(CEditGeoidSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strFile;

private:
    void fileChosen();
    std::string m_strGeoDataDirectory;
    IDispatchPtr m_reader;  // "Corvane.GridFileWrapper", or none
};

class CEditSiteCalibratedGeoid final : public CEditGeoidPage {
public:
    explicit CEditSiteCalibratedGeoid(CEditGeoidSheet* sheet) : CEditGeoidPage(1095, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;

    // Origin X, Y, Z, translation Z, rotation X, rotation Y, scale factor.
    double m_values[7] = {1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308};
};

// The sheet run modally over a geoid object: IDOK or IDCANCEL (at once for the no-geoid record).
int EditGeoidRecord(CVornaDoc* document, CVornaGeoidRecord* geoid, BOOL readOnly);

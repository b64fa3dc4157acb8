#pragma once
// The datum transformation sheet: one page, that of the transformation's method. Every page shows
// the display name, export name and ellipsoid (fixed once the transformation has a name); the
// method pages add their parameters: the three shifts of Molodensky, the seven parameters, the
// multiple regression parameter file, the three datum grid files.
#include "coordsys/automation/CUnicodeEdit.h"
#include "coordsys/records/values/tAngleConverter.h"
#include "coordsys/records/values/tLengthConverter.h"
#include "coordsys/sheets/CVornaPropertySheet.h"

#include <memory>
#include <string>

class CVornaDatumMethodRecord;
class tDatumConversionRecord;

class CEditDatumSheet : public CVornaPropertySheet {
public:
    CEditDatumSheet(CVornaDoc* document, CVornaDatumMethodRecord* datum, BOOL readOnly);
    ~CEditDatumSheet() override;

    CVornaDatumMethodRecord* Datum() const { return m_pDatum; }
    CPropertyPage* Page() const { return m_pPage.get(); }

private:
    CVornaDatumMethodRecord* m_pDatum;
    std::unique_ptr<CPropertyPage> m_pPage;
};

class CEditDatumPage : public CVornaPropertyPage {
public:
    CEditDatumPage(UINT idTemplate, CEditDatumSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CComboBox* EllipsoidList() { return static_cast<CComboBox*>(GetDlgItem(1041)); }
    tDatumConversionRecord* Record() const;

    std::u16string m_strName;
    std::string m_strExportName;
    BOOL m_bNewRecord = FALSE;

    // Posted to the page to press the sheet's Cancel button.
    static UINT CancelSheetMessage();

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CEditDatumSheet* m_pSheet;
    // The sheet cancels itself (the record unchanged): a message, Cancel pressed, the sheet hidden.
    void cancelSheet(const std::string& message, UINT icon);
    CUnicodeEdit m_nameEdit;
    CExportNameEdit m_exportNameEdit;
};

// WGS 1984 itself: the common values only.
class CEditWGS84 final : public CEditDatumPage {
public:
    explicit CEditWGS84(CEditDatumSheet* sheet) : CEditDatumPage(2181, sheet) {}
};

class CEditMolodensky : public CEditDatumPage {
public:
    explicit CEditMolodensky(CEditDatumSheet* sheet, UINT idTemplate = 1066) : CEditDatumPage(idTemplate, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::int32_t m_nDirection = 0;  // 1 from WGS-84, 0 to WGS-84
    double m_dTranslation[3] = {1e308, 1e308, 1e308};

protected:
    void showDirection();
    // A click on a direction button: the values turned to the other direction (false: unchanged).
    virtual bool switchDirection();
    bool m_bSwitching = false;
};

class CEditSevenParameters final : public CEditMolodensky {
public:
    explicit CEditSevenParameters(CEditDatumSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    double m_dRotation[3] = {1e308, 1e308, 1e308};
    double m_dScale = 1e308;  // 1.0: no change of scale
    // The values with the direction they belong to, and whether the user edited any since.
    double m_snapshot[7] = {};
    std::int32_t m_nSnapshotDirection = 0;
    bool m_bEdited = false;

protected:
    bool switchDirection() override;

private:
    vorna::tLengthConverter m_translationConverter;
    vorna::tAngleConverter m_rotationConverter;
    vorna::tRealConverter m_scaleConverter;
};

// The seven values of the reverse transformation, through the component's seven-parameter object;
// false when that object is missing or fails (the values are then unchanged).
bool ReverseSevenParameters(double values[7]);

class CEditMultipleRegression final : public CEditDatumPage {
public:
    explicit CEditMultipleRegression(CEditDatumSheet* sheet) : CEditDatumPage(1069, sheet) {}
    BOOL OnInitDialog() override;
    BOOL ValidateData() override;
    void SaveData() override;
};

class CEditDatumGrid final : public CEditDatumPage {
public:
    explicit CEditDatumGrid(CEditDatumSheet* sheet) : CEditDatumPage(1068, sheet) {}
    BOOL OnInitDialog() override;
    BOOL ValidateData() override;
    void SaveData() override;
};

// The sheet run modally over a transformation object: IDOK or IDCANCEL.
int EditDatumRecord(CVornaDoc* document, CVornaDatumMethodRecord* datum, BOOL readOnly);

#pragma once
// The numeric pages of the site sheet: the seven-parameter LLH adjustment of a latitude/longitude or
// coordinate system based site, the horizontal and vertical adjustments of a coordinate system based
// site, and the projection origin and projection parameters of a direct calibration site. Values
// are typed in the display units and kept in metres and radians; they reach the site record only
// when the sheet is accepted.
#include "coordsys/sheets/CEditSiteSheet.h"

struct tParameterCheck;

// A page of up to seven typed values, checked together by a range check of the record model.
// An optional page has check box 2156 "No adjustment": while it is set the edits show the neutral
// values (0, a scale factor 1) and are not read, so the values typed before survive it.
class CSiteParameterPage : public CEditSitePage {
public:
    // One value: its edit, its kind (0 number, 3 angle, 4 length, 5 height; also the kind of its
    // range report) and its neutral value.
    struct tField {
        int control;
        int kind;
        double neutral;
    };
    // The fields in the order of the check, and the order in which the edits are exchanged.
    struct tLayout {
        const tField* fields;
        int count;
        const int* exchangeOrder;
        bool optional;
    };

    CSiteParameterPage(UINT idTemplate, CEditSiteSheet* sheet, const tLayout& layout);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    double m_values[7];
    int m_bNoAdjustment = 0;

protected:
    // The range check of the record model over m_values.
    virtual tParameterCheck CheckValues() const = 0;
    // Exchanges the edits in the layout's order (loading with the flag set: the neutral values).
    void ExchangeValues(CDataExchange* pDX);
    // The edits take input only while the flag is clear and the sheet is not read-only; check box
    // 2156 only while the sheet is not read-only.
    void EnableValues();
    // Appends the unit suffixes of the settings to the labels (lists of ids ended by 0; none: no list).
    void AppendSuffixes(const int* distanceLabels, const int* angleLabels, const int* heightLabels = nullptr);
    const tLayout& m_layout;

private:
    void noAdjustmentClicked();
};

class CEditSiteLLHAdjustment : public CSiteParameterPage {
public:
    explicit CEditSiteLLHAdjustment(CEditSiteSheet* sheet);

    BOOL OnInitDialog() override;
    void SaveData() override;

protected:
    CEditSiteLLHAdjustment(CEditSiteSheet* sheet, const tLayout& layout) : CSiteParameterPage(1091, sheet, layout) {}
    tParameterCheck CheckValues() const override;
};

class CEditSitePlaneAdjustment final : public CSiteParameterPage {
public:
    explicit CEditSitePlaneAdjustment(CEditSiteSheet* sheet);

    BOOL OnInitDialog() override;
    void SaveData() override;

protected:
    tParameterCheck CheckValues() const override;
};

class CEditSiteHeightAdjustment final : public CSiteParameterPage {
public:
    explicit CEditSiteHeightAdjustment(CEditSiteSheet* sheet);

    BOOL OnInitDialog() override;
    void SaveData() override;

protected:
    tParameterCheck CheckValues() const override;
};

// The origin of a direct calibration and the site's orientation: south azimuth, positive grid
// direction north (0) or south (1), east (0) or west (1).
class CEditSiteOrigin final : public CSiteParameterPage {
public:
    explicit CEditSiteOrigin(CEditSiteSheet* sheet);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int m_bSouthAzimuth = 0;
    int m_nNorthSouth = 0;
    int m_nEastWest = 0;

protected:
    tParameterCheck CheckValues() const override;
};

// The seven parameters of a direct calibration: the LLH page without its no-adjustment state and
// with wider translation ranges.
class CEditDirectCalSiteAdjustment final : public CEditSiteLLHAdjustment {
public:
    explicit CEditDirectCalSiteAdjustment(CEditSiteSheet* sheet);

    BOOL OnInitDialog() override;
    void SaveData() override;

protected:
    tParameterCheck CheckValues() const override;
};

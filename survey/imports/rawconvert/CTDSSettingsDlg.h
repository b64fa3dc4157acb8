#pragma once
// The units page of the survey import options: the distance unit of the raw total-station files
// the next imports convert (metres, feet or US survey feet). Confirming it makes the unit the
// display's coordinate and height unit.
#include "framework/app/tPropertySheet.h"

class CTDSSettingsDlg : public tPropertyPage {
    DECLARE_DYNAMIC(CTDSSettingsDlg)
public:
    static constexpr UINT kTemplate = 7557;
    static constexpr int kUnitList = 7664;
    static constexpr int kText = 9044;

    explicit CTDSSettingsDlg(UINT idCaption = 50577);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUnitChosen();

    int ChosenUnit() const { return m_unit; }

private:
    int m_unit = 0;
    int m_coordinateUnit = 0;
    int m_heightUnit = 0;
    DECLARE_MESSAGE_MAP()
};

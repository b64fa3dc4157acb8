#pragma once
// The details of a coordinate system, read only: names, datum and ellipsoid, the map projection and
// its values, the geoid, the site calibration, ground coordinates and the site location, one line
// each (a caption and its value).
#include "framework/app/tDialog.h"
#include "framework/app/tTreeListBox.h"

#include <memory>
#include <utility>
#include <vector>

class tTolvarGeoParameters;

class tCoordSysDetailsDlg : public tDialog {
public:
    tCoordSysDetailsDlg(const tTolvarGeoParameters& parameters, CWnd* parent = nullptr);
    ~tCoordSysDetailsDlg() override;

    // Shows the details modally; the answer of DoModal.
    static INT_PTR DoDialog(CWnd* parent, const tTolvarGeoParameters& parameters);

    // The lines shown, in order: caption and value.
    static std::vector<std::pair<tString, tString>> Lines(const tTolvarGeoParameters& parameters);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    tTreeListBox& List() { return m_list; }

private:
    std::unique_ptr<tTolvarGeoParameters> m_parameters;
    tTreeListBox m_list;
};

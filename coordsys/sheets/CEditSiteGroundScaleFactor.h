#pragma once
// The location page of a coordinate system based site: the site's location and its ground
// coordinates (a scale factor and false northing and easting offsets). The scale factor is typed,
// or computed at the location by the coordinate transformer component, set up with the coordinate
// system, datum transformation and geoid model the other pages of the sheet show.
#include "coordsys/sheets/CEditSiteSheet.h"

#include "platform/com/ComBase.h"

class CEditSiteGroundScaleFactor final : public CEditSitePage {
public:
    explicit CEditSiteGroundScaleFactor(CEditSiteSheet* sheet) : CEditSitePage(2187, sheet) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ValidateData() override;
    void SaveData() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The ground scale factor at a location: 1 / the combined factor of the sheet's coordinate
    // system there. A failed status leaves the output alone.
    HRESULT ComputeScaleFactor(double latitude, double longitude, double height, double& scale);

    int m_bDefineLocation = 0;
    int m_bUseGroundCoordinates = 0;
    int m_bComputeScale = 0;
    double m_dScale = 1.0;
    double m_dLatitude = 0, m_dLongitude = 0, m_dHeight = 0;
    double m_dFalseNorthingOffset = 0, m_dFalseEastingOffset = 0;
    // The scale factor shows a computed value; the typed one waits to be restored.
    int m_bScaleComputed = 0;
    double m_dTypedScale = 0;

private:
    void optionClicked(int id);
    void computeState();
    // Checks the location, then computes the scale factor into the member (a warning on failure).
    void checkLocationAndCompute();
    bool locationInRange(bool report);
    void enable(int id, bool on);
};

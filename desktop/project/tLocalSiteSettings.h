#pragma once
// The local site settings (template 7006), opened by the projection page: the site location of the
// project's coordinate system (typed, or picked in the plan view) and its ground coordinates:
// whether they are used, their scale factor (typed or computed at the site) and the north and east
// offsets between grid and ground coordinates (typed, or made by cutting the origin's grid
// coordinates down to their last 10 000 or 100 000 units). Run semi-modally; OK stores the offset
// choices in the project settings and hands the dialog to the page's ApplyLocalSite, which makes the
// project's coordinate system anew.
#include "framework/app/CSeparator.h"
#include "framework/app/tCoordGroup.h"
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/ToolTip.h"

#include <memory>

class tOptionsProjectProjectionPage;
class tTolvarWorldTransformer;

class tLocalSiteSettings : public tDialog {
    DECLARE_DYNAMIC(tLocalSiteSettings)
public:
    enum { IDD = 7006 };
    explicit tLocalSiteSettings(tOptionsProjectProjectionPage* owner);
    ~tLocalSiteSettings() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    // Read by the page's ApplyLocalSite; the page seeds the site location, the ground switch, the
    // scale factor and the offsets before the dialog is shown.
    tLLH SiteLocation{kNullDouble, kNullDouble, kNullDouble};
    int OriginIsLatLong = 0;
    tNEE OriginNEE{kNullDouble, kNullDouble, kNullDouble};
    double GroundNorthOffset = 0.0;
    double GroundEastOffset = 0.0;
    unsigned char UseGroundCoordinates = 0;
    unsigned char ComputedScaleFactor = 1;
    double GroundScaleFactor = kNullDouble;

    // How the offsets are made: 0 typed, 1 cut to 10 000, 2 cut to 100 000 (user units).
    int GroundDisplayMode = 0;
    double TypedNorthOffset = 0.0, TypedEastOffset = 0.0;
    double StoredNorthOffset = 0.0, StoredEastOffset = 0.0;
    // The offsets summary's format (the template text of 7036): grid and ground value of the first,
    // then of the second coordinate in the display order.
    tString OffsetsFormat;

    // The scale factor at the site (1 over the point's combined factor, or its elevation factor on
    // a default plane without a latitude/longitude origin); null when it cannot be had.
    double ScaleFactorAtSite();
    // The ground offsets from the origin's grid coordinates by the chosen mode; shows the summary.
    void RecomputeOffsets();
    // Enables the controls by the ground switch and the mode, then recomputes the offsets.
    void ControlStates();
    void RefreshComputedFactor();

    void OnGroundClicked() { ControlStates(); }
    void OnComputeClicked();
    void OnModeClicked() { ControlStates(); }
    void OnEditLeft();
    void OnDisplayKind();

    tCoordGroup& CoordGroup() { return *coordGroup_; }
    const tTolvarWorldTransformer* GridTransformer() const { return grid_.get(); }

    // The cut of a value to a multiple of m (10 000 or 100 000): the remainder, or the remainder less
    // m when it lies within 0.00001 of m.
    static double CutRemainder(double value, double m);
    static bool IsMultipleOf(double value, double m);

private:
    // Runs the work with the grid transformer as the client's secondary system (the grid context).
    template <class Work> auto InGridContext(Work work);

    tOptionsProjectProjectionPage* owner_;
    std::unique_ptr<tTolvarWorldTransformer> grid_;
    std::unique_ptr<tCoordGroup> coordGroup_;
    CSeparator separator_;
    CToolTipCtrl toolTips_;
    tLLH savedLocation_{kNullDouble, kNullDouble, kNullDouble};
    // As shown on initialisation: the calibration question compares against them.
    tLLH initialLocation_{kNullDouble, kNullDouble, kNullDouble};
    unsigned char initialGround_ = 0;
    double initialNorth_ = 0.0, initialEast_ = 0.0, initialScale_ = kNullDouble;

    DECLARE_MESSAGE_MAP()
};

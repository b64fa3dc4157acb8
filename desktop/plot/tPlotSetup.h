#pragma once
// The plot set-up dialog (template 151) and the plot region it shows in the plan view.
//
// The dialog is semi-modal: the plan view stays usable and picks in it fill the origin fields.
// While it is open, the plot region outlines (inverting the pixels under it) where the planform's
// plan window falls in the world. OK stores the settings in the project, and the project's drawing
// scale follows the plot scale.
#include "framework/app/tDialog.h"
#include "framework/plan/tPlanOverlays.h"
#include "desktop/plot/tPlotSettings.h"

class tFFI;

class tTMPlotRegion : public tTopMostObject {
public:
    // Copies the polylines (world coordinates) and has the plan views redrawn.
    void SetPolylines(const tPolylineSet& set);
    const tPolylineSet& Polylines() const { return set_; }
    void Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const override;

    // How the plan views are redrawn when the outline changes (empty: not at all).
    static std::function<void()>& KickViewRedraw();

private:
    tPolylineSet set_;
};

class tPlotSetup : public tDialog {
public:
    enum { IDD = 151 };
    enum : int {
        kPlanform = 1115,
        kBrowse = 1112,
        kRotation = 1047,
        kScale = 1081,
        kSecondCoord = 1209,
        kFirstCoord = 1208,
        kBestFit = 1400,
        kPrinterSetup = 1401,
    };

    explicit tPlotSetup(CWnd* parent = nullptr);
    ~tPlotSetup() override;

    // Opens a dialog semi-modally (it deletes itself when it closes).
    static tPlotSetup* Open(CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    void UpdatePreview(bool reread);
    void OnBrowsePlanform();
    void OnBestFit();
    void OnPrinterSetup();
    void OnKillFocusValue() { UpdatePreview(false); }
    void OnKillFocusPlanform() { UpdatePreview(true); }

    tPlotSettings& Settings() { return settings_; }
    tTMPlotRegion* Region() const { return region_; }
    const tString& PlanformText() const { return planformText_; }

private:
    bool ExchangePlanform(CDataExchange* pDX, long flags);
    void ShowPlotArea();
    // The origin's edits show the settings' origin.
    void ShowOrigin();
    void RemoveRegion();
    int EastID() const;
    int NorthID() const;

    tString planformText_;
    tPlotSettings settings_;
    tPolylineSet clip_;
    tTMPlotRegion* region_ = nullptr;
    int lenient_ = 1;
    bool noPrinter_ = false;
    // While the origin follows the pointer over the plan: the easting and northing texts the user
    // had before.
    bool following_ = false;
    CString aside_[2];

    DECLARE_MESSAGE_MAP()
};

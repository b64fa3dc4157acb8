#pragma once
// The property sheet of one adjustment style: the adjustment controls, the relative precisions,
// the default and minimum standard errors of the observations, and the set-up errors of the
// stations. Each page edits a copy of its part of the style and copies it back on OK; Cancel
// leaves the style as it was. Opened without a style the sheet edits the network's own style and
// marks the network stale on OK.
#include "adjust/shell/tAdjustStyle.h"
#include "framework/app/tPropertySheet.h"
#include "base/gridctl/CGXGridWnd.h"
#include "platform/mfc/Controls.h"

#include <memory>

template <class T> class tTypedConverterBase;

class tAdjustControlsPage : public tPropertyPage {
public:
    enum { IDD = 4046 };
    enum {
        kUnivariate = 4058, kBivariate = 4059, kReducedProfile = 4071, kRestrictCovariant = 4072,
        kGeoidCorrelations = 4160, kEndTolerance = 4009, kLastDitchTolerance = 4010, kIterations = 4005
    };
    explicit tAdjustControlsPage(tAdjustControls* target);
    ~tAdjustControlsPage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    tAdjustControls& Working() { return copy_; }

private:
    tAdjustControls* target_;
    tAdjustControls copy_;
    const tTypedConverterBase<double>* length_ = nullptr;
    CComboBox univariate_, bivariate_;
};

class tPrecisionPage : public tPropertyPage {
public:
    enum { IDD = 4047 };
    enum {
        kHzDisplay = 4065, kHzPropagation = 4066, kHzConstant = 4067, kHzScalar = 4063,
        k3DDisplay = 4004, k3DPropagation = 4043, k3DConstant = 4068, k3DScalar = 4064, kOrthometric = 4069
    };
    static constexpr unsigned kMissing = 332, kRange = 2112;
    static constexpr double kMostConstant = 0.1;
    explicit tPrecisionPage(tAdjustRelativePrecision* target);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHzPropagation();
    void On3DPropagation();
    tAdjustRelativePrecision& Working() { return copy_; }
    CComboBox& Scalars(int id) { return id == kHzScalar ? hzScalar_ : scalar3D_; }

private:
    void Refill(CComboBox& list);
    tAdjustRelativePrecision* target_;
    tAdjustRelativePrecision copy_;
    CComboBox hzDisplay_, hzPropagation_, hzScalar_, display3D_, propagation3D_, scalar3D_;

    DECLARE_MESSAGE_MAP()
};

class tObservationDefaultsPage;

// The grid of the observation defaults page: six observation rows, the default, minimum and
// proportional errors, each typed value checked against the office's observation limits.
class tObservationDefaultsGrid : public CGXGridWnd {
public:
    explicit tObservationDefaultsGrid(tObservationDefaultsPage& page) : page_(page) {}
    bool ValidateCell(ROWCOL row, ROWCOL col) override;
    void OnRButtonDown(UINT flags, CPoint pt) { OnLButtonDown(flags, pt); }
    void OnRButtonUp(UINT flags, CPoint pt) { OnLButtonUp(flags, pt); }

private:
    tObservationDefaultsPage& page_;
    DECLARE_MESSAGE_MAP()
};

class tObservationDefaultsPage : public tPropertyPage {
public:
    enum { IDD = 4041 };
    enum { kGrid = 1572, kOneD = 4170, kTwoD = 4169 };
    static constexpr unsigned kNoSwitch = 40135, kMissing = 332, kBadAngle = 1221, kBadLength = 40073,
                              kBadProportion = 59153, kBelowMinimum = 40149, kRange = 2112, kSuffix = 62;
    static constexpr double kSecondsToRadians = 4.84813681109536e-6, kRadiansToSeconds = 206264.80624709636;
    // The limits by kind: horizontal angle, azimuth, vertical angle, distance.
    enum { kHzAngle = 0, kAzimuth = 1, kVAngle = 2, kDistance = 3 };

    explicit tObservationDefaultsPage(tAdjustObservationDefaults* target);
    ~tObservationDefaultsPage() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    tAdjustObservationDefaults& Working() { return copy_; }
    CGXGridWnd& Grid() { return *grid_; }
    double Minimum(int kind) const { return minimum_[kind]; }
    double Maximum(int kind) const { return maximum_[kind]; }
    // The check of a typed cell text (the grid's validation); the message of a refusal, else
    // empty with the value stored in the page's copy.
    tString Check(int row, int col, const tString& text);
    // The text a cell shows.
    tString CellText(int row, int col) const;

private:
    friend class tObservationDefaultsGrid;
    void SetUpGrid();
    bool IsAngleRow(int row) const { return row == 1 || row == 3 || row == 6; }
    bool Editable(int row, int col) const;
    double& Value(int row, int col);
    const tTypedConverterBase<double>* Converter(int row) const;

    tAdjustObservationDefaults* target_;
    tAdjustObservationDefaults copy_;
    std::unique_ptr<tTypedConverterBase<double>> angle_, length_, levelLength_;
    std::unique_ptr<tObservationDefaultsGrid> grid_;
    double minimum_[4];
    double maximum_[4];
};

class tStationErrorsPage : public tPropertyPage {
public:
    enum { IDD = 4054 };
    enum { kGpsHeight = 4061, kGpsCentering = 4062, kTerrHeight = 4161, kTerrCentering = 4162 };
    static constexpr unsigned kMissing = 332, kNegative = 1236;
    tStationErrorsPage(tAdjustStationError* gps, tAdjustStationError* terrestrial);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    tAdjustStationError& Working(int category) { return copies_[category]; }

private:
    tAdjustStationError* targets_[2];
    tAdjustStationError copies_[2];
};

class tAdjustStyleSheet : public tPropertySheet {
public:
    static constexpr unsigned kCaption = 40005;
    // style null: the network's style (none without a network: the sheet has no pages and
    // cannot be shown). caption null or empty: text 40005.
    tAdjustStyleSheet(tAdjustStyle* style, const tString* caption, int flag);
    ~tAdjustStyleSheet() override;

    BOOL OnInitDialog() override;
    BOOL PressButton(int button) override;

    bool EditsNetworkStyle() const { return networkStyle_; }
    tAdjustControlsPage* ControlsPage() { return controls_.get(); }
    tPrecisionPage* PrecisionPage() { return precision_.get(); }
    tObservationDefaultsPage* DefaultsPage() { return defaults_.get(); }
    tStationErrorsPage* StationErrorsPage() { return stations_.get(); }

    // Fills the library's style sheet call.
    static void Install();

private:
    void OnSheetOK();

    tString caption_;
    bool networkStyle_ = false;
    std::unique_ptr<tAdjustControlsPage> controls_;
    std::unique_ptr<tPrecisionPage> precision_;
    std::unique_ptr<tObservationDefaultsPage> defaults_;
    std::unique_ptr<tStationErrorsPage> stations_;
};

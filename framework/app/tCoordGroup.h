#pragma once
// The coordinate group of the point dialogs and panels: one position shown and entered in grid
// (north, east, elevation), local (latitude, longitude, height on the local datum) or global
// (WGS-84 latitude, longitude, height) form, with its horizontal, elevation and height qualities
// and the form in which the caller will store it (the save-as form). Forms are converted through
// the group's transformer, or the open project's coordinate system when it has none; a position is
// kept exactly in the form it was entered in.
//
// Controls of the group's area in the parent's template: value edits 1445, 1446, 1447 (north or
// latitude, east or longitude, elevation or height) with labels 1455, 1456, 1457; the second
// vertical value (the height in grid form, the elevation in the geographic forms) 1450 with label
// 1458, hidden in one-height mode and, with SetNoWGSElevation, in global form; the display form
// list 1513 or the radios 1691
// (grid), 1413 (local), 1692 (global); the save-as list 1512; the quality selectors 1810
// (horizontal), 1808 (elevation), 1809 (height). Controls the template lacks are left out.
// When the display settings put eastings first, the grid form shows the easting in 1445 and the
// northing in 1446 (labels with them), as the dialogs order their coordinate pairs.
#include "framework/app/tImageSelector.h"
#include "engine/base/tValueTypes.h"
#include "platform/mfc/CString.h"

#include <memory>

class CDataExchange;
class CToolTipCtrl;
class CWnd;
class tFFI;
class tTolvarWorldCoord;
class tTolvarWorldTransformer;

class tCoordGroup {
public:
    // tCoordinateDisplayTypes
    enum : int { kGrid = 0, kLocal = 1, kGlobal = 2 };

    // The transformer must outlive the group; null uses the open project's coordinate system.
    explicit tCoordGroup(const tTolvarWorldTransformer* transformer = nullptr);
    ~tCoordGroup();
    tCoordGroup(const tCoordGroup&) = delete;
    tCoordGroup& operator=(const tCoordGroup&) = delete;

    void SetParent(CWnd* parent) { parent_ = parent; }
    CWnd* GetParent() const { return parent_; }

    // The position, entered in grid form with its height above the local ellipsoid, or in
    // geographic form (local datum or WGS-84) with its elevation. Null values are allowed.
    void InitCoordGroupDisplay(const tNEE& nee, double height);
    void InitCoordGroupDisplay(const tLLH& llh, bool local, double elevation);
    // The same, for a caller that shows the position it has in the form the user picked.
    void SetEnteredAs(const tNEE& nee, double height) { InitCoordGroupDisplay(nee, height); }
    void SetEnteredAs(const tLLH& llh, bool local, double elevation) { InitCoordGroupDisplay(llh, local, elevation); }
    // Whether the position was last entered as latitude and longitude.
    bool EnteredAsLatLong() const { return entered_ != kGrid; }

    // The position in each form; the extra value is the height (grid) or the elevation (local and
    // global).
    // A form that cannot be had from the entered one is null.
    tNEE NEE(double* height = nullptr) const;
    tLLH Local(double* elevation = nullptr) const;
    tLLH WGS(double* elevation = nullptr) const;

    // The form shown: 0 to 2, or -1 to take the form chosen in the parent's controls. The form
    // shown before the last change is kept.
    void SetCoordGroupDisplay(int kind);
    int Display() const { return display_; }
    int PreviousDisplay() const { return previous_; }
    // The save-as form: 0 to 2, or -1 to take the form chosen in list 1512. A disabled form is
    // refused (the form stays).
    void SetSaveAsDisplay(int kind);
    int SaveAs() const { return saveAs_; }
    // Which forms the save-as list offers; the save-as form moves to the first offered one when its
    // own is taken away.
    void DisableSaveAs(bool grid, bool local, bool global);
    bool SaveAsEnabled(int kind) const { return kind >= 0 && kind <= 2 && saveAsEnabled_[kind]; }

    // Qualities (tQuality, 0 to 4).
    void SetHorizontalQuality(int q) { quality_[0] = q; }
    void SetElevationQuality(int q) { quality_[1] = q; }
    void SetHeightQuality(int q) { quality_[2] = q; }
    int HorizontalQuality() const { return quality_[0]; }
    int ElevationQuality() const { return quality_[1]; }
    int HeightQuality() const { return quality_[2]; }
    // Takes the qualities chosen in the selectors.
    void UpdateQualities();

    // One vertical value only (the grid elevation, the geographic height).
    void SetOneHeight(bool on) { oneHeight_ = on; }
    // The global form shows no elevation.
    void SetNoWGSElevation(bool on) { noWGSElevation_ = on; }
    // Marks beside the labels: components held fixed, vertical values derived through the geoid.
    void SetHorizFixed(bool on) { fixed_[0] = on; }
    void SetElevationFixed(bool on) { fixed_[1] = on; }
    void SetHeightFixed(bool on) { fixed_[2] = on; }
    void SetElevationGeoidDerived(bool on) { geoid_[0] = on; }
    void SetHeightGeoidDerived(bool on) { geoid_[1] = on; }
    // The caller's tool tip control, given to the quality selectors (it must outlive them).
    void SetToolTip(CToolTipCtrl* toolTips);
    CToolTipCtrl* ToolTip() const { return toolTips_; }
    // Read-only: the controls show the position and take nothing.
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool ReadOnly() const { return readOnly_; }

    // Makes the world coordinate anew from the entered form (after the project's coordinate
    // system changed).
    void RefreshWorldCoord();

    // The field focus step of the parent's DoFFI: a request for one of the group's edits (1445,
    // 1446, 1447 or 1450) fills the whole coordinate from the position picked in the plan view (grid
    // north, east and elevation, and a clicked point's ellipsoidal height; a pick without an
    // elevation keeps the one the user entered, not one an earlier pick filled in), which is
    // then shown in the displayed form and order. Kind 4 (the cursor moves) shows the cursor's
    // position and keeps the entered one aside, kind 3 (the request is withdrawn) brings the
    // entered one back, kind 6 (a click) takes the position. Nothing while read-only, for another
    // field or while the field keeps the focus. Answers nonzero when the edits changed.
    int FFI(tFFI* ffi);

    // Loading shows the position in the displayed form and the qualities; saving reads the edits
    // into the position (entered in the displayed form) and the qualities. With required set, an
    // empty horizontal value is refused with a message.
    void DDX(CDataExchange* pDX, bool required);

private:
    void Show();
    bool SecondShown() const { return !oneHeight_ && !(display_ == kGlobal && noWGSElevation_); }
    void Enter(int form, double a, double b, double c, double second);
    // Writes the position and the qualities into the parent's controls.
    void WriteControls();
    // Reads the texts of the parent's coordinate edits, or writes them back.
    void EditTexts(CString (&texts)[4], bool write) const;
    tTolvarWorldCoord* World() const;

    const tTolvarWorldTransformer* transformer_;
    mutable std::unique_ptr<tTolvarWorldCoord> world_;
    CWnd* parent_ = nullptr;
    int entered_ = kGrid;
    double values_[3] = {kNullDouble, kNullDouble, kNullDouble};
    double second_ = kNullDouble;
    int display_ = kGrid;
    int previous_ = kGrid;
    int saveAs_ = kGrid;
    bool saveAsEnabled_[3] = {true, true, true};
    int quality_[3] = {0, 0, 0};
    bool oneHeight_ = false;
    bool noWGSElevation_ = false;
    bool fixed_[3] = {false, false, false};  // horizontal, elevation, height
    bool geoid_[2] = {false, false};         // elevation, height
    bool readOnly_ = false;
    CToolTipCtrl* toolTips_ = nullptr;
    tQualitySelector selectors_[3];
    // The texts the edits were loaded with: an exchange that finds them unchanged keeps the
    // position exactly as it was (no round trip through the shown precision).
    CString shownTexts_[4];
    int shownForm_ = -1;
    // The entered position kept aside while the edits follow the cursor.
    struct Entered {
        int form = kGrid;
        double values[3] = {kNullDouble, kNullDouble, kNullDouble};
        double second = kNullDouble;
    };
    bool following_ = false;
    Entered aside_;
    // The elevation and ellipsoidal height the last click wrote (null: none), told apart from
    // the ones the user entered.
    double pickedElevation_ = kNullDouble;
    double pickedHeight_ = kNullDouble;
    // The edits' texts kept aside with it: what the user is typing and has not left yet.
    CString asideTexts_[4];
};

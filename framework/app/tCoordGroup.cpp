// The coordinate group of the point dialogs and panels.
#include "framework/app/tCoordGroup.h"

#include "framework/app/tDialog.h"
#include "framework/app/tFFI.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int kCoordValues[3] = {1445, 1446, 1447};
constexpr int kCoordSecond = 1450;
constexpr int kCoordLabels[3] = {1455, 1456, 1457};
constexpr int kCoordSecondLabel = 1458;
constexpr int kCoordDisplayList = 1513;
constexpr int kCoordDisplayRadios[3] = {1691, 1413, 1692};
constexpr int kCoordSaveAsList = 1512;
constexpr int kCoordQualities[3] = {1810, 1808, 1809};  // horizontal, elevation, height
constexpr const char* kCoordFormNames[3] = {"Grid", "Local", "Global"};

// The edits holding the northing and the easting in grid form, in the display order.
int coordNorthID() { return tDialog::NorthYCtrlID(kCoordValues[0], kCoordValues[1]); }
int coordEastID() { return tDialog::EastXCtrlID(kCoordValues[0], kCoordValues[1]); }

bool coordFormValid(int kind) { return kind >= tCoordGroup::kGrid && kind <= tCoordGroup::kGlobal; }

} // namespace

tCoordGroup::tCoordGroup(const tTolvarWorldTransformer* transformer) : transformer_(transformer) {}

tCoordGroup::~tCoordGroup() = default;

void tCoordGroup::InitCoordGroupDisplay(const tNEE& nee, double height)
{
    Enter(kGrid, nee.North(), nee.East(), nee.Elevation(), height);
}

void tCoordGroup::InitCoordGroupDisplay(const tLLH& llh, bool local, double elevation)
{
    Enter(local ? kLocal : kGlobal, llh.Latitude(), llh.Longitude(), llh.Height(), elevation);
}

void tCoordGroup::Enter(int form, double a, double b, double c, double second)
{
    entered_ = form;
    values_[0] = a;
    values_[1] = b;
    values_[2] = c;
    second_ = second;
    world_.reset();
}

void tCoordGroup::RefreshWorldCoord() { world_.reset(); }

tTolvarWorldCoord* tCoordGroup::World() const
{
    // No position to convert without both horizontal values.
    if (IsNullDouble(values_[0]) || IsNullDouble(values_[1])) return nullptr;
    if (!world_) {
        world_ = transformer_ ? std::make_unique<tTolvarWorldCoord>(transformer_) : std::make_unique<tTolvarWorldCoord>(-1L);
        if (entered_ == kGrid)
            world_->AsNEE(tNEE(values_[0], values_[1], values_[2]), second_);
        else if (entered_ == kLocal)
            world_->AsLocalLLH(tLLH(values_[0], values_[1], values_[2]), second_);
        else
            world_->AsWGS(tLLH(values_[0], values_[1], values_[2]), second_);
    }
    return world_.get();
}

tNEE tCoordGroup::NEE(double* height) const
{
    if (entered_ == kGrid) {
        if (height) *height = second_;
        return tNEE(values_[0], values_[1], values_[2]);
    }
    if (height) *height = kNullDouble;
    const tTolvarWorldCoord* world = World();
    if (!world) return tNEE();
    return world->AsNEE(height);
}

tLLH tCoordGroup::Local(double* elevation) const
{
    if (entered_ == kLocal) {
        if (elevation) *elevation = second_;
        return tLLH(values_[0], values_[1], values_[2]);
    }
    if (elevation) *elevation = entered_ == kGrid ? values_[2] : kNullDouble;
    const tTolvarWorldCoord* world = World();
    if (!world) return tLLH();
    if (elevation && entered_ != kGrid) *elevation = world->AsNEE().Elevation();
    return world->AsLocalLLH();
}

tLLH tCoordGroup::WGS(double* elevation) const
{
    if (entered_ == kGlobal) {
        if (elevation) *elevation = second_;
        return tLLH(values_[0], values_[1], values_[2]);
    }
    if (elevation) *elevation = entered_ == kGrid ? values_[2] : second_;
    const tTolvarWorldCoord* world = World();
    return world ? world->AsWGS() : tLLH();
}

void tCoordGroup::SetCoordGroupDisplay(int kind)
{
    if (kind == -1 && parent_) {
        if (auto* list = dynamic_cast<CComboBox*>(parent_->GetDlgItem(kCoordDisplayList)); list && list->GetCurSel() >= 0)
            kind = list->GetCurSel();
        else
            for (int i = 0; i < 3; ++i)
                if (parent_->GetDlgItem(kCoordDisplayRadios[i]) && parent_->IsDlgButtonChecked(kCoordDisplayRadios[i]) == BST_CHECKED)
                    kind = i;
    }
    if (coordFormValid(kind)) {
        previous_ = display_;
        display_ = kind;
    }
    Show();
}

void tCoordGroup::SetSaveAsDisplay(int kind)
{
    if (kind == -1 && parent_)
        if (auto* list = dynamic_cast<CComboBox*>(parent_->GetDlgItem(kCoordSaveAsList)); list && list->GetCurSel() >= 0)
            kind = static_cast<int>(list->GetItemData(list->GetCurSel()));
    if (SaveAsEnabled(kind)) saveAs_ = kind;
    Show();
}

void tCoordGroup::DisableSaveAs(bool grid, bool local, bool global)
{
    // The flags name the forms taken away.
    saveAsEnabled_[kGrid] = !grid;
    saveAsEnabled_[kLocal] = !local;
    saveAsEnabled_[kGlobal] = !global;
    if (!saveAsEnabled_[saveAs_])
        for (int i = 0; i < 3; ++i)
            if (saveAsEnabled_[i]) {
                saveAs_ = i;
                break;
            }
    Show();
}

void tCoordGroup::SetToolTip(CToolTipCtrl* toolTips)
{
    toolTips_ = toolTips;
    for (tQualitySelector& selector : selectors_)
        if (selector.GetSafeHwnd()) selector.SetToolTips(toolTips);
}

void tCoordGroup::UpdateQualities()
{
    for (int i = 0; i < 3; ++i)
        if (selectors_[i].GetSafeHwnd()) quality_[i] = selectors_[i].GetQuality();
}

void tCoordGroup::Show()
{
    if (!parent_ || !parent_->GetSafeHwnd()) return;
    if (auto* list = dynamic_cast<CComboBox*>(parent_->GetDlgItem(kCoordDisplayList))) {
        if (list->GetCount() != 3) {
            list->ResetContent();
            for (const char* name : kCoordFormNames) list->AddString(name);
        }
        list->SetCurSel(display_);
    }
    for (int i = 0; i < 3; ++i)
        if (parent_->GetDlgItem(kCoordDisplayRadios[i]))
            parent_->CheckDlgButton(kCoordDisplayRadios[i], i == display_ ? BST_CHECKED : BST_UNCHECKED);
    if (auto* list = dynamic_cast<CComboBox*>(parent_->GetDlgItem(kCoordSaveAsList))) {
        list->ResetContent();
        for (int i = 0; i < 3; ++i)
            if (saveAsEnabled_[i]) {
                const int at = list->AddString(kCoordFormNames[i]);
                list->SetItemData(at, static_cast<DWORD_PTR>(i));
                if (i == saveAs_) list->SetCurSel(at);
            }
    }
    // Labels with their marks; the vertical rows are the elevation and the height in the order of
    // the form.
    const bool grid = display_ == kGrid;
    const auto vertical = [this](bool elevation) {
        CString text = elevation ? "Elevation:" : "Height:";
        const bool fixed = fixed_[elevation ? 1 : 2], geoid = geoid_[elevation ? 0 : 1];
        if (fixed || geoid) text += fixed && geoid ? " (fixed, geoid)" : fixed ? " (fixed)" : " (geoid)";
        return text;
    };
    CString labels[4] = {grid ? "North:" : "Latitude:", grid ? "East:" : "Longitude:", vertical(grid), vertical(!grid)};
    if (grid && coordNorthID() != kCoordValues[0]) std::swap(labels[0], labels[1]);
    if (fixed_[0])
        for (int i = 0; i < 2; ++i) labels[i] += " (fixed)";
    for (int i = 0; i < 4; ++i) {
        const int id = i < 3 ? kCoordLabels[i] : kCoordSecondLabel;
        if (parent_->GetDlgItem(id)) parent_->SetDlgItemText(id, labels[i]);
    }
    for (int id : {kCoordSecond, kCoordSecondLabel})
        if (CWnd* w = parent_->GetDlgItem(id)) w->ShowWindow(SecondShown() ? SW_SHOW : SW_HIDE);
    for (int id : {kCoordValues[0], kCoordValues[1], kCoordValues[2], kCoordSecond})
        if (auto* edit = dynamic_cast<CEdit*>(parent_->GetDlgItem(id))) edit->SetReadOnly(readOnly_ ? TRUE : FALSE);
}

void tCoordGroup::DDX(CDataExchange* pDX, bool required)
{
    CWnd* parent = pDX->m_pDlgWnd;
    if (!parent_) parent_ = parent;
    for (int i = 0; i < 3; ++i)
        if (!selectors_[i].GetSafeHwnd() && parent->GetDlgItem(kCoordQualities[i])) {
            DDX_Control(pDX, kCoordQualities[i], selectors_[i]);
            if (toolTips_) selectors_[i].SetToolTips(toolTips_);
        }
    const bool second = SecondShown() && parent->GetDlgItem(kCoordSecond);
    // The three values and the second height, in the edits of the displayed form.
    auto exchange = [&](double (&values)[3], double& extra) {
        if (display_ == kGrid) {
            DDX_Northing(pDX, coordNorthID(), values[0], 0);
            DDX_Easting(pDX, coordEastID(), values[1], 0);
        } else {
            DDX_Latitude(pDX, kCoordValues[0], values[0], 0);
            DDX_Longitude(pDX, kCoordValues[1], values[1], 0);
        }
        DDX_Height(pDX, kCoordValues[2], values[2], 0);
        if (second) DDX_Height(pDX, kCoordSecond, extra, 0);
    };

    if (!pDX->m_bSaveAndValidate) {
        Show();
        double shown[3], extra = kNullDouble;
        if (display_ == kGrid) {
            const tNEE nee = NEE(&extra);
            shown[0] = nee.North();
            shown[1] = nee.East();
            shown[2] = nee.Elevation();
        } else {
            const tLLH llh = display_ == kLocal ? Local(&extra) : WGS(&extra);
            shown[0] = llh.Latitude();
            shown[1] = llh.Longitude();
            shown[2] = llh.Height();
        }
        exchange(shown, extra);
        for (int i = 0; i < 3; ++i)
            if (selectors_[i].GetSafeHwnd()) selectors_[i].SetQuality(quality_[i]);
        for (int i = 0; i < 4; ++i) {
            CWnd* edit = parent->GetDlgItem(i < 3 ? kCoordValues[i] : kCoordSecond);
            shownTexts_[i] = edit ? edit->GetWindowTextString() : CString();
        }
        shownForm_ = display_;
        return;
    }

    if (readOnly_) return;
    bool unchanged = shownForm_ == display_;
    for (int i = 0; i < 4 && unchanged; ++i) {
        CWnd* edit = parent->GetDlgItem(i < 3 ? kCoordValues[i] : kCoordSecond);
        unchanged = (edit ? edit->GetWindowTextString() : CString()) == shownTexts_[i];
    }
    double read[3] = {kNullDouble, kNullDouble, kNullDouble};
    double extra = kNullDouble;
    // The position in this form; without its own edit the second value stays what it was here.
    double exact[3];
    if (display_ == kGrid) {
        const tNEE nee = NEE(&extra);
        exact[0] = nee.North();
        exact[1] = nee.East();
        exact[2] = nee.Elevation();
    } else {
        const tLLH llh = display_ == kLocal ? Local(&extra) : WGS(&extra);
        exact[0] = llh.Latitude();
        exact[1] = llh.Longitude();
        exact[2] = llh.Height();
    }
    const double exactExtra = extra;
    exchange(read, extra);
    // A value whose edit still shows what it was loaded with keeps its exact value: typing over
    // one component changes that component alone.
    if (!unchanged && shownForm_ == display_) {
        const auto same = [&](int id, int slot) {
            CWnd* edit = parent->GetDlgItem(id);
            return (edit ? edit->GetWindowTextString() : CString()) == shownTexts_[slot];
        };
        const int ids[3] = {display_ == kGrid ? coordNorthID() : kCoordValues[0], display_ == kGrid ? coordEastID() : kCoordValues[1],
                            kCoordValues[2]};
        for (int v = 0; v < 3; ++v) {
            const int slot = static_cast<int>(std::find(std::begin(kCoordValues), std::end(kCoordValues), ids[v]) - std::begin(kCoordValues));
            if (same(ids[v], slot)) read[v] = exact[v];
        }
        if (same(kCoordSecond, 3)) extra = exactExtra;
    }
    if (required && (IsNullDouble(read[0]) || IsNullDouble(read[1]))) {
        const bool grid = display_ == kGrid;
        pDX->PrepareEditCtrl(IsNullDouble(read[0]) ? (grid ? coordNorthID() : kCoordValues[0]) : (grid ? coordEastID() : kCoordValues[1]));
        AfxMessageBox("Enter the coordinate.", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (!unchanged) Enter(display_, read[0], read[1], read[2], extra);
    UpdateQualities();
}

void tCoordGroup::WriteControls()
{
    if (!parent_ || !parent_->GetSafeHwnd()) return;
    CDataExchange dx(parent_, FALSE);
    DDX(&dx, false);
}

void tCoordGroup::EditTexts(CString (&texts)[4], bool write) const
{
    if (!parent_ || !parent_->GetSafeHwnd()) return;
    const int ids[4] = {kCoordValues[0], kCoordValues[1], kCoordValues[2], kCoordSecond};
    for (int i = 0; i < 4; ++i)
        if (CWnd* edit = parent_->GetDlgItem(ids[i])) {
            if (write)
                edit->SetWindowText(texts[i]);
            else
                texts[i] = edit->GetWindowTextString();
        }
}

int tCoordGroup::FFI(tFFI* ffi)
{
    if (!ffi || readOnly_) return 0;
    const int field = ffi->Field();
    const bool mine = field == kCoordValues[0] || field == kCoordValues[1] || field == kCoordValues[2] || field == kCoordSecond;
    if (!mine || FFI_KeepFocus(ffi, field)) return 0;

    if (ffi->EventKind() == tFFI::kClear) {
        if (!following_) return 0;
        following_ = false;
        Enter(aside_.form, aside_.values[0], aside_.values[1], aside_.values[2], aside_.second);
        WriteControls();
        EditTexts(asideTexts_, true);
        return 1;
    }
    double north = kNullDouble, east = kNullDouble, elevation = kNullDouble, height = kNullDouble;
    if (!FFI_Northing(ffi, field, north) || !FFI_Easting(ffi, field, east)) return 0;
    FFI_Elevation(ffi, field, elevation);
    if (IsNullDouble(north) || IsNullDouble(east)) return 0;
    const bool elevationPicked = !IsNullDouble(elevation);
    // A point clicked gives its ellipsoidal height too.
    const bool onPoint = FFI_Height(ffi, field, height) != 0;

    // The user's own position: the one aside while the edits follow the cursor.
    Entered own = aside_;
    if (!following_) {
        own.form = entered_;
        std::copy(std::begin(values_), std::end(values_), std::begin(own.values));
        own.second = second_;
        if (ffi->EventKind() == tFFI::kCursor) EditTexts(asideTexts_, false);
    }
    following_ = ffi->EventKind() == tFFI::kCursor;
    if (following_) aside_ = own;
    // A pick without an elevation (the plan away from a point) keeps the elevation the user
    // entered; one that an earlier pick of a point filled in is not the user's, and goes.
    if (IsNullDouble(elevation)) {
        if (own.form == kGrid) {
            elevation = own.values[2];
        } else {
            tCoordGroup converted(transformer_);
            converted.Enter(own.form, own.values[0], own.values[1], own.values[2], own.second);
            elevation = converted.NEE().Elevation();
        }
        if (!IsNullDouble(pickedElevation_) && !IsNullDouble(elevation) && elevation == pickedElevation_)
            elevation = kNullDouble;
    }
    if (!onPoint) {
        height = own.form == kGrid ? own.second : kNullDouble;
        if (!IsNullDouble(pickedHeight_) && !IsNullDouble(height) && height == pickedHeight_) height = kNullDouble;
    }
    Enter(kGrid, north, east, elevation, height);
    if (ffi->EventKind() == tFFI::kClick) {
        pickedElevation_ = elevationPicked ? elevation : kNullDouble;
        pickedHeight_ = onPoint ? height : kNullDouble;
    }
    WriteControls();
    return 1;
}

/*
 * Runs the plot set-up dialog and draws the plan window's outline over the plan view. Edits flow
 * through DoDataExchange into settings_; UpdatePreview then has ShowPlotArea turn the planform's
 * clip outline into world coordinates and hand it to the region, which asks for a redraw. lenient_
 * is shared by these steps: 1 lets incomplete values pass quietly while the user types, 0 makes
 * Best Fit and OK insist on valid ones. The region belongs to the top-most model, so each way of
 * closing goes through RemoveRegion.
 */
#include "desktop/plot/tPlotSetup.h"

#include "framework/app/tFFI.h"
#include "desktop/plot/tPlotTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "desktop/shell/tTolvarDoc.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tProjCfg.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"

#include <cmath>

namespace plot_setup {

// Texts of the dialog: no planform named; the name is not a planform; the planform file filter
// and the browse dialog's title.
constexpr unsigned kNoPlanformName = 59704;
constexpr unsigned kNotAPlanform = 59705;
constexpr unsigned kFilterName = 914;
constexpr unsigned kFilterAll = 300;
constexpr unsigned kBrowseTitle = 313;

// Two null values meet here: kNull in the plot settings and kNullDouble in the exchange routines.
// DoDataExchange translates between them, so a test for only one would let the other pass as a
// real number.
bool IsNull(double v) { return v == tPlotSettings::kNull || v == kNullDouble; }

}  // namespace plot_setup

// The plot region -----------------------------------------------------------------------------------

std::function<void()>& tTMPlotRegion::KickViewRedraw()
{
    // One hook serves all regions; being local, it is constructed on first use, whatever the order
    // of static initialisation.
    static std::function<void()> kick;
    return kick;
}

void tTMPlotRegion::SetPolylines(const tPolylineSet& set)
{
    set_ = set;
    // The hook is tested first because calling an empty std::function throws.
    if (KickViewRedraw()) KickViewRedraw()();
}

void tTMPlotRegion::Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const
{
    if (set_.points.empty() || !port.Projection()) return;
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    std::vector<POINT> points;
    points.reserve(set_.points.size());
    for (const t2DCoord& p : set_.points) {
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(p.X(), p.Y());
        POINT q;
        CoreQuastel::AsDevicePoint(d.x, d.y, q, tPlotSettings::kDeviceUpper, tPlotSettings::kDeviceLower);
        points.push_back(q);
    }
    driver.SetLineStyle(CoreQuastel::tGraphicDriver::StyleSolid);
    driver.SetPenWidth(1);
    driver.SetColour(CoreQuastel::tColour(0, 0, 0));
    CDC* dc = CDC::FromHandle(driver.OutputDC());
    if (!dc) return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    // R2_NOT ignores the pen's colour and inverts the screen, so the outline shows on light and
    // dark drawings alike.
    dc->SetROP2(R2_NOT);
    size_t at = 0;
    for (std::int32_t count : set_.counts) {
        // The counts index into one shared point array. A count that is not positive or runs past
        // the end stops the drawing: counts {4,4} with 6 points draw the first polyline, then 4 +
        // 4 > 6 ends the loop.
        if (count <= 0 || at + static_cast<size_t>(count) > points.size()) break;
        dc->Polyline(points.data() + at, count);
        at += static_cast<size_t>(count);
    }
    dc->SetROP2(R2_COPYPEN);
    // The pen is a local object and must be out of the device context before its destructor
    // deletes it.
    dc->SelectObject(old);
}

// The dialog ------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(tPlotSetup, tDialog)
    ON_EN_KILLFOCUS(tPlotSetup::kSecondCoord, OnKillFocusValue)
    ON_EN_KILLFOCUS(tPlotSetup::kFirstCoord, OnKillFocusValue)
    ON_EN_KILLFOCUS(tPlotSetup::kScale, OnKillFocusValue)
    ON_EN_KILLFOCUS(tPlotSetup::kRotation, OnKillFocusValue)
    ON_BN_CLICKED(tPlotSetup::kBrowse, OnBrowsePlanform)
    ON_EN_KILLFOCUS(tPlotSetup::kPlanform, OnKillFocusPlanform)
    ON_BN_CLICKED(tPlotSetup::kBestFit, OnBestFit)
    ON_BN_CLICKED(tPlotSetup::kPrinterSetup, OnPrinterSetup)
END_MESSAGE_MAP()

tPlotSetup::tPlotSetup(CWnd* parent) : tDialog(IDD, parent)
{
    // tPlotSettings starts these four at kNull; the values here stand until OnInitDialog loads the
    // project's.
    settings_.rotation = 0;
    settings_.scale = 1;
    settings_.originX = 0;
    settings_.originY = 0;
}

// Covers a dialog destroyed without OK or Cancel. After either of them region_ is null and the
// call does nothing.
tPlotSetup::~tPlotSetup() { RemoveRegion(); }

tPlotSetup* tPlotSetup::Open(CWnd* parent)
{
    auto* dialog = new tPlotSetup(parent);
    dialog->DoSemiModal();
    return dialog;
}

// Which of the two edits holds the easting is decided by EastXCtrlID, so code that reads or writes
// the origin must ask EastID and NorthID instead of assuming a control number.
int tPlotSetup::EastID() const { return EastXCtrlID(kSecondCoord, kFirstCoord); }
int tPlotSetup::NorthID() const { return NorthYCtrlID(kSecondCoord, kFirstCoord); }

void tPlotSetup::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    // Flag 8 is the lenient mode: ExchangePlanform then neither shows a message nor fails. The
    // rotation below is exchanged without it.
    const long flags = lenient_ ? 8 : 0;
    // The azimuth field type holds mathematical angles and shows them as azimuths (pi/2 - r), so
    // the rotation is exchanged as it is.
    double rotation = plot_setup::IsNull(settings_.rotation) ? kNullDouble : settings_.rotation;
    DDX_Azimuth(pDX, kRotation, rotation, 0);
    settings_.rotation = plot_setup::IsNull(rotation) ? tPlotSettings::kNull : rotation;
    double scale = plot_setup::IsNull(settings_.scale) ? kNullDouble : settings_.scale;
    DDX_Scale(pDX, kScale, scale, flags);
    settings_.scale = plot_setup::IsNull(scale) ? tPlotSettings::kNull : scale;
    double x = plot_setup::IsNull(settings_.originX) ? kNullDouble : settings_.originX;
    double y = plot_setup::IsNull(settings_.originY) ? kNullDouble : settings_.originY;
    DDX_Easting(pDX, EastID(), x, flags);
    DDX_Northing(pDX, NorthID(), y, flags);
    settings_.originX = plot_setup::IsNull(x) ? tPlotSettings::kNull : x;
    settings_.originY = plot_setup::IsNull(y) ? tPlotSettings::kNull : y;
    // The planform comes last, so when it is refused the rotation, scale and origin read above are
    // already in settings_.
    if (!ExchangePlanform(pDX, flags)) pDX->Fail();
}

bool tPlotSetup::ExchangePlanform(CDataExchange* pDX, long flags)
{
    CWnd* edit = GetDlgItem(kPlanform);
    if (!edit) return true;
    if (!pDX->m_bSaveAndValidate) {
        DDX_SetWindowText(edit->m_hWnd, planformText_);
        return true;
    }
    DDX_GetWindowText(edit->m_hWnd, planformText_);
    if (planformText_.IsEmpty()) {
        settings_.planform.Open(tString());
        if (!(flags & 8)) {
            AfxMessageBox(plot_texts::Text(plot_setup::kNoPlanformName), MB_OK);
            return false;
        }
        return true;
    }
    // Open runs before the flag is tested, so the settings' planform follows the typed name in
    // lenient mode too; only the message and the refusal are left out.
    if (!settings_.planform.Open(planformText_) && !(flags & 8)) {
        AfxMessageBox(plot_texts::Text(plot_setup::kNotAPlanform), MB_OK);
        return false;
    }
    return true;
}

BOOL tPlotSetup::OnInitDialog()
{
    win::WaitCursorScope wait;
    tDialog::OnInitDialog();
    lenient_ = 1;
    SwapCoordControlPrompts(kSecondCoord, kFirstCoord);
    // A false result, meaning no planform was found, does not stop the dialog: the user can still
    // name one.
    settings_.Load(false);
    settings_.SelectPrinter();
    noPrinter_ = tPlotPrinter::DeviceName().IsEmpty();
    if (noPrinter_) {
        if (CWnd* w = GetDlgItem(kBestFit)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(kPrinterSetup)) w->EnableWindow(FALSE);
    }
    planformText_ = settings_.planform.Path();
    auto region = std::make_unique<tTMPlotRegion>();
    // The model takes ownership on the next line; this plain pointer is valid until RemoveRegion
    // has the model delete the region.
    region_ = region.get();
    tTopMostModel::TheModel().Append(std::move(region));
    // The edits must be filled before UpdatePreview, which reads them back into settings_.
    UpdateData(FALSE);
    UpdatePreview(false);
    return TRUE;
}

void tPlotSetup::UpdatePreview(bool reread)
{
    // A strict exchange that fails moves the focus; the preview waits until it is over.
    if (noPrinter_ || !lenient_) return;
    // clip_ caches the outline in sheet millimetres, already wrapped for the current printer. It
    // has to be reread when the planform or the printer changes, but not for a new scale, rotation
    // or origin.
    if (reread) clip_.Clear();
    if (!region_) return;
    // Incomplete values clear the outline, so that one from earlier values does not stay on the
    // plan.
    if (UpdateData(TRUE) && settings_.IsComplete())
        ShowPlotArea();
    else
        region_->SetPolylines(tPolylineSet());
}

void tPlotSetup::ShowPlotArea()
{
    if (clip_.IsEmpty()) {
        settings_.planform.GetPolylines("Plan Window", "Clip", clip_);
        // Negative coordinates count from the far edge. With printableWidth 20000 the page is 200
        // mm wide, and x = -15 becomes 185.
        for (t2DCoord& p : clip_.points) p = settings_.Wrap(p);
    }
    tPolylineSet world;
    world.counts = clip_.counts;
    const std::optional<CoreQuastel::tTransform> toWorld = settings_.SheetToWorld();
    if (toWorld) {
        for (const t2DCoord& p : clip_.points) {
            const CoreQuastel::C2DCoord w = toWorld->Apply2D(p.X(), p.Y());
            world.points.emplace_back(w.x, w.y);
        }
    } else {
        // Without an inverse transform there are no points, so the counts must go as well or they
        // would describe points that do not exist.
        world.counts.clear();
    }
    region_->SetPolylines(world);
}

void tPlotSetup::OnBrowsePlanform()
{
    const tString filter = plot_texts::Text(plot_setup::kFilterName) + plot_texts::Text(plot_setup::kFilterAll) + "|";
    CFileDialog dialog(TRUE, "frm", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, this);
    // The planforms live in the system folder: the dialog starts there (the chooser of this system
    // takes its start folder from the request, not from the process's current folder).
    dialog.m_choice.initialFolder = tOSDirectory::System().GetString();
    dialog.m_choice.title = plot_texts::Text(plot_setup::kBrowseTitle).GetString();
    if (dialog.DoModal() == IDOK) {
        planformText_ = tPlanformFile::StoredName(tString(dialog.GetPathName().GetString()));
        // The chosen name has to reach the edit first: UpdatePreview reads the edit back and would
        // otherwise replace planformText_ with the old text.
        UpdateData(FALSE);
        UpdatePreview(true);
    }
    if (CWnd* w = GetDlgItem(kBrowse)) GotoDlgCtrl(w);
}

void tPlotSetup::OnBestFit()
{
    // Strict for this one exchange. Both ways out set lenient_ back to 1, since UpdatePreview does
    // nothing while it is 0.
    lenient_ = 0;
    if (!UpdateData(TRUE)) {
        lenient_ = 1;
        return;
    }
    lenient_ = 1;
    // A drawing with nothing to fit leaves the values as they are.
    settings_.BestFit();
    // Shows the fitted scale, rotation and origin before UpdatePreview reads the edits again.
    UpdateData(FALSE);
    UpdatePreview(false);
}

void tPlotSetup::OnPrinterSetup()
{
    CPrintDialog dialog(TRUE, tPlotSettings::kPrintDialogFlags, this);
    dialog.m_choice.printerName = tPlotPrinter::DeviceName().GetString();
    if (dialog.DoModal() == IDOK) {
        const tString chosen = dialog.m_choice.printerName.GetString();
        if (!chosen.IsEmpty()) settings_.SelectNamedPrinter(chosen);
        // Measured even if the same printer was confirmed. The printable size decides how the
        // outline wraps, hence the reread below.
        settings_.MeasurePrinter();
        settings_.SavePrinter();
        UpdatePreview(true);
    }
    if (CWnd* w = GetDlgItem(kPrinterSetup)) GotoDlgCtrl(w);
}

// Fills the origin from the plan view. Cursor events move it provisionally, a clear event brings
// the user's texts back, and another kind of event places it. Returns 0 for fields other than the
// two coordinates.
int tPlotSetup::DoFFI(tFFI* ffi)
{
    if (!ffi) return 0;
    const int field = ffi->Field();
    if (field != kSecondCoord && field != kFirstCoord) return 0;
    if (_FFI_KeepFocus(ffi, kSecondCoord) || _FFI_KeepFocus(ffi, kFirstCoord)) return 1;
    const int kind = ffi->EventKind();
    if (kind == tFFI::kClear) {
        // The pointer left the plan without a click: the origin the user had comes back, as typed.
        if (!following_) return 1;
        following_ = false;
        SetDlgItemText(EastID(), aside_[0].GetString());
        SetDlgItemText(NorthID(), aside_[1].GetString());
        // UpdatePreview would also read the restored texts, but it returns early without a
        // printer, and settings_ would then keep the pointer's position.
        if (lenient_) UpdateData(TRUE);
        UpdatePreview(false);
        return 1;
    }
    double east = kNullDouble, north = kNullDouble;
    const bool hasEast = FFI_Easting(ffi, field, east) != 0, hasNorth = FFI_Northing(ffi, field, north) != 0;
    if (!hasEast && !hasNorth) return 1;
    // The origin follows the pointer with the user's own aside (the edits' texts, typing that has
    // not left its edit included) until a click places it.
    if (kind == tFFI::kCursor && !following_) {
        // Saved only on the first cursor event of a run; a later one would store the pointer's
        // position over the user's texts.
        aside_[0] = GetDlgItem(EastID())->GetWindowTextString();
        aside_[1] = GetDlgItem(NorthID())->GetWindowTextString();
    }
    // A placing event makes this false, so a clear event after it leaves the new origin alone.
    following_ = kind == tFFI::kCursor;
    if (hasEast) settings_.originX = east;
    if (hasNorth) settings_.originY = north;
    ShowOrigin();
    if (kind == tFFI::kCursor) UpdatePreview(false);
    return 1;
}

void tPlotSetup::ShowOrigin()
{
    // A private exchange that writes just the two origin edits. UpdateData(FALSE) would rewrite
    // the others too and lose what is being typed in them.
    CDataExchange load(this, FALSE);
    double x = settings_.originX, y = settings_.originY;
    DDX_Easting(&load, EastID(), x, 8);
    DDX_Northing(&load, NorthID(), y, 8);
}

void tPlotSetup::RemoveRegion()
{
    if (!region_) return;
    tTopMostModel::TheModel().Delete(region_);
    // Cleared so that a second call, such as the destructor's after OnOK, returns at once.
    region_ = nullptr;
    if (tTMPlotRegion::KickViewRedraw()) tTMPlotRegion::KickViewRedraw()();
}

void tPlotSetup::OnOK()
{
    // Strict, so an invalid field keeps the dialog open with nothing stored.
    lenient_ = 0;
    if (!UpdateData(TRUE)) {
        lenient_ = 1;
        return;
    }
    lenient_ = 1;
    if (!plot_setup::IsNull(settings_.scale) && settings_.scale > 0) {
        // The project's drawing scale follows the plot scale.
        KodrinMasterClient* client = tTolvarApp::Client();
        tProjCfg* config = client ? client->ProjectConfig() : nullptr;
        // The project keeps the denominator: scale 0.002 gives 500. The views are updated only
        // when that number changes.
        const double denominator = 1 / settings_.scale;
        if (config && config->PlottingScale() != denominator) {
            config->PlottingScale(denominator);
            if (tTolvarDoc* doc = tTolvarDoc::TheDocument()) doc->UpdateAllViews(nullptr);
        }
    }
    RemoveRegion();
    settings_.Save();
    tDialog::OnOK();
}

void tPlotSetup::OnCancel()
{
    // The edited values are dropped, but a printer accepted in OnPrinterSetup has already been
    // saved.
    RemoveRegion();
    tDialog::OnCancel();
}

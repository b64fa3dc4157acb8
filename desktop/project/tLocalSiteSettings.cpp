#include "desktop/project/tLocalSiteSettings.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "desktop/project/tOptionsProjectProjectionPage.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tUItoSIConverter.h"
#include "platform/mfc/Prompter.h"

#include <cmath>

namespace local_site {

constexpr int kLatitude = 1445, kLongitude = 1446, kHeight = 1447;
constexpr int kDisplayList = 1513, kDisplayLocal = 1413, kDisplayGrid = 1691, kDisplayGlobal = 1692;
constexpr int kGround = 7029, kCompute = 7030, kTyped = 7031, kCut10k = 7032, kCut100k = 7033;
constexpr int kSummary = 7036, kSeparator = 7037, kTypedCaption = 7038, kScale = 7039;
constexpr int kOffset1 = 9034, kOffset2 = 9035;
constexpr unsigned kCalibratedQuestion = 71, kCalibratedUndo = 87;
constexpr UINT kSurveyRecompute = 34162;
constexpr const char* kSection = "Projection";
constexpr const char* kModeKey = "Ground Coord Display Mode";
constexpr const char* kNorthKey = "Ground Coord North Offset";
constexpr const char* kEastKey = "Ground Coord East Offset";
constexpr double kTiny = 0.00001;
// Field types: northing, easting, and the offsets' distances.
constexpr auto kNorthType = static_cast<tSurveyFieldTypes>(70);
constexpr auto kEastType = static_cast<tSurveyFieldTypes>(69);
constexpr auto kOffsetType = static_cast<tSurveyFieldTypes>(74);
// Local latitude, longitude and height fields of a pick.
constexpr int kPickTypes[3] = {121, 122, 123};
constexpr const char* kPickPrompts[3] = {"Lat", "Long", "Height"};

KodrinMasterClient* Client() { return tTolvarApp::Client(); }

bool EastFirst()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return !settings || settings->PutEastBeforeNorth() != 0;
}

// The grid transformer is the client's secondary system while the guard lives; it goes however
// the work ends.
class tGridContext {
public:
    explicit tGridContext(const tTolvarWorldTransformer* grid) : client_(Client())
    {
        if (!client_ || !grid)
            return;
        client_->SetPendingSecondaryTransformer(new tSecondaryTransformer(grid, 1));
        client_->EnableSecondaryTransformer(1);
    }
    ~tGridContext()
    {
        if (client_)
            client_->ClearSecondaryTransformer();
    }
    tGridContext(const tGridContext&) = delete;
    tGridContext& operator=(const tGridContext&) = delete;

private:
    KodrinMasterClient* client_;
};

bool Checked(CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

void Enable(CWnd& dialog, int id, bool on)
{
    if (CWnd* w = dialog.GetDlgItem(id))
        w->EnableWindow(on);
}

CWnd* Sheet(tOptionsProjectProjectionPage* owner) { return owner ? owner->GetParent() : nullptr; }

}  // namespace local_site

IMPLEMENT_DYNAMIC(tLocalSiteSettings, tDialog)

BEGIN_MESSAGE_MAP(tLocalSiteSettings, tDialog)
    ON_BN_CLICKED(local_site::kGround, OnGroundClicked)
    ON_BN_CLICKED(local_site::kCompute, OnComputeClicked)
    ON_BN_CLICKED(local_site::kTyped, OnModeClicked)
    ON_BN_CLICKED(local_site::kCut10k, OnModeClicked)
    ON_BN_CLICKED(local_site::kCut100k, OnModeClicked)
    ON_EN_KILLFOCUS(local_site::kLatitude, OnEditLeft)
    ON_EN_KILLFOCUS(local_site::kLongitude, OnEditLeft)
    ON_EN_KILLFOCUS(local_site::kHeight, OnEditLeft)
    ON_EN_KILLFOCUS(local_site::kOffset1, OnEditLeft)
    ON_EN_KILLFOCUS(local_site::kOffset2, OnEditLeft)
    ON_CBN_SELCHANGE(local_site::kDisplayList, OnDisplayKind)
    ON_BN_CLICKED(local_site::kDisplayGrid, OnDisplayKind)
    ON_BN_CLICKED(local_site::kDisplayLocal, OnDisplayKind)
    ON_BN_CLICKED(local_site::kDisplayGlobal, OnDisplayKind)
END_MESSAGE_MAP()

template <class Work> auto tLocalSiteSettings::InGridContext(Work work)
{
    local_site::tGridContext context(grid_.get());
    return work();
}

tLocalSiteSettings::tLocalSiteSettings(tOptionsProjectProjectionPage* owner)
    : tDialog(IDD, nullptr), owner_(owner), grid_(std::make_unique<tTolvarWorldTransformer>())
{
    using namespace local_site;
    // The project's system with ground scale 1 and no offsets: the grid the offsets are made from.
    if (KodrinMasterClient* client = Client())
        if (const tTolvarWorldTransformer* project = client->TheProjection()) {
            tTolvarGeoParameters p = project->GeoParameters();
            p.GroundCoordinatesScaleFactor(1.0);
            p.GroundCoordinatesFalseNorthingOffset(0.0);
            p.GroundCoordinatesFalseEastingOffset(0.0);
            tTolvarWorldTransformer made;
            if (made.Create(p)) {
                COleVariant csib = made.GetCSIB();
                grid_->LoadCSIB(csib, tString());
            }
        }
    coordGroup_ = std::make_unique<tCoordGroup>(grid_.get());
    coordGroup_->SetParent(this);
    int mode = 0;
    if (tProjCfg::Get(kSection, kModeKey, mode) && mode >= 0 && mode <= 2)
        GroundDisplayMode = mode;
    tProjCfg::Get(kSection, kNorthKey, StoredNorthOffset);
    tProjCfg::Get(kSection, kEastKey, StoredEastOffset);
}

tLocalSiteSettings::~tLocalSiteSettings()
{
    // The group holds the grid transformer: it goes first.
    coordGroup_.reset();
}

double tLocalSiteSettings::CutRemainder(double value, double m)
{
    const double r = std::fmod(value, m);
    return m - r < local_site::kTiny ? r - m : r;
}

bool tLocalSiteSettings::IsMultipleOf(double value, double m)
{
    return !IsNullDouble(value) && std::fabs(CutRemainder(value, m)) < local_site::kTiny;
}

void tLocalSiteSettings::DoDataExchange(CDataExchange* pDX)
{
    using namespace local_site;
    tDialog::DoDataExchange(pDX);
    DDX_ProjectionScale(pDX, kScale, GroundScaleFactor, 0);
    if (!separator_.GetSafeHwnd() && GetDlgItem(kSeparator))
        DDX_Control(pDX, kSeparator, separator_);
    const bool eastFirst = local_site::EastFirst();
    DDX_CoordinateDelta(pDX, eastFirst ? kOffset2 : kOffset1, TypedNorthOffset, 0);
    DDX_CoordinateDelta(pDX, eastFirst ? kOffset1 : kOffset2, TypedEastOffset, 0);
    InGridContext([&] { coordGroup_->DDX(pDX, true); });
}

double tLocalSiteSettings::ScaleFactorAtSite()
{
    KodrinMasterClient* client = local_site::Client();
    const tTolvarWorldTransformer* project = client ? client->TheProjection() : nullptr;
    tTolvarWorldCoord coord(grid_.get());
    double factor = kNullDouble;
    int ok = 0;
    double elevation = kNullDouble;
    const tLLH site = coordGroup_->Local(&elevation);
    if (project && project->DefaultProjectionWithUninitialisedLatLongOrigin()) {
        coord.AsLocalLLH(tLLH(0.0, 0.0, site.Height()), elevation);
        ok = coord.GetPointElevationFactor(factor);
    } else {
        coord.AsLocalLLH(site, elevation);
        ok = coord.GetPointCombinedFactor(factor);
    }
    return ok && !IsNullDouble(factor) && factor != 0.0 ? 1.0 / factor : kNullDouble;
}

void tLocalSiteSettings::RefreshComputedFactor()
{
    if (!local_site::Checked(*this, local_site::kCompute))
        return;
    GroundScaleFactor = ScaleFactorAtSite();
    CDataExchange show(this, FALSE);
    DDX_ProjectionScale(&show, local_site::kScale, GroundScaleFactor, 0);
}

void tLocalSiteSettings::ControlStates()
{
    using namespace local_site;
    const bool ground = Checked(*this, kGround);
    for (int id : {kSummary, kTyped, kCut10k, kCut100k, kCompute})
        Enable(*this, id, ground);
    Enable(*this, kScale, ground && !Checked(*this, kCompute));
    Enable(*this, kOffset1, ground && Checked(*this, kTyped));
    Enable(*this, kOffset2, ground && Checked(*this, kTyped));
    RecomputeOffsets();
}

void tLocalSiteSettings::RecomputeOffsets()
{
    using namespace local_site;
    InGridContext([&] {
        const tNEE nee = coordGroup_->NEE();
        double north = IsNullDouble(nee.North()) ? 0.0 : nee.North();
        double east = IsNullDouble(nee.East()) ? 0.0 : nee.East();
        const tTolvarAziParameters axes = grid_->AziParameters();
        const int mode = Checked(*this, kTyped) ? 0 : Checked(*this, kCut10k) ? 1 : 2;
        double groundNorth = north, groundEast = east;
        if (mode != 0) {
            const double m = mode == 1 ? 10000.0 : 100000.0;
            const double northUI = tUItoSIConverter::AsUI(kNorthType, north, false);
            const double eastUI = tUItoSIConverter::AsUI(kEastType, east, false);
            groundNorth = tUItoSIConverter::AsSI(kNorthType, CutRemainder(northUI, m), false);
            groundEast = tUItoSIConverter::AsSI(kEastType, CutRemainder(eastUI, m), false);
            north = tUItoSIConverter::AsSI(kNorthType, northUI, false);
            east = tUItoSIConverter::AsSI(kEastType, eastUI, false);
        } else {
            if (!IsNullDouble(TypedNorthOffset))
                groundNorth = axes.IncreasesSouth() ? north + TypedNorthOffset : north - TypedNorthOffset;
            if (!IsNullDouble(TypedEastOffset))
                groundEast = axes.IncreasesWest() ? east + TypedEastOffset : east - TypedEastOffset;
        }
        if (!IsNullDouble(GroundScaleFactor)) {
            GroundNorthOffset = north - groundNorth;
            GroundEastOffset = east - groundEast;
            if (axes.IncreasesSouth())
                GroundNorthOffset = -GroundNorthOffset;
            if (axes.IncreasesWest())
                GroundEastOffset = -GroundEastOffset;
        } else {
            GroundNorthOffset = GroundEastOffset = 0.0;
        }
        const std::string n = tConvert::Northing(north).GetString(), gn = tConvert::Northing(groundNorth).GetString();
        const std::string e = tConvert::Easting(east).GetString(), ge = tConvert::Easting(groundEast).GetString();
        const CString summary = local_site::EastFirst()
                                    ? project_texts::FormatText(OffsetsFormat.GetString(), {e, ge, n, gn})
                                    : project_texts::FormatText(OffsetsFormat.GetString(), {n, gn, e, ge});
        SetDlgItemText(kSummary, summary);
    });
}

BOOL tLocalSiteSettings::OnInitDialog()
{
    using namespace local_site;
    CDialog::OnInitDialog();
    if (CWnd* sheet = Sheet(owner_))
        sheet->ShowWindow(SW_HIDE);
    if (!local_site::EastFirst()) {
        const CString typed = GetDlgItem(kTyped) ? GetDlgItem(kTyped)->GetWindowTextString() : CString();
        const CString caption = GetDlgItem(kTypedCaption) ? GetDlgItem(kTypedCaption)->GetWindowTextString() : CString();
        SetDlgItemText(kTyped, caption);
        SetDlgItemText(kTypedCaption, typed);
    }
    toolTips_.Create(this);
    coordGroup_->SetToolTip(&toolTips_);
    coordGroup_->SetOneHeight(true);
    coordGroup_->InitCoordGroupDisplay(SiteLocation, true, kNullDouble);
    coordGroup_->SetCoordGroupDisplay(tCoordGroup::kGrid);
    Enable(*this, kGround, true);

    // Cut offsets are kept only while the stored ones are still the ones in use.
    int mode = GroundDisplayMode;
    const double northUI = tUItoSIConverter::AsUI(kOffsetType, GroundNorthOffset, false);
    const double eastUI = tUItoSIConverter::AsUI(kOffsetType, GroundEastOffset, false);
    if (mode == 2 && !(IsMultipleOf(northUI, 100000.0) && IsMultipleOf(eastUI, 100000.0)))
        mode = 0;
    if (mode == 1 && !(IsMultipleOf(northUI, 10000.0) && IsMultipleOf(eastUI, 10000.0)))
        mode = 0;
    auto same = [](double a, double b) { return !IsNullDouble(a) && !IsNullDouble(b) && std::fabs(a - b) < kTiny; };
    if (mode != 0 && !(same(StoredNorthOffset, GroundNorthOffset) && same(StoredEastOffset, GroundEastOffset)))
        mode = 0;
    TypedNorthOffset = GroundNorthOffset;
    TypedEastOffset = GroundEastOffset;
    const double atSite = ScaleFactorAtSite();
    if (IsNullDouble(atSite) || IsNullDouble(GroundScaleFactor) || std::fabs(atSite - GroundScaleFactor) >= 1e-10)
        ComputedScaleFactor = 0;
    CheckDlgButton(kGround, UseGroundCoordinates ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCompute, ComputedScaleFactor ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(kTyped, kCut100k, mode == 1 ? kCut10k : mode == 2 ? kCut100k : kTyped);
    OffsetsFormat = GetDlgItem(kSummary) ? tString(GetDlgItem(kSummary)->GetWindowTextString().GetString()) : tString();
    RefreshComputedFactor();
    ControlStates();
    UpdateData(FALSE);
    initialLocation_ = SiteLocation;
    initialGround_ = UseGroundCoordinates;
    initialNorth_ = GroundNorthOffset;
    initialEast_ = GroundEastOffset;
    initialScale_ = GroundScaleFactor;
    return TRUE;
}

void tLocalSiteSettings::OnComputeClicked()
{
    local_site::Enable(*this, local_site::kScale, !local_site::Checked(*this, local_site::kCompute));
    RefreshComputedFactor();
    ControlStates();
}

void tLocalSiteSettings::OnEditLeft()
{
    UpdateData(TRUE);
    RefreshComputedFactor();
    ControlStates();
}

void tLocalSiteSettings::OnDisplayKind()
{
    const int kind = coordGroup_->Display();
    if (UpdateData(TRUE)) {
        coordGroup_->SetCoordGroupDisplay(-1);
        UpdateData(FALSE);
    } else {
        coordGroup_->SetCoordGroupDisplay(kind);
    }
    RefreshComputedFactor();
    ControlStates();
}

int tLocalSiteSettings::DoFFI(tFFI* ffi)
{
    using namespace local_site;
    if (!ffi)
        return 0;
    const int field = ffi->Field();
    const int which = field == kLatitude ? 0 : field == kLongitude ? 1 : field == kHeight ? 2 : -1;
    if (which < 0)
        return 0;
    const int filled = InGridContext([&] {
        if (ffi->EventKind() == tFFI::kDefine) {
            ffi->DefineField(kPickTypes[which], -1, kPickPrompts[which]);
            return 0;
        }
        return coordGroup_->FFI(ffi);
    });
    if (filled) {
        RefreshComputedFactor();
        ControlStates();
    }
    ffi->Increment(field);
    return filled;
}

void tLocalSiteSettings::OnOK()
{
    using namespace local_site;
    if (!UpdateData(TRUE))
        return;
    UseGroundCoordinates = Checked(*this, kGround) ? 1 : 0;
    SiteLocation = coordGroup_->Local();
    OriginNEE = coordGroup_->NEE();
    OriginIsLatLong = coordGroup_->EnteredAsLatLong() ? 1 : 0;
    if (UseGroundCoordinates && IsNullDouble(GroundScaleFactor)) {
        GotoDlgCtrl(GetDlgItem(Checked(*this, kCompute) ? kLatitude : kScale));
        return;
    }
    KodrinMasterClient* client = Client();
    const tTolvarWorldTransformer* project = client ? client->Projection(-1) : nullptr;
    const bool changed =
        UseGroundCoordinates != initialGround_ ||
        (initialGround_ && UseGroundCoordinates &&
         (GroundEastOffset != initialEast_ || GroundNorthOffset != initialNorth_ || GroundScaleFactor != initialScale_ ||
          SiteLocation.Latitude() != initialLocation_.Latitude() || SiteLocation.Height() != initialLocation_.Height() ||
          SiteLocation.Longitude() != initialLocation_.Longitude()));
    if (project && project->IsCalibrated() && changed) {
        if (AfxMessageBox(project_texts::Text(kCalibratedQuestion).GetString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        // The calibration no longer fits: the project goes back to the system it was calibrated from.
        if (tUndoManager* undo = client->TheUndoManager()) {
            tUndoAction action(*undo, tString(project_texts::Text(kCalibratedUndo).GetString()));
            if (const tTolvarWorldTransformer* base = client->Projection(-2)) {
                tTolvarWorldTransformer copy(*base);
                client->SetProjection(&copy, -2, true);
            }
        }
        if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->GetSafeHwnd())
            frame->SendMessage(WM_COMMAND, kSurveyRecompute, 0);
    }
    if (CWnd* sheet = Sheet(owner_))
        sheet->ShowWindow(SW_SHOW);
    const int mode = Checked(*this, kCut10k) ? 1 : Checked(*this, kCut100k) ? 2 : 0;
    tProjCfg::Put(kSection, kModeKey, mode);
    tProjCfg::Put(kSection, kNorthKey, GroundNorthOffset);
    tProjCfg::Put(kSection, kEastKey, GroundEastOffset);
    ComputedScaleFactor = Checked(*this, kCompute) ? 1 : 0;
    SelfDestruct(0);
    tDialog::OnOK();
    if (owner_)
        owner_->ApplyLocalSite(this);
    delete this;
}

void tLocalSiteSettings::OnCancel()
{
    if (CWnd* sheet = local_site::Sheet(owner_))
        sheet->ShowWindow(SW_SHOW);
    tDialog::OnCancel();
}

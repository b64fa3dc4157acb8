#include "coordsys/sheets/CEditSiteAdjustment.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "platform/mfc/Controls.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace edit_site_adjustment_detail {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kNoAdjustment = 2156;

// Kinds of value (and of their range reports).
constexpr int kNumber = 0, kAngle = 3, kLength = 4, kHeight = 5;

// LLH adjustment and projection parameters: translations X, Y, Z, rotations X, Y, Z, scale; the
// scale is exchanged first.
constexpr CSiteParameterPage::tField kSevenFields[7] = {{1044, kLength, 0}, {1046, kLength, 0}, {1048, kLength, 0},
                                                        {1050, kAngle, 0},  {1052, kAngle, 0},  {1053, kAngle, 0},
                                                        {1012, kNumber, 1.0}};
constexpr int kSevenOrder[7] = {6, 0, 1, 2, 3, 4, 5};
constexpr CSiteParameterPage::tLayout kLLHLayout{kSevenFields, 7, kSevenOrder, true};
constexpr CSiteParameterPage::tLayout kDirectLayout{kSevenFields, 7, kSevenOrder, false};

// Horizontal adjustment: origin north, east, rotation about the origin, translation north, east,
// scale factor.
constexpr CSiteParameterPage::tField kPlaneFields[6] = {{1060, kLength, 0}, {1061, kLength, 0}, {2157, kAngle, 0},
                                                        {2158, kLength, 0}, {2159, kLength, 0}, {1012, kNumber, 1.0}};
constexpr int kPlaneOrder[6] = {0, 1, 2, 3, 4, 5};
constexpr CSiteParameterPage::tLayout kPlaneLayout{kPlaneFields, 6, kPlaneOrder, true};

// Vertical adjustment: origin north, east, constant adjustment, slope north, east.
constexpr CSiteParameterPage::tField kHeightFields[5] = {
    {1060, kLength, 0}, {1061, kLength, 0}, {1008, kHeight, 0}, {1062, kNumber, 0}, {1063, kNumber, 0}};
constexpr int kHeightOrder[5] = {0, 1, 2, 3, 4};
constexpr CSiteParameterPage::tLayout kHeightLayout{kHeightFields, 5, kHeightOrder, true};

// Projection origin X, Y, Z.
constexpr CSiteParameterPage::tField kOriginFields[3] = {{1094, kLength, 0}, {2170, kLength, 0}, {1096, kLength, 0}};
constexpr int kOriginOrder[3] = {0, 1, 2};
constexpr CSiteParameterPage::tLayout kOriginLayout{kOriginFields, 3, kOriginOrder, false};

constexpr int kSevenDistanceLabels[] = {2004, 2005, 2188, 0};
constexpr int kSevenAngleLabels[] = {2189, 2190, 2191, 0};

}  // namespace edit_site_adjustment_detail

// ---- the sheet's pages of this file ------------------------------------------------------------------

void CEditSiteSheet::AddCalibrationPages()
{
    if (IsZoneBased()) {
        if (!m_bNewRecord) {
            m_pLLHAdjustmentPage = std::make_unique<CEditSiteLLHAdjustment>(this);
            AddPage(m_pLLHAdjustmentPage.get());
        }
        m_pPlaneAdjustmentPage = std::make_unique<CEditSitePlaneAdjustment>(this);
        m_pHeightAdjustmentPage = std::make_unique<CEditSiteHeightAdjustment>(this);
        AddPage(m_pPlaneAdjustmentPage.get());
        AddPage(m_pHeightAdjustmentPage.get());
    } else if (IsLatLong()) {
        m_pLLHAdjustmentPage = std::make_unique<CEditSiteLLHAdjustment>(this);
        AddPage(m_pLLHAdjustmentPage.get());
    } else if (IsDirect()) {
        m_pOriginPage = std::make_unique<CEditSiteOrigin>(this);
        m_pLLHAdjustmentPage = std::make_unique<CEditDirectCalSiteAdjustment>(this);
        m_pLLHAdjustmentPage->SetPageTitle("Projection Parameters");
        AddPage(m_pOriginPage.get());
        AddPage(m_pLLHAdjustmentPage.get());
    }
}

// ---- typed values ------------------------------------------------------------------------------------

CSiteParameterPage::CSiteParameterPage(UINT idTemplate, CEditSiteSheet* sheet, const tLayout& layout)
    : CEditSitePage(idTemplate, sheet), m_layout(layout)
{
    for (double& v : m_values)
        v = 0;
    for (int i = 0; i < layout.count; ++i)
        m_values[i] = layout.fields[i].neutral;
}

void CSiteParameterPage::ExchangeValues(CDataExchange* pDX)
{
    using namespace edit_site_adjustment_detail;
    const bool placeholders = m_layout.optional && m_bNoAdjustment && !pDX->m_bSaveAndValidate;
    for (int n = 0; n < m_layout.count; ++n) {
        const int i = m_layout.exchangeOrder[n];
        const tField& field = m_layout.fields[i];
        double neutral = field.neutral;
        double& value = placeholders ? neutral : m_values[i];
        switch (field.kind) {
        case kAngle: DDX_Angle(pDX, field.control, value); break;
        case kLength: DDX_Length(pDX, field.control, value); break;
        case kHeight: DDX_Height(pDX, field.control, value); break;
        default: DDX_Number(pDX, field.control, value); break;
        }
    }
}

void CSiteParameterPage::DoDataExchange(CDataExchange* pDX)
{
    using namespace edit_site_adjustment_detail;
    CEditSitePage::DoDataExchange(pDX);
    if (!m_layout.optional) {
        ExchangeValues(pDX);
        return;
    }
    int flag = m_bNoAdjustment;
    DDX_Check(pDX, kNoAdjustment, flag);
    if (!pDX->m_bSaveAndValidate) {
        ExchangeValues(pDX);
        return;
    }
    // The edits hold the user's values only while the flag was clear: they are read then, also on
    // the exchange that switches the flag on; while it was set they show the neutral values.
    if (!m_bNoAdjustment)
        ExchangeValues(pDX);
    m_bNoAdjustment = flag == BST_CHECKED ? 1 : 0;
}

void CSiteParameterPage::EnableValues()
{
    using namespace edit_site_adjustment_detail;
    const BOOL readOnly = m_pSheet->IsReadOnly();
    for (int i = 0; i < m_layout.count; ++i)
        GetDlgItem(m_layout.fields[i].control)->EnableWindow(!readOnly && !(m_layout.optional && m_bNoAdjustment));
    if (CWnd* box = GetDlgItem(kNoAdjustment))
        box->EnableWindow(m_layout.optional && !readOnly);
}

void CSiteParameterPage::AppendSuffixes(const int* distanceLabels, const int* angleLabels, const int* heightLabels)
{
    const CVornaAppManager& settings = CVornaAppManager::Get();
    const std::pair<const int*, const std::string*> lists[3] = {{distanceLabels, &settings.DistanceSuffix()},
                                                                {angleLabels, &settings.AngleSuffix()},
                                                                {heightLabels, &settings.HeightSuffix()}};
    for (const auto& list : lists)
        for (const int* id = list.first; id && *id; ++id)
            CVornaAppManager::AppendSuffix(*list.second, GetDlgItem(*id));
}

void CSiteParameterPage::noAdjustmentClicked()
{
    using namespace edit_site_adjustment_detail;
    if (!UpdateData(TRUE)) {
        // A typed value did not read: the box goes back, the edits keep what was typed.
        static_cast<CButton*>(GetDlgItem(kNoAdjustment))->SetCheck(m_bNoAdjustment ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    SetModified(TRUE);
    EnableValues();
    UpdateData(FALSE);
}

BOOL CSiteParameterPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    using namespace edit_site_adjustment_detail;
    if (m_layout.optional && LOWORD(wParam) == kNoAdjustment && HIWORD(wParam) == BN_CLICKED) {
        noAdjustmentClicked();
        return TRUE;
    }
    return CEditSitePage::OnCommand(wParam, lParam);
}

BOOL CSiteParameterPage::ValidateData()
{
    if (m_layout.optional && m_bNoAdjustment)
        return TRUE;
    const tRangeReport check = RangeReportOf(CheckValues());
    if (check.result == 0)
        return TRUE;
    int controls[7] = {}, kinds[7] = {};
    for (int i = 0; i < m_layout.count; ++i) {
        controls[i] = m_layout.fields[i].control;
        kinds[i] = m_layout.fields[i].kind;
    }
    ReportRangeError(this, check, m_layout.count, controls, kinds);
    return FALSE;
}

// ---- LLH adjustment ----------------------------------------------------------------------------------

CEditSiteLLHAdjustment::CEditSiteLLHAdjustment(CEditSiteSheet* sheet)
    : CSiteParameterPage(1091, sheet, edit_site_adjustment_detail::kLLHLayout)
{
}

BOOL CEditSiteLLHAdjustment::OnInitDialog()
{
    using namespace edit_site_adjustment_detail;
    const auto* site = dynamic_cast<const tLatLongSiteRecord*>(m_pSheet->Site());
    if (site && site->LLHAdjustment()) {
        const tLLHAdjustment& a = *site->LLHAdjustment();
        const double values[7] = {a.Translation.X(), a.Translation.Y(), a.Translation.Z(), a.Rotation.X(),
                                  a.Rotation.Y(),    a.Rotation.Z(),    a.ScaleFactor};
        std::copy(values, values + 7, m_values);
        m_bNoAdjustment = 0;
    } else {
        m_bNoAdjustment = 1;
    }
    CSiteParameterPage::OnInitDialog();
    AppendSuffixes(kSevenDistanceLabels, kSevenAngleLabels);
    EnableValues();
    return TRUE;
}

tParameterCheck CEditSiteLLHAdjustment::CheckValues() const
{
    tLLHAdjustment a;
    a.Translation = tVector3(m_values[0], m_values[1], m_values[2]);
    a.Rotation = tVector3(m_values[3], m_values[4], m_values[5]);
    a.ScaleFactor = m_values[6];
    return tLatLongSiteRecord::CheckLLHAdjustment(a);
}

void CEditSiteLLHAdjustment::SaveData()
{
    auto* site = dynamic_cast<tLatLongSiteRecord*>(m_pSheet->Site());
    if (!site)
        return;
    if (m_bNoAdjustment) {
        site->LLHAdjustment(std::nullopt);
    } else {
        tLLHAdjustment a;
        a.Translation = tVector3(m_values[0], m_values[1], m_values[2]);
        a.Rotation = tVector3(m_values[3], m_values[4], m_values[5]);
        a.ScaleFactor = m_values[6];
        site->LLHAdjustment(a);
    }
    // The versions a coordinate system based site fits depend on whether it has an adjustment.
    if (auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site))
        zoneBased->UpdateMinimumVersion();
}

// ---- horizontal adjustment ---------------------------------------------------------------------------

CEditSitePlaneAdjustment::CEditSitePlaneAdjustment(CEditSiteSheet* sheet)
    : CSiteParameterPage(1092, sheet, edit_site_adjustment_detail::kPlaneLayout)
{
}

BOOL CEditSitePlaneAdjustment::OnInitDialog()
{
    if (const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(m_pSheet->Site())) {
        const tSiteAdjustmentParameters& a = site->SiteAdjustment();
        const double values[6] = {a.PlaneOriginNorthing(),   a.PlaneOriginEasting(),   a.PlaneRotationAboutOrigin(),
                                  a.PlaneTranslationNorth(), a.PlaneTranslationEast(), a.PlaneScaleFactor()};
        std::copy(values, values + 6, m_values);
        m_bNoAdjustment = a.IsNullPlaneAdjustment() ? 1 : 0;
    }
    CSiteParameterPage::OnInitDialog();
    static constexpr int distance[] = {2204, 2205, 2207, 2208, 0};
    static constexpr int angle[] = {2206, 0};
    AppendSuffixes(distance, angle);
    EnableValues();
    return TRUE;
}

tParameterCheck CEditSitePlaneAdjustment::CheckValues() const
{
    return tZoneBasedSiteRecord::CheckPlaneAdjustment(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4],
                                                      m_values[5]);
}

void CEditSitePlaneAdjustment::SaveData()
{
    auto* site = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site());
    if (!site)
        return;
    tSiteAdjustmentParameters a = site->SiteAdjustment();
    const bool none = m_bNoAdjustment != 0;
    a.PlaneOriginNorthing(none ? 0 : m_values[0]);
    a.PlaneOriginEasting(none ? 0 : m_values[1]);
    a.PlaneRotationAboutOrigin(none ? 0 : m_values[2]);
    a.PlaneTranslationNorth(none ? 0 : m_values[3]);
    a.PlaneTranslationEast(none ? 0 : m_values[4]);
    a.PlaneScaleFactor(none ? 1.0 : m_values[5]);
    site->SiteAdjustment(a);
}

// ---- vertical adjustment -----------------------------------------------------------------------------

CEditSiteHeightAdjustment::CEditSiteHeightAdjustment(CEditSiteSheet* sheet)
    : CSiteParameterPage(1093, sheet, edit_site_adjustment_detail::kHeightLayout)
{
}

BOOL CEditSiteHeightAdjustment::OnInitDialog()
{
    if (const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(m_pSheet->Site())) {
        const tSiteAdjustmentParameters& a = site->SiteAdjustment();
        const double values[5] = {a.HeightOriginNorthing(), a.HeightOriginEasting(), a.HeightHeightAboveOrigin(),
                                  a.HeightUnitSlopeNorth(), a.HeightUnitSlopeEast()};
        std::copy(values, values + 5, m_values);
        m_bNoAdjustment = a.IsNullHeightAdjustment() ? 1 : 0;
    }
    CSiteParameterPage::OnInitDialog();
    static constexpr int distance[] = {2204, 2205, 0};
    static constexpr int height[] = {2200, 0};
    AppendSuffixes(distance, nullptr, height);
    EnableValues();
    return TRUE;
}

tParameterCheck CEditSiteHeightAdjustment::CheckValues() const
{
    return tZoneBasedSiteRecord::CheckHeightAdjustment(m_values[0], m_values[1], m_values[2], m_values[3], m_values[4]);
}

void CEditSiteHeightAdjustment::SaveData()
{
    auto* site = dynamic_cast<tZoneBasedSiteRecord*>(m_pSheet->Site());
    if (!site)
        return;
    tSiteAdjustmentParameters a = site->SiteAdjustment();
    const bool none = m_bNoAdjustment != 0;
    a.HeightOriginNorthing(none ? 0 : m_values[0]);
    a.HeightOriginEasting(none ? 0 : m_values[1]);
    a.HeightHeightAboveOrigin(none ? 0 : m_values[2]);
    a.HeightUnitSlopeNorth(none ? 0 : m_values[3]);
    a.HeightUnitSlopeEast(none ? 0 : m_values[4]);
    site->SiteAdjustment(a);
}

// ---- projection origin -------------------------------------------------------------------------------

CEditSiteOrigin::CEditSiteOrigin(CEditSiteSheet* sheet)
    : CSiteParameterPage(2169, sheet, edit_site_adjustment_detail::kOriginLayout)
{
}

BOOL CEditSiteOrigin::OnInitDialog()
{
    CSiteParameterPage::OnInitDialog();
    if (const auto* site = dynamic_cast<const tDirectSiteCalibrationRecord*>(m_pSheet->Site())) {
        const tVector3 origin = site->Transformation().Origin();
        m_values[0] = origin.X();
        m_values[1] = origin.Y();
        m_values[2] = origin.Z();
        const tAziParameters& azi = site->AziParameters();
        m_bSouthAzimuth = azi.SouthAzimuth() ? 1 : 0;
        m_nNorthSouth = azi.IncreasesSouth() ? 1 : 0;
        m_nEastWest = azi.IncreasesWest() ? 1 : 0;
    }
    static constexpr int distance[] = {2197, 2198, 2199, 0};
    AppendSuffixes(distance, nullptr);
    if (m_pSheet->IsReadOnly())
        for (int id : {1094, 2170, 1096, 1015, 1105, 1106, 1107, 1108})
            GetDlgItem(id)->EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CEditSiteOrigin::DoDataExchange(CDataExchange* pDX)
{
    CEditSitePage::DoDataExchange(pDX);
    DDX_Check(pDX, 1015, m_bSouthAzimuth);
    int northSouth = m_nNorthSouth, eastWest = m_nEastWest;
    DDX_Radio(pDX, 1105, northSouth);
    DDX_Radio(pDX, 1107, eastWest);
    // A group with no button checked keeps its choice.
    if (northSouth >= 0)
        m_nNorthSouth = northSouth;
    if (eastWest >= 0)
        m_nEastWest = eastWest;
    ExchangeValues(pDX);
}

BOOL CEditSiteOrigin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED)
        SetModified(TRUE);
    return CSiteParameterPage::OnCommand(wParam, lParam);
}

tParameterCheck CEditSiteOrigin::CheckValues() const
{
    return tDirectSiteCalibrationRecord::CheckCalibrationOrigin(m_values[0], m_values[1], m_values[2]);
}

void CEditSiteOrigin::SaveData()
{
    auto* site = dynamic_cast<tDirectSiteCalibrationRecord*>(m_pSheet->Site());
    if (!site)
        return;
    tSiteTransformationParameters t = site->Transformation();
    t.SetOrigin(tVector3(m_values[0], m_values[1], m_values[2]));
    site->Transformation(t);
    tAziParameters azi = site->AziParameters();
    azi.SouthAzimuth(m_bSouthAzimuth ? 1 : 0);
    azi.IncreasesSouth(m_nNorthSouth);
    azi.IncreasesWest(m_nEastWest);
    site->AziParameters(azi);
}

// ---- projection parameters of a direct calibration -----------------------------------------------------

CEditDirectCalSiteAdjustment::CEditDirectCalSiteAdjustment(CEditSiteSheet* sheet)
    : CEditSiteLLHAdjustment(sheet, edit_site_adjustment_detail::kDirectLayout)
{
    m_nIDHelp = 2255;
}

BOOL CEditDirectCalSiteAdjustment::OnInitDialog()
{
    using namespace edit_site_adjustment_detail;
    if (const auto* site = dynamic_cast<const tDirectSiteCalibrationRecord*>(m_pSheet->Site())) {
        const tSiteTransformationParameters& t = site->Transformation();
        const double values[7] = {t.TranslationX(), t.TranslationY(), t.TranslationZ(), t.RotationX(),
                                  t.RotationY(),    t.RotationZ(),    t.ScaleFactor()};
        std::copy(values, values + 7, m_values);
    }
    m_bNoAdjustment = 0;
    CSiteParameterPage::OnInitDialog();
    AppendSuffixes(kSevenDistanceLabels, kSevenAngleLabels);
    if (CWnd* box = GetDlgItem(kNoAdjustment)) {
        box->ShowWindow(SW_HIDE);
        box->EnableWindow(FALSE);
    }
    EnableValues();
    return TRUE;
}

tParameterCheck CEditDirectCalSiteAdjustment::CheckValues() const
{
    return tDirectSiteCalibrationRecord::CheckCalibrationParameters(m_values[0], m_values[1], m_values[2], m_values[3],
                                                                    m_values[4], m_values[5], m_values[6]);
}

void CEditDirectCalSiteAdjustment::SaveData()
{
    auto* site = dynamic_cast<tDirectSiteCalibrationRecord*>(m_pSheet->Site());
    if (!site)
        return;
    tSiteTransformationParameters t = site->Transformation();
    t.TranslationX(m_values[0]);
    t.TranslationY(m_values[1]);
    t.TranslationZ(m_values[2]);
    t.RotationX(m_values[3]);
    t.RotationY(m_values[4]);
    t.RotationZ(m_values[5]);
    t.ScaleFactor(m_values[6]);
    site->Transformation(t);
}

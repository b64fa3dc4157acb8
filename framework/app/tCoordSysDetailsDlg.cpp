// The coordinate system details dialog.
#include "framework/app/tCoordSysDetailsDlg.h"

#include "framework/app/DesktopResources.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool csdGiven(double v) { return std::isfinite(v) && !IsNullDouble(v); }

tString csdNumber(double v, int decimals, const char* unit = "")
{
    if (!csdGiven(v)) return "-";
    tString s;
    s.Format("%.*f%s", decimals, v, unit);
    return s;
}

// Degrees, minutes and seconds of an angle in radians, with the hemisphere letters given.
tString csdAngle(double radians, char positive, char negative)
{
    if (!csdGiven(radians)) return "-";
    const char hemisphere = radians < 0 ? negative : positive;
    double seconds = std::round(std::fabs(radians) * 180.0 / kPi * 3600.0 * 100000.0) / 100000.0;
    const long degrees = static_cast<long>(seconds / 3600.0);
    seconds -= degrees * 3600.0;
    const long minutes = static_cast<long>(seconds / 60.0);
    seconds -= minutes * 60.0;
    tString s;
    s.Format("%ld\xC2\xB0%02ld'%08.5f\"%c", degrees, minutes, seconds, hemisphere);
    return s;
}

tString csdText(const tString& text) { return text.IsEmpty() ? tString("-") : text; }

const char* csdDatumMethod(tTolvarGeoParameters::tDatumMethodID m)
{
    switch (m) {
    case tTolvarGeoParameters::dmGrid: return "Datum grid";
    case tTolvarGeoParameters::dmMolodensky: return "Molodensky";
    case tTolvarGeoParameters::dmMultipleRegression: return "Multiple regression";
    case tTolvarGeoParameters::dmSevenParameter: return "Seven parameter";
    case tTolvarGeoParameters::dmWGS84: return "WGS 84";
    default: return "None";
    }
}

const char* csdGeoidMethod(tTolvarGeoParameters::tGeoidMethodID m)
{
    switch (m) {
    case tTolvarGeoParameters::gmGrid: return "Geoid grid";
    case tTolvarGeoParameters::gmOther: return "Other model";
    case tTolvarGeoParameters::gmConstantSeparation: return "Constant separation";
    default: return "None";
    }
}

} // namespace

tCoordSysDetailsDlg::tCoordSysDetailsDlg(const tTolvarGeoParameters& parameters, CWnd* parent)
    : tDialog(IDD_DESKTOP_CSDETAILS, parent), m_parameters(std::make_unique<tTolvarGeoParameters>(parameters))
{
}

tCoordSysDetailsDlg::~tCoordSysDetailsDlg() = default;

INT_PTR tCoordSysDetailsDlg::DoDialog(CWnd* parent, const tTolvarGeoParameters& parameters)
{
    tCoordSysDetailsDlg dlg(parameters, parent);
    return dlg.DoModal();
}

INT_PTR tCoordSysDetailsDlg::DoModal()
{
    if (!DesktopLoadResources()) return -1;
    return tDialog::DoModal();
}

std::vector<std::pair<tString, tString>> tCoordSysDetailsDlg::Lines(const tTolvarGeoParameters& p)
{
    std::vector<std::pair<tString, tString>> lines;
    const auto add = [&](const char* caption, const tString& value) { lines.emplace_back(caption, value); };
    add("Coordinate system", csdText(p.CoordinateSystemName()));
    add("Zone", csdText(p.ZoneName()));
    add("Site", csdText(p.SiteName()));

    add("Datum", csdText(p.DatumName()));
    add("Datum transformation", csdDatumMethod(p.DatumMethodID()));
    if (p.DatumMethodID() == tTolvarGeoParameters::dmMolodensky ||
        p.DatumMethodID() == tTolvarGeoParameters::dmSevenParameter) {
        add("Translation X", csdNumber(p.DatumTranslationX(), 3, " m"));
        add("Translation Y", csdNumber(p.DatumTranslationY(), 3, " m"));
        add("Translation Z", csdNumber(p.DatumTranslationZ(), 3, " m"));
    }
    if (p.DatumMethodID() == tTolvarGeoParameters::dmSevenParameter) {
        const double toSeconds = 180.0 / kPi * 3600.0;
        const auto seconds = [&](double v) { return csdGiven(v) ? csdNumber(v * toSeconds, 4, "\"") : tString("-"); };
        add("Rotation X", seconds(p.DatumRotationX()));
        add("Rotation Y", seconds(p.DatumRotationY()));
        add("Rotation Z", seconds(p.DatumRotationZ()));
        add("Scale", csdNumber(p.DatumScaleFactor(), 4, " ppm"));
    }
    if (p.DatumMethodID() == tTolvarGeoParameters::dmGrid) {
        add("Latitude grid", csdText(p.DatumLatGridFileName()));
        add("Longitude grid", csdText(p.DatumLongGridFileName()));
    }
    if (p.DatumMethodID() == tTolvarGeoParameters::dmMultipleRegression)
        add("Parameter file", csdText(p.DatumMRParamFileName()));

    add("Ellipsoid", csdText(p.EllipsoidName()));
    const double a = p.EllipsoidSemiMajorAxis(), b = p.EllipsoidSemiMinorAxis();
    add("Semi-major axis", csdNumber(a, 4, " m"));
    add("Inverse flattening", csdGiven(a) && csdGiven(b) && a > b ? csdNumber(a / (a - b), 9) : tString("-"));

    tString projection = p.ProjectionName();
    if (projection.IsEmpty()) projection = p.ProjectionKey();
    if (projection.IsEmpty() && p.ProjectionID() > 0) projection.Format("Projection %d", static_cast<int>(p.ProjectionID()));
    add("Projection", csdText(projection));
    if (p.ProjectionID() > 0) {
        add("Origin latitude", csdAngle(p.ProjectionCentralLatitude(), 'N', 'S'));
        add("Central meridian", csdAngle(p.ProjectionCentralLongitude(), 'E', 'W'));
        add("False northing", csdNumber(p.ProjectionFalseNorthing(), 3, " m"));
        add("False easting", csdNumber(p.ProjectionFalseEasting(), 3, " m"));
        add("Scale factor", csdNumber(p.ProjectionScaleFactor(), 9));
    }

    add("Geoid", p.GeoidMethodID() == tTolvarGeoParameters::gmNone ? tString("None") : csdText(p.GeoidName()));
    add("Geoid model", csdGeoidMethod(p.GeoidMethodID()));
    if (p.GeoidMethodID() == tTolvarGeoParameters::gmConstantSeparation)
        add("Geoid separation", csdNumber(p.GeoidConstantSeparation(), 3, " m"));

    const tTolvarSiteAdjustmentParameters site = p.SiteAdjustmentParameters();
    add("Horizontal calibration", site.IsNullPlaneAdjustment() ? "No" : "Yes");
    add("Vertical calibration", site.IsNullHeightAdjustment() ? "No" : "Yes");
    add("Ground coordinates",
        p.IsUsingGroundCoordinates() ? tString("Scale " + csdNumber(p.GroundCoordinatesScaleFactor(), 9).str()) : tString("No"));
    if (p.HasSiteLocation()) {
        add("Site latitude", csdAngle(p.SiteLocationLatitude(), 'N', 'S'));
        add("Site longitude", csdAngle(p.SiteLocationLongitude(), 'E', 'W'));
        add("Site height", csdNumber(p.SiteLocationHeight(), 3, " m"));
    }
    return lines;
}

BOOL tCoordSysDetailsDlg::OnInitDialog()
{
    if (!m_list.GetSafeHwnd() && !m_list.SubclassDlgItem(IDC_DESKTOP_CSDETAILS_LIST, this)) return FALSE;
    m_list.Initialize();
    m_list.DeleteAll();
    for (const auto& [caption, value] : Lines(*m_parameters)) {
        tTreeNode node;
        node.label = caption;
        node.value = value;
        m_list.StoreNode(m_list.GetNodeCount(), node);
    }
    if (!m_parameters->CoordinateSystemName().IsEmpty())
        SetWindowText(tString("Details of " + m_parameters->CoordinateSystemName().str()));
    return tDialog::OnInitDialog();
}

// The projection pages of the coordinate system sheet: the shared orientation, and one parameter
// layout per family of projection kinds, each with its record access and its range check.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/ProjectionChecks.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditZoneSheet.h"

#include <array>
#include <functional>

// Value kinds: 0 scale factor, 1 latitude, 2 longitude, 3 angle, 4 distance, 5 height.
struct tProjectionLayout {
    // The dialog template's id. Zero marks a zone without a parameter page, which
    // CreateProjectionPage answers with null.
    UINT dialog;
    const char* name;
    // How many leading entries of the two arrays are in use; the rest stay zero and are not read.
    // Position i ties everything together: controls[i] shows v[i] as a value of kinds[i], so a new
    // parameter must be put at the same place in both arrays and in load, save and check.
    int count;
    std::array<int, 8> controls;
    std::array<int, 8> kinds;
    // The functions cast the record by reference, so a record of another class raises
    // std::bad_cast. The layout must therefore come from layoutOf for the same zone.
    std::function<void(const tZoneRecord&, double*)> load;
    std::function<void(tZoneRecord&, const double*)> save;
    // Answers a result of 0 when the values are accepted; otherwise the index tells which one
    // failed, counted as the check counts its own arguments.
    std::function<tParameterCheck(const double*)> check;
    // A radio group of the kind (first button), its value kept in the page's choice; 0: none.
    int choiceRadio = 0;
    // Translate between the record's value and the zero-based number of the button in the group.
    // They are called just when choiceRadio is set, so the other layouts leave them empty.
    std::function<int(const tZoneRecord&)> loadChoice = {};
    std::function<void(tZoneRecord&, int)> saveChoice = {};
    // Added to the check's failing index before it selects a control (a fixed value counted first).
    int checkIndexShift = 0;
    // The oblique Mercator kinds: origin reference (radio 1019) and rectify (plain check box 1018);
    // the angle kind also the azimuth reference (radio 1020).
    bool obliqueMercator = false;
    bool azimuthReference = false;
};

namespace edit_projection_detail {

// Angles are kept in radians here, so this is the latitude of the north pole and its negative that
// of the south pole.
constexpr double kHalfPi = 1.57079632679489661923;

// The layout shared by projections that have an origin, false northing and easting, and a scale
// factor. The record class is a parameter because the accessors are called on the concrete type;
// it must offer those five by these names. The check is the one for Transverse Mercator unless the
// caller replaces it.
template <class Record>
tProjectionLayout commonLayout(const char* name)
{
    return {1076, name, 5, {1070, 1072, 1009, 1010, 1012}, {1, 2, 4, 4, 0},
            [](const tZoneRecord& z, double* v) {
                const auto& r = dynamic_cast<const Record&>(z);
                v[0] = r.CentralLatitude();
                v[1] = r.CentralLongitude();
                v[2] = r.FalseNorthing();
                v[3] = r.FalseEasting();
                v[4] = r.ScaleFactor();
            },
            [](tZoneRecord& z, const double* v) {
                auto& r = dynamic_cast<Record&>(z);
                r.CentralLatitude(v[0]);
                r.CentralLongitude(v[1]);
                r.FalseNorthing(v[2]);
                r.FalseEasting(v[3]);
                r.ScaleFactor(v[4]);
            },
            [](const double* v) { return CheckTransverseMercator(v[0], v[1], v[2], v[3], v[4]); }};
}

// A layout for projections whose constants are not editable. With a count of zero no value is
// exchanged and validation ends at once, but the page still shows the name and the shared
// orientation.
template <class Record>
tProjectionLayout fixedLayout(const char* name)
{
    return {1084, name, 0, {}, {}, [](const tZoneRecord&, double*) {}, [](tZoneRecord&, const double*) {},
            [](const double*) { return tParameterCheck{}; }};
}

// The layouts are built once, on the first call, and live until the program ends, so the returned
// reference stays valid for the pages. The tests further down run in order and the first match
// wins: a record class derived from another one listed here has to be tested before its base.
const tProjectionLayout& layoutOf(const tZoneRecord* zone)
{
    static const tProjectionLayout transverseMercator =
        commonLayout<tTransverseMercatorZoneRecord>("Transverse Mercator");
    static const tProjectionLayout mercator = commonLayout<tMercatorZoneRecord>("Mercator");
    static const tProjectionLayout cylindrical =
        commonLayout<tObliqueConformalCylindricalZoneRecord>("Oblique Conformal Cylindrical");
    static const tProjectionLayout obliqueStereographic =
        commonLayout<tObliqueStereographicZoneRecord>("Oblique Stereographic");
    static const tProjectionLayout cassini = commonLayout<tCassiniZoneRecord>("Cassini-Soldner");
    static tProjectionLayout doubleStereographic = [] {
        // Takes the common layout and exchanges just the check, as the controls and the record
        // access are the same.
        tProjectionLayout l = commonLayout<tDoubleStereographicZoneRecord>("Stereographic Double");
        l.check = [](const double* v) { return CheckDoubleStereographic(v[0], v[1], v[2], v[3], v[4]); };
        return l;
    }();
    static const tProjectionLayout lambertOne = {
        1076, "Lambert Conformal Conic 1 Parallel", 5, {1070, 1072, 1009, 1010, 1012}, {1, 2, 4, 4, 0},
        [](const tZoneRecord& z, double* v) {
            const auto& r = dynamic_cast<const tLambertOneParallelZoneRecord&>(z);
            v[0] = r.CentralLatitude();
            v[1] = r.CentralLongitude();
            v[2] = r.FalseNorthing();
            v[3] = r.FalseEasting();
            v[4] = r.ScaleFactor();
        },
        [](tZoneRecord& z, const double* v) {
            auto& r = dynamic_cast<tLambertOneParallelZoneRecord&>(z);
            // Origin and false coordinates are set in one call here, with the scale factor
            // following on its own, which is why the common layout is not used for this kind.
            r.SetCommon(v[0], v[1], v[2], v[3]);
            r.ScaleFactor(v[4]);
        },
        [](const double* v) { return CheckLambertOneParallel(v[0], v[1], v[2], v[3], v[4]); }};
    // Parallels follow the origin; the two conic kinds have no scale factor.
    static const tProjectionLayout lambertTwo = {
        1080, "Lambert Conformal Conic 2 Parallel", 6, {1070, 1072, 1081, 1083, 1009, 1010}, {1, 2, 1, 1, 4, 4},
        [](const tZoneRecord& z, double* v) {
            const auto& r = dynamic_cast<const tLambertTwoParallelZoneRecord&>(z);
            v[0] = r.CentralLatitude();
            v[1] = r.CentralLongitude();
            v[2] = r.NorthernParallel();
            v[3] = r.SouthernParallel();
            v[4] = r.FalseNorthing();
            v[5] = r.FalseEasting();
        },
        [](tZoneRecord& z, const double* v) {
            auto& r = dynamic_cast<tLambertTwoParallelZoneRecord&>(z);
            // The page's order differs from that of the record's setters: the false coordinates
            // are v[4] and v[5], behind the parallels in v[2] and v[3]. Passing v[2] and v[3] to
            // SetCommon would store the parallels as distances.
            r.SetCommon(v[0], v[1], v[4], v[5]);
            r.SetParallels(v[2], v[3]);
        },
        [](const double* v) { return CheckLambertTwoParallels(v[0], v[1], v[2], v[3], v[4], v[5]); }};
    static const tProjectionLayout albers = {
        1080, "Albers Equal Area Conic", 6, {1070, 1072, 1081, 1083, 1009, 1010}, {1, 2, 1, 1, 4, 4},
        [](const tZoneRecord& z, double* v) {
            const auto& r = dynamic_cast<const tAlbersZoneRecord&>(z);
            v[0] = r.CentralLatitude();
            v[1] = r.CentralLongitude();
            v[2] = r.NorthernParallel();
            v[3] = r.SouthernParallel();
            v[4] = r.FalseNorthing();
            v[5] = r.FalseEasting();
        },
        [](tZoneRecord& z, const double* v) {
            // Uses the same positions as the Lambert layout above, but the record takes the six
            // values as one set. The shared order is also what allows the same check to be used
            // for both.
            dynamic_cast<tAlbersZoneRecord&>(z).Values({v[0], v[1], v[2], v[3], v[4], v[5]});
        },
        [](const double* v) { return CheckLambertTwoParallels(v[0], v[1], v[2], v[3], v[4], v[5]); }};
    // The record keeps latitude, longitude, heights, rotation, then false northing, easting, scale.
    static const tProjectionLayout plane = {
        1075, "Plane", 8, {1070, 1072, 1014, 1018, 1079, 1009, 1010, 1012}, {1, 2, 5, 5, 3, 4, 4, 0},
        [](const tZoneRecord& z, double* v) {
            // The record's array has the same order as the controls, so the values are copied
            // position by position. Control 1018 is a height field in this dialog, whereas the
            // oblique Mercator dialogs use that id for the rectify box; code that handles the box
            // must look at obliqueMercator first.
            const auto& a = dynamic_cast<const tPlaneZoneRecord&>(z).Values();
            for (int i = 0; i < 8; ++i)
                v[i] = a[static_cast<std::size_t>(i)];
        },
        [](tZoneRecord& z, const double* v) {
            dynamic_cast<tPlaneZoneRecord&>(z).Values({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
        },
        [](const double* v) { return CheckPlane(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }};
    static const tProjectionLayout krovak = {
        2186, "Krovak", 1, {1109}, {2},
        [](const tZoneRecord& z, double* v) { v[0] = dynamic_cast<const tKrovakZoneRecord&>(z).FerroConstant(); },
        [](tZoneRecord& z, const double* v) { dynamic_cast<tKrovakZoneRecord&>(z).FerroConstant(v[0]); },
        [](const double* v) { return CheckKrovak(v[0]); }};
    // The pole's latitude is fixed by the pole chosen; the check counts it first.
    static const tProjectionLayout polar = [] {
        // The values start with the longitude, as the latitude follows from the choice of pole.
        // Position 0 is thus the second quantity of the check, which the index shift below makes
        // good.
        tProjectionLayout l{2188, "Polar Stereographic", 4, {1072, 1009, 1010, 1012}, {2, 4, 4, 0},
                            [](const tZoneRecord& z, double* v) {
                                const auto& r = dynamic_cast<const tPolarStereographicZoneRecord&>(z);
                                v[0] = r.CentralLongitude();
                                v[1] = r.FalseNorthing();
                                v[2] = r.FalseEasting();
                                v[3] = r.ScaleFactor();
                            },
                            [](tZoneRecord& z, const double* v) {
                                auto& r = dynamic_cast<tPolarStereographicZoneRecord&>(z);
                                r.CentralLongitude(v[0]);
                                r.FalseNorthing(v[1]);
                                r.FalseEasting(v[2]);
                                r.ScaleFactor(v[3]);
                            },
                            [](const double* v) { return CheckPolarStereographic(v[0], v[1], v[2], v[3]); }};
        l.choiceRadio = 1016;
        l.loadChoice = [](const tZoneRecord& z) {
            // A latitude below zero selects the south pole, button 1. Everything else, the value
            // 1e308 included, selects the north pole, button 0.
            const double latitude = dynamic_cast<const tPolarStereographicZoneRecord&>(z).CentralLatitude();
            return latitude != 1e308 && latitude < 0 ? 1 : 0;
        };
        l.saveChoice = [](tZoneRecord& z, int pole) {
            // The latitude is written as exactly a quarter turn north or south, so a record that
            // held a different latitude is set to the pole when the page is saved.
            dynamic_cast<tPolarStereographicZoneRecord&>(z).CentralLatitude(pole == 1 ? -kHalfPi : kHalfPi);
        };
        // If the check reports index 1, the longitude, the shift makes it 0, which is control
        // 1072. Without it the message would point at the false northing.
        l.checkIndexShift = -1;
        return l;
    }();
    static const tProjectionLayout denmark = [] {
        tProjectionLayout l{2184, "Denmark", 0, {}, {}, [](const tZoneRecord&, double*) {},
                            [](tZoneRecord&, const double*) {}, [](const double*) { return tParameterCheck{}; }};
        l.choiceRadio = 1002;
        l.loadChoice = [](const tZoneRecord& z) {
            // The record counts its types from 1 and the buttons from 0: code 3 selects button 2
            // and is saved as 3 again. A code outside 1 to 3 falls back to the first button and is
            // stored as 1 on saving.
            const int code = dynamic_cast<const tDenmarkZoneRecord&>(z).SystemType();
            return code >= 1 && code <= 3 ? code - 1 : 0;
        };
        l.saveChoice = [](tZoneRecord& z, int area) {
            dynamic_cast<tDenmarkZoneRecord&>(z).SystemType(static_cast<std::uint8_t>(area + 1));
        };
        return l;
    }();
    static const tProjectionLayout obliqueAngle = [] {
        tProjectionLayout l{1073, "Oblique Mercator Angle (RSO)", 6, {1070, 1072, 1013, 1009, 1010, 1012}, {1, 2, 3, 4, 4, 0},
                            [](const tZoneRecord& z, double* v) {
                                const auto& r = dynamic_cast<const tObliqueMercatorAngleZoneRecord&>(z);
                                v[0] = r.CentralLatitude();
                                v[1] = r.CentralLongitude();
                                v[2] = r.Azimuth();
                                v[3] = r.FalseNorthing();
                                v[4] = r.FalseEasting();
                                v[5] = r.ScaleFactor();
                            },
                            [](tZoneRecord& z, const double* v) {
                                auto& r = dynamic_cast<tObliqueMercatorAngleZoneRecord&>(z);
                                r.CentralLatitude(v[0]);
                                r.CentralLongitude(v[1]);
                                r.Azimuth(v[2]);
                                r.FalseNorthing(v[3]);
                                r.FalseEasting(v[4]);
                                r.ScaleFactor(v[5]);
                            },
                            [](const double* v) { return CheckObliqueMercatorAngle(v[0], v[1], v[2], v[3], v[4], v[5]); }};
        // Both flags are needed for this kind: the first brings in the origin reference and the
        // rectify box, the second the azimuth reference, which the two-point kind does not have.
        l.obliqueMercator = true;
        l.azimuthReference = true;
        return l;
    }();
    static const tProjectionLayout obliqueTwoPoints = [] {
        tProjectionLayout l{1082, "Oblique Mercator Two Points", 8, {1070, 1031, 1034, 1035, 1037, 1009, 1010, 1012},
                            {1, 1, 2, 1, 2, 4, 4, 0},
                            [](const tZoneRecord& z, double* v) {
                                const auto& r = dynamic_cast<const tObliqueMercatorTwoPointsZoneRecord&>(z);
                                v[0] = r.CentralLatitude();
                                v[1] = r.PointOneLatitude();
                                v[2] = r.PointOneLongitude();
                                v[3] = r.PointTwoLatitude();
                                v[4] = r.PointTwoLongitude();
                                v[5] = r.FalseNorthing();
                                v[6] = r.FalseEasting();
                                v[7] = r.ScaleFactor();
                            },
                            [](tZoneRecord& z, const double* v) {
                                auto& r = dynamic_cast<tObliqueMercatorTwoPointsZoneRecord&>(z);
                                r.CentralLatitude(v[0]);
                                // The four coordinates of the points are set in one call, in the
                                // order latitude, longitude for point one and then for point two,
                                // as the controls list them. The origin has a latitude but no
                                // longitude of its own in this layout.
                                r.SetPoints(v[1], v[2], v[3], v[4]);
                                r.FalseNorthing(v[5]);
                                r.FalseEasting(v[6]);
                                r.ScaleFactor(v[7]);
                            },
                            [](const double* v) {
                                return CheckObliqueMercatorTwoPoints(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                            }};
        l.obliqueMercator = true;
        return l;
    }();
    static const tProjectionLayout rd = fixedLayout<tRDStereographicZoneRecord>("RD Stereographic");
    static const tProjectionLayout nz = fixedLayout<tNZMapGridZoneRecord>("New Zealand Map Grid");
    static const tProjectionLayout latLong = fixedLayout<tLatLongZoneRecord>("Geographic (Lat/Long - No Projection)");
    static const tProjectionLayout hungarian = fixedLayout<tHungarianZoneRecord>("Hungarian EOV");
    // The functions are empty here, and calling an empty std::function throws
    // std::bad_function_call. The dialog id of 0 must therefore be tested before a page is made
    // from this layout.
    static const tProjectionLayout none = {0, "", 0, {}, {}, {}, {}, {}};

    // A null zone passes through the whole chain, since dynamic_cast of a null pointer gives null,
    // and ends at the empty layout.
    if (dynamic_cast<const tTransverseMercatorZoneRecord*>(zone))
        return transverseMercator;
    if (dynamic_cast<const tMercatorZoneRecord*>(zone))
        return mercator;
    if (dynamic_cast<const tObliqueConformalCylindricalZoneRecord*>(zone))
        return cylindrical;
    if (dynamic_cast<const tObliqueStereographicZoneRecord*>(zone))
        return obliqueStereographic;
    if (dynamic_cast<const tCassiniZoneRecord*>(zone))
        return cassini;
    if (dynamic_cast<const tDoubleStereographicZoneRecord*>(zone))
        return doubleStereographic;
    if (dynamic_cast<const tLambertOneParallelZoneRecord*>(zone))
        return lambertOne;
    if (dynamic_cast<const tLambertTwoParallelZoneRecord*>(zone))
        return lambertTwo;
    if (dynamic_cast<const tAlbersZoneRecord*>(zone))
        return albers;
    if (dynamic_cast<const tPlaneZoneRecord*>(zone))
        return plane;
    if (dynamic_cast<const tObliqueMercatorAngleZoneRecord*>(zone))
        return obliqueAngle;
    if (dynamic_cast<const tObliqueMercatorTwoPointsZoneRecord*>(zone))
        return obliqueTwoPoints;
    if (dynamic_cast<const tPolarStereographicZoneRecord*>(zone))
        return polar;
    if (dynamic_cast<const tDenmarkZoneRecord*>(zone))
        return denmark;
    if (dynamic_cast<const tKrovakZoneRecord*>(zone))
        return krovak;
    if (dynamic_cast<const tRDStereographicZoneRecord*>(zone))
        return rd;
    if (dynamic_cast<const tNZMapGridZoneRecord*>(zone))
        return nz;
    if (dynamic_cast<const tLatLongZoneRecord*>(zone))
        return latLong;
    if (dynamic_cast<const tHungarianZoneRecord*>(zone))
        return hungarian;
    return none;
}

}  // namespace edit_projection_detail

// The two kinds that choose files have page classes of their own and are sorted out first, as
// layoutOf does not know them. The caller must accept null, which means that the zone, or the lack
// of one, has no projection page.
std::unique_ptr<CPropertyPage> CreateProjectionPage(CEditZoneSheet* sheet, const tZoneRecord* zone)
{
    if (dynamic_cast<const tGridProjectionZoneRecord*>(zone))
        return std::make_unique<CEditGridProjection>(sheet);
    if (dynamic_cast<const tUKNationalGridZoneRecord*>(zone))
        return std::make_unique<CEditUKNationalGrid>(sheet);
    const tProjectionLayout& layout = edit_projection_detail::layoutOf(zone);
    if (layout.dialog == 0)
        return nullptr;
    return std::make_unique<CEditProjectionParameters>(sheet, layout);
}

// ---- shared orientation ------------------------------------------------------------------------------

BOOL CEditProjection::OnInitDialog()
{
    // Fills the members but does not send them to the controls. The derived pages call this first,
    // load their own values and then run UpdateData(FALSE) once for everything.
    CZonePropertyPage::OnInitDialog();
    const tAziParameters& azi = m_pSheet->Zone()->AziParameters();
    m_nSouthAzimuth = azi.SouthAzimuth() ? 1 : 0;
    m_nNorthing = azi.IncreasesSouth() ? 1 : 0;
    m_nEasting = azi.IncreasesWest() ? 1 : 0;
    if (m_pSheet->IsReadOnly())
        for (int id : {1015, 1105, 1106, 1107, 1108})
            GetDlgItem(id)->EnableWindow(FALSE);
    return TRUE;
}

void CEditProjection::DoDataExchange(CDataExchange* pDX)
{
    CZonePropertyPage::DoDataExchange(pDX);
    DDX_NarrowText(pDX, 1005, m_strProjectionName);
    DDX_Check(pDX, 1015, m_nSouthAzimuth);
    // DDX_Radio works with the position in the group that starts at the given id: 0 is button 1105
    // and 1 is 1106. This matches the 0 and 1 that OnInitDialog derives from the record.
    DDX_Radio(pDX, 1105, m_nNorthing);
    DDX_Radio(pDX, 1107, m_nEasting);
}

void CEditProjection::SaveData()
{
    tZoneRecord* zone = m_pSheet->Zone();
    // Works on a copy and writes it back whole, so whatever else the orientation record holds is
    // kept and the zone gets the three changes together.
    tAziParameters azi = zone->AziParameters();
    azi.SouthAzimuth(m_nSouthAzimuth);
    azi.IncreasesSouth(m_nNorthing);
    azi.IncreasesWest(m_nEasting);
    zone->AziParameters(azi);
}

// Disables the given controls on a read-only sheet and does nothing otherwise. The ids must exist
// in the dialog, as the result of GetDlgItem is used unchecked.
void CEditProjection::prepareControls(const int* ids, int count)
{
    if (m_pSheet->IsReadOnly())
        for (int i = 0; i < count; ++i)
            GetDlgItem(ids[i])->EnableWindow(FALSE);
}

// ---- parameter pages ---------------------------------------------------------------------------------

CEditProjectionParameters::CEditProjectionParameters(CEditZoneSheet* sheet, const tProjectionLayout& layout)
    : CEditProjection(layout.dialog, sheet, layout.name), m_layout(layout)
{
}

BOOL CEditProjectionParameters::OnInitDialog()
{
    CEditProjection::OnInitDialog();
    // The values are read straight from the zone and stay in the record's units; the exchange
    // functions handle the presentation by kind.
    m_layout.load(*m_pSheet->Zone(), m_values);
    if (m_layout.choiceRadio)
        m_nChoice = m_layout.loadChoice(*m_pSheet->Zone());
    if (const auto* oblique = dynamic_cast<const tObliqueMercatorZoneRecord*>(m_pSheet->Zone())) {
        // The record stores a yes or no while the group stores a position, so the value is turned
        // round: an origin at the equator (1) is button 0, otherwise (0) it is button 1. SaveData
        // applies the same subtraction, which undoes it. The azimuth reference below works alike.
        m_nOriginReference = 1 - oblique->OriginAtEquator();
        m_nRectify = oblique->Rectified();
    }
    if (const auto* angle = dynamic_cast<const tObliqueMercatorAngleZoneRecord*>(m_pSheet->Zone()))
        m_nAzimuthReference = 1 - angle->AzimuthAtCentre();
    if (m_layout.obliqueMercator && m_pSheet->IsReadOnly())
        for (int id : {1018, 1019, 1074, 1020, 1077})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(FALSE);
    const CVornaAppManager& settings = CVornaAppManager::Get();
    // Labels of distances, heights and angles carry the unit.
    for (int i = 0; i < m_layout.count; ++i) {
        const int kind = m_layout.kinds[static_cast<std::size_t>(i)];
        int label = 0;
        // Finds the static text that belongs to an edit control. Controls without an entry keep
        // label 0 and are passed over, as latitudes, longitudes and scale factors get no suffix. A
        // new distance, height or angle control needs a line here to show its unit.
        switch (m_layout.controls[static_cast<std::size_t>(i)]) {
        case 1009: label = 2195; break;
        case 1010: label = 2196; break;
        case 1014: label = 2202; break;
        case 1018: label = 2203; break;
        case 1079: label = 2201; break;
        case 1013: label = 2209; break;
        default: break;
        }
        // The kind decides which suffix is used: control 1014 in the Plane layout is of kind 5, so
        // label 2202 gets the height unit, while 1009 is of kind 4 and label 2195 gets the
        // distance unit.
        if (CWnd* w = label ? GetDlgItem(label) : nullptr) {
            if (kind == 4)
                CVornaAppManager::AppendSuffix(settings.DistanceSuffix(), w);
            else if (kind == 5)
                CVornaAppManager::AppendSuffix(settings.HeightSuffix(), w);
            else if (kind == 3)
                CVornaAppManager::AppendSuffix(settings.AngleSuffix(), w);
        }
    }
    prepareControls(m_layout.controls.data(), m_layout.count);
    // Visits at most three buttons from the first one on and stops at an id the dialog lacks: for
    // Denmark these are 1002, 1003 and 1004. The cast leaves out a control with a following id
    // that is not a button.
    if (m_layout.choiceRadio && m_pSheet->IsReadOnly())
        for (int id = m_layout.choiceRadio; GetDlgItem(id) && id < m_layout.choiceRadio + 3; ++id)
            if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
                button->EnableWindow(FALSE);
    // Has to follow the loading of values, choice and references, because it overwrites the
    // controls with whatever the members hold at this point.
    UpdateData(FALSE);
    return TRUE;
}

// Runs in both directions, so OnInitDialog must have filled the members before the first transfer
// to the screen. The special groups are guarded by the layout's flags, as their ids are missing or
// serve another purpose in other dialogs.
void CEditProjectionParameters::DoDataExchange(CDataExchange* pDX)
{
    CEditProjection::DoDataExchange(pDX);
    if (m_layout.choiceRadio)
        DDX_Radio(pDX, m_layout.choiceRadio, m_nChoice);
    if (m_layout.obliqueMercator) {
        DDX_Radio(pDX, 1019, m_nOriginReference);
        DDX_Check(pDX, 1018, m_nRectify);
    }
    if (m_layout.azimuthReference)
        DDX_Radio(pDX, 1020, m_nAzimuthReference);
    for (int i = 0; i < m_layout.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int id = m_layout.controls[at];
        // The kind selects the conversion between text and stored value. Kind 5 is handled by the
        // default branch, so a new kind needs a case of its own or it would be treated as a
        // height.
        switch (m_layout.kinds[at]) {
        case 0: DDX_Number(pDX, id, m_values[i]); break;
        case 1: DDX_Latitude(pDX, id, m_values[i]); break;
        case 2: DDX_Longitude(pDX, id, m_values[i]); break;
        case 3: DDX_Angle(pDX, id, m_values[i]); break;
        case 4: DDX_Length(pDX, id, m_values[i]); break;
        default: DDX_Height(pDX, id, m_values[i]); break;
        }
    }
}

BOOL CEditProjectionParameters::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Rectify is a plain check box: each click inverts the value kept by the page.
    if (m_layout.obliqueMercator && LOWORD(wParam) == 1018 && HIWORD(wParam) == BN_CLICKED) {
        // The controls are read first so that text typed into the other fields is not lost when
        // UpdateData(FALSE) writes everything back. As an example, an unticked box is read as 0,
        // inverted to 1 and then shown ticked. If the text of a field cannot be read, the box
        // stays as it is.
        if (UpdateData(TRUE)) {
            SetModified(TRUE);
            m_nRectify = m_nRectify ? 0 : 1;
            UpdateData(FALSE);
        }
        return TRUE;
    }
    return CEditProjection::OnCommand(wParam, lParam);
}

BOOL CEditProjectionParameters::ValidateData()
{
    // Layouts without parameters have nothing to check, and a choice of buttons needs no range
    // test.
    if (m_layout.count == 0)
        return TRUE;
    // Works on m_values, so the controls must have been read by UpdateData(TRUE) beforehand.
    tRangeReport check = RangeReportOf(m_layout.check(m_values));
    if (check.result == 0)
        return TRUE;
    // Moves the index from the check's counting to that of the layout. This has to happen before
    // the index is compared or used to pick a control.
    check.index += m_layout.checkIndexShift;
    // A conic zone's first parallel is its northern one: one south of the second is told so, with
    // the range it must lie in.
    const bool twoParallels = m_layout.count >= 4 && m_layout.controls[2] == 1081 && m_layout.controls[3] == 1083;
    if (twoParallels && check.result == 3 && check.index == 2) {
        const std::string text = "The first parallel is the northern one: it must lie north of the second parallel.\n" +
                                 RangeErrorText(check, m_layout.kinds[2]);
        FailAt(GetDlgItem(m_layout.controls[2]), text.c_str());
        return FALSE;
    }
    ReportRangeError(this, check, m_layout.count, m_layout.controls.data(), m_layout.kinds.data());
    return FALSE;
}

void CEditProjectionParameters::SaveData()
{
    // Orientation, parameters, choice and references are written one after the other into the
    // sheet's zone, without a check here; the values must have passed ValidateData.
    CEditProjection::SaveData();
    m_layout.save(*m_pSheet->Zone(), m_values);
    // The choice holds what the parameter save leaves out: for the polar kind this is the step
    // that writes the latitude, for Denmark the one that writes the system type.
    if (m_layout.choiceRadio)
        m_layout.saveChoice(*m_pSheet->Zone(), m_nChoice);
    if (auto* oblique = dynamic_cast<tObliqueMercatorZoneRecord*>(m_pSheet->Zone())) {
        oblique->OriginAtEquator(1 - m_nOriginReference);
        oblique->Rectified(m_nRectify);
    }
    // The angle kind is tested apart from the general oblique Mercator case, because the two-point
    // record has no azimuth reference to store.
    if (auto* angle = dynamic_cast<tObliqueMercatorAngleZoneRecord*>(m_pSheet->Zone()))
        angle->AzimuthAtCentre(1 - m_nAzimuthReference);
}

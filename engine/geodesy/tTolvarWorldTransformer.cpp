#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Prompter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

using CoreGeodeticLib::ICoordinateGeometry;
using CoreGeodeticLib::ICoordinateTransformer;

tTolvarWorldTransformer::tTolvarWorldTransformer() { MakeObjects(); }

tTolvarWorldTransformer::tTolvarWorldTransformer(const tTolvarWorldTransformer& other)
{
    MakeObjects();
    // The other's block is loaded even when it holds none: the load is refused then, quietly, and
    // the geometry is attached to the new transformer all the same.
    COleVariant csib = other.GetCSIB();
    (void)LoadCSIB(csib, tString());
}

tTolvarWorldTransformer& tTolvarWorldTransformer::operator=(const tTolvarWorldTransformer& other)
{
    if (this == &other)
        return *this;
    tTolvarWorldTransformer copy(other);
    std::swap(transformer_, copy.transformer_);
    std::swap(geometry_, copy.geometry_);
    std::swap(parameters_, copy.parameters_);
    localPlaneHasWGSOrigin_ = 0;
    return *this;
}

tTolvarWorldTransformer::~tTolvarWorldTransformer()
{
    if (geometry_)
        geometry_->Release();
    if (transformer_)
        transformer_->Release();
}

void tTolvarWorldTransformer::MakeObjects()
{
    // The two components this engine uses register their classes when their libraries load; naming
    // their registration functions keeps the libraries loaded with the engine.
    static void (*const volatile components[])() = {&csdb::RegisterComponentClasses,
                                                    [] { (void)CorvaneGeodeticRegisterClasses(); }};
    (void)components;
    _com_ptr_t<ICoordinateTransformer> t;
    if (SUCCEEDED(t.CreateInstance(CoreGeodeticLib::kTransformerProgId)))
        transformer_ = t.Detach();
    _com_ptr_t<ICoordinateGeometry> g;
    if (SUCCEEDED(g.CreateInstance(CoreGeodeticLib::kGeometryProgId)))
        geometry_ = g.Detach();
}

void tTolvarWorldTransformer::Synchronise()
{
    if (!geometry_)
        return;
    (void)geometry_->AttachTransformer(transformer_);
    (void)geometry_->Synchronise(1);
}

long tTolvarWorldTransformer::LoadIntoComponent(const COleVariant& csib, bool tellUser)
{
    // A block passed by reference is loaded by value.
    _variant_t copy;
    if (csib.vt & VT_BYREF) {
        if (FAILED(VariantCopyInd(&copy, &csib)))
            return 1;
    } else {
        copy = csib;
    }
    _variant_t message;
    LONG status = 1;
    LONG result = 1;
    HRESULT hr = E_POINTER;
    if (transformer_)
        hr = transformer_->LoadCoordinateSystem(copy, &message, &result);
    if (SUCCEEDED(hr))
        status = result;
    else if (tellUser && message.vt == VT_BSTR && message.bstrVal && message.bstrVal[0])
    {
        // The resource is a printf pattern with the component's text as its one argument.
        const std::string text = _bstr_t(message.bstrVal).str();
        char line[1024];
        std::snprintf(line, sizeof line, LoadStr(61343), text.c_str());
        AfxMessageBox(line, MB_OK);
    }
    return status;
}

int tTolvarWorldTransformer::LoadCSIB(COleVariant& csib, tString)
{
    // The system held before, to go back to when the parameters refuse the new block.
    const COleVariant previous = GetCSIB();
    const long status = LoadIntoComponent(csib, true);
    Synchronise();
    if (status != 0)
        return 0;
    if (parameters_.LoadCSIB(csib, 1))
        return 1;
    if (previous.vt != VT_EMPTY)
        (void)LoadIntoComponent(previous, false);
    Synchronise();
    return 0;
}

int tTolvarWorldTransformer::Create(const tTolvarGeoParameters& parameters)
{
    COleVariant csib;
    if (!parameters.GetCSIB(csib, 0, 0))
        return 0;
    return LoadCSIB(csib, tString());
}

COleVariant tTolvarWorldTransformer::GetCSIB() const
{
    _variant_t csib;
    if (!transformer_ || FAILED(transformer_->CoordinateSystemBlock(&csib)))
        return COleVariant();
    return COleVariant(csib);
}

bool tTolvarWorldTransformer::IsLoaded() const
{
    // The component's own transformer answers without copying the system's block.
    if (const LONG loaded = transformer_ ? CorvaneGeodeticTransformerSystemLoaded(transformer_) : 0; loaded >= 0)
        return loaded != 0;
    return GetCSIB().vt != VT_EMPTY;
}

COleVariant tTolvarWorldTransformer::GetCompatibleCSIB() const
{
    COleVariant result = GetCSIB();
    _com_ptr_t<csdb::ICsdCsib> block;
    if (FAILED(block.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")) || !block)
        return result;
    _com_ptr_t<csdb::ICsdRecord> system;
    if (FAILED(block->Parse(result, &system)) || !system)
        return result;
    _com_ptr_t<csdb::ICsdCsibRecord> fits(block.GetInterfacePtr());
    VARIANT_BOOL answer = VARIANT_FALSE;
    if (!fits || FAILED(fits->FitsBlockVersion(system, 1.4, &answer)) || answer != VARIANT_TRUE)
        return result;
    _variant_t built;
    if (FAILED(block->put_Version(1.4)) || FAILED(block->Build(system, nullptr, nullptr, &built)))
        return GetCSIB();
    return COleVariant(built);
}

ICoordinateTransformer* tTolvarWorldTransformer::CoordinateTransformer() const
{
    if (transformer_)
        transformer_->AddRef();
    return transformer_;
}

ICoordinateGeometry* tTolvarWorldTransformer::CoordinateGeometry() const
{
    if (geometry_)
        geometry_->AddRef();
    return geometry_;
}

int tTolvarWorldTransformer::IsCalibrated() const
{
    const tTolvarSiteAdjustmentParameters site = parameters_.SiteAdjustmentParameters();
    return !site.IsNullPlaneAdjustment() || !site.IsNullHeightAdjustment();
}

int tTolvarWorldTransformer::DefaultProjectionWithUninitialisedLatLongOrigin() const
{
    return parameters_.ProjectionID() == 21 && parameters_.ProjectionCentralLatitude() == 0.0 &&
           parameters_.ProjectionCentralLongitude() == 0.0;
}

int tTolvarWorldTransformer::DefaultProjectionWithUninitialisedNorthEastOrigin() const
{
    return DefaultProjectionWithUninitialisedLatLongOrigin() && parameters_.ProjectionFalseNorthing() == 0.0 &&
           parameters_.ProjectionFalseEasting() == 0.0;
}

void tTolvarWorldTransformer::SetDefaultLocation(const tLLH& llh)
{
    parameters_.SiteLocationLatitude(llh.Latitude());
    parameters_.SiteLocationLongitude(llh.Longitude());
    parameters_.SiteLocationHeight(llh.Height());
}

void tTolvarWorldTransformer::DefaultLocation(tLLH& llh) const
{
    llh = tLLH(parameters_.SiteLocationLatitude(), parameters_.SiteLocationLongitude(),
               parameters_.SiteLocationHeight());
}

void tTolvarWorldTransformer::DefaultLocation(tLLH& llh, double& elevation) const
{
    DefaultLocation(llh);
    elevation = kNullDouble;
    if (llh.Height() == kNullDouble)
        return;
    if (llh.Latitude() == kNullDouble || llh.Longitude() == kNullDouble) {
        elevation = llh.Height();
        return;
    }
    tTolvarWorldCoord site(this);
    site.AsLocalLLH(llh, kNullDouble);
    elevation = site.AsNEE().Elevation();
}

double tTolvarWorldTransformer::LegacyDefaultElevation() const
{
    tLLH llh;
    double elevation = kNullDouble;
    DefaultLocation(llh, elevation);
    return elevation;
}

void tTolvarWorldTransformer::OrientateDeltas(double& east, double& north) const
{
    tNEE nee(north, east, kNullDouble);
    OrientateDeltaNEE(nee);
    east = nee.East();
    north = nee.North();
}

void tTolvarWorldTransformer::OrientateDeltaNEE(const tTolvarGeoParameters& parameters, tNEE& nee)
{
    const tTolvarAziParameters azi = parameters.AziParameters();
    double north = nee.North(), east = nee.East();
    if (azi.IncreasesSouth() && north != kNullDouble)
        north = -north;
    if (azi.IncreasesWest() && east != kNullDouble)
        east = -east;
    nee = tNEE(north, east, nee.Elevation());
}

void tTolvarWorldTransformer::TurnNEE(const tTolvarGeoParameters& parameters, tNEE& nee, bool toOrientated)
{
    if (nee.North() == kNullDouble || nee.East() == kNullDouble)
        return;
    tTolvarWorldTransformer transformer;
    if (!transformer.Create(parameters))
        return;
    tTolvarWorldCoord coord(&transformer);
    if (toOrientated) {
        coord.AsNEE(nee, kNullDouble);
        nee = coord.AsOrientatedNEE();
    } else {
        coord.AsOrientatedNEE(nee, kNullDouble);
        nee = coord.AsNEE();
    }
}

void tTolvarWorldTransformer::OrientateNEE(const tTolvarGeoParameters& parameters, tNEE& nee)
{
    TurnNEE(parameters, nee, true);
}

void tTolvarWorldTransformer::NormaliseNEE(const tTolvarGeoParameters& parameters, tNEE& nee)
{
    TurnNEE(parameters, nee, false);
}

// ---- comparison of systems -------------------------------------------------------------------------

namespace {

constexpr double kWtLength = 0.002;
constexpr double kWtGroundOffset = 0.0001;
constexpr double kWtSemiMajorAxis = 0.01;
constexpr double kWtInverseFlattening = 0.001;
constexpr double kWtScale = 1e-6;
constexpr double kWtDatumScale = 1e-9;
constexpr double kWtPosition = 4.848132716049382e-10;  // 0.0001 second of arc
constexpr double kWtRotation = 4.8481327160493815e-8;  // 0.01 second of arc

// Two values agree when neither is null and they differ by less than the tolerance.
bool wtSame(double a, double b, double tolerance)
{
    return a != kNullDouble && b != kNullDouble && std::fabs(a - b) < tolerance;
}

bool wtNoDatumShift(const tTolvarGeoParameters& p)
{
    return p.DatumMethodID() == tTolvarGeoParameters::dmWGS84 ||
           (p.DatumMethodID() == tTolvarGeoParameters::dmMolodensky && p.DatumTranslationX() == 0.0 &&
            p.DatumTranslationY() == 0.0 && p.DatumTranslationZ() == 0.0);
}

double wtInverseFlattening(const tTolvarGeoParameters& p)
{
    return tEllipsoid(p.EllipsoidSemiMajorAxis(), p.EllipsoidSemiMinorAxis(), eptSemiMinorAxis).InverseFlattening();
}

}  // namespace

int tTolvarWorldTransformer::DatumDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b)
{
    if (wtNoDatumShift(*a) && wtNoDatumShift(*b))
        return 0;
    if (a->DatumMethodID() != b->DatumMethodID())
        return 1;
    const int method = a->DatumMethodID();
    if (method == tTolvarGeoParameters::dmMolodensky || method == tTolvarGeoParameters::dmSevenParameter) {
        if (!wtSame(a->DatumTranslationX(), b->DatumTranslationX(), kWtLength) ||
            !wtSame(a->DatumTranslationY(), b->DatumTranslationY(), kWtLength) ||
            !wtSame(a->DatumTranslationZ(), b->DatumTranslationZ(), kWtLength))
            return 1;
    }
    if (method == tTolvarGeoParameters::dmSevenParameter) {
        if (!wtSame(a->DatumRotationX(), b->DatumRotationX(), kWtRotation) ||
            !wtSame(a->DatumRotationY(), b->DatumRotationY(), kWtRotation) ||
            !wtSame(a->DatumRotationZ(), b->DatumRotationZ(), kWtRotation) ||
            !wtSame(a->DatumScaleFactor(), b->DatumScaleFactor(), kWtDatumScale))
            return 1;
    }
    if (method == tTolvarGeoParameters::dmGrid &&
        std::strcmp(a->DatumLatGridFileName().GetString(), b->DatumLatGridFileName().GetString()) != 0)
        return 1;
    return 0;
}

int tTolvarWorldTransformer::GroundCoordinatesDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b)
{
    if (a->IsUsingGroundCoordinates() != b->IsUsingGroundCoordinates())
        return 1;
    if (!a->IsUsingGroundCoordinates())
        return 0;
    return wtSame(a->SiteLocationLatitude(), b->SiteLocationLatitude(), kWtPosition) &&
                   wtSame(a->SiteLocationLongitude(), b->SiteLocationLongitude(), kWtPosition) &&
                   wtSame(a->SiteLocationHeight(), b->SiteLocationHeight(), kWtLength) &&
                   wtSame(a->GroundCoordinatesScaleFactor(), b->GroundCoordinatesScaleFactor(), kWtScale) &&
                   wtSame(a->GroundCoordinatesFalseNorthingOffset(), b->GroundCoordinatesFalseNorthingOffset(),
                          kWtGroundOffset) &&
                   wtSame(a->GroundCoordinatesFalseEastingOffset(), b->GroundCoordinatesFalseEastingOffset(),
                          kWtGroundOffset)
               ? 0
               : 1;
}

int tTolvarWorldTransformer::ProjectionDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b)
{
    const int id = a->ProjectionID();
    if (id != b->ProjectionID())
        return 1;
    switch (id) {
    case 7: case 16: case 20: case 22: case 24: return 0;
    case 3: return wtSame(a->ProjectionFerroConstant(), b->ProjectionFerroConstant(), kWtPosition) ? 0 : 1;
    case 23: return a->ProjectionDenmarkType() != b->ProjectionDenmarkType() ? 1 : 0;
    case 26:
        return std::strcmp(a->ProjectionProjectionGridName().GetString(),
                           b->ProjectionProjectionGridName().GetString()) != 0
                   ? 1
                   : 0;
    default: break;
    }
    const auto same = [&](double (tTolvarGeoParameters::*get)() const, double tolerance) {
        return wtSame((a->*get)(), (b->*get)(), tolerance);
    };
    using P = tTolvarGeoParameters;
    if (id != 1 && id != 5 && !same(&P::ProjectionScaleFactor, kWtScale))
        return 1;
    if (!same(&P::EllipsoidSemiMajorAxis, kWtSemiMajorAxis) || !same(&P::ProjectionFalseEasting, kWtLength) ||
        !same(&P::ProjectionFalseNorthing, kWtLength))
        return 1;
    if (!wtSame(wtInverseFlattening(*a), wtInverseFlattening(*b), kWtInverseFlattening))
        return 1;
    if (a->ObliqueMercatorAngle() &&
        !wtSame(a->ObliqueMercatorAngleAzimuth(), b->ObliqueMercatorAngleAzimuth(), kWtRotation))
        return 1;
    if (id == 13 &&
        (!same(&P::ProjectionCentralHeightAboveEllipsoid, kWtLength) ||
         !same(&P::ProjectionCentralHeightAboveGeoid, kWtLength) ||
         !same(&P::ProjectionRotationAboutOrigin, kWtRotation)))
        return 1;
    if (!same(&P::ProjectionCentralLatitude, kWtPosition))
        return 1;
    if (id != 11 && id != 17 && !same(&P::ProjectionCentralLongitude, kWtPosition))
        return 1;
    if ((id == 1 || id == 5) &&
        (!same(&P::ProjectionParallel1, kWtPosition) || !same(&P::ProjectionParallel2, kWtPosition)))
        return 1;
    if ((id == 11 || id == 17) &&
        (!same(&P::ProjectionPoint1Latitude, kWtPosition) || !same(&P::ProjectionPoint1Longitude, kWtPosition) ||
         !same(&P::ProjectionPoint2Latitude, kWtPosition) || !same(&P::ProjectionPoint2Longitude, kWtPosition)))
        return 1;
    return 0;
}

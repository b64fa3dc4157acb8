#pragma once
// One coordinate system made ready for computation: its parameters and the geodetic component's
// transformer and geometry objects loaded with its coordinate system information block (CSIB).
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/com/Variant.h"

#include <cstdint>

struct WindowObject;
using HWND = WindowObject*;

namespace CoreGeodeticLib {
struct ICoordinateTransformer;
struct ICoordinateGeometry;
}  // namespace CoreGeodeticLib

struct tTransformationParameters;

class tTolvarWorldTransformer {
public:
    tTolvarWorldTransformer();
    // A new pair of component objects loaded with the other's block; the origin flag starts at 0.
    tTolvarWorldTransformer(const tTolvarWorldTransformer& other);
    tTolvarWorldTransformer& operator=(const tTolvarWorldTransformer& other);
    virtual ~tTolvarWorldTransformer();

    // Loads the system of a block: 1 when the component and the parameters took it. A refused
    // block leaves the transformer on the system it had.
    int LoadCSIB(COleVariant& csib, tString name);
    // Builds the block of the parameters and loads it: 0 when no block can be built.
    int Create(const tTolvarGeoParameters& parameters);
    // The loaded block; empty when none is loaded.
    COleVariant GetCSIB() const;
    // The block in the form the project stores: version 1.4 when the system fits it.
    COleVariant GetCompatibleCSIB() const;
    bool IsLoaded() const;

    // The component objects with one added reference (the caller releases them); null without.
    CoreGeodeticLib::ICoordinateTransformer* CoordinateTransformer() const;
    CoreGeodeticLib::ICoordinateGeometry* CoordinateGeometry() const;
    // The transformer component's identity, without a reference: only to compare, never to use.
    const void* CoordinateTransformerIdentity() const { return transformer_; }

    tTolvarGeoParameters GeoParameters() const { return parameters_; }
    // The datum transformation a network adjustment stored in the open project (validity 0 when
    // none is stored); it does not depend on this system. Defined with the adjustment's parameters.
    tTransformationParameters TransformationParameters() const;
    int HasGeoidModel() const { return parameters_.GeoidMethodID() == tTolvarGeoParameters::gmGrid; }
    tTolvarAziParameters AziParameters() const { return parameters_.AziParameters(); }
    void AziParameters(const tTolvarAziParameters& p) { parameters_.AziParameters(p); }
    tEllipsoid Ellipsoid() const { return parameters_.Ellipsoid(); }
    tZoneOrientation ZoneOrientation() const { return parameters_.ZoneOrientation(); }
    int IsCalibrated() const;
    int LocalPlaneHasWGSOrigin() const { return localPlaneHasWGSOrigin_; }
    void LocalPlaneHasWGSOrigin(int flag) { localPlaneHasWGSOrigin_ = flag; }
    int DefaultProjectionWithUninitialisedLatLongOrigin() const;
    int DefaultProjectionWithUninitialisedNorthEastOrigin() const;

    // The site location of the parameters (nulls included).
    void SetDefaultLocation(const tLLH& llh);
    void DefaultLocation(tLLH& llh) const;
    // The same and the elevation there: null without a site height; the site height itself when
    // latitude or longitude is missing; else the elevation of the site on this system.
    void DefaultLocation(tLLH& llh, double& elevation) const;
    double LegacyDefaultElevation() const;

    // Grid coordinate differences in the zone's orientation: a component is negated where the
    // zone's axis increases south or west. Null components stay null.
    void OrientateDeltas(double& east, double& north) const;
    void OrientateDeltaNEE(tNEE& nee) const { OrientateDeltaNEE(parameters_, nee); }
    static void OrientateDeltaNEE(const tTolvarGeoParameters& parameters, tNEE& nee);
    // 1 when two systems differ in their datum transformation, their ground coordinates or their
    // projection; numbers agree within the tolerance of their kind, and a null never agrees.
    static int DatumDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b);
    static int GroundCoordinatesDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b);
    static int ProjectionDifferent(const tTolvarGeoParameters* a, const tTolvarGeoParameters* b);

    // A grid position of the parameters' system turned into the zone's orientated axes, and back.
    // The position is left as it is when its north or east is null or no system can be made of
    // the parameters.
    static void OrientateNEE(const tTolvarGeoParameters& parameters, tNEE& nee);
    static void NormaliseNEE(const tTolvarGeoParameters& parameters, tNEE& nee);

    // Models by name, through the coordinate system database's automation document (the data
    // engine's driver): failures of the calls themselves throw _com_error.
    // The name of the geoid model whose grid file has that file name (case ignored): 1 when found.
    static int GetGeoidModelName(tString fileName, tString& modelName);
    // The datum grid model whose name the given name contains, or the one the user chooses, loaded
    // into the parameters: 1 when loaded (or for an empty name, or when the user cancelled, with
    // cancelled 1 and the parameters as they were); 0 otherwise. Choosing no model leaves the
    // parameters without datum transformation.
    static int SetDatumModel(tString modelName, tTolvarGeoParameters& parameters, int& cancelled);
    // The same for the geoid model: 1 when one was set (or for an empty name).
    static int SetGeoidModel(tString modelName, tTolvarGeoParameters& parameters, int& cancelled);
    // A new transformer on the system the user chooses in the coordinate system database, starting
    // from the project's: 1 when result was set.
    static int LoadTransformer(HWND parent, tTolvarWorldTransformer*& result);

private:
    void MakeObjects();
    void Synchronise();
    // Loads a block into the transformer object: its status (0 loaded), 1 when the call failed.
    long LoadIntoComponent(const COleVariant& csib, bool tellUser);
    static void TurnNEE(const tTolvarGeoParameters& parameters, tNEE& nee, bool toOrientated);

    int localPlaneHasWGSOrigin_ = 0;
    CoreGeodeticLib::ICoordinateTransformer* transformer_ = nullptr;
    CoreGeodeticLib::ICoordinateGeometry* geometry_ = nullptr;
    tTolvarGeoParameters parameters_;
};

#pragma once
// The interfaces of the coordinate system database component. Operations are declared in the order
// their callers number them (0-2 are IUnknown's). Classes are created by ProgID
// "Corvane.CoordinateSystemDatabase.<class>" or by CLSID.
#include "geodesy/csdb/CsdRecord.h"
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

struct IStream;

namespace csdb {

// Result codes of the component (facility 0x111).
inline constexpr HRESULT CSD_E_EXPORT_NAME = static_cast<HRESULT>(0x81110007u);
inline constexpr HRESULT CSD_E_SITE_EXISTS = static_cast<HRESULT>(0x81110016u);
inline constexpr HRESULT CSD_E_ZONE_EXISTS = static_cast<HRESULT>(0x81110017u);
inline constexpr HRESULT CSD_E_DATUM_EXISTS = static_cast<HRESULT>(0x81110018u);
inline constexpr HRESULT CSD_E_GEOID_EXISTS = static_cast<HRESULT>(0x81110019u);
inline constexpr HRESULT CSD_E_ELLIPSOID_EXISTS = static_cast<HRESULT>(0x8111001Au);
inline constexpr HRESULT CSD_E_FILE_CHANGED = static_cast<HRESULT>(0x8111001Eu);
inline constexpr HRESULT CSD_E_FILE = static_cast<HRESULT>(0x81110020u);         // cannot read or write a file
inline constexpr HRESULT CSD_E_VERSION = static_cast<HRESULT>(0x81110021u);      // the block version cannot hold it
inline constexpr HRESULT CSD_E_CSIB = static_cast<HRESULT>(0x81110022u);         // not a block that can be read
inline constexpr HRESULT CSD_S_NOT_FOUND = static_cast<HRESULT>(0x01110027u);    // no item of that index or name
inline constexpr HRESULT CSD_S_NO_REFERENCE = static_cast<HRESULT>(0x01110028u); // the reference is not set

struct ICsdRecord : IUnknown {
    static constexpr IID iid = MakeGuid("{23000001-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Type(LONG* kind) = 0;                       // 3
    virtual HRESULT get_Name(BSTR* name) = 0;                       // 4
    virtual HRESULT put_Name(BSTR name) = 0;                        // 5
    virtual HRESULT get_ExportName(BSTR* name) = 0;                 // 6
    virtual HRESULT put_ExportName(BSTR name) = 0;                  // 7
    virtual HRESULT get_MinimumVersion(double* version) = 0;        // 8
    virtual HRESULT get_Hidden(VARIANT_BOOL* hidden) = 0;           // 9
    virtual HRESULT put_Hidden(VARIANT_BOOL hidden) = 0;            // 10
    virtual HRESULT get_IsSystem(VARIANT_BOOL* system) = 0;         // 11
    virtual HRESULT get_Note(BSTR* note) = 0;                       // 12
    virtual HRESULT put_Note(BSTR note) = 0;                        // 13
    virtual HRESULT get_SystemNumber(SHORT* number) = 0;            // 14
    virtual HRESULT get_ProgID(BSTR* progId) = 0;                   // 15
    virtual HRESULT Clone(ICsdRecord** copy) = 0;                   // 16
    virtual HRESULT get_SupportFiles(VARIANT* files) = 0;           // 17
    virtual HRESULT get_Key(BSTR* key) = 0;                         // 18
};

// System flags of a record; the data version of a database.
struct ICsdSystemFlags : IUnknown {
    static constexpr IID iid = MakeGuid("{2300000D-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT put_IsSystem(VARIANT_BOOL system) = 0;          // 3
    virtual HRESULT put_SystemNumber(SHORT number) = 0;             // 4
    virtual HRESULT get_IsSystem(VARIANT_BOOL* system) = 0;         // 5
    virtual HRESULT get_DataVersion(SHORT* version) = 0;            // 6
    virtual HRESULT put_DataVersion(SHORT version) = 0;             // 7
};

struct ICsdDisplaySettings : IUnknown {
    static constexpr IID iid = MakeGuid("{2300000A-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_SouthAzimuth(VARIANT_BOOL* v) = 0;          // 3
    virtual HRESULT put_SouthAzimuth(VARIANT_BOOL v) = 0;           // 4
    virtual HRESULT get_IncreasesSouth(VARIANT_BOOL* v) = 0;        // 5
    virtual HRESULT put_IncreasesSouth(VARIANT_BOOL v) = 0;         // 6
    virtual HRESULT get_IncreasesWest(VARIANT_BOOL* v) = 0;         // 7
    virtual HRESULT put_IncreasesWest(VARIANT_BOOL v) = 0;          // 8
    virtual HRESULT get_HorizontalUnit(LONG* v) = 0;                // 9
    virtual HRESULT put_HorizontalUnit(LONG v) = 0;                 // 10
    virtual HRESULT get_VerticalUnit(LONG* v) = 0;                  // 11
    virtual HRESULT put_VerticalUnit(LONG v) = 0;                   // 12
    virtual HRESULT get_AltitudeReference(LONG* v) = 0;             // 13
    virtual HRESULT put_AltitudeReference(LONG v) = 0;              // 14
    virtual HRESULT get_DisplayCode(LONG* v) = 0;                   // 15
    virtual HRESULT put_DisplayCode(LONG v) = 0;                    // 16
};

struct ICsdWorkingArea : IUnknown {
    static constexpr IID iid = MakeGuid("{23000006-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_South(double* v) = 0;                       // 3
    virtual HRESULT put_South(double v) = 0;                        // 4
    virtual HRESULT get_West(double* v) = 0;                        // 5
    virtual HRESULT put_West(double v) = 0;                         // 6
    virtual HRESULT get_North(double* v) = 0;                       // 7
    virtual HRESULT put_North(double v) = 0;                        // 8
    virtual HRESULT get_East(double* v) = 0;                        // 9
    virtual HRESULT put_East(double v) = 0;                         // 10
    virtual HRESULT get_InForce(VARIANT_BOOL* v) = 0;               // 11
    virtual HRESULT put_InForce(VARIANT_BOOL v) = 0;                // 12
};

// Sameness of two records: equal kind and defining values (names are not compared).
struct ICsdSameness : IUnknown {
    static constexpr IID iid = MakeGuid("{23000011-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT IsSame(IUnknown* other, VARIANT_BOOL* same) = 0;  // 3
};

// The projection shift grid of a coordinate system.
struct ICsdShiftGrid : IUnknown {
    static constexpr IID iid = MakeGuid("{AFC7FEE1-F77A-46F7-BDC3-73705B4E68D4}");
    virtual HRESULT get_ShiftGridFileName(BSTR* name) = 0;          // 3
    virtual HRESULT put_ShiftGridFileName(BSTR name) = 0;           // 4
};

// Ellipsoid. Defining kinds: 1 semi-minor axis, 2 flattening, 3 inverse flattening,
// 4 eccentricity, 5 eccentricity squared, 6 second eccentricity, 7 second eccentricity squared.
struct ICsdEllipsoid : ICsdRecord {
    static constexpr IID iid = MakeGuid("{23000100-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
    virtual HRESULT get_SemiMajorAxis(double* v) = 0;               // 19
    virtual HRESULT get_SemiMinorAxis(double* v) = 0;               // 20
    virtual HRESULT get_Flattening(double* v) = 0;                  // 21
    virtual HRESULT get_InverseFlattening(double* v) = 0;           // 22
    virtual HRESULT get_Eccentricity(double* v) = 0;                // 23
    virtual HRESULT get_EccentricitySquared(double* v) = 0;         // 24
    virtual HRESULT get_SecondEccentricity(double* v) = 0;          // 25
    virtual HRESULT get_SecondEccentricitySquared(double* v) = 0;   // 26
    virtual HRESULT Define(double semiMajor, LONG kind, double value) = 0;  // 27
};
struct ICsdEllipsoidDefinition : ICsdEllipsoid {
    static constexpr IID iid = MakeGuid("{23000101-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdEllipsoid;
    virtual HRESULT get_DefiningKind(LONG* kind) = 0;               // 28
};

struct ICsdDatum : ICsdRecord {
    static constexpr IID iid = MakeGuid("{23000200-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
    virtual HRESULT get_Ellipsoid(ICsdEllipsoid** e) = 0;           // 19
    virtual HRESULT put_Ellipsoid(ICsdEllipsoid* e) = 0;            // 20
    virtual HRESULT get_IsDefaultMethod(VARIANT_BOOL* v) = 0;       // 21
    virtual HRESULT put_IsDefaultMethod(VARIANT_BOOL v) = 0;        // 22
};
struct ICsdMolodenskyDatum : ICsdDatum {
    static constexpr IID iid = MakeGuid("{23000201-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdDatum;
    virtual HRESULT get_Direction(LONG* v) = 0;                     // 23
    virtual HRESULT put_Direction(LONG v) = 0;                      // 24
    virtual HRESULT get_TranslationX(double* v) = 0;                // 25
    virtual HRESULT put_TranslationX(double v) = 0;                 // 26
    virtual HRESULT get_TranslationY(double* v) = 0;                // 27
    virtual HRESULT put_TranslationY(double v) = 0;                 // 28
    virtual HRESULT get_TranslationZ(double* v) = 0;                // 29
    virtual HRESULT put_TranslationZ(double v) = 0;                 // 30
};
struct ICsdMultipleRegressionDatum : ICsdDatum {
    static constexpr IID iid = MakeGuid("{23000202-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdDatum;
    virtual HRESULT get_ParameterFileName(BSTR* v) = 0;             // 23
    virtual HRESULT put_ParameterFileName(BSTR v) = 0;              // 24
};
struct ICsdSevenParameterDatum : ICsdMolodenskyDatum {
    static constexpr IID iid = MakeGuid("{23000203-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdMolodenskyDatum;
    virtual HRESULT get_RotationX(double* v) = 0;                   // 31
    virtual HRESULT put_RotationX(double v) = 0;                    // 32
    virtual HRESULT get_RotationY(double* v) = 0;                   // 33
    virtual HRESULT put_RotationY(double v) = 0;                    // 34
    virtual HRESULT get_RotationZ(double* v) = 0;                   // 35
    virtual HRESULT put_RotationZ(double v) = 0;                    // 36
    virtual HRESULT get_ScaleFactor(double* v) = 0;                 // 37
    virtual HRESULT put_ScaleFactor(double v) = 0;                  // 38
    // The same transformation the other way round: direction flipped, values inverted.
    virtual HRESULT ConvertDirection() = 0;                         // 39
};
// The seven parameters of one direction of a transformation turned into those of the other
// direction, without a record: what callers that hold the values themselves (old files, parameter
// blocks) use. Answered by the seven-parameter record object.
struct ICsdSevenParameterConversion : IUnknown {
    static constexpr IID iid = MakeGuid("{F7A6A853-6CD6-480F-9DDD-753C732D174E}");
    virtual HRESULT ConvertParameters(double tx, double ty, double tz, double rx, double ry, double rz, double scale,
                                      double* otx, double* oty, double* otz, double* orx, double* ory, double* orz,
                                      double* oscale) = 0;
};
struct ICsdGridDatum : ICsdDatum {
    static constexpr IID iid = MakeGuid("{23000204-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdDatum;
    virtual HRESULT get_LatitudeGridFileName(BSTR* v) = 0;          // 23
    virtual HRESULT put_LatitudeGridFileName(BSTR v) = 0;           // 24
    virtual HRESULT get_LongitudeGridFileName(BSTR* v) = 0;         // 25
    virtual HRESULT put_LongitudeGridFileName(BSTR v) = 0;          // 26
    virtual HRESULT get_HasHeightGrid(VARIANT_BOOL* v) = 0;         // 27
    virtual HRESULT put_HasHeightGrid(VARIANT_BOOL v) = 0;          // 28
    virtual HRESULT get_HeightGridFileName(BSTR* v) = 0;            // 29
    virtual HRESULT put_HeightGridFileName(BSTR v) = 0;             // 30
};
struct ICsdWgs84Datum : ICsdDatum {
    static constexpr IID iid = MakeGuid("{23000205-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdDatum;
};

struct ICsdGeoid : ICsdRecord {
    static constexpr IID iid = MakeGuid("{23000400-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
};
struct ICsdGeoidGrid : IUnknown {
    static constexpr IID iid = MakeGuid("{23000401-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_GridFileName(BSTR* v) = 0;                  // 3
    virtual HRESULT put_GridFileName(BSTR v) = 0;                   // 4
};
struct ICsdConstantSeparation : IUnknown {
    static constexpr IID iid = MakeGuid("{23000403-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Separation(double* v) = 0;                  // 3
    virtual HRESULT put_Separation(double v) = 0;                   // 4
};
// Site calibration geoid: values 0 origin X, 1 origin Y, 2 origin Z, 3 translation Z, 4 rotation X,
// 5 rotation Y, 6 scale factor.
struct ICsdSiteCalibrationGeoid : IUnknown {
    static constexpr IID iid = MakeGuid("{23000404-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Value(LONG index, double* v) = 0;           // 3
    virtual HRESULT put_Value(LONG index, double v) = 0;            // 4
};

// A value of a projection, by name.
struct ICsdParameter : IUnknown {
    static constexpr IID iid = MakeGuid("{23000803-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Name(BSTR* name) = 0;                       // 3
    virtual HRESULT get_IsChoice(VARIANT_BOOL* v) = 0;              // 4
    virtual HRESULT get_Minimum(double* v) = 0;                     // 5
    virtual HRESULT get_Maximum(double* v) = 0;                     // 6
    virtual HRESULT get_Value(VARIANT* v) = 0;                      // 7
    virtual HRESULT put_Value(VARIANT v) = 0;                       // 8
};
// A parameter that takes one of a list of items (flags and codes).
struct ICsdChoice : IUnknown {
    static constexpr IID iid = MakeGuid("{2300000C-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Count(LONG* n) = 0;                         // 3
    virtual HRESULT get_ItemName(LONG index, BSTR* name) = 0;       // 4
    virtual HRESULT get_Index(LONG* index) = 0;                     // 5
    virtual HRESULT put_Index(LONG index) = 0;                      // 6
};
// The projection of a coordinate system: its values by name, a copy until put back into a zone.
struct ICsdProjection : IUnknown {
    static constexpr IID iid = MakeGuid("{23000802-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Count(LONG* n) = 0;                                 // 3
    virtual HRESULT get_Item(LONG index, ICsdParameter** p) = 0;            // 4 (1-based)
    virtual HRESULT get_Parameter(BSTR name, ICsdParameter** p) = 0;        // 5
    virtual HRESULT get_Kind(LONG* kind) = 0;                               // 6
};

struct ICsdZoneGroup;
struct ICsdZone : ICsdRecord {
    static constexpr IID iid = MakeGuid("{23000800-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
    virtual HRESULT get_Datum(ICsdDatum** d) = 0;                   // 19
    virtual HRESULT put_Datum(ICsdDatum* d) = 0;                    // 20
    virtual HRESULT get_Geoid(ICsdGeoid** g) = 0;                   // 21
    virtual HRESULT put_Geoid(ICsdGeoid* g) = 0;                    // 22
    virtual HRESULT get_ZoneGroup(ICsdZoneGroup** g) = 0;           // 23
    virtual HRESULT put_ZoneGroup(ICsdZoneGroup* g) = 0;            // 24
    virtual HRESULT get_ProjectionName(BSTR* name) = 0;             // 25
    virtual HRESULT get_Projection(ICsdProjection** p) = 0;         // 26
    virtual HRESULT put_Projection(ICsdProjection* p) = 0;          // 27
};

// A record that carries a datum transformation and a geoid model of its own (the sites).
struct ICsdDatumCarrier : ICsdRecord {
    static constexpr IID iid = MakeGuid("{2300000F-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
    virtual HRESULT get_Datum(ICsdDatum** d) = 0;                   // 19
    virtual HRESULT put_Datum(ICsdDatum* d) = 0;                    // 20
    virtual HRESULT get_Geoid(ICsdGeoid** g) = 0;                   // 21
    virtual HRESULT put_Geoid(ICsdGeoid* g) = 0;                    // 22
};

// Every site; the site object also holds its calibration point pairs (ICsdPointPairs).
struct ICsdSite : ICsdDatumCarrier {
    static constexpr IID iid = MakeGuid("{23002000-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdDatumCarrier;
};

// A site on a coordinate system (zone).
struct ICsdZoneSite : ICsdSite {
    static constexpr IID iid = MakeGuid("{23002001-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdSite;
    virtual HRESULT get_Zone(ICsdZone** z) = 0;                     // 23
    virtual HRESULT put_Zone(ICsdZone* z) = 0;                      // 24
};

// The zone based site: plane, height and LLH adjustments, ground coordinates and site location.
struct ICsdZoneBasedSite : ICsdZoneSite {
    static constexpr IID iid = MakeGuid("{23002002-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdZoneSite;
    virtual HRESULT get_PlaneOriginNorthing(double* v) = 0;         // 25
    virtual HRESULT put_PlaneOriginNorthing(double v) = 0;          // 26
    virtual HRESULT get_PlaneOriginEasting(double* v) = 0;          // 27
    virtual HRESULT put_PlaneOriginEasting(double v) = 0;           // 28
    virtual HRESULT get_PlaneTranslationNorth(double* v) = 0;       // 29
    virtual HRESULT put_PlaneTranslationNorth(double v) = 0;        // 30
    virtual HRESULT get_PlaneTranslationEast(double* v) = 0;        // 31
    virtual HRESULT put_PlaneTranslationEast(double v) = 0;         // 32
    virtual HRESULT get_PlaneRotation(double* v) = 0;               // 33
    virtual HRESULT put_PlaneRotation(double v) = 0;                // 34
    virtual HRESULT get_PlaneScaleFactor(double* v) = 0;            // 35
    virtual HRESULT put_PlaneScaleFactor(double v) = 0;             // 36
    virtual HRESULT get_HeightOriginNorthing(double* v) = 0;        // 37
    virtual HRESULT put_HeightOriginNorthing(double v) = 0;         // 38
    virtual HRESULT get_HeightOriginEasting(double* v) = 0;         // 39
    virtual HRESULT put_HeightOriginEasting(double v) = 0;          // 40
    virtual HRESULT get_HeightAboveOrigin(double* v) = 0;           // 41
    virtual HRESULT put_HeightAboveOrigin(double v) = 0;            // 42
    virtual HRESULT get_HeightSlopeNorth(double* v) = 0;            // 43
    virtual HRESULT put_HeightSlopeNorth(double v) = 0;             // 44
    virtual HRESULT get_HeightSlopeEast(double* v) = 0;             // 45
    virtual HRESULT put_HeightSlopeEast(double v) = 0;              // 46
    virtual HRESULT get_HeightAdjustment(VARIANT_BOOL* v) = 0;      // 47
    virtual HRESULT put_HeightAdjustment(VARIANT_BOOL v) = 0;       // 48
    virtual HRESULT get_PlaneAdjustment(VARIANT_BOOL* v) = 0;       // 49
    virtual HRESULT put_PlaneAdjustment(VARIANT_BOOL v) = 0;        // 50
    virtual HRESULT get_LlhAdjustment(VARIANT_BOOL* v) = 0;         // 51
    virtual HRESULT put_LlhAdjustment(VARIANT_BOOL v) = 0;          // 52
    virtual HRESULT get_LlhTranslationX(double* v) = 0;             // 53
    virtual HRESULT put_LlhTranslationX(double v) = 0;              // 54
    virtual HRESULT get_LlhTranslationY(double* v) = 0;             // 55
    virtual HRESULT put_LlhTranslationY(double v) = 0;              // 56
    virtual HRESULT get_LlhTranslationZ(double* v) = 0;             // 57
    virtual HRESULT put_LlhTranslationZ(double v) = 0;              // 58
    virtual HRESULT get_LlhRotationX(double* v) = 0;                // 59
    virtual HRESULT put_LlhRotationX(double v) = 0;                 // 60
    virtual HRESULT get_LlhRotationY(double* v) = 0;                // 61
    virtual HRESULT put_LlhRotationY(double v) = 0;                 // 62
    virtual HRESULT get_LlhRotationZ(double* v) = 0;                // 63
    virtual HRESULT put_LlhRotationZ(double v) = 0;                 // 64
    virtual HRESULT get_LlhScaleFactor(double* v) = 0;              // 65
    virtual HRESULT put_LlhScaleFactor(double v) = 0;               // 66
    virtual HRESULT get_UseSystemGeoid(VARIANT_BOOL* v) = 0;        // 67
    virtual HRESULT put_UseSystemGeoid(VARIANT_BOOL v) = 0;         // 68
    virtual HRESULT get_GroundScaleFactor(double* v) = 0;           // 69
    virtual HRESULT put_GroundScaleFactor(double v) = 0;            // 70
    virtual HRESULT get_SiteLatitude(double* v) = 0;                // 71
    virtual HRESULT put_SiteLatitude(double v) = 0;                 // 72
    virtual HRESULT get_SiteLongitude(double* v) = 0;               // 73
    virtual HRESULT put_SiteLongitude(double v) = 0;                // 74
    virtual HRESULT get_SiteHeight(double* v) = 0;                  // 75
    virtual HRESULT put_SiteHeight(double v) = 0;                   // 76
    virtual HRESULT get_FalseNorthingOffset(double* v) = 0;         // 77
    virtual HRESULT put_FalseNorthingOffset(double v) = 0;          // 78
    virtual HRESULT get_FalseEastingOffset(double* v) = 0;          // 79
    virtual HRESULT put_FalseEastingOffset(double v) = 0;           // 80
    virtual HRESULT get_ComputedScaleFactor(VARIANT_BOOL* v) = 0;   // 81
    virtual HRESULT put_ComputedScaleFactor(VARIANT_BOOL v) = 0;    // 82
    virtual HRESULT get_HasSiteLocation(VARIANT_BOOL* v) = 0;       // 83
    virtual HRESULT put_HasSiteLocation(VARIANT_BOOL v) = 0;        // 84
};

// The latitude/longitude site: its own datum transformation and geoid (ICsdSite), and an optional
// LLH adjustment with the operations and value names of the zone based site's.
struct ICsdLatLongSite : ICsdSite {
    static constexpr IID iid = MakeGuid("{23002004-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdSite;
    virtual HRESULT get_LlhAdjustment(VARIANT_BOOL* v) = 0;         // 23
    virtual HRESULT put_LlhAdjustment(VARIANT_BOOL v) = 0;          // 24
    virtual HRESULT get_LlhTranslationX(double* v) = 0;             // 25
    virtual HRESULT put_LlhTranslationX(double v) = 0;              // 26
    virtual HRESULT get_LlhTranslationY(double* v) = 0;             // 27
    virtual HRESULT put_LlhTranslationY(double v) = 0;              // 28
    virtual HRESULT get_LlhTranslationZ(double* v) = 0;             // 29
    virtual HRESULT put_LlhTranslationZ(double v) = 0;              // 30
    virtual HRESULT get_LlhRotationX(double* v) = 0;                // 31
    virtual HRESULT put_LlhRotationX(double v) = 0;                 // 32
    virtual HRESULT get_LlhRotationY(double* v) = 0;                // 33
    virtual HRESULT put_LlhRotationY(double v) = 0;                 // 34
    virtual HRESULT get_LlhRotationZ(double* v) = 0;                // 35
    virtual HRESULT put_LlhRotationZ(double v) = 0;                 // 36
    virtual HRESULT get_LlhScaleFactor(double* v) = 0;              // 37
    virtual HRESULT put_LlhScaleFactor(double v) = 0;               // 38
};

// The direct calibration site: a seven-parameter transformation about an origin.
struct ICsdDirectSite : ICsdSite {
    static constexpr IID iid = MakeGuid("{23002003-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdSite;
    virtual HRESULT get_OriginX(double* v) = 0;                     // 23
    virtual HRESULT put_OriginX(double v) = 0;                      // 24
    virtual HRESULT get_OriginY(double* v) = 0;                     // 25
    virtual HRESULT put_OriginY(double v) = 0;                      // 26
    virtual HRESULT get_OriginZ(double* v) = 0;                     // 27
    virtual HRESULT put_OriginZ(double v) = 0;                      // 28
    virtual HRESULT get_TranslationX(double* v) = 0;                // 29
    virtual HRESULT put_TranslationX(double v) = 0;                 // 30
    virtual HRESULT get_TranslationY(double* v) = 0;                // 31
    virtual HRESULT put_TranslationY(double v) = 0;                 // 32
    virtual HRESULT get_TranslationZ(double* v) = 0;                // 33
    virtual HRESULT put_TranslationZ(double v) = 0;                 // 34
    virtual HRESULT get_RotationX(double* v) = 0;                   // 35
    virtual HRESULT put_RotationX(double v) = 0;                    // 36
    virtual HRESULT get_RotationY(double* v) = 0;                   // 37
    virtual HRESULT put_RotationY(double v) = 0;                    // 38
    virtual HRESULT get_RotationZ(double* v) = 0;                   // 39
    virtual HRESULT put_RotationZ(double v) = 0;                    // 40
    virtual HRESULT get_ScaleFactor(double* v) = 0;                 // 41
    virtual HRESULT put_ScaleFactor(double v) = 0;                  // 42
};

// One calibration point pair ("Corvane.CoordinateSystemDatabase.CalibrationPointPair"): its six
// coordinates (two triples).
struct ICsdPairCoordinates : IUnknown {
    static constexpr IID iid = MakeGuid("{C0000000-4472-11D3-8840-00105A61828B}");
    virtual HRESULT SetCoordinates(double c1, double c2, double c3, double c4, double c5, double c6) = 0;  // 3
};
// The names, flag and use code of a point pair, and its coordinates.
struct ICsdPairProperties : IUnknown {
    static constexpr IID iid = MakeGuid("{B3818F34-1F24-11D4-88A7-00104B1571AA}");
    virtual HRESULT PutCoordinates(double c1, double c2, double c3, double c4, double c5, double c6) = 0;  // 3
    virtual HRESULT GetCoordinates(double* c1, double* c2, double* c3, double* c4, double* c5,
                                   double* c6) = 0;                 // 4
    virtual HRESULT put_FirstName(BSTR v) = 0;                      // 5
    virtual HRESULT get_FirstName(BSTR* v) = 0;                     // 6
    virtual HRESULT put_SecondName(BSTR v) = 0;                     // 7
    virtual HRESULT get_SecondName(BSTR* v) = 0;                    // 8
    virtual HRESULT put_UseCode(BYTE v) = 0;                        // 9
    virtual HRESULT get_UseCode(BYTE* v) = 0;                       // 10
    virtual HRESULT put_Flag(VARIANT_BOOL v) = 0;                   // 11
    virtual HRESULT get_Flag(VARIANT_BOOL* v) = 0;                  // 12
};
// The calibration point pairs of a site, 1-based. A pair handed out is a copy; a pair appended is
// copied in.
struct ICsdPointPairs : IUnknown {
    static constexpr IID iid = MakeGuid("{E1CF0C2C-1FAF-11D4-88A7-00104B1571AA}");
    virtual HRESULT get_PairCount(LONG* n) = 0;                             // 3
    virtual HRESULT get_Pair(LONG index, ICsdPairCoordinates** pair) = 0;   // 4
    virtual HRESULT AddPair(IUnknown* pair) = 0;                            // 5
    virtual HRESULT AddPairsOf(ICsdPointPairs* other) = 0;                  // 6
    virtual HRESULT RemovePair(LONG index) = 0;                             // 7
    virtual HRESULT ClearPairs() = 0;                                       // 8
};

struct ICsdCollection;
struct ICsdZoneGroup : ICsdRecord {
    static constexpr IID iid = MakeGuid("{23001000-3EE1-11D3-AB05-00105A719B2E}");
    using ComBaseInterface = ICsdRecord;
    virtual HRESULT get_Zones(ICsdCollection** zones) = 0;          // 19
};

// One of the database's lists: 1-based items by index (VT_I4) or by name (VT_BSTR).
struct ICsdCollection : IUnknown {
    static constexpr IID iid = MakeGuid("{23004001-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Count(LONG* n) = 0;                         // 3
    virtual HRESULT get_Item(VARIANT index, ICsdRecord** r) = 0;    // 4
    virtual HRESULT Add(ICsdRecord* r) = 0;                         // 5
    virtual HRESULT Remove(VARIANT index) = 0;                      // 6
};

struct ICsdDatabase : IUnknown {
    static constexpr IID iid = MakeGuid("{23004000-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Sites(ICsdCollection** c) = 0;                      // 3
    virtual HRESULT get_ZoneGroups(ICsdCollection** c) = 0;                 // 4
    virtual HRESULT get_DatumTransformations(ICsdCollection** c) = 0;       // 5
    virtual HRESULT get_Ellipsoids(ICsdCollection** c) = 0;                 // 6
    virtual HRESULT get_Geoids(ICsdCollection** c) = 0;                     // 7
    virtual HRESULT get_DataVersion(SHORT* v) = 0;                          // 8
    virtual HRESULT put_DataVersion(SHORT v) = 0;                           // 9
    virtual HRESULT get_SourcePath(BSTR* path) = 0;                         // 10
    virtual HRESULT put_SourcePath(BSTR path) = 0;                          // 11
    virtual HRESULT get_LastWriteTime(DWORD* low, DWORD* high) = 0;         // 12
    virtual HRESULT put_LastWriteTime(DWORD low, DWORD high) = 0;           // 13
};

// Adds a record (and the records it refers to that are not there yet); a record whose display
// name exists in its family with other content is refused with the family's code.
struct ICsdDatabaseAdd : IUnknown {
    static constexpr IID iid = MakeGuid("{23000014-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT Add(ICsdRecord* r) = 0;                         // 3
};

// The file a database came from: its name, then its last-write time in two 32-bit halves.
struct ICsdDatabaseSource : IUnknown {
    static constexpr IID iid = MakeGuid("{23000016-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT put_FileName(BSTR path) = 0;                    // 3
    virtual HRESULT put_FileTime(DWORD low, DWORD high) = 0;        // 4
};

// The grid and parameter files the records name, as an array of BSTRs (VT_ARRAY | VT_BSTR).
struct ICsdSupportFiles : IUnknown {
    static constexpr IID iid = MakeGuid("{6C374DEA-79D2-4B69-B17D-67143664B1EE}");
    virtual HRESULT GetSupportFiles(LONG reserved1, LONG reserved2, LONG reserved3, VARIANT* files) = 0;  // 3
};

struct ICsdFileReader : IUnknown {
    static constexpr IID iid = MakeGuid("{23000007-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT Read(BSTR path, ICsdDatabase** db) = 0;         // 3
};
struct ICsdFileWriter : IUnknown {
    static constexpr IID iid = MakeGuid("{23000008-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT Write(BSTR path, ICsdDatabase* db) = 0;         // 3
};

// Coordinate system information blocks. Version -1.0 selects the newest, which is then reported.
struct ICsdCsib : IUnknown {
    static constexpr IID iid = MakeGuid("{23000003-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT get_Version(double* version) = 0;                                           // 3
    virtual HRESULT Build(ICsdRecord* system, ICsdDatum* datum, ICsdGeoid* geoid, VARIANT* csib) = 0;  // 4
    virtual HRESULT Parse(VARIANT csib, ICsdRecord** system) = 0;                               // 5
    virtual HRESULT put_Version(double version) = 0;                                            // 6
};
struct ICsdCsibRecord : IUnknown {
    static constexpr IID iid = MakeGuid("{6D7C794C-47A1-4E65-84CF-9CD957FBA772}");
    virtual HRESULT FitsBlockVersion(ICsdRecord* r, double version, VARIANT_BOOL* fits) = 0;    // 3
    virtual HRESULT BuildRecordBlock(ICsdRecord* r, VARIANT* csib) = 0;                         // 4
};

struct ICsdRegistry : IUnknown {
    static constexpr IID iid = MakeGuid("{E0751DB5-E88A-4E92-9FE1-2ADB484E4AAB}");
    virtual HRESULT get_DataVersion(SHORT* v) = 0;                  // 3
    virtual HRESULT get_DataFolder(BSTR* folder) = 0;               // 4
};

// Cuts a latitude/longitude window out of a grid file (a geoid or datum grid) as a grid file of its
// own. Windows are given as minimum latitude, minimum longitude, maximum latitude, maximum longitude
// in the grid's units; the subgrid holds the nodes that enclose the window.
struct ICsdSubgridder : IUnknown {
    static constexpr IID iid = MakeGuid("{23000004-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT SizeSubgrid(double minLat, double minLon, double maxLat, double maxLon, LONG* size) = 0;  // 3
    virtual HRESULT get_IsOpen(VARIANT_BOOL* open) = 0;             // 4
    virtual HRESULT OpenGrid(BSTR path) = 0;                        // 5
    virtual HRESULT CloseGrid() = 0;                                // 6
    virtual HRESULT get_MinimumLatitude(double* v) = 0;             // 7
    virtual HRESULT get_MinimumLongitude(double* v) = 0;            // 8
    virtual HRESULT get_MaximumLatitude(double* v) = 0;             // 9
    virtual HRESULT get_MaximumLongitude(double* v) = 0;            // 10
    virtual HRESULT get_Description(BSTR* v) = 0;                   // 11
    virtual HRESULT get_IsWrapped(LONG* wrapped) = 0;               // 12
};
// Writes the subgrid of a window into the caller's stream with the description given (at most 32
// characters); `written` is its size in bytes.
struct ICsdSubgridWriter : IUnknown {
    static constexpr IID iid = MakeGuid("{23000005-3EE1-11D3-AB05-00105A719B2E}");
    virtual HRESULT WriteSubgrid(IStream* stream, BSTR description, double minLat, double minLon, double maxLat,
                                 double maxLon, LONG* written) = 0;  // 3
};

// In-process access to what a database object or a record object of this component holds (none
// for another object).
std::shared_ptr<Database> DatabaseOf(IUnknown* db);
RecordPtr RecordOf(IUnknown* record);
// A new database object over a database, or a record object over a record.
HRESULT WrapDatabase(std::shared_ptr<Database> db, ICsdDatabase** out);
HRESULT WrapRecord(const RecordPtr& record, ICsdRecord** out);

// Registers the subgridder class (done by RegisterComponentClasses).
void RegisterSubgridderClass();

// Registers the component's classes in the class table (done once when the library loads; tests
// call it after clearing the table).
void RegisterComponentClasses();

// The seven values of a datum transformation (translations, rotations, scale) turned to the other
// direction through the component's seven-parameter datum object, made for this one conversion.
// False, with the values unchanged, when the object cannot be made or the conversion fails.
inline bool ConvertSevenParametersToOtherDirection(double values[7])
{
    _com_ptr_t<ICsdSevenParameterConversion> conversion;
    if (FAILED(conversion.CreateInstance("Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord")) || !conversion)
        return false;
    double out[7];
    if (FAILED(conversion->ConvertParameters(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                             &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6])))
        return false;
    for (int i = 0; i < 7; ++i)
        values[i] = out[i];
    return true;
}

}  // namespace csdb

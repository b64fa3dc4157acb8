// The exchange of records with the coordinate system database component.
#include "coordsys/records/RecordExchange.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "geodesy/engine/geo_value_streams.h"
#include "platform/com/ClassFactory.h"

#include <map>
#include <string>

// The component's names stay inside this namespace (no directive at file level).
namespace csrecords_exchange {
using namespace csdb;

// Declared ahead because exReference and the direct site reader look records up through it, while
// its own body, near the end, uses helpers defined in between.
tExchangeResult FindComRecordImpl(const tMiroskDatabase& database, IUnknown* comRecord, tMiroskDatabaseRecord*& record);
tExchangeResult RecordFromComRecordImpl(tMiroskDatabase& database, IUnknown* comRecord, bool add,
                                        std::unique_ptr<tMiroskDatabaseRecord>& record);

namespace {

// ---- component objects -----------------------------------------------------------------------------

std::map<std::u16string, IClassFactory*>*& exClassCache()
{
    // The pointer is handed out by reference, so exCreate can make the map on first use and
    // ReleaseClassObjectCacheImpl can free it and put null back. A plain pointer has no
    // destructor: the kept class objects are released by that call and not at program exit.
    static std::map<std::u16string, IClassFactory*>* cache = nullptr;
    return cache;
}

// A new object of a ProgID asking for riid; the class objects of record classes are kept.
HRESULT exCreate(const std::u16string& progId, REFIID riid, void** out, bool cached)
{
    *out = nullptr;
    // The reference held here is owned in one case and borrowed in the other: with cached set it
    // belongs to the map and stays there, otherwise it is released once the object has been made.
    // The out pointer is cleared beforehand, so a failure in the lookup steps leaves the caller
    // with null.
    IClassFactory* factory = nullptr;
    auto*& cache = exClassCache();
    if (cached && cache) {
        auto it = cache->find(progId);
        if (it != cache->end())
            factory = it->second;
    }
    if (!factory) {
        CLSID clsid;
        // A ProgID that is not registered ends here, before the map is touched, so a failure is
        // not remembered and the next call tries again.
        HRESULT hr = CLSIDFromProgID(vorna::ToNarrow(progId).c_str(), &clsid);
        if (FAILED(hr))
            return hr;
        hr = CoGetClassObject(clsid, CLSCTX_ALL, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        if (FAILED(hr))
            return hr;
        if (cached) {
            if (!cache)
                cache = new std::map<std::u16string, IClassFactory*>();
            (*cache)[progId] = factory;
        }
    }
    // CreateInstance hands back a reference that belongs to the caller. The callers wrap it in
    // _com_ptr_t with false, which takes the reference over without counting another.
    const HRESULT hr = factory->CreateInstance(nullptr, riid, out);
    if (!cached)
        factory->Release();
    return hr;
}

// Made with an explicit length, so text with zero characters inside survives. The result has to be
// freed with SysFreeString or passed into a VARIANT that is cleared later.
BSTR exBstr(const tWideString& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// A null BSTR stands for the empty string in COM, so it is no error here. The length comes from
// the BSTR's own prefix and not from a terminator.
tWideString exText(BSTR b) { return b ? tWideString(b, SysStringLen(b)) : tWideString(); }

// Puts a text through a BSTR setter.
template <class F>
HRESULT exPutText(F&& put, const tWideString& s)
{
    // A setter only borrows its text argument, so the BSTR is freed here whether or not the call
    // succeeded.
    BSTR b = exBstr(s);
    const HRESULT hr = put(b);
    SysFreeString(b);
    return hr;
}

template <class F>
HRESULT exGetText(F&& get, tWideString& s)
{
    // A getter passes ownership of the BSTR to its caller, so it is freed after the copy. The
    // target text changes only on success, and SysFreeString accepts the null that a failed call
    // leaves behind.
    BSTR b = nullptr;
    const HRESULT hr = get(&b);
    if (SUCCEEDED(hr))
        s = exText(b);
    SysFreeString(b);
    return hr;
}

// VARIANT_TRUE is -1 and not 1, so a nonzero flag has to be mapped and cannot just be cast. Many
// of the reads below compare with VARIANT_TRUE, where a 1 would count as false.
VARIANT_BOOL exBool(std::int32_t v) { return v ? VARIANT_TRUE : VARIANT_FALSE; }

// Asks an object for another of its interfaces. A null object gives E_POINTER, so callers can rely
// on hr alone. QueryInterface has already counted the new reference, hence the false: the smart
// pointer takes it over and releases it later.
template <class Q>
_com_ptr_t<Q> exAsk(IUnknown* p, HRESULT& hr)
{
    Q* q = nullptr;
    hr = p ? p->QueryInterface(Q::iid, reinterpret_cast<void**>(&q)) : E_POINTER;
    return _com_ptr_t<Q>(q, false);
}

// ---- named projection parameters -------------------------------------------------------------------

_com_ptr_t<ICsdParameter> exParameter(ICsdProjection* projection, const char16_t* name, HRESULT& hr)
{
    // The name text is the only link between a record's value and the component's parameter, so
    // writing and reading must use the same spelling. The parameter's reference passes to the
    // smart pointer.
    ICsdParameter* p = nullptr;
    BSTR b = SysAllocString(name);
    hr = projection->get_Parameter(b, &p);
    SysFreeString(b);
    return _com_ptr_t<ICsdParameter>(p, false);
}

// Puts a value into a named parameter; the parameter takes over nothing (the value is cleared).
HRESULT exPutParameter(ICsdProjection* projection, const char16_t* name, VARIANT& v)
{
    // The VARIANT is cleared on both paths, also when the lookup fails, so a caller that put a
    // BSTR into it must not free that text itself.
    HRESULT hr;
    auto p = exParameter(projection, name, hr);
    if (SUCCEEDED(hr))
        hr = p->put_Value(v);
    VariantClear(&v);
    return hr;
}

// The value of a named parameter as `vt`, handed to `take` when it converts.
template <class F>
HRESULT exGetParameter(ICsdProjection* projection, const char16_t* name, VARTYPE vt, F&& take)
{
    HRESULT hr;
    auto p = exParameter(projection, name, hr);
    if (FAILED(hr))
        return hr;
    // v takes the component's value as it comes and r its converted form, so a parameter held as
    // the integer 5 still reaches a VT_R8 caller as 5.0. Both start out empty so that clearing
    // them is valid after a failure. They are cleared once take has run, so take must copy what it
    // needs, as exText does with a BSTR.
    VARIANT v, r;
    VariantInit(&v);
    VariantInit(&r);
    hr = p->get_Value(&v);
    if (SUCCEEDED(hr) && SUCCEEDED(hr = VariantChangeType(&r, &v, 0, vt)))
        take(r);
    VariantClear(&v);
    VariantClear(&r);
    return hr;
}

HRESULT exSetReal(ICsdProjection* projection, const char16_t* name, double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return exPutParameter(projection, name, v);
}

HRESULT exGetReal(ICsdProjection* projection, const char16_t* name, double& value)
{
    // value changes only when the parameter was found, read and converted; exGetReals depends on
    // this to leave present values standing.
    return exGetParameter(projection, name, VT_R8, [&](const VARIANT& r) { value = r.dblVal; });
}

HRESULT exSetTextParameter(ICsdProjection* projection, const char16_t* name, const tWideString& text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // From here the VARIANT owns the BSTR, and exPutParameter frees it through VariantClear.
    v.bstrVal = exBstr(text);
    return exPutParameter(projection, name, v);
}

HRESULT exGetTextParameter(ICsdProjection* projection, const char16_t* name, tWideString& text)
{
    return exGetParameter(projection, name, VT_BSTR, [&](const VARIANT& r) { text = exText(r.bstrVal); });
}

HRESULT exSetBoolParameter(ICsdProjection* projection, const char16_t* name, bool flag)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return exPutParameter(projection, name, v);
}

HRESULT exGetBoolParameter(ICsdProjection* projection, const char16_t* name, std::int32_t& flag)
{
    // Turns VARIANT_TRUE, which is -1, into a plain 1.
    return exGetParameter(projection, name, VT_BOOL, [&](const VARIANT& r) { flag = r.boolVal != 0; });
}

// The choice interface of a named parameter.
_com_ptr_t<ICsdChoice> exChoice(ICsdProjection* projection, const char16_t* name, HRESULT& hr)
{
    // The choice is a second interface of the same parameter object. The parameter pointer may go
    // at the end of this function because the choice pointer holds a reference of its own.
    auto p = exParameter(projection, name, hr);
    return FAILED(hr) ? _com_ptr_t<ICsdChoice>() : exAsk<ICsdChoice>(p, hr);
}

HRESULT exSetChoice(ICsdProjection* projection, const char16_t* name, LONG index)
{
    // The index counts from 0; the callers translate it from the record's own numbering or flags.
    HRESULT hr;
    auto choice = exChoice(projection, name, hr);
    return FAILED(hr) ? hr : choice->put_Index(index);
}

HRESULT exGetChoice(ICsdProjection* projection, const char16_t* name, LONG& index)
{
    HRESULT hr;
    auto choice = exChoice(projection, name, hr);
    return FAILED(hr) ? hr : choice->get_Index(&index);
}

// The five common parameters of most kinds, in their order.
constexpr const char16_t* kCommonNames[5] = {u"Central Latitude", u"Central Longitude", u"False Northing",
                                             u"False Easting", u"Scale Factor"};

HRESULT exSetReals(ICsdProjection* p, const char16_t* const* names, const double* values, int n)
{
    // Stops at the first failure; the parameters before it have already been written to the
    // projection object.
    for (int i = 0; i < n; ++i)
        if (const HRESULT hr = exSetReal(p, names[i], values[i]); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT exGetReals(ICsdProjection* p, const char16_t* const* names, double* values, int n)
{
    // Stops at the first failure and leaves the later entries alone. Callers fill the array with
    // the record's present values first: if the fourth of five names fails, entries 0 to 2 are new
    // and 3 and 4 keep what the record had.
    for (int i = 0; i < n; ++i)
        if (const HRESULT hr = exGetReal(p, names[i], values[i]); FAILED(hr))
            return hr;
    return S_OK;
}

// ---- projection parameters of every zone kind ---------------------------------------------------------

template <class Z>
HRESULT exCommonTo(const Z& z, ICsdProjection* p)
{
    // Values and names are matched by index, so this order has to be that of kCommonNames.
    const double v[5] = {z.CentralLatitude(), z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(), z.ScaleFactor()};
    return exSetReals(p, kCommonNames, v, 5);
}

template <class Z>
HRESULT exCommonFrom(Z& z, ICsdProjection* p)
{
    // Filled with the present values because all five are written back even after a failing read.
    // The failure still goes to the caller, with the record holding new values up to that point
    // and old ones after it.
    double v[5] = {z.CentralLatitude(), z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(), z.ScaleFactor()};
    const HRESULT hr = exGetReals(p, kCommonNames, v, 5);
    z.CentralLatitude(v[0]);
    z.CentralLongitude(v[1]);
    z.FalseNorthing(v[2]);
    z.FalseEasting(v[3]);
    z.ScaleFactor(v[4]);
    return hr;
}

template <class Z>
bool exIs(const tZoneRecord& z)
{
    // Compares for the exact class, so a class derived from Z does not match. The oblique Mercator
    // and Lambert families, which have several kinds, are caught by dynamic_cast instead.
    return z.TypeOf() == typeid(Z);
}

HRESULT exWriteProjection(const tZoneRecord& zone, ICsdProjection* p)
{
    // The static_cast in each of these branches is covered by the exIs test just before it. Only
    // the projection object is filled here; exZoneTo puts it back into the zone afterwards.
    if (exIs<tTransverseMercatorZoneRecord>(zone))
        return exCommonTo(static_cast<const tTransverseMercatorZoneRecord&>(zone), p);
    if (exIs<tCassiniZoneRecord>(zone))
        return exCommonTo(static_cast<const tCassiniZoneRecord&>(zone), p);
    if (exIs<tPolarStereographicZoneRecord>(zone))
        return exCommonTo(static_cast<const tPolarStereographicZoneRecord&>(zone), p);
    if (exIs<tObliqueStereographicZoneRecord>(zone))
        return exCommonTo(static_cast<const tObliqueStereographicZoneRecord&>(zone), p);
    if (exIs<tObliqueConformalCylindricalZoneRecord>(zone))
        return exCommonTo(static_cast<const tObliqueConformalCylindricalZoneRecord&>(zone), p);
    if (exIs<tDoubleStereographicZoneRecord>(zone))
        return exCommonTo(static_cast<const tDoubleStereographicZoneRecord&>(zone), p);
    if (exIs<tMercatorZoneRecord>(zone))
        return exCommonTo(static_cast<const tMercatorZoneRecord&>(zone), p);
    if (exIs<tAlbersZoneRecord>(zone)) {
        const auto& z = static_cast<const tAlbersZoneRecord&>(zone);
        // Albers has two standard parallels in place of a scale factor, so the common list of
        // names does not fit.
        static constexpr const char16_t* names[6] = {u"Central Latitude", u"Central Longitude", u"False Northing",
                                                     u"False Easting", u"Northern Parallel", u"Southern Parallel"};
        const double v[6] = {z.CentralLatitude(), z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(),
                             z.NorthernParallel(), z.SouthernParallel()};
        return exSetReals(p, names, v, 6);
    }
    if (exIs<tKrovakZoneRecord>(zone))
        return exSetReal(p, u"Ferro Constant", static_cast<const tKrovakZoneRecord&>(zone).FerroConstant());
    // The record counts system types from 1 and the choice from 0: type 1 is index 0 and type 2 is
    // index 1. exReadProjection adds the 1 back.
    if (exIs<tDenmarkZoneRecord>(zone))
        return exSetChoice(p, u"System Type", static_cast<const tDenmarkZoneRecord&>(zone).SystemType() - 1);
    if (exIs<tUKNationalGridZoneRecord>(zone)) {
        const auto& z = static_cast<const tUKNationalGridZoneRecord&>(zone);
        HRESULT hr = exSetTextParameter(p, u"North Shift Grid File Name", z.NorthShiftGridFile());
        return FAILED(hr) ? hr : exSetTextParameter(p, u"East Shift Grid File Name", z.EastShiftGridFile());
    }
    if (exIs<tPlaneZoneRecord>(zone)) {
        const auto& v = static_cast<const tPlaneZoneRecord&>(zone).Values();
        // The plane's eight values are latitude, longitude, height above ellipsoid, height above
        // geoid, rotation, false northing, false easting and scale. The five common ones therefore
        // sit at 0, 1, 5, 6 and 7, and the other three at 2 to 4.
        const double common[5] = {v[0], v[1], v[5], v[6], v[7]};
        HRESULT hr = exSetReals(p, kCommonNames, common, 5);
        static constexpr const char16_t* names[3] = {u"Height Above Ellipsoid", u"Height Above Geoid",
                                                     u"Rotation About Origin"};
        const double more[3] = {v[2], v[3], v[4]};
        return FAILED(hr) ? hr : exSetReals(p, names, more, 3);
    }
    // dynamic_cast takes in both oblique Mercator kinds. What they share is written first, then
    // the part that belongs to the angle kind or to the two-point kind.
    if (const auto* om = dynamic_cast<const tObliqueMercatorZoneRecord*>(&zone)) {
        HRESULT hr = exSetReal(p, u"Central Latitude", om->CentralLatitude());
        if (SUCCEEDED(hr)) hr = exSetReal(p, u"False Northing", om->FalseNorthing());
        if (SUCCEEDED(hr)) hr = exSetReal(p, u"False Easting", om->FalseEasting());
        if (SUCCEEDED(hr)) hr = exSetBoolParameter(p, u"Rectified", om->Rectified() != 0);
        if (SUCCEEDED(hr)) hr = exSetReal(p, u"Scale Factor", om->ScaleFactor());
        // Index 0 stands for the origin at the equator and 1 for the other one; exReadProjection
        // turns 0 back into true. The azimuth type below follows the same pattern, with 0 for the
        // centre.
        if (SUCCEEDED(hr)) hr = exSetChoice(p, u"Origin Type", om->OriginAtEquator() ? 0 : 1);
        if (FAILED(hr))
            return hr;
        if (const auto* a = dynamic_cast<const tObliqueMercatorAngleZoneRecord*>(om)) {
            hr = exSetReal(p, u"Central Longitude", a->CentralLongitude());
            if (SUCCEEDED(hr)) hr = exSetReal(p, u"Azimuth", a->Azimuth());
            if (SUCCEEDED(hr)) hr = exSetChoice(p, u"Azimuth Type", a->AzimuthAtCentre() ? 0 : 1);
            return hr;
        }
        // What is not the angle kind is taken for the two-point kind without a test, so a third
        // class derived from tObliqueMercatorZoneRecord would need its own branch before this
        // cast.
        const auto* t = static_cast<const tObliqueMercatorTwoPointsZoneRecord*>(om);
        static constexpr const char16_t* names[4] = {u"Point One Latitude", u"Point One Longitude",
                                                     u"Point Two Latitude", u"Point Two Longitude"};
        const double v[4] = {t->PointOneLatitude(), t->PointOneLongitude(), t->PointTwoLatitude(), t->PointTwoLongitude()};
        return exSetReals(p, names, v, 4);
    }
    if (const auto* l = dynamic_cast<const tLambertConformalConicZoneRecord*>(&zone)) {
        // Only the first four common names are used: the scale factor belongs to the one-parallel
        // kind, which adds it below, while the two-parallel kind adds its parallels.
        const double v[4] = {l->CentralLatitude(), l->CentralLongitude(), l->FalseNorthing(), l->FalseEasting()};
        HRESULT hr = exSetReals(p, kCommonNames, v, 4);
        if (FAILED(hr))
            return hr;
        if (const auto* one = dynamic_cast<const tLambertOneParallelZoneRecord*>(l))
            return exSetReal(p, u"Scale Factor", one->ScaleFactor());
        // The same rule as for oblique Mercator: a Lambert record that is not the one-parallel
        // kind must be the two-parallel one.
        const auto* two = static_cast<const tLambertTwoParallelZoneRecord*>(l);
        hr = exSetReal(p, u"Northern Parallel", two->NorthernParallel());
        return FAILED(hr) ? hr : exSetReal(p, u"Southern Parallel", two->SouthernParallel());
    }
    if (const auto* g = dynamic_cast<const tGridProjectionZoneRecord*>(&zone)) {
        HRESULT hr = exSetTextParameter(p, u"Latitude Grid File Name", g->LatitudeGridFile());
        if (SUCCEEDED(hr)) hr = exSetTextParameter(p, u"Longitude Grid File Name", g->LongitudeGridFile());
        if (SUCCEEDED(hr)) hr = exSetTextParameter(p, u"Combined Projection Grid File Name", g->CombinedGridFile());
        // The choice runs against the flag: index 0 means that the combined file is used and 1
        // that it is not.
        if (SUCCEEDED(hr)) hr = exSetChoice(p, u"Uses Combined Grid File", g->UsesCombinedGridFile() ? 0 : 1);
        return hr;
    }
    return S_OK;  // kinds without parameters
}

HRESULT exReadProjection(tZoneRecord& zone, ICsdProjection* p)
{
    // Mirrors exWriteProjection with the same parameter names, so a new zone kind with parameters
    // needs a branch in both. A record without a branch reaches the end and counts as read.
    if (exIs<tTransverseMercatorZoneRecord>(zone))
        return exCommonFrom(static_cast<tTransverseMercatorZoneRecord&>(zone), p);
    if (exIs<tCassiniZoneRecord>(zone))
        return exCommonFrom(static_cast<tCassiniZoneRecord&>(zone), p);
    if (exIs<tPolarStereographicZoneRecord>(zone))
        return exCommonFrom(static_cast<tPolarStereographicZoneRecord&>(zone), p);
    if (exIs<tObliqueStereographicZoneRecord>(zone))
        return exCommonFrom(static_cast<tObliqueStereographicZoneRecord&>(zone), p);
    if (exIs<tObliqueConformalCylindricalZoneRecord>(zone))
        return exCommonFrom(static_cast<tObliqueConformalCylindricalZoneRecord&>(zone), p);
    if (exIs<tDoubleStereographicZoneRecord>(zone))
        return exCommonFrom(static_cast<tDoubleStereographicZoneRecord&>(zone), p);
    if (exIs<tMercatorZoneRecord>(zone)) {
        auto& z = static_cast<tMercatorZoneRecord&>(zone);
        const HRESULT hr = exCommonFrom(z, p);
        // The version rule works on the record as it now stands, so it follows the new values;
        // after a failed read it is not applied.
        if (SUCCEEDED(hr))
            z.ApplyVersionRule();
        return hr;
    }
    if (exIs<tAlbersZoneRecord>(zone)) {
        auto& z = static_cast<tAlbersZoneRecord&>(zone);
        static constexpr const char16_t* names[6] = {u"Central Latitude", u"Central Longitude", u"False Northing",
                                                     u"False Easting", u"Northern Parallel", u"Southern Parallel"};
        double v[6] = {z.CentralLatitude(), z.CentralLongitude(), z.FalseNorthing(), z.FalseEasting(),
                       z.NorthernParallel(), z.SouthernParallel()};
        const HRESULT hr = exGetReals(p, names, v, 6);
        // Values takes the parallels ahead of the false offsets, while the list of names has them
        // last. That is why v[4] and v[5] move into third and fourth place.
        z.Values({v[0], v[1], v[4], v[5], v[2], v[3]});
        return hr;
    }
    if (exIs<tKrovakZoneRecord>(zone)) {
        auto& z = static_cast<tKrovakZoneRecord&>(zone);
        double ferro = z.FerroConstant();
        const HRESULT hr = exGetReal(p, u"Ferro Constant", ferro);
        // Unlike the kinds with the common parameters, a failed read leaves this record as it was.
        if (SUCCEEDED(hr)) {
            z.FerroConstant(ferro);
            z.ApplyVersionRule();
        }
        return hr;
    }
    if (exIs<tDenmarkZoneRecord>(zone)) {
        LONG index = 0;
        const HRESULT hr = exGetChoice(p, u"System Type", index);
        // Back to counting from 1: index 0 becomes type 1. After a failure the record keeps its
        // type.
        if (SUCCEEDED(hr))
            static_cast<tDenmarkZoneRecord&>(zone).SystemType(static_cast<std::uint8_t>(index + 1));
        return hr;
    }
    if (exIs<tUKNationalGridZoneRecord>(zone)) {
        auto& z = static_cast<tUKNationalGridZoneRecord&>(zone);
        tWideString north, east;
        HRESULT hr = exGetTextParameter(p, u"North Shift Grid File Name", north);
        // The first name is stored before the second is read, so a failure on the east file leaves
        // the new north file in the record.
        if (SUCCEEDED(hr)) {
            z.NorthShiftGridFile(north);
            hr = exGetTextParameter(p, u"East Shift Grid File Name", east);
            if (SUCCEEDED(hr))
                z.EastShiftGridFile(east);
        }
        return hr;
    }
    if (exIs<tPlaneZoneRecord>(zone)) {
        auto& z = static_cast<tPlaneZoneRecord&>(zone);
        // Starts from a copy of the present values, so that entries which could not be read are
        // written back unchanged.
        std::array<double, 8> v = z.Values();
        double common[5] = {v[0], v[1], v[5], v[6], v[7]};
        HRESULT hr = exGetReals(p, kCommonNames, common, 5);
        static constexpr const char16_t* names[3] = {u"Height Above Ellipsoid", u"Height Above Geoid",
                                                     u"Rotation About Origin"};
        double more[3] = {v[2], v[3], v[4]};
        if (SUCCEEDED(hr))
            hr = exGetReals(p, names, more, 3);
        // Puts the eight values back into the record's order: the common ones fill positions 0, 1,
        // 5, 6 and 7, the heights and the rotation 2 to 4.
        z.Values({common[0], common[1], more[0], more[1], more[2], common[2], common[3], common[4]});
        return hr;
    }
    if (auto* om = dynamic_cast<tObliqueMercatorZoneRecord*>(&zone)) {
        double v[4] = {om->CentralLatitude(), om->FalseNorthing(), om->FalseEasting(), om->ScaleFactor()};
        static constexpr const char16_t* names[4] = {u"Central Latitude", u"False Northing", u"False Easting",
                                                     u"Scale Factor"};
        HRESULT hr = exGetReals(p, names, v, 4);
        om->CentralLatitude(v[0]);
        om->FalseNorthing(v[1]);
        om->FalseEasting(v[2]);
        om->ScaleFactor(v[3]);
        // The four numbers above are stored even after a failure; the flag and the origin are
        // stored only once both have been read.
        std::int32_t rectified = om->Rectified();
        LONG origin = 0;
        if (SUCCEEDED(hr)) hr = exGetBoolParameter(p, u"Rectified", rectified);
        if (SUCCEEDED(hr)) hr = exGetChoice(p, u"Origin Type", origin);
        if (FAILED(hr))
            return hr;
        om->Rectified(rectified);
        om->OriginAtEquator(origin == 0);
        if (auto* a = dynamic_cast<tObliqueMercatorAngleZoneRecord*>(om)) {
            double lon = a->CentralLongitude(), azimuth = a->Azimuth();
            LONG type = 0;
            hr = exGetReal(p, u"Central Longitude", lon);
            if (SUCCEEDED(hr)) hr = exGetReal(p, u"Azimuth", azimuth);
            if (SUCCEEDED(hr)) hr = exGetChoice(p, u"Azimuth Type", type);
            // Both numbers are stored even after a failure, since each holds either the new or the
            // present value. type started as 0 and not as the record's own setting, so it is used
            // only after success.
            a->CentralLongitude(lon);
            a->Azimuth(azimuth);
            if (SUCCEEDED(hr))
                a->AzimuthAtCentre(type == 0);
            return hr;
        }
        auto* t = static_cast<tObliqueMercatorTwoPointsZoneRecord*>(om);
        static constexpr const char16_t* points[4] = {u"Point One Latitude", u"Point One Longitude",
                                                      u"Point Two Latitude", u"Point Two Longitude"};
        double q[4] = {t->PointOneLatitude(), t->PointOneLongitude(), t->PointTwoLatitude(), t->PointTwoLongitude()};
        hr = exGetReals(p, points, q, 4);
        // All four coordinates go in together; after a failure the unread ones are those the
        // record already had.
        t->SetPoints(q[0], q[1], q[2], q[3]);
        return hr;
    }
    if (auto* l = dynamic_cast<tLambertConformalConicZoneRecord*>(&zone)) {
        double v[4] = {l->CentralLatitude(), l->CentralLongitude(), l->FalseNorthing(), l->FalseEasting()};
        HRESULT hr = exGetReals(p, kCommonNames, v, 4);
        // Written back before the failure test, so what was read is kept, but the parameters of
        // the particular kind are then not asked for.
        l->SetCommon(v[0], v[1], v[2], v[3]);
        if (FAILED(hr))
            return hr;
        if (auto* one = dynamic_cast<tLambertOneParallelZoneRecord*>(l)) {
            double scale = one->ScaleFactor();
            hr = exGetReal(p, u"Scale Factor", scale);
            one->ScaleFactor(scale);
            return hr;
        }
        auto* two = static_cast<tLambertTwoParallelZoneRecord*>(l);
        double n = two->NorthernParallel(), s = two->SouthernParallel();
        hr = exGetReal(p, u"Northern Parallel", n);
        if (SUCCEEDED(hr))
            hr = exGetReal(p, u"Southern Parallel", s);
        two->SetParallels(n, s);
        return hr;
    }
    if (auto* g = dynamic_cast<tGridProjectionZoneRecord*>(&zone)) {
        tWideString a, b, c;
        LONG index = 0;
        HRESULT hr = exGetTextParameter(p, u"Latitude Grid File Name", a);
        if (SUCCEEDED(hr)) hr = exGetTextParameter(p, u"Longitude Grid File Name", b);
        if (SUCCEEDED(hr)) hr = exGetTextParameter(p, u"Combined Projection Grid File Name", c);
        if (SUCCEEDED(hr)) hr = exGetChoice(p, u"Uses Combined Grid File", index);
        // All four values are read before the first one is stored, so a failure leaves the grid
        // record untouched.
        if (FAILED(hr))
            return hr;
        g->LatitudeGridFile(a);
        g->LongitudeGridFile(b);
        g->CombinedGridFile(c);
        g->UsesCombinedGridFile(index == 0);
        return hr;
    }
    return S_OK;
}

// ---- records to the component ------------------------------------------------------------------------

HRESULT exBaseTo(const tMiroskDatabaseRecord& r, _com_ptr_t<ICsdRecord>& out)
{
    // A record without a ProgID has no class to be created in the component, so it cannot be
    // exported.
    const tWideString progId = r.ProgID();
    if (progId.empty())
        return E_FAIL;
    ICsdRecord* created = nullptr;
    // The class objects of records are kept, so many zones of one kind need their ProgID looked up
    // only once until the cache is released.
    HRESULT hr = exCreate(progId, ICsdRecord::iid, reinterpret_cast<void**>(&created), true);
    out = _com_ptr_t<ICsdRecord>(created, false);
    if (FAILED(hr))
        return hr;
    hr = exPutText([&](BSTR b) { return out->put_Name(b); }, r.Name());
    if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return out->put_ExportName(b); }, vorna::ToWide(r.ExportName()));
    if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return out->put_Note(b); }, r.Note());
    if (SUCCEEDED(hr)) hr = out->put_Hidden(exBool(r.Hidden()));
    if (FAILED(hr))
        return hr;
    // The system flag and number are written through a separate interface of the same object,
    // while exBaseFrom reads them from ICsdRecord itself.
    auto flags = exAsk<ICsdSystemFlags>(out, hr);
    if (FAILED(hr))
        return hr;
    hr = flags->put_IsSystem(exBool(r.IsSystem()));
    // Records that are not system ones carry -1, the number that exBaseFrom gives them as well.
    if (SUCCEEDED(hr))
        hr = flags->put_SystemNumber(r.IsSystem() ? static_cast<SHORT>(r.SystemNumber()) : SHORT(-1));
    return hr;
}

HRESULT exToCom(const tMiroskDatabaseRecord& r, _com_ptr_t<ICsdRecord>& out);

HRESULT exEllipsoidTo(const tEllipsoidRecord& e, _com_ptr_t<ICsdRecord>& out)
{
    HRESULT hr = exBaseTo(e, out);
    if (FAILED(hr))
        return hr;
    auto i = exAsk<ICsdEllipsoid>(out, hr);
    // Kind and value go in one call because the number means nothing without its kind. For WGS-84,
    // kind 3 goes with the inverse flattening, about 298.257, and kind 1 with the semi-minor axis,
    // about 6356752.314 metres.
    return FAILED(hr) ? hr : i->Define(e.SemiMajorAxis(), e.DefiningParameterKind(), e.DefiningParameterValue());
}

HRESULT exDatumTo(const tDatumConversionRecord& d, _com_ptr_t<ICsdRecord>& out)
{
    HRESULT hr = exBaseTo(d, out);
    if (FAILED(hr))
        return hr;
    auto datum = exAsk<ICsdDatum>(out, hr);
    if (FAILED(hr))
        return hr;
    if (d.TypeOf() == typeid(tNoDatumConversionRecord)) {
        // WGS-84 keeps its identity (set above) and its own ellipsoid when it has one; no ellipsoid is
        // made up for it (that would add a record to the database at every save). Failures here
        // are not reported.
        if (const tEllipsoidRecord* own = d.Ellipsoid()) {
            _com_ptr_t<ICsdRecord> comEllipsoid;
            HRESULT e = exEllipsoidTo(*own, comEllipsoid);
            if (SUCCEEDED(e)) {
                auto i = exAsk<ICsdEllipsoid>(comEllipsoid, e);
                if (SUCCEEDED(e))
                    datum->put_Ellipsoid(i);
            }
        }
        return S_OK;
    }
    hr = datum->put_IsDefaultMethod(d.IsDefault() == 1 ? VARIANT_TRUE : VARIANT_FALSE);
    if (FAILED(hr))
        return hr;
    // A datum that gets this far needs an ellipsoid, and without one the export ends in E_FAIL.
    // The WGS-84 case above has already returned.
    const tEllipsoidRecord* e = d.Ellipsoid();
    if (!e)
        return E_FAIL;
    // The ellipsoid is made anew for each datum and handed over as an object, so two datums on one
    // ellipsoid pass two component objects with the same content.
    _com_ptr_t<ICsdRecord> comEllipsoid;
    hr = exEllipsoidTo(*e, comEllipsoid);
    if (FAILED(hr))
        return hr;
    auto ellipsoid = exAsk<ICsdEllipsoid>(comEllipsoid, hr);
    if (FAILED(hr) || FAILED(hr = datum->put_Ellipsoid(ellipsoid)))
        return hr;
    if (const auto* s = dynamic_cast<const tSevenParameterRecord*>(&d)) {
        auto i = exAsk<ICsdSevenParameterDatum>(out, hr);
        if (FAILED(hr))
            return hr;
        const double v[7] = {s->Translation().X(), s->Translation().Y(), s->Translation().Z(), s->Rotation().X(),
                             s->Rotation().Y(), s->Rotation().Z(), s->ScaleFactor()};
        // The direction is a number in the component, 1 or 0; exDatumFrom takes 1 for true and any
        // other number for false.
        hr = i->put_Direction(s->Direction() ? 1 : 0);
        if (SUCCEEDED(hr)) hr = i->put_TranslationX(v[0]);
        if (SUCCEEDED(hr)) hr = i->put_TranslationY(v[1]);
        if (SUCCEEDED(hr)) hr = i->put_TranslationZ(v[2]);
        if (SUCCEEDED(hr)) hr = i->put_RotationX(v[3]);
        if (SUCCEEDED(hr)) hr = i->put_RotationY(v[4]);
        if (SUCCEEDED(hr)) hr = i->put_RotationZ(v[5]);
        if (SUCCEEDED(hr)) hr = i->put_ScaleFactor(v[6]);
        return hr;
    }
    if (const auto* m = dynamic_cast<const tMolodenskyRecord*>(&d)) {
        auto i = exAsk<ICsdMolodenskyDatum>(out, hr);
        if (FAILED(hr))
            return hr;
        hr = i->put_Direction(m->Direction() ? 1 : 0);
        if (SUCCEEDED(hr)) hr = i->put_TranslationX(m->Translation().X());
        if (SUCCEEDED(hr)) hr = i->put_TranslationY(m->Translation().Y());
        if (SUCCEEDED(hr)) hr = i->put_TranslationZ(m->Translation().Z());
        return hr;
    }
    if (const auto* mr = dynamic_cast<const tMultipleRegressionRecord*>(&d)) {
        auto i = exAsk<ICsdMultipleRegressionDatum>(out, hr);
        return FAILED(hr) ? hr : exPutText([&](BSTR b) { return i->put_ParameterFileName(b); }, mr->ParameterFileName());
    }
    if (const auto* g = dynamic_cast<const tDatumGridRecord*>(&d)) {
        auto i = exAsk<ICsdGridDatum>(out, hr);
        if (FAILED(hr))
            return hr;
        hr = exPutText([&](BSTR b) { return i->put_LatitudeGridFileName(b); }, g->LatitudeGridFileName());
        if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return i->put_LongitudeGridFileName(b); }, g->LongitudeGridFileName());
        // Without a height file the flag and the name stay as the new component object has them.
        // exDatumFrom asks for the name only when the flag is set.
        if (SUCCEEDED(hr) && !g->HeightGridFileName().empty()) {
            hr = i->put_HasHeightGrid(VARIANT_TRUE);
            if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return i->put_HeightGridFileName(b); }, g->HeightGridFileName());
        }
        return hr;
    }
    return hr;  // WGS-84: nothing of its own
}

HRESULT exGeoidTo(const tGeoidConversionRecord& g, _com_ptr_t<ICsdRecord>& out)
{
    // The record that stands for no geoid exports as success with a null object. Callers therefore
    // have to test the object as well as the result, as exPutGeoidOf and ToComDatabaseImpl do.
    if (dynamic_cast<const tNoGeoidConversionRecord*>(&g)) {
        out = nullptr;
        return S_OK;
    }
    HRESULT hr = exBaseTo(g, out);
    if (FAILED(hr))
        return hr;
    if (const auto* grid = dynamic_cast<const tGeoidGridRecord*>(&g)) {
        auto i = exAsk<ICsdGeoidGrid>(out, hr);
        return FAILED(hr) ? hr : exPutText([&](BSTR b) { return i->put_GridFileName(b); }, grid->GridFileName());
    }
    // What is neither the empty kind nor a grid is taken for a site calibration geoid without a
    // test, so a new geoid class needs a branch before this line.
    const auto& s = static_cast<const tSiteCalibrationGeoidRecord&>(g);
    auto i = exAsk<ICsdSiteCalibrationGeoid>(out, hr);
    if (FAILED(hr))
        return hr;
    // The values are passed by position: origin X, Y and Z at 0 to 2, then the vertical
    // translation, the two rotations and the scale at 3 to 6. exGeoidFrom reads them back under
    // the same numbers.
    const double v[7] = {s.Origin().X(), s.Origin().Y(), s.Origin().Z(), s.TranslationZ(), s.RotationX(), s.RotationY(), s.ScaleFactor()};
    for (LONG k = 0; k < 7 && SUCCEEDED(hr); ++k)
        hr = i->put_Value(k, v[k]);
    return hr;
}

HRESULT exConstantSeparation(double separation, _com_ptr_t<ICsdRecord>& out)
{
    // A constant separation is a plain number in the records but a record object in the component,
    // so one is built here to carry it.
    ICsdRecord* created = nullptr;
    HRESULT hr = exCreate(u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord", ICsdRecord::iid,
                          reinterpret_cast<void**>(&created), false);
    out = _com_ptr_t<ICsdRecord>(created, false);
    if (FAILED(hr))
        return hr;
    char name[64];
    // The name is derived from the value: 12.5 gives 1.25000000000000000e+01. Eighteen significant
    // digits are enough to tell two different doubles apart, so different separations get
    // different names.
    std::snprintf(name, sizeof name, "%.17e", separation);
    hr = exPutText([&](BSTR b) { return out->put_Name(b); }, vorna::ToWide(name));
    if (FAILED(hr))
        return hr;
    auto i = exAsk<ICsdConstantSeparation>(out, hr);
    return FAILED(hr) ? hr : i->put_Separation(separation);
}

// Puts a geoid model, or else a constant separation, or else none into a record that carries one.
template <class I>
HRESULT exPutGeoidOf(I* target, const tGeoidConversionRecord* model, double separation)
{
    // A model wins over a separation, and kGeoNull marks a separation that is not set. When
    // neither is there, or the model is the record for no geoid, geoid stays null and null is put
    // into the target.
    _com_ptr_t<ICsdRecord> geoid;
    HRESULT hr = S_OK;
    if (model)
        hr = exGeoidTo(*model, geoid);
    else if (separation != kGeoNull)
        hr = exConstantSeparation(separation, geoid);
    if (FAILED(hr))
        return hr;
    // A raw pointer, because null is a valid outcome that goes on to put_Geoid. By the COM rules
    // the target counts its own reference if it keeps the object, so this one is given back
    // whatever the call returned.
    ICsdGeoid* gi = nullptr;
    if (geoid && FAILED(hr = geoid->QueryInterface(ICsdGeoid::iid, reinterpret_cast<void**>(&gi))))
        return hr;
    hr = target->put_Geoid(gi);
    if (gi)
        gi->Release();
    return hr;
}

// Display settings of a zone or site record.
HRESULT exPutDisplay(ICsdRecord* record, const tAziParameters& a)
{
    HRESULT hr;
    // The settings are reached through an interface of the record object itself, so one function
    // serves zones and sites alike.
    auto display = exAsk<ICsdDisplaySettings>(record, hr);
    if (FAILED(hr))
        return hr;
    hr = display->put_SouthAzimuth(exBool(a.SouthAzimuth()));
    if (SUCCEEDED(hr)) hr = display->put_IncreasesSouth(exBool(a.IncreasesSouth()));
    if (SUCCEEDED(hr)) hr = display->put_IncreasesWest(exBool(a.IncreasesWest()));
    if (SUCCEEDED(hr)) hr = display->put_HorizontalUnit(a.HorizontalUnit());
    if (SUCCEEDED(hr)) hr = display->put_VerticalUnit(a.VerticalUnit());
    if (SUCCEEDED(hr)) hr = display->put_DisplayCode(a.DisplayCode());
    if (SUCCEEDED(hr)) hr = display->put_AltitudeReference(a.AltitudeReference());
    return hr;
}

// Working area of a zone or site record (the values are put whether or not it is in force).
HRESULT exPutArea(ICsdRecord* record, std::int32_t inForce, double south, double north, double west, double east)
{
    HRESULT hr;
    auto area = exAsk<ICsdWorkingArea>(record, hr);
    if (FAILED(hr))
        return hr;
    hr = area->put_South(south);
    if (SUCCEEDED(hr)) hr = area->put_North(north);
    if (SUCCEEDED(hr)) hr = area->put_West(west);
    if (SUCCEEDED(hr)) hr = area->put_East(east);
    if (SUCCEEDED(hr)) hr = area->put_InForce(exBool(inForce));
    return hr;
}

HRESULT exZoneTo(const tZoneRecord& z, _com_ptr_t<ICsdRecord>& out)
{
    // A zone cannot be exported outside a group, and this is settled before a component object is
    // made for it.
    if (!z.ZoneGroup())
        return E_FAIL;
    HRESULT hr = exBaseTo(z, out);
    if (FAILED(hr))
        return hr;
    auto zone = exAsk<ICsdZone>(out, hr);
    if (FAILED(hr))
        return hr;
    {
        _com_ptr_t<ICsdRecord> group;
        // A group has nothing beyond the common fields, so exBaseTo is enough for it. The group is
        // made anew for each zone, and the link goes from the zone to the group.
        if (FAILED(hr = exBaseTo(*z.ZoneGroup(), group)))
            return hr;
        auto g = exAsk<ICsdZoneGroup>(group, hr);
        if (FAILED(hr) || FAILED(hr = zone->put_ZoneGroup(g)))
            return hr;
    }
    // A zone without a datum has null put explicitly, so the outcome does not depend on what the
    // component's new zone starts with.
    if (const tDatumConversionRecord* d = z.Datum()) {
        _com_ptr_t<ICsdRecord> datum;
        if (FAILED(hr = exDatumTo(*d, datum)))
            return hr;
        auto di = exAsk<ICsdDatum>(datum, hr);
        if (FAILED(hr) || FAILED(hr = zone->put_Datum(di)))
            return hr;
    } else if (FAILED(hr = zone->put_Datum(nullptr))) {
        return hr;
    }
    // The cast turns the smart pointer into a plain interface pointer, from which the template
    // takes its type. The same function thus serves zones and the site kinds.
    if (FAILED(hr = exPutGeoidOf(static_cast<ICsdZone*>(zone), z.GeoidModel(), z.GeoidSeparation())))
        return hr;
    {
        // The projection object comes from the new zone, is filled and is put back. With that last
        // step the result does not depend on whether get_Projection gave out the zone's own object
        // or a copy.
        ICsdProjection* p = nullptr;
        if (FAILED(hr = zone->get_Projection(&p)))
            return hr;
        _com_ptr_t<ICsdProjection> projection(p, false);
        if (FAILED(hr = exWriteProjection(z, p)) || FAILED(hr = zone->put_Projection(p)))
            return hr;
    }
    if (FAILED(hr = exPutDisplay(out, z.AziParameters())) ||
        FAILED(hr = exPutArea(out, z.HasWorkingArea(), z.AreaSouth(), z.AreaNorth(), z.AreaWest(), z.AreaEast())))
        return hr;
    auto shift = exAsk<ICsdShiftGrid>(out, hr);
    return FAILED(hr) ? hr : exPutText([&](BSTR b) { return shift->put_ShiftGridFileName(b); }, z.ShiftGridFile());
}

// ---- calibration point pairs ---------------------------------------------------------------------------

struct exPair {
    // C holds two coordinate triples, 0 to 2 and 3 to 5, in the order in which the component's
    // GetCoordinates and SetCoordinates take them.
    tWideString First, Second;
    double C[6] = {};
    bool Flag = false;
    BYTE Code = 0;
    // Exact comparison with no tolerance: the smallest change in a coordinate makes two pairs
    // differ, and a NaN coordinate makes a pair differ even from itself.
    bool operator==(const exPair& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (!(C[i] == o.C[i]))
                return false;
        return First == o.First && Second == o.Second && Flag == o.Flag && Code == o.Code;
    }
};

// The pairs of a container in order; stops at the first failing call (the pairs before it stay).
HRESULT exPairsOf(IUnknown* container, std::vector<exPair>& pairs)
{
    HRESULT hr;
    auto list = exAsk<ICsdPointPairs>(container, hr);
    if (FAILED(hr))
        return hr;
    LONG n = 0;
    if (FAILED(hr = list->get_PairCount(&n)))
        return hr;
    // The component counts pairs from 1, so the last one has the number n.
    for (LONG i = 1; i <= n; ++i) {
        ICsdPairCoordinates* c = nullptr;
        if (FAILED(hr = list->get_Pair(i, &c)))
            return hr;
        // Taken over at once, so that the returns below release the pair. The names, flag, code
        // and coordinates are then read through its other interface.
        _com_ptr_t<ICsdPairCoordinates> coordinates(c, false);
        auto props = exAsk<ICsdPairProperties>(c, hr);
        if (FAILED(hr))
            return hr;
        exPair p;
        VARIANT_BOOL flag = VARIANT_FALSE;
        hr = exGetText([&](BSTR* b) { return props->get_FirstName(b); }, p.First);
        if (SUCCEEDED(hr)) hr = exGetText([&](BSTR* b) { return props->get_SecondName(b); }, p.Second);
        if (SUCCEEDED(hr)) hr = props->GetCoordinates(&p.C[0], &p.C[1], &p.C[2], &p.C[3], &p.C[4], &p.C[5]);
        if (SUCCEEDED(hr)) hr = props->get_Flag(&flag);
        if (SUCCEEDED(hr)) hr = props->get_UseCode(&p.Code);
        if (FAILED(hr))
            return hr;
        p.Flag = flag != VARIANT_FALSE;
        // Added only when all the fields have been read, so the list holds no half-filled pair
        // after a failure.
        pairs.push_back(std::move(p));
    }
    return S_OK;
}

// A new container (the component's site object) holding the pairs.
HRESULT exNewContainer(const std::vector<exPair>& pairs, _com_ptr_t<ICsdPointPairs>& out)
{
    ICsdPointPairs* created = nullptr;
    // The result is not tested here but at the top of the loop and by the return: with no pairs
    // the outcome of the creation itself is returned, otherwise a failure stops before the first
    // pair is made.
    HRESULT hr = exCreate(u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord", ICsdPointPairs::iid,
                          reinterpret_cast<void**>(&created), false);
    out = _com_ptr_t<ICsdPointPairs>(created, false);
    for (const exPair& p : pairs) {
        if (FAILED(hr))
            return hr;
        ICsdPairCoordinates* made = nullptr;
        hr = exCreate(u"Corvane.CoordinateSystemDatabase.CalibrationPointPair", ICsdPairCoordinates::iid,
                      reinterpret_cast<void**>(&made), false);
        _com_ptr_t<ICsdPairCoordinates> pair(made, false);
        if (FAILED(hr))
            return hr;
        // Names, flag and code belong to a second interface of the pair, while the coordinates go
        // in through the first. The pair joins the container only when it is complete.
        auto props = exAsk<ICsdPairProperties>(made, hr);
        if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return props->put_FirstName(b); }, p.First);
        if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return props->put_SecondName(b); }, p.Second);
        if (SUCCEEDED(hr)) hr = props->put_Flag(exBool(p.Flag));
        if (SUCCEEDED(hr)) hr = props->put_UseCode(p.Code);
        if (SUCCEEDED(hr)) hr = pair->SetCoordinates(p.C[0], p.C[1], p.C[2], p.C[3], p.C[4], p.C[5]);
        if (SUCCEEDED(hr)) hr = out->AddPair(made);
    }
    return hr;
}

// ---- sites to the component ----------------------------------------------------------------------------

HRESULT exPairsTo(IUnknown* container, IUnknown* comSite)
{
    HRESULT hr;
    auto target = exAsk<ICsdPointPairs>(comSite, hr);
    if (FAILED(hr))
        return hr;
    // The source is asked for before the target is emptied, so a container of the wrong kind
    // leaves the site's pairs alone. The emptying is needed because the pairs are to replace those
    // already there and not to join them.
    auto source = exAsk<ICsdPointPairs>(container, hr);
    if (FAILED(hr) || FAILED(hr = target->ClearPairs()))
        return hr;
    return target->AddPairsOf(source);
}

HRESULT exSiteTo(const tSiteRecord& s, _com_ptr_t<ICsdRecord>& out)
{
    HRESULT hr = exBaseTo(s, out);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdSite>(out, hr);
    if (FAILED(hr))
        return hr;
    // The record holds the pairs as a component container, so they are passed on whole without
    // being taken apart here. A site without a container skips this step.
    if (s.PointPairs() && FAILED(hr = exPairsTo(s.PointPairs(), site)))
        return hr;
    if (FAILED(hr = exPutDisplay(out, s.AziParameters())))
        return hr;
    return exPutArea(out, s.HasWorkingArea(), s.AreaSouth(), s.AreaNorth(), s.AreaWest(), s.AreaEast());
}

// Puts a record made for the component into a reference of another component record.
template <class I, class F>
HRESULT exPutReferenced(const _com_ptr_t<ICsdRecord>& made, F&& put)
{
    // Asks the new object for the interface that the reference needs. The pointer given to put is
    // borrowed and is released when this function returns.
    HRESULT hr;
    auto i = exAsk<I>(made, hr);
    return FAILED(hr) ? hr : put(static_cast<I*>(i));
}

// The LLH adjustment of a site (zone based or latitude/longitude), or its absence.
template <class I>
HRESULT exPutLlh(I* site, const std::optional<tLLHAdjustment>& llh)
{
    // Absence is told by the flag alone. exGetLlh likewise looks at the flag first and does not
    // ask for the seven values when it is not set.
    if (!llh)
        return site->put_LlhAdjustment(VARIANT_FALSE);
    HRESULT hr = site->put_LlhAdjustment(VARIANT_TRUE);
    if (SUCCEEDED(hr)) hr = site->put_LlhTranslationX(llh->Translation.X());
    if (SUCCEEDED(hr)) hr = site->put_LlhTranslationY(llh->Translation.Y());
    if (SUCCEEDED(hr)) hr = site->put_LlhTranslationZ(llh->Translation.Z());
    if (SUCCEEDED(hr)) hr = site->put_LlhRotationX(llh->Rotation.X());
    if (SUCCEEDED(hr)) hr = site->put_LlhRotationY(llh->Rotation.Y());
    if (SUCCEEDED(hr)) hr = site->put_LlhRotationZ(llh->Rotation.Z());
    if (SUCCEEDED(hr)) hr = site->put_LlhScaleFactor(llh->ScaleFactor);
    return hr;
}

// A latitude/longitude site: the site part, its datum transformation, its geoid model or
// separation and its LLH adjustment.
HRESULT exLatLongSiteTo(const tLatLongSiteRecord& s, _com_ptr_t<ICsdRecord>& out)
{
    HRESULT hr = exSiteTo(s, out);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdLatLongSite>(out, hr);
    if (FAILED(hr))
        return hr;
    // A missing datum is passed over here, whereas exPutGeoidOf below puts null for a missing
    // geoid.
    if (const tDatumConversionRecord* datum = s.Datum()) {
        _com_ptr_t<ICsdRecord> d;
        if (FAILED(hr = exDatumTo(*datum, d)) ||
            FAILED(hr = exPutReferenced<ICsdDatum>(d, [&](ICsdDatum* i) { return site->put_Datum(i); })))
            return hr;
    }
    if (FAILED(hr = exPutGeoidOf(static_cast<ICsdLatLongSite*>(site), s.GeoidModel(), s.GeoidSeparation())))
        return hr;
    return exPutLlh(static_cast<ICsdLatLongSite*>(site), s.LLHAdjustment());
}

HRESULT exZoneBasedSiteTo(const tZoneBasedSiteRecord& s, _com_ptr_t<ICsdRecord>& out)
{
    // A zone based site without its zone is incomplete: it is not handed on as if it had one.
    const tZoneRecord* zone = s.Zone();
    if (!zone)
        return E_FAIL;
    HRESULT hr = exSiteTo(s, out);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdZoneBasedSite>(out, hr);
    if (FAILED(hr))
        return hr;
    const tSiteAdjustmentParameters& a = s.SiteAdjustment();
    // A null plane adjustment is told by its flag alone, and exZoneBasedSiteFrom then does not ask
    // for the six values. The height adjustment below works the same way with its five.
    if (a.IsNullPlaneAdjustment()) {
        hr = site->put_PlaneAdjustment(VARIANT_FALSE);
    } else {
        hr = site->put_PlaneAdjustment(VARIANT_TRUE);
        if (SUCCEEDED(hr)) hr = site->put_PlaneOriginNorthing(a.PlaneOriginNorthing());
        if (SUCCEEDED(hr)) hr = site->put_PlaneOriginEasting(a.PlaneOriginEasting());
        if (SUCCEEDED(hr)) hr = site->put_PlaneTranslationNorth(a.PlaneTranslationNorth());
        if (SUCCEEDED(hr)) hr = site->put_PlaneTranslationEast(a.PlaneTranslationEast());
        if (SUCCEEDED(hr)) hr = site->put_PlaneRotation(a.PlaneRotationAboutOrigin());
        if (SUCCEEDED(hr)) hr = site->put_PlaneScaleFactor(a.PlaneScaleFactor());
    }
    if (FAILED(hr))
        return hr;
    if (a.IsNullHeightAdjustment()) {
        hr = site->put_HeightAdjustment(VARIANT_FALSE);
    } else {
        hr = site->put_HeightAdjustment(VARIANT_TRUE);
        if (SUCCEEDED(hr)) hr = site->put_HeightOriginNorthing(a.HeightOriginNorthing());
        if (SUCCEEDED(hr)) hr = site->put_HeightOriginEasting(a.HeightOriginEasting());
        if (SUCCEEDED(hr)) hr = site->put_HeightAboveOrigin(a.HeightHeightAboveOrigin());
        if (SUCCEEDED(hr)) hr = site->put_HeightSlopeNorth(a.HeightUnitSlopeNorth());
        if (SUCCEEDED(hr)) hr = site->put_HeightSlopeEast(a.HeightUnitSlopeEast());
    }
    if (FAILED(hr))
        return hr;
    hr = exPutLlh(static_cast<ICsdZoneBasedSite*>(site), s.LLHAdjustment());
    if (SUCCEEDED(hr)) hr = site->put_GroundScaleFactor(s.GroundScaleFactor());
    if (SUCCEEDED(hr)) hr = site->put_FalseNorthingOffset(s.FalseNorthingOffset());
    if (SUCCEEDED(hr)) hr = site->put_FalseEastingOffset(s.FalseEastingOffset());
    if (SUCCEEDED(hr)) hr = site->put_HasSiteLocation(exBool(s.HasSiteLocation()));
    // The location and the mark for a computed scale factor go together: neither is written
    // without the flag, and the reading side does not ask for them then.
    if (SUCCEEDED(hr) && s.HasSiteLocation()) {
        hr = site->put_SiteLatitude(s.SiteLocationLatitude());
        if (SUCCEEDED(hr)) hr = site->put_SiteLongitude(s.SiteLocationLongitude());
        if (SUCCEEDED(hr)) hr = site->put_SiteHeight(s.SiteLocationHeight());
        if (SUCCEEDED(hr)) hr = site->put_ComputedScaleFactor(exBool(s.IsComputedScaleFactor()));
    }
    if (FAILED(hr))
        return hr;
    {
        _com_ptr_t<ICsdRecord> z;
        // The zone is exported again in full, with its group, datum, geoid and projection, because
        // the component's site refers to a zone object and not to a name.
        if (FAILED(hr = exZoneTo(*zone, z)) ||
            FAILED(hr = exPutReferenced<ICsdZone>(z, [&](ICsdZone* i) { return site->put_Zone(i); })))
            return hr;
    }
    // Only a datum of the site's own is written. exZoneBasedSiteFrom keeps to the same rule and
    // leaves out a datum that is the same as the zone's.
    if (const tDatumConversionRecord* own = s.OwnDatum()) {
        _com_ptr_t<ICsdRecord> d;
        if (FAILED(hr = exDatumTo(*own, d)) ||
            FAILED(hr = exPutReferenced<ICsdDatum>(d, [&](ICsdDatum* i) { return site->put_Datum(i); })))
            return hr;
    }
    // A site that uses the system geoid has no geoid object of its own, so null is put before the
    // flag is raised. The return keeps exPutGeoidOf from putting a model or separation back.
    if (s.UseSystemGeoid()) {
        hr = site->put_Geoid(nullptr);
        return FAILED(hr) ? hr : site->put_UseSystemGeoid(VARIANT_TRUE);
    }
    if (FAILED(hr = site->put_UseSystemGeoid(VARIANT_FALSE)))
        return hr;
    return exPutGeoidOf(static_cast<ICsdZoneBasedSite*>(site), s.GeoidModel(), s.GeoidSeparation());
}

HRESULT exDirectSiteTo(const tDirectSiteCalibrationRecord& s, _com_ptr_t<ICsdRecord>& out)
{
    HRESULT hr = exSiteTo(s, out);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdDirectSite>(out, hr);
    if (FAILED(hr) || FAILED(hr = exPutGeoidOf(static_cast<ICsdDirectSite*>(site), s.GeoidModel(), s.GeoidSeparation())))
        return hr;
    // Unlike the adjustments of a zone based site, these ten values are written without a flag
    // that could switch them off.
    const tSiteTransformationParameters& t = s.Transformation();
    hr = site->put_OriginX(t.Origin().X());
    if (SUCCEEDED(hr)) hr = site->put_OriginY(t.Origin().Y());
    if (SUCCEEDED(hr)) hr = site->put_OriginZ(t.Origin().Z());
    if (SUCCEEDED(hr)) hr = site->put_TranslationX(t.TranslationX());
    if (SUCCEEDED(hr)) hr = site->put_TranslationY(t.TranslationY());
    if (SUCCEEDED(hr)) hr = site->put_TranslationZ(t.TranslationZ());
    if (SUCCEEDED(hr)) hr = site->put_RotationX(t.RotationX());
    if (SUCCEEDED(hr)) hr = site->put_RotationY(t.RotationY());
    if (SUCCEEDED(hr)) hr = site->put_RotationZ(t.RotationZ());
    if (SUCCEEDED(hr)) hr = site->put_ScaleFactor(t.ScaleFactor());
    return hr;
}

HRESULT exToCom(const tMiroskDatabaseRecord& r, _com_ptr_t<ICsdRecord>& out)
{
    // The order of the tests matters for sites. A zone based site is also a latitude/longitude
    // site, and both are sites, so testing tSiteRecord earlier would export just the common part
    // and drop the zone, the datum and the geoid.
    if (const auto* e = dynamic_cast<const tEllipsoidRecord*>(&r))
        return exEllipsoidTo(*e, out);
    if (const auto* d = dynamic_cast<const tDatumConversionRecord*>(&r))
        return exDatumTo(*d, out);
    if (const auto* g = dynamic_cast<const tGeoidConversionRecord*>(&r))
        return exGeoidTo(*g, out);
    if (const auto* z = dynamic_cast<const tZoneRecord*>(&r))
        return exZoneTo(*z, out);
    if (dynamic_cast<const tZoneGroupRecord*>(&r))
        return exBaseTo(r, out);
    if (const auto* s = dynamic_cast<const tZoneBasedSiteRecord*>(&r))
        return exZoneBasedSiteTo(*s, out);
    if (const auto* s = dynamic_cast<const tDirectSiteCalibrationRecord*>(&r))
        return exDirectSiteTo(*s, out);
    if (const auto* s = dynamic_cast<const tLatLongSiteRecord*>(&r))
        return exLatLongSiteTo(*s, out);
    if (const auto* s = dynamic_cast<const tSiteRecord*>(&r))
        return exSiteTo(*s, out);
    return E_FAIL;
}

// ---- records from the component ----------------------------------------------------------------------

HRESULT exBaseFrom(tMiroskDatabaseRecord& r, ICsdRecord* c)
{
    // Each field is stored as soon as it is read, so after a failure the record holds new values
    // up to that point and old ones after it.
    tWideString text;
    HRESULT hr = exGetText([&](BSTR* b) { return c->get_Name(b); }, text);
    if (FAILED(hr))
        return hr;
    r.Name(text);
    if (FAILED(hr = exGetText([&](BSTR* b) { return c->get_ExportName(b); }, text)))
        return hr;
    r.ExportName(vorna::ToNarrow(text));
    VARIANT_BOOL flag = 0;
    if (FAILED(hr = c->get_Hidden(&flag)))
        return hr;
    r.Hidden(flag == VARIANT_TRUE);
    if (FAILED(hr = c->get_IsSystem(&flag)))
        return hr;
    r.IsSystem(flag == VARIANT_TRUE);
    // The number is asked for only of system records; the others get -1, so a number left from
    // before does not survive.
    if (r.IsSystem()) {
        SHORT number = -1;
        if (FAILED(hr = c->get_SystemNumber(&number)))
            return hr;
        r.SystemNumber(number);
    } else {
        r.SystemNumber(-1);
    }
    hr = exGetText([&](BSTR* b) { return c->get_Note(b); }, text);
    if (SUCCEEDED(hr))
        r.Note(text);
    return hr;
}

// Finds the database record of a referenced component record.
template <class T, class I>
HRESULT exReference(const tMiroskDatabase& db, I* referenced, T*& target)
{
    // The lookup goes by the component record's key, so the referenced record must already be in
    // the database; LoadDatabaseFileImpl orders its lists for this. A record found under the key
    // but of another class gives success with a null target.
    tMiroskDatabaseRecord* found = nullptr;
    const HRESULT hr = FindComRecordImpl(db, referenced, found);
    if (SUCCEEDED(hr))
        target = dynamic_cast<T*>(found);
    return hr;
}

HRESULT exEllipsoidFrom(tEllipsoidRecord& e, ICsdRecord* c)
{
    HRESULT hr = exBaseFrom(e, c);
    if (FAILED(hr))
        return hr;
    auto i = exAsk<ICsdEllipsoidDefinition>(c, hr);
    // A component record that is no ellipsoid is reported as E_POINTER, while other failures keep
    // their own result. The site readers below translate a missing main interface in the same way.
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    double a = kGeoNull, b = kGeoNull;
    if (FAILED(hr = i->get_SemiMajorAxis(&a)) || FAILED(hr = i->get_SemiMinorAxis(&b)))
        return hr;
    e.SetSemiMajorAxis(a);
    e.SetSemiMinorAxis(b);
    LONG kind = 1;
    if (FAILED(hr = i->get_DefiningKind(&kind)))
        return hr;
    // The defining value in the form of its kind: operations 20 to 26 read kinds 1 to 7.
    double value = b;
    // value starts as the semi-minor axis, and an unknown kind keeps it. For WGS-84 that is about
    // 6356752.314; kind 2 replaces it with the flattening, about 0.0033528, and kind 3 with the
    // inverse, about 298.257.
    switch (kind) {
    case 1: hr = i->get_SemiMinorAxis(&value); break;
    case 2: hr = i->get_Flattening(&value); break;
    case 3: hr = i->get_InverseFlattening(&value); break;
    case 4: hr = i->get_Eccentricity(&value); break;
    case 5: hr = i->get_EccentricitySquared(&value); break;
    case 6: hr = i->get_SecondEccentricity(&value); break;
    case 7: hr = i->get_SecondEccentricitySquared(&value); break;
    default: break;
    }
    e.SetDefiningParameter(static_cast<std::uint8_t>(kind), value);
    return hr;
}

HRESULT exDatumFrom(tDatumConversionRecord& d, ICsdRecord* c, const tMiroskDatabase& db)
{
    HRESULT hr = exBaseFrom(d, c);
    if (FAILED(hr))
        return hr;
    auto datum = exAsk<ICsdDatum>(c, hr);
    if (FAILED(hr))
        return hr;
    VARIANT_BOOL isDefault = 0;
    if (FAILED(hr = datum->get_IsDefaultMethod(&isDefault)))
        return hr;
    d.IsDefault(isDefault == VARIANT_TRUE);
    ICsdEllipsoid* e = nullptr;
    if (FAILED(hr = datum->get_Ellipsoid(&e)))
        return hr;
    _com_ptr_t<ICsdEllipsoid> ellipsoid(e, false);
    tEllipsoidRecord* target = nullptr;
    // An empty reference is allowed and clears the record's ellipsoid, but a reference that the
    // database cannot resolve is a failure.
    if (e && FAILED(hr = exReference(db, e, target)))
        return hr;
    d.SetEllipsoid(target);
    if (auto* s = dynamic_cast<tSevenParameterRecord*>(&d)) {
        auto i = exAsk<ICsdSevenParameterDatum>(c, hr);
        if (FAILED(hr))
            return hr;
        LONG direction = 0;
        double v[7] = {};
        hr = i->get_Direction(&direction);
        if (SUCCEEDED(hr)) hr = i->get_TranslationX(&v[0]);
        if (SUCCEEDED(hr)) hr = i->get_TranslationY(&v[1]);
        if (SUCCEEDED(hr)) hr = i->get_TranslationZ(&v[2]);
        if (SUCCEEDED(hr)) hr = i->get_RotationX(&v[3]);
        if (SUCCEEDED(hr)) hr = i->get_RotationY(&v[4]);
        if (SUCCEEDED(hr)) hr = i->get_RotationZ(&v[5]);
        if (SUCCEEDED(hr)) hr = i->get_ScaleFactor(&v[6]);
        // Nothing of the transformation is stored until the direction and the seven numbers are
        // in. The common fields, the default mark and the ellipsoid were stored earlier and stay.
        if (FAILED(hr))
            return hr;
        s->Direction(direction == 1);
        s->Translation(tVector3(v[0], v[1], v[2]));
        s->Rotation(tVector3(v[3], v[4], v[5]));
        s->ScaleFactor(v[6]);
        return hr;
    }
    if (auto* m = dynamic_cast<tMolodenskyRecord*>(&d)) {
        auto i = exAsk<ICsdMolodenskyDatum>(c, hr);
        if (FAILED(hr))
            return hr;
        LONG direction = 0;
        double v[3] = {};
        hr = i->get_Direction(&direction);
        if (SUCCEEDED(hr)) hr = i->get_TranslationX(&v[0]);
        if (SUCCEEDED(hr)) hr = i->get_TranslationY(&v[1]);
        if (SUCCEEDED(hr)) hr = i->get_TranslationZ(&v[2]);
        if (FAILED(hr))
            return hr;
        m->Direction(direction == 1);
        m->Translation(tVector3(v[0], v[1], v[2]));
        return hr;
    }
    if (auto* mr = dynamic_cast<tMultipleRegressionRecord*>(&d)) {
        auto i = exAsk<ICsdMultipleRegressionDatum>(c, hr);
        tWideString file;
        // hr still carries the result of exAsk, so the getter is called only when the interface
        // was there, and whichever call came last gives the result.
        if (SUCCEEDED(hr) && SUCCEEDED(hr = exGetText([&](BSTR* b) { return i->get_ParameterFileName(b); }, file)))
            mr->ParameterFileName(file);
        return hr;
    }
    if (auto* g = dynamic_cast<tDatumGridRecord*>(&d)) {
        auto i = exAsk<ICsdGridDatum>(c, hr);
        if (FAILED(hr))
            return hr;
        tWideString a, b, h;
        VARIANT_BOOL hasHeight = 0;
        hr = exGetText([&](BSTR* x) { return i->get_LatitudeGridFileName(x); }, a);
        if (SUCCEEDED(hr)) hr = exGetText([&](BSTR* x) { return i->get_LongitudeGridFileName(x); }, b);
        if (SUCCEEDED(hr)) hr = i->get_HasHeightGrid(&hasHeight);
        // Without a height grid h stays empty, and storing it below clears a height file name that
        // the record had.
        if (SUCCEEDED(hr) && hasHeight == VARIANT_TRUE)
            hr = exGetText([&](BSTR* x) { return i->get_HeightGridFileName(x); }, h);
        if (FAILED(hr))
            return hr;
        g->LatitudeGridFileName(a);
        g->LongitudeGridFileName(b);
        g->HeightGridFileName(h);
    }
    return hr;
}

HRESULT exGeoidFrom(tGeoidConversionRecord& g, ICsdRecord* c)
{
    HRESULT hr = exBaseFrom(g, c);
    if (FAILED(hr))
        return hr;
    if (auto* grid = dynamic_cast<tGeoidGridRecord*>(&g)) {
        auto i = exAsk<ICsdGeoidGrid>(c, hr);
        tWideString file;
        if (SUCCEEDED(hr) && SUCCEEDED(hr = exGetText([&](BSTR* b) { return i->get_GridFileName(b); }, file)))
            grid->GridFileName(file);
        return hr;
    }
    if (auto* s = dynamic_cast<tSiteCalibrationGeoidRecord*>(&g)) {
        auto i = exAsk<ICsdSiteCalibrationGeoid>(c, hr);
        if (FAILED(hr))
            return hr;
        double v[7];
        // k runs over the positions laid down in exGeoidTo. The array has no starting values, so
        // nothing is taken from it unless all seven reads succeeded.
        for (LONG k = 0; k < 7 && SUCCEEDED(hr); ++k)
            hr = i->get_Value(k, &v[k]);
        if (FAILED(hr))
            return hr;
        s->Origin(tVector3(v[0], v[1], v[2]));
        s->TranslationZ(v[3]);
        s->RotationX(v[4]);
        s->RotationY(v[5]);
        s->ScaleFactor(v[6]);
    }
    return hr;
}

HRESULT exZoneFrom(tZoneRecord& z, ICsdRecord* c, const tMiroskDatabase& db)
{
    HRESULT hr = exBaseFrom(z, c);
    if (FAILED(hr))
        return hr;
    auto zone = exAsk<ICsdZone>(c, hr);
    if (FAILED(hr))
        return hr;
    ICsdDatum* d = nullptr;
    if (FAILED(hr = zone->get_Datum(&d)))
        return hr;
    {
        _com_ptr_t<ICsdDatum> datum(d, false);
        // A COM call can succeed with something other than S_OK, such as S_FALSE. Only S_OK
        // together with an object replaces the datum; otherwise the zone keeps the one it has.
        if (hr == S_OK && d) {
            tDatumConversionRecord* target = nullptr;
            if (FAILED(hr = exReference(db, d, target)))
                return hr;
            z.SetDatum(target);
        }
    }
    ICsdGeoid* g = nullptr;
    if (FAILED(hr = zone->get_Geoid(&g)))
        return hr;
    {
        _com_ptr_t<ICsdGeoid> geoid(g, false);
        if (hr == S_OK && g) {
            HRESULT q;
            // Asking for this interface is the test for a constant separation. Its result goes
            // into q and not hr because a refusal is a normal answer here.
            auto separation = exAsk<ICsdConstantSeparation>(g, q);
            if (SUCCEEDED(q)) {
                double s = kGeoNull;
                if (FAILED(hr = separation->get_Separation(&s)))
                    return hr;
                // A model and a separation exclude each other, so setting one resets the other:
                // here the model goes, and in the branch below the separation becomes kGeoNull.
                z.SetGeoidModel(nullptr);
                z.GeoidSeparation(s);
            } else {
                tGeoidConversionRecord* target = nullptr;
                if (FAILED(hr = exReference(db, g, target)))
                    return hr;
                z.SetGeoidModel(target);
                z.GeoidSeparation(kGeoNull);
            }
        }
    }
    auto display = exAsk<ICsdDisplaySettings>(c, hr);
    if (FAILED(hr))
        return hr;
    // The reads go into a copy that is stored after the last of them, so a failure on the way
    // leaves the zone's display settings whole. exSiteFrom, by contrast, stores what it got up to
    // a failure.
    tAziParameters a = z.AziParameters();
    VARIANT_BOOL f = 0;
    LONG v = 0;
    if (FAILED(hr = display->get_SouthAzimuth(&f))) return hr;
    a.SouthAzimuth(f == VARIANT_TRUE);
    if (FAILED(hr = display->get_IncreasesSouth(&f))) return hr;
    a.IncreasesSouth(f == VARIANT_TRUE);
    if (FAILED(hr = display->get_IncreasesWest(&f))) return hr;
    a.IncreasesWest(f == VARIANT_TRUE);
    if (FAILED(hr = display->get_HorizontalUnit(&v))) return hr;
    a.HorizontalUnit(v);
    if (FAILED(hr = display->get_VerticalUnit(&v))) return hr;
    a.VerticalUnit(v);
    if (FAILED(hr = display->get_AltitudeReference(&v))) return hr;
    a.AltitudeReference(v);
    if (FAILED(hr = display->get_DisplayCode(&v))) return hr;
    a.DisplayCode(v);
    z.AziParameters(a);
    auto area = exAsk<ICsdWorkingArea>(c, hr);
    if (FAILED(hr))
        return hr;
    double s = kGeoNull, n = kGeoNull, w = kGeoNull, e = kGeoNull;
    hr = area->get_InForce(&f);
    if (SUCCEEDED(hr)) hr = area->get_North(&n);
    if (SUCCEEDED(hr)) hr = area->get_East(&e);
    if (SUCCEEDED(hr)) hr = area->get_South(&s);
    if (SUCCEEDED(hr)) hr = area->get_West(&w);
    if (FAILED(hr))
        return hr;
    z.HasWorkingArea(f == VARIANT_TRUE);
    // The limits are stored even when the area is not in force, as exPutArea writes them. SetArea
    // takes south, north, west, east, which is not the order of the reads above.
    z.SetArea(s, n, w, e);
    auto shift = exAsk<ICsdShiftGrid>(c, hr);
    tWideString file;
    if (FAILED(hr) || FAILED(hr = exGetText([&](BSTR* b) { return shift->get_ShiftGridFileName(b); }, file)))
        return hr;
    z.ShiftGridFile(file);
    // The projection is read last, so when it fails the rest of the zone is already filled. A zone
    // without a projection object is an error even for the kinds that have no parameters.
    ICsdProjection* p = nullptr;
    if (FAILED(hr = zone->get_Projection(&p)))
        return hr;
    _com_ptr_t<ICsdProjection> projection(p, false);
    return p ? exReadProjection(z, p) : E_POINTER;
}

// ---- sites from the component --------------------------------------------------------------------------

HRESULT exSiteFrom(tSiteRecord& s, ICsdRecord* c)
{
    HRESULT hr = exBaseFrom(s, c);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdSite>(c, hr);
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    auto display = exAsk<ICsdDisplaySettings>(c, hr);
    if (FAILED(hr))
        return hr;
    tAziParameters a = s.AziParameters();
    LONG value = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    // Each step stores the value just read and then asks for the next one, so one variable serves
    // all the numbers and another all the flags. A value is stored only after its own read
    // succeeded.
    hr = display->get_DisplayCode(&value);
    if (SUCCEEDED(hr)) { a.DisplayCode(value); hr = display->get_VerticalUnit(&value); }
    if (SUCCEEDED(hr)) { a.VerticalUnit(value); hr = display->get_HorizontalUnit(&value); }
    if (SUCCEEDED(hr)) { a.HorizontalUnit(value); hr = display->get_AltitudeReference(&value); }
    if (SUCCEEDED(hr)) { a.AltitudeReference(value); hr = display->get_SouthAzimuth(&flag); }
    if (SUCCEEDED(hr)) { a.SouthAzimuth(flag == VARIANT_TRUE); hr = display->get_IncreasesSouth(&flag); }
    if (SUCCEEDED(hr)) { a.IncreasesSouth(flag == VARIANT_TRUE); hr = display->get_IncreasesWest(&flag); }
    if (SUCCEEDED(hr)) a.IncreasesWest(flag == VARIANT_TRUE);
    // Stored before the failure test, so the settings read up to a failure are kept along with the
    // old ones after it.
    s.AziParameters(a);
    if (FAILED(hr))
        return hr;
    auto area = exAsk<ICsdWorkingArea>(c, hr);
    if (FAILED(hr) || FAILED(hr = area->get_InForce(&flag)))
        return hr;
    s.HasWorkingArea(flag == VARIANT_TRUE);
    // Unlike a zone, a site reads its limits only when the area is in force; otherwise the
    // record's present limits stay. v starts with those limits because SetArea runs even after a
    // failed read.
    if (s.HasWorkingArea()) {
        double v[4] = {s.AreaSouth(), s.AreaNorth(), s.AreaWest(), s.AreaEast()};
        hr = area->get_North(&v[1]);
        if (SUCCEEDED(hr)) hr = area->get_East(&v[3]);
        if (SUCCEEDED(hr)) hr = area->get_South(&v[0]);
        if (SUCCEEDED(hr)) hr = area->get_West(&v[2]);
        s.SetArea(v[0], v[1], v[2], v[3]);
        if (FAILED(hr))
            return hr;
    }
    // The old container is dropped before the component is asked for a new one, so a failure
    // leaves the site with no pairs instead of pairs that belong to its former state.
    s.AdoptPointPairs(nullptr);
    auto pairs = exAsk<ICsdPointPairs>(c, hr);
    if (FAILED(hr))
        return hr;
    // The site keeps a reference to the component's own container and no copy of the pairs. Detach
    // gives the reference up here, so from now on it is the record's to release.
    s.AdoptPointPairs(pairs.Detach());
    return S_OK;
}

// Whether two component records are the same (both none counts as the same).
HRESULT exSameRecord(IUnknown* a, IUnknown* b, bool& same)
{
    if (!a || !b) {
        same = !a && !b;
        return S_OK;
    }
    HRESULT hr;
    // The component decides on sameness, through an interface of the first record. When that
    // fails, same is false, so a caller that ignores the result takes the two for different.
    auto test = exAsk<ICsdSameness>(a, hr);
    VARIANT_BOOL v = VARIANT_FALSE;
    if (SUCCEEDED(hr))
        hr = test->IsSame(b, &v);
    same = SUCCEEDED(hr) && v == VARIANT_TRUE;
    return hr;
}

// The LLH adjustment of a site: replaced only when the component's site has one and all seven
// values are read.
template <class I>
HRESULT exGetLlh(I* site, tLatLongSiteRecord& s)
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    HRESULT hr = site->get_LlhAdjustment(&flag);
    if (FAILED(hr) || flag != VARIANT_TRUE)
        return hr;
    double v[7];
    hr = site->get_LlhTranslationX(&v[0]);
    if (SUCCEEDED(hr)) hr = site->get_LlhTranslationY(&v[1]);
    if (SUCCEEDED(hr)) hr = site->get_LlhTranslationZ(&v[2]);
    if (SUCCEEDED(hr)) hr = site->get_LlhRotationX(&v[3]);
    if (SUCCEEDED(hr)) hr = site->get_LlhRotationY(&v[4]);
    if (SUCCEEDED(hr)) hr = site->get_LlhRotationZ(&v[5]);
    if (SUCCEEDED(hr)) hr = site->get_LlhScaleFactor(&v[6]);
    if (FAILED(hr))
        return hr;
    tLLHAdjustment llh;
    llh.Translation = tVector3(v[0], v[1], v[2]);
    llh.Rotation = tVector3(v[3], v[4], v[5]);
    llh.ScaleFactor = v[6];
    s.LLHAdjustment(llh);
    return hr;
}

// A site's geoid from the component: a constant separation, or the database's geoid model.
template <class Site>
HRESULT exSiteGeoidFrom(Site& s, ICsdGeoid* gc, const tMiroskDatabase& db)
{
    HRESULT hr = S_OK;
    // The condition tests the pointer and not hr. For another kind of geoid the refusal stays in
    // hr only until the lookup below overwrites it.
    if (auto constant = exAsk<ICsdConstantSeparation>(gc, hr)) {
        double separation = kGeoNull;
        if (FAILED(hr = constant->get_Separation(&separation)))
            return hr;
        s.SetGeoidSeparation(separation);
        return S_OK;
    }
    tGeoidConversionRecord* model = nullptr;
    if (FAILED(hr = exReference(db, gc, model)))
        return hr;
    s.SetGeoidModel(model);
    return S_OK;
}

HRESULT exLatLongSiteFrom(tLatLongSiteRecord& s, ICsdRecord* c, const tMiroskDatabase& db)
{
    HRESULT hr = exSiteFrom(s, c);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdLatLongSite>(c, hr);
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    {
        ICsdDatum* dc = nullptr;
        if (FAILED(hr = site->get_Datum(&dc)))
            return hr;
        _com_ptr_t<ICsdDatum> comDatum(dc, false);
        tDatumConversionRecord* datum = nullptr;
        // datum stays null when the site has none, and SetDatum then clears the record's datum.
        if (hr == S_OK && dc && FAILED(hr = exReference(db, dc, datum)))
            return hr;
        s.SetDatum(datum);
    }
    {
        ICsdGeoid* gc = nullptr;
        if (FAILED(hr = site->get_Geoid(&gc)))
            return hr;
        _com_ptr_t<ICsdGeoid> g(gc, false);
        // The old model goes first, so a site whose component has no geoid ends up without a
        // model.
        s.SetGeoidModel(nullptr);
        if (hr == S_OK && gc && FAILED(hr = exSiteGeoidFrom(s, gc, db)))
            return hr;
    }
    return exGetLlh(static_cast<ICsdLatLongSite*>(site), s);
}

HRESULT exZoneBasedSiteFrom(tZoneBasedSiteRecord& s, ICsdRecord* c, const tMiroskDatabase& db)
{
    HRESULT hr = exSiteFrom(s, c);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdZoneBasedSite>(c, hr);
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    // Zone: the database's zone record; a site without one is refused. Every failing call ends
    // the step with its own result.
    ICsdZone* zc = nullptr;
    _com_ptr_t<ICsdZone> comZone;
    // Within this block a failing result is thrown as a number and turned back into the return
    // value below, so the calls can follow one another without tests. The smart pointers release
    // their objects on the way out.
    try {
        ThrowIfFailed(site->get_Zone(&zc));
        // Taken over before the null test. comZone is declared outside the block because the datum
        // and geoid steps below compare the site's objects with those of its zone.
        comZone = _com_ptr_t<ICsdZone>(zc, false);
        if (!zc)
            return E_FAIL;
        ICsdZoneGroup* gc = nullptr;
        ThrowIfFailed(comZone->get_ZoneGroup(&gc));
        _com_ptr_t<ICsdZoneGroup> comGroup(gc, false);
        tZoneGroupRecord* group = nullptr;
        tZoneRecord* zone = nullptr;
        // A zone without a group is accepted, and its record then keeps the group it has. The zone
        // itself must be found.
        if (gc)
            ThrowIfFailed(exReference(db, gc, group));
        ThrowIfFailed(exReference(db, zc, zone));
        if (!zone)
            return E_FAIL;
        // This sets the group on the zone record in the database, which other sites may share, and
        // not on a copy made for this site.
        if (group)
            zone->SetZoneGroup(group);
        s.SetZone(zone);
    } catch (std::int32_t failure) {
        return failure;
    }
    // Datum: an own one only when it is not the zone's.
    {
        ICsdDatum* dc = nullptr;
        if (FAILED(hr = site->get_Datum(&dc)))
            return hr;
        _com_ptr_t<ICsdDatum> comDatum(dc, false);
        tDatumConversionRecord* own = nullptr;
        if (hr == S_OK && dc) {
            ICsdDatum* zd = nullptr;
            const HRESULT zr = comZone->get_Datum(&zd);
            if (FAILED(zr))
                return zr;
            _com_ptr_t<ICsdDatum> zoneDatum(zd, false);
            // Sameness is only a reason to leave the datum out: when it holds, own stays null and
            // the site is stored without a datum of its own. A failed comparison leaves same
            // false, and the datum is then looked up in the database.
            bool same = false;
            if (zr == S_OK && zd)
                exSameRecord(zd, dc, same);
            if (!same && FAILED(hr = exReference(db, dc, own)))
                return hr;
        }
        s.SetDatum(own);
    }
    // Geoid: the site's own, or its zone's.
    {
        ICsdGeoid* gc = nullptr;
        ICsdGeoid* zg = nullptr;
        VARIANT_BOOL useSystem = VARIANT_FALSE;
        if (FAILED(hr = site->get_Geoid(&gc)))
            return hr;
        _com_ptr_t<ICsdGeoid> g(gc, false);
        if (FAILED(hr = site->get_UseSystemGeoid(&useSystem)) || FAILED(hr = comZone->get_Geoid(&zg)))
            return hr;
        _com_ptr_t<ICsdGeoid> z(zg, false);
        // The site names its zone's geoid model when both have the same one. Neither having one
        // says nothing of where the site takes its geoid from: the flag alone tells that.
        bool same = false;
        if (gc && zg)
            exSameRecord(zg, gc, same);
        // A site without a geoid and a site with its zone's geoid both end up with no model of
        // their own. Only a different geoid is resolved, as a separation or as a model from the
        // database.
        if (!gc || same)
            s.SetGeoidModel(nullptr);
        else if (FAILED(hr = exSiteGeoidFrom(s, gc, db)))
            return hr;
        if (useSystem == VARIANT_TRUE || same) {
            // A separation left from before must not stay beside the system geoid. The qualified
            // name calls tSiteRecord's own function, even where a derived class overrides it.
            s.tSiteRecord::SetGeoidSeparation(kGeoNull);
            s.UseSystemGeoid(1);
        } else {
            s.UseSystemGeoid(0);
        }
    }
    if (FAILED(hr = exGetLlh(static_cast<ICsdZoneBasedSite*>(site), s)))
        return hr;
    VARIANT_BOOL flag = VARIANT_FALSE;
    // A copy of the present adjustment. The plane and height parts are filled in turn, each only
    // when its flag is set, so a part whose flag is off keeps its present values. Each part is
    // stored before its failure test, with the values read so far.
    tSiteAdjustmentParameters a = s.SiteAdjustment();
    double v = 0;
    if (FAILED(hr = site->get_PlaneAdjustment(&flag)))
        return hr;
    if (flag == VARIANT_TRUE) {
        hr = site->get_PlaneOriginNorthing(&v);
        if (SUCCEEDED(hr)) { a.PlaneOriginNorthing(v); hr = site->get_PlaneOriginEasting(&v); }
        if (SUCCEEDED(hr)) { a.PlaneOriginEasting(v); hr = site->get_PlaneTranslationNorth(&v); }
        if (SUCCEEDED(hr)) { a.PlaneTranslationNorth(v); hr = site->get_PlaneTranslationEast(&v); }
        if (SUCCEEDED(hr)) { a.PlaneTranslationEast(v); hr = site->get_PlaneRotation(&v); }
        if (SUCCEEDED(hr)) { a.PlaneRotationAboutOrigin(v); hr = site->get_PlaneScaleFactor(&v); }
        if (SUCCEEDED(hr)) a.PlaneScaleFactor(v);
        s.SiteAdjustment(a);
        if (FAILED(hr))
            return hr;
    }
    if (FAILED(hr = site->get_HeightAdjustment(&flag)))
        return hr;
    if (flag == VARIANT_TRUE) {
        hr = site->get_HeightOriginNorthing(&v);
        if (SUCCEEDED(hr)) { a.HeightOriginNorthing(v); hr = site->get_HeightOriginEasting(&v); }
        if (SUCCEEDED(hr)) { a.HeightOriginEasting(v); hr = site->get_HeightAboveOrigin(&v); }
        if (SUCCEEDED(hr)) { a.HeightHeightAboveOrigin(v); hr = site->get_HeightSlopeNorth(&v); }
        if (SUCCEEDED(hr)) { a.HeightUnitSlopeNorth(v); hr = site->get_HeightSlopeEast(&v); }
        if (SUCCEEDED(hr)) a.HeightUnitSlopeEast(v);
        s.SiteAdjustment(a);
        if (FAILED(hr))
            return hr;
    }
    hr = site->get_GroundScaleFactor(&v);
    if (SUCCEEDED(hr)) { s.GroundScaleFactor(v); hr = site->get_FalseNorthingOffset(&v); }
    if (SUCCEEDED(hr)) { s.FalseNorthingOffset(v); hr = site->get_FalseEastingOffset(&v); }
    if (SUCCEEDED(hr)) { s.FalseEastingOffset(v); hr = site->get_HasSiteLocation(&flag); }
    if (FAILED(hr))
        return hr;
    s.HasSiteLocation(flag == VARIANT_TRUE);
    if (s.HasSiteLocation()) {
        // Starts with the present location because SetSiteLocation runs before the failure test; a
        // coordinate that could not be read goes back unchanged.
        double l[3] = {s.SiteLocationLatitude(), s.SiteLocationLongitude(), s.SiteLocationHeight()};
        hr = site->get_SiteLatitude(&l[0]);
        if (SUCCEEDED(hr)) hr = site->get_SiteLongitude(&l[1]);
        if (SUCCEEDED(hr)) hr = site->get_SiteHeight(&l[2]);
        s.SetSiteLocation(l[0], l[1], l[2]);
        if (SUCCEEDED(hr)) hr = site->get_ComputedScaleFactor(&flag);
        if (FAILED(hr))
            return hr;
        s.IsComputedScaleFactor(flag == VARIANT_TRUE);
    }
    // Comes last so that it sees the zone, datum, geoid, adjustments and location just stored. The
    // returns on failure above skip it.
    s.UpdateMinimumVersion();
    return S_OK;
}

HRESULT exDirectSiteFrom(tDirectSiteCalibrationRecord& s, ICsdRecord* c, const tMiroskDatabase& db)
{
    HRESULT hr = exSiteFrom(s, c);
    if (FAILED(hr))
        return hr;
    auto site = exAsk<ICsdDirectSite>(c, hr);
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    ICsdGeoid* gc = nullptr;
    if (FAILED(hr = site->get_Geoid(&gc)))
        return hr;
    _com_ptr_t<ICsdGeoid> g(gc, false);
    if (hr == S_OK && gc) {
        // The same split as in exSiteGeoidFrom, except that a model missing from the database is
        // no failure for a direct site.
        if (auto constant = exAsk<ICsdConstantSeparation>(gc, hr)) {
            double separation = kGeoNull;
            if (FAILED(hr = constant->get_Separation(&separation)))
                return hr;
            s.SetGeoidSeparation(separation);
        } else {
            // A geoid model the database does not hold leaves the site without one.
            tMiroskDatabaseRecord* found = nullptr;
            // E_FAIL is what FindComRecordImpl returns for a key that the database does not have,
            // so that result is let through and others are not. found is then still null, and the
            // cast of null gives null.
            if (FAILED(hr = FindComRecordImpl(db, gc, found)) && hr != E_FAIL)
                return hr;
            s.SetGeoidModel(dynamic_cast<tGeoidConversionRecord*>(found));
        }
    }
    // The origin is set as a whole, after its three parts have been read. The other seven values
    // go into the copy t one by one, and t is stored even if one of them fails.
    double o[3];
    hr = site->get_OriginX(&o[0]);
    if (SUCCEEDED(hr)) hr = site->get_OriginY(&o[1]);
    if (SUCCEEDED(hr)) hr = site->get_OriginZ(&o[2]);
    if (FAILED(hr))
        return hr;
    tSiteTransformationParameters t = s.Transformation();
    t.SetOrigin(tVector3(o[0], o[1], o[2]));
    double v = 0;
    hr = site->get_TranslationX(&v);
    if (SUCCEEDED(hr)) { t.TranslationX(v); hr = site->get_TranslationY(&v); }
    if (SUCCEEDED(hr)) { t.TranslationY(v); hr = site->get_TranslationZ(&v); }
    if (SUCCEEDED(hr)) { t.TranslationZ(v); hr = site->get_RotationX(&v); }
    if (SUCCEEDED(hr)) { t.RotationX(v); hr = site->get_RotationY(&v); }
    if (SUCCEEDED(hr)) { t.RotationY(v); hr = site->get_RotationZ(&v); }
    if (SUCCEEDED(hr)) { t.RotationZ(v); hr = site->get_ScaleFactor(&v); }
    if (SUCCEEDED(hr)) t.ScaleFactor(v);
    s.Transformation(t);
    return hr;
}

// A new record of the class of a component type code; none for a code without one.
tMiroskDatabaseRecord* exNewRecord(LONG code)
{
    // The caller owns the new record. A constant separation has no case here, so
    // RecordFromComRecordImpl deals with that code before it calls this function.
    switch (code) {
    case kEllipsoid: return new tEllipsoidRecord();
    case kMolodensky: return new tMolodenskyRecord();
    case kMultipleRegression: return new tMultipleRegressionRecord();
    case kSevenParameter: return new tSevenParameterRecord();
    case kDatumGrid: return new tDatumGridRecord();
    case kWgs84Datum: return new tNoDatumConversionRecord();
    case kGeoidGrid: return new tGeoidGridRecord();
    case kSiteCalibrationGeoid: return new tSiteCalibrationGeoidRecord();
    case kAlbers: return new tAlbersZoneRecord();
    case kCassini: return new tCassiniZoneRecord();
    case kKrovak: return new tKrovakZoneRecord();
    case kLambertOneParallel: return new tLambertOneParallelZoneRecord();
    case kMercator: return new tMercatorZoneRecord();
    case kNZMapGrid: return new tNZMapGridZoneRecord();
    case kObliqueConformalCylindrical: return new tObliqueConformalCylindricalZoneRecord();
    case kObliqueMercatorAngle: return new tObliqueMercatorAngleZoneRecord();
    case kObliqueStereographic: return new tObliqueStereographicZoneRecord();
    case kPlane: return new tPlaneZoneRecord();
    case kPolarStereographic: return new tPolarStereographicZoneRecord();
    case kRDStereographic: return new tRDStereographicZoneRecord();
    case kTransverseMercator: return new tTransverseMercatorZoneRecord();
    case kUKNationalGrid: return new tUKNationalGridZoneRecord();
    case kDenmark: return new tDenmarkZoneRecord();
    case kHungarian: return new tHungarianZoneRecord();
    case kLambertTwoParallel: return new tLambertTwoParallelZoneRecord();
    case kObliqueMercatorTwoPoints: return new tObliqueMercatorTwoPointsZoneRecord();
    case kDoubleStereographic: return new tDoubleStereographicZoneRecord();
    case kGridProjection: return new tGridProjectionZoneRecord();
    case kZoneGroup: return new tZoneGroupRecord();
    case kZoneBasedSite: return new tZoneBasedSiteRecord();
    case kLatLongSite: return new tLatLongSiteRecord();
    case kDirectSiteCalibration: return new tDirectSiteCalibrationRecord();
    default: return nullptr;
    }
}

HRESULT exFill(tMiroskDatabaseRecord& r, ICsdRecord* c, const tMiroskDatabase& db)
{
    // The specific site kinds come before tSiteRecord here too, as in exToCom. Ellipsoids, geoids
    // and the common part of a site hold no references to other records, so their readers do
    // without the database.
    if (auto* e = dynamic_cast<tEllipsoidRecord*>(&r))
        return exEllipsoidFrom(*e, c);
    if (auto* d = dynamic_cast<tDatumConversionRecord*>(&r))
        return exDatumFrom(*d, c, db);
    if (auto* g = dynamic_cast<tGeoidConversionRecord*>(&r))
        return exGeoidFrom(*g, c);
    if (auto* z = dynamic_cast<tZoneRecord*>(&r))
        return exZoneFrom(*z, c, db);
    if (auto* s = dynamic_cast<tZoneBasedSiteRecord*>(&r))
        return exZoneBasedSiteFrom(*s, c, db);
    if (auto* s = dynamic_cast<tDirectSiteCalibrationRecord*>(&r))
        return exDirectSiteFrom(*s, c, db);
    if (auto* s = dynamic_cast<tLatLongSiteRecord*>(&r))
        return exLatLongSiteFrom(*s, c, db);
    if (auto* s = dynamic_cast<tSiteRecord*>(&r))
        return exSiteFrom(*s, c);
    // Zone groups end up here, since they have nothing beyond the common fields.
    return exBaseFrom(r, c);
}

// Calls f for every record of a collection.
template <class F>
HRESULT exEach(ICsdCollection* collection, F&& f)
{
    LONG count = 0;
    HRESULT hr = collection->get_Count(&count);
    // Items count from 1 and are asked for with a VT_I4 index. The walk ends at the first failing
    // call, whether the component's or f's, and that result is returned; an empty collection gives
    // success.
    for (LONG i = 1; i <= count && SUCCEEDED(hr); ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ICsdRecord* r = nullptr;
        hr = collection->get_Item(index, &r);
        // An empty place is skipped without an error. The item is released after f returns, so f
        // has to take a reference of its own if it wants to keep it.
        if (SUCCEEDED(hr) && r) {
            _com_ptr_t<ICsdRecord> item(r, false);
            hr = f(r);
        }
    }
    return hr;
}

}  // namespace

void WritePointPairsImpl(IUnknown* container, vorna::tOutputStream& out)
{
    std::vector<exPair> pairs;
    // The reading may stop early. The pairs up to that point are still written, and the stream is
    // marked as failed only at the end.
    const HRESULT hr = exPairsOf(container, pairs);
    // The count is the number of pairs that follow, so that the fields after them stay in place.
    out << static_cast<std::int32_t>(pairs.size());
    for (const exPair& p : pairs) {
        out.WriteWideString(p.First);
        out.WriteWideString(p.Second);
        // The stream has the second triple first: C[3], C[4], C[5] and then C[0], C[1], C[2].
        // ReadPointPairsImpl turns this round again, so the two must change together.
        out << p.C[3] << p.C[4] << p.C[5] << p.C[0] << p.C[1] << p.C[2];
        out << std::int32_t(p.Flag ? 1 : 0) << static_cast<std::uint8_t>(p.Code);
    }
    if (FAILED(hr))
        out.SetError(1);
}

IUnknown* ReadPointPairsImpl(vorna::tInputStream& in)
{
    std::int32_t n = 0;
    in >> n;
    if (in.Failed())
        return nullptr;
    // A count of pairs cannot be negative, so the stream is marked as failed instead of being read
    // on as if there were no pairs.
    if (n < 0) {
        in.SetError(1);
        return nullptr;
    }
    // Every announced pair is read before the component is asked to hold them.
    std::vector<exPair> pairs;
    // The list grows with the pairs that are read and is not sized by n in advance, and the loop
    // ends as soon as the stream fails, so a count larger than the data does not drive the work.
    for (std::int32_t i = 0; i < n && !in.Failed(); ++i) {
        exPair p;
        double s[6];
        std::int32_t flag = 0;
        std::uint8_t code = 0;
        in.ReadWideString(p.First);
        in.ReadWideString(p.Second);
        for (double& v : s)
            in >> v;
        in >> flag >> code;
        // The first triple of the stream goes to C[3] to C[5] and the second to C[0] to C[2]: the
        // numbers 1 2 3 4 5 6 become C = 4 5 6 1 2 3.
        p.C[0] = s[3], p.C[1] = s[4], p.C[2] = s[5], p.C[3] = s[0], p.C[4] = s[1], p.C[5] = s[2];
        p.Flag = flag == 1;
        p.Code = code;
        pairs.push_back(std::move(p));
    }
    // A pair cut short by the end of the data is already in the list at this point; the return
    // discards the list with it.
    if (in.Failed())
        return nullptr;
    _com_ptr_t<ICsdPointPairs> container;
    // A container that cannot be built marks the stream as failed as well, so a caller can tell
    // from the stream alone that the pairs are missing.
    if (FAILED(exNewContainer(pairs, container))) {
        in.SetError(1);
        return nullptr;
    }
    // The container's reference passes to the caller, who has to release it. An empty list gives a
    // container without pairs and not null.
    return container.Detach();
}

bool SamePointPairsImpl(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return !a && !b;
    // COM promises one fixed pointer per object only for IUnknown, so identity is tested on that
    // and not on the pointers passed in. One and the same object needs no comparison of its pairs.
    IUnknown* ia = nullptr;
    IUnknown* ib = nullptr;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    _com_ptr_t<IUnknown> ha(ia, false), hb(ib, false);
    if (ia && ia == ib)
        return true;
    // Two different objects count as the same when they hold equal pairs in the same order. If
    // either of them cannot be read to the end the answer is false.
    std::vector<exPair> pa, pb;
    if (FAILED(exPairsOf(a, pa)) || FAILED(exPairsOf(b, pb)))
        return false;
    return pa == pb;
}

tExchangeResult PointPairsToComImpl(IUnknown* container, IUnknown* comSite) { return exPairsTo(container, comSite); }

tExchangeResult ToComRecordImpl(const tMiroskDatabaseRecord& record, IUnknown** comRecord)
{
    *comRecord = nullptr;
    _com_ptr_t<ICsdRecord> out;
    // The object is handed over even after a failure: it may then be half filled, and it is still
    // the caller's to release. For the record that stands for no geoid it is null although the
    // call succeeded.
    const HRESULT hr = exToCom(record, out);
    *comRecord = out.Detach();
    return hr;
}

tExchangeResult FindComRecordImpl(const tMiroskDatabase& database, IUnknown* comRecord, tMiroskDatabaseRecord*& record)
{
    HRESULT hr;
    auto r = exAsk<ICsdRecord>(comRecord, hr);
    if (FAILED(hr))
        return hr;
    tWideString key;
    // The component supplies the key, and the database is searched for it in narrow characters.
    // E_FAIL is the answer for a key that is not there, and exDirectSiteFrom depends on telling it
    // from other failures.
    if (FAILED(hr = exGetText([&](BSTR* b) { return r->get_Key(b); }, key)))
        return hr;
    return database.FindByKey(vorna::ToNarrow(key), record) ? S_OK : E_FAIL;
}

tExchangeResult RecordFromComRecordImpl(tMiroskDatabase& database, IUnknown* comRecord, bool add,
                                    std::unique_ptr<tMiroskDatabaseRecord>& record)
{
    HRESULT hr;
    auto c = exAsk<ICsdRecord>(comRecord, hr);
    if (FAILED(hr))
        return hr;
    LONG code = 0;
    if (FAILED(hr = c->get_Type(&code)))
        return hr;
    // No record class is made for a constant separation, so the caller must bring the record that
    // is to be filled; without one the call ends in E_POINTER. For other codes a record the caller
    // brought is deleted and replaced once the new one exists.
    if (code != kConstantSeparation) {
        tMiroskDatabaseRecord* made = exNewRecord(code);
        if (!made)
            return E_FAIL;
        record.reset(made);
    } else if (!record) {
        return E_POINTER;
    }
    hr = exFill(*record, c, database);
    // Ownership goes to the database, so the caller's pointer is empty afterwards. Without add the
    // record stays with the caller, and so it does after a failure, when it may be half filled.
    if (SUCCEEDED(hr) && add)
        database.Add(record.release());
    return hr;
}

tExchangeResult ToComDatabaseImpl(const tMiroskDatabase& database, IUnknown* comDatabase)
{
    HRESULT hr;
    // The upgrade level of the records is the data version on the component's side;
    // LoadDatabaseFileImpl reads it back from there.
    auto flags = exAsk<ICsdSystemFlags>(comDatabase, hr);
    if (FAILED(hr) || FAILED(hr = flags->put_DataVersion(database.UpgradeLevel())))
        return hr;
    auto adder = exAsk<ICsdDatabaseAdd>(comDatabase, hr);
    if (FAILED(hr))
        return hr;
    // Stops at the first record that fails, with those before it already added. A null object,
    // which the record for no geoid gives, is passed over.
    for (std::int32_t i = 0; i < database.Count(); ++i) {
        _com_ptr_t<ICsdRecord> r;
        if (FAILED(hr = exToCom(*database.RecordAt(i), r)))
            return hr;
        if (r && FAILED(hr = adder->Add(r)))
            return hr;
    }
    return hr;
}

tExchangeResult LoadDatabaseFileImpl(const tWideString& path, std::unique_ptr<tMiroskDatabase>& database)
{
    ICsdFileReader* reader = nullptr;
    HRESULT hr = exCreate(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", ICsdFileReader::iid,
                          reinterpret_cast<void**>(&reader), false);
    _com_ptr_t<ICsdFileReader> file(reader, false);
    if (FAILED(hr))
        return hr;
    ICsdDatabase* d = nullptr;
    BSTR b = exBstr(path);
    hr = file->Read(b, &d);
    SysFreeString(b);
    // Taken over before the result is tested, so an object handed out together with a failure is
    // released as well.
    _com_ptr_t<ICsdDatabase> com(d, false);
    if (FAILED(hr))
        return hr;
    if (!d)
        return E_FAIL;
    // The records are loaded into a local database that is moved to the caller at the very end, so
    // after a failure the caller's pointer is as it was.
    auto db = std::make_unique<tMiroskDatabase>();
    // The getter of a list comes in as a member pointer, so one routine loads ellipsoids, datums,
    // geoids and sites. A getter that succeeds without giving a list counts as a failure.
    auto addAll = [&](HRESULT (ICsdDatabase::*list)(ICsdCollection**), bool skipSeparations) {
        ICsdCollection* c = nullptr;
        HRESULT r = (d->*list)(&c);
        _com_ptr_t<ICsdCollection> collection(c, false);
        if (FAILED(r) || !c)
            return FAILED(r) ? r : E_POINTER;
        return exEach(c, [&](ICsdRecord* item) -> HRESULT {
            HRESULT q;
            // Constant separations stand among the component's geoids but are plain numbers in
            // this model. They are skipped here because RecordFromComRecordImpl would refuse them
            // with E_POINTER and so end the load.
            if (skipSeparations && exAsk<ICsdConstantSeparation>(item, q))
                return S_OK;
            std::unique_ptr<tMiroskDatabaseRecord> made;
            return RecordFromComRecordImpl(*db, item, true, made);
        });
    };
    // The order matters because references are resolved through records already loaded: a datum
    // looks up its ellipsoid, a zone its datum and geoid, a site its zone. Groups with their zones
    // follow below, and then the sites.
    if (FAILED(hr = addAll(&ICsdDatabase::get_Ellipsoids, false)) ||
        FAILED(hr = addAll(&ICsdDatabase::get_DatumTransformations, false)) ||
        FAILED(hr = addAll(&ICsdDatabase::get_Geoids, true)))
        return hr;
    ICsdCollection* groups = nullptr;
    if (FAILED(hr = d->get_ZoneGroups(&groups)))
        return hr;
    _com_ptr_t<ICsdCollection> groupList(groups, false);
    hr = exEach(groups, [&](ICsdRecord* item) -> HRESULT {
        std::unique_ptr<tMiroskDatabaseRecord> made;
        HRESULT r = RecordFromComRecordImpl(*db, item, true, made);
        if (FAILED(r))
            return r;
        // With add set the record has gone into the database and made is empty, so the group is
        // fetched back as the last one. This holds only as long as Add appends.
        auto* group = static_cast<tZoneGroupRecord*>(db->RecordAt(db->Count() - 1));
        auto g = exAsk<ICsdZoneGroup>(item, r);
        if (FAILED(r))
            return r;
        ICsdCollection* zones = nullptr;
        if (FAILED(r = g->get_Zones(&zones)))
            return r;
        _com_ptr_t<ICsdCollection> zoneList(zones, false);
        return exEach(zones, [&](ICsdRecord* z) -> HRESULT {
            std::unique_ptr<tMiroskDatabaseRecord> zone;
            HRESULT q = RecordFromComRecordImpl(*db, z, true, zone);
            // exZoneFrom does not read the group, so it is set here, from the group whose list the
            // zone came in. As above, the new zone is the last record.
            if (SUCCEEDED(q))
                static_cast<tZoneRecord*>(db->RecordAt(db->Count() - 1))->SetZoneGroup(group);
            return q;
        });
    });
    // Sites come last because a zone based site has to find its zone in the database; if it does
    // not, its failure ends the load of the whole file.
    if (FAILED(hr) || FAILED(hr = addAll(&ICsdDatabase::get_Sites, false)))
        return hr;
    SHORT level = 0;
    if (FAILED(hr = d->get_DataVersion(&level)))
        return hr;
    db->SetUpgradeLevel(level);
    // Runs when all the records are in and refer to one another, since records added later would
    // not be covered.
    db->IndexAllReferences();
    database = std::move(db);
    return S_OK;
}

tExchangeResult SaveDatabaseFileImpl(const tMiroskDatabase& database, const tWideString& path)
{
    ICsdDatabase* d = nullptr;
    HRESULT hr = exCreate(u"Corvane.CoordinateSystemDatabase.Database", ICsdDatabase::iid,
                          reinterpret_cast<void**>(&d), false);
    _com_ptr_t<ICsdDatabase> com(d, false);
    // The whole database is converted before the writer is created, so a record that cannot be
    // exported ends the call before anything is written to the file.
    if (FAILED(hr) || FAILED(hr = ToComDatabaseImpl(database, d)))
        return hr;
    ICsdFileWriter* writer = nullptr;
    // The same component class as in LoadDatabaseFileImpl, asked for its writing interface instead
    // of its reading one.
    hr = exCreate(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", ICsdFileWriter::iid,
                  reinterpret_cast<void**>(&writer), false);
    _com_ptr_t<ICsdFileWriter> file(writer, false);
    if (FAILED(hr))
        return hr;
    BSTR b = exBstr(path);
    hr = file->Write(b, d);
    SysFreeString(b);
    return hr;
}

void ReleaseClassObjectCacheImpl()
{
    auto*& cache = exClassCache();
    if (!cache)
        return;
    // Gives back the one reference that the map holds for each class object. This has to happen
    // while COM is still initialised.
    for (auto& [progId, factory] : *cache)
        factory->Release();
    delete cache;
    // The pointer is static and outlives the map, so it must be null again for the next exCreate
    // to start a new one.
    cache = nullptr;
}


// A zone of the given kind named "Default" in a zone group "Default", and its projection object.
HRESULT exMakeDefaultZone(const char16_t* progId, _com_ptr_t<ICsdZone>& zone, _com_ptr_t<ICsdProjection>& projection)
{
    // The outputs are set as soon as their objects exist, so after a failure the zone may be there
    // without its projection. ComSystemMake goes no further in that case.
    ICsdZone* z = nullptr;
    HRESULT hr = exCreate(progId, ICsdZone::iid, reinterpret_cast<void**>(&z), false);
    zone = _com_ptr_t<ICsdZone>(z, false);
    if (FAILED(hr))
        return hr;
    const tWideString name = u"Default";
    hr = exPutText([&](BSTR b) { return zone->put_Name(b); }, name);
    if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return zone->put_ExportName(b); }, name);
    if (FAILED(hr))
        return hr;
    ICsdZoneGroup* g = nullptr;
    hr = exCreate(u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord", ICsdZoneGroup::iid, reinterpret_cast<void**>(&g),
                  false);
    // The group is released at the end of this function; from then on it lives through the
    // reference that the zone took in put_ZoneGroup.
    _com_ptr_t<ICsdZoneGroup> group(g, false);
    if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return group->put_Name(b); }, name);
    if (SUCCEEDED(hr)) hr = exPutText([&](BSTR b) { return group->put_ExportName(b); }, name);
    if (SUCCEEDED(hr)) hr = zone->put_ZoneGroup(group);
    if (FAILED(hr))
        return hr;
    ICsdProjection* p = nullptr;
    hr = zone->get_Projection(&p);
    projection = _com_ptr_t<ICsdProjection>(p, false);
    return hr;
}

// Failures are not reported: a part that cannot be made leaves its output as it was. The three
// outputs must therefore be null on entry, and ComSystemBuild answers a null system with no bytes.
// The references stored here belong to the caller.
void ComSystemMake(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                   const tMiroskDatabaseRecord* geoid, double separation, IUnknown*& system, IUnknown*& datumOut,
                   IUnknown*& geoidOut)
{
    // The output changes only on success; a half-filled object is released here, unlike in
    // ToComRecordImpl. A null record counts as a failure, so a missing datum can be passed in
    // without a test.
    auto toCom = [](const tMiroskDatabaseRecord* r, IUnknown*& out) -> HRESULT {
        if (!r)
            return E_FAIL;
        _com_ptr_t<ICsdRecord> c;
        const HRESULT hr = exToCom(*r, c);
        if (SUCCEEDED(hr))
            out = c.Detach();
        return hr;
    };
    // The same for a number, with kGeoNull as the value that is missing.
    auto separationToCom = [](double s, IUnknown*& out) -> HRESULT {
        if (s == kGeoNull)
            return E_FAIL;
        _com_ptr_t<ICsdRecord> c;
        const HRESULT hr = exConstantSeparation(s, c);
        if (SUCCEEDED(hr))
            out = c.Detach();
        return hr;
    };
    const bool noGeoid = geoid && dynamic_cast<const tNoGeoidConversionRecord*>(geoid);
    // For a site the datum, geoid and separation arguments are not used; what is needed comes from
    // the site record itself.
    if (const auto* site = dynamic_cast<const tSiteRecord*>(main)) {
        const auto* plane = dynamic_cast<const tPlaneSiteRecord*>(site);
        const auto* tm = dynamic_cast<const tTMSiteRecord*>(site);
        // These two kinds are exported as one object that includes their geoid, so no separate
        // datum or geoid is made for them.
        if (dynamic_cast<const tZoneBasedSiteRecord*>(site) || dynamic_cast<const tDirectSiteCalibrationRecord*>(site)) {
            toCom(site, system);
            return;
        }
        const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(site);
        if (!latLong)
            return;
        // For a plain latitude/longitude site the datum itself becomes the system. For plane and
        // transverse Mercator sites the system is the zone made below, so the datum goes to its
        // own output.
        IUnknown*& datumTarget = plane || tm ? datumOut : system;
        toCom(latLong->Datum(), datumTarget);
        if (site->GeoidModel())
            toCom(site->GeoidModel(), geoidOut);
        else
            separationToCom(site->GeoidSeparation(), geoidOut);
        if (!plane && !tm)
            return;
        // The wizard's plane and transverse Mercator sites become a zone "Default" of a group "Default".
        _com_ptr_t<ICsdZone> zone;
        _com_ptr_t<ICsdProjection> projection;
        // When this fails the system stays null although the datum and geoid may be set. The build
        // then gives no bytes, and the destructor of tComSystem releases the two.
        if (FAILED(exMakeDefaultZone(plane ? u"Corvane.CoordinateSystemDatabase.PlaneZoneRecord"
                                           : u"Corvane.CoordinateSystemDatabase.TransverseMercatorZoneRecord",
                                     zone, projection)))
            return;
        static const char16_t* const planeNames[] = {u"Central Latitude", u"Central Longitude", u"False Northing",
                                                     u"False Easting", u"Height Above Ellipsoid",
                                                     u"Height Above Geoid", u"Rotation About Origin", u"Scale Factor"};
        static const char16_t* const tmNames[] = {u"Central Latitude", u"Central Longitude", u"False Northing",
                                                  u"False Easting", u"Scale Factor"};
        if (plane) {
            const double* v = plane->Values;
            // The record has the heights and the rotation at 2 to 4 and the false offsets at 5 and
            // 6. planeNames lists the offsets first, so v[5] and v[6] move into third and fourth
            // place; latitude, longitude and scale stay where they are.
            const double values[8] = {v[0], v[1], v[5], v[6], v[2], v[3], v[4], v[7]};
            exSetReals(projection, planeNames, values, 8);
        } else {
            exSetReals(projection, tmNames, tm->Values, 5);
        }
        if (FAILED(zone->put_Projection(projection)))
            return;
        // QueryInterface counts a new reference, and that one passes to system, so the zone lives
        // on when the smart pointer lets go.
        ICsdRecord* r = nullptr;
        if (SUCCEEDED(zone->QueryInterface(ICsdRecord::iid, reinterpret_cast<void**>(&r))))
            system = r;
        exPutDisplay(zone, site->AziParameters());
        return;
    }
    if (const auto* z = dynamic_cast<const tZoneRecord*>(main)) {
        if (!z->ZoneGroup() || FAILED(toCom(z, system)))
            return;
        // A datum passed in serves only a zone that has none of its own, since the zone's datum
        // has already gone out as part of the zone. If the datum cannot be made, the geoid is not
        // tried.
        if (datum && !z->Datum() && FAILED(toCom(datum, datumOut)))
            return;
        // The record for no geoid clears the geoid in the exported zone. Another model becomes a
        // separate object beside the zone, and a separation counts only when no geoid record was
        // passed.
        if (geoid && noGeoid) {
            HRESULT hr;
            auto zone = exAsk<ICsdZone>(system, hr);
            if (SUCCEEDED(hr))
                zone->put_Geoid(nullptr);
        } else if (geoid) {
            toCom(geoid, geoidOut);
        } else if (separation != kGeoNull) {
            separationToCom(separation, geoidOut);
        }
    } else if (dynamic_cast<const tDatumConversionRecord*>(main)) {
        toCom(main, system);
        if (geoid && !noGeoid)
            toCom(geoid, geoidOut);
        // The priority is the reverse of the zone case: a separation replaces a geoid object made
        // just before, which has to be released before its pointer is overwritten or its reference
        // would be lost.
        if (separation != kGeoNull) {
            if (geoidOut) {
                geoidOut->Release();
                geoidOut = nullptr;
            }
            separationToCom(separation, geoidOut);
        }
    } else if (dynamic_cast<const tGeoidConversionRecord*>(main)) {
        toCom(main, system);
    }
}

std::vector<std::uint8_t> ComSystemBuild(IUnknown* system, IUnknown* datum, IUnknown* geoid, double version,
                                         const tAziParameters* units, bool withGeoid)
{
    // The failures below end in an empty vector as well, so the caller learns that there is no
    // result but not the reason.
    if (!system)
        return {};
    HRESULT hr;
    // The units are written into the system object itself, so they stay in force for later calls
    // that pass none. A system that does not offer display settings is no error and goes on
    // without them; other failures end the build.
    if (units) {
        auto display = exAsk<ICsdDisplaySettings>(system, hr);
        if (SUCCEEDED(hr)) {
            hr = display->put_HorizontalUnit(units->HorizontalUnit());
            if (SUCCEEDED(hr)) hr = display->put_VerticalUnit(units->VerticalUnit());
            if (SUCCEEDED(hr)) hr = display->put_AltitudeReference(units->AltitudeReference());
            if (FAILED(hr))
                return {};
        } else if (hr != E_NOINTERFACE) {
            return {};
        }
    }
    ICsdCsib* c = nullptr;
    if (FAILED(exCreate(u"Corvane.CoordinateSystemDatabase.CSIB", ICsdCsib::iid, reinterpret_cast<void**>(&c), false)))
        return {};
    _com_ptr_t<ICsdCsib> csib(c, false);
    _com_ptr_t<ICsdDatum> d;
    _com_ptr_t<ICsdGeoid> g;
    if (datum) {
        d = exAsk<ICsdDatum>(datum, hr);
        if (FAILED(hr))
            return {};
    }
    // Leaving out the geoid just leaves g null in the call to Build. A geoid that belongs to the
    // system object itself is not affected by this.
    if (geoid && withGeoid) {
        g = exAsk<ICsdGeoid>(geoid, hr);
        if (FAILED(hr))
            return {};
    }
    auto main = exAsk<ICsdRecord>(system, hr);
    if (FAILED(hr))
        return {};
    VARIANT out;
    VariantInit(&out);
    std::vector<std::uint8_t> bytes;
    // The version is set before the build it is meant for. The result is used only when it is an
    // array of bytes; another type leaves the vector empty.
    if (SUCCEEDED(csib->put_Version(version)) && SUCCEEDED(csib->Build(main, d, g, &out)) &&
        out.vt == (VT_ARRAY | VT_UI1) && out.parray) {
        // Both bounds are inclusive: with 0 and 99 the copy below takes 100 bytes. The starting
        // values 0 and -1 describe an empty array.
        LONG lo = 0, hi = -1;
        void* data = nullptr;
        if (SUCCEEDED(SafeArrayGetLBound(out.parray, 1, &lo)) && SUCCEEDED(SafeArrayGetUBound(out.parray, 1, &hi)) &&
            SUCCEEDED(SafeArrayAccessData(out.parray, &data))) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.assign(p, p + (hi - lo + 1));
            // The array has to be unlocked before VariantClear, which cannot destroy one that is
            // still locked.
            SafeArrayUnaccessData(out.parray);
        }
    }
    VariantClear(&out);
    return bytes;
}

}  // namespace csrecords_exchange

// The functions from here on are plain entry points: they pass their arguments into the namespace
// and add no checks of their own.
tExchangeResult ToComRecord(const tMiroskDatabaseRecord& record, IUnknown** comRecord)
{
    return csrecords_exchange::ToComRecordImpl(record, comRecord);
}

tExchangeResult FindComRecord(const tMiroskDatabase& database, IUnknown* comRecord, tMiroskDatabaseRecord*& record)
{
    return csrecords_exchange::FindComRecordImpl(database, comRecord, record);
}

tExchangeResult RecordFromComRecord(tMiroskDatabase& database, IUnknown* comRecord, bool add,
                                    std::unique_ptr<tMiroskDatabaseRecord>& record)
{
    return csrecords_exchange::RecordFromComRecordImpl(database, comRecord, add, record);
}

tExchangeResult ToComDatabase(const tMiroskDatabase& database, IUnknown* comDatabase)
{
    return csrecords_exchange::ToComDatabaseImpl(database, comDatabase);
}

tExchangeResult LoadDatabaseFile(const tWideString& path, std::unique_ptr<tMiroskDatabase>& database)
{
    return csrecords_exchange::LoadDatabaseFileImpl(path, database);
}

tExchangeResult SaveDatabaseFile(const tMiroskDatabase& database, const tWideString& path)
{
    return csrecords_exchange::SaveDatabaseFileImpl(database, path);
}

void ReleaseClassObjectCache() { csrecords_exchange::ReleaseClassObjectCacheImpl(); }

void WritePointPairs(IUnknown* container, vorna::tOutputStream& out) { csrecords_exchange::WritePointPairsImpl(container, out); }

// The returned reference is the caller's to release. Null means that the stream is marked as
// failed.
IUnknown* ReadPointPairs(vorna::tInputStream& in) { return csrecords_exchange::ReadPointPairsImpl(in); }

bool SamePointPairs(IUnknown* a, IUnknown* b) { return csrecords_exchange::SamePointPairsImpl(a, b); }

tExchangeResult PointPairsToCom(IUnknown* container, IUnknown* comSite)
{
    return csrecords_exchange::PointPairsToComImpl(container, comSite);
}


tComSystem::tComSystem(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                       const tMiroskDatabaseRecord* geoid, double separation)
{
    // The component objects are made once, here, and then serve the later calls for bytes. Nothing
    // is reported at this point; a system that could not be made shows up as an empty result.
    csrecords_exchange::ComSystemMake(main, datum, geoid, separation, system_, datum_, geoid_);
}

tComSystem::~tComSystem()
{
    // Null entries are normal, because a system may have no separate datum or geoid or may not
    // have been made at all.
    for (IUnknown** p : {&system_, &datum_, &geoid_})
        if (*p) {
            (*p)->Release();
            *p = nullptr;
        }
}

std::vector<std::uint8_t> tComSystem::Csib(double version, const tAziParameters* units) const
{
    // const covers the three pointers and not the objects behind them: passing units changes the
    // settings of the system object.
    return csrecords_exchange::ComSystemBuild(system_, datum_, geoid_, version, units, true);
}

std::vector<std::uint8_t> tComSystem::CsibWithoutGeoid(double version, const tAziParameters* units) const
{
    // The geoid object is still held and handed over, but the false keeps it out of the build, so
    // one tComSystem can give both forms.
    return csrecords_exchange::ComSystemBuild(system_, datum_, geoid_, version, units, false);
}

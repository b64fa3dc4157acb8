// Coordinate system parameters to and from coordinate system information blocks, through the
// records of the coordinate system database component.
#include "engine/geodesy/tTolvarGeoParameters.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tGridFileReader.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "platform/mfc/Prompter.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace {

// The one status that stands for "no such name". gcItem turns a not-found answer into it, the Get
// methods answer it with S_OK, the Put methods return it, and GetCSIB compares against it to leave
// out a value that a projection kind lacks. It equals E_INVALIDARG, so that same code coming from
// get_Parameter itself also counts as a missing name.
constexpr HRESULT gcMissing = E_INVALIDARG;

// The interface I of an object: null when the object does not have it; any other failure, or no
// object at all, is raised.
template <class I>
_com_ptr_t<I> gcQuery(IUnknown* p)
{
    // A null object is an error here, while a missing interface is an ordinary answer. Callers
    // that go on to use the result pass it through gcUse or test it themselves.
    if (!p)
        _com_issue_error(E_POINTER);
    _com_ptr_t<I> out;
    const HRESULT hr = p->QueryInterface(I::iid, reinterpret_cast<void**>(&out));
    // E_NOINTERFACE alone falls through, which leaves out null. GetBoolProperty relies on this to
    // tell a choice from a plain value.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        _com_issue_error(hr);
    return out;
}

// Turns a null smart pointer into a raised _com_error instead of a call through null. LoadCSIB and
// GetCSIB catch that error, so a record missing in the middle of a walk ends it as a refusal; code
// that calls the static property methods directly has to expect the exception itself.
template <class T>
T* gcUse(const _com_ptr_t<T>& p)
{
    if (!p)
        _com_issue_error(E_POINTER);
    return p.GetInterfacePtr();
}

tString gcText(BSTR b)
{
    // The false argument makes owned take over the string without copying it, so it is freed on
    // return. The caller must not free or use b afterwards.
    _bstr_t owned(b, false);
    return tString(owned.str().c_str());
}

// Reads a text property: the target changes only when the read succeeds.
template <class F>
HRESULT gcReadText(tString& target, F read)
{
    BSTR b = nullptr;
    const HRESULT hr = read(&b);
    // Converted before the result is tested because gcText also frees the string: a getter that
    // allocates and then reports a failure leaks nothing.
    tString text = gcText(b);
    if (SUCCEEDED(hr))
        target = text;
    return hr;
}

// The number counterpart of gcReadText. The read goes into a local first, so a getter that writes
// its output and then fails can't disturb the target, which may already hold the null real or an
// earlier value.
template <class F>
HRESULT gcReadReal(double& target, F read)
{
    double v = 0.0;
    const HRESULT hr = read(&v);
    if (SUCCEEDED(hr))
        target = v;
    return hr;
}

// Real values read one after another while the running result is a success; each target
// changes only when its own read succeeds.
template <class I>
void gcReadReals(HRESULT& r, I* record,
                 std::initializer_list<std::pair<HRESULT (std::type_identity_t<I>::*)(double*), double*>> reads)
{
    for (const auto& read : reads) {
        if (FAILED(r))
            return;
        const auto get = read.first;
        r = gcReadReal(*read.second, [&](double* v) { return (record->*get)(v); });
    }
}

// The text comes from the string table by its id and is shown in a modal box, so a refused load
// waits for the user before it returns.
void gcMessage(unsigned id) { AfxMessageBox(LoadStr(id), MB_OK); }

// Replaces a name that is exactly "Default", case included, by string resource 320; other names
// pass through unchanged. The loader applies it to the coordinate system, zone and site names.
void gcDefaultRule(tString& name)
{
    if (std::strcmp(name.GetString(), "Default") == 0)
        name = tString(LoadStr(320));
}

// An exact comparison is enough, because the null real is assigned as a constant and not computed.
bool gcIsNull(double v) { return v == kNullDouble; }

// The item of a named value; null with gcMissing when the collection has no such name.
HRESULT gcItem(csdb::ICsdProjection* collection, const char* name, _com_ptr_t<csdb::ICsdParameter>& item)
{
    // A null collection raises instead of returning a status, so the property methods built on
    // this need a real collection even though they report other failures by HRESULT.
    if (!collection)
        _com_issue_error(E_POINTER);
    const _bstr_t n(name);
    HRESULT hr = collection->get_Parameter(static_cast<BSTR>(n), &item);
    // A success status without an item is folded into gcMissing as well, so after SUCCEEDED(hr)
    // callers can use item without a null test.
    if (hr == csdb::CSD_S_NOT_FOUND || (SUCCEEDED(hr) && !item))
        hr = gcMissing;
    return hr;
}

}  // namespace

// ---- named values of a projection ---------------------------------------------------------------

HRESULT tTolvarGeoParameters::GetDoubleProperty(csdb::ICsdProjection* collection, const char* name, double& value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    HRESULT hr = gcItem(collection, name, item);
    if (hr == gcMissing) {
        // A missing name overwrites the target with 0.0, not with the null real. A loaded field
        // may therefore read 0.0 where a freshly constructed parameter set would say "not given".
        value = 0.0;
        return S_OK;
    }
    if (FAILED(hr))
        return hr;
    _variant_t v;
    hr = item->get_Value(&v);
    if (FAILED(hr))
        return hr;
    // The component may hold the number in another variant type, such as an integer, so it is
    // converted in place. If the conversion fails, value keeps what the caller had.
    if (v.vt != VT_R8) {
        hr = VariantChangeType(&v, &v, 0, VT_R8);
        if (FAILED(hr))
            return hr;
    }
    value = v.dblVal;
    return S_OK;
}

HRESULT tTolvarGeoParameters::GetEnumProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t& value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    HRESULT hr = gcItem(collection, name, item);
    if (hr == gcMissing) {
        value = 0;
        return S_OK;
    }
    if (FAILED(hr))
        return hr;
    // An enumeration is read as the index of its selected item, so the item has to be a choice.
    // One that is not makes gcUse raise, rather than return a failure status.
    _com_ptr_t<csdb::ICsdChoice> choice = gcQuery<csdb::ICsdChoice>(item);
    LONG index = 0;
    hr = gcUse(choice)->get_Index(&index);
    if (SUCCEEDED(hr))
        value = index;
    return hr;
}

HRESULT tTolvarGeoParameters::GetBoolProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t& value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    HRESULT hr = gcItem(collection, name, item);
    // Unlike the other getters this one leaves value alone, so callers set their default first, as
    // the loader does with rectified = 0.
    if (hr == gcMissing)
        return S_OK;
    if (FAILED(hr))
        return hr;
    // The component keeps its two-valued settings as choices: the second item is "true".
    if (_com_ptr_t<csdb::ICsdChoice> choice = gcQuery<csdb::ICsdChoice>(item)) {
        LONG index = 0;
        hr = choice->get_Index(&index);
        // Only index 1 counts as true: index 0 gives 0, and so does an index of 2 or a negative
        // one.
        if (SUCCEEDED(hr))
            value = index == 1 ? 1 : 0;
        return hr;
    }
    _variant_t v;
    hr = item->get_Value(&v);
    if (FAILED(hr))
        return hr;
    // Items that are not choices are converted to a boolean, so a number other than zero arrives
    // as VARIANT_TRUE and is reported as 1.
    if (v.vt != VT_BOOL) {
        hr = VariantChangeType(&v, &v, 0, VT_BOOL);
        if (FAILED(hr))
            return hr;
    }
    value = v.boolVal == VARIANT_TRUE ? 1 : 0;
    return S_OK;
}

HRESULT tTolvarGeoParameters::GetStringProperty(csdb::ICsdProjection* collection, const char* name, tString& value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    HRESULT hr = gcItem(collection, name, item);
    if (hr == gcMissing) {
        value = tString();
        return S_OK;
    }
    if (FAILED(hr))
        return hr;
    _variant_t v;
    hr = item->get_Value(&v);
    if (FAILED(hr))
        return hr;
    if (v.vt != VT_BSTR) {
        hr = VariantChangeType(&v, &v, 0, VT_BSTR);
        if (FAILED(hr))
            return hr;
    }
    // The temporary _bstr_t makes its own copy of the text, because v still owns bstrVal and frees
    // it when it goes out of scope.
    value = tString(_bstr_t(v.bstrVal).str().c_str());
    return S_OK;
}

HRESULT tTolvarGeoParameters::PutDoubleProperty(csdb::ICsdProjection* collection, const char* name, double value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    const HRESULT hr = gcItem(collection, name, item);
    // A missing name comes back as gcMissing, not as success, although nothing was written. The
    // caller decides what that means: in GetCSIB the put helpers treat it as a failure and common
    // ignores it.
    if (FAILED(hr))
        return hr;
    return item->put_Value(_variant_t(value));
}

HRESULT tTolvarGeoParameters::PutBoolProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    const HRESULT hr = gcItem(collection, name, item);
    if (FAILED(hr))
        return hr;
    // Only the value 1 is written as true; 0, -1 and 2 all select the first item. Pass a
    // normalised flag, not a raw VARIANT_BOOL, whose true is -1.
    if (_com_ptr_t<csdb::ICsdChoice> choice = gcQuery<csdb::ICsdChoice>(item))
        return choice->put_Index(value == 1 ? 1 : 0);
    // A bare VARIANT needs no VariantClear here, since a boolean owns no memory.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value == 1 ? VARIANT_TRUE : VARIANT_FALSE;
    return item->put_Value(v);
}

HRESULT tTolvarGeoParameters::PutEnumProperty(csdb::ICsdProjection* collection, const char* name, std::int32_t value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    const HRESULT hr = gcItem(collection, name, item);
    if (FAILED(hr))
        return hr;
    // The value is the item's index, counted from 0, not a number of this class. Callers do the
    // mapping, as GetCSIB does for "System Type". As in GetEnumProperty, an item that is not a
    // choice raises.
    _com_ptr_t<csdb::ICsdChoice> choice = gcQuery<csdb::ICsdChoice>(item);
    return gcUse(choice)->put_Index(value);
}

HRESULT tTolvarGeoParameters::PutStringProperty(csdb::ICsdProjection* collection, const char* name, const tString& value)
{
    _com_ptr_t<csdb::ICsdParameter> item;
    const HRESULT hr = gcItem(collection, name, item);
    if (FAILED(hr))
        return hr;
    return item->put_Value(_variant_t(_bstr_t(value.GetString())));
}

// ---- from a block -----------------------------------------------------------------------------------

class tTolvarGeoParametersLoader {
public:
    // The loader fills the referenced object as it goes and takes nothing back on a refusal.
    // LoadCSIB hands it a working copy for that reason.
    explicit tTolvarGeoParametersLoader(tTolvarGeoParameters& p) : p_(p) {}
    // 1 loaded; 0 refused after the message.
    int Load(const COleVariant& csib, int requireZone);

private:
    // Shows the message and returns 0, so a refusal is one return statement. Callers that receive
    // 0 pass it up without a second message.
    int Fail(unsigned message)
    {
        gcMessage(message);
        return 0;
    }
    // Datum, Projection and Geoid report in two ways. A return of 0 means refused with the message
    // already shown, and Load must just return. A return of 1 with a failed r means that the
    // component failed silently and the message is still owed.
    int Datum(const _com_ptr_t<csdb::ICsdDatum>& datum, HRESULT& r);
    int Projection(const _com_ptr_t<csdb::ICsdZone>& zone, std::int32_t zoneKind, HRESULT& r);
    int Geoid(const _com_ptr_t<csdb::ICsdGeoid>& geoid, HRESULT& r);
    // Has no result to return: it leaves zone null when the site could not be read, and the caller
    // finds out when it uses the zone.
    void Site(const _com_ptr_t<csdb::ICsdZoneBasedSite>& site, _com_ptr_t<csdb::ICsdZone>& zone);

    tTolvarGeoParameters& p_;
    // Set by Site when the block carries that adjustment and consumed by Projection, which can
    // shift the origins only once the false origin is known. They are not reset, so a loader
    // serves a single Load.
    bool planeRead_ = false, heightRead_ = false;
};

// Parses the block into its top record and walks down from there: a site leads to its zone, and a
// zone to its datum, geoid and projection. A block may also hold just a datum or a geoid, in which
// case the zone parts are skipped. The order matters, since Projection needs the site origins and
// the names that were read before it.
int tTolvarGeoParametersLoader::Load(const COleVariant& csib, int requireZone)
{
    _com_ptr_t<csdb::ICsdCsib> block;
    if (FAILED(block.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB")) || !block)
        return Fail(59393);
    _com_ptr_t<csdb::ICsdRecord> top;
    // Success without a record is refused too, because what follows uses top directly.
    if (FAILED(block->Parse(csib, &top)) || !top)
        return Fail(59393);
    LONG kind = 0;
    if (FAILED(top->get_Type(&kind)))
        return Fail(59393);

    HRESULT r = S_OK;
    _com_ptr_t<csdb::ICsdZone> zone;
    _com_ptr_t<csdb::ICsdDatum> datum;
    _com_ptr_t<csdb::ICsdGeoid> geoid;
    std::int32_t zoneKind = 0;
    // The first matching branch wins. The zone, datum and geoid tests look at single bits, so
    // further bits in the kind don't matter; the datum carrier test needs every bit of 0x8003 set.
    // The site is compared as a whole value and may lie outside the 0x800 group.
    if ((kind & 0x800) == 0x800 || kind == csdb::kZoneBasedSite) {
        if (kind == csdb::kZoneBasedSite)
            Site(gcQuery<csdb::ICsdZoneBasedSite>(top), zone);
        else
            zone = gcQuery<csdb::ICsdZone>(top);
        // If Site gave up, zone is still null here. gcUse then raises, and LoadCSIB turns that
        // into message 59393.
        r = gcUse(zone)->get_Datum(&datum);
        if (SUCCEEDED(r)) {
            _com_ptr_t<csdb::ICsdZoneGroup> group;
            r = zone->get_ZoneGroup(&group);
            if (SUCCEEDED(r)) {
                // The group's name is optional: the result of the read is discarded and the
                // present name is kept when it fails. A missing group record is not optional and
                // raises.
                tString name = p_.CoordinateSystemName_;
                (void)gcReadText(name, [&](BSTR* b) { return gcUse(group)->get_Name(b); });
                gcDefaultRule(name);
                p_.CoordinateSystemName_ = name;
            }
        }
        if (SUCCEEDED(r)) {
            tString name = p_.ZoneName();
            // From here on a failed read counts, and it stops the reads that follow. Storing name
            // after a failure is harmless, since it still holds the value it started with, apart
            // from the "Default" replacement.
            r = gcReadText(name, [&](BSTR* b) { return zone->get_Name(b); });
            gcDefaultRule(name);
            p_.ZoneName(name);
        }
        if (SUCCEEDED(r)) {
            tString key = p_.ZoneKey();
            r = gcReadText(key, [&](BSTR* b) { return zone->get_Key(b); });
            p_.ZoneKey(key);
        }
        if (SUCCEEDED(r)) {
            LONG k = 0;
            r = zone->get_Type(&k);
            // The zone's kind is kept apart from the kind of the top record, which for a site
            // block says only that it is a site. Projection chooses its case from this value.
            zoneKind = k;
        }
        if (SUCCEEDED(r))
            r = zone->get_Geoid(&geoid);
    } else if ((kind & 0x200) == 0x200) {
        datum = gcQuery<csdb::ICsdDatum>(top);
    } else if ((kind & 0x8003) == 0x8003) {
        // This kind of record only carries a datum. A record without the carrier interface raises
        // in gcUse.
        r = gcUse(gcQuery<csdb::ICsdDatumCarrier>(top))->get_Datum(&datum);
    } else if ((kind & 0x400) == 0x400) {
        geoid = gcQuery<csdb::ICsdGeoid>(top);
    } else {
        return Fail(50522);
    }
    if (FAILED(r))
        return Fail(59393);
    // A caller that needs a projection gets the same message here as for an unknown kind of block,
    // because a block with only a datum or a geoid parsed correctly but is of no use to it.
    if (requireZone && !zone)
        return Fail(50522);

    if (zone) {
        _com_ptr_t<csdb::ICsdDisplaySettings> orientation = gcQuery<csdb::ICsdDisplaySettings>(zone);
        if (!orientation)
            return Fail(59393);
        // Works on a copy of the conventions so that the four numbered settings, which the block
        // does not supply, survive the store below.
        tTolvarAziParameters azi = p_.AziParameters();
        VARIANT_BOOL flag = VARIANT_FALSE;
        r = orientation->get_SouthAzimuth(&flag);
        // The comparison with 0 turns VARIANT_TRUE, which is -1, into 1, so the stored conventions
        // hold 0 or 1.
        if (SUCCEEDED(r))
            azi.SouthAzimuth(flag != 0);
        if (SUCCEEDED(r)) {
            r = orientation->get_IncreasesSouth(&flag);
            if (SUCCEEDED(r))
                azi.IncreasesSouth(flag != 0);
        }
        if (SUCCEEDED(r)) {
            r = orientation->get_IncreasesWest(&flag);
            if (SUCCEEDED(r))
                azi.IncreasesWest(flag != 0);
        }
        p_.AziParameters(azi);
        if (SUCCEEDED(r)) {
            r = orientation->get_SouthAzimuth(&flag);
            // The zone orientation encodes the same flag as a code, 2 when SouthAzimuth is set and
            // 1 when it is not. Its two real values follow at the end of Projection, once the
            // false origin has been read.
            if (SUCCEEDED(r))
                p_.zoneOrientation_.SetFirstCode(flag ? 2 : 1);
        }
    }

    if (SUCCEEDED(r) && datum && !Datum(datum, r))
        return 0;

    if (zone) {
        _com_ptr_t<csdb::ICsdShiftGrid> shift = gcQuery<csdb::ICsdShiftGrid>(zone);
        if (!shift)
            return Fail(59393);
        r = gcReadText(p_.shiftGridName_, [&](BSTR* b) { return shift->get_ShiftGridFileName(b); });
        // The name is what counts for the computation; the description is only looked up in the
        // grid file. A file that can't be opened or has an empty description therefore refuses
        // nothing and leaves the present description in place.
        if (!p_.shiftGridName_.IsEmpty()) {
            tShiftGridFileReader reader;
            if (reader.Open(tOSDirectory::Mirosk(), p_.shiftGridName_)) {
                const tString d = reader.Description();
                reader.Close();
                if (!d.IsEmpty())
                    p_.shiftGridDesc_ = d;
            }
        }
        // Runs after Datum and Site, so the adjustment origins are ready to be shifted and the
        // site and zone names are ready to be compared.
        if (!Projection(zone, zoneKind, r))
            return 0;
    }
    if (FAILED(r))
        return Fail(59393);

    // The geoid comes either from the zone or directly from the top record. A null one means the
    // block names no geoid, and the geoid fields stay as they were.
    if (geoid && !Geoid(geoid, r))
        return 0;
    if (FAILED(r))
        return Fail(59393);
    return 1;
}

// Reads the name, the ellipsoid and the transformation, bringing both parameter methods to one
// direction so that the rest of the class need not store it. Message 50523 means a datum kind this
// class does not know; 59393 means a record that could not be read.
int tTolvarGeoParametersLoader::Datum(const _com_ptr_t<csdb::ICsdDatum>& datum, HRESULT& r)
{
    r = gcReadText(p_.DatumName_, [&](BSTR* b) { return datum->get_Name(b); });
    _com_ptr_t<csdb::ICsdEllipsoid> ellipsoid;
    if (SUCCEEDED(r))
        r = datum->get_Ellipsoid(&ellipsoid);
    LONG kind = 0;
    if (SUCCEEDED(r))
        r = datum->get_Type(&kind);
    // The component hands out its WGS-84 datum without an ellipsoid record: it is WGS-84's own.
    const bool wgs84Ellipsoid = SUCCEEDED(r) && kind == csdb::kWgs84Datum && !ellipsoid;
    // For other datums gcUse raises when the ellipsoid record is missing, so a datum without one
    // is refused as malformed. With the built-in WGS-84 ellipsoid the ellipsoid name is left as it
    // was.
    if (SUCCEEDED(r) && !wgs84Ellipsoid)
        r = gcReadText(p_.EllipsoidName_, [&](BSTR* b) { return gcUse(ellipsoid)->get_Name(b); });
    if (SUCCEEDED(r)) {
        switch (kind) {
        case csdb::kMolodensky: {
            p_.DatumMethodID_ = tTolvarGeoParameters::dmMolodensky;
            _com_ptr_t<csdb::ICsdMolodenskyDatum> m = gcQuery<csdb::ICsdMolodenskyDatum>(datum);
            using M = csdb::ICsdMolodenskyDatum;
            gcReadReals(r, gcUse(m),
                        {{&M::get_TranslationX, &p_.DatumTranslationX_},
                         {&M::get_TranslationY, &p_.DatumTranslationY_},
                         {&M::get_TranslationZ, &p_.DatumTranslationZ_}});
            LONG direction = 0;
            if (SUCCEEDED(r))
                r = m->get_Direction(&direction);
            // Translations are kept in the sense of direction 0, which is also the direction
            // GetCSIB writes. Reversing a pure translation only changes its signs: an X of 84
            // stored with direction 1 becomes -84.
            if (SUCCEEDED(r) && direction == 1) {
                p_.DatumTranslationX_ *= -1.0;
                p_.DatumTranslationY_ *= -1.0;
                p_.DatumTranslationZ_ *= -1.0;
            }
            break;
        }
        case csdb::kMultipleRegression: {
            p_.DatumMethodID_ = tTolvarGeoParameters::dmMultipleRegression;
            _com_ptr_t<csdb::ICsdMultipleRegressionDatum> m = gcQuery<csdb::ICsdMultipleRegressionDatum>(datum);
            r = gcReadText(p_.DatumMRParamFileName_, [&](BSTR* b) { return gcUse(m)->get_ParameterFileName(b); });
            break;
        }
        case csdb::kSevenParameter: {
            p_.DatumMethodID_ = tTolvarGeoParameters::dmSevenParameter;
            _com_ptr_t<csdb::ICsdSevenParameterDatum> s = gcQuery<csdb::ICsdSevenParameterDatum>(datum);
            csdb::ICsdSevenParameterDatum* d = gcUse(s);
            // The same seven addresses serve the reads and the direction change, so their order
            // must stay translations X, Y, Z, rotations X, Y, Z, then scale.
            double* targets[7] = {&p_.DatumTranslationX_, &p_.DatumTranslationY_, &p_.DatumTranslationZ_,
                                  &p_.DatumRotationX_,    &p_.DatumRotationY_,    &p_.DatumRotationZ_,
                                  &p_.DatumScaleFactor_};
            using D = csdb::ICsdSevenParameterDatum;
            gcReadReals(r, d,
                        {{&D::get_TranslationX, targets[0]},
                         {&D::get_TranslationY, targets[1]},
                         {&D::get_TranslationZ, targets[2]},
                         {&D::get_RotationX, targets[3]},
                         {&D::get_RotationY, targets[4]},
                         {&D::get_RotationZ, targets[5]},
                         {&D::get_ScaleFactor, targets[6]}});
            LONG direction = 0;
            if (SUCCEEDED(r))
                r = d->get_Direction(&direction);
            // With rotations and a scale involved, flipping signs does not give an exact inverse,
            // so the converter handles the seven values together. It takes the forward set first,
            // and the reverse call then works on the same fields.
            if (SUCCEEDED(r) && direction == 1) {
                tSevenParameterDirectionConverter converter;
                converter.ForwardParameters(*targets[0], *targets[1], *targets[2], *targets[3], *targets[4],
                                            *targets[5], *targets[6]);
                converter.ReverseParameters(*targets[0], *targets[1], *targets[2], *targets[3], *targets[4],
                                            *targets[5], *targets[6]);
            }
            break;
        }
        case csdb::kDatumGrid: {
            p_.DatumMethodID_ = tTolvarGeoParameters::dmGrid;
            _com_ptr_t<csdb::ICsdGridDatum> g = gcQuery<csdb::ICsdGridDatum>(datum);
            r = gcReadText(p_.DatumLatGridFileName_, [&](BSTR* b) { return gcUse(g)->get_LatitudeGridFileName(b); });
            if (SUCCEEDED(r))
                r = gcReadText(p_.DatumLongGridFileName_, [&](BSTR* b) { return g->get_LongitudeGridFileName(b); });
            VARIANT_BOOL height = VARIANT_FALSE;
            if (SUCCEEDED(r))
                r = g->get_HasHeightGrid(&height);
            // The height grid is optional within a grid datum. Its name is read into a result of
            // its own, so a failed read leaves the datum without a height shift instead of
            // refusing the block. The flag is raised together with the name, because GetCSIB
            // writes the name only when the flag is set.
            if (SUCCEEDED(r) && height == VARIANT_TRUE) {
                BSTR b = nullptr;
                const HRESULT h = g->get_HeightGridFileName(&b);
                // Converted before h is tested, since gcText also frees the string.
                tString name = gcText(b);
                if (SUCCEEDED(h)) {
                    p_.DatumHeightGridFileName_ = name;
                    p_.isHeightShiftDefined_ = 1;
                }
            }
            break;
        }
        case csdb::kWgs84Datum:
            // A WGS-84 datum is stored as a Molodensky shift of zero, so the loader does not
            // produce dmWGS84, and writing the loaded parameters back gives a Molodensky record
            // with three zero translations.
            p_.DatumMethodID_ = tTolvarGeoParameters::dmMolodensky;
            p_.DatumTranslationX_ = p_.DatumTranslationY_ = p_.DatumTranslationZ_ = 0.0;
            break;
        default: return Fail(50523);
        }
    }
    if (FAILED(r))
        return Fail(59393);
    // The defining axis 6378137 m and the flattening 1/298.257223563 give 6378137 * (1 -
    // 1/298.257223563) = 6356752.314245179 m for the minor axis. A WGS-84 datum that does come
    // with an ellipsoid record takes the ordinary reads below.
    if (wgs84Ellipsoid) {
        p_.EllipsoidSemiMajorAxis_ = 6378137.0;
        p_.EllipsoidSemiMinorAxis_ = 6356752.314245179;
        p_.ellipsoid_ = tEllipsoid(p_.EllipsoidSemiMajorAxis_, p_.EllipsoidSemiMinorAxis_, eptSemiMinorAxis);
        return 1;
    }
    r = gcReadReal(p_.EllipsoidSemiMajorAxis_, [&](double* v) { return gcUse(ellipsoid)->get_SemiMajorAxis(v); });
    if (SUCCEEDED(r))
        r = gcReadReal(p_.EllipsoidSemiMinorAxis_, [&](double* v) { return ellipsoid->get_SemiMinorAxis(v); });
    // The derived ellipsoid object is rebuilt only from two given axes. With a null axis the
    // previous object stays, as 1e308 would make a meaningless ellipsoid.
    if (SUCCEEDED(r) && !gcIsNull(p_.EllipsoidSemiMajorAxis_) && !gcIsNull(p_.EllipsoidSemiMinorAxis_))
        p_.ellipsoid_ = tEllipsoid(p_.EllipsoidSemiMajorAxis_, p_.EllipsoidSemiMinorAxis_, eptSemiMinorAxis);
    return 1;
}

// Maps the component's zone kind to this class's projection id and reads the named values of that
// kind. GetCSIB holds the inverse mapping, so a new kind or a changed name has to be entered in
// both, and in ProjectionRecordType as well.
int tTolvarGeoParametersLoader::Projection(const _com_ptr_t<csdb::ICsdZone>& zone, std::int32_t zoneKind, HRESULT& r)
{
    _com_ptr_t<csdb::ICsdProjection> collection;
    r = zone->get_Projection(&collection);
    // A zone without a projection collection is not refused here. r carries the result of
    // get_Projection, and Load decides from it.
    if (!collection)
        return 1;
    csdb::ICsdProjection* c = collection.GetInterfacePtr();
    using P = tTolvarGeoParameters;
    (void)gcReadText(p_.projectionName_, [&](BSTR* b) { return zone->get_ProjectionName(b); });
    // These names are asked of every kind; one that a kind does not have reads as 0.0.
    r = P::GetDoubleProperty(c, "Central Latitude", p_.ProjectionCentralLatitude_);
    r = P::GetDoubleProperty(c, "Central Longitude", p_.ProjectionCentralLongitude_);
    r = P::GetDoubleProperty(c, "False Northing", p_.ProjectionFalseNorthing_);
    r = P::GetDoubleProperty(c, "False Easting", p_.ProjectionFalseEasting_);
    // These three kinds, ids 1, 5 and 26, have no scale factor, so the field is left as it was
    // instead of being set to 0.0. GetCSIB skips the same three when writing.
    if (zoneKind != csdb::kAlbers && zoneKind != csdb::kLambertTwoParallel && zoneKind != csdb::kGridProjection)
        r = P::GetDoubleProperty(c, "Scale Factor", p_.ProjectionScaleFactor_);

    // "Origin Type" 0 is the origin at the equator, 1 at the centre of the projection.
    const auto originType = [&]() -> int {
        // Returns 0 only after a refusal has been shown. A failed read returns 1 and leaves the
        // failure in r, so callers have to check both. The stored flag is the opposite of the
        // index: index 0 gives 1, index 1 gives 0.
        std::int32_t origin = 0;
        r = P::GetEnumProperty(c, "Origin Type", origin);
        if (FAILED(r))
            return 1;
        if (origin != 0 && origin != 1)
            return Fail(50524);
        p_.ProjectionObliqueMercatorOriginAtEquator_ = origin == 0 ? 1 : 0;
        return 1;
    };
    switch (zoneKind) {
    case csdb::kAlbers:
    case csdb::kLambertTwoParallel:
        p_.ProjectionID_ = zoneKind == csdb::kAlbers ? 1 : 5;
        // The northern parallel goes into parallel 1 and the southern into parallel 2, written
        // straight to the fields. GetCSIB writes them back under the same names, so the pair must
        // not be swapped on one side alone.
        r = P::GetDoubleProperty(c, "Northern Parallel", p_.parallel1_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Southern Parallel", p_.parallel2_);
        break;
    case csdb::kCassini: p_.ProjectionID_ = 2; break;
    case csdb::kLambertOneParallel: p_.ProjectionID_ = 4; break;
    case csdb::kNZMapGrid: p_.ProjectionID_ = 7; break;
    case csdb::kObliqueConformalCylindrical: p_.ProjectionID_ = 8; break;
    case csdb::kObliqueStereographic: p_.ProjectionID_ = 12; break;
    case csdb::kRDStereographic: p_.ProjectionID_ = 16; break;
    case csdb::kTransverseMercator: p_.ProjectionID_ = 21; break;
    case csdb::kHungarian: p_.ProjectionID_ = 24; break;
    case csdb::kDoubleStereographic: p_.ProjectionID_ = 25; break;
    case csdb::kKrovak:
        p_.ProjectionID_ = 3;
        r = P::GetDoubleProperty(c, "Ferro Constant", p_.ProjectionFerroConstant_);
        break;
    case csdb::kMercator:
        p_.ProjectionID_ = 6;
        // A null central latitude means the equator for Mercator. GetCSIB makes the same
        // substitution when it writes kind 6.
        if (gcIsNull(p_.ProjectionCentralLatitude_))
            p_.ProjectionCentralLatitude_ = 0.0;
        break;
    case csdb::kObliqueMercatorAngle: {
        if (!originType())
            return 0;
        if (FAILED(r))
            break;
        // Two settings select one of four ids. Azimuth type 0 gives 9, or 18 when rectified; type
        // 1 gives 10, or 19 when rectified. The component uses the one name "Azimuth" in both
        // cases, but the number belongs in the azimuth field for type 0 and in the convergence
        // field for type 1.
        std::int32_t azimuthType = 0, rectified = 0;
        r = P::GetEnumProperty(c, "Azimuth Type", azimuthType);
        if (FAILED(r))
            break;
        r = P::GetBoolProperty(c, "Rectified", rectified);
        if (azimuthType == 0) {
            p_.ProjectionID_ = rectified ? 18 : 9;
            r = P::GetDoubleProperty(c, "Azimuth", p_.ProjectionAzimuth_);
        } else if (azimuthType == 1) {
            p_.ProjectionID_ = rectified ? 19 : 10;
            r = P::GetDoubleProperty(c, "Azimuth", p_.ProjectionConvergence_);
        } else {
            return Fail(50524);
        }
        break;
    }
    case csdb::kPlane:
        p_.ProjectionID_ = 13;
        r = P::GetDoubleProperty(c, "Rotation About Origin", p_.ProjectionRotationAboutOrigin_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Height Above Ellipsoid", p_.ProjectionCentralHeightAboveEllipsoid_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Height Above Geoid", p_.ProjectionCentralHeightAboveGeoid_);
        break;
    case csdb::kPolarStereographic: {
        // The tolerance is about 0.0001 arc second, or some 3 mm on the ground, which absorbs the
        // rounding of 90 degrees in radians. Latitude +90 gives id 14 and -90 gives id 15.
        const double lat = p_.ProjectionCentralLatitude_, h = 90 * 0.017453292519943295;
        if (!gcIsNull(lat) && std::fabs(lat - h) < 4.848132716049382e-10)
            p_.ProjectionID_ = 14;
        else if (!gcIsNull(lat) && std::fabs(lat + h) < 4.848132716049382e-10)
            p_.ProjectionID_ = 15;
        else
            return Fail(50524);
        // Ids 14 and 15 stand for the Universal Polar Stereographic zones with their fixed
        // constants: longitude 0, both false coordinates 2000000 m and scale 0.994. The values are
        // constants rather than results, so they are compared exactly, and a polar projection with
        // others is refused.
        if (p_.ProjectionCentralLongitude_ != 0.0 || p_.ProjectionFalseNorthing_ != 2000000.0 ||
            p_.ProjectionFalseEasting_ != 2000000.0 || p_.ProjectionScaleFactor_ != 0.994)
            return Fail(50524);
        break;
    }
    case csdb::kUKNationalGrid:
        p_.ProjectionID_ = 22;
        r = P::GetStringProperty(c, "North Shift Grid File Name", p_.northGridName_);
        if (SUCCEEDED(r))
            r = P::GetStringProperty(c, "East Shift Grid File Name", p_.eastGridName_);
        // Descriptions are looked up only when both grids are named. An empty answer leaves the
        // previous description, because the names alone are enough to compute with.
        if (!p_.northGridName_.IsEmpty() && !p_.eastGridName_.IsEmpty()) {
            const tString folder = tOSDirectory::Mirosk();
            tString d = tTolvarGeoParameters::ProjectionGridDescription(folder, p_.northGridName_);
            if (!d.IsEmpty())
                p_.northGridDesc_ = d;
            d = tTolvarGeoParameters::ProjectionGridDescription(folder, p_.eastGridName_);
            if (!d.IsEmpty())
                p_.eastGridDesc_ = d;
        }
        break;
    case csdb::kDenmark: {
        p_.ProjectionID_ = 23;
        std::int32_t type = 0;
        r = P::GetEnumProperty(c, "System Type", type);
        // The component counts the system types from 0 and this class from 1: index 0 is kept as 1
        // and index 2 as 3. The field's -1 still means "not given", and GetCSIB subtracts the 1
        // again.
        p_.ProjectionDenmarkType_ = type + 1;
        break;
    }
    case csdb::kObliqueMercatorTwoPoints: {
        std::int32_t rectified = 0;
        r = P::GetBoolProperty(c, "Rectified", rectified);
        if (FAILED(r))
            break;
        // Ids 17 and 11 differ only in whether the coordinates are rectified. The id is set before
        // the origin type is read, and the two points follow only while r is a success.
        p_.ProjectionID_ = rectified ? 17 : 11;
        if (!originType())
            return 0;
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Point One Latitude", p_.ProjectionPoint1Latitude_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Point One Longitude", p_.ProjectionPoint1Longitude_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Point Two Latitude", p_.ProjectionPoint2Latitude_);
        if (SUCCEEDED(r))
            r = P::GetDoubleProperty(c, "Point Two Longitude", p_.ProjectionPoint2Longitude_);
        break;
    }
    case csdb::kGridProjection: {
        p_.ProjectionID_ = 26;
        std::int32_t uses = 0;
        r = P::GetEnumProperty(c, "Uses Combined Grid File", uses);
        // Index 0 is the "yes" of this choice, the reverse of the booleans, where the second item
        // is true. A collection without the name also reads as 0 and so takes the same path; with
        // another index the file name is not read.
        if (SUCCEEDED(r) && uses == 0)
            r = P::GetStringProperty(c, "Combined Projection Grid File Name", p_.projectionGridName_);
        if (!p_.projectionGridName_.IsEmpty()) {
            tProjectionGridFileReader reader;
            if (reader.Open(tOSDirectory::Mirosk(), p_.projectionGridName_)) {
                const tString d = reader.Description();
                reader.Close();
                if (!d.IsEmpty())
                    p_.projectionGridDesc_ = d;
            }
        }
        break;
    }
    default: return Fail(50524);
    }

    p_.zoneOrientation_.SetFirstReal(p_.ProjectionFalseNorthing_);
    p_.zoneOrientation_.SetSecondReal(p_.ProjectionFalseEasting_);
    // The component keeps adjustment origins as full grid coordinates, while this class keeps them
    // relative to the false origin. With a false easting of 500000, a stored origin easting of
    // 512000 becomes 12000. Only adjustments actually read are shifted: the zero origin of an
    // absent one would otherwise turn into -500000 and no longer compare as the identity.
    if (planeRead_ || heightRead_) {
        tTolvarSiteAdjustmentParameters s = p_.site_;
        if (planeRead_) {
            s.PlaneOriginEasting(s.PlaneOriginEasting() - p_.ProjectionFalseEasting_);
            s.PlaneOriginNorthing(s.PlaneOriginNorthing() - p_.ProjectionFalseNorthing_);
        }
        if (heightRead_) {
            s.HeightOriginEasting(s.HeightOriginEasting() - p_.ProjectionFalseEasting_);
            s.HeightOriginNorthing(s.HeightOriginNorthing() - p_.ProjectionFalseNorthing_);
        }
        p_.site_ = s;
    }
    // GetCSIB gives an unnamed site the name of its zone, so an equal name is taken as "no name of
    // its own" and cleared. Both names have passed gcDefaultRule by now, so two defaults compare
    // equal.
    if (std::strcmp(p_.SiteName_.GetString(), p_.ZoneName_.GetString()) == 0)
        p_.SiteName_ = tString();
    return 1;
}

// The site's location, ground coordinates and adjustments, then its zone. The site's reads keep a
// result of their own: a failed read stops them and leaves no zone, which the zone reads then meet.
void tTolvarGeoParametersLoader::Site(const _com_ptr_t<csdb::ICsdZoneBasedSite>& siteRef,
                                      _com_ptr_t<csdb::ICsdZone>& zone)
{
    using S = csdb::ICsdZoneBasedSite;
    S* site = gcUse(siteRef);
    VARIANT_BOOL flag = VARIANT_FALSE;
    HRESULT s = site->get_HasSiteLocation(&flag);
    // The location is optional: without the flag the three fields stay as they are and the reads
    // go on.
    if (SUCCEEDED(s) && flag)
        gcReadReals(s, site,
                    {{&S::get_SiteLatitude, &p_.SiteLocationLatitude_},
                     {&S::get_SiteLongitude, &p_.SiteLocationLongitude_},
                     {&S::get_SiteHeight, &p_.SiteLocationHeight_}});
    if (SUCCEEDED(s)) {
        s = site->get_ComputedScaleFactor(&flag);
        // The sign-extended flag is stored as it is, so true is kept as -1 here, not as 1. Test
        // this field against zero.
        if (SUCCEEDED(s))
            p_.GroundCoordinatesIsComputedScaleFactor_ = static_cast<std::int16_t>(flag);
    }
    gcReadReals(s, site,
                {{&S::get_GroundScaleFactor, &p_.GroundCoordinatesScaleFactor_},
                 {&S::get_FalseEastingOffset, &p_.GroundCoordinatesFalseEastingOffset_},
                 {&S::get_FalseNorthingOffset, &p_.GroundCoordinatesFalseNorthingOffset_}});

    using A = tTolvarSiteAdjustmentParameters;
    // Starts as the identity, so an adjustment whose flag is clear replaces the earlier one with
    // "no adjustment".
    A a;
    // An adjustment whose flag is set: its values, and a note that it was read.
    const auto adjustment = [&](HRESULT (S::*present)(VARIANT_BOOL*), bool& noted,
                                std::initializer_list<std::pair<HRESULT (S::*)(double*), void (A::*)(double)>> reads) {
        if (FAILED(s))
            return;
        s = (site->*present)(&flag);
        if (FAILED(s) || !flag)
            return;
        // Noted before the values are read, because from here on the origins have to be shifted by
        // Projection. A value whose read fails keeps its identity default and does not stop the
        // others.
        noted = true;
        for (const auto& [get, set] : reads) {
            double v = 0.0;
            if (SUCCEEDED((site->*get)(&v)))
                (a.*set)(v);
        }
    };
    adjustment(&S::get_PlaneAdjustment, planeRead_,
               {{&S::get_PlaneOriginNorthing, &A::PlaneOriginNorthing},
                {&S::get_PlaneOriginEasting, &A::PlaneOriginEasting},
                {&S::get_PlaneRotation, &A::PlaneRotationAboutOrigin},
                {&S::get_PlaneTranslationNorth, &A::PlaneTranslationNorth},
                {&S::get_PlaneTranslationEast, &A::PlaneTranslationEast},
                {&S::get_PlaneScaleFactor, &A::PlaneScaleFactor}});
    adjustment(&S::get_HeightAdjustment, heightRead_,
               {{&S::get_HeightOriginNorthing, &A::HeightOriginNorthing},
                {&S::get_HeightOriginEasting, &A::HeightOriginEasting},
                {&S::get_HeightAboveOrigin, &A::HeightHeightAboveOrigin},
                {&S::get_HeightSlopeNorth, &A::HeightUnitSlopeNorth},
                {&S::get_HeightSlopeEast, &A::HeightUnitSlopeEast}});
    if (SUCCEEDED(s)) {
        // Stored only after both adjustments went through. The origins in it are still full grid
        // coordinates until Projection subtracts the false origin.
        p_.site_ = a;
        (void)gcReadText(p_.SiteName_, [&](BSTR* b) { return site->get_Name(b); });
        gcDefaultRule(p_.SiteName_);
        // The zone is fetched last, so a null zone tells Load that something before it failed.
        s = site->get_Zone(&zone);
    }
}

int tTolvarGeoParametersLoader::Geoid(const _com_ptr_t<csdb::ICsdGeoid>& geoid, HRESULT& r)
{
    tString name;
    r = gcReadText(name, [&](BSTR* b) { return geoid->get_Name(b); });
    // A failed read returns 1, not 0: no message has been shown yet, and Load shows it after
    // looking at r.
    if (FAILED(r))
        return 1;
    p_.GeoidName_ = name;
    LONG kind = 0;
    r = geoid->get_Type(&kind);
    if (FAILED(r))
        return 1;
    if (kind == csdb::kGeoidGrid) {
        p_.GeoidMethodID_ = tTolvarGeoParameters::gmGrid;
        _com_ptr_t<csdb::ICsdGeoidGrid> g = gcQuery<csdb::ICsdGeoidGrid>(geoid);
        r = gcReadText(p_.GeoidGridFileName_, [&](BSTR* b) { return gcUse(g)->get_GridFileName(b); });
    } else if (kind == csdb::kConstantSeparation) {
        p_.GeoidMethodID_ = tTolvarGeoParameters::gmConstantSeparation;
        _com_ptr_t<csdb::ICsdConstantSeparation> s = gcQuery<csdb::ICsdConstantSeparation>(geoid);
        r = gcReadReal(p_.GeoidConstantSeparation_, [&](double* v) { return gcUse(s)->get_Separation(v); });
    } else {
        // Kinds other than a grid or a constant separation are refused, so loading does not set
        // gmOther.
        return Fail(50525);
    }
    return 1;
}

int tTolvarGeoParameters::LoadCSIB(const COleVariant& csib, int requireZone)
{
    // The walk fills a copy: a refused block leaves these parameters as they were.
    tTolvarGeoParameters loaded(*this);
    // A refusal shows one message whichever way it happens: a returned 0 comes after its message,
    // and a raised _com_error is reported in the handler. Other exception types pass through to
    // the caller, with these parameters still unchanged.
    try {
        tTolvarGeoParametersLoader loader(loaded);
        if (!loader.Load(csib, requireZone))
            return 0;
    } catch (const _com_error&) {
        // A record the walk needs is missing (a datum without ellipsoid, say): a malformed block.
        gcMessage(59393);
        return 0;
    }
    *this = loaded;
    return 1;
}

// ---- to a block -------------------------------------------------------------------------------------

namespace {

// Creates a record by the short name of its class. Success without an object is reported as
// E_NOINTERFACE, so callers need only test the result.
template <class I>
HRESULT gcCreate(const char* className, _com_ptr_t<I>& out)
{
    const std::string progId = std::string("Corvane.CoordinateSystemDatabase.") + className;
    const HRESULT hr = out.CreateInstance(progId.c_str());
    if (SUCCEEDED(hr) && !out)
        return E_NOINTERFACE;
    return hr;
}

// Writes a name through put_Name of any record interface.
template <class I>
HRESULT gcPutName(I* record, const tString& text)
{
    if (!record)
        _com_issue_error(E_POINTER);
    // The local keeps the string alive during the call; the cast hands over its pointer, not its
    // ownership.
    _bstr_t b(text.GetString());
    return record->put_Name(static_cast<BSTR>(b));
}

// Real values written one after another while the running result is a success.
template <class I>
void gcWriteReals(HRESULT& r, I* record,
                  std::initializer_list<std::pair<HRESULT (std::type_identity_t<I>::*)(double), double>> writes)
{
    // The writing twin of gcReadReals: a failed r on entry skips the writes, and the first failure
    // stops the rest and stays in r.
    for (const auto& [put, value] : writes) {
        if (FAILED(r))
            return;
        r = (record->*put)(value);
    }
}

}  // namespace

// Builds the records from the inside out: ellipsoid, datum, geoid, zone with its projection and,
// where needed, a site around the zone. The block is made from the outermost record. Failures
// return 0 without a message, unlike LoadCSIB, so telling the user is up to the caller.
int tTolvarGeoParameters::GetCSIB(COleVariant& csib, int forceSite, int version14) const
{
    if (!IsFullySpecified())
        return 0;
    try {
        // Copies, because a missing false origin may be filled in from the component below while
        // these parameters stay unchanged. The same two numbers later shift the adjustment
        // origins, so both uses must see the completed values.
        double fn = ProjectionFalseNorthing_, fe = ProjectionFalseEasting_;
        HRESULT r = S_OK;

        _com_ptr_t<csdb::ICsdEllipsoid> ellipsoid;
        if (FAILED(gcCreate("EllipsoidRecord", ellipsoid)))
            return 0;

        _com_ptr_t<csdb::ICsdDatum> datum;
        switch (DatumMethodID_) {
        case dmGrid: {
            _com_ptr_t<csdb::ICsdGridDatum> g;
            if (FAILED(gcCreate("GridDatumRecord", g)))
                return 0;
            r = g->put_LatitudeGridFileName(_bstr_t(DatumLatGridFileName_.GetString()));
            if (SUCCEEDED(r))
                r = g->put_LongitudeGridFileName(_bstr_t(DatumLongGridFileName_.GetString()));
            if (SUCCEEDED(r))
                r = g->put_HasHeightGrid(static_cast<VARIANT_BOOL>(isHeightShiftDefined_ & 0xFFFF));
            // The height grid's name is written only together with its flag, matching how Datum
            // reads it.
            if (SUCCEEDED(r) && isHeightShiftDefined_)
                r = g->put_HeightGridFileName(_bstr_t(DatumHeightGridFileName_.GetString()));
            datum = gcQuery<csdb::ICsdDatum>(g);
            break;
        }
        case dmMolodensky: {
            _com_ptr_t<csdb::ICsdMolodenskyDatum> m;
            if (FAILED(gcCreate("MolodenskyDatumRecord", m)))
                return 0;
            using M = csdb::ICsdMolodenskyDatum;
            // Direction 0 is the sense in which Datum stores the translations, including those it
            // had to reverse. Writing another direction here would apply them the wrong way round.
            r = m->put_Direction(0);
            gcWriteReals(r, m.GetInterfacePtr(),
                         {{&M::put_TranslationX, DatumTranslationX_},
                          {&M::put_TranslationY, DatumTranslationY_},
                          {&M::put_TranslationZ, DatumTranslationZ_}});
            if (SUCCEEDED(r))
                datum = gcQuery<csdb::ICsdDatum>(m);
            break;
        }
        case dmMultipleRegression: {
            _com_ptr_t<csdb::ICsdMultipleRegressionDatum> m;
            if (FAILED(gcCreate("MultipleRegressionDatumRecord", m)))
                return 0;
            r = m->put_ParameterFileName(_bstr_t(DatumMRParamFileName_.GetString()));
            if (SUCCEEDED(r))
                datum = gcQuery<csdb::ICsdDatum>(m);
            break;
        }
        case dmSevenParameter: {
            _com_ptr_t<csdb::ICsdSevenParameterDatum> s;
            if (FAILED(gcCreate("SevenParameterDatumRecord", s)))
                return 0;
            using D = csdb::ICsdSevenParameterDatum;
            // As for Molodensky, the loaded values have already been converted to direction 0.
            r = s->put_Direction(0);
            gcWriteReals(r, s.GetInterfacePtr(),
                         {{&D::put_TranslationX, DatumTranslationX_},
                          {&D::put_TranslationY, DatumTranslationY_},
                          {&D::put_TranslationZ, DatumTranslationZ_},
                          {&D::put_RotationX, DatumRotationX_},
                          {&D::put_RotationY, DatumRotationY_},
                          {&D::put_RotationZ, DatumRotationZ_},
                          {&D::put_ScaleFactor, DatumScaleFactor_}});
            if (SUCCEEDED(r))
                datum = gcQuery<csdb::ICsdDatum>(s);
            break;
        }
        case dmWGS84: {
            _com_ptr_t<csdb::ICsdWgs84Datum> w;
            if (FAILED(gcCreate("WGS84DatumRecord", w)))
                return 0;
            datum = gcQuery<csdb::ICsdDatum>(w);
            break;
        }
        default: return 0;
        }
        // A single test for the whole switch: r catches a failed write, and the null test a record
        // that does not offer the general datum interface.
        if (FAILED(r) || !datum)
            return 0;

        (void)ellipsoid->Define(EllipsoidSemiMajorAxis_, 1, EllipsoidSemiMinorAxis_);
        r = gcPutName(ellipsoid.GetInterfacePtr(), EllipsoidName_);
        if (SUCCEEDED(r))
            r = gcPutName(datum.GetInterfacePtr(), DatumName_);
        if (SUCCEEDED(r))
            r = datum->put_Ellipsoid(ellipsoid);
        if (FAILED(r))
            return 0;

        // Stays null for gmNone and gmOther, and the zone is then given a null geoid. A geoid name
        // is therefore written only for a grid or a constant separation.
        _com_ptr_t<csdb::ICsdGeoid> geoid;
        if (GeoidMethodID_ == gmGrid) {
            _com_ptr_t<csdb::ICsdGeoidGrid> g;
            if (FAILED(gcCreate("GridGeoidRecord", g)))
                return 0;
            r = g->put_GridFileName(_bstr_t(GeoidGridFileName_.GetString()));
            if (SUCCEEDED(r))
                geoid = gcQuery<csdb::ICsdGeoid>(g);
        } else if (GeoidMethodID_ == gmConstantSeparation) {
            _com_ptr_t<csdb::ICsdConstantSeparation> s;
            if (FAILED(gcCreate("ConstantSeparationGeoidRecord", s)))
                return 0;
            r = s->put_Separation(GeoidConstantSeparation_);
            if (SUCCEEDED(r))
                geoid = gcQuery<csdb::ICsdGeoid>(s);
        }
        if (FAILED(r))
            return 0;
        if (geoid && FAILED(gcPutName(geoid.GetInterfacePtr(), GeoidName_)))
            return 0;

        // Zone classes are numbered by their kind among the record classes of the component.
        const std::int32_t zoneKind = ProjectionRecordType(ProjectionID_);
        CLSID zoneClass;
        if (FAILED(CLSIDFromProgID("Corvane.CoordinateSystemDatabase.EllipsoidRecord", &zoneClass)))
            return 0;
        // Replaces the low 16 bits of the first part of the class id with the kind and keeps the
        // rest of the ellipsoid record's id. With kind 0x0805, a first part of 0xAAAA0001 would
        // become 0xAAAA0805. A number without a registered class fails at CreateInstance and
        // returns 0.
        zoneClass.Data1 = (zoneClass.Data1 & 0xFFFF0000u) | static_cast<std::uint32_t>(zoneKind & 0xFFFF);
        _com_ptr_t<csdb::ICsdZone> zone;
        if (FAILED(zone.CreateInstance(zoneClass, nullptr, CLSCTX_ALL)) || !zone)
            return 0;

        _com_ptr_t<csdb::ICsdProjection> collection;
        if (FAILED(zone->get_Projection(&collection)) || !collection)
            return 0;
        csdb::ICsdProjection* c = collection.GetInterfacePtr();
        // A false origin that was not given takes the default of the newly created zone, or 0.0 if
        // its projection has no such name. Without this the null real 1e308 would reach both the
        // block and the adjustment origins.
        if (gcIsNull(fn) && FAILED(GetDoubleProperty(c, "False Northing", fn)))
            return 0;
        if (gcIsNull(fe) && FAILED(GetDoubleProperty(c, "False Easting", fe)))
            return 0;
        double cl = ProjectionCentralLatitude_;

        // Every write must succeed: a block must not be built from half a projection.
        r = S_OK;
        // Does nothing once r has failed, so the cases below can list their writes without tests.
        // A missing name counts as a failure here: a kind that lacks one of its own parameters is
        // not the kind that was asked for.
        const auto put = [&](const char* name, double v) {
            if (SUCCEEDED(r))
                r = PutDoubleProperty(c, name, v);
        };
        const auto putEnum = [&](const char* name, std::int32_t v) {
            if (SUCCEEDED(r))
                r = PutEnumProperty(c, name, v);
        };
        const auto putBool = [&](const char* name, std::int32_t v) {
            if (SUCCEEDED(r))
                r = PutBoolProperty(c, name, v);
        };
        const auto putText = [&](const char* name, const tString& v) {
            if (SUCCEEDED(r))
                r = PutStringProperty(c, name, v);
        };
        switch (ProjectionID_) {
        case 1:
        case 5:
            put("Northern Parallel", parallel1_);
            put("Southern Parallel", parallel2_);
            break;
        case 3: put("Ferro Constant", ProjectionFerroConstant_); break;
        case 6:
            if (gcIsNull(cl))
                cl = 0.0;
            break;
        case 9:
        case 10:
        case 18:
        case 19:
            // Takes the four ids apart again, the reverse of the selection in Projection: 18 and
            // 19 are rectified, and 9 and 18 use the azimuth, 10 and 19 the convergence. Id 19,
            // for example, writes rectified, azimuth type 1 and the convergence under "Azimuth".
            putBool("Rectified", ProjectionID_ == 18 || ProjectionID_ == 19 ? 1 : 0);
            // Inverted, since index 0 is the origin at the equator.
            putEnum("Origin Type", ProjectionObliqueMercatorOriginAtEquator_ ? 0 : 1);
            putEnum("Azimuth Type", ProjectionID_ == 9 || ProjectionID_ == 18 ? 0 : 1);
            put("Azimuth", ProjectionID_ == 9 || ProjectionID_ == 18 ? ProjectionAzimuth_ : ProjectionConvergence_);
            break;
        case 11:
        case 17:
            putBool("Rectified", ProjectionID_ == 17 ? 1 : 0);
            putEnum("Origin Type", ProjectionObliqueMercatorOriginAtEquator_ ? 0 : 1);
            put("Point One Latitude", ProjectionPoint1Latitude_);
            put("Point One Longitude", ProjectionPoint1Longitude_);
            put("Point Two Latitude", ProjectionPoint2Latitude_);
            put("Point Two Longitude", ProjectionPoint2Longitude_);
            break;
        case 13:
            put("Rotation About Origin", ProjectionRotationAboutOrigin_);
            put("Height Above Ellipsoid", ProjectionCentralHeightAboveEllipsoid_);
            put("Height Above Geoid", ProjectionCentralHeightAboveGeoid_);
            break;
        case 22:
            putText("North Shift Grid File Name", northGridName_);
            putText("East Shift Grid File Name", eastGridName_);
            break;
        // Back to the component's count from 0: type 1 is written as index 0.
        case 23: putEnum("System Type", ProjectionDenmarkType_ - 1); break;
        case 26:
            // Index 0 switches the combined grid file on, as the loader expects.
            putEnum("Uses Combined Grid File", 0);
            putText("Combined Projection Grid File Name", projectionGridName_);
            break;
        default: break;
        }
        if (FAILED(r))
            return 0;
        // The common values; a kind without one of them leaves it out.
        const auto common = [&](const char* name, double v) {
            if (SUCCEEDED(r)) {
                // Only a missing name is forgiven here. Another failure goes into r and stops the
                // remaining common values.
                const HRESULT h = PutDoubleProperty(c, name, v);
                if (h != gcMissing)
                    r = h;
            }
        };
        common("Central Latitude", cl);
        common("Central Longitude", ProjectionCentralLongitude_);
        common("False Northing", fn);
        common("False Easting", fe);
        // The same three kinds that the loader reads without a scale factor, here by their ids.
        if (ProjectionID_ != 1 && ProjectionID_ != 5 && ProjectionID_ != 26)
            common("Scale Factor", ProjectionScaleFactor_);
        // Handed back to the zone only after it has been filled, so the zone receives the finished
        // values.
        if (SUCCEEDED(r))
            r = zone->put_Projection(collection);
        if (FAILED(r))
            return 0;

        _com_ptr_t<csdb::ICsdDisplaySettings> orientation = gcQuery<csdb::ICsdDisplaySettings>(zone);
        if (!orientation)
            return 0;
        r = orientation->put_SouthAzimuth(static_cast<VARIANT_BOOL>(azi_.SouthAzimuth() & 0xFFFF));
        if (SUCCEEDED(r))
            r = orientation->put_IncreasesSouth(static_cast<VARIANT_BOOL>(azi_.IncreasesSouth() & 0xFFFF));
        if (SUCCEEDED(r))
            r = orientation->put_IncreasesWest(static_cast<VARIANT_BOOL>(azi_.IncreasesWest() & 0xFFFF));
        if (FAILED(r))
            return 0;

        _com_ptr_t<csdb::ICsdShiftGrid> shift = gcQuery<csdb::ICsdShiftGrid>(zone);
        if (!shift)
            return 0;
        // Written even when empty, so a zone without a shift grid says so explicitly.
        r = shift->put_ShiftGridFileName(_bstr_t(shiftGridName_.GetString()));
        if (SUCCEEDED(r))
            r = zone->put_Datum(datum);
        if (FAILED(r))
            return 0;
        _com_ptr_t<csdb::ICsdZoneGroup> group;
        if (FAILED(gcCreate("ZoneGroupRecord", group)))
            return 0;
        r = gcPutName(group.GetInterfacePtr(), CoordinateSystemName_);
        if (SUCCEEDED(r))
            r = zone->put_ZoneGroup(group);
        if (SUCCEEDED(r))
            r = gcPutName(zone.GetInterfacePtr(), ZoneName_);
        if (SUCCEEDED(r))
            r = zone->put_Geoid(geoid);
        if (FAILED(r))
            return 0;

        // A plain zone is enough unless something needs a site record to hold it: ground
        // coordinates, a location or an adjustment that is not the identity. forceSite asks for
        // the site regardless.
        const bool site = forceSite || IsUsingGroundCoordinates() || HasSiteLocation() ||
                          !site_.IsNullPlaneAdjustment() || !site_.IsNullHeightAdjustment();
        _com_ptr_t<csdb::ICsdRecord> top = gcQuery<csdb::ICsdRecord>(zone);
        if (site) {
            _com_ptr_t<csdb::ICsdZoneBasedSite> s;
            if (FAILED(gcCreate("ZoneBasedSiteRecord", s)) || !s)
                return 0;
            using S = csdb::ICsdZoneBasedSite;
            S* w = s.GetInterfacePtr();
            // A site without a name borrows the zone's; Projection clears such a name again on
            // loading, so the empty name survives a round trip.
            r = gcPutName(w, SiteName_.IsEmpty() ? ZoneName_ : SiteName_);
            // The geoid model was put on the zone: the site takes it from there.
            if (SUCCEEDED(r))
                r = s->put_UseSystemGeoid(VARIANT_TRUE);
            if (SUCCEEDED(r)) {
                r = s->put_HasSiteLocation(HasSiteLocation() ? VARIANT_TRUE : VARIANT_FALSE);
                if (HasSiteLocation())
                    gcWriteReals(r, w,
                                 {{&S::put_SiteLatitude, SiteLocationLatitude_},
                                  {&S::put_SiteLongitude, SiteLocationLongitude_},
                                  {&S::put_SiteHeight, SiteLocationHeight_}});
                // The mask and cast cut the flag to 16 bits without normalising it: the -1 that
                // Site stores becomes 0xFFFF and then VARIANT_TRUE again.
                if (SUCCEEDED(r))
                    r = s->put_ComputedScaleFactor(
                        static_cast<VARIANT_BOOL>(GroundCoordinatesIsComputedScaleFactor_ & 0xFFFF));
                gcWriteReals(r, w,
                             {{&S::put_GroundScaleFactor, GroundCoordinatesScaleFactor_},
                              {&S::put_FalseEastingOffset, GroundCoordinatesFalseEastingOffset_},
                              {&S::put_FalseNorthingOffset, GroundCoordinatesFalseNorthingOffset_}});
                // An adjustment: its present flag, then its values when present. The component
                // keeps the adjustment origins as full grid coordinates.
                const auto adjustment = [&](HRESULT (S::*present)(VARIANT_BOOL), bool isNull,
                                            std::initializer_list<std::pair<HRESULT (S::*)(double), double>> writes) {
                    // The present flag is written in both cases, so an identity adjustment is
                    // recorded as absent and its values are left out.
                    if (SUCCEEDED(r))
                        r = (w->*present)(isNull ? VARIANT_FALSE : VARIANT_TRUE);
                    if (!isNull)
                        gcWriteReals(r, w, writes);
                };
                // Adds the false origin that Projection subtracted: an origin easting kept as
                // 12000 with a false easting of 500000 is written as 512000. fn and fe are used,
                // not the fields, because the fields may still be null.
                adjustment(&S::put_PlaneAdjustment, site_.IsNullPlaneAdjustment(),
                           {{&S::put_PlaneOriginNorthing, site_.PlaneOriginNorthing() + fn},
                            {&S::put_PlaneOriginEasting, site_.PlaneOriginEasting() + fe},
                            {&S::put_PlaneRotation, site_.PlaneRotationAboutOrigin()},
                            {&S::put_PlaneTranslationNorth, site_.PlaneTranslationNorth()},
                            {&S::put_PlaneTranslationEast, site_.PlaneTranslationEast()},
                            {&S::put_PlaneScaleFactor, site_.PlaneScaleFactor()}});
                adjustment(&S::put_HeightAdjustment, site_.IsNullHeightAdjustment(),
                           {{&S::put_HeightOriginNorthing, site_.HeightOriginNorthing() + fn},
                            {&S::put_HeightOriginEasting, site_.HeightOriginEasting() + fe},
                            {&S::put_HeightAboveOrigin, site_.HeightHeightAboveOrigin()},
                            {&S::put_HeightSlopeNorth, site_.HeightUnitSlopeNorth()},
                            {&S::put_HeightSlopeEast, site_.HeightUnitSlopeEast()}});
                // A failed site write fails the block, as the zone's writes do.
                const HRESULT linked = s->put_Zone(zone);
                // The link is made even after an earlier failure, but its result must not hide
                // that failure, so it is taken over only while r is a success.
                if (SUCCEEDED(r))
                    r = linked;
                // The site now encloses the zone and becomes the record the block is built from.
                top = gcQuery<csdb::ICsdRecord>(s);
            }
        }
        if (FAILED(r))
            return 0;

        _com_ptr_t<csdb::ICsdCsib> block;
        if (FAILED(gcCreate("CSIB", block)))
            return 0;
        // With version14 the version is fixed, so the retries below are not made and a system that
        // 1.4 can't describe gives 0.
        if (version14)
            (void)block->put_Version(1.4);
        _variant_t built;
        HRESULT buildResult = block->Build(gcUse(top), nullptr, nullptr, &built);
        // A system the default version cannot describe (ground coordinates, say) is built in the
        // lowest later version that can, rather than not at all.
        for (double later : {1.4, -1.0}) {
            // Retries happen only for the version error; success or another failure ends the loop.
            // The first try uses the component's default version, then 1.4, then -1.0. If a
            // version is not accepted, buildResult still holds the version error and the next one
            // is tried.
            if (buildResult != csdb::CSD_E_VERSION || version14)
                break;
            if (SUCCEEDED(block->put_Version(later)))
                buildResult = block->Build(gcUse(top), nullptr, nullptr, &built);
        }
        if (FAILED(buildResult))
            return 0;
        // The only assignment to csib, made after the last step that can be refused, so the
        // earlier returns leave the caller's block as it was.
        csib = COleVariant(built);
        return 1;
    } catch (const _com_error&) {
        // Reached when gcQuery, gcUse or gcPutName meets a missing object; it is reported like
        // other failures, by 0 alone.
        return 0;
    }
}

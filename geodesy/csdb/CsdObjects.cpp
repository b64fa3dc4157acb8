// The component's classes: record objects over the records of CsdRecord.h, the database object
// and its lists, the database file objects, the CSIB object and the registry object.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"

#include "platform/com/ClassFactory.h"
#include "platform/win/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace csdb {

namespace {

// ---- helpers ------------------------------------------------------------------------------------

constexpr std::int16_t kCsdDataVersion = 36;

// Access to the record behind a record object of this component (not part of the public surface).
struct ICsdRecordAccess : IUnknown {
    // A private interface that tells the component's own record objects from those of other
    // makers: a foreign object does not answer this IID, so csdRecordOf gets null for it. It hands
    // over a C++ shared pointer, not an automation type, so it works only between objects in one
    // process that are built together.
    static constexpr IID iid = MakeGuid("{23000FFF-3EE1-11D3-AB05-00105A719B2E}");
    virtual RecordPtr Record_() = 0;
};
// Gives callers inside the component the database itself, as a shared pointer. Whoever holds that
// pointer keeps the database alive after the COM object is released.
struct ICsdDatabaseAccess : IUnknown {
    static constexpr IID iid = MakeGuid("{23004FFF-3EE1-11D3-AB05-00105A719B2E}");
    virtual std::shared_ptr<Database> Database_() = 0;
};
// Lets put_Projection read a projection object's values in one go. The two maps come back as
// references into the object, so the caller must hold a reference on the projection for as long as
// it reads them.
struct ICsdProjectionAccess : IUnknown {
    static constexpr IID iid = MakeGuid("{23000FFE-3EE1-11D3-AB05-00105A719B2E}");
    virtual std::int32_t Kind_() = 0;
    virtual const std::map<std::string, double>& Reals_() = 0;
    virtual const std::map<std::string, std::u16string>& Texts_() = 0;
};

// Gets the shared record behind a COM pointer by asking for ICsdRecordAccess. The result is the
// record itself and not a copy, so a change to it shows in the other objects that wrap it. Null
// input and objects of another maker both give null, which callers turn into E_INVALIDARG or treat
// as "not given".
RecordPtr csdRecordOf(IUnknown* p)
{
    if (!p)
        return nullptr;
    _com_ptr_t<ICsdRecordAccess> a(p);
    return a ? a->Record_() : nullptr;
}

// Hands a new BSTR to the caller, who must free it. The string that was in *out is not freed
// first, as is usual for an out parameter.
HRESULT csdOutText(const std::u16string& t, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(t.data(), static_cast<UINT>(t.size()));
    // A null BSTR counts as an empty string in COM, so a null result for empty text is still a
    // success. Only a null result for text with characters means that memory ran out.
    return *out || t.empty() ? S_OK : E_OUTOFMEMORY;
}

// The length comes from the BSTR's own prefix and not from a search for a terminator, so
// characters after an embedded zero are kept. A null BSTR gives empty text.
std::u16string csdInText(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

HRESULT csdOutReal(double v, double* out)
{
    if (!out)
        return E_POINTER;
    *out = v;
    return S_OK;
}

// VARIANT_TRUE is -1 and not 1, so a C++ bool must be translated rather than cast. The setters
// work the other way round by comparing with VARIANT_FALSE, which accepts a caller's 1 as true as
// well.
VARIANT_BOOL csdBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// Export names are 7-bit printable text that a key can carry.
bool csdExportNameAllowed(const std::u16string& t)
{
    // The limit counts UTF-16 units, which for text that passes the next test is also the number
    // of bytes. Empty text passes both tests, so an export name can be cleared.
    if (t.size() > 255)
        return false;
    return std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

// Puts the bytes into a one-dimensional byte array with lower bound 0 and gives it to the variant,
// whose owner then frees it with VariantClear. The array is finished before the variant is
// touched, so a failure leaves the caller's old value in place. The variant must have been
// initialised, since VariantClear reads its type.
HRESULT csdBytesVariant(const std::vector<std::uint8_t>& bytes, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!sa)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(sa, &data))) {
        SafeArrayDestroy(sa);
        return E_FAIL;
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
    // Accessing the data locked the array. It must be unlocked before it is handed over, because a
    // locked array cannot be destroyed and the caller's VariantClear would fail.
    SafeArrayUnaccessData(sa);
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = sa;
    return S_OK;
}

// Builds a zero-based BSTR array in the order of the given texts. An empty list gives an array
// with no elements rather than an empty variant, so callers can loop over the result without a
// special case.
HRESULT csdTextArrayVariant(const std::vector<std::u16string>& texts, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (!sa)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        BSTR b = SysAllocStringLen(texts[static_cast<std::size_t>(i)].data(),
                                   static_cast<UINT>(texts[static_cast<std::size_t>(i)].size()));
        // SafeArrayPutElement stores its own copy of the string, so the local BSTR is freed
        // whether or not the call succeeded. The copies already stored go away with
        // SafeArrayDestroy.
        const HRESULT hr = SafeArrayPutElement(sa, &i, b);
        SysFreeString(b);
        if (FAILED(hr)) {
            SafeArrayDestroy(sa);
            return hr;
        }
    }
    VariantClear(out);
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = sa;
    return S_OK;
}

std::string csdDataFolder()
{
    // The user's own setting comes before the machine-wide one. A key that is missing, a value
    // that is missing and an empty value are treated alike: the search goes on to the next root,
    // and after both it falls back to the current directory.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        win::RegKey key;
        std::string folder;
        if (key.open(root, "Software\\Corvane\\Share") == ERROR_SUCCESS &&
            key.readString("CurrentGeoDataDirectory", folder) == ERROR_SUCCESS && !folder.empty())
            return folder;
    }
    return ".";
}

// ---- parameters of the projections ---------------------------------------------------------------

struct CsdParamDef {
    // The name is more than a label: it is also the key under which the value stands in the zone
    // record and in the projection's maps. Changing the spelling would cut the parameter off from
    // values that are already stored.
    const char* name;
    // Chooses the map that holds the value: texts when true, reals otherwise. Choices are kept as
    // numbers, so they are in reals too.
    bool text;
    // An empty list marks a plain number or text. get_IsChoice and the ICsdChoice test in
    // QueryInterface both go by this.
    std::vector<const char*> choices;  // for a choice parameter; value = index + base
    // The stored value that belongs to the first choice. The Danish system type has base 1, so
    // index 2, "System 45 Bornholm", is stored as 3.
    int choiceBase;
    // The range reported through get_Minimum and get_Maximum. Text parameters have 0 for both.
    double minimum, maximum;
    // A two-way flag whose choices are listed set first: index 0 is the value 1 (the oblique
    // Mercator's origin at the equator, its azimuth at the centre), as the choice's users count.
    bool setFirst = false;
};

constexpr double kCsdPi = 3.14159265358979323846;

// Angles are in radians: a latitude runs from -pi/2 to pi/2, about -1.5708 to 1.5708, and a
// longitude from -pi to pi. These shared definitions keep the ranges the same in the projections
// that use them.
const CsdParamDef kCsdLat{"Central Latitude", false, {}, 0, -kCsdPi / 2, kCsdPi / 2};
const CsdParamDef kCsdLon{"Central Longitude", false, {}, 0, -kCsdPi, kCsdPi};
const CsdParamDef kCsdFN{"False Northing", false, {}, 0, -20000000, 20000000};
const CsdParamDef kCsdFE{"False Easting", false, {}, 0, -30000000, 30000000};
const CsdParamDef kCsdK{"Scale Factor", false, {}, 0, 0.05, 1.95};

// Lists the parameters of a projection kind. The order is visible to callers, because get_Item
// counts through this list from 1: for kObliqueMercatorAngle item 3 is "Azimuth", but for
// kObliqueMercatorTwoPoints it is "Point One Latitude". Inserting a parameter in the middle would
// renumber those after it.
std::vector<CsdParamDef> csdParamsOf(std::int32_t kind)
{
    const CsdParamDef az{"Azimuth", false, {}, 0, -2 * kCsdPi, 2 * kCsdPi};
    const CsdParamDef rect{"Rectified", false, {"Skew", "Rectified"}, 0, 0, 1};
    // With setFirst the index and the stored value run in opposite directions: index 0, "Equator",
    // is stored as 1, and index 1, "Centre", as 0. The rectified flag above has no such turn, so
    // there index 1, "Rectified", is stored as 1.
    const CsdParamDef origin{"Origin Type", false, {"Equator", "Centre"}, 0, 0, 1, true};
    const CsdParamDef azType{"Azimuth Type", false, {"Centre", "Equator"}, 0, 0, 1, true};
    const CsdParamDef np{"Northern Parallel", false, {}, 0, -kCsdPi / 2, kCsdPi / 2};
    const CsdParamDef sp{"Southern Parallel", false, {}, 0, -kCsdPi / 2, kCsdPi / 2};
    const CsdParamDef lat1{"Point One Latitude", false, {}, 0, -kCsdPi / 2, kCsdPi / 2};
    const CsdParamDef lon1{"Point One Longitude", false, {}, 0, -kCsdPi, kCsdPi};
    const CsdParamDef lat2{"Point Two Latitude", false, {}, 0, -kCsdPi / 2, kCsdPi / 2};
    const CsdParamDef lon2{"Point Two Longitude", false, {}, 0, -kCsdPi, kCsdPi};
    switch (kind) {
    case kTransverseMercator:
    case kMercator:
    case kLambertOneParallel:
    case kObliqueConformalCylindrical:
    case kObliqueStereographic:
    case kCassini:
    case kDoubleStereographic:
    case kPolarStereographic: return {kCsdLat, kCsdLon, kCsdFN, kCsdFE, kCsdK};
    case kObliqueMercatorAngle: return {kCsdLat, kCsdLon, az, kCsdFN, kCsdFE, kCsdK, rect, origin, azType};
    case kObliqueMercatorTwoPoints: return {kCsdLat, lat1, lon1, lat2, lon2, kCsdFN, kCsdFE, kCsdK, rect, origin};
    case kPlane:
        return {kCsdLat,
                kCsdLon,
                {"Height Above Ellipsoid", false, {}, 0, -10000, 10000},
                {"Height Above Geoid", false, {}, 0, -10000, 10000},
                {"Rotation About Origin", false, {}, 0, -2 * kCsdPi, 2 * kCsdPi},
                kCsdFN,
                kCsdFE,
                kCsdK};
    case kLambertTwoParallel:
    case kAlbers: return {kCsdLat, kCsdLon, np, sp, kCsdFN, kCsdFE};
    case kKrovak: return {{"Ferro Constant", false, {}, 0, -kCsdPi, kCsdPi}};
    case kDenmark: return {{"System Type", false, {"System 34 Jutland", "System 34 Zealand", "System 45 Bornholm"}, 1, 1, 3}};
    case kUKNationalGrid:
        return {{"North Shift Grid File Name", true, {}, 0, 0, 0}, {"East Shift Grid File Name", true, {}, 0, 0, 0}};
    case kGridProjection:
        return {{"Latitude Grid File Name", true, {}, 0, 0, 0},
                {"Longitude Grid File Name", true, {}, 0, 0, 0},
                {"Combined Projection Grid File Name", true, {}, 0, 0, 0},
                {"Uses Combined Grid File", false, {"Combined", "Separate"}, 0, 0, 1}};
    // Kinds without a case, such as kNZMapGrid or kRDStereographic, have no adjustable parameters.
    // Their projection object still exists, with a count of 0.
    default: return {};
    }
}

// ---- projection and parameter objects -----------------------------------------------------------

class CsdProjectionObject;

// One parameter of a projection. It holds the definition but not the value: reads and writes go to
// the owner's maps, so two parameter objects for the same name show the same value. It holds a
// reference on the owner, which lets a caller release the projection and go on using the
// parameter.
class CsdParameterObject final : public ComObject<ICsdParameter, ICsdChoice> {
public:
    CsdParameterObject(CsdProjectionObject* owner, CsdParamDef def);
    ~CsdParameterObject() override;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The class implements ICsdChoice for every parameter, so the refusal has to be made here.
        // The definition stays the same for the object's life, and so does the answer, as COM
        // requires of QueryInterface.
        if (riid == ICsdChoice::iid && def_.choices.empty()) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }
    HRESULT get_Name(BSTR* name) override { return csdOutText(ToUtf16(def_.name), name); }
    HRESULT get_IsChoice(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = csdBool(!def_.choices.empty());
        return S_OK;
    }
    HRESULT get_Minimum(double* v) override { return csdOutReal(def_.minimum, v); }
    HRESULT get_Maximum(double* v) override { return csdOutReal(def_.maximum, v); }
    HRESULT get_Value(VARIANT* v) override;
    HRESULT put_Value(VARIANT v) override;
    HRESULT get_Count(LONG* n) override
    {
        if (!n)
            return E_POINTER;
        *n = static_cast<LONG>(def_.choices.size());
        return S_OK;
    }
    // The index counts from 0 here, as it does in get_Index and put_Index, while the items of a
    // projection count from 1.
    HRESULT get_ItemName(LONG index, BSTR* name) override
    {
        if (index < 0 || index >= static_cast<LONG>(def_.choices.size()))
            return E_INVALIDARG;
        return csdOutText(ToUtf16(def_.choices[static_cast<std::size_t>(index)]), name);
    }
    HRESULT get_Index(LONG* index) override;
    HRESULT put_Index(LONG index) override;

private:
    // A raw pointer that is counted by hand: the constructor adds the reference and the destructor
    // releases it.
    CsdProjectionObject* owner_;
    CsdParamDef def_;
};

// A detached copy of a zone's projection parameters. Changes made through its parameter objects
// stay in this object until it is passed to put_Projection of a zone of the same kind.
class CsdProjectionObject final : public ComObject<ICsdProjection, ICsdProjectionAccess> {
public:
    CsdProjectionObject(std::int32_t kind, const Record& zone) : kind_(kind), defs_(csdParamsOf(kind))
    {
        // Takes over just the values that the kind's definitions name. A value the zone lacks is
        // taken over in the form in which the record reports it, so for numbers the maps may hold
        // kNull.
        for (const CsdParamDef& d : defs_) {
            if (d.text)
                texts[d.name] = zone.Text(d.name);
            else
                reals[d.name] = zone.Real(d.name);
        }
    }
    HRESULT get_Count(LONG* n) override
    {
        if (!n)
            return E_POINTER;
        *n = static_cast<LONG>(defs_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, ICsdParameter** p) override
    {
        if (!p)
            return E_POINTER;
        *p = nullptr;
        // Items count from 1, so index 0 is outside the range. The caller then gets
        // CSD_S_NOT_FOUND and the null pointer set above.
        if (index < 1 || index > static_cast<LONG>(defs_.size()))
            return CSD_S_NOT_FOUND;
        return make(defs_[static_cast<std::size_t>(index - 1)], p);
    }
    HRESULT get_Parameter(BSTR name, ICsdParameter** p) override
    {
        if (!p)
            return E_POINTER;
        *p = nullptr;
        // The name must match exactly, case and spaces included, because the comparison is between
        // UTF-8 bytes.
        const std::string n = ToUtf8(csdInText(name));
        for (const CsdParamDef& d : defs_)
            if (n == d.name)
                return make(d, p);
        return CSD_S_NOT_FOUND;
    }
    HRESULT get_Kind(LONG* kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = kind_;
        return S_OK;
    }
    std::int32_t Kind_() override { return kind_; }
    const std::map<std::string, double>& Reals_() override { return reals; }
    const std::map<std::string, std::u16string>& Texts_() override { return texts; }

    std::map<std::string, double> reals;
    std::map<std::string, std::u16string> texts;

private:
    HRESULT make(const CsdParamDef& d, ICsdParameter** p)
    {
        auto* o = new CsdParameterObject(this, d);
        // This is the caller's reference. The parameter's constructor has already taken its own
        // reference on the projection.
        o->AddRef();
        *p = o;
        return S_OK;
    }
    std::int32_t kind_;
    std::vector<CsdParamDef> defs_;
};

CsdParameterObject::CsdParameterObject(CsdProjectionObject* owner, CsdParamDef def) : owner_(owner), def_(std::move(def))
{
    // Defined after CsdProjectionObject because AddRef can only be called on a complete type.
    owner_->AddRef();
}
CsdParameterObject::~CsdParameterObject() { owner_->Release(); }

HRESULT CsdParameterObject::get_Value(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    // VariantInit does not free what the variant held. The argument is a pure out parameter, so
    // its former content counts as undefined.
    VariantInit(v);
    if (def_.text) {
        v->vt = VT_BSTR;
        return csdOutText(owner_->texts[def_.name], &v->bstrVal);
    }
    v->vt = VT_R8;
    v->dblVal = owner_->reals[def_.name];
    return S_OK;
}

// Converts the value to the type the parameter stores, so a number given as text such as "0.9996"
// is accepted if the conversion can read it. A failed conversion leaves the old value in place.
HRESULT CsdParameterObject::put_Value(VARIANT v)
{
    VARIANT c;
    VariantInit(&c);
    // The conversion of a boolean true to a number gives -1, which is no valid choice value. That
    // is why a choice parameter takes a boolean from the original v instead: true on the
    // "Rectified" parameter stores 1 + 0 = 1.
    HRESULT hr = VariantChangeType(&c, &v, 0, def_.text ? VT_BSTR : VT_R8);
    if (FAILED(hr))
        return hr;
    if (def_.text)
        owner_->texts[def_.name] = csdInText(c.bstrVal);
    else if (!def_.choices.empty() && v.vt == VT_BOOL)
        // A two-way flag set from a boolean: true (-1 as a number) sets it.
        owner_->reals[def_.name] = (v.boolVal ? 1 : 0) + def_.choiceBase;
    else
        owner_->reals[def_.name] = c.dblVal;
    // Needed for text, where the conversion allocated a BSTR in c. The map already has its own
    // copy of the characters.
    VariantClear(&c);
    return S_OK;
}

HRESULT CsdParameterObject::get_Index(LONG* index)
{
    if (!index)
        return E_POINTER;
    // An unset value reads as index 0 and is not turned around. With setFirst a stored 1 gives 1 -
    // 1 = 0 and a stored 0 gives 1 - 0 = 1, so "Origin Type" 1 reads back as index 0, "Equator".
    const double v = owner_->reals[def_.name];
    *index = v == kNull ? 0 : static_cast<LONG>(v) - def_.choiceBase;
    if (def_.setFirst && v != kNull)
        *index = 1 - *index;
    return S_OK;
}

HRESULT CsdParameterObject::put_Index(LONG index)
{
    if (index < 0 || index >= static_cast<LONG>(def_.choices.size()))
        return E_INVALIDARG;
    // The inverse of get_Index. For the Danish system type index 0 becomes 0 + 1 = 1; for "Origin
    // Type" index 0 becomes 1 - 0 + 0 = 1. The range check above keeps the turned index at 0 or 1
    // for the two-choice flags.
    owner_->reals[def_.name] = (def_.setFirst ? 1 - index : index) + def_.choiceBase;
    return S_OK;
}

// ---- calibration point pairs -----------------------------------------------------------------------

class CsdPairObject final : public ComObject<ICsdPairCoordinates, ICsdPairProperties> {
public:
    // A pair created by a client starts from the defaults of PointPair. The other constructor
    // serves get_Pair, which passes in a copy, so editing a pair object does not change the site
    // it came from.
    CsdPairObject() = default;
    explicit CsdPairObject(PointPair p) : p_(std::move(p)) {}

    HRESULT SetCoordinates(double c1, double c2, double c3, double c4, double c5, double c6) override
    {
        const double c[6] = {c1, c2, c3, c4, c5, c6};
        std::copy(c, c + 6, p_.c);
        return S_OK;
    }
    HRESULT PutCoordinates(double c1, double c2, double c3, double c4, double c5, double c6) override
    {
        return SetCoordinates(c1, c2, c3, c4, c5, c6);
    }
    HRESULT GetCoordinates(double* c1, double* c2, double* c3, double* c4, double* c5, double* c6) override
    {
        // The six pointers are tested together before the first write, so a null one leaves the
        // caller's variables untouched.
        double* out[6] = {c1, c2, c3, c4, c5, c6};
        for (double* o : out)
            if (!o)
                return E_POINTER;
        for (int i = 0; i < 6; ++i)
            *out[i] = p_.c[i];
        return S_OK;
    }
    HRESULT put_FirstName(BSTR v) override
    {
        p_.name1 = csdInText(v);
        return S_OK;
    }
    HRESULT get_FirstName(BSTR* v) override { return csdOutText(p_.name1, v); }
    HRESULT put_SecondName(BSTR v) override
    {
        p_.name2 = csdInText(v);
        return S_OK;
    }
    HRESULT get_SecondName(BSTR* v) override { return csdOutText(p_.name2, v); }
    HRESULT put_UseCode(BYTE v) override
    {
        p_.code = v;
        return S_OK;
    }
    HRESULT get_UseCode(BYTE* v) override
    {
        if (!v)
            return E_POINTER;
        *v = p_.code;
        return S_OK;
    }
    HRESULT put_Flag(VARIANT_BOOL v) override
    {
        p_.flag = v != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Flag(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = csdBool(p_.flag);
        return S_OK;
    }

private:
    PointPair p_;
};

// The values of a pair object of any maker, through its property interface.
HRESULT csdPairOf(IUnknown* pair, PointPair& out)
{
    // The error codes tell two cases apart: no object at all is E_INVALIDARG, and an object
    // without the property interface is E_NOINTERFACE.
    if (!pair)
        return E_INVALIDARG;
    _com_ptr_t<ICsdPairProperties> p(pair);
    if (!p)
        return E_NOINTERFACE;
    // The values are collected in a local pair and moved to the result at the end, so a getter
    // that fails half way leaves out unchanged.
    PointPair v;
    BSTR n1 = nullptr, n2 = nullptr;
    VARIANT_BOOL flag = VARIANT_FALSE;
    HRESULT hr = p->GetCoordinates(&v.c[0], &v.c[1], &v.c[2], &v.c[3], &v.c[4], &v.c[5]);
    if (SUCCEEDED(hr))
        hr = p->get_FirstName(&n1);
    if (SUCCEEDED(hr))
        hr = p->get_SecondName(&n2);
    if (SUCCEEDED(hr))
        hr = p->get_Flag(&flag);
    if (SUCCEEDED(hr))
        hr = p->get_UseCode(&v.code);
    // The names are copied and their BSTRs freed before the result is tested, so the strings are
    // released on the failure path too. Both helpers accept null, which is what a getter that was
    // not reached leaves behind.
    v.name1 = csdInText(n1);
    v.name2 = csdInText(n2);
    SysFreeString(n1);
    SysFreeString(n2);
    if (FAILED(hr))
        return hr;
    v.flag = flag != VARIANT_FALSE;
    out = std::move(v);
    return S_OK;
}

// ---- record objects ------------------------------------------------------------------------------

template <class I>
HRESULT csdWrapAs(const RecordPtr& r, I** out, const std::shared_ptr<Database>& db = nullptr);

// Declared ahead because get_Zones of the record object needs it, while the collection class
// behind it needs the finished record object to wrap its items.
HRESULT csdCollection(const std::shared_ptr<Database>& db, std::int32_t family, const RecordPtr& group,
                      ICsdCollection** out);

// One class serves every record kind. It inherits the interfaces of all of them, and allowed()
// decides from the record which ones this object admits to. Getters and setters work directly on
// the shared record, so two objects around the same record see each other's changes. There is no
// locking here.
class CsdRecordObject final
    : public ComObject<ICsdSevenParameterDatum, ICsdEllipsoidDefinition, ICsdGridDatum, ICsdMultipleRegressionDatum,
                       ICsdWgs84Datum, ICsdGeoid, ICsdGeoidGrid, ICsdConstantSeparation, ICsdSiteCalibrationGeoid,
                       ICsdZone, ICsdZoneGroup, ICsdSystemFlags, ICsdDisplaySettings, ICsdWorkingArea, ICsdSameness,
                       ICsdShiftGrid, ICsdZoneBasedSite, ICsdLatLongSite, ICsdDirectSite, ICsdPointPairs, ICsdRecordAccess,
                       ICsdSevenParameterConversion> {
public:
    CsdRecordObject(RecordPtr r, std::weak_ptr<Database> db) : r_(std::move(r)), db_(std::move(db)) {}

    // Without this filter the base class would answer for each inherited interface, and a client
    // could, for example, take an ellipsoid for a zone. The filter must come first, since a
    // successful base call has already added a reference.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!allowed(riid)) {
            if (ppv)
                *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }
    RecordPtr Record_() override { return r_; }

    // ICsdRecord
    HRESULT get_Type(LONG* kind) override
    {
        if (!kind)
            return E_POINTER;
        *kind = r_->kind;
        return S_OK;
    }
    HRESULT get_Name(BSTR* name) override { return csdOutText(r_->name, name); }
    HRESULT put_Name(BSTR name) override
    {
        r_->name = csdInText(name);
        return S_OK;
    }
    HRESULT get_ExportName(BSTR* name) override { return csdOutText(ToUtf16(r_->exportName), name); }
    HRESULT put_ExportName(BSTR name) override
    {
        // The check comes before the conversion to bytes. A refused name gives CSD_E_EXPORT_NAME
        // and leaves the old one in the record.
        const std::u16string t = csdInText(name);
        if (!csdExportNameAllowed(t))
            return CSD_E_EXPORT_NAME;
        r_->exportName = ToUtf8(t);
        return S_OK;
    }
    HRESULT get_MinimumVersion(double* v) override { return csdOutReal(MinimumBlockVersion(*r_), v); }
    HRESULT get_Hidden(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = csdBool(r_->hidden);
        return S_OK;
    }
    HRESULT put_Hidden(VARIANT_BOOL v) override
    {
        r_->hidden = v != VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_IsSystem(VARIANT_BOOL* v) override
    {
        if (!v)
            return E_POINTER;
        *v = csdBool(r_->IsSystem());
        return S_OK;
    }
    HRESULT get_Note(BSTR* note) override { return csdOutText(r_->note, note); }
    HRESULT put_Note(BSTR note) override
    {
        r_->note = csdInText(note);
        return S_OK;
    }
    HRESULT get_SystemNumber(SHORT* n) override
    {
        if (!n)
            return E_POINTER;
        *n = r_->systemNumber;
        return S_OK;
    }
    // Uses the same prefix and class name as csdRegisterRecord, so for the kinds registered there
    // the returned text creates an object of this record's kind.
    HRESULT get_ProgID(BSTR* progId) override
    {
        return csdOutText(ToUtf16(std::string("Corvane.CoordinateSystemDatabase.") + ClassNameOf(r_->kind)), progId);
    }
    // The copy is wrapped without a database. A cloned zone group therefore lists no zones until
    // it is reached through a database again.
    HRESULT Clone(ICsdRecord** copy) override { return csdWrapAs(r_->Clone(), copy); }
    HRESULT get_SupportFiles(VARIANT* files) override
    {
        // Lists the file names that are set, in the order of SupportFileKeys. These are the names
        // as stored in the record; nothing here looks for the files on disk.
        std::vector<std::u16string> out;
        for (const std::string& k : SupportFileKeys())
            if (!r_->Text(k).empty())
                out.push_back(r_->Text(k));
        return csdTextArrayVariant(out, files);
    }
    HRESULT get_Key(BSTR* key) override { return csdOutText(ToUtf16(r_->Key()), key); }

    // ICsdSystemFlags
    HRESULT put_IsSystem(VARIANT_BOOL v) override
    {
        // The number -1 stands for "not a system record". Setting the flag on a record that is one
        // already keeps its number, so repeating the call does no harm.
        if (v == VARIANT_FALSE)
            r_->systemNumber = -1;
        else if (!r_->IsSystem())
            r_->systemNumber = 0;  // a system record whose number comes next
        return S_OK;
    }
    HRESULT put_SystemNumber(SHORT n) override
    {
        // Accepts -1, which takes the system mark away, and numbers from 1 up. The interim value 0
        // can be set only through put_IsSystem.
        if (n == -1) {
            r_->systemNumber = -1;
            return S_OK;
        }
        if (n < 1)
            return E_INVALIDARG;
        r_->systemNumber = n;
        return S_OK;
    }
    // ICsdSystemFlags is shared with the database object. The data version belongs to the
    // database, which implements these two and refuses the record's flags in turn.
    HRESULT get_DataVersion(SHORT*) override { return E_NOTIMPL; }
    HRESULT put_DataVersion(SHORT) override { return E_NOTIMPL; }

    // ICsdSameness
    HRESULT IsSame(IUnknown* other, VARIANT_BOOL* same) override
    {
        if (!same)
            return E_POINTER;
        // The comparison needs the other record itself, so the argument must be an object of this
        // component. Null and foreign objects give E_INVALIDARG rather than "not the same".
        RecordPtr o = csdRecordOf(other);
        if (!o)
            return E_INVALIDARG;
        *same = csdBool(r_->SameContent(*o));
        return S_OK;
    }

    // ICsdEllipsoid
    HRESULT get_SemiMajorAxis(double* v) override { return csdOutReal(a(), v); }
    HRESULT get_SemiMinorAxis(double* v) override { return csdOutReal(b(), v); }
    HRESULT get_Flattening(double* v) override { return csdOutReal((a() - b()) / a(), v); }
    HRESULT get_InverseFlattening(double* v) override { return csdOutReal(a() / (a() - b()), v); }
    HRESULT get_Eccentricity(double* v) override { return csdOutReal(std::sqrt(e2()), v); }
    HRESULT get_EccentricitySquared(double* v) override { return csdOutReal(e2(), v); }
    HRESULT get_SecondEccentricity(double* v) override { return csdOutReal(std::sqrt(ep2()), v); }
    HRESULT get_SecondEccentricitySquared(double* v) override { return csdOutReal(ep2(), v); }
    // Defines the shape from the major axis and one further value. The kinds are 1 minor axis, 2
    // flattening, 3 inverse flattening, 4 eccentricity, 5 its square, 6 second eccentricity and 7
    // its square. For example 6378137 with kind 3 and 298.257223563 gives a minor axis of about
    // 6356752.3142.
    HRESULT Define(double semiMajor, LONG kind, double value) override
    {
        // Written as a negated comparison so that a NaN axis is refused too, since a comparison
        // with NaN is false.
        if (!(semiMajor > 0) || !std::isfinite(value))
            return E_INVALIDARG;
        double minor;
        switch (kind) {
        case 1: minor = value; break;
        case 2: minor = semiMajor * (1 - value); break;
        case 3:
            if (value == 0)
                return E_INVALIDARG;
            minor = semiMajor * (1 - 1 / value);
            break;
        case 4: minor = semiMajor * std::sqrt(1 - value * value); break;
        case 5: minor = semiMajor * std::sqrt(1 - value); break;
        case 6: minor = semiMajor / std::sqrt(1 + value * value); break;
        case 7: minor = semiMajor / std::sqrt(1 + value); break;
        default: return E_INVALIDARG;
        }
        // Also catches square roots of negative numbers: eccentricity 1.2 gives the root of 1 -
        // 1.44, which is NaN and fails the first test. Equal axes, a sphere, are allowed, but a
        // minor axis longer than the major one is not. The record is written after this point, so
        // a refusal changes nothing.
        if (!(minor > 0) || minor > semiMajor)
            return E_INVALIDARG;
        r_->SetReal("Semi-Major Axis", semiMajor);
        r_->SetReal("Semi-Minor Axis", minor);
        // The kind and value are kept beside the axes because the axes alone do not tell how the
        // ellipsoid was defined.
        r_->SetReal("Defining Parameter Kind", kind);
        r_->SetReal("Defining Parameter Value", value);
        return S_OK;
    }
    HRESULT get_DefiningKind(LONG* kind) override
    {
        if (!kind)
            return E_POINTER;
        // A record without a stored kind is reported as kind 1, defined by its two axes.
        const double k = r_->Real("Defining Parameter Kind");
        *kind = k == kNull ? 1 : static_cast<LONG>(k);
        return S_OK;
    }

    // ICsdDatum
    HRESULT get_Ellipsoid(ICsdEllipsoid** e) override { return ref(r_->ellipsoid, e); }
    HRESULT put_Ellipsoid(ICsdEllipsoid* e) override { return setRef(r_->ellipsoid, e, kFamilyEllipsoid); }
    HRESULT get_IsDefaultMethod(VARIANT_BOOL* v) override { return getFlag("Default Method", v); }
    HRESULT put_IsDefaultMethod(VARIANT_BOOL v) override { return putFlag("Default Method", v); }
    HRESULT get_Direction(LONG* v) override
    {
        // Whatever is not exactly 1, an unset value included, reads as direction 0.
        if (!v)
            return E_POINTER;
        *v = r_->Real("Direction") == 1.0 ? 1 : 0;
        return S_OK;
    }
    HRESULT put_Direction(LONG v) override
    {
        if (v != 0 && v != 1)
            return E_INVALIDARG;
        r_->SetReal("Direction", v);
        return S_OK;
    }
    HRESULT get_TranslationX(double* v) override { return csdOutReal(r_->Real("Translation X"), v); }
    HRESULT put_TranslationX(double v) override { return put("Translation X", v); }
    HRESULT get_TranslationY(double* v) override { return csdOutReal(r_->Real("Translation Y"), v); }
    HRESULT put_TranslationY(double v) override { return put("Translation Y", v); }
    HRESULT get_TranslationZ(double* v) override { return csdOutReal(r_->Real("Translation Z"), v); }
    HRESULT put_TranslationZ(double v) override { return put("Translation Z", v); }
    HRESULT get_RotationX(double* v) override { return csdOutReal(r_->Real("Rotation X"), v); }
    HRESULT put_RotationX(double v) override { return put("Rotation X", v); }
    HRESULT get_RotationY(double* v) override { return csdOutReal(r_->Real("Rotation Y"), v); }
    HRESULT put_RotationY(double v) override { return put("Rotation Y", v); }
    HRESULT get_RotationZ(double* v) override { return csdOutReal(r_->Real("Rotation Z"), v); }
    HRESULT put_RotationZ(double v) override { return put("Rotation Z", v); }
    HRESULT get_ScaleFactor(double* v) override { return csdOutReal(r_->Real("Scale Factor"), v); }
    HRESULT put_ScaleFactor(double v) override { return put("Scale Factor", v); }
    // Turns this record's own parameters around, unlike ConvertParameters below, which computes
    // with values that are passed in.
    HRESULT ConvertDirection() override { return ReverseSevenParameters(*r_) ? S_OK : E_FAIL; }
    HRESULT ConvertParameters(double tx, double ty, double tz, double rx, double ry, double rz, double scale,
                              double* otx, double* oty, double* otz, double* orx, double* ory, double* orz,
                              double* oscale) override
    {
        // The outputs are tested before any work. They are written only after the reversal has
        // succeeded, and the inputs are passed by value, so a caller may use the same variables
        // for both.
        double* out[7] = {otx, oty, otz, orx, ory, orz, oscale};
        for (double* o : out)
            if (!o)
                return E_POINTER;
        // The values are those of a record that runs the other way; the record itself is left alone.
        Record turned(kSevenParameter);
        const char* names[7] = {"Translation X", "Translation Y", "Translation Z", "Rotation X", "Rotation Y",
                                "Rotation Z", "Scale Factor"};
        const double in[7] = {tx, ty, tz, rx, ry, rz, scale};
        for (int i = 0; i < 7; ++i)
            turned.SetReal(names[i], in[i]);
        // The direction has to be set because the reversal works on a record that states which way
        // it runs. The fixed value makes the result depend on the seven arguments alone and not on
        // the direction of this object's record.
        turned.SetReal("Direction", 1.0);
        if (!ReverseSevenParameters(turned))
            return E_FAIL;
        for (int i = 0; i < 7; ++i)
            *out[i] = turned.Real(names[i]);
        return S_OK;
    }
    HRESULT get_ParameterFileName(BSTR* v) override { return csdOutText(r_->Text("Parameter File"), v); }
    HRESULT put_ParameterFileName(BSTR v) override { return putText("Parameter File", v); }
    HRESULT get_LatitudeGridFileName(BSTR* v) override { return csdOutText(r_->Text("Latitude Grid File"), v); }
    HRESULT put_LatitudeGridFileName(BSTR v) override { return putText("Latitude Grid File", v); }
    HRESULT get_LongitudeGridFileName(BSTR* v) override { return csdOutText(r_->Text("Longitude Grid File"), v); }
    HRESULT put_LongitudeGridFileName(BSTR v) override { return putText("Longitude Grid File", v); }
    HRESULT get_HasHeightGrid(VARIANT_BOOL* v) override { return getFlag("Has Height Grid", v); }
    HRESULT put_HasHeightGrid(VARIANT_BOOL v) override
    {
        // Clearing the flag also drops the file name, so setting the flag again later does not
        // bring the old name back. Setting the flag does not touch the name.
        if (v == VARIANT_FALSE)
            r_->texts.erase("Height Grid File");
        return putFlag("Has Height Grid", v);
    }
    HRESULT get_HeightGridFileName(BSTR* v) override { return csdOutText(r_->Text("Height Grid File"), v); }
    HRESULT put_HeightGridFileName(BSTR v) override { return putText("Height Grid File", v); }

    // Geoids
    HRESULT get_GridFileName(BSTR* v) override { return csdOutText(r_->Text("Grid File"), v); }
    HRESULT put_GridFileName(BSTR v) override { return putText("Grid File", v); }
    HRESULT get_Separation(double* v) override { return csdOutReal(r_->Real("Separation"), v); }
    HRESULT put_Separation(double v) override { return put("Separation", v); }
    HRESULT get_Value(LONG index, double* v) override
    {
        // The index runs from 0 to 6 in the order of siteGeoidName. An index outside it is refused
        // before the out pointer is looked at.
        const char* n = siteGeoidName(index);
        return n ? csdOutReal(r_->Real(n), v) : E_INVALIDARG;
    }
    HRESULT put_Value(LONG index, double v) override
    {
        const char* n = siteGeoidName(index);
        return n ? put(n, v) : E_INVALIDARG;
    }

    // ICsdZone
    HRESULT get_Datum(ICsdDatum** d) override { return ref(r_->datum, d); }
    HRESULT put_Datum(ICsdDatum* d) override { return setRef(r_->datum, d, kFamilyDatum); }
    HRESULT get_Geoid(ICsdGeoid** g) override { return ref(r_->geoid, g); }
    HRESULT put_Geoid(ICsdGeoid* g) override { return setRef(r_->geoid, g, kFamilyGeoid); }
    HRESULT get_ZoneGroup(ICsdZoneGroup** g) override { return ref(r_->zoneGroup, g); }
    HRESULT put_ZoneGroup(ICsdZoneGroup* g) override { return setRef(r_->zoneGroup, g, kFamilyZoneGroup); }
    HRESULT get_ProjectionName(BSTR* name) override
    {
        // The projection name is the class name up to "ZoneRecord": a class called FooZoneRecord
        // would give "Foo". A class name without that part is returned whole.
        std::string n = ClassNameOf(r_->kind);
        const std::size_t cut = n.find("ZoneRecord");
        return csdOutText(ToUtf16(cut == std::string::npos ? n : n.substr(0, cut)), name);
    }
    // Makes a new copy on each call. To change a parameter, a client keeps the projection object,
    // sets the value there and passes the object to put_Projection; a change to the copy alone
    // does not reach the zone.
    HRESULT get_Projection(ICsdProjection** p) override
    {
        if (!p)
            return E_POINTER;
        auto* o = new CsdProjectionObject(r_->kind, *r_);
        o->AddRef();
        *p = o;
        return S_OK;
    }
    HRESULT put_Projection(ICsdProjection* p) override
    {
        _com_ptr_t<ICsdProjectionAccess> a(p);
        if (!a)
            return E_INVALIDARG;
        // The kind of a zone is fixed when its record is created. A projection of another kind
        // would bring parameters under names this kind does not use, so it is refused.
        if (a->Kind_() != r_->kind)
            return E_INVALIDARG;
        // Merges by name: the projection's parameters are overwritten, while the zone's other
        // values, such as the area limits and display settings, stay as they are.
        for (const auto& [k, v] : a->Reals_())
            r_->reals[k] = v;
        for (const auto& [k, v] : a->Texts_())
            r_->texts[k] = v;
        return S_OK;
    }

    // ICsdZoneGroup
    // The zones of the group in the database the group was reached through; none for a group
    // outside a database.
    HRESULT get_Zones(ICsdCollection** zones) override
    {
        // The record object holds its database weakly, so a zone group that a client keeps does
        // not keep the whole database in memory. If the database is gone by now, lock() gives
        // null.
        std::shared_ptr<Database> db = db_.lock();
        return csdCollection(db ? db : std::make_shared<Database>(), kFamilyZone, r_, zones);
    }

    // ICsdDisplaySettings
    HRESULT get_SouthAzimuth(VARIANT_BOOL* v) override { return getFlag("South Azimuth", v); }
    HRESULT put_SouthAzimuth(VARIANT_BOOL v) override { return putFlag("South Azimuth", v); }
    HRESULT get_IncreasesSouth(VARIANT_BOOL* v) override { return getFlag("Increases South", v); }
    HRESULT put_IncreasesSouth(VARIANT_BOOL v) override { return putFlag("Increases South", v); }
    HRESULT get_IncreasesWest(VARIANT_BOOL* v) override { return getFlag("Increases West", v); }
    HRESULT put_IncreasesWest(VARIANT_BOOL v) override { return putFlag("Increases West", v); }
    // In the four settings from here on, the value returned when nothing is stored lies inside the
    // range that the setter accepts. What a getter returns for an unset value can therefore be
    // written back.
    HRESULT get_HorizontalUnit(LONG* v) override { return getLong("Horizontal Unit", 0, v); }
    HRESULT put_HorizontalUnit(LONG v) override { return putLong("Horizontal Unit", v, 0, 12); }
    HRESULT get_VerticalUnit(LONG* v) override { return getLong("Vertical Unit", 0, v); }
    HRESULT put_VerticalUnit(LONG v) override { return putLong("Vertical Unit", v, 0, 12); }
    HRESULT get_AltitudeReference(LONG* v) override { return getLong("Altitude Reference", 3, v); }
    HRESULT put_AltitudeReference(LONG v) override { return putLong("Altitude Reference", v, 1, 3); }
    HRESULT get_DisplayCode(LONG* v) override { return getLong("Display Code", 1, v); }
    HRESULT put_DisplayCode(LONG v) override { return putLong("Display Code", v, 1, 4); }

    // ICsdWorkingArea
    HRESULT get_South(double* v) override { return csdOutReal(r_->Real("Area South"), v); }
    HRESULT put_South(double v) override { return put("Area South", v); }
    HRESULT get_West(double* v) override { return csdOutReal(r_->Real("Area West"), v); }
    HRESULT put_West(double v) override { return put("Area West", v); }
    HRESULT get_North(double* v) override { return csdOutReal(r_->Real("Area North"), v); }
    HRESULT put_North(double v) override { return put("Area North", v); }
    HRESULT get_East(double* v) override { return csdOutReal(r_->Real("Area East"), v); }
    HRESULT put_East(double v) override { return put("Area East", v); }
    HRESULT get_InForce(VARIANT_BOOL* v) override { return getFlag("Area In Force", v); }
    HRESULT put_InForce(VARIANT_BOOL v) override { return putFlag("Area In Force", v); }

    // ICsdShiftGrid
    HRESULT get_ShiftGridFileName(BSTR* v) override { return csdOutText(r_->Text("Shift Grid File"), v); }
    HRESULT put_ShiftGridFileName(BSTR v) override { return putText("Shift Grid File", v); }

    // Sites (the datum and geoid operations are the zone's above)
    HRESULT get_Zone(ICsdZone** z) override { return ref(r_->zone, z); }
    HRESULT put_Zone(ICsdZone* z) override { return setRef(r_->zone, z, kFamilyZone); }
    HRESULT get_PlaneOriginNorthing(double* v) override { return csdOutReal(r_->Real("Plane Origin Northing"), v); }
    HRESULT put_PlaneOriginNorthing(double v) override { return put("Plane Origin Northing", v); }
    HRESULT get_PlaneOriginEasting(double* v) override { return csdOutReal(r_->Real("Plane Origin Easting"), v); }
    HRESULT put_PlaneOriginEasting(double v) override { return put("Plane Origin Easting", v); }
    HRESULT get_PlaneTranslationNorth(double* v) override { return csdOutReal(r_->Real("Plane Translation North"), v); }
    HRESULT put_PlaneTranslationNorth(double v) override { return put("Plane Translation North", v); }
    HRESULT get_PlaneTranslationEast(double* v) override { return csdOutReal(r_->Real("Plane Translation East"), v); }
    HRESULT put_PlaneTranslationEast(double v) override { return put("Plane Translation East", v); }
    HRESULT get_PlaneRotation(double* v) override { return csdOutReal(r_->Real("Plane Rotation"), v); }
    HRESULT put_PlaneRotation(double v) override { return put("Plane Rotation", v); }
    HRESULT get_PlaneScaleFactor(double* v) override { return csdOutReal(r_->Real("Plane Scale Factor"), v); }
    HRESULT put_PlaneScaleFactor(double v) override { return put("Plane Scale Factor", v); }
    HRESULT get_HeightOriginNorthing(double* v) override { return csdOutReal(r_->Real("Height Origin Northing"), v); }
    HRESULT put_HeightOriginNorthing(double v) override { return put("Height Origin Northing", v); }
    HRESULT get_HeightOriginEasting(double* v) override { return csdOutReal(r_->Real("Height Origin Easting"), v); }
    HRESULT put_HeightOriginEasting(double v) override { return put("Height Origin Easting", v); }
    HRESULT get_HeightAboveOrigin(double* v) override { return csdOutReal(r_->Real("Height Above Origin"), v); }
    HRESULT put_HeightAboveOrigin(double v) override { return put("Height Above Origin", v); }
    HRESULT get_HeightSlopeNorth(double* v) override { return csdOutReal(r_->Real("Height Slope North"), v); }
    HRESULT put_HeightSlopeNorth(double v) override { return put("Height Slope North", v); }
    HRESULT get_HeightSlopeEast(double* v) override { return csdOutReal(r_->Real("Height Slope East"), v); }
    HRESULT put_HeightSlopeEast(double v) override { return put("Height Slope East", v); }
    // The adjustment flags are stored apart from the numbers they belong to. Setting a plane,
    // height or LLH value does not switch its flag on, and clearing a flag leaves the numbers in
    // the record.
    HRESULT get_HeightAdjustment(VARIANT_BOOL* v) override { return getFlag("Height Adjustment", v); }
    HRESULT put_HeightAdjustment(VARIANT_BOOL v) override { return putFlag("Height Adjustment", v); }
    HRESULT get_PlaneAdjustment(VARIANT_BOOL* v) override { return getFlag("Plane Adjustment", v); }
    HRESULT put_PlaneAdjustment(VARIANT_BOOL v) override { return putFlag("Plane Adjustment", v); }
    HRESULT get_LlhAdjustment(VARIANT_BOOL* v) override { return getFlag("LLH Adjustment", v); }
    HRESULT put_LlhAdjustment(VARIANT_BOOL v) override { return putFlag("LLH Adjustment", v); }
    HRESULT get_LlhTranslationX(double* v) override { return csdOutReal(r_->Real("LLH Translation X"), v); }
    HRESULT put_LlhTranslationX(double v) override { return put("LLH Translation X", v); }
    HRESULT get_LlhTranslationY(double* v) override { return csdOutReal(r_->Real("LLH Translation Y"), v); }
    HRESULT put_LlhTranslationY(double v) override { return put("LLH Translation Y", v); }
    HRESULT get_LlhTranslationZ(double* v) override { return csdOutReal(r_->Real("LLH Translation Z"), v); }
    HRESULT put_LlhTranslationZ(double v) override { return put("LLH Translation Z", v); }
    HRESULT get_LlhRotationX(double* v) override { return csdOutReal(r_->Real("LLH Rotation X"), v); }
    HRESULT put_LlhRotationX(double v) override { return put("LLH Rotation X", v); }
    HRESULT get_LlhRotationY(double* v) override { return csdOutReal(r_->Real("LLH Rotation Y"), v); }
    HRESULT put_LlhRotationY(double v) override { return put("LLH Rotation Y", v); }
    HRESULT get_LlhRotationZ(double* v) override { return csdOutReal(r_->Real("LLH Rotation Z"), v); }
    HRESULT put_LlhRotationZ(double v) override { return put("LLH Rotation Z", v); }
    HRESULT get_LlhScaleFactor(double* v) override { return csdOutReal(r_->Real("LLH Scale Factor"), v); }
    HRESULT put_LlhScaleFactor(double v) override { return put("LLH Scale Factor", v); }
    HRESULT get_UseSystemGeoid(VARIANT_BOOL* v) override { return getFlag("Use System Geoid", v); }
    HRESULT put_UseSystemGeoid(VARIANT_BOOL v) override { return putFlag("Use System Geoid", v); }
    HRESULT get_GroundScaleFactor(double* v) override { return csdOutReal(r_->Real("Ground Scale Factor"), v); }
    HRESULT put_GroundScaleFactor(double v) override { return put("Ground Scale Factor", v); }
    HRESULT get_SiteLatitude(double* v) override { return csdOutReal(r_->Real("Site Latitude"), v); }
    HRESULT put_SiteLatitude(double v) override { return put("Site Latitude", v); }
    HRESULT get_SiteLongitude(double* v) override { return csdOutReal(r_->Real("Site Longitude"), v); }
    HRESULT put_SiteLongitude(double v) override { return put("Site Longitude", v); }
    HRESULT get_SiteHeight(double* v) override { return csdOutReal(r_->Real("Site Height"), v); }
    HRESULT put_SiteHeight(double v) override { return put("Site Height", v); }
    HRESULT get_FalseNorthingOffset(double* v) override { return csdOutReal(r_->Real("False Northing Offset"), v); }
    HRESULT put_FalseNorthingOffset(double v) override { return put("False Northing Offset", v); }
    HRESULT get_FalseEastingOffset(double* v) override { return csdOutReal(r_->Real("False Easting Offset"), v); }
    HRESULT put_FalseEastingOffset(double v) override { return put("False Easting Offset", v); }
    HRESULT get_ComputedScaleFactor(VARIANT_BOOL* v) override { return getFlag("Computed Scale Factor", v); }
    HRESULT put_ComputedScaleFactor(VARIANT_BOOL v) override { return putFlag("Computed Scale Factor", v); }
    HRESULT get_HasSiteLocation(VARIANT_BOOL* v) override { return getFlag("Has Site Location", v); }
    HRESULT put_HasSiteLocation(VARIANT_BOOL v) override { return putFlag("Has Site Location", v); }
    HRESULT get_OriginX(double* v) override { return csdOutReal(r_->Real("Origin X"), v); }
    HRESULT put_OriginX(double v) override { return put("Origin X", v); }
    HRESULT get_OriginY(double* v) override { return csdOutReal(r_->Real("Origin Y"), v); }
    HRESULT put_OriginY(double v) override { return put("Origin Y", v); }
    HRESULT get_OriginZ(double* v) override { return csdOutReal(r_->Real("Origin Z"), v); }
    HRESULT put_OriginZ(double v) override { return put("Origin Z", v); }

    // ICsdPointPairs: the site's own pairs
    HRESULT get_PairCount(LONG* n) override
    {
        if (!n)
            return E_POINTER;
        *n = static_cast<LONG>(r_->pointPairs.size());
        return S_OK;
    }
    HRESULT get_Pair(LONG index, ICsdPairCoordinates** pair) override
    {
        if (!pair)
            return E_POINTER;
        *pair = nullptr;
        if (index < 1 || index > static_cast<LONG>(r_->pointPairs.size()))
            return CSD_S_NOT_FOUND;
        // The object gets a copy of the pair, so it stays valid when the site's list changes, and
        // changes to it do not come back. To alter a pair, remove it and add the changed one,
        // which then stands at the end.
        auto* o = new CsdPairObject(r_->pointPairs[static_cast<std::size_t>(index - 1)]);
        o->AddRef();
        *pair = o;
        return S_OK;
    }
    HRESULT AddPair(IUnknown* pair) override
    {
        PointPair p;
        const HRESULT hr = csdPairOf(pair, p);
        // An object that is no pair is a wrong argument from the caller's point of view, so the
        // missing interface is reported as E_INVALIDARG. Other failures are passed on as they
        // came.
        if (FAILED(hr))
            return hr == E_NOINTERFACE ? E_INVALIDARG : hr;
        r_->pointPairs.push_back(std::move(p));
        return S_OK;
    }
    HRESULT AddPairsOf(ICsdPointPairs* other) override
    {
        if (!other)
            return E_INVALIDARG;
        // Gather first, so that a failure adds nothing and a site may hand its pairs to itself.
        LONG n = 0;
        // The count is taken once, before the list grows. A site with 3 pairs that is given its
        // own pairs reads 3 and ends with 6.
        HRESULT hr = other->get_PairCount(&n);
        if (FAILED(hr))
            return hr;
        std::vector<PointPair> add;
        for (LONG i = 1; i <= n; ++i) {
            _com_ptr_t<ICsdPairCoordinates> c;
            hr = other->get_Pair(i, &c);
            // Tests for S_OK and not for SUCCEEDED, because get_Pair reports a missing index with
            // CSD_S_NOT_FOUND and a null pointer. That can happen when the other object's list
            // shrinks meanwhile or its count is wrong.
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
            PointPair p;
            hr = csdPairOf(c, p);
            if (FAILED(hr))
                return hr;
            add.push_back(std::move(p));
        }
        r_->pointPairs.insert(r_->pointPairs.end(), add.begin(), add.end());
        return S_OK;
    }
    HRESULT RemovePair(LONG index) override
    {
        // Indices count from 1. The pairs behind the removed one move down by one, so a client
        // that removes several should go from the highest index to the lowest.
        if (index < 1 || index > static_cast<LONG>(r_->pointPairs.size()))
            return CSD_S_NOT_FOUND;
        r_->pointPairs.erase(r_->pointPairs.begin() + (index - 1));
        return S_OK;
    }
    HRESULT ClearPairs() override
    {
        r_->pointPairs.clear();
        return S_OK;
    }

private:
    // Decides which interfaces an object shows, by the record's kind or family. An interface that
    // is not listed here is refused, even if the class inherits it, so a new interface needs an
    // entry here as well as in the base list. Base interfaces have their own entries, because a
    // client may ask for ICsdDatum as well as for the exact datum type.
    bool allowed(REFIID riid) const
    {
        const std::int32_t f = r_->FamilyCode(), k = r_->kind;
        if (riid == IID_IUnknown || riid == ICsdRecord::iid || riid == ICsdSystemFlags::iid ||
            riid == ICsdSameness::iid || riid == ICsdRecordAccess::iid)
            return true;
        if (riid == ICsdEllipsoid::iid || riid == ICsdEllipsoidDefinition::iid)
            return k == kEllipsoid;
        if (riid == ICsdDatum::iid)
            return f == kFamilyDatum;
        // Seven-parameter datums also answer as Molodensky datums: they carry the same three
        // translations and add the rotations and the scale.
        if (riid == ICsdMolodenskyDatum::iid)
            return k == kMolodensky || k == kSevenParameter;
        if (riid == ICsdSevenParameterDatum::iid || riid == ICsdSevenParameterConversion::iid)
            return k == kSevenParameter;
        if (riid == ICsdMultipleRegressionDatum::iid)
            return k == kMultipleRegression;
        if (riid == ICsdGridDatum::iid)
            return k == kDatumGrid;
        if (riid == ICsdWgs84Datum::iid)
            return k == kWgs84Datum;
        if (riid == ICsdGeoid::iid)
            return f == kFamilyGeoid;
        if (riid == ICsdGeoidGrid::iid)
            return k == kGeoidGrid;
        if (riid == ICsdConstantSeparation::iid)
            return k == kConstantSeparation;
        if (riid == ICsdSiteCalibrationGeoid::iid)
            return k == kSiteCalibrationGeoid;
        if (riid == ICsdWorkingArea::iid)
            return f == kFamilyZone || f == kFamilySite;
        if (riid == ICsdZone::iid || riid == ICsdShiftGrid::iid)
            return f == kFamilyZone;
        if (riid == ICsdZoneGroup::iid)
            return k == kZoneGroup;
        // Display settings are open to sites, zones and zone groups, whereas the working area
        // above is for zones and sites only.
        if (riid == ICsdDisplaySettings::iid)
            return f == kFamilyZone || k == kZoneGroup || f == kFamilySite;
        if (riid == ICsdDatumCarrier::iid || riid == ICsdSite::iid || riid == ICsdPointPairs::iid)
            return f == kFamilySite;
        if (riid == ICsdZoneSite::iid || riid == ICsdZoneBasedSite::iid)
            return k == kZoneBasedSite;
        if (riid == ICsdDirectSite::iid)
            return k == kDirectSiteCalibration;
        if (riid == ICsdLatLongSite::iid)
            return k == kLatLongSite;
        return false;
    }
    // Maps an index to the value's name in the record: 3 is "Translation Z" and 6 is "Scale
    // Factor". The order is what clients count by, so names must not be moved. Null for an index
    // outside 0 to 6 is the callers' sign to refuse it.
    static const char* siteGeoidName(LONG i)
    {
        static const char* names[7] = {"Origin X", "Origin Y", "Origin Z", "Translation Z", "Rotation X",
                                       "Rotation Y", "Scale Factor"};
        return i >= 0 && i < 7 ? names[i] : nullptr;
    }
    double a() const { return r_->Real("Semi-Major Axis"); }
    double b() const { return r_->Real("Semi-Minor Axis"); }
    // First eccentricity squared, 1 - b²/a². It is 0 for a sphere and grows with the flattening;
    // for axes 5 and 4 it is 1 - 16/25 = 0.36.
    double e2() const { return 1 - (b() * b()) / (a() * a()); }
    // Second eccentricity squared, a²/b² - 1, which relates the same difference to the minor axis.
    // For axes 5 and 4 it is 25/16 - 1 = 0.5625.
    double ep2() const { return (a() * a()) / (b() * b()) - 1; }
    HRESULT put(const char* n, double v)
    {
        // NaN compares unequal even to itself, so once stored it would slip past later
        // comparisons, such as the tests against kNull.
        if (std::isnan(v))
            return E_INVALIDARG;
        r_->SetReal(n, v);
        return S_OK;
    }
    HRESULT putText(const char* n, BSTR v)
    {
        r_->SetText(n, csdInText(v));
        return S_OK;
    }
    HRESULT getFlag(const char* n, VARIANT_BOOL* v)
    {
        // Flags are stored as reals. Only an exact 1.0 is true, so a flag that was not stored
        // reads as false.
        if (!v)
            return E_POINTER;
        *v = csdBool(r_->Real(n) == 1.0);
        return S_OK;
    }
    HRESULT putFlag(const char* n, VARIANT_BOOL v)
    {
        r_->SetReal(n, v == VARIANT_FALSE ? 0.0 : 1.0);
        return S_OK;
    }
    HRESULT getLong(const char* n, LONG fallback, LONG* v)
    {
        if (!v)
            return E_POINTER;
        // An unset value gives the fallback instead of kNull cast to an integer. A stored fraction
        // would be cut off towards zero.
        const double d = r_->Real(n);
        *v = d == kNull ? fallback : static_cast<LONG>(d);
        return S_OK;
    }
    HRESULT putLong(const char* n, LONG v, LONG lo, LONG hi)
    {
        // Both limits are inclusive, and a value outside them leaves the record unchanged.
        if (v < lo || v > hi)
            return E_INVALIDARG;
        r_->SetReal(n, v);
        return S_OK;
    }
    template <class I>
    HRESULT ref(const RecordPtr& target, I** out)
    {
        // Three outcomes: E_POINTER without an out pointer, CSD_S_NO_REFERENCE with a null result
        // when nothing is set, and otherwise an object around the shared record. The database is
        // passed on, so a zone group reached from a zone can still list its zones.
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!target)
            return CSD_S_NO_REFERENCE;
        return csdWrapAs(target, out, db_.lock());
    }
    HRESULT setRef(RecordPtr& slot, IUnknown* p, std::int32_t family)
    {
        // A null object clears the reference. Otherwise the record must be of the expected family,
        // because the family is what the slot's readers rely on when they ask for the matching
        // interface.
        if (!p) {
            slot.reset();
            return S_OK;
        }
        RecordPtr t = csdRecordOf(p);
        if (!t || t->FamilyCode() != family)
            return E_INVALIDARG;
        // Stores the record itself and not a copy. Setting a reference does not enter the record
        // in a database; csdAddRecord does that when the record that holds the reference is added.
        slot = t;
        return S_OK;
    }

    // Shared with the database and with other objects around the same record, so it outlives
    // removal from the database for as long as a client holds this object.
    RecordPtr r_;
    std::weak_ptr<Database> db_;
};

// Wraps a record and returns the interface asked for. The default database argument stands in the
// declaration further up and may not be repeated here. Without a database the object works in
// full, except that a zone group lists no zones.
template <class I>
HRESULT csdWrapAs(const RecordPtr& r, I** out, const std::shared_ptr<Database>& db)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!r)
        return E_POINTER;
    auto* o = new CsdRecordObject(r, db);
    // The object holds one reference of its own during the query. If the interface fits, the query
    // has added the caller's reference and Release drops this one; if not, Release frees the
    // object and the out pointer stays null.
    o->AddRef();
    const HRESULT hr = o->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(out));
    o->Release();
    return hr;
}

// ---- database, lists --------------------------------------------------------------------------

HRESULT csdClashCode(std::int32_t family)
{
    switch (family) {
    case kFamilySite: return CSD_E_SITE_EXISTS;
    case kFamilyZone: return CSD_E_ZONE_EXISTS;
    case kFamilyDatum: return CSD_E_DATUM_EXISTS;
    case kFamilyGeoid: return CSD_E_GEOID_EXISTS;
    case kFamilyEllipsoid: return CSD_E_ELLIPSOID_EXISTS;
    // Zone groups have no case of their own and share the code of zones.
    default: return CSD_E_ZONE_EXISTS;
    }
}

// Adds a record with the records it refers to. A record of the same family and display name with
// other content refuses the whole addition; one with equal content stands for the new one.
HRESULT csdAddRecord(Database& db, const RecordPtr& r)
{
    // The new records, with those referred to ahead of those that refer to them, since a record is
    // appended after its references were checked. A new zone with a new datum on a new ellipsoid
    // gives ellipsoid, datum, zone.
    std::vector<RecordPtr> order;
    std::vector<RecordPtr> stack{r};
    // Check everything before changing anything.
    std::function<HRESULT(const RecordPtr&)> check = [&](const RecordPtr& x) -> HRESULT {
        // Records are compared by pointer here. A record that two others refer to, such as a datum
        // shared by a site and its zone, is therefore entered once, and one that is already in the
        // database is passed over with its references.
        if (!x || std::find(db.Records().begin(), db.Records().end(), x) != db.Records().end() ||
            std::find(order.begin(), order.end(), x) != order.end())
            return S_OK;
        for (const RecordPtr* ref : {&x->ellipsoid, &x->datum, &x->geoid, &x->zoneGroup, &x->zone}) {
            const HRESULT hr = check(*ref);
            if (FAILED(hr))
                return hr;
        }
        // The database allows one record per family and name. Different content under a taken name
        // stops the addition, and as the database has not been touched yet, there is nothing to
        // undo. Equal content is accepted, but the new record stays out.
        if (RecordPtr same = db.FindByName(x->FamilyCode(), x->name)) {
            if (!same->SameContent(*x))
                return csdClashCode(x->FamilyCode());
            return S_OK;
        }
        order.push_back(x);
        return S_OK;
    };
    const HRESULT hr = check(r);
    if (FAILED(hr))
        return hr;
    // Nothing new to enter. S_FALSE is a success code; it tells the caller that the given record
    // may not be the one in the database, so that later changes to it need not show there.
    if (order.empty())
        return S_FALSE;
    // References to records that an equal record of the database stands for point at that one.
    for (const RecordPtr& x : order)
        for (RecordPtr* ref : {&x->ellipsoid, &x->datum, &x->geoid, &x->zoneGroup, &x->zone})
            if (*ref && std::find(order.begin(), order.end(), *ref) == order.end() &&
                std::find(db.Records().begin(), db.Records().end(), *ref) == db.Records().end())
                *ref = db.FindByName((*ref)->FamilyCode(), (*ref)->name);
    for (const RecordPtr& x : order)
        db.Records().push_back(x);
    return S_OK;
}

// A live view of one family, or of one group's zones. It keeps no list of its own but asks the
// database on each call, so additions and removals show at once, also in other collections. It
// holds the database strongly, so a collection remains usable after the database object has been
// released.
class CsdCollectionObject final : public ComObject<ICsdCollection> {
public:
    CsdCollectionObject(std::shared_ptr<Database> db, std::int32_t family, RecordPtr group)
        : db_(std::move(db)), family_(family), group_(std::move(group))
    {
    }
    HRESULT get_Count(LONG* n) override
    {
        if (!n)
            return E_POINTER;
        *n = static_cast<LONG>(items().size());
        return S_OK;
    }
    HRESULT get_Item(VARIANT index, ICsdRecord** r) override
    {
        if (!r)
            return E_POINTER;
        *r = nullptr;
        RecordPtr x = find(index);
        return x ? csdWrapAs(x, r, db_) : CSD_S_NOT_FOUND;
    }
    HRESULT Add(ICsdRecord* r) override
    {
        RecordPtr x = csdRecordOf(r);
        if (!x)
            return E_INVALIDARG;
        if (x->FamilyCode() != family_)
            return E_INVALIDARG;
        // The group is set before the addition because csdAddRecord follows the record's
        // references. A group that is not in the database yet is thus entered together with its
        // zone.
        if (group_)
            x->zoneGroup = group_;
        return csdAddRecord(*db_, x);
    }
    HRESULT Remove(VARIANT index) override
    {
        RecordPtr x = find(index);
        if (!x)
            return CSD_S_NOT_FOUND;
        auto& all = db_->Records();
        // Takes the record off the database's list and leaves the others alone. Records that refer
        // to it, and objects that clients hold, keep it alive through their own pointers.
        all.erase(std::remove(all.begin(), all.end(), x), all.end());
        return S_OK;
    }

private:
    std::vector<RecordPtr> items() const
    {
        return group_ ? db_->ZonesOf(group_.get()) : db_->OfFamily(family_);
    }
    RecordPtr find(const VARIANT& index) const
    {
        // The list is built once per lookup, so the range check and the access below work on the
        // same state. Position numbers hold only until the next addition or removal.
        const std::vector<RecordPtr> list = items();
        VARIANT c;
        VariantInit(&c);
        // Text is taken as a name, even if it looks like a number: "3" finds a record called 3,
        // not the third one. The comparison is exact, and the first match wins.
        if (index.vt == VT_BSTR || index.vt == (VT_BSTR | VT_BYREF)) {
            if (FAILED(VariantChangeType(&c, &index, 0, VT_BSTR)))
                return nullptr;
            const std::u16string name = csdInText(c.bstrVal);
            VariantClear(&c);
            for (const RecordPtr& x : list)
                if (x->name == name)
                    return x;
            return nullptr;
        }
        // Other types are converted to an integer, so a script's short or double works as an
        // index. Counting starts at 1, and a value that cannot be converted is treated as not
        // found.
        if (FAILED(VariantChangeType(&c, &index, 0, VT_I4)))
            return nullptr;
        const LONG i = c.lVal;
        if (i < 1 || i > static_cast<LONG>(list.size()))
            return nullptr;
        return list[static_cast<std::size_t>(i - 1)];
    }

    std::shared_ptr<Database> db_;
    std::int32_t family_;
    RecordPtr group_;
};

HRESULT csdCollection(const std::shared_ptr<Database>& db, std::int32_t family, const RecordPtr& group,
                      ICsdCollection** out)
{
    if (!out)
        return E_POINTER;
    auto* o = new CsdCollectionObject(db, family, group);
    o->AddRef();
    *out = o;
    return S_OK;
}

class CsdDatabaseObject final : public ComObject<ICsdDatabase, ICsdDatabaseAdd, ICsdDatabaseSource, ICsdSupportFiles,
                                                  ICsdSystemFlags, ICsdDatabaseAccess> {
public:
    // A new object starts with an empty database of its own. The other constructor shares an
    // existing one, so several COM objects can stand for the same database.
    CsdDatabaseObject() : db_(std::make_shared<Database>()) {}
    explicit CsdDatabaseObject(std::shared_ptr<Database> db) : db_(std::move(db)) {}
    std::shared_ptr<Database> Database_() override { return db_; }

    HRESULT get_Sites(ICsdCollection** c) override { return csdCollection(db_, kFamilySite, nullptr, c); }
    HRESULT get_ZoneGroups(ICsdCollection** c) override { return csdCollection(db_, kFamilyZoneGroup, nullptr, c); }
    HRESULT get_DatumTransformations(ICsdCollection** c) override
    {
        return csdCollection(db_, kFamilyDatum, nullptr, c);
    }
    HRESULT get_Ellipsoids(ICsdCollection** c) override { return csdCollection(db_, kFamilyEllipsoid, nullptr, c); }
    HRESULT get_Geoids(ICsdCollection** c) override { return csdCollection(db_, kFamilyGeoid, nullptr, c); }
    // The version of this database's data, which may differ from the component's own version that
    // the registry object reports.
    HRESULT get_DataVersion(SHORT* v) override
    {
        if (!v)
            return E_POINTER;
        *v = db_->DataVersion();
        return S_OK;
    }
    HRESULT put_DataVersion(SHORT v) override
    {
        db_->SetDataVersion(v);
        return S_OK;
    }
    HRESULT get_SourcePath(BSTR* path) override { return csdOutText(ToUtf16(source_), path); }
    HRESULT put_SourcePath(BSTR path) override
    {
        // Records where the database came from and nothing more: the file is neither opened nor
        // renamed, and Write takes its path from its own argument.
        source_ = ToUtf8(csdInText(path));
        return S_OK;
    }
    HRESULT get_LastWriteTime(DWORD* low, DWORD* high) override
    {
        // The 64-bit time is split into two halves as in a Windows FILETIME. The value
        // 0x0000000200000005 gives low 5 and high 2.
        if (!low || !high)
            return E_POINTER;
        *low = static_cast<DWORD>(time_ & 0xFFFFFFFFu);
        *high = static_cast<DWORD>(time_ >> 32);
        return S_OK;
    }
    HRESULT put_LastWriteTime(DWORD low, DWORD high) override
    {
        // The high half is widened before the shift, since shifting a 32-bit value by 32 places is
        // undefined in C++.
        time_ = (static_cast<std::uint64_t>(high) << 32) | low;
        return S_OK;
    }
    HRESULT Add(ICsdRecord* r) override
    {
        RecordPtr x = csdRecordOf(r);
        // Takes a record of whatever family and enters it with its references. Unlike Add of a
        // group's zone list, it leaves the record's zone group as it is.
        return x ? csdAddRecord(*db_, x) : E_INVALIDARG;
    }
    HRESULT put_FileName(BSTR path) override { return put_SourcePath(path); }
    HRESULT put_FileTime(DWORD low, DWORD high) override { return put_LastWriteTime(low, high); }
    // The three numbers are not used: the result covers the support files of the whole database.
    HRESULT GetSupportFiles(LONG, LONG, LONG, VARIANT* files) override
    {
        return csdTextArrayVariant(db_->SupportFiles(), files);
    }
    // The record part of ICsdSystemFlags has no meaning for a database. The interface is
    // implemented here for its data version.
    HRESULT put_IsSystem(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT put_SystemNumber(SHORT) override { return E_NOTIMPL; }
    HRESULT get_IsSystem(VARIANT_BOOL*) override { return E_NOTIMPL; }

    std::string source_;
    std::uint64_t time_ = 0;

private:
    std::shared_ptr<Database> db_;
};

// ---- database files -----------------------------------------------------------------------------

// What identifies one state of a file: a rename into place gives a new inode.
struct CsdFileStamp {
    std::uint64_t time = 0;
    std::uint64_t inode = 0;
    // A size of -1 marks a file that could not be examined. Real sizes start at 0, so the stamp of
    // a missing file differs from that of an existing one, even an empty one, and a file that
    // appears or vanishes counts as changed.
    std::int64_t size = -1;
    bool operator==(const CsdFileStamp&) const = default;
};

CsdFileStamp csdStampOf(const std::string& path)
{
    struct stat st {};
    CsdFileStamp s;
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.time = FileWriteTime(path);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    return s;
}

// Reads and writes database files. A work area object also remembers the file it read last, by
// path and stamp, and uses them in Write to notice that the file has changed in between. One
// object should therefore serve both the Read and the Write of an edit.
class CsdFileObject : public ComObject<ICsdFileReader, ICsdFileWriter> {
public:
    explicit CsdFileObject(bool workArea) : workArea_(workArea) {}

    HRESULT Read(BSTR path, ICsdDatabase** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const std::string p = ToUtf8(csdInText(path));
        // The stamp is taken before loading. If the file is replaced while it is being read, the
        // remembered stamp is the older one and a later Write reports the change; a stamp taken
        // afterwards would hide it.
        const CsdFileStamp stamp = csdStampOf(p);
        std::string error;
        std::unique_ptr<Database> loaded = LoadDatabase(p, &error);
        if (!loaded)
            return CSD_E_FILE;
        auto* o = new CsdDatabaseObject(std::shared_ptr<Database>(std::move(loaded)));
        o->source_ = p;
        o->time_ = stamp.time;
        o->AddRef();
        *out = o;
        // A further Read replaces what was remembered, so only the file read last is watched.
        // Assigning to held_ takes a reference of its own beside the one the caller got.
        if (workArea_) {
            held_ = o;
            heldPath_ = p;
            heldStamp_ = stamp;
        }
        return S_OK;
    }
    HRESULT Write(BSTR path, ICsdDatabase* db) override
    {
        // The database has to come from this component, because saving needs the Database behind
        // the interface and not just its public methods.
        _com_ptr_t<ICsdDatabaseAccess> a(db);
        if (!a)
            return E_INVALIDARG;
        const std::string p = ToUtf8(csdInText(path));
        // The file this object read may not have changed since: someone else's save would be lost.
        if (workArea_ && held_ && p == heldPath_ && !(csdStampOf(p) == heldStamp_))
            return CSD_E_FILE_CHANGED;
        std::string error;
        if (!SaveDatabase(*a->Database_(), p, &error))
            return CSD_E_FILE;
        // The object's own save changes the file too. Without a new stamp, a second Write to the
        // same path would take that save for someone else's and be refused.
        if (workArea_ && held_ && p == heldPath_)
            heldStamp_ = csdStampOf(p);
        return S_OK;
    }

private:
    bool workArea_;
    _com_ptr_t<ICsdDatabase> held_;
    std::string heldPath_;
    CsdFileStamp heldStamp_;
};

// Registration takes just a type, so the two behaviours are two classes. This one watches the file
// it read.
class CsdWorkAreaFile final : public CsdFileObject {
public:
    CsdWorkAreaFile() : CsdFileObject(true) {}
};
// Remembers nothing about the file, so its Write does not compare stamps.
class CsdSystemFile final : public CsdFileObject {
public:
    CsdSystemFile() : CsdFileObject(false) {}
};

// ---- CSIB, registry --------------------------------------------------------------------------------

class CsdCsibObject final : public ComObject<ICsdCsib, ICsdCsibRecord> {
public:
    HRESULT get_Version(double* v) override { return csdOutReal(version_, v); }
    HRESULT put_Version(double v) override
    {
        // A negative number asks for the newest version. The version found is stored, so
        // get_Version then returns that number and not the negative one.
        if (v < 0) {
            version_ = NewestBlockVersion();
            return S_OK;
        }
        if (!IsBlockVersion(v))
            return E_INVALIDARG;
        version_ = v;
        return S_OK;
    }
    HRESULT Build(ICsdRecord* system, ICsdDatum* datum, ICsdGeoid* geoid, VARIANT* csib) override
    {
        if (!csib)
            return E_POINTER;
        RecordPtr main = csdRecordOf(system);
        if (!main)
            return E_INVALIDARG;
        // Datum and geoid are optional: a null argument reaches BuildBlock as a null pointer.
        RecordPtr d = csdRecordOf(datum), g = csdRecordOf(geoid);
        std::vector<std::uint8_t> bytes;
        std::string error;
        const BlockResult r = BuildBlock(*main, d.get(), g.get(), version_, csdDataFolder(), bytes, &error);
        // A version that does not suit gets its own code, so the caller can choose another version
        // and try again. The remaining failures share E_FAIL.
        if (r == BlockResult::kVersion)
            return CSD_E_VERSION;
        if (r != BlockResult::kOk)
            return E_FAIL;
        return csdBytesVariant(bytes, csib);
    }
    HRESULT Parse(VARIANT csib, ICsdRecord** system) override
    {
        if (!system)
            return E_POINTER;
        *system = nullptr;
        // The type must be exactly a byte array. Arrays passed by reference or inside another
        // variant are not unpacked here.
        if (csib.vt != (VT_ARRAY | VT_UI1) || !csib.parray)
            return E_INVALIDARG;
        // The start values describe an empty array, so if the bounds cannot be read the length is
        // -1 - 0 + 1 = 0. The length is taken from both bounds because a caller's array need not
        // start at 0.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(csib.parray, 1, &lo);
        SafeArrayGetUBound(csib.parray, 1, &hi);
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(csib.parray, &data)))
            return E_FAIL;
        // Copies the bytes, so that the caller's array can be unlocked before the parser runs.
        std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                        static_cast<const std::uint8_t*>(data) + (hi - lo + 1));
        SafeArrayUnaccessData(csib.parray);
        std::string error;
        RecordPtr r = ParseBlock(bytes, &error, csdDataFolder());
        if (!r)
            return CSD_E_CSIB;
        // The parsed record belongs to no database. A client that wants to keep it there passes it
        // to the database's Add.
        return csdWrapAs(r, system);
    }
    HRESULT FitsBlockVersion(ICsdRecord* r, double version, VARIANT_BOOL* fits) override
    {
        if (!fits)
            return E_POINTER;
        RecordPtr x = csdRecordOf(r);
        if (!x)
            return E_INVALIDARG;
        // As in put_Version, a negative number means the newest version. An unknown version is
        // answered with false and not with an error, and the version set on the object plays no
        // part.
        if (version < 0)
            version = NewestBlockVersion();
        *fits = csdBool(IsBlockVersion(version) && MinimumBlockVersion(*x) <= version);
        return S_OK;
    }
    HRESULT BuildRecordBlock(ICsdRecord* r, VARIANT* csib) override { return Build(r, nullptr, nullptr, csib); }

private:
    double version_ = 1.1;
};

class CsdRegistryObject final : public ComObject<ICsdRegistry> {
public:
    HRESULT get_DataVersion(SHORT* v) override
    {
        if (!v)
            return E_POINTER;
        *v = kCsdDataVersion;
        return S_OK;
    }
    // The same lookup that Build and Parse make on each call, so it shows the folder they would
    // use now.
    HRESULT get_DataFolder(BSTR* folder) override { return csdOutText(ToUtf16(csdDataFolder()), folder); }
};

// ---- registration -----------------------------------------------------------------------------------

CLSID csdClassId(std::uint32_t code)
{
    GUID g = MakeGuid("{22000000-3EE1-11D3-AB05-00105A719B2E}");
    g.Data1 = 0x22000000u | code;
    return g;
}

template <class T>
void csdRegister(std::uint32_t code, const std::string& name)
{
    ComClassTable::Register(csdClassId(code), "Corvane.CoordinateSystemDatabase." + name, ComCreatorOf<T>());
}

// Record kinds share one C++ class, so a creator per type would not do. Each registration captures
// its kind instead, and the creator makes a new record of that kind.
void csdRegisterRecord(std::int32_t kind)
{
    ComClassTable::Register(
        csdClassId(static_cast<std::uint32_t>(kind)), std::string("Corvane.CoordinateSystemDatabase.") + ClassNameOf(kind),
        [kind](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
            if (!ppv)
                return E_POINTER;
            *ppv = nullptr;
            // The object cannot pass its queries on to an outer object, so aggregation is refused.
            if (outer)
                return CLASS_E_NOAGGREGATION;
            // The empty weak pointer means that the new record is in no database. It gets into one
            // through an Add call.
            auto* o = new CsdRecordObject(NewRecord(kind), {});
            o->AddRef();
            const HRESULT hr = o->QueryInterface(riid, ppv);
            o->Release();
            return hr;
        });
}

// Registers the classes when the module's static objects are constructed. Within a source file
// that happens from top to bottom, so the parameter constants above are ready by then.
struct CsdAutoRegistration {
    CsdAutoRegistration() { RegisterComponentClasses(); }
} csdAutoRegistration;

}  // namespace

// For C++ code that holds a database object: returns the database itself, shared, or null for a
// null pointer or another maker's object.
std::shared_ptr<Database> DatabaseOf(IUnknown* db)
{
    if (!db)
        return nullptr;
    _com_ptr_t<ICsdDatabaseAccess> a(db);
    return a ? a->Database_() : nullptr;
}

// Returns the shared record, so changes made through it show in the COM object as well.
RecordPtr RecordOf(IUnknown* record) { return csdRecordOf(record); }

// Gives the database a COM object without copying it. The caller's shared pointer and the new
// object then stand for the same data, and each keeps it alive.
HRESULT WrapDatabase(std::shared_ptr<Database> db, ICsdDatabase** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!db)
        return E_INVALIDARG;
    auto* o = new CsdDatabaseObject(std::move(db));
    o->AddRef();
    *out = o;
    return S_OK;
}

HRESULT WrapRecord(const RecordPtr& record, ICsdRecord** out) { return csdWrapAs(record, out); }

void RegisterComponentClasses()
{
    // Class codes of the objects that are not records lie above the record kinds.
    csdRegister<CsdDatabaseObject>(0x10001, "Database");
    csdRegister<CsdWorkAreaFile>(0x10002, "WorkAreaDatabase");
    csdRegister<CsdSystemFile>(0x10003, "Yeldrin");
    csdRegister<CsdCsibObject>(0x10004, "CSIB");
    csdRegister<CsdRegistryObject>(0x10005, "CSDRegistry");
    // The kinds that clients can create by class. A new kind must be added here to become
    // creatable; wrapping a record that already exists does not depend on this list.
    for (std::int32_t kind : {kEllipsoid, kMolodensky, kMultipleRegression, kSevenParameter, kDatumGrid, kWgs84Datum,
                              kGeoidGrid, kConstantSeparation, kSiteCalibrationGeoid, kAlbers, kCassini, kKrovak,
                              kLambertOneParallel, kMercator, kNZMapGrid, kObliqueConformalCylindrical,
                              kObliqueMercatorAngle, kObliqueStereographic, kPlane, kPolarStereographic,
                              kRDStereographic, kTransverseMercator, kUKNationalGrid, kDenmark, kHungarian,
                              kLambertTwoParallel, kObliqueMercatorTwoPoints, kDoubleStereographic, kGridProjection,
                              kZoneGroup, kZoneBasedSite, kLatLongSite, kDirectSiteCalibration})
        csdRegisterRecord(kind);
    csdRegister<CsdPairObject>(0x10006, "CalibrationPointPair");
    RegisterSubgridderClass();
}

}  // namespace csdb

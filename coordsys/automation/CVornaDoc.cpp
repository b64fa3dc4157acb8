/*
 * Answers COM automation calls that list, look up, select, store and export coordinate systems
 * held in a database file. The constructor registers a handler per dispatch id, while Invoke
 * unpacks by hand the methods that write into arguments passed by reference. Loading fills
 * database_, and BuildRecordObjects wraps its records in reference-counted objects that point back
 * into it, so the two are dropped and rebuilt together. System keys are parsed into records, which
 * MakeCSIB turns into bytes. The path, file time, open mode and CSIB version are shared between
 * calls and decide whether a file is read again and which builder runs.
 */
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaDocImport.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "geodesy/engine/geo_csib_holder.h"
#include "coordsys/records/DatabaseExport.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoSystemAssembler.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tRecordsFromCSIB.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Messages.h"
#include "platform/win/Mutex.h"
#include "platform/win/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>

namespace vornadoc_detail {

// Raised by the CVornaDoc constructor and lowered by its destructor; atomic because documents may
// come and go on different threads.
std::atomic<long> moduleLocks{0};

// Turns backslashes into slashes, so "data\sys" becomes "data/sys". Paths go through here before
// they reach stat and open, which do not take a backslash as a separator.
std::string unixPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string folded(std::string s)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char holding a non-ASCII byte can have.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Last-write time of a file in nanoseconds; 0 when it cannot be read.
std::int64_t writeTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    // Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005. Two
    // writes within the same second can therefore still be told apart.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The library's own messages, from its own string table: the host's texts of the same numbers
// are other messages.
inline constexpr unsigned kStrSaveReadOnly = 225;
inline constexpr unsigned kStrOlderFormat = 341;
inline constexpr unsigned kStrChangedOutside = 363;
inline constexpr unsigned kStrSaveFailed = 61698;
inline constexpr unsigned kStrOpenedReadOnly = 223;
inline constexpr unsigned kStrOpenFailed = 61697;

// An unknown id or a library that does not load gives an empty text, so the message box still
// appears and the caller goes on with its failure path.
std::string ownText(unsigned id)
{
    const tStringTable* table = tResourceModules::LoadLibrary("vorna/VornaSelection");
    const std::string* text = table ? table->Find(id) : nullptr;
    return text ? *text : std::string();
}

// A text argument: none for a missing or null one.
std::optional<std::string> text(const VARIANT& arg)
{
    // One level of variant reference is unwrapped first, so that the type checks below see the
    // inner value.
    const VARIANT* v = &arg;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if (v->vt == VT_BSTR)
        return v->bstrVal ? std::optional<std::string>(BstrToUtf8(v->bstrVal)) : std::nullopt;
    if (v->vt == (VT_BYREF | VT_BSTR))
        return v->pbstrVal && *v->pbstrVal ? std::optional<std::string>(BstrToUtf8(*v->pbstrVal)) : std::nullopt;
    if (v->vt == VT_EMPTY || v->vt == VT_NULL || v->vt == VT_ERROR)
        return std::nullopt;
    // Other types are converted, so the number 5 is taken as "5". A value that cannot be converted
    // counts as missing and raises no error.
    _variant_t converted;
    if (FAILED(VariantChangeType(&converted, v, 0, VT_BSTR)) || !converted.bstrVal)
        return std::nullopt;
    return BstrToUtf8(converted.bstrVal);
}

// Reads a number from a direct or by-reference argument. One left out, VT_EMPTY or VT_ERROR,
// counts as 0; a failed copy throws _com_error, which Invoke catches for the methods it unpacks
// itself.
long integer(const VARIANT& arg)
{
    _variant_t v;
    if (FAILED(VariantCopyInd(&v, &arg)))
        _com_issue_error(DISP_E_TYPEMISMATCH);
    if (v.vt == VT_EMPTY || v.vt == VT_ERROR)
        return 0;
    return static_cast<long>(static_cast<long long>(v));
}

// The window arrives as an integer and goes through a 64-bit value, so a handle is not cut to 32
// bits. An empty argument gives null, which the selection methods then refuse through IsWindow.
WindowObject* window(const VARIANT& arg)
{
    _variant_t v;
    if (FAILED(VariantCopyInd(&v, &arg)) || v.vt == VT_EMPTY)
        return nullptr;
    return reinterpret_cast<WindowObject*>(static_cast<std::intptr_t>(static_cast<long long>(v)));
}

// Maps "no text" to null and keeps an empty text apart from it. The pointer borrows from the
// optional: passing a temporary works within one call expression, but the result must not be kept
// beyond it.
const std::string* ptr(const std::optional<std::string>& s) { return s ? &*s : nullptr; }

// Wraps a result code as a VT_ERROR variant, the form in which the methods hand their HRESULT to
// the automation caller.
_variant_t status(HRESULT hr) { return _variant_t(static_cast<int>(hr), VT_ERROR); }

// Copies bytes into a one-dimensional byte array starting at index 0. No data gives VT_EMPTY
// instead of an empty array, and the callers of MakeCSIB test for exactly that to report that no
// CSIB was made.
_variant_t bytesVariant(const std::uint8_t* data, std::size_t size)
{
    _variant_t out;
    if (!data || size == 0)
        return out;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
    if (!sa)
        _com_issue_error(E_OUTOFMEMORY);
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    std::memcpy(p, data, size);
    SafeArrayUnaccessData(sa);
    out.vt = VT_ARRAY | VT_UI1;
    // The variant owns the array from here on and destroys it when cleared, so there is no
    // separate SafeArrayDestroy.
    out.parray = sa;
    return out;
}

// The bytes of the first dimension of a VT_ARRAY|VT_UI1 variant.
bool bytesOf(const VARIANT& v, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray)
        return false;
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(v.parray, 1, &hi)))
        return false;
    // An empty array is valid input: the call succeeds with no bytes, whereas a wrong type returns
    // false.
    if (hi < lo)
        return true;
    void* p = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &p)))
        return false;
    const auto* b = static_cast<const std::uint8_t*>(p);
    // Both bounds are inclusive, hence the + 1: bounds 0 and 15 give 16 bytes.
    out.assign(b, b + (hi - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return true;
}

// An out argument passed by reference: the variant it names.
VARIANT* outVariant(VARIANT& arg)
{
    if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal)
        return arg.pvarVal;
    return nullptr;
}

// Options with a units code above 12 in bits 24-27 or 28-31.
bool badUnits(long options)
{
    // The unsigned copy keeps the shift by 28 free of sign bits. 0xD0000001 has 13 in the top four
    // bits and is refused; 0xC1000001 has 12 and 1 and passes.
    const auto o = static_cast<std::uint32_t>(options);
    return ((o >> 24) & 0xFu) > 12 || (o >> 28) > 12;
}

// The mere presence of the value switches the loader on; its data is read but not looked at. The
// registry is asked at each call, so a change takes effect without a restart.
bool useCsdLoader()
{
    win::RegKey key;
    std::vector<BYTE> data;
    return key.open(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA") == ERROR_SUCCESS &&
           key.readBytes("Use CSD CSIB loader", data) == ERROR_SUCCESS;
}

}  // namespace vornadoc_detail

void VornaModuleLock() { ++vornadoc_detail::moduleLocks; }
void VornaModuleUnlock() { --vornadoc_detail::moduleLocks; }
long VornaModuleLockCount() { return vornadoc_detail::moduleLocks.load(); }

// The one shared set of hooks, made on first use. The selection methods take RunWizard from it and
// answer E_NOTIMPL while it is null.
tVornaSelectionSeams& VornaSelectionSeams()
{
    static tVornaSelectionSeams seams;
    return seams;
}

// ---- construction ----------------------------------------------------------------------------------

CVornaDoc::CVornaDoc()
{
    namespace d = vornadoc_detail;
    // Counted before anything else in the body; the destructor gives the lock back as its last
    // step.
    VornaModuleLock();
    // The registry component is optional: if it cannot be created or does not answer,
    // currentDataVersion_ keeps the value it had and construction goes on.
    _com_ptr_t<csdb::ICsdRegistry> registry;
    SHORT version = 0;
    if (SUCCEEDED(registry.CreateInstance("Corvane.CoordinateSystemDatabase.CSDRegistry")) && registry &&
        SUCCEEDED(registry->get_DataVersion(&version)))
        currentDataVersion_ = version;

    // The last argument of each registration is the dispatch id. Invoke compares against the
    // numbers 5 to 8 and 18 directly, so renumbering here means changing the tests and the count
    // table there as well.
    DispatchMembers& m = Members();
    m.AddProperty(
        "ResourceDirectory",
        [](const DispatchArgs&, _variant_t& r) { r = _variant_t(CVornaAppManager::Get().GetGeoDataDirectory().c_str()); },
        [](const DispatchArgs&, const _variant_t&) {
            _com_issue_error(DISP_E_MEMBERNOTFOUND, "Unable to write read-only property.");
        },
        1);
    // The handlers capture this without a reference, so the member table must not outlive the
    // document.
    m.AddMethod("EditFile", 1, [this](const DispatchArgs& a, _variant_t& r) {
        r = d::status(EditFile(d::ptr(d::text(a[0]))));
    }, 2);
    m.AddMethod("EditFileAndWait", 3, [this](const DispatchArgs& a, _variant_t& r) {
        const auto p = d::text(a[0]), mx = d::text(a[1]), c = d::text(a[2]);
        r = d::status(EditFileAndWait(d::ptr(p), d::ptr(mx), d::ptr(c)));
    }, 3);
    m.AddMethod("LoadFile", 1, [this](const DispatchArgs& a, _variant_t& r) {
        r = d::status(LoadFile(d::ptr(d::text(a[0]))));
    }, 4);
    // 5 to 8 and 18 fill arguments passed by reference: answered in Invoke.
    for (auto [name, count, id] : {std::tuple{"SelectLoadGeodeticSystem", 7, 5}, {"SelectGeodeticSystem", 8, 6},
                                   {"LoadGeodeticSystem", 4, 7}, {"CreateRecord", 5, 8}})
        m.AddMethod(name, count, [](const DispatchArgs&, _variant_t&) {}, id);
    m.AddMethod("GetSiteNames", 0, [this](const DispatchArgs&, _variant_t& r) { r = GetSiteNames(); }, 9);
    m.AddMethod("GetZoneGroupNames", 0, [this](const DispatchArgs&, _variant_t& r) { r = GetZoneGroupNames(); }, 10);
    m.AddMethod("GetDatumNames", 0, [this](const DispatchArgs&, _variant_t& r) { r = GetDatumNames(); }, 11);
    m.AddMethod("GetGeoidNames", 0, [this](const DispatchArgs&, _variant_t& r) { r = GetGeoidNames(); }, 12);
    // Builds one handler shape for the four lookups that take just a name. A missing name gives a
    // null object, the same answer as a name that is not found.
    auto byName = [](IDispatch* (CVornaDoc::*get)(const std::u16string&) const, CVornaDoc* self) {
        return [get, self](const DispatchArgs& a, _variant_t& r) {
            const auto name = d::text(a[0]);
            IDispatch* found = name ? (self->*get)(Utf8ToUtf16(*name)) : nullptr;
            r = _variant_t(found, false);  // the caller's reference
        };
    };
    m.AddMethod("GetIDispatchForSite", 1, byName(&CVornaDoc::GetIDispatchForSite, this), 13);
    m.AddMethod("GetIDispatchForZoneGroup", 1, byName(&CVornaDoc::GetIDispatchForZoneGroup, this), 14);
    m.AddMethod("GetIDispatchForDatum", 1, byName(&CVornaDoc::GetIDispatchForDatum, this), 15);
    m.AddMethod("GetIDispatchForGeoid", 1, byName(&CVornaDoc::GetIDispatchForGeoid, this), 16);
    m.AddMethod("CreateHarmune", 2, [this](const DispatchArgs& a, _variant_t& r) {
        r = d::status(CreateHarmune(d::ptr(d::text(a[0])), a[1]));
    }, 17);
    m.AddMethod("SelectLoadGeodeticSystemEx", 7, [](const DispatchArgs&, _variant_t&) {}, 18);
    m.AddMethod("GetIDispatchForDatumType", 2, [this](const DispatchArgs& a, _variant_t& r) {
        const auto name = d::text(a[0]);
        IDispatch* found = name ? GetIDispatchForDatumType(Utf8ToUtf16(*name), d::integer(a[1])) : nullptr;
        r = _variant_t(found, false);
    }, 19);
    m.AddMethod("SetCSIBVersion", 1, [this](const DispatchArgs& a, _variant_t& r) {
        r = d::status(SetCSIBVersion(static_cast<double>(a[0])));
    }, 20);
}

CVornaDoc::~CVornaDoc()
{
    // The records go first and the module lock last, so the count still covers this document while
    // its objects are being released.
    DeleteContents();
    VornaModuleUnlock();
}

HRESULT CVornaDoc::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excep, UINT* argErr)
{
    namespace d = vornadoc_detail;
    // These five ids need the raw arguments, since a handler is not given the place to write to.
    // Other ids, and calls without the method flag, go to the base class.
    const bool byReference = id == 5 || id == 6 || id == 7 || id == 8 || id == 18;
    if (!byReference || !(flags & DISPATCH_METHOD))
        return DispatchObject<IDispatch>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    // Indexed by id, so id 6 expects 8 arguments. Id 18 lies beyond the table and is handled
    // apart; it takes 7, like id 5.
    static const UINT counts[] = {0, 0, 0, 0, 0, 7, 8, 4, 5};
    const UINT count = id == 18 ? 7 : counts[id];
    // The count must match exactly and named arguments are refused, because arg() below finds each
    // argument by its position alone.
    if (!params || params->cArgs != count || params->cNamedArgs != 0 || !params->rgvarg)
        return DISP_E_BADPARAMCOUNT;
    // Arguments arrive from the last to the first.
    auto arg = [&](UINT i) -> VARIANT& { return params->rgvarg[count - 1 - i]; };
    HRESULT hr = S_OK;
    try {
        if (id == 7) {
            // A missing output place does not stop the load. The system is still read, and success
            // is then turned into E_INVALIDARG, while a real failure keeps its own code.
            VARIANT* out = d::outVariant(arg(3));
            _variant_t csib;
            const auto path = d::text(arg(0)), key = d::text(arg(1));
            hr = LoadGeodeticSystem(d::ptr(path), d::ptr(key), d::integer(arg(2)), csib);
            if (out) {
                // The old content is cleared before it is overwritten, as the plain assignment
                // would leak it. On failure csib is empty, so the caller receives an empty
                // variant.
                VariantClear(out);
                *out = csib.Detach();
            } else if (SUCCEEDED(hr)) {
                hr = E_INVALIDARG;
            }
        } else if (id == 5 || id == 18) {
            VARIANT* out = d::outVariant(arg(6));
            // Cleared before the remaining arguments are read, so the caller finds it empty even
            // when one of them throws.
            if (out)
                VariantClear(out);
            const auto path = d::text(arg(0)), section = d::text(arg(1));
            std::optional<std::string> key;
            std::vector<std::uint8_t> initial;
            // Ids 5 and 18 differ in argument 3 alone: the first takes a key text as the starting
            // choice, the second the bytes of a CSIB.
            if (id == 5) {
                key = d::text(arg(3));
            } else {
                _variant_t given;
                if (FAILED(VariantCopyInd(&given, &arg(3))))
                    _com_issue_error(E_INVALIDARG);
                // Empty and null mean no starting choice; anything else must be a byte array or
                // the call ends with E_INVALIDARG.
                if (given.vt != VT_EMPTY && given.vt != VT_NULL && !d::bytesOf(given, initial))
                    _com_issue_error(E_INVALIDARG);
            }
            _variant_t csib;
            hr = SelectLoadGeodeticSystem(d::ptr(path), d::ptr(section), d::window(arg(2)), d::ptr(key), initial,
                                          d::integer(arg(4)), d::integer(arg(5)), csib);
            if (out)
                *out = csib.Detach();
        } else if (id == 6) {
            VARIANT& keyArg = arg(6);
            VARIANT& optionsArg = arg(7);
            // Callers pass either a typed reference or a reference to a variant, so both forms are
            // looked for here and for the options below. If neither is present, the value is
            // dropped.
            BSTR* keyOut = keyArg.vt == (VT_BYREF | VT_BSTR) ? keyArg.pbstrVal : nullptr;
            VARIANT* keyVar = d::outVariant(keyArg);
            LONG* optionsOut = optionsArg.vt == (VT_BYREF | VT_I4) ? optionsArg.plVal : nullptr;
            VARIANT* optionsVar = d::outVariant(optionsArg);
            long optionsValue = 0;
            // Without a place for the options a null pointer goes down, and SelectGeodeticSystem
            // then refuses options other than 0.
            const bool haveOptionsOut = optionsOut || optionsVar;
            std::string key;
            bool given = false;
            const auto path = d::text(arg(0)), section = d::text(arg(1)), initial = d::text(arg(3));
            hr = SelectGeodeticSystem(d::ptr(path), d::ptr(section), d::window(arg(2)), d::ptr(initial),
                                      d::integer(arg(4)), d::integer(arg(5)), &key, &given,
                                      haveOptionsOut ? &optionsValue : nullptr);
            if (keyOut) {
                // The caller's old string is freed before it is replaced. When no system was
                // chosen the caller gets a null string, or an empty variant in the other form.
                SysFreeString(*keyOut);
                *keyOut = given ? BstrFromUtf8(key) : nullptr;
            } else if (keyVar) {
                VariantClear(keyVar);
                if (given)
                    *keyVar = _variant_t(key.c_str()).Detach();
            }
            if (optionsOut)
                *optionsOut = static_cast<LONG>(optionsValue);
            else if (optionsVar) {
                VariantClear(optionsVar);
                // The options are written even after a failed or cancelled call, and are then 0.
                optionsVar->vt = VT_I4;
                optionsVar->lVal = optionsValue;
            }
        } else {  // 8
            VARIANT& nameArg = arg(4);
            _variant_t csib;
            // Resolves a reference to the byte array into a direct copy, since CreateRecord
            // accepts just the direct form.
            if (FAILED(VariantCopyInd(&csib, &arg(1))))
                _com_issue_error(E_INVALIDARG);
            std::u16string name;
            bool given = false;
            const auto path = d::text(arg(0));
            hr = CreateRecord(d::ptr(path), csib, d::integer(arg(2)), d::integer(arg(3)) != 0, name, given);
            // This string has one owner at a time: it goes to the caller's argument in either
            // form, or is freed below when there is nowhere to put it.
            BSTR value = given ? SysAllocStringLen(name.data(), static_cast<UINT>(name.size())) : nullptr;
            if (nameArg.vt == (VT_BYREF | VT_BSTR) && nameArg.pbstrVal) {
                SysFreeString(*nameArg.pbstrVal);
                *nameArg.pbstrVal = value;
            } else if (VARIANT* v = d::outVariant(nameArg)) {
                VariantClear(v);
                if (value) {
                    v->vt = VT_BSTR;
                    v->bstrVal = value;
                }
            } else {
                SysFreeString(value);
            }
        }
    } catch (const _com_error& e) {
        // An exception from reading or converting an argument becomes an ordinary result code and
        // does not cross the COM boundary.
        hr = e.Error();
    }
    // The method's own code travels in the result variant while Invoke returns S_OK, so a caller
    // must read the result to learn of a failure.
    if (result) {
        VariantClear(result);
        *result = d::status(hr).Detach();
    }
    return S_OK;
}

// ---- loading ------------------------------------------------------------------------------------

std::unique_ptr<tMiroskDatabase> CVornaDoc::loadDatabaseFile(const std::string& path, bool recordTime)
{
    // A failed import gives null and leaves fileTime_ untouched, so the time describes a file that
    // was read in full.
    std::unique_ptr<tMiroskDatabase> db;
    if (FAILED(ImportDatabaseFile(path, db)) || !db)
        return nullptr;
    if (recordTime)
        fileTime_ = vornadoc_detail::writeTime(path);
    return db;
}

// Drops the whole model but leaves path_ and fileTime_ alone; callers that need those forgotten
// reset them themselves.
void CVornaDoc::DeleteContents()
{
    // Moves on at each clearing, also when the model is about to be rebuilt from the same
    // database.
    ++recordGeneration_;
    for (auto* r : m_sites) r->Release();
    for (auto* r : m_zoneGroups) r->Release();
    for (auto* r : m_datumGroups) r->Release();
    for (auto* r : m_ellipsoids) r->Release();
    for (auto* r : m_geoids) r->Release();
    m_sites.clear();
    m_zoneGroups.clear();
    m_datumGroups.clear();
    m_ellipsoids.clear();
    m_geoids.clear();
    if (noGeoid_)
        noGeoid_->Release();
    noGeoid_ = nullptr;
    // The map holds plain pointers without references, so it is emptied with the lists. The
    // database goes last because the record objects point into it.
    recordMap_.clear();
    database_.reset();
}

// Rebuilds the wrappers from database_ as it stands, both after a load and after CreateRecord has
// added records.
void CVornaDoc::BuildRecordObjects()
{
    if (noGeoid_)
        noGeoid_->Release();
    noGeoid_ = nullptr;
    // The database is taken out of its owner for the moment, since DeleteContents would otherwise
    // destroy the very records the objects are to be built from.
    tMiroskDatabase* db = database_.release();
    DeleteContents();
    database_.reset(db);
    if (!db)
        return;
    for (std::int32_t i = 0; i < db->Count(); ++i) {
        tMiroskDatabaseRecord* r = db->RecordAt(i);
        // The mask drops the finer kind, so the variants of a datum or a site take the same
        // branch.
        const std::int32_t kind = VornaKindOf(r) & kVornaKindMask;
        if (kind == kVornaDatum) {
            auto* method = new CVornaDatumMethodRecord(r);
            method->AddRef();
            // Datum records with equal names become methods of one group: records named A, B, A
            // give two groups, the first with two methods.
            auto group = std::find_if(m_datumGroups.begin(), m_datumGroups.end(),
                                      [&](CVornaDatumGroupRecord* g) { return g->GetNameW() == r->Name(); });
            if (group != m_datumGroups.end()) {
                (*group)->AddChild(method);
            } else {
                auto* g = new CVornaDatumGroupRecord(method, csibVersion_);
                g->AddRef();
                m_datumGroups.push_back(g);
            }
            recordMap_.emplace_back(r, method);
            // Gives up the local reference; the group keeps the method alive from now on. The
            // zones below are handled the same way.
            method->Release();
        } else if (kind == kVornaEllipsoid) {
            auto* e = new CVornaEllipsoidRecord(r);
            e->AddRef();
            m_ellipsoids.push_back(e);
            recordMap_.emplace_back(r, e);
        } else if (kind == kVornaSite) {
            auto* s = new CVornaSiteRecord(r);
            s->AddRef();
            m_sites.push_back(s);
            recordMap_.emplace_back(r, s);
        } else if (kind == kVornaGeoid) {
            auto* g = new CVornaGeoidRecord(r);
            g->AddRef();
            m_geoids.push_back(g);
            recordMap_.emplace_back(r, g);
        } else if (kind == kVornaZoneGroup) {
            auto* g = new CVornaZoneGroupRecord(r, csibVersion_);
            g->AddRef();
            m_zoneGroups.push_back(g);
            recordMap_.emplace_back(r, g);
            // Zones get their objects here, through their group. A zone that no group lists has no
            // object, and ObjectOf then returns null for it.
            for (tMiroskDatabaseRecord* z : db->ZonesOfGroup(r)) {
                auto* zone = new CVornaZoneRecord(z, g);
                zone->AddRef();
                g->AddChild(zone);
                recordMap_.emplace_back(z, zone);
                zone->Release();
            }
        }
    }
    // The shared record for "no geoid" is not part of the database. It gets an object and a map
    // entry so that ObjectOf can resolve it, but it stays out of m_geoids and hence out of the
    // geoid names.
    noGeoid_ = new CVornaGeoidRecord(reinterpret_cast<tMiroskDatabaseRecord*>(SharedNoGeoidRecord()));
    noGeoid_->AddRef();
    recordMap_.emplace_back(noGeoid_->m_pRecord, noGeoid_);
}

// Makes the given file the loaded one and reads it just when needed. It is refused while an edit
// is in progress, since reloading would destroy the records being edited.
HRESULT CVornaDoc::ReloadIfChanged(const std::string& pathIn)
{
    namespace d = vornadoc_detail;
    if (m_automationEditState != 0)
        return VORNA_E_INUSE;
    const std::string path = d::unixPath(pathIn);
    const std::int64_t time = d::writeTime(path);
    // A reload needs one of three things: nothing loaded, another path when compared without case,
    // or a newer file. A loaded time of 100 against 100 keeps the model, 101 reloads it. A file
    // whose time cannot be read counts as 0, so the model in memory stays in use.
    const bool needed = !database_ || d::folded(path) != d::folded(path_) || fileTime_ < time;
    // Mode 0 makes OnOpenDocument open the file for reading only. It is set even when no reload
    // follows.
    mode_ = 0;
    if (!needed)
        return S_OK;
    // The old model goes before the open is tried. After a failure the document is empty and has
    // no path, so the next call tries again.
    DeleteContents();
    path_.clear();
    fileTime_ = 0;
    if (!OnOpenDocument(path))
        return VORNA_E_OPEN;
    modified_ = false;
    path_ = path;
    return S_OK;
}

HRESULT CVornaDoc::OpenForEditing(const std::string& pathIn)
{
    if (m_automationEditState != 0)
        return VORNA_E_INUSE;
    const std::string path = vornadoc_detail::unixPath(pathIn);
    // Mode 2 asks for read and write access with no fallback. Unlike ReloadIfChanged, the file is
    // read again even if unchanged, so edits start from what is on disk.
    mode_ = 2;
    DeleteContents();
    path_.clear();
    fileTime_ = 0;
    if (!OnOpenDocument(path))
        return VORNA_E_OPEN;
    path_ = path;
    modified_ = false;
    return S_OK;
}

bool CVornaDoc::OnOpenDocument(const std::string& path)
{
    namespace d = vornadoc_detail;
    // Shared by both failure exits: leaves an empty document with no file time and tells the user
    // before returning false.
    const auto failed = [this] {
        DeleteContents();
        fileTime_ = 0;
        AfxMessageBox(d::ownText(d::kStrOpenFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    bool readOnly = mode_ == 0;
    // The descriptor merely tests access and is closed again; the import opens the file by its
    // path. An empty path fails without touching the file system.
    int fd = path.empty() ? -1 : ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    // A retry for reading follows a permission error, not a missing file. Mode 2 gets none,
    // because its callers go on to save.
    if (fd < 0 && mode_ != 2 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            readOnly = true;
            AfxMessageBox(d::ownText(d::kStrOpenedReadOnly).c_str(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (fd < 0)
        return failed();
    ::close(fd);
    DeleteContents();
    modified_ = true;
    std::unique_ptr<tMiroskDatabase> db = loadDatabaseFile(path, true);
    if (!db)
        return failed();
    // The database must be in place first, because BuildRecordObjects works on database_.
    database_ = std::move(db);
    BuildRecordObjects();
    readOnly_ = readOnly;
    modified_ = false;
    return true;
}

bool CVornaDoc::OnSaveDocument(const std::string& pathIn)
{
    namespace d = vornadoc_detail;
    const std::string path = d::unixPath(pathIn);
    if (!database_)
        return false;
    // Device and inode are compared as well as names, so the loaded file is recognised when it is
    // reached through a link or another spelling of the path.
    struct stat target {}, loaded {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    const bool sameAsLoaded = !path_.empty() && exists && ::stat(path_.c_str(), &loaded) == 0 &&
                              target.st_dev == loaded.st_dev && target.st_ino == loaded.st_ino;
    // Two separate refusals: a document opened for reading may not overwrite its own file, though
    // it may be saved elsewhere, and an existing target must be writable.
    if ((readOnly_ && (path == path_ || sameAsLoaded)) || (exists && ::access(path.c_str(), W_OK) != 0)) {
        AfxMessageBox(d::ownText(d::kStrSaveReadOnly).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Saving writes the current format, so the user is asked before a loaded file of a different
    // format version is replaced. A save to another file leaves the original as it is and asks
    // nothing.
    if (sameAsLoaded && database_->FormatVersion() != tMiroskDatabase::CurrentFormatVersion() &&
        AfxMessageBox(d::ownText(d::kStrOlderFormat).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Another program wrote the file after it was read: its changes are lost only when asked.
    if (sameAsLoaded && fileTime_ != 0 && d::writeTime(path) != fileTime_ &&
        AfxMessageBox(d::ownText(d::kStrChangedOutside).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The component writes a temporary file beside the target and renames it into place.
    if (FAILED(SaveDatabaseFile(*database_, Utf8ToUtf16(path)))) {
        AfxMessageBox(d::ownText(d::kStrSaveFailed).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Without the new time the next load or save would take this write for a change made by
    // another program.
    fileTime_ = d::writeTime(path);
    // Set after the write succeeded, so that the format question is not asked again at the next
    // save.
    database_->SetFormatVersion(tMiroskDatabase::CurrentFormatVersion());
    modified_ = false;
    return true;
}

HRESULT CVornaDoc::LoadFile(const std::string* path)
{
    if (!path)
        return E_INVALIDARG;
    mode_ = 0;
    modified_ = false;
    return ReloadIfChanged(*path);
}

// ---- lists and lookups ---------------------------------------------------------------------------

bool CVornaDoc::listed(const CVornaRecord& r) const
{
    // Decides what appears in the name lists. The lookups by name do not apply it, so a hidden
    // site can still be fetched by a caller who knows its name.
    return !r.IsHidden() && r.IsSupportedInVersion(csibVersion_);
}

_variant_t CVornaDoc::GetSiteNames() const
{
    std::vector<std::u16string> names;
    for (CVornaSiteRecord* s : m_sites)
        if (listed(*s))
            names.push_back(s->GetNameW());
    return VornaNamesVariant(names);
}

_variant_t CVornaDoc::GetZoneGroupNames()
{
    std::vector<std::u16string> names;
    for (CVornaZoneGroupRecord* g : m_zoneGroups) {
        // Groups were given the version that held when they were built, and SetCSIBVersion does
        // not rebuild them, so each is brought up to date before it is tested.
        g->m_dVersion = csibVersion_;
        if (listed(*g))
            names.push_back(g->GetNameW());
    }
    return VornaNamesVariant(names);
}

_variant_t CVornaDoc::GetDatumNames() const
{
    std::vector<std::u16string> names;
    for (CVornaDatumGroupRecord* g : m_datumGroups) {
        if (!listed(*g))
            continue;
        // A group counts through the method preferred for the current CSIB version. If there is
        // none, or that method is hidden or unsupported, the datum is left out even when other
        // methods exist.
        CVornaDatumMethodRecord* m = g->GetPreferredMethod(csibVersion_);
        if (m && listed(*m) && m->m_pRecord)
            names.push_back(m->m_pRecord->Name());
    }
    return VornaNamesVariant(names);
}

_variant_t CVornaDoc::GetGeoidNames() const
{
    std::vector<std::u16string> names;
    for (CVornaGeoidRecord* g : m_geoids) {
        if (!listed(*g))
            continue;
        // A grid geoid is listed just when its grid file is present in the resources; other geoids
        // need no file.
        if (g->m_nKind == kVornaGeoidGrid) {
            const auto* grid = static_cast<const tGeoidGridRecord*>(g->m_pRecord);
            if (!IsPlainFile(ResourcePath(grid->GridFileName())))
                continue;
        }
        names.push_back(g->GetNameW());
    }
    return VornaNamesVariant(names);
}

namespace vornadoc_detail {
// Compares names exactly, including case, and the first match wins. The object gets an extra
// reference that belongs to the caller; no match gives null.
template <class T>
IDispatch* firstNamed(const std::vector<T*>& list, const std::u16string& name)
{
    for (T* r : list)
        if (r->GetNameW() == name) {
            r->AddRef();
            return r;
        }
    return nullptr;
}
}  // namespace vornadoc_detail

IDispatch* CVornaDoc::GetIDispatchForSite(const std::u16string& name) const
{
    return vornadoc_detail::firstNamed(m_sites, name);
}
IDispatch* CVornaDoc::GetIDispatchForZoneGroup(const std::u16string& name) const
{
    return vornadoc_detail::firstNamed(m_zoneGroups, name);
}
IDispatch* CVornaDoc::GetIDispatchForGeoid(const std::u16string& name) const
{
    return vornadoc_detail::firstNamed(m_geoids, name);
}

IDispatch* CVornaDoc::GetIDispatchForDatum(const std::u16string& name) const
{
    for (CVornaDatumGroupRecord* g : m_datumGroups)
        if (g->GetNameW() == name) {
            CVornaDatumMethodRecord* m = g->GetPreferredMethod(csibVersion_);
            if (!m)
                return nullptr;
            // The caller receives a new object made from the preferred method, not the one held by
            // the group, together with the reference taken here.
            auto* snapshot = new CVornaDatumRecord(*m);
            snapshot->AddRef();
            return snapshot;
        }
    return nullptr;
}

IDispatch* CVornaDoc::GetIDispatchForDatumType(const std::u16string& name, long type) const
{
    // Types 1 to 4 name a method; any other number, 0 included, asks for the "no datum" kind.
    std::int32_t kind = kVornaNoDatum;
    switch (type) {
    case 1: kind = kVornaMolodensky; break;
    case 2: kind = kVornaSevenParameter; break;
    case 3: kind = kVornaMultipleRegression; break;
    case 4: kind = kVornaDatumGrid; break;
    default: break;
    }
    for (CVornaDatumGroupRecord* g : m_datumGroups)
        if (g->GetNameW() == name) {
            CVornaDatumMethodRecord* m = g->FindMethodOfKind(kind);
            // There is no fallback to another method of the group: a missing kind, or one the
            // current CSIB version does not support, gives null.
            if (!m || !m->IsSupportedInVersion(csibVersion_))
                return nullptr;
            auto* snapshot = new CVornaDatumRecord(*m);
            snapshot->AddRef();
            return snapshot;
        }
    return nullptr;
}

// Finds the system's own "no datum" method, which LoadGeodeticSystem uses as the main record when
// no key is given. The pointer is borrowed.
CVornaDatumMethodRecord* CVornaDoc::GetNoDatumRecord() const
{
    for (CVornaDatumGroupRecord* g : m_datumGroups)
        if (CVornaDatumMethodRecord* m = g->FindSystemNoDatumMethod())
            return m;
    return nullptr;
}

// Searches the map from front to back and returns a borrowed pointer. Temporary sites are not in
// the map, so they are not found here.
CVornaRecord* CVornaDoc::ObjectOf(const tMiroskDatabaseRecord* record) const
{
    if (!record)
        return nullptr;
    for (const auto& [r, o] : recordMap_)
        if (r == record)
            return o;
    return nullptr;
}

bool CVornaDoc::ResolveSystemParts(const std::string& text, tDatumConversionRecord*& datum,
                                   tGeoidConversionRecord*& geoid, double& separation)
{
    // Outputs are reset before the first exit, so a failed call does not leave values from an
    // earlier one.
    datum = nullptr;
    geoid = nullptr;
    separation = kGeoNull;
    if (!database_)
        return false;
    tMiroskDatabaseRecord *main = nullptr, *d = nullptr, *g = nullptr;
    // Only the lines after the first: the main line is the caller's own.
    std::string rest = text;
    // The added newline leaves the main line empty: "A\nB" is parsed as "\nA\nB", which makes A
    // the first line after it.
    if (!rest.empty() && rest[0] != '\n')
        rest = "\n" + rest;
    if (!ParseSystemKey(*database_, rest, main, d, g, separation))
        return false;
    // A part of an unexpected record type turns into null here, and the call still succeeds.
    datum = dynamic_cast<tDatumConversionRecord*>(d);
    geoid = dynamic_cast<tGeoidConversionRecord*>(g);
    return true;
}

bool CVornaDoc::FindSystemByKeyText(const std::string& text, CVornaRecord*& system, CVornaRecord*& datum,
                                    CVornaRecord*& geoid, double& separation)
{
    system = datum = geoid = nullptr;
    separation = kGeoNull;
    if (!database_)
        return false;
    // Text that starts with '$' describes a site by its parameters instead of naming a record, so
    // it is not looked up in the database.
    if (!text.empty() && text[0] == '$') {
        auto* site = new CVornaTemporarySiteRecord(text, this);
        // This reference passes to the caller, who must release the temporary site. Systems found
        // through ObjectOf below are borrowed, and IsTemporary tells the two apart.
        site->AddRef();
        if (!site->m_bValid) {
            site->Release();
            return false;
        }
        system = site;
        return true;
    }
    tMiroskDatabaseRecord *main = nullptr, *d = nullptr, *g = nullptr;
    if (!ParseSystemKey(*database_, text, main, d, g, separation))
        return false;
    system = ObjectOf(main);
    datum = ObjectOf(d);
    geoid = ObjectOf(g);
    // A datum transformation names a geographic system of its own.
    return system != nullptr || (main && (VornaKindOf(main) & kVornaKindMask) == kVornaDatum);
}

// ---- CSIBs ----------------------------------------------------------------------------------------

bool CVornaDoc::UsesEngineBuilder() const
{
    // Just version 1.1 uses the engine's builder, and the registry value can turn it off; every
    // other version goes through the component.
    return csibVersion_ == 1.1 && !vornadoc_detail::useCsdLoader();
}

// Builds the CSIB bytes from records. A null override keeps the units and altitude reference of
// the records. An empty variant stands for failure, including a builder that delivers no bytes.
_variant_t CVornaDoc::MakeCSIB(const tMiroskDatabaseRecord* main, const tMiroskDatabaseRecord* datum,
                               const tMiroskDatabaseRecord* geoid, double separation, const tAziParameters* override,
                               bool withoutGeoid) const
{
    if (!main)
        return _variant_t();
    if (UsesEngineBuilder()) {
        tGeoSystemAssembler assembler(main, datum, geoid, separation,
                                      Utf8ToUtf16(CVornaAppManager::Get().GetGeoDataDirectory()));
        std::unique_ptr<tCSIBSystem> csib =
            withoutGeoid ? assembler.MakeCSIBWithoutGeoid(override) : assembler.MakeCSIB(override);
        if (!csib)
            return _variant_t();
        return vornadoc_detail::bytesVariant(csib->Bytes(), csib->Size());
    }
    tComSystem system(main, datum, geoid, separation);
    const std::vector<std::uint8_t> bytes =
        withoutGeoid ? system.CsibWithoutGeoid(csibVersion_, override) : system.Csib(csibVersion_, override);
    return vornadoc_detail::bytesVariant(bytes.data(), bytes.size());
}

HRESULT CVornaDoc::SetCSIBVersion(double version)
{
    // -1.0 asks the component to choose: it is written and read back, and the number that comes
    // back is stored. If a step fails, csibVersion_ keeps its old value.
    if (version == -1.0) {
        _com_ptr_t<csdb::ICsdCsib> csib;
        HRESULT hr = csib.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB");
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = csib->put_Version(-1.0)) || FAILED(hr = csib->get_Version(&version)))
            return hr;
    }
    csibVersion_ = version;
    return S_OK;
}

HRESULT CVornaDoc::LoadGeodeticSystem(const std::string* path, const std::string* key, long options, _variant_t& csib)
{
    csib.Clear();
    if (!path)
        return E_INVALIDARG;
    // The mask covers bits 2 to 21, which must be zero. That leaves flags 0x1 and 0x2, the
    // altitude reference in bits 22-23 and the two units in bits 24-31.
    const auto o = static_cast<std::uint32_t>(options);
    if (o != 0 && ((o & 0x3FFFFCu) || vornadoc_detail::badUnits(options)))
        return E_INVALIDARG;
    // Must come before the key is parsed: a reload replaces the records, and pointers taken
    // earlier would refer to destroyed ones.
    if (const HRESULT hr = ReloadIfChanged(*path); FAILED(hr))
        return hr;
    CVornaRecord *system = nullptr, *datum = nullptr, *geoid = nullptr;
    double separation = kGeoNull;
    const tMiroskDatabaseRecord* main = nullptr;
    if (key && !key->empty()) {
        // A temporary site's parameter text is refused: it is no key of the database.
        if ((*key)[0] == '$')
            return E_INVALIDARG;
        tMiroskDatabaseRecord *m = nullptr, *d = nullptr, *g = nullptr;
        // Datum and geoid may stay null, but a key without a main record is reported as no system.
        if (!database_ || !ParseSystemKey(*database_, *key, m, d, g, separation) || !m)
            return VORNA_E_NO_SYSTEM;
        main = m;
        system = ObjectOf(m);
        datum = ObjectOf(d);
        geoid = ObjectOf(g);
    } else {
        system = GetNoDatumRecord();
        main = system ? system->m_pRecord : nullptr;
    }
    if (!main)
        return VORNA_E_NO_SYSTEM;
    std::optional<tAziParameters> override;
    if (o != 0) {
        override.emplace();
        // Units count just with flag 0x1: 0x12000001 sets horizontal unit 1 and vertical unit 2.
        if (o & 0x1) {
            override->HorizontalUnit(static_cast<std::int32_t>(o >> 28));
            override->VerticalUnit(static_cast<std::int32_t>((o >> 24) & 0xFu));
        }
        if (o & 0x2)
            override->AltitudeReference(static_cast<std::int32_t>((o >> 22) & 0x3u));
    }
    // 0x400000 is the low bit of the altitude reference, so the geoid is left out for references 1
    // and 3. 0x400002 is such a case.
    const bool withoutGeoid = (o & 0x2) && (o & 0x400000u);
    csib = MakeCSIB(main, datum ? datum->m_pRecord : nullptr, geoid ? geoid->m_pRecord : nullptr, separation,
                    override ? &*override : nullptr, withoutGeoid);
    if (csib.vt == VT_EMPTY)
        return VORNA_E_NO_CSIB;
    return S_OK;
}

// ---- selection ------------------------------------------------------------------------------------

HRESULT CVornaDoc::applyUnits(long units)
{
    // The value is split as distance in bits 0-7, height 8-15, angle 16-23, angle format 24-27 and
    // latitude/longitude format 28-31. 0x21030405 gives 5, 4, 3, 1 and 2.
    const auto u = static_cast<std::uint32_t>(units);
    const std::int32_t distance = u & 0xFF, height = (u >> 8) & 0xFF;
    // Both lengths are checked before the first setting changes, so a refused value leaves the
    // settings as they were.
    if (distance > 12 || height > 12)
        return E_INVALIDARG;
    // The settings belong to the shared manager, so they stay in force after the selection ends,
    // also when it is cancelled.
    CVornaAppManager& s = CVornaAppManager::Get();
    s.SetDistanceUnits(distance, false);
    s.SetHeightUnits(height, false);
    s.SetAngleUnits(static_cast<std::int32_t>((u >> 16) & 0xFF), false);
    s.SetAngleFormat(static_cast<std::int32_t>((u >> 24) & 0xF), false);
    s.SetLatLongFormat(static_cast<std::int32_t>((u >> 28) & 0xF), false);
    return S_OK;
}

HRESULT CVornaDoc::SelectGeodeticSystem(const std::string* path, const std::string* section, WindowObject* window,
                                        const std::string* initialKey, long options, long units, std::string* keyOut,
                                        bool* keyGiven, long* optionsOut)
{
    *keyGiven = false;
    // The key and its flag are reset before any check, so both pointers must be valid even for a
    // call that is refused. optionsOut may be null as long as options is 0.
    keyOut->clear();
    if (!path || !IsWindow(window))
        return E_INVALIDARG;
    if (options != 0 && (!optionsOut || (options & 0x800) || vornadoc_detail::badUnits(options)))
        return E_INVALIDARG;
    // Units are applied before the wizard runs, so that they already hold while it is shown.
    if (options & 0x80)
        if (const HRESULT hr = applyUnits(units); FAILED(hr))
            return hr;
    section_ = section ? *section : std::string();
    if (const HRESULT hr = ReloadIfChanged(*path); FAILED(hr))
        return hr;
    tVornaRunWizard run = VornaSelectionSeams().RunWizard;
    if (!run)
        return E_NOTIMPL;
    tVornaWizardRun request{this, section_, initialKey ? *initialKey : std::string(), {}, options, window};
    tVornaWizardChoice choice;
    // Any result but 1 means nothing was chosen. That is no error: the call returns S_OK and
    // keyGiven stays false.
    if (run(request, choice) != 1)
        return S_OK;
    if (choice.system && choice.system->IsTemporary())
        choice.system->Release();  // a temporary site the wizard made is the caller's to release
    *keyOut = choice.key;
    *keyGiven = true;
    if (optionsOut) {
        *optionsOut = 0;
        // The returned flags differ from the request: units are asked for with 0x8 but reported
        // with 0x1, in the layout LoadGeodeticSystem reads. Units 1 and 2 come back as 0x12000001,
        // which can be passed there with the key.
        const auto o = static_cast<std::uint32_t>(options);
        std::uint32_t out = 0;
        if (o & 0x8)
            out |= (static_cast<std::uint32_t>(choice.display.HorizontalUnit()) << 28) |
                   ((static_cast<std::uint32_t>(choice.display.VerticalUnit()) & 0xFu) << 24) | 0x1u;
        if (o & 0x2)
            out |= ((static_cast<std::uint32_t>(choice.display.AltitudeReference()) & 3u) << 22) | 0x2u;
        *optionsOut = static_cast<long>(out);
    }
    return S_OK;
}

HRESULT CVornaDoc::SelectLoadGeodeticSystem(const std::string* path, const std::string* section,
                                            WindowObject* window, const std::string* initialKey,
                                            const std::vector<std::uint8_t>& initialCsib, long options, long units,
                                            _variant_t& csib)
{
    // After a cancelled wizard the call returns S_OK with csib still empty, so callers must look
    // at the value as well as the code.
    csib.Clear();
    if (!path || !IsWindow(window))
        return E_INVALIDARG;
    const auto o = static_cast<std::uint32_t>(options);
    if (o != 0 && ((o & 0x800) || vornadoc_detail::badUnits(options)))
        return E_INVALIDARG;
    if (o & 0x80)
        if (const HRESULT hr = applyUnits(units); FAILED(hr))
            return hr;
    section_ = section ? *section : std::string();
    if (const HRESULT hr = ReloadIfChanged(*path); FAILED(hr))
        return hr;
    tVornaRunWizard run = VornaSelectionSeams().RunWizard;
    if (!run)
        return E_NOTIMPL;
    tVornaWizardRun request{this, section_, initialKey ? *initialKey : std::string(), initialCsib, options, window};
    tVornaWizardChoice choice;
    if (run(request, choice) != 1)
        return S_OK;
    // The message number is registered once and kept. The message is sent when the wizard has
    // closed with a choice, before the CSIB is built.
    static const UINT restore = RegisterWindowMessage("VORNARestoreWaitCursor");
    SendMessage(window, restore, 0, 0);

    // A datum chosen without a system becomes the main record itself; line by line below, it is
    // then not passed a second time as the datum part.
    const tMiroskDatabaseRecord* chosen =
        choice.system ? choice.system->m_pRecord : (choice.datum ? choice.datum->m_pRecord : nullptr);
    // A clone is used because the geoid may be written into it, which must not alter the database,
    // and because a temporary site is released before the CSIB is made.
    std::unique_ptr<tMiroskDatabaseRecord> main(chosen ? chosen->Clone() : nullptr);
    const tMiroskDatabaseRecord* datum = choice.system && choice.datum ? choice.datum->m_pRecord : nullptr;
    if (choice.system && choice.system->IsTemporary())
        choice.system->Release();  // the clone stands for it from here on
    choice.system = nullptr;
    if (!main)
        return VORNA_E_NO_CSIB;
    const tMiroskDatabaseRecord* geoid = nullptr;
    double separation = kGeoNull;
    if (choice.geoid) {
        geoid = choice.geoid->m_pRecord;
    } else {
        // With no geoid chosen, the shared "no geoid" record stands in and the constant separation
        // from the wizard applies.
        geoid = reinterpret_cast<const tMiroskDatabaseRecord*>(SharedNoGeoidRecord());
        separation = choice.separation;
    }
    const bool noGeoid = !geoid || VornaKindOf(geoid) == kVornaNoGeoid;
    // A zone-based site carries its geoid data itself, so the choice is written into the clone: a
    // separation when there is no geoid model, otherwise the model.
    if (auto* site = dynamic_cast<tZoneBasedSiteRecord*>(main.get())) {
        if (noGeoid)
            site->SetGeoidSeparation(separation);
        else
            site->SetGeoidModel(const_cast<tGeoidConversionRecord*>(dynamic_cast<const tGeoidConversionRecord*>(geoid)));
    }
    const std::int32_t kind = VornaKindOf(main.get());
    // The wizard's display settings replace the record's own when 0x8 or 0x2 was asked for, except
    // for these two site kinds.
    const bool override = (o & 0x8 || o & 0x2) && kind != kVornaZoneBasedSite && kind != kVornaDirectCalibrationSite;
    const bool withoutGeoid =
        !geoid || ((o & 0x20) && override && choice.display.AltitudeReference() == 1);
    // Geoid and separation exclude each other: once a separation is set, the geoid is passed as
    // null.
    csib = MakeCSIB(main.get(), datum, separation == kGeoNull ? geoid : nullptr, separation,
                    override ? &choice.display : nullptr, withoutGeoid);
    return csib.vt == VT_EMPTY ? VORNA_E_NO_CSIB : S_OK;
}

// ---- storing and exporting -------------------------------------------------------------------------

HRESULT CreateRecordResultCode(std::int32_t result, int column)
{
    // The column is the position in CreateRecord's order: 0 ellipsoid, 1 datum, 2 geoid, 3 zone
    // group, 4 zone, 5 site. It indexes the tables unchecked, so it must stay within 0 to 5.
    auto code = [](std::uint32_t c) { return static_cast<HRESULT>(c); };
    const HRESULT unexpected = E_UNEXPECTED;
    switch (result) {
    case 1: return VORNA_E_NO_CSIB;
    case 2: {
        static const std::uint32_t c[] = {0x8100001C, 0x8100001D, 0x8100001E, 0x81000020, 0x81000021, 0x81000022};
        return code(c[column]);
    }
    case 3: {
        // A 0 marks a pair that has no code of its own: result 3 gives 0x81000023 in column 1 but
        // E_UNEXPECTED in column 2.
        static const std::uint32_t c[] = {0, 0x81000023, 0, 0, 0x81000025, 0x81000026};
        return c[column] ? code(c[column]) : unexpected;
    }
    case 4: {
        static const std::uint32_t c[] = {0, 0, 0, 0, 0x81000028, 0x81000029};
        return c[column] ? code(c[column]) : unexpected;
    }
    case 5: {
        static const std::uint32_t c[] = {0, 0, 0, 0, 0x8100002B, 0x8100002C};
        return c[column] ? code(c[column]) : unexpected;
    }
    case 6: return column >= 4 ? code(0x8100002D) : unexpected;
    case 7: return column == 5 ? code(0x8100002E) : unexpected;
    case 8: {
        static const std::uint32_t c[] = {0x8100002F, 0x81000030, 0x81000031, 0x81000033, 0x81000034, 0x81000035};
        return code(c[column]);
    }
    case 9: {
        static const std::uint32_t c[] = {0x81000036, 0x81000037, 0x81000038, 0x8100003A, 0x8100003B, 0x8100003C};
        return code(c[column]);
    }
    default: return unexpected;
    }
}

namespace vornadoc_detail {

// The version is a double at byte offset 8. Fewer than 16 bytes give 0, which passes as an old
// version. memcpy is used as the buffer need not be aligned for a double.
double csibVersionOf(const std::vector<std::uint8_t>& bytes)
{
    double v = 0;
    if (bytes.size() >= 16)
        std::memcpy(&v, bytes.data() + 8, 8);
    return v;
}

}  // namespace vornadoc_detail

HRESULT CVornaDoc::CreateRecord(const std::string* path, const VARIANT& csib, long kinds, bool flag,
                                std::u16string& name, bool& nameGiven)
{
    namespace d = vornadoc_detail;
    nameGiven = false;
    std::vector<std::uint8_t> bytes;
    // Just a direct byte array is accepted; Invoke has already resolved a reference.
    if (csib.vt != (VT_ARRAY | VT_UI1) || !d::bytesOf(csib, bytes))
        return E_INVALIDARG;
    if (!path)
        return E_INVALIDARG;
    const double version = d::csibVersionOf(bytes);
    // 0x30 stands for the zone and site bits. Such requests go to the component when the flag is
    // set and either version is at least 1.4 or the registry asks for it.
    if ((csibVersion_ >= 1.4 || version >= 1.4 || d::useCsdLoader()) && flag && (kinds & 0x30))
        return createRecordThroughComponent(d::unixPath(*path), csib, name, nameGiven);
    // What remains is built by this library, which takes no CSIB of version 1.4 or above.
    if (version >= 1.4)
        return VORNA_E_NO_CSIB;
    // Reads the file afresh, so the new records join what is on disk now and not an older model.
    if (const HRESULT hr = OpenForEditing(*path); FAILED(hr))
        return hr;
    // Records made here are not yet saved: on any failure the model is dropped, so that no later
    // call on the unchanged file sees them.
    auto drop = [this](HRESULT hr) {
        DeleteContents();
        path_.clear();
        fileTime_ = 0;
        return hr;
    };
    tCSIBSystem holder(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const tWideString folder = Utf8ToUtf16(CVornaAppManager::Get().GetGeoDataDirectory());
    static const tCSIBRecordKind order[] = {kCSIBEllipsoid, kCSIBDatumTransformation, kCSIBGeoidModel,
                                            kCSIBZoneGroup, kCSIBZone, kCSIBSite};
    std::u16string last;
    for (int column = 0; column < 6; ++column) {
        // Bit n of kinds asks for column n: 0x21 makes the ellipsoid and then the site.
        if (!(kinds & (1L << column)))
            continue;
        tCharString key;
        const std::int32_t result = RecordFromCSIB(holder, folder, *database_, order[column], flag, key);
        if (result != 0)
            return drop(CreateRecordResultCode(result, column));
        tMiroskDatabaseRecord* record = nullptr;
        // Overwritten at each step, so the caller gets the name of the last kind made, or an empty
        // name if its key is not found.
        last = FindByKey(*database_, key, record) && record ? record->Name() : std::u16string();
    }
    // The new records have no objects until this rebuild. path_ survives it and is the target of
    // the save below.
    BuildRecordObjects();
    modified_ = true;
    if (!OnSaveDocument(path_))
        return drop(VORNA_E_SAVE);
    name = last;
    nameGiven = true;
    return S_OK;
}

// Lets the component read, extend and write the file by itself. database_ takes no part, which is
// why the file is reloaded at the end.
HRESULT CVornaDoc::createRecordThroughComponent(const std::string& path, const VARIANT& csib, std::u16string& name,
                                                bool& nameGiven)
{
    _com_ptr_t<csdb::ICsdCsib> reader;
    HRESULT hr = reader.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB");
    if (FAILED(hr))
        return hr;
    csdb::ICsdRecord* parsed = nullptr;
    if (FAILED(hr = reader->Parse(csib, &parsed)))
        return hr;
    // The false takes over the reference that Parse returned, without adding one. The other raw
    // interface results here are wrapped the same way.
    _com_ptr_t<csdb::ICsdRecord> record(parsed, false);
    _com_ptr_t<csdb::ICsdFileReader> file;
    if (FAILED(hr = file.CreateInstance("Corvane.CoordinateSystemDatabase.Yeldrin")))
        return hr;
    csdb::ICsdDatabase* read = nullptr;
    // The path string serves both the read and the write, so each exit in between has to free it.
    BSTR b = BstrFromUtf8(path);
    hr = file->Read(b, &read);
    _com_ptr_t<csdb::ICsdDatabase> db(read, false);
    if (FAILED(hr)) {
        SysFreeString(b);
        return hr;
    }
    _com_ptr_t<csdb::ICsdDatabaseAdd> add(db.GetInterfacePtr());
    // Translates the component's codes into those CreateRecordResultCode gives for result 9, so
    // both routes report the same failures alike. Unknown codes pass through.
    auto mapped = [](HRESULT r) -> HRESULT {
        switch (static_cast<std::uint32_t>(r)) {
        case 0x8111001Au: return static_cast<HRESULT>(0x81000036u);
        case 0x81110018u: return static_cast<HRESULT>(0x81000037u);
        case 0x81110019u: return static_cast<HRESULT>(0x81000038u);
        case 0x81110017u: return static_cast<HRESULT>(0x8100003Bu);
        case 0x81110016u: return static_cast<HRESULT>(0x8100003Cu);
        default: return r;
        }
    };
    if (!add) {
        SysFreeString(b);
        return E_NOINTERFACE;
    }
    if (FAILED(hr = add->Add(record))) {
        SysFreeString(b);
        return mapped(hr);
    }
    // A site that rests on a zone needs that zone in the file too. Records without this interface
    // skip the step.
    _com_ptr_t<csdb::ICsdZoneSite> site(record.GetInterfacePtr());
    if (site) {
        csdb::ICsdZone* zone = nullptr;
        if (SUCCEEDED(site->get_Zone(&zone)) && zone) {
            _com_ptr_t<csdb::ICsdZone> z(zone, false);
            hr = add->Add(z);
            // This one code is tolerated for the zone, so the write still goes ahead; for the main
            // record above it would end the call.
            if (FAILED(hr) && static_cast<std::uint32_t>(hr) != 0x81110017u) {
                SysFreeString(b);
                return mapped(hr);
            }
        }
    }
    // The writer is another interface of the object that read the file.
    _com_ptr_t<csdb::ICsdFileWriter> writer(file.GetInterfacePtr());
    hr = writer ? writer->Write(b, db) : E_NOINTERFACE;
    SysFreeString(b);
    if (FAILED(hr))
        return hr;
    BSTR recordName = nullptr;
    // A record without a readable name does not undo the write; nameGiven then stays false.
    if (SUCCEEDED(record->get_Name(&recordName)) && recordName) {
        name = Utf8ToUtf16(BstrToUtf8(recordName));
        nameGiven = true;
    }
    SysFreeString(recordName);
    // Brings the model in line with the file that was just written outside it.
    return ReloadIfChanged(path);
}

HRESULT CVornaDoc::CreateHarmune(const std::string* path, const VARIANT& namesArg)
{
    _variant_t names;
    if (FAILED(VariantCopyInd(&names, &namesArg)))
        return E_INVALIDARG;
    if (!path || names.vt != (VT_ARRAY | VT_BSTR) || !names.parray)
        return E_INVALIDARG;
    // The keys refer to the file already loaded. The path is where the export goes and is not read
    // here.
    if (!database_)
        return VORNA_E_NO_SYSTEM;
    // These bounds hold if the array cannot report its own: the loop then does not run and the
    // empty list is refused below.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(names.parray, 1, &lo);
    SafeArrayGetUBound(names.parray, 1, &hi);
    tRecordList collected;
    // Each record is taken once and nulls are skipped, so two systems on the same datum export it
    // a single time.
    auto collect = [&](tMiroskDatabaseRecord* r) {
        if (r && std::find(collected.begin(), collected.end(), r) == collected.end())
            collected.push_back(r);
    };
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        // The element arrives as a copy, which must be freed here.
        SafeArrayGetElement(names.parray, &i, &b);
        const std::string key = b ? BstrToUtf8(b) : std::string();
        SysFreeString(b);
        tMiroskDatabaseRecord *m = nullptr, *d = nullptr, *g = nullptr;
        double separation = kGeoNull;
        // One bad key ends the call before anything has been written.
        if (key.empty() || !ParseSystemKey(*database_, key, m, d, g, separation) || !m)
            return VORNA_E_NO_SYSTEM;
        collect(m);
        collect(d);
        collect(g);
    }
    if (collected.empty())
        return E_INVALIDARG;
    tDatabaseExport exporter;
    exporter.SetPaths(Utf8ToUtf16(vornadoc_detail::unixPath(*path)),
                      Utf8ToUtf16(CVornaAppManager::Get().GetGeoDataDirectory()));
    std::vector<tWideString> supportFiles;
    if (!exporter.ExportRecords(collected, supportFiles, database_->UpgradeLevel(), true))
        return VORNA_E_SAVE;
    return S_OK;
}

// ---- the editor ------------------------------------------------------------------------------------

HRESULT CVornaDoc::createEditor(IDispatch** editor) const
{
    *editor = nullptr;
    win::RegKey key;
    std::string progId;
    // CurVer holds the name of the installed editor version, which is then turned into a class id.
    // The reference created goes to the caller.
    LSTATUS status = key.open(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer");
    if (status == ERROR_SUCCESS)
        status = key.readString("", progId);
    // The added bit marks a registry code: error 2 becomes 0x10000002. The value stays positive,
    // so FAILED does not catch it.
    if (status != ERROR_SUCCESS)
        return static_cast<HRESULT>(static_cast<std::uint32_t>(status) | 0x10000000u);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(editor));
}

HRESULT CVornaDoc::EditFile(const std::string* path)
{
    IDispatch* raw = nullptr;
    HRESULT hr = createEditor(&raw);
    if (hr != S_OK || !raw)  // the registry's code (0x1000xxxx) is not negative
        return hr != S_OK ? hr : E_UNEXPECTED;
    IDispatchPtr editor(raw, false);
    _variant_t result;
    // The editor is called by id, and 2 is also the id of EditFile in this class. A missing path
    // is sent as an empty argument.
    hr = DispatchInvoke(editor, 2, DISPATCH_METHOD, {path ? _variant_t(path->c_str()) : _variant_t()}, &result);
    if (FAILED(hr))
        return hr;
    // The editor returns its HRESULT wrapped as an error variant, as status() does here; any other
    // type is unexpected.
    return result.vt == VT_ERROR ? result.scode : E_UNEXPECTED;
}

HRESULT CVornaDoc::EditFileAndWait(const std::string* path, const std::string* mutexName, const std::string* caller)
{
    IDispatch* raw = nullptr;
    HRESULT hr = createEditor(&raw);
    if (hr != S_OK || !raw)  // the registry's code (0x1000xxxx) is not negative
        return hr != S_OK ? hr : E_UNEXPECTED;
    IDispatchPtr editor(raw, false);
    auto textArg = [](const std::string* s) { return s ? _variant_t(s->c_str()) : _variant_t(); };
    _variant_t result;
    hr = DispatchInvoke(editor, 3, DISPATCH_METHOD, {textArg(path), textArg(mutexName), textArg(caller)}, &result);
    if (FAILED(hr))
        return hr;
    if (result.vt != VT_ERROR)
        return E_UNEXPECTED;
    // Checked before the wait, so an editor that refused the file is not waited for.
    if (FAILED(result.scode))
        return result.scode;
    // The mutex must already exist, since it is opened and not created. With no name or no such
    // mutex there is nothing to wait on, and the call returns 0xFFFFFFFF.
    HANDLE mutex = mutexName ? OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName->c_str()) : nullptr;
    if (!mutex)
        return static_cast<HRESULT>(0xFFFFFFFFu);
    // Blocks the calling thread without a time limit until the mutex is released or its owner
    // ends.
    const DWORD wait = WaitForSingleObject(mutex, INFINITE);
    // Both outcomes make this thread the owner, so the mutex has to be released before the handle
    // is closed.
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    // The editor ending while it held the mutex is a failure, not the success code 0x80.
    if (wait == WAIT_ABANDONED)
        return VORNA_E_EDITOR_ABANDONED;
    return wait == WAIT_OBJECT_0 ? S_OK : static_cast<HRESULT>(0xFFFFFFFFu);
}

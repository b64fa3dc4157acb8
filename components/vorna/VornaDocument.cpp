/*
 * Offers a coordinate system database to COM callers through IDispatch: it lists zone groups,
 * datums and geoids by name, hands out small objects for single records, and builds the binary
 * block for one system. LoadFile and LoadGeodeticSystem both bring in the database through
 * ReloadIfChanged; until one of them succeeds, the lists come back empty and the lookups give a
 * null object. SetCSIBVersion sets the block version that filters the lists and is passed on when
 * a block is built. The record objects keep what they were given when made, so later loads do not
 * change them. A static object at the end registers the class when the program starts.
 */
#include "components/vorna/VornaDocument.h"

#include "components/csdb/CsdCsib.h"
#include "components/csdb/CsdInterfaces.h"
#include "components/csdb/CsdRecord.h"
#include "components/csdb/CsdStore.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorna {
namespace {

// ---- values in and out ------------------------------------------------------------------------------

// A text argument; false for one that is missing, null or not text.
bool vdText(const _variant_t& v, std::string& out)
{
    // Only a direct VT_BSTR passes: numbers are not converted and a reference to a string is not
    // followed. Callers with by-reference arguments have to resolve them first, as Invoke does.
    if (v.vt != VT_BSTR)
        return false;
    out = BstrToUtf8(v.bstrVal);
    return true;
}

// Callers name files the Windows way ("<folder>\current.csd"); the separator here is '/'.
std::string vdPath(std::string path)
{
    // For example, "C:\data\current.csd" becomes "C:/data/current.csd".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string vdLower(std::string s)
{
    // The step through unsigned char is needed because std::tolower is undefined for negative
    // values, which bytes of non-ASCII text can be where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Wraps a status as a VT_ERROR value, so a method can return its failure as a result while the
// Invoke call itself succeeds.
_variant_t vdStatus(HRESULT hr) { return _variant_t(static_cast<int>(hr), VT_ERROR); }

// Turns names into an array of strings. No names give an empty variant, not an array of length
// zero, so callers must look at the type before they read elements.
_variant_t vdNames(const std::vector<std::u16string>& names)
{
    _variant_t out;
    if (names.empty())
        return out;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    if (!sa)
        _com_issue_error(E_OUTOFMEMORY);
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        const std::u16string& n = names[static_cast<std::size_t>(i)];
        // SafeArrayPutElement stores its own copy of the string, so this one is freed on every
        // pass, whether or not the call succeeded.
        BSTR b = SysAllocStringLen(n.data(), static_cast<UINT>(n.size()));
        const HRESULT hr = SafeArrayPutElement(sa, &i, b);
        SysFreeString(b);
        if (FAILED(hr)) {
            // The array does not belong to the variant yet, so it has to be destroyed here before
            // the exception leaves.
            SafeArrayDestroy(sa);
            _com_issue_error(hr);
        }
    }
    out.vt = VT_ARRAY | VT_BSTR;
    out.parray = sa;
    return out;
}

// Takes over the caller's reference. The variant adds one, from 1 to 2, and the Release brings it
// back to 1, so the caller must not use or release the pointer afterwards. Null gives a variant
// that holds a null object, not an empty variant.
_variant_t vdObject(IDispatch* object)
{
    if (!object)
        return _variant_t(static_cast<IDispatch*>(nullptr));
    _variant_t v(object, true);
    object->Release();  // the variant holds the only reference
    return v;
}

// The folder of the database files: the component's data folder.
std::string vdResourceDirectory()
{
    // The folder is asked for on every call and not kept. If the registry object cannot be made or
    // does not answer, the current directory stands in, so callers get a usable path and no error.
    _com_ptr_t<csdb::ICsdRegistry> registry;
    if (FAILED(registry.CreateInstance("Corvane.CoordinateSystemDatabase.CSDRegistry")) || !registry)
        return ".";
    BSTR folder = nullptr;
    if (FAILED(registry->get_DataFolder(&folder)))
        return ".";
    std::string f = BstrToUtf8(folder);
    SysFreeString(folder);
    return f;
}

// Listed at a block version: not hidden, and the version can describe it.
bool vdListed(const csdb::Record& r, double version)
{
    // For example, a record that needs version 1.2 is left out while the document stands at its
    // starting version, 1.1.
    return !r.hidden && csdb::MinimumBlockVersion(r) <= version;
}

bool vdIsPlainFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts, while folders and missing
    // files do not.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::size_t slash = path.find_last_of('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") != 0;  // hidden
}

// ---- record objects ---------------------------------------------------------------------------------

class VornaRecordObject : public DispatchObject<IDispatch> {
public:
    // The lambdas hold copies of name and key, so the object stays valid after the document loads
    // another database. Numbers 1 and 2 are taken here; derived classes continue from 3.
    VornaRecordObject(std::u16string name, std::string key)
    {
        Members().AddMethod("GetName", 0, [name](const DispatchArgs&, _variant_t& r) { r = ToBstr(name); }, 1);
        Members().AddMethod("GetKey", 0, [key](const DispatchArgs&, _variant_t& r) { r = _variant_t(key); }, 2);
    }

protected:
    static _variant_t ToBstr(const std::u16string& text)
    {
        _variant_t v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return v;
    }
};

// The pointer returned carries one reference for the caller, who passes it on to vdObject.
IDispatch* vdRecordObject(const csdb::RecordPtr& r)
{
    auto* o = new VornaRecordObject(r->name, r->Key());
    o->AddRef();
    return o;
}

// A snapshot of a datum transformation: the values when it was made.
class VornaDatumObject final : public VornaRecordObject {
public:
    explicit VornaDatumObject(const csdb::Record& r) : VornaRecordObject(r.name, r.Key())
    {
        // Kinds outside the switch keep 0. These numbers differ from those
        // GetIDispatchForDatumType takes: multiple regression is 2 here and 3 there, seven
        // parameters the reverse.
        long method = 0;
        switch (r.kind) {
        case csdb::kMolodensky: method = 1; break;
        case csdb::kMultipleRegression: method = 2; break;
        case csdb::kSevenParameter: method = 3; break;
        case csdb::kDatumGrid: method = 4; break;
        default: break;
        }
        Members().AddMethod("GetMethod", 0, [method](const DispatchArgs&, _variant_t& v) { v = _variant_t(method); }, 3);
        text("GetLatitudeGridFileName", r.Text("Latitude Grid File"), 4);
        text("GetLongitudeGridFileName", r.Text("Longitude Grid File"), 5);
        text("GetParametersFileName", r.Text("Parameter File"), 6);
        text("GetHeightGridFileName", r.Text("Height Grid File"), 7);
    }

private:
    // The value is copied into the lambda, so the answers do not depend on the record after
    // construction.
    void text(const char* name, std::u16string value, DISPID id)
    {
        Members().AddMethod(name, 0, [value](const DispatchArgs&, _variant_t& v) { v = ToBstr(value); }, id);
    }
};

class VornaGeoidObject final : public VornaRecordObject {
public:
    VornaGeoidObject(const csdb::Record& r, const std::string& folder) : VornaRecordObject(r.name, r.Key())
    {
        // A geoid grid names its file in the folder of the database files.
        std::string file;
        // Other kinds of geoid leave the name empty, which tells the caller that there is no grid
        // file.
        if (r.kind == csdb::kGeoidGrid)
            file = folder + "/" + csdb::ToUtf8(r.Text("Grid File"));
        Members().AddMethod("GetGridFileName", 0, [file](const DispatchArgs&, _variant_t& v) { v = _variant_t(file); }, 3);
    }
};

class VornaZoneGroupObject final : public VornaRecordObject {
public:
    // The zone list and the version are fixed when the object is made: a later SetCSIBVersion or
    // reload changes the document but not this object.
    VornaZoneGroupObject(const csdb::RecordPtr& group, std::vector<csdb::RecordPtr> zones, double version)
        : VornaRecordObject(group->name, group->Key()), zones_(std::move(zones))
    {
        Members().AddMethod(
            "GetZoneNames", 0,
            [this, version](const DispatchArgs&, _variant_t& v) {
                std::vector<std::u16string> names;
                for (const csdb::RecordPtr& z : zones_)
                    if (vdListed(*z, version))
                        names.push_back(z->name);
                v = vdNames(names);
            },
            3);
        Members().AddMethod(
            "GetIDispatchForZone", 1,
            [this](const DispatchArgs& a, _variant_t& v) {
                // The lookup goes through all zones of the group, including those GetZoneNames
                // leaves out. An argument that is not text, or an unknown name, gives a null
                // object and no error.
                std::string name;
                IDispatch* found = nullptr;
                if (vdText(a[0], name)) {
                    const std::u16string wide = csdb::ToUtf16(name);
                    for (const csdb::RecordPtr& z : zones_)
                        if (z->name == wide) {
                            found = vdRecordObject(z);
                            break;
                        }
                }
                v = vdObject(found);
            },
            4);
    }

private:
    std::vector<csdb::RecordPtr> zones_;
};

// ---- the document -----------------------------------------------------------------------------------

constexpr DISPID kLoadGeodeticSystemId = 7;

// Holds one database at a time together with the block version, and answers by name through the
// member table. LoadGeodeticSystem is the one exception, as it has to write into an argument.
class VornaDocumentObject final : public DispatchObject<IDispatch> {
public:
    VornaDocumentObject();

    // LoadGeodeticSystem fills a caller's variant, which the member table cannot reach: it is
    // answered here.
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        // Everything but a method call with this number goes to the member table.
        if (id != kLoadGeodeticSystemId || !(flags & DISPATCH_METHOD))
            return DispatchObject<IDispatch>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
        if (!params || params->cArgs != 4 || params->cNamedArgs != 0 || !params->rgvarg)
            return DISP_E_BADPARAMCOUNT;
        // Arguments arrive from the last to the first: the block is rgvarg[0].
        VARIANT* out = &params->rgvarg[0];
        // A reference to a variant is followed to the caller's variable. A plain value gives null,
        // as there is nowhere to write; a reference to another type stays as it is and is refused
        // further down.
        if (out->vt == (VT_BYREF | VT_VARIANT) && out->pvarVal)
            out = out->pvarVal;
        else if (!(out->vt & VT_BYREF))
            out = nullptr;  // a block passed by value cannot be answered
        // VariantCopyInd resolves arguments passed by reference, as script callers often pass
        // them; vdText would turn them down otherwise. In the reversed order, path is 3, key 2 and
        // options 1.
        _variant_t path, key, options;
        if (FAILED(VariantCopyInd(&path, &params->rgvarg[3])) || FAILED(VariantCopyInd(&key, &params->rgvarg[2])) ||
            FAILED(VariantCopyInd(&options, &params->rgvarg[1])))
            return DISP_E_TYPEMISMATCH;
        _variant_t block;
        HRESULT status = S_OK;
        try {
            // Converting the options to a number can throw, and an exception must not cross the
            // COM boundary, so it becomes the status.
            status = LoadGeodeticSystem(path, key, options, block);
        } catch (const _com_error& e) {
            status = e.Error();
        }
        if (out) {
            if (out->vt & VT_BYREF)
                return DISP_E_TYPEMISMATCH;
            // The old content is released before it is overwritten. This also happens after a
            // failure, when the block is empty, so the caller never keeps a stale one.
            VariantClear(out);
            *out = block.Detach();
        } else if (SUCCEEDED(status)) {
            // A load that succeeded but has nowhere to put its block is reported as an invalid
            // argument.
            status = E_INVALIDARG;
        }
        // The outcome travels in the result variant, while Invoke itself returns S_OK; a caller
        // that passes no result does not see the status.
        if (result) {
            VariantClear(result);
            *result = vdStatus(status).Detach();
        }
        return S_OK;
    }

private:
    HRESULT LoadFile(const _variant_t& pathArg);
    HRESULT ReloadIfChanged(const std::string& path);
    HRESULT LoadGeodeticSystem(const _variant_t& pathArg, const _variant_t& keyArg, const _variant_t& optionsArg,
                               _variant_t& block);
    // Datum transformations in groups of one display name, in database order.
    std::vector<std::vector<csdb::RecordPtr>> DatumGroups() const;
    // The group's member shown at the document's block version.
    csdb::RecordPtr GroupMember(const std::vector<csdb::RecordPtr>& group) const;
    // Gives an empty list before a database is loaded, so loops over it need no check of their
    // own.
    std::vector<csdb::RecordPtr> Family(std::int32_t family) const
    {
        return db_ ? db_->OfFamily(family) : std::vector<csdb::RecordPtr>{};
    }

    // The database, its path and its file time change together in ReloadIfChanged. The version is
    // independent of them and survives a reload.
    std::unique_ptr<csdb::Database> db_;
    std::string path_;
    std::uint64_t fileTime_ = 0;
    double version_ = 1.1;
};

VornaDocumentObject::VornaDocumentObject()
{
    DispatchMembers& m = Members();
    m.AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& v) { v = _variant_t(vdResourceDirectory()); },
                  {}, 1);
    // The numbers given to the members are what callers bind to, so they have to stay as they are
    // when members are added; the gaps between them do no harm.
    m.AddMethod("LoadFile", 1, [this](const DispatchArgs& a, _variant_t& v) { v = vdStatus(LoadFile(a[0])); }, 4);
    // Present in the table for its number; answered by Invoke.
    m.AddMethod("LoadGeodeticSystem", 4, [](const DispatchArgs&, _variant_t& v) { v = vdStatus(E_INVALIDARG); },
                kLoadGeodeticSystemId);
    m.AddMethod(
        "GetZoneGroupNames", 0,
        [this](const DispatchArgs&, _variant_t& v) {
            std::vector<std::u16string> names;
            // Inside this loop db_ is set, since Family returns nothing without a database.
            for (const csdb::RecordPtr& g : Family(csdb::kFamilyZoneGroup)) {
                if (g->hidden)
                    continue;
                // A group counts when one of its zones does, or when it has none.
                const std::vector<csdb::RecordPtr> zones = db_->ZonesOf(g.get());
                if (zones.empty() || std::any_of(zones.begin(), zones.end(), [this](const csdb::RecordPtr& z) {
                        return vdListed(*z, version_);
                    }))
                    names.push_back(g->name);
            }
            v = vdNames(names);
        },
        10);
    m.AddMethod(
        "GetDatumNames", 0,
        [this](const DispatchArgs&, _variant_t& v) {
            std::vector<std::u16string> names;
            for (const auto& group : DatumGroups()) {
                const csdb::RecordPtr member = GroupMember(group);
                // The check is needed although GroupMember prefers listed records: if none
                // qualifies it returns the group's first one, which must not appear here.
                if (vdListed(*member, version_))
                    names.push_back(member->name);
            }
            v = vdNames(names);
        },
        11);
    m.AddMethod(
        "GetGeoidNames", 0,
        [this](const DispatchArgs&, _variant_t& v) {
            std::vector<std::u16string> names;
            // Read once before the loop, because each call creates a registry object.
            const std::string folder = vdPath(vdResourceDirectory());
            for (const csdb::RecordPtr& g : Family(csdb::kFamilyGeoid)) {
                if (!vdListed(*g, version_))
                    continue;
                // A grid whose file is not in the folder of the database files is left out.
                if (g->kind == csdb::kGeoidGrid && !vdIsPlainFile(folder + "/" + csdb::ToUtf8(g->Text("Grid File"))))
                    continue;
                names.push_back(g->name);
            }
            v = vdNames(names);
        },
        12);
    m.AddMethod(
        "GetIDispatchForZoneGroup", 1,
        [this](const DispatchArgs& a, _variant_t& v) {
            std::string name;
            IDispatch* found = nullptr;
            // Without a database the answer is a null object. Hidden records and the block version
            // are not looked at here, so a group missing from GetZoneGroupNames can still be
            // opened by name.
            if (vdText(a[0], name) && db_) {
                const csdb::RecordPtr g = db_->FindByName(csdb::kFamilyZoneGroup, csdb::ToUtf16(name));
                if (g) {
                    auto* o = new VornaZoneGroupObject(g, db_->ZonesOf(g.get()), version_);
                    o->AddRef();
                    found = o;
                }
            }
            v = vdObject(found);
        },
        14);
    m.AddMethod(
        "GetIDispatchForGeoid", 1,
        [this](const DispatchArgs& a, _variant_t& v) {
            std::string name;
            IDispatch* found = nullptr;
            if (vdText(a[0], name) && db_) {
                const csdb::RecordPtr g = db_->FindByName(csdb::kFamilyGeoid, csdb::ToUtf16(name));
                if (g) {
                    auto* o = new VornaGeoidObject(*g, vdPath(vdResourceDirectory()));
                    o->AddRef();
                    found = o;
                }
            }
            v = vdObject(found);
        },
        16);
    m.AddMethod(
        "GetIDispatchForDatumType", 2,
        [this](const DispatchArgs& a, _variant_t& v) {
            std::string name;
            IDispatch* found = nullptr;
            if (vdText(a[0], name)) {
                // The type number picks one method among transformations that share a display
                // name. A number outside 1 to 4 keeps this starting kind, so it can only match a
                // record of that kind.
                std::int32_t kind = csdb::kWgs84Datum;  // no datum transformation
                switch (static_cast<long>(a[1])) {
                case 1: kind = csdb::kMolodensky; break;
                case 2: kind = csdb::kSevenParameter; break;
                case 3: kind = csdb::kMultipleRegression; break;
                case 4: kind = csdb::kDatumGrid; break;
                default: break;
                }
                const std::u16string wide = csdb::ToUtf16(name);
                for (const auto& group : DatumGroups()) {
                    if (group.front()->name != wide)
                        continue;
                    for (const csdb::RecordPtr& r : group)
                        if (r->kind == kind) {
                            // The first record of the wanted kind decides. If it needs a newer
                            // block version than the document's, the search ends with a null
                            // object and later records are not tried.
                            if (csdb::MinimumBlockVersion(*r) <= version_) {
                                auto* o = new VornaDatumObject(*r);
                                o->AddRef();
                                found = o;
                            }
                            break;
                        }
                    break;
                }
            }
            v = vdObject(found);
        },
        19);
    m.AddMethod(
        "SetCSIBVersion", 1,
        [this](const DispatchArgs& a, _variant_t& v) {
            double version = static_cast<double>(a[0]);
            // -1 asks for the newest version; other numbers are kept as given. The change acts on
            // the next list, lookup or block and needs no reload.
            if (version == -1.0)
                version = csdb::NewestBlockVersion();
            version_ = version;
            v = vdStatus(S_OK);
        },
        20);
}

HRESULT VornaDocumentObject::LoadFile(const _variant_t& pathArg)
{
    std::string path;
    if (!vdText(pathArg, path) || path.empty())
        return E_INVALIDARG;
    return ReloadIfChanged(vdPath(path));
}

// Loads the file unless the same one is already held and has not become newer.
HRESULT VornaDocumentObject::ReloadIfChanged(const std::string& path)
{
    // The time is taken before the file is read. If the file is written during the load, the next
    // call sees a later time and loads again.
    const std::uint64_t time = csdb::FileWriteTime(path);
    // Paths are compared without regard to case, as Windows callers may vary it. A file time older
    // than the stored one does not cause a reload.
    if (db_ && vdLower(path) == vdLower(path_) && fileTime_ >= time)
        return S_OK;
    // The old database goes first, so a failed load leaves the document empty and not on stale
    // data; the next call then tries again, even for the same path.
    db_.reset();
    path_.clear();
    fileTime_ = 0;
    std::string error;
    std::unique_ptr<csdb::Database> loaded = csdb::LoadDatabase(path, &error);
    if (!loaded)
        return VORNA_E_OPEN;
    db_ = std::move(loaded);
    path_ = path;
    fileTime_ = time;
    return S_OK;
}

// Checks the arguments, loads the file if needed, finds the system, applies the options to a copy
// and packs the block. The block is filled only at the very end, so each failure leaves it empty.
HRESULT VornaDocumentObject::LoadGeodeticSystem(const _variant_t& pathArg, const _variant_t& keyArg,
                                                const _variant_t& optionsArg, _variant_t& block)
{
    block.Clear();
    std::string path;
    if (!vdText(pathArg, path) || path.empty())
        return E_INVALIDARG;
    // Going through an unsigned 32-bit value keeps the top bits usable: a horizontal unit of 8 or
    // more sets the sign bit, and a signed shift would then give a negative unit.
    const auto options = static_cast<std::uint32_t>(static_cast<long>(optionsArg));
    // Bits 2 to 21 must be 0, and the two unit fields may not exceed 12. For example, 0x21000001
    // passes: bit 0 asks for units, with 2 as the horizontal and 1 as the vertical.
    if (options != 0 && ((options & 0x3FFFFCu) || ((options >> 24) & 0xFu) > 12 || (options >> 28) > 12))
        return E_INVALIDARG;
    if (const HRESULT hr = ReloadIfChanged(vdPath(path)); FAILED(hr))
        return hr;

    std::string key;
    // An empty or null key counts as no key; other types are refused and not converted to text.
    if (keyArg.vt == VT_BSTR)
        key = BstrToUtf8(keyArg.bstrVal);
    else if (keyArg.vt != VT_EMPTY && keyArg.vt != VT_NULL)
        return E_INVALIDARG;
    if (!key.empty() && key[0] == '$')
        return E_OUTOFMEMORY;

    csdb::RecordPtr system;
    if (key.empty()) {
        // No key: geographic coordinates on WGS 84.
        for (const csdb::RecordPtr& r : Family(csdb::kFamilyDatum))
            if (r->kind == csdb::kWgs84Datum && r->IsSystem()) {
                system = r;
                break;
            }
    } else {
        system = db_->FindByKey(key);
    }
    // Covers both a key that is not in the database and one that names a record of another family,
    // such as a geoid.
    if (!system || !(system->FamilyCode() == csdb::kFamilyZone || system->FamilyCode() == csdb::kFamilyDatum ||
                     system->FamilyCode() == csdb::kFamilySite))
        return VORNA_E_NO_SYSTEM;

    // The options change this copy only. The record in the database stays as loaded, so the next
    // call starts from its own units and geoid.
    csdb::Record main = *system;
    if (options & 0x1) {
        main.SetReal("Horizontal Unit", static_cast<double>(options >> 28));
        main.SetReal("Vertical Unit", static_cast<double>((options >> 24) & 0xFu));
    }
    if (options & 0x2) {
        // Bits 22 and 23 hold the reference, and 0 keeps the record's own. The test below looks at
        // bit 22 alone, so references 1 and 3 drop the geoid and 2 keeps it: 0x400002 removes it,
        // 0x800002 does not.
        const std::uint32_t reference = (options >> 22) & 0x3u;
        if (reference)
            main.SetReal("Altitude Reference", static_cast<double>(reference));
        if (options & 0x400000u)
            main.geoid.reset();
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (csdb::BuildBlock(main, nullptr, nullptr, version_, vdPath(vdResourceDirectory()), bytes, &error) !=
        csdb::BlockResult::kOk)
        return VORNA_E_NO_CSIB;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!sa)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(sa, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(data));
    // The lock has to be released before the array is handed over, because a locked array cannot
    // be destroyed by whoever clears the variant.
    SafeArrayUnaccessData(sa);
    block.vt = VT_ARRAY | VT_UI1;
    // From here the variant owns the array.
    block.parray = sa;
    return S_OK;
}

// Groups follow the first appearance of their name: records named A, B, A give the groups A, A and
// B. Hidden records are included, and no group is ever empty, which lets callers use front without
// a check.
std::vector<std::vector<csdb::RecordPtr>> VornaDocumentObject::DatumGroups() const
{
    std::vector<std::vector<csdb::RecordPtr>> groups;
    for (const csdb::RecordPtr& r : Family(csdb::kFamilyDatum)) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.front()->name == r->name; });
        if (g == groups.end())
            groups.push_back({r});
        else
            g->push_back(r);
    }
    return groups;
}

// Prefers a listed record marked as the default method, then the first listed one, then the first
// of the group. The result is never null, but in the last case it is not listed, so callers that
// show names have to check it.
csdb::RecordPtr VornaDocumentObject::GroupMember(const std::vector<csdb::RecordPtr>& group) const
{
    csdb::RecordPtr first;
    for (const csdb::RecordPtr& r : group) {
        if (!vdListed(*r, version_))
            continue;
        if (r->Real("Default Method") == 1.0)
            return r;
        if (!first)
            first = r;
    }
    return first ? first : group.front();
}

// The constructor of the static object runs during start-up, so the class is registered without a
// call from elsewhere, provided this object file is linked into the program.
struct VornaAutoRegistration {
    VornaAutoRegistration() { RegisterVornaClass(); }
} vornaAutoRegistration;

}  // namespace

// Defined outside the unnamed namespace so that other code can call it too, while the document
// class itself stays private to this source and is reached through its creator function.
void RegisterVornaClass()
{
    ComClassTable::Register(kClassId, kProgId, ComCreatorOf<VornaDocumentObject>(), "Selvaran");
}

}  // namespace vorna

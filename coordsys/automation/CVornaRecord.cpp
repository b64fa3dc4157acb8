/*
 * Wraps database records in reference-counted automation objects that answer scripts by member
 * name or number, and prepares those records for copying. VornaKindOf turns a record's class into
 * a kind code, by which NewVornaRecordObject and the clipboard formats choose. Constructors
 * register callbacks that read the wrapped record when called, so later edits show through; the
 * datum snapshot copies its values instead. Groups hold counted references to their children. For
 * a copy, WriteTo puts identities in place of the pointers between records, and RemapReferences
 * turns them back into pointers, which must happen before the references of a record that was read
 * are used.
 */
#include "coordsys/automation/CVornaRecord.h"

#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Registry.h"
#include "geodesy/engine/geo_value_streams.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vornarecord_detail {

std::string utf8(const std::u16string& s) { return Utf16ToUtf8(s); }

// The lookup goes by exact class, so a new record class needs its own row here: a class merely
// derived from a listed one is not found and gets kind 0. The table is built on the first call,
// which makes it usable from other static initialisers.
const std::unordered_map<std::type_index, std::int32_t>& kindTable()
{
    static const std::unordered_map<std::type_index, std::int32_t> table = {
        {typeid(tEllipsoidRecord), kVornaEllipsoid},
        {typeid(tGeoidGridRecord), kVornaGeoidGrid},
        {typeid(tSiteCalibrationGeoidRecord), kVornaSiteCalibratedGeoid},
        {typeid(tNoGeoidConversionRecord), kVornaNoGeoid},
        {typeid(tNoDatumConversionRecord), kVornaNoDatum},
        {typeid(tMolodenskyRecord), kVornaMolodensky},
        {typeid(tSevenParameterRecord), kVornaSevenParameter},
        {typeid(tMultipleRegressionRecord), kVornaMultipleRegression},
        {typeid(tDatumGridRecord), kVornaDatumGrid},
        {typeid(tZoneGroupRecord), kVornaZoneGroup},
        {typeid(tLatLongZoneRecord), 0x60000001},
        {typeid(tAlbersZoneRecord), 0x60000002},
        {typeid(tCassiniZoneRecord), 0x60000003},
        {typeid(tKrovakZoneRecord), 0x60000004},
        {typeid(tLambertOneParallelZoneRecord), 0x60000005},
        {typeid(tLambertTwoParallelZoneRecord), 0x60000006},
        {typeid(tMercatorZoneRecord), 0x60000007},
        {typeid(tNZMapGridZoneRecord), 0x60000008},
        {typeid(tObliqueConformalCylindricalZoneRecord), 0x60000009},
        {typeid(tObliqueMercatorAngleZoneRecord), 0x6000000A},
        {typeid(tObliqueMercatorTwoPointsZoneRecord), 0x6000000B},
        {typeid(tObliqueStereographicZoneRecord), 0x6000000C},
        {typeid(tPlaneZoneRecord), 0x6000000D},
        {typeid(tPolarStereographicZoneRecord), 0x6000000E},
        {typeid(tRDStereographicZoneRecord), 0x6000000F},
        {typeid(tTransverseMercatorZoneRecord), 0x60000010},
        {typeid(tUKNationalGridZoneRecord), 0x60000011},
        {typeid(tDenmarkZoneRecord), 0x60000012},
        {typeid(tHungarianZoneRecord), 0x60000013},
        {typeid(tDoubleStereographicZoneRecord), 0x60000014},
        {typeid(tGridProjectionZoneRecord), 0x60000015},
        {typeid(tZoneBasedSiteRecord), kVornaZoneBasedSite},
        {typeid(tLatLongSiteRecord), kVornaLatLongSite},
        {typeid(tDirectSiteCalibrationRecord), kVornaDirectCalibrationSite},
        {typeid(tPlaneSiteRecord), kVornaPlaneSite},
        {typeid(tTMSiteRecord), kVornaTMSite},
    };
    return table;
}

// The "Constant %s %s" text of a separation, or "None".
std::u16string geoidText(const tGeoidConversionRecord* geoid, double separation)
{
    // A model wins over a constant separation, and kGeoNull is the mark for having no constant
    // either.
    if (geoid)
        return geoid->Name();
    if (separation != kGeoNull) {
        const CVornaAppManager& s = CVornaAppManager::Get();
        std::string h = s.FormatHeight(separation);
        return Utf8ToUtf16("Constant " + h);
    }
    return u"None";
}

// Whether the grid file of a geoid model can be used (1 for models without a file).
BOOL geoidValid(const tGeoidConversionRecord* geoid)
{
    // A null geoid ends here too, because dynamic_cast of null is null, so having no geoid counts
    // as valid.
    const auto* grid = dynamic_cast<const tGeoidGridRecord*>(geoid);
    if (!grid)
        return TRUE;
    // Both tests must pass: the file has to exist in the data folder and its name has to fit the
    // short form, so an existing file with a longer name still answers FALSE.
    const std::string path = ResourcePath(grid->GridFileName());
    return IsPlainFile(path) && IsShortFileName(utf8(grid->GridFileName())) ? TRUE : FALSE;
}

// GetGeoidName (valid flag): its optional argument is written through a reference, which the
// member table cannot reach, so the record classes answer it in Invoke.
HRESULT invokeGeoidName(const tGeoidConversionRecord* geoid, double separation, DISPPARAMS* params, VARIANT* result)
{
    if (params && params->cArgs > 1)
        return DISP_E_BADPARAMCOUNT;
    if (params && params->cArgs == 1) {
        // Three by-reference types are accepted. One whose pointer is null matches no branch and
        // ends as a type mismatch. Automation passes VT_ERROR for an omitted optional argument, so
        // that and the empty types are let through without a write.
        VARIANT& a = params->rgvarg[0];
        const BOOL valid = geoidValid(geoid);
        if (a.vt == (VT_BYREF | VT_I4) && a.plVal)
            *a.plVal = valid;
        else if (a.vt == (VT_BYREF | VT_BOOL) && a.pboolVal)
            *a.pboolVal = valid ? VARIANT_TRUE : VARIANT_FALSE;
        else if (a.vt == (VT_BYREF | VT_VARIANT) && a.pvarVal) {
            // The caller's variant may hold a string or an object, which has to be released before
            // its type is overwritten.
            VariantClear(a.pvarVal);
            a.pvarVal->vt = VT_I4;
            a.pvarVal->lVal = valid;
        } else if (a.vt != VT_EMPTY && a.vt != VT_ERROR && a.vt != VT_NULL)
            return DISP_E_TYPEMISMATCH;
    }
    if (result) {
        VariantClear(result);
        const std::u16string text = geoidText(geoid, separation);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    return S_OK;
}

long unitsOf(const tAziParameters& azi)
{
    // Packs both units into the top byte, horizontal in bits 28 to 31 and vertical in bits 24 to
    // 27: horizontal 1 and vertical 2 give 0x12000000. The mask keeps a larger vertical value from
    // spilling into the horizontal bits.
    return static_cast<long>((static_cast<std::uint32_t>(azi.HorizontalUnit()) << 28) |
                             ((static_cast<std::uint32_t>(azi.VerticalUnit()) & 0xFu) << 24));
}

int showOldZones = -1;  // -1: not looked up yet

}  // namespace vornarecord_detail

std::int32_t VornaKindOf(const tMiroskDatabaseRecord* record)
{
    if (!record)
        return 0;
    const auto& table = vornarecord_detail::kindTable();
    // The record is dereferenced so that typeid sees its run-time class. The null check above must
    // come first, since typeid of a dereferenced null pointer throws.
    auto it = table.find(std::type_index(typeid(*record)));
    if (it != table.end())
        return it->second;
    return 0;
}

bool IsPlainFile(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Names beginning with a dot are refused. In "/geo/.cache" the last slash is at 4, so the
    // character at 5 is tested and the answer is false.
    const std::size_t slash = path.find_last_of('/');
    return path.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") != 0;
}

bool IsShortFileName(const std::string& path)
{
    if (path.empty())
        return false;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    // The extension's length includes its dot, hence the limit of 4. "model96.ggf" has 7 and 4 and
    // passes, "longmodel.ggf" fails with a base of 9, and "a.b.ggf" splits at its last dot into
    // "a.b" and ".ggf".
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot;
    return !base.empty() && base.size() <= 8 && ext <= 4;
}

std::string ResourcePath(const std::u16string& fileName)
{
    std::string folder = CVornaAppManager::Get().GetGeoDataDirectory();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // An empty file name yields the bare folder, so a caller that wants an empty answer for a
    // missing name has to test the name itself.
    return folder + Utf16ToUtf8(fileName);
}

// ---- CVornaRecord ----------------------------------------------------------------------------------

CVornaRecord::CVornaRecord(tMiroskDatabaseRecord* record) : m_pRecord(record), m_nKind(VornaKindOf(record)) {}

HRESULT CVornaRecord::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excep, UINT* argErr)
{
    const tGeoidConversionRecord* geoid = nullptr;
    double separation = kGeoNull;
    // The number 4 alone does not identify GetGeoidName, since a zone group uses it for
    // GetIDispatchForZone. GeoidNameInUse must therefore also agree, and it fills in what the
    // answer is built from.
    if (id == 4 && (flags & DISPATCH_METHOD) && GeoidNameInUse(geoid, separation))
        return vornarecord_detail::invokeGeoidName(geoid, separation, params, result);
    return DispatchObject<IDispatch>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
}

_variant_t VornaNamesVariant(const std::vector<std::u16string>& names)
{
    _variant_t out;
    // No names are answered as an empty variant, not as an array of length zero, so a caller has
    // to look at the type before asking for bounds.
    if (names.empty())
        return out;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    if (!sa)
        _com_issue_error(E_OUTOFMEMORY);
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        const std::u16string& n = names[static_cast<std::size_t>(i)];
        BSTR b = SysAllocStringLen(n.data(), static_cast<UINT>(n.size()));
        // SafeArrayPutElement stores its own copy of the string, so the local one is freed whether
        // or not the call succeeded. On failure the array is destroyed first, because
        // _com_issue_error throws and nothing else owns the array yet.
        const HRESULT hr = SafeArrayPutElement(sa, &i, b);
        SysFreeString(b);
        if (FAILED(hr)) {
            SafeArrayDestroy(sa);
            _com_issue_error(hr);
        }
    }
    // From here on the variant owns the array and frees it when cleared.
    out.vt = VT_ARRAY | VT_BSTR;
    out.parray = sa;
    return out;
}

CVornaRecord::~CVornaRecord()
{
    // The temporary sites set this flag. Without it the record is left alone, and it must outlive
    // this object because the callbacks reach it through m_pRecord.
    if (m_bOwnsRecord)
        delete m_pRecord;
}

void CVornaRecord::addBaseMembers(bool ownMap)
{
    // With a record present, its own name is answered even where a class gives another text from
    // GetNameW. Without one, as in a datum group, the virtual GetNameW supplies the name. The key
    // always goes through the virtual GetKeyText.
    auto name = [this](const DispatchArgs&, _variant_t& r) { r = Text(m_pRecord ? m_pRecord->Name() : GetNameW()); };
    auto key = [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(GetKeyText().c_str()); };
    Members().AddMethod("GetName", 0, name, 1);
    Members().AddMethod("GetKey", 0, key, 2);
    // The same two callbacks again under class-qualified names. Their numbers are offset by
    // 0x10000, which keeps them clear of the small numbers that the derived classes hand out from
    // 3 up.
    if (ownMap) {
        Members().AddMethod("CVornaRecord::GetName", 0, name, 0x10001);
        Members().AddMethod("CVornaRecord::GetKey", 0, key, 0x10002);
    }
}

_variant_t CVornaRecord::Text(const std::u16string& text)
{
    _variant_t v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

std::u16string CVornaRecord::GetNameW() const { return m_pRecord ? m_pRecord->Name() : std::u16string(); }
std::string CVornaRecord::GetExportName() const { return m_pRecord ? m_pRecord->ExportName() : std::string(); }

void CVornaRecord::SetNames(const std::u16string& name, const std::string& exportName)
{
    if (!m_pRecord)
        return;
    m_pRecord->Name(name);
    m_pRecord->ExportName(exportName);
}

int CVornaRecord::Edit(bool readOnly, CVornaDoc* document)
{
    // The editor is reached through a function pointer; while none is set, the call answers as if
    // the user had cancelled.
    const tVornaEditRecord edit = VornaSelectionSeams().EditRecord;
    return edit ? edit(*this, readOnly, document) : kVornaIdCancel;
}
bool CVornaRecord::IsSystemRecord() const { return m_pRecord && m_pRecord->IsSystem(); }
bool CVornaRecord::IsHidden() const { return m_pRecord && m_pRecord->Hidden(); }

void CVornaRecord::SetHidden(bool hidden)
{
    if (m_pRecord)
        m_pRecord->Hidden(hidden ? 1 : 0);
}

std::string CVornaRecord::GetKeyText() const { return m_pRecord ? m_pRecord->Key() : std::string(); }

bool CVornaRecord::IsSupportedInVersion(double version) const
{
    // An object without a record is not limited by version; the groups override this and ask their
    // members.
    return !m_pRecord || m_pRecord->IsCompatible(version);
}

// ---- simple kinds ----------------------------------------------------------------------------------

CVornaEllipsoidRecord::CVornaEllipsoidRecord(tMiroskDatabaseRecord* record) : CVornaRecord(record)
{
    m_nKind = kVornaEllipsoid;
    addBaseMembers(false);
}

CVornaDatumMethodRecord::CVornaDatumMethodRecord(tMiroskDatabaseRecord* record) : CVornaRecord(record)
{
    // The base constructor has already set m_nKind from the record's class, so a null record or an
    // unlisted class takes the default label as well.
    switch (m_nKind) {
    case kVornaMolodensky: m_strMethodName = u"Molodensky"; break;
    case kVornaSevenParameter: m_strMethodName = u"Seven Parameter"; break;
    case kVornaMultipleRegression: m_strMethodName = u"Multiple Regression"; break;
    case kVornaDatumGrid: m_strMethodName = u"Datum Grid"; break;
    default: m_strMethodName = u"No datum transformation"; break;
    }
    addBaseMembers(false);
}

tDatumConversionRecord* CVornaDatumMethodRecord::Datum() const
{
    return dynamic_cast<tDatumConversionRecord*>(m_pRecord);
}

CVornaGeoidRecord::CVornaGeoidRecord(tMiroskDatabaseRecord* record) : CVornaRecord(record)
{
    addBaseMembers(true);
    Members().AddMethod(
        "GetGridFileName", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            // Geoid kinds other than the grid have no file and answer an empty string instead of
            // the bare data folder.
            const auto* grid = dynamic_cast<const tGeoidGridRecord*>(m_pRecord);
            r = _variant_t(m_nKind == kVornaGeoidGrid && grid ? ResourcePath(grid->GridFileName()).c_str() : "");
        },
        3);
}

// ---- datum groups ----------------------------------------------------------------------------------

CVornaDatumGroupRecord::CVornaDatumGroupRecord(CVornaDatumMethodRecord* first, double version)
    : CVornaRecord(nullptr), m_dVersion(version)
{
    // The group wraps no record of its own, so the base constructor has set the kind to 0 and it
    // is assigned here. Name, key and flags are drawn from the members.
    m_nKind = kVornaDatumGroup;
    if (first)
        AddChild(first);
    addBaseMembers(false);
}

CVornaDatumGroupRecord::~CVornaDatumGroupRecord()
{
    for (CVornaDatumMethodRecord* m : m_members)
        m->Release();
}

void CVornaDatumGroupRecord::AddChild(CVornaDatumMethodRecord* method)
{
    // The group takes its own reference, which its destructor gives back, so the caller keeps and
    // must still release the one it holds.
    method->AddRef();
    m_members.push_back(method);
}

std::u16string CVornaDatumGroupRecord::GetNameW() const
{
    return m_members.empty() || !m_members.front()->m_pRecord ? std::u16string() : m_members.front()->m_pRecord->Name();
}

std::string CVornaDatumGroupRecord::GetExportName() const
{
    return m_members.empty() ? std::string() : m_members.front()->GetExportName();
}

void CVornaDatumGroupRecord::SetNames(const std::u16string& name, const std::string& exportName)
{
    // The group's name and export name, and with them its key, are read from the first member.
    // Renaming only one member would make them depend on the order of the members.
    for (CVornaDatumMethodRecord* m : m_members)
        m->SetNames(name, exportName);
}

bool CVornaDatumGroupRecord::IsSystemRecord() const
{
    // One system member is enough to make the whole group a system one.
    for (CVornaDatumMethodRecord* m : m_members)
        if (m->IsSystemRecord())
            return true;
    return false;
}

bool CVornaDatumGroupRecord::IsHidden() const
{
    // A member that the stored version does not support counts as hidden, so a group can be hidden
    // without any member carrying the flag. An empty group is hidden too.
    for (CVornaDatumMethodRecord* m : m_members)
        if (!m->IsHidden() && m->IsSupportedInVersion(m_dVersion))
            return false;
    return true;
}

void CVornaDatumGroupRecord::SetHidden(bool hidden)
{
    for (CVornaDatumMethodRecord* m : m_members)
        m->SetHidden(hidden);
}

std::string CVornaDatumGroupRecord::GetKeyText() const { return "DatumGroups\\" + GetExportName(); }

bool CVornaDatumGroupRecord::IsSupportedInVersion(double version) const
{
    // Goes by the version passed in, not by m_dVersion, and ignores the hidden flags. An empty
    // group is supported in no version, unlike an empty zone group.
    for (CVornaDatumMethodRecord* m : m_members)
        if (m->IsSupportedInVersion(version))
            return true;
    return false;
}

HRESULT CVornaDatumGroupRecord::SetVersion(double version)
{
    // The comparison is exact, so only these literal values match; a version obtained by
    // arithmetic may miss by a rounding error. A refused version leaves the stored one unchanged.
    for (double v : {1.0, 1.1, 1.2, 1.3, 1.4, 10.1, 10.2, 10.3})
        if (version == v) {
            m_dVersion = version;
            return S_OK;
        }
    return E_INVALIDARG;
}

CVornaDatumMethodRecord* CVornaDatumGroupRecord::GetPreferredMethod(double version) const
{
    // A visible, supported default wins at once; otherwise the first visible, supported member is
    // taken. With a hidden default A and plain visible members B and C, the answer is B. If no
    // member qualifies, the first one is returned although it may be hidden or unsupported, so the
    // caller has to check the result, as the record list does.
    CVornaDatumMethodRecord* first = nullptr;
    for (CVornaDatumMethodRecord* m : m_members) {
        if (m->IsHidden() || !m->IsSupportedInVersion(version))
            continue;
        if (m->Datum() && m->Datum()->IsDefault())
            return m;
        if (!first)
            first = m;
    }
    if (first)
        return first;
    return m_members.empty() ? nullptr : m_members.front();
}

void CVornaDatumGroupRecord::SetDefaultMethod(CVornaDatumMethodRecord* method)
{
    // The other members lose their flag in the same pass, which keeps at most one default in the
    // group. Passing null, or a method from outside the group, leaves no default.
    for (CVornaDatumMethodRecord* m : m_members)
        if (m->Datum())
            m->Datum()->IsDefault(m == method ? 1 : 0);
}

CVornaDatumMethodRecord* CVornaDatumGroupRecord::FindSystemNoDatumMethod() const
{
    // The kind alone is not enough: a "no datum" method that is not a system record is passed
    // over, and HasAllMethods counts on this distinction.
    for (CVornaDatumMethodRecord* m : m_members)
        if (m->m_nKind == kVornaNoDatum && m->IsSystemRecord())
            return m;
    return nullptr;
}

CVornaDatumMethodRecord* CVornaDatumGroupRecord::FindMethodOfKind(std::int32_t kind) const
{
    for (CVornaDatumMethodRecord* m : m_members)
        if (m->m_nKind == kind)
            return m;
    return nullptr;
}

// ---- coordinate systems and their groups ---------------------------------------------------------

CVornaZoneRecord::CVornaZoneRecord(tMiroskDatabaseRecord* record, CVornaZoneGroupRecord* group)
    : CVornaRecord(record), m_pGroup(group)
{
    addBaseMembers(true);
    Members().AddMethod(
        "GetDatumName", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            const tZoneRecord* z = Zone();
            r = Text(z && z->Datum() ? z->Datum()->Name() : u"");
        },
        3);
    // Answered in Invoke below; present for its name and number.
    Members().AddMethod("GetGeoidName", -1, [](const DispatchArgs&, _variant_t&) {}, 4);
    Members().AddMethod(
        "GetUnits", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            const tZoneRecord* z = Zone();
            r = _variant_t(z ? vornarecord_detail::unitsOf(z->AziParameters()) : 0L);
        },
        5);
}

tZoneRecord* CVornaZoneRecord::Zone() const { return dynamic_cast<tZoneRecord*>(m_pRecord); }

bool CVornaZoneRecord::GeoidNameInUse(const tGeoidConversionRecord*& geoid, double& separation) const
{
    const tZoneRecord* z = Zone();
    geoid = z ? z->GeoidModel() : nullptr;
    // The separation is reported only where no model is set. A missing zone still returns true,
    // which tells Invoke that GetGeoidName belongs to this class; the text is then "None".
    separation = z && !geoid ? z->GeoidSeparation() : kGeoNull;
    return true;
}

CVornaZoneGroupRecord::CVornaZoneGroupRecord(tMiroskDatabaseRecord* record, double version)
    : CVornaRecord(record), m_dVersion(version)
{
    m_nKind = kVornaZoneGroup;
    addBaseMembers(true);
    Members().AddMethod(
        "GetZoneNames", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            std::vector<std::u16string> names;
            // These filters shape the list of names only. FindChild applies none of them, so a
            // zone left out here can still be fetched by its name through GetIDispatchForZone.
            for (CVornaZoneRecord* z : m_members)
                if (!z->IsHidden() && !IsExcludedZone(z->m_pRecord) && z->IsSupportedInVersion(m_dVersion))
                    names.push_back(z->GetNameW());
            r = VornaNamesVariant(names);
        },
        3);
    Members().AddMethod(
        "GetIDispatchForZone", 1,
        [this](const DispatchArgs& a, _variant_t& r) {
            CVornaZoneRecord* found = nullptr;
            if (a[0].vt == VT_BSTR)
                found = FindChild(Utf8ToUtf16(BstrToUtf8(a[0].bstrVal)));
            // An unknown name, or an argument that is not a string, answers a null object rather
            // than an error. The second argument adds the reference that the returned variant will
            // release.
            r = _variant_t(static_cast<IDispatch*>(found), true);
        },
        4);
}

CVornaZoneGroupRecord::~CVornaZoneGroupRecord()
{
    for (CVornaZoneRecord* z : m_members)
        z->Release();
}

void CVornaZoneGroupRecord::AddChild(CVornaZoneRecord* zone)
{
    // The group counts its zones, but a zone's pointer back to the group is not counted; counting
    // both ways would form a cycle that never frees itself. The group reference inside the zone's
    // record is not touched here, SetGroup sets that one.
    zone->AddRef();
    zone->m_pGroup = this;
    m_members.push_back(zone);
}

bool CVornaZoneGroupRecord::IsSupportedInVersion(double version) const
{
    // A group without zones has nothing that could rule it out, so it stays available in every
    // version.
    if (m_members.empty())
        return true;
    for (CVornaZoneRecord* z : m_members)
        if (z->IsSupportedInVersion(version))
            return true;
    return false;
}

bool CVornaZoneGroupRecord::ShowOldZones()
{
    int& cached = vornarecord_detail::showOldZones;
    // The registry is read once per process, so a change made while the program runs has no effect
    // until the next start. It is enough that the value exists under either root; its content is
    // not looked at.
    if (cached < 0) {
        cached = 0;
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            win::RegKey key;
            std::vector<BYTE> data;
            if (key.open(root, "Software\\Corvane\\VORNA") == ERROR_SUCCESS &&
                key.readBytes("Show 2.2 zones", data) == ERROR_SUCCESS)
                cached = 1;
        }
    }
    return cached == 1;
}


bool CVornaZoneGroupRecord::IsExcludedZone(const tMiroskDatabaseRecord* zone) const
{
    // The registry test stands last, so it is reached only for a zone in version 1.1 or below.
    // There the three classes named below are excluded unless the old zones are to be shown.
    if (!zone || m_dVersion > 1.1 || ShowOldZones())
        return false;
    const std::type_info& t = typeid(*zone);
    return t == typeid(tDenmarkZoneRecord) || t == typeid(tHungarianZoneRecord) ||
           t == typeid(tDoubleStereographicZoneRecord);
}

CVornaZoneRecord* CVornaZoneGroupRecord::FindChild(const std::u16string& name) const
{
    for (CVornaZoneRecord* z : m_members)
        if (z->GetNameW() == name)
            return z;
    return nullptr;
}

// ---- sites ------------------------------------------------------------------------------------------

CVornaSiteRecord::CVornaSiteRecord(tMiroskDatabaseRecord* record) : CVornaRecord(record)
{
    addBaseMembers(true);
    Members().AddMethod(
        "GetDatumName", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            // The class test comes first because a zone based site answers through its own Datum.
            // The cast in the other branch rests on the kind, which was derived from the record's
            // exact class. Where neither gives a datum, the answer is "WGS 1984" and not an empty
            // string.
            const tDatumConversionRecord* d = nullptr;
            if (auto* zs = dynamic_cast<const tZoneBasedSiteRecord*>(m_pRecord))
                d = zs->Datum();
            else if (m_nKind == kVornaLatLongSite)
                d = static_cast<const tLatLongSiteRecord*>(m_pRecord)->Datum();
            r = Text(d ? d->Name() : u"WGS 1984");
        },
        3);
    Members().AddMethod("GetGeoidName", -1, [](const DispatchArgs&, _variant_t&) {}, 4);
    Members().AddMethod(
        "GetZoneName", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            const auto* zs = dynamic_cast<const tZoneBasedSiteRecord*>(m_pRecord);
            r = Text(zs && zs->Zone() ? zs->Zone()->Name() : u"");
        },
        5);
    Members().AddMethod(
        "GetZoneGroupName", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            const auto* zs = dynamic_cast<const tZoneBasedSiteRecord*>(m_pRecord);
            const tZoneRecord* z = zs ? zs->Zone() : nullptr;
            r = Text(z && z->ZoneGroup() ? z->ZoneGroup()->Name()
                                         : u"");
        },
        6);
    Members().AddMethod(
        "GetUnits", 0,
        [this](const DispatchArgs&, _variant_t& r) {
            const tSiteRecord* s = Site();
            r = _variant_t(s ? vornarecord_detail::unitsOf(s->AziParameters()) : 0L);
        },
        7);
}

tSiteRecord* CVornaSiteRecord::Site() const { return dynamic_cast<tSiteRecord*>(m_pRecord); }

bool CVornaSiteRecord::GeoidNameInUse(const tGeoidConversionRecord*& geoid, double& separation) const
{
    geoid = GetGeoidInUse(separation);
    return true;
}

tGeoidConversionRecord* CVornaSiteRecord::GetGeoidInUse(double& separation) const
{
    // Reset first so that the caller never keeps a stale value. A returned model leaves it at
    // kGeoNull, and null together with kGeoNull means that the site has no geoid at all.
    separation = kGeoNull;
    const tSiteRecord* s = Site();
    if (!s)
        return nullptr;
    // A zone based site answers with its zone's geoid when it takes the zone's.
    tGeoidConversionRecord* g = s->GeoidModel();
    if (!g)
        separation = s->GeoidSeparation();
    return g;
}

tDatumConversionRecord* CVornaSiteRecord::GetDatumRecord(CVornaDoc* document) const
{
    // The casts rely on the kind matching the record's class. A direct calibration site is given
    // the document's "no datum" method, so without a document its answer is null.
    switch (m_nKind) {
    case kVornaZoneBasedSite:
        return static_cast<const tZoneBasedSiteRecord*>(m_pRecord)->Datum();
    case kVornaLatLongSite:
    case kVornaPlaneSite:
        return static_cast<const tLatLongSiteRecord*>(m_pRecord)->Datum();
    case kVornaDirectCalibrationSite: {
        CVornaDatumMethodRecord* none = document ? document->GetNoDatumRecord() : nullptr;
        return none ? none->Datum() : nullptr;
    }
    default:
        return nullptr;
    }
}

// ---- temporary sites -----------------------------------------------------------------------------

CVornaTemporarySiteRecord::CVornaTemporarySiteRecord(tSiteRecord* site, tDatumConversionRecord* datum)
    : CVornaSiteRecord(site)
{
    // The object takes over the site passed in and deletes it at the end, so the caller must not.
    // The datum is only referred to and has to live at least as long.
    m_bOwnsRecord = 1;
    if (auto* plane = dynamic_cast<tPlaneSiteRecord*>(site)) {
        for (double& v : plane->Values)
            v = 0;
        // The last plane value and the fifth transverse Mercator value are the scale factors. They
        // start at 1, the neutral scale, while the other values start at 0.
        plane->Values[7] = 1.0;
    } else if (auto* tm = dynamic_cast<tTMSiteRecord*>(site)) {
        for (double& v : tm->Values)
            v = 0;
        tm->Values[4] = 1.0;
    }
    if (auto* ll = dynamic_cast<tLatLongSiteRecord*>(site))
        ll->SetDatum(datum);
    m_bValid = datum != nullptr;
}

namespace {

// The three azimuth flags of a temporary site's key (south azimuth, increasing south, increasing
// west) set on the site.
template <class Site>
void SetAzimuthFlags(Site& site, const int flags[3])
{
    // A copy is changed and written back whole, so that the units and other settings it carries
    // are kept.
    tAziParameters azi = site.AziParameters();
    azi.SouthAzimuth(flags[0]);
    azi.IncreasesSouth(flags[1]);
    azi.IncreasesWest(flags[2]);
    site.AziParameters(azi);
}

}  // namespace

CVornaTemporarySiteRecord::CVornaTemporarySiteRecord(const std::string& keyText, CVornaDoc* document)
    : CVornaSiteRecord(nullptr)
{
    m_bOwnsRecord = 1;
    // A key is "$0" for a plane site or "$1" for a transverse Mercator site, then tab separated
    // parameters up to the first newline; what follows describes the datum and the geoid. Without
    // a newline the whole text is taken as parameters.
    const char kind = keyText.size() > 1 ? keyText[1] : 0;
    const std::size_t newline = keyText.find('\n');
    const std::string parameters = keyText.substr(0, newline);
    int flags[3] = {0, 0, 0};
    tLatLongSiteRecord* site = nullptr;
    if (kind == '0') {
        auto* plane = new tPlaneSiteRecord();
        site = plane;
        double* v = plane->Values;
        // Eight values and three flags make 11 conversions, and any other count means a malformed
        // key. The partly filled site is stored all the same, so that the destructor frees it, but
        // m_bValid is not set.
        if (std::sscanf(parameters.c_str(), "$0%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%d\t%d\t%d", &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7], &flags[0], &flags[1], &flags[2]) != 11) {
            m_pRecord = site;
            m_nKind = kVornaPlaneSite;
            return;
        }
    } else if (kind == '1') {
        auto* tm = new tTMSiteRecord();
        site = tm;
        double* v = tm->Values;
        // Five values and three flags make 8 here. "$10\t0\t0\t0\t1\t0\t0\t0" reads as latitude 0,
        // longitude 0, no false northing or easting, scale 1 and no flags.
        if (std::sscanf(parameters.c_str(), "$1%lf\t%lf\t%lf\t%lf\t%lf\t%d\t%d\t%d", &v[0], &v[1], &v[2], &v[3], &v[4],
                        &flags[0], &flags[1], &flags[2]) != 8) {
            m_pRecord = site;
            m_nKind = kVornaTMSite;
            return;
        }
    } else {
        // A key of another form leaves the object without a record, and GetKeyText then answers an
        // empty string.
        return;
    }
    m_pRecord = site;
    m_nKind = VornaKindOf(site);
    SetAzimuthFlags(*site, flags);
    tDatumConversionRecord* datum = nullptr;
    tGeoidConversionRecord* geoid = nullptr;
    double separation = kGeoNull;
    // The rest is passed on with its leading newline. The three outputs start as null and
    // kGeoNull, so without a document or a newline the steps below see neither datum nor geoid.
    if (document && newline != std::string::npos)
        document->ResolveSystemParts(keyText.substr(newline), datum, geoid, separation);
    // A site without a resolved datum falls back to the document's "no datum" method. Should there
    // be none, the datum stays null, yet the site still counts as valid.
    if (!datum && document) {
        CVornaDatumMethodRecord* none = document->GetNoDatumRecord();
        datum = none ? none->Datum() : nullptr;
    }
    site->SetDatum(datum);
    if (geoid)
        site->SetGeoidModel(geoid);
    else if (separation != kGeoNull)
        site->SetGeoidSeparation(separation);
    m_bValid = 1;
}

namespace vorna_temporary_site {

// A projection parameter of the component's coordinate system as a double.
bool ParameterValue(csdb::ICsdProjection* projection, const char* name, double& value)
{
    // The value is written only after every step has succeeded, so a default that the caller put
    // there survives a failed read.
    csdb::ICsdParameter* raw = nullptr;
    BSTR key = BstrFromUtf8(name);
    const HRESULT hr = projection->get_Parameter(key, &raw);
    SysFreeString(key);
    // The pointer already carries the reference that get_Parameter added; false makes the smart
    // pointer take it over instead of adding a second one, which would leak.
    _com_ptr_t<csdb::ICsdParameter> parameter(raw, false);
    if (FAILED(hr) || !parameter)
        return false;
    _variant_t v;
    if (FAILED(parameter->get_Value(&v)))
        return false;
    _variant_t d;
    // A number delivered as an integer or as text is converted here, and one that cannot be
    // converted fails the read.
    if (FAILED(VariantChangeType(&d, &v, 0, VT_R8)))
        return false;
    value = d.dblVal;
    return true;
}

}  // namespace vorna_temporary_site

CVornaTemporarySiteRecord::CVornaTemporarySiteRecord(const std::uint8_t* csib, std::uint32_t length, CVornaDoc* document,
                                                     bool alwaysTM)
    : CVornaSiteRecord(nullptr)
{
    using namespace vorna_temporary_site;
    // No failure below ends the construction: what could not be read keeps its default. Bytes that
    // cannot be parsed therefore give a transverse Mercator site at latitude and longitude 0 with
    // scale 1.
    m_bOwnsRecord = 1;
    constexpr LONG kPlaneZone = 2058, kTMZone = 2062;
    // Central latitude, central longitude, false northing, false easting, scale factor; then
    // height above ellipsoid, height above geoid, rotation about origin.
    double values[8] = {0, 0, 0, 0, 1.0, 0, 0, 0};
    int flags[3] = {0, 0, 0};
    double separation = kGeoNull;
    std::u16string geoidName;
    LONG type = 0;
    bool plane = false;
    _com_ptr_t<csdb::ICsdCsib> reader;
    csdb::ICsdRecord* parsed = nullptr;
    if (csib && length > 0 && SUCCEEDED(reader.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB"))) {
        const _variant_t bytes = vornadoc_detail::bytesVariant(csib, length);
        if (FAILED(reader->Parse(bytes, &parsed)))
            parsed = nullptr;
    }
    // As the object came out of Parse with its reference, false takes it over. A failed parse
    // gives a null pointer, and the whole block below is skipped.
    _com_ptr_t<csdb::ICsdRecord> system(parsed, false);
    if (system && SUCCEEDED(system->get_Type(&type))) {
        bool geoidAndFlags = false;
        // Building the smart pointer from another interface queries for ICsdZone and leaves it
        // null when the object does not offer it, so a system without a zone keeps the defaults.
        if (_com_ptr_t<csdb::ICsdZone> zone(system.GetInterfacePtr()); zone) {
            csdb::ICsdGeoid* g = nullptr;
            // A call that succeeds without giving a geoid still counts as read. Only a failing
            // call clears this flag, and that later keeps the values of a transverse Mercator
            // system from being taken.
            bool geoidRead = SUCCEEDED(zone->get_Geoid(&g));
            _com_ptr_t<csdb::ICsdGeoid> geoid(g, false);
            if (geoidRead && geoid) {
                if (_com_ptr_t<csdb::ICsdConstantSeparation> constant(geoid.GetInterfacePtr()); constant) {
                    geoidRead = SUCCEEDED(constant->get_Separation(&separation));
                } else {
                    BSTR name = nullptr;
                    geoidRead = SUCCEEDED(geoid->get_Name(&name));
                    if (name)
                        geoidName.assign(name, SysStringLen(name));
                    // SysFreeString accepts null, so a call that gave no name needs no special
                    // case.
                    SysFreeString(name);
                }
            }
            _com_ptr_t<csdb::ICsdDisplaySettings> display(system.GetInterfacePtr());
            VARIANT_BOOL f[3] = {VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE};
            const bool flagsRead = display && SUCCEEDED(display->get_SouthAzimuth(&f[0])) &&
                                   SUCCEEDED(display->get_IncreasesSouth(&f[1])) &&
                                   SUCCEEDED(display->get_IncreasesWest(&f[2]));
            // VARIANT_TRUE is -1, while the site's flags are kept as 0 or 1 and GetKeyText prints
            // them as numbers.
            for (int i = 0; i < 3; ++i)
                flags[i] = f[i] == VARIANT_TRUE ? 1 : 0;
            geoidAndFlags = geoidRead && flagsRead;
            csdb::ICsdProjection* pr = nullptr;
            _com_ptr_t<csdb::ICsdProjection> projection;
            if (SUCCEEDED(zone->get_Projection(&pr)))
                projection.Attach(pr);
            // A plane system's parameters are read even if its geoid or flags failed; a transverse
            // Mercator system needs both. Other types keep the default projection values.
            if (projection && (type == kPlaneZone || (type == kTMZone && geoidAndFlags))) {
                static const char* const kFive[5] = {"Central Latitude", "Central Longitude", "False Northing",
                                                     "False Easting", "Scale Factor"};
                int read = 0;
                // Reading stops at the first parameter that fails. If "False Northing" is missing,
                // read ends at 2: latitude and longitude are set, while the false northing and
                // easting stay 0 and the scale 1.
                while (read < 5 && ParameterValue(projection, kFive[read], values[read]))
                    ++read;
                // All five read: a transverse Mercator system (or any, when asked) is a TM site;
                // a plane system needs its three more values to be a plane site.
                if (read == 5 && type == kPlaneZone && !alwaysTM) {
                    static const char* const kThree[3] = {"Height Above Ellipsoid", "Height Above Geoid",
                                                          "Rotation About Origin"};
                    // If one of the three is missing, plane stays false and the system becomes a
                    // transverse Mercator site from the five values already read.
                    int more = 0;
                    while (more < 3 && ParameterValue(projection, kThree[more], values[5 + more]))
                        ++more;
                    plane = more == 3;
                }
            }
        }
    }
    tLatLongSiteRecord* site = nullptr;
    if (plane) {
        auto* p = new tPlaneSiteRecord();
        // Reorders from reading order to the plane site's own: latitude, longitude, height above
        // ellipsoid, height above geoid, rotation, false northing, false easting, scale. The scale
        // thus ends at index 7, where the first constructor also puts its 1.
        const double order[8] = {values[0], values[1], values[5], values[6], values[7], values[2], values[3], values[4]};
        std::copy(order, order + 8, p->Values);
        site = p;
    } else {
        // A transverse Mercator site: the values read so far, the defaults for the rest.
        auto* t = new tTMSiteRecord();
        std::copy(values, values + 5, t->Values);
        site = t;
        if (separation != kGeoNull) {
            site->SetGeoidSeparation(separation);
        } else if (document && !geoidName.empty()) {
            // The CSIB gives the model by name only, so it has to be found among the document's
            // geoid records. A name that is not there leaves the site without a model.
            for (CVornaGeoidRecord* g : document->m_geoids)
                if (g->GetNameW() == geoidName) {
                    site->SetGeoidModel(dynamic_cast<tGeoidConversionRecord*>(g->m_pRecord));
                    break;
                }
        }
    }
    m_pRecord = site;
    m_nKind = VornaKindOf(site);
    SetAzimuthFlags(*site, flags);
    // The datum is not taken from the CSIB: the site gets the document's "no datum" method, or
    // null without a document.
    CVornaDatumMethodRecord* none = document ? document->GetNoDatumRecord() : nullptr;
    site->SetDatum(none ? none->Datum() : nullptr);
    m_bValid = 1;
}

CVornaTemporarySiteRecord::~CVornaTemporarySiteRecord() = default;

// Writes the parameter part that the key constructor reads, with the same prefix, field order and
// tabs, so a change to one needs the same change in the other. Values keep fifteen decimals, so
// sites differing only beyond that share a key. The datum and geoid are not part of this text.
std::string CVornaTemporarySiteRecord::GetKeyText() const
{
    char buf[512];
    const tSiteRecord* s = Site();
    if (!s)
        return {};
    const tAziParameters& a = s->AziParameters();
    if (const auto* p = dynamic_cast<const tPlaneSiteRecord*>(s)) {
        const double* v = p->Values;
        std::snprintf(buf, sizeof buf, "$0%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f\t%d\t%d\t%d", v[0],
                      v[1], v[2], v[3], v[4], v[5], v[6], v[7], a.SouthAzimuth(), a.IncreasesSouth(),
                      a.IncreasesWest());
        return buf;
    }
    if (const auto* t = dynamic_cast<const tTMSiteRecord*>(s)) {
        const double* v = t->Values;
        std::snprintf(buf, sizeof buf, "$1%.15lf\t%.15lf\t%.15lf\t%.15lf\t%.15f\t%d\t%d\t%d", v[0], v[1], v[2], v[3],
                      v[4], a.SouthAzimuth(), a.IncreasesSouth(), a.IncreasesWest());
        return buf;
    }
    return {};
}

// ---- datum snapshots -------------------------------------------------------------------------------

CVornaDatumRecord::CVornaDatumRecord(const CVornaDatumMethodRecord& m) : CVornaRecord(nullptr)
{
    // The values are copied now and m_pRecord stays null, so the snapshot neither follows later
    // edits of the method nor depends on its lifetime.
    m_nKind = m.m_nKind;
    if (m.m_pRecord) {
        name = m.m_pRecord->Name();
        key = m.m_pRecord->Key();
    }
    switch (m.m_nKind) {
    case kVornaMolodensky: method = 1; break;
    case kVornaMultipleRegression:
        method = 2;
        // The cast holds because a datum method's kind comes from its record's exact class.
        parametersFile = static_cast<const tMultipleRegressionRecord*>(m.m_pRecord)->ParameterFileName();
        break;
    case kVornaSevenParameter: method = 3; break;
    case kVornaDatumGrid: {
        method = 4;
        const auto* g = static_cast<const tDatumGridRecord*>(m.m_pRecord);
        latitudeFile = g->LatitudeGridFileName();
        longitudeFile = g->LongitudeGridFileName();
        heightFile = g->HeightGridFileName();
        break;
    }
    default: break;
    }
    Members().AddMethod("GetName", 0, [this](const DispatchArgs&, _variant_t& r) { r = Text(name); }, 1);
    Members().AddMethod("GetKey", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(key.c_str()); }, 2);
    Members().AddMethod("GetMethod", 0, [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(method); }, 3);
    // Makes one callback per file member. The string is captured by reference, which is sound
    // because the callers below pass fields of this object and not temporaries. A method other
    // than the matching one answers an empty string; skipEmpty does the same for an empty name,
    // which ResourcePath would turn into the bare data folder.
    auto file = [this](const char* member, DISPID id, const std::u16string& value, long forMethod, bool skipEmpty) {
        Members().AddMethod(
            member, 0,
            [this, &value, forMethod, skipEmpty](const DispatchArgs&, _variant_t& r) {
                const bool shown = method == forMethod && !(skipEmpty && value.empty());
                r = _variant_t(shown ? ResourcePath(value).c_str() : "");
            },
            id);
    };
    file("GetLatitudeGridFileName", 4, latitudeFile, 4, false);
    file("GetLongitudeGridFileName", 5, longitudeFile, 4, false);
    file("GetParametersFileName", 6, parametersFile, 2, false);
    file("GetHeightGridFileName", 7, heightFile, 4, true);
}

// ---- records on the clipboard and in drag and drop ----------------------------------------------

std::vector<RecordReference*> VornaRecordReferences(tMiroskDatabaseRecord* record)
{
    // The tests are independent, not alternatives, since one site can match several of them. The
    // pointers lead into the record itself and are valid only while it lives. A reference field
    // missing from this list would be written by WriteTo without its identity.
    std::vector<RecordReference*> refs;
    if (auto* d = dynamic_cast<tDatumConversionRecord*>(record))
        refs.push_back(&d->EllipsoidReference());
    if (auto* z = dynamic_cast<tZoneRecord*>(record)) {
        refs.push_back(&z->DatumReference());
        refs.push_back(&z->GeoidReference());
        refs.push_back(&z->ZoneGroupReference());
    }
    if (auto* s = dynamic_cast<tSiteRecord*>(record))
        refs.push_back(&s->GeoidReference());
    if (auto* s = dynamic_cast<tLatLongSiteRecord*>(record))
        refs.push_back(&s->DatumReference());
    if (auto* s = dynamic_cast<tZoneBasedSiteRecord*>(record))
        refs.push_back(&s->ZoneReference());
    return refs;
}

namespace vornarecord_detail {

// A reference read from a stream (its identity in Index) made the map's record for it, or none.
void remap(RecordReference& ref, const CVornaRecord::IdentityMap& map)
{
    // With a map of 7 to record R, Index 7 sets Target to R. Index -1, or an identity that the map
    // lacks, gives a null Target. Index always ends as -1, so a second pass would clear the Target
    // again.
    auto it = ref.Index == -1 ? map.end() : map.find(ref.Index);
    ref.Target = it == map.end() ? nullptr : it->second;
    ref.Index = -1;
}

bool replace(RecordReference& ref, const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement)
{
    // A null old record never matches; otherwise the empty references would all be filled with the
    // replacement. The result lets a zone stop at its first match.
    if (!old || ref.Target != old)
        return false;
    ref.Target = replacement;
    return true;
}

}  // namespace vornarecord_detail

unsigned CVornaRecord::GetClipboardFormat() const { return VornaClipboardFormat(m_nKind); }

unsigned VornaClipboardFormat(std::int32_t kindCode)
{
    const char* name = nullptr;
    // The mask reduces the code to its family, so all projections share one zone format and all
    // datum methods another.
    switch (kindCode & kVornaKindMask) {
    case kVornaEllipsoid: name = "VORNAEllipsoid"; break;
    case kVornaGeoid: name = "VORNAGeoid"; break;
    case kVornaDatumGroup: name = "VORNADatumGroup"; break;
    case kVornaDatum: name = "VORNADatumMethod"; break;
    case kVornaZoneGroup: name = "VORNAZoneGroup"; break;
    case kVornaZone: name = "VORNAZone"; break;
    case kVornaSite: name = "VORNASite"; break;
    default: return 0;
    }
    // Windows returns the same number whenever the same name is registered, also in another
    // process, so two running programs agree on the format.
    return RegisterClipboardFormat(name);
}

bool CVornaRecord::WriteTo(vorna::tOutputStream& out, const IdentityOf& identity) const
{
    if (!m_pRecord)
        return false;
    // The fields as the record writes them, with identities in place of the references.
    std::unique_ptr<tMiroskDatabaseRecord> copy(m_pRecord->Clone());
    // Only the clone's Index fields are changed, so the live record stays as it is even if writing
    // fails. Index -1 marks an empty reference, as remap expects.
    for (RecordReference* ref : VornaRecordReferences(copy.get()))
        ref->Index = ref->Target ? identity(ref->Target) : -1;
    // Identity and kind precede the fields because a reader has to know which class to create
    // before it can read them.
    out << identity(m_pRecord) << m_nKind;
    copy->Write(out);
    return out.Error() == 0;
}

CVornaRecord* NewVornaRecordObject(tMiroskDatabaseRecord* record, double version)
{
    CVornaRecord* object = nullptr;
    // The version matters only to a zone group. A zone starts without a group and is linked later
    // by AddChild or SetGroup. A record of no known family gives null.
    switch (VornaKindOf(record) & kVornaKindMask) {
    case kVornaEllipsoid: object = new CVornaEllipsoidRecord(record); break;
    case kVornaGeoid: object = new CVornaGeoidRecord(record); break;
    case kVornaDatum: object = new CVornaDatumMethodRecord(record); break;
    case kVornaZoneGroup: object = new CVornaZoneGroupRecord(record, version); break;
    case kVornaZone: object = new CVornaZoneRecord(record, nullptr); break;
    case kVornaSite: object = new CVornaSiteRecord(record); break;
    default: return nullptr;
    }
    // The caller receives this one reference and has to release it; AddChild takes another of its
    // own.
    object->AddRef();
    return object;
}

void CVornaDatumMethodRecord::RemapReferences(const IdentityMap& map)
{
    if (tDatumConversionRecord* d = Datum())
        vornarecord_detail::remap(d->EllipsoidReference(), map);
}

void CVornaDatumMethodRecord::ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement)
{
    if (tDatumConversionRecord* d = Datum())
        vornarecord_detail::replace(d->EllipsoidReference(), old, replacement);
}

tEllipsoidRecord* CVornaDatumMethodRecord::GetEllipsoid() const
{
    const tDatumConversionRecord* d = Datum();
    return d ? dynamic_cast<tEllipsoidRecord*>(d->EllipsoidReference().Target) : nullptr;
}

void CVornaDatumMethodRecord::SetEllipsoid(const CVornaRecord* ellipsoid)
{
    // Passing null, or an object that wraps something other than an ellipsoid, clears the
    // reference.
    if (tDatumConversionRecord* d = Datum())
        d->EllipsoidReference().Target = ellipsoid ? dynamic_cast<tEllipsoidRecord*>(ellipsoid->m_pRecord) : nullptr;
}

bool CVornaDatumGroupRecord::HasAllMethods() const
{
    // The four methods with parameters make a full group, and a system "no datum" method raises
    // the number to five. Four members of which one is that method are therefore not complete.
    return m_members.size() == (FindSystemNoDatumMethod() ? 5u : 4u);
}

void CVornaZoneRecord::RemapReferences(const IdentityMap& map)
{
    namespace d = vornarecord_detail;
    tZoneRecord* z = Zone();
    if (!z)
        return;
    // An Index of -1 leaves the datum's present Target alone. The zone group below is remapped
    // without this test, so there -1 clears the Target.
    if (z->DatumReference().Index != -1)
        d::remap(z->DatumReference(), map);
    d::remap(z->ZoneGroupReference(), map);
    if (z->GeoidReference().Index != -1) {
        d::remap(z->GeoidReference(), map);
        // A model and a constant separation exclude each other, so once a model was named the
        // constant is dropped, even if the map did not hold that model. A zone that named no model
        // keeps its constant.
        z->GeoidSeparation(kGeoNull);
    }
}

void CVornaZoneRecord::ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement)
{
    namespace d = vornarecord_detail;
    tZoneRecord* z = Zone();
    // The steps end at the first match, because one record cannot be datum, geoid model and zone
    // group at once.
    if (!z || d::replace(z->DatumReference(), old, replacement))
        return;
    if (d::replace(z->GeoidReference(), old, replacement)) {
        // The zone now refers to a model, so a leftover constant separation must not stand beside
        // it.
        z->GeoidSeparation(kGeoNull);
        return;
    }
    d::replace(z->ZoneGroupReference(), old, replacement);
}

void CVornaZoneRecord::SetGroup(CVornaZoneGroupRecord* group)
{
    // Sets both links, the object's and the one in the record, so that they stay in step. This
    // does not enter the zone in the group's member list, which is left to AddChild.
    m_pGroup = group;
    if (tZoneRecord* z = Zone())
        z->ZoneGroupReference().Target = group ? group->m_pRecord : nullptr;
}

void CVornaSiteRecord::RemapReferences(const IdentityMap& map)
{
    namespace d = vornarecord_detail;
    tSiteRecord* s = Site();
    if (!s)
        return;
    auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(s);
    // A plain site's datum is remapped in any case, so -1 clears it. A zone based site keeps its
    // present datum unless the stream named one.
    if (auto* latLong = dynamic_cast<tLatLongSiteRecord*>(s); latLong && (!zoneBased || latLong->DatumReference().Index != -1))
        d::remap(latLong->DatumReference(), map);
    // When the site takes its geoid from the zone, its own reference is not looked up; only the
    // stream identity is wiped so that it cannot be mistaken for a live one later.
    if (!zoneBased || !zoneBased->UseSystemGeoid())
        d::remap(s->GeoidReference(), map);
    else
        s->GeoidReference().Index = -1;
    if (zoneBased) {
        RecordReference& zone = zoneBased->ZoneReference();
        // Unlike remap, an identity that the map lacks leaves the zone's Target as it was, so the
        // site does not lose its zone when the zone was not copied along.
        if (auto it = zone.Index == -1 ? map.end() : map.find(zone.Index); it != map.end())
            zone.Target = it->second;
        zone.Index = -1;
    }
}

void CVornaSiteRecord::ReplaceReference(const tMiroskDatabaseRecord* old, tMiroskDatabaseRecord* replacement)
{
    namespace d = vornarecord_detail;
    tSiteRecord* s = Site();
    if (!s)
        return;
    if (auto* latLong = dynamic_cast<tLatLongSiteRecord*>(s))
        d::replace(latLong->DatumReference(), old, replacement);
    // No early return here, unlike for a zone: each reference is tested in turn, and those that do
    // not point at the old record stay unchanged.
    d::replace(s->GeoidReference(), old, replacement);
    if (auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(s))
        d::replace(zoneBased->ZoneReference(), old, replacement);
}

// The export job: records in writing order, through the component to the work area and exchange files.
#include "coordsys/records/DatabaseExport.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/exportfile/Harmune.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"

#include <algorithm>

namespace {

// Export names compared with ASCII letters folded.
bool dxNameLess(const tMiroskDatabaseRecord* a, const tMiroskDatabaseRecord* b)
{
    // Names that differ only in ASCII case, such as "Abc" and "aBC", compare as equal, so the
    // stable sort in ExportRecords leaves them in the order they arrived.
    const tCharString& x = a->ExportName();
    const tCharString& y = b->ExportName();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        // The comparison is on unsigned bytes, so characters above 127 sort after the ASCII ones
        // whether or not char is signed.
        return static_cast<unsigned char>(lower(p)) < static_cast<unsigned char>(lower(q));
    });
}

bool dxContains(const tRecordList& list, const tMiroskDatabaseRecord* r)
{
    return std::find(list.begin(), list.end(), r) != list.end();
}

void dxAddMissing(tRecordList& list, tMiroskDatabaseRecord* r)
{
    if (r && !dxContains(list, r))
        list.push_back(r);
}

tMiroskDatabaseRecord* dxEllipsoidOf(const tMiroskDatabaseRecord* datum)
{
    // The cast gives null for a null pointer and for a record of another family, so callers may
    // pass a datum that is not set.
    const auto* d = dynamic_cast<const tDatumConversionRecord*>(datum);
    return d ? d->Ellipsoid() : nullptr;
}

// The file beside the output path with another extension (its last four characters replaced).
// The output path with its extension replaced; an extension typed in lower case ("h3user.csw")
// names the files in lower case, as typed.
BSTR dxPathWith(const tWideString& outputPath, const char16_t* extension)
{
    tWideString ext = extension;
    // Needs at least four characters, since with fewer the subtraction wraps around; WriteFiles
    // turns away paths shorter than five before it gets here.
    const tWideString typed = outputPath.substr(outputPath.size() - 4);
    bool lower = false;
    // One capital settles it: ".csw" gives ".cse" for the exchange file, while ".Csw" or an
    // extension without letters, such as ".123", keeps the capitals of the constant.
    for (char16_t c : typed) {
        if (c >= u'A' && c <= u'Z') {
            lower = false;
            break;
        }
        if (c >= u'a' && c <= u'z') lower = true;
    }
    if (lower)
        for (char16_t& c : ext)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    const tWideString path = outputPath.substr(0, outputPath.size() - 4) + ext;
    // The caller owns the returned string and must release it with SysFreeString.
    return SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
}

}  // namespace

void tDatabaseExport::AddUnique(tRecordList& list, std::size_t start, tMiroskDatabaseRecord* record)
{
    if (!record)
        return;
    // Only the part from start onward is searched. The start is held to the list's size, so a
    // value past the end means an empty search and the record is appended.
    if (std::find(list.begin() + static_cast<std::ptrdiff_t>(std::min(start, list.size())), list.end(), record) !=
        list.end())
        return;
    list.push_back(record);
}

bool tDatabaseExport::ExportAll(const tMiroskDatabase& database, std::vector<tWideString>& supportFiles,
                                bool includePredefined, bool includeUserDefined)
{
    if (outputPath_.empty())
        return false;
    tRecordList records;
    for (std::int32_t i = 0; i < database.Count(); ++i) {
        tMiroskDatabaseRecord* r = database.RecordAt(i);
        // The system flag picks which of the two switches applies to the record. Hidden records
        // are dropped here, yet one that a kept record refers to can still come back through
        // ExportRecords.
        if (r->Hidden() || !(r->IsSystem() ? includePredefined : includeUserDefined))
            continue;
        if (const auto* z = dynamic_cast<const tZoneRecord*>(r); z && z->ZoneGroup() && z->ZoneGroup()->Hidden())
            continue;
        records.push_back(r);
    }
    return ExportRecords(records, supportFiles, database.UpgradeLevel(), false);
}

// Sorts the records by family, adds what zones and sites refer to, orders each family, then lines
// them all up in Selection for WriteFiles.
bool tDatabaseExport::ExportRecords(const tRecordList& records, std::vector<tWideString>& supportFiles,
                                    std::int16_t upgradeLevel, bool writeExchangeFile)
{
    if (records.empty())
        return false;
    Selection.clear();
    tRecordList ellipsoids, datums, geoids, groups, zones, sites;
    // A record of none of these five families is passed over. That includes a zone group given
    // directly: groups enter only through the zones that use them.
    for (tMiroskDatabaseRecord* r : records) {
        if (dynamic_cast<tEllipsoidRecord*>(r))
            ellipsoids.push_back(r);
        else if (dynamic_cast<tDatumConversionRecord*>(r))
            datums.push_back(r);
        else if (dynamic_cast<tGeoidConversionRecord*>(r))
            geoids.push_back(r);
        else if (dynamic_cast<tZoneRecord*>(r))
            zones.push_back(r);
        else if (dynamic_cast<tSiteRecord*>(r))
            sites.push_back(r);
    }
    // References are gathered before the sorting and the count check, so that records brought in
    // this way are ordered and counted with the chosen ones.
    for (tMiroskDatabaseRecord* r : zones) {
        const auto* z = static_cast<tZoneRecord*>(r);
        dxAddMissing(geoids, z->GeoidModel());
        dxAddMissing(datums, z->Datum());
    }
    for (tMiroskDatabaseRecord* r : sites) {
        const auto* s = static_cast<tSiteRecord*>(r);
        dxAddMissing(geoids, s->GeoidModel());
        if (const auto* l = dynamic_cast<const tLatLongSiteRecord*>(s))
            dxAddMissing(datums, l->Datum());
    }
    for (tMiroskDatabaseRecord* r : zones)
        dxAddMissing(groups, static_cast<tZoneRecord*>(r)->ZoneGroup());
    // Zones are left out of the sorting and keep the caller's order.
    for (tRecordList* list : {&datums, &geoids, &groups, &sites})
        std::stable_sort(list->begin(), list->end(), dxNameLess);
    // Exactly 65535 records of a kind still pass, 65536 do not. Selection is still empty at this
    // point, so giving up leaves nothing behind.
    for (const tRecordList* list : {&datums, &geoids, &groups, &zones, &sites})
        if (list->size() > 65535)
            return false;

    // Runs after the sorting, so these ellipsoids follow the chosen ones in datum order. Nulls and
    // repeats may enter the list; AddUnique drops them in the next loop.
    for (tMiroskDatabaseRecord* d : datums)
        ellipsoids.push_back(dxEllipsoidOf(d));
    tRecordList& out = Selection;
    for (tMiroskDatabaseRecord* e : ellipsoids)
        AddUnique(out, 0, e);
    // With three ellipsoids placed this is 3, and the search for duplicates skips them, as a datum
    // cannot be among them.
    const std::size_t datumStart = out.size();
    for (tMiroskDatabaseRecord* d : datums)
        AddUnique(out, datumStart, d);
    for (tMiroskDatabaseRecord* g : geoids)
        AddUnique(out, datumStart, g);
    const std::size_t groupStart = out.size();
    for (tMiroskDatabaseRecord* g : groups)
        AddUnique(out, groupStart, g);
    const std::size_t zoneStart = out.size();
    for (tMiroskDatabaseRecord* z : zones)
        AddUnique(out, zoneStart, z);
    const std::size_t siteStart = out.size();
    // A zone reached only through a site was not in the zone list, so it and its group are
    // appended after that site. Searching from 0 keeps anything placed earlier from being listed
    // twice.
    for (tMiroskDatabaseRecord* r : sites) {
        AddUnique(out, siteStart, r);
        if (const auto* l = dynamic_cast<const tLatLongSiteRecord*>(r)) {
            AddUnique(out, 0, l->Datum());
            AddUnique(out, 0, dxEllipsoidOf(l->Datum()));
        }
        if (const auto* s = dynamic_cast<const tZoneBasedSiteRecord*>(r)) {
            tZoneRecord* zone = s->Zone();
            AddUnique(out, 0, zone);
            AddUnique(out, 0, zone ? zone->ZoneGroup() : nullptr);
            if (!s->UseSystemGeoid())
                AddUnique(out, 0, s->GeoidModel());
            // The zone goes out whole: its geoid model and datum transformation come along even when
            // the site has its own (the zone's entry in the files refers to them).
            if (zone) {
                AddUnique(out, 0, zone->GeoidModel());
                AddUnique(out, 0, zone->Datum());
                AddUnique(out, 0, dxEllipsoidOf(zone->Datum()));
            }
        } else {
            AddUnique(out, 0, static_cast<const tSiteRecord*>(r)->GeoidModel());
        }
    }
    const bool written = WriteFiles(supportFiles, upgradeLevel, writeExchangeFile);
    // The pointers are not owned, so they are dropped on success and failure alike rather than
    // kept past the export.
    Selection.clear();
    return written;
}

bool tDatabaseExport::WriteFiles(std::vector<tWideString>& supportFiles, std::int16_t upgradeLevel,
                                 bool writeExchangeFile)
{
    // Emptied first, so a failure further down does not leave the names of an earlier export.
    supportFiles.clear();
    // Both files are named from the output path by its extension; a path too short for one names none.
    if (outputPath_.size() < 5)
        return false;
    tTemporaryMiroskDatabase temporary;
    for (tMiroskDatabaseRecord* r : Selection)
        temporary.Add(r);
    // Indexing waits until all records are in, because a site can stand before its zone in
    // Selection.
    temporary.IndexAllReferences();
    temporary.SetUpgradeLevel(upgradeLevel);

    _com_ptr_t<csdb::ICsdDatabase> database;
    // Creating the component by its program name requires COM to be initialized on the calling
    // thread.
    HRESULT hr = database.CreateInstance("Corvane.CoordinateSystemDatabase.Database");
    if (FAILED(hr) || FAILED(hr = ToComDatabase(temporary, database)))
        return false;
    {
        _com_ptr_t<csdb::ICsdFileWriter> file;
        hr = file.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
        if (SUCCEEDED(hr)) {
            BSTR path = dxPathWith(outputPath_, u".CSW");
            hr = file->Write(path, database);
            SysFreeString(path);
        }
    }
    // From here each step runs only if hr is still a success, so a failed step skips the later
    // ones and becomes the result.
    if (SUCCEEDED(hr)) {
        _com_ptr_t<csdb::ICsdSupportFiles> support;
        hr = database->QueryInterface(csdb::ICsdSupportFiles::iid, reinterpret_cast<void**>(&support));
        VARIANT files;
        // Initialized before the call that may be skipped, so that VariantClear is valid on every
        // path.
        VariantInit(&files);
        if (SUCCEEDED(hr))
            hr = support->GetSupportFiles(0, 0, 0, &files);
        // A result of another type is not an error; the list of support files just stays empty.
        if (SUCCEEDED(hr) && files.vt == (VT_ARRAY | VT_BSTR) && files.parray) {
            // These starting bounds make the loop run zero times if the real ones cannot be read.
            // Both ends are inclusive: 0 and 2 mean three names.
            LONG lo = 0, hi = -1;
            SafeArrayGetLBound(files.parray, 1, &lo);
            SafeArrayGetUBound(files.parray, 1, &hi);
            for (LONG i = lo; i <= hi; ++i) {
                BSTR item = nullptr;
                // SafeArrayGetElement hands out a copy of the string, which is freed after use. A
                // null string is listed as an empty name.
                if (SUCCEEDED(SafeArrayGetElement(files.parray, &i, &item))) {
                    supportFiles.emplace_back(item ? tWideString(item, SysStringLen(item)) : tWideString());
                    SysFreeString(item);
                }
            }
        }
        VariantClear(&files);
    }
    if (SUCCEEDED(hr) && writeExchangeFile) {
        _com_ptr_t<harmune::ICSEDatabaseWriter> writer;
        hr = writer.CreateInstance("Corvane.CoordinateSystemDatabase.Harmune");
        if (SUCCEEDED(hr)) {
            BSTR path = dxPathWith(outputPath_, u".CSE");
            VARIANT incompatible;
            VariantInit(&incompatible);
            VARIANT_BOOL someCompatible = VARIANT_FALSE;
            hr = writer->CSEWrite(path, database, 1.15, VARIANT_TRUE, VARIANT_FALSE, &incompatible, &someCompatible);
            SysFreeString(path);
            VariantClear(&incompatible);
        }
    }
    // False does not mean nothing was written: the work area file may already be on disk when a
    // later step fails.
    return SUCCEEDED(hr);
}

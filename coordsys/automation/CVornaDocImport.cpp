/*
 * Copies a coordinate system database held by COM components into the record model, either from an
 * object already open or from a file read through a component. Both entry points end in
 * importDatabase, which brings in geoids, ellipsoids, datum transformations, zone groups with
 * their zones, and sites last, so that what a record refers to is there before it. Listed records
 * are added as they come. The records a site depends on go through importRecord instead, which
 * compares by key and content and renames on a clash. Steps that link a zone to its group rely on
 * a newly added record being the last one in the database.
 */
#include "coordsys/automation/CVornaDocImport.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/records/values/tRealConverter.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <functional>

namespace vornadoc_import {

using namespace csdb;  // the component's interfaces and codes, in this file only

// Empty when p is null or does not support the interface. The false hands the reference
// QueryInterface already counted to the smart pointer; a second AddRef would leak the object.
template <class Q>
_com_ptr_t<Q> ask(IUnknown* p)
{
    Q* q = nullptr;
    if (p)
        p->QueryInterface(Q::iid, reinterpret_cast<void**>(&q));
    return _com_ptr_t<Q>(q, false);
}

template <class F>
HRESULT getText(F&& get, std::u16string& text)
{
    BSTR b = nullptr;
    const HRESULT hr = get(&b);
    // A null BSTR is a valid empty string in COM, so it reads as empty text. On failure the
    // caller's text keeps its old value.
    if (SUCCEEDED(hr))
        text = b ? std::u16string(b, SysStringLen(b)) : std::u16string();
    SysFreeString(b);
    return hr;
}

template <class F>
HRESULT putText(F&& put, const std::u16string& text)
{
    // The length is passed along, so a name with an embedded zero character is not cut short. The
    // caller keeps ownership of an input BSTR, hence the free after the call.
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    const HRESULT hr = put(b);
    SysFreeString(b);
    return hr;
}

std::u16string wide(const std::string& utf8)
{
    BSTR b = BstrFromUtf8(utf8);
    std::u16string out = b ? std::u16string(b, SysStringLen(b)) : std::u16string();
    SysFreeString(b);
    return out;
}

// Whether the component finds two records the same (any failure counts as different).
bool same(IUnknown* a, IUnknown* b)
{
    // Two missing records are equal, one missing record is different; the component is asked only
    // when both exist.
    if (!a || !b)
        return !a && !b;
    auto test = ask<ICsdSameness>(a);
    VARIANT_BOOL v = VARIANT_FALSE;
    return test && SUCCEEDED(test->IsSame(b, &v)) && v == VARIANT_TRUE;
}

// The component form of a record of the model.
_com_ptr_t<ICsdRecord> componentCopy(const tMiroskDatabaseRecord& record)
{
    IUnknown* made = nullptr;
    if (FAILED(ToComRecord(record, &made)) || !made)
        return {};
    // The holder releases the reference from ToComRecord on return; the result of ask counts its
    // own, so the record outlives it.
    _com_ptr_t<IUnknown> holder(made, false);
    return ask<ICsdRecord>(made);
}

HRESULT keyOf(ICsdRecord* record, std::string& key)
{
    BSTR b = nullptr;
    const HRESULT hr = record->get_Key(&b);
    if (SUCCEEDED(hr))
        key = BstrToUtf8(b);
    SysFreeString(b);
    return hr;
}

// Walks a collection by index 1 to count.
HRESULT forEach(ICsdCollection* collection, const std::function<HRESULT(ICsdRecord*)>& f)
{
    LONG count = 0;
    HRESULT hr = collection->get_Count(&count);
    // Stops at the first failure, from the collection or from f, and returns that code. A null
    // item is passed over without ending the walk.
    for (LONG i = 1; SUCCEEDED(hr) && i <= count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ICsdRecord* item = nullptr;
        hr = collection->get_Item(index, &item);
        _com_ptr_t<ICsdRecord> held(item, false);
        if (SUCCEEDED(hr) && item)
            hr = f(item);
    }
    return hr;
}

HRESULT collectionOf(ICsdDatabase* database, HRESULT (ICsdDatabase::*list)(ICsdCollection**),
                     _com_ptr_t<ICsdCollection>& out)
{
    ICsdCollection* c = nullptr;
    const HRESULT hr = (database->*list)(&c);
    out = _com_ptr_t<ICsdCollection>(c, false);
    // A getter that succeeds but gives no collection becomes E_POINTER, so callers may use the
    // collection after checking the code alone.
    return FAILED(hr) ? hr : (c ? S_OK : E_POINTER);
}

// Adds without looking for an equal key; importRecord makes that check before it calls this.
HRESULT add(tMiroskDatabase& db, ICsdRecord* record)
{
    std::unique_ptr<tMiroskDatabaseRecord> made;
    return RecordFromComRecord(db, record, true, made);
}

HRESULT clashCode(ICsdRecord* record)
{
    LONG kind = 0;
    record->get_Type(&kind);
    switch (FamilyOf(kind)) {
    case kFamilySite: return CSD_E_SITE_EXISTS;
    case kFamilyZone: return CSD_E_ZONE_EXISTS;
    case kFamilyDatum: return CSD_E_DATUM_EXISTS;
    case kFamilyGeoid: return CSD_E_GEOID_EXISTS;
    case kFamilyEllipsoid: return CSD_E_ELLIPSOID_EXISTS;
    default: return E_FAIL;
    }
}

// The first `keep` characters of a text (a UTF-16 pair is not split).
std::u16string cutWide(const std::u16string& text, std::size_t keep)
{
    if (text.size() <= keep)
        return text;
    // 0xD800 to 0xDBFF is the first half of a pair. With keep 28 and such a unit at index 27, only
    // 27 units stay, since half a pair is not valid text.
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    return text.substr(0, keep);
}

// One component record into the model: not at all when a record of the same key and content is
// there; under the first free " (n)" name when the key is taken by other content; a coordinate
// system is linked to its zone group.
HRESULT importRecord(tMiroskDatabase& db, ICsdRecord* incoming)
{
    std::string key;
    HRESULT hr = keyOf(incoming, key);
    if (FAILED(hr))
        return hr;
    tMiroskDatabaseRecord* existing = nullptr;
    if (db.FindByKey(key, existing) && existing) {
        // Returning here also skips the zone group link below, as nothing was added that would
        // need one.
        if (same(incoming, componentCopy(*existing)))
            return S_OK;
        const std::u16string baseName = existing->Name();
        const std::string baseExport = existing->ExportName();
        bool free = false;
        for (std::int32_t n = 1; n < 1000 && !free; ++n) {
            vorna::tLongConverter number(n);
            const std::u16string suffix = u" (" + number.AsWideText() + u")";
            // Name and suffix together stay within 32 characters: " (1)" leaves 28 for the base, "
            // (999)" leaves 26. The base is the existing record's name each time round, so
            // suffixes do not pile up.
            const std::size_t keep = 32 - suffix.size();
            const std::u16string name = cutWide(baseName, keep) + suffix;
            const std::u16string exportName = wide(baseExport.substr(0, std::min(keep, baseExport.size()))) + suffix;
            std::u16string current, currentExport;
            if (FAILED(hr = getText([&](BSTR* b) { return incoming->get_Name(b); }, current)) ||
                FAILED(hr = getText([&](BSTR* b) { return incoming->get_ExportName(b); }, currentExport)))
                return hr;
            // The rename is made on the incoming object itself, and the key is read again because
            // the lookup below must use the new name.
            if (FAILED(hr = putText([&](BSTR b) { return incoming->put_Name(b); }, name)) ||
                FAILED(hr = putText([&](BSTR b) { return incoming->put_ExportName(b); }, exportName)) ||
                FAILED(hr = keyOf(incoming, key)))
                return hr;
            tMiroskDatabaseRecord* taken = nullptr;
            if (!db.FindByKey(key, taken) || !taken) {
                free = true;
                break;
            }
            // Only the contents count: the copy carries the names the incoming record had.
            _com_ptr_t<ICsdRecord> copy = componentCopy(*taken);
            if (copy) {
                putText([&](BSTR b) { return copy->put_Name(b); }, current);
                putText([&](BSTR b) { return copy->put_ExportName(b); }, currentExport);
            }
            if (same(incoming, copy))
                return S_OK;
        }
        // Every suffix is taken by other records: adding it would put a second record under one key.
        if (!free)
            return clashCode(incoming);
    }
    if (FAILED(hr = add(db, incoming)))
        return hr;
    // The zone is already in the model here, and its group must be too, or the result is
    // E_UNEXPECTED. That is why importDependants lists the group before the zone.
    auto zone = ask<ICsdZone>(incoming);
    if (!zone)
        return S_OK;
    ICsdZoneGroup* g = nullptr;
    hr = zone->get_ZoneGroup(&g);
    _com_ptr_t<ICsdZoneGroup> group(g, false);
    std::string groupKey;
    tMiroskDatabaseRecord* groupRecord = nullptr;
    if (FAILED(hr) || !g || FAILED(keyOf(group, groupKey)) || !db.FindByKey(groupKey, groupRecord) ||
        !dynamic_cast<tZoneGroupRecord*>(groupRecord))
        return E_UNEXPECTED;
    static_cast<tZoneRecord*>(db.RecordAt(db.Count() - 1))->SetZoneGroup(static_cast<tZoneGroupRecord*>(groupRecord));
    return S_OK;
}

// A reference held by a record through a getter; none unless the getter answers S_OK.
template <class I, class F>
_com_ptr_t<I> reference(F&& get, bool& set)
{
    I* p = nullptr;
    const HRESULT hr = get(&p);
    _com_ptr_t<I> held(p, false);
    // Only S_OK counts: a getter that answers S_FALSE is taken as having no reference, even if it
    // returned a pointer, which is still released.
    set = hr == S_OK && p;
    return set ? held : _com_ptr_t<I>();
}

bool isSeparation(IUnknown* geoid) { return static_cast<bool>(ask<ICsdConstantSeparation>(geoid)); }

// A site whose coordinate system exists with other content: when the difference is only the
// geoid or the datum transformation, and the site has none of its own, the site carries the
// incoming one itself and the incoming coordinate system takes the existing one's.
void reconcile(ICsdZoneBasedSite* site, ICsdZone* incoming, ICsdZone* copy)
{
    // All references are read before anything is changed. takeGeoid and takeDatum overwrite the
    // incoming system's own, so its values could not be fetched afterwards. The copy stands for
    // the existing record; changing it does not touch the model.
    bool siteGeoid = false, siteDatum = false, set = false;
    reference<ICsdGeoid>([&](ICsdGeoid** g) { return site->get_Geoid(g); }, siteGeoid);
    reference<ICsdDatum>([&](ICsdDatum** d) { return site->get_Datum(d); }, siteDatum);
    _com_ptr_t<ICsdGeoid> incomingGeoid = reference<ICsdGeoid>([&](ICsdGeoid** g) { return incoming->get_Geoid(g); }, set);
    _com_ptr_t<ICsdDatum> incomingDatum = reference<ICsdDatum>([&](ICsdDatum** d) { return incoming->get_Datum(d); }, set);
    const _com_ptr_t<ICsdGeoid> ownGeoid = reference<ICsdGeoid>([&](ICsdGeoid** g) { return copy->get_Geoid(g); }, set);
    const _com_ptr_t<ICsdDatum> ownDatum = reference<ICsdDatum>([&](ICsdDatum** d) { return copy->get_Datum(d); }, set);

    // Once the differing part has moved to the site, the incoming system matches the existing one,
    // and importRecord then finds it present instead of adding a second one under a suffixed name.
    auto takeGeoid = [&] {
        site->put_Geoid(incomingGeoid);
        site->put_UseSystemGeoid(VARIANT_FALSE);
        incoming->put_Geoid(ownGeoid);
    };
    auto takeDatum = [&] {
        site->put_Datum(incomingDatum);
        incoming->put_Datum(ownDatum);
    };
    if (!siteGeoid) {
        copy->put_Geoid(incomingGeoid);
        const bool equal = same(copy, incoming);
        // The copy gets its own geoid back so that the next test changes the datum transformation
        // alone.
        copy->put_Geoid(ownGeoid);
        if (equal) {
            takeGeoid();
            return;
        }
    }
    if (!siteDatum) {
        copy->put_Datum(incomingDatum);
        if (same(copy, incoming)) {
            takeDatum();
            return;
        }
    }
    // Here the copy still carries the incoming datum transformation from the failed test above, so
    // this tests both differences together. If the site has its own datum transformation, the
    // copy's was never replaced; this then repeats the first test, which already failed.
    if (!siteGeoid) {
        copy->put_Geoid(incomingGeoid);
        if (same(copy, incoming)) {
            takeGeoid();
            takeDatum();
        }
    }
}

// The records a zone based site depends on, before the site itself.
HRESULT importDependants(tMiroskDatabase& db, ICsdZoneBasedSite* site)
{
    bool set = false;
    _com_ptr_t<ICsdZone> zone = reference<ICsdZone>([&](ICsdZone** z) { return site->get_Zone(z); }, set);
    if (!zone)
        return S_OK;
    tMiroskDatabaseRecord* existing = nullptr;
    if (SUCCEEDED(FindComRecord(db, zone, existing)) && existing) {
        _com_ptr_t<ICsdRecord> copy = componentCopy(*existing);
        if (same(zone, copy))
            return S_OK;
        if (auto copyZone = ask<ICsdZone>(copy))
            reconcile(site, zone, copyZone);
    }
    // The dependants, in order; missing ones are skipped.
    std::vector<_com_ptr_t<ICsdRecord>> order;
    // Runs after reconcile, so the references read below are the ones it left on the site and the
    // zone. The ellipsoid goes in ahead of the datum transformation that uses it.
    auto datumAndEllipsoid = [&](const _com_ptr_t<ICsdDatum>& datum) {
        if (!datum)
            return;
        bool has = false;
        _com_ptr_t<ICsdEllipsoid> e = reference<ICsdEllipsoid>([&](ICsdEllipsoid** p) { return datum->get_Ellipsoid(p); }, has);
        if (e)
            order.push_back(ask<ICsdRecord>(e));
        order.push_back(ask<ICsdRecord>(datum));
    };
    auto geoid = [&](const _com_ptr_t<ICsdGeoid>& g) {
        // A constant separation is a value and not a geoid record, so there is nothing to import;
        // importDatabase skips it in the geoid list too.
        if (g && !isSeparation(g))
            order.push_back(ask<ICsdRecord>(g));
    };
    datumAndEllipsoid(reference<ICsdDatum>([&](ICsdDatum** d) { return zone->get_Datum(d); }, set));
    geoid(reference<ICsdGeoid>([&](ICsdGeoid** g) { return zone->get_Geoid(g); }, set));
    datumAndEllipsoid(reference<ICsdDatum>([&](ICsdDatum** d) { return site->get_Datum(d); }, set));
    geoid(reference<ICsdGeoid>([&](ICsdGeoid** g) { return site->get_Geoid(g); }, set));
    _com_ptr_t<ICsdZoneGroup> group = reference<ICsdZoneGroup>([&](ICsdZoneGroup** g) { return zone->get_ZoneGroup(g); }, set);
    if (group)
        order.push_back(ask<ICsdRecord>(group));
    order.push_back(ask<ICsdRecord>(zone));
    for (const _com_ptr_t<ICsdRecord>& r : order) {
        if (!r)
            continue;
        // The same ellipsoid or datum transformation may be listed twice, once through the zone
        // and once through the site; importRecord answers S_OK for the second without adding it.
        const HRESULT hr = importRecord(db, r);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT importDatabase(ICsdDatabase* d, tMiroskDatabase& db)
{
    _com_ptr_t<ICsdCollection> c;
    HRESULT hr;
    if (FAILED(hr = collectionOf(d, &ICsdDatabase::get_Geoids, c)) ||
        FAILED(hr = forEach(c, [&](ICsdRecord* r) { return isSeparation(r) ? S_OK : add(db, r); })))
        return hr;
    if (FAILED(hr = collectionOf(d, &ICsdDatabase::get_Ellipsoids, c)) ||
        FAILED(hr = forEach(c, [&](ICsdRecord* r) { return add(db, r); })))
        return hr;
    if (FAILED(hr = collectionOf(d, &ICsdDatabase::get_DatumTransformations, c)) ||
        FAILED(hr = forEach(c, [&](ICsdRecord* r) { return add(db, r); })))
        return hr;
    if (FAILED(hr = collectionOf(d, &ICsdDatabase::get_ZoneGroups, c)))
        return hr;
    hr = forEach(c, [&](ICsdRecord* r) -> HRESULT {
        auto group = ask<ICsdZoneGroup>(r);
        if (!group)
            return S_OK;
        HRESULT q = add(db, r);
        if (FAILED(q))
            return q;
        // Must be taken before the zones are added, while the group is still the last record. Each
        // zone below is linked to it in the same way, straight after its own add.
        auto* groupRecord = dynamic_cast<tZoneGroupRecord*>(db.RecordAt(db.Count() - 1));
        ICsdCollection* z = nullptr;
        if (FAILED(q = group->get_Zones(&z)))
            return q;
        _com_ptr_t<ICsdCollection> zones(z, false);
        if (!z)
            return E_POINTER;
        return forEach(zones, [&](ICsdRecord* zone) -> HRESULT {
            const HRESULT added = add(db, zone);
            if (SUCCEEDED(added))
                static_cast<tZoneRecord*>(db.RecordAt(db.Count() - 1))->SetZoneGroup(groupRecord);
            return added;
        });
    });
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = collectionOf(d, &ICsdDatabase::get_Sites, c)) ||
        FAILED(hr = forEach(c, [&](ICsdRecord* r) -> HRESULT {
            // Other kinds of site have no zone to bring along and are added directly.
            if (auto site = ask<ICsdZoneBasedSite>(r)) {
                const HRESULT q = importDependants(db, site);
                if (FAILED(q))
                    return q;
            }
            return add(db, r);
        })))
        return hr;
    SHORT version = 0;
    if (FAILED(hr = d->get_DataVersion(&version)))
        return hr;
    db.SetUpgradeLevel(version);
    // Comes last, when every record is in the database, so that references between them can be
    // indexed.
    db.IndexAllReferences();
    return S_OK;
}

}  // namespace vornadoc_import

// Answers E_POINTER for no object and E_NOINTERFACE for an object that is not such a database.
// Records go straight into the caller's database, so after a failure those added so far remain
// there.
HRESULT ImportComponentDatabase(IUnknown* comDatabase, tMiroskDatabase& database)
{
    auto d = vornadoc_import::ask<csdb::ICsdDatabase>(comDatabase);
    if (!d)
        return comDatabase ? E_NOINTERFACE : E_POINTER;
    return vornadoc_import::importDatabase(d, database);
}

// Needs COM initialized on the calling thread, since the reader is created from its registered
// name. The import fills a new database that replaces the caller's only on success; after any
// failure the caller's pointer is unchanged.
HRESULT ImportDatabaseFile(const std::string& path, std::unique_ptr<tMiroskDatabase>& database)
{
    _com_ptr_t<csdb::ICsdFileReader> reader;
    HRESULT hr = reader.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase");
    if (FAILED(hr))
        return hr;
    if (!reader)
        return E_NOINTERFACE;
    csdb::ICsdDatabase* d = nullptr;
    BSTR b = BstrFromUtf8(path);
    hr = reader->Read(b, &d);
    SysFreeString(b);
    // Takes ownership before the result is checked, so a returned database is released on the
    // failure paths as well.
    _com_ptr_t<csdb::ICsdDatabase> held(d, false);
    if (FAILED(hr))
        return hr;
    if (!d)
        return E_FAIL;
    auto db = std::make_unique<tMiroskDatabase>();
    if (FAILED(hr = vornadoc_import::importDatabase(d, *db)))
        return hr;
    database = std::move(db);
    return S_OK;
}

// The record database.
#include "coordsys/records/tMiroskDatabase.h"

#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/RecordKeys.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"

#include <algorithm>

namespace {

template <class T>
tRecordList mdListOf(const std::vector<tMiroskDatabaseRecord*>& records)
{
    tRecordList out;
    for (tMiroskDatabaseRecord* r : records)
        if (dynamic_cast<T*>(r))
            out.push_back(r);
    return out;
}

bool mdContains(const tRecordList& list, const tMiroskDatabaseRecord* r)
{
    return r && std::find(list.begin(), list.end(), r) != list.end();
}

}  // namespace

tMiroskDatabase::tMiroskDatabase() { records_.reserve(1000); }

tMiroskDatabase::~tMiroskDatabase()
{
    while (!records_.empty()) {
        delete records_.back();
        records_.pop_back();
    }
}

tRecordList tMiroskDatabase::Zones() const { return mdListOf<tZoneRecord>(records_); }
tRecordList tMiroskDatabase::DatumTransformations() const { return mdListOf<tDatumConversionRecord>(records_); }
tRecordList tMiroskDatabase::Sites() const { return mdListOf<tSiteRecord>(records_); }
tRecordList tMiroskDatabase::Ellipsoids() const { return mdListOf<tEllipsoidRecord>(records_); }
tRecordList tMiroskDatabase::MolodenskyRecords() const { return mdListOf<tMolodenskyRecord>(records_); }
tRecordList tMiroskDatabase::MultipleRegressionRecords() const { return mdListOf<tMultipleRegressionRecord>(records_); }
tRecordList tMiroskDatabase::SevenParameterRecords() const { return mdListOf<tSevenParameterRecord>(records_); }
tRecordList tMiroskDatabase::DatumGridRecords() const { return mdListOf<tDatumGridRecord>(records_); }
tRecordList tMiroskDatabase::GeoidModels() const { return mdListOf<tGeoidConversionRecord>(records_); }
tRecordList tMiroskDatabase::ZoneGroups() const { return mdListOf<tZoneGroupRecord>(records_); }

tRecordList tMiroskDatabase::ZonesOfGroup(const tMiroskDatabaseRecord* group) const
{
    tRecordList out;
    for (tMiroskDatabaseRecord* r : records_)
        if (auto* z = dynamic_cast<tZoneRecord*>(r); z && z->ZoneGroupReference().Target == group)
            out.push_back(r);
    return out;
}

void tMiroskDatabase::IndexOf(RecordReference& reference) const
{
    if (reference.Target) {
        auto it = std::find(records_.begin(), records_.end(), reference.Target);
        if (it != records_.end()) {
            reference.Index = static_cast<std::int32_t>(it - records_.begin());
            return;
        }
    }
    reference.Index = -1;
    reference.Target = nullptr;
}

void tMiroskDatabase::IndexAllReferences()
{
    for (tMiroskDatabaseRecord* r : records_)
        r->IndexReferences(*this);
}

tRecordListPair tMiroskDatabase::Dependants(const tRecordList& records) const
{
    tRecordListPair pair;
    tRecordList ellipsoids, datums, zones, geoids, others;
    auto add = [&](tMiroskDatabaseRecord* r, tMiroskDatabaseRecord* reason) {
        pair.Records.push_back(r);
        pair.Reasons.push_back(reason);
    };
    for (tMiroskDatabaseRecord* r : records) {
        add(r, nullptr);
        if (r && typeid(*r) == typeid(tEllipsoidRecord))
            ellipsoids.push_back(r);
        else if (dynamic_cast<tDatumConversionRecord*>(r))
            datums.push_back(r);
        else if (dynamic_cast<tZoneRecord*>(r))
            zones.push_back(r);
        else if (dynamic_cast<tGeoidConversionRecord*>(r))
            geoids.push_back(r);
        else
            others.push_back(r);
    }
    const tRecordList givenDatums = datums;
    for (tMiroskDatabaseRecord* r : DatumTransformations()) {
        if (mdContains(givenDatums, r))
            continue;
        tMiroskDatabaseRecord* e = static_cast<tDatumConversionRecord*>(r)->EllipsoidReference().Target;
        if (mdContains(ellipsoids, e)) {
            datums.push_back(r);
            add(r, e);
        }
    }
    const tRecordList givenZones = zones;
    for (tMiroskDatabaseRecord* r : Zones()) {
        if (mdContains(givenZones, r))
            continue;
        auto* z = static_cast<tZoneRecord*>(r);
        bool added = false;
        if (mdContains(datums, z->DatumReference().Target)) {
            zones.push_back(r);
            add(r, z->DatumReference().Target);
            added = true;
        }
        if (mdContains(geoids, z->GeoidReference().Target)) {
            if (!added)
                zones.push_back(r);
            add(r, z->GeoidReference().Target);
        }
    }
    for (tMiroskDatabaseRecord* r : Sites()) {
        if (mdContains(others, r))
            continue;
        auto* site = static_cast<tSiteRecord*>(r);
        auto* latLong = dynamic_cast<tLatLongSiteRecord*>(site);
        auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
        if (latLong && mdContains(datums, latLong->DatumReference().Target))
            add(r, latLong->DatumReference().Target);
        tMiroskDatabaseRecord* geoid = site->GeoidReference().Target;
        if (geoid && mdContains(geoids, geoid) && !(zoneBased && zoneBased->UseSystemGeoid()))
            add(r, geoid);
        if (zoneBased && mdContains(zones, zoneBased->ZoneReference().Target))
            add(r, zoneBased->ZoneReference().Target);
    }
    return pair;
}

int tMiroskDatabase::RemoveWithDependants(tRecordList records, tConfirmRemoval confirm, void* context)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](tMiroskDatabaseRecord* r) { return !r || r->IsSystem(); }),
                  records.end());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (dynamic_cast<tZoneGroupRecord*>(records[i]))
            for (tMiroskDatabaseRecord* z : ZonesOfGroup(records[i]))
                records.push_back(z);
    const tRecordListPair pair = Dependants(records);
    const int result = confirm ? confirm(pair, context) : 0;
    if (result && !pair.Records.empty())
        for (tMiroskDatabaseRecord* r : pair.Records) {
            auto it = std::find(records_.begin(), records_.end(), r);
            if (it != records_.end()) {
                records_.erase(it);
                delete r;
            }
        }
    return result;
}

bool tMiroskDatabase::clashes(const tMiroskDatabaseRecord& record, const tWideString& name,
                              const tCharString& exportName) const
{
    auto sameNames = [&](const tMiroskDatabaseRecord* other) {
        return other != &record && (other->Name() == name || other->ExportName() == exportName);
    };
    auto clashIn = [&](const tRecordList& list) {
        return std::any_of(list.begin(), list.end(), sameNames);
    };
    if (dynamic_cast<const tEllipsoidRecord*>(&record))
        return clashIn(Ellipsoids());
    if (dynamic_cast<const tDatumConversionRecord*>(&record))
        return clashIn(DatumTransformations());
    if (dynamic_cast<const tGeoidConversionRecord*>(&record))
        return clashIn(GeoidModels());
    if (dynamic_cast<const tZoneGroupRecord*>(&record))
        return clashIn(ZoneGroups());
    if (auto* zone = dynamic_cast<const tZoneRecord*>(&record)) {
        const tMiroskDatabaseRecord* group = zone->ZoneGroupReference().Target;
        for (tMiroskDatabaseRecord* r : Zones()) {
            if (!sameNames(r))
                continue;
            const tMiroskDatabaseRecord* otherGroup = static_cast<tZoneRecord*>(r)->ZoneGroupReference().Target;
            // Zones clash within one group (by group name); two zones without a group clash too,
            // and a zone with a group never clashes with one without.
            if ((!group && !otherGroup) || (group && otherGroup && group->Name() == otherGroup->Name()))
                return true;
        }
        return false;
    }
    if (dynamic_cast<const tSiteRecord*>(&record))
        return clashIn(Sites());
    return false;
}

bool tMiroskDatabase::MakeNameUnique(tMiroskDatabaseRecord& record) const
{
    const tWideString startName = record.Name();
    const tCharString startExport = record.ExportName();
    tWideString name = startName;
    tCharString exportName = startExport;
    for (int n = 1;; ++n) {
        if (!clashes(record, name, exportName)) {
            record.Name(name);
            record.ExportName(exportName);
            return true;
        }
        if (n > 999)
            return false;
        const tCharString suffix = " (" + std::to_string(n) + ")";
        const std::size_t keep = 32 - suffix.size();
        name = vorna::CountedText(startName.c_str(), std::min(keep, startName.size())) + vorna::ToWide(suffix);
        exportName = startExport.substr(0, std::min(keep, startExport.size())) + suffix;
    }
}

bool tMiroskDatabase::FindByKey(const tCharString& key, tMiroskDatabaseRecord*& record) const
{
    return ::FindByKey(*this, key, record);
}

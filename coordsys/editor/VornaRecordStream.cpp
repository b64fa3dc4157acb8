// Writing, reading and merging the record stream of the clipboard and of drag and drop.
#include "coordsys/editor/VornaRecordStream.h"

#include "coordsys/automation/CVornaRecord.h"
#include "geodesy/engine/geo_value_streams.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/CString.h"

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>

namespace vornarecordstream_detail {

using tMaker = tMiroskDatabaseRecord* (*)(vorna::tInputStream&);

template <class T>
tMiroskDatabaseRecord* make(vorna::tInputStream& in)
{
    return new T(in);
}

// The record class of each kind code the stream carries.
const std::map<std::int32_t, tMaker>& makers()
{
    static const std::map<std::int32_t, tMaker> table = {
        {kVornaEllipsoid, &make<tEllipsoidRecord>},
        {kVornaGeoidGrid, &make<tGeoidGridRecord>},
        {kVornaSiteCalibratedGeoid, &make<tSiteCalibrationGeoidRecord>},
        {kVornaNoDatum, &make<tNoDatumConversionRecord>},
        {kVornaMolodensky, &make<tMolodenskyRecord>},
        {kVornaSevenParameter, &make<tSevenParameterRecord>},
        {kVornaMultipleRegression, &make<tMultipleRegressionRecord>},
        {kVornaDatumGrid, &make<tDatumGridRecord>},
        {kVornaZoneGroup, &make<tZoneGroupRecord>},
        {0x60000001, &make<tLatLongZoneRecord>},
        {0x60000002, &make<tAlbersZoneRecord>},
        {0x60000003, &make<tCassiniZoneRecord>},
        {0x60000004, &make<tKrovakZoneRecord>},
        {0x60000005, &make<tLambertOneParallelZoneRecord>},
        {0x60000006, &make<tLambertTwoParallelZoneRecord>},
        {0x60000007, &make<tMercatorZoneRecord>},
        {0x60000008, &make<tNZMapGridZoneRecord>},
        {0x60000009, &make<tObliqueConformalCylindricalZoneRecord>},
        {0x6000000A, &make<tObliqueMercatorAngleZoneRecord>},
        {0x6000000B, &make<tObliqueMercatorTwoPointsZoneRecord>},
        {0x6000000C, &make<tObliqueStereographicZoneRecord>},
        {0x6000000D, &make<tPlaneZoneRecord>},
        {0x6000000E, &make<tPolarStereographicZoneRecord>},
        {0x6000000F, &make<tRDStereographicZoneRecord>},
        {0x60000010, &make<tTransverseMercatorZoneRecord>},
        {0x60000011, &make<tUKNationalGridZoneRecord>},
        {0x60000012, &make<tDenmarkZoneRecord>},
        {0x60000013, &make<tHungarianZoneRecord>},
        {0x60000014, &make<tDoubleStereographicZoneRecord>},
        {0x60000015, &make<tGridProjectionZoneRecord>},
        {kVornaZoneBasedSite, &make<tZoneBasedSiteRecord>},
        {kVornaLatLongSite, &make<tLatLongSiteRecord>},
        {kVornaDirectCalibrationSite, &make<tDirectSiteCalibrationRecord>},
    };
    return table;
}

std::vector<const tMiroskDatabaseRecord*> targetsOf(const tMiroskDatabaseRecord* r)
{
    std::vector<const tMiroskDatabaseRecord*> out;
    for (RecordReference* ref : VornaRecordReferences(const_cast<tMiroskDatabaseRecord*>(r)))
        if (ref->Target)
            out.push_back(ref->Target);
    return out;
}

std::string hex(std::int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

}  // namespace vornarecordstream_detail

bool IsSimpleStreamKind(std::int32_t kindCode)
{
    const std::int32_t family = kindCode & kVornaKindMask;
    return family == kVornaEllipsoid || family == kVornaGeoid;
}

int StreamSectionOfKind(std::int32_t kindCode)
{
    if (!vornarecordstream_detail::makers().count(kindCode))
        return -1;
    switch (kindCode & kVornaKindMask) {
    case kVornaEllipsoid: return kStreamEllipsoids;
    case kVornaGeoid: return kStreamGeoidModels;
    case kVornaDatum: return kStreamDatumTransformations;
    case kVornaZone: return kStreamZones;
    case kVornaZoneGroup: return kStreamZoneGroups;
    case kVornaSite: return kStreamSites;
    default: return -1;
    }
}

std::size_t tVornaStreamRecords::Count() const
{
    std::size_t n = 0;
    for (const auto& s : Sections)
        n += s.size();
    return n;
}

void tVornaStreamRecords::Clear()
{
    for (CVornaRecord* object : Objects)
        object->Release();
    Objects.clear();
    for (auto& s : Sections)
        s.clear();
}

tVornaStreamRecords::~tVornaStreamRecords() { Clear(); }

namespace vornarecordstream_detail {

// Files the selection's records into the sections of their kind, each record once: a simple
// selection its records of the simple kinds, any other every record the selected ones need (a zone
// group brings its coordinate systems). False when a record has no kind code of the stream's table.
bool collect(const tMiroskDatabase& database, const tRecordList& selection,
             std::vector<const tMiroskDatabaseRecord*> (&sections)[kStreamSectionCount])
{
    const bool simple = IsSimpleStreamKind(VornaKindOf(selection.front()));
    std::set<const tMiroskDatabaseRecord*> filed;
    bool known = true;
    std::function<void(const tMiroskDatabaseRecord*)> file = [&](const tMiroskDatabaseRecord* r) {
        if (!r || filed.count(r))
            return;
        filed.insert(r);
        if (!simple)
            for (const tMiroskDatabaseRecord* target : targetsOf(r))
                file(target);
        const int section = StreamSectionOfKind(VornaKindOf(r));
        if (section < 0)
            known = false;
        else
            sections[section].push_back(r);
    };
    for (const tMiroskDatabaseRecord* r : selection) {
        if (simple) {
            if (r && IsSimpleStreamKind(VornaKindOf(r)))
                file(r);
            continue;
        }
        file(r);
        if (dynamic_cast<const tZoneGroupRecord*>(r))
            for (const tMiroskDatabaseRecord* z : database.ZonesOfGroup(r))
                file(z);
    }
    return known;
}

}  // namespace vornarecordstream_detail

tRecordList VornaStreamSystems(const tMiroskDatabase& database, const tRecordList& selection)
{
    tRecordList systems;
    if (selection.empty() || !selection.front() || IsSimpleStreamKind(VornaKindOf(selection.front())))
        return systems;
    std::vector<const tMiroskDatabaseRecord*> sections[kStreamSectionCount];
    if (!vornarecordstream_detail::collect(database, selection, sections))
        return systems;
    const auto& chosen = sections[kStreamSites].empty() ? sections[kStreamZones] : sections[kStreamSites];
    for (const tMiroskDatabaseRecord* r : chosen)
        systems.push_back(const_cast<tMiroskDatabaseRecord*>(r));
    return systems;
}

std::string VornaStreamText(const tMiroskDatabase& database, const tRecordList& selection)
{
    std::string text;
    std::vector<const tMiroskDatabaseRecord*> sections[kStreamSectionCount];
    if (!selection.empty() && selection.front() && vornarecordstream_detail::collect(database, selection, sections)) {
        static const int order[] = {kStreamSites, kStreamZones, kStreamZoneGroups, kStreamDatumTransformations,
                                    kStreamGeoidModels, kStreamEllipsoids};
        if (IsSimpleStreamKind(VornaKindOf(selection.front()))) {
            for (const tMiroskDatabaseRecord* r : selection)
                if (r && IsSimpleStreamKind(VornaKindOf(r)))
                    text += r->Key() + "\n";
        } else {
            for (int section : order)
                for (const tMiroskDatabaseRecord* r : sections[section])
                    text += r->Key() + "\n";
        }
    }
    text.push_back('\0');
    return text;
}

bool WriteVornaRecordStream(const tMiroskDatabase& database, const tRecordList& selection,
                            std::vector<std::uint8_t>& bytes)
{
    namespace d = vornarecordstream_detail;
    bytes.clear();
    if (selection.empty() || !selection.front())
        return false;
    const bool simple = IsSimpleStreamKind(VornaKindOf(selection.front()));
    std::vector<const tMiroskDatabaseRecord*> sections[kStreamSectionCount];
    if (!d::collect(database, selection, sections))
        return false;

    // Identities: positions in stream order.
    std::map<const tMiroskDatabaseRecord*, std::int32_t> identity;
    std::int32_t next = 0;
    for (const auto& s : sections)
        for (const tMiroskDatabaseRecord* r : s)
            identity[r] = next++;

    vorna::tDynamicMemoryOutputStream out(512);
    const CVornaRecord::IdentityOf identityOf = [&](const tMiroskDatabaseRecord* r) {
        auto it = identity.find(r);
        return it == identity.end() ? -1 : it->second;
    };
    bool written = true;
    auto writeSection = [&](const std::vector<const tMiroskDatabaseRecord*>& records) {
        out << static_cast<std::int32_t>(records.size());
        for (const tMiroskDatabaseRecord* r : records) {
            // Each record writes itself through its record object.
            CVornaRecord* object = NewVornaRecordObject(const_cast<tMiroskDatabaseRecord*>(r), 0);
            written = object && object->WriteTo(out, identityOf) && written;
            if (object)
                object->Release();
        }
    };
    if (simple) {
        std::vector<const tMiroskDatabaseRecord*> all;
        for (const auto& s : sections)
            all.insert(all.end(), s.begin(), s.end());
        writeSection(all);
    } else {
        for (const auto& s : sections)
            writeSection(s);
    }
    if (!written || out.Error() != 0 || !out.Buffer())
        return false;
    bytes.assign(out.Buffer(), out.Buffer() + out.Size());
    return true;
}

namespace vornarecordstream_detail {

bool readStream(const std::uint8_t* data, std::size_t size, bool simple, double version, tVornaStreamRecords& records,
                std::string& error)
{
    namespace d = vornarecordstream_detail;
    records.Clear();
    if (!data || size == 0 || size > 0x7FFFFFFFu) {
        error = "The record data is empty.";
        return false;
    }
    vorna::tMemoryInputStream in(data, static_cast<std::uint32_t>(size));
    std::map<std::int32_t, tMiroskDatabaseRecord*> byIdentity;
    const int sectionCount = simple ? 1 : kStreamSectionCount;
    for (int section = 0; section < sectionCount; ++section) {
        std::int32_t count = -1;
        in >> count;
        if (in.Failed() || count < 0) {
            error = "The record data ends early.";
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t id = 0, kind = 0;
            in >> id >> kind;
            if (in.Failed()) {
                error = "The record data ends early.";
                return false;
            }
            const int kindSection = StreamSectionOfKind(kind);
            if (kindSection < 0 || (simple ? !IsSimpleStreamKind(kind) : kindSection != section)) {
                error = "The record data holds an unknown record kind " + d::hex(kind) + ".";
                return false;
            }
            std::unique_ptr<tMiroskDatabaseRecord> r(d::makers().at(kind)(in));
            if (in.Failed()) {
                error = "The record data ends early or is damaged: " + std::string(in.ErrorText()) + ".";
                return false;
            }
            if (id == -1 || !byIdentity.emplace(id, r.get()).second) {
                error = "The record data names two records alike.";
                return false;
            }
            r->Hidden(0);
            records.Sections[kindSection].push_back(std::move(r));
        }
    }
    if (in.Offset() != size) {
        error = "The record data carries bytes after its records.";
        return false;
    }
    // A reference to a record the data does not carry: the data is damaged.
    for (auto& s : records.Sections)
        for (auto& r : s)
            for (RecordReference* ref : VornaRecordReferences(r.get()))
                if (ref->Index != -1 && !byIdentity.count(ref->Index)) {
                    error = "A record refers to a record that the data does not carry.";
                    return false;
                }
    // Each record's object remaps its references; each coordinate system joins the object of the
    // group it refers to.
    for (auto& s : records.Sections)
        for (auto& r : s) {
            CVornaRecord* object = NewVornaRecordObject(r.get(), version);
            if (!object) {
                error = "The record data holds a record of no kind.";
                return false;
            }
            records.Objects.push_back(object);
            object->RemapReferences(byIdentity);
        }
    for (CVornaRecord* object : records.Objects) {
        auto* zone = dynamic_cast<CVornaZoneRecord*>(object);
        if (!zone || !zone->Zone())
            continue;
        for (CVornaRecord* other : records.Objects)
            if (auto* group = dynamic_cast<CVornaZoneGroupRecord*>(other);
                group && group->m_pRecord && group->m_pRecord == zone->Zone()->ZoneGroupReference().Target) {
                zone->SetGroup(group);
                group->AddChild(zone);
                break;
            }
    }
    return true;
}

}  // namespace vornarecordstream_detail

bool ReadVornaRecordStream(const std::uint8_t* data, std::size_t size, bool simple, tVornaStreamRecords& records,
                           std::string& error, double version)
{
    if (vornarecordstream_detail::readStream(data, size, simple, version, records, error))
        return true;
    records.Clear();
    return false;
}

namespace vornarecordstream_detail {

bool merge(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash, bool asSites,
           const tVornaSiteDatum& siteDatum, const tVornaPasteInto* into, tRecordList& added, std::string& error)
{
    namespace d = vornarecordstream_detail;
    added.clear();
    std::map<tMiroskDatabaseRecord*, tMiroskDatabaseRecord*> replaced;  // pasted record -> target's
    std::vector<tMiroskDatabaseRecord*> reused;
    std::map<tWideString, std::pair<tWideString, tCharString>> renamedDatumGroups;
    std::vector<std::pair<tMiroskDatabaseRecord*, std::pair<tWideString, tCharString>>> oldNames;
    auto restoreNames = [&] {
        for (auto& [r, names] : oldNames) {
            r->Name(names.first);
            r->ExportName(names.second);
        }
    };
    auto resolve = [&](tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing) {
        oldNames.push_back({&pasted, {pasted.Name(), pasted.ExportName()}});
        return clash ? clash(pasted, existing) : target.MakeNameUnique(pasted);
    };
    auto findByNames = [](const tRecordList& list, const tMiroskDatabaseRecord& r) -> tMiroskDatabaseRecord* {
        for (tMiroskDatabaseRecord* o : list)
            if (o->Name() == r.Name())
                return o;
        for (tMiroskDatabaseRecord* o : list)
            if (o->ExportName() == r.ExportName())
                return o;
        return nullptr;
    };
    std::set<const tMiroskDatabaseRecord*> inTarget;
    for (std::int32_t i = 0; i < target.Count(); ++i)
        inTarget.insert(target.RecordAt(i));
    // A pasted record that the target's stands for leaves the paste: every record object of the
    // paste refers to the target's instead.
    auto replaceWith = [&](tMiroskDatabaseRecord* pasted, tMiroskDatabaseRecord* existing) {
        replaced[pasted] = existing;
        for (CVornaRecord* object : records.Objects)
            object->ReplaceReference(pasted, existing);
    };

    // Checks one record; false when the paste is abandoned.
    auto check = [&](tMiroskDatabaseRecord* pasted) {
        tMiroskDatabaseRecord* existing = nullptr;
        if (into && into->ZoneGroup && dynamic_cast<tZoneGroupRecord*>(pasted)) {
            // The target group stands for every group of the stream.
            replaceWith(pasted, into->ZoneGroup);
            return true;
        }
        if (into && into->ZoneGroupsByName && dynamic_cast<tZoneGroupRecord*>(pasted)) {
            for (tMiroskDatabaseRecord* group : target.ZoneGroups())
                if (group->Name() == pasted->Name()) {
                    replaceWith(pasted, group);
                    return true;
                }
            return true;
        }
        if (into && !into->DatumGroup.empty()) {
            if (auto* datum = dynamic_cast<tDatumConversionRecord*>(pasted)) {
                // A first member without an ellipsoid (the "No datum transformation" record) leaves
                // the pasted one its own.
                if (into->DatumEllipsoid)
                    for (CVornaRecord* object : records.Objects)
                        if (auto* method = dynamic_cast<CVornaDatumMethodRecord*>(object); method && method->m_pRecord == datum)
                            method->SetEllipsoid(into->DatumEllipsoid);
                for (tMiroskDatabaseRecord* member : into->DatumGroup)
                    if (VornaKindOf(member) == VornaKindOf(pasted)) {
                        if (!member->IsSame(*pasted) && into->MemberExists)
                            into->MemberExists(*pasted);
                        replaceWith(pasted, member);
                        reused.push_back(member);
                        return true;
                    }
                oldNames.push_back({pasted, {pasted->Name(), pasted->ExportName()}});
                pasted->Name(into->DatumGroup.front()->Name());
                pasted->ExportName(into->DatumGroup.front()->ExportName());
                return true;
            }
        }
        if (dynamic_cast<tEllipsoidRecord*>(pasted))
            existing = findByNames(target.Ellipsoids(), *pasted);
        else if (dynamic_cast<tGeoidConversionRecord*>(pasted))
            existing = findByNames(target.GeoidModels(), *pasted);
        else if (dynamic_cast<tZoneGroupRecord*>(pasted))
            existing = findByNames(target.ZoneGroups(), *pasted);
        else if (dynamic_cast<tSiteRecord*>(pasted))
            existing = findByNames(target.Sites(), *pasted);
        else if (auto* zone = dynamic_cast<tZoneRecord*>(pasted)) {
            tMiroskDatabaseRecord* group = zone->ZoneGroupReference().Target;
            if (group && inTarget.count(group))
                existing = findByNames(target.ZonesOfGroup(group), *pasted);
        } else if (dynamic_cast<tDatumConversionRecord*>(pasted)) {
            // A transformation joins the group of its name unless that group has a different one of
            // its method; then it and its fellows of this paste go into a renamed group.
            auto renamed = renamedDatumGroups.find(pasted->Name());
            if (renamed != renamedDatumGroups.end()) {
                oldNames.push_back({pasted, {pasted->Name(), pasted->ExportName()}});
                pasted->Name(renamed->second.first);
                pasted->ExportName(renamed->second.second);
                return true;
            }
            for (tMiroskDatabaseRecord* o : target.DatumTransformations())
                if (o->Name() == pasted->Name() && typeid(*o) == typeid(*pasted))
                    existing = o;
            if (existing && !existing->IsSame(*pasted)) {
                const tWideString oldName = pasted->Name();
                if (!resolve(*pasted, *existing))
                    return false;
                renamedDatumGroups[oldName] = {pasted->Name(), pasted->ExportName()};
                return true;
            }
        }
        if (!existing)
            return true;
        if (typeid(*existing) == typeid(*pasted) && existing->IsSame(*pasted)) {
            replaceWith(pasted, existing);
            reused.push_back(existing);
            return true;
        }
        return resolve(*pasted, *existing);
    };

    static const int order[] = {kStreamEllipsoids, kStreamGeoidModels, kStreamDatumTransformations,
                                kStreamZoneGroups, kStreamZones, kStreamSites};
    for (int section : order)
        for (auto& r : records.Sections[section])
            if (!check(r.get())) {
                restoreNames();
                error = "The paste was abandoned.";
                return false;
            }
    // Coordinate systems pasted on the sites: one new site each.
    std::vector<std::unique_ptr<tMiroskDatabaseRecord>> newSites;
    if (asSites) {
        for (auto& z : records.Sections[kStreamZones]) {
            auto it = replaced.find(z.get());
            auto* zone = dynamic_cast<tZoneRecord*>(it == replaced.end() ? z.get() : it->second);
            if (!zone)
                continue;
            auto site = std::make_unique<tZoneBasedSiteRecord>();
            site->Name(zone->Name());
            site->ExportName(zone->ExportName());
            site->SetZone(zone);
            site->AziParameters(zone->AziParameters());
            site->LLHAdjustment(std::nullopt);
            site->DatumReference() = RecordReference();
            if (!zone->Datum()) {
                auto* chosen = siteDatum ? dynamic_cast<tDatumConversionRecord*>(siteDatum(*zone)) : nullptr;
                if (!chosen) {
                    restoreNames();
                    error = "No datum transformation was chosen for the site " + Utf16ToUtf8(zone->Name()) + ".";
                    return false;
                }
                site->SetDatum(chosen);
            }
            tMiroskDatabaseRecord* existing = findByNames(target.Sites(), *site);
            const tMiroskDatabaseRecord& made = *site;
            if (existing && typeid(*existing) == typeid(made) && existing->IsSame(made)) {
                reused.push_back(existing);
                continue;
            }
            if (existing && !resolve(*site, *existing)) {
                restoreNames();
                error = "The paste was abandoned.";
                return false;
            }
            newSites.push_back(std::move(site));
        }
    }
    for (tMiroskDatabaseRecord* r : reused)
        r->Hidden(0);
    for (int section : order)
        for (auto& r : records.Sections[section]) {
            if (replaced.count(r.get()))
                continue;
            r->IsSystem(0);
            added.push_back(r.release());
            target.Add(added.back());
        }
    for (auto& site : newSites) {
        site->IsSystem(0);
        added.push_back(site.release());
        target.Add(added.back());
    }
    records.Clear();
    target.IndexAllReferences();
    return true;
}

}  // namespace vornarecordstream_detail

bool MergeVornaRecords(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                       tRecordList& added, std::string& error)
{
    return vornarecordstream_detail::merge(target, records, clash, false, {}, nullptr, added, error);
}

bool MergeVornaRecordsInto(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                           const tVornaPasteInto& into, tRecordList& added, std::string& error)
{
    return vornarecordstream_detail::merge(target, records, clash, false, {}, &into, added, error);
}

bool MergeVornaZonesAsSites(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                            const tVornaSiteDatum& siteDatum, tRecordList& added, std::string& error)
{
    return vornarecordstream_detail::merge(target, records, clash, true, siteDatum, nullptr, added, error);
}

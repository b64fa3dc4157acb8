// Moving a user's database onto a newer system database.
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"

#include <algorithm>
#include <map>

namespace {

// The first record of the new database of T's family with the same identity as `old` (and, when
// sameContent is asked, equal content); none when there is none.
template <class T>
T* upCounterpart(const tMiroskDatabase& db, const tMiroskDatabaseRecord* old, bool sameContent)
{
    for (std::int32_t i = 0; i < db.Count(); ++i)
        if (auto* r = dynamic_cast<T*>(db.RecordAt(i)); r && SameIdentity(r, old) && (!sameContent || old->IsSame(*r, 1, 1)))
            return r;
    return nullptr;
}

// Re-targets the references of user records; a reference without counterpart in the new database
// gets a user copy of its old target (made once), so that nothing keeps pointing into the old one.
// Zones and datum transformations follow a changed system record; sites ask for equal content too
// (sameContent), so that a changed definition does not silently change what a site gives.
struct Retargeter {
    tMiroskDatabase& db;
    std::map<const tMiroskDatabaseRecord*, tMiroskDatabaseRecord*> copies;

    template <class T>
    T* counterpart(T* old, bool sameContent)
    {
        if (!old)
            return nullptr;
        T* r = upCounterpart<T>(db, old, sameContent);
        // A datum transformation stands only with its ellipsoid.
        if (auto* d = dynamic_cast<tDatumConversionRecord*>(old); r && sameContent && d && d->Ellipsoid() &&
                                                                 !counterpart(d->Ellipsoid(), true))
            return nullptr;
        return r;
    }

    template <class T>
    T* copyOf(T* old)
    {
        auto it = copies.find(old);
        if (it != copies.end())
            return static_cast<T*>(it->second);
        T* copy = static_cast<T*>(old->Clone());
        copy->IsSystem(0);
        copy->SystemNumber(-1);
        db.MakeNameUnique(*copy);
        copies[old] = copy;
        return copy;
    }

    template <class T>
    T* find(T* old, bool sameContent = false)
    {
        if (!old)
            return nullptr;
        if (T* r = counterpart(old, sameContent))
            return r;
        const bool made = copies.count(old) == 0;
        T* copy = copyOf(old);
        if (made) {
            if (auto* d = dynamic_cast<tDatumConversionRecord*>(copy))
                d->SetEllipsoid(find(d->Ellipsoid(), sameContent));
            db.Add(copy);
        }
        return copy;
    }

    // The zone of a site: the new database's own when it and everything it uses are unchanged,
    // else a user copy of the old zone over the records found or copied for it.
    tZoneRecord* zoneFor(tZoneRecord* old)
    {
        if (!old)
            return nullptr;
        tZoneRecord* found = counterpart(old, true);
        auto same = [&](auto* r) { return !r || counterpart(r, true); };
        if (found && same(old->ZoneGroup()) && same(old->Datum()) && same(old->GeoidModel()))
            return found;
        const bool made = copies.count(old) == 0;
        tZoneRecord* copy = copyOf(old);
        if (made) {
            copy->SetZoneGroup(find(old->ZoneGroup(), true));
            copy->SetDatum(find(old->Datum(), true));
            if (tGeoidConversionRecord* g = old->GeoidModel())
                copy->SetGeoidModel(find(g, true));
            db.Add(copy);
        }
        return copy;
    }

    void site(tSiteRecord& s)
    {
        if (auto* z = dynamic_cast<tZoneBasedSiteRecord*>(&s)) {
            // What the site takes from its zone follows the zone.
            z->SetZone(zoneFor(z->Zone()));
            if (tDatumConversionRecord* own = z->OwnDatum())
                z->SetDatum(find(own, true));
            if (!z->UseSystemGeoid())
                if (tGeoidConversionRecord* g = z->GeoidModel())
                    z->SetGeoidModel(find(g, true));
            return;
        }
        if (auto* l = dynamic_cast<tLatLongSiteRecord*>(&s))
            l->SetDatum(find(l->Datum(), true));
        if (tGeoidConversionRecord* g = s.GeoidModel())
            s.SetGeoidModel(find(g, true));
    }
};

}  // namespace

int tMiroskDatabase::Upgrade(tMiroskDatabase& newDb, tConfirmRemoval confirmObsolete, tConfirmRemoval confirmChanged,
                             void* context)
{
    // 1. Obsolete and changed system records.
    tRecordList obsolete, changed;
    for (tMiroskDatabaseRecord* r : records_) {
        if (!r->IsSystem())
            continue;
        tMiroskDatabaseRecord* counterpart = nullptr;
        for (std::int32_t i = 0; i < newDb.Count() && !counterpart; ++i)
            if (newDb.RecordAt(i)->IsSystem() && newDb.RecordAt(i)->SystemNumber() == r->SystemNumber())
                counterpart = newDb.RecordAt(i);
        if (!counterpart)
            obsolete.push_back(r);
        else if (!counterpart->IsSame(*r, 1, 1))
            changed.push_back(r);
    }
    // 2. Obsolete records that user records still need.
    tRecordListPair obsoletePair = Dependants(obsolete);
    bool askedObsolete = false;
    if (obsoletePair.Records.size() > obsolete.size()) {
        tRecordListPair shown;
        for (tMiroskDatabaseRecord* o : obsolete)
            if (std::find(obsoletePair.Reasons.begin(), obsoletePair.Reasons.end(), o) != obsoletePair.Reasons.end()) {
                shown.Records.push_back(o);
                shown.Reasons.push_back(nullptr);
            }
        for (std::size_t i = obsolete.size(); i < obsoletePair.Records.size(); ++i) {
            shown.Records.push_back(obsoletePair.Records[i]);
            shown.Reasons.push_back(obsoletePair.Reasons[i]);
        }
        obsoletePair = shown;
        askedObsolete = true;
        if (!confirmObsolete || !confirmObsolete(obsoletePair, context))
            return 0;
    }
    // 3. Changed records and what depends on them.
    const int result = confirmChanged ? confirmChanged(Dependants(changed), context) : 0;
    if (result) {
        // 4. Hidden system records stay hidden.
        for (std::int32_t i = 0; i < newDb.Count(); ++i) {
            tMiroskDatabaseRecord* n = newDb.RecordAt(i);
            if (!n->IsSystem())
                continue;
            for (tMiroskDatabaseRecord* o : records_)
                if (o->IsSystem() && o->Hidden() && o->SystemNumber() == n->SystemNumber())
                    n->Hidden(1);
        }
        // 5. Obsolete records that others need become user records.
        if (askedObsolete)
            for (tMiroskDatabaseRecord* reason : obsoletePair.Reasons)
                if (reason)
                    reason->IsSystem(0);
        // 6-9. User records into the new database, their references re-targeted.
        tRecordList datums, zones, sites;
        Retargeter retarget{newDb, {}};
        for (tMiroskDatabaseRecord* r : records_) {
            if (r->IsSystem())
                continue;
            if (dynamic_cast<tDatumConversionRecord*>(r)) {
                datums.push_back(r);
            } else if (dynamic_cast<tZoneRecord*>(r)) {
                zones.push_back(r);
            } else if (dynamic_cast<tSiteRecord*>(r)) {
                sites.push_back(r);
            } else {
                newDb.MakeNameUnique(*r);
                newDb.Add(r->Clone());
            }
        }
        for (tMiroskDatabaseRecord* r : datums) {
            auto* d = static_cast<tDatumConversionRecord*>(r);
            newDb.MakeNameUnique(*d);
            d->SetEllipsoid(retarget.find(d->Ellipsoid()));
            newDb.Add(d->Clone());
        }
        for (tMiroskDatabaseRecord* r : zones) {
            auto* z = static_cast<tZoneRecord*>(r);
            newDb.MakeNameUnique(*z);
            z->SetDatum(retarget.find(z->Datum()));
            if (tGeoidConversionRecord* g = z->GeoidModel()) {
                z->SetGeoidModel(retarget.find(g));
                z->GeoidSeparation(kGeoNull);
            }
            z->SetZoneGroup(retarget.find(z->ZoneGroup()));
            newDb.Add(z->Clone());
        }
        // 9. Sites, with user copies of what changed under them placed before them.
        for (tMiroskDatabaseRecord* r : sites) {
            auto* site = static_cast<tSiteRecord*>(r);
            newDb.MakeNameUnique(*site);
            retarget.site(*site);
            newDb.Add(site->Clone());
        }
    }
    // 10. One default among the datum transformations of one export name.
    const tRecordList all = newDb.DatumTransformations();
    for (tMiroskDatabaseRecord* r : all) {
        tRecordList group;
        for (tMiroskDatabaseRecord* o : all)
            if (o->ExportName() == r->ExportName())
                group.push_back(o);
        if (group.front() != r)
            continue;
        if (group.size() == 1) {
            static_cast<tDatumConversionRecord*>(r)->IsDefault(0);
            continue;
        }
        auto isDefault = [](tMiroskDatabaseRecord* o) { return static_cast<tDatumConversionRecord*>(o)->IsDefault() != 0; };
        tMiroskDatabaseRecord* chosen = nullptr;
        for (tMiroskDatabaseRecord* o : group)
            if (!chosen && !o->IsSystem() && isDefault(o))
                chosen = o;
        for (tMiroskDatabaseRecord* o : group)
            if (!chosen && o->IsSystem() && isDefault(o))
                chosen = o;
        if (!chosen)
            chosen = group.front();
        for (tMiroskDatabaseRecord* o : group)
            static_cast<tDatumConversionRecord*>(o)->IsDefault(o == chosen);
    }
    // 11-12.
    newDb.SetFormatVersion(formatVersion_);
    return result;
}

// The import of a component database into the record model: what is left out, the records a zone
// based site brings along, reconciling a site with a coordinate system that exists, and the
// " (n)" names of records whose key is taken by other content.
#include "coordsys/automation/CVornaDocImport.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace database_import_test {

std::string utf8(const std::u16string& s)
{
    return csdb::ToUtf8(s);
}

// A component database: ellipsoid, datum transformation "Local" (Molodensky, 10 m), a grid geoid
// and a constant separation, a zone group "World" with one transverse Mercator zone "Zone 32".
// Records are put in the database's list directly, so that a test can leave referenced records
// out of it, as a file may.
struct Component {
    Component()
    {
        ellipsoid = make(csdb::kEllipsoid, u"GRS 1980", "GRS80");
        ellipsoid->SetReal("Semi-Major Axis", 6378137.0);
        ellipsoid->SetReal("Semi-Minor Axis", 6356752.314140356);
        ellipsoid->SetReal("Defining Parameter Kind", 3);
        ellipsoid->SetReal("Defining Parameter Value", 298.257222101);
        local = datum(u"Local", "Local", 10);
        egm = make(csdb::kGeoidGrid, u"EGM Geoid", "EGM");
        egm->SetText("Grid File", u"EGM.GGF");
        separation = make(csdb::kConstantSeparation, u"Flat", "Flat");
        separation->SetReal("Separation", 20);
        group = make(csdb::kZoneGroup, u"World", "World");
        zone = tm(u"Zone 32", group, local, 500000);
    }

    csdb::RecordPtr make(std::int32_t kind, const std::u16string& name, const std::string& exportName,
                         bool listed = true)
    {
        csdb::RecordPtr r = csdb::NewRecord(kind);
        r->name = name;
        r->exportName = exportName;
        if (listed)
            db->Records().push_back(r);
        return r;
    }
    csdb::RecordPtr datum(const std::u16string& name, const std::string& exportName, double shift, bool listed = true)
    {
        csdb::RecordPtr r = make(csdb::kMolodensky, name, exportName, listed);
        r->ellipsoid = ellipsoid;
        for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
            r->SetReal(k, shift);
        return r;
    }
    csdb::RecordPtr tm(const std::u16string& name, const csdb::RecordPtr& zoneGroup, const csdb::RecordPtr& zoneDatum,
                       double falseEasting, bool listed = true)
    {
        csdb::RecordPtr r = make(csdb::kTransverseMercator, name, csdb::ToUtf8(name), listed);
        r->zoneGroup = zoneGroup;
        r->datum = zoneDatum;
        r->SetReal("Central Latitude", 0);
        r->SetReal("Central Longitude", 0.15707963267948966);
        r->SetReal("Scale Factor", 0.9996);
        r->SetReal("False Easting", falseEasting);
        r->SetReal("False Northing", 0);
        return r;
    }
    // A site on its own copy of the zone (with a group record of the same names), as a file holds
    // a site whose coordinate system was stored with it.
    csdb::RecordPtr site(const std::u16string& name, const csdb::RecordPtr& siteZone)
    {
        csdb::RecordPtr r = make(csdb::kZoneBasedSite, name, csdb::ToUtf8(name));
        r->zone = siteZone;
        return r;
    }
    // A coordinate system the database does not list, in a copy of the group.
    csdb::RecordPtr newZone()
    {
        csdb::RecordPtr g = group->Clone();
        return tm(u"Zone 33", g, local, 500000, false);
    }
    csdb::RecordPtr zoneCopy()
    {
        csdb::RecordPtr g = group->Clone();
        csdb::RecordPtr z = zone->Clone();
        z->zoneGroup = g;
        return z;
    }

    HRESULT import(tMiroskDatabase& into)
    {
        csdb::ICsdDatabase* d = nullptr;
        const HRESULT hr = csdb::WrapDatabase(db, &d);
        if (FAILED(hr))
            return hr;
        const HRESULT result = ImportComponentDatabase(d, into);
        d->Release();
        return result;
    }

    std::shared_ptr<csdb::Database> db = std::make_shared<csdb::Database>();
    csdb::RecordPtr ellipsoid, local, egm, separation, group, zone;
};

std::vector<std::string> namesOf(const tRecordList& list)
{
    std::vector<std::string> out;
    for (const tMiroskDatabaseRecord* r : list)
        out.push_back(utf8(r->Name()));
    return out;
}

const tZoneBasedSiteRecord* onlySite(const tMiroskDatabase& db)
{
    const tRecordList sites = db.Sites();
    return sites.size() == 1 ? dynamic_cast<const tZoneBasedSiteRecord*>(sites[0]) : nullptr;
}

}  // namespace database_import_test

TEST(DatabaseImport, LeavesConstantSeparationsToTheRecordsThatUseThem)
{
    using database_import_test::Component;
    using database_import_test::utf8;
    Component c;
    tMiroskDatabase db;
    ASSERT_EQ(c.import(db), S_OK);
    EXPECT_EQ(database_import_test::namesOf(db.GeoidModels()), std::vector<std::string>{"EGM Geoid"});
    EXPECT_EQ(database_import_test::namesOf(db.DatumTransformations()), std::vector<std::string>{"Local"});
    const tRecordList zones = db.Zones();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(utf8(static_cast<const tZoneRecord*>(zones[0])->ZoneGroup()->Name()), "World");
}

// A site on a new coordinate system, with its own datum transformation whose name is taken by
// other content: " (1)", then " (2)"
// when that is taken too by another record; an equal record under a suffix is used as it is; a
// name of 32 characters is cut so that the suffix fits.
TEST(DatabaseImport, RenamesASitesRecordsWhoseKeyIsTakenByOtherContent)
{
    using database_import_test::Component;
    using database_import_test::utf8;
    const std::u16string longName = u"Datum of thirty-two characters!!";
    ASSERT_EQ(longName.size(), 32u);
    struct Case {
        const char* what;
        std::u16string name;
        std::vector<double> suffixed;  // shifts of "name (1)", "name (2)", ... in the file
        double incoming;
        std::string want;
        std::size_t datums;            // datum transformations after the load
    } cases[] = {
        {"first suffix", u"Local", {}, 99, "Local (1)", 2},
        {"second suffix", u"Local", {55}, 99, "Local (2)", 3},
        {"equal record under a suffix", u"Local", {55, 99}, 99, "Local (2)", 3},
        {"cut to 32 characters", longName, {}, 99, "Datum of thirty-two characte (1)", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Component c;
        if (k.name != u"Local")
            c.local->name = k.name, c.local->exportName = csdb::ToUtf8(k.name);
        for (std::size_t i = 0; i < k.suffixed.size(); ++i) {
            const std::u16string n = k.name + u" (" + csdb::ToUtf16(std::to_string(i + 1)) + u")";
            c.datum(n, csdb::ToUtf8(n), k.suffixed[i]);
        }
        csdb::RecordPtr own = c.datum(k.name, csdb::ToUtf8(k.name), k.incoming, false);
        c.site(u"Site", c.newZone())->datum = own;
        tMiroskDatabase db;
        ASSERT_EQ(c.import(db), S_OK);
        const tZoneBasedSiteRecord* site = database_import_test::onlySite(db);
        ASSERT_NE(site, nullptr);
        ASSERT_NE(site->OwnDatum(), nullptr);
        EXPECT_EQ(utf8(site->OwnDatum()->Name()), k.want);
        EXPECT_EQ(site->OwnDatum()->ExportName(), k.want);
        EXPECT_EQ(db.DatumTransformations().size(), k.datums);
        EXPECT_EQ(database_import_test::namesOf(db.Zones()), (std::vector<std::string>{"Zone 32", "Zone 33"}));
    }
}

// With " (1)" to " (999)" all taken by other content the record would join under an existing key:
// the load fails instead.
TEST(DatabaseImport, FailsWhenEverySuffixIsTaken)
{
    using database_import_test::Component;
    using database_import_test::utf8;
    Component c;
    for (int n = 1; n <= 999; ++n) {
        const std::u16string name = u"Local (" + csdb::ToUtf16(std::to_string(n)) + u")";
        c.datum(name, csdb::ToUtf8(name), 100 + n);
    }
    c.site(u"Site", c.newZone())->datum = c.datum(u"Local", "Local", 99, false);
    tMiroskDatabase db;
    EXPECT_EQ(c.import(db), csdb::CSD_E_DATUM_EXISTS);
}

// A site on a copy of the coordinate system that differs from the stored one: by the geoid only
// (the site has none of its own) the site takes that geoid and the system is not added again; by
// the datum transformation only (the site has none of its own) the site takes that; by the
// projection the copy is added under " (1)" and the site stands on it.
TEST(DatabaseImport, ReconcilesASiteWithTheCoordinateSystemThatExists)
{
    using database_import_test::Component;
    using database_import_test::utf8;
    enum Change { kGeoid, kDatum, kProjection };
    for (Change change : {kGeoid, kDatum, kProjection}) {
        SCOPED_TRACE(change);
        Component c;
        csdb::RecordPtr copy = c.zoneCopy();
        csdb::RecordPtr otherDatum = c.datum(u"Other", "Other", 42);
        if (change == kGeoid)
            copy->geoid = c.egm;
        else if (change == kDatum)
            copy->datum = otherDatum;
        else
            copy->SetReal("False Easting", 400000);
        csdb::RecordPtr site = c.site(u"Site", copy);
        site->SetReal("Use System Geoid", 1);
        tMiroskDatabase db;
        ASSERT_EQ(c.import(db), S_OK);
        const tZoneBasedSiteRecord* s = database_import_test::onlySite(db);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->Zone(), nullptr);
        if (change == kProjection) {
            EXPECT_EQ(database_import_test::namesOf(db.Zones()), (std::vector<std::string>{"Zone 32", "Zone 32 (1)"}));
            EXPECT_EQ(utf8(s->Zone()->Name()), "Zone 32 (1)");
            EXPECT_EQ(utf8(s->Zone()->ZoneGroup()->Name()), "World");
            continue;
        }
        EXPECT_EQ(database_import_test::namesOf(db.Zones()), std::vector<std::string>{"Zone 32"});
        EXPECT_EQ(utf8(s->Zone()->Name()), "Zone 32");
        if (change == kGeoid) {
            ASSERT_NE(s->GeoidModel(), nullptr);
            EXPECT_EQ(utf8(s->GeoidModel()->Name()), "EGM Geoid");
            EXPECT_EQ(s->UseSystemGeoid(), 0);
        } else {
            ASSERT_NE(s->OwnDatum(), nullptr);
            EXPECT_EQ(utf8(s->OwnDatum()->Name()), "Other");
        }
    }
}

TEST(DatabaseImport, RefusesWhatIsNotADatabase)
{
    using database_import_test::Component;
    using database_import_test::utf8;
    tMiroskDatabase db;
    EXPECT_EQ(ImportComponentDatabase(nullptr, db), E_POINTER);
    csdb::ICsdRecord* record = nullptr;
    ASSERT_EQ(csdb::WrapRecord(csdb::NewRecord(csdb::kEllipsoid), &record), S_OK);
    EXPECT_EQ(ImportComponentDatabase(record, db), E_NOINTERFACE);
    record->Release();
    EXPECT_EQ(db.Count(), 0);
}

// A site's new coordinate system is linked to its zone group by key; one that names no group
// cannot be linked and ends the load.
TEST(DatabaseImport, FailsWhenASitesCoordinateSystemHasNoZoneGroup)
{
    using database_import_test::Component;
    Component c;
    csdb::RecordPtr orphan = c.tm(u"Zone 34", nullptr, c.local, 500000, false);
    c.site(u"Site", orphan);
    tMiroskDatabase db;
    EXPECT_EQ(c.import(db), E_UNEXPECTED);
}

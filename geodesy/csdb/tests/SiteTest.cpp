// Sites and their calibration point pairs as the record model hands them to the component and reads
// them back: the site interfaces, the pair objects and the site's pair list, adding and saving.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/engine/geo_engine.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

using suite_testing::TempDir;

namespace {

// Creates a component from the common ProgID prefix plus the class name. A failed creation is
// reported but does not stop the test, and the caller gets an empty pointer. The name goes in
// through ICsdRecord, so pass one just for classes that have that interface; pairs, the database
// and the file reader and writer are made without.
template <class I>
_com_ptr_t<I> siteCreate(const char* cls, const char* name = nullptr)
{
    _com_ptr_t<I> p;
    EXPECT_EQ(p.CreateInstance((std::string("Corvane.CoordinateSystemDatabase.") + cls).c_str()), S_OK) << cls;
    if (p && name) {
        _com_ptr_t<csdb::ICsdRecord> r(p.GetInterfacePtr());
        EXPECT_EQ(r->put_Name(_bstr_t(name)), S_OK);
    }
    return p;
}

// The six coordinates count up from base, so two that change places show up: base 100 gives 100,
// 101, 102, 103, 104, 105. Coordinates and properties sit on two interfaces of one object, and the
// coordinates interface is the one returned.
_com_ptr_t<csdb::ICsdPairCoordinates> sitePair(const char* a, const char* b, double base, bool flag, BYTE code)
{
    auto pair = siteCreate<csdb::ICsdPairCoordinates>("CalibrationPointPair");
    EXPECT_EQ(pair->SetCoordinates(base, base + 1, base + 2, base + 3, base + 4, base + 5), S_OK);
    _com_ptr_t<csdb::ICsdPairProperties> p(pair.GetInterfacePtr());
    EXPECT_TRUE(p);
    EXPECT_EQ(p->put_FirstName(_bstr_t(a)), S_OK);
    EXPECT_EQ(p->put_SecondName(_bstr_t(b)), S_OK);
    EXPECT_EQ(p->put_Flag(flag ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    EXPECT_EQ(p->put_UseCode(code), S_OK);
    return pair;
}

// A zone based site on a transverse Mercator zone with every group of values set, two point pairs
// and a geoid of its own.
_com_ptr_t<csdb::ICsdZoneBasedSite> siteCalibrated(const char* name)
{
    // Built from the bottom up, because each put below takes an object that already exists: the
    // ellipsoid goes into the datum, group and datum into the zone, zone and geoid into the site.
    auto ellipsoid = siteCreate<csdb::ICsdEllipsoid>("EllipsoidRecord", "GRS 1980");
    EXPECT_EQ(ellipsoid->Define(6378137.0, 3, 298.257222101), S_OK);
    auto datum = siteCreate<csdb::ICsdSevenParameterDatum>("SevenParameterDatumRecord", "Local");
    EXPECT_EQ(datum->put_Ellipsoid(ellipsoid), S_OK);
    EXPECT_EQ(datum->put_TranslationX(-87.5), S_OK);
    auto group = siteCreate<csdb::ICsdZoneGroup>("ZoneGroupRecord", "Group");
    auto zone = siteCreate<csdb::ICsdZone>("TransverseMercatorZoneRecord", "Zone");
    EXPECT_EQ(zone->put_ZoneGroup(group), S_OK);
    EXPECT_EQ(zone->put_Datum(datum), S_OK);
    auto geoid = siteCreate<csdb::ICsdGeoid>("ConstantSeparationGeoidRecord", "Separation 25");
    // The temporary pointer asks the geoid for its second interface and lets go of it at the end
    // of the statement; geoid itself keeps the object.
    _com_ptr_t<csdb::ICsdConstantSeparation>(geoid.GetInterfacePtr())->put_Separation(25.0);

    auto site = siteCreate<csdb::ICsdZoneBasedSite>("ZoneBasedSiteRecord", name);
    EXPECT_EQ(site->put_Zone(zone), S_OK);
    EXPECT_EQ(site->put_Geoid(geoid), S_OK);
    // The numbers set from here on all differ from each other, so the comparison of reals after
    // saving and loading would show two of them exchanged.
    EXPECT_EQ(site->put_PlaneAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_PlaneOriginNorthing(5000123.25), S_OK);
    EXPECT_EQ(site->put_PlaneRotation(-1.5e-5), S_OK);
    EXPECT_EQ(site->put_PlaneScaleFactor(1.0000123), S_OK);
    EXPECT_EQ(site->put_HeightAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_HeightSlopeEast(2.5e-6), S_OK);
    EXPECT_EQ(site->put_LlhAdjustment(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_LlhRotationZ(1e-7), S_OK);
    EXPECT_EQ(site->put_GroundScaleFactor(1.0000001), S_OK);
    EXPECT_EQ(site->put_FalseEastingOffset(-12.5), S_OK);
    EXPECT_EQ(site->put_HasSiteLocation(VARIANT_TRUE), S_OK);
    EXPECT_EQ(site->put_SiteLatitude(0.8), S_OK);
    EXPECT_EQ(site->put_SiteLongitude(-1.9), S_OK);
    EXPECT_EQ(site->put_SiteHeight(312.0), S_OK);
    EXPECT_EQ(site->put_ComputedScaleFactor(VARIANT_TRUE), S_OK);
    _com_ptr_t<csdb::ICsdPointPairs> pairs(site.GetInterfacePtr());
    EXPECT_TRUE(pairs);
    // The order of these calls fixes the positions the tests rely on: GPS1 is pair 1 and GPS2 is
    // pair 2. The second pair carries the edge values, with an empty second name, negative
    // coordinates, a cleared flag and code 0.
    EXPECT_EQ(pairs->AddPair(sitePair("GPS1", "CP1", 100.0, true, 3)), S_OK);
    EXPECT_EQ(pairs->AddPair(sitePair("GPS2", "", -7.0, false, 0)), S_OK);
    return site;
}

// Reads the pairs straight from the record behind the object, without going through the pair
// interface under test. The result is a copy, so later changes to the site do not reach it; an
// object with no record gives an empty list.
std::vector<csdb::PointPair> sitePairsOf(IUnknown* site)
{
    csdb::RecordPtr r = csdb::RecordOf(site);
    return r ? r->pointPairs : std::vector<csdb::PointPair>{};
}

TEST(Site, KindsAndInterfaces)
{
    // One row for each site kind: its class, the number get_Type must return, and a letter that
    // decides which of the specific interfaces must be present and which must be absent.
    struct {
        const char* cls;
        LONG kind;
        char which;  // z zone based, l latitude/longitude, d direct calibration
    } kinds[] = {{"ZoneBasedSiteRecord", 8193, 'z'}, {"LatLongSiteRecord", 8194, 'l'}, {"DirectCalibratedSiteRecord", 8195, 'd'}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.cls);
        auto r = siteCreate<csdb::ICsdRecord>(k.cls);
        LONG type = 0;
        ASSERT_EQ(r->get_Type(&type), S_OK);
        EXPECT_EQ(type, k.kind);
        CLSID clsid;
        ASSERT_TRUE(ComClassTable::FindProgID(std::string("Corvane.CoordinateSystemDatabase.") + k.cls, &clsid));
        // The first field of the class id is a fixed base with the kind number in its low bits:
        // 8193 is 0x2001, which gives 0x22002001. A new kind has to keep its class id and its type
        // number in step.
        EXPECT_EQ(clsid.Data1, 0x22000000u | static_cast<DWORD>(k.kind));
        // These interfaces are common to the three site kinds; the ones that tell the kinds apart
        // follow below.
        for (const IID& iid : {csdb::ICsdDatumCarrier::iid, csdb::ICsdSite::iid, csdb::ICsdPointPairs::iid,
                               csdb::ICsdDisplaySettings::iid, csdb::ICsdWorkingArea::iid}) {
            _com_ptr_t<IUnknown> p;
            EXPECT_EQ(r->QueryInterface(iid, reinterpret_cast<void**>(&p)), S_OK);
        }
        // Building one of these pointers from another interface asks the object for the new one
        // and leaves the pointer empty if it is not supported. Whether the pointer is set
        // therefore answers whether the interface exists.
        _com_ptr_t<csdb::ICsdZoneSite> zoneSite(r.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdZoneBasedSite> zoneBased(r.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdDirectSite> direct(r.GetInterfacePtr());
        _com_ptr_t<csdb::ICsdLatLongSite> latLong(r.GetInterfacePtr());
        EXPECT_EQ(static_cast<bool>(zoneSite), k.which == 'z');
        EXPECT_EQ(static_cast<bool>(zoneBased), k.which == 'z');
        EXPECT_EQ(static_cast<bool>(direct), k.which == 'd');
        EXPECT_EQ(static_cast<bool>(latLong), k.which == 'l');
        if (latLong) {
            // A new latitude/longitude site has no LLH adjustment; its neutral values stand ready.
            VARIANT_BOOL applied = VARIANT_TRUE;
            // Both variables start with a value other than the expected one, so a getter that
            // returns S_OK without writing its result is caught.
            double scale = 0;
            EXPECT_EQ(latLong->get_LlhAdjustment(&applied), S_OK);
            EXPECT_EQ(applied, VARIANT_FALSE);
            EXPECT_EQ(latLong->get_LlhScaleFactor(&scale), S_OK);
            EXPECT_EQ(scale, 1.0);
        }
        // A site is no zone and no datum transformation.
        EXPECT_FALSE(_com_ptr_t<csdb::ICsdZone>(r.GetInterfacePtr()));
        EXPECT_FALSE(_com_ptr_t<csdb::ICsdDatum>(r.GetInterfacePtr()));
        // A user site's key carries the site family.
        ASSERT_EQ(r->put_ExportName(_bstr_t("Dam")), S_OK);
        BSTR key = nullptr;
        ASSERT_EQ(r->get_Key(&key), S_OK);
        // The key ends in the export name just put. The same text is expected in all three rounds
        // of the loop, so the part before the name depends on the family and not on the kind of
        // site.
        EXPECT_EQ(BstrToUtf8(key), "0070103Dam");
        SysFreeString(key);
    }
    // Zones carry no site interfaces.
    auto zone = siteCreate<csdb::ICsdRecord>("TransverseMercatorZoneRecord");
    EXPECT_FALSE(_com_ptr_t<csdb::ICsdDatumCarrier>(zone.GetInterfacePtr()));
    EXPECT_FALSE(_com_ptr_t<csdb::ICsdPointPairs>(zone.GetInterfacePtr()));

    // Defaults: no adjustments, unit scales, no site location; a direct site's unit transformation.
    auto site = siteCreate<csdb::ICsdZoneBasedSite>("ZoneBasedSiteRecord");
    double v = 0;
    VARIANT_BOOL b = VARIANT_TRUE;
    EXPECT_EQ(site->get_GroundScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(site->get_LlhScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(site->get_FalseNorthingOffset(&v), S_OK);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(site->get_HasSiteLocation(&b), S_OK);
    EXPECT_EQ(b, VARIANT_FALSE);
    _com_ptr_t<csdb::ICsdZone> none;
    // A reference that was never set is reported by a code of its own, so callers that need a zone
    // must compare with S_OK or look at the pointer.
    EXPECT_EQ(site->get_Zone(&none), csdb::CSD_S_NO_REFERENCE);
    auto direct = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord");
    EXPECT_EQ(direct->get_ScaleFactor(&v), S_OK);
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(direct->get_OriginX(&v), S_OK);
    // Unlike the scale, which starts at a neutral 1, the origin has no neutral value and reads as
    // kNull until it is set.
    EXPECT_EQ(v, csdb::kNull);
    // A zone based site takes only a zone as its coordinate system, a datum transformation as its datum.
    auto group = siteCreate<csdb::ICsdRecord>("ZoneGroupRecord");
    // The cast presents a zone group under the type of a zone pointer, so the refusal has to come
    // from what the object really is and not from the compiler.
    EXPECT_EQ(site->put_Zone(reinterpret_cast<csdb::ICsdZone*>(group.GetInterfacePtr())), E_INVALIDARG);
    EXPECT_EQ(site->put_Datum(reinterpret_cast<csdb::ICsdDatum*>(group.GetInterfacePtr())), E_INVALIDARG);
}

TEST(Site, PointPairsAreCopiedInOrderAndHandedOver)
{
    auto site = siteCalibrated("Dam");
    _com_ptr_t<csdb::ICsdPointPairs> pairs(site.GetInterfacePtr());
    LONG n = 0;
    ASSERT_EQ(pairs->get_PairCount(&n), S_OK);
    EXPECT_EQ(n, 2);

    // Pair 1 comes back with its names, both triples in order, flag and code.
    _com_ptr_t<csdb::ICsdPairCoordinates> first;
    // Positions count from 1 here, while the vector that sitePairsOf returns counts from 0.
    ASSERT_EQ(pairs->get_Pair(1, &first), S_OK);
    _com_ptr_t<csdb::ICsdPairProperties> p(first.GetInterfacePtr());
    ASSERT_TRUE(p);
    double c[6] = {};
    ASSERT_EQ(p->GetCoordinates(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), S_OK);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{100, 101, 102, 103, 104, 105}));
    BSTR name = nullptr;
    ASSERT_EQ(p->get_SecondName(&name), S_OK);
    EXPECT_EQ(BstrToUtf8(name), "CP1");
    SysFreeString(name);
    BYTE code = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    ASSERT_EQ(p->get_UseCode(&code), S_OK);
    ASSERT_EQ(p->get_Flag(&flag), S_OK);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(flag, VARIANT_TRUE);
    // A pair handed out is a copy: changing it leaves the site's pair.
    ASSERT_EQ(p->put_FirstName(_bstr_t("changed")), S_OK);
    // Looks at the record itself. Another get_Pair would hand out a fresh object and say less
    // about what the site holds.
    EXPECT_EQ(sitePairsOf(site)[0].name1, u"GPS1");

    _com_ptr_t<csdb::ICsdPairCoordinates> missing;
    // With two pairs the valid positions are 1 and 2, so 0 and 3 are the nearest ones outside. The
    // output pointer must stay empty on both calls.
    EXPECT_EQ(pairs->get_Pair(0, &missing), csdb::CSD_S_NOT_FOUND);
    EXPECT_EQ(pairs->get_Pair(3, &missing), csdb::CSD_S_NOT_FOUND);
    EXPECT_FALSE(missing);
    // Only pair objects can be added.
    auto notAPair = siteCreate<csdb::ICsdRecord>("EllipsoidRecord");
    EXPECT_EQ(pairs->AddPair(notAPair), E_INVALIDARG);
    EXPECT_EQ(pairs->AddPair(nullptr), E_INVALIDARG);

    // Handing the pairs to another site the way the record model does: clear, then put all.
    auto other = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord", "Other");
    _com_ptr_t<csdb::ICsdPointPairs> otherPairs(other.GetInterfacePtr());
    // The old pair gives ClearPairs something to remove. AddPairsOf appends, so without the
    // clearing the list would hold three pairs and the comparison would fail.
    ASSERT_EQ(otherPairs->AddPair(sitePair("old", "old", 0, false, 1)), S_OK);
    ASSERT_EQ(otherPairs->ClearPairs(), S_OK);
    ASSERT_EQ(otherPairs->AddPairsOf(pairs), S_OK);
    EXPECT_EQ(sitePairsOf(other), sitePairsOf(site));
    // A site handed its own pairs doubles them rather than reading a list that grows.
    ASSERT_EQ(pairs->AddPairsOf(pairs), S_OK);
    ASSERT_EQ(pairs->get_PairCount(&n), S_OK);
    EXPECT_EQ(n, 4);
    // Removing from the end leaves the lower positions as they were, so 4 and then 3 take away
    // just the doubles. Position 3 is then past the end, and the site is back to its two original
    // pairs for the sameness checks below.
    ASSERT_EQ(pairs->RemovePair(4), S_OK);
    ASSERT_EQ(pairs->RemovePair(3), S_OK);
    EXPECT_EQ(pairs->RemovePair(3), csdb::CSD_S_NOT_FOUND);

    // Sameness counts the pairs and their order.
    auto twin = siteCalibrated("Dam");
    _com_ptr_t<csdb::ICsdSameness> same(site.GetInterfacePtr());
    VARIANT_BOOL isSame = VARIANT_FALSE;
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_TRUE);
    _com_ptr_t<csdb::ICsdPointPairs> twinPairs(twin.GetInterfacePtr());
    _com_ptr_t<csdb::ICsdPairCoordinates> second;
    // Fetched before the removal. The copy stays usable afterwards and goes back into the list
    // further down.
    ASSERT_EQ(twinPairs->get_Pair(2, &second), S_OK);
    ASSERT_EQ(twinPairs->RemovePair(2), S_OK);
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_FALSE);
    // Takes the remaining pair, clears the list and puts both back in reverse. The twin then holds
    // the same two pairs as GPS2, GPS1, so the order alone makes it differ.
    _com_ptr_t<csdb::ICsdPairCoordinates> firstOfTwin;
    ASSERT_EQ(twinPairs->get_Pair(1, &firstOfTwin), S_OK);
    ASSERT_EQ(twinPairs->ClearPairs(), S_OK);
    ASSERT_EQ(twinPairs->AddPair(second), S_OK);
    ASSERT_EQ(twinPairs->AddPair(firstOfTwin), S_OK);
    ASSERT_EQ(same->IsSame(twin, &isSame), S_OK);
    EXPECT_EQ(isSame, VARIANT_FALSE);
}

TEST(Site, SitesAreAddedWithWhatTheyNameAndSavedWithTheirPairs)
{
    TempDir dir;
    auto db = siteCreate<csdb::ICsdDatabase>("Database");
    _com_ptr_t<csdb::ICsdDatabaseAdd> add(db.GetInterfacePtr());
    auto site = siteCalibrated("Dam");
    auto direct = siteCreate<csdb::ICsdDirectSite>("DirectCalibratedSiteRecord", "Quarry");
    ASSERT_EQ(direct->put_OriginX(4000000.5), S_OK);
    ASSERT_EQ(direct->put_RotationZ(2e-6), S_OK);
    ASSERT_EQ(direct->put_ScaleFactor(0.9999), S_OK);
    // 255 is the largest code a BYTE can hold. The test of damaged rows below expects 256 in a
    // file to be refused.
    _com_ptr_t<csdb::ICsdPointPairs>(direct.GetInterfacePtr())->AddPair(sitePair("Q1", "q1", 5.0, true, 255));
    // The site brings its zone, the zone's group, datum and ellipsoid, and its geoid.
    ASSERT_EQ(add->Add(site), S_OK);
    ASSERT_EQ(add->Add(direct), S_OK);
    // This is a reference and keeps nothing alive by itself, so db has to stay in place as long as
    // data is used.
    csdb::Database& data = *csdb::DatabaseOf(db);
    // Six records come with Dam: the site, its zone, group, datum, ellipsoid and geoid. Quarry
    // refers to no other record and adds just itself, which makes seven.
    EXPECT_EQ(data.Records().size(), 7u);
    _com_ptr_t<csdb::ICsdCollection> sites;
    ASSERT_EQ(db->get_Sites(&sites), S_OK);
    LONG n = 0;
    ASSERT_EQ(sites->get_Count(&n), S_OK);
    EXPECT_EQ(n, 2);
    // A site name taken by another site of other content is refused; equal content stands for it.
    auto clash = siteCreate<csdb::ICsdRecord>("ZoneBasedSiteRecord", "Dam");
    // This site shares the name Dam but has no zone, values or pairs, so its content differs.
    EXPECT_EQ(add->Add(clash), csdb::CSD_E_SITE_EXISTS);
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller that wants to know whether a
    // new record went in has to compare the exact code.
    EXPECT_EQ(add->Add(siteCalibrated("Dam")), S_FALSE);

    const std::string csw = dir.file("sites.CSW");
    // Writer and reader are two separate objects, created one after the other, and the database
    // that comes back is a third one beside db.
    auto writer = siteCreate<csdb::ICsdFileWriter>("WorkAreaDatabase");
    ASSERT_EQ(writer->Write(_bstr_t(csw.c_str()), db), S_OK);
    auto reader = siteCreate<csdb::ICsdFileReader>("WorkAreaDatabase");
    _com_ptr_t<csdb::ICsdDatabase> back;
    ASSERT_EQ(reader->Read(_bstr_t(csw.c_str()), &back), S_OK);
    csdb::Database& read = *csdb::DatabaseOf(back);
    // Stops the test on a different count, because the loop below uses one index for both lists.
    // Matching by index also requires the file to keep the order of the records.
    ASSERT_EQ(read.Records().size(), data.Records().size());
    for (std::size_t i = 0; i < read.Records().size(); ++i) {
        const csdb::Record& a = *data.Records()[i];
        const csdb::Record& b = *read.Records()[i];
        SCOPED_TRACE(csdb::ToUtf8(a.name));
        EXPECT_TRUE(a.SameContent(b));
        EXPECT_EQ(a.pointPairs, b.pointPairs);
        // Compared without tolerance: the doubles have to come back from the file exactly as they
        // went in, including small ones such as the rotations.
        EXPECT_EQ(a.reals, b.reals);
        EXPECT_EQ(a.name, b.name);
    }
    // The site refers to the zone of the file it came from.
    _com_ptr_t<csdb::ICsdRecord> item;
    ASSERT_EQ(back->get_Sites(&sites), S_OK);
    ASSERT_EQ(sites->get_Item(_variant_t("Dam"), &item), S_OK);
    _com_ptr_t<csdb::ICsdZoneBasedSite> readSite(item.GetInterfacePtr());
    ASSERT_TRUE(readSite);
    _com_ptr_t<csdb::ICsdZone> zone;
    ASSERT_EQ(readSite->get_Zone(&zone), S_OK);
    // Compares the records by identity and not by content: the site must refer to the very zone
    // object in the loaded list, not to an equal one beside it.
    EXPECT_EQ(csdb::RecordOf(zone), read.FindByName(csdb::kFamilyZone, u"Zone"));
    EXPECT_EQ(sitePairsOf(readSite).size(), 2u);
}

TEST(Site, PairTablesOfOtherVersionsAndDamagedPairRows)
{
    TempDir dir;
    csdb::Database data;
    // A direct calibration needs no zone or datum, so the file holds a single record and
    // Records().at(0) is this site.
    csdb::RecordPtr site = csdb::NewRecord(csdb::kDirectSiteCalibration);
    site->name = u"Site";
    // The first pair keeps its default values, so a pair with nothing filled in is saved too; the
    // second gets a name.
    site->pointPairs.resize(2);
    site->pointPairs[1].name1 = u"second";
    data.Records().push_back(site);
    const std::string path = dir.file("pairs.CSW");
    std::string error;
    ASSERT_TRUE(csdb::SaveDatabase(data, path, &error)) << error;

    // ASSERT_EQ leaves just this lambda and not the test, and it needs a function that returns
    // nothing. The database is closed before LoadDatabase opens the same file.
    auto run = [&](const std::string& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // Each case changes its own copy, so the damage done in one does not add to the next. The
    // check has to be an EXPECT because the lambda returns a value.
    auto copy = [&](const char* name) {
        const std::string to = dir.file(name);
        EXPECT_EQ(std::system(("cp '" + path + "' '" + to + "'").c_str()), 0);
        return to;
    };
    // A file of the first schema has no pair table and reads as sites without pairs.
    const std::string old = copy("old.CSW");
    // user_version is the number SQLite keeps in the file header for the application. Setting it
    // to 1 is what makes the missing table acceptable: nopairs.CSW below drops the same table,
    // keeps its version and must be refused.
    run(old, "DROP TABLE point_pair; PRAGMA user_version=1;");
    auto oldData = csdb::LoadDatabase(old, &error);
    ASSERT_TRUE(oldData) << error;
    EXPECT_TRUE(oldData->Records().at(0)->pointPairs.empty());

    // The two saved pairs have positions 1 and 2. The cases leave a gap (1, 3), point a pair at a
    // record that does not exist, give a code one above what a byte holds, and drop the table
    // under the current version.
    const struct {
        const char* name;
        const char* sql;
    } damaged[] = {
        {"gap.CSW", "UPDATE point_pair SET position=3 WHERE position=2;"},
        {"orphan.CSW", "UPDATE point_pair SET record=99 WHERE position=2;"},
        {"code.CSW", "UPDATE point_pair SET code=256 WHERE position=2;"},
        {"nopairs.CSW", "DROP TABLE point_pair;"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const std::string file = copy(d.name);
        run(file, d.sql);
        // Cleared each time, so that a message left by the previous case cannot satisfy the check
        // that this failure explains itself.
        error.clear();
        EXPECT_FALSE(csdb::LoadDatabase(file, &error));
        EXPECT_FALSE(error.empty());
    }
    // Only sites keep pairs: a file never holds pairs of another record.
    csdb::Database notSite;
    csdb::RecordPtr ellipsoid = csdb::NewRecord(csdb::kEllipsoid);
    ellipsoid->pointPairs.resize(1);
    notSite.Records().push_back(ellipsoid);
    const std::string wrong = dir.file("wrong.CSW");
    // Neither saving nor loading fails over the stray pair; it is simply gone from the record that
    // is read back.
    ASSERT_TRUE(csdb::SaveDatabase(notSite, wrong, &error)) << error;
    auto wrongData = csdb::LoadDatabase(wrong, &error);
    ASSERT_TRUE(wrongData) << error;
    EXPECT_TRUE(wrongData->Records().at(0)->pointPairs.empty());
}

// A site on a transverse Mercator zone over a seven-parameter transformation, without grid files.
csdb::RecordPtr siteOnZone()
{
    // Each call builds a new chain of records, so a test may change the site, or the zone below
    // it, without touching another site. The pointers between the records keep the chain alive
    // once the local variables are gone.
    auto e = csdb::NewRecord(csdb::kEllipsoid);
    e->name = u"Bessel 1841";
    e->SetReal("Semi-Major Axis", 6377397.155);
    e->SetReal("Semi-Minor Axis", 6356078.962818189);
    auto d = csdb::NewRecord(csdb::kSevenParameter);
    d->name = u"Local";
    d->ellipsoid = e;
    int i = 0;
    // The counter goes up before it is used, so X, Y and Z become 100, 200 and 300.
    for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
        d->SetReal(k, 100.0 * ++i);
    for (const char* k : {"Rotation X", "Rotation Y", "Rotation Z"})
        d->SetReal(k, 0.0);
    auto g = csdb::NewRecord(csdb::kZoneGroup);
    g->name = u"Group";
    auto z = csdb::NewRecord(csdb::kTransverseMercator);
    z->name = u"Zone";
    z->zoneGroup = g;
    z->datum = d;
    z->SetReal("Central Latitude", 0.0);
    z->SetReal("Central Longitude", 0.2);
    z->SetReal("False Northing", 0.0);
    z->SetReal("False Easting", 500000.0);
    z->SetReal("Scale Factor", 0.9996);
    auto site = csdb::NewRecord(csdb::kZoneBasedSite);
    site->name = u"Dam";
    site->exportName = "DAM";
    site->zone = z;
    // The site takes its geoid from the zone, and the zone has none, so the blocks are built
    // without any geoid.
    site->SetReal("Use System Geoid", 1);
    return site;
}

TEST(Site, BlocksOfSitesAtEachVersionThatHoldsThem)
{
    ASSERT_GE(geo_init(), 0);
    auto plain = siteOnZone();
    auto adjusted = siteOnZone();
    adjusted->SetReal("Plane Adjustment", 1);
    adjusted->SetReal("Plane Origin Northing", 5200000.0);
    adjusted->SetReal("Plane Origin Easting", 480000.0);
    adjusted->SetReal("Plane Translation North", 10.5);
    adjusted->SetReal("Plane Translation East", -4.25);
    adjusted->SetReal("Plane Rotation", 1e-5);
    adjusted->SetReal("Plane Scale Factor", 1.00002);
    adjusted->SetReal("Height Adjustment", 1);
    adjusted->SetReal("Height Above Origin", 0.35);
    adjusted->SetReal("Height Slope North", 2e-6);
    auto llh = siteOnZone();
    llh->SetReal("LLH Adjustment", 1);
    llh->SetReal("LLH Translation X", 0.5);
    llh->SetReal("LLH Rotation Z", 1e-7);
    llh->SetReal("LLH Scale Factor", 1.000001);
    auto ground = siteOnZone();
    ground->SetReal("Ground Scale Factor", 1.0000001);
    ground->SetReal("False Easting Offset", 250.0);
    ground->SetReal("Computed Scale Factor", 1);
    ground->SetReal("Has Site Location", 1);
    ground->SetReal("Site Latitude", 0.8);
    ground->SetReal("Site Longitude", 0.21);
    ground->SetReal("Site Height", 312.5);
    auto direct = csdb::NewRecord(csdb::kDirectSiteCalibration);
    direct->name = u"Quarry";
    for (const char* k : {"Origin X", "Origin Y", "Origin Z"})
        direct->SetReal(k, 4000000.0);
    direct->SetReal("Translation Z", 3.5);
    direct->SetReal("Rotation Y", 2e-6);
    direct->SetReal("Scale Factor", 0.99999);

    // The minimum is the oldest block version that can hold the site. What the site uses decides
    // it: plane and height adjustments fit into 1.0, the LLH adjustment and direct calibration
    // need 1.1, the ground values and site location 1.4.
    const struct {
        const char* name;
        csdb::RecordPtr site;
        double minimum;
    } cases[] = {{"plain", plain, 1.0},
                 {"plane and height adjustments", adjusted, 1.0},
                 {"LLH adjustment", llh, 1.1},
                 {"ground coordinates and site location", ground, 1.4},
                 {"direct calibration", direct, 1.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csdb::MinimumBlockVersion(*c.site), c.minimum);
        // The list contains each of the minimum versions, so the change from refusal to success is
        // met exactly. The ground site must be refused at 1.0 and 1.1 and built at 1.4, 9.8 and
        // 10.3.
        for (double version : {1.0, 1.1, 1.4, 9.8, 10.3}) {
            SCOPED_TRACE(version);
            std::vector<std::uint8_t> block, again;
            std::string error;
            const csdb::BlockResult r = csdb::BuildBlock(*c.site, nullptr, nullptr, version, ".", block, &error);
            if (version < c.minimum) {
                EXPECT_EQ(r, csdb::BlockResult::kVersion);
                continue;
            }
            ASSERT_EQ(r, csdb::BlockResult::kOk) << error;
            csdb::RecordPtr back = csdb::ParseBlock(block, &error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(back->kind, c.site->kind);
            // The name is compared from 1.1 on; for a 1.0 block the test makes no demand on it.
            if (version >= 1.1) {
                EXPECT_EQ(back->name, c.site->name);
            }
            // The adjustments, ground values and calibration come back as they were.
            for (const auto& [key, value] : c.site->reals) {
                if (key != "Use System Geoid") {
                    EXPECT_EQ(back->Real(key), value) << key;
                }
            }
            // Building again from the parsed record must give the same bytes. This also covers
            // what the loop above leaves out, since a zone or datum value that changed in parsing
            // would change the second block if it is stored there.
            ASSERT_EQ(csdb::BuildBlock(*back, nullptr, nullptr, version, ".", again, &error), csdb::BlockResult::kOk)
                << error;
            EXPECT_EQ(again, block);
        }
    }

    // The engine opens the 1.1 blocks with the adjustments and the LLH adjustment in force.
    std::vector<std::uint8_t> block;
    std::string error;
    ASSERT_EQ(csdb::BuildBlock(*adjusted, nullptr, nullptr, 1.1, ".", block, &error), csdb::BlockResult::kOk);
    std::int16_t slot = geo_read_csib(block.data(), block.size());
    ASSERT_GE(slot, 0);
    // 10.5 is the plane translation north and 0.35 the height above origin. No other value of this
    // site equals either of them, so a wrong index into the engine's parameters would not pass.
    EXPECT_EQ(geo_get_horizontal_parameter(slot, 3), 10.5);
    EXPECT_EQ(geo_get_vertical_parameter(slot, 3), 0.35);
    EXPECT_EQ(std::u16string(geo_get_name(slot, GEO_NAME_SITE)), u"Dam");
    // A slot stays taken until it is closed, so names and parameters are read before this and the
    // variable is used again after it.
    geo_close_system(slot);
    ASSERT_EQ(csdb::BuildBlock(*llh, nullptr, nullptr, 1.1, ".", block, &error), csdb::BlockResult::kOk);
    slot = geo_read_csib(block.data(), block.size());
    ASSERT_GE(slot, 0);
    ASSERT_EQ(geo_get_transformation_present(slot), 1);
    EXPECT_EQ(geo_get_transformation_parameter(slot, 1), 0.5);
    EXPECT_EQ(geo_get_transformation_parameter(slot, 14), 1.000001);
    geo_close_system(slot);
    // The engine carries out ground coordinates: a position relative to the false origin is divided
    // by the scale and shifted by the offsets, and back.
    ASSERT_EQ(csdb::BuildBlock(*ground, nullptr, nullptr, 10.3, ".", block, &error), csdb::BlockResult::kOk);
    slot = geo_read_csib(block.data(), block.size());
    ASSERT_GE(slot, 0);
    EXPECT_EQ(geo_get_ground_present(slot), 1);
    // North comes first and east second, and the engine changes the array in place.
    double ne[2] = {1000.0, 2000.0};
    // The scale goes first and the offset second: 1000 becomes about 999.9999, and 2000 becomes
    // about 1999.9998 + 250 = 2249.9998. Adding the offset before dividing would give about
    // 2249.999775 for the east.
    ASSERT_EQ(geo_ground_apply(slot, ne), 0);
    EXPECT_DOUBLE_EQ(ne[0], 1000.0 / 1.0000001);
    EXPECT_DOUBLE_EQ(ne[1], 2000.0 / 1.0000001 + 250.0);
    // Works on the result of the call above and must lead back to the starting values. The small
    // tolerance allows for the rounding of the two steps.
    ASSERT_EQ(geo_ground_remove(slot, ne), 0);
    EXPECT_NEAR(ne[0], 1000.0, 1e-9);
    EXPECT_NEAR(ne[1], 2000.0, 1e-9);
    geo_close_system(slot);

    // A site's own datum transformation and geoid take the place of its zone's; a site that takes
    // the geoid from its zone uses the zone's.
    auto own = siteOnZone();
    auto wgs = csdb::NewRecord(csdb::kWgs84Datum);
    auto separation = csdb::NewRecord(csdb::kConstantSeparation);
    separation->SetReal("Separation", 12.5);
    own->datum = wgs;
    own->geoid = separation;
    // The zone has no geoid while the site has one and still says to use the system's. The result
    // must be empty: the flag decides, not the presence of a geoid on the site.
    own->zone->geoid = nullptr;
    EXPECT_EQ(csdb::PartsOf(*own, nullptr, nullptr).geoid, nullptr);
    own->SetReal("Use System Geoid", 0);
    // The parts are plain pointers to records that own, wgs and separation keep alive. The zone
    // still comes from the site's zone although the datum is now the site's own.
    const csdb::SystemParts parts = csdb::PartsOf(*own, nullptr, nullptr);
    EXPECT_EQ(parts.datum, wgs.get());
    EXPECT_EQ(parts.geoid, separation.get());
    EXPECT_EQ(parts.zone, own->zone.get());
    // A site without a coordinate system has no block.
    auto lost = siteOnZone();
    lost->zone.reset();
    // The result is kFailed and not kVersion, because no other block version would help a site
    // that has lost its zone.
    EXPECT_EQ(csdb::BuildBlock(*lost, nullptr, nullptr, 1.1, ".", block, &error), csdb::BlockResult::kFailed);
}

}  // namespace

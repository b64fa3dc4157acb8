// Records through the coordinate system database component: the seed database loaded, every key
// finding its record again, saved and reloaded records equal pairwise.
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tests/RecordTestUtil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace recordtest;
using suite_testing::TempDir;

// The constructor of this one static object registers the component classes during static
// initialisation, before the tests run, so the loads, saves and object creation below need no
// setup of their own.
struct Registered {
    Registered() { csdb::RegisterComponentClasses(); }
} registered;

// Each call loads a separate copy of the seed, so a test may change one without touching another.
// A failed load is reported here but does not stop the test, which is why callers assert on the
// pointer before using it.
std::unique_ptr<tMiroskDatabase> loadSeed()
{
    std::unique_ptr<tMiroskDatabase> db;
    // Adjacent literals merge, so the empty u"" turns the narrow path macro into a char16_t text
    // here, while sqliteCount takes the same macro as a narrow string.
    const tExchangeResult hr = LoadDatabaseFile(u"" CSRECORDS_SEED_FILE_U, db);
    EXPECT_GE(hr, 0) << std::hex << hr;
    return db;
}

// The number of rows sqlite3 counts in a query over a database file.
int sqliteCount(const std::string& file, const std::string& query)
{
    const std::string command = "sqlite3 '" + file + "' \"" + query + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int n = -1;
    // Output that does not start with a number, for example when the command could not run, gives
    // -1 just as a failed pipe does. No record count is negative, so the comparison fails instead
    // of passing by chance.
    if (std::fscanf(pipe, "%d", &n) != 1)
        n = -1;
    pclose(pipe);
    return n;
}

TEST(Exchange, SeedLoadsKeysFindTheirRecordsAndSavedRecordsReloadEqual)
{
    std::unique_ptr<tMiroskDatabase> seed = loadSeed();
    ASSERT_TRUE(seed);
    EXPECT_EQ(seed->Ellipsoids().size(), 6u);
    EXPECT_EQ(seed->DatumTransformations().size(), 9u);
    EXPECT_EQ(seed->ZoneGroups().size(), 5u);
    // The rows are counted by a second reader, independent of the loader, so a row the loader
    // skipped shows up as a difference.
    EXPECT_EQ(seed->Count(), sqliteCount(CSRECORDS_SEED_FILE_U, "SELECT count(*) FROM record"));
    // Every zone has its group, datum and the datum its ellipsoid; every key finds its record.
    for (tMiroskDatabaseRecord* r : seed->Zones()) {
        auto* z = static_cast<tZoneRecord*>(r);
        ASSERT_TRUE(z->ZoneGroup()) << vorna::ToNarrow(z->Name());
        ASSERT_TRUE(z->Datum()) << vorna::ToNarrow(z->Name());
        // A zone may stand on the record for no datum conversion, and that kind is not asked for
        // an ellipsoid.
        if (z->Datum()->TypeOf() != typeid(tNoDatumConversionRecord)) {
            EXPECT_TRUE(z->Datum()->Ellipsoid()) << vorna::ToNarrow(z->Name());
        }
    }
    for (std::int32_t i = 0; i < seed->Count(); ++i) {
        tMiroskDatabaseRecord* found = nullptr;
        const tCharString key = seed->RecordAt(i)->Key();
        ASSERT_TRUE(seed->FindByKey(key, found)) << key;
        // Comparing addresses also shows that the keys of the seed are unique: of two records with
        // one key, the lookup could return just one, and the other would fail here.
        EXPECT_EQ(found, seed->RecordAt(i)) << key;
    }

    TempDir dir;
    const std::string path = dir.path() + "/copy.csw";
    ASSERT_GE(SaveDatabaseFile(*seed, vorna::ToWide(path)), 0);
    EXPECT_EQ(sqliteCount(path, "SELECT count(*) FROM record"), seed->Count());
    std::unique_ptr<tMiroskDatabase> back;
    ASSERT_GE(LoadDatabaseFile(vorna::ToWide(path), back), 0);
    ASSERT_EQ(back->Count(), seed->Count());
    for (std::int32_t i = 0; i < seed->Count(); ++i) {
        tMiroskDatabaseRecord* found = nullptr;
        const tMiroskDatabaseRecord* r = seed->RecordAt(i);
        // Records are paired by key and not by position, so the order in which the reloaded
        // database holds them does not matter.
        ASSERT_TRUE(back->FindByKey(r->Key(), found)) << r->Key();
        // This is the strict comparison: 0 lets default marks, display settings and working areas
        // count, and 1 lets the geoid separation count. Names and the hidden mark get checks of
        // their own.
        EXPECT_NE(r->IsSame(*found, 0, 1), 0) << r->Key();
        EXPECT_EQ(r->Name(), found->Name());
        EXPECT_EQ(r->Hidden(), found->Hidden());
    }
    ReleaseClassObjectCache();
}

TEST(Exchange, UserRecordsOfEveryKindTravel)
{
    tMiroskDatabase db;
    auto* e = new tEllipsoidRecord(userBlock("E", u"Ellipsoid"), 6378388, 6356911.946);
    // Add hands the record over to the database, so e stays usable as a reference target as long
    // as db lives. Targets are added before the records that refer to them.
    db.Add(e);
    tDatumCreationBlock b;
    static_cast<tRecordCreationBlock&>(b) = userBlock("M", u"Molodensky");
    b.Ellipsoid = e;
    b.IsDefault = 1;
    auto* m = new tMolodenskyRecord(b, 0, tVector3(-87, -98, -121));
    db.Add(m);
    // Assigning through the base reference replaces just the common part of the block. Ellipsoid
    // and IsDefault keep their values, so the grid also refers to e and is also marked default.
    static_cast<tRecordCreationBlock&>(b) = userBlock("G", u"Grid");
    auto* grid = new tDatumGridRecord(b, u"a.las", u"a.los");
    grid->HeightGridFileName(u"a.hgt");
    db.Add(grid);
    auto* geoid = new tSiteCalibrationGeoidRecord(userBlock("SC", u"Calibrated"), tVector3(4e6, 3e5, 4.9e6), 1.5, 1e-6,
                                                  -2e-6, 1.00001);
    db.Add(geoid);
    auto* group = new tZoneGroupRecord(userBlock("GRP", u"Group"), tAziParameters());
    db.Add(group);
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("OM", u"Oblique");
    zb.ZoneGroup = group;
    zb.Datum = m;
    zb.GeoidModel = geoid;
    zb.HasWorkingArea = 1;
    zb.AreaSouth = 0.1;
    zb.AreaNorth = 0.2;
    zb.AreaWest = 0.3;
    zb.AreaEast = 0.4;
    // Unit and direction are display settings; they are set to values of their own here so that
    // losing them on the way would show in the strict comparison below.
    zb.AziParameters.HorizontalUnit(7);
    zb.AziParameters.IncreasesWest(1);
    db.Add(new tObliqueMercatorAngleZoneRecord(zb, 0.9, 0.2, 1, 0.8, 100, 200, 0.9999, 1, 0));
    // Again just the common part changes: group, working area and display settings carry over from
    // the oblique zone to the Lambert and Denmark zones.
    static_cast<tRecordCreationBlock&>(zb) = userBlock("LCC", u"Lambert");
    zb.Datum = grid;
    // A constant separation of 31.5 takes the place of the geoid record, so both ways of giving a
    // zone its geoid are saved and reloaded. The Denmark zone below inherits this setting.
    zb.GeoidModel = nullptr;
    zb.GeoidSeparation = 31.5;
    db.Add(new tLambertTwoParallelZoneRecord(zb, 0.8, 0.05, 0.85, 0.77, 6.6e6, 7e5));
    static_cast<tRecordCreationBlock&>(zb) = userBlock("DK", u"Denmark");
    db.Add(new tDenmarkZoneRecord(zb, 3));
    static_cast<tRecordCreationBlock&>(zb) = userBlock("GP", u"Grid projection");
    auto* gp = new tGridProjectionZoneRecord(tGridProjectionZoneRecord());
    gp->Name(u"Grid projection");
    gp->ExportName("GP");
    // The group is needed twice: without one a zone's key is empty, so it could not be looked up
    // after reloading, and a zone without its group is refused by the conversion to a component
    // record.
    gp->SetZoneGroup(group);
    gp->SetDatum(m);
    gp->UsesCombinedGridFile(0);
    gp->LatitudeGridFile(u"p.lat");
    gp->LongitudeGridFile(u"p.lon");
    db.Add(gp);
    // Runs after the last Add, when each target has its final position, and gives the references
    // the index of the record they point to.
    db.IndexAllReferences();

    TempDir dir;
    const std::string path = dir.path() + "/user.csw";
    ASSERT_GE(SaveDatabaseFile(db, vorna::ToWide(path)), 0);
    std::unique_ptr<tMiroskDatabase> back;
    ASSERT_GE(LoadDatabaseFile(vorna::ToWide(path), back), 0);
    ASSERT_EQ(back->Count(), db.Count());
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        tMiroskDatabaseRecord* found = nullptr;
        const tMiroskDatabaseRecord* r = db.RecordAt(i);
        ASSERT_TRUE(back->FindByKey(r->Key(), found)) << r->Key();
        EXPECT_NE(r->IsSame(*found, 0, 1), 0) << r->Key();
        EXPECT_EQ(r->Note(), found->Note());
    }
    tMiroskDatabaseRecord* found = nullptr;
    ASSERT_TRUE(back->FindByKey(e->Key(), found));
    // The axis is compared exactly, without a tolerance, so it has to survive saving and reloading
    // with no rounding at all.
    EXPECT_EQ(static_cast<tEllipsoidRecord*>(found)->SemiMinorAxis(), 6356911.946);
    ASSERT_TRUE(back->FindByKey(grid->Key(), found));
    EXPECT_EQ(found->MinimumVersion(), 1.2);

    // A zone without its group and a kind without a component class are refused.
    IUnknown* com = nullptr;
    tTransverseMercatorZoneRecord lone;
    EXPECT_LT(ToComRecord(lone, &com), 0);
    tLatLongZoneRecord latLong;
    // The group is set so that this refusal is down to the kind of the record and not to the
    // missing group tested just before.
    latLong.SetZoneGroup(group);
    EXPECT_LT(ToComRecord(latLong, &com), 0);
    EXPECT_EQ(com, nullptr);
    std::unique_ptr<tMiroskDatabase> none;
    EXPECT_LT(LoadDatabaseFile(vorna::ToWide(dir.path() + "/missing.csw"), none), 0);
    EXPECT_FALSE(none);
    ReleaseClassObjectCache();
}

}  // namespace

namespace {

// Collects what the two upgrade callbacks receive, reached through their void context. The pairs
// are copied so that they can be examined after the upgrade has returned, and a later call
// overwrites an earlier one. Both callbacks return answer: 1 lets the upgrade go on, 0 declines.
struct Calls {
    int obsoleteCalls = 0, changedCalls = 0;
    tRecordListPair obsolete, changed;
    int answer = 1;
};

int onObsolete(const tRecordListPair& pair, void* context)
{
    auto* c = static_cast<Calls*>(context);
    ++c->obsoleteCalls;
    c->obsolete = pair;
    return c->answer;
}

int onChanged(const tRecordListPair& pair, void* context)
{
    auto* c = static_cast<Calls*>(context);
    ++c->changedCalls;
    c->changed = pair;
    return c->answer;
}

// Finds the first system record with this number, or null. The system test comes first so that a
// user record carrying the same number is passed over.
tMiroskDatabaseRecord* bySystemNumber(const tMiroskDatabase& db, std::int32_t number)
{
    for (std::int32_t i = 0; i < db.Count(); ++i)
        if (db.RecordAt(i)->IsSystem() && db.RecordAt(i)->SystemNumber() == number)
            return db.RecordAt(i);
    return nullptr;
}

// The old database is the one asked to upgrade, but the result is built in the fresh one: its
// system records stay and the user records of the old one are brought over, with their references
// turned to records of the new database.
TEST(Upgrade, AUserDatabaseMovesOntoAChangedSeed)
{
    std::unique_ptr<tMiroskDatabase> old = loadSeed();
    std::unique_ptr<tMiroskDatabase> fresh = loadSeed();
    ASSERT_TRUE(old && fresh);

    // In the new seed one seven parameter transformation changed.
    auto* sevenNew = static_cast<tSevenParameterRecord*>(fresh->SevenParameterRecords().front());
    // The number is noted because the same transformation has to be found in the old database too,
    // where it is another object with the old values.
    const std::int32_t changedNumber = sevenNew->SystemNumber();
    // Adding 1 to X is enough to make the two versions of this system record differ, while its
    // number, and so its identity, stays the same.
    sevenNew->Translation(tVector3(sevenNew->Translation().X() + 1, sevenNew->Translation().Y(), sevenNew->Translation().Z()));
    // The old seed had a system ellipsoid the new one dropped, used by a user transformation, and
    // one nobody uses.
    auto* gone = new tEllipsoidRecord(systemBlock(30001, u"Gone"), 6378000, 6357000);
    old->Add(gone);
    old->Add(new tEllipsoidRecord(systemBlock(30002, u"Unused"), 6378001, 6357001));
    tDatumCreationBlock b;
    static_cast<tRecordCreationBlock&>(b) = userBlock("MYDATUM", u"My datum");
    b.Ellipsoid = gone;
    auto* userDatum = new tMolodenskyRecord(b, 0, tVector3(1, 2, 3));
    old->Add(userDatum);
    // A user zone on the changed system transformation, in a hidden system group.
    auto* sevenOld = static_cast<tSevenParameterRecord*>(bySystemNumber(*old, changedNumber));
    tZoneGroupRecord* group = static_cast<tZoneGroupRecord*>(old->ZoneGroups().front());
    group->Hidden(1);
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("MYZONE", u"My zone");
    zb.ZoneGroup = group;
    zb.Datum = sevenOld;
    old->Add(new tTransverseMercatorZoneRecord(zb, 0, 0.1, 0, 500000, 0.9996));
    // Two user namesakes of a system transformation, the second marked default.
    for (int i = 0; i < 2; ++i) {
        static_cast<tRecordCreationBlock&>(b) = userBlock(sevenOld->ExportName().c_str(), i ? u"Twin b" : u"Twin a");
        b.Ellipsoid = sevenOld->Ellipsoid();
        // The loop index serves as default mark and below as X shift, so Twin b is marked and the
        // twins differ from each other.
        b.IsDefault = i;
        old->Add(new tSevenParameterRecord(b, 0, tVector3(i, 0, 0), tVector3(), 1));
    }
    // Taken before the upgrade, because the fresh database itself grows.
    const std::int32_t freshCount = fresh->Count();

    Calls calls;
    ASSERT_EQ(old->Upgrade(*fresh, onObsolete, onChanged, &calls), 1);
    // Only the obsolete record that a user record needs is shown, with that record.
    EXPECT_EQ(calls.obsoleteCalls, 1);
    // The obsolete record leads the list and the user record that needs it follows. The ellipsoid
    // nobody uses does not appear, although it is just as obsolete.
    EXPECT_EQ(calls.obsolete.Records, (tRecordList{gone, userDatum}));
    EXPECT_EQ(calls.changed.Records.front(), sevenOld);
    // The new database: its own records, then the user records (the dropped ellipsoid now one of
    // them), references into the new database only.
    EXPECT_EQ(fresh->Count(), freshCount + 5);
    tMiroskDatabaseRecord* found = nullptr;
    ASSERT_TRUE(fresh->FindByKey(userDatum->Key(), found));
    auto* movedDatum = static_cast<tMolodenskyRecord*>(found);
    ASSERT_TRUE(movedDatum->Ellipsoid());
    EXPECT_EQ(movedDatum->Ellipsoid()->IsSystem(), 0);
    EXPECT_EQ(movedDatum->Ellipsoid()->Name(), u"Gone");
    // The zone is expected last although the twins were added to the old database after it:
    // transformations are placed ahead of the zones that may refer to them.
    auto* movedZone = static_cast<tZoneRecord*>(fresh->RecordAt(fresh->Count() - 1));
    EXPECT_EQ(movedZone->Name(), u"My zone");
    // Comparing with sevenNew by address shows that the user zone now stands on the changed
    // transformation and not on a copy of the old one.
    EXPECT_EQ(movedZone->Datum(), sevenNew);
    EXPECT_EQ(movedZone->ZoneGroup(), bySystemNumber(*fresh, group->SystemNumber()));
    // The test set the hidden mark on the old group, so finding it on the new group of the same
    // number shows that the user's choice was carried over.
    EXPECT_EQ(movedZone->ZoneGroup()->Hidden(), 1);
    for (std::int32_t i = 0; i < fresh->Count(); ++i) {
        tRecordList refs;
        fresh->RecordAt(i)->CollectReferences(refs);
        // Each reference is looked up by address among the new records. One still leading into the
        // old database would dangle as soon as that is destroyed.
        for (tMiroskDatabaseRecord* r : refs) {
            bool inNew = false;
            for (std::int32_t j = 0; j < fresh->Count() && !inNew; ++j)
                inNew = fresh->RecordAt(j) == r;
            EXPECT_TRUE(inNew) << vorna::ToNarrow(fresh->RecordAt(i)->Name());
        }
    }
    // User namesakes of a system transformation are renamed on the way; a transformation without
    // namesake is no one's default.
    int twins = 0;
    for (tMiroskDatabaseRecord* r : fresh->DatumTransformations())
        if (r->Name().substr(0, 4) == u"Twin") {
            ++twins;
            // The suffix counts upwards: Twin a clashes with the system transformation and takes
            // (1), then Twin b finds (1) in use and takes (2). For Twin a the display name carries
            // the same suffix.
            EXPECT_EQ(r->ExportName(), sevenNew->ExportName() + (r->Name() == u"Twin a (1)" ? " (1)" : " (2)"));
            // Twin b had its default mark set in the old database, so 0 here shows that the move
            // cleared it.
            EXPECT_EQ(static_cast<tDatumConversionRecord*>(r)->IsDefault(), 0);
        }
    EXPECT_EQ(twins, 2);

    // Declining the obsolete records stops everything.
    std::unique_ptr<tMiroskDatabase> again = loadSeed();
    std::unique_ptr<tMiroskDatabase> other = loadSeed();
    auto* lost = new tEllipsoidRecord(systemBlock(30003, u"Lost"), 6378000, 6357000);
    again->Add(lost);
    static_cast<tRecordCreationBlock&>(b) = userBlock("ON LOST", u"On lost");
    b.Ellipsoid = lost;
    // The block still holds the mark from the second twin, so it is taken back before the block is
    // used again.
    b.IsDefault = 0;
    again->Add(new tMolodenskyRecord(b, 0, tVector3(1, 2, 3)));
    Calls no;
    no.answer = 0;
    const std::int32_t otherCount = other->Count();
    EXPECT_EQ(again->Upgrade(*other, onObsolete, onChanged, &no), 0);
    EXPECT_EQ(no.changedCalls, 0);
    EXPECT_EQ(other->Count(), otherCount);
    // The refusal comes before anything is changed: no question about changed records follows, the
    // target keeps its count, and the obsolete ellipsoid has not been turned into a user record.
    EXPECT_EQ(lost->IsSystem(), 1);
}

}  // namespace

namespace {

// Each checked zone makes a round trip: record to component system, system to a block of bytes,
// block to a parsed component record, and that back to a record which must equal the first.
TEST(ComSystem, ComponentBlocksParseBackToEqualRecords)
{
    std::unique_ptr<tMiroskDatabase> seed = loadSeed();
    ASSERT_TRUE(seed);
    int checked = 0;
    for (tMiroskDatabaseRecord* r : seed->Zones()) {
        auto* zone = static_cast<tZoneRecord*>(r);
        // One zone of each datum transformation kind the seed holds, and a few others.
        if (checked >= 6 && zone->TypeOf() == typeid(tTransverseMercatorZoneRecord))
            continue;
        tComSystem system(zone, nullptr, nullptr, kGeoNull);
        ASSERT_TRUE(system.System());
        const std::vector<std::uint8_t> block = system.Csib(1.4);
        ASSERT_FALSE(block.empty()) << vorna::ToNarrow(zone->Name());

        _com_ptr_t<csdb::ICsdCsib> csib;
        ASSERT_GE(csib.CreateInstance("Corvane.CoordinateSystemDatabase.CSIB"), 0);
        VARIANT bytes;
        VariantInit(&bytes);
        bytes.vt = VT_ARRAY | VT_UI1;
        bytes.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
        void* data = nullptr;
        // The array has to be locked while its memory is written and unlocked again before
        // VariantClear, which destroys the array along with the variant and cannot do so while it
        // is locked.
        ASSERT_GE(SafeArrayAccessData(bytes.parray, &data), 0);
        std::memcpy(data, block.data(), block.size());
        SafeArrayUnaccessData(bytes.parray);
        csdb::ICsdRecord* parsed = nullptr;
        ASSERT_GE(csib->Parse(bytes, &parsed), 0) << vorna::ToNarrow(zone->Name());
        VariantClear(&bytes);
        // Parse hands over a reference of its own; false makes the wrapper take that one over
        // without adding another, so the record is released exactly once.
        _com_ptr_t<csdb::ICsdRecord> parsedRecord(parsed, false);

        tMiroskDatabase scratch;
        std::unique_ptr<tMiroskDatabaseRecord> back;
        ASSERT_GE(RecordFromComRecord(*seed, parsed, false, back), 0);
        auto* backZone = static_cast<tZoneRecord*>(back.get());
        // Building the wrapper from another interface type queries the record for its zone
        // interface and holds a separate reference to it.
        _com_ptr_t<csdb::ICsdZone> comZone(parsed);
        csdb::ICsdZoneGroup* group = nullptr;
        ASSERT_GE(comZone->get_ZoneGroup(&group), 0);
        _com_ptr_t<csdb::ICsdZoneGroup> groupRecord(group, false);
        tMiroskDatabaseRecord* found = nullptr;
        ASSERT_GE(FindComRecord(*seed, group, found), 0);
        // The group is set by hand to the matching seed record. Without a group the key would be
        // empty and could not equal the key of the seed zone.
        backZone->SetZoneGroup(static_cast<tZoneGroupRecord*>(found));
        // Blocks carry the working area in their own form (longitudes 0 to 2 pi), so display settings
        // and area are left out of the comparison.
        EXPECT_NE(zone->IsSame(*backZone, 1, 1), 0) << vorna::ToNarrow(zone->Name());
        EXPECT_EQ(backZone->Key(), zone->Key());
        ++checked;
    }
    // Guards the loop itself: if the filter let too few zones through, the comparisons above would
    // prove little. Ten means at least four beyond the unconditional six.
    EXPECT_GE(checked, 10);

    // Without the geoid part, and refused for a zone without group.
    auto* zone = static_cast<tZoneRecord*>(seed->Zones().front());
    // A constant separation of 25 becomes a geoid record of the system. It changes the full block,
    // while the block without geoid is byte for byte the one built from a null separation.
    tComSystem withSeparation(zone, nullptr, nullptr, 25.0);
    ASSERT_TRUE(withSeparation.GeoidRecord());
    EXPECT_NE(withSeparation.Csib(1.1), withSeparation.CsibWithoutGeoid(1.1));
    EXPECT_EQ(withSeparation.CsibWithoutGeoid(1.1), tComSystem(zone, nullptr, nullptr, kGeoNull).Csib(1.1));
    tTransverseMercatorZoneRecord lone;
    EXPECT_FALSE(tComSystem(&lone, nullptr, nullptr, kGeoNull).System());
    ReleaseClassObjectCache();
}

}  // namespace

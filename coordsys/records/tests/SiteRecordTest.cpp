// Site records: stream forms and their cuts, calibration point pairs, sameness, where a zone based
// site takes its datum and geoid from, the trip through the component and the export files.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/exportfile/Harmune.h"
#include "coordsys/records/DatabaseExport.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tests/RecordTestUtil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace recordtest;
using suite_testing::TempDir;

// Registers the class during static initialisation, before main starts the tests, so that no test
// depends on another one having run first.
struct StHarmuneRegistered {
    StHarmuneRegistered() { harmune::RegisterHarmuneClass(); }
} stHarmuneRegistered;

// Plain data for one calibration point pair. The first name may be null, which stands for an
// absent name and is kept apart from an empty one when the pair is built.
struct StPair {
    const char16_t* first;
    const char16_t* second;
    double c[6];
    bool flag;
    BYTE code;
};

// A component container holding the pairs.
IUnknown* stContainer(std::initializer_list<StPair> pairs)
{
    // The point pairs have no container class of their own here: a zone based site record of the
    // component is created and used through its pair interface alone.
    _com_ptr_t<csdb::ICsdPointPairs> container;
    EXPECT_EQ(container.CreateInstance("Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord"), S_OK);
    for (const StPair& p : pairs) {
        _com_ptr_t<csdb::ICsdPairCoordinates> pair;
        EXPECT_EQ(pair.CreateInstance("Corvane.CoordinateSystemDatabase.CalibrationPointPair"), S_OK);
        // Asks the same pair object for its second interface, so the names, flag and code set here
        // belong to the pair that gets its coordinates below.
        _com_ptr_t<csdb::ICsdPairProperties> props(pair);
        // An absent name goes in as a null string and not as an empty one. The temporary _bstr_t
        // lives until the call has ended, so its raw pointer stays valid for the call.
        props->put_FirstName(p.first ? _bstr_t(p.first).GetBSTR() : nullptr);
        props->put_SecondName(_bstr_t(p.second).GetBSTR());
        props->put_Flag(p.flag ? VARIANT_TRUE : VARIANT_FALSE);
        props->put_UseCode(p.code);
        pair->SetCoordinates(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5]);
        EXPECT_EQ(container->AddPair(pair), S_OK);
    }
    // Hands the reference over to the caller, who must adopt it, wrap it in a smart pointer
    // without adding a reference, or release it.
    return container.Detach();
}

// Returns -1 for a null container or one without the pair interface, which keeps "no container"
// apart from an empty one with 0. The smart pointer takes and drops its own reference, so the
// caller's is left as it was.
LONG stPairCount(IUnknown* container)
{
    _com_ptr_t<csdb::ICsdPointPairs> c(container);
    LONG n = -1;
    if (c)
        c->get_PairCount(&n);
    return n;
}

// Both names of each pair have two characters, and this first pair has its flag set. The byte
// offset in PointPairCountMatchesThePairsThatFollow relies on both.
const StPair kPairA = {u"P1", u"G1", {1, 2, 3, 4, 5, 6}, true, 3};
const StPair kPairB = {u"P2", u"G2", {10, 20, 30, 40, 50, 60}, false, 0};
const StPair kPairC = {u"P3", u"G3", {7, 8, 9, 10, 11, 12}, true, 1};

// A container that hands out its pairs until pair `failAt`, whose request fails.
class StFailingPairs final : public ComObject<csdb::ICsdPointPairs> {
public:
    // The member takes its own reference to the real container, so the creator may release its
    // reference afterwards.
    StFailingPairs(IUnknown* real, LONG failAt) : real_(real), failAt_(failAt) {}
    // Reports the full count even though one pair will fail, so a writer that trusted this number
    // would announce more pairs than it can deliver.
    HRESULT get_PairCount(LONG* n) override { return real_->get_PairCount(n); }
    HRESULT get_Pair(LONG i, csdb::ICsdPairCoordinates** p) override
    {
        // Pairs are counted from 1 here: with failAt at 2, the first is still handed out and the
        // second fails.
        return i == failAt_ ? E_FAIL : real_->get_Pair(i, p);
    }
    HRESULT AddPair(IUnknown*) override { return E_NOTIMPL; }
    HRESULT AddPairsOf(csdb::ICsdPointPairs*) override { return E_NOTIMPL; }
    HRESULT RemovePair(LONG) override { return E_NOTIMPL; }
    HRESULT ClearPairs() override { return E_NOTIMPL; }

private:
    _com_ptr_t<csdb::ICsdPointPairs> real_;
    LONG failAt_;
};

// A small database: an ellipsoid, two datum transformations, a geoid grid, a zone group, a
// transverse Mercator zone, a zone based site with everything set and a direct calibration.
struct StDatabase {
    // The pointers below reach into this database, so that a test can change a record or compare
    // with it. They are only usable while the StDatabase lives.
    tMiroskDatabase db;
    tEllipsoidRecord* ellipsoid;
    tMolodenskyRecord* datum;
    tMolodenskyRecord* ownDatum;
    tGeoidGridRecord* geoid;
    tZoneGroupRecord* group;
    tTransverseMercatorZoneRecord* zone;
    tZoneBasedSiteRecord* site;
    tDirectSiteCalibrationRecord* direct;

    // The order of the Add calls fixes the indexes that the stream test expects: ellipsoid 0,
    // datum 1, ownDatum 2, geoid 3, group 4, zone 5, site 6, direct 7. A new record should be
    // added after these, or the expected reference indexes must change with it.
    StDatabase()
    {
        ellipsoid = new tEllipsoidRecord(userBlock("INTL", u"International"), 6378388, 6356911.946);
        db.Add(ellipsoid);
        tDatumCreationBlock b;
        static_cast<tRecordCreationBlock&>(b) = userBlock("ED", u"European");
        b.Ellipsoid = ellipsoid;
        datum = new tMolodenskyRecord(b, 0, tVector3(-87, -98, -121));
        db.Add(datum);
        // Assigning through the base class replaces only the naming part of the block. The
        // ellipsoid set above stays, so both transformations use the same one.
        static_cast<tRecordCreationBlock&>(b) = userBlock("LOCAL", u"Local");
        ownDatum = new tMolodenskyRecord(b, 0, tVector3(-80, -90, -100));
        db.Add(ownDatum);
        geoid = new tGeoidGridRecord(userBlock("GG", u"Geoid"), u"G.GGF");
        db.Add(geoid);
        group = new tZoneGroupRecord(userBlock("GRP", u"Group"), tAziParameters());
        db.Add(group);
        tZoneCreationBlock zb;
        static_cast<tRecordCreationBlock&>(zb) = userBlock("TM31", u"Zone 31");
        zb.ZoneGroup = group;
        zb.Datum = datum;
        // The zone has a separation and no geoid model. ZoneBasedSiteLeansOnItsZone looks for this
        // number when a site takes its geoid from the zone.
        zb.GeoidSeparation = 47.5;
        zone = new tTransverseMercatorZoneRecord(zb, 0, 0.05235987755982989, 0, 500000, 0.9996);
        db.Add(zone);

        tLatLongSiteCreationBlock sb;
        static_cast<tRecordCreationBlock&>(sb) = userBlock("DAM", u"Dam");
        // Differs from the datum of the zone on purpose of the data: a site that returned its
        // zone's datum in place of its own would be noticed.
        sb.Datum = ownDatum;
        sb.GeoidModel = geoid;
        sb.HasWorkingArea = 1;
        sb.AreaSouth = 0.8, sb.AreaNorth = 0.81, sb.AreaWest = 0.05, sb.AreaEast = 0.06;
        sb.AziParameters.HorizontalUnit(2);
        sb.AziParameters.IncreasesWest(1);
        tLLHAdjustment llh;
        llh.Translation = tVector3(1.5, -2.5, 3.5);
        llh.Rotation = tVector3(1e-6, 2e-6, -3e-6);
        llh.ScaleFactor = 1.000002;
        sb.LLHAdjustment = llh;
        tSiteAdjustmentParameters a;
        a.PlaneOriginNorthing(5000000);
        a.PlaneOriginEasting(500000);
        a.PlaneTranslationNorth(2.5);
        a.PlaneScaleFactor(1.00001);
        a.HeightHeightAboveOrigin(0.25);
        a.HeightUnitSlopeEast(1e-5);
        // The 0 says that the site does not take the geoid of its zone, as it names its own model
        // in the block.
        site = new tZoneBasedSiteRecord(sb, zone, 0, a);
        site->GroundScaleFactor(1.0000001);
        site->FalseNorthingOffset(-100);
        site->HasSiteLocation(1);
        site->SetSiteLocation(0.805, 0.055, 120.0);
        site->IsComputedScaleFactor(1);
        // Called after the setters, because the minimum version depends on the ground coordinates
        // set above, which bring it to 1.4.
        site->UpdateMinimumVersion();
        // The site takes over the reference that stContainer returns, so nothing is released here.
        site->AdoptPointPairs(stContainer({kPairA, kPairB}));
        db.Add(site);

        tSiteCreationBlock db2;
        static_cast<tRecordCreationBlock&>(db2) = userBlock("QUARRY", u"Quarry");
        db2.GeoidSeparation = 25.0;
        tSiteTransformationParameters t;
        t.SetOrigin(tVector3(4000000, 300000, 4900000));
        t.TranslationX(10), t.TranslationY(-20), t.TranslationZ(5);
        t.RotationX(1e-6), t.RotationY(-1e-6), t.RotationZ(2e-6), t.ScaleFactor(1.00001);
        direct = new tDirectSiteCalibrationRecord(db2, t);
        // An empty container and not none at all: reading a site always gives a container, and a
        // comparison that includes the pairs treats the two as different.
        direct->AdoptPointPairs(stContainer({}));
        db.Add(direct);
        // Must come after the last Add. The streams carry references as indexes, and this call
        // works them out from the record pointers.
        db.IndexAllReferences();
    }
};

// Reads a record from the first length bytes, which may be fewer than the vector holds. The error
// is taken after the constructor has run, and the record is returned even when reading failed.
template <class R>
std::unique_ptr<R> stRead(const std::vector<std::uint8_t>& bytes, std::size_t length, std::int32_t& error)
{
    vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(length));
    auto r = std::make_unique<R>(in);
    error = in.Error();
    return r;
}

// Checks one record through write, read, write again, and then all shorter lengths. The ASSERT
// only leaves this helper; the calling test goes on with its next record.
template <class R>
void stExpectRoundTripAndCuts(const tMiroskDatabaseRecord& record)
{
    const std::vector<std::uint8_t> bytes = bytesOf(record);
    // Starts at a value that neither check expects, so a read that did not report its error could
    // not pass by chance.
    std::int32_t error = -1;
    auto back = stRead<R>(bytes, bytes.size(), error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(bytesOf(*back), bytes);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        stRead<R>(bytes, n, error);
        EXPECT_EQ(error, 1) << "cut at " << n;
    }
}

TEST(SiteRecords, StreamFormsReadBackAndEveryCutFails)
{
    StDatabase s;
    stExpectRoundTripAndCuts<tZoneBasedSiteRecord>(*s.site);
    stExpectRoundTripAndCuts<tDirectSiteCalibrationRecord>(*s.direct);
    tLatLongSiteRecord latLong;
    latLong.SetDatum(s.datum);
    stExpectRoundTripAndCuts<tLatLongSiteRecord>(latLong);

    // What the zone based site's stream carries, read back in place.
    std::int32_t error = -1;
    const std::vector<std::uint8_t> bytes = bytesOf(*s.site);
    auto back = stRead<tZoneBasedSiteRecord>(bytes, bytes.size(), error);
    // These are positions in the database of StDatabase, where the zone was added sixth, the
    // site's own transformation third and the geoid fourth.
    EXPECT_EQ(back->ZoneReference().Index, 5);
    EXPECT_EQ(back->DatumReference().Index, 2);
    EXPECT_EQ(back->GeoidReference().Index, 3);
    // The site has its own geoid model, so no separation goes with it.
    EXPECT_EQ(back->OwnGeoidSeparation(), kGeoNull);
    EXPECT_EQ(stPairCount(back->PointPairs()), 2);
    // Reading builds a new container, so the pairs are compared by content and not by pointer.
    EXPECT_TRUE(SamePointPairs(back->PointPairs(), s.site->PointPairs()));
    ASSERT_TRUE(back->LLHAdjustment());
    EXPECT_TRUE(*back->LLHAdjustment() == *s.site->LLHAdjustment());
    EXPECT_TRUE(back->SiteAdjustment() == s.site->SiteAdjustment());
    EXPECT_EQ(back->SiteLocationHeight(), 120.0);
    EXPECT_EQ(back->MinimumVersion(), 1.4);
    auto direct = stRead<tDirectSiteCalibrationRecord>(bytesOf(*s.direct), bytesOf(*s.direct).size(), error);
    EXPECT_TRUE(direct->Transformation() == s.direct->Transformation());
    EXPECT_EQ(direct->GeoidSeparation(), 25.0);
    EXPECT_EQ(direct->MinimumVersion(), 1.1);

    // A site without a container writes no pairs and reads back with an empty container.
    tDirectSiteCalibrationRecord bare;
    auto bareBack = stRead<tDirectSiteCalibrationRecord>(bytesOf(bare), bytesOf(bare).size(), error);
    EXPECT_EQ(stPairCount(bareBack->PointPairs()), 0);
    // Having no container and having an empty one give the same bytes, a count of zero. The
    // difference between the two is therefore lost in the stream.
    EXPECT_EQ(bytesOf(*bareBack), bytesOf(bare));
    ReleaseClassObjectCache();
}

TEST(SiteRecords, PointPairCountMatchesThePairsThatFollow)
{
    // The component fails on the second of three pairs: the first is written with a count of 1
    // and the write is reported as failed.
    IUnknown* real = stContainer({kPairA, kPairB, kPairC});
    // Wraps the real container so that its second pair fails while it still reports three.
    auto* failing = new StFailingPairs(real, 2);
    _com_ptr_t<csdb::ICsdPointPairs> hold(static_cast<csdb::ICsdPointPairs*>(failing));
    // Only after the wrapper has taken its own reference; released before that, the container
    // would be gone.
    real->Release();
    vorna::tDynamicMemoryOutputStream out(64);
    WritePointPairs(hold, out);
    EXPECT_EQ(out.Error(), 1);
    std::int32_t count = 0;
    // The count is the first 4 bytes of the form. It has to be 1, the number of pairs really
    // written, and not the 3 that the container reports.
    std::memcpy(&count, out.Buffer(), 4);
    EXPECT_EQ(count, 1);
    {
        vorna::tMemoryInputStream in(out.Buffer(), out.Size());
        // The false takes over the returned reference without adding another. Left out, the
        // container would never be freed.
        _com_ptr_t<IUnknown> back(ReadPointPairs(in), false);
        EXPECT_EQ(in.Error(), 0);
        // Together with the clear error this shows that the partial output is a complete form in
        // itself: one pair is announced, one is read and nothing is left over.
        EXPECT_EQ(in.Offset(), out.Size());
        EXPECT_TRUE(SamePointPairs(back, _com_ptr_t<IUnknown>(stContainer({kPairA}), false)));
    }

    // Every announced pair is read; a stream that ends before the last one fails and gives none.
    vorna::tDynamicMemoryOutputStream whole(64);
    _com_ptr_t<IUnknown> three(stContainer({kPairA, kPairB, kPairC}), false);
    WritePointPairs(three, whole);
    ASSERT_EQ(whole.Error(), 0);
    for (std::uint32_t n = 0; n < whole.Size(); ++n) {
        vorna::tMemoryInputStream in(whole.Buffer(), n);
        _com_ptr_t<IUnknown> back(ReadPointPairs(in), false);
        EXPECT_EQ(in.Error(), 1) << n;
        // A cut after the first or second pair must not give a container with just those pairs, as
        // the caller could not tell it from a complete one.
        EXPECT_FALSE(back) << n;
    }

    // A flag stored as 2 is not set.
    std::vector<std::uint8_t> bytes(whole.Buffer(), whole.Buffer() + whole.Size());
    // Works out to 4 + 8 + 8 + 48 = 68, the flag byte of the first pair.
    const std::size_t flagAt = 4 + 4 + 2 * 2 + 4 + 2 * 2 + 6 * 8;  // count, two names of two characters, coordinates
    // Confirms the offset before the byte is changed: the flag of the first pair is set, so it
    // must be stored as 1.
    ASSERT_EQ(bytes[flagAt], 1);
    bytes[flagAt] = 2;
    vorna::tMemoryInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    _com_ptr_t<IUnknown> back(ReadPointPairs(in), false);
    // The expected pair differs from the stored one in the flag alone, so the odd value must
    // neither fail the read nor disturb the pairs after it.
    StPair unflagged = kPairA;
    unflagged.flag = false;
    EXPECT_TRUE(SamePointPairs(back, _com_ptr_t<IUnknown>(stContainer({unflagged, kPairB, kPairC}), false)));
    ReleaseClassObjectCache();
}

// Makes clones that differ from the original in one respect each, then compares each pair of
// records with the display flag clear and set.
TEST(SiteRecords, Sameness)
{
    StDatabase s;
    auto copy = [](const tMiroskDatabaseRecord* r) {
        return std::unique_ptr<tMiroskDatabaseRecord>(r->Clone());
    };
    auto asSite = [](std::unique_ptr<tMiroskDatabaseRecord>& r) { return static_cast<tSiteRecord*>(r.get()); };

    auto clone = copy(s.site);
    auto area = copy(s.site);
    asSite(area)->SetArea(0.7, 0.71, 0.05, 0.06);
    auto inForce = copy(s.site);
    // Only switches the working area off and leaves its four edges as they are. The records still
    // count as the same, unlike the case above, where the edges differ.
    asSite(inForce)->HasWorkingArea(0);
    auto swapped = copy(s.site);
    asSite(swapped)->AdoptPointPairs(stContainer({kPairB, kPairA}));
    // Two copies of one pair, whose first name is once null and once empty. They are compared with
    // each other, and the difference must not count.
    StPair absentName = kPairA;
    absentName.first = nullptr;
    StPair emptyName = kPairA;
    emptyName.first = u"";
    auto absent = copy(s.site);
    asSite(absent)->AdoptPointPairs(stContainer({absentName}));
    auto empty = copy(s.site);
    asSite(empty)->AdoptPointPairs(stContainer({emptyName}));
    auto none = copy(s.site);
    asSite(none)->AdoptPointPairs(nullptr);
    auto noPairs = copy(s.site);
    asSite(noPairs)->AdoptPointPairs(stContainer({}));
    auto noLlh = copy(s.site);
    static_cast<tZoneBasedSiteRecord*>(noLlh.get())->LLHAdjustment(std::nullopt);
    auto zeroLlh = copy(s.site);
    // A neutral adjustment is still an adjustment: compared with a site that has none, it gives a
    // different record in both modes.
    static_cast<tZoneBasedSiteRecord*>(zeroLlh.get())->LLHAdjustment(tLLHAdjustment());
    auto ground = copy(s.site);
    static_cast<tZoneBasedSiteRecord*>(ground.get())->GroundScaleFactor(1.0);
    auto rotation = copy(s.direct);
    auto* t = static_cast<tDirectSiteCalibrationRecord*>(rotation.get());
    tSiteTransformationParameters turned = t->Transformation();
    turned.RotationZ(3e-6);
    t->Transformation(turned);
    auto directArea = copy(s.direct);
    asSite(directArea)->SetArea(0, 0.1, 0, 0.1);

    // The last two columns are the results for the second argument of IsSame at 0 and at 1. With
    // the argument set, the working area and the point pairs are left out of the comparison, while
    // the adjustment, the scale and the rotation still count.
    struct Case {
        const char* what;
        const tMiroskDatabaseRecord* a;
        const tMiroskDatabaseRecord* b;
        int sameWithDisplay;     // flag A clear
        int sameWithoutDisplay;  // flag A set
    } cases[] = {
        {"a clone", s.site, clone.get(), 1, 1},
        {"working area", s.site, area.get(), 0, 1},
        {"working area in force only", s.site, inForce.get(), 1, 1},
        {"pairs in another order", s.site, swapped.get(), 0, 1},
        {"absent and empty first names", absent.get(), empty.get(), 1, 1},
        {"no container and an empty one", none.get(), noPairs.get(), 0, 1},
        {"no LLH adjustment and a neutral one", noLlh.get(), zeroLlh.get(), 0, 0},
        {"ground scale", s.site, ground.get(), 0, 0},
        {"direct: rotation Z", s.direct, rotation.get(), 0, 0},
        {"direct: working area", s.direct, directArea.get(), 0, 1},
        {"another kind", s.site, s.direct, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->IsSame(*c.b, 0) != 0, c.sameWithDisplay != 0) << c.what;
        EXPECT_EQ(c.a->IsSame(*c.b, 1) != 0, c.sameWithoutDisplay != 0) << c.what;
    }

    // Destroying a clone leaves the shared container alive for the original.
    IUnknown* pairs = s.site->PointPairs();
    // Makes a clone and destroys it at once. If the clone shared the container without holding a
    // reference, the count below would be asked of a freed object.
    copy(s.site).reset();
    EXPECT_EQ(stPairCount(pairs), 2);
    ReleaseClassObjectCache();
}

// Follows a site that starts empty and gets its zone, geoid and adjustment step by step, so each
// check depends on the calls before it.
TEST(SiteRecords, ZoneBasedSiteLeansOnItsZone)
{
    StDatabase s;
    tZoneBasedSiteRecord site;
    site.SetZone(s.zone);
    // The site has no datum of its own yet, so the question goes on to its zone.
    EXPECT_EQ(site.Datum(), s.datum);
    site.UseSystemGeoid(1);
    EXPECT_EQ(site.GeoidSeparation(), 47.5);
    site.SetGeoidModel(s.geoid);
    // Giving the site its own model switches off the use of the zone's geoid; the two exclude each
    // other.
    EXPECT_EQ(site.UseSystemGeoid(), 0);
    EXPECT_EQ(site.GeoidModel(), s.geoid);

    // Complete once the zone (with its datum) and an own geoid model are found in the database.
    site.IndexReferences(s.db);
    EXPECT_TRUE(site.HasResolvedReferences());
    // This record is in no database, so the reference below has a target but an index of -1. A
    // pointer alone does not make a reference resolved.
    tGeoidGridRecord stray(userBlock("STRAY"), u"S.GGF");
    site.GeoidReference() = RecordReference{-1, &stray};
    EXPECT_FALSE(site.HasResolvedReferences());

    // Versions: ground coordinates need 1.4, an LLH adjustment alone 1.1.
    EXPECT_EQ(s.site->MinimumVersion(), 1.4);
    EXPECT_FALSE(s.site->IsCompatible(1.1));
    EXPECT_TRUE(s.site->IsCompatible(1.4));
    // Also removes the reference to the stray record before the version checks that follow.
    site.SetGeoidModel(nullptr);
    site.LLHAdjustment(tLLHAdjustment());
    site.UpdateMinimumVersion();
    EXPECT_EQ(site.MinimumVersion(), 1.1);

    // A site without its zone fits no version and is not handed to the component.
    tZoneBasedSiteRecord orphan;
    EXPECT_FALSE(orphan.IsCompatible(10.3));
    // Indexing cannot help a site without a zone: there is no record to look up, so the references
    // stay unresolved.
    orphan.IndexReferences(s.db);
    EXPECT_FALSE(orphan.HasResolvedReferences());
    // Starts as null so that the last check can tell whether the failed conversion wrote something
    // into it.
    IUnknown* com = nullptr;
    EXPECT_LT(ToComRecord(orphan, &com), 0);
    EXPECT_EQ(com, nullptr);
}

TEST(SiteRecords, RangeChecks)
{
    // FieldId is the zero-based position of the argument at fault, and -1 goes with status 0 for
    // values that pass. In the height case 0.5 at position 3 passes and -0.51 at position 4 is
    // reported. The bounds differ between axes too: -2e7 is accepted for tX, while 1000.5 is
    // refused for tZ.
    struct Case {
        const char* what;
        tParameterCheck check;
        std::int32_t status, field;
    } cases[] = {
        {"site latitude 1.6", tZoneBasedSiteRecord::CheckSiteLocation(1.6, 0, 0), 2, 0},
        {"height slope", tZoneBasedSiteRecord::CheckHeightAdjustment(0, 0, 0, 0.5, -0.51), 3, 4},
        {"ground scale", tZoneBasedSiteRecord::CheckGroundCoordinates(1.0, 0, 3e7), 0, -1},
        {"tZ 1000.5", tDirectSiteCalibrationRecord::CheckCalibrationParameters(0, 0, 1000.5, 0, 0, 0, 1), 2, 2},
        {"tX at its bound", tDirectSiteCalibrationRecord::CheckCalibrationParameters(-2e7, 0, 0, 0, 0, 0, 1), 0, -1},
        {"null origin Y", tDirectSiteCalibrationRecord::CheckCalibrationOrigin(0, kGeoNull, 0), 1, 1},
        {"north below south", tSiteRecord::CheckWorkingArea(0.5, 0.4, 0, 0), 3, 1},
        // The north edge is told before a bad west edge.
        {"north below south and west beyond", tSiteRecord::CheckWorkingArea(0.5, 0.4, 4.0, 0), 3, 1},
        {"LLH scale", tLatLongSiteRecord::CheckLLHAdjustment(tLLHAdjustment()), 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.Status, c.status) << c.what;
        EXPECT_EQ(c.check.FieldId, c.field) << c.what;
    }
}

// Saves a database to a file, loads it again and compares the sites by key. The sites added here
// cover the different sources of datum and geoid: their own, the zone's, a separation alone and
// none.
TEST(SiteRecords, SitesTravelThroughTheComponent)
{
    StDatabase s;
    // A second site on the zone's own datum and geoid.
    tLatLongSiteCreationBlock sb;
    static_cast<tRecordCreationBlock&>(sb) = userBlock("PLAIN", u"Plain");
    // Names neither datum nor geoid in its block and passes 1 to use the zone's geoid. The checks
    // after loading make sure that this dependence is kept and not replaced by copied values.
    auto* plain = new tZoneBasedSiteRecord(sb, s.zone, 1, tSiteAdjustmentParameters());
    plain->AdoptPointPairs(stContainer({}));
    s.db.Add(plain);
    // Latitude/longitude sites: one with a geoid model, an LLH adjustment and pairs, one with a
    // separation alone.
    tLatLongSiteCreationBlock lb;
    static_cast<tRecordCreationBlock&>(lb) = userBlock("GEO", u"Geographic");
    lb.Datum = s.ownDatum;
    lb.GeoidModel = s.geoid;
    lb.HasWorkingArea = 1;
    lb.AreaSouth = 0.7, lb.AreaNorth = 0.75, lb.AreaWest = -0.1, lb.AreaEast = 0.1;
    lb.AziParameters.VerticalUnit(1);
    tLLHAdjustment llh;
    llh.Translation = tVector3(0.5, 0.25, -1.5);
    llh.Rotation = tVector3(0, 1e-6, 0);
    llh.ScaleFactor = 0.999999;
    lb.LLHAdjustment = llh;
    auto* geographic = new tLatLongSiteRecord(lb);
    geographic->AdoptPointPairs(stContainer({kPairA}));
    s.db.Add(geographic);
    tLatLongSiteCreationBlock sepBlock;
    static_cast<tRecordCreationBlock&>(sepBlock) = userBlock("SEP", u"Separation");
    sepBlock.Datum = s.datum;
    sepBlock.GeoidSeparation = 12.25;
    auto* separated = new tLatLongSiteRecord(sepBlock);
    separated->AdoptPointPairs(stContainer({}));
    s.db.Add(separated);
    // On a zone without a geoid: a site that names none itself and one that takes the zone's.
    tZoneCreationBlock zb;
    static_cast<tRecordCreationBlock&>(zb) = userBlock("TM0", u"Zone 0");
    zb.ZoneGroup = s.group;
    zb.Datum = s.datum;
    auto* bare = new tTransverseMercatorZoneRecord(zb, 0, 0, 0, 500000, 0.9996);
    s.db.Add(bare);
    // Position 0 holds the site without a geoid and position 1 the one that follows its zone, so
    // the loop value serves both as the index and as the expected flag.
    tZoneBasedSiteRecord* onBare[2];
    for (std::int32_t useZone : {0, 1}) {
        tLatLongSiteCreationBlock b;
        static_cast<tRecordCreationBlock&>(b) =
            useZone ? userBlock("FOLLOW", u"Follows the zone") : userBlock("NONE", u"No geoid");
        onBare[useZone] = new tZoneBasedSiteRecord(b, bare, useZone, tSiteAdjustmentParameters());
        onBare[useZone]->AdoptPointPairs(stContainer({}));
        s.db.Add(onBare[useZone]);
    }
    // The constructor of StDatabase indexed the references before these records existed, so this
    // has to be done again before saving.
    s.db.IndexAllReferences();

    TempDir dir;
    const tWideString path = vorna::ToWide(dir.path() + "/sites.csw");
    ASSERT_GE(SaveDatabaseFile(s.db, path), 0);
    std::unique_ptr<tMiroskDatabase> back;
    ASSERT_GE(LoadDatabaseFile(path, back), 0);
    ASSERT_EQ(back->Count(), s.db.Count());
    // The records are looked up by key, so the comparison does not depend on the order in which
    // the file brings them back.
    for (const tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(s.site), static_cast<tMiroskDatabaseRecord*>(s.direct),
                                           static_cast<tMiroskDatabaseRecord*>(plain), static_cast<tMiroskDatabaseRecord*>(geographic),
                                           static_cast<tMiroskDatabaseRecord*>(separated),
                                           static_cast<tMiroskDatabaseRecord*>(onBare[0]),
                                           static_cast<tMiroskDatabaseRecord*>(onBare[1])}) {
        tMiroskDatabaseRecord* found = nullptr;
        ASSERT_TRUE(back->FindByKey(r->Key(), found)) << r->Key();
        EXPECT_NE(r->IsSame(*found, 0), 0) << r->Key();
        EXPECT_EQ(r->MinimumVersion(), found->MinimumVersion()) << r->Key();
    }
    tMiroskDatabaseRecord* found = nullptr;
    ASSERT_TRUE(back->FindByKey(plain->Key(), found));
    auto* plainBack = static_cast<tZoneBasedSiteRecord*>(found);
    // The datum of the zone must not come back as the site's own; otherwise the site would no
    // longer follow its zone.
    EXPECT_EQ(plainBack->OwnDatum(), nullptr);
    EXPECT_EQ(plainBack->UseSystemGeoid(), 1);
    EXPECT_TRUE(plainBack->HasResolvedReferences());
    ASSERT_TRUE(back->FindByKey(s.direct->Key(), found));
    EXPECT_EQ(static_cast<tSiteRecord*>(found)->GeoidModel(), nullptr);
    EXPECT_EQ(static_cast<tSiteRecord*>(found)->GeoidSeparation(), 25.0);
    for (std::int32_t useZone : {0, 1}) {
        ASSERT_TRUE(back->FindByKey(onBare[useZone]->Key(), found));
        // Neither site has a geoid in effect, as their zone has none. The flag is the only thing
        // that tells them apart, so it has to survive the trip by itself.
        EXPECT_EQ(static_cast<tZoneBasedSiteRecord*>(found)->UseSystemGeoid(), useZone);
    }
    ASSERT_TRUE(back->FindByKey(geographic->Key(), found));
    // Checks the class before the cast below, since static_cast would accept a record of another
    // kind without complaint.
    ASSERT_EQ(typeid(*found), typeid(tLatLongSiteRecord));
    auto* geographicBack = static_cast<tLatLongSiteRecord*>(found);
    EXPECT_EQ(geographicBack->Datum()->Key(), s.ownDatum->Key());
    EXPECT_EQ(geographicBack->GeoidModel()->Key(), s.geoid->Key());
    EXPECT_TRUE(geographicBack->LLHAdjustment() == llh);
    EXPECT_TRUE(geographicBack->HasResolvedReferences());
    EXPECT_TRUE(geographicBack->AziParameters() == geographic->AziParameters());
    ASSERT_TRUE(back->FindByKey(separated->Key(), found));
    EXPECT_EQ(static_cast<tLatLongSiteRecord*>(found)->GeoidSeparation(), 12.25);
    // A site without an adjustment must not come back with a neutral one, which the sameness rules
    // treat as a different record.
    EXPECT_FALSE(static_cast<tLatLongSiteRecord*>(found)->LLHAdjustment());

    // The wizard's sites have no component class.
    IUnknown* com = nullptr;
    tPlaneSiteRecord planeSite;
    planeSite.SetDatum(s.datum);
    EXPECT_LT(ToComRecord(planeSite, &com), 0);
    tTMSiteRecord tmSite;
    tmSite.SetDatum(s.datum);
    EXPECT_LT(ToComRecord(tmSite, &com), 0);
    EXPECT_EQ(com, nullptr);

    // The component builds a block for the site as a whole.
    tComSystem system(plain, nullptr, nullptr, kGeoNull);
    EXPECT_TRUE(system.System());
    EXPECT_FALSE(system.Csib(1.4).empty());
    ReleaseClassObjectCache();
}

// Reads the file in binary mode so that no byte is translated. A file that cannot be opened gives
// an empty string, which the caller catches by its size check.
std::string stReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Exports single records and checks that what they refer to comes along, first in the database
// file alone and then in the exchange file as well.
TEST(DatabaseExport, RecordsWithWhatTheyNeedToBothFiles)
{
    StDatabase s;
    TempDir dir;
    // Filled beforehand to show that the export clears the list instead of adding to it.
    std::vector<tWideString> support{u"left over"};

    // One zone brings its zone group, datum transformation and ellipsoid along.
    tDatabaseExport zoneOnly;
    zoneOnly.SetPaths(vorna::ToWide(dir.path() + "/zone.xyz"), u"");
    ASSERT_TRUE(zoneOnly.ExportRecords({s.zone}, support, 3, false));
    EXPECT_TRUE(support.empty());
    EXPECT_TRUE(zoneOnly.Selection.empty());
    std::unique_ptr<tMiroskDatabase> back;
    // An extension typed in lower case names the files in lower case.
    ASSERT_GE(LoadDatabaseFile(vorna::ToWide(dir.path() + "/zone.csw"), back), 0);
    // The zone, its zone group, its datum transformation and the ellipsoid of that transformation.
    EXPECT_EQ(back->Count(), 4);
    EXPECT_EQ(back->UpgradeLevel(), 3);

    // The site with the exchange file: read back from the export file's site section.
    const tWideString output = vorna::ToWide(dir.path() + "/mine.CSW");
    tDatabaseExport both;
    both.SetPaths(output, u"");
    // Puts the ground settings made by StDatabase back to neutral, then has the minimum version
    // worked out again.
    s.site->GroundScaleFactor(1.0);
    s.site->FalseNorthingOffset(0);
    s.site->HasSiteLocation(0);
    s.site->UpdateMinimumVersion();
    s.site->SetGeoidSeparation(12.0);
    ASSERT_TRUE(both.ExportRecords({s.site}, support, 0, true));
    ASSERT_GE(LoadDatabaseFile(output, back), 0);
    EXPECT_EQ(back->Sites().size(), 1u);
    EXPECT_EQ(back->DatumTransformations().size(), 2u);  // the site's own and its zone's
    const std::string file = stReadFile(dir.path() + "/mine.CSE");
    // The 4-byte offset read below lies at 38, so the file must reach at least 42 before it can be
    // read.
    ASSERT_GT(file.size(), 42u);
    EXPECT_EQ(file.compare(0, 16, "Vorna CSE Export"), 0);
    // Copies the bytes out instead of casting the pointer, as the position need not be aligned.
    // The value is taken in the byte order of the machine.
    auto i16 = [&](std::size_t at) {
        std::int16_t v = 0;
        std::memcpy(&v, file.data() + at, 2);
        return v;
    };
    auto i32 = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    const std::size_t at = static_cast<std::size_t>(i32(38));
    ASSERT_LT(at + 16, file.size());
    EXPECT_EQ(i16(at + 4), 8193);
    // Goes through an unsigned type so that a length above 32767 does not become negative and then
    // a huge size.
    const std::size_t n = static_cast<std::uint16_t>(i16(at + 14));
    // The block follows a 16-byte section header. Without this check a wrong length would build
    // the vector below from beyond the end of the file.
    ASSERT_LE(at + 16 + n, file.size());
    std::string error;
    auto block = csdb::ParseBlock(std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at + 16),
                                                            file.begin() + static_cast<std::ptrdiff_t>(at + 16 + n)),
                                  &error, dir.path());
    ASSERT_TRUE(block) << error;
    EXPECT_EQ(block->kind, csdb::kZoneBasedSite);
    // The value that StDatabase set as the plane translation north, found again in the parsed
    // block.
    EXPECT_EQ(block->Real("Plane Translation North"), 2.5);
    ReleaseClassObjectCache();
}

// Goes through exports that must return false: without a path, and with one whose folder does not
// exist. A last one succeeds but has to leave hidden records out.
TEST(DatabaseExport, FailuresReachTheCaller)
{
    StDatabase s;
    TempDir dir;
    std::vector<tWideString> support;
    tDatabaseExport job;
    EXPECT_FALSE(job.ExportAll(s.db, support, true, true));  // no output path
    job.SetPaths(vorna::ToWide(dir.path() + "/missing/folder/out.CSW"), u"");
    EXPECT_FALSE(job.ExportRecords({}, support, 0, false));
    EXPECT_FALSE(job.ExportRecords({s.zone}, support, 0, false));
    EXPECT_FALSE(job.ExportAll(s.db, support, true, true));

    // A hidden zone group hides its zones (the sites, which would bring the zone along, stay out).
    tTemporaryMiroskDatabase noSites;
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(s.ellipsoid),
                                     static_cast<tMiroskDatabaseRecord*>(s.datum),
                                     static_cast<tMiroskDatabaseRecord*>(s.group),
                                     static_cast<tMiroskDatabaseRecord*>(s.zone)})
        noSites.Add(r);
    job.SetPaths(vorna::ToWide(dir.path() + "/all.CSW"), u"");
    // Set on the shared record object, so the second database sees it as well, although the group
    // was added before.
    s.group->Hidden(1);
    ASSERT_TRUE(job.ExportAll(noSites, support, false, true));
    std::unique_ptr<tMiroskDatabase> back;
    ASSERT_GE(LoadDatabaseFile(vorna::ToWide(dir.path() + "/all.CSW"), back), 0);
    EXPECT_TRUE(back->Zones().empty());
    // Four records went in; the hidden group and its zone stay out, which leaves the ellipsoid and
    // the datum transformation.
    EXPECT_EQ(back->Count(), 2);
    ReleaseClassObjectCache();
}

// Loads the same seed twice and changes one transformation in the fresh copy. Since the two start
// out equal, that change is the only reason for the upgrade to copy anything besides the user's
// sites.
TEST(SiteRecords, UpgradeCopiesWhatChangedUnderASite)
{
    std::unique_ptr<tMiroskDatabase> old, fresh;
    ASSERT_GE(LoadDatabaseFile(u"" CSRECORDS_SEED_FILE_U, old), 0);
    ASSERT_GE(LoadDatabaseFile(u"" CSRECORDS_SEED_FILE_U, fresh), 0);
    // A system zone on a seven parameter transformation that the new seed changes, and one on
    // something else.
    tZoneRecord *onChanged = nullptr, *unchanged = nullptr;
    // The first search keeps the first zone whose transformation has seven parameters. The second
    // has no such guard, so it ends with the last zone that uses a different transformation.
    for (tMiroskDatabaseRecord* r : old->Zones()) {
        auto* z = static_cast<tZoneRecord*>(r);
        if (!onChanged && z->Datum() && z->Datum()->TypeOf() == typeid(tSevenParameterRecord))
            onChanged = z;
    }
    ASSERT_TRUE(onChanged);
    for (tMiroskDatabaseRecord* r : old->Zones())
        if (static_cast<tZoneRecord*>(r)->Datum() != onChanged->Datum())
            unchanged = static_cast<tZoneRecord*>(r);
    ASSERT_TRUE(unchanged);
    // The number is what links the two databases: the transformation in the fresh one is a
    // separate object and cannot be found by pointer.
    const std::int32_t changedNumber = onChanged->Datum()->SystemNumber();
    for (tMiroskDatabaseRecord* r : fresh->SevenParameterRecords())
        if (r->SystemNumber() == changedNumber) {
            auto* s7 = static_cast<tSevenParameterRecord*>(r);
            // Moves X by 1 and keeps Y and Z, enough for the old and new transformations to count
            // as different.
            s7->Translation(tVector3(s7->Translation().X() + 1, s7->Translation().Y(), s7->Translation().Z()));
        }
    tLatLongSiteCreationBlock sb;
    static_cast<tRecordCreationBlock&>(sb) = userBlock("SITE A", u"Site A");
    // Two sites share the changed zone, which shows whether the copies are made once or per site.
    // The third, on the unchanged zone, must need no copy.
    auto* a = new tZoneBasedSiteRecord(sb, onChanged, 1, tSiteAdjustmentParameters());
    static_cast<tRecordCreationBlock&>(sb) = userBlock("SITE B", u"Site B");
    auto* b = new tZoneBasedSiteRecord(sb, onChanged, 1, tSiteAdjustmentParameters());
    static_cast<tRecordCreationBlock&>(sb) = userBlock("SITE C", u"Site C");
    auto* c = new tZoneBasedSiteRecord(sb, unchanged, 1, tSiteAdjustmentParameters());
    for (tMiroskDatabaseRecord* r : {static_cast<tMiroskDatabaseRecord*>(a), static_cast<tMiroskDatabaseRecord*>(b),
                                     static_cast<tMiroskDatabaseRecord*>(c)})
        old->Add(r);
    old->IndexAllReferences();
    // Taken before the upgrade, because the added records are then found by their position from
    // here on.
    const std::int32_t freshCount = fresh->Count();
    // Answers 1 to both questions the upgrade asks, so it runs through to the end.
    auto yes = [](const tRecordListPair&, void*) { return 1; };
    ASSERT_EQ(old->Upgrade(*fresh, yes, yes, nullptr), 1);

    // A copy of the old transformation and of the zone, made once, before the first site.
    ASSERT_EQ(fresh->Count(), freshCount + 5);
    // The copies come in the order of their dependence: the transformation first, then the zone
    // that uses it, then sites A, B and C. With the two copies and three sites, the count grows by
    // 5.
    auto* datumCopy = dynamic_cast<tSevenParameterRecord*>(fresh->RecordAt(freshCount));
    auto* zoneCopy = dynamic_cast<tZoneRecord*>(fresh->RecordAt(freshCount + 1));
    ASSERT_TRUE(datumCopy && zoneCopy);
    EXPECT_EQ(datumCopy->IsSystem(), 0);
    EXPECT_EQ(datumCopy->ExportName(), onChanged->Datum()->ExportName() + " (1)");
    // The copy has to keep the values of the old transformation, so that the sites on it do not
    // move with the new seed.
    EXPECT_NE(datumCopy->IsSame(*onChanged->Datum(), 1, 1), 0);
    EXPECT_EQ(zoneCopy->Datum(), datumCopy);
    EXPECT_EQ(zoneCopy->IsSystem(), 0);
    for (int i = 2; i < 4; ++i) {
        auto* moved = dynamic_cast<tZoneBasedSiteRecord*>(fresh->RecordAt(freshCount + i));
        ASSERT_TRUE(moved);
        // The same zone object for both sites, so the second one reused the copy made for the
        // first.
        EXPECT_EQ(moved->Zone(), zoneCopy);
        EXPECT_EQ(moved->Datum(), datumCopy);
    }
    // The site on an unchanged zone uses the new database's zone.
    auto* movedC = dynamic_cast<tZoneBasedSiteRecord*>(fresh->RecordAt(freshCount + 4));
    ASSERT_TRUE(movedC);
    ASSERT_TRUE(movedC->Zone());
    EXPECT_EQ(movedC->Zone()->IsSystem(), 1);
    tMiroskDatabaseRecord* inNew = nullptr;
    // Looks the zone up in the new database, so that the comparison also rules out a pointer left
    // over from the old one.
    ASSERT_TRUE(fresh->FindByKey(unchanged->Key(), inNew));
    EXPECT_EQ(movedC->Zone(), inNew);
    ReleaseClassObjectCache();
}

// ToComRecord refuses a plane site, but tComSystem wraps it in a zone that the component can use.
// The test reads that zone back through its interfaces.
TEST(SiteRecords, WizardSitesBecomeADefaultZoneForTheComponent)
{
    StDatabase s;
    tPlaneSiteRecord plane;
    plane.SetDatum(s.datum);
    plane.SetGeoidSeparation(30.0);
    // In the same order as the parameter names further down: the first value is checked as the
    // central latitude, and the last, 1.0001, as the scale factor. Both lists must be kept in
    // step.
    const double values[8] = {0.9, 0.1, 250.0, 200.0, 0.001, 1000.0, 2000.0, 1.0001};
    std::copy(values, values + 8, plane.Values);
    tAziParameters shown;
    shown.HorizontalUnit(3);
    shown.IncreasesWest(1);
    plane.AziParameters(shown);
    tComSystem system(&plane, nullptr, nullptr, kGeoNull);
    ASSERT_TRUE(system.System() && system.DatumRecord() && system.GeoidRecord());
    _com_ptr_t<csdb::ICsdZone> zone(system.System());
    ASSERT_TRUE(zone);
    BSTR rawName = nullptr, rawGroupName = nullptr;
    zone->get_Name(&rawName);
    // Takes over the string that the component allocated, without copying it, and frees it at the
    // end of the test.
    const _bstr_t name(rawName, false);
    _com_ptr_t<csdb::ICsdZoneGroup> group;
    ASSERT_EQ(zone->get_ZoneGroup(&group), S_OK);
    group->get_Name(&rawGroupName);
    const _bstr_t groupName(rawGroupName, false);
    EXPECT_EQ(std::u16string(name), u"Default");
    EXPECT_EQ(std::u16string(groupName), u"Default");
    _com_ptr_t<csdb::ICsdProjection> projection;
    ASSERT_EQ(zone->get_Projection(&projection), S_OK);
    const char16_t* names[8] = {u"Central Latitude", u"Central Longitude", u"Height Above Ellipsoid",
                                u"Height Above Geoid", u"Rotation About Origin", u"False Northing",
                                u"False Easting", u"Scale Factor"};
    // Asks for each parameter by name, so the check does not depend on the order in which the
    // projection stores them.
    for (int i = 0; i < 8; ++i) {
        _com_ptr_t<csdb::ICsdParameter> p;
        ASSERT_EQ(projection->get_Parameter(_bstr_t(names[i]), &p), S_OK) << i;
        _variant_t v;
        p->get_Value(&v);
        EXPECT_DOUBLE_EQ(static_cast<double>(v), values[i]) << i;
    }
    // The same object is asked for its display interface, to see that the unit and the axis
    // direction of the site reached the zone.
    _com_ptr_t<csdb::ICsdDisplaySettings> display(system.System());
    LONG unit = 0;
    VARIANT_BOOL west = VARIANT_FALSE;
    display->get_HorizontalUnit(&unit);
    display->get_IncreasesWest(&west);
    EXPECT_EQ(unit, 3);
    EXPECT_EQ(west, VARIANT_TRUE);
    EXPECT_FALSE(system.Csib(1.1).empty());

    // A lat/long site hands over its datum transformation as the main record.
    tLatLongSiteRecord latLong;
    latLong.SetDatum(s.datum);
    tComSystem onDatum(&latLong, nullptr, nullptr, kGeoNull);
    // Asking the main record for the datum interface gives null if it is some other kind of
    // object, which the check below would report.
    _com_ptr_t<csdb::ICsdDatum> datum(onDatum.System());
    EXPECT_TRUE(datum);
    ReleaseClassObjectCache();
}

}  // namespace

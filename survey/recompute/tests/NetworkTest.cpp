// The observation interface (quality order, best-observation rule, derivation record, flags dump)
// and the derivation network: shared observation arrays, link hand-out, position carrying, base
// quality, deferred coordinates, wait nodes, writing back and the dump.
#include "testing/RecomputeTestProject.h"

#include "engine/access/tAccessTable.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tdserver.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tObservation.h"
#include "survey/recompute/tRecomputeReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace network_test {

using namespace Recompute;

// An observation whose compared values are set directly; it derives the start point's coordinate
// moved north by its id, or fails with its error code.
class FakeObservation : public tObservation {
public:
    // The kind and class are fixed here, before the network sees the observation; the tests set
    // error code, required point and precisions directly on the public members afterwards. The
    // default quality qCheck ranks below the other qualities used here, so an observation whose
    // quality is left alone loses to one that was given a better quality.
    FakeObservation(tObservationKind k, long rowId, int cls = 0, tQuality q = qCheck) : kind(k)
    {
        id = rowId;
        observationClass = cls;
        quality = q;
    }
    tObservation* Clone() const override { return new FakeObservation(*this); }
    // Ignores the direction flag, so it derives the same coordinate whichever way it is asked: id
    // 102 from a start at north 1000 gives north 1102, which lets a test read the chosen
    // observation off the coordinate. The coordinate is filled in even when errorCode makes the
    // derivation fail. Answering 0 means that no other point is being waited for; the real shots
    // answer the missing backsight's id there.
    int Derive(int, const tNode& start, tDerivation& d) override
    {
        // Callers reuse one record for several derivations, so it is set back to its defaults
        // before anything is filled in.
        d = tDerivation();
        d.kind = kind;
        d.observationID = static_cast<int>(id);
        d.coordinate = start.Coordinate();
        d.coordinate.North += static_cast<double>(id);
        d.success = errorCode == 0;
        d.errorCode = errorCode;
        return 0;
    }
    long RequiredPoint(int) const override { return required; }
    tObservationKind Kind() const override { return kind; }
    int Face() const override { return face; }
    tTableType TableType() const override { return TableTypeOfKind(kind); }
    void Precisions(double& h, double& v) const override
    {
        h = horizontal;
        v = vertical;
    }

    // Null precisions and equal faces make a comparison fall through to the id unless a test sets
    // them; required 0 means that no point has to be known first.
    tObservationKind kind;
    int face = 0;
    double horizontal = kNullDouble;
    double vertical = kNullDouble;
    int errorCode = 0;
    long required = 0;
};

// Contributes just its two end points. Derive leaves the record at its defaults, with success 0,
// so in these tests it can influence whether a link carries a position but never supply a
// coordinate.
class FakeAzimuth : public tAzimuthObservation {
public:
    FakeAzimuth(long from, long to)
    {
        fromPointId = from;
        toPointId = to;
    }
    tObservation* Clone() const override { return new FakeAzimuth(*this); }
    int Derive(int, const tNode&, tDerivation& d) override
    {
        d = tDerivation();
        return 0;
    }
};

// Runs the writer against a stream in memory and answers the text, so a dump that wants a FILE*
// can be compared as a string without a temporary file.
std::string Capture(const std::function<void(FILE*)>& write)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    write(f);
    // The stream has to be closed before buffer and size are read: open_memstream brings them up
    // to date only on a flush or close. The buffer then belongs to the caller, hence the free
    // after the copy.
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// One quality q serves the horizontal, elevation and height alike. The source table is a parameter
// because the base quality check treats a coordinate read from a coordinate record differently
// from one derived by an observation.
tRecomputeCoordinate Grid(double n, double e, double z, tQuality q, tTableType source = ttNECoordinate, double h = 50.0)
{
    tRecomputeCoordinate c;
    c.NEE(tNEE(n, e, z), h, tRecomputeQuality(q, q, q, tRecordHandle(source, 1), 0));
    // Set directly as well, so the height has quality q whatever the call above leaves there.
    c.QualityTriple.HeightItem.Quality = q;
    return c;
}

TEST(ObservationInterface, WorsenQualityKeepsOneBestThenZero)
{
    // The rows fix the order from best to worst as qNormal, qNone, qControl, qBackup, qCheck,
    // which is not the numeric order: qNormal is 1 and qNone 0. Normal with none therefore gives
    // none, while none with control gives control.
    struct Row {
        tQuality q, other, expected;
    } rows[] = {
        {qNormal, qNone, qNone},     {qNone, qNormal, qNone},     {qControl, qNone, qControl},
        {qNormal, qNormal, qNormal}, {qNone, qControl, qControl}, {qCheck, qBackup, qCheck},
        {qNormal, qCheck, qCheck},
    };
    for (const Row& r : rows) {
        // WorsenQuality changes its first argument in place, so it works on a copy and the row
        // stays intact for the failure message.
        tQuality q = r.q;
        tObservation::WorsenQuality(q, r.other);
        EXPECT_EQ(q, r.expected) << r.q << " with " << r.other;
    }
}

TEST(ObservationInterface, IsReplacedByDecidesOnTheFirstDifference)
{
    // Here a is the best observation so far and b the challenger; replaced is 1 when b takes over.
    // Class is compared first, and later rows set the less important values against the deciding
    // one, so a comparison in the wrong order turns the answer round.
    struct Row {
        const char* what;
        FakeObservation a, b;
        int replaced;
    };
    // Both sides get id 5 unless a row says otherwise, so the id cannot decide by accident. In
    // "equal horizontal keeps the best" the horizontals are both 0.01, and the challenger's better
    // vertical (0.01 against 0.9) and lower id (1 against 9) must both go unread.
    auto vector = [](int cls, tQuality q, double h, double v, long id = 5) {
        FakeObservation o(okGPSVector, id, cls, q);
        o.horizontal = h;
        o.vertical = v;
        return o;
    };
    // Kind, quality and precisions are the same on both sides, which leaves the face and then the
    // id. Face 2 with id 1 gives way to face 1 with id 9, although the lower id alone would have
    // kept it.
    auto face = [](int f, long id) {
        FakeObservation o(okTerrestrial, id, 0, qControl);
        o.face = f;
        return o;
    };
    const double n = kNullDouble;
    Row rows[] = {
        {"identical", vector(0, qControl, 0.01, 0.02), vector(0, qControl, 0.01, 0.02), 0},
        {"class 1 against 0", vector(1, qNormal, 0.01, 0.02), vector(0, qCheck, 0.5, 0.5), 1},
        {"class 0 against 1", vector(0, qCheck, 0.5, 0.5), vector(1, qNormal, 0.01, 0.02), 0},
        {"class 0 against 2", vector(0, qCheck, n, n), vector(2, qNormal, n, n), 0},
        {"worse quality", vector(0, qBackup, n, n), vector(0, qControl, n, n), 1},
        {"better quality", vector(0, qNone, n, n), vector(0, qControl, n, n), 0},
        {"kind", FakeObservation(okTerrestrial, 1), FakeObservation(okGPSVector, 9), 1},
        {"null horizontal gives way", vector(0, qControl, n, 0.01), vector(0, qControl, 0.5, 0.5), 1},
        {"against a null horizontal", vector(0, qControl, 0.5, 0.5), vector(0, qControl, n, 0.01), 0},
        {"equal horizontal keeps the best", vector(0, qControl, 0.01, 0.9, 9), vector(0, qControl, 0.01, 0.01, 1), 0},
        {"smaller horizontal", vector(0, qControl, 0.02, n), vector(0, qControl, 0.01, n), 1},
        {"vertical when horizontals are null", vector(0, qControl, n, 0.02), vector(0, qControl, n, 0.01), 1},
        {"null vertical gives way", vector(0, qControl, n, n, 1), vector(0, qControl, n, 0.01, 9), 1},
        {"face", face(2, 1), face(1, 9), 1},
        {"face kept", face(1, 9), face(2, 1), 0},
        {"higher id", face(1, 9), face(1, 1), 1},
        {"lower id", face(1, 1), face(1, 9), 0},
        {"equal id", face(1, 4), face(1, 4), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.a.IsReplacedBy(r.b), r.replaced) << r.what;
}

TEST(ObservationInterface, DerivationDefaultsAndCloneAndDirection)
{
    // A fresh record already carries usable precisions, so a derivation that does not set its own
    // is weighed with 0.02 and 0.05 and not with zero or null.
    const tDerivation d;
    EXPECT_EQ(d.inOwnDirection, 1);
    EXPECT_EQ(d.horizontalPrecision, 0.02);
    EXPECT_EQ(d.verticalPrecision, 0.05);
    EXPECT_EQ(d.success + d.errorCode + d.kind + d.useHorizontal + d.useElevation + d.useHeight, 0);

    FakeObservation o(okReduced, 12, 2, qBackup);
    EXPECT_EQ(o.direction, eNDNotSet);
    EXPECT_EQ(o.reportFlag, 1);
    EXPECT_EQ(o.hideInReport, 0);
    // The first argument is null in these calls, which leaves the observation's own direction and
    // the flag to decide: flag 1 asks for forward use, flag 0 for backward. An observation whose
    // direction was never set is not in the forward direction.
    EXPECT_EQ(o.IsInDirection(nullptr, 1), 0);
    o.SetDirection(eNDBackward);
    EXPECT_EQ(o.IsInDirection(nullptr, 0), 1);
    EXPECT_EQ(o.IsInDirection(nullptr, 1), 0);
    // Clone answers a new object that the caller owns. The direction was set after construction,
    // so finding it in the copy shows that the present state is copied and not just the
    // constructor's values.
    std::unique_ptr<tObservation> copy(o.Clone());
    EXPECT_EQ(copy->ID(), 12);
    EXPECT_EQ(copy->direction, eNDBackward);
    EXPECT_EQ(copy->observationClass, 2);
    EXPECT_EQ(copy->Kind(), okReduced);
    EXPECT_EQ(o.RequiredPoint(1), 0);
    EXPECT_EQ(o.IsUsable(), 1);
}

TEST(ObservationInterface, DumpFlagsNamesDirectionAndTable)
{
    // The comparison is exact, with the trailing blank before the line end included. A laser
    // observation gets no table name, so its line ends right after the direction.
    struct Row {
        tObservationKind kind;
        int direction;
        const char* expected;
    } rows[] = {
        {okGPSVector, eNDForward, "      Obs at (7):Flags = eNDForward eVectorTable \n"},
        {okTerrestrial, eNDBackward, "      Obs at (7):Flags = eNDBackward eTerrestrialObservationTable \n"},
        {okReduced, eNDNotSet, "      Obs at (7):Flags = eNDNotSet eReducedObservationTable \n"},
        {okLaser, eNDForward, "      Obs at (7):Flags = eNDForward \n"},
    };
    for (const Row& r : rows) {
        FakeObservation o(r.kind, 7);
        o.SetDirection(r.direction);
        EXPECT_EQ(Capture([&](FILE* f) { o.DumpFlags(f); }), r.expected);
    }
}

// Builds a network on a clean global state with a prepared report. The project is the first
// member, so it is constructed before the report and the network and destroyed after them.
class Network : public ::testing::Test {
protected:
    Network()
    {
        ResetNetworkState();
        report.Prepare();
        // ResetNetworkState is followed by setting the report again wherever these tests use it.
        // The pointer is in place before the network is built and before observations are added,
        // since adding them already writes items and errors to the report.
        NetworkState().report = &report;
        network = std::make_unique<tNetwork>();
    }
    ~Network() override
    {
        // The network goes first, while the global state it works on still holds its nodes; the
        // implicit member destruction would come only after the reset.
        network.reset();
        ResetNetworkState();
    }
    // Adds an observation of the kind and class between the points; answers it.
    FakeObservation* Add(long from, long to, tObservationKind kind = okTerrestrial, int cls = 0)
    {
        // Ids count up from 101 in the order of adding, and the tests rely on this when they
        // expect 102 as the best one. The network is handed the raw pointer and no test deletes
        // it; changing its quality or error code later still takes effect, because these are read
        // at derivation.
        auto* o = new FakeObservation(kind, ++rowIds, cls);
        network->AddObservation(from, to, o);
        return o;
    }
    // Stores a point row and answers its new id, which serves as the point id of a node. Passing
    // 1e308 for a value stores it as null. The name counter is shared with Add, so each row made
    // here also moves the next observation's id on by one.
    long AddPointRow(double n, double e, double z)
    {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "P%ld", ++rowIds);
        p.Latitude = p.Longitude = p.EllipsoidHeight = 1e308;
        p.Northing = n;
        p.Easting = e;
        p.Elevation = z;
        // Stored quality 4 comes back as qCheck when a wait node reads the row.
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        p.GeoidDerived = 3;
        p.VerticalFixed = 2;
        p.PointClass = 3;
        return tAccessTable(ttPoint).Append(&p);
    }

    RecomputeTestProject project;
    tRecomputeReport report;
    std::unique_ptr<tNetwork> network;
    long rowIds = 100;
};

TEST_F(Network, OppositeObservationsShareOneArrayTheFirstDecidesTheOwner)
{
    FakeObservation* first = Add(2, 1, okGPSVector);
    FakeObservation* second = Add(1, 2, okTerrestrial);
    Add(1, 2, okReduced);
    // The first observation ran from 2 to 1, so that link owns the shared array and counts as
    // forward. The second, from 1 to 2, lands in the same array marked backward. Three
    // observations therefore make two links, one at each node, and not three.
    tLink* twoToOne = FindNode(2)->FindLinkTo(1);
    tLink* oneToTwo = FindNode(1)->FindLinkTo(2);
    ASSERT_TRUE(twoToOne && oneToTwo);
    EXPECT_EQ(FindNode(1)->LinkCount(), 1);
    EXPECT_EQ(FindNode(2)->LinkCount(), 1);
    EXPECT_EQ(twoToOne->Observations(), oneToTwo->Observations());
    EXPECT_EQ(twoToOne->Observations()->size(), 3u);
    EXPECT_TRUE(twoToOne->IsFAO());
    EXPECT_FALSE(oneToTwo->IsFAO());
    EXPECT_EQ(twoToOne->Reverse(), oneToTwo);
    EXPECT_EQ(oneToTwo->Reverse(), twoToOne);
    EXPECT_EQ(first->direction, eNDForward);
    EXPECT_EQ(second->direction, eNDBackward);
    EXPECT_EQ(network->LinkCount(), 2);
    // Base flags by kind, the flag of no observations cleared on both from points.
    EXPECT_TRUE(FindNode(2)->HasFlag(tNode::eNodeIsGPSBase));
    EXPECT_TRUE(FindNode(1)->HasFlag(tNode::eNodeTerrBase));
    EXPECT_FALSE(FindNode(1)->HasFlag(tNode::eNodeNoObservationsFrom | tNode::eNodeIsGPSBase));
    // Station observations leave the reduced one out; the to point's item comes with its second.
    EXPECT_EQ(report.FindItem(1)->stationObservationCount, 1);
    EXPECT_EQ(report.FindItem(2)->stationObservationCount, 1);
    EXPECT_EQ(FindNode(2)->ObservationCount(), 2);
}

// Enough nodes and links for the node table to grow several times and the stores to fill many
// chunks: every id answers its own node (ids of either sign, spread and adjacent), an unknown id
// none, the order stays that of creation, and each link still reaches its observations.
TEST_F(Network, ManyNodesKeepTheirIdsOrderAndLinksThroughGrowth)
{
    std::vector<long> ids;
    // Gives 0, 1, 2000006, -23757, 4, 5000015 and so on: negative multiples for every third index,
    // small neighbouring ids for the next, widely spread ones for the last. The ids are all
    // different, which the node count below depends on.
    for (long i = 0; i < 3000; ++i) ids.push_back(i % 3 == 0 ? -i * 7919 : i % 3 == 1 ? i : i * 1000003);
    // Forms one chain, each id linked to its predecessor. Every pair creates its from point before
    // its to point, so creation order equals the order in ids, and 2999 pairs give 5998 links.
    for (std::size_t i = 1; i < ids.size(); ++i) Add(ids[i - 1], ids[i]);
    ASSERT_EQ(NetworkState().NodeCount(), static_cast<long>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        tNode* node = FindNode(ids[i]);
        ASSERT_NE(node, nullptr) << ids[i];
        EXPECT_EQ(node->PointId(), ids[i]);
        EXPECT_EQ(NetworkState().Nodes()[i], node);
        if (i > 0) {
            tLink* link = FindNode(ids[i - 1])->FindLinkTo(ids[i]);
            ASSERT_NE(link, nullptr);
            ASSERT_EQ(link->Observations()->size(), 1u);
            EXPECT_EQ(link->Reverse()->Observations(), link->Observations());
        }
    }
    // Each of these lies close to a real id: index 2 was stored as 2000006 and not as 2, -7918 is
    // next to no multiple that was used, and 3000 is one index past the loop.
    for (long missing : {2L, -7918L, 1000004L, 3000L * 1000003L}) EXPECT_EQ(FindNode(missing), nullptr) << missing;
    EXPECT_EQ(network->LinkCount(), 2 * static_cast<long>(ids.size() - 1));
}

// The table finds every id of families its hash could crowd into few slots (runs of neighbouring
// ids, ids sharing their low bits over strides up to 2^40, ids of either sign near the ends of the
// range), grown entry by entry and reserved at once, and no id it was not given.
TEST(NodeTable, FindsEveryIdOfCrowdingFamiliesAndNoOther)
{
    std::vector<long> ids;
    for (long i = 0; i < 700; ++i) ids.push_back(100000 + i);
    for (long i = 1; i <= 700; ++i) ids.push_back(-i);
    for (long i = 1; i <= 700; ++i) ids.push_back(i * 16 + 3000000);
    for (long i = 1; i <= 300; ++i) ids.push_back(i << 20);
    // The shift by 40 needs a 64-bit long. The added 5 keeps the low bits equal across the family
    // and leaves the plain multiple, such as -(1 << 40), free to serve as an absent id below.
    for (long i = 1; i <= 300; ++i) ids.push_back(-(i << 40) + 5);
    for (long i = 0; i < 50; ++i) {
        ids.push_back(std::numeric_limits<long>::max() - i);
        ids.push_back(std::numeric_limits<long>::min() + i);
    }
    // Makes distinct non-null values that merely look like node addresses; index 0 gives 64, since
    // null is what Find answers for an unknown id. They may be stored and compared but never
    // dereferenced.
    const auto nodeFor = [](std::size_t i) { return reinterpret_cast<tNode*>(static_cast<std::uintptr_t>(i + 1) * 64); };
    for (int reserved = 0; reserved < 2; ++reserved) {
        tNodeTable table;
        if (reserved) table.Reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Asking before each insert shows that an id is not found through the entry of another
            // one, at every fill level and not just in the finished table.
            ASSERT_EQ(table.Find(ids[i]), nullptr) << ids[i];
            table.Insert(ids[i], nodeFor(i));
        }
        EXPECT_EQ(table.Size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(table.Find(ids[i]), nodeFor(i)) << ids[i];
        // Takes the first value past the end of each family, such as 100700 after 100699 or
        // 3011216 after 3011200, and gaps within them, such as 3000001 in the family with stride
        // 16.
        for (long absent : {0L, 100700L, -701L, 3000000L + 701 * 16, 3000001L, 301L << 20, (1L << 20) + 1, -(1L << 40),
                            std::numeric_limits<long>::max() - 50, std::numeric_limits<long>::min() + 50})
            EXPECT_EQ(table.Find(absent), nullptr) << absent;
    }
}

TEST_F(Network, TheToPointGetsItsItemAtItsSecondObservation)
{
    Add(1, 3);
    EXPECT_EQ(report.FindItem(3), nullptr);
    // A reduced observation counts here although it is left out of the station observation count,
    // and the two observations may come from different stations.
    Add(2, 3, okReduced);
    EXPECT_NE(report.FindItem(3), nullptr);
}

TEST_F(Network, AnObservationToItselfIsAGeneralErrorAndNoLink)
{
    // The observation is refused before any node is made for its point, so the network stays empty
    // and the report's list of general errors, here with code 7, is the one trace of it.
    Add(4, 4);
    ASSERT_EQ(report.GeneralErrors()->size(), 1u);
    EXPECT_EQ(report.GeneralErrors()->front(), 7);
    EXPECT_EQ(FindNode(4), nullptr);
    EXPECT_EQ(network->LinkCount(), 0);
}

TEST_F(Network, ThroughPointsFirstThenOneSideshotPerCallThenNone)
{
    Add(1, 2);
    Add(1, 3);
    Add(1, 5);
    Add(1, 4);
    // This gives point 5 a further link, making it a through point while 2, 3 and 4 stay
    // sideshots. It was added third but is handed out first; the sideshots follow in the order
    // they were added.
    Add(5, 6);
    tNode* node = FindNode(1);
    std::vector<long> handedOut;
    // NextLink keeps its place in index between calls, so the same variable has to be passed each
    // time. The last two calls show that an exhausted node goes on answering null.
    int index = 0;
    for (int call = 0; call < 6; ++call) {
        tLink* link = node->NextLink(index);
        handedOut.push_back(link ? link->ToNode()->PointId() : 0);
    }
    EXPECT_EQ(handedOut, (std::vector<long>{5, 2, 3, 4, 0, 0}));
    EXPECT_TRUE(node->HasFlag(tNode::eNodeOnlySideshots | tNode::eNodeNoMoreLinks));
    EXPECT_TRUE(node->HasFlag(tNode::eNodeNoMoreLinks));
}

TEST_F(Network, ClassOneObservationsCarryAPositionInOneDirectionOrAlongAnAzimuth)
{
    // Every case has a class 1 observation from 1 to 2, so that link always owns the array. Alone
    // it carries one way; a class 1 observation the other way stops both, and an azimuth between
    // the points restores both. With a class 0 observation from 2 to 1, only the direction from 2
    // to 1 carries.
    struct Case {
        const char* what;
        int forwardClassOne;   // class 1 from 1 to 2
        int backwardClassOne;  // class 1 from 2 to 1
        int backwardClassZero; // class 0 from 2 to 1
        int azimuth;
        int oneToTwo, twoToOne;
    } cases[] = {
        {"own direction only", 1, 0, 0, 0, 1, 0},
        {"both directions", 1, 1, 0, 0, 0, 0},
        {"both directions with an azimuth", 1, 1, 0, 1, 1, 1},
        {"own direction with an azimuth reversed", 1, 0, 0, 1, 1, 0},
        {"class 0 the other way", 1, 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a network without the earlier observations, and tearing down follows the
        // fixture's order: network first, then the state.
        network.reset();
        ResetNetworkState();
        NetworkState().report = &report;
        network = std::make_unique<tNetwork>();
        if (c.forwardClassOne) Add(1, 2, okTerrestrial, 1);
        if (c.backwardClassOne) Add(2, 1, okTerrestrial, 1);
        if (c.backwardClassZero) Add(2, 1, okTerrestrial, 0);
        // The azimuth runs from 2 to 1, yet it also helps the link from 1 to 2, so its direction
        // does not matter.
        if (c.azimuth) NetworkState().azimuthObservations.push_back(new FakeAzimuth(2, 1));
        EXPECT_EQ(FindNode(1)->FindLinkTo(2)->CanCarryPosition(), c.oneToTwo) << c.what;
        EXPECT_EQ(FindNode(2)->FindLinkTo(1)->CanCarryPosition(), c.twoToOne) << c.what;
        EXPECT_EQ(FindNode(1)->FindLinkTo(2)->AllClassOne(), !c.backwardClassZero) << c.what;
    }
}

TEST_F(Network, BaseQualityOfNodesThatServedAsBases)
{
    const double n = kNullDouble;
    // A base fails only when it was used, in the role its base flag names, with a quality of
    // qBackup and a coordinate taken from a record. The first row has the still worse qCheck but
    // was never used, so it passes; the level row passes when there is no elevation or height to
    // judge.
    struct Case {
        const char* what;
        unsigned long flags;
        tQuality q;
        double elevation;
        tTableType source;
        int fails;
    } cases[] = {
        {"never used", tNode::eNodeIsGPSBase, qCheck, 10, ttNECoordinate, 0},
        {"GPS base of class 3", tNode::eNodeUsed | tNode::eNodeIsGPSBase, qBackup, 10, ttNECoordinate, 1},
        {"GPS base of class 2", tNode::eNodeUsed | tNode::eNodeIsGPSBase, qControl, 10, ttNECoordinate, 0},
        {"terrestrial base of class 3", tNode::eNodeUsed | tNode::eNodeTerrBase, qBackup, 10, ttNECoordinate, 1},
        {"level base of class 3", tNode::eNodeLevelUsed | tNode::eNodeLevelBase, qBackup, 10, ttNECoordinate, 1},
        {"level base without elevation or height", tNode::eNodeLevelUsed | tNode::eNodeLevelBase, qBackup, n, ttNECoordinate, 0},
        {"used without base kinds", tNode::eNodeUsed, qBackup, 10, ttNECoordinate, 0},
        {"derived, not from a record", tNode::eNodeUsed | tNode::eNodeIsGPSBase | tNode::eNodeTerrBase, qBackup, 10,
         ttTerrestrialObservation, 0},
    };
    long id = 10;
    for (const Case& c : cases) {
        tNode* node = NetworkState().FindOrCreateNode(++id);
        // A null elevation is paired with a null height, because either one would be enough for a
        // level base to be judged.
        node->Coordinate() = Grid(100, 200, c.elevation, c.q, c.source, IsNullDouble(c.elevation) ? n : 50.0);
        node->SetFlag(c.flags);
        EXPECT_EQ(node->CheckBaseQuality(), c.fails) << c.what;
    }
}

TEST_F(Network, ASecondDeferredCoordinateIsIgnored)
{
    tNode* node = NetworkState().FindOrCreateNode(3);
    tNode* fixing = NetworkState().FindOrCreateNode(4);
    EXPECT_EQ(node->ApplyCoordinate(Grid(100, 200, 10, qControl), fixing, 1), 1);
    // The second coordinate has the better quality, none against control, and is still refused:
    // the first one deferred stays until it is tried. Trying it consumes it, so the later attempt
    // answers false.
    EXPECT_EQ(node->ApplyCoordinate(Grid(500, 600, 10, qNone), nullptr, 1), 0);
    EXPECT_FALSE(node->HasCoordinate());
    EXPECT_TRUE(node->TryDeferredCoordinate());
    EXPECT_EQ(node->Coordinate().North, 100);
    EXPECT_EQ(node->FixingNode(), fixing);
    EXPECT_TRUE(node->HasFlag(tNode::eNodeAssumed | tNode::eNodeTraversed));
    EXPECT_FALSE(node->TryDeferredCoordinate());
    // A second node is never built for a registered id.
    EXPECT_EQ(NetworkState().FindOrCreateNode(3), node);
    EXPECT_EQ(NetworkState().NodeCount(), 2);
}

TEST_F(Network, AddCoordinateReportsTheRecordAndMarksZeroQuality)
{
    tNode* node = NetworkState().FindOrCreateNode(8);
    node->AddCoordinate(Grid(1, 2, 3, qNone), nullptr, 0, tRecordHandle(ttNECoordinate, 33));
    EXPECT_TRUE(node->HasFlag(tNode::eNodeZeroQuality));
    EXPECT_TRUE(node->HasCoordinate());
    ASSERT_NE(report.FindItem(8), nullptr);
    ASSERT_EQ(report.FindItem(8)->contributions.size(), 1u);
    tContributionInfo info;
    report.FindItem(8)->contributions[0]->GetInfo(info);
    EXPECT_EQ(info.isSubRecord, 1);
    EXPECT_TRUE(info.record == tRecordHandle(ttNECoordinate, 33));
    // The level mark keeps the elevation.
    node->SetFlag(tNode::eNodeLevelUsed);
    // Answers 0 and leaves elevation 3 in place of the offered 99, because the node's elevation
    // has already been used by a level derivation.
    EXPECT_EQ(node->UpdateFrom(Grid(1, 2, 99, qNone, ttPoint), nullptr), 0);
    EXPECT_EQ(node->Coordinate().ElevationValue, 3);
}

TEST_F(Network, WaitNodeOfAnUnknownPointTakesItsStoredRow)
{
    const long point = AddPointRow(5000, 6000, 70);
    // Any id other than the point's own will do; the offset makes sure that no node exists for the
    // point yet, so SetWaitNode has to create it and read its row.
    tNode* from = NetworkState().FindOrCreateNode(point + 1000);
    tTraverse traverse(from, nullptr);
    traverse.SetWaitNode(point);
    ASSERT_NE(traverse.WaitNode(), nullptr);
    EXPECT_EQ(traverse.WaitNode()->PointId(), point);
    EXPECT_TRUE(traverse.WaitNode()->HasCoordinate());
    EXPECT_EQ(traverse.WaitNode()->Coordinate().North, 5000);
    EXPECT_EQ(traverse.WaitNode()->Coordinate().QualityTriple.Horizontal.Quality, qCheck);
    EXPECT_TRUE(traverse.WaitNode()->Coordinate().QualityTriple.Horizontal.Source == tRecordHandle(ttPoint, point));
    traverse.SetWaitNode(0);
    EXPECT_EQ(traverse.WaitNode(), nullptr);

    // No row has this id. A node is still registered for it, but the traverse gets no wait node,
    // since there is no coordinate to wait with.
    traverse.SetWaitNode(point + 5000);
    EXPECT_EQ(traverse.WaitNode(), nullptr);
    EXPECT_NE(FindNode(point + 5000), nullptr);
}

struct EditLog {
    // The publisher calls a plain function, so the log's own address travels along as self and is
    // cast back here.
    static void On(void* self, tCRUDEvent* e) { static_cast<EditLog*>(self)->kinds.push_back(e->Kind()); }
    std::vector<int> kinds;
    int Count(int kind) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }
};

TEST_F(Network, WriteBackOnlyWritesAChangedCoordinate)
{
    // The row starts with null coordinates, so the first write is a real change and raises one
    // after-edit event. The second finds equal values: it still answers 1 for success but raises
    // no event and leaves the row text identical.
    const long point = AddPointRow(1e308, 1e308, 1e308);
    tNode* node = NetworkState().FindOrCreateNode(point);
    node->Coordinate() = Grid(5000, 6000, 70, qControl);
    EditLog log;
    KodrinServer::Server()->CRUDPublisher().Subscribe(&log, &EditLog::On);
    EXPECT_EQ(node->WriteBack(), 1);
    EXPECT_EQ(log.Count(eAfterEdit), 1);
    const std::string sql = "SELECT * FROM Point WHERE PointID=" + std::to_string(point);
    const std::string written = project.Sql(sql);
    EXPECT_NE(written.find("5000"), std::string::npos) << written;

    log.kinds.clear();
    EXPECT_EQ(node->WriteBack(), 1);
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(project.Sql(sql), written);

    // No row exists for this id, so the write answers 0 and leaves general error 6 in the report.
    tNode* missing = NetworkState().FindOrCreateNode(point + 77);
    missing->Coordinate() = Grid(1, 2, 3, qControl);
    EXPECT_EQ(missing->WriteBack(), 0);
    EXPECT_EQ(log.Count(eAfterEdit), 0);
    ASSERT_EQ(report.GeneralErrors()->size(), 1u);
    EXPECT_EQ(report.GeneralErrors()->front(), 6);
    KodrinServer::Server()->CRUDPublisher().Unsubscribe(&log, &EditLog::On);
}

TEST_F(Network, DerivationsThroughALinkChooseTheBestAndMarkTheOrigin)
{
    // Ids 101 to 104 run from 1 to 2 and 105 runs back. 103 has the best quality of the forward
    // ones, but it is a level observation and does not supply the position; 104 fails with error
    // 9. That leaves 102 with control ahead of 101 with backup, so north is 1102.
    FakeObservation* worse = Add(1, 2, okTerrestrial);
    worse->quality = qBackup;
    Add(1, 2, okGPSVector)->quality = qControl;
    Add(1, 2, okDeltaElevation)->quality = qNone;
    Add(1, 2, okTerrestrial)->errorCode = 9;
    Add(2, 1, okGPSVector)->quality = qNone;
    tNode* one = FindNode(1);
    tLink* link = one->FindLinkTo(2);
    // Without a coordinate at the start the link asks for its own from point; once that is set,
    // just the observations' needs remain.
    EXPECT_EQ(link->RequiredPoint(), 1);
    one->Coordinate() = Grid(1000, 2000, 10, qControl);
    EXPECT_EQ(link->RequiredPoint(), 0);
    // The first applying observation that names one; the reverse one does not apply here.
    static_cast<FakeObservation*>((*link->Observations())[4])->required = 55;
    static_cast<FakeObservation*>((*link->Observations())[1])->required = 44;
    EXPECT_EQ(link->RequiredPoint(), 44);
    EXPECT_TRUE(link->HasLevelObservation());
    EXPECT_FALSE(link->OnlyLevelObservations());

    std::vector<tDerivation> records;
    tRecomputeCoordinate best;
    link->DerivePositions(records, best, 1);
    // The failed observation is counted among the four records too; its error goes to the item of
    // the target point 2 and not to that of the start.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(best.North, 1000 + 102);
    EXPECT_TRUE(one->HasFlag(tNode::eNodeUsed));
    EXPECT_TRUE(one->HasFlag(tNode::eNodeLevelUsed));
    ASSERT_NE(report.FindItem(2), nullptr);
    int code = 0;
    ASSERT_EQ(report.FindItem(2)->contributions.size(), 1u);
    EXPECT_TRUE(report.FindItem(2)->contributions[0]->IsError(code));
    EXPECT_EQ(code, 9);

    std::vector<tLink*> incoming;
    one->CollectIncomingLinks(incoming);
    EXPECT_EQ(incoming, (std::vector<tLink*>{FindNode(2)->FindLinkTo(1)}));
}

TEST_F(Network, ElevationsLeaveClassOneOutUnlessAsked)
{
    // Id 101 is class 1 and joins only when included is 1, giving two records and not one; 102
    // wins both times despite its qBackup. The terrestrial observation 103 is never considered,
    // and the start is marked as used for levels alone.
    Add(1, 2, okDeltaElevation, 1);
    Add(1, 2, okDeltaElevation, 0)->quality = qBackup;
    Add(1, 2, okTerrestrial);
    tNode* one = FindNode(1);
    one->Coordinate() = Grid(1000, 2000, 10, qControl);
    tLink* link = one->FindLinkTo(2);
    for (int included : {0, 1}) {
        std::vector<tDerivation> records;
        tRecomputeCoordinate best;
        tObservation* bestObservation = nullptr;
        link->DeriveElevations(records, best, included, bestObservation);
        ASSERT_EQ(records.size(), included ? 2u : 1u);
        ASSERT_NE(bestObservation, nullptr);
        // Class 1 gives way to any other class.
        EXPECT_EQ(bestObservation->ID(), 102) << included;
        EXPECT_EQ(best.North, 1000 + 102);
    }
    EXPECT_TRUE(one->HasFlag(tNode::eNodeLevelUsed));
    EXPECT_FALSE(one->HasFlag(tNode::eNodeUsed));
}

TEST_F(Network, MeasurementSpaceAndAveragingFollowTheSettings)
{
    tRecomputeSettings& settings = tRecomputeSettings::Settings();
    Add(1, 2);
    for (int on : {0, 1}) {
        settings.SeaLevelCorrection = on;
        settings.AveragingAllowed = on;
        EXPECT_EQ(MeasurementSpace(), on ? 3 : 2);
        EXPECT_EQ(FindNode(2)->AveragesIncoming(), on);
        // Nothing runs into point 1, so it has nothing to average even with the setting on.
        EXPECT_EQ(FindNode(1)->AveragesIncoming(), 0);
    }
}

TEST_F(Network, DumpOfTheEmptyNetworkIsOneLine)
{
    EXPECT_EQ(Capture([&](FILE* f) { network->Dump(f); }), "Dumping tNetwork: 0 Nodes, 0 StartingPoints, 0 Traverses\n");
}

TEST_F(Network, DumpOfThreeNodesMatchesTheGoldenFile)
{
    Add(3, 1, okGPSVector);
    Add(1, 3, okReduced);
    Add(1, 2, okTerrestrial);
    Add(2, 1, okDeltaElevation);
    tNode* one = FindNode(1);
    one->AddCoordinate(Grid(100, 200, 10, qControl), nullptr, 0, tRecordHandle(ttNECoordinate, 1));
    one->MarkStarting();
    network->AddStartingPoint(one);
    network->AddStartingPoint(one);
    FindNode(2)->UpdateFrom(Grid(101, 200, 10, qBackup, ttTerrestrialObservation), one);
    // Handing out a link changes the node's state, and the traverse is built afterwards, so both
    // show in the dump. The golden file depends on this order and on adding the same starting
    // point twice.
    int index = 0;
    one->NextLink(index);
    network->AppendTraverse(new tTraverse(one, one->Link(0)));
    const std::string dump = Capture([&](FILE* f) { network->Dump(f); });
    std::ifstream golden(SUITE_TEST_DATA "/network_dump.txt");
    std::stringstream expected;
    // If the golden file cannot be read, expected stays empty and the comparison fails, since the
    // dump is never empty. The full dump is printed on failure so that it can be compared by hand.
    expected << golden.rdbuf();
    EXPECT_EQ(dump, expected.str()) << dump;
}

}  // namespace network_test

/*
 * Gives tests a working entity store without a drawing surface, and a way to prove that its tables
 * agree with each other. The Add helpers send records through AddEntity, so chains, counts and
 * index entries come from the store itself. CheckInvariants then reads the live records back,
 * works out what those should be and compares. Its answer is a list of texts, empty when all
 * agrees.
 */
#pragma once
// A display model's store built by hand: configuration, layer manager, quad tree and entity store
// wired together, the message boxes recorded, and a checker that recounts every chain, free list,
// layer count and index entry from the tables.
#include "DisplayTest.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/QuadTree.h"
#include "road/shell/VesqorSeams.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The parts hold raw pointers to each other while the fixture owns them, so the order of wiring
// and release lies here.
class StoreTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        config = std::make_unique<TDQMModelConfiguration>();
        // All bits set lets window queries return any kind; a test narrows the mask when it wants
        // fewer.
        config->PickFilter = 0xFFFFFFFFu;
        config->PickTolerance = 1.0;
        layers = std::make_unique<TLayerManager>();
        tree = std::make_unique<TQuadTree>();
        store = std::make_unique<TEntityManager>();
        // Store and tree point at each other and at one layer manager, so all of them speak of the
        // same records and layer sets.
        store->FQuadTree = tree.get();
        store->FLayerManager = layers.get();
        tree->FStore = store.get();
        tree->FLayerManager = layers.get();
        // New entities take the current layers, and the line, arc and ray helpers leave the
        // record's layer at zero, so a layer is made current before anything is added.
        layers->SetCurrentLayer(DefaultLayerName(), true);
        VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        VesqorSeams().ShowInfo = [this](const std::string& t) { infos.push_back(t); };
    }
    void TearDown() override
    {
        // These seams are global and their lambdas hold this fixture, so they are cleared before
        // it goes.
        VesqorSeams().ShowError = nullptr;
        VesqorSeams().ShowInfo = nullptr;
        // The store goes first, then the tree and the layers it points to.
        store.reset();
        tree.reset();
        layers.reset();
        config.reset();
        DisplayTest::TearDown();
    }

    // Id 0 asks for a new number, while a negative id stores a CAD point under that id.
    std::int32_t AddPoint(double x, double y, std::int32_t id = 0)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Id = id;
        p.Coords[0] = x, p.Coords[1] = y;
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    // Hands back the result code without checking it, so tests can offer lines that must be
    // refused. After a duplicate, id is that of the line already stored.
    int AddLine(std::int32_t a, std::int32_t b, std::int32_t& id, std::int32_t own = 0)
    {
        TLineRecord l{};
        l.OwnId = own, l.Point1 = a, l.Point2 = b;
        std::int32_t out = 0;
        const int r = store->AddEntity(ekLine, &l, out);
        id = l.OwnId;
        return r;
    }
    std::int32_t AddArc(std::int32_t a, std::int32_t b, std::int32_t c)
    {
        TArcRecord r{};
        r.Point1 = a, r.Point2 = b, r.Centre = c;
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekArc, &r, out), arStored);
        return r.OwnId;
    }
    void AddRay(std::int32_t p, double direction)
    {
        TRayRecord r{};
        r.Point = p, r.Direction = direction;
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekRay, &r, out), arStored);
    }
    // A list over the given members, its member block placed after the previous ones.
    std::int32_t AddList(const std::vector<TEntityRef>& members)
    {
        TListRecord l{};
        l.FirstMember = nextMember;
        l.MemberCount = static_cast<std::int16_t>(members.size());
        // PutVertex finds the slot from the list's FirstMember, so that is set first; members
        // count from 1. A first list of two takes slots 0 and 1, and the next begins at 2.
        for (std::size_t n = 0; n < members.size(); ++n, ++nextMember)
            PutVertex(store->MemberTable(), l, static_cast<int>(n + 1), {members[n].Kind, members[n].Id, 0, 0});
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekList, &l, out), arStored);
        return l.OwnId;
    }

    // Every fault the recount finds, as text.
    std::vector<std::string> CheckInvariants();

    std::unique_ptr<TDQMModelConfiguration> config;
    std::unique_ptr<TLayerManager> layers;
    std::unique_ptr<TQuadTree> tree;
    std::unique_ptr<TEntityManager> store;
    std::vector<std::string> errors, infos;
    int nextMember = 0;
};

// Defined in a header, hence inline. Live records are gathered first and each later section
// compares against that one snapshot.
inline std::vector<std::string> StoreTest::CheckInvariants()
{
    std::vector<std::string> faults;
    auto fault = [&](const std::string& s) {
        // Stops at twenty, since one broken link can upset the result for many entities.
        if (faults.size() < 20)
            faults.push_back(s);
    };
    struct Live {
        int Kind;
        std::int32_t Id;
        TEntityBuffer Rec;
    };
    std::vector<Live> live;
    // Count is the highest slot used, deleted ones included, so slots are told apart by FreeLink:
    // zero is live. The sign turns slot 3 into CAD point -3.
    auto table = [&](int kind, int count, int sign) {
        for (int n = 1; n <= count; ++n) {
            Live e{kind, sign * n, {}};
            store->GetEntity(kind, e.Id, e.Rec.Bytes);
            if (e.Rec.Header().FreeLink == 0)
                live.push_back(e);
        }
    };
    table(ekPoint, store->Count(ekPoint), 1);
    table(ekPoint, store->Count(ekCadPoint), -1);
    for (int k : {ekRay, ekList, ekLine, ekCurve, ekArc, ekText})
        table(k, store->Count(k), 1);

    // Free lists: exactly the deleted entries, no entry twice.
    for (int k : {ekPoint, ekRay, ekList, ekLine, ekCurve, ekArc, ekText}) {
        std::set<std::int32_t> deleted, onList;
        for (int n = 1; n <= store->Count(k); ++n)
            if (!store->IsLive(k, n))
                deleted.insert(n);
        for (std::int32_t at = store->FreeHead(k); at > 0;) {
            if (!onList.insert(at).second) {
                fault("free list of kind " + std::to_string(k) + " loops at " + std::to_string(at));
                break;
            }
            TEntityBuffer b;
            store->GetEntity(k, at, b.Bytes);
            at = b.Header().FreeLink;
        }
        // Checked both ways: a deleted entry off the list would never be reused, and a live one on
        // it could be overwritten.
        if (deleted != onList)
            fault("free list of kind " + std::to_string(k) + " differs from the deleted entries");
    }
    // Point chains: each user of a point once, and only entities drawn through it.
    std::map<std::int32_t, std::multiset<std::pair<int, std::int32_t>>> expected;
    // A line between points 1 and 2 is expected in both of their chains.
    for (Live& e : live) {
        std::int32_t ids[4];
        TEntityRef* next[4];
        const int n = TEntityManager::UserSlots(e.Kind, e.Rec, ids, next);
        for (int i = 0; i < n; ++i)
            expected[ids[i]].insert({e.Kind, e.Id});
    }
    for (Live& e : live) {
        if (e.Kind != ekPoint)
            continue;
        std::multiset<std::pair<int, std::int32_t>> seen;
        TEntityRef ref = e.Rec.As<TPointRecord>().FirstUser;
        // The guard ends a chain that loops; the surplus then shows as a difference.
        for (int guard = 0; ref.Kind != ekNone && guard < 100000; ++guard) {
            seen.insert({int{ref.Kind}, std::int32_t{ref.Id}});
            TEntityBuffer u;
            store->GetEntity(ref.Kind, ref.Id, u.Bytes);
            std::int32_t ids[4];
            TEntityRef* next[4];
            const int n = TEntityManager::UserSlots(ref.Kind, u, ids, next);
            TEntityRef following{ekNone, 0};
            // An entity sits in the chain of each of its points, so the link must be taken from
            // the slot of this point, or the walk would stray into another chain.
            for (int i = 0; i < n; ++i)
                if (ids[i] == e.Id)
                    following = *next[i];
            ref = following;
        }
        if (seen != expected[e.Id])
            fault("chain of point " + std::to_string(e.Id) + " differs from its users");
    }
    // List chains: each entity's chain names exactly the lists that hold it.
    std::map<std::pair<int, std::int32_t>, std::multiset<std::int32_t>> holders;
    for (Live& e : live)
        if (e.Kind == ekList) {
            const auto& l = e.Rec.As<TListRecord>();
            for (int i = 0; l.FirstMember >= 0 && i < l.MemberCount; ++i) {
                const TListMember m = GetVertex(store->MemberTable(), l, i + 1);
                holders[{int{m.Kind}, std::int32_t{m.Id}}].insert(e.Id);
            }
        }
    for (Live& e : live) {
        std::multiset<std::int32_t> seen;
        std::int32_t at = e.Rec.Header().ListChain;
        if (e.Kind == ekList)
            at = 0;
        for (int guard = 0; at != 0 && guard < 100000; ++guard) {
            seen.insert(at);
            TListRecord l;
            store->GetEntity(ekList, at, &l);
            std::int32_t following = 0;
            // The link to the next list is kept in the member entry, not in the entity, so the
            // entry naming this entity is looked up in each list.
            for (int i = 0; l.FirstMember >= 0 && i < l.MemberCount; ++i) {
                const TListMember m = GetVertex(store->MemberTable(), l, i + 1);
                if (m.Kind == e.Kind && m.Id == e.Id)
                    following = m.NextList;
            }
            at = following;
        }
        if (e.Kind != ekList && seen != holders[{e.Kind, e.Id}])
            fault("list chain of " + std::to_string(e.Kind) + ":" + std::to_string(e.Id) + " is wrong");
    }
    // Layer counts.
    std::map<std::pair<int, int>, int> counts;
    // An entity on two layers counts once in each. The sign of Layer is not part of the set
    // number.
    for (Live& e : live)
        for (std::int16_t layer : layers->SetMembers(std::abs(e.Rec.Header().Layer)))
            ++counts[{layer, e.Kind}];
    for (int layer = 1; layer <= layers->LayerCount(); ++layer)
        if (TLayerData* d = layers->Layer(layer))
            for (int k = 0; k < TLayerManager::KindCount; ++k)
                if (d->Counts[static_cast<size_t>(k)] != counts[{layer, k}])
                    fault("layer " + std::to_string(layer) + " counts " + std::to_string(d->Counts[static_cast<size_t>(k)]) +
                          " of kind " + std::to_string(k) + ", recount " + std::to_string(counts[{layer, k}]));
    // Index entries.
    std::set<TQuadEntry> entries;
    for (Live& e : live) {
        std::uint32_t cells[4];
        const int n = tree->EntityCells(e.Kind, e.Rec.Bytes, cells);
        for (int i = 0; i < n; ++i)
            entries.insert({cells[i], static_cast<std::uint8_t>(e.Kind), e.Id});
    }
    if (const std::string index = tree->Index().Check(); !index.empty())
        fault("index: " + index);
    // The set gives sorted entries without repeats, so the index must match in order as well as
    // content.
    if (std::vector<TQuadEntry>(entries.begin(), entries.end()) != tree->Entries())
        fault("index holds " + std::to_string(tree->Entries().size()) + " entries, recount " +
              std::to_string(entries.size()));
    return faults;
}

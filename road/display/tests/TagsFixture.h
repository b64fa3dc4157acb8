/*
 * Wires a tag manager to the store, layers and quadtree that StoreTest sets up, and gives it a
 * displayer that draws nothing. The one displayer takes both entity and hatching work, so calls
 * keeps them in a single sequence. StoreTest has to be set up before the wiring and torn down
 * after the manager is gone.
 */
#pragma once
// A store with a tag manager wired over it, and a displayer that records every entity it is asked
// to draw or erase.
#include "EntityStoreFixture.h"
#include "road/display/DQMStandIns.h"
#include "road/display/TagManager.h"

#include <tuple>

class CountingDisplayer : public TEntityDisplayerBase {
public:
    struct Call {
        int Kind;
        std::int32_t Id;
        bool Erase;
        std::uint8_t Flags;
    };
    void DrawEntity(int kind, std::int32_t id, const void* record, bool erase) override
    {
        // The flags are copied now because the record may change after the call.
        calls.push_back({kind, id, erase, static_cast<const TEntityHeader*>(record)->Flags});
    }
    // The entities drawn or erased, each once, in order of their first call.
    std::set<std::pair<int, std::int32_t>> Touched() const
    {
        std::set<std::pair<int, std::int32_t>> s;
        for (const Call& c : calls)
            s.insert({c.Kind, c.Id});
        return s;
    }
    std::vector<Call> calls;
};

class TagsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ResetSelectionState();
        // Bit 0 is off, so layers need no mark; bits 2 and 4 are on for points and lines.
        config->PickFilter = 2095998;
        tags = std::make_unique<TTagManager>();
        tags->FEntityManager = store.get();
        tags->FLayerManager = layers.get();
        tags->FEntityDisplayer = &displayer;
        tags->FHatchingDisplayer = &displayer;
        tags->AttachQuadTree(tree.get());
    }
    void TearDown() override
    {
        tags.reset();
        ResetSelectionState();
        StoreTest::TearDown();
    }
    std::uint8_t FlagsOf(int kind, std::int32_t id)
    {
        TEntityBuffer b;
        store->GetEntity(kind, id, b.Bytes);
        return b.Header().Flags;
    }
    std::int32_t AddNamedPoint(double x, double y, const std::string& code, double h = NullValue)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y, p.Coords[2] = h;
        SetPointName(p, code);
        std::int32_t out = 0;
        EXPECT_EQ(store->AddEntity(ekPoint, &p, out), arStored);
        // AddEntity puts the new number into the record it is given.
        return p.Id;
    }
    CountingDisplayer displayer;
    std::unique_ptr<TTagManager> tags;
};

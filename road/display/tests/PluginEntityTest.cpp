#include "EntityStoreFixture.h"

#include <cstring>
#include <map>

namespace {

// A square area entity of a plug-in: its extents only.
class SquareEntity : public TDQMPluginEntityBase {
public:
    SquareEntity(double a1, double a2, double b1, double b2) : box_{a1, a2, b1, b2} {}
    bool LoadFromFile(const std::string&) override { return true; }
    void GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth) override
    {
        minEast = box_[0], minNorth = box_[1], maxEast = box_[2], maxNorth = box_[3];
    }

private:
    double box_[4];
};

// A plug-in that keeps its records in memory and indexes each entity by the cells of its
// object's extents.
class TreeSquarePlugin : public TDQMPluginBase {
public:
    TreeSquarePlugin(TQuadTree& tree, std::uint8_t kind, std::uint8_t pickMode, std::uint8_t priority) : tree_(tree)
    {
        EntityKind = kind, PickMode = pickMode, PickPriority = priority;
    }
    std::int32_t Add(double a1, double a2, double b1, double b2, std::uint8_t flag = 1)
    {
        auto entity = std::make_unique<SquareEntity>(a1, a2, b1, b2);
        entity->SetFlag(flag);
        TPluginRecord r{};
        r.H.Layer = Layer;
        r.Object = AddEntityObject(std::move(entity));
        records_.push_back(r);
        const auto id = static_cast<std::int32_t>(records_.size());
        tree_.InsertEntity(EntityKind, id, &r);
        return id;
    }
    void GetRecord(std::int32_t id, void* buffer) override
    {
        std::memcpy(buffer, &records_.at(static_cast<std::size_t>(id) - 1), sizeof(TPluginRecord));
    }
    void PutRecord(std::int32_t id, const void* record) override
    {
        std::memcpy(&records_.at(static_cast<std::size_t>(id) - 1), record, sizeof(TPluginRecord));
    }
    // The layer combination of new entities.
    std::int16_t Layer = 0;
    std::int32_t RecordCount() const override { return static_cast<std::int32_t>(records_.size()); }
    double PickDistance(const void* record, double p1, double p2) override
    {
        double a1, a2, b1, b2;
        Extents(record, a1, a2, b1, b2);
        const double c1 = (a1 + b1) / 2 - p1, c2 = (a2 + b2) / 2 - p2;
        return c1 * c1 + c2 * c2;
    }
    bool PickInside(const void* record, double p1, double p2) override
    {
        double a1, a2, b1, b2;
        Extents(record, a1, a2, b1, b2);
        return p1 >= a1 && p1 <= b1 && p2 >= a2 && p2 <= b2;
    }
    int GetCells(const void* record, std::uint32_t cells[4]) override
    {
        double a1, a2, b1, b2;
        Extents(record, a1, a2, b1, b2);
        return tree_.CellsOfBox({a1, a2, b1, b2}, cells);
    }

private:
    void Extents(const void* record, double& a1, double& a2, double& b1, double& b2) const
    {
        std::int32_t handle = 0;
        std::memcpy(&handle, static_cast<const std::uint8_t*>(record) + 21, sizeof handle);
        EntityObject(handle)->GetExtents(a1, a2, b1, b2);
    }
    TQuadTree& tree_;
    std::vector<TPluginRecord> records_;
};

class Plugins : public TDQMPluginManagerBase {
public:
    int Count() const override { return static_cast<int>(list.size()); }
    TDQMPluginBase* PluginAt(int index) const override { return list.at(static_cast<std::size_t>(index)); }
    TDQMPluginBase* PluginOfKind(int kind) const override
    {
        for (TDQMPluginBase* p : list)
            if (p->EntityKind == kind)
                return p;
        return nullptr;
    }
    std::vector<TDQMPluginBase*> list;
};

class PluginEntities : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        store->FPluginManager = &plugins;
        tree->FPluginManager = &plugins;
        tree->Rebuild(-1000, -1000, 1000, 1000);
    }
    void TearDown() override
    {
        store->FPluginManager = nullptr;
        tree->FPluginManager = nullptr;
        StoreTest::TearDown();
    }
    Plugins plugins;
};

TEST_F(PluginEntities, TheBaseKeepsItsFlagAndKnowsNoElevations)
{
    SquareEntity e(0, 0, 1, 1);
    EXPECT_EQ(e.Flag, 0);
    e.SetFlag(3);
    EXPECT_EQ(e.Flag, 3);
    double lo = 0, hi = 0;
    e.GetElevationRange(lo, hi);
    EXPECT_EQ(lo, 1e308);
    EXPECT_EQ(hi, 1e308);
}

// Kinds 8 .. 17 reach their plug-in: its mask bit, its records through the store, the flag of the
// object a record names; without a registered plug-in the kind is bad.
TEST_F(PluginEntities, RecordsAndFlagsAreReachedThroughTheRegisteredPlugin)
{
    TreeSquarePlugin first(*tree, 8, 0, 0), last(*tree, 17, 0, 0);
    plugins.list = {&first, &last};
    first.Layer = last.Layer = static_cast<std::int16_t>(layers->CurrentLayerSet());
    EXPECT_EQ(PluginKindMask(first), 2048u);
    EXPECT_EQ(PluginKindMask(last), 2048u << 9);
    const std::int32_t shown = last.Add(0, 0, 5, 5, 1), hidden = last.Add(10, 10, 20, 20, 0);
    TPluginRecord r{};
    store->GetEntity(17, hidden, &r);
    EXPECT_EQ(PluginEntityFlag(last, &r), 0);
    store->GetEntity(17, shown, &r);
    EXPECT_EQ(PluginEntityFlag(last, &r), 1);
    r.H.Style = 9;
    store->PutEntity(17, shown, &r);
    TPluginRecord back{};
    ReadPluginEntity(last, shown, &back);
    EXPECT_EQ(int{back.H.Style}, 9);
    // A handle that names no object has no flag.
    back.Object = 99;
    EXPECT_EQ(PluginEntityFlag(last, &back), 0);
    ASSERT_NE(store->CurrentRecordOfKind(17), nullptr);
    EXPECT_EQ(store->CurrentRecordOfKind(12), nullptr);
    EXPECT_THROW(store->GetEntity(12, 1, &r), EDQMRunError);
    // The store's window query finds the plug-in entity under the plug-in's display mask bit.
    config->PickFilter = PluginKindMask(last);
    TQuadQuery q;
    store->BeginWindowQuery(q, 1, 1, 2, 2);
    int kind = 0;
    ASSERT_TRUE(store->NextInWindow(q, kind));
    EXPECT_EQ(kind, 17);
    EXPECT_EQ(int{store->CurrentRecordOfKind(17)->As<TPluginRecord>().H.Style}, 9);
    EXPECT_FALSE(store->NextInWindow(q, kind));
}

// Picks: an area-type plug-in entity holding the position becomes the area candidate when shown,
// over area candidates of lower pick priority; other plug-ins pick by distance.
TEST_F(PluginEntities, PicksTakeShownAreasByPriorityAndOthersByDistance)
{
    TreeSquarePlugin low(*tree, 8, 2, 1), high(*tree, 9, 2, 5), near(*tree, 10, 0, 0);
    plugins.list = {&low, &high, &near};
    low.Layer = high.Layer = near.Layer = static_cast<std::int16_t>(layers->CurrentLayerSet());
    config->PickTolerance = 2;
    const std::int32_t lowArea = low.Add(-50, -50, 50, 50);
    high.Add(-40, -40, 40, 40, 0);  // not shown: never picked
    auto pick = [&](double p1, double p2) {
        int kind = 0, end = 0;
        std::int32_t id = 0;
        double best = 0;
        const bool found = tree->PickNearest(0x7FFFFFFE, nullptr, p1, p2, kind, id, end, nullptr, best);
        return found ? std::make_pair(kind, id) : std::make_pair(0, 0);
    };
    EXPECT_EQ(pick(0, 0), std::make_pair(8, lowArea));
    const std::int32_t highArea = high.Add(-30, -30, 30, 30);
    EXPECT_EQ(pick(0, 0), std::make_pair(9, highArea));
    // A smaller area of lower priority does not displace it.
    low.Add(-20, -20, 20, 20);
    EXPECT_EQ(pick(0, 0), std::make_pair(9, highArea));
    // A distance-picked plug-in entity within the tolerance beats every area.
    const std::int32_t small = near.Add(0.5, 0.5, 1.5, 1.5);
    EXPECT_EQ(pick(1, 1), std::make_pair(10, small));
    // A rebuild indexes the plug-in entities again.
    tree->Rebuild(-1000, -1000, 1000, 1000);
    EXPECT_EQ(pick(1, 1), std::make_pair(10, small));
    EXPECT_EQ(pick(45, 45), std::make_pair(8, lowArea));
}

}  // namespace

/*
 * Checks plug-in registration and lookup, the growing record table, and how plug-in entities share
 * ids, layer counts and index entries with the entity store. Two small plug-in classes supply the
 * geometry: one gives a fixed box of 10 by 5, the other null extents. The fixture ties one plug-in
 * manager to the store and the tree in both directions, and unties it before the manager is
 * destroyed. The tests then write records straight through a plug-in or through the store, and
 * read the outcome back from the plug-in, the store, the tree and the layers.
 */
#include "EntityStoreFixture.h"
#include "road/display/DQMPlugins.h"

#include <cstring>
#include <string>

namespace {

// A rectangle that a test plug-in draws nowhere.
class BoxEntity : public TDQMPluginEntity {
public:
    void GetExtents(double& a, double& b, double& c, double& d) override { a = 0, b = 0, c = 10, d = 5; }
};

// Two test plug-ins of different classes over the plain plug-in's table.
class BoxPlugin : public TDQMPlugin {
public:
    using TDQMPlugin::TDQMPlugin;
    static const char* StaticClassName() { return "TBoxPlugin"; }
    std::string ClassName() const override { return StaticClassName(); }
    void GetEntityExtents(const TPluginRecord&, double& a, double& b, double& c, double& d) override
    {
        // The record is ignored, so a zeroed one is enough wherever only the geometry matters.
        a = 0, b = 0, c = 10, d = 5;
    }
    void DrawEntity(TMapSurface*, const TPluginRecord&) override {}
    std::unique_ptr<TDQMPluginEntity> NewEntity() override { return std::make_unique<BoxEntity>(); }
};

// Derives from the box plug-in but reports its own class name, so a lookup by class has to tell
// the two apart.
class NullBoxPlugin : public BoxPlugin {
public:
    using BoxPlugin::BoxPlugin;
    static const char* StaticClassName() { return "TNullBoxPlugin"; }
    std::string ClassName() const override { return StaticClassName(); }
    void GetEntityExtents(const TPluginRecord&, double& a, double& b, double& c, double& d) override
    {
        // Null in all four values stands for an entity without extents: it contains no point and
        // occupies no index cells.
        a = b = c = d = NullValue;
    }
};

class PluginManagerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        plugins = std::make_unique<TDQMPluginManager>();
        // These are plain pointers both ways. They must be set before a plug-in is added, because
        // a plug-in takes its manager and tree from here on registration.
        plugins->QuadTree = tree.get();
        plugins->EntityManager = store.get();
        store->FPluginManager = plugins.get();
        tree->FPluginManager = plugins.get();
    }
    void TearDown() override
    {
        // The store and the tree must let go of the manager before it is destroyed, since both
        // live on until the base class's teardown.
        store->FPluginManager = nullptr;
        tree->FPluginManager = nullptr;
        plugins.reset();
        // Registration writes names into a table outside the manager, so they would otherwise
        // carry over into the next test.
        ResetEntityKindNames();
        StoreTest::TearDown();
    }
    std::unique_ptr<TDQMPluginManager> plugins;
};

TEST_F(PluginManagerTest, KindsAndMasksGoInRegistrationOrderAndAnEleventhIsRefused)
{
    for (int n = 0; n < 10; ++n) {
        // The fifth plug-in is the odd one out: index 4, kind 8 + 4 = 12.
        auto p = n == 4 ? std::make_unique<NullBoxPlugin>("NullBoxes", "Null", 0)
                        : std::make_unique<BoxPlugin>("BoxPlugin" + std::to_string(n + 1), "Box", n);
        EXPECT_EQ(plugins->AddPlugin(std::move(p)), n);
    }
    EXPECT_EQ(plugins->Plugin(0)->Kind(), 8);
    // The mask is bit kind + 3: kind 8 gives bit 11, which is 2048, and kind 17 gives bit 20,
    // which is 1048576.
    EXPECT_EQ(PluginKindMask(*plugins->Plugin(0)), 2048u);
    EXPECT_EQ(plugins->Plugin(9)->Kind(), 17);
    EXPECT_EQ(PluginKindMask(*plugins->Plugin(9)), 1048576u);
    EXPECT_EQ(plugins->Plugin(3)->Manager, plugins.get());
    EXPECT_EQ(plugins->Plugin(3)->QuadTree, tree.get());
    // The kind name table holds at most 10 characters of a name.
    EXPECT_STREQ(EntityKindName(17), "BoxPlugin1");
    // "BoxPlugin1" fits in ten characters, while "BoxPlugin10" loses its last one. Two kinds can
    // thus show the same name, so a kind name is no key.
    EXPECT_STREQ(EntityKindName(8), "BoxPlugin1");

    try {
        plugins->AddPlugin(std::make_unique<BoxPlugin>("Eleventh", "Box", 0));
        FAIL() << "an eleventh plug-in was taken";
    } catch (const EDQMPluginError& e) {
        EXPECT_STREQ(e.what(), "No available DQM plugin entity types");
    }
    // The refused plug-in leaves the count and the kinds already given unchanged.
    EXPECT_EQ(plugins->PluginCount(), 10);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(plugins->Plugin(n)->Kind(), 8 + n);

    EXPECT_EQ(plugins->FindByKind(12), plugins->Plugin(4));
    EXPECT_EQ(plugins->FindByKind(7), nullptr);
    // 2048 shifted by 3 is bit 14, so kind 11 and index 3.
    EXPECT_EQ(plugins->FindByKindMask(2048u << 3), plugins->Plugin(3));
    EXPECT_EQ(plugins->FindByKindMask(3), nullptr);
    EXPECT_EQ(plugins->FindByClassName("tnullboxplugin"), plugins->Plugin(4));
    // Case is ignored, and of the nine plug-ins with this class name the first registered is
    // returned.
    EXPECT_EQ(plugins->FindByClassName("TBOXPLUGIN"), plugins->Plugin(0));
    EXPECT_EQ(plugins->FindByClassName("TOtherPlugin"), nullptr);
    EXPECT_EQ(plugins->FindByClass<NullBoxPlugin>(), plugins->Plugin(4));
}

TEST_F(PluginManagerTest, TheEntityTableGrowsOnWritesAndRefusesReadsPastItsEnd)
{
    plugins->AddPlugin(std::make_unique<BoxPlugin>("Boxes", "Box", 0));
    TDQMPlugin& p = *plugins->Plugin(0);
    EXPECT_EQ(p.TableLength(), 100);
    // Pick priorities are whole numbers of their own sign and size.
    for (const std::int32_t priority : {300, -1, 70000})
        EXPECT_EQ(BoxPlugin("Ranked", "Box", priority).PickPriority, priority);
    TPluginRecord r{};
    r.H.Layer = 7;
    r.Object = 3;
    // A write past the end grows the table to the index plus 100: 250 + 100 = 350 slots. The
    // record count follows the highest number written, not the number of writes.
    p.PutEntityRecord(250, r);
    EXPECT_EQ(p.TableLength(), 350);
    EXPECT_EQ(p.RecordCount(), 250);
    TPluginRecord back{};
    p.GetEntityRecord(250, back);
    // Stored as given, with its own number in the list chain.
    EXPECT_EQ(static_cast<int>(back.H.ListChain), 250);
    // The expected record gets the number the table wrote, so that the byte comparison covers the
    // other fields too.
    r.H.ListChain = 250;
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    // Reads are bounded by the table's length and not by the record count, so 349 is accepted
    // although only 250 records count.
    EXPECT_NO_THROW(p.GetEntityRecord(349, back));
    try {
        p.GetEntityRecord(350, back);
        FAIL() << "a read at the table's length was taken";
    } catch (const EDQMPluginError& e) {
        EXPECT_STREQ(e.what(), "Bad index getting plugin entity (plugin = Boxes, index = 350)");
    }
}

TEST_F(PluginManagerTest, ContainmentCellsDistanceAndTheTypeRow)
{
    plugins->AddPlugin(std::make_unique<BoxPlugin>("Boxes", "Box caption", 0));
    plugins->AddPlugin(std::make_unique<NullBoxPlugin>("Nulls", "Null", 0));
    tree->SetExtent(0, 0, 100, 100);
    TDQMPlugin& box = *plugins->Plugin(0);
    TDQMPlugin& nulls = *plugins->Plugin(1);
    const TPluginRecord r{};
    struct Case {
        double x, y;
        bool inside;
    };
    // The edges belong to the box: the corner (10, 5) is inside and 10.0001 is already outside.
    for (const Case& c : {Case{10, 5, true}, Case{0, 0, true}, Case{10.0001, 5, false}, Case{5, -0.1, false}})
        EXPECT_EQ(box.EntityContains(r, c.x, c.y), c.inside) << c.x << " " << c.y;
    EXPECT_FALSE(nulls.EntityContains(r, 1, 1));
    std::uint32_t cells[4] = {};
    EXPECT_GT(box.EntityQuadCells(r, cells), 0);
    EXPECT_EQ(nulls.EntityQuadCells(r, cells), 0);
    // The point lies inside the box, yet the inherited distance is a fixed, very large value. A
    // plug-in that wants a real distance has to override it.
    EXPECT_EQ(box.DistanceToEntity(r, 5, 2), 1e10);
    EXPECT_EQ(box.DrawBatchSize(), 1);
    EXPECT_FALSE(box.IsSelectable());
    std::vector<std::string> rows;
    box.ShowTypeProperty([&](const std::string& n, const std::string& v, int) { rows.push_back(n + "=" + v); });
    EXPECT_EQ(rows, (std::vector<std::string>{"Type=Box caption"}));
}

// Plug-in entities go through the store like its own kinds: ids from the count or the free list,
// the own id in the list chain field, layer counts, index entries; deleting one frees its object.
TEST_F(PluginManagerTest, TheStoreAddsUpdatesAndDeletesPlugInEntities)
{
    plugins->AddPlugin(std::make_unique<BoxPlugin>("Boxes", "Box", 0));
    TDQMPlugin& box = *plugins->Plugin(0);
    tree->SetExtent(0, 0, 100, 100);
    layers->AddLayer("Boxes");
    const int layer = layers->IndexOfLayer("Boxes");
    layers->SetCurrentLayer("Boxes", true);
    // Counts the index entries of one entity. The checks ask for some or none, not for an exact
    // number, which depends on the cells the box falls in.
    auto entriesOf = [&](std::int32_t id) {
        int n = 0;
        for (const TQuadEntry& e : tree->Entries())
            n += e.Kind == box.Kind() && e.Id == id;
        return n;
    };
    // An own id of 0 asks the store for a new one. The store writes the id it chose into the
    // record's list chain, which is why the record is returned with the result.
    auto add = [&](std::int32_t own = 0) {
        TPluginRecord r{};
        r.H.ListChain = own;
        r.Object = box.AddEntityObject(box.NewEntity());
        std::int32_t out = 0;
        const int result = store->AddEntity(box.Kind(), &r, out);
        return std::pair<int, TPluginRecord>{result, r};
    };
    // A record the plug-in was given directly keeps its id.
    TPluginRecord direct{};
    direct.H.ListChain = 1;
    box.PutEntityRecord(1, direct);

    const auto [r2, first] = add();
    ASSERT_EQ(r2, arStored);
    // The unary plus makes a plain value of the field, so the macro's reference parameters do not
    // bind to the field itself.
    EXPECT_EQ(+first.H.ListChain, 2);
    const auto [r3, second] = add();
    ASSERT_EQ(r3, arStored);
    EXPECT_EQ(+second.H.ListChain, 3);
    EXPECT_EQ(store->Count(box.Kind()), 3);
    // The store counts three records but the layer only two, because record 1 bypassed the store
    // and was put on no layer.
    EXPECT_EQ(layers->Layer(layer)->Counts[box.Kind()], 2);
    EXPECT_GT(entriesOf(2), 0);
    EXPECT_GT(entriesOf(3), 0);
    EXPECT_EQ(add(9).first, arInvalid);  // an own id past the count

    // An update keeps the stored object and takes the header's owner.
    TPluginRecord update = first;
    update.Object = 0;
    update.H.OwnerTag = 5;
    std::int32_t out = 0;
    ASSERT_EQ(store->AddEntity(box.Kind(), &update, out), arStored);
    TPluginRecord stored{};
    box.GetEntityRecord(2, stored);
    EXPECT_EQ(+stored.Object, +first.Object);
    EXPECT_EQ(+stored.H.OwnerTag, 5);
    EXPECT_EQ(layers->Layer(layer)->Counts[box.Kind()], 2);

    // Deleting through the plug-in must undo all that adding did: the free link marks the record,
    // the object and index entries go, the id heads the free list and the layer count drops from 2
    // to 1.
    box.DeleteEntity(2);
    box.GetEntityRecord(2, stored);
    EXPECT_NE(+stored.H.FreeLink, 0);
    EXPECT_EQ(box.EntityObject(+first.Object), nullptr);
    EXPECT_EQ(entriesOf(2), 0);
    EXPECT_EQ(store->FreeHead(box.Kind()), 2);
    EXPECT_EQ(layers->Layer(layer)->Counts[box.Kind()], 1);
    EXPECT_FALSE(store->IsLive(box.Kind(), 2));
    // A scan passes over the deleted record.
    std::int32_t id = 0;
    TPluginRecord found{};
    // The id serves as the scan's cursor: 0 in the fourth argument starts the scan, 1 continues
    // after the id found last.
    ASSERT_TRUE(store->Find(box.Kind(), id, &found, 0, true));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(store->Find(box.Kind(), id, &found, 1, true));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(store->Find(box.Kind(), id, &found, 1, true));

    // The freed id comes back first.
    EXPECT_EQ(+add().second.H.ListChain, 2);
    // -1 marks an empty free list.
    EXPECT_EQ(store->FreeHead(box.Kind()), -1);

    // A layer deleted with its entities takes the plug-in's with it.
    store->DeleteLayerWithEntities("Boxes");
    EXPECT_LE(layers->IndexOfLayer("Boxes"), 0);
    EXPECT_FALSE(store->IsLive(box.Kind(), 2));
    EXPECT_FALSE(store->IsLive(box.Kind(), 3));
    EXPECT_TRUE(store->IsLive(box.Kind(), 1));  // on no layer
    EXPECT_EQ(entriesOf(2) + entriesOf(3), 0);
    EXPECT_EQ(box.EntityObject(+second.Object), nullptr);
}

} // namespace

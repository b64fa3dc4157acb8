#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <map>
#include <thread>
#include <vector>

using CoreQuastel::CRefPtr;
using CoreQuastel::t3DGraphicPort;
using CoreQuastel::tCDCGraphicDriver;
using CoreQuastel::tColour;
using CoreQuastel::tGraphicDriver;

namespace {

struct Ports {
    CRefPtr<tGraphicDriver> driver{new tCDCGraphicDriver};
    t3DGraphicPort a{driver}, b{driver}, c{driver}, stranger{driver};
    tDorxQuastelDrawing model;
    Ports()
    {
        model.SetPort(0, &a);
        model.SetPort(3, &b);
        model.SetPort(15, &c);
    }
};

}  // namespace

TEST(DrawingModelTest, PortsHaveOneBitEach)
{
    Ports p;
    struct Case {
        const t3DGraphicPort* port;
        std::uint16_t mask;
        int index;
    };
    for (const Case& c : {Case{&p.a, 0x0001, 0}, Case{&p.b, 0x0008, 3}, Case{&p.c, 0x8000, 15},
                          Case{&p.stranger, 0, 16}, Case{nullptr, 0, 16}}) {
        EXPECT_EQ(p.model.PortMask(c.port), c.mask);
        int index = -1;
        EXPECT_EQ(p.model.FindPort(c.port, index), c.mask != 0);
        EXPECT_EQ(index, c.index);
    }
    EXPECT_FALSE(p.model.SetPort(16, &p.stranger));
    EXPECT_FALSE(p.model.SetPort(-1, &p.stranger));
    // A port in two slots answers the first.
    p.model.SetPort(7, &p.c);
    EXPECT_EQ(p.model.PortMask(&p.c), 0x0080);
}

TEST(DrawingModelTest, LayersAreShownAndHiddenPerPort)
{
    Ports p;
    tMapLayer layer(&p.model, 42);
    EXPECT_EQ(layer.LayerID(), 42);
    EXPECT_EQ(layer.PortVisibility(), 0xFFFF);
    EXPECT_FALSE(layer.IsVisibleInPort(&p.stranger));
    layer.SetVisibleInPort(false, &p.stranger);
    EXPECT_EQ(layer.PortVisibility(), 0xFFFF);

    layer.SetVisibleInPort(false, &p.b);
    EXPECT_EQ(layer.PortVisibility(), 0xFFF7);
    EXPECT_FALSE(layer.IsVisibleInPort(&p.b));
    EXPECT_TRUE(layer.IsVisibleInPort(&p.a));
    EXPECT_TRUE(DrawsInPort(1, layer, &p.a));
    EXPECT_FALSE(DrawsInPort(0, layer, &p.a));  // not live
    EXPECT_FALSE(DrawsInPort(1, layer, &p.b));
    EXPECT_FALSE(DrawsInPort(1, layer, &p.stranger));

    layer.SetVisibleInPort(false, nullptr);
    EXPECT_EQ(layer.PortVisibility(), 0);
    layer.SetVisibleInPort(true, &p.c);
    EXPECT_EQ(layer.PortVisibility(), 0x8000);
    layer.SetVisibleInPort(true, nullptr);
    EXPECT_EQ(layer.PortVisibility(), 0xFFFF);

    tMapLayer orphan(nullptr, 1);
    EXPECT_FALSE(orphan.IsVisibleInPort(&p.a));
}

TEST(DrawingModelTest, DrawingLockNestsAndSerialises)
{
    tDorxQuastelDrawing model;
    model.LockForDrawing();
    model.LockForDrawing();
    EXPECT_EQ(model.DrawingDepth(), 2);
    EXPECT_TRUE(model.IsDrawing());
    std::atomic<bool> otherRan{false};
    std::thread other([&] {
        model.LockForDrawing();
        otherRan = true;
        model.UnlockForDrawing();
    });
    model.UnlockForDrawing();
    EXPECT_FALSE(otherRan);  // still held once by this thread
    model.UnlockForDrawing();
    other.join();
    EXPECT_TRUE(otherRan);
    EXPECT_EQ(model.DrawingDepth(), 0);
}

TEST(DrawingModelTest, SymbolToolTakesItsColoursFromTheMode)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    auto* cdcDriver = new tCDCGraphicDriver;
    CRefPtr<tGraphicDriver> driver(cdcDriver);
    cdcDriver->SetDC(dc.m_hDC, nullptr);
    t3DGraphicPort port(driver);
    driver->BeginDraw();
    driver->SetBackgroundColour(tColour(10, 20, 30));

    struct Case {
        int mode;
        tColour pen;
    };
    const tColour highlight(tColour::System, 0);
    for (const Case& c : {Case{1, {10, 20, 30}}, Case{3, {10, 20, 30}}, Case{2, highlight}, Case{0, {200, 100, 0}}}) {
        driver->SetColour(tColour(200, 100, 0));
        tQuastelPatternVectorSymbolTool tool;
        tool.Attach(&port, c.mode);
        EXPECT_TRUE(tool.IsAttached());
        EXPECT_EQ(driver->Colour(), c.pen) << c.mode;
    }

    tQuastelPatternVectorSymbolTool arrow;
    arrow.SetIntOption(2);
    EXPECT_EQ(arrow.Options(), 1);
    arrow.SetSymbolSize(12.5);
    arrow.SetRotation(-0.3);
    EXPECT_EQ(arrow.Options(), 1 | 4 | 8);
    EXPECT_EQ(arrow.IntValue(), 2);
    EXPECT_EQ(arrow.SymbolSize(), 12.5);
    EXPECT_EQ(arrow.Rotation(), -0.3);
    driver->EndDraw();
}

// The model's look-ups by id and by record through many additions, removals (which move the last
// entity into the gap) and replacements, against a plain map of what it should hold. Ids a power
// of two apart and runs of neighbouring ids share and crowd the slots of its tables.
TEST(DrawingModelTest, LookUpsFollowAdditionsRemovalsAndReplacements)
{
    tDorxQuastelDrawing model;
    std::map<std::int32_t, std::int32_t> recordOf;   // entity id -> record id
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const auto pickId = [&](std::uint32_t r) -> std::int32_t {
        switch (r % 3) {
        case 0: return static_cast<std::int32_t>(1 + r % 64) << 16;   // a power of two apart
        case 1: return static_cast<std::int32_t>(1 + r % 300);        // neighbours
        default: return static_cast<std::int32_t>(1 + r % 1000000);
        }
    };
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t r = next();
        const std::int32_t id = pickId(r >> 8);
        if (r % 4 == 0) {
            EXPECT_EQ(model.RemoveEntity(id), recordOf.erase(id) == 1) << "step " << step;
        } else if (r % 4 == 1 && recordOf.count(id)) {
            tQuastelEntity e;
            e.id = id;
            e.tableID = 7;
            e.recordID = 2 * id + 1;
            EXPECT_TRUE(model.ReplaceEntity(e));
            recordOf[id] = 2 * id + 1;
        } else {
            // A taken id is given a new one: such an entity draws no record here.
            const bool taken = recordOf.count(id) != 0;
            tQuastelEntity e;
            e.id = id;
            e.tableID = 7;
            e.recordID = taken ? 0 : 2 * id;
            const std::int32_t made = model.AddEntity(e);
            ASSERT_EQ(recordOf.count(made), 0u) << "step " << step;
            if (!taken) {
                EXPECT_EQ(made, id);
            }
            recordOf[made] = e.recordID;
        }
    }
    ASSERT_EQ(model.EntityCount(), recordOf.size());
    for (const auto& [id, record] : recordOf) {
        const tQuastelEntity* e = model.FindEntity(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->id, id);
        EXPECT_EQ(e->recordID, record);
        if (record != 0) {
            EXPECT_EQ(model.FindEntity(7L, static_cast<long>(record)), e) << id;
        }
    }
    for (std::int32_t missing : {0, 3 << 16 | 1, 999999999})
        if (!recordOf.count(missing)) {
            EXPECT_EQ(model.FindEntity(missing), nullptr);
        }
}

// Records of several tables, the same record ids in each, are each found by their own table,
// through a replacement that moves an entity to another table's record and a removal. Among them
// two large tables whose runs of record ids took the same slots when one look-up keyed every table
// (the project's lines and arcs).
TEST(DrawingModelTest, RecordsOfSeveralTablesAreEachFoundByTheirTable)
{
    tDorxQuastelDrawing model;
    constexpr std::int32_t kLines = 21, kArcs = 4, kTexts = 55, kRecords = 70000;
    model.Reserve(2 * kRecords);
    model.ReserveRecords(kLines, kRecords);
    for (std::int32_t r = 1; r <= kRecords; ++r)
        for (const std::int32_t table : {kLines, kArcs}) {
            tQuastelEntity e;
            e.tableID = table;
            e.recordID = r;
            ASSERT_NE(model.AddEntity(std::move(e)), 0);
        }
    const auto found = [&](std::int32_t table, std::int32_t record) {
        const tQuastelEntity* e = model.FindEntity(static_cast<long>(table), static_cast<long>(record));
        return e && e->tableID == table && e->recordID == record;
    };
    for (std::int32_t r = 1; r <= kRecords; ++r) {
        ASSERT_TRUE(found(kLines, r)) << r;
        ASSERT_TRUE(found(kArcs, r)) << r;
    }
    EXPECT_EQ(model.FindEntity(static_cast<long>(kTexts), 1L), nullptr) << "a table with no records";
    EXPECT_EQ(model.FindEntity(static_cast<long>(kLines), static_cast<long>(kRecords + 1)), nullptr);

    tQuastelEntity moved = *model.FindEntity(static_cast<long>(kArcs), 5L);
    moved.tableID = kTexts;
    ASSERT_TRUE(model.ReplaceEntity(moved));
    ASSERT_TRUE(model.RemoveEntity(model.FindEntity(static_cast<long>(kLines), 6L)->id));
    EXPECT_TRUE(found(kTexts, 5));
    EXPECT_EQ(model.FindEntity(static_cast<long>(kArcs), 5L), nullptr);
    EXPECT_TRUE(found(kLines, 5));
    EXPECT_EQ(model.FindEntity(static_cast<long>(kLines), 6L), nullptr);
    EXPECT_TRUE(found(kArcs, 6));
    EXPECT_EQ(model.EntityCount(), static_cast<std::size_t>(2 * kRecords - 1));

    // Emptied, the model finds none of them; filled again, it finds the new filling's.
    model.Clear();
    EXPECT_EQ(model.FindEntity(static_cast<long>(kLines), 1L), nullptr);
    tQuastelEntity again;
    again.tableID = kArcs;
    again.recordID = 1;
    model.AddEntity(std::move(again));
    EXPECT_TRUE(found(kArcs, 1));
    EXPECT_EQ(model.FindEntity(static_cast<long>(kTexts), 5L), nullptr);
}

// An entity's coordinates, held in the entity up to two and in a block of their own beyond,
// copied, moved, assigned and grown across that limit read back as the vector they were made from.
TEST(DrawingModelTest, EntityCoordinatesSurviveCopiesMovesAndGrowthAcrossTheirInlineRoom)
{
    using CoreQuastel::C2DCoord;
    const auto coords = [](std::size_t n) {
        std::vector<C2DCoord> v;
        for (std::size_t i = 0; i < n; ++i) v.push_back({1.5 * static_cast<double>(i), -2.0 * static_cast<double>(i) - 1});
        return v;
    };
    const auto same = [](const tCoordList& list, const std::vector<C2DCoord>& v) {
        const std::vector<C2DCoord> back = list;
        if (list.size() != v.size() || back.size() != v.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (list[i].x != v[i].x || list[i].y != v[i].y || back[i].x != v[i].x || back[i].y != v[i].y) return false;
        return true;
    };
    for (std::size_t n : {0u, 1u, 2u, 3u, 7u}) {
        const std::vector<C2DCoord> v = coords(n);
        tCoordList list;
        list = v;
        EXPECT_TRUE(same(list, v)) << n;
        tCoordList copy(list);
        EXPECT_TRUE(same(copy, v)) << n;
        tCoordList moved(std::move(copy));
        EXPECT_TRUE(same(moved, v)) << n;
        EXPECT_TRUE(copy.empty()) << n;
        // Assigned over lists both shorter and longer than itself.
        for (std::size_t m : {0u, 2u, 3u, 9u}) {
            tCoordList other;
            other = coords(m);
            other = moved;
            EXPECT_TRUE(same(other, v)) << n << " over " << m;
            tCoordList taken;
            taken = coords(m);
            taken = std::move(other);
            EXPECT_TRUE(same(taken, v)) << n << " moved over " << m;
        }
        tCoordList grown;
        for (const C2DCoord& c : v) grown.push_back(c);
        EXPECT_TRUE(same(grown, v)) << n;
        EXPECT_TRUE(grown == list) << n;
    }
    tCoordList braces;
    braces = {{1, 2}, {3, 4}, {5, 6}};
    ASSERT_EQ(braces.size(), 3u);
    EXPECT_EQ(braces.back().y, 6);
    braces = {{7, 8}};
    ASSERT_EQ(braces.size(), 1u);
    EXPECT_EQ(braces[0].x, 7);
}

// An entity's text, held in the entity up to 15 bytes and in a block of its own beyond, copied,
// moved and assigned across that limit (over texts shorter and longer, and from its own bytes)
// reads back byte for byte, a zero among them, and is always terminated.
TEST(DrawingModelTest, EntityTextsSurviveCopiesMovesAndAssignmentsAcrossTheirInlineRoom)
{
    const auto text = [](std::size_t n, char first) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(first + static_cast<char>(i % 23)));
        return s;
    };
    const auto same = [](const tEntityText& t, const std::string& s) {
        return t.size() == s.size() && std::string(t) == s && t == s && t.c_str()[s.size()] == 0 &&
               std::memcmp(t.data(), s.data(), s.size()) == 0 && t.empty() == s.empty();
    };
    std::vector<std::string> cases;
    for (std::size_t n : {0u, 1u, 14u, 15u, 16u, 17u, 40u}) cases.push_back(text(n, 'a'));
    cases.push_back(std::string("P\0Q", 3));
    cases.push_back(std::string("\xC3\xBC\xFF\x80", 4));
    cases.push_back(std::string(15, '\xFF'));
    for (const std::string& s : cases) {
        tEntityText t;
        t = s;
        EXPECT_TRUE(same(t, s)) << s.size();
        tEntityText copy(t);
        EXPECT_TRUE(same(copy, s)) << s.size();
        tEntityText moved(std::move(copy));
        EXPECT_TRUE(same(moved, s)) << s.size();
        EXPECT_TRUE(same(copy, "")) << s.size();
        for (std::size_t m : {0u, 3u, 15u, 16u, 50u}) {
            tEntityText other;
            other = text(m, 'k');
            other = moved;
            EXPECT_TRUE(same(other, s)) << s.size() << " over " << m;
            tEntityText taken;
            taken = text(m, 'k');
            taken = std::move(other);
            EXPECT_TRUE(same(taken, s)) << s.size() << " moved over " << m;
        }
        // Its own tail, and itself, assigned to it.
        tEntityText self(moved);
        self.assign(self.data() + (s.empty() ? 0 : 1), s.empty() ? 0 : s.size() - 1);
        EXPECT_TRUE(same(self, s.empty() ? s : s.substr(1))) << s.size();
        const tEntityText& alias = self;
        self = alias;
        EXPECT_TRUE(same(self, s.empty() ? s : s.substr(1))) << s.size();
        moved.clear();
        EXPECT_TRUE(same(moved, "")) << s.size();
    }
    // A fixed-size field of a row: its bytes up to its first zero, wherever that lies (bytes
    // after it that a search for the zero could take for more zeros among them), or all of it.
    for (std::size_t fieldSize : {8u, 16u, 17u, 32u}) {
        for (std::size_t zeroAt = 0; zeroAt <= fieldSize; ++zeroAt) {
            std::vector<char> field(fieldSize);
            for (std::size_t i = 0; i < fieldSize; ++i) field[i] = static_cast<char>(i % 3 == 0 ? 0x01 : i % 3 == 1 ? 0x80 : 'a' + i);
            if (zeroAt < fieldSize) field[zeroAt] = 0;
            const std::string want(field.data(), zeroAt);
            tEntityText t;
            t = "a text held before";
            t.AssignField(field.data(), fieldSize);
            EXPECT_TRUE(same(t, want)) << fieldSize << " " << zeroAt;
            t.AssignField(field.data(), fieldSize);
            EXPECT_TRUE(same(t, want)) << fieldSize << " " << zeroAt << " again";
        }
    }
    tEntityText name;
    name = "PT7{x}";
    EXPECT_EQ(name.find('{'), 3u);
    EXPECT_EQ(name.find('z'), tEntityText::npos);
    const std::string label = true ? name : std::string("other");
    EXPECT_EQ(label, "PT7{x}");
}

// A text's rotation and anchor and line work's end points share their room: each kind reads back
// what it was given, a reset entity reads 0 in all of them, and a text is never taken for line
// work between points by the bytes of its rotation.
TEST(DrawingModelTest, MembersOfOneKindShareTheirRoomWithThoseOfAnother)
{
    tDorxQuastelDrawing model;
    constexpr std::int32_t kPoints = 7, kLines = 8, kTexts = 9;
    tQuastelEntity point;
    point.kind = tQuastelEntity::Point;
    point.style = 41;
    point.coords = {{1, 2}};
    point.tableID = kPoints;
    point.recordID = 3;
    model.AddEntity(point);
    tQuastelEntity line;
    line.kind = tQuastelEntity::Line;
    line.coords = {{1, 2}, {3, 4}};
    line.tableID = kLines;
    line.recordID = 1;
    line.nodeTable = kPoints;
    line.nodes[0] = 3;
    line.nodes[1] = 5;
    const std::int32_t lineID = model.AddEntity(line);
    tQuastelEntity text;
    text.kind = tQuastelEntity::Text;
    text.coords = {{5, 6}};
    text.text = "Gate";
    text.tableID = kTexts;
    text.recordID = 1;
    text.anchor = kPoints;
    // The bits of 1.5e-323 are those of the whole numbers 3 and 0.
    text.rotation = 1.5e-323;
    const std::int32_t textID = model.AddEntity(text);

    const tQuastelEntity* l = model.FindEntity(lineID);
    const tQuastelEntity* t = model.FindEntity(textID);
    ASSERT_TRUE(l && t);
    EXPECT_EQ(l->nodeTable, kPoints);
    EXPECT_EQ(l->nodes[0], 3);
    EXPECT_EQ(l->nodes[1], 5);
    EXPECT_EQ(t->anchor, kPoints);
    EXPECT_EQ(t->rotation, 1.5e-323);
    EXPECT_EQ(t->text, "Gate");
    EXPECT_EQ(model.PointStyleID(lineID, 0), 41);
    EXPECT_EQ(model.PointStyleID(lineID, 1), 0);
    EXPECT_EQ(model.PointStyleID(textID, 0), 0);

    tQuastelEntity reset = *l;
    reset.Reset();
    EXPECT_EQ(reset.nodeTable, 0);
    EXPECT_EQ(reset.nodes[0], 0);
    EXPECT_EQ(reset.nodes[1], 0);
    reset = *t;
    reset.Reset();
    EXPECT_EQ(reset.anchor, 0);
    EXPECT_EQ(reset.rotation, 0.0);
    EXPECT_TRUE(reset.text.empty());
    EXPECT_TRUE(reset.coords.empty());
    EXPECT_EQ(reset.flags, tQuastelEntity::Live);
    EXPECT_EQ(reset.colour, tQuastelEntity::kByStyle);
}

// An entity made in the model's own room (as a load makes each) starts as a new entity in every
// member, though the room held other entities before, of every kind, with every member set.
TEST(DrawingModelTest, AnEntityMadeInTheModelsRoomStartsAsANewOne)
{
    tDorxQuastelDrawing model;
    model.Reserve(8);
    for (int i = 0; i < 8; ++i) {
        tQuastelEntity used;
        used.id = 100 + i;
        used.kind = i % 2 ? tQuastelEntity::Line : tQuastelEntity::Text;
        used.flags = 0xFFFF;
        used.layer = used.style = used.tableID = used.recordID = -7;
        used.colour = 0x12345678;
        if (i % 2) {
            used.nodeTable = -7;
            used.nodes[0] = used.nodes[1] = -7;
        } else {
            used.anchor = -7;
            used.rotation = -7.5;
        }
        used.coords = {{1, 2}, {3, 4}};
        used.text = "sixteen bytes long, and more";
        model.AddEntity(std::move(used));
    }
    model.Clear();
    for (int i = 0; i < 8; ++i) {
        const std::int32_t id = model.AddEntityMade([](tQuastelEntity&) { return true; });
        const tQuastelEntity* e = model.FindEntity(id);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->kind, tQuastelEntity::Point) << i;
        EXPECT_EQ(e->flags, tQuastelEntity::Live) << i;
        EXPECT_EQ(e->layer, 0) << i;
        EXPECT_EQ(e->colour, tQuastelEntity::kByStyle) << i;
        EXPECT_EQ(e->style, tQuastelEntity::kByLayer) << i;
        EXPECT_EQ(e->anchor, 0) << i;
        EXPECT_EQ(e->nodeTable, 0) << i;
        EXPECT_EQ(e->rotation, 0.0) << i;
        EXPECT_EQ(e->nodes[0], 0) << i;
        EXPECT_EQ(e->nodes[1], 0) << i;
        EXPECT_TRUE(e->coords.empty()) << i;
        EXPECT_TRUE(e->text.empty()) << i;
        EXPECT_STREQ(e->text.c_str(), "") << i;
        EXPECT_EQ(e->tableID, 0) << i;
        EXPECT_EQ(e->recordID, 0) << i;
    }
}

// The look-up whose run of keys that follow one another lives in an array: entries of the run, of
// keys before it, of gaps after it and of a key just past its end that the map took first, with
// removals and entries made again, and a refill from another first key once emptied, each found as
// a plain map finds them.
TEST(DrawingModelTest, RunLookUpsFindWhatAPlainMapFinds)
{
    {
        // Ids with gaps (deleted records): the run takes a key a short gap past its end, never
        // over a key the map took first.
        tRunIdMap<std::int32_t, std::int32_t, -1> gaps;
        for (std::int32_t k = 1; k <= 10; ++k) gaps[k] = k;
        gaps[30] = 30;     // past a gap of 19
        gaps[100] = 100;   // too far past the run's end
        for (std::int32_t k = 31; k <= 60; ++k) gaps[k] = k;
        gaps[101] = 101;   // near enough, but 100 lies between
        for (std::int32_t k = -5; k <= 110; ++k) {
            const bool held = (k >= 1 && k <= 10) || (k >= 30 && k <= 60) || k == 100 || k == 101;
            ASSERT_EQ(gaps.contains(k), held) << k;
            if (held) EXPECT_EQ(*gaps.find(k), k);
        }
        EXPECT_EQ(gaps.size(), 43u);
        EXPECT_FALSE(gaps.erase(20));
        EXPECT_TRUE(gaps.erase(100));
        EXPECT_FALSE(gaps.contains(100));
        EXPECT_TRUE(gaps.contains(101));
    }
    tRunIdMap<std::int32_t, std::int32_t, -1> map;
    std::map<std::int32_t, std::int32_t> expected;
    std::uint32_t seed = 777;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::int32_t low = 0, end = 0;
    const auto check = [&](int step) {
        ASSERT_EQ(map.size(), expected.size()) << "step " << step;
        for (std::int32_t key = low - 20; key < end + 20; ++key) {
            const std::int32_t* v = map.find(key);
            const auto e = expected.find(key);
            ASSERT_EQ(v != nullptr, e != expected.end()) << "step " << step << " key " << key;
            if (v) ASSERT_EQ(*v, e->second) << "step " << step << " key " << key;
        }
    };
    for (const std::int32_t first : {100, -5}) {
        SCOPED_TRACE(first);
        map.clear();
        expected.clear();
        map.reserve(64);
        // The run from its first key, and a key past a gap that the run later reaches.
        for (std::int32_t k = first; k < first + 40; ++k) map[k] = expected[k] = k * 3;
        map[first + 41] = expected[first + 41] = 1;
        map[first + 40] = expected[first + 40] = 2;
        map[first - 7] = expected[first - 7] = 3;
        low = first;
        end = first + 42;
        check(-1);
        for (int step = 0; step < 5000; ++step) {
            const std::uint32_t r = next();
            std::int32_t key;
            switch (r % 5) {
            case 0: key = end++; break;                                                  // the run's next key
            case 1: key = first - 10 + static_cast<std::int32_t>((r >> 8) % 600); break;  // anywhere
            default: key = first + static_cast<std::int32_t>((r >> 8) % static_cast<std::uint32_t>(end - first + 3));
            }
            if (r % 3 == 0) {
                EXPECT_EQ(map.erase(key), expected.erase(key) == 1) << "step " << step;
            } else {
                const auto [v, made] = map.Emplace(key);
                const auto [e, inserted] = expected.emplace(key, 0);
                ASSERT_EQ(made, inserted) << "step " << step << " key " << key;
                if (!made) ASSERT_EQ(*v, e->second) << "step " << step;
                *v = e->second = static_cast<std::int32_t>(r >> 4);
            }
            if (step % 500 == 0) check(step);
        }
        check(5000);
    }
}

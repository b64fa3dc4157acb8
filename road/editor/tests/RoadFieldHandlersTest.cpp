// The road editor's field handlers: the road field types filled from picks in the plan and the
// long section.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/Selection.h"
#include "road/editor/RoadFieldHandlers.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadRecords.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A packet without an edit that keeps what a handler gives it.
class Packet : public TFFIInfoPacket {
public:
    explicit Packet(field_types type) : TFFIInfoPacket(nullptr, type) { Reference = &reference; }
    void SetReal(long double v) override { real = static_cast<double>(v), filled = true; }
    void SetInteger(long long v) override { integer = v, filled = true; }
    ChainageReference reference;
    double real = NullValue;
    long long integer = -1;
    bool filled = false;
};

class RoadFieldHandlers : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        // The route: IPs 5 (first), 8 (an arc of radius 100 about (100, 100)) and 3 (last).
        TRoadModel& m = RoadModel();
        Put(5, 0, 8, 0, [](HorizIPRecord& r) { r.middleStation = 0; });
        Put(8, 5, 3, 0, [](HorizIPRecord& r) {
            r.middleStation = 400;
            r.arcLength = 200;
            r.curveType = 0;
            r.radius = 100;
            r.deflection = 0.5;
            r.centre = {100, 100};
            r.sc = {0, 100};
            r.cs = {100, 200};
            r.st = {500, 500};
            r.ts = {0, 100};
        });
        Put(3, 8, 0, 0, [](HorizIPRecord& r) { r.middleStation = 900; });
        m.ipChains[0] = {5, 0, 8, 3, 5, 3};
        selection = std::make_unique<TSelection>(10);
        selection->FEntityManager = Plan().FEntityManager.get();
        selection->FLayerManager = Plan().FLayerManager.get();
    }
    void TearDown() override
    {
        selection.reset();
        EditorProjectTest::TearDown();
    }
    template <class F> static void Put(int n, int prev, int next, int kind, F fill)
    {
        std::uint8_t e[RoadDefIPSize] = {};
        InitAlignmentRecord(kind, e, 0);
        HorizIPRecord r;
        std::memcpy(&r, e, sizeof r);
        r.prev = static_cast<std::int16_t>(prev);
        r.next = static_cast<std::int16_t>(next);
        fill(r);
        PagedArrayPut(RoadModel().alignmentTable, n, &r);
    }
    // A line of the model between two new points on a layer, linked to record and part.
    static std::int32_t Line(TDQM& model, const std::string& layer, std::int32_t link, const double a[5],
                             const double b[5])
    {
        model.FLayerManager->SetCurrentLayer(layer, true);
        std::int32_t ids[2] = {};
        for (int k = 0; k < 2; ++k) {
            TPointRecord p;
            TEntityManager::InitEntityRecord(p);
            for (int c = 0; c < 5; ++c) p.Coords[c] = (k == 0 ? a : b)[c];
            EXPECT_EQ(model.FEntityManager->AddEntity(ekPoint, &p, ids[k]), 0);
        }
        TLineRecord l{};
        l.H.OwnerTag = link;
        l.Point1 = ids[0];
        l.Point2 = ids[1];
        std::int32_t id = 0;
        EXPECT_EQ(model.FEntityManager->AddEntity(ekLine, &l, id), 0);
        return l.OwnId;  // lines and arcs take their number in the record
    }
    Packet Fill(TDQM& model, field_types type)
    {
        TRDEDFieldHandlers& h = RoadEditorFieldHandlers();
        h.Start(&model, selection.get());
        Packet p(type);
        p.filled = h.GetFieldValues(p) && p.filled;
        return p;
    }
    std::unique_ptr<TSelection> selection;
};

TEST_F(RoadFieldHandlers, ClaimsTheEightRoadFieldTypes)
{
    TRDEDFieldHandlers& h = RoadEditorFieldHandlers();
    EXPECT_EQ(static_cast<int>(ed_vip_fld), 91);
    for (int t = 0; t < FieldTypeCount; ++t)
        EXPECT_EQ(h.HandlesFieldType(static_cast<field_types>(t)), t >= 91 && t <= 98) << t;
    EXPECT_EQ(h.HandlerFor(ed_chn_plan_fld), &h);
    EXPECT_EQ(h.HandlerFor(ed_rd_browse_element_name), nullptr);
    EXPECT_TRUE(ExceedsLengthTolerance(0.0011));
    EXPECT_FALSE(ExceedsLengthTolerance(0.001));
    EXPECT_TRUE(IPOfCurrentRoad(8));
    EXPECT_FALSE(IPOfCurrentRoad(0));
}

// Picks of the road's point entities in the plan: the reference kind by the IP and part code.
TEST_F(RoadFieldHandlers, PlanStationsOfPointPicks)
{
    struct Case {
        const char* what;
        int record, part;
        bool filled;
        int kind;
        double station;
        int keyPoint;
    } cases[] = {
        {"first IP, whatever its part code", 5, 4, true, 5, 0, 0},
        {"last IP", 3, 1, true, 6, 900, 3},
        {"start of arc", 8, 1, true, 1, 300, 1},
        {"end of arc", 8, 2, true, 2, 500, 2},
        {"start of entry spiral", 8, 4, true, 0, 300, 0},
        {"end of exit spiral", 8, 5, true, 3, 500, 3},
        {"part code 3", 8, 3, false, 0, 0, 0},
        {"the IP point of a curved IP", 8, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection->Clear();
        const std::int32_t id = AddPlanRoadPoint(static_cast<std::uint8_t>(c.part), static_cast<std::int16_t>(c.record),
                                                 "", NullValue, NullValue, {0, 0});
        ASSERT_GT(id, 0);
        selection->Add(ekPoint, id, 0, 0, NullValue, 0);
        const Packet p = Fill(Plan(), ed_chn_plan_fld);
        ASSERT_EQ(p.filled, c.filled);
        if (!c.filled) continue;
        EXPECT_EQ(p.reference.kind, c.kind);
        EXPECT_DOUBLE_EQ(p.real, c.station);
        EXPECT_DOUBLE_EQ(p.reference.station, c.station);
        EXPECT_EQ(static_cast<int>(p.reference.ipRecord), c.record);
        EXPECT_EQ(p.reference.keyPoint, c.keyPoint);
    }
    // The same pick asked in the long section fills nothing.
    EXPECT_FALSE(Fill(LongSection(), ed_chn_plan_fld).filled);
}

TEST_F(RoadFieldHandlers, ArcThenLineTheLaterWins)
{
    const std::string road = RoadEditState().layerNames[0];
    Plan().FLayerManager->SetCurrentLayer(road, true);
    std::int32_t ends[3] = {};
    for (int k = 0; k < 3; ++k) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = 100.0 + k;
        p.Coords[1] = k;
        ASSERT_EQ(Plan().FEntityManager->AddEntity(ekPoint, &p, ends[k]), 0);
    }
    TArcRecord arc{};
    arc.H.OwnerTag = 8;
    arc.Point1 = ends[0];
    arc.Point2 = ends[1];
    arc.Centre = ends[2];
    std::int32_t arcId = 0;
    ASSERT_EQ(Plan().FEntityManager->AddEntity(ekArc, &arc, arcId), 0);
    arcId = arc.OwnId;
    const double a[5] = {500, 500, NullValue, NullValue, NullValue}, b[5] = {600, 500, NullValue, NullValue, NullValue};
    const std::int32_t lineId = Line(Plan(), road, 8, a, b);

    // The arc alone: a quarter turn about the centre from the start of arc, 100 x pi/2 along.
    selection->Add(ekArc, arcId, 0, 100, NullValue, 0);  // x east, y north
    Packet p = Fill(Plan(), ed_chn_plan_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_EQ(p.reference.kind, 4);
    EXPECT_EQ(p.reference.keyPoint, 1);
    EXPECT_NEAR(static_cast<double>(p.reference.distance), 100 * std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(p.real, 400 + 100 * std::numbers::pi / 2 - 100, 1e-9);
    // Then the line, 30 past the end of the exit spiral: the line decides.
    selection->Add(ekLine, lineId, 530, 500, NullValue, 0);
    p = Fill(Plan(), ed_chn_plan_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_EQ(p.reference.kind, 4);
    EXPECT_EQ(p.reference.keyPoint, 3);
    EXPECT_NEAR(static_cast<double>(p.reference.distance), 30, 1e-9);
    EXPECT_NEAR(p.real, 400 + 100 + 30, 1e-9);
}

// A pick on an element of an offset alignment gives the master position at the element's start or
// at its end, whichever alignment point lies nearer the pick.
TEST_F(RoadFieldHandlers, AnOffsetElementGivesItsNearerMasterPosition)
{
    std::uint8_t bytes[RoadDefIPSize] = {};
    InitAlignmentRecord(2, bytes, 1);
    DependentElementRecord e{};
    std::memcpy(&e, bytes, sizeof e);
    e.start = AlignmentPosition{4, 420, 8, 1, 20};
    e.end = AlignmentPosition{4, 530, 8, 3, 30};
    PagedArrayPut(RoadModel().alignmentTable, 20, &e);
    TPlanePoint at[2];
    for (int k = 0; k < 2; ++k) {
        Real bearing = 0;
        ASSERT_TRUE(HorizPointAtStation(k == 0 ? e.start : e.end, at[k], bearing, 0));
    }
    const std::string road = RoadEditState().layerNames[0];
    const double a[5] = {0, 0, NullValue, NullValue, NullValue}, b[5] = {1, 1, NullValue, NullValue, NullValue};
    const std::int32_t line = Line(Plan(), road, 20, a, b);
    struct Case {
        const char* what;
        TPlanePoint pick;
        double station;
        int part;
    } const cases[] = {{"by the start", at[0], 420, 1}, {"by the end", at[1], 530, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selection->Clear();
        selection->Add(ekLine, line, static_cast<double>(c.pick.east), static_cast<double>(c.pick.north), NullValue, 0);
        const Packet p = Fill(Plan(), ed_chn_plan_fld);
        ASSERT_TRUE(p.filled);
        const int kind = p.reference.kind, record = p.reference.ipRecord, part = p.reference.keyPoint;
        EXPECT_DOUBLE_EQ(p.real, c.station);
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(record, 8);
        EXPECT_EQ(part, c.part);
    }
}

TEST_F(RoadFieldHandlers, IPNumbersAndTransitionLengths)
{
    const std::int32_t middle = AddPlanRoadPoint(0, 8, "", NullValue, NullValue, {0, 0});
    selection->Add(ekPoint, middle, 0, 0, NullValue, 0);
    Packet p = Fill(Plan(), ed_hip_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_EQ(p.integer, 1);
    EXPECT_FALSE(Fill(LongSection(), ed_hip_fld).filled);
    // A chain whose links are broken (a link outside the table, a loop): the walk answers "not
    // found" and the edit gets nothing.
    for (const TAlignmentEntry& broken : {TAlignmentEntry{5, 0, 8, 3, 1200, 3}, TAlignmentEntry{5, 0, 8, 3, 3, 3}}) {
        RoadModel().ipChains[0] = broken;
        Put(3, 8, 3, 0, [](HorizIPRecord& r) { r.middleStation = 900; });  // 3 links to itself
        EXPECT_FALSE(Fill(Plan(), ed_hip_fld).filled);
    }
    RoadModel().ipChains[0] = {5, 0, 8, 3, 5, 3};

    // Two points 10 apart and no curve: their distance.
    selection->Clear();
    const std::int32_t p1 = AddPlanRoadPoint(0, 5, "", NullValue, NullValue, {1000, 2000});
    const std::int32_t p2 = AddPlanRoadPoint(0, 3, "", NullValue, NullValue, {1006, 2008});
    selection->Add(ekPoint, p1, 0, 0, NullValue, 0);
    selection->Add(ekPoint, p2, 0, 0, NullValue, 0);
    p = Fill(Plan(), ed_trans_length_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_DOUBLE_EQ(p.real, 10);
}

TEST_F(RoadFieldHandlers, LongSectionStationsHeightsGradesAndLengths)
{
    selection->FEntityManager = LongSection().FEntityManager.get();
    selection->FLayerManager = LongSection().FLayerManager.get();
    RoadEditState().stationOffsets[0] = 100;
    const std::string layer = RoadEditState().layerNames[1];
    const double a[5] = {NullValue, NullValue, 110, 100, NullValue}, b[5] = {NullValue, NullValue, 112, 200, NullValue};
    const std::int32_t up = Line(LongSection(), layer, 0, a, b);
    const std::int32_t back = Line(LongSection(), layer, 0, b, a);
    selection->Add(ekLine, up, 150, 111, NullValue, 0);

    Packet p = Fill(LongSection(), ed_grade_ls_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_DOUBLE_EQ(p.real, 0.02);
    p = Fill(LongSection(), ed_length_ls_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_DOUBLE_EQ(p.real, 100);
    // The last point's height less the entry's station offset.
    p = Fill(LongSection(), ed_height_ls_fld);
    ASSERT_TRUE(p.filled);
    EXPECT_DOUBLE_EQ(p.real, 12);
    // The station of the first point; the reference keeps its other fields.
    Packet ls(ed_chn_ls_fld);
    ls.reference.ipRecord = 44;
    RoadEditorFieldHandlers().Start(&LongSection(), selection.get());
    ASSERT_TRUE(RoadEditorFieldHandlers().GetFieldValues(ls));
    EXPECT_DOUBLE_EQ(ls.real, 100);
    EXPECT_EQ(ls.reference.kind, 4);
    EXPECT_EQ(static_cast<int>(ls.reference.ipRecord), 44);
    EXPECT_FALSE(Fill(Plan(), ed_chn_ls_fld).filled);

    // A line drawn right to left gives no grade.
    selection->Clear();
    selection->Add(ekLine, back, 150, 111, NullValue, 0);
    EXPECT_FALSE(Fill(LongSection(), ed_grade_ls_fld).filled);
}

}  // namespace

// The road's point entities in the plan and the long section.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/editor/RoadPoints.h"
#include "road/shell/units/CurStyles.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/SaveGuard.h"

namespace {

// Adds point entities to the plan and the long section, then reads the stored records back to
// check owner tag, coordinates, name and layer. Set-up initialises the editor and selects road 7
// before any point is added. The add functions return the new entity's id, or 0 when nothing was
// added, and the tests use that id to fetch the record. Long section heights are stored with the
// offset of their entry in the shared edit state, so the tests set that offset first.
class RoadPoints : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(7);
    }
    static TPointRecord Stored(TDQM& model, std::int32_t id)
    {
        TPointRecord r;
        model.FEntityManager->GetPointRecord(id, r);
        return r;
    }
    // Joins the names of the layers in the record's set with commas. Comparing the result with one
    // name therefore also shows that the point is on no second layer.
    static std::string LayersOf(TDQM& model, const TPointRecord& r)
    {
        std::string names;
        for (std::int16_t layer : model.FLayerManager->SetMembers(r.H.Layer))
            names += (names.empty() ? "" : ",") + model.FLayerManager->LayerName(layer);
        return names;
    }
};

TEST_F(RoadPoints, PlanPointsOfTheRoadAndOfALayer)
{
    // The owner tag combines the first two arguments: 3 * 65536 + 7 = 196615. The name is cut to
    // 16 characters. Of the two values after the name, the first ends up in slot 3 and the second
    // in slot 2, where a null is stored as it is and does not stop the add.
    const std::int32_t id = AddPlanRoadPoint(3, 7, "A name of twenty ch.", 120.5, RoadNull, {5000, 2000});
    ASSERT_GT(id, 0);
    const TPointRecord r = Stored(Plan(), id);
    EXPECT_EQ(static_cast<std::int32_t>(r.H.OwnerTag), 3 * 65536 + 7);
    EXPECT_EQ(std::string(r.Name, r.NameLength), "A name of twenty");
    EXPECT_EQ(static_cast<double>(r.Coords[0]), 2000);  // easting first
    EXPECT_EQ(static_cast<double>(r.Coords[1]), 5000);
    EXPECT_EQ(static_cast<double>(r.Coords[2]), RoadNull);
    EXPECT_EQ(static_cast<double>(r.Coords[3]), 120.5);
    EXPECT_EQ(r.Spare, 7);
    EXPECT_EQ(r.PointClass, 3);
    EXPECT_EQ(LayersOf(Plan(), r), RoadEditState().layerNames[0]);

    ASSERT_EQ(Plan().FLayerManager->AddLayer("Marks"), 0);
    // Here the last argument becomes the owner tag unchanged, with no multiple of 65536 added.
    const std::int32_t mark = AddPlanLayerPoint({10, 20}, "Marks", 99);
    ASSERT_GT(mark, 0);
    const TPointRecord m = Stored(Plan(), mark);
    EXPECT_EQ(static_cast<std::int32_t>(m.H.OwnerTag), 99);
    EXPECT_EQ(m.Spare, 0);
    EXPECT_EQ(LayersOf(Plan(), m), "Marks");
    // A point without both coordinates is not added.
    EXPECT_EQ(AddPlanLayerPoint({RoadNull, 20}, "Marks", 99), 0);
    EXPECT_EQ(AddPlanLayerPoint({10, RoadNull}, "Marks", 99), 0);
    // The two refusals above are silent: they return 0 without an error box, unlike the missing
    // height in the long section.
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadPoints, LongSectionPointsTakeTheEntrysStationOffset)
{
    RoadEditState().stationOffsets[2] = 100;
    std::int32_t key = 5;
    // The key is both input and output. It goes in as 5 and comes back as 2 * 65536 - 5 = 131067,
    // whose upper half is 1 and not 2, so shifting the key does not give the entry back. The
    // height is stored as 42 + 100 = 142.
    const std::int32_t id = AddSectionPoint(key, 2, {0, 0}, RoadEditState().layerNames[1], "VIP", 42.0, 1.5, 250.0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(key, 2 * 65536 - 5);
    EXPECT_EQ(key >> 16, 1);
    const TPointRecord r = Stored(LongSection(), id);
    EXPECT_EQ(static_cast<std::int32_t>(r.H.OwnerTag), key);
    EXPECT_EQ(static_cast<double>(r.Coords[2]), 142.0);
    EXPECT_EQ(static_cast<double>(r.Coords[3]), 250.0);
    EXPECT_EQ(static_cast<double>(r.Coords[4]), 1.5);
    EXPECT_EQ(LayersOf(LongSection(), r), RoadEditState().layerNames[1]);

    // The pair holds the station first and the height second; 12.25 is stored as 112.25.
    const double pair[2] = {300.0, 12.25};
    // The first argument selects the station offset and the second goes into the upper half of the
    // tag, giving 65536 + 9 = 65545.
    const std::int32_t vip = AddSectionLayerPoint(2, 1, "V1", pair, 9);
    ASSERT_GT(vip, 0);
    const TPointRecord v = Stored(LongSection(), vip);
    EXPECT_EQ(static_cast<double>(v.Coords[2]), 112.25);
    EXPECT_EQ(static_cast<double>(v.Coords[3]), 300.0);
    EXPECT_EQ(static_cast<std::int32_t>(v.H.OwnerTag), 65536 + 9);
    EXPECT_EQ(LayersOf(LongSection(), v), RoadEditState().layerNames[3]);

    // Without a height nothing is added and the error box says so.
    std::int32_t none = 6;
    EXPECT_EQ(AddSectionPoint(none, 2, {0, 0}, RoadEditState().layerNames[1], "X", RoadNull, 0, 260.0), 0);
    EXPECT_EQ(errors, std::vector<std::string>{NullHeightText});
}

TEST_F(RoadPoints, ARoadPointIsDrawnInItsOwnStyleOnlyWhenItHasOne)
{
    RoadEditState().stationOffsets[3] = 10;
    TSectionRoadPoint point;
    point.station = 420;
    point.level = 55.5;
    // A leftover id from an earlier drawing. The call must clear it even though it draws nothing,
    // or the point would go on naming an entity that is not its own.
    point.entity = 77;
    EXPECT_EQ(AddRoadPointEntity(3, point, 4), 0) << "no style: not drawn";
    EXPECT_EQ(point.entity, 0);

    point.style[2] = 5;  // colour
    point.style[3] = 2;  // symbol
    // With a style set, the new id is written back into the point, and the level is stored as 55.5
    // + 10 = 65.5.
    const std::int32_t id = AddRoadPointEntity(3, point, 4);
    ASSERT_GT(id, 0);
    EXPECT_EQ(point.entity, id);
    const TPointRecord r = Stored(LongSection(), id);
    EXPECT_EQ(static_cast<double>(r.Coords[2]), 65.5);
    EXPECT_EQ(static_cast<double>(r.Coords[3]), 420.0);
    EXPECT_EQ(static_cast<std::int32_t>(r.H.OwnerTag), 3 * 65536 + 4);
    EXPECT_EQ(r.NameLength, 0);
    const int style = r.H.Style;
    EXPECT_EQ(style, PointStyleOfRecord(point.style));
    EXPECT_EQ(LayersOf(LongSection(), r), RoadEditState().layerNames[5]);
}

TEST_F(RoadPoints, TheCurrentPointIsDeletedAndARefusalIsShown)
{
    const std::int32_t id = AddPlanRoadPoint(1, 1, "P", RoadNull, RoadNull, {1, 1});
    ASSERT_GT(id, 0);
    TPointRecord r = Stored(Plan(), id);
    // The delete call takes no id: it acts on the record made current here.
    Plan().FEntityManager->SetCurrentPointRecord(r);
    DeleteCurrentPointEntity(Plan());
    EXPECT_FALSE(Plan().FEntityManager->IsLive(ekPoint, id));
    // No current point: nothing happens.
    TPointRecord empty;
    TEntityManager::InitEntityRecord(empty);
    Plan().FEntityManager->SetCurrentPointRecord(empty);
    DeleteCurrentPointEntity(Plan());

    ReportPointRefusal(12, 3);
    // The list holds this one text, so neither delete above raised an error.
    EXPECT_EQ(errors, std::vector<std::string>{"Cadpt=12 Scrn_err=3"});
}

}  // namespace

// Selection by layer and by style over the records of an open project.
#include "PlanProject.h"

#include "framework/plan/tByLayerSelector.h"
#include "framework/plan/tByStyleSelector.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The (table type, record id) pairs of a set, in its order.
std::vector<std::pair<int, long>> SelectedRecords(const tSelectionSet& set)
{
    std::vector<std::pair<int, long>> out;
    for (int i = 0; i < set.GetSize(); ++i) out.emplace_back(static_cast<int>(set.GetAt(i).TableType()), set.GetAt(i).recordID);
    return out;
}

void SelectorsExec(const std::string& sql)
{
    tAccessContext::Current()->Connection()->Execute(sql);
}

} // namespace

TEST(SelectorsTest, RecordsAreFoundByTheirLayersAndStyles)
{
    PlanProject project;
    tLayerNameLib layers;
    tLineStyleLib& lines = *static_cast<tLineStyleLib*>(tByStyleSelector::StyleLib(tByStyleSelector::LineStyles));
    tLineStyle fence;
    fence.SetName("Fence");
    ASSERT_TRUE(lines.Store(fence));
    tLineStyle wall;
    wall.SetName("Wall");
    ASSERT_TRUE(lines.Store(wall));
    const std::int32_t roads = layers.Add("Roads", 0, fence.ID(), 0);
    const std::int32_t walls = layers.Add("Walls", 0, wall.ID(), 0);
    const std::string r = std::to_string(roads), w = std::to_string(walls);
    const std::string f = std::to_string(fence.ID()), v = std::to_string(wall.ID());
    // Lines 1 to 4 and arcs 1 and 2: layer, own line style (0: by layer).
    SelectorsExec("INSERT INTO [Line] ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES "
                  "(1, 0, 0, " + r + ", " + f + "), (2, 0, 0, " + w + ", 0), (3, 0, 0, " + r + ", 0), "
                  "(4, 0, 0, " + w + ", " + f + ")");
    SelectorsExec("INSERT INTO [Arc] ([Arc ID], StartPointID, EndPointID, CentrePointID, LayerID, LineStyleID) "
                  "VALUES (1, 0, 0, 0, " + w + ", " + v + "), (2, 0, 0, 0, " + r + ", " + f + ")");

    const int line = ttLine, arc = ttArc;
    struct Case {
        const char* what;
        std::vector<std::string> layers;
        std::vector<std::pair<int, long>> records;
    };
    const Case byLayer[] = {
        {"one layer, every table in the schema's order", {"Roads"}, {{arc, 2}, {line, 1}, {line, 3}}},
        {"names without regard to case", {"walls", "ROADS"}, {{arc, 1}, {arc, 2}, {line, 1}, {line, 2}, {line, 3}, {line, 4}}},
        {"unknown names are passed over", {"Nowhere", "Walls"}, {{arc, 1}, {line, 2}, {line, 4}}},
        {"no names", {}, {}},
    };
    for (const Case& c : byLayer) {
        tSelectionSet set;
        tByLayerSelector selector(c.layers, set);
        EXPECT_EQ(selector.Select(), static_cast<int>(c.records.size())) << c.what;
        EXPECT_EQ(SelectedRecords(set), c.records) << c.what;
    }

    // By style: the layer and style tables, which name styles too, are not records of the plan.
    {
        tSelectionSet set;
        tByStyleSelector selector(set, 0, 0);
        EXPECT_EQ(selector.Select(tByStyleSelector::LineStyles, {"fence"}, 0), 3);
        EXPECT_EQ(SelectedRecords(set), (std::vector<std::pair<int, long>>{{arc, 2}, {line, 1}, {line, 4}}));
    }
    {
        // With by-layer records: line 3 lies on Roads, whose line style is Fence, and has none of
        // its own; line 2 lies on Walls.
        tSelectionSet set;
        tByStyleSelector selector(set, 1, 0);
        selector.Select(tByStyleSelector::LineStyles, {"Fence"}, 0);
        EXPECT_EQ(SelectedRecords(set), (std::vector<std::pair<int, long>>{{arc, 2}, {line, 1}, {line, 4}, {line, 3}}));
    }
    {
        tSelectionSet set;
        tByStyleSelector selector(set, 1, 0);
        EXPECT_EQ(selector.Select(tByStyleSelector::PointStyles, {"Fence"}, 0), 0) << "no point style of that name";
        EXPECT_EQ(selector.Select(7, {"Fence"}, 0), 0) << "no such kind";
        EXPECT_TRUE(set.IsEmpty());
    }
    EXPECT_EQ(tByStyleSelector::StyleLib(0), nullptr);
    EXPECT_NE(dynamic_cast<tTextStyleLib*>(tByStyleSelector::StyleLib(tByStyleSelector::TextStyles)), nullptr);
}

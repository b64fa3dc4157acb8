// The layer and style libraries over an open project: undoable adds, names, map layers.
#include "PlanProject.h"

#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlanLibrariesTest, ALayerAndItsStyleAreAddedInOneUndoStepAndUndone)
{
    PlanProject project;
    tLayerNameLib layers;
    tLineStyleLib lines;
    tUndoManager& undo = project.Undo();

    undo.BeginAction(ActionUndoable, "New layer");
    tLineStyle fence;
    fence.SetName("Fence");
    fence.SetColour(0x0000FF);
    fence.linetype = "Dashed";
    fence.width = 0.35;
    ASSERT_TRUE(lines.Store(fence));
    ASSERT_GT(fence.ID(), 0);
    const std::int32_t layer = layers.Add("Fences", 0, fence.ID(), 0);
    ASSERT_GT(layer, 0);
    undo.EndAction();

    const std::string layerRow = "Fences|" + std::to_string(fence.ID()) + "\n";
    EXPECT_EQ(project.Sqlite("SELECT Name, LineStyleID FROM Layer WHERE LayerID = " + std::to_string(layer)), layerRow);
    EXPECT_EQ(project.Sqlite("SELECT Name, Colour, LineType FROM [Line Style] WHERE Name = 'Fence'"),
              "Fence|255|Dashed\n");
    EXPECT_EQ(layers.Handle("fences"), layer);
    EXPECT_EQ(lines.Handle("FENCE"), fence.ID());

    ASSERT_TRUE(undo.CanUndo());
    undo.Undo();
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM Layer WHERE Name = 'Fences'"), "0\n");
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM [Line Style] WHERE Name = 'Fence'"), "0\n");
    EXPECT_EQ(layers.Handle("Fences"), 0);
    EXPECT_EQ(lines.Handle("Fence"), -1);
    EXPECT_EQ(layers.QuastelLayer(layer), nullptr);

    // Redone, both come back together.
    undo.Redo();
    EXPECT_EQ(project.Sqlite("SELECT Name, LineStyleID FROM Layer WHERE LayerID = " + std::to_string(layer)), layerRow);
    EXPECT_EQ(lines.Name(fence.ID()), "Fence");
}

TEST(PlanLibrariesTest, NamesAreCheckedAndLayersMadeOnDemand)
{
    struct NameCase {
        const char* name;
        int valid;
    };
    for (const NameCase& k : std::vector<NameCase>{{"", 0},
                                                   {"Boundary", 1},
                                                   {"Kerb / channel 2", 1},
                                                   {"a[b", 0},
                                                   {"a|b", 0},
                                                   {"a]b", 0},
                                                   {"say \"hi\"", 0}}) {
        EXPECT_EQ(tLayerNameLib::ValidNameFormat(k.name), k.valid) << k.name;
        EXPECT_EQ(tEntityStyleLib::ValidNameFormat(k.name), k.valid) << k.name;
    }

    PlanProject project;
    tLayerNameLib layers;
    std::int32_t id = -5;
    // Without a current library nothing is made.
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(id, "Trees", 0, nullptr), 0);
    tLayerNameLib::SetCurrent(&layers);
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(id, "Trees", 0, nullptr), 1);
    EXPECT_EQ(layers.Name(id), "Trees");
    std::int32_t again = 0;
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(again, "TREES", 0, nullptr), 0);
    EXPECT_EQ(again, id);
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(again, "bad|name", 0, nullptr), 0);
    // Asked first: No makes nothing, Yes makes the layer.
    project.prompter.Answer(IDNO);
    std::int32_t asked = 0;
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(asked, "Walls", 1, nullptr), 0);
    EXPECT_EQ(layers.Handle("Walls"), 0);
    project.prompter.Answer(IDYES);
    EXPECT_EQ(tLayerNameLib::AutoCreateLayer(asked, "Walls", 1, nullptr), 1);
    EXPECT_EQ(layers.Handle("Walls"), asked);
    EXPECT_EQ(project.prompter.Prompts().size(), 2u);

    // The construction points layer is made once.
    const std::int32_t construction = layers.ConstructionPointsLayerID();
    EXPECT_GT(construction, 0);
    EXPECT_EQ(layers.ConstructionPointsLayerID(), construction);

    // The iterator walks the table's order; the last three are the ones made here.
    std::vector<std::string> names;
    for (tLayerNameLibIterator it(layers); it.More(); it.Next()) names.push_back(it.Name());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"Trees", "Walls", "Construction Points"}));
    tLayerNameLib::SetCurrent(nullptr);
}

TEST(PlanLibrariesTest, MapLayersCarryTheirRowAndTheSelectableFlag)
{
    PlanProject project;
    tDorxQuastelDrawing model;
    tLayerNameLib layers(&model);
    // A new project has no layer: its points lie on none and can be picked, so the selections by
    // query and by type are open to it.
    ASSERT_TRUE(layers.Rows().empty());
    EXPECT_TRUE(layers.AnySelectable());
    tPointStyleLib points;
    tTextStyleLib texts;

    tPointStyle station;
    station.SetName("Station");
    station.symbol = "Triangle";
    station.diameter = 2.5;
    ASSERT_TRUE(points.Store(station));
    tTextStyle label;
    label.SetName("Label");
    label.font = "DejaVu Sans";
    label.height = 1.8;
    label.bold = true;
    ASSERT_TRUE(texts.Store(label));
    EXPECT_EQ(points.StyleFromSymbol("Triangle"), station.ID());
    EXPECT_EQ(points.StyleFromSymbol("Hexagon"), -1);
    // A style of the wrong kind is refused.
    EXPECT_FALSE(points.Store(label));

    // A stored style is rewritten in place.
    station.diameter = 4;
    ASSERT_TRUE(points.Store(station));
    auto back = points.Style(station.ID());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<tPointStyle&>(*back).diameter, 4);
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM [Point Style] WHERE Name = 'Station'"), "1\n");
    auto text = texts.Find("label");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(static_cast<tTextStyle&>(*text).bold);
    texts.Release(text);
    EXPECT_EQ(text, nullptr);

    const std::int32_t id = layers.Add("Control", station.ID(), 0, label.ID());
    tMapLayer* layer = layers.QuastelLayer(id);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->LayerID(), id);
    EXPECT_EQ(layer->NameText(), "Control");
    EXPECT_EQ(layer->PointStyleID(), station.ID());
    EXPECT_EQ(layer->TextStyleID(), label.ID());
    EXPECT_EQ(layers.QuastelLayer(id), layer); // the same object each time
    EXPECT_EQ(layers.QuastelLayer(99999), nullptr);

    // No layer selectable only when every layer has been made unselectable.
    for (tLayerNameLibIterator it(layers); it.More(); it.Next()) layers.QuastelLayer(it.ID())->Selectable(false);
    EXPECT_FALSE(layers.AnySelectable());
    layer->Selectable(true);
    EXPECT_TRUE(layers.AnySelectable());

    // Colours name RGB values or system colours.
    EXPECT_EQ(tColourLib::Resolve(0x123456), 0x123456u);
    EXPECT_EQ(tColourLib::Resolve(tColourLib::SystemColour(COLOR_WINDOW)), GetSysColor(COLOR_WINDOW));
}

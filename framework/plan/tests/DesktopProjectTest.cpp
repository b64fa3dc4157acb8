// What the desktop keeps for the open project: the layer and style libraries, the model drawing
// by style, and the frame's palette.
#include "DrawnView.h"
#include "PlanProject.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "base/graphics/tMasterPalette.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The colours of a 120 by 90 raster of the model drawn through a survey plan view centred on
// (500, 500) at 1:500, counted by colour (0x00RRGGBB).
std::map<std::uint32_t, int> DrawnInks(tDorxQuastelDrawing& model)
{
    tSurveyPlanView view(&model);
    const std::shared_ptr<Bitmap> bits = DrawnView(view, 500, 500, 500, 120, 90);
    std::map<std::uint32_t, int> inks;
    for (std::uint32_t px : bits->pixels) ++inks[px & 0xFFFFFF];
    return inks;
}

tQuastelEntity ByLayerLine(std::int32_t layer)
{
    tQuastelEntity e;
    e.kind = tQuastelEntity::Line;
    e.layer = layer;
    e.style = tQuastelEntity::kByLayer;
    e.colour = tQuastelEntity::kByStyle;
    e.coords = {{480, 500}, {520, 500}};
    return e;
}

} // namespace

TEST(DesktopProjectTest, AnOpenedProjectDrawsItsEntitiesByTheirLayersStyle)
{
    tDesktop::Reset();
    PlanProject project;
    ASSERT_EQ(tDorxQuastelDrawing::TheModel(), nullptr);
    EXPECT_EQ(tDesktop::TheLayerNames(), nullptr);
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);

    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(tDesktop::TheLayerNames(), nullptr);
    ASSERT_NE(tDesktop::TheLineStyleLib(), nullptr);
    EXPECT_NE(tDesktop::ThePointStyleLib(), nullptr);
    EXPECT_NE(tDesktop::TheTextStyleLib(), nullptr);
    EXPECT_EQ(tLayerNameLib::Current(), tDesktop::TheLayerNames());
    EXPECT_EQ(model->EntityDrawer(), tDesktop::EntityDrawer());

    // A layer whose line style is green and a paper millimetre wide, made after the project
    // opened: the drawer reads the tables at each drawing pass.
    tLineStyle green;
    green.SetName("Kerb");
    green.linetype = "Continuous";
    green.SetColour(0x00A000);
    green.width = 1.0;
    green.SetDimensionSpace(1);
    ASSERT_TRUE(tDesktop::TheLineStyleLib()->Store(green));
    const std::int32_t kerbs = tDesktop::TheLayerNames()->Add("Kerbs", 0, green.ID(), 0);
    ASSERT_GT(kerbs, 0);
    model->AddEntity(ByLayerLine(kerbs));

    std::map<std::uint32_t, int> inks = DrawnInks(*model);
    EXPECT_GT(inks[0x00A000], 20);
    EXPECT_EQ(inks[0x000000], 0); // nothing in the view's plain foreground colour

    // Closed, the model the desktop made and the libraries are gone.
    tDesktop::Close();
    EXPECT_EQ(tDorxQuastelDrawing::TheModel(), nullptr);
    EXPECT_EQ(tDesktop::TheLayerNames(), nullptr);
    EXPECT_EQ(tLayerNameLib::Current(), nullptr);
    EXPECT_EQ(tDesktop::EntityDrawer(), nullptr);
}

TEST(DesktopProjectTest, AModelOfTheProjectIsKeptAndLeftWithoutTheDrawerAtClose)
{
    tDesktop::Reset();
    PlanProject project;
    tDorxQuastelDrawing model;
    tDorxQuastelDrawing::SetTheModel(&model);
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    EXPECT_EQ(tDorxQuastelDrawing::TheModel(), &model);
    EXPECT_EQ(model.EntityDrawer(), tDesktop::EntityDrawer());
    EXPECT_NE(model.EntityDrawer(), nullptr);

    // Drawn without a style on a layer without styles: the plain foreground colour.
    const std::int32_t bare = tDesktop::TheLayerNames()->Add("Bare");
    model.AddEntity(ByLayerLine(bare));
    EXPECT_GT(DrawnInks(model)[0x000000], 20);

    // A second open (another project) replaces the objects of the first.
    ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    EXPECT_NE(tDesktop::EntityDrawer(), nullptr);
    EXPECT_EQ(model.EntityDrawer(), tDesktop::EntityDrawer());

    tDesktop::Close();
    EXPECT_EQ(tDorxQuastelDrawing::TheModel(), &model);
    EXPECT_EQ(model.EntityDrawer(), nullptr);
    tDorxQuastelDrawing::SetTheModel(nullptr);
}

TEST(DesktopProjectTest, TheMasterPaletteIsTheGraphicsLayers)
{
    ASSERT_NE(tDesktop::MasterPalette(), nullptr);
    EXPECT_EQ(tDesktop::MasterPalette(), CoreQuastel::MasterPalette());
}

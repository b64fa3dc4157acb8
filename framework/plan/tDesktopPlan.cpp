// The open project's plan objects: its layer and style libraries, the drawer its drawing model
// draws with, and the palette of the frame.
#include "framework/app/tDesktop.h"

#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tPointLabelOptions.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "base/graphics/tMasterPalette.h"

#include <memory>

namespace {

struct DesktopPlanState {
    // The model the drawer was set on, and the model made here when the project had none.
    tDorxQuastelDrawing* model = nullptr;
    std::unique_ptr<tDorxQuastelDrawing> ownModel;
    std::unique_ptr<tLayerNameLib> layers;
    std::unique_ptr<tPointStyleLib> points;
    std::unique_ptr<tLineStyleLib> lines;
    std::unique_ptr<tTextStyleLib> texts;
    std::unique_ptr<tByStyleDrawer> drawer;
};

DesktopPlanState& DeskPlan()
{
    static DesktopPlanState state;
    return state;
}

}  // namespace

void tDesktop::OpenPlan()
{
    DesktopPlanState& p = DeskPlan();
    p.model = tDorxQuastelDrawing::TheModel();
    if (!p.model) {
        p.ownModel = std::make_unique<tDorxQuastelDrawing>();
        p.model = p.ownModel.get();
        tDorxQuastelDrawing::SetTheModel(p.model);
    }
    p.layers = std::make_unique<tLayerNameLib>(p.model);
    if (!tLayerNameLib::Current()) tLayerNameLib::SetCurrent(p.layers.get());
    p.points = std::make_unique<tPointStyleLib>();
    p.lines = std::make_unique<tLineStyleLib>();
    p.texts = std::make_unique<tTextStyleLib>();
    p.drawer = std::make_unique<tByStyleDrawer>(p.layers.get(), p.points.get(), p.lines.get(), p.texts.get());
    p.model->SetEntityDrawer(p.drawer.get());
    // The point label format the project last chose.
    tPointLabelOptions::RestorePointLabelOptions();
}

void tDesktop::ClosePlan()
{
    DesktopPlanState& p = DeskPlan();
    // The model may have been replaced since the project opened: only the one still named by the
    // graphics layer (or made here) is touched.
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (model && model == p.model && p.drawer && model->EntityDrawer() == p.drawer.get())
        model->SetEntityDrawer(nullptr);
    if (p.ownModel && tDorxQuastelDrawing::TheModel() == p.ownModel.get()) tDorxQuastelDrawing::SetTheModel(nullptr);
    // Plan view windows outlive the project (the frames go after the desktop closes): none may
    // keep the layer library or the model made here.
    tPlanViewWnd::ForgetPlanObjects(p.ownModel.get(), p.layers.get());
    // The layer library takes itself out of the current slot when it goes; the model goes last.
    p.drawer.reset();
    p.texts.reset();
    p.lines.reset();
    p.points.reset();
    p.layers.reset();
    p.ownModel.reset();
    p.model = nullptr;
    tPointLabelOptions::Reset();
}

tLayerNameLib* tDesktop::TheLayerNames() { return DeskPlan().layers.get(); }
tPointStyleLib* tDesktop::ThePointStyleLib() { return DeskPlan().points.get(); }
tLineStyleLib* tDesktop::TheLineStyleLib() { return DeskPlan().lines.get(); }
tTextStyleLib* tDesktop::TheTextStyleLib() { return DeskPlan().texts.get(); }
tQuastelEntityDrawer* tDesktop::EntityDrawer() { return DeskPlan().drawer.get(); }

CPalette* tDesktop::MasterPalette() { return CoreQuastel::MasterPalette(); }

#include "road/display/SuperDisplayForm.h"

#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/LayerManager.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SuperWorkspace.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <vector>

namespace {

constexpr unsigned TextSuperHoldView = 23222, TextSuperLayer = 8978;

} // namespace

TSuperDisplayForm::TSuperDisplayForm(TComponent* owner) : TDQMDisplayForm(owner)
{
    // Station and percent are scaled on their own.
    MapSurface->SquareAspect = false;
    // The superelevation editor closes the window; its Close command stays greyed.
    SystemCloseEnabled = false;
    HoldView = new TMenuItem(this);
    HoldView->SetName("HoldView");
    HoldView->Caption = LoadLangString(TextSuperHoldView);
    HoldView->OnClick = [this](TObject*) { HoldViewClick(); };
    DQMPopupMenu1->Items().Add(HoldView);
    OnShow = [this](TObject*) { FormShow(); };
}

void TSuperDisplayForm::FormShow()
{
    HoldView->Checked = false;
    SystemCloseEnabled = false;
}

void TSuperDisplayForm::CloseByEditor()
{
    closing_ = true;
    Close();
    closing_ = false;
}

void TSuperDisplayForm::DoClose(TCloseAction& action)
{
    if (!closing_) {
        action = caNone;
        return;
    }
    // The display manager's close lock greys the command of every window; the editor's close
    // goes through it.
    SystemCloseEnabled = true;
    TDQMDisplayForm::DoClose(action);
}

void TSuperDisplayForm::HoldViewClick() { HoldView->Checked = !HoldView->Checked; }

bool TSuperDisplayForm::IsViewHeld() const { return HoldView->Checked; }

bool EnsureSuperLayer(TDQM* model)
{
    if (!model || !model->FLayerManager) return false;
    TLayerManager& layers = *model->FLayerManager;
    const std::string name = LoadLangString(TextSuperLayer);
    if (layers.AddLayer(name) != 0) return false;
    layers.SetCurrentLayer(name, true);
    layers.MarkLayer(name, true);
    layers.ShowLayer(name, false);
    return true;
}

bool ZoomSuperDisplayToCurrentIP(TSuperDisplayForm* form)
{
    if (!form || form->IsViewHeld()) return false;
    const TRoadModel& m = RoadModel();
    HorizIPRecord ip{};
    if (m.ipChains[0].current == 0 || !ReadIPRecord(m.alignmentTable, m.ipChains[0].current, ip)) return false;
    std::vector<SuperelevationRecord> records;
    for (int n = 1; n <= m.superCount && m.superelevations != 0; ++n) {
        SuperelevationRecord r{};
        PagedArrayGet(m.superelevations, n, &r);
        records.push_back(r);
    }
    TSuperWindow w;
    if (!SuperZoomWindow(records, static_cast<double>(IPElementStation(ip, 1)),
                         static_cast<double>(IPElementStation(ip, 2)), m.ipChains[0].count, w))
        return false;
    double x1 = w.stationMin, y1 = w.valueMin, x2 = w.stationMax, y2 = w.valueMax;
    form->MapSurface->PushView();
    form->MapSurface->FitWindow(x1, y1, x2, y2);
    form->MapSurface->SetWindow(x1, y1, x2, y2, 0);
    form->Refresh();
    return true;
}

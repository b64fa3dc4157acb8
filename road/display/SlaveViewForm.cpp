/*
 * Runs the magnifier window, held in one program-wide slot. The constructor fills the slot and
 * hangs two hooks on the display globals, through which pointer moves and drawn boxes arrive; both
 * paths end in RedrawFollowing. Forget takes slot and hooks away again, on closing and in the
 * destructor. OpenSlaveView selects the tool and makes the window if there is none.
 */
#include "road/display/SlaveViewForm.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/MapTools.h"
#include "road/display/Mapdisp.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <mutex>

namespace {

TSlaveViewForm*& SlaveSlot()
{
    static TSlaveViewForm* slave = nullptr;
    return slave;
}

bool ShowsSuperelevation(const TDQM* model)
{
    TDQMModel* super = ModelManager().FindModel("SUPER");
    return model && super && super->Model() == model;
}

} // namespace

TSlaveViewForm* SlaveView() { return SlaveSlot(); }

TSlaveViewForm::TSlaveViewForm(TComponent* owner) : TDQMDisplayForm(owner)
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterVclClass("TSlaveViewForm", "TDQMDisplayForm", nullptr); });
    DQMPopupMenu1->OnPopup = [this](TObject*) { PopupShown(); };
    SlaveSlot() = this;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // The hooks capture this, so Forget must clear them before the window goes.
    g.SlaveMoveHook = [this](TDQMDisplayBaseForm* main, double, double) { FollowMainView(main); };
    g.SlaveBoxHook = [this](TDQMDisplayBaseForm*, TWorldPoint a, TWorldPoint b) { ZoomToBox(a, b); };
}

TSlaveViewForm::~TSlaveViewForm() { Forget(); }

void TSlaveViewForm::Forget()
{
    // A window that is no longer in the slot leaves alone the hooks of one that replaced it.
    if (SlaveSlot() != this)
        return;
    SlaveSlot() = nullptr;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    g.SlaveMoveHook = nullptr;
    g.SlaveBoxHook = nullptr;
}

void TSlaveViewForm::PopupShown()
{
    DQMPopupMenu1Popup();
    PanTo->Visible = !ShowsSuperelevation(Model());
}

void TSlaveViewForm::FollowMainView(TDQMDisplayBaseForm* main)
{
    if (!main || main == this)
        return;
    main_ = main;
    if (main->Model() && main->Model() != Model())
        SetModel(main->Model());
    if (main->MapSurface->Scale() > 0) {
        double cx, cy;
        main->MapSurface->GetCentre(cx, cy);
        MapSurface->CentreOn(cx, cy);
        RedrawFollowing();
    }
}

void TSlaveViewForm::ZoomToBox(TWorldPoint corner1, TWorldPoint corner2)
{
    // The corners may come in either order; Y 200 and 140 give a scale of 60 centred on 170.
    const double x1 = std::min(corner1.X, corner2.X), x2 = std::max(corner1.X, corner2.X);
    const double y1 = std::min(corner1.Y, corner2.Y), y2 = std::max(corner1.Y, corner2.Y);
    // A box without north extent keeps the scale (a view of no width cannot be drawn).
    if (y2 - y1 > 0)
        MapSurface->SetScale(y2 - y1);
    MapSurface->CentreOn((x1 + x2) / 2, (y1 + y2) / 2);
    RedrawFollowing();
}

void TSlaveViewForm::RedrawFollowing()
{
    if (MapDisplay->IsDrawing() || !Model() || !View())
        return;
    // Both windows can show the same model, so the view made current for this redraw is replaced
    // by the main view's afterwards.
    Model()->SetCurrentView(View());
    MapDisplay->Redraw();
    // The main view may have closed since it was followed.
    TDisplayManager* m = DisplayManager();
    // The address is looked up in the display list before it is used, as it may belong to a window
    // already destroyed.
    if (main_ && m && m->Displays.IndexOf(main_) >= 0 && main_->Model() && main_->View())
        main_->Model()->SetCurrentView(main_->View());
}

void TSlaveViewForm::DoClose(TCloseAction& action)
{
    TDQMDisplayForm::DoClose(action);
    if (action == caNone)
        return;
    if (TDisplayManager* m = DisplayManager())
        m->SaveWindowPos(this, "Slave");
    // The slot is freed at closing, so OpenSlaveView makes a new window even if this one is not
    // yet destroyed.
    Forget();
}

TSlaveViewForm* OpenSlaveView()
{
    SetMapTool(mtFourth);
    TDisplayManager* m = DisplayManager();
    if (m)
        m->UpdateCursors();
    if (SlaveView() || !m)
        return SlaveView();
    m->RestoreMaximised();
    TDQMDisplayBaseForm* form = m->CreateDisplay(
        [](TComponent* owner) -> TDQMDisplayBaseForm* { return new TSlaveViewForm(owner); }, "PLAN",
        LoadLangString(20398));
    auto* slave = dynamic_cast<TSlaveViewForm*>(form);
    if (!slave)
        return nullptr;
    m->RestoreWindowPos(slave, "Slave");
    // UpdateCursors ran before this window existed, so its cursor is set here.
    slave->MapSurface->Cursor = DisplayFormGlobals().ModeCursors[mtFourth];
    slave->Show();
    return slave;
}

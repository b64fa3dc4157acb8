// The shell's entries of the display windows: new windows, the layout at project open and close,
// the close lock, the current view, the property window, pan-to, the background image and the
// grid settings of the four display models.
#include "platform/vcl/Forms.h"
#include "road/display/MessageBoxes.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/LayerManager.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMgraph.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/RoadStatus.h"
#include "road/display/PointNames.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"
#include "road/display/PanToForms.h"
#include "road/display/MapTools.h"
#include "road/display/PropertyEditor.h"
#include "road/display/SlaveViewForm.h"
#include "road/display/SurfaceManager.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <filesystem>

namespace {

TDisplayManager& EnsureManager()
{
    if (!DisplayManager())
        SetDisplayManager(new TDisplayManager());
    return *DisplayManager();
}

TDQMDisplayBaseForm* NewPlanWindow(const std::string& caption)
{
    TDQMDisplayBaseForm* f = EnsureManager().CreateDisplay(
        [](TComponent* owner) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(owner); }, "PLAN", caption);
    if (f)
        f->Show();
    return f;
}

TDQM* ModelNamed(const std::string& name)
{
    TDQMModel* m = ModelManager().FindModel(name);
    return m ? m->Model() : nullptr;
}

TGridDisplayer* GridOf(const std::string& name)
{
    TDQM* m = ModelNamed(name);
    return m ? dynamic_cast<TGridDisplayer*>(m->FGridDisplayer.get()) : nullptr;
}

TLayerDisplayer* PlanLayers()
{
    TDQM* m = ModelNamed("PLAN");
    return m ? dynamic_cast<TLayerDisplayer*>(m->FLayerDisplayer.get()) : nullptr;
}

std::string FolderOf(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

} // namespace

void InstallDisplayWindowSeams()
{
    TVesqorSeams& s = VesqorSeams();
    InstallPanToForms();
    // Escape on a form: the current window's pending box, pick or drag is cancelled and the key
    // is used; with nothing pending the key goes on to the form.
    s.CancelPlanOperation = CancelCurrentAction;
    s.DisplayManagerExists = [] {
        EnsureManager();
        return true;
    };
    s.DisplayWindowCount = [] { return DisplayManager() ? DisplayManager()->Displays.Count() : 0; };
    s.OpenPlanDisplayWindow = [](const std::string& caption) { NewPlanWindow(caption); };
    s.SaveAndCloseDisplays = [](const std::string& formsIni) {
        if (!DisplayManager())
            return;
        const std::string folder = FolderOf(formsIni);
        DisplayManager()->ProjectFolder = [folder] { return folder; };
        DisplayManager()->SaveLayoutAndCloseAll();
    };
    s.RestoreDisplays = [](const std::string& formsIni, const std::string& caption) {
        TDisplayManager& m = EnsureManager();
        const std::string folder = FolderOf(formsIni);
        m.ProjectFolder = [folder] { return folder; };
        m.RestoreLayout(caption);
        for (int i = 0; i < m.Displays.Count(); ++i)
            m.Displays[i]->Show();
        if (TLayerDisplayer* l = PlanLayers()) {
            if (TProject* p = CurrentProject())
                l->LoadBackgroundImage(p->ProjectDir);
            PellamState().PlanShowsImage = l->ShowImage;
        }
    };
    // The image import's hand-over: the plan's background image.
    ExchangeSeams().SetBackgroundImage = [](const std::string& file, double x, double y, double w, double h) {
        TLayerDisplayer* l = PlanLayers();
        if (!l)
            return false;
        TProject* p = CurrentProject();
        const bool shown = l->TakeBackgroundImage(file, x, y, w, h, p ? p->ProjectDir : std::string());
        PellamState().PlanShowsImage = shown;
        return shown;
    };
    s.DisplayCloseLock = [](bool taken) {
        if (!DisplayManager())
            return;
        if (taken)
            DisplayManager()->DisableClose();
        else
            DisplayManager()->EnableClose();
    };
    s.CurrentDisplayView = [](std::string& typeName, double& ox, double& oy, double& lx, double& ly) {
        TDisplayManager* m = DisplayManager();
        TDQMDisplayBaseForm* f = m ? m->CurrentDisplay : nullptr;
        TDQMModel* entry = m ? m->ModelEntryOf(f) : nullptr;
        if (!entry)
            return false;
        typeName = entry->Name();
        ox = f->MapSurface->OriginX, oy = f->MapSurface->OriginY;
        lx = f->MapSurface->LimitX, ly = f->MapSurface->LimitY;
        return true;
    };
    // The saved views of a project name the model configuration they were saved with.
    s.ModelConfigurationExists = [](const std::string& typeName) { return ModelConfigurationExists(typeName); };
    s.CurrentDisplayModel = []() -> const void* {
        TDisplayManager* m = DisplayManager();
        return m && m->CurrentDisplay ? static_cast<const void*>(m->CurrentDisplay->Model()) : nullptr;
    };
    s.ModelHasHiddenLayers = [](const void* model) {
        const auto* dqm = static_cast<const TDQM*>(model);
        const TLayerManager* layers = dqm ? dqm->FLayerManager.get() : nullptr;
        if (!layers)
            return false;
        for (int n = 1; n <= layers->LayerCount(); ++n)
            if ((layers->LayerFlags(n) & (lfVisible | lfUnlisted)) == 0)
                return true;
        return false;
    };
    s.ShowSavedView = [](double ox, double oy, double lx, double ly) {
        TDisplayManager* m = DisplayManager();
        TDQMDisplayBaseForm* f = m ? m->CurrentDisplay : nullptr;
        if (!f || !f->Model())
            return;
        f->Model()->SetCurrentView(f->View());
        f->Model()->FViewManager->SetViewWindow(false, true, ox, oy, lx, ly);
    };
    s.RedrawAllDisplays = [] {
        if (DisplayManager())
            DisplayManager()->RefreshAll();
    };
    // The statistics of the current view's model: its live points, cad points, lines, curves,
    // arcs, rays and texts, and its terrain triangles.
    s.CurrentModelEntityCounts = [](long counts[8]) {
        TDisplayManager* m = DisplayManager();
        TDQMDisplayBaseForm* f = m ? m->CurrentDisplay : nullptr;
        TDQM* model = f ? f->Model() : nullptr;
        if (!model || !model->FEntityManager)
            return false;
        TEntityManager& store = *model->FEntityManager;
        const int kinds[7] = {ekPoint, ekCadPoint, ekLine, ekCurve, ekArc, ekRay, ekText};
        for (int k = 0; k < 7; ++k) {
            long live = 0;
            for (std::int32_t id = 1; id <= store.Count(kinds[k]); ++id)
                if (store.IsLive(kinds[k], id))
                    ++live;
            counts[k] = live;
        }
        counts[7] = store.SurfaceTriangleCount;
        return true;
    };
    // The points of a project's ROADPTS file, as an automation client opens the project: on their
    // layer (added when missing, shown, made the only current one) with their fixed style; the
    // current window fitted to its model and the plan's spatial index rebuilt after.
    s.BeginRoadPoints = [](const std::string& layer) {
        TDQM* plan = ProgramModels().Plan;
        if (!plan || !plan->FLayerManager)
            return false;
        TLayerManager& layers = *plan->FLayerManager;
        if (layers.IndexOfLayer(layer) <= 0)
            layers.AddLayer(layer);
        if (layers.IndexOfLayer(layer) <= 0)
            return false;
        layers.ShowLayer(layer, false);
        layers.SetCurrentLayer(layer, true);
        return true;
    };
    s.AddRoadPoint = [](double north, double east, double height, const std::string& name) {
        TDQM* plan = ProgramModels().Plan;
        if (!plan || !plan->FEntityManager || !plan->FLayerManager)
            return false;
        TPointStyleRec style{};
        style.Symbol = 2;
        style.SymbolSize = {0, 1.0};
        style.Colour = 1;
        SetCurrentPointAttributes(StyleBytes(style));
        if (!FindOrAddPointStyle())
            return false;
        TPointRecord r;
        TEntityManager::InitEntityRecord(r);
        r.Coords[0] = east;
        r.Coords[1] = north;
        r.Coords[2] = height;
        r.H.Layer = static_cast<std::int16_t>(plan->FLayerManager->CurrentLayerSet());
        r.H.Style = static_cast<std::int16_t>(GetCurrentPointStyle());
        std::int32_t id = 0;
        if (plan->FEntityManager->AddEntityRaw(ekPoint, &r, id) != 0 || id <= 0)
            return false;
        if (!name.empty() && plan->FPointNameManager)
            plan->FPointNameManager->SetPointName(id, name);
        return true;
    };
    s.EndRoadPoints = [] {
        TDQM* plan = ProgramModels().Plan;
        if (!plan)
            return;
        TDisplayManager* m = DisplayManager();
        if (TDQMDisplayBaseForm* f = m ? m->CurrentDisplay : nullptr; f && f->Model()) {
            f->Model()->SetCurrentView(f->View());
            f->Model()->FViewManager->ZoomExtents(true, true);
        }
        plan->Rebuild();
    };
    // A deleted road's plan layers and its road information flags (group 5, the roads that exist;
    // group 2).
    s.LayerExists = [](const std::string& layer) {
        TDQM* plan = ProgramModels().Plan;
        return plan && plan->FLayerManager && plan->FLayerManager->IndexOfLayer(layer) > 0;
    };
    s.DeleteLayerEntities = [](const std::string& layer) {
        TDQM* plan = ProgramModels().Plan;
        if (plan && plan->FLayerManager && plan->FEntityManager && plan->FLayerManager->IndexOfLayer(layer) > 0)
            plan->FEntityManager->DeleteLayerWithEntities(layer);
    };
    s.ClearRoadInfoFlags = [](int road) {
        SetRoadInfoFlag(road, 5, 0);
        SetRoadInfoFlag(road, 2, 0);
    };
    s.CreatePropertyEditorForm = []() -> TCustomForm* { return CreatePropertyEditorForm(); };
    s.PropertyEditorVisible = [] { return PropertyEditorForm() && PropertyEditorForm()->Visible(); };
    s.ShowPropertyEditor = [] {
        if (TPropertyEditorForm* f = PropertyEditorForm())
            f->SetVisible(true);
    };
    s.Commands["NewWindow"] = [] {
        NewPlanWindow(LoadLangString(20567));
    };
    s.Commands["PanTo"] = [] {
        TDisplayManager* m = DisplayManager();
        if (m && m->CurrentDisplay)
            m->CurrentDisplay->OpenPanTo();
        PellamState().PanToFormOpen = DisplayFormGlobals().PanToOpen;
    };
    s.Commands["ZoomExtents"] = [] {
        TDisplayManager* m = DisplayManager();
        if (m && m->CurrentDisplay)
            m->CurrentDisplay->ZoomExtentsItemClick();
    };
    // Refresh draws every display window and the floating window again.
    s.Commands["Refresh"] = [] {
        if (DisplayManager())
            DisplayManager()->RefreshAll();
    };
    s.Commands["ZoomPrevious"] = [] {
        TDisplayManager* m = DisplayManager();
        if (m && m->CurrentDisplay)
            m->CurrentDisplay->ZoomPrevious();
    };
    s.Commands["Image"] = [] {
        TLayerDisplayer* l = PlanLayers();
        TProject* p = CurrentProject();
        if (!l || !p)
            return;
        l->SetBackgroundImageShown(p->ProjectDir, !l->ShowImage);
        PellamState().PlanShowsImage = l->ShowImage;
        if (DisplayManager())
            DisplayManager()->RefreshModel(ModelNamed("PLAN"));
    };
    s.Commands["Surface"] = [] {
        TDQM* plan = ModelNamed("PLAN");
        auto* surfaces = plan ? dynamic_cast<TSurfaceManager*>(plan->FSurfaceManager.get()) : nullptr;
        if (!surfaces)
            return;
        if (surfaces->ContoursShown)
            surfaces->ContoursShown = false;
        else
            surfaces->ViewSurface();
        PellamState().PlanShowsSurface = surfaces->ContoursShown;
        if (DisplayManager())
            DisplayManager()->RefreshModel(plan);
    };
    s.SetGridDisplay = [](const std::string& model, bool on) {
        if (TGridDisplayer* g = GridOf(model))
            g->SetGridShown(on);
    };
    s.SetGridValues = [](const std::string& model, bool fixedNumber, int lines, double xInterval, double yInterval,
                         double unitFactor) {
        if (TGridDisplayer* g = GridOf(model))
            g->SetGridSpacing(fixedNumber, lines, model == "SUPER" ? 1.0 : unitFactor, yInterval, yInterval, xInterval,
                              xInterval);
    };
    s.SetGridLook = [](const std::string& model, int colour, int penStyle, bool label) {
        if (TGridDisplayer* g = GridOf(model)) {
            const TColor c = PlanColourOfNumber(colour);
            g->SetGridColours(c, c, static_cast<std::uint8_t>(penStyle));
            g->SetGridLabels(label);
        }
    };
    // The view tools of the main window's tool bar: every window takes the tool and its cursor;
    // the magnifier tool opens the magnifier window the first time.
    s.Commands["ViewToolChanged"] = [] {
        SetMapTool(PellamState().ViewTool);
        if (DisplayManager())
            DisplayManager()->UpdateCursors();
    };
    // A road editor coming up (or back to the front): the current window's cursor follows it,
    // the pick cursor while the editor's field takes a pick from the plan.
    // Asking the editor whether its field takes a pick activates it when it is not yet active,
    // which comes back here: that inner call is left out.
    s.DisplayManagerSemiModalHook = [] {
        static bool updating = false;
        if (updating || !DisplayManager())
            return;
        updating = true;
        DisplayManager()->UpdateCurrentCursor();
        updating = false;
    };
    const auto magnifier = [] {
        PellamState().ViewTool = mtFourth;
        OpenSlaveView();
    };
    s.Commands["MagnifyGlass"] = magnifier;
    s.Commands["Slave"] = magnifier;
    // The main window's status bar: the cursor position in panel 2, the view size in panel 3; the
    // popup's selection mode clicks the Select tool.
    TDisplayFormGlobals& g = DisplayFormGlobals();
    g.DefaultCursorText = [](const std::string& text) {
        if (PellamState().Hooks.StatusTextN)
            PellamState().Hooks.StatusTextN(2, text);
    };
    g.DefaultViewSizeText = [](const std::string& text) {
        if (PellamState().Hooks.StatusTextN)
            PellamState().Hooks.StatusTextN(3, text);
    };
    g.DefaultSelectionModeSetting = [] {
        PellamState().ViewTool = mtSelect;
        if (PellamState().Hooks.ToolReset)
            PellamState().Hooks.ToolReset();
    };
    // The message line of the display model (a computation's progress, "Staking station ...") is
    // the main window's first status bar panel, and its progress the main window's indicator;
    // without them every such line came up as a message box to be answered.
    MessageHooks().MessageLine = [](const std::string* text) {
        if (PellamState().Hooks.StatusText)
            PellamState().Hooks.StatusText(text ? *text : std::string());
    };
    MessageHooks().Progress = [](int percent) {
        if (PellamState().Hooks.Progress)
            PellamState().Hooks.Progress(percent);
    };
    // The status model: the main window's status bar follows the current display window's model.
    MessageHooks().StatusModel = [] {
        if (PellamState().Hooks.LayerIndicatorCurrent)
            PellamState().Hooks.LayerIndicatorCurrent();
    };
    DisplayFormGlobals().DragThreshold = 8;
    // The cursor's elevation: a terrain model entity under the cursor, else the model's loaded
    // ground surface.
    DisplayFormGlobals().ElevationAt = [](TDQM* model, double x, double y, double& elevation) {
        if (model && TerrainElevationAt(*model, x, y, elevation))
            return true;
        TSurfaceManagerBase* surfaces = model ? model->FSurfaceManager.get() : nullptr;
        return surfaces && surfaces->SurfacesLoaded() && surfaces->HeightAt(x, y, elevation);
    };
}

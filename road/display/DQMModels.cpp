/*
 * Makes, finds and frees display models through one manager, which owns each model inside a named
 * entry. The initialisers create the models and keep bare pointers to them in the shared
 * ProgramModels record; the finalisers drop what still points at a model and then free it through
 * the manager. InstallDisplayModelInitialisers hands these functions to the shell, so it has to
 * run before the shell uses them.
 */
#include "road/display/DQMModels.h"

#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/LayerManager.h"
#include "road/display/PointNames.h"
#include "road/display/RoadStatus.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>

namespace {

std::string ModelNameKey(const std::string& s)
{
    std::string u(s);
    // The cast to unsigned char matters for characters above 127: toupper is undefined for a
    // negative value.
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

TDQMModel::TDQMModel(const std::string& name) : model_(std::make_unique<TDQM>(nullptr, nullptr)), name_(name) {}

// Defined here, where DQM.h is included, because the header only forward-declares TDQM and the
// unique_ptr needs the whole type to delete it.
TDQMModel::~TDQMModel() = default;

TDQMModelManager::~TDQMModelManager() { models_.clear(); }

TDQMModel* TDQMModelManager::NewModel(const std::string& name, int xKind, int yKind, bool unlisted)
{
    auto model = std::make_unique<TDQMModel>(name);
    model->Model()->SetAxes(xKind, yKind);
    model->Model()->FLayerManager->SetLayerUnlisted(DefaultLayerName(), unlisted);
    // The entries are held by pointer, so the address returned stays good when a later push_back
    // moves the vector's storage.
    models_.push_back(std::move(model));
    return models_.back().get();
}

// Answers true for "plan" as well, though CreateModel takes only the capitals.
bool ModelConfigurationExists(const std::string& name)
{
    const std::string key = ModelNameKey(name);
    for (const char* known : {"PLAN", "XS", "LS", "SUPER"})
        if (key == ModelNameKey(known))
            return true;
    return false;
}

// Earlier models are not looked at: a second "LS" makes a second entry, and FindModel goes on
// answering the first.
TDQMModel* TDQMModelManager::CreateModel(const std::string& name)
{
    if (name == "PLAN")
        return NewModel(name, 0, 1, false);
    if (name == "XS")
        return NewModel(name, 4, 2, true);
    if (name == "LS")
        return NewModel(name, 3, 2, true);
    if (name == "SUPER")
        return NewModel(name, 3, 2, true);
    return nullptr;
}

TDQMModel* TDQMModelManager::FindModel(const std::string& name) const
{
    const std::string wanted = ModelNameKey(name);
    for (const auto& m : models_)
        if (ModelNameKey(m->Name()) == wanted)
            return m.get();
    return nullptr;
}

void TDQMModelManager::FreeModel(TDQM*& model)
{
    // The search compares addresses, and the erase destroys the entry together with its TDQM. Only
    // the caller's own variable is nulled, so copies such as Pressed must be cleared before the
    // call.
    auto it = std::find_if(models_.begin(), models_.end(), [model](const auto& m) { return m->Model() == model; });
    if (it == models_.end() || !model)
        return;
    models_.erase(it);
    model = nullptr;
}

TDQMModel* TDQMModelManager::ModelAt(int index) const
{
    return index >= 0 && index < ModelCount() ? models_[static_cast<std::size_t>(index)].get() : nullptr;
}

TDQMModelManager& ModelManager()
{
    // The models are freed by the project finalisers. The manager itself lives to the end of the
    // process: freed among the statics, a model left in it would free its tables after the paged
    // arrays that hold them had gone.
    static TDQMModelManager* manager = new TDQMModelManager;
    return *manager;
}

TProgramModels& ProgramModels()
{
    static TProgramModels models;
    return models;
}

bool PellamDQMInitialise()
{
    TProgramModels& m = ProgramModels();
    TDQMModel* plan = ModelManager().CreateModel("PLAN");
    TDQMModel* xs = ModelManager().CreateModel("XS");
    TDQMModel* ls = ModelManager().CreateModel("LS");
    m.Plan = plan ? plan->Model() : nullptr;
    m.CrossSection = xs ? xs->Model() : nullptr;
    m.LongSection = ls ? ls->Model() : nullptr;
    if (m.Plan) {
        SetPlanPointNameSource(m.Plan->FPointNameManager.get());
        RegisterPlanPlugins(*m.Plan);
    }
    // The project folder's road status file: the road descriptions that the road lists show.
    if (!GetProjectDir().empty())
        OpenCurrentRoadStatus();
    return m.Plan && m.CrossSection && m.LongSection;
}

bool PellamDQMFinalise()
{
    CloseAllRoadStatus();
    TProgramModels& m = ProgramModels();
    // The name source belongs to the plan model, so it is withdrawn before the loop frees that
    // model.
    if (m.Plan)
        SetPlanPointNameSource(nullptr);
    for (TDQM** model : {&m.Plan, &m.CrossSection, &m.LongSection}) {
        // Compared before FreeModel nulls *model; afterwards a Pressed left on the freed model
        // would no longer match.
        if (m.Pressed == *model)
            m.Pressed = nullptr;
        ModelManager().FreeModel(*model);
    }
    return true;
}

bool SuperDQMInitialise()
{
    TDQMModel* super = ModelManager().CreateModel("SUPER");
    ProgramModels().Super = super ? super->Model() : nullptr;
    if (ProgramModels().Super)
        ProgramModels().Super->ApplyAxes(3, 6);
    return ProgramModels().Super != nullptr;
}

bool SuperDQMFinalise()
{
    TProgramModels& m = ProgramModels();
    if (m.Pressed == m.Super)
        m.Pressed = nullptr;
    ModelManager().FreeModel(m.Super);
    return true;
}

void InstallDisplayModelInitialisers()
{
    VesqorSeams().PellamDQMInitialise = PellamDQMInitialise;
    VesqorSeams().PellamDQMFinalise = PellamDQMFinalise;
    VesqorSeams().SuperDQMInitialise = SuperDQMInitialise;
    VesqorSeams().SuperDQMFinalise = SuperDQMFinalise;
    VesqorSeams().ModelOpen = [](const std::string& name) { return ModelManager().FindModel(name) != nullptr; };
}

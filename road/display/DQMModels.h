#pragma once
// The display models of the road link program, one per kind of drawing ("PLAN", "XS", "LS",
// "SUPER"), made by name, found by name and freed by the one model manager of the program.
#include <memory>
#include <string>
#include <vector>

class TDQM;

class TDQMModel {
public:
    explicit TDQMModel(const std::string& name);
    ~TDQMModel();
    TDQMModel(const TDQMModel&) = delete;
    TDQMModel& operator=(const TDQMModel&) = delete;
    TDQM* Model() const { return model_.get(); }
    const std::string& Name() const { return name_; }
    std::string Caption;

private:
    std::unique_ptr<TDQM> model_;
    std::string name_;
};

class TDQMModelManager {
public:
    TDQMModelManager() = default;
    ~TDQMModelManager();
    TDQMModelManager(const TDQMModelManager&) = delete;
    TDQMModelManager& operator=(const TDQMModelManager&) = delete;

    // Exactly "PLAN", "XS", "LS" or "SUPER" (case counts); null for any other name.
    TDQMModel* CreateModel(const std::string& name);
    // The first model of that name without regard to case; null when none.
    TDQMModel* FindModel(const std::string& name) const;
    // Frees the model's entry and sets model to null; nothing happens for a model of no entry.
    void FreeModel(TDQM*& model);
    int ModelCount() const { return static_cast<int>(models_.size()); }
    TDQMModel* ModelAt(int index) const;

private:
    TDQMModel* NewModel(const std::string& name, int xKind, int yKind, bool unlisted);
    std::vector<std::unique_ptr<TDQMModel>> models_;
};

// The program's model manager (it lives to the end of the process; the project finalisers free its
// models), and the models the project initialisers and display windows keep.
TDQMModelManager& ModelManager();
// Whether a display model configuration of that name exists (the four kinds a model is made as:
// "PLAN", "XS", "LS", "SUPER"), without regard to case.
bool ModelConfigurationExists(const std::string& name);
struct TProgramModels {
    TDQM* Plan = nullptr;
    TDQM* CrossSection = nullptr;
    TDQM* LongSection = nullptr;
    TDQM* Super = nullptr;
    // The model of the view pressed last.
    TDQM* Pressed = nullptr;
};
TProgramModels& ProgramModels();

// The shell's display model initialisers: the plan, cross-section and long-section models (the
// plan model's point names become the program's point name source), and the superelevation model
// (its points in chainage and height, its view in chainage and superelevation); and their
// finalisers. Installed into the shell's seams by InstallDisplayModelInitialisers, with the
// shell's question whether a model of a name is open.
bool PellamDQMInitialise();
bool PellamDQMFinalise();
bool SuperDQMInitialise();
bool SuperDQMFinalise();
void InstallDisplayModelInitialisers();

#pragma once
// The program-wide state of the road link program's shell: how it was started, the skin mode, the
// road editor's flags that the main form reads, the automation object count, and the hooks that
// the main form installs for the other parts of the program to call.
#include <functional>
#include <string>

struct TPellamHooks {
    // The main form's state update (0 keeps the last state).
    std::function<void(int state)> UpdateMainFormState;
    // A project was opened or closed.
    std::function<void()> ProjectStateChanged;
    // Panel 0 of the status bar (empty: the default status text); panels 2 and 3.
    std::function<void(const std::string& text)> StatusText;
    std::function<void(int panel, const std::string& text)> StatusTextN;
    // The status bar's progress (negative hides it).
    std::function<void(int percent)> Progress;
    // The Select tool, clicked and kept down.
    std::function<void()> ToolReset;
    std::function<void()> ViewToolsUpdate;
    std::function<void()> FloatingWindowClosed;
    std::function<void()> RoadListChanged;
    std::function<void()> RoadSaved;
    std::function<void()> RoadChangesDiscarded;
    // The display manager's last display window closed: the open project closes (its questions
    // included; a project an automation client opened refuses).
    std::function<void()> LastDisplayWindowClosed;
    // The status bar's layer indicator: the current display window's model became the one it
    // shows, or a model's layers were shown or hidden (the indicator follows when it changed).
    std::function<void()> LayerIndicatorCurrent;
    std::function<void(const void* model)> LayerIndicatorModel;
};

struct TPellamState {
    // Started by an automation client ("/Automation" or "/Embedding"); set once before the main
    // form is made.
    bool StartedByAutomation = false;
    // On from program start; the configuration form keeps it.
    bool SkinMode = true;
    // A road is open in the editor; it has not been saved since New Road.
    bool RoadOpen = false;
    bool RoadNotYetSaved = false;
    // The road open in the editor has unsaved changes (the road editor keeps it).
    bool RoadModified = false;
    // The road's sections are ready; its first natural surface is defined; the project has roads.
    bool SectionsReady = false;
    bool FirstNatSurfaceDefined = false;
    int RoadCount = 0;
    bool PanToFormOpen = false;
    bool LayersFormOpen = false;
    bool CrossSectionReviewRunning = false;
    bool PlanShowsSurface = false;
    bool PlanShowsImage = false;
    // Set by the automation object's RefreshUnits; the main form's next update to the idle project
    // state reads the units again.
    bool UnitsRefreshPending = false;
    // 0 select, 1 pan, 2 zoom out, 3 zoom in, 4 magnifier.
    int ViewTool = 0;
    // Automation objects alive (the program started by automation ends when none is left).
    int LiveAutomationObjects = 0;
    // Above zero while a road is being saved.
    int RoadSaveBusy = 0;
    // The last state the main form applied.
    int LastMainFormState = 1;
    // The exception object of a failed registration run.
    std::string RegistrationError;
    TPellamHooks Hooks;
    // The trace files are written (the machine's debug setting, read at start-up).
    bool TraceMode = false;
};

TPellamState& PellamState();
// Everything back to its start values (tests).
void ResetPellamState();

// The hooks' calls, doing nothing while a hook is not installed.
void CallUpdateMainFormState(int state);
void CallProjectStateChanged();

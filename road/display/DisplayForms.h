#pragma once
// The display windows of the road link program: the base form behind every view of a display
// model (plan, long section, superelevation, cross section, template, slave and floating views),
// which owns a map surface and its map display and turns mouse, wheel and key input into the
// interactions of the five map tools; the plain plan window; and the display manager that keeps
// the open windows, their captions, their close lock and their layout files.
#include "road/shell/units/SemiModalFrms.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDQM;
class TDQMModel;
class TMapDisplay;
class TMapSurface;
class TMenuItem;
class TPanToForm;
class TPopupMenu;
class TDQMView;

class TDQMDisplayBaseForm;

// A point in world units (east, north in a plan view).
struct TWorldPoint {
    double X = 0, Y = 0;
};

using TDisplayTextEvent = std::function<void(const std::string& text)>;
using TDisplayFormEvent = std::function<void(TDQMDisplayBaseForm* form)>;
using TDisplayModelEvent = std::function<void(TDQM* model)>;
using TDisplayMouseEvent = std::function<void(TDQMDisplayBaseForm* form, TMouseButton button, TShiftState shift,
                                              double x, double y)>;
using TDisplayBoxEvent = std::function<void(TDQMDisplayBaseForm* form, TWorldPoint corner1, TWorldPoint corner2)>;

// The program-wide state and hooks of the display windows. Each hook is empty until its owner
// (the main form, the editors, the slave view and the floating window) fills it; tests script
// them. Reset by tests.
struct TDisplayFormGlobals {
    // Pixels a drag must exceed to make a box (the system's frame widths at program start).
    int DragThreshold = 8;
    // A selection drag is pending on this model (its selection is cleared at the next press).
    bool SelectionDragPending = false;
    TDQM* SelectionDragModel = nullptr;
    // A pan-to form is open (only one at a time).
    bool PanToOpen = false;
    // The cursor of each map tool and the pick cursor.
    TCursor ModeCursors[5] = {crArrow, crHandPoint, crCross, crCross, crCross};
    TCursor PickCursor = crCross;

    // The default status events of new windows (the main form's status line).
    TDisplayTextEvent DefaultCursorText;
    TDisplayTextEvent DefaultViewSizeText;
    std::function<void()> DefaultSelectionModeSetting;
    TDisplayModelEvent DefaultModelActivated;
    // The main form's hook for an activated display window.
    TDisplayFormEvent DisplayActivated;
    // A double click: the editors may take the point and answer that they handled it.
    std::function<bool(TDQMDisplayBaseForm* form, double x, double y)> DoubleClickHook;
    // A pick for a semi-modal editor finished.
    TDisplayFormEvent PickFinishedHook;
    // An editor's press handler, asked first on every press; when it answers that it took the
    // press the window does nothing more with it. One editor holds it at a time and puts back the
    // one before when it closes.
    std::function<bool(TDQMDisplayBaseForm* form, TMouseButton button, TShiftState shift, double x, double y)>
        MouseDownHook;
    // Called after every finished redraw of a window, with the window (an editor draws its marks
    // again over the new picture). One editor holds it at a time.
    TDisplayFormEvent RedrawHook;
    // The slave view's and the floating window's boxes, and the slave view's mouse moves.
    TDisplayBoxEvent SlaveBoxHook;
    TDisplayBoxEvent FloatingBoxHook;
    std::function<void(TDQMDisplayBaseForm* form, double x, double y)> SlaveMoveHook;
    // Selection and picks of the display model: select at a point; clear a model's selection;
    // start, continue and finish a pick for the editor's field packets (answers whether the
    // selection is to be cleared). Empty selection hook: the model's own press handling.
    std::function<void(TDQM* model, double x, double y, TShiftState shift)> SelectAt;
    std::function<void(TDQM* model)> ClearSelection;
    std::function<void(TDQM* model, TSemiModalForm* editor, double x, double y)> StartPick;
    std::function<void(TDQM* model, TSemiModalForm* editor, double x, double y)> ContinuePick;
    std::function<bool(TDQM* model, TSemiModalForm* editor, double x, double y)> FinishPick;
    // The program runs as an automation server with live automation objects and its project is
    // not being closed. Empty: no.
    std::function<bool()> AutomationHoldsProject;
    // The property window: whether it is visible, and showing or hiding it. Filled by the
    // property window when it is made.
    std::function<bool()> PropertyWindowVisible;
    std::function<void(bool visible)> ShowPropertyWindow;
    // The terrain elevation under the cursor (the terrain model plug-in or a loaded surface);
    // false when none is known there.
    std::function<bool(TDQM* model, double x, double y, double& elevation)> ElevationAt;
    // Makes the pan-to form of a class code (see TDQMDisplayBaseForm::PanToFormClass), gives it
    // the model and shows it semi-modally; whether it opened. Filled by the pan-to forms at load.
    // Empty: Pan to is greyed.
    std::function<bool(int formClass, TDQM* model)> OpenPanToForm;
    // Given to the next pan-to form that opens, called when its OK closes it (then emptied).
    std::function<void()> NextPanToClosed;
};
TDisplayFormGlobals& DisplayFormGlobals();
void ResetDisplayFormGlobals();

// The pan-to form classes.
inline constexpr int ptPlan = 0, ptLongSection = 1, ptSuper = 2, ptCrossSection = 3;

class TDQMDisplayBaseForm : public TSemiModalOwnerForm {
    VCL_CLASS(TDQMDisplayBaseForm)
public:
    explicit TDQMDisplayBaseForm(TComponent* owner);
    ~TDQMDisplayBaseForm() override;

    TMapSurface* MapSurface = nullptr;
    TMapDisplay* MapDisplay = nullptr;
    TPopupMenu* DQMPopupMenu1 = nullptr;
    TMenuItem* SelectionMode = nullptr;
    TMenuItem* ZoomExtentsItem = nullptr;
    TMenuItem* Properties = nullptr;
    TMenuItem* PanTo = nullptr;
    TMenuItem* TestbenchDBG1 = nullptr;
    TMenuItem* PrintDBG1 = nullptr;

    TDQM* Model() const { return model_; }
    TDQMView* View() const { return view_; }
    std::string BaseCaption;

    // Interaction state.
    TWorldPoint Corner1, Corner2;
    bool ActionInProgress = false;
    bool Moved = false;
    bool Panning = false;
    bool Box = false;
    bool TemporaryPan = false;
    int SavedMode = 0;
    TShiftState ShiftState = 0;
    bool Picking = false;
    bool Busy = false;
    // The mouse is captured by the surface (the front end clears it when the capture is lost).
    bool MouseCaptured = true;
    // The system menu's Close command is enabled (the display manager greys it under its lock).
    bool SystemCloseEnabled = true;

    TDisplayTextEvent OnCursorText;
    TDisplayTextEvent OnViewSizeText;
    std::function<void()> OnSelectionModeSetting;
    TDisplayModelEvent OnModelActivated;
    TDisplayMouseEvent OnDisplayMouseDown, OnDisplayMouseMove, OnDisplayMouseUp;
    std::function<bool(TDQMDisplayBaseForm* form, double x, double y)> OnDisplayDoubleClick;

    void FormCreate();
    // Binds the form to a model (a new view made current) or unbinds it (null).
    void SetModel(TDQM* model);
    void Loaded() override;
    void Activate() override;
    void FormResize();
    void FormDestroy();

    // Commands.
    virtual void ZoomIn1Click();
    virtual void ZoomOut1Click();
    virtual void Panto1Click();
    virtual void PanToClick();
    virtual void ZoomExtentsItemClick();
    // The window goes back to the view before its last zoom or pan and redraws; nothing when
    // there is none.
    void ZoomPrevious();
    virtual void PrintDBG1Click() {}
    virtual void CancelAction();
    virtual void SendBoxToFloatingWindow();
    virtual void AlternatePan() {}
    virtual bool BoxIsLargeEnough();
    virtual void ShowCursorPosition(double east, double north);
    virtual void ShowViewSize();
    virtual void Refresh();
    virtual bool SaveInLayout() { return true; }
    virtual void OpenPanTo();
    void PropertiesClick();
    void SelectionModeClick();
    void DQMPopupMenu1Popup();
    void SendBoxToSlaveView();
    // The pan-to form class for the model's axes (ptPlan ...).
    static int PanToFormClass(const TDQM* model);

    // Mouse, wheel and keys (world positions).
    void SurfaceMouseDown(TMouseButton button, TShiftState shift, double x, double y);
    void SurfaceMouseMove(TShiftState shift, double x, double y);
    void SurfaceMouseUp(TMouseButton button, TShiftState shift, double x, double y);
    void SurfaceDoubleClick(double x, double y);
    void WheelUp() { WheelZoom(1.2); }
    void WheelDown() { WheelZoom(0.8); }
    void WheelZoom(double factor);
    void FormKeyDown(unsigned short& key, TShiftState shift);
    void KeyDown(unsigned short& key, TShiftState shift) override;

    void Recentre();
    void StopPicking(bool clear, double x, double y);
    void UpdateCursor();
    void DrawRubberBox(TWorldPoint a, TWorldPoint b);
    void DragPanPreview();
    // The last mouse position in world units.
    TWorldPoint LastMouse() const { return lastMouse_; }

protected:
    void DoClose(TCloseAction& action) override;

private:
    bool BoxReady();
    void ForwardMouse(const TDisplayMouseEvent& e, TMouseButton b, TShiftState s, double x, double y);
    bool InViewWindow(double x, double y) const;
    // The field pick through the model's field interface, where no pick hook is given: the
    // editor's field set is taken and saved at the press, filled at every move and at the release,
    // and put back when the release falls outside the view. The finish answers whether the pick
    // selection is to be cleared; a second finish of the same pick only repeats that answer.
    void BeginFieldPick(TSemiModalForm* editor, TShiftState shift, double x, double y);
    void ContinueFieldPick(double x, double y);
    bool FinishFieldPick(double x, double y, bool cancelled);
    void UpdatePickTolerance();
    void RedrawSurface();

    TDQM* model_ = nullptr;
    TDQMView* view_ = nullptr;
    TWorldPoint lastMouse_;
    bool inRedrawHook_ = false;
    TSemiModalForm* pickEditor_ = nullptr;
    bool fieldPickRunning_ = false;
    bool fieldPickClear_ = false;
    TFFIFieldSet* fieldPickSet_ = nullptr;
};

// The plain plan window (an MDI child).
class TDQMDisplayForm : public TDQMDisplayBaseForm {
    VCL_CLASS(TDQMDisplayForm)
public:
    explicit TDQMDisplayForm(TComponent* owner);
};

// Escape anywhere: the current display's action is cancelled; whether there was one.
bool CancelCurrentAction();

// The open display windows in creation order (not owned).
class TDisplayList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TDQMDisplayBaseForm* operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
    TDQMDisplayBaseForm* Last() const { return items_.empty() ? nullptr : items_.back(); }
    void Add(TDQMDisplayBaseForm* f) { items_.push_back(f); }
    void Remove(TDQMDisplayBaseForm* f);
    int IndexOf(const TDQMDisplayBaseForm* f) const;

private:
    std::vector<TDQMDisplayBaseForm*> items_;
};

// The system menu's Close command.
inline constexpr int SC_CLOSE_COMMAND = 61536;

using TDisplayFormFactory = std::function<TDQMDisplayBaseForm*(TComponent* owner)>;

class TDisplayManager {
public:
    TDisplayManager();
    // Saves the layout and closes every display window.
    ~TDisplayManager();
    TDisplayManager(const TDisplayManager&) = delete;
    TDisplayManager& operator=(const TDisplayManager&) = delete;

    TDisplayList Displays;
    TDQMDisplayBaseForm* CurrentDisplay = nullptr;
    TDQMDisplayBaseForm* FloatingWindow = nullptr;
    TDQMDisplayBaseForm* PointerDisplay = nullptr;
    std::string CaptionText;
    int CloseLock = 0;
    TDisplayFormEvent OnLastClosed;
    TDisplayFormEvent OnCreated;
    // The state-change notification of the main form (code 0 windows changed, 2 maximised).
    std::function<void(int code)> OnStateChange;
    // The folders: the open project's (empty: no project) and the run folder ("RunDir").
    std::function<std::string()> ProjectFolder;
    std::function<std::string()> RunFolder;

    // Creates a window of the class for the named model; null (text 20530 shown) on failure.
    TDQMDisplayBaseForm* CreateDisplay(const TDisplayFormFactory& formClass, const std::string& modelName,
                                       const std::string& baseCaption);
    void RemoveDisplay(TDQMDisplayBaseForm* form);
    void SetCaption(const std::string& text);
    // The current display window; the main form's layer indicator follows its model.
    void SetCurrent(TDQMDisplayBaseForm* form);
    void RenumberCaptions();
    void SaveLayoutAndCloseAll();
    void RestoreLayout(const std::string& baseCaption);
    void RestoreWindowPos(TCustomForm* form, const std::string& section);
    void SaveWindowPos(TCustomForm* form, const std::string& section);
    void RefreshAll();
    void RefreshModel(TDQM* model);
    void UpdateCursors();
    void UpdateCurrentCursor();
    // The model manager's entry of the form's model; null when absent.
    TDQMModel* ModelEntryOf(const TDQMDisplayBaseForm* form) const;
    void DisableClose();
    void EnableClose();
    bool CloseGreyed() const { return CloseLock > 0; }
    void RestoreMaximised();

    std::string FormsIniPath() const;
    std::string SysFormsIniPath() const;

private:
    void SetCloseEnabled(bool enabled);
};

// Fills the shell's entries of the display windows (new window, layout restore and save, close
// lock, current view, property window, pan-to, background image, grid settings).
void InstallDisplayWindowSeams();
// Fills the road data's drawing entries: the alignments drawn into the plan and long-section
// models, the opened road shown whole, and the pick selection with the entities' record keys.
void InstallRoadDrawingSeams();

// The program's display manager; null before it is made and after it is freed.
TDisplayManager* DisplayManager();
void SetDisplayManager(TDisplayManager* manager);

#pragma once
// The road link program's main window: an MDI parent with a menu bar for no project and one for
// an open project, three dockable tool bars, a five-panel status bar and the tip timer. Its state
// update enables, checks and hides the commands from one small program state.
#include "road/shell/units/SemiModalFrms.h"

#include <map>
#include <string>
#include <vector>

class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TDock97;
class TToolbar97;
class TToolbarButton97;
class TToolbarSep97;
class TStatusBar;
class TTimer;

// The main form's window messages.
inline constexpr UINT WM_PELLAM_NOPROJECT = 1124;
inline constexpr UINT WM_PELLAM_SURFACE = 1134;
// The registered message other parts send with a global atom naming an exchange file.
UINT PellamTDFMessage();

class TPellamMainForm : public TPellamMDIParentForm {
    VCL_CLASS(TPellamMainForm)
public:
    explicit TPellamMainForm(TComponent* owner);
    ~TPellamMainForm() override;

    TMainMenu* ProjectMenu = nullptr;
    TMainMenu* NoProjectMenu = nullptr;
    TPopupMenu* ZoomViewsPopup = nullptr;
    TDock97* TopDock = nullptr;
    TDock97* BottomDock = nullptr;
    TDock97* LeftDock = nullptr;
    TDock97* RightDock = nullptr;
    TToolbar97* StandardToolbar = nullptr;
    TToolbar97* ViewToolbar = nullptr;
    TToolbar97* MiscToolbar = nullptr;
    TStatusBar* StatusBar = nullptr;
    TTimer* TipTimer = nullptr;

    // A menu item of either menu bar or of the pop-up by its name; a tool button by its name.
    TMenuItem* Item(const std::string& name) const;
    TToolbarButton97* Button(const std::string& name) const;
    TToolbarSep97* Separator(const std::string& name) const;
    const std::vector<TMenuItem*>& AllItems() const { return items_; }
    const std::vector<TToolbarButton97*>& AllButtons() const { return buttons_; }

    void UpdateMainFormState(int state);
    void UpdateViewTools();
    void ProjectStateChanged();
    void ShowProgress(int percent);
    int ProgressPosition() const { return progress_; }
    // The Close item of the system menu.
    bool SystemCloseEnabled() const { return systemClose_; }
    // The form's help handler: answers whether help was shown; callHelp is cleared when handled.
    bool Help(unsigned short command, long data, bool& callHelp);
    // The default status text.
    std::string DefaultStatusText() const;
    // The commands by item name (also the buttons mirroring them).
    void RunCommand(const std::string& name);
    // The tool bar layout under the program key's "\Toolbars".
    void LoadToolbarLayout();
    void SaveToolbarLayout();
    // Whether the help file was set; the tip timer's tick.
    void TipTimerTick();

    void WndProc(TMessage& message) override;
    // A press with Shift, Ctrl and Alt held writes the form dump.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Called after the menus changed (the front end shows them again).
    TNotifyEvent OnMenusChanged;

    void FormCreate();
    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);

protected:
    void DoShow() override;
    // Minimised, the floating window and the property editor are hidden with the semi-modal
    // forms; restored, those that were visible come back.
    void WindowStateChanged() override;
    // Shows the layer state of the remembered model in status bar panel 4 (always, or only when it
    // changed).
    void DrawLayerIndicator(bool always);

private:
    TMenuItem* AddItem(TMenuItem& parent, const std::string& name, const std::string& caption, int hint,
                       int help, const char* shortCut = nullptr);
    TMenuItem* AddLine(TMenuItem& parent, const std::string& name);
    TToolbarButton97* AddButton(TToolbar97* bar, const std::string& name, const std::string& mirrors,
                                const std::string& caption, int group = 0);
    TToolbarSep97* AddSep(TToolbar97* bar, const std::string& name);
    void BuildMenus();
    void BuildToolbars();
    void LayoutToolbars();
    void SetViewTool(int tool);
    bool CommandAvailable(const std::string& name) const;
    void GreyMissingCommands();
    void RebuildRecentProjects();
    void RebuildRoadItems();
    void RebuildViewItems();
    void OpenRecentProject(const std::string& path);
    void CloseProjectCommand();
    void ExitCommand();
    void CloseRoadCommand();
    void RenameRoadCommand();
    void EditCommand(UINT message);
    void EditMenuOpening();
    void ApplyTool(int tool, const std::string& button);

    std::vector<TMenuItem*> items_;
    std::map<std::string, TMenuItem*> byName_;
    std::vector<TToolbarButton97*> buttons_;
    std::map<std::string, TToolbarButton97*> buttonByName_;
    std::map<std::string, TToolbarSep97*> sepByName_;
    std::map<TToolbarButton97*, std::string> mirrors_;
    int progress_ = -1;
    bool systemClose_ = true;
    TWinControl* editTarget_ = nullptr;
    bool floatingBeforeMinimise_ = false;
    bool wasMinimised_ = false;
    // The display model whose layer state the status bar shows (compared, never read here), and
    // the state last drawn (-1 none yet, 0 every listed layer shown, 1 some hidden).
    const void* layerModel_ = nullptr;
    int layerState_ = -1;  // the window was minimised: its restore brings it to the front
    bool propertiesBeforeMinimise_ = false;
};

// The main form of the process (null when there is none).
TPellamMainForm* PellamMainForm();

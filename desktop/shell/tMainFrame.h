#pragma once
// The desktop application's main window: an MDI frame with the status bar, the hub of the
// registered window messages (those it does not take go to the subsystems in store order) and the
// data engine's notification target (status messages, indicators, nested progress).
#include "engine/db/Kodrin.h"
#include "platform/mfc/Frame.h"

#include <functional>
#include <memory>

class CMainCoolBar;
class tListWindow;
class tListbarView;
class tProgressBar;
class tUtilityPanel;
struct tSystemEvent;
class tSelectionSet;
class tStatusBar;
namespace win {
class DropTarget;
}

class tMainFrame : public CMDIFrameWnd, public KodrinNotificationTarget {
    DECLARE_DYNCREATE(tMainFrame)
public:
    tMainFrame();
    ~tMainFrame() override;

    int OnCreate(void* cs);
    void OnClose();
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every command first has the property window save its pending edits.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Command 32813 opens the floating window, or closes the one that is open.
    static constexpr UINT kFloatingWindowCommand = 32813;
    void OnFloatingWindow();
    void OnUpdateFloatingWindow(CCmdUI* ui);
    // Splits the active plan into two panes, or joins them again.
    static constexpr UINT kSplitNormalViewCommand = 33066;
    void OnSplitNormalView();
    void OnUpdateSplitNormalView(CCmdUI* ui);
    // The error-ellipse notifications (2273, 2274) reach the cool bar's error-ellipse bar.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The title is the product name, with the open project's title after it.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // A pop-up about to open: the frame's command states, then the active child's project
    // document prepares it; the timeline's and the network adjustment's items go when the
    // framework does not allow them.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);

    tStatusBar* StatusBar() const { return statusBar_.get(); }
    tListbarView* ListbarView() const { return listbar_.get(); }
    CMainCoolBar* CoolBar() const { return coolBar_.get(); }
    tListWindow* ListWindow() const { return listWindow_.get(); }
    tUtilityPanel* UtilityPanel() const { return utilityPanel_.get(); }
    bool ListbarVisible() const { return listbarVisible_; }
    bool UtilityPanelVisible() const { return utilityVisible_; }
    bool ListWindowVisible() const { return listWindowVisible_; }
    // The front end shows and hides the bars through these.
    std::function<void()> barsChanged;

    // Bars: the list bar (33094 shows or hides it, 33206 hides it), the utility panel (33178), the
    // list window (33334), the cool bar's bands (33231 to 33250, 34013/34014, 34020/34021).
    void OnListbar();
    void OnHideListbar();
    void OnUtilityPanel();
    void OnListWindow();
    void OnUpdateListbar(CCmdUI* ui);
    void OnUpdateUtilityPanel(CCmdUI* ui);
    void OnUpdateListWindow(CCmdUI* ui);
    void OnBand(UINT id);
    void OnUpdateBand(CCmdUI* ui);
    void OnShowBand(UINT id);

    // The list bar's messages: the plug-ins and the custom actions ("Export|name", "Import|name",
    // "Additional Reports|text", "Import other|text"); the posted text belongs to the frame.
    LRESULT OnListbarCustomAction(WPARAM wParam, LPARAM lParam);
    // System events: 10 the workspace changes (its bands are kept and the new one's restored),
    // 1 the bands are reset.
    void OnSystemEvent(tSystemEvent* event);
    int ProgressDepth() const { return progressDepth_; }
    tProgressBar* ProgressBar() const { return progressBar_; }

    // KodrinNotificationTarget
    void StatusBarMessage(tString text) override;
    void UpdateStatusBar() override;
    void ResetStatusBarMessage() override;
    void ViewStatusChanged() override;
    void ClearStatusIndicator(long indicator) override;
    void ShowStatusIndicator(long indicator, long icon, tString tip, long command) override;
    void ProgressBarStart(tString caption) override;
    void ProgressBarPercentComplete(long percent) override;
    void ProgressBarStop() override;
    int ProgressBarCancelPressed() override;
    void HideLayer(long layer) override;

    // Message pane text: an empty text (or the idle message's number) shows the idle message.
    void SetMessageString(UINT id, const char* text);

    // Remote selection by another program: records collected between the start and end messages
    // become the current selection at the end; a single select outside them replaces it at once.
    LRESULT OnStartRemoteSelect(WPARAM, LPARAM);
    LRESULT OnRemoteSelect(WPARAM view, LPARAM record);
    LRESULT OnRemoteSelectMultiple(WPARAM view, LPARAM record);
    LRESULT OnEndRemoteSelect(WPARAM, LPARAM);
    bool RemoteSelectionOpen() const { return remoteOpen_; }

    // Mouse tool commands: a tool already active returns to tool 0.
    void OnMouseTool(UINT id);
    void OnUpdateMouseTool(CCmdUI* ui);
    // Command 164: back to the selection tool.
    void OnSelectTool();
    void OnUpdateSelectTool(CCmdUI* ui);
    // Command 34025: the view options sheet of the active plan view (the options a new view gets
    // without one).
    void OnViewOptions();
    // Command 34026: grid lines on or off (the status bar's grid pane follows them).
    void OnGridLines();
    void OnUpdateGridLines(CCmdUI* ui);
    // Command 33422: the device connection program.
    void OnDeviceApp();
    // The survey library's key-in point (33395) and insert azimuth (33396) dialogs, semi-modal.
    void OnSurveyEntryDialog(UINT id);
    void OnUpdateSurveyEntryDialog(CCmdUI* ui);
    // The road link's and the terrain model link's commands: enabled while their programs are
    // installed.
    void OnUpdateRoadLinkCommand(CCmdUI* ui);
    void OnUpdateTerrainModelCommand(CCmdUI* ui);
    // Help (57670, F1): the window with the focus, then each of its parents up to the frame, is
    // asked for its context help (WM_COMMANDHELP); when none answers, the help contents. The help
    // finder (57667) and the default help (57671) open the contents. Nothing while the frame
    // tracks a menu or bar item.
    void OnHelp();
    // A help context sent by a window of a library (its dialogs' help buttons): lParam the
    // context, opened as the application opens context help; 0 answers nothing.
    LRESULT OnCommandHelp(WPARAM, LPARAM context);
    void OnHelpFinder();
    // 34161: every record of the project (of each kind the selection offers) becomes part of the
    // current selection set, in table order after the records it held.
    static constexpr UINT kSelectAllRecords = 34161;
    void OnSelectAllRecords();
    // "Lumaric_Drag'n'DropMessage_DroppedFiles": imports the paths a drop posted (wParam, freed
    // here) with the posted entry (lParam); answers 0.
    LRESULT OnDroppedFiles(WPARAM wParam, LPARAM lParam);
    // "VornaRestoreWaitCursor" (the coordinate system selection wizard, as it finishes): shows the
    // wait cursor again when an operation still wants it; answers 0.
    LRESULT OnRestoreWaitCursor(WPARAM, LPARAM);
    // WM_SETCURSOR: while the data engine waits for the coordinate system database component the
    // wait cursor is shown again over the frame; otherwise the frame's own processing. Answers TRUE.
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    // Message 2263: the plan views redraw.
    LRESULT OnRedrawPlanViews(WPARAM, LPARAM);

private:
    static void SystemEventCallback(void* frame, tSystemEvent* event);
    std::unique_ptr<tStatusBar> statusBar_;
    std::unique_ptr<CMainCoolBar> coolBar_;
    std::unique_ptr<tListbarView> listbar_;
    std::unique_ptr<tUtilityPanel> utilityPanel_;
    std::unique_ptr<tListWindow> listWindow_;
    bool listbarVisible_ = false;
    bool utilityVisible_ = false;
    bool listWindowVisible_ = false;
    bool subscribed_ = false;
    tProgressBar* progressBar_ = nullptr;
    int progressDepth_ = 0;
    std::unique_ptr<tSelectionSet> remoteSet_;
    std::unique_ptr<win::DropTarget> dropTarget_;
    bool remoteOpen_ = false;

    DECLARE_MESSAGE_MAP()
};

// The application's main window (the main frame once it is loaded).
CWnd* TheMainWnd();

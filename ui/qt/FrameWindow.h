#pragma once
// A Qt main window built from a frame model (CFrameWnd, CMDIFrameWnd).
//
// The menu bar is read from the frame's menu (sub-menus, separators, command items), the
// accelerator table becomes the shortcuts of the commands' actions, each CToolBar becomes a
// QToolBar of its buttons, the CStatusBar's panes become labels of the status bar, and any other
// control bar becomes a QDockWidget showing the bar's window. One QAction stands for a command: the
// menu item and the tool bar button of the same command share it. Triggering it (menu, button or
// shortcut) sends WM_COMMAND to the frame.
//
// Before a menu shows and when Qt's loop goes idle the frame's command update runs
// (CFrameWnd::UpdateCommandUI), and the actions take enabled, checked and text from the menu items
// and tool bar buttons it updated. The window follows the models through their observers: menu
// items (WNDCHANGE_ITEMS of the frame), buttons and pane texts (WNDCHANGE_BUTTONS of a bar), bar
// visibility and docking side, the frame's title.
//
// The view of an SDI frame is a DrawView bound to the frame's active CView. An MDI frame shows
// its child frames in a QMdiArea, each child's view a DrawView bound to the child's CView; the
// active child and the arrangement (cascade, tile) follow the model and a sub-window the user
// activates activates its child frame in the model. Closing the window sends WM_CLOSE to the
// frame; when the frame is destroyed the window hides (and deletes itself with WA_DeleteOnClose).
#include "platform/win/Messages.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class CFrameWnd;
class CMDIChildWnd;
class CMenu;
class CToolBar;
class QAction;
class QIcon;
class QString;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace uiqt {

// The picture of a tool bar's button (by its index among the bar's buttons) from the bar's image
// strip, null when the strip has none for it; and whether the strip has one for every button (a
// bar without shows its buttons' texts).
QIcon ToolBarButtonIcon(const CToolBar& bar, size_t index);
// The icon of a child frame's sub-window (the project document's drawn sign).
QIcon ChildFrameIcon();
bool ToolBarHasPictures(const CToolBar& bar);
// The label of a command's button from its prompt in the string table (the tip, else the status
// text).
QString CommandLabel(UINT id);

class DrawView;

class FrameWindow : public QMainWindow {
public:
    explicit FrameWindow(CFrameWnd* frame, QWidget* parent = nullptr);
    ~FrameWindow() override;

    // The frame model; null once it was destroyed.
    CFrameWnd* frame() const { return frame_; }
    // The action of a command (shared by its menu item and tool bar button); null when none.
    QAction* action(UINT id) const;
    // The tool bar, status pane label and dock widget of a control bar, by the bar's id and pane index.
    QToolBar* toolBar(UINT barId) const;
    QLabel* statusPane(int index) const;
    QDockWidget* dockBar(UINT barId) const;
    // The window of a tool bar while it floats (its mini frame); null before it first floats.
    QDockWidget* floatingToolBar(UINT barId) const;
    // The view of an SDI frame; the MDI area and a child's view of an MDI frame.
    DrawView* view() const { return view_; }
    QMdiArea* mdiArea() const { return mdi_; }
    DrawView* childView(CMDIChildWnd* child) const;
    QMdiSubWindow* childWindow(CMDIChildWnd* child) const;

    // The idle pass: the frame's command update, then views and children brought up to date.
    void updateCommandUI();

    // Shows the window where the frame's model places it: its window rectangle, maximized when
    // the model's show state says so.
    void showAtModelPlacement();

    // Work done when the frame model is destroyed, first of all, while the frame and what it owns
    // still exist: widgets that show objects the frame owns are taken down then, not when this
    // window is deleted after the frame has gone.
    void whenFrameDestroyed(std::function<void()> work) { frameDestroyed_.push_back(std::move(work)); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Moves, size changes and maximizing by the user reach the model frame as MoveWindow and
    // ShowWindow, so that it can remember them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Observer;
    struct BarWidgets;
    struct ChildWidgets;

    void windowChanged(CWnd& wnd, UINT changes);
    void windowDestroyed(CWnd& wnd);
    void observe(CWnd* wnd);
    void forget(CWnd* wnd);

    QAction* actionFor(UINT id, const QString& text);
    QAction* newCommandAction(UINT id, QObject* owner);
    // The action of a command's item in a Qt menu (see the definition).
    QAction* menuActionFor(QMenu* menu, UINT id, const QString& text);
    void sendCommand(UINT id);
    void syncMenu();
    void retireMenu(QMenu* menu);
    void deleteRetiredMenus();
    void buildMenu(QMenu* into, const CMenu& menu);
    // A menu of the bar about to show: WM_INITMENUPOPUP to the frame for its model, then the update.
    void aboutToShowMenu(QMenu* shown);
    // shown: the Qt menu showing menu; null for the frame's own menu (the menu bar).
    void applyMenuStates(const CMenu& menu, QWidget* shown = nullptr);
    void applyAccelerators();
    void syncBars();
    void placeBar(CWnd* bar, BarWidgets& widgets);
    void placeFloatingToolBar(CToolBar* bar, BarWidgets& widgets);
    void applyBarStates(CWnd* bar);
    void syncView();
    void syncChildren();
    // A child frame's show state both ways: the model's onto its sub-window, the user's onto the
    // child.
    void showChildState(CMDIChildWnd* child, QMdiSubWindow* sub);
    void reportChildState(QMdiSubWindow* sub);
    // Where a child frame's view shows on the screen, as the child frame's place in the model
    // (its rectangle in the main frame's client coordinates), so that what the model finds under
    // a screen point (the status bar's position pane) is what the user sees there.
    void reportChildGeometry(const ChildWidgets& widgets);
    void retireSubWindow(ChildWidgets& widgets);
    void bindView(DrawView* widget, CFrameWnd* frame);
    void onIdle();
    std::map<CMDIChildWnd*, std::unique_ptr<ChildWidgets>>::iterator findChild(CWnd* wnd);

    CFrameWnd* frame_ = nullptr;
    bool mdiFrame_ = false;
    std::map<UINT, QAction*> actions_;
    std::vector<QMenu*> menus_;
    // Menus a rebuild replaced. A menu may be showing, or its code may be on the stack (a command
    // chosen from it that runs a modal loop, in which the rebuild came): it goes only once the
    // main loop is idle with no menu shown and no command under way.
    std::vector<QPointer<QMenu>> retiredMenus_;
    int commandsRunning_ = 0;
    std::string menuSignature_;
    std::string menuShape_;  // the menu bar's own items: which are pop-ups, separators, commands
    std::map<CWnd*, std::unique_ptr<Observer>> observers_;
    std::vector<std::unique_ptr<Observer>> retired_;
    std::map<CWnd*, std::unique_ptr<BarWidgets>> bars_;
    std::vector<QLabel*> panes_;
    DrawView* view_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::map<CMDIChildWnd*, std::unique_ptr<ChildWidgets>> children_;
    UINT arrangement_ = 0;
    bool syncingChildren_ = false;
    bool childStateFromUser_ = false;
    bool placing_ = false;
    bool modelShown_ = false;  // the frame's visibility as last seen
    void reportPlacement();
    int qtShowState() const;
    qint64 lastIdle_ = -1;
    bool idleQueued_ = false;
    QElapsedTimer modalUpdate_;  // the last command update of a modal loop's idle pass
    bool modalUpdateDue_ = false;
    QMetaObject::Connection idleConnection_;
    QObject* idleArming_ = nullptr;  // arms idleQueued_ for the events that bring an idle pass
    std::vector<std::function<void()>> frameDestroyed_;
};

} // namespace uiqt

// The Qt main window of a frame model: menus, shortcuts, tool bars, status panes, dock bars, views.
#include "ui/qt/FrameWindow.h"

#include "platform/win/WinHitTest.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/TabWnd.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "platform/mfc/DialogBar.h"
#include "ui/qt/DrawView.h"
#include "ui/qt/FrameDrops.h"
#include "ui/qt/MessagePump.h"
#include "ui/qt/OutlookBarWidget.h"
#include "ui/qt/OwnerDrawnList.h"
#include "ui/qt/TabWindow.h"
#include "ui/qt/TipWindow.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <climits>
#include <utility>
#include <string>

namespace uiqt {

namespace {

// The positions of a menu bar pop-up's model, from the frame's menu down (a QVariantList).
constexpr const char* kMenuPath = "menuPath";

// Watches every event the application delivers and arms the frame's idle pass for any but a
// timer's, a repaint's or the message pump's wake (MessagePump).
class IdleArming : public QObject {
public:
    IdleArming(QObject* owner, bool& armed) : QObject(owner), armed_(armed) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
            // The message pump's wake: the pump says whether its messages bring an idle pass.
            if (qobject_cast<MessagePump*>(watched))
                break;
            armed_ = true;
            break;
        case QEvent::Timer:
        // A single-shot timer's object made and gone.
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::DeferredDelete:
        case QEvent::UpdateRequest:
        case QEvent::Paint:
            break;
        default:
            armed_ = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool& armed_;
};

QString frameText(const CString& text) { return QString::fromUtf8(text.GetString()); }

// The label of a command without the mnemonic mark and the shortcut's name, for tool buttons.
QString buttonText(const QString& text)
{
    QString label = text.section(QLatin1Char('\t'), 0, 0);
    label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    label.remove(QLatin1Char('&'));
    label.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    if (label.endsWith(QStringLiteral("...")))
        label.chop(3);
    return label;
}

// The string table's prompt of a command: "status line text\ntip". The tip names a tool button
// that has no menu item to lend it a label; a prompt without a tip names it by its status text.
struct CommandPrompt {
    QString label;
    QString tip;
    QString status;
};

CommandPrompt commandPrompt(UINT id)
{
    const QString text = QString::fromUtf8(LoadStr(id));
    const QString status = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    const QString tip = text.section(QLatin1Char('\n'), 1, 1).trimmed();
    return {tip.isEmpty() ? status : tip, tip, status};
}

// The Qt key of an accelerator entry; Qt::Key_unknown for a key Qt has no name for.
QKeySequence accelKey(const ACCEL& entry)
{
    const UINT vk = entry.key;
    int key = Qt::Key_unknown;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        key = static_cast<int>(vk); // Qt::Key_A.. and Qt::Key_0.. are the same codes
    else if (vk >= VK_F1 && vk < VK_F1 + 24)
        key = Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    else {
        static const std::pair<UINT, int> keys[] = {
            {VK_DELETE, Qt::Key_Delete}, {VK_INSERT, Qt::Key_Insert}, {VK_RETURN, Qt::Key_Return},
            {VK_ESCAPE, Qt::Key_Escape}, {VK_TAB, Qt::Key_Tab},       {VK_SPACE, Qt::Key_Space},
            {VK_BACK, Qt::Key_Backspace}, {VK_HOME, Qt::Key_Home},    {VK_END, Qt::Key_End},
            {VK_PRIOR, Qt::Key_PageUp},  {VK_NEXT, Qt::Key_PageDown}, {VK_LEFT, Qt::Key_Left},
            {VK_RIGHT, Qt::Key_Right},   {VK_UP, Qt::Key_Up},         {VK_DOWN, Qt::Key_Down}};
        for (const auto& [v, q] : keys)
            if (v == vk)
                key = q;
    }
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers mods;
    if (entry.fVirt & FSHIFT)
        mods |= Qt::ShiftModifier;
    if (entry.fVirt & FCONTROL)
        mods |= Qt::ControlModifier;
    if (entry.fVirt & FALT)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

void menuSignature(const CMenu& menu, std::string& out)
{
    for (const CMenu::Item& item : menu.Items()) {
        if (item.sub) {
            out += "P" + std::string(item.text.GetString()) + "{";
            menuSignature(*item.sub, out);
            out += "}";
        } else if (item.state & MF_SEPARATOR) {
            out += "S";
        } else {
            out += "C" + std::to_string(item.id) + ":" + item.text.GetString() + ";";
        }
    }
}

Qt::ToolBarArea sideToolBarArea(DWORD side)
{
    switch (side) {
    case CBRS_ALIGN_BOTTOM: return Qt::BottomToolBarArea;
    case CBRS_ALIGN_LEFT: return Qt::LeftToolBarArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

// A tool bar button's picture from its bar's image strip; null when the bar has none for it.
QIcon buttonIcon(const CToolBar& bar, const CToolBar::Button& button)
{
    const CImageList& images = bar.GetImageList();
    int cx = 0, cy = 0;
    if (button.image < 0 || button.image >= images.GetImageCount() || !images.GetIconSize(cx, cy))
        return {};
    const std::vector<std::uint32_t> pixels = images.ImagePixels(button.image);
    if (pixels.size() != static_cast<size_t>(cx) * static_cast<size_t>(cy))
        return {};
    return QIcon(QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(pixels.data()), cx, cy, cx * 4, QImage::Format_ARGB32).copy()));
}

// The button's picture on its command; the menus show the command's text alone.
void setButtonPicture(QAction* a, const CToolBar& bar, const CToolBar::Button& button)
{
    const QIcon icon = buttonIcon(bar, button);
    if (icon.isNull())
        return;
    a->setIcon(icon);
    a->setIconVisibleInMenu(false);
}

// A bar shows pictures when its strip has one for every button; else its buttons' texts.
bool barHasPictures(const CToolBar& bar)
{
    bool any = false;
    for (const CToolBar::Button& b : bar.Buttons()) {
        if (b.style & TBBS_SEPARATOR || b.id == ID_SEPARATOR)
            continue;
        if (b.image < 0 || b.image >= bar.GetImageList().GetImageCount())
            return false;
        any = true;
    }
    return any;
}

// The dock bar id of a Qt dock area.
UINT qtSideOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    default: return AFX_IDW_DOCKBAR_TOP;
    }
}

Qt::DockWidgetArea dockArea(DWORD side)
{
    switch (side) {
    case CBRS_ALIGN_BOTTOM: return Qt::BottomDockWidgetArea;
    case CBRS_ALIGN_LEFT: return Qt::LeftDockWidgetArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
    }
}

} // namespace

// A page, as the list bar draws documents: without an icon of its own the sub-window showed the
// toolkit's logo in its title bar, and in the menu bar when maximised.
QIcon ChildFrameIcon()
{
    QIcon icon;
    outlook::Picture page;
    page.resourceIcon = 9001;
    for (const int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintOutlookPicture(painter, pixmap.rect(), &page);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ToolBarButtonIcon(const CToolBar& bar, size_t index)
{
    return index < bar.Buttons().size() ? buttonIcon(bar, bar.Buttons()[index]) : QIcon();
}

bool ToolBarHasPictures(const CToolBar& bar) { return barHasPictures(bar); }

QString CommandLabel(UINT id) { return commandPrompt(id).label; }

// A child frame's sub-window: closing it is the child frame's system close command (which may
// keep it open); a press on its caption or frame and leaving its system menu are told to the child.
class FrameChildSubWindow : public QMdiSubWindow {
public:
    CMDIChildWnd* child = nullptr;
    HWND childHwnd = nullptr;

    void watchSystemMenu()
    {
        if (QMenu* menu = systemMenu())
            QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
                if (CWnd* c = live())
                    c->SendMessage(WM_EXITMENULOOP, TRUE, 0);
            });
    }

protected:
    CWnd* live() const { return child && CWnd::FromHandle(childHwnd) == child ? child : nullptr; }
    void closeEvent(QCloseEvent* event) override
    {
        if (child) {
            event->ignore();
            if (CWnd* c = live())
                c->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const bool outsideContent = !widget() || !widget()->geometry().contains(event->position().toPoint());
        QMdiSubWindow::mousePressEvent(event);
        if (outsideContent && event->button() == Qt::LeftButton)
            if (CWnd* c = live())
                c->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), 0);
    }
};

class FrameWindow::Observer : public CWndObserver {
public:
    explicit Observer(FrameWindow* owner) : owner_(owner) {}
    void WindowChanged(CWnd& wnd, UINT changes) override { owner_->windowChanged(wnd, changes); }
    void WindowDestroyed(CWnd& wnd) override { owner_->windowDestroyed(wnd); }

private:
    FrameWindow* owner_;
};

// The window of a floating tool bar (its mini frame): closing it closes the mini frame, which
// hides the bar.
class FloatingToolBarDock : public QDockWidget {
public:
    FloatingToolBarDock(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}
    CToolBar* bar = nullptr;
    HWND barHwnd = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (bar && CWnd::FromHandle(barHwnd) == bar)
            if (CMiniDockFrameWnd* mini = bar->GetMiniFrame()) {
                event->ignore();
                mini->SendMessage(WM_CLOSE);
                return;
            }
        QDockWidget::closeEvent(event);
    }
};

struct FrameWindow::BarWidgets {
    QToolBar* tool = nullptr;
    // A tool bar while it floats: its buttons in the rows the bar's floating layout made.
    FloatingToolBarDock* floating = nullptr;
    QDockWidget* dock = nullptr;
    DrawView* dockView = nullptr;
    bool status = false;
    int area = -1;
};

struct FrameWindow::ChildWidgets {
    FrameChildSubWindow* sub = nullptr;
    DrawView* view = nullptr;
};

namespace {

// The frame's pane when it is an owner-drawn report list and the frame has no view.
CListCtrl* OwnerDrawnPane(CFrameWnd& frame)
{
    if (frame.GetActiveView()) return nullptr;
    auto* list = dynamic_cast<CListCtrl*>(frame.GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
    return list && (list->GetStyle() & LVS_OWNERDRAWFIXED) ? list : nullptr;
}

} // namespace

FrameWindow::FrameWindow(CFrameWnd* frame, QWidget* parent) : QMainWindow(parent), frame_(frame)
{
    setContextMenuPolicy(Qt::PreventContextMenu); // bars are shown and hidden through the model
    modelShown_ = frame && frame->IsWindowVisible();
    mdiFrame_ = dynamic_cast<CMDIFrameWnd*>(frame) != nullptr;
    if (mdiFrame_) {
        mdi_ = new QMdiArea(this);
        setCentralWidget(mdi_);
        connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (syncingChildren_ || !sub || !frame_)
                return;
            for (auto& [child, widgets] : children_)
                if (widgets->sub == sub) {
                    auto* mdi = static_cast<CMDIFrameWnd*>(frame_);
                    if (mdi->MDIGetActive() != child)
                        mdi->MDIActivate(child);
                    return;
                }
        });
    } else if (CListCtrl* list = frame ? OwnerDrawnPane(*frame) : nullptr) {
        // A frame whose pane is a list that draws its own rows.
        setCentralWidget(new OwnerDrawnList(*list, this));
    } else {
        view_ = new DrawView(this);
        setCentralWidget(view_);
    }
    if (!frame_)
        return;
    setWindowTitle(frameText(frame_->GetWindowTextString()));
    // The smallest size the frame lets the user drag it to, when it names one.
    MINMAXINFO limits{};
    frame_->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
        setMinimumSize(std::max(0, static_cast<int>(limits.ptMinTrackSize.x)), std::max(0, static_cast<int>(limits.ptMinTrackSize.y)));
    observe(frame_);
    // The frame's handle, for what the platform shows over a window by its handle (the drag image).
    setProperty("hwnd", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(frame_->GetSafeHwnd()))));
    installEventFilter(this);
    acceptDroppedFiles(this, [this] { return frame_ ? frame_->GetSafeHwnd() : nullptr; });
    syncMenu();
    syncBars();
    if (mdiFrame_)
        syncChildren();
    else
        syncView();
    // The idle pass: once the loop has handled what woke it and is about to wait again. As on the
    // platform, timers bring no idle pass: a wake that only ran timers (the status bar's and the
    // clipboard's periodic looks, a caret blinking) and the repaints they asked for ends without
    // one, so that an idle program sleeps until its next timer instead of updating every command.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        idleArming_ = new IdleArming(this, idleQueued_);
        QCoreApplication::instance()->installEventFilter(idleArming_);
        idleConnection_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { onIdle(); });
    }
}

FrameWindow::~FrameWindow()
{
    disconnect(idleConnection_);
    delete idleArming_;  // it writes to this window's flag, which goes before its children do
    // The MDI area goes with the widgets below this class, and its sub-windows going activate
    // others: nothing of that may reach this window any more.
    if (mdi_)
        disconnect(mdi_, nullptr, this, nullptr);
    if (view_)
        view_->bindWindow(nullptr, nullptr);
    for (auto& [child, widgets] : children_) {
        disconnect(widgets->sub, nullptr, this, nullptr);
        widgets->sub->child = nullptr;
        widgets->view->bindWindow(nullptr, nullptr);
    }
    for (auto& [bar, widgets] : bars_)
        if (widgets->dockView)
            widgets->dockView->bindWindow(nullptr, nullptr);
    for (auto& [wnd, observer] : observers_)
        if (wnd->GetObserver() == observer.get())
            wnd->SetObserver(nullptr);
}

QAction* FrameWindow::action(UINT id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QToolBar* FrameWindow::toolBar(UINT barId) const
{
    for (const auto& [bar, widgets] : bars_)
        if (widgets->tool && bar->GetDlgCtrlID() == static_cast<int>(barId))
            return widgets->tool;
    return nullptr;
}

QLabel* FrameWindow::statusPane(int index) const
{
    return index >= 0 && index < static_cast<int>(panes_.size()) ? panes_[static_cast<size_t>(index)] : nullptr;
}

QDockWidget* FrameWindow::dockBar(UINT barId) const
{
    for (const auto& [bar, widgets] : bars_)
        if (widgets->dock && bar->GetDlgCtrlID() == static_cast<int>(barId))
            return widgets->dock;
    return nullptr;
}

DrawView* FrameWindow::childView(CMDIChildWnd* child) const
{
    auto it = children_.find(child);
    return it == children_.end() ? nullptr : it->second->view;
}

QMdiSubWindow* FrameWindow::childWindow(CMDIChildWnd* child) const
{
    auto it = children_.find(child);
    return it == children_.end() ? nullptr : it->second->sub;
}

void FrameWindow::observe(CWnd* wnd)
{
    if (!wnd || observers_.count(wnd))
        return;
    auto observer = std::make_unique<Observer>(this);
    wnd->SetObserver(observer.get());
    observers_[wnd] = std::move(observer);
}

void FrameWindow::forget(CWnd* wnd)
{
    auto it = observers_.find(wnd);
    if (it == observers_.end())
        return;
    if (wnd->GetObserver() == it->second.get())
        wnd->SetObserver(nullptr);
    // Kept until the window goes: forget may be called from the observer's own call.
    retired_.push_back(std::move(it->second));
    observers_.erase(it);
}

// ---- commands

QAction* FrameWindow::newCommandAction(UINT id, QObject* owner)
{
    auto* a = new QAction(owner);
    a->setData(static_cast<uint>(id));
    connect(a, &QAction::triggered, this, [this, id] { sendCommand(id); });
    // The string table's prompt: the status line shows its first part while the item or button
    // is under the pointer, the tool tip its second.
    const CommandPrompt prompt = commandPrompt(id);
    if (!prompt.tip.isEmpty())
        a->setToolTip(prompt.tip);
    if (!prompt.status.isEmpty())
        a->setStatusTip(prompt.status);
    return a;
}

QAction* FrameWindow::menuActionFor(QMenu* menu, UINT id, const QString& text)
{
    // A command that shows in two menus may have a text in each ("&Copy\tCtrl+C" in Edit, "&Copy"
    // in a context menu): one action for both would take each text in turn at every command
    // update, and each change would bring the next update. The menu after the first gets an
    // action of its own (the menu's, gone with its items); the first keeps the command's action,
    // its shortcuts and its tool bar button.
    QAction* shared = action(id);
    bool elsewhere = false;
    if (shared)
        for (QObject* o : shared->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && m != menu)
                elsewhere = true;
    if (!elsewhere || text.isEmpty() || text == shared->text())
        return actionFor(id, text);
    QAction* own = newCommandAction(id, menu);
    own->setText(text);
    own->setIconText(buttonText(text));
    return own;
}

QAction* FrameWindow::actionFor(UINT id, const QString& text)
{
    QAction*& a = actions_[id];
    if (!a) {
        a = newCommandAction(id, this);
        addAction(a); // its shortcuts work wherever the command shows
    }
    if (!text.isEmpty() && a->text() != text) {
        a->setText(text);
        a->setIconText(buttonText(text));
    } else if (a->text().isEmpty()) {
        const QString label = commandPrompt(id).label;
        a->setText(label.isEmpty() ? QStringLiteral("#%1").arg(id) : label);
    }
    return a;
}

void FrameWindow::sendCommand(UINT id)
{
    if (!frame_)
        return;
    ++commandsRunning_;
    frame_->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    --commandsRunning_;
    // The model decides the state again: a checkable action's own toggle is not the model's word.
    updateCommandUI();
}

void FrameWindow::updateCommandUI()
{
    if (!frame_)
        return;
    frame_->UpdateCommandUI();
    if (!frame_)
        return;
    syncMenu();
    for (const auto& entry : bars_)
        applyBarStates(entry.first);
    if (mdiFrame_)
        syncChildren();
    else
        syncView();
}

void FrameWindow::onIdle()
{
    // Only after the loop handled something: the pass itself must not keep the loop awake.
    if (!idleQueued_)
        return;
    idleQueued_ = false;
    // The main frame's window runs the application's idle pass as the platform's loop does once
    // its queue is empty: OnIdle from count 0 (whose first step is the frame's command update)
    // while it asks for more. That pass ends what waits for idle time: semi-modal windows their
    // user closed, the document's pending recompute, the dialogs' idle work. Modal windows and
    // menus run loops of their own, which have no application idle.
    CWinApp* app = AfxGetApp();
    if (!frame_ || !app || app->m_pMainWnd != frame_ || QThread::currentThread()->loopLevel() > 1) {
        // A modal window's loop wakes for its own timers every few milliseconds: there the frame's
        // command states are brought up to date at most every 100 ms (a menu about to show updates
        // itself), so that the loop does not spend its time on the frame behind the window.
        if (!modalUpdate_.isValid() || modalUpdate_.elapsed() >= 100) {
            updateCommandUI();
            modalUpdate_.start();
            idleQueued_ = false;
        } else if (!modalUpdateDue_) {
            // What changed since is shown when the 100 ms are up, also when nothing else wakes.
            modalUpdateDue_ = true;
            QTimer::singleShot(static_cast<int>(100 - modalUpdate_.elapsed()), this, [this] {
                modalUpdateDue_ = false;
                updateCommandUI();
                modalUpdate_.start();
                // This wake has had its update: the idle pass after it has nothing to add.
                idleQueued_ = false;
            });
        }
        deleteRetiredMenus();
        return;
    }
    bool more = true;
    for (LONG count = 0; more && count < 16; ++count) {
        more = app->OnIdle(count) != FALSE;
        if (!frame_)
            return;
        // A message the pass posted is handled first; the next wake starts a new pass.
        MSG msg{};
        if (more && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            break;
    }
    deleteRetiredMenus();
    // More idle work wanted: wake the loop again rather than hold it here, with a queued call (a
    // timer's wake would bring no pass).
    if (more)
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    syncMenu();
    for (const auto& entry : bars_)
        applyBarStates(entry.first);
    if (mdiFrame_)
        syncChildren();
    else
        syncView();
    // The events the pass itself sent (its actions' new states) ask for no pass of their own.
    idleQueued_ = false;
}

// ---- menus and accelerators

void FrameWindow::syncMenu()
{
    if (!frame_)
        return;
    CMenu* menu = frame_->GetMenu();
    std::string signature;
    if (menu)
        menuSignature(*menu, signature);
    std::vector<const CAcceleratorTable*> tables{&frame_->m_accelTable};
    if (CFrameWnd* active = frame_->GetActiveFrame(); active && active != frame_)
        tables.push_back(&active->m_accelTable);
    for (const CAcceleratorTable* table : tables)
        for (const ACCEL& e : table->Entries())
            signature += "A" + std::to_string(e.fVirt) + "," + std::to_string(e.key) + "," + std::to_string(e.cmd);
    if (signature != menuSignature_) {
        menuSignature_ = signature;
        std::string shape;
        if (menu)
            for (const CMenu::Item& item : menu->Items())
                shape += item.sub ? "P" : (item.state & MF_SEPARATOR) ? "S" : "C" + std::to_string(item.id) + ";";
        // A menu about to show may be the one whose items changed: the menus of the bar stay and
        // are refilled, as deleting a menu in its own aboutToShow would pull it from under Qt.
        // Their sub-menus are replaced; a replaced one may be showing, or be the menu a running
        // command was chosen from, so it is retired rather than deleted.
        auto refill = [this](QMenu* m, const CMenu& model) {
            for (QMenu* sub : m->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
                retireMenu(sub);
            m->clear();
            buildMenu(m, model);
        };
        if (menu && shape == menuShape_) {
            size_t next = 0;
            for (const CMenu::Item& item : menu->Items())
                if (item.sub && next < menus_.size()) {
                    menus_[next]->setTitle(frameText(item.text));
                    refill(menus_[next++], *item.sub);
                }
            applyAccelerators();
            applyMenuStates(*menu);
            return;
        }
        menuShape_ = shape;
        for (QMenu* m : menus_)
            retireMenu(m);
        menus_.clear();
        menuBar()->clear();
        if (menu)
            for (int position = 0; position < static_cast<int>(menu->Items().size()); ++position) {
                const CMenu::Item& item = menu->Items()[static_cast<size_t>(position)];
                const QString text = frameText(item.text);
                if (item.sub) {
                    QMenu* m = menuBar()->addMenu(text);
                    menus_.push_back(m);
                    m->setProperty(kMenuPath, QVariantList{position});
                    connect(m, &QMenu::aboutToShow, this, [this, m] { aboutToShowMenu(m); });
                    buildMenu(m, *item.sub);
                } else if (item.state & MF_SEPARATOR) {
                    menuBar()->addSeparator();
                } else {
                    menuBar()->addAction(actionFor(item.id, text));
                }
            }
        applyAccelerators();
    }
    if (menu)
        applyMenuStates(*menu);
}

void FrameWindow::retireMenu(QMenu* menu)
{
    for (const QPointer<QMenu>& m : retiredMenus_)
        if (m == menu)
            return;
    retiredMenus_.emplace_back(menu);
}

void FrameWindow::deleteRetiredMenus()
{
    // Qt's menu code keeps its own pointers to the menus it shows and to the one whose item it is
    // carrying out, until that item's command returns.
    if (retiredMenus_.empty() || commandsRunning_ > 0 || QThread::currentThread()->loopLevel() > 1 ||
        QApplication::activePopupWidget())
        return;
    std::vector<QPointer<QMenu>> kept;
    for (const QPointer<QMenu>& m : retiredMenus_) {
        if (!m)
            continue;
        if (m->isVisible())
            kept.push_back(m);
        else
            delete m.data();
    }
    retiredMenus_ = std::move(kept);
}

void FrameWindow::aboutToShowMenu(QMenu* shown)
{
    // The model's pop-up of the Qt menu, by its positions from the frame's menu bar down, is
    // prepared by the frame as a pop-up about to open; its states then come with the update.
    CMenu* popup = frame_ ? frame_->GetMenu() : nullptr;
    const QVariantList path = shown->property(kMenuPath).toList();
    int index = 0;
    for (const QVariant& position : path) {
        index = position.toInt();
        popup = popup ? popup->GetSubMenu(index) : nullptr;
    }
    if (popup && !path.isEmpty())
        frame_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
    updateCommandUI();
}

void FrameWindow::buildMenu(QMenu* into, const CMenu& menu)
{
    const QVariantList path = into->property(kMenuPath).toList();
    for (int position = 0; position < static_cast<int>(menu.Items().size()); ++position) {
        const CMenu::Item& item = menu.Items()[static_cast<size_t>(position)];
        const QString text = frameText(item.text);
        if (item.sub) {
            QMenu* m = into->addMenu(text);
            if (!path.isEmpty())
                m->setProperty(kMenuPath, QVariantList(path) << position);
            connect(m, &QMenu::aboutToShow, this, [this, m] { aboutToShowMenu(m); });
            buildMenu(m, *item.sub);
        } else if (item.state & MF_SEPARATOR) {
            into->addSeparator();
        } else {
            into->addAction(menuActionFor(into, item.id, text));
        }
    }
}

void FrameWindow::applyMenuStates(const CMenu& menu, QWidget* shown)
{
    // The Qt menus of the model's pop-up items, in their order: the menu bar's own, or the
    // sub-menus of the shown menu.
    std::vector<QMenu*> subs;
    if (!shown) {
        subs = menus_;
    } else {
        for (QAction* a : shown->actions())
            if (a->menu())
                subs.push_back(a->menu());
    }
    size_t next = 0;
    // The Qt menu's items stand in the model's order, one for each: a command's own action there
    // is the one its state and text go to.
    const QList<QAction*> placed = (shown ? shown : static_cast<QWidget*>(menuBar()))->actions();
    qsizetype at = -1;
    for (const CMenu::Item& item : menu.Items()) {
        ++at;
        if (item.sub) {
            // A pop-up item the program greyed greys its whole sub-menu, as a menu it tracks does.
            QMenu* sub = next < subs.size() ? subs[next++] : nullptr;
            if (sub)
                sub->menuAction()->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
            applyMenuStates(*item.sub, sub);
            continue;
        }
        if (item.state & MF_SEPARATOR)
            continue;
        const QString text = frameText(item.text);
        QAction* a = at < placed.size() ? placed[at] : nullptr;
        if (!a || a->menu() || a->isSeparator() || a->data().toUInt() != item.id || a == action(item.id)) {
            a = actionFor(item.id, text);
        } else if (!text.isEmpty() && a->text() != text) {
            a->setText(text);
            a->setIconText(buttonText(text));
        }
        a->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        const bool checked = (item.state & MF_CHECKED) != 0;
        if (checked && !a->isCheckable())
            a->setCheckable(true);
        if (a->isCheckable())
            a->setChecked(checked);
    }
}

void FrameWindow::applyAccelerators()
{
    std::map<UINT, QList<QKeySequence>> keys;
    std::vector<const CAcceleratorTable*> tables{&frame_->m_accelTable};
    if (CFrameWnd* active = frame_->GetActiveFrame(); active && active != frame_)
        tables.push_back(&active->m_accelTable);
    for (const CAcceleratorTable* table : tables)
        for (const ACCEL& e : table->Entries())
            if (QKeySequence k = accelKey(e); !k.isEmpty() && !keys[e.cmd].contains(k))
                keys[e.cmd].append(k);
    for (const auto& [id, list] : keys)
        actionFor(id, QString());
    for (auto& [id, a] : actions_) {
        auto it = keys.find(id);
        a->setShortcuts(it == keys.end() ? QList<QKeySequence>() : it->second);
    }
}

// ---- control bars

void FrameWindow::syncBars()
{
    if (!frame_)
        return;
    for (CControlBar* bar : frame_->ControlBars()) {
        if (bars_.count(bar))
            continue;
        auto widgets = std::make_unique<BarWidgets>();
        const QString title = frameText(bar->GetWindowTextString());
        if (auto* tb = dynamic_cast<CToolBar*>(bar)) {
            QToolBar* t = new QToolBar(title.isEmpty() ? QStringLiteral("Tool Bar") : title, this);
            t->setObjectName(QStringLiteral("toolbar%1").arg(bar->GetDlgCtrlID()));
            const bool pictures = barHasPictures(*tb);
            t->setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
            if (pictures)
                t->setIconSize(QSize(tb->GetButtonSize().cx, tb->GetButtonSize().cy));
            t->setFloatable(false);
            t->setMovable(false);
            for (const CToolBar::Button& b : tb->Buttons()) {
                if (b.style & TBBS_SEPARATOR || b.id == ID_SEPARATOR) {
                    t->addSeparator();
                    continue;
                }
                QAction* a = actionFor(b.id, frameText(b.text));
                if (b.style & TBBS_CHECKBOX)
                    a->setCheckable(true);
                if (pictures)
                    setButtonPicture(a, *tb, b);
                t->addAction(a);
            }
            installBarTips(t, tb);
            widgets->tool = t;
        } else if (auto* sb = dynamic_cast<CStatusBar*>(bar)) {
            QStatusBar* status = statusBar();
            for (size_t i = 0; i < sb->Panes().size(); ++i) {
                const CStatusBar::Pane& p = sb->Panes()[i];
                auto* label = new QLabel(status);
                if (i == 0 || p.id == ID_SEPARATOR || (p.style & SBPS_STRETCH))
                    status->addWidget(label, 1);
                else
                    status->addPermanentWidget(label);
                if (p.width > 0)
                    label->setMinimumWidth(p.width);
                panes_.push_back(label);
            }
            widgets->status = true;
        } else {
            QDockWidget* d = new QDockWidget(title, this);
            d->setObjectName(QStringLiteral("bar%1").arg(bar->GetDlgCtrlID()));
            const DWORD dockStyle = bar->GetDockStyle();
            Qt::DockWidgetAreas allowed;
            for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
                if (dockStyle & side)
                    allowed |= dockArea(side);
            d->setAllowedAreas(allowed ? allowed : Qt::DockWidgetAreas(dockArea(bar->GetDockSide())));
            d->setFeatures(dockStyle ? QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                                     : QDockWidget::NoDockWidgetFeatures);
            // A bar that holds a tab window shows its tabs; any other shows its own window.
            if (SECTabWnd* tabs = tabWindowOf(bar)) {
                d->setWidget(new TabWindow(tabs, d));
            } else {
                auto* v = new DrawView(d);
                v->bindWindow(bar, bar->GetSafeHwnd());
                // A dialog bar's controls show over it; docked above or below, it is as high as
                // its template.
                if (auto* dialogBar = dynamic_cast<CDialogBar*>(bar)) {
                    v->setShowsChildren(true);
                    v->setFrameStyle(QFrame::NoFrame);
                    if (bar->GetDockSide() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
                        v->setFixedHeight(dialogBar->CalcFixedLayout(FALSE, TRUE).cy);
                }
                d->setWidget(v);
                widgets->dockView = v;
            }
            widgets->dock = d;
            d->installEventFilter(this); // the user moving it while it floats (eventFilter)
            // The user floating or docking the bar tells the frame, which keeps the bar's state.
            const HWND barHwnd = bar->GetSafeHwnd();
            connect(d, &QDockWidget::topLevelChanged, this, [this, d, bar, barHwnd](bool floating) {
                if (!frame_ || d->property("placing").toBool() || CWnd::FromHandle(barHwnd) != bar)
                    return;
                if (floating)
                    frame_->FloatControlBar(bar, CPoint(d->x(), d->y()));
                else
                    frame_->DockControlBar(bar, qtSideOf(dockWidgetArea(d)));
            });
        }
        observe(bar);
        BarWidgets& placed = *widgets;
        bars_[bar] = std::move(widgets);
        placeBar(bar, placed);
        applyBarStates(bar);
    }
}

void FrameWindow::placeBar(CWnd* wnd, BarWidgets& widgets)
{
    auto* bar = static_cast<CControlBar*>(wnd);
    const bool visible = bar->IsVisible();
    const DWORD side = bar->GetDockSide();
    if (widgets.tool && bar->IsFloating()) {
        widgets.tool->setVisible(false);
        placeFloatingToolBar(static_cast<CToolBar*>(bar), widgets);
    } else if (widgets.tool) {
        if (widgets.floating)
            widgets.floating->hide();
        const int area = sideToolBarArea(side);
        if (area != widgets.area) {
            widgets.area = area;
            addToolBar(static_cast<Qt::ToolBarArea>(area), widgets.tool);
        }
        widgets.tool->setVisible(visible);
    } else if (widgets.dock) {
        widgets.dock->setProperty("placing", true);
        if (bar->IsFloating()) {
            widgets.dock->setFloating(true);
            widgets.dock->move(bar->GetFloatPosition().x, bar->GetFloatPosition().y);
            // The mini frame's size, as the bar's dynamic layout gave it.
            if (CMiniDockFrameWnd* mini = bar->GetMiniFrame()) {
                CRect r;
                mini->GetWindowRect(&r);
                if (r.Width() > 0 && r.Height() > 0)
                    widgets.dock->resize(r.Width(), r.Height());
            }
        } else {
            const int area = dockArea(side);
            if (area != widgets.area || widgets.dock->isFloating()) {
                widgets.area = area;
                widgets.dock->setFloating(false);
                addDockWidget(static_cast<Qt::DockWidgetArea>(area), widgets.dock);
            }
        }
        widgets.dock->setVisible(visible);
        widgets.dock->setProperty("placing", false);
    } else if (widgets.status) {
        statusBar()->setVisible(visible);
    }
}

void FrameWindow::placeFloatingToolBar(CToolBar* bar, BarWidgets& widgets)
{
    if (!widgets.floating) {
        auto* d = new FloatingToolBarDock(widgets.tool->windowTitle(), this);
        d->setObjectName(QStringLiteral("floatbar%1").arg(bar->GetDlgCtrlID()));
        d->bar = bar;
        d->barHwnd = bar->GetSafeHwnd();
        d->setAllowedAreas(Qt::NoDockWidgetArea);
        d->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        d->setFloating(true);
        d->installEventFilter(this); // the user moving it (eventFilter)
        widgets.floating = d;
    }
    widgets.floating->setProperty("placing", true);
    // The rows as the bar wrapped them: buttons whose rectangles share a top share a row.
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    int row = -1, column = 0, top = INT_MIN;
    const bool pictures = barHasPictures(*bar);
    const std::vector<CToolBar::Button>& buttons = bar->Buttons();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const CToolBar::Button& b = buttons[static_cast<size_t>(i)];
        CRect r;
        bar->GetItemRect(i, &r);
        if (r.top != top) {
            top = r.top;
            ++row;
            column = 0;
        }
        if (b.style & TBBS_SEPARATOR || b.id == ID_SEPARATOR) {
            ++column;
            continue;
        }
        auto* button = new QToolButton(grid);
        QAction* a = actionFor(b.id, frameText(b.text));
        if (pictures) {
            setButtonPicture(a, *bar, b);
            button->setIconSize(QSize(bar->GetButtonSize().cx, bar->GetButtonSize().cy));
        }
        button->setToolButtonStyle(pictures ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        button->setDefaultAction(a);
        layout->addWidget(button, row, column++);
    }
    QWidget* old = widgets.floating->widget();
    widgets.floating->setWidget(grid);
    delete old;
    widgets.floating->move(bar->GetFloatPosition().x, bar->GetFloatPosition().y);
    widgets.floating->adjustSize();
    widgets.floating->setVisible(bar->IsVisible() != FALSE);
    widgets.floating->setProperty("placing", false);
}

QDockWidget* FrameWindow::floatingToolBar(UINT barId) const
{
    for (const auto& [bar, widgets] : bars_)
        if (widgets->floating && bar->GetDlgCtrlID() == static_cast<int>(barId))
            return widgets->floating;
    return nullptr;
}

void FrameWindow::applyBarStates(CWnd* wnd)
{
    if (auto* tb = dynamic_cast<CToolBar*>(wnd)) {
        for (const CToolBar::Button& b : tb->Buttons()) {
            if (b.style & TBBS_SEPARATOR || b.id == ID_SEPARATOR)
                continue;
            QAction* a = action(b.id);
            if (!a)
                continue;
            a->setEnabled(!(b.style & TBBS_DISABLED));
            if (b.style & (TBBS_CHECKBOX | TBBS_CHECKED))
                a->setCheckable(true);
            if (a->isCheckable())
                a->setChecked((b.style & TBBS_CHECKED) != 0);
        }
    } else if (auto* sb = dynamic_cast<CStatusBar*>(wnd)) {
        for (size_t i = 0; i < sb->Panes().size() && i < panes_.size(); ++i) {
            const CStatusBar::Pane& p = sb->Panes()[i];
            const bool enabled = !(p.style & SBPS_DISABLED);
            // A disabled pane shows no text, as on the platform.
            const QString text = enabled ? frameText(p.text) : QString();
            if (panes_[i]->text() != text)
                panes_[i]->setText(text);
            panes_[i]->setEnabled(enabled);
        }
    }
}

// ---- views and child frames

void FrameWindow::bindView(DrawView* widget, CFrameWnd* frame)
{
    // The frame's child that holds the active view: the view itself, or the view or splitter whose
    // panes it is one of. Its children show over it at their places.
    CWnd* v = frame ? frame->GetActiveView() : nullptr;
    while (v && v->GetParent() && v->GetParent() != frame)
        v = v->GetParent();
    if (v && v->GetParent() != frame)
        v = frame->GetActiveView();
    if (widget->window() == v)
        return;
    if (CWnd* old = widget->window(); old && old != v && old != frame_)
        forget(old);
    widget->bindWindow(v, v ? v->GetSafeHwnd() : nullptr);
    widget->setShowsChildren(v != nullptr);
    if (v) {
        observe(v);
        // The view learns its size, which it got before it was bound; one with panes takes it as
        // its own, since it lays them out over its client rectangle.
        const int w = widget->viewport()->width(), h = widget->viewport()->height();
        CRect r;
        v->GetWindowRect(&r);
        if (!v->GetChildren().empty() && (r.Width() != w || r.Height() != h))
            v->MoveWindow(r.left, r.top, w, h, TRUE);
        else
            v->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
        widget->syncChildren();
    }
    widget->viewport()->update();
}

void FrameWindow::syncView()
{
    if (frame_ && view_)
        bindView(view_, frame_);
}

void FrameWindow::syncChildren()
{
    if (!frame_ || !mdi_ || syncingChildren_)
        return;
    syncingChildren_ = true;
    auto* mdiFrame = static_cast<CMDIFrameWnd*>(frame_);
    const std::vector<CMDIChildWnd*> kids = mdiFrame->MDIChildren();
    // Children the model no longer has (their windows are going).
    for (auto it = children_.begin(); it != children_.end();) {
        if (std::find(kids.begin(), kids.end(), it->first) == kids.end()) {
            retireSubWindow(*it->second);
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
    // New children in the order the model made them (the activation order is newest first).
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        CMDIChildWnd* child = *it;
        if (children_.count(child))
            continue;
        auto widgets = std::make_unique<ChildWidgets>();
        widgets->sub = new FrameChildSubWindow;
        widgets->sub->child = child;
        widgets->sub->childHwnd = child->GetSafeHwnd();
        widgets->sub->watchSystemMenu();
        widgets->view = new DrawView;
        widgets->sub->setWidget(widgets->view);
        widgets->sub->setAttribute(Qt::WA_DeleteOnClose, false);
        widgets->sub->setWindowIcon(ChildFrameIcon());
        widgets->sub->installEventFilter(this);
        widgets->view->viewport()->installEventFilter(this);
        mdi_->addSubWindow(widgets->sub);
        widgets->sub->resize(400, 300);
        // A child made maximized (the frame's first, or one beside a maximized one) fills the area.
        if (child->IsZoomed())
            widgets->sub->showMaximized();
        else
            widgets->sub->show();
        // The user maximizing, minimizing or restoring the sub-window is the child's new state.
        QMdiSubWindow* sub = widgets->sub;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this, sub] { reportChildState(sub); });
        observe(child);
        const ChildWidgets& placed = *(children_[child] = std::move(widgets));
        reportChildGeometry(placed);
    }
    for (auto& [child, widgets] : children_) {
        const QString title = frameText(child->GetWindowTextString());
        if (widgets->sub->windowTitle() != title)
            widgets->sub->setWindowTitle(title);
        bindView(widgets->view, child);
    }
    if (CMDIChildWnd* active = mdiFrame->MDIGetActive())
        if (QMdiSubWindow* sub = children_[active]->sub; mdi_->activeSubWindow() != sub)
            mdi_->setActiveSubWindow(sub);
    if (const UINT arrangement = mdiFrame->GetArrangement(); arrangement != arrangement_) {
        arrangement_ = arrangement;
        if (arrangement == ID_WINDOW_CASCADE)
            mdi_->cascadeSubWindows();
        else if (arrangement == ID_WINDOW_TILE_HORZ || arrangement == ID_WINDOW_TILE_VERT)
            mdi_->tileSubWindows();
    }
    syncingChildren_ = false;
}

// ---- what the models tell

std::map<CMDIChildWnd*, std::unique_ptr<FrameWindow::ChildWidgets>>::iterator FrameWindow::findChild(CWnd* wnd)
{
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (static_cast<CWnd*>(it->first) == wnd)
            return it;
    return children_.end();
}

void FrameWindow::windowChanged(CWnd& wnd, UINT changes)
{
    if (&wnd == frame_) {
        if (changes & WNDCHANGE_TEXT)
            setWindowTitle(frameText(frame_->GetWindowTextString()));
        if (changes & WNDCHANGE_ITEMS)
            syncMenu();
        if (changes & WNDCHANGE_STATE) {
            // The frame hidden (a server's frame at the end of a client's edit) or shown again.
            const bool shown = frame_->IsWindowVisible() != FALSE;
            if (shown != modelShown_) {
                modelShown_ = shown;
                if (!shown)
                    hide();
                else if (!isVisible())
                    showAtModelPlacement();
            }
        }
        if (changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE)) {
            syncBars();
            if (mdiFrame_)
                syncChildren();
            else
                syncView();
        }
        return;
    }
    if (auto it = bars_.find(&wnd); it != bars_.end()) {
        if (changes & (WNDCHANGE_BUTTONS | WNDCHANGE_TEXT))
            applyBarStates(&wnd);
        if (changes & (WNDCHANGE_STATE | WNDCHANGE_LAYOUT))
            placeBar(&wnd, *it->second);
        if ((changes & WNDCHANGE_PAINT) && it->second->dockView)
            it->second->dockView->viewport()->update();
        if ((changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE)) && it->second->dockView)
            it->second->dockView->syncChildren();
        return;
    }
    if (auto it = findChild(&wnd); it != children_.end()) {
        if (changes & WNDCHANGE_TEXT)
            it->second->sub->setWindowTitle(frameText(wnd.GetWindowTextString()));
        if (changes & WNDCHANGE_STATE)
            showChildState(it->first, it->second->sub);
        if (changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE))
            syncChildren();
        return;
    }
    if (DrawView* v = viewOf(&wnd)) {
        if (changes & (WNDCHANGE_LAYOUT | WNDCHANGE_STATE | WNDCHANGE_PAINT))
            v->syncChildren();
        if (changes & WNDCHANGE_PAINT)
            v->viewport()->update();
    }
}

void FrameWindow::windowDestroyed(CWnd& wnd)
{
    if (&wnd == frame_) {
        for (const std::function<void()>& work : std::exchange(frameDestroyed_, {}))
            work();
        frame_ = nullptr;
        if (view_)
            view_->bindWindow(nullptr, nullptr);
        for (auto& [child, widgets] : children_) {
            widgets->sub->child = nullptr;
            widgets->view->bindWindow(nullptr, nullptr);
        }
        for (auto& [bar, widgets] : bars_)
            if (widgets->dockView)
                widgets->dockView->bindWindow(nullptr, nullptr);
        // Every window still observed is alive now: the frame goes first or its parts went before.
        std::vector<CWnd*> observed;
        for (auto& entry : observers_)
            observed.push_back(entry.first);
        for (CWnd* w : observed)
            forget(w);
        children_.clear();
        bars_.clear();
        hide();
        if (testAttribute(Qt::WA_DeleteOnClose))
            deleteLater();
        return;
    }
    if (auto it = bars_.find(&wnd); it != bars_.end()) {
        if (it->second->dockView)
            it->second->dockView->bindWindow(nullptr, nullptr);
        delete it->second->tool;
        delete it->second->floating;
        delete it->second->dock;
        if (it->second->status) {
            for (QLabel* l : panes_)
                delete l;
            panes_.clear();
        }
        bars_.erase(it);
    } else if (auto child = findChild(&wnd); child != children_.end()) {
        const bool was = syncingChildren_;
        syncingChildren_ = true; // the area activates another sub-window: not the user's doing
        retireSubWindow(*child->second);
        children_.erase(child);
        syncingChildren_ = was;
    } else if (DrawView* v = viewOf(&wnd)) {
        v->bindWindow(nullptr, nullptr);
    }
    forget(&wnd);
}

// A child frame gone from the model: its sub-window leaves the area now and is deleted once
// control is back in the event loop, since the frame usually goes from inside one of the
// sub-window's own events (its close button's mouse release).
void FrameWindow::retireSubWindow(ChildWidgets& widgets)
{
    QMdiSubWindow* sub = widgets.sub;
    disconnect(sub, nullptr, this, nullptr);
    widgets.sub->child = nullptr;
    widgets.view->bindWindow(nullptr, nullptr);
    sub->hide();
    mdi_->removeSubWindow(sub);
    sub->deleteLater();
}

// The state the model gave a child (maximized, minimized or normal), on its sub-window.
void FrameWindow::showChildState(CMDIChildWnd* child, QMdiSubWindow* sub)
{
    if (childStateFromUser_ || !sub->isVisible())
        return;
    if (child->IsZoomed() && !sub->isMaximized())
        sub->showMaximized();
    else if (child->IsIconic() && !sub->isMinimized())
        sub->showMinimized();
    else if (!child->IsZoomed() && !child->IsIconic() && (sub->isMaximized() || sub->isMinimized()))
        sub->showNormal();
}

void FrameWindow::reportChildState(QMdiSubWindow* sub)
{
    auto* frameSub = static_cast<FrameChildSubWindow*>(sub);
    CMDIChildWnd* child = frameSub->child;
    if (!child || !sub->isVisible())
        return;
    const int state = sub->isMaximized() ? SW_SHOWMAXIMIZED : sub->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    if (child->GetShowState() == state)
        return;
    // The user's maximise, minimise or restore is the child's system command.
    childStateFromUser_ = true;
    child->SendMessage(WM_SYSCOMMAND, state == SW_SHOWMAXIMIZED ? SC_MAXIMIZE : state == SW_SHOWMINIMIZED ? SC_MINIMIZE : SC_RESTORE, 0);
    childStateFromUser_ = false;
}

void FrameWindow::reportChildGeometry(const ChildWidgets& widgets)
{
    CMDIChildWnd* child = widgets.sub ? widgets.sub->child : nullptr;
    if (!frame_ || !child || !child->GetSafeHwnd() || !widgets.sub->isVisible())
        return;
    const QWidget* content = widgets.view->viewport();
    const QPoint at = content->mapToGlobal(QPoint(0, 0));
    POINT origin{0, 0};
    frame_->ClientToScreen(&origin);
    const CRect now(at.x() - origin.x, at.y() - origin.y, at.x() - origin.x + content->width(),
                    at.y() - origin.y + content->height());
    CRect r;
    child->GetWindowRect(&r);
    if (r != now)
        child->MoveWindow(now.left, now.top, now.Width(), now.Height(), FALSE);
}

void FrameWindow::showAtModelPlacement()
{
    if (frame_) {
        CRect r;
        frame_->GetWindowRect(&r);
        placing_ = true;
        if (r.Width() > 0 && r.Height() > 0) {
            move(r.left, r.top);
            resize(r.Width(), r.Height());
        }
        placing_ = false;
        if (frame_->IsZoomed()) {
            showMaximized();
            return;
        }
    }
    show();
}

bool FrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the layout resizes the view, so that the frame knows its new place and state
    // before the view hears of its own new size. The frame gets one MoveWindow for a move and a
    // size change of one step.
    if (watched == this && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        reportPlacement();
    else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
             !children_.empty()) {
        for (const auto& [child, widgets] : children_)
            if (watched == widgets->sub || watched == widgets->view->viewport()) {
                reportChildGeometry(*widgets);
                break;
            }
    }
    else if (watched == this && event->type() == QEvent::Enter && frame_)
        // The pointer came over the window: the frame chooses the cursor, as a window does for
        // WM_SETCURSOR (the main frame shows the wait cursor again while the data engine waits).
        frame_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frame_->GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    else if (event->type() == QEvent::Move && watched != this && frame_)
        // A floating bar's window moved, not by this front end placing it: the user dragged it.
        // Its new place is the bar's floating position in the model (which the bar state saves),
        // so the next placement keeps it there.
        for (const auto& [wnd, widgets] : bars_) {
            QDockWidget* d = widgets->floating ? static_cast<QDockWidget*>(widgets->floating) : widgets->dock;
            if (d != watched)
                continue;
            auto* bar = static_cast<CControlBar*>(wnd);
            const CPoint at(d->x(), d->y());
            if (!d->property("placing").toBool() && d->isFloating() && bar->IsFloating() &&
                (at.x != bar->GetFloatPosition().x || at.y != bar->GetFloatPosition().y))
                frame_->FloatControlBar(bar, at);
            break;
        }
    return QMainWindow::eventFilter(watched, event);
}

int FrameWindow::qtShowState() const
{
    return isMaximized() ? SW_SHOWMAXIMIZED : isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
}

void FrameWindow::reportPlacement()
{
    if (!frame_ || placing_ || !isVisible())
        return;
    if (frame_->GetShowState() != qtShowState())
        frame_->ShowWindow(qtShowState());
    // The native window has its whole new geometry by the first of the two events; the widget's
    // position may still be the old one then.
    const QWindow* native = windowHandle();
    const QPoint at = native ? native->framePosition() : pos();
    const QSize size = native ? native->size() : this->size();
    const CRect now(at.x(), at.y(), at.x() + size.width(), at.y() + size.height());
    CRect r;
    frame_->GetWindowRect(&r);
    if (r != now)
        frame_->MoveWindow(now.left, now.top, now.Width(), now.Height());
}

void FrameWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !frame_ || placing_)
        return;
    // The show state reaches the frame with the geometry that follows it (maximizing moves and
    // sizes the window). When no geometry follows, or it came first, the frame hears of the state
    // alone, as a size change.
    QTimer::singleShot(100, this, [this] {
        if (!frame_ || !isVisible() || frame_->GetShowState() == qtShowState())
            return;
        frame_->ShowWindow(qtShowState());
        frame_->SendMessage(WM_SIZE, frame_->IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(width(), height()));
    });
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    if (frame_) {
        // The model decides (it may ask to save); its destruction hides this window.
        event->ignore();
        frame_->SendMessage(WM_CLOSE);
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace uiqt

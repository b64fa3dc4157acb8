// Tool tips on screen: tool bar buttons ask their bar; a tool tip control's tip shows at the mouse.
#include "ui/qt/TipWindow.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/Messages.h"
#include "ui/qt/DrawView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <vector>

namespace uiqt {

namespace {

// Answers a button's tool tip event with the bar model's text.
class BarTipFilter : public QObject {
public:
    BarTipFilter(QToolBar* toolBar, CToolBar* bar) : QObject(toolBar), toolBar_(toolBar), bar_(bar), hwnd_(bar->GetSafeHwnd()) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* button = qobject_cast<QToolButton*>(watched);
        // The bar may be gone while its Qt tool bar waits to be deleted.
        if (!button || !button->defaultAction() || CWnd::FromHandle(hwnd_) != bar_)
            return false;
        const UINT id = button->defaultAction()->data().toUInt();
        const CString text = bar_->GetToolTipText(id);
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromUtf8(text.GetString()), button);
        return true;
    }

    void watchButtons()
    {
        for (QAction* a : toolBar_->actions())
            if (QWidget* w = toolBar_->widgetForAction(a))
                w->installEventFilter(this);
    }

private:
    QToolBar* toolBar_;
    CToolBar* bar_;
    HWND hwnd_;
};

} // namespace

void installBarTips(QToolBar* toolBar, CToolBar* bar)
{
    if (!toolBar || !bar)
        return;
    auto* filter = new BarTipFilter(toolBar, bar);
    filter->watchButtons();
}

namespace {

BOOL matchWindow(HWND hwnd, LPARAM lParam)
{
    auto* sought = reinterpret_cast<std::pair<const CWnd*, bool>*>(lParam);
    if (CWnd::FromHandle(hwnd) == sought->first)
        sought->second = true;
    return !sought->second;
}

// A window a tool names still lives (a tool outlives its window until the control is told).
bool isLiveWindow(const CWnd* wnd)
{
    std::pair<const CWnd*, bool> sought{wnd, false};
    if (wnd)
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&sought));
    return sought.second;
}

} // namespace

class TipWindow::Observer : public CWndObserver {
public:
    explicit Observer(TipWindow* owner) : owner_(owner) {}
    void WindowChanged(CWnd&, UINT) override { owner_->sync(); }
    void WindowDestroyed(CWnd&) override
    {
        owner_->model_ = nullptr;
        // A control may outlive the application object (the program's last windows go after it).
        if (QCoreApplication::instance())
            QToolTip::hideText();
    }

private:
    TipWindow* owner_;
};

TipWindow::TipWindow(CToolTipCtrl* model) : observer_(std::make_unique<Observer>(this)), model_(model)
{
    if (model_)
        model_->SetObserver(observer_.get());
}

TipWindow::~TipWindow()
{
    if (model_ && model_->GetObserver() == observer_.get())
        model_->SetObserver(nullptr);
}

void TipWindow::sync()
{
    if (!model_ || !model_->IsTipShown()) {
        QToolTip::hideText();
        return;
    }
    const CToolTipCtrl::Tool* tool = model_->ShownTool();
    DrawView* view = tool ? viewOf(tool->wnd) : nullptr;
    const CPoint at = model_->GetShownPoint();
    // Just below the mouse, as tips show. A tool's window without a view of its own (a pane its
    // parent's view draws) is found through the platform's screen.
    QPoint global;
    if (view)
        shownAt_ = view->viewport()->mapToGlobal(QPoint(at.x, at.y + 16));
    else if (POINT p{at.x, at.y}; tool && isLiveWindow(tool->wnd) && (tool->wnd->ClientToScreen(&p), globalFromPlatformScreen(tool->wnd, p, global)))
        shownAt_ = global + QPoint(0, 16);
    else
        shownAt_ = QCursor::pos();
    QToolTip::showText(shownAt_, QString::fromUtf8(model_->GetShownText().GetString()), view ? view->viewport() : nullptr);
}

namespace {

// The tip windows of the controls views have followed; one whose control went has no model.
std::vector<std::unique_ptr<TipWindow>>& followed()
{
    static std::vector<std::unique_ptr<TipWindow>> tips;
    return tips;
}

void dropGone()
{
    auto& tips = followed();
    tips.erase(std::remove_if(tips.begin(), tips.end(), [](const std::unique_ptr<TipWindow>& t) { return !t->model(); }), tips.end());
}

// The window and the windows inside it. A tool may name a window that went (controls keep their
// tools until told), so tools are matched against these live windows, never followed themselves.
void collectWindows(CWnd* window, std::vector<CWnd*>& into)
{
    into.push_back(window);
    for (CWnd* child : window->GetChildren())
        if (child && child->GetSafeHwnd())
            collectWindows(child, into);
}

bool among(const CWnd* wnd, const std::vector<CWnd*>& windows)
{
    return wnd && std::find(windows.begin(), windows.end(), wnd) != windows.end();
}

BOOL collectTips(HWND hwnd, LPARAM lParam)
{
    if (auto* tip = dynamic_cast<CToolTipCtrl*>(CWnd::FromHandle(hwnd)))
        reinterpret_cast<std::vector<CToolTipCtrl*>*>(lParam)->push_back(tip);
    return TRUE;
}

} // namespace

void followViewTips(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    dropGone();
    std::vector<CToolTipCtrl*> controls;
    EnumWindows(collectTips, reinterpret_cast<LPARAM>(&controls));
    if (controls.empty())
        return;
    std::vector<CWnd*> windows;
    collectWindows(window, windows);
    auto& tips = followed();
    for (CToolTipCtrl* control : controls) {
        const auto& tools = control->Tools();
        if (std::none_of(tools.begin(), tools.end(), [&windows](const CToolTipCtrl::Tool& t) { return among(t.wnd, windows); }))
            continue;
        if (std::any_of(tips.begin(), tips.end(), [control](const std::unique_ptr<TipWindow>& t) { return t->model() == control; }))
            continue;
        if (control->GetObserver())
            continue;
        tips.push_back(std::make_unique<TipWindow>(control));
        // The move that brought the mouse here may have shown the tip already.
        if (control->IsTipShown())
            tips.back()->sync();
    }
}

void leaveViewTips(CWnd* window)
{
    if (!window)
        return;
    dropGone();
    if (followed().empty() || !window->GetSafeHwnd())
        return;
    std::vector<CWnd*> windows;
    collectWindows(window, windows);
    for (const auto& t : followed()) {
        CToolTipCtrl* control = t->model();
        const CToolTipCtrl::Tool* tool = control ? control->ShownTool() : nullptr;
        if (tool && among(tool->wnd, windows))
            control->Pop();
    }
}

int followedTipCount()
{
    dropGone();
    return static_cast<int>(followed().size());
}

} // namespace uiqt

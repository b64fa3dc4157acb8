// Tool tips on screen: tool bar buttons ask their bar; a tool tip control's tip shows at the mouse.
#include "ui/qt/TipWindow.h"

#include "platform/mfc/Frame.h"
#include "platform/mfc/ToolTip.h"
#include "ui/qt/DrawView.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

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

class TipWindow::Observer : public CWndObserver {
public:
    explicit Observer(TipWindow* owner) : owner_(owner) {}
    void WindowChanged(CWnd&, UINT) override { owner_->sync(); }
    void WindowDestroyed(CWnd&) override
    {
        owner_->model_ = nullptr;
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
    // Just below the mouse, as tips show.
    shownAt_ = view ? view->viewport()->mapToGlobal(QPoint(at.x, at.y + 16)) : QCursor::pos();
    QToolTip::showText(shownAt_, QString::fromUtf8(model_->GetShownText().GetString()), view ? view->viewport() : nullptr);
}

} // namespace uiqt

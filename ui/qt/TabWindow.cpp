// The Qt face of a tab window model.
#include "ui/qt/TabWindow.h"

#include "platform/mfc/TabWnd.h"
#include "ui/qt/DrawView.h"

namespace uiqt {

class TabWindow::Observer : public CWndObserver {
public:
    explicit Observer(TabWindow* owner) : owner_(owner) {}
    void WindowChanged(CWnd&, UINT changes) override
    {
        if (changes & (WNDCHANGE_ITEMS | WNDCHANGE_STATE | WNDCHANGE_LAYOUT))
            owner_->sync();
    }
    void WindowDestroyed(CWnd&) override
    {
        owner_->model_ = nullptr;
        owner_->sync();
    }

private:
    TabWindow* owner_;
};

TabWindow::TabWindow(SECTabWnd* model, QWidget* parent)
    : QTabWidget(parent), observer_(std::make_unique<Observer>(this)), model_(model)
{
    if (model_) {
        model_->SetObserver(observer_.get());
        setTabPosition((model_->GetStyle() & TWS_TABS_ON_BOTTOM) ? QTabWidget::South : QTabWidget::North);
    }
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!syncing_ && model_ && index >= 0)
            model_->UserSelect(index);
    });
    sync();
}

TabWindow::~TabWindow()
{
    if (model_ && model_->GetObserver() == observer_.get())
        model_->SetObserver(nullptr);
    for (int i = 0; i < count(); ++i)
        if (DrawView* v = page(i))
            v->bindWindow(nullptr, nullptr);
}

DrawView* TabWindow::page(int index) const { return dynamic_cast<DrawView*>(widget(index)); }

void TabWindow::sync()
{
    syncing_ = true;
    std::vector<CWnd*> windows;
    const int n = model_ ? model_->GetTabCount() : 0;
    for (int i = 0; i < n; ++i)
        windows.push_back(model_->GetTabWnd(i));
    if (windows != windows_) {
        while (count() > 0) {
            QWidget* w = widget(0);
            removeTab(0);
            if (auto* v = dynamic_cast<DrawView*>(w))
                v->bindWindow(nullptr, nullptr);
            delete w;
        }
        for (CWnd* wnd : windows) {
            auto* v = new DrawView(this);
            v->bindWindow(wnd, wnd->GetSafeHwnd());
            addTab(v, QString());
        }
        windows_ = windows;
    }
    for (int i = 0; i < n; ++i)
        setTabText(i, QString::fromUtf8(model_->GetTabLabel(i).GetString()));
    if (n > 0 && model_->GetActiveTab() >= 0)
        setCurrentIndex(model_->GetActiveTab());
    syncing_ = false;
}

SECTabWnd* tabWindowOf(CWnd* wnd)
{
    if (!wnd)
        return nullptr;
    for (CWnd* child : wnd->GetChildren())
        if (auto* tabs = dynamic_cast<SECTabWnd*>(child))
            return tabs;
    return nullptr;
}

} // namespace uiqt

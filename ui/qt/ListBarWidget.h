#pragma once
// The list bar on screen: its outlook bar and, below it, the zoom navigator, placed where the model
// lays them out; a right click shows the model's context menu.
#include <QtWidgets/QWidget>

namespace listbar {
class Source;
}

namespace uiqt {

class NavigatorWidget;
class OutlookBarWidget;

class ListBarWidget : public QWidget {
public:
    explicit ListBarWidget(listbar::Source& source, QWidget* parent = nullptr);
    ~ListBarWidget() override;
    OutlookBarWidget* outlookBar() const { return bar_; }
    NavigatorWidget* navigator() const { return navigator_; }
    // Follows the model's layout (done on every change the model reports).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    listbar::Source& source_;
    OutlookBarWidget* bar_;
    NavigatorWidget* navigator_;
};

} // namespace uiqt

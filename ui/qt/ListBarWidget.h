#pragma once
// The list bar on screen: its outlook bar and, below it, the zoom navigator, placed where the model
// lays them out; a right click shows the model's context menu. The 5-pixel strip along its right
// edge is the model's splitter: dragging it makes the bar wider or narrower, within the limits the
// model gives from the edges of the window the bar is in.
#include "ui/qt/StripDrag.h"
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
    // Takes the model's docked width as its own (done at the end of every drag of the strip).
    void followWidth();
    static constexpr int kSplitter = 5;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StripDrag drag_;
    listbar::Source& source_;
    OutlookBarWidget* bar_;
    NavigatorWidget* navigator_;
};

} // namespace uiqt

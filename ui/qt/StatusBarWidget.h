#pragma once
// The main frame's status bar on screen: it lies over the window's status bar and paints the panes
// as the model lays them out, their texts, and the model's icons and texts over them. It asks the
// model again twice a second.
#include <QtWidgets/QWidget>

#include <functional>

class QTimer;

namespace statusbar {
struct Scene;
}

namespace uiqt {

class StatusBarWidget : public QWidget {
public:
    // describe: the model's scene for a bar of that size, in its client coordinates.
    StatusBarWidget(std::function<statusbar::Scene(int width, int height)> describe, QWidget* parent);
    ~StatusBarWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<statusbar::Scene(int width, int height)> describe_;
    QTimer* timer_ = nullptr;
};

// Paints the status bar icon of that resource number into a 16 by 16 rectangle.
void paintStatusIcon(class QPainter& painter, int icon, const QRect& rect);

} // namespace uiqt

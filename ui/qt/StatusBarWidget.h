#pragma once
// The main frame's status bar on screen: it lies over the window's status bar and paints the panes
// as the model lays them out, their texts, and the model's icons and texts over them. It asks the
// model again twice a second. With a mouse function the bar takes the mouse: moves, releases and
// double clicks reach the model as its window messages (in its client coordinates), and the tool
// tip the model shows for the point under a resting pointer shows as Qt's.
#include <QtWidgets/QWidget>

#include <functional>
#include <string>

class QTimer;

namespace statusbar {
struct Scene;
}

namespace uiqt {

class StatusBarWidget : public QWidget {
public:
    // describe: the model's scene for a bar of that size, in its client coordinates.
    // mouse: hands the model a mouse message at a point and answers the tool tip it shows then
    // (empty: none); null leaves the bar to the mouse of what lies below it.
    using Mouse = std::function<std::string(unsigned message, int x, int y)>;
    StatusBarWidget(std::function<statusbar::Scene(int width, int height)> describe, QWidget* parent, Mouse mouse = {});
    ~StatusBarWidget() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<statusbar::Scene(int width, int height)> describe_;
    Mouse mouse_;
    QTimer* timer_ = nullptr;
};

// Paints the status bar icon of that resource number into a 16 by 16 rectangle.
void paintStatusIcon(class QPainter& painter, int icon, const QRect& rect);

} // namespace uiqt

#pragma once
// The zoom navigator on screen: the thumbnail stretched onto its square, the inverted view frame,
// the zoom rectangle; the mouse goes to the model.
#include <QtWidgets/QWidget>

namespace navigator {
class Source;
}

namespace uiqt {

class NavigatorWidget : public QWidget {
public:
    explicit NavigatorWidget(navigator::Source& source, QWidget* parent = nullptr);
    ~NavigatorWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    navigator::Source& source_;
};

} // namespace uiqt

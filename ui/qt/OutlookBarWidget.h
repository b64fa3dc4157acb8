#pragma once
// The outlook-style bar on screen: paints the scene its model describes and hands it the mouse.
#include "desktop/shell/OutlookScene.h"

#include <QtWidgets/QWidget>

class QPainter;
class QTimer;

namespace uiqt {

class OutlookBarWidget : public QWidget {
public:
    explicit OutlookBarWidget(outlook::Source& source, QWidget* parent = nullptr);
    ~OutlookBarWidget() override;
    outlook::Source& source() const { return source_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    outlook::Source& source_;
    QTimer* repeat_;
    QTimer* slide_;
};

// Draws a picture of the list bar's image lists into a rectangle: pixels when it has them, else a
// drawn sign for its resource icon number.
void paintOutlookPicture(QPainter& painter, const QRect& rect, const outlook::Picture* picture);

} // namespace uiqt

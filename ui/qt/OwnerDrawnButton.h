#pragma once
// A push button that its model paints: an owner-drawn button (BS_OWNERDRAW) gets WM_DRAWITEM with
// a DC on a raster of the widget's size, its rectangle, the action and the state (selected while
// held down, disabled, focused), and the widget shows the picture. A click is the model's click.
#include <QtWidgets/QAbstractButton>

class CButton;

namespace uiqt {

class OwnerDrawnButton : public QAbstractButton {
public:
    OwnerDrawnButton(CButton& model, QWidget* parent = nullptr);
    // Takes the model's size, visibility and enabled state (the widget's owner places it).
    void Sync();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CButton* model_;
};

} // namespace uiqt

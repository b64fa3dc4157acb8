#pragma once
// A check-list combo box window (CCheckListComboBox) on screen: the closed box shows the selection
// field as the box draws it (its state images and the text), and a click on the field goes to the
// box's selection field window (the images change the selection's state, the rest opens or closes
// the list). While the box's list is open a pop-up list shows its items as the box draws them; the
// mouse and the keys go to the box's list window (a click on an item's images changes that item
// and keeps the list open, a click on its text chooses it). The field's tooltips are the box's
// tooltip window's. Everything is asked again from the box, found by its handle, after each action.
#include "platform/mfc/Wnd.h"

#include <QtWidgets/QWidget>

class CCheckListComboBox;

namespace uiqt {

class CheckListComboWidget : public QWidget, private CWndObserver {
public:
    CheckListComboWidget(HWND box, QWidget* parent = nullptr);
    ~CheckListComboWidget() override;

    HWND box() const { return box_; }
    // The pop-up list while the box's list is open, else null.
    QWidget* popup() const;
    // The selection field's rectangle (widget coordinates): where the box's field window lies.
    QRect fieldRect() const;
    // Follows the box: opens or closes the pop-up list, paints again.
    void sync();
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Popup;
    CCheckListComboBox* model() const;
    void fieldMouse(UINT message, const QPoint& at);
    void WindowChanged(CWnd& wnd, UINT changes) override;
    void WindowDestroyed(CWnd& wnd) override;

    HWND box_;
    Popup* popup_ = nullptr;
    bool observing_ = false;
};

} // namespace uiqt

#pragma once
// A grid window (base/gridctl) shown as a QTableView over an adapter model. The view shows
// the header row and the header column and, below and beside them, the rows from the grid's top
// row and the columns from its left column, so that the grid model alone decides what is scrolled;
// covered cells are spans. Cells are painted from their composed drawing styles; controls of the
// program's own paint through a device context of the platform. Mouse presses, moves and releases,
// keys, the wheel and the scroll bars reach the grid window as window messages, so the program's
// grid hears them as it does headless. While the current cell is edited, the view shows an editor
// of its control's kind (line edit, multi-line edit, drop-down list) bound to that control.
#include "platform/win/wintypes.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QWidget>

class CWnd;
class CGXGridWnd;
class QScrollBar;
class QTableView;

namespace uiqt {

class GridModel;

class GridWidget : public QWidget {
public:
    // observe: the widget observes the grid window itself (a grid shown outside a DialogWidget,
    // which observes its controls and hands the changes on through refreshGridControl).
    GridWidget(CGXGridWnd& grid, QWidget* parent, bool observe = false);
    ~GridWidget() override;
    CGXGridWnd& grid() const { return *grid_; }
    QTableView* view() const { return view_; }
    // The editor of the current cell while it is edited; null otherwise.
    QWidget* editor() const;
    // The rectangle of a grid cell in the view's viewport.
    QRect cellRect(unsigned long row, unsigned long col) const;
    // Brings the grid's changes (WNDCHANGE_ bits) into the view.
    void refresh(UINT changes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Observer;
    void syncLayout();
    void syncEditor();
    bool forwardMouse(QEvent* event);
    bool forwardKey(QEvent* event);

    CGXGridWnd* grid_;
    QTableView* view_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    GridModel* model_;
    Observer* observer_ = nullptr;
    bool syncing_ = false;
    unsigned long editRow_ = ~0ul;
    unsigned long editCol_ = ~0ul;
    // When the current line editor opened: a double click on it within the double-click time
    // completes the click that opened it.
    QElapsedTimer editorOpened_;
};

// The widget of a grid window inside a DialogWidget; null for other controls.
QWidget* makeGridControl(CWnd& control, QWidget* parent);
// Brings a grid window's changes into a widget made by makeGridControl; nothing for other widgets.
void refreshGridControl(CWnd& control, QWidget& widget, UINT changes);

} // namespace uiqt

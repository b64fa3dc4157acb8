#pragma once
// A report list whose rows the list model draws itself (LVS_OWNERDRAWFIXED): a header of the
// model's columns over the rows, each painted by the model through WM_PRINTCLIENT into a
// picture. Clicks, double clicks and keys go to the model as its own messages, a header click as
// the user's column click; the model's in-place editor (a child edit or combo box) shows as a
// child widget over its cell, its text and choice going back to the model.
#include "platform/mfc/Wnd.h"

#include <QtWidgets/QWidget>

class CListCtrl;
class QComboBox;
class QHeaderView;
class QLineEdit;
class QStandardItemModel;

namespace uiqt {

class OwnerDrawnList : public QWidget, private CWndObserver {
public:
    explicit OwnerDrawnList(CListCtrl& list, QWidget* parent = nullptr);
    ~OwnerDrawnList() override;
    // The header and the editor again from the model, and a repaint.
    void sync();
    QWidget* editorWidget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab, Enter and Escape in the editor go to the list, as the in-place editors pass them on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WindowChanged(CWnd& wnd, UINT changes) override;
    void WindowDestroyed(CWnd& wnd) override;
    void syncEditor();

    CListCtrl* list_;
    QHeaderView* header_ = nullptr;
    QStandardItemModel* titles_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QComboBox* combo_ = nullptr;
    CWnd* editorModel_ = nullptr;
    bool syncing_ = false;
};

} // namespace uiqt

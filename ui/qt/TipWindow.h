#pragma once
// Tool tips on screen.
//
// installBarTips makes the buttons of a Qt tool bar ask the tool bar model for their tips when the
// mouse rests on them (CControlBar::GetToolTipText: the bar's own handler, then the frame's string
// route), so a tip can change with the program's state (an undo button naming the change it undoes).
// TipWindow shows what a tool tip control model (CToolTipCtrl) shows: its tip at the mouse, over the
// view widget of the tool's window, hidden when the model hides it.
#include <QtCore/QPoint>

#include <memory>

class CToolBar;
class CToolTipCtrl;
class QToolBar;

namespace uiqt {

void installBarTips(QToolBar* toolBar, CToolBar* bar);

class TipWindow {
public:
    explicit TipWindow(CToolTipCtrl* model);
    ~TipWindow();
    TipWindow(const TipWindow&) = delete;
    TipWindow& operator=(const TipWindow&) = delete;

    CToolTipCtrl* model() const { return model_; }
    // Where the tip was last shown (global pixels).
    QPoint shownAt() const { return shownAt_; }

private:
    class Observer;
    void sync();

    std::unique_ptr<Observer> observer_;
    CToolTipCtrl* model_;
    QPoint shownAt_;
};

} // namespace uiqt

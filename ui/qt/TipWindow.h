#pragma once
// Tool tips on screen.
//
// installBarTips makes the buttons of a Qt tool bar ask the tool bar model for their tips when the
// mouse rests on them (CControlBar::GetToolTipText: the bar's own handler, then the frame's string
// route), so a tip can change with the program's state (an undo button naming the change it undoes).
// TipWindow shows what a tool tip control model (CToolTipCtrl) shows: its tip at the mouse, over the
// view widget of the tool's window, hidden when the model hides it.
// followViewTips and leaveViewTips let the tool tip controls of a view's windows show on screen:
// a view widget calls them as the mouse moves over it and leaves it.
#include <QtCore/QPoint>

#include <memory>

class CToolBar;
class CToolTipCtrl;
class CWnd;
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

    // Shows what the model shows now.
    void sync();

private:
    class Observer;

    std::unique_ptr<Observer> observer_;
    CToolTipCtrl* model_;
    QPoint shownAt_;
};

// The mouse moved over the view of the window (after the move went to the window): each tool tip
// control with a tool in the window or one of its child windows gets a TipWindow of its own, kept
// while the control lives, so the tip the control shows (its Hover, relayed by the window) shows
// on screen. A control whose observer is someone else's is left alone.
void followViewTips(CWnd* window);
// The mouse left the view of the window: a tip shown for a tool in it or its child windows hides
// (the control's Pop).
void leaveViewTips(CWnd* window);
// The tool tip controls followViewTips shows (live ones).
int followedTipCount();

} // namespace uiqt

#pragma once
// The utility panel on screen: a bar along the bottom of the main window, as tall as its model
// docks it, holding the tab window the framework's utility windows go in as tabs, with the 5-pixel
// splitter strip along its top edge; dragging the strip up makes the panel taller. The model comes
// in as functions (its height, where it lays out its tab window and strip, the limits and the end
// of a drag), so no model type appears here.
#include "ui/qt/StripDrag.h"
#include "platform/win/wintypes.h"

#include <QtWidgets/QWidget>

#include <functional>

class QTabWidget;
class SECTabWnd;

namespace uiqt {

class UtilityPanelWidget : public QWidget {
public:
    struct Model {
        std::function<int()> height;
        // The places of the tab window and the strip in a client area of the size given.
        std::function<void(int width, int height, RECT& tabWindow, RECT& splitter)> layout;
        // The end of a drag by dy pixels, downwards positive.
        std::function<void(int dy)> endTrack;
        // The panel's tab window, which this widget shows with its tabs; an empty one without it.
        std::function<SECTabWnd*()> tabs;
        // The size the panel floats at, and a floating panel resized by the user to a width
        // (vertical false) or a height; without them the panel keeps whatever size it is given.
        std::function<SIZE()> floatingSize;
        std::function<void(int length, bool vertical)> floatingResized;
    };
    explicit UtilityPanelWidget(Model model, QWidget* parent = nullptr);
    // Takes the model's height again.
    void follow();
    // The limits of a drag of the strip, asked when a drag starts, in this widget's coordinates;
    // without them the drag is unbounded.
    void setTrackLimits(std::function<void(int& lower, int& upper)> limits) { limits_ = std::move(limits); }
    QTabWidget* tabWindow() const { return tabs_; }
    QRect splitter() const { return splitter_; }
    QSize sizeHint() const override;
    // The panel taken off the bottom edge or docked there again; a double click on its free area
    // asks for that through toggleFloating.
    void setFloating(bool floating);
    bool isFloating() const { return floating_; }
    std::function<void()> toggleFloating;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int modelHeight() const;
    bool floating_ = false;
    // The floating size last seen: the user's resizes are told against it.
    QSize known_;
    Model model_;
    std::function<void(int&, int&)> limits_;
    QTabWidget* tabs_ = nullptr;
    QRect splitter_;
    StripDrag drag_;
};

} // namespace uiqt

#pragma once
// The list window on screen: a bar along the bottom of the main window, as tall as its model says,
// with the 5-pixel splitter strip along its top edge; dragging the strip up makes it taller. The
// model's height and its end of a drag come in as functions, so no model type appears here. Below
// the strip it lists rows of values under a caption row (the model's content).
#include "ui/qt/StripDrag.h"
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

class QTreeWidget;

namespace uiqt {

class ListWindowWidget : public QWidget {
public:
    ListWindowWidget(std::function<int()> height, std::function<void(int dy)> endTrack, QWidget* parent = nullptr);
    // Takes the model's height again.
    void follow();
    // The limits of a drag of the strip, asked when a drag starts, in this widget's coordinates
    // (the drag line stays between them); without them the drag is unbounded.
    void setTrackLimits(std::function<void(int& lower, int& upper)> limits) { limits_ = std::move(limits); }
    // The list's content: the captions first, then the rows.
    void showRows(const std::vector<std::vector<std::string>>& rows);
    QTreeWidget* list() const { return list_; }
    QSize sizeHint() const override;
    static constexpr int kSplitter = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<int()> height_;
    std::function<void(int)> endTrack_;
    std::function<void(int&, int&)> limits_;
    StripDrag drag_;
    QTreeWidget* list_ = nullptr;
};

} // namespace uiqt

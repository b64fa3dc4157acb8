#pragma once
// The main cool bar on screen: its visible bands side by side (wrapping onto further rows), each
// with a gripper, its title and its buttons (their images, or their short names without images;
// the names are the tool tips); the layer band shows its combo box and the
// error-ellipse band its slider and tick size edit. Painted from the model, which it asks again
// twice a second and after every click.
#include <QtWidgets/QWidget>

#include <map>
#include <vector>

class QTimer;

namespace coolbar {
class Source;
struct Band;
}

namespace uiqt {

class CheckListComboWidget;

class CoolBarWidget : public QWidget {
public:
    explicit CoolBarWidget(coolbar::Source& source, QWidget* parent = nullptr);
    ~CoolBarWidget() override;

    // Where each band and each of its buttons lies in the last layout (widget coordinates).
    struct Placed {
        int band = 0;
        QRect rect;
        std::vector<std::pair<int, QRect>> buttons;  // command, rectangle
        QRect combo;                                  // the layer band's combo box
    };
    const std::vector<Placed>& placed() const { return placed_; }
    // The widget showing a band's combo box window, null when the band shows none.
    CheckListComboWidget* comboWidget(int band) const;
    // Asks the model again and lays the bands out.
    void refresh();
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The model's context menu at the pointer; the chosen entry goes back to the model.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int bandWidth(const coolbar::Band& band) const;
    void layoutBands();

    coolbar::Source& source_;
    std::vector<coolbar::Band> bands_;
    std::vector<Placed> placed_;
    std::map<int, CheckListComboWidget*> combos_;  // by band
    int rows_ = 1;
    QTimer* timer_;
};

} // namespace uiqt

#pragma once
// The Qt face of a tab window model (SECTabWnd): a QTabWidget whose pages are view widgets bound
// to the tabs' windows. It follows the model's tabs and active tab; a tab the user picks becomes
// the model's active tab.
#include <QtWidgets/QTabWidget>

#include <memory>
#include <vector>

class CWnd;
class SECTabWnd;

namespace uiqt {

class DrawView;

class TabWindow : public QTabWidget {
public:
    explicit TabWindow(SECTabWnd* model, QWidget* parent = nullptr);
    ~TabWindow() override;

    // The model; null once its window was destroyed.
    SECTabWnd* model() const { return model_; }
    DrawView* page(int index) const;
    // Brings tabs, labels and the active tab up to the model.
    void sync();

private:
    class Observer;
    std::unique_ptr<Observer> observer_;
    SECTabWnd* model_;
    std::vector<CWnd*> windows_;
    bool syncing_ = false;
};

// The tab window among a window's children (the first one), or null.
SECTabWnd* tabWindowOf(CWnd* wnd);

} // namespace uiqt

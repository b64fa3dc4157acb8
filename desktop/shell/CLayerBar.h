#pragma once
// The layer bar of the cool bar: its combo box, a check-list combo box window, shows the current
// layer (the layer new records receive) and lists every layer with two state images, visibility in
// the active plan view (column 0) and selectability (column 1); a click on an image switches that
// state, a click on a layer's name makes it the current layer.
#include "framework/app/CCheckListComboBox.h"
#include "desktop/shell/CToolBarEx.h"

#include <functional>
#include <string>
#include <vector>

class tDataView;
struct tSystemEvent;
class tMapLayer;

// Where the layer combo box finds its layers and the current layer. The default one works over the
// open project's layer library and the current layer of survey field type 19.
class tLayerComboSource {
public:
    struct Layer {
        std::string name;
        tMapLayer* layer = nullptr;
    };
    virtual ~tLayerComboSource() = default;
    virtual std::vector<Layer> Layers() const;
    virtual tMapLayer* Find(const std::string& name) const;
    // The current layer's name ("" when there is none).
    virtual std::string CurrentName() const;
    virtual void SetCurrent(const std::string& name);
};

class CLayerComboBox : public CCheckListComboBox {
public:
    static constexpr int kComboId = 167;
    static constexpr int kRedrawCommand = 32855;
    // The state images: bitmap 2010, two 16-pixel columns a strip; the tooltips from text 1473.
    static constexpr UINT kBitmap = 2010, kFirstTip = 1473;

    // Subscribes to the application client's system events (the layer manager's event 16) for
    // its whole life.
    explicit CLayerComboBox(tLayerComboSource& source);
    ~CLayerComboBox() override;
    CLayerComboBox(const CLayerComboBox&) = delete;
    CLayerComboBox& operator=(const CLayerComboBox&) = delete;

    void FillList() override;
    int NextImage(int image, int item, int column) override;
    void OnCloseUp() override;
    // CBN_SELENDOK: the chosen item's layer becomes the current layer.
    void OnSelEndOk();
    // System event 16 (the layer list changed) refills the list.
    void OnSystemEvent(int code);

    bool VisibilityPending() const { return visibilityChanged_; }
    bool SelectabilityPending() const { return selectabilityChanged_; }

    // Command 32855 to the main frame; the selection pruned of unselectable records; the data
    // engine told that the view status changed.
    std::function<void(int command)> sendCommand;
    std::function<void()> pruneSelection;
    std::function<void()> viewStatusChanged;

private:
    static void SystemEventCallback(void* combo, tSystemEvent* event);
    tMapLayer* LayerOf(int item);

    tLayerComboSource& source_;
    bool subscribed_ = false;
    bool visibilityChanged_ = false;
    bool selectabilityChanged_ = false;
};

// The bar: the buttons of tool bar 1446, a gap, then the combo box in the place of a separator.
class CLayerBar : public CCoolToolBar {
public:
    static constexpr UINT kBarId = 1415, kResource = 1446;
    static constexpr DWORD kHelpBase = 0x50000;

    explicit CLayerBar(tLayerComboSource& source);
    // Makes the bar, loads its buttons and places the combo box; FALSE at the first step that fails.
    BOOL Create(CWnd* parent);
    CLayerComboBox& Combo() { return combo_; }
    CWnd& ComboWindow() { return combo_; }
    // The idle update: follows the active view and the current layer.
    void OnIdleUpdate();
    const std::string& ShownLayer() const { return shown_; }

    // The toolbar's own size, widened by the room of the combo box.
    CSize CalcDynamicLayout(int length, DWORD mode) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableCombo(bool enable);

    CLayerComboBox combo_;
    tLayerComboSource& source_;
    std::string shown_;
    tDataView* view_ = nullptr;
};

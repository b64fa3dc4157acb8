/*
 * Declares containers, drawn controls and a timer whose settings are mostly public fields with
 * their defaults beside them. The radio group's chosen index and the timer's switch and interval
 * are private instead and change through setters. TPanel and TRadioGroup add no members to the
 * TCustom classes they derive from, which hold the fields and the property reading.
 */
#pragma once
// Panels, radio groups, paint boxes, images, timers, splitters and bevels.
#include "platform/vcl/StdCtrls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class TCustomPanel : public TCustomControl {
    VCL_CLASS(TCustomPanel)
public:
    explicit TCustomPanel(TComponent* owner);
    TPanelBevel BevelInner = bvNone;
    TPanelBevel BevelOuter = bvRaised;
    int BevelWidth = 1;
    int BorderWidth = 0;
    bool BorderSingle = false;
    TAlignment Alignment = taCenter;
    bool FullRepaint = true;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};
class TPanel : public TCustomPanel {
    VCL_CLASS(TPanel)
public:
    using TCustomPanel::TCustomPanel;
};

class TCustomRadioGroup : public TCustomGroupBox {
    VCL_CLASS(TCustomRadioGroup)
public:
    explicit TCustomRadioGroup(TComponent* owner);
    TStrings Items;
    // Read-only view of the choice; outside code changes it through SetItemIndex or UserSelect.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns = 1;
    // The user's click on an item: it becomes the chosen one, then OnClick.
    void UserSelect(int index);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    // No item is chosen at first: -1 lies outside the indexes of a list, which start at 0.
    int itemIndex_ = -1;
};
class TRadioGroup : public TCustomRadioGroup {
    VCL_CLASS(TRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

class TPaintBox : public TGraphicControl {
    VCL_CLASS(TPaintBox)
public:
    explicit TPaintBox(TComponent* owner);
    TNotifyEvent OnPaint;
    void Paint() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TImage : public TGraphicControl {
    VCL_CLASS(TImage)
public:
    explicit TImage(TComponent* owner);
    // Held by value, so the bitmap lives exactly as long as the image control.
    TBitmap Picture;
    bool Stretch = false;
    bool Center = false;
    bool Transparent = false;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

// A timer over the platform's window timers: OnTimer every Interval milliseconds while Enabled.
class TTimer : public TComponent {
    VCL_CLASS(TTimer)
public:
    explicit TTimer(TComponent* owner);
    // Declared here because Handler is incomplete in this header: unique_ptr can delete it only
    // where the class is fully defined.
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;
    HWND Window() const { return window_; }

private:
    void Update();
    class Handler;
    std::unique_ptr<Handler> handler_;
    HWND window_ = nullptr;
    // A new timer counts as enabled, with an interval of one second, until a property or a setter
    // says otherwise.
    bool enabled_ = true;
    unsigned interval_ = 1000;
};

class TSplitter : public TGraphicControl {
    VCL_CLASS(TSplitter)
public:
    explicit TSplitter(TComponent* owner);
    bool Beveled = false;
    int MinSize = 30;
    TNotifyEvent OnMoved;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TBevel : public TGraphicControl {
    VCL_CLASS(TBevel)
public:
    using TGraphicControl::TGraphicControl;
    TBevelShape Shape = bsBox;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

#pragma once
// The form base that adapts its font to the user's size adjustment and the system code page, and
// the sizing panels that widen themselves (and their controls, and the form) so that translated
// captions fit.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

class TCustomSizingPanel;

// The system's ANSI code page (1252 here unless a test sets another) and the font character set
// it gives forms: 932 Shift-JIS, 936 GB2312, 949 Hangeul, 950 Big5, any other the default set.
unsigned SystemAnsiCodePage();
void SetSystemAnsiCodePage(unsigned codePage);
TFontCharset CharsetOfCodePage(unsigned codePage);

class TAutoSizeForm : public TForm {
    VCL_CLASS(TAutoSizeForm)
public:
    explicit TAutoSizeForm(TComponent* owner);
    // The sizing panels that finished loading on the form.
    int SizingPanelCount() const { return panels_; }
    void PanelLoaded() { ++panels_; }
    // Every sizing panel arranges its controls after its own children's (depth first), with
    // alignment suspended.
    void ArrangeSizingPanels();
    void Loaded() override;
    // The process-wide font size adjustment ("Font Size Adjustment"; -1 until read).
    static int FontSizeAdjustment();
    static void ResetFontSizeAdjustment();

protected:
    void DoShow() override;
    // What a form does before its panels are sized and its OnShow runs.
    virtual void BeforeSizing() {}

private:
    int panels_ = 0;
};

class TCustomSizingPanel : public TCustomPanel {
    VCL_CLASS(TCustomSizingPanel)
public:
    explicit TCustomSizingPanel(TComponent* owner);
    bool DesignTimeBackground = true;
    TColor DesignTimeColor = clGray;

    // The width a child of each kind needs for its caption.
    virtual int LabelWidth(TCustomLabel& label);
    virtual int ButtonWidth(TButton& button);
    virtual int CheckBoxWidth(TCheckBox& box);
    virtual int RadioButtonWidth(TRadioButton& button);
    virtual int RadioGroupWidth(TCustomRadioGroup& group);
    virtual void ArrangeControls() = 0;
    // The width any child needs.
    int NeededWidth(TControl& child);
    // A caption's width on the panel's canvas in the child's font: accelerator marks dropped, a
    // doubled ampersand counted as two.
    int CaptionWidth(const TControl& child) const;

    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    void Resize() override;
    // Where an auto-size label stops fitting (the panel's right edge; a two item panel's right
    // item less 6 pixels).
    virtual int LabelLimit() const { return Width(); }
};

class TSizingPanel : public TCustomSizingPanel {
    VCL_CLASS(TSizingPanel)
public:
    explicit TSizingPanel(TComponent* owner);
    bool CanSizeForm = false;
    void ArrangeControls() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TFitWidestSizingPanel : public TCustomSizingPanel {
    VCL_CLASS(TFitWidestSizingPanel)
public:
    explicit TFitWidestSizingPanel(TComponent* owner);
    void ArrangeControls() override;
};

class TTwoItemPanel : public TCustomSizingPanel {
    VCL_CLASS(TTwoItemPanel)
public:
    explicit TTwoItemPanel(TComponent* owner);
    bool CanExpand = false;
    TControl* LeftItem() const { return left_; }
    TControl* RightItem() const { return right_; }
    // The items must be direct children: another raises "%s is not an immediate child of this
    // TTwoItemPanel" with the control's name.
    void SetLeftItem(TControl* control);
    void SetRightItem(TControl* control);
    void ArrangeControls() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    int LabelLimit() const override;

private:
    void CheckChild(TControl* control) const;
    TControl* left_ = nullptr;
    TControl* right_ = nullptr;
};

enum TGroupAlignment { gaLeft, gaRight, gaCentre };

class TButtonRow : public TCustomSizingPanel {
    VCL_CLASS(TButtonRow)
public:
    explicit TButtonRow(TComponent* owner);
    int ButtonSpacing = 8;
    TGroupAlignment GroupAlignment = gaCentre;
    void ArrangeControls() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

void RegisterSizingPanels();

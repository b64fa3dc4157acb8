#pragma once
// The colour picker and the pen style picker: owner-drawn drop-down lists of the program's 16
// drawing colours and of the five pen styles.
#include "platform/vcl/StdCtrls.h"

// The drawing colours, index 1 to 16 (0x00BBGGRR), with their names' text numbers.
TColor ColorOfIndex(int index);
// The first index 1..16 with the colour; 0 when none.
int IndexOfColor(TColor color);
int ColorNameText(int index);
// Index 1 becomes white and index 16 black (the plan display's order); called once when the plan
// display starts.
void SwapBlackAndWhite();
// The table as it is at start-up (tests).
void ResetDrawingColors();

class TColorPicker : public TCustomComboBox {
    VCL_CLASS(TColorPicker)
public:
    explicit TColorPicker(TComponent* owner);
    bool IncludeSystemBackgroundColor = false;
    TColor SelectedColor() const { return color_; }
    // Stores the colour and selects its item (none when the colour is not in the table).
    void SetSelectedColor(TColor color);
    // The picker's Color is its chosen drawing colour (the background colour stays the window's).
    TColor Color() const { return color_; }
    void SetColor(TColor color) { SetSelectedColor(color); }
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    void Select() override;

private:
    void Fill();
    TColor color_ = clBlack;
};

class TPenStylePicker : public TCustomComboBox {
    VCL_CLASS(TPenStylePicker)
public:
    explicit TPenStylePicker(TComponent* owner);
    TPenStyle PenStyle() const { return style_; }
    void SetPenStyle(TPenStyle style);
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void Select() override;

private:
    TPenStyle style_ = psSolid;
};

void RegisterColorPickers();

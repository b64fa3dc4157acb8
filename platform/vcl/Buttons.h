#pragma once
// Bitmap buttons and speed buttons.
#include "platform/vcl/StdCtrls.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
    VCL_CLASS(TBitBtn)
public:
    using TButton::TButton;
    TBitBtnKind Kind = bkCustom;
    TButtonLayout Layout = blGlyphLeft;
    int NumGlyphs = 1;
    int Spacing = 4;
    TBitmap Glyph;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TSpeedButton : public TGraphicControl {
    VCL_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent* owner);
    TActionLink ActionLink;
    TBasicAction* Action() const { return ActionLink.Action(); }
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Flat = false;
    TBitmap Glyph;
    int NumGlyphs = 1;
    bool Down() const { return down_; }
    // A button of a group goes down alone: the others of its group in the parent come up.
    void SetDown(bool down);
    void Click() override;
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    bool down_ = false;
};

#pragma once
// Colours, fonts, pens, brushes, canvases and bitmaps of the visual classes, over platform/gdi: a
// canvas draws through a device context, so that a paint box paints into the raster backend's
// bitmap and a test's canvas into the recording backend.
#include "platform/vcl/Classes.h"

#include <memory>

class CDC;
class CPen;
class CBrush;
class CFont;
class CBitmap;

// 0x00BBGGRR; a value with the top bit set is a system colour (0x80000000 + its COLOR_ index).
using TColor = int;
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = static_cast<int>(0x80000000u);
inline constexpr TColor clWindow = clSystemColor | 5, clWindowText = clSystemColor | 8,
                        clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
                        clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                        clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
                        clAppWorkSpace = clSystemColor | 12, clInfoBk = clSystemColor | 24,
                        clBackground = clSystemColor | 1;
inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The RGB value of a colour (system colours resolved).
TColor ColorToRGB(TColor color);
// "clBtnFace", a number or "$00FF00" into a colour; EReadError when it is none.
TColor IdentToColor(const TPropValue& value);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// Character sets of fonts (the platform's numbers: 1 the default set, 128 Shift-JIS, 129 Hangeul,
// 134 GB2312, 136 Big5).
using TFontCharset = unsigned char;
inline constexpr TFontCharset fcDefaultCharset = 1, fcShiftJisCharset = 128, fcHangeulCharset = 129,
                              fcGB2312Charset = 134, fcChineseBig5Charset = 136;

// The screen's pixels per inch, as fonts are sized with.
inline constexpr int ScreenPixelsPerInch = 96;

class TGraphicsObject : public TPersistent {
    VCL_CLASS(TGraphicsObject)
public:
    TNotifyEvent OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
};

class TFont : public TGraphicsObject {
    VCL_CLASS(TFont)
public:
    std::string Name() const { return name_; }
    void SetName(const std::string& name);
    // Points; Height is the negative pixel height (-Size * 96 / 72).
    int Size() const;
    void SetSize(int points);
    int Height() const { return height_; }
    void SetHeight(int pixels);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    void Assign(const TFont& other);
    bool SetProperty(const std::string& name, const TPropValue& value) override;
    // A GDI font of the same description.
    void MakeGdiFont(CFont& font) const;

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = fcDefaultCharset;
};

class TPen : public TGraphicsObject {
    VCL_CLASS(TPen)
public:
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

class TBrush : public TGraphicsObject {
    VCL_CLASS(TBrush)
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool SetProperty(const std::string& name, const TPropValue& value) override;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Text widths as the front end measures them; the headless layer measures with the raster
// backend's fonts. The front end installs its own (the widths its widgets will show).
using TTextMeasurer = std::function<int(const TFont& font, const std::string& text)>;
void SetTextMeasurer(TTextMeasurer measurer);
int MeasureTextWidth(const TFont& font, const std::string& text);
int MeasureTextHeight(const TFont& font);

// A canvas over a device context (not owned); drawing selects the canvas's pen, brush and font.
class TCanvas : public TPersistent {
    VCL_CLASS(TCanvas)
public:
    TCanvas();
    ~TCanvas() override;
    TFont Font;
    TPen Pen;
    TBrush Brush;

    CDC* Handle() const { return dc_; }
    void SetHandle(CDC* dc) { dc_ = dc; }
    bool HandleAllocated() const { return dc_ != nullptr; }

    void FillRect(const TRect& r);
    void Rectangle(int l, int t, int r, int b);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    void DrawFocusRect(const TRect& r);
    int TextWidth(const std::string& text) const { return MeasureTextWidth(Font, text); }
    int TextHeight(const std::string&) const { return MeasureTextHeight(Font); }
    TPoint PenPos() const { return pos_; }

private:
    void Select();
    void Restore();
    CDC* dc_ = nullptr;
    TPoint pos_;
    std::unique_ptr<CPen> pen_;
    std::unique_ptr<CBrush> brush_;
    std::unique_ptr<CFont> font_;
    CPen* oldPen_ = nullptr;
    CBrush* oldBrush_ = nullptr;
    CFont* oldFont_ = nullptr;
};

// A bitmap with a canvas of its own (a memory device context of the raster backend).
class TBitmap : public TPersistent {
    VCL_CLASS(TBitmap)
public:
    TBitmap();
    ~TBitmap() override;
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Makes a white bitmap of the size (at least 1 by 1).
    void SetSize(int width, int height);
    TCanvas& Canvas();
    // 0x00RRGGBB pixels, rows top first.
    const std::vector<std::uint32_t>& Pixels() const;
    std::uint32_t Pixel(int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::unique_ptr<CDC> dc_;
    std::unique_ptr<CBitmap> bitmap_;
    TCanvas canvas_;
};

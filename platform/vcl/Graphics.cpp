/*
 * Carries out the drawing side of the visual classes on top of GDI. Font, pen and brush hold plain
 * settings, set in code or read by name through SetProperty, and become GDI objects only when a
 * canvas draws or a text width is measured. A drawing call that needs them brackets its work with
 * Select and Restore on the device context the canvas was given. A bitmap owns a memory context
 * and lends it to its own canvas, so what is drawn there can be read back as pixels. System
 * colours stay symbolic until ColorToRGB looks them up at drawing time.
 */
#include "platform/vcl/Graphics.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/SysColor.h"

#include <string_view>
#include <cmath>
#include <cstring>

// A system colour is a flag plus an index in the low byte, which GetSysColor resolves on each
// call; other values pass through unchanged.
TColor ColorToRGB(TColor color)
{
    if (color & clSystemColor)
        return static_cast<TColor>(GetSysColor(color & 0xFF));
    return color;
}

namespace {

struct VclColorName {
    const char* name;
    TColor color;
};
const VclColorName kVclColorNames[] = {
    {"clBlack", clBlack},       {"clMaroon", clMaroon},         {"clGreen", clGreen},
    {"clOlive", clOlive},       {"clNavy", clNavy},             {"clPurple", clPurple},
    {"clTeal", clTeal},         {"clGray", clGray},             {"clSilver", clSilver},
    {"clRed", clRed},           {"clLime", clLime},             {"clYellow", clYellow},
    {"clBlue", clBlue},         {"clFuchsia", clFuchsia},       {"clAqua", clAqua},
    {"clWhite", clWhite},       {"clWindow", clWindow},         {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},   {"clBtnShadow", clBtnShadow},   {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},   {"clHighlight", clHighlight},   {"clHighlightText", clHighlightText},
    {"clAppWorkSpace", clAppWorkSpace}, {"clInfoBk", clInfoBk}, {"clBackground", clBackground},
    {"clNone", clNone},         {"clDefault", clDefault},
};

} // namespace

// Integers are taken as they stand, without a range check. Identifiers are looked up in the table
// through CompareText; a name not listed there, or a value of another kind, ends in the exception.
TColor IdentToColor(const TPropValue& value)
{
    if (value.kind == TPropValue::Integer)
        return static_cast<TColor>(value.integer);
    if (value.kind == TPropValue::Ident)
        for (const VclColorName& c : kVclColorNames)
            if (CompareText(c.name, value.text) == 0)
                return c.color;
    throw EReadError("Invalid property value: not a colour");
}

// ---- TFont ----

void TFont::SetName(const std::string& name)
{
    name_ = name;
    Changed();
}

// Heights are stored negative, which in GDI means character height without the internal leading,
// hence the sign change. At 96 pixels per inch a height of -11 gives 8.25, so size 8. A positive
// height gives a negative size.
int TFont::Size() const
{
    return static_cast<int>(std::lround(-height_ * 72.0 / ScreenPixelsPerInch));
}

// Rounds to whole pixels: at 96 pixels per inch, 8 points are 10.67 pixels, stored as -11, and
// Size() answers 8 again.
void TFont::SetSize(int points)
{
    height_ = -static_cast<int>(std::lround(points * static_cast<double>(ScreenPixelsPerInch) / 72.0));
    Changed();
}

void TFont::SetHeight(int pixels)
{
    height_ = pixels;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    color_ = color;
    Changed();
}

void TFont::SetCharset(TFontCharset charset)
{
    charset_ = charset;
    Changed();
}

// Copies the fields directly instead of through the setters, so Changed runs once, when the font
// is already complete.
void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    charset_ = other.charset_;
    Changed();
}

// Answers false for a property name it doesn't know and throws when the name is known but the
// value is not usable. Property and style names must match exactly; the character set names go
// through CompareText.
bool TFont::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Name")
        SetName(value.AsString());
    else if (std::string_view(name) == "Height")
        SetHeight(static_cast<int>(value.AsInteger()));
    else if (std::string_view(name) == "Size")
        SetSize(static_cast<int>(value.AsInteger()));
    else if (std::string_view(name) == "Color")
        SetColor(IdentToColor(value));
    else if (std::string_view(name) == "Charset") {
        if (value.kind == TPropValue::Integer)
            SetCharset(static_cast<TFontCharset>(value.integer));
        else if (CompareText(value.AsString(), "DEFAULT_CHARSET") == 0)
            SetCharset(fcDefaultCharset);
        else if (CompareText(value.AsString(), "ANSI_CHARSET") == 0)
            SetCharset(0);
        else
            throw EReadError("Invalid property value: unknown character set " + value.text);
    } else if (std::string_view(name) == "Style") {
        if (value.kind != TPropValue::Set)
            throw EReadError("Invalid property value: a set expected");
        // The set is gathered first and assigned at the end, so an unknown style name leaves the
        // font's style as it was. An empty set clears all styles.
        TFontStyles s = 0;
        for (const std::string& i : value.items) {
            if (i == "fsBold")
                s |= fsBold;
            else if (i == "fsItalic")
                s |= fsItalic;
            else if (i == "fsUnderline")
                s |= fsUnderline;
            else if (i == "fsStrikeOut")
                s |= fsStrikeOut;
            else
                throw EReadError("Invalid property value: unknown font style " + i);
        }
        SetStyle(s);
    } else if (std::string_view(name) == "Pitch") {
        // The pitch only chooses among fonts of the same name.
    } else
        return false;
    return true;
}

void TFont::MakeGdiFont(CFont& font) const
{
    LOGFONT lf{};
    lf.lfHeight = height_;
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : 400;
    lf.lfItalic = (style_ & fsItalic) ? 1 : 0;
    lf.lfUnderline = (style_ & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = charset_;
    // The structure was zeroed and one byte is held back, so a name too long for the field is cut
    // but still terminated.
    std::strncpy(lf.lfFaceName, name_.c_str(), sizeof lf.lfFaceName - 1);
    font.CreateFontIndirect(&lf);
}

// ---- TPen, TBrush ----

bool TPen::SetProperty(const std::string& name, const TPropValue& value)
{
    // The index found is cast to TPenStyle, so the order here must follow the enum.
    static const char* const styles[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
    if (std::string_view(name) == "Color")
        Color = IdentToColor(value);
    else if (std::string_view(name) == "Width")
        Width = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Style") {
        for (int i = 0; i < 7; ++i)
            if (value.AsString() == styles[i]) {
                Style = static_cast<TPenStyle>(i);
                return true;
            }
        throw EReadError("Invalid property value: unknown pen style " + value.text);
    } else
        return false;
    return true;
}

bool TBrush::SetProperty(const std::string& name, const TPropValue& value)
{
    // The order must follow TBrushStyle, and the hatched styles must start at index 2, because
    // Select derives the GDI hatch number from that position.
    static const char* const styles[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                         "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
    if (std::string_view(name) == "Color")
        Color = IdentToColor(value);
    else if (std::string_view(name) == "Style") {
        for (int i = 0; i < 8; ++i)
            if (value.AsString() == styles[i]) {
                Style = static_cast<TBrushStyle>(i);
                return true;
            }
        throw EReadError("Invalid property value: unknown brush style " + value.text);
    } else
        return false;
    return true;
}

// ---- Text measuring ----

namespace {

// One measurer for the whole process, constructed on first use, so it can be set while other
// files' statics are still being initialised.
TTextMeasurer& VclMeasurer()
{
    static TTextMeasurer m;
    return m;
}

} // namespace

void SetTextMeasurer(TTextMeasurer measurer) { VclMeasurer() = std::move(measurer); }

// An installed measurer answers for every text, the empty one included; otherwise the text is
// measured with the real font in a temporary memory context.
int MeasureTextWidth(const TFont& font, const std::string& text)
{
    if (VclMeasurer())
        return VclMeasurer()(font, text);
    if (text.empty())
        return 0;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont f;
    font.MakeGdiFont(f);
    CFont* old = dc.SelectObject(&f);
    const int w = dc.GetTextExtent(text).cx;
    // The font must leave the context before it is destroyed, and f, declared after dc, goes
    // first.
    dc.SelectObject(old);
    return w;
}

// Estimated from the font height alone, without the installed measurer: a height of -11 gives 13.
int MeasureTextHeight(const TFont& font)
{
    return std::abs(font.Height()) + 2;
}

// ---- TCanvas ----

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

namespace {

int GdiPenStyle(TPenStyle s)
{
    switch (s) {
    case psSolid: return PS_SOLID;
    case psDash: return PS_DASH;
    case psDot: return 2;
    case psDashDot: return 3;
    case psDashDotDot: return 4;
    case psClear: return PS_NULL;
    case psInsideFrame: return 6;
    }
    return PS_SOLID;
}

} // namespace

// Builds new objects from the current settings, so changes to Pen, Brush or Font take effect at
// the next drawing call. Calls must not nest: a second Select would overwrite the saved old
// objects and destroy the ones still in use. Throws without a context, which spares most drawing
// methods their own check.
void TCanvas::Select()
{
    if (!dc_)
        throw EInvalidOperation("Canvas does not allow drawing");
    pen_ = std::make_unique<CPen>(GdiPenStyle(Pen.Style), Pen.Width, static_cast<COLORREF>(ColorToRGB(Pen.Color)));
    brush_ = std::make_unique<CBrush>();
    if (Brush.Style == bsClear) {
        LOGBRUSH lb{BS_NULL, 0, 0};
        brush_->CreateBrushIndirect(&lb);
    } else if (Brush.Style == bsSolid) {
        brush_->CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Brush.Color)));
    } else {
        // GDI numbers its hatches from 0: bsHorizontal (2) becomes 0 and bsDiagCross (7) becomes
        // 5.
        brush_->CreateHatchBrush(static_cast<int>(Brush.Style) - 2, static_cast<COLORREF>(ColorToRGB(Brush.Color)));
    }
    font_ = std::make_unique<CFont>();
    Font.MakeGdiFont(*font_);
    oldPen_ = dc_->SelectObject(pen_.get());
    oldBrush_ = dc_->SelectObject(brush_.get());
    oldFont_ = dc_->SelectObject(font_.get());
    dc_->SetTextColor(static_cast<COLORREF>(ColorToRGB(Font.Color())));
    // Text and hatch lines leave what lies behind them visible.
    dc_->SetBkMode(TRANSPARENT);
}

// Needs a preceding Select. Putting the old objects back frees ours from the context, so the next
// Select can replace them.
void TCanvas::Restore()
{
    dc_->SelectObject(oldPen_);
    dc_->SelectObject(oldBrush_);
    dc_->SelectObject(oldFont_);
}

void TCanvas::FillRect(const TRect& r)
{
    // Checked here because the clear and solid cases return without reaching Select.
    if (!dc_)
        throw EInvalidOperation("Canvas does not allow drawing");
    if (Brush.Style == bsClear)
        return;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    if (Brush.Style == bsSolid) {
        dc_->FillSolidRect(&rc, static_cast<COLORREF>(ColorToRGB(Brush.Color)));
        return;
    }
    Select();
    dc_->FillRect(&rc, brush_.get());
    Restore();
}

void TCanvas::Rectangle(int l, int t, int r, int b)
{
    Select();
    dc_->Rectangle(l, t, r, b);
    Restore();
}

// Only remembers the point, so it works without a context; LineTo hands it to GDI.
void TCanvas::MoveTo(int x, int y)
{
    pos_ = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y)
{
    Select();
    dc_->MoveTo(pos_.X, pos_.Y);
    dc_->LineTo(x, y);
    Restore();
    // The end becomes the next start, so successive calls draw a connected path.
    pos_ = TPoint{x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    Select();
    dc_->TextOut(x, y, text);
    Restore();
}

// The rectangle only clips; the text starts at (x, y) and the background is not filled.
void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text)
{
    Select();
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    dc_->ExtTextOut(x, y, 4 /* ETO_CLIPPED */, &rc, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    Restore();
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    if (!dc_)
        throw EInvalidOperation("Canvas does not allow drawing");
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    dc_->DrawFocusRect(&rc);
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;
// Detaches the canvas before the context it points to is destroyed with the members.
TBitmap::~TBitmap()
{
    canvas_.SetHandle(nullptr);
}

// Starts a new white bitmap each time, so earlier drawing is lost. Sizes below 1 are raised: (0,
// 20) gives 1 by 20. The old context is replaced before the old bitmap, which is thus no longer
// selected anywhere when it is deleted.
void TBitmap::SetSize(int width, int height)
{
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    dc_ = std::make_unique<CDC>();
    dc_->CreateCompatibleDC(nullptr);
    bitmap_ = std::make_unique<CBitmap>();
    bitmap_->CreateCompatibleBitmap(dc_.get(), width_, height_);
    dc_->SelectObject(bitmap_.get());
    dc_->FillSolidRect(0, 0, width_, height_, RGB(255, 255, 255));
    canvas_.SetHandle(dc_.get());
}

// A bitmap not yet sized gets a single pixel, so that its canvas has a context to draw on.
TCanvas& TBitmap::Canvas()
{
    if (!dc_)
        SetSize(1, 1);
    return canvas_;
}

// Refers to the bitmap's own buffer, which SetSize replaces, so the reference must not be kept
// across a resize. Without a bitmap it refers to a shared empty vector.
const std::vector<std::uint32_t>& TBitmap::Pixels() const
{
    static const std::vector<std::uint32_t> none;
    if (!bitmap_ || !bitmap_->GetBits())
        return none;
    return bitmap_->GetBits()->pixels;
}

// Points outside answer 0, the same as a black pixel. Rows follow one another from y = 0: at width
// 10, (3, 2) is element 23. The mask drops the top byte, leaving the three colour bytes.
std::uint32_t TBitmap::Pixel(int x, int y) const
{
    const auto& p = Pixels();
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || p.empty())
        return 0;
    return p[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFF;
}

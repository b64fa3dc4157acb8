/*
 * Turns world coordinates into device pixels and draws lines, arcs, marks, triangles, text and
 * bitmaps with them. A drawing call usually rotates its points about the window centre, clips or
 * range-checks them, converts them with DevX and DevY, and ends in a device call that goes to the
 * one or two canvases chosen by Targets. The off-screen bitmap keeps the picture, so painting and
 * pan previews copy it instead of drawing again. Pen, brush, font and draw mode are held as plain
 * values and selected into a canvas only when something is drawn. BeginBatchDraw pairs with
 * EndBatchDraw, and a successful BeginPrint with EndPrint or AbortPrint, because each pair
 * redirects DrawCanvas. The display base class at the end restarts a drawing that is requested
 * again while it runs.
 */
#include "road/display/mapctrls.h"

#include "road/display/Mapdisp.h"

#include "platform/gdi/Dib.h"
#include "platform/vcl/Forms.h"
#include "road/shell/units/ColorPicker.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

// ---- Rounding ----

std::int64_t RoundToInt64(double value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(value);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The upper bound is exclusive because 2^63 can be held by a double but not by a
    // 64-bit integer.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EIntOverflow("Integer overflow");
    return static_cast<std::int64_t>(r);
}

namespace {

// Narrows to 32 bits or throws EIntOverflow. DrawArc, DrawDot and DrawTriangle catch that
// exception and leave the shape out, so a far-off point never wraps round to a false pixel.
int CheckedInt32(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(v);
}

// value * factor + offset, tested for overflow.
int MapDeviceValue(std::int64_t value, int factor, int offset, bool subtract)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(value, static_cast<std::int64_t>(factor), &product))
        throw EIntOverflow("Integer overflow");
    std::int64_t sum = 0;
    // With subtract the result is offset - value * factor, which turns an upward y into a downward
    // device y: value 10, factor 1 and offset 399 give 389.
    const bool overflow = subtract ? __builtin_sub_overflow(static_cast<std::int64_t>(offset), product, &sum)
                                   : __builtin_add_overflow(product, static_cast<std::int64_t>(offset), &sum);
    if (overflow)
        throw EIntOverflow("Integer overflow");
    return CheckedInt32(sum);
}

// Cuts the segment to the half plane a >= bound (above) or a <= bound; false when nothing is left.
bool ClipToBound(double& a1, double& b1, double& a2, double& b2, double bound, bool above)
{
    // A point exactly on the bound counts as inside, so a line running along the edge is kept.
    const bool out1 = above ? a1 < bound : a1 > bound;
    const bool out2 = above ? a2 < bound : a2 > bound;
    if (out1 && out2)
        return false;
    // Here the ends lie on different sides of the bound, so a2 - a1 is not zero. b1 must be worked
    // out before a1 is overwritten. From (-10, 0) to (10, 20) with bound 0, b1 becomes 0 + 20 * 10
    // / 20 = 10 and a1 becomes 0.
    if (out1) {
        b1 = b1 + (b2 - b1) * (bound - a1) / (a2 - a1);
        a1 = bound;
    } else if (out2) {
        b2 = b2 + (b1 - b2) * (bound - a2) / (a1 - a2);
        a2 = bound;
    }
    return true;
}

// Maps a draw mode to a Windows raster operation by its position in the table. Erasing is tested
// first and draws as a plain copy, since the colour setters have already put the page colour in
// place. A mode outside 0 to 15 also copies.
int Rop2OfPenMode(int mode)
{
    static const int table[16] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
    if (mode == dmErase)
        return R2_COPYPEN;
    return mode >= 0 && mode < 16 ? table[mode] : R2_COPYPEN;
}

// Styles 1 to 4 are the dashed and dotted Windows pens; 0 is the solid one.
bool IsStyledPen(int style) { return style >= 1 && style <= 4; }

constexpr double kDegreesToRadians = 0.01745329252;

} // namespace

// ---- Plan colours ----

std::array<TColor, PlanColourCount> PlanColours{};

namespace {

// The values are in Windows colour order, with blue in the high byte and red in the low one:
// 0x0000FF is red and 0xFF0000 is blue. Entries 15, 16 and 17 are the page, the highlight and the
// text, which LoadPlanColours may replace.
void FixedPlanColours()
{
    PlanColours = {0x000000, 0x00B000, 0x0000FF, 0x00FFFF, 0xFF0000, 0xFFFF00, 0xFF00FF,
                   0xC0C0C0, 0x008000, 0x000080, 0x008080, 0x800000, 0x808000, 0x800080,
                   0x808080, 0x000000, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
}

} // namespace

// Reads text of the form "<r,g,b>". The opening bracket may be missing, but both commas and the
// closing bracket are required. With a bad index, empty text or a wrong form the entry keeps its
// colour.
void ParsePlanColour(int index, const std::string& text)
{
    if (index < 0 || index >= PlanColourCount || text.empty())
        return;
    std::string t = text;
    if (t[0] == '<')
        t.erase(0, 1);
    const size_t c1 = t.find(',');
    if (c1 == std::string::npos)
        return;
    const size_t c2 = t.find(',', c1 + 1);
    if (c2 == std::string::npos)
        return;
    const size_t end = t.find('>', c2 + 1);
    if (end == std::string::npos)
        return;
    // All three numbers are converted before the entry is written, so a failing conversion leaves
    // no half-changed colour.
    try {
        const long long r = StrToInt(t.substr(0, c1));
        const long long g = StrToInt(t.substr(c1 + 1, c2 - c1 - 1));
        const long long b = StrToInt(t.substr(c2 + 1, end - c2 - 1));
        // "<255,0,0>" gives 255, which is red; "<0,0,255>" gives 255 * 65536 = 0xFF0000, which is
        // blue.
        PlanColours[static_cast<size_t>(index)] = static_cast<TColor>(r + g * 256 + b * 65536);
    } catch (const EConvertError&) {
    }
}

// Works in layers: the fixed table, then the default page, highlight and text colours, then the
// user's registry values. The black-page test must come last because it depends on the page colour
// that finally holds.
void LoadPlanColours()
{
    FixedPlanColours();
    ParsePlanColour(15, "<0,0,0>");
    ParsePlanColour(16, "<255,0,0>");
    ParsePlanColour(17, "<255,255,255>");
    // Entry 18, used for the rubber box, follows the text colour, so it is copied here and again
    // after the registry has been read.
    PlanColours[18] = PlanColours[17];
    TSeeThruRegistry reg;
    if (reg.OpenKeyReadOnlySeeThru("SOFTWARE\\Corvane\\Corvane Fenwold\\1.6\\Legend")) {
        static const char* const names[3] = {"Plan Page", "Plan Highlight", "Plan Text"};
        for (int i = 0; i < 3; ++i) {
            // Each value has its own guard, so one that cannot be read does not stop the others or
            // the closing of the key.
            try {
                if (reg.ValueExistsSeeThru(names[i]))
                    ParsePlanColour(15 + i, reg.ReadStringSeeThru(names[i]));
            } catch (const std::exception&) {
                // A value of another type keeps the colour.
            }
        }
        PlanColours[18] = PlanColours[17];
        reg.CloseKeys();
    }
    // On a black page entry 0 would be invisible in black, so it becomes white. ColourName tests
    // the same entry to choose the name of colour 1.
    if (PlanColours[15] == 0) {
        PlanColours[0] = 0xFFFFFF;
        SwapBlackAndWhite();
    }
}

// Numbers run from 1 to 15 and others give an empty string. Number 1 belongs to palette entry 0,
// whose colour depends on the page, so its name is chosen at the time of the call and the first
// two table entries are never read.
std::string ColourName(int number)
{
    static const unsigned texts[16] = {0,    0,    1068, 9768, 1069, 4468, 1075, 1241,
                                       9769, 9770, 9771, 9772, 1073, 9773, 9774, 9775};
    if (number == 1)
        return LoadLangString(PlanColours[0] != 0 ? 22070 : 20561);
    if (number < 2 || number > 15)
        return std::string();
    return LoadLangString(texts[number]);
}

// ---- TExtendedPaintBox ----

TExtendedPaintBox::TExtendedPaintBox(TComponent* owner) : TPaintBox(owner) {}

// Offers the raw movement to OnMouseWheel first. If that does not handle it, movements are added
// up until they make whole steps of 120, and each step calls the up or down handler. Three
// movements of 50 make 150: one step up, with 30 left for the next message.
bool TExtendedPaintBox::DoMouseWheel(TShiftState shift, int wheelMovement, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelMovement, mousePos, handled);
    if (!handled) {
        WheelRemainder += wheelMovement;
        // A large movement gives several steps: -300 calls the down handler at -180 and again at
        // -60, then stops. The result is that of the last step, and stays false when no whole step
        // was reached.
        while (std::abs(WheelRemainder) >= 120) {
            if (WheelRemainder < 0) {
                WheelRemainder = -(std::abs(WheelRemainder) - 120);
                handled = DoMouseWheelDown(shift, mousePos);
            } else {
                WheelRemainder -= 120;
                handled = DoMouseWheelUp(shift, mousePos);
            }
        }
    }
    return handled;
}

bool TExtendedPaintBox::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TExtendedPaintBox::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

// Sends the message on as CM_MOUSEWHEEL with the same parameters, so that both forms are unpacked
// in one place, WndProc.
void TExtendedPaintBox::MouseWheel(TMessage& message)
{
    message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

void TExtendedPaintBox::WndProc(TMessage& message)
{
    if (message.Msg != CM_MOUSEWHEEL) {
        TPaintBox::WndProc(message);
        return;
    }
    message.Result = 0;
    const auto w = static_cast<std::uint32_t>(message.WParam);
    const auto l = static_cast<std::uint32_t>(message.LParam);
    const TShiftState shift = w & 0xFFFF;
    // The high word is signed: 0xFF88 must become -120, not 65416, or a downward turn would count
    // as a long upward one.
    const int movement = static_cast<std::int16_t>(w >> 16);
    // The coordinates are signed as well, since points left of or above the main monitor are
    // negative.
    const TPoint pos{static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>(l >> 16)};
    // A movement that nobody handled here goes to the parent unchanged, and the parent's answer
    // becomes the result.
    if (DoMouseWheel(shift, movement, pos))
        message.Result = 1;
    else if (Parent())
        message.Result = Parent()->Perform(message.Msg, message.WParam, message.LParam);
}

bool TExtendedPaintBox::SetProperty(const std::string& name, const TPropValue& value)
{
    if (name == "OnMouseWheel")
        OnMouseWheel = EventOf<TMouseWheelEvent>(value);
    else if (name == "OnMouseWheelDown")
        OnMouseWheelDown = EventOf<TMouseWheelUpDownEvent>(value);
    else if (name == "OnMouseWheelUp")
        OnMouseWheelUp = EventOf<TMouseWheelUpDownEvent>(value);
    else
        return TPaintBox::SetProperty(name, value);
    return true;
}

// ---- TMapSurface: drawing targets ----

struct TMapSurface::Target {
    // One record for each canvas drawn on, holding what was last selected into its device context,
    // so that the Apply methods create GDI objects only when a setting has changed. The record is
    // valid only for the context kept in dc; TargetOf starts a new one when the canvas has
    // another.
    TCanvas* canvas = nullptr;
    CDC* dc = nullptr;
    // These objects stay selected in the context between drawing calls, so they are kept in the
    // record and not in the methods that create them.
    CPen pen;
    CBrush brush;
    CFont font;
    bool penOk = false, brushOk = false, fontOk = false;
    int penStyle = -1, penWidth = -1;
    COLORREF penColour = 0, brushColour = 0;
    bool brushHollow = false;
    LOGFONT logFont{};
    // No raster operation has the value -1, so the first ApplyMode sets the mode in any case.
    int rop = -1;
};

TMapSurface::TMapSurface(TComponent* owner) : TExtendedPaintBox(owner)
{
    if (auto* parent = dynamic_cast<TWinControl*>(owner))
        SetParent(parent);
    // The clock counts in days from 30 December 1899, the TDateTime scale; 25569 is the day number
    // of 1 January 1970. RefreshScreen compares in the same unit, so a replacement must count in
    // days too.
    Clock = [] {
        using namespace std::chrono;
        const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
        return seconds / 86400.0 + 25569.0;
    };
    // 14 points at 96 pixels per inch are 18.67 pixels, rounded to 19. The negative sign asks
    // Windows for the character height instead of the cell height.
    font_.lfHeight = -static_cast<LONG>(std::lround(14 * 96 / 72.0));
    font_.lfWeight = FW_NORMAL;
    font_.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font_.lfFaceName, "Arial");
    if (Designing())
        TExtendedPaintBox::SetBounds(Left(), Top(), 200, 200);
    OffscreenBitmap.SetSize(std::max(1, Width()), std::max(1, Height()));
    // Set before UpdateDeviceMetrics, which asks DrawCanvas for its resolution to size the marks.
    DrawCanvas = &BitmapCanvas();
    UpdateDeviceMetrics();
    SetCaption("");
}

TMapSurface::~TMapSurface()
{
    // A print job still open is thrown away instead of being left half written. The canvas then
    // lets go of the context that printerDc_ owns before the members are destroyed.
    if (printerDc_)
        printerDc_->AbortDoc();
    printerCanvas_.SetHandle(nullptr);
}

TMapSurface::Target& TMapSurface::TargetOf(TCanvas* canvas)
{
    for (auto& t : targets_)
        if (t->canvas == canvas) {
            if (t->dc != canvas->Handle()) {
                // A new device context (a bitmap made again): nothing is selected into it yet.
                t = std::make_unique<Target>();
                t->canvas = canvas;
                t->dc = canvas->Handle();
            }
            return *t;
        }
    // The list holds pointers to the records, so growing it does not move them. Targets depends on
    // this: it keeps the first record while asking for the second.
    targets_.push_back(std::make_unique<Target>());
    targets_.back()->canvas = canvas;
    targets_.back()->dc = canvas->Handle();
    return *targets_.back();
}

// Fills out with the canvases for the next device call and returns how many there are, from 0 to
// 2. Outside a batch and outside printing, drawing on another canvas is repeated on the bitmap, so
// that a later repaint still shows it. During a batch or a print only DrawCanvas is used.
int TMapSurface::Targets(Target* out[2])
{
    int n = 0;
    if (DrawCanvas && DrawCanvas->HandleAllocated())
        out[n++] = &TargetOf(DrawCanvas);
    TCanvas* bitmap = &BitmapCanvas();
    if (!BatchDrawing && !Printing && DrawCanvas != bitmap && bitmap->HandleAllocated())
        out[n++] = &TargetOf(bitmap);
    return n;
}

// Creates and selects a pen only when colour, width or style differs from what this context holds.
// The mask drops the high byte, so that equal colours compare equal.
void TMapSurface::ApplyPen(Target& t)
{
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(penColour_)) & 0xFFFFFF;
    if (t.penOk && t.penColour == c && t.penWidth == penWidth_ && t.penStyle == penStyle_)
        return;
    t.pen.CreatePen(penStyle_, penWidth_, c);
    t.dc->SelectObject(&t.pen);
    t.penOk = true;
    t.penColour = c;
    t.penWidth = penWidth_;
    t.penStyle = penStyle_;
    t.canvas->Pen.Color = static_cast<TColor>(c);
    t.canvas->Pen.Width = penWidth_;
}

void TMapSurface::ApplyBrush(Target& t)
{
    const COLORREF c = static_cast<COLORREF>(ColorToRGB(brushColour_)) & 0xFFFFFF;
    // The hollow flag is tested because DrawTriangle selects an empty brush without changing
    // brushColour; on the colour alone, the next filled shape would come out unfilled.
    if (t.brushOk && !t.brushHollow && t.brushColour == c)
        return;
    t.brush.CreateSolidBrush(c);
    t.dc->SelectObject(&t.brush);
    t.brushOk = true;
    t.brushHollow = false;
    t.brushColour = c;
    t.canvas->Brush.Color = static_cast<TColor>(c);
    t.canvas->Brush.Style = bsSolid;
}

void TMapSurface::ApplyFont(Target& t)
{
    if (!t.fontOk || std::memcmp(&t.logFont, &font_, sizeof font_) != 0) {
        t.font.CreateFontIndirect(&font_);
        t.dc->SelectObject(&t.font);
        t.logFont = font_;
        t.fontOk = true;
    }
    // Text colour and background mode are not part of the font record compared above, so they are
    // set for every text.
    t.dc->SetTextColor(static_cast<COLORREF>(ColorToRGB(fontColour_)) & 0xFFFFFF);
    t.dc->SetBkMode(transparentText_ ? TRANSPARENT : OPAQUE);
}

void TMapSurface::ApplyMode(Target& t)
{
    const int rop = Rop2OfPenMode(DrawMode);
    if (t.rop != rop) {
        t.dc->SetROP2(rop);
        t.rop = rop;
    }
}

// ---- Window ----

void TMapSurface::SetOrigin(double x, double y)
{
    // Moves the window without changing its size or scale. Limits and centre are derived from
    // WidthX and WidthY, so those must be up to date first. The centre is also the point about
    // which rotation turns.
    OriginX = x;
    OriginY = y;
    LimitX = x + WidthX;
    LimitY = y + WidthY;
    CentreX = x + WidthX / 2;
    CentreY = y + WidthY / 2;
}

// Adjusts a wanted rectangle without touching the view: puts the corners in order, keeps each side
// between 0.001 and 2e7 units about its middle, and with a square aspect widens the side that is
// too short for the control. Nothing inside the rectangle is lost by that last step.
void TMapSurface::FitWindow(double& x1, double& y1, double& x2, double& y2) const
{
    const double ratio = static_cast<double>(std::max(1, Height())) / std::max(1, Width());
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x2 - x1 > 2e7) {
        x1 = (x1 + x2) / 2 - 1e7;
        x2 = x1 + 2e7;
    }
    if (y2 - y1 > 2e7) {
        y1 = (y1 + y2) / 2 - 1e7;
        y2 = y1 + 2e7;
    }
    // The lower limit also keeps dx above zero for the division in the aspect step.
    if (x2 - x1 < 0.001) {
        x1 = (x1 + x2) / 2 - 0.0005;
        x2 = x1 + 0.001;
    }
    if (y2 - y1 < 0.001) {
        y1 = (y1 + y2) / 2 - 0.0005;
        y2 = y1 + 0.001;
    }
    if (SquareAspect) {
        const double dx = x2 - x1, dy = y2 - y1;
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        // On an 800 by 400 control the ratio is 0.5. A 100 by 100 rectangle has dy / dx = 1, so
        // its width grows to 100 / 0.5 = 200 about the same centre.
        if (dy / dx > ratio) {
            x1 = cx - dy / ratio / 2;
            x2 = cx + dy / ratio / 2;
        } else {
            y1 = cy - dx * ratio / 2;
            y2 = cy + dx * ratio / 2;
        }
    }
}

// Makes the rectangle the current view and derives scale, origin, limits and centre from it. The
// margin is a share of each side added at both ends: 0.05 on a width of 100 gives 110.
void TMapSurface::SetWindow(double x1, double y1, double x2, double y2, double margin)
{
    const double ratio = (PixelBottom + 1.0) / (PixelRight + 1.0);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    WidthX = (x2 - x1) + 2 * margin * (x2 - x1);
    WidthY = (y2 - y1) + 2 * margin * (y2 - y1);
    if (WidthX == 0)
        WidthX = 10;
    // With a square aspect the width decides and the height is replaced: a width of 200 at ratio
    // 0.5 always gives a height of 100. A caller that needs the whole rectangle visible runs
    // FitWindow first, as SetScale does.
    if (SquareAspect) {
        if (std::fabs(WidthY / WidthX - ratio) > 0.001)
            WidthY = WidthX * ratio;
    } else if (WidthY < 0.001) {
        WidthY = WidthX * 0.1;
    }
    const double w = std::max(1, Width()), h = std::max(1, Height());
    PixelsPerUnitX = w / WidthX;
    PixelsPerUnitY = h / WidthY;
    // Centred on the middle of the given rectangle, so a changed height is shared between top and
    // bottom. The widths must already be final here.
    SetOrigin((x1 + x2) / 2 - WidthX / 2, (y1 + y2) / 2 - WidthY / 2);
    UnitsPerPixelX = WidthX / w;
    UnitsPerPixelY = WidthY / h;
    // Called last, so that the handler finds a view that is complete.
    if (OnViewChange)
        OnViewChange(this);
}

// Here the scale is the width of the window in world units. The height follows in the present
// proportion, and FitWindow applies the size limits before the view is set.
void TMapSurface::SetScale(double width)
{
    const double ratio = WidthY / WidthX;
    double x1 = OriginX, y1 = OriginY, x2 = OriginX + width, y2 = OriginY + width * ratio;
    FitWindow(x1, y1, x2, y2);
    SetWindow(x1, y1, x2, y2, 0);
}

void TMapSurface::CentreOn(double x, double y) { SetOrigin(x - WidthX / 2, y - WidthY / 2); }

void TMapSurface::GetWindow(double& x1, double& y1, double& x2, double& y2) const
{
    if (!IsRotated) {
        x1 = OriginX;
        y1 = OriginY;
        x2 = LimitX;
        y2 = LimitY;
        return;
    }
    const double cx[4] = {OriginX, LimitX, LimitX, OriginX};
    const double cy[4] = {OriginY, OriginY, LimitY, LimitY};
    // For a rotated view this gives the upright box around the four turned corners. The box is the
    // same for a turn to either side, so the forward rotation serves: a 100 by 50 window turned by
    // 90 degrees gives about 50 by 100 around the same centre.
    for (int i = 0; i < 4; ++i) {
        double x = 0, y = 0;
        RotatePoint(x, y, cx[i], cy[i]);
        if (i == 0) {
            x1 = x2 = x;
            y1 = y2 = y;
        } else {
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    }
}

bool TMapSurface::PointInWindow(double x, double y) const
{
    return OriginX <= x && x <= LimitX && OriginY <= y && y <= LimitY;
}

bool TMapSurface::PointNearWindow(double x, double y, double tolerance) const
{
    return OriginX - tolerance <= x && x <= LimitX + tolerance && OriginY - tolerance <= y && y <= LimitY + tolerance;
}

// Expects x1 <= x2 and y1 <= y2. The comparison is strict: a rectangle that only touches the
// window's edge, or one without width or height, does not intersect.
bool TMapSurface::RectIntersectsWindow(double x1, double y1, double x2, double y2) const
{
    const double l = std::max(x1, OriginX), r = std::min(x2, LimitX);
    const double b = std::max(y1, OriginY), t = std::min(y2, LimitY);
    return r > l && t > b;
}

// Cuts by the four edges in turn; for the y edges the coordinates change places so that the same
// helper serves. When the result is false the arguments may already have been changed by an
// earlier edge.
bool TMapSurface::ClipLineToWindow(double& x1, double& y1, double& x2, double& y2) const
{
    return ClipToBound(x1, y1, x2, y2, OriginX, true) && ClipToBound(x1, y1, x2, y2, LimitX, false) &&
           ClipToBound(y1, x1, y2, x2, OriginY, true) && ClipToBound(y1, x1, y2, x2, LimitY, false);
}

// ---- Transform ----

void TMapSurface::SetXAxesDirection(int direction)
{
    // The direction is a factor, 1 or -1. The device offset has to move to the opposite edge with
    // it, which UpdateDeviceMetrics does.
    xAxesDirection_ = direction;
    UpdateDeviceMetrics();
}

void TMapSurface::SetYAxesDirection(int direction)
{
    yAxesDirection_ = direction;
    UpdateDeviceMetrics();
}

void TMapSurface::SetRotation(double degrees)
{
    // Taken in degrees and kept in radians, with sine and cosine worked out once for all later
    // points. An infinite or NaN angle gives no finite value, so zero is stored instead.
    rotation_ = degrees * kDegreesToRadians;
    RotationCos = std::cos(rotation_);
    RotationSin = std::sin(rotation_);
    if (!std::isfinite(RotationCos))
        RotationCos = 0;
    if (!std::isfinite(RotationSin))
        RotationSin = 0;
    IsRotated = rotation_ != 0;
}

// Turns a point about the window centre; a positive angle goes counter-clockwise with y upwards.
// At 90 degrees a point 10 to the right of the centre lands 10 above it. Moving the window moves
// this centre, so earlier results no longer fit.
void TMapSurface::RotatePoint(double& x, double& y, double x0, double y0) const
{
    const double dx = x0 - CentreX, dy = y0 - CentreY;
    x = CentreX + dx * RotationCos - dy * RotationSin;
    y = CentreY + dy * RotationCos + dx * RotationSin;
}

int TMapSurface::DevX(double pixelsFromOrigin) const
{
    return MapDeviceValue(RoundToInt64(pixelsFromOrigin), xAxesDirection_, DeviceOffsetX, false);
}

// The offset is the bottom row when y grows upwards and 0 when it is reversed. With a bottom row
// of 399, 10 pixels from the origin give 389, or 10 when reversed.
int TMapSurface::DevY(double pixelsFromOrigin) const
{
    return MapDeviceValue(RoundToInt64(pixelsFromOrigin), yAxesDirection_, DeviceOffsetY, true);
}

// Applies the rotation and throws EIntOverflow when a pixel does not fit in 32 bits. WorldToPixel
// differs in both: it does not rotate, and it reports failure as (-1, -1).
void TMapSurface::WorldToDevice(double x, double y, int& devX, int& devY) const
{
    if (IsRotated) {
        const double x0 = x, y0 = y;
        RotatePoint(x, y, x0, y0);
    }
    devX = DevX((x - OriginX) * PixelsPerUnitX);
    devY = DevY((y - OriginY) * PixelsPerUnitY);
}

void TMapSurface::WorldToPixel(int& devX, int& devY, double x, double y) const
{
    try {
        // Both values go into locals first, so the caller gets a matching pair or the failure
        // pair, never one of each.
        const int dx = DevX((x - OriginX) * PixelsPerUnitX);
        const int dy = DevY((y - OriginY) * PixelsPerUnitY);
        devX = dx;
        devY = dy;
    } catch (...) {
        devX = -1;
        devY = -1;
    }
}

// The inverse of WorldToPixel, without rotation. Dividing by the axis direction undoes the
// multiplication because the direction is 1 or -1. With an offset of 399, device row 389 gives 10
// pixels above the origin.
void TMapSurface::PixelToWorld(int devX, int devY, double& x, double& y) const
{
    const int dx = CheckedInt32(static_cast<std::int64_t>(devX) - DeviceOffsetX);
    const int dy = CheckedInt32(static_cast<std::int64_t>(DeviceOffsetY) - devY);
    x = dx / PixelsPerUnitX / xAxesDirection_ + OriginX;
    y = dy / PixelsPerUnitY / yAxesDirection_ + OriginY;
}

int TMapSurface::LogPixelsY() const
{
    if (DrawCanvas && DrawCanvas->HandleAllocated()) {
        const int dpi = DrawCanvas->Handle()->GetDeviceCaps(LOGPIXELSY);
        if (dpi > 0)
            return dpi;
    }
    return ScreenPixelsPerInch;
}

// Must run again after any change of size, axis direction or drawing canvas. While the control has
// no size, the earlier values stay.
void TMapSurface::UpdateDeviceMetrics()
{
    if (Width() <= 0 || Height() <= 0)
        return;
    // The mark grows with the resolution: 96 dots per inch give 1 + 2 = 3, and 600 give 5 + 2 = 7,
    // split into 3 and 4 around the point.
    MarkSize = static_cast<int>(RoundToInt64(LogPixelsY() / 128.0)) + 2;
    MarkHalf = MarkSize / 2;
    MarkRest = MarkSize - MarkHalf;
    if (IsScreenSurface()) {
        PixelRight = Width() - 1;
        PixelBottom = Height() - 1;
    }
    // The offsets are taken from PixelRight and PixelBottom, so they are set after those two.
    DeviceOffsetX = xAxesDirection_ == 1 ? 0 : PixelRight;
    DeviceOffsetY = yAxesDirection_ == 1 ? PixelBottom : 0;
}

// ---- View history ----

void TMapSurface::PushView()
{
    // A view equal to the last one is not stored again, so that each step back changes the
    // picture.
    if (!ViewHistory.empty()) {
        const TZoom& e = *ViewHistory.back();
        if (e.OriginX == OriginX && e.OriginY == OriginY && e.WidthX == WidthX && e.WidthY == WidthY)
            return;
    }
    try {
        auto zoom = std::make_unique<TZoom>();
        zoom->OriginX = OriginX;
        zoom->OriginY = OriginY;
        zoom->WidthX = WidthX;
        zoom->WidthY = WidthY;
        // The room is reserved before the oldest entry is dropped. If memory runs out, the history
        // is still whole, and the push that follows needs no allocation. At most 100 views are
        // kept.
        ViewHistory.reserve(ViewHistory.size() + 1);
        if (ViewHistory.size() >= 100)
            ViewHistory.erase(ViewHistory.begin());
        ViewHistory.push_back(std::move(zoom));
    } catch (const std::exception&) {
        ErrorBox(LoadLangString(20757));
    }
}

void TMapSurface::PopView()
{
    if (ViewHistory.empty())
        return;
    const TZoom e = *ViewHistory.back();
    // With a square aspect SetWindow works the height out from the width, so after a resize the
    // old width returns while the height follows the present shape of the control.
    SetWindow(e.OriginX, e.OriginY, e.OriginX + e.WidthX, e.OriginY + e.WidthY, 0);
    ViewHistory.pop_back();
}

// ---- Printing ----

bool TMapSurface::BeginPrint()
{
    // Printing inside a running print is refused. Up to the point where the page has started, only
    // local objects are used, so a result of false leaves the screen state as it was and needs no
    // EndPrint.
    if (Printing)
        return false;
    // The default printer, writing where its port says.
    auto dc = std::make_unique<CDC>();
    if (!dc->CreatePrinterDC(std::string()))
        return false;
    DOCINFO doc;
    doc.lpszDocName = "Current View";
    if (dc->StartDoc(&doc) <= 0)
        return false;
    if (dc->StartPage() <= 0) {
        dc->AbortDoc();
        return false;
    }
    printerDc_ = std::move(dc);
    printerCanvas_.SetHandle(printerDc_.get());
    Printing = true;
    DrawCanvas = &printerCanvas_;
    const int pageWidth = printerDc_->GetDeviceCaps(HORZRES), pageHeight = printerDc_->GetDeviceCaps(VERTRES);
    // The smaller ratio makes the whole view fit: a page of 4000 by 6000 dots and a control of 800
    // by 600 give min(5, 10) = 5. The scale is multiplied by this factor here and divided by it
    // again when printing ends.
    PrintFactor = std::min(static_cast<double>(pageWidth) / std::max(1, Width()),
                           static_cast<double>(pageHeight) / std::max(1, Height()));
    PixelsPerUnitX *= PrintFactor;
    PixelsPerUnitY *= PrintFactor;
    PixelBottom = static_cast<int>(RoundToInt64(PrintFactor * (PixelBottom + 1)));
    PixelRight = static_cast<int>(RoundToInt64((PixelRight + 1) * PrintFactor));
    UnitsPerPixelX = WidthX / PixelRight;
    UnitsPerPixelY = WidthY / PixelBottom;
    // A line one dot wide would hardly show on a fine printer, so the least width is about a 127th
    // of an inch: 5 dots at 600 dots per inch. SetPenWidth keeps to this limit until printing
    // ends.
    MinPenWidth = std::max(1, static_cast<int>(RoundToInt64(printerDc_->GetDeviceCaps(LOGPIXELSX) / 127.0)));
    penWidth_ = std::max(penWidth_, MinPenWidth);
    UpdateDeviceMetrics();
    // The page may be larger than the scaled view, so output is clipped to the view's own area.
    const POINT corners[4] = {{0, 0}, {PixelRight, 0}, {PixelRight, PixelBottom}, {0, PixelBottom}};
    CRgn clip;
    clip.CreatePolygonRgn(corners, 4, ALTERNATE);
    printerDc_->SelectClipRgn(&clip);
    return true;
}

// Finishes the page and the document, then takes back the scaling that BeginPrint applied. Does
// nothing when no print is running.
void TMapSurface::EndPrint()
{
    if (!Printing)
        return;
    printerDc_->EndPage();
    printerDc_->EndDoc();
    DrawCanvas = &Canvas;
    PixelsPerUnitX /= PrintFactor;
    PixelsPerUnitY /= PrintFactor;
    UnitsPerPixelX = WidthX / std::max(1, Width());
    UnitsPerPixelY = WidthY / std::max(1, Height());
    MinPenWidth = 1;
    // The pen width from before printing is not kept, so a caller that needs another width sets it
    // again.
    penWidth_ = 1;
    // The canvas gives up the context before the context is destroyed.
    printerCanvas_.SetHandle(nullptr);
    printerDc_.reset();
    UpdateDeviceMetrics();
    Printing = false;
}

// Like EndPrint, but the document is thrown away, and drawing goes on in the bitmap instead of the
// screen canvas.
void TMapSurface::AbortPrint()
{
    if (!Printing)
        return;
    printerDc_->AbortDoc();
    DrawCanvas = &BitmapCanvas();
    PixelsPerUnitX /= PrintFactor;
    PixelsPerUnitY /= PrintFactor;
    UnitsPerPixelX = WidthX / std::max(1, Width());
    UnitsPerPixelY = WidthY / std::max(1, Height());
    MinPenWidth = 1;
    penWidth_ = 1;
    printerCanvas_.SetHandle(nullptr);
    printerDc_.reset();
    UpdateDeviceMetrics();
    Printing = false;
}

// ---- Size ----

void TMapSurface::ResizeTo(int width, int height) { SetBounds(Left(), Top(), width, height); }

void TMapSurface::SetBounds(int left, int top, int width, int height)
{
    if (width <= 0)
        width = 1;
    if (height <= 0)
        height = 1;
    // Before the control has a size there is nothing to scale from, so 1 stands in for the old
    // width and height and the divisions below stay defined.
    const bool sized = Width() > 0 && Height() > 0;
    const double oldWidth = sized ? Width() : 1, oldHeight = sized ? Height() : 1;
    TExtendedPaintBox::SetBounds(left, top, width, height);
    // The drawing area takes the new size before the window is set again, so that the square
    // aspect is kept for the new shape.
    if (OffscreenBitmap.Width() != width || OffscreenBitmap.Height() != height)
        OffscreenBitmap.SetSize(width, height);
    UpdateDeviceMetrics();
    // With a square aspect the scale is kept and more or less of the world is shown: 100 units on
    // 800 pixels become 125 units on 1000. Otherwise the same window is stretched over the new
    // size.
    if (SquareAspect)
        SetWindow(OriginX, OriginY, OriginX + WidthX * width / oldWidth, OriginY + WidthY * height / oldHeight, 0);
    else
        SetWindow(OriginX, OriginY, LimitX, LimitY, 0);
}

// Origin, limit and width values are stored as they come, without deriving the others from them.
// When a form is being read, Loaded does that once all properties are in. A width of zero becomes
// 10, since the scale divides by it.
bool TMapSurface::SetProperty(const std::string& name, const TPropValue& value)
{
    const auto real = [&] { return static_cast<double>(value.AsFloat()); };
    if (name == "Rotation")
        SetRotation(real());
    else if (name == "XAxesDirection")
        SetXAxesDirection(static_cast<int>(value.AsInteger()));
    else if (name == "YAxesDirection")
        SetYAxesDirection(static_cast<int>(value.AsInteger()));
    else if (name == "OriginX")
        OriginX = real();
    else if (name == "OriginY")
        OriginY = real();
    else if (name == "LimitX")
        LimitX = real();
    else if (name == "LimitY")
        LimitY = real();
    else if (name == "WidthX")
        WidthX = real() != 0 ? real() : 10;
    else if (name == "WidthY")
        WidthY = real() != 0 ? real() : 10;
    else if (name == "SquareAspect")
        SquareAspect = value.AsBool();
    else if (name == "Scale") {
        // While loading, only the width is noted, because the size and the other properties may
        // not have been read yet; afterwards SetScale changes the view at once.
        if (Loading())
            WidthX = real() != 0 ? real() : 10;
        else
            SetScale(real());
    } else
        return TExtendedPaintBox::SetProperty(name, value);
    return true;
}

void TMapSurface::Loaded()
{
    TExtendedPaintBox::Loaded();
    // The order counts: limits and centre come from the loaded widths, then the resize sets up the
    // bitmap and the scale, and only then can the page be cleared over its full area.
    SetOrigin(OriginX, OriginY);
    SetCaption("");
    ResizeTo(Width(), Height());
    ClearPage();
}

void TMapSurface::Paint()
{
    if (panPreview_ && Canvas.HandleAllocated())
        PaintPanPreview(Canvas.Handle());
    else
        RepaintFromBitmap();
}

// ---- Pen, brush and font ----

TColor TMapSurface::PageColour() const { return ColorToRGB(Color()) & 0xFFFFFF; }

// The stored colour depends on the draw mode at this moment, and SetDrawMode does not work it out
// again, so the mode has to be set before the colour. The brush and font colours follow the same
// rule.
void TMapSurface::SetPenColour(TColor colour)
{
    TColor c = ColorToRGB(colour) & 0xFFFFFF;
    if (DrawMode == dmErase)
        c = PageColour();
    else if (DrawMode == dmXor)
        c = PageColour() ^ c;
    penColour_ = c;
}

void TMapSurface::SetBrushColour(TColor colour)
{
    TColor c = ColorToRGB(colour) & 0xFFFFFF;
    if (DrawMode == dmErase)
        c = PageColour();
    else if (DrawMode == dmXor && !IsStyledPen(penStyle_))
        c = PageColour() ^ c;
    brushColour_ = c;
}

void TMapSurface::SetFontColour(TColor colour)
{
    TColor c = ColorToRGB(colour) & 0xFFFFFF;
    if (DrawMode == dmErase)
        c = PageColour();
    else if (DrawMode == dmXor)
        c = PageColour() ^ c;
    fontColour_ = c;
}

void TMapSurface::SetPenWidth(int width) { penWidth_ = std::max(width, MinPenWidth); }

void TMapSurface::SetDrawMode(std::uint8_t mode) { DrawMode = mode; }

// Reads the draw mode for the brush colour of a styled pen, so SetDrawMode comes first, as in
// DrawRubberBox.
void TMapSurface::SetPenStyle(int style)
{
    penStyle_ = style;
    if (IsStyledPen(style))
        brushColour_ = DrawMode == dmXor ? clBlack : PlanColours[15];
}

// ---- Device drawing ----

void TMapSurface::DeviceMoveTo(int x, int y)
{
    Target* t[2];
    const int n = Targets(t);
    for (int i = 0; i < n; ++i)
        t[i]->dc->MoveTo(x, y);
}

// Draws from the position left by DeviceMoveTo in each target, so the two calls belong together.
void TMapSurface::DeviceLineTo(int x, int y)
{
    Target* t[2];
    const int n = Targets(t);
    const bool copy = DrawMode == dmCopy || DrawMode == dmErase;
    for (int i = 0; i < n; ++i) {
        ApplyPen(*t[i]);
        ApplyMode(*t[i]);
        t[i]->dc->SetBkColor(static_cast<COLORREF>(PageColour()));
        t[i]->dc->LineTo(x, y);
        // Windows leaves out the last pixel of a line, so it is set by hand for solid lines. This
        // is done only when copying or erasing: SetPixel ignores the raster mode, and in XOR mode
        // the pixel would not vanish on the second drawing.
        if (copy && penStyle_ == 0)
            t[i]->dc->SetPixel(x, y, static_cast<COLORREF>(ColorToRGB(penColour_)) & 0xFFFFFF);
    }
}

void TMapSurface::DeviceArc(int l, int tp, int r, int b, int x3, int y3, int x4, int y4)
{
    Target* t[2];
    const int n = Targets(t);
    for (int i = 0; i < n; ++i) {
        ApplyPen(*t[i]);
        ApplyMode(*t[i]);
        // The direction is fixed here; DrawArc gets the other one by exchanging the two ends.
        t[i]->dc->SetArcDirection(AD_COUNTERCLOCKWISE);
        t[i]->dc->Arc(l, tp, r, b, x3, y3, x4, y4);
    }
}

void TMapSurface::DeviceTextOut(int x, int y, const std::string& text)
{
    Target* t[2];
    const int n = Targets(t);
    for (int i = 0; i < n; ++i) {
        ApplyFont(*t[i]);
        t[i]->dc->TextOut(x, y, text);
    }
}

void TMapSurface::DeviceRectangle(int l, int tp, int r, int b)
{
    Target* t[2];
    const int n = Targets(t);
    for (int i = 0; i < n; ++i) {
        ApplyPen(*t[i]);
        ApplyBrush(*t[i]);
        ApplyMode(*t[i]);
        t[i]->dc->Rectangle(l, tp, r, b);
    }
}

// ---- World primitives ----

void TMapSurface::CountPrimitive()
{
    // In a long batch this lets the screen catch up now and then. RefreshScreen sets the counter
    // back to zero, whether or not it copies anything.
    if (++PrimitiveCount > FlushEvery)
        RefreshScreen();
}

// Draws nothing: it notes the start for the next LineToWorld, in world units and in device pixels.
void TMapSurface::MoveToWorld(double x, double y)
{
    LastWorldX = x;
    LastWorldY = y;
    WorldToDevice(x, y, PenX, PenY);
}

void TMapSurface::LineToWorld(double x, double y)
{
    int dx = 0, dy = 0;
    WorldToDevice(x, y, dx, dy);
    // The device position is set again from PenX and PenY, since other primitives may have moved
    // it since the last call. The conversion above comes first, so an overflow leaves the pen
    // where it was.
    DeviceMoveTo(PenX, PenY);
    DeviceLineTo(dx, dy);
    PenX = dx;
    PenY = dy;
    LastWorldX = x;
    LastWorldY = y;
    CountPrimitive();
}

// Takes pixels counted from the window origin, before axis directions are applied. Clipping comes
// before the conversion to integers, so a line with an end far outside is cut to the edge instead
// of overflowing.
void TMapSurface::DrawClippedLine(TColor colour, double x1, double y1, double x2, double y2)
{
    if (!ClipToBound(x1, y1, x2, y2, 0, true) || !ClipToBound(x1, y1, x2, y2, PixelRight, false) ||
        !ClipToBound(y1, x1, y2, x2, 0, true) || !ClipToBound(y1, x1, y2, x2, PixelBottom, false))
        return;
    SetPenColour(colour);
    DeviceMoveTo(DevX(x1), DevY(y1));
    DeviceLineTo(DevX(x2), DevY(y2));
    CountPrimitive();
}

void TMapSurface::DrawLine(TColor colour, double x1, double y1, double x2, double y2)
{
    if (IsRotated) {
        const double a = x1, b = y1, c = x2, d = y2;
        RotatePoint(x1, y1, a, b);
        RotatePoint(x2, y2, c, d);
    }
    DrawClippedLine(colour, (x1 - OriginX) * PixelsPerUnitX, (y1 - OriginY) * PixelsPerUnitY,
                    (x2 - OriginX) * PixelsPerUnitX, (y2 - OriginY) * PixelsPerUnitY);
}

// Both ends are converted before anything is drawn. Unlike DrawLine it does not cut the line, so
// an end too far away passes EIntOverflow on to the caller.
void TMapSurface::DrawLineUnclipped(TColor colour, double x1, double y1, double x2, double y2)
{
    int ax = 0, ay = 0, bx = 0, by = 0;
    WorldToDevice(x1, y1, ax, ay);
    WorldToDevice(x2, y2, bx, by);
    SetPenColour(colour);
    DeviceMoveTo(ax, ay);
    DeviceLineTo(bx, by);
    CountPrimitive();
}

void TMapSurface::DrawQuad(TColor colour, double x1, double y1, double x2, double y2, double x3, double y3,
                           double x4, double y4)
{
    DrawLine(colour, x1, y1, x2, y2);
    DrawLine(colour, x2, y2, x3, y3);
    DrawLine(colour, x3, y3, x4, y4);
    DrawLine(colour, x4, y4, x1, y1);
}

void TMapSurface::DrawArc(TColor colour, double sx, double sy, double ex, double ey, double cx, double cy,
                          int direction)
{
    try {
        if (IsRotated) {
            double a = sx, b = sy;
            RotatePoint(sx, sy, a, b);
            a = ex, b = ey;
            RotatePoint(ex, ey, a, b);
            a = cx, b = cy;
            RotatePoint(cx, cy, a, b);
        }
        SetPenColour(colour);
        // The radius comes from the start point alone; the end point only gives the angle at which
        // the arc stops and need not lie exactly on the circle. When both fall on the same pixel,
        // Windows draws the full circle.
        const double r = std::hypot(sx - cx, sy - cy);
        const int x1 = DevX((cx - r - OriginX) * PixelsPerUnitX), x2 = DevX((cx + r - OriginX) * PixelsPerUnitX);
        const int y1 = DevY((cy + r - OriginY) * PixelsPerUnitY), y2 = DevY((cy - r - OriginY) * PixelsPerUnitY);
        const int psx = DevX((sx - OriginX) * PixelsPerUnitX), psy = DevY((sy - OriginY) * PixelsPerUnitY);
        const int pex = DevX((ex - OriginX) * PixelsPerUnitX), pey = DevY((ey - OriginY) * PixelsPerUnitY);
        // A reversed axis exchanges left and right or top and bottom, so the corners are sorted
        // before use.
        const int l = std::min(x1, x2), rt = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
        // DeviceArc runs counter-clockwise, so for the other direction the ends change places.
        if (direction > 0)
            DeviceArc(l, t, rt, b, psx, psy, pex, pey);
        else
            DeviceArc(l, t, rt, b, pex, pey, psx, psy);
    } catch (const EIntOverflow&) {
    }
}

void TMapSurface::DrawDot(TColor colour, double x, double y)
{
    try {
        if (IsRotated) {
            const double a = x, b = y;
            RotatePoint(x, y, a, b);
        }
        const std::int64_t px = RoundToInt64((x - OriginX) * PixelsPerUnitX);
        const std::int64_t py = RoundToInt64((y - OriginY) * PixelsPerUnitY);
        // Tested in 64 bits before the axis direction is applied, so the range is the same for
        // either direction. A dot is drawn or left out by its centre.
        if (px < 0 || py < 0 || px > PixelRight || py > PixelBottom)
            return;
        SetBrushColour(colour);
        const int dx = MapDeviceValue(px, xAxesDirection_, DeviceOffsetX, false);
        const int dy = MapDeviceValue(py, yAxesDirection_, DeviceOffsetY, true);
        // The mark is measured in pixels, so it keeps its size at every zoom.
        const RECT r{dx - MarkHalf, dy - MarkHalf, dx + MarkRest - 1, dy + MarkRest - 1};
        Target* t[2];
        const int n = Targets(t);
        for (int i = 0; i < n; ++i)
            t[i]->dc->FillSolidRect(&r, static_cast<COLORREF>(brushColour_) & 0xFFFFFF);
        CountPrimitive();
    } catch (const EIntOverflow&) {
    }
}

void TMapSurface::DrawTriangle(bool fill, TColor colour, double x1, double y1, double x2, double y2, double x3,
                               double y3)
{
    try {
        // All corners are converted before any setting changes, so a triangle that overflows is
        // left out whole and the pen colour stays.
        const POINT p[3] = {{DevX((x1 - OriginX) * PixelsPerUnitX), DevY((y1 - OriginY) * PixelsPerUnitY)},
                            {DevX((x2 - OriginX) * PixelsPerUnitX), DevY((y2 - OriginY) * PixelsPerUnitY)},
                            {DevX((x3 - OriginX) * PixelsPerUnitX), DevY((y3 - OriginY) * PixelsPerUnitY)}};
        SetPenColour(colour);
        if (fill)
            SetBrushColour(colour);
        Target* t[2];
        const int n = Targets(t);
        for (int i = 0; i < n; ++i) {
            ApplyPen(*t[i]);
            ApplyMode(*t[i]);
            if (fill) {
                ApplyBrush(*t[i]);
            } else {
                // An outline: the inside is left as it is.
                t[i]->brush.CreateStockObject(NULL_BRUSH);
                t[i]->dc->SelectObject(&t[i]->brush);
                // Tells ApplyBrush that the solid brush is no longer selected, even if the next
                // fill has the same colour.
                t[i]->brushHollow = true;
                t[i]->canvas->Brush.Style = bsClear;
            }
            t[i]->dc->Polygon(p, 3);
        }
        CountPrimitive();
    } catch (const EIntOverflow&) {
    }
}

void TMapSurface::DrawCross(TColor colour, double x, double y)
{
    // The arms are 5 pixels long expressed in world units, so the cross looks the same at every
    // zoom.
    DrawLine(colour, x - 5 * UnitsPerPixelX, y, x + 5 * UnitsPerPixelX, y);
    DrawLine(colour, x, y - 5 * UnitsPerPixelY, x, y + 5 * UnitsPerPixelY);
}

void TMapSurface::DrawSmallBox(TColor colour, double x, double y)
{
    int dx = 0, dy = 0;
    WorldToDevice(x, y, dx, dy);
    SetPenColour(colour);
    DeviceRectangle(dx - 1, dy - 1, dx + 1, dy + 1);
    CountPrimitive();
}

// Drawn in XOR mode, so a second call with the same corners removes the box. The mode is set
// before the style and the colours because both depend on it. Afterwards mode and style are copy
// and solid, whatever they were before, and the pen colour has to be set again.
void TMapSurface::DrawRubberBox(double x1, double y1, double x2, double y2)
{
    SetDrawMode(dmXor);
    SetPenStyle(2);
    DrawLine(PlanColours[18], x1, y1, x2, y1);
    DrawLine(PlanColours[18], x2, y1, x2, y2);
    DrawLine(PlanColours[18], x2, y2, x1, y2);
    DrawLine(PlanColours[18], x1, y2, x1, y1);
    SetDrawMode(dmCopy);
    SetPenStyle(0);
}

void TMapSurface::DrawBitmap(TBitmap& bitmap, double x1, double y1, double x2, double y2)
{
    int ax = 0, ay = 0, bx = 0, by = 0;
    // World y grows upwards, so the image's upper left corner belongs to x1 and y2. The minimum
    // and maximum below put the corners in order when an axis is reversed.
    WorldToPixel(ax, ay, x1, y2);
    WorldToPixel(bx, by, x2, y1);
    double l = std::min(ax, bx), r = std::max(ax, bx), t = std::min(ay, by), b = std::max(ay, by);
    if (r <= l || b <= t || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    // The part outside the drawing area is cut from the destination and, by the same share, from
    // the source.
    double sl = 0, sr = bitmap.Width(), st = 0, sb = bitmap.Height();
    const double fx = (sr - sl) / (r - l), fy = (sb - st) / (b - t);
    // A 200-pixel-wide image shown from -100 to 300 has fx = 200 / 400 = 0.5, so 100 * 0.5 = 50
    // source columns are skipped and drawing starts at 0.
    if (l < 0) {
        sl += (0 - l) * fx;
        l = 0;
    }
    if (r > PixelRight + 1) {
        sr -= (r - (PixelRight + 1)) * fx;
        r = PixelRight + 1;
    }
    if (t < 0) {
        st += (0 - t) * fy;
        t = 0;
    }
    if (b > PixelBottom + 1) {
        sb -= (b - (PixelBottom + 1)) * fy;
        b = PixelBottom + 1;
    }
    if (r <= l || b <= t)
        return;
    const int sx = static_cast<int>(std::lround(sl)), sy = static_cast<int>(std::lround(st));
    // At high zoom the visible part can round to nothing, so at least one source pixel is used.
    const int sw = std::max(1, static_cast<int>(std::lround(sr)) - sx);
    const int sh = std::max(1, static_cast<int>(std::lround(sb)) - sy);
    Target* targets[2];
    const int n = Targets(targets);
    for (int i = 0; i < n; ++i) {
        CDC* dc = targets[i]->dc;
        dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchBlt(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t),
                       bitmap.Canvas().Handle(), sx, sy, sw, sh, SRCCOPY);
    }
    Paint();
}

// ---- Double buffering ----

double TMapSurface::Now() const { return Clock ? Clock() : 0; }

// Sends drawing to the bitmap alone, or leaves it on the printer while printing. The time is noted
// so that the first refresh in between comes only after a full interval.
void TMapSurface::BeginBatchDraw()
{
    BatchDrawing = true;
    LastRefreshTime = Now();
    if (!Printing)
        DrawCanvas = &BitmapCanvas();
}

void TMapSurface::EndBatchDraw(bool refresh)
{
    BatchDrawing = false;
    if (!Printing) {
        // The finished bitmap is shown before drawing moves back to the screen canvas; from then
        // on Targets draws on both.
        if (refresh)
            RepaintFromBitmap();
        DrawCanvas = &Canvas;
    }
}

void TMapSurface::RepaintFromBitmap()
{
    // The flag makes RefreshScreen copy regardless of batch state and elapsed time, and must be
    // cleared again or every later refresh would copy too.
    ForceRefresh = true;
    RefreshScreen();
    ForceRefresh = false;
}

// Clears only the bitmap; the screen changes at the next repaint. While printing, only the counter
// is reset.
void TMapSurface::ClearPage()
{
    PrimitiveCount = 0;
    if (Printing)
        return;
    const RECT r{0, 0, PixelRight + 1, PixelBottom + 1};
    BitmapCanvas().Handle()->FillSolidRect(&r, static_cast<COLORREF>(PageColour()));
}

void TMapSurface::CopyBitmapToScreen()
{
    if (Canvas.HandleAllocated()) {
        CDC* screen = Canvas.Handle();
        const int rop = screen->SetROP2(R2_COPYPEN);
        screen->BitBlt(0, 0, OffscreenBitmap.Width(), OffscreenBitmap.Height(), BitmapCanvas().Handle(), 0, 0,
                       SRCCOPY);
        // The mode is put back because the Target record for this context remembers the last one
        // it set and would not set it again.
        screen->SetROP2(rop);
    } else {
        // No screen canvas outside painting: the front end paints the control again.
        Invalidate();
    }
}

// The offsets are in pixels and count from the unmoved bitmap, not from the previous preview, so a
// caller passes the whole distance each time.
void TMapSurface::ShowPanPreview(int dx, int dy)
{
    panPreview_ = true;
    panDx_ = dx;
    panDy_ = dy;
    if (Canvas.HandleAllocated())
        PaintPanPreview(Canvas.Handle());
    else
        Invalidate();
}

void TMapSurface::EndPanPreview()
{
    if (!panPreview_)
        return;
    panPreview_ = false;
    if (!Canvas.HandleAllocated())
        Invalidate();
}

void TMapSurface::PaintPanPreview(CDC* screen)
{
    // Drawn in a bitmap of its own and copied whole, so that the screen does not flicker and
    // the last drawing stays as it was for the next move.
    TBitmap preview;
    preview.SetSize(std::max(1, Width()), std::max(1, Height()));
    CDC* dc = preview.Canvas().Handle();
    // The page colour fills the strip that the shifted picture leaves free: an offset of 30 to the
    // right leaves 30 columns at the left.
    dc->FillSolidRect(0, 0, preview.Width(), preview.Height(), static_cast<COLORREF>(PageColour()));
    dc->BitBlt(panDx_, panDy_, OffscreenBitmap.Width(), OffscreenBitmap.Height(), BitmapCanvas().Handle(), 0, 0,
               SRCCOPY);
    const int rop = screen->SetROP2(R2_COPYPEN);
    screen->BitBlt(0, 0, preview.Width(), preview.Height(), dc, 0, 0, SRCCOPY);
    screen->SetROP2(rop);
}

void TMapSurface::RefreshScreen()
{
    // Copies at once when forced; otherwise only for the screen surface within a batch, and only
    // when 1/302400 of a day, about 0.29 seconds, has passed. So a long drawing shows progress
    // without spending its time on copying.
    if (((IsScreenSurface() && BatchDrawing) || ForceRefresh) &&
        (ForceRefresh || Now() - LastRefreshTime > 1.0 / 302400.0)) {
        CopyBitmapToScreen();
        ++RefreshCount;
        // Read after the copy, so that a slow copy does not use up the next interval.
        LastRefreshTime = Now();
    }
    PrimitiveCount = 0;
}

// ---- TMapDisplayBase ----

TMapDisplayBase::TMapDisplayBase(TComponent* owner) : TComponent(owner) {}

// Clears both flags. Draw and RequestRedraw set RedrawPending again afterwards, so cancelling
// alone asks for no new drawing.
void TMapDisplayBase::CancelDraw()
{
    RedrawPending = false;
    Drawing = false;
}

// A call that arrives while DrawContent is running does not draw inside it. It clears Drawing and
// sets RedrawPending, and when the outer DrawContent returns, the loop finds the request and draws
// once more from the start. Several such requests can end in a single redraw. Without a map view
// nothing happens.
void TMapDisplayBase::Draw()
{
    if (!GetMapView())
        return;
    if (Drawing) {
        CancelDraw();
        RedrawPending = true;
        return;
    }
    RedrawPending = true;
    while (RedrawPending && !Drawing) {
        // Cleared before drawing, so that a request made during DrawContent is still set when the
        // loop tests it.
        RedrawPending = false;
        Drawing = true;
        DrawContent();
        Drawing = false;
    }
}

void TMapDisplayBase::RequestRedraw()
{
    if (!Drawing) {
        Draw();
    } else {
        CancelDraw();
        RedrawPending = true;
    }
}

void RegisterMapControls()
{
    // The initialiser of a static local runs once, so repeated calls neither register the classes
    // again nor load the colours again.
    static const bool once = [] {
        FixedPlanColours();
        LoadPlanColours();
        RegisterVclClass<TExtendedPaintBox>("TExtendedPaintBox", "TPaintBox");
        RegisterVclClass<TMapSurface>("TMapSurface", "TExtendedPaintBox");
        RegisterVclClass("TMapDisplayBase", "TComponent", nullptr);
        RegisterVclClass<TMapDisplay>("TMapDisplay", "TMapDisplayBase");
        return true;
    }();
    (void)once;
}

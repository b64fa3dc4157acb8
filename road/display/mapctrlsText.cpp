// The text output of the map surface, its coordinate grid and its scale bar.
#include "road/display/mapctrls.h"

#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr BYTE kTrueTypeOnlyPrecision = 7;
constexpr BYTE kProofQualityFont = 2;

// The array is cleared first and at most its size less one byte is copied, so the name stays
// terminated; a longer name is cut.
void SetFace(LOGFONT& lf, const std::string& face)
{
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
}

// The result is negative because GDI reads a negative lfHeight as character height and a positive
// one as cell height. 8 points at 96 dpi give 10.67, hence -11.
LONG PointsToPixels(int points, int dpi) { return -static_cast<LONG>(std::lround(points * dpi / 72.0)); }

std::string FixedText(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

} // namespace

// Works from the dots per inch, so marks keep their physical size on screen and printer: 5 mm at
// 96 dpi is 18.9, hence 19 pixels.
int TMapSurface::MmToPixels(double mm) const
{
    return static_cast<int>(RoundToInt64(mm / 25.38461 * LogPixelsY()));
}

void TMapSurface::DrawRotatedText(const std::string& text, const TFont& font, double x, double y, double height,
                                  double angle, TColor colour)
{
    SetFontColour(colour);
    // Turns radians clockwise from north into GDI's tenths of a degree anticlockwise from east.
    // North (0) becomes 900, south (1800) becomes 2700, and east (900) becomes 3600, a full turn
    // that equals 0. Angles from 0 to one turn stay within 1 to 3600 and fit the 16-bit
    // TextEscapement.
    const std::int64_t t = RoundToInt64(angle * 57.295779505601046645 * 10);
    const int escapement = static_cast<int>(t >= 900 ? 4500 - t : 900 - t);
    TextEscapement = static_cast<std::int16_t>(escapement);
    LOGFONT lf{};
    // Positive, so this is a cell height, and it follows the zoom: height 10 at 0.5 units per
    // pixel asks for 32 pixels.
    lf.lfHeight = static_cast<LONG>(RoundToInt64(height * 1.6 / UnitsPerPixelY));
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = (font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style() & fsItalic) ? 1 : 0;
    lf.lfUnderline = (font.Style() & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (font.Style() & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(DefaultCharsetFromCodePage());
    lf.lfOutPrecision = kTrueTypeOnlyPrecision;
    SetFace(lf, font.Name());
    font_ = lf;
    transparentText_ = true;
    DeviceTextOut(DevX((x - OriginX) * PixelsPerUnitX), DevY((y - OriginY) * PixelsPerUnitY), text);
}

// The size is fixed in points, so the text does not grow or shrink with the zoom.
void TMapSurface::DrawSmallText(const std::string& text, TColor colour, double x, double y)
{
    transparentText_ = true;
    SetFontColour(colour);
    LOGFONT lf{};
    lf.lfHeight = PointsToPixels(8, LogPixelsY());
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = static_cast<BYTE>(DefaultCharsetFromCodePage());
    SetFace(lf, "Times");
    font_ = lf;
    int dx = 0, dy = 0;
    // Applies the view rotation to the anchor; a point that overflows raises EIntOverflow here,
    // before anything is drawn.
    WorldToDevice(x, y, dx, dy);
    DeviceTextOut(dx, dy, text);
    CountPrimitive();
}

void TMapSurface::DrawGridLabel(const std::string& text, bool onYAxis, TColor colour, double value)
{
    fontColour_ = ColorToRGB(colour) & 0xFFFFFF;
    transparentText_ = true;
    LOGFONT lf{};
    lf.lfHeight = PointsToPixels(9, LogPixelsY());
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = static_cast<BYTE>(DefaultCharsetFromCodePage());
    // Labels of the y axis lie flat at the left edge; those of the x axis are turned by 90 degrees
    // and run upwards from the bottom edge. Both are shifted 13 pixels off their line.
    lf.lfEscapement = lf.lfOrientation = onYAxis ? 0 : 900;
    lf.lfOutPrecision = kTrueTypeOnlyPrecision;
    lf.lfQuality = kProofQualityFont;
    lf.lfPitchAndFamily = FIXED_PITCH;
    font_ = lf;
    if (onYAxis)
        DeviceTextOut(0, DevY((value - OriginY) * PixelsPerUnitY) - 13, text);
    else
        DeviceTextOut(DevX((value - OriginX) * PixelsPerUnitX) - 13, PixelBottom, text);
}

int TMapSurface::TextWidthInFont(const std::string& text, const TFont& font)
{
    // With no device context to measure on, the width comes from MeasureTextWidth instead.
    if (!DrawCanvas || !DrawCanvas->HandleAllocated())
        return MeasureTextWidth(font, text);
    CDC* dc = DrawCanvas->Handle();
    LOGFONT lf{};
    lf.lfHeight = font.Height();
    lf.lfWeight = FW_NORMAL;
    SetFace(lf, font.Name());
    CFont measure;
    measure.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&measure);
    const int width = dc->GetTextExtent(text).cx;
    // The old font must go back before the local font is destroyed, since GDI does not delete an
    // object that is still selected.
    dc->SelectObject(old);
    return width;
}

int GridLabelDecimals(bool exact, double /*value*/, double spacing, double unitFactor)
{
    // The spacing in label units; a zero factor counts as 1.
    const double q = spacing / (unitFactor != 0 ? unitFactor : 1);
    if (!exact) {
        // The limits sit just above 0.015, 0.15 and 1.5, so rounding noise cannot push such a
        // spacing into the coarser class. A spacing of 0.05 gets 2 decimals, 0.5 gets 1 and 25
        // gets none.
        if (q < 0.0151)
            return 3;
        if (q < 0.151)
            return 2;
        if (q < 1.51)
            return 1;
        return 0;
    }
    std::string s = FixedText(q, 3);
    int decimals = 3;
    // Stops at the decimal point, so zeros of the whole part survive: 0.25 reads "0.250" and gives
    // 2, 100 reads "100.000" and gives 0.
    while (decimals > 0 && !s.empty() && s.back() == '0') {
        s.pop_back();
        --decimals;
    }
    return decimals;
}

void TMapSurface::DrawGrid(TColor majorColour, TColor minorColour, const TGridParams& grid)
{
    const double xs = grid.XSpacing, ys = grid.YSpacing;
    // Draws nothing when lines would be closer than 10 pixels on either axis, which also bounds
    // the number of lines. The negated tests reject NaN spacings too.
    if (!(xs > 0) || !(ys > 0) || 10 * UnitsPerPixelX > xs || 10 * UnitsPerPixelY > ys)
        return;
    SetPenWidth(1);
    SetPenStyle(grid.PenStyle);
    SetDrawMode(dmCopy);
    const bool rotated = std::fabs(grid.RotationDegrees) > 0.0005;
    // The first line is the first multiple of the spacing that is not below the origin.
    std::int64_t kx = static_cast<std::int64_t>(std::ceil(OriginX / xs));
    std::int64_t ky = static_cast<std::int64_t>(std::ceil(OriginY / ys));
    // A turned window reaches past its upright bounds, so the grid starts more than one window
    // width earlier. Origin 130, width 1000 and spacing 100 move the first index from 2 to -9,
    // that is x = -900.
    if (rotated) {
        kx -= RoundToInt64(WidthX / xs) + 1;
        ky -= RoundToInt64(WidthY / ys) + 1;
    }
    const double firstX = xs * static_cast<double>(kx), firstY = ys * static_cast<double>(ky);
    // How many lines make one major step: 500 over 100 gives 5. A major spacing that rounds to no
    // whole step gives 1, which makes every line major.
    const auto cycle = [](double major, double spacing) {
        const std::int64_t n = RoundToInt64(major / spacing);
        return n > 0 ? n : 1;
    };
    const std::int64_t nx = cycle(grid.XMajorSpacing, xs), ny = cycle(grid.YMajorSpacing, ys);
    // Counts from world zero rather than from the first visible line, so major lines keep their
    // coordinates when the view moves. The remainder is made non-negative: a first line at -200
    // with spacing 100 and n = 5 starts at 3, and the count reaches 0 at x = 0.
    const auto start = [](double first, double spacing, std::int64_t n) {
        const std::int64_t k = RoundToInt64(first / spacing) % n;
        return k < 0 ? k + n : k;
    };
    const auto label = [&](const std::function<std::string(double, int)>& format, double value, double spacing,
                           double factor) {
        const int decimals = GridLabelDecimals(grid.ExactDecimals, value, spacing, factor);
        // A format function is handed the undivided value; only the fixed notation divides by the
        // unit factor.
        return format ? format(value, decimals) : FixedText(value / (factor != 0 ? factor : 1), decimals);
    };
    if (!rotated) {
        std::int64_t counter = start(firstX, xs, nx);
        for (std::int64_t i = 0;; ++i) {
            // Multiplied from the first line instead of summed, so rounding errors do not build up
            // over many lines.
            const double x = firstX + static_cast<double>(i) * xs;
            if (!(x < LimitX))
                break;
            const TColor c = counter == 0 ? majorColour : minorColour;
            DrawLineUnclipped(c, x, OriginY, x, LimitY);
            if (grid.Labels)
                DrawGridLabel(label(grid.FormatX, x, xs, grid.XUnitFactor), false, c, x);
            counter = (counter + 1) % nx;
        }
        counter = start(firstY, ys, ny);
        for (std::int64_t i = 0;; ++i) {
            const double y = firstY + static_cast<double>(i) * ys;
            if (!(y < LimitY))
                break;
            const TColor c = counter == 0 ? majorColour : minorColour;
            DrawLineUnclipped(c, OriginX, y, LimitX, y);
            if (grid.Labels)
                DrawGridLabel(label(grid.FormatY, y, ys, grid.YUnitFactor), true, c, y);
            counter = (counter + 1) % ny;
        }
    } else {
        const bool savedRotated = IsRotated;
        // The ends are turned here, so IsRotated is off during DrawLine to keep them from being
        // turned again, and is then put back. These lines run past the window, hence the clipping
        // call.
        const auto line = [&](TColor c, double x1, double y1, double x2, double y2) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            RotatePoint(ax, ay, x1, y1);
            RotatePoint(bx, by, x2, y2);
            IsRotated = false;
            DrawLine(c, ax, ay, bx, by);
            IsRotated = savedRotated;
        };
        std::int64_t counter = start(firstX, xs, nx);
        // Covers three window widths and a spacing: width 1000 and spacing 100 give 32, so 33
        // lines from the first one on. This branch draws no labels.
        const std::int64_t linesX = RoundToInt64((3 * WidthX + xs) / xs) + 1;
        for (std::int64_t k = 0; k <= linesX; ++k) {
            const double x = firstX + static_cast<double>(k) * xs;
            line(counter == 0 ? majorColour : minorColour, x, firstY, x, firstY + 3 * WidthY + ys);
            counter = (counter + 1) % nx;
        }
        counter = start(firstY, ys, ny);
        const std::int64_t linesY = RoundToInt64((3 * WidthY + ys) / ys) + 1;
        for (std::int64_t k = 0; k <= linesY; ++k) {
            const double y = firstY + static_cast<double>(k) * ys;
            line(counter == 0 ? majorColour : minorColour, firstX, y, firstX + 3 * WidthX + xs, y);
            counter = (counter + 1) % ny;
        }
    }
    SetPenStyle(0);
    SetDrawMode(dmCopy);
}

// Both arguments must be positive for the logarithm. Results are 1, 2 or 5 times a power of ten:
// with factor 1, a width of 2500 gives a = 250, power 100, doubled to 200; a width of 4000 gives a
// = 400, power 1000, halved to 500.
double ScaleBarLength(double widthX, double unitFactor)
{
    const double a = widthX / 10 / unitFactor;
    double l = std::pow(10.0, std::nearbyint(std::log10(a)));
    if (1.5 * l < a)
        l = 2 * l;
    else if (a < 0.5 * l)
        l = l / 2;
    return l;
}

void TMapSurface::DrawScaleBar()
{
    const double f = static_cast<double>(DistanceUnitFactor(GetDistanceUnits()));
    if (!(f > 0) || !(WidthX > 0))
        return;
    const double length = ScaleBarLength(WidthX, f);
    // The length goes back to metres before scaling: 200 m at 0.4 pixels per metre is an 80 pixel
    // bar.
    const int bar = static_cast<int>(RoundToInt64(f * length * PixelsPerUnitX));
    const int m = MmToPixels(5), h = MmToPixels(2.5);
    SetDrawMode(dmCopy);
    SetPenStyle(0);
    SetPenColour(PlanColours[0]);
    SetPenWidth(std::max(1, MmToPixels(0.25)));
    const int x1 = PixelRight - m - bar, x2 = PixelRight - m, y = PixelBottom - m;
    DeviceMoveTo(x1, y);
    DeviceLineTo(x2, y);
    DeviceMoveTo(x1, y - h);
    DeviceLineTo(x1, y + h);
    DeviceMoveTo(x2, y - h);
    DeviceLineTo(x2, y + h);

    LOGFONT lf{};
    lf.lfHeight = PointsToPixels(8, LogPixelsY());
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = static_cast<BYTE>(DefaultCharsetFromCodePage());
    SetFace(lf, "Arial");
    font_ = lf;
    fontColour_ = ColorToRGB(PlanColours[0]) & 0xFFFFFF;
    transparentText_ = true;
    const std::string text = FloatToStrGeneral(length, 10) + DistanceUnitSuffix();
    Target* t[2];
    const int n = Targets(t);
    for (int i = 0; i < n; ++i) {
        // The font has to be selected on each canvas before measuring, because the text height
        // depends on it.
        ApplyFont(*t[i]);
        const int textHeight = t[i]->dc->GetTextExtent(text).cy;
        // The bottom of 10000 merely leaves the box open; the top and the two bar ends place the
        // text.
        RECT r{x1, PixelBottom - textHeight + MmToPixels(1) - h, x2, 10000};
        t[i]->dc->DrawText(text, &r, DT_CENTER | DT_WORDBREAK);
    }

    if (SquareAspect)
        return;
    // The aspect triangle: its legs in the ratio of the two pixel sizes.
    const int s = MmToPixels(7);
    char ratio[32], one[32];
    std::snprintf(ratio, sizeof ratio, "%.1f", UnitsPerPixelX / UnitsPerPixelY);
    std::snprintf(one, sizeof one, "%.1f", 1.0);
    int horizontal = s, vertical = s;
    // Both numbers are printed the same way and compared as text, so ratios that round to 1.0 keep
    // equal legs. Otherwise one leg is doubled whatever the ratio, and the exact figure appears
    // only in the label: 10 against 4 doubles the vertical leg and prints 2.5.
    if (std::strcmp(ratio, one) != 0) {
        if (UnitsPerPixelY > UnitsPerPixelX)
            horizontal = 2 * s;
        else
            vertical = 2 * s;
    }
    const int bx = m, by = PixelBottom - m;
    DeviceMoveTo(bx, by);
    DeviceLineTo(bx + horizontal, by);
    DeviceLineTo(bx, by - vertical);
    DeviceLineTo(bx, by);
    for (int i = 0; i < n; ++i) {
        ApplyFont(*t[i]);
        RECT r{bx, by + 1, bx + horizontal, 10000};
        t[i]->dc->DrawText("1", &r, DT_CENTER | DT_SINGLELINE);
    }
    LOGFONT vf = lf;
    SetFace(vf, "");
    vf.lfEscapement = vf.lfOrientation = 900;
    vf.lfPitchAndFamily = FIXED_PITCH;
    vf.lfOutPrecision = kTrueTypeOnlyPrecision;
    vf.lfQuality = kProofQualityFont;
    font_ = vf;
    for (int i = 0; i < n; ++i) {
        ApplyFont(*t[i]);
        const int w = t[i]->dc->GetTextExtent(ratio).cx;
        // The turned text runs upwards from its anchor, so starting half its width below the
        // middle of the leg centres it.
        t[i]->dc->TextOut(2, by - vertical / 2 + w / 2, ratio);
    }
}

// Code kinematic quality plots.
#include "baseline/plots/tCKQualityPlot.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline/plots/tPlotSupport.h"
#include "engine/base/TempHeap.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ck_quality_plot {

// String resource numbers for LoadStr. The text of kRMSAxis is a format that takes the length
// unit; that of kRDOPAxis is used as it stands.
constexpr unsigned kRMSCaption = 5183;
constexpr unsigned kRDOPCaption = 5184;
constexpr unsigned kRMSAxis = 5185;
constexpr unsigned kRDOPAxis = 5186;

// Measures with the font selected at the time, so it must be called while the font of the text is
// in the context.
int Width(CDC& dc, const char* text) { return dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx; }

// Gives epochs the same total-seconds scale as the start of span_, so that both can be used as x
// in MapWorldPoint.
tGPSWeekTime EpochTime(const FerrixCkQualityDatum& d)
{
    return tGPSWeekTime(static_cast<std::uint16_t>(d.time.week), d.time.seconds);
}

}  // namespace ck_quality_plot

tCKQualityPlot::Geometry tCKQualityPlot::Layout(int dpiX, int dpiY)
{
    Geometry g;
    g.dpiX = dpiX;
    g.dpiY = dpiY;
    g.plotWidth = 6 * dpiX;
    g.plotHeight = static_cast<int>(2.5 * dpiY);
    g.imageWidth = static_cast<int>((6 + 1.5) * dpiX);
    g.imageHeight = static_cast<int>((2.5 + 1.5) * dpiY);
    return g;
}

tCKQualityPlot::tCKQualityPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader, int decimals)
    : span_(settings.span), interval_(settings.epochInterval), valueMaximum_(settings.valueMaximum),
      valueMinimum_(settings.valueMinimum), solutionType_(settings.solutionType), frequency_(settings.frequency),
      reader_(reader), labels_(std::make_unique<tLengthText>(decimals))
{
}

tCKQualityPlot::~tCKQualityPlot() = default;

bool tCKQualityPlot::Render(CBitmap& bitmap)
{
    // The main window's device supplies the resolution, and the bitmap is made to match it.
    CClientDC screen(AfxGetMainWnd());
    const Geometry g = Layout(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
    return PaintOnCompatibleBitmap(screen, bitmap, g.imageWidth, g.imageHeight, [&](CDC& dc) { RenderOn(dc, g); });
}

void tCKQualityPlot::RenderOn(CDC& dc, const Geometry& g)
{
    CFont font;
    CreatePlotFont(font, g.dpiY);
    CFont* oldFont = dc.SelectObject(&font);
    CPen first(PS_SOLID, 1, RGB(0, 0, 192));
    CPen second(PS_SOLID, 2, RGB(192, 0, 0));
    // Restoring this state takes the two pens, and whatever else the drawing selected, out of the
    // context before they are destroyed. The font was selected earlier and is put back separately.
    const int saved = dc.SaveDC();
    // The frame must come before the data: it moves the origin to the data area and sets the value
    // range and step that DrawData and GridLines rely on.
    DrawFrame(dc, g, first, second);
    DrawData(dc, g, first, second);
    dc.RestoreDC(saved);
    if (oldFont) dc.SelectObject(oldFont);
}

// Draws the lines strictly between minimum and maximum, no higher than upTo; the small tolerance
// keeps a line that repeated adding left just above it. A step of zero draws nothing instead of
// looping for ever. The pen is chosen anew for each line, since the zero line is solid and the
// others dotted.
void tCKQualityPlot::GridLines(CDC& dc, const Geometry& g, double upTo)
{
    const int q = g.dpiX;
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    for (double v = valueMinimum_ + valueStep_; v < valueMaximum_ && v <= upTo + 1e-9 && valueStep_ > 0.0; v += valueStep_) {
        const int y = MapWorldPoint({span_.Start().TotalSeconds(), v}).y;
        if (std::fabs(v) < 1e-6)
            dc.SelectStockObject(BLACK_PEN);
        else
            dc.SelectObject(&dotted);
        // The origin lies an eighth of an inch inside the frame, so these ends reach both frame
        // sides: at 96 dpi from -12 to 564, the full 576.
        dc.MoveTo(-q / 8, y);
        dc.LineTo(23 * q / 4 + q / 8, y);
    }
    // Takes the dotted pen out before it is destroyed; callers must select their own pen again.
    dc.SelectStockObject(BLACK_PEN);
}

void tCKQualityPlot::DrawCommonFrame(CDC& dc, const Geometry& g, unsigned caption, const char* axisTitle)
{
    using namespace ck_quality_plot;
    const int q = g.dpiX, r = g.dpiY;
    const int left = static_cast<int>(0.75 * q), top = static_cast<int>(0.75 * r);
    dc.SetViewportOrg(left, top);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(g.plotWidth / 2, g.plotHeight + 3 * r / 8, LoadStr(caption));
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(0, 0, g.plotWidth, g.plotHeight);

    const int dataHeight = g.plotHeight - r / 24;
    // From here on y is 0 at the bottom of the data area and negative above it, with the frame's
    // top edge at -dataHeight. The caption and rectangle above still use the frame's corner as
    // origin.
    dc.SetViewportOrg(left + q / 8, top + dataHeight);
    DrawTimeBand(dc, span_.Start().TotalSeconds(), span_.Length(), 23 * q / 4, r / 24, 0.0);
    // The limits are replaced by those that suit the ticks, and the step is set. Later clipping
    // and grid lines use these values, not the ones from the settings.
    plot_nice_ticks(valueMinimum_, valueMaximum_, 4, &valueMinimum_, &valueMaximum_, &valueStep_);
    plot_set_top(0);
    plot_set_bottom(-dataHeight);
    plot_set_world_min_y(valueMinimum_);
    plot_set_world_max_y(valueMaximum_);

    GridLines(dc, g, valueMaximum_);
    int last = 0;
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    for (double v = valueMinimum_ + valueStep_; v < valueMaximum_ && valueStep_ > 0.0; v += valueStep_) {
        // Adding steps can leave a tiny remainder where zero is meant; it is labelled as plain
        // zero.
        const tString label = labels_->Text(std::fabs(v) < 1e-9 ? 0.0 : v);
        dc.TextOut(-q / 6, MapWorldPoint({span_.Start().TotalSeconds(), v}).y, label.GetString());
        last = Width(dc, label.GetString());
    }
    CFont turned;
    CFont* previous = SelectTurnedFont(dc, turned);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    // The title keeps clear of the labels by the width of the last one drawn, the highest value.
    // At 96 dpi and a width of 20 it stands at -16 - (4 + 20) = -40.
    dc.TextOut(-q / 6 - (q / 24 + last), -g.plotHeight / 2, axisTitle);
    // The turned font must leave the context before it goes out of scope.
    if (previous) dc.SelectObject(previous);
}

tRMSPlot::tRMSPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader)
    : tCKQualityPlot(settings, reader, settings.valueMaximum >= 10.0 ? 2 : 3)
{
    valueMaximum_ = std::clamp(valueMaximum_, 0.1, 100.0);
}

void tRMSPlot::DrawFrame(CDC& dc, const Geometry& g, CPen& first, CPen& second)
{
    using namespace ck_quality_plot;
    const int q = g.dpiX, r = g.dpiY;
    // The legend appears only when the data mixes frequencies. It is drawn before the common
    // frame, which moves the origin, and so sets the frame's corner itself.
    if (reader_.mixedFrequency) {
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        dc.SetViewportOrg(static_cast<int>(0.75 * q), static_cast<int>(0.75 * r));
        dc.SetBkMode(TRANSPARENT);
        const tLegendContext legend;
        const tString other = LegendText(legend, 6, solutionType_);
        const tString own = LegendText(legend, frequency_, solutionType_);
        // One text height under the caption's bottom edge, so the legend forms the next line.
        const int baseline = g.plotHeight + 3 * r / 8 + metrics.tmHeight;
        const int x0 = g.plotWidth - q / 2;
        dc.SelectObject(&second);
        DrawPlusMarker(dc, x0, baseline - metrics.tmHeight / 2);
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(x0 - q / 8, baseline, other.GetString());
        // The legend is built from the right, so the left entry depends on the width of the right
        // one. At 96 dpi x0 is 528 and the right text ends at 516; if it is 80 wide, x1 is 516 -
        // 24 - 80 - 48 = 364.
        const int x1 = (x0 - q / 8) - q / 4 - Width(dc, other.GetString()) - q / 2;
        dc.SelectObject(&first);
        DrawPlusMarker(dc, x1, baseline - metrics.tmHeight / 2);
        dc.TextOut(x1 - q / 16, baseline, own.GetString());
        dc.SelectStockObject(BLACK_PEN);
    }
    const tString unit = tLengthText::UnitAbbreviation();
    DrawCommonFrame(dc, g, kRMSCaption, Format(LoadStr(kRMSAxis), unit.GetString()));
}

void tRMSPlot::DrawData(CDC& dc, const Geometry&, CPen& first, CPen& second)
{
    using namespace ck_quality_plot;
    // When the reader cannot be opened the frame stays without data, and no Close is due.
    if (!reader_.Open()) return;
    FerrixCkQualityCursor* cursor = reader_.First();
    FerrixCkQualityDatum d{};
    while (reader_.Next(cursor, d)) {
        // Epochs of the plot's own frequency get the first pen and the others the second, as in
        // the legend.
        dc.SelectObject(SolutionFrequencyOfCode(d.codes[1]) == frequency_ ? &first : &second);
        DrawClampedPlusMarker(dc, {EpochTime(d).TotalSeconds(), d.first}, valueMinimum_, valueMaximum_);
    }
    dc.SelectStockObject(BLACK_PEN);
    reader_.Close();
}

tRDOPPlot::tRDOPPlot(const tResultPlotSettings& settings, const tCKQualityReader& reader)
    : tCKQualityPlot(settings, reader, 1)
{
    // A maximum of 5 becomes 10 and one of 300 becomes 100; the tick rounding in the frame comes
    // after this.
    valueMaximum_ = std::clamp(valueMaximum_, 10.0, 100.0);
}

void tRDOPPlot::DrawFrame(CDC& dc, const Geometry& g, CPen&, CPen&)
{
    DrawCommonFrame(dc, g, ck_quality_plot::kRDOPCaption, LoadStr(ck_quality_plot::kRDOPAxis));
}

void tRDOPPlot::DrawData(CDC& dc, const Geometry& g, CPen& first, CPen&)
{
    using namespace ck_quality_plot;
    if (!reader_.Open()) return;
    dc.SelectObject(&first);
    FerrixCkQualityCursor* cursor = reader_.First();
    FerrixCkQualityDatum d{};
    bool started = false;
    tPlotPoint previous;
    int previousCount = 0;
    while (reader_.Next(cursor, d)) {
        const tPlotPoint point{EpochTime(d).TotalSeconds(), d.second};
        if (!started) {
            dc.MoveTo(MapWorldPoint(point));
            started = true;
        } else {
            // The band of the satellites beyond the four a position needs.
            const double band = std::max(previousCount - 4, 0);
            if (band > 0.0) {
                // Redrawing the grid moves the current position, from which the curve must go on,
                // so it is kept here and put back after the band.
                const CPoint at = dc.GetCurrentPosition();
                const CPoint a = MapWorldPoint({previous.x, band}), b = MapWorldPoint({point.x, 0.0});
                dc.SelectStockObject(NULL_PEN);
                dc.SelectStockObject(LTGRAY_BRUSH);
                // Rectangle leaves out its right and bottom edges, hence the added 1; the corners
                // are sorted because it is not known here which mapped y is smaller.
                dc.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
                dc.SelectStockObject(NULL_BRUSH);
                const int mode = dc.SetBkMode(TRANSPARENT);
                // The fill has covered the grid lines up to the band's height, so those are drawn
                // again. The transparent mode lets the grey show through the gaps of the dots.
                GridLines(dc, g, band);
                dc.SetBkMode(mode);
                dc.SelectObject(&first);
                dc.MoveTo(at);
            }
            tPlotPoint crossing;
            // With a maximum of 10, going from 8 to 12 draws up to the crossing at 10, 12 to 15
            // only moves on, and 15 to 6 starts again at the crossing.
            const bool bothAbove = ClipAtTop(previous, point, valueMaximum_, crossing);
            if (bothAbove) {
                dc.MoveTo(MapWorldPoint(point));
            } else if (point.y > valueMaximum_) {
                dc.LineTo(MapWorldPoint(crossing));
            } else if (previous.y > valueMaximum_) {
                CPoint below = MapWorldPoint(crossing);
                // The curve comes back in one device unit below the crossing.
                below.y += 1;
                dc.MoveTo(below);
                dc.LineTo(MapWorldPoint(point));
            } else {
                dc.LineTo(MapWorldPoint(point));
            }
        }
        // Kept even when nothing was drawn, because the next clip and band need the epoch just
        // before.
        previous = point;
        previousCount = d.count;
    }
    dc.SelectStockObject(BLACK_PEN);
    reader_.Close();
}

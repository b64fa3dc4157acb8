// Residual images of one satellite.
#include "baseline/plots/tResidualPlot.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline/plots/tPlotSupport.h"
#include "engine/base/TempHeap.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace residual_plot {

constexpr unsigned kTitle = 5172;
constexpr unsigned kAxisOne = 5174;
constexpr unsigned kAxisTwo = 5175;
constexpr unsigned kMean = 5179;
constexpr unsigned kDeviation = 5180;
constexpr unsigned kMinimum = 5181;
constexpr unsigned kMaximum = 5182;
// The same marker value that tLengthText::Text tests for, so a statistic set to it prints as the
// display null text.
constexpr double kNull = 1e308;

// The width depends on the font selected at the time, so text must be measured with the font that
// draws it.
int Width(CDC& dc, const char* text) { return dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx; }

}  // namespace residual_plot

tResidualPlot::Geometry tResidualPlot::Layout(int dpiX, int dpiY)
{
    Geometry g;
    g.dpiX = dpiX;
    g.dpiY = dpiY;
    g.plotWidth = 6 * dpiX;
    g.plotHeight = 2 * dpiY;
    // The margin is three quarters of an inch on each side, hence twice the resolution. At 96 dpi
    // the plot is 576 by 192 pixels and the image 720 by 336.
    g.imageWidth = g.plotWidth + static_cast<int>((2 * dpiX) * 0.75);
    g.imageHeight = g.plotHeight + static_cast<int>((2 * dpiY) * 0.75);
    return g;
}

// The value limits taken from the settings are only a starting range; DrawFrame replaces them with
// tick values. Labels get two decimals when the maximum reaches 10 and three below that.
tResidualPlot::tResidualPlot(const tResultPlotSettings& settings, const tResidualSeries& series)
    : window_(settings.span), epochInterval_(settings.epochInterval), axisMaximum_(settings.valueMaximum),
      axisMinimum_(settings.valueMinimum), solutionType_(settings.solutionType), frequency_(settings.frequency),
      series_(series), observableA_(series.ObservableA()), observableB_(series.ObservableB()),
      lengths_(std::make_unique<tLengthText>(settings.valueMaximum >= 10.0 ? 2 : 3))
{
}

tResidualPlot::~tResidualPlot() = default;

// A negative second observable means there is none, and one equal to the first adds nothing to
// tell apart. In both cases the legend is left out and the axis title names one signal.
bool tResidualPlot::TwoObservables() const { return observableB_ >= 0 && observableB_ != observableA_; }

bool tResidualPlot::Draw(CBitmap& bitmap)
{
    CClientDC screen(AfxGetMainWnd());
    const Geometry g = Layout(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
    return PaintOnCompatibleBitmap(screen, bitmap, g.imageWidth, g.imageHeight, [&](CDC& dc) { Render(dc, g); });
}

void tResidualPlot::Render(CDC& dc, const Geometry& g)
{
    CFont font;
    CreatePlotFont(font, g.dpiY);
    CFont* oldFont = dc.SelectObject(&font);
    // The state is saved with the plot font already selected, so RestoreDC undoes the changes of
    // origin, pen, brush and alignment but keeps that font. The old font is then selected again so
    // that the local one can be deleted.
    const int saved = dc.SaveDC();
    // The order matters: DrawFrame sets the transform and value axis that DrawPoints maps with,
    // and DrawPoints computes the figures that DrawStatistics prints.
    DrawFrame(dc, g);
    DrawPoints(dc, g);
    DrawStatistics(dc, g);
    dc.RestoreDC(saved);
    if (oldFont) dc.SelectObject(oldFont);
}

void tResidualPlot::DrawFrame(CDC& dc, const Geometry& g)
{
    using namespace residual_plot;
    const int q = g.dpiX, r = g.dpiY;
    const int left = static_cast<int>(0.75 * q), top = static_cast<int>(0.75 * r);
    CPen penA(PS_SOLID, 1, RGB(0, 0, 192));
    CPen penB(PS_SOLID, 2, RGB(192, 0, 0));
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    // From here on coordinates count from the plot's upper left corner, not from the image's.
    dc.SetViewportOrg(left, top);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(g.plotWidth / 2, g.plotHeight + 3 * r / 8, Format(LoadStr(kTitle), series_.Satellite()));
    dc.SelectStockObject(BLACK_PEN);
    // The hollow brush makes Rectangle draw the outline alone.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(0, 0, g.plotWidth, g.plotHeight);

    const tLegendContext legend;
    const tString textA = LegendText(legend, frequency_, solutionType_);
    const tString textB = LegendText(legend, 6, solutionType_);
    if (TwoObservables()) {
        // The legend is laid out from right to left, since each marker's place depends on the
        // width of the text to its right. At 96 dpi with a plot width of 576, the second marker is
        // at 528 and its text ends at 516; if that text is 100 wide, the first marker is at 516 -
        // 24 - 100 - 48 = 344.
        const int baseline = g.plotHeight + 3 * r / 8 + metrics.tmHeight;
        const int x0 = g.plotWidth - q / 2;
        dc.SelectObject(&penB);
        DrawPlusMarker(dc, x0, baseline - metrics.tmHeight / 2);
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(x0 - q / 8, baseline, textB.GetString());
        const int x1 = (x0 - q / 8) - q / 4 - Width(dc, textB.GetString()) - q / 2;
        dc.SelectObject(&penA);
        DrawPlusMarker(dc, x1, baseline - metrics.tmHeight / 2);
        dc.TextOut(x1 - q / 16, baseline, textA.GetString());
        // A stock pen is selected so that penA and penB are no longer in use by the DC when they
        // are destroyed.
        dc.SelectStockObject(BLACK_PEN);
    }

    // The data area, its time band and the common value scale.
    const int dataWidth = 23 * q / 4;
    // The strip left free under the data area has the height of the time band: at 96 dpi, 188
    // pixels of data and 4 of band.
    const int dataHeight = g.plotHeight - r / 24;
    // The origin moves to the lower left corner of the data area, with an eighth of an inch of
    // room at the side. The band lies below it at positive y, and the data above it at negative y.
    dc.SetViewportOrg(left + q / 8, top + dataHeight);
    DrawTimeBand(dc, window_.Start().TotalSeconds(), window_.Length(), dataWidth, r / 24, 0.0);
    double low = axisMinimum_, high = axisMaximum_;
    // Residuals all equal (or none) give no range to scale: widen it a little.
    if (!(high > low)) {
        // A single value of 2.0 becomes the range 1.98 to 2.02; for values near zero the floor of
        // 0.001 still leaves a range.
        const double widen = std::max(0.001, 0.01 * std::fabs(high));
        low -= widen;
        high += widen;
    }
    // The limits are overwritten with the tick range, so DrawPoints clamps to the axis as drawn
    // and a second drawing starts from these values.
    plot_nice_ticks(low, high, 4, &axisMinimum_, &axisMaximum_, &axisStep_);
    // DrawTimeBand has set the whole transform for the band, so the vertical part is replaced only
    // after it. The time axis it left on x is kept for the points.
    plot_set_top(0);
    plot_set_bottom(-dataHeight);
    plot_set_world_min_y(axisMinimum_);
    plot_set_world_max_y(axisMaximum_);

    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    int widest = 0;
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    // The loop begins one step above the minimum and ends before the maximum, so neither edge gets
    // a line or label. The step test guards against an endless loop.
    for (double v = axisMinimum_ + axisStep_; v < axisMaximum_ && axisStep_ > 0.0; v += axisStep_) {
        const int y = MapWorldPoint({window_.Start().TotalSeconds(), v}).y;
        // Repeated adding can leave the zero line slightly off zero, hence a tolerance and not an
        // equality test; this line is solid and the others are dotted.
        if (std::fabs(v) < 1e-6)
            dc.SelectStockObject(BLACK_PEN);
        else
            dc.SelectObject(&dotted);
        dc.MoveTo(-q / 8, y);
        dc.LineTo(dataWidth + q / 8, y);
        // A tiny negative remainder is replaced by 0.0, so that it is not labelled as minus zero.
        const tString label = lengths_->Text(std::fabs(v) < 1e-9 ? 0.0 : v);
        dc.TextOut(-q / 6, y, label.GetString());
        widest = std::max(widest, Width(dc, label.GetString()));
    }
    dc.SelectStockObject(BLACK_PEN);

    // The axis title, turned upwards, left of the widest label.
    CFont turned;
    CFont* previous = SelectTurnedFont(dc, turned);
    const tString unit = tLengthText::UnitAbbreviation();
    const char* title = TwoObservables() ? Format(LoadStr(kAxisTwo), textA.GetString(), textB.GetString(), unit.GetString())
                                         : Format(LoadStr(kAxisOne), textA.GetString(), unit.GetString());
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(-q / 6 - widest - q / 24, -dataHeight / 2, title);
    // The turned font must leave the DC before it goes out of scope.
    if (previous) dc.SelectObject(previous);
}

void tResidualPlot::DrawPoints(CDC& dc, const Geometry& g)
{
    using namespace residual_plot;
    CPen penA(PS_SOLID, 1, RGB(0, 0, 192));
    CPen penB(PS_SOLID, 2, RGB(192, 0, 0));
    count_ = 0;
    double sum = 0.0, squares = 0.0;
    // The extremes start at the opposite ends of the double range, so the first residual replaces
    // both.
    double minimum = 1.7976931348623157e308, maximum = -1.7976931348623157e308;
    // If the series cannot be opened, the count stays 0 and the statistics become null below.
    if (series_.Open()) {
        FerrixResidualCursor* cursor = series_.First();
        FerrixResidual record{};
        // A reference time equal to the null time means that no epoch is to be ringed.
        const bool reference = reference_.Differs(gNullGPSWeekTime);
        while (series_.Next(cursor, record)) {
            const tGPSWeekTime time(static_cast<std::uint16_t>(record.time.week), record.time.seconds);
            const tPlotPoint point{time.TotalSeconds(), record.residual};
            const CPoint device = MapWorldPoint(point);
            if (reference) {
                // The tolerance is a global, so it is narrowed to 0.001 just for this comparison
                // and put back before anything else compares times. It is put back as a magnitude,
                // without a sign.
                const double saved = gTimeTolerance;
                gTimeTolerance = 0.001;
                const bool equal = time.Equals(reference_);
                gTimeTolerance = std::fabs(saved);
                if (equal) {
                    // The ring is drawn before the marker, so the marker lies on top of it.
                    dc.SelectStockObject(BLACK_PEN);
                    dc.SelectStockObject(NULL_BRUSH);
                    dc.Ellipse(device.x - g.dpiX / 8, device.y - g.dpiY / 8, device.x + g.dpiX / 8, device.y + g.dpiY / 8);
                }
            }
            // Any key other than the first observable's gets the second pen.
            dc.SelectObject(record.key == observableA_ ? &penA : &penB);
            DrawClampedPlusMarker(dc, point, axisMinimum_, axisMaximum_);
            ++count_;
            // The sums take the residual itself, not the clamped position of its marker, and pool
            // both observables.
            sum += record.residual;
            squares += record.residual * record.residual;
            minimum = std::min(minimum, record.residual);
            maximum = std::max(maximum, record.residual);
        }
        series_.Close();
    }
    dc.SelectStockObject(BLACK_PEN);
    if (count_ >= 2) {
        mean_ = sum / count_;
        // This is the sum of squared deviations, expanded so that one pass over the records is
        // enough, divided by n - 1. Residuals 1 and 3 give a mean of 2 and (10 - 16 + 8) / 1 = 2,
        // so about 1.414. Rounding can leave a tiny negative value, which the zero floor keeps
        // from the square root.
        deviation_ = std::sqrt(std::max(0.0, (squares - 2 * mean_ * sum + mean_ * mean_ * count_) / (count_ - 1)));
    } else {
        // With one residual the sum is the mean, and n - 1 would be a division by zero.
        mean_ = sum;
        deviation_ = 0.0;
    }
    // Without a residual there are no extremes, and no statistics to show.
    if (count_ == 0) {
        mean_ = deviation_ = minimum_ = maximum_ = kNull;
    } else {
        minimum_ = minimum;
        maximum_ = maximum;
    }
}

void tResidualPlot::DrawStatistics(CDC& dc, const Geometry& g)
{
    using namespace residual_plot;
    const int q = g.dpiX, r = g.dpiY;
    // DrawFrame left the origin at the data area, so it is set back to the plot's corner and the
    // negative y below falls above the plot.
    dc.SetViewportOrg(static_cast<int>(0.75 * q), static_cast<int>(0.75 * r));
    const tString texts[4] = {Format(LoadStr(kMean), lengths_->Text(mean_).GetString()),
                              Format(LoadStr(kDeviation), lengths_->Text(deviation_).GetString()),
                              Format(LoadStr(kMinimum), lengths_->Text(minimum_).GetString()),
                              Format(LoadStr(kMaximum), lengths_->Text(maximum_).GetString())};
    int total = 0;
    for (const tString& t : texts) total += Width(dc, t.GetString());
    // Four texts have three gaps between them. At 96 dpi with texts of 400 pixels in total, (576 -
    // 24 - 400) / 3 gives gaps of 50.
    const int space = (g.plotWidth - q / 4 - total) / 3;
    int x = q / 8;
    dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    for (const tString& t : texts) {
        dc.TextOut(x, -r / 16, t.GetString());
        x += Width(dc, t.GetString()) + space;
    }
}

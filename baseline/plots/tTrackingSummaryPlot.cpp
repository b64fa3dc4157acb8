// Satellite tracking summary images.
#include "baseline/plots/tTrackingSummaryPlot.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline/plots/tPlotSupport.h"
#include "baseline/readers/tBaselineTracking.h"
#include "engine/base/TempHeap.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"

#include <cstring>
#include <vector>

namespace tracking_summary {

// Draws a baseline's satellite tracking as a picture, with one row per satellite and a line for
// each of two signal kinds. Draw measures the screen, sizes the image with Layout and has Render
// paint it; Render selects the plot font, then calls DrawFrame and DrawRows. That order matters,
// because DrawFrame ends with the time band, which sets the horizontal mapping DrawRows places its
// spans with. Horizontal positions are fractions of the resolution, while each satellite takes 8
// world units vertically.
constexpr unsigned kTracked = 5157;
constexpr unsigned kHalfCycle = 5158;
constexpr unsigned kUsed = 5159;
constexpr unsigned kTitle = 5160;
constexpr unsigned kCombined = 5161;
constexpr unsigned kSV = 5162;
constexpr unsigned kSatellite = 5163;
constexpr unsigned kFirstRow = 5164;
constexpr unsigned kSecondRow = 5165;

// The pen stays selected on return, so a caller must select another one before a local pen is
// destroyed.
void Line(CDC& dc, int x, int y, int length, CPen* pen)
{
    dc.SelectObject(pen);
    dc.MoveTo(x, y);
    dc.LineTo(x + length, y);
}

// A box of world corners without outline in the light grey stock brush.
void GreyBox(CDC& dc, CPoint a, CPoint b)
{
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(LTGRAY_BRUSH);
    // Mapped corners may come in either order, so they are sorted. The extra pixel offsets GDI
    // drawing a Rectangle one pixel smaller when the pen is null. The null pen is still selected
    // on return.
    dc.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    dc.SelectStockObject(NULL_BRUSH);
}

}  // namespace tracking_summary

// Rounding the row height down to a multiple of 6 makes its third and half exact: text 16 high
// gives rows of 24, a gap of 8 and half rows of 12. Five rows at 96 dpi then make a plot of 576 by
// 5 * 32 + 24 + 12 = 196 and, with margins of 0.75 inch, an image of 720 by 340. Text under 4
// pixels gives rows of height 0.
tTrackingSummaryPlot::Geometry tTrackingSummaryPlot::Layout(int dpiX, int dpiY, int textHeight, int rows)
{
    Geometry g;
    g.dpiX = dpiX;
    g.dpiY = dpiY;
    g.rows = rows;
    g.rowHeight = ((textHeight * 3) / 2 / 6) * 6;
    g.gap = g.rowHeight / 3;
    g.halfRow = g.rowHeight / 2;
    g.plotWidth = 6 * dpiX;
    g.plotHeight = rows * (g.rowHeight + g.gap) + g.rowHeight + g.gap * 3 / 2;
    g.imageWidth = g.plotWidth + static_cast<int>((2 * dpiX) * 0.75);
    g.imageHeight = g.plotHeight + static_cast<int>((2 * dpiY) * 0.75);
    return g;
}

bool tTrackingSummaryPlot::Draw(CBitmap& bitmap, int source)
{
    if (!tracking_) return false;
    CClientDC screen(AfxGetMainWnd());
    TEXTMETRIC metrics{};
    screen.GetTextMetrics(&metrics);
    // Row sizes follow the font of the screen's context, not the plot font that Render selects
    // later.
    const Geometry g = Layout(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY), metrics.tmHeight,
                              static_cast<int>(tracking_->SVNumbers().size()));
    return PaintOnCompatibleBitmap(screen, bitmap, g.imageWidth, g.imageHeight, [&](CDC& dc) { Render(dc, g, source); });
}

// Needs a non-null tracking_, which Draw checks beforehand, and no more geometry rows than
// SVNumbers returns, since both drawing methods index that list by row.
void tTrackingSummaryPlot::Render(CDC& dc, const Geometry& g, int source) const
{
    CFont font;
    CreatePlotFont(font, g.dpiY);
    CFont* oldFont = dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    // Saved after the font is selected, so RestoreDC undoes the viewport, alignment and pens but
    // keeps the font, which is deselected before it is destroyed.
    const int saved = dc.SaveDC();
    DrawFrame(dc, g, source, metrics.tmHeight);
    DrawRows(dc, g, source);
    dc.RestoreDC(saved);
    if (oldFont) dc.SelectObject(oldFont);
}

void tTrackingSummaryPlot::DrawFrame(CDC& dc, const Geometry& g, int source, int fontHeight) const
{
    using namespace tracking_summary;
    const int q = g.dpiX;
    const int left = static_cast<int>(0.75 * g.dpiX), top = static_cast<int>(0.75 * g.dpiY);
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen thick(PS_SOLID, 2, RGB(255, 0, 0));
    dc.SetViewportOrg(left, top);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(0, 0, g.plotWidth, g.plotHeight);
    dc.MoveTo(q / 2, 0);
    dc.LineTo(q / 2, g.plotHeight);
    dc.MoveTo(0, g.rowHeight);
    dc.LineTo(g.plotWidth, g.rowHeight);

    // Legend under the plot, right to left.
    const int y = g.plotHeight + g.rowHeight + g.gap;
    // The running right edge of the legend. At 96 dpi the red sample spans 528 to 576 and its text
    // ends at 522; the next entry starts 24 pixels left of that text.
    int right = g.plotWidth;
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    Line(dc, right - q / 2, y + g.rowHeight / 2 - 1, q / 2, &thick);
    right -= q / 2 + q / 16;
    const char* half = LoadStr(kHalfCycle);
    dc.TextOut(right, y, half);
    right -= dc.GetTextExtent(half, static_cast<int>(std::strlen(half))).cx + q / 4;
    Line(dc, right - q / 2, y + g.rowHeight / 2 - 1, q / 2, &thin);
    right -= q / 2 + q / 16;
    const char* tracked = LoadStr(kTracked);
    dc.TextOut(right, y, tracked);
    right -= dc.GetTextExtent(tracked, static_cast<int>(std::strlen(tracked))).cx + q / 4;
    if (source == 2) {
        GreyBox(dc, CPoint(right - q / 2, y), CPoint(right, y + g.rowHeight));
        dc.TextOut(right - 9 * q / 16, y, LoadStr(kUsed));
    }
    // Releases the local pens before they are destroyed and replaces the null pen GreyBox leaves.
    dc.SelectStockObject(BLACK_PEN);

    // Title row and satellite labels.
    const int centre = (g.rowHeight - fontHeight) / 2;
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(q / 4, centre, LoadStr(kSV));
    const tString name = source == 0 ? tracking_->fromName : source == 1 ? tracking_->toName : tString(LoadStr(kCombined));
    dc.TextOut(13 * q / 4, centre, Format(LoadStr(kTitle), name.GetString()));
    const std::vector<int> satellites = tracking_->SVNumbers();
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int i = 0; i < g.rows; ++i)
        dc.TextOut(q / 4, (g.rowHeight + g.gap) * (i + 1) + centre, Format(LoadStr(kSatellite), satellites[i]));

    // L1 and L2 under each label, in a font of half the height.
    LOGFONT log{};
    if (CFont* current = dc.GetCurrentFont()) current->GetLogFont(&log);
    log.lfHeight /= 2;
    CFont small;
    small.CreateFontIndirect(&log);
    CFont* previous = dc.SelectObject(&small);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    // SetViewportOrg replaces the previous origin, so the margins are added again. At 96 dpi the
    // satellite labels end at 24, these labels centre on 36, the divider is at 48 and the data
    // begins at 60.
    dc.SetViewportOrg(3 * q / 8 + left, g.rowHeight + g.gap + top);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    for (int i = 0; i < g.rows; ++i) {
        const int rowTop = i * (g.rowHeight + g.gap);
        dc.TextOut(0, rowTop + (g.halfRow - metrics.tmHeight) / 2, LoadStr(kFirstRow));
        dc.TextOut(0, rowTop + g.halfRow + (g.halfRow - metrics.tmHeight) / 2, LoadStr(kSecondRow));
    }
    if (previous) dc.SelectObject(previous);

    // Time band; it sets the horizontal mapping of the data area.
    const tTimeSpan window = tracking_->Window();
    dc.SetViewportOrg(5 * q / 8 + left, g.plotHeight + top - g.gap * 2 / 3);
    DrawTimeBand(dc, window.Start().TotalSeconds(), window.Length(), 6 * q - 3 * q / 4, g.gap * 2 / 3, 8.0 * g.rows);
}

void tTrackingSummaryPlot::DrawRows(CDC& dc, const Geometry& g, int source) const
{
    using namespace tracking_summary;
    const int q = g.dpiX;
    const int left = static_cast<int>(0.75 * g.dpiX), top = static_cast<int>(0.75 * g.dpiY);
    dc.SetViewportOrg(5 * q / 8 + left, g.rowHeight + g.gap + top);
    // With rows of 24 and a gap of 8, a world unit is 4 pixels high. At 96 dpi the data is 504
    // wide and ends at 564, 12 pixels inside the frame.
    plot_set_device_rect(0, 0, 6 * q - 3 * q / 4, (g.rowHeight + g.gap) * g.rows);

    if (reference_.Differs(gNullGPSWeekTime)) {
        const double t = reference_.TotalSeconds();
        // Two units above the first row is the line under the title, and the later shift by one
        // pixel keeps the box off it. Grey goes down first so that the tracking lines stay visible
        // on it.
        CPoint a = MapWorldPoint({t, -2.0}), b = MapWorldPoint({t, 8.0 * g.rows});
        a.x -= q / 32;
        b.x += q / 32;
        a.y += 1;
        GreyBox(dc, a, b);
    }
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen thick(PS_SOLID, 2, RGB(255, 0, 0));
    const std::vector<int> satellites = tracking_->SVNumbers();
    for (int i = 0; i < g.rows; ++i) {
        const int s = satellites[i];
        const double base = 8.0 * i;
        if (source == 2) {
            // The boxes surround the lines drawn below: for the first satellite 0 to 4 around the
            // line at 2, and 3.5 to 7 around the line at 4.
            for (int kind : {1, 2})
                if (const tSVSpanList* used = tracking_->FindSVSpanList(svsUsed, kind, s))
                    for (const tFlaggedTimeSpan& span : *used)
                        GreyBox(dc, MapWorldPoint({span.Start().TotalSeconds(), kind == 1 ? base : base + 3.5}),
                                MapWorldPoint({span.End().TotalSeconds(), kind == 1 ? base + 4.0 : base + 7.0}));
        }
        for (int kind : {1, 2}) {
            const tSVSpanList* list = tracking_->FindSVSpanList(source, kind, s);
            if (!list) continue;
            const double y = kind == 1 ? base + 2.0 : base + 4.0;
            // World rows grow downwards: the kind 1 tick goes up, the kind 2 tick down.
            const double tick = kind == 1 ? -1.0 : 1.0;
            for (const tFlaggedTimeSpan& span : *list) {
                // Selected for each span, because the grey boxes leave a null pen; a marked span
                // of kind 1 stays thin and black.
                dc.SelectObject(kind == 2 && span.KindMark ? &thick : &thin);
                const double start = span.Start().TotalSeconds();
                if (span.StartMark) {
                    dc.MoveTo(MapWorldPoint({start, y}));
                    dc.LineTo(MapWorldPoint({start, y + tick}));
                }
                // The tick moved the current position, so the line starts again from the span's
                // start.
                dc.MoveTo(MapWorldPoint({start, y}));
                dc.LineTo(MapWorldPoint({start + span.Length(), y}));
            }
        }
    }
    dc.SelectStockObject(BLACK_PEN);
}

// Plot support of the result graphs.
#include "baseline/plots/tPlotSupport.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline/readers/tGPSWeekTime.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace plot_support {

constexpr unsigned kStartLabel = 5166;
constexpr unsigned kStepHours = 5169;
constexpr unsigned kStepMinutes = 5170;
constexpr unsigned kStepSeconds = 5171;
constexpr unsigned kLegend = 5176;
constexpr unsigned kFrequencyWords = 5177;
constexpr unsigned kTypeWords = 5178;
// The OLE date of the GPS epoch, 6 January 1980.
constexpr double kGPSEpochDate = 29226.0;
// Seconds, like the start and length that TimeBandScale applies it to.
constexpr double kEmptySpan = 10.0;

// The clock time of seconds since the GPS epoch through the date converter, "hh:mm:ss".
tString ClockText(double seconds)
{
    // An exception from the converter library must not stop the drawing: it is swallowed here, and
    // the arithmetic below supplies the text instead.
    try {
        std::unique_ptr<tTypedConverterBase<double>> copy;
        if (const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(static_cast<tSurveyFieldTypes>(82)))
            copy.reset(registered->Clone());
        else
            copy.reset(new tTypeConverter<double, tCOMDateTimeConverter>(static_cast<tSurveyFieldTypes>(82),
                                                                         new tCOMDateTimeConverter()));
        // Working on a clone keeps the format set below from changing the registered converter
        // that other code shares. The kind check is what makes the static_cast to the date
        // converter valid.
        tCOMConverterAbs<double>* component = copy->Component();
        if (component && component->IsKindOf(kCvtDateTimeConverter)) {
            auto* dates = static_cast<tCOMDateTimeConverter*>(component);
            dates->PutStandardFormat(-1);
            dates->PutFormat("hh:mm:ss");
            tString text;
            // An OLE date counts days, so seconds are divided by 86400: 43200 seconds give
            // 29226.5, noon on the epoch's day. A failed or empty conversion falls through to the
            // plain text.
            if (dates->ToString(kGPSEpochDate + seconds / 86400.0, text) && !text.IsEmpty()) return text;
        }
    } catch (...) {
    }
    // Without the converter component: the time of day in whole seconds.
    const long day = static_cast<long>(std::fmod(std::floor(seconds), 86400.0));
    char text[16];
    // A second of day of 45296 gives 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, so
    // "12:34:56".
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", day / 3600, day / 60 % 60, day % 60);
    return tString(text);
}

// The two axes map independently, so the zero y has no effect on the result. The world window and
// device rectangle must be set before the call.
int DeviceX(double t) { return MapWorldPoint({t, 0.0}).x; }

}  // namespace plot_support

int ScaleRounded(int value, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    // The product is formed in 64 bits because two large ints can overflow an int. Adding half the
    // denominator to the magnitudes before dividing rounds halves away from zero: 5 * 1 / 2 gives
    // (5 + 1) / 2 = 3, and -5 gives -3. A zero denominator has already returned -1.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = std::llabs(denominator) / 2;
    const long long rounded = (product >= 0) == (denominator > 0) ? (std::llabs(product) + half) / std::llabs(denominator)
                                                                  : -((std::llabs(product) + half) / std::llabs(denominator));
    return static_cast<int>(rounded);
}

CPoint MapWorldPoint(const tPlotPoint& world)
{
    const PlotWindow& w = plot_window();
    // With a world extent of 0 to 100 on device 0 to 500 the scale is 5, so x = 25 lands on 125.
    // An empty extent takes scale 0 instead of dividing by zero, which puts every point at the
    // left or top value.
    const double xScale = w.x_max == w.x_min ? 0.0 : (w.right - w.left) / (w.x_max - w.x_min);
    const double yScale = w.y_max == w.y_min ? 0.0 : (w.bottom - w.top) / (w.y_max - w.y_min);
    // Far outside the device a point is kept at a large distance rather than overflowing.
    const auto device = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    // The offset is taken from the world minimum, so the y minimum falls on the device top value.
    // A graph that wants larger values higher up sets a bottom that is less than its top, as the
    // residual plot does.
    return CPoint(device((world.x - w.x_min) * xScale + w.left), device((world.y - w.y_min) * yScale + w.top));
}

tTimeBandScale TimeBandScale(double start, double length)
{
    // One epoch has no length: a short band around it, so that the scale has a range.
    if (!(length > 0.0)) {
        // The negated test above also sends a negative or NaN length here. A start of 1000 with no
        // length becomes the span 995 to 1005.
        start -= plot_support::kEmptySpan / 2;
        length = plot_support::kEmptySpan;
    }
    const double end = start + length;
    tTimeBandScale s;
    // Each coarser try starts again from the raw span in its own unit, so the ticks fall on round
    // minutes or hours and not on multiples of a seconds step. The results are turned back into
    // seconds, the unit of all three members on return.
    plot_nice_ticks(start, end, 8, &s.first, &s.last, &s.step);
    if (s.step > 25.0) {
        plot_nice_ticks(start / 60.0, end / 60.0, 8, &s.first, &s.last, &s.step);
        if (s.step > 25.0) {
            plot_nice_ticks(start / 3600.0, end / 3600.0, 8, &s.first, &s.last, &s.step);
            // Hours become minutes here, and the shared block below turns minutes into seconds: a
            // step of 2 hours goes to 120 and then to 7200.
            s.first *= 60.0;
            s.last *= 60.0;
            s.step *= 60.0;
        }
        s.first *= 60.0;
        s.last *= 60.0;
        s.step *= 60.0;
    }
    return s;
}

void DrawTimeBand(CDC& dc, double start, double length, int width, int bandHeight, double valueTop)
{
    using namespace plot_support;
    const tTimeBandScale s = TimeBandScale(start, length);
    // The transform has to be in place before the first DeviceX call. It stays set afterwards, and
    // callers rely on its x range to place their data on the same time axis.
    plot_set_world_window(s.first, 0.0, s.last, valueTop);
    plot_set_device_rect(0, 0, width, bandHeight);
    const int w = dc.GetDeviceCaps(LOGPIXELSX) / 8;
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(DeviceX(s.first) - w, 0, DeviceX(s.first), bandHeight);
    bool white = true;
    bool labelled = false;
    // The step test keeps a zero step from looping forever. The colour flips with each block, and
    // its value after the loop decides the colour of the closing block.
    for (double t = s.first; t < s.last && s.step > 0.0; t += s.step, white = !white) {
        if (!labelled) {
            // The clock time and seconds of week belong to the scale's first tick, where the band
            // begins, which need not equal the start passed in.
            const tString clock = ClockText(s.first);
            const long weekSeconds = static_cast<long>(tGPSWeekTime::FromTotalSeconds(s.first).Seconds());
            dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.TextOut(0, 2 * bandHeight, Format(LoadStr(kStartLabel), clock.GetString(), weekSeconds));
            labelled = true;
        }
        dc.SelectStockObject(white ? WHITE_BRUSH : BLACK_BRUSH);
        // The last block is cut at the end of the scale, so an accumulated step cannot run past
        // it.
        dc.Rectangle(DeviceX(t), 0, DeviceX(std::min(t + s.step, s.last)), bandHeight);
    }
    dc.SelectStockObject(white ? WHITE_BRUSH : BLACK_BRUSH);
    dc.Rectangle(DeviceX(s.last), 0, DeviceX(s.last) + w + 1, bandHeight);
    // The unit follows the size of the step, not the unit in which the ticks were found: half an
    // hour is 1800 seconds and is written as 30 with the minutes text.
    const char* step = s.step >= 3600.0 ? Format(LoadStr(kStepHours), static_cast<int>(s.step / 3600.0))
                       : s.step >= 60.0 ? Format(LoadStr(kStepMinutes), static_cast<int>(s.step / 60.0))
                                        : Format(LoadStr(kStepSeconds), static_cast<int>(s.step));
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(width, 2 * bandHeight, step);
}

bool ClipAtTop(const tPlotPoint& previous, const tPlotPoint& current, double top, tPlotPoint& point)
{
    const bool previousAbove = previous.y > top;
    const bool currentAbove = current.y > top;
    point = current;
    // A value equal to the top counts as not above it. True therefore means that both ends are
    // strictly outside the range.
    if (previousAbove && currentAbove) return true;
    if (previousAbove != currentAbove) {
        // The crossing is interpolated along the segment: from (0, 4) to (10, 12) with a top of
        // 10, x is 0 + (10 - 4) * 10 / 8 = 7.5, so the point becomes (7.5, 10).
        point.y = top;
        point.x = current.y == previous.y
                      ? previous.x
                      : previous.x + (top - previous.y) * (current.x - previous.x) / (current.y - previous.y);
    }
    return false;
}

void DrawPlusMarker(CDC& dc, int x, int y)
{
    const int ax = dc.GetDeviceCaps(LOGPIXELSX) / 20;
    const int ay = dc.GetDeviceCaps(LOGPIXELSY) / 20;
    dc.MoveTo(x - ax, y);
    dc.LineTo(x + ax, y);
    dc.MoveTo(x, y - ay);
    dc.LineTo(x, y + ay);
    // LineTo leaves the current position at the end of the last arm, so it is moved back to the
    // centre.
    dc.MoveTo(x, y);
}

void DrawClampedPlusMarker(CDC& dc, const tPlotPoint& point, double low, double high)
{
    const CPoint p = MapWorldPoint(point);
    const int a = MapWorldPoint({point.x, low}).y;
    const int b = MapWorldPoint({point.x, high}).y;
    // Device y may run against the values, so either bound can be the upper edge. Sorting them
    // gives std::clamp the ordered limits it requires.
    const int top = std::min(a, b), bottom = std::max(a, b);
    const int ax = dc.GetDeviceCaps(LOGPIXELSX) / 20;
    const int ay = dc.GetDeviceCaps(LOGPIXELSY) / 20;
    const int y = std::clamp(static_cast<int>(p.y), top, bottom);
    // Both ends of the vertical arm are clamped separately. In a band of -180 to 0 with arms of 4,
    // a point at -200 puts both ends on -180, so the vertical arm vanishes and only the horizontal
    // one shows on the edge.
    dc.MoveTo(p.x, std::clamp(static_cast<int>(p.y) - ay, top, bottom));
    dc.LineTo(p.x, std::clamp(static_cast<int>(p.y) + ay, top, bottom));
    dc.MoveTo(p.x - ax, y);
    dc.LineTo(p.x + ax, y);
    dc.MoveTo(p.x, p.y);
}

tString LegendText(const tLegendContext& context, int frequency, int solutionType)
{
    using namespace plot_support;
    const char* frequencyPart = "";
    // Frequencies count from 1 and the word list from 0. A number out of range or a missing word
    // leaves this part empty, and the legend is still formatted.
    if (frequency >= 1 && frequency <= 6)
        if (const char* item = Token(LoadStr(kFrequencyWords), frequency - 1)) frequencyPart = item;
    const char* typePart = "";
    if (context.includeSolutionType && solutionType >= 1 && solutionType <= 4)
        if (const char* item = Token(LoadStr(kTypeWords), solutionType == 1 ? 0 : 1)) typePart = item;
    return tString(Format(LoadStr(kLegend), frequencyPart, typePart));
}

struct tLengthText::Converter {
    std::unique_ptr<tTypedConverterBase<double>> copy;
};

tLengthText::tLengthText(int decimals) : decimals_(decimals)
{
    try {
        std::unique_ptr<tTypedConverterBase<double>> copy;
        if (const auto* registered = tTypeConversionLibrary::GetLibrary()->LengthCvtr(static_cast<tSurveyFieldTypes>(73)))
            copy.reset(registered->Clone());
        // Without a registered converter, or with a component of another class, converter_ stays
        // null and Text writes plain decimals.
        if (copy)
            if (auto* length = dynamic_cast<tCOMLengthConverter*>(copy->Component())) {
                length->PutDecimalPlaces(decimals);
                length->PutShowUnits(false);
                // Ownership passes to this object only once both settings are made; if one of them
                // throws, the local pointer still frees the clone.
                converter_ = new Converter{std::move(copy)};
            }
    } catch (...) {
        converter_ = nullptr;
    }
}

tLengthText::~tLengthText() { delete converter_; }

tString tLengthText::Text(double metres) const
{
    // The exact comparison works because 1e308 is assigned as a marker and not computed. It is
    // finite, so it needs its own test beside isfinite.
    if (metres == 1e308 || !std::isfinite(metres)) return tDisplaySettings::GlobalNullString();
    tString text;
    if (converter_ && converter_->copy->ToString(metres, text) && !text.IsEmpty()) return text;
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.*f", decimals_, metres);
    return tString(plain);
}

tString tLengthText::UnitAbbreviation()
{
    tString text;
    const tDisplaySettings* settings = tDisplaySettings::Global();
    try {
        if (settings && tAbbreviatedLengthUnitsConverter().ToString(settings->DistanceUnits(), text) && !text.IsEmpty())
            return text;
    } catch (...) {
    }
    // Metres are the unit of the plain figures that Text writes without a converter.
    return tString("m");
}

void CreatePlotFont(CFont& font, int dpiY)
{
    // A negative height asks GDI for the character height without internal leading, which is what
    // a point size means. At 96 dpi, 10 * 96 / 72 rounds to 13 pixels.
    font.CreateFont(-ScaleRounded(10, dpiY, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

CFont* SelectTurnedFont(CDC& dc, CFont& turned)
{
    LOGFONT log{};
    if (CFont* current = dc.GetCurrentFont()) current->GetLogFont(&log);
    // The angles are in tenths of a degree, so 900 is a quarter turn counter-clockwise; the other
    // attributes come from the current font. The caller must select the returned font again before
    // the turned one is destroyed.
    log.lfEscapement = log.lfOrientation = 900;
    turned.CreateFontIndirect(&log);
    return dc.SelectObject(&turned);
}

bool PaintOnCompatibleBitmap(CDC& screen, CBitmap& bitmap, int width, int height, const std::function<void(CDC&)>& paint)
{
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen)) return false;
    // The bitmap is made from the screen, because a new memory DC holds a monochrome bitmap and
    // one compatible with it would have no colours.
    if (!bitmap.CreateCompatibleBitmap(&screen, width, height)) return false;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    paint(memory);
    // The bitmap must be out of the memory DC before that DC is destroyed, so that the caller can
    // select it elsewhere.
    memory.SelectObject(previous);
    return true;
}

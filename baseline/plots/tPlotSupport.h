#pragma once
// What the result graphs share: the mapping of a world point through the engine's plot
// transform, the GPS time band under a graph, the clip of a segment at the top of the value
// range, the plus markers and the legend text of a solution. The transform is process-wide; each
// graph sets all of it before mapping and one graph is drawn at a time.
#include "engine/base/tString.h"
#include "platform/gdi/CDC.h"

#include <functional>

struct tPlotPoint {
    double x = 0.0;
    double y = 0.0;
};

// The device point of a world point (truncated toward zero; a flat world extent maps to the
// device origin of that axis).
CPoint MapWorldPoint(const tPlotPoint& world);

// The scale of a time band: the step grows through seconds, minutes and hours while it exceeds
// 25 of its unit. A span of no length is taken as ten seconds centred on its start.
struct tTimeBandScale {
    double first = 0.0;
    double last = 0.0;
    double step = 0.0;
};
tTimeBandScale TimeBandScale(double start, double length);

// The band of alternating white and black blocks (white first) from start for length seconds,
// with a black block before it, a closing block after it, the start's clock time and seconds of
// week at the left and the step at the right, both two band heights down. Leaves the transform
// at world [first, last] x [0, valueTop] on device (0, 0) to (width, bandHeight).
void DrawTimeBand(CDC& dc, double start, double length, int width, int bandHeight, double valueTop);

// True when both points lie above the top (point is then the current one); otherwise the point
// is where the segment crosses the top when exactly one lies above it, else the current one.
bool ClipAtTop(const tPlotPoint& previous, const tPlotPoint& current, double top, tPlotPoint& point);

// A "+" with arms of a twentieth of an inch; the current position ends at (x, y).
void DrawPlusMarker(CDC& dc, int x, int y);
// The same, kept inside the device band of the values low to high: a point above the range shows
// as a tick on the top edge.
void DrawClampedPlusMarker(CDC& dc, const tPlotPoint& point, double low, double high);

class tLegendContext {
public:
    tLegendContext() = default;
    virtual ~tLegendContext() = default;
    bool includeSolutionType = true;
};

// The frequency and solution type words of a solution (text 5176 with the two parts).
tString LegendText(const tLegendContext& context, int frequency, int solutionType);

// Lengths of a graph's labels in the display length unit with a number of decimals and without
// the unit (a clone of the project's length converter; plain decimals without the converter
// component). The null real gives the display null text.
class tLengthText {
public:
    explicit tLengthText(int decimals);
    ~tLengthText();
    tLengthText(const tLengthText&) = delete;
    tLengthText& operator=(const tLengthText&) = delete;
    tString Text(double metres) const;
    // The display length unit's abbreviation.
    static tString UnitAbbreviation();
    int Decimals() const { return decimals_; }

private:
    struct Converter;
    Converter* converter_ = nullptr;
    int decimals_;
};

// A pixel count scaled like the system's MulDiv (rounded half away from zero).
int ScaleRounded(int value, int numerator, int denominator);

// The graphs' font: Arial bold of 10 points at the vertical resolution.
void CreatePlotFont(CFont& font, int dpiY);
// The DC's current font turned upwards (an axis title's), made in turned and selected; the font
// it replaced.
CFont* SelectTurnedFont(CDC& dc, CFont& turned);
// A graph on a new bitmap compatible with the screen, of the given size, white before paint
// draws on it; false when the memory DC or the bitmap cannot be made.
bool PaintOnCompatibleBitmap(CDC& screen, CBitmap& bitmap, int width, int height, const std::function<void(CDC&)>& paint);

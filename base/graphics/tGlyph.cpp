/*
 * Turns dash runs and unit-square symbols into pen moves on a port. DrawLine measures the whole
 * polyline first, then either draws it plain or walks it segment by segment while using up the
 * current dash. DrawSymbol scales, turns and shifts each stroke, sending lines through the port
 * but filled shapes to the driver in device points. The two Bezier functions work as a pair:
 * BezierForm prepares the points once and BezierCurve then evaluates as many positions as wanted.
 */
#include "base/graphics/tGlyph.h"

#include "base/graphics/CRectExtent.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tGraphicDriver.h"

#include <cmath>

namespace {

// A dash of no length still shows: it is drawn as a tenth of a paper millimetre.
constexpr double kDotMillimetres = 0.1;
// More pieces than this along one polyline would only fill it: it is drawn plain instead.
constexpr double kMaxPieces = 200000;

}  // namespace

double tGlyph::RepeatLength() const
{
    double total = 0;
    for (double d : dashes) total += d == 0 ? kDotMillimetres : std::fabs(d);
    return total;
}

int tGlyph::DrawLine(CoreQuastel::t3DGraphicPort& port, const std::vector<CoreQuastel::C2DCoord>& points,
                     double metresPerMillimetre) const
{
    if (points.empty()) return 0;
    const double repeat = RepeatLength();
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // Negated tests such as !(repeat > 0) also catch NaN. The last test counts repeats times
    // entries, gaps included: 400 m with dashes 3 and -1 at 1 m per millimetre is 100 repeats, so
    // 200.
    const bool plain = dashes.empty() || !(repeat > 0) || !std::isfinite(metresPerMillimetre) ||
                       !(metresPerMillimetre > 0) || !std::isfinite(length) ||
                       length / (repeat * metresPerMillimetre) * static_cast<double>(dashes.size()) > kMaxPieces;
    if (plain) {
        port.MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        return 1;
    }
    // Walk the polyline; the dash run carries on across its vertices.
    size_t dash = 0;
    double left = (dashes[0] == 0 ? kDotMillimetres : std::fabs(dashes[0])) * metresPerMillimetre;
    bool penDown = dashes[0] >= 0;
    int pieces = 0;
    bool open = false;
    for (size_t i = 1; i < points.size(); ++i) {
        const CoreQuastel::C2DCoord a = points[i - 1], b = points[i];
        const double seg = std::hypot(b.x - a.x, b.y - a.y);
        double done = 0;
        // A segment of zero length is passed over here, so the divisions by seg below never see
        // zero.
        while (seg - done > 0) {
            // A step ends at the dash's end or the segment's, whichever is nearer. Dashes 3 and -1
            // at 1 m per millimetre on a 5 m segment draw 0 to 3 and 4 to 5, and the 2 m left of
            // that dash go on into the next segment.
            const double step = std::min(left, seg - done);
            const double t0 = done / seg, t1 = (done + step) / seg;
            if (penDown) {
                if (!open) {
                    port.MoveTo(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0);
                    open = true;
                    ++pieces;
                }
                port.LineTo(a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1);
            }
            done += step;
            left -= step;
            if (left <= 0) {
                dash = (dash + 1) % dashes.size();
                left = (dashes[dash] == 0 ? kDotMillimetres : std::fabs(dashes[dash])) * metresPerMillimetre;
                penDown = dashes[dash] >= 0;
                // The next dash has to start with its own MoveTo, even straight after another
                // dash.
                open = false;
            }
        }
    }
    return pieces;
}

int tGlyph::DrawSymbol(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
                       CoreQuastel::C2DCoord at, double diameter, double rotation) const
{
    if (!std::isfinite(diameter) || !(diameter > 0) || !std::isfinite(rotation) || !std::isfinite(at.x) ||
        !std::isfinite(at.y))
        return 0;
    const double c = std::cos(rotation) * diameter, s = std::sin(rotation) * diameter;
    auto place = [&](const CoreQuastel::C2DCoord& p) {
        return CoreQuastel::C2DCoord{at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c};
    };
    int drawn = 0;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty()) continue;
        if (stroke.filled) {
            const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
            std::vector<POINT> device;
            bool ok = true;
            for (const auto& p : stroke.points) {
                const CoreQuastel::C2DCoord w = place(p);
                const CoreQuastel::C2DCoord d = toDevice.Apply2D(w.x, w.y);
                POINT q;
                // One vertex without a device point leaves the whole filled stroke undrawn.
                if (!CoreQuastel::AsDevicePoint(d.x, d.y, q, 1e9, -1e9)) ok = false;
                device.push_back(q);
            }
            if (ok && device.size() >= 3) {
                // The shape takes the pen's colour, so the fill colour is swapped for the call and
                // put back afterwards.
                const CoreQuastel::tColour fill = driver.FillColour();
                driver.SetFillColour(driver.Colour());
                driver.FillPolygon(device);
                driver.SetFillColour(fill);
                ++drawn;
            }
            continue;
        }
        const CoreQuastel::C2DCoord first = place(stroke.points[0]);
        port.MoveTo(first.x, first.y);
        if (stroke.points.size() == 1) {
            port.LineTo(first.x, first.y);
        } else {
            for (size_t i = 1; i < stroke.points.size(); ++i) {
                const CoreQuastel::C2DCoord p = place(stroke.points[i]);
                port.LineTo(p.x, p.y);
            }
        }
        ++drawn;
    }
    return drawn;
}

void BezierForm(const CoreQuastel::C2DCoord control[4], CoreQuastel::C2DCoord form[4])
{
    static constexpr double kBinomial[4] = {1, 3, 3, 1};
    for (int i = 0; i < 4; ++i) form[i] = {control[i].x * kBinomial[i], control[i].y * kBinomial[i]};
}

CoreQuastel::C2DCoord BezierCurve(const CoreQuastel::C2DCoord form[4], double t)
{
    // The binomial factors are already in the form: at t = 0.5 each weight is 0.125, and with the
    // factors 1, 3, 3, 1 they sum to 1.
    const double u = 1 - t;
    const double w[4] = {u * u * u, t * u * u, t * t * u, t * t * t};
    CoreQuastel::C2DCoord p;
    for (int i = 0; i < 4; ++i) {
        p.x += form[i].x * w[i];
        p.y += form[i].y * w[i];
    }
    return p;
}

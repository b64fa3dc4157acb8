// Error ellipses from standard errors and covariance.
#include "framework/app/tErrorEllipseArtist.h"

#include <algorithm>
#include <vector>
#include <cmath>

namespace {
// One set of values serves the whole process, and these defaults stand until
// SetPopulationCharacteristics replaces them. At scale 1 a reference of 0.0001 comes to 0 pixels,
// which the painting code raises to 1.
struct EllipsePopulation {
    double scale = 1.0;
    double tick = 1.0;
    double ellipse = 0.0001;
    double height = 0.0001;
    double elevation = 0.0001;
};
EllipsePopulation g_ellipsePopulation;
}  // namespace

// The squared semi-axes are the eigenvalues of the 2x2 covariance matrix, mean plus and minus
// radius. For s1 = 2, s0 = 1, c = 0 the variances are 4 and 1, mean 2.5 and radius 1.5, so a1 = 2,
// a2 = 1, a3 = 0.
void tErrorEllipseArtist::CalcEllipse(double s1, double s0, double c, double& a1, double& a2, double& a3)
{
    const double v1 = s1 * s1;
    const double v0 = s0 * s0;
    const double mean = (v1 + v0) / 2;
    const double radius = std::hypot((v1 - v0) / 2, c);
    // Written as a negation so that a NaN input also ends here with zeros.
    if (!(mean > 0)) {
        a1 = a2 = a3 = 0;
        return;
    }
    a1 = std::sqrt(mean + radius);
    // When c reaches s1 * s0 the two terms are equal, and rounding can push the difference below
    // zero, where sqrt would give NaN.
    a2 = std::sqrt(std::max(0.0, mean - radius));
    // A circle has no major direction, so its angle is fixed at 0. Otherwise the halved atan2
    // stays within a quarter turn either way: equal variances with a positive c give pi/4.
    a3 = (c == 0 && v1 == v0) ? 0.0 : 0.5 * std::atan2(2 * c, v1 - v0);
}

void tErrorEllipseArtist::SetPopulationCharacteristics(double scale, double tickSize, double ellipseReference,
                                                       double heightReference, double elevationReference)
{
    g_ellipsePopulation = {scale, tickSize, ellipseReference, heightReference, elevationReference};
}

double tErrorEllipseArtist::Scale() { return g_ellipsePopulation.scale; }
double tErrorEllipseArtist::GetTickSize() { return g_ellipsePopulation.tick; }
double tErrorEllipseArtist::EllipseReference() { return g_ellipsePopulation.ellipse; }
double tErrorEllipseArtist::HeightReference() { return g_ellipsePopulation.height; }
double tErrorEllipseArtist::ElevationReference() { return g_ellipsePopulation.elevation; }

// ---- drawing

namespace {
bool ArtistUsable(double v) { return std::isfinite(v) && v != 1e308 && v > 0; }

// Turns metres into whole pixels at the shared scale: 0.02 m at scale 1000 gives 20. NaN and
// infinity must be caught first because clamp lets NaN through; the clamp then keeps lround's
// result well inside int.
int ArtistPixels(double metres)
{
    const double px = metres * tErrorEllipseArtist::Scale();
    if (!std::isfinite(px)) return 0;
    return static_cast<int>(std::lround(std::clamp(px, -100000.0, 100000.0)));
}
}  // namespace

void tErrorEllipseArtist::ColourScheme(COLORREF outline, COLORREF axes, COLORREF ellipse, COLORREF heightBar,
                                       COLORREF elevationBar, COLORREF frame, COLORREF text)
{
    // The painting code picks colours by their place in this array, so its order must stay: 0
    // outline, 1 axes, 2 ellipse, 3 height bar, 4 elevation bar, 5 frame, 6 text.
    const COLORREF colours[7] = {outline, axes, ellipse, heightBar, elevationBar, frame, text};
    std::copy(colours, colours + 7, colours_);
}

void tErrorEllipseArtist::PaintIndividual(CDC* dc, POINT point, const tErrorEllipseInfo& info, int flags)
{
    if (!dc) return;
    // Half the side of the reference square. It also places the bars and the scale mark, so it is
    // needed even when no frame is asked for.
    const int half = std::max(1, ArtistPixels(EllipseReference()));
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    if (flags & kFrame) {
        CPen pen(PS_SOLID, 0, colours_[5]);
        oldPen = dc->SelectObject(&pen);
        CBrush* hollow = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        // Rectangle leaves out its right and bottom edge, hence + 3 against - 2: with half = 10
        // the frame runs from x - 12 to x + 12.
        dc->Rectangle(point.x - half - 2, point.y - half - 2, point.x + half + 3, point.y + half + 3);
        dc->SelectObject(hollow);
        // The old pen goes back before the local pen is destroyed at the end of the block, since
        // GDI objects must not be deleted while selected. The later blocks follow the same order.
        dc->SelectObject(oldPen);
    }
    // An unusable major axis becomes 0 and suppresses both ellipse and axes; an unusable minor
    // axis alone flattens the ellipse to a line.
    const double a = ArtistUsable(info.semiMajor) ? info.semiMajor : 0;
    const double b = ArtistUsable(info.semiMinor) ? info.semiMinor : 0;
    const double t = std::isfinite(info.orientation) && info.orientation != 1e308 ? info.orientation : 0;
    // Screen x grows east, y grows south; the major axis points (cos t, sin t) in (east, north).
    const double c = std::cos(t), s = std::sin(t);
    // Takes u along the major and v along the minor axis. With t = 0, scale 1000 and the point at
    // (100, 100), at(0, 0.01) gives (100, 90).
    const auto at = [&](double u, double v) {
        const double east = u * c - v * s, north = u * s + v * c;
        return POINT{point.x + ArtistPixels(east), point.y - ArtistPixels(north)};
    };
    if ((flags & kEllipse) && a > 0) {
        std::vector<POINT> outline;
        // Steps of 5 degrees; the inclusive end repeats the first point as the 73rd, because
        // Polyline does not close the figure itself.
        for (int i = 0; i <= 72; ++i) {
            const double w = i * 2 * 3.14159265358979323846 / 72;
            outline.push_back(at(a * std::cos(w), b * std::sin(w)));
        }
        CPen pen(PS_SOLID, 0, colours_[2]);
        oldPen = dc->SelectObject(&pen);
        dc->Polyline(outline.data(), static_cast<int>(outline.size()));
        dc->SelectObject(oldPen);
    }
    if ((flags & kAxes) && a > 0) {
        CPen pen(PS_SOLID, 0, colours_[1]);
        oldPen = dc->SelectObject(&pen);
        const POINT ends[4] = {at(-a, 0), at(a, 0), at(0, -b), at(0, b)};
        dc->MoveTo(ends[0]);
        dc->LineTo(ends[1]);
        dc->MoveTo(ends[2]);
        dc->LineTo(ends[3]);
        dc->SelectObject(oldPen);
    }
    // The bars stand centred on the point's height, right of the square.
    const auto bar = [&](int left, double error, COLORREF colour) {
        if (!ArtistUsable(error)) return;
        const int length = std::max(1, ArtistPixels(error));
        CPen pen(PS_SOLID, 0, colours_[0]);
        CBrush brush(colour);
        oldPen = dc->SelectObject(&pen);
        oldBrush = dc->SelectObject(&brush);
        dc->Rectangle(left, point.y - length / 2, left + 7, point.y - length / 2 + length + 1);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    };
    // Each bar is 7 pixels wide, so the offsets 8 and 20 leave 5 free columns between the two.
    if (flags & kHeightBar) bar(point.x + half + 8, info.heightError, colours_[3]);
    if (flags & kElevationBar) bar(point.x + half + 20, info.elevationError, colours_[4]);
    if (flags & kScaleMark) PaintScale(dc, POINT{point.x - half, point.y + half + 1});
}

void tErrorEllipseArtist::Paint(CDC* dc, POINT point, const tErrorEllipseInfo& info)
{
    PaintIndividual(dc, point, info, kEllipse | kAxes);
}

void tErrorEllipseArtist::PaintScale(CDC* dc, POINT point)
{
    if (!dc) return;
    const int length = std::max(1, ArtistPixels(GetTickSize()));
    CPen pen(PS_SOLID, 0, colours_[6]);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(point.x, point.y);
    dc->LineTo(point.x + length, point.y);
    dc->MoveTo(point.x, point.y - 2);
    // LineTo does not draw its last pixel, so the end marks cover y - 2 to y, ending on the bar's
    // own row.
    dc->LineTo(point.x, point.y + 1);
    dc->MoveTo(point.x + length, point.y - 2);
    dc->LineTo(point.x + length, point.y + 1);
    dc->SelectObject(old);
}

/*
 * Turns interpolated grid values into cell colours for a map. MakeColourRaster lays cell centres
 * over a grid's extent, ColourCellValue asks the grids for a value at one point, and CellColour
 * places that value on a hue scale between the limits GridsValueRange gathers. The raster of a
 * geographic grid is in radians, whereas ColourCellValue passes its point to the interpolators as
 * given, so a caller converts in between.
 */
#include "gridtool/view/GridColouring.h"

#include "geodesy/gridfile/GridFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drummel {

// One colour channel over the hue circle: it climbs from m1 to m2 up to 60, holds m2 up to 180,
// falls back by 240 and stays at m1. A single wrap each way is enough because HlsToRgb passes hue
// plus or minus 120, which for hues of 0 to 360 stays within -120 to 480.
double HlsComponent(double m1, double m2, double h)
{
    if (h > 360)
        h -= 360;
    if (h < 0)
        h += 360;
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

void HlsToRgb(double hue, double l, double s, double& red, double& green, double& blue)
{
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    red = HlsComponent(m1, m2, hue + 120);
    green = HlsComponent(m1, m2, hue);
    blue = HlsComponent(m1, m2, hue - 120);
}

Rgb CellColour(bool hasValue, double value, bool missingNoted, double minimum, double maximum)
{
    if (!hasValue)
        return missingNoted ? Rgb{192, 192, 192} : Rgb{0, 0, 0};
    const double range = maximum - minimum;
    // With limits 0 and 30, the value 10 gives hue 120: green gets 0.75, red and blue 0.25. The
    // maximum gives hue 360, which wraps to the same red as the minimum.
    const double hue = range > 0 ? (value - minimum) * 360 / range : 0;
    double r = 0, g = 0, b = 0;
    HlsToRgb(hue, 0.5, 0.5, r, g, b);
    // The clamp keeps the product within 0 to 255, since casting a double outside the target's
    // range is undefined. 0.75 becomes 191.
    auto channel = [](double c) { return static_cast<std::uint8_t>(std::trunc(std::clamp(c, 0.0, 1.0) * 255)); };
    return Rgb{channel(r), channel(g), channel(b)};
}

namespace {

std::vector<double> colourCentres(double start, double end, double step)
{
    std::vector<double> out;
    // Written as a negation so that NaN is refused along with zero, which would keep the loop from
    // ending.
    if (!(step > 0))
        return out;
    // The small allowance keeps the last centre when repeated addition has drifted slightly past
    // end.
    for (double c = start; c <= end + 1e-10; c += step)
        out.push_back(c);
    return out;
}

} // namespace

std::vector<double> ColourRaster::RowCentres() const { return colourCentres(startLat, endLat, cellLat); }

std::vector<double> ColourRaster::ColumnCentres() const { return colourCentres(startLon, endLon, cellLon); }

ColourRaster MakeColourRaster(const gridfile::GridFileHeader& h, double factor, bool plane, const ColourExtent* clip)
{
    ColourRaster r;
    if (!(factor > 0))
        return r;
    const double unit = plane ? 1.0 : 0.017453292519943295;
    r.cellLat = h.latInterval / factor * unit;
    r.cellLon = h.lonInterval / factor * unit;
    const double hLat = r.cellLat / 2, hLon = r.cellLon / 2;
    r.startLat = h.minLat * unit + hLat;
    r.endLat = h.maxLat * unit - hLat;
    r.startLon = h.minLon * unit + hLon;
    r.endLon = h.maxLon * unit - hLon;
    if (clip && !plane) {
        // Clipping counts whole cells from zero and keeps the cell that holds the clip edge.
        if (r.startLat < clip->minLat)
            r.startLat = std::floor(clip->minLat / r.cellLat) * r.cellLat + hLat;
        // This end is a cell's upper edge, not a centre: one-degree cells clipped at 4.6 end at 5,
        // so 4.5 is the last centre.
        if (r.endLat > clip->maxLat)
            r.endLat = std::floor(clip->maxLat / r.cellLat) * r.cellLat + r.cellLat;
        if (r.startLon < clip->minLon)
            r.startLon = std::floor(clip->minLon / r.cellLon) * r.cellLon + hLon;
        if (r.endLon < 2 * 3.14159265358979323846 && r.endLon > clip->maxLon)
            r.endLon = std::floor(clip->maxLon / r.cellLon) * r.cellLon + r.cellLon;
    }
    return r;
}

bool GridsValueRange(const std::vector<gridfile::CGridInterpolator*>& grids, double& minimum, double& maximum)
{
    // Inverted limits let the first grid replace both. An empty list returns true with them still
    // inverted.
    minimum = std::numeric_limits<double>::max();
    maximum = -std::numeric_limits<double>::max();
    for (gridfile::CGridInterpolator* g : grids) {
        double lo = 0, hi = 0;
        std::int16_t status = g->GetValueRange(lo, hi);
        if (status < 0)
            status = g->ComputeValueRange(lo, hi);
        if (status != 0)
            return false;
        minimum = std::min(minimum, lo);
        maximum = std::max(maximum, hi);
    }
    return true;
}

CellValue ColourCellValue(gridfile::CGridInterpolator& current, const std::vector<gridfile::CGridInterpolator*>& chosen,
                          double latitude, double longitude)
{
    CellValue cell;
    double lat = latitude, lon = longitude, v = 0;
    std::int16_t status = current.Interpolate(lat, lon, v);
    if (status == 0) {
        cell.hasValue = true;
        cell.value = v;
        return cell;
    }
    cell.missingNoted = status == gridfile::kGridMissingValue;
    for (gridfile::CGridInterpolator* g : chosen) {
        // The point is set again before each call, so nothing a call leaves in lat or lon reaches
        // the next grid.
        lat = latitude;
        lon = longitude;
        status = g->Interpolate(lat, lon, v);
        if (status == 0) {
            cell.hasValue = true;
            cell.value = v;
            return cell;
        }
        cell.missingNoted = cell.missingNoted || status == gridfile::kGridMissingValue;
    }
    return cell;
}

} // namespace drummel

#pragma once
// The computations of the map view's grid colouring: the hue ramp, the raster of cells over a grid,
// the value range over the open grids and the value of a cell.
#include <cstdint>
#include <vector>

namespace gridfile {
class CGridInterpolator;
struct GridFileHeader;
}

namespace drummel {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

double HlsComponent(double m1, double m2, double hue);
void HlsToRgb(double hue, double lightness, double saturation, double& red, double& green, double& blue);

// The colour of a cell: the value's hue on the ramp from min (hue 0) to max (hue 360) at lightness
// and saturation 0.5; light grey without a value when a grid noted a missing value, else black. When
// min equals max every value takes hue 0.
Rgb CellColour(bool hasValue, double value, bool missingNoted, double minimum, double maximum);

// The visible part of the globe (radians), or of a plane grid's units.
struct ColourExtent {
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

// The cell centres of a grid at a resolution factor: rows from startLat to endLat, columns from
// startLon to endLon, cellLat by cellLon, in radians (geographic) or grid units (plane grids).
struct ColourRaster {
    double startLat = 0, endLat = 0, startLon = 0, endLon = 0;
    double cellLat = 0, cellLon = 0;
    std::vector<double> RowCentres() const;
    std::vector<double> ColumnCentres() const;
};

// clip: the visible extent of the geographic view; null for plane grids (no clipping). A factor that
// is not positive gives an empty raster.
ColourRaster MakeColourRaster(const gridfile::GridFileHeader& header, double factor, bool plane, const ColourExtent* clip);

// The least minimum and greatest maximum over the grids (stored range, else computed). False when a
// grid can tell no range.
bool GridsValueRange(const std::vector<gridfile::CGridInterpolator*>& grids, double& minimum, double& maximum);

struct CellValue {
    bool hasValue = false;
    double value = 0;
    bool missingNoted = false;
};

// The value at a point (degrees, or grid units): the grid being coloured first, then every chosen
// grid in slot order.
CellValue ColourCellValue(gridfile::CGridInterpolator& current, const std::vector<gridfile::CGridInterpolator*>& chosen,
                          double latitude, double longitude);

} // namespace drummel

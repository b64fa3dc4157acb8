// Grid slots: grids of one value per node (datum shifts, geoid separations) read from a grid file
// named by a parameter block or carried inside it, with a small node cache and interpolation.
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_support.h"
#include "geodesy/gridfile/GridFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The grid's values start right after these bytes, both in a grid file and in data_copy, so each
// value offset begins with this number.
constexpr std::size_t kGridHeaderBytes = 146;
// Counted in intervals, not nodes: a cache side holds up to 33 nodes. The stack buffers in
// gridReadValues and gridReload are sized from it, so the two must change together.
constexpr int kGridCacheMax = 32;
constexpr double kGridToDegrees = 57.29577951308232;
// An absolute tolerance in the grid's own value units: with a null value of 9999, a node of
// 9999.00005 also counts as null.
constexpr double kGridNullTolerance = 0.0001;

// Header fields as numbers in the machine's byte order. South, north, west, east and the two
// spacings share one unit: degrees, unless grid flag 0x20 marks a plane grid.
struct GridHeaderValues {
    double south = 0, north = 0, west = 0, east = 0, dlat = 0, dlon = 0;
    std::int32_t rows = 0, columns = 0;
    double north_pole = 0, south_pole = 0, null_value = 0, divisor = 1;
    std::int16_t window = 2;
    std::uint8_t grid_flags = 0, interpolation_flags = 0, value_type_flags = 0, layout_flags = 0, longitude_flags = 0;
};

// One open grid. The slot owns its file handle and buffers, and gridRelease gives them back. The
// cache is a block of rows by columns doubles, packed with cache_columns as its row length, and
// its limits sit on grid nodes. A lookup may use it only when cache_valid is set and cache_stale
// is not.
struct GridSlot {
    std::int16_t in_use = 0;
    std::int16_t directory_index = -1;
    std::uint8_t by_reference = 0;
    std::uint8_t byte_swapped = 0;
    std::uint8_t* header = nullptr;     // own copy when by reference, else inside data_copy
    std::uint8_t* data_copy = nullptr;  // header and values from the parameter block
    std::uint8_t interpolation_method = 1;
    std::int32_t cache_size = 0;
    std::uint8_t value_size = 0;
    std::uint8_t value_code = 0;  // the value type flag bit that counts
    std::int16_t cache_valid = 0;
    std::int16_t cache_stale = 1;
    double cache_center_latitude = 0, cache_north = 0, cache_south = 0;
    std::int32_t cache_rows = 0, cache_first_row = 0;
    double cache_center_longitude = 0, cache_east = 0, cache_west = 0;
    std::int32_t cache_columns = 0, cache_first_column = 0;
    double* cache = nullptr;
    std::FILE* file = nullptr;
    char* file_name = nullptr;
    char* found_path = nullptr;  // where the file was found, for copying it into a block
    GridHeaderValues h;
};

GridSlot (&gridSlots())[GEO_GRID_SLOT_COUNT]
{
    static GridSlot slots[GEO_GRID_SLOT_COUNT];
    return slots;
}

// Also cleans up after a gridOpen that stopped halfway. The final assignment clears in_use, which
// makes the slot free again, and drops the old pointers.
void gridRelease(GridSlot& g)
{
    if (g.file)
        geo_fclose(g.file);
    // For an embedded grid the header pointer is the start of data_copy, so just one of the two
    // may be freed.
    if (g.data_copy)
        geo_free(g.data_copy);
    else
        geo_free(g.header);
    geo_free(g.cache);
    geo_free(g.file_name);
    geo_free(g.found_path);
    g = GridSlot{};
}

long gridNearest(double x) { return static_cast<long>(x + 0.5); }

// Header fields in their numeric order: reverses them in place for a grid of the other byte order.
void gridSwapHeader(std::uint8_t* h)
{
    // Multi-byte numbers sit at 0, 48 to 95, 96, 100, 104 to 135 and 136. The flag fields are
    // single bytes and need no swap.
    geo_swap2(h);
    for (int i = 0; i < 6; ++i)
        geo_swap8(h + 48 + 8 * i);
    geo_swap4_integer(h + 96);
    geo_swap4_integer(h + 100);
    for (int i = 0; i < 4; ++i)
        geo_swap8(h + 104 + 8 * i);
    geo_swap2(h + 136);
}

// Expects bytes already in the machine's order, so gridOpen swaps its copy first.
void gridDecode(const std::uint8_t* raw, GridHeaderValues& v)
{
    gridfile::GridFileHeader h;
    gridfile::decodeHeader(raw, h);
    v.south = h.minLat;
    v.north = h.maxLat;
    v.west = h.minLon;
    v.east = h.maxLon;
    v.dlat = h.latInterval;
    v.dlon = h.lonInterval;
    v.rows = h.rowCount;
    v.columns = h.columnCount;
    v.north_pole = h.northPoleValue;
    v.south_pole = h.southPoleValue;
    v.null_value = h.missingValue;
    v.divisor = h.scaleDivisor;
    v.window = h.interpolationPoints;
    v.grid_flags = h.flags;
    v.interpolation_flags = h.interpolationMethod;
    v.value_type_flags = h.valueType;
    v.layout_flags = h.recordOrder;
    v.longitude_flags = h.valueOrder;
}

// Spacing, limits and counts must describe the nodes the cache will index.
bool gridAxisOk(double low, double high, double spacing, std::int32_t count)
{
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(spacing) || !(spacing > 0) || !(high > low))
        return false;
    if (count < 2)
        return false;
    // Limits of 45 and 50 with spacing 0.25 give 20 steps, so the count must be 21. The half-step
    // tolerance lets rounded limits through but refuses a count that is off by one.
    const double steps = (high - low) / spacing;
    return std::isfinite(steps) && std::fabs(steps - (count - 1)) <= 0.5;
}

bool gridHeaderOk(const GridHeaderValues& v)
{
    // The limit of 10000 rows goes with the byte order test in gridOpen: a count still out of
    // range after the swap is refused here.
    if (v.rows < 2 || v.rows > 10000 || v.columns < 2)
        return false;
    if (!gridAxisOk(v.south, v.north, v.dlat, v.rows) || !gridAxisOk(v.west, v.east, v.dlon, v.columns))
        return false;
    // The divisor matters only under this flag, where gridReadValues divides each value by it.
    if ((v.grid_flags & 0x02) && !(std::isfinite(v.divisor) && v.divisor != 0))
        return false;
    return true;
}

// The lowest set bit wins, so flags 0x0C give 0x04. Zero means that no known type is set, and
// gridOpen then refuses the grid.
std::uint8_t gridValueCode(std::uint8_t flags)
{
    for (std::uint8_t bit : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20})
        if (flags & bit)
            return bit;
    return 0;
}

// Turns flag bits into the method numbers of gridInterpolate: 1 bilinear, 2 spline, 3 quadratic, 5
// smooth bilinear. The lowest of the tested bits wins, and with none set the method is bilinear.
std::uint8_t gridMethod(std::uint8_t flags)
{
    if (flags & 0x02)
        return 1;
    if (flags & 0x04)
        return 2;
    if (flags & 0x08)
        return 3;
    if (flags & 0x10)
        return 5;
    return 1;
}

// Fills the slot from the block and returns 0 or an error code. It frees nothing on failure;
// geo_open_grid_file does that through gridRelease, so each allocation must be stored in the slot
// at once.
std::int16_t gridOpen(GridSlot& g, const geo_slot& s, geo_block* b)
{
    g.by_reference = s.grids_by_reference;
    // The block is read in order, so the name has to be taken off before the header. A version 1.0
    // block has a name only when the grid is by reference; from 1.1 on there is one in both cases.
    if (s.csib_version >= 1.1 || (s.csib_version == 1.0 && s.grids_by_reference == 1)) {
        const char* name = nullptr;
        std::size_t length = 0;
        if (!b->read_text(name, length))
            return GEO_ERR_BLOCK;
        if (!(g.file_name = geo_copy_text(name)))
            return GEO_GRID_ERR_MEMORY;
    }
    long long fileSize = 0;
    if (g.by_reference) {
        if (!(g.header = static_cast<std::uint8_t*>(geo_alloc(kGridHeaderBytes))))
            return GEO_GRID_ERR_MEMORY;
        if (!g.file_name || !*g.file_name)
            return GEO_GRID_ERR_NOT_FOUND;
        std::int16_t count = 0;
        const char* const* dirs = geo_data_directory_list(&count);
        g.file = geo_open_data_file(g.file_name, "rb", &g.directory_index);
        if (!g.file)
            return GEO_GRID_ERR_NOT_FOUND;
        // No separator is put between directory and name, so the directory entry must end with its
        // own. A negative index means the name alone is the path.
        std::string path = g.directory_index >= 0 ? std::string(dirs[g.directory_index]) + g.file_name : g.file_name;
        if (!path.empty() && g.directory_index >= 0) {
            std::size_t dl = std::strlen(dirs[g.directory_index]);
            if (dl > 0 && path[dl - 1] == '\\')
                path[dl - 1] = '/';
        }
        if (!(g.found_path = geo_copy_text(path.c_str())))
            return GEO_GRID_ERR_MEMORY;
        if (geo_fread(g.header, 1, kGridHeaderBytes, g.file) != kGridHeaderBytes)
            return GEO_GRID_ERR_TRUNCATED;
        if (geo_fseek(g.file, 0, SEEK_END) != 0)
            return GEO_GRID_ERR_TRUNCATED;
        // Should ftell fail, its -1 is caught by the size comparison further down.
        fileSize = std::ftell(g.file);
    } else {
        if (b->remaining() < kGridHeaderBytes)
            return GEO_ERR_BLOCK;
    }
    // Only looks at the block's bytes. The block moves on once the whole grid is known to be
    // there.
    const std::uint8_t* raw = g.by_reference ? g.header : b->here();
    if (!gridfile::hasSignature(raw))
        return GEO_GRID_ERR_SIGNATURE;
    std::int32_t rows;
    std::memcpy(&rows, raw + 96, 4);
    // The row count shows the byte order. 181 rows are 0x000000B5; read the wrong way round they
    // become 0xB5000000, a negative number, so the grid is marked as swapped.
    g.byte_swapped = rows < 0 || rows > 10000;
    // Swapping happens in a local copy, so the caller's block stays as it was.
    std::uint8_t native[kGridHeaderBytes];
    std::memcpy(native, raw, kGridHeaderBytes);
    if (g.byte_swapped)
        gridSwapHeader(native);
    gridDecode(native, g.h);
    g.value_code = gridValueCode(g.h.value_type_flags);
    if (!g.value_code)
        return GEO_GRID_ERR_VALUE_TYPE;
    g.value_size = static_cast<std::uint8_t>(gridfile::valueSizeOf(g.value_code));
    g.interpolation_method = gridMethod(g.h.interpolation_flags);
    if (!gridHeaderOk(g.h))
        return GEO_GRID_ERR_HEADER;
    // Multiplied in 64 bits, since 10000 rows with many columns would overflow 32.
    const long long values = static_cast<long long>(g.h.rows) * g.h.columns;
    const long long valueBytes = values * g.value_size;

    if (g.by_reference) {
        // The kept header is in machine order from here on, while the values in the file keep
        // theirs. That is why byte_swapped must outlive the opening: gridReadValues still needs
        // it.
        std::memcpy(g.header, native, kGridHeaderBytes);
        // A longer file is accepted, as data may follow the values.
        if (fileSize < static_cast<long long>(kGridHeaderBytes) + valueBytes)
            return GEO_GRID_ERR_TRUNCATED;
    } else {
        if (static_cast<long long>(b->remaining()) < static_cast<long long>(kGridHeaderBytes) + valueBytes)
            return GEO_ERR_BLOCK;
        const std::size_t total = kGridHeaderBytes + static_cast<std::size_t>(valueBytes);
        if (!(g.data_copy = static_cast<std::uint8_t*>(geo_alloc(total))))
            return GEO_GRID_ERR_MEMORY;
        std::memcpy(g.data_copy, b->here(), total);
        b->skip(total);
        g.header = g.data_copy;
        std::memcpy(g.header, native, kGridHeaderBytes);
        // Embedded values are swapped once, here, so later reads from data_copy must not swap
        // again. One-byte values have no order.
        if (g.byte_swapped && g.value_size > 1)
            for (long long i = 0; i < values; ++i) {
                std::uint8_t* p = g.data_copy + kGridHeaderBytes + i * g.value_size;
                switch (g.value_size) {
                case 2: geo_swap2(p); break;
                case 4: geo_swap4_float(p); break;
                case 8: geo_swap8(p); break;
                default: geo_swap10(p); break;
                }
            }
    }
    int size = kGridCacheMax;
    if (g.h.rows < size)
        size = g.h.rows;
    if (g.h.columns < size)
        size = g.h.columns;
    // An even size puts a whole number of nodes on each side of the centre node. A grid of 21 rows
    // and 40 columns gets size 20, with 10 nodes each way.
    if (size % 2)
        --size;
    g.cache_size = size;
    // A span of size intervals has size + 1 nodes along each axis.
    if (!(g.cache = static_cast<double*>(geo_alloc(sizeof(double) * (size + 1) * (size + 1)))))
        return GEO_GRID_ERR_MEMORY;
    g.cache_valid = 0;
    g.cache_stale = 1;
    return 0;
}

// Reads `count` values of a file row starting at a column into out (doubles, divided when scaled).
bool gridReadValues(GridSlot& g, long long row, long long column, int count, double* out)
{
    // Values are stored row after row. In a grid of 40 columns with 4-byte values, row 3 and
    // column 5 give 146 + 125 * 4 = 646.
    const long long offset = static_cast<long long>(kGridHeaderBytes) + (row * g.h.columns + column) * g.value_size;
    // Room for the longest cache row at the widest value, 10 bytes. The values are read packed, so
    // they are addressed by value_size and not by the second index.
    std::uint8_t buffer[kGridCacheMax + 1][10];
    if (g.by_reference) {
        if (geo_fseek(g.file, static_cast<long>(offset), SEEK_SET) != 0 ||
            geo_fread(buffer, g.value_size, count, g.file) != static_cast<std::size_t>(count))
            return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = g.by_reference ? reinterpret_cast<const std::uint8_t*>(buffer) + i * g.value_size
                                               : g.data_copy + offset + i * g.value_size;
        // Only values straight from a file can still be in the other byte order.
        double v = gridfile::decodeValue(p, g.value_code, g.by_reference && g.byte_swapped);
        if (g.h.grid_flags & 0x02)
            v /= g.h.divisor;
        out[i] = v;
    }
    return true;
}

// One axis of the cache: its limits, node count and first file node.
void gridCacheAxis(double x, double low, double high, double spacing, int t, std::int32_t count, double& center,
                   double& cacheLow, double& cacheHigh, std::int32_t& nodes)
{
    // Centres the cache on the node nearest to x. With low 45, high 50, spacing 0.25, t 20 and x
    // 47.3, the centre is 47.25 and the span 44.75 to 49.75. The low end is cut to 45, which
    // leaves 20 nodes: at a grid edge the cache shrinks and does not shift.
    center = gridNearest((x - low) / spacing) * spacing + low;
    cacheHigh = center + t * spacing / 2;
    if (cacheHigh > high)
        cacheHigh = high;
    cacheLow = center - t * spacing / 2;
    if (cacheLow < low)
        cacheLow = low;
    nodes = static_cast<std::int32_t>(gridNearest((cacheHigh - cacheLow) / spacing)) + 1;
    if (nodes > count)
        nodes = count;
    // Keeps the node count within the t + 1 per axis that the buffers are sized for.
    if (nodes > t + 1)
        nodes = t + 1;
}

// Loads the nodes around a position, given in the grid's units and inside its limits, and then
// records the limits that gridInterpolate measures from.
std::int16_t gridReload(GridSlot& g, double phi, double lambda)
{
    const GridHeaderValues& h = g.h;
    const int t = g.cache_size;
    double center, south, north, west, east;
    std::int32_t rows, columns;
    gridCacheAxis(phi, h.south, h.north, h.dlat, t, h.rows, center, south, north, rows);
    double centerLon;
    gridCacheAxis(lambda, h.west, h.east, h.dlon, t, h.columns, centerLon, west, east, columns);
    // With layout bit 0x01 file rows are counted from the south edge, otherwise from the north
    // edge. For a cache of 45 to 49.75 in a grid of 45 to 50 by 0.25, that is row 0 or row 1.
    long long firstRow = (h.layout_flags & 0x01) ? gridNearest((south - h.south) / h.dlat)
                                                  : gridNearest((h.north - north) / h.dlat);
    long long firstColumn = gridNearest((west - h.west) / h.dlon);
    // Never index outside the file's rows and columns.
    if (firstRow + rows > h.rows)
        firstRow = h.rows - rows;
    if (firstColumn + columns > h.columns)
        firstColumn = h.columns - columns;
    if (firstRow < 0)
        firstRow = 0;
    if (firstColumn < 0)
        firstColumn = 0;

    // Rows are collected here first, so a failed read leaves the old cache and its limits as a
    // matching pair.
    double fresh[(kGridCacheMax + 1) * (kGridCacheMax + 1)];
    // These grids deliver the northern row first. Storing the rows in reverse makes cache row 0
    // the southernmost, which is what gridInterpolate counts from.
    const bool backwards = (h.layout_flags & 0x02) && !(h.layout_flags & 0x01);
    for (int i = 0; i < rows; ++i) {
        const int entry = backwards ? (rows - 1 - i) * columns : i * columns;
        if (!gridReadValues(g, i + firstRow, firstColumn, columns, fresh + entry))
            return GEO_GRID_ERR_TRUNCATED;
    }
    std::memcpy(g.cache, fresh, sizeof(double) * rows * columns);
    g.cache_center_latitude = center;
    g.cache_south = south;
    g.cache_north = north;
    g.cache_rows = rows;
    g.cache_first_row = static_cast<std::int32_t>(firstRow);
    g.cache_center_longitude = centerLon;
    g.cache_west = west;
    g.cache_east = east;
    g.cache_columns = columns;
    g.cache_first_column = static_cast<std::int32_t>(firstColumn);
    g.cache_valid = 1;
    g.cache_stale = 0;
    return 0;
}

// Callers pass grid flag 0x04 as check; without it the null value is an ordinary number.
bool gridIsNull(const GridSlot& g, double v, bool check)
{
    return check && std::fabs(v - g.h.null_value) < kGridNullTolerance;
}

// Natural cubic spline with unit spacing through y[0..n-1], evaluated at 1-based x.
double gridSpline(const double* y, int n, double x)
{
    // Twenty entries match the largest window gridInterpolate allows. The array m receives the
    // second derivatives at the nodes.
    double w[20] = {}, u[20] = {}, m[20] = {};
    // Forward sweep of the tridiagonal system for the second derivatives; the loop after it
    // substitutes backwards. For y = 0, 1, 0 it gives m[1] = -3, and the value at x = 1.5 is
    // 0.6875.
    for (int j = 1; j <= n - 2; ++j) {
        const double p = w[j - 1] / 2 + 2;
        w[j] = -0.5 / p;
        u[j] = (3 * (y[j + 1] - 2 * y[j] + y[j - 1]) - u[j - 1] / 2) / p;
    }
    m[0] = m[n - 1] = 0;
    for (int k = n - 2; k >= 1; --k)
        m[k] = w[k] * m[k + 1] + u[k];
    // Beyond either end the curve goes on as a straight line with the slope it has at the end
    // node.
    if (x < 1)
        return y[0] + (x - 1) * (y[1] - y[0] - m[1] / 6);
    if (x > n)
        return y[n - 1] + (x - n) * (y[n - 1] - y[n - 2] + m[n - 2] / 6);
    // At x = n the floor would pick an interval past the last node, so it is pulled back to the
    // last one, where d = 1 gives exactly y[n-1].
    int i = static_cast<int>(std::floor(x));
    if (i >= n)
        i = n - 1;
    const double d = x - i;
    return y[i - 1] + d * (y[i] - y[i - 1] - m[i - 1] / 3 - m[i] / 6 + d * (m[i - 1] / 2 + (m[i] - m[i - 1]) * d / 6));
}

// Works purely on the cached nodes, so geo_grid_value must have made the cache cover the position
// first.
std::int16_t gridInterpolate(GridSlot& g, double phi, double lambda, double* value)
{
    const bool check = (g.h.grid_flags & 0x04) != 0;
    const int R = g.cache_rows, C = g.cache_columns;
    // The window is held to 2 to 20 nodes because rowsOut and the spline's arrays have 20 entries.
    int B = g.h.window;
    if (B < 2)
        B = 2;
    if (B > 20)
        B = 20;
    if (B == 2)
        g.interpolation_method = 1;
    // Position in node steps from the cache's south-west corner; the whole part is a cache row or
    // column.
    const double gr = (phi - g.cache_south) / g.h.dlat;
    const double hc = (lambda - g.cache_west) / g.h.dlon;
    int r0, c0;
    // An even window puts the position between its two middle nodes: window 4 at 7.3 takes rows 6
    // to 9. An odd one is centred on the nearest node: window 3 takes rows 6 to 8 at 7.3, but 7 to
    // 9 at 7.6.
    if (B % 2 == 0) {
        r0 = static_cast<int>(gr) - B / 2 + 1;
        c0 = static_cast<int>(hc) - B / 2 + 1;
    } else {
        r0 = static_cast<int>(gr - 0.5) - B / 2 + 1;
        c0 = static_cast<int>(hc - 0.5) - B / 2 + 1;
    }
    if (r0 < 0 || r0 + B - 1 >= R || c0 < 0 || c0 + B - 1 >= C)
        g.interpolation_method = 1;

    // Works in two passes: each window row is evaluated along the longitude, then the results are
    // evaluated along the latitude.
    if (g.interpolation_method == 2 || g.interpolation_method == 3) {
        double rowsOut[20];
        bool fallBack = false;
        for (int k = 0; k < B && !fallBack; ++k) {
            const double* row = g.cache + (r0 + k) * C + c0;
            // A single null node would distort the whole curve, so the window is given up for
            // bilinear, which needs just the four nodes around the position.
            for (int j = 0; j < B; ++j)
                if (gridIsNull(g, row[j], check))
                    fallBack = true;
            if (fallBack)
                break;
            if (g.interpolation_method == 2) {
                rowsOut[k] = gridSpline(row, B, hc - c0 + 1);
            } else {
                const double v = hc - c0;
                // A parabola through three nodes by forward differences: 1, 4, 9 at v = 1.5 gives
                // 1 + 4.5 + 0.75 = 6.25.
                rowsOut[k] = row[0] + (row[1] - row[0]) * v + v * (v - 1) / 2 * ((row[2] - row[1]) - (row[1] - row[0]));
            }
        }
        if (!fallBack) {
            if (g.interpolation_method == 2) {
                *value = gridSpline(rowsOut, B, gr - r0 + 1);
            } else {
                const double u = gr - r0;
                const double* q = rowsOut;
                *value = q[0] + (q[1] - q[0]) * u + u * (u - 1) / 2 * ((q[2] - q[1]) - (q[1] - q[0]));
            }
            return 0;
        }
        g.interpolation_method = 1;
    }

    // Bilinear (1) or smooth bilinear (5) over the whole cache.
    auto axis = [](double x, int count, int& i, double& f) {
        i = static_cast<int>(std::floor(x));
        if (i <= 0) {
            i = 1;
            f = 0;
        } else if (i >= count) {
            // On the last node the cell before it is used with fraction 1, so no node past the
            // cache is read. With 20 rows, x = 20 gives i = 19 and f = 1.
            i = count - 1;
            f = 1;
        } else {
            f = x - i;
        }
    };
    int i, j;
    double fx, fy;
    axis(gr + 1, R, i, fx);
    axis(hc + 1, C, j, fy);
    // The first digit is the step in row and the second the step in column, from the cell's corner
    // at the lowest row and column.
    const double p00 = g.cache[(i - 1) * C + j - 1], p10 = g.cache[i * C + j - 1];
    const double p01 = g.cache[(i - 1) * C + j], p11 = g.cache[i * C + j];
    // One null corner is enough to refuse the cell, even when its weight would be zero.
    if (gridIsNull(g, p00, check) || gridIsNull(g, p10, check) || gridIsNull(g, p01, check) || gridIsNull(g, p11, check)) {
        *value = g.h.null_value;
        return GEO_GRID_ERR_OUTSIDE;
    }
    double w00, w10, w01, w11;
    if (g.interpolation_method == 5) {
        // This curve is flat at 0 and 1, and s(t) + s(1 - t) = 1, so the four weights still add up
        // to one: s(0.25) = 0.15625 and s(0.75) = 0.84375.
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        w00 = s(1 - fx) * s(1 - fy);
        w10 = s(fx) * s(1 - fy);
        w01 = s(1 - fx) * s(fy);
        w11 = s(fx) * s(fy);
    } else {
        w00 = (1 - fx) * (1 - fy);
        w10 = fx * (1 - fy);
        w01 = (1 - fx) * fy;
        w11 = fx * fy;
    }
    *value = w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11;
    if (gridIsNull(g, *value, check))
        return GEO_GRID_ERR_OUTSIDE;
    return 0;
}

std::int64_t gridElementCount(std::int16_t grid)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT || !gridSlots()[grid].in_use)
        return 0;
    const GridSlot& g = gridSlots()[grid];
    return static_cast<std::int64_t>(g.h.rows) * g.h.columns;
}

} // namespace

// Slots not in use own nothing, because a failed opening has already released its own.
void geo_grid_reset()
{
    for (GridSlot& g : gridSlots())
        if (g.in_use)
            gridRelease(g);
}

// The argument names the slot record that describes the block; the result is a different number,
// the index of the grid slot, which the other functions here take. Negative results are error
// codes.
std::int16_t geo_open_grid_file(std::int16_t slot, geo_block* block)
{
    std::int16_t n = -1;
    for (int i = 0; i < GEO_GRID_SLOT_COUNT; ++i)
        if (!gridSlots()[i].in_use) {
            n = static_cast<std::int16_t>(i);
            break;
        }
    if (n < 0)
        return GEO_GRID_ERR_FULL;
    const geo_slot* s = geo_slot_record(slot);
    if (!s)
        return GEO_ERR_BAD_SLOT;
    GridSlot& g = gridSlots()[n];
    g = GridSlot{};
    std::int16_t r = gridOpen(g, *s, block);
    if (r < 0) {
        gridRelease(g);
        return r;
    }
    // Set only after success, so a failed opening leaves the slot free for the next call.
    g.in_use = 1;
    return n;
}

std::int16_t geo_close_grid_file(std::int16_t grid)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT)
        return GEO_GRID_ERR_BAD_INDEX;
    GridSlot& g = gridSlots()[grid];
    if (!g.in_use)
        return GEO_GRID_ERR_NOT_OPEN;
    gridRelease(g);
    return 0;
}

// Takes latitude then longitude, in radians unless the grid is plane. A position outside the grid
// returns with the value untouched, while a null cell returns the same code with the null value
// stored.
std::int16_t geo_grid_value(std::int16_t grid, const double* position, double* value)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT)
        return GEO_GRID_ERR_BAD_INDEX;
    GridSlot& g = gridSlots()[grid];
    if (!g.in_use)
        return GEO_GRID_ERR_NOT_OPEN;
    const GridHeaderValues& h = g.h;
    const bool plane = (h.grid_flags & 0x20) != 0;
    double phi = position[0], lambda = position[1];
    if (!plane) {
        phi *= kGridToDegrees;
        lambda *= kGridToDegrees;
    }
    if (h.longitude_flags & 0x08)
        lambda = -lambda;
    if (std::fabs(phi - h.south) < 1e-15)
        phi = h.south;
    if (std::fabs(phi - h.north) < 1e-15)
        phi = h.north;
    if (std::fabs(lambda - h.west) < 1e-15)
        lambda = h.west;
    if (std::fabs(lambda - h.east) < 1e-15)
        lambda = h.east;
    if (!plane) {
        // Tries the same meridian one turn away. In a grid from 170 to 190, longitude -175 becomes
        // 185. A longitude that fits neither way is refused by the limit test below.
        if (lambda < h.west)
            lambda += 360;
        if (lambda > h.east)
            lambda -= 360;
    }
    // Written as a negated test so that a NaN coordinate is refused too.
    if (!(lambda >= h.west && lambda <= h.east && phi >= h.south && phi <= h.north))
        return GEO_GRID_ERR_OUTSIDE;

    bool stale = !g.cache_valid || g.cache_stale;
    if (!stale) {
        int B = h.window < 2 ? 2 : h.window > 20 ? 20 : h.window;
        // The cache is reloaded before the window would reach over its edge, unless that edge is
        // the grid's own, where no more nodes exist. With spacing 0.25 and window 4 the margin is
        // 0.75, so in a cache ending at 49.75 a latitude of 49.2 triggers a reload.
        const double m = h.dlat * (B / 2 + 1);
        const double ml = h.dlon * (B / 2 + 1);
        stale = (phi < g.cache_south + m && g.cache_south > h.south) || (phi > g.cache_north - m && g.cache_north < h.north) ||
                (lambda < g.cache_west + ml && g.cache_west > h.west) || (lambda > g.cache_east - ml && g.cache_east < h.east);
        // The position must lie in the cache whatever the margins say.
        stale = stale || phi < g.cache_south || phi > g.cache_north || lambda < g.cache_west || lambda > g.cache_east;
    }
    if (stale) {
        std::int16_t r = gridReload(g, phi, lambda);
        if (r < 0)
            return r;
    }
    // At a pole all meridians meet in one point, so the header can give one value for it in place
    // of interpolation between columns.
    if ((h.grid_flags & 0x08) && phi > 89.9999) {
        *value = h.north_pole;
        return 0;
    }
    if ((h.grid_flags & 0x10) && phi < -89.9999) {
        *value = h.south_pole;
        return 0;
    }
    std::int16_t r = gridInterpolate(g, phi, lambda, value);
    if (r == GEO_GRID_ERR_OUTSIDE)
        *value = h.null_value;
    return r;
}

std::int32_t geo_grid_element_count(std::int16_t grid)
{
    // An invalid or closed grid counts as 0 elements; a count beyond 32 bits is reported as the
    // largest value that fits.
    const std::int64_t n = gridElementCount(grid);
    return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

std::int32_t geo_grid_params_size(std::int16_t grid, std::uint8_t by_reference)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT)
        return GEO_GRID_ERR_BAD_INDEX;
    const GridSlot& g = gridSlots()[grid];
    if (!g.in_use)
        return GEO_GRID_ERR_NOT_OPEN;
    const std::int64_t name = g.file_name ? static_cast<std::int64_t>(std::strlen(g.file_name)) : 0;
    // The 147 is the 146-byte header plus the zero that ends the name. A name of 8 characters with
    // 21 by 40 values of 4 bytes takes 8 + 3360 + 147 = 3515 bytes, or 9 by reference.
    std::int64_t size = by_reference ? name + 1 : name + gridElementCount(grid) * g.value_size + 147;
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

// Writes the name, its ending zero and, unless by reference, header and values. The destination
// needs the room that geo_grid_params_size reports for the same mode.
std::int16_t geo_write_grid_params(std::int16_t grid, std::uint8_t* dest, std::uint8_t by_reference)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT)
        return GEO_GRID_ERR_BAD_INDEX;
    GridSlot& g = gridSlots()[grid];
    if (!g.in_use)
        return GEO_GRID_ERR_NOT_OPEN;
    const std::size_t name = g.file_name ? std::strlen(g.file_name) : 0;
    // A block by reference holds nothing but the name, so without one the grid could not be found
    // again.
    if (by_reference && name == 0)
        return GEO_GRID_ERR_NO_NAME;
    const std::size_t data = kGridHeaderBytes + static_cast<std::size_t>(gridElementCount(grid)) * g.value_size;
    if (!by_reference && name + 1 + data > 65534)
        return GEO_GRID_ERR_TOO_LARGE;
    if (name)
        std::memcpy(dest, g.file_name, name);
    dest[name] = 0;
    if (by_reference)
        return 0;
    std::uint8_t* p = dest + name + 1;
    // This copy was put in machine order at opening, header and values alike.
    if (g.data_copy) {
        std::memcpy(p, g.data_copy, data);
        return 0;
    }
    // Exactly the header and the values: a value-range trailer would pass the room sized for it.
    std::FILE* f = geo_fopen(g.found_path ? g.found_path : g.file_name, "rb");
    if (!f)
        return GEO_GRID_ERR_NOT_FOUND;
    // Header and values both come from the file in its own byte order. Using g.header here would
    // mix orders for a swapped grid, since that copy has been converted.
    const bool ok = geo_fread(p, 1, data, f) == data;
    geo_fclose(f);
    return ok ? 0 : GEO_GRID_ERR_TRUNCATED;
}

// The pointers lead into the slot's own storage and lose their meaning once the grid is closed.
// The name can be null for a grid whose block carried none.
void* geo_grid_param_address(std::int16_t grid, std::int16_t item)
{
    if (grid < 0 || grid >= GEO_GRID_SLOT_COUNT || !gridSlots()[grid].in_use)
        return nullptr;
    GridSlot& g = gridSlots()[grid];
    switch (item) {
    case 0: return &g.by_reference;
    case 1: return g.file_name;
    case 2: return g.header;
    default: return nullptr;
    }
}

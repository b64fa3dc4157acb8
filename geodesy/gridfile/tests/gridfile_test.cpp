// The grid file format and its reader.
#include "geodesy/gridfile/GridFile.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace gridfile;

namespace {

// Counts are derived from the limits and intervals through nodeCount, so a test that wants an
// inconsistent header must change them afterwards. Values are doubles unless the test sets another
// type.
GridFileHeader header(double s, double n, double w, double e, double dlat, double dlon, std::uint8_t method = kMethodBilinear,
                      std::int16_t points = 2)
{
    GridFileHeader h;
    h.minLat = s;
    h.maxLat = n;
    h.minLon = w;
    h.maxLon = e;
    h.latInterval = dlat;
    h.lonInterval = dlon;
    h.rowCount = nodeCount(s, n, dlat);
    h.columnCount = nodeCount(w, e, dlon);
    h.interpolationMethod = method;
    h.interpolationPoints = points;
    h.valueType = kTypeDouble;
    return h;
}

// Gives the values in the order writeGridFile expects, row 0 at minLat and column 0 at minLon.
// Positions divide the span by count - 1, so the last node falls on the maximum whatever the
// interval; both counts must be at least 2.
std::vector<double> sample(const GridFileHeader& h, double (*f)(double, double))
{
    std::vector<double> v;
    for (int r = 0; r < h.rowCount; ++r)
        for (int c = 0; c < h.columnCount; ++c)
            v.push_back(f(h.minLat + r * (h.maxLat - h.minLat) / (h.rowCount - 1),
                          h.minLon + c * (h.maxLon - h.minLon) / (h.columnCount - 1)));
    return v;
}

// Linear in latitude but quadratic in longitude, with a mixed term, so swapped axes or a reversed
// order change the values.
double surface(double lat, double lon) { return 1 + 0.1 * lat + 0.02 * lon * lon - 0.003 * lat * lon; }

std::string fileBytes(const std::string& path) { return suite_testing::readFile(path); }

} // namespace

TEST(GridFileFormat, NodeCountsRoundHalfDown)
{
    // The span is 1, so 0.3 gives 4.33 and thus 4, 0.4 gives exactly 3.5, which stays at 3, and
    // 0.38 gives 3.63, which goes up to 4.
    const struct {
        double interval;
        int count;
    } cases[] = {{0.3, 4}, {0.4, 3}, {0.38, 4}, {0.25, 5}, {1.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(nodeCount(10.0, 11.0, c.interval), c.count) << c.interval;
    // Limits and intervals read from files: reversed, not numbers or too far apart give no count
    // (never a cast out of range).
    const struct {
        double minimum, maximum, interval;
    } none[] = {{11, 10, 0.25}, {0, -6.5e85, 1}, {0, 1e300, 1e-300}, {0, NAN, 1}, {0, 1, 0}, {0, 4294967296.0, 1},
                {0, 2147483647.0, 1}};
    for (const auto& c : none)
        EXPECT_EQ(nodeCount(c.minimum, c.maximum, c.interval), 0) << c.minimum << " " << c.maximum << " " << c.interval;
    // The count 2147483646 still fits 32 bits, while the maximum of 2147483647 above would need
    // 2147483648, one more than the type holds.
    EXPECT_EQ(nodeCount(0, 2147483645.0, 1), 2147483646);
    EXPECT_EQ(CGridFile::roundHalfDown(2.5), 2);
    EXPECT_EQ(CGridFile::roundHalfDown(2.51), 3);
}

TEST(GridFileFormat, HeaderLayoutAndDescriptions)
{
    GridFileHeader h = header(-1, 1, 2, 4, 0.5, 0.5);
    // Fills the description field completely, so decoding has to stop at 32 characters without
    // relying on a terminator.
    h.description = std::string(32, 'D');
    h.flags = kHasMissingValue | kPlaneGrid;
    h.missingValue = -9999;
    std::uint8_t raw[kHeaderSize];
    encodeHeader(h, raw);
    // The string is read up to the first zero byte, so this also needs a zero straight after the
    // 13 signature characters, at offset 15.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 2)), "VRZ GRID FILE");
    std::int32_t rows;
    // The row count follows the description (16 to 47) and six doubles (48 to 95). A span of 2 at
    // interval 0.5 makes 5 rows.
    std::memcpy(&rows, raw + 96, 4);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(raw[138], kHasMissingValue | kPlaneGrid);
    EXPECT_EQ(raw[141], kTypeDouble);
    GridFileHeader back;
    decodeHeader(raw, back);
    EXPECT_EQ(back.description, std::string(32, 'D'));
    EXPECT_EQ(back.missingValue, -9999);
    EXPECT_EQ(back.columnCount, 5);

    // Overwrites the 32 description bytes with blank-padded text: blanks at both ends must go,
    // while the one inside the name stays.
    std::memcpy(raw + 16, "  Geoid 2020    ", 16);
    std::memset(raw + 32, ' ', 16);
    decodeHeader(raw, back);
    EXPECT_EQ(back.description, "Geoid 2020");

    std::uint8_t ext[10];
    // Exact equality is fair because an 80-bit real has more mantissa and exponent bits than a
    // double.
    for (double v : {0.0, 1.5, -12345.678, 1e-300, 6.02e23}) {
        encodeExtended80(v, ext);
        EXPECT_EQ(decodeExtended80(ext), v);
    }
}

// Every storage order and value type reads back to the same grid.
TEST(GridFileFormat, OrdersAndTypesReadAlike)
{
    suite_testing::TempDir dir;
    // Limits and intervals give 5 rows and 7 columns, so a mix-up of rows and columns cannot hide
    // behind a square grid.
    const GridFileHeader base = header(10, 12, 20, 23, 0.5, 0.5, kMethodBispline, 4);
    const auto values = sample(base, surface);
    struct Layout {
        const char* name;
        std::uint8_t flags, recordOrder, valueOrder, type;
    } layouts[] = {
        {"rows ascending", 0, 1, 1, kTypeDouble},
        {"rows descending", 0, 2, 1, kTypeDouble},
        {"columns both descending", kColumnRecords, 2, 2, kTypeDouble},
        {"columns ascending, float", kColumnRecords, 1, 1, kTypeFloat},
        {"extended", 0, 1, 2, kTypeExtended},
    };
    // Filled by the first layout with its 16 interpolated values; each later layout is compared
    // with these.
    std::vector<double> reference;
    for (const Layout& l : layouts) {
        GridFileHeader h = base;
        h.flags = l.flags;
        h.recordOrder = l.recordOrder;
        h.valueOrder = l.valueOrder;
        h.valueType = l.type;
        const std::string path = dir.file(std::string(l.name) + ".ggf");
        ASSERT_EQ(writeGridFile(path, h, values), "") << l.name;
        std::int16_t status = 1;
        CGridFile grid(path, status);
        ASSERT_EQ(status, 0) << l.name;
        std::size_t i = 0;
        for (double lat : {10.0, 10.3, 11.1, 12.0})
            for (double lon : {20.0, 21.7, 22.2, 23.0}) {
                // Interpolate takes the coordinates by non-const reference, so it gets copies and
                // the loop variables stay intact.
                double v = 0, la = lat, lo = lon;
                ASSERT_EQ(grid.Interpolate(la, lo, v), 0);
                // Only the first layout is held against the surface, loosely, since a spline
                // merely approximates it between nodes. The others must repeat the same
                // arithmetic, so they may differ by rounding alone, which is larger for values
                // stored as floats.
                if (reference.size() <= i) {
                    EXPECT_NEAR(v, surface(lat, lon), 1e-3) << lat << " " << lon;
                    reference.push_back(v);
                } else {
                    EXPECT_NEAR(v, reference[i], l.type == kTypeFloat ? 1e-5 : 1e-13) << l.name << " " << lat << " " << lon;
                }
                ++i;
            }
    }
    // Row records descending: the northernmost row comes first in the file.
    GridFileHeader h = base;
    // Bit 0 of 2 is clear, which means descending.
    h.recordOrder = 2;
    ASSERT_EQ(writeGridFile(dir.file("north.ggf"), h, values), "");
    const std::string bytes = fileBytes(dir.file("north.ggf"));
    double first;
    std::memcpy(&first, bytes.data() + kHeaderSize, 8);
    // The first stored value is row 4, column 0, at index 4 * 7 = 28.
    EXPECT_EQ(first, values[(h.rowCount - 1) * h.columnCount]);
    // Columns with both orders descending: node (0, 0) is the last value of the last record.
    h.flags = kColumnRecords;
    // recordOrder is still 2 from above, so now both orders descend.
    h.valueOrder = 2;
    ASSERT_EQ(writeGridFile(dir.file("last.ggf"), h, values), "");
    const std::string last = fileBytes(dir.file("last.ggf"));
    double lastValue;
    // The last 8 bytes are a grid value only because hasValueRange is 0 and no trailer follows.
    std::memcpy(&lastValue, last.data() + last.size() - 8, 8);
    EXPECT_EQ(lastValue, values[0]);
}

TEST(GridFileFormat, ScaledValuesAndValueRange)
{
    suite_testing::TempDir dir;
    GridFileHeader h = header(0, 1, 0, 1, 1, 1);
    h.valueType = kTypeInt16;
    h.flags = kScaled;
    h.scaleDivisor = 100;
    // Scaling multiplies on writing: 12.34 * 100 is stored as 1234. The four 2-byte values explain
    // the 8 bytes expected after the header.
    ASSERT_EQ(writeGridFile(dir.file("s.ggf"), h, {12.34, 0, 0, -1}), "");
    const std::string bytes = fileBytes(dir.file("s.ggf"));
    EXPECT_EQ(bytes.size(), kHeaderSize + 8);
    std::int16_t stored;
    std::memcpy(&stored, bytes.data() + kHeaderSize, 2);
    EXPECT_EQ(stored, 1234);
    // A negative divisor is applied like any other: 12 * -1 is stored as -12.
    h.scaleDivisor = -1;
    ASSERT_EQ(writeGridFile(dir.file("n.ggf"), h, {12, 0, 0, 0}), "");
    // The temporary string lives until the end of the full expression, so its data pointer is
    // valid during the copy.
    std::memcpy(&stored, fileBytes(dir.file("n.ggf")).data() + kHeaderSize, 2);
    EXPECT_EQ(stored, -12);

    std::int16_t status = 1;
    {
        // The inner scope destroys the reader before the file size is read below.
        CGridFile grid(dir.file("s.ggf"), status);
        ASSERT_EQ(status, 0);
        double lo, hi;
        // Order matters: there is no range until ComputeValueRange has scanned the values and
        // stored it, after which GetValueRange returns the same numbers.
        EXPECT_EQ(grid.GetValueRange(lo, hi), kGridNoValueRange);
        ASSERT_EQ(grid.ComputeValueRange(lo, hi), 0);
        EXPECT_DOUBLE_EQ(lo, -1);
        EXPECT_DOUBLE_EQ(hi, 12.34);
        double lo2 = 0, hi2 = 0;
        ASSERT_EQ(grid.GetValueRange(lo2, hi2), 0);
        EXPECT_EQ(lo2, lo);
        EXPECT_EQ(hi2, hi);
        double la = 0, lg = 0, v = 0;
        EXPECT_EQ(grid.Interpolate(la, lg, v), 0) << "still readable after storing the range";
        EXPECT_DOUBLE_EQ(v, 12.34);
    }
    // The stored range added a trailer of two doubles, making 146 + 8 + 16 = 170 bytes.
    EXPECT_EQ(fileBytes(dir.file("s.ggf")).size(), kHeaderSize + 8 + 16);
}

TEST(GridFileReader, PositionsEdgesAndWrapping)
{
    suite_testing::TempDir dir;
    // Longitudes run past 360, so a position given as 5 has to be found at 365. The plane copy
    // holds the same values, but its eastings must not be shifted by 360.
    GridFileHeader h = header(0, 10, 350, 370, 1, 1);
    const auto values = sample(h, surface);
    ASSERT_EQ(writeGridFile(dir.file("wrap.ggf"), h, values), "");
    h.flags = kPlaneGrid;
    ASSERT_EQ(writeGridFile(dir.file("plane.ggf"), h, values), "");
    GridFileHeader wide = header(0, 10, 100, 200, 1, 1);
    ASSERT_EQ(writeGridFile(dir.file("wide.ggf"), wide, sample(wide, surface)), "");

    std::int16_t status;
    CGridFile wrap(dir.file("wrap.ggf"), status);
    ASSERT_EQ(status, 0);
    CGridFile plane(dir.file("plane.ggf"), status);
    ASSERT_EQ(status, 0);
    CGridFile w200(dir.file("wide.ggf"), status);
    ASSERT_EQ(status, 0);
    const struct {
        CGridFile* grid;
        double lat, lon;
        std::int16_t expected;
        // The longitude inside the grid's own limits that the position should be taken for, as
        // with -170 and 190; unused when the position is outside.
        double asLon;
    } cases[] = {
        {&wrap, 5, 5, 0, 365},          {&wrap, 5, -5, 0, 355},          {&plane, 5, 5, kGridOutside, 0},
        {&w200, 5, -170, 0, 190},       {&wrap, 5, 350 - 1e-11, 0, 350}, {&wrap, 5, 350 - 1e-9 - 360, kGridOutside, 0},
        {&wrap, 10, 370, 0, 370},       {&wrap, 10.5, 360, kGridOutside, 0},
    };
    for (const auto& c : cases) {
        double la = c.lat, lo = c.lon, v = -1;
        EXPECT_EQ(c.grid->Interpolate(la, lo, v), c.expected) << c.lat << " " << c.lon;
        if (c.expected == 0) {
            EXPECT_NEAR(v, surface(c.lat, c.asLon), 0.02) << c.lat << " " << c.lon;
        }
    }
    // The corner node with every method.
    for (auto [method, points] : {std::pair<std::uint8_t, int>{kMethodBilinear, 2}, {kMethodBiquadratic, 3}, {kMethodBispline, 4}}) {
        GridFileHeader m = header(0, 10, 0, 10, 1, 1, method, static_cast<std::int16_t>(points));
        const auto mv = sample(m, surface);
        ASSERT_EQ(writeGridFile(dir.file("m.ggf"), m, mv), "");
        CGridFile grid(dir.file("m.ggf"), status);
        ASSERT_EQ(status, 0);
        // At the last node there are no neighbours to the north or east, and at the first none to
        // the south or west. Each method must still return the node value itself.
        double la = 10, lo = 10, v = 0;
        ASSERT_EQ(grid.Interpolate(la, lo, v), 0);
        EXPECT_DOUBLE_EQ(v, mv.back()) << int(method);
        la = 0, lo = 0;
        ASSERT_EQ(grid.Interpolate(la, lo, v), 0);
        EXPECT_DOUBLE_EQ(v, mv.front()) << int(method);
    }
}

TEST(GridFileReader, SmallGridsMissingValuesAndBadFiles)
{
    suite_testing::TempDir dir;
    std::int16_t status;
    // Three nodes per axis cannot fill a window of four, so the reader falls back to bilinear with
    // two points, although the header asks for a bispline.
    GridFileHeader small = header(0, 2, 0, 2, 1, 1, kMethodBispline, 4);
    ASSERT_EQ(writeGridFile(dir.file("3x3.ggf"), small, sample(small, surface)), "");
    CGridFile three(dir.file("3x3.ggf"), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(three.interpolationMethod(), 0);
    EXPECT_EQ(three.interpolationPoints(), 2);

    GridFileHeader q = header(0, 10, 0, 10, 1, 1, kMethodBiquadratic, 3);
    q.flags = kHasMissingValue;
    q.missingValue = -77;
    auto qv = sample(q, surface);
    qv[4 * q.columnCount + 4] = -77;
    ASSERT_EQ(writeGridFile(dir.file("q.ggf"), q, qv), "");
    CGridFile quad(dir.file("q.ggf"), status);
    ASSERT_EQ(status, 0);
    double la = 5.0, lo = 5.0, v = 0;  // the neighbourhood of node (5, 5) holds (4, 4)
    EXPECT_EQ(quad.Interpolate(la, lo, v), kGridMissingValue);
    EXPECT_EQ(v, -77);
    // Node (8, 8) is far enough from (4, 4) that its window holds no missing node, so one gap does
    // not spoil the whole grid.
    la = 8, lo = 8;
    EXPECT_EQ(quad.Interpolate(la, lo, v), 0);

    // A scaled grid keeps its missing nodes raw: next to one the answer is the missing value,
    // never the missing value divided by the scale and interpolated as data.
    GridFileHeader scaled = header(0, 3, 0, 3, 1, 1);
    scaled.valueType = kTypeInt16;
    scaled.flags = kScaled | kHasMissingValue;
    scaled.scaleDivisor = 100;
    scaled.missingValue = -9999;
    std::vector<double> sv(16, 12.5);
    // Node (1, 1) is a corner of the cell around (1.5, 1.5) but not of the cell around (2.5, 2.5),
    // which spans nodes 2 and 3. Scaled by 100, -9999 would not even fit 16 bits.
    sv[1 * 4 + 1] = -9999;
    ASSERT_EQ(writeGridFile(dir.file("sm.ggf"), scaled, sv), "");
    CGridFile sm(dir.file("sm.ggf"), status);
    ASSERT_EQ(status, 0);
    la = 1.5, lo = 1.5;
    EXPECT_EQ(sm.Interpolate(la, lo, v), kGridMissingValue);
    EXPECT_EQ(v, -9999);
    la = 2.5, lo = 2.5;
    EXPECT_EQ(sm.Interpolate(la, lo, v), 0);
    EXPECT_DOUBLE_EQ(v, 12.5);

    // Files that are not grids, or whose header promises more than they hold.
    GridFileHeader one = header(0, 2, 0, 2, 1, 1);
    std::uint8_t raw[kHeaderSize];
    // One row of three doubles is exactly the 24 bytes appended, so the count is the only thing
    // wrong. encodeHeader is called directly because it encodes such a header as it stands.
    one.rowCount = 1;
    encodeHeader(one, raw);
    dir.write("one.ggf", std::string(reinterpret_cast<char*>(raw), kHeaderSize) + std::string(24, '\0'));
    one = header(0, 2, 0, 2, 1, 1);
    // Promises 10,000,000,000 values but holds the 72 bytes of a 3 x 3 grid; opening must report
    // this as a short read.
    one.rowCount = 100000;
    one.columnCount = 100000;
    encodeHeader(one, raw);
    dir.write("huge.ggf", std::string(reinterpret_cast<char*>(raw), kHeaderSize) + std::string(72, '\0'));
    one = header(0, 2, 0, 2, 1, 1);
    // 0x03 matches none of the type codes and has its own status, distinct from that of a bad
    // header.
    one.valueType = 0x03;
    encodeHeader(one, raw);
    dir.write("type.ggf", std::string(reinterpret_cast<char*>(raw), kHeaderSize) + std::string(72, '\0'));
    dir.write("sig.ggf", std::string(kHeaderSize + 72, 'x'));
    // raw still carries the unknown type, but with only 100 of 146 header bytes present the short
    // read is what must be reported.
    dir.write("short.ggf", std::string(reinterpret_cast<char*>(raw), 100));
    const struct {
        const char* file;
        std::int16_t expected;
    } bad[] = {{"one.ggf", kGridBadHeader}, {"huge.ggf", kGridShortRead}, {"type.ggf", kGridUnknownType},
               {"sig.ggf", kGridNotGridFile}, {"short.ggf", kGridShortRead}, {"absent.ggf", kGridOpenFailed}};
    // absent.ggf is never written, which covers the failed open.
    for (const auto& b : bad) {
        CGridFile g(dir.file(b.file), status);
        EXPECT_EQ(status, b.expected) << b.file;
    }
}

// The streaming grid writer: nothing at the final name until every promised value is written.
#include "geodesy/gridfile/GridWriter.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gridfile;

namespace {

GridFileHeader smallHeader()
{
    GridFileHeader h;
    h.minLat = 10;
    h.maxLat = 11;
    h.minLon = 20;
    h.maxLon = 22;
    h.latInterval = 1;
    h.lonInterval = 1;
    h.rowCount = 2;
    h.columnCount = 3;
    h.valueType = kTypeFloat;
    return h;
}

std::size_t entriesIn(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(GridFileWriter, WritesRowsAndTrailerThenReadsBack)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("w.ggf");
    GridFileHeader h = smallHeader();
    h.hasValueRange = 1;
    h.flags = kHasMissingValue;
    h.missingValue = 999;
    GridFileWriter w;
    ASSERT_EQ(w.Open(path, h), "");
    const float row0[3] = {1.5f, 2.5f, 999.0f}, row1[3] = {-4.0f, 0.25f, 7.0f};
    ASSERT_EQ(w.AppendFloats(row0, 3), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(w.AppendFloats(row1, 3), "");
    ASSERT_EQ(w.Finish(), "");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    EXPECT_EQ(std::filesystem::file_size(path), kHeaderSize + 6 * 4 + 16);

    std::int16_t status = 0;
    CGridFile g(path, status);
    ASSERT_EQ(status, kGridOk);
    double lo = 0, hi = 0;
    ASSERT_EQ(g.GetValueRange(lo, hi), kGridOk);
    EXPECT_EQ(lo, -4.0);  // the missing value is left out of the range
    EXPECT_EQ(hi, 7.0);
    double lat = 10, lon = 20, v = 0;
    ASSERT_EQ(g.Interpolate(lat, lon, v), kGridOk);
    EXPECT_EQ(v, 1.5);
    lat = 11, lon = 22;
    EXPECT_EQ(g.Interpolate(lat, lon, v), kGridMissingValue);
}

TEST(GridFileWriter, FailuresLeaveNothingBehind)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("w.dgf");
    const float row[3] = {1, 2, 3};
    {
        // Too few values: Finish refuses and removes the temporary file.
        GridFileWriter w;
        ASSERT_EQ(w.Open(path, smallHeader()), "");
        ASSERT_EQ(w.AppendFloats(row, 3), "");
        EXPECT_NE(w.Finish(), "");
    }
    {
        // Abandoned by going out of scope.
        GridFileWriter w;
        ASSERT_EQ(w.Open(path, smallHeader()), "");
        ASSERT_EQ(w.AppendFloats(row, 3), "");
    }
    {
        // More values than promised are refused.
        GridFileWriter w;
        ASSERT_EQ(w.Open(path, smallHeader()), "");
        ASSERT_EQ(w.AppendFloats(row, 3), "");
        ASSERT_EQ(w.AppendFloats(row, 3), "");
        EXPECT_NE(w.AppendFloats(row, 3), "");
        EXPECT_NE(w.AppendRaw(row, 5), "");  // not a whole value
    }
    EXPECT_EQ(entriesIn(dir.path()), 0u);
    GridFileWriter w;
    GridFileHeader bad = smallHeader();
    bad.rowCount = 1;
    EXPECT_NE(w.Open(path, bad), "");
    EXPECT_NE(w.Open(dir.file("no/such/folder/x.ggf"), smallHeader()), "");
}

TEST(GridFileWriter, RewrittenHeaderAndScaledValues)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("s.ggf");
    GridFileHeader h = smallHeader();
    h.valueType = kTypeInt16;
    h.flags = kScaled;
    h.scaleDivisor = 100;
    GridFileWriter w;
    ASSERT_EQ(w.Open(path, h), "");
    const double values[6] = {1.23, -0.5, 0, 2, 3, 4};
    ASSERT_EQ(w.AppendValues(values, 6), "");
    h.flags |= kWgs84Based;
    ASSERT_EQ(w.RewriteHeader(h), "");
    GridFileHeader other = h;
    other.rowCount = 3;
    EXPECT_NE(w.RewriteHeader(other), "");
    ASSERT_EQ(w.Finish(), "");
    std::int16_t status = 0;
    CGridFile g(path, status);
    ASSERT_EQ(status, kGridOk);
    EXPECT_EQ(g.header().flags, kScaled | kWgs84Based);
    double lat = 10, lon = 20, v = 0;
    ASSERT_EQ(g.Interpolate(lat, lon, v), kGridOk);
    EXPECT_DOUBLE_EQ(v, 1.23);
}

TEST(GridFileWriter, NodesReadBackInAnyOrderNarrowAndWideRecords)
{
    // Records that many fit in the reader's cache, and records wider than the cache.
    const struct {
        int rows, columns;
        bool descending;
    } shapes[] = {{200, 90, false}, {7, 70000, true}};
    suite_testing::TempDir dir;
    for (const auto& s : shapes) {
        GridFileHeader h;
        h.minLat = 0;
        h.maxLat = s.rows - 1;
        h.minLon = 0;
        h.maxLon = s.columns - 1;
        h.latInterval = h.lonInterval = 1;
        h.rowCount = s.rows;
        h.columnCount = s.columns;
        h.valueType = kTypeInt32;
        h.recordOrder = s.descending ? 2 : 1;
        GridFileWriter w;
        const std::string path = dir.file("walk" + std::to_string(s.columns) + ".ggf");
        ASSERT_EQ(w.Open(path, h), "");
        std::vector<double> row(s.columns);
        for (int r = 0; r < s.rows; ++r) {
            const int stored = s.descending ? s.rows - 1 - r : r;  // the first record is the northernmost
            for (int c = 0; c < s.columns; ++c)
                row[c] = stored * 100000.0 + c;
            ASSERT_EQ(w.AppendValues(row.data(), row.size()), "");
        }
        ASSERT_EQ(w.Finish(), "");
        std::int16_t status = 0;
        CGridFile g(path, status);
        ASSERT_EQ(status, kGridOk);
        std::uint64_t seed = 7;
        for (int i = 0; i < 3000; ++i) {
            int r, c;
            if (i < 1500) {  // along the rows, then jumping about
                r = (i / 30) % s.rows;
                c = (i * 7) % s.columns;
            } else {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                r = static_cast<int>((seed >> 33) % s.rows);
                c = static_cast<int>((seed >> 13) % s.columns);
            }
            double lat = r, lon = c, v = 0;
            ASSERT_EQ(g.Interpolate(lat, lon, v), kGridOk);
            ASSERT_EQ(v, r * 100000.0 + c) << r << " " << c;
        }
    }
}

// The subgridder: windows of grid files of every stored layout cut into the caller's stream, and
// what it refuses.
#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/gridfile/GridFile.h"
#include "testing/TempDir.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using suite_testing::TempDir;

namespace {

// A stream over memory that takes at most `limit` bytes in all.
class SgMemoryStream final : public ComObject<IStream> {
public:
    // The default turns -1 into the largest size_t, so a stream made without a limit does not fill
    // up in these tests.
    explicit SgMemoryStream(std::size_t limit = static_cast<std::size_t>(-1)) : limit_(limit) {}
    std::vector<std::uint8_t> bytes;

    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // Stores as much as still fits and reports a short write as a full medium. With a limit of 100
    // and 90 bytes held, a write of 20 stores 10, sets *written to 10 and returns
    // STG_E_MEDIUMFULL.
    HRESULT Write(const void* pv, ULONG cb, ULONG* written) override
    {
        // bytes does not grow past limit_, so this subtraction cannot wrap below zero.
        const std::size_t n = std::min<std::size_t>(cb, limit_ - bytes.size());
        const auto* p = static_cast<const std::uint8_t*>(pv);
        bytes.insert(bytes.end(), p, p + n);
        if (written)
            *written = static_cast<ULONG>(n);
        return n == cb ? S_OK : STG_E_MEDIUMFULL;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // Succeeds, unlike the other calls the stream does not support, so a writer that commits after
    // its last write is not failed by it.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::size_t limit_;
};

// Makes the object through its registered ProgID, as a client would. EXPECT_EQ is used because
// ASSERT_EQ cannot stand in a function that returns a value; a failed creation is recorded and the
// pointer is still returned.
_com_ptr_t<csdb::ICsdSubgridder> sgCreate()
{
    _com_ptr_t<csdb::ICsdSubgridder> s;
    EXPECT_EQ(s.CreateInstance("Corvane.CoordinateSystemDatabase.Subgridder"), S_OK);
    return s;
}

// Six rows (latitude 40 to 45) of eight columns (longitude 0 to 14), value = 100 row + column.
gridfile::GridFileHeader sgHeader()
{
    gridfile::GridFileHeader h;
    h.description = "Test geoid";
    h.minLat = 40;
    h.maxLat = 45;
    h.latInterval = 1;
    h.minLon = 0;
    h.maxLon = 14;
    h.lonInterval = 2;
    h.rowCount = 6;
    h.columnCount = 8;
    h.valueType = gridfile::kTypeDouble;
    return h;
}

// Lists the values by ascending row, then ascending column, whatever layout the header asks for.
// Row 2, column 3 holds 203; with fewer than 100 columns no two cells share a value, so a flipped
// or transposed read shows at once.
std::vector<double> sgValues(const gridfile::GridFileHeader& h)
{
    std::vector<double> v;
    for (int r = 0; r < h.rowCount; ++r)
        for (int c = 0; c < h.columnCount; ++c)
            v.push_back(100.0 * r + c);
    return v;
}

// Each pass stores the same values in another layout and expects the same window back, so only the
// reading side may depend on the layout.
TEST(Subgridder, WindowsOfEveryStoredLayoutComeOutAsAscendingRows)
{
    TempDir dir;
    // In the two order fields 1 is ascending and 0 descending. recordOrder is the order of the
    // rows, or of the columns where kColumnRecords is set, and valueOrder the order inside one
    // record.
    struct Layout {
        const char* name;
        std::uint8_t flags, recordOrder, valueOrder, type;
    } layouts[] = {
        {"rows ascending", 0, 1, 1, gridfile::kTypeDouble},
        {"rows descending, values descending", 0, 0, 0, gridfile::kTypeDouble},
        {"column records descending", gridfile::kColumnRecords, 0, 1, gridfile::kTypeDouble},
        {"16-bit scaled", gridfile::kScaled, 1, 1, gridfile::kTypeInt16},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        gridfile::GridFileHeader h = sgHeader();
        h.flags = l.flags;
        h.recordOrder = l.recordOrder;
        h.valueOrder = l.valueOrder;
        h.valueType = l.type;
        // The divisor keeps one decimal in an integer: 203 is stored as 2030. The largest value,
        // 507, becomes 5070 and still fits 16 bits.
        if (l.flags & gridfile::kScaled)
            h.scaleDivisor = 10;
        const std::string path = dir.file("grid.ggf");
        ASSERT_EQ(gridfile::writeGridFile(path, h, sgValues(h)), "");

        auto sg = sgCreate();
        ASSERT_EQ(sg->OpenGrid(_bstr_t(path.c_str())), S_OK);
        double v = 0;
        ASSERT_EQ(sg->get_MinimumLatitude(&v), S_OK);
        EXPECT_EQ(v, 40);
        ASSERT_EQ(sg->get_MaximumLongitude(&v), S_OK);
        EXPECT_EQ(v, 14);
        // The getter hands over a string that the caller must release with SysFreeString.
        BSTR d = nullptr;
        ASSERT_EQ(sg->get_Description(&d), S_OK);
        EXPECT_EQ(BstrToUtf8(d), "Test geoid");
        SysFreeString(d);
        // Starts at 1 so that the 0 expected below has to come from the call.
        LONG wrapped = 1;
        ASSERT_EQ(sg->get_IsWrapped(&wrapped), S_OK);
        EXPECT_EQ(wrapped, 0);

        // Latitude 41.5 to 43.2 takes rows 1 to 4; longitude 3 to 9 columns 1 to 5.
        const int size = gridfile::valueSizeOf(l.type);
        LONG expected = 0;
        ASSERT_EQ(sg->SizeSubgrid(41.5, 3, 43.2, 9, &expected), S_OK);
        // Four rows of five values follow the header: 160 bytes as doubles, 40 as 16-bit integers.
        // The size is known before anything is written, and WriteSubgrid must report the same one.
        EXPECT_EQ(expected, static_cast<LONG>(gridfile::kHeaderSize) + 4 * 5 * size);
        // The writer is another interface of the same object, so it works on the grid just opened
        // through sg.
        _com_ptr_t<csdb::ICsdSubgridWriter> writer(sg.GetInterfacePtr());
        ASSERT_TRUE(writer);
        auto* stream = new SgMemoryStream;
        // Holds a reference while the raw pointer is used to look at the bytes.
        _com_ptr_t<IStream> keep(stream);
        LONG written = 0;
        ASSERT_EQ(writer->WriteSubgrid(stream, _bstr_t("Dam site"), 41.5, 3, 43.2, 9, &written), S_OK);
        EXPECT_EQ(written, expected);
        ASSERT_EQ(stream->bytes.size(), static_cast<std::size_t>(written));

        gridfile::GridFileHeader out;
        gridfile::decodeHeader(stream->bytes.data(), out);
        EXPECT_EQ(gridfile::checkHeader(out), "");
        EXPECT_EQ(out.description, "Dam site");
        // The limits move outward to the nearest grid lines: 41.5 to 41 and 43.2 to 44 at a
        // spacing of 1, 3 to 2 and 9 to 10 at a spacing of 2. That gives (44 - 41) / 1 + 1 = 4
        // rows and (10 - 2) / 2 + 1 = 5 columns.
        EXPECT_EQ(out.minLat, 41);
        EXPECT_EQ(out.maxLat, 44);
        EXPECT_EQ(out.minLon, 2);
        EXPECT_EQ(out.maxLon, 10);
        EXPECT_EQ(out.rowCount, 4);
        EXPECT_EQ(out.columnCount, 5);
        // Even a grid stored by columns is written by rows; the offset r * 5 + c below relies on
        // it.
        EXPECT_EQ(out.flags & gridfile::kColumnRecords, 0);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) {
                // Window cell (1, 2) is value 7 of the stream and must hold 203, the source's row
                // 2, column 3. The stored type is kept, so a scaled value is divided again.
                double x = gridfile::decodeValue(stream->bytes.data() + gridfile::kHeaderSize + (r * 5 + c) * size, l.type);
                if (out.flags & gridfile::kScaled)
                    x /= out.scaleDivisor;
                EXPECT_EQ(x, 100.0 * (r + 1) + (c + 1)) << r << "," << c;
            }
        // The written subgrid is a grid file the suite reads.
        const std::string sub = dir.file("sub.ggf");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before CGridFile opens it.
        std::ofstream(sub, std::ios::binary).write(reinterpret_cast<const char*>(stream->bytes.data()),
                                                    static_cast<std::streamsize>(stream->bytes.size()));
        std::int16_t status = -1;
        gridfile::CGridFile check(sub, status);
        EXPECT_EQ(status, gridfile::kGridOk);
    }
}

// Takes one object through its states in order: nothing open, failed opens, an open grid, closed
// again.
TEST(Subgridder, WrongWindowsFilesAndStreamsAreRefused)
{
    TempDir dir;
    gridfile::GridFileHeader h = sgHeader();
    const std::string path = dir.file("grid.ggf");
    ASSERT_EQ(gridfile::writeGridFile(path, h, sgValues(h)), "");
    auto sg = sgCreate();
    _com_ptr_t<csdb::ICsdSubgridWriter> writer(sg.GetInterfacePtr());
    auto* stream = new SgMemoryStream;
    _com_ptr_t<IStream> keep(stream);
    // Starts at 7 so that the zero expected below shows that a refused call clears the size.
    LONG n = 7;
    double v = 0;
    // Nothing open.
    EXPECT_EQ(sg->get_MinimumLatitude(&v), E_FAIL);
    EXPECT_EQ(sg->SizeSubgrid(41, 1, 42, 3, &n), E_FAIL);
    EXPECT_EQ(n, 0);
    // Files that are no grid, or hold fewer values than their header promises.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Plain text, a grid that lacks its last double, and an empty file.
    for (const std::string& bad : {std::string("not a grid"), bytes.substr(0, bytes.size() - 8), std::string()}) {
        ASSERT_EQ(sg->OpenGrid(_bstr_t(dir.write("bad.ggf", bad).c_str())), csdb::CSD_E_FILE);
        // get_IsOpen answers S_OK with nothing open, while the getters of grid values fail.
        VARIANT_BOOL open = VARIANT_TRUE;
        ASSERT_EQ(sg->get_IsOpen(&open), S_OK);
        EXPECT_EQ(open, VARIANT_FALSE);
    }
    EXPECT_EQ(sg->OpenGrid(_bstr_t(dir.file("missing.ggf").c_str())), csdb::CSD_E_FILE);

    ASSERT_EQ(sg->OpenGrid(_bstr_t(path.c_str())), S_OK);
    // Windows outside the grid, empty or turned round.
    const double windows[][4] = {{30, 0, 35, 4}, {41, 20, 42, 30}, {42, 2, 42, 4}, {43, 2, 41, 4}, {41, 4, 42, 2}};
    // In order: south of the grid, east of it, no height in latitude, latitudes swapped,
    // longitudes swapped.
    for (const auto& w : windows) {
        EXPECT_EQ(sg->SizeSubgrid(w[0], w[1], w[2], w[3], &n), E_INVALIDARG);
        EXPECT_EQ(writer->WriteSubgrid(stream, _bstr_t("x"), w[0], w[1], w[2], w[3], &n), E_INVALIDARG);
        EXPECT_EQ(n, 0);
    }
    // A window that only touches the last grid lines still takes two of each; one past the edge is
    // cut at it.
    for (const auto& w : {std::vector<double>{45, 14, 46, 20}, std::vector<double>{44.5, 13, 50, 20}}) {
        // The first window meets the grid only in its corner at 45, 14. The second, cut at the
        // edge, spans rows 44 to 45 and columns 12 to 14. Both give 2 * 2 doubles.
        ASSERT_EQ(sg->SizeSubgrid(w[0], w[1], w[2], w[3], &n), S_OK);
        EXPECT_EQ(n, static_cast<LONG>(gridfile::kHeaderSize) + 2 * 2 * 8);
    }
    // A description the header cannot hold.
    EXPECT_EQ(writer->WriteSubgrid(stream, _bstr_t(std::string(33, 'd').c_str()), 41, 2, 42, 4, &n), E_INVALIDARG);
    // The refused calls must not have sent even a header.
    EXPECT_TRUE(stream->bytes.empty());
    // A stream that fills up: its failure, and no size reported.
    auto* small = new SgMemoryStream(100);
    _com_ptr_t<IStream> keepSmall(small);
    // The window needs the header and 32 bytes of values, more than the 100 this stream takes.
    EXPECT_EQ(writer->WriteSubgrid(small, _bstr_t("x"), 41, 2, 42, 4, &n), STG_E_MEDIUMFULL);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(sg->CloseGrid(), S_OK);
    EXPECT_EQ(writer->WriteSubgrid(stream, _bstr_t("x"), 41, 2, 42, 4, &n), E_FAIL);
}

TEST(Subgridder, AGridRoundTheWorldTakesWindowsAcrossItsSeamSide)
{
    TempDir dir;
    gridfile::GridFileHeader h = sgHeader();
    h.minLon = -180;
    h.maxLon = 180;
    h.lonInterval = 45;
    // From -180 to 180 in steps of 45 makes nine columns, as both ends are counted.
    h.columnCount = 9;
    h.flags = gridfile::kFullCircle;
    const std::string path = dir.file("world.ggf");
    ASSERT_EQ(gridfile::writeGridFile(path, h, sgValues(h)), "");
    auto sg = sgCreate();
    ASSERT_EQ(sg->OpenGrid(_bstr_t(path.c_str())), S_OK);
    LONG wrapped = 0;
    ASSERT_EQ(sg->get_IsWrapped(&wrapped), S_OK);
    EXPECT_EQ(wrapped, 1);
    _com_ptr_t<csdb::ICsdSubgridWriter> writer(sg.GetInterfacePtr());
    auto* stream = new SgMemoryStream;
    _com_ptr_t<IStream> keep(stream);
    LONG n = 0;
    // Longitude 200 to 260 is -160 to -100: columns 0 to 2.
    ASSERT_EQ(writer->WriteSubgrid(stream, _bstr_t("w"), 41, 200, 42, 260, &n), S_OK);
    gridfile::GridFileHeader out;
    gridfile::decodeHeader(stream->bytes.data(), out);
    // -160 moves out to -180 and -100 to -90, which takes the columns at -180, -135 and -90.
    EXPECT_EQ(out.minLon, -180);
    EXPECT_EQ(out.maxLon, -90);
    EXPECT_EQ(out.columnCount, 3);
    // The piece spans only 90 degrees, so it must lose the full-circle flag of its source.
    EXPECT_EQ(out.flags & gridfile::kFullCircle, 0);
}

}  // namespace

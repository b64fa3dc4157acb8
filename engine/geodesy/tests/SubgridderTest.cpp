// Grid windows and grid descriptions through the coordinate system database component's subgridder.
#include "engine/geodesy/tSubgridder.h"

#include "geodesy/csdb/CsdInterfaces.h"
#include "geodesy/gridfile/GridFile.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/com/Stream.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Counts what is written, refusing what goes beyond the limit.
class SubgridderSink final : public ComObject<IStream> {
public:
    // The largest std::size_t serves as no limit.
    explicit SubgridderSink(std::size_t limit) : limit_(limit) {}
    std::size_t size = 0;

    HRESULT Write(const void*, ULONG cb, ULONG* written) override
    {
        // size grows by no more than the space left, so the subtraction cannot wrap. With a limit
        // of 300 and 250 already taken, a write of 100 accepts 50 and reports a full medium.
        const std::size_t n = std::min<std::size_t>(cb, limit_ - size);
        size += n;
        // IStream lets the caller pass null when the count is of no interest.
        if (written)
            *written = static_cast<ULONG>(n);
        return n == cb ? S_OK : STG_E_MEDIUMFULL;
    }
    // Apart from Commit, the remaining operations refuse, so the subgridder has to manage with
    // plain sequential writes.
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::size_t limit_;
};

// Puts a small grid file into a temporary folder and makes that folder the one the directory
// source names. The source is static, so TearDown removes it again.
class Subgridder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The component classes are registered before a test creates a subgridder that depends on
        // them.
        csdb::RegisterComponentClasses();
        // Five rows (latitude 50 to 54) of six columns (longitude -3 to 2), a grid of shifts.
        gridfile::GridFileHeader h;
        h.description = "Shift north";
        h.minLat = 50;
        h.maxLat = 54;
        h.latInterval = 1;
        h.minLon = -3;
        h.maxLon = 2;
        h.lonInterval = 1;
        // Both edges count: (54 - 50) / 1 + 1 = 5 rows and (2 - -3) / 1 + 1 = 6 columns, hence the
        // 30 values below.
        h.rowCount = 5;
        h.columnCount = 6;
        h.valueType = gridfile::kTypeDouble;
        std::vector<double> values(30, 0.25);
        // writeGridFile returns an error text, which is empty on success.
        ASSERT_EQ(gridfile::writeGridFile(dir_.file("north.pgf"), h, values), "");
        const std::string folder = dir_.path();
        // The folder is captured by value, because the function is called after this local
        // variable is gone.
        tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
    }
    void TearDown() override { tOSDirectory::SetMiroskSource(nullptr); }
    tString Folder() const { return tString(dir_.path().c_str()); }
    suite_testing::TempDir dir_;
};

}  // namespace

TEST_F(Subgridder, OpensAGridAndCutsAWindowIntoAStream)
{
    tSubgridder s;
    // The folder may or may not end in the separator.
    ASSERT_EQ(s.OpenGrid(Folder(), tString("north.pgf")), 1);
    ASSERT_EQ(s.CloseGrid(), 1);
    ASSERT_EQ(s.OpenGrid(tString((dir_.path() + "/").c_str()), tString("north.pgf")), 1);
    EXPECT_EQ(s.GetMinimumLatitude(), 50);
    EXPECT_EQ(s.GetMaximumLatitude(), 54);
    EXPECT_EQ(s.GetMinimumLongitude(), -3);
    EXPECT_EQ(s.GetMaximumLongitude(), 2);
    EXPECT_EQ(s.IsGridWrapped(), 0);
    EXPECT_STREQ(s.GetDescription(), "Shift north");

    // The corners are given as south, west, north, east. The window grows outwards to whole grid
    // nodes: latitudes 51, 52, 53 and longitudes -2, -1, 0, 1, so three rows of four doubles, 96
    // bytes after the header.
    const unsigned size = s.SizeSubgrid(51.5, -1.5, 52.5, 0.5);
    EXPECT_EQ(size, gridfile::kHeaderSize + 3 * 4 * 8);
    auto* sink = new SubgridderSink(static_cast<std::size_t>(-1));
    // The smart pointer holds a reference, so that the sink's count can still be read through the
    // raw pointer after the subgridder has finished with the stream.
    _com_ptr_t<IStream> keep(sink);
    EXPECT_EQ(s.WriteSubgrid(sink, tString("Site"), 51.5, -1.5, 52.5, 0.5), size);
    EXPECT_EQ(sink->size, size);
    // A stream that takes only part of it: nothing counts as written.
    auto* full = new SubgridderSink(size / 2);
    _com_ptr_t<IStream> keepFull(full);
    EXPECT_EQ(s.WriteSubgrid(full, tString("Site"), 51.5, -1.5, 52.5, 0.5), 0u);
    EXPECT_EQ(s.CloseGrid(), 1);

    // Without a grid: refused, and neutral values.
    EXPECT_EQ(s.OpenGrid(Folder(), tString("missing.pgf")), 0);
    EXPECT_EQ(s.GetMinimumLatitude(), kNullDouble);
    EXPECT_STREQ(s.GetDescription(), "");
    EXPECT_EQ(s.SizeSubgrid(51.5, -1.5, 52.5, 0.5), 0u);
}

TEST_F(Subgridder, DescribesProjectionGridsOnceTheLibraryIsLoaded)
{
    tTolvarGeoParameters p;
    // The name carries a prefix before the colon and still leads to north.pgf in the folder set up
    // by the fixture.
    p.ProjectionNorthGridFileName(tString("OSTN:north.pgf"), 0);
    EXPECT_STREQ(p.ProjectionNorthGridFileDesc(), "Shift north");
    // With 1 as the second argument the text is a description, and it is resolved to the name of
    // the file that carries it.
    p.ProjectionEastGridFileName(tString("Shift north"), 1);
    EXPECT_STREQ(p.ProjectionEastGridFileName(), "north.pgf");
    // A missing file yields an empty description and no failure.
    EXPECT_STREQ(tSubgridder::Describe(Folder(), tString("missing.pgf")), "");
}

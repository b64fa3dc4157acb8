// The subgridder: a window of a grid file written as a grid file of its own into a stream.
#include "geodesy/csdb/CsdInterfaces.h"

#include "geodesy/gridfile/GridFile.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Stream.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace csdb {

namespace {

// Node rows and columns of a window of the open grid.
struct SgWindow {
    // Both ends belong to the window, so rows 2 to 4 make 3 rows. Row 0 lies at the grid's lowest
    // latitude and column 0 at its lowest longitude, whatever order the file stores them in;
    // values() turns them into places in the file.
    std::int32_t row0 = 0, row1 = 0, col0 = 0, col1 = 0;
    std::int32_t Rows() const { return row1 - row0 + 1; }
    std::int32_t Columns() const { return col1 - col0 + 1; }
};

// The first and last node of the grid lines that enclose [lo, hi] along one axis; false when the
// window misses the grid.
bool sgSpan(double lo, double hi, double min, double interval, std::int32_t count, std::int32_t& first, std::int32_t& last)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    const double max = min + interval * (count - 1);
    if (hi < min || lo > max)
        return false;
    constexpr double eps = 1e-9;
    const double a = std::floor((std::max(lo, min) - min) / interval + eps);
    const double b = std::ceil((std::min(hi, max) - min) / interval - eps);
    first = static_cast<std::int32_t>(std::max(0.0, a));
    last = static_cast<std::int32_t>(std::min(static_cast<double>(count - 1), b));
    // A grid has two lines at least along each axis.
    if (last == first) {
        if (last < count - 1)
            ++last;
        else
            --first;
    }
    return true;
}

// Holds at most one open grid. Apart from get_IsOpen, the getters, the size query and the write
// return E_FAIL while none is open, after the check of their pointers.
class CsdSubgridder final : public ComObject<ICsdSubgridder, ICsdSubgridWriter> {
public:
    HRESULT OpenGrid(BSTR path) override
    {
        // The old grid goes first, so a failed open leaves the object without a grid rather than
        // with the previous one.
        CloseGrid();
        const std::string p = BstrToUtf8(path);
        if (p.empty())
            return E_INVALIDARG;
        std::int16_t status = gridfile::kGridOk;
        auto grid = std::make_unique<gridfile::CGridFile>(p, status);
        if (status != gridfile::kGridOk)
            return CSD_E_FILE;
        grid_ = std::move(grid);
        return S_OK;
    }
    HRESULT CloseGrid() override
    {
        grid_.reset();
        return S_OK;
    }
    HRESULT get_IsOpen(VARIANT_BOOL* open) override
    {
        if (!open)
            return E_POINTER;
        *open = grid_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_MinimumLatitude(double* v) override { return value(v, [](const gridfile::GridFileHeader& h) { return h.minLat; }); }
    HRESULT get_MinimumLongitude(double* v) override { return value(v, [](const gridfile::GridFileHeader& h) { return h.minLon; }); }
    HRESULT get_MaximumLatitude(double* v) override { return value(v, [](const gridfile::GridFileHeader& h) { return h.maxLat; }); }
    HRESULT get_MaximumLongitude(double* v) override { return value(v, [](const gridfile::GridFileHeader& h) { return h.maxLon; }); }
    HRESULT get_Description(BSTR* v) override
    {
        if (!v)
            return E_POINTER;
        *v = nullptr;
        if (!grid_)
            return E_FAIL;
        *v = BstrFromUtf8(grid_->header().description);
        // A null BSTR stands for an empty string, so null counts as lack of memory only when the
        // description has text.
        return *v || grid_->header().description.empty() ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT get_IsWrapped(LONG* wrapped) override
    {
        if (!wrapped)
            return E_POINTER;
        if (!grid_)
            return E_FAIL;
        *wrapped = (grid_->header().flags & gridfile::kFullCircle) ? 1 : 0;
        return S_OK;
    }

    // Takes the same path through window() and bytesOf() as WriteSubgrid, so for equal bounds the
    // size given here is the number of bytes written there.
    HRESULT SizeSubgrid(double minLat, double minLon, double maxLat, double maxLon, LONG* size) override
    {
        if (!size)
            return E_POINTER;
        *size = 0;
        SgWindow w;
        HRESULT hr = window(minLat, minLon, maxLat, maxLon, w);
        if (FAILED(hr))
            return hr;
        return bytesOf(w, *size);
    }

    // Builds the whole subgrid in memory before the first write, so bad bounds, a long description
    // or a failed read leave the stream untouched. A failure during the writing itself can leave a
    // part in the stream, with written still 0.
    HRESULT WriteSubgrid(IStream* stream, BSTR description, double minLat, double minLon, double maxLat, double maxLon,
                         LONG* written) override
    {
        if (!stream || !written)
            return E_POINTER;
        *written = 0;
        SgWindow w;
        HRESULT hr = window(minLat, minLon, maxLat, maxLon, w);
        LONG total = 0;
        if (FAILED(hr) || FAILED(hr = bytesOf(w, total)))
            return hr;
        const std::string text = BstrToUtf8(description);
        // The limit counts bytes of UTF-8, not characters: a letter such as é takes two.
        if (text.size() > 32)
            return E_INVALIDARG;
        const gridfile::GridFileHeader& from = grid_->header();
        // The copy carries over whatever the window does not change, such as the intervals. The
        // value range is dropped because it was that of the whole grid.
        gridfile::GridFileHeader h = from;
        h.description = text;
        h.hasValueRange = 0;
        // Bounds come from the node numbers, not from the caller's window, which may lie between
        // nodes. With the grid starting at 40, an interval of 0.25 and row0 2, the new minimum is
        // 40.5.
        h.minLat = from.minLat + from.latInterval * w.row0;
        h.maxLat = from.minLat + from.latInterval * w.row1;
        h.minLon = from.minLon + from.lonInterval * w.col0;
        h.maxLon = from.minLon + from.lonInterval * w.col1;
        h.rowCount = w.Rows();
        h.columnCount = w.Columns();
        // Rows of ascending latitude, each of ascending longitude; the full circle only when the
        // window keeps every column.
        h.flags = static_cast<std::uint8_t>(from.flags & ~gridfile::kColumnRecords);
        if (w.Columns() != from.columnCount)
            h.flags = static_cast<std::uint8_t>(h.flags & ~gridfile::kFullCircle);
        h.recordOrder = 1;
        h.valueOrder = 1;
        std::vector<std::uint8_t> out(gridfile::kHeaderSize);
        gridfile::encodeHeader(h, out.data());
        if (!values(w, out))
            return CSD_E_FILE;
        if (out.size() != static_cast<std::size_t>(total))
            return E_UNEXPECTED;
        // Streams may take less than they are given at a time.
        std::size_t done = 0;
        while (done < out.size()) {
            ULONG n = 0;
            hr = stream->Write(out.data() + done, static_cast<ULONG>(out.size() - done), &n);
            if (FAILED(hr))
                return hr;
            // Success with nothing taken would otherwise keep the loop running for ever.
            if (n == 0)
                return STG_E_MEDIUMFULL;
            done += n;
        }
        *written = total;
        return S_OK;
    }

private:
    template <class F>
    HRESULT value(double* v, F get) const
    {
        if (!v)
            return E_POINTER;
        if (!grid_)
            return E_FAIL;
        *v = get(grid_->header());
        return S_OK;
    }

    HRESULT window(double minLat, double minLon, double maxLat, double maxLon, SgWindow& w) const
    {
        if (!grid_)
            return E_FAIL;
        const gridfile::GridFileHeader& h = grid_->header();
        // A grid round the world takes a window on either side of its seam.
        if ((h.flags & gridfile::kFullCircle) && minLon < h.minLon && maxLon + 360.0 <= h.maxLon + 1e-9) {
            // The shift happens when the whole window then ends inside the grid. On a grid from 0
            // to 359 degrees, a window from -10 to -5 becomes 350 to 355.
            minLon += 360.0;
            maxLon += 360.0;
        } else if ((h.flags & gridfile::kFullCircle) && maxLon > h.maxLon && minLon - 360.0 >= h.minLon - 1e-9) {
            minLon -= 360.0;
            maxLon -= 360.0;
        }
        if (!sgSpan(minLat, maxLat, h.minLat, h.latInterval, h.rowCount, w.row0, w.row1) ||
            !sgSpan(minLon, maxLon, h.minLon, h.lonInterval, h.columnCount, w.col0, w.col1))
            return E_INVALIDARG;
        return S_OK;
    }

    HRESULT bytesOf(const SgWindow& w, LONG& size) const
    {
        const long long bytes = static_cast<long long>(gridfile::kHeaderSize) +
                                static_cast<long long>(w.Rows()) * w.Columns() * grid_->valueSize();
        if (bytes > 0x7FFFFFFF)
            return E_INVALIDARG;
        size = static_cast<LONG>(bytes);
        return S_OK;
    }

    // Appends the window's values, row by row from the south, each row from the west, in their
    // stored bytes.
    bool values(const SgWindow& w, std::vector<std::uint8_t>& out) const
    {
        const gridfile::GridFileHeader& h = grid_->header();
        const bool columnRecords = h.flags & gridfile::kColumnRecords;
        // A record is one row of the grid or, with kColumnRecords, one column, which then holds a
        // value for each row.
        const std::int64_t recordLength = columnRecords ? h.rowCount : h.columnCount;
        const int size = grid_->valueSize();
        std::ifstream in(grid_->fileName(), std::ios::binary);
        if (!in)
            return false;
        // Records stay cached for the whole call. With column records the inner loop moves to
        // another record at every step, and without the cache each row would read them all again.
        std::map<std::int64_t, std::vector<std::uint8_t>> records;
        // The pointer returned points into the map, whose elements keep their place when others
        // are added. Null means the record could not be read in full.
        auto record = [&](std::int64_t index) -> const std::vector<std::uint8_t>* {
            auto it = records.find(index);
            if (it != records.end())
                return &it->second;
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(recordLength * size));
            in.seekg(static_cast<std::streamoff>(gridfile::kHeaderSize + index * recordLength * size));
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
                return nullptr;
            return &records.emplace(index, std::move(bytes)).first->second;
        };
        for (std::int32_t r = w.row0; r <= w.row1; ++r) {
            // Window rows count from the south; a file with descending rows is mirrored. With 5
            // rows, window row 1 is file row 3. Columns are handled alike.
            const std::int32_t row = grid_->rowsDescending() ? h.rowCount - 1 - r : r;
            for (std::int32_t c = w.col0; c <= w.col1; ++c) {
                const std::int32_t column = grid_->columnsDescending() ? h.columnCount - 1 - c : c;
                const std::vector<std::uint8_t>* rec = record(columnRecords ? column : row);
                if (!rec)
                    return false;
                const std::size_t at = static_cast<std::size_t>(columnRecords ? row : column) * static_cast<std::size_t>(size);
                out.insert(out.end(), rec->begin() + static_cast<std::ptrdiff_t>(at),
                           rec->begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(size)));
            }
        }
        return true;
    }

    std::unique_ptr<gridfile::CGridFile> grid_;
};

}  // namespace

void RegisterSubgridderClass()
{
    CLSID clsid = MakeGuid("{22010007-3EE1-11D3-AB05-00105A719B2E}");
    ComClassTable::Register(clsid, "Corvane.CoordinateSystemDatabase.Subgridder", ComCreatorOf<CsdSubgridder>());
}

}  // namespace csdb

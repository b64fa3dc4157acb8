/*
 * Builds a grid in a temporary file and gives it the final name only once it is complete. Open
 * checks and writes the header; the append calls convert their values and meet in AppendRaw, which
 * counts them, follows their range and writes them; Finish adds the trailer and renames. An open
 * file_ marks a grid in progress and a non-empty temp_ a file still to be removed, and Abandon
 * clears both. A refused append leaves the file open until Finish, Abandon or destruction.
 */
#include "geodesy/gridfile/GridWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

namespace gridfile {

namespace {

constexpr double kGwMissingTolerance = 0.00001;

std::string gwTempName(const std::string& path)
{
    // Being beside the target keeps the final rename within one directory; the process id keeps
    // writers in different processes apart, as in grid.ggf.tmp4711.
    return path + ".tmp" + std::to_string(::getpid());
}

} // namespace

GridFileWriter::~GridFileWriter() { Abandon(); }

std::uint64_t GridFileWriter::ValuesExpected() const
{
    return static_cast<std::uint64_t>(header_.rowCount) * static_cast<std::uint64_t>(header_.columnCount);
}

std::string GridFileWriter::Open(const std::string& path, const GridFileHeader& header)
{
    // A writer can be reused: an unfinished grid is dropped first, even when the new header is
    // then refused.
    Abandon();
    std::string problem = checkHeader(header);
    if (!problem.empty())
        return problem;
    header_ = header;
    valueSize_ = valueSizeOf(header.valueType);
    path_ = path;
    temp_ = gwTempName(path);
    written_ = 0;
    anyValue_ = false;
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_)
        return "cannot create " + temp_;
    std::uint8_t raw[kHeaderSize];
    encodeHeader(header_, raw);
    if (std::fwrite(raw, 1, kHeaderSize, file_) != kHeaderSize) {
        Abandon();
        return "cannot write " + path;
    }
    return {};
}

void GridFileWriter::track(double stored)
{
    // Tested before the division because missing nodes are stored unscaled: with divisor 100,
    // -9999 must be compared as -9999, not as -99.99.
    if ((header_.flags & kHasMissingValue) && std::fabs(stored - header_.missingValue) <= kGwMissingTolerance)
        return;
    double v = stored;
    if (header_.flags & kScaled)
        v /= header_.scaleDivisor;
    if (!std::isfinite(v))
        return;
    if (!anyValue_) {
        minimum_ = maximum_ = v;
        anyValue_ = true;
    } else {
        minimum_ = std::min(minimum_, v);
        maximum_ = std::max(maximum_, v);
    }
}

std::string GridFileWriter::AppendRaw(const void* bytes, std::size_t byteCount)
{
    if (!file_)
        return "the grid file is not open";
    // The check for an open file must come first: valueSize_ is 0 until a header has been
    // accepted, and the remainder would divide by zero.
    if (byteCount % valueSize_ != 0)
        return "a value was cut short";
    const std::uint64_t count = byteCount / valueSize_;
    // Checked before anything is tracked or written, so a refused block changes nothing: with 6 of
    // 9 values written, a block of 4 is turned away whole.
    if (written_ + count > ValuesExpected())
        return "more values than the grid header promises";
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::uint64_t i = 0; i < count; ++i)
        track(decodeValue(p + i * valueSize_, header_.valueType));
    if (byteCount && std::fwrite(p, 1, byteCount, file_) != byteCount)
        return "cannot write " + path_;
    written_ += count;
    return {};
}

std::string GridFileWriter::AppendValues(const double* values, std::size_t count)
{
    // While valueSize_ is 0 nothing is converted, and AppendRaw reports that no file is open.
    std::vector<std::uint8_t> bytes(count * static_cast<std::size_t>(valueSize_ ? valueSize_ : 1));
    for (std::size_t i = 0; i < count && valueSize_; ++i) {
        double v = values[i];
        const bool missing = (header_.flags & kHasMissingValue) && std::fabs(v - header_.missingValue) <= kGwMissingTolerance;
        if (!missing && (header_.flags & kScaled))
            v *= header_.scaleDivisor;
        encodeValue(v, header_.valueType, bytes.data() + i * valueSize_);
    }
    return AppendRaw(bytes.data(), valueSize_ ? bytes.size() : 0);
}

std::string GridFileWriter::AppendFloats(const float* values, std::size_t count)
{
    if (header_.valueType == kTypeFloat) {
        // Stored as they are, little-endian.
        std::vector<std::uint8_t> bytes(count * 4);
        for (std::size_t i = 0; i < count; ++i)
            encodeValue(values[i], kTypeFloat, bytes.data() + 4 * i);
        return AppendRaw(bytes.data(), bytes.size());
    }
    std::vector<double> v(values, values + count);
    return AppendValues(v.data(), v.size());
}

std::string GridFileWriter::RewriteHeader(const GridFileHeader& header)
{
    if (!file_)
        return "the grid file is not open";
    // The values already written were laid out by these three fields, so only the others may
    // change.
    if (header.rowCount != header_.rowCount || header.columnCount != header_.columnCount ||
        header.valueType != header_.valueType)
        return "the new header describes another grid";
    std::string problem = checkHeader(header);
    if (!problem.empty())
        return problem;
    std::uint8_t raw[kHeaderSize];
    encodeHeader(header, raw);
    // The old end is restored after the overwrite so that later appends continue behind the
    // values.
    const long end = std::ftell(file_);
    if (end < 0 || std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(raw, 1, kHeaderSize, file_) != kHeaderSize ||
        std::fseek(file_, end, SEEK_SET) != 0)
        return "cannot write " + path_;
    header_ = header;
    return {};
}

bool GridFileWriter::ValueRange(double& minimum, double& maximum) const
{
    if (!anyValue_)
        return false;
    minimum = minimum_;
    maximum = maximum_;
    return true;
}

void GridFileWriter::SetValueRange(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    anyValue_ = true;
}

std::string GridFileWriter::Finish()
{
    if (!file_)
        return "the grid file is not open";
    if (written_ != ValuesExpected()) {
        const std::string path = path_;
        Abandon();
        return "the grid " + path + " lacks values";
    }
    bool ok = true;
    if (header_.hasValueRange == 1) {
        double lo = 0, hi = 0;
        ValueRange(lo, hi);
        std::uint8_t trailer[16];
        encodeValue(lo, kTypeDouble, trailer);
        encodeValue(hi, kTypeDouble, trailer + 8);
        ok = std::fwrite(trailer, 1, 16, file_) == 16;
    }
    // ok is tested last so that fclose runs whatever failed before; buffered bytes can still fail
    // to be written here.
    ok = std::fflush(file_) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // A failed write skips the rename, so a file already under the final name stays as it was.
    if (!ok || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        std::remove(temp_.c_str());
        temp_.clear();
        return "cannot write " + path_;
    }
    // Cleared so that Abandon in the destructor finds nothing to remove.
    temp_.clear();
    return {};
}

void GridFileWriter::Abandon()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}

} // namespace gridfile

#pragma once
// Streaming writer of grid files: the header first, then the values row by row as they are produced,
// all into a temporary file beside the final name that is renamed into place only when every value
// the header promises has been written. A writer that is destroyed or abandoned before Finish leaves
// nothing behind, so a failed conversion never leaves a partial grid.
#include "geodesy/gridfile/GridFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace gridfile {

class GridFileWriter {
public:
    GridFileWriter() = default;
    ~GridFileWriter();
    GridFileWriter(const GridFileWriter&) = delete;
    GridFileWriter& operator=(const GridFileWriter&) = delete;

    // Checks the header and creates the temporary file with it. Empty on success, else the reason.
    std::string Open(const std::string& path, const GridFileHeader& header);
    // Appends whole values stored as the header's value type (byteCount a multiple of its size), in
    // file order (records as the header's orders say). The value range is followed as they pass (missing values left out, scaled values
    // divided). Fails when the file would hold more values than the header promises.
    std::string AppendRaw(const void* bytes, std::size_t byteCount);
    // Appends values converted to the header's value type (scaled ones multiplied by the divisor).
    std::string AppendValues(const double* values, std::size_t count);
    std::string AppendFloats(const float* values, std::size_t count);
    // Replaces the header (same counts and value type) before Finish; for writers that learn a flag
    // only after the values.
    std::string RewriteHeader(const GridFileHeader& header);
    // Checks that every value was written, appends the value-range trailer when the header has
    // hasValueRange 1, and renames the file into place. On failure the temporary file is removed.
    std::string Finish();
    // Removes the temporary file; the final name is untouched.
    void Abandon();

    bool IsOpen() const { return file_ != nullptr; }
    const GridFileHeader& Header() const { return header_; }
    const std::string& Path() const { return path_; }
    std::uint64_t ValuesWritten() const { return written_; }
    std::uint64_t ValuesExpected() const;
    // Least and greatest value appended so far (missing values left out); false when none.
    bool ValueRange(double& minimum, double& maximum) const;
    // Sets the range the trailer will hold, for writers that know it from their input.
    void SetValueRange(double minimum, double maximum);

private:
    void track(double stored);

    std::FILE* file_ = nullptr;
    std::string path_, temp_;
    GridFileHeader header_;
    int valueSize_ = 0;
    std::uint64_t written_ = 0;
    double minimum_ = 0, maximum_ = 0;
    bool anyValue_ = false;
};

} // namespace gridfile

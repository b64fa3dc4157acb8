// Converters of binary grids: NGS NADCON and HPGN shift grids and geoid grids, Geoid99 (either byte
// order), GSD95, OSU91A and Alaska 94.
#include "gridtool/convert/ConvertCommon.h"
#include "gridtool/convert/GridConverters.h"

#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace drummel {

using convert_detail::Cancelled;
using convert_detail::Failed;
using convert_detail::InputFile;
using convert_detail::WriteFailed;

namespace {

// Copies rows records of a binary input to the writer: each record is lead bytes that are skipped
// followed by rowBytes bytes of values. Optionally reverses each value's bytes.
ConvertOutcome copyBinaryRows(InputFile& in, gridfile::GridFileWriter& out, IProgress& progress, int rows, std::size_t lead,
                              std::size_t rowBytes, int swapSize, const ConvertOutcome& shortRow)
{
    std::vector<std::uint8_t> row(rowBytes), skip(lead);
    for (int r = 0; r < rows; ++r) {
        // With no lead the first read is left out altogether. A short read at either place gives
        // the outcome the caller chose for it.
        if ((lead && !in.Read(skip.data(), lead)) || !in.Read(row.data(), rowBytes))
            return shortRow;
        // Reverses each value in place: for 4 bytes, 0 changes with 3 and 1 with 2. A size of 0 or
        // 1 leaves the row as it was read.
        if (swapSize > 1)
            for (std::size_t i = 0; i + swapSize <= rowBytes; i += swapSize)
                for (int a = 0, b = swapSize - 1; a < b; ++a, --b)
                    std::swap(row[i + a], row[i + b]);
        std::string problem = out.AppendRaw(row.data(), row.size());
        if (!problem.empty())
            return WriteFailed(problem);
        // Asked after the row is written; the caller then returns without FinishGrid, so the
        // writer is dropped unfinished.
        if (progress.CheckCancel())
            return Cancelled();
        progress.StepIt();
    }
    return ConvertOutcome{true, 0, {}, {}};
}

// Opens the writer for a header read from an input; a header that describes no grid is a read error.
ConvertOutcome openGrid(gridfile::GridFileWriter& out, const std::string& output, const gridfile::GridFileHeader& h,
                        const std::string& input)
{
    // Checked before Open, so a bad header creates no output. This failure names the input, a
    // failed Open names the output.
    if (!gridfile::checkHeader(h).empty())
        return Failed(kMsgReadError, input);
    if (!out.Open(output, h).empty())
        return Failed(kMsgCannotOpen, output);
    return ConvertOutcome{true, 0, {}, {}};
}

// Brings a float interval back to a whole number of arc seconds. One twelfth of a degree is stored
// as about 0.0833333358, which gives 300.000009 seconds, then 300, then 300 / 3600. Without this
// the float error would be multiplied by the number of rows or columns in the upper limits.
double roundedInterval(float stored) { return std::floor(static_cast<double>(stored) * 3600 + 0.5) / 3600; }

// Shared path of both NGS kinds: reads the geometry from the first record, checks it against the
// file length, then copies the rows as they stand. Differences between the kinds are put into the
// header alone, since the copied values are not touched.
ConvertOutcome convertNgsGrid(const std::string& input, const std::string& output, const std::string& description,
                              IProgress& progress, bool hpgn)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    std::string ext = input.size() >= 4 ? input.substr(input.size() - 4) : std::string();
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which bytes of a UTF-8 name can be.
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The file name alone tells a geoid grid from a shift grid, in upper or lower case; renaming
    // an input changes the interpolation method and point count written for it.
    const bool geoid = !hpgn && ext == ".GEO";
    convert_detail::SetLayout(h, geoid ? 3 : 2, geoid ? gridfile::kMethodBiquadratic : gridfile::kMethodBilinear, gridfile::kTypeFloat, 1);
    if (hpgn) {
        h.scaleDivisor = -1.0;
        h.flags = gridfile::kScaled;
    }
    std::uint8_t raw[28];
    if (!in.Seek(64) || !in.Read(raw, sizeof raw))
        return Failed(kMsgReadError, input);
    const std::int32_t columns = convert_detail::Int32At(raw), rows = convert_detail::Int32At(raw + 4);
    const float firstLon = convert_detail::FloatAt(raw + 12), lonStep = convert_detail::FloatAt(raw + 16);
    const float firstLat = convert_detail::FloatAt(raw + 20), latStep = convert_detail::FloatAt(raw + 24);
    h.columnCount = columns;
    h.rowCount = rows;
    h.latInterval = roundedInterval(latStep);
    h.lonInterval = roundedInterval(lonStep);
    h.minLat = firstLat;
    h.minLon = firstLon;
    // The upper limits are computed from the rounded intervals, so limits, intervals and counts in
    // the header agree: 3 rows from 40 at 0.25 end at 40.5.
    h.maxLat = h.minLat + (rows - 1.0) * h.latInterval;
    h.maxLon = h.minLon + (columns - 1.0) * h.lonInterval;
    // Every record is as long as the header record; the file must hold them all.
    const long long record = 4LL * columns + 4;
    // Must come before the size test below: with a negative count the record length would be
    // negative and that test would pass.
    if (columns < 2 || rows < 2)
        return Failed(kMsgReadError, input);
    // One record more than the rows, for the header record. With 3 columns a record has 16 bytes,
    // so 2 rows need 48. The product is formed in double, so large counts from a damaged file
    // cannot overflow it.
    if (static_cast<double>(record) * (rows + 1.0) > static_cast<double>(in.Size()))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    gridfile::GridFileWriter out;
    ConvertOutcome o = openGrid(out, output, h, input);
    if (!o.ok)
        return o;
    // Skips the header record, which is padded to the length of a row record.
    if (!in.Seek(record))
        return Failed(kMsgReadError, input);
    convert_detail::StartProgress(progress, input, rows);
    // Each row record starts with 4 bytes that are not values, hence the lead.
    o = copyBinaryRows(in, out, progress, rows, 4, 4u * columns, 0, Failed(kMsgReadError, input));
    return o.ok ? convert_detail::FinishGrid(out, output) : o;
}

// A grid of fixed geometry whose rows are copied from the input as they stand.
ConvertOutcome convertFixedGrid(const std::string& input, const std::string& output, const gridfile::GridFileHeader& h,
                                IProgress& progress, long long start, std::size_t lead)
{
    // The header comes complete from the caller and nothing in the input is decoded, so the length
    // test below is the one check that the file suits the geometry.
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    const std::size_t rowBytes = static_cast<std::size_t>(h.columnCount) * gridfile::valueSizeOf(h.valueType);
    // The fixed grid must be in the file whole.
    if (static_cast<double>(start) + static_cast<double>(h.rowCount) * static_cast<double>(lead + rowBytes) >
        static_cast<double>(in.Size()))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    gridfile::GridFileWriter out;
    ConvertOutcome o = openGrid(out, output, h, input);
    if (!o.ok)
        return o;
    if (!in.Seek(start))
        return Failed(kMsgReadError, input);
    convert_detail::StartProgress(progress, input, h.rowCount);
    o = copyBinaryRows(in, out, progress, h.rowCount, lead, rowBytes, 0, Failed(kMsgReadError, input));
    return o.ok ? convert_detail::FinishGrid(out, output) : o;
}

} // namespace

ConvertOutcome ConvertNadconGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    return convertNgsGrid(input, output, description, progress, false);
}

ConvertOutcome ConvertHpgnGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    return convertNgsGrid(input, output, description, progress, true);
}

// Reads a 44-byte header, finds the byte order, and copies the rows, reversing each value where
// needed. Unlike the fixed grids, the geometry comes from the file.
ConvertOutcome ConvertGeoid99Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    std::uint8_t raw[44];
    if (!in.Read(raw, sizeof raw))
        return Failed(kMsgReadError, input);
    // The byte order follows from the file length.
    bool swapped = false;
    // Tries one byte order: rows * columns * 4 + 44 must be the exact file length. 2 rows of 3
    // columns need 68 bytes; read in the wrong order, the 2 becomes 33554432 and cannot match. The
    // counts are held as doubles, so such products do not overflow.
    auto fits = [&](bool sw) {
        const double r = convert_detail::Int32At(raw + 32, sw), c = convert_detail::Int32At(raw + 36, sw);
        return r > 0 && c > 0 && r * c * 4 + 44 == static_cast<double>(in.Size());
    };
    // Reversed only when that order alone fits. If neither does, the bytes are taken as they stand
    // and the checks below decide.
    if (!fits(false) && fits(true))
        swapped = true;
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    h.minLat = convert_detail::DoubleAt(raw, swapped);
    h.minLon = convert_detail::DoubleAt(raw + 8, swapped);
    h.latInterval = convert_detail::DoubleAt(raw + 16, swapped);
    h.lonInterval = convert_detail::DoubleAt(raw + 24, swapped);
    h.rowCount = convert_detail::Int32At(raw + 32, swapped);
    h.columnCount = convert_detail::Int32At(raw + 36, swapped);
    // Header field that must be 1 in the chosen byte order; other values are refused.
    if (convert_detail::Int32At(raw + 40, swapped) != 1)
        return Failed(kMsgReadError, input);
    h.maxLat = h.minLat + (h.rowCount - 1.0) * h.latInterval;
    h.maxLon = h.minLon + (h.columnCount - 1.0) * h.lonInterval;
    convert_detail::SetLayout(h, 3, gridfile::kMethodBiquadratic, gridfile::kTypeFloat, 1);
    if (h.rowCount < 2 || h.columnCount < 2)
        return Failed(kMsgReadError, input);
    // Only a file that is too short is refused, so one with extra bytes at its end still passes.
    if (4.0 * h.rowCount * h.columnCount + 44 > static_cast<double>(in.Size()))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    gridfile::GridFileWriter out;
    ConvertOutcome o = openGrid(out, output, h, input);
    if (!o.ok)
        return o;
    convert_detail::StartProgress(progress, input, h.rowCount);
    // The header read left the input at the first row, so no seek is needed, and the rows follow
    // each other without a lead.
    o = copyBinaryRows(in, out, progress, h.rowCount, 0, 4u * h.columnCount, swapped ? 4 : 0, Failed(kMsgReadError, input));
    return o.ok ? convert_detail::FinishGrid(out, output) : o;
}

ConvertOutcome ConvertGsd95Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    // The limits are cell centres, half of a 1/12 degree step inside whole degrees. The latitudes
    // span 30 + 22/24 degrees, or 371 steps and 372 rows; the longitudes span 95 + 22/24, or 1151
    // steps and 1152 columns.
    convert_detail::SetLimits(h, 41 + 1.0 / 24, 71 + 23.0 / 24, -(141 + 23.0 / 24), -(46 + 1.0 / 24), 1.0 / 12, 1.0 / 12, 372, 1152);
    h.scaleDivisor = 100.0;
    h.flags = gridfile::kScaled;
    convert_detail::SetLayout(h, 3, gridfile::kMethodBiquadratic, gridfile::kTypeInt16, 2);
    // No header and no lead: the file must hold at least 372 * 1152 * 2 = 857088 bytes.
    return convertFixedGrid(input, output, h, progress, 0, 0);
}

ConvertOutcome ConvertOsu91aGrid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    // Rows count both ends, 180 / 0.25 + 1 = 721. Columns are 360 / 0.25 = 1440, one for each
    // step, without another for the meridian that closes the circle.
    convert_detail::SetLimits(h, -90, 90, 0, 360, 0.25, 0.25, 721, 1440);
    h.scaleDivisor = 100.0;
    h.flags = gridfile::kScaled;
    convert_detail::SetLayout(h, 4, gridfile::kMethodBispline, gridfile::kTypeInt16, 2);
    return convertFixedGrid(input, output, h, progress, 0, 0);
}

ConvertOutcome ConvertAlaska94Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    // Both ends count in each direction: 21 / 0.05 + 1 = 421 rows and 51 / 0.1 + 1 = 511 columns.
    convert_detail::SetLimits(h, 51, 72, -179, -128, 0.05, 0.1, 421, 511);
    convert_detail::SetLayout(h, 3, gridfile::kMethodBiquadratic, gridfile::kTypeFloat, 1);
    // A record is 4 + 511 * 4 = 2048 bytes, so the start skips exactly one record before the first
    // row.
    return convertFixedGrid(input, output, h, progress, 2048, 4);
}

} // namespace drummel

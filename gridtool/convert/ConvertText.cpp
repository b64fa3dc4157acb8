// Converters of text grids: the EGM96 15' geoid height grid, the Japan 96 geoid, AUSGEOID93 and
// AUSGEOID98 node files and the Tokyo datum coefficient file.
#include "gridtool/convert/ConvertCommon.h"
#include "gridtool/convert/GridConverters.h"

#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace drummel {

using convert_detail::Cancelled;
using convert_detail::Failed;
using convert_detail::InputFile;
using convert_detail::WriteFailed;

namespace {

std::string fieldOf(const std::string& line, std::size_t first, std::size_t last)
{
    return first < line.size() ? line.substr(first, last - first + 1) : std::string();
}

// A whole number of a fixed-width field: digits with blanks around them.
bool tokyoIndex(const std::string& field, int& value)
{
    std::string digits = field;
    RemoveBlanks(digits);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(digits.c_str());
    return true;
}

bool numberStartsAt(const std::string& line, std::size_t position)
{
    if (position >= line.size())
        return false;
    const char* start = line.c_str() + position;
    char* end = nullptr;
    std::strtod(start, &end);
    return end != start;
}

// Grids larger than this many nodes are not built in memory.
constexpr double kTextGridNodeLimit = 2.0e8;
// A node file covers its grid: one whose nodes span a grid of more than this many nodes for each
// node line it has is no grid of the format (a few lines far apart, or spaced closer than the rest).
constexpr double kNodesPerNodeLine = 16.0;

// The shortest text of count numbers: a digit and a separator each.
constexpr long long shortestNumbers(long long count) { return 2 * count - 1; }

} // namespace

ConvertOutcome ConvertEgm96Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    convert_detail::SetLimits(h, -90, 90, 0, 360, 0.25, 0.25, 721, 1441);
    h.northPoleValue = 13.606;
    h.southPoleValue = -29.534;
    h.flags = gridfile::kHasNorthPoleValue | gridfile::kHasSouthPoleValue;
    convert_detail::SetLayout(h, 4, gridfile::kMethodBispline, gridfile::kTypeFloat, 2);
    // Six leading numbers, then the fixed grid: a shorter file cannot hold it.
    if (in.Size() < shortestNumbers(6 + 721LL * 1441))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    gridfile::GridFileWriter out;
    if (!out.Open(output, h).empty())
        return Failed(kMsgCannotOpen, output);
    std::vector<float> row(1441);
    convert_detail::StartProgress(progress, input, 721);
    float leading[6];
    if (!ReadTextNumbers(in.Handle(), 6, leading))
        return Failed(kMsgReadError, input);
    for (int r = 0; r < 721; ++r) {
        if (!ReadTextNumbers(in.Handle(), 1441, row.data()))
            return Failed(kMsgReadError, input);
        std::string problem = out.AppendFloats(row.data(), row.size());
        if (!problem.empty())
            return WriteFailed(problem);
        if (progress.CheckCancel())
            return Cancelled();
        progress.StepIt();
    }
    return convert_detail::FinishGrid(out, output);
}

ConvertOutcome ConvertJapan96Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    char head[48] = {};
    if (!in.Read(head, 47))
        return Failed(kMsgReadError, input);
    const std::string g(head, 47);
    auto whole = [&](std::size_t a, std::size_t b) { return std::atoi(g.substr(a, b - a + 1).c_str()); };
    auto part = [&](std::size_t a, std::size_t b) { return std::atof(g.substr(a, b - a + 1).c_str()); };
    auto angle = [&](std::size_t at) { return part(at, at + 2) + part(at + 3, at + 4) / 60 + part(at + 5, at + 6) / 3600; };
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    h.columnCount = whole(8, 11);
    const int perLine = whole(12, 14);
    h.rowCount = whole(15, 18);
    h.minLat = angle(19);
    h.minLon = angle(26);
    h.maxLat = angle(33);
    h.maxLon = angle(40);
    if (h.rowCount < 2 || h.columnCount < 2 || perLine < 1)
        return Failed(kMsgReadError, input);
    h.latInterval = (h.maxLat - h.minLat) / (h.rowCount - 1);
    h.lonInterval = (h.maxLon - h.minLon) / (h.columnCount - 1);
    h.missingValue = 999.0;
    h.flags = gridfile::kHasMissingValue | gridfile::kWgs84Based;
    convert_detail::SetLayout(h, 2, gridfile::kMethodBilinear, gridfile::kTypeFloat, 1);
    if (!gridfile::checkHeader(h).empty())
        return Failed(kMsgReadError, input);
    // A row is as many lines as its columns need; a last line that is not full gives only the
    // values the row still lacks, so every row holds exactly the declared columns. Each line is at
    // least its 7 leading characters and 9 for each value: the file must hold that many bytes.
    const int linesPerRow = (h.columnCount + perLine - 1) / perLine;
    const double needed = 549.0 + static_cast<double>(h.rowCount) * (7.0 * linesPerRow + 9.0 * h.columnCount);
    if (needed > static_cast<double>(in.Size()))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    gridfile::GridFileWriter out;
    if (!out.Open(output, h).empty())
        return Failed(kMsgCannotOpen, output);
    if (!in.Seek(549))
        return Failed(kMsgReadError, input);
    progress.SetText(LoadResourceText(kMsgImporting) + " " + input + " ");
    progress.SetRange(0, h.rowCount * linesPerRow);
    progress.SetStep(1);
    std::vector<float> row(h.columnCount);
    std::string line;
    for (int r = 0; r < h.rowCount; ++r) {
        int filled = 0;
        for (int l = 0; l < linesPerRow; ++l) {
            const int count = std::min(perLine, h.columnCount - filled);
            if (!in.ReadLine(line, 9u * perLine + 9) || line.size() < 7u + 9u * count)
                return Failed(kMsgReadError, input);
            for (int k = 0; k < count; ++k)
                row[filled + k] = static_cast<float>(std::atof(line.substr(7 + 9 * k, 9).c_str()));
            filled += count;
            if (progress.CheckCancel())
                return Cancelled();
            progress.StepIt();
        }
        std::string problem = out.AppendFloats(row.data(), row.size());
        if (!problem.empty())
            return WriteFailed(problem);
    }
    return convert_detail::FinishGrid(out, output);
}

namespace {

struct AusNode {
    double value = 0, lat = 0, lon = 0;
};

// One AUSGEOID node line; false when its latitude or longitude is refused.
bool readAusLine(const std::string& line, bool format98, AusNode& node)
{
    std::size_t valueAt = 3, latAt = 13, lonAt = 27;
    if (format98) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return false;
        valueAt = line.find_first_not_of(' ', blank);
        if (valueAt == std::string::npos)
            return false;
        const std::size_t valueEnd = line.find(' ', valueAt);
        latAt = line.find_first_of("SN", valueEnd == std::string::npos ? line.size() : valueEnd);
        if (latAt == std::string::npos)
            return false;
        lonAt = line.find_first_of("EW", latAt + 1);
        if (lonAt == std::string::npos)
            return false;
    }
    // The value must be a number where the layout puts it.
    if (latAt >= line.size() || lonAt >= line.size() || !numberStartsAt(line, valueAt))
        return false;
    node.value = convert_detail::NumberAt(line, valueAt);
    double lat = 0, lon = 0;
    std::string latText = format98 ? line.substr(latAt, lonAt - latAt) : line.substr(latAt);
    if (!ParseAngleDegrees(latText, lat, kAngleLatitude) || !ParseAngleDegrees(line.substr(lonAt), lon, kAngleLongitude))
        return false;
    // A node off the earth (a latitude past the pole, a longitude past a full turn) would stretch
    // the grid across thousands of degrees.
    if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 360))
        return false;
    node.lat = -lat;
    node.lon = lon;
    return std::isfinite(node.value);
}

bool blankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

ConvertOutcome convertAusGeoid(const std::string& input, const std::string& output, const std::string& description,
                               IProgress& progress, bool format98)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    std::string line;
    const double totalBytes = std::max(1.0, 2.0 * static_cast<double>(in.Size()));
    auto restart = [&]() {
        in.Seek(0);
        if (format98)
            in.ReadLine(line, 255);
    };
    double latInterval = 1.0 / 6, lonInterval = 1.0 / 6;
    if (format98) {
        progress.SetText(LoadResourceText(kMsgImporting) + " " + input + " ");
        progress.SetRange(0, 100);
        progress.SetPos(0);
        // The intervals: the first change of latitude (and of longitude) from line to line.
        for (int axis = 0; axis < 2; ++axis) {
            restart();
            AusNode first, previous, node;
            bool haveFirst = false, found = false;
            while (in.ReadLine(line, 255)) {
                if (blankLine(line))
                    continue;
                if (!readAusLine(line, true, node))
                    return Failed(kMsgReadError, input);
                if (!haveFirst) {
                    first = previous = node;
                    haveFirst = true;
                    continue;
                }
                const double now = axis == 0 ? node.lat : node.lon, before = axis == 0 ? previous.lat : previous.lon;
                if (now != before) {
                    const double interval = std::fabs(now - (axis == 0 ? first.lat : first.lon));
                    (axis == 0 ? latInterval : lonInterval) = interval;
                    found = interval > 0;
                    break;
                }
                previous = node;
            }
            if (!found)
                return Failed(kMsgReadError, input);
        }
    }
    // First pass: the extent and the value range.
    restart();
    double minValue = std::numeric_limits<double>::max(), maxValue = -minValue;
    double minLat = minValue, maxLat = -minValue, minLon = minValue, maxLon = -minValue;
    double minWrapped = minValue, maxWrapped = -minValue, previousLon = 0;
    bool wrapped = false;
    long long lines = 0;
    AusNode node;
    while (in.ReadLine(line, 255)) {
        if (blankLine(line))
            continue;
        if (!readAusLine(line, format98, node))
            return Failed(kMsgReadError, input);
        minValue = std::min(minValue, node.value);
        maxValue = std::max(maxValue, node.value);
        minLat = std::min(minLat, node.lat);
        maxLat = std::max(maxLat, node.lat);
        const double folded = node.lon > 180 ? node.lon - 360 : node.lon;
        minWrapped = std::min(minWrapped, folded);
        maxWrapped = std::max(maxWrapped, folded);
        if (lines == 0 || !format98) {
            minLon = std::min(minLon, node.lon);
            maxLon = std::max(maxLon, node.lon);
            previousLon = node.lon;
        } else if (node.lon != previousLon) {
            if (maxLon - minLon >= std::fabs(node.lon - previousLon) - lonInterval) {
                minLon = std::min(minLon, node.lon);
                maxLon = std::max(maxLon, node.lon);
                previousLon = node.lon;
            } else {
                wrapped = true;  // the data cross the 0/360 meridian: longitudes are taken from -180
            }
        }
        ++lines;
        if (format98) {
            if (progress.CheckCancel())
                return Cancelled();
            progress.SetPos(static_cast<int>(in.Tell() * 100.0 / totalBytes));
        }
    }
    if (lines == 0)
        return Failed(kMsgReadError, input);
    if (wrapped) {
        minLon = minWrapped;
        maxLon = maxWrapped;
    }
    gridfile::GridFileHeader h = convert_detail::StartHeader(description);
    h.hasValueRange = 1;
    convert_detail::SetLimits(h, minLat, maxLat, minLon, maxLon, latInterval, lonInterval,
                              gridfile::nodeCount(minLat, maxLat, latInterval), gridfile::nodeCount(minLon, maxLon, lonInterval));
    h.missingValue = std::floor(minValue) - 1;
    h.flags = gridfile::kWgs84Based;
    convert_detail::SetLayout(h, 2, gridfile::kMethodBilinear, gridfile::kTypeFloat, 1);
    if (!gridfile::checkHeader(h).empty())
        return Failed(kMsgReadError, input);
    const double nodes = static_cast<double>(h.rowCount) * h.columnCount;
    if (nodes > kNodesPerNodeLine * static_cast<double>(lines))
        return Failed(kMsgReadError, convert_detail::LargerThanFile(input));
    if (nodes > kTextGridNodeLimit)
        return Failed(kMsgNoMemory);
    gridfile::GridFileWriter out;
    if (!out.Open(output, h).empty())
        return Failed(kMsgCannotOpen, output);
    std::vector<float> grid;
    try {
        grid.assign(static_cast<std::size_t>(h.rowCount) * h.columnCount, static_cast<float>(h.missingValue));
    } catch (const std::bad_alloc&) {
        return Failed(kMsgNoMemory);
    }
    if (!format98) {
        progress.SetText(LoadResourceText(kMsgImporting) + " " + input + " ");
        progress.SetRange(0, static_cast<int>(std::min<long long>(lines - 1, 1 << 30)));
        progress.SetStep(1);
    }
    // Second pass: every node at its place; a later line for a node replaces an earlier one.
    restart();
    while (in.ReadLine(line, 255)) {
        if (blankLine(line))
            continue;
        if (!readAusLine(line, format98, node))
            return Failed(kMsgReadError, input);
        double lon = node.lon;
        if (wrapped && lon > 180)
            lon -= 360;
        const long row = gridfile::CGridFile::roundHalfDown((node.lat - h.minLat) / h.latInterval);
        const long column = gridfile::CGridFile::roundHalfDown((lon - h.minLon) / h.lonInterval);
        if (row >= 0 && row < h.rowCount && column >= 0 && column < h.columnCount)
            grid[static_cast<std::size_t>(row) * h.columnCount + column] = static_cast<float>(node.value);
        if (progress.CheckCancel())
            return Cancelled();
        if (format98)
            progress.SetPos(static_cast<int>((in.Size() + in.Tell()) * 100.0 / totalBytes));
        else
            progress.StepIt();
    }
    const std::string problem = out.AppendFloats(grid.data(), grid.size());
    if (!problem.empty())
        return WriteFailed(problem);
    if (std::find(grid.begin(), grid.end(), static_cast<float>(h.missingValue)) != grid.end()) {
        h.flags |= gridfile::kHasMissingValue;
        const std::string again = out.RewriteHeader(h);
        if (!again.empty())
            return WriteFailed(again);
    }
    out.SetValueRange(minValue, maxValue);
    return convert_detail::FinishGrid(out, output);
}

} // namespace

ConvertOutcome ConvertAusGeoid93Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    return convertAusGeoid(input, output, description, progress, false);
}

ConvertOutcome ConvertAusGeoid98Grid(const std::string& input, const std::string& output, const std::string& description, IProgress& progress)
{
    return convertAusGeoid(input, output, description, progress, true);
}

ConvertOutcome ConvertTokyoGrid(const std::string& input, const std::string& folderIn, IProgress& progress)
{
    InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    std::string folder = folderIn;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const struct {
        const char* name;
        const char* description;
        const char* toldAs;  // the name the create-failure message gives
    } files[3] = {{"tokyolat.dgf", "Tokyo Latitude Shift", "TOKYOLAT.DGF"},
                  {"tokyolon.dgf", "Tokyo Longitude Shift", "TOKYOLON.DGF"},
                  {"tokyogeo.ggf", "Tokyo Geoid Separation", "tokyogeo.ggf"}};
    gridfile::GridFileWriter out[3];
    for (int i = 0; i < 3; ++i) {
        gridfile::GridFileHeader h = convert_detail::StartHeader(files[i].description);
        convert_detail::SetLimits(h, 31, 46, 129, 146, 0.1, 0.1, 151, 171);
        h.missingValue = 0.0;
        h.flags = gridfile::kHasMissingValue;
        convert_detail::SetLayout(h, 2, gridfile::kMethodBilinear, gridfile::kTypeFloat, 1);
        if (!out[i].Open(folder + files[i].name, h).empty())
            return Failed(kMsgCannotOpen, folder + files[i].toldAs);
    }
    progress.SetText(LoadResourceText(kMsgImporting) + " " + input + " ");
    progress.SetRange(0, 7077);
    progress.SetStep(1);
    std::vector<float> nodes(151 * 171 * 3, 0.0f);
    std::string line;
    // A file without its two leading lines fails without a message.
    if (!in.ReadLine(line, 259) || !in.ReadLine(line, 259))
        return Failed(0);
    while (in.ReadLine(line, 259)) {
        if (blankLine(line))
            continue;
        int row = -1, column = -1;
        // A line whose indexes or values cannot be read, or a node outside the table, is no part of
        // this file's layout.
        if (!tokyoIndex(fieldOf(line, 0, 2), row) || !tokyoIndex(fieldOf(line, 3, 5), column) || row > 150 ||
            column > 170 || !numberStartsAt(line, 7) || !numberStartsAt(line, 14) || !numberStartsAt(line, 23))
            return Failed(kMsgReadError, input);
        float* n = &nodes[(static_cast<std::size_t>(row) * 171 + column) * 3];
        n[0] = static_cast<float>(convert_detail::NumberAt(line, 7));
        n[1] = static_cast<float>(-convert_detail::NumberAt(line, 14));
        n[2] = static_cast<float>(convert_detail::NumberAt(line, 23));
        if (progress.CheckCancel())
            return Cancelled();
        progress.StepIt();
    }
    std::vector<float> rowValues(171);
    for (int r = 0; r < 151; ++r) {
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 171; ++c)
                rowValues[c] = nodes[(static_cast<std::size_t>(r) * 171 + c) * 3 + k];
            const std::string problem = out[k].AppendFloats(rowValues.data(), rowValues.size());
            if (!problem.empty())
                return WriteFailed(problem);
        }
        if (progress.CheckCancel())
            return Cancelled();
        progress.StepIt();
    }
    ConvertOutcome o;
    for (int i = 0; i < 3; ++i) {
        const std::string problem = out[i].Finish();
        if (!problem.empty()) {
            for (const std::string& done : o.written)
                std::remove(done.c_str());  // the three grids are kept together or not at all
            return WriteFailed(problem);
        }
        o.written.push_back(folder + files[i].name);
    }
    o.ok = true;
    return o;
}

} // namespace drummel

// NTv2 grid shift files: every sub-grid becomes a latitude and a longitude shift grid in a folder.
#include "gridtool/convert/ConvertCommon.h"
#include "gridtool/convert/GridConverters.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace drummel {

namespace {

bool ntv2Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The sub-grid's output name with five characters of its name, or four when that exists; empty when
// both exist.
std::string ntv2OutputName(const std::string& folder, const std::string& name, const char* suffix)
{
    for (std::size_t keep : {5u, 4u}) {
        const std::string path = folder + name.substr(0, keep) + suffix;
        if (!ntv2Exists(path))
            return path;
    }
    return {};
}

bool ntv2NameUsable(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == 0x7F)
            return false;
    return name != "." && name != "..";
}

} // namespace

namespace {

ConvertOutcome ntv2Run(const std::string& input, const std::string& folderIn, IProgress& progress, std::vector<std::string>& written)
{
    using convert_detail::Failed;
    convert_detail::InputFile in;
    if (!in.Open(input))
        return Failed(kMsgCannotOpen, input);
    std::string folder = folderIn;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    gridfile::GridFileHeader templ = convert_detail::StartHeader("");
    templ.interpolationPoints = 2;
    templ.interpolationMethod = gridfile::kMethodBilinear;
    templ.valueType = gridfile::kTypeFloat;
    templ.recordOrder = 1;
    templ.valueOrder = 1;
    progress.SetRange(0, 10000);

    std::uint8_t record[16];
    for (;;) {
        if (!in.Read(record, 16)) {
            // The end of the input; a file without a single sub-grid is not an NTv2 file.
            if (written.empty())
                return Failed(kMsgReadError, input);
            ConvertOutcome done;
            done.ok = true;
            return done;
        }
        if (std::memcmp(record, "SUB_NAME", 8) != 0)
            continue;
        std::string name;
        for (int i = 8; i < 16; ++i)
            if (record[i] != ' ' && record[i] != 0)
                name += static_cast<char>(record[i]);
        std::uint8_t skipped[48], limits[7 * 16];
        if (!in.Read(skipped, sizeof skipped) || !in.Read(limits, sizeof limits))
            return Failed(kMsgReadError, input);
        gridfile::GridFileHeader h = templ;
        h.minLat = convert_detail::DoubleAt(limits + 8) / 3600;
        h.maxLat = convert_detail::DoubleAt(limits + 16 + 8) / 3600;
        h.maxLon = convert_detail::DoubleAt(limits + 32 + 8) / -3600;
        h.minLon = convert_detail::DoubleAt(limits + 48 + 8) / -3600;
        h.latInterval = convert_detail::DoubleAt(limits + 64 + 8) / 3600;
        h.lonInterval = convert_detail::DoubleAt(limits + 80 + 8) / 3600;
        const std::int32_t nodeTotal = convert_detail::Int32At(limits + 96 + 8);
        const bool finite = std::isfinite(h.minLat) && std::isfinite(h.maxLat) && std::isfinite(h.minLon) &&
                            std::isfinite(h.maxLon) && h.latInterval > 0 && h.lonInterval > 0 &&
                            (h.maxLat - h.minLat) / h.latInterval < 1e7 && (h.maxLon - h.minLon) / h.lonInterval < 1e7;
        if (!finite || !ntv2NameUsable(name))
            return Failed(kMsgReadError, input);
        h.rowCount = gridfile::nodeCount(h.minLat, h.maxLat, h.latInterval);
        h.columnCount = gridfile::nodeCount(h.minLon, h.maxLon, h.lonInterval);
        const long long rows = h.rowCount, columns = h.columnCount;
        // The nodes the limits describe must be those the file counts, and must be in the file.
        if (!gridfile::checkHeader(h).empty() || nodeTotal != rows * columns)
            return Failed(kMsgReadError, input);
        if (rows * columns * 16 > in.Size() - in.Tell())
            return Failed(kMsgReadError, convert_detail::LargerThanFile(input));

        const std::string latPath = ntv2OutputName(folder, name, "lat.dgf");
        const std::string lonPath = ntv2OutputName(folder, name, "lon.dgf");
        if (latPath.empty() || lonPath.empty())
            return Failed(kMsgDuplicateName);
        gridfile::GridFileWriter latOut, lonOut;
        h.description = (name + " (latitude)").substr(0, 32);
        if (!latOut.Open(latPath, h).empty())
            return Failed(kMsgCannotOpen, latPath);
        h.description = (name + " (longitude)").substr(0, 32);
        if (!lonOut.Open(lonPath, h).empty())
            return Failed(kMsgCannotOpen, lonPath);

        std::vector<std::uint8_t> nodes;
        std::vector<float> lat, lon;
        try {
            nodes.resize(columns * 16);
            lat.resize(columns);
            lon.resize(columns);
        } catch (const std::bad_alloc&) {
            return Failed(kMsgNoMemory);
        }
        progress.SetPos(0);
        progress.SetStep(static_cast<int>(10000 / rows));
        progress.SetText(LoadResourceText(kMsgImporting) + " " + folder + name + " ");
        for (long long r = 0; r < rows; ++r) {
            if (!in.Read(nodes.data(), nodes.size()))
                return Failed(kMsgReadError, input);
            // Nodes run from east to west in the file; the grid's rows from west to east.
            for (long long c = 0; c < columns; ++c) {
                lat[columns - 1 - c] = convert_detail::FloatAt(nodes.data() + 16 * c);
                lon[columns - 1 - c] = convert_detail::FloatAt(nodes.data() + 16 * c + 4);
            }
            std::string problem = latOut.AppendFloats(lat.data(), lat.size());
            if (problem.empty())
                problem = lonOut.AppendFloats(lon.data(), lon.size());
            if (!problem.empty())
                return convert_detail::WriteFailed(problem);
            if (progress.CheckCancel())
                return convert_detail::Cancelled();
            progress.StepIt();
        }
        std::string problem = latOut.Finish();
        if (!problem.empty())
            return convert_detail::WriteFailed(problem);
        problem = lonOut.Finish();
        if (!problem.empty()) {
            std::remove(latPath.c_str());  // a pair is kept whole or not at all
            return convert_detail::WriteFailed(problem);
        }
        written.push_back(latPath);
        written.push_back(lonPath);
    }
}

} // namespace

ConvertOutcome ConvertNtv2Grid(const std::string& input, const std::string& folder, IProgress& progress)
{
    // The pairs completed before a failure stay complete, and the outcome names them.
    std::vector<std::string> written;
    ConvertOutcome o = ntv2Run(input, folder, progress, written);
    o.written = written;
    return o;
}

} // namespace drummel

/*
 * Samples several open grids into one new grid file, row by row from the minimum latitude and
 * longitude. The header is first brought to a plain float layout and given to the writer; then
 * each node asks the sources for a value and keeps the one with the smallest cell area, and each
 * full row is appended. The value range and the missing nodes are known only after the last row,
 * so they are added just before the file is finished.
 */
#include "gridtool/app/GridSampler.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"

#include "geodesy/gridfile/GridWriter.h"

#include <limits>

namespace drummel {

std::int16_t WriteSampledGrid(const std::string& path, gridfile::GridFileHeader& h, const std::vector<SampledSource>& sources,
                              IProgress& progress)
{
    h.hasValueRange = 1;
    h.rowCount = gridfile::nodeCount(h.minLat, h.maxLat, h.latInterval);
    h.columnCount = gridfile::nodeCount(h.minLon, h.maxLon, h.lonInterval);
    h.interpolationPoints = static_cast<std::int16_t>(h.interpolationMethod == gridfile::kMethodBiquadratic  ? 3
                                                      : h.interpolationMethod == gridfile::kMethodBispline ? 4
                                                                                                          : 2);
    // Another method becomes bilinear, which matches the 2 points chosen for it above.
    if (h.interpolationMethod != gridfile::kMethodBiquadratic && h.interpolationMethod != gridfile::kMethodBispline)
        h.interpolationMethod = gridfile::kMethodBilinear;
    // The rows below are unscaled floats written row by row, so flags of another storage must be
    // gone before the writer gets the header.
    h.flags &= static_cast<std::uint8_t>(~(gridfile::kScaled | gridfile::kColumnRecords | gridfile::kFullCircle));
    if (h.minLon == 0 && h.maxLon == 360)
        h.flags |= gridfile::kFullCircle;
    h.valueType = gridfile::kTypeFloat;
    h.recordOrder = h.valueOrder = 1;
    gridfile::GridFileWriter out;
    if (!out.Open(path, h).empty())
        return -2;  // cannot create
    progress.SetText(LoadResourceText(1021) + " " + path + " ...");
    progress.SetRange(0, 10000);
    // Whole-number division: 25 rows give steps of 400, 3 rows give steps of 3333 that add up to
    // 9999.
    progress.SetStep(10000 / h.rowCount);
    std::vector<float> row(h.columnCount);
    double minimum = std::numeric_limits<double>::max(), maximum = -minimum;
    bool anyMissing = false;
    double lat = h.minLat;
    for (std::int32_t r = 0; r < h.rowCount; ++r) {
        double lon = h.minLon;
        for (std::int32_t c = 0; c < h.columnCount; ++c) {
            bool have = false;
            double best = 0, bestWeight = 0;
            for (const SampledSource& s : sources) {
                // Fresh copies for each source, so that a change Interpolate makes to its
                // arguments cannot move the node for the next one.
                double qlat = lat, qlon = lon, v = 0;
                const std::int16_t status = s.grid->Interpolate(qlat, qlon, v);
                if (status == gridfile::kGridOutside || status == gridfile::kGridMissingValue)
                    continue;
                if (status != gridfile::kGridOk)
                    return status;
                // A 1 by 1 grid weighs 1, a 0.5 by 0.5 grid 0.25, so the second one wins.
                const double weight = s.latInterval * s.lonInterval;
                if (!have || weight < bestWeight) {
                    have = true;
                    best = v;
                    bestWeight = weight;
                }
            }
            if (have) {
                row[c] = static_cast<float>(best);
                minimum = std::min(minimum, best);
                maximum = std::max(maximum, best);
            } else {
                row[c] = static_cast<float>(h.missingValue);
                anyMissing = true;
            }
            // Polled at each node, not each row; leaving without Finish is what keeps the path
            // empty.
            if (progress.CheckCancel())
                return -1;
            lon += h.lonInterval;
        }
        if (!out.AppendFloats(row.data(), row.size()).empty())
            return -2;
        progress.StepIt();
        lat += h.latInterval;
    }
    if (anyMissing) {
        h.flags |= gridfile::kHasMissingValue;
        // Open took the header before the gaps were known, so it has to be written again with the
        // flag.
        if (!out.RewriteHeader(h).empty())
            return -2;
    }
    out.SetValueRange(minimum, maximum);
    return static_cast<std::int16_t>(out.Finish().empty() ? 0 : -2);
}

} // namespace drummel

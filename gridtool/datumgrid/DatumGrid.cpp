/*
 * Turns a list of control points into three shift grid files, pass by pass. PrepareControlPoints
 * must run first, since it fills fromXYZ and toXYZ, which the later steps index by point number.
 * RunComputation then repeats ComputePass, which chooses stations for a node, solves or reuses
 * their parameters, writes the files and reads them back for the residuals. Between passes
 * completePoints fills missing TO components from those same files, so that more points count as
 * 3D next time. groups_ and groupMap_ hold the parameter sets of the latest pass and the set used
 * at each node, and the report is written from them.
 */
#include "gridtool/datumgrid/DatumGrid.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/datumgrid/SevenParameters.h"

#include "geodesy/gridfile/GridFile.h"
#include "geodesy/gridfile/GridWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace drummel {

namespace {

constexpr double kDgRadiansPerDegree = 0.017453292519943295;
constexpr double kDgDegreesPerRadian = 57.29577951308232;
constexpr double kDgRadiansPerSecond = 4.84813681109536e-6;
// Marks a node without a solution. It is a whole number below 2 to the 24th, so the cast to float
// keeps it exact and it still equals the missing value in the header.
constexpr double kDgNullValue = 9999999.0;
constexpr double kDgHalfTurnSeconds = 648000.0;

// Steps from a multiple of s near m to the largest multiple not above m (lower) or the smallest
// multiple not below m (upper), as far as the arithmetic reaches them; bounded.
double boundBelow(double m, double s)
{
    // trunc rounds toward zero, so the first guess can be a step off and the loops settle it. With
    // m = -0.3 and s = 0.5 the guess is 0, and the second loop steps down to -0.5.
    double v = s + s * std::trunc((m - s) / s);
    for (int i = 0; v < m && i < 1000; ++i)
        v += s;
    for (int i = 0; v > m && i < 1000; ++i)
        v -= s;
    return v;
}

// The loops run in the other order than in boundBelow, so the last one leaves v at or above m:
// 47.3 with s = 0.5 ends at 47.5.
double boundAbove(double m, double s)
{
    double v = s * std::trunc((m + s) / s);
    for (int i = 0; v > m && i < 1000; ++i)
        v -= s;
    for (int i = 0; v < m && i < 1000; ++i)
        v += s;
    return v;
}

// Any setting other than 1 or 2 counts as bilinear. ComputePass picks the header's interpolation
// point count from the same setting, so both places have to change together.
std::uint8_t methodCode(std::int32_t method)
{
    return method == 1 ? gridfile::kMethodBiquadratic : method == 2 ? gridfile::kMethodBispline : gridfile::kMethodBilinear;
}

std::string dgFormat(const char* format, double value)
{
    char b[128];
    std::snprintf(b, sizeof b, format, value);
    return b;
}

} // namespace

// The comparison is strict, so an interval equal to an entry yields the next smaller one: 1 degree
// gives 30 minutes. A spread of 2 degrees over 15 is 8 minutes and gives 5 minutes. Zero or less
// gives the smallest interval, so the result is always positive.
double NiceIntervalBelow(double degrees)
{
    // Must stay in descending order, as the first entry smaller than the argument is taken.
    static const double table[] = {
        30, 15, 10, 5, 2, 1,
        30 / 60.0, 15 / 60.0, 10 / 60.0, 5 / 60.0, 2 / 60.0, 1 / 60.0,
        30 / 3600.0, 15 / 3600.0, 10 / 3600.0, 5 / 3600.0, 2 / 3600.0, 1 / 3600.0,
        0.1 / 3600, 0.01 / 3600, 0.001 / 3600, 0.0001 / 3600, 0.00001 / 3600, 0.000001 / 3600, 0.0000001 / 3600,
    };
    for (double t : table)
        if (degrees > t)
            return t;
    return 0.00000001 / 3600;
}

// Keeps points, fromXYZ and toXYZ the same length, since one index serves all three. Without a
// source the new point counts as fully known, with its coordinates at zero. PrepareControlPoints
// computes the positions later.
bool CDatumGridWizard::AddPoint(const ControlPoint* source)
{
    ControlPoint p;
    if (source) {
        p = *source;
    } else {
        p.toLatKnown = p.toLonKnown = p.toHeightKnown = true;
    }
    points.push_back(p);
    fromXYZ.emplace_back(3);
    toXYZ.emplace_back(3);
    return true;
}

void CDatumGridWizard::RemovePoint(std::int32_t index)
{
    if (index < 0 || index >= PointCount())
        return;
    points.erase(points.begin() + index);
    fromXYZ.erase(fromXYZ.begin() + index);
    toXYZ.erase(toXYZ.begin() + index);
}

void CDatumGridWizard::RemoveAllPoints()
{
    points.clear();
    fromXYZ.clear();
    toXYZ.clear();
}

bool CDatumGridWizard::PrepareControlPoints()
{
    fromXYZ.resize(points.size(), CVector(3));
    toXYZ.resize(points.size(), CVector(3));
    const DatumEllipsoid& f = settings.from;
    const DatumEllipsoid& t = settings.to;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ControlPoint& p = points[i];
        fromXYZ[i] = GeodeticToXYZ(f.semiMajorAxis, f.eccentricitySquared, p.fromLat, p.fromLon, p.fromHeight);
        // Points with missing TO components get no TO position yet; completePoints sets it once
        // they are filled, and SelectStations passes them over until then.
        if (p.Is3D())
            toXYZ[i] = GeodeticToXYZ(t.semiMajorAxis, t.eccentricitySquared, p.toLat, p.toLon, p.toHeight);
    }
    // Fewer than three points leave the extent in the settings as it was, but the positions above
    // are already up to date.
    if (points.size() < 3)
        return false;
    double latLo = 1e300, latHi = -1e300, lonLo = 1e300, lonHi = -1e300;
    for (const ControlPoint& p : points) {
        latLo = std::min(latLo, p.fromLat * kDgDegreesPerRadian);
        latHi = std::max(latHi, p.fromLat * kDgDegreesPerRadian);
        lonLo = std::min(lonLo, p.fromLon * kDgDegreesPerRadian);
        lonHi = std::max(lonHi, p.fromLon * kDgDegreesPerRadian);
    }
    // Points on one parallel or meridian have no spread to take an interval from: one minute of arc
    // then, so that the extent still has two nodes along that axis.
    auto extent = [](double lo, double hi, double& minimum, double& maximum, double& interval) {
        // Latitudes from 47.1 to 48.6 spread over 1.5 degrees; a fifteenth is 0.1, so the interval
        // becomes 5 minutes. The bounds are then 565 and 584 steps of it, 47.0833 and 48.6667.
        interval = hi > lo ? NiceIntervalBelow((hi - lo) / 15) : 1 / 60.0;
        minimum = boundBelow(lo, interval);
        maximum = boundAbove(hi, interval);
        // The bounds coincide when all points share a value that is itself a multiple of the
        // interval, such as 47 exactly.
        if (!(maximum > minimum))
            maximum = minimum + interval;
    };
    DatumGridSettings& s = settings;
    extent(latLo, latHi, s.minLat, s.maxLat, s.latInterval);
    extent(lonLo, lonHi, s.minLon, s.maxLon, s.lonInterval);
    return true;
}

// Only the flags go back. The filled numbers stay in the TO fields and in toXYZ, but are not used
// while the point is not 3D.
void CDatumGridWizard::ResetFilledComponents()
{
    for (ControlPoint& p : points) {
        p.toLatKnown = p.toLatGiven;
        p.toLonKnown = p.toLonGiven;
        p.toHeightKnown = p.toHeightGiven;
    }
}

// With none of the three grid files present there is nothing to ask, and the result is 6, the same
// as a Yes.
int CDatumGridWizard::ConfirmOverwrite(DatumGridUi& ui)
{
    std::string names;
    for (const std::string* n : {&settings.latFileName, &settings.lonFileName, &settings.hgtFileName}) {
        std::error_code ec;
        if (std::filesystem::exists(*n, ec))
            names += "\n" + *n;
    }
    if (names.empty())
        return 6;
    return ui.AskYesNo(LoadResourceText(kMsgOverwrite) + "\n" + names);
}

// Only 3D points can be chosen, as the others have no complete TO position to solve with.
// Distances are straight lines between earth-centred positions, not lengths along the ellipsoid.
// The list may hold fewer than three points, which ComputePass turns into a missing node.
std::vector<std::int32_t> CDatumGridWizard::SelectStations(const CVector& node) const
{
    std::vector<std::int32_t> chosen;
    if (settings.selectionMethod == 1) {
        for (std::int32_t i = 0; i < PointCount(); ++i)
            if (points[i].Is3D() && (fromXYZ[i] - node).Norm() <= settings.searchRadius)
                chosen.push_back(i);
        return chosen;
    }
    // Each round takes the nearest point not yet chosen, so the list comes out by rising distance
    // and ends early when the 3D points run out. The strict comparison lets the lower index win a
    // tie.
    for (int slot = 0; slot < settings.nearestCount; ++slot) {
        std::int32_t best = -1;
        double bestDistance = 0;
        for (std::int32_t i = 0; i < PointCount(); ++i) {
            if (!points[i].Is3D() || std::find(chosen.begin(), chosen.end(), i) != chosen.end())
                continue;
            const double d = (fromXYZ[i] - node).Norm();
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best < 0)
            break;
        chosen.push_back(best);
    }
    return chosen;
}

std::int32_t CDatumGridWizard::Rows() const { return gridfile::nodeCount(settings.minLat, settings.maxLat, settings.latInterval); }

std::int32_t CDatumGridWizard::Columns() const
{
    return gridfile::nodeCount(settings.minLon, settings.maxLon, settings.lonInterval);
}

// The order matters: the header is checked before any file is opened, and the files are finished
// before the residuals read them. kPassBack stands for failure, cancel and Back alike; otherwise
// the result tells which incomplete points remain, or is the dialog's own.
int CDatumGridWizard::ComputePass(unsigned messageId, DatumGridUi& ui)
{
    const DatumGridSettings& s = settings;
    bool partial = false;
    for (const ControlPoint& p : points)
        partial = partial || p.Is2D() || p.Is1D();
    const unsigned buttonId = partial ? kMsgButtonNextPass : kMsgButtonOk;

    gridfile::GridFileHeader h;
    h.hasValueRange = 1;  // the trailer is written
    h.minLat = s.minLat;
    h.maxLat = s.maxLat;
    h.minLon = s.minLon;
    h.maxLon = s.maxLon;
    h.latInterval = s.latInterval;
    h.lonInterval = s.lonInterval;
    h.rowCount = Rows();
    h.columnCount = Columns();
    h.missingValue = kDgNullValue;
    h.scaleDivisor = 1.0;
    h.interpolationPoints = static_cast<std::int16_t>(s.interpolationMethod == 1 ? 3 : s.interpolationMethod == 2 ? 4 : 2);
    h.flags = gridfile::kHasMissingValue | (s.from.name == "World Geodetic System 1984" ? gridfile::kWgs84Based : 0);
    h.interpolationMethod = methodCode(s.interpolationMethod);
    h.valueType = gridfile::kTypeFloat;
    h.recordOrder = 1;
    h.valueOrder = 1;
    const std::string problem = gridfile::checkHeader(h);
    if (!problem.empty()) {
        ui.Message(LoadResourceText(1019) + "\n" + problem);
        return kPassBack;
    }
    const char* descriptions[3] = {"Latitude Shift Grid", "Longitude Shift Grid", "Height Shift Grid"};
    const std::string* names[3] = {&s.latFileName, &s.lonFileName, &s.hgtFileName};
    gridfile::GridFileWriter out[3];
    for (int k = 0; k < 3; ++k) {
        h.description = descriptions[k];
        if (!out[k].Open(*names[k], h).empty()) {
            ui.Message(LoadResourceText(1017) + "\n" + *names[k]);
            return kPassBack;  // the writers opened so far leave nothing behind
        }
    }
    const std::int32_t rows = h.rowCount, columns = h.columnCount;
    groups_.clear();
    // Stored row by row from minLat, with -1 for a node without a group. One factor is widened
    // first so that the product is not formed in 32 bits.
    groupMap_.assign(static_cast<std::size_t>(rows) * columns, -1);
    IProgress& progress = ui.Progress(messageId);
    // However the pass ends, its progress window goes and the main window takes input again.
    struct ProgressEnd {
        DatumGridUi& ui;
        bool open = true;
        // The flag lets EndProgress go out only once, although both the pass and the destructor
        // call this.
        void end()
        {
            if (open)
                ui.EndProgress();
            open = false;
        }
        ~ProgressEnd() { end(); }
    } progressEnd{ui};
    progress.SetRange(0, 30000);
    progress.SetStep(30000 / rows);
    progress.SetPos(0);

    // Every node is given the mean FROM height of the points, since the grid has no heights of its
    // own. The height shift is later taken against this same value.
    double meanHeight = 0;
    for (const ControlPoint& p : points)
        meanHeight += p.fromHeight;
    meanHeight = points.empty() ? 0 : meanHeight / points.size();
    // Three shifts, three rotations in radians and a scale factor: no shift, no rotation, scale 1.
    // p lives outside the loops and keeps the last parameters from node to node.
    CVector p{0, 0, 0, 0, 0, 0, 1};
    std::vector<float> rowValues[3];
    for (auto& r : rowValues)
        r.resize(columns);

    double lat = s.minLat;
    for (std::int32_t r = 0; r < rows; ++r) {
        double lon = s.minLon;
        for (std::int32_t c = 0; c < columns; ++c) {
            const CVector node = GeodeticToXYZ(s.from.semiMajorAxis, s.from.eccentricitySquared, lat * kDgRadiansPerDegree,
                                               lon * kDgRadiansPerDegree, meanHeight);
            std::vector<std::int32_t> stations = SelectStations(node);
            const std::size_t at = static_cast<std::size_t>(r) * columns + c;
            // Seven unknowns need at least three points of three coordinates each, as two points
            // give only six equations.
            if (stations.size() < 3) {
                for (auto& rv : rowValues)
                    rv[c] = static_cast<float>(kDgNullValue);
                groupMap_[at] = -1;
            } else {
                // Chosen by distance, the same set can arrive in different orders at neighbouring
                // nodes. Sorted, {4, 1, 7} and {7, 4, 1} are both {1, 4, 7} and share one
                // solution.
                std::sort(stations.begin(), stations.end());
                std::int32_t group = -1;
                for (std::size_t g = 0; g < groups_.size() && group < 0; ++g)
                    if (groups_[g].stations == stations) {
                        group = static_cast<std::int32_t>(g);
                        p = groups_[g].parameters;
                    }
                if (group < 0) {
                    std::vector<CVector> from, to;
                    for (std::int32_t i : stations) {
                        from.push_back(fromXYZ[i]);
                        to.push_back(toXYZ[i]);
                    }
                    CMatrix residuals;
                    const std::int32_t result = SolveSevenParameters(from.data(), to.data(), static_cast<std::uint16_t>(stations.size()),
                                                                     0, CVector(7), p, residuals, 1e-5, 10);
                    if (result < 0) {
                        ui.Message(LoadResourceText(result == kSolveUndetermined ? 59462u : static_cast<unsigned>(kMsgNotConverged)));
                        return kPassBack;
                    }
                    groups_.push_back(ParameterGroup{stations, p});
                    group = static_cast<std::int32_t>(groups_.size() - 1);
                }
                groupMap_[at] = group;
                const CVector moved = CSevenParameterTransform(p).Forward(node);
                double toLat = 0, toLon = 0, toHeight = 0;
                XYZToGeodetic(s.to.semiMajorAxis, s.to.eccentricitySquared, moved, toLat, toLon, toHeight);
                // A node at 190 degrees that lands on 189.999 comes back as -170.001. The raw
                // difference is -360.001 degrees or -1296003.6 seconds, and one full turn added
                // gives the shift of -3.6.
                double lonShift = (toLon * kDgDegreesPerRadian - lon) * 3600;
                // Longitudes east of 180 degrees come back from the earth-centred form as negative:
                // the shift is the difference reduced to half a turn either way.
                while (lonShift > kDgHalfTurnSeconds)
                    lonShift -= 2 * kDgHalfTurnSeconds;
                while (lonShift <= -kDgHalfTurnSeconds)
                    lonShift += 2 * kDgHalfTurnSeconds;
                rowValues[0][c] = static_cast<float>((toLat * kDgDegreesPerRadian - lat) * 3600);
                rowValues[1][c] = static_cast<float>(lonShift);
                rowValues[2][c] = static_cast<float>(toHeight - meanHeight);
            }
            lon += s.lonInterval;
        }
        for (int k = 0; k < 3; ++k) {
            const std::string failed = out[k].AppendFloats(rowValues[k].data(), rowValues[k].size());
            if (!failed.empty()) {
                ui.Message(LoadResourceText(1019) + "\n" + failed);
                return kPassBack;
            }
        }
        lat += s.latInterval;
        if (progress.CheckCancel())
            return kPassBack;
        progress.StepIt();
    }
    progressEnd.end();
    // The three grids are kept together or not at all.
    for (int k = 0; k < 3; ++k) {
        const std::string failed = out[k].Finish();
        if (!failed.empty()) {
            for (int j = 0; j < k; ++j)
                std::remove(names[j]->c_str());
            ui.Message(LoadResourceText(1019) + "\n" + failed);
            return kPassBack;
        }
    }
    // A failed report is only announced, since the grids are complete without it.
    if (!writeReport(rows, columns))
        ui.Message(LoadResourceText(kMsgReportFailed) + "\n" + s.reportFileName);
    // ComputeResiduals reads the grid files back from disk, so this has to come after Finish.
    int result = ui.ShowResiduals(ComputeResiduals(), buttonId);
    if (result != kPassBack) {
        bool twoD = false, oneD = false;
        for (const ControlPoint& pt : points) {
            twoD = twoD || pt.Is2D();
            oneD = oneD || pt.Is1D();
        }
        // 2D points go first: once completed they count as 3D and take part in the grids from
        // which the 1D points are filled.
        if (twoD)
            result = kPassTwoDLeft;
        else if (oneD)
            result = kPassOneDLeft;
    }
    return result;
}

// Writes a temporary file beside the target and renames it at the end, so a failed write leaves an
// earlier report as it was. The process number in the name keeps two running programs apart.
bool CDatumGridWizard::writeReport(std::int32_t rows, std::int32_t columns) const
{
    const std::string& path = settings.reportFileName;
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    // Rows are stored from the south, so counting down prints north at the top. Groups are
    // numbered from 1, and 0 marks a node without one.
    for (std::int32_t r = rows - 1; r >= 0; --r) {
        for (std::int32_t c = 0; c < columns; ++c)
            ok = std::fprintf(f, "%3d ", groupMap_[static_cast<std::size_t>(r) * columns + c] + 1) > 0 && ok;
        ok = std::fputs("\r\n", f) >= 0 && ok;
    }
    ok = std::fputs("\r\n", f) >= 0 && ok;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const ParameterGroup& group = groups_[g];
        std::string stations;
        for (std::int32_t i : group.stations)
            stations += (stations.empty() ? "" : ", ") + points[i].name;
        const CVector& p = group.parameters;
        const double seconds = 206264.80624709636;
        std::string text = "Parameter Group #" + std::to_string(g + 1) + "\r\n--------------------\r\nStations : " + stations + "\r\n";
        text += dgFormat("Delta    X   = %.3f\r\n", p[0]) + dgFormat("Delta    Y   = %.3f\r\n", p[1]) + dgFormat("Delta    Z   = %.3f\r\n", p[2]);
        text += dgFormat("Rotation X   = %.5f\r\n", p[3] * seconds) + dgFormat("Rotation Y   = %.5f\r\n", p[4] * seconds) +
                dgFormat("Rotation Z   = %.5f\r\n", p[5] * seconds);
        text += dgFormat("Scale Factor = %.12f\r\n\r\n", p[6]);
        ok = std::fputs(text.c_str(), f) >= 0 && ok;
    }
    ok = std::fclose(f) == 0 && ok;
    // ok includes the result of fclose, because buffered data may fail to reach the disk only
    // there.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Adds the grids' shifts to the FROM position of each 3D point and compares the result with its TO
// position, which for a completed point is the filled one. Points that the grids cannot serve are
// left out; when none remain, the statistics have no value.
std::vector<ResidualRow> CDatumGridWizard::ComputeResiduals() const
{
    const DatumGridSettings& s = settings;
    std::vector<ResidualRow> rows;
    std::int16_t status[3] = {};
    gridfile::CGridFile latGrid(s.latFileName, status[0]), lonGrid(s.lonFileName, status[1]), hgtGrid(s.hgtFileName, status[2]);
    const bool open = status[0] == gridfile::kGridOk && status[1] == gridfile::kGridOk && status[2] == gridfile::kGridOk;
    double sum = 0, smallest = 1e300, largest = -1e300;
    for (std::size_t i = 0; open && i < points.size(); ++i) {
        const ControlPoint& p = points[i];
        if (!p.Is3D())
            continue;
        double shifts[3];
        gridfile::CGridFile* grids[3] = {&latGrid, &lonGrid, &hgtGrid};
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            double lat = p.fromLat * kDgDegreesPerRadian, lon = p.fromLon * kDgDegreesPerRadian;
            ok = grids[k]->Interpolate(lat, lon, shifts[k]) == gridfile::kGridOk;
        }
        if (!ok)
            continue;
        const double phi = p.fromLat + shifts[0] * kDgRadiansPerSecond, lambda = p.fromLon + shifts[1] * kDgRadiansPerSecond;
        const CVector d = GeodeticToXYZ(s.to.semiMajorAxis, s.to.eccentricitySquared, phi, lambda, p.fromHeight + shifts[2]) - toXYZ[i];
        ResidualRow row;
        row.name = p.name;
        // Turns the earth-centred difference into east, north and up at the predicted position. At
        // latitude 0 and longitude 0 these are d[1], d[2] and d[0]. The rotation keeps the length,
        // so row.length is the distance between both positions.
        row.east = -std::sin(lambda) * d[0] + std::cos(lambda) * d[1];
        row.north = -std::sin(phi) * std::cos(lambda) * d[0] - std::sin(phi) * std::sin(lambda) * d[1] + std::cos(phi) * d[2];
        row.up = std::cos(phi) * std::cos(lambda) * d[0] + std::cos(phi) * std::sin(lambda) * d[1] + std::sin(phi) * d[2];
        row.length = std::sqrt(row.east * row.east + row.north * row.north + row.up * row.up);
        sum += row.length;
        smallest = std::min(smallest, row.length);
        largest = std::max(largest, row.length);
        rows.push_back(row);
    }
    const std::size_t count = rows.size();
    const unsigned ids[3] = {59427, 59428, 59423};  // Minimum, Maximum, Average
    const double values[3] = {smallest, largest, count ? sum / count : 0};
    std::vector<ResidualRow> all;
    for (int k = 0; k < 3; ++k) {
        ResidualRow stat;
        stat.name = LoadResourceText(ids[k]);
        stat.statistic = true;
        stat.hasValue = count > 0;
        stat.length = count ? values[k] : 0;
        all.push_back(stat);
    }
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

// Handles the points with exactly kind known components. Afterwards each of them is either 3D or
// has none known, so no point with that count is left, and this is what bounds the loop in
// RunComputation.
std::vector<std::string> CDatumGridWizard::completePoints(int kind)
{
    const DatumGridSettings& s = settings;
    std::vector<std::string> dropped;
    std::int16_t status[3] = {};
    gridfile::CGridFile latGrid(s.latFileName, status[0]), lonGrid(s.lonFileName, status[1]), hgtGrid(s.hgtFileName, status[2]);
    gridfile::CGridFile* grids[3] = {&latGrid, &lonGrid, &hgtGrid};
    const bool open = status[0] == gridfile::kGridOk && status[1] == gridfile::kGridOk && status[2] == gridfile::kGridOk;
    for (std::size_t i = 0; i < points.size(); ++i) {
        ControlPoint& p = points[i];
        if (p.KnownCount() != kind)
            continue;
        double shifts[3] = {};
        // If one grid did not open, every point of this kind is dropped. All three shifts are
        // needed even when a single component is missing.
        bool ok = open;
        for (int k = 0; k < 3 && ok; ++k) {
            double lat = p.fromLat * kDgDegreesPerRadian, lon = p.fromLon * kDgDegreesPerRadian;
            ok = grids[k]->Interpolate(lat, lon, shifts[k]) == gridfile::kGridOk;
        }
        if (!ok) {
            // Left out of the further passes; going back in the wizard gives it its own values again.
            p.toLatKnown = p.toLonKnown = p.toHeightKnown = false;
            dropped.push_back(p.name);
            continue;
        }
        // Known components are kept; only the gaps take the grid's value. A shift of 2 seconds
        // adds 9.696e-6 radians.
        if (!p.toLatKnown)
            p.toLat = p.fromLat + shifts[0] * kDgRadiansPerSecond;
        if (!p.toLonKnown)
            p.toLon = p.fromLon + shifts[1] * kDgRadiansPerSecond;
        if (!p.toHeightKnown)
            p.toHeight = p.fromHeight + shifts[2];
        p.toLatKnown = p.toLonKnown = p.toHeightKnown = true;
        // From here on SelectStations can choose the point, so its TO position must match the
        // filled values.
        toXYZ[i] = GeodeticToXYZ(s.to.semiMajorAxis, s.to.eccentricitySquared, p.toLat, p.toLon, p.toHeight);
    }
    return dropped;
}

std::vector<std::string> CDatumGridWizard::CompleteTwoDPoints() { return completePoints(2); }

std::vector<std::string> CDatumGridWizard::CompleteOneDPoints() { return completePoints(1); }

// Makes at most three passes: one with the given 3D points, one after the 2D points are completed
// and one after the 1D points. The positions must already be prepared for the current points and
// ellipsoids.
int CDatumGridWizard::RunComputation(DatumGridUi& ui)
{
    unsigned messageId = kMsgPassThreeD;
    for (;;) {
        // Asked before the first pass only. Later passes replace grids that this run has just
        // written, and would otherwise ask about them again.
        if (!overwriteConfirmed && ConfirmOverwrite(ui) == 7) {
            overwriteConfirmed = false;
            return kComputationOutputFilesPage;
        }
        overwriteConfirmed = true;
        const int result = ComputePass(messageId, ui);
        // Filled components came from the grids of this run, so they are taken back and the next
        // run starts from the given values.
        if (result == kPassBack) {
            ResetFilledComponents();
            overwriteConfirmed = false;
            return kPassBack;
        }
        if (result == kPassTwoDLeft || result == kPassOneDLeft) {
            const std::vector<std::string> dropped = result == kPassTwoDLeft ? CompleteTwoDPoints() : CompleteOneDPoints();
            if (!dropped.empty()) {
                std::string text = LoadResourceText(kMsgPointsNotCompleted);
                for (const std::string& name : dropped)
                    text += "\n" + name;
                ui.Message(text);
            }
            messageId = result == kPassTwoDLeft ? kMsgPassTwoD : kMsgPassOneD;
            continue;
        }
        overwriteConfirmed = false;
        return result;
    }
}

} // namespace drummel

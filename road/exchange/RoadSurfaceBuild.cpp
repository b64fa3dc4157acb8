// The road surface build of the open road: its design section points taken from the plan, the
// road written as a TDF file, both triangulated by the office exchange server, and the terrain
// model shown on the road surface layer.
#include "road/exchange/RoadSurface.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/StationData.h"
#include "road/editor/RoadLinework.h"
#include "road/editor/TemplateAssignments.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadTinFilters.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

enum : unsigned { rsbTxBuilding = 24170, rsbTxFailed = 24171 };

// The stored name is in the ANSI code page, while the paths and messages built from it here are
// UTF-8, so it is converted at this one place.
std::string RsbRoadName() { return win::AnsiFileToUtf8(RoadModel().roadName); }

// Turns a station and offset into plan coordinates in two steps: find the horizontal element
// holding the station, then the point on it at the offset. On false, east and north keep what they
// held. BuildRoadSurfaceFile passes this on as the position function of the triangulation.
bool RsbPosition(double station, double offset, double& east, double& north)
{
    AlignmentPosition pos{};
    if (FindHorizIPAtStation(pos, station) != TChainResult::Found) return false;
    TPlanePoint at{};
    Real bearing = 0;
    if (!HorizPointAtStation(pos, at, bearing, offset)) return false;
    east = at.east;
    north = at.north;
    return true;
}

// The design section points of the road on its layer: live points of the design point class.
std::vector<TRoadSurfacePoint> RsbDesignPoints(TDQM& plan, const std::string& layerName)
{
    std::vector<TRoadSurfacePoint> points;
    if (!plan.FEntityManager || !plan.FLayerManager) return points;
    TEntityManager& store = *plan.FEntityManager;
    TLayerManager& layers = *plan.FLayerManager;
    const int layer = layers.IndexOfLayer(layerName);
    // A layer that is not found gives an empty list, which BuildRoadSurfaceFile reports as no
    // points.
    if (layer <= 0) return points;
    const int road = GetCurrentRoadIndex();
    const std::int32_t count = store.Count(ekPoint);
    for (std::int32_t id = 1; id <= count; ++id) {
        if (!store.IsLive(ekPoint, id)) continue;
        TPointRecord r;
        store.GetPointRecord(id, r);
        // The road is compared as one byte, so index 5 compares as 5 and index 258 as 2.
        if (r.PointClass != LineworkPointClass || r.Spare != static_cast<std::uint8_t>(road & 0xFF)) continue;
        // The sign of the layer number is dropped before the lookup. The number stands for a set
        // of layers, so a point that lies on several layers still counts when the wanted one is
        // among them.
        const auto& members = layers.SetMembers(std::abs(r.H.Layer));
        if (std::find(members.begin(), members.end(), layer) == members.end()) continue;
        TRoadSurfacePoint p;
        // The name is counted, not terminated, and the count is capped at the array's size so that
        // reading stays inside the record.
        p.Code = win::AnsiFileToUtf8(std::string_view(r.Name, std::min<std::size_t>(r.NameLength, sizeof r.Name)));
        p.East = r.Coords[0];
        p.North = r.Coords[1];
        p.Elevation = r.Coords[2];
        p.Station = r.Coords[3];
        p.Offset = r.Coords[4];
        points.push_back(p);
    }
    return points;
}

// The stations of the design cross-sections, each with the elevation of its centreline point.
std::vector<TDesignSectionRecord> RsbDesignSections()
{
    std::vector<TDesignSectionRecord> sections;
    if (!EnsureDesXSLoaded()) return sections;
    std::vector<double> stations;
    TDesXSElement e;
    // All stations are gathered before the first lookup, so the walk over the sections never
    // interleaves with the lookups and point walks below.
    for (bool more = FirstDesXS(e); more; more = NextDesXS(e)) stations.push_back(e.DoubleAt(1));
    for (const double station : stations) {
        // A station is listed even when its section or a centreline point is not found;
        // HasCentreline then keeps its initial value.
        TDesignSectionRecord s;
        s.Station = station;
        TDesXSElement section;
        if (FindDesXS(section, station)) {
            TDesXSElement p;
            for (bool more = FirstDesXSPoint(p); more; more = NextDesXSPoint(p))
                if (std::fabs(p.DoubleAt(1)) < 0.0001) {
                    // An offset within 0.0001 of zero is the centreline: 0.00005 is taken, 0.0002
                    // is not. The first such point ends the walk.
                    s.HasCentreline = true;
                    s.CentrelineElevation = p.DoubleAt(9);
                    break;
                }
        }
        sections.push_back(s);
    }
    return sections;
}

// The surface file the built state belongs to: a surface built for another road or project is
// not this road's.
std::string& RsbBuiltFile()
{
    static std::string file;
    return file;
}

// Errors are dropped, since this is only tidying: a file that is already gone is no failure, and
// an empty name is skipped.
void RsbRemoveFile(const std::string& file)
{
    std::error_code ec;
    if (!file.empty()) std::filesystem::remove(file, ec);
}

} // namespace

std::string RoadSurfaceFilePath()
{
    return AddTrailingBackslash(GetProjectDir()) + RoadSurfaceFileName(GetCurrentRoadIndex());
}

// Writes the centreline file, then hands it to the triangulation with the points, sections and
// station range; the model lands in ctmFile. The linework must already be on the named layer.
// pointsFound lets the caller tell an empty range from a failed build.
bool BuildRoadSurfaceFile(const std::string& ctmFile, const std::string& layerName, bool fixedMode,
                          double startStation, double endStation, bool& pointsFound)
{
    pointsFound = false;
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return false;
    TSectionComputeModes& modes = SectionComputeModes();
    // These modes are shared by the section computations, so they are set here and not taken as an
    // earlier run left them.
    modes.designs = modes.measures = modes.display = false;
    modes.reportLevel = 2;
    const std::string temp = CurrentProject() ? CurrentProject()->GetTempDir() : GetTempDir();
    std::error_code ec;
    std::filesystem::create_directories(temp, ec);
    const std::string tdfFile = MakeTempFileName(temp, "TDF", ".TDF");
    const std::string sectionFile = MakeTempFileName(temp, "XS", ".TXT");
    std::vector<TRoadSurfacePoint> points = RsbDesignPoints(*plan, layerName);
    // The range is widened by 0.0001 at both ends against rounding. For 100 to 200, a point at
    // 99.99995 counts and one at 99.9998 does not.
    pointsFound = std::any_of(points.begin(), points.end(), [&](const TRoadSurfacePoint& p) {
        return p.Station >= startStation - 0.0001 && p.Station <= endStation + 0.0001;
    });
    if (!pointsFound) return false;
    // The road's writer tells the user when it cannot write the file.
    bool ok = false;
    if (ExchangeSeams().ExportCentreLineFile && ExchangeSeams().ExportCentreLineFile(tdfFile))
        ok = BuildRoadSurfaceFromPoints(std::move(points), RsbDesignSections(), startStation, endStation, RsbPosition,
                                        tdfFile, sectionFile, ctmFile, fixedMode, pointsFound);
    // The intermediate files stay among the project's temporary files (emptied when the project
    // opens), where what the server was given can still be read after the build.
    return ok;
}

// Builds and shows the surface of the current road. The order matters: linework first, because its
// points are the input; then the model under a temporary name; then the swap to the final name;
// then the display. What was set up for the build is undone on failure too.
bool BuildRoadSurface()
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || GetCurrentRoadIndex() <= 0) return false;
    const std::string roadName = RsbRoadName();
    // Remembers whether this call made the linework, so that linework already present is left in
    // place at the end.
    const bool showedPoints = !RoadHasLinework();
    if (showedPoints && !GenerateRoadLinework()) {
        RemoveRoadLinework();
        return false;
    }
    const std::string project = AddTrailingBackslash(GetProjectDir());
    const std::string tempModel = project + roadName + ".CTM";
    const std::string surfaceFile = RoadSurfaceFilePath();
    // A model left from an earlier run must not be taken for the result of this one.
    RsbRemoveFile(tempModel);
    bool built = false, pointsFound = false;
    PushCursor(2);
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(LoadLangString(rsbTxBuilding));
    // An exception becomes a plain failure, so the message, cursor and linework below are still
    // put back.
    try {
        if (BuildRoadSurfaceFile(tempModel, LineworkLayerName(), false, RoadModel().masterStart, RoadModel().masterEnd,
                                 pointsFound)) {
            std::error_code ec;
            // The old surface is deleted only once the new model is complete. Whether it could be
            // deleted is not asked; the rename alone decides.
            std::filesystem::remove(surfaceFile, ec);
            ec.clear();
            std::filesystem::rename(tempModel, surfaceFile, ec);
            built = !ec && ShowRoadSurface(*plan, surfaceFile, roadName);
            if (built) RsbBuiltFile() = surfaceFile;
        }
    } catch (...) {
        built = false;
    }
    // After a successful rename nothing is left under this name, so this only clears up after a
    // failure.
    RsbRemoveFile(tempModel);
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(std::string());
    PopCursor();
    if (showedPoints) RemoveRoadLinework();
    if (built && DisplayManager()) DisplayManager()->RefreshAll();
    if (!built) {
        // Clearing the flag makes the next export build again. The message is limited to runs that
        // had points in range.
        RoadSurfaceBuilt() = false;
        if (pointsFound) DQMShowError(FormatLangMessage(LoadLangString(rsbTxFailed), {roadName}, true));
    }
    return built;
}

void RemoveRoadSurface()
{
    if (TDQM* plan = ProgramModels().Plan) RemoveRoadSurface(*plan, RoadSurfaceFilePath(), RsbRoadName());
    if (DisplayManager()) DisplayManager()->RefreshAll();
}

void InstallRoadSurfaceSeams()
{
    TRoadSurfaceSeams& s = RoadSurfaceSeams();
    s.RoadHasDesign = [] {
        // The road index is tested first, so the model is read only with a road open. The vertical
        // chain needs at least two entries.
        return GetCurrentRoadIndex() > 0 && HasTemplateAssignments() && RoadModel().verticalChains[0].count >= 2;
    };
    s.BuildRoadSurface = [] {
        const std::string file = RoadSurfaceFilePath();
        std::error_code ec;
        // The surface is reused only if it is built, belongs to this path and still exists on
        // disk. After a switch from road 1 to road 2 the path differs, so road 2 gets its own
        // build.
        const bool current = RoadSurfaceBuilt() && RsbBuiltFile() == file && std::filesystem::exists(file, ec);
        if (!current && !BuildRoadSurface()) return std::string();
        return file;
    };
    s.RoadName = RsbRoadName;
}

// The globe projection and the world map file.
#include "base/graphics/globe/MapProjection.h"
#include "base/graphics/globe/WorldMap.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using drummel::CMapProjection;
using drummel::CWorldMap;

namespace {

constexpr double kDeg = 0.017453292519943295;

CMapProjection Globe(double lat, double lon, int zoom)
{
    CMapProjection p;
    p.SetCentreLatitude(lat * kDeg);
    p.SetCentreLongitude(lon * kDeg);
    p.SetRadius(200);
    p.SetZoom(zoom);
    p.SetWindowCentreX(300);
    p.SetWindowCentreY(250);
    return p;
}

class MemorySettings : public drummel::IMapSettings {
public:
    std::map<std::string, std::string> values;
    std::string Get(const char* name, const char* defaultValue) override
    {
        auto it = values.find(name);
        return it == values.end() ? defaultValue : it->second;
    }
    void Write(const char* name, const std::string& value) override { values[name] = value; }
};

void Put16(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A map record: layer, limits and points in arc minutes.
std::string Record(int layer, const std::vector<std::pair<int, int>>& points)
{
    int north = -32768, south = 32767, west = 32767, east = -32768;
    for (auto [lat, lon] : points) {
        north = std::max(north, lat);
        south = std::min(south, lat);
        west = std::min(west, lon);
        east = std::max(east, lon);
    }
    std::string r;
    Put16(r, layer);
    Put16(r, static_cast<int>(points.size()));
    Put16(r, north);
    Put16(r, west);
    Put16(r, south);
    Put16(r, east);
    for (auto [lat, lon] : points) {
        Put16(r, lat);
        Put16(r, lon);
    }
    return r;
}

std::string MapFile(const std::vector<std::string>& records)
{
    std::string out;
    Put16(out, static_cast<int>(records.size()));
    for (const std::string& r : records)
        out += r;
    return out;
}

} // namespace

TEST(MapProjection, ProjectsAndUnprojectsOnTheFacingHemisphere)
{
    const CMapProjection p = Globe(45, 10, 2);
    bool visible = false;
    POINT centre = p.Project(45 * kDeg, 10 * kDeg, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(centre.x, 300);
    EXPECT_EQ(centre.y, 250);
    // North is up, east is right.
    POINT north = p.Project(46 * kDeg, 10 * kDeg, visible);
    POINT east = p.Project(45 * kDeg, 11 * kDeg, visible);
    EXPECT_LT(north.y, 250);
    EXPECT_GT(east.x, 300);
    // The antipode lies on the far side.
    p.Project(-45 * kDeg, -170 * kDeg, visible);
    EXPECT_FALSE(visible);

    const double positions[][2] = {{45, 10}, {50, 20}, {30, -5}, {60, 40}, {44.5, 359.5}};
    for (const auto& pos : positions) {
        const POINT pt = p.Project(pos[0] * kDeg, pos[1] * kDeg, visible);
        ASSERT_TRUE(visible);
        double lat = 0, lon = 0;
        ASSERT_TRUE(p.Unproject(pt, lat, lon));
        // Within the pixel's size at this scale (400 pixels a radian).
        EXPECT_NEAR(lat / kDeg, pos[0], 0.2);
        EXPECT_NEAR(lon / kDeg, std::fmod(pos[1] + 360, 360), 0.2);
        EXPECT_GE(lon, 0);
        EXPECT_LT(lon, 2 * 3.14159265358979323846);
    }
    double lat = 0, lon = 0;
    EXPECT_FALSE(p.Unproject(POINT{300 + 401, 250}, lat, lon));  // off the globe at zoom 2
    EXPECT_TRUE(p.ProjectsInside(45 * kDeg, 10 * kDeg, RECT{0, 0, 600, 500}));
    EXPECT_FALSE(p.ProjectsInside(45 * kDeg, 10 * kDeg, RECT{0, 0, 300, 500}));  // right edge is outside

    // Centre longitudes are kept in (-180°, 180°].
    CMapProjection q = Globe(0, 190, 1);
    EXPECT_NEAR(q.centreLon() / kDeg, -170, 1e-9);
}

TEST(WorldMap, ReadsLayersBySettingsAndSkipsWhatIsOff)
{
    suite_testing::TempDir dir;
    const std::vector<std::string> records = {
        Record(1, {{600, 60}, {660, 120}}),                   // coastline
        Record(3, {{0, 0}, {60, 60}}),                        // never loaded
        Record(7, {{1200, 600}, {1260, 660}}),                // river, switched off
        Record(4, {{3060, 600}, {3120, 720}}),                // state inside 50..54 N, 9..14 E: skipped
        Record(4, {{3060, 600}, {3120, 840}}),                // the same reaching 14 E: loaded
        Record(2, {{3060, -60}, {3120, 720}}),                // a border from 1 W: its west limit is 359: skipped
        Record(6, {{-300, -600}, {-360, -660}, {-300, -540}}), // lake west of 0: limits in [0, 360)
    };
    const std::string path = dir.write("Map", MapFile(records));
    MemorySettings settings;
    settings.values["Rivers"] = "Off,1,2,3";
    settings.values["Extra1"] = "On,300,20";
    int error = -1;
    CWorldMap map(path, settings, error);
    ASSERT_EQ(error, CWorldMap::kLoaded);
    ASSERT_EQ(map.Records().size(), 3u);
    EXPECT_EQ(map.Records()[0].layerType, 1);
    EXPECT_EQ(map.Records()[1].layerType, 4);
    EXPECT_EQ(map.Records()[2].layerType, 6);
    EXPECT_EQ(map.Records()[2].colour, RGB(0, 0, 255));
    EXPECT_NEAR(map.Records()[2].west / kDeg, 349, 1e-9);
    EXPECT_NEAR(map.Records()[2].points[0].longitude / kDeg, -10, 1e-9);  // points keep their longitude
    // Defaults are written back at first use; a switched-off value stays as it was.
    EXPECT_EQ(settings.values["Lakes"], "On,0,0,255");
    EXPECT_EQ(settings.values["Rivers"], "Off,1,2,3");
    EXPECT_EQ(map.LayerColours()[6], RGB(44, 20, 0));
    EXPECT_EQ(map.LayerFlags() & 0x20, 0);
}

TEST(WorldMap, TruncatedAndMissingFilesFail)
{
    suite_testing::TempDir dir;
    MemorySettings settings;
    int error = -1;
    CWorldMap missing(dir.file("Map"), settings, error);
    EXPECT_EQ(error, CWorldMap::kCannotOpen);

    const std::string whole = MapFile({Record(1, {{0, 0}, {60, 60}, {120, 0}}), Record(3, {{0, 0}, {1, 1}})});
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        CWorldMap map(dir.write("Map", whole.substr(0, cut)), settings, error);
        EXPECT_EQ(error, CWorldMap::kShortFile) << cut;
        EXPECT_TRUE(map.Records().empty());
    }
    CWorldMap empty(dir.write("Map", std::string("\0\0", 2)), settings, error);
    EXPECT_EQ(error, CWorldMap::kLoaded);
    EXPECT_TRUE(empty.Records().empty());
}

TEST(WorldMap, DrawsOnlyTowardsVisiblePoints)
{
    suite_testing::TempDir dir;
    MemorySettings settings;
    int error = -1;
    // From 80°W over 180° to 80°E along the equator, seen from 0°, 0°: the middle point is hidden.
    CWorldMap map(dir.write("Map", MapFile({Record(1, {{0, -4800}, {0, 10800}, {0, 4800}})})), settings, error);
    ASSERT_EQ(error, CWorldMap::kLoaded);
    const CMapProjection p = Globe(0, 0, 1);
    ASSERT_TRUE(map.Project(p, {-1.5, 1.5, 0, 6.28}));
    auto* recorder = new gdi::RecordingDriver();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::unique_ptr<gdi::DrawingDriver>(recorder)));
    ASSERT_TRUE(map.Draw(dc));
    // One move to the first point; the hidden point gets a move, not a line; the last a line.
    std::size_t lines = 0;
    for (const std::string& call : recorder->Calls())
        lines += call.rfind("Polyline", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1u);
}

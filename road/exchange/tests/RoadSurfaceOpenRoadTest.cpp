// The road surface of the open road: a straight road north with design sections and its design
// points in the plan, triangulated by the exchange server into the road's surface file, shown on
// its layer and taken off again; the intermediate files stay, and a failed build says so.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/exchange2/Exchange2.h"
#include "road/display/CorvaneTINModel.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/DQMPlugins.h"
#include "road/display/LayerManager.h"
#include "road/display/StartUp.h"
#include "road/display/StationData.h"
#include "road/display/StyleTables.h"
#include "road/editor/RoadLinework.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadSurface.h"
#include "road/exchange/RoadTinFilters.h"
#include "road/exchange/SysImport.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/RoadFormat.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace roadsurface_openroad_test {

namespace {

namespace fs = std::filesystem;

HorizIPRecord StraightIP(double north, double east)
{
    HorizIPRecord r{};
    r.north = north;
    r.east = east;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = 3;
    r.radius = 1.0;
    return r;
}

double Height(double station, double offset) { return 100 + 0.01 * station - 0.02 * std::fabs(offset); }

class RoadSurfaceOpenRoadTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        // The build's intermediate files are named in the temporary folder: a folder of the
        // test's own, so tests running beside it cannot take the names it expects.
        setenv("TMPDIR", tmp.path().c_str(), 1);
        ASSERT_TRUE(RDEDInitialise());
        ASSERT_TRUE(CreateStyleTables());
        exchange2::RegisterComponent();
        SetCurrentRoadIndex(1);
        TRoadModel& m = RoadModel();
        m.roadName = "Main";
        m.masterStart = m.startStation = 0;
        m.masterEnd = 20;
        InitStringRecord(0);
        StringEntry(0).used = 1;
        // North from (1000, 5000) east, north: 100 m.
        std::vector<HorizIPRecord> recs = {StraightIP(5000, 1000), StraightIP(5100, 1000)};
        int prev = 0;
        std::vector<int> numbers;
        for (HorizIPRecord& r : recs) {
            const int n = AllocAlignmentRecord();
            InsertIPAfter(0, n, prev, r);
            numbers.push_back(n);
            prev = n;
        }
        for (int i = 0; i < 2; ++i) ReadIPRecord(m.alignmentTable, numbers[i], recs[i]);
        for (int i = 0; i < 2; ++i) {
            ComputeIPTangents(i > 0 ? &recs[0] : nullptr, recs[i], i < 1 ? &recs[1] : nullptr, false);
            recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
            WriteIPRecord(m.alignmentTable, numbers[i], recs[i]);
        }
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
        ASSERT_TRUE(InitNatXSStore());
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        // The road's TDF writer, watched.
        writer = ExchangeSeams().ExportCentreLineFile;
        ExchangeSeams().ExportCentreLineFile = [this](const std::string& file) {
            tdfFiles.push_back(file);
            if (writer) return writer(file);
            std::ofstream(file) << "road";
            return true;
        };
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        ExchangeSeams() = TExchangeSeams{};
        RoadSurfaceSeams() = TRoadSurfaceSeams{};
        RoadSurfaceBuilt() = false;
        ReleaseDesXS();
        ReleaseNatXS();
        SetCurrentRoadIndex(0);
        FreeStyleTables();
        EditorProjectTest::TearDown();
    }
    // A natural section and a design section at the station: edges at 3.5 m and shoulders at 5 m
    // on either side, and the centre line point when asked.
    void Section(double station, bool centre)
    {
        std::int32_t n = 0;
        ASSERT_TRUE(AllocNatXSElement(n));
        TNatXSElement e{};
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        std::memcpy(e.record, &s, sizeof s);
        TNatXSLists lists = NatXSLists();
        e.prev = lists.lastSection > 0 ? lists.lastSection : 0;
        ASSERT_TRUE(PutNatXSElement(n, e));
        if (lists.lastSection > 0) {
            TNatXSElement last;
            ASSERT_TRUE(GetNatXSElement(lists.lastSection, last));
            last.next = n;
            ASSERT_TRUE(PutNatXSElement(lists.lastSection, last));
        } else {
            lists.firstSection = n;
        }
        lists.lastSection = n;
        SetNatXSLists(lists);

        TDesXSElement section;
        section.SetDoubleAt(1, station);
        ASSERT_TRUE(BeginDesignSection(section));
        std::vector<std::pair<std::string, double>> features = {{"SH", -5}, {"EP", -3.5}, {"EP", 3.5}, {"SH", 5}};
        if (centre) features.insert(features.begin() + 2, {"CL", 0});
        for (const auto& [name, offset] : features) {
            TDesXSElement p;
            p.SetDoubleAt(1, offset);
            p.SetDoubleAt(9, Height(station, offset));
            p.content[21] = static_cast<std::uint8_t>(name.size());
            std::memcpy(p.content + 22, name.data(), name.size());
            const std::int16_t side = offset < 0 ? -1 : 1;
            std::memcpy(p.content + 43, &side, 2);
            ASSERT_TRUE(AddDesignPoint(p));
        }
    }
    void DesignPointsShown()
    {
        if (Plan().FLayerManager->IndexOfLayer(LineworkLayerName()) <= 0)
            Plan().FLayerManager->AddLayer(LineworkLayerName());
        ASSERT_TRUE(BuildRoadLinework());
    }
    std::function<bool(const std::string&)> writer;
    std::vector<std::string> tdfFiles;
    suite_testing::TempDir tmp;
};

TEST_F(RoadSurfaceOpenRoadTest, TheSurfaceIsBuiltShownAndRemovedAndTheIntermediateFilesStay)
{
    Section(0, true);
    Section(10, false);  // its centre line point comes from the design section: none there
    Section(20, true);
    DesignPointsShown();
    InstallRoadSurfaceSeams();
    const std::string temp = GetTempDir();
    const std::string firstTdf = MakeTempFileName(temp, "TDF", ".TDF"), firstXs = MakeTempFileName(temp, "XS", ".TXT");

    ASSERT_TRUE(RoadSurfaceSeams().RoadName);
    EXPECT_EQ(RoadSurfaceSeams().RoadName(), "Main");
    const std::string surface = RoadSurfaceSeams().BuildRoadSurface();
    ASSERT_EQ(surface, folder + "CTM001") << (prompter.Prompts().empty() ? "" : prompter.LastText());
    EXPECT_TRUE(RoadSurfaceBuilt());
    EXPECT_TRUE(prompter.Prompts().empty());
    ASSERT_EQ(tdfFiles.size(), 1u);
    EXPECT_EQ(tdfFiles[0], firstTdf);
    EXPECT_TRUE(fs::exists(firstTdf));
    EXPECT_TRUE(fs::exists(firstXs));
    EXPECT_FALSE(fs::exists(folder + "Main.CTM"));
    // The design points were shown before and stay.
    EXPECT_TRUE(RoadHasLinework());

    // Every design point is a vertex with its elevation, with the centre line points of the
    // sections that have one.
    TCorvaneTINModel model;
    model.LoadFromFile(surface);
    const double unit = static_cast<double>(CurrentDistanceFactor());
    int centre = 0;
    ASSERT_EQ(model.Vertices().Count(), 3 * 4 + 2);
    for (int i = 0; i < model.Vertices().Count(); ++i) {
        const TTriVertex* v = model.Vertices().Items(i);
        const double offset = v->East * unit - 1000, station = v->North * unit - 5000;
        EXPECT_NEAR(v->Elevation * unit, Height(station, offset), 1e-4) << station << " " << offset;
        centre += std::fabs(offset) < 1e-4;
    }
    EXPECT_EQ(centre, 2);
    const int layer = Plan().FLayerManager->IndexOfLayer("_Main(CTM)");
    ASSERT_GT(layer, 0);
    EXPECT_TRUE(Plan().FLayerManager->IsLayerVisible(layer));

    // Asked again: the built surface, not built anew; a surface file gone since is built again.
    EXPECT_EQ(RoadSurfaceSeams().BuildRoadSurface(), surface);
    EXPECT_EQ(tdfFiles.size(), 1u);
    RemoveRoadSurface();
    RoadSurfaceBuilt() = true;  // as a build of another road leaves it
    EXPECT_EQ(RoadSurfaceSeams().BuildRoadSurface(), surface);
    EXPECT_EQ(tdfFiles.size(), 2u);

    // The road menu's command builds it anew: one terrain model on the layer.
    InstallFilterDialogSeams();
    ASSERT_TRUE(static_cast<bool>(VesqorSeams().Commands["DisplayRoadSurface"]));
    VesqorSeams().Commands["DisplayRoadSurface"]();
    EXPECT_EQ(tdfFiles.size(), 3u);
    TDQMPlugin* plugin = Plan().FPluginManager->FindByClass<TDQMCTMEntityPlugin>();
    ASSERT_NE(plugin, nullptr);
    auto live = [&] {
        int n = 0;
        for (std::int32_t id = 1; id <= plugin->RecordCount(); ++id) {
            TPluginRecord r{};
            plugin->GetEntityRecord(id, r);
            n += r.Object != 0;
        }
        return n;
    };
    EXPECT_EQ(live(), 1);

    // The road's changes discarded: the surface built from them goes, layer, entity and file.
    ASSERT_TRUE(static_cast<bool>(VesqorSeams().ClearRoadSurface));
    VesqorSeams().ClearRoadSurface();
    EXPECT_FALSE(RoadSurfaceBuilt());
    EXPECT_LE(Plan().FLayerManager->IndexOfLayer("_Main(CTM)"), 0);
    EXPECT_FALSE(fs::exists(surface));
    EXPECT_EQ(live(), 0);
    // Without a built surface there is nothing to clear: a layer of that name stays.
    Plan().FLayerManager->AddLayer("_Main(CTM)");
    VesqorSeams().ClearRoadSurface();
    EXPECT_GT(Plan().FLayerManager->IndexOfLayer("_Main(CTM)"), 0);
}

TEST_F(RoadSurfaceOpenRoadTest, AFailedBuildSaysSoAndNoDesignPointsSayNothing)
{
    // One section only: the server refuses, and the build says it failed.
    Section(10, true);
    DesignPointsShown();
    EXPECT_FALSE(BuildRoadSurface());
    EXPECT_FALSE(RoadSurfaceBuilt());
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("two stations"), std::string::npos);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(24171), {"Main"}, true));
    EXPECT_FALSE(fs::exists(folder + "CTM001"));
    EXPECT_FALSE(fs::exists(folder + "Main.CTM"));
    EXPECT_LE(Plan().FLayerManager->IndexOfLayer("_Main(CTM)"), 0);

    // A road whose design points lie outside its stations: nothing said.
    RoadModel().masterStart = 50;
    RoadModel().masterEnd = 60;
    EXPECT_FALSE(BuildRoadSurface());
    EXPECT_EQ(prompter.Prompts().size(), 2u);
}

} // namespace

} // namespace roadsurface_openroad_test

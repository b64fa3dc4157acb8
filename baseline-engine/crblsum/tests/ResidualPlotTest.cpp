// The residual plot of one satellite on the recording driver: the printer path draws directly
// with its pens, the screen path renders once into a bitmap and then only copies it, the flush
// every 100 points, gaps breaking the line, markers under 20 residuals, clipping at the top and
// the failures that leave an empty area.
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/plotseries.h"
#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace residualplot_test {

unsigned char image[SSF_MAX_DATA];

template <typename R>
void put(std::FILE* f, std::int16_t type, R record)
{
    *reinterpret_cast<std::int16_t*>(&record) = ssftrans_current_version(type);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, type, &record, sizeof record), 0) << type;
}

struct Res {
    std::uint16_t epoch;
    float value;
    std::uint8_t satellite;
    std::uint8_t stage;
};

// A static solution from week 2000, 3600 s, epochs of 15 s, stages (1, 1) and (1, 6).
void writeSolution(const std::string& path, const std::vector<Res>& residuals)
{
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    SsfSolution head{};
    solssf_fill_solution("FERRIX 2.00", 1, 2000, 3600.0, 2000, 7200.0, 1, 4, 5, 0, 2, 3, &head);
    ASSERT_EQ(solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head), 0);
    SsfSolutionSummary sum{};
    sum.startWeek = 2000;
    sum.startSeconds = 3600;
    sum.interval = 15.0f;
    sum.stageCount = 2;
    put(f, SSF_SOLUTION_SUMMARY, sum);
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 1, 1, 400, 150, 0.003f});
    put(f, SSF_STAGE_STATS, SsfStageStats{0, 6, 1, 400, 150, 0.004f});
    for (const Res& r : residuals) put(f, SSF_RESIDUAL, SsfResidual{0, r.epoch, r.value, {1, 2, 3}, r.satellite, r.stage});
    std::fclose(f);
}

// Satellite 3: epochs 0-8 and 11-26 (20-22 iono free); satellite 5: six residuals; satellite 7:
// 250 residuals with a spike above the scale.
std::vector<Res> residuals()
{
    std::vector<Res> all;
    for (std::uint16_t e = 0; e <= 26; ++e) {
        if (e == 9 || e == 10) continue;
        all.push_back({e, 0.002f * (e % 5) - 0.004f, 3, static_cast<std::uint8_t>(e >= 20 && e <= 22 ? 1 : 0)});
        if (e < 6) all.push_back({e, 0.001f * e, 5, 0});
    }
    for (std::uint16_t e = 0; e < 250; ++e) all.push_back({e, e == 100 ? 0.5f : 0.003f, 7, 0});
    return all;
}

struct RecordingDC {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    explicit RecordingDC(int technology = DT_RASDISPLAY, int dpi = 96)
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{technology, 1000, 800, dpi, dpi, 32});
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    std::vector<std::string> matching(const std::string& pattern) const
    {
        std::vector<std::string> out;
        for (const std::string& c : rec->Calls())
            if (c.find(pattern) != std::string::npos) out.push_back(c);
        return out;
    }
};

ResidualPlotRequest* request(const std::string& path, int satellite)
{
    auto* r = new ResidualPlotRequest{};
    std::snprintf(r->path, sizeof r->path, "%s", path.c_str());
    r->solution_ordinal = 1;
    r->satellite = static_cast<std::uint8_t>(satellite);
    r->kind = 1;
    r->combination = 1;
    r->value_low = -0.005f;
    r->value_high = 0.01f;
    r->start = GpsTime{2000, {}, 3600.0};
    r->end = GpsTime{2000, {}, 3600.0 + 250 * 15.0};
    return r;
}

struct Segment {
    int x0, y0, x1, y1;
};

std::vector<Segment> segments(const std::vector<std::string>& calls)
{
    static const std::regex form(R"(Polyline \((-?\d+),(-?\d+)\) \((-?\d+),(-?\d+)\))");
    std::vector<Segment> out;
    for (const std::string& c : calls) {
        std::smatch m;
        if (std::regex_search(c, m, form))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return out;
}

class ResidualPlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        path = dir.file("plot.ssf");
        writeSolution(path, residuals());
    }
    suite_testing::TempDir dir;
    std::string path;
};

// At 600 dpi the printer's main pen is black and 3 wide, the second grey and 9 wide.
constexpr const char* MAIN_PEN = "pen=solid/3/#000000";
constexpr const char* SECOND_PEN = "pen=solid/9/#c0c0c0";

TEST_F(ResidualPlotTest, PrinterDrawsDirectlyAndAGapBreaksTheLine)
{
    RecordingDC printer(DT_RASPRINTER, 600);
    ResidualPlotRequest* req = request(path, 3);
    req->end = GpsTime{2000, {}, 3600.0 + 26 * 15.0};
    ASSERT_EQ(ressum_draw(&printer.dc, 0, 0, 3000, req), 1);
    EXPECT_TRUE(printer.matching("Blit").empty());
    EXPECT_EQ(req->copy.memory, nullptr);
    // 25 residuals in two runs: 8 + 15 segments, three of them iono free; each pen once more in
    // the legend.
    const std::vector<Segment> main = segments(printer.matching(MAIN_PEN));
    const std::vector<Segment> second = segments(printer.matching(SECOND_PEN));
    EXPECT_EQ(main.size(), 20u + 1u);
    EXPECT_EQ(second.size(), 3u + 1u);
    std::vector<Segment> curve(main.begin() + 1, main.end());  // the legend comes first
    int shortest = 1 << 30, longest = 0;
    for (const Segment& s : curve) {
        shortest = std::min(shortest, s.x1 - s.x0);
        longest = std::max(longest, s.x1 - s.x0);
    }
    EXPECT_GT(shortest, 0);
    EXPECT_LE(longest - shortest, 1) << "a segment bridges the missing epochs";
    // Title, legend, axis label and the statistics line.
    EXPECT_EQ(printer.matching("\"Residuals of SV 3\"").size(), 1u);
    EXPECT_EQ(printer.matching("\"Iono free\"").size(), 1u);
    EXPECT_EQ(printer.matching("Iono free (m)").size(), 1u);
    for (const char* label : {"\"Mean: ", "\"Std dev: ", "\"Minimum: ", "\"Maximum: "})
        EXPECT_EQ(printer.matching(label).size(), 1u) << label;
    ressum_free(req);
}

TEST_F(ResidualPlotTest, FewResidualsDrawMarkersWithoutLegend)
{
    RecordingDC printer(DT_RASPRINTER, 600);
    ResidualPlotRequest* req = request(path, 5);
    ASSERT_EQ(ressum_draw(&printer.dc, 0, 0, 3000, req), 1);
    // Six "+" of two strokes each, and nothing in the second pen.
    const std::vector<Segment> main = segments(printer.matching(MAIN_PEN));
    ASSERT_EQ(main.size(), 12u);
    for (std::size_t i = 0; i < main.size(); i += 2) {
        EXPECT_EQ(main[i].x0, main[i].x1);      // vertical stroke
        EXPECT_EQ(main[i + 1].y0, main[i + 1].y1);  // horizontal stroke
    }
    EXPECT_TRUE(printer.matching(SECOND_PEN).empty());
    EXPECT_TRUE(printer.matching("\"Iono free\"").empty());
    ressum_free(req);
}

// A satellite without residuals of the pair: its statistics line shows zeros, not the range's
// start values (a 309-digit minimum ran across the picture).
TEST_F(ResidualPlotTest, ASatelliteWithoutResidualsShowsZeroStatistics)
{
    RecordingDC printer(DT_RASPRINTER, 600);
    ResidualPlotRequest* req = request(path, 9);
    ASSERT_EQ(ressum_draw(&printer.dc, 0, 0, 3000, req), 1);
    for (const char* label : {"\"Mean: ", "\"Std dev: ", "\"Minimum: ", "\"Maximum: "}) {
        const std::vector<std::string> line = printer.matching(label);
        ASSERT_EQ(line.size(), 1u) << label;
        EXPECT_NE(line[0].find("0.000000\""), std::string::npos) << line[0];
        EXPECT_LT(line[0].size(), 120u) << line[0];
    }
    ressum_free(req);
}

TEST_F(ResidualPlotTest, ScreenRendersOnceFlushesEvery100PointsAndThenCopies)
{
    RecordingDC screen;
    ResidualPlotRequest* req = request(path, 7);
    ASSERT_EQ(ressum_draw(&screen.dc, 20, 40, 340, req), 1);
    // 250 points: flushes after 100 and 200, then the copy; 8.5 inches at 96 dpi wide.
    const std::vector<std::string> blits = screen.matching("Blit");
    ASSERT_EQ(blits.size(), 3u);
    for (const std::string& b : blits) EXPECT_NE(b.find("from 816x300"), std::string::npos) << b;
    EXPECT_EQ(screen.rec->Calls().size(), 3u);  // everything else went into the bitmap
    ASSERT_NE(req->copy.memory, nullptr);
    // The curve is in the bitmap in the screen's main pen, and the spike is clipped to the top.
    int blue = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 816; ++x) blue += req->copy.memory->GetPixel(x, y) == RGB(0, 0, 192);
    EXPECT_GT(blue, 300);
    screen.rec->Clear();
    ASSERT_EQ(ressum_draw(&screen.dc, 20, 40, 340, req), 1);
    ASSERT_EQ(screen.rec->Calls().size(), 1u);
    EXPECT_EQ(screen.rec->Calls()[0].rfind("Blit (20,40", 0), 0u) << screen.rec->Calls()[0];
    ressum_free(req);
}

TEST_F(ResidualPlotTest, FailuresLeaveAnEmptyArea)
{
    RecordingDC screen;
    EXPECT_EQ(ressum_draw(&screen.dc, 0, 0, 300, nullptr), 0);
    ResidualPlotRequest* missing = request(dir.file("none.ssf"), 3);
    EXPECT_EQ(ressum_draw(&screen.dc, 0, 0, 300, missing), 0);
    EXPECT_EQ(missing->copy.memory, nullptr);
    ressum_free(missing);
    // A residual naming a stage outside the list fails the curve, whichever satellite it is of.
    const std::string bad = dir.file("bad.ssf");
    writeSolution(bad, {{0, 0.001f, 3, 0}, {1, 0.002f, 3, 0}, {2, 0.001f, 9, 4}, {3, 0.001f, 3, 0}});
    for (int technology : {DT_RASDISPLAY, DT_RASPRINTER}) {
        RecordingDC dc(technology);
        ResidualPlotRequest* req = request(bad, 3);
        EXPECT_EQ(ressum_draw(&dc.dc, 0, 0, 300, req), 0) << technology;
        EXPECT_EQ(req->copy.memory, nullptr);
        EXPECT_TRUE(dc.matching("Blit").empty());
        ressum_free(req);
    }
    ressum_free(nullptr);
}

TEST_F(ResidualPlotTest, ThePlotReadsTheResultFileTheNameMapGivesForTheRequestsName)
{
    // The request names a file of a folder that does not exist; the map leads to the real one.
    ResidualPlotRequest* req = request(dir.file("moved/handed.sst"), 3);
    RecordingDC printer(DT_RASPRINTER);
    EXPECT_EQ(ressum_draw(&printer.dc, 0, 0, 3000, req), 0) << "not mapped: the request's path";
    ASSERT_EQ(ssfname_map_add("handed.sst", path.c_str()), 0);
    RecordingDC again(DT_RASPRINTER);
    EXPECT_EQ(ressum_draw(&again.dc, 0, 0, 3000, req), 1);
    ssfname_map_clear();
    EXPECT_EQ(ssfname_result_path("/a/b.sst"), "/a/b.sst");
    ressum_free(req);
}

TEST(PlotCurveTest, ClipsAtTheTopAndWrapsTheWeek)
{
    RecordingDC dc;
    plot_set_device_rect(0, 0, 100, 100);
    plot_set_world_window(0.0, 0.0, 100.0, 100.0);
    {
        PlotCurve curve(&dc.dc, PLOT_SERIES_RESIDUAL, 0.0, 10.0, false);
        const double points[][2] = {{0, 5}, {10, 15}, {20, 5}, {30, 20}, {40, 30}, {50, 5}};
        for (const auto& p : points) curve.Point(p[0], p[1], false, nullptr);
    }
    std::vector<Segment> got = segments(dc.matching("Polyline"));
    struct Expected {
        int x0, y0, x1, y1;
    } want[] = {{0, 5, 5, 10}, {15, 11, 20, 5}, {20, 5, 23, 10}, {48, 11, 50, 5}};
    ASSERT_EQ(got.size(), std::size(want));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x0, want[i].x0) << i;
        EXPECT_EQ(got[i].y0, want[i].y0) << i;
        EXPECT_EQ(got[i].x1, want[i].x1) << i;
        EXPECT_EQ(got[i].y1, want[i].y1) << i;
    }
    // A time below the previous one lies in the next week; a break moves the pen.
    dc.rec->Clear();
    plot_set_world_window(604780.0, 0.0, 604820.0, 100.0);
    plot_set_device_rect(0, 0, 40, 100);
    PlotCurve week(&dc.dc, PLOT_SERIES_RESIDUAL, 0.0, 100.0, false);
    week.Point(604790.0, 50.0, false, nullptr);
    week.Point(5.0, 50.0, false, nullptr);
    week.Point(10.0, 50.0, true, nullptr);
    got = segments(dc.matching("Polyline"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x0, 10);
    EXPECT_EQ(got[0].x1, 25);
}

}  // namespace residualplot_test

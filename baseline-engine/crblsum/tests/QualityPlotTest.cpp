// The kinematic quality plots on the recording driver: markers for few epochs, the legend and
// second pen when the epochs' codes differ, the clamped value range, the grey satellite bands
// of the precision factor plot, the screen copy and the failures.
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qualityplot_test {

unsigned char image[SSF_MAX_DATA];

struct Epoch {
    double rms, precision;
    std::uint8_t code82;
    std::int16_t satellites;
};

// One point solution from 100 s of week 2000, an epoch every 3 s.
void writePoint(const std::string& path, const std::vector<Epoch>& epochs)
{
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    SsfPointSolution head{};
    head.startWeek = 2000;
    head.startSeconds = 100.0;
    head.endWeek = 2000;
    head.endSeconds = 100.0 + 3.0 * static_cast<double>(epochs.size());
    head.epochCount = static_cast<std::uint32_t>(epochs.size());
    head.bytesToFirstEpoch = 0;
    ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_POINT_SOLUTION, &head, sizeof head), 0);
    for (std::size_t i = 0; i < epochs.size(); ++i) {
        SsfKinematicEpoch r{};
        r.version = ssftrans_current_version(SSF_KINEMATIC_EPOCH);
        r.seconds = 100.0 + 3.0 * static_cast<double>(i);
        r.rms = epochs[i].rms;
        r.precision = epochs[i].precision;
        r.code = 1;
        r.quality = epochs[i].code82;
        r.svCount = epochs[i].satellites;
        ASSERT_EQ(ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &r, sizeof r), 0);
    }
    std::fclose(f);
}

struct RecordingDC {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    explicit RecordingDC(int technology = DT_RASPRINTER, int dpi = 600)
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{technology, 5000, 6000, dpi, dpi, 32});
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    std::size_t count(const std::string& a, const std::string& b = std::string()) const
    {
        std::size_t n = 0;
        for (const std::string& c : rec->Calls())
            n += c.find(a) != std::string::npos && (b.empty() || c.find(b) != std::string::npos);
        return n;
    }
};

CkQualityPlotRequest* request(const std::string& path, int kind, int number = 1)
{
    auto* r = new CkQualityPlotRequest{};
    std::snprintf(r->path, sizeof r->path, "%s", path.c_str());
    r->solution_number = number;
    r->kind = static_cast<std::uint8_t>(kind);
    return r;
}

constexpr const char* MAIN_PEN = "pen=solid/3/#000000";
constexpr const char* SECOND_PEN = "pen=solid/9/#c0c0c0";

class QualityPlotTest : public ::testing::Test {
protected:
    void SetUp() override { vs_RegisterInstance(res_load_library("ferrix/Daxrel313")); }
    suite_testing::TempDir dir;
};

TEST_F(QualityPlotTest, TwelveEpochsGiveMarkersOnTheSmallestRange)
{
    const std::string path = dir.file("few.ssk");
    writePoint(path, std::vector<Epoch>(12, Epoch{0.03, 2.0, 6, 6}));
    RecordingDC printer;
    CkQualityPlotRequest* req = request(path, CKQSUM_RMS);
    ASSERT_EQ(ckqsum_draw(&printer.dc, 0, 0, 4000, req), 1);
    EXPECT_EQ(printer.count("Polyline", MAIN_PEN), 24u);  // twelve "+", two strokes each
    EXPECT_EQ(printer.count(SECOND_PEN), 0u);
    // RMS under 0.05 m: the 0 to 0.1 m range, ticks of 0.02 with 3 decimals.
    EXPECT_EQ(printer.count("\"0.020\""), 1u);
    EXPECT_EQ(printer.count("\"0.080\""), 1u);
    EXPECT_EQ(printer.count("\"Residual RMS of the epochs\""), 1u);
    EXPECT_EQ(printer.count("\"Residual RMS (m)\""), 1u);
    ckqsum_free(req);
}

TEST_F(QualityPlotTest, DifferingCodesDrawTheLegendAndTheSecondPen)
{
    // 30 epochs, the last ten with code 3 after 6: a legend and ten segments in the second pen;
    // one RMS of 250 puts the top at 100.
    std::vector<Epoch> epochs;
    for (int i = 0; i < 30; ++i) epochs.push_back({i == 5 ? 250.0 : 0.02 + 0.001 * i, 2.0, std::uint8_t(i < 20 ? 6 : 3), 6});
    const std::string path = dir.file("mixed.ssk");
    writePoint(path, epochs);
    RecordingDC printer;
    CkQualityPlotRequest* req = request(path, CKQSUM_RMS);
    ASSERT_EQ(ckqsum_draw(&printer.dc, 0, 0, 4000, req), 1);
    EXPECT_EQ(printer.count("\"20.0\""), 1u);  // ticks of 20 up to 100, 1 decimal
    EXPECT_EQ(printer.count("\"Iono free\""), 1u);
    // Epochs 1 to 19 end their segments in the second pen except where the spike's clip cut
    // them; the legend adds one stroke per pen.
    const std::size_t second = printer.count("Polyline", SECOND_PEN);
    const std::size_t main = printer.count("Polyline", MAIN_PEN);
    EXPECT_GE(second, 17u + 1u);
    EXPECT_EQ(main, 10u + 1u);
    ckqsum_free(req);
}

TEST_F(QualityPlotTest, PrecisionFactorBandsFollowThePreviousEpochsSatellites)
{
    const std::string path = dir.file("bands.ssk");
    writePoint(path, {{0.01, 3.0, 6, 7}, {0.01, 3.5, 6, 4}, {0.01, 4.0, 6, 7}, {0.01, 4.5, 6, 4}, {0.01, 5.0, 6, 4}});
    RecordingDC printer;
    CkQualityPlotRequest* req = request(path, CKQSUM_PRECISION);
    ASSERT_EQ(ckqsum_draw(&printer.dc, 0, 0, 4000, req), 1);
    EXPECT_EQ(printer.count("Rectangle", "brush=solid/#c0c0c0"), 2u);
    EXPECT_EQ(printer.count("\"Precision factor / satellites over 4\""), 1u);
    EXPECT_EQ(printer.count("Polyline", MAIN_PEN), 4u);  // lines from five epochs, no markers
    ckqsum_free(req);
}

TEST_F(QualityPlotTest, ScreenCopyAndFailures)
{
    const std::string path = dir.file("one.ssk");
    writePoint(path, std::vector<Epoch>(40, Epoch{0.02, 2.0, 6, 6}));
    RecordingDC screen(DT_RASDISPLAY, 96);
    CkQualityPlotRequest* req = request(path, CKQSUM_RMS);
    ASSERT_EQ(ckqsum_draw(&screen.dc, 0, 0, 300, req), 1);
    ASSERT_EQ(ckqsum_draw(&screen.dc, 0, 0, 300, req), 1);
    EXPECT_EQ(screen.rec->Calls().size(), 2u);  // two copies of one rendering
    EXPECT_EQ(screen.count("Blit", "from 816x300"), 2u);
    ckqsum_free(req);
    // No second point solution; a kind that is neither plot; a missing file.
    struct Case {
        std::string path;
        int kind, number;
    } cases[] = {{path, CKQSUM_RMS, 2}, {path, 3, 1}, {dir.file("none.ssk"), CKQSUM_RMS, 1}};
    for (const Case& c : cases) {
        RecordingDC dc(DT_RASDISPLAY, 96);
        CkQualityPlotRequest* bad = request(c.path, c.kind, c.number);
        EXPECT_EQ(ckqsum_draw(&dc.dc, 0, 0, 300, bad), 0) << c.kind << " " << c.number;
        EXPECT_EQ(bad->copy.memory, nullptr);
        EXPECT_EQ(dc.rec->Calls().size(), 0u);
        ckqsum_free(bad);
    }
    EXPECT_EQ(ckqsum_draw(nullptr, 0, 0, 300, nullptr), 0);
}

}  // namespace qualityplot_test

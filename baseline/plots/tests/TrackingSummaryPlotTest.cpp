// The time band's scale and the tracking summary on the recording driver (fixed resolution and
// text model), and its image through the JPEG writer checked with ImageMagick's identify.
#include "baseline/plots/tPlotSupport.h"
#include "baseline/plots/tTrackingSummaryPlot.h"
#include "baseline/readers/tBaselineTracking.h"
#include "baseline/results/tests/SolvaneProject.h"
#include "base/graphics/tJpegFile.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The driver notes each drawing call as a line of text, and the tests search those lines. They
// therefore depend on how the driver words its calls, pens and brushes.
struct RecordingDC {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    RecordingDC()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 1000, 800, 96, 96, 32});
        // Taken before the move, which leaves driver empty. rec does not own the driver and is
        // usable only while dc keeps it.
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    // Counts calls, not occurrences: a call that holds the text twice adds one. When also is
    // given, both texts must stand in the same call, in either order.
    int Count(const std::string& what, const std::string& also = "") const
    {
        if (!also.empty())
            return static_cast<int>(std::count_if(rec->Calls().begin(), rec->Calls().end(), [&](const std::string& c) {
                return c.find(what) != std::string::npos && c.find(also) != std::string::npos;
            }));
        return static_cast<int>(std::count_if(rec->Calls().begin(), rec->Calls().end(),
                                              [&](const std::string& c) { return c.find(what) != std::string::npos; }));
    }
    std::string All() const
    {
        std::string all;
        for (const std::string& c : rec->Calls()) all += c + "\n";
        return all;
    }
};

struct Resources {
    Resources() { tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes")); }
    // The module list is static and outlives this object, so it is emptied here to keep one test's
    // resources out of the next.
    ~Resources() { tResourceModules::Reset(); }
};

TEST(TimeBand, TheStepGrowsThroughSecondsMinutesAndHours)
{
    // Lengths of 7200, 30 and 86400 s give 6, 6 and 12 steps. A length of zero must still give a
    // step above zero.
    struct Case {
        double start, length, step;
    } cases[] = {{7200.0, 7200.0, 1200.0}, {100.0, 30.0, 5.0}, {0.0, 86400.0, 2 * 3600.0}, {50.0, 0.0, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TimeBandScale(c.start, c.length).step, c.step) << c.length;
    // One epoch: a ten-second band around it.
    const tTimeBandScale one = TimeBandScale(1000.0, 0.0);
    EXPECT_LE(one.first, 995.0);
    EXPECT_GE(one.last, 1005.0);
}

TEST(TimeBand, DrawsWhiteFirstAndEndsForAnEpochOfNoLength)
{
    Resources resources;
    for (double length : {7 * 1000.0, 0.0}) {
        RecordingDC r;
        DrawTimeBand(r.dc, 0.0, length, 600, 6, 1.0);
        const std::string all = r.All();
        const std::size_t first = all.find("brush=solid/#ffffff");
        EXPECT_NE(first, std::string::npos) << length;
        // A missing text gives npos, the largest value, so this also fails when no black block was
        // drawn.
        EXPECT_LT(all.find("brush=solid/#000000"), first) << length;  // the black lead-in block
        EXPECT_EQ(r.Count("Text"), 2) << all;
    }
    RecordingDC r;
    DrawTimeBand(r.dc, 0.0, 35.0, 600, 6, 1.0);  // 5 s steps: 7 blocks, white to white, then black
    // One black lead-in, 35 / 5 = 7 blocks and one closing black block make 9.
    EXPECT_EQ(r.Count("Rectangle"), 9);
    // Index 8 counts every recorded call, so it is the ninth rectangle only while nothing else is
    // recorded ahead of it.
    EXPECT_NE(r.rec->Calls()[8].find("#000000"), std::string::npos) << r.All();
}

TEST(TrackingSummaryLayout, RowsGapAndImageSize)
{
    // The last argument is the number of satellite rows: ten rows of 24 take 240 of the plot
    // height of 356.
    const auto g = tTrackingSummaryPlot::Layout(96, 96, 16, 10);
    EXPECT_EQ(g.rowHeight, 24);
    EXPECT_EQ(g.gap, 8);
    EXPECT_EQ(g.halfRow, 12);
    EXPECT_EQ(g.plotHeight, 356);
    EXPECT_EQ(g.imageWidth, 720);
    EXPECT_EQ(g.imageHeight, 356 + 144);
}

struct TrackingSummary : ::testing::Test {
    // Inserts one flag row in week 2000 with both kind flags set, so it feeds both span lists. The
    // column list puts FlagCode ahead of the two counts, while type is the last argument here.
    void Row(long file, int sv, double start, double end, int count1, int count2, int type)
    {
        std::ostringstream sql;
        sql << "INSERT INTO [GPS Flags] (CDBID, SVID, StartWeek, StartSeconds, StopWeek, StopSeconds, FlagCode, "
               "FlagCount1, FlagCount2, fFlag1, fFlag2) VALUES ("
            << file << "," << sv << ",2000," << start << ",2000," << end << "," << type << "," << count1 << ","
            << count2 << ",1,1)";
        project.Sql(sql.str());
    }
    Resources resources;
    SolvaneProject project;
};

TEST_F(TrackingSummary, OneRowPerSatelliteOfEitherReceiverWithTicksAndDualFrequencySpansTracked)
{
    Row(1, 3, 1000, 1400, 0, 0, 0);
    Row(1, 3, 1500, 1900, 2, 2, 1);  // a break on both kinds; a dual-frequency span (full-cycle L2)
    Row(1, 5, 1000, 2000, 0, 0, 0);
    Row(2, 7, 1000, 2000, 0, 0, 0);
    Row(2, 9, 1200, 2000, 0, 0, 0);
    Row(2, 11, 1200, 2000, 0, 0, 0);
    // The window covers every row above, so no start is clipped and the break counts of satellite
    // 3 survive.
    const tBaselineTracking tracking(1, 2, tTimeSpan(2000, 1000.0, 2000, 2000.0), "", 1, 1);
    ASSERT_EQ(tracking.SVNumbers().size(), 5u);
    // The from file gives lists for 2 satellites and the to file for 3. The larger counts, not the
    // union of 5.
    EXPECT_EQ(tracking.FlagRowCount(), 3);
    tTrackingSummaryPlot plot(&tracking);
    const auto g = tTrackingSummaryPlot::Layout(96, 96, 16, 5);
    for (int source : {0, 1}) {
        RecordingDC r;
        plot.Render(r.dc, g, source);
        // Five satellite labels and five pairs of L1/L2 labels, whatever the receiver saw.
        EXPECT_EQ(r.Count("\"L1\""), 5) << source;
        for (int sv : {3, 5, 7, 9, 11}) EXPECT_EQ(r.Count("\"" + std::to_string(sv) + "\""), 1) << sv;
        const int thick = r.Count("Polyline", "pen=solid/2/#ff0000");
        // The legend's half-cycle line alone is red and thick: the dual-frequency span of
        // satellite 3 is drawn as tracked, its L2 being full cycle.
        EXPECT_EQ(thick, 1) << r.All();
    }
    RecordingDC r;
    plot.Render(r.dc, g, 0);
    // The breaks: a one-unit tick up on L1 and down on L2 at 1500 s (rows of 8 units, 32 pixels).
    int ticks = 0;
    for (const std::string& c : r.rec->Calls()) {
        int x1, y1, x2, y2;
        // The match count is tested first, so the coordinates are read only once set. Equal x
        // keeps vertical lines, and 32 pixels over 8 units make one unit 4 pixels.
        if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &x1, &y1, &x2, &y2) == 4 && x1 == x2 && std::abs(y2 - y1) == 4)
            ++ticks;
    }
    EXPECT_EQ(ticks, 2) << r.All();
}

TEST_F(TrackingSummary, TheImageIsAJpegOfTheComputedSize)
{
    Row(1, 3, 1000, 1400, 0, 0, 0);
    Row(1, 3, 1500, 1900, 2, 2, 1);
    Row(2, 7, 1000, 2000, 0, 0, 0);
    tBaselineTracking tracking(1, 2, tTimeSpan(2000, 1000.0, 2000, 2000.0), "", 1, 1);
    tTrackingSummaryPlot plot(&tracking);
    plot.SetReferenceTime(tGPSWeekTime(2000, 1600.0));
    CBitmap bitmap;
    // Fatal on failure, since everything below reads the bitmap.
    ASSERT_TRUE(plot.DrawFrom(bitmap));
    BITMAP info{};
    bitmap.GetBitmap(&info);
    const std::string path = project.Folder() + "/tracking.jpg";
    tJpegFile::SaveBitmap(path.c_str(), bitmap);
    // The size is read back from the written file by another program, so the writer does not vouch
    // for itself.
    const std::string size = suite_testing::CommandOutput("identify -format '%w %h' '" + path + "'");
    EXPECT_EQ(size, std::to_string(info.bmWidth) + " " + std::to_string(info.bmHeight));
    // With the variable set, the image is also copied to that folder for viewing. The result of
    // the copy does not affect the test.
    if (const char* keep = std::getenv("SOLVANE_KEEP_PLOTS")) std::system(("cp '" + path + "' '" + keep + "/'").c_str());
}

}  // namespace

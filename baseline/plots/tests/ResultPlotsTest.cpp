// The residual plot and the code kinematic quality plots on the recording driver, over result
// files written with the engine's record writers; statistics against numpy; images through the
// JPEG writer checked with ImageMagick's identify.
#include "baseline/plots/tCKQualityPlot.h"
#include "baseline/plots/tPlotSupport.h"
#include "baseline/plots/tResidualPlot.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/tJpegFile.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace result_file_fixture;

// Tests the residual, RMS and RDOP plots by writing small result files, reading them back and
// rendering the plots onto a driver that records its calls as text. The tests search those calls
// for shapes, pens and labels, and compare statistics with numpy. They also draw into bitmaps,
// save these as JPEG and check the size. Positions are computed with the world mapping that the
// latest render left behind, so such checks must directly follow their render.
struct Recording {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    Recording()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASDISPLAY, 1000, 800, 96, 96, 32});
        // The pointer is taken before the move; the context owns the driver afterwards, so rec is
        // valid only as long as dc.
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    std::vector<std::string> With(const std::string& a, const std::string& b = "") const
    {
        std::vector<std::string> out;
        for (const std::string& c : rec->Calls())
            if (c.find(a) != std::string::npos && c.find(b) != std::string::npos) out.push_back(c);
        return out;
    }
};

struct ResultPlots : ::testing::Test {
    ResultPlots() { tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes")); }
    // The resource modules and the time tolerance are global, so both are put back here even when
    // a test stops at a failed assertion.
    ~ResultPlots() override
    {
        tResourceModules::Reset();
        gTimeTolerance = tGPSTimeState::kDefaultTolerance;
    }
    // Carries the range and metadata read from the file into plot settings; tests then override
    // single fields to force a particular axis.
    static tResultPlotSettings Settings(const tResidualStats& stats)
    {
        tResultPlotSettings s;
        s.span = stats.span;
        s.epochInterval = stats.epochInterval;
        s.valueMaximum = stats.maximumResidual;
        s.valueMinimum = stats.minimumResidual;
        s.solutionType = stats.solutionType;
        s.frequency = stats.frequency;
        return s;
    }
    void Keep(const std::string& path)
    {
        // Copies a picture to the folder named by the environment variable, for looking at;
        // without the variable nothing happens.
        if (const char* keep = std::getenv("SOLVANE_KEEP_PLOTS")) std::system(("cp '" + path + "' '" + keep + "/'").c_str());
    }
    std::string Identify(const std::string& path)
    {
        return suite_testing::CommandOutput("identify -format '%w %h' '" + path + "'");
    }
    suite_testing::TempDir dir;
};

TEST_F(ResultPlots, ResidualStatisticsAgainstNumpyAndTheReferenceCircle)
{
    // A fixed seed keeps the residuals the same from run to run.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-0.02f, 0.02f);
    std::vector<Residual> residuals;
    std::ostringstream list;
    // 17 significant digits carry each double to numpy without loss.
    list.precision(17);
    for (std::uint16_t k = 0; k < 500; ++k) {
        const float v = value(random);
        // 500 residuals over the solution's 240 epochs.
        const auto epoch = static_cast<std::uint16_t>(k * 240 / 500);
        residuals.push_back({epoch, v, 5, 1});
        // Satellite 9 gets the negated values, so mixing it into the series of satellite 5 would
        // double the count and pull the mean to zero.
        residuals.push_back({epoch, -v, 9, 1});
        list << (k ? "," : "") << static_cast<double>(v);
    }
    const std::string path = dir.file("residuals.ssf");
    MakeResultFile(path, residuals);
    const tResidualStats stats(path.c_str(), 1, 1);
    ASSERT_GT(stats.position, 0);

    tResidualPlot plot(Settings(stats), stats.SeriesForSV(5));
    EXPECT_EQ(plot.Lengths().Decimals(), 3);
    // Epochs are 15 s apart. A reference 0.4 ms off its epoch must still find the residuals, while
    // the later one, 2 ms off, must find none.
    plot.SetReferenceTime(stats.span.Start().Plus(15.0 * 96 + 0.0004));  // epoch 96
    Recording r;
    plot.Render(r.dc, tResidualPlot::Layout(96, 96));
    EXPECT_EQ(plot.Count(), 500);
    const std::string numpy = suite_testing::CommandOutput(
        "/usr/bin/python3 -c \"import numpy as np; v=np.array([" + list.str() +
        "]); print(repr(v.mean()), repr(v.std(ddof=1)), repr(v.min()), repr(v.max()))\"");
    double mean = 0, deviation = 0, minimum = 0, maximum = 0;
    ASSERT_EQ(std::sscanf(numpy.c_str(), "%lf %lf %lf %lf", &mean, &deviation, &minimum, &maximum), 4) << numpy;
    EXPECT_NEAR(plot.Mean(), mean, 1e-12);
    EXPECT_NEAR(plot.StandardDeviation(), deviation, 1e-12);
    // The extremes are picked from the data rather than summed, so they are compared more strictly
    // than the mean and deviation.
    EXPECT_DOUBLE_EQ(plot.Minimum(), minimum);
    EXPECT_DOUBLE_EQ(plot.Maximum(), maximum);
    EXPECT_EQ(r.With("Ellipse").size(), 3u);  // the three residuals of epoch 96
    // Rendering must leave the global time tolerance at its default, whether or not a circle was
    // drawn.
    EXPECT_EQ(gTimeTolerance, tGPSTimeState::kDefaultTolerance);
    // One observable: no legend markers beside the data's, the one-observable axis title.
    EXPECT_EQ(r.With("residual (").size(), 1u);
    EXPECT_EQ(r.With("pen=solid/2/#c00000").size(), 0u);

    plot.SetReferenceTime(stats.span.Start().Plus(15.0 * 96 + 0.002));
    // A fresh recording, so the circles of the first render are not counted again.
    Recording far;
    plot.Render(far.dc, tResidualPlot::Layout(96, 96));
    EXPECT_TRUE(far.With("Ellipse").empty());
    EXPECT_EQ(gTimeTolerance, tGPSTimeState::kDefaultTolerance);

    CBitmap bitmap;
    ASSERT_TRUE(plot.Draw(bitmap));
    const std::string image = dir.file("residual.jpg");
    tJpegFile::SaveBitmap(image.c_str(), bitmap);
    // 7.5 by 3.5 inches at 96 dpi.
    EXPECT_EQ(Identify(image), "720 336");
    Keep(image);
}

TEST_F(ResultPlots, ResidualAxisDecimalsAndTheEmptyAndFlatCases)
{
    const std::string path = dir.file("flat.ssf");
    MakeResultFile(path, {{0, 0.005f, 5, 1}, {1, 0.005f, 5, 1}});
    const tResidualStats stats(path.c_str(), 1, 1);
    struct Case {
        double maximum;
        // A maximum of exactly 10 already gets two decimals, like 12.5, while 0.08 gets three.
        int decimals;
    } cases[] = {{12.5, 2}, {10.0, 2}, {0.08, 3}};
    for (const Case& c : cases) {
        tResultPlotSettings s = Settings(stats);
        s.valueMaximum = c.maximum;
        EXPECT_EQ(tResidualPlot(s, stats.SeriesForSV(5)).Lengths().Decimals(), c.decimals) << c.maximum;
    }
    tResultPlotSettings labelled = Settings(stats);
    labelled.valueMinimum = -0.08;
    labelled.valueMaximum = 0.08;
    tResidualPlot grid(labelled, stats.SeriesForSV(5));
    Recording g;
    grid.Render(g.dc, tResidualPlot::Layout(96, 96));
    EXPECT_EQ(grid.AxisStep(), 0.05);
    // With a step of 0.05 the multiples inside -0.08 to 0.08 are -0.05, 0 and 0.05. The quotes
    // make the whole label match, so a zero printed as "-0.000" would fail.
    EXPECT_EQ(g.With("\"-0.050\"").size(), 1u);
    EXPECT_EQ(g.With("\"0.000\"").size(), 1u);

    // All residuals equal: the range is widened before scaling.
    tResidualPlot flat(Settings(stats), stats.SeriesForSV(5));
    Recording f;
    flat.Render(f.dc, tResidualPlot::Layout(96, 96));
    EXPECT_LT(flat.AxisMinimum(), 0.005);
    EXPECT_GT(flat.AxisMaximum(), 0.005);
    EXPECT_GT(flat.AxisStep(), 0.0);
    // Widening the axis must not touch the statistics: two equal residuals still deviate by zero.
    EXPECT_DOUBLE_EQ(flat.StandardDeviation(), 0.0);

    // No residual of the satellite: the statistics show the null text, not the extremes' start values.
    tResidualPlot none(Settings(stats), stats.SeriesForSV(12));
    Recording n;
    none.Render(n.dc, tResidualPlot::Layout(96, 96));
    EXPECT_EQ(none.Count(), 0);
    const std::string null = tDisplaySettings::GlobalNullString().GetString();
    for (const char* label : {"Mean ", "Std dev ", "Min ", "Max "}) {
        const auto texts = n.With(std::string("\"") + label);
        ASSERT_EQ(texts.size(), 1u) << label;
        // The closing quote demands that the text ends right after the null string, with no number
        // or unit behind it.
        EXPECT_NE(texts[0].find(std::string(label) + null + "\""), std::string::npos) << texts[0];
    }
}

TEST_F(ResultPlots, RMSAndRDOPAxesMarkersAndTheSatelliteBand)
{
    // The times cross the end of a GPS week of 604800 s, so the four epochs stay 5 s apart
    // although the seconds restart at 0.
    const std::vector<Epoch> epochs = {{604790.0, 0.01, 2.0, 4, 1},
                                       {604795.0, 250.0, 3.0, 9, 1},
                                       {0.0, 0.02, 4.0, 9, 1},
                                       {5.0, 0.015, 5.0, 6, 1}};
    const std::string path = dir.file("ck.ssf");
    MakeResultFile(path, {}, epochs);
    const tCKQualityReader reader(path.c_str(), 1, 0);
    ASSERT_GT(reader.position, 0);
    tResultPlotSettings s;
    s.span = reader.span;
    s.frequency = reader.frequency;
    s.solutionType = reader.solutionType;
    // The axis maximum is held between limits: 0.02 is raised to 0.1 and 250 is cut to 100. The
    // 250 epoch therefore exceeds the axis in both cases.
    for (const auto& [maximum, axis] : {std::pair{0.02, 0.1}, std::pair{250.0, 100.0}}) {
        s.valueMaximum = maximum;
        tRMSPlot rms(s, reader);
        EXPECT_DOUBLE_EQ(rms.ValueMaximum(), axis);
        Recording r;
        rms.RenderOn(r.dc, tCKQualityPlot::Geometry(tCKQualityPlot::Layout(96, 96)));
        // Checked again after rendering, which must not change the axis.
        EXPECT_NEAR(rms.ValueMaximum(), axis, 1e-12);
        // The 250 m epoch is clamped onto the top edge of the data area.
        const int topRow = MapWorldPoint({s.span.Start().TotalSeconds(), rms.ValueMaximum()}).y + 72 + 236;
        // Device y grows downwards, so the smallest y found is the highest point of the curve; it
        // may not lie above the top row.
        int lowest = 10000;
        for (const std::string& c : r.With("Polyline", "#0000c0")) {
            int x1, y1, x2, y2;
            if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &x1, &y1, &x2, &y2) == 4) lowest = std::min({lowest, y1, y2});
        }
        EXPECT_GE(lowest, topRow) << maximum;
        EXPECT_EQ(r.With("Polyline", "#c00000").size(), 0u);  // one frequency: no legend, one pen
    }
    // An RDOP maximum of 3 gives an axis up to 10, so the bands, which reach value 5, fill its
    // lower half.
    s.valueMaximum = 3.0;
    tRDOPPlot rdop(s, reader);
    EXPECT_DOUBLE_EQ(rdop.ValueMaximum(), 10.0);
    Recording r;
    rdop.RenderOn(r.dc, tCKQualityPlot::Layout(96, 96));
    // Bands after the 9- and 9-satellite epochs (to value 5), none after the 4- nor for the last.
    const auto bands = r.With("Rectangle", "brush=solid/#c0c0c0");
    ASSERT_EQ(bands.size(), 2u) << r.rec->Calls().size();
    int left, top, right, bottom;
    // One band's rectangle is enough to check the height; its top must be the device row of value
    // 5.
    ASSERT_EQ(std::sscanf(bands[0].c_str(), "Rectangle (%d,%d,%d,%d)", &left, &top, &right, &bottom), 4);
    EXPECT_EQ(top, MapWorldPoint({s.span.Start().TotalSeconds(), 5.0}).y + 72 + 236);
    EXPECT_EQ(r.With("Polyline", "#0000c0").size(), 3u);  // three segments of four epochs

    CBitmap bitmap;
    ASSERT_TRUE(rdop.Render(bitmap));
    const std::string image = dir.file("rdop.jpg");
    tJpegFile::SaveBitmap(image.c_str(), bitmap);
    // 7.5 by 4 inches at 96 dpi, half an inch taller than the residual plot.
    EXPECT_EQ(Identify(image), "720 384");
    Keep(image);
    s.valueMaximum = 0.03;
    tRMSPlot rms(s, reader);
    CBitmap rmsBitmap;
    ASSERT_TRUE(rms.Render(rmsBitmap));
    const std::string rmsImage = dir.file("rms.jpg");
    tJpegFile::SaveBitmap(rmsImage.c_str(), rmsBitmap);
    EXPECT_EQ(Identify(rmsImage), "720 384");
    Keep(rmsImage);
}

}  // namespace

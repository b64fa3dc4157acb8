// The satellite planning library against RTKLIB: azimuth and elevation of the GEONET station 0759
// as rnx2rtkp computes them from the same navigation file, and the dilution of precision as
// RTKLIB's dops() gives it on the plan's own angles; refused plans, times on the GPS scale after
// 2038, and the plot windows drawn through the raster backend.
#include "components/nelvic/Nelvic.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/RecordingDriver.h"
#include "testing/TempDir.h"
#include "NelvicFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef NELVIC_HAVE_RTKLIB
#include "RtklibOracle.h"
extern "C" {
// RTKLIB's library leaves these three functions to its host program, so the test must define them
// to link. A 0 from showmsg tells the library to carry on.
int showmsg(char*, ...) { return 0; }
void settspan(rtklib_gtime_t, rtklib_gtime_t) {}
void settime(rtklib_gtime_t) {}
}
#endif

namespace nelvic_test {

// Built from the source root the build passes in, so the data is found whatever the working
// directory.
const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";
using nelvic_fixture::kPi;
using nelvic_fixture::kGpsEpoch;
using nelvic_fixture::ReadNavigation;
using nelvic_fixture::Almanac;
using nelvic_fixture::Geodetic;
// 2005-04-02 00:00 GPS time (week 1316, 518400 s), when GPS − UTC was 13 s.
constexpr std::int64_t kStart = kGpsEpoch + 1316LL * 604800 + 518400;
// Added to GPS times to form plan times; Controls does this for the start and the stop.
constexpr std::int64_t kLeap2005 = 13;
// The APPROX POSITION of 07590920.05o.
constexpr double kStation[3] = {-3976219.5082, 3382372.5671, 3652512.9849};

// Plan times run ahead of GPS by the leap seconds. With kStart = 1112400000 and leap 13 the plan's
// start becomes 1112400013, and the library has to come back to 1112400000. Callers pass GPS times
// here and never add the leap themselves.
PliControls Controls(std::int64_t gpsStart, std::int64_t gpsStop, std::int64_t leap, float step, float mask = 0)
{
    return PliControls{mask, gpsStart + leap, gpsStop + leap, 9.0f, step, 0, 1, 1};
}

// Gives each test a fresh almanac and station. A test may edit almanac_ before it calls Open, and
// the edit goes into that plan.
class NelvicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests leave plans open, so the library's state is reset here and again in TearDown to
        // keep one test's plans from the next.
        pli_ResetState();
        navigation_ = ReadNavigation(kGnss + "/07590920.05n");
        // One ephemeris per satellite, the one nearest kStart. Plans that run a whole day still
        // compute from this set.
        almanac_ = Almanac(navigation_, static_cast<double>(kStart));
        station_ = Geodetic(kStation);
    }
    void TearDown() override { pli_ResetState(); }

    // Returns the handle whatever the outcome: it starts at 0, so a plan that could not be made
    // shows as 0 to the caller's ASSERT_NE. The return code is handed over when a pointer for it
    // is given.
    PLIHANDLE Open(const PliControls& controls, int* result = nullptr)
    {
        // Points into almanac_ without copying it, so the vector must not change until the open
        // call returns.
        const PliAlmanac almanac{almanac_.data(), static_cast<int>(almanac_.size())};
        PLIHANDLE h = 0;
        const int r = pli_OpenPlan(&h, &almanac, &station_, 0, &controls);
        if (result) *result = r;
        return h;
    }

    std::vector<BroadcastEphemeris> navigation_, almanac_;
    PliPosition station_{};
};

// rnx2rtkp's $SAT records: (satellite, seconds of week) -> (azimuth, elevation).
std::map<std::pair<int, long>, std::pair<double, double>> RtklibAngles(suite_testing::TempDir& dir)
{
    // The angles are not in the solution file itself but in the status file beside it, whose name
    // is this one with ".stat" added.
    const std::string pos = dir.file("out.pos");
    // Single-point mode (-p 0), no elevation mask (-m 0), and status level 2 (-y 2), which is what
    // makes rnx2rtkp write the $SAT records read below.
    const std::string command = "rnx2rtkp -p 0 -m 0 -y 2 -o " + pos + " " + kGnss + "/07590920.05o " + kGnss +
                                "/07590920.05n > /dev/null 2>&1";
    // EXPECT and not ASSERT, because ASSERT works in functions returning void. When the program
    // fails the map stays empty or short, and the caller's size check stops the test.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(pos + ".stat");
    std::map<std::pair<int, long>, std::pair<double, double>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("$SAT,", 0) != 0) continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string item; std::getline(s, item, ',');) f.push_back(item);
        // Field 3 is a name such as "G03", with azimuth and elevation in fields 5 and 6. Short
        // lines and satellites of other systems are passed over.
        if (f.size() < 7 || f[3].size() < 2 || f[3][0] != 'G') continue;
        // "G03" becomes 3, and the time is rounded to a whole second to serve as a key. Several
        // records for one satellite and second leave the last one.
        out[{std::atoi(f[3].c_str() + 1), std::lround(std::atof(f[2].c_str()))}] = {std::atof(f[5].c_str()),
                                                                                    std::atof(f[6].c_str())};
    }
    return out;
}

TEST_F(NelvicTest, AnglesAgreeWithRnx2rtkpForEverySatelliteBothList)
{
    suite_testing::TempDir dir;
    const auto rtklib = RtklibAngles(dir);
    // Without this floor an empty map would let the comparison loop pass without comparing
    // anything.
    ASSERT_GT(rtklib.size(), 500u);
    // The hour of the observation file at 30 s: 120 epochs.
    const PLIHANDLE plan = Open(Controls(kStart, kStart + 3570, kLeap2005, 30));
    ASSERT_NE(plan, 0u);
    // Both ends count: 3570 / 30 + 1 = 120.
    ASSERT_EQ(pli_EpochCount(plan), 120);
    int compared = 0;
    for (const auto& [key, angles] : rtklib) {
        // Turns seconds of week into the plan's epoch index: 518430 gives 1.
        const long epoch = (key.second - 518400) / 30;
        double az = 0, el = 0;
        ASSERT_EQ(pli_SatelliteAt(plan, epoch, key.first, &az, &el), 0) << "G" << key.first;
        // The plan answers in GPS time, with the 13 s that Controls added taken off again.
        EXPECT_DOUBLE_EQ(pli_EpochTime(plan, epoch), static_cast<double>(kGpsEpoch + 1316LL * 604800 + key.second));
        // The file writes one decimal, so half of the 0.1 allowed is its rounding.
        EXPECT_NEAR(el, angles.second, 0.1) << "G" << key.first << " at " << key.second;
        // Close to the zenith a tiny change of direction swings the azimuth widely, so from 85° up
        // the elevation alone is compared.
        if (angles.second < 85) {
            // Takes the difference the short way round north: 359.98 against 0.02 gives -0.04, not
            // 359.96.
            const double d = std::remainder(az - angles.first, 360.0);
            EXPECT_NEAR(d, 0.0, 0.1) << "G" << key.first << " at " << key.second;
        }
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(rtklib.size()));
    // At 00:00, from the broadcast elements by hand: G03 103.9°/9.7°, G11 23.0°/69.5°.
    double az = 0, el = 0;
    ASSERT_EQ(pli_SatelliteAt(plan, 0, 3, &az, &el), 0);
    // The hand values carry one decimal, so 0.05 of the tolerance is their rounding.
    EXPECT_NEAR(az, 103.9, 0.06);
    EXPECT_NEAR(el, 9.7, 0.06);
    ASSERT_EQ(pli_SatelliteAt(plan, 0, 11, &az, &el), 0);
    EXPECT_NEAR(az, 23.0, 0.06);
    EXPECT_NEAR(el, 69.5, 0.06);
    // Every satellite the RINEX file tracks at 00:00 stands above the horizon in the plan, and
    // every one the plan puts above 15° is tracked (G27 rises at 10.5°, not yet tracked).
    std::set<int> above, tracked;
    for (const auto& [key, angles] : rtklib)
        if (key.second == 518400) tracked.insert(key.first);
    // Pins the tracked set itself, so a change in parsing cannot quietly empty the check that
    // follows.
    EXPECT_EQ(tracked, (std::set<int>{3, 7, 8, 11, 19, 20, 24, 28}));
    for (int sv = 1; sv <= 32; ++sv) {
        // A nonzero answer means the plan holds nothing for this satellite, which is then left out
        // of the comparison.
        if (pli_SatelliteAt(plan, 0, sv, &az, &el) != 0) continue;
        if (tracked.count(sv)) EXPECT_GT(el, 0.0) << "G" << sv;
        else EXPECT_LT(el, 15.0) << "G" << sv;
    }
}

#ifdef NELVIC_HAVE_RTKLIB
// Feeding RTKLIB the plan's own angles takes the orbits out of the comparison, so the tolerance
// can be 1e-9 and what remains is the DOP arithmetic and the mask.
TEST_F(NelvicTest, DopEqualsRtklibDopsOnThePlansOwnAngles)
{
    for (const float mask : {0.0f, 15.0f, 60.0f}) {
        // A day at 600 s gives 86400 / 600 + 1 = 145 epochs for each mask.
        const PLIHANDLE plan = Open(Controls(kStart, kStart + 86400, kLeap2005, 600, mask));
        ASSERT_NE(plan, 0u);
        int gaps = 0;
        for (long k = 0; k < pli_EpochCount(plan); ++k) {
            std::vector<double> azel;
            // Satellites below the mask, even below the horizon, go in as well; dops() gets the
            // mask and drops them itself.
            for (int sv = 1; sv <= 32; ++sv) {
                double az = 0, el = 0;
                if (pli_SatelliteAt(plan, k, sv, &az, &el) != 0) continue;
                azel.push_back(az * kPi / 180);
                azel.push_back(el * kPi / 180);
            }
            double expected[4] = {0, 0, 0, 0};
            dops(static_cast<int>(azel.size() / 2), azel.data(), mask * kPi / 180, expected);
            double dop[4] = {0, 0, 0, 0};
            int count = 0;
            // The count is filled in even when no DOP can be given, so it can be checked on this
            // branch too.
            if (pli_DopAt(plan, k, dop, &count) != 0) {
                // Fewer than four above the mask: a gap, where RTKLIB answers zeros.
                ++gaps;
                EXPECT_LT(count, 4);
                EXPECT_EQ(expected[1], 0.0);
                continue;
            }
            EXPECT_GE(count, 4);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(dop[i], expected[i], 1e-9) << "epoch " << k << " mask " << mask;
        }
        // The 60° mask must reach the gap branch and the lower masks must not; otherwise one of
        // the two branches would go untested.
        if (mask >= 60) EXPECT_GT(gaps, 0);
        else EXPECT_EQ(gaps, 0);
    }
}
#endif

TEST_F(NelvicTest, RefusedPlansMakeNothing)
{
    const PliAlmanac almanac{almanac_.data(), static_cast<int>(almanac_.size())};
    struct Case {
        const char* what;
        PliControls controls;
        int expected;
    };
    // A NaN compares false with everything, so a plain test for step <= 0 would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The too-long case asks for 30 days at 0.1 s, about 25.9 million epochs. The last case starts
    // at 0, well before kGpsEpoch at 315964800.
    const Case cases[] = {
        {"stop before start", Controls(kStart, kStart - 1, kLeap2005, 30), PLI_BAD_RANGE},
        {"step 0", Controls(kStart, kStart + 3600, kLeap2005, 0), PLI_BAD_RANGE},
        {"negative step", Controls(kStart, kStart + 3600, kLeap2005, -30), PLI_BAD_RANGE},
        {"step not a number", Controls(kStart, kStart + 3600, kLeap2005, nan), PLI_BAD_RANGE},
        {"too many epochs", Controls(kStart, kStart + 86400 * 30, kLeap2005, 0.1f), PLI_TOO_MANY_EPOCHS},
        {"before the GPS epoch", Controls(0, 3600, 0, 30), PLI_BAD_TIME},
    };
    for (const Case& c : cases) {
        // Starts from a value no check expects, which proves that a refusal writes 0 and does not
        // merely leave the handle alone.
        PLIHANDLE h = 77;
        EXPECT_EQ(pli_OpenPlan(&h, &almanac, &station_, 0, &c.controls), c.expected) << c.what;
        EXPECT_EQ(h, 0u) << c.what;
    }
    const PliControls good = Controls(kStart, kStart + 3600, kLeap2005, 30);
    PLIHANDLE h = 0;
    EXPECT_EQ(pli_OpenPlan(nullptr, &almanac, &station_, 0, &good), PLI_BAD_ARGUMENT);
    EXPECT_EQ(pli_OpenPlan(&h, nullptr, &station_, 0, &good), PLI_BAD_ARGUMENT);
    EXPECT_EQ(pli_OpenPlan(&h, &almanac, nullptr, 0, &good), PLI_BAD_ARGUMENT);
    // Latitude comes first in PliPosition, and 91 lies past the pole.
    PliPosition nowhere{91, 0, 0};
    EXPECT_EQ(pli_OpenPlan(&h, &almanac, &nowhere, 0, &good), PLI_BAD_POSITION);
    // A start equal to the stop is one epoch.
    EXPECT_EQ(pli_EpochCount(Open(Controls(kStart, kStart, kLeap2005, 30))), 1);
    // Handles never given out, 0 and 12345, must be answered with a plain refusal.
    EXPECT_EQ(pli_IsInitialized(0), 0);
    EXPECT_EQ(pli_GetPlanControls(12345), nullptr);
    EXPECT_NE(pli_ClosePlan(12345), 0);
}

TEST_F(NelvicTest, TimesComeBackToGpsByTheLeapSecondTable)
{
    struct Case {
        const char* when;
        std::int64_t gps;   // seconds since 1970 on the GPS scale
        std::int64_t leap;  // GPS − UTC then
    };
    // The GPS column is written as Unix UTC seconds plus the leap, except for kStart. The 2016 and
    // 2017 rows stand on either side of the step from 17 to 18.
    const Case cases[] = {
        {"1999-06-01", 928195200 + 13, 13},
        {"2005-04-02", kStart, 13},
        {"2016-12-31 12:00", 1483185600 + 17, 17},
        {"2017-01-02", 1483315200 + 18, 18},
        {"2040-01-01, past 32-bit seconds", 2208988800LL + 18, 18},
    };
    // Builds the plan time as twice GPS minus UTC, which equals GPS plus leap. For 1999, GPS
    // 928195213 and UTC 928195200 give 928195226, and the function must return 928195213.
    for (const Case& c : cases) EXPECT_EQ(pli_GpsFromPlanTime(2 * c.gps - (c.gps - c.leap)), c.gps) << c.when;
    // A plan after 2038 keeps its times.
    const std::int64_t late = 2208988800LL + 18;
    // 2208988818 is above 2147483647, so a 32-bit time anywhere on the way would change the epochs
    // read back. 600 / 60 + 1 = 11.
    const PLIHANDLE plan = Open(Controls(late, late + 600, 18, 60));
    ASSERT_NE(plan, 0u);
    EXPECT_EQ(pli_EpochCount(plan), 11);
    EXPECT_DOUBLE_EQ(pli_EpochTime(plan, 0), static_cast<double>(late));
    EXPECT_DOUBLE_EQ(pli_EpochTime(plan, 10), static_cast<double>(late + 600));
}

TEST_F(NelvicTest, UnhealthySatellitesAreLeftOut)
{
    // Opened before the almanac is edited, and asked again afterwards: it must still answer for
    // G11, so a plan may not depend on the caller's array once opened.
    const PLIHANDLE healthy = Open(Controls(kStart, kStart + 600, kLeap2005, 30));
    // The health value sits in six bits from bit 4 of the status, as ReadNavigation stores it; 8
    // stands here for any nonzero health.
    for (BroadcastEphemeris& e : almanac_)
        if (e.sv == 11) e.status = 8u << 4;
    const PLIHANDLE plan = Open(Controls(kStart, kStart + 600, kLeap2005, 30));
    double az = 0, el = 0;
    EXPECT_EQ(pli_SatelliteAt(healthy, 0, 11, &az, &el), 0);
    EXPECT_EQ(pli_SatelliteAt(plan, 0, 11, &az, &el), -1);
    EXPECT_EQ(pli_SatelliteAt(plan, 0, 3, &az, &el), 0);
    int before = 0, after = 0;
    double dop[4];
    ASSERT_EQ(pli_DopAt(healthy, 0, dop, &before), 0);
    ASSERT_EQ(pli_DopAt(plan, 0, dop, &after), 0);
    // G11 stands at 69.5°, well above the mask of 0, so leaving it out must lower the count by
    // exactly one.
    EXPECT_EQ(after, before - 1);
}

TEST_F(NelvicTest, EditedRecordsComputeAgainThroughAPlotWindow)
{
    // One hour at 3600 / 2400 = 1 s, then at 3600 / 1200 = 3 s as an edited occupation gives it.
    const PLIHANDLE plan = Open(Controls(kStart, kStart + 3600, kLeap2005, 1));
    ASSERT_EQ(pli_EpochCount(plan), 3601);
    const RECT rect{0, 0, 800, 600};
    HWND dop = pli_PlotSVDop(plan, 3, 0, nullptr, &rect, "DOP 0759");
    ASSERT_NE(dop, nullptr);
    // The pointer reaches the plan's live records. Editing them changes nothing computed until
    // pli_UpdatePlotData runs: 3600 / 3 + 1 = 1201 epochs.
    pli_GetPlanControls(plan)->step = 3;
    EXPECT_EQ(pli_UpdatePlotData(dop, 0), 0);
    EXPECT_EQ(pli_EpochCount(plan), 1201);
    // Refused records leave the last computed plan.
    pli_GetPlanControls(plan)->step = 0;
    // The step of 0 stays in the records, but the epochs and the handle from the last good
    // computation remain usable.
    EXPECT_NE(pli_UpdatePlotData(dop, 0), 0);
    EXPECT_EQ(pli_EpochCount(plan), 1201);
    EXPECT_EQ(pli_IsInitialized(plan), 1);
    // Gone windows are skipped; closing the plan destroys the windows it still has.
    HWND sky = pli_SkyPlot(plan, nullptr, &rect, "Sky 0759", kStart + kLeap2005, 0);
    ASSERT_TRUE(IsWindow(sky));
    pli_DestroyPlot(dop);
    EXPECT_FALSE(IsWindow(dop));
    EXPECT_NE(pli_UpdatePlotData(dop, 0), 0);
    // Asked while the plan is still open, so the refusal comes from the kind 4 and not from a dead
    // handle.
    EXPECT_EQ(pli_PlotSVDop(plan, 4, 0, nullptr, &rect, "bad"), nullptr);
    // The sky window is deliberately still open here; closing the plan has to take it down.
    EXPECT_EQ(pli_ClosePlan(plan), 0);
    EXPECT_FALSE(IsWindow(sky));
    EXPECT_EQ(pli_IsInitialized(plan), 0);
    EXPECT_EQ(pli_SkyPlot(plan, nullptr, &rect, "Sky", kStart, 0), nullptr);
}

// Draws a plot window into a bitmap through the raster backend.
std::shared_ptr<Bitmap> Draw(HWND window, int w, int h)
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = w;
    bits->height = h;
    // Starts at zero, not white, so a white pixel found later proves that the window painted its
    // background.
    bits->pixels.assign(static_cast<std::size_t>(w * h), 0);
    CDC dc;
    EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    // The window receives the device context's handle in WPARAM and answers 1 when it has drawn.
    EXPECT_EQ(SendMessage(window, 0x0318, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0), 1);
    // Drawing may still be pending in the driver, so it is flushed before the pixels are read.
    dc.Driver()->Flush();
    return bits;
}

TEST_F(NelvicTest, PlotsDrawThroughTheRasterBackend)
{
    const PLIHANDLE plan = Open(Controls(kStart, kStart + 86400, kLeap2005, 36, 10));
    ASSERT_EQ(pli_EpochCount(plan), 2401);
    const RECT rect{0, 0, 800, 600};
    HWND sky = pli_SkyPlot(plan, nullptr, &rect, "Sky plot 0759", kStart + kLeap2005, 0);
    HWND dop = pli_PlotSVDop(plan, 3, 0, nullptr, &rect, "DOP 0759");
    const auto skyBits = Draw(sky, 800, 600);
    const auto dopBits = Draw(dop, 800, 600);
    // G11 stands at 23.0°/69.5° at 00:00: its filled circle lies where the sky plot puts it.
    const int top = 24, cx = 400, cy = top + (600 - top) / 2, radius = std::min(800, 600 - top) / 2 - 24;
    // The zenith is the centre and the horizon the full radius. The radius is 576 / 2 - 24 = 264,
    // so 69.5° lies 264 * 20.5 / 90 = 60.1 pixels out, at x = 423 and y = 257.
    const double r = radius * (90 - 69.5) / 90;
    const int x = cx + static_cast<int>(std::lround(r * std::sin(23.0 * kPi / 180)));
    const int y = cy - static_cast<int>(std::lround(r * std::cos(23.0 * kPi / 180)));
    // The top byte is masked off so that the comparison looks at colour alone.
    EXPECT_NE(skyBits->Pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(skyBits->Pixel(5, 590) & 0xFFFFFF, 0xFFFFFFu);
    long coloured = 0;
    // The thresholds leave room for smoothed edges, so the curve's blended pixels may miss without
    // failing the test.
    for (std::uint32_t p : dopBits->pixels) {
        const std::uint32_t c = p & 0xFFFFFF;
        const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
        if (red > 150 && green < 60 && blue < 60) ++coloured;
    }
    EXPECT_GT(coloured, 200);   // the PDOP curve
    // Optional output for looking at the plots; nothing is checked on it.
    if (const char* folder = std::getenv("NELVIC_PICTURES")) {
        gdi::WritePng(*skyBits, std::string(folder) + "/nelvic-sky-0759.png");
        gdi::WritePng(*dopBits, std::string(folder) + "/nelvic-dop-0759.png");
    }
}

} // namespace nelvic_test

namespace nelvic_test {

// Every text of the sky plot (the cardinal letters, the elevation rings' numbers, the satellites'
// names) stands clear of every other, through a day of the plan, its satellites crowding the
// horizon and each other.
TEST_F(NelvicTest, NoTwoTextsOfTheSkyPlotOverprint)
{
    const PLIHANDLE plan = Open(Controls(kStart, kStart + 86400, kLeap2005, 36, 10));
    const RECT rect{0, 0, 800, 600};
    int named = 0;
    // Eight sky plots, three hours apart, so that the satellites stand differently in each.
    for (int hour = 0; hour < 24; hour += 3) {
        HWND sky = pli_SkyPlot(plan, nullptr, &rect, "Sky plot", kStart + kLeap2005 + hour * 3600, 0);
        ASSERT_NE(sky, nullptr);
        gdi::DeviceInfo device;
        device.width = 800;
        device.height = 600;
        auto recorder = std::make_unique<gdi::RecordingDriver>(device);
        // The device context takes over the recorder below, so this plain pointer is valid just as
        // long as dc lives.
        gdi::RecordingDriver* calls = recorder.get();
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::move(recorder)));
        ASSERT_EQ(SendMessage(sky, 0x0318, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0), 1);
        struct Box {
            std::string text;
            int left, top, right, bottom;
        };
        std::vector<Box> boxes;
        for (const std::string& call : calls->Calls()) {
            int x = 0, y = 0, height = 0;
            char text[64] = {};
            // All four values must be read, which skips calls that are not text. A call such as
            // Text (10,20) "G11" font=Name/12 yields 10, 20, G11 and 12.
            if (std::sscanf(call.c_str(), "Text (%d,%d) \"%63[^\"]\" font=%*[^/]/%d", &x, &y, text, &height) != 4) continue;
            if (std::string(text) == "Sky plot") continue;  // the caption, above the plot
            // Widths are estimated as half the height per character: "G11" at height 12 spans 18,
            // giving a box from 10 to 28 and 20 to 32.
            const int width = static_cast<int>(std::string(text).size()) * height / 2;
            boxes.push_back({text, x, y, x + width, y + height});
            if (text[0] == 'G') ++named;
        }
        ASSERT_GE(boxes.size(), 6u) << "the cardinal letters and the rings' numbers";
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t k = i + 1; k < boxes.size(); ++k) {
                const Box& a = boxes[i];
                const Box& b = boxes[k];
                // Strict comparisons, so boxes that merely touch at an edge do not count as
                // overprinting.
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << "at hour " << hour << ": " << a.text << " (" << a.left << "," << a.top << ") overprints " << b.text
                    << " (" << b.left << "," << b.top << ")";
            }
        pli_DestroyPlot(sky);
    }
    // Summed over the eight plots; it keeps the test from passing because names were simply not
    // drawn.
    EXPECT_GT(named, 40) << "the satellites' names are written where they fit";
}

} // namespace nelvic_test

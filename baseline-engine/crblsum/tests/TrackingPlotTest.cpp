// The satellite tracking plot on the recording driver: which satellites get rows, ticks only
// for spans that begin inside the window as new acquisitions, half-cycle spans in the second
// pen, the used intervals of kind 0, the box height, the widened short window and the one-line
// message; the selection and the extent of a tracking list.
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crblsum/trksum.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace trackingplot_test {

struct Span {
    double start, end;
    std::uint8_t continued, halfCycle;
};

EngineList* spans(const std::vector<Span>& list)
{
    if (list.empty()) return nullptr;
    EngineList* l = list_create();
    for (const Span& s : list) {
        TrackingSpan t{};
        t.start = GpsTime{2000, {}, s.start};
        t.end = GpsTime{2000, {}, s.end};
        t.clipped_start = s.continued;
        t.half_cycle = s.halfCycle;
        list_append_copy(l, &t, sizeof t);
    }
    return l;
}

void add(EngineList* list, std::uint8_t sv, const std::vector<Span>& l1, const std::vector<Span>& l2)
{
    TrackingSatellite e{};
    e.sv1 = sv;
    e.spans[0] = spans(l1);
    e.spans[1] = spans(l2);
    list_append_copy(list, &e, sizeof e);
}

// Window 100 to 400 s: satellite 2 acquired inside on L1 and tracked from before on L2; satellite
// 5 only after the window; satellite 9 continued on L1 and acquired on L2 in half cycles.
EngineList* tracking()
{
    EngineList* list = list_create();
    add(list, 2, {{150, 300, 0, 0}}, {{50, 350, 0, 0}});
    add(list, 5, {{500, 600, 0, 0}}, {});
    add(list, 9, {{200, 380, 1, 0}}, {{220, 390, 0, 1}});
    return list;
}

TrackingPlotRequest* request(std::int16_t kind, EngineList* list, double start = 100, double end = 400)
{
    auto* r = new TrackingPlotRequest{};
    r->kind = kind;
    r->start = GpsTime{2000, {}, start};
    r->end = GpsTime{2000, {}, end};
    std::strcpy(r->name, "BASE0920");
    r->tracking = list;
    return r;
}

struct RecordingDC {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    RecordingDC()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASPRINTER, 5000, 6000, 600, 600, 32});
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
    // Vertical strokes in the pen.
    std::size_t ticks(const std::string& pen) const
    {
        std::size_t n = 0;
        for (const std::string& c : rec->Calls()) {
            int x0, y0, x1, y1;
            if (c.find(pen) != std::string::npos &&
                std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &x0, &y0, &x1, &y1) == 4 && x0 == x1)
                ++n;
        }
        return n;
    }
};

constexpr const char* FIRST_PEN = "pen=solid/3/#000000";
constexpr const char* SECOND_PEN = "pen=solid/9/#000000";

TEST(TrackingPlotTest, StationRowsTicksAndPens)
{
    RecordingDC printer;
    TrackingPlotRequest* req = request(TRKSUM_FIRST_STATION, tracking());
    ASSERT_EQ(trksum_draw(&printer.dc, 0, 0, 4000, req), 1);
    EXPECT_EQ(printer.count("Text", "\"2\""), 1u);
    EXPECT_EQ(printer.count("Text", "\"9\""), 1u);
    EXPECT_EQ(printer.count("Text", "\"5\""), 0u);
    EXPECT_EQ(printer.count("\"Satellite tracking of BASE0920\""), 1u);
    EXPECT_EQ(printer.count("Text", "\"L1\""), 2u);
    EXPECT_EQ(printer.ticks(FIRST_PEN), 1u);   // satellite 2 on L1 only
    EXPECT_EQ(printer.ticks(SECOND_PEN), 1u);  // satellite 9 on L2, half cycles
    // Spans: three in the first pen, one in the second, and one legend line each.
    EXPECT_EQ(printer.count("Polyline", FIRST_PEN) - printer.ticks(FIRST_PEN), 3u + 1u);
    EXPECT_EQ(printer.count("Polyline", SECOND_PEN) - printer.ticks(SECOND_PEN), 1u + 1u);
    EXPECT_EQ(printer.count("brush=solid/#c0c0c0"), 0u);  // no used swatch for a station
    // The box: r + n (r + s) + 3s/2 high for the two rows.
    TEXTMETRIC tm{};
    printer.dc.GetTextMetrics(&tm);
    const int r = tm.tmHeight * 3 / 2 / 6 * 6, s = r / 3, B = r + 2 * (r + s) + 3 * s / 2;
    EXPECT_EQ(printer.count("Rectangle (0,0," + std::to_string(13 * 600 / 2) + "," + std::to_string(B) + ")"), 1u);
    trksum_free(req);
}

TEST(TrackingPlotTest, UsedIntervalsAndTheShortWindow)
{
    // Kind 0 without used tracking: the swatch only.
    {
        RecordingDC printer;
        TrackingPlotRequest* req = request(TRKSUM_USED, tracking());
        ASSERT_EQ(trksum_draw(&printer.dc, 0, 0, 4000, req), 1);
        EXPECT_EQ(printer.count("Rectangle", "brush=solid/#c0c0c0"), 1u);
        EXPECT_EQ(printer.count("\"Used\""), 1u);
        trksum_free(req);
    }
    // Satellite 2 used on L1, on L2 and on both: 1 + 1 + 2 boxes beside the swatch.
    RecordingDC printer;
    TrackingPlotRequest* req = request(TRKSUM_USED, tracking());
    auto* used = static_cast<UsedTracking*>(std::calloc(1, sizeof(UsedTracking)));
    used->count = 1;
    used->entries = static_cast<UsedTrackingSv*>(std::calloc(1, sizeof(UsedTrackingSv)));
    UsedTrackingSv& sv = used->entries[0];
    sv.satellite = 2;
    sv.count = 3;
    sv.starts = static_cast<GpsTime*>(std::calloc(3, sizeof(GpsTime)));
    sv.ends = static_cast<GpsTime*>(std::calloc(3, sizeof(GpsTime)));
    sv.kinds = static_cast<std::uint8_t*>(std::calloc(3, 1));
    const std::uint8_t kinds[3] = {PROCSEG_KIND_L1, PROCSEG_KIND_L2, PROCSEG_KIND_OTHER};
    for (int k = 0; k < 3; ++k) {
        sv.starts[k] = GpsTime{2000, {}, 150.0 + 50 * k};
        sv.ends[k] = GpsTime{2000, {}, 190.0 + 50 * k};
        sv.kinds[k] = kinds[k];
    }
    req->used = used;
    ASSERT_EQ(trksum_draw(&printer.dc, 0, 0, 4000, req), 1);
    EXPECT_EQ(printer.count("Rectangle", "brush=solid/#c0c0c0"), 1u + 4u);
    trksum_free(req);
    // A solution of 4 s is drawn over 10 s about its middle: the scale starts at 97 s.
    RecordingDC shortDc;
    TrackingPlotRequest* brief = request(TRKSUM_FIRST_STATION, tracking(), 200.0, 204.0);
    ASSERT_EQ(trksum_draw(&shortDc.dc, 0, 0, 4000, brief), 1);
    EXPECT_EQ(shortDc.count("(197)\""), 1u);
    trksum_free(brief);
}

TEST(TrackingPlotTest, MessageWithoutTrackingInTheWindow)
{
    struct Case {
        std::int16_t kind;
        bool list;
        const char* text;
    } cases[] = {{TRKSUM_USED, false, "\"Satellites used: no tracking in the solution span\""},
                 {TRKSUM_FIRST_STATION, true, "\"First station: no tracking in the solution span\""},
                 {TRKSUM_SECOND_STATION, false, "\"Second station: no tracking in the solution span\""}};
    for (const Case& c : cases) {
        RecordingDC printer;
        TrackingPlotRequest* req = request(c.kind, c.list ? tracking() : nullptr, 1000.0, 2000.0);
        ASSERT_EQ(trksum_draw(&printer.dc, 5, 6, 4000, req), 1);
        EXPECT_EQ(printer.count(c.text), 1u) << c.text;
        EXPECT_EQ(printer.count("Polyline"), 0u);
        trksum_free(req);
    }
    RecordingDC printer;
    EXPECT_EQ(trksum_draw(&printer.dc, 0, 0, 100, nullptr), 0);
    trksum_free(nullptr);
}

TEST(TrackingPlotTest, SelectionAndExtent)
{
    EngineList* list = tracking();
    std::uint8_t svs[8] = {};
    const GpsTime from{2000, {}, 100.0}, to{2000, {}, 400.0};
    ASSERT_EQ(trksum_select_svs(list, &from, &to, svs, 8), 2);
    EXPECT_EQ(svs[0], 2);
    EXPECT_EQ(svs[1], 9);
    EXPECT_EQ(trksum_select_svs(list, &from, &to, svs, 1), 1);  // the capacity holds
    EXPECT_EQ(trksum_select_svs(nullptr, &from, &to, svs, 8), 0);
    EXPECT_EQ(trksum_sv_in_window(nullptr, &from, &to), 0);
    GpsTime earliest{2000, {}, 120.0}, latest{2000, {}, 130.0};
    ASSERT_EQ(mcdbbl_tracking_extent(list, &earliest, &latest, svs, 8), 3);
    EXPECT_EQ(svs[2], 9);
    EXPECT_DOUBLE_EQ(earliest.seconds, 50.0);
    EXPECT_DOUBLE_EQ(latest.seconds, 600.0);
    ph_tracking_free(list);
}

// The detail report reserves two lines for each satellite whose tracking, from the first span to
// the last, meets the solution; the first frequency's spans decide when there are any.
TEST(TrackingPlotTest, SatellitesTrackedOverTheSolutionForTheReportLines)
{
    EngineList* list = list_create();
    add(list, 2, {{150, 300, 0, 0}}, {});                  // inside the solution
    add(list, 5, {{500, 600, 0, 0}}, {});                  // after it
    add(list, 7, {{0, 50, 0, 0}, {450, 500, 0, 0}}, {});  // lost over the whole solution, tracked either side
    add(list, 11, {}, {{350, 420, 0, 0}});                 // the second frequency only
    add(list, 13, {{500, 600, 0, 0}}, {{150, 200, 0, 0}}); // the first frequency decides
    add(list, 17, {}, {});                                 // no tracking at all
    SolutionDetail detail{};
    detail.start = GpsTime{2000, {}, 100};
    detail.end = GpsTime{2000, {}, 400};
    EXPECT_EQ(ssfdtl_count_tracked(list, &detail), 3);
    detail.start = GpsTime{2000, {}, 610};
    detail.end = GpsTime{2000, {}, 700};
    EXPECT_EQ(ssfdtl_count_tracked(list, &detail), 0);
    EXPECT_EQ(ssfdtl_count_tracked(nullptr, &detail), 0);
    EXPECT_EQ(ssfdtl_count_tracked(list, nullptr), 0);
    ph_tracking_free(list);
}

}  // namespace trackingplot_test

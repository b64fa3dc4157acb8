// Real tracks: an hour of two GEONET stations 3.3 km apart, as rows that tests/data/phase_tracks.py
// makes with rnx2rtkp's azimuths and elevations, loaded through the observation map and compared
// with the marks, spans, counts and statistics the script derives by itself.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/util/darray.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace real_tracks_test {

using namespace phase_obs_fixture;

// Checks the phase code against numbers that an independent script prints for the same two
// observation files. The script's output is parsed once into a cached table, whose rows the
// fixture feeds to a loader per file before a test body runs. That fixture also fixes the one-hour
// window and offers a helper that sets the masks and rebuilds the maps. The first test reads the
// loaded records straight back; the later ones call the helper first, then compare maps, contexts,
// statistics and a written result file with the parsed lists.
struct Row {
    int file, week;
    double tow;
    int prn;
    double az, el;
    // The order serves two places: the parser fills the array in one loop from the text line, and
    // SetUp hands f[0] to f[10] to the loader one after the other. Reordering it means changing
    // the script and the loader call together.
    int f[11];  // l1 l1full l1lli c1 p1 l2 l2full l2lli c2 p2 x2
};

// Holds one container per kind of output line, keyed by the values the tests look up. A missing
// key carries meaning too: it says the script found nothing there.
struct Expected {
    std::vector<Row> rows;
    // Times are stored as whole milliseconds from keyOf, so that set membership does not depend on
    // two doubles being equal to the last bit.
    std::set<std::tuple<int, long, int>> l1Breaks, l2Breaks;  // file, key, prn
    // The key is mask, horizon (0 or 1), file, slot and satellite; the value lists start and end
    // in seconds of the week, in the order printed, which is the order they are compared in.
    std::map<std::tuple<int, int, int, int, int>, std::vector<std::pair<double, double>>> spans;
    struct Common {
        double start, end;
        int best;
        std::vector<int> svs;
    };
    std::vector<Common> common;
    // These three lists are compared as whole vectors, so the order of the numbers on a script
    // line must match the order in the test: eight totals here, seven per file and four per
    // satellite in the next two.
    std::map<int, std::vector<long>> counts;
    std::map<int, std::vector<long>> sweepFile;
    std::map<int, std::vector<long>> sweepSv;
    std::map<int, std::vector<std::pair<double, double>>> dd;
    // Zero means that no double-difference line was read; the test that needs it stops on that
    // value before it opens a context.
    int ddReference = 0;
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> satSpans;  // minimum, prn
};

// Truncates to milliseconds after adding half a microsecond. A product that falls just short, such
// as 259200029.99999997, becomes 259200030 instead of 259200029, while a true 259200029.9 still
// gives 259200029.
long keyOf(double tow) { return static_cast<long>(tow * 1000 + 0.0005); }

// Runs the script on the first call and hands out the same object afterwards, so the tests of one
// process share a single run. The caller gets a const reference and must not expect a fresh parse.
const Expected& expected()
{
    static Expected e;
    static bool done = false;
    if (done) return e;
    // Set before the work, so a run that yields nothing is not repeated for later tests; they see
    // the empty table and stop at the row count check in SetUp.
    done = true;
    const std::string gnss = "../observations/tests/data/gnss/";
    // Observation and navigation file of the first station come first, then those of the second.
    // SetUp gives the same observation files the numbers 1 and 2, and the file numbers in the
    // script's lines have to agree with that.
    const std::string command = "/usr/bin/python3 " + std::string(SUITE_TEST_DATA) + "/phase_tracks.py " + gnss +
                                "07590920.05o " + gnss + "07590920.05n " + gnss + "30400920.05o " + gnss +
                                "30400920.05n";
    std::string out;
    // If the pipe can't be opened, the text stays empty and the table has no rows, which SetUp
    // reports.
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        // A chunk may end in the middle of a line, so the pieces are joined first and split into
        // lines afterwards.
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    std::istringstream in(out);
    std::string line;
    // The first word of a line picks the container. A line with another first word is passed over
    // without an error.
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        if (kind == "row") {
            Row r{};
            l >> r.file >> r.week >> r.tow >> r.prn >> r.az >> r.el;
            for (int& x : r.f) l >> x;
            e.rows.push_back(r);
        } else if (kind == "brk") {
            int file, prn, b1, b2;
            double tow;
            l >> file >> tow >> prn >> b1 >> b2;
            if (b1) e.l1Breaks.insert({file, keyOf(tow), prn});
            if (b2) e.l2Breaks.insert({file, keyOf(tow), prn});
        } else if (kind == "span") {
            int mask, horizon, file, slot, prn;
            double s, t;
            l >> mask >> horizon >> file >> slot >> prn >> s >> t;
            e.spans[{mask, horizon, file, slot, prn}].emplace_back(s, t);
        } else if (kind == "common") {
            Expected::Common c{};
            l >> c.start >> c.end >> c.best;
            // The satellites fill the rest of the line, so their number isn't given: reading stops
            // when the extraction fails at the end.
            for (int sv; l >> sv;) c.svs.push_back(sv);
            e.common.push_back(c);
        } else if (kind == "counts" || kind == "sweepfile" || kind == "sweepsv") {
            int id;
            l >> id;
            std::vector<long> v;
            for (long x; l >> x;) v.push_back(x);
            (kind == "counts" ? e.counts : kind == "sweepfile" ? e.sweepFile : e.sweepSv)[id] = v;
        } else if (kind == "satspans") {
            int minimum, prn;
            double s, t;
            l >> minimum >> prn >> s >> t;
            e.satSpans[{minimum, prn}].emplace_back(s, t);
        } else if (kind == "dd") {
            int ref, prn;
            double s, t;
            l >> ref >> prn >> s >> t;
            // The reference satellite is repeated on each of these lines, and the last one read
            // stands.
            e.ddReference = ref;
            e.dd[prn].emplace_back(s, t);
        }
    }
    return e;
}

// Points are azimuth and elevation in degrees. The limit rises from 5 in the north to 30 in the
// south, passing 17.5 at azimuth 90 before any rounding, and the equal values at 0 and 360 close
// the circle.
const HorizonPoint HORIZON[] = {{0, 5}, {180, 30}, {360, 5}};

class RealTracksTest : public PhaseObsTest {
protected:
    void SetUp() override
    {
        PhaseObsTest::SetUp();
        const Expected& e = expected();
        // A fatal failure here leaves SetUp before front() is taken of an empty vector below, and
        // googletest then skips the test body.
        ASSERT_GT(e.rows.size(), 1500u) << "the script gave no rows";
        for (int file : {1, 2}) {
            FileLoader* loader = ph_loader_create(file, file == 1 ? "07590920.05o" : "30400920.05o");
            ASSERT_NE(loader, nullptr);
            // Week 0 stands for "no epoch yet", so the first row of a file is loaded with an
            // all-zero previous time.
            GpsTime previous{}, current{};
            for (const Row& r : e.rows) {
                if (r.file != file) continue;
                const GpsTime t = T(r.tow, static_cast<std::int16_t>(r.week));
                // Moves on only when the time changes, so the satellites of one epoch share the
                // same previous epoch. Rows at 0, 0 and 30 s are passed with previous times zero,
                // zero and 0 s. It is the file's previous epoch, even for a satellite that had no
                // row there.
                if (current.week == 0 || keyOf(t.seconds) != keyOf(current.seconds)) {
                    previous = current;
                    current = t;
                }
                const int* f = r.f;
                ASSERT_EQ(ph_loader_add_epoch(loader, &t, &previous, static_cast<std::int16_t>(r.prn), r.az, r.el, f[0],
                                              f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], 1),
                          0);
            }
            ph_loader_free(loader);
        }
        // The window opens at the first row the script printed, whichever file that belongs to,
        // and runs for 3600 s.
        start = T(e.rows.front().tow, static_cast<std::int16_t>(e.rows.front().week));
        end = T(start.seconds + 3600, start.week);
    }
    // Sets the masks first and rebuilds the maps last, because the maps are built under the
    // settings in force. Only file 1 ever gets a horizon; file 2 is limited by the elevation mask
    // alone.
    void build(int mask, int horizon)
    {
        ph_set_elevation_mask(static_cast<float>(mask));
        // Removed in each case, since a horizon from an earlier build would stay in force. In the
        // order 10/0, 10/1, 15/0, 15/1 the third build would otherwise still use the horizon of
        // the second.
        ph_horizon_mask_remove(1);
        if (horizon) ASSERT_EQ(ph_horizon_mask_set(1, HORIZON, 3), 0);
        ASSERT_EQ(ph_rebuild_maps(), 0);
    }
    // Compares two span lists by position, so both must be in the same order. The label goes into
    // the messages, as the callers run through many satellites.
    static void expectSpans(const std::vector<std::pair<double, double>>& got,
                            const std::vector<std::pair<double, double>>& want, double tolerance,
                            const std::string& what)
    {
        // Stops the helper before the loop could index past the shorter list. It returns from this
        // function only; the calling test goes on.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, tolerance) << what << " span " << i;
            EXPECT_NEAR(got[i].second, want[i].second, tolerance) << what << " span " << i;
        }
    }
    // The common time window of the contexts, sweeps and counts below, set by SetUp.
    GpsTime start{}, end{};
};

// Works on the loaded records, so no maps are built. Comparing for equality catches both a missing
// mark and one too many.
TEST_F(RealTracksTest, LoadedTracksCarryTheDiscontinuitiesTheScriptDerives)
{
    const Expected& e = expected();
    // Counted so that the test can't pass merely because neither side has a mark.
    int l1 = 0, l2 = 0;
    for (const Row& r : e.rows) {
        TrackCursor* c = ph_cursor_open(r.file, static_cast<std::int16_t>(r.prn));
        ASSERT_NE(c, nullptr);
        EpochView v;
        const GpsTime t = T(r.tow, static_cast<std::int16_t>(r.week));
        ASSERT_EQ(ph_cursor_seek(c, &t, &v), 0);
        ph_cursor_close(c);
        const std::tuple<int, long, int> k{r.file, keyOf(r.tow), r.prn};
        const bool b1 = v.l1_phase & PH_PHASE_BREAK, b2 = v.l2_phase & PH_PHASE_BREAK;
        EXPECT_EQ(b1, e.l1Breaks.count(k) == 1) << r.file << " " << r.tow << " G" << r.prn;
        EXPECT_EQ(b2, e.l2Breaks.count(k) == 1) << r.file << " " << r.tow << " G" << r.prn;
        l1 += b1;
        l2 += b2;
    }
    EXPECT_GT(l1, 5);  // the hour holds real losses of lock and gaps
    EXPECT_GT(l2, 5);
}

// Goes through 2 files, 3 slots and 32 satellites, 192 combinations per build, and so also visits
// those for which the script lists nothing.
TEST_F(RealTracksTest, MapsAtBothMasksWithAndWithoutAHorizon)
{
    const Expected& e = expected();
    for (int mask : {10, 15})
        for (int horizon : {0, 1}) {
            build(mask, horizon);
            int maps = 0;
            for (int file : {1, 2})
                for (std::int16_t slot = 0; slot < 3; ++slot)
                    for (std::int16_t prn = 1; prn <= 32; ++prn) {
                        auto it = e.spans.find({mask, horizon, file, slot, prn});
                        const PhaseMap* m = undiffMap(file, prn, slot);
                        const std::string what = "mask " + std::to_string(mask) + " horizon " +
                                                 std::to_string(horizon) + " file " + std::to_string(file) +
                                                 " slot " + std::to_string(slot) + " G" + std::to_string(prn);
                        // Where the script has no span, a map that was never made and one without
                        // spans are equally good.
                        if (it == e.spans.end()) {
                            EXPECT_TRUE(m == nullptr || ph_map_is_empty(m)) << what;
                            continue;
                        }
                        ++maps;
                        // The tolerance allows for rounding only, since the undifferenced spans
                        // begin and end on epochs of the file itself.
                        expectSpans(spans(m), it->second, 1e-6, what);
                    }
            EXPECT_GT(maps, 30);
        }
}

TEST_F(RealTracksTest, CommonSatellitesAndObservableCounts)
{
    const Expected& e = expected();
    build(10, 0);
    const std::int32_t files[] = {1, 2};
    // Fixes the number of windows, so that a missing part of the script's output can't turn the
    // loop into an empty one.
    ASSERT_EQ(e.common.size(), 7u);
    for (const auto& c : e.common) {
        GpsTime a = T(c.start, start.week), b = T(c.end, start.week);
        std::int16_t svs[32], n = 0, best = 0;
        ASSERT_EQ(ph_common_svs(files, 2, &a, &b, svs, &n, &best), 0);
        // The comparison is of vectors, so the satellites must come back in the script's order and
        // not just as the same set.
        EXPECT_EQ(std::vector<int>(svs, svs + n), c.svs) << c.start;
        EXPECT_EQ(best, c.best) << c.start;
    }
    for (int f : {1, 2}) {
        std::int32_t totals[8];
        // Passes a one-element part of the array, which gives totals of one station at a time.
        ASSERT_EQ(ph_observable_counts(&files[f - 1], 1, &start, &end, totals), 0);
        EXPECT_EQ(std::vector<long>(totals, totals + 8), e.counts.at(f)) << f;
    }
    EXPECT_FLOAT_EQ(ph_elevation_mask(), 10.0f);
}

TEST_F(RealTracksTest, SweepStatisticsOfThePair)
{
    const Expected& e = expected();
    build(10, 0);
    const std::int32_t files[] = {1, 2};
    EpochSweep* s = ph_sweep_create(files, 2, &start, &end);
    ASSERT_NE(s, nullptr);
    // Both arrays are indexed by satellite number, hence 33 entries for 1 to 32.
    static SweepSvCounts counts[33];
    static SweepSvStats sv[33];
    // The per-file figures are compared below; the totals in some and every, and the mask words,
    // are handed over for the call but not compared.
    SweepFileStats fs[2] = {}, some = {}, every = {};
    std::memset(counts, 0, sizeof counts);
    std::uint32_t masks[4];
    ASSERT_EQ(ph_sweep_run(s, counts, sv, fs, &some, &every, masks), 0);
    ph_sweep_free(s);
    for (int f : {1, 2}) {
        const SweepFileStats& x = fs[f - 1];
        EXPECT_EQ((std::vector<long>{x.epochs, x.sv_epochs, x.unusable_sv_epochs, x.l1_full, x.c1, x.l2_full, x.p2}),
                  e.sweepFile.at(f))
            << f;
    }
    // Runs over the satellites the script names, with epochs and restarts of L1 and then of L2.
    for (const auto& [prn, v] : e.sweepSv)
        EXPECT_EQ((std::vector<long>{sv[prn].l1_epochs, sv[prn].l1_restarts, sv[prn].l2_epochs, sv[prn].l2_restarts}),
                  v)
            << "G" << prn;
}

TEST_F(RealTracksTest, DoubleDifferencesAndAFlaggedSlipInEveryRelatedMap)
{
    const Expected& e = expected();
    build(10, 0);
    ASSERT_NE(e.ddReference, 0);
    // The fourth argument selects the difference: 0 for one file, 1 between satellites, 2 between
    // the files, 3 for both. The two arguments after it are the files, with 0 where there is no
    // second one.
    PhaseContext* dd = ph_context_create(&start, &end, 1, 3, 1, 2, 0);
    ASSERT_NE(dd, nullptr);
    for (std::int16_t prn = 1; prn <= 32; ++prn) {
        if (prn == e.ddReference) continue;
        const PhaseMap* m = ph_context_map(dd, prn, static_cast<std::int16_t>(e.ddReference));
        auto it = e.dd.find(prn);
        // Stricter than for undifferenced maps: here the map must not exist at all.
        if (it == e.dd.end()) {
            EXPECT_EQ(m, nullptr) << "G" << prn;
            continue;
        }
        // The store keeps the epoch of one of the files: equal within the epoch tolerance.
        expectSpans(spans(m), it->second, 0.02, "double difference G" + std::to_string(prn));
    }

    // A slip flagged on satellite 11's undifferenced map of the first file reaches every
    // related difference; the phase inside the window is removed in that file only.
    const std::int16_t ref = static_cast<std::int16_t>(e.ddReference), sv = 11;
    // The single differences and the undifferenced context are opened before the slip is flagged,
    // so the test sees whether contexts that are already open follow the change.
    PhaseContext* sd = ph_context_create(&start, &end, 1, 1, 1, 0, 0);
    PhaseContext* rx = ph_context_create(&start, &end, 1, 2, 1, 2, 0);
    ASSERT_NE(ph_context_map(sd, sv, ref), nullptr);
    PhaseContext* u = ph_context_create(&start, &end, 1, 0, 1, 0, 0);
    // The window reaches 45 s to either side of 1650 s, the instant tested below, which must be an
    // epoch of both files because a cursor seeks it.
    GpsTime t1 = T(start.seconds + 1605, start.week), t2 = T(start.seconds + 1695, start.week);
    ASSERT_EQ(ph_flag_slip_keep_both(u, &t1, &t2, sv, 0, nullptr), 0);
    const GpsTime inside = T(start.seconds + 1650, start.week);
    // Covers two slots of the first file's own maps, then the satellite, receiver and double
    // differences that contain it.
    for (const PhaseMap* m : {undiffMap(1, sv, 0), undiffMap(1, sv, 2), ph_context_map(sd, sv, ref),
                              ph_context_map(rx, sv, 0), ph_context_map(dd, sv, ref)}) {
        ASSERT_NE(m, nullptr);
        for (const MapSpan* s = m->head; s; s = s->next)
            EXPECT_FALSE(gps_time_compare(&s->start, &inside) <= 0 && gps_time_compare(&inside, &s->end) <= 0)
                << s->start.seconds << " " << s->end.seconds;
        // Cutting out the window leaves a piece on either side; a difference may have more pieces
        // through breaks of its other satellite or file.
        EXPECT_GE(ph_map_span_count(m), 2);
    }
    // The second file's map must stay in one piece.
    EXPECT_EQ(ph_map_span_count(undiffMap(2, sv, 0)), 1);
    // The slip was flagged through one context, yet the removed mark is expected on both phases of
    // file 1 and on neither of file 2.
    for (int file : {1, 2}) {
        TrackCursor* c = ph_cursor_open(file, sv);
        EpochView v;
        ASSERT_EQ(ph_cursor_seek(c, &inside, &v), 0);
        EXPECT_EQ((v.l1_phase & PH_PHASE_REMOVED) != 0, file == 1);
        EXPECT_EQ((v.l2_phase & PH_PHASE_REMOVED) != 0, file == 1);
        ph_cursor_close(c);
    }
    for (PhaseContext* c : {dd, sd, rx, u}) ph_context_free(c);
}

// Each file's tracking from its context, written as the two stations of a result file and read
// back combined: the overlaps of the two files' spans per satellite and slot.
TEST_F(RealTracksTest, ContextTrackingOfBothFilesCombinesIntoTheirCommonSpans)
{
    const Expected& e = expected();
    build(10, 0);
    suite_testing::TempDir dir;
    const std::string path = dir.file("pair.ssf");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    unsigned char image[SSF_MAX_DATA];
    SsfPositionHeader header{};
    pfssf_init_header(0.6, 2.4, 50.0, 0, start.week, start.seconds, &header);
    ASSERT_EQ(pfssf_write(f, image, sizeof image, SSF_POSITION_HEADER, &header, sizeof header), 0);
    // Writes a station record, then for each satellite a record with three span counts followed by
    // that many span records, slot by slot. The counts must agree with the spans that follow.
    for (int file : {1, 2}) {
        PhaseContext* c = ph_context_create(&start, &end, 0, 0, file, 0, 0);
        ASSERT_NE(c, nullptr);
        EngineList* list = list_create();
        ASSERT_EQ(ph_context_tracking(c, list), 0);
        SsfObsFile station{};
        // The satellite count goes into this record, so the tracking has to be collected before it
        // is written. One name uses backslashes and the other slashes; both must come back as the
        // bare file name.
        ASSERT_EQ(trackssf_fill_obs_file(static_cast<std::uint32_t>(file), file == 1 ? "C:\\gnss\\0759.obs" : "/gnss/3040.obs",
                                         &start, &end, static_cast<std::uint16_t>(list_length(list)), 30.0f, 0.0f, 0,
                                         0, 0, &station),
                  0);
        ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_OBS_FILE, &station, sizeof station), 0);
        for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
             t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite)))) {
            // Starts inverted, so the first span inside the window replaces both limits. Spans
            // 100-400 and 50-300 end with 50 and 400.
            GpsTime earliest = end, latest = start;
            std::uint16_t counts[3] = {};
            for (int k = 0; k < 3; ++k) {
                counts[k] = static_cast<std::uint16_t>(list_length(t->spans[k]));
                for (auto* sp = static_cast<TrackingSpan*>(list_first(t->spans[k], sizeof(TrackingSpan))); sp;
                     sp = static_cast<TrackingSpan*>(list_next(t->spans[k], sizeof(TrackingSpan)))) {
                    if (gps_time_compare(&sp->start, &earliest) < 0) earliest = sp->start;
                    if (gps_time_compare(&sp->end, &latest) > 0) latest = sp->end;
                }
            }
            SsfTrackSv sv{};
            ASSERT_EQ(trackssf_fill_track_sv(t->sv2, t->sv1, &earliest, &latest, counts[0], counts[1], counts[2], &sv), 0);
            ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_TRACK_SV, &sv, sizeof sv), 0);
            // A second pass is needed because spans are packed against the earliest start, which
            // is known only after the first pass over all three slots.
            for (int k = 0; k < 3; ++k)
                for (auto* sp = static_cast<TrackingSpan*>(list_first(t->spans[k], sizeof(TrackingSpan))); sp;
                     sp = static_cast<TrackingSpan*>(list_next(t->spans[k], sizeof(TrackingSpan)))) {
                    SsfTrackSpan packed{};
                    ASSERT_EQ(trackssf_pack_span(&earliest, &sp->start, &sp->end, sp->clipped_start, sp->clipped_end,
                                                 sp->half_cycle, &packed),
                              0);
                    ASSERT_EQ(trackssf_write(f, image, sizeof image, SSF_TRACK_SPAN, &packed, sizeof packed), 0);
                }
        }
        ph_tracking_free(list);
        ph_context_free(c);
    }
    // Closing flushes the records, which the reader then opens by path.
    std::fclose(f);

    EngineList* combined = list_create();
    char name1[20], name2[20];
    ASSERT_EQ(ph_tracking_read(path.c_str(), 0, name1, name2, combined), 0);
    EXPECT_STREQ(name1, "0759.obs");
    EXPECT_STREQ(name2, "3040.obs");
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> got;
    for (auto* t = static_cast<TrackingSatellite*>(list_first(combined, sizeof(TrackingSatellite))); t;
         t = static_cast<TrackingSatellite*>(list_next(combined, sizeof(TrackingSatellite))))
        for (int k = 0; k < 3; ++k)
            for (auto* sp = static_cast<TrackingSpan*>(list_first(t->spans[k], sizeof(TrackingSpan))); sp;
                 sp = static_cast<TrackingSpan*>(list_next(t->spans[k], sizeof(TrackingSpan))))
                got[{t->sv1, k}].emplace_back(sp->start.seconds, sp->end.seconds);
    ph_tracking_free(combined);

    // The script's spans of both files, clipped to the hour, intersected.
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> want;
    for (int slot = 0; slot < 3; ++slot)
        for (int prn = 1; prn <= 32; ++prn) {
            auto a = e.spans.find({10, 0, 1, slot, prn});
            auto b = e.spans.find({10, 0, 2, slot, prn});
            if (a == e.spans.end() || b == e.spans.end()) continue;
            for (auto [s1, t1] : a->second)
                for (auto [s2, t2] : b->second) {
                    // The overlap starts at the latest start and ends at the earliest end. Spans
                    // 100-500 against 0-200 and 300-800 give 100-200 and 300-500. A shared single
                    // epoch, with both limits equal, still counts.
                    const double from = std::max({s1, s2, start.seconds}), to = std::min({t1, t2, end.seconds});
                    if (from <= to) want[{prn, slot}].emplace_back(from, to);
                }
        }
    ASSERT_GT(want.size(), 20u);
    // Equal sizes, together with the lookup of each wanted key below, prove that the two key sets
    // are the same.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [key, spans] : want) {
        const std::string what = "G" + std::to_string(key.first) + " slot " + std::to_string(key.second);
        ASSERT_TRUE(got.count(key)) << what;
        expectSpans(got[key], spans, 0.051, what);  // tenths of a second in the records
    }
}

// The satellite spans of the pair's receiver differences over the hour: inside the tracking
// windows of enough satellites, kept by the length filter.
TEST_F(RealTracksTest, SatelliteSpansOfThePairInsideItsTrackingWindows)
{
    const Expected& e = expected();
    build(10, 0);
    PhaseContext* c = ph_context_create(&start, &end, 1, 2, 1, 2, 0);
    ASSERT_NE(c, nullptr);
    // Raising the minimum can only narrow the windows, so the same context is asked three times
    // with a fresh list.
    for (int minimum : {4, 7, 9}) {
        EngineList* list = list_create();
        ASSERT_EQ(ph_satellite_spans(c, 0, list, static_cast<std::int16_t>(minimum), 0), 0);
        std::map<int, std::vector<std::pair<double, double>>> got;
        for (auto* it = static_cast<SatelliteSpans*>(list_first(list, sizeof(SatelliteSpans))); it;
             it = static_cast<SatelliteSpans*>(list_next(list, sizeof(SatelliteSpans)))) {
            double total = 0;
            for (auto* sp = static_cast<SpanItem*>(list_first(it->spans, sizeof(SpanItem))); sp;
                 sp = static_cast<SpanItem*>(list_next(it->spans, sizeof(SpanItem)))) {
                got[it->sv].emplace_back(sp->start.seconds, sp->end.seconds);
                total += sp->end.seconds - sp->start.seconds;
            }
            // The stored total must be the sum of the span lengths, without the gaps between them.
            EXPECT_NEAR(it->total, total, 1e-6);
        }
        list_destroy_nested(list);
        std::map<int, std::vector<std::pair<double, double>>> want;
        for (const auto& [key, spans] : e.satSpans)
            if (key.first == minimum) want[key.second] = spans;
        // Only the lowest minimum must yield satellites; at the higher ones both sides may be
        // empty.
        if (minimum == 4) {
            ASSERT_GT(want.size(), 5u);
        }
        ASSERT_EQ(got.size(), want.size()) << "minimum " << minimum;
        for (const auto& [prn, spans] : want) {
            const std::string what = "minimum " + std::to_string(minimum) + " G" + std::to_string(prn);
            ASSERT_TRUE(got.count(prn)) << what;
            expectSpans(got[prn], spans, 0.02, what);
        }
    }
    ph_context_free(c);
}

}  // namespace real_tracks_test

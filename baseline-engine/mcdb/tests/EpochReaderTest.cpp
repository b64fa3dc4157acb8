// The synchronised epoch reader on the GEONET pair: the common epochs walked forward and backward
// against the epoch times and values of both RINEX files read by Python, thinning to an interval,
// and the reader's argument and buffer checks.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcqobs.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/darray.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace epoch_reader_test {

// A list of the phase store's satellite spans: per satellite its start, end pairs.
EngineList* spanList(const std::vector<std::pair<int, std::vector<GpsTime>>>& satellites)
{
    EngineList* list = list_create();
    for (const auto& [sv, times] : satellites) {
        SatelliteSpans item{};
        item.spans = list_create();
        item.sv = static_cast<std::uint8_t>(sv);
        for (std::size_t k = 0; k + 1 < times.size(); k += 2) {
            const SpanItem span{times[k], times[k + 1], 0};
            list_append_copy(item.spans, &span, sizeof span);
            ++item.count;
        }
        list_append_copy(list, &item, sizeof item);
    }
    return list;
}

using suite_testing::FerrixGeonetPair;

// Per common epoch (milliseconds of week) and file, the GPS satellites with L1, C1, L2, P2 (NaN
// when absent, '-' in the output); L1 and L2 as the receiver data file holds them (negated).
const char* const kCommonEpochs = R"(import sys
sys.path.insert(0, sys.argv[1])
import rnx2dat
files = []
for path in sys.argv[2:4]:
    _, epochs = rnx2dat.read_observations(path)
    files.append({round(s) * 1000: obs for (w, s), _, obs in epochs})
for ms in sorted(set(files[0]) & set(files[1])):
    print('E', ms)
    for i, f in enumerate(files):
        for sat, v in f[ms]:
            if sat[0] not in ' G':
                continue
            val = lambda k, sign=1: repr(sign * v[k][0]) if k in v else '-'
            print('S', i, int(sat[1:]), val('L1', -1), val('C1'), val('L2', -1), val('P2'))
)";

struct Sat {
    double l1, c1, l2, p2;
};
using Epochs = std::map<std::uint32_t, std::map<int, Sat>[2]>;

struct Walked {
    std::uint32_t ms;
    ObsEpoch epochs[2];
    std::uint8_t summary[MCEPOCIO_SUMMARY];
};

class EpochReader : public FerrixGeonetPair {
protected:
    // The receivers' epochs lie a few milliseconds off the whole second; the processing control
    // block's tolerance (0.02 s) matches them.
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        gps_time_tolerance = 0.02;
    }
    void TearDown() override
    {
        mcepocio_release_epochs();
        gps_time_tolerance = 0.002;
        FerrixGeonetPair::TearDown();
    }
    Epochs oracle()
    {
        const std::string script = dir.write("common.py", kCommonEpochs);
        int status = 0;
        const std::string out = suite_testing::RunCommand("/usr/bin/python3 " + script + " " +
                                                              suite_testing::GeonetRoot() + "/tools " + files[0].obs +
                                                              " " + files[1].obs,
                                                          &status);
        EXPECT_EQ(status, 0);
        Epochs e;
        std::istringstream in(out);
        std::string tag;
        std::uint32_t ms = 0;
        while (in >> tag) {
            if (tag == "E") {
                in >> ms;
                (void)e[ms];
            } else {
                int i, sv;
                std::string v[4];
                in >> i >> sv >> v[0] >> v[1] >> v[2] >> v[3];
                auto value = [](const std::string& t) { return t == "-" ? std::nan("") : std::stod(t); };
                const Sat s{value(v[0]), value(v[1]), value(v[2]), value(v[3])};
                e[ms][i][sv] = s;
            }
        }
        return e;
    }
    // Every epoch from first (or last) to the end of the walk; the error that ended it.
    std::vector<Walked> walk(int direction, std::int32_t* error)
    {
        std::vector<Walked> out;
        std::uint8_t* summary = nullptr;
        ObsEpoch* epochs = nullptr;
        std::int16_t n = 0;
        int rc = direction > 0 ? mcepocio_first(&summary, &epochs, &n) : mcepocio_last(&summary, &epochs, &n);
        while (rc == 0) {
            EXPECT_EQ(n, 2);
            Walked w;
            w.ms = static_cast<std::uint32_t>(std::lround(epochs[0].time.seconds) * 1000);
            for (int i = 0; i < 2; ++i) {
                std::memcpy(&w.epochs[i], &epochs[i], sizeof(ObsEpoch));
                for (int j = 0; j < epochs[i].count; ++j)
                    EXPECT_EQ(epochs[i].bySv[epochs[i].entries[j].sv], &epochs[i].entries[j]);
            }
            std::memcpy(w.summary, summary, MCEPOCIO_SUMMARY);
            out.push_back(w);
            rc = direction > 0 ? mcepocio_next(&summary, &epochs, &n) : mcepocio_prev(&summary, &epochs, &n);
        }
        *error = mcdb_last_error();
        return out;
    }
    std::uint32_t ids[2] = {1, 2};
};

TEST_F(EpochReader, CommonEpochsForwardAndBackwardAreThoseOfBothRinexFiles)
{
    ASSERT_EQ(files[0].loadResult, 0);
    ASSERT_EQ(files[1].loadResult, 0);
    const Epochs expected = oracle();
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    EXPECT_EQ(mcepocio_file_count(), 2);
    std::int32_t error = 0;
    const std::vector<Walked> forward = walk(1, &error);
    EXPECT_EQ(error, 34);
    const std::vector<Walked> backward = walk(-1, &error);
    EXPECT_EQ(error, 34);
    ASSERT_EQ(forward.size(), expected.size());
    ASSERT_EQ(backward.size(), expected.size());
    auto it = expected.begin();
    for (std::size_t k = 0; k < forward.size(); ++k, ++it) {
        const Walked& w = forward[k];
        ASSERT_EQ(w.ms, it->first);
        EXPECT_EQ(backward[backward.size() - 1 - k].ms, w.ms);
        std::set<int> inAll;
        for (int i = 0; i < 2; ++i) {
            const ObsEpoch& e = w.epochs[i];
            SCOPED_TRACE(testing::Message() << "epoch " << w.ms << " file " << i);
            EXPECT_EQ(e.owner, ids[i]);
            EXPECT_NEAR(e.time.seconds * 1000, w.ms, 20);
            ASSERT_GT(e.count, 0);
            for (int j = 0; j < e.count; ++j) {
                const SvObs& o = e.entries[j];
                EXPECT_GE(o.elevation, 0.0f);
                const auto found = it->second[i].find(o.sv);
                ASSERT_NE(found, it->second[i].end()) << "satellite " << int(o.sv);
                const Sat& s = found->second;
                if (!std::isnan(s.l1)) {
                    EXPECT_TRUE(o.l1Flags & SVOBS_PHASE);
                    EXPECT_NEAR(o.l1Phase, s.l1, 1e-3);
                }
                if (!std::isnan(s.c1)) {
                    EXPECT_TRUE(o.l1Flags & SVOBS_CA_CODE);
                    EXPECT_NEAR(o.l1Ca, s.c1, 1e-3);
                }
                if (!std::isnan(s.l2)) EXPECT_NEAR(o.l2Phase, s.l2, 1e-3);
                if (!std::isnan(s.p2) && (o.l2Flags & SVOBS_P_CODE)) EXPECT_NEAR(o.l2P, s.p2, 1e-3);
            }
            // Every satellite of the RINEX epoch above the horizon is there, up to the 12 entries.
            int above = 0;
            for (const auto& [sv, s] : it->second[i]) {
                (void)s;
                if (e.bySv[sv]) ++above;
            }
            EXPECT_EQ(above, e.count);
        }
        for (int sv = 1; sv <= 32; ++sv)
            if (w.epochs[0].bySv[sv] && w.epochs[1].bySv[sv]) inAll.insert(sv);
        // The summary: the satellites seen in all files, ascending.
        EXPECT_EQ(w.summary[49], std::min<std::size_t>(inAll.size(), 12));
        int k2 = 0;
        for (int sv : inAll)
            if (k2 < 12) EXPECT_EQ(w.summary[12 + k2++], sv);
        EXPECT_GE(w.summary[48], w.summary[49]);
    }
}

TEST_F(EpochReader, AnIntervalThinsTheFirstFile)
{
    const Epochs expected = oracle();
    std::vector<std::uint32_t> want;
    for (const auto& [ms, v] : expected)
        if (ms % 60000 == 0) want.push_back(ms);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, -60.0, 0, false), 0);
    EXPECT_EQ(mcepocio_interval_ms(), 60000);
    std::int32_t error = 0;
    const std::vector<Walked> forward = walk(1, &error);
    ASSERT_FALSE(forward.empty());
    // From the first epoch at 518400 s: every second epoch of the 30 s files.
    std::vector<std::uint32_t> got;
    for (const Walked& w : forward) got.push_back(w.ms);
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.size(), expected.size() / 2);
}

TEST_F(EpochReader, WindowDirectionsAndBuffers)
{
    const Epochs expected = oracle();
    ASSERT_GT(expected.size(), 4u);
    auto it = expected.begin();
    std::advance(it, 2);
    GpsTime start{files[0].start.week, {}, it->first * 0.001};
    std::advance(it, 1);
    GpsTime end{files[0].start.week, {}, it->first * 0.001};
    EXPECT_EQ(mcepocio_load_epochs(ids, 2, &end, &start, 0, 0, false), -1);
    EXPECT_EQ(mcdb_last_error(), 21);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, &start, &end, 0.0304999, 0, false), 0);
    EXPECT_EQ(mcepocio_interval_ms(), 30);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, &start, &end, 0, 0, false), 0);

    std::int32_t error = 0;
    const std::vector<Walked> inside = walk(1, &error);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(error, 33);  // the next common epoch lies outside the window
    EXPECT_EQ(inside[0].ms, std::lround(start.seconds * 1000));

    std::uint8_t* summary = nullptr;
    ObsEpoch* epochs = nullptr;
    std::int16_t n = 0;
    ASSERT_EQ(mcepocio_first(&summary, &epochs, &n), 0);
    EXPECT_EQ(mcepocio_prev(&summary, &epochs, &n), -1);
    EXPECT_EQ(mcdb_last_error(), 22);
    // The two own pairs alternate: the previous step's epochs stay where they were.
    ASSERT_EQ(mcepocio_first(&summary, &epochs, &n), 0);
    ObsEpoch* before = epochs;
    const double t0 = before[0].time.seconds;
    ASSERT_EQ(mcepocio_next(&summary, &epochs, &n), 0);
    EXPECT_NE(epochs, before);
    EXPECT_DOUBLE_EQ(before[0].time.seconds, t0);
    EXPECT_GT(epochs[0].time.seconds, t0);

    const struct {
        std::int16_t tag;
        std::int32_t size;
        std::int32_t error;  // 0: accepted
    } cases[] = {{2, 2 * static_cast<std::int32_t>(sizeof(ObsEpoch)), 0},
                 {1, 2 * static_cast<std::int32_t>(sizeof(ObsEpoch)), 45},
                 {2, static_cast<std::int32_t>(sizeof(ObsEpoch)), 46}};
    for (const auto& c : cases) {
        void* block = mc_cdbid_alloc(c.tag, c.size);
        auto* own = static_cast<ObsEpoch*>(block);
        ObsEpoch* given = own;
        const int rc = mcepocio_first(nullptr, &given, &n);
        if (c.error == 0) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(given, own);
            EXPECT_EQ(own[1].owner, 2u);
            EXPECT_EQ(own[1].bySv[own[1].entries[0].sv], &own[1].entries[0]);
        } else {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(mcdb_last_error(), c.error);
        }
        mc_cdbid_free(block);
    }
    EXPECT_EQ(mcepocio_first(&summary, nullptr, &n), -1);
    EXPECT_EQ(mcdb_last_error(), 44);
    void* small = mc_cdbid_alloc(1, 10);
    auto* smallSummary = static_cast<std::uint8_t*>(small);
    epochs = nullptr;
    EXPECT_EQ(mcepocio_first(&smallSummary, &epochs, &n), -1);
    EXPECT_EQ(mcdb_last_error(), 46);
    mc_cdbid_free(small);

    std::uint32_t list[2] = {};
    std::int16_t count = 0;
    EXPECT_EQ(mcepocio_file_list(list, 1, &count), -1);
    EXPECT_EQ(mcdb_last_error(), 22);
    ASSERT_EQ(mcepocio_file_list(list, 2, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[1], 2u);
    mcepocio_release_epochs();
    EXPECT_EQ(mcepocio_file_count(), -1);
    EXPECT_EQ(mcdb_last_error(), 60);
}

// Span lists cut each satellite to its spans (a span ending at t keeps t); the exempt satellite
// stays over all time; the window becomes the spans' extent.
TEST_F(EpochReader, SpanListsSelectSatellitesWithinTheirSpans)
{
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    std::int32_t error = 0;
    const std::vector<Walked> all = walk(1, &error);
    ASSERT_GT(all.size(), 10u);
    // Two satellites seen in both files at the fourth epoch.
    std::vector<int> svs;
    for (int sv = 1; sv <= 32 && svs.size() < 2; ++sv)
        if (all[3].epochs[0].bySv[sv] && all[3].epochs[1].bySv[sv]) svs.push_back(sv);
    ASSERT_EQ(svs.size(), 2u);
    const std::int16_t week = all[0].epochs[0].time.week;
    auto at = [&](std::size_t k) { return GpsTime{week, {}, all[k].ms * 0.001}; };
    // The first satellite: epochs 1 to 3 and 6 to 7; the second is exempt.
    // A satellite numbered 40 and one with an empty list are passed over.
    EngineList* lists = spanList({{svs[0], {at(1), at(3), at(6), at(7)}}, {40, {at(1), at(3)}}, {svs[1] + 1, {}}});
    ASSERT_EQ(mcepocio_set_span_lists(lists, static_cast<std::int16_t>(svs[1])), 0);
    // The lists are the reader's own copy: the caller's may go.
    list_destroy_nested(lists);
    GpsTime s{}, e{};
    ASSERT_EQ(mcepocio_window(&s, &e), 0);
    EXPECT_DOUBLE_EQ(s.seconds, at(1).seconds);
    EXPECT_DOUBLE_EQ(e.seconds, at(7).seconds);
    const std::vector<Walked> cut = walk(1, &error);
    std::vector<std::uint32_t> withFirst;
    for (const Walked& w : cut) {
        EXPECT_NE(w.epochs[0].bySv[svs[1]], nullptr) << w.ms;  // exempt
        for (int sv = 1; sv <= 32; ++sv)
            if (sv != svs[0] && sv != svs[1]) EXPECT_EQ(w.epochs[0].bySv[sv], nullptr);
        if (w.epochs[0].bySv[svs[0]]) withFirst.push_back(w.ms);
    }
    const std::vector<std::uint32_t> want = {all[1].ms, all[2].ms, all[3].ms, all[6].ms, all[7].ms};
    EXPECT_EQ(withFirst, want);
    // Without a table the reset is the loaded span again with every satellite, positioned at its
    // start.
    ASSERT_EQ(mcepocio_reset_window(), 0);
    ASSERT_EQ(mcepocio_window(&s, &e), 0);
    EXPECT_EQ(s.week, 0);
    EXPECT_EQ(mcepocio_direction(), 1);
    const std::vector<Walked> again = walk(1, &error);
    ASSERT_EQ(again.size(), all.size());
    EXPECT_NE(again[0].epochs[0].bySv[svs[0]], nullptr);
    // With a table the reset sets its span lists and positions at their first epoch.
    lists = spanList({{svs[0], {at(6), at(7)}}});
    ASSERT_EQ(mcepocio_reset_window(lists, 0), 0);
    list_destroy_nested(lists);
    ASSERT_EQ(mcepocio_window(&s, &e), 0);
    EXPECT_DOUBLE_EQ(s.seconds, at(6).seconds);
    EXPECT_DOUBLE_EQ(e.seconds, at(7).seconds);
    const std::vector<Walked> late = walk(1, &error);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].ms, all[6].ms);
    EXPECT_NE(late[1].epochs[0].bySv[svs[0]], nullptr);
    EXPECT_EQ(late[1].epochs[0].bySv[svs[1]], nullptr);
    ASSERT_EQ(mcepocio_set_span_lists(nullptr, 0), 0);
    ASSERT_EQ(mcepocio_window(&s, &e), 0);
    EXPECT_EQ(s.week, 0);
    EXPECT_EQ(walk(1, &error).size(), all.size());
}

}  // namespace epoch_reader_test

namespace epoch_reader_test {

// What the pair holds over the reader's window: L1 full-cycle phase with C/A code, L2 full-cycle
// phase with P code; and through the engine's seam as processing control asks for it.
TEST_F(EpochReader, ObservablesOfTheWindow)
{
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    ph_set_elevation_mask(30.0f);
    std::uint8_t l1 = 0xFF, l2 = 0xFF;
    ASSERT_EQ(mcqobs_observables(&l1, &l2), 0);
    EXPECT_EQ(l1, MCQOBS_PHASE | MCQOBS_CA);
    EXPECT_EQ(l2, MCQOBS_PHASE | MCQOBS_P);
    EXPECT_FLOAT_EQ(ph_elevation_mask(), 30.0f);
    std::int16_t n = 0;
    std::uint32_t* list = mcqobs_file_ids(&n);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[0], 1u);
    delete[] list;
    ASSERT_TRUE(ferrix_seams().mcepocio_load_epochs);
    ASSERT_EQ(ferrix_seams().mcepocio_load_epochs(&files[0].start, &files[0].end, ids, 1), 0);
    EXPECT_EQ(mcepocio_file_count(), 1);
    l1 = l2 = 0;
    ASSERT_EQ(ferrix_seams().mcqobs_observables(&l1, &l2), 0);
    EXPECT_EQ(l2, MCQOBS_PHASE | MCQOBS_P);
    mcepocio_release_epochs();
    EXPECT_EQ(mcqobs_file_ids(&n), nullptr);
    EXPECT_EQ(mcqobs_observables(&l1, &l2), -1);
}

SweepSvStats Stats(std::int16_t l1Epochs, std::int16_t l2Epochs, std::int32_t sum, std::int16_t highest,
                   std::int16_t restarts, double spanSeconds)
{
    SweepSvStats s{};
    s.seen = 1;
    s.first_epoch = GpsTime{1316, {}, 518400.0};
    s.last_epoch = GpsTime{1316, {}, 518400.0 + spanSeconds};
    s.l1_epochs = l1Epochs, s.l2_epochs = l2Epochs;
    s.l1_elevation_sum = s.l2_elevation_sum = sum;
    s.l1_highest = s.l2_highest = highest;
    s.l1_restarts = restarts;
    return s;
}

TEST(ReferenceSatellite, ScoresAndChoices)
{
    double score = 0, product = 0;
    const GpsTime a{1316, {}, 518400.0}, b{1316, {}, 518500.5};
    // Span 100 s, product 900 x 60 / 90 = 600, half the epochs broken.
    mcqobs_sv_score(&score, &product, 0, 10, 5, 900, 7, 60, &a, &b);
    EXPECT_DOUBLE_EQ(product, 600.0);
    EXPECT_DOUBLE_EQ(score, 100 * 600.0 * 0.5 / 2);
    mcqobs_sv_score(&score, &product, -4, 10, 0, 900, 7, 60, &a, &b);
    EXPECT_DOUBLE_EQ(score, 50.0);
    mcqobs_sv_score(&score, &product, -3, 10, 0, 900, 7, 60, &a, &b);
    EXPECT_DOUBLE_EQ(score, 3.5);
    mcqobs_sv_score(&score, &product, -2, 10, 0, 900, 7, 60, &a, &b);
    EXPECT_DOUBLE_EQ(score, 450.0);
    mcqobs_sv_score(&score, &product, -1, 10, 65536 + 5, 900, 7, 60, &a, &b);  // breaks taken modulo 65536
    EXPECT_DOUBLE_EQ(score, 60 * 0.5 / 2);

    struct Case {
        const char* name;
        std::int16_t mode;
        std::vector<std::pair<int, SweepSvStats>> svs;
        std::uint8_t want;
        int rc;
    };
    const Case cases[] = {
        {"a positive mode is the satellite", 12, {{5, Stats(10, 10, 500, 50, 0, 300)}}, 12, 0},
        {"equal scores give the lower number", 0,
         {{9, Stats(10, 10, 500, 50, 0, 300)}, {4, Stats(10, 10, 500, 50, 0, 300)}}, 4, 0},
        {"L2 score before L1", 0,
         {{3, Stats(40, 0, 900, 80, 0, 900)}, {7, Stats(10, 10, 300, 30, 0, 300)}}, 7, 0},
        {"more unbroken tracking wins", 0,
         {{2, Stats(10, 10, 500, 50, 8, 300)}, {6, Stats(10, 10, 500, 50, 0, 300)}}, 6, 0},
        {"mode -3 falls to the elevation product", -3,
         {{2, Stats(10, 10, 300, 30, 0, 300)}, {8, Stats(10, 10, 600, 60, 0, 300)}}, 8, 0},
        {"no common epoch", 0, {{2, Stats(0, 0, 0, 0, 0, 300)}}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepSvStats stats[33] = {};
        for (const auto& [sv, s] : c.svs) stats[sv] = s;
        std::uint8_t sv = 99;
        EXPECT_EQ(mcqobs_reference_sv(stats, c.mode, &sv), c.rc);
        EXPECT_EQ(sv, c.want);
    }
    std::uint8_t sv = 99;
    EXPECT_EQ(mcqobs_reference_sv(nullptr, 0, &sv), -1);
    EXPECT_EQ(sv, 99);
}

}  // namespace epoch_reader_test

namespace epoch_reader_test {

// The satellites of both RINEX files (GPS only).
const char* const kRinexSatellites = R"(import sys
sys.path.insert(0, sys.argv[1])
import rnx2dat
svs = set()
for path in sys.argv[2:4]:
    _, epochs = rnx2dat.read_observations(path)
    for _, _, obs in epochs:
        svs |= {int(sat[1:]) for sat, _ in obs if sat[0] in ' G'}
print(*sorted(svs))
)";

// Processing control derives its block from the loaded pair: the window of the files, the
// observables they hold and the satellites present.
TEST_F(EpochReader, ControlsDeriveFromThePair)
{
    const std::string script = dir.write("svs.py", kRinexSatellites);
    int status = 0;
    const std::string out = suite_testing::RunCommand(
        "/usr/bin/python3 " + script + " " + suite_testing::GeonetRoot() + "/tools " + files[0].obs + " " + files[1].obs,
        &status);
    ASSERT_EQ(status, 0);
    std::set<int> present;
    std::istringstream in(out);
    for (int sv; in >> sv;) present.insert(sv);
    ASSERT_GT(present.size(), 5u);
    // python3 datetime: 2005-04-02 00:00:00 and 00:59:30 GPS time.
    const std::string times = suite_testing::RunCommand(
        "/usr/bin/python3 -c \"import datetime as d; e=d.datetime(1980,1,6); "
        "f=lambda t: divmod((t-e).total_seconds(), 604800); "
        "print(*f(d.datetime(2005,4,2)), *f(d.datetime(2005,4,2,0,59,30)))\"");
    double w0 = 0, s0 = 0, w1 = 0, s1 = 0;
    std::istringstream(times) >> w0 >> s0 >> w1 >> s1;

    ASSERT_EQ(derive_controls(), 0);
    const auto_control_t* b = current_controls();
    EXPECT_EQ(b->StartTime.week, w0);
    EXPECT_NEAR(b->StartTime.seconds, s0, 0.02);
    EXPECT_EQ(b->StopTime.week, w1);
    EXPECT_NEAR(b->StopTime.seconds, s1, 0.02);
    EXPECT_NE(b->L1Phase.Available, 0);
    EXPECT_NE(b->L2FullPhase.Available, 0);
    EXPECT_NE(b->L1CCode.Available, 0);
    EXPECT_NE(b->L2PCode.Available, 0);
    EXPECT_EQ(b->L1HalfPhase.Available, 0);
    EXPECT_EQ(b->L2HalfPhase.Available, 0);
    EXPECT_EQ(b->L1PCode.Available, 0);
    EXPECT_EQ(b->L2CCode.Available, 0);
    for (int sv = 1; sv <= 32; ++sv) {
        EXPECT_EQ(b->Satellites[sv].Present, present.count(sv) ? 1 : 0) << sv;
        EXPECT_EQ(b->Satellites[sv].Enable, present.count(sv) ? 1 : 0) << sv;
    }
    blpcntl_reset_state();
}

}  // namespace epoch_reader_test

namespace epoch_reader_test {

// With mask 0 the summaries count what the RINEX files hold (the counts of the conversion).
TEST_F(EpochReader, SummariesOfThePair)
{
    ph_set_elevation_mask(0.0f);
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    ObsSummary s[2];
    std::int16_t n = 0;
    std::int32_t table[33][12];
    std::uint8_t l1Any = 0, l2Any = 0, l1All = 0, l2All = 0, sv = 0;
    std::int32_t common[8] = {};
    ASSERT_EQ(mcqobs_summary(s, &n, table, &l1Any, &l2Any, &l1All, &l2All, common, 0, &sv), 0);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i].marker);
        const ObsSummary& o = s[i];
        const long* c = files[i].counts;  // L1 L1^2 C1 P1 L2 L2^2 C2 P2
        EXPECT_EQ(o.fileId, static_cast<std::int32_t>(ids[i]));
        EXPECT_EQ(o.epochs, files[i].epochs);
        EXPECT_EQ(o.l1Mask, files[i].l1Mask);
        EXPECT_EQ(o.l2Mask, files[i].l2Mask);
        const long want[8] = {c[0], c[1], c[4], c[5], c[2], c[6], c[3], c[7]};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(o.counts[k], want[k]) << "count " << k;
        // C1 is in every satellite observation of both files, so its count is theirs: an
        // observable is there throughout when its count equals it (0759 misses L1 phase four
        // times, and both files miss L2 a few times).
        EXPECT_EQ(c[2], c[0] + (i == 0 ? 4 : 0));
        const long all = c[2];
        EXPECT_EQ(o.l1Throughout, MCQOBS_CA | (c[0] == all ? MCQOBS_PHASE : 0));
        EXPECT_EQ(o.l2Throughout, (c[4] == all ? MCQOBS_PHASE : 0) | (c[7] == all ? MCQOBS_P : 0));
        int listed = 0;
        for (int k = 0; k < o.l1Count; ++k) {
            EXPECT_TRUE(o.l1Mask & sv_bit(o.l1Svs[k]));
            if (k) EXPECT_LT(o.l1Svs[k - 1], o.l1Svs[k]);
            ++listed;
        }
        EXPECT_EQ(listed, __builtin_popcount(o.l1Mask));
        EXPECT_DOUBLE_EQ(std::round(o.start.seconds), 518400.0);
    }
    EXPECT_EQ(l1All, 6);
    EXPECT_EQ(l2All, 10);
    EXPECT_EQ(l1Any, 6);
    EXPECT_GT(common[0], 100);
    EXPECT_NE(sv, 0);
    EXPECT_TRUE(s[0].l1Mask & s[1].l1Mask & sv_bit(sv));
    ASSERT_EQ(mcqobs_summary(s, &n, table, nullptr, nullptr, nullptr, nullptr, nullptr, 12, &sv), 0);
    EXPECT_EQ(sv, 12);

    // Every satellite below the mask: no epoch used, the files named in the log with the
    // satellites left out.
    ph_set_elevation_mask(89.0f);
    log_set_level(10);
    const int rc = mcqobs_summary(s, &n, table, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &sv);
    log_close();
    std::ifstream in(Path("ferrix.log"));
    std::stringstream text;
    text << in.rdbuf();
    if (rc == 0) {
        EXPECT_EQ(s[0].counts[0], 0);
        EXPECT_NE(text.str().find("Fewer than 4 satellites above the elevation mask in"), std::string::npos);
        EXPECT_NE(text.str().find("Satellites with observations left out in"), std::string::npos);
        // No satellite qualifies as the reference: said so, and the choice 0 logged all the same.
        EXPECT_EQ(sv, 0);
        EXPECT_NE(text.str().find("No reference satellite"), std::string::npos);
        EXPECT_NE(text.str().find("Reference satellite: 0"), std::string::npos);
    } else {
        EXPECT_EQ(mcdb_last_error(), 26);
        EXPECT_NE(text.str().find("No epoch with observations in the processing span."), std::string::npos);
    }
}

// What the reader hands the differencing of a pair agrees with the phase store's usable masks of
// the two files: a satellite's observable is usable in the pair exactly when it is usable in both,
// also after an edit removes an observable in one file.
TEST_F(EpochReader, ObservablesUsableInBothFilesAreThoseOfTheUsableMasks)
{
    // A walked epoch is a copy: its satellite table still points into the reader's buffers.
    auto entry = [](const ObsEpoch& e, int sv) -> const SvObs* {
        for (int j = 0; j < e.count; ++j)
            if (e.entries[j].sv == sv) return &e.entries[j];
        return nullptr;
    };
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    std::int32_t error = 0;
    std::vector<Walked> forward = walk(1, &error);
    ASSERT_GT(forward.size(), 3u);
    // Remove the C code and the L2 phase of the first common satellite in the second file at the
    // second epoch, then walk again.
    const ObsEpoch& e1 = forward[1].epochs[1];
    int edited = 0;
    for (int sv = 1; sv <= 32 && !edited; ++sv)
        if (entry(forward[1].epochs[0], sv) && entry(e1, sv)) edited = sv;
    ASSERT_NE(edited, 0);
    GpsTime at = e1.time;
    ASSERT_EQ(ph_remove_observable(2, static_cast<std::int16_t>(edited), &at, 12), 0);
    ASSERT_EQ(ph_remove_observable(2, static_cast<std::int16_t>(edited), &at, 21), 0);
    mcepocio_release_epochs();
    ASSERT_EQ(mcepocio_load_epochs(ids, 2, nullptr, nullptr, 0, 0, false), 0);
    forward = walk(1, &error);
    ASSERT_GT(forward.size(), 3u);

    CursorSet* sets[2] = {ph_cursor_set_open(1), ph_cursor_set_open(2)};
    ASSERT_TRUE(sets[0] && sets[1]);
    int compared = 0;
    for (std::size_t k = 0; k < forward.size(); ++k) {
        const Walked& w = forward[k];
        std::uint32_t masks[33];
        ASSERT_EQ(ph_usable_masks(sets[0], sets[1], &w.epochs[0].time, masks), 0);
        for (int sv = 1; sv <= 32; ++sv) {
            const SvObs* a = entry(w.epochs[0], sv);
            const SvObs* b = entry(w.epochs[1], sv);
            if (!a || !b) continue;
            SCOPED_TRACE(testing::Message() << "epoch " << w.ms << " satellite " << sv);
            std::uint32_t pair = 0;
            if (a->l1Flags & b->l1Flags & SVOBS_PHASE) pair |= PH_USE_L1_PHASE;
            if (a->l2Flags & b->l2Flags & SVOBS_PHASE) pair |= PH_USE_L2_PHASE;
            if (a->l1Flags & b->l1Flags & SVOBS_CA_CODE) pair |= PH_USE_C1;
            if (a->l1Flags & b->l1Flags & SVOBS_P_CODE) pair |= PH_USE_P1;
            if (a->l2Flags & b->l2Flags & SVOBS_CA_CODE) pair |= PH_USE_C2;
            if (a->l2Flags & b->l2Flags & SVOBS_P_CODE) pair |= PH_USE_P2;
            const std::uint32_t kept =
                PH_USE_L1_PHASE | PH_USE_L2_PHASE | PH_USE_C1 | PH_USE_P1 | PH_USE_C2 | PH_USE_P2;
            EXPECT_EQ(masks[sv] & kept, pair);
            if (k == 1 && sv == edited) {
                EXPECT_EQ(pair & (PH_USE_C1 | PH_USE_L2_PHASE), 0u);
                EXPECT_NE(pair & PH_USE_L1_PHASE, 0u);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
    ph_cursor_set_close(sets[0]);
    ph_cursor_set_close(sets[1]);
}

}  // namespace epoch_reader_test

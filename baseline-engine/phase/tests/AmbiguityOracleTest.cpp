// Randomised maps and estimates read back through ambiguity tables, every observable under every
// phase model, against the reads a python3 model of the tables computes from the same maps.
#include "PhaseObsFixture.h"

#include "baseline-engine/phase/ph_sslip.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ambiguity_oracle_test {

using namespace phase_obs_fixture;

// Each run draws maps and estimates from one seed and writes them, with the queries, to a text
// file. The library's reads are kept in the order of the queries, and the script's printed lines
// are matched to them by position alone, so a change to the order of loops or fields here needs
// the same change in the script.
class AmbiguityOracleTest : public PhaseObsTest {
protected:
    void TearDown() override
    {
        // Contexts go before the base fixture is torn down. The list is emptied because the tests
        // call TearDown themselves and the framework calls it once more at the end, which would
        // otherwise free them twice.
        for (PhaseContext* c : contexts) ph_context_free(c);
        contexts.clear();
        PhaseObsTest::TearDown();
    }
    PhaseContext* context(std::int32_t file, std::int16_t observable)
    {
        // The same span is written to the script as the line "window 0 3600"; the two must stay
        // equal.
        const GpsTime a = T(0), b = T(3600);
        PhaseContext* c = ph_context_create(&a, &b, observable, 1, file, 0, 0);
        EXPECT_NE(c, nullptr);
        contexts.push_back(c);
        return c;
    }

    // One file of six satellites with random outages of both phases and of L2 alone, estimates of
    // every map observable on random spans of the pairs with the reference, and random offsets.
    void scenario(std::int32_t file, std::mt19937& rng, std::ostream& dump, std::vector<std::uint8_t>& others,
                  std::uint8_t& reference)
    {
        const std::vector<std::int16_t> svs = {2, 4, 6, 8, 10, 12};
        std::uniform_real_distribution<double> u(0.0, 1.0);
        // Rounds a random time down to the 30 s grid: with 60, 3300 and a draw of 0.51, 1712.4
        // becomes 1710. Multiples of 30 are exact doubles, so the lookups in the outage sets below
        // can compare for equality.
        auto epoch = [&](double from, double to) { return 30.0 * std::floor((from + u(rng) * (to - from)) / 30.0); };
        std::map<std::int16_t, SvPlan> plan;
        for (std::int16_t sv : svs) {
            std::set<double> lost, noL2;
            // Truncation gives 0, 1 or 2 outages. They may overlap, as the set merges repeated
            // epochs.
            for (int k = 0, n = static_cast<int>(u(rng) * 3); k < n; ++k) {
                const double s = epoch(60, 3300);
                // The end is drawn afresh on each pass and lies 60 to 300 s after the start, so an
                // outage takes out at least two epochs and at most ten.
                for (double x = s; x < s + epoch(30, 300) + 30; x += 30) lost.insert(x);
            }
            for (int k = 0, n = static_cast<int>(u(rng) * 3); k < n; ++k) {
                const double s = epoch(60, 3300);
                for (double x = s; x < s + epoch(30, 150) + 30; x += 30) noL2.insert(x);
            }
            SvPlan p;
            for (double s : every(0, 3600, 30)) {
                // A full outage wins over a loss of L2 at the same epoch.
                if (lost.count(s)) continue;
                p.seconds.push_back(s);
                if (noL2.count(s)) {
                    Obs o;
                    o.l2 = false;
                    p.special[s] = o;
                }
            }
            plan[sv] = p;
        }
        loadFile(file, plan);
        reference = static_cast<std::uint8_t>(svs[static_cast<std::size_t>(u(rng) * 6)]);
        others.clear();
        for (std::int16_t sv : svs)
            if (sv != reference) others.push_back(static_cast<std::uint8_t>(sv));
        // The query order is independent of satellite number; the query line carries this same
        // order, which ties each row to its satellite.
        std::shuffle(others.begin(), others.end(), rng);

        PhaseContext* byObservable[5] = {nullptr, context(file, 1), context(file, 2), context(file, 3),
                                         context(file, 4)};
        for (std::uint8_t s : others) {
            // The pair is stored in the order first asked: half of them reference first.
            const bool reversed = u(rng) < 0.5;
            const std::int16_t a = reversed ? reference : s, b = reversed ? s : reference;
            // Asked for before any estimate is drawn, so the orientation is settled first and a
            // pair exists even where the loop below skips the observable.
            for (std::int16_t obs = 1; obs <= 3; ++obs) ph_context_map(byObservable[obs], a, b);
            for (std::int16_t obs = 1; obs <= 4; ++obs) {
                if (u(rng) < 0.35) continue;
                PhaseContext* c = byObservable[obs];
                PhaseMap* m = ph_context_map(c, a, b);
                if (!m) continue;
                // Asked either way round: the context stores the value in the map's orientation.
                const std::int16_t x = u(rng) < 0.5 ? a : b, y = x == a ? b : a;
                for (MapSpan* sp = m->head; sp; sp = sp->next) {
                    if (u(rng) < 0.3) continue;
                    // The calls get copies by pointer, which keeps the span's own ends out of
                    // their reach; the copies are set again before the second call.
                    GpsTime ws = sp->start, we = sp->end;
                    // A whole number from -30 to 30, with a second value mostly between -5 and 0
                    // and, one time in five, between 1 and 6. The order of draws within the call
                    // is the compiler's choice, which does no harm because the script is given the
                    // stored results, not the seed.
                    if (u(rng) < 0.5)
                        ASSERT_EQ(ph_context_set_ambiguities(c, &ws, &we, x, y, std::round(60 * u(rng) - 30),
                                                             -5 * u(rng) + (u(rng) < 0.2 ? 6 : 0), 0, 0, 0),
                                  0);
                    ws = sp->start;
                    we = sp->end;
                    if (u(rng) < 0.8)
                        ASSERT_EQ(ph_context_set_float_ambiguity(c, &ws, &we, x, y, 60 * u(rng) - 30, 2 * u(rng), 0,
                                                                 0, 0),
                                  0);
                    // Offsets are written straight into the record before the dump, so both sides
                    // see them. A span without a record is passed over here and in the dump alike.
                    if (SpanAmbiguity* r = ph_span_ambiguity(sp, obs, 0))
                        for (AmbiguitySlot& slot : r->slot) {
                            slot.offset = 10 * u(rng) - 5;
                            slot.reserved = u(rng);
                        }
                }
            }
        }
        // The records of all four observables are reached through the first context's table, which
        // relies on the contexts of one file sharing their maps.
        const PhaseSvTable* table = byObservable[1]->sv_table;
        char line[512];
        for (std::int16_t i = 0; i < table->count; ++i) {
            const PhaseSvEntry& e = table->entries[i];
            for (int slot = 0; slot < PH_SLOTS; ++slot) {
                if (!e.maps[slot]) continue;
                dump << "map " << int(e.sv1) << " " << int(e.sv2) << " " << slot << "\n";
                for (MapSpan* sp = e.maps[slot]->head; sp; sp = sp->next) {
                    std::snprintf(line, sizeof line, "span %.3f %.3f\n", sp->start.seconds, sp->end.seconds);
                    dump << line;
                    for (std::int16_t obs = 1; obs <= 4; ++obs) {
                        const SpanAmbiguity* r = ph_span_ambiguity(sp, obs, 0);
                        if (!r) continue;
                        dump << "rec " << obs;
                        for (const AmbiguitySlot& k : r->slot) {
                            // Seventeen significant digits bring a double back exactly, so the
                            // script starts from the same values as the library.
                            std::snprintf(line, sizeof line, " %.17g %.17g %.17g %.17g %d %d", k.offset, k.reserved,
                                          k.estimate, k.quality, int(k.flags), int(k.window_id));
                            dump << line;
                        }
                        dump << "\n";
                    }
                }
            }
        }
    }

    void run(std::int32_t mode, unsigned seed)
    {
        ph_set_ambiguity_mode(mode, 3);
        std::mt19937 rng(seed);
        std::ostringstream dump, reads;
        std::vector<std::uint8_t> others;
        std::uint8_t reference = 0;
        scenario(1, rng, dump, others, reference);
        // A fatal assertion inside scenario only leaves scenario, so the failure has to be checked
        // here.
        if (HasFatalFailure()) return;
        dump << "mode " << mode << "\nwindow 0 3600\n";
        // Times become 10 * tick + 5, from -95 to 3705 s, so some fall outside the window. Ending
        // in 5, they never meet a 30 s epoch.
        std::uniform_int_distribution<int> tick(-10, 370);
        std::vector<std::vector<double>> got;
        std::vector<int> selects;
        for (std::int32_t model : {3, 4, 5}) {
            ph_set_ambiguity_mode(mode, model);
            for (std::int16_t obs = 1; obs <= 5; ++obs) {
                PhaseContext* c = context(1, obs);
                dump << "query " << obs << " " << model << " " << int(reference) << " " << others.size();
                for (std::uint8_t s : others) dump << " " << int(s);
                const std::int16_t r =
                    ph_ambiguity_select(c, others.data(), static_cast<std::int16_t>(others.size()), reference, 12);
                selects.push_back(r);
                dump << "\ntimes";
                std::vector<double> times;
                // Times are drawn and written even when the selection failed, which keeps the
                // random sequence independent of its result. The script must print no rows for
                // such a query.
                for (int k = 0; k < 30; ++k) times.push_back(10.0 * tick(rng) + 5.0);
                for (double t : times) dump << " " << t;
                dump << "\n";
                if (r != 0) continue;
                for (double t : times) {
                    std::vector<AmbiguityValue> v(others.size());
                    std::int16_t n = 0;
                    const GpsTime at = T(t);
                    ASSERT_EQ(ph_ambiguity_query(c, &at, v.data(), &n, nullptr, nullptr), 0);
                    // One row per satellite, satellites within a time and times within a query.
                    // Fields 0 and 6, filled and float_present, are counted by index further down.
                    for (const AmbiguityValue& a : v)
                        got.push_back({double(a.filled), a.float_offset, a.float_reserved, a.float_estimate,
                                       a.float_quality, double(a.float_window_id), double(a.float_present),
                                       a.fixed_offset, a.fixed_reserved, a.fixed_estimate, a.fixed_quality,
                                       double(a.fixed_window_id), double(a.fixed_present)});
                }
            }
        }
        suite_testing::TempDir dir;
        const std::string path = dir.path() + "/maps.txt";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the script opens it.
        std::ofstream(path) << dump.str();
        const std::string command =
            "/usr/bin/python3 " + std::string(SUITE_TEST_DATA) + "/ambiguity_oracle.py " + path;
        std::string out;
        if (std::FILE* p = popen(command.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            // The output is read to its end before the exit status is taken, as a script blocked
            // on a full pipe would never finish.
            ASSERT_EQ(pclose(p), 0);
        }
        std::istringstream in(out);
        std::string line;
        std::size_t row = 0, query = 0;
        int filled = 0, combined = 0;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            if (line.rfind("select", 0) == 0) {
                std::string word;
                int expected = 0;
                l >> word >> expected;
                ASSERT_LT(query, selects.size());
                EXPECT_EQ(selects[query], expected) << "query " << query;
                ++query;
                continue;
            }
            ASSERT_LT(row, got.size());
            const std::vector<double>& g = got[row];
            for (std::size_t k = 0; k < g.size(); ++k) {
                double e = 0;
                l >> e;
                EXPECT_NEAR(g[k], e, 1e-9) << "seed " << seed << " row " << row << " field " << k;
            }
            filled += g[0] != 0 ? 1 : 0;
            combined += g[6] != 0 ? 1 : 0;
            ++row;
        }
        // Catches a script that printed too few lines, or none because it could not be started.
        EXPECT_EQ(query, selects.size());
        EXPECT_EQ(row, got.size());
        // The scenarios must reach both filled and empty reads to mean anything.
        EXPECT_GT(filled, 0);
        EXPECT_GT(combined, 0);
        EXPECT_LT(filled, static_cast<int>(row));
    }
    std::vector<PhaseContext*> contexts;
};

TEST_F(AmbiguityOracleTest, ModeOneReadsAgreeWithThePythonModel)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // The framework has already run SetUp, so each pass first tears down what stands and then
        // builds a fresh fixture; the last one is left to the framework.
        TearDown();
        SetUp();
        run(1, seed);
        if (HasFailure()) break;
    }
}

TEST_F(AmbiguityOracleTest, ModeTwoReadsAgreeWithThePythonModel)
{
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        run(2, seed);
        if (HasFailure()) break;
    }
}

}  // namespace ambiguity_oracle_test

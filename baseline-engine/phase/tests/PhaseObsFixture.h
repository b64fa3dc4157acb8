#pragma once
// A store, an observation map and satellite control for the tests of the observation map, its
// queries and the query contexts, with helpers that load synthetic epochs.
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace phase_obs_fixture {

inline constexpr std::int16_t WEEK = 1800;

inline GpsTime T(double seconds, std::int16_t week = WEEK) { return GpsTime{week, {}, seconds}; }

// What a receiver reports for one satellite at one epoch.
struct Obs {
    double elevation = 45.0;
    double azimuth = 120.0;
    bool l1 = true, l1Full = true, l1Break = false, c1 = true, p1 = false;
    bool l2 = true, l2Full = true, l2Break = false, c2 = false, p2 = true, x2 = false;
};

inline std::int16_t addEpoch(FileLoader* loader, const GpsTime& t, const GpsTime& previous, std::int16_t sv,
                             const Obs& o = {}, int gapCheck = 1)
{
    return ph_loader_add_epoch(loader, &t, &previous, sv, o.azimuth, o.elevation, o.l1, o.l1Full, o.l1Break, o.c1,
                               o.p1, o.l2, o.l2Full, o.l2Break, o.c2, o.p2, o.x2, gapCheck);
}

// Per satellite the seconds at which it is observed, with an optional per-epoch override. The
// file's epochs are the union of all satellites' seconds.
struct SvPlan {
    std::vector<double> seconds;
    std::map<double, Obs> special;
};

inline void loadFile(std::int32_t fileId, const std::map<std::int16_t, SvPlan>& plan, int gapCheck = 1,
                     bool build = true)
{
    std::set<double> epochs;
    for (const auto& [sv, p] : plan) epochs.insert(p.seconds.begin(), p.seconds.end());
    FileLoader* loader = ph_loader_create(fileId, "site.obs");
    ASSERT_NE(loader, nullptr);
    GpsTime previous{};
    for (double s : epochs) {
        const GpsTime t = T(s);
        for (const auto& [sv, p] : plan) {
            bool has = false;
            for (double x : p.seconds) has = has || x == s;
            if (!has) continue;
            auto it = p.special.find(s);
            ASSERT_EQ(addEpoch(loader, t, previous, sv, it == p.special.end() ? Obs{} : it->second, gapCheck), 0);
        }
        previous = t;
    }
    ph_loader_free(loader);
    if (build) {
        ASSERT_EQ(ph_obsmp_build_maps(fileId), 0);
    }
}

inline std::vector<double> every(double from, double to, double step)
{
    std::vector<double> v;
    for (double s = from; s <= to + 1e-9; s += step) v.push_back(s);
    return v;
}

// The spans of a map as (start, end) seconds.
inline std::vector<std::pair<double, double>> spans(const PhaseMap* map)
{
    std::vector<std::pair<double, double>> out;
    for (const MapSpan* s = map ? map->head : nullptr; s; s = s->next) out.emplace_back(s->start.seconds, s->end.seconds);
    return out;
}

inline PhaseMap* undiffMap(std::int32_t fileId, std::int16_t sv, std::int16_t slot)
{
    std::int16_t o = 1;
    PhaseSvTable* t = ph_index_sv_table(ph_store().single, 0, fileId, 0, &o, 0);
    return t ? ph_sv_table_map(t, 0, slot, sv, 0, &o, 0) : nullptr;
}

// The engine's log written to a file of the test's own folder, with the engine's resource texts
// loaded; the log and the texts are reset when it goes.
class EngineLogFile {
public:
    EngineLogFile()
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        log_set_file_name(path_.c_str());
        EXPECT_EQ(log_open(LOG_REPLACE | LOG_COMMIT), 0);
    }
    ~EngineLogFile()
    {
        log_reset_state();
        res_string_reset_state();
    }
    // Closes the log and answers what it holds.
    std::string text()
    {
        log_close();
        std::stringstream out;
        out << std::ifstream(path_).rdbuf();
        return out.str();
    }

private:
    suite_testing::TempDir dir_;
    std::string path_ = dir_.file("ferrix.log");
};

class PhaseObsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gpstime_reset_state();
        gps_time_tolerance = 0.02;
        ASSERT_EQ(ph_create(1), 0);
        ASSERT_EQ(ph_obsmp_create(), 0);
        ASSERT_EQ(ph_svctl_create(), 0);
        ph_set_elevation_mask(10.0f);
    }
    void TearDown() override
    {
        if (ph_exists()) ph_destroy();
        if (ph_obsmp_get()) ph_obsmp_destroy();
        ph_svctl_reset_state();
        ph_gambi_reset_state();
        ph_selection_reset();
        gpstime_reset_state();
    }
};

}  // namespace phase_obs_fixture

#pragma once
// A test database of observation files and segments for the static planning and processing, on
// the observables database's own test fixture, with every table of the static modules freed after
// each test.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"
#include "baseline-engine/util/progress.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace static_test {

inline GpsTime At(double seconds, std::int16_t week = 2000)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = week;
    t.seconds = seconds;
    return t;
}

class StaticTest : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        projinfo_set(&block);
        blpcntl_reset_state();
        statnet_free_all();
        OpenNew();
    }
    void TearDown() override
    {
        statnet_free_all();
        stblsol_reset_state();
        blpcntl_reset_state();
        // A progress window an absolute positioning opened does not outlive the test.
        progress_reset_state();
        log_reset_state();
        McdbTest::TearDown();
    }
    // A file with the epoch interval (seconds) and a path of its own.
    void AddFile(std::uint32_t id, double interval = 15, const std::string& path = "")
    {
        const std::string p = path.empty() ? "/data/File" + std::to_string(id) + ".DAT" : path;
        ASSERT_EQ(mccdbo_create(id, p.c_str()), id);
        const GpsTime s = At(0), e = At(86400);
        const std::int32_t counters[5] = {};
        ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, static_cast<std::int16_t>(interval * 10), 0, counters, false,
                                false),
                  0);
    }
    // A segment of the file at the station; with a position (earth-centred, class 100) stored
    // with it when x, y, z are given.
    std::int32_t AddSegment(std::uint32_t file, const char* station, double start, double end, std::uint8_t kind = 0,
                            bool flagged = false, const double* xyz = nullptr)
    {
        if (station[0]) {
            // The station record the segment's name refers to.
            McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
            if (!stations) return 0;
            if (!mcdbstn_find_by_name(stations, station)) mcdbstn_new(stations, station);
            mcdbstn_close(stations);
        }
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
        if (!set) return 0;
        const GpsTime s = At(start), e = At(end);
        McdbNode* node = mcdbseg_new(set, &s);
        const std::int32_t flags = flagged ? SEGMENT_NO_PAIRING : 0;
        char name[21] = {};
        std::snprintf(name, sizeof name, "%s", station);
        mcdbseg_set_field(node, 8, &e);
        mcdbseg_set_field(node, 4, &flags);
        mcdbseg_set_field(node, 1, &kind);
        mcdbseg_set_field(node, 6, name);
        mcdbseg_write(set, node);
        if (xyz) {
            PositionRecord p{};
            p.time = s;
            p.qualityClass = 100;
            p.x = xyz[0];
            p.y = xyz[1];
            p.z = xyz[2];
            p.sigma = 1.0;
            mcdbseg_set_field(node, 27, &p);
        }
        std::int32_t id = 0;
        mcdbseg_get_field(node, 0, &id);
        mcdbseg_close(set);
        if (station[0]) {
            // The segment is an occupation of its station.
            McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
            McdbNode* st = stations ? mcdbstn_find_by_name(stations, station) : nullptr;
            if (st) {
                mcdbstn_set_field(st, 13, &id);
                mcdbstn_write(stations, st);
            }
            if (stations) mcdbstn_close(stations);
        }
        return id;
    }
    std::string LogText() const
    {
        std::ifstream in(Path("ferrix.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void OpenLog(int level = 10)
    {
        log_set_file_name(Path("ferrix.log").c_str());
        log_set_level(level);
        ASSERT_EQ(log_open(LOG_REPLACE), 0);
    }
};

}  // namespace static_test

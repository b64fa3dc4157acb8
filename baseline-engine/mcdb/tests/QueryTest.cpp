#include "McdbFixture.h"

#include "baseline-engine/crstcntl/stsegmap.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbiobf.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbsol.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/darray.h"
#include "testing/CommandOutput.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace mcdb_test {

namespace {

GpsTime QAt(double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = 2000;
    t.seconds = seconds;
    return t;
}

struct Seg {
    double start, end;
    std::int32_t flags;
    std::uint8_t kind;
    const char* station;
    float height;
};

// A file of segments; each segment is an occupation of its station (made when new). Their ids.
std::vector<std::uint32_t> AddQueryFile(std::uint32_t file, const std::vector<Seg>& segs)
{
    std::vector<std::uint32_t> ids;
    EXPECT_EQ(mccdbo_create(file, ("/data/q" + std::to_string(file) + ".dat").c_str()), file);
    for (const Seg& s : segs) {
        McdbRecordSet* set = mcdbseg_open(static_cast<std::int32_t>(file), MCDB_WRITE);
        const GpsTime a = QAt(s.start), b = QAt(s.end);
        McdbNode* node = mcdbseg_new(set, &a);
        mcdbseg_set_field(node, 8, &b);
        mcdbseg_set_field(node, 4, &s.flags);
        mcdbseg_set_field(node, 1, &s.kind);
        mcdbseg_set_field(node, 6, s.station);
        AntennaBlock antenna{};
        antenna.heightKind = ANTENNA_VERTICAL;
        antenna.measuredHeight = s.height;
        mcdbseg_set_field(node, 10, &antenna);
        mcdbseg_write(set, node);
        std::int32_t id = 0;
        mcdbseg_get_field(node, 0, &id);
        mcdbseg_close(set);
        ids.push_back(static_cast<std::uint32_t>(id));
        McdbRecordSet* stations = mcdbstn_open(-1, MCDB_WRITE);
        McdbNode* st = mcdbstn_find_by_name(stations, s.station);
        if (!st) st = mcdbstn_new(stations, s.station);
        mcdbstn_set_field(st, 13, &id);
        mcdbstn_write(stations, st);
        mcdbstn_close(stations);
    }
    return ids;
}

PositionRecord Xyz(double x, double y, double z, std::int16_t cls, double sigma)
{
    PositionRecord p{};
    p.x = x;
    p.y = y;
    p.z = z;
    p.qualityClass = cls;
    p.sigma = sigma;
    return p;
}

void AddSegmentPosition(std::uint32_t segment, const PositionRecord& p)
{
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_WRITE);
    McdbNode* node = mcdbseg_find_by_key(set, static_cast<std::int32_t>(segment));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(mcdbseg_set_field(node, 27, &p), 0);
    mcdbseg_write(set, node);
    mcdbseg_close(set);
}

}  // namespace

class McdbQueries : public McdbTest {};

TEST_F(McdbQueries, StationPositionsFillEmptyGeodeticPartsAndKeepTheSolvedFlagApart)
{
    OpenNew();
    AddQueryFile(1, {{0, 100, 0, 0, "P1", 1.5f}});
    // Latitude and longitude 0 with X, Y, Z set: computed on reading, against an outside conversion.
    const PositionRecord stored = Xyz(-2694044.0, -4293642.0, 3857878.0, 90, 0.01);
    ASSERT_EQ(mcdbutil_set_station_position("P1", &stored, true), 0);
    PositionRecord p{};
    bool given = false;
    ASSERT_EQ(mcdbutil_station_position("P1", &p, &given), 0);
    EXPECT_TRUE(given);
    std::istringstream oracle(
        suite_testing::CommandOutput("echo -- '-2694044.0 -4293642.0 3857878.0' | sed 's/^-- //' | CartConvert -r -p 12"));
    double lat = 0, lon = 0, h = 0;
    EXPECT_TRUE(oracle >> lat >> lon >> h);
    EXPECT_NEAR(p.latitude * 180 / M_PI, lat, 1e-9);
    EXPECT_NEAR(p.longitude * 180 / M_PI - 360, lon, 1e-9);
    EXPECT_NEAR(p.height, h, 1e-4);
    // Solved: refused while the flag is clear although the field holds a position; a null position
    // changes only the flag.
    PositionRecord solved = Xyz(1, 2, 3, 150, 0.02);
    solved.latitude = 0.5;
    solved.longitude = 0.5;
    ASSERT_EQ(mcdbutil_set_station_solved("P1", &solved, false), 0);
    EXPECT_EQ(mcdbutil_station_solved("P1", &p), -1);
    ASSERT_EQ(mcdbutil_set_station_solved("P1", nullptr, true), 0);
    ASSERT_EQ(mcdbutil_station_solved("P1", &p), 0);
    EXPECT_EQ(p.qualityClass, 150);
    std::int16_t flags = 0;
    ASSERT_EQ(mcdbutil_station_flags("P1", &flags), 0);
    EXPECT_EQ(flags, STATION_SOLVED);
    ASSERT_EQ(mcdbutil_set_station_flags("P1", 8), 0);
    EXPECT_EQ(mcdbutil_station_solved("P1", &p), -1);
    // Unknown stations fail and leave no set open.
    EXPECT_EQ(mcdbutil_station_flags("NOPE", &flags), -1);
    EXPECT_EQ(mcdbutil_station_point_id("NOPE"), 0);
    EXPECT_EQ(mcdbutil_set_station_solved("NOPE", nullptr, true), -1);
    char name[21] = "x";
    EXPECT_EQ(mcdbutil_first_station_name(name), 0);
    EXPECT_STREQ(name, "P1");
    EXPECT_EQ(mcdbutil_first_station_name(nullptr), -1);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbQueries, TheMarkPositionComesFromTheStationOrElseFromTheBestSegmentPositionLowered)
{
    OpenNew();
    const auto a = AddQueryFile(1, {{0, 100, 0, 0, "HIGH", 1.5f}});
    const auto b = AddQueryFile(2, {{0, 100, 0, 0, "LOW", 2.0f}, {200, 300, SEGMENT_NO_PAIRING, 0, "LOW", 2.0f}});
    // A class 90 given position is the answer, whatever the segments hold.
    const PositionRecord high = Xyz(1e6, 2e6, 3e6, 90, 0.5);
    ASSERT_EQ(mcdbutil_set_station_position("HIGH", &high, true), 0);
    AddSegmentPosition(a[0], Xyz(4e6, 5e6, 6e6, 200, 0.001));
    PositionRecord best{};
    ASSERT_EQ(mcdbutil_station_mark_position("HIGH", &best), 0);
    EXPECT_EQ(best.qualityClass, 90);
    EXPECT_DOUBLE_EQ(best.x, 1e6);
    // Equal class and sigma: the first stays; a strictly smaller sigma wins; an excluded segment
    // gives nothing.
    const double X = -2694044.0, Y = -4293642.0, Z = 3857878.0;
    AddSegmentPosition(b[0], Xyz(X, Y, Z, 180, 0.02));
    AddSegmentPosition(b[0], Xyz(X + 1, Y, Z, 180, 0.02));
    AddSegmentPosition(b[1], Xyz(X + 5, Y, Z, 250, 0.001));
    PositionRecord segmentBest{};
    ASSERT_EQ(mcdbutil_segment_best_position(b[0], &segmentBest), 0);
    EXPECT_DOUBLE_EQ(segmentBest.x, X);
    ASSERT_EQ(mcdbutil_segment_best_position(b[1], &segmentBest), 0);
    EXPECT_EQ(segmentBest.qualityClass, 0);
    EXPECT_DOUBLE_EQ(segmentBest.sigma, 100000.0);
    ASSERT_EQ(mcdbutil_station_mark_position("LOW", &best), 0);
    EXPECT_EQ(best.qualityClass, 180);
    // Lowered by the antenna's 2 m: X, Y, Z by the offset, the height by the vertical height.
    EXPECT_NEAR(std::hypot(std::hypot(X - best.x, Y - best.y), Z - best.z), 2.0, 1e-5);
    PositionRecord raw = Xyz(X, Y, Z, 180, 0.02);
    mcdbutil_fill_geodetic(&raw);
    EXPECT_NEAR(best.height, raw.height - 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(best.latitude, raw.latitude);
    EXPECT_EQ(mcdbutil_station_mark_position("NOPE", &best), -1);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbQueries, SegmentQueriesAnswerByIdAndFailWithTheirOwnValues)
{
    OpenNew();
    // 0-100, 100-200 (touching), excluded 200-300, 300-400, a gap, 500-600.
    const auto ids = AddQueryFile(1, {{0, 100, 0, 0, "S", 1.0f},
                                      {100, 200, 0, 2, "S", 1.1f},
                                      {200, 300, SEGMENT_NO_PAIRING, 1, "S", 1.2f},
                                      {300, 400, 0, 3, "T", 1.3f},
                                      {500, 600, 0, 0, "T", 1.4f}});
    EXPECT_EQ(mcdbutil_segment_at_time(1, QAt(350)), ids[3]);
    EXPECT_EQ(mcdbutil_segment_at_time(1, QAt(450)), 0u);
    EXPECT_EQ(mcdbutil_segment_kind(ids[1]), 2);
    EXPECT_EQ(mcdbutil_segment_kind(9999), 255);
    EXPECT_EQ(mcdbutil_segment_file(ids[4]), 1u);
    EXPECT_EQ(mcdbutil_segment_file(9999), 0u);
    EXPECT_DOUBLE_EQ(mcdbutil_segment_duration(ids[0]), 100.0);
    EXPECT_DOUBLE_EQ(mcdbutil_segment_duration(9999), -1.0);
    EXPECT_STREQ(mcdbutil_segment_station(ids[3], nullptr), "T");
    EXPECT_EQ(mcdbutil_segment_station(9999, nullptr), nullptr);
    const std::int32_t chain = 6;
    {
        McdbRecordSet* set = mcdbseg_open(-1, MCDB_WRITE);
        McdbNode* node = mcdbseg_find_by_key(set, static_cast<std::int32_t>(ids[2]));
        mcdbseg_set_field(node, 5, &chain);
        mcdbseg_write(set, node);
        mcdbseg_close(set);
    }
    EXPECT_EQ(mcdbutil_segment_field5(ids[2]), chain);
    EXPECT_EQ(mcdbutil_segment_field5(ids[1]), 0);
    EXPECT_EQ(mcdbutil_segment_field5(9999), 0);
    ASSERT_EQ(mcdbutil_set_segment_point(ids[0], 4711), 0);
    EXPECT_EQ(mcdbutil_segment_point(ids[0]), 4711);
    EXPECT_EQ(mcdbutil_set_segment_point(9999, 1), -1);
    GpsTime s{};
    EXPECT_EQ(mcdbutil_segment_start(ids[0], nullptr), -1);
    // Neighbours in segment order, none at the ends.
    EXPECT_EQ(mcdbutil_previous_segment(ids[0]), 0u);
    EXPECT_EQ(mcdbutil_next_segment(ids[0]), ids[1]);
    EXPECT_EQ(mcdbutil_previous_segment(ids[4]), ids[3]);
    EXPECT_EQ(mcdbutil_next_segment(ids[4]), 0u);
    EXPECT_EQ(mcdbutil_next_segment(ids[2]), ids[3]);
    EXPECT_EQ(mcdbutil_previous_segment(9999), 0u);
    // Overlaps: touching ends count, a segment overlaps itself with its own span.
    GpsTime e{};
    EXPECT_EQ(mcdbutil_segments_overlap(ids[0], ids[1], &s, &e), 1);
    EXPECT_DOUBLE_EQ(s.seconds, 100);
    EXPECT_EQ(mcdbutil_segments_overlap(ids[3], ids[3], &s, &e), 1);
    EXPECT_DOUBLE_EQ(e.seconds, 400);
    EXPECT_EQ(mcdbutil_segments_overlap(ids[0], ids[3], &s, &e), 0);
    EXPECT_EQ(mcdbutil_segments_overlap(ids[0], 9999, &s, &e), 0);
    // Counts from the segment holding the start while segments overlap; an excluded one is
    // skipped without ending the walk, and so is a gap while the next segment still overlaps; a
    // start in a gap counts nothing.
    struct Count {
        double start, end;
        std::int32_t expected;
    };
    for (const Count& c : {Count{50, 350, 3}, Count{50, 150, 2}, Count{450, 600, 0}, Count{50, 550, 4},
                           Count{550, 560, 1}}) {
        EXPECT_EQ(mcdbutil_count_segments_from(1, QAt(c.start), QAt(c.end)), c.expected) << c.start << " " << c.end;
    }
    EXPECT_EQ(mcdbutil_count_segments_from(7, QAt(0), QAt(10)), -1);
    // Antennas of the active segments from the time on, at most the count given.
    AntennaBlock antennas[5]{};
    std::int32_t n = 2;
    ASSERT_EQ(mcdbutil_segment_antennas_from(1, QAt(10), antennas, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(antennas[1].measuredHeight, 1.1f);
    n = 5;
    ASSERT_EQ(mcdbutil_segment_antennas_from(1, QAt(150), antennas, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_FLOAT_EQ(antennas[1].measuredHeight, 1.3f);
    n = 5;
    ASSERT_EQ(mcdbutil_segment_antennas_from(1, QAt(450), antennas, &n), 0);
    EXPECT_EQ(n, 0);
    AntennaBlock changed = antennas[0];
    changed.measuredHeight = 9.0f;
    ASSERT_EQ(mcdbutil_set_segment_antenna(ids[0], &changed), 0);
    AntennaBlock back{};
    ASSERT_EQ(mcdbutil_segment_antenna(ids[0], &back), 0);
    EXPECT_FLOAT_EQ(back.measuredHeight, 9.0f);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbQueries, StationPairsListOverlapsAndSharedSolutions)
{
    OpenNew();
    const auto a = AddQueryFile(1, {{0, 100, 0, 0, "A", 1.0f}, {200, 300, 0, 1, "A", 1.0f}});
    const auto b = AddQueryFile(2, {{50, 250, 0, 2, "B", 1.0f}});
    EngineList* pairs = list_create();
    ASSERT_EQ(mcdbutil_station_overlaps("A", "B", pairs), 0);
    ASSERT_EQ(list_length(pairs), 2);
    const auto* p = static_cast<SpanPair*>(list_first(pairs, sizeof(SpanPair)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(p->firstSegment), a[0]);
    EXPECT_DOUBLE_EQ(p->start.seconds, 50);
    EXPECT_DOUBLE_EQ(p->end.seconds, 100);
    EXPECT_EQ(p->secondKind, 2);
    p = static_cast<SpanPair*>(list_next(pairs, sizeof(SpanPair)));
    EXPECT_DOUBLE_EQ(p->start.seconds, 200);
    EXPECT_EQ(p->firstKind, 1);
    EXPECT_EQ(mcdbutil_station_overlaps("A", "NOPE", pairs), -1);
    list_destroy(pairs);

    // A kind 4 solution over files 1 and 2 from 60 s: held by a[0] and b[0].
    McdbRecordSet* set = mcdbsol_open(-1, MCDB_WRITE);
    const GpsTime t = QAt(60);
    McdbNode* node = mcdbsol_new(set, &t);
    SolutionSummary s{};
    mcdbsol_get_field(node, 5, &s);
    s.end = QAt(90);
    s.type = 4;
    mcdbsol_set_field(node, 5, &s);
    for (std::int32_t file : {1, 2}) {
        SolutionFileEntry e{};
        e.fileId = file;
        e.qualityClass = 220;
        mcdbsol_set_field(node, 11, &e);
    }
    ASSERT_EQ(mcdbsol_write(set, node), 0);
    mcdbsol_close(set);
    EngineList* shared = list_create();
    ASSERT_EQ(mcdbutil_stations_shared_solutions("A", "B", 3, shared), 0);
    ASSERT_EQ(list_length(shared), 1);
    EXPECT_EQ(*static_cast<std::int32_t*>(list_first(shared, 4)), 1);
    list_clear(shared);
    ASSERT_EQ(mcdbutil_stations_shared_solutions("A", "B", 5, shared), 0);
    EXPECT_EQ(list_length(shared), 0);
    list_destroy(shared);
    SpanPair pair{};
    pair.firstSegment = static_cast<std::int32_t>(a[0]);
    pair.secondSegment = static_cast<std::int32_t>(b[0]);
    EXPECT_EQ(mcdbutil_pair_shares_solution(&pair, QAt(0), QAt(100)), 1);
    EXPECT_EQ(mcdbutil_pair_shares_solution(&pair, QAt(95), QAt(100)), 0);
    pair.firstSegment = static_cast<std::int32_t>(a[1]);
    EXPECT_EQ(mcdbutil_pair_shares_solution(&pair, QAt(0), QAt(300)), 0);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

TEST_F(McdbQueries, TheStationSegmentTableFollowsLoadsRenamesAndMoves)
{
    OpenNew();
    // Two files, four segments: A and B on file 1, A and a roving C on file 2.
    const auto one = AddQueryFile(1, {{0, 100, 0, 0, "A", 1.0f}, {200, 300, 0, 1, "B", 1.0f}});
    const auto two = AddQueryFile(2, {{0, 100, 0, 0, "A", 1.0f}, {200, 300, 0, 2, "C", 1.0f}});
    // The table as the run's log shows it, by text number: what one dump writes.
    struct TextNumbers {
        TextNumbers()
        {
            setenv("GPSHOWVSIDS", "yes", 1);
            res_string_reset_state();
            vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
            log_reset_state();
        }
        ~TextNumbers()
        {
            mcusredt_free();
            log_reset_state();
            unsetenv("GPSHOWVSIDS");
            res_string_reset_state();
            vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        }
    } numbers;
    log_set_file_name(Path("ferrix.log").c_str());
    log_set_level(10);
    // The log is opened again by any trace: the text the dump adds to it.
    auto dump = [this] {
        log_close();
        const std::size_t before = Exists(Path("ferrix.log")) ? suite_testing::readFile(Path("ferrix.log")).size() : 0;
        EXPECT_EQ(log_open(0), 0);
        EXPECT_EQ(mcusredt_dump(), 0);
        log_close();
        return suite_testing::readFile(Path("ferrix.log")).substr(before);
    };
    auto hasKey = [](const char* name) { return stsegmap_has_key(mcusredt_table(), name) == 1; };
    mcusredt_free();
    EXPECT_EQ(mcusredt_dump(), -1);  // no table
    ASSERT_EQ(mcusredt_create(), 0);
    ASSERT_EQ(mcusredt_load_file(1), 0);
    ASSERT_EQ(mcusredt_load_file(2), 0);
    EXPECT_EQ(mcusredt_segment_count("A"), 2);
    EXPECT_EQ(mcusredt_segment_count("B"), 1);
    EXPECT_EQ(mcusredt_segment_count("C"), -1);  // a moving segment is no occupation
    EXPECT_TRUE(hasKey("a") && hasKey("B") && !hasKey("C"));
    // Names in bucket order (a 97, b 98 of 101), ids ascending.
    EXPECT_EQ(dump(), "<20246>\nA:  " + std::to_string(one[0]) + "  " + std::to_string(two[0]) + "  \nB:  " +
                          std::to_string(one[1]) + "  \n");
    // The station's segments as the database holds them (occupations and names).
    auto occupations = [](const char* name) {
        std::vector<std::uint32_t> ids;
        McdbRecordSet* set = mcdbstn_open(-1, MCDB_READ);
        if (McdbNode* n = mcdbstn_find_by_name(set, name)) {
            std::int32_t id = 0;
            for (int f = 8; mcdbstn_get_field(n, f, &id) == 0; f = 9) ids.push_back(static_cast<std::uint32_t>(id));
        }
        mcdbstn_close(set);
        return ids;
    };
    // Rename A to A2: the record, its segments and the table.
    ASSERT_EQ(mcdbutil_rename_station("A", "A2"), 0);
    EXPECT_EQ(mcusredt_segment_count("A"), -1);
    EXPECT_EQ(mcusredt_segment_count("A2"), 2);
    EXPECT_EQ(occupations("A2"), (std::vector<std::uint32_t>{one[0], two[0]}));
    EXPECT_STREQ(mcdbutil_segment_station(one[0], nullptr), "A2");
    EXPECT_STREQ(mcdbutil_segment_station(two[0], nullptr), "A2");
    EXPECT_TRUE(hasKey("a2") && !hasKey("A"));
    // A2 hashes to bucket 23, before B.
    EXPECT_EQ(dump(), "<20246>\nA2:  " + std::to_string(one[0]) + "  " + std::to_string(two[0]) + "  \nB:  " +
                          std::to_string(one[1]) + "  \n");
    // Move B's segment to A2: B leaves the table, the station lists agree.
    ASSERT_EQ(mcdbutil_move_segment(one[1], "A2"), 0);
    EXPECT_EQ(mcusredt_segment_count("B"), -1);
    EXPECT_EQ(mcusredt_segment_count("A2"), 3);
    EXPECT_EQ(occupations("A2").size(), 3u);
    EXPECT_TRUE(occupations("B").empty());
    EXPECT_STREQ(mcdbutil_segment_station(one[1], nullptr), "A2");
    EXPECT_TRUE(hasKey("A2") && !hasKey("B"));
    EXPECT_EQ(dump(), "<20246>\nA2:  " + std::to_string(one[0]) + "  " + std::to_string(one[1]) + "  " +
                          std::to_string(two[0]) + "  \n");
    // A move to a station that does not exist changes nothing.
    EXPECT_EQ(mcdbutil_move_segment(one[1], "NOPE"), -1);
    EXPECT_STREQ(mcdbutil_segment_station(one[1], nullptr), "A2");
    // Unloading file 1 leaves file 2's segment.
    ASSERT_EQ(mcusredt_unload_file(1), 0);
    EXPECT_EQ(mcusredt_segment_count("A2"), 1);
    EXPECT_EQ(dump(), "<20246>\nA2:  " + std::to_string(two[0]) + "  \n");
    // Unloading file 2 empties the table; the dump is its heading alone.
    ASSERT_EQ(mcusredt_unload_file(2), 0);
    EXPECT_FALSE(hasKey("A2"));
    EXPECT_EQ(dump(), "<20246>\n");
    mcusredt_free();
    EXPECT_EQ(mcusredt_segment_count("A2"), -1);
    EXPECT_EQ(mcusredt_dump(), -1);
    EXPECT_EQ(mcdbiobf_first_set(), nullptr);
}

}  // namespace mcdb_test

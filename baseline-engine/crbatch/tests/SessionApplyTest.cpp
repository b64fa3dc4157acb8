#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbstn.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/mcdb/tests/McdbFixture.h"

#include <string>

namespace session_apply_test {

GpsTime At(double seconds)
{
    GpsTime t = GPS_TIME_ZERO;
    t.week = 2000;
    t.seconds = seconds;
    return t;
}

TEST(BatchFileList, RunningIdsBaseNamesAndLongNamesRefused)
{
    bchcdb_reset_state();
    ASSERT_EQ(bchcdb_add("C:\\data\\x.obs", 0), 0);
    ASSERT_EQ(bchcdb_add("/data/y.dat", 0), 0);
    ASSERT_EQ(bchcdb_add("/data/z.dat", 40), 0);
    bchcdb_clear();  // a new run: the numbers go on
    ASSERT_EQ(bchcdb_add("/data/w.dat", 0), 0);
    EXPECT_EQ(bchcdb_add(std::string(256, 'a').c_str(), 0), -1);
    EXPECT_EQ(bchcdb_add(nullptr, 0), -1);
    ASSERT_EQ(bchcdb_count(), 1);
    const auto* f = static_cast<BatchObsFile*>(bchcdb_list()->head->data);
    EXPECT_EQ(f->id, 3);
    bchcdb_clear();
    ASSERT_EQ(bchcdb_add("C:\\data\\x.obs", 0), 0);
    f = static_cast<BatchObsFile*>(bchcdb_list()->head->data);
    EXPECT_STREQ(f->baseName, "x");
    EXPECT_STREQ(f->fullName, "C:\\data\\x.obs");
    EXPECT_EQ(f->id, 4);
    bchcdb_reset_state();
}

TEST(SessionEpochs, AnInstantNamesTheFirstEpochAfterIt)
{
    struct Case {
        double seconds;
        float interval;
        double expected;
    } cases[] = {{100.0, 1, 101.0}, {99.9995, 1, 100.9995}, {100.002, 1, 101.0}, {44.0, 15, 45.0},
                 {45.0, 15, 60.0}, {604799.5, 1, 0.0}};
    for (const Case& c : cases) {
        const GpsTime t = session_next_epoch(At(c.seconds), c.interval);
        EXPECT_NEAR(t.seconds, c.expected, 1e-9) << c.seconds;
    }
    EXPECT_EQ(session_next_epoch(At(604799.5), 1).week, 2001);
}

TEST(SessionDcNames, MatchAtAFolderOrTheWholeName)
{
    FerrixSession block{};
    block.files = darray_new(0);
    char ax[] = "/job/ax.dat", x[] = "D:\\job\\x.dat", dcA[] = "a.dc", dcX[] = "x.dc";
    FerrixSessionFile a{ax, dcA, nullptr, 1}, b{x, dcX, nullptr, 2};
    darray_append(block.files, &a, sizeof a, 1);
    darray_append(block.files, &b, sizeof b, 1);
    char dc[256], extra[256];
    ASSERT_EQ(session_file_dc_names(&block, "x.dat", dc, extra), 0);
    EXPECT_STREQ(dc, "x.dc");
    EXPECT_STREQ(extra, "");
    ASSERT_EQ(session_file_dc_names(&block, "X.DAT", dc, nullptr), 0);
    EXPECT_STREQ(dc, "x.dc");
    EXPECT_EQ(session_file_dc_names(&block, "dat", dc, extra), -1);
    ASSERT_EQ(session_file_dc_names(&block, "/other/job/ax.dat", dc, extra), 0);
    EXPECT_STREQ(dc, "a.dc");
    darray_free(block.files);
}

class SessionApply : public mcdb_test::McdbTest {
protected:
    void SetUp() override
    {
        McdbTest::SetUp();
        bchcdb_reset_state();
        cmd_error_clear();
        OpenNew();
        const GpsTime s = At(0), e = At(86400);
        const std::int32_t counters[5] = {};
        ASSERT_EQ(mccdbo_create(1, "/job/base.dat"), 1u);
        ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 0, counters, false, false), 0);
        for (const char* name : {"P1", "P2"}) {
            McdbRecordSet* st = mcdbstn_open(-1, MCDB_WRITE);
            mcdbstn_new(st, name);
            mcdbstn_close(st);
        }
        segment = AddSegment(0, 1000, "P1");
        later = AddSegment(1000, 2000, "P2");
        ASSERT_EQ(mcusredt_create(), 0);
        ASSERT_EQ(mcusredt_load_file(1), 0);
    }
    void TearDown() override
    {
        mcusredt_free();
        bchcdb_reset_state();
        cmd_error_clear();
        McdbTest::TearDown();
    }
    std::int32_t AddSegment(double start, double end, const char* station)
    {
        McdbRecordSet* set = mcdbseg_open(1, MCDB_WRITE);
        const GpsTime s = At(start), e = At(end);
        McdbNode* node = mcdbseg_new(set, &s);
        char name[21] = {};
        std::snprintf(name, sizeof name, "%s", station);
        mcdbseg_set_field(node, 8, &e);
        mcdbseg_set_field(node, 6, name);
        AntennaBlock antenna{};
        antenna.heightKind = ANTENNA_VERTICAL;
        mcdbseg_set_field(node, 10, &antenna);
        mcdbseg_write(set, node);
        std::int32_t id = 0;
        mcdbseg_get_field(node, 0, &id);
        mcdbseg_close(set);
        return id;
    }
    std::int32_t segment = 0, later = 0;
};

TEST_F(SessionApply, StationsAreRenamedAndFixedAndAFailedRenameWritesNoPosition)
{
    FerrixSession block{};
    block.stations = darray_new(0);
    FerrixSessionStation moved{}, missing{}, fixed{};
    std::snprintf(moved.name, sizeof moved.name, "P1");
    std::snprintf(moved.newName, sizeof moved.newName, "CTRL");
    moved.position.x = 4000000;
    moved.position.y = 500000;
    moved.position.z = 4900000;
    moved.position.qualityClass = 200;
    moved.positionGiven = 1;
    std::snprintf(missing.name, sizeof missing.name, "NONE");
    std::snprintf(missing.newName, sizeof missing.newName, "NEW");
    missing.positionGiven = 1;
    missing.position = moved.position;
    std::snprintf(fixed.name, sizeof fixed.name, "P2");
    fixed.positionGiven = 1;
    fixed.position = moved.position;
    for (auto* s : {&moved, &missing, &fixed}) darray_append(block.stations, s, sizeof *s, 1);
    // Without ignore-errors the failed rename stops the application with the command error.
    EXPECT_EQ(session_apply(&block), -1);
    EXPECT_EQ(cmd_error_is_set(), 1);
    EXPECT_NE(std::string(cmd_error_text()).find("NEW"), std::string::npos);
    PositionRecord p{};
    bool given = false;
    ASSERT_EQ(mcdbutil_station_position("CTRL", &p, &given), 0);
    EXPECT_TRUE(given);
    EXPECT_DOUBLE_EQ(p.x, 4000000);
    EXPECT_NE(mcdbutil_station_position("NEW", &p, &given), 0);
    ASSERT_EQ(mcdbutil_station_position("P2", &p, &given), 0);
    EXPECT_FALSE(given);
    // With ignore-errors the third entry follows.
    cmd_error_clear();
    bchcdb_set_ignore_errors(1);
    EXPECT_EQ(session_apply(&block), 0);
    EXPECT_EQ(cmd_error_is_set(), 0);
    ASSERT_EQ(mcdbutil_station_position("P2", &p, &given), 0);
    EXPECT_TRUE(given);
    session_free_block(&block);
}

TEST_F(SessionApply, SegmentsTakeTheirStationHostIdAndAntenna)
{
    FerrixSession block{};
    block.segments = darray_new(0);
    FerrixSessionSegment e{};
    char name[] = "base.dat";
    e.fileName = name;
    e.time = At(999.0);  // on an epoch: the next epoch, 1000, lies in the later segment
    e.hostOccupation = 77;
    e.antenna.antenna_type = 12;
    e.antenna.height_method = 255;
    e.antenna.setup_code = 255;
    e.antenna.height = 1.5f;
    e.antennaGiven = 1;
    std::snprintf(e.newStation, sizeof e.newStation, "ROVER");
    darray_append(block.segments, &e, sizeof e, 1);
    ASSERT_EQ(session_apply(&block), 0) << cmd_error_text();
    EXPECT_EQ(mcdbutil_segment_point(static_cast<std::uint32_t>(later)), 77);
    EXPECT_EQ(mcdbutil_segment_point(static_cast<std::uint32_t>(segment)), 0);
    char station[21] = {};
    ASSERT_NE(mcdbutil_segment_station(static_cast<std::uint32_t>(later), station), nullptr);
    EXPECT_STREQ(station, "ROVER");
    AntennaBlock antenna{};
    ASSERT_EQ(mcdbutil_segment_antenna(static_cast<std::uint32_t>(later), &antenna), 0);
    EXPECT_EQ(antenna.type, 12);
    EXPECT_EQ(antenna.heightKind, ANTENNA_VERTICAL);
    EXPECT_EQ(antenna.method, 0);
    EXPECT_FLOAT_EQ(antenna.measuredHeight, 1.5f);
    // A file the database does not hold.
    darray_free(block.segments);
    block.segments = darray_new(0);
    char other[] = "other.dat";
    e.fileName = other;
    darray_append(block.segments, &e, sizeof e, 1);
    EXPECT_EQ(session_apply(&block), -1);
    EXPECT_NE(std::string(cmd_error_text()).find("other.dat"), std::string::npos);
    darray_free(block.segments);
}

TEST_F(SessionApply, InitialisationVectorsGoToTheUserVectorTable)
{
    FerrixSession block{};
    block.initVectors = darray_new(0);
    char a[] = "/job/base.dat", b[] = "/job/rover.dat";
    FerrixInitVector v{INIT_VECTOR_FILES, a, b, At(10), 1, 2, 3};
    darray_append(block.initVectors, &v, sizeof v, 1);
    // No user vector table: the vector is refused, and reported with the files' names.
    EXPECT_EQ(session_apply(&block), -1);
    EXPECT_NE(std::string(cmd_error_text()).find("base.dat"), std::string::npos);
    EXPECT_EQ(std::string(cmd_error_text()).find("/job/"), std::string::npos);
    double got[3] = {};
    ferrix_seams().usrfbl_add_files = [&](const char*, const char*, const GpsTime*, const double* vector) {
        std::copy(vector, vector + 3, got);
        return 0;
    };
    EXPECT_EQ(session_apply(&block), 0);
    EXPECT_DOUBLE_EQ(got[2], 3);
    darray_free(block.initVectors);
}

}  // namespace session_apply_test

namespace session_apply_test {

TEST(SessionObsEdits, EachEditReachesTheCodeAndPhaseOfItsFrequencies)
{
    obsedit_free_all();
    DArray* edits = darray_new(0);
    ObsEdit l1{}, l2{};
    l1.firstFile = 1;
    l1.secondFile = 2;
    l1.sv = 5;
    l1.start = At(100);
    l1.end = At(200);
    l1.l1 = 1;
    l2 = l1;
    l2.sv = 7;
    l2.l1 = 0;
    l2.l2 = 1;
    darray_append(edits, &l1, sizeof l1, 1);
    darray_append(edits, &l2, sizeof l2, 1);
    ASSERT_EQ(session_apply_obs_edits(edits), 0);
    std::uint32_t masks[4] = {};
    const GpsTime t = At(150);
    ASSERT_EQ(obsedit_edited_svs(1, 2, &t, masks), 0);
    EXPECT_EQ(masks[0], 1u << 4);
    EXPECT_EQ(masks[1], 1u << 4);
    EXPECT_EQ(masks[2], 1u << 6);
    EXPECT_EQ(masks[3], 1u << 6);
    // A satellite outside 1 to 32 fails the list.
    l1.sv = 40;
    darray_append(edits, &l1, sizeof l1, 1);
    EXPECT_EQ(session_apply_obs_edits(edits), -1);
    EXPECT_EQ(session_apply_obs_edits(nullptr), -1);
    darray_free(edits);
    obsedit_free_all();
}

class SessionKinematicIds : public SessionApply {};

TEST_F(SessionKinematicIds, TheBaseThenItsRoversAndNothingForABaseWithoutRovers)
{
    const GpsTime s = At(0), e = At(86400);
    const std::int32_t counters[5] = {};
    ASSERT_EQ(mccdbo_create(2, "/job/rover.dat"), 2u);
    ASSERT_EQ(mccdbo_update(&s, &e, 0, 0, 0, 0, 0, 10, 0, counters, false, false), 0);
    ASSERT_EQ(session_init(), 0);
    ASSERT_EQ(session_new_single("/job/base.dat", "day"), 0);
    FerrixSession* block = session_first();
    ASSERT_NE(block, nullptr);
    FerrixSessionFile rover{text_dup("/job/rover.dat"), nullptr, nullptr, 0};
    darray_append(block->files, &rover, sizeof rover, 1);
    block->kinematicBases = darray_new(0);
    FerrixKinematicBase withRovers{0, darray_new(0)}, alone{1, nullptr};
    std::int32_t one = 1;
    darray_append(withRovers.rovers, &one, sizeof one, 1);
    darray_append(block->kinematicBases, &withRovers, sizeof withRovers, 1);
    darray_append(block->kinematicBases, &alone, sizeof alone, 1);
    std::uint32_t* ids = nullptr;
    ASSERT_EQ(session_first_kinematic_ids(&ids), 2);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    std::free(ids);
    EXPECT_EQ(session_next_kinematic_ids(&ids), 0);
    EXPECT_EQ(ids, nullptr);
    EXPECT_EQ(session_next_kinematic_ids(&ids), 0);
    session_free_all();
}

}  // namespace session_apply_test

// Stored baselines: the record codec, their conversions, the index by occupation pair and the
// retirement of superseded solutions in their result files.
#include "baseline-engine/crpdbio/pdbsol.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <cstdlib>

namespace pdbsol_test {

class ProjectSolutions : public ::testing::Test {
protected:
    void SetUp() override
    {
        projinfo_free_all();
        ProjInfoBlock block{};
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        projinfo_set(&block);
    }
    void TearDown() override
    {
        pdbsol_index_free();
        projinfo_free_all();
    }
    static void Write(std::FILE* f, std::int16_t type, const void* record, std::size_t size)
    {
        unsigned char image[1024];
        int length = 0;
        ASSERT_EQ(ssf_record_out(type, record, size, image, sizeof image, &length), 0);
        ASSERT_EQ(ssf_write_record(f, image, type, static_cast<std::int16_t>(length)), 0);
    }
    suite_testing::TempDir dir;
};

TEST_F(ProjectSolutions, BaselineRecordLayout)
{
    PdbBaseline r{};
    r.key = 0x01020304;
    r.fromOccupation = 9;
    r.toOccupation = 4;
    r.latitude = 35.5;
    r.heightDelta = -1.25;
    r.startUnix = 1136073600;
    r.quality1 = 2.5f;
    r.quality2 = 0.75f;
    r.flags = 0x80003300u;
    r.entryFlags = PDB_ENTRY_POINT_SOLUTION;
    r.number = 2;
    r.solutionId = 4711;
    unsigned char image[PDB_BASELINE_BYTES];
    pdbsol_encode_baseline(&r, image);
    EXPECT_EQ(image[0], 0x04);
    EXPECT_EQ(image[3], 0x01);
    EXPECT_EQ(image[12], 9);
    EXPECT_EQ(image[16], 4);
    double lat = 0;
    std::memcpy(&lat, image + 20, 8);
    EXPECT_DOUBLE_EQ(lat, 35.5);
    EXPECT_EQ(image[99], 0x80);
    EXPECT_EQ(image[104], 0x10);
    EXPECT_EQ(image[106], 2);
    PdbBaseline back{};
    pdbsol_decode_baseline(image, &back);
    EXPECT_EQ(back.solutionId, 4711u);
    EXPECT_FLOAT_EQ(back.quality2, 0.75f);
    EXPECT_DOUBLE_EQ(back.heightDelta, -1.25);
    // 2006-01-01 00:00:00 UTC counted as GPS seconds since 1970: the span start.
    GpsTime start{}, end{};
    pdbsol_baseline_span(&back, &start, &end);
    EXPECT_GT(start.week, 1300);
}

TEST_F(ProjectSolutions, SolutionCodesByClassAndBits)
{
    struct Case {
        std::uint32_t flags;
        std::int16_t code;
    };
    const std::uint32_t c3 = 3u << 12;
    for (const Case c : {Case{2u << 12, 1}, Case{7u << 12, 3}, Case{c3 | 1u << 17 | 1u << 16, 4}, Case{c3 | 1u << 18, 2},
                         Case{c3, 0}, Case{c3 | 1u << 16, 5}, Case{c3 | 1u << 16 | 1u << 15 | 1u << 30, 6},
                         Case{c3 | 1u << 16 | 1u << 15, 8}, Case{5u << 12 | 1u << 16, 0}}) {
        PdbBaseline r{};
        r.flags = c.flags;
        EXPECT_EQ(pdbqdb_solution_code(&r), c.code) << std::hex << c.flags;
    }
}

TEST_F(ProjectSolutions, VectorAgreesWithCartConvert)
{
    PdbBaseline r{};
    r.latitude = 36.1034;
    r.longitude = 140.0875;
    r.height = 67.3;
    r.latitudeDelta = 0.0123;
    r.longitudeDelta = -0.0456;
    r.heightDelta = 12.5;
    double v[3] = {};
    ASSERT_EQ(pdbqdb_vector_xyz(&r, v), 0);
    std::ostringstream in;
    in.precision(15);
    in << r.latitude << " " << r.longitude << " " << r.height << "\n"
       << r.latitude + r.latitudeDelta << " " << r.longitude + r.longitudeDelta << " " << r.height + r.heightDelta << "\n";
    const std::string input = dir.path() + "/points.txt";
    std::ofstream(input) << in.str();
    std::istringstream out(suite_testing::CommandOutput("CartConvert -p 6 < " + input));
    double a[3], b[3];
    ASSERT_TRUE(out >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], b[i] - a[i], 1e-6) << i;
}

TEST_F(ProjectSolutions, IndexByOccupationPairEitherWay)
{
    PdbBaseline r{};
    r.key = 11;
    r.startUnix = 1136073600;
    r.endUnix = 1136077200;
    ASSERT_EQ(pdbsol_index_add_baseline(4, 9, &r), 0);
    r.key = 12;
    ASSERT_EQ(pdbsol_index_add_baseline(9, 4, &r), 0);
    std::uint32_t keys[4] = {};
    ASSERT_EQ(pdbsol_index_keys(4, 9, keys, 4), 2);
    EXPECT_EQ(keys[0], 11u);
    EXPECT_EQ(keys[1], 12u);
    GpsTime s{}, e{};
    pdbsol_baseline_span(&r, &s, &e);
    GpsTime later = e;
    later.seconds += 10;
    GpsTime latest = later;
    latest.seconds += 10;
    EXPECT_EQ(pdbsol_index_overlaps(9, 4, &s, &e), 1);
    EXPECT_EQ(pdbsol_index_overlaps(9, 4, &later, &latest), 0);
    EXPECT_EQ(pdbsol_index_overlaps(9, 5, &s, &e), 0);
}

TEST_F(ProjectSolutions, PointSolutionsRetireInOrderAndTheLastEmptiesTheFile)
{
    std::FILE* f = mcdbssf_open(nullptr, 4711, "ssk", "w+b");
    ASSERT_NE(f, nullptr);
    SsfSolution head{};
    Write(f, SSF_SOLUTION, &head, sizeof head);
    SsfPointSolution point{};
    point.version = static_cast<std::uint16_t>(ssftrans_current_version(SSF_POINT_SOLUTION));
    std::strcpy(point.name, "FIRST");
    Write(f, SSF_POINT_SOLUTION, &point, sizeof point);
    std::strcpy(point.name, "SECOND");
    Write(f, SSF_POINT_SOLUTION, &point, sizeof point);
    const std::int16_t types[2] = {SSF_SOLUTION, SSF_POINT_SOLUTION};
    SsfIndex* index = ssfindex_build(f, types, 2);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(ssfindex_append(f, index), 0);
    ssfindex_free(index);
    std::free(index);
    // The solution head no longer counts as live: only the point solutions do.
    EXPECT_EQ(pdbsol_file_has_live_solution(f), 1);
    ASSERT_EQ(pdbsol_retire_kinematic(f, 0, true), 0);
    // The first point solution (number 0) is the one flagged.
    std::fseek(f, 0, SEEK_SET);
    unsigned char image[1024];
    std::int16_t type = 0, length = 0;
    std::vector<std::pair<std::string, std::uint32_t>> points;
    while (ssf_read_record(f, image, sizeof image, &type, &length) == 0)
        if (type == SSF_POINT_SOLUTION) {
            SsfPointSolution p{};
            ssf_record_in(type, image, length, &p, sizeof p);
            points.emplace_back(p.name, +p.flags);
        }
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (std::pair<std::string, std::uint32_t>{"FIRST", 1u}));
    EXPECT_EQ(points[1], (std::pair<std::string, std::uint32_t>{"SECOND", 0u}));
    EXPECT_EQ(pdbsol_file_has_live_solution(f), 1);
    ASSERT_EQ(pdbsol_retire_kinematic(f, 1, true), 0);
    EXPECT_EQ(pdbsol_file_has_live_solution(f), 0);
    EXPECT_EQ(pdbsol_retire_kinematic(f, 2, true), -1);  // there is no third
    std::fclose(f);
}

TEST_F(ProjectSolutions, StaticResultFileOrItsXName)
{
    const std::string ssf = dir.path() + "/00004711.ssf", ssx = dir.path() + "/00004711.ssx";
    std::ofstream(ssf) << "x";
    std::ofstream(ssx) << "x";
    ASSERT_EQ(pdbsol_remove_static_file(4711), 0);
    EXPECT_FALSE(std::filesystem::exists(ssf));
    EXPECT_TRUE(std::filesystem::exists(ssx));
    ASSERT_EQ(pdbsol_remove_static_file(4711), 0);
    EXPECT_FALSE(std::filesystem::exists(ssx));
    EXPECT_EQ(pdbsol_remove_static_file(4711), -1);
}

TEST_F(ProjectSolutions, LocksAreAlwaysGranted)
{
    EXPECT_EQ(pdblocks_lock(2, 129), 0);
    std::int32_t mask = -1;
    EXPECT_EQ(pdblocks_held_mask(&mask), 0);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(pdblocks_unlock(129), 0);
    pdbqdb_set_report_flag(3);
    EXPECT_EQ(pdbqdb_report_flag(), 3);
    pdbqdb_set_report_flag(0);
}

}  // namespace pdbsol_test

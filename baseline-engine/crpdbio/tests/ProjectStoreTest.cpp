// Stored baselines with a scripted project store: the index built from the project's list,
// superseded kinematic and static solutions leaving the project and their result files (the
// flagged point solution read by the independent decoder of the result records), the lock holder
// named in the error box, and the previous solutions between two points of the GEONET pair asked
// inside a run (the host answering the points and their occupations), either way round.
#include "baseline-engine/crpdbio/pdbsol.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Prompter.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace project_store_test {

// The project's baselines by key, as the scripted store keeps them.
struct Store {
    std::map<std::uint32_t, PdbBaseline> records;
    std::vector<std::uint32_t> deleted;
    std::map<std::int32_t, std::vector<std::string>> holders;  // lock kind -> holders; absent: fails
    std::map<std::int32_t, std::uint32_t> owners;               // occupation -> observation file

    void install()
    {
        PdbProjectStore& s = pdb_project_store();
        s.list_baselines = [this](std::vector<PdbBaseline>* out) {
            for (const auto& [key, r] : records) out->push_back(r);
            return 0;
        };
        s.read_baseline = [this](std::uint32_t key, bool next, PdbBaseline* out) {
            auto it = next ? records.upper_bound(key) : records.find(key);
            if (it == records.end()) return 2;
            *out = it->second;
            return 0;
        };
        s.delete_baseline = [this](std::uint32_t key) {
            if (!records.erase(key)) return 2;
            deleted.push_back(key);
            return 0;
        };
        s.occupation_owner = [this](std::int32_t occupation, std::uint32_t* file) {
            auto it = owners.find(occupation);
            if (it == owners.end()) return 2;
            *file = it->second;
            return 0;
        };
        s.lock_holders = [this](std::int32_t kind, std::vector<std::string>* out) {
            auto it = holders.find(kind);
            if (it == holders.end()) return 5;
            *out = it->second;
            return 0;
        };
    }
};

PdbBaseline Baseline(std::uint32_t key, std::uint32_t from, std::uint32_t to, std::uint32_t start, std::uint32_t end,
                     std::uint32_t flags, std::uint16_t entryFlags, std::uint16_t number, std::uint32_t solutionId)
{
    PdbBaseline r{};
    r.key = key;
    r.fromOccupation = from;
    r.toOccupation = to;
    r.startUnix = start;
    r.endUnix = end;
    r.flags = flags;
    r.entryFlags = entryFlags;
    r.number = number;
    r.solutionId = solutionId;
    return r;
}

// Spans of seconds since 1970 on 2006-01-01.
constexpr std::uint32_t kA0 = 1136073600, kA1 = kA0 + 3600, kB0 = kA1 + 600, kB1 = kB0 + 3600;
constexpr std::uint32_t kKinematic = 3u << 8;

GpsTime Unix(std::uint32_t seconds)
{
    GpsTime t{};
    unix_to_gps_time(seconds, &t);
    return t;
}

class ProjectStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        projinfo_free_all();
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s/", dir.path().c_str());
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        store.install();
    }
    void TearDown() override
    {
        pdb_project_store_reset();
        pdbsol_index_free();
        projinfo_free_all();
    }
    // A kinematic result file of the solution id with two point solutions and its record index.
    void KinematicFile(std::uint32_t id)
    {
        std::FILE* f = mcdbssf_open(nullptr, static_cast<std::int32_t>(id), "ssk", "w+b");
        ASSERT_NE(f, nullptr);
        for (const char* name : {"FIRST", "SECOND"}) {
            SsfPointSolution point{};
            std::strcpy(point.name, name);
            unsigned char image[1024];
            int length = 0;
            ASSERT_EQ(ssf_record_out(SSF_POINT_SOLUTION, &point, sizeof point, image, sizeof image, &length), 0);
            ASSERT_EQ(ssf_write_record(f, image, SSF_POINT_SOLUTION, static_cast<std::int16_t>(length)), 0);
        }
        const std::int16_t types[1] = {SSF_POINT_SOLUTION};
        SsfIndex* index = ssfindex_build(f, types, 1);
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(ssfindex_append(f, index), 0);
        ssfindex_free(index);
        std::free(index);
        std::fclose(f);
    }
    // The flag words of the file's point solutions, as the independent decoder reads them.
    std::vector<std::string> PointFlags(const std::string& path)
    {
        int status = 0;
        const std::string out = suite_testing::RunCommand("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) +
                                                              "/baseline-engine/crssf/tests/tools/ssfrec.py dump " + path,
                                                          &status);
        EXPECT_EQ(status, 0) << out;
        std::vector<std::string> flags;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            long position = 0;
            int type = 0;
            words >> position >> type;
            if (type != SSF_POINT_SOLUTION) continue;
            for (std::string w; words >> w;)
                if (w.rfind("flags=", 0) == 0) flags.push_back(w.substr(6));
        }
        return flags;
    }
    suite_testing::TempDir dir;
    Store store;
};

TEST_F(ProjectStore, SupersededSolutionsLeaveTheProject)
{
    // Between occupations 4 and 9: two point solutions of one kinematic file (spans A and B) and
    // a static solution of two records over span A; another static solution elsewhere.
    store.records[21] = Baseline(21, 9, 4, kA0, kA1, kKinematic, PDB_ENTRY_POINT_SOLUTION, 0, 4711);
    store.records[22] = Baseline(22, 4, 9, kB0, kB1, kKinematic, PDB_ENTRY_POINT_SOLUTION, 1, 4711);
    store.records[5000] = Baseline(5000, 9, 4, kA0, kA1, 1u << 8, 0, 0, 5000);
    store.records[5001] = Baseline(5001, 7, 3, kA0, kA1, 1u << 8, 0, 1, 5000);
    store.records[5002] = Baseline(5002, 7, 3, kA0, kA1, 1u << 8, 0, 0, 5002);
    KinematicFile(4711);
    const std::string ssk = dir.path() + "/00004711.ssk", ssf = dir.path() + "/00005000.ssf";
    std::ofstream(ssf) << "x";
    ASSERT_EQ(pdbsol_index_build(), 0);
    ASSERT_EQ(pdbsol_index_keys(4, 9, nullptr, 0), 3);
    ASSERT_EQ(pdbsol_index_keys(3, 7, nullptr, 0), 2);

    const GpsTime a0 = Unix(kA0 + 60), a1 = Unix(kA1 - 60), b0 = Unix(kB0), b1 = Unix(kB1);
    ASSERT_EQ(pdbsol_delete_superseded(4, 9, &a0, &a1), 0);
    // The first point solution flagged in place, the file kept for the second; the static file
    // and both records of its solution gone, the other solution's record kept.
    EXPECT_EQ(store.deleted, (std::vector<std::uint32_t>{21, 5000, 5001}));
    EXPECT_EQ(PointFlags(ssk), (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(std::filesystem::exists(ssf));
    EXPECT_EQ(store.records.count(5002), 1u);
    EXPECT_EQ(pdbsol_index_overlaps(9, 4, &a0, &a1), 0);
    EXPECT_EQ(pdbsol_index_overlaps(9, 4, &b0, &b1), 1);

    // The second removes the last live solution: the file goes, and the pair's entry.
    ASSERT_EQ(pdbsol_delete_superseded(9, 4, &b0, &b1), 0);
    EXPECT_EQ(store.deleted.back(), 22u);
    EXPECT_FALSE(std::filesystem::exists(ssk));
    EXPECT_EQ(pdbsol_index_keys(4, 9, nullptr, 0), 0);
    EXPECT_EQ(pdbsol_delete_superseded(9, 4, &b0, &b1), 0);  // nothing stored any more

    // A kinematic file that is gone fails the removal; the solution stays in the index.
    store.records[23] = Baseline(23, 9, 4, kA0, kA1, kKinematic, PDB_ENTRY_POINT_SOLUTION, 0, 4712);
    ASSERT_EQ(pdbsol_index_add_baseline(9, 4, &store.records[23]), 0);
    EXPECT_EQ(pdbsol_delete_superseded(9, 4, &a0, &a1), -1);
    EXPECT_EQ(pdbsol_index_keys(4, 9, nullptr, 0), 1);
    EXPECT_EQ(store.records.count(23), 1u);
}

TEST_F(ProjectStore, WithoutAProjectOrAStore)
{
    // The interface's own answers: no baselines, no holders.
    pdb_project_store_reset();
    ASSERT_EQ(pdbsol_index_build(), 0);
    EXPECT_EQ(pdbsol_index_keys(4, 9, nullptr, 0), 0);
    EXPECT_EQ(pdblocks_report_holders(255), 0);
    std::vector<ProjectSolution> out;
    projinfo_free_all();
    const GpsTime a0 = Unix(kA0), a1 = Unix(kA1);
    EXPECT_EQ(pdbsol_index_build(), -1);
    EXPECT_EQ(pdbsol_delete_superseded(4, 9, &a0, &a1), -1);
    EXPECT_EQ(pdbsol_previous_solutions("A", "B", &out), -1);
    EXPECT_EQ(pdblocks_report_holders(1), -1);
    EXPECT_TRUE(out.empty());
}

TEST_F(ProjectStore, LockHolderNamedInTheErrorBox)
{
    CScriptedPrompter prompter{IDOK, IDOK};
    CPrompterScope scope(prompter);
    // Bit 0's list does not open, bit 1's names its holder; bit 2's is not reached.
    store.holders[10010] = {"SURVEY-OFFICE-2 (J. Doe)"};
    store.holders[10004] = {"SOMEONE ELSE"};
    ASSERT_EQ(pdblocks_report_holders(7), 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    char expected[300];
    std::snprintf(expected, sizeof expected, res_string(PDB_TEXT_LOCK_HOLDER), "SURVEY-OFFICE-2 (J. ");
    EXPECT_EQ(prompter.LastText(), expected);
    // A list that opens without a holder ends the search with no box.
    store.holders[10003] = {};
    ASSERT_EQ(pdblocks_report_holders(7), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
}

// The previous solutions asked inside a run of the GEONET pair's loads: stations "0759" (point
// 501, occupation 101, file 1) and "3040" (point 502, occupation 102, file 2).
class PreviousSolutions : public suite_testing::FerrixGeonetPair {
protected:
    void adjustHost() override
    {
        store.owners = {{101, 1}, {102, 2}};
        PdbBaseline forward = Baseline(11, 101, 102, kA0, kA1, 0x3000u | 1u << 16 | 1u << 15, 0, 0, 40);
        forward.latitude = files[0].latitude;
        forward.longitude = files[0].longitude;
        forward.height = files[0].height;
        forward.latitudeDelta = files[1].latitude - files[0].latitude;
        forward.longitudeDelta = files[1].longitude - files[0].longitude;
        forward.heightDelta = files[1].height - files[0].height;
        forward.quality1 = 3.5f;
        forward.fromPoint = 501;
        forward.toPoint = 502;
        store.records[11] = forward;
        // The same stored the other way round (from 3040 to 0759), and a flagged point solution.
        PdbBaseline back = forward;
        back.key = 12;
        back.fromOccupation = 102;
        back.toOccupation = 101;
        back.fromPoint = 502;
        back.toPoint = 501;
        back.latitude = files[1].latitude;
        back.longitude = files[1].longitude;
        back.height = files[1].height;
        back.latitudeDelta = -forward.latitudeDelta;
        back.longitudeDelta = -forward.longitudeDelta;
        back.heightDelta = -forward.heightDelta;
        store.records[12] = back;
        store.records[13] = Baseline(13, 101, 102, kA0, kA1, 0x80003000u, PDB_ENTRY_POINT_SOLUTION, 0, 41);
        store.install();
    }
    void loadAll() override
    {
        FerrixGeonetPair::loadAll();
        ASSERT_EQ(pdbsol_index_build(), 0);
        status[0] = pdbsol_previous_solutions("0759", "3040", &forward);
        status[1] = pdbsol_previous_solutions("3040", "0759", &reverse);
        unknown.push_back(ProjectSolution{});
        status[2] = pdbsol_previous_solutions("0759", "NONE", &unknown);
    }
    void TearDown() override
    {
        pdb_project_store_reset();
        pdbsol_index_free();
        FerrixGeonetPair::TearDown();
    }
    Store store;
    int status[3] = {-9, -9, -9};
    std::vector<ProjectSolution> forward, reverse, unknown;
};

TEST_F(PreviousSolutions, EitherWayRoundSwappedAndNegated)
{
    EXPECT_EQ(status[0], 0);
    EXPECT_EQ(status[1], 0);
    EXPECT_EQ(status[2], 0);
    EXPECT_EQ(unknown.size(), 1u);  // an unknown point adds nothing
    ASSERT_EQ(forward.size(), 2u);  // the flagged point solution left out
    ASSERT_EQ(reverse.size(), 2u);
    double v[3];
    ASSERT_EQ(pdbqdb_vector_xyz(&store.records[11], v), 0);
    for (const ProjectSolution& p : forward) {
        EXPECT_EQ(p.code, 8);
        EXPECT_STREQ(p.names[0], "0759");
        EXPECT_STREQ(p.names[1], "3040");
        EXPECT_EQ(p.owners[0], 1u);
        EXPECT_EQ(p.owners[1], 2u);
        EXPECT_FLOAT_EQ(p.quality[0], 3.5f);
        const GpsTime start = Unix(kA0);
        EXPECT_EQ(gps_time_diff(&p.start, &start), 0.0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.vector[k], v[k], 1e-6);
    }
    for (const ProjectSolution& p : reverse) {
        EXPECT_STREQ(p.names[0], "3040");
        EXPECT_STREQ(p.names[1], "0759");
        EXPECT_EQ(p.owners[0], 2u);
        EXPECT_EQ(p.owners[1], 1u);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.vector[k], -v[k], 1e-6);
    }
    // The 3 km vector of the pair, not a zero one.
    EXPECT_GT(std::hypot(v[0], v[1], v[2]), 1000.0);
}

}  // namespace project_store_test

#pragma once
// A data folder of its own for each test, the engine's texts, and every module state of the
// observables database and its companions reset after the test.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcsetting.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/phase/ph_tq6.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace mcdb_test {

inline void UseDataFolder(const std::string& folder)
{
    projinfo_free_all();
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.c_str());
    projinfo_set(&block);
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class McdbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : {"DBFCORE", "DBDCORE", "CORLITH"}) unsetenv(v);
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        UseDataFolder(dir.path());
        seams = ferrix_seams();
    }
    void TearDown() override
    {
        mcdb_close();
        mcdb_reset_state();
        mcdb_settings_reset();
        if (ph_exists()) ph_destroy();
        if (ph_obsmp_get()) ph_obsmp_destroy();
        ph_svctl_reset_state();
        ph_gambi_reset_state();
        ph_span_filter_reset();
        ephdb_close();
        profile_reset_state();
        projinfo_free_all();
        for (const char* v : {"DBFCORE", "DBDCORE", "CORLITH"}) unsetenv(v);
        // A test's scripted seams (which may hold its locals) do not outlive it.
        ferrix_seams() = seams;
    }
    std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
    // A new database "run" opened in the data folder.
    void OpenNew(const char* name = "run")
    {
        ASSERT_EQ(mcdb_create(name), 0) << mcdb_last_error();
        ASSERT_EQ(mcdb_open(name), 0) << mcdb_last_error();
    }
    suite_testing::TempDir dir;
    FerrixSeams seams;
};

}  // namespace mcdb_test

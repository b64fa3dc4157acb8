/*
 * Checks the project information record through its public functions: the answers given when no
 * record is set, the rule for the caller's text buffers, the length limits of names and folders,
 * and the antenna group read from the project's own file. The record, the two environment
 * variables and the registered directory outlive a single test. The fixture therefore clears them
 * before and after each one, and a test that changes a variable frees the record first.
 */
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/util/userutil.h"
#include "base/oxmere/Oxmere.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace projinfo_test {

class ProjInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        projinfo_free_all();
        unsetenv("DBFCORE");
        unsetenv("DBDCORE");
    }
    // The antenna test registers a directory object that is local to its body, so the pointer has
    // to be dropped here before another test asks for a path.
    void TearDown() override
    {
        projinfo_free_all();
        unsetenv("DBFCORE");
        unsetenv("DBDCORE");
        OxmereSetDirectory(nullptr);
    }
    // The block is zeroed, so folders and names a test does not fill are empty strings. The id of
    // -1 still counts as a project: only 0 is the answer without one.
    static ProjInfoBlock Block()
    {
        ProjInfoBlock b{};
        b.projectId = -1;
        b.fileId = 0;
        return b;
    }
};

TEST_F(ProjInfo, WithoutARecordTheDefaultsAnswer)
{
    char text[300];
    EXPECT_EQ(projinfo_project_id(), 0);
    EXPECT_EQ(projinfo_file_id(), 0);
    EXPECT_EQ(projinfo_has_project(), 0);
    EXPECT_EQ(projinfo_data_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "./");
    EXPECT_EQ(projinfo_rawdata_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "./");
    EXPECT_EQ(projinfo_project_name(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(projinfo_mcdb_name(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // The database files folder: DBFCORE with a separator added, else "./".
    EXPECT_EQ(projinfo_dbf_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "./");
    // The "./" answer was given just above, so the record is freed before the variable is set and
    // the next call has to work out the folder again.
    projinfo_free();
    setenv("DBFCORE", "/srv/ferrix/dbf", 1);
    EXPECT_EQ(projinfo_dbf_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "/srv/ferrix/dbf/");
    // The engine's own folder for configuration and, without DBDCORE, for the schema.
    const std::string own = engine_module_dir();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back(), '/');
    EXPECT_NE(std::string(engine_module_file()).find("libferrix.so"), std::string::npos);
    EXPECT_EQ(projinfo_engine_dir(text, sizeof text), 0);
    EXPECT_EQ(own, text);
    EXPECT_EQ(projinfo_schema_dir(text, sizeof text), 0);
    EXPECT_EQ(own, text);
    projinfo_free_all();
    // The value does not end in a separator, so one is added, and it is "/" even after a path
    // written with backslashes.
    setenv("DBDCORE", "C:\\dbd", 1);
    EXPECT_EQ(projinfo_schema_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "C:\\dbd/");
}

TEST_F(ProjInfo, TheCallersBufferRule)
{
    ProjInfoBlock b = Block();
    const std::string dir = "/" + std::string(257, 'd') + "/";  // 259 characters with its separator
    ASSERT_EQ(dir.size(), 259u);
    std::strcpy(b.dataDir, dir.c_str());
    std::strcpy(b.rawdataDir, "/data/raw\\");
    std::strcpy(b.dbfDir, "/data/dbf");
    std::strcpy(b.projectName, "Harbour survey");
    ASSERT_EQ(projinfo_set(&b), 0);
    EXPECT_EQ(projinfo_project_id(), -1);
    EXPECT_EQ(projinfo_has_project(), 1);

    // The folder has 259 characters. With its terminator it exactly fills 260 bytes, while 259
    // bytes take 258 characters and the terminator, and the call reports -1.
    char big[260], small[259];
    EXPECT_EQ(projinfo_data_dir(big, sizeof big), 0);
    EXPECT_EQ(dir, big);
    // Filled with a letter so that the length of 258 found below proves that the call itself wrote
    // the terminator.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(projinfo_data_dir(small, sizeof small), -1);
    EXPECT_EQ(std::strlen(small), 258u);
    EXPECT_EQ(dir.substr(0, 258), small);
    EXPECT_EQ(projinfo_rawdata_dir(big, sizeof big), 0);
    EXPECT_STREQ(big, "/data/raw\\");  // a separator of either kind is kept
    EXPECT_EQ(projinfo_dbf_dir(big, sizeof big), 0);
    EXPECT_STREQ(big, "/data/dbf/");
    EXPECT_EQ(projinfo_project_name(big, 8), -1);
    EXPECT_STREQ(big, "Harbour");

    // A null or empty buffer is never written.
    char guard[4] = {'g', 'g', 'g', 'g'};
    EXPECT_EQ(projinfo_data_dir(nullptr, 260), -1);
    EXPECT_EQ(projinfo_data_dir(guard, 0), -1);
    EXPECT_EQ(projinfo_dbf_dir(guard, 0), -1);
    EXPECT_EQ(projinfo_mcdb_name(guard, -1), -1);
    EXPECT_EQ(guard[0], 'g');
    EXPECT_EQ(projinfo_set(nullptr), -1);
}

TEST_F(ProjInfo, NamesAndFoldersThatAreSet)
{
    char text[300];
    // 79 characters is the longest name taken. The refused name of 80 leaves the stored one as it
    // was, and reading that back needs 80 bytes.
    const std::string name79(79, 'n'), name80(80, 'm');
    EXPECT_EQ(projinfo_set_mcdb_name(name79.c_str()), 0);
    EXPECT_EQ(projinfo_set_mcdb_name(name80.c_str()), -1);
    EXPECT_EQ(projinfo_mcdb_name(text, 80), 0);
    EXPECT_EQ(name79, text);
    EXPECT_EQ(projinfo_mcdb_name(text, 79), -1);

    EXPECT_EQ(projinfo_set_engine_dir("/opt/suite/Config"), 0);
    EXPECT_EQ(projinfo_engine_dir(text, sizeof text), 0);
    EXPECT_STREQ(text, "/opt/suite/Config/");
    EXPECT_EQ(projinfo_set_engine_dir(std::string(259, 'c').c_str()), -1);
    // 258 characters grow to 259 with the added separator, the longest folder these tests see
    // accepted.
    EXPECT_EQ(projinfo_set_schema_dir(std::string(258, 's').c_str()), 0);
    EXPECT_EQ(projinfo_schema_dir(text, sizeof text), 0);
    EXPECT_EQ(std::strlen(text), 259u);
}

// Knows the single file id 9 and answers it with the path in file; for other ids it returns false
// and leaves path untouched.
class Listed : public tOxmereDirectory {
public:
    std::string file;
    bool PathOfFileId(std::uint16_t id, std::string& path) override
    {
        if (id != 9) return false;
        path = file;
        return true;
    }
};

TEST_F(ProjInfo, TheDefaultAntennaGroupComesFromTheProjectsFile)
{
    char group[40];
    EXPECT_EQ(projinfo_antenna_group(1, group), -1);
    EXPECT_EQ(projinfo_antenna_group(0, group), 0);
    EXPECT_STREQ(group, "Corlith");

    suite_testing::TempDir dir;
    Listed listed;
    listed.file = dir.write("project.ini", "[Antenna]\nDefaultGroup=Rover poles\n");
    OxmereSetDirectory(&listed);
    ProjInfoBlock b = Block();
    b.fileId = 9;
    ASSERT_EQ(projinfo_set(&b), 0);
    EXPECT_EQ(projinfo_antenna_group(0, group), 0);
    EXPECT_STREQ(group, "Rover poles");
    // A file without the key, and an id the directory does not know.
    dir.write("project.ini", "[Antenna]\n");
    EXPECT_EQ(projinfo_antenna_group(0, group), 0);
    EXPECT_STREQ(group, "Corlith");
    b.fileId = 10;
    projinfo_set(&b);
    EXPECT_EQ(projinfo_antenna_group(0, group), 0);
    EXPECT_STREQ(group, "Corlith");
}

} // namespace projinfo_test

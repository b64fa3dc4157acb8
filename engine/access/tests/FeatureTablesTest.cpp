#include "AccessTestProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class CountingLog : public tKodrinSysLog {
public:
    void Report(const CString&, const char* text) override { texts.push_back(text ? text : ""); }
    Strings texts;
};

class FeatureTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kodrin::Syslog(&log_);
        tFeatureTables::SetDictionaryIO(
            [this](const tString& path, tFeatureDictionary& d, long& checksum) {
                if (path != tString("survey.ddf")) return 0;
                d = source_;
                checksum = 4711;
                return 1;
            },
            [this](const tString& path, const tFeatureDictionary& d) {
                storedPath_ = path.str();
                stored_ = d;
                return storeFails_ ? 0 : 1;
            });
    }
    void TearDown() override
    {
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        Kodrin::Syslog(nullptr);
    }
    Strings Tables()
    {
        Strings out;
        for (const tString& t : tFeatureTables::FeatureTableNames()) out.push_back(t.str());
        std::sort(out.begin(), out.end());
        return out;
    }
    Strings Columns(const std::string& table)
    {
        return project_.Column("SELECT name || ' ' || type FROM pragma_table_info('" + table + "') ORDER BY cid");
    }
    tString Setting(const char* key)
    {
        tString value, folder(project_.Folder());
        tProjCfg::Get("Data Dictionary", key, value, &folder);
        return value;
    }

    AccessTestProject project_;
    CountingLog log_;
    tFeatureDictionary source_{"Roads 2024",
                               {{"Pole", {{"Height", 0}, {"Note", 1, 300}, {"Kind", 2, 80}, {"Label", 5}, {"When", 3}}},
                                {"Sign", {{"Caption only", 5}, {"Odd kind", 9}}},
                                {"Bare", {}},
                                {"Tree.Old", {{"Girth [m]", 0}, {"Girth _m_", 0}, {"File", 6, 40}}}}};
    tFeatureDictionary stored_;
    std::string storedPath_;
    bool storeFails_ = false;
};

TEST_F(FeatureTables, ImportCreatesOneTablePerFeatureWithAttributes)
{
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    EXPECT_EQ(Tables(), (Strings{"FT_Pole", "FT_Sign", "FT_Tree_Old"}));
    EXPECT_EQ(Columns("FT_Pole"), (Strings{"Feature ID INTEGER", "PointID LONG", "Height DOUBLE",
                                           "Note TEXT(255)", "Kind TEXT(21)",
                                           "When DOUBLE"}));
    EXPECT_EQ(Columns("FT_Sign"), (Strings{"Feature ID INTEGER", "PointID LONG"}));
    // The second attribute whose valid name is taken is reported and left out.
    EXPECT_EQ(Columns("FT_Tree_Old"),
              (Strings{"Feature ID INTEGER", "PointID LONG", "Girth _m_ DOUBLE", "File TEXT(40)"}));
    EXPECT_EQ(log_.texts.size(), 1u);

    // The stored dictionary holds what was created; features without attributes stay.
    ASSERT_EQ(stored_.features.size(), 4u);
    EXPECT_EQ(stored_.features[0].attributes.size(), 4u);
    EXPECT_EQ(stored_.features[1].attributes.size(), 0u);
    EXPECT_EQ(stored_.features[3].attributes.size(), 2u);
    EXPECT_EQ(storedPath_, project_.Folder() + "/Brannock.DBD");
    EXPECT_EQ(Setting("DDFInternalName"), tString("Roads 2024"));
    EXPECT_EQ(Setting("DDFCheckSum"), tString("4711"));

    // A second import replaces the tables: the old ones go even when the new dictionary lacks them.
    project_.Connection()->Execute("INSERT INTO [FT_Pole] ([PointID], [Height]) VALUES (1, 2.5)");
    EXPECT_EQ(tFeatureTables::AllFeatureTablesEmpty(), 0);
    source_.features = {{"Fence", {{"Material", 1, 20}}}};
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    EXPECT_EQ(Tables(), Strings{"FT_Fence"});
    EXPECT_EQ(tFeatureTables::AllFeatureTablesEmpty(), 1);
}

TEST_F(FeatureTables, AFailedImportLeavesTheProjectAsItWas)
{
    ASSERT_EQ(tFeatureTables::ImportDataDictionary("survey.ddf"), 1);
    project_.Connection()->Execute("INSERT INTO [FT_Pole] ([PointID], [Height]) VALUES (1, 2.5)");
    log_.texts.clear();

    struct Case {
        const char* what;
        const char* file;
        bool storeFails;
    } cases[] = {
        {"a file that cannot be read", "missing.ddf", false},
        {"a dictionary that cannot be stored", "survey.ddf", true},
    };
    for (const Case& c : cases) {
        storeFails_ = c.storeFails;
        source_.features = {{"Fence", {{"Material", 1, 20}}}};
        EXPECT_EQ(tFeatureTables::ImportDataDictionary(c.file), 0) << c.what;
        EXPECT_EQ(Tables(), (Strings{"FT_Pole", "FT_Sign", "FT_Tree_Old"})) << c.what;
        EXPECT_EQ(project_.Column("SELECT Height FROM FT_Pole"), Strings{"2.5"}) << c.what;
        EXPECT_EQ(Setting("DDFCheckSum"), tString("4711")) << c.what;
        EXPECT_EQ(log_.texts.size(), 1u) << c.what;
        log_.texts.clear();
    }
}

}   // namespace

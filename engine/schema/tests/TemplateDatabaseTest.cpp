#include "SchemaTestSupport.h"
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tSchemaVersion.h"
#include "engine/schema/tTableColumns.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Adox.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

const adox::Index* IndexNamed(const adox::Table& t, const std::string& name)
{
    for (const adox::Index& ix : t.Indexes)
        if (ix.Name == name) return &ix;
    return nullptr;
}

TEST(TemplateDatabase, OpensWithTheCommandLineToolAndPassesTheIntegrityCheck)
{
    std::string path = schema_test::TemplatePath();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(schema_test::Sqlite3(path, "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(schema_test::Sqlite3(path, "SELECT Version FROM _Version;"), tSchemaVersion::CurrentSchema().str() + "\n");
    // Sixty tables, four scratch tables, the version and the stored query table.
    EXPECT_EQ(schema_test::Sqlite3(path, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';"),
              "66\n");
}

TEST(TemplateDatabase, HoldsEveryTableWithItsColumnsAndIndexes)
{
    adox::Catalog catalog;
    catalog.PutActiveConnection(schema_test::Open(schema_test::TemplatePath()));
    adox::Tables tables = catalog.GetTables();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i) {
        const tTableLoaderInfo& def = TableDefinitions()[i];
        SCOPED_TRACE(def.packetTypeInfo.tableName.str());
        adox::Table t = tables.Item(def.packetTypeInfo.tableName.str());
        ASSERT_EQ(t.Columns.size(), def.columnCount);
        const char* const* names = TableColumnNames(def.packetTypeInfo.tableType);
        for (unsigned c = 0; c < def.columnCount; ++c) {
            EXPECT_EQ(t.Columns[c].Name, names[c]);
            tTemplateColumnType ct = TemplateColumnType(def.columns[c].fieldType);
            EXPECT_EQ(t.Columns[c].Type, ct.adoType) << names[c];
        }
        EXPECT_TRUE(t.Columns[0].Autoincrement);
        const adox::Index* pk = IndexNamed(t, "PrimaryKey");
        ASSERT_NE(pk, nullptr);
        EXPECT_TRUE(pk->PrimaryKey);
    }
    struct IndexCase {
        const char* table;
        const char* index;
        const char* column;
    } indexes[] = {
        {"Point", "NameIndex", "Name"},           {"NECoordinate", "PointID", "PointID"},
        {"LLCoordinate", "PointID", "PointID"},   {"Point Obs", "PointID", "PointID"},
        {"Terrestrial Setup", "PointID", "PointID"}, {"StationAndOffset", "PointID", "PointID"},
        {"StakeOut Point", "ZorPointID", "ZorPointID"}, {"StakeOut DTM", "StakeOutPointID", "StakeOutPointID"},
        {"StakeOut Road", "StakeOutPointID", "StakeOutPointID"}, {"Point Obs Pair", "SourcePoint", "PtObsID1"},
        {"Point Obs Pair", "TargetPoint", "PtObsID2"}, {"Terrestrial Observation", "TargetPoint", "TargetSetupID"},
    };
    for (const auto& c : indexes) {
        adox::Table t = tables.Item(c.table);
        const adox::Index* ix = IndexNamed(t, c.index);
        ASSERT_NE(ix, nullptr) << c.table << " " << c.index;
        ASSERT_EQ(ix->Columns.size(), 1u);
        EXPECT_EQ(ix->Columns[0], c.column);
    }
    EXPECT_EQ(tables.Item("TempSS").Columns.size(), 2u);
    EXPECT_EQ(tables.Item("TempSS").Columns[0].Name, "TableID");
    EXPECT_EQ(tables.Item("TempPairID").Columns.size(), 2u);
    EXPECT_EQ(tables.Item("TempID").Columns[0].Name, "Handle");
    EXPECT_TRUE(tables.Contains("TempID2"));
    // The sixty-eight queries with compiled-in definitions and fourteen more application queries.
    EXPECT_EQ(catalog.GetViews().Items().size() + catalog.GetProcedures().Items().size(), 82u);
}

TEST(TemplateDatabase, IsBuiltBesideItsPathAndNeverOverwrites)
{
    suite_testing::TempDir dir;
    std::string path = dir.file("qvx_v160.MDB");
    CreateTemplateDatabase(path);
    EXPECT_EQ(schema_test::Sqlite3(path, "PRAGMA integrity_check;"), "ok\n");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    EXPECT_THROW(CreateTemplateDatabase(path), _com_error);
}

}  // namespace

/*
 * Checks the compiled-in table and query definitions, the stored query texts and the row
 * structures against one another, without opening a database. Tables are walked by index and tied
 * to their column names and linked tables through the table type. Queries are tied to their SQL by
 * name, and the parameters declared in that SQL are parsed with the loader's own functions. The
 * tests share no state and can run in any order.
 */
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tSchemaLoader.h"
#include "engine/schema/tStoredQueries.h"
#include "engine/schema/tTableColumns.h"
#include "engine/schema/tTableRows.h"
#include "platform/ado/JetSql.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Table type and table name both serve as lookup keys, so each has to be unique among the
// definitions. The first two columns carry the structure: the record id first, then, in a child
// table, the link to the parent.
TEST(SchemaDefinitions, TablesFollowTheColumnConventions)
{
    ASSERT_EQ(TableDefinitionCount(), 60u);
    std::set<std::string> names;
    std::set<int> types;
    const tTableLoaderInfo* defs = TableDefinitions();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i) {
        const tTableLoaderInfo& t = defs[i];
        const tPacketTypeInfo& info = t.packetTypeInfo;
        SCOPED_TRACE(info.tableName.str());
        // insert().second is false for a value already in the set, so a duplicated name or type
        // fails here, under the trace of the second table that uses it.
        EXPECT_TRUE(names.insert(info.tableName.str()).second);
        EXPECT_TRUE(types.insert(info.tableType).second);
        EXPECT_EQ(info.viewType, 0);
        EXPECT_TRUE(info.caption.IsEmpty() && info.description.IsEmpty());
        EXPECT_TRUE(info.packetClass == spcTable || info.packetClass == spcChildTable);
        // The names are indexed by column below, so a null pointer has to end the test here.
        ASSERT_NE(TableColumnNames(info.tableType), nullptr);
        // Column 1 is the table's own record id.
        EXPECT_EQ(t.columns[0].fieldType, sftRecordID);
        EXPECT_EQ(t.columns[0].LinkedTableType(), info.tableType);
        // A child table's column 2 links to its parent.
        if (info.packetClass == spcChildTable) {
            EXPECT_NE(t.columns[1].LinkedTableType(), ttNone);
        }
        std::set<std::string> columnNames;
        for (unsigned c = 0; c < t.columnCount; ++c) {
            const tColumnLoaderInfo& col = t.columns[c];
            EXPECT_TRUE(columnNames.insert(TableColumnNames(info.tableType)[c]).second);
            if (col.fieldType == sftRecordID || col.fieldType == sftSource) {
                // Masking with 1 tests the internal bit alone, so such a column may carry other
                // flag bits as well.
                EXPECT_EQ(col.flags & 1, 1);
            }
            EXPECT_NE(TypeFlags(col.fieldType).storage, 0u) << c;
            if (col.LinkedTableType() != ttNone) {
                EXPECT_NE(FindTableDefinition(col.LinkedTableType()), nullptr);
            }
        }
    }
}

// For a child table, columns[1] has to link to the table type of the named parent: "Azimuth" to
// "Point", "Vector" to "Point Obs Pair".
TEST(SchemaDefinitions, ParentsAndLinksOfChildTables)
{
    struct Case {
        const char* table;
        const char* parent;
    } cases[] = {
        {"Azimuth", "Point"},          {"Level Run", "Point"},          {"Reduced Observation", "Point"},
        {"Point Obs Pair", "Point Obs"}, {"Position Solution", "Point Obs"}, {"Event Properties", "Point Obs"},
        {"Vector", "Point Obs Pair"},  {"Vector Quality", "Vector"},    {"GPS Flags", "CDB"},
        {"Kinematic Init", "CDB"},     {"Laser Observation", "Terrestrial Setup"},
        {"Terrestrial Observation", "Terrestrial Setup"}, {"StakeOut DTM", "StakeOut Point"},
        {"StakeOut Point", "Point"},   {"StationAndOffset", "Point"},
    };
    for (const auto& c : cases) {
        const tTableLoaderInfo* t = FindTableDefinition(c.table);
        ASSERT_NE(t, nullptr) << c.table;
        EXPECT_EQ(t->packetTypeInfo.packetClass, spcChildTable) << c.table;
        EXPECT_EQ(t->columns[1].LinkedTableType(), FindTableDefinition(c.parent)->packetTypeInfo.tableType) << c.table;
    }
    // Links without a fixed target.
    EXPECT_EQ(FindTableDefinition("Point Obs Pair")->columns[3].LinkedTableType(), ttNone);
    EXPECT_EQ(FindTableDefinition("Selection Set Data")->columns[2].LinkedTableType(), ttNone);
    // Flags value 2 only on the tables the sub-record test passes through.
    for (unsigned i = 0; i < TableDefinitionCount(); ++i) {
        const tPacketTypeInfo& info = TableDefinitions()[i].packetTypeInfo;
        // Comparing the two conditions checks both directions: the two tables must have the value
        // 2, and no other table may.
        EXPECT_EQ(info.flags == 2, info.tableType == ttPointObs || info.tableType == ttStakeOutPoint);
    }
    // Descriptor constructor: record id and source columns are always internal.
    EXPECT_EQ(tColumnLoaderInfo(sftRecordID, 1, 0, 0).flags, 1);
    EXPECT_EQ(tColumnLoaderInfo(sftSource, 1, 0, 1).flags, 1);
    EXPECT_EQ(tColumnLoaderInfo(sftLong, 1, 0, 0).flags, 0);
    EXPECT_EQ(tColumnLoaderInfo(sftLong, 1, 1, 0).LinkedTableType(), ttNone);
}

// Definition lookups do not trim, so "Point Obs Pair " with its trailing blank finds nothing. The
// name lookup of a loaded schema differs, as it accepts "  point ".
TEST(SchemaDefinitions, LookupsIgnoreCaseButNotBlanks)
{
    ASSERT_NE(FindTableDefinition("point obs pair"), nullptr);
    EXPECT_EQ(FindTableDefinition("point obs pair")->packetTypeInfo.tableType, ttPointObsPair);
    EXPECT_EQ(FindTableDefinition("Point Obs Pair "), nullptr);
    EXPECT_EQ(FindTableDefinition("FT_Tree"), nullptr);
    ASSERT_NE(FindQueryDefinition("select_notes"), nullptr);
    EXPECT_EQ(FindQueryDefinition("Select_Notes ")  , nullptr);
    // Copying a packet type info into a definition leaves the original independent.
    tPacketTypeInfo info(ttNote, "Note", spcTable, 0, 0);
    tTableLoaderInfo def(info, nullptr, 0, 8290);
    def.packetTypeInfo.tableName = "Changed";
    EXPECT_EQ(info.tableName, tString("Note"));
}

// The counts fit together as 68 defined queries plus 14 others, which makes 82 texts. The first
// loop covers the 14 and the second the 68.
TEST(SchemaDefinitions, EveryQueryHasItsTextAndDeclaresItsParameters)
{
    ASSERT_EQ(QueryDefinitionCount(), 68u);
    // The other fourteen texts are the application queries without a compiled-in definition.
    ASSERT_EQ(StoredQueryTextCount(), 82u);
    for (unsigned i = 0; i < StoredQueryTextCount(); ++i) {
        const tStoredQueryText& t = StoredQueryTexts()[i];
        SCOPED_TRACE(t.name);
        // Queries with a definition are left to the second loop, which also compares their
        // parameters.
        if (FindQueryDefinition(t.name)) continue;
        int viewType = 0;
        // QueryClass derives the class from the name alone and returns the view type through its
        // second argument. Starting from 0 makes an argument left unset fail the next check.
        EXPECT_EQ(tSchemaLoader::QueryClass(t.name, viewType), spcApplicationQuery);
        EXPECT_GT(viewType, 0);
        for (const auto& declared : ado::JetParameterDeclarations(t.sql)) {
            tSurveyFieldTypes type = sftNone;
            // The type goes in as sftNone, so a description the parser cannot type is still
            // sftNone afterwards and is reported with its declared name.
            tSchemaLoader::ParseColumnDescription(tString(declared.name), type);
            EXPECT_NE(type, sftNone) << declared.name;
        }
    }
    std::set<std::string> names;
    for (unsigned i = 0; i < QueryDefinitionCount(); ++i) {
        const tQueryLoaderInfo& q = QueryDefinitions()[i];
        SCOPED_TRACE(q.name);
        EXPECT_TRUE(names.insert(q.name).second);
        const char* sql = nullptr;
        for (unsigned t = 0; t < StoredQueryTextCount(); ++t)
            if (strcasecmp(StoredQueryTexts()[t].name, q.name) == 0) sql = StoredQueryTexts()[t].sql;
        ASSERT_NE(sql, nullptr);
        std::vector<ado::JetParameter> declared = ado::JetParameterDeclarations(sql);
        // Equal counts are required before the loop, which indexes both lists with p. Parameters
        // are matched by position, so the SQL has to declare them in the order of the definition.
        ASSERT_EQ(declared.size(), q.parameterCount);
        for (unsigned p = 0; p < q.parameterCount; ++p) {
            tSurveyFieldTypes type = sftNone;
            tString caption = tSchemaLoader::ParseColumnDescription(tString(declared[p].name), type);
            EXPECT_EQ(caption, tString(q.parameters[p].name));
            EXPECT_NE(type, sftNone) << declared[p].name;
        }
    }
    // The two control point reports share the Point table's column descriptors.
    EXPECT_EQ(FindQueryDefinition("Report(Point)_STAR*NET 2d control points")->columns, FindTableDefinition("Point")->columns);
    // This query has no caption text number. Once loaded, its caption is its own name, as the load
    // tests check.
    EXPECT_EQ(FindQueryDefinition("App_PointsWithDuplicateNamesWithinDistance")->nameID, 0);
    EXPECT_EQ(FindQueryDefinition("Report(Point)_QC reporting")->columnCount, 54u);
    EXPECT_EQ(FindQueryDefinition("Report(Point)_Point details")->columnCount, 43u);
}

// The sizes are checked at compile time. A text member has room for 255 characters and the
// terminating zero, hence 256 bytes for Name.
TEST(SchemaDefinitions, RowStructuresHoldTheColumnsInTheirKinds)
{
    tZorPointTbl point{};
    static_assert(sizeof(point.Name) == 256);
    static_assert(sizeof(point.fHorizontalFixed) == 1);
    static_assert(sizeof(point.PointID) == 4 && sizeof(point.Northing) == 8);
    tPointObsTbl obs{};
    static_assert(sizeof(obs.AntennaSetupID) == 4);
    tGPSFlagTbl flags{};
    static_assert(sizeof(flags.SVID) == 2);
    // Declared without braces, unlike the structures above, so the empty length has to come from
    // the member's own constructor.
    tCSIBTbl csib;
    EXPECT_EQ(csib.CSIB.Length(), 0u);
}

}  // namespace

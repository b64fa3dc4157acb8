/*
 * Pins the results of schema helpers called without a database: version texts and their order,
 * field type numbers, query-name parsing, query classes and column types. Each test walks a table
 * of inputs and expected values and streams the input into the failure message, so a failing row
 * can be told from its neighbours. The tests share no state and can run in any order.
 */
#include "engine/schema/tSchema.h"
#include "engine/schema/tSchemaLoader.h"
#include "engine/schema/tSchemaVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(SchemaVersion, TextsMajorsMinorsAndOrder)
{
    const tSchemaVersion& current = tSchemaVersion::CurrentSchema();
    EXPECT_EQ(current.str(), "Schema V4.00 (22)");
    EXPECT_EQ(current.Major(), tString("V4.00"));
    EXPECT_EQ(current.Minor(), 22);
    EXPECT_EQ(tSchemaVersion(tString("V4.00"), 22).str(), current.str());
    EXPECT_FALSE(current.IsLaterThan(current));

    // The last bracketed group is the minor number and the text between it and "Schema" is the
    // major, so "Schema V4.00 (beta) (3)" splits into "V4.00 (beta)" and 3. Without a bracketed
    // number the major is empty and the minor 0.
    struct Case {
        const char* text;
        const char* major;
        int minor;
        int rank;
    } cases[] = {
        {"", "", 0, 0},
        {"Schema V3.00-A (9)", "V3.00-A", 9, 2},
        {"Schema v4.00 (3)", "v4.00", 3, 0},
        {"Schema V4.00 (beta) (3)", "V4.00 (beta)", 3, 0},
        {"Schema V2.00-A", "", 0, 0},
    };
    for (const auto& c : cases) {
        tSchemaVersion v(c.text);
        EXPECT_EQ(v.Major(), tString(c.major)) << c.text;
        EXPECT_EQ(v.Minor(), c.minor) << c.text;
        EXPECT_EQ(v.MajorRank(), c.rank) << c.text;
    }
    // The major decides before the minor: V3.00-A with 9 is later than V2.00-A with 40.
    tSchemaVersion v3(tString("V3.00-A"), 9), v2(tString("V2.00-A"), 40), v4(tString("V4.00"), 1);
    EXPECT_TRUE(v3.IsLaterThan(v2));
    EXPECT_FALSE(v3.IsLaterThan(v4));
    EXPECT_TRUE(tSchemaVersion("Schema X (5)").IsLaterThan(tSchemaVersion("Schema Y (4)")));
}

TEST(SchemaStatics, FieldTypeNames)
{
    struct Case {
        const char* name;
        int type;
    } cases[] = {
        {"EASTING", 69}, {"height", 123}, {"local height", 123}, {"terrstrial setup type", 55},
        {"terrestrial setup type", 0}, {"DOPAccuracy", 133}, {"road feature", 184}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(tSchema::SurveyFieldTypeNameLookup(c.name), c.type) << c.name;
}

TEST(SchemaStatics, QueryNames)
{
    // The prefix is matched without regard to case, but only at the start: SortSS_ inside
    // PlanSortSS_ stays.
    EXPECT_EQ(tSchema::StripPrefix("SortSS_Sort points by name", "sortss_"), tString("Sort points by name"));
    EXPECT_EQ(tSchema::StripPrefix("PlanSortSS_Sort by layer", "SortSS_"), tString("PlanSortSS_Sort by layer"));
    EXPECT_EQ(tSchema::StripPrefix("Select_Notes", ""), tString("Select_Notes"));

    // The table name counts only when its brackets come before the underscore. Otherwise the
    // result is 0, and both helpers hand back the whole name.
    struct Case {
        const char* name;
        const char* removed;
        const char* extracted;
        int hasTable;
    } cases[] = {
        {"Report(Point)_Point details", "Report_Point details", "Point", 1},
        {"Select_All events", "Select_All events", "Select_All events", 0},
        {"Report_Things (Point)", "Report_Things (Point)", "Report_Things (Point)", 0},
        {"Report(Point Obs Pair)_GPS Vector data", "Report_GPS Vector data", "Point Obs Pair", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tSchema::RemoveQueryPrimaryTableIdentifier(c.name), tString(c.removed)) << c.name;
        tString out;
        EXPECT_EQ(tSchema::ExtractQueryPrimaryTableIdentifier(c.name, out), c.hasTable) << c.name;
        EXPECT_EQ(out, tString(c.extracted)) << c.name;
    }
}

TEST(SchemaStatics, QueryClassesByName)
{
    // App_ is matched by case but may stand inside the name, so "My App_PointData" is an
    // application query while "app_PointData" is not. The view type needs more than that marker:
    // the former gets 0.
    struct Case {
        const char* name;
        tSurveyPacketClass cls;
        int viewType;
    } cases[] = {
        {"PlanSortSS_Sort by layer", spcSelectionSetQuery, 0},
        {"SortSS_Sort points by name", spcSelectionSetQuery, 0},
        {"SelectStakeOut_FromPoints", spcStakeOutQuery, 0},
        {"Report(Point)_Point details", spcReportQuery, 0},
        {"Select_Notes", spcSelectionQuery, 0},
        {"Points by antenna height", spcOtherQuery, 0},
        {"App_PointsWithDuplicateNamesWithinDistance", spcApplicationQuery, 9},
        {"My App_PointData", spcApplicationQuery, 0},
        {"App_pointdata", spcApplicationQuery, 14},
        {"app_PointData", spcOtherQuery, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that an expected 0 proves the call wrote it.
        int viewType = -1;
        EXPECT_EQ(tSchemaLoader::QueryClass(c.name, viewType), c.cls) << c.name;
        EXPECT_EQ(viewType, c.viewType) << c.name;
    }
}

TEST(SchemaStatics, ColumnDescriptionsAndDatabaseTypes)
{
    // A table prefix and square brackets are dropped from the caption. An unknown type name after
    // the colon gives type 0 but keeps the caption.
    struct Case {
        const char* text;
        const char* caption;
        int type;
    } cases[] = {
        {"[Minimum Elevation:double]", "Minimum Elevation", 68},
        {"Point.Name", "Name", 0},
        {"[Curve Name:curve name]", "Curve Name", 183},
        {"Odd:unknown type", "Odd", 0},
    };
    for (const auto& c : cases) {
        tSurveyFieldTypes type = sftNone;
        EXPECT_EQ(tSchemaLoader::ParseColumnDescription(c.text, type), tString(c.caption)) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
    }
    EXPECT_EQ(tSchemaLoader::MapDatabaseType(3), sftLong);
    EXPECT_EQ(tSchemaLoader::MapDatabaseType(17), sftTinyInt);
    EXPECT_EQ(tSchemaLoader::MapDatabaseType(203), sftLongText);
}

}  // namespace

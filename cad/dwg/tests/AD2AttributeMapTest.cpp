// The drawing attribute map: rules read from the project options, the binding of the Point packet
// to the point row, attribute values read back into a point (import) and written from a point
// (export).
#include "../../shell/tests/CADTestSupport.h"

#include "cad/dwg/tAD2AttributeMap.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ad2_attribute_map_test {

using cad_test::CADShell;

class AttributeMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Plan"));
    }
    static void Options(const char* attributes, const char* invisible = nullptr)
    {
        if (attributes) tProjOptns::Put("DXF/DWG Attributes", "Attributes", attributes);
        if (invisible) tProjOptns::Put("DXF/DWG Attributes", "Invisible", invisible);
    }
    CADShell s;
};

struct RuleCase {
    const char* attributes;  // null: no value stored
    std::vector<std::vector<std::string>> rules;  // name, tag, template
};

TEST_F(AttributeMap, RulesAsTheOptionListsThem)
{
    const RuleCase cases[] = {
        {nullptr, {}},
        {"", {}},
        {"|", {}},
        {"|Feature Code|[Name]", {{"Feature Code", "FEATURE_CODE", "[Name]"}}},
        // A final name with nothing after it is dropped.
        {"|Code|[Name]|Level", {{"Code", "CODE", "[Name]"}}},
        // A final name followed only by separators gets an empty template.
        {"|Code|[Name]|Level||", {{"Code", "CODE", "[Name]"}, {"Level", "LEVEL", ""}}},
        // Runs of separators count as one: no empty names or templates.
        {"||Code|||[Name]||pt desc||[Description]|",
         {{"Code", "CODE", "[Name]"}, {"pt desc", "PT_DESC", "[Description]"}}},
        // Any first character is the separator; a pipe is then ordinary text.
        {"/a b c/[Name]|x/Height/[Elevation]",
         {{"a b c", "A_B_C", "[Name]|x"}, {"Height", "HEIGHT", "[Elevation]"}}},
        // Two rules of one tag both stay.
        {"|Code|[Name]|code|[Description]", {{"Code", "CODE", "[Name]"}, {"code", "CODE", "[Description]"}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.attributes ? c.attributes : "(none)");
        tProjOptns::Put("DXF/DWG Attributes", "Attributes", c.attributes ? c.attributes : "");
        tAD2AttributeMap map;
        ASSERT_EQ(map.RuleCount(), static_cast<int>(c.rules.size()));
        for (int i = 0; i < map.RuleCount(); ++i) {
            EXPECT_EQ(map.Rule(i).Name().GetString(), c.rules[i][0]);
            EXPECT_EQ(map.Rule(i).Tag().GetString(), c.rules[i][1]);
            EXPECT_EQ(map.Rule(i).Template().GetString(), c.rules[i][2]);
        }
    }
}

TEST_F(AttributeMap, InvisibleUnlessTheOptionSaysOtherwise)
{
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"", true}, {"0", false}, {"1", true}, {"7", true}};
    for (const auto& [value, invisible] : cases) {
        SCOPED_TRACE(value ? value : "(none)");
        tProjOptns::Put("DXF/DWG Attributes", "Invisible", value ? value : "");
        EXPECT_EQ(tAD2AttributeMap().Invisible(), invisible);
    }
}

// A value read into field i lands in the row member of the same column; fields no attribute set,
// the position above all, keep the row's values.
TEST_F(AttributeMap, ImportFillsOnlyTheFieldsItsAttributesSet)
{
    Options("|Code|[Name]|code|[Description]|Level|[Elevation]|Ell Ht|[EllipsoidHeight]");
    tAD2AttributeMap map;
    ASSERT_EQ(map.RuleCount(), 4);

    tZorPointTbl point{};
    std::strcpy(point.Description, "kept");
    point.Easting = 500;
    point.Elevation = 1;
    tNECoordinateTbl coordinate{};
    coordinate.EllipsoidHeight = 3;

    map.ClearPending();
    // Tags match ignoring case; of two rules of one tag the first wins.
    map.AttributeTemplateApply("code", "MH12");
    map.AttributeTemplateApply("LEVEL", "12.25");
    map.AttributeTemplateApply("NOT_A_RULE", "ignored");
    map.AttributeRowFill(point, &coordinate);
    EXPECT_STREQ(point.Name, "MH12");
    EXPECT_STREQ(point.Description, "kept");
    EXPECT_DOUBLE_EQ(point.Elevation, 12.25);
    EXPECT_DOUBLE_EQ(point.Easting, 500);
    EXPECT_DOUBLE_EQ(coordinate.EllipsoidHeight, 3);

    // The ellipsoid height goes to the coordinate row too.
    map.ClearPending();
    map.AttributeTemplateApply("ELL_HT", "45.5");
    map.AttributeRowFill(point, &coordinate);
    EXPECT_DOUBLE_EQ(point.EllipsoidHeight, 45.5);
    EXPECT_DOUBLE_EQ(coordinate.EllipsoidHeight, 45.5);
    EXPECT_STREQ(point.Name, "MH12");

    // A value the template cannot read back leaves the point as it was.
    map.ClearPending();
    map.AttributeTemplateApply("LEVEL", "not a number");
    map.AttributeRowFill(point, &coordinate);
    EXPECT_DOUBLE_EQ(point.Elevation, 12.25);
    EXPECT_DOUBLE_EQ(point.Easting, 500);

    // Cleared for the next insertion: nothing moves.
    map.ClearPending();
    tZorPointTbl fresh{};
    map.AttributeRowFill(fresh, nullptr);
    EXPECT_STREQ(fresh.Name, "");
    EXPECT_DOUBLE_EQ(fresh.Elevation, 0);
}

TEST_F(AttributeMap, ALongValueIsCutToTheRowMember)
{
    Options("|Code|[Name]");
    tAD2AttributeMap map;
    const std::string value(300, 'n');
    tZorPointTbl point{};
    point.Description[0] = 'd';
    map.ClearPending();
    map.AttributeTemplateApply("CODE", value.c_str());
    map.AttributeRowFill(point, nullptr);
    EXPECT_EQ(std::strlen(point.Name), sizeof point.Name - 1);
    EXPECT_EQ(std::string(point.Name), value.substr(0, sizeof point.Name - 1));
    EXPECT_EQ(point.Description[0], 'd');
}

TEST_F(AttributeMap, ExportExpandsEachRuleAgainstThePointRow)
{
    Options("|Code|[Name]|Code|[Description] at [Elevation:.2]|Empty||");
    tAD2AttributeMap map;
    ASSERT_EQ(map.RuleCount(), 3);
    tZorPointTbl point{};
    std::strcpy(point.Name, "P1");
    std::strcpy(point.Description, "Manhole");
    point.Elevation = 12.5;
    map.AttributeBindRow(point);
    EXPECT_EQ(std::string(map.AttributeValueText(0).GetString()), "P1");
    EXPECT_EQ(std::string(map.AttributeValueText(1).GetString()), "Manhole at 12.50");
    EXPECT_EQ(std::string(map.AttributeValueText(2).GetString()), "");
    EXPECT_EQ(std::string(map.AttributeValueText(3).GetString()), "");

    // Reloaded from the next point.
    std::strcpy(point.Name, "P2");
    map.AttributeBindRow(point);
    EXPECT_EQ(std::string(map.AttributeValueText(0).GetString()), "P2");
}

}  // namespace ad2_attribute_map_test

// Feature definitions and the export schema: unique file names, masks for every date or time
// definition, lookups by equality, and the schema's log.
#include "GISTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "engine/base/tMask.h"

namespace gis_feature_defn_test {

using gis_testing::GISModelTest;
using gis_testing::LogRecorder;

class GISFeatureSchemas : public GISModelTest {};

// The copy into standard strings lets EXPECT_EQ compare whole vectors and print both sides when
// they differ.
std::vector<std::string> Names(const tArrayOfStrings& a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.emplace_back(a[i].GetString());
    return out;
}

// The new definition is handed over to the schema and not deleted here.
void AddClass(tGISFeatureSchema& schema, const char* name)
{
    tGISFeatureDefn* d = new tGISFeatureDefn(name, 0);
    schema.Add(d);
}

TEST_F(GISFeatureSchemas, UniqueNamesOfEightBytes)
{
    using V = std::vector<std::string>;
    // In the row of taken numbers, the second "Trees123" gives up its last character for a 2 and
    // becomes "Trees122". The third finds "Trees122" and "Trees123" both in use and goes on to
    // "Trees124". In the two-byte row, "Abcdefü" fills eight bytes and is taken, so room for the
    // digit costs the whole "ü", which leaves "Abcdef2".
    const struct {
        const char* what;
        V names;
        V expected;
    } cases[] = {
        {"an empty schema", {}, {}},
        {"removed characters and a repeat after the cut", {"Fence Line", "Fence-Line", "FenceLine"}, {"FenceLin", "Fence-Li", "FenceLi2"}},
        {"a repeat that fits", {"PntPosn", "PntPosn"}, {"PntPosn", "PntPosn2"}},
        {"numbers already taken", {"Trees123", "Trees123", "Trees123"}, {"Trees123", "Trees122", "Trees124"}},
        {"names of removed characters only", {" :;?|", "`',.*", "()[]{}<>\"\\/"}, {"", "2", "3"}},
        // "ü" takes two bytes: a cut that would split it leaves it out whole.
        {"a two-byte character at the cut", {"Abcdefgü", "Abcdefü9", "Abcdefü"}, {"Abcdefg", "Abcdefü", "Abcdef2"}},
        {"a tenth repeat takes two digits", V(11, "Manholes"),
         {"Manholes", "Manhole2", "Manhole3", "Manhole4", "Manhole5", "Manhole6", "Manhole7", "Manhole8", "Manhole9",
          "Manhol10", "Manhol11"}},
    };
    for (const auto& c : cases) {
        // A schema made anew for each row keeps the names of one case from counting as taken in
        // the next.
        tGISFeatureSchema schema;
        for (const std::string& n : c.names)
            AddClass(schema, n.c_str());
        EXPECT_EQ(c.expected, Names(schema.UniqueNames(8))) << c.what;
    }
}

TEST_F(GISFeatureSchemas, DateAndTimeMasksReachEveryClass)
{
    tGISFeatureSchema schema;
    for (const char* name : {"Trees", "Walls"}) {
        auto* d = new tGISFeatureDefn(name, 0);
        tGISAttributeDefn* date = new tGISDateAttributeDefn("Surveyed");
        tGISAttributeDefn* time = new tGISTimeAttributeDefn("At");
        d->Definitions().Add(date);
        d->Definitions().Add(time);
        schema.Add(d);
    }
    // The width under the default mask is read before any mask is set, as the base for the
    // comparisons below.
    const std::int32_t timeWidth = schema.At(0)->Definitions().At(1)->Width();
    // Four digits of year, two of month and two of day give the width of 8 expected below.
    schema.SetDateFormat(tMask("{YYYY}{MM}{DD}"));
    // Both classes are checked, so a mask that reached just the first one would fail here. The
    // time definitions must keep their width, as a date mask does not concern them.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(8, schema.At(i)->Definitions().At(0)->Width());
        EXPECT_EQ(timeWidth, schema.At(i)->Definitions().At(1)->Width());
    }
    schema.SetTimeFormat(tMask("{hh}:{mm}:{ss}"));
    // A default time such as 02:05:09PM has ten characters and 14:05:09 has eight, hence the
    // difference of 2.
    EXPECT_EQ(timeWidth - 2, schema.At(1)->Definitions().At(1)->Width());
    EXPECT_EQ(8, schema.At(1)->Definitions().At(0)->Width());
}

TEST_F(GISFeatureSchemas, IndexOfACopyAndEquality)
{
    tGISFeatureSchema schema;
    for (const char* name : {"A", "B", "C", "D"}) {
        auto* d = new tGISFeatureDefn(name, 0);
        tGISAttributeDefn* code = new tGISTextAttributeDefn("Code", 10);
        d->Definitions().Add(code);
        schema.Add(d);
    }
    // Clone returns an object that the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<tGISFeatureDefn> copy(schema.At(2)->Clone());
    // The copy is a different object from the one in the schema, so a search by address would
    // return -1 instead of 2.
    EXPECT_EQ(2, schema.IndexOf(*copy));
    EXPECT_TRUE(copy->IsEqual(*schema.At(2)));
    // The clone has attribute definitions of its own and does not share the pointers of the
    // original.
    EXPECT_NE(schema.At(2)->Definitions().At(0), copy->Definitions().At(0));
    // Another field width, kind or name makes another class.
    tGISFeatureDefn wider("C", 0);
    // The name and the field name match class "C" in the schema; the width of 11 against 10 is the
    // sole difference.
    tGISAttributeDefn* code = new tGISTextAttributeDefn("Code", 11);
    wider.Definitions().Add(code);
    EXPECT_EQ(-1, schema.IndexOf(wider));
    // Neither of these two has any attribute definitions, so the second constructor argument alone
    // makes them unequal.
    tGISFeatureDefn otherKind("C", 1);
    EXPECT_FALSE(otherKind.IsEqual(tGISFeatureDefn("C", 0)));
    EXPECT_EQ(schema.At(3), schema.FindByName("D"));
    EXPECT_EQ(nullptr, schema.FindByName("D", 2));
    // A copy of the schema holds clones of every class.
    tGISFeatureDefnArray cloned(schema);
    EXPECT_TRUE(cloned.IsEqual(schema));
    EXPECT_NE(cloned.At(0), schema.At(0));
}

TEST_F(GISFeatureSchemas, LogWithAndWithoutTitle)
{
    tGISFeatureSchema schema;
    // The percent signs would be expanded or dropped if the name were ever used as a format
    // string.
    auto* d = new tGISFeatureDefn("%s%n%%", 0);
    tGISAttributeDefn* code = new tGISTextAttributeDefn("Code", 10);
    d->Definitions().Add(code);
    schema.Add(d);
    {
        // The inner block ends this recorder before the next one is made, so the entries of the
        // two runs are counted apart.
        LogRecorder log(GISModelLog());
        schema.WriteLogWithTitle("");
        // No title and no dashes: the class's line, then its definition's.
        ASSERT_EQ(2u, log.Entries().size());
        // A name that looks like a format is logged as it stands.
        EXPECT_EQ("%s%n%% - An unexpected error has occurred in GIS data transfer.", log.Entries()[0].text);
    }
    LogRecorder log(GISModelLog());
    schema.WriteLogWithTitle("Schema");
    // Title, dashes, class and definition make four entries, two more than without a title.
    ASSERT_EQ(4u, log.Entries().size());
    EXPECT_EQ("Schema", log.Entries()[0].text);
    // The underline has as many dashes as the title has characters, six for "Schema".
    EXPECT_EQ("------", log.Entries()[1].text);
    EXPECT_EQ("", std::string(tGISFeatureDefn::KindName(3).GetString()));
}

}  // namespace gis_feature_defn_test

// Attribute values and features: each kind's text, text cuts by characters, the real value that
// does not fit its width, completing and checking a feature, and the groups by class name.
#include "GISTestSupport.h"

#include "cad/gis-export/tGISFeature.h"
#include "engine/base/tMask.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/units/tTimeConverter.h"

namespace gis_feature_test {

using gis_testing::GISModelTest;
using gis_testing::LogRecorder;

class GISFeatures : public GISModelTest {};

TEST_F(GISFeatures, RealValuesKeepTheirWholeDigits)
{
    tGISRealAttributeDefn real("Height");
    real.Converter().PutDecimalPlaces(2);
    EXPECT_EQ("1234.57", std::string(tGISRealAttributeValue(&real, 1234.5678).AsString().GetString()));
    LogRecorder log(GISModelLog());
    const struct {
        double value;
        std::int32_t width;
        const char* text;
    } cases[] = {
        {1234.5678, 5, "1234."},   // only decimals are cut
        {1234.5678, 4, "1234"},
        {-1234.5678, 5, "-1234"},
        {-1234.5678, 4, ""},       // the sign counts: the digits no longer fit
        {1234.5678, 3, ""},
        {12345678901.5, 10, ""},   // cut from the right it would read 1234567890
        {12345678901.5, 11, "12345678901"},
    };
    for (const auto& c : cases) {
        real.SetWidth(c.width);
        EXPECT_EQ(c.text, std::string(tGISRealAttributeValue(&real, c.value).AsString().GetString())) << c.value << " " << c.width;
    }
    // Each value left empty is logged at level 2, with its text and the field's name.
    ASSERT_EQ(3u, log.Entries().size());
    EXPECT_EQ(2, log.Entries()[2].level);
    EXPECT_NE(std::string::npos, log.Entries()[2].text.find("12345678901.50"));
    EXPECT_NE(std::string::npos, log.Entries()[2].text.find("Height"));
    EXPECT_EQ("", std::string(tGISRealAttributeValue(&real).AsString().GetString()));
}

TEST_F(GISFeatures, TextsMenusDatesAndTimes)
{
    // A text is kept whole when made and cut to its width's characters by SetText.
    tGISTextAttributeDefn text("Note", 30);
    const tString forty(std::string(40, 'x'));
    tGISTextAttributeValue made(&text, forty);
    EXPECT_EQ(40, made.AsString().GetLength());
    made.SetText(forty);
    EXPECT_EQ(30, made.AsString().GetLength());
    tGISFileNameAttributeDefn file("Photo", 6);
    tGISFileNameAttributeValue name(&file);
    EXPECT_TRUE(name.IsNull());
    name.SetText("Müllerstraße");  // six characters, seven bytes
    EXPECT_FALSE(name.IsNull());
    EXPECT_EQ("Müller", std::string(name.AsString().GetString()));

    tGISMenuAttributeDefn menu("Kind", 10);
    for (const char* first : {"Oak", "Ash"}) {
        tGISMenuItem* item = new tGISMenuItem(first, tString(first) + " tree", tString(first) + "-3");
        menu.Items().Add(item);
    }
    const struct {
        std::int32_t type, index;
        const char* text;
    } menus[] = {{0, 0, "Oak"}, {1, 0, "Oak tree"}, {2, 1, "Ash-3"}, {3, 0, ""}, {1, 2, ""}, {1, -1, ""}};
    for (const auto& m : menus)
        EXPECT_EQ(m.text, std::string(tGISMenuAttributeValue(&menu, m.type, m.index).AsString().GetString())) << m.type << m.index;
    EXPECT_EQ("", std::string(tGISMenuAttributeValue(&menu).AsString().GetString()));

    // Dates and times follow the mask in force on their definition.
    tGISDateAttributeDefn date("Surveyed");
    tGISDateAttributeValue day(&date, tDate(2026, 3, 7));
    EXPECT_EQ("07-Mar-2026", std::string(day.AsString().GetString()));
    date.Converter().Format(tMask("{YYYY}{MM}{DD}"));
    EXPECT_EQ("20260307", std::string(day.AsString().GetString()));
    EXPECT_EQ("", std::string(tGISDateAttributeValue(&date).AsString().GetString()));
    tGISTimeAttributeDefn time("At");
    tGISTimeAttributeValue at(&time, tTimeOfDay(14, 5, 9, 0));
    EXPECT_EQ("02:05:09PM", std::string(at.AsString().GetString()));
    time.Converter().Format(tMask("{hh}:{mm}:{ss}"));
    EXPECT_EQ("14:05:09", std::string(at.AsString().GetString()));
    EXPECT_EQ("", std::string(tGISTimeAttributeValue(&time).AsString().GetString()));
}

TEST_F(GISFeatures, CompleteThenCheck)
{
    tGISFeatureDefn trees("Trees", 0);
    tGISAttributeDefn* defs[] = {new tGISTextAttributeDefn("Species", 20), new tGISRealAttributeDefn("Girth"),
                                 new tGISDateAttributeDefn("Planted"), new tGISTimeAttributeDefn("At"),
                                 new tGISMenuAttributeDefn("Health", 8), new tGISFileNameAttributeDefn("Photo", 40)};
    for (tGISAttributeDefn*& d : defs)
        trees.Definitions().Add(d);
    const tGISAttributeDefnList& list = trees.Definitions();

    tGISFeature feature(&trees, 0);
    EXPECT_TRUE(feature.Check().IsSet());  // no values yet
    tGISAttributeValue* girth = new tGISRealAttributeValue(list.At(1), 1.5);
    feature.Values().Add(girth);
    feature.CompleteValues();
    ASSERT_EQ(6, feature.Values().Count());
    EXPECT_FALSE(feature.Check().IsSet());
    // The value given stays first; the missing ones follow in definition order, each of its kind.
    EXPECT_EQ(list.At(1), feature.Values().At(0)->Definition());
    EXPECT_FALSE(feature.Values().At(0)->IsNull());
    for (int i = 1; i < 6; ++i) {
        const tGISAttributeValue* v = feature.Values().At(i);
        EXPECT_TRUE(v->IsNull());
        EXPECT_EQ(v, feature.Values().FindByDefinition(v->Definition()));
        EXPECT_EQ("", std::string(v->AsString().GetString()));
    }
    EXPECT_NE(nullptr, dynamic_cast<tGISMenuAttributeValue*>(feature.Values().FindByDefinition(list.At(4))));
    // A value of a copied definition is not found by the original, but it passes the check, which
    // goes by equality; one value too many fails.
    std::unique_ptr<tGISAttributeDefn> copy(list.At(0)->Clone());
    EXPECT_EQ(nullptr, feature.Values().FindByDefinition(copy.get()));
    tGISAttributeValue* extra = new tGISTextAttributeValue(copy.get(), "Oak");
    feature.Values().Add(extra);
    EXPECT_EQ("An unexpected error has occurred in GIS data transfer.", std::string(feature.Check().Text().GetString()));
    // A value of a definition of another class fails too.
    tGISFeature other(&trees, 0);
    tGISTextAttributeDefn stranger("Stranger", 5);
    other.CompleteValues();
    delete other.Values().SetAt(0, extra = new tGISTextAttributeValue(&stranger, "x"));
    EXPECT_TRUE(other.Check().IsSet());

    // A copy of the values is deep.
    tGISAttributeList values(feature.Values());
    ASSERT_EQ(7, values.Count());
    EXPECT_NE(feature.Values().At(0), values.At(0));
    EXPECT_EQ("1.500", std::string(values.At(0)->AsString().GetString()));
}

TEST_F(GISFeatures, GroupsByExactClassName)
{
    tGISFeatureDefn upper("Trees", 0), lower("trees", 0);
    tGISFeatureGroupList groups;
    for (const tGISFeatureDefn* d : {&upper, &lower}) {
        tGISFeatureGroup* g = new tGISFeatureGroup(d);
        groups.Add(g);
    }
    ASSERT_NE(nullptr, groups.FindByName("Trees"));
    EXPECT_EQ(&upper, groups.FindByName("Trees")->Definition());
    EXPECT_EQ(&lower, groups.FindByName("trees")->Definition());
    EXPECT_EQ(nullptr, groups.FindByName("TREES"));
    // A group owns its features; deleting the groups deletes them.
    tGISFeature* feature = new tGISFeature(&upper, 0);
    tGISVertex* vertex = new tGISVertex;
    feature->Vertices().Append(vertex);
    groups.FindByName("Trees")->Features().Add(feature);
    EXPECT_EQ(nullptr, feature);
    EXPECT_EQ(1, groups.FindByName("Trees")->Features().Count());
    groups.DeleteAll();
    EXPECT_EQ(0, groups.Count());
}

}  // namespace gis_feature_test

/*
 * Builds a small project with two attribute tables and checks how their rows are found by point,
 * how a published change makes the map start afresh, and how menu options are read from a column.
 * The tables come from a made-up dictionary: SetUp registers a reader that fills it, and
 * MakeTables runs the import that creates FT_Pole and FT_Tree, adds rows and reloads the project.
 * A test that needs the tables calls MakeTables first; the last one leaves it out on purpose.
 */
#include "AccessTestProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/dictionary/CDataDictionary.h"

#include <gtest/gtest.h>

namespace {

class PointAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dictionary goes through the import, which stores it for the schema loader.
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Test";
                CDataFeature* pole = d.AddFeature();
                pole->name = "Pole";
                CFeatureAttribute* height = pole->AddAttribute();
                height->kind = CFeatureAttribute::Numeric;
                height->name = "Height";
                CFeatureAttribute* kind = pole->AddAttribute();
                kind->kind = CFeatureAttribute::Menu;
                kind->name = "Kind";
                // The three texts of an option all differ, so the menu test can tell which of them
                // it was given.
                const char* const options[][3] = {{"W", "Wood", "w"}, {"C", "Concrete", "c"}};
                for (const auto& o : options) {
                    CMenuOption* option = kind->AddMenuOption();
                    option->name = o[0];
                    option->firstShortText = o[1];
                    option->secondShortText = o[2];
                }
                CDataFeature* tree = d.AddFeature();
                tree->name = "Tree";
                CFeatureAttribute* girth = tree->AddAttribute();
                girth->kind = CFeatureAttribute::Numeric;
                girth->name = "Girth";
                checksum = 1;
                return 1;
            },
            nullptr);
    }
    // The reader is registered on the class and not on the project, so without this it would
    // outlast the test.
    void TearDown() override { tFeatureTables::SetDictionaryIO(nullptr, nullptr); }
    void MakeTables()
    {
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        // Point 1 gets a row in both tables and point 2 only a pole: three rows in all. No Point
        // rows are needed, as the map goes by the PointID of the attribute rows.
        project_.Connection()->Execute("INSERT INTO FT_Pole (PointID, Height, Kind) VALUES (1, 2.5, 'W')");
        project_.Connection()->Execute("INSERT INTO FT_Pole (PointID, Height, Kind) VALUES (2, 3.0, 'C')");
        project_.Connection()->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (1, 0.8)");
        // The project was opened before these tables existed, so it is loaded again once they are
        // there.
        project_.Reload();
    }
    static double Value(const tSurveyPacket* p, int field)
    {
        double v = 0;
        p->GetField(field, v);
        return v;
    }

    AccessTestProject project_;
};

TEST_F(PointAttributes, RowsOfAPointComeInViewOrderAndChangesRebuildTheMap)
{
    MakeTables();
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    ASSERT_EQ(views.size(), 2u);
    // The call does not clear the list, so entries 0 and 1 are still those of the first call and
    // are used below.
    tAttUtil::GetFeatureViewIds(views);
    EXPECT_EQ(views.size(), 4u);   // appended again

    // Declared before the map, which holds on to its address, so that it is destroyed after the
    // map.
    tCRUDPublisher publisher;
    tPointAttributeMap map(&publisher);
    EXPECT_EQ(map.AttributeTableCount(), 2);
    EXPECT_EQ(map.AttributeCount(), 3);
    const tSurveyPacket* first = map.GetAttribute(1, 0);
    const tSurveyPacket* second = map.GetAttribute(1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Comparing definitions tells which table a row came from without assuming which of the two
    // views is first.
    EXPECT_EQ(first->Definition(), views[0]->Definition());
    EXPECT_EQ(second->Definition(), views[1]->Definition());
    // Point 1 has rows 0 and 1 only; an index past them, a negative one and a point without rows
    // all give null.
    EXPECT_EQ(map.GetAttribute(1, 2), nullptr);
    EXPECT_EQ(map.GetAttribute(1, -1), nullptr);
    EXPECT_EQ(map.GetAttribute(3, 0), nullptr);

    // A change of a point row leaves the map; an appended attribute row drops it.
    tCRUDEvent pointEdit(eAfterEdit, project_.Context().PointTableID(), 1);
    publisher.Publish(&pointEdit);
    EXPECT_EQ(map.IsBuilt(), 1);
    // Plain SQL publishes nothing, so the map learns of this row only through the event below.
    project_.Connection()->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (3, 1.1)");
    // The event names the first view, whichever table that is; the whole map is dropped, not just
    // one table's rows.
    tCRUDEvent appended(eAfterAppend, views[0]->ViewID(), 9);
    publisher.Publish(&appended);
    EXPECT_EQ(map.IsBuilt(), 0);
    EXPECT_EQ(publisher.SubscriberCount(), 0);
    // Asking a dropped map builds it again, so point 3, which gave null before, now has its tree
    // row and the total goes from 3 to 4.
    const tSurveyPacket* tree = map.GetAttribute(3, 0);
    ASSERT_NE(tree, nullptr);
    int girth = -1;
    tPacketUtility packets;
    ASSERT_EQ(packets.FindFieldByName(tree, "Girth", girth, 0), 1);
    EXPECT_EQ(Value(tree, girth), 1.1);
    EXPECT_EQ(map.AttributeCount(), 4);
}

TEST_F(PointAttributes, MenuColumnsGiveTheirItems)
{
    MakeTables();
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    tPacketUtility packets;
    int kind = -1;
    const tSurveyPacketDefn* pole = nullptr;
    for (auto& v : views)
        if (v->Definition()->TableName() == tString("FT_Pole")) pole = v->Definition();
    ASSERT_NE(pole, nullptr);
    ASSERT_EQ(packets.FindFieldByName(pole, "Kind", kind, 0), 1);
    const tColumnTypeInfo& column = pole->ColumnTypeInfo(kind);
    tArrayOfStrings values;
    // An entry already in the list shows that the items are appended: the two options land at 1
    // and 2.
    values.Add("old");
    tAttUtil::GetMenuItems(&column, values);
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values[1], tString("W"));
    EXPECT_EQ(values[2], tString("C"));
    // Options count from 0, so 1 is "C". amvSecond gives the option's firstShortText and amvThird
    // its secondShortText, as the name itself comes first.
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, amvSecond), tString("Concrete"));
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, amvThird), tString("c"));
    // A value that selects none of the three texts gives an empty string.
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, static_cast<tAttMenuValueType>(3)), tString());
}

TEST_F(PointAttributes, AProjectWithoutFeatureTablesHasNoAttributes)
{
    // Made without a publisher, and with no attribute tables in the project: the counts are zero
    // and a lookup gives null.
    tPointAttributeMap map;
    EXPECT_EQ(map.AttributeTableCount(), 0);
    EXPECT_EQ(map.AttributeCount(), 0);
    EXPECT_EQ(map.GetAttribute(1, 0), nullptr);
}

}   // namespace

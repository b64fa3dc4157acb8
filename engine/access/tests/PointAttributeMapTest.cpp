#include "AccessTestProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchemaLoader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PointAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dictionary goes through the import; the stored form is a file the loader's reader
        // (standing in for the data dictionary subsystem) answers with the same features.
        tFeatureTables::SetDictionaryIO(
            [](const tString&, tFeatureDictionary& d, long& checksum) {
                d = {"Test", {{"Pole", {{"Height", 0}, {"Kind", 2}}}, {"Tree", {{"Girth", 0}}}}};
                checksum = 1;
                return 1;
            },
            [](const tString& path, const tFeatureDictionary&) {
                std::ofstream(path.str()) << "dictionary";
                return 1;
            });
        previousReader_ = tSchemaLoader::SetDataDictionaryReader([](const std::string&, std::vector<tDictionaryFeature>& f) {
            tDictionaryAttribute height, kind, girth;
            height.name = "Height";
            kind.kind = 2;
            kind.name = "Kind";
            kind.menuOptions = {{"W", "Wood", "w"}, {"C", "Concrete", "c"}};
            girth.name = "Girth";
            f = {{"Pole", {height, kind}}, {"Tree", {girth}}};
            return true;
        });
    }
    void TearDown() override
    {
        tSchemaLoader::SetDataDictionaryReader(previousReader_);
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
    }
    void MakeTables()
    {
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        project_.Connection()->Execute("INSERT INTO FT_Pole (PointID, Height, Kind) VALUES (1, 2.5, 'W')");
        project_.Connection()->Execute("INSERT INTO FT_Pole (PointID, Height, Kind) VALUES (2, 3.0, 'C')");
        project_.Connection()->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (1, 0.8)");
        project_.Reload();
    }
    static double Value(const tSurveyPacket* p, int field)
    {
        double v = 0;
        p->GetField(field, v);
        return v;
    }

    tDataDictionaryReader previousReader_;
    AccessTestProject project_;
};

TEST_F(PointAttributes, RowsOfAPointComeInViewOrderAndChangesRebuildTheMap)
{
    MakeTables();
    std::vector<std::unique_ptr<tViewItem>> views;
    tAttUtil::GetFeatureViewIds(views);
    ASSERT_EQ(views.size(), 2u);
    tAttUtil::GetFeatureViewIds(views);
    EXPECT_EQ(views.size(), 4u);   // appended again

    tCRUDPublisher publisher;
    tPointAttributeMap map(&publisher);
    EXPECT_EQ(map.AttributeTableCount(), 2);
    EXPECT_EQ(map.AttributeCount(), 3);
    const tSurveyPacket* first = map.GetAttribute(1, 0);
    const tSurveyPacket* second = map.GetAttribute(1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Definition(), views[0]->Definition());
    EXPECT_EQ(second->Definition(), views[1]->Definition());
    EXPECT_EQ(map.GetAttribute(1, 2), nullptr);
    EXPECT_EQ(map.GetAttribute(1, -1), nullptr);
    EXPECT_EQ(map.GetAttribute(3, 0), nullptr);

    // A change of a point row leaves the map; an appended attribute row drops it.
    tCRUDEvent pointEdit(eAfterEdit, project_.Context().PointTableID(), 1);
    publisher.Publish(&pointEdit);
    EXPECT_EQ(map.IsBuilt(), 1);
    project_.Connection()->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (3, 1.1)");
    tCRUDEvent appended(eAfterAppend, views[0]->ViewID(), 9);
    publisher.Publish(&appended);
    EXPECT_EQ(map.IsBuilt(), 0);
    EXPECT_EQ(publisher.SubscriberCount(), 0);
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
    values.Add("old");
    tAttUtil::GetMenuItems(&column, values);
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values[1], tString("W"));
    EXPECT_EQ(values[2], tString("C"));
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, amvSecond), tString("Concrete"));
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, amvThird), tString("c"));
    EXPECT_EQ(tAttUtil::GetMenuItem(&column, 1, static_cast<tAttMenuValueType>(3)), tString());
}

TEST_F(PointAttributes, AProjectWithoutFeatureTablesHasNoAttributes)
{
    tPointAttributeMap map;
    EXPECT_EQ(map.AttributeTableCount(), 0);
    EXPECT_EQ(map.AttributeCount(), 0);
    EXPECT_EQ(map.GetAttribute(1, 0), nullptr);
}

}   // namespace

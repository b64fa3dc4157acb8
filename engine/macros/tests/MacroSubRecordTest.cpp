// Values of records that belong to the current record: the point's attribute records and fields of
// linked tables, repeated once per row.
#include "../../access/tests/ServerAccessProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/db/tTableQuery.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace macros_macro_sub_record_test {

namespace {

tString Keyword(int code) { return tMacros::GetFieldCodeText(code); }

// A project with two feature tables of point attributes: poles (height) and trees (girth).
class MacroSubRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        tFeatureTables::SetDictionaryIO(
            [](const tString&, CDataDictionary& d, long& checksum) {
                d.name = "Test";
                CDataFeature* pole = d.AddFeature();
                pole->name = "Pole";
                CFeatureAttribute* height = pole->AddAttribute();
                height->kind = CFeatureAttribute::Numeric;
                height->name = "Height";
                CDataFeature* tree = d.AddFeature();
                tree->name = "Tree";
                CFeatureAttribute* girth = tree->AddAttribute();
                girth->kind = CFeatureAttribute::Numeric;
                girth->name = "Girth";
                checksum = 1;
                return 1;
            },
            nullptr);
        MakeServerTestProject(dir_);
        DatabaseErrorLog::Instance().SetEcho(false);
        master_ = std::make_unique<KodrinMasterClient>();
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
        ASSERT_EQ(tFeatureTables::ImportDataDictionary("any.ddf"), 1);
        const ado::ConnectionPtr& c = tAccessContext::Current()->Connection();
        c->Execute("INSERT INTO Point (PointID, Name) VALUES (1, 'A')");
        c->Execute("INSERT INTO Point (PointID, Name) VALUES (2, 'B')");
        c->Execute("INSERT INTO FT_Pole (PointID, Height) VALUES (1, 2.5)");
        c->Execute("INSERT INTO FT_Pole (PointID, Height) VALUES (1, 4.5)");
        c->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (1, 0.8)");
        // Opened again without the schema cache, the schema holds the feature tables.
        master_->Close();
        std::remove(dir_.file(kSchemaCacheName).c_str());
        ASSERT_EQ(master_->Open(dir_.path().c_str()), 1);
    }
    void TearDown() override
    {
        if (master_) master_->Close();
        master_.reset();
        Kodrin::Reset();
        tFeatureTables::SetDictionaryIO(nullptr, nullptr);
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    // A copy of a point's packet.
    std::unique_ptr<tSurveyPacket> Point(long id)
    {
        tTableQuery* tables = master_->TableQuery();
        const tSurveyPacket* p = tables->RecordData(tRecordHandle(static_cast<int>(tables->PointTableID()), id));
        return std::unique_ptr<tSurveyPacket>(p ? new tSurveyPacket(*p) : nullptr);
    }

    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
};

TEST_F(MacroSubRecords, LinkedRowsRepeatTheTemplateOncePerRow)
{
    auto a = Point(1), b = Point(2);
    ASSERT_TRUE(a && b);
    tMacros macros;
    EXPECT_EQ(macros.Substitute("[Name]:[FT_Pole.Height]|", a.get()), tString("A:2.500\nA:4.500\n"));
    // Without a qualifier the first table that has the field answers.
    EXPECT_EQ(macros.Substitute("[Girth] ", a.get()), tString("0.800 "));
    // A point without such records gives an empty value; a table that does not belong to the
    // record, or a field it lacks, is not a sub-record value.
    EXPECT_EQ(macros.Substitute("[Name]:[FT_Pole.Height]", b.get()), tString("B:"));
    EXPECT_EQ(macros.Substitute("[FT_Pole.Nothing]", a.get()), tString("[FT_Pole.Nothing]"));

    tTableQuery* tables = master_->TableQuery();
    const long point = tables->PointTableID(), pole = tTableQuery::TableIDFromCaption("FT_Pole");
    ASSERT_GT(pole, 0);
    const tString key = tables->Definition(pole)->FieldName(0);
    EXPECT_EQ(macros.Engine()->LinkedRowsQuery(7, {static_cast<std::int32_t>(point), static_cast<std::int32_t>(pole)}),
              "SELECT DISTINCTROW [FT_Pole].[" + key +
                  "] FROM [Point] INNER JOIN [FT_Pole] ON [Point].[PointID] = [FT_Pole].[PointID] WHERE ([Point].[PointID]=7)");
}

// Two sub-record tables give one copy of the line per combination of their rows, the table of
// the lower id turning fastest; a record added twice is kept once.
TEST_F(MacroSubRecords, TwoSubRecordTablesGiveOneCopyPerCombination)
{
    tAccessContext::Current()->Connection()->Execute("INSERT INTO FT_Tree (PointID, Girth) VALUES (1, 1.2)");
    auto a = Point(1);
    ASSERT_TRUE(a);
    const long pole = tTableQuery::TableIDFromCaption("FT_Pole"), tree = tTableQuery::TableIDFromCaption("FT_Tree");
    ASSERT_GT(pole, 0);
    ASSERT_GT(tree, 0);
    tMacros macros;
    const tString expected = pole < tree ? tString("2.500/0.800\n4.500/0.800\n2.500/1.200\n4.500/1.200\n")
                                         : tString("2.500/0.800\n2.500/1.200\n4.500/0.800\n4.500/1.200\n");
    EXPECT_EQ(macros.Substitute("[FT_Pole.Height]/[FT_Tree.Girth]|", a.get()), expected);

    tMacroEngine& engine = *macros.Engine();
    tTableQuery* tables = master_->TableQuery();
    const tSurveyPacket* first = tables->RecordData(tRecordHandle(static_cast<int>(pole), 1));
    ASSERT_NE(first, nullptr);
    engine.ClearRepeatRows();
    engine.AddRow(*first);
    engine.AddRow(*first);
    EXPECT_TRUE(engine.ResetRows());
    ASSERT_NE(engine.CurrentRow(pole), nullptr);
    EXPECT_EQ(engine.CurrentRow(tree), nullptr);
    EXPECT_FALSE(engine.AdvanceRows()) << "the record is held once";
    engine.AddPlaceholder(pole, 1, 0, -1, tString(), ' ');
    EXPECT_TRUE(engine.ResetPlaceholders());
    EXPECT_EQ(engine.NextPlaceholder().table, pole);
    EXPECT_FALSE(engine.AdvancePlaceholder());
    EXPECT_EQ(engine.NextPlaceholder().table, -1);
    engine.ClearRepeatRows();
}

TEST_F(MacroSubRecords, AttributesOfAPointGiveOneLinePerValue)
{
    auto a = Point(1), b = Point(2);
    ASSERT_TRUE(a && b);
    tMacros macros;
    const tString attributes = "[" + Keyword(198) + "]|";
    const tString lines = macros.Substitute(attributes, a.get());
    EXPECT_NE(lines.Find("Height"), -1) << lines.str();
    EXPECT_NE(lines.Find("Girth"), -1) << lines.str();
    const std::string text = lines.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(macros.Substitute(attributes, b.get()), tString("\n"));
    // Only the point table has attributes; a qualifier makes it another macro.
    EXPECT_EQ(macros.Substitute("[x." + Keyword(198) + "]", a.get()), "[x." + Keyword(198) + "]");
}

}  // namespace

}  // namespace macros_macro_sub_record_test

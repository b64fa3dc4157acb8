// The design data's field handlers: a pick fills an element name edit with the name of the
// template element that a picked entity's record key names, passing over entities of other kinds
// and keys of other records.
#include "road/roaddata/DesignFieldHandlers.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

class DesignFieldHandlersTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [](const std::string&) {};
        RoadDataSeams().SelectionCount = [this](void*) { return static_cast<int>(entries.size()); };
        RoadDataSeams().SelectionEntry = [this](void*, int i, int& kind, std::int32_t& id) {
            kind = entries[static_cast<size_t>(i - 1)].first;
            id = entries[static_cast<size_t>(i - 1)].second;
            return true;
        };
        RoadDataSeams().EntityRecordKey = [this](void*, int, std::int32_t id, std::int32_t& key) {
            if (!keys.count(id)) return false;
            key = keys[id];
            return true;
        };
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    suite_testing::TempDir dir;
    std::vector<std::pair<int, std::int32_t>> entries;
    std::map<std::int32_t, std::int32_t> keys;
};

TEST_F(DesignFieldHandlersTest, APickFillsTheElementName)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    TemplateElementRecord s = MakeTemplateElement(2, "S1");
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    TemplateElementRecord l = MakeTemplateElement(3, "EDGE LINE");
    ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l));

    TRDDEFieldHandlers& h = DesignDataFieldHandlers();
    EXPECT_TRUE(h.HandlesFieldType(ed_rd_browse_element_name));
    EXPECT_FALSE(h.HandlesFieldType(ed_code_fld));
    EXPECT_EQ(h.HandlerFor(ed_rd_browse_element_name), &h);
    EXPECT_EQ(h.HandlerFor(ed_code_fld), nullptr);

    // A kind the handlers pass over, a key of another record kind, a key of no record, then the line.
    entries = {{1, 10}, {3, 11}, {3, 12}, {4, 13}, {23, 14}};
    keys = {{10, MakeRecordKey(6, l.number)}, {11, MakeRecordKey(5, l.number)}, {12, MakeRecordKey(6, 999)},
            {13, MakeRecordKey(6, l.number)}, {14, MakeRecordKey(6, s.number)}};
    TBasicEdit edit(nullptr);
    TFFIInfoPacket packet(&edit, ed_rd_browse_element_name);
    h.Start(nullptr, nullptr);
    ASSERT_TRUE(h.GetFieldValues(packet));
    EXPECT_EQ(edit.Text(), "EDGE LINE");
    ASSERT_TRUE(h.GetFieldValues(packet));
    EXPECT_EQ(edit.Text(), "S1");
    EXPECT_FALSE(h.GetFieldValues(packet));
    // Nothing that refers to an element: the packet stays unfilled.
    entries = {{2, 11}};
    edit.SetText("kept");
    h.Start(nullptr, nullptr);
    EXPECT_FALSE(h.GetFieldValues(packet));
    EXPECT_EQ(edit.Text(), "kept");
    TFFIInfoPacket other(&edit, ed_code_fld);
    EXPECT_FALSE(h.GetFieldValues(other));
}

}  // namespace

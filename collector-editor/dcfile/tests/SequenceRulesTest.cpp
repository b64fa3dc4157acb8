// The undoable record list and the record order rules.
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/tRecordSequenceRules.h"

#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace sequencerules_test {

using hobrin::tCharString;
using hobrin::tDCRecord;
using hobrin::tRecordListHandle;

class RecordFile {
public:
    explicit RecordFile(int kind) : kind_(kind), set_(catalogue_.VersionSet(kind)) {}
    ~RecordFile()
    {
        list.RemoveAll();
        catalogue_.ReleaseVersionSet(kind_);
    }
    std::unique_ptr<tDCRecord> Make(int n) const
    {
        EXPECT_TRUE(set_->HasRecordNumber(n)) << n;
        return set_->DefinitionAt(set_->IndexOfRecordNumber(n)).NewRecord();
    }
    void Add(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            list.Append(Make(n));
    }
    std::vector<int> Types() const
    {
        std::vector<int> t;
        for (int i = 0; i < list.Count(); ++i)
            t.push_back(list.At(i)->Definition().RecordNumber());
        return t;
    }
    tRecordListHandle list;

private:
    int kind_;
    hobrin::tVersionCatalogue catalogue_;
    hobrin::tDCRecordDefinitionSet* set_;
};

class SequenceRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes", &error);
        ASSERT_NE(table, nullptr) << error;
        tResourceModules::SetResourceHandle(table);
    }
    void TearDown() override { tResourceModules::Reset(); }
};

// The captions of an observation's and a backsight's angles: the zenith angle, a vertical one,
// follows the slope distance, and the circle reading is a horizontal angle.
TEST_F(SequenceRules, AngleFieldsAreCaptionedByWhatTheyHold)
{
    hobrin::tVersionCatalogue catalogue;
    hobrin::tDCRecordDefinitionSet* set = catalogue.VersionSet(12);
    ASSERT_NE(set, nullptr);
    struct Case {
        int record;
        std::vector<std::string> captions;  // one after the other, among the record's fields
    };
    for (const Case& c : std::vector<Case>{{9, {"Slope distance", "Vertical angle", "Horizontal angle"}},
                                           {7, {"To point", "Azimuth", "Horizontal angle"}}}) {
        const hobrin::tDCRecordDefinition& d = set->DefinitionAt(set->IndexOfRecordNumber(c.record));
        std::vector<std::string> all;
        for (int i = 0; i < d.FieldCount(); ++i)
            if (d.FieldLabelId(i, false) > 0) {
                // The caption: the label string up to its first line break (its print label follows).
                const std::string whole = hobrin::LoadText(d.FieldLabelId(i, false)).c_str();
                all.push_back(whole.substr(0, whole.find('\n')));
            }
        EXPECT_NE(std::search(all.begin(), all.end(), c.captions.begin(), c.captions.end()), all.end())
            << "record " << c.record << ": " << ::testing::PrintToString(all);
    }
    catalogue.ReleaseVersionSet(12);
}

TEST(UndoableRecordList, ChangesAndUndo)
{
    RecordFile f(12);
    f.Add({0, 10, 13, 2, 13, 8, 13});
    // Inserting past the end appends; Undo removes it again.
    f.list.InsertAt(99, f.Make(39));
    EXPECT_EQ(f.list.Count(), 8);
    EXPECT_TRUE(f.list.CanUndo());
    f.list.Undo();
    EXPECT_EQ(f.list.Count(), 7);
    EXPECT_FALSE(f.list.CanUndo());
    // A group: records 5 and 3 deleted, highest first, come back with one Undo.
    const std::vector<int> before = f.Types();
    f.list.SetGrouping(true);
    f.list.DeleteAt(5);
    f.list.DeleteAt(3);
    f.list.SetGrouping(false);
    EXPECT_EQ(f.list.Count(), 5);
    f.list.Undo();
    EXPECT_EQ(f.Types(), before);
    // A replaced record comes back as an equal copy, not the old object.
    tDCRecord* old = f.list.At(2);
    const std::vector<std::uint8_t> oldBytes = old->Buffer();
    auto edited = std::make_unique<tDCRecord>(*old);
    edited->SetText(2, "EDITED");
    f.list.ReplaceAt(2, std::move(edited));
    EXPECT_EQ(f.list.At(2)->GetText(2).substr(0, 6), "EDITED");
    f.list.Undo();
    EXPECT_EQ(f.list.At(2)->Buffer(), oldBytes);
    EXPECT_EQ(f.list.IndexOf(old), f.list.Count());
    // A change without grouping replaces the undo information of the one before.
    f.list.DeleteAt(6);
    f.list.DeleteAt(5);
    f.list.Undo();
    EXPECT_EQ(f.list.Count(), 6);
    // Records taken out belong to the caller.
    std::unique_ptr<tDCRecord> taken = f.list.RemoveAt(0);
    EXPECT_EQ(taken->Definition().RecordNumber(), 0);
    EXPECT_EQ(f.list.Count(), 5);
}

TEST_F(SequenceRules, PositionsAndHeaderRecords)
{
    RecordFile f(11);
    f.Add({0, 10, 13});
    hobrin::tRecordSequenceRules rules(f.list, 11);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // Refusals of the position rules are final and ask nothing.
    EXPECT_TRUE(rules.CanInsert(1, *f.Make(28)));
    EXPECT_FALSE(rules.CanInsert(1, *f.Make(13)));
    EXPECT_EQ(rules.Message(), hobrin::LoadText(272));
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_TRUE(rules.CanInsert(0, *f.Make(0)));
    EXPECT_TRUE(prompter.Prompts().empty());
    // The other refusals ask; the scripted prompter answers No.
    const struct {
        int position, record;
        tCharString message;
    } asked[] = {
        {3, 0, hobrin::LoadText(269)},
        {4, 28, hobrin::FormatText(278, hobrin::RecordName(10) + " / " + hobrin::RecordName(28))},
        {4, 10, hobrin::FormatText(278, hobrin::RecordName(10) + " / " + hobrin::RecordName(28))},
    };
    for (const auto& c : asked) {
        const std::size_t before = prompter.Prompts().size();
        EXPECT_FALSE(rules.CanInsert(c.position, *f.Make(c.record)));
        ASSERT_EQ(prompter.Prompts().size(), before + 1);
        EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), c.message + "\n" + hobrin::LoadText(292));
        EXPECT_TRUE(rules.Message().empty());
    }
    // Without asking (a check of the file) the message stays.
    RecordFile g(11);
    g.Add({0, 10, 13, 0});
    hobrin::tRecordSequenceRules check(g.list, 11);
    EXPECT_EQ(check.FirstInvalidRecord(false), 3);
    EXPECT_EQ(check.Message(), hobrin::LoadText(269));
    // In the versions up to 10 a type 28 record may stand anywhere after the head.
    RecordFile v2(2);
    v2.Add({0, 10, 13});
    hobrin::tRecordSequenceRules rules2(v2.list, 2);
    EXPECT_TRUE(rules2.CanInsert(3, *v2.Make(28)));
}

TEST_F(SequenceRules, EarlierRecordsAskAndMayBeOverridden)
{
    RecordFile f(11);
    f.Add({0, 10, 13});
    hobrin::tRecordSequenceRules rules(f.list, 11);
    {
        CScriptedPrompter prompter{IDYES};
        CPrompterScope scope(prompter);
        EXPECT_TRUE(rules.CanInsert(3, *f.Make(3)));
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find(hobrin::LoadText(292)), std::string::npos);
    }
    {
        CScriptedPrompter prompter{IDNO};
        CPrompterScope scope(prompter);
        EXPECT_FALSE(rules.CanInsert(3, *f.Make(3)));
        EXPECT_TRUE(rules.Message().empty());
    }
    // Pasting a type 2 record and then a type 3: the second needs no question.
    {
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        auto two = f.Make(2), three = f.Make(3);
        EXPECT_TRUE(rules.CanPaste(3, {two.get(), three.get()}));
        EXPECT_TRUE(prompter.Prompts().empty());
    }
    // Version 3: a type 84 record and then a type 30.
    RecordFile v3(3);
    v3.Add({0, 10, 13});
    hobrin::tRecordSequenceRules rules3(v3.list, 3);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    auto r84 = v3.Make(84), r30 = v3.Make(30);
    EXPECT_TRUE(rules3.CanPaste(3, {r84.get(), r30.get()}));
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(rules3.CanInsert(3, *v3.Make(30)));   // the scripted prompter answers No
    EXPECT_EQ(prompter.Prompts().size(), 1u);
}

TEST_F(SequenceRules, AtmosphericNote)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    RecordFile g(4);
    g.Add({0, 13});
    hobrin::tRecordSequenceRules none(g.list, 4);
    // Version 4 without the job record at position 1: the note decides.
    EXPECT_FALSE(none.CanInsert(2, *g.Make(5)));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    auto note = g.Make(13);
    note->SetText(1, "CP");
    note->SetText(2, "  Atmos crn : Y  ");
    g.list.InsertAt(2, std::move(note));
    hobrin::tRecordSequenceRules with(g.list, 4);
    EXPECT_TRUE(with.CanInsert(3, *g.Make(5)));
    // Deleting that note while a type 5 follows it is refused.
    g.list.InsertAt(3, g.Make(5));
    hobrin::tRecordSequenceRules del(g.list, 4);
    EXPECT_FALSE(del.CanDelete({2}));
}

TEST_F(SequenceRules, DeletionOfRecordsOthersDependOn)
{
    RecordFile f(14);
    f.Add({0, 10, 12, 14, 15, 13, 12, 14});
    hobrin::tRecordSequenceRules rules(f.list, 14);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // 14 at 3 has its 15 at 4: refused alone (asked, answered No).
    EXPECT_FALSE(rules.CanDelete({3}));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    // Together with its 15 the 14 goes; the 15 itself always asks.
    prompter.Answer(IDYES);
    EXPECT_TRUE(rules.CanDelete({3, 4}));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    // 12 at 2 is followed by a 14 before the next 12; so is the 12 at 6.
    EXPECT_FALSE(rules.CanDelete({2}));
    EXPECT_FALSE(rules.CanDelete({6}));
    // A plain note goes without a question.
    const std::size_t asked = prompter.Prompts().size();
    EXPECT_TRUE(rules.CanDelete({5}));
    EXPECT_EQ(prompter.Prompts().size(), asked);
}

TEST_F(SequenceRules, FirstInvalidRecord)
{
    RecordFile f(12);
    f.Add({0, 10, 13, 2, 6, 13});
    hobrin::tRecordSequenceRules rules(f.list, 12);
    EXPECT_EQ(rules.FirstInvalidRecord(false), 3);
    EXPECT_EQ(rules.Message(), hobrin::LoadText(291));
    RecordFile g(12);
    g.Add({0, 10, 13, 6, 2, 3});
    hobrin::tRecordSequenceRules good(g.list, 12);
    EXPECT_EQ(good.FirstInvalidRecord(false), -1);
}

}  // namespace sequencerules_test

/*
 * Checks how selection sets are named, stored, loaded, renamed, deleted and undone in a project
 * opened by the project server, and how a set orders its records. The fixture's helpers read back
 * the stored names, the stored rows and the recently used list, so a step can be compared in the
 * database and in memory. Changes made between BeginAction and EndAction can be undone as one;
 * those made outside leave nothing to undo.
 */
#include "ServerAccessProject.h"
#include "engine/access/tMRUList.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The recently used list is reached through static calls and would carry names from one test into
// the next, so it is emptied before each test and deleted after it. The project is a member, so it
// is already open in SetUp and still open in TearDown.
class StoredSelectionSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        tSelectionSet::MRUList()->Clear();
    }
    void TearDown() override { tSelectionSet::DeleteMRUList(); }

    Strings Names()
    {
        tArrayOfStrings names;
        tSelectionSet::EnumerateSelectionSets(names);
        Strings out;
        for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i].str());
        return out;
    }
    Strings Mru()
    {
        Strings out;
        for (unsigned i = 0; i < tSelectionSet::MRUList()->Count(); ++i)
            out.push_back(tSelectionSet::MRUList()->ItemAt(i).str());
        return out;
    }
    // "<table name>:<record id>" of the stored rows of the set, in their order.
    Strings Stored(long id)
    {
        // Ordering by the data id gives the order in which the rows were added, so the tests can
        // compare sequence and duplicates.
        return project_.Column("SELECT [Table name] || ':' || [Record ID] FROM [Selection Set Data] WHERE "
                               "[Selection set name ID] = " + std::to_string(id) + " ORDER BY [Selection set data ID]");
    }
    tSelectionSet Points(std::vector<long> ids)
    {
        tSelectionSet s;
        for (long id : ids) s.Append(ttPoint, id);
        return s;
    }

    ServerAccessProject project_;
    // Must stay below project_: members are initialised in the order of their declaration, and
    // this reference comes from the opened project.
    tUndoManager& undo_ = project_.Undo();
};

TEST_F(StoredSelectionSets, NamesAreCheckedAndMadeUnique)
{
    struct Case {
        const char* name;
        int valid;
    } cases[] = {{"", 0}, {"a[b", 0}, {"a|b", 0}, {"a]b", 0}, {"say \"x\"", 0}, {"My set / 2", 1}, {"O'Neil", 1}};
    for (const Case& c : cases) EXPECT_EQ(tSelectionSet::ValidNameFormat(c.name), c.valid) << c.name;

    EXPECT_EQ(tSelectionSet::AnySelectionSets(), 0);
    long first = tSelectionSet::ID("Set");
    EXPECT_GT(first, 0);
    EXPECT_EQ(tSelectionSet::ID("Set"), first);   // found again, not added
    tSelectionSet::ID("Set-1");
    // ID adds the name without the format check, which refuses brackets. The quote and the
    // semicolon must be stored as part of the name.
    tSelectionSet::ID("O'Neil; DROP TABLE [Point]");
    EXPECT_EQ(Names(), (Strings{"Set", "Set-1", "O'Neil; DROP TABLE [Point]"}));
    EXPECT_EQ(tSelectionSet::Exists("O'Neil; DROP TABLE [Point]"), 1);
    // The suffix counts up to the first free name: Set and Set-1 are taken, so Set-2. An existing
    // suffix is not counted on, so Set-1 becomes Set-1-1 and not Set-2.
    EXPECT_EQ(tSelectionSet::NonDuplicateName("Set"), tString("Set-2"));
    EXPECT_EQ(tSelectionSet::NonDuplicateName("Set-1"), tString("Set-1-1"));
    EXPECT_EQ(tSelectionSet::NonDuplicateName("Other"), tString("Other"));
    EXPECT_EQ(tSelectionSet::AnySelectionSets(), 1);
}

TEST_F(StoredSelectionSets, SavedSetsLoadBackInOrderWithDuplicates)
{
    long id = tSelectionSet::ID("Survey");
    tSelectionSet set = Points({7, 3, 7});
    set.Append(ttNECoordinate, 2);
    set.SaveToDatabase(id, 1);
    EXPECT_EQ(Stored(id), (Strings{"Point:7", "Point:3", "Point:7", "NECoordinate:2"}));

    tSelectionSet loaded;
    loaded.LoadFromDatabase(id);
    loaded.LoadFromDatabase(id);   // loading appends
    // Four stored rows loaded twice make eight, the second half repeating the first.
    ASSERT_EQ(loaded.Count(), 8u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(loaded[i] == set[i]);
        EXPECT_TRUE(loaded[i + 4] == set[i]);
    }
    // Saving again replaces the rows; an empty set leaves none.
    tSelectionSet().SaveToDatabase(id, 1);
    EXPECT_EQ(Stored(id), Strings{});
    // Two saves under one id list the name once, and saving an empty set does not take it off the
    // list.
    EXPECT_EQ(Mru(), Strings{"Survey"});
}

// Records three actions and then undoes them in reverse order. After each step the stored names
// and the recently used list must agree, since an undo has to restore both.
TEST_F(StoredSelectionSets, StoreRenameAndDeleteAreUndoneWithTheRecentlyUsedList)
{
    // Store: the name row and the data rows in one action.
    undo_.BeginAction(ActionUndoable);
    // The id is taken inside the action so that the new name row belongs to it; the last undo
    // below then removes the name along with the data rows.
    long id = tSelectionSet::ID("Walls");
    Points({1, 2}).SaveToDatabase(id, 1);
    undo_.EndAction();
    EXPECT_EQ(Names(), Strings{"Walls"});
    EXPECT_EQ(Mru(), Strings{"Walls"});

    undo_.BeginAction(ActionUndoable);
    tSelectionSet::RenameSelectionSet("Walls", "Fences");
    undo_.EndAction();
    EXPECT_EQ(Names(), Strings{"Fences"});
    EXPECT_EQ(Mru(), Strings{"Fences"});

    undo_.BeginAction(ActionUndoable);
    EXPECT_EQ(tSelectionSet::DeleteFromDatabase("Fences"), 1);
    undo_.EndAction();
    EXPECT_EQ(Names(), Strings{});
    // Deleting by name must take the data rows along, or they would stay behind without a name.
    EXPECT_EQ(project_.Count("Selection Set Data"), 0);
    EXPECT_EQ(Mru(), Strings{});

    ASSERT_TRUE(undo_.CanUndo());
    undo_.Undo();   // the deletion: rows back under their ids, name listed again
    EXPECT_EQ(Names(), Strings{"Fences"});
    EXPECT_EQ(Stored(id), (Strings{"Point:1", "Point:2"}));
    EXPECT_EQ(Mru(), Strings{"Fences"});

    ASSERT_TRUE(undo_.CanUndo());
    undo_.Undo();   // the rename
    EXPECT_EQ(Names(), Strings{"Walls"});
    EXPECT_EQ(Mru(), Strings{"Walls"});

    ASSERT_TRUE(undo_.CanUndo());
    undo_.Undo();   // the store
    EXPECT_EQ(Names(), Strings{});
    EXPECT_EQ(project_.Count("Selection Set Data"), 0);
    EXPECT_EQ(Mru(), Strings{});
}

TEST_F(StoredSelectionSets, OutsideAnActionNothingIsRecordedOrPublished)
{
    long id = tSelectionSet::ID("Quiet");
    Points({5}).SaveToDatabase(id, 1);
    tSelectionSet::RenameSelectionSet("Quiet", "Calm");
    EXPECT_EQ(tSelectionSet::DeleteFromDatabase("Calm"), 1);
    // The name is already gone, so the second deletion reports 0.
    EXPECT_EQ(tSelectionSet::DeleteFromDatabase("Calm"), 0);
    EXPECT_EQ(undo_.CanUndo(), 0);
    EXPECT_TRUE(project_.events.empty());
}

TEST_F(StoredSelectionSets, DeletingANameStoredTwiceRemovesBothSets)
{
    long a = tSelectionSet::ID("Twice");
    // ID would return the row that exists, so the duplicate name has to be inserted directly.
    project_.Connection()->Execute("INSERT INTO [Selection Set Name] ([Selection set name]) VALUES ('Twice')");
    // Relies on the database giving the next id to the row just inserted, with no other name added
    // in between.
    long b = a + 1;
    Points({1}).SaveToDatabase(a, 1);
    Points({2}).SaveToDatabase(b, 1);
    tSelectionSet::ID("Keep");
    // The result is 1 although two sets go; it tells success, not a number of sets.
    EXPECT_EQ(tSelectionSet::DeleteFromDatabase("Twice"), 1);
    EXPECT_EQ(Names(), Strings{"Keep"});
    EXPECT_EQ(project_.Count("Selection Set Data"), 0);
}

TEST_F(StoredSelectionSets, TheLatestSetPassesOverTheRecomputationVectors)
{
    EXPECT_EQ(tSelectionSet::GetLatestSelectionSet(), tString());
    tSelectionSet::ID("Recomputation Vectors");
    // The name alone does not exclude a set: as long as no setting names it, it counts as the
    // latest.
    EXPECT_EQ(tSelectionSet::GetLatestSelectionSet(), tString("Recomputation Vectors"));
    tSelectionSet::ID("A");
    tSelectionSet::ID("Recomputation Vectors 2");
    EXPECT_EQ(tSelectionSet::GetLatestSelectionSet(), tString("Recomputation Vectors 2"));
    tString folder(project_.Folder());
    // The names were added in the order Recomputation Vectors, A, Recomputation Vectors 2. Once
    // the setting names the last of them it is passed over, and A is the latest of the rest.
    tProjCfg::Put("Recomputation", "Computed Vector Set Name", "Recomputation Vectors 2", &folder);
    EXPECT_EQ(tSelectionSet::GetLatestSelectionSet(), tString("A"));
}

}   // namespace

// Runs outside the fixture with a project of its own, which the scratch table at the end needs. It
// covers the order of a mixed set, the positions written for points, and the empty set.
TEST(SelectionSetOrder, PointsComeFirstThenOtherPrimaryRecordsThenSubrecords)
{
    ServerAccessProject project;
    tSelectionSet set;
    set.Name("Mixed");
    set.Append(ttNECoordinate, 1);   // S1
    set.Append(ttLine, 2);           // P1
    set.Append(ttNECoordinate, 3);   // S2
    set.Append(ttPoint, 4);          // Pt1
    EXPECT_EQ(set.ContainsPointRecords(), 1);
    // The subrecords come out reversed, 3 before 1, because they are placed from the back while
    // primary records are placed from the front.
    const tSelectionSet ordered = set.OrderPrimaryRecordsFirst();
    // Pass 1 gives P1 Pt1 S2 S1; pass 2 swaps Pt1 to the front.
    const std::pair<tTableType, long> expected[] = {{ttPoint, 4}, {ttLine, 2}, {ttNECoordinate, 3}, {ttNECoordinate, 1}};
    ASSERT_EQ(ordered.Count(), 4u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ordered[k].TableType(), expected[k].first) << k;
        EXPECT_EQ(ordered[k].recordID, expected[k].second) << k;
    }
    EXPECT_EQ(ordered.Name(), tString("Mixed"));
    EXPECT_EQ(set[0].recordID, 1);   // the set itself keeps its order

    // The scratch table holds the position of each point among all handles of the set.
    tSelectionSet lines;
    lines.Append(ttLine, 4);
    lines.Append(ttPoint, 7);
    lines.Append(ttPoint, 3);
    // Positions count from 1 and include the records that are not written: the line takes 1, so
    // the points 7 and 3 get 2 and 3.
    lines.SaveToTemporarySSTable(ttPoint);
    EXPECT_EQ(project.Column("SELECT TableID || ':' || Handle FROM TempSS ORDER BY TableID"), (Strings{"2:7", "3:3"}));

    tSelectionSet empty;
    EXPECT_EQ(empty.ContainsPointRecords(), 0);
    EXPECT_EQ(empty.OrderPrimaryRecordsFirst().Count(), 0u);
}

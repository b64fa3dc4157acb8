/*
 * Builds a small project, two points with a coordinate row each and one level run between them,
 * and checks what deleting a selection removes, spares and lets undo restore. A selection set
 * collects the subrecords of its records and deletes them along with the records, so the tests
 * compare row counts before and after. One test swaps in its own notification target to watch the
 * progress bar when collecting fails. The ordering test needs no project: it fills the deletion
 * collection under a fixed view lookup and reads back the sequence.
 */
#include "ServerAccessProject.h"
#include "engine/access/tDeletionOrder.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tUndoManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Strings = std::vector<std::string>;

class DeleteEntities : public ::testing::Test {
protected:
    void SetUp() override
    {
        tSSRecordWriter writer(nullptr);
        auto point = [&](const char* name) {
            tZorPointTbl p;
            writer.Initialise(p);
            std::strcpy(p.Name, name);
            tNECoordinateTbl c;
            writer.Initialise(c);
            c.Northing = 1;
            c.Easting = 2;
            c.EllipsoidHeight = 3;   // written as a coordinate row of its own
            writer.FindOrCreate(c, p);
            return writer.fPointID;
        };
        p1_ = point("P1");
        p2_ = point("P2");
        tZorPointTbl from, to;
        writer.Initialise(from);
        writer.Initialise(to);
        std::strcpy(from.Name, "P1");
        std::strcpy(to.Name, "P2");
        tLevelRunTbl run;
        writer.Initialise(run);
        run.DeltaElevation = 0.5;
        // The two end records carry nothing but a name, so the writer has to match them to the
        // points already stored; State() would otherwise count more than two points.
        writer.FindOrCreate(run, from, to);
    }
    // Row counts as text in the fixed order points, coordinates, level runs; SetUp leaves {"2",
    // "2", "1"}.
    Strings State()
    {
        return {std::to_string(project_.Count("Point")), std::to_string(project_.Count("NECoordinate")),
                std::to_string(project_.Count("Level Run"))};
    }

    ServerAccessProject project_;
    // Refers into project_, so it has to be declared after it.
    tUndoManager& undo_ = project_.Undo();
    long p1_ = 0, p2_ = 0;
};

TEST_F(DeleteEntities, APointGoesWithEverythingThatRefersToItInOneUndoableAction)
{
    EXPECT_EQ(State(), (Strings{"2", "2", "1"}));
    tSelectionSet set;
    set.Append(ttPoint, p1_);
    tSelectionSet sub = set.Subrecords();
    ASSERT_EQ(sub.Count(), 2u);   // its coordinate row and the level run, in deletion order
    EXPECT_EQ(sub[0].TableType(), ttLevelRun);
    EXPECT_EQ(sub[1].TableType(), ttNECoordinate);

    tSelectionSet spared;
    // A leftover entry that the deletion must clear: the output set ends up empty because nothing
    // was spared, not because it started empty.
    spared.Append(ttPoint, 99);
    set.Append(tRecordHandle(ttPoint, 0).viewID, p1_);   // the same record twice
    set.DeleteEntities(1, &spared);
    EXPECT_EQ(spared.Count(), 0u);
    EXPECT_EQ(State(), (Strings{"1", "1", "0"}));
    EXPECT_EQ(project_.Column("SELECT Name FROM Point"), Strings{"P2"});

    ASSERT_TRUE(undo_.CanUndo());
    // A single undo brings back the point, its coordinate and the level run, which shows that the
    // three deletions were recorded as one action.
    undo_.Undo();
    EXPECT_EQ(State(), (Strings{"2", "2", "1"}));
    EXPECT_EQ(project_.Column("SELECT Name FROM Point ORDER BY PointID"), (Strings{"P1", "P2"}));
}

TEST_F(DeleteEntities, TheProgressBarComesDownWhenCollectingSubrecordsFails)
{
    struct Bar : KodrinNotificationTarget {
        // Starts minus stops, so 0 after a call means that each bar put up was also taken down.
        int up = 0;
        void StatusBarMessage(tString) override {}
        void UpdateStatusBar() override {}
        void ResetStatusBarMessage() override {}
        void ViewStatusChanged() override {}
        void ClearStatusIndicator(long) override {}
        void ShowStatusIndicator(long, long, tString, long) override {}
        void ProgressBarStart(tString) override { ++up; }
        void ProgressBarPercentComplete(long) override {}
        void ProgressBarStop() override { --up; }
        int ProgressBarCancelPressed() override { return 0; }
        void HideLayer(long) override {}
    } bar;
    KodrinNotificationTarget* before = Kodrin::Owner();
    // The owner is shared by the whole process and bar is a local, so the previous owner has to be
    // restored before the test returns. The checks in between are EXPECTs, which do not leave the
    // function early.
    Kodrin::Owner(&bar);
    tSelectionSet set;
    set.Append(ttPoint, p1_);
    EXPECT_EQ(set.Subrecords().Count(), 2u);
    EXPECT_EQ(bar.up, 0);
    // A table the collection reads is gone: the error reaches the caller, the bar does not stay up.
    project_.Connection()->Execute("DROP TABLE [Level Run]");
    bool thrown = false;
    try {
        set.Subrecords();
    } catch (...) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(bar.up, 0);
    Kodrin::Owner(before);
}

TEST_F(DeleteEntities, DesignatedCoordinatesAreSparedWhenNamedAndActionsAreJoined)
{
    // Marks P2 so that its coordinate row counts as designated: selected directly, the row is kept
    // and reported in spared.
    project_.Connection()->Execute("UPDATE Point SET NetworkFlowOut = 1 WHERE PointID = " + std::to_string(p2_));
    std::string coordinate = project_.Column("SELECT NECoordinateID FROM NECoordinate WHERE PointID = " + std::to_string(p2_))[0];
    tSelectionSet set, spared;
    set.Append(ttNECoordinate, std::stol(coordinate));
    undo_.BeginAction(ActionUndoable);
    set.DeleteEntities(1, &spared);
    tSelectionSet empty;
    // An empty set and a null output pointer are both accepted, here inside the action that the
    // caller still holds open.
    empty.DeleteEntities(1, nullptr);
    undo_.EndAction();
    ASSERT_EQ(spared.Count(), 1u);
    EXPECT_EQ(spared[0].recordID, std::stol(coordinate));
    EXPECT_EQ(State(), (Strings{"2", "2", "1"}));

    // Named through its point, the same coordinate row is a subrecord and goes.
    tSelectionSet points;
    points.Append(ttPoint, p2_);
    points.DeleteEntities(1, &spared);
    EXPECT_EQ(spared.Count(), 0u);
    // P2 takes its coordinate and also the level run that ends at it, which leaves P1 with its own
    // coordinate.
    EXPECT_EQ(State(), (Strings{"1", "1", "0"}));
}

}   // namespace

namespace {

// Views of a fixed schema: 1 Vector, 2 Point Obs Pair, 3 Point Obs, 4 Line, 5 Point, and two
// views (6, 7) of one table of another type; 8 and 9 are feature attribute tables.
class DeletionViews : public tViewLookup {
public:
    // Views 6 and 7 share table 6, so the handles (6, 4) and (7, 4) name the same record.
    long TableID(long view) const override { return view == 7 ? 6 : view; }
    tTableType TableTypeFromViewID(long view) const override
    {
        switch (view) {
        case 1: return ttVector;
        case 2: return ttPointObsPair;
        case 3: return ttPointObs;
        case 4: return ttLine;
        case 5: return ttPoint;
        case 6:
        case 7: return ttNECoordinate;
        case 8:
        case 9: return ttFeatureAttribute;
        default: return ttNone;
        }
    }
    long ViewIDFromTableType(tTableType) const override { return 0; }
};

}  // namespace

// Dependent records come first (vectors, pairs, point observations), then the other tables by
// table type, points last; one record reached through two views is one handle.
TEST(DeletionOrder, DependentRecordsFirstPointsLast)
{
    DeletionViews views;
    // Keeps the lookup that was current, since views goes out of scope with this test and must not
    // stay installed.
    const tViewLookup* previous = tViewLookup::SetCurrent(&views);
    tDeletionCollection order;
    for (tRecordHandle h : {tRecordHandle(5, 1), tRecordHandle(4, 9), tRecordHandle(3, 2), tRecordHandle(6, 4),
                            tRecordHandle(2, 7), tRecordHandle(1, 8), tRecordHandle(7, 4), tRecordHandle(6, 3),
                            tRecordHandle(5, 0)})
        order.insert(h);
    std::vector<std::pair<long, long>> got;
    for (tRecordHandle h : order) got.emplace_back(h.viewID, h.recordID);
    // Nine handles go in and eight come out: (7, 4) is dropped as a duplicate of (6, 4), which was
    // inserted earlier and keeps its view number. Within one table the record ID decides, so (6,
    // 3) precedes (6, 4) and (5, 0) precedes (5, 1).
    EXPECT_EQ(got, (std::vector<std::pair<long, long>>{{1, 8}, {2, 7}, {3, 2}, {4, 9}, {6, 3}, {6, 4}, {5, 0}, {5, 1}}));
    EXPECT_LT(tDeletionOrder::Rank(ttLine), tDeletionOrder::Rank(ttPoint));
    EXPECT_EQ(tDeletionOrder::Rank(ttLine), 125);
    tViewLookup::SetCurrent(previous);
}

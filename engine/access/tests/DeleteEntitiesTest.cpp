#include "ServerAccessProject.h"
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
        writer.FindOrCreate(run, from, to);
    }
    Strings State()
    {
        return {std::to_string(project_.Count("Point")), std::to_string(project_.Count("NECoordinate")),
                std::to_string(project_.Count("Level Run"))};
    }

    ServerAccessProject project_;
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
    spared.Append(ttPoint, 99);
    set.Append(tRecordHandle(ttPoint, 0).viewID, p1_);   // the same record twice
    set.DeleteEntities(1, &spared);
    EXPECT_EQ(spared.Count(), 0u);
    EXPECT_EQ(State(), (Strings{"1", "1", "0"}));
    EXPECT_EQ(project_.Column("SELECT Name FROM Point"), Strings{"P2"});

    ASSERT_TRUE(undo_.CanUndo());
    undo_.Undo();
    EXPECT_EQ(State(), (Strings{"2", "2", "1"}));
    EXPECT_EQ(project_.Column("SELECT Name FROM Point ORDER BY PointID"), (Strings{"P1", "P2"}));
}

TEST_F(DeleteEntities, TheProgressBarComesDownWhenCollectingSubrecordsFails)
{
    struct Bar : KodrinNotificationTarget {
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
    project_.Connection()->Execute("UPDATE Point SET NetworkFlowOut = 1 WHERE PointID = " + std::to_string(p2_));
    std::string coordinate = project_.Column("SELECT NECoordinateID FROM NECoordinate WHERE PointID = " + std::to_string(p2_))[0];
    tSelectionSet set, spared;
    set.Append(ttNECoordinate, std::stol(coordinate));
    undo_.BeginAction(ActionUndoable);
    set.DeleteEntities(1, &spared);
    tSelectionSet empty;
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
    EXPECT_EQ(State(), (Strings{"1", "1", "0"}));
}

}   // namespace

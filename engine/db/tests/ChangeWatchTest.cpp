// What the project server watches while a project is open: the recompute-needed flag, its undo
// command and indicator, selections, the project coordinate system and the secondary
// transformer.
#include "ServerFixture.h"

#include "engine/access/tSelectionSet.h"
#include "engine/db/tCSIBManager.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableColumns.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tdserver.h"
#include "engine/db/TolvarADO.h"
#include "engine/points/tPointConverter.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarAzimuth.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecompute.h"
#include "geodesy/geodetic/GeodeticLib.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoStack.h"
#include "platform/win/Messages.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace server_test {
namespace {

// Opens a project for each test and gives helpers that publish record events directly to the
// server, without a record set or a stored row behind them. The members are public because the
// lambdas in the case tables call Edit through a ChangeWatchTest reference, which protected access
// would refuse.
class ChangeWatchTest : public ServerTest {
public:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to call it, and before OpenProject. A
        // fatal failure in SetUp makes the test framework skip the test body, so no test runs with
        // server_ still null.
        ServerTest::SetUp();
        ASSERT_EQ(OpenProject(), 1);
        server_ = KodrinServer::Server();
    }
    long View(tTableType type) { return tTableQuery::ViewIDFromTableType(type); }
    // The record number is a fixed 1 and need not exist, since SetRow supplies the contents. The
    // row remains the caller's and must live until PublishCRUDEvent returns; its struct should
    // match what subscribers expect for the events they examine.
    void Publish(tCRUDEvents kind, tTableType type, void* row)
    {
        tCRUDEvent event(kind, View(type), 1);
        event.SetRow(row);
        server_->PublishCRUDEvent(&event);
    }
    // Publishes the before-edit and after-edit events of a row changed by the edit.
    template <class Row>
    void Edit(tTableType type, const Row& before, const std::function<void(Row&)>& change)
    {
        // Works on two copies, so the caller's row is unchanged and can serve several cases. The
        // before event has to go out first: it gives the server the snapshot against which the
        // after event is compared. An after event alone counts as a change, as the case without
        // snapshot in the next test shows.
        Row old = before, changed = before;
        change(changed);
        Publish(eBeforeEdit, type, &old);
        Publish(eAfterEdit, type, &changed);
    }

    KodrinServer* server_ = nullptr;
};

// Gives a row whose fields are zero, not the database null of 1e308. Tests that need a visible
// change set the columns concerned to other values first. The cast to a void pointer keeps
// compilers from warning about memset on a class type.
template <class Row>
Row NullRow()
{
    Row row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    return row;
}

TEST_F(ChangeWatchTest, WatchedChangesAskForARecomputeOnlyInsideAnUndoActionWithoutBlocker)
{
    struct Case {
        const char* name;
        tCRUDEvents kind;
        tTableType type;
        bool inAction;
        bool blocked;
        int expected;
    };
    // The cases that expect 0 differ in a single column from one that expects 1, so a failure
    // points at the condition that broke. For example, the blocked case is the append of a
    // coordinate with only the blocker added. A deletion counts when it is about to happen, not
    // once it is done.
    const Case cases[] = {
        {"append of a coordinate", eAfterAppend, ttNECoordinate, true, false, 1},
        {"append of an observation", eAfterAppend, ttTerrestrialObservation, true, false, 1},
        {"before delete of a watched table", eBeforeDelete, ttVector, true, false, 1},
        {"after delete never", eAfterDelete, ttVector, true, false, 0},
        {"edit of a watched table without snapshot", eAfterEdit, ttLLCoordinate, true, false, 1},
        {"before edit alone", eBeforeEdit, ttNECoordinate, true, false, 0},
        {"unwatched table", eAfterAppend, ttNote, true, false, 0},
        {"points are not watched", eAfterAppend, ttPoint, true, false, 0},
        {"outside an undo action", eAfterAppend, ttNECoordinate, false, false, 0},
        {"under a recompute blocker", eAfterAppend, ttNECoordinate, true, true, 0},
        {"record set closed", eRecordSetClosed, ttNECoordinate, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag stays up once raised, so without this reset a case expecting 0 would inherit
        // the 1 of the case before it.
        server_->RecomputeNeeded(0);
        // Declared inside the loop body so that a block lasts for its own case, including the end
        // of the action, and no longer.
        tRecomputeBlocker blocker(c.blocked);
        if (c.inAction)
            server_->TheUndoManager()->BeginAction(ActionUndoable);
        auto row = NullRow<tNECoordinateTbl>();
        Publish(c.kind, c.type, &row);
        if (c.inAction)
            server_->TheUndoManager()->EndAction();
        EXPECT_EQ(server_->RecomputeNeeded(), c.expected);
    }
}

TEST_F(ChangeWatchTest, EditsOfMaskedColumnsAloneAskForNoRecompute)
{
    // The case lambdas capture these rows by reference, so they have to outlive the table. The
    // starting values differ from those the edits assign, for example 1.0 against 1.5, so that
    // each edit is a real difference between the two events.
    auto azimuth = NullRow<tAzimuthTbl>();
    azimuth.Azimuth = 1.0;
    azimuth.AzimuthStandardError = 0.001;
    auto level = NullRow<tLevelRunTbl>();
    level.DeltaElevation = 2.0;
    level.DeltaHeightStdError = 0.002;
    auto obs = NullRow<tTerrestrialObservationTbl>();
    obs.Distance = 100.0;
    obs.DistanceStdError = 0.003;
    obs.ObservationCode1 = 5;

    struct Case {
        const char* name;
        std::function<void(ChangeWatchTest&)> edit;
        int expected;
    };
    const Case cases[] = {
        {"azimuth standard error",
         [&](ChangeWatchTest& t) { t.Edit<tAzimuthTbl>(ttAzimuth, azimuth, [](auto& r) { r.AzimuthStandardError = 9; }); }, 0},
        {"azimuth value",
         [&](ChangeWatchTest& t) { t.Edit<tAzimuthTbl>(ttAzimuth, azimuth, [](auto& r) { r.Azimuth = 1.5; }); }, 1},
        {"azimuth quality", [&](ChangeWatchTest& t) { t.Edit<tAzimuthTbl>(ttAzimuth, azimuth, [](auto& r) { r.Quality = 2; }); },
         1},
        {"level run height error",
         [&](ChangeWatchTest& t) { t.Edit<tLevelRunTbl>(ttLevelRun, level, [](auto& r) { r.DeltaHeightStdError = 9; }); }, 0},
        {"level run difference",
         [&](ChangeWatchTest& t) { t.Edit<tLevelRunTbl>(ttLevelRun, level, [](auto& r) { r.DeltaElevation = 2.5; }); }, 1},
        {"observation errors and code",
         [&](ChangeWatchTest& t) {
             // Four masked columns change in one edit, and the expected result is still 0. If just
             // one of them were compared, the flag would go up.
             t.Edit<tTerrestrialObservationTbl>(ttTerrestrialObservation, obs, [](auto& r) {
                 r.HorizontalAngleStdError = 1;
                 r.VerticalAngleStdError = 2;
                 r.DistanceStdError = 3;
                 r.ObservationCode1 = 9;
             });
         },
         0},
        {"observation distance",
         [&](ChangeWatchTest& t) {
             t.Edit<tTerrestrialObservationTbl>(ttTerrestrialObservation, obs, [](auto& r) { r.Distance = 101; });
         },
         1},
        {"observation flag",
         [&](ChangeWatchTest& t) {
             // The counterpart to the code column above: this column belongs to the same table but
             // is not masked, so a change to it alone has to raise the flag.
             t.Edit<tTerrestrialObservationTbl>(ttTerrestrialObservation, obs, [](auto& r) { r.fObservationFlag = 1; });
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->RecomputeNeeded(0);
        // The action must be open around the edit. Outside one no change raises the flag, and the
        // cases expecting 0 would pass whatever the mask did.
        server_->TheUndoManager()->BeginAction(ActionUndoable);
        c.edit(*this);
        server_->TheUndoManager()->EndAction();
        EXPECT_EQ(server_->RecomputeNeeded(), c.expected);
    }
}

TEST_F(ChangeWatchTest, RecomputeNeededIsUndoableAndShowsItsIndicator)
{
    tUndoManager* undo = server_->TheUndoManager();
    server_->RecomputeNeeded(0);
    // Drops what opening the project and the reset have shown, so that the lists compared below
    // hold only what this test causes.
    target_.indicators.clear();
    target_.tips.clear();
    undo->BeginAction(ActionUndoable);
    auto row = NullRow<tNECoordinateTbl>();
    Publish(eAfterAppend, ttNECoordinate, &row);
    // Read while the action is still open: the command that restores the flag is recorded as part
    // of the action that raised it, which is why undoing that action also lowers the flag.
    EXPECT_EQ(undo->UndoStack().CountInRing(UserCommand), 1);
    undo->EndAction();
    EXPECT_EQ(server_->RecomputeNeeded(), 1);
    EXPECT_EQ(target_.indicators, std::vector<long>{2});
    EXPECT_EQ(target_.tips, std::vector<std::string>{"Recompute needed"});

    // A further watched change records nothing more while the flag is up.
    undo->BeginAction(ActionUndoable);
    Publish(eAfterAppend, ttNECoordinate, &row);
    // The count is still the one command of the first action. Recording another here would make
    // undoing the second action lower a flag that the first action still needs.
    EXPECT_EQ(undo->UndoStack().CountInRing(UserCommand), 1);
    undo->EndAction();

    // Two actions: the second holds only its row, the first the flag's command too.
    undo->Undo();
    // Undoing the second action must leave the first one on the stack, or the next Undo would have
    // nothing to take the flag down with.
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(server_->RecomputeNeeded(), 0);
    // Raising the flag shows 2 and lowering it shows -2. Two actions were undone but there is only
    // one -2, because only the first action carried the flag's command.
    EXPECT_EQ(target_.indicators, (std::vector<long>{2, -2}));
}

// Parallel lists filled by RecordSelection: the entry at an index in one belongs to the event at
// the same index in the other. They are globals because the subscriber is a plain function, and
// they keep their contents between uses, so tests clear them before the step they measure.
std::vector<int> g_selectionEvents;
std::vector<int> g_selectionWaitDepths;
void RecordSelection(void*, tSystemEvent* event)
{
    g_selectionEvents.push_back(event->code);
    // The depth is sampled during the event, since the cursor is already back to normal when the
    // call that changed the selection returns.
    g_selectionWaitDepths.push_back(Kodrin::WaitCursorDepth());
}

TEST_F(ChangeWatchTest, SelectionChangesPublishAndShowTheirStatus)
{
    server_->SystemEventPublisher().Subscribe(nullptr, &RecordSelection);
    g_selectionEvents.clear();
    tSelectionSet empty;
    master_->TheSelectionSet(empty, 0);
    // Setting an empty selection still announces itself, with code 8 followed by code 9.
    EXPECT_EQ(g_selectionEvents, (std::vector<int>{8, 9}));
    EXPECT_EQ(target_.messages.back(), "No records selected");
    // Only the lowest bit is examined; other changes may have set further bits.
    EXPECT_EQ(server_->ChangeFlags() & 1, 1);

    // Handles of records that do not exist are kept only when asked to.
    tSelectionSet many;
    for (long i = 1; i <= 3; ++i)
        many.Append(ttPoint, i);
    // None of the three points is in the database. Flag 1 keeps their handles, and so the status
    // counts three.
    master_->TheSelectionSet(many, 1);
    EXPECT_EQ(master_->TheSelectionSet()->Count(), 3u);
    EXPECT_EQ(target_.messages.back(), "3 records selected");

    g_selectionEvents.clear();
    // A separate object with the same handles: the comparison goes by contents, so setting it
    // again neither publishes events nor adds a status message.
    tSelectionSet same;
    for (long i = 1; i <= 3; ++i)
        same.Append(ttPoint, i);
    const size_t shown = target_.messages.size();
    master_->TheSelectionSet(same, 1);
    EXPECT_TRUE(g_selectionEvents.empty());
    EXPECT_EQ(target_.messages.size(), shown);

    master_->TheSelectionSet(empty, 0);
    EXPECT_EQ(master_->TheSelectionSet()->Count(), 0u);

    // Without flags the handles of missing records go, and so do those the application's filter
    // refuses.
    struct RefuseAll : tUnselectableFilter {
        // Empties whatever set it is given and counts how often it was asked, which lets the test
        // tell a skipped filter from one that found nothing to remove.
        void RemoveUnselectableRecords(tSelectionSet& set) override
        {
            ++calls;
            while (set.Count())
                set.RemoveLast();
        }
        int calls = 0;
    } filter;
    // The application's filter is passed as an address in the client value. The object is a local
    // of this test, so the value is put back to 0 before it goes out of scope.
    master_->SetClientValue(reinterpret_cast<long>(&filter));
    tSelectionSet missing;
    missing.Append(ttPoint, 99);
    master_->TheSelectionSet(missing, 0);
    EXPECT_EQ(master_->TheSelectionSet()->Count(), 0u);
    tSelectionSet kept;
    kept.Append(ttPoint, 98);
    // Flag 1 keeps the missing record's handle and flag 2 leaves the filter out. The handle
    // survives, and the call count stays at the one made by the selection set without flags just
    // before.
    master_->TheSelectionSet(kept, 1 | 2);
    EXPECT_EQ(master_->TheSelectionSet()->Count(), 1u);
    EXPECT_EQ(filter.calls, 1);
    // Removing the handle leaves an empty set, yet without flag 2 the filter is consulted for it
    // too, and the count rises to 2.
    kept.RemoveLast();
    master_->TheSelectionSet(kept, 1);
    EXPECT_EQ(filter.calls, 2);
    master_->SetClientValue(0);

    // The wait cursor shows above a combined count of 100 handles.
    for (int total : {100, 101}) {
        // The selection is empty at this point, so the combined count is that of the new set
        // alone: 0 + 100 shows no wait cursor, 0 + 101 shows one.
        tSelectionSet big;
        for (long i = 1; i <= total; ++i)
            big.Append(ttPoint, i);
        g_selectionWaitDepths.clear();
        master_->TheSelectionSet(big, 1 | 2 | 4);
        // Fatal on failure, because the next line reads the first depth.
        ASSERT_EQ(g_selectionWaitDepths.size(), 2u);
        EXPECT_EQ(g_selectionWaitDepths[0], total > 100 ? 1 : 0) << total;
        tSelectionSet none;
        // Empties the selection so that the next round starts from 0 handles and not from the 100
        // of this one, which would make its sum 201.
        master_->TheSelectionSet(none, 0);
    }
    // Whatever raised the cursor for the larger set has also lowered it again.
    EXPECT_EQ(Kodrin::WaitCursorDepth(), 0);
    server_->SystemEventPublisher().Unsubscribe(nullptr, &RecordSelection);
}

// The code of each recorded event with the flag its data carried. It is a global for the same
// reason as the selection lists and is cleared before each measured step.
std::vector<std::pair<int, bool>> g_projectionEvents;
void RecordProjection(void*, tSystemEvent* event)
{
    // Other system events reach the same subscriber and are passed over. The pointer is tested
    // before it is read, so an event without data is recorded as false; the value is copied
    // because the data belongs to the sender.
    if (event->code == 4)
        g_projectionEvents.emplace_back(event->code, event->data && *static_cast<bool*>(event->data));
}

// A system other than the project's; a calibrated one carries a site adjustment.
tTolvarWorldTransformer MakeTransformer(const char* zone, bool calibrated)
{
    // Starts from the fixture's other system and changes only the name and, on request, the site
    // adjustment. A shift of 0.25 to the north is enough for IsCalibrated to be true, which the
    // test below asserts before relying on it.
    tTolvarGeoParameters p = OtherSystemParameters();
    p.ZoneName(zone);
    if (calibrated) {
        tTolvarSiteAdjustmentParameters site;
        site.PlaneTranslationNorth(0.25);
        p.SiteAdjustmentParameters(site);
    }
    tTolvarWorldTransformer t;
    t.Create(p);
    return t;
}

TEST_F(ChangeWatchTest, SetProjectionStoresTellsTheMainWindowAndIsUndoable)
{
    UINT received = 0;
    // Counts only the registered message and answers 0 to the rest. RegisterWindowMessage returns
    // the same number for the same string throughout a session, so asking by name matches the
    // number used by the sender.
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == RegisterWindowMessage("Lumaric_ProjectionOriginUpdater"))
            ++received;
        return 0;
    });
    HWND window = win::createWindow(&handler, "main");
    KodrinServer::SetMainWindow(window);
    server_->SystemEventPublisher().Subscribe(nullptr, &RecordProjection);
    g_projectionEvents.clear();

    // The starting state that the undo has to bring back: the base row and no calibrated
    // identifier.
    long base = 0, calibrated = 0;
    server_->TheCSIBManager()->Identifiers(base, calibrated);
    ASSERT_EQ(base, csibID_);
    ASSERT_EQ(calibrated, 0);

    // A calibrated system: written as a new calibrated row, its uncalibrated form over the base.
    tUndoManager* undo = server_->TheUndoManager();
    undo->BeginAction(ActionUndoable);
    tTolvarWorldTransformer next = MakeTransformer("Calibrated", true);
    ASSERT_TRUE(next.IsCalibrated());
    master_->SetProjection(&next, 12345, true);
    // The change leaves two commands, both inside the one open action, so the single Undo below
    // takes back the whole change.
    EXPECT_EQ(undo->UndoStack().CountInRing(UserCommand), 2);
    undo->EndAction();

    EXPECT_EQ(received, 1u);
    EXPECT_EQ(g_projectionEvents, (std::vector<std::pair<int, bool>>{{4, true}}));
    // Compared by block and not by address: the project keeps a transformer of its own, while next
    // is a local of this test.
    EXPECT_TRUE(tLumaricCSIB::Equal(master_->TheProjection()->GetCSIB(), next.GetCompatibleCSIB()));
    EXPECT_EQ(master_->TheProjection(), master_->Projection(-1));
    // Current and primary are now separate objects, matching the two rows in the table. The base
    // row kept its identifier although its contents were written over.
    EXPECT_NE(master_->Projection(-1), master_->Projection(-2));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CSIB;"), "2");
    server_->TheCSIBManager()->Identifiers(base, calibrated);
    EXPECT_EQ(base, csibID_);
    EXPECT_NE(calibrated, 0);

    // Undoing restores the identifiers held before the change and announces the projection again.
    g_projectionEvents.clear();
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    server_->TheCSIBManager()->Identifiers(base, calibrated);
    EXPECT_EQ(base, csibID_);
    EXPECT_EQ(calibrated, 0);
    EXPECT_EQ(master_->Projection(-1), master_->Projection(-2));
    EXPECT_FALSE(g_projectionEvents.empty());
    // The undo may announce the projection more than once, so the number is not fixed. What must
    // hold is one window message for each event, on top of the one from the change itself.
    EXPECT_EQ(received, 1u + g_projectionEvents.size());

    server_->SystemEventPublisher().Unsubscribe(nullptr, &RecordProjection);
    // The server's window is reset before the window is destroyed, so that no later message is
    // sent to a dead handle. The handler is a local too and has to outlive the window.
    KodrinServer::SetMainWindow(nullptr);
    DestroyWindow(window);
}

// Throws when the text is empty, so a query that finds no row fails the test and does not pass for
// a coordinate of 0.
double ChangeWatchNumber(const std::string& text) { return std::stod(text); }

// A grid coordinate row added through the row bindings; its identifier.
long ChangeWatchAddGrid(double north, double east)
{
    // Goes through the record set and not through SQL, so the bindings can turn the values into
    // the stored orientation. The fields are set between AddNew and the update, which writes the
    // row and returns its identifier.
    tNECoordinateRS grid;
    grid.OpenTable(ado::adLockOptimistic);
    grid.AddNew(1);
    grid.RowData().Northing = north;
    grid.RowData().Easting = east;
    return grid.UpdateAndMoveLast();
}

// A secondary system in use for the life of the object; direction 1 carries what is written in it
// into the project's system.
class ChangeWatchSecondary {
public:
    ChangeWatchSecondary(KodrinMasterClient& master, const tTolvarWorldTransformer& other, int direction) : master_(master)
    {
        // The master takes the object over, so it is not deleted here. Converts is asked before
        // the hand-over, and the answer is kept in converts_. Setting the transformer only makes
        // it pending; the separate enabling step puts it into use.
        auto* secondary = new tSecondaryTransformer(&other, direction);
        converts_ = secondary->Converts();
        master_.SetPendingSecondaryTransformer(secondary);
        master_.EnableSecondaryTransformer(1);
    }
    ~ChangeWatchSecondary() { master_.ClearSecondaryTransformer(); }
    bool Converts() const { return converts_; }

private:
    KodrinMasterClient& master_;
    bool converts_ = false;
};

TEST_F(ChangeWatchTest, ASouthWestSystemStoresGridInItsOrientation)
{
    tTolvarGeoParameters p = OtherSystemParameters();
    p.ZoneName("South west");
    // The azimuth settings are changed on a copy, which then has to be put back into the
    // parameters to have an effect.
    tTolvarAziParameters azi = p.AziParameters();
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    azi.SouthAzimuth(1);
    p.AziParameters(azi);
    tTolvarWorldTransformer southWest;
    ASSERT_EQ(southWest.Create(p), 1);
    server_->TheUndoManager()->BeginAction(ActionUndoable);
    master_->SetProjection(&southWest, 777, true);
    server_->TheUndoManager()->EndAction();
    // Confirms that the orientation came through storing and reloading the system; the sign checks
    // below depend on it.
    ASSERT_EQ(master_->Projection(-1)->AziParameters().IncreasesWest(), 1);

    // Reads with plain SQL, past the row bindings, and so sees the signs as they are on disk.
    const auto stored = [&](long id) {
        const std::string where = " FROM NECoordinate WHERE NECoordinateID = " + std::to_string(id) + ";";
        return std::make_pair(ChangeWatchNumber(Query("SELECT Northing" + where)),
                              ChangeWatchNumber(Query("SELECT Easting" + where)));
    };
    // Quarters and halves are exact in binary, and changing a sign loses nothing, so the
    // comparisons that follow can demand equality without a tolerance.
    const long id = ChangeWatchAddGrid(6200100.25, 300200.5);
    ASSERT_GT(id, 0);
    // On disk in the zone's axes, in memory as plain grid again.
    EXPECT_EQ(stored(id), std::make_pair(-6200100.25, -300200.5));
    tNECoordinateTbl row{};
    ASSERT_EQ(server_->TableQuery()->RowData(ttNECoordinate, id, &row), 1);
    EXPECT_EQ(row.Northing, 6200100.25);
    EXPECT_EQ(row.Easting, 300200.5);
    // Rows read a block at a time are turned back the same way.
    int read = 0;
    // Only the three columns named by their offsets are asked for. The identifier has to be among
    // them, because the callback uses it to pick out the row.
    ASSERT_TRUE(ReadTableColumns<tNECoordinateRS>(
        {offsetof(tNECoordinateTbl, NECoordinateID), offsetof(tNECoordinateTbl, Northing), offsetof(tNECoordinateTbl, Easting)},
        [&](const tNECoordinateTbl& r) {
            if (r.NECoordinateID != id) return;
            // Counted because the expectations inside the callback would pass unnoticed if the row
            // were not delivered at all.
            ++read;
            EXPECT_EQ(r.Northing, 6200100.25);
            EXPECT_EQ(r.Easting, 300200.5);
        }));
    EXPECT_EQ(read, 1);

    // A transformer set for writing decides the orientation of what is written.
    tTolvarWorldTransformer plain;
    ASSERT_EQ(plain.Create(OtherSystemParameters()), 1);
    tADO* ado = KodrinClient::InternalClient()->ADO();
    // The setter returns the transformer it replaces, here null, meaning that none was set and the
    // project's own orientation applies.
    const tTolvarWorldTransformer* before = ado->SIToDBTransformer(&plain);
    EXPECT_EQ(before, nullptr);
    const long plainID = ChangeWatchAddGrid(10.5, -20.25);
    // Puts the earlier setting back and checks that plain was the one in force. This has to happen
    // before plain goes out of scope, and before the packet below, which is to be written in the
    // project's orientation.
    EXPECT_EQ(ado->SIToDBTransformer(before), &plain);
    EXPECT_EQ(stored(plainID), std::make_pair(10.5, -20.25));

    // A packet appended while a secondary system is in use is written in the project's system,
    // as a row of the view record set is.
    // The neighbouring zone, six degrees further east.
    tTolvarGeoParameters east = OtherSystemParameters();
    east.ZoneName("Next Zone");
    // 21 degrees in radians: 21 * 0.0174532925 = 0.36651914.
    east.ProjectionCentralLongitude(0.3665191429188092);
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(east), 1);
    tNEEH expected;
    // Starts as the position in the neighbouring zone; ConvertNEEH then replaces it in place with
    // the same position in the project's system, which is what the stored row is compared with.
    expected.Northing(6200100.25);
    expected.Easting(300200.5);
    ASSERT_EQ(tPointConverter(master_->Projection(-1), &other, 0).ConvertNEEH(expected), 1);
    ChangeWatchSecondary secondary(*master_, other, 1);
    ASSERT_TRUE(secondary.Converts());

    tPacketRS packets(static_cast<int>(View(ttNECoordinate)));
    packets.Open(nullptr, 3, 3, 512);
    packets.AddNew(0);
    tSurveyPacket* packet = packets.RowPacket();
    // Fields are found by name, and a missing one gives a negative index, so both are checked
    // before SetField uses them.
    const int n = packet->FieldIndex("Northing"), e = packet->FieldIndex("Easting");
    ASSERT_GE(n, 0);
    ASSERT_GE(e, 0);
    packet->SetField(n, 6200100.25);
    packet->SetField(e, 300200.5);
    const long packetID = packets.UpdateAndMoveLast();
    packets.Close();
    ASSERT_GT(packetID, 0);
    ASSERT_EQ(server_->TableQuery()->RowData(ttNECoordinate, packetID, &row), 1);
    // The packet held neighbouring-zone values, but the row reads back in the project's system.
    // The tolerance covers the two separately computed conversions.
    EXPECT_NEAR(row.Northing, expected.Northing(), 0.001);
    EXPECT_NEAR(row.Easting, expected.Easting(), 0.001);
    const auto onDisk = stored(packetID);
    // Both steps have to be applied in turn: conversion into the project's system, then the change
    // of signs for its south and west axes. For these values a missing second step would show as a
    // wrong sign.
    EXPECT_DOUBLE_EQ(onDisk.first, -row.Northing);
    EXPECT_DOUBLE_EQ(onDisk.second, -row.Easting);
}

// GeographicLib's GeodSolve: the end of the geodesic from a latitude and longitude along a bearing
// (radians) for a distance on WGS 84; false when the tool cannot be run.
bool ChangeWatchGeodSolve(double latitude, double longitude, double bearing, double distance, double& endLatitude,
                          double& endLongitude)
{
    // Pi / 180. The project's angles are in radians, while the tool reads and prints degrees.
    constexpr double kDegree = 0.017453292519943295;
    char command[256];
    std::snprintf(command, sizeof command, "echo '%.15f %.15f %.15f %.9f' | GeodSolve -p 12", latitude / kDegree,
                  longitude / kDegree, bearing / kDegree, distance);
    FILE* pipe = popen(command, "r");
    if (!pipe) return false;
    double lat = 0, lon = 0, azimuth = 0;
    // The azimuth at the far end isn't used, but reading it shows that the tool printed a complete
    // line.
    const int read = std::fscanf(pipe, "%lf %lf %lf", &lat, &lon, &azimuth);
    // pclose stands first so that the pipe is closed and the process waited for, however many
    // numbers were read. If the tool is missing, the shell ends with a nonzero status and the
    // result is false.
    const bool ok = pclose(pipe) == 0 && read == 3;
    endLatitude = lat * kDegree;
    endLongitude = lon * kDegree;
    return ok;
}

TEST_F(ChangeWatchTest, FollowingAnAzimuthFromAPointOfTheProjectSystem)
{
    const tNEE startGrid(5400000.0, 520000.0, 250.0);
    tTolvarWorldCoord start(-1L);
    start.AsNEE(startGrid, kNullDouble);
    // The ellipsoid cases need latitude and longitude, which have to be derivable from the grid
    // position given here.
    ASSERT_TRUE(start.Available(wcsLocalLatLong));

    // An ellipsoid distance: the geodesic along the bearing turned by the convergence, its end put
    // back on the requested grid bearing at the geodesic's grid length.
    for (const double bearing : {0.7, 2.9, 4.4}) {
        tTolvarWorldCoord to(-1L);
        const tCogoError error =
            tTolvarAzimuth::TolvarFollowAzimuth(start, tWorldDistance(1500.0, 2), tWorldAzimuth(bearing, 2), tWorldAzimuth(), to);
        ASSERT_EQ(error.ErrorCode(), 0) << bearing;
        const tNEE end = to.AsNEE();
        // atan2 of east over north gives the bearing clockwise from north, but between -pi and pi.
        // The 4.4 case comes out as about -1.883, and NormaliseAngle adds a full turn to make the
        // two comparable.
        EXPECT_NEAR(NormaliseAngle(std::atan2(end.East() - startGrid.East(), end.North() - startGrid.North())), bearing, 1e-10);
        // The end has no elevation even though the start has one of 250.
        EXPECT_EQ(end.Elevation(), kNullDouble);

        const tLLH llh = start.AsLocalLLH();
        double convergence = 0;
        start.GetPointConvergence(convergence);
        // With a convergence near zero, a missing turn from grid to geodetic bearing would go
        // unnoticed.
        EXPECT_GT(std::fabs(convergence), 1e-3);  // east of the central meridian: a real turn
        double lat2 = 0, lon2 = 0;
        ASSERT_TRUE(ChangeWatchGeodSolve(llh.Latitude(), llh.Longitude(), bearing + convergence, 1500.0, lat2, lon2));
        tTolvarWorldCoord geodesicEnd(-1L);
        geodesicEnd.AsLocalLLH(tLLH(lat2, lon2, 250.0), kNullDouble);
        const tNEE oracle = geodesicEnd.AsNEE();
        // Only the grid lengths are compared. The direction may differ slightly, because the
        // tested end was put back on the requested grid bearing while the tool's end stays on its
        // geodesic.
        EXPECT_NEAR(std::hypot(end.North() - startGrid.North(), end.East() - startGrid.East()),
                    std::hypot(oracle.North() - startGrid.North(), oracle.East() - startGrid.East()), 1e-6);
    }

    // A ground distance is followed on the system's geometry object raised to the start's height:
    // the same length reaches a little less far than on the ellipsoid, by R / (R + h), and the
    // object's working height is put back afterwards.
    {
        // This hands out a counted reference, which is given back by the Release at the end of the
        // block.
        CoreGeodeticLib::ICoordinateGeometry* object = start.Transformer()->CoordinateGeometry();
        ASSERT_NE(object, nullptr);
        double before = 0;
        ASSERT_EQ(object->get_WorkingHeight(&before), S_OK);
        tTolvarWorldCoord onEllipsoid(-1L), atGround(-1L);
        ASSERT_EQ(tTolvarAzimuth::TolvarFollowAzimuth(start, tWorldDistance(5000.0, 2), tWorldAzimuth(1.1, 2),
                                                      tWorldAzimuth(), onEllipsoid).ErrorCode(), 0);
        ASSERT_EQ(tTolvarAzimuth::TolvarFollowAzimuth(start, tWorldDistance(5000.0, 3), tWorldAzimuth(1.1, 3),
                                                      tWorldAzimuth(), atGround).ErrorCode(), 0);
        const double h = start.AsLocalLLH().Height();
        // Makes sure the effect is large enough to see: at 100 m the ratio is already 1.6e-5 below
        // 1, beyond the 1e-5 demanded below.
        ASSERT_GT(h, 100.0);
        const tNEE e = onEllipsoid.AsNEE(), g = atGround.AsNEE();
        const double ratio = std::hypot(g.North() - startGrid.North(), g.East() - startGrid.East()) /
                             std::hypot(e.North() - startGrid.North(), e.East() - startGrid.East());
        // The factor for the start's height, with a mean earth radius. A height of 250 m would
        // give about 0.9999608, or some 0.2 m less over 5000 m.
        EXPECT_NEAR(ratio, 6.38e6 / (6.38e6 + h), 1e-6);
        EXPECT_LT(ratio, 1.0 - 1e-5);
        double after = 0;
        ASSERT_EQ(object->get_WorkingHeight(&after), S_OK);
        // Equality is exact because the old height has to be restored, not computed again.
        EXPECT_EQ(after, before);
        object->Release();
    }

    // A negative bearing is followed as the same direction turned once round.
    tTolvarWorldCoord west(-1L), turned(-1L);
    // -pi/2 and 3*pi/2 differ by exactly one turn, so both lines run due west and must end at the
    // same point.
    ASSERT_EQ(tTolvarAzimuth::TolvarFollowAzimuth(start, tWorldDistance(800.0, 2), tWorldAzimuth(-M_PI / 2, 2),
                                                  tWorldAzimuth(), west).ErrorCode(), 0);
    ASSERT_EQ(tTolvarAzimuth::TolvarFollowAzimuth(start, tWorldDistance(800.0, 2), tWorldAzimuth(3 * M_PI / 2, 2),
                                                  tWorldAzimuth(), turned).ErrorCode(), 0);
    EXPECT_NEAR(west.AsNEE().North(), turned.AsNEE().North(), 1e-8);
    EXPECT_NEAR(west.AsNEE().East(), turned.AsNEE().East(), 1e-8);

    // A grid distance from a start without elevation: the end has none either.
    tTolvarWorldCoord flat(-1L), gridEnd(-1L);
    flat.AsNEE(tNEE(startGrid.North(), startGrid.East(), kNullDouble), kNullDouble);
    ASSERT_EQ(tTolvarAzimuth::TolvarFollowAzimuth(flat, tWorldDistance(100.0, 0), tWorldAzimuth(0.3, 0),
                                                  tWorldAzimuth(), gridEnd).ErrorCode(), 0);
    const tNEE g = gridEnd.AsNEE();
    // On the grid the distance is plain plane geometry, so the end lies at 100 with no scale or
    // height factor.
    EXPECT_NEAR(std::hypot(g.North() - startGrid.North(), g.East() - startGrid.East()), 100.0, 1e-9);
    EXPECT_EQ(g.Elevation(), kNullDouble);

    // Starts without a position: code 1 on the grid, 2 on the ellipsoid, the target untouched.
    tTolvarWorldCoord nowhere(-1L);
    nowhere.AsNEE(tNEE(kNullDouble, 520000.0, 10.0), kNullDouble);
    for (const int space : {0, 2}) {
        tTolvarWorldCoord target(-1L);
        // Recognisable values, so that any write to the target on the failing path would show in
        // the checks below.
        target.AsNEE(tNEE(1.0, 2.0, 3.0), kNullDouble);
        const tCogoError error = tTolvarAzimuth::TolvarFollowAzimuth(nowhere, tWorldDistance(10.0, space),
                                                                     tWorldAzimuth(0.1, space), tWorldAzimuth(), target);
        EXPECT_EQ(error.ErrorCode(), space == 0 ? 1 : 2);
        const tNEE kept = target.AsNEE();
        EXPECT_NEAR(kept.North(), 1.0, 1e-6) << space;
        EXPECT_NEAR(kept.East(), 2.0, 1e-6) << space;
        EXPECT_EQ(kept.Elevation(), 3.0) << space;
    }
}

TEST_F(ChangeWatchTest, BearingsTurnBetweenGridAndGeodeticAlongTheLine)
{
    tTolvarWorldCoord start(-1L);
    start.AsNEE(tNEE(5400000.0, 560000.0, 250.0), kNullDouble);
    double convergence = 0;
    start.GetPointConvergence(convergence);
    // Guarantees that grid and geodetic bearings really differ, or a conversion that did nothing
    // would pass.
    ASSERT_GT(std::fabs(convergence), 1e-3);
    const tLLH llh = start.AsLocalLLH();
    for (const double grid : {0.4, 3.3, 5.9}) {
        const double geodetic = start.GridToGeodeticAzimuth(grid, 3000.0);
        // Close to the convergence turn, and exactly what reaches the grid bearing: the end of
        // GeodSolve's geodesic along it lies on the grid bearing from the start.
        EXPECT_NEAR(AngleDifference(NormaliseAngle(grid + convergence), geodetic), 0.0, 1e-4) << grid;
        double lat2 = 0, lon2 = 0;
        ASSERT_TRUE(ChangeWatchGeodSolve(llh.Latitude(), llh.Longitude(), geodetic, 3000.0, lat2, lon2));
        tTolvarWorldCoord end(-1L);
        // The geodesic's end is brought back to the grid, so the bearing can be checked against
        // the input without using the tested conversion a second time.
        end.AsLocalLLH(tLLH(lat2, lon2, 0.0), kNullDouble);
        const tNEE a = start.AsNEE(), b = end.AsNEE();
        EXPECT_NEAR(AngleDifference(NormaliseAngle(std::atan2(b.East() - a.East(), b.North() - a.North())), grid), 0.0,
                    2e-6) << grid;
        // The way back recovers the grid bearing. The tolerance of 2e-6 radians amounts to 6 mm
        // sideways at the end of a 3000 m line.
        EXPECT_NEAR(AngleDifference(start.GeodeticToGridAzimuth(geodetic, 3000.0), grid), 0.0, 2e-6) << grid;
    }
    // Short lines turn by the convergence alone; points without a position not at all.
    EXPECT_DOUBLE_EQ(start.GridToGeodeticAzimuth(1.0, 0.5), NormaliseAngle(1.0 + convergence));
    EXPECT_EQ(start.GeodeticToGridAzimuth(1.0, 0.5), 1.0);
    tTolvarWorldCoord nowhere(-1L);
    nowhere.AsNEE(tNEE(kNullDouble, 560000.0, 1.0), kNullDouble);
    EXPECT_DOUBLE_EQ(nowhere.GridToGeodeticAzimuth(-0.5, 100.0), NormaliseAngle(-0.5));
    // Neither call turns a bearing at a point without a position, but they return it differently:
    // the grid to geodetic call normalises -0.5 to about 5.783, while this one hands back -0.5 as
    // given.
    EXPECT_EQ(nowhere.GeodeticToGridAzimuth(-0.5, 100.0), -0.5);
    // The project's system has no geoid model.
    EXPECT_EQ(tTolvarWorldCoord::GeoidSeparation(llh), kNullDouble);
    // A missing longitude gives the null value as well, not a separation computed from 1e308.
    EXPECT_EQ(tTolvarWorldCoord::GeoidSeparation(tLLH(0.8, kNullDouble, 0.0)), kNullDouble);
}

// GeographicLib's GeodSolve inverse on WGS 84: the bearing at the first point (radians) and the
// length; false when the tool cannot be run.
bool ChangeWatchGeodInverse(const tLLH& a, const tLLH& b, double& bearing, double& length)
{
    constexpr double kDegree = 0.017453292519943295;
    char command[256];
    // With -i the tool takes two positions and prints the bearing at the first, the bearing at the
    // second and the length, in that order.
    std::snprintf(command, sizeof command, "echo '%.15f %.15f %.15f %.15f' | GeodSolve -i -p 12", a.Latitude() / kDegree,
                  a.Longitude() / kDegree, b.Latitude() / kDegree, b.Longitude() / kDegree);
    FILE* pipe = popen(command, "r");
    if (!pipe) return false;
    double azi1 = 0, azi2 = 0, s12 = 0;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &azi1, &azi2, &s12);
    const bool ok = pclose(pipe) == 0 && read == 3;
    // The tool reports bearings from -180 to 180 degrees; normalising brings them into the range
    // the project's functions use. The second bearing is read only because it stands before the
    // length.
    bearing = NormaliseAngle(azi1 * kDegree);
    length = s12;
    return ok;
}

TEST_F(ChangeWatchTest, SeparationsOfTwoPointsOfTheProjectSystem)
{
    // The points lie 12000 north and 11000 east of each other, a grid length of about 16278.8 and
    // a grid bearing of about 0.742. The heights of 250 and 350 have a mean of 300.
    const tNEE from(5400000.0, 520000.0, 250.0), to(5412000.0, 531000.0, 350.0);
    tTolvarWorldCoord a(-1L), b(-1L);
    a.AsNEE(from, kNullDouble);
    b.AsNEE(to, kNullDouble);
    double bearing = 0, length = 0;
    ASSERT_TRUE(ChangeWatchGeodInverse(a.AsLocalLLH(), b.AsLocalLLH(), bearing, length));

    double ellipsoid, ground, grid, gridAzimuth, geodetic;
    ASSERT_EQ(tCoordinateGeometry::Separation(from, to, ellipsoid, ground, grid, gridAzimuth, geodetic, 1, kNullDouble,
                                              kNullDouble), 1);
    EXPECT_NEAR(ellipsoid, length, 1e-4);
    EXPECT_NEAR(AngleDifference(geodetic, bearing), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(grid, std::hypot(12000.0, 11000.0));
    EXPECT_NEAR(gridAzimuth, std::atan2(11000.0, 12000.0), 1e-12);
    // The ground length at the mean height of 300 m: about 300 / 6.38e6 longer.
    EXPECT_NEAR(ground / ellipsoid - 1.0, 300.0 / 6.38e6, 2e-7);

    // Points without elevations: distances only when heights are not required.
    const tNEE flatFrom(from.North(), from.East(), kNullDouble), flatTo(to.North(), to.East(), kNullDouble);
    // The system may carry a default elevation that stands in for missing heights. The test
    // doesn't assume either case: the two height-dependent lengths must be null exactly when this
    // value is.
    const double legacy = master_->TheProjection()->LegacyDefaultElevation();
    ASSERT_EQ(tCoordinateGeometry::Separation(flatFrom, flatTo, ellipsoid, ground, grid, gridAzimuth, geodetic, 1,
                                              kNullDouble, kNullDouble), 1);
    EXPECT_EQ(IsNullDouble(ellipsoid), IsNullDouble(legacy));
    EXPECT_EQ(IsNullDouble(ground), IsNullDouble(legacy));
    // Grid length and geodetic bearing don't depend on heights, so they are given even when
    // heights are required and missing.
    EXPECT_FALSE(IsNullDouble(grid));
    EXPECT_FALSE(IsNullDouble(geodetic));
    ASSERT_EQ(tCoordinateGeometry::Separation(flatFrom, flatTo, ellipsoid, ground, grid, gridAzimuth, geodetic, 0,
                                              kNullDouble, kNullDouble), 1);
    // With the heights flag at 0 the ellipsoid length is given without elevations and equals the
    // tool's, since it doesn't depend on them.
    EXPECT_NEAR(ellipsoid, length, 1e-4);
    // A point without a grid position gives nothing.
    EXPECT_EQ(tCoordinateGeometry::Separation(tNEE(kNullDouble, 1.0, 1.0), to, ellipsoid, ground, grid, gridAzimuth,
                                              geodetic, 0, kNullDouble, kNullDouble), 0);
    // On failure the outputs are set to null and don't keep the numbers of the call before, so
    // they have to be computed again for the cases below.
    EXPECT_TRUE(IsNullDouble(grid) && IsNullDouble(geodetic) && IsNullDouble(ellipsoid));

    // One distance and one azimuth by their types (azimuth type 1 grid, 0 geodetic).
    tCoordinateGeometry::Separation(from, to, ellipsoid, ground, grid, gridAzimuth, geodetic, 1, kNullDouble, kNullDouble);
    // The table copies the lengths and bearings at this point, so it has to follow the call that
    // refills them. The last case uses types beyond those listed: the call still returns 1, but
    // both values are null.
    struct Case {
        int distanceType, azimuthType;
        double distance, azimuth;
    } cases[] = {{0, 1, ellipsoid, gridAzimuth}, {1, 0, ground, geodetic}, {2, 0, grid, geodetic},
                 {3, 2, kNullDouble, kNullDouble}};
    for (const Case& c : cases) {
        // Starting at 0 shows that the null values of the last case were written by the call.
        double d = 0, z = 0;
        EXPECT_EQ(tCoordinateGeometry::Separation(static_cast<tDistanceTypes>(c.distanceType),
                                                  static_cast<tAzimuthTypes>(c.azimuthType), from, to, d, z, 1,
                                                  kNullDouble, kNullDouble), 1);
        EXPECT_EQ(d, c.distance) << c.distanceType;
        EXPECT_EQ(z, c.azimuth) << c.azimuthType;
    }

    // The bearings of a line to another point turn along its own length.
    double e2, g2, z2;
    ASSERT_EQ(tCoordinateGeometry::Separation(a.AsLocalLLH(), b.AsLocalLLH(), e2, g2, z2, 0), 1);
    // Giving the other point must equal giving the length by hand. This direction uses the first
    // length from Separation, the opposite one on the next line the second.
    EXPECT_DOUBLE_EQ(a.GridToGeodeticAzimuth(0.7, b), a.GridToGeodeticAzimuth(0.7, e2));
    EXPECT_DOUBLE_EQ(a.GeodeticToGridAzimuth(0.7, b), a.GeodeticToGridAzimuth(0.7, g2));
    EXPECT_NEAR(AngleDifference(a.GeodeticToGridAzimuth(geodetic, b), gridAzimuth), 0.0, 2e-6);
    tTolvarWorldCoord nowhere(-1L);
    nowhere.AsNEE(tNEE(kNullDouble, 1.0, 1.0), kNullDouble);
    double c = 0;
    a.GetPointConvergence(c);
    // Without a position at the other end there is no length to work with, and only the
    // convergence at the start is applied.
    EXPECT_DOUBLE_EQ(a.GridToGeodeticAzimuth(0.7, nowhere), NormaliseAngle(0.7 + c));
}

TEST_F(ChangeWatchTest, SecondaryTransformerIsUsedOnlyOnceEnabled)
{
    EXPECT_EQ(master_->GetSecondaryTransformer(), nullptr);
    tTolvarWorldTransformer other = MakeTransformer("Secondary", false);
    // Created with new and not deleted here, because the master client takes it over and
    // ClearSecondaryTransformer ends its use.
    auto* secondary = new tSecondaryTransformer(&other, 0);
    master_->SetPendingSecondaryTransformer(secondary);
    EXPECT_EQ(master_->GetPendingSecondaryTransformer(), secondary);
    EXPECT_EQ(master_->GetSecondaryTransformer(), nullptr);
    // While the transformer is only pending, -3 still gives the project's current system.
    EXPECT_EQ(master_->Projection(-3), master_->Projection(-1));
    master_->EnableSecondaryTransformer(1);
    EXPECT_EQ(master_->GetSecondaryTransformer(), secondary);
    // The secondary system's own transformer, built on a copy of the given one's parameters.
    ASSERT_EQ(master_->Projection(-3), secondary->SecondaryTransformer());
    EXPECT_TRUE(master_->Projection(-3)->GeoParameters() == other.GeoParameters());
    master_->ClearSecondaryTransformer();
    EXPECT_EQ(master_->GetPendingSecondaryTransformer(), nullptr);
    master_->DragHandler();   // none stored: nothing happens
    // Static so that the handler can reach it without a capture.
    static int dragged = 0;
    master_->SetDragHandler([] { ++dragged; });
    master_->DragHandler();
    EXPECT_EQ(dragged, 1);
}

TEST_F(ChangeWatchTest, EventsWithoutARowReadItFromTheDatabaseOnce)
{
    tNECoordinateRS grid;
    grid.OpenTable(ado::adLockOptimistic);
    grid.AddNew(1);
    // Easting is deliberately left unset, so that the row read back shows how a missing number
    // appears.
    grid.RowData().PointID = 17;
    grid.RowData().Northing = 250.5;
    const long id = grid.UpdateAndMoveLast();
    grid.Close();
    ASSERT_GT(id, 0);

    // No SetRow here: the first call of Row has to fetch the record by its table and identifier.
    tCRUDEvent event(eAfterEdit, View(ttNECoordinate), id);
    auto* row = static_cast<tNECoordinateTbl*>(event.Row());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->NECoordinateID, id);
    EXPECT_EQ(row->PointID, 17);
    EXPECT_DOUBLE_EQ(row->Northing, 250.5);
    // A column left unset comes back as the null number 1e308, not as 0.
    EXPECT_EQ(row->Easting, 1e308);
    // The same pointer again: the event keeps the row it has read, so later subscribers don't
    // cause another query.
    EXPECT_EQ(event.Row(), row);

    struct Case {
        const char* name;
        tCRUDEvents kind;
        tTableType type;
        long record;
    };
    // The first case names a record that exists, so its null result comes from the kind of event
    // alone. The second has the right kind, but an identifier with no row behind it.
    const Case none[] = {
        {"record set closed", eRecordSetClosed, ttNECoordinate, id},
        {"no such record", eAfterEdit, ttNECoordinate, id + 100},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        tCRUDEvent e(c.kind, View(c.type), c.record);
        EXPECT_EQ(e.Row(), nullptr);
    }
}

TEST_F(ChangeWatchTest, RowsWithBinaryColumnsAreReadWithTheirBytes)
{
    // A coordinate system row of the test's own, changed through a packet record set, whose
    // events carry no row: subscribers read the row on demand.
    long id = 0;
    {
        tCSIBRS blocks;
        blocks.OpenTable(ado::adLockOptimistic);
        blocks.AddNew(1);
        // The length is given explicitly because the block contains zero bytes; taken as a C
        // string it would end after the first one.
        blocks.RowData().CSIB.Append("\x03\x00\x00\x00\x41\x42\x43", 7);
        id = blocks.UpdateAndMoveLast();
        blocks.Close();
    }
    ASSERT_GT(id, 0);
    const std::string where = " FROM CSIB WHERE CSIBID = " + std::to_string(id) + ";";

    // Collects one text per call, made of the event's kind, a colon and either the bytes in hex or
    // the word none. On is static to serve as a plain callback, and self brings back the object.
    struct Seen {
        std::vector<std::string> rows;
        static void On(void* self, tCRUDEvent* event)
        {
            // Events of other tables and of closing record sets are left out, so that the list
            // holds only the changes made to this row.
            if (event->Handle().TableType() != ttCSIB || event->Kind() == eRecordSetClosed)
                return;
            std::string text = std::to_string(event->Kind()) + ":";
            // The packet's events carry no row, so this call is what triggers the read. It happens
            // inside the event, while the database is in the state that event describes.
            const auto* row = static_cast<const tCSIBTbl*>(event->Row());
            if (!row) {
                text += "none";
            } else {
                char hex[3];
                for (std::uint32_t i = 0; i < row->CSIB.Length(); ++i) {
                    std::snprintf(hex, sizeof hex, "%02X", row->CSIB.Data()[i]);
                    text += hex;
                }
            }
            static_cast<Seen*>(self)->rows.push_back(text);
        }
    } seen;
    // Two subscribers: the second gets the row the first one had read, still whole.
    server_->CRUDPublisher().Subscribe(&seen, &Seen::On);
    server_->CRUDPublisher().Subscribe(&seen, &Seen::On);

    tPacketRS rs(View(ttCSIB));
    rs.OpenTable(ado::adLockOptimistic);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    rs.Edit();
    tByteBuffer block;
    block.Append("\x02\x00\x00\x00\xAB\xCD", 6);
    tByteBuffer* blockField = &block;
    // For a byte buffer the field takes the address of a pointer to the buffer, hence the extra
    // variable. The buffer and the pointer both stay in scope until the update has been written.
    rs.RowPacket()->SetField(1, tPacketBase::ftByteBuffer, &blockField);
    ASSERT_EQ(rs.Update(), S_OK);
    EXPECT_EQ(Query("SELECT hex(CSIB)" + where), "02000000ABCD");
    ASSERT_EQ(rs.Delete(), S_OK);
    rs.Close();
    // Subscribed twice, so removed twice. The object is a local and must not be called once the
    // test has ended.
    server_->CRUDPublisher().Unsubscribe(&seen, &Seen::On);
    server_->CRUDPublisher().Unsubscribe(&seen, &Seen::On);

    // Before the edit the old bytes, after it the new; before the delete the bytes going away,
    // after it no row.
    const std::vector<std::string> once = {"2:03000000414243", "3:02000000ABCD", "5:02000000ABCD", "6:none"};
    // Both subscribers are called for one event before the next is published, so each expected
    // text appears twice in a row and not as two complete passes.
    std::vector<std::string> twice;
    for (const std::string& row : once) {
        twice.push_back(row);
        twice.push_back(row);
    }
    EXPECT_EQ(seen.rows, twice);
    // The deletion reached the table as well, not only the events.
    EXPECT_EQ(Query("SELECT COUNT(*)" + where), "0");
}

}  // namespace
}  // namespace server_test

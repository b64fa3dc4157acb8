// The undo manager on an open project: actions recorded from the record sets' row events, undone
// and redone as a whole, spilled to files and discarded whole when they cannot be kept.
#include "ServerFixture.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tStream.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoCommands.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "engine/settings/tUndoStack.h"
#include "testing/FullDisk.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace server_test {
namespace {

std::vector<int> g_undoEvents;
void RecordUndoEvent(void*, tSystemEvent* event)
{
    if (event->code >= 22 && event->code <= 28) g_undoEvents.push_back(event->code);
}

class UndoTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_NE(OpenProject(), 0);
        undo_ = master_->TheUndoManager();
        ASSERT_NE(undo_, nullptr);
        g_undoEvents.clear();
        master_->SystemEventPublisher().Subscribe(nullptr, &RecordUndoEvent);
    }
    void TearDown() override
    {
        if (master_) master_->SystemEventPublisher().Unsubscribe(nullptr, &RecordUndoEvent);
        tUndoSpillFile::InjectWriteError(0);
        ServerTest::TearDown();
    }
    static long NoteView() { return tTableQuery::ViewIDFromTableType(ttNote); }
    long AddNote(tPacketRS& rs, const char* text)
    {
        rs.AddNew(0);
        rs.RowPacket()->SetField(1, text);
        return rs.UpdateAndMoveLast();
    }
    std::string Notes() const { return Query("SELECT * FROM Note ORDER BY 1;"); }

    tUndoManager* undo_ = nullptr;
};

}  // namespace

TEST_F(UndoTest, AnActionOfEditsAppendsAndDeletesIsUndoneAndRedoneWhole)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    long a = 0, b = 0;
    {
        tUndoAction setup(*undo_, "setup");
        a = AddNote(rs, "alpha");
        b = AddNote(rs, "beta");
    }
    const std::string before = Notes();
    g_undoEvents.clear();
    {
        tUndoAction action(*undo_, "Edit notes");
        ASSERT_EQ(rs.SeekByHandle(a), 1);
        rs.Edit();
        rs.RowPacket()->SetField(1, "ALPHA");
        ASSERT_EQ(rs.Update(), S_OK);
        AddNote(rs, "gamma");
        ASSERT_EQ(rs.SeekByHandle(b), 1);
        ASSERT_EQ(rs.Delete(), S_OK);
    }
    rs.Close();
    const std::string after = Notes();
    EXPECT_NE(before, after);
    EXPECT_EQ(g_undoEvents, (std::vector<int>{22, 23, 24}));

    tUndoRecord top;
    ASSERT_EQ(undo_->CanUndo(&top), 1);
    EXPECT_STREQ(top.name, "Edit notes");
    g_undoEvents.clear();
    undo_->Undo();
    // The deleted row is back under its own identifier, the edit undone, the appended row gone.
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(g_undoEvents, (std::vector<int>{25, 26, 24}));
    ASSERT_EQ(undo_->CanRedo(&top), 1);
    EXPECT_STREQ(top.name, "Edit notes");

    g_undoEvents.clear();
    undo_->Redo();
    EXPECT_EQ(Notes(), after);
    EXPECT_EQ(g_undoEvents, (std::vector<int>{27, 28, 24}));

    // A row appended after the replays takes an identifier above every one in use.
    tPacketRS again(static_cast<int>(NoteView()));
    again.Open(nullptr, 3, 3, 512);
    tUndoAction action(*undo_, "one more");
    EXPECT_GT(AddNote(again, "delta"), b + 1);
}

TEST_F(UndoTest, EmptyAndNestedActionsAndActionsOutsideRecording)
{
    undo_->BeginAction(ActionUndoable, "outer");
    undo_->BeginAction(ActionUndoable, "inner");
    undo_->EndAction();
    undo_->EndAction();
    // Only the outermost level speaks. A nested action that recorded nothing keeps its markers,
    // so the outer one holds a record and is kept.
    EXPECT_EQ(g_undoEvents, (std::vector<int>{22, 23, 24}));
    EXPECT_EQ(undo_->UndoStack().CountInRing(ActionBegin), 2);
    EXPECT_EQ(undo_->UndoStack().CountInRing(ActionEnd), 2);
    undo_->Clear();
    // An outermost action that recorded nothing leaves nothing.
    g_undoEvents.clear();
    undo_->BeginAction(ActionUndoable, "empty");
    undo_->EndAction();
    EXPECT_EQ(g_undoEvents, (std::vector<int>{22, 23, 24}));
    EXPECT_EQ(undo_->CanUndo(), 0);
    EXPECT_TRUE(undo_->UndoStack().RingEmpty());
    tCommandActionType type = 0;
    EXPECT_EQ(undo_->ActionInProgress(type), 0);

    // Rows changed with no action open are not recorded; a command handed over then is.
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    AddNote(rs, "loose");
    EXPECT_EQ(undo_->UndoStack().CountInRing(RowAdded), 0);
    const int commands = undo_->UndoStack().CountInRing(UserCommand);
    tUndoableCommand* command = new tUndoMRUAddCommand("Set A");
    undo_->UserDefinedCommand(command);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(undo_->UndoStack().CountInRing(UserCommand), commands + 1);

    // Unwinding undoes the action at once and keeps nothing for redo.
    const std::string before = Notes();
    undo_->BeginAction(ActionUndoable, "unwound");
    AddNote(rs, "temporary");
    g_undoEvents.clear();
    undo_->UnwindAction();
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(g_undoEvents, (std::vector<int>{23, 24, 25, 26, 24}));
    EXPECT_EQ(undo_->CanRedo(), 0);

    // A system action after a user action is undone with it.
    undo_->BeginAction(ActionUndoable, "user");
    AddNote(rs, "user row");
    undo_->EndAction();
    {
        tUndoSystemAction system(*undo_, false);
        AddNote(rs, "system row");
    }
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
    // ...and redone with it.
    undo_->Redo();
    const std::string both = Notes();
    EXPECT_NE(both.find("user row"), std::string::npos);
    EXPECT_NE(both.find("system row"), std::string::npos);

    // An ordinary action clears what could be redone, even one that records nothing.
    undo_->Undo();
    ASSERT_NE(undo_->CanRedo(), 0);
    undo_->BeginAction(ActionUndoable, "nothing");
    undo_->EndAction();
    EXPECT_EQ(undo_->CanRedo(), 0);

    // With only system actions to undo, Undo says nothing and changes nothing.
    undo_->Clear();
    {
        tUndoSystemAction system(*undo_, false);
        AddNote(rs, "system only");
    }
    const std::string systemOnly = Notes();
    g_undoEvents.clear();
    EXPECT_EQ(undo_->CanUndo(), 0);
    undo_->Undo();
    EXPECT_EQ(Notes(), systemOnly);
    EXPECT_TRUE(g_undoEvents.empty());

    // A scope told not to begin neither begins nor ends an action.
    {
        tUndoAction idle(*undo_, "idle", 0, ActionUndoable);
        EXPECT_EQ(undo_->ActionInProgress(type), 0);
    }
    EXPECT_TRUE(g_undoEvents.empty());
}

TEST_F(UndoTest, ARefusedDeleteIsNotUndoneIntoADuplicate)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    const long id = AddNote(rs, "kept");
    master_->Database()->m_pConnection->Execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON Note BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        tUndoAction action(*undo_, "delete");
        ASSERT_EQ(rs.SeekByHandle(id), 1);
        EXPECT_NE(rs.Delete(), S_OK);
    }
    rs.Close();
    master_->Database()->m_pConnection->Execute("DROP TRIGGER refuse");
    EXPECT_EQ(undo_->CanUndo(), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Note;"), "1");
}

// Table record sets confirm a deletion without the row's id: the deletion must still reach the
// history, and a refused one must not.
TEST_F(UndoTest, RowsDeletedThroughTableRecordSetsAreUndone)
{
    tPacketRS notes(static_cast<int>(NoteView()));
    notes.Open(nullptr, 3, 3, 512);
    const long first = AddNote(notes, "first");
    const long second = AddNote(notes, "second");
    notes.Close();
    const std::string before = Notes();
    {
        tUndoAction action(*undo_, "delete both");
        tNoteRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        for (long id : {first, second}) {
            ASSERT_EQ(rs.SeekByHandle(id), 1);
            ASSERT_EQ(rs.Delete(), S_OK);
        }
    }
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Note;"), "0");
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
    undo_->Redo();
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Note;"), "0");
    undo_->Undo();

    master_->Database()->m_pConnection->Execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON Note BEGIN SELECT RAISE(ABORT, 'refused'); END");
    {
        tUndoAction action(*undo_, "refused");
        tNoteRS rs;
        rs.OpenTable(ado::adLockOptimistic);
        ASSERT_EQ(rs.SeekByHandle(first), 1);
        EXPECT_NE(rs.Delete(), S_OK);
    }
    master_->Database()->m_pConnection->Execute("DROP TRIGGER refuse");
    undo_->Undo();   // nothing of the refused action may add the row a second time
    EXPECT_EQ(Notes(), before);
}

// What a subscriber after the undo manager finds on the old-row events: whether each carried a
// packet.
struct OldRowPackets {
    std::vector<bool> carried;
    static void Hear(void* self, tCRUDEvent* event)
    {
        if (event->Kind() == eBeforeEdit || event->Kind() == eBeforeDelete)
            static_cast<OldRowPackets*>(self)->carried.push_back(event->Packet() != nullptr);
    }
};

// A recorded edit or deletion keeps the very packet of the old row its event carried (the event is
// left without it); an event that is not recorded keeps its packet for the subscribers after.
TEST_F(UndoTest, TheRecordTakesTheOldRowsPacketOverFromItsEvent)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    long a = 0, b = 0;
    {
        tUndoAction setup(*undo_, "setup");
        a = AddNote(rs, "alpha");
        b = AddNote(rs, "beta");
    }
    const std::string before = Notes();

    ASSERT_EQ(rs.SeekByHandle(a), 1);
    auto* packet = new tSurveyPacket(*rs.RowPacket());
    {
        tUndoAction action(*undo_, "handed over");
        tCRUDEvent event(eBeforeEdit, NoteView(), a);
        event.SetPacket(packet);
        master_->PublishCRUDEvent(&event);
        EXPECT_EQ(event.Packet(), nullptr);
        const tUndoRecord* top = undo_->UndoStack().RingTop();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->kind, RowChanged);
        EXPECT_EQ(top->image, packet);
    }
    undo_->Undo();
    EXPECT_EQ(Notes(), before);

    OldRowPackets watch;
    master_->CRUDPublisher().Subscribe(&watch, &OldRowPackets::Hear);
    {
        tUndoAction action(*undo_, "edit and delete");
        ASSERT_EQ(rs.SeekByHandle(a), 1);
        rs.Edit();
        rs.RowPacket()->SetField(1, "ALPHA");
        ASSERT_EQ(rs.Update(), S_OK);
        ASSERT_EQ(rs.SeekByHandle(b), 1);
        ASSERT_EQ(rs.Delete(), S_OK);
    }
    EXPECT_EQ(watch.carried, (std::vector<bool>{false, false}));
    const std::string after = Notes();
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
    undo_->Redo();
    EXPECT_EQ(Notes(), after);
    undo_->Undo();

    // Outside an action nothing is recorded, and the packet stays with the event.
    watch.carried.clear();
    ASSERT_EQ(rs.SeekByHandle(a), 1);
    rs.Edit();
    rs.RowPacket()->SetField(1, "unrecorded");
    ASSERT_EQ(rs.Update(), S_OK);
    EXPECT_EQ(watch.carried, (std::vector<bool>{true}));
    master_->CRUDPublisher().Unsubscribe(&watch, &OldRowPackets::Hear);
    rs.Close();
}

TEST_F(UndoTest, ThousandsOfSpilledChangesUndoAndRedo)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    const std::string before = Notes();
    {
        tUndoAction action(*undo_, "bulk");
        for (int i = 0; i < 5000; ++i) AddNote(rs, ("note " + std::to_string(i)).c_str());
    }
    rs.Close();
    EXPECT_GT(undo_->UndoStack().SpilledBytes(), 0);
    const std::string after = Notes();
    while (undo_->OnIdle(0)) {
    }
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
    undo_->Redo();
    EXPECT_EQ(Notes(), after);
}

// Edits and deletions carry the row as it was: thousands of them fill the ring again and again, so
// that their images are spilled in runs, and are read back when the action is undone.
TEST_F(UndoTest, ThousandsOfSpilledEditsAndDeletionsUndoAndRedo)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    std::vector<long> ids;
    {
        tUndoAction setup(*undo_, "setup");
        for (int i = 0; i < 1500; ++i) ids.push_back(AddNote(rs, ("note " + std::to_string(i)).c_str()));
    }
    const std::string before = Notes();
    {
        tUndoAction action(*undo_, "edit and delete");
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_EQ(rs.SeekByHandle(ids[i]), 1);
            if (i % 3 == 2) {
                ASSERT_EQ(rs.Delete(), S_OK);
                continue;
            }
            rs.Edit();
            rs.RowPacket()->SetField(1, ("edited " + std::string(i % 40, 'x') + std::to_string(i)).c_str());
            ASSERT_EQ(rs.Update(), S_OK);
        }
    }
    rs.Close();
    EXPECT_GT(undo_->UndoStack().SpilledBytes(), 0);
    const std::string after = Notes();
    ASSERT_NE(after, before);
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
    undo_->Redo();
    EXPECT_EQ(Notes(), after);
    undo_->Undo();
    EXPECT_EQ(Notes(), before);
}

TEST_F(UndoTest, AFailedSpillDiscardsTheHistoryAndNeverUndoesInPart)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    {
        tUndoAction first(*undo_, "first");
        AddNote(rs, "one");
    }
    const size_t prompts = Prompts().size();
    tUndoSpillFile::InjectWriteError(EIO);
    {
        tUndoAction action(*undo_, "bulk");
        for (int i = 0; i < 700; ++i) AddNote(rs, "x");
    }
    tUndoSpillFile::InjectWriteError(0);
    rs.Close();
    // Warned, and nothing of either action is left to undo.
    ASSERT_GT(Prompts().size(), prompts);
    EXPECT_EQ(Prompts().back(), LoadStr(1165));
    EXPECT_EQ(undo_->CanUndo(), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Note;"), "701");
}

// A commit the database refuses fails the action: its work is rolled back, its records come off
// the history (spilled ones too) while the action before it stays undoable, the caller hears why,
// and the message about lost undo information is not shown for it.
TEST_F(UndoTest, ARefusedCommitFailsTheActionAndKeepsTheHistoryBeforeIt)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    struct Case {
        const char* what;
        int notes;
    } cases[] = {{"a small action", 3}, {"an action whose records spilled to files", 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo_->Clear();
        tPacketRS rs(static_cast<int>(NoteView()));
        rs.Open(nullptr, 3, 3, 512);
        long kept = 0;
        const std::string initial = Notes();
        {
            tUndoAction first(*undo_, "first");
            kept = AddNote(rs, "kept");
        }
        const std::string before = Notes();
        const size_t prompts = Prompts().size();
        suite_testing::FullDisk disk;
        undo_->BeginAction(ActionUndoable, "second");
        ASSERT_EQ(rs.SeekByHandle(kept), 1);
        rs.Edit();
        rs.RowPacket()->SetField(1, "changed");
        ASSERT_EQ(rs.Update(), S_OK);
        for (int i = 0; i < c.notes; ++i) AddNote(rs, "lost");
        disk.Fill();
        g_undoEvents.clear();
        EXPECT_FALSE(undo_->EndAction());
        disk.Free();
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(undo_->FailureCause(), tString("the disk is full"));
        EXPECT_EQ(g_undoEvents, (std::vector<int>{23, 24}));
        EXPECT_EQ(Prompts().size(), prompts);
        EXPECT_EQ(Notes(), before);

        tUndoRecord top;
        ASSERT_EQ(undo_->CanUndo(&top), 1);
        EXPECT_STREQ(top.name, "first");
        undo_->Undo();
        EXPECT_EQ(Notes(), initial);
        undo_->Redo();
        EXPECT_EQ(Notes(), before);
        // The next action is stored as usual.
        {
            tUndoAction next(*undo_, "next");
            AddNote(rs, "after");
        }
        EXPECT_EQ(undo_->FailureCause(), tString());
        EXPECT_NE(Notes(), before);
        rs.Close();
        EXPECT_EQ(Prompts().size(), prompts);
    }
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

// An action left to its scope's end tells the user itself, in the action's name, when its work
// could not be stored; one ended by its caller leaves the telling to the caller.
TEST_F(UndoTest, AScopedActionWhoseWorkIsRefusedTellsTheUser)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    suite_testing::FullDisk disk;
    const size_t prompts = Prompts().size();
    const std::string before = Notes();
    {
        tUndoAction action(*undo_, "Edit notes");
        AddNote(rs, "lost");
        disk.Fill();
    }
    disk.Free();
    ASSERT_EQ(Prompts().size(), prompts + 1);
    EXPECT_EQ(Prompts().back(), "\u201cEdit notes\u201d failed: the disk is full. The project is as it was before.");
    {
        tUndoAction action(*undo_, "Edit notes");
        AddNote(rs, "lost");
        disk.Fill();
        EXPECT_FALSE(action.EndAction());
        disk.Free();
    }
    EXPECT_EQ(Prompts().size(), prompts + 1);
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(undo_->CanUndo(), 0);
    rs.Close();
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

// An undo whose replay the database refuses to store changes nothing, and says why; the
// history it consumed is gone, and that is said too.
TEST_F(UndoTest, AnUndoTheDiskRefusesChangesNothingAndSaysWhy)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    {
        tUndoAction action(*undo_, "notes");
        AddNote(rs, "one");
        AddNote(rs, "two");
    }
    rs.Close();
    const std::string before = Notes();
    const size_t prompts = Prompts().size();
    {
        suite_testing::FullDisk disk;
        disk.Fill();
        undo_->Undo();
    }
    EXPECT_EQ(Notes(), before);
    ASSERT_EQ(Prompts().size(), prompts + 1);
    EXPECT_EQ(Prompts().back(), "The undo failed: the disk is full. Nothing was changed. " + std::string(LoadStr(1165)));
    EXPECT_EQ(undo_->CanUndo(), 0);
    EXPECT_EQ(undo_->CanRedo(), 0);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

TEST_F(UndoTest, ProjectConfigurationCommandsRestoreOrRemoveTheKey)
{
    tProjCfg::Put("Test", "Present", tString("old"));
    {
        tUndoAction action(*undo_, "settings");
        tUndoableCommand* c1 = new tUndoProjCfgCommand("Test", "Present");
        undo_->UserDefinedCommand(c1);
        tUndoableCommand* c2 = new tUndoProjCfgCommand("Test", "Absent");
        undo_->UserDefinedCommand(c2);
        tProjCfg::Put("Test", "Present", tString("new"));
        tProjCfg::Put("Test", "Absent", tString("made"));
    }
    undo_->Undo();
    tString value;
    EXPECT_EQ(tProjCfg::Get("Test", "Present", value), 1);
    EXPECT_STREQ(value, "old");
    EXPECT_EQ(tProjCfg::Get("Test", "Absent", value), 0);
    undo_->Redo();
    EXPECT_EQ(tProjCfg::Get("Test", "Absent", value), 1);
    EXPECT_STREQ(value, "made");
}

TEST_F(UndoTest, RecordStreamFormsRoundTripAndCutFormsFailCleanly)
{
    tPacketRS rs(static_cast<int>(NoteView()));
    rs.Open(nullptr, 3, 3, 512);
    const long id = AddNote(rs, "imaged");
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    std::vector<tUndoRecord> records(4);
    records[0].kind = ActionBegin;
    records[0].typeFlags = 7;
    records[0].name = "Name";
    records[1].kind = RowDeleted;
    records[1].handle = tRecordHandle(NoteView(), id);
    records[1].image = new tSurveyPacket(*rs.RowPacket());
    records[2].kind = UserCommand;
    records[2].command = new tUndoMRURenameCommand("a", "b");
    records[3].kind = RowAdded;
    records[3].handle = tRecordHandle(NoteView(), 5);
    rs.Close();
    for (const tUndoRecord& r : records) {
        tBufferOutputStream out;
        r.Write(out);
        const std::uint32_t size = out.BufferSize();
        void* block = out.Buffer();
        tBufferInputStream in(block, size);
        tUndoRecord back;
        back.Read(in);
        EXPECT_FALSE(in.Failed());
        EXPECT_EQ(back.kind, r.kind);
        EXPECT_EQ(back.handle, r.handle);
        EXPECT_STREQ(back.name, r.name);
        EXPECT_EQ(back.typeFlags, r.typeFlags);
        EXPECT_EQ(back.image != nullptr, r.image != nullptr);
        if (r.image) {
            tString text;
            back.image->GetField(1, text);
            EXPECT_STREQ(text, "imaged");
        }
        EXPECT_EQ(back.command != nullptr, r.command != nullptr);
        for (std::uint32_t cut = 0; cut < size; ++cut) {
            tBufferInputStream part(block, cut);
            tUndoRecord partial;
            partial.Read(part);   // must not crash; a short form leaves an error or a partial record
        }
        std::free(block);
    }
    // Copies are independent of their source.
    tUndoRecord copy(records[1]);
    records[1].Clear();
    ASSERT_NE(copy.image, nullptr);
}

}  // namespace server_test

#pragma once
// The undo and redo stacks: the newest records in a ring of 500 slots, older ones spilled into a
// chain of at most ten temporary files. A spill file holds entries oldest first: a record's stream
// form followed by its length (4 bytes, little-endian), so that the newest entry is found from the
// end. When records can no longer be written, the stack's whole content is discarded and the next
// end of an action warns that undo information was lost: an action is never undone in part.
#include "engine/base/tString.h"
#include "engine/settings/tUndoRecord.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

class tUndoManager;

class tUndoSpillFile {
public:
    // Creates a new, empty file in the temporary folder, readable and writable by its owner only.
    // Its name is taken out of the folder at once: the file goes when it is closed or the process
    // ends, however it ends.
    tUndoSpillFile();
    ~tUndoSpillFile();
    tUndoSpillFile(const tUndoSpillFile&) = delete;
    tUndoSpillFile& operator=(const tUndoSpillFile&) = delete;

    // Empties the file (a new one is made when none could be made before).
    bool Open();
    void Close();
    // Clears the last error before a write is tried again.
    void ResetStreams() { lastError_ = 0; }
    // Appends the record; false (the file as it was) when it could not be written.
    bool Write(const tUndoRecord& record);
    // Appends the records from the first in one write: all of them, or up to and including the
    // first action end that takes the file past `limit` bytes. Answers how many were written; 0
    // (the file and its last error as they were) when they could not be written so, and always
    // while a test hook is installed: they are then to be written one at a time with Write.
    std::size_t WriteRun(const std::vector<const tUndoRecord*>& records, std::int32_t limit);
    // The newest record, taken off the file; false when there is none or it cannot be read (the
    // entry is dropped then).
    bool Pop(tUndoRecord& out);
    // The newest action end of a user action, without changing the file.
    bool PeekTopUserAction(tUndoRecord& out);

    std::int32_t Size() const { return end_; }
    int LastError() const { return lastError_; }
    // The name the file was made with (no longer in the folder), for messages.
    const tString& Path() const { return path_; }
    bool IsOpen() const { return file_ != nullptr; }

    // Test hooks. InjectWriteError: every write fails with this error number, writing nothing,
    // while it is not 0. SetWriteCheck: before each write the check is asked with the file and the
    // bytes of the entry; an answer other than 0 makes the write fail with that error number after
    // the first `accepted` bytes were written (a device that fills up part way). Null removes it.
    static void InjectWriteError(int error);
    using tWriteCheck = int (*)(const tUndoSpillFile& file, std::size_t bytes, std::size_t& accepted, void* context);
    static void SetWriteCheck(tWriteCheck check, void* context);
    // SetSizeLimit: the size a file may not pass (0: the largest its 32-bit positions address).
    static void SetSizeLimit(std::int32_t bytes);

private:
    bool Create();
    // The n bytes of the file from `from` on, read with the bytes below them (a block at a time,
    // so that pops read the file once for many entries); null when they cannot be read.
    const unsigned char* ReadBelow(std::int32_t from, std::int32_t n);
    // Forgets the bytes read: the file changes from its end on.
    void ForgetRead() { readFrom_ = readTo_ = 0; }
    // Before a write of n bytes at the end: room on the device for the file's next 256 KB is
    // taken in one step where the write goes past the room taken so far.
    void ReserveFor(std::size_t n);

    std::FILE* file_ = nullptr;
    std::int32_t end_ = 0;
    tUndoRecord marker_;
    tString path_;
    int lastError_ = 0;
    // The file's bytes from readFrom_ to readTo_, as last read.
    std::vector<unsigned char> read_;
    std::int32_t readFrom_ = 0;
    std::int32_t readTo_ = 0;
    // The room taken on the device ahead of the file's end (0 where the folder's file system
    // gives its pages as the bytes are written, or cannot take room ahead).
    std::int64_t reserved_ = 0;
    bool reserve_ = false;
};

class tUndoStack {
public:
    static constexpr int kRingSize = 500;

    tUndoStack(tUndoManager& manager, int redo);
    virtual ~tUndoStack();
    tUndoStack(const tUndoStack&) = delete;
    tUndoStack& operator=(const tUndoStack&) = delete;

    // The end marker of the top user action (only when no action is open).
    virtual int PeekAction(tUndoRecord* out);
    virtual int IdleSpill() { return 0; }
    virtual void Clear();
    virtual int FindTopUserAction(tUndoRecord* out);
    virtual int Pop(tUndoRecord& out);
    // Pushes a copy of the record.
    void Push(const tUndoRecord& record);
    // Pushes the record itself: its image and command move onto the stack, and the record is left
    // cleared.
    virtual void PushTaking(tUndoRecord& record);

    // Records the deletion or the re-insertion of a row of table type 70.
    void DeletedType70Row() { ++deletedType70Rows_; }
    void ReinsertedType70Row() { --deletedType70Rows_; }
    std::int32_t DeletedType70Rows() const { return deletedType70Rows_; }

    int RingCount() const { return (top_ - bottom_ + kRingSize) % kRingSize; }
    bool RingEmpty() const { return top_ == bottom_; }
    // The newest record in the ring; null when the ring is empty.
    const tUndoRecord* RingTop() const { return RingEmpty() ? nullptr : &ring_[top_]; }
    int IsRedo() const { return redo_; }
    // The records of a kind in the ring.
    int CountInRing(tUndoRecordKind kind) const;

    // Action bookkeeping (only the undo stack opens actions).
    std::int32_t depth = 0;
    std::deque<std::int32_t> actionTypes;
    std::deque<tString> actionNames;
    std::int32_t outermostType = 0;
    bool overflow = false;

protected:
    bool RingPush(tUndoRecord& record);
    bool RingPop(tUndoRecord& out);
    static int Step(int i) { return (i + 1) % kRingSize; }
    static int StepDown(int i) { return (i + kRingSize - 1) % kRingSize; }

    std::vector<tUndoRecord> ring_;
    int top_ = 0;
    int bottom_ = 0;
    std::int32_t deletedType70Rows_ = 0;
    int redo_;
    tUndoManager& manager_;
};

class tSpillingUndoStack : public tUndoStack {
public:
    static constexpr int kSlotCount = 10;
    static constexpr std::int32_t kBudget = 10485760;

    tSpillingUndoStack(tUndoManager& manager, int redo);
    ~tSpillingUndoStack() override;

    int PeekAction(tUndoRecord* out) override;
    int IdleSpill() override;
    void Clear() override;
    int FindTopUserAction(tUndoRecord* out) override;
    int Pop(tUndoRecord& out) override;
    void PushTaking(tUndoRecord& record) override;

    // Clears the stack; the rest of an open action is not recorded.
    void Discard();

    bool WriteFailed() const { return writeFailed_; }
    // The bytes held in spill files.
    std::int64_t SpilledBytes() const;
    int FileCount() const;
    int CurrentSlot() const { return current_; }
    // The spill file of a slot; null when the slot is empty.
    const tUndoSpillFile* Slot(int slot) const { return slot >= 0 && slot < kSlotCount ? slots_[slot].get() : nullptr; }

private:
    // False when the record could not be kept (the stack was discarded then).
    bool SpillOldest();
    // Spills the whole ring, oldest first, in runs of one write; false as SpillOldest.
    bool SpillRing();
    // Spills up to `most` of the oldest records in one write (one alone, with the recovery of
    // a failed write, where they cannot be written so); answers how many, -1 as SpillOldest's false.
    int SpillOldestRun(int most);
    bool WriteWithRecovery(const tUndoRecord& record);
    void NextSlot();

    std::array<std::unique_ptr<tUndoSpillFile>, kSlotCount> slots_;
    int current_ = 0;
    bool writeFailed_ = false;
};

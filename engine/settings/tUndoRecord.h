#pragma once
// Undo records: the markers that open and close an action, one record per changed row (its handle
// and, where needed, the row's image), and records that carry an undoable command. Their stream
// form is what the undo stacks write to their spill files.
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"
#include "engine/records/tRecordHandle.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class tInputStream;
class tOutputStream;
class tPacketRSList;
class tSurveyPacket;
class tUndoableCommand;
class tUndoStack;

enum tUndoRecordKind : std::int32_t {
    urNone = 0,
    ActionBegin = 1,
    RowAdded = 2,
    RowChanged = 3,
    RowDeleted = 4,
    UserCommand = 5,
    ActionEnd = 6,
};

class tUndoRecord : public KodrinContextUser {
public:
    tUndoRecord();
    ~tUndoRecord();
    tUndoRecord(const tUndoRecord& o);
    tUndoRecord& operator=(const tUndoRecord& o);
    // Takes the other record's image, command and name; the other is left cleared.
    tUndoRecord& operator=(tUndoRecord&& o) noexcept;

    // Frees image and command, empties the name and sets the type flags to 1.
    void Clear();

    void Write(tOutputStream& out) const;
    // Puts the stream form Write writes into `out` from byte `used` on (the block grows as needed)
    // and moves `used` past it; false, with `used` as it was, when the form cannot be made.
    bool AppendForm(std::vector<unsigned char>& out, std::size_t& used) const;
    // Reads the stream form back; errors are left on the stream.
    void Read(tInputStream& in);

    // Fills out (a fresh record) with the inverse: the record that, applied later, undoes this
    // record's application. Row images are read from the replay's record sets.
    void MakeInverse(tUndoRecord& out, tPacketRSList& recordSets) const;
    // Applies the record while a stack is replayed; the table of a re-inserted row is added to the
    // repair set. False when the change could not be made (the row is gone, the write refused).
    bool Apply(tPacketRSList& recordSets, tUndoStack& stack, std::set<long>& repairTables);

    std::int32_t typeFlags = 1;
    tUndoRecordKind kind = urNone;
    tRecordHandle handle;
    tSurveyPacket* image = nullptr;
    tString name;
    tUndoableCommand* command = nullptr;

private:
    void Release();
};

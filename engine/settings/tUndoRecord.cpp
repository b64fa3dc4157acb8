// Undo records: stream form, inverses and their application during a replay.
#include "engine/settings/tUndoRecord.h"

#include "engine/base/tStream.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoStack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

// Holds one undo step and converts it between memory, its stream form and a database change. Write
// and AppendForm produce the bytes that Read parses, so the layout in all three must change
// together. In a replay, MakeInverse captures the row as it stands and Apply then changes it, so
// the inverse has to be made first. The record owns its image and command: copies are deep, moves
// hand the pointers over, and Release is where both are given up.
tUndoRecord::tUndoRecord() = default;

tUndoRecord::~tUndoRecord() { Release(); }

tUndoRecord::tUndoRecord(const tUndoRecord& o)
    : KodrinContextUser(), typeFlags(o.typeFlags), kind(o.kind), handle(o.handle),
      image(o.image ? new tSurveyPacket(*o.image) : nullptr), name(o.name),
      command(o.command ? o.command->Clone() : nullptr)
{
}

tUndoRecord& tUndoRecord::operator=(const tUndoRecord& o)
{
    if (this == &o) return *this;
    // Equal pointers between two distinct records mean both are null here, since each record owns
    // its own image.
    if (image != o.image) {
        delete image;
        image = o.image ? new tSurveyPacket(*o.image) : nullptr;
    }
    if (command != o.command) {
        delete command;
        command = o.command ? o.command->Clone() : nullptr;
    }
    typeFlags = o.typeFlags;
    kind = o.kind;
    handle = o.handle;
    name = o.name;
    return *this;
}

tUndoRecord& tUndoRecord::operator=(tUndoRecord&& o) noexcept
{
    if (this == &o) return *this;
    Release();
    image = std::exchange(o.image, nullptr);
    command = std::exchange(o.command, nullptr);
    typeFlags = o.typeFlags;
    kind = o.kind;
    handle = o.handle;
    name = std::move(o.name);
    // Both pointers of the other record are already null, so this frees nothing that was just
    // taken over; it only resets the name and flags.
    o.Clear();
    return *this;
}

void tUndoRecord::Release()
{
    // The image's room serves the next image made (a spill frees hundreds at a time).
    if (image) {
        tSurveyPacket::Recycle(image);
        image = nullptr;
    }
    if (command) {
        delete command;
        command = nullptr;
    }
}

void tUndoRecord::Clear()
{
    // The kind and handle keep their old values, so code that reuses a cleared record must set
    // them itself, as MakeInverse does.
    Release();
    name.Empty();
    typeFlags = 1;
}

void tUndoRecord::Write(tOutputStream& out) const
{
    out.WriteLong(kind);
    switch (kind) {
    case ActionBegin:
    case ActionEnd:
        out.WriteLong(typeFlags);
        out.WriteString(name);
        break;
    case UserCommand:
        // A record without a command still writes one long, because Read expects a token at this
        // place.
        if (command)
            command->Write(out);
        else
            out.WriteLong(0);
        break;
    case RowAdded:
    case RowChanged:
    case RowDeleted:
        out.WriteLong(handle.recordID);
        out.WriteLong(handle.viewID);
        if (kind != RowAdded && image) image->Serialize(out);
        break;
    default:
        break;
    }
}

namespace {

// Room for n more bytes at `used`: the block at least doubles when it grows.
unsigned char* UndoFormRoom(std::vector<unsigned char>& out, std::size_t used, std::size_t n)
{
    // The subtraction is unsigned and relies on used never exceeding the size. With size 100, used
    // 90 and n 30, only 10 bytes are free, so the block grows to max(200, 120) = 200. Growing may
    // move the block, so earlier pointers into it are no longer valid.
    if (out.size() - used < n) out.resize(std::max(out.size() * 2, used + n));
    return out.data() + used;
}

// Stores the lowest byte first whatever the machine's own order, and returns the position after
// it: 258 becomes 2, 1, 0, 0. The unsigned copy keeps the shifts well defined for negative values.
unsigned char* UndoFormLong(unsigned char* at, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
    return at + 4;
}

}  // namespace

bool tUndoRecord::AppendForm(std::vector<unsigned char>& out, std::size_t& used) const
{
    switch (kind) {
    case RowAdded:
    case RowChanged:
    case RowDeleted: {
        const tSurveyPacket* written = kind != RowAdded ? image : nullptr;
        // The 12 bytes are the kind, record and view, four each. The image's size is only bounded
        // here, so room is taken for the largest case.
        unsigned char* at = UndoFormRoom(out, used, 12 + (written ? written->StreamFormBound() : 0));
        at = UndoFormLong(at, kind);
        at = UndoFormLong(at, static_cast<std::int32_t>(handle.recordID));
        at = UndoFormLong(at, static_cast<std::int32_t>(handle.viewID));
        // Advances by the bytes really written, not by the bound: with a bound of 200 and 150
        // written, used grows by 162 and the next entry starts directly behind.
        used += 12 + (written ? written->WriteStreamForm(at) : 0);
        return true;
    }
    case ActionBegin:
    case ActionEnd: {
        const auto n = static_cast<std::size_t>(name.GetLength());
        unsigned char* at = UndoFormRoom(out, used, 12 + n);
        at = UndoFormLong(at, kind);
        at = UndoFormLong(at, typeFlags);
        at = UndoFormLong(at, static_cast<std::int32_t>(n));
        if (n) std::memcpy(at, name.GetString(), n);
        // A marker with a five-byte name takes 12 + 5 = 17 bytes.
        used += 12 + n;
        return true;
    }
    default: {
        // Commands write themselves through a stream.
        tBufferOutputStream form;
        Write(form);
        if (form.Error()) return false;
        const std::uint32_t n = form.BufferSize();
        // The stream's buffer is freed with free on every way out, including when growing the
        // block throws, which PutSpillEntry catches.
        const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(static_cast<unsigned char*>(form.Buffer()),
                                                                          &std::free);
        unsigned char* at = UndoFormRoom(out, used, n);
        if (n) std::memcpy(at, bytes.get(), n);
        used += n;
        return true;
    }
    }
}

void tUndoRecord::Read(tInputStream& in)
{
    Release();
    std::int32_t k = 0;
    in.ReadLong(k);
    kind = static_cast<tUndoRecordKind>(k);
    switch (kind) {
    case ActionBegin:
    case ActionEnd:
        in.ReadLong(typeFlags);
        in.ReadString(name);
        break;
    case UserCommand: {
        std::int32_t token = 0;
        in.ReadLong(token);
        // The agent found by the token rebuilds the command from the rest of the stream. Without
        // an agent the command stays null, and Apply then returns false.
        if (tUndoAgent* agent = tUndoAgent::FromToken(static_cast<std::uint32_t>(token)))
            if (!in.Failed()) command = agent->Create(in);
        break;
    }
    case RowAdded:
    case RowChanged:
    case RowDeleted: {
        std::int32_t record = 0, view = 0;
        in.ReadLong(record);
        in.ReadLong(view);
        // The stream holds the record before the view, while the constructor takes the view first.
        handle = tRecordHandle(view, record);
        if (kind == RowAdded || in.Failed()) break;
        // The image can be decoded only with its view's definition. Without an owner, a table
        // query or a definition, it stays null and its bytes remain unread.
        tTableQuery* tq = Owner() ? TableQuery() : nullptr;
        if (const tSurveyPacketDefn* definition = tq ? tq->Definition(view) : nullptr)
            image = new tSurveyPacket(in, definition);
        break;
    }
    default:
        break;
    }
}

namespace {

// The current image of the row of a handle, read through the replay's record set of its view:
// every field, with the whole numbers stored as nulls and the texts stored empty marked (the row
// reads 0 and an empty text for both), so that replaying it writes the row back as stored.
tSurveyPacket* CurrentImage(tPacketRSList& recordSets, const tRecordHandle& handle)
{
    tPacketRS* rs = recordSets.Get(handle.viewID);
    if (!rs) return nullptr;
    tSurveyPacket* copy = nullptr;
    if (rs->SeekByHandle(handle.recordID) && !rs->IsEOF() && rs->RowPacket()) {
        copy = new tSurveyPacket(*rs->RowPacket());
        rs->MarkStoredNulls(*copy);
    }
    // The copy is complete before the set is handed back, so the caller owns an image that no
    // longer depends on the set's position.
    recordSets.Done(rs);
    return copy;
}

}  // namespace

// Call this before Apply. If a row went from 5 to 7, this record holds 5 and the inverse picks up
// the current 7; once Apply has written 5, 7 could no longer be read.
void tUndoRecord::MakeInverse(tUndoRecord& out, tPacketRSList& recordSets) const
{
    out.Clear();
    out.handle = handle;
    out.typeFlags = typeFlags;
    out.name = name;
    switch (kind) {
    // Records pop newest first, so an action is met from its end. Swapping the markers lets the
    // inverses, stacked in that order, again start with a begin and finish with an end.
    case ActionBegin: out.kind = ActionEnd; break;
    case ActionEnd: out.kind = ActionBegin; break;
    case RowAdded:
        out.kind = RowDeleted;
        out.image = CurrentImage(recordSets, handle);
        break;
    case RowChanged:
        out.kind = RowChanged;
        out.image = CurrentImage(recordSets, handle);
        break;
    // No image is needed: undoing the re-insertion deletes the row by its handle alone.
    case RowDeleted: out.kind = RowAdded; break;
    case UserCommand:
        out.kind = UserCommand;
        out.command = command ? command->Inverse() : nullptr;
        break;
    default: out.kind = kind; break;
    }
}

bool tUndoRecord::Apply(tPacketRSList& recordSets, tUndoStack& stack, std::set<long>& repairTables)
{
    if (kind == UserCommand) {
        if (command) command->Execute();
        return command != nullptr;
    }
    // Markers change no data and count as applied.
    if (kind != RowAdded && kind != RowChanged && kind != RowDeleted) return true;
    tPacketRS* rs = recordSets.Get(handle.viewID, kind == RowDeleted);
    if (!rs) return false;
    bool done = false;
    switch (kind) {
    case RowAdded:
        if (rs->SeekByHandle(handle.recordID) && !rs->IsEOF()) done = SUCCEEDED(rs->Delete());
        break;
    case RowChanged:
        // A row that cannot be found, or a record without image, is skipped: writing it would
        // overwrite another row or blank this one.
        if (image && rs->SeekByHandle(handle.recordID) && !rs->IsEOF()) {
            rs->Edit();
            rs->AssignData(image, 1);
            done = SUCCEEDED(rs->UpdateFromImage(*image));
        }
        break;
    case RowDeleted:
        // Noted before the image is checked, so the table is in the repair set even when no row
        // gets written.
        repairTables.insert(handle.TableID());
        if (image) {
            rs->AddNew(0);
            rs->AssignData(image, 1);
            if (image->Definition() && image->Definition()->TableType() == 70) stack.ReinsertedType70Row();
            // The set reads its rows again only when the replay next needs it.
            done = SUCCEEDED(rs->UpdateReAdditionFromImage(*image, 0));
            if (done) recordSets.MarkStale(rs);
        }
        break;
    default: break;
    }
    // The cases break instead of returning, so each set obtained above is handed back exactly
    // once, after failures too.
    recordSets.Done(rs);
    return done;
}

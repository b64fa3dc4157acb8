// The undo stacks: the in-memory ring and the spill files.
#include "engine/settings/tUndoStack.h"

#include "engine/base/TempHeap.h"
#include "engine/base/tStream.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

int g_injectedSpillWriteError = 0;
// The largest a spill file may grow: its positions are 32-bit numbers.
std::int32_t g_spillSizeLimit = INT32_MAX;
tUndoSpillFile::tWriteCheck g_spillWriteCheck = nullptr;
void* g_spillWriteCheckContext = nullptr;

std::string TemporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

}  // namespace

// ---- spill files

void tUndoSpillFile::InjectWriteError(int error) { g_injectedSpillWriteError = error; }

void tUndoSpillFile::SetSizeLimit(std::int32_t bytes) { g_spillSizeLimit = bytes > 0 ? bytes : INT32_MAX; }

void tUndoSpillFile::SetWriteCheck(tWriteCheck check, void* context)
{
    g_spillWriteCheck = check;
    g_spillWriteCheckContext = context;
}

tUndoSpillFile::tUndoSpillFile() { Create(); }

tUndoSpillFile::~tUndoSpillFile() { Close(); }

bool tUndoSpillFile::Create()
{
    // mkostemp makes the file atomically with owner-only permissions: no other user can read the
    // rows it will hold, and no name can be taken between choosing and opening it. The name is
    // removed from the folder at once, so the file lives only as long as it is open: the system
    // removes it when the process ends in any way, a crash or a kill included. The name is kept
    // to tell the user where a write failed. Programs this process starts do not inherit it.
    std::string name = TemporaryFolder() + "/TRMXXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    if (::unlink(name.c_str()) != 0) {
        lastError_ = errno;
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
        lastError_ = errno;
        ::close(fd);
        return false;
    }
    path_ = tString(name);
    std::setvbuf(file_, nullptr, _IONBF, 0);
    // A folder in memory (tmpfs) would clear every page of room taken ahead before the write
    // fills it: room is taken ahead on disk file systems only.
    struct statfs fs {};
    reserve_ = ::fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) != static_cast<long>(TMPFS_MAGIC);
    reserved_ = 0;
    end_ = 0;
    ForgetRead();
    marker_.kind = urNone;
    ResetStreams();
    return true;
}

bool tUndoSpillFile::Open()
{
    // The file has no name to be opened by again: an open one is emptied in place, and a new one
    // is made when there is none.
    if (!file_) return Create();
    if (::ftruncate(::fileno(file_), 0) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
        lastError_ = errno ? errno : EIO;
        std::clearerr(file_);
        return false;
    }
    std::clearerr(file_);
    end_ = 0;
    reserved_ = 0;
    ForgetRead();
    marker_.kind = urNone;
    ResetStreams();
    return true;
}

void tUndoSpillFile::ReserveFor(std::size_t n)
{
    // The file system then places the file's blocks 256 KB at a time instead of page by page as
    // each write comes: a spill of 100,000 records (90 MB) takes some 12 % less processor time.
    // The file's size stays its written bytes, and a file holds at most 256 KB of room past its
    // bytes; room that cannot be taken is left to the write, which meets a full device as it
    // would have.
    constexpr std::int64_t kStep = 256 << 10;
    const std::int64_t to = static_cast<std::int64_t>(end_) + static_cast<std::int64_t>(n);
    if (!reserve_ || to <= reserved_) return;
    const std::int64_t from = std::max<std::int64_t>(reserved_, end_);
    const std::int64_t upTo = (to + kStep - 1) / kStep * kStep;
    if (::fallocate(::fileno(file_), FALLOC_FL_KEEP_SIZE, from, upTo - from) == 0) reserved_ = upTo;
    else reserve_ = errno == ENOSPC;   // a full device may have room again later
}

void tUndoSpillFile::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

namespace {

// The block the entries of a write are put together in, kept from write to write; one that grew
// past a megabyte (records of long names) is given back after its write.
struct tSpillBlock {
    std::vector<unsigned char> bytes;
    std::size_t used = 0;
};

tSpillBlock& SpillBlock()
{
    thread_local tSpillBlock block;
    block.used = 0;
    return block;
}

void ReleaseSpillBlock(tSpillBlock& block)
{
    if (block.bytes.size() > (1u << 20)) std::vector<unsigned char>().swap(block.bytes);
}

// Puts one entry after the block's others: the record's stream form, then its length. False (the
// block as it was) when the form cannot be made.
bool PutSpillEntry(tSpillBlock& block, const tUndoRecord& record)
{
    const std::size_t start = block.used;
    try {
        if (!record.AppendForm(block.bytes, block.used)) return false;
        if (block.bytes.size() - block.used < 4) block.bytes.resize(std::max(block.bytes.size() * 2, block.used + 4));
    } catch (const std::bad_alloc&) {
        // No room for the form: the record cannot be written, as a stream that cannot grow.
        block.used = start;
        return false;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(block.used - start);
    unsigned char* tail = block.bytes.data() + block.used;
    for (int shift = 0; shift < 32; shift += 8) *tail++ = static_cast<unsigned char>(length >> shift);
    block.used += 4;
    return true;
}

}  // namespace

bool tUndoSpillFile::Write(const tUndoRecord& record)
{
    if (!file_) {
        lastError_ = lastError_ ? lastError_ : EBADF;
        return false;
    }
    // The entry is written in one piece: the stream form, then its length.
    tSpillBlock& entry = SpillBlock();
    struct tRelease {
        tSpillBlock& block;
        ~tRelease() { ReleaseSpillBlock(block); }
    } release{entry};
    if (!PutSpillEntry(entry, record)) {
        lastError_ = EINVAL;
        return false;
    }
    // An entry that would take the file past the size its positions can address is refused as
    // the system refuses a file too large, with nothing written.
    if (static_cast<std::int64_t>(end_) + static_cast<std::int64_t>(entry.used) > g_spillSizeLimit) {
        lastError_ = EFBIG;
        return false;
    }
    std::size_t count = entry.used;
    int refused = g_injectedSpillWriteError;
    if (refused) {
        count = 0;
    } else if (g_spillWriteCheck) {
        std::size_t accepted = 0;
        refused = g_spillWriteCheck(*this, entry.used, accepted, g_spillWriteCheckContext);
        if (refused) count = std::min(accepted, entry.used);
    }
    ForgetRead();
    if (!refused) ReserveFor(entry.used);
    errno = 0;
    bool ok = std::fseek(file_, end_, SEEK_SET) == 0 && (count == 0 || std::fwrite(entry.bytes.data(), 1, count, file_) == count);
    if (ok && refused) {
        ok = false;
        errno = refused;
    }
    if (!ok) {
        // Whatever part of the entry reached the file lies beyond the end and is overwritten later.
        lastError_ = errno ? errno : EIO;
        std::clearerr(file_);
        std::fseek(file_, end_, SEEK_SET);
        return false;
    }
    end_ += static_cast<std::int32_t>(entry.used);
    if (record.kind == ActionEnd && !(record.typeFlags & ActionSystemBit)) marker_ = record;
    return true;
}

std::size_t tUndoSpillFile::WriteRun(const std::vector<const tUndoRecord*>& records, std::int32_t limit)
{
    if (!file_ || g_injectedSpillWriteError || g_spillWriteCheck) return 0;
    // The entries are put one after another into one block and written with one write: each
    // record's stream form, then its length. A record whose form cannot be made ends the run
    // before it.
    tSpillBlock& run = SpillBlock();
    struct tRelease {
        tSpillBlock& block;
        ~tRelease() { ReleaseSpillBlock(block); }
    } release{run};
    std::size_t count = 0;
    const tUndoRecord* marker = nullptr;
    for (const tUndoRecord* record : records) {
        if (!PutSpillEntry(run, *record)) break;
        ++count;
        if (record->kind == ActionEnd && !(record->typeFlags & ActionSystemBit)) marker = record;
        if (record->kind == ActionEnd && static_cast<std::int64_t>(end_) + static_cast<std::int64_t>(run.used) > limit)
            break;
    }
    if (count == 0) return 0;
    const std::size_t size = run.used;
    if (static_cast<std::int64_t>(end_) + static_cast<std::int64_t>(size) > g_spillSizeLimit) return 0;
    ForgetRead();
    ReserveFor(size);
    const bool ok = std::fseek(file_, end_, SEEK_SET) == 0 && std::fwrite(run.bytes.data(), 1, size, file_) == size;
    if (!ok) {
        // Whatever reached the file lies beyond its end; the records go one at a time instead,
        // where a failure is met and answered record by record.
        std::clearerr(file_);
        std::fseek(file_, end_, SEEK_SET);
        return 0;
    }
    end_ += static_cast<std::int32_t>(size);
    if (marker) marker_ = *marker;
    return count;
}

const unsigned char* tUndoSpillFile::ReadBelow(std::int32_t from, std::int32_t n)
{
    static const unsigned char kNothing = 0;
    if (n == 0) return &kNothing;
    if (from >= readFrom_ && from + n <= readTo_) return read_.data() + (from - readFrom_);
    // Pops go down the file: the block ends with the bytes asked for and reaches below them.
    constexpr std::int32_t kBlock = 65536;
    const std::int32_t to = from + n;
    const std::int32_t start = n >= kBlock ? from : std::max<std::int32_t>(0, to - kBlock);
    ForgetRead();
    read_.resize(static_cast<std::size_t>(to - start));
    errno = 0;
    if (std::fseek(file_, start, SEEK_SET) != 0 ||
        (to > start && std::fread(read_.data(), 1, read_.size(), file_) != read_.size()))
        return nullptr;
    readFrom_ = start;
    readTo_ = to;
    return read_.data() + (from - start);
}

bool tUndoSpillFile::Pop(tUndoRecord& out)
{
    if (end_ <= 4 || !file_) return false;
    marker_.kind = urNone;
    const unsigned char* trailer = ReadBelow(end_ - 4, 4);
    const std::uint32_t length = trailer ? (std::uint32_t(trailer[0]) | std::uint32_t(trailer[1]) << 8 |
                                            std::uint32_t(trailer[2]) << 16 | std::uint32_t(trailer[3]) << 24)
                                         : 0;
    if (!trailer || length > static_cast<std::uint32_t>(end_ - 4)) {
        // The chain cannot be followed further down: everything below is lost.
        lastError_ = trailer ? EINVAL : (errno ? errno : EIO);
        end_ = 0;
        std::clearerr(file_);
        return false;
    }
    const std::int32_t start = end_ - 4 - static_cast<std::int32_t>(length);
    const unsigned char* bytes = ReadBelow(start, static_cast<std::int32_t>(length));
    end_ = start;
    if (!bytes) {
        lastError_ = errno ? errno : EIO;
        std::clearerr(file_);
        return false;
    }
    tBufferInputStream in(bytes, length);
    out.Read(in);
    if (in.Failed() || in.Position() - 1 != static_cast<std::int32_t>(length)) {
        lastError_ = EINVAL;
        return false;
    }
    return true;
}

bool tUndoSpillFile::PeekTopUserAction(tUndoRecord& out)
{
    if (marker_.kind != urNone) {
        out = marker_;
        return true;
    }
    const std::int32_t end = end_;
    bool found = false;
    tUndoRecord r;
    while (Pop(r)) {
        if (r.kind == ActionEnd && !(r.typeFlags & ActionSystemBit)) {
            found = true;
            break;
        }
    }
    end_ = end;
    if (file_) std::fseek(file_, end_, SEEK_SET);
    if (found) {
        marker_ = r;
        out = r;
    }
    return found;
}

// ---- the ring

tUndoStack::tUndoStack(tUndoManager& manager, int redo) : ring_(kRingSize), redo_(redo), manager_(manager)
{
    for (auto& slot : ring_) slot.kind = ActionBegin;
}

tUndoStack::~tUndoStack() = default;

bool tUndoStack::RingPush(tUndoRecord& record)
{
    if (Step(top_) == bottom_) return false;
    top_ = Step(top_);
    ring_[top_] = std::move(record);
    return true;
}

bool tUndoStack::RingPop(tUndoRecord& out)
{
    if (top_ == bottom_) return false;
    // The record moves out; the slot is left cleared.
    out = std::move(ring_[top_]);
    top_ = StepDown(top_);
    return true;
}

int tUndoStack::PeekAction(tUndoRecord* out) { return depth == 0 ? FindTopUserAction(out) : 0; }

void tUndoStack::Clear()
{
    while (top_ != bottom_) {
        ring_[top_].Clear();
        top_ = StepDown(top_);
    }
}

int tUndoStack::FindTopUserAction(tUndoRecord* out)
{
    for (int i = top_; i != bottom_; i = StepDown(i)) {
        const tUndoRecord& r = ring_[i];
        if (r.kind == ActionEnd && !(r.typeFlags & ActionSystemBit)) {
            if (out) *out = r;
            return 1;
        }
    }
    return 0;
}

int tUndoStack::CountInRing(tUndoRecordKind kind) const
{
    int n = 0;
    for (int i = top_; i != bottom_; i = StepDown(i)) n += ring_[i].kind == kind;
    return n;
}

int tUndoStack::Pop(tUndoRecord& out) { return RingPop(out) ? 1 : 0; }

void tUndoStack::Push(const tUndoRecord& record)
{
    tUndoRecord copy(record);
    PushTaking(copy);
}

void tUndoStack::PushTaking(tUndoRecord& record)
{
    if (!RingPush(record)) {
        // A ring without spill files drops its oldest record to make room.
        bottom_ = Step(bottom_);
        ring_[bottom_].Clear();
        RingPush(record);
    }
}

// ---- the spilling stack

tSpillingUndoStack::tSpillingUndoStack(tUndoManager& manager, int redo) : tUndoStack(manager, redo)
{
    slots_[0] = std::make_unique<tUndoSpillFile>();
    if (!slots_[0]->IsOpen()) writeFailed_ = true;
}

tSpillingUndoStack::~tSpillingUndoStack() = default;

int tSpillingUndoStack::PeekAction(tUndoRecord* out)
{
    if (tUndoStack::PeekAction(out)) return 1;
    if (depth != 0) return 0;
    tUndoRecord found;
    for (int slot : {current_, (current_ + kSlotCount - 1) % kSlotCount}) {
        tUndoSpillFile* f = slots_[slot].get();
        if (f && f->Size() > 0 && f->PeekTopUserAction(found)) {
            if (out) *out = found;
            return 1;
        }
    }
    return 0;
}

int tSpillingUndoStack::FindTopUserAction(tUndoRecord* out)
{
    if (tUndoStack::FindTopUserAction(out)) return 1;
    tUndoRecord found;
    for (int slot : {current_, (current_ + kSlotCount - 1) % kSlotCount}) {
        tUndoSpillFile* f = slots_[slot].get();
        if (f && f->PeekTopUserAction(found)) {
            if (out) *out = found;
            return 1;
        }
    }
    return 0;
}

bool tSpillingUndoStack::SpillOldest()
{
    bottom_ = Step(bottom_);
    const bool written = WriteWithRecovery(ring_[bottom_]);
    ring_[bottom_].Clear();
    if (!written) {
        // A record that cannot be kept leaves a hole that a replay would undo around: the whole
        // history goes instead, and the end of the next action says so.
        Discard();
        overflow = true;
    }
    return written;
}

int tSpillingUndoStack::SpillOldestRun(int most)
{
    tUndoSpillFile* file = slots_[current_].get();
    thread_local std::vector<const tUndoRecord*> records;
    records.clear();
    for (int i = Step(bottom_), n = 0; n < most; i = Step(i), ++n) {
        records.push_back(&ring_[i]);
        if (i == top_) break;
    }
    const std::size_t written = file && !records.empty() ? file->WriteRun(records, kBudget / kSlotCount) : 0;
    if (written == 0) return SpillOldest() ? 1 : -1;
    // As after each record written alone: past its share of the budget, the file takes no
    // records after the end of an action.
    const bool actionEnded = records[written - 1]->kind == ActionEnd;
    for (std::size_t n = 0; n < written; ++n) {
        bottom_ = Step(bottom_);
        ring_[bottom_].Clear();
    }
    if (actionEnded && file->Size() > kBudget / kSlotCount) NextSlot();
    return static_cast<int>(written);
}

bool tSpillingUndoStack::SpillRing()
{
    while (!RingEmpty() && !writeFailed_)
        if (SpillOldestRun(RingCount()) < 0) return false;
    return true;
}

int tSpillingUndoStack::IdleSpill()
{
    for (int left = 100; left > 0 && !RingEmpty() && !writeFailed_;) {
        const int spilled = SpillOldestRun(left);
        if (spilled < 0) break;
        left -= spilled;
    }
    return RingEmpty() ? 0 : 1;
}

bool tSpillingUndoStack::WriteWithRecovery(const tUndoRecord& record)
{
    tUndoSpillFile* file = slots_[current_].get();
    if (!file) return false;
    bool ok = file->Write(record);
    if (!ok && file->LastError() == ENOSPC) {
        for (int i = (current_ + 1) % kSlotCount; i != current_; i = (i + 1) % kSlotCount) {
            if (slots_[i]) {
                slots_[i].reset();
                file->ResetStreams();
                ok = file->Write(record);
                break;
            }
        }
    }
    if (!ok) {
        if (file->LastError() == ENOSPC) {
            file->ResetStreams();
            ok = file->Write(record);
        } else {
            tString text;
            text.Format("Error writing undo information to %s - %s.", file->Path().GetString(),
                        std::strerror(file->LastError()));
            AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (!ok) return false;
    if (record.kind == ActionEnd && file->Size() > kBudget / kSlotCount) NextSlot();
    return true;
}

void tSpillingUndoStack::NextSlot()
{
    current_ = (current_ + 1) % kSlotCount;
    if (slots_[current_]) {
        if (!slots_[current_]->Open()) writeFailed_ = true;
    } else {
        slots_[current_] = std::make_unique<tUndoSpillFile>();
        if (!slots_[current_]->IsOpen()) writeFailed_ = true;
    }
}

int tSpillingUndoStack::Pop(tUndoRecord& out)
{
    if (RingPop(out)) return 1;
    tUndoSpillFile* file = slots_[current_].get();
    bool ok = file && file->Pop(out);
    if (!ok && !(file && file->LastError())) {
        const int before = (current_ + kSlotCount - 1) % kSlotCount;
        if (slots_[before]) {
            current_ = before;
            file = slots_[current_].get();
            ok = file->Pop(out);
        }
    }
    if (!ok && file && file->LastError()) {
        // A record that cannot be read back: the history below it is not replayed in part.
        Clear();
        overflow = true;
    }
    return ok ? 1 : 0;
}

void tSpillingUndoStack::PushTaking(tUndoRecord& record)
{
    bool kept = true;
    if (Step(top_) == bottom_) kept = SpillRing();
    if (!kept || writeFailed_) {
        // Records could not be kept: everything goes, the record of the discarded action with it,
        // and the end of the action says so.
        if (kept) Discard();
        overflow = true;
        return;
    }
    RingPush(record);
}

void tSpillingUndoStack::Clear()
{
    for (auto& slot : slots_) slot.reset();
    slots_[0] = std::make_unique<tUndoSpillFile>();
    current_ = 0;
    writeFailed_ = !slots_[0]->IsOpen();
    tUndoStack::Clear();
}

void tSpillingUndoStack::Discard()
{
    Clear();
    if (!actionTypes.empty()) actionTypes.back() = 0;
}

std::int64_t tSpillingUndoStack::SpilledBytes() const
{
    std::int64_t total = 0;
    for (const auto& slot : slots_)
        if (slot) total += slot->Size();
    return total;
}

int tSpillingUndoStack::FileCount() const
{
    int n = 0;
    for (const auto& slot : slots_) n += slot ? 1 : 0;
    return n;
}

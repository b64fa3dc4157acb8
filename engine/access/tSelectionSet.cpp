/*
 * Edits ordered lists of record handles in memory, the elements being held by the base class
 * array. The filtering methods pass a test to KeepIf, which preserves order, while the Add
 * overloads take a present handle out before appending it, so it ends up last. Questions about
 * tables and records go to the current access context, looked up at each call. The recently used
 * list and the selection handler are process-wide pointers shared by all sets.
 */
#include "engine/access/tSelectionSet.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tMRUList.h"
#include "engine/db/tdserver.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <set>
#include <unordered_set>

namespace {
tMRUList* gSelectionSetMRUList = nullptr;
tSelectionHandler* gSelectionHandler = nullptr;
}   // namespace

tSelectionSet::tSelectionSet(const tSelectionSet& o) : tValuePageArray<tSelection>(), name_(o.name_)
{
    // The base class Add is named in full because this class's own Add overloads hide it. It
    // appends without looking for the handle, so duplicates and order are copied as they are.
    for (std::uint32_t i = 0; i < o.Count(); ++i) tValuePageArray<tSelection>::Add(o[i]);
}

tSelectionSet& tSelectionSet::operator=(const tSelectionSet& o)
{
    // Without this test, Clear would empty the source before it is copied.
    if (this == &o) return *this;
    Clear();
    for (std::uint32_t i = 0; i < o.Count(); ++i) tValuePageArray<tSelection>::Add(o[i]);
    name_ = o.name_;
    return *this;
}

tSelectionSet::~tSelectionSet() { Clear(); }

bool tSelectionSet::operator==(const tSelectionSet& o) const
{
    // Order and name count too: [A, B] differs from [B, A], and equal handles under different
    // names are not equal sets.
    if (Count() != o.Count() || !(name_ == o.name_)) return false;
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (!((*this)[i] == o[i])) return false;
    return true;
}

void tSelectionSet::Name(tString name)
{
    // The old name must leave the list before name_ is overwritten, as it is known only from
    // there.
    MRUList()->Delete(name_);
    name_ = name;
    MRUList()->Add(name_);
}

void tSelectionSet::RemoveAt(std::uint32_t position)
{
    std::uint32_t n = Count();
    // A position past the end is ignored. Otherwise the tail moves down one slot and the spare
    // last slot goes: removing position 1 from [A, B, C, D] gives [A, C, D, D] and then [A, C, D].
    if (position >= n) return;
    for (std::uint32_t i = position + 1; i < n; ++i) (*this)[i - 1] = (*this)[i];
    RemoveLast();
}

int tSelectionSet::Remove(tRecordHandle handle, tSelectionSet* removed)
{
    // Compacts in one pass: the kept elements move down over the removed ones.
    std::uint32_t n = Count(), w = 0;
    int any = 0;
    // k reads and w is the next slot to fill; w never passes k, so no unread element is
    // overwritten. Removing A from [A, B, A, C] moves B to slot 0 and C to slot 1, leaves w at 2,
    // and the last two slots are dropped.
    for (std::uint32_t k = 0; k < n; ++k) {
        tSelection e = (*this)[k];
        if (e == handle) {
            any = 1;
            if (removed) removed->tValuePageArray<tSelection>::Add(e);
            continue;
        }
        if (w != k) (*this)[w] = e;
        ++w;
    }
    while (Count() > w) RemoveLast();
    return any;
}

void tSelectionSet::Add(int toggle, tRecordHandle handle, tSelectionSet* removed)
{
    int wasPresent = Remove(handle, removed);
    // The toggle case ends here: the handle stays out and `removed` keeps it.
    if (toggle && wasPresent) return;
    tValuePageArray<tSelection>::Add(handle);
    // The handle is back in the set, so the entry that Remove has just appended is taken off
    // again. Adding A without toggle to [A, B] gives [B, A] and leaves `removed` as it was.
    if (removed && wasPresent) removed->RemoveLast();
}

void tSelectionSet::Add(int toggle, const tSelectionSet& other, tSelectionSet* removed)
{
    // The loop below changes this set while it walks the other, so adding a set to itself has to
    // walk a copy.
    if (&other == this) {
        tSelectionSet copy(other);
        Add(toggle, copy, removed);
        return;
    }
    struct HandleLess {
        bool operator()(tRecordHandle a, tRecordHandle b) const { return a < b; }
    };
    // Mirrors which handles the set holds, so that the linear Remove runs only for those present.
    // It must follow each change: toggling [A] with [A, A] takes A out at the first and, finding
    // it absent, appends it at the second.
    std::set<tRecordHandle, HandleLess> index;
    for (std::uint32_t i = 0; i < Count(); ++i) index.insert((*this)[i]);
    for (std::uint32_t i = 0; i < other.Count(); ++i) {
        tRecordHandle h = other[i];
        int wasPresent = 0;
        auto it = index.find(h);
        if (it != index.end()) {
            index.erase(it);
            wasPresent = Remove(h, removed);
        }
        if (!toggle || !wasPresent) {
            tValuePageArray<tSelection>::Add(h);
            index.insert(h);
            if (removed && wasPresent) removed->RemoveLast();
        }
    }
}

void tSelectionSet::Append(long viewID, long recordID) { tValuePageArray<tSelection>::Add(tRecordHandle(viewID, recordID)); }

void tSelectionSet::Append(tTableType type, long recordID)
{
    tAccessContext* c = tAccessContext::Current();
    // Without a current context the view id is 0, which RemoveInvalidRecords later drops.
    Append(c ? c->TableIDFromTableType(type) : 0L, recordID);
}

void tSelectionSet::RemoveInvalidRecords()
{
    tAccessContext* c = tAccessContext::Current();
    // The context is tested inside the filter, so without one every handle is refused and the set
    // ends up empty.
    KeepIf([c](tRecordHandle h) { return c && h.viewID != 0 && h.recordID != 0 && c->RecordExists(h); });
}

namespace {
// A record as record sameness sees it: its id and its table's type, whatever view reaches it.
std::uint64_t RecordKey(tRecordHandle h)
{
    // The table type fills the upper 32 bits and the record id the lower 32: type 2 with record 5
    // gives 0x0000000200000005. Going through the unsigned 32-bit type keeps a negative id from
    // spreading its sign into the type half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(h.TableType())) << 32) |
           static_cast<std::uint32_t>(h.recordID);
}
}   // namespace

void tSelectionSet::RemoveDuplicates()
{
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(Count());
    // insert reports true only for a key not seen before, and KeepIf walks from the front, so the
    // first handle of a record is the one that stays.
    KeepIf([&seen](tRecordHandle h) { return seen.insert(RecordKey(h)).second; });
}

void tSelectionSet::Intersect(const tSelectionSet& other)
{
    // Keys are collected before anything is removed, so passing the set itself works. Duplicates
    // in this set all stay if their record is held by the other.
    std::unordered_set<std::uint64_t> held;
    held.reserve(other.Count());
    for (std::uint32_t j = 0; j < other.Count(); ++j) held.insert(RecordKey(other[j]));
    KeepIf([&held](tRecordHandle h) { return held.count(RecordKey(h)) != 0; });
}

int tSelectionSet::ContainsPointRecords() const { return CountPointRecords(1) > 0 ? 1 : 0; }

int tSelectionSet::CountPointRecords(int atMost) const
{
    tAccessContext* c = tAccessContext::Current();
    long pointTable = c ? c->PointTableID() : 0;
    int seen = 0;
    for (std::uint32_t i = 0; i < Count() && seen < atMost; ++i)
        if ((*this)[i].TableID() == pointTable) ++seen;
    return seen;
}

tSelectionSet tSelectionSet::OrderPrimaryRecordsFirst() const
{
    tSelectionSet result(*this);
    tAccessContext* c = tAccessContext::Current();
    long pointTable = c ? c->PointTableID() : 0;
    // Accepted elements move to the front in their order. Those passed over may change places,
    // since each move is a swap: with only T accepted, [d1, d2, T] becomes [T, d2, d1].
    auto partition = [&result](auto test) {
        std::uint32_t w = 0;
        for (std::uint32_t k = 0; k < result.Count(); ++k) {
            if (!test(result[k])) continue;
            if (k != w) std::swap(result[k], result[w]);
            ++w;
        }
    };
    // A table without a definition counts as not primary. If T and P are of class spcTable and P
    // is a point, [d, T, P] becomes [T, P, d] here and [P, T, d] after the point pass.
    partition([c](tRecordHandle h) {
        const tSurveyPacketDefn* d = c ? c->Definition(h.TableID()) : nullptr;
        return d && d->Class() == spcTable;
    });
    partition([pointTable](tRecordHandle h) { return h.TableID() == pointTable; });
    return result;
}

tMRUList* tSelectionSet::MRUList()
{
    if (!gSelectionSetMRUList) gSelectionSetMRUList = new tMRUList();
    return gSelectionSetMRUList;
}

void tSelectionSet::DeleteMRUList()
{
    delete gSelectionSetMRUList;
    // Cleared so that the next MRUList call makes a new list; a pointer obtained earlier must not
    // be used after this.
    gSelectionSetMRUList = nullptr;
}

void tSelectionSet::RemoveUnselectableRecords()
{
    // The one rule for what may be selected: the registered selection handler, then the filter the
    // application installed as the server's client value. The server's current selection is
    // cleaned through here too, so both hooks always agree.
    if (gSelectionHandler) gSelectionHandler->RemoveUnselectable(*this);
    if (KodrinServer* server = KodrinServer::Server()) {
        // Zero means that no filter is installed. Any other value is taken as the address of a
        // tUnselectableFilter, so that object must live as long as it is registered.
        if (const long value = server->GetClientValue())
            reinterpret_cast<tUnselectableFilter*>(value)->RemoveUnselectableRecords(*this);
    }
}

void tSelectionSet::AddAssociated()
{
    if (gSelectionHandler) gSelectionHandler->AddAssociatedRecords(*this);
}

tSelectionHandler* tSelectionSet::SelectionHandler() { return gSelectionHandler; }

// Only the pointer is stored and it is not deleted here: the handler must outlive its
// registration, and null switches it off.
void tSelectionSet::SetSelectionHandler(tSelectionHandler* handler) { gSelectionHandler = handler; }

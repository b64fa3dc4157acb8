// Publishers and change events.
#include "engine/db/tLumaricPublisher.h"

#include "engine/records/tSurveyPacket.h"

#include <utility>

namespace {
tCRUDRowSource* gCRUDRowSource = nullptr;
constexpr int kPublisherLevels = 32;

class PublisherRowBytes : public tCRUDRowCopy {
public:
    PublisherRowBytes(const void* row, std::size_t size)
        : bytes_(static_cast<const unsigned char*>(row), static_cast<const unsigned char*>(row) + size) {}
    void* Row() override { return bytes_.data(); }

private:
    std::vector<unsigned char> bytes_;
};
}   // namespace

std::unique_ptr<tCRUDRowCopy> tCRUDRowCopy::Bytes(const void* row, std::size_t size) {
    return std::make_unique<PublisherRowBytes>(row, size);
}

tCRUDRowSource* tCRUDRowSource::Current() { return gCRUDRowSource; }
void tCRUDRowSource::SetCurrent(tCRUDRowSource* source) { gCRUDRowSource = source; }

// ---- tCRUDEvent ----------------------------------------------------------------------------------
tCRUDEvent::tCRUDEvent(tCRUDEvents k) : kind(k) {}
tCRUDEvent::tCRUDEvent(tCRUDEvents k, long viewID, long recordID) : kind(k), handle(viewID, recordID) {}

tCRUDEvent::~tCRUDEvent() {
    delete packet;
    ClearRow();
}

void tCRUDEvent::SetRow(void* r) {
    ClearRow();
    row = r;
}

void tCRUDEvent::SetPacket(tSurveyPacket* p) {
    if (p != packet) delete packet;
    packet = p;
}

void tCRUDEvent::ClearRow() {
    rowCopy.reset();
    row = nullptr;
}

void* tCRUDEvent::Row() {
    if (kind == eProjectClosing || kind == eRecordSetClosed) return nullptr;
    if (row) return row;
    tTableType type = handle.TableType();
    if (static_cast<long>(type) == 70) return nullptr;
    tCRUDRowSource* source = tCRUDRowSource::Current();
    if (!source) return nullptr;
    std::unique_ptr<tCRUDRowCopy> copy = source->ReadRow(handle, type);
    if (!copy) return nullptr;
    row = copy->Row();
    rowCopy = std::move(copy);
    return row;
}

long tCRUDEvent::TableID() {
    const void* lookup = tViewLookup::Current();
    if (!tableKnown_ || tableLookup_ != lookup || tableView_ != handle.viewID) {
        tableID_ = static_cast<std::int32_t>(handle.TableID());
        tableLookup_ = lookup;
        tableView_ = handle.viewID;
        tableKnown_ = true;
    }
    return tableID_;
}

// ---- tLumaricPublisherBase -----------------------------------------------------------------------
tLumaricPublisherBase::~tLumaricPublisherBase() = default;

void tLumaricPublisherBase::Subscribe(void* object, void* callback) {
    entries_.push_back(Entry{0, object, callback});
    ++changes_;
}

void tLumaricPublisherBase::Unsubscribe(void* object, void* callback) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->object == object && it->callback == callback) {
            entries_.erase(it);
            break;
        }
    ++changes_;
}

int tLumaricPublisherBase::IsASubscriber(void* object, void* callback) const {
    for (const Entry& e : entries_)
        if (e.object == object && e.callback == callback) return 1;
    return 0;
}

void tLumaricPublisherBase::Publish(void* event) {
    // Each nesting level marks its deliveries with its own bit; past the last bit nothing is
    // delivered, and leaving restores the level below exactly.
    std::uint32_t bit = depth_ < kPublisherLevels ? (1u << depth_) : 0u;
    ++depth_;
    struct Leave {
        tLumaricPublisherBase* p;
        std::uint32_t bit;
        ~Leave() {
            for (Entry& e : p->entries_) e.mask &= ~bit;
            --p->depth_;
        }
    } leave{this, bit};
    if (!bit) return;
    // No entry holds this level's bit here: the publication that last used the level cleared it
    // from every entry as it left, and entries subscribed since start unmarked.
    size_t i = 0;
    while (i < entries_.size()) {
        Entry& e = entries_[i];
        std::uint64_t before = changes_;
        if (!(e.mask & bit)) {
            e.mask |= bit;
            // The entry may move while its callback runs (a subscription made or removed).
            void* const object = e.object;
            void* const callback = e.callback;
            Dispatch(object, callback, event);
        }
        // A change of the list during the callback: walk again from the start; delivered entries
        // are skipped by their mark.
        i = changes_ != before ? 0 : i + 1;
    }
}

// ---- tTableCRUDPublisher -------------------------------------------------------------------------
tTableCRUDPublisher::~tTableCRUDPublisher() {
    for (tCRUDPublisher* p : publishers_) delete p;
}

void tTableCRUDPublisher::Subscribe(long tableID, void* object, tCRUDPublisher::Callback cb) {
    if (tableID < 0) return;
    if (static_cast<long>(publishers_.size()) <= tableID) publishers_.resize(static_cast<size_t>(tableID) + 1, nullptr);
    tCRUDPublisher*& p = publishers_[static_cast<size_t>(tableID)];
    if (!p) p = new tCRUDPublisher();
    p->Subscribe(object, cb);
}

void tTableCRUDPublisher::Unsubscribe(long tableID, void* object, tCRUDPublisher::Callback cb) {
    if (tCRUDPublisher* p = PublisherOf(tableID)) p->Unsubscribe(object, cb);
}

tCRUDPublisher* tTableCRUDPublisher::PublisherOf(long tableID) const {
    if (tableID < 0 || tableID >= static_cast<long>(publishers_.size())) return nullptr;
    return publishers_[static_cast<size_t>(tableID)];
}

void tTableCRUDPublisher::PublishToTable(long tableID, tCRUDEvent* event) {
    tCRUDPublisher* p = PublisherOf(tableID);
    if (p && p->SubscriberCount() > 0) p->Publish(event);
}

void tTableCRUDPublisher::Publish(tCRUDEvent* event) {
    // Without a table's subscriber there is nothing to look up.
    if (publishers_.empty()) return;
    PublishToTable(event->TableID(), event);
}

#pragma once
// Synchronous publish and subscribe: publishers of row change events (tCRUDEvent) and system
// events (tSystemEvent), and the per-table change publisher.
//
// A publication reaches every subscriber present at any time during it exactly once, also those
// subscribed by a callback while it runs; a subscriber removed before its turn is skipped; a
// callback may publish again on the same publisher (each nesting level marks deliveries with a
// bit of its own, up to 32 levels).
#include "engine/records/tRecordHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class tSurveyPacket;

enum tCRUDEvents : std::int32_t {
    eProjectClosing = 0,
    eRecordSetClosed = 1,
    eBeforeEdit = 2,
    eAfterEdit = 3,
    eAfterAppend = 4,
    eBeforeDelete = 5,
    eAfterDelete = 6,
};

// A row read for a change event together with everything it refers to (the buffers of its
// binary columns). The event that asked for it owns it and frees it with itself.
class tCRUDRowCopy {
public:
    virtual ~tCRUDRowCopy() = default;
    virtual void* Row() = 0;

    // A copy of a row without binary columns: its bytes.
    static std::unique_ptr<tCRUDRowCopy> Bytes(const void* row, std::size_t size);
};

// A copy of a row structure made by its own copy constructor (binary column buffers included).
template <class RowT>
class tCRUDRowCopyOf : public tCRUDRowCopy {
public:
    explicit tCRUDRowCopyOf(const RowT& row) : row_(row) {}
    void* Row() override { return &row_; }

private:
    RowT row_;
};

// Reads the row of a record for a change event; installed by the project server. Answers the
// copy of the row, or null when the record cannot be read.
class tCRUDRowSource {
public:
    virtual ~tCRUDRowSource() = default;
    virtual std::unique_ptr<tCRUDRowCopy> ReadRow(const tRecordHandle& handle, tTableType type) = 0;
    static tCRUDRowSource* Current();
    static void SetCurrent(tCRUDRowSource* source);
};

class tCRUDEvent {
public:
    explicit tCRUDEvent(tCRUDEvents kind);
    tCRUDEvent(tCRUDEvents kind, long viewID, long recordID);
    ~tCRUDEvent();
    tCRUDEvent(const tCRUDEvent&) = delete;
    tCRUDEvent& operator=(const tCRUDEvent&) = delete;

    tCRUDEvents Kind() const { return kind; }
    const tRecordHandle& Handle() const { return handle; }
    tSurveyPacket* Packet() const { return packet; }

    // Carries the row without owning it.
    void SetRow(void* row);
    // Takes ownership of the packet.
    void SetPacket(tSurveyPacket* p);
    void ClearRow();
    // The row: none for kinds 0 and 1 and for table type 70; otherwise the row carried, or the row
    // read once through the installed row source and kept, with its binary columns, for the life
    // of the event.
    void* Row();

    tCRUDEvents kind;
    tRecordHandle handle;
    tSurveyPacket* packet = nullptr;
    void* row = nullptr;
    std::unique_ptr<tCRUDRowCopy> rowCopy;   // the row read through the row source

    // The handle's table id (tRecordHandle::TableID), looked up once for all the subscribers of
    // the event: again only when the handle's view or the installed view look-up has changed.
    long TableID();

private:
    const void* tableLookup_ = nullptr;   // the view look-up and view the table id was found with
    std::int32_t tableView_ = 0;
    std::int32_t tableID_ = 0;
    bool tableKnown_ = false;
};

struct tSystemEvent {
    std::int32_t code = 0;
    void* data = nullptr;
};

class tLumaricPublisherBase {
public:
    tLumaricPublisherBase() = default;
    virtual ~tLumaricPublisherBase();
    tLumaricPublisherBase(const tLumaricPublisherBase&) = delete;
    tLumaricPublisherBase& operator=(const tLumaricPublisherBase&) = delete;

    void Subscribe(void* object, void* callback);
    void Unsubscribe(void* object, void* callback);
    int IsASubscriber(void* object, void* callback) const;
    int SubscriberCount() const { return static_cast<int>(entries_.size()); }

protected:
    virtual void Dispatch(void* object, void* callback, void* event) = 0;
    void Publish(void* event);

private:
    struct Entry {
        std::uint32_t mask = 0;
        void* object = nullptr;
        void* callback = nullptr;
    };
    int depth_ = 0;               // publications running; level n marks with bit n
    std::uint64_t changes_ = 0;   // counts subscriptions and removals
    std::vector<Entry> entries_;  // side by side: a publication reads every entry's mark
};

template <class T>
class tLumaricPublisher : public tLumaricPublisherBase {
public:
    using Callback = void (*)(void* object, T event);
    void Subscribe(void* object, Callback cb) { tLumaricPublisherBase::Subscribe(object, reinterpret_cast<void*>(cb)); }
    void Unsubscribe(void* object, Callback cb) { tLumaricPublisherBase::Unsubscribe(object, reinterpret_cast<void*>(cb)); }
    int IsASubscriber(void* object, Callback cb) const {
        return tLumaricPublisherBase::IsASubscriber(object, reinterpret_cast<void*>(cb));
    }
    void Publish(T event) { tLumaricPublisherBase::Publish(&event); }

protected:
    void Dispatch(void* object, void* callback, void* event) override {
        reinterpret_cast<Callback>(callback)(object, *static_cast<T*>(event));
    }
};

using tCRUDPublisher = tLumaricPublisher<tCRUDEvent*>;
using tSystemEventPublisher = tLumaricPublisher<tSystemEvent*>;

// Change publishers by table identifier, made when a table gets its first subscriber.
class tTableCRUDPublisher {
public:
    tTableCRUDPublisher() = default;
    ~tTableCRUDPublisher();
    tTableCRUDPublisher(const tTableCRUDPublisher&) = delete;
    tTableCRUDPublisher& operator=(const tTableCRUDPublisher&) = delete;

    void Subscribe(long tableID, void* object, tCRUDPublisher::Callback cb);
    void Unsubscribe(long tableID, void* object, tCRUDPublisher::Callback cb);
    // Publishes on the publisher of the event's table (tRecordHandle::TableID) when it has
    // subscribers.
    void Publish(tCRUDEvent* event);
    void PublishToTable(long tableID, tCRUDEvent* event);

    long Size() const { return static_cast<long>(publishers_.size()); }
    tCRUDPublisher* PublisherOf(long tableID) const;

private:
    std::vector<tCRUDPublisher*> publishers_;
};

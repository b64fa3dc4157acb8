#pragma once
// Monitors of one table's rows and of the project-wide system events, and the row counter built
// on them, which keeps the number of rows of its table without querying after every change.
#include "engine/db/tLumaricPublisher.h"
#include "engine/schema/tTableType.h"

#include <cstdint>

class tCRUDMonitor {
public:
    // Subscribes, through the internal client, to the table change publisher of the type's view
    // and to the system event publisher. The master client must exist.
    explicit tCRUDMonitor(tTableType type);
    virtual ~tCRUDMonitor();
    tCRUDMonitor(const tCRUDMonitor&) = delete;
    tCRUDMonitor& operator=(const tCRUDMonitor&) = delete;

    virtual void CRUDSubscriber(tCRUDEvent* event);
    virtual void EventSubscriber(tSystemEvent* event);

    tTableType TableType() const { return type_; }

private:
    static void CRUDCallback(void* monitor, tCRUDEvent* event);
    static void EventCallback(void* monitor, tSystemEvent* event);

    tTableType type_;
    long viewID_;
};

class tCRUDCounter : public tCRUDMonitor {
public:
    explicit tCRUDCounter(tTableType type) : tCRUDMonitor(type) {}
    long RowCount() const { return rowCount_; }

    // After append adds one, before delete takes one away.
    void CRUDSubscriber(tCRUDEvent* event) override;
    // Project closing: 0; project opened: the table's row count.
    void EventSubscriber(tSystemEvent* event) override;

private:
    std::int32_t rowCount_ = 0;
};

/*
 * Subscribes an object to one table's row changes and to the system events, and passes each
 * notification to a virtual method. The publishers call a static function with the object as an
 * untyped pointer, which is cast back so that a derived class's override runs. The counter uses
 * this to adjust a number in memory and queries the table only when a project opens.
 */
#include "engine/db/tCRUDMonitor.h"

#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

tCRUDMonitor::tCRUDMonitor(tTableType type) : type_(type), viewID_(tTableQuery::ViewIDFromTableType(type))
{
    KodrinClient* client = KodrinClient::InternalClient();
    client->TableCRUDPublisher().Subscribe(viewID_, this, &tCRUDMonitor::CRUDCallback);
    client->SystemEventPublisher().Subscribe(this, &tCRUDMonitor::EventCallback);
}

tCRUDMonitor::~tCRUDMonitor()
{
    // The client may already be gone at shutdown; there is then nothing to unsubscribe from.
    if (KodrinClient* client = KodrinClient::InternalClient()) {
        client->TableCRUDPublisher().Unsubscribe(viewID_, this, &tCRUDMonitor::CRUDCallback);
        client->SystemEventPublisher().Unsubscribe(this, &tCRUDMonitor::EventCallback);
    }
}

void tCRUDMonitor::CRUDSubscriber(tCRUDEvent*) {}
void tCRUDMonitor::EventSubscriber(tSystemEvent*) {}

void tCRUDMonitor::CRUDCallback(void* monitor, tCRUDEvent* event)
{
    static_cast<tCRUDMonitor*>(monitor)->CRUDSubscriber(event);
}

void tCRUDMonitor::EventCallback(void* monitor, tSystemEvent* event)
{
    static_cast<tCRUDMonitor*>(monitor)->EventSubscriber(event);
}

void tCRUDCounter::CRUDSubscriber(tCRUDEvent* event)
{
    // Other kinds leave the count alone: from 10, an append gives 11 and a following delete 10
    // again.
    if (event->Kind() == eAfterAppend)
        ++rowCount_;
    else if (event->Kind() == eBeforeDelete)
        --rowCount_;
}

void tCRUDCounter::EventSubscriber(tSystemEvent* event)
{
    if (event->code == 1) {
        rowCount_ = 0;
    } else if (event->code == 0) {
        KodrinClient* client = KodrinClient::InternalClient();
        tTableQuery* query = client ? client->TableQuery() : nullptr;
        rowCount_ = query ? static_cast<std::int32_t>(query->RecordCount(tTableQuery::ViewIDFromTableType(TableType())))
                          : 0;
    }
}

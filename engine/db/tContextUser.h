#pragma once
// Context users: every engine object that needs the open project borrows it through its owner,
// normally the master client. The accessors forward to the owner; the owner's objects are never
// owned by the user. An object constructed before the master client exists has no owner and
// must not use its accessors.
#include "engine/db/tLumaricPublisher.h"

class tSchema;
class tTableQuery;
class tPacketUtility;
class tNameUtility;
class tMacros;
class KodrinDatabase;
class tADO;
class tTypeConversionLibrary;
class tUndoManager;
class KodrinContextOwner;

class KodrinContextUser {
public:
    // Binds to the internal client (the master client); none before it exists.
    KodrinContextUser();
    virtual ~KodrinContextUser();
    KodrinContextUser(const KodrinContextUser&) = default;
    KodrinContextUser& operator=(const KodrinContextUser&) = default;

    // The open project's schema and connection: null while no project is open.
    virtual tSchema* TheSchema();
    virtual tTableQuery* TableQuery();
    virtual tPacketUtility* PacketUtility();
    virtual tNameUtility* NameUtility();
    virtual tMacros* Macro();
    virtual KodrinDatabase* Database();
    virtual tADO* ADO();
    virtual tTypeConversionLibrary* TypeCvtLib();
    // Null while no project is open.
    virtual tUndoManager* TheUndoManager();
    virtual tCRUDPublisher& CRUDPublisher();
    virtual tTableCRUDPublisher& TableCRUDPublisher();
    // Publishes on the server's change publisher, then on the publisher of the event's table.
    virtual void PublishCRUDEvent(tCRUDEvent* event);
    virtual tSystemEventPublisher& SystemEventPublisher();
    virtual void PublishSystemEvent(tSystemEvent* event);
    virtual int RecomputeNeeded();
    virtual void RecomputeNeeded(int value);
    virtual long ChangeFlags();
    // ORs the bits into the server's change flags.
    virtual void ChangeFlags(long flags);

    KodrinContextOwner* Owner() const { return owner_; }
    // Takes the owner of another user (a selection set copied into the current one).
    void SetOwner(KodrinContextOwner* owner) { owner_ = owner; }

    // The owner under construction: set only while a KodrinContextOwner (or the master client)
    // is being constructed.
    static KodrinContextOwner* OwnerUnderConstruction();
    static void SetOwnerUnderConstruction(KodrinContextOwner* owner);

protected:
    // The owner to bind to: the internal client.
    virtual KodrinContextOwner* GetOwner();

    KodrinContextOwner* owner_ = nullptr;
};

// A context user owned by the master client: constructed while the master client is being
// constructed, it enters the master client's owned users (deleted by it, most recent first).
// Constructed at any other time it has no owner and is nobody's.
class tMasterContextUser : public KodrinContextUser {
public:
    tMasterContextUser();
    ~tMasterContextUser() override;
    tMasterContextUser(const tMasterContextUser&) = delete;
    tMasterContextUser& operator=(const tMasterContextUser&) = delete;

protected:
    // When an owner is under construction: registers this object in front of its owned users and
    // answers it; otherwise null.
    KodrinContextOwner* GetOwner() override;
};

#pragma once
// Project clients: how a subsystem reaches the open project. KodrinClient is a facade over the
// single KodrinServer; KodrinMasterClient is the client the application creates first and
// destroys last: it creates the server, owns the project-wide utilities and drives idle work.
// KodrinContextOwner is the interface every context user calls.
#include "engine/base/tString.h"
#include "engine/db/tContextUser.h"

#include <vector>

class KodrinServer;
class tProjCfg;
class tCSIBManager;
class tLazyPointExpander;
class tPointAttributeMap;
class tTolvarWorldTransformer;
class tSelectionSet;
class tSecondaryTransformer;
class tKodrinSysLog;
struct IDispatch;

// The system log handed to a data dictionary import (not used by the import itself).
using tSysLog = tKodrinSysLog;

class KodrinContextOwner : public tMasterContextUser {
public:
    KodrinContextOwner();
    // Deletes the owned users, the most recently registered first.
    ~KodrinContextOwner() override;

    tSchema* TheSchema() override = 0;
    tTableQuery* TableQuery() override = 0;
    tPacketUtility* PacketUtility() override = 0;
    tNameUtility* NameUtility() override = 0;
    tMacros* Macro() override = 0;
    KodrinDatabase* Database() override = 0;
    tADO* ADO() override = 0;
    tTypeConversionLibrary* TypeCvtLib() override;
    tUndoManager* TheUndoManager() override;

    // Puts a user in front of the owned users; the owner deletes it.
    void AddOwnedUser(tMasterContextUser* user);
    int OwnedUserCount() const { return static_cast<int>(owned_.size()); }

protected:
    void DeleteOwnedUsers();

private:
    std::vector<tMasterContextUser*> owned_;   // registration order; deleted from the back
};

class KodrinClient : public KodrinContextOwner {
public:
    // Registers with the existing server; the master client must exist.
    KodrinClient();
    ~KodrinClient() override;

    static KodrinClient* InternalClient();
    static bool IsValid();
    static bool CanExit();
    static bool SchemaExists();

    tSchema* TheSchema() override;
    tTableQuery* TableQuery() override;
    tPacketUtility* PacketUtility() override;
    tNameUtility* NameUtility() override;
    tMacros* Macro() override;
    KodrinDatabase* Database() override;
    tADO* ADO() override;
    tCRUDPublisher& CRUDPublisher() override;
    tTableCRUDPublisher& TableCRUDPublisher() override;
    void PublishCRUDEvent(tCRUDEvent* event) override;
    tSystemEventPublisher& SystemEventPublisher() override;
    void PublishSystemEvent(tSystemEvent* event) override;
    int RecomputeNeeded() override;
    void RecomputeNeeded(int value) override;
    long ChangeFlags() override;
    void ChangeFlags(long flags) override;

    virtual long GetClientValue();
    virtual void SetClientValue(long value);
    // Idle work of the client; nonzero asks for more idle time.
    virtual int OnIdle(long count);

    // Forwards to the server.
    int Open(const tString& folder);
    void Close();
    static int DoCompactDatabase(const tString& source, const tString& destination);
    static int DoRepairProject(const tString& folder);
    int ImportDataDictionary(const tString& file, tSysLog* log);
    tString AntennaGroup();
    void AntennaGroup(const tString& group);
    tString ProjectDirectory();
    tProjCfg* ProjectConfig();
    tCSIBManager* TheCSIBManager();
    tLazyPointExpander* LazyPointExpander();
    tPointAttributeMap& PointAttributeMap();
    const tTolvarWorldTransformer* TheProjection();
    const tTolvarWorldTransformer* Projection(long recordID);
    void SetProjection(const tTolvarWorldTransformer* transformer, long recordID, bool keepNetwork);
    tSelectionSet* TheSelectionSet();
    void TheSelectionSet(tSelectionSet& set, int flags);
    void SetPendingSecondaryTransformer(tSecondaryTransformer* transformer);
    tSecondaryTransformer* GetPendingSecondaryTransformer();
    void EnableSecondaryTransformer(int enable);
    tSecondaryTransformer* GetSecondaryTransformer();
    void ClearSecondaryTransformer();
    void SetDragHandler(void (*handler)());
    void DragHandler();

    // The coordinate system database component's dispatch, installed by the application; the
    // library never calls it. Null until installed.
    static IDispatch* TheVornaInterface();
    static void SetVornaInterface(IDispatch* dispatch);
    static long IsWaitingForVorna();
    // Callers set the busy flag to 1 around a call into the component and back to 0 after it.
    static void SetWaitingForVorna(long busy);

protected:
    // The master client's base: registers with the server it has just created.
    explicit KodrinClient(KodrinServer* server);
    KodrinServer* Server() const;
};

class KodrinMasterClient : public KodrinClient {
public:
    // Creates the server and the utilities (table query, packet utility, name utility, macro
    // interpreter, row binding service).
    KodrinMasterClient();
    ~KodrinMasterClient() override;

    tTableQuery* TableQuery() override { return tableQuery_; }
    tPacketUtility* PacketUtility() override { return packetUtility_; }
    tNameUtility* NameUtility() override { return nameUtility_; }
    tMacros* Macro() override { return macros_; }
    tADO* ADO() override { return ado_; }

    // Publishes system event 21, then answers the server's idle work.
    int OnIdle(long count) override;

private:
    tTableQuery* tableQuery_ = nullptr;
    tPacketUtility* packetUtility_ = nullptr;
    tNameUtility* nameUtility_ = nullptr;
    tMacros* macros_ = nullptr;
    tADO* ado_ = nullptr;
};

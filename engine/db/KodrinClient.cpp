#include "engine/db/KodrinClient.h"

#include "engine/access/tPacketUtility.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "platform/com/ClassFactory.h"
#include "platform/win/WaitCursor.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/macros/tMacros.h"

namespace {
KodrinClient* g_kodrinInternalClient = nullptr;
IDispatch* g_kodrinVornaDispatch = nullptr;
long g_kodrinWaitingForVorna = 0;
}

// ---- KodrinContextOwner

KodrinContextOwner::KodrinContextOwner()
{
    KodrinContextOwner* previous = OwnerUnderConstruction();
    SetOwnerUnderConstruction(this);
    owner_ = this;
    SetOwnerUnderConstruction(previous);
}

KodrinContextOwner::~KodrinContextOwner()
{
    DeleteOwnedUsers();
}

void KodrinContextOwner::AddOwnedUser(tMasterContextUser* user)
{
    owned_.push_back(user);
}

void KodrinContextOwner::DeleteOwnedUsers()
{
    while (!owned_.empty()) {
        tMasterContextUser* user = owned_.back();
        owned_.pop_back();
        delete user;
    }
}

tTypeConversionLibrary* KodrinContextOwner::TypeCvtLib()
{
    return tTypeConversionLibrary::GetLibrary();
}

tUndoManager* KodrinContextOwner::TheUndoManager()
{
    KodrinServer* server = KodrinServer::Server();
    return server ? server->TheUndoManager() : nullptr;
}

// ---- KodrinClient

KodrinClient::KodrinClient()
{
    KodrinServer::Server()->AddClient(this);
}

KodrinClient::KodrinClient(KodrinServer* server)
{
    g_kodrinInternalClient = this;
    server->AddClient(this);
}

KodrinClient::~KodrinClient()
{
    if (KodrinServer* server = KodrinServer::Server())
        server->RemoveClient(this);
    if (g_kodrinInternalClient == this)
        g_kodrinInternalClient = nullptr;
}

KodrinServer* KodrinClient::Server() const
{
    return KodrinServer::Server();
}

KodrinClient* KodrinClient::InternalClient()
{
    return g_kodrinInternalClient;
}

bool KodrinClient::IsValid()
{
    return KodrinServer::Server() != nullptr;
}

bool KodrinClient::CanExit()
{
    KodrinServer* server = KodrinServer::Server();
    return server ? server->CanExit() : true;
}

bool KodrinClient::SchemaExists()
{
    return IsValid() && KodrinServer::Server()->SchemaExists();
}

tSchema* KodrinClient::TheSchema() { return Server()->TheSchema(); }
tTableQuery* KodrinClient::TableQuery() { return g_kodrinInternalClient->TableQuery(); }
tPacketUtility* KodrinClient::PacketUtility() { return g_kodrinInternalClient->PacketUtility(); }
tNameUtility* KodrinClient::NameUtility() { return g_kodrinInternalClient->NameUtility(); }
tMacros* KodrinClient::Macro() { return g_kodrinInternalClient->Macro(); }
KodrinDatabase* KodrinClient::Database() { return Server()->Database(); }
tADO* KodrinClient::ADO() { return g_kodrinInternalClient->ADO(); }
tCRUDPublisher& KodrinClient::CRUDPublisher() { return Server()->CRUDPublisher(); }
tTableCRUDPublisher& KodrinClient::TableCRUDPublisher() { return Server()->TableCRUDPublisher(); }
void KodrinClient::PublishCRUDEvent(tCRUDEvent* event) { Server()->PublishCRUDEvent(event); }
tSystemEventPublisher& KodrinClient::SystemEventPublisher() { return Server()->SystemEventPublisher(); }
void KodrinClient::PublishSystemEvent(tSystemEvent* event) { Server()->PublishSystemEvent(event); }
int KodrinClient::RecomputeNeeded() { return Server()->RecomputeNeeded(); }
void KodrinClient::RecomputeNeeded(int value) { Server()->RecomputeNeeded(value); }
long KodrinClient::ChangeFlags() { return Server()->ChangeFlags(); }
void KodrinClient::ChangeFlags(long flags) { Server()->ChangeFlags(flags); }
long KodrinClient::GetClientValue() { return Server()->GetClientValue(); }
void KodrinClient::SetClientValue(long value) { Server()->SetClientValue(value); }
int KodrinClient::OnIdle(long) { return 0; }

int KodrinClient::Open(const tString& folder) { return Server()->Open(folder); }
void KodrinClient::Close() { Server()->Close(); }
int KodrinClient::DoCompactDatabase(const tString& source, const tString& destination)
{
    return KodrinServer::DoCompactDatabase(source, destination);
}
int KodrinClient::DoRepairProject(const tString& folder) { return KodrinServer::DoRepairProject(folder); }
int KodrinClient::ImportDataDictionary(const tString& file, tSysLog* log) { return Server()->ImportDataDictionary(file, log); }
tString KodrinClient::AntennaGroup() { return Server()->AntennaGroup(); }
void KodrinClient::AntennaGroup(const tString& group) { Server()->AntennaGroup(group); }
tString KodrinClient::ProjectDirectory() { return Server()->ProjectDirectory(); }
tProjCfg* KodrinClient::ProjectConfig() { return Server()->ProjectConfig(); }
tCSIBManager* KodrinClient::TheCSIBManager() { return Server()->TheCSIBManager(); }
tLazyPointExpander* KodrinClient::LazyPointExpander() { return Server()->LazyPointExpander(); }
tPointAttributeMap& KodrinClient::PointAttributeMap() { return Server()->PointAttributeMap(); }
const tTolvarWorldTransformer* KodrinClient::TheProjection() { return Server()->Projection(-1); }
const tTolvarWorldTransformer* KodrinClient::Projection(long recordID) { return Server()->Projection(recordID); }
void KodrinClient::SetProjection(const tTolvarWorldTransformer* transformer, long recordID, bool keepNetwork)
{
    Server()->SetProjection(transformer, recordID, keepNetwork);
}
tSelectionSet* KodrinClient::TheSelectionSet() { return Server()->TheSelectionSet(); }
void KodrinClient::TheSelectionSet(tSelectionSet& set, int flags) { Server()->TheSelectionSet(set, flags); }
void KodrinClient::SetPendingSecondaryTransformer(tSecondaryTransformer* transformer)
{
    Server()->SetPendingSecondaryTransformer(transformer);
}
tSecondaryTransformer* KodrinClient::GetPendingSecondaryTransformer() { return Server()->GetPendingSecondaryTransformer(); }
void KodrinClient::EnableSecondaryTransformer(int enable) { Server()->EnableSecondaryTransformer(enable); }
tSecondaryTransformer* KodrinClient::GetSecondaryTransformer() { return Server()->GetSecondaryTransformer(); }
void KodrinClient::ClearSecondaryTransformer() { Server()->ClearSecondaryTransformer(); }
void KodrinClient::SetDragHandler(void (*handler)()) { Server()->SetDragHandler(handler); }
void KodrinClient::DragHandler() { Server()->DragHandler(); }

IDispatch* KodrinClient::TheVornaInterface() { return g_kodrinVornaDispatch; }
void KodrinClient::SetVornaInterface(IDispatch* dispatch) { g_kodrinVornaDispatch = dispatch; }
long KodrinClient::IsWaitingForVorna() { return g_kodrinWaitingForVorna; }
void KodrinClient::SetWaitingForVorna(long busy)
{
    // The wait cursor is wanted for as long as the flag is set (the main frame shows it again
    // whenever the pointer comes back over it meanwhile).
    const bool was = g_kodrinWaitingForVorna != 0;
    g_kodrinWaitingForVorna = busy;
    if (!was && busy)
        win::beginWaitCursor();
    else if (was && !busy)
        win::endWaitCursor();
}

// ---- KodrinMasterClient

KodrinMasterClient::KodrinMasterClient() : KodrinClient(new KodrinServer)
{
    OleInitialize(nullptr);
    SetOwnerUnderConstruction(this);
    owner_ = this;
    tableQuery_ = new tTableQuery;
    packetUtility_ = new tPacketUtility;
    nameUtility_ = new tNameUtility;
    macros_ = new tMacros;
    ado_ = new tADO;
    SetOwnerUnderConstruction(nullptr);
}

KodrinMasterClient::~KodrinMasterClient()
{
    DeleteOwnedUsers();
    tableQuery_ = nullptr;
    packetUtility_ = nullptr;
    nameUtility_ = nullptr;
    macros_ = nullptr;
    ado_ = nullptr;
    OleUninitialize();
}

int KodrinMasterClient::OnIdle(long count)
{
    tSystemEvent event;
    event.code = seIdle;
    event.data = nullptr;
    Server()->PublishSystemEvent(&event);
    return Server()->Idle(count);
}

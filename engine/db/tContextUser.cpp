/*
 * Lets engine objects reach the open project by holding one owner pointer and forwarding the
 * accessors to it. An ordinary user takes the internal client at construction, while a
 * master-context user takes the owner announced as under construction and registers itself there.
 * That announcement is one pointer shared by the whole process, so it must be set before such
 * objects are built. The forwarders dereference the owner directly and therefore need a non-null
 * one.
 */
#include "engine/db/tContextUser.h"

#include "engine/db/KodrinClient.h"

namespace {
KodrinContextOwner* g_kodrinOwnerUnderConstruction = nullptr;
}

// During construction a virtual call does not reach a derived override, so even a
// tMasterContextUser first receives the internal client here.
KodrinContextUser::KodrinContextUser() : owner_(KodrinContextUser::GetOwner()) {}

KodrinContextUser::~KodrinContextUser() = default;

KodrinContextOwner* KodrinContextUser::GetOwner()
{
    return KodrinClient::InternalClient();
}

KodrinContextOwner* KodrinContextUser::OwnerUnderConstruction()
{
    return g_kodrinOwnerUnderConstruction;
}

void KodrinContextUser::SetOwnerUnderConstruction(KodrinContextOwner* owner)
{
    g_kodrinOwnerUnderConstruction = owner;
}

tSchema* KodrinContextUser::TheSchema() { return owner_->TheSchema(); }
tTableQuery* KodrinContextUser::TableQuery() { return owner_->TableQuery(); }
tPacketUtility* KodrinContextUser::PacketUtility() { return owner_->PacketUtility(); }
tNameUtility* KodrinContextUser::NameUtility() { return owner_->NameUtility(); }
tMacros* KodrinContextUser::Macro() { return owner_->Macro(); }
KodrinDatabase* KodrinContextUser::Database() { return owner_->Database(); }
tADO* KodrinContextUser::ADO() { return owner_->ADO(); }
tTypeConversionLibrary* KodrinContextUser::TypeCvtLib() { return owner_->TypeCvtLib(); }
tUndoManager* KodrinContextUser::TheUndoManager() { return owner_->TheUndoManager(); }
tCRUDPublisher& KodrinContextUser::CRUDPublisher() { return owner_->CRUDPublisher(); }
tTableCRUDPublisher& KodrinContextUser::TableCRUDPublisher() { return owner_->TableCRUDPublisher(); }
void KodrinContextUser::PublishCRUDEvent(tCRUDEvent* event) { owner_->PublishCRUDEvent(event); }
tSystemEventPublisher& KodrinContextUser::SystemEventPublisher() { return owner_->SystemEventPublisher(); }
void KodrinContextUser::PublishSystemEvent(tSystemEvent* event) { owner_->PublishSystemEvent(event); }
int KodrinContextUser::RecomputeNeeded() { return owner_->RecomputeNeeded(); }
void KodrinContextUser::RecomputeNeeded(int value) { owner_->RecomputeNeeded(value); }
long KodrinContextUser::ChangeFlags() { return owner_->ChangeFlags(); }
void KodrinContextUser::ChangeFlags(long flags) { owner_->ChangeFlags(flags); }

tMasterContextUser::tMasterContextUser()
{
    // Overwrites what the base constructor stored, even with null, so an object built while no
    // owner is announced does not keep the internal client.
    owner_ = tMasterContextUser::GetOwner();
}

tMasterContextUser::~tMasterContextUser() = default;

KodrinContextOwner* tMasterContextUser::GetOwner()
{
    KodrinContextOwner* owner = OwnerUnderConstruction();
    if (!owner)
        return nullptr;
    owner->AddOwnedUser(this);
    return owner;
}

/*
 * Builds the subsystem object, loads its resources and ties the lifetime of one tAdjustNetwork to
 * the open project. LoadAdjustSubSystem is the entry point: it tries the resources, hands the
 * engine calls to tNetworkTransformation and creates the object, which registers itself in a
 * process-wide pointer. Open goes further than the base class only if the engine reports the exact
 * expected version, and engineAccepted_ remembers this so that Close knows what to undo. Between
 * the two, the static callbacks forward client events to whatever tAdjustNetwork::TheNetwork()
 * returns at that moment.
 */
#include "adjust/shell/tAdjustSubSystem.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tErrorEllipseLookup.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tPanel.h"
#include "adjustment-engine/Keltor.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/schema/tTableType.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace adjust_subsystem {

// Set by the constructor and cleared by the destructor; it refers to the subsystem but does not
// own it.
tAdjustSubSystem* g_subsystem = nullptr;

struct ResourceState {
    bool tried = false;
    bool loaded = false;
};

ResourceState& resources()
{
    // Built on first use and then shared, so LoadResources, TarkelResourcesLoaded and
    // TarkelForgetResources all see the same two flags.
    static ResourceState state;
    return state;
}

// The string table and the window resources, tried once per process; a failure is told once.
void LoadResources()
{
    ResourceState& state = resources();
    if (state.tried) return;
    // Set before the attempt, so a failed load is neither repeated nor reported again until
    // TarkelForgetResources resets the state.
    state.tried = true;
    // Cleared before each load so that the code read afterwards cannot be left over from an
    // earlier call.
    errno = 0;
    const tStringTable* strings = tResourceModules::LoadLibrary("tarkel/TarkelRes");
    int code = errno;
    if (strings) {
        // The string table stays added even if the window resources then fail to load; loaded
        // becomes true only when both succeed.
        tResourceModules::AddExtension(strings);
        errno = 0;
        if (CUiResources::LoadLibrary("tarkel/Tarkel")) {
            state.loaded = true;
            return;
        }
        code = errno;
    }
    char text[160];
    // A failure that left errno at 0 is shown as ENOENT, so the message never reports code 0.
    std::snprintf(text, sizeof text, "Could not load resources for Tarkel Subsystem, TarkelRes.dll .  Code : %i",
                  code ? code : ENOENT);
    AfxMessageBox(text, MB_OK);
}

// The engine's calls the data engine's network transformation reads the stored datum with.
int DatumDefinitionCall(unsigned long network, KT_DatumDefinition* definition)
{
    // Adapts the signature: the caller passes the network as unsigned long, while the engine call
    // takes an int.
    return KeltorNetworkCalls().GetDatumDefinition(static_cast<int>(network), definition);
}

int ParameterGroupCall(unsigned long network, int group, KT_ParameterGroupInfo* info)
{
    return KeltorNetworkCalls().GetParameterGroupInfo(static_cast<int>(network), group, info);
}

bool EngineAccepted()
{
    char version[256] = {};
    if (!KeltorNetworkCalls().GetDLLVersion(version)) return false;
    // Forces a terminator in the last byte, so strcmp stays inside the buffer even if the engine
    // filled all 256 characters.
    version[sizeof version - 1] = 0;
    // The whole string must match: with "1.1000" expected, "1.1" and "1.1000 " are both refused.
    return std::strcmp(version, tAdjustSubSystem::kEngineVersion) == 0;
}

} // namespace adjust_subsystem

bool TarkelResourcesLoaded() { return adjust_subsystem::resources().loaded; }

void TarkelForgetResources() { adjust_subsystem::resources() = adjust_subsystem::ResourceState(); }

tAdjustSubSystem::tAdjustSubSystem() : tSubSystem(new tAdjustAddIn, nullptr), client_(std::make_unique<KodrinClient>())
{
    adjust_subsystem::g_subsystem = this;
}

tAdjustSubSystem::~tAdjustSubSystem()
{
    // A later instance may have replaced this one: after creating A and then B, destroying A must
    // leave B registered.
    if (adjust_subsystem::g_subsystem == this) adjust_subsystem::g_subsystem = nullptr;
    client_.reset();
}

tAdjustSubSystem* tAdjustSubSystem::Current() { return adjust_subsystem::g_subsystem; }

// Reads through the pointer without a null test, so call it only while a subsystem exists. The
// client stays owned by that subsystem.
KodrinClient* tAdjustSubSystem::Client() { return adjust_subsystem::g_subsystem->client_.get(); }

void tAdjustSubSystem::Open(const tString& projectPath)
{
    tSubSystem::Open(projectPath);
    engineAccepted_ = adjust_subsystem::EngineAccepted() ? 1 : 0;
    // With a refused engine the project still opens in the base class, but no network is created
    // and nothing is subscribed.
    if (!engineAccepted_) return;
    tAdjustNetwork* network = new tAdjustNetwork;
    // Published before subscribing, because the callbacks find the network through TheNetwork()
    // and drop events while it is null.
    tAdjustNetwork::SetTheNetwork(network);
    client_->SystemEventPublisher().Subscribe(this, &tAdjustSubSystem::SystemEventCallback);
    client_->CRUDPublisher().Subscribe(this, &tAdjustSubSystem::ChangeCallback);
    network->Attach();
}

void tAdjustSubSystem::Close()
{
    if (engineAccepted_) {
        // Unsubscribing comes first, so that no client event reaches the network while it is being
        // closed and deleted.
        client_->SystemEventPublisher().Unsubscribe(this, &tAdjustSubSystem::SystemEventCallback);
        client_->CRUDPublisher().Unsubscribe(this, &tAdjustSubSystem::ChangeCallback);
        if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) {
            network->CloseNetwork();
            delete network;
        }
        tAdjustNetwork::SetTheNetwork(nullptr);
        // Makes a second Close without an Open in between run only the base class part.
        engineAccepted_ = 0;
    }
    tSubSystem::Close();
}

void tAdjustSubSystem::AppendExportFilters(tFilterArray&, CorvaneDevices, int) {}
void tAdjustSubSystem::AppendImportFilters(tFilterArray&, CorvaneDevices, int) {}

void tAdjustSubSystem::AddPropertyPanelInsets(tInsetSheet* sheet)
{
    // The downcast below relies on this runtime class test.
    if (!sheet || !sheet->IsKindOf(RUNTIME_CLASS(tSurveyDataInsetSheet))) return;
    const tRecordHandle& handle = static_cast<tSurveyDataInsetSheet*>(sheet)->RecordHandle();
    if (handle.TableID() != tTableQuery::TableIDFromTableType(static_cast<tTableType>(27))) return;
    tPointAdjustmentInfoTbl row{};
    // Only the existence of the row matters here; its contents are not used. The table test above
    // keeps records of other tables from causing this lookup.
    if (!tErrorEllipseLookup::FindPointAdjustmentInfo(handle.recordID, row)) return;
    const auto& panel = tTarkelSeams::Get().adjustedPointPanel;
    // The panel factory is a replaceable hook: when it is empty, or returns null, the sheet is
    // left unchanged.
    if (!panel) return;
    if (tInset* inset = panel(handle.recordID)) sheet->AddInset(inset);
}

void tAdjustSubSystem::SystemEventCallback(void* subscriber, tSystemEvent* event)
{
    // The subscriber is only tested for null; the event goes to the current network, not to the
    // subscriber.
    if (!subscriber) return;
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->OnSystemEvent(event);
}

void tAdjustSubSystem::ChangeCallback(void*, tCRUDEvent* event)
{
    if (tAdjustNetwork* network = tAdjustNetwork::TheNetwork()) network->OnChange(event);
}

extern "C" {

tSubSystem* LoadAdjustSubSystem()
{
    adjust_subsystem::LoadResources();
    // Registered independently of any project or engine check; the order is datum definition
    // first, then parameter group.
    tNetworkTransformation::SetKeltorCalls({&adjust_subsystem::DatumDefinitionCall, &adjust_subsystem::ParameterGroupCall});
    // Runs even if the resources failed to load. A failed allocation of the object itself gives
    // null instead of an exception.
    return new (std::nothrow) tAdjustSubSystem;
}
}

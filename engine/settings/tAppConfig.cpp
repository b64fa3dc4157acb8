// The application settings object and the shut-down questions put to the subsystems.
#include "engine/settings/tAppConfig.h"

#include "engine/base/tSubSystem.h"
#include "engine/db/tdserver.h"
#include "engine/settings/CRegistry.h"

#include <memory>

namespace {

std::unique_ptr<CRegistry>& AppRegistry()
{
    static std::unique_ptr<CRegistry> registry;
    return registry;
}

}  // namespace

void tAppConfig::Initialise()
{
    AppRegistry() = std::make_unique<CRegistry>("Corvane Fenwold", "1.6", HKEY_CURRENT_USER);
    // The server's per-process members exist from start-up on, not only from the first open.
    if (KodrinServer* server = KodrinServer::Server())
        server->PrepareProcess();
}

void tAppConfig::Shutdown()
{
    AppRegistry().reset();
    if (KodrinServer* server = KodrinServer::Server())
        server->Shutdown();
}

CRegistry* tAppConfig::Registry() { return AppRegistry().get(); }

int tAppConfig::Get(const tString& section, const tString& name, tString& result)
{
    CRegistry* r = Registry();
    if (!r) return 0;
    r->SelectSection(section);
    return r->UpdateValue(name, result, 1) ? 1 : 0;
}

bool tAppConfig::CanShutdown()
{
    if (KodrinServer* server = KodrinServer::Server())
        return server->CanExit();
    const tSubSystemArray& store = tSubSystem::Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (!store[k]->CanShutdown()) return false;
    return true;
}

bool tAppConfig::CanShutdownPellam()
{
    const tSubSystemArray& store = tSubSystem::Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (!store[k]->CanCloseProject()) return false;
    return true;
}

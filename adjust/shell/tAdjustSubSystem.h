#pragma once
// The adjustment subsystem object: joins the library to the application. Opening a project with
// the adjustment engine of the version this library speaks creates the one network model and
// subscribes it to the project's system and change events; closing undoes only what the open did.
#include "engine/base/tSubSystem.h"

#include <memory>

class CCmdTarget;
class KodrinClient;
class tCRUDEvent;
struct tSystemEvent;

// The command target of the adjustment menus.
class tAdjustAddIn;

class tAdjustSubSystem : public tSubSystem {
public:
    tAdjustSubSystem();
    ~tAdjustSubSystem() override;

    static tAdjustSubSystem* Current();
    // The subsystem's project client; the subsystem object must exist.
    static KodrinClient* Client();

    void Open(const tString& projectPath) override;
    void Close() override;
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override;
    void AddPropertyPanelInsets(tInsetSheet* sheet) override;
    int CanShutdown() override { return 1; }
    int CanCloseProject() override { return 1; }
    int ToolBarCount() override { return 0; }
    void GetToolBarInfo(int, tToolBarInfo*) override {}

    // The engine was accepted by the last Open.
    int EngineAccepted() const { return engineAccepted_; }
    // The engine version this library speaks.
    static constexpr const char* kEngineVersion = "1.1000";

    static void SystemEventCallback(void* subscriber, tSystemEvent* event);
    static void ChangeCallback(void* subscriber, tCRUDEvent* event);

private:
    std::unique_ptr<KodrinClient> client_;
    int engineAccepted_ = 0;
};

// The library's resource table and window resources were loaded (the first LoadAdjustSubSystem
// tries them once).
bool TarkelResourcesLoaded();
// Tests: forgets that they were tried.
void TarkelForgetResources();

extern "C" {
tSubSystem* LoadAdjustSubSystem();
}

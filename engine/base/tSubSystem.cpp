// The subsystem base and the store of subsystem objects.
#include "engine/base/tSubSystem.h"

#include "platform/mfc/CmdTarget.h"

void tRequesterExtension::ContextChanged(tRequester*) {}
void tRequesterExtension::RequestInfo(tRequester*, tSurveyFieldTypes) {}

tSubSystemArray& tSubSystem::Store()
{
    static tSubSystemArray store;
    return store;
}

tSubSystem::tSubSystem(CCmdTarget* commandTarget, tRequesterExtension* requesterExtension)
    : commandTarget_(commandTarget), requesterExtension_(requesterExtension)
{
    Store().Add(this);
}

tSubSystem::~tSubSystem()
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k) {
        if (store[k] == this) {
            store.RemoveAt(k);
            break;
        }
    }
    delete commandTarget_;
    delete requesterExtension_;
}

void tSubSystem::Open(const tString&) { open_ = 1; }
void tSubSystem::Close() { open_ = 0; }
int tSubSystem::OnRegisteredMessage(long&, unsigned, unsigned long, long) { return 0; }
void tSubSystem::AppendExportFilters(tFilterArray&, CorvaneDevices, int) {}
void tSubSystem::AppendImportFilters(tFilterArray&, CorvaneDevices, int) {}
void tSubSystem::ViewDefinition(tDynamicArray<tViewDefinition>&) {}
void tSubSystem::AddFindPages(tFindDialog*) {}
void tSubSystem::AddProjectPropertiesPages(tProjectPropertiesSheet*) {}
void tSubSystem::AddPropertyPanels(tPropertyPanelSheet*) {}
void tSubSystem::AddPropertyPanelInsets(tInsetSheet*) {}
int tSubSystem::CanShutdown() { return 1; }
int tSubSystem::CanCloseProject() { return 1; }
int tSubSystem::OnIdle(long) { return 0; }
int tSubSystem::ToolBarCount() { return 0; }
void tSubSystem::GetToolBarInfo(int, tToolBarInfo*) {}

bool tSubSystem::DispatchRegisteredMessage(long& result, unsigned message, unsigned long wParam, long lParam)
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (store[k]->OnRegisteredMessage(result, message, wParam, lParam)) return true;
    return false;
}

bool tSubSystem::AllCanShutdown()
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (!store[k]->CanShutdown()) return false;
    return true;
}

bool tSubSystem::AllCanCloseProject()
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (!store[k]->CanCloseProject()) return false;
    return true;
}

int tSubSystem::IdleAll(long idleCount)
{
    int more = 0;
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (store[k]->OnIdle(idleCount)) more = 1;
    return more;
}

bool tSubSystem::RouteCommand(unsigned id, int code, void* extra)
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k) {
        CCmdTarget* target = store[k]->commandTarget_;
        if (target && target->OnCmdMsg(id, code, extra, nullptr)) return true;
    }
    return false;
}

void tSubSystem::OpenAll(const tString& projectPath)
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k) store[k]->Open(projectPath);
}

void tSubSystem::CloseAll()
{
    tSubSystemArray& store = Store();
    for (int k = 0; k < store.GetSize(); ++k)
        if (store[k]->IsOpen()) store[k]->Close();
}

void tSubSystem::DeleteAll()
{
    tSubSystemArray& store = Store();
    while (store.GetSize() > 0) delete store[store.GetSize() - 1];
}

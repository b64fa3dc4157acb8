#include "desktop/shell/tShellSeams.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "engine/base/tSubSystem.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/DataObject.h"

#include <memory>
#include <vector>

namespace {

// A subsystem that only contributes its workspace to the framework.
class SeamWorkspaceSubSystem : public tSubSystem {
public:
    SeamWorkspaceSubSystem(const char* workspace, UINT menu, CRuntimeClass* view = RUNTIME_CLASS(tBlankView))
        : tSubSystem(nullptr, nullptr)
    {
        tWorkspaceDescriptor d;
        d.Name = workspace;
        d.ViewClass = view;
        d.Menu = menu;
        tDesktop::AddWorkspace(d);
    }
};

// The CAD workspace's stand-in also contributes the CAD band of the cool bar (band 33236, named by
// text 222), as the CAD library does, with a tool bar of its own (58103): the CAD library's tool
// bar 103 is found only when no table loaded before its own holds that number. Its workspace shows
// the plan view. While a project is open it keeps the plan's graphics manager, as the CAD
// library's project context does: the manager loads the project's records into the drawing model
// at open and follows their changes, and the stand-in answers "Lumaric Quastel TODO processor" by
// processing the to-do cache.
class SeamCADSubSystem : public SeamWorkspaceSubSystem {
public:
    SeamCADSubSystem() : SeamWorkspaceSubSystem("CAD", brannock::IDR_CAD_MENU, RUNTIME_CLASS(tPlanViewWnd)) {}
    ~SeamCADSubSystem() override { manager_.reset(); }
    void Open(const tString& projectPath) override
    {
        tSubSystem::Open(projectPath);
        manager_ = std::make_unique<tQuastelManager>();
        manager_->SetRedraw([] { tDesktop::UpdateAllViews(); });
        manager_->LoadQuastelModel();
        if (tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel()) model->StartDrawingThread();
    }
    void Close() override
    {
        manager_.reset();
        tSubSystem::Close();
    }
    int OnRegisteredMessage(long&, unsigned message, unsigned long wParam, long) override
    {
        if (message != shell_messages::QuastelTodoProcessor()) return 0;
        if (manager_) manager_->ProcessTodoCache(wParam != 0);
        return 1;
    }
    int ToolBarCount() override { return 1; }
    void GetToolBarInfo(int index, tToolBarInfo* info) override
    {
        if (index != 0 || !info) return;
        info->band = 33236;
        info->resource = 58103;
        info->caption = 222;
    }

private:
    std::unique_ptr<tQuastelManager> manager_;
};

struct SeamState {
    tProjectDialogs dialogs;
    std::function<tSubSystem*()> survey = &tShellSubSystems::MakePlaceholderSurvey;
    std::function<tSubSystem*()> cad = &tShellSubSystems::MakePlaceholderCAD;
};

SeamState& seamState()
{
    static SeamState state;
    return state;
}

} // namespace

tDocumentActions& tDocumentActions::Current()
{
    static tDocumentActions actions;
    return actions;
}

tProjectDialogs& tProjectDialogs::Current() { return seamState().dialogs; }

void tProjectDialogs::Reset() { seamState().dialogs = tProjectDialogs{}; }

std::function<tSubSystem*()>& tShellSubSystems::Survey() { return seamState().survey; }

std::function<tSubSystem*()>& tShellSubSystems::CAD() { return seamState().cad; }

tSubSystem* tShellSubSystems::MakePlaceholderSurvey() { return new SeamWorkspaceSubSystem("Survey", brannock::IDR_SURVEY_MENU); }

tSubSystem* tShellSubSystems::MakePlaceholderCAD() { return new SeamCADSubSystem; }

void tShellSubSystems::Reset()
{
    seamState().survey = &tShellSubSystems::MakePlaceholderSurvey;
    seamState().cad = &tShellSubSystems::MakePlaceholderCAD;
}

tGridLineModel& TheGridLineModel()
{
    static tGridLineModel model;
    return model;
}

tFrameDropping& tFrameDropping::Current()
{
    static tFrameDropping dropping;
    return dropping;
}

void tFrameDropping::Reset() { Current() = tFrameDropping{}; }

namespace shellseams_drops {

std::vector<std::unique_ptr<CStringArray>>& Posted()
{
    static std::vector<std::unique_ptr<CStringArray>> posted;
    return posted;
}

} // namespace shellseams_drops

bool tDroppedFilesPost::Post(HWND frame, std::unique_ptr<CStringArray> paths, int entry)
{
    if (!paths)
        return false;
    const WPARAM key = reinterpret_cast<WPARAM>(paths.get());
    shellseams_drops::Posted().push_back(std::move(paths));
    if (PostMessage(frame, shell_messages::DroppedFiles(), key, static_cast<LPARAM>(entry)))
        return true;
    Take(key);
    return false;
}

std::unique_ptr<CStringArray> tDroppedFilesPost::Take(WPARAM wParam)
{
    auto& posted = shellseams_drops::Posted();
    for (auto it = posted.begin(); it != posted.end(); ++it)
        if (reinterpret_cast<WPARAM>(it->get()) == wParam) {
            std::unique_ptr<CStringArray> taken = std::move(*it);
            posted.erase(it);
            return taken;
        }
    return nullptr;
}

int tDroppedFilesPost::Pending() { return static_cast<int>(shellseams_drops::Posted().size()); }

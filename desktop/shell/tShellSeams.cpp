#include "desktop/shell/tShellSeams.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/plan/tPlanOverlays.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "engine/base/tSubSystem.h"
#include "platform/mfc/Prompter.h"

namespace {

// A subsystem that only contributes its workspace to the framework.
class SeamWorkspaceSubSystem : public tSubSystem {
public:
    SeamWorkspaceSubSystem(const char* workspace, UINT menu) : tSubSystem(nullptr, nullptr)
    {
        tWorkspaceDescriptor d;
        d.Name = workspace;
        d.ViewClass = RUNTIME_CLASS(tBlankView);
        d.Menu = menu;
        tDesktop::AddWorkspace(d);
    }
};

// The CAD workspace's stand-in also contributes the CAD band of the cool bar (band 33236, tool bar
// 103, named by text 222), as the CAD library does.
class SeamCADSubSystem : public SeamWorkspaceSubSystem {
public:
    SeamCADSubSystem() : SeamWorkspaceSubSystem("CAD", brannock::IDR_CAD_MENU) {}
    int ToolBarCount() override { return 1; }
    void GetToolBarInfo(int index, tToolBarInfo* info) override
    {
        if (index != 0 || !info) return;
        info->band = 33236;
        info->resource = 103;
        info->caption = 222;
    }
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

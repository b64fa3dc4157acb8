#pragma once
// What the shell takes from subsystems that later work fills in: the survey and CAD subsystem
// objects (their libraries add their workspaces), and the project dialogs of project management
// (new project, project selection, copy target). Until those land the defaults below serve:
// placeholder survey and CAD subsystems that register the "Survey" workspace over the blank view
// and the "CAD" workspace over the plan view (the CAD stand-in also loads the project's records
// into the plan at open and answers the plan's to-do message), and no project dialogs: the
// commands that would ask through them show greyed.
// Tests script the dialogs.
#include "engine/base/tString.h"
#include "platform/mfc/CString.h"

#include <functional>
#include <memory>

class CStringArray;
class CWnd;
namespace win {
class DropTarget;
}
class tGridLineModel;
class tSubSystem;

// The answers of a new project dialog after OK.
struct tNewProjectChoice {
    tString folder;        // the new project's folder (not yet made)
    tString templateName;  // a folder name in the templates folder
    int templateOption = 0;  // nonzero: the new project is itself a project template
};

// The answers of a project selection dialog after OK.
struct tSelectProjectChoice {
    tString path;
    int followUp = 0;  // nonzero: the caller sends command 34164 after opening
};

class tProjectDialogs {
public:
    // Each answers IDOK or IDCANCEL.
    std::function<int(CWnd* parent, tNewProjectChoice& choice)> newProject;
    // mode: 0 open, 1 selection, 2 compact, 3 repair, 4 copy source.
    std::function<int(int mode, CWnd* parent, tSelectProjectChoice& choice)> selectProject;
    // Folder and name are editable; proposed on entry.
    std::function<int(tString& folder, tString& name)> copyProjectTo;

    static tProjectDialogs& Current();
    static void Reset();
};

// What the project document does for the list bar's custom actions: "Export" and "Import" through
// the filter of that name, "Additional Reports" with the text, "Import other" with the text. Project
// management and data exchange fill it in; until then the actions do nothing.
class tDocumentActions {
public:
    std::function<void(const char* verb, const CString& argument)> run;
    static tDocumentActions& Current();
};

// Dropping on the main window, which data exchange provides: the drop target the main frame makes
// at the end of its creation and keeps for its lifetime (it registers itself for the frame's
// window), and the import of the files a drop posted to the frame with
// "Lumaric_Drag'n'DropMessage_DroppedFiles" (entry -1: each file with its own best filter, else
// the k-th candidate). Until they are filled the frame takes no drops.
class tFrameDropping {
public:
    std::function<std::unique_ptr<win::DropTarget>(CWnd* frame)> makeDropTarget;
    std::function<void(const CStringArray& paths, int entry)> importDroppedFiles;
    static tFrameDropping& Current();
    static void Reset();
};

// The paths a drop posts to the main frame: the heap array is known here until the frame's
// handler takes it, so the handler reads only an array that a drop posted.
class tDroppedFilesPost {
public:
    // Posts the registered message with the array and the entry; false (the array freed) when
    // the post failed.
    static bool Post(HWND frame, std::unique_ptr<CStringArray> paths, int entry);
    static std::unique_ptr<CStringArray> Take(WPARAM wParam);
    static int Pending();
};

class tShellSubSystems {
public:
    // Creators of the survey and CAD subsystem objects; each object adds itself to the store.
    static std::function<tSubSystem*()>& Survey();
    static std::function<tSubSystem*()>& CAD();
    // The placeholder workspace subsystems (default creators).
    static tSubSystem* MakePlaceholderSurvey();
    static tSubSystem* MakePlaceholderCAD();
    static void Reset();
};

// The application's grid line model (the framework keeps none process-wide): the grid display flag
// that command 34026 switches and the status bar's grid pane follows; the plan views draw it.
tGridLineModel& TheGridLineModel();

#pragma once
// Calls of the road link program's shell units into work that other parts of the program own.
// Each entry is empty until its owner fills it at load; tests script them.
#include <functional>
#include <string>

struct TVesqorSeams {
    // The plan display model's message boxes. Empty: the text goes to the platform's prompter
    // (an information or error box), so that no message is lost.
    std::function<void(const std::string& text)> ShowInfo;
    std::function<void(const std::string& text)> ShowError;
    // The plan display model clears its message line (the run-time error report calls it first).
    std::function<void()> ClearMessageText;
    // The plan display model sets up its data file search folders.
    std::function<void()> InitSearchFolders;
    // The report writer frees its format directives (called at shutdown).
    std::function<void()> FreeFormatDirectives;

    // The main form's part in the semi-modal editors (the form bases call them when set):
    // the main window's state number (an editor's state byte, 2 when none is open); before an
    // editor shows (the display manager enters its semi-modal state when none is open yet) and
    // after one closes (it leaves that state when exactly one is open).
    std::function<void(int state)> SemiModalStateChanged;
    std::function<void()> BeforeSemiModalShow;
    std::function<void()> AfterSemiModalClose;
    // F2 on a form: the main form's select tool. Escape on a form: the current plan view cancels
    // its pending interactive operation and answers whether it used the key.
    std::function<void()> SelectTool;
    std::function<bool()> CancelPlanOperation;
    // The plan display model's point name check (installed while a plan model exists): whether a
    // point of that name exists (at most 20 characters compared). Empty: every name is valid.
    std::function<bool(const std::string& name)> PointNameExists;
    // The main form comes to the front (a copy of the program started while this one runs asked
    // for it). Empty: the request is taken and nothing moves.
    std::function<void()> BringMainFormToFront;
};

// The one set of seams of the process.
TVesqorSeams& VesqorSeams();

// The two message calls with their fallback to the prompter.
void VesqorShowInfo(const std::string& text);
void VesqorShowError(const std::string& text);

#pragma once
// The help topic of every form of the editor (by class name) and of the main window's menu items
// (by component name), in the editor's help file.
#include <string>

struct HelpContextRec {
    const char* Name;
    int Context;
};

inline constexpr int kHelpContextCount = 60;
extern const HelpContextRec HelpContexts[kHelpContextCount];

// The topic of the first entry named so, ignoring case; 0 when there is none.
int HelpContextOfName(const std::string& name);

struct THelpRequest;
// The editor's help viewer: the request's page of the help pages (platform/win/HelpPages.h) shown
// with the desktop's opener; a page that is not there or no program to show it is said in an error
// box (texts 27901, 27902). Answers whether the page was handed on.
bool ShowHelpRequest(const THelpRequest& request);

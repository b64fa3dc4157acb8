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

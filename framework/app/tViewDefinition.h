#pragma once
// A view a subsystem offers beside its workspaces (tSubSystem::ViewDefinition): its name, a kind
// value the subsystem gives, and the run-time class the framework makes the view from.
#include "engine/base/tString.h"

struct CRuntimeClass;

class tViewDefinition {
public:
    tString Name;
    int Kind = 0;
    CRuntimeClass* ViewClass = nullptr;
};

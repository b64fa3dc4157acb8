#pragma once
// The line trace's global state back to its start between tests, and the plan's tags cleared.
#include "road/editor/LineTrace.h"

inline void ResetLineTrace()
{
    LineTrace() = TLineTrace{};
    if (LineTraceHooks().ClearTags) LineTraceHooks().ClearTags();
}

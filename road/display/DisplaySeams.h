#pragma once
// Calls of the plan display model's drawing base into work that other parts of the road link
// program own. Each entry is empty until its owner fills it at load; tests script them.
#include <functional>

struct TDisplaySeams {
    // The map tool mode is about to change: the hook may change the requested mode.
    std::function<void(int& mode)> MapToolChanging;
    // The map tool mode has changed.
    std::function<void()> MapToolChanged;
    // The main window refreshes its tool bar (after a map tool change).
    std::function<void()> RefreshToolBar;
    // The global annotation rotation of the shell, in degrees. Empty: 0.
    std::function<double()> AnnotationRotation;
};

// The one set of seams of the process.
TDisplaySeams& DisplaySeams();

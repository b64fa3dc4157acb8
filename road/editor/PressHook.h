#pragma once
// An editor dialog's click handler as the display windows' press hook for the left button: while a
// handler is set it hears each left press, with whether the pressed window shows the model, and
// says whether it took the press; setting none gives the hook before it back. Each installer keeps
// its own earlier hook.
#include <functional>

class TDQM;

using TEditorClickHandler = std::function<bool(bool showsModel, double x, double y)>;
std::function<void(TEditorClickHandler)> MakePressHookInstaller(std::function<TDQM*()> model);

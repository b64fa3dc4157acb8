#pragma once
// The user-interface thread and the warning sounds.
//
// Work that must happen on the thread of the user interface (showing a message box, which the
// front end builds from widgets of that thread) is handed to runOnUiThread. The front end installs
// a runner that carries the work over to its thread and waits for it; without a runner, and on
// the user-interface thread itself, the work runs in place.
//
// MessageBeep plays one of the system sounds through the hook the front end installs; headless it
// makes no sound.
#include "platform/win/wintypes.h"

#include <functional>

namespace win {

using UiThreadRunner = std::function<void(const std::function<void()>& work)>;
// Installs the runner (empty: none) and answers the one it replaces.
UiThreadRunner setUiThreadRunner(UiThreadRunner runner);
// Runs the work through the runner and returns when it is done.
void runOnUiThread(const std::function<void()>& work);

// Hears every MessageBeep with its sound type (0, 0xFFFFFFFF or an MB_ICON value).
using BeepHook = std::function<void(UINT type)>;
// Installs the hook (empty: none) and answers the one it replaces.
BeepHook setBeepHook(BeepHook hook);

} // namespace win

// Plays the sound of the type (0 the default sound, MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONASTERISK, 0xFFFFFFFF a simple beep); TRUE.
BOOL MessageBeep(UINT type);

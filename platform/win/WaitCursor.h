#pragma once
// The wait cursor: a count of the operations that asked for it. The front end shows the hourglass
// while the count is above 0, through the observer it installs, which hears every change between
// shown and hidden (and every RestoreWaitCursor while shown).
#include <functional>

namespace win {

void beginWaitCursor();
// Drops one request; never below 0.
void endWaitCursor();
// Shows the wait cursor again after something else changed the cursor, when requests remain.
void restoreWaitCursor();
int waitCursorCount();

using WaitCursorObserver = std::function<void(bool shown)>;
// Installs the observer (empty: none) and answers the one it replaces.
WaitCursorObserver setWaitCursorObserver(WaitCursorObserver observer);

// Shows the wait cursor for the life of a scope.
class WaitCursorScope {
public:
    WaitCursorScope() { beginWaitCursor(); }
    ~WaitCursorScope() { endWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

} // namespace win

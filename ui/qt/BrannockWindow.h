#pragma once
// The desktop application's main window on screen: the frame window of its main frame with the list
// bar docked at the left. No Qt type appears here.
#include "platform/win/Messages.h"
#include "desktop/shell/StatusBarScene.h"

#include <functional>
#include <string>
#include <vector>

class CFrameWnd;

namespace coolbar {
class Source;
}
namespace listbar {
class Source;
}


class SECTabWnd;

namespace uiqt {

// What the window shows beside the frame: the list bar's model, whether it is visible, and a way to
// be told when the bars change (the frame's commands show and hide them).
struct BrannockBars {
    std::function<listbar::Source*()> listbar;
    // The main cool bar's bands, painted across the top.
    std::function<coolbar::Source*()> coolbar;
    std::function<bool()> listbarVisible;
    std::function<void(std::function<void()> changed)> watch;
    // The list window along the bottom: its height, the end of a drag of its splitter by dy pixels
    // (downwards positive), and whether it is shown.
    std::function<int()> listWindowHeight;
    std::function<void(int dy)> listWindowTrack;
    // The limits of a drag of its splitter, from the top of the MDI client area and the bottom of
    // the frame's client area, all in the frame's client coordinates.
    std::function<void(int mdiClientTop, int frameClientBottom, int& lower, int& upper)> listWindowLimits;
    std::function<bool()> listWindowVisible;
    // The utility panel along the bottom: its height, where it lays out its tab window and its strip
    // in a client area, the end and the limits of a drag of the strip (as the list window's), and
    // whether it is shown.
    std::function<int()> utilityHeight;
    std::function<void(int width, int height, RECT& tabWindow, RECT& splitter)> utilityLayout;
    // The utility panel's tab window, in which the framework places its utility windows.
    std::function<SECTabWnd*()> utilityTabs;
    std::function<void(int dy)> utilityTrack;
    // The panel taken off the bottom edge: the size it floats at, and the user's resize of the
    // floating panel to a width (vertical false) or a height.
    std::function<SIZE()> utilityFloatingSize;
    std::function<void(int length, bool vertical)> utilityFloatingResized;
    std::function<void(int mdiClientTop, int frameClientBottom, int& lower, int& upper)> utilityLimits;
    std::function<bool()> utilityVisible;
    // Its rows (captions first) and a way to be told when they change.
    std::function<std::vector<std::vector<std::string>>()> listWindowRows;
    std::function<void(std::function<void()> changed)> listWindowWatch;
    // The status bar's panes and icons, painted over the window's status bar.
    std::function<statusbar::Scene(int width, int height)> statusScene;
    // A way to be told at once when the status bar's message changes (the bar is painted again
    // then, not at its next refresh).
    std::function<void(std::function<void()> changed)> statusWatch;
    // A mouse message for the status bar at a point of it (a move, a release, a double click);
    // answers the tool tip it shows then, empty for none.
    std::function<std::string(unsigned message, int x, int y)> statusMouse;
};

class FrameWindow;

// Docks the list bar at the left of the frame's window (it follows the frame's list bar command)
// and the cool bar across its top.
void dockBrannockBars(FrameWindow& window, const BrannockBars& bars);

// Where the pointer is, in the platform's screen coordinates, for the status bar's extent timer:
// over a view widget the point of its window under the pointer; over any other widget of the
// main window a point of the main frame; elsewhere not known (false).
bool pointerPosition(POINT& screen);

// As runFrameProgram, with the bars docked once the main frame exists.
int runBrannockProgram(int argc, char** argv, const std::function<CFrameWnd*()>& start, const std::function<void()>& finish,
                       const BrannockBars& bars, int width, int height);

} // namespace uiqt

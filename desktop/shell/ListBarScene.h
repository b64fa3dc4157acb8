#pragma once
// The list bar as a front end sees it: where its outlook bar and navigator go, and its context menu.
// No Qt here: models include this header without linking the front end.
#include "desktop/shell/NavigatorScene.h"
#include "desktop/shell/OutlookScene.h"

#include <string>
#include <vector>

namespace listbar {

struct Layout {
    RECT bar{};
    RECT navigator{};
    bool barVisible = true;
    bool navigatorVisible = false;
};

struct MenuEntry {
    int command = 0;
    std::string text;
    bool checked = false;
};

class Source {
public:
    virtual ~Source() = default;
    virtual void SetClientSize(int width, int height) = 0;
    virtual Layout Describe() const = 0;
    virtual outlook::Source& OutlookBar() = 0;
    virtual navigator::Source& NavigatorPane() = 0;
    virtual std::vector<MenuEntry> ContextMenuEntries() const = 0;
    // A chosen context menu command; false when the list bar does not handle it.
    virtual bool Command(int id) = 0;
    // How wide the bar is docked, and its splitter strip along the right edge: the limits of a drag
    // (from the left and right edges of the frame's client area, in its client coordinates) and the
    // end of a drag by dx pixels (positive to the right).
    virtual int DockedWidth() const = 0;
    virtual void SplitterLimits(int frameLeft, int frameRight, int& lower, int& upper) const = 0;
    virtual void SplitterEndTrack(int dx) = 0;
    std::function<void()> changed;
};

} // namespace listbar

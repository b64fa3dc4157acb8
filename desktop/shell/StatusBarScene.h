#pragma once
// The main frame's status bar as a front end sees it: its panes and what is painted over them
// (indicator icons by resource number and texts), in the bar's client coordinates. No Qt here:
// models include this header without linking the front end.
#include <string>
#include <vector>

namespace statusbar {

struct Pane {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    bool enabled = true;
};

struct Item {
    int icon = 0;  // 0: a text, centred in its rectangle
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
};

struct Scene {
    std::vector<Pane> panes;
    std::vector<Item> items;
};

} // namespace statusbar

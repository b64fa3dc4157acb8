#pragma once
// The main cool bar as a front end sees it: its visible bands in order, each with its title, its
// buttons and, for the layer and error-ellipse bands, the state of their controls. No Qt here:
// models include this header without linking the front end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct WindowObject;
using HWND = WindowObject*;

namespace coolbar {

struct Button {
    int command = 0;  // 0: a separator
    std::string text; // the button's short name
    bool enabled = true;
    bool checked = false;
    // The button's image, top row first, 0xAARRGGBB (alpha 0 where the button face shows through);
    // empty when the tool bar has no images.
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint32_t> image;
};

struct Band {
    enum Kind { Toolbar, Layers, Ellipses };
    int id = 0;
    Kind kind = Toolbar;
    std::string title;
    std::vector<Button> buttons;
    // Layers: the combo box's text and whether it takes input, and its window (a check-list combo
    // box the front end shows in the band; null for none, then the text is painted).
    std::string comboText;
    bool comboEnabled = false;
    HWND combo = nullptr;
    // Ellipses: the slider (position in its range), the tick size edit, enabled together.
    int sliderPos = 0;
    int sliderMax = 0;
    std::string editText;
    bool controlsEnabled = false;
};

// An entry of the bar's context menu: the command it sends and whether it shows checked.
struct MenuEntry {
    int command = 0;
    std::string text;
    bool checked = false;
};

class Source {
public:
    virtual ~Source() = default;
    // The visible bands, left to right.
    virtual std::vector<Band> DescribeBands() = 0;
    // The user pressed a button of a band.
    virtual void PressBandButton(int band, int command) = 0;
    // The bar's context menu now (none: no menu shows), and the user's choice of one of its
    // entries.
    virtual std::vector<MenuEntry> ContextMenuEntries() { return {}; }
    virtual void ChooseMenuCommand(int /*command*/) {}
};

} // namespace coolbar

#pragma once
// What an outlook-style bar shows, as plain values, and the calls by which a front end paints it and
// hands it the mouse. The bar's model computes the scene (positions, feedback, arrows); the front
// end only draws it. No Qt here: models include this header without linking the front end.
#include "platform/win/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace outlook {

// A picture of an item: a resource icon by number, or pixels (0x00RRGGBB, top row first).
struct Picture {
    int resourceIcon = 0;                // > 0: draw the resource icon of that number
    int width = 0, height = 0;           // pixels when not empty
    std::vector<std::uint32_t> pixels;
    bool alpha = false;                  // pixels carry transparency (0xAARRGGBB): an icon, unframed
};

struct FolderButton {
    RECT rect{};
    std::string name;
    bool hot = false;      // deeper edge under the mouse
    bool pressed = false;  // drawn sunken while pressed
};

struct ItemPaint {
    RECT whole{};   // the item's rectangle
    RECT icon{};    // the icon's rectangle (empty without icon)
    RECT label{};   // where the label goes
    std::string text;
    const Picture* picture = nullptr;  // null: no icon
    bool hot = false;                  // framed icon
    bool pressed = false;              // sunken frame
};

struct Scene {
    int width = 0, height = 0;
    RECT itemArea{};
    bool smallIcons = false;
    std::vector<FolderButton> folders;
    std::vector<ItemPaint> items;  // the items to draw, clipped to the item area by the painter
    bool upArrow = false, downArrow = false;
    bool upHeld = false, downHeld = false;
    RECT upRect{}, downRect{};
    // While a folder change slides the buttons: the folders' rectangles are those of the moment, and
    // the cover is the part of the band that still shows the old item area (painted as background).
    bool sliding = false;
    RECT slideCover{};
};

// Measures a label: one line (wrapWidth 0) or word-wrapped and centred in wrapWidth pixels.
using TextMeasure = std::function<SIZE(const std::string& text, int wrapWidth)>;

// The model side of a bar, as a front end sees it.
class Source {
public:
    virtual ~Source() = default;
    virtual void SetClientSize(int width, int height) = 0;
    virtual void SetTextMeasure(TextMeasure measure) = 0;
    virtual Scene Describe() const = 0;
    virtual void MousePress(POINT at) = 0;
    virtual void MouseMove(POINT at) = 0;
    virtual void MouseRelease(POINT at) = 0;
    virtual void MouseLeave() = 0;
    // The repeat tick of a held scroll arrow (every 300 ms while the button is held).
    virtual void RepeatTick() = 0;
    // A front end that can animate says so; the model then slides its folder buttons on a folder
    // change, one step per SlideTick (every SlidePause milliseconds) until it answers false.
    virtual void EnableSlide(bool) {}
    virtual bool SlideTick() { return false; }
    virtual bool Sliding() const { return false; }
    virtual int SlidePause() const { return 5; }
    // The cursor resource to show at a point; 0 for the window's own cursor.
    virtual int CursorAt(POINT) const { return 0; }
    // While a folder button or a scroll arrow is held, the bar swallows every key but Escape.
    virtual bool DropsKeys() const { return false; }
    // Called by the model whenever the scene changed.
    std::function<void()> changed;
};

} // namespace outlook

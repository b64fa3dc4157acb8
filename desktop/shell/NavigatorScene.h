#pragma once
// What the zoom navigator shows, as plain values, and the calls by which a front end paints it and
// hands it the mouse. No Qt here: models include this header without linking the front end.
#include "platform/win/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace navigator {

struct Scene {
    int side = 0;                         // the square the thumbnail is stretched onto
    int thumbWidth = 0, thumbHeight = 0;  // 0: no thumbnail (the background colour only)
    const std::uint32_t* thumbPixels = nullptr;  // 0x00RRGGBB, top row first
    std::uint32_t background = 0xC0C0C0;         // 0x00RRGGBB
    bool frameShown = false;
    RECT frame{};  // the view frame, a ring 3 pixels wide inside this rectangle
    bool dragShown = false;
    RECT drag{};   // the zoom rectangle, anchor to corner (not normalised)
};

class Source {
public:
    virtual ~Source() = default;
    virtual void SetClientSize(int width, int height) = 0;
    // Builds the thumbnail when there is none (a paint does this), then describes what to draw.
    virtual Scene Paint() = 0;
    virtual void MousePress(POINT at) = 0;
    virtual void MouseMove(POINT at, bool inside) = 0;
    virtual void MouseRelease(POINT at, bool inside) = 0;
    virtual void MouseDoubleClick(POINT at) = 0;
    // The cursor resource to show (126 over the frame's centre, 130 elsewhere).
    virtual int CursorId() const = 0;
    // The window's caption (its accessible name in the list bar).
    virtual std::string Caption() const { return std::string(); }
    std::function<void()> changed;
};

} // namespace navigator

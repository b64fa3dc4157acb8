#pragma once
// The colour every drawing operation of the graphics layer passes: red, green and blue bytes.
#include <cstdint>

namespace CoreQuastel {

class tColour {
public:
    enum SystemTag { System };
    enum NamedTag { Named };

    tColour() = default;
    tColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : red_(red), green_(green), blue_(blue) {}
    // A system colour by index, read when the colour is made: 0 highlight, 1 highlight text,
    // 2 window, 3 window text, 4 application workspace, 6 button face, 7 button highlight,
    // 8 button shadow, 9 grey text; 5 and any other index the scroll bar colour.
    tColour(SystemTag, int index);
    // One of the seventeen named colours 0 to 16 (0 black, 1 white, ...); other indexes give black.
    tColour(NamedTag, int index);

    std::uint8_t Red() const { return red_; }
    std::uint8_t Green() const { return green_; }
    std::uint8_t Blue() const { return blue_; }
    // The Windows colour value: red + green * 256 + blue * 65536.
    std::uint32_t ColorRef() const { return red_ | (green_ << 8) | (static_cast<std::uint32_t>(blue_) << 16); }

    friend bool operator==(const tColour&, const tColour&) = default;

private:
    void SetRef(std::uint32_t ref);

    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
};

}  // namespace CoreQuastel

#pragma once
// The display defaults of new road strings: a record built once from the current text style, and
// the point and line styles made from it in the style tables; they fill the road data's entries for
// the style blocks of new strings and natural surfaces.
#include <cstdint>

struct TStringStyleDefaults {
    // The point symbol's size, the text height and the text offset.
    double pointSize = 30.0, textHeight = 20.0, textOffset = 30.0;
    // Degrees.
    double pointAngle = 0.0, textAngle = 90.0;
    std::uint8_t flags = 1;
    // The point symbol and the line type.
    int symbol = 1, lineType = 1;
    // The text's font number and colour (0: the current text style's).
    int font = 0;
    std::uint8_t colour = 0;
};

// Built on first use: fixed values while the current text style has no height (unit and value
// both 0), else its height, angle, font and colour.
const TStringStyleDefaults& StringStyleDefaults();
// Built again on the next use.
void ResetStringStyleDefaults();
// The working point (line) style set from the defaults, found in or added to its table; the
// default style when the table is full. The working record is left as it was.
int StringPointStyle();
int StringLineStyle();
// The road data's entries for the string style defaults.
void InstallStringStyleSeams();

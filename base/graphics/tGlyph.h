#pragma once
// Patterns the plan draws with: a line type (a repeating run of dashes, gaps and dots along a
// line) or a vector symbol (strokes in a unit square drawn at a point). Both are drawn in world
// coordinates through a port, so they are clipped like any other line work.
#include "base/graphics/tTransform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CoreQuastel {
class t3DGraphicPort;
class tGraphicDriver;
}

class tGlyph {
public:
    // A stroke of a symbol: a polyline in the unit square centred on the symbol's point (x right,
    // y up, -0.5 to 0.5 across the symbol's diameter); a filled stroke is closed and painted.
    struct Stroke {
        std::vector<CoreQuastel::C2DCoord> points;
        bool filled = false;
    };

    // Nonzero: the pattern carries its own colour, so a style's colour is not chosen for it.
    std::uint16_t colourWord = 0;
    // 1: the pattern length does not apply (a continuous line, a symbol).
    std::uint8_t kind = 0;
    // Nonzero: the width (line types) or the size and rotation (symbols) apply.
    std::uint8_t scalable = 0;
    // Line types: paper millimetres at pattern length 1; a positive value is a dash, a negative one
    // a gap, 0 a dot. Empty: continuous.
    std::vector<double> dashes;
    // Symbols.
    std::vector<Stroke> strokes;

    // Nothing to draw with: no dashes and no strokes, and not a continuous line type.
    bool IsEmpty() const { return dashes.empty() && strokes.empty() && kind != 1; }
    // One repeat of the dash run in paper millimetres (0 for a continuous line).
    double RepeatLength() const;

    // Draws the polyline (world metres) with the dash run, each paper millimetre of the run being
    // `metresPerMillimetre` world metres. A continuous type, a run of no length or a scale that is
    // not a positive number draws the polyline plain. Answers the number of pieces drawn.
    int DrawLine(CoreQuastel::t3DGraphicPort& port, const std::vector<CoreQuastel::C2DCoord>& points,
                 double metresPerMillimetre) const;
    // Draws the strokes at the world point, `diameter` world metres across, turned by `rotation`
    // radians counter-clockwise. Answers the number of strokes drawn.
    int DrawSymbol(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver, CoreQuastel::C2DCoord at,
                   double diameter, double rotation) const;
};

// The Bezier form of a cubic's four control points: each point times its binomial coefficient
// (1, 3, 3, 1), ready for BezierCurve.
void BezierForm(const CoreQuastel::C2DCoord control[4], CoreQuastel::C2DCoord form[4]);
// The point at t (0 to 1) of the curve whose Bezier form is given.
CoreQuastel::C2DCoord BezierCurve(const CoreQuastel::C2DCoord form[4], double t);

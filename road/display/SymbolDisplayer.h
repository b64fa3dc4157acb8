#pragma once
// The point symbol displayer: a symbol of the symbol table drawn at one point, or fitted to two or
// three points (scaled and turned onto the first two, sheared and stretched onto the third).
#include <cstdint>

#include "road/display/SymPatt.h"
#include "road/display/mapctrls.h"

// Symbol grid units span a square of 190 by 190.
inline constexpr double SymbolGridSize = 190.0;

// The placement of a symbol's grid on the plane.
struct TSymbolPlacement {
    double K = 1;
    double RotSin = 0, RotCos = 1;    // the first rotation
    double BaseSin = 0, BaseCos = 1;  // the base direction (placement points 1 to 2)
    double Shear = 0, Stretch = 1;
    bool Conformal = true;
    double RefX = 0, RefY = 0;  // reference point 1
    double X = 0, Y = 0;        // placement point 1
    double Aspect = 1;          // UnitsPerPixelY / UnitsPerPixelX
    void Map(double u, double v, double& x, double& y) const;
};

// The placement of the symbol onto the points (px, py)[0 .. PointCount-1].
TSymbolPlacement ComputeSymbolPlacement(const TSymbolRec& symbol, double size, double angle, const double px[3],
                                        const double py[3], double aspect);

// Set by the display model to stop drawing between elements.
bool& SymbolDrawAbort();

class TSymbolDisplayer {
public:
    explicit TSymbolDisplayer(TMapSurface* surface) : Surface(surface) {}
    // Symbol 1 (the dot) also sets the size to 0.
    void SetSymbol(int number);
    // Feeds one placement point; the symbol is drawn once it has all its points.
    void DrawSymbolAt(std::int32_t slotValue, double angle, double x, double y);

    TMapSurface* Surface;
    std::uint8_t Symbol = 1;
    TColor Colour = 0;
    double Size = 0;
    std::uint8_t ColourIndex = 1;

private:
    bool Visible(const TSymbolPlacement& p) const;
    bool ArcFits(const TSymbolPlacement& p, double cx, double cy, double sx, double sy, double sweep) const;
    void DrawElements(const TSymbolRec& symbol, const TSymbolPlacement& p);
    double px_[3] = {}, py_[3] = {};
};

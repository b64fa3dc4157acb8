/*
 * Draws a symbol of the symbol table through a transform that carries its grid onto one, two or
 * three points. Points arrive one per DrawSymbolAt call: the next slot is kept in the symbol's
 * table record but the coordinates in the displayer, so the points of one symbol have to go
 * through the same displayer. With the last point ComputeSymbolPlacement builds the transform,
 * Visible tests the mapped grid square, and DrawElements walks the element chain, putting its
 * coordinates through Map. The abort flag is shared by all displayers.
 */
#include "road/display/SymbolDisplayer.h"

#include <cmath>
#include <cstring>

void TSymbolPlacement::Map(double u, double v, double& x, double& y) const
{
    // Offsets are taken from reference point 1, so that point lands exactly on (X, Y) whatever the
    // scale, turn, shear or stretch.
    const double du = (u - RefX) * K, dv = (v - RefY) * K;
    const double rx = du * RotCos - dv * RotSin, ry = du * RotSin + dv * RotCos;
    double along = rx * BaseCos + ry * BaseSin, across = -rx * BaseSin + ry * BaseCos;
    // The shear takes the across value before it is stretched, as ComputeSymbolPlacement assumes
    // when it solves for both; swapping these two lines would multiply the shear by the stretch.
    along += Shear * across;
    across *= Stretch;
    x = along * BaseCos - across * BaseSin + X;
    y = (along * BaseSin + across * BaseCos) * Aspect + Y;
}

TSymbolPlacement ComputeSymbolPlacement(const TSymbolRec& symbol, double size, double angle, const double px[3],
                                        const double py[3], double aspect)
{
    TSymbolPlacement p;
    p.RefX = symbol.PointX[0];
    p.RefY = symbol.PointY[0];
    p.X = px[0];
    p.Y = py[0];
    p.Aspect = aspect;
    const int points = symbol.PointCount;
    // One point gives no direction, so size and angle decide: size 19 gives K = 19 / 190 = 0.1.
    // Shear and Stretch keep their defaults, so the base frame in Map changes nothing.
    if (points < 2) {
        p.K = size / SymbolGridSize;
        p.RotSin = std::sin(-angle);
        p.RotCos = std::cos(-angle);
        return p;
    }
    const double rx = symbol.PointX[1] - p.RefX, ry = symbol.PointY[1] - p.RefY;
    const double qx = px[1] - px[0], qy = py[1] - py[0];
    const double d = std::hypot(rx, ry), D = std::hypot(qx, qy);
    if (d != 0 && D != 0) {
        p.K = D / d;
        // Cross and dot product over both lengths give the sine and cosine of the turn without
        // computing the angle. Reference vector (100, 0) onto (0, 50) gives K 0.5, sine 1 and
        // cosine 0.
        p.RotSin = (rx * qy - ry * qx) / (d * D);
        p.RotCos = (rx * qx + ry * qy) / (d * D);
    } else {
        // Coinciding points give neither a scale nor a direction: the scale comes from the size
        // and the turn stays zero.
        p.K = size / SymbolGridSize;
    }
    if (points >= 3 && D != 0) {
        p.BaseCos = qx / D;
        p.BaseSin = qy / D;
        // Reference point 3 scaled and turned, and placement point 3, in the base frame.
        const double u = (symbol.PointX[2] - p.RefX) * p.K, v = (symbol.PointY[2] - p.RefY) * p.K;
        const double tx = u * p.RotCos - v * p.RotSin, ty = u * p.RotSin + v * p.RotCos;
        const double refAlong = tx * p.BaseCos + ty * p.BaseSin, refAcross = -tx * p.BaseSin + ty * p.BaseCos;
        const double wx = px[2] - px[0], wy = py[2] - py[0];
        const double along = wx * p.BaseCos + wy * p.BaseSin, across = -wx * p.BaseSin + wy * p.BaseCos;
        // A third reference point on the line through the first two has nothing to shear or
        // stretch, so the placement stays conformal. Otherwise, with the reference at along 10,
        // across 20 and the target at along 30, across 40, Shear is 1 and Stretch 2; Map then
        // gives 10 + 1 * 20 = 30 and 20 * 2 = 40.
        if (refAcross != 0) {
            p.Shear = (along - refAlong) / refAcross;
            p.Stretch = across / refAcross;
            p.Conformal = false;
        }
    }
    return p;
}

bool& SymbolDrawAbort()
{
    static bool abort = false;
    return abort;
}

void TSymbolDisplayer::SetSymbol(int number)
{
    Symbol = static_cast<std::uint8_t>(number);
    if (number == 1) Size = 0;
}

bool TSymbolDisplayer::Visible(const TSymbolPlacement& p) const
{
    const double corners[5][2] = {{0, 0}, {SymbolGridSize, 0}, {SymbolGridSize, SymbolGridSize}, {0, SymbolGridSize}, {0, 0}};
    // The first corner is repeated at the end of the table, so the fourth edge closes the square.
    for (int i = 0; i < 4; ++i) {
        double x1, y1, x2, y2;
        p.Map(corners[i][0], corners[i][1], x1, y1);
        p.Map(corners[i + 1][0], corners[i + 1][1], x2, y2);
        if (Surface->ClipLineToWindow(x1, y1, x2, y2)) return true;
    }
    return false;
}

bool TSymbolDisplayer::ArcFits(const TSymbolPlacement& p, double cx, double cy, double sx, double sy, double sweep) const
{
    double remaining = std::fabs(sweep);
    const double sign = sweep < 0 ? -1 : 1;
    double vx = sx - cx, vy = sy - cy;
    // Start, middle and end of each piece of up to 45 degrees must lie in the window. A sweep of
    // 100 is tested as 45, 45 and 10; a rest of 5 degrees or less is not tested.
    while (remaining > 5) {
        const double piece = std::min(45.0, remaining);
        const double half = piece / 2 * M_PI / 180 * sign, full = piece * M_PI / 180 * sign;
        const double hx = vx * std::cos(half) - vy * std::sin(half), hy = vx * std::sin(half) + vy * std::cos(half);
        const double ex = vx * std::cos(full) - vy * std::sin(full), ey = vx * std::sin(full) + vy * std::cos(full);
        const double grid[3][2] = {{cx + vx, cy + vy}, {cx + hx, cy + hy}, {cx + ex, cy + ey}};
        for (const auto& g : grid) {
            double x, y;
            p.Map(g[0], g[1], x, y);
            if (!Surface->PointInWindow(x, y)) return false;
        }
        vx = ex;
        vy = ey;
        remaining -= piece;
    }
    return true;
}

void TSymbolDisplayer::DrawElements(const TSymbolRec& symbol, const TSymbolPlacement& p)
{
    double penU = symbol.PointX[0], penV = symbol.PointY[0];
    bool previousArc = false;
    // An element number of zero or below ends the chain, and the guard ends one that loops back on
    // itself.
    int n = symbol.FirstElement;
    // A chain never holds more elements than the table.
    for (int guard = 0; n != -1 && n > 0 && guard <= SymbolElementCount() && !SymbolDrawAbort(); ++guard) {
        TSymbolElementRec e{};
        if (!GetSymbolElement(n, e)) break;
        if (previousArc || e.X1 != penU || e.Y1 != penV) {
            penU = e.X1;
            penV = e.Y1;
        }
        double x1, y1;
        p.Map(penU, penV, x1, y1);
        if (e.Kind == 1) {
            double x2, y2;
            p.Map(e.X2, e.Y2, x2, y2);
            // The clip call gets copies, so the line is drawn from its full ends whatever happens
            // to the arguments.
            double a = x1, b = y1, c = x2, d = y2;
            if (Surface->ClipLineToWindow(a, b, c, d)) Surface->DrawLine(Colour, x1, y1, x2, y2);
            previousArc = false;
        } else {
            const double cx = e.CentreX, cy = e.CentreY, sweep = e.Sweep;
            // A sheared or stretched circle is no longer a circle, so DrawArc is used for
            // conformal placements only.
            if (p.Conformal && ArcFits(p, cx, cy, penU, penV, sweep)) {
                double ex, ey, mx, my;
                p.Map(e.X2, e.Y2, ex, ey);
                p.Map(cx, cy, mx, my);
                Surface->DrawArc(Colour, x1, y1, ex, ey, mx, my, sweep < 0 ? -1 : 1);
            } else {
                // Chords of 3 degrees and one of the rest.
                const double stepCos = 0.9986295348, stepSin = 0.0523359477 * (sweep < 0 ? -1 : 1);
                double vx = penU - cx, vy = penV - cy;
                double remaining = std::fabs(sweep);
                double fromX = x1, fromY = y1;
                // The radius vector is turned in grid units and each chord end mapped afterwards,
                // so shear and stretch shape the curve. A sweep of 7 gives chords of 3, 3 and 1
                // degrees; the small limit keeps a rounding rest from adding another.
                while (remaining > 1e-9) {
                    double c = stepCos, s = stepSin;
                    if (remaining < 3) {
                        const double r = remaining * M_PI / 180 * (sweep < 0 ? -1 : 1);
                        c = std::cos(r);
                        s = std::sin(r);
                    }
                    const double nx = vx * c - vy * s, ny = vx * s + vy * c;
                    vx = nx;
                    vy = ny;
                    double tx, ty;
                    p.Map(cx + vx, cy + vy, tx, ty);
                    double a = fromX, b = fromY, cc = tx, d = ty;
                    if (Surface->ClipLineToWindow(a, b, cc, d)) Surface->DrawLine(Colour, fromX, fromY, tx, ty);
                    fromX = tx;
                    fromY = ty;
                    remaining -= std::min(3.0, remaining);
                }
            }
            previousArc = true;
        }
        penU = e.X2;
        penV = e.Y2;
        n = e.NextElement;
    }
}

void TSymbolDisplayer::DrawSymbolAt(std::int32_t slotValue, double angle, double x, double y)
{
    if (!Surface) return;
    // An index beyond the plan colours leaves Colour as the caller set it.
    if (ColourIndex < PlanColourCount) Colour = PlanColours[ColourIndex];
    TSymbolRec symbol{};
    if (!GetSymbol(Symbol, symbol)) return;
    // The dot needs no grid or collected points, so it returns without touching the record's
    // count.
    if (Symbol == 1) {
        Surface->DrawDot(Colour, x, y);
        return;
    }
    // Loaded is the slot the next point goes to; a value outside 1 to 3 starts again at 1. For a
    // symbol of two points the first call stores slot 2, and the second fills it, draws and stores
    // 1.
    int slot = symbol.Loaded < 1 || symbol.Loaded > 3 ? 1 : symbol.Loaded;
    std::memcpy(symbol.Reserved + (slot - 1) * 4, &slotValue, 4);
    px_[slot - 1] = x;
    py_[slot - 1] = y;
    ++slot;
    const int points = symbol.PointCount < 1 ? 1 : symbol.PointCount;
    if (slot > points) {
        // The slot is reset before the visibility and abort tests, so a symbol that is not drawn
        // still leaves the next one starting at its first point.
        slot = 1;
        const TSymbolPlacement p = ComputeSymbolPlacement(symbol, Size, angle, px_, py_,
                                                          Surface->UnitsPerPixelY / Surface->UnitsPerPixelX);
        if (Visible(p) && !SymbolDrawAbort()) DrawElements(symbol, p);
    }
    symbol.Loaded = static_cast<std::uint8_t>(slot);
    PutSymbol(Symbol, symbol);
}

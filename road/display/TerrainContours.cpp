/*
 * Turns a triangle's three corner elevations into contour pieces and hands each to the model's
 * curve displayer. DrawTriangleContours asks ContourLevelRange for the first and last level, steps
 * through them by the contour interval, and for each level picks a pen and finds two side
 * crossings. A crossing carries the point on the side and, where there is a neighbour, a point
 * beyond it that gives the curve its direction past the side. The intervals, pens and smoothing
 * come from one global record.
 */
#include "road/display/TerrainContours.h"

#include "road/display/CorvaneTINModel.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

TerrainDisplaySettingsRecord TerrainDisplaySettings;

bool IsUSEnglishLocale()
{
    const char* name = std::getenv("LC_ALL");
    // An LC_ALL that is set but empty counts as unset, so LANG decides.
    if (!name || !*name) name = std::getenv("LANG");
    if (!name) return false;
    const std::string text(name);
    return text.rfind("en_US", 0) == 0;
}

void SetContourDefaults()
{
    TerrainDisplaySettings.LowerLimit = 0;
    if (IsUSEnglishLocale()) {
        const double foot = static_cast<double>(DistanceUnitFactor(7));
        TerrainDisplaySettings.ContourInterval = foot * 1;
        TerrainDisplaySettings.MajorInterval = foot * 5;
        TerrainDisplaySettings.UpperLimit = foot * 10000;
    } else {
        TerrainDisplaySettings.ContourInterval = 0.5;
        TerrainDisplaySettings.MajorInterval = 2.0;
        TerrainDisplaySettings.UpperLimit = 5000;
    }
}

void InitTerrainDisplaySettings()
{
    // The whole record goes back to its initialisers first because SetContourDefaults writes only
    // the limits and the two intervals.
    TerrainDisplaySettings = TerrainDisplaySettingsRecord{};
    SetContourDefaults();
}

TContourLevels ContourLevelRange(const TTriVertex& v1, const TTriVertex& v2, const TTriVertex& v3, double lower,
                                 double upper)
{
    const double I = TerrainDisplaySettings.ContourInterval;
    const double J = TerrainDisplaySettings.MajorInterval;
    const double zmin = std::min({1e20, v1.Elevation, v2.Elevation, v3.Elevation});
    const double zmax = std::max({-1e20, v1.Elevation, v2.Elevation, v3.Elevation});
    const double hi = std::min(upper, zmax);
    const double lo = std::max(lower, zmin);
    TContourLevels r;
    // Testing the intervals here keeps the divisions below from dividing by zero; a major interval
    // of zero or less therefore yields no minor levels either.
    if (hi + 0.001 < lo || I <= 0 || J <= 0) {
        r.First = 1e20;
        r.Last = -1e20;
        r.FirstMajor = 1e20;
        return r;
    }
    r.First = std::trunc(lo / I) * I;
    // trunc rounds towards zero, so a positive start can fall below lo and moves up one interval,
    // while -1.3 gives -1.0 and stays. The 0.001 keeps a level that lies only just under lo.
    if (lo - 0.001 > r.First) r.First += I;
    r.FirstMajor = std::trunc(lo / J) * J;
    if (lo - 0.001 > r.FirstMajor) r.FirstMajor += J;
    r.Last = std::trunc(hi / I) * I;
    if (hi + 0.001 > r.Last + I) r.Last += I;
    return r;
}

// Steps z down by the major interval until it reaches firstMajor or passes it: from 12 with
// interval 2, 16 ends on 12 and is major, 15.5 ends on 11.5 and is not.
bool IsMajorLevel(double firstMajor, double majorInterval, double z)
{
    double d = z;
    if (majorInterval > 0)
        while (d > firstMajor + 0.0001) d -= majorInterval;
    return std::fabs(d - firstMajor) < 0.0001;
}

TContourPen ContourPen(bool major, double z)
{
    const auto& s = TerrainDisplaySettings;
    TContourPen pen;
    const bool below = z < -0.0001;
    if (major) {
        pen.Colour = below ? s.MajorColourBelow : s.MajorColour;
        pen.Style = s.MajorLineStyle;
    } else {
        pen.Colour = below ? s.MinorColourBelow : s.MinorColour;
        pen.Style = s.MinorLineStyle;
    }
    return pen;
}

TPlanPoint EdgePointAtLevel(const TTriVertex& va, const TTriVertex& vb, double z)
{
    if (std::fabs(va.Elevation - z) < 1e-7) return TPlanPoint{va.East, va.North};
    // t is the fraction of the way from va to vb: elevations 10 and 12 with z 10.5 give 0.25.
    const double t = (va.Elevation - z) / (va.Elevation - vb.Elevation);
    return TPlanPoint{va.East + t * (vb.East - va.East), va.North + t * (vb.North - va.North)};
}

bool PointBeyondSide(const TCTMTriangle& t, int side, double z, TPlanPoint& beyond)
{
    if (t.NeighbourNumber[side - 1] == -1) return false;
    const TTriangle* n = t.Neighbour(side);
    const TTriVertex* vb = t.Vertex(NextCorner(side));
    if (!n || !vb) return false;
    // Corner a is one end of the shared side, the corner after it is taken as the other end, and d
    // is the corner off that side. As z lies between the ends, the contour leaves through b-d or,
    // failing that, va-d.
    const int a = n->IndexOfVertex(vb);
    if (a < 0) return false;
    const TTriVertex* va = n->Vertex(a);
    const TTriVertex* b = n->Vertex(a % 3 + 1);
    const TTriVertex* d = n->Vertex((a + 1) % 3 + 1);
    if (!b || !d) return false;
    const double lo = std::min(b->Elevation, d->Elevation);
    const double hi = std::max(b->Elevation, d->Elevation);
    beyond = z >= lo && z <= hi ? EdgePointAtLevel(*b, *d, z) : EdgePointAtLevel(*va, *d, z);
    return true;
}

bool SideCrossing(const TCTMTriangle& t, int side, double z, TSideCrossing& crossing)
{
    const TTriVertex* va = t.Vertex(side);
    const TTriVertex* vb = t.Vertex(NextCorner(side));
    if (!va || !vb) return false;
    while (std::fabs(z - va->Elevation) < 0.0001 || std::fabs(z - vb->Elevation) < 0.0001) z -= 0.0001;
    const double lo = std::min(va->Elevation, vb->Elevation);
    const double hi = std::max(va->Elevation, vb->Elevation);
    // A level at the upper end has been moved inside and counts as crossing; one at the lower end
    // has been moved outside and does not. A contour running along a side is thus drawn from the
    // triangle below it, not the one above.
    if (!(z > lo && z < hi)) return false;
    crossing.Point = EdgePointAtLevel(*va, *vb, z);
    if (!PointBeyondSide(t, side, z, crossing.Beyond)) crossing.Beyond = crossing.Point;
    return true;
}

bool TriangleContourSegment(const TCTMTriangle& t, double z, TSideCrossing& a, TSideCrossing& b)
{
    if (SideCrossing(t, 1, z, a)) return SideCrossing(t, 2, z, b) || SideCrossing(t, 3, z, b);
    return SideCrossing(t, 2, z, a) && SideCrossing(t, 3, z, b);
}

namespace {

void DrawContourPiece(TDQM& model, const TContourPen& pen, std::uint8_t penMode, const TSideCrossing& a,
               const TSideCrossing& b)
{
    TMapSurface* surface = model.CurrentSurface();
    if (!surface || !model.FCurveDisplayer || !model.FUDLTDisplayer) return;
    surface->SetPenWidth(1);
    surface->SetDrawMode(penMode);
    surface->SetPenStyle(pen.Style);
    model.FUDLTDisplayer->SetPenColour(static_cast<std::uint8_t>(pen.Colour));
    const double tension = TerrainDisplaySettings.Smooth ? TerrainDisplaySettings.SmoothingValue : 0;
    model.FCurveDisplayer->DrawCurveThrough(0, 0, tension, TCurvePoint{a.Point.East, a.Point.North},
                                            TCurvePoint{b.Point.East, b.Point.North},
                                            TCurvePoint{a.Beyond.East, a.Beyond.North},
                                            TCurvePoint{b.Beyond.East, b.Beyond.North});
}

}  // namespace

void DrawTriangleContours(TDQM& model, const TCTMTriangle& t, double lower, double upper, std::uint8_t penMode)
{
    if (!t.Vertex(1) || !t.Vertex(2) || !t.Vertex(3)) return;
    if (model.FUDLTDisplayer) model.FUDLTDisplayer->SetLineType(0);
    const TContourLevels levels = ContourLevelRange(*t.Vertex(1), *t.Vertex(2), *t.Vertex(3), lower, upper);
    const double I = TerrainDisplaySettings.ContourInterval;
    if (I <= 0) return;
    const bool everyView = model.Configuration() && model.Configuration()->DrawInEveryView && model.Views().size() > 1;
    // Multiplying by the step keeps rounding errors from adding up. The empty range, 1e20 to
    // -1e20, ends the loop at once.
    for (int step = 0;; ++step) {
        const double z = levels.First + step * I;
        if (!(z <= levels.Last + 0.0001)) break;
        const bool major = IsMajorLevel(levels.FirstMajor, TerrainDisplaySettings.MajorInterval, z);
        const TContourPen pen = ContourPen(major, z);
        TSideCrossing a, b;
        if (!TriangleContourSegment(t, z, a, b)) continue;
        if (everyView) {
            // The other views are drawn first and the current one is restored, so the shared call
            // below draws it last and the model keeps its view.
            TDQMView* current = model.CurrentView();
            for (const auto& view : model.Views()) {
                if (view.get() == current) continue;
                model.SetCurrentView(view.get());
                DrawContourPiece(model, pen, penMode, a, b);
            }
            model.SetCurrentView(current);
        }
        DrawContourPiece(model, pen, penMode, a, b);
    }
}

#include "road/display/EntityDisplayer.h"

#include "road/display/AnnotDisplayer.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DisplaySeams.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/PointNames.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/SymbolDisplayer.h"
#include "road/display/TextDisplayer.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The style caches shared by every displayer: the last point style number, line style key and
// text style (0: none).
struct TStyleCaches {
    int Point = 0;
    int LineKey = 0;
    int Text = 0;
};
TStyleCaches& Caches()
{
    static TStyleCaches c;
    return c;
}

constexpr double RayLimit = 0.707196781;

} // namespace

TPointLabelSwitches& PointLabelSwitches()
{
    static TPointLabelSwitches s;
    return s;
}

void TEntityDisplayer::ResetStyleCaches()
{
    Caches() = TStyleCaches{};
    PointStyleTable().Applied = 0;
    LineStyleTable().Applied = 0;
    TextStyleTable().Applied = 0;
}

TEntityDisplayer::TEntityDisplayer() = default;

int TEntityDisplayer::SelectionColour() const
{
    return DisplaySeams().SelectionColour ? DisplaySeams().SelectionColour() : 17;
}

TLineStyleRec TEntityDisplayer::SelectionLineStyle() const
{
    TLineStyleRec style{};
    if (DisplaySeams().SelectionLineStyle && DisplaySeams().SelectionLineStyle(style))
        return style;
    style = TLineStyleRec{};
    style.LineType = -1;
    style.Colour = static_cast<std::uint8_t>(SelectionColour());
    return style;
}

bool TEntityDisplayer::IsBelowLegibleSize(const TDQMSize& size) const
{
    if (DisplaySeams().SimplifiedDisplay && DisplaySeams().SimplifiedDisplay())
        return true;
    const TDQMModelConfiguration* config = Configuration();
    if (!config || !FSurface)
        return false;
    return WorldSize(*config, size.Unit, size.Value) < 5 * FSurface->UnitsPerPixelX;
}

int TEntityDisplayer::SetLineStyle(int lineStyle, std::uint8_t flags)
{
    TLineStyleRec style{};
    GetLineStyle(lineStyle, style);
    if (FSurface)
        FSurface->SetPenWidth(1);
    int colour = style.Colour;
    int key = lineStyle;
    std::int16_t lineType = style.LineType;
    if ((flags & 6) && (flags & 0x20)) {
        // The selection look: the selection line style, twice as wide.
        style = SelectionLineStyle();
        colour = style.Colour;
        lineType = style.LineType;
        if (FSurface)
            FSurface->SetPenWidth(2);
        key = -1;
    } else if (flags & 0x10) {
        colour = style.Colour == 3 ? SelectionColour() : 3;
        if (FSurface)
            FSurface->SetPenWidth(2);
        key = -2;
    }
    if (FPen) {
        FPen->SetPenColour(static_cast<std::uint8_t>(colour));
        if (FSurface)
            FSurface->SetPenStyle(0);
        if (lineType < 0) {
            FPen->SetLineType(0);
        } else if (key != Caches().LineKey) {
            const TDQMModelConfiguration* config = Configuration();
            if (config) {
                FPen->SetPatternLength(WorldSize(*config, style.PatternLength.Unit, style.PatternLength.Value));
                FPen->SetPatternWidth(WorldSize(*config, style.PatternSize.Unit, style.PatternSize.Value));
            }
            PatternTooSmall = IsBelowLegibleSize(style.PatternLength) && IsBelowLegibleSize(style.PatternSize);
            FPen->SetLineType(PatternTooSmall ? 0 : lineType - 1);
        }
    }
    Caches().LineKey = key;
    return colour;
}

int TEntityDisplayer::SetPointStyle(int pointStyle)
{
    if (pointStyle == -1)
        pointStyle = GetDefaultPointStyle();
    if (pointStyle != Caches().Point) {
        Caches().Point = pointStyle;
        TPointStyleRec style{};
        GetPointStyle(pointStyle, style);
        if (FSurface)
            FSurface->SetPenWidth(1);
        TSymbolRec symbol{};
        const bool known = style.Symbol != 0 && GetSymbol(style.Symbol, symbol);
        int number = style.Symbol;
        if (known && symbol.PointCount == 1 && IsBelowLegibleSize(style.SymbolSize))
            number = 1;
        const TDQMModelConfiguration* config = Configuration();
        const double size = config ? WorldSize(*config, style.SymbolSize.Unit, style.SymbolSize.Value) : 0;
        TSymbolRec now{};
        const bool nowKnown = number != 0 && GetSymbol(number, now);
        if (FSymbolDisplayer) {
            FSymbolDisplayer->SetSymbol(number);
            FSymbolDisplayer->ColourIndex = style.Colour;
            FSymbolDisplayer->Colour = style.Colour >= 1 && style.Colour <= PlanColourCount
                                           ? PlanColours[static_cast<std::size_t>(style.Colour - 1)]
                                           : PlanColours[0];
            if (number != 1)
                FSymbolDisplayer->Size = size;
        }
        SymbolSize = size;
        StyleValue = style.SymbolValue;
        SymbolNumber = static_cast<std::uint8_t>(number);
        SymbolPointCount = nowKnown ? now.PointCount : 0;
    }
    return SymbolPointCount;
}

void TEntityDisplayer::DrawEntity(int kind, std::int32_t, const void* record, bool erase)
{
    DrawEntity(kind, record, true, erase, 0);
}

void TEntityDisplayer::DrawEntity(int kind, const void* record, bool extras, bool erase, int skipVisibility)
{
    TDQMModelConfiguration* config = Configuration();
    if (!config || config->SuspendDrawing || !record)
        return;
    TDQM* model = config->Owner;
    if (model && model->Views().empty())
        return;
    if (model && config->DrawInEveryView && model->Views().size() > 1) {
        TDQMView* current = model->CurrentView();
        std::vector<TDQMView*> views;
        for (const auto& v : model->Views())
            views.push_back(v.get());
        for (TDQMView* v : views) {
            if (v == current)
                continue;
            model->SetCurrentView(v);
            ResetStyleCaches();
            DrawInView(kind, record, extras, erase, skipVisibility);
        }
        model->SetCurrentView(current);
    }
    ResetStyleCaches();
    DrawInView(kind, record, extras, erase, skipVisibility);
}

bool TEntityDisplayer::Usable(const TPointRecord& p) const
{
    double x, y;
    PointXY(p, x, y);
    return x != NullValue && y != NullValue;
}

void TEntityDisplayer::PointXY(const TPointRecord& p, double& x, double& y) const
{
    const TDQMModelConfiguration* config = Configuration();
    const int xk = config ? config->XKind : 0, yk = config ? config->YKind : 1;
    x = xk < 5 ? p.Coords[xk] : NullValue;
    y = yk < 5 ? p.Coords[yk] : NullValue;
}

bool TEntityDisplayer::ReadPoint(std::int32_t id, TPointRecord& p)
{
    // Points of either table: the road's lines, arcs and curves join CAD points (negative ids).
    if (!FEntityManager || id == 0 || id > FEntityManager->Count(ekPoint) || -id > FEntityManager->Count(ekCadPoint))
        return false;
    FEntityManager->GetPointRecord(id, p);
    return Usable(p);
}

void TEntityDisplayer::DrawInView(int kind, const void* record, bool extras, bool erase, int skipVisibility)
{
    if (!FSurface)
        return;
    const auto& header = *static_cast<const TEntityHeader*>(record);
    TPointRecord p1{}, p2{}, c{};
    switch (kind) {
    case ekRay:
        if (!ReadPoint(static_cast<const TRayRecord*>(record)->Point, p1))
            return;
        break;
    case ekPoint:
        if (!Usable(*static_cast<const TPointRecord*>(record)))
            return;
        break;
    case ekLine:
    case ekArc: {
        const auto* l = static_cast<const TLineRecord*>(record);
        if (!ReadPoint(l->Point1, p1) || !ReadPoint(l->Point2, p2))
            return;
        if (kind == ekArc && !ReadPoint(static_cast<const TArcRecord*>(record)->Centre, c))
            return;
        break;
    }
    case ekCurve: {
        const auto* r = static_cast<const TCurveRecord*>(record);
        if (!ReadPoint(r->Point1, p1) || !ReadPoint(r->Point2, p2))
            return;
        break;
    }
    default:
        break;
    }
    bool visible = false;
    if (!erase) {
        visible = FLayerManager ? FLayerManager->IsSetVisible(std::abs(header.Layer)) : true;
        if (static_cast<int>(visible) == skipVisibility)
            return;
    }
    if (!KeepPenMode)
        FSurface->SetDrawMode(visible ? dmCopy : dmErase);
    switch (kind) {
    case ekRay:
        DrawRay(*static_cast<const TRayRecord*>(record));
        DrawLineEnd(p1, erase);
        break;
    case ekList: {
        const auto& list = *static_cast<const TListRecord*>(record);
        if (list.ShapeCode == 0 && FHatchingDisplayer) {
            SetLineStyle(list.H.Style, 0);
            if (auto* h = dynamic_cast<THatchingDisplayer*>(FHatchingDisplayer))
                h->DrawArea(list);
        } else if (list.ShapeCode == 3 && FSlopeLotManager) {
            SetLineStyle(list.H.Style, 0);
            FSlopeLotManager->DrawSlopeLot(list);
        }
        break;
    }
    case ekPoint: {
        const auto& p = *static_cast<const TPointRecord*>(record);
        double x, y;
        PointXY(p, x, y);
        if ((ShowPoints || p.FirstUser.Kind == ekNone) && FSurface->PointNearWindow(x, y, 100))
            DrawPoint(p, extras, erase);
        break;
    }
    case ekLine: {
        SetLineStyle(header.Style, header.Flags);
        DrawStraight(p1, p2, header.Flags);
        DrawLineEnd(p1, erase);
        DrawLineEnd(p2, erase);
        break;
    }
    case ekCurve: {
        const auto& r = *static_cast<const TCurveRecord*>(record);
        SetLineStyle(header.Style, header.Flags);
        const TDQMModelConfiguration* config = Configuration();
        if (config && r.AxisSlot1 == config->XKind && r.AxisSlot2 == config->YKind && FCurveDisplayer) {
            FCurveDisplayer->DrawCurve(r);
        } else {
            DrawStraight(p1, p2, header.Flags);
        }
        DrawLineEnd(p1, erase);
        DrawLineEnd(p2, erase);
        break;
    }
    case ekArc:
        DrawArc(*static_cast<const TArcRecord*>(record));
        DrawLineEnd(p1, erase);
        DrawLineEnd(p2, erase);
        break;
    case ekText: {
        const auto& t = *static_cast<const TTextRecord*>(record);
        const TDQMModelConfiguration* config = Configuration();
        if (config && t.AxisSlot1 == config->XKind && t.AxisSlot2 == config->YKind && FTextDisplayer) {
            TTextRecord copy = t;
            if (copy.H.Flags & 0x10)
                copy.Colour = static_cast<std::uint8_t>(copy.Colour == 3 ? SelectionColour() : 3);
            FTextDisplayer->DrawText(copy);
        }
        break;
    }
    default:
        if (kind >= ekFirstPlugin && kind <= ekLastPlugin && FPluginManager)
            if (TDQMPlugin* plugin = FPluginManager->FindByKind(kind))
                plugin->DrawEntity(FSurface, *static_cast<const TPluginRecord*>(record));
        break;
    }
    FSurface->SetPenWidth(1);
}

void TEntityDisplayer::DrawStraight(const TPointRecord& a, const TPointRecord& b, std::uint8_t flags)
{
    double x1, y1, x2, y2;
    PointXY(a, x1, y1);
    PointXY(b, x2, y2);
    if (!FSurface->ClipLineToWindow(x1, y1, x2, y2) || !FPen)
        return;
    if (flags & 1) {
        FPen->MoveTo(x2, y2);
        FPen->LineTo(x1, y1);
    } else {
        FPen->MoveTo(x1, y1);
        FPen->LineTo(x2, y2);
    }
    FPen->EndRun();
}

void TEntityDisplayer::DrawRay(const TRayRecord& r)
{
    SetLineStyle(r.H.Style, r.H.Flags);
    TPointRecord p{};
    if (!ReadPoint(r.Point, p) || !FPen)
        return;
    double px, py;
    PointXY(p, px, py);
    double ox, oy, lx, ly;
    FSurface->GetWindow(ox, oy, lx, ly);
    const double s = std::sin(r.Direction * PlanPi / 180), c = std::cos(r.Direction * PlanPi / 180);
    const int xd = FSurface->XAxesDirection(), yd = FSurface->YAxesDirection();
    double fx, fy;
    if (std::fabs(s) >= RayLimit) {
        fx = s >= 0 ? lx : ox;
        fy = py + c * (fx - px) / s * yd;
    } else {
        fy = c >= 0 ? ly : oy;
        fx = px + s * (fy - py) / c * xd;
    }
    double ax = fx, ay = fy, bx = px, by = py;
    if (FSurface->ClipLineToWindow(ax, ay, bx, by)) {
        FPen->MoveTo(fx, fy);
        FPen->LineTo(px, py);
        FPen->EndRun();
    }
}

void TEntityDisplayer::DrawArc(const TArcRecord& r)
{
    TPointRecord a{}, b{}, c{};
    if (!ReadPoint(r.Point1, a) || !ReadPoint(r.Point2, b) || !ReadPoint(r.Centre, c))
        return;
    double x1, y1, x2, y2, cx, cy;
    PointXY(a, x1, y1);
    PointXY(b, x2, y2);
    PointXY(c, cx, cy);
    const TDQMModelConfiguration* config = Configuration();
    const bool planAxes = config && config->XKind == 0 && config->YKind == 1;
    const bool same = x1 == x2 && y1 == y2;
    // An arc drawn only in the section axes (the template drawing's) has no plan position: its
    // centre is then the one it has in the view.
    const auto placed = [](const TPointRecord& p) { return p.Coords[0] != NullValue && p.Coords[1] != NullValue; };
    if (!planAxes && !same && placed(a) && placed(b) && placed(c)) {
        // In a section view the centre keeps its distance and bearing from the chord's middle.
        const double mx = (a.Coords[0] + b.Coords[0]) / 2, my = (a.Coords[1] + b.Coords[1]) / 2;
        double bearing, distance;
        XYToPolar(my, mx, c.Coords[1], c.Coords[0], bearing, distance);
        const double sx = (x1 + x2) / 2, sy = (y1 + y2) / 2;
        double n, e;
        PolarToXY(sy, sx, bearing, distance, n, e);
        cx = e, cy = n;
    }
    SetLineStyle(r.H.Style, r.H.Flags);
    double sweep = 360;
    if (!same || r.Point1 != r.Point2) {
        double d1, b1, d2, b2;
        DistanceAndBearing(cx, cy, x1, y1, d1, b1);
        DistanceAndBearing(cx, cy, x2, y2, d2, b2);
        sweep = b1 - b2;
        if (sweep < 0)
            sweep += 360;
        if ((r.H.Flags & 1) != (r.Sense & 1))
            sweep -= 360;
        if (same && r.Point1 != r.Point2 && sweep == 0)
            sweep = 360;
    }
    if (!FPen)
        return;
    FPen->MoveTo(x1, y1);
    FPen->DrawArc(sweep, cx, cy, x2, y2, x1, y1);
    FPen->EndRun();
}

void TEntityDisplayer::DrawLineEnd(const TPointRecord& p, bool erase)
{
    if (!ShowPoints)
        return;
    double x, y;
    PointXY(p, x, y);
    const bool visible = FLayerManager ? FLayerManager->IsSetVisible(std::abs(p.H.Layer)) : true;
    if (!visible || !FSurface->PointInWindow(x, y))
        return;
    DrawPoint(p, false, erase);
}

void TEntityDisplayer::DrawPoint(TPointRecord p, bool extras, bool erase)
{
    const int n = SetPointStyle(p.H.Style);
    double x, y;
    PointXY(p, x, y);
    if (n == 0)
        return;
    if (n == 1) {
        DrawPointAlone(p, x, y, extras, erase);
        return;
    }
    // A symbol drawn through several points: its style names them. Without all of them the
    // point is drawn alone in the default point style.
    TPointStyleRec style{};
    GetPointStyle(p.H.Style == -1 ? GetDefaultPointStyle() : p.H.Style, style);
    const int count = std::min(n, 6);
    bool complete = FEntityManager != nullptr;
    for (int i = 0; i < count && complete; ++i)
        complete = FEntityManager->EntityExists(style.PointIds[i]) != 0;
    if (!complete) {
        p.H.Style = static_cast<decltype(p.H.Style)>(GetDefaultPointStyle());
        SetPointStyle(p.H.Style);
        DrawPointAlone(p, x, y, extras, erase);
        return;
    }
    // The symbol displayer counts the points it was given in the symbol's record; a set of which
    // a point could not be placed must not shift the next set, so every set starts at its first.
    if (FSymbolDisplayer) {
        TSymbolRec symbol{};
        if (GetSymbol(FSymbolDisplayer->Symbol, symbol) && symbol.Loaded != 1) {
            symbol.Loaded = 1;
            PutSymbol(FSymbolDisplayer->Symbol, symbol);
        }
    }
    for (int i = 0; i < count; ++i) {
        TPointRecord q{};
        if (style.PointIds[i] == p.Id)
            q = p;
        else
            FEntityManager->GetPointRecord(style.PointIds[i], q);
        if (!Usable(q))
            continue;
        double qx, qy;
        PointXY(q, qx, qy);
        DrawPointAlone(q, qx, qy, extras, erase);
    }
}

void TEntityDisplayer::DrawPointAlone(const TPointRecord& p, double x, double y, bool extras, bool erase)
{
    if (FSymbolDisplayer) {
        FSymbolDisplayer->Surface = FSurface;
        FSymbolDisplayer->DrawSymbolAt(p.Id, StyleValue, x, y);
    }
    const TPointLabelSwitches& sw = PointLabelSwitches();
    if (sw.Any()) {
        std::vector<std::string> lines;
        auto trimRight = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        if (sw.TableName && p.Id > 0 && FPointNames) {
            std::string name = FPointNames->PointName(p.Id);
            if (name.size() > 14)
                name.resize(14);
            if (!name.empty())
                lines.push_back(name);
        }
        if (sw.Elevation && p.Coords[2] != NullValue) {
            const std::string e = trimRight(FloatToStrFixed(2, p.Coords[2]));
            if (!e.empty())
                lines.push_back(e);
        }
        if (sw.OwnName) {
            const std::string own = trimRight(PointName(p));
            if (!own.empty())
                lines.push_back(own);
        }
        const int yd = FSurface->YAxesDirection(), xd = FSurface->XAxesDirection();
        const double h = 8 * FSurface->UnitsPerPixelY;
        const double n = static_cast<double>(lines.size());
        double ly = y + 0.5 * n * 1.2 * h * yd;
        const double lx = x + (8 * FSurface->UnitsPerPixelX * xd + SymbolSize) / 2;
        const TColor colour = sw.LabelColour >= 1 && sw.LabelColour <= PlanColourCount
                                  ? PlanColours[static_cast<std::size_t>(sw.LabelColour - 1)]
                                  : PlanColours[0];
        for (const std::string& line : lines) {
            FSurface->DrawSmallText(line, colour, lx, ly);
            ly -= 1.2 * h * yd;
        }
    }
    const bool selected = (p.H.Flags & 6) != 0;
    if (extras && p.H.TextStyle != GetDefaultTextStyle() && p.H.TextStyle > 0) {
        TTextStyleRec ts{};
        GetTextStyle(p.H.TextStyle, ts);
        const bool small = IsBelowLegibleSize(ts.Height);
        if (selected || small)
            DrawAnnotationBox(ts.Colour, p, erase);
        if (!small && FAnnotDisplayer)
            FAnnotDisplayer->DrawPointAnnotation(p, p.H.TextStyle, SymbolNumber, 0, x, y);
    }
    const auto colourOf = [](int number) {
        return number >= 1 && number <= PlanColourCount ? PlanColours[static_cast<std::size_t>(number - 1)]
                                                        : PlanColours[0];
    };
    if (selected) {
        FSurface->DrawSmallBox(colourOf(SelectionColour()), x, y);
    } else if (p.H.Flags & 0x10) {
        TPointStyleRec style{};
        GetPointStyle(p.H.Style == -1 ? GetDefaultPointStyle() : p.H.Style, style);
        FSurface->DrawCross(colourOf(style.Colour == 3 ? SelectionColour() : 3), x, y);
    }
}

void TEntityDisplayer::DrawBox(int colour, double angle, double x1, double y1, double x2, double y2, double cx,
                               double cy)
{
    if (!FSurface)
        return;
    const TColor c = colour >= 1 && colour <= PlanColourCount ? PlanColours[static_cast<std::size_t>(colour - 1)]
                                                              : PlanColours[0];
    double xs[4] = {x1, x1, x2, x2}, ys[4] = {y1, y2, y2, y1};
    const double a = angle * PlanPi / 180;
    const double s = std::sin(a), co = std::cos(a);
    const int xd = FSurface->XAxesDirection(), yd = FSurface->YAxesDirection();
    for (int i = 0; i < 4; ++i) {
        const double dx = (xs[i] - cx) * xd, dy = (ys[i] - cy) * yd;
        xs[i] = cx + (dx * co + dy * s) * xd;
        ys[i] = cy + (-dx * s + dy * co) * yd;
    }
    for (int i = 0; i < 4; ++i)
        FSurface->DrawLine(c, xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]);
}

void TEntityDisplayer::DrawAnnotationBox(int colour, const TPointRecord& point, bool erase)
{
    const TDQMModelConfiguration* config = Configuration();
    if (!config || config->SuspendDrawing || !FAnnotDisplayer || !FSurface)
        return;
    TAnnotLayout layout;
    if (!FAnnotDisplayer->ComputeAnnotation(ekPoint, &point, layout, false) || layout.Lines.empty())
        return;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const TAnnotLine& l : layout.Lines) {
        minX = std::min({minX, l.LabelX, l.ValueX}), maxX = std::max({maxX, l.LabelX, l.ValueX});
        minY = std::min({minY, l.LabelY, l.ValueY}), maxY = std::max({maxY, l.LabelY + layout.Height, l.ValueY + layout.Height});
    }
    const bool selected = (point.H.Flags & 6) != 0;
    const std::uint8_t mode = FSurface->GetDrawMode();
    const int style = FSurface->GetPenStyle();
    if (selected) {
        FSurface->SetPenStyle(2);
        colour = SelectionColour();
    }
    if (erase)
        FSurface->SetDrawMode(dmErase);
    DrawBox(colour, 0, minX, minY, maxX, maxY, layout.AnchorX, layout.AnchorY);
    FSurface->SetDrawMode(mode);
    FSurface->SetPenStyle(style);
}

void TEntityDisplayer::ShowPointMark(const TPointRecord& point)
{
    TDQMModelConfiguration* config = Configuration();
    if (!config || config->SuspendDrawing)
        return;
    if (FLayerManager && !FLayerManager->IsSetVisible(std::abs(point.H.Layer)))
        return;
    if (!Usable(point))
        return;
    double x, y;
    PointXY(point, x, y);
    const bool selected = (point.H.Flags & 6) != 0;
    const int sc = SelectionColour();
    const TColor colour = sc >= 1 && sc <= PlanColourCount ? PlanColours[static_cast<std::size_t>(sc - 1)]
                                                           : PlanColours[0];
    auto draw = [&](TMapSurface* s) {
        if (!s || !s->PointInWindow(x, y))
            return;
        s->SetDrawMode(selected ? dmCopy : dmErase);
        s->DrawSmallBox(colour, x, y);
        s->SetDrawMode(dmCopy);
    };
    TDQM* model = config->Owner;
    if (!model) {
        draw(FSurface);
        return;
    }
    for (const auto& v : model->Views())
        draw(v->Surface);
}

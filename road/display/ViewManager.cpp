/*
 * Moves the window of a map surface, either to a given rectangle or round everything visible.
 * ComputeExtents gathers one box, in the configured pair of axes, from surfaces, background
 * picture, entity tables and plugins, and ZoomExtents fits the surface to it. Without a
 * configuration or entity manager the box stays empty; without a layer manager every layer counts
 * as visible. The pick tolerance depends on the surface's scale, so it is refreshed after the
 * window is set.
 */
#include "road/display/ViewManager.h"

#include "road/display/ArcRoutines.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DQMStandIns.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double ViewMargin = 0.05;

bool IsNullCorner(double v) { return v == NullValue; }

// Feet (0) and US survey feet (7): symbol sizes are divided by the foot factor.
bool DistanceInFeet()
{
    // The mask drops bit 7, so a code of 0x87 counts as 7 too.
    const int units = GetDistanceUnits() & 0x7F;
    return units == 0 || units == 7;
}

} // namespace

void TExtentsBox::Add(double x1, double y1, double x2, double y2)
{
    // Corners may come in any order. The box starts inverted, at 1e37 and -1e37, so the first
    // corners added replace all four limits.
    MinX = std::min({MinX, x1, x2});
    MinY = std::min({MinY, y1, y2});
    MaxX = std::max({MaxX, x1, x2});
    MaxY = std::max({MaxY, y1, y2});
    Found = true;
}

TViewManager::TViewManager()
{
    FOnBeforeExtents = [] {};
}

void TViewManager::UpdatePickTolerance()
{
    if (!Configuration())
        return;
    Configuration()->PickTolerance = FSurface ? 5 * FSurface->UnitsPerPixelX : 1.0;
}

void TViewManager::ClearZoomHistory()
{
    if (FSurface)
        FSurface->ClearViewHistory();
}

bool TViewManager::CanZoomPrevious() const { return FSurface && FSurface->HasViewHistory(); }

void TViewManager::Redraw()
{
    if (FDisplay)
        FDisplay->Redraw();
}

TExtentsBox TViewManager::ComputeExtents()
{
    TExtentsBox box;
    TDQMModelConfiguration* config = Configuration();
    if (!config || !FEntityManager)
        return box;
    const int xk = config->XKind, yk = config->YKind;
    // Axes 0 and 1 make the plan view. Surface extents, true arc extents and hatched areas are
    // gathered there alone; in other views arcs give their end points.
    const bool plan = xk == 0 && yk == 1;
    if (plan && FSurfaceManager && FSurfaceManager->SurfacesLoaded()) {
        double a, b, c, d;
        if (FSurfaceManager->GetExtents(a, b, c, d))
            box.Add(a, b, c, d);
    }
    double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    if (FLayerDisplayer && FLayerDisplayer->BackgroundPicture(p1, p2, p3, p4))
        box.Add(p1, p2, p3, p4);

    TEntityManager& store = *FEntityManager;
    auto visible = [&](const TEntityHeader& h) {
        // The sign of Layer is dropped, so a negative number is looked up as the same layer.
        return !FLayerManager || FLayerManager->IsSetVisible(std::abs(h.Layer));
    };
    auto anyOn = [&](int kind) { return !FLayerManager || FLayerManager->AnyEntityOnLayers(kind, lfVisible); };
    auto pointAt = [&](std::int32_t id, double& x, double& y) {
        // Id 0 is treated as no point. Negative ids are let through, since the second point table
        // is addressed by them. When a coordinate is null the result is false, though x and y have
        // been written.
        if (id == 0 || store.EntityExists(id) == 0)
            return false;
        TPointRecord p;
        store.GetPointRecord(id, p);
        x = p.Coords[xk], y = p.Coords[yk];
        return !IsNullCorner(x) && !IsNullCorner(y);
    };
    auto addPoint = [&](std::int32_t id) {
        // The point's own layer is not tested: a visible line keeps its ends in the box even when
        // the points are on a hidden layer.
        double x, y;
        if (pointAt(id, x, y))
            box.AddPoint(x, y);
    };
    const bool feet = DistanceInFeet();
    const double foot = static_cast<double>(GetFootFactor());

    // Points of both tables, grown by half their symbol.
    if (anyOn(ekPoint)) {
        auto addSymbolPoint = [&](std::int32_t id) {
            TPointRecord p;
            store.GetPointRecord(id, p);
            if (p.H.FreeLink != 0 || !visible(p.H))
                return;
            const double x = p.Coords[xk], y = p.Coords[yk];
            if (IsNullCorner(x) || IsNullCorner(y))
                return;
            double half = 0;
            TPointStyleRec style{};
            GetPointStyle(p.H.Style, style);
            // Symbol 1 and sizes in unit 2 add no margin; such a point goes in as a box of zero
            // size.
            if (style.Symbol != 1 && style.SymbolSize.Unit != 2) {
                half = WorldSize(*config, style.SymbolSize.Unit, style.SymbolSize.Value) / 2;
                if (feet && foot > 0)
                    half /= foot;
            }
            box.Add(x - half, y - half, x + half, y + half);
        };
        for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id)
            addSymbolPoint(id);
        for (std::int32_t id = 1; id <= store.Count(ekCadPoint); ++id)
            addSymbolPoint(-id);
    }
    // anyOn lets a whole table be skipped before its records are read; after that a record must be
    // live and on a visible layer to reach f.
    auto eachLive = [&](int kind, auto&& f) {
        if (!anyOn(kind))
            return;
        for (std::int32_t id = 1; id <= store.Count(kind); ++id) {
            if (!store.IsLive(kind, id))
                continue;
            TEntityBuffer b;
            store.GetEntity(kind, id, b.Bytes);
            if (visible(b.Header()))
                f(b);
        }
    };
    eachLive(ekLine, [&](TEntityBuffer& b) {
        addPoint(b.As<TLineRecord>().Point1);
        addPoint(b.As<TLineRecord>().Point2);
    });
    eachLive(ekRay, [&](TEntityBuffer& b) { addPoint(b.As<TRayRecord>().Point); });
    eachLive(ekArc, [&](TEntityBuffer& b) {
        const auto& a = b.As<TArcRecord>();
        double cx, cy, sx, sy, ex, ey;
        // All three points must be found; a plan arc lacking one adds nothing, as the other branch
        // serves the remaining views only.
        if (plan && pointAt(a.Centre, cx, cy) && pointAt(a.Point1, sx, sy) && pointAt(a.Point2, ex, ey)) {
            const bool agree = !FSurface || FSurface->XAxesDirection() == FSurface->YAxesDirection();
            double x1, y1, x2, y2;
            ArcExtents(a.Sense != 0, agree, x1, y1, x2, y2, cx, cy, sx, sy, ex, ey);
            box.Add(x1, y1, x2, y2);
        } else if (!plan) {
            addPoint(a.Point1);
            addPoint(a.Point2);
        }
    });
    eachLive(ekCurve, [&](TEntityBuffer& b) {
        const auto& c = b.As<TCurveRecord>();
        // The corners start as null values, and the box is taken only when all four have been
        // replaced. A curve defined on another pair of axes, or left without an answer, falls back
        // to its two end points.
        double x1 = NullValue, y1 = NullValue, x2 = NullValue, y2 = NullValue;
        if (FCurveDisplayer && c.AxisSlot1 == xk && c.AxisSlot2 == yk)
            FCurveDisplayer->CurveExtent(c, x1, y1, x2, y2);
        if (!IsNullCorner(x1) && !IsNullCorner(y1) && !IsNullCorner(x2) && !IsNullCorner(y2)) {
            box.Add(x1, y1, x2, y2);
        } else {
            addPoint(c.Point1);
            addPoint(c.Point2);
        }
    });
    eachLive(ekText, [&](TEntityBuffer& b) {
        if (!FTextDisplayer)
            return;
        double x1 = NullValue, y1 = NullValue, x2 = NullValue, y2 = NullValue;
        FTextDisplayer->GetTextExtent(b.As<TTextRecord>(), x1, y1, x2, y2);
        if (!IsNullCorner(x1) && !IsNullCorner(y1) && !IsNullCorner(x2) && !IsNullCorner(y2))
            box.Add(x1, y1, x2, y2);
    });
    if (plan) {
        // Hatched areas: the box of their members' points.
        eachLive(ekList, [&](TEntityBuffer& b) {
            const auto& l = b.As<TListRecord>();
            // i counts from 0 while GetVertex is given ordinals from 1; a negative FirstMember
            // skips the list. Members other than live lines add nothing here.
            for (int i = 0; i < l.MemberCount && l.FirstMember >= 0; ++i) {
                const TListMember m = GetVertex(store.MemberTable(), l, i + 1);
                if (m.Kind == ekLine && store.IsLive(ekLine, m.Id)) {
                    TLineRecord line{};
                    store.GetEntity(ekLine, m.Id, &line);
                    addPoint(line.Point1);
                    addPoint(line.Point2);
                }
            }
        });
    }
    if (FPluginManager) {
        for (int i = 0; i < FPluginManager->PluginCount(); ++i) {
            TDQMPlugin* plugin = FPluginManager->Plugin(i);
            if (!anyOn(plugin->Kind()))
                continue;
            for (std::int32_t id = 1; id <= plugin->RecordCount(); ++id) {
                TPluginRecord r{};
                plugin->GetEntityRecord(id, r);
                if (r.H.FreeLink != 0 || !visible(r.H))
                    continue;
                double x1 = NullValue, y1 = NullValue, x2 = NullValue, y2 = NullValue;
                plugin->GetEntityExtents(r, x1, y1, x2, y2);
                if (!IsNullCorner(x1) && !IsNullCorner(y1) && !IsNullCorner(x2) && !IsNullCorner(y2))
                    box.Add(x1, y1, x2, y2);
            }
        }
    }
    return box;
}

void TViewManager::ZoomExtents(bool force, bool redraw)
{
    if (!FSurface)
        return;
    if (FOnBeforeExtents)
        FOnBeforeExtents();
    // Kept from before the change, so that an unforced call that leaves origin and scale as they
    // were skips the tolerance update and the redraw.
    const double originX = FSurface->OriginX, originY = FSurface->OriginY, scale = FSurface->Scale();
    PushCursor(0);
    TExtentsBox box = ComputeExtents();
    PopCursor();
    // An empty box leaves the window and tolerance alone and skips the after-hook, though the
    // before-hook has already run.
    if (!box.Found) {
        if (redraw)
            Redraw();
        return;
    }
    // Widens a narrow box about its middle, so that a single point gets a width too: 100.0 to
    // 100.4 becomes 99.5 to 100.9.
    if (box.MaxX - box.MinX < 1) {
        box.MinX -= 0.5;
        box.MaxX += 0.5;
    }
    double x1 = box.MinX, y1 = box.MinY, x2 = box.MaxX, y2 = box.MaxY;
    FSurface->FitWindow(x1, y1, x2, y2);
    FSurface->SetWindow(x1, y1, x2, y2, ViewMargin);
    if (force || FSurface->OriginX != originX || FSurface->OriginY != originY || FSurface->Scale() != scale) {
        UpdatePickTolerance();
        if (redraw)
            Redraw();
    }
    if (FOnAfterExtents)
        FOnAfterExtents();
}

void TViewManager::SetViewWindow(bool margin, bool redraw, double x1, double y1, double x2, double y2)
{
    if (IsNullCorner(x1) || IsNullCorner(y1) || IsNullCorner(x2) || IsNullCorner(y2) || !FSurface)
        return;
    FSurface->FitWindow(x1, y1, x2, y2);
    FSurface->SetWindow(x1, y1, x2, y2, margin ? ViewMargin : 0);
    // Unlike ZoomExtents, this runs no hooks and makes no comparison with the old window, so the
    // tolerance is updated on every accepted call.
    UpdatePickTolerance();
    if (redraw)
        Redraw();
}

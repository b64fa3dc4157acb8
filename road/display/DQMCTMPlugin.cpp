/*
 * Keeps terrain models and polylines as plug-in entities of the display model. Loading a terrain
 * file fills the model and then a private index of its triangles, which height queries and drawing
 * search for candidates. A new entity's object goes into the plug-in's table, its record takes the
 * handle and a layer set, and the record is stored and entered in the model's quad tree. Lookups
 * go back from a tree match through the record's handle to the object. The plug-ins must be
 * registered first, as they are found by class.
 */
#include "road/display/DQMCTMPlugin.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/MessageBoxes.h"
#include "road/display/QuadTree.h"
#include "road/display/TerrainContours.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Bit 8 of the pick filter, surface triangles, the one kind the private index holds.
constexpr std::int32_t CtmTriangleKindMask = 256;
constexpr unsigned CtmFileUnreadableText = 23931;

}  // namespace

const std::array<std::uint32_t, 256>& TerrainGreyTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Entries below 25 are raised to 25, so the darkest terrain is not pure black. The
            // same byte fills all three channels: entry 100 gives 0x646464.
            const std::uint32_t g = std::max<std::uint32_t>(25, i);
            t[i] = g | (g << 8) | (g << 16);
        }
        return t;
    }();
    return table;
}

// ---- The triangle index ----

void TDQMCTMQuadTree::Build(TCorvaneTINModel* model)
{
    // The tree keeps the model's address and triangle positions, not copies. It has to be built
    // again when the triangle list changes, and the model must outlive its use.
    model_ = model;
    stamps_.assign(model ? static_cast<std::size_t>(model->Triangles().Count()) : 0u, 0);
    // The extents come from the header, so the header must be computed before this call.
    if (model)
        Rebuild(model->Header.MinEast, model->Header.MinNorth, model->Header.MaxEast, model->Header.MaxNorth);
}

void TDQMCTMQuadTree::Rebuild(double minEast, double minNorth, double maxEast, double maxNorth)
{
    Reset();
    if (!model_ || model_->Triangles().Count() == 0) return;
    SetExtent(minEast, minNorth, maxEast, maxNorth);
    for (int i = 0; i < model_->Triangles().Count(); ++i) {
        const TTriangle* t = model_->Triangles().Items(i);
        // The box starts inside out, so the first corner sets all four sides.
        TQuadBox box{1e100, 1e100, -1e100, -1e100};
        bool complete = true;
        for (int j = 1; j <= 3; ++j) {
            const TTriVertex* v = t->Vertex(j);
            if (!v) {
                complete = false;
                break;
            }
            box.Min1 = std::min(box.Min1, v->East);
            box.Min2 = std::min(box.Min2, v->North);
            box.Max1 = std::max(box.Max1, v->East);
            box.Max2 = std::max(box.Max2, v->North);
        }
        // A triangle of a damaged file without all its corners is not indexed.
        if (!complete) continue;
        std::uint32_t cells[4];
        const int n = CellsOfBox(box, cells);
        // A triangle that spans several cells gets one entry in each of them, all with the same
        // index.
        for (int c = 0; c < n; ++c) InsertCellEntry(cells[c], ekTriangle, i);
    }
}

TTriangle* TDQMCTMQuadTree::TriangleOf(std::int32_t index) const
{
    // Indexes count from 0 here, unlike the entity ids, which start at 1. An index out of range
    // gives null.
    return model_ && index >= 0 && index < model_->Triangles().Count() ? model_->Triangles().Items(index) : nullptr;
}

bool TDQMCTMQuadTree::HitTriangle(const void*, double east, double north)
{
    // The record passed in carries no geometry. The triangle is the one ReadEntity was last asked
    // for, so this test has to follow the read of the same candidate.
    const TTriangle* t = TriangleOf(lastHit_);
    return t && t->Contains(east, north);
}

void TDQMCTMQuadTree::ReadEntity(int, std::int32_t index, void* buffer)
{
    // Triangles have no stored records. A zeroed one is made up for the tree, with the triangle's
    // query stamp as its sole content, and the caller's buffer must hold a full triangle record.
    TEntityBuffer b{};
    if (index >= 0 && static_cast<std::size_t>(index) < stamps_.size())
        b.Header().QueryStamp = stamps_[static_cast<std::size_t>(index)];
    lastHit_ = index;
    std::memcpy(buffer, b.Bytes, static_cast<std::size_t>(EntityRecordSize(ekTriangle)));
}

void TDQMCTMQuadTree::WriteEntity(int, std::int32_t index, const void* record)
{
    if (index < 0 || static_cast<std::size_t>(index) >= stamps_.size()) return;
    TEntityHeader h;
    std::memcpy(&h, record, sizeof h);
    // The stamp is all that is kept; other changes to the record are dropped.
    stamps_[static_cast<std::size_t>(index)] = h.QueryStamp;
}

double TDQMCTMQuadTree::SlotMinimum(int slot)
{
    if (!model_) return 0;
    return slot == 0 ? model_->Header.MinEast : slot == 1 ? model_->Header.MinNorth : 0;
}

double TDQMCTMQuadTree::SlotMaximum(int slot)
{
    if (!model_) return 0;
    return slot == 0 ? model_->Header.MaxEast : slot == 1 ? model_->Header.MaxNorth : 0;
}

// ---- The terrain model entity ----

TDQMCTMEntity::TDQMCTMEntity() { Flag = 1; }

bool TDQMCTMEntity::LoadFromFile(const std::string& fileName)
{
    try {
        Model.LoadFromFile(fileName);
        // The header comes before the index, because Build takes the tree's extent from it.
        Model.ComputeHeader();
        // Null marks the elevation range as unknown, so the next request scans the new vertices.
        Lowest = Highest = NullValue;
        // The index points at the Model member, so the entity must stay at its address while the
        // index is in use.
        QuadTree.Build(&Model);
        return true;
    } catch (const std::exception&) {
        // A failed load may have left part of a model behind. It is cleared and the index detached
        // before the message is shown, and callers need only test the result.
        Model.Clear();
        QuadTree.Build(nullptr);
        DQMShowError(FormatLangMessage(LoadLangString(CtmFileUnreadableText), {fileName}, true));
        return false;
    }
}

void TDQMCTMEntity::GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth)
{
    minEast = Model.Header.MinEast;
    minNorth = Model.Header.MinNorth;
    maxEast = Model.Header.MaxEast;
    maxNorth = Model.Header.MaxNorth;
}

void TDQMCTMEntity::GetElevationRange(double& lowest, double& highest)
{
    // The range is worked out at the first request and kept until the next load. A model without
    // vertices yields 1e100 and -1e100, which leave a minimum and maximum taken over several
    // models unchanged.
    if (Lowest == NullValue || Highest == NullValue) {
        Lowest = 1e100;
        Highest = -1e100;
        for (int i = 0; i < Model.Vertices().Count(); ++i) {
            const double z = Model.Vertices().Items(i)->Elevation;
            Lowest = std::min(Lowest, z);
            Highest = std::max(Highest, z);
        }
    }
    lowest = Lowest;
    highest = Highest;
}

bool TDQMCTMEntity::ElevationAt(double east, double north, double& elevation)
{
    // Set first, so that a false result comes with the null value and not with an old height.
    elevation = NullValue;
    if (QuadTree.IsEmpty()) return false;
    // Every triangle near the point is tested: thinning out small triangles, as drawing does,
    // could pass over the one that holds it.
    TQuadQuery q;
    // The small box merely narrows the search: for the point (100, 200) it runs from 99.9 to 100.1
    // and from 199.9 to 200.1.
    QuadTree.BeginQuery(CtmTriangleKindMask, 0, {east - 0.1, north - 0.1, east + 0.1, north + 0.1}, true, q);
    int kind = 0;
    std::int32_t index = 0;
    TEntityBuffer b;
    while (QuadTree.NextMatch(q, kind, index, b.Bytes)) {
        const TTriangle* t = QuadTree.TriangleOf(index);
        if (!t) continue;
        const double z = t->ElevationAt(east, north);
        // A candidate without a height at this point is passed over; the first that has one
        // decides.
        if (!IsNoValue(z)) {
            elevation = z;
            return true;
        }
    }
    return false;
}

// ---- The terrain model plug-in ----

TDQMCTMEntityPlugin::TDQMCTMEntityPlugin() : TDQMPlugin("CTMPlugin", "CTM", 1) { PickMode = 2; }

TDQMCTMEntity* TDQMCTMEntityPlugin::EntityOf(const TPluginRecord& record) const
{
    // Null for a handle that names no object, and also for an object of another class.
    return dynamic_cast<TDQMCTMEntity*>(EntityObject(record.Object));
}

void TDQMCTMEntityPlugin::GetEntityExtents(const TPluginRecord& record, double& minX, double& minY, double& maxX,
                                           double& maxY)
{
    // Without an entity the four outputs stay as the caller set them.
    if (TDQMCTMEntity* e = EntityOf(record)) e->GetExtents(minX, minY, maxX, maxY);
}

bool TDQMCTMEntityPlugin::EntityContains(const TPluginRecord& record, double x, double y)
{
    TDQMCTMEntity* e = EntityOf(record);
    // The base class test comes first and spares the triangle search where it already fails. After
    // it, a position counts only where a triangle gives a height, so gaps in the terrain are not
    // hit.
    if (!e || !TDQMPlugin::EntityContains(record, x, y)) return false;
    double z = NullValue;
    return e->ElevationAt(x, y, z) && z != NullValue;
}

int TDQMCTMEntityPlugin::EntityQuadCells(const TPluginRecord&, std::uint32_t cells[4])
{
    // One fixed cell is used whatever the extents, so the entry does not depend on the model's
    // size. The finer search is left to the entity's own index.
    cells[0] = EverywhereCell;
    return 1;
}

void TDQMCTMEntityPlugin::DrawEntity(TMapSurface* surface, const TPluginRecord& record)
{
    TDQMCTMEntity* entity = EntityOf(record);
    if (!Shown || !surface || !entity || entity->Flag == 0) return;
    // With both flags set the entity is skipped whole, its fill included.
    if ((entity->DisplayFlags & ctmNoSides) && (entity->DisplayFlags & ctmNoContours)) return;
    if (surface->GetDrawMode() == 0) return;
    double w1, w2, w3, w4;
    surface->GetWindow(w1, w2, w3, w4);
    // The window's corners may come in either order, so they are sorted before the comparison.
    const double vMinX = std::min(w1, w3), vMaxX = std::max(w1, w3);
    const double vMinY = std::min(w2, w4), vMaxY = std::max(w2, w4);
    double e1, n1, e2, n2;
    entity->GetExtents(e1, n1, e2, n2);
    if (e2 < vMinX || e1 > vMaxX || n2 < vMinY || n1 > vMaxY) return;
    // This stands before the off-screen test, so a highlight also appears when drawing straight to
    // the view.
    if (record.H.Flags & 6) entity->Highlight(surface);
    // Terrain models are drawn into the off-screen picture only (a full redraw or a print).
    if (!surface->BatchDrawing && !surface->Printing) return;

    // One grey scale over every terrain model of the plug-in.
    double lowest = 1e100, highest = -1e100;
    TDQMPlugin* scale = Manager ? Manager->FindByClassName(StaticClassName()) : this;
    // Without a manager, or when the class is not found there, the scale covers this plug-in's own
    // models.
    if (!scale) scale = this;
    for (std::int32_t id = 1; id <= scale->RecordCount(); ++id) {
        TPluginRecord r{};
        scale->GetEntityRecord(id, r);
        // Records with a nonzero FreeLink are left out of the scale. An entity's Flag is not
        // asked, so hiding one model does not shift the greys of the others.
        if (r.H.FreeLink != 0) continue;
        if (auto* other = dynamic_cast<TDQMCTMEntity*>(scale->EntityObject(r.Object))) {
            double lo, hi;
            other->GetElevationRange(lo, hi);
            lowest = std::min(lowest, lo);
            highest = std::max(highest, hi);
        }
    }
    const double step = (highest - lowest) / 255;
    // A height range too small to divide by is drawn in white. The same holds when no model gave a
    // range, because the step is then negative.
    const bool flat = step <= 1e-6;
    const int batch = surface->Printing ? PrintBatch : ScreenBatch;
    const auto& s = TerrainDisplaySettings;
    const bool fill = s.FillTriangles && !(entity->DisplayFlags & ctmNoFill);
    // The entity's flags outrank the settings: ctmAlwaysSides draws sides that the settings switch
    // off, and ctmNoSides wins over both. Contours follow the same rule, while the fill can only
    // be switched off by its flag.
    const bool sides = (s.ShowTriangleSides || (entity->DisplayFlags & ctmAlwaysSides)) &&
                       !(entity->DisplayFlags & ctmNoSides);
    const bool contours = (s.ShowContours || (entity->DisplayFlags & ctmAlwaysContours)) &&
                          !(entity->DisplayFlags & ctmNoContours);
    TDQM* model = Configuration() ? Configuration()->Owner : nullptr;
    const double lower = s.Unlimited ? -1e100 : s.LowerLimit;
    const double upper = s.Unlimited ? 1e100 : s.UpperLimit;
    surface->SetPenWidth(1);

    // The surface drawn into is the tree's current map surface: its pixels thin out the triangles.
    entity->QuadTree.PixelSize1 = std::fabs(surface->UnitsPerPixelX);
    // Only the magnitude counts for thinning, whatever the direction of the axis.
    entity->QuadTree.PixelSize2 = std::fabs(surface->UnitsPerPixelY);
    TQuadQuery q;
    // Unlike the height query, this one may pass over triangles too small to matter at the current
    // pixel size.
    entity->QuadTree.BeginQuery(CtmTriangleKindMask, 0, {vMinX, vMinY, vMaxX, vMaxY}, false, q);
    int kind = 0, count = 0;
    std::int32_t index = 0;
    TEntityBuffer b;
    while (entity->QuadTree.NextMatch(q, kind, index, b.Bytes)) {
        auto* t = dynamic_cast<TCTMTriangle*>(entity->QuadTree.TriangleOf(index));
        if (!t || !t->Vertex(1) || !t->Vertex(2) || !t->Vertex(3)) continue;
        // A triangle with contours counts as ten. With a batch of 100, messages are handled after
        // every 10 such triangles, or after 100 plain ones.
        count += contours ? 10 : 1;
        if (count >= batch) {
            count = 0;
            // Handling messages keeps the program responsive and lets a long draw be stopped. The
            // loop ends once the display no longer reports that it is drawing, and the pen style
            // is still reset below.
            if (Application()) Application()->ProcessMessages();
            if (surface->MapDisplay && !surface->MapDisplay->IsDrawing()) break;
        }
        const TTriVertex& a = *t->Vertex(1);
        const TTriVertex& c = *t->Vertex(2);
        const TTriVertex& d = *t->Vertex(3);
        // Within a triangle the fill comes first, so that its sides and contours lie on top.
        if (fill) {
            TColor colour = 0xFFFFFF;
            if (!flat) {
                const double mean = (a.Elevation + c.Elevation + d.Elevation) / 3;
                // Heights from 100 to 355 give a step of 1, so a mean of 150.7 takes entry 50. The
                // clamp keeps rounding at the ends inside the table.
                const int entry = std::clamp(static_cast<int>(std::trunc((mean - lowest) / step)), 0, 255);
                colour = static_cast<TColor>(TerrainGreyTable()[static_cast<std::size_t>(entry)]);
            }
            surface->DrawTriangle(true, colour, a.East, a.North, c.East, c.North, d.East, d.North);
        }
        if (sides) {
            // Mode and style are set anew for each triangle, since fill and contour drawing run in
            // between.
            surface->SetDrawMode(4);
            surface->SetPenStyle(s.SideLineStyle);
            // Colour indexes count from 1; one out of range takes the nearest end, so 0 gives the
            // first colour.
            const int index1 = std::clamp<int>(s.SideColourIndex, 1, static_cast<int>(PlanColourCount));
            const TColor colour = PlanColours[static_cast<std::size_t>(index1 - 1)];
            surface->DrawLine(colour, a.East, a.North, c.East, c.North);
            surface->DrawLine(colour, c.East, c.North, d.East, d.North);
            surface->DrawLine(colour, d.East, d.North, a.East, a.North);
        }
        if (contours && model) DrawTriangleContours(*model, *t, lower, upper, 4);
    }
    surface->ResetPenStyle();
}

// ---- Polylines ----

void TDQMPolylineEntity::AddMember(int kind, const void* record)
{
    if (count_ == members_.HighIndex())
        members_.SetLength(static_cast<int>(std::trunc(members_.HighIndex() * 1.25)) + 1);
    TEntityRef& ref = members_[count_];
    ref.Kind = static_cast<std::uint8_t>(kind);
    // Kinds other than line and arc keep id 0, and GetExtents passes over them. A member is a
    // reference, not a copy, so later changes to the line or arc in the store take effect.
    ref.Id = 0;
    if (kind == ekLine)
        ref.Id = static_cast<const TLineRecord*>(record)->OwnId;
    else if (kind == ekArc)
        ref.Id = static_cast<const TArcRecord*>(record)->OwnId;
    ++count_;
}

void TDQMPolylineEntity::GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth)
{
    // With no usable member the box stays inside out, its minimum above its maximum, and so
    // overlaps no window.
    minEast = minNorth = 1e100;
    maxEast = maxNorth = -1e100;
    if (!Store) return;
    auto widen = [&](std::int32_t pointId) {
        if (!Store->IsLive(ekPoint, pointId)) return;
        TPointRecord p;
        Store->GetPointRecord(pointId, p);
        const double e = p.Coords[0], n = p.Coords[1];
        // A point without a plan position would stretch the box to the null value.
        if (e == NullValue || n == NullValue) return;
        minEast = std::min(minEast, e);
        minNorth = std::min(minNorth, n);
        maxEast = std::max(maxEast, e);
        maxNorth = std::max(maxNorth, n);
    };
    for (int i = 0; i < count_; ++i) {
        const TEntityRef& m = members_[i];
        // A line or arc may have been deleted since it was added, so the store is asked before it
        // is read.
        if ((m.Kind != ekLine && m.Kind != ekArc) || !Store->IsLive(m.Kind, m.Id)) continue;
        TEntityBuffer b;
        Store->GetEntity(m.Kind, m.Id, b.Bytes);
        if (m.Kind == ekLine) {
            widen(b.As<TLineRecord>().Point1);
            widen(b.As<TLineRecord>().Point2);
        } else {
            widen(b.As<TArcRecord>().Point1);
            widen(b.As<TArcRecord>().Point2);
        }
    }
}

TDQMPolylineEntityPlugin::TDQMPolylineEntityPlugin() : TDQMPlugin("PolylinePlugin", "Polyline", 0) {}

void TDQMPolylineEntityPlugin::GetEntityExtents(const TPluginRecord& record, double& minX, double& minY,
                                                double& maxX, double& maxY)
{
    if (auto* e = dynamic_cast<TDQMPolylineEntity*>(EntityObject(record.Object))) e->GetExtents(minX, minY, maxX, maxY);
}

std::unique_ptr<TDQMPluginEntity> TDQMPolylineEntityPlugin::NewEntity()
{
    // The store may be null here; AddPolylineEntity then supplies the model's own.
    return std::make_unique<TDQMPolylineEntity>(Manager ? Manager->EntityManager : nullptr);
}

TDQMPlugin* PolylinePlugin(TDQM& model)
{
    return model.FPluginManager ? model.FPluginManager->FindByClass<TDQMPolylineEntityPlugin>() : nullptr;
}

std::int32_t AddPolylineEntity(TDQM& model, std::unique_ptr<TDQMPolylineEntity> polyline)
{
    TDQMPlugin* plugin = PolylinePlugin(model);
    // A result of 0 means nothing was added. The polyline is taken over by value, so it is freed
    // in that case too.
    if (!plugin || !polyline) return 0;
    TPluginRecord r{};
    if (model.FLayerManager) {
        std::int16_t set = 0;
        // The layer set is settled before the object enters the table, so a refusal here leaves
        // nothing to undo.
        if (!model.FLayerManager->FindOrAddLayerSet(model.FLayerManager->CurrentLayers(), set) || set == 0) return 0;
        r.H.Layer = set;
    }
    // This has to come before the move below, after which the pointer is empty.
    if (!polyline->Store) polyline->Store = model.FEntityManager.get();
    r.Object = plugin->AddEntityObject(std::move(polyline));
    // The new record goes after the highest id handed out.
    const std::int32_t id = plugin->RecordCount() + 1;
    r.H.ListChain = id;
    // The record is stored before the tree learns its id, so an id found there names an existing
    // record.
    plugin->PutEntityRecord(id, r);
    if (model.FQuadTree) model.FQuadTree->InsertEntity(plugin->Kind(), id, &r);
    return id;
}

// ---- Registration ----

bool TerrainElevationAt(TDQM& model, double east, double north, double& elevation)
{
    TDQMPlugin* terrain = model.FPluginManager ? model.FPluginManager->FindByClass<TDQMCTMEntityPlugin>() : nullptr;
    if (!terrain || !model.FQuadTree) return false;
    const int kind = terrain->Kind();
    // The range check keeps the shift below within the plug-in bits: the first plug-in kind gives
    // 2048, the next 4096.
    if (kind < ekFirstPlugin || kind > ekLastPlugin) return false;
    TQuadQuery q;
    model.FQuadTree->BeginQuery(static_cast<std::int32_t>(2048u << (kind - ekFirstPlugin)), 0,
                                {east - 0.1, north - 0.1, east + 0.1, north + 0.1}, true, q);
    int k = 0;
    std::int32_t id = 0;
    TEntityBuffer b;
    while (model.FQuadTree->NextMatch(q, k, id, b.Bytes)) {
        if (k != kind) continue;
        const TPluginRecord& r = b.As<TPluginRecord>();
        // The sign of the layer number is dropped, as visibility is looked up by the set's number.
        if (model.FLayerManager && !model.FLayerManager->IsSetVisible(std::abs(r.H.Layer))) continue;
        auto* entity = dynamic_cast<TDQMPluginEntity*>(terrain->EntityObject(r.Object));
        // Hidden models give no height, even where they cover the point.
        if (!entity || entity->Flag == 0) continue;
        double z = NullValue;
        // The first model with a height wins. If none has one, the caller's elevation is left
        // untouched, unlike in ElevationAt.
        if (entity->HeightAt(z, east, north) && z != NullValue) {
            elevation = z;
            return true;
        }
    }
    return false;
}

void RegisterPlanPlugins(TDQM& model)
{
    // Until this has run, AddPolylineEntity and AddTerrainModelEntity find no plug-in and return
    // 0.
    if (!model.FPluginManager) return;
    model.FPluginManager->AddPlugin(std::make_unique<TDQMPolylineEntityPlugin>());
    model.FPluginManager->AddPlugin(std::make_unique<TDQMCTMEntityPlugin>());
}

std::int32_t AddTerrainModelEntity(TDQM& model, const std::string& fileName)
{
    TDQMPlugin* plugin = model.FPluginManager ? model.FPluginManager->FindByClass<TDQMCTMEntityPlugin>() : nullptr;
    if (!plugin) return 0;
    auto entity = plugin->NewEntity();
    // The file is read before anything is registered, so a failed load just frees the entity. The
    // user has then already seen the message, whereas the other 0 results show none here.
    if (!entity->LoadFromFile(fileName)) return 0;
    TPluginRecord r{};
    if (model.FLayerManager) {
        std::int16_t set = 0;
        if (!model.FLayerManager->FindOrAddLayerSet(model.FLayerManager->CurrentLayers(), set) || set == 0) return 0;
        r.H.Layer = set;
    }
    // Moving the owning pointer does not move the entity itself, so the triangle index still
    // points at the right model.
    r.Object = plugin->AddEntityObject(std::move(entity));
    const std::int32_t id = plugin->RecordCount() + 1;
    r.H.ListChain = id;
    plugin->PutEntityRecord(id, r);
    if (model.FQuadTree) model.FQuadTree->InsertEntity(plugin->Kind(), id, &r);
    return id;
}

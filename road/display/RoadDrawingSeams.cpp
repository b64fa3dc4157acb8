// The road data's drawing entries filled from the display models: the alignments become cad
// points, lines, arcs and curves of the plan model, the vertical alignments those of the long
// section model, each keyed back to its road record and drawn in the string's style on its layer.
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/RoadStatus.h"
#include "road/display/Selection.h"
#include "road/display/StringStyles.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/ViewManager.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/Project.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using TDrawEntity = TRoadDataSeams::TPlanDrawEntity;

// The layers the road is drawn on: the alignment layer of the plan and the vertical alignment
// layer of the long section.
constexpr int AlignmentLayerText = 4431;
constexpr int VerticalLayerText = 2739;
// The long section's profile layers: the natural profile, the other natural surfaces, the design
// profile and the annotations.
constexpr int ProfileLayerTexts[4] = {8242, 8979, 8310, 3120};

std::uint8_t RoadNumberByte()
{
    const int road = GetCurrentRoadIndex();
    return road > 0 ? static_cast<std::uint8_t>(road & 0xFF) : 0;
}

// Makes the named layer the model's only current layer, adding it when the model has none of
// that name.
void MakeOnlyCurrent(TDQM* model, const std::string& name)
{
    if (!model || !model->FLayerManager)
        return;
    TLayerManager& layers = *model->FLayerManager;
    if (layers.IndexOfLayer(name) <= 0)
        layers.AddLayer(name);
    layers.SetCurrentLayer(name, true);
}

// A cad point (point class 3, the current road's number, no name) at (x, y) of the model's axes
// with the height, keyed back to its road record; the store's result, the new id out.
int AddCadPoint(TDQM* model, std::uint32_t key, double coords[5], std::int32_t& id)
{
    id = 0;
    if (!model || !model->FEntityManager)
        return 0;
    TPointRecord r;
    TEntityManager::InitEntityRecord(r);
    r.PointClass = 3;
    r.Spare = RoadNumberByte();
    r.H.OwnerTag = static_cast<std::int32_t>(key);
    r.H.Style = static_cast<std::int16_t>(GetCurrentPointStyle());
    r.H.TextStyle = static_cast<std::int16_t>(GetCurrentTextStyle());
    std::memcpy(r.Coords, coords, sizeof r.Coords);
    if (model->FLayerManager) {
        std::int16_t set = 0;
        if (!model->FLayerManager->FindOrAddLayerSet(model->FLayerManager->CurrentLayers(), set) || set == 0)
            return 4;
        r.H.Layer = set;
    }
    const int result = model->FEntityManager->AddCadPoint(r);
    id = r.Id;
    return result;
}

// A line, curve or arc between stored points in the current line style on the current layers.
int AddDrawEntity(TDQM* model, const TDrawEntity& e)
{
    if (!model || !model->FEntityManager)
        return 0;
    std::int32_t id = 0;
    switch (e.kind) {
    case ekLine: {
        TLineRecord r{};
        r.H.OwnerTag = static_cast<std::int32_t>(e.key);
        r.Point1 = e.startId;
        r.Point2 = e.endId;
        return model->FEntityManager->AddEntity(ekLine, &r, id);
    }
    case ekArc: {
        TArcRecord r{};
        r.H.OwnerTag = static_cast<std::int32_t>(e.key);
        r.Point1 = e.startId;
        r.Point2 = e.endId;
        r.Centre = e.centreId;
        // A sense of 1 sweeps with the bearing from the centre growing: the curve turning right.
        r.Sense = e.direction ? 1 : 0;
        return model->FEntityManager->AddEntity(ekArc, &r, id);
    }
    case ekCurve: {
        TCurveRecord r{};
        r.H.OwnerTag = static_cast<std::int32_t>(e.key);
        r.Point1 = e.startId;
        r.Point2 = e.endId;
        r.AxisSlot1 = 0;
        r.AxisSlot2 = 1;
        // An end condition: a tangent through a point (the point behind the end on the tangent,
        // role 2) or a circle about a stored centre (role 3); none leaves the end straight.
        auto handle = [](const TRoadDataSeams::TPlanEndCondition& c, TCurveHandle& h, std::uint8_t& role) {
            if (c.type == 2) {
                h.Tag = 2;
                h.XY[0] = c.point.east;
                h.XY[1] = c.point.north;
                role = 2;
            } else if (c.type == 3) {
                h.Tag = 1;
                h.P.Point = c.centreId;
                role = 3;
            } else {
                h.Tag = 0;
                role = 0;
            }
        };
        handle(e.startCondition, r.Handle1, r.Role1);
        handle(e.endCondition, r.Handle2, r.Role2);
        r.Tension = e.weight;
        return model->FEntityManager->AddEntity(ekCurve, &r, id);
    }
    default: return 2;
    }
}

// The model's cad points of the current road with their keys.
std::vector<std::pair<std::int32_t, std::uint32_t>> RoadCadPoints(TDQM* model)
{
    std::vector<std::pair<std::int32_t, std::uint32_t>> out;
    if (!model || !model->FEntityManager)
        return out;
    TEntityManager& store = *model->FEntityManager;
    const std::uint8_t road = RoadNumberByte();
    const std::int32_t count = store.Count(ekCadPoint);
    for (std::int32_t i = 1; i <= count; ++i) {
        if (store.EntityExists(-i) == 0)
            continue;
        TPointRecord p;
        store.GetPointRecord(-i, p);
        if (p.PointClass == 3 && p.Spare == road)
            out.emplace_back(-i, static_cast<std::uint32_t>(p.H.OwnerTag));
    }
    // The points the road editor joined the line work to in the place of cad points (class 19
    // with the cad point's key) go with the records they stand for.
    const std::int32_t points = store.Count(ekPoint);
    for (std::int32_t i = 1; i <= points; ++i) {
        if (store.EntityExists(i) == 0)
            continue;
        TPointRecord p;
        store.GetPointRecord(i, p);
        if (p.PointClass == 19 && p.Spare == road && p.H.OwnerTag != 0)
            out.emplace_back(i, static_cast<std::uint32_t>(p.H.OwnerTag));
    }
    return out;
}

void DeleteCadPoint(TDQM* model, std::int32_t id)
{
    if (!model || !model->FEntityManager || id == 0 || model->FEntityManager->EntityExists(id) == 0)
        return;
    // Deleted as the model's current point: its layer count falls and its lines, arcs and curves
    // go with it.
    TEntityManager& store = *model->FEntityManager;
    TPointRecord p;
    store.GetPointRecord(id, p);
    store.SetCurrentPointRecord(p);
    store.DeleteCurrent(id < 0 ? ekCadPoint : ekPoint);
}

// The line style of a string's style block (the colour at 2, the line type at 3, the two
// pattern sizes at 21 and 30) made current; an empty block keeps the current style.
void UseStyleBlock(const std::uint8_t block[39])
{
    if (std::all_of(block, block + 39, [](std::uint8_t b) { return b == 0; }))
        return;
    TLineStyleRecord record{};
    record[2] = block[2];
    std::memcpy(record.data() + 0, block + 3, 2);
    std::memcpy(record.data() + 19, block + 21, 9);
    std::memcpy(record.data() + 28, block + 30, 9);
    SetCurrentLineAttributes(record);
    if (!FindOrAddLineStyle())
        SetCurrentLineStyle(GetDefaultLineStyle());
}

// A text of the long section model at (chainage, level) on its current layers, keyed back to its
// record; the store's result, the new id out.
int AddSectionTextEntity(TDQM* model, const TRoadDataSeams::TSectionText& text, std::int32_t& id)
{
    id = 0;
    if (!model || !model->FEntityManager)
        return 0;
    TTextRecord r{};
    TTextDisplayer::InitTextRecord(r);
    r.H.OwnerTag = static_cast<std::int32_t>(text.key);
    r.Position[0] = text.chainage;
    r.Position[1] = text.level;
    r.Angle = text.angle;
    r.Justification = static_cast<std::int16_t>(text.justification);
    if (text.size > 0)
        r.HeightValue = text.size;
    SetRecordText(r, text.text.substr(0, 100));
    if (model->FLayerManager) {
        std::int16_t set = 0;
        if (!model->FLayerManager->FindOrAddLayerSet(model->FLayerManager->CurrentLayers(), set) || set == 0)
            return arNoLayers;
        r.H.Layer = set;
    }
    std::int32_t out = 0;
    const int result = model->FEntityManager->AddEntity(ekText, &r, out);
    if (result == arStored)
        id = r.OwnId;
    return result;
}

// A cad point (negative id) or a text of the model deleted.
void DeleteSectionEntityOf(TDQM* model, std::int32_t id)
{
    if (!model || !model->FEntityManager || id == 0)
        return;
    if (id < 0) {
        DeleteCadPoint(model, id);
        return;
    }
    TEntityManager& store = *model->FEntityManager;
    if (id > store.Count(ekText) || !store.IsLive(ekText, id))
        return;
    TEntityBuffer b;
    store.GetEntity(ekText, id, b.Bytes);
    store.SetCurrentTextRecord(b.As<TTextRecord>());
    store.DeleteCurrent(ekText);
}

// A point of a natural cross-section shown in the plan: a point entity of class 6 on the default
// layer with its station and offset, the current road's number and the surface's label as its
// name; the new id out, false when the model refuses it.
bool AddNaturalPlanPoint(TDQM* model, const TNatPlanPoint& point, std::int32_t& id)
{
    id = 0;
    if (!model || !model->FEntityManager || !model->FLayerManager)
        return false;
    TLayerManager& layers = *model->FLayerManager;
    if (layers.IndexOfLayer(DefaultLayerName()) > 0)
        layers.SetCurrentLayer(DefaultLayerName(), true);
    TPointRecord r;
    TEntityManager::InitEntityRecord(r);
    r.PointClass = 6;
    r.Spare = point.road > 0 ? static_cast<std::uint8_t>(point.road & 0xFF) : 0;
    const double coords[5] = {point.east, point.north, point.height == RoadNull ? NullValue : point.height,
                              point.station, point.offset};
    std::memcpy(r.Coords, coords, sizeof r.Coords);
    const std::size_t n = std::min<std::size_t>(point.name.size(), sizeof r.Name);
    r.NameLength = static_cast<std::uint8_t>(n);
    std::memcpy(r.Name, point.name.data(), n);
    r.H.Layer = static_cast<std::int16_t>(layers.CurrentLayerSet());
    r.H.Style = static_cast<std::int16_t>(GetCurrentPointStyle());
    r.H.TextStyle = static_cast<std::int16_t>(GetCurrentTextStyle());
    return model->FEntityManager->AddEntityRaw(ekPoint, &r, id) == 0 && id > 0;
}

void Redraw(TDQM* model)
{
    if (model && DisplayManager())
        DisplayManager()->RefreshModel(model);
}

// The road becomes the open project's last road.
void MakeProjectsLastRoad(int road)
{
    if (TProject* project = CurrentProject())
        project->Statdat.LastRoadEdited = road;
}

} // namespace

void InstallRoadDrawingSeams()
{
    TRoadDataSeams& s = RoadDataSeams();
    s.AddPlanCadPoint = [](std::uint32_t key, const TPlanePoint& at, double height, std::int32_t& id) {
        double coords[5] = {at.east, at.north, height == RoadNull ? NullValue : height, NullValue, NullValue};
        return AddCadPoint(ProgramModels().Plan, key, coords, id);
    };
    s.AddPlanEntity = [](const TDrawEntity& e) { return AddDrawEntity(ProgramModels().Plan, e); };
    s.PlanCadPoints = [] { return RoadCadPoints(ProgramModels().Plan); };
    s.DeletePlanCadPoint = [](std::int32_t id) { DeleteCadPoint(ProgramModels().Plan, id); };
    s.UseStringLineStyle = UseStyleBlock;
    InstallStringStyleSeams();
    // The plan point entities of the natural and design cross-sections: whether a plan point
    // (positive id) or a temporary cad point (negative id) exists, the natural section points
    // shown in the plan and their deletion (class 6 only), and the layer states the natural
    // section computation saves and restores around its run.
    s.EntityExists = [](long id) {
        TDQM* plan = ProgramModels().Plan;
        return plan && plan->FEntityManager && id > 0 && plan->FEntityManager->EntityExists(static_cast<std::int32_t>(id)) != 0;
    };
    s.SecondModelEntityExists = [](long id) {
        TDQM* plan = ProgramModels().Plan;
        return plan && plan->FEntityManager && id < 0 && plan->FEntityManager->EntityExists(static_cast<std::int32_t>(id)) != 0;
    };
    s.AddNatPlanPoint = [](const TNatPlanPoint& point, std::int32_t& id) {
        return AddNaturalPlanPoint(ProgramModels().Plan, point, id);
    };
    s.DeleteNatPlanPoint = [](std::int32_t id) {
        TDQM* plan = ProgramModels().Plan;
        if (!plan || !plan->FEntityManager || id <= 0 || plan->FEntityManager->EntityExists(id) == 0)
            return;
        TPointRecord p;
        plan->FEntityManager->GetPointRecord(id, p);
        if (p.PointClass == 6)
            DeleteCadPoint(plan, id);
    };
    s.SavePlanLayerStates = [] {
        TDQM* plan = ProgramModels().Plan;
        return plan && plan->FLayerManager && plan->FLayerManager->PushLayerFlags();
    };
    s.RestorePlanLayerStates = [](int mask) {
        TDQM* plan = ProgramModels().Plan;
        if (plan && plan->FLayerManager)
            plan->FLayerManager->PopLayerFlags(mask == 255);
    };
    // After a natural section run: the road's job record in its folder's road status file keeps
    // the offset limits, the height range and the first and last station of its sections (the
    // first six values of the record's block), the road's natural section mark is set and the
    // road becomes the project's last road.
    s.NaturalSectionsComputed = [](double left, double right, double lowest, double highest, double first,
                                   double last) {
        const int road = GetCurrentRoadIndex();
        const std::string folder = GetRoadDataDir();
        if (road <= 0 || folder.empty())
            return;
        TRoadStatusBlock block;
        InitRoadStatusBlock(block);
        const double values[6] = {left, right, lowest, highest, first, last};
        for (int v = 0; v < 6; ++v) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &values[v], sizeof bits);
            for (int b = 0; b < 8; ++b)
                block[static_cast<std::size_t>(4 + 8 * v + b)] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
        SetFolderRoadStatusBlock(folder, road, block);
        SetFolderRoadInfoFlag(folder, road, 4, 2);
        MakeProjectsLastRoad(road);
    };
    s.SetProjectCurrentRoad = MakeProjectsLastRoad;
    s.MakeAlignmentLayerCurrent = [] { MakeOnlyCurrent(ProgramModels().Plan, LoadLangString(AlignmentLayerText)); };
    // The long section: chainage is the model's fourth value, the level its third.
    s.AddSectionCadPoint = [](std::uint32_t key, double chainage, double level, std::int32_t& id) {
        double coords[5] = {NullValue, NullValue, level == RoadNull ? NullValue : level, chainage, NullValue};
        return AddCadPoint(ProgramModels().LongSection, key, coords, id);
    };
    s.AddSectionEntity = [](const TDrawEntity& e) { return AddDrawEntity(ProgramModels().LongSection, e); };
    s.SectionCadPoints = [] { return RoadCadPoints(ProgramModels().LongSection); };
    s.DeleteSectionCadPoint = [](std::int32_t id) { DeleteCadPoint(ProgramModels().LongSection, id); };
    s.UseStringVerticalStyle = UseStyleBlock;
    s.UseGridLineStyle = [] { SetCurrentLineStyle(GetDefaultLineStyle()); };
    s.RedrawLongSectionView = [] { Redraw(ProgramModels().LongSection); };
    s.MakeProfileLayerCurrent = [](int layer) {
        if (layer >= 0 && layer < 4)
            MakeOnlyCurrent(ProgramModels().LongSection, LoadLangString(ProfileLayerTexts[layer]));
    };
    s.AddSectionText = [](const TRoadDataSeams::TSectionText& t, std::int32_t& id) {
        return AddSectionTextEntity(ProgramModels().LongSection, t, id);
    };
    s.DeleteSectionEntity = [](std::int32_t id) { DeleteSectionEntityOf(ProgramModels().LongSection, id); };
    s.MakeVerticalLayerCurrent = [] {
        MakeOnlyCurrent(ProgramModels().LongSection, LoadLangString(VerticalLayerText));
    };
    // A pick's selection as the field handlers walk it: its items from 1 (empty slots skipped by
    // the caller's kind test), and the record key an entity of the model carries.
    s.SelectionCount = [](void* selection) {
        return selection ? static_cast<int>(static_cast<TSelection*>(selection)->Count()) : 0;
    };
    s.SelectionEntry = [](void* selection, int index, int& kind, std::int32_t& id) {
        auto* sel = static_cast<TSelection*>(selection);
        if (!sel || index < 1 || index > sel->Count())
            return false;
        const TSelectionItem item = sel->Item(index);
        if (item.Kind == ekNone)
            return false;
        kind = item.Kind == ekPoint && item.Id < 0 ? ekCadPoint : item.Kind;
        id = item.Id;
        return true;
    };
    s.EntityRecordKey = [](void* model, int kind, std::int32_t id, std::int32_t& key) {
        auto* m = static_cast<TDQM*>(model);
        if (!m || !m->FEntityManager || kind < ekPoint || (kind > ekText && kind != ekCadPoint))
            return false;
        TEntityManager& store = *m->FEntityManager;
        if (kind == ekPoint || kind == ekCadPoint) {
            const std::int32_t pointId = kind == ekCadPoint ? -std::abs(id) : id;
            if (store.EntityExists(pointId) == 0)
                return false;
            TPointRecord p;
            store.GetPointRecord(pointId, p);
            key = p.H.OwnerTag;
            return true;
        }
        if (id <= 0 || id > store.Count(kind) || !store.IsLive(kind, id))
            return false;
        TEntityBuffer b;
        store.GetEntity(kind, id, b.Bytes);
        key = b.Header().OwnerTag;
        return true;
    };
    // After a road is opened and drawn: its plan and long section shown whole. The road editor
    // may put its own steps here.
    if (!s.ShowOpenedRoad)
        s.ShowOpenedRoad = [](int, int) {
            // The long section of every string: its profiles, VIPs and annotations.
            if (ProgramModels().LongSection)
                DrawAllLongSections();
            for (TDQM* model : {ProgramModels().Plan, ProgramModels().LongSection}) {
                if (!model || !model->FViewManager)
                    continue;
                // The index is made again over what the road added (its points may lie outside
                // the extents the index had), then each view fitted to it.
                model->Rebuild();
                for (const auto& view : model->Views()) {
                    model->SetCurrentView(view.get());
                    model->FViewManager->ZoomExtents(true, true);
                }
                Redraw(model);
            }
        };
}

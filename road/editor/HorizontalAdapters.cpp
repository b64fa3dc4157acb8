// The horizontal editor's services from the plan display model and the road data: the line work
// the tracing follows and the lines it adds, the pick filter, and the road table and IP drawing
// that the working IP, the transfer and the IP shift ask for.
#include "road/display/DQM.h"
#include "road/display/DisplayForms.h"
#include "road/display/DQMBase.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/TagManager.h"
#include "road/display/PointNames.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainCommit.h"
#include "road/editor/LineTrace.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/SelectLineForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/shell/units/LangText.h"
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cmath>

namespace {

TDQM* Plan() { return ProgramModels().Plan; }

bool PlanPosition(TEntityManager& store, std::int32_t id, TPlanePoint& at, double* height = nullptr)
{
    if (id <= 0 || store.EntityExists(id) == 0) return false;
    TPointRecord p;
    store.GetPointRecord(id, p);
    at.east = p.Coords[0];
    at.north = p.Coords[1];
    if (height) *height = p.Coords[2];
    return true;
}

// The lines, arcs and curves through a point that the plan's pick filter lets through.
std::vector<TTraceEntity> Attached(std::int32_t point)
{
    std::vector<TTraceEntity> out;
    TDQM* plan = Plan();
    if (!plan) return out;
    TEntityManager& store = *plan->FEntityManager;
    if (!store.FirstAttached(point)) return out;
    int kind = 0;
    while (store.NextAttached(kind) && out.size() < 1000) {
        TTraceEntity e;
        e.kind = kind;
        if (kind == ekLine) {
            TLineRecord l;
            store.GetCurrentSegmentRecord(l);
            e.id = l.OwnId;
            e.point1 = l.Point1;
            e.point2 = l.Point2;
        } else if (kind == ekArc) {
            TArcRecord a;
            store.GetCurrentArcRecord(a);
            e.id = a.OwnId;
            e.point1 = a.Point1;
            e.point2 = a.Point2;
            e.turnsRight = a.Sense != 0;
            PlanPosition(store, a.Centre, e.centre);
        } else if (kind == ekCurve) {
            TCurveRecord c;
            store.GetCurrentCurveRecord(c);
            e.point1 = c.Point1;
            e.point2 = c.Point2;
            // Curves keep no number of their own: the store finds the record's.
            TCurveRecord copy = c;
            std::int32_t id = 0;
            if (store.Find(ekCurve, id, &copy, 2, true)) e.id = id;
        } else {
            continue;
        }
        PlanPosition(store, e.point1, e.p1, &e.height1);
        PlanPosition(store, e.point2, e.p2, &e.height2);
        out.push_back(e);
    }
    return out;
}

// A stored line, curve or arc of the plan as the tracing takes it: its end points with their
// positions and heights, an arc's centre and turning direction.
bool TraceEntityOf(TEntityManager& store, int kind, std::int32_t id, const TEntityBuffer& b, TTraceEntity& e)
{
    e = TTraceEntity{};
    e.kind = kind;
    e.id = id;
    if (kind == ekLine) {
        e.point1 = b.As<TLineRecord>().Point1;
        e.point2 = b.As<TLineRecord>().Point2;
    } else if (kind == ekCurve) {
        e.point1 = b.As<TCurveRecord>().Point1;
        e.point2 = b.As<TCurveRecord>().Point2;
    } else if (kind == ekArc) {
        const auto& a = b.As<TArcRecord>();
        e.point1 = a.Point1;
        e.point2 = a.Point2;
        e.turnsRight = a.Sense != 0;
        PlanPosition(store, a.Centre, e.centre);
    } else {
        return false;
    }
    PlanPosition(store, e.point1, e.p1, &e.height1);
    PlanPosition(store, e.point2, e.p2, &e.height2);
    return true;
}

// The lines, curves and arcs of the plan's tag list in tag order; the store's current records
// are left alone.
std::vector<TTraceEntity> TaggedEntities()
{
    std::vector<TTraceEntity> out;
    TDQM* plan = Plan();
    if (!plan) return out;
    TEntityManager& store = *plan->FEntityManager;
    const TSelection& tags = plan->FTagManager->FTags;
    for (std::int32_t slot = 1; slot <= tags.Count(); ++slot) {
        const TSelectionItem item = tags.Item(slot);
        if ((item.Kind != ekLine && item.Kind != ekCurve && item.Kind != ekArc) || !store.IsLive(item.Kind, item.Id))
            continue;
        TEntityBuffer b;
        store.GetEntity(item.Kind, item.Id, b.Bytes);
        TTraceEntity e;
        if (TraceEntityOf(store, item.Kind, item.Id, b, e)) out.push_back(e);
    }
    return out;
}

// The walk of the alignment build over the plan's tags: the next tagged entity becomes the store's
// current record of its kind, and a line, curve or arc is handed on with its ends.
bool NextTaggedChainEntity(TChainEntity& entity, bool first)
{
    TDQM* plan = Plan();
    if (!plan) return false;
    TTagManager& tags = *plan->FTagManager;
    TEntityManager& store = *plan->FEntityManager;
    if (first) tags.FirstTag();
    int kind = 0;
    while (tags.NextTag(kind)) {
        const TEntityBuffer* current = store.CurrentRecordOfKind(kind);
        TTraceEntity e;
        if (!current || !TraceEntityOf(store, kind, 0, *current, e)) continue;
        entity.kind = e.kind;
        entity.start = e.p1;
        entity.end = e.p2;
        entity.centre = e.centre;
        entity.turnsRight = e.turnsRight;
        entity.startHeight = e.height1;
        entity.endHeight = e.height2;
        return true;
    }
    return false;
}

// The line, curve or arc of the plan under the cursor of the plan's current view, with its end
// points.
bool LineAtCursor(int& kind, std::int32_t& point1, std::int32_t& point2)
{
    TDQM* plan = Plan();
    if (!plan || !plan->CurrentView() || !plan->CurrentView()->Display) return false;
    const TMapDisplay& display = *plan->CurrentView()->Display;
    if (!display.HasCursorPosition()) return false;
    double x = 0, y = 0;
    display.GetCursorWorld(x, y);
    // The store keeps one line between two points, so the candidates' copies are the plan's own
    // lines on their layers: the pick is not held to the marked layers, and a line that is not a
    // candidate is asked for again by the tracing.
    TDQMModelConfiguration* c = plan->Configuration();
    const std::uint32_t filter = c ? c->PickFilter : 0;
    if (c) c->PickFilter = filter & ~1u;
    int found = ekNone;
    std::int32_t id = 0;
    plan->FTagManager->FPickSelection.PickEntityAt(x, y, found, id);
    if (c) c->PickFilter = filter;
    if (id == 0 || (found != ekLine && found != ekCurve && found != ekArc)) return false;
    TEntityBuffer entity;
    plan->FEntityManager->GetEntity(found, id, entity.Bytes);
    if (found == ekLine) {
        const auto& l = *reinterpret_cast<const TLineRecord*>(entity.Bytes);
        point1 = l.Point1;
        point2 = l.Point2;
    } else if (found == ekCurve) {
        const auto& c = *reinterpret_cast<const TCurveRecord*>(entity.Bytes);
        point1 = c.Point1;
        point2 = c.Point2;
    } else {
        const auto& a = *reinterpret_cast<const TArcRecord*>(entity.Bytes);
        point1 = a.Point1;
        point2 = a.Point2;
    }
    kind = found;
    return true;
}

std::int32_t LineBetween(std::int32_t from, std::int32_t to)
{
    for (const TTraceEntity& e : Attached(from))
        if (e.kind == ekLine && ((e.point1 == from && e.point2 == to) || (e.point1 == to && e.point2 == from)))
            return e.id;
    return 0;
}

void SetPlanPickFilter(int mask)
{
    if (TDQM* plan = Plan()) plan->Configuration()->PickFilter = static_cast<std::uint32_t>(mask);
}

std::int32_t AddLineOnLayer(const std::string& layer, std::int32_t from, std::int32_t to)
{
    TDQM* plan = Plan();
    if (!plan || layer.empty()) return 0;
    TLayerManager& layers = *plan->FLayerManager;
    if (layers.IndexOfLayer(layer) <= 0 && layers.AddLayer(layer) > 1) return 0;
    layers.SetCurrentLayer(layer, true);
    TLineRecord l{};
    l.Point1 = from;
    l.Point2 = to;
    std::int32_t id = 0;
    if (plan->FEntityManager->AddEntity(ekLine, &l, id) != arStored) return 0;
    return l.OwnId != 0 ? l.OwnId : id;
}

}  // namespace

void InstallHorizontalAdapters()
{
    TLineTraceHooks& t = LineTraceHooks();
    t.AttachedEntities = Attached;
    t.PointPosition = [](std::int32_t id, TPlanePoint& at) {
        TDQM* plan = Plan();
        return plan && PlanPosition(*plan->FEntityManager, id, at);
    };
    t.PointsNear = [](const TPlanePoint& at, double tol) {
        std::vector<std::int32_t> out;
        TDQM* plan = Plan();
        if (!plan) return out;
        TEntityManager& store = *plan->FEntityManager;
        // Only the points of the default layer, made the only current layer meanwhile.
        TLayerManager& layers = *plan->FLayerManager;
        const bool pushed = layers.PushLayerFlags();
        layers.SetCurrentLayer(DefaultLayerName(), true);
        const std::int32_t count = store.Count(ekPoint);
        for (std::int32_t id = 1; id <= count; ++id) {
            TPlanePoint p{};
            if (!PlanPosition(store, id, p) || std::fabs(p.north - at.north) > tol || std::fabs(p.east - at.east) > tol)
                continue;
            TPointRecord r;
            store.GetPointRecord(id, r);
            if (layers.SetHasCurrentLayer(r.H.Layer)) out.push_back(id);
        }
        if (pushed) layers.PopLayerFlags(true);
        return out;
    };
    t.SetPickFilter = SetPlanPickFilter;
    t.FindLine = LineBetween;
    t.AddChainLine = [](std::int32_t from, std::int32_t to) {
        return AddLineOnLayer(LoadLangString(23173), from, to);
    };
    t.RemoveLine = [](std::int32_t from, std::int32_t to) {
        TDQM* plan = Plan();
        const std::int32_t id = LineBetween(from, to);
        if (!plan || id == 0) return;
        TLineRecord l;
        plan->FEntityManager->GetEntity(ekLine, id, &l);
        plan->FEntityManager->SetCurrentRecord(ekLine, &l);
        plan->FEntityManager->DeleteCurrent(ekLine);
    };
    // The candidates' copies are what the user picks from: their layer alone is marked.
    t.DrawCandidates = [](const std::vector<TTraceEntity>& candidates) {
        const std::string layer = LoadLangString(23174);
        for (const TTraceEntity& e : candidates) AddLineOnLayer(layer, e.point1, e.point2);
        if (TDQM* plan = Plan(); plan && plan->FLayerManager->IndexOfLayer(layer) > 0)
            plan->FLayerManager->MarkLayer(layer, true);
    };
    t.ClearCandidates = [] {
        if (TDQM* plan = Plan()) plan->FEntityManager->DeleteLayerWithEntities(LoadLangString(23174));
    };
    // The followed entities are the plan's tags while the chain is built: the plan's own entity
    // is made the store's current record and tagged by the tag manager.
    t.TagEntity = [](const TTraceEntity& e) {
        TDQM* plan = Plan();
        if (!plan || e.id == 0) return;
        TEntityManager& store = *plan->FEntityManager;
        if (!store.IsLive(e.kind, e.id)) return;
        TEntityBuffer record;
        store.GetEntity(e.kind, e.id, record.Bytes);
        store.SetCurrentRecord(e.kind, record.Bytes);
        plan->FTagManager->TagCurrentEntity(e.kind);
    };
    t.ClearTags = [] {
        if (TDQM* plan = Plan()) plan->FTagManager->ClearTags();
    };
    t.TaggedEntities = TaggedEntities;
    SelectLineHooks().PickLineAtCursor = LineAtCursor;

    TSelectRouteHooks& r = SelectRouteHooks();
    r.PickFilter = [] {
        TDQM* plan = Plan();
        return plan ? static_cast<int>(plan->Configuration()->PickFilter) : 0;
    };
    r.SetPickFilter = SetPlanPickFilter;
    r.RemoveChainLayers = [] {
        TDQM* plan = Plan();
        if (!plan) return;
        for (int text : {23173, 23174}) plan->FEntityManager->DeleteLayerWithEntities(LoadLangString(text));
    };
    // A build from traced lines ends the trace: tags cleared, the two chain layers emptied and
    // taken off the plan.
    AlignmentBuildHooks().EndTrace = [] {
        EndTrace();
        if (SelectRouteHooks().RemoveChainLayers) SelectRouteHooks().RemoveChainLayers();
    };
    IPShiftHooks().SetPickFilter = SetPlanPickFilter;
    IPShiftHooks().SelectRoad = SelectRoad;
    IPShiftHooks().EntryKind = [](int entry) { return static_cast<int>(StringEntry(entry).type); };
    IPShiftHooks().CommitIPChain = CommitIPChain;
    IPShiftHooks().RecomputeAfterMasterEdit = RecomputeMasterDependantsAndWarn;
    // The shift's redraw hook runs after each finished redraw of a plan window.
    IPShiftHooks().SetPlanRedrawHook = [](std::function<void()> hook) {
        if (!hook) {
            DisplayFormGlobals().RedrawHook = nullptr;
            return;
        }
        DisplayFormGlobals().RedrawHook = [hook = std::move(hook)](TDQMDisplayBaseForm* form) {
            if (form && form->Model() && form->Model() == Plan()) hook();
        };
    };

    TAlignmentBuildHooks& b = AlignmentBuildHooks();
    b.NextTaggedEntity = NextTaggedChainEntity;
    b.AddPlanRoadPoint = [](int record, const TPlanePoint& at) {
        return AddPlanRoadPoint(1, static_cast<std::int16_t>(record), std::string(), 0, 0, at);
    };
    b.SelectRoad = SelectRoad;
    b.ReferenceCode = EntryParentCode;
    // The points a range of names gives, in its order, with their heights; names without a point
    // are passed over. False for a text that is not a range.
    b.PointsOfRange = [](const std::string& names, std::vector<TRangePoint>& out) {
        out.clear();
        TDQM* plan = Plan();
        if (!plan || names.find_first_not_of(" \t") == std::string::npos) return false;
        TPointNameRangeManager ranges;
        if (!ranges.Parse(names)) return false;
        TEntityManager& store = *plan->FEntityManager;
        for (std::int32_t id = 0; out.size() < AlignmentRecords && ranges.NextPoint(id);) {
            TRangePoint p;
            if (PlanPosition(store, id, p.at, &p.height)) out.push_back(p);
        }
        return true;
    };
    b.VerticalMode = [](bool on) { SwitchAlignmentMode(on ? 1 : 0); };
    // The built alignment's current IP becomes the marked record, its arc midpoint marked.
    b.MarkCurrentIP = [] {
        ClearPlanMarks();
        MarkCurrentIPRecord();
    };
    b.ChainChanged = [] { DrawStringPlan(CurrentHorizontalEntry(), true); };

    TTransferHooks& x = TransferHooks();
    if (!x.MarkArcMidpoint) x.MarkArcMidpoint = [](int record) { MarkIPArcMidpoint(record); };
    x.RemoveIPPlanEntities = RemoveIPPlanEntities;
    x.RedrawAroundCurrentIP = [] { RedrawAroundIP(CurrentHorizontalEntry(), true); };
    x.RedrawRoad = [](int entry) { DrawStringPlan(entry, true); };
    x.DrawElements = DrawElements;
    x.RemoveElementLayer = [] {
        if (TDQM* plan = Plan()) plan->FEntityManager->DeleteLayerWithEntities(LoadLangString(8879));
    };
    x.SelectRoad = SelectRoad;
    x.SetElementDefined = [](int, bool defined) { ElementTransfer().elementDefined = defined; };
    x.RoadInUse = [](int entry) { return entry >= 0 && entry < AlignmentCount && StringEntry(entry).used != 0; };
    x.HasDependants = HasDependentStrings;
    // The entry and every string that follows it leave the plan and the road table.
    x.DeleteRoadWithDependants = [](int entry) {
        if (entry < 0 || entry >= AlignmentCount || StringEntry(entry).used == 0) return;
        std::vector<int> gone{entry};
        for (std::size_t i = 0; i < gone.size() && gone.size() <= AlignmentCount; ++i)
            for (int s = 0; s < AlignmentCount; ++s)
                if (StringEntry(s).used != 0 && StringEntry(s).horizontalRef == gone[i] &&
                    std::find(gone.begin(), gone.end(), s) == gone.end())
                    gone.push_back(s);
        for (int s : gone) RemoveStringPlan(s);
        DeleteString(entry);
    };
    x.RecomputeDependentRoads = RecomputeMasterDependantsAndWarn;
    x.AdjustDependentStations = RefindPositionsOnIP;
    x.ConfirmOKCancel = [](const std::string& text) { return MessageDlg(text, mtWarning, mbOK | mbCancel, 0) == mrOk; };

    THorizontalEditHooks& h = HorizontalEditHooks();
    h.NewRoadData = [] { return RoadEditState().newRoadFlag; };
    h.StoreAndDrawIP = [](int record, const HorizIPRecord& ip) {
        WriteIPRecord(RoadModel().alignmentTable, record, ip);
        RedrawAroundIP(CurrentHorizontalEntry(), true);
    };
    h.SetPlanConfiguration = SetPlanPickFilter;
    h.CommitIPChain = CommitIPChain;
    // The editor shows the warning itself once the master's upkeep has run.
    h.RecomputeAfterMasterEdit = RecomputeAfterMasterEdit;
    h.RoadHeaderWarning = TakeRoadHeaderWarning;
    h.ParentCode = EntryParentCode;
}

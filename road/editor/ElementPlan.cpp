// The element chain in the plan display model: the element layer, the pick filter while the
// elements are edited, and the points, lines, arcs and curves of each solved element on the layer.
#include "road/display/DQM.h"
#include "road/display/DQMBase.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/RoadPoints.h"

#include <cmath>
#include <string>

namespace {

std::string g_elementLayer;

// The plan point a distance from a point along a bearing.
TPlanePoint Along(const TRecPoint& from, double bearing, double distance)
{
    return TPlanePoint{from.north + distance * std::cos(bearing), from.east + distance * std::sin(bearing)};
}

void DrawElementInPlan(int n, ElementRecord& e)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || g_elementLayer.empty()) return;
    TEntityManager& store = *plan->FEntityManager;
    const bool point = e.elementType == etPoint;
    e.startPointId = AddPlanLayerPoint(TPlanePoint{e.startPoint.north, e.startPoint.east}, g_elementLayer, n);
    e.endPointId = AddPlanLayerPoint(TPlanePoint{e.endPoint.north, e.endPoint.east}, g_elementLayer, n);
    if (e.startPointId == 0 || e.endPointId == 0) return;
    std::int32_t id = 0;
    if (point || e.elementType == etLine) {
        TLineRecord l{};
        l.Point1 = e.startPointId;
        l.Point2 = e.endPointId;
        store.AddEntity(ekLine, &l, id);
    } else if (e.elementType == etArc) {
        e.centrePointId = AddPlanLayerPoint(TPlanePoint{e.centre.north, e.centre.east}, g_elementLayer, n);
        if (e.centrePointId == 0) return;
        TArcRecord a{};
        a.Point1 = e.startPointId;
        a.Point2 = e.endPointId;
        a.Centre = e.centrePointId;
        a.Sense = e.radius > 0 ? 1 : 0;
        store.AddEntity(ekArc, &a, id);
    } else if (e.elementType == etSpiral) {
        // The curve leaves its start along the bearing and reaches its end along the bearing
        // turned by the deflection. The curve displayer starts a curve along the direction from
        // its first handle to its far end and ends it along the direction from its near end to
        // its second handle: the first handle lies back from the end along the start bearing,
        // the second on from the start along the end bearing.
        const TPlanePoint h1 = Along(e.endPoint, e.bearing + M_PI, e.length);
        const TPlanePoint h2 = Along(e.startPoint, e.bearing + e.deflection, e.length);
        TCurveRecord c{};
        c.Point1 = e.startPointId;
        c.Point2 = e.endPointId;
        c.Handle1.Tag = 2;
        c.Handle1.XY[0] = h1.east;
        c.Handle1.XY[1] = h1.north;
        c.Handle2.Tag = 2;
        c.Handle2.XY[0] = h2.east;
        c.Handle2.XY[1] = h2.north;
        c.Tension = 1.0;
        store.AddEntity(ekCurve, &c, id);
    }
}

}  // namespace

void InstallElementPlan()
{
    TElementHooks& h = ElementHooks();
    h.AddElementLayer = [](const std::string& layer) {
        TDQM* plan = ProgramModels().Plan;
        if (layer.empty()) return false;
        g_elementLayer = layer;
        if (!plan) return true;
        TLayerManager& layers = *plan->FLayerManager;
        if (layers.IndexOfLayer(layer) <= 0 && layers.AddLayer(layer) > 1) return false;
        const int index = layers.IndexOfLayer(layer);
        if (index > 0) layers.UpdateLayerFlags(index, 8, 8, false);
        return true;
    };
    h.EmptyElementLayer = [](const std::string& layer) {
        TDQM* plan = ProgramModels().Plan;
        if (!plan || layer.empty()) return;
        plan->FEntityManager->DeleteLayerWithEntities(layer);
        TLayerManager& layers = *plan->FLayerManager;
        if (layers.IndexOfLayer(layer) <= 0) layers.AddLayer(layer);
        layers.SetCurrentLayer(layer, true);
    };
    h.SetPickFilter = [](int filter) {
        if (TDQM* plan = ProgramModels().Plan) plan->Configuration()->PickFilter = filter;
    };
    h.DrawElement = DrawElementInPlan;
    EditRoadHooks().EmptyElementLayer = h.EmptyElementLayer;
}

#include "road/editor/PlanMarks.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/MarkManager.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

namespace {

TMarkManager* Marks()
{
    TDQM* plan = ProgramModels().Plan;
    return plan ? dynamic_cast<TMarkManager*>(plan->FMarkManager.get()) : nullptr;
}

}  // namespace

void ClearPlanMarks()
{
    if (TMarkManager* marks = Marks()) marks->Clear();
}

void MarkPlanPoint(double north, double east)
{
    if (TMarkManager* marks = Marks()) marks->AddDefaultMark(north, east);
}

bool MarkIPArcMidpoint(int record)
{
    const TRoadModel& m = RoadModel();
    if (!m.alignmentTable || record < 1 || record > AlignmentRecords) return false;
    HorizIPRecord ip{};
    TableRecordGet(m.alignmentTable, record, &ip);
    AlignmentPosition at{};
    at.station = ip.middleStation;
    at.ip = static_cast<std::int16_t>(record);
    at.part = 1;
    at.distance = ip.arcLength / 2;
    TPlanePoint point;
    Real bearing = 0;
    if (!HorizPointAtStation(at, point, bearing, 0)) return false;
    MarkPlanPoint(point.north, point.east);
    return true;
}

void MarkCurrentIPInPlan()
{
    const int entry = CurrentHorizontalEntry();
    if (entry < 0 || entry >= AlignmentCount) return;
    const int current = RoadModel().ipChains[entry].current;
    if (current > 0) MarkIPArcMidpoint(current);
}

void InstallPlanMarkHooks()
{
    auto fill = [](std::function<void()>& hook) {
        if (!hook) hook = ClearPlanMarks;
    };
    fill(EditRoadHooks().ClearPlanMarks);
    fill(HorizontalEditHooks().ClearPlanMarks);
    fill(ElementHooks().ClearPlanMarks);
    fill(TransferHooks().ClearPlanMarks);
    fill(IPShiftHooks().ClearMarks);
    fill(SelectRouteHooks().ClearMarks);
    fill(RoadDataSeams().ClearPlanMarks);
    if (!HorizontalEditHooks().MarkCurrentIP) HorizontalEditHooks().MarkCurrentIP = MarkCurrentIPInPlan;
    if (!TransferHooks().MarkArcMidpoint) TransferHooks().MarkArcMidpoint = [](int record) { MarkIPArcMidpoint(record); };
    if (!ElementHooks().MarkPlanPoint)
        ElementHooks().MarkPlanPoint = [](const TRecPoint& p) { MarkPlanPoint(p.north, p.east); };
}

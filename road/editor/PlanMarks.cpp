/*
 * Puts temporary marks into the plan and the long section, and hands those actions to the editor
 * dialogs as hooks. Two lookups fetch the mark manager of the plan model or the long-section model
 * afresh for each call, so no pointer is kept when a model comes or goes, and a missing manager
 * turns the call into nothing. The marking functions sort their arguments into the manager's
 * order. InstallPlanMarkHooks then stores them, or small adapters, in the hook tables through
 * which the editors reach them.
 */
#include "road/editor/PlanMarks.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/MarkManager.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/EditRoadVerticalForm.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalShift.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/NRSelectRouteForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VerticalShift.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

namespace {

// Null when there is no model, when it has no mark manager, or when the manager it holds is not a
// TMarkManager, so callers test a single pointer.
TMarkManager* MarksOf(TDQM* model) { return model ? dynamic_cast<TMarkManager*>(model->FMarkManager.get()) : nullptr; }
TMarkManager* Marks() { return MarksOf(ProgramModels().Plan); }
TMarkManager* LongSectionMarks() { return MarksOf(ProgramModels().LongSection); }

}  // namespace

void ClearPlanMarks()
{
    if (TMarkManager* marks = Marks()) marks->Clear();
}

void MarkPlanPoint(double north, double east)
{
    if (TMarkManager* marks = Marks()) marks->AddDefaultMark(north, east);
}

// Reads the IP record, builds an alignment position halfway along its arc and lets
// HorizPointAtStation turn that into plan coordinates. An arc length of 80 gives a distance of 40
// within the arc.
bool MarkIPArcMidpoint(int record)
{
    const TRoadModel& m = RoadModel();
    // Record numbers start at 1; 0 stands for no record, so it is refused before the table is
    // read.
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

// Adds a mark without clearing first. An entry outside the table, or a chain whose current link is
// 0, adds none.
void MarkCurrentIPInPlan()
{
    const int entry = CurrentHorizontalEntry();
    if (entry < 0 || entry >= AlignmentCount) return;
    const int current = RoadModel().ipChains[entry].current;
    if (current > 0) MarkIPArcMidpoint(current);
}

void ClearLongSectionMarks()
{
    if (TMarkManager* marks = LongSectionMarks()) marks->Clear();
}

void MarkLongSection(int style, int kind, double x, double elevation)
{
    // AddMark takes the kind before the style, the reverse of this function's parameters, and each
    // is cut to one byte.
    if (TMarkManager* marks = LongSectionMarks())
        marks->AddMark(static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(style), x, elevation);
}

void AddStationMarkTo(bool longSection, int kind, double x, double y)
{
    TMarkManager* marks = longSection ? LongSectionMarks() : Marks();
    if (!marks) return;
    // The two calls order the coordinates differently: the default mark takes y (north or level)
    // first, the glyph mark takes x first.
    if (kind == 0)
        marks->AddDefaultMark(y, x);
    else
        marks->AddMark(6, static_cast<std::uint8_t>(kind), x, y);
}

// Fills a hook only while it is empty, so one set earlier by other code stays, and a second call
// changes nothing.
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
    if (!EditorAddStationMark) EditorAddStationMark = AddStationMarkTo;
    // The long section of the vertical editor and its VPI shift.
    if (!EditVerticalHooks().ClearMarks) EditVerticalHooks().ClearMarks = ClearLongSectionMarks;
    if (!EditVerticalHooks().MarkCurrentVIP)
        EditVerticalHooks().MarkCurrentVIP = [](const VertIPRecord& vip) {
            ClearLongSectionMarks();
            const double station = vip.chainage, level = vip.level;
            // The VIP's chainage goes through AddStationOffset for the selected entry before it
            // serves as the long section's x.
            AddStationMarkTo(true, 0, AddStationOffset(station, RoadEditState().currentEntry), level);
        };
    // The IP shift's marks: its kind becomes the mark's tag, its flag the glyph.
    if (!IPShiftHooks().AddMark)
        IPShiftHooks().AddMark = [](int kind, const TPlanePoint& at, int flag) {
            if (TMarkManager* marks = Marks())
                marks->AddMark(static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(flag), at.east, at.north);
        };
    if (!VertShiftHooks().ClearMarks) VertShiftHooks().ClearMarks = ClearLongSectionMarks;
    // The long section's own VIP editing marks the current VIP and the one after it.
    if (!RoadDataSeams().ClearLongSectionMarks) RoadDataSeams().ClearLongSectionMarks = ClearLongSectionMarks;
    if (!RoadDataSeams().MarkLongSectionPoint)
        RoadDataSeams().MarkLongSectionPoint = [](double chainage, double level) { AddStationMarkTo(true, 0, chainage, level); };
    if (!VertShiftHooks().AddMark) VertShiftHooks().AddMark = MarkLongSection;
    // The section computation's marks: the plan position of each section it computes, and in the
    // long section the reviewed station at the profile's level.
    if (!RoadDataSeams().MarkPlanPoint)
        RoadDataSeams().MarkPlanPoint = [](double north, double east, int style) {
            // The style travels in AddMark's first argument, where other marks carry their kind,
            // and the glyph is 0; east comes before north.
            if (TMarkManager* marks = Marks()) marks->AddMark(static_cast<std::uint8_t>(style), 0, east, north);
        };
    if (!RoadDataSeams().LongSectionMark)
        RoadDataSeams().LongSectionMark = [](double station, double& level) {
            // The level arrives by reference but is only read here.
            if (!LongSectionMarks()) return;
            ClearLongSectionMarks();
            AddStationMarkTo(true, 0, station, level);
        };
    if (!ElementHooks().MarkPlanPoint)
        ElementHooks().MarkPlanPoint = [](const TRecPoint& p) { MarkPlanPoint(p.north, p.east); };
}

/*
 * Edits one IP at a time as a working copy of the chain's current record, held with its change
 * flags in the shared HorizontalEdit state. LoadWorkingIP or RefreshWorkingIP fills the copy,
 * DeriveHorizontalCurveFields turns a typed value into the radius or spiral lengths that produce
 * it, and ComputeWorkingIP fits the result between the neighbouring IPs. ApplyWorkingIP writes the
 * copy back only after that fit succeeds. BeginHorizontalEdit and EndHorizontalEdit bracket the
 * session, and the end step commits the chain or gives up a road left with fewer than two IPs.
 */
#include "road/editor/HorizontalCurveFields.h"

#include "road/editor/HorizIPFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainWalk.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"

#include <cmath>

namespace {

constexpr double TangentTol = 0.0005;

int CurrentEntry() { return CurrentHorizontalEntry(); }

// Looked up anew on each call, so it follows the current road entry; a reference kept across a
// change of road still points at the old road's chain.
TAlignmentEntry& Chain() { return RoadModel().ipChains[CurrentEntry()]; }

void StoreIP(int record, const HorizIPRecord& ip)
{
    if (record != 0) WriteIPRecord(RoadModel().alignmentTable, record, ip);
}

void StoreAndDraw(int record, const HorizIPRecord& ip)
{
    if (HorizontalEditHooks().StoreAndDrawIP)
        HorizontalEditHooks().StoreAndDrawIP(record, ip);
    else
        StoreIP(record, ip);
}

void MarkIP()
{
    const THorizontalEditHooks& h = HorizontalEditHooks();
    if (h.ClearPlanMarks) h.ClearPlanMarks();
    if (h.MarkCurrentIP) h.MarkCurrentIP();
}

// An end IP has no neighbour on one side and so carries no curve; its type is shown as 4. A chain
// of a single IP counts as an end too.
bool IsEndIP() { return Chain().previous == 0 || Chain().next == 0; }

bool ComputeOrReport()
{
    int condition = 0;
    double value = 0;
    if (ComputeWorkingIP(condition, value)) return true;
    ReportRoadCondition(condition, value);
    return false;
}

// The tangent of the working IP for a spiral length, as the geometry computes it.
bool TangentForSpiral(bool in, double spiral, double& tangent, int& condition, double& value)
{
    // The trial length is written into the working IP itself and stays there, so when the solver
    // stops, its last trial is already in place.
    HorizIPRecord& w = HorizontalEdit().working;
    (in ? w.entrySpiral : w.exitSpiral) = spiral;
    if (!ComputeWorkingIP(condition, value)) return false;
    tangent = in ? w.entryTangent : w.exitTangent;
    return true;
}

}  // namespace

THorizontalEdit& HorizontalEdit()
{
    static THorizontalEdit edit;
    return edit;
}

void ResetHorizontalEdit() { HorizontalEdit() = THorizontalEdit{}; }

int CurrentHorizontalEntry()
{
    const THorizontalEditHooks& h = HorizontalEditHooks();
    return h.CurrentRoadEntry ? h.CurrentRoadEntry() : CurrentIPRecords().alignment;
}

THorizontalEditHooks& HorizontalEditHooks()
{
    static THorizontalEditHooks hooks;
    return hooks;
}

bool ComputeWorkingIP(int& condition, double& value)
{
    // The neighbours come from the current IP records, not from the table, so the cursor must
    // stand on the IP being edited when this is called.
    const TCurrentIPRecords& c = CurrentIPRecords();
    const int count = Chain().count;
    condition = 0;
    value = 0;
    return ComputeIPCurve(c.previous, HorizontalEdit().working, c.next, count, value, condition, true);
}

// Solves T = (R + Ls^2/24R)a + Ls/2 for Ls, with a = tan(D/2), taking the positive root of the
// quadratic. With R 100, a 0.5 and T 75, c is 0.2708 and Ls about 49.0. A tangent of 50 is what
// the plain arc already has, so 50 or less leaves no positive length and returns null.
double SpiralLengthFromTangent(double radius, double deflection, double wantedTangent)
{
    const long double r = radius;
    const long double a = SafeTan(std::fabs(static_cast<long double>(deflection)) / 2);
    if (r == 0 || a == 0) return RoadNull;
    const long double c = 0.25L - a * (a - wantedTangent / r) / 6;
    if (c < 0) return RoadNull;
    const long double ls = (std::sqrt(c) - 0.5L) * 12 * r / a;
    return ls > 0 ? static_cast<double>(ls) : RoadNull;
}

// Divides the tangent still lacking by dT/dLs = a*Ls/12R + 1/2. With R 100, a 0.5 and Ls 49 the
// slope is 0.5204, so a tangent 0.1 short lengthens the spiral by about 0.19. The radius must not
// be 0.
double SpiralNewtonStep(double spiral, double wantedTangent, double tangent, double radius, double deflection)
{
    const long double a = SafeTan(std::fabs(static_cast<long double>(deflection)) / 2);
    return static_cast<double>(spiral + (static_cast<long double>(wantedTangent) - tangent) /
                                            (a * spiral / (12 * static_cast<long double>(radius)) + 0.5L));
}

bool SolveSpiralForTangent(bool in, int* steps)
{
    HorizIPRecord& w = HorizontalEdit().working;
    // Taken before the first trial, because each computation overwrites the tangents in the
    // working IP, the typed one included.
    const double wanted = in ? w.entryTangent : w.exitTangent;
    if (steps) *steps = 0;
    double ls = SpiralLengthFromTangent(w.radius, w.deflection, wanted);
    if (ls == RoadNull) {
        ReportRoadCondition(14, 0);
        return false;
    }
    int condition = 0;
    double value = 0, tangent = 0;
    bool ok = TangentForSpiral(in, ls, tangent, condition, value);
    int taken = 0;
    // The closed formula only approximates the geometry's own tangent, so the steps correct the
    // remainder. A failed computation ends the loop at once and its condition is reported below.
    while (ok && taken < SpiralNewtonSteps && std::fabs(wanted - tangent) > TangentTol) {
        ls = SpiralNewtonStep(ls, wanted, tangent, w.radius, w.deflection);
        ++taken;
        ok = TangentForSpiral(in, ls, tangent, condition, value);
    }
    if (steps) *steps = taken;
    if (!ok) {
        ReportRoadCondition(condition, value);
        return false;
    }
    return true;
}

void RadiusFromSpiralLength(double spiral)
{
    HorizIPRecord& w = HorizontalEdit().working;
    const double d = std::fabs(w.deflection);
    if (spiral > 0 && d != 0) w.radius = spiral / d;
}

// Tangents grow in proportion to the radius when the deflection is fixed, so the edited tangent
// over the other one gives the factor: R 100 with an edited tangent of 60 against 50 becomes 120.
void ScaleRadiusByTangents(bool in)
{
    HorizIPRecord& w = HorizontalEdit().working;
    if (w.entryTangent > 0 && w.exitTangent > 0)
        w.radius = in ? w.radius * w.entryTangent / w.exitTangent : w.radius * w.exitTangent / w.entryTangent;
}

bool DeriveHorizontalCurveFields(const std::string& field, int newType)
{
    THorizontalEdit& h = HorizontalEdit();
    HorizIPRecord& w = h.working;
    const int type = w.curveType;
    const long double d = std::fabs(static_cast<long double>(w.deflection));
    bool solved = true;
    if (field == FieldCurveType) {
        if (newType >= 0) {
            w.curveType = static_cast<std::uint8_t>(newType);
            h.shownType = static_cast<std::uint8_t>(newType);
        }
    } else if (field == FieldArcLength) {
        if (type == 0 && d != 0) {
            // L = R*D for a plain arc: an arc length of 50 over a deflection of 0.5 gives a radius
            // of 100.
            w.radius = static_cast<double>(w.arcLength / d);
        } else if (type == 1) {
            // Two equal spirals together take Ls/R of the deflection, which leaves R*D - Ls for
            // the arc. With R 200, D 0.5 and an arc length of 60, each spiral becomes 40. An arc
            // longer than R*D would need a negative spiral and gets 0.
            const long double ls = w.radius * d - w.arcLength;
            w.entrySpiral = w.exitSpiral = ls < 0 ? 0.0 : static_cast<double>(ls);
        }
    } else if (field == FieldSpiralLenIn || field == FieldSpiralLenOut) {
        if (type == 2) RadiusFromSpiralLength(field == FieldSpiralLenIn ? w.entrySpiral : w.exitSpiral);
    } else if (field == FieldTangLenIn || field == FieldTangLenOut) {
        const bool in = field == FieldTangLenIn;
        // For a plain arc R = T / tan(D/2), written as T * tan((pi - D)/2). The other types need
        // their own solution, as their tangent also depends on the spirals.
        if (type == 0)
            w.radius = static_cast<double>(SafeTan((RoadPi - d) / 2) * (in ? w.entryTangent : w.exitTangent));
        else if (type == 1)
            solved = SolveSpiralForTangent(in);
        else if (type == 2)
            ScaleRadiusByTangents(in);
    }
    MarkRoadModified(true);
    if (!solved) return false;
    // Set before the computation, so a curve that does not fit still counts as changed;
    // ApplyWorkingIP then computes it again and refuses to store it.
    h.workingChanged = true;
    return ComputeOrReport();
}

void ClearCurrentIPValues()
{
    HorizIPRecord& c = CurrentIPRecords().current;
    c.radius = c.entryTangent = c.exitTangent = c.entrySpiral = c.exitSpiral = c.arcLength = 0;
    c.entryOuterRadius = c.exitOuterRadius = RoadNull;
    c.north = c.east = 0;
}

void LoadWorkingIP()
{
    THorizontalEdit& h = HorizontalEdit();
    const int entry = CurrentEntry();
    h.roadAtStart = entry;
    h.ipsChanged = false;
    // A reference, so the values read below are those after the cursor has moved.
    TAlignmentEntry& chain = Chain();
    if (chain.count == 0) {
        ClearCurrentIPValues();
    } else if (chain.current == chain.first) {
        GoToNextIP(entry);
    } else if (chain.current == chain.last) {
        GoToPreviousIP(entry);
    }
    h.working = CurrentIPRecords().current;
    h.selectedIP = chain.current;
    h.shownType = h.loadedType = IsEndIP() ? 4 : h.working.curveType;
    h.workingChanged = false;
    MarkIP();
}

void RefreshWorkingIP()
{
    THorizontalEdit& h = HorizontalEdit();
    TCurrentIPRecords& c = CurrentIPRecords();
    TAlignmentEntry& chain = Chain();
    h.working = c.current;
    h.selectedIP = chain.current;
    h.workingChanged = false;
    // A curveFlag of 0 marks an inner IP whose curve has not been defined yet; end IPs are left
    // alone.
    if (chain.previous != 0 && chain.next != 0 && h.working.curveFlag == 0) {
        if (c.previous.curveFlag != 0) {
            // A curve never defined starts as the one before it.
            h.working.radius = c.previous.radius;
            h.working.curveType = c.previous.curveType;
            h.working.entrySpiral = h.working.exitSpiral = c.previous.entrySpiral;
            int condition = 0;
            double value = 0;
            if (ComputeWorkingIP(condition, value))
                StoreAndDraw(chain.current, h.working);
            else
                h.working = c.current;
        }
        // The flag is set whether or not the copied curve fitted, so the defaults are tried once.
        // The record is stored again because StoreAndDraw ran before the flag was set.
        h.working.curveFlag = 1;
        c.current = h.working;
        StoreIP(chain.current, h.working);
        h.ipsChanged = true;
    }
    h.shownType = h.loadedType = IsEndIP() ? 4 : h.working.curveType;
    MarkIP();
}

bool ApplyWorkingIP()
{
    THorizontalEdit& h = HorizontalEdit();
    if (!h.workingChanged) return true;
    const bool newData = HorizontalEditHooks().NewRoadData && HorizontalEditHooks().NewRoadData();
    if (!newData && !h.closeWarningArmed) h.closeWarningArmed = true;
    TCurrentIPRecords& c = CurrentIPRecords();
    TAlignmentEntry& chain = Chain();
    if (newData && chain.next != 0) ReadIPRecord(RoadModel().alignmentTable, chain.next, c.next);
    if (!ComputeOrReport()) return false;
    h.working.curveFlag = 1;
    c.current = h.working;
    // Remembered because WalkChainFromIP leaves the cursor on the last IP; GoToIP brings it back
    // before the working copy is reloaded.
    const int record = chain.current;
    if (chain.previous != 0 && chain.next != 0) {
        if (HorizontalEditHooks().ClearPlanMarks) HorizontalEditHooks().ClearPlanMarks();
        StoreAndDraw(record, h.working);
    }
    StoreIP(record, h.working);
    WalkChainFromIP(record);
    GoToIP(CurrentEntry(), record);
    RefreshWorkingIP();
    h.ipsChanged = true;
    return true;
}

bool IPBelongsToCurrentRoad(int record)
{
    HorizIPRecord ip{};
    if (!ReadIPRecord(RoadModel().alignmentTable, record, ip)) return false;
    return HIPGet<std::int16_t>(ip, hipfield::RoadIndex) == CurrentEntry();
}

void WalkChainFromIP(int record)
{
    const int entry = CurrentEntry();
    if (!GoToIP(entry, record)) return;
    if (Chain().previous != 0) GoToPreviousIP(entry);
    // The step limit ends the walk even if the next links form a loop.
    for (int steps = 0; Chain().next != 0 && steps < AlignmentRecords; ++steps)
        if (!GoToNextIP(entry)) break;
}

std::string CurveTypeText(int type)
{
    static const unsigned texts[] = {20016, 20017, 20289, 20224, 20224};
    // The hook runs for an out-of-range type as well, although the text is then empty.
    if (HorizontalEditHooks().EnableIPFields) HorizontalEditHooks().EnableIPFields(type);
    return type >= 0 && type <= 4 ? LoadLangString(texts[type]) : std::string();
}

void DeleteCurrentIP()
{
    if (HorizontalEditHooks().ClearPlanMarks) HorizontalEditHooks().ClearPlanMarks();
    RemoveCurrentIPRecord();
    HorizontalEdit().ipsChanged = true;
    if (Chain().count > 0) RefreshWorkingIP();
}

bool BeginHorizontalEdit()
{
    const THorizontalEditHooks& h = HorizontalEditHooks();
    const int entry = CurrentEntry();
    if (h.SetPlanConfiguration) h.SetPlanConfiguration(2095998);
    if (h.ParentCode && h.ParentCode(entry) == -4) {
        RoadDataShowError(LoadLangString(1863));
        if (TransferHooks().SelectRoad) TransferHooks().SelectRoad(0);
        return false;
    }
    LoadWorkingIP();
    if (h.ShowIPNumber) h.ShowIPNumber(PositionOfIPRecord(Chain(), HorizontalEdit().selectedIP));
    if (h.ShowWorkingIP) h.ShowWorkingIP();
    HorizontalEdit().roadAtStart = entry;
    return true;
}

bool EndHorizontalEdit()
{
    if (GetCurrentRoadIndex() == 0) return true;
    THorizontalEdit& e = HorizontalEdit();
    const THorizontalEditHooks& h = HorizontalEditHooks();
    const TTransferHooks& t = TransferHooks();
    const int entry = CurrentEntry();
    // Committed before the IP count is looked at, so a chain about to be given up passes through
    // here too.
    if (e.ipsChanged) {
        if (h.CommitIPChain)
            h.CommitIPChain(entry);
        else
            ComputeIPStations(entry);
    }
    if (Chain().count > 1) {
        // Depends on ipsChanged, which is therefore cleared only at the end of this branch.
        if (entry == 0 && e.ipsChanged && h.RecomputeAfterMasterEdit) h.RecomputeAfterMasterEdit();
        if (h.RoadHeaderWarning && h.RoadHeaderWarning()) RoadDataShowError(LoadLangString(10100));
        if (h.ClearPlanMarks) h.ClearPlanMarks();
        if (e.roadAtStart != entry && t.SelectRoad) t.SelectRoad(e.roadAtStart);
        e.ipsChanged = false;
        return true;
    }
    if (Chain().count == 1) {
        // RemoveCurrentIPRecord works on the cursor, so the cursor is first put on the one IP
        // left.
        if (Chain().current == 0) GoToIP(entry, Chain().first);
        RemoveCurrentIPRecord();
    }
    if (entry == 0) {
        if (t.ClearAlignmentLayer) t.ClearAlignmentLayer();
        return true;
    }
    // With dependants present, an empty ConfirmOKCancel counts as a refusal. Without a
    // HasDependants hook no question is asked.
    if (t.HasDependants && t.HasDependants(entry) && !(t.ConfirmOKCancel && t.ConfirmOKCancel(LoadLangString(8611))))
        return false;
    if (t.DeleteRoadWithDependants) t.DeleteRoadWithDependants(entry);
    // The road the edit began on again, while it is another road still in use; else the master
    // alignment (the deleted road cannot stay current).
    const bool back = e.roadAtStart != entry && (!t.RoadInUse || t.RoadInUse(e.roadAtStart));
    if (t.SelectRoad) t.SelectRoad(back ? e.roadAtStart : 0);
    return true;
}

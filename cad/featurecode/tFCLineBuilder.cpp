/*
 * Turns the coded points of a feature line into Line, Curve and Arc rows, one point at a time.
 * Prepare makes the packets, BeginPoint shifts the point history and clears the per-point flags,
 * the procedure's actions then set flags, templates and targets, and ProcessPoint draws from them.
 * Control lags by one point: a segment runs from the previous point to the current one, and its
 * kind comes mainly from the flags the previous point left behind. The slots keep row ids and
 * tangents, so a later segment can go back and bend the curve or arc before it. Written rows and
 * points pass through Emit, which labels them and adds them to a selection set.
 */
#include "cad/featurecode/tFCLineBuilder.h"

#include "cad/annotation/tAnnotTemplateLayout.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <cmath>

using namespace fclinework;

namespace {

constexpr unsigned kNoBestFitArcText = 58678;

// The CAD subsystem's client comes first; the internal client is the fallback when there is no
// subsystem instance or it has no client. BuilderQuery tests the result for null and validity, so
// code that goes through it has only a null query to check.
KodrinClient* BuilderClient()
{
    if (tCADSubSystem::Instance())
        if (KodrinClient* c = tCADSubSystem::TheClient())
            return c;
    return KodrinClient::InternalClient();
}

tTableQuery* BuilderQuery()
{
    KodrinClient* client = BuilderClient();
    return client && client->IsValid() ? client->TableQuery() : nullptr;
}

// Null when there is no usable client or the view has no definition; otherwise the caller owns the
// generated packet.
std::unique_ptr<tPacketBase> NewPacketOf(long view)
{
    tTableQuery* query = BuilderQuery();
    const tSurveyPacketDefn* definition = query ? query->Definition(view) : nullptr;
    return std::unique_ptr<tPacketBase>(definition ? definition->Generate() : nullptr);
}

// Zero stands for a missing packet and for a failed read alike, so a caller cannot tell either
// from a stored zero.
std::int32_t PacketLong(const tPacketBase* packet, int field)
{
    std::int32_t v = 0;
    return packet && packet->GetField(field, v) == tPacketBase::rsSuccess ? v : 0;
}

bool HasCurveOrArc(const tFCLinePoint& p) { return p.curveID != 0 || p.arcID != 0; }

} // namespace

// The static lives inside the function and is returned by reference: assigning to the result
// installs one entry that all builders share.
std::function<std::int32_t(std::int32_t)>& tFCLineBuilder::LocalLineStyleCopy()
{
    static std::function<std::int32_t(std::int32_t)> entry;
    return entry;
}

tFCLineBuilder::tFCLineBuilder() = default;

tFCLineBuilder::~tFCLineBuilder() = default;

// What is not assigned here keeps the target's own value: the pending points, the arc fitter, the
// templates, the selection targets and the alternate state. With its packets dropped, the target
// refuses points in BeginPoint and does nothing in ProcessPoint until Prepare has run on it.
tFCLineBuilder& tFCLineBuilder::operator=(const tFCLineBuilder& other)
{
    if (this == &other)
        return *this;
    actions_ = other.actions_;
    flags_ = other.flags_;
    joinTo_ = other.joinTo_;
    start_ = other.start_;
    current_ = other.current_;
    previous_ = other.previous_;
    endPending_ = other.endPending_;
    linePacket_.reset();
    secondPacket_.reset();
    return *this;
}

void tFCLineBuilder::Prepare(long tableID)
{
    if (tableID != tTableQuery::TableID(-300))
        return;
    tTableQuery* query = BuilderQuery();
    linePacket_ = query ? NewPacketOf(query->LineTableID()) : nullptr;
    secondPacket_ = NewPacketOf(-3);
    // No point is open yet, so a ProcessPoint that comes before the first BeginPoint draws no
    // segment.
    pointDone_ = 1;
}

bool tFCLineBuilder::BeginPoint(long tableID, long recordID, const tSurveyPacket* packet)
{
    // Templates and targets hold for one point and are dropped before the record is checked, so a
    // refused record clears them too.
    pointTemplate_ = nullptr;
    lineTemplate_ = nullptr;
    pointTarget_.id = -1;
    lineTarget_.id = -1;
    if (recordID == current_.pointID || !linePacket_ || tableID != tTableQuery::TableID(-300))
        return false;
    // The order matters: ShiftPoint saves flags_ as previousFlags_, and ResetPointFlags then wipes
    // the per-point bits. The other way round, a kStart or kArcStart set on the last point would
    // be lost before the segment that needs it.
    ShiftPoint(static_cast<std::int32_t>(recordID), packet);
    ResetPointFlags();
    pending_.points.clear();
    pointDone_ = 0;
    return true;
}

// Reads the state taken over for this point and sets the one for the next; ShiftPoint moves
// nextAlternate_ into alternate_. Starting from 0, the first point is skipped and leaves 1, the
// second joins and leaves 0, and the third is skipped again.
void tFCLineBuilder::AlternatingJoin()
{
    if (alternate_ != 0) {
        SetFlags(kJoin);
        nextAlternate_ = 0;
    } else {
        SetFlags(kAlternateSkipped);
        nextAlternate_ = 1;
    }
}

std::int32_t tFCLineBuilder::PointIDByName(const tString& name) const
{
    return actions_ ? actions_->PointIDByName(name) : 0;
}

void tFCLineBuilder::SetAnnotationTemplate(long kind, const tAnnotTemplate* tmpl)
{
    if (kind == kPointKind)
        pointTemplate_ = tmpl;
    else if (kind == kLineWorkKind)
        lineTemplate_ = tmpl;
}

// The id 0 marks a name that is not looked up yet; Emit resolves it when the first record arrives.
// A kind other than the two known ones changes nothing.
void tFCLineBuilder::SetSelectionTarget(long kind, const tString& name, std::int32_t toCurrent)
{
    tFCSelectionTarget* target = kind == kPointKind ? &pointTarget_ : kind == kLineWorkKind ? &lineTarget_ : nullptr;
    if (!target)
        return;
    target->id = 0;
    target->name = name;
    target->toCurrent = toCurrent;
}

void tFCLineBuilder::ReportEngineError()
{
    if (!actions_)
        return;
    const tString error = actions_->ErrorText();
    if (!error.IsEmpty())
        FCLogError(tString(Format("  (%1)", static_cast<const char*>(error))));
}

// Moves the history on by one point: the whole current slot becomes the previous one, and the new
// slot starts where that one ended. The direction is null when there is no earlier point or no
// separation can be computed, and ProcessPoint takes that as having no segment to draw. Row ids
// and tangents in the current slot are not reset here.
void tFCLineBuilder::ShiftPoint(std::int32_t id, const tSurveyPacket* packet)
{
    previous_ = current_;
    current_.previousID = previous_.pointID;
    current_.previous = previous_.coords;
    current_.pointID = id;
    current_.coords = PointCoordinates(packet);
    current_.direction = current_.previousID != 0 ? DirectionBetween(current_.previous, current_.coords) : kNullDouble;
    alternate_ = nextAlternate_;
    previousFlags_ = flags_;
}

void tFCLineBuilder::ResetPointFlags()
{
    // kLines and kCurves are missing from the mask on purpose of the lag: they stay in force from
    // point to point until something clears them. kTangent is raised again for every point, so
    // switching it off lasts for one point.
    ClearFlags(kClose | kStart | kEnd | kJoin | kJoinLast | kAlternateSkipped | kArcStart | kArcEnd);
    SetFlags(kTangent);
    joinTo_ = 0;
    if (linePacket_) {
        // The defaults go back into the packet at each point, so a layer or style that an action
        // sets there applies to the rows of that point only.
        linePacket_->SetField(3, static_cast<std::int32_t>(tFCLineRecordSets::Global().DefaultLayer()));
        linePacket_->SetField(4, static_cast<std::int32_t>(tFCLineRecordSets::Global().DefaultLineStyle()));
    }
}

std::int32_t tFCLineBuilder::Layer() const { return PacketLong(linePacket_.get(), 3); }

// Reading has a side effect: the first call after ProcessPoint raises firstRecord_ returns the
// packet's style, and later calls pass it through the installed copy function. Call it once for
// each row written.
std::int32_t tFCLineBuilder::RowStyle()
{
    const std::int32_t style = PacketLong(linePacket_.get(), 4);
    if (firstRecord_) {
        firstRecord_ = 0;
        return style;
    }
    return LocalLineStyleCopy() ? LocalLineStyleCopy()(style) : style;
}

// Works through one point in a fixed order: join-to line, own segment, closing segment, then the
// pending points. pointDone_ keeps a further call for the same point from drawing its segments or
// its join-to line again.
void tFCLineBuilder::ProcessPoint()
{
    if (!linePacket_)
        return;
    // Only the first row of the whole call keeps the style as it is, the join-to line included:
    // the flag is not raised again once the point's own segments begin.
    firstRecord_ = 1;
    if (!pointDone_ && joinTo_ != 0)
        CreateLine(current_.pointID, joinTo_);
    if (IsNullDouble(current_.direction)) {
        EmitPoint(current_.pointID);
        return;
    }
    current_.curveID = current_.arcID = current_.lineID = 0;
    // A start flag here, or an end flag on the point before, cuts the history: without a previous
    // id and direction no segment links this point to the old line, and the empty start slot waits
    // for the first segment of the new one.
    if (TestFlags(kStart) || endPending_) {
        current_.direction = kNullDouble;
        current_.previousID = 0;
        start_ = tFCLinePoint();
        endPending_ = 0;
    } else if (!pointDone_) {
        // The arc start was set on the previous point, so the fitter opens there and not at the
        // current point.
        if (previousFlags_ & kArcStart) {
            fitter_.Reset();
            fitter_.Start(current_.previousID, current_.previous);
        }
        if (TestFlags(kJoinLast) && !IsNullDouble(current_.direction))
            CreateLine(tFCProcedure::CurrentRecordID(), current_.pointID);
        // Segment has to come before CloseLine, which reads the row ids and tangents that Segment
        // leaves in the current slot.
        if (TestFlags(kJoin))
            Segment();
        if (TestFlags(kClose))
            CloseLine();
        // The start slot holds the first segment, not the first point: its previousID is where the
        // line begins and its pointID is the second point. It is copied after Segment so that it
        // carries the row id that AdjustNext needs when the line is closed.
        if (previousFlags_ & kStart)
            start_ = current_;
        // The end takes effect at the next point; the segment that leads to this one is still
        // drawn.
        if (TestFlags(kEnd))
            endPending_ = 1;
        if (IsNullDouble(start_.direction))
            start_ = current_;
        pointDone_ = 1;
        // Added after Segment, so that a fit ending at this point does not also count it among the
        // points in between. Add ignores the point when no arc is open.
        fitter_.Add(current_.pointID, current_.coords);
        EmitPoint(current_.pointID);
    }
    // With kJoin set, the pending points are chained by lines, and an id of 0 breaks the chain.
    // Ids 5, 6, 0, 7 give one line from 5 to 6, and 7 starts a new chain.
    std::int32_t lastPending = 0;
    for (const auto& [id, emit] : pending_.points) {
        if (TestFlags(kJoin)) {
            if (lastPending != 0 && id != 0) {
                const long line = CreateLine(lastPending, id);
                (void)line;
            }
            lastPending = id;
        }
        if (id != 0 && emit != 0) {
            EmitPoint(id);
            if (pending_.makeCurrent) {
                tTableQuery* query = BuilderQuery();
                const tSurveyPacket* packet =
                    query ? query->RecordData(tRecordHandle(query->PointTableID(), id)) : nullptr;
                // Makes the new point the current slot, so the next coded point continues from it.
                // ShiftPoint also copies the present flags to previousFlags_.
                ShiftPoint(id, packet);
            }
        }
    }
    pending_.points.clear();
}

void tFCLineBuilder::Segment()
{
    if (IsNullDouble(current_.direction))
        return;
    // The flags of the point where the segment begins choose its kind, and kLines wins when
    // kCurves is set as well. Both tangents of a line equal its direction, which lets
    // AdjustPrevious turn a curve before it onto the line.
    if (previousFlags_ & kLines) {
        CreateLine(current_.previousID, current_.pointID);
        current_.curveID = current_.arcID = 0;
        current_.startTangent = current_.endTangent = current_.direction;
    } else if (previousFlags_ & kCurves) {
        // A marker for a curve under construction: TangentAt asks whether the current slot has a
        // curve or arc before the real row id exists.
        current_.curveID = -1;
        if (previous_.curveID > 0) {
            // A curve after a curve: the previous one takes its end tangent before the new row is
            // written, while the curve record set still stands on it.
            CurveTangents();
            AdjustPrevious(previous_, current_);
            current_.curveID = static_cast<std::int32_t>(WriteCurve());
            current_.arcID = 0;
            return;
        }
        current_.curveID = static_cast<std::int32_t>(CreateCurve());
        current_.arcID = 0;
    } else if (fitter_.StartID() != 0 && (flags_ & (kLines | kCurves | kArcEnd))) {
        current_.arcID = -1;
        long id = 0;
        // A best-fit arc is kept under its negated id, so row 42 becomes -42. AdjustPrevious and
        // AdjustNext act on positive ids, which leaves a fitted arc as it is, and TangentAt
        // recognises it by the sign. CreateArc serves when no point lies between the start and the
        // end.
        if (CreateBestFitArc(id))
            current_.arcID = static_cast<std::int32_t>(-id);
        else
            current_.arcID = static_cast<std::int32_t>(CreateArc());
        current_.curveID = 0;
    } else {
        return;  // collected by the arc fitter
    }
    AdjustPrevious(previous_, current_);
}

// Chooses the direction at the joint of two segments. After a line, the new segment goes on along
// that line. Between two curves it runs parallel to the chord from the point before the joint to
// the point after it: for (0,0), (10,0), (10,10) as east and north, the tangent at (10,0) is 45
// degrees.
double tFCLineBuilder::TangentAt(const tFCLinePoint& p, const tFCLinePoint& c) const
{
    if (IsNullDouble(p.direction))
        return c.direction;
    if (IsNullDouble(c.direction) || !HasCurveOrArc(p))
        return p.direction;
    if (HasCurveOrArc(c)) {
        if (p.arcID < 0)
            return p.endTangent;
        if (c.arcID >= 0)
            return DirectionBetween(p.previous, c.coords);
        // An arc from tangents after a curve or an arc that is not best-fit (the current slot
        // holds the in-construction marker): it starts along the previous segment's end tangent.
        return p.endTangent;
    }
    return c.direction;
}

void tFCLineBuilder::SegmentTangents(double& start, double& end) const
{
    start = (previousFlags_ & kTangent) ? TangentAt(previous_, current_) : current_.direction;
    // A circular arc makes equal angles with its chord at both ends, so the end tangent mirrors
    // the start about the chord: start 0 and chord 45 degrees give 90. The result can leave the
    // range of one turn, as 350 and 10 give -330, and the callers normalise it to 30.
    end = IsNullDouble(start) || IsNullDouble(current_.direction) ? kNullDouble : 2 * current_.direction - start;
}

long tFCLineBuilder::CreateCurve()
{
    CurveTangents();
    return WriteCurve();
}

void tFCLineBuilder::CurveTangents()
{
    double t0 = 0, t1 = 0;
    SegmentTangents(t0, t1);
    current_.startTangent = NormalisePlain(t0);
    current_.endTangent = NormalisePlain(t1);
}

long tFCLineBuilder::WriteCurve()
{
    const long id =
        WriteCurveRow(current_.previousID, current_.pointID, Layer(), RowStyle(), current_.startTangent, current_.endTangent);
    if (id != 0)
        EmitLineWork(tFCLineRecordSets::Global().CurveTableID(), id);
    return id;
}

long tFCLineBuilder::CreateArc()
{
    double t0 = 0, t1 = 0;
    SegmentTangents(t0, t1);
    current_.startTangent = t0;
    current_.endTangent = t1;
    return WriteArcFromTangents(current_);
}

// The slot's tangents are normalised in place, so they stay changed for the caller even when no
// centre is found and 0 is returned.
long tFCLineBuilder::WriteArcFromTangents(tFCLinePoint& slot)
{
    slot.startTangent = NormaliseStrict(slot.startTangent);
    slot.endTangent = NormaliseStrict(slot.endTangent);
    const tArcCentre arc = ArcFromTangents(slot.previousID, slot.pointID, slot.startTangent, slot.endTangent);
    if (!arc.found) {
        LogNoArcCentre(slot.previousID, slot.pointID);
        return 0;
    }
    const long id = WriteArcRow(slot.previousID, slot.pointID, arc.centre, arc.sense, Layer(), RowStyle());
    if (id != 0)
        EmitLineWork(tFCLineRecordSets::Global().ArcTableID(), id);
    return id;
}

// The return value tells whether the fitter had points to fit, not whether a row was written. When
// the fit has no centre, the message is logged and the result is true with id 0, which keeps
// Segment from trying CreateArc instead.
bool tFCLineBuilder::CreateBestFitArc(long& id)
{
    id = 0;
    const tFCArcFitter::tFit fit = fitter_.Fit(current_.coords);
    if (!fit.applies)
        return false;
    // Taken before Reset, which clears the start id that the row, the message and the tangents
    // below still need.
    const std::int32_t startID = fitter_.StartID();
    const tFCCoords startCoords = fitter_.StartCoordinates();
    fitter_.Reset();
    if (IsNullDouble(fit.centre.North()) || IsNullDouble(fit.centre.East())) {
        FCLogMessage(tString(Format(FCText(kNoBestFitArcText), static_cast<const char*>(PointName(startID)),
                                    static_cast<const char*>(PointName(current_.pointID)))));
        return true;
    }
    const int sense = fit.smallArc ? 1 : 0;
    id = WriteArcRow(startID, current_.pointID, fit.centre, sense, Layer(), RowStyle());
    if (id != 0)
        EmitLineWork(tFCLineRecordSets::Global().ArcTableID(), id);
    // The arc spans from the fitter's start, not from the previous point, so its tangents are
    // worked out in a copy and the current slot keeps its own previous point.
    tFCLinePoint across = current_;
    across.previousID = startID;
    across.previous = startCoords;
    SetArcTangents(across, fit.centre, sense);
    current_.startTangent = across.startTangent;
    current_.endTangent = across.endTangent;
    return true;
}

void tFCLineBuilder::ClosingTangents(const tFCLinePoint& closing, double& start, double& end) const
{
    (void)closing;
    // Next to a curve, the tangent follows the chord across the joint: from the point before the
    // last one to the first point, and from the last point to the second one. Next to other
    // segments, that segment's own direction is used.
    start = current_.curveID != 0 ? DirectionBetween(current_.previous, start_.previous) : current_.direction;
    end = start_.curveID != 0 ? DirectionBetween(current_.coords, start_.coords) : start_.direction;
}

// Builds a slot for the segment from the current point back to the first point of the line, which
// is start_.previousID. Its kind comes from the current point's flags, where Segment looks at the
// previous point's. Without a first segment there is nothing to close.
void tFCLineBuilder::CloseLine()
{
    if (IsNullDouble(start_.direction))
        return;
    tFCLinePoint closing;
    closing.previousID = current_.pointID;
    closing.previous = current_.coords;
    closing.pointID = start_.previousID;
    closing.coords = start_.previous;
    closing.direction = DirectionBetween(closing.previous, closing.coords);
    if (TestFlags(kLines)) {
        closing.startTangent = closing.endTangent = closing.direction;
        closing.lineID = static_cast<std::int32_t>(CreateLine(current_.pointID, start_.previousID));
    } else {
        double t0 = 0, t1 = 0;
        ClosingTangents(closing, t0, t1);
        closing.startTangent = NormalisePlain(t0);
        closing.endTangent = NormalisePlain(t1);
        if (TestFlags(kCurves)) {
            closing.curveID = static_cast<std::int32_t>(WriteCurveRow(closing.previousID, closing.pointID, Layer(),
                                                                      RowStyle(), closing.startTangent,
                                                                      closing.endTangent));
            if (closing.curveID != 0)
                EmitLineWork(tFCLineRecordSets::Global().CurveTableID(), closing.curveID);
        } else {
            closing.arcID = static_cast<std::int32_t>(WriteArcFromTangents(closing));
        }
    }
    // The closing segment has a neighbour at both ends: the last segment is bent to its start
    // tangent and the first segment to its end tangent.
    AdjustPrevious(current_, closing);
    AdjustNext(closing, start_);
}

// The callbacks let the geometry add a point and a connecting line when the arc cannot touch both
// tangents at its present ends. The slot may come back with one end replaced, so the ids for the
// rewrite are read from it afterwards.
void tFCLineBuilder::AdjustArc(tFCLinePoint& slot)
{
    tArcAdjustment adjust;
    adjust.createPoint = [this](const tNEE& at) { return actions_ ? actions_->CreatePointAt(at) : 0; };
    adjust.createLine = [this](std::int32_t from, std::int32_t to) { CreateLine(from, to); };
    const tArcCentre arc = ArcFromTangentsAdjusted(slot, slot.startTangent, slot.endTangent, adjust);
    if (!arc.found)
        return;
    if (RewriteArc(slot.arcID, slot.previousID, slot.pointID, arc.centre, arc.sense))
        SetArcTangents(slot, arc.centre, arc.sense);
}

void tFCLineBuilder::AdjustPrevious(tFCLinePoint& p, const tFCLinePoint& n)
{
    if (!(previousFlags_ & kTangent))
        return;
    // Only a positive id names a row that may be bent; 0 means none, and negative values are
    // markers or fitted arcs. The slot takes the new tangent for a curve only if the row was
    // rewritten.
    if (p.curveID > 0) {
        if (RewriteCurveDirection(p.curveID, false, n.startTangent))
            p.endTangent = n.startTangent;
    } else if (p.arcID > 0) {
        p.endTangent = n.startTangent;
        AdjustArc(p);
    }
}

void tFCLineBuilder::AdjustNext(const tFCLinePoint& c, tFCLinePoint& s)
{
    if (!(previousFlags_ & kTangent))
        return;
    if (s.curveID > 0) {
        if (RewriteCurveDirection(s.curveID, true, c.endTangent))
            s.startTangent = c.endTangent;
    } else if (s.arcID > 0) {
        s.startTangent = c.endTangent;
        AdjustArc(s);
    }
}

long tFCLineBuilder::CreateLine(std::int32_t a, std::int32_t b)
{
    const long id = WriteLineRow(a, b, Layer(), RowStyle());
    if (id != 0)
        EmitLineWork(tFCLineRecordSets::Global().LineTableID(), id);
    return id;
}

void tFCLineBuilder::EmitPoint(std::int32_t id)
{
    if (id != 0)
        Emit(pointTemplate_, pointTarget_, tRecordHandle(tFCLineRecordSets::Global().PointTableID(), id));
}

void tFCLineBuilder::EmitLineWork(long tableID, long id)
{
    Emit(lineTemplate_, lineTarget_, tRecordHandle(tableID, id));
}

void tFCLineBuilder::Emit(const tAnnotTemplate* tmpl, tFCSelectionTarget& target, const tRecordHandle& handle)
{
    if (tmpl)
        if (tAnnotTemplateLayout* generator = tAnnotTemplateLayout::FeatureCodeGenerator(tmpl))
            generator->ApplyTo(handle, 0);
    if (target.id == -1)
        return;
    KodrinClient* client = BuilderClient();
    // The current selection is changed through a copy that is then handed back to the client. This
    // way needs no stored set id, so the target's name is not looked up.
    if (target.toCurrent) {
        if (client && client->TheSelectionSet()) {
            tSelectionSet copy(*client->TheSelectionSet());
            copy.Add(0, handle, nullptr);
            client->TheSelectionSet(copy, 0);
        }
        return;
    }
    // The resolved id stays in the target, so later records of this point skip the look-up. An id
    // that is not positive adds no membership row.
    if (target.id == 0)
        target.id = static_cast<std::int32_t>(tFCLineRecordSets::Global().SelectionSetID(target.name));
    tPacketRS* members = tFCLineRecordSets::Global().Membership();
    tTableQuery* query = BuilderQuery();
    if (!members || !query || target.id <= 0)
        return;
    members->AddNew(1);
    if (tSurveyPacket* row = members->RowPacket()) {
        row->SetField(1, query->TableName(handle.viewID));
        row->SetField(2, static_cast<std::int32_t>(handle.recordID));
        row->SetField(3, target.id);
    }
    members->UpdateAndMoveLast();
}

// Coordinates are passed as a pair or not at all: with one of the two points missing, both go as
// null values. The action puts what it creates into pending_, which ProcessPoint walks later.
bool tFCLineBuilder::Adapter(bool (tFCGeometryActions::*op)(std::int32_t, const tNEE&, std::int32_t, const tNEE&,
                                                             tFCCoordinationParameters*, tFCPendingPoints&),
                             tFCCoordinationParameters* action)
{
    if (!actions_)
        return false;
    const bool both = current_.previousID != 0 && current_.pointID != 0;
    const tNEE none(kNullDouble, kNullDouble, kNullDouble);
    return (actions_->*op)(current_.previousID, both ? current_.previous.NEE() : none, current_.pointID,
                           both ? current_.coords.NEE() : none, action, pending_);
}

bool tFCLineBuilder::Distances(tFCCoordinationParameters* action) { return Adapter(&tFCGeometryActions::Distances, action); }

bool tFCLineBuilder::DistancesAndAdjust(tFCCoordinationParameters* action)
{
    return Adapter(&tFCGeometryActions::DistancesAndAdjust, action);
}

bool tFCLineBuilder::DistancesAndOffsets(tFCCoordinationParameters* action)
{
    return Adapter(&tFCGeometryActions::DistancesAndOffsets, action);
}

bool tFCLineBuilder::MakeRectangle(tFCCoordinationParameters* action)
{
    return Adapter(&tFCGeometryActions::MakeRectangle, action);
}

bool tFCLineBuilder::CloseRectangle(tFCCoordinationParameters* action)
{
    if (!actions_)
        return false;
    // Needs three points in a row, the third taken from the previous slot's own predecessor, so
    // the two-point Adapter does not fit. One missing id makes all three coordinates null.
    const bool all = previous_.previousID != 0 && current_.previousID != 0 && current_.pointID != 0;
    const tNEE none(kNullDouble, kNullDouble, kNullDouble);
    return actions_->CloseRectangle(previous_.previousID, all ? previous_.previous.NEE() : none, current_.previousID,
                                    all ? current_.previous.NEE() : none, current_.pointID,
                                    all ? current_.coords.NEE() : none, action, pending_);
}

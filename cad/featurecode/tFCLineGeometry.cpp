/*
 * Works out tangents and arc centres for feature code line work, and writes the resulting rows
 * through record sets shared by the whole program. Angles are directions in radians,
 * counter-clockwise from east, and a null double stands for a missing value and is passed on. The
 * arc functions read end points by id and return a centre with a found mark, while the fitter
 * averages circles through collected points. The record sets have to be opened before rows are
 * written; until then the row writers return 0. Each row written is also reported to the run
 * selection sink if one is installed.
 */
#include "cad/featurecode/tFCLineGeometry.h"

#include "cad/annotation/tAnnotTemplateLayout.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/MeasurementSpaceCogo.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/base/TempHeap.h"
#include "cad/shell/tValueUtilities.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr long kOptimistic = 3;
constexpr unsigned kNoArcCentreText = 58677;

KodrinClient* LineWorkClient()
{
    if (tCADSubSystem::Instance())
        if (KodrinClient* c = tCADSubSystem::TheClient())
            return c;
    return KodrinClient::InternalClient();
}

tTableQuery* LineWorkQuery()
{
    KodrinClient* client = LineWorkClient();
    return client && client->IsValid() ? client->TableQuery() : nullptr;
}

// The field is looked up by its type, not by a fixed index, so packets with other field orders
// work. A missing packet, a missing field and a failed read all give the null double.
double FieldOfType(const tSurveyPacket* packet, int type)
{
    int index = -1;
    if (!packet || !tPacketUtility::FindFieldOfType(packet, type, index) || index < 0)
        return kNullDouble;
    double v = kNullDouble;
    if (packet->GetField(index, v) != tPacketBase::rsSuccess)
        return kNullDouble;
    return v;
}

// The chord's midpoint as the centre of a half circle or of parallel tangents.
fclinework::tArcCentre ChordMidpoint(const tFCCoords& a, const tFCCoords& b)
{
    fclinework::tArcCentre out;
    tWorldDistance d;
    tWorldAzimuth az, zenith;
    if (SeparationBetweenCoords(a.NEE(), b.NEE(), 0, d, 0, az, zenith).ErrorCode() != 0)
        return out;
    tNEE mid;
    if (FollowAzimuth(a.NEE(), tWorldDistance(d.Distance() / 2, 0), az, tWorldAzimuth(0.0, 0), mid).ErrorCode() != 0)
        return out;
    out.found = true;
    out.centre = mid;
    out.sense = 0;
    return out;
}

// The outputs are written only on success. The azimuth may still be null when the distance is not,
// which is why DirectionBetween tests it again.
bool Separation(const tNEE& from, const tNEE& to, double& distance, double& azimuth)
{
    tWorldDistance d;
    tWorldAzimuth a, z;
    if (SeparationBetweenCoords(from, to, 0, d, 0, a, z).ErrorCode() != 0 || IsNullDouble(d.Distance()))
        return false;
    distance = d.Distance();
    azimuth = a.Azimuth();
    return true;
}

} // namespace

namespace fclinework {

// A null angle passes through unchanged, so a missing direction is still recognised as missing
// after normalising.
double NormalisePlain(double a) { return IsNullDouble(a) ? a : NormaliseAngle(a); }

double NormaliseStrict(double a) { return IsNullDouble(a) ? a : NormalizeAngle(a); }

// One correction by a full turn is enough for two angles that are each within a single turn: 350
// minus 10 degrees is 340 and becomes -20. A difference of exactly plus or minus π keeps its sign,
// and ArcFromTangents depends on that sign.
double AngleDifference(double a, double b)
{
    if (IsNullDouble(a) || IsNullDouble(b))
        return kNullDouble;
    double d = a - b;
    if (d > M_PI)
        d -= kTwoPi;
    else if (d < -M_PI)
        d += kTwoPi;
    return d;
}

// Turns a direction counter-clockwise from east into a bearing clockwise from north: north goes
// from 90 degrees to 0, and east from 0 to 90.
double DirectionToBearing(double direction)
{
    return IsNullDouble(direction) ? direction : NormalisePlain(M_PI / 2 - direction);
}

tFCCoords PointCoordinates(const tSurveyPacket* packet)
{
    return {FieldOfType(packet, 69), FieldOfType(packet, 70), FieldOfType(packet, 71)};
}

double DirectionBetween(const tFCCoords& p, const tFCCoords& q)
{
    double d = 0, azimuth = 0;
    if (!Separation(p.NEE(), q.NEE(), d, azimuth) || IsNullDouble(azimuth))
        return kNullDouble;
    // The engine's grid azimuth is already counter-clockwise from east.
    return NormalisePlain(azimuth);
}

// True means that the record was there; its coordinates can still be null when the packet lacks
// them. On false the output is left as it was.
bool ReadPointCoordinates(std::int32_t pointID, tFCCoords& coords)
{
    tTableQuery* query = LineWorkQuery();
    if (!query || pointID == 0)
        return false;
    tSurveyPacket* packet = query->RecordData(tRecordHandle(query->PointTableID(), pointID));
    if (!packet)
        return false;
    coords = PointCoordinates(packet);
    return true;
}

// The centre lies where the normals at both ends meet. From (0,0) heading east to (10,10) heading
// north, the normals are the lines east = 0 and north = 10, which meet at (0,10), 10 from either
// end. Equal distances are not checked here; ArcFromTangentsAdjusted is the variant that moves an
// end to get them.
tArcCentre ArcFromTangents(std::int32_t startID, std::int32_t endID, double startTangent, double endTangent)
{
    tArcCentre out;
    if (IsNullDouble(startTangent) || IsNullDouble(endTangent))
        return out;
    const double nA = NormalisePlain(startTangent - M_PI / 2);
    const double nB = NormalisePlain(endTangent - M_PI / 2);
    const double d = AngleDifference(nA, nB);
    tFCCoords a, b;
    if (!ReadPointCoordinates(startID, a) || !ReadPointCoordinates(endID, b))
        return out;
    // Only a difference near +π counts as opposite normals; near −π the lines still meet.
    if (std::fabs(d) > kArcTolerance && std::fabs(d - M_PI) > kArcTolerance) {
        tNEE centre;
        if (BearingBearingIntersection(a.NEE(), tWorldAzimuth(nA, 0), tWorldAzimuth(M_PI / 2, 0), b.NEE(),
                                       tWorldAzimuth(nB, 0), tWorldAzimuth(M_PI / 2, 0), 0, 0.0001, centre)) {
            out.found = true;
            out.centre = centre;
            out.sense = 1;
        }
        return out;
    }
    // Parallel normals have no single meeting point, so the centre is the middle of the chord.
    return ChordMidpoint(a, b);
}

// An arc touches two tangents only at equal distances from the point where they meet. If the
// distances differ, the farther end is pulled in: with 12 at the start and 8 at the end, a new
// point is made 8 from the meeting point on the start's side, and a line of length 4 joins it to
// the old start. The slot then names the new point, so the caller must store the slot's ids and
// not the earlier ones.
tArcCentre ArcFromTangentsAdjusted(tFCLinePoint& slot, double startTangent, double endTangent,
                                   const tArcAdjustment& adjustment)
{
    tArcCentre out;
    const double t0 = NormalisePlain(startTangent), t1 = NormalisePlain(endTangent);
    if (IsNullDouble(t0) || IsNullDouble(t1))
        return out;
    tFCCoords a, b;
    if (!ReadPointCoordinates(slot.previousID, a) || !ReadPointCoordinates(slot.pointID, b))
        return out;
    tNEE pi;
    // Tangents that do not meet leave no lengths to balance, so no end is moved.
    if (!BearingBearingIntersection(a.NEE(), tWorldAzimuth(t0, 0), tWorldAzimuth(M_PI / 2, 0), b.NEE(),
                                    tWorldAzimuth(t1, 0), tWorldAzimuth(M_PI / 2, 0), 0, 0.001, pi))
        return ChordMidpoint(a, b);
    double lengthA = 0, lengthB = 0, azimuthA = 0, azimuthB = 0;
    if (!Separation(pi, a.NEE(), lengthA, azimuthA) || !Separation(pi, b.NEE(), lengthB, azimuthB))
        return out;
    if (std::fabs(lengthA - lengthB) >= 0.001) {
        const bool moveA = lengthA > lengthB;
        tNEE moved;
        if (FollowAzimuth(pi, tWorldDistance(moveA ? lengthB : lengthA, 0), tWorldAzimuth(moveA ? azimuthA : azimuthB, 0),
                          tWorldAzimuth(0.0, 0), moved)
                .ErrorCode() != 0)
            return out;
        // Without a callback, or when it returns 0, the function gives up before the slot is
        // touched.
        const std::int32_t created = adjustment.createPoint ? adjustment.createPoint(moved) : 0;
        if (created == 0)
            return out;
        if (moveA) {
            // The connecting line needs the old end id, so it is drawn before the slot takes the
            // new one.
            if (adjustment.createLine)
                adjustment.createLine(created, slot.previousID);
            slot.previousID = created;
            slot.previous = tFCCoords::From(moved);
            // The local copy has to follow the move, because the normals below start from a and b.
            a = slot.previous;
        } else {
            if (adjustment.createLine)
                adjustment.createLine(created, slot.pointID);
            slot.pointID = created;
            slot.coords = tFCCoords::From(moved);
            b = slot.coords;
        }
    }
    tNEE centre;
    if (BearingBearingIntersection(a.NEE(), tWorldAzimuth(NormalisePlain(t0 - M_PI / 2), 0), tWorldAzimuth(M_PI / 2, 0),
                                   b.NEE(), tWorldAzimuth(NormalisePlain(t1 - M_PI / 2), 0), tWorldAzimuth(M_PI / 2, 0), 0,
                                   0.001, centre)) {
        out.found = true;
        out.centre = centre;
        out.sense = 1;
    }
    return out;
}

void SetArcTangents(tFCLinePoint& slot, const tNEE& centre, int sense)
{
    const tFCCoords c = tFCCoords::From(centre);
    double t0 = DirectionBetween(c, slot.previous);
    double t1 = DirectionBetween(c, slot.coords);
    // The right angle is applied only to a known direction, so a missing one is still null when it
    // reaches the slot.
    if (!IsNullDouble(t0))
        t0 -= M_PI / 2;
    if (!IsNullDouble(t1))
        t1 -= M_PI / 2;
    if (sense == 0) {
        if (!IsNullDouble(t0))
            t0 += M_PI / 2;
        if (!IsNullDouble(t1))
            t1 += M_PI / 2;
    }
    slot.startTangent = NormalisePlain(t0);
    slot.endTangent = NormalisePlain(t1);
}

} // namespace fclinework

void tFCArcFitter::Reset()
{
    // A start id of 0 means that no arc is open: Add then ignores points, and the builder's
    // Segment does not look for an arc to finish.
    startID_ = 0;
    collected_.clear();
}

// Points from an earlier arc are not cleared here, so Reset has to be called first.
void tFCArcFitter::Start(std::int32_t id, const tFCCoords& coords)
{
    startID_ = id;
    start_ = coords;
}

void tFCArcFitter::Add(std::int32_t, const tFCCoords& coords)
{
    if (startID_ != 0)
        collected_.push_back(coords);
}

// Puts one circle through the start, each collected point and the end, then averages the centres
// and radii; two circles of radius 10 and 10.2 give 10.1. With no collected points, applies stays
// false. If a circle or a separation cannot be computed, the result has applies set but no centre
// assigned, and the caller has to test the centre.
tFCArcFitter::tFit tFCArcFitter::Fit(const tFCCoords& end) const
{
    tFit fit;
    if (collected_.empty())
        return fit;
    fit.applies = true;
    tRunningMean north, east, radius;
    for (const tFCCoords& p : collected_) {
        tNEE c;
        double r = 0;
        if (!CircleFromThreePoints(start_.NEE(), p.NEE(), end.NEE(), 0, c, r))
            return fit;
        north.Add(c.North());
        east.Add(c.East());
        radius.Add(r);
    }
    const tNEE centre(north.Mean(), east.Mean(), kNullDouble);
    double d = 0, toStart = 0, toFirst = 0, toEnd = 0;
    if (!Separation(centre, start_.NEE(), d, toStart) || !Separation(centre, collected_.front().NEE(), d, toFirst) ||
        !Separation(centre, end.NEE(), d, toEnd))
        return fit;
    // Clockwise angles from the start azimuth (the engine's azimuths turn counter-clockwise).
    const double cwFirst = fclinework::NormalisePlain(toStart - toFirst);
    const double cwEnd = fclinework::NormalisePlain(toStart - toEnd);
    // The sign tells which way the arc runs. With the start at 180 degrees, the first point at 135
    // and the end at 90, the clockwise angles are 45 and 90: the first point comes before the end
    // and the radius is positive. With the first point at 90 and the end at 135 they are 90 and
    // 45, so the radius is negative.
    fit.radius = cwFirst <= cwEnd ? radius.Mean() : -radius.Mean();
    fit.centre = centre;
    // The engine tests the radius's sign against azimuths that turn counter-clockwise: the mirror
    // of the clockwise sense the fitted radius carries.
    const double subtended = AngleSubtendedByArc(start_.NEE(), end.NEE(), centre, -fit.radius, 0);
    // An angle that cannot be computed counts as not small; exactly half a turn counts as small.
    fit.smallArc = !IsNullDouble(subtended) && subtended <= M_PI;
    return fit;
}

tFCLineRecordSets& tFCLineRecordSets::Global()
{
    static tFCLineRecordSets sets;
    return sets;
}

tFCLineRecordSets::~tFCLineRecordSets() = default;

// Starts from a closed state, so reopening drops the old record sets and the cached selection set
// ids. Without a usable client it returns false and everything stays closed.
bool tFCLineRecordSets::Open()
{
    Close();
    tTableQuery* query = LineWorkQuery();
    if (!query)
        return false;
    lines_ = std::make_unique<tLineRS>();
    curves_ = std::make_unique<tCurveRS>();
    arcs_ = std::make_unique<tArcRS>();
    membership_ = std::make_unique<tPacketRS>(-8);
    lines_->OpenTable(kOptimistic);
    curves_->OpenTable(kOptimistic);
    arcs_->OpenTable(kOptimistic);
    membership_->OpenTable(kOptimistic);
    lineTable_ = lines_->TableID();
    curveTable_ = curves_->TableID();
    arcTable_ = arcs_->TableID();
    pointTable_ = tTableQuery::TableID(-300);
    defaultLayer_ = TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong();
    return true;
}

// Ids are cached by name only while the record sets are open, since Close is what empties the
// cache. An id that is not positive is not stored, so a failed look-up is tried again at the next
// call.
long tFCLineRecordSets::SelectionSetID(const tString& name)
{
    if (!IsOpen())
        return tSelectionSet::ID(name);
    const std::string key(name.GetString());
    if (const auto found = selectionSets_.find(key); found != selectionSets_.end())
        return found->second;
    const long id = tSelectionSet::ID(name);
    if (id > 0)
        selectionSets_.emplace(key, id);
    return id;
}

void tFCLineRecordSets::Close()
{
    selectionSets_.clear();
    // The three record sets have different types, and the casts give the list one common pointer
    // type. Null and unopened ones are skipped, so Open can call Close before anything exists.
    for (tViewRS* rs : {static_cast<tViewRS*>(lines_.get()), static_cast<tViewRS*>(curves_.get()),
                        static_cast<tViewRS*>(arcs_.get())})
        if (rs && rs->IsOpen())
            rs->Close();
    lines_.reset();
    curves_.reset();
    arcs_.reset();
    tAnnotTemplateLayout::ReleaseFeatureCodeGenerator();
    if (membership_ && membership_->IsOpen())
        membership_->Close();
    membership_.reset();
}

// The result of Open is dropped here; a failed open shows later, when the row writers return 0.
void OpenLineRecordSets() { tFCLineRecordSets::Global().Open(); }

void CloseLineRecordSets() { tFCLineRecordSets::Global().Close(); }

std::function<void(const tRecordHandle&)>& RunSelectionSink()
{
    static std::function<void(const tRecordHandle&)> sink;
    return sink;
}

// Without an installed sink the handle is simply dropped, so rows can be written outside a run
// that collects them.
void AppendToRunSelection(const tRecordHandle& handle)
{
    if (RunSelectionSink())
        RunSelectionSink()(handle);
}

namespace fclinework {

namespace {
std::int32_t PacketLong(const tPacketBase& packet, int field)
{
    std::int32_t v = 0;
    return packet.GetField(field, v) == tPacketBase::rsSuccess ? v : 0;
}
} // namespace

// Packet fields 1 to 4 are start point, end point, layer and style, the same numbering by which
// the line builder fills fields 3 and 4. A field that cannot be read goes into the row as 0.
long WriteLineRow(const tPacketBase& packet)
{
    return WriteLineRow(PacketLong(packet, 1), PacketLong(packet, 2), PacketLong(packet, 3), PacketLong(packet, 4));
}

// Returns the new row's id, or 0 when the Line record set is not open or the update gives none.
// The run selection receives the handle only for a real id.
long WriteLineRow(std::int32_t from, std::int32_t to, std::int32_t layer, std::int32_t style)
{
    tFCLineRecordSets& sets = tFCLineRecordSets::Global();
    if (!sets.Lines())
        return 0;
    tLineRS& rs = *sets.Lines();
    rs.AddNew(1);
    rs.RowData().StartPointID = from;
    rs.RowData().EndPointID = to;
    rs.RowData().LayerID = layer;
    rs.RowData().LineStyleID = style;
    const long id = rs.UpdateAndMoveLast();
    if (id != 0)
        AppendToRunSelection(tRecordHandle(sets.LineTableID(), id));
    return id;
}

long WriteCurveRow(std::int32_t startID, std::int32_t endID, std::int32_t layer, std::int32_t style,
                   double startTangent, double endTangent)
{
    tFCLineRecordSets& sets = tFCLineRecordSets::Global();
    if (!sets.Curves())
        return 0;
    tCurveRS& rs = *sets.Curves();
    rs.AddNew(1);
    rs.RowData().StartPointID = startID;
    rs.RowData().EndPointID = endID;
    // The tangent is stored as a direction counter-clockwise from east, although the field is
    // called a bearing; DirectionToBearing is not applied.
    rs.RowData().StartBearing = NormalisePlain(startTangent);
    rs.RowData().EndBearing = NormalisePlain(endTangent);
    rs.RowData().LayerID = layer;
    rs.RowData().LineStyleID = style;
    const long id = rs.UpdateAndMoveLast();
    if (id != 0)
        AppendToRunSelection(tRecordHandle(sets.CurveTableID(), id));
    return id;
}

long WriteArcRow(std::int32_t startID, std::int32_t endID, const tNEE& centre, int sense, std::int32_t layer,
                 std::int32_t style)
{
    tFCLineRecordSets& sets = tFCLineRecordSets::Global();
    if (!sets.Arcs())
        return 0;
    tArcRS& rs = *sets.Arcs();
    rs.AddNew(1);
    rs.RowData().StartPointID = startID;
    rs.RowData().EndPointID = endID;
    // The centre is kept as coordinates in the row itself, and the point id of 0 says that no
    // point record stands for it.
    rs.RowData().CentrePointID = 0;
    rs.RowData().Easting = centre.East();
    rs.RowData().Northing = centre.North();
    rs.RowData().fArcFlag = sense == 1 ? 1 : 0;
    rs.RowData().LayerID = layer;
    rs.RowData().LineStyleID = style;
    const long id = rs.UpdateAndMoveLast();
    if (id != 0)
        AppendToRunSelection(tRecordHandle(sets.ArcTableID(), id));
    return id;
}

tString PointName(std::int32_t pointID)
{
    tTableQuery* query = LineWorkQuery();
    return query ? query->RecordName(tRecordHandle(query->PointTableID(), pointID), 1) : tString();
}

void LogNoArcCentre(std::int32_t startID, std::int32_t endID)
{
    FCLogMessage(tString(Format(FCText(kNoArcCentreText), static_cast<const char*>(PointName(startID)),
                                static_cast<const char*>(PointName(endID)))));
}

// Does the same steps as the builder's WriteArcFromTangents but takes layer and style from the
// caller and applies no annotation template or selection target. The slot's tangents stay
// normalised even when no centre is found.
long WriteArcRow(tFCLinePoint& slot, std::int32_t layer, std::int32_t style)
{
    slot.startTangent = NormaliseStrict(slot.startTangent);
    slot.endTangent = NormaliseStrict(slot.endTangent);
    const tArcCentre arc = ArcFromTangents(slot.previousID, slot.pointID, slot.startTangent, slot.endTangent);
    if (!arc.found) {
        LogNoArcCentre(slot.previousID, slot.pointID);
        return 0;
    }
    return WriteArcRow(slot.previousID, slot.pointID, arc.centre, arc.sense, layer, style);
}

namespace {
// Whether the record set stands on the row of the id: the row it wrote last, whose buffer still
// holds it, needs no seek (a seek reads the row again once anything was written).
bool StandsOn(tViewRS& rs, long id)
{
    KodrinRecordset* r = rs.Recordset();
    // The end and beginning marks are tested before the field is read, because there is no current
    // row to read at either of them.
    return r && !r->GetEOF() && !r->GetBOF() && r->GetLongField(0) == id;
}
} // namespace

// Changes one end of a curve and leaves the other as it is. False means that the row was not found
// or not updated, and the builder then keeps the slot's old tangent.
bool RewriteCurveDirection(long curveID, bool start, double direction)
{
    tCurveRS* rs = tFCLineRecordSets::Global().Curves();
    if (!rs || (!StandsOn(*rs, curveID) && rs->SeekByHandle(curveID) != 1))
        return false;
    rs->Edit();
    if (start)
        rs->RowData().StartBearing = NormalisePlain(direction);
    else
        rs->RowData().EndBearing = NormalisePlain(direction);
    return rs->Update() == S_OK;
}

// Replaces ends, centre and flag together, since an adjusted arc may have a new end point as well
// as a new centre. Layer and style are not touched.
bool RewriteArc(long arcID, std::int32_t startID, std::int32_t endID, const tNEE& centre, int sense)
{
    tArcRS* rs = tFCLineRecordSets::Global().Arcs();
    if (!rs || rs->SeekByHandle(arcID) != 1)
        return false;
    rs->Edit();
    rs->RowData().StartPointID = startID;
    rs->RowData().EndPointID = endID;
    rs->RowData().CentrePointID = 0;
    rs->RowData().Easting = centre.East();
    rs->RowData().Northing = centre.North();
    rs->RowData().fArcFlag = sense == 1 ? 1 : 0;
    return rs->Update() == S_OK;
}

} // namespace fclinework

/*
 * Answers a requester's change of context by pushing values into it. ContextChanged sends a click
 * in a plan view to PickInPlanView and a table record to MeasureRecord; both store the requester
 * in requester_, through which Set and SetLong then write. A click gives its world position first,
 * then the measures of the picked entity through MeasureEntity, and the record handle last. A
 * record instead has its end points looked up in the tables. Both paths meet in MeasureLine and
 * MeasureArc, which work only from positions and heights.
 */
#include "cad/annotation/tCADRequester.h"

#include "cad/shell/tCADSubSystem.h"
#include "cad/shell/tValueUtilities.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tRequester.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/tQuastelFacets.h"
#include "base/graphics/tTolvarClipping.h"

#include <cmath>

namespace cad_requester {

// Field numbers are kept as plain ints and cast to tSurveyFieldTypes at the calls on the
// requester, so that the same kind of number can also go to a packet search.
enum : int {
    kCentralAngle = 72,
    kElevationDelta = 75,
    kHeightDelta = 76,
    kLineID = 17,
    kArcID = 18,
    kLayer = 19,
    kPointStyle = 20,
    kLineStyle = 21,
    kAzimuth = 99,
    kForwardAzimuth = 100,
    kGeodeticAzimuth = 101,
    kBackAzimuth = 102,
    kMeanAzimuth = 103,
    kGrade = 104,
    kArcLength = 110,
    kRadius = 111,
    kTangent = 112,
    kChord = 113,
    kEllipsoidDistance = 114,
    kGroundDistance = 115,
    kGridDistance = 116,
    kECEFDistance = 117,
    kConvergenceCheck = 129,
    kScaleFactor = 130,
    kCombinedToEllipsoid = 131,
    kCombinedFactor = 132,
    kECEFDeltaX = 142,
    kECEFDeltaY = 143,
    kECEFDeltaZ = 144,
    // Field types read from records.
    kFromPointID = 13,
    kToPointID = 14,
    kCentrePointID = 15,
    kMinorArc = 1,
    kEasting = 69,
    kNorthing = 70,
    kElevation = 71,
    kHeight = 123,
};

constexpr double kNull = kNullDouble;

bool Null(double v) { return IsNullDouble(v); }

// Without settings the grid distance is used, so that picking and grades still have one distance
// type to work with.
tDistanceTypes DisplayDistanceType()
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    return settings ? settings->DistanceType() : dtGrid;
}

// Null is passed through as null and is not folded into a turn as if it were an angle.
double Normalized(double angle) { return Null(angle) ? kNull : NormalizeAngle(angle); }

// World x is the easting and y the northing. The elevation is null, which in turn makes the grade
// and the height differences of picked line work null.
tNEE FromWorld(const CoreQuastel::C2DCoord& c) { return tNEE::FromEastNorth(c.x, c.y, kNull); }

// Null when the CAD subsystem or its client is absent; the callers then stop before reading a row.
tTableQuery* Query()
{
    tCADSubSystem* cad = tCADSubSystem::Instance();
    KodrinClient* client = cad ? tCADSubSystem::TheClient() : nullptr;
    return client ? client->TableQuery() : nullptr;
}

} // namespace cad_requester

using namespace cad_requester;

// Drops the value when no requester has been set, so the measuring methods can run without one. A
// null value is passed on like any other.
void tCADRequester::Set(int type, double value)
{
    if (requester_)
        requester_->SetInfo(static_cast<tSurveyFieldTypes>(type), value);
}

void tCADRequester::SetLong(int type, long value)
{
    if (requester_)
        requester_->SetInfo(static_cast<tSurveyFieldTypes>(type), value);
}

void tCADRequester::ContextChanged(tRequester* requester)
{
    if (!requester)
        return;
    // The context is copied before answering, since giving the picked record changes it in the
    // requester.
    const tRequesterContext context = requester->Context();
    // Supplying the picked record makes it the requester's context, which tells the extensions
    // again: that second call is part of this answer.
    if (answering_)
        return;
    // A window wins over a record when the context has both. The guard object clears answering_ on
    // each way out, exceptions included; if the flag stayed set, later contexts would go
    // unanswered.
    if (context.window) {
        struct Answering {
            bool& flag;
            explicit Answering(bool& f) : flag(f) { flag = true; }
            ~Answering() { flag = false; }
        } answering(answering_);
        PickInPlanView(requester, context.window, context.point, context.flags);
    } else if (context.record.TableID() != 0 && context.record.recordID != 0)
        MeasureRecord(requester, context.record);
}

// Nothing is worked out on demand: the values are already put in when the context changes.
void tCADRequester::RequestInfo(tRequester*, tSurveyFieldTypes) {}

void tCADRequester::PickInPlanView(tRequester* requester, CWnd* window, CPoint pixel, int flags)
{
    // Any other kind of window is ignored, and requester_ stays as it was.
    auto* wnd = dynamic_cast<tPlanViewWnd*>(window);
    if (!wnd)
        return;
    requester_ = requester;
    const tSurveyPlanView& view = wnd->PlanView();
    const POINT device{pixel.x, pixel.y};
    const CoreQuastel::C2DCoord world = view.WorldCoord(device);
    // The clicked position goes out before anything is picked, so it stands when nothing lies
    // under the cursor. When an entity with an end is found, MeasureEntity replaces it with that
    // end.
    requester_->SetInfo(t3DCoord(world.x, world.y, kNull));
    if (flags & kPositionOnly)
        return;

    // The filters are tried in order: flags of 0x18 take every selectable point, not just the GPS
    // ones.
    tEntityAcceptFilter accept = AcceptSelectableEntities;
    if (flags & kPoints)
        accept = AcceptSelectablePointEntities;
    else if (flags & kGPSPoints)
        accept = AcceptSelectableGPSPointEntities;
    else if (flags & kNonGPSPoints)
        accept = AcceptSelectableNonGPSPointEntities;
    tQuastelEntityList list;
    view.Select(device, list, accept);
    tSelectionSet picked;
    if (EntityListToSelectionSet(view.PortNumber(), list, picked) <= 0 || picked.GetSize() == 0)
        return;
    // Only the first record of the selection is answered, even if several entities lie under the
    // cursor.
    const tRecordHandle handle = picked.GetAt(0);
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    // Without a model or a matching entity the measures are left out, but the record handle is
    // still given below.
    const tQuastelEntity* entity = model ? model->FindEntity(handle.TableID(), handle.recordID) : nullptr;
    if (entity)
        MeasureEntity(view, flags & kReverse, *entity, FromWorld(world));
    // Given last, because it makes the record the context and calls ContextChanged again. The
    // answering_ flag turns that call away, so MeasureRecord does not overwrite what was measured
    // from the drawing.
    requester_->SetInfo(handle);
}

void tCADRequester::MeasureEntity(const tSurveyPlanView& view, int reverse, const tQuastelEntity& entity,
                                  const tNEE& click)
{
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    // When an entity has more than one facet, the order of the branches decides: curve, arc, line,
    // then point. These pointers own the facets and the casts below only borrow them, so they must
    // live as long as c and a are used.
    const std::unique_ptr<tQuastelFacet> point = tQuastelFacet::Query(entity, tQuastelFacet::PointFacet);
    const std::unique_ptr<tQuastelFacet> line = tQuastelFacet::Query(entity, tQuastelFacet::LineFacet);
    const std::unique_ptr<tQuastelFacet> curve = tQuastelFacet::Query(entity, tQuastelFacet::CurveFacet);
    const std::unique_ptr<tQuastelFacet> arc = tQuastelFacet::Query(entity, tQuastelFacet::ArcFacet);
    const CoreQuastel::CRectExtent extent = view.CanvasInWorldCoords();
    bool haveEnd = false;
    int endNode = 0;
    CoreQuastel::C2DCoord end;

    if (auto* c = dynamic_cast<const tQuastelCurveFacet*>(curve.get())) {
        CoreQuastel::C2DCoord a = c->FirstNode(), b = c->SecondNode();
        int first = 1;
        if (tTolvarClipping::ClipCurve(extent, c->ControlPoints(), a, b))
            first = NearerEnd(click, FromWorld(a), FromWorld(b));
        // The curve's directions turn counter-clockwise from east; the values are bearings.
        const double along = first ? c->StartDirection() : c->EndDirection();
        // A direction of pi/6 counter-clockwise from east is a bearing of pi/2 - pi/6 = pi/3,
        // before any half turn is added.
        double direction = Null(along) ? kNull : M_PI / 2 - along + (first ? M_PI : 0.0);
        if (!Null(direction) && reverse)
            direction += M_PI;
        direction = Normalized(direction);
        Set(kAzimuth, direction);
        Set(kForwardAzimuth, direction);
        haveEnd = true;
        // Node 0 is the first end and node 1 the second; the point style is looked up by this
        // number. The position given is the true end, although clipped ends were used to choose
        // it.
        endNode = first ? 0 : 1;
        end = first ? c->FirstNode() : c->SecondNode();
    } else if (auto* a = dynamic_cast<const tQuastelTolvarArc*>(arc.get())) {
        const tNEE first = FromWorld(a->FirstNode());
        const tNEE second = FromWorld(a->SecondNode());
        const tNEE centre = FromWorld(a->CentreCoord());
        // Sets 99 to the chord's azimuth, so it must run before the Set calls below, which put the
        // tangent direction at the nearer end in its place.
        MeasureArc(reverse, first, second, centre, a->UseSmallArc() ? 1 : 0);
        CoreQuastel::C2DCoord p = a->FirstNode(), q = a->SecondNode();
        int nearer = 1;
        if (tTolvarClipping::ClipArc(extent, *a, p, q))
            nearer = NearerEnd(click, FromWorld(p), FromWorld(q));
        const tNEE at = nearer ? first : second;
        double distance = kNull, bearing = kNull, direction = kNull;
        if (tCoordinateGeometry::Separation(DisplayDistanceType(), static_cast<tAzimuthTypes>(1), centre, at, distance,
                                            bearing, 0, kNull, kNull) &&
            !Null(bearing)) {
            const bool clockwise = a->Clockwise();
            // The tangent is a quarter turn from the radius, with the sign chosen so that it runs
            // into the arc from the nearer end. For a clockwise arc whose first end is due north
            // of the centre, the bearing 0 becomes 90 degrees, east; at a second end due east of
            // the centre, 90 becomes 0, north.
            direction = bearing + ((clockwise == (nearer != 0)) ? M_PI / 2 : -M_PI / 2);
            if (reverse)
                direction += M_PI;
            direction = Normalized(direction);
        }
        Set(kAzimuth, direction);
        Set(kForwardAzimuth, direction);
        SetLong(kArcID, entity.recordID);
        if (model)
            SetLong(kLineStyle, model->LineStyleID(entity.id));
        haveEnd = true;
        endNode = nearer ? 0 : 1;
        end = nearer ? a->FirstNode() : a->SecondNode();
    } else if (line) {
        const tNEE first = FromWorld(line->FirstNode());
        const tNEE second = FromWorld(line->SecondNode());
        MeasureLine(reverse, first, second, kNull, kNull);
        CoreQuastel::C2DCoord p, q;
        int nearer = 1;
        // The click is compared with the ends of the visible part, since the true ends may be far
        // outside the window. On a line from 0 to 1000 seen from 600 to 700, a click at 610 picks
        // the first end, although the second is closer in the world. If clipping fails, the first
        // end is taken.
        if (tTolvarClipping::ClipWorldLine(extent, line->FirstNode(), line->SecondNode(), 0, p, q))
            nearer = NearerEnd(click, FromWorld(p), FromWorld(q));
        if (!nearer && requester_) {
            // MeasureLine has just set 99, so it is read back and turned by half a turn: 30
            // degrees becomes 210. Without reverse it then starts at the clicked end. Field 100
            // keeps the value from MeasureLine.
            double azimuth = kNull;
            if (requester_->GetInfo(static_cast<tSurveyFieldTypes>(kAzimuth), azimuth, 0) && !Null(azimuth))
                Set(kAzimuth, Normalized(azimuth + M_PI));
        }
        SetLong(kLineID, entity.recordID);
        if (model)
            SetLong(kLineStyle, model->LineStyleID(entity.id));
        haveEnd = true;
        endNode = nearer ? 0 : 1;
        end = nearer ? line->FirstNode() : line->SecondNode();
    } else if (point) {
        haveEnd = true;
        endNode = 0;
        end = point->FirstNode();
    }

    if (model)
        SetLong(kLayer, model->LayerID(entity.id));
    if (haveEnd && requester_) {
        requester_->SetInfo(t3DCoord(end.x, end.y, kNull));
        if (model)
            SetLong(kPointStyle, model->PointStyleID(entity.id, endNode));
    }
}

int tCADRequester::NearerEnd(const tNEE& click, const tNEE& first, const tNEE& second)
{
    if (Null(click.East()) || Null(click.North()))
        return 1;
    const tDistanceTypes type = DisplayDistanceType();
    double d1 = kNull, d2 = kNull, azimuth = kNull;
    // The second end must be strictly closer to win: distances 5 and 5 give 1, 5 and 4.9 give 0. A
    // distance that cannot be measured also falls back to the first end.
    if (!tCoordinateGeometry::Separation(type, static_cast<tAzimuthTypes>(1), first, click, d1, azimuth, 0, kNull,
                                         kNull) ||
        Null(d1))
        return 1;
    if (tCoordinateGeometry::Separation(type, static_cast<tAzimuthTypes>(1), second, click, d2, azimuth, 0, kNull,
                                        kNull) &&
        !Null(d2) && d2 < d1)
        return 0;
    return 1;
}

double tCADRequester::Grade(double rise, double distance)
{
    if (Null(rise) || Null(distance))
        return kNull;
    // Avoids dividing by zero and keeps the sign of the rise; a rise of 0 over no distance counts
    // as upward. Otherwise the grade is a plain ratio: 2 over 50 is 0.04.
    if (distance == 0)
        return rise < 0 ? -kVerticalGrade : kVerticalGrade;
    return rise / distance;
}

void tCADRequester::MeasureLine(int reverse, const tNEE& first, const tNEE& second, double h1, double h2)
{
    // The ends and their heights are swapped together, so that each height stays with its own
    // point.
    const tNEE& from = reverse ? second : first;
    const tNEE& to = reverse ? first : second;
    const double hFrom = reverse ? h2 : h1;
    const double hTo = reverse ? h1 : h2;

    double e = kNull, g = kNull, grid = kNull, gridAzimuth = kNull, geodetic = kNull;
    double back = kNull;
    {
        double be, bg, bgrid, bgridAz;
        // Measured from the far end only for the geodetic azimuth there; the other results of this
        // call are dropped.
        tCoordinateGeometry::Separation(to, from, be, bg, bgrid, bgridAz, back, 1, hTo, hFrom);
    }
    tCoordinateGeometry::Separation(from, to, e, g, grid, gridAzimuth, geodetic, 1, hFrom, hTo);
    const double mean =
        Null(geodetic) || Null(back) ? kNull : NormalizeAngleFrom((geodetic + back + M_PI) / 2, 0.0);

    const double rise = Null(first.Elevation()) || Null(second.Elevation()) ? kNull
                                                                           : second.Elevation() - first.Elevation();
    // The run is whichever of the three distances the display settings ask for, so the grade
    // changes with that setting.
    const double grade = Grade(rise, tCoordinateGeometry::LengthFromType(DisplayDistanceType(), e, g, grid));

    tTolvarWorldCoord a(-1L), b(-1L);
    a.AsNEE(from, hFrom);
    b.AsNEE(to, hTo);
    double heightDelta = kNull, elevationDelta = kNull;
    // Picked lines come with null elevations and skip this block. The ellipsoid height difference
    // also needs local latitude and longitude at both ends; without them the elevation difference
    // can still be given.
    if (!Null(from.Elevation()) && !Null(to.Elevation())) {
        if (a.Available(wcsLocalLatLong) && b.Available(wcsLocalLatLong)) {
            const tLLH la = a.AsLocalLLH(), lb = b.AsLocalLLH();
            if (!Null(la.Height()) && !Null(lb.Height()))
                heightDelta = lb.Height() - la.Height();
        }
        const tNEE ga = a.AsNEE(), gb = b.AsNEE();
        if (!Null(ga.Elevation()) && !Null(gb.Elevation()))
            elevationDelta = gb.Elevation() - ga.Elevation();
    }
    double dx = kNull, dy = kNull, dz = kNull, chord = kNull;
    if (a.Available(wcsECEF) && b.Available(wcsECEF)) {
        const tECEF xa = a.AsECEF(), xb = b.AsECEF();
        // One null coordinate would spoil the whole difference, so the deltas are given together
        // or not at all. Deltas of 3, 4 and 12 give a length of 13.
        if (!Null(xa.X()) && !Null(xa.Y()) && !Null(xa.Z()) && !Null(xb.X()) && !Null(xb.Y()) && !Null(xb.Z())) {
            dx = xb.X() - xa.X();
            dy = xb.Y() - xa.Y();
            dz = xb.Z() - xa.Z();
            chord = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    // The ellipsoid distance cancels out of the product, which is grid over ground. With ellipsoid
    // 999.9, ground 1000 and grid 999.5 the ratios are 0.9999 and about 0.9996, and their product
    // is 0.9995. A zero divisor gives null.
    const double scale = Null(e) || Null(g) || g == 0 ? kNull : e / g;
    const double combined = Null(grid) || Null(e) || e == 0 ? kNull : grid / e;
    const double factor = Null(scale) || Null(combined) ? kNull : scale * combined;
    double check = kNull;
    if (!Null(geodetic) && !Null(gridAzimuth)) {
        double convergence = kNull;
        a.GetPointConvergence(convergence);
        if (!Null(convergence))
            check = geodetic + convergence - gridAzimuth;
    }

    // The whole set is written each time, nulls included, so a value from an earlier line cannot
    // remain beside the new ones.
    Set(kEllipsoidDistance, e);
    Set(kGroundDistance, g);
    Set(kGridDistance, grid);
    Set(kAzimuth, gridAzimuth);
    Set(kForwardAzimuth, gridAzimuth);
    Set(kGrade, grade);
    Set(kGeodeticAzimuth, geodetic);
    Set(kBackAzimuth, back);
    Set(kMeanAzimuth, mean);
    Set(kConvergenceCheck, check);
    Set(kHeightDelta, heightDelta);
    Set(kElevationDelta, elevationDelta);
    Set(kScaleFactor, scale);
    Set(kCombinedToEllipsoid, combined);
    Set(kCombinedFactor, factor);
    Set(kECEFDistance, chord);
    Set(kECEFDeltaX, dx);
    Set(kECEFDeltaY, dy);
    Set(kECEFDeltaZ, dz);
}

double tCADRequester::CentralAngle(double startBearing, double endBearing, int small)
{
    if (Null(startBearing) || Null(endBearing))
        return kNull;
    // Bearings are turned into angles counter-clockwise from east before the sweep is taken.
    const double a = NormalizeAngle(M_PI / 2 - startBearing);
    const double b = NormalizeAngle(M_PI / 2 - endBearing);
    double d = DirectedAngle(a, b, 1);
    if (Null(d))
        return kNull;
    // Whichever way round the sweep was measured, it is folded to the side that small asks for.
    // Bearings of 0 and 90 degrees give 90 when small is set and 270 when it is not.
    if ((d >= 0 && d <= M_PI && !small) || (d > M_PI && small))
        d = 2 * M_PI - d;
    // A full turn is returned as such, before normalizing could fold it back to about zero. Equal
    // bearings without small end here.
    if (std::fabs(d - 2 * M_PI) < kAngleTolerance)
        return 2 * M_PI;
    return NormalizeAngle(d);
}

double tCADRequester::TangentLength(double d, double radius)
{
    if (Null(d) || Null(radius))
        return kNull;
    // At half a turn the end tangents are parallel and never meet, so there is no length to give.
    if (std::fabs(d - 2 * M_PI) < kAngleTolerance || std::fabs(d - M_PI) < kAngleTolerance)
        return kNull;
    if (d < M_PI)
        return std::tan(d / 2) * radius;
    // Beyond half a turn the rest of the circle is used, which keeps the result positive: with
    // radius 100, both 90 and 270 degrees give tan(45 degrees) * 100 = 100.
    return std::tan((2 * M_PI - d) / 2) * radius;
}

void tCADRequester::MeasureArc(int reverse, const tNEE& start, const tNEE& end, const tNEE& centre, int small)
{
    const tDistanceTypes type = DisplayDistanceType();
    const tAzimuthTypes grid = static_cast<tAzimuthTypes>(1);
    double chord = kNull, chordAzimuth = kNull, radius = kNull, startBearing = kNull, endRadius = kNull,
           endBearing = kNull;
    // Only the chord's azimuth depends on its direction. If this or either radius below cannot be
    // measured, the method returns without setting a single field.
    if (!tCoordinateGeometry::Separation(type, grid, reverse ? end : start, reverse ? start : end, chord, chordAzimuth,
                                         1, kNull, kNull))
        return;
    if (!tCoordinateGeometry::Separation(type, grid, centre, start, radius, startBearing, 0, kNull, kNull) ||
        !tCoordinateGeometry::Separation(type, grid, centre, end, endRadius, endBearing, 0, kNull, kNull))
        return;
    if (reverse)
        std::swap(startBearing, endBearing);
    const double d = CentralAngle(startBearing, endBearing, small);
    // The angle is in radians: radius 100 and a quarter turn give about 157.08.
    const double length = Null(d) || Null(radius) ? kNull : std::fabs(radius) * d;
    const double rise =
        Null(start.Elevation()) || Null(end.Elevation()) ? kNull : end.Elevation() - start.Elevation();
    Set(kArcLength, length);
    Set(kRadius, radius);
    Set(kTangent, TangentLength(d, radius));
    Set(kChord, chord);
    Set(kGrade, Grade(rise, chord));
    Set(kCentralAngle, d);
    Set(kAzimuth, chordAzimuth);
}

bool tCADRequester::PointOfField(const tSurveyPacket& packet, int index, tNEE& position, double* height)
{
    // Returns false for an index outside the packet or a field that is not a point id. The
    // position and height are written only on success.
    if (index < 0 || index >= packet.FieldCount() || !IsPointID(packet.SurveyFieldType(index)))
        return false;
    std::int32_t id = 0;
    if (packet.GetField(index, id) != tPacketBase::rsSuccess || id == 0)
        return false;
    tTableQuery* query = Query();
    tZorPointTbl row{};
    if (!query || !query->RowData(ttPoint, id, &row))
        return false;
    position = tNEE::FromEastNorth(row.Easting, row.Northing, row.Elevation);
    if (height)
        *height = row.EllipsoidHeight;
    return true;
}

bool tCADRequester::CentreOfPacket(const tSurveyPacket& packet, tNEE& position, double* height)
{
    // A missing field and an unreadable one both come back as null.
    auto value = [&](int type) {
        int index = -1;
        double v = kNull;
        if (tPacketUtility::FindFieldOfType(&packet, type, index) && index >= 0 &&
            packet.GetField(index, v) == tPacketBase::rsSuccess)
            return v;
        return kNull;
    };
    const double east = value(kEasting), north = value(kNorthing);
    position = tNEE::FromEastNorth(east, north, value(kElevation));
    if (height)
        *height = value(kHeight);
    // The elevation may be missing. The position is filled in either way, so it must not be used
    // when this is false.
    return !Null(east) && !Null(north);
}

void tCADRequester::MeasureRecord(tRequester* requester, tRecordHandle handle)
{
    requester_ = requester;
    tTableQuery* query = Query();
    if (!query)
        return;
    const tTableType type = handle.TableType();
    if (type != ttLine && type != ttArc)
        return;
    const tSurveyPacket* found = query->RecordData(handle);
    if (!found)
        return;
    // The query's packet lives only until its next look-up, which reading the ends makes.
    const tSurveyPacket packet(*found);
    int from = -1, to = -1;
    if (!tPacketUtility::FindFieldOfType(&packet, kFromPointID, from) ||
        !tPacketUtility::FindFieldOfType(&packet, kToPointID, to, type == ttArc ? from : 0))
        return;
    tNEE a, b;
    double ha = kNull, hb = kNull;
    // Both ends must exist in the Point table; otherwise nothing is measured and the requester
    // keeps what it had.
    if (!PointOfField(packet, from, a, &ha) || !PointOfField(packet, to, b, &hb))
        return;
    if (type == ttLine) {
        MeasureLine(0, a, b, ha, hb);
        return;
    }
    int centreField = -1, minorField = -1;
    if (!tPacketUtility::FindFieldOfType(&packet, kCentrePointID, centreField) ||
        !tPacketUtility::FindFieldOfType(&packet, kMinorArc, minorField))
        return;
    std::int32_t minor = 0;
    if (packet.GetField(minorField, minor) != tPacketBase::rsSuccess)
        return;
    tNEE centre;
    // A centre given as a point takes precedence; the packet's own coordinates are read only when
    // that look-up fails.
    if (!PointOfField(packet, centreField, centre) && !CentreOfPacket(packet, centre))
        return;
    MeasureArc(0, a, b, centre, minor);
}

/*
 * Draws the current road's design cross-section points in the plan and joins like points of
 * successive sections along the road. GenerateRoadLinework removes the old linework, computes the
 * sections and hands over to BuildRoadLinework, which reads each section back as features, places
 * them through the horizontal alignment and passes them to TLineworkBuilder. All points are stored
 * before the joins are made, because a join refers to the stored ids of its two ends. Points are
 * stamped with a class and the low byte of the road index, and removal finds them again by those
 * two marks on the road's layer. The cross-section and alignment lookups work on the road that is
 * open, so the functions take stations and offsets but no road.
 */
#include "road/editor/RoadLinework.h"
#include "road/roaddata/RVal.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/DisplayUtils.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/TagManager.h"
#include "road/display/StyleTables.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

namespace {
constexpr std::size_t LineworkNameRoom = 16;
constexpr double LineworkPi = 3.14159265358979323846;
}  // namespace

// The side placeholder is sought in the whole code, ignoring case, and the cut to 16 bytes comes
// after the replacement, so a placeholder that starts late in a long code still counts. Only the
// first one is replaced. An offset of exactly 0 takes the right-hand text.
std::string LineworkPointName(const std::string& code, double offset)
{
    std::string name = code.substr(0, LineworkNameRoom);
    const std::string placeholder = "%" + UpperStr(LoadLangString(LineworkSideText));
    const std::size_t at = UpperStr(code).find(placeholder);
    if (at != std::string::npos) {
        name = code;
        name.replace(at, placeholder.size(), LoadLangString(offset >= 0 ? LineworkRightText : LineworkLeftText));
        name.resize(name.size() < LineworkNameRoom ? name.size() : LineworkNameRoom);
    }
    return name;
}

// A point within 0.001 of the centre line is not joined, and neither is one whose offset changes
// too fast. With sections 20 apart the offset may change by less than 200: from 5 to 204 is
// joined, from 5 to 205 is not. Two nodes at the same station fail too, since no change is less
// than 0.
bool LineworkJoinAllowed(double offset1, double offset2, double stationDistance)
{
    if (std::fabs(offset1) <= 0.001 || std::fabs(offset2) <= 0.001) return false;
    return std::fabs(offset2 - offset1) < 10 * std::fabs(stationDistance);
}

bool BatterTransitionPoint(const TLineworkEnd& a, const TLineworkEnd& b, const TLineworkJoinShape& join,
                           TLineworkEnd& out)
{
    if (!a.exists || !b.exists) {
        RoadError(51, "get_batter_transition_point - cannot get endpoint coordinates");
        return false;
    }
    const double d1 = std::fabs(a.batterDistance), d2 = std::fabs(b.batterDistance);
    // Similar triangles give the place where the batter distance passes through zero. Distances of
    // 1 and -3 give t = 1 / 4, so between stations 100 and 120 the point lies at 105. The signs
    // are dropped here, so the caller must make sure that the two ends lie on opposite sides; two
    // zero distances give the middle.
    const double t = d1 + d2 > 0 ? d1 / (d1 + d2) : 0.5;
    const auto lerp = [t](double x, double y) { return x + t * (y - x); };
    // The result is cleared before the ends are interpolated, so out must not be the same object
    // as a or b.
    out = TLineworkEnd{};
    out.height = lerp(a.height, b.height);
    out.station = lerp(a.station, b.station);
    out.offset = lerp(a.offset, b.offset);
    out.batterDistance = 0;
    switch (join.kind) {
    case TLineworkJoin::Line:
        out.at = {lerp(a.at.north, b.at.north), lerp(a.at.east, b.at.east)};
        break;
    case TLineworkJoin::Curve:
        out.at = join.curveAt ? join.curveAt(t) : TPlanePoint{lerp(a.at.north, b.at.north), lerp(a.at.east, b.at.east)};
        break;
    case TLineworkJoin::Arc: {
        Real ba, ra, bb, rb;
        PlainBearingDistance(join.centre, a.at, ba, ra);
        PlainBearingDistance(join.centre, b.at, bb, rb);
        // The short way round.
        Real sweep = bb - ba;
        while (sweep > LineworkPi) sweep -= 2 * LineworkPi;
        while (sweep <= -LineworkPi) sweep += 2 * LineworkPi;
        // The radius is interpolated along with the bearing, so ends at slightly different
        // distances from the centre are both met exactly. Bearings of 350 and 10 degrees differ by
        // -340, which the loops turn into 20; halfway is then 360 degrees and not 180.
        out.at = PlainPolarPoint(join.centre, ra + t * (rb - ra), NormaliseBearing(ba + t * sweep));
        break;
    }
    }
    return true;
}

// --- the linework in the plan ----------------------------------------------------------------------

namespace {

// Set by a build that stored at least one point, even if the build failed later, and cleared by a
// removal that got past its plan and road checks.
bool g_hasLinework = false;

// The design cross-section at the station, within 0.001.
bool SectionAt(double station, TDesXSElement& section)
{
    // The lookup may answer a section at another station, so the station found is compared with
    // the one asked for.
    return FindDesXS(section, station) && std::fabs(section.DoubleAt(1) - station) <= 0.001;
}

// One point of a section, copied out so that the hinge search can run over the whole section while
// the features are being made. A negative side is the left; zero counts as right.
struct TSectionPointRow {
    std::string name;
    int kind, side;
    double offset, level;
};

}  // namespace

// The point walk takes no section argument and so depends on SectionAt having just found the
// section. The answer is empty when there is no section at the station.
std::vector<TSectionFeature> SectionFeaturesAt(double station, int side)
{
    std::vector<TSectionFeature> out;
    TDesXSElement section;
    if (!SectionAt(station, section)) return out;
    std::vector<TSectionPointRow> rows;
    TDesXSElement p;
    for (bool ok = FirstDesXSPoint(p); ok; ok = NextDesXSPoint(p))
        rows.push_back({win::AnsiFileToUtf8(p.ShortStringAt(21, 20)), p.content[42], p.Int16At(43), p.DoubleAt(1),
                        p.DoubleAt(9)});
    // Counts equal names on the requested side, ignoring case, in the order of the section's
    // points: two points EB and eb become occurrences 1 and 2. The kind is not part of the count,
    // although the matching between sections compares it.
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TSectionPointRow& r = rows[i];
        // Points without a name make no feature, but they stay in rows and can still be the hinge
        // of a batter.
        if (r.name.empty() || (r.side < 0) != (side < 0)) continue;
        TSectionFeature f;
        f.name = r.name;
        f.kind = r.kind;
        f.side = r.side < 0 ? -1 : 1;
        f.offset = r.offset;
        f.height = r.level;
        f.station = section.DoubleAt(1);
        f.sectionValue = section.Int16At(41);
        f.occurrence = ++seen[UpperStr(r.name)];
        if (r.kind == 2) {
            // The hinge: the nearest point of the side between the feature and the centre line.
            const TSectionPointRow* hinge = nullptr;
            for (const TSectionPointRow& q : rows) {
                if ((q.side < 0) != (side < 0) || &q == &r) continue;
                // Of two points at the same offset the earlier row counts as the inner one.
                // Comparing addresses is valid because both are elements of the same vector.
                const bool inside = std::fabs(q.offset) < std::fabs(r.offset) ||
                                    (std::fabs(q.offset) == std::fabs(r.offset) && &q < &r);
                if (inside && (!hinge || std::fabs(q.offset) > std::fabs(hinge->offset))) hinge = &q;
            }
            // Positive when the batter's end is above its hinge. With points at offsets 5, 8 and
            // 12, the one at 12 has its hinge at 8; levels 101.5 and 100 give 1.5, which the join
            // treats as cut.
            if (hinge) f.batterDistance = r.level - hinge->level;
        }
        out.push_back(f);
    }
    return out;
}

// At most 17 bytes: the underscore and the first 16 of the road's name. An empty answer means that
// the road has no name, and the callers then treat it as having no linework layer.
std::string LineworkLayerName()
{
    const std::string name = win::AnsiFileToUtf8(RoadModel().roadName);
    if (name.empty()) return std::string();
    return ("_" + name).substr(0, 17);
}

bool RoadHasLinework() { return g_hasLinework; }

void RemoveRoadLinework()
{
    TDQM* plan = ProgramModels().Plan;
    const int road = GetCurrentRoadIndex();
    if (!plan || road <= 0) return;
    TEntityManager& store = *plan->FEntityManager;
    TLayerManager& layers = *plan->FLayerManager;
    TTagManager& tags = *plan->FTagManager;
    const std::string layer = LineworkLayerName();
    if (!layer.empty() && layers.IndexOfLayer(layer) > 0) {
        // The linework points of the road on the linework layer, marked alone for picking, current
        // and shown, are tagged; the layers are as before when they are deleted.
        const bool pushed = layers.PushLayerFlags();
        // The pick filter and the layer flags are changed just for the tagging and put back before
        // anything is deleted.
        TDQMModelConfiguration* c = plan->Configuration();
        const std::uint32_t filter = c ? c->PickFilter : 0;
        if (c) c->PickFilter = filter | 1u;
        layers.MarkLayer(layer, true);
        layers.SetCurrentLayer(layer, true);
        layers.ShowLayer(layer, false);
        tags.ClearTags();
        TPointFilter points;
        points.ClassOn = true;
        points.Class = LineworkPointClass;
        points.RoadOn = true;
        // Must be masked exactly as AddPoint masks the road index when it stamps a point; road
        // 300, for example, is stored and sought as 44.
        points.Road = static_cast<std::int16_t>(road & 0xFF);
        tags.TagPointsByFilter(points);
        if (c) c->PickFilter = filter;
        if (pushed) layers.PopLayerFlags(true);
        // Each point goes with the joins that use it.
        tags.FirstTag();
        // DeleteCurrent takes no id: it acts on the entity that NextTag has just made current, so
        // nothing that moves the current entity may come between the two.
        for (int kind = 0; tags.NextTag(kind);)
            if (kind == ekPoint) store.DeleteCurrent(ekPoint);
        tags.ClearTags();
    }
    g_hasLinework = false;
}

namespace {

// Style numbers for the points, for ordinary joins and batters in cut, and for batters in fill.
struct TLineworkStyles {
    int point = 0, line = 0, transition = 0;
};

// FindOrAddPointStyle and FindOrAddLineStyle work from the current attributes, so the wanted style
// is first made current and its number read back. The user's current attributes and styles are
// therefore saved at the start and restored at the end. A style that cannot be found or added is
// replaced by the default one.
TLineworkStyles MakeLineworkStyles()
{
    TPointStyleRecord savedPoint;
    TLineStyleRecord savedLine;
    GetCurrentPointAttributes(savedPoint);
    GetCurrentLineAttributes(savedLine);
    const int currentPoint = GetCurrentPointStyle(), currentLine = GetCurrentLineStyle();
    TLineworkStyles s;
    TPointStyleRec p;
    GetPointStyle(GetDefaultPointStyle(), p);
    p.Colour = 15;
    SetCurrentPointAttributes(StyleBytes(p));
    s.point = FindOrAddPointStyle() ? GetCurrentPointStyle() : GetDefaultPointStyle();
    TLineStyleRec l;
    GetLineStyle(GetDefaultLineStyle(), l);
    l.Colour = 15;
    SetCurrentLineAttributes(StyleBytes(l));
    s.line = FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
    // The record still holds the default line style with the linework colour, so the transition
    // style differs from the line style just in its line type and pattern length.
    l.LineType = 2;
    l.PatternLength.Unit = 0;
    l.PatternLength.Value = 10;
    SetCurrentLineAttributes(StyleBytes(l));
    s.transition = FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
    SetCurrentPointAttributes(savedPoint);
    SetCurrentLineAttributes(savedLine);
    SetCurrentPointStyle(currentPoint);
    SetCurrentLineStyle(currentLine);
    return s;
}

// Where the alignment puts a feature: its plan position, the direction of the route there and
// the part of the alignment.
struct TLineworkPlace {
    bool found = false;
    TPlanePoint at{};
    double bearing = 0;
    AlignmentPosition pos{};
};
// Besides the plan point it keeps the alignment position, whose IP and part later decide the shape
// of a join. When found is false, the point and the bearing must not be used as a place on the
// road.
TLineworkPlace PlaceAt(double station, double offset)
{
    TLineworkPlace p;
    if (FindHorizIPAtStation(p.pos, station) != TChainResult::Found) return p;
    Real bearing = 0;
    p.found = HorizPointAtStation(p.pos, p.at, bearing, offset);
    p.bearing = static_cast<double>(bearing);
    return p;
}

// A feature with its place and its stored point; an id of 0 means that no point was stored, and
// Join then leaves the node out.
struct TLineworkNode {
    std::int32_t id = 0;
    TSectionFeature feature;
    TLineworkPlace place;
};

// Writes points and joins to the plan's store on the road's linework layer. A refused point sets a
// failure flag that is not cleared again: later calls of AddPoint and Join do nothing, so callers
// can test failed() once after a group of calls.
class TLineworkBuilder {
public:
    TLineworkBuilder(TDQM& plan, const TLineworkStyles& styles)
        : store_(*plan.FEntityManager), layers_(*plan.FLayerManager), styles_(styles)
    {
        // The layer has to be current before its set number is read, because that number goes into
        // the records written by this builder.
        layers_.SetCurrentLayer(LineworkLayerName(), true);
        set_ = static_cast<std::int16_t>(layers_.CurrentLayerSet());
    }
    bool failed() const { return failed_; }
    int points() const { return points_; }

    // Answers the id of the stored point, or 0 once a point has been refused. Just the first
    // refusal raises the error message, since later calls return before they reach the store.
    std::int32_t AddPoint(const std::string& name, const TPlanePoint& at, double height, double station, double offset)
    {
        if (failed_) return 0;
        TPointRecord r;
        TEntityManager::InitEntityRecord(r);
        r.H.Layer = set_;
        r.H.Style = static_cast<std::int16_t>(styles_.point);
        r.PointClass = LineworkPointClass;
        r.Spare = static_cast<std::uint8_t>(GetCurrentRoadIndex() & 0xFF);
        // The name is converted before it is cut, so the cut counts the bytes that are stored;
        // cutting the UTF-8 text could split a character.
        const std::string bytes = win::Utf8ToAnsiFile(name).substr(0, sizeof r.Name);
        r.NameLength = static_cast<std::uint8_t>(bytes.size());
        std::memcpy(r.Name, bytes.data(), bytes.size());
        // The record holds east before north, the reverse of TPlanePoint.
        r.Coords[0] = at.east;
        r.Coords[1] = at.north;
        r.Coords[2] = height;
        r.Coords[3] = station;
        r.Coords[4] = offset;
        std::int32_t id = 0;
        if (store_.AddEntityRaw(ekPoint, &r, id) != arStored) {
            RoadError(7, std::string());
            failed_ = true;
            return 0;
        }
        store_.SetCurrentPointRecord(r);
        ++points_;
        return id;
    }

    // The store's answer for a join is not read, so failed() speaks of points and not of lines,
    // arcs or curves.
    void Line(std::int32_t a, std::int32_t b, int style)
    {
        TLineRecord l{};
        l.H.Layer = set_;
        l.H.Style = static_cast<std::int16_t>(style);
        l.Point1 = a;
        l.Point2 = b;
        std::int32_t id = 0;
        store_.AddEntityRaw(ekLine, &l, id);
    }

    void Arc(std::int32_t a, const TPlanePoint& pa, std::int32_t b, const TPlanePoint& pb, std::int32_t centre,
             const TPlanePoint& c, int style)
    {
        Real ba, ra, bb, rb;
        PlainBearingDistance(c, pa, ba, ra);
        PlainBearingDistance(c, pb, bb, rb);
        // Clockwise from a to b unless that sweeps more than half a turn.
        const double sweep = static_cast<double>(NormaliseBearing(bb - ba));
        TArcRecord r{};
        r.H.Layer = set_;
        r.H.Style = static_cast<std::int16_t>(style);
        r.Point1 = a;
        r.Point2 = b;
        r.Centre = centre;
        // From bearing 350 to 10 degrees the clockwise sweep is 20, giving sense 1; from 10 to 350
        // it is 340, giving sense 0, so the arc takes the short way in both cases.
        r.Sense = sweep <= LineworkPi ? 1 : 0;
        std::int32_t id = 0;
        store_.AddEntityRaw(ekArc, &r, id);
    }

    // A curve leaving a along bearing ta and reaching b along bearing tb. The curve displayer
    // starts a curve along the direction from its first handle to its far end and ends it along
    // the direction from its near end to its second handle, so the handles lie a chord's length
    // back from b along ta and on from a along tb.
    void Curve(std::int32_t a, const TPlanePoint& pa, double ta, std::int32_t b, const TPlanePoint& pb, double tb,
               int style)
    {
        const double chord = std::hypot(pb.north - pa.north, pb.east - pa.east);
        TCurveRecord c{};
        c.H.Layer = set_;
        c.H.Style = static_cast<std::int16_t>(style);
        c.Point1 = a;
        c.Point2 = b;
        c.Handle1.Tag = 2;
        // Bearings run clockwise from north, hence sine for east and cosine for north. For a
        // straight run of 100 due north both bearings are 0, and the handles fall on a and b
        // themselves.
        c.Handle1.XY[0] = pb.east - chord * std::sin(ta);
        c.Handle1.XY[1] = pb.north - chord * std::cos(ta);
        c.Handle2.Tag = 2;
        c.Handle2.XY[0] = pa.east + chord * std::sin(tb);
        c.Handle2.XY[1] = pa.north + chord * std::cos(tb);
        c.Tension = 1.0;
        std::int32_t id = 0;
        store_.AddEntityRaw(ekCurve, &c, id);
    }

    // The centre point of the arc of an IP, made once.
    std::int32_t Centre(int ip, TPlanePoint& at)
    {
        // The coordinates are read on every call, before the lookup, because the caller needs them
        // even when the centre point already exists.
        HorizIPRecord rec{};
        ReadIPRecord(RoadModel().alignmentTable, ip, rec);
        at = {rec.centre.north, rec.centre.east};
        auto found = centres_.find(ip);
        if (found != centres_.end()) return found->second;
        // The centre is stored as a linework point without name, height, station or offset. It
        // carries the same class and road mark as the others, so removal finds it too.
        const std::int32_t id = AddPoint(std::string(), at, RoadNull, RoadNull, RoadNull);
        centres_[ip] = id;
        return id;
    }

    // The join of a feature from its node at one section to its node at the next.
    void Join(const TLineworkNode& a, const TLineworkNode& b)
    {
        // Chooses the shape from the alignment: both ends at the same offset and on the same part
        // give an arc on part 1 and a curve on parts 0 and 2. A change of offset, or ends on
        // different parts, gives a straight line.
        if (failed_ || a.id == 0 || b.id == 0) return;
        if (!LineworkJoinAllowed(a.feature.offset, b.feature.offset, b.feature.station - a.feature.station)) return;
        TLineworkJoinShape shape;
        const bool level = std::fabs(a.feature.offset - b.feature.offset) <= 0.001;
        const bool samePart = a.place.pos.ip == b.place.pos.ip && a.place.pos.part == b.place.pos.part;
        if (level && samePart && a.place.pos.part == 1) {
            shape.kind = TLineworkJoin::Arc;
        } else if (level && samePart && (a.place.pos.part == 0 || a.place.pos.part == 2)) {
            shape.kind = TLineworkJoin::Curve;
            const double s1 = a.feature.station, s2 = b.feature.station, o = b.feature.offset;
            // Turns a fraction of the join into a place on the alignment: stations 100 and 120
            // with t = 0.25 give the point at station 105 and the common offset.
            shape.curveAt = [s1, s2, o](double t) { return PlaceAt(s1 + t * (s2 - s1), o).at; };
        }
        TPlanePoint centre{};
        std::int32_t centreId = 0;
        if (shape.kind == TLineworkJoin::Arc) {
            centreId = Centre(a.place.pos.ip, centre);
            shape.centre = centre;
            if (centreId == 0) return;
        }
        // Draws one stretch in the shape chosen for the whole join, so that both halves of a split
        // batter keep that shape and share one centre.
        const auto part = [&](std::int32_t p, const TPlanePoint& pp, double tp, std::int32_t q, const TPlanePoint& pq,
                              double tq, int style) {
            switch (shape.kind) {
            case TLineworkJoin::Line: Line(p, q, style); break;
            case TLineworkJoin::Arc: Arc(p, pp, q, pq, centreId, centre, style); break;
            case TLineworkJoin::Curve: Curve(p, pp, tp, q, pq, tq, style); break;
            }
        };
        if (a.feature.kind != 2 || b.feature.kind != 2) {
            part(a.id, a.place.at, a.place.bearing, b.id, b.place.at, b.place.bearing, styles_.line);
            return;
        }
        // A batter: a stretch in cut takes the linework line, one in fill the transition line; a
        // change between them is split where the batter meets the ground.
        const bool cutA = a.feature.batterDistance > 0, cutB = b.feature.batterDistance > 0;
        // A batter distance of exactly 0 counts as fill, so a batter going from cut to 0 is split
        // too, with the split point at its far end.
        const int styleA = cutA ? styles_.line : styles_.transition;
        const int styleB = cutB ? styles_.line : styles_.transition;
        if (cutA == cutB) {
            part(a.id, a.place.at, a.place.bearing, b.id, b.place.at, b.place.bearing, styleA);
            return;
        }
        const auto end = [](const TLineworkNode& n) {
            TLineworkEnd e;
            e.at = n.place.at;
            e.height = n.feature.height;
            e.station = n.feature.station;
            e.offset = n.feature.offset;
            e.batterDistance = n.feature.batterDistance;
            return e;
        };
        TLineworkEnd t;
        if (!BatterTransitionPoint(end(a), end(b), shape, t)) return;
        // The split point takes the name of the feature and counts as a stored point. From 1.5 in
        // cut to 0.5 in fill it lies at 0.75 of the way: three quarters are drawn in the line
        // style and the last quarter in the transition style.
        const std::int32_t mid = AddPoint(a.feature.name, t.at, t.height, t.station, t.offset);
        if (mid == 0) return;
        // Both halves use the route's bearing at the split, so two curves meet there without a
        // kink.
        const double tb = PlaceAt(t.station, t.offset).bearing;
        part(a.id, a.place.at, a.place.bearing, mid, t.at, tb, styleA);
        part(mid, t.at, tb, b.id, b.place.at, b.place.bearing, styleB);
    }

private:
    TEntityManager& store_;
    TLayerManager& layers_;
    TLineworkStyles styles_;
    std::int16_t set_ = 1;
    bool failed_ = false;
    int points_ = 0;
    // Centre point ids by IP number, so that the arcs of one IP in different section pairs and at
    // different offsets share one centre point.
    std::map<int, std::int32_t> centres_;
};

// The stations of the natural cross-sections up to the road's end.
std::vector<double> LineworkStations()
{
    std::vector<double> stations;
    TNatXSSection s{};
    for (bool ok = FirstNatXS(s); ok; ok = NextNatXS(s)) {
        // Stopping at the first station past the end relies on the sections coming in ascending
        // order. The 0.001 keeps a section that lies at the road's end but differs by rounding.
        if (s.station > RoadModel().masterEnd + 0.001) break;
        stations.push_back(static_cast<double>(s.station));
    }
    return stations;
}

}  // namespace

// Leaves station untouched when the section value is not found.
bool SectionValueStation(double section, double& station)
{
    TRValRecord r;
    if (!FindRValStation(r, section)) return false;
    station = r.DoubleAt(4);
    return true;
}

bool SectionValueStationCheck(double section)
{
    double station = 0;
    return SectionValueStation(section, station);
}

// Draws from the design sections as they stand, so they must have been computed and the layer must
// exist. The answer is false when no point was stored or one was refused; points stored before a
// refusal stay in the plan until the next removal.
bool BuildRoadLinework()
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return false;
    const std::string layer = LineworkLayerName();
    plan->FLayerManager->ShowLayer(layer, false);
    // Every path from here on reaches PopCursor at the end; a return added in between would have
    // to restore the cursor itself.
    PushCursor(2);
    const TLineworkStyles styles = MakeLineworkStyles();
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(LoadLangString(LineworkBuildText));
    TLineworkBuilder build(*plan, styles);
    // The points of every section first, then the joins from each section to the one before.
    std::vector<std::vector<TLineworkNode>> sections;
    for (const double station : LineworkStations()) {
        TDesXSElement section;
        // A station without a design section adds no entry, so its neighbours become adjacent and
        // may be joined across it, within the limit on the change of offset.
        if (!SectionAt(station, section)) continue;
        std::vector<TLineworkNode> nodes;
        for (const int side : {-1, 1})
            for (const TSectionFeature& f : SectionFeaturesAt(station, side)) {
                TLineworkNode n;
                n.feature = f;
                n.place = PlaceAt(f.station, f.offset);
                if (!n.place.found) continue;
                n.id = build.AddPoint(LineworkPointName(f.name, f.offset), n.place.at, f.height, f.station, f.offset);
                if (build.failed()) break;
                nodes.push_back(n);
            }
        if (build.failed()) break;
        // A section is kept even when none of its features could be placed. Being empty, it
        // interrupts the joins, because the next section finds no match in it.
        sections.push_back(std::move(nodes));
    }
    // The joins reach a section only while its station can be read from the road's values: a
    // section the road value file does not hold ends the walk.
    bool walking = true;
    for (std::size_t k = 1; k < sections.size() && !build.failed() && walking; ++k)
        for (const TLineworkNode& b : sections[k]) {
            if (!SectionValueStationCheck(b.feature.station)) {
                RoadError(51, "linework_profile_chainage - cannot get value chainage");
                walking = false;
                break;
            }
            // The same feature at the section before: its occurrence, else a lower one.
            const TLineworkNode* a = nullptr;
            // If the third EB of a section meets just two in the section before, it is joined to
            // the second, so several features may run together into one. A feature without any
            // match starts here and gets no join back.
            for (int occurrence = b.feature.occurrence; occurrence >= 1 && !a; --occurrence)
                for (const TLineworkNode& c : sections[k - 1])
                    if (c.feature.side == b.feature.side && c.feature.kind == b.feature.kind &&
                        c.feature.occurrence == occurrence && UpperStr(c.feature.name) == UpperStr(b.feature.name)) {
                        a = &c;
                        break;
                    }
            if (a) build.Join(*a, b);
        }
    const bool drawn = build.points() > 0;
    if (drawn) {
        g_hasLinework = true;
        if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(LoadLangString(LineworkDoneText));
    }
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(std::string());
    // The road's measures come from the sections just computed: a readable measures file is
    // dated now.
    TMeasureRecord header;
    if (OpenMeasuresFile(GetCurrentRoadIndex(), header) == MeasuresReady) {
        CloseMeasuresFile();
        // With an error code passed in, a failure to date the file does not throw, and the result
        // of the build does not depend on it.
        std::error_code ec;
        std::filesystem::last_write_time(FindFileIgnoringCase(MeasuresFileName(GetCurrentRoadIndex())),
                                         std::filesystem::file_time_type::clock::now(), ec);
    }
    PopCursor();
    return drawn && !build.failed();
}

bool GenerateRoadLinework()
{
    // Removal runs before the checks that can refuse, so after a false answer the old linework may
    // already be gone.
    RemoveRoadLinework();
    TDQM* plan = ProgramModels().Plan;
    if (!plan || GetCurrentRoadIndex() <= 0) return false;
    if (!SaveRoadIfModified()) return false;
    const std::string layer = LineworkLayerName();
    // An answer above 1 ends the generation; a road without a name is given 3 so that it takes the
    // same way out.
    const int added = layer.empty() ? 3 : plan->FLayerManager->AddLayer(layer);
    if (added > 1) return false;
    plan->FLayerManager->MarkUserLayer(layer);
    if (!BeginSectionCompute(false, false)) return false;
    if (!ConfirmTemplatesForCompute(false)) {
        // A section compute that has begun must be ended on this path as well, although nothing
        // was run.
        EndSectionCompute();
        return false;
    }
    // Set between the begin and the run, so that they apply to this run. The designs are needed
    // because BuildRoadLinework reads its points from the design sections.
    TSectionComputeModes& modes = SectionComputeModes();
    modes.display = false;
    modes.designs = true;
    modes.measures = false;
    modes.reportLevel = 2;
    RunSectionCompute(false, true);
    if (!EndSectionCompute()) return false;
    return BuildRoadLinework();
}

void InstallRoadLinework()
{
    VesqorSeams().Commands["DisplayLinework"] = [] {
        // The answer is not used: the plan is refreshed either way, since even a refused
        // generation may have removed points.
        GenerateRoadLinework();
        // The plan shows the linework (or that the old one is gone) at once, not at its next redraw.
        if (DisplayManager() && ProgramModels().Plan) DisplayManager()->RefreshModel(ProgramModels().Plan);
    };
}

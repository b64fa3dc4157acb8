/*
 * Turns what the user picked in the plan or the long section into values for typed edit fields.
 * Start stores the model and the selection and puts a shared item index back to 1, and
 * GetFieldValues then sends the field type to one filler. Fillers that walk entities advance that
 * index, so a second fill without another Start goes on behind the last item looked at, while
 * point cursors are local and begin afresh. An entity's owner tag leads to its alignment table
 * record, and the record's kind byte decides how the rest is read.
 */
#include "road/editor/RoadFieldHandlers.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/Selection.h"
#include "road/editor/IPChainWalk.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The values tested here are 0 for a horizontal IP, 1 for a vertical IP and 2 for an element of an
// offset alignment. All three share one table, so the kind must be checked before a record is read
// as one of them.
constexpr int RecordKindAt = 28;  // the record kind byte of an alignment table record
constexpr int RecordEntryAt = 24; // its road table entry

// Record numbers start at 1, so a link of 0 means no record. On false the buffer is left as it
// was, and callers must not look at it.
bool ReadAlignmentRecord(int n, std::uint8_t record[298])
{
    const TPagedArrayHandle t = RoadModel().alignmentTable;
    if (t == 0 || n < 1 || n > AlignmentRecords) return false;
    PagedArrayGet(t, n, record);
    return true;
}

// Copied byte by byte because the buffer is plain bytes, with no promise of alignment for a 16-bit
// read.
std::int16_t EntryOf(const std::uint8_t* record)
{
    std::int16_t e;
    std::memcpy(&e, record + RecordEntryAt, sizeof e);
    return e;
}

// An entry outside the table falls back to entry 0, the master. The chain follows the editor's
// mode and not the model the pick came from.
const TAlignmentEntry& ActiveChain()
{
    const int entry = RoadEditState().currentEntry;
    const int e = entry >= 0 && entry < AlignmentCount ? entry : 0;
    return RoadEditState().verticalMode ? RoadModel().verticalChains[e] : RoadModel().ipChains[e];
}

double Chord(const TRecPoint& a, double north, double east) { return std::hypot(a.north - north, a.east - east); }
double Chord(const TRecPoint& a, const TRecPoint& b) { return std::hypot(a.north - b.north, a.east - b.east); }
// Bearing in radians, clockwise from north. A point due west gives atan2(-1, 0) = -pi/2, which
// becomes 3pi/2.
double BearingOf(const TRecPoint& from, double north, double east)
{
    double b = std::atan2(east - from.east, north - from.north);
    if (b < 0) b += 2 * std::numbers::pi;
    return b;
}

bool IsSet(double v) { return v != NullValue; }

}  // namespace

// A range test on the enum: the road field types must stay contiguous, with the VIP number first
// and the transition length last.
bool TRDEDFieldHandlers::HandlesFieldType(field_types t) const { return t >= ed_vip_fld && t <= ed_trans_length_fld; }

TFFIFieldHandlers* TRDEDFieldHandlers::HandlerFor(field_types t) { return HandlesFieldType(t) ? this : nullptr; }

// The pointers arrive untyped and are cast unchecked, so they must be exactly a TDQM and a
// TSelection. They are not owned and have to stay alive until the fill is done.
void TRDEDFieldHandlers::Start(void* model, void* selection)
{
    model_ = static_cast<TDQM*>(model);
    selection_ = static_cast<TSelection*>(selection);
    item_ = 1;
}

bool TRDEDFieldHandlers::GetFieldValues(TFFIInfoPacket& packet)
{
    if (!model_ || !selection_) return false;
    // Only the low seven bits hold the field type; the top bit is masked off, so 0x85 is handled
    // as 0x05.
    switch (static_cast<field_types>(packet.FieldType & 0x7F)) {
    case ed_vip_fld: return FillVIPNumber(packet);
    case ed_hip_fld: return FillHIPNumber(packet);
    case ed_chn_ls_fld: return FillChainageFromLongSection(packet);
    case ed_chn_plan_fld: return FillChainageFromPlan(packet);
    case ed_height_ls_fld: return FillHeightFromLongSection(packet);
    case ed_grade_ls_fld: return FillGradeFromLongSection(packet);
    case ed_length_ls_fld: return FillLengthFromLongSection(packet);
    case ed_trans_length_fld: return FillTransitionLength(packet);
    default: return false;
    }
}

bool TRDEDFieldHandlers::NextSelectedItem(int& kind, std::int32_t& id, double& x, double& y)
{
    while (item_ <= selection_->Count()) {
        // The index moves on before the item is tested, so a skipped item is used up as well and
        // the loop cannot stall on it.
        const TSelectionItem it = selection_->Item(item_++);
        if (it.Kind == ekNone) continue;
        kind = it.Kind;
        id = it.Id;
        x = it.X;
        y = it.Y;
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::NextSelectedAlignmentEntity(const std::string& layer, std::int32_t& link, int& kind, double& x,
                                                     double& y)
{
    TLayerManager& layers = *model_->FLayerManager;
    TEntityManager& store = *model_->FEntityManager;
    // The layer test below works against the current layer set, so the layer is set first. It
    // stays set after the return.
    layers.SetCurrentLayer(layer, true);
    std::int32_t id = 0;
    while (NextSelectedItem(kind, id, x, y)) {
        if (kind < ekPoint || kind > ekText || !store.IsLive(kind, id)) continue;
        TEntityBuffer b;
        store.GetEntity(kind, id, b.Bytes);
        // The sign of the layer number is dropped, so an entity stored with a negative layer is
        // matched as well.
        if (!layers.SetHasCurrentLayer(std::abs(b.Header().Layer))) continue;
        // The link packs two numbers: the low 16 bits are the alignment record, and the bits above
        // tell which part of the element the entity draws.
        link = b.Header().OwnerTag;
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::FillHIPNumber(TFFIInfoPacket& packet)
{
    if (model_ != ProgramModels().Plan) return false;
    std::int32_t link = 0;
    int kind = 0;
    double x = 0, y = 0;
    std::uint8_t r[298];
    while (NextSelectedAlignmentEntity(RoadEditState().layerNames[0], link, kind, x, y)) {
        const int record = link & 0xFFFF;
        // An entity that leads to no horizontal IP is passed over and the search goes on. Once an
        // IP is found, its place in the chain settles the answer: an IP outside the active chain
        // ends the fill with false.
        if (!ReadAlignmentRecord(record, r) || r[RecordKindAt] != 0) continue;
        const int position = PositionOfIPRecord(ActiveChain(), record);
        if (position < 0) return false;
        packet.SetInteger(position);
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::FillVIPNumber(TFFIInfoPacket& packet)
{
    if (model_ != ProgramModels().LongSection) return false;
    std::int32_t link = 0;
    int kind = 0;
    double x = 0, y = 0;
    std::uint8_t r[298];
    // Same walk as for the horizontal IP, but on the fourth editor layer and for records of kind
    // 1.
    while (NextSelectedAlignmentEntity(RoadEditState().layerNames[3], link, kind, x, y)) {
        const int record = link & 0xFFFF;
        if (!ReadAlignmentRecord(record, r) || r[RecordKindAt] != 1) continue;
        const int position = PositionOfIPRecord(ActiveChain(), record);
        if (position < 0) return false;
        packet.SetInteger(position);
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::FillChainageFromLongSection(TFFIInfoPacket& packet)
{
    if (model_ != ProgramModels().LongSection) return false;
    std::int32_t cursor[2] = {1, 1};
    TPointRecord p;
    // In long-section points Coords[3] is the chainage and Coords[2] the height. Only the first
    // selected point is asked; if it has no chainage, later points are not tried.
    if (!selection_->NextPoint(cursor, p) || !IsSet(p.Coords[3])) return false;
    const double chainage = p.Coords[3];
    if (packet.Reference) {
        packet.Reference->kind = 4;
        packet.Reference->station = chainage;
    }
    packet.SetReal(chainage);
    return true;
}

// Every usable entity overwrites the result, so the last one in the selection wins. For the
// master's own elements the station is the curve's middle station plus a signed distance h. With
// middle 500, arc 100 and spirals 20 and 30, the four key points come out at 430, 450, 550 and
// 580.
bool TRDEDFieldHandlers::FillChainageFromPlan(TFFIInfoPacket& packet)
{
    if (model_ != ProgramModels().Plan) return false;
    const TAlignmentEntry& road = RoadModel().ipChains[0];
    std::int32_t link = 0;
    int kind = 0;
    double x = 0, y = 0;
    bool found = false;
    ChainageReference result;
    while (NextSelectedAlignmentEntity(RoadEditState().layerNames[0], link, kind, x, y)) {
        if (kind > ekArc) continue;
        const int record = link & 0xFFFF;
        const int part = (link >> 16) & 0x7F;
        HorizIPRecord ip;
        // The record is read straight into ip, so HorizIPRecord must be able to hold the full
        // record. The kind is looked at through the bytes before any of its fields is used.
        std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&ip);
        if (!ReadAlignmentRecord(record, bytes)) continue;
        // An element of an offset alignment (kind 2) carries two master positions, at its start
        // and at its end: the one whose alignment point lies nearer the pick (the end on a tie).
        if (bytes[RecordKindAt] == 2) {
            DependentElementRecord element{};
            std::memcpy(&element, bytes, sizeof element);
            const AlignmentPosition ends[2] = {element.start, element.end};
            int nearer = -1;
            double best = 0;
            for (int k = 0; k < 2; ++k) {
                TPlanePoint at{};
                Real bearing = 0;
                if (!HorizPointAtStation(ends[k], at, bearing, 0)) continue;
                const double d = std::hypot(static_cast<double>(at.north) - y, static_cast<double>(at.east) - x);
                if (nearer < 0 || d <= best) nearer = k, best = d;
            }
            // Neither end could be placed on the master, so this entity gives nothing and an
            // earlier result stands.
            if (nearer < 0) continue;
            // The two types are copied as raw bytes. The assertion guards the size only; their
            // fields must also stay in the same order.
            static_assert(sizeof(ChainageReference) == sizeof(AlignmentPosition));
            std::memcpy(&result, &ends[nearer], sizeof result);
            found = true;
            continue;
        }
        // From here on only IPs of the master count; elements of offset alignments were dealt with
        // above.
        if (bytes[RecordKindAt] != 0 || EntryOf(bytes) != 0) continue;
        const double pickNorth = y, pickEast = x;
        const double m = ip.middleStation, a = ip.arcLength, l1 = ip.entrySpiral, l2 = ip.exitSpiral;
        ChainageReference ref;
        ref.ipRecord = static_cast<short>(record);
        double h = 0;
        if (kind == ekPoint) {
            // The road's first and last points carry no curve, so h stays 0 and the station is the
            // record's middle station.
            if (record == road.first) {
                ref.kind = 5, ref.keyPoint = 0;
            } else if (record == road.last) {
                ref.kind = 6, ref.keyPoint = 3;
            } else {
                // The part number in the link names the key point: 4 and 5 are the outer ends of
                // the spirals, 1 and 2 the ends of the arc. A continue in this switch goes on with
                // the next selected entity.
                switch (part) {
                case 4: ref.kind = 0, h = -(a / 2 + l1); break;
                case 1: ref.kind = 1, h = -a / 2; break;
                case 2: ref.kind = 2, h = a / 2; break;
                case 5: ref.kind = 3, h = a / 2 + l2; break;
                case 0:
                    if (ip.curveType != 3) continue;
                    ref.kind = 3, h = a / 2 + l2;
                    break;
                default: continue;
                }
                ref.keyPoint = ref.kind;
            }
        } else {
            ref.kind = 4;
            if (kind == ekLine) {
                ref.keyPoint = 3;
                // A line belongs to the IP whose curve it leaves, so the distance runs from the
                // end of that curve.
                ref.distance = Chord(ip.st, pickNorth, pickEast);
                h = a / 2 + l2 + ref.distance;
            } else if (kind == ekCurve) {
                // Distance along a spiral is estimated from the chord, scaled so that the far end
                // gives the full length. With length 50, chord 49.5 and a pick 24.75 from the
                // start, the distance is 25. The chord tests also keep a missing spiral from
                // dividing by zero.
                const double t = Chord(ip.ts, pickNorth, pickEast);
                const double entryChord = Chord(ip.ts, ip.sc);
                const double exitChord = Chord(ip.cs, ip.st);
                if (t < l1 && entryChord > 0) {
                    ref.keyPoint = 0;
                    ref.distance = t * l1 / entryChord;
                    h = ref.distance - l1 - a / 2;
                } else if (exitChord > 0) {
                    ref.keyPoint = 2;
                    ref.distance = Chord(ip.cs, pickNorth, pickEast) * l2 / exitChord;
                    h = a / 2 + ref.distance;
                } else {
                    continue;
                }
            } else {
                // The angle is taken in the direction of travel: clockwise for a positive
                // deflection, the other way otherwise. Bearings wrap at north, hence the loops: a
                // pick at 0.1 from a start at 6.2 gives -6.1, which becomes 0.183, or about 55
                // along a radius of 300.
                double angle = ip.deflection > 0 ? BearingOf(ip.centre, pickNorth, pickEast) - BearingOf(ip.centre, ip.sc.north, ip.sc.east)
                                                 : BearingOf(ip.centre, ip.sc.north, ip.sc.east) - BearingOf(ip.centre, pickNorth, pickEast);
                while (angle < 0) angle += 2 * std::numbers::pi;
                while (angle >= 2 * std::numbers::pi) angle -= 2 * std::numbers::pi;
                ref.keyPoint = 1;
                ref.distance = ip.radius * angle;
                h = ref.distance - a / 2;
            }
        }
        ref.station = m + h;
        result = ref;
        found = true;
    }
    if (!found) return false;
    // The reference is optional in the packet; the plain station is set either way.
    if (packet.Reference) *packet.Reference = result;
    packet.SetReal(result.station);
    return true;
}

bool TRDEDFieldHandlers::FillHeightFromLongSection(TFFIInfoPacket& packet)
{
    std::int32_t cursor[2] = {1, 1};
    TPointRecord p;
    bool found = false;
    double height = 0;
    while (selection_->NextPoint(cursor, p)) {
        if (!IsSet(p.Coords[2])) continue;
        height = p.Coords[2];
        // Heights drawn in the long section are shifted by the entry's station offset, so it is
        // taken off again. Other models give the height as it is. The last point with a height
        // wins.
        if (model_ == ProgramModels().LongSection) height = SubtractStationOffset(height, RoadEditState().currentEntry);
        found = true;
    }
    if (found) packet.SetReal(height);
    return found;
}

bool TRDEDFieldHandlers::FillGradeFromLongSection(TFFIInfoPacket& packet)
{
    TEntityManager& store = *model_->FEntityManager;
    int kind = 0;
    std::int32_t id = 0;
    double x = 0, y = 0;
    while (NextSelectedItem(kind, id, x, y)) {
        if (kind != ekLine || !store.IsLive(ekLine, id)) continue;
        TLineRecord line;
        store.GetEntity(ekLine, id, &line);
        // The layer test is given no id and works on the current record, so the line has to be
        // made current first.
        store.SetCurrentSegmentRecord(line);
        if (store.IsOnNamedLayer(ekLine, RoadEditState().layerNames[3])) {
            std::uint8_t r[298];
            if (!ReadAlignmentRecord(line.H.OwnerTag & 0xFFFF, r) || r[RecordKindAt] != 1) return false;
            VertIPRecord vip;
            std::memcpy(&vip, r, sizeof vip);
            // A line on the VIP layer takes the stored outgoing grade of its VIP, so the drawn
            // coordinates play no part.
            packet.SetReal(vip.gradeOut);
            return true;
        }
        TPointRecord p1, p2;
        if (store.EntityExists(line.Point1) == 0 || store.EntityExists(line.Point2) == 0) return false;
        store.GetPointRecord(line.Point1, p1);
        store.GetPointRecord(line.Point2, p2);
        const double x1 = p1.Coords[3], y1 = p1.Coords[2], x2 = p2.Coords[3], y2 = p2.Coords[2];
        // Lines drawn right to left give no grade.
        if (!IsSet(x1) || !IsSet(y1) || !IsSet(x2) || !IsSet(y2) || !(x2 - x1 > 0)) return false;
        // A plain ratio, not a percentage: a rise of 1 over a chainage of 50 gives 0.02.
        packet.SetReal((y2 - y1) / (x2 - x1));
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::FillLengthFromLongSection(TFFIInfoPacket& packet)
{
    std::int32_t cursor[2] = {1, 1};
    TPointRecord p;
    double first = NullValue;
    while (selection_->NextPoint(cursor, p)) {
        if (!IsSet(p.Coords[3])) continue;
        // NullValue doubles as the mark that no first point has been found. The length is the
        // chainage between the first two points that have one, whatever their order or height.
        if (first == NullValue) {
            first = p.Coords[3];
            continue;
        }
        packet.SetReal(std::fabs(p.Coords[3] - first));
        return true;
    }
    return false;
}

bool TRDEDFieldHandlers::FillTransitionLength(TFFIInfoPacket& packet)
{
    TEntityManager& store = *model_->FEntityManager;
    // The first curve or arc of the selection on the alignment layer gives its own length.
    for (std::int32_t k = 1; k <= selection_->Count(); ++k) {
        const TSelectionItem it = selection_->Item(k);
        if (it.Kind != ekCurve && it.Kind != ekArc) continue;
        // Only the first curve or arc is tried. If it fails any test, the loop is left and the
        // distance between two selected points is used instead.
        if (!store.IsLive(it.Kind, it.Id)) break;
        TEntityBuffer b;
        store.GetEntity(it.Kind, it.Id, b.Bytes);
        store.SetCurrentRecord(it.Kind, b.Bytes);
        if (!store.IsOnNamedLayer(it.Kind, RoadEditState().layerNames[0])) break;
        HorizIPRecord ip;
        std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&ip);
        if (!ReadAlignmentRecord(b.Header().OwnerTag & 0xFFFF, bytes)) break;
        double length = ip.arcLength;
        // A curve that starts at the IP's TS point is the entry spiral, any other the exit spiral.
        // An arc keeps the arc length set above.
        if (it.Kind == ekCurve) length = b.As<TCurveRecord>().Point1 == ip.tsId ? ip.entrySpiral : ip.exitSpiral;
        packet.SetReal(length);
        return true;
    }
    std::int32_t cursor[2] = {1, 1};
    TPointRecord p;
    bool haveFirst = false;
    double fx = 0, fy = 0;
    // The configuration says which coordinates are the view's axes; without one, the first two are
    // used.
    const int xk = model_->Configuration() ? model_->Configuration()->XKind : 0;
    const int yk = model_->Configuration() ? model_->Configuration()->YKind : 1;
    while (selection_->NextPoint(cursor, p)) {
        const double px = p.Coords[xk], py = p.Coords[yk];
        if (!IsSet(px) || !IsSet(py)) continue;
        if (!haveFirst) {
            fx = px, fy = py, haveFirst = true;
            continue;
        }
        packet.SetReal(std::hypot(px - fx, py - fy));
        return true;
    }
    return false;
}

// All callers share this one instance and its item index, so each fill needs its own Start.
TRDEDFieldHandlers& RoadEditorFieldHandlers()
{
    static TRDEDFieldHandlers handlers;
    return handlers;
}

bool IPOfCurrentRoad(int n)
{
    std::uint8_t r[298];
    if (n <= 0 || !ReadAlignmentRecord(n, r)) return false;
    // Only the entry is compared, not the record kind.
    return EntryOf(r) == RoadEditState().currentEntry;
}

// The sign counts: exactly 0.001 and every negative length give false.
bool ExceedsLengthTolerance(double x) { return x > 0.001; }

/*
 * Writes the points, lines, arcs, curves and texts read from a mapping file into the project's
 * tables. Points go in first: later records name their ends, and a record whose end cannot be
 * found is reported and dropped. Lines, arcs and texts become rows at once, but a curve may have
 * to wait in pending_, because its end direction can depend on the curve or arc that follows. The
 * next curve or arc, or Finish, completes and writes the waiting one. OpenRecordSets has to run
 * before anything but points is written, and the import ends with Finish, which keeps the waiting
 * curve, or Abandon, which drops it.
 */
#include "survey/imports/mapfile/tSDRMapEntityWriter.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tString.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "platform/ado/Ado.h"

#include <cstring>

namespace sdrmap_writer {

constexpr unsigned kLineMissing = 244, kArcMissing = 245, kCurveMissing = 246; // %1 from, %2 to, %3 missing
constexpr unsigned kRowRefused = 58770;                                      // %1 the table
// A quarter turn in radians, the angle between an arc's radius and its tangent.
constexpr double kHalfPi = 1.57079632679489661923;

// Cuts the text to 255 bytes, not characters, and adds the terminating zero, so the field must
// have room for 256 bytes.
void CopyText(char* field, const std::string& text)
{
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// An unknown direction is held as the null double, since 0 is a valid direction and cannot mark a
// missing one.
bool Known(double v) { return !IsNullDouble(v); }

// The angle a mirrored about the chord.
double Mirror(double chord, double a)
{
    if (!Known(chord) || !Known(a)) return kNullDouble;
    return NormalizeAngle((chord - a) * 2.0 + a);
}

// An unknown angle stays unknown instead of becoming a number. The sum is not normalised, so 0
// less a quarter turn gives about -1.57.
double Plus(double a, double b) { return Known(a) ? a + b : kNullDouble; }

template <class RS>
void OpenSet(std::unique_ptr<RS>& rs)
{
    rs = std::make_unique<RS>();
    rs->Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
}

// Accepts a set that was never opened or is already closed, so the destructor can run after Finish
// or Abandon.
template <class RS>
void CloseSet(std::unique_ptr<RS>& rs)
{
    if (rs && rs->IsOpen()) rs->Close();
}

} // namespace sdrmap_writer

tSDRMapEntityWriter::tSDRMapEntityWriter(tSelectionSet* selectionSet, tImportReporter* reporter)
    : writer_(std::make_unique<tImportWriter>(1, selectionSet, tImportWriter::Transaction::Deferred)),
      query_(std::make_unique<tTableQuery>()), selectionSet_(selectionSet), reporter_(reporter)
{
}

tSDRMapEntityWriter::~tSDRMapEntityWriter()
{
    sdrmap_writer::CloseSet(lines_);
    sdrmap_writer::CloseSet(curves_);
    sdrmap_writer::CloseSet(arcs_);
    sdrmap_writer::CloseSet(texts_);
}

// Needed before the first line, arc, curve or text, whose methods use these sets without testing
// them. WritePoint goes through the import writer and does not use them.
int tSDRMapEntityWriter::OpenRecordSets()
{
    sdrmap_writer::OpenSet(lines_);
    sdrmap_writer::OpenSet(curves_);
    sdrmap_writer::OpenSet(arcs_);
    sdrmap_writer::OpenSet(texts_);
    open_ = true;
    return 1;
}

void tSDRMapEntityWriter::Begin() { writer_->Begin(); }

void tSDRMapEntityWriter::Finish()
{
    // A curve still waiting for a successor is written now, while curves_ is still open; after the
    // sets close it would be lost.
    if (pending_.startID != 0) WritePendingCurve();
    sdrmap_writer::CloseSet(lines_);
    sdrmap_writer::CloseSet(curves_);
    sdrmap_writer::CloseSet(arcs_);
    sdrmap_writer::CloseSet(texts_);
    open_ = false;
    writer_->Finish();
}

void tSDRMapEntityWriter::Abandon()
{
    // Clears the waiting curve without writing it, as its row would belong to the import being
    // given up.
    pending_ = Pending();
    sdrmap_writer::CloseSet(lines_);
    sdrmap_writer::CloseSet(curves_);
    sdrmap_writer::CloseSet(arcs_);
    sdrmap_writer::CloseSet(texts_);
    open_ = false;
    writer_->Abandon();
}

// A row ID of 0 means the row was refused, so there is nothing to select; the selection set itself
// may be null.
void tSDRMapEntityWriter::Collect(long tableID, long rowID)
{
    if (rowID != 0 && selectionSet_) selectionSet_->Append(tableID, rowID);
}

void tSDRMapEntityWriter::ReportMissing(unsigned text, const std::string& from, const std::string& to,
                                        const std::string& missing)
{
    // Without a reporter the record is dropped silently.
    if (!reporter_) return;
    const tString message = tString(LoadStr(text))
                                .Replace("%1", from.c_str())
                                .Replace("%2", to.c_str())
                                .Replace("%3", missing.c_str());
    reporter_->Error(message.str(), -1, -1);
}

long tSDRMapEntityWriter::LayerHandle(const std::string& name)
{
    // A record without a layer, or with a name no layer may have, goes on layer 0.
    if (!tLayerNameLib::ValidNameFormat(name)) return 0;
    // Each name is looked up in the library once and then answered from layers_. A handle of 0
    // after a failed Add is remembered too, so the attempt is not repeated for every record on
    // that layer.
    const auto known = layers_.find(name);
    if (known != layers_.end()) return known->second;
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    if (!layers) return 0;
    long handle = layers->Handle(name);
    if (handle == 0) handle = layers->Add(name);
    layers_[name] = handle;
    return handle;
}

// X is east and Y is north here. The result is in radians and grows clockwise, which the quarter
// turns added for arcs rely on.
double tSDRMapEntityWriter::ChordAzimuth(const t3DCoord& a, const t3DCoord& b)
{
    double azimuth = kNullDouble;
    tCoordinateGeometry::GridAzimuth(tCoordinateGeometry::MakeNEE(t2DCoord(a.X(), a.Y())),
                                     tCoordinateGeometry::MakeNEE(t2DCoord(b.X(), b.Y())), azimuth);
    return NormalizeAngle(azimuth);
}

t3DCoord tSDRMapEntityWriter::Location(long pointID)
{
    const t3DCoord stored = query_->Location(pointID);
    // The position stored in the project comes first; the one noted by WritePoint stands in when
    // the stored north or east is null.
    if (!IsNullDouble(stored.X()) && !IsNullDouble(stored.Y()))
        return stored;
    const auto placed = placed_.find(pointID);
    return placed != placed_.end() ? placed->second : stored;
}

// Assumes the centre is equally far from both ends, so comparing it with the chord's midpoint is
// enough to find the side. From (0,0) to (10,10) with the centre at (10,0), g is 10 - 5 = 5 and dy
// is positive, so the centre is on the right. A centre on the chord itself counts as right.
bool tSDRMapEntityWriter::CentreRightOfChord(long startID, long endID, long centreID)
{
    const t3DCoord start = Location(startID), end = Location(endID), centre = Location(centreID);
    const double dx = end.X() - start.X(), dy = end.Y() - start.Y();
    if (dy != 0.0) {
        const double g = (centre.X() - start.X()) - dx / 2.0;
        return (dy > 0.0 && g >= 0.0) || (dy < 0.0 && g <= 0.0);
    }
    // On a chord running due east or west the easting cannot tell the side, so the northing does:
    // heading east, a centre to the south is on the right. Coinciding ends count as right.
    const double d = centre.Y() - end.Y();
    return (dx < 0.0 && d >= 0.0) || (dx > 0.0 && d <= 0.0) || dx == 0.0;
}

void tSDRMapEntityWriter::WritePoint(const tSDRMapPointRecord& record)
{
    writer_->Begin();
    // A name that starts with "=" is stored as an empty name, yet the point is still registered
    // below under the name in the record.
    const std::string written = !record.name.empty() && record.name[0] == '=' ? std::string() : record.name;
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    writer_->Initialise(point);
    writer_->Initialise(coordinate);
    sdrmap_writer::CopyText(point.Name, written);
    sdrmap_writer::CopyText(point.Description, record.description);
    sdrmap_writer::CopyText(point.FeatureCode, record.code);
    point.PointStyleID = static_cast<std::int32_t>(record.style);
    point.LayerID = static_cast<std::int32_t>(LayerHandle(record.layer));
    coordinate.Northing = record.north;
    coordinate.Easting = record.east;
    coordinate.Elevation = record.elevation;
    writer_->Compute(point, coordinate);
    // A refused point is neither counted nor registered under its name.
    if (!writer_->FindOrCreate(coordinate, point)) return;
    ++pointsWritten_;
    // The coordinate takes east before north, the reverse of the order in which the fields above
    // are filled.
    placed_[writer_->fPointID] = t3DCoord(record.east, record.north, record.elevation);
    names_.Insert(sdrmap::WithoutLeadingZeros(record.name), writer_->fPointID);
}

void tSDRMapEntityWriter::WriteLine(const tSDRMapLineRecord& record)
{
    // Both ends are looked up before AddNew, so a missing point leaves no half-filled row behind.
    const long start = FindPoint(record.from);
    if (start == 0) return ReportMissing(sdrmap_writer::kLineMissing, record.from, record.to, record.from);
    const long end = FindPoint(record.to);
    if (end == 0) return ReportMissing(sdrmap_writer::kLineMissing, record.from, record.to, record.to);
    writer_->Begin();
    lines_->AddNew(1);
    tLineTbl& row = lines_->RowData();
    row.StartPointID = static_cast<std::int32_t>(start);
    row.EndPointID = static_cast<std::int32_t>(end);
    row.LayerID = static_cast<std::int32_t>(LayerHandle(record.layer));
    row.LineStyleID = static_cast<std::int32_t>(record.style);
    const long id = lines_->UpdateAndMoveLast();
    if (id == 0 && reporter_) reporter_->Error(tString(LoadStr(sdrmap_writer::kRowRefused)).Replace("%1", "Line").str());
    Collect(lines_->TableID(), id);
}

void tSDRMapEntityWriter::WriteArc(const tSDRMapArcRecord& record)
{
    using namespace sdrmap_writer;
    const long start = FindPoint(record.from);
    const long end = FindPoint(record.to);
    const long centre = FindPoint(record.centre);
    if (start == 0) return ReportMissing(kArcMissing, record.from, record.to, record.from);
    if (end == 0) return ReportMissing(kArcMissing, record.from, record.to, record.to);
    if (centre == 0) return ReportMissing(kArcMissing, record.from, record.to, record.centre);
    // The waiting curve has to be finished before this arc is written, since the arc may supply
    // its end direction. With a radial end it leaves at right angles to the arc's radius: if the
    // centre lies due east of the junction and the arc runs clockwise, the curve ends heading
    // north. Lines, points and texts leave the waiting curve alone.
    if (pending_.startID != 0) {
        if (hasPreviousCurve_ && previousCurve_.out.kind == sdrmap::tkRadial && start == pending_.endID)
            pending_.out = Plus(ChordAzimuth(Location(pending_.endID), Location(centre)),
                                record.clockwise ? -kHalfPi : kHalfPi);
        WritePendingCurve();
    }
    const bool right = CentreRightOfChord(start, end, centre);
    // Travelling clockwise with the centre on the right of the chord covers at most half a circle.
    // From (0,0) to (10,10) about (10,0), clockwise is the quarter circle and flag 1,
    // counter-clockwise the three quarters and flag 0.
    const bool shortArc = record.clockwise ? right : !right;
    writer_->Begin();
    arcs_->AddNew(1);
    tArcTbl& row = arcs_->RowData();
    row.StartPointID = static_cast<std::int32_t>(start);
    row.EndPointID = static_cast<std::int32_t>(end);
    row.CentrePointID = static_cast<std::int32_t>(centre);
    // The centre is given by its point, so the row's own coordinates stay null.
    row.Easting = kNullDouble;
    row.Northing = kNullDouble;
    row.fArcFlag = shortArc ? 1 : 0;
    row.LayerID = static_cast<std::int32_t>(LayerHandle(record.layer));
    row.LineStyleID = static_cast<std::int32_t>(record.style);
    const long id = arcs_->UpdateAndMoveLast();
    if (id == 0 && reporter_) reporter_->Error(tString(LoadStr(kRowRefused)).Replace("%1", "Arc").str());
    Collect(arcs_->TableID(), id);
    // Kept for a following curve whose start is radial to this arc, which needs its end, centre
    // and direction of travel.
    previousArc_ = record;
    hasPreviousArc_ = true;
}

void tSDRMapEntityWriter::WriteText(const tSDRMapTextRecord& record)
{
    using namespace sdrmap_writer;
    // An empty text gets no row and no message.
    if (record.text.empty()) return;
    writer_->Begin();
    texts_->AddNew(1);
    tTextTbl& row = texts_->RowData();
    CopyText(row.TextExpression, record.text);
    row.Easting = record.east;
    row.Northing = record.north;
    // The project's rows hold directions counter-clockwise from the easting axis, as the file
    // gives them (the database keeps them as bearings); the plan and the drawing exports read them so.
    row.Orientation = Known(record.rotation) ? NormalizeAngle(record.rotation) : kNullDouble;
    row.AnchorType = record.anchor;
    row.LayerID = static_cast<std::int32_t>(LayerHandle(record.layer));
    row.TextStyleID = static_cast<std::int32_t>(record.style);
    const long id = texts_->UpdateAndMoveLast();
    if (id == 0 && reporter_) reporter_->Error(tString(LoadStr(kRowRefused)).Replace("%1", "Text").str());
    Collect(texts_->TableID(), id);
}

// ---- curves

t3DCoord tSDRMapEntityWriter::TangentPoint(const sdrmap::tTangentDefinition& def)
{
    // A point name takes precedence over the coordinates in the definition. If that name is not
    // found the result is null coordinates; the definition's own are not used instead.
    if (!def.pointName.empty()) {
        const long id = FindPoint(def.pointName);
        return id ? Location(id) : t3DCoord(kNullDouble, kNullDouble, kNullDouble);
    }
    return t3DCoord(def.east, def.north, kNullDouble);
}

// Finishes the waiting curve with what this one tells about their junction, then makes this one
// the waiting curve. If an end is missing it returns first, so the waiting curve stays as it was.
void tSDRMapEntityWriter::AddCurve(const tSDRMapCurveRecord& given)
{
    const long start = FindPoint(given.from);
    const long end = FindPoint(given.to);
    if (start == 0) return ReportMissing(sdrmap_writer::kCurveMissing, given.from, given.to, given.from);
    if (end == 0) return ReportMissing(sdrmap_writer::kCurveMissing, given.from, given.to, given.to);
    if (pending_.startID != 0) {
        // A normal tangent at the end of the pending curve runs parallel to the chord from its
        // start to this curve's end, when this curve goes on from it.
        if (hasPreviousCurve_ && previousCurve_.out.kind == sdrmap::tkNormal && pending_.endID == start)
            pending_.out = ChordAzimuth(Location(pending_.startID), Location(end));
        WritePendingCurve();
    }
    pending_ = Pending();
    pending_.startID = start;
    pending_.endID = end;
    pending_.billow = given.billow;
    pending_.layer = LayerHandle(given.layer);
    pending_.style = given.style;
    tSDRMapCurveRecord record = given;
    // A curve with both directions known is written at once; otherwise it waits for the next curve
    // or arc, or for Finish.
    if (ResolveTangents(record)) WritePendingCurve();
    // Kept even when the curve is already written, because the next curve may need its start point
    // and its kind of end tangent. While a curve waits, this is its record.
    previousCurve_ = record;
    hasPreviousCurve_ = true;
}

// Fills in the directions that can be known now and returns whether both are. A normal or radial
// end stays unknown here, as it depends on the next record. The start is worked out first because
// a reflected end is mirrored from it.
bool tSDRMapEntityWriter::ResolveTangents(tSDRMapCurveRecord& record)
{
    using namespace sdrmap_writer;
    using sdrmap::tkNormal;
    using sdrmap::tkRadial;
    using sdrmap::tkReflected;
    using sdrmap::tkStraight;
    pending_.in = pending_.out = kNullDouble;
    const t3DCoord start = Location(pending_.startID), end = Location(pending_.endID);
    switch (record.in.kind) {
    case tkNormal: {
        // Only a previous curve that ends where this one starts gives the junction's direction.
        const long before = hasPreviousCurve_ ? FindPoint(previousCurve_.from) : 0;
        const bool joins = hasPreviousCurve_ && FindPoint(previousCurve_.to) == pending_.startID;
        // Matches the rule AddCurve uses for a normal end: for A to B to C, both curves take the
        // direction of the chord A to C at B and so meet without a kink.
        if (before != 0 && joins)
            pending_.in = ChordAzimuth(Location(before), end);
        else
            record.in.kind = tkReflected;
        break;
    }
    case tkStraight: pending_.in = ChordAzimuth(TangentPoint(record.in), start); break;
    case tkRadial:
        // The arc must end where this curve starts. Its direction of travel there is the radius
        // from the centre turned a quarter: at the northernmost point of a clockwise arc that is
        // due east.
        if (hasPreviousArc_ && FindPoint(previousArc_.to) == pending_.startID) {
            const long centre = FindPoint(previousArc_.centre);
            if (centre != 0)
                pending_.in = Plus(ChordAzimuth(Location(centre), start), previousArc_.clockwise ? kHalfPi : -kHalfPi);
        }
        break;
    default: break;
    }
    switch (record.out.kind) {
    case tkReflected:
        if (Known(pending_.in)) pending_.out = Mirror(ChordAzimuth(start, end), pending_.in);
        break;
    case tkStraight: pending_.out = ChordAzimuth(end, TangentPoint(record.out)); break;
    default: break;
    }
    // Has to follow the end's own case, which supplies the angle to mirror. When both ends are
    // reflected neither is known, and the curve is left waiting.
    if (record.in.kind == tkReflected && Known(pending_.out)) pending_.in = Mirror(ChordAzimuth(start, end), pending_.out);
    return Known(pending_.in) && Known(pending_.out);
}

// Supplies whatever direction is still unknown before writing. One known direction is mirrored
// about the chord to give the other; with neither known both become the chord's direction, since
// mirroring the chord about itself changes nothing.
void tSDRMapEntityWriter::WritePendingCurve()
{
    using namespace sdrmap_writer;
    if (!Known(pending_.in) || !Known(pending_.out)) {
        const double chord = ChordAzimuth(Location(pending_.startID), Location(pending_.endID));
        if (Known(pending_.in)) {
            pending_.out = Mirror(chord, pending_.in);
        } else {
            if (!Known(pending_.out)) pending_.out = chord;
            pending_.in = Mirror(chord, pending_.out);
        }
    }
    writer_->Begin();
    curves_->AddNew(1);
    tCurveTbl& row = curves_->RowData();
    row.StartPointID = static_cast<std::int32_t>(pending_.startID);
    row.EndPointID = static_cast<std::int32_t>(pending_.endID);
    row.StartBearing = pending_.in;
    row.EndBearing = pending_.out;
    row.Billow = pending_.billow;
    row.LayerID = static_cast<std::int32_t>(pending_.layer);
    row.LineStyleID = static_cast<std::int32_t>(pending_.style);
    const long id = curves_->UpdateAndMoveLast();
    if (id == 0 && reporter_) reporter_->Error(tString(LoadStr(kRowRefused)).Replace("%1", "Curve").str());
    Collect(curves_->TableID(), id);
    // A start ID of 0 marks that no curve is waiting, which keeps Finish or the next record from
    // writing this one twice.
    pending_ = Pending();
}

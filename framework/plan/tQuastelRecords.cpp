/*
 * Turns rows of the project's tables into entities for the plan. FromRecord picks the row type by
 * table id, reads the row through the table query and hands it to the matching builder, which can
 * also be called directly with a row already in hand. Line work gets its end positions through a
 * point lookup passed in as a function, so Line, Arc and Curve need no table query themselves. The
 * table ids come from the tQuastelTables given at construction and are stamped into the entities,
 * while rows are read by table type. A builder that answers false has not touched the entity.
 */
#include "framework/plan/tQuastelRecords.h"

#include "framework/plan/PlanNames.h"
#include "framework/plan/tPointLabelOptions.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacros.h"
#include "engine/schema/tTableType.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace quastel_records {

// The null value is itself a finite number (1e308), so a test for finiteness alone would let an
// empty field through as a coordinate.
inline bool Known(double v) { return std::isfinite(v) && v != kNullDouble; }

// The table id of a table type; 0 when the schema has no such table.
long TableOf(tTableType type)
{
    // Negative ids are folded into 0 as well, so that callers have a single value to test for an
    // absent table.
    const long id = tTableQuery::TableIDFromTableType(type);
    return id > 0 ? id : 0;
}

} // namespace quastel_records

tQuastelTables tQuastelTables::Current()
{
    tQuastelTables t;
    // Without a current schema the ids all stay 0, and Drawn and Edge then answer false for any
    // table.
    if (!tTableQuery::CurrentSchema()) return t;
    t.point = quastel_records::TableOf(ttPoint);
    t.line = quastel_records::TableOf(ttLine);
    t.arc = quastel_records::TableOf(ttArc);
    t.curve = quastel_records::TableOf(ttCurve);
    t.text = quastel_records::TableOf(ttText);
    t.pointAnnotation = quastel_records::TableOf(ttPointAnnotation);
    t.lineAnnotation = quastel_records::TableOf(ttLineAnnotation);
    t.arcAnnotation = quastel_records::TableOf(ttArcAnnotation);
    t.pointObs = quastel_records::TableOf(ttPointObs);
    return t;
}

bool tQuastelTables::Drawn(long tableID) const
{
    // Absent tables are held as 0, so without this test an id of 0 would match the first table the
    // schema lacks.
    if (tableID == 0) return false;
    // pointObs is not in the list: its id is kept in the struct, but its records make no entity.
    for (long t : {point, line, arc, curve, text, pointAnnotation, lineAnnotation, arcAnnotation})
        if (t == tableID) return true;
    return false;
}

bool tQuastelRecordEntities::Point(const tZorPointTbl& row, tQuastelEntity& entity) const
{
    // Tested before Reset, so a point without a position leaves the caller's entity as it was.
    if (!quastel_records::Known(row.Easting) || !quastel_records::Known(row.Northing)) return false;
    entity.Reset();
    entity.kind = tQuastelEntity::Point;
    entity.coords.Set({row.Easting, row.Northing});
    // The point's name: the label the views write beside it.
    entity.text.AssignField(row.Name, sizeof row.Name);
    entity.layer = row.LayerID;
    entity.style = row.PointStyleID;
    entity.tableID = static_cast<std::int32_t>(tables_.point);
    entity.recordID = row.PointID;
    return true;
}

namespace quastel_records {

inline bool Ends(const tQuastelRecordEntities::tPointLookup& points, long first, long second, CoreQuastel::C2DCoord& a,
          CoreQuastel::C2DCoord& b)
{
    // A zero id stops here before any lookup, and the function is tested because calling an empty
    // std::function throws. When the second lookup fails the first coordinate may already be
    // filled, so neither may be used after false.
    return first != 0 && second != 0 && points && points(first, a) && points(second, b);
}

inline void EdgeHeader(tQuastelEntity& entity, tQuastelEntity::Kind kind, long table, std::int32_t id, std::int32_t layer,
                std::int32_t style, long pointTable, std::int32_t first, std::int32_t second)
{
    // The entity is reset here, so callers must set coordinates and flags after this call, not
    // before it.
    entity.Reset();
    entity.kind = kind;
    entity.layer = layer;
    entity.style = style;
    entity.tableID = static_cast<std::int32_t>(table);
    entity.recordID = id;
    // The two ends are kept as references to point records beside the coordinates. An arc's centre
    // point is not among them; PointsOf answers it.
    entity.nodeTable = static_cast<std::int32_t>(pointTable);
    entity.nodes[0] = first;
    entity.nodes[1] = second;
}

} // namespace quastel_records

bool tQuastelRecordEntities::Line(const tLineTbl& row, const tPointLookup& points, tQuastelEntity& entity) const
{
    CoreQuastel::C2DCoord a, b;
    if (!quastel_records::Ends(points, row.StartPointID, row.EndPointID, a, b)) return false;
    LineBetween(row, a, b, entity);
    return true;
}

void tQuastelRecordEntities::LineBetween(const tLineTbl& row, CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end,
                                         tQuastelEntity& entity) const
{
    quastel_records::EdgeHeader(entity, tQuastelEntity::Line, tables_.line, row.LineID, row.LayerID, row.LineStyleID, tables_.point,
                                row.StartPointID, row.EndPointID);
    entity.coords.Set(start, end);
}

void tQuastelRecordEntities::ArcBetween(CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end, CoreQuastel::C2DCoord centre,
                                        bool minor, tQuastelEntity& entity)
{
    // Table, record, layer and style are not set here. Arc fills them through EdgeHeader first,
    // while a caller that needs only the geometry can pass a fresh entity.
    entity.kind = tQuastelEntity::Arc;
    entity.coords = {start, end, centre};
    // The turn from the start to the end counter-clockwise about the centre.
    constexpr double kTurn = 2 * std::numbers::pi;
    // Each atan2 lies between -pi and pi, so the difference can be off by a whole turn, which the
    // loops take out to reach [0, 2 pi). With the centre at (0,0), the start at (1,0) and the end
    // at (0,1) it is pi/2: the minor arc runs counter-clockwise over a quarter turn, the other one
    // clockwise over three quarters. At exactly pi both ways are equally long and
    // counter-clockwise is taken.
    double ccw = std::atan2(end.y - centre.y, end.x - centre.x) - std::atan2(start.y - centre.y, start.x - centre.x);
    while (ccw < 0) ccw += kTurn;
    while (ccw >= kTurn) ccw -= kTurn;
    // Ends that coincide make a full turn, counter-clockwise either way.
    const bool clockwise = ccw > 0 && (minor ? ccw > std::numbers::pi : ccw < std::numbers::pi);
    // The flag is cleared as well as set, because the entity may come in with it on.
    if (clockwise)
        entity.flags |= tQuastelEntity::ClockwiseArc;
    else
        entity.flags &= ~static_cast<std::uint32_t>(tQuastelEntity::ClockwiseArc);
}

bool tQuastelRecordEntities::Arc(const tArcTbl& row, const tPointLookup& points, tQuastelEntity& entity) const
{
    CoreQuastel::C2DCoord a, b, centre;
    if (!quastel_records::Ends(points, row.StartPointID, row.EndPointID, a, b)) return false;
    // The centre point, or the centre's own coordinates when the arc names no point (or one
    // without a position).
    if (row.CentrePointID == 0 || !points(row.CentrePointID, centre)) {
        // With neither a usable centre point nor coordinates of its own the arc cannot be drawn.
        // Giving up before EdgeHeader keeps the entity unchanged.
        if (!quastel_records::Known(row.Easting) || !quastel_records::Known(row.Northing)) return false;
        centre = {row.Easting, row.Northing};
    }
    quastel_records::EdgeHeader(entity, tQuastelEntity::Arc, tables_.arc, row.ArcID, row.LayerID, row.LineStyleID, tables_.point,
                                row.StartPointID, row.EndPointID);
    ArcBetween(a, b, centre, row.fArcFlag != 0, entity);
    return true;
}

std::vector<CoreQuastel::C2DCoord> tQuastelRecordEntities::CurveControl(CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end,
                                                                        double startDirection, double endDirection, double billow)
{
    const double chord = std::hypot(end.x - start.x, end.y - start.y);
    // The comparison is negated so that zero and negative values also fall back to one third.
    if (!quastel_records::Known(billow) || !(billow > 0)) billow = 1.0 / 3.0;
    // The distance of each inner control point from its end. For a start (0,0), an end (9,0) and
    // no billow it is 3; with a start direction of pi/2 and no end direction the control points
    // are (0,0), (0,3), (6,0) and (9,0). Ends that coincide give 0, and all four points fall
    // together.
    const double reach = billow * chord;
    // A direction that is missing runs along the chord.
    const double chordDirection = std::atan2(end.y - start.y, end.x - start.x);
    if (!quastel_records::Known(startDirection)) startDirection = chordDirection;
    if (!quastel_records::Known(endDirection)) endDirection = chordDirection;
    // Both directions point the way the curve is travelled, so the handle at the end is laid
    // backwards from it, hence the minus signs.
    return {start,
            {start.x + reach * std::cos(startDirection), start.y + reach * std::sin(startDirection)},
            {end.x - reach * std::cos(endDirection), end.y - reach * std::sin(endDirection)},
            end};
}

bool tQuastelRecordEntities::Curve(const tCurveTbl& row, const tPointLookup& points, tQuastelEntity& entity) const
{
    CoreQuastel::C2DCoord a, b;
    if (!quastel_records::Ends(points, row.StartPointID, row.EndPointID, a, b)) return false;
    quastel_records::EdgeHeader(entity, tQuastelEntity::Bezier, tables_.curve, row.CurveID, row.LayerID, row.LineStyleID,
                                tables_.point, row.StartPointID, row.EndPointID);
    entity.coords = CurveControl(a, b, row.StartBearing, row.EndBearing, row.Billow);
    return true;
}

bool tQuastelRecordEntities::Text(const tTextTbl& row, tQuastelEntity& entity) const
{
    if (!quastel_records::Known(row.Easting) || !quastel_records::Known(row.Northing)) return false;
    entity.Reset();
    entity.kind = tQuastelEntity::Text;
    entity.coords = {{row.Easting, row.Northing}};
    entity.text = plan_names::FromField(row.TextExpression);
    // A missing orientation gives unrotated text; the null value must not reach the entity as an
    // angle.
    entity.rotation = quastel_records::Known(row.Orientation) ? row.Orientation : 0.0;
    // The row's anchor is taken as it stands, whereas Annotation derives its anchor from a
    // placement number.
    entity.anchor = row.AnchorType;
    entity.layer = row.LayerID;
    entity.style = row.TextStyleID;
    entity.tableID = static_cast<std::int32_t>(tables_.text);
    entity.recordID = row.TextID;
    return true;
}

int tQuastelRecordEntities::PlacementAnchor(int placement)
{
    // The results number nine anchors: 0 to 2 along the text's bottom, 3 to 5 through its middle
    // and 6 to 8 along its top, each from left to right. A label is held by the edge that faces
    // its reference, so that longer text grows away from it: left of the point (2) it is held at
    // its right edge (5). Numbers outside 1 to 10 give 0.
    switch (placement) {
    case 1: return 6;   // floating: every paragraph hangs from one point, left and top
    case 2: return 5;   // left of the reference: right, middle
    case 3: return 4;   // on it: centre, middle
    case 4: return 3;   // right of it: left, middle
    case 5: return 0;   // above left, centre, right: the paragraph's bottom
    case 6: return 1;
    case 7: return 2;
    case 8: return 6;   // below: the paragraph's top
    case 9: return 7;
    case 10: return 8;
    default: return 0;
    }
}

std::string tQuastelRecordEntities::PointLabel(const tQuastelEntity& point)
{
    // The entity must carry the table and record id of its point, since both the format and the
    // macros are asked for by that record.
    const std::string format = tPointLabelOptions::PointLabelFormat(tRecordHandle(point.tableID, point.recordID)).GetString();
    // The default format needs no macro engine, so the name can be answered even without a client.
    if (format == tPointLabelOptions::DefaultFormat()) return point.text;
    if (format.empty()) return std::string();
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    std::string label;
    size_t at = 0;
    // The test admits a position equal to the length, so a format that ends in a line break still
    // has its last, empty code handled; the search then finds no separator and the loop breaks.
    while (at <= format.size()) {
        const size_t end = format.find("\r\n", at);
        const std::string code = format.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Without a macro engine a line equal to the default format still gives the name, and
        // other lines give nothing.
        std::string value = code == tPointLabelOptions::DefaultFormat() ? point.text
                            : macros ? macros->Substitute(tString(code), tRecordHandle(point.tableID, point.recordID)).str()
                                     : std::string();
        // An empty value adds no blank either: lines that expand to "A", "" and "B" make "A B".
        if (!value.empty()) label += (label.empty() ? "" : " ") + value;
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return label;
}

bool tQuastelRecordEntities::Annotation(long tableID, const tAnnotationTbl& row, tQuastelEntity& entity) const
{
    if (!quastel_records::Known(row.Easting) || !quastel_records::Known(row.Northing)) return false;
    entity.Reset();
    entity.kind = tQuastelEntity::Text;
    entity.coords = {{row.Easting, row.Northing}};
    entity.text = plan_names::FromField(row.TextExpression);
    // A label's text is a macro expression over the record it labels.
    if (entity.text.find(tMacros::SpecialChar(tMacros::kOpen)) != std::string::npos) {
        // An id that is neither the point nor the line annotation table is taken for the arc one,
        // so callers must pass the id of an annotation table.
        const long parentTable = tableID == tables_.pointAnnotation ? tables_.point
                                 : tableID == tables_.lineAnnotation ? tables_.line
                                                                     : tables_.arc;
        KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
        // When the engine, the parent table or the parent id is missing, the label keeps its
        // unexpanded text instead of becoming empty.
        if (tMacros* macros = client ? client->Macro() : nullptr; macros && parentTable && row.ParentID)
            entity.text = macros->Substitute(tString(entity.text), tRecordHandle(parentTable, row.ParentID)).str();
    }
    entity.anchor = PlacementAnchor(row.LocationType);
    entity.rotation = quastel_records::Known(row.Orientation) ? row.Orientation : 0.0;
    entity.layer = row.LayerID;
    entity.style = row.TextStyleID;
    entity.tableID = static_cast<std::int32_t>(tableID);
    entity.recordID = row.AnnotationID;
    return true;
}

namespace quastel_records {

tTableQuery* Query()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

} // namespace quastel_records

bool tQuastelRecordEntities::FromRecord(long tableID, long recordID, tQuastelEntity& entity) const
{
    tTableQuery* query = quastel_records::Query();
    // Drawn limits the id to the eight tables handled below, which lets the last branch take what
    // remains for an annotation.
    if (!query || recordID == 0 || !tables_.Drawn(tableID)) return false;
    // The lookup holds a copy of the query pointer and is used only during this call. It answers
    // false for a point without a position, which makes line work fail at its ends but lets an arc
    // fall back to its own centre coordinates.
    const tPointLookup points = [query](long id, CoreQuastel::C2DCoord& at) {
        tZorPointTbl p{};
        if (!query->RowData(ttPoint, id, &p) || !quastel_records::Known(p.Easting) || !quastel_records::Known(p.Northing))
            return false;
        at = {p.Easting, p.Northing};
        return true;
    };
    if (tableID == tables_.point) {
        tZorPointTbl row{};
        // The order matters: a row that could not be read may still be all zeros, and Point would
        // accept that as a position at (0,0).
        return query->RowData(ttPoint, recordID, &row) && Point(row, entity);
    }
    if (tableID == tables_.line) {
        tLineTbl row{};
        return query->RowData(ttLine, recordID, &row) && Line(row, points, entity);
    }
    if (tableID == tables_.arc) {
        tArcTbl row{};
        return query->RowData(ttArc, recordID, &row) && Arc(row, points, entity);
    }
    if (tableID == tables_.curve) {
        tCurveTbl row{};
        return query->RowData(ttCurve, recordID, &row) && Curve(row, points, entity);
    }
    if (tableID == tables_.text) {
        tTextTbl row{};
        return query->RowData(ttText, recordID, &row) && Text(row, entity);
    }
    // Five of the drawn tables have been dealt with above, so only the three annotation tables are
    // left. They share one row type.
    const tTableType annotation = tableID == tables_.pointAnnotation ? ttPointAnnotation
                                  : tableID == tables_.lineAnnotation ? ttLineAnnotation
                                                                      : ttArcAnnotation;
    tAnnotationTbl row{};
    return query->RowData(annotation, recordID, &row) && Annotation(tableID, row, entity);
}

bool tQuastelRecordEntities::PointsOf(long tableID, long recordID, std::vector<long>& points) const
{
    tTableQuery* query = quastel_records::Query();
    // Cleared before the checks, so a false answer leaves an empty list and not the ids of an
    // earlier call.
    points.clear();
    if (!query || recordID == 0 || !tables_.Edge(tableID)) return false;
    if (tableID == tables_.line) {
        tLineTbl row{};
        if (!query->RowData(ttLine, recordID, &row)) return false;
        points = {row.StartPointID, row.EndPointID};
    } else if (tableID == tables_.arc) {
        tArcTbl row{};
        if (!query->RowData(ttArc, recordID, &row)) return false;
        // The ids are passed on as the row holds them. The centre id is 0 for an arc that names no
        // centre point, so callers must expect a 0 in the list.
        points = {row.StartPointID, row.EndPointID, row.CentrePointID};
    } else {
        // Edge admits three tables only, so this is a curve.
        tCurveTbl row{};
        if (!query->RowData(ttCurve, recordID, &row)) return false;
        points = {row.StartPointID, row.EndPointID};
    }
    return true;
}

#pragma once
// The entities of the project's records in the plan: points, lines, arcs, curves, texts and the
// rows of the three annotation tables (one entity a paragraph). Notes are not drawn. A record
// whose position cannot be told (a point without northing or easting, line work whose end point
// is missing or has none) makes no entity.
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/schema/tTableRows.h"

#include <functional>

// The table ids of the drawn tables in the open project (0 for a table the schema lacks).
struct tQuastelTables {
    long point = 0, line = 0, arc = 0, curve = 0, text = 0;
    long pointAnnotation = 0, lineAnnotation = 0, arcAnnotation = 0;
    long pointObs = 0;
    static tQuastelTables Current();
    bool Drawn(long tableID) const;
    bool Edge(long tableID) const { return tableID != 0 && (tableID == line || tableID == arc || tableID == curve); }
};

class tQuastelRecordEntities {
public:
    // Answers the grid position (easting, northing) of a point record; false when the point is
    // missing or has none.
    using tPointLookup = std::function<bool(long pointID, CoreQuastel::C2DCoord& at)>;

    explicit tQuastelRecordEntities(const tQuastelTables& tables) : tables_(tables) {}

    bool Point(const tZorPointTbl& row, tQuastelEntity& entity) const;
    bool Line(const tLineTbl& row, const tPointLookup& points, tQuastelEntity& entity) const;
    // The line's entity between the positions of its two ends, already looked up.
    void LineBetween(const tLineTbl& row, CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end, tQuastelEntity& entity) const;
    bool Arc(const tArcTbl& row, const tPointLookup& points, tQuastelEntity& entity) const;
    bool Curve(const tCurveTbl& row, const tPointLookup& points, tQuastelEntity& entity) const;
    bool Text(const tTextTbl& row, tQuastelEntity& entity) const;
    // A label's text expanded against the record it labels (its macros), its rotation, and the
    // anchor its placement gives it.
    bool Annotation(long tableID, const tAnnotationTbl& row, tQuastelEntity& entity) const;
    // The label a point's entity is written with: the point label format of its record (see
    // tPointLabelOptions) with each code expanded against the record, the lines joined by blanks;
    // its name alone under the default format, nothing under an empty one.
    static std::string PointLabel(const tQuastelEntity& point);
    // The text anchor of a label placement (see PlanTextAnchor in tByStyleDrawer.h).
    static int PlacementAnchor(int placement);

    // Reads the record now (through the project's row cache) and makes its entity; false when the
    // record is gone, draws nothing or is of a table that is not drawn.
    bool FromRecord(long tableID, long recordID, tQuastelEntity& entity) const;
    // The points a line, arc or curve record is drawn from now (its ends, and an arc's centre
    // point); false when the record is not line work or is gone.
    bool PointsOf(long tableID, long recordID, std::vector<long>& points) const;

    // The arc between two ends about a centre: with `minor` set the way of half a turn or less,
    // otherwise the other way. Fills coordinates and the clockwise flag of the entity.
    static void ArcBetween(CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end, CoreQuastel::C2DCoord centre, bool minor,
                           tQuastelEntity& entity);
    // The cubic piece of a curve (see tQuastelEntity): its four control points from its ends, its
    // tangents as its row holds them (directions in radians counter-clockwise from east, which the
    // table keeps as bearings clockwise from north) and its billow.
    static std::vector<CoreQuastel::C2DCoord> CurveControl(CoreQuastel::C2DCoord start, CoreQuastel::C2DCoord end,
                                                           double startDirection, double endDirection, double billow);

    const tQuastelTables& Tables() const { return tables_; }

private:
    tQuastelTables tables_;
};

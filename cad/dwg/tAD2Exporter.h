#pragma once
// tAD2Exporter: the plan content of the open project written into a new drawing through the
// drawing writer: every point an insertion of its style's symbol block, every line a LINE, runs of
// curves that meet end to start one spline-fit POLYLINE each, every arc an ARC (always counter-
// clockwise), every text a TEXT; all of them or only the records of a selection. The drawing is
// saved by the writer, which writes a temporary file beside the target and renames it into place.
#include "cad/dwg/tAD2Exchange.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class tAD2AttributeMap;
class tSelectionSet;
class tProgressBar;
class tZorPointRS;
struct tZorPointTbl;
struct tLineTbl;
struct tCurveTbl;
struct tArcTbl;
struct tTextTbl;
struct tAnnotationTbl;
class tTextStyle;
class tTolvarWorldCoord;

class tAD2Exporter : public tAD2Writer {
public:
    // What a paper size (millimetres) of the project's plot scale 1 : s is in the drawing against
    // the same figure as a ground size: s / 1000; 1 when the project sets no plot scale.
    static double PaperFactor();
    // selection: the records to write, or null for the whole plan (an empty selection writes the
    // header and the blocks only).
    tAD2Exporter(tSelectionSet* selection, std::int32_t format, std::int32_t version, std::int16_t decimalPlaces,
                 tString prototype);
    ~tAD2Exporter() override;

    // Writes and saves the drawing; false (told to the user) when a step or the save failed.
    bool Export(tString path);

    void PrepareProgress() override;
    virtual void ToDrawingPoint(tAD2DrawingPoint& destination, double north, double east, double elevation);

    // The toolkit's (horizontal 72, vertical 73) justification of a text's placement code, and of
    // an annotation's.
    static void TextJustification(std::int32_t placement, std::int16_t& horizontal, std::int16_t& vertical);
    static void AnnotationJustification(std::int32_t placement, std::int16_t& horizontal, std::int16_t& vertical);
    // The point at t of the cubic of a curve from (e1, n1) to (e2, n2) with its start and end
    // azimuths (radians counter-clockwise from east, as the curve record set reads the bearings
    // the table keeps; a missing one runs along the chord) and billow (a null, non-finite or
    // non-positive billow counts as one third), as (east, north): the form the plan draws.
    static void CurvePoint(double e1, double n1, double e2, double n2, double startAzimuth, double endAzimuth, double billow,
                           double t, double& east, double& north);

    const tAD2AttributeMap& Attributes() const { return *m_attributes; }

    // How many records were written (a point without coordinates, an arc with a missing point
    // and a curve without its ends are not).
    int Written() const { return m_written; }

private:
    bool WriteHeader();
    // One attribute definition per rule in every block the drawing has on opening.
    bool WriteAttributeDefinitions();
    bool WritePoints();
    bool WriteLines();
    bool WriteCurves();
    bool WriteArcs();
    bool WriteTexts();
    // The annotations of points, lines and arcs, in that order: one TEXT each.
    bool WriteAnnotations();
    bool WritePoint(const tZorPointTbl& row);
    bool WriteLine(const tLineTbl& row);
    // Curves: the end point of the polyline being written (0: none open).
    bool WriteCurve(const tCurveTbl& row, std::int32_t& openEnd, bool& open3D);
    // A vertex of a curve's polyline at a grid position (flag 32: with its elevation).
    void AddCurveVertex(double north, double east, double z, std::int16_t flags, std::int32_t layer);
    // The open polyline's frame control points after its curve-fit vertices, then its end.
    void EndCurvePolyline();
    bool WriteArc(const tArcTbl& row);
    bool WriteText(const tTextTbl& row);
    bool WriteAnnotation(const tAnnotationTbl& row, int ownerTable);
    // One TEXT of an expression substituted against a record, at a grid position.
    bool WriteTextEntity(const char* expression, tRecordHandle record, double north, double east, double rotation,
                         std::int32_t layerID, std::int32_t styleID, std::int16_t horizontal, std::int16_t vertical);
    // The drawing height of a text style (null when it has none): a paper height (dimension
    // space 1) of a project with a plot scale is the height at that scale, divided by 1.5.
    static double TextHeight(const tTextStyle& style);
    void Add(tAD2AnyEntity& entity);
    void Counted();
    // The records of a table to walk: every row, or the selected ones of that table type; each
    // one the visit answers true for (written) is counted.
    template <class RS, class Visit>
    void ForEachRecord(RS& rs, int tableType, Visit visit);
    tAD2Handle LayerHandle(std::int32_t layerID);
    void ApplyLineStyle(tAD2AnyEntity& entity, std::int32_t lineStyleID);
    bool FindPoint(std::int32_t id, double& north, double& east, double& elevation);
    // A project grid position in the system and orientation the drawing is written in.
    tNEE Orientated(double north, double east, double elevation);
    void Extend(const tAD2DrawingPoint& p);

    tSelectionSet* m_selection;
    tString m_prototype;
    std::unique_ptr<tZorPointRS> m_points;
    // The project's coordinate system the drawing is written in (the secondary one when active).
    std::unique_ptr<tTolvarWorldCoord> m_world;
    std::unique_ptr<tAD2AttributeMap> m_attributes;
    std::unique_ptr<tProgressBar> m_progress;
    int m_written = 0;
    // The frame control points of the open curve polyline, written when it ends.
    struct FrameVertex {
        double north, east, z;
        std::int16_t flags;
        std::int32_t layer;
    };
    std::vector<FrameVertex> m_frame;
    bool m_haveExtents = false;
    double m_min[2] = {0, 0};
    double m_max[2] = {0, 0};
};

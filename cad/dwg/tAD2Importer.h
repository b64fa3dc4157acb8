#pragma once
// tAD2Importer: one drawing read into the project. The drawing reader walks the drawing's
// entities and the importer turns each into project coordinates and hands it to its import
// writer: points, lines, arcs (from ARC, CIRCLE and polyline bulges), texts, and the attribute
// values of symbol insertions in their points' fields. Insertions of blocks that are not survey
// symbols are expanded in place: their entities are read through the insertion's transform,
// nested insertions composed with the enclosing one, to a depth of 512.
//
// Drawing units are read as the user's coordinate units; the coordinates may be in the
// coordinate system the secondary transformer names (converted to the project's own).
#include "cad/dwg/tAD2BlockTransform.h"
#include "cad/dwg/tAD2Exchange.h"

#include <cstdint>
#include <memory>

class tAD2AttributeMap;
class tAD2ImportWriter;
class tSelectionSet;

class tAD2Importer : public tAD2File {
public:
    static constexpr double kPi = 3.1415926535898;
    static constexpr int kNestingLimit = 512;

    tAD2Importer(tFileImportProgress* progress, tSelectionSet* selection);
    ~tAD2Importer() override;

    void PrepareProgress() override;
    bool Progress(std::int32_t position) override;
    bool OnMText(tAD2MText& record) override;
    bool OnSpline(tAD2Spline& record) override;
    bool OnBlockEnd(tAD2EndBlock& record) override;
    bool OnBlock(tAD2Block& record) override;
    bool OnInsert(tAD2Insert& record) override;
    bool OnSequenceEnd(tAD2SeqEnd& record) override;
    bool OnAttribute(tAD2Attrib& record) override;
    bool OnPolyline(tAD2Polyline& record) override;
    bool OnVertex(tAD2Vertex& record) override;
    bool OnCircle(tAD2Circle& record) override;
    bool OnArc(tAD2Arc& record) override;
    bool OnText(tAD2Text& record) override;
    bool OnLightPolyline(tAD2LWPolyline& record) override;
    bool On3DFace(tAD2Face3D& record) override;
    bool On3DLine(tAD2Line3D& record) override;
    bool OnPoint(tAD2Point& record) override;
    bool OnLine(tAD2Line& record) override;
    bool NoOperation() override { return true; }

    // Commits what was imported; Abandon rolls it back (the project as it was).
    void Finish();
    void Abandon();
    // The last read ended because the user cancelled.
    bool Cancelled() const { return m_cancelled; }

    // ---- coordinates and geometry
    tAD2DrawingPoint ToDrawingSpace(const tAD2DrawingPoint& p) const;
    tAD2DrawingPoint FromBlockBase(const tAD2DrawingPoint& p) const;
    // Steps 1 and 2 (missing elevation, block base point).
    tAD2DrawingPoint Prepare(const tAD2DrawingPoint& p) const { return FromBlockBase(ToDrawingSpace(p)); }
    void ToProjectCoord(double x, double y, double z, double& east, double& north, double& elevation);
    void ApplyBlockTransform(double& x, double& y, double& z) const;
    double ScaleLength(double v) const;
    double DXFToSI(double v) const;
    // Writes the arc of a bulge between two prepared drawing points; false when the geometry
    // cannot be computed.
    bool AddBulgeArc(const tAD2DrawingPoint& start, const tAD2DrawingPoint& end, double bulge, long startID, long endID,
                     const tAD2Entity* entity);
    // The centre of a bulge arc in drawing coordinates, and whether it is the minor arc.
    static bool BulgeCentre(const tAD2DrawingPoint& start, const tAD2DrawingPoint& end, double bulge, double& cx, double& cy,
                            double& radius, bool& minor);
    // An ARC's centre, start and end points in project coordinates (east, north, elevation), and
    // whether it is the minor arc between them.
    bool ArcEndPoints(const tAD2Arc& arc, double centre[3], double start[3], double end[3], bool& minor);
    bool CirclePoint(const tAD2Circle& circle, double centre[3], double point[3]);
    static double ReduceAngle(double angle);
    static bool LessThanHalfCircle(double start, double end);
    static bool AngleBelowHalfTurn(double angle) { return angle < kPi; }
    static double VectorAzimuth(double x, double y);
    static double VectorAngle(double x, double y);
    // "\p" and "\P" as line feeds, braces as blanks.
    static tString CleanMText(const tString& text);

    const tAD2BlockTransform* CurrentTransform() const { return m_transform.get(); }
    const tAD2Insert* CurrentInsertion() const { return m_insertion; }
    int NestingDepth() const { return m_nesting; }
    tAD2ImportWriter& Writer() { return *m_writer; }

private:
    long AddPoint(const tAD2DrawingPoint& prepared, const tAD2Entity* entity = nullptr, const tAD2AttributeMap* map = nullptr);
    long Join(const tAD2DrawingPoint& from, const tAD2DrawingPoint& to, long fromID, long toID, double bulge,
              const tAD2Entity* entity);
    void ProjectionOriginStep(const tAD2DrawingPoint& centre);
    bool ExpandInsertion(tAD2Insert& insert, bool withAttributes);
    bool ReadBlock(const tAD2Handle& block, tAD2Insert& insert);

    int m_nesting = 0;
    double m_insertionRotation = 0;
    std::unique_ptr<tAD2Polyline> m_polyline;
    std::unique_ptr<tAD2AnyEntity> m_pendingEntity;
    std::unique_ptr<tAD2Insert> m_pendingInsert;
    int m_pendingExpanding = 0;
    std::unique_ptr<tAD2BlockTransform> m_transform;
    const tAD2Insert* m_insertion = nullptr;
    // The absolute X scale of the insertions being expanded, multiplied through the nesting.
    double m_insertionScale = 1.0;
    std::unique_ptr<tAD2ImportWriter> m_writer;
    tSelectionSet* m_selection;
    double m_base[3] = {0, 0, 0};
    std::unique_ptr<tAD2AttributeMap> m_attributes;
    int m_projectionOrigin = 0;
    std::uint8_t m_secondary = 0;
    bool m_cancelled = false;
    // The layer default (survey field type 19) saved at a BLOCK of an expansion.
    bool m_layerSaved = false;
    long m_savedLayer = 0;
};

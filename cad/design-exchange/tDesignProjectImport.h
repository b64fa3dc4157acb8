#pragma once
// Design project files into the project, read through the outside design project engine: its
// points, and its polylines and polysegments as points, lines, arcs and curves, on project layers
// named as the design layers and in line styles of the design colours, all collected in the
// import's selection set. One transaction a file.
#include "framework/plan/tFileFilter.h"
#include "engine/access/tImportWriter.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class tArcRS;
class tCurveRS;
class tLineRS;
class tSelectionSet;
class tZorPointRS;

// One segment of a polyline in engine coordinates (x east, y north) with its directions.
struct tPolylineSegment {
    int kind = 0;  // 0 straight, 1 circular arc, 2 curve
    double startX = 0, startY = 0;
    double centreX = 0, centreY = 0;
    double endX = 0, endY = 0;
    double startTangent = 0, endTangent = 0;
};

// Turns a polyline's control points into segments with their tangents.
class tPolylineSegmentBuilder {
public:
    void Reset();
    // Both coordinates within 0.0005, none of them null.
    static bool SamePoint(double x1, double x2, double y1, double y2);
    void AddLinePoint(double x, double y);
    void AddArc(double x1, double y1, double ix, double iy, double x3, double y3);
    void AddCurvePoint(double x, double y);
    void Finish();
    int Count() const { return static_cast<int>(segments_.size()); }
    const tPolylineSegment& Segment(int index) const { return segments_[static_cast<std::size_t>(index)]; }
    bool IsClosed() const { return closed_ != 0; }

private:
    double lastX_ = 1e308, lastY_ = 1e308;
    std::vector<tPolylineSegment> segments_;
    unsigned char closed_ = 0;
};

// One import run over one file.
class tDesignProjectImport {
public:
    tDesignProjectImport(const tString& path, tFileImportProgress* progress, tSelectionSet* selection);
    ~tDesignProjectImport();
    tDesignProjectImport(const tDesignProjectImport&) = delete;
    tDesignProjectImport& operator=(const tDesignProjectImport&) = delete;

    // 0 when records were read, 1 when the user cancelled, 3 when the engine could not open or
    // read the file or it holds no record.
    int Run();

    void ReadUnits();
    void ReadLayers();
    void ReadColours();
    std::int32_t LayerID(int layer);
    std::int32_t ColourID(int colour) const;
    double ToMetres(double value) const;
    tNEE ToGridNEE(double x, double y, double z) const;
    void ImportPoint(int record, std::int32_t layer, const tString& recordName, int pointNumber);
    std::int32_t CreatePoint(std::int32_t layer, int pointNumber, const tString& name, const tString& description,
                             double x, double y, double z);
    std::int32_t CreateGeneratedPoint(std::int32_t layer, double x, double y, double z);
    std::int32_t LineStyleForColour(std::int32_t colour);
    void ImportPolyline(int record, std::int32_t layer, std::int32_t colour, int controlPoints);
    void ImportPolysegment(int record, std::int32_t layer, std::int32_t colour);
    long WriteLine(std::int32_t layer, std::int32_t start, std::int32_t end, std::int32_t style);
    long WriteArc(std::int32_t layer, std::int32_t start, std::int32_t end, std::int32_t centre, double centreX,
                  double centreY, std::int32_t style);
    long WriteCurve(std::int32_t layer, std::int32_t start, std::int32_t end, double startTangent,
                    double endTangent, std::int32_t style);

    double UnitFactor() const { return unitFactor_; }
    // Commits what the run wrote; raises when the database refuses.
    void Finish() { writer_.Finish(); }

private:
    class tWriter : public tImportWriter {
    public:
        explicit tWriter(tSelectionSet* set) : tImportWriter(0, set) {}
        std::int32_t PointID() const { return static_cast<std::int32_t>(fPointID); }
    };

    tString path_;
    tFileImportProgress* progress_;
    tSelectionSet* selection_;
    tWriter writer_;
    std::unique_ptr<tZorPointRS> points_;
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tArcRS> arcs_;
    std::unique_ptr<tCurveRS> curves_;
    int result_ = 3;
    double unitFactor_ = 1.0;
    std::map<std::int32_t, std::int32_t> pointMap_;
    std::vector<std::int32_t> layers_;
    int styleCounter_ = 0;
    std::int32_t colours_[16] = {};
};

// 0, 1 or 3 as tDesignProjectImport::Run answers.
int ImportDesignProject(const tString& path, tFileImportProgress* progress, tSelectionSet* selection);

class tDesignProjectImportFilter : public tFileImportFilter {
public:
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override;
    tString CommonDialogFileFilter(unsigned) override;
    int OffersCoordinateChoice(unsigned) override { return 1; }
    int OffersOptions() override { return 1; }
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet) override;
    int ImportFlagA() override { return 0; }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(104); }
    tString GetFileType() override;
};

// Fills the design project row of the CAD subsystem's import filters (when it is empty).
void InstallDesignProjectImport();

#pragma once
// The ground surface of a road job shown by a display model: one surface at a time loaded from
// its files into the entity store's surface triangle table, indexed in the model's quad tree
// (entity kind 19), contoured (and outlined) in plan views, and asked for the height and the
// triangle under a point.
#include "road/display/DQMStandIns.h"
#include "road/display/SurfaceFiles.h"

#include <cstdint>
#include <string>

class TEntityManager;
class TMapSurface;
class TQuadTree;
class TUDLTDisplayer;
struct TSurfaceParamsRec;

class TSurfaceManager : public TSurfaceManagerBase {
public:
    TSurfaceManager() = default;
    ~TSurfaceManager() override;
    TSurfaceManager(const TSurfaceManager&) = delete;
    TSurfaceManager& operator=(const TSurfaceManager&) = delete;

    TQuadTree* FQuadTree = nullptr;
    TUDLTDisplayer* FPen = nullptr;
    TEntityManager* FStore = nullptr;
    // The folder of the surface files; empty: the road data folder of the open project, where the
    // terrain model link and the road's natural sections keep them.
    std::string Folder;
    std::string SurfaceFolder() const;

    bool ErrorShown = false;
    bool Drawing = false;
    bool ContoursShown = false;
    bool Loaded = false;
    bool ShowTriangles = false;
    bool Indexed = false;
    bool Reload = true;
    std::string SurfaceCode;
    double ContourInterval = 1.0;
    std::int16_t MajorEvery = 5;
    double MinNorth = 0, MinEast = 0, MaxNorth = 0, MaxEast = 0;
    std::int16_t MajorColour = 9, MinorColour = 11, TriangleColour = 1;
    std::uint8_t MajorStyle = 0, MinorStyle = 0, TriangleStyle = 0;

    // Reads the surface into the triangle table (its messages shown on failure).
    bool LoadSurface(const std::string& code);
    void UnloadSurface(bool showProgress);
    void IndexSurfaceTriangles();
    // Loads the surface when it is not the one loaded (or a reload is asked for), then indexes it
    // for queries when asked and the model shows the plan axes.
    bool SelectSurface(const std::string& code, bool prepare);
    // The "View surface" command: the dialog on the surface folder; on OK the chosen surface's
    // colours and pen styles, the intervals and the triangle sides taken, the surface selected for
    // queries and its contours shown when it loaded. Answers whether contours are shown.
    bool ViewSurface();
    // ViewSurface, then the triangle sides shown.
    bool ViewSurfaceWithTriangles();
    // The colours and pen styles of the surface's parameters.
    void ApplySurfaceParams(const TSurfaceParamsRec& params);
    // Contours (and triangle sides) of the loaded surface in the surface's window.
    void DrawSurface(TMapSurface* surface);
    // The elevation of the indexed surface at the point, or the null value.
    double SurfaceHeightAt(double north, double east);
    // The triangle that holds the point (inside, on a vertex or on a side) and its number; bit 3 of
    // the flags is set on a vertex or side, bit 4 when that lies on the surface's boundary. With
    // trace the finding goes to the program's trace file.
    TTrianglePlace FindTriangleUnderPoint(double north, double east, std::int32_t& number,
                                          TSurfaceTriangleRecord& triangle, std::uint8_t& flags, bool trace = false);
    std::int32_t TriangleCount() const;
    bool ReadTriangle(std::int32_t n, TSurfaceTriangleRecord& t) const;

    bool SurfacesLoaded() const override { return Loaded; }
    bool GetExtents(double& minX, double& minY, double& maxX, double& maxY) const override;
    bool HeightAt(double x, double y, double& height) const override;
    void Reindex() override;

private:
    void CoverSurface();
    void TriangleCells(const TSurfaceTriangleRecord& t, std::uint32_t cells[4], int& n) const;
    void DrawEdge(TMapSurface* surface, int kind, double n1, double e1, double n2, double e2, int& lastKind);
};

#pragma once
// The DTM terrain model file of the TDS field software: a 76-byte header (triangle count, header
// size, plan extents) and one 76-byte record per triangle (three vertices north, east, elevation
// as doubles, and the indexes of the vertices with the least and greatest east), the triangles in
// ascending order of their first vertex's north. Little-endian, no padding.
#include "road/display/TriangleMesh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCorvaneTINModel;

struct TTDSDTM_Vertex {
    double North = 0;
    double East = 0;
    double Elevation = 0;
};

class TTDSDTM_Triangle : public TObject {
    VCL_CLASS(TTDSDTM_Triangle)
public:
    // The vertices in the file's order: the one with the greatest north first (of two equal, the
    // later given), then the one with the lesser north (the later given when equal).
    TTDSDTM_Triangle(const TTDSDTM_Vertex& a, const TTDSDTM_Vertex& b, const TTDSDTM_Vertex& c);
    std::array<TTDSDTM_Vertex, 3> Vertices;
    std::int16_t LeastEast = 0;
    std::int16_t GreatestEast = 0;
};

class TTDSDTM_TriangleList {
public:
    virtual ~TTDSDTM_TriangleList() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    TTDSDTM_Triangle* Items(int i) const { return items_.at(static_cast<std::size_t>(i)).get(); }

protected:
    std::vector<std::unique_ptr<TTDSDTM_Triangle>> items_;
};

class TTDSDTM_Triangles : public TTDSDTM_TriangleList {
public:
    TTDSDTM_Triangle* Add(std::unique_ptr<TTDSDTM_Triangle> t)
    {
        items_.push_back(std::move(t));
        return items_.back().get();
    }
    // Ascending north of the first vertex; equal ones keep their order.
    void SortByFirstNorth();
    void Clear() { items_.clear(); }
};

class TTDSDTM_TINModel : public TObject {
    VCL_CLASS(TTDSDTM_TINModel)
public:
    TTDSDTM_Triangle* AddTriangle(const TTDSDTM_Vertex& a, const TTDSDTM_Vertex& b, const TTDSDTM_Vertex& c);
    // When all four extents are 0: from every vertex.
    void ComputeExtents();
    // Written beside its place and renamed over it once complete; EInOutError when it cannot be.
    void SaveToFile(const std::string& fileName);
    std::string Bytes();

    std::string Name;
    std::int32_t TriangleCount = 0;
    std::int16_t HeaderSize = 76;
    double MaxNorth = 0;
    double MaxEast = 0;
    double MinEast = 0;
    double MinNorth = 0;
    TTDSDTM_Triangles Triangles;
};

// The CTM model's triangles in list order, every coordinate divided by the metres of one file
// unit; false when the model has no triangle or the conversion fails.
bool CTMToTDSModel(const TCorvaneTINModel& ctm, TTDSDTM_TINModel& tds, double metresPerUnit);

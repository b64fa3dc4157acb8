#pragma once
// How the surface trace reaches a terrain model: the triangle records of the model (three
// vertices as 80-bit reals and the neighbour across each side), the search for the triangle under
// a plan point, the model's edge test and the height of a triangle's plane. The display model's
// accessor serves the triangles of a plan display model.
#include "road/roaddata/PlanGeometry.h"

#include <cstdint>

class TDQM;

// The neighbour id of a side on the model's outer edge.
inline constexpr std::int32_t NoNeighbourTriangle = 2147483647;

// 80-bit reals in records: ten bytes, little-endian, the x87 extended format.
long double ReadReal10(const std::uint8_t* bytes);
void WriteReal10(std::uint8_t* bytes, long double value);

#pragma pack(push, 1)
// A terrain triangle as the entity store keeps it (entity kind 19).
struct TTriangleRecord {
    std::uint8_t Header[29];
    std::uint8_t Vertex[3][30];  // north, east, height
    std::int32_t Neighbour[3];   // across sides 1..3
};
#pragma pack(pop)
static_assert(sizeof(TTriangleRecord) == 131);

ext_point TriangleVertex(const TTriangleRecord& t, int k);  // k = 1..3
void SetTriangleVertex(TTriangleRecord& t, int k, const ext_point& p);
TTriangleVertices TriangleVerticesOf(const TTriangleRecord& t);

class TSurfaceAccessor {
public:
    virtual ~TSurfaceAccessor() = default;
    virtual void GetTriangle(std::int32_t id, TTriangleRecord& triangle) = 0;
    // Sets the surface edge bit of groups when the point on side (or vertex) index of the
    // triangle lies on the model's outer edge, and clears it otherwise.
    virtual void MarkSurfaceEdge(bool onVertex, int index, dqm_point_group& groups, const ent_key& location,
                                 const TTriangleRecord& triangle) = 0;
    // On the model: location (19, id), the triangle, and for a point on a side or a vertex the
    // index, the on-vertex flag, the triangle intercept bit and the edge test; inside: both bits
    // cleared. Off the model: location kind 21, both bits cleared.
    virtual void FindTriangleUnderPoint(const ext_point& point, ent_key& location, bool trace, dqm_point_group& groups,
                                        int& side, bool& onVertex, TTriangleRecord& triangle) = 0;
    // The height of the triangle's plane at the plan point (extrapolated outside it).
    virtual long double HeightInTriangle(const TTriangleRecord& triangle, long double north, long double east) = 0;
};

class TDQMSurfaceAccessor : public TSurfaceAccessor {
public:
    explicit TDQMSurfaceAccessor(TDQM& model) : model_(model) {}
    TDQM& Model() const { return model_; }
    void GetTriangle(std::int32_t id, TTriangleRecord& triangle) override;
    void MarkSurfaceEdge(bool onVertex, int index, dqm_point_group& groups, const ent_key& location,
                         const TTriangleRecord& triangle) override;
    void FindTriangleUnderPoint(const ext_point& point, ent_key& location, bool trace, dqm_point_group& groups,
                                int& side, bool& onVertex, TTriangleRecord& triangle) override;
    long double HeightInTriangle(const TTriangleRecord& triangle, long double north, long double east) override;

private:
    TDQM& model_;
};

// The pieces of the display model's terrain mesh that the accessor falls back on while the
// surface manager does not offer them.
// Where the point lies in the triangle: 0 outside, 1 inside, 2 on side index, 3 on vertex index.
int ClassifyPointInTriangle(const TTriangleVertices& t, const ext_point& p, int& index);
// The plane height in 64-bit reals; a triangle of degenerate plan area gives vertex 3's height.
double PlaneHeightInTriangle(const TTriangleRecord& t, double north, double east);
// Whether the side (or the vertex) of the triangle lies on the model's outer edge, by the
// neighbour links of the model's triangles.
bool TriangleEdgeTest(TDQM& model, std::int32_t id, const TTriangleRecord& t, bool onVertex, int index);
// Whether the model has triangles loaded, through the surface manager seam or its store.
bool LoadModelTerrainSurface(TDQM& model, int surface);

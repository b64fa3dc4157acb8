#pragma once
// The in-memory triangle mesh of a terrain model: vertices (north, east, elevation), triangles
// that refer to three vertices and to the neighbours across their sides, the small object lists
// they live in, and the plane geometry the display asks of them.
//
// Corners and sides are numbered 1..3: side j runs from vertex j to vertex NextCorner(j), and
// neighbour j lies across side j. A 3-D point of the geometry routines is (east, north, elevation).
#include "platform/vcl/Classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The interpolation routines' answer for a point outside (a single, compared after widening).
constexpr float NoValueMarker = -1.2345e-35f;
inline bool IsNoValue(double z) { return z == static_cast<double>(NoValueMarker); }

class TBaseObject : public TObject {
    VCL_CLASS(TBaseObject)
};

// A list of objects that does not own them.
class TObjectList {
public:
    virtual ~TObjectList() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    TBaseObject* Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    void Add(TBaseObject* item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    void Resize(int n) { items_.resize(static_cast<std::size_t>(n), nullptr); }
    void SetItem(int i, TBaseObject* item) { items_.at(static_cast<std::size_t>(i)) = item; }
    // Frees every item in order, then empties the list.
    void FreeAll();

protected:
    std::vector<TBaseObject*> items_;
};

// A list that owns its objects: clearing or destroying it frees them.
class TOwnedObjectList {
public:
    virtual ~TOwnedObjectList() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    TBaseObject* Items(int i) const { return items_.at(static_cast<std::size_t>(i)).get(); }
    TBaseObject* Add(std::unique_ptr<TBaseObject> item)
    {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Clear() { items_.clear(); }

protected:
    std::vector<std::unique_ptr<TBaseObject>> items_;
};

class TTriStoreObject : public TBaseObject {
    VCL_CLASS(TTriStoreObject)
public:
    std::int32_t Tag = 0;
};

class TTriVertex : public TTriStoreObject {
    VCL_CLASS(TTriVertex)
public:
    TTriVertex(double east, double north, double elevation) : North(north), East(east), Elevation(elevation) {}
    // Widens the extents: a minimum only by a strictly smaller value, a maximum by a larger one.
    void UpdateExtents(double& minE, double& minN, double& minZ, double& maxE, double& maxN, double& maxZ) const;
    double North;
    double East;
    double Elevation;
};

class TTriVertices : public TOwnedObjectList {
public:
    // A vertex of the list's own vertex class, appended.
    virtual TTriVertex* NewVertex(double east, double north, double elevation);
    TTriVertex* Items(int i) const { return static_cast<TTriVertex*>(TOwnedObjectList::Items(i)); }
    // Minima start at 1e99 and maxima at -1e99 (the answer of an empty list).
    void Extents(double& minE, double& minN, double& minZ, double& maxE, double& maxN, double& maxZ) const;
};

int NextCorner(int j);
int PrevCorner(int j);

class TTriangle : public TTriStoreObject {
    VCL_CLASS(TTriangle)
public:
    TTriangle(TTriVertex* v1, TTriVertex* v2, TTriVertex* v3) : vertex_{v1, v2, v3} {}
    TTriVertex* Vertex(int j) const { return vertex_[j - 1]; }
    void SetVertex(int j, TTriVertex* v) { vertex_[j - 1] = v; }
    TTriangle* Neighbour(int j) const { return neighbour_[j - 1]; }
    void SetNeighbour(int j, TTriangle* t) { neighbour_[j - 1] = t; }
    // The first corner whose vertex is v, -1 when none.
    int IndexOfVertex(const TTriVertex* v) const;
    // The side joining two corners, in whichever order they are given.
    int SideIndex(const TTriVertex* va, const TTriVertex* vb) const;
    bool HasOpenSide() const;
    void Centroid(double& east, double& north, double& elevation) const;
    bool Contains(double east, double north) const;
    // The plane's elevation at the point, NoValueMarker outside.
    double ElevationAt(double east, double north) const;

private:
    TTriVertex* vertex_[3];
    TTriangle* neighbour_[3] = {nullptr, nullptr, nullptr};
};

class TTriangleList : public TObjectList {
public:
    TTriangle* Items(int i) const { return static_cast<TTriangle*>(TObjectList::Items(i)); }
};

// The mesh's triangles: frees them all when destroyed.
class TTriangles : public TTriangleList {
public:
    ~TTriangles() override;
    virtual TTriangle* NewTriangle(TTriVertex* v1, TTriVertex* v2, TTriVertex* v3);
    // The one of two triangles with the smaller area in space (the second when equal), then
    // offered to the choice event, which may replace it.
    virtual TTriangle* Smaller(TTriangle* t1, TTriangle* t2);
    std::function<void(TTriangle* t1, TTriangle* t2, TTriangle*& result)> OnChoose;
};

class TTriangleMesh : public TBaseObject {
    VCL_CLASS(TTriangleMesh)
public:
    TTriangleMesh();
    ~TTriangleMesh() override;
    TTriangleMesh(const TTriangleMesh&) = delete;
    TTriangleMesh& operator=(const TTriangleMesh&) = delete;

    // Creates the two lists (a derived mesh creates its derived lists).
    virtual void CreateLists();
    virtual void Quantize() {}
    // Frees every triangle, then every vertex.
    virtual void Clear();
    // Fills missing neighbour links from shared sides; a side of more than two triangles links
    // only the first pair. Vertex tags are 0 afterwards.
    void BuildNeighbours();
    TTriangle* FindAcross(TTriangle* t, TTriVertex* va, TTriVertex* vb,
                          const std::vector<std::vector<TTriangle*>>& lists) const;

    TTriVertices& Vertices() { return *vertices_; }
    const TTriVertices& Vertices() const { return *vertices_; }
    TTriangles& Triangles() { return *triangles_; }
    const TTriangles& Triangles() const { return *triangles_; }

protected:
    std::unique_ptr<TTriVertices> vertices_;
    std::unique_ptr<TTriangles> triangles_;
};

// Geometry on (east, north, elevation) points.
struct TPoint3 {
    double e = 0;
    double n = 0;
    double z = 0;
};
TPoint3 SetPoint3(double e, double n, double z);
TPoint3 SubPoint3(const TPoint3& a, const TPoint3& b);
TPoint3 VertexPoint(const TTriVertex& v);
// Positive when p lies to the right of the direction a to b (plan only).
double SideValue(const TPoint3& a, const TPoint3& b, const TPoint3& p);
bool IsRightOf(const TPoint3& a, const TPoint3& b, const TPoint3& p);
TPoint3 CrossProduct3(const TPoint3& a, const TPoint3& b, const TPoint3& c);
double Length3(const TPoint3& v);
double TriangleArea3(const TPoint3& a, const TPoint3& b, const TPoint3& c);
TPoint3 CentroidOf3(const TPoint3& a, const TPoint3& b, const TPoint3& c);
// Linear interpolation of y at x, NoValueMarker when x0 = x1 or x lies beyond the segment (a
// tolerance of 1e-9 of its length either end).
double InterpolateAt(double x0, double y0, double x1, double y1, double x);
bool EdgeCrossingAtEast(const TPoint3& a, const TPoint3& b, double e, double& north, double& elevation);
double ElevationInTriangle(const TPoint3& a, const TPoint3& b, const TPoint3& c, double e, double n);
bool MeshPointInTriangle(const TPoint3& a, const TPoint3& b, const TPoint3& c, double e, double n);
double MaxOfRealArray(const double* first, int highIndex);
int MaxOfIntArray(const int* first, int highIndex);
int MinOfIntArray(const int* first, int highIndex);

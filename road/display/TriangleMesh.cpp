/*
 * Holds a triangulated ground surface and answers plan and elevation questions about it. Triangles
 * refer to vertices and neighbours by plain pointers, so those links last no longer than the lists
 * that own the objects. BuildNeighbours joins triangles across shared sides, using each vertex's
 * Tag as a list position while it runs. Queries on a triangle copy its corners into TPoint3 values
 * and hand them to the free geometry functions further down, which know nothing of the mesh.
 */
#include "road/display/TriangleMesh.h"

#include <cmath>

void TObjectList::FreeAll()
{
    // An object may be listed once only, since a second entry would be deleted again; a null slot
    // left by Resize does no harm.
    for (TBaseObject* item : items_)
        delete item;
    items_.clear();
}

void TTriVertex::UpdateExtents(double& minE, double& minN, double& minZ, double& maxE, double& maxN,
                               double& maxZ) const
{
    if (East < minE) minE = East;
    if (North < minN) minN = North;
    if (Elevation < minZ) minZ = Elevation;
    if (East > maxE) maxE = East;
    if (North > maxN) maxN = North;
    if (Elevation > maxZ) maxZ = Elevation;
}

TTriVertex* TTriVertices::NewVertex(double east, double north, double elevation)
{
    return static_cast<TTriVertex*>(Add(std::make_unique<TTriVertex>(east, north, elevation)));
}

void TTriVertices::Extents(double& minE, double& minN, double& minZ, double& maxE, double& maxN,
                           double& maxZ) const
{
    minE = minN = minZ = 1e99;
    maxE = maxN = maxZ = -1e99;
    for (int i = 0; i < Count(); ++i)
        Items(i)->UpdateExtents(minE, minN, minZ, maxE, maxN, maxZ);
}

int NextCorner(int j) { return j % 3 + 1; }
int PrevCorner(int j) { return (j + 1) % 3 + 1; }

int TTriangle::IndexOfVertex(const TTriVertex* v) const
{
    for (int j = 1; j <= 3; ++j)
        if (vertex_[j - 1] == v) return j;
    return -1;
}

int TTriangle::SideIndex(const TTriVertex* va, const TTriVertex* vb) const
{
    // Only va is looked up, so vb must be another corner of this triangle. With va at corner 3 and
    // vb at corner 1, NextCorner(3) is 1 and the side is 3; swapped, NextCorner(1) is 2, not vb,
    // and PrevCorner(1) gives 3 again.
    const int k = IndexOfVertex(va);
    if (k < 0) return -1;
    return Vertex(NextCorner(k)) == vb ? k : PrevCorner(k);
}

bool TTriangle::HasOpenSide() const
{
    return !neighbour_[0] || !neighbour_[1] || !neighbour_[2];
}

void TTriangle::Centroid(double& east, double& north, double& elevation) const
{
    const TPoint3 c = CentroidOf3(VertexPoint(*vertex_[0]), VertexPoint(*vertex_[1]), VertexPoint(*vertex_[2]));
    east = c.e;
    north = c.n;
    elevation = c.z;
}

bool TTriangle::Contains(double east, double north) const
{
    if (!vertex_[0] || !vertex_[1] || !vertex_[2]) return false;
    return MeshPointInTriangle(VertexPoint(*vertex_[0]), VertexPoint(*vertex_[1]), VertexPoint(*vertex_[2]), east,
                               north);
}

double TTriangle::ElevationAt(double east, double north) const
{
    if (!vertex_[0] || !vertex_[1] || !vertex_[2]) return NoValueMarker;
    return ElevationInTriangle(VertexPoint(*vertex_[0]), VertexPoint(*vertex_[1]), VertexPoint(*vertex_[2]), east,
                               north);
}

TTriangles::~TTriangles() { FreeAll(); }

TTriangle* TTriangles::NewTriangle(TTriVertex* v1, TTriVertex* v2, TTriVertex* v3)
{
    return new TTriangle(v1, v2, v3);
}

TTriangle* TTriangles::Smaller(TTriangle* t1, TTriangle* t2)
{
    auto area = [](const TTriangle* t) {
        return TriangleArea3(VertexPoint(*t->Vertex(1)), VertexPoint(*t->Vertex(2)), VertexPoint(*t->Vertex(3)));
    };
    TTriangle* result = area(t2) > area(t1) ? t1 : t2;
    if (OnChoose) OnChoose(t1, t2, result);
    return result;
}

// Virtual calls do not reach a derived override during base construction, so a derived mesh that
// wants its own lists has to call its CreateLists from its own constructor.
TTriangleMesh::TTriangleMesh() { TTriangleMesh::CreateLists(); }

TTriangleMesh::~TTriangleMesh()
{
    vertices_.reset();
    triangles_.reset();
}

void TTriangleMesh::CreateLists()
{
    vertices_ = std::make_unique<TTriVertices>();
    triangles_ = std::make_unique<TTriangles>();
}

void TTriangleMesh::Clear()
{
    triangles_->FreeAll();
    vertices_->Clear();
}

// Works only while BuildNeighbours has the vertices numbered, as the tags index lists. A triangle
// listed round both va and vb has both as corners and so shares the side; the first one other than
// t wins, and null means none was found.
TTriangle* TTriangleMesh::FindAcross(TTriangle* t, TTriVertex* va, TTriVertex* vb,
                                     const std::vector<std::vector<TTriangle*>>& lists) const
{
    const auto& around = lists[static_cast<std::size_t>(va->Tag - 1)];
    const auto& other = lists[static_cast<std::size_t>(vb->Tag - 1)];
    for (TTriangle* u : around) {
        if (u == t) continue;
        for (TTriangle* w : other)
            if (w == u) return u;
    }
    return nullptr;
}

void TTriangleMesh::BuildNeighbours()
{
    // The triangles round each vertex, found through the vertex's tag (its 1-based position)
    // while the build runs; the tags are 0 again afterwards, also when the build fails.
    struct TagReset {
        TTriVertices& v;
        ~TagReset()
        {
            for (int i = 0; i < v.Count(); ++i) v.Items(i)->Tag = 0;
        }
    } reset{*vertices_};
    std::vector<std::vector<TTriangle*>> lists(static_cast<std::size_t>(vertices_->Count()));
    for (int i = 0; i < vertices_->Count(); ++i) vertices_->Items(i)->Tag = i + 1;
    auto listed = [&](const TTriVertex* v) { return v && v->Tag >= 1 && v->Tag <= vertices_->Count(); };
    for (int i = 0; i < triangles_->Count(); ++i) {
        TTriangle* t = triangles_->Items(i);
        for (int j = 1; j <= 3; ++j)
            if (listed(t->Vertex(j))) lists[static_cast<std::size_t>(t->Vertex(j)->Tag - 1)].push_back(t);
    }
    for (int i = 0; i < triangles_->Count(); ++i) {
        TTriangle* t = triangles_->Items(i);
        for (int j = 1; j <= 3; ++j) {
            if (t->Neighbour(j)) continue;
            TTriVertex* va = t->Vertex(j);
            TTriVertex* vb = t->Vertex(NextCorner(j));
            if (!listed(va) || !listed(vb)) continue;
            TTriangle* u = FindAcross(t, va, vb, lists);
            t->SetNeighbour(j, u);
            if (!u) continue;
            const int k = u->SideIndex(va, vb);
            // The far side is taken when a third triangle meets the same edge. With A, B and C on
            // one edge, A and B link to each other; C then finds A, whose side is occupied, and
            // stays open, so the links made here are mutual.
            if (u->Neighbour(k))
                t->SetNeighbour(j, nullptr);
            else
                u->SetNeighbour(k, t);
        }
    }
}

TPoint3 SetPoint3(double e, double n, double z) { return TPoint3{e, n, z}; }
TPoint3 SubPoint3(const TPoint3& a, const TPoint3& b) { return TPoint3{a.e - b.e, a.n - b.n, a.z - b.z}; }
TPoint3 VertexPoint(const TTriVertex& v) { return TPoint3{v.East, v.North, v.Elevation}; }

double SideValue(const TPoint3& a, const TPoint3& b, const TPoint3& p)
{
    // The cross product in plan: the length of ab times the signed distance of p from its line.
    // For a = (0, 0), b = (0, 10) and p = (3, 5) it is 10 * 3 - 0 * 5 = 30, so p is to the right.
    return (b.n - a.n) * (p.e - a.e) - (b.e - a.e) * (p.n - a.n);
}

bool IsRightOf(const TPoint3& a, const TPoint3& b, const TPoint3& p) { return SideValue(a, b, p) > 0; }

TPoint3 CrossProduct3(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    const TPoint3 u = SubPoint3(b, a);
    const TPoint3 v = SubPoint3(c, a);
    return TPoint3{u.n * v.z - u.z * v.n, u.z * v.e - u.e * v.z, u.e * v.n - u.n * v.e};
}

double Length3(const TPoint3& v) { return std::sqrt(v.e * v.e + v.n * v.n + v.z * v.z); }

double TriangleArea3(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    return Length3(CrossProduct3(a, b, c)) / 2;
}

TPoint3 CentroidOf3(const TPoint3& a, const TPoint3& b, const TPoint3& c)
{
    return TPoint3{(a.e + b.e + c.e) / 3, (a.n + b.n + c.n) / 3, (a.z + b.z + c.z) / 3};
}

double InterpolateAt(double x0, double y0, double x1, double y1, double x)
{
    if (x0 == x1) return NoValueMarker;
    const double t = (x - x0) / (x1 - x0);
    // A point just past an end is extrapolated, not clamped, so rounding at a corner does not lose
    // the crossing.
    if (t < -1e-9 || t > 1.000000001) return NoValueMarker;
    return y0 + t * (y1 - y0);
}

bool EdgeCrossingAtEast(const TPoint3& a, const TPoint3& b, double e, double& north, double& elevation)
{
    north = InterpolateAt(a.e, a.n, b.e, b.n, e);
    if (IsNoValue(north)) return false;
    elevation = InterpolateAt(a.e, a.z, b.e, b.z, e);
    return true;
}

double ElevationInTriangle(const TPoint3& a, const TPoint3& b, const TPoint3& c, double e, double n)
{
    // Cuts the triangle with the north-south line at e and interpolates between two crossings. For
    // a = (0, 0, 0), b = (10, 0, 10), c = (0, 10, 20) and the point (2, 4), side ab is crossed at
    // north 0, elevation 2, and bc at north 8, elevation 18; halfway between them lies 10. Side ac
    // runs along north and gives no crossing.
    double n1 = 0, z1 = 0, n2 = 0, z2 = 0, n3 = 0, z3 = 0;
    const bool c1 = EdgeCrossingAtEast(a, b, e, n1, z1);
    const bool c2 = EdgeCrossingAtEast(b, c, e, n2, z2);
    const bool c3 = EdgeCrossingAtEast(a, c, e, n3, z3);
    // The first pair of crossings that spans the line; a line through a corner meets the two sides
    // at that corner in one point, which spans nothing, and the third side then gives the pair (a
    // point inside the triangle always has the plane's elevation).
    const struct {
        bool both;
        double na, za, nb, zb;
    } pairs[] = {{c1 && c2, n1, z1, n2, z2}, {c1 && c3, n1, z1, n3, z3}, {c2 && c3, n2, z2, n3, z3}};
    for (const auto& p : pairs)
        if (p.both && p.na != p.nb)
            return InterpolateAt(p.na, p.za, p.nb, p.zb, n);
    // The line touches the triangle at one corner only: that corner's elevation there.
    for (const auto& p : pairs)
        if (p.both && std::fabs(n - p.na) <= 1e-9)
            return p.za;
    return NoValueMarker;
}

bool MeshPointInTriangle(const TPoint3& a, const TPoint3& b, const TPoint3& c, double e, double n)
{
    const TPoint3 p{e, n, 0};
    const bool r1 = IsRightOf(a, b, p);
    const bool r2 = IsRightOf(b, c, p);
    const bool r3 = IsRightOf(c, a, p);
    // Three equal answers mean inside, whichever way the corners run. A point on a side has the
    // value 0, which is not right, so it counts as inside a counterclockwise triangle and outside
    // a clockwise one.
    return r1 == r2 && r2 == r3;
}

// highIndex is the last index, not the count: pass 2 for three values. At least one element must
// exist because first[0] is read before the loop; the two functions below work the same way.
double MaxOfRealArray(const double* first, int highIndex)
{
    double m = first[0];
    for (int i = 1; i <= highIndex; ++i)
        if (first[i] > m) m = first[i];
    return m;
}

int MaxOfIntArray(const int* first, int highIndex)
{
    int m = first[0];
    for (int i = 1; i <= highIndex; ++i)
        if (first[i] > m) m = first[i];
    return m;
}

int MinOfIntArray(const int* first, int highIndex)
{
    int m = first[0];
    for (int i = 1; i <= highIndex; ++i)
        if (first[i] < m) m = first[i];
    return m;
}

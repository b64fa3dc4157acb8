/*
 * Holds each entity as a record that can outlive the toolkit call which produced it. When reading,
 * a tAD2AnyEntity is filled by the toolkit and a typed record is then constructed from it
 * according to its type. When writing, a tAD2AnyEntity is made with the defaults of a kind,
 * changed through its data accessors and appended to a list, which gives it its handle. The typed
 * records are mostly read-only views for the import handlers; the layer, linetype and style
 * entries they point to belong to the exchange's caches.
 */
#pragma once
// The entity records of the drawing exchange: the entity header every kind shares, the record of
// any kind (header and the whole data block), and one typed record per kind with its accessors.
// Coordinates are drawing units, angles radians counter-clockwise from X; the null real is 1e308.
#include "cad/dwg/AD2Toolkit.h"
#include "engine/base/tString.h"

#include <memory>
#include <vector>

// Only pointers to these entries are used here, so declarations are enough.
class tAD2LayerEntry;
class tAD2LinetypeEntry;
class tAD2TextStyleEntry;

// The r values stay 0 in points made by AD2Point, which sets x, y and z only.
struct tAD2DrawingPoint {
    double x = 0;
    double y = 0;
    double z = 0;
    double r0 = 0;
    double r1 = 0;
    double r2 = 0;
};

// Base of the general and the typed records. Its virtual destructor lets a record be deleted
// through a base pointer.
class tAD2Entity {
public:
    tAD2Entity() = default;
    explicit tAD2Entity(const tAD2EntityHeader& header) : m_header(header) {}
    virtual ~tAD2Entity() = default;

    std::int16_t Type() const { return m_header.type; }
    // Writable because the toolkit fills the header in place when an entity is read, and stores
    // the new handle in it when one is added.
    tAD2EntityHeader& Header() { return m_header; }
    const tAD2EntityHeader& Header() const { return m_header; }
    const tAD2Handle& LayerHandle() const { return m_header.layer; }
    const tAD2Handle& LinetypeHandle() const { return m_header.linetype; }
    // Changes the header of this record only; the drawing sees the new layer once the entity is
    // appended.
    void SetLayerHandle(const tAD2Handle& h) { m_header.layer = h; }
    void SetLinetypeHandle(const tAD2Handle& h) { m_header.linetype = h; }
    void SetColour(std::int16_t colour) { m_header.colour = colour; }
    // Colour 0 and colour 256 both give ColourIndex 0, so this test and the next one are needed to
    // tell them apart.
    bool ColourIsByBlock() const { return m_header.colour == 0; }
    bool ColourIsByLayer() const { return m_header.colour == 256; }
    // 0 by block or by layer, the index for 1 to 255, 1 for anything else.
    int ColourIndex() const;
    tAD2LayerEntry* LayerEntry() const;
    tAD2LinetypeEntry* LinetypeEntry() const;

protected:
    // Zeroed by the braces, so a default-made entity starts with type 0 and colour 0, which reads
    // as by block.
    tAD2EntityHeader m_header{};
};

// Header and data block of an entity whose kind is known only at run time. The type in the header
// says which part of the data is meaningful.
class tAD2AnyEntity : public tAD2Entity {
public:
    // An empty entity (for the walker to fill).
    tAD2AnyEntity();
    // The drawing's defaults of a kind (-1: the default header only).
    explicit tAD2AnyEntity(std::int16_t type);
    tAD2AnyEntity(const tAD2AnyEntity& other);
    tAD2AnyEntity& operator=(const tAD2AnyEntity& other) = delete;
    ~tAD2AnyEntity() override = default;

    tAD2EntityData& Data() { return *m_data; }
    const tAD2EntityData& Data() const { return *m_data; }
    // This accessor and those after it return a part of the one data block without checking it
    // against Type(), so the caller picks the one that fits the kind.
    dwg::LineData& Line() { return m_data->line; }
    dwg::PointData& Point() { return m_data->point; }
    dwg::CircleData& Circle() { return m_data->circle; }
    dwg::ArcData& Arc() { return m_data->arc; }
    dwg::TextData& Text() { return m_data->text; }
    dwg::AttribData& Attrib() { return m_data->attrib; }
    dwg::Face3DData& Face() { return m_data->face; }
    dwg::LWPolylineData& LWPolyline() { return m_data->lwpolyline; }
    dwg::VertexData& Vertex() { return m_data->vertex; }
    dwg::PolylineData& Polyline() { return m_data->polyline; }
    dwg::InsertData& Insert() { return m_data->insert; }
    dwg::BlockData& Block() { return m_data->block; }
    dwg::SplineData& Spline() { return m_data->spline; }
    dwg::MTextData& MText() { return m_data->mtext; }

private:
    // Allocated by every constructor, so Data() can dereference it without a test.
    std::unique_ptr<tAD2EntityData> m_data;
};

// Reads three consecutive doubles, so p must point at a full x, y, z triple.
tAD2DrawingPoint AD2Point(const double* p);

class tAD2Line : public tAD2Entity {
public:
    explicit tAD2Line(const tAD2AnyEntity& e);
    tAD2DrawingPoint StartPoint() const { return AD2Point(m_data.start); }
    tAD2DrawingPoint EndPoint() const { return AD2Point(m_data.end); }

protected:
    // Protected rather than private, so that tAD2Line3D can share the data and the accessors.
    dwg::LineData m_data;
};

// Has the same data as tAD2Line and differs only in the type, which sends it to a handler of its
// own.
class tAD2Line3D : public tAD2Line {
public:
    explicit tAD2Line3D(const tAD2AnyEntity& e);
};

class tAD2Point : public tAD2Entity {
public:
    explicit tAD2Point(const tAD2AnyEntity& e);
    tAD2DrawingPoint Position() const { return AD2Point(m_data.position); }

private:
    dwg::PointData m_data;
};

class tAD2Circle : public tAD2Entity {
public:
    explicit tAD2Circle(const tAD2AnyEntity& e);
    tAD2DrawingPoint Centre() const { return AD2Point(m_data.centre); }
    double Radius() const { return m_data.radius; }

private:
    dwg::CircleData m_data;
};

class tAD2Arc : public tAD2Entity {
public:
    explicit tAD2Arc(const tAD2AnyEntity& e);
    tAD2DrawingPoint Centre() const { return AD2Point(m_data.centre); }
    double Radius() const { return m_data.radius; }
    double StartAngle() const { return m_data.startAngle; }
    double EndAngle() const { return m_data.endAngle; }

private:
    dwg::ArcData m_data;
};

// Text with its style resolved when the record is built. The text itself is converted from the
// fixed field at each Text() call.
class tAD2Text : public tAD2Entity {
public:
    explicit tAD2Text(const tAD2AnyEntity& e);
    tAD2DrawingPoint InsertionPoint() const { return AD2Point(m_data.insertion); }
    double Height() const { return m_data.height; }
    double Rotation() const { return m_data.rotation; }
    // A width factor of exactly 1 is not wide, and neither is a narrower one.
    bool IsWide() const { return m_data.widthFactor > 1; }
    bool IsOblique() const { return m_data.oblique != 0; }
    tString Text() const;
    tAD2TextStyleEntry* TextStyleEntry() const { return m_style; }

private:
    dwg::TextData m_data;
    // Borrowed from the text style cache and not deleted here; null when the style handle was not
    // found there.
    tAD2TextStyleEntry* m_style = nullptr;
};

// Tag and value are separate fixed fields, each converted to a string on request.
class tAD2Attrib : public tAD2Entity {
public:
    explicit tAD2Attrib(const tAD2AnyEntity& e);
    tString Tag() const;
    tString Value() const;
    tAD2DrawingPoint InsertionPoint() const { return AD2Point(m_data.insertion); }

private:
    dwg::AttribData m_data;
};

class tAD2Face3D : public tAD2Entity {
public:
    explicit tAD2Face3D(const tAD2AnyEntity& e);
    // Corners and edges 1 to 4.
    tAD2DrawingPoint Corner(int n) const;
    // A set bit hides its edge. With edgeFlags 5, binary 0101, edges 1 and 3 are hidden and 2 and
    // 4 visible; a number outside 1 to 4 gives false.
    bool EdgeVisible(int n) const { return n >= 1 && n <= 4 && !(m_data.edgeFlags & (1 << (n - 1))); }

private:
    dwg::Face3DData m_data;
};

// The constructor reads the vertices at once, so the accessors need no open drawing.
class tAD2LWPolyline : public tAD2Entity {
public:
    explicit tAD2LWPolyline(const tAD2AnyEntity& e);
    // The count stored in the drawing, which can be larger than the number of vertices that could
    // be read. Vertex gives 0 for the x and y of those missing.
    int VertexCount() const { return m_data.count; }
    // (x, y, elevation) with the elevation when valid, else a null z; three nulls outside the range.
    tAD2DrawingPoint Vertex(int i) const;
    double Bulge(int i) const;
    bool HasBulges() const { return (m_data.flags & dwg::kLWBulges) != 0; }
    bool HasWidths() const { return (m_data.flags & dwg::kLWWidths) != 0; }
    bool Closed() const { return (m_data.flags & dwg::kLWClosed) != 0; }

private:
    double X(int i) const;
    double Y(int i) const;
    dwg::LWPolylineData m_data;
    // Parallel arrays, pushed together for each vertex, so one index serves all three.
    std::vector<double> m_x, m_y, m_bulge;
};

class tAD2Vertex : public tAD2Entity {
public:
    explicit tAD2Vertex(const tAD2AnyEntity& e);
    tAD2DrawingPoint Location() const { return AD2Point(m_data.location); }
    double Bulge() const { return m_data.bulge; }
    double TangentDirection() const { return m_data.tangent; }
    bool IsFrameControlPoint() const { return (m_data.flags & 16) != 0; }

private:
    dwg::VertexData m_data;
};

// Owns its vertices in the order they were appended. The constructor fills in the header and data
// only; vertices come through AppendVertex.
class tAD2Polyline : public tAD2Entity {
public:
    explicit tAD2Polyline(const tAD2AnyEntity& e);
    // The polyline without its vertices.
    tAD2Polyline(const tAD2Polyline& other) : tAD2Entity(other), m_data(other.m_data) {}
    tAD2Polyline& operator=(const tAD2Polyline&) = delete;
    ~tAD2Polyline() override;
    int VertexCount() const { return static_cast<int>(m_vertices.size()); }
    // The index is not checked, so i must be from 0 to VertexCount() - 1. The polyline keeps
    // ownership of the vertex returned.
    tAD2Vertex* Vertex(int i) const { return m_vertices[static_cast<std::size_t>(i)].get(); }
    // Takes the vertex; 1.
    int AppendVertex(std::unique_ptr<tAD2Vertex> vertex);
    bool IsCurveFit() const { return m_data.curveFit != 0; }
    bool Closed() const { return (m_data.flags & 1) != 0; }
    tAD2DrawingPoint ReferencePoint() const { return AD2Point(m_data.reference); }

private:
    dwg::PolylineData m_data;
    std::vector<std::unique_ptr<tAD2Vertex>> m_vertices;
};

class tAD2Insert : public tAD2Entity {
public:
    explicit tAD2Insert(const tAD2AnyEntity& e);
    int AttributesFollow() const { return m_data.attributesFollow; }
    tAD2DrawingPoint InsertionPoint() const { return AD2Point(m_data.insertion); }
    double XScale() const { return m_data.xScale; }
    double YScale() const { return m_data.yScale; }
    double ZScale() const { return m_data.zScale; }
    double Rotation() const { return m_data.rotation; }
    const tAD2Handle& BlockHandle() const { return m_data.block; }
    tString BlockName() const { return m_blockName; }
    // Changes the name held here only; BlockHandle still refers to the block of the drawing.
    void SetBlockName(const tString& name) { m_blockName = name; }

private:
    dwg::InsertData m_data;
    tString m_blockName;
};

class tAD2Block : public tAD2Entity {
public:
    explicit tAD2Block(const tAD2AnyEntity& e);
    tAD2DrawingPoint BasePoint() const { return AD2Point(m_data.base); }
    tString Name() const { return tString(m_data.name); }

private:
    dwg::BlockData m_data;
};

// Carries nothing but the header; its arrival marks the end of a block.
class tAD2EndBlock : public tAD2Entity {
public:
    explicit tAD2EndBlock(const tAD2AnyEntity& e);
};

class tAD2SeqEnd : public tAD2Entity {
public:
    explicit tAD2SeqEnd(const tAD2AnyEntity& e);
};

// Has no points until LoadPoints is called, so PointCount is 0 after construction. LoadPoints
// needs the drawing still open.
class tAD2Spline : public tAD2Entity {
public:
    explicit tAD2Spline(const tAD2AnyEntity& e);
    // Reads the defining points: the fit points when there are any, else the control points.
    void LoadPoints();
    int PointCount() const { return static_cast<int>(m_x.size()); }
    tAD2DrawingPoint Point(int i) const;
    tAD2DrawingPoint StartTangent() const { return AD2Point(m_data.startTangent); }
    tAD2DrawingPoint EndTangent() const { return AD2Point(m_data.endTangent); }
    bool Closed() const { return (m_data.flags & 1) != 0; }

private:
    dwg::SplineData m_data;
    // Sized together by LoadPoints, which lets Point check its index against m_x alone.
    std::vector<double> m_x, m_y, m_z;
};

class tAD2MText : public tAD2Entity {
public:
    explicit tAD2MText(const tAD2AnyEntity& e);
    // The long text, gathered in chunks of at most 256 bytes (the short text without one).
    void GatherText();
    tAD2DrawingPoint InsertionPoint() const { return AD2Point(m_data.insertion); }
    tAD2DrawingPoint XAxisDirection() const { return AD2Point(m_data.xAxis); }
    // The short text from the fixed field until GatherText has run, the long text afterwards if
    // there is one.
    const tString& Text() const { return m_text; }
    tAD2TextStyleEntry* TextStyleEntry() const { return m_style; }
    // How many chunks the last GatherText read.
    int ChunksRead() const { return m_chunks; }

private:
    dwg::MTextData m_data;
    tString m_text;
    tAD2TextStyleEntry* m_style = nullptr;
    // Reset at the start of each GatherText, so it stays 0 when the short text was used.
    int m_chunks = 0;
};

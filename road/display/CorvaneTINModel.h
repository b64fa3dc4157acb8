#pragma once
// The terrain model file (.CTM): a triangle mesh with a name, its boundary triangles, its search
// start points and a 149-byte header, read and written in the file's little-endian layout.
//
// Layout: the header (version 1.0, the signature "VRZ TIN DTM FILE", the name, origins, plan
// extents, the sizes of stored values and the offset, count and record size of the vertex,
// triangle, edge and start point tables), each table padded to a multiple of 8 bytes. North and
// east are stored relative to the origin, as singles when the plan half-extent allows; vertices
// and triangles are referred to by their 1-based table numbers.
#include "road/display/TriangleMesh.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// A wrong signature or version, or a table that does not fit the file.
class ECTMReadError : public Exception {
public:
    using Exception::Exception;
};

class TCTMVertex : public TTriVertex {
    VCL_CLASS(TCTMVertex)
public:
    using TTriVertex::TTriVertex;
};

class TCTMVertices : public TTriVertices {
public:
    TTriVertex* NewVertex(double east, double north, double elevation) override;
};

class TCTMTriangle : public TTriangle {
    VCL_CLASS(TCTMTriangle)
public:
    using TTriangle::TTriangle;
    // The vertex and neighbour numbers exactly as read from the file (0 for a built triangle).
    std::int32_t VertexNumber[3] = {0, 0, 0};
    std::int32_t NeighbourNumber[3] = {0, 0, 0};
};

class TCTMTriangles : public TTriangles {
public:
    TTriangle* NewTriangle(TTriVertex* v1, TTriVertex* v2, TTriVertex* v3) override;
};

// The boundary triangles (not owned); an entry may be empty after reading a damaged file.
class TCTMEdges : public TObjectList {
public:
    TTriangle* Items(int i) const { return static_cast<TTriangle*>(TObjectList::Items(i)); }
    std::vector<std::int32_t> Numbers;
};

class TCTMStartPoint : public TBaseObject {
    VCL_CLASS(TCTMStartPoint)
public:
    double North = 0;
    double East = 0;
    TTriangle* Triangle = nullptr;
    std::int32_t TriangleNumber = 0;
};

class TCTMStartPoints : public TOwnedObjectList {
public:
    TCTMStartPoint* Items(int i) const { return static_cast<TCTMStartPoint*>(TOwnedObjectList::Items(i)); }
};

struct TCTMTable {
    std::int32_t Offset = 0;
    std::int32_t Count = 0;
    std::int16_t RecordSize = 0;
};

// The 149-byte header, field by field.
struct TCTMHeader {
    static constexpr int Size = 149;
    std::uint8_t Major = 1;
    std::uint8_t Minor = 0;
    std::array<char, 20> Signature{};
    std::array<char, 32> Name{};
    std::array<std::uint8_t, 3> Flags{};
    double OriginNorth = 0;
    double OriginEast = 0;
    double MinNorth = 0;
    double MinEast = 0;
    double MaxNorth = 0;
    double MaxEast = 0;
    std::uint8_t XYSize = 8;
    std::uint8_t ZSize = 8;
    std::uint8_t VertexNumberSize = 2;
    std::uint8_t TriangleNumberSize = 2;
    TCTMTable Vertices, Triangles, Edges, StartPoints;

    std::array<std::uint8_t, Size> Encode() const;
    static TCTMHeader Decode(const std::uint8_t* bytes);
};

class TCorvaneTINModel : public TTriangleMesh {
    VCL_CLASS(TCorvaneTINModel)
public:
    TCorvaneTINModel();
    ~TCorvaneTINModel() override;

    void CreateLists() override;
    // Rounds every vertex to what the file keeps (singles where the header says 4 bytes).
    void Quantize() override;
    // The mesh's clear, the edge list and start points emptied, the name emptied.
    void Clear() override;

    // Reads a whole file; the name becomes the file's base name (32 characters at most) when the
    // file has none. Errors propagate, the model emptied.
    void LoadFromFile(const std::string& fileName);
    // With the rebuild flag and at least one triangle: neighbours, edge list and start points are
    // built again. The file is written beside its place and renamed over it once complete, so a
    // failed save leaves an earlier file as it was.
    void SaveToFile(const std::string& fileName, bool rebuild, double xyPrecision, double zPrecision);
    // The stream is positioned at the header; its length bounds every table.
    void ReadFromStream(std::istream& in);
    void WriteToStream(std::ostream& out);
    void ComputeHeader();
    void BuildEdgeList();
    void BuildStartPoints();
    static int RealSize(double range, double precision);
    static int NumberSize(long long count);

    std::string Name;
    TCTMEdges Edges;
    TCTMStartPoints StartPoints;
    double XYPrecision = 0.00001;
    double ZPrecision = 0.00001;
    TCTMHeader Header;

    TCTMVertices& CTMVertices() { return static_cast<TCTMVertices&>(*vertices_); }
    TCTMTriangles& CTMTriangles() { return static_cast<TCTMTriangles&>(*triangles_); }
    TCTMTriangle* TriangleAt(int i) const { return static_cast<TCTMTriangle*>(triangles_->Items(i)); }
};

// Stored values: reals of 4 (single) or 8 bytes, signed numbers of 2 or 4 bytes, little-endian.
void WriteCTMReal(std::ostream& out, int size, double value);
void WriteCTMNumber(std::ostream& out, int size, std::int32_t value);
// Zero bytes up to the next multiple of 8 of the stream position (none when it already is one).
void PadToEight(std::ostream& out);

/*
 * Turns a triangle mesh into the .CTM byte layout and back, and derives the search and boundary
 * tables stored with it. Saving runs from SaveToFile, which may rebuild the derived tables, to
 * WriteToStream, which leaves room for the header, writes the tables and then returns to fill the
 * header in. Loading decodes and checks the header first, then reads vertices, triangles, edges
 * and start points in that order, because the later tables refer to the earlier ones by number.
 * Object tags carry those numbers on writing, so they are reset just before use. Failures travel
 * as exceptions, and ReadFromStream adds the stage and record reached.
 */
#include "road/display/CorvaneTINModel.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

namespace {

constexpr char kCtmSignature[] = "VRZ TIN DTM FILE";

// Shifting instead of copying memory makes the byte order the same on every host. Bits above the n
// bytes are dropped: 0x1234 with n = 2 gives 34 12.
void CtmPutLE(std::uint8_t* p, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The result is zero-extended, so callers cast it to the unsigned type of the stored width and
// then to the signed one. Bytes FF FF give 65535 here and -1 only after the cast through 16 bits.
std::uint64_t CtmGetLE(const std::uint8_t* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

void CtmPutDouble(std::uint8_t* p, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    CtmPutLE(p, bits, 8);
}

double CtmGetDouble(const std::uint8_t* p)
{
    const std::uint64_t bits = CtmGetLE(p, 8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// A table entry takes 10 bytes: offset 4, count 4, record size 2. Encode and Decode therefore
// place the four entries 10 bytes apart, from 109 to 139, which ends the header at 149.
void CtmPutTable(std::uint8_t* p, const TCTMTable& t)
{
    CtmPutLE(p, static_cast<std::uint32_t>(t.Offset), 4);
    CtmPutLE(p + 4, static_cast<std::uint32_t>(t.Count), 4);
    CtmPutLE(p + 8, static_cast<std::uint16_t>(t.RecordSize), 2);
}

TCTMTable CtmGetTable(const std::uint8_t* p)
{
    TCTMTable t;
    t.Offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(CtmGetLE(p, 4)));
    t.Count = static_cast<std::int32_t>(static_cast<std::uint32_t>(CtmGetLE(p + 4, 4)));
    t.RecordSize = static_cast<std::int16_t>(static_cast<std::uint16_t>(CtmGetLE(p + 8, 2)));
    return t;
}

void CtmReadBytes(std::istream& in, void* buffer, std::streamsize n)
{
    in.read(static_cast<char*>(buffer), n);
    if (in.gcount() != n) throw EInOutError("Read beyond end of file");
}

void CtmWriteBytes(std::ostream& out, const void* buffer, std::streamsize n)
{
    out.write(static_cast<const char*>(buffer), n);
    if (!out) throw EInOutError("Write error");
}

// A short read leaves the stream failed, and a seek on a failed stream does nothing, so the state
// is cleared first.
void CtmSeekTo(std::istream& in, long long position)
{
    in.clear();
    in.seekg(position);
    if (!in) throw EInOutError("Seek error");
}

// Offsets and counts have 32-bit fields in the file. A larger value throws instead of wrapping to
// a wrong position.
std::int32_t CtmCheckedInt32(long long value)
{
    if (value < INT32_MIN || value > INT32_MAX) throw EIntOverflow("Integer overflow");
    return static_cast<std::int32_t>(value);
}

// The position counts from the beginning of the stream, not from the header, and table offsets are
// stored that way. The reader seeks to them without adding the header's place.
std::int32_t CtmPosition(std::ostream& out)
{
    const std::streamoff p = out.tellp();
    if (p < 0) throw EInOutError("Write error");
    return CtmCheckedInt32(p);
}

// A table's header fields must make sense before any of its records is looked at.
void CtmCheckTable(const TCTMTable& t, int fieldBytes, const char* what)
{
    // An empty table passes whatever its offset and record size are, since nothing is read from
    // it. A record may be longer than its fields, because the readers step by the record size, but
    // not shorter.
    if (t.Count < 0 || (t.Count > 0 && (t.Offset < 0 || t.RecordSize < fieldBytes)))
        throw ECTMReadError(std::string("The ") + what + " table of the header is not valid.");
}

// A table must lie inside the stream, so that a count read from the header never makes more
// objects than the file can hold. A table cut short fails, as its read would, in the first record
// that does not fit, before anything of it is made.
void CtmCheckTableEnd(const TCTMTable& t, int fieldBytes, long long streamEnd, int& record)
{
    record = 1;
    if (t.Count <= 0) return;
    // Only the fields of the last record have to be present, not its full record size. Offset 152,
    // count 3, record size 24 and 20 field bytes need 152 + 48 + 20 = 220 bytes.
    const long long last = static_cast<long long>(t.Offset) +
                           static_cast<long long>(t.Count - 1) * t.RecordSize + fieldBytes;
    if (last <= streamEnd) return;
    // Room is what remains after the first record's fields. In a stream of 200 bytes the table
    // above has 28 left, so 28 / 24 + 2 names record 3, the first one that does not fit: record 2
    // ends at 196.
    const long long room = streamEnd - t.Offset - fieldBytes;
    record = room < 0 ? 1 : static_cast<int>(room / t.RecordSize) + 2;
    throw EInOutError("Read beyond end of file");
}

// A size other than 4 is taken as 8. ReadFromStream admits only 4 and 8 before it gets here.
double CtmRealAt(const std::uint8_t* p, int size)
{
    if (size == 4) {
        const auto bits = static_cast<std::uint32_t>(CtmGetLE(p, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return CtmGetDouble(p);
}

std::int32_t CtmNumberAt(const std::uint8_t* p, int size)
{
    if (size == 2) return static_cast<std::int16_t>(static_cast<std::uint16_t>(CtmGetLE(p, 2)));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(CtmGetLE(p, 4)));
}

// A checked table's records, read with one read from its offset: a seek to each record dropped
// the stream's buffer, so that every record of a file cost a seek and a refill of the buffer. A
// read that ends early sets the record it ended in.
std::vector<std::uint8_t> CtmReadTable(std::istream& in, const TCTMTable& t, int fieldBytes, int& record)
{
    std::vector<std::uint8_t> bytes;
    record = 1;
    if (t.Count <= 0) return bytes;
    // Computed in 64 bits, since count times record size can pass the 32-bit range. Bytes after
    // the last record's fields are not asked for, so a file may end right there.
    const long long length = static_cast<long long>(t.Count - 1) * t.RecordSize + fieldBytes;
    bytes.resize(static_cast<std::size_t>(length));
    CtmSeekTo(in, t.Offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    const long long got = in.gcount();
    if (got != length) {
        record = got < fieldBytes ? 1 : static_cast<int>((got - fieldBytes) / t.RecordSize) + 2;
        throw EInOutError("Read beyond end of file");
    }
    return bytes;
}

std::string CtmWithRecord(const char* text, int number)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, text, number);
    return buffer;
}

}  // namespace

void WriteCTMReal(std::ostream& out, int size, double value)
{
    std::uint8_t b[8];
    if (size == 4) {
        const float f = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        CtmPutLE(b, bits, 4);
        CtmWriteBytes(out, b, 4);
        return;
    }
    CtmPutDouble(b, value);
    CtmWriteBytes(out, b, 8);
}

// A number that does not fit 2 bytes throws, because a wrapped one would silently refer to another
// vertex or triangle.
void WriteCTMNumber(std::ostream& out, int size, std::int32_t value)
{
    std::uint8_t b[4];
    if (size == 2) {
        if (value < INT16_MIN || value > INT16_MAX) throw EIntOverflow("Integer overflow");
        CtmPutLE(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
        CtmWriteBytes(out, b, 2);
        return;
    }
    CtmPutLE(b, static_cast<std::uint32_t>(value), 4);
    CtmWriteBytes(out, b, 4);
}

void PadToEight(std::ostream& out)
{
    const std::int32_t p = CtmPosition(out);
    static const char zeros[8] = {};
    // The outer remainder turns a full 8 into 0. After a header written at position 0, 149 % 8 is
    // 5, so 3 zeros lead to 152; at 152 nothing is written.
    const int n = (8 - p % 8) % 8;
    if (n) CtmWriteBytes(out, zeros, n);
}

// Fields are placed at fixed byte offsets, with doubles at odd ones such as 57, so the struct
// can't simply be copied over the bytes. Each offset here must match the one in Decode.
std::array<std::uint8_t, TCTMHeader::Size> TCTMHeader::Encode() const
{
    std::array<std::uint8_t, Size> b{};
    b[0] = Major;
    b[1] = Minor;
    std::memcpy(&b[2], Signature.data(), 20);
    std::memcpy(&b[22], Name.data(), 32);
    b[54] = Flags[0];
    b[55] = Flags[1];
    b[56] = Flags[2];
    CtmPutDouble(&b[57], OriginNorth);
    CtmPutDouble(&b[65], OriginEast);
    CtmPutDouble(&b[73], MinNorth);
    CtmPutDouble(&b[81], MinEast);
    CtmPutDouble(&b[89], MaxNorth);
    CtmPutDouble(&b[97], MaxEast);
    b[105] = XYSize;
    b[106] = ZSize;
    b[107] = VertexNumberSize;
    b[108] = TriangleNumberSize;
    CtmPutTable(&b[109], Vertices);
    CtmPutTable(&b[119], Triangles);
    CtmPutTable(&b[129], Edges);
    CtmPutTable(&b[139], StartPoints);
    return b;
}

// Nothing is checked here; the caller supplies a full 149 bytes and judges the values afterwards.
TCTMHeader TCTMHeader::Decode(const std::uint8_t* b)
{
    TCTMHeader h;
    h.Major = b[0];
    h.Minor = b[1];
    std::memcpy(h.Signature.data(), &b[2], 20);
    std::memcpy(h.Name.data(), &b[22], 32);
    h.Flags = {b[54], b[55], b[56]};
    h.OriginNorth = CtmGetDouble(&b[57]);
    h.OriginEast = CtmGetDouble(&b[65]);
    h.MinNorth = CtmGetDouble(&b[73]);
    h.MinEast = CtmGetDouble(&b[81]);
    h.MaxNorth = CtmGetDouble(&b[89]);
    h.MaxEast = CtmGetDouble(&b[97]);
    h.XYSize = b[105];
    h.ZSize = b[106];
    h.VertexNumberSize = b[107];
    h.TriangleNumberSize = b[108];
    h.Vertices = CtmGetTable(&b[109]);
    h.Triangles = CtmGetTable(&b[119]);
    h.Edges = CtmGetTable(&b[129]);
    h.StartPoints = CtmGetTable(&b[139]);
    return h;
}

TTriVertex* TCTMVertices::NewVertex(double east, double north, double elevation)
{
    return static_cast<TTriVertex*>(Add(std::make_unique<TCTMVertex>(east, north, elevation)));
}

// Unlike NewVertex, this doesn't put the new object in the list. The caller has to pass it to Add,
// as ReadFromStream does.
TTriangle* TCTMTriangles::NewTriangle(TTriVertex* v1, TTriVertex* v2, TTriVertex* v3)
{
    return new TCTMTriangle(v1, v2, v3);
}

// A virtual call from a constructor stops at the class being built. A class derived from this one
// that overrides CreateLists has to call it from its own constructor.
TCorvaneTINModel::TCorvaneTINModel() { TCorvaneTINModel::CreateLists(); }

TCorvaneTINModel::~TCorvaneTINModel() = default;

// The concrete list types matter: CTMVertices, CTMTriangles and TriangleAt cast to them without a
// check.
void TCorvaneTINModel::CreateLists()
{
    vertices_ = std::make_unique<TCTMVertices>();
    triangles_ = std::make_unique<TCTMTriangles>();
}

void TCorvaneTINModel::Clear()
{
    TTriangleMesh::Clear();
    Edges.Clear();
    // Numbers is a separate vector beside the object list, so clearing the list leaves it filled.
    Edges.Numbers.clear();
    StartPoints.Clear();
    Name.clear();
}

// A single holds 24 significant bits, hence 2^24 steps of the precision. With 0.00001 the limit is
// about 167.77: a range of 100 is stored in 4 bytes, one of 200 in 8.
int TCorvaneTINModel::RealSize(double range, double precision)
{
    return 16777216.0 * precision > std::fabs(range) ? 4 : 8;
}

// Numbers are signed, so 2 bytes reach 32767. As they start at 1, the count itself is the largest
// one written.
int TCorvaneTINModel::NumberSize(long long count)
{
    return std::llabs(count) <= 32767 ? 2 : 4;
}

// Sets extents, origin and value sizes from the present vertices and precisions. It leaves the
// table entries alone, so it has to run before anything is written relative to the origin.
void TCorvaneTINModel::ComputeHeader()
{
    double minE, minN, minZ, maxE, maxN, maxZ;
    vertices_->Extents(minE, minN, minZ, maxE, maxN, maxZ);
    Header.MinNorth = minN;
    Header.MinEast = minE;
    Header.MaxNorth = maxN;
    Header.MaxEast = maxE;
    // Putting the origin in the middle halves the largest offset. Norths from 5000000 to 5000300
    // give offsets up to 150, which singles keep to 0.00001; measured from the minimum, 300 would
    // need doubles.
    Header.OriginNorth = (minN + maxN) / 2;
    Header.OriginEast = (minE + maxE) / 2;
    Header.XYSize = static_cast<std::uint8_t>(
        RealSize(std::max(maxE - Header.OriginEast, maxN - Header.OriginNorth), XYPrecision));
    // Elevations are stored without an origin, so their size depends on the largest absolute value
    // and not on the range.
    Header.ZSize = static_cast<std::uint8_t>(RealSize(std::max(std::fabs(minZ), std::fabs(maxZ)), ZPrecision));
    Header.VertexNumberSize = static_cast<std::uint8_t>(NumberSize(vertices_->Count()));
    Header.TriangleNumberSize = static_cast<std::uint8_t>(NumberSize(triangles_->Count()));
}

// Goes through the same conversion as a save followed by a load, using one header for the whole
// pass, so that every vertex is rounded about the same origin.
void TCorvaneTINModel::Quantize()
{
    ComputeHeader();
    for (int i = 0; i < vertices_->Count(); ++i) {
        TTriVertex* v = vertices_->Items(i);
        if (Header.XYSize == 4) {
            v->North = Header.OriginNorth + static_cast<float>(v->North - Header.OriginNorth);
            v->East = Header.OriginEast + static_cast<float>(v->East - Header.OriginEast);
        }
        if (Header.ZSize == 4) v->Elevation = static_cast<float>(v->Elevation);
    }
}

// Relies on current neighbour links, so BuildNeighbours comes first after a change to the mesh. A
// triangle enters once however many of its sides are open, and Numbers stays empty because it
// holds only what a file contained.
void TCorvaneTINModel::BuildEdgeList()
{
    Edges.Clear();
    Edges.Numbers.clear();
    for (int i = 0; i < triangles_->Count(); ++i)
        if (triangles_->Items(i)->HasOpenSide()) Edges.Add(triangles_->Items(i));
}

// Takes about half the square root of the triangle count as the number of points, from 1 to 50.
// For 1000 triangles, 15.81 rounds to 16 and step is 62, so the indices run 31, 93 and so on up to
// 968.
void TCorvaneTINModel::BuildStartPoints()
{
    StartPoints.Clear();
    const long long n = triangles_->Count();
    if (n == 0) return;
    // llrint follows the thread's rounding mode. It is set to nearest, with halves going to even,
    // so 25 triangles give 2 points, and the caller's mode is put back afterwards.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    long long k = std::llrint(std::sqrt(static_cast<double>(n)) / 2);
    std::fesetround(saved);
    k = std::clamp(k, 1LL, 50LL);
    const long long step = n / k;
    for (long long c = 0; c < k; ++c) {
        // Multiplying before dividing spreads the remainder over the whole list. The last of 16
        // points adds 15000 / 16 = 937, where 15 steps of 62 would reach only 930.
        const long long index = step / 2 + (c * n) / k;
        TTriangle* t = triangles_->Items(static_cast<int>(index));
        auto point = std::make_unique<TCTMStartPoint>();
        double e = 0, nn = 0, z = 0;
        if (t->Vertex(1) && t->Vertex(2) && t->Vertex(3)) t->Centroid(e, nn, z);
        point->East = e;
        point->North = nn;
        point->Triangle = t;
        StartPoints.Add(std::move(point));
    }
}

// The three variables below describe the work in hand for the catch block, so each step sets them
// before it can fail. A failure at any stage leaves the lists and the name empty.
void TCorvaneTINModel::ReadFromStream(std::istream& in)
{
    const char* stage = "Error reading header";
    const char* recordText = nullptr;
    int record = 0;
    try {
        const std::streamoff start = in.tellg();
        if (start < 0) throw EInOutError("Stream error");
        // The end is found through the buffer, and the stream is then returned to the header. A
        // stream that can't be positioned is refused, as the tables couldn't be bounded.
        const long long end = in.rdbuf() ? static_cast<long long>(in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in)) : -1;
        if (end < 0) throw EInOutError("Stream error");
        CtmSeekTo(in, start);

        std::uint8_t raw[TCTMHeader::Size];
        CtmReadBytes(in, raw, sizeof raw);
        const TCTMHeader h = TCTMHeader::Decode(raw);
        // The length test requires a zero right after the 16 characters, so a longer text that
        // merely begins with the signature is refused.
        if (strnlen(h.Signature.data(), 20) != 16 || std::memcmp(h.Signature.data(), kCtmSignature, 16) != 0)
            throw ECTMReadError("File is not a Corvane TIN Model.");
        if (h.Major != 1 || h.Minor != 0)
            throw ECTMReadError("Unable to read this version of Corvane TIN Model file.");
        if ((h.XYSize != 4 && h.XYSize != 8) || (h.ZSize != 4 && h.ZSize != 8) ||
            (h.VertexNumberSize != 2 && h.VertexNumberSize != 4) ||
            (h.TriangleNumberSize != 2 && h.TriangleNumberSize != 4))
            throw ECTMReadError("The value sizes of the header are not valid.");
        Clear();
        Header = h;
        // A name may fill all 32 bytes with no closing zero, so the length is bounded by the
        // field.
        Name.assign(h.Name.data(), strnlen(h.Name.data(), h.Name.size()));
        const int S = h.XYSize, Z = h.ZSize, V = h.VertexNumberSize, T = h.TriangleNumberSize;

        stage = "Error reading vertices";
        CtmCheckTable(h.Vertices, 2 * S + Z, "vertex");
        // Set only after the header fields pass, so that an invalid table entry is not reported as
        // a failure of some record.
        recordText = "Failed to read vertex %d";
        CtmCheckTableEnd(h.Vertices, 2 * S + Z, end, record);
        const std::vector<std::uint8_t> vertexBytes = CtmReadTable(in, h.Vertices, 2 * S + Z, record);
        for (record = 1; record <= h.Vertices.Count; ++record) {
            const std::uint8_t* p = vertexBytes.data() + static_cast<std::size_t>(record - 1) * h.Vertices.RecordSize;
            TTriVertex* v = vertices_->NewVertex(0, 0, 0);
            v->North = CtmRealAt(p, S) + h.OriginNorth;
            v->East = CtmRealAt(p + S, S) + h.OriginEast;
            v->Elevation = CtmRealAt(p + 2 * S, Z);
        }
        recordText = nullptr;
        const int nv = vertices_->Count();
        for (int i = 0; i < nv; ++i) vertices_->Items(i)->Tag = i + 1;

        stage = "Error reading triangles";
        CtmCheckTable(h.Triangles, 3 * V + 3 * T, "triangle");
        recordText = "Failed to read triangle %d";
        CtmCheckTableEnd(h.Triangles, 3 * V + 3 * T, end, record);
        recordText = nullptr;
        // All triangles exist before any is linked, because a neighbour number may point forward:
        // triangle 1 can name triangle 5.
        for (int i = 0; i < h.Triangles.Count; ++i) {
            triangles_->Add(triangles_->NewTriangle(nullptr, nullptr, nullptr));
            triangles_->Items(i)->Tag = i + 1;
        }
        const int nt = triangles_->Count();
        recordText = "Failed to read triangle %d";
        const std::vector<std::uint8_t> triangleBytes = CtmReadTable(in, h.Triangles, 3 * V + 3 * T, record);
        for (record = 1; record <= nt; ++record) {
            const std::uint8_t* p = triangleBytes.data() + static_cast<std::size_t>(record - 1) * h.Triangles.RecordSize;
            TCTMTriangle* t = TriangleAt(record - 1);
            for (int j = 1; j <= 3; ++j) {
                const std::int32_t k = CtmNumberAt(p + (j - 1) * V, V);
                t->VertexNumber[j - 1] = k;
                // A number outside 1 to nv, such as -1, leaves the corner empty, while
                // VertexNumber keeps the value as read.
                t->SetVertex(j, k >= 1 && k <= nv ? vertices_->Items(k - 1) : nullptr);
            }
            for (int j = 1; j <= 3; ++j) {
                // Neighbours follow the three vertex numbers. With 2-byte vertex and 4-byte
                // triangle numbers they start at bytes 6, 10 and 14 of the record.
                const std::int32_t k = CtmNumberAt(p + 3 * V + (j - 1) * T, T);
                t->NeighbourNumber[j - 1] = k;
                t->SetNeighbour(j, k >= 1 && k <= nt ? triangles_->Items(k - 1) : nullptr);
            }
        }
        recordText = nullptr;

        stage = "Error reading edges";
        CtmCheckTable(h.Edges, T, "edge");
        recordText = "Failed to read edge %d";
        CtmCheckTableEnd(h.Edges, T, end, record);
        Edges.Numbers.assign(static_cast<std::size_t>(h.Edges.Count), 0);
        const std::vector<std::uint8_t> edgeBytes = CtmReadTable(in, h.Edges, T, record);
        for (record = 1; record <= h.Edges.Count; ++record) {
            const std::int32_t k =
                CtmNumberAt(edgeBytes.data() + static_cast<std::size_t>(record - 1) * h.Edges.RecordSize, T);
            // An invalid number still adds an empty entry, which keeps Edges and Numbers aligned
            // by index.
            Edges.Add(k >= 1 && k <= nt ? triangles_->Items(k - 1) : nullptr);
            Edges.Numbers[static_cast<std::size_t>(record - 1)] = k;
        }
        recordText = nullptr;

        stage = "Error reading start points";
        CtmCheckTable(h.StartPoints, 2 * S + T, "start point");
        recordText = "Failed to read start point %d";
        CtmCheckTableEnd(h.StartPoints, 2 * S + T, end, record);
        const std::vector<std::uint8_t> startBytes = CtmReadTable(in, h.StartPoints, 2 * S + T, record);
        for (record = 1; record <= h.StartPoints.Count; ++record) {
            const std::uint8_t* p = startBytes.data() + static_cast<std::size_t>(record - 1) * h.StartPoints.RecordSize;
            auto point = std::make_unique<TCTMStartPoint>();
            point->North = CtmRealAt(p, S) + h.OriginNorth;
            point->East = CtmRealAt(p + S, S) + h.OriginEast;
            const std::int32_t k = CtmNumberAt(p + 2 * S, T);
            point->TriangleNumber = k;
            point->Triangle = k >= 1 && k <= nt ? triangles_->Items(k - 1) : nullptr;
            StartPoints.Add(std::move(point));
        }
    } catch (const std::exception& e) {
        Clear();
        std::string message = std::string(stage) + "\r\n";
        if (recordText) message += CtmWithRecord(recordText, record) + "\r\n";
        message += e.what();
        // The error kind survives the added text, so callers can tell bad content from a failed
        // read. Other exceptions come out as EInOutError.
        if (dynamic_cast<const ECTMReadError*>(&e)) throw ECTMReadError(message);
        throw EInOutError(message);
    }
}

// The stream has to support seeking back. Vertex and triangle tags are overwritten, and Header
// then describes what was written.
void TCorvaneTINModel::WriteToStream(std::ostream& out)
{
    const std::streamoff headerAt = out.tellp();
    if (headerAt < 0) throw EInOutError("Write error");
    static const char zeros[TCTMHeader::Size] = {};
    CtmWriteBytes(out, zeros, sizeof zeros);
    PadToEight(out);

    Header.Major = 1;
    Header.Minor = 0;
    Header.Signature = {};
    std::memcpy(Header.Signature.data(), kCtmSignature, 16);
    Header.Name = {};
    // At most 31 characters are copied, so the field always ends in a zero.
    std::memcpy(Header.Name.data(), Name.data(), std::min<std::size_t>(Name.size(), 31));
    Header.Flags = {1, 1, 1};
    ComputeHeader();
    const int S = Header.XYSize, Z = Header.ZSize, V = Header.VertexNumberSize, T = Header.TriangleNumberSize;

    Header.Vertices = {CtmPosition(out), CtmCheckedInt32(vertices_->Count()), static_cast<std::int16_t>(2 * S + Z)};
    for (int i = 0; i < vertices_->Count(); ++i) {
        const TTriVertex* v = vertices_->Items(i);
        WriteCTMReal(out, S, v->North - Header.OriginNorth);
        WriteCTMReal(out, S, v->East - Header.OriginEast);
        WriteCTMReal(out, Z, v->Elevation);
    }
    PadToEight(out);

    Header.Triangles = {CtmPosition(out), CtmCheckedInt32(triangles_->Count()), static_cast<std::int16_t>(3 * V + 3 * T)};
    // Tags are renumbered before the first reference is written, since the list may have changed.
    // Edges and start points use these tags too, so their triangles must belong to this list.
    for (int i = 0; i < vertices_->Count(); ++i) vertices_->Items(i)->Tag = i + 1;
    for (int i = 0; i < triangles_->Count(); ++i) triangles_->Items(i)->Tag = i + 1;
    // An absent object is written as -1, which the reader turns back into an empty reference.
    auto number = [](const TTriStoreObject* o) { return o ? o->Tag : -1; };
    for (int i = 0; i < triangles_->Count(); ++i) {
        const TTriangle* t = triangles_->Items(i);
        for (int j = 1; j <= 3; ++j) WriteCTMNumber(out, V, number(t->Vertex(j)));
        for (int j = 1; j <= 3; ++j) WriteCTMNumber(out, T, number(t->Neighbour(j)));
    }
    PadToEight(out);

    Header.Edges = {CtmPosition(out), CtmCheckedInt32(Edges.Count()), static_cast<std::int16_t>(T)};
    for (int i = 0; i < Edges.Count(); ++i) WriteCTMNumber(out, T, number(Edges.Items(i)));
    PadToEight(out);

    // A start point whose triangle is absent (a damaged file saved without a rebuild) keeps its
    // place and is written with -1.
    Header.StartPoints = {CtmPosition(out), CtmCheckedInt32(StartPoints.Count()), static_cast<std::int16_t>(2 * S + T)};
    for (int i = 0; i < StartPoints.Count(); ++i) {
        const TCTMStartPoint* p = StartPoints.Items(i);
        WriteCTMReal(out, S, p->North - Header.OriginNorth);
        WriteCTMReal(out, S, p->East - Header.OriginEast);
        WriteCTMNumber(out, T, number(p->Triangle));
    }

    const std::streamoff endAt = out.tellp();
    out.seekp(headerAt);
    const auto bytes = Header.Encode();
    CtmWriteBytes(out, bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Leaves the stream after the tables, so that a caller can append to it.
    out.seekp(endAt);
    if (!out) throw EInOutError("Write error");
}

void TCorvaneTINModel::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInOutError("Cannot open file \"" + fileName + "\"");
    ReadFromStream(in);
    if (Name.empty()) Name = std::filesystem::path(fileName).stem().string().substr(0, 32);
}

void TCorvaneTINModel::SaveToFile(const std::string& fileName, bool rebuild, double xyPrecision, double zPrecision)
{
    if (rebuild && triangles_->Count() > 0) {
        // Neighbours come first, because the edge list asks each triangle for open sides.
        BuildNeighbours();
        BuildEdgeList();
        BuildStartPoints();
    }
    // Both must be set before writing, as ComputeHeader chooses the value sizes from them.
    XYPrecision = xyPrecision;
    ZPrecision = zPrecision;
    const std::string temp = fileName + ".tmp";
    try {
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) throw EInOutError("Cannot create file \"" + fileName + "\"");
            WriteToStream(out);
            // Closing here brings out errors of the final flush before the rename; the destructor
            // would hide them.
            out.close();
            if (!out) throw EInOutError("Write error on \"" + fileName + "\"");
        }
        std::error_code ec;
        std::filesystem::rename(temp, fileName, ec);
        if (ec) throw EInOutError("Cannot replace \"" + fileName + "\": " + ec.message());
    } catch (...) {
        std::error_code ec;
        // The error code form doesn't throw, so a failed removal can't take the place of the error
        // being passed on.
        std::filesystem::remove(temp, ec);
        throw;
    }
}

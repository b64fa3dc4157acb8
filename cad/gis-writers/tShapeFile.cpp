/*
 * Encodes shapefile headers, records and index entries, and turns vertices into the coordinates
 * they hold. The main file object drives the work: WritePoint and WritePoly build a record, widen
 * the ranges of both headers, and pass it to WriteRecord, which writes the index entry and then
 * the record. Both files must stand at their end when a record is written, and the headers are
 * written after the records, since lengths and ranges grow with each one. Lengths and offsets
 * count 16-bit words, so byte counts are halved on the way out.
 */
#include "cad/gis-writers/tShapeFile.h"

#include "cad/gis-writers/tBufferedFile.h"
#include "cad/gis-writers/tGISShapeWriter.h"
#include "cad/gis-writers/tGISVertex.h"

#include <cstring>
#include <vector>

namespace shapebytes {

// The suite's unknown real never reaches the file: an unknown measure is the format's no-data
// (any value below -1e38), an unknown coordinate or height 0 (the format has no no-data for them).
constexpr double kMeasureNoData = -1.0e39;

double StoredMeasure(double v) { return v == kNullDouble ? kMeasureNoData : v; }
double StoredCoordinate(double v) { return v == kNullDouble ? 0.0 : v; }

// Shifting an unsigned value gives the same bytes on any host and also takes negative numbers:
// 9994 is 0x270A and becomes 00 00 27 0A.
void PutBig32(unsigned char* at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    at[0] = static_cast<unsigned char>(u >> 24);
    at[1] = static_cast<unsigned char>(u >> 16);
    at[2] = static_cast<unsigned char>(u >> 8);
    at[3] = static_cast<unsigned char>(u);
}

// Lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
void PutLittle32(unsigned char* at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

void PutLittleDouble(unsigned char* at, double v)
{
    std::uint64_t u;
    // The bits are copied as they are, not converted, and memcpy does this without breaking the
    // aliasing rules.
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetBig32(const unsigned char* at)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::int32_t>((std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) |
                                     (std::uint32_t(at[2]) << 8) | std::uint32_t(at[3]));
}

std::int32_t GetLittle32(const unsigned char* at)
{
    return static_cast<std::int32_t>((std::uint32_t(at[3]) << 24) | (std::uint32_t(at[2]) << 16) |
                                     (std::uint32_t(at[1]) << 8) | std::uint32_t(at[0]));
}

double GetLittleDouble(const unsigned char* at)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | at[i];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

bool WriteBig32(tBufferedFile& file, std::int32_t v)
{
    unsigned char b[4];
    PutBig32(b, v);
    return file.Write(b, 4) == 4;
}

bool WriteLittle32(tBufferedFile& file, std::int32_t v)
{
    unsigned char b[4];
    PutLittle32(b, v);
    return file.Write(b, 4) == 4;
}

bool WriteLittleDouble(tBufferedFile& file, double v)
{
    unsigned char b[8];
    PutLittleDouble(b, v);
    return file.Write(b, 8) == 8;
}

}  // namespace shapebytes

using namespace shapebytes;

void tShapePoint::Write(tBufferedFile& file) const
{
    WriteLittleDouble(file, StoredCoordinate(x));
    WriteLittleDouble(file, StoredCoordinate(y));
    if (hasZ)
        WriteLittleDouble(file, StoredCoordinate(z));
    if (hasM)
        WriteLittleDouble(file, StoredMeasure(m));
}

void tShapeFileHeader::Encode(unsigned char* b, std::int32_t withZ) const
{
    // Clears the unused bytes 4 to 23, which no line below fills.
    std::memset(b, 0, 100);
    PutBig32(b, 9994);
    PutBig32(b + 24, fileLength);
    PutLittle32(b + 28, 1000);
    PutLittle32(b + 32, shapeType);
    // The format's order is both minimums, then both maximums for X and Y, but minimum and maximum
    // side by side for Z and M. Eight doubles from byte 36 on end exactly at byte 100.
    const double values[8] = {StoredCoordinate(xmin), StoredCoordinate(ymin), StoredCoordinate(xmax),
                              StoredCoordinate(ymax),   withZ ? StoredCoordinate(zmin) : 0.0,
                              withZ ? StoredCoordinate(zmax) : 0.0, withZ ? StoredMeasure(mmin) : 0.0,
                              withZ ? StoredMeasure(mmax) : 0.0};
    for (int i = 0; i < 8; ++i)
        PutLittleDouble(b + 36 + 8 * i, values[i]);
}

void tShapeFileHeader::Write(tBufferedFile& file, std::int32_t withZ) const
{
    unsigned char b[100];
    Encode(b, withZ);
    file.Seek(0, 0);
    file.Write(b, sizeof b);
}

std::int32_t tShapeFileHeader::Read(tBufferedFile& file)
{
    unsigned char b[100];
    file.Seek(0, 0);
    // The check comes before any assignment, so a short or foreign file leaves the header's fields
    // as they were.
    if (file.Read(b, sizeof b) != sizeof b || GetBig32(b) != 9994)
        return 0;
    fileLength = GetBig32(b + 24);
    shapeType = GetLittle32(b + 32);
    double* values[8] = {&xmin, &ymin, &xmax, &ymax, &zmin, &zmax, &mmin, &mmax};
    for (int i = 0; i < 8; ++i)
        *values[i] = GetLittleDouble(b + 36 + 8 * i);
    return 1;
}

void tShapeRecordHeader::Write(tBufferedFile& file) const
{
    WriteBig32(file, number);
    WriteBig32(file, contentLength);
}

void tShapeIndexRecord::Write(tBufferedFile& file) const
{
    WriteBig32(file, offset);
    WriteBig32(file, contentLength);
}

// The content length is set here from ContentLength, so it must match the bytes WriteContent
// produces. A point with Z and M has 36 bytes and is stored as 18 words; the 8 bytes of the record
// header are not counted.
void tShapeRecord::Write(tBufferedFile& file)
{
    header.contentLength = ContentLength() / 2;
    header.Write(file);
    WriteContent(file);
}

// Z wins over M.
std::int32_t tShapePointRecord::TypeWritten() const { return point.hasZ ? 11 : point.hasM ? 21 : shapeType; }

// 4 bytes of type and 16 of X and Y, then 8 each for Z and M.
std::int32_t tShapePointRecord::ContentLength() const { return 20 + (point.hasZ ? 8 : 0) + (point.hasM ? 8 : 0); }

void tShapePointRecord::WriteContent(tBufferedFile& file) const
{
    WriteLittle32(file, TypeWritten());
    point.Write(file);
}

std::int32_t tShapePolyRecord::TypeWritten() const
{
    // The first point speaks for the whole record, so the points of one record must agree on
    // having Z and M.
    if (points.Count() == 0)
        return shapeType;
    const tShapePoint& first = *points.At(0);
    const bool line = shapeType == 3 || shapeType == 13 || shapeType == 23;
    // Z wins over M.
    if (first.hasZ)
        return line ? 13 : 15;
    if (first.hasM)
        return line ? 23 : 25;
    return shapeType;
}

std::int32_t tShapePolyRecord::ContentLength() const
{
    // 44 is the type (4), the box (32) and the two counts (4 each). One part of 4 points with Z
    // and M takes 44 + 4 + 64 + 48 + 48 = 208 bytes.
    std::int32_t length = 44 + 4 * numberOfParts + 16 * numberOfPoints;
    if (points.Count() > 0) {
        if (points.At(0)->hasM)
            length += 16 + 8 * numberOfPoints;
        if (points.At(0)->hasZ)
            length += 16 + 8 * numberOfPoints;
    }
    return length;
}

// Fills the buffer in the format's order: type, box, counts, part start, all X and Y pairs, then
// the Z block and the M block. The buffer is sized from numberOfPoints but filled from the list's
// count, so points must enter through Add, which raises both; otherwise the writes would run past
// its end.
void tShapePolyRecord::WriteContent(tBufferedFile& file) const
{
    const std::int32_t type = TypeWritten();
    const std::int32_t n = points.Count();
    // One buffer for the record: fewer calls into the stream.
    std::vector<unsigned char> b(static_cast<std::size_t>(ContentLength()));
    unsigned char* p = b.data();
    PutLittle32(p, type), p += 4;
    for (double v : {extent.XMin(), extent.YMin(), extent.XMax(), extent.YMax()})
        PutLittleDouble(p, StoredCoordinate(v)), p += 8;
    PutLittle32(p, numberOfParts), p += 4;
    PutLittle32(p, n), p += 4;
    // The start index of the single part. Just one is written, so numberOfParts has to stay 1.
    PutLittle32(p, 0), p += 4;
    for (std::int32_t i = 0; i < n; ++i) {
        PutLittleDouble(p, StoredCoordinate(points.At(i)->x)), p += 8;
        PutLittleDouble(p, StoredCoordinate(points.At(i)->y)), p += 8;
    }
    const bool hasZ = n > 0 && points.At(0)->hasZ;
    const bool hasM = n > 0 && points.At(0)->hasM;
    if (hasZ && (type == 13 || type == 15)) {
        PutLittleDouble(p, StoredCoordinate(extent.ZMin())), p += 8;
        PutLittleDouble(p, StoredCoordinate(extent.ZMax())), p += 8;
        for (std::int32_t i = 0; i < n; ++i)
            PutLittleDouble(p, StoredCoordinate(points.At(i)->z)), p += 8;
    }
    if (hasM) {
        // The range of the known measures; no-data when none is known.
        double lo = kNullDouble, hi = kNullDouble;
        for (std::int32_t i = 0; i < n; ++i) {
            const double m = points.At(i)->m;
            if (m == kNullDouble)
                continue;
            if (lo == kNullDouble || m < lo)
                lo = m;
            if (hi == kNullDouble || m > hi)
                hi = m;
        }
        PutLittleDouble(p, StoredMeasure(lo)), p += 8;
        PutLittleDouble(p, StoredMeasure(hi)), p += 8;
        for (std::int32_t i = 0; i < n; ++i)
            PutLittleDouble(p, StoredMeasure(points.At(i)->m)), p += 8;
    }
    file.Write(b.data(), static_cast<std::size_t>(p - b.data()));
}

// Later records add to the file length read back here. The position goes to the end even when the
// header could not be read, so the caller has to look at the result.
std::int32_t tShapeIndexFile::Reopen()
{
    const std::int32_t read = header_.Read(file_);
    file_.Seek(0, 2);
    return read;
}

tShapeMainFile::tShapeMainFile(tBufferedFile& file) : file_(file), origin_(tDate(1970, 1, 1), tDuration(0.0)) {}

std::int32_t tShapeMainFile::Reopen()
{
    const std::int32_t read = header_.Read(file_);
    file_.Seek(0, 2);
    return read;
}

// A formatter of another class simply has no time measures.
bool ShapeTimeMeasures(const tGISCoordinateFormatter& formatter)
{
    const auto* shape = dynamic_cast<const tGISShapeCoordinateFormatter*>(&formatter);
    return shape && shape->TimeMeasures();
}

bool ShapeHasZ(const tGISCoordinateFormatter& formatter)
{
    // Measures bring Z with them, because the records written here carry M only in the Z types.
    // Heights therefore reach the file when just time measures are on.
    return formatter.Settings().WriteHeights || ShapeTimeMeasures(formatter);
}

// Kind 2 gives longitude as X and latitude as Y in degrees; kind 3 gives east and north in the
// coordinate units. Other kinds leave X, Y and Z null. M is independent of the kind: a time stamp
// one minute into 1970 gives 60.
tShapeXYZ ShapeCoordinates(const tGISVertex& vertex, tGISCoordinateFormatter& formatter, bool withZ)
{
    constexpr double kDegreesPerRadian = 57.29577951308232;
    const tGISCoordinateSettings& s = formatter.Settings();
    tShapeXYZ c;
    if (s.CoordinateKind == 2) {
        const tLLH llh = vertex.AsLocalLLH();
        // The null is tested before scaling, since its product would no longer be recognised as
        // null.
        c.x = llh.Longitude() == kNullDouble ? kNullDouble : llh.Longitude() * kDegreesPerRadian;
        c.y = llh.Latitude() == kNullDouble ? kNullDouble : llh.Latitude() * kDegreesPerRadian;
        if (withZ)
            c.z = LengthFromMetres(llh.Height(), static_cast<std::uint32_t>(s.HeightUnits));
    } else if (s.CoordinateKind == 3) {
        const tNEE nee = vertex.AsOrientatedNEE();
        c.x = LengthFromMetres(nee.East(), static_cast<std::uint32_t>(s.CoordinateUnits));
        c.y = LengthFromMetres(nee.North(), static_cast<std::uint32_t>(s.CoordinateUnits));
        if (withZ)
            c.z = LengthFromMetres(nee.Elevation(), static_cast<std::uint32_t>(s.HeightUnits));
    }
    if (ShapeTimeMeasures(formatter) && !vertex.TimeStamp().IsNull())
        c.m = (vertex.TimeStamp() - tTime(tDate(1970, 1, 1), tDuration(0.0))).Seconds();
    return c;
}

double ShoelaceSum(const double* x, const double* y, std::int32_t n)
{
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        // The index wraps, so the last point is joined to the first.
        const std::int32_t j = (i + 1) % n;
        sum += x[i] * y[j] - x[j] * y[i];
    }
    return sum;
}

// Collects all coordinates before it touches the list, so each return of 0 leaves the vertices as
// they were. The vertices themselves are moved, not copied, which changes the order in the
// feature's own list.
std::int32_t OrientClockwise(tGISVertexList& vertices, tGISCoordinateFormatter& formatter)
{
    const std::int32_t n = vertices.CountOf();
    if (n < 3)
        return 0;
    std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const tShapeXYZ c = ShapeCoordinates(*vertices.At(i), formatter, false);
        if (c.x == kNullDouble || c.y == kNullDouble)
            return 0;
        x[static_cast<std::size_t>(i)] = c.x, y[static_cast<std::size_t>(i)] = c.y;
    }
    // The square (0,0), (1,0), (1,1), (0,1) sums to 2, so it runs counter-clockwise and is
    // reversed. Written as a negated test, it also leaves a ring alone whose sum is zero or not a
    // number.
    if (!(ShoelaceSum(x.data(), y.data(), n) > 0.0))
        return 0;
    // Out from the last to the first and back in that order.
    tGISVertexStatsList reversed;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        tGISVertex* v = vertices.RemoveAt(i);
        reversed.Append(v);
    }
    auto* stats = dynamic_cast<tGISVertexStatsList*>(&vertices);
    while (reversed.CountOf() > 0) {
        tGISVertex* v = reversed.RemoveAt(0);
        if (stats)
            stats->Append(v);
        else
            vertices.Add(v);
    }
    return 1;
}

void tShapeMainFile::WriteRecord(tShapeRecord& record, tShapeIndexFile& index)
{
    tShapeIndexRecord entry;
    // The position must be taken before the record is written, as it points at the record header.
    // The first record starts at byte 100, hence offset 50.
    entry.offset = static_cast<std::int32_t>(file_.Position() / 2);
    entry.contentLength = record.ContentLength() / 2;
    entry.Write(index.File());
    record.Write(file_);
    // The 8 is the record header, which ContentLength leaves out: a 36-byte point adds 22 words.
    // An index entry is 8 bytes, so 4 words.
    header_.fileLength += (record.ContentLength() + 8) / 2;
    index.Header().fileLength += 4;
}

void tShapeMainFile::WritePoint(const tGISVertex& vertex, tGISCoordinateFormatter& formatter, tShapeIndexFile& index)
{
    tShapePointRecord record;
    // Record numbers start at 1 and run on over the batches.
    record.header.number = ++records_;
    const bool withZ = ShapeHasZ(formatter);
    // The Z types hold both values, so both flags go together; with heights but no time measures,
    // M stays null and is stored as no-data.
    record.point.hasZ = record.point.hasM = withZ ? 1 : 0;
    const tShapeXYZ c = ShapeCoordinates(vertex, formatter, withZ);
    record.point.x = c.x, record.point.y = c.y, record.point.z = c.z;
    // The ranges cover the values as they stand in the file (an unknown coordinate as 0).
    const double x = StoredCoordinate(c.x), y = StoredCoordinate(c.y), z = StoredCoordinate(c.z);
    for (tShapeFileHeader* h : {&header_, &index.Header()}) {
        h->WidenX(x);
        h->WidenY(y);
        if (withZ)
            h->WidenZ(z);
    }
    if (ShapeTimeMeasures(formatter)) {
        record.point.m = c.m;
        header_.WidenM(c.m);
        index.Header().WidenM(c.m);
    }
    WriteRecord(record, index);
}

void tShapeMainFile::WritePoly(tGISVertexList& vertices, tGISCoordinateFormatter& formatter, tShapeIndexFile& index,
                               std::int32_t shapeType)
{
    tShapePolyRecord record(shapeType);
    record.header.number = ++records_;
    // Done before the points are built, so that they are created in the final order.
    if (shapeType == 5 || shapeType == 15)
        OrientClockwise(vertices, formatter);
    const bool withZ = ShapeHasZ(formatter);
    const bool measures = ShapeTimeMeasures(formatter);
    for (std::int32_t i = 0; i < vertices.CountOf(); ++i) {
        auto* point = new tShapePoint(withZ ? 1 : 0, withZ ? 1 : 0);
        const tShapeXYZ c = ShapeCoordinates(*vertices.At(i), formatter, withZ);
        point->x = c.x, point->y = c.y, point->z = c.z;
        const double x = StoredCoordinate(c.x), y = StoredCoordinate(c.y), z = StoredCoordinate(c.z);
        for (tShapeFileHeader* h : {&header_, &index.Header()}) {
            h->WidenX(x);
            h->WidenY(y);
            if (withZ)
                h->WidenZ(z);
        }
        if (measures) {
            point->m = c.m;
            header_.WidenM(c.m);
            index.Header().WidenM(c.m);
        }
        // Takes the stored values, like the file ranges, so the box matches the coordinates in the
        // record.
        record.extent.IncludeXYZ(x, y, z);
        record.Add(point);
    }
    // A ring of an area ends where it starts, as readers of the format require: the first point
    // is repeated when the feature's last vertex lies elsewhere.
    if ((shapeType == 5 || shapeType == 15) && record.points.Count() > 2) {
        const tShapePoint& first = *record.points.At(0);
        const tShapePoint& last = *record.points.At(record.points.Count() - 1);
        // Only X and Y are compared, exactly, so a last vertex that differs just in height counts
        // as closed. The copy takes over Z and M as well and lies inside the box already: a
        // triangle of 3 vertices is written with 4 points.
        if (first.x != last.x || first.y != last.y) {
            auto* closing = new tShapePoint(first);
            record.Add(closing);
        }
    }
    WriteRecord(record, index);
}

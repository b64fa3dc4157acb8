#pragma once
// The bytes of a shapefile's main file (".shp") and index file (".shx"): the 100-byte file header
// (file code 9994 and the file length big-endian, version 1000, the shape type and the ranges
// little-endian), the records (an 8-byte big-endian header, then little-endian content) and the
// index entries (offset and length in 16-bit words, big-endian). Every value is written through an
// explicit codec, byte by byte.
#include "cad/dwg/tExtentBox.h"
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>

class tBufferedFile;
class tGISCoordinateFormatter;
class tGISVertex;
class tGISVertexList;

namespace shapebytes {
void PutBig32(unsigned char* at, std::int32_t v);
void PutLittle32(unsigned char* at, std::int32_t v);
void PutLittleDouble(unsigned char* at, double v);
std::int32_t GetBig32(const unsigned char* at);
std::int32_t GetLittle32(const unsigned char* at);
double GetLittleDouble(const unsigned char* at);
// Writes the bytes; false when the file took fewer.
bool WriteBig32(tBufferedFile& file, std::int32_t v);
bool WriteLittle32(tBufferedFile& file, std::int32_t v);
bool WriteLittleDouble(tBufferedFile& file, double v);
}  // namespace shapebytes

class tShapePoint {
public:
    tShapePoint(std::int32_t hasM, std::int32_t hasZ) : hasM(hasM), hasZ(hasZ) {}
    virtual ~tShapePoint() = default;
    // X, Y, then Z with Z, then M with M.
    void Write(tBufferedFile& file) const;

    std::int32_t hasM;
    std::int32_t hasZ;
    double x = kNullDouble, y = kNullDouble, z = kNullDouble, m = kNullDouble;
};

class tShapePointList : public tValueDynamicArray<tShapePoint> {
public:
    tShapePointList() : tValueDynamicArray<tShapePoint>(16) {}
    ~tShapePointList() override { DeleteAll(); }
    virtual void DeleteAll()
    {
        for (std::int32_t i = Count() - 1; i >= 0; --i)
            delete RemoveAt(i);
    }
    std::int32_t CountOf() const { return Count(); }
};

class tShapeFileHeader {
public:
    virtual ~tShapeFileHeader() = default;
    void WidenX(double v) { Widen(xmin, xmax, v); }
    void WidenY(double v) { Widen(ymin, ymax, v); }
    void WidenZ(double v) { Widen(zmin, zmax, v); }
    // An unknown measure is the format's no-data, which takes no part in the range.
    void WidenM(double v)
    {
        if (v != kNullDouble)
            Widen(mmin, mmax, v);
    }
    // The 100 bytes at offset 0; without Z the Z and M ranges are written as 0.0.
    void Write(tBufferedFile& file, std::int32_t withZ) const;
    // 1 when 100 bytes with the file code 9994 were read back.
    std::int32_t Read(tBufferedFile& file);
    // The 100 bytes.
    void Encode(unsigned char* bytes, std::int32_t withZ) const;

    std::int32_t fileLength = 50;
    std::int32_t shapeType = 0;
    double xmin = kNullDouble, xmax = kNullDouble, ymin = kNullDouble, ymax = kNullDouble;
    double zmin = kNullDouble, zmax = kNullDouble, mmin = kNullDouble, mmax = kNullDouble;

private:
    static void Widen(double& minimum, double& maximum, double v)
    {
        if (minimum == kNullDouble || !(minimum <= v))
            minimum = v;
        if (maximum == kNullDouble || v > maximum)
            maximum = v;
    }
};

class tShapeRecordHeader {
public:
    virtual ~tShapeRecordHeader() = default;
    void Write(tBufferedFile& file) const;
    std::int32_t number = 0;
    std::int32_t contentLength = 0;
};

class tShapeRecord {
public:
    explicit tShapeRecord(std::int32_t type) : shapeType(type) {}
    virtual ~tShapeRecord() = default;
    // Bytes of the content.
    virtual std::int32_t ContentLength() const = 0;
    // The header (its length set from ContentLength), then the content.
    virtual void Write(tBufferedFile& file);

    tShapeRecordHeader header;
    std::int32_t shapeType;

protected:
    virtual void WriteContent(tBufferedFile& file) const = 0;
};

class tShapePointRecord : public tShapeRecord {
public:
    tShapePointRecord() : tShapeRecord(1), point(0, 0) {}
    std::int32_t ContentLength() const override;
    // 11 with Z, else 21 with M, else the record's type.
    std::int32_t TypeWritten() const;
    tShapePoint point;

protected:
    void WriteContent(tBufferedFile& file) const override;
};

class tShapePolyRecord : public tShapeRecord {
public:
    explicit tShapePolyRecord(std::int32_t type) : tShapeRecord(type) {}
    std::int32_t ContentLength() const override;
    std::int32_t TypeWritten() const;
    void Add(tShapePoint*& point) { points.Add(point); ++numberOfPoints; }

    std::int32_t numberOfParts = 1;
    std::int32_t numberOfPoints = 0;
    tExtentBox extent;
    double mmin = kNullDouble, mmax = kNullDouble;
    tShapePointList points;

protected:
    void WriteContent(tBufferedFile& file) const override;
};

class tShapeIndexRecord {
public:
    virtual ~tShapeIndexRecord() = default;
    void Write(tBufferedFile& file) const;
    std::int32_t offset = 50;
    std::int32_t contentLength = 0;
};

class tShapeIndexFile {
public:
    explicit tShapeIndexFile(tBufferedFile& file) : file_(file) {}
    virtual ~tShapeIndexFile() = default;
    // Reads the header back and goes to the end; 1 when the header was read.
    std::int32_t Reopen();
    void WriteHeader(std::int32_t withZ) { header_.Write(file_, withZ); }
    tShapeFileHeader& Header() { return header_; }
    tBufferedFile& File() { return file_; }

private:
    tBufferedFile& file_;
    tShapeFileHeader header_;
};

// The X, Y and Z a vertex is written with under the formatter's settings (Z only with withZ);
// M is its time stamp in seconds since 1970 when time measures are on.
struct tShapeXYZ {
    double x = kNullDouble, y = kNullDouble, z = kNullDouble, m = kNullDouble;
};
tShapeXYZ ShapeCoordinates(const tGISVertex& vertex, tGISCoordinateFormatter& formatter, bool withZ);
// Whether the formatter asks for time measures, and whether a data set has Z (heights or measures).
bool ShapeTimeMeasures(const tGISCoordinateFormatter& formatter);
bool ShapeHasZ(const tGISCoordinateFormatter& formatter);
// Twice the signed area of the ring, closing segment included: negative when clockwise.
double ShoelaceSum(const double* x, const double* y, std::int32_t n);

class tShapeMainFile {
public:
    explicit tShapeMainFile(tBufferedFile& file);
    virtual ~tShapeMainFile() = default;
    std::int32_t Reopen();
    void WriteHeader(std::int32_t withZ) { header_.Write(file_, withZ); }
    // One point record of the vertex and its index entry.
    void WritePoint(const tGISVertex& vertex, tGISCoordinateFormatter& formatter, tShapeIndexFile& index);
    // One poly record of the vertices and its index entry; the vertices of an area (type 5 or 15)
    // are first put in clockwise order, and its ring is closed in the record.
    void WritePoly(tGISVertexList& vertices, tGISCoordinateFormatter& formatter, tShapeIndexFile& index,
                   std::int32_t shapeType);

    tShapeFileHeader& Header() { return header_; }
    std::int32_t RecordCount() const { return records_; }
    void SetRecordCount(std::int32_t n) { records_ = n; }

private:
    void WriteRecord(tShapeRecord& record, tShapeIndexFile& index);

    tBufferedFile& file_;
    tShapeFileHeader header_;
    std::int32_t records_ = 0;
    tTime origin_;
};

// Puts an area's vertices in clockwise order of the X and Y they are written with: reversed when
// their shoelace sum is positive. Rings of fewer than three vertices, or with a null coordinate,
// are left alone. 1 when the order was reversed.
std::int32_t OrientClockwise(tGISVertexList& vertices, tGISCoordinateFormatter& formatter);

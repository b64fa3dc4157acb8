#pragma once
// The binary grid file: a 146-byte header, rows x columns values of one type, and an optional
// value-range trailer. GridFileHeader is the header; CGridFile reads a file and interpolates values
// over a small window of nodes read on demand (through a cache of whole records of at most 256 KB,
// or the window's records when they are longer); writeGridFile writes one.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gridfile {

inline constexpr std::size_t kHeaderSize = 146;
inline constexpr char kSignature[] = "VRZ GRID FILE";

// Flag bits (offset 138).
enum : std::uint8_t {
    kFullCircle = 0x01,
    kScaled = 0x02,
    kHasMissingValue = 0x04,
    kHasNorthPoleValue = 0x08,
    kHasSouthPoleValue = 0x10,
    kPlaneGrid = 0x20,
    kColumnRecords = 0x40,
    kWgs84Based = 0x80,
};

// Interpolation method codes (offset 140) and value type codes (offset 141).
enum : std::uint8_t { kMethodBilinear = 0x02, kMethodBispline = 0x04, kMethodBiquadratic = 0x08, kMethodSmooth = 0x10 };
enum : std::uint8_t { kTypeInt8 = 0x01, kTypeInt16 = 0x02, kTypeInt32 = 0x04, kTypeFloat = 0x08, kTypeDouble = 0x10, kTypeExtended = 0x20 };

struct GridFileHeader {
    std::int16_t hasValueRange = 0;
    std::string description;  // at most 32 characters
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    double latInterval = 0, lonInterval = 0;
    std::int32_t rowCount = 0, columnCount = 0;
    double northPoleValue = 0, southPoleValue = 0, missingValue = 0, scaleDivisor = 1;
    std::int16_t interpolationPoints = 2;
    std::uint8_t flags = 0;
    std::uint8_t interpolationMethod = kMethodBilinear;
    std::uint8_t valueType = kTypeFloat;
    std::uint8_t recordOrder = 1;  // bit 0 set: ascending
    std::uint8_t valueOrder = 1;
};

// Bytes of one value of a type code; 0 for an unknown code.
int valueSizeOf(std::uint8_t valueTypeCode);
// A stored value of a type code as a double (little-endian bytes, or reversed when swapped).
// 10-byte values are 80-bit extended reals.
double decodeValue(const std::uint8_t* bytes, std::uint8_t valueTypeCode, bool swapped = false);
void encodeValue(double value, std::uint8_t valueTypeCode, std::uint8_t* bytes);
double decodeExtended80(const std::uint8_t bytes[10]);
void encodeExtended80(double value, std::uint8_t bytes[10]);

// Header to and from its 146 bytes (numbers little-endian, or reversed when swapped). Decoding does
// not judge the values; checkHeader does.
void encodeHeader(const GridFileHeader& h, std::uint8_t out[kHeaderSize]);
void decodeHeader(const std::uint8_t in[kHeaderSize], GridFileHeader& h, bool swapped = false);
bool hasSignature(const std::uint8_t in[kHeaderSize]);
// Empty when the header describes a usable grid, else the reason: counts of at least two, finite
// limits with the maximum above the minimum, a known value type.
std::string checkHeader(const GridFileHeader& h);

// Row and column counts a writer gives limits and an interval: the integer part of
// (max - min) / interval + 1, plus one when its fraction is above one half; 0 when that is not a
// number, negative or beyond the range of a count.
std::int32_t nodeCount(double minimum, double maximum, double interval);

// Writes a grid: values[row * columnCount + column], row 0 at minLat and column 0 at minLon, in the
// header's value type, record order and value order. The file is written beside its final name and
// renamed into place. A trailer is written when header.hasValueRange is 1. Empty on success, else
// the reason.
std::string writeGridFile(const std::string& path, const GridFileHeader& header, const std::vector<double>& values);

// Statuses of the value sources.
enum : std::int16_t {
    kGridOk = 0,
    kGridOpenFailed = -1,
    kGridShortRead = -2,
    kGridSeekFailed = -3,
    kGridNotGridFile = -4,
    kGridUnknownType = -6,
    kGridNoMemory = -7,
    kGridOutside = -8,
    kGridMissingValue = -9,
    kGridNoValueRange = -10,
    kGridBadHeader = -11,  // counts, limits or intervals that describe no usable grid
};

// Anything that can tell the grid value at a latitude and longitude (degrees; northing and
// easting for plane grids).
class CGridInterpolator {
public:
    virtual ~CGridInterpolator() = default;
    virtual bool Prepare() = 0;
    virtual void Release() = 0;
    virtual std::int16_t Interpolate(double& latitude, double& longitude, double& value) = 0;
    virtual std::int16_t GetValueRange(double& minimum, double& maximum) = 0;
    virtual std::int16_t ComputeValueRange(double& minimum, double& maximum) = 0;
};

class CGridFile : public CGridInterpolator {
public:
    CGridFile(const std::string& path, std::int16_t& status);
    ~CGridFile() override;
    CGridFile(const CGridFile&) = delete;
    CGridFile& operator=(const CGridFile&) = delete;

    bool Prepare() override;
    void Release() override;
    std::int16_t Interpolate(double& latitude, double& longitude, double& value) override;
    std::int16_t GetValueRange(double& minimum, double& maximum) override;
    std::int16_t ComputeValueRange(double& minimum, double& maximum) override;

    const GridFileHeader& header() const { return header_; }
    GridFileHeader& header() { return header_; }
    const std::string& fileName() const { return fileName_; }
    int interpolationMethod() const { return method_; }  // 0 bilinear, 1 biquadratic, 2 bispline
    int interpolationPoints() const { return points_; }
    int valueSize() const { return valueSize_; }
    bool rowsDescending() const { return rowsDescending_; }
    bool columnsDescending() const { return columnsDescending_; }
    // Sets the method (0, 1, 2) and the points as the properties dialog does; call Release and
    // Prepare afterwards.
    void setInterpolation(int method, int points);

    // Nearest integer of a non-negative number; a fraction of exactly 0.5 rounds down.
    static long roundHalfDown(double x);

private:
    std::int16_t loadWindow();
    bool neighbourhoodHasMissing() const;
    double bilinear() const;
    double biquadratic();
    double bispline();
    static void secondDerivatives(const double* y, int n, double* g, double* m);
    static double splineValue(const double* y, const double* m, int n, double x);
    void span(double f, int size, int count, int& first, int& last) const;
    void closeFile();

    std::string fileName_;
    GridFileHeader header_;
    std::FILE* file_ = nullptr;
    int method_ = 0;
    int points_ = 2;
    int valueSize_ = 4;
    bool rowsDescending_ = false;
    bool columnsDescending_ = false;
    int window_ = 0;  // B
    std::vector<double> windowValues_;  // B x B, row-major
    std::vector<std::uint8_t> record_;
    // Whole records read ahead: records cacheFirst_ to cacheFirst_ + cacheCount_ - 1.
    static constexpr long long kRecordCacheBytes = 256 * 1024;
    std::vector<std::uint8_t> recordCache_;
    long long cacheFirst_ = 0, cacheCount_ = 0;
    int firstColumn_ = 0, lastColumn_ = -1, firstRow_ = 0, lastRow_ = -1;
    double fx_ = 0, fy_ = 0;
    int c0_ = 0, c1_ = 0, r0_ = 0, r1_ = 0;
    std::vector<double> t_, g_, m_;
    std::vector<double> work_;
};

} // namespace gridfile

/*
 * Writes and reads a binary grid file: a fixed-size header, one value per grid node and an
 * optional 16-byte trailer with the smallest and largest value. Free functions convert numbers and
 * headers to and from bytes, and writeGridFile uses them to build a whole file in memory.
 * CGridFile checks the header in its constructor, then Interpolate turns a position into
 * fractional node coordinates, picks the nodes around it and runs one of three methods. Those
 * nodes come from a small decoded window, which loadWindow fills from a cache of raw records. Grid
 * row 0 and column 0 lie at the minimum latitude and longitude whatever the order in the file. The
 * scratch vectors and window are shared object state, so Prepare has to follow each change of
 * method.
 */
#include "geodesy/gridfile/GridFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace gridfile {

namespace {

void gfReverse(std::uint8_t* p, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(p[i], p[j]);
}

// Reads a T from any byte position. The copy avoids an unaligned access, and the bytes are
// reversed before they are taken as a T, so the source buffer stays untouched.
template <class T>
T gfGet(const std::uint8_t* p, bool swapped)
{
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, p, sizeof(T));
    if (swapped)
        gfReverse(b, sizeof(T));
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}

// Stores v in the byte order of the machine; p needs no alignment but must have room for sizeof(T)
// bytes.
template <class T>
void gfPut(std::uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

std::string gfTrim(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    std::size_t b = s.find_first_not_of(ws);
    // Text of nothing but white space gives an empty string; without this exit, b would be npos
    // and substr would throw.
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Absolute distance within which a value counts as the missing value. The writer, the window
// loader, the neighbourhood check and the range scan share it, so they agree on which nodes hold
// data.
constexpr double kGfMissingTolerance = 0.00001;

} // namespace

// Bytes one value takes in the file. 0 marks an unknown code, and checkHeader and the constructor
// rely on that to refuse the file.
int valueSizeOf(std::uint8_t code)
{
    switch (code) {
    case kTypeInt8: return 1;
    case kTypeInt16: return 2;
    case kTypeInt32: return 4;
    case kTypeFloat: return 4;
    case kTypeDouble: return 8;
    case kTypeExtended: return 10;
    default: return 0;
    }
}

// Builds a double from a little-endian 80-bit extended number: bytes 0 to 7 are the mantissa with
// its explicit leading bit, bytes 8 and 9 the exponent and the sign. Precision beyond that of a
// double is rounded away.
double decodeExtended80(const std::uint8_t b[10])
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | b[i];
    const int exponent = ((b[9] & 0x7F) << 8) | b[8];
    const bool negative = (b[9] & 0x80) != 0;
    double v;
    if (exponent == 0 && mantissa == 0)
        v = 0;
    else if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else
        v = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return negative ? -v : v;
}

// Inverse of decodeExtended80. Each finite double fits exactly, as the target has more mantissa
// bits and a wider exponent.
void encodeExtended80(double value, std::uint8_t b[10])
{
    std::memset(b, 0, 10);
    // Zero, infinity and NaN have no usable frexp result, so their bytes are set directly. signbit
    // is used for the sign because -0.0 < 0 is false.
    if (value == 0 || !std::isfinite(value)) {
        if (std::isinf(value)) {
            b[7] = 0x80;
            b[8] = 0xFF;
            b[9] = 0x7F;
        } else if (std::isnan(value)) {
            b[7] = 0xC0;
            b[8] = 0xFF;
            b[9] = 0x7F;
        }
        if (std::signbit(value))
            b[9] |= 0x80;
        return;
    }
    int e = 0;
    double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    // frexp gives a fraction in [0.5, 1), while the format counts from a leading 1, hence e - 1.
    // For 1.0, m is 0.5 and e is 1: the mantissa becomes 2^63 and the exponent 16383.
    int exponent = e - 1 + 16383;
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<std::uint8_t>(exponent & 0xFF);
    b[9] = static_cast<std::uint8_t>((exponent >> 8) & 0x7F) | (value < 0 ? 0x80 : 0);
}

// Widens one stored value to double. p must have valueSizeOf(code) readable bytes; an unknown code
// reads nothing and gives 0. Scaling and missing values are left to the callers.
double decodeValue(const std::uint8_t* p, std::uint8_t code, bool swapped)
{
    switch (code) {
    case kTypeInt8: return static_cast<std::int8_t>(p[0]);
    case kTypeInt16: return gfGet<std::int16_t>(p, swapped);
    case kTypeInt32: return gfGet<std::int32_t>(p, swapped);
    case kTypeFloat: return gfGet<float>(p, swapped);
    case kTypeDouble: return gfGet<double>(p, swapped);
    case kTypeExtended: {
        // Reversing works in place, so it is done on a copy and the caller's record stays as read.
        std::uint8_t b[10];
        std::memcpy(b, p, 10);
        if (swapped)
            gfReverse(b, 10);
        return decodeExtended80(b);
    }
    default: return 0;
    }
}

// Integer types round to the nearest whole number, halves away from zero: 2.5 is stored as 3.
// Fractions survive in such a file only if the value is scaled up first.
void encodeValue(double v, std::uint8_t code, std::uint8_t* p)
{
    switch (code) {
    case kTypeInt8: p[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(v))); break;
    case kTypeInt16: gfPut(p, static_cast<std::int16_t>(std::lround(v))); break;
    case kTypeInt32: gfPut(p, static_cast<std::int32_t>(std::lround(v))); break;
    case kTypeFloat: gfPut(p, static_cast<float>(v)); break;
    case kTypeDouble: gfPut(p, v); break;
    case kTypeExtended: encodeExtended80(v, p); break;
    default: break;
    }
}

bool hasSignature(const std::uint8_t in[kHeaderSize])
{
    // One byte longer than the 14 copied, so the text is terminated for strcmp even when the file
    // fills all of them.
    char sig[15] = {};
    std::memcpy(sig, in + 2, 14);
    return std::strcmp(sig, kSignature) == 0;
}

// Places each field at a fixed offset instead of copying the struct, so compiler padding never
// reaches the file. decodeHeader uses the same offsets, and the two must change together.
void encodeHeader(const GridFileHeader& h, std::uint8_t out[kHeaderSize])
{
    // Bytes without a field, such as 139, and the unused end of the description stay zero.
    std::memset(out, 0, kHeaderSize);
    gfPut(out, h.hasValueRange);
    std::memcpy(out + 2, kSignature, sizeof kSignature);
    // A longer description is cut to 32 bytes. One of exactly 32 has no terminator in the file,
    // which is why decodeHeader copies it into a 33-byte buffer.
    std::memcpy(out + 16, h.description.data(), std::min<std::size_t>(32, h.description.size()));
    const double d1[6] = {h.minLat, h.maxLat, h.minLon, h.maxLon, h.latInterval, h.lonInterval};
    for (int i = 0; i < 6; ++i)
        gfPut(out + 48 + 8 * i, d1[i]);
    gfPut(out + 96, h.rowCount);
    gfPut(out + 100, h.columnCount);
    const double d2[4] = {h.northPoleValue, h.southPoleValue, h.missingValue, h.scaleDivisor};
    for (int i = 0; i < 4; ++i)
        gfPut(out + 104 + 8 * i, d2[i]);
    gfPut(out + 136, h.interpolationPoints);
    out[138] = h.flags;
    out[140] = h.interpolationMethod;
    out[141] = h.valueType;
    out[142] = h.recordOrder;
    out[143] = h.valueOrder;
}

// Only unpacks: any bytes give some header, so the values must pass checkHeader before they are
// used as counts or divisors.
void decodeHeader(const std::uint8_t in[kHeaderSize], GridFileHeader& h, bool swapped)
{
    h.hasValueRange = gfGet<std::int16_t>(in, swapped);
    char desc[33] = {};
    std::memcpy(desc, in + 16, 32);
    h.description = gfTrim(desc);
    double* d1[6] = {&h.minLat, &h.maxLat, &h.minLon, &h.maxLon, &h.latInterval, &h.lonInterval};
    for (int i = 0; i < 6; ++i)
        *d1[i] = gfGet<double>(in + 48 + 8 * i, swapped);
    h.rowCount = gfGet<std::int32_t>(in + 96, swapped);
    h.columnCount = gfGet<std::int32_t>(in + 100, swapped);
    double* d2[4] = {&h.northPoleValue, &h.southPoleValue, &h.missingValue, &h.scaleDivisor};
    for (int i = 0; i < 4; ++i)
        *d2[i] = gfGet<double>(in + 104 + 8 * i, swapped);
    h.interpolationPoints = gfGet<std::int16_t>(in + 136, swapped);
    h.flags = in[138];
    h.interpolationMethod = in[140];
    h.valueType = in[141];
    h.recordOrder = in[142];
    h.valueOrder = in[143];
}

// Returns an empty string for a usable header, otherwise the reason. The intervals are not
// compared with the limits and counts; Interpolate derives the node spacing from the latter two.
std::string checkHeader(const GridFileHeader& h)
{
    // Interpolate spreads the limits over count - 1 steps, and each method needs at least two
    // nodes per direction.
    if (h.rowCount < 2 || h.columnCount < 2)
        return "a grid needs at least two rows and two columns";
    if (!std::isfinite(h.minLat) || !std::isfinite(h.maxLat) || !std::isfinite(h.minLon) || !std::isfinite(h.maxLon))
        return "the grid limits are not numbers";
    if (!(h.maxLat > h.minLat) || !(h.maxLon > h.minLon))
        return "the grid limits are empty or reversed";
    if (valueSizeOf(h.valueType) == 0)
        return "unknown value type";
    if ((h.flags & kScaled) && !(std::isfinite(h.scaleDivisor) && h.scaleDivisor != 0))
        return "the scale divisor is zero";
    return {};
}

// Number of nodes from minimum to maximum with both ends included: 0 to 10 in steps of 0.25 gives
// 40 + 1 = 41. A result that is not whole goes to the nearest count, with an exact half going
// down.
std::int32_t nodeCount(double minimum, double maximum, double interval)
{
    const double v = (maximum - minimum) / interval + 1;
    // Limits read from a file may be reversed, not numbers or far apart: no count then.
    if (!(v >= 0 && v < 2147483647.0))
        return 0;
    const double whole = std::floor(v);
    return static_cast<std::int32_t>(whole) + (v - whole > 0.5 ? 1 : 0);
}

// Expects values row by row from the minimum latitude, each row from the minimum longitude, in
// real units and with missing nodes already set to missingValue. Returns an empty string on
// success, otherwise the reason.
std::string writeGridFile(const std::string& path, const GridFileHeader& header, const std::vector<double>& values)
{
    std::string problem = checkHeader(header);
    if (!problem.empty())
        return problem;
    const std::size_t rows = header.rowCount, cols = header.columnCount;
    if (values.size() != rows * cols)
        return "the number of values does not match the header";
    const int size = valueSizeOf(header.valueType);
    const bool columnRecords = header.flags & kColumnRecords;
    // A clear lowest bit in an order field means descending. recordOrder applies to whichever
    // direction the records follow and valueOrder to the direction inside a record, so the two
    // swap roles for column records.
    const bool rowsDesc = columnRecords ? !(header.valueOrder & 1) : !(header.recordOrder & 1);
    const bool colsDesc = columnRecords ? !(header.recordOrder & 1) : !(header.valueOrder & 1);

    std::vector<std::uint8_t> bytes(kHeaderSize + rows * cols * size + (header.hasValueRange == 1 ? 16 : 0));
    encodeHeader(header, bytes.data());
    double lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t rr = rowsDesc ? rows - 1 - r : r;
            const std::size_t cc = colsDesc ? cols - 1 - c : c;
            // With 3 rows of 4, rows descending and columns ascending, node r = 0, c = 1 has rr =
            // 2 and cc = 1 and goes to index 2 * 4 + 1 = 9, in the last record.
            const std::size_t index = columnRecords ? cc * rows + rr : rr * cols + cc;
            double v = values[r * cols + c];
            // Missing nodes are written unscaled, because the readers compare the raw stored value
            // with missingValue before they divide.
            const bool missing = (header.flags & kHasMissingValue) && std::fabs(v - header.missingValue) <= kGfMissingTolerance;
            double stored = v;
            if (!missing && (header.flags & kScaled))
                stored = v * header.scaleDivisor;
            encodeValue(stored, header.valueType, bytes.data() + kHeaderSize + index * size);
            // The range covers real units, not stored ones. If no node has data, lo keeps the
            // largest double and hi its negative, so lo > hi marks an empty range.
            if (!missing) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    if (header.hasValueRange == 1) {
        gfPut(bytes.data() + bytes.size() - 16, lo);
        gfPut(bytes.data() + bytes.size() - 8, hi);
    }
    // The data goes to a temporary name beside the target and is renamed once complete, so a
    // failed write leaves an existing file as it was. The process id keeps two writing processes
    // apart.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return "cannot create " + temp;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return "cannot write " + path;
    }
    return {};
}

// ---- CGridFile --------------------------------------------------------------------------------------

long CGridFile::roundHalfDown(double x)
{
    const double whole = std::floor(x);
    return static_cast<long>(whole) + (x - whole > 0.5 ? 1 : 0);
}

// Opens and checks the file and reports through status instead of throwing for a bad file. Each
// failure closes the file, and the null file_ then makes later reads return an error status.
CGridFile::CGridFile(const std::string& path, std::int16_t& status) : fileName_(path)
{
    status = kGridOk;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        status = kGridOpenFailed;
        return;
    }
    std::uint8_t raw[kHeaderSize];
    if (std::fread(raw, 1, kHeaderSize, file_) != kHeaderSize) {
        closeFile();
        status = kGridShortRead;
        return;
    }
    if (!hasSignature(raw)) {
        closeFile();
        status = kGridNotGridFile;
        return;
    }
    decodeHeader(raw, header_);
    switch (header_.interpolationMethod) {
    case kMethodBilinear: method_ = 0; break;
    case kMethodBiquadratic: method_ = 1; break;
    case kMethodBispline: method_ = 2; break;
    case kMethodSmooth: method_ = 1; break;
    default: method_ = 0; break;
    }
    // The header's number of points matters for biquadratic and bispline; bilinear takes two nodes
    // per direction whatever the header says.
    points_ = header_.interpolationPoints;
    if (method_ == 0)
        points_ = 2;
    valueSize_ = valueSizeOf(header_.valueType);
    // checkHeader would refuse this type as well; testing it first gives the caller the more
    // precise status.
    if (valueSize_ == 0) {
        closeFile();
        status = kGridUnknownType;
        return;
    }
    if (!checkHeader(header_).empty()) {
        closeFile();
        status = kGridBadHeader;
        return;
    }
    // The values the header promises must be in the file.
    // (Counts too large to multiply promise more than any file holds.)
    long long cells = 0, needed = 0;
    // Once this check has passed, the later products of counts and value size cannot overflow. The
    // trailer is not counted, so its absence shows up only when GetValueRange reads it.
    const bool tooLarge =
        __builtin_mul_overflow(static_cast<long long>(header_.rowCount), static_cast<long long>(header_.columnCount), &cells) ||
        __builtin_mul_overflow(cells, static_cast<long long>(valueSize_), &needed) ||
        __builtin_add_overflow(needed, static_cast<long long>(kHeaderSize), &needed);
    if (tooLarge || std::fseek(file_, 0, SEEK_END) != 0 || std::ftell(file_) < needed) {
        closeFile();
        status = kGridShortRead;
        return;
    }
    const bool columnRecords = header_.flags & kColumnRecords;
    if (columnRecords) {
        columnsDescending_ = !(header_.recordOrder & 1);
        rowsDescending_ = !(header_.valueOrder & 1);
    } else {
        rowsDescending_ = !(header_.recordOrder & 1);
        columnsDescending_ = !(header_.valueOrder & 1);
    }
    // The window is at most 5 by 5 and never larger than the grid, which span needs to keep its
    // result inside.
    window_ = std::min({5, header_.columnCount, header_.rowCount});
    // A method needs at least its own number of nodes: 3 for biquadratic, 2 otherwise.
    const int least = method_ == 1 ? 3 : 2;
    if (points_ < least)
        points_ = least;
    // A grid too small for the chosen method falls back to bilinear, which works from 2 by 2
    // nodes.
    if (points_ > window_) {
        method_ = 0;
        points_ = 2;
        window_ = 2;
    }
    windowValues_.assign(static_cast<std::size_t>(window_) * window_, 0.0);
    record_.assign(static_cast<std::size_t>(window_) * valueSize_, 0);
    firstColumn_ = firstRow_ = 0;
    // A last index of -1 marks the window as empty: the nodes needed end at index 1 or higher, so
    // the first Interpolate has to load.
    lastColumn_ = lastRow_ = -1;
    if (!Prepare()) {
        closeFile();
        status = kGridNoMemory;
    }
}

CGridFile::~CGridFile() { closeFile(); }

// Clearing the pointer makes a second call harmless and is what Interpolate and the range methods
// test for.
void CGridFile::closeFile()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

// Only stores the choice. Prepare must run before the next Interpolate, since it sizes the scratch
// vectors and checks that the window holds enough nodes.
void CGridFile::setInterpolation(int method, int points)
{
    method_ = method;
    points_ = points;
}

bool CGridFile::Prepare()
{
    if (method_ == 2) {
        t_.assign(points_, 0);
        g_.assign(points_, 0);
        m_.assign(points_, 0);
    } else if (method_ == 1) {
        t_.assign(points_, 0);
    }
    work_.assign(std::max(points_, 1), 0);
    int b = std::min({window_ > 0 ? window_ : 5, header_.columnCount, header_.rowCount});
    const int least = method_ == 1 ? 3 : 2;
    if (points_ < least)
        points_ = least;
    if (b < points_) {
        method_ = 0;
        points_ = 2;
        b = 2;
    }
    // A changed window size alters the layout of windowValues_, so the old contents are dropped
    // and marked as not loaded.
    if (b != window_) {
        window_ = b;
        windowValues_.assign(static_cast<std::size_t>(window_) * window_, 0.0);
        record_.assign(static_cast<std::size_t>(window_) * valueSize_, 0);
        lastColumn_ = lastRow_ = -1;
    }
    return true;
}

// Empties the scratch vectors that biquadratic and bispline write to by index, so Prepare has to
// run again before either is used.
void CGridFile::Release()
{
    t_.clear();
    g_.clear();
    m_.clear();
}

// Picks size neighbouring nodes around position f. An odd size centres on the nearest node: size 3
// at 4.6 gives 4 to 6. An even size puts half on each side: size 2 at 4.6 gives 4 to 5. Requires
// size <= count.
void CGridFile::span(double f, int size, int count, int& first, int& last) const
{
    const int h = size / 2;
    if (size % 2) {
        first = static_cast<int>(roundHalfDown(f)) - h;
        last = static_cast<int>(roundHalfDown(f)) + h;
    } else {
        first = static_cast<int>(f) - h + 1;
        last = static_cast<int>(f) + h;
    }
    // Near an edge the span is shifted, not shortened, so the methods still get their full number
    // of nodes: size 4 at 0.2 gives -1 to 2, which becomes 0 to 3.
    if (first < 0) {
        first = 0;
        last = size - 1;
    } else if (last > count - 1) {
        last = count - 1;
        first = count - size;
    }
}

// Centres the window on fx_, fy_ and fills it with decoded, unscaled values. Being usually wider
// than the method's own span, it also serves nearby positions: at 4.6 a window of 5 covers nodes 3
// to 7, enough for a bilinear request at 6.2.
std::int16_t CGridFile::loadWindow()
{
    const int B = window_;
    span(fx_, B, header_.columnCount, firstColumn_, lastColumn_);
    span(fy_, B, header_.rowCount, firstRow_, lastRow_);
    const bool columnRecords = header_.flags & kColumnRecords;
    long long length, firstRecord, firstValue;
    if (!columnRecords) {
        length = header_.columnCount;
        // In descending order the highest row comes first in the file. With 10 rows and window
        // rows 3 to 7, the first record is 10 - 1 - 7 = 2, and records 2 to 6 hold rows 7 down to
        // 3.
        firstRecord = rowsDescending_ ? header_.rowCount - 1 - lastRow_ : firstRow_;
        firstValue = columnsDescending_ ? header_.columnCount - 1 - lastColumn_ : firstColumn_;
    } else {
        length = header_.rowCount;
        firstRecord = columnsDescending_ ? header_.columnCount - 1 - lastColumn_ : firstColumn_;
        firstValue = rowsDescending_ ? header_.rowCount - 1 - lastRow_ : firstRow_;
    }
    // The window's records come from a cache of whole records, refilled with one read of as many
    // records from the first one needed as fit in the cache's budget (at least the window's).
    const long long recordBytes = length * valueSize_;
    const long long records = columnRecords ? header_.columnCount : header_.rowCount;
    if (firstRecord < cacheFirst_ || firstRecord + B > cacheFirst_ + cacheCount_) {
        // The cache is declared empty before it is overwritten, so a failed read cannot leave
        // half-replaced records that look valid.
        cacheFirst_ = cacheCount_ = 0;
        const long long fit = std::max<long long>(B, kRecordCacheBytes / std::max<long long>(recordBytes, 1));
        const long long count = std::min(fit, records - firstRecord);
        const long long offset = static_cast<long long>(kHeaderSize) + firstRecord * recordBytes;
        try {
            recordCache_.resize(static_cast<std::size_t>(count * recordBytes));
        } catch (const std::bad_alloc&) {
            // span has already moved the window's limits, so they must be invalidated on each
            // error; otherwise the next call would take old values for the new position.
            lastColumn_ = lastRow_ = -1;
            return kGridNoMemory;
        }
        // Comparing the position reached with the 64-bit offset also catches an offset that does
        // not fit in a long.
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::ftell(file_) != offset) {
            lastColumn_ = lastRow_ = -1;
            return kGridSeekFailed;
        }
        if (std::fread(recordCache_.data(), 1, recordCache_.size(), file_) != recordCache_.size()) {
            lastColumn_ = lastRow_ = -1;
            return kGridShortRead;
        }
        cacheFirst_ = firstRecord;
        cacheCount_ = count;
    }
    for (int k = 0; k < B; ++k) {
        const std::uint8_t* record = recordCache_.data() + ((firstRecord + k - cacheFirst_) * length + firstValue) * valueSize_;
        for (int j = 0; j < B; ++j) {
            double v = decodeValue(record + j * valueSize_, header_.valueType);
            // A missing node is stored as the raw missing value and stays so: only data is scaled,
            // so that the neighbourhood check below still recognises it.
            const bool missing = (header_.flags & kHasMissingValue) && std::fabs(v - header_.missingValue) <= kGfMissingTolerance;
            if ((header_.flags & kScaled) && !missing)
                v /= header_.scaleDivisor;
            int row, col;
            if (!columnRecords) {
                // Turns file order back into ascending order: with B = 5 and descending rows, the
                // first record read (k = 0) lands in window row 4.
                row = rowsDescending_ ? B - 1 - k : k;
                col = columnsDescending_ ? B - 1 - j : j;
            } else {
                col = columnsDescending_ ? B - 1 - k : k;
                row = rowsDescending_ ? B - 1 - j : j;
            }
            windowValues_[row * B + col] = v;
        }
    }
    return kGridOk;
}

// Looks only at the nodes the method will use, not at the whole window, so a gap further away does
// not spoil the result. The limits must already lie inside the loaded window.
bool CGridFile::neighbourhoodHasMissing() const
{
    for (int r = r0_; r <= r1_; ++r)
        for (int c = c0_; c <= c1_; ++c)
            if (std::fabs(windowValues_[(r - firstRow_) * window_ + (c - firstColumn_)] - header_.missingValue) <=
                kGfMissingTolerance)
                return true;
    return false;
}

// lat and lon are changed in place: the caller gets back the snapped and wrapped position that was
// looked up. value is set for kGridOk and, to the missing value, for kGridMissingValue.
std::int16_t CGridFile::Interpolate(double& lat, double& lon, double& value)
{
    if (!file_)
        return kGridOpenFailed;
    const GridFileHeader& h = header_;
    // Snapping to a limit within 1e-10 keeps a border point from falling outside through rounding.
    if (std::fabs(lon - h.minLon) < 1e-10)
        lon = h.minLon;
    if (std::fabs(lon - h.maxLon) < 1e-10)
        lon = h.maxLon;
    if (std::fabs(lat - h.minLat) < 1e-10)
        lat = h.minLat;
    if (std::fabs(lat - h.maxLat) < 1e-10)
        lat = h.maxLat;
    if (!(h.flags & kPlaneGrid)) {
        // Shifts the longitude by full turns into the range of the grid. On a grid from 170 to
        // 190, -175 becomes 185; on one from -180 to 180, 190 becomes -170. A longitude that fits
        // neither way is refused by the next test.
        if (h.maxLon > 180 && lon < 0)
            lon += 360;
        if (lon < h.minLon)
            lon += 360;
        if (lon > h.maxLon)
            lon -= 360;
    }
    // The negated form also sends NaN coordinates to kGridOutside, as their comparisons are false.
    if (!(lon >= h.minLon && lon <= h.maxLon && lat >= h.minLat && lat <= h.maxLat))
        return kGridOutside;
    // Position in node units from 0 to columnCount - 1: with 11 columns from 0 to 10, longitude
    // 3.5 gives 3.5.
    fx_ = (h.columnCount - 1) / (h.maxLon - h.minLon) * (lon - h.minLon);
    fy_ = (h.rowCount - 1) / (h.maxLat - h.minLat) * (lat - h.minLat);
    // Limits so far apart, or so close, that the node position is no number describe no grid.
    if (!std::isfinite(fx_) || !std::isfinite(fy_))
        return kGridBadHeader;
    span(fx_, points_, h.columnCount, c0_, c1_);
    span(fy_, points_, h.rowCount, r0_, r1_);
    if (c0_ < firstColumn_ || c1_ > lastColumn_ || r0_ < firstRow_ || r1_ > lastRow_) {
        std::int16_t s = loadWindow();
        if (s != kGridOk)
            return s;
    }
    if ((h.flags & kHasMissingValue) && neighbourhoodHasMissing()) {
        value = h.missingValue;
        return kGridMissingValue;
    }
    switch (method_) {
    case 0: value = bilinear(); return kGridOk;
    case 1: value = biquadratic(); return kGridOk;
    case 2: value = bispline(); return kGridOk;
    default: return kGridUnknownType;
    }
}

// Weights the four nodes of the cell by the area opposite each. The position is taken relative to
// the window, not to c0_ and r0_.
double CGridFile::bilinear() const
{
    const int B = window_;
    const double u = fx_ - firstColumn_, v = fy_ - firstRow_;
    int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    // On the last node there is no cell to the right. With B = 5 and u = 4, i becomes 3 and a
    // becomes 1, which gives exactly the last node's value.
    i = std::clamp(i, 0, B - 2);
    j = std::clamp(j, 0, B - 2);
    const double a = u - i, b = v - j;
    auto W = [&](int r, int c) { return windowValues_[r * B + c]; };
    return (1 - a) * (1 - b) * W(j, i) + a * (1 - b) * W(j, i + 1) + a * b * W(j + 1, i + 1) + (1 - a) * b * W(j + 1, i);
}

// Interpolates along the rows first, keeps one result per row in t_, then interpolates those
// across the rows.
double CGridFile::biquadratic()
{
    const int B = window_;
    // Parabola through p[0], p[1], p[2] at t = 0, 1, 2, built from first and second differences.
    // For 0, 1, 4 and t = 1.5 it gives 0 + 1.5 + 0.375 * 2 = 2.25.
    auto Q = [](const double* p, double t) { return p[0] + t * (p[1] - p[0]) + t * (t - 1) / 2 * ((p[2] - p[1]) - (p[1] - p[0])); };
    const double t = fx_ - c0_, s = fy_ - r0_;
    for (int k = 0; k < points_; ++k)
        t_[k] = Q(&windowValues_[(r0_ + k - firstRow_) * B + (c0_ - firstColumn_)], t);
    return Q(t_.data(), s);
}

// Solves for the second derivatives m of a natural cubic spline through n values at unit spacing,
// with zero curvature at both ends. The forward pass eliminates and the backward pass substitutes,
// so m holds intermediate values until the end. For 0, 1, 0, p is 2 and m[1] = 3 * -2 / 2 = -3. g
// and m need room for n entries.
void CGridFile::secondDerivatives(const double* y, int n, double* g, double* m)
{
    g[0] = 0;
    m[0] = 0;
    for (int i = 1; i <= n - 2; ++i) {
        const double p = g[i - 1] / 2 + 2;
        g[i] = -0.5 / p;
        m[i] = (3 * (y[i + 1] - 2 * y[i] + y[i - 1]) - m[i - 1] / 2) / p;
    }
    m[n - 1] = 0;
    for (int i = n - 2; i >= 1; --i)
        m[i] = g[i] * m[i + 1] + m[i];
}

// Evaluates the spline at x, where nodes count from 1: x = 1 is y[0] and x = n is y[n - 1]. Beyond
// either end it continues in a straight line with the slope at that end.
double CGridFile::splineValue(const double* y, const double* m, int n, double x)
{
    if (x < 1)
        return y[0] + (x - 1) * (y[1] - y[0] - m[1] / 6);
    if (x > n)
        return y[n - 1] + (x - n) * (y[n - 1] - y[n - 2] + m[n - 2] / 6);
    int k = static_cast<int>(std::floor(x));
    // The last node belongs to the last interval with h = 1; k = n would read y[n], past the end.
    if (x == n)
        k = n - 1;
    const double h = x - k;
    return y[k - 1] + h * ((y[k] - y[k - 1] - m[k - 1] / 3 - m[k] / 6) + h * (m[k - 1] / 2 + h * (m[k] - m[k - 1]) / 6));
}

// Same two passes as biquadratic, with splines. The + 1 moves the position to splineValue's count
// from 1. g_ and m_ can be reused for each row, because its result is taken before the next row
// overwrites them.
double CGridFile::bispline()
{
    const int B = window_, n = points_;
    const double t = fx_ - c0_ + 1, s = fy_ - r0_ + 1;
    for (int k = 0; k < n; ++k) {
        const double* y = &windowValues_[(r0_ + k - firstRow_) * B + (c0_ - firstColumn_)];
        secondDerivatives(y, n, g_.data(), m_.data());
        t_[k] = splineValue(y, m_.data(), n, t);
    }
    secondDerivatives(t_.data(), n, g_.data(), m_.data());
    return splineValue(t_.data(), m_.data(), n, s);
}

// Reads the stored range from the trailer without scanning the values. Moving the file position
// does no harm, since loadWindow seeks before it reads.
std::int16_t CGridFile::GetValueRange(double& minimum, double& maximum)
{
    if (!header_.hasValueRange)
        return kGridNoValueRange;
    if (!file_)
        return kGridOpenFailed;
    const long long offset = static_cast<long long>(kHeaderSize) +
                             static_cast<long long>(header_.rowCount) * header_.columnCount * valueSize_;
    std::uint8_t b[16];
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
        return kGridSeekFailed;
    if (std::fread(b, 1, 16, file_) != 16)
        return kGridShortRead;
    minimum = gfGet<double>(b, false);
    maximum = gfGet<double>(b + 8, false);
    return kGridOk;
}

// Scans the whole file for the range in real units, then records it in the file, which must
// therefore be writable. If storing fails, minimum and maximum still hold the computed range
// although the status is an error. Without any data node, minimum ends up above maximum.
std::int16_t CGridFile::ComputeValueRange(double& minimum, double& maximum)
{
    if (!file_)
        return kGridOpenFailed;
    const bool columnRecords = header_.flags & kColumnRecords;
    const long long length = columnRecords ? header_.rowCount : header_.columnCount;
    const long long records = columnRecords ? header_.columnCount : header_.rowCount;
    std::vector<std::uint8_t> record;
    try {
        record.resize(static_cast<std::size_t>(length * valueSize_));
    } catch (const std::bad_alloc&) {
        return kGridNoMemory;
    }
    minimum = std::numeric_limits<double>::max();
    maximum = -std::numeric_limits<double>::max();
    if (std::fseek(file_, static_cast<long>(kHeaderSize), SEEK_SET) != 0)
        return kGridSeekFailed;
    for (long long r = 0; r < records; ++r) {
        if (std::fread(record.data(), 1, record.size(), file_) != record.size())
            return kGridShortRead;
        for (long long i = 0; i < length; ++i) {
            double v = decodeValue(record.data() + i * valueSize_, header_.valueType);
            // Tested on the raw value before the division, as missing nodes are stored unscaled.
            if ((header_.flags & kHasMissingValue) && std::fabs(v - header_.missingValue) <= kGfMissingTolerance)
                continue;
            if (header_.flags & kScaled)
                v /= header_.scaleDivisor;
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    }
    // The reading handle is given up before the file is changed through another one, so no old
    // buffered bytes remain in use.
    closeFile();
    // The range is stored in place: offset 0 and the trailer.
    std::FILE* w = std::fopen(fileName_.c_str(), "r+b");
    if (!w) {
        file_ = std::fopen(fileName_.c_str(), "rb");
        return kGridOpenFailed;
    }
    std::uint8_t flag[2];
    gfPut<std::int16_t>(flag, 1);
    std::uint8_t trailer[16];
    gfPut(trailer, minimum);
    gfPut(trailer + 8, maximum);
    const long long offset = static_cast<long long>(kHeaderSize) + length * records * valueSize_;
    // The seek leads to the end of the values, so a trailer already there is overwritten and a
    // file without one grows by 16 bytes.
    bool ok = std::fwrite(flag, 1, 2, w) == 2 && std::fseek(w, static_cast<long>(offset), SEEK_SET) == 0 &&
              std::fwrite(trailer, 1, 16, w) == 16;
    // fclose stands first so that it runs even when a write has failed.
    ok = (std::fclose(w) == 0) && ok;
    if (ok)
        header_.hasValueRange = 1;
    file_ = std::fopen(fileName_.c_str(), "rb");
    // With the file reopened, the window and the record cache are dropped, and the next
    // Interpolate reads afresh.
    lastColumn_ = lastRow_ = -1;
    cacheFirst_ = cacheCount_ = 0;
    return file_ && ok ? kGridOk : kGridOpenFailed;
}

} // namespace gridfile

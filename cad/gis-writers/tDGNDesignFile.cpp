/*
 * Turns features into DGN elements and appends them to the output file. Coordinates pass from the
 * formatter's settings through ToPlane to 32-bit integers on the design plane, then into a header
 * and body built in memory, which Emit writes in one piece. CopySeed has to come first, because
 * WriteDesignHeader later overwrites fixed offsets inside the copied seed. The origin and scale
 * must be set before any geometry, since ToPlane and WriteDesignHeader share them. out_, body_ and
 * data_ are scratch buffers reused between elements, so one object cannot build two elements at
 * once. WriteEnd comes last.
 */
#include "cad/gis-writers/tDGNDesignFile.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-export/tGISLog.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/units/tConvert.h"
#include "platform/win/CodePage.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void Put32LE(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A value already in file order, written as it lies in memory on a little-endian machine.
void PutOrdered(std::vector<unsigned char>& out, std::uint32_t v) { Put32LE(out, v); }

// Writes the high word first, each word little-endian: 1000 (0x000003E8) becomes the bytes 00 00
// E8 03.
void PutDGN32(std::vector<unsigned char>& out, std::int32_t v)
{
    std::uint32_t u = static_cast<std::uint32_t>(v);
    ToDGNInt32(u);
    PutOrdered(out, u);
}

void PutBytes(std::vector<unsigned char>& out, const std::string& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Texts of the file in CP1252, or CP437 when the settings ask for the OEM code page.
bool Ascii(const tString& text)
{
    for (const char* c = text.GetString(); *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    return true;
}

// Without settings the text goes out in CP1252, even when the export asks for OEM text elsewhere;
// the tag set names and unit labels are written that way.
std::string FileText(tGISCoordinateFormatter* settings, const tString& text)
{
    // Both code pages hold ASCII as it is.
    if (Ascii(text))
        return std::string(text.GetString());
    if (settings && settings->Settings().OemText)
        return std::string(settings->ToOutputText(text).GetString());
    return win::Utf8ToAnsiFile(std::string(text.GetString()));
}

// The leading decimal number of a text by the C library's rules for atof; 0 when there is none.
double LeadingNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0.0;
    // from_chars ignores the locale and accepts only '.' as decimal separator, which is why
    // StandardNumber runs first. It takes no leading '+', so the sign is consumed above. Text
    // after the number is ignored: "12.5 m" gives 12.5.
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

}  // namespace

// Swaps the two 16-bit halves, so 0x12345678 becomes 0x56781234. The swap is its own inverse:
// applying it twice to a value undoes it, so each value must pass through exactly once before it
// is written.
void ToDGNInt32(std::uint32_t& value) { value = (value >> 16) | (value << 16); }

void ToDGNInt32(std::int32_t& value)
{
    std::uint32_t u = static_cast<std::uint32_t>(value);
    ToDGNInt32(u);
    value = static_cast<std::int32_t>(u);
}

// Converts an IEEE double to the 8-byte VAX D format. Zero and kNullDouble both become eight zero
// bytes. Infinite, NaN, too large and too small values return false and also leave the bytes zero.
bool ToDGNDouble(double value, unsigned char bytes[8])
{
    std::memset(bytes, 0, 8);
    if (value == 0.0 || value == kNullDouble)
        return true;
    if (!std::isfinite(value))
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const std::uint32_t w0 = bits & 0xFFFF, w1 = (bits >> 16) & 0xFFFF, w2 = (bits >> 32) & 0xFFFF, w3 = (bits >> 48) & 0xFFFF;
    // IEEE biases the exponent by 1023 with a mantissa in 1..2, VAX by 128 with a mantissa in
    // 0.5..1, hence e - 1023 + 1 + 128 = e - 894. For 1.0, e is 1023, the VAX exponent 129 and the
    // first word 0x4080, written as 80 40.
    const int e = static_cast<int>((bits >> 52) & 0x7FF);
    // The VAX exponent e - 894 must lie in 1..255.
    if (e < 895 || e > 1149)
        return false;
    // The fraction grows from 52 to 55 bits, so everything moves up by three: each word takes the
    // low 13 bits of one IEEE word and the top 3 of the next. No bit is lost, and the last three
    // are zero. The most significant word comes first.
    const std::uint32_t words[4] = {(w3 & 0x8000) | (static_cast<std::uint32_t>(e - 894) << 7) | ((w3 & 0xF) << 3) | (w2 >> 13),
                                    ((w2 & 0x1FFF) << 3) | (w1 >> 13), ((w1 & 0x1FFF) << 3) | (w0 >> 13), (w0 & 0x1FFF) << 3};
    for (int i = 0; i < 4; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>((words[i] >> 8) & 0xFF);
    }
    return true;
}

// ---- elements ----------------------------------------------------------------------------------

void tDGNElementHeader::Write(std::vector<unsigned char>& out) const
{
    // The header takes 36 bytes. wordsToFollow leaves out the first 4 of them, and attributeIndex
    // counts words from byte 32, just behind its own field, to the attribute data. The masks keep
    // 6 bits of the level and 7 of the type, so level 64 would come out as 0 and the deleted bit
    // stays clear.
    out.push_back(static_cast<unsigned char>(level & 0x3F));
    out.push_back(static_cast<unsigned char>(type & 0x7F));
    Put16(out, wordsToFollow);
    for (std::uint32_t r : range)
        PutOrdered(out, r);
    Put16(out, 0);
    Put16(out, attributeIndex);
    Put16(out, (attributes & 1 ? 0x0800u : 0u) | (snappable ? 0u : 0x4000u));
    Put16(out, (1u << 3) | ((colour & 0xFFu) << 8));
}

void tDGNVertex::Write2D(std::vector<unsigned char>& out) const
{
    PutOrdered(out, static_cast<std::uint32_t>(x));
    PutOrdered(out, static_cast<std::uint32_t>(y));
}

void tDGNVertex::Write3D(std::vector<unsigned char>& out) const
{
    Write2D(out);
    PutOrdered(out, static_cast<std::uint32_t>(z));
}

// ---- tDGNDesignFile ----------------------------------------------------------------------------

tDGNDesignFile::tDGNDesignFile(tBufferedFile& output) : output_(output) {}

tDGNDesignFile::~tDGNDesignFile() = default;

// The byte count is not tested here; a failed write stays in the stream's error flag, where Commit
// and IsGood find it.
void tDGNDesignFile::Emit(const std::vector<unsigned char>& element) { output_.Write(element.data(), element.size()); }

// Reads the whole seed and checks it before writing, so a wrong or short seed leaves the output
// untouched. Bytes beyond the expected size are not read.
bool tDGNDesignFile::CopySeed(tBufferedFile& seed, std::int32_t kind)
{
    if (kind != kSeed2D && kind != kSeed3D)
        return false;
    const std::size_t size = kind == kSeed2D ? kSeedBytes2D : kSeedBytes3D;
    std::vector<unsigned char> bytes(size);
    std::size_t got = 0;
    // One Read may return less than asked for, so it repeats until the size is reached or nothing
    // more comes.
    while (got < size) {
        const std::size_t n = seed.Read(bytes.data() + got, size - got);
        if (n == 0)
            break;
        got += n;
    }
    // A design header element (level 8, type 9, 766 words) must come first.
    if (got < size || bytes[0] != 0x08 || bytes[1] != 0x09 || bytes[2] != 0xFE || bytes[3] != 0x02)
        return false;
    Emit(bytes);
    return true;
}

// Places the origin from the plane's lower corner: the output coordinate -x falls on -2^31, the
// lowest plane value. With scale 1000 the corner is 2147483.648, so x = 0 makes origin_[0]
// 2147483.648 and the coordinate 0 lands on -2147483648. A zero scale skips the division.
void tDGNDesignFile::SetGlobalOrigin(std::int32_t scale, double x, double y, double z)
{
    scale_ = scale;
    const double corner = scale ? 2147483648.0 / scale : 0.0;
    origin_[0] = corner - x;
    origin_[1] = corner - y;
    origin_[2] = corner - z;
}

// Takes the origin directly: the output coordinate x, y, z falls on plane value 0.
void tDGNDesignFile::SetOrigin(std::int32_t scale, double x, double y, double z)
{
    scale_ = scale;
    origin_[0] = x;
    origin_[1] = y;
    origin_[2] = z;
}

// Fills xyz as east or longitude, north or latitude, then height, in the output units. Missing
// parts stay kNullDouble so that ToPlane can recognise them. For any other CoordinateKind xyz is
// left as the caller set it; the callers preset kNullDouble, so ToPlane then refuses the feature.
void tDGNDesignFile::ToOutputCoordinates(const tGISCoordinateFormatter& settings, const tTolvarWorldCoord& coord, double xyz[3])
{
    const tGISCoordinateSettings& s = settings.Settings();
    // The null marker must not pass through the unit conversion, or it would come out as an
    // ordinary number.
    const auto length = [](double metres, std::int32_t unit) {
        return metres == kNullDouble ? kNullDouble : LengthFromMetres(metres, static_cast<std::uint32_t>(unit));
    };
    if (s.CoordinateKind == 2) {
        constexpr double kDegrees = 57.29577951308232;
        const tLLH llh = coord.AsLocalLLH();
        xyz[0] = llh.Longitude() == kNullDouble ? kNullDouble : llh.Longitude() * kDegrees;
        xyz[1] = llh.Latitude() == kNullDouble ? kNullDouble : llh.Latitude() * kDegrees;
        xyz[2] = length(llh.Height(), s.HeightUnits);
    } else if (s.CoordinateKind == 3) {
        const tNEE nee = coord.AsOrientatedNEE();
        xyz[0] = length(nee.East(), s.CoordinateUnits);
        xyz[1] = length(nee.North(), s.CoordinateUnits);
        xyz[2] = length(nee.Elevation(), s.HeightUnits);
    }
}

// Computes (value - origin) * scale, rounded: 12.345 with origin 10 and scale 1000 gives 2345.
// False means the value is missing or off the 32-bit plane; a missing height is the exception and
// gets a value.
bool tDGNDesignFile::ToPlane(double value, int axis, std::int32_t& out) const
{
    if (value == kNullDouble) {
        // A missing height lies on the origin's plane.
        if (axis == 2) {
            // This is the plane value of height 0: with origin 5 and scale 100 it is -500.
            out = static_cast<std::int32_t>(std::lround(-origin_[2] * scale_));
            return std::fabs(-origin_[2] * scale_) < 2147483647.0;
        }
        return false;
    }
    const double v = std::round((value - origin_[axis]) * scale_);
    // Written as a negated test so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Flipping the sign bit adds 2^31, so the stored ranges sort correctly as unsigned numbers: -2^31
// becomes 0, -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000. The word swap has to follow the flip,
// since it moves the sign bit.
void tDGNDesignFile::EncodeRange(const std::int32_t low[3], const std::int32_t high[3], std::uint32_t out[6])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint32_t>(low[i]) ^ 0x80000000u;
        out[i + 3] = static_cast<std::uint32_t>(high[i]) ^ 0x80000000u;
    }
    for (int i = 0; i < 6; ++i)
        ToDGNInt32(out[i]);
}

// Appends 8 bytes, which the callers count in wordsToFollow and to which attributeIndex points.
// The identifier is plain little-endian, without the word swap used for coordinates.
void tDGNDesignFile::AppendLinkage(std::vector<unsigned char>& out, std::uint32_t identifier)
{
    for (unsigned char b : {0x03, 0x10, 0x2F, 0x7D})
        out.push_back(b);
    Put32LE(out, identifier);
}

namespace {

// Plane coordinates in native word order, so that minimum and maximum can still be taken; the swap
// is done on copies.
struct PlanePoint {
    std::int32_t v[3];
};

}  // namespace

// Writes the point as a line element of zero length, both ends at the same vertex. Returns false
// with nothing written when a coordinate does not fit.
bool tDGNDesignFile::WritePoint(const tGISFeature& feature, const tGISCoordinateFormatter& settings, std::uint16_t level,
                                std::uint16_t colour, std::uint32_t identifier, std::int32_t snappable)
{
    const bool three = settings.Settings().WriteHeights != 0;
    double xyz[3] = {kNullDouble, kNullDouble, kNullDouble};
    ToOutputCoordinates(settings, feature.ReferenceVertex(), xyz);
    PlanePoint p{{0, 0, 0}};
    for (int a = 0; a < (three ? 3 : 2); ++a)
        if (!ToPlane(xyz[a], a, p.v[a]))
            return false;
    tDGNElementHeader header;
    header.type = 3;
    header.attributes = 1;
    header.level = level;
    header.colour = colour;
    header.snappable = snappable;
    // In 2D the element has 36 header, 16 vertex and 8 linkage bytes, 60 in all; (60 - 4) / 2 = 28
    // words. The linkage starts at byte 52, so its index is (52 - 32) / 2 = 10. Heights add 8
    // bytes, or 4 words, to both.
    header.wordsToFollow = three ? 32 : 28;
    header.attributeIndex = three ? 14 : 10;
    EncodeRange(p.v, p.v, header.range);
    std::vector<unsigned char>& out = out_;
    out.clear();
    header.Write(out);
    std::int32_t ordered[3] = {p.v[0], p.v[1], p.v[2]};
    for (std::int32_t& v : ordered)
        ToDGNInt32(v);
    const tDGNVertex vertex(ordered[0], ordered[1], ordered[2]);
    for (int end = 0; end < 2; ++end)
        three ? vertex.Write3D(out) : vertex.Write2D(out);
    AppendLinkage(out, identifier);
    Emit(out);
    return true;
}

// Writes one line string, or several that join end to end when there are too many vertices.
// counter goes up before each element and ends as the identifier of the last one written;
// featureIdentifier appears just in the log message. An empty list succeeds without output.
bool tDGNDesignFile::WriteLineStrings(const tGISVertexList& vertices, const tGISCoordinateFormatter& settings, std::uint16_t level,
                                      std::uint16_t colour, std::uint32_t& counter, const tString& definitionName,
                                      std::uint32_t featureIdentifier, std::int32_t snappable)
{
    const bool three = settings.Settings().WriteHeights != 0;
    const std::size_t n = static_cast<std::size_t>(vertices.Count());
    if (n == 0)
        return true;
    // Every vertex on the plane first, so that nothing is written of a line that does not fit.
    std::vector<PlanePoint> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        double xyz[3] = {kNullDouble, kNullDouble, kNullDouble};
        ToOutputCoordinates(settings, *vertices.At(static_cast<std::int32_t>(i)), xyz);
        points[i] = PlanePoint{{0, 0, 0}};
        for (int a = 0; a < (three ? 3 : 2); ++a)
            if (!ToPlane(xyz[a], a, points[i].v[a]))
                return false;
    }
    // Neighbouring elements share a vertex so that the line has no gap, hence n - 1 segments at
    // 100 per element, rounded up. A split line of 250 vertices gives (249 + 99) / 100 = 3
    // elements with the vertices 0..100, 100..200 and 200..249.
    const std::size_t elements = n <= kMaxLineVertices ? 1 : (n - 1 + 99) / 100;
    if (elements > 1) {
        const tString text = tString(LoadStr(kDGNLineSplit))
                                 .Replace("^1", definitionName.GetString())
                                 .Replace("^2", std::to_string(featureIdentifier).c_str());
        LogGISMessage(CurrentTime(), 2, 0, "%s", text.GetString());
    }
    for (std::size_t k = 0; k < elements; ++k) {
        const std::size_t first = elements == 1 ? 0 : 100 * k;
        const std::size_t last = elements == 1 ? n - 1 : std::min(100 * k + 100, n - 1);
        const std::size_t count = last - first + 1;
        std::int32_t low[3] = {2147483647, 2147483647, 2147483647};
        std::int32_t high[3] = {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1};
        ++counter;
        std::vector<unsigned char>& body = body_;
        body.clear();
        for (std::size_t i = first; i <= last; ++i) {
            std::int32_t v[3] = {points[i].v[0], points[i].v[1], points[i].v[2]};
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], v[a]);
                high[a] = std::max(high[a], v[a]);
                // Swapped after the range has been updated, because a swapped value no longer
                // compares as a number.
                ToDGNInt32(v[a]);
            }
            const tDGNVertex vertex(v[0], v[1], v[2]);
            three ? vertex.Write3D(body) : vertex.Write2D(body);
        }
        if (!three)
            low[2] = high[2] = 0;
        tDGNElementHeader header;
        header.type = 4;
        header.attributes = 1;
        header.level = level;
        header.colour = colour;
        header.snappable = snappable;
        // 36 header, 2 count, 8 or 12 per vertex and 8 linkage bytes, less the first 4, in words.
        // 101 vertices with heights give 21 + 606 = 627.
        header.wordsToFollow = static_cast<std::uint16_t>((three ? 21 + 6 * count : 21 + 4 * count));
        header.attributeIndex = static_cast<std::uint16_t>((three ? 3 + 6 * count : 3 + 4 * count));
        EncodeRange(low, high, header.range);
        std::vector<unsigned char>& out = out_;
        out.clear();
        header.Write(out);
        Put16(out, static_cast<std::uint32_t>(count));
        out.insert(out.end(), body.begin(), body.end());
        AppendLinkage(out, counter);
        Emit(out);
    }
    return true;
}

// Writes the definition's attributes as one tag set element. Returns an empty optional on success
// and otherwise the message text. number goes into the linkage; tag values name their set by the
// tagSet passed to WriteTagValues.
tOptionalString tDGNDesignFile::WriteTagSet(const tGISFeatureDefn& definition, std::uint16_t number)
{
    const tGISAttributeDefnList& attributes = definition.Definitions();
    if (attributes.Count() > 65535)
        return tOptionalString(tString(LoadStr(kDGNTooManyTags)));
    std::vector<unsigned char> body;
    Put16(body, 1);
    Put16(body, 0x0F81);
    Put32LE(body, 0);
    Put16(body, static_cast<std::uint32_t>(attributes.Count()));
    Put16(body, 3);
    const std::size_t from = body.size();
    PutBytes(body, FileText(nullptr, definition.Name()));
    Put16(body, 0);
    for (std::int32_t i = 0; i < attributes.Count(); ++i) {
        const tGISAttributeDefn& d = *attributes.At(i);
        PutBytes(body, FileText(nullptr, d.Name()));
        body.push_back(0);
        // Tags are numbered from 1 by their position in the definition. WriteTagValues writes the
        // same i + 1, so both must see the attributes in the same order.
        Put16(body, static_cast<std::uint32_t>(i + 1));
        body.push_back(0);
        const bool real = d.TypeID() == tGISAttributeDefn::kReal;
        Put16(body, real ? 4 : 1);
        for (unsigned char b : {0x00, 0x00, 0x01, 0x00, 0x00})
            body.push_back(b);
        // Zeros for the default value: 8 bytes for a real, or a lone terminator for an empty text.
        body.insert(body.end(), real ? 8 : 1, 0);
    }
    Put16(body, 0);
    const std::size_t counted = body.size() - from;
    // Element sizes are counted in words, so the body must have an even length. The 12 bytes
    // before from are even already; a counted length of 37 gets one zero and 38 gets two.
    body.insert(body.end(), counted % 2 == 0 ? 2 : 1, 0);
    tDGNElementHeader header;
    header.type = 66;
    header.level = 24;
    header.attributes = 1;
    header.snappable = 0;
    // The whole design plane in the flipped form of EncodeRange: 0 is the lowest value and
    // 0xFFFFFFFF the highest. Both halves of each are equal, so no word swap is needed.
    for (int i = 0; i < 3; ++i) {
        header.range[i] = 0;
        header.range[i + 3] = 0xFFFFFFFFu;
    }
    const std::size_t length = 36 + body.size() + 8;
    header.wordsToFollow = static_cast<std::uint16_t>((length - 4) / 2);
    header.attributeIndex = static_cast<std::uint16_t>(header.wordsToFollow - 18);
    std::vector<unsigned char> out;
    header.Write(out);
    out.insert(out.end(), body.begin(), body.end());
    AppendLinkage(out, number);
    Emit(out);
    return tOptionalString();
}

// Writes one tag element per attribute, tied to the element whose linkage identifier is target. A
// missing value becomes 0 or an empty text. When a real cannot be represented the message is
// returned at once; tags written before it stay in the file and counter covers just those.
tOptionalString tDGNDesignFile::WriteTagValues(tGISCoordinateFormatter& settings, const tGISFeature& feature,
                                               std::uint32_t& counter, std::uint32_t target, std::uint16_t tagSet)
{
    const tGISAttributeDefnList& attributes = feature.Definition()->Definitions();
    const tGISAttributeList& values = feature.Values();
    for (std::int32_t i = 0; i < values.Count() && i < attributes.Count(); ++i) {
        const tGISAttributeDefn* d = attributes.At(i);
        // Looked up by definition, so the values may be stored in another order than the
        // attributes.
        const tGISAttributeValue* value = values.FindByDefinition(d);
        const bool real = d->TypeID() == tGISAttributeDefn::kReal;
        std::vector<unsigned char>& data = data_;
        data.clear();
        std::uint32_t valueLength;
        if (real) {
            tString text = value ? value->AsString() : tString();
            if (!Ascii(text))
                text = settings.ToOutputText(text);
            const double number = LeadingNumber(StandardNumber(*d, text));
            unsigned char bytes[8];
            if (!ToDGNDouble(number, bytes))
                return tOptionalString(tString(LoadStr(kDGNRealRange)));
            data.assign(bytes, bytes + 8);
            valueLength = 8;
        } else {
            std::string text = value ? FileText(&settings, value->AsString()) : std::string();
            // Keeps the length with its terminator, at most 65534, within the 16-bit field written
            // below.
            if (text.size() > 65533)
                text.resize(65533);
            valueLength = static_cast<std::uint32_t>(text.size() + 1);
            PutBytes(data, text);
            // One or two zeros end the text and make the data even. "Oak" has valueLength 4 and 4
            // data bytes; a text of 4 bytes has valueLength 5 and 6 data bytes.
            data.insert(data.end(), text.size() % 2 ? 1 : 2, 0);
        }
        ++counter;
        std::vector<unsigned char>& body = body_;
        body.clear();
        Put32LE(body, counter);
        Put16(body, 3);
        Put16(body, 13);
        Put32LE(body, target);
        Put32LE(body, 0);
        Put16(body, 1);
        Put16(body, 0x0100);
        body.insert(body.end(), 12, 0);
        Put16(body, tagSet);
        Put16(body, 0);
        Put16(body, static_cast<std::uint32_t>(i + 1));
        Put16(body, real ? 4 : 1);
        body.insert(body.end(), 32, 0);
        for (std::uint32_t w : {0xDCD5u, 0x0032u, 0xDCD5u, 0x0032u})
            Put16(body, w);
        body.insert(body.end(), 28, 0);
        body.push_back(3);
        body.push_back(7);
        body.insert(body.end(), 4, 0);
        Put16(body, valueLength);
        Put16(body, 0);
        body.insert(body.end(), data.begin(), data.end());
        tDGNElementHeader header;
        header.type = 37;
        header.level = 1;
        header.attributes = 0;
        header.snappable = 0;
        const std::size_t length = 36 + body.size();
        header.wordsToFollow = static_cast<std::uint16_t>((length - 4) / 2);
        // Tags carry no linkage, so the index points just past the end of the element. A real has
        // 36 + 118 + 8 = 162 bytes, thus 79 words to follow and index 65.
        header.attributeIndex = static_cast<std::uint16_t>(header.wordsToFollow - 14);
        std::vector<unsigned char>& out = out_;
        out.clear();
        header.Write(out);
        out.insert(out.end(), body.begin(), body.end());
        Emit(out);
    }
    return tOptionalString();
}

// Rewrites a formatted number with '.' as decimal separator and no grouping, ready for
// LeadingNumber. The separators are cached by the definition's address, so a definition must not
// be destroyed and replaced by another at that address while this object is in use.
std::string tDGNDesignFile::StandardNumber(const tGISAttributeDefn& definition, const tString& text)
{
    const auto* real = static_cast<const tGISRealAttributeDefn*>(definition.IsKindOf(tGISAttributeDefn::kReal));
    if (!real)
        return std::string(tConvert::UserToStandardPunctuation(text).GetString());
    auto known = punctuation_.find(&definition);
    if (known == punctuation_.end())
        known = punctuation_
                    .emplace(&definition, std::make_pair(std::string(real->Converter().GetDecimalSeparator().GetString()),
                                                         std::string(real->Converter().GetGroupingSeparator().GetString())))
                    .first;
    const std::string& decimal = known->second.first;
    const std::string& grouping = known->second.second;
    std::string out = text.GetString();
    // Grouping goes before the decimal separator is replaced: "1.234,5" becomes "1234,5" and then
    // "1234.5". In the other order the new point would be removed too. An empty separator must be
    // skipped, since find would match it forever.
    if (!grouping.empty())
        for (std::size_t at = out.find(grouping); at != std::string::npos; at = out.find(grouping, at))
            out.erase(at, grouping.size());
    if (!decimal.empty()) {
        const std::size_t at = out.find(decimal);
        if (at != std::string::npos)
            out.replace(at, decimal.size(), ".");
    }
    return out;
}

// Overwrites the origin, unit labels and unit counts inside the seed's 1536-byte header element.
// The output must not be open in an append mode, where writes go to the end of the file whatever
// the seek.
void tDGNDesignFile::WriteDesignHeader()
{
    std::vector<unsigned char> origin;
    for (int a = 0; a < 3; ++a) {
        unsigned char bytes[8];
        // The origin is stored in plane units with its sign reversed: origin 5 at scale 100 gives
        // -500.
        ToDGNDouble(-(origin_[a] * scale_), bytes);
        origin.insert(origin.end(), bytes, bytes + 8);
    }
    output_.Seek(1240, 0);
    Emit(origin);
    std::vector<unsigned char> labels;
    for (const tString* label : {&masterUnits_, &subUnits_}) {
        const std::string text = FileText(nullptr, *label);
        // Each label has exactly two bytes: longer texts are cut and shorter ones filled with
        // zeros, so "m" becomes 6D 00.
        for (std::size_t i = 0; i < 2; ++i)
            labels.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
    output_.Seek(1120, 0);
    Emit(labels);
    std::vector<unsigned char> units;
    PutDGN32(units, subPerMaster_);
    PutDGN32(units, scale_);
    output_.Seek(1112, 0);
    Emit(units);
    // Back to the end, so that whatever is written next follows the elements instead of
    // overwriting the header.
    output_.Seek(0, 2);
}

// Writes the end-of-design marker. No element may follow it, and the stream must stand at the end
// of the file, where WriteDesignHeader leaves it.
void tDGNDesignFile::WriteEnd()
{
    std::vector<unsigned char> end;
    Put16(end, 0xFFFF);
    Emit(end);
}

#pragma once
// The design file element format the DGN export writes: 16-bit words low byte first, 32-bit
// design-plane integers high word first, VAX D reals, and the elements of the export (points as
// zero-length lines, line strings of at most 101 vertices, tag set definitions and tag values)
// after the seed design file's first bytes, with the export's units, scale and global origin put
// into the seed's design header at the end.
#include "cad/gis-writers/tGISFormatWriter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class tBufferedFile;
class tGISAttributeDefn;
class tGISAttributeList;
class tGISFeature;
class tGISFeatureDefn;
class tGISVertexList;
class tTolvarWorldCoord;

// The 32-bit value in the file's integer order (b0 b1 b2 b3 become b2 b3 b0 b1); applying it
// twice restores the value.
void ToDGNInt32(std::uint32_t& value);
void ToDGNInt32(std::int32_t& value);
// The VAX D bytes of the real. 0 and the null real are eight zero bytes; a magnitude outside the
// format's range (about 2.9e-39 to 1.7e38), an infinity or a NaN gives zero bytes and false.
bool ToDGNDouble(double value, unsigned char bytes[8]);

// The display header of an element; the range is already biased and in file order.
class tDGNElementHeader {
public:
    tDGNElementHeader() = default;
    virtual ~tDGNElementHeader() = default;
    // The 36 header bytes appended to the element.
    void Write(std::vector<unsigned char>& out) const;

    std::uint16_t type = 3;
    std::uint16_t attributes = 0;
    std::uint16_t wordsToFollow = 0;
    std::uint32_t range[6] = {0, 0, 0, 0, 0, 0};
    std::uint16_t attributeIndex = 0;
    std::uint16_t colour = 0;
    std::uint16_t level = 0;
    std::int32_t snappable = 0;
};

// A vertex already in file order.
class tDGNVertex {
public:
    tDGNVertex() = default;
    tDGNVertex(std::int32_t x, std::int32_t y, std::int32_t z) : x(x), y(y), z(z) {}
    virtual ~tDGNVertex() = default;
    void Write2D(std::vector<unsigned char>& out) const;
    void Write3D(std::vector<unsigned char>& out) const;

    std::int32_t x = 0, y = 0, z = 0;
};

class tDGNDesignFile {
public:
    // Kinds of seed: 2D and 3D.
    enum { kSeed2D = 1, kSeed3D = 2 };
    static constexpr std::size_t kSeedBytes2D = 12288;
    static constexpr std::size_t kSeedBytes3D = 14336;
    static constexpr std::size_t kMaxLineVertices = 101;

    // The output file is not owned.
    explicit tDGNDesignFile(tBufferedFile& output);
    virtual ~tDGNDesignFile();
    tDGNDesignFile(const tDGNDesignFile&) = delete;
    tDGNDesignFile& operator=(const tDGNDesignFile&) = delete;

    // Copies the seed's first 12288 (2D) or 14336 (3D) bytes; false when the seed is shorter or
    // does not begin with a design header, or another kind is given.
    bool CopySeed(tBufferedFile& seed, std::int32_t kind);
    void SetMasterUnits(const tString& label) { masterUnits_ = label; }
    void SetSubUnits(const tString& label) { subUnits_ = label; }
    void SetSubUnitsPerMaster(std::int32_t n) { subPerMaster_ = n; }
    // Output coordinate 0 lies the global origin from the design plane's low corner.
    void SetGlobalOrigin(std::int32_t scale, double x, double y, double z);
    void SetOrigin(std::int32_t scale, double x, double y, double z);
    // x, y, z in output units: longitude and latitude in degrees and the height (kind 2), easting,
    // northing and elevation (kind 3); other kinds leave the output unchanged.
    static void ToOutputCoordinates(const tGISCoordinateFormatter& settings, const tTolvarWorldCoord& coord, double xyz[3]);
    // The design-plane integer of an output value on an axis, rounded to nearest; false when it
    // lies beyond the 32-bit plane or is null.
    bool ToPlane(double value, int axis, std::int32_t& out) const;
    // The six range values biased by 2^31 and in file order.
    static void EncodeRange(const std::int32_t low[3], const std::int32_t high[3], std::uint32_t out[6]);

    // One point element; false, with nothing written, when the point lies beyond the plane.
    bool WritePoint(const tGISFeature& feature, const tGISCoordinateFormatter& settings, std::uint16_t level,
                    std::uint16_t colour, std::uint32_t identifier, std::int32_t snappable);
    // Line string elements of at most 101 vertices, consecutive ones sharing their joining
    // vertex; the counter advances once per element, which takes its new value. More than one
    // element logs text 229. False, with nothing written, when a vertex lies beyond the plane.
    bool WriteLineStrings(const tGISVertexList& vertices, const tGISCoordinateFormatter& settings, std::uint16_t level,
                          std::uint16_t colour, std::uint32_t& counter, const tString& definitionName,
                          std::uint32_t featureIdentifier, std::int32_t snappable);
    // The tag set definition of the feature class; an error for more than 65535 tags.
    tOptionalString WriteTagSet(const tGISFeatureDefn& definition, std::uint16_t number);
    // One tag value element per value, each naming the target element; the counter advances once
    // per element. An error for a real outside the file's range.
    tOptionalString WriteTagValues(tGISCoordinateFormatter& settings, const tGISFeature& feature, std::uint32_t& counter,
                                   std::uint32_t target, std::uint16_t tagSet);
    // Units, scale and global origin into the design header, then back to the end of the file.
    void WriteDesignHeader();
    // The end-of-design word.
    void WriteEnd();

    std::int32_t Scale() const { return scale_; }
    const double* Origin() const { return origin_; }

    // A real's text in standard form: the grouping separators of the converter that wrote it
    // removed and its first decimal separator as "." (tConvert::UserToStandardPunctuation with
    // that converter's punctuation, which is read once per definition and batch).
    std::string StandardNumber(const tGISAttributeDefn& definition, const tString& text);
    // Forgets the punctuation read, for a new batch.
    void ForgetPunctuation() { punctuation_.clear(); }

    // The 8 bytes of the tag linkage naming the element: low word, then high word.
    static void AppendLinkage(std::vector<unsigned char>& out, std::uint32_t identifier);

private:
    void Emit(const std::vector<unsigned char>& element);

    tBufferedFile& output_;
    std::int32_t scale_ = 0;
    std::int32_t subPerMaster_ = 0;
    tString masterUnits_;
    tString subUnits_;
    double origin_[3] = {0.0, 0.0, 0.0};
    std::unordered_map<const tGISAttributeDefn*, std::pair<std::string, std::string>> punctuation_;
    // Element buffers kept from one element to the next.
    std::vector<unsigned char> out_, body_, data_;
};

// Texts of the design file export: a line split into several elements (^1 the class, ^2 the
// feature), data beyond the design plane, an unknown kind of class, a real outside the file's
// range, a class with too many attributes, a seed that is not one, and a scale of 0.
enum : unsigned {
    kDGNLineSplit = 229,
    kDGNBeyondPlane = 1584,
    kDGNUnknownKind = 50087,
    kDGNRealRange = 55150,
    kDGNTooManyTags = 55151,
    kDGNBadSeed = 55152,
    kDGNNoScale = 55153
};

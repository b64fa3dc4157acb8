#pragma once
// The packed records of the road model as they lie in the record tables and road files: little
// endian, no padding. Fields not named here belong to the alignment editor and are kept as bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "road records are little endian");

#pragma pack(push, 1)

struct TRecPoint {  // north, east
    double north;
    double east;
};

struct TRecPoint3 {  // chainage, a second value, level
    double chainage;
    double second;
    double level;
};

// One horizontal IP of an alignment.
struct HorizIPRecord {
    std::int16_t next;           // 0: last
    std::int16_t prev;           // 0: first
    std::int32_t tsId, stId, scId, csId, centreId;  // point entities of the plan model
    std::uint8_t res24[2];
    std::int16_t sequence;       // 0 for the first IP of the alignment
    std::uint8_t res28[5];
    double north;                // 33
    double east;                 // 41
    double middleStation;        // 49: station of the middle of the arc
    std::uint8_t curveFlag;      // 57
    double entryBearing;         // 58
    double exitBearing;          // 66
    double deflection;           // 74: > 0 turns right
    std::uint8_t curveType;      // 82: 0 arc, 1 spiral-arc-spiral, 2 spiral-spiral, 3 angle point
    std::uint8_t spiralType;     // 83
    double radius;               // 84
    double entryTangent;         // 92: IP to TS
    double exitTangent;          // 100: IP to ST
    double entrySpiral;          // 108
    double exitSpiral;           // 116
    double entryOuterRadius;     // 124: null for a spiral from a tangent
    double exitOuterRadius;      // 132
    double arcLength;            // 140
    TRecPoint ts;                // 148
    TRecPoint st;                // 164
    TRecPoint sc;                // 180
    TRecPoint cs;                // 196
    TRecPoint centre;            // 212
    std::uint8_t res228[70];
};
static_assert(sizeof(HorizIPRecord) == 298);
static_assert(offsetof(HorizIPRecord, tsId) == 4 && offsetof(HorizIPRecord, centreId) == 20);
static_assert(offsetof(HorizIPRecord, sequence) == 26 && offsetof(HorizIPRecord, north) == 33);
static_assert(offsetof(HorizIPRecord, east) == 41 && offsetof(HorizIPRecord, middleStation) == 49);
static_assert(offsetof(HorizIPRecord, curveFlag) == 57 && offsetof(HorizIPRecord, entryBearing) == 58);
static_assert(offsetof(HorizIPRecord, exitBearing) == 66 && offsetof(HorizIPRecord, deflection) == 74);
static_assert(offsetof(HorizIPRecord, curveType) == 82 && offsetof(HorizIPRecord, spiralType) == 83);
static_assert(offsetof(HorizIPRecord, radius) == 84 && offsetof(HorizIPRecord, entryTangent) == 92);
static_assert(offsetof(HorizIPRecord, exitTangent) == 100 && offsetof(HorizIPRecord, entrySpiral) == 108);
static_assert(offsetof(HorizIPRecord, exitSpiral) == 116 && offsetof(HorizIPRecord, entryOuterRadius) == 124);
static_assert(offsetof(HorizIPRecord, exitOuterRadius) == 132 && offsetof(HorizIPRecord, arcLength) == 140);
static_assert(offsetof(HorizIPRecord, ts) == 148 && offsetof(HorizIPRecord, st) == 164);
static_assert(offsetof(HorizIPRecord, sc) == 180 && offsetof(HorizIPRecord, cs) == 196);
static_assert(offsetof(HorizIPRecord, centre) == 212);

// One vertical IP.
struct VertIPRecord {
    std::uint8_t res0[29];
    double chainage;             // 29
    double level;                // 37
    std::uint8_t res45[21];
    double gradeIn;              // 66
    std::uint8_t res74[8];
    double gradeOut;             // 82
    std::uint8_t res90[16];
    double gradeChange1;         // 106
    double gradeChange2;         // 114
    std::uint8_t curveType;      // 122: 0 symmetric parabola, 1 asymmetric, 2 circle, 3 none
    double radius;               // 123
    double length1;              // 131
    double length2;              // 139
    double bvcChainage, bvcLevel;        // 147
    double evcChainage, evcLevel;        // 163
    std::uint8_t res179[16];
    double centreChainage, centreLevel;  // 195
    std::uint8_t res211[87];
};
static_assert(sizeof(VertIPRecord) == 298);
static_assert(offsetof(VertIPRecord, chainage) == 29 && offsetof(VertIPRecord, level) == 37);
static_assert(offsetof(VertIPRecord, gradeIn) == 66 && offsetof(VertIPRecord, gradeOut) == 82);
static_assert(offsetof(VertIPRecord, gradeChange1) == 106 && offsetof(VertIPRecord, gradeChange2) == 114);
static_assert(offsetof(VertIPRecord, curveType) == 122 && offsetof(VertIPRecord, radius) == 123);
static_assert(offsetof(VertIPRecord, length1) == 131 && offsetof(VertIPRecord, length2) == 139);
static_assert(offsetof(VertIPRecord, bvcChainage) == 147 && offsetof(VertIPRecord, evcChainage) == 163);
static_assert(offsetof(VertIPRecord, centreChainage) == 195);

// A position along an alignment: the state of an element walk too.
struct AlignmentPosition {
    std::uint8_t kind;
    double station;              // 1
    std::int16_t ip;             // 9
    std::uint8_t part;           // 11: 0 entry spiral, 1 arc, 2 exit spiral, 3 tangent after the IP
    double distance;             // 12: from the start of the part
};
static_assert(sizeof(AlignmentPosition) == 20);
static_assert(offsetof(AlignmentPosition, station) == 1 && offsetof(AlignmentPosition, ip) == 9);
static_assert(offsetof(AlignmentPosition, part) == 11 && offsetof(AlignmentPosition, distance) == 12);

// A profile element handed in by the section computation. The bytes from 108 are read by type:
// the half length of a symmetric parabola, the centre of a circle, grade out of an asymmetric one.
struct VertElementRecord {
    std::uint8_t res0[2];
    std::uint8_t type;           // 2: 0 symmetric, 1 asymmetric parabola, 2 circle, 3 straight grade
    TRecPoint3 start;            // 3
    TRecPoint3 end;              // 27
    double grade;                // 51
    std::uint8_t res59[17];
    double gradeIn0;             // 76 (types 0 and 2)
    std::uint8_t res84[8];
    double gradeOut0;            // 92 (types 0 and 2)
    double gradeIn1;             // 100 (type 1)
    std::uint8_t at108[24];
    double radiusOrL1;           // 132: radius (type 2), L1 (type 1)
    double length2;              // 140: L2 (type 1)

    double HalfLength() const { return ReadAt<double>(0); }
    double GradeOut1() const { return ReadAt<double>(8); }
    TRecPoint3 Centre() const { return ReadAt<TRecPoint3>(0); }
    void SetHalfLength(double v) { WriteAt(0, v); }
    void SetGradeOut1(double v) { WriteAt(8, v); }
    void SetCentre(const TRecPoint3& v) { WriteAt(0, v); }

private:
    template <class T> T ReadAt(int at) const
    {
        T v;
        std::memcpy(&v, at108 + at, sizeof v);
        return v;
    }
    template <class T> void WriteAt(int at, const T& v) { std::memcpy(at108 + at, &v, sizeof v); }
};
static_assert(sizeof(VertElementRecord) == 148);
static_assert(offsetof(VertElementRecord, type) == 2 && offsetof(VertElementRecord, start) == 3);
static_assert(offsetof(VertElementRecord, end) == 27 && offsetof(VertElementRecord, grade) == 51);
static_assert(offsetof(VertElementRecord, gradeIn0) == 76 && offsetof(VertElementRecord, gradeOut0) == 92);
static_assert(offsetof(VertElementRecord, gradeIn1) == 100 && offsetof(VertElementRecord, at108) == 108);
static_assert(offsetof(VertElementRecord, radiusOrL1) == 132 && offsetof(VertElementRecord, length2) == 140);

// A template change: the station where it takes effect (a position along the master), the left
// and right template names, and the links of its alignment's chain.
struct TemplateChangeRecord {
    std::uint8_t kind;
    double station;              // 1
    std::int16_t ip;             // 9
    std::uint8_t res11[9];
    std::uint8_t leftTemplate[21];   // 20: short string 20, code page 1252
    std::uint8_t rightTemplate[21];  // 41
    std::int16_t next;           // 62
    std::int16_t prev;           // 64
};
static_assert(sizeof(TemplateChangeRecord) == 66);
static_assert(offsetof(TemplateChangeRecord, station) == 1 && offsetof(TemplateChangeRecord, ip) == 9);
static_assert(offsetof(TemplateChangeRecord, leftTemplate) == 20 && offsetof(TemplateChangeRecord, rightTemplate) == 41);
static_assert(offsetof(TemplateChangeRecord, next) == 62 && offsetof(TemplateChangeRecord, prev) == 64);

// An annotation of a string at a station.
struct AnnotationRecord {
    double station;              // 0
    std::uint8_t res8[113];
    std::uint8_t text[51];       // 121: short string 50
    std::uint8_t res172[4];
    std::int16_t next;           // 176
    std::int16_t prev;           // 178
};
static_assert(sizeof(AnnotationRecord) == 180);
static_assert(offsetof(AnnotationRecord, text) == 121 && offsetof(AnnotationRecord, next) == 176);
static_assert(offsetof(AnnotationRecord, prev) == 178);

// A station range of the road with its offset limits (widths) and a further value.
struct RangeRecord {
    AlignmentPosition start;     // 0 (station 1, IP reference 9)
    AlignmentPosition end;       // 20 (station 21, IP reference 29)
    double width1;               // 40
    double width2;               // 48
    double value56;              // 56
    std::uint8_t res64[8];
};
static_assert(sizeof(RangeRecord) == 72);
static_assert(offsetof(RangeRecord, start) + offsetof(AlignmentPosition, ip) == 9);
static_assert(offsetof(RangeRecord, end) + offsetof(AlignmentPosition, ip) == 29);
static_assert(offsetof(RangeRecord, width1) == 40 && offsetof(RangeRecord, width2) == 48);
static_assert(offsetof(RangeRecord, value56) == 56);

// A station equation: the true station (a position along the master) and the station shown there.
struct StationEquationRecord {
    AlignmentPosition truePosition;  // 0 (station 1, IP reference 9)
    double equationStation;          // 20
};
static_assert(sizeof(StationEquationRecord) == 28);
static_assert(offsetof(StationEquationRecord, truePosition) + offsetof(AlignmentPosition, station) == 1);
static_assert(offsetof(StationEquationRecord, equationStation) == 20);

// A superelevation record of the route.
struct SuperelevationRecord {
    std::uint8_t kind;           // 0: 5
    std::uint8_t type;           // 1
    double superLeft;            // 2
    double superRight;           // 10
    double wideningLeft;         // 18
    double wideningRight;        // 26
    double station;              // 34
    std::uint8_t pivotCode;      // 42
    double pivotValue;           // 43
    std::uint8_t res51[59];
};
static_assert(sizeof(SuperelevationRecord) == 110);
static_assert(offsetof(SuperelevationRecord, superLeft) == 2 && offsetof(SuperelevationRecord, superRight) == 10);
static_assert(offsetof(SuperelevationRecord, wideningLeft) == 18 && offsetof(SuperelevationRecord, wideningRight) == 26);
static_assert(offsetof(SuperelevationRecord, station) == 34 && offsetof(SuperelevationRecord, pivotCode) == 42);
static_assert(offsetof(SuperelevationRecord, pivotValue) == 43);

// The string (alignment line) entry of the road model.
struct StringEntryRecord {
    std::uint8_t used;               // 0
    std::uint8_t type;               // 1: 0 route, 1 dependent (centre-line offset)
    std::uint8_t name[17];           // 2: short string 16
    std::int16_t horizontalRef;      // 19
    std::int16_t verticalRef;        // 21
    std::uint8_t byte23;
    std::int32_t value24, value28;   // 24, 28
    std::uint8_t byte32, byte33, byte34;
    std::int32_t value35, value39;   // 35, 39
    std::uint8_t active;             // 43
    std::int16_t value44, value46, value48;  // 44, 46, 48
    std::uint8_t flags50[6];         // 50 .. 55
    std::uint8_t text56[21];         // 56: short string 20
    std::uint8_t text77[17];         // 77: short string 16
    std::uint8_t style[4][39];       // 94, 133, 172, 211: display style blocks
    std::uint8_t byte250;
    std::int16_t fileNumber;         // 251
    std::uint8_t byte253;
};
static_assert(sizeof(StringEntryRecord) == 254);
static_assert(offsetof(StringEntryRecord, name) == 2 && offsetof(StringEntryRecord, horizontalRef) == 19);
static_assert(offsetof(StringEntryRecord, verticalRef) == 21 && offsetof(StringEntryRecord, value24) == 24);
static_assert(offsetof(StringEntryRecord, value35) == 35 && offsetof(StringEntryRecord, active) == 43);
static_assert(offsetof(StringEntryRecord, value44) == 44 && offsetof(StringEntryRecord, flags50) == 50);
static_assert(offsetof(StringEntryRecord, text56) == 56 && offsetof(StringEntryRecord, text77) == 77);
static_assert(offsetof(StringEntryRecord, style) == 94 && offsetof(StringEntryRecord, byte250) == 250);
static_assert(offsetof(StringEntryRecord, fileNumber) == 251 && offsetof(StringEntryRecord, byte253) == 253);

// The list head of one chain of a string: current, previous and next of current, last, first, count.
struct ListHeadRecord {
    std::int16_t current, previous, next, last, first, count;
};
static_assert(sizeof(ListHeadRecord) == 12);

// The road settings blocks; the fields not named belong to the alignment editor.
struct SettingsBlockA {
    std::uint8_t res0[58];
    std::uint8_t spiralType;         // 58: of new IPs
    std::uint8_t res59[40];
    std::uint8_t flag99, flag100;    // 99, 100: 0 or 1
    std::uint8_t res101[2];
    std::int16_t templateLibrary;    // 103
};
static_assert(sizeof(SettingsBlockA) == 105);
static_assert(offsetof(SettingsBlockA, spiralType) == 58 && offsetof(SettingsBlockA, flag99) == 99);
static_assert(offsetof(SettingsBlockA, templateLibrary) == 103);
struct SettingsBlockD {
    std::uint8_t res0[105];
    std::uint8_t flags[23];          // 105 .. 127: 0 or 1
    std::uint8_t res128[3];
};
static_assert(sizeof(SettingsBlockD) == 131);
static_assert(offsetof(SettingsBlockD, flags) == 105);

// A record of a template library as its users read and write it: the 164-byte element with the
// 16-bit word that travels with it (a text's annotation decimal places). Byte 29 tells the kind:
// 0 library header, 1 template, 2 start of a design surface, 3 design line, 4 construction line,
// 5 design point, 6 batter, 7 decision, 8 go to, 9 chain, 10 text, 11 free record.
struct TemplateElementRecord {
    std::uint8_t name[21];      // 0: length byte and 20 characters
    std::int32_t number;        // 21: own record number
    std::int32_t owner;         // 25: the start record (kind 2) of its surface; a start is its own
    std::uint8_t kind;          // 29
    std::uint8_t body[134];     // 30: by kind, the offsets below
    std::int16_t decimals;      // 164
};
static_assert(sizeof(TemplateElementRecord) == 166);
static_assert(offsetof(TemplateElementRecord, number) == 21 && offsetof(TemplateElementRecord, owner) == 25);
static_assert(offsetof(TemplateElementRecord, kind) == 29 && offsetof(TemplateElementRecord, decimals) == 164);

// Offsets in a template element record, by kind (texts are a length byte and their characters).
namespace TemplateField {
// 0 header
inline constexpr int Version = 30;          // int16, 9
inline constexpr int RecordCount = 32;      // int32
inline constexpr int LibraryName = 36;      // text 20
// 1 template
inline constexpr int TemplateName = 30;     // text 20
inline constexpr int ViewMin = 51;          // two doubles: offset and height
inline constexpr int ViewMax = 67;          // two doubles
// 2 start of a design surface
inline constexpr int SurfaceName = 30;      // text 20
inline constexpr int StartType = 51;        // 0 by offset and height difference, 1 at a design point
inline constexpr int StartOffset = 52;      // double (type 0)
inline constexpr int StartPoint = 52;       // text 20 (type 1)
inline constexpr int StartHeight = 60;      // double (type 0)
// 3 design line, 4 construction line
inline constexpr int ApplySuper = 30;       // flag
inline constexpr int ApplyWidening = 31;    // flag
inline constexpr int Method = 32;           // 0 .. 14
inline constexpr int LineValue1 = 33;       // the method's body from here
inline constexpr int LineValue2 = 41;
// 5 design point
inline constexpr int PointName = 30;        // text 20
// 6 batter
inline constexpr int FixedCut = 30;         // flag
inline constexpr int CutSlope = 31;         // double
inline constexpr int FillSlope = 39;        // double, stored with the sign opposite to the one shown
inline constexpr int BatterCode = 47;       // text 20
inline constexpr int CutFeature = 68;       // text 20
inline constexpr int FillFeature = 89;      // text 20
inline constexpr int DitchWidth = 110;      // double
// 7 decision
inline constexpr int Condition = 30;        // text 90
// 8 go to, 9 chain
inline constexpr int Target = 30;           // text 20
// 10 text
inline constexpr int Text = 30;             // text 64
inline constexpr int RelativeTo = 95;       // 0 the current point, 1 the previous line
inline constexpr int TextLook = 96;         // 10 bytes of the text style
inline constexpr int FontName = 106;        // text 31
inline constexpr int FontStyle = 138;
inline constexpr int TextDx = 139;          // double
inline constexpr int TextDy = 147;          // double
inline constexpr int Placement = 155;
inline constexpr int Rotation = 156;        // double, radians
}  // namespace TemplateField

// Design line methods (byte 32 of kinds 3 and 4); their bodies from byte 33.
enum class TemplateLineMethod : std::uint8_t {
    GradeOffset = 0,    // 33 cross fall, 41 offset
    DeltaOffset = 1,    // 33 offset, 41 height difference
    FixedOffset = 2,    // 33 target offset, 41 target level
    TargetDesign = 3,   // 33 design point (text 20)
    JoinLine = 4,       // 33 element of the template (text 20)
    ExtendAlign = 5,    // 33 cross fall, 41 draw offset, 49 left and 70 right alignment (texts 20)
    DesignSurfInt = 6,  // 33 design surface (text 20), 54 cross fall
    NatSurfInt = 7,     // 33 natural surface (text 34), 68 cross fall, 76 draw offset
    TemplateInt = 8,    // 33 wild flag, 34 maximum (or fixed) cross fall, 42 minimum
    TraceNatSurf = 9,   // 33 natural surface (text 34), 68 offset, 76 draw cross fall
    TraceAlign = 10,    // 33 natural surface (text 34), 68 draw cross fall, 76 left, 97 right, 118 draw offset
    ExtendPrev = 11,    // 33 percent change, 41 extend offset, 49 draw cross fall
    ExtPrevAlign = 12,  // 33 left, 54 right alignment, 75 percent change, 83 draw cross fall, 91 draw offset
    TraceDesign = 13,   // 33 natural surface (text 20), 54 design point (text 20)
    ExtendVert = 14,    // 33 cross fall, 41 draw offset, 49 alignment (text 20)
};

// A record of a template library file and of its table in memory: three links, then the element.
struct TemplateLibraryRecord {
    std::int32_t linkA;  // 0
    std::int32_t linkB;  // 4
    std::int32_t linkC;  // 8
    TemplateElementRecord data;  // 12
};
static_assert(sizeof(TemplateLibraryRecord) == 178);

#pragma pack(pop)

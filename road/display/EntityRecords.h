#pragma once
// The byte images of the plan display model's entities: packed little-endian records of fixed
// sizes, kept in paged record arrays by the entity store and read back by the displayers, the
// quad tree and the plug-ins.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

static_assert(std::endian::native == std::endian::little, "the entity records are little-endian byte images");

// Entity kinds.
inline constexpr std::uint8_t ekRay = 0, ekList = 1, ekPoint = 2, ekLine = 3, ekCurve = 4, ekArc = 5,
                              ekText = 6, ekUnused1 = 7, ekFirstPlugin = 8, ekLastPlugin = 17,
                              ekTriangle = 19, ekCoord = 20, ekNone = 21, ekKeyboard = 22, ekCadPoint = 23;

// The absent coordinate.
inline constexpr double NullValue = 1e308;
inline constexpr std::int16_t LongTextMarker = -4806;
inline constexpr int MaxPoints = 500000;

#pragma pack(push, 1)
struct TEntityRef {
    std::uint8_t Kind;
    std::int32_t Id;
};

struct TEntityHeader {
    std::uint8_t Flags;
    std::int16_t Layer;
    std::int32_t OwnerTag;
    std::int16_t Style;
    std::int16_t TextStyle;
    std::uint16_t QueryStamp;
    std::int32_t FreeLink;
    std::int32_t ListChain;
};

struct TPointRecord {
    TEntityHeader H;
    TEntityRef FirstUser;
    std::int32_t Id;
    std::uint8_t PointClass;
    std::uint8_t Spare;
    std::uint8_t NameLength;
    char Name[16];
    double Coords[5];
};

struct TRayRecord {
    TEntityHeader H;
    std::int32_t Point;
    TEntityRef Next;
    double Direction;
};

struct TLineRecord {
    TEntityHeader H;
    std::int32_t OwnId;
    std::int32_t Point1;
    TEntityRef Next1;
    std::int32_t Point2;
    TEntityRef Next2;
};

struct TArcRecord {
    TEntityHeader H;
    std::int32_t OwnId;
    std::int32_t Point1;
    TEntityRef Next1;
    std::int32_t Point2;
    TEntityRef Next2;
    std::int32_t Centre;
    TEntityRef NextCentre;
    std::uint8_t Sense;
};

// A curve handle: tag 0 none; 1 a point (id and the next user there); 2 two coordinates.
struct TCurvePointHandle {
    std::int32_t Point;
    TEntityRef Next;
    std::uint8_t Unused[7];
};
struct TCurveHandle {
    std::uint8_t Tag;
    union {
        TCurvePointHandle P;
        double XY[2];
    };
};

struct TCurveRecord {
    TEntityHeader H;
    std::int32_t Point1;
    TEntityRef Next1;
    std::int32_t Point2;
    TEntityRef Next2;
    std::uint8_t AxisSlot1;
    std::uint8_t AxisSlot2;
    TCurveHandle Handle1;
    std::uint8_t Role1;
    TCurveHandle Handle2;
    std::uint8_t Role2;
    double Tension;
};

struct TTextRecord {
    TEntityHeader H;
    std::int32_t OwnId;
    std::uint8_t PlacementMode;
    double Position[2];
    std::uint8_t AxisSlot1;
    std::uint8_t AxisSlot2;
    std::int16_t Justification;
    std::uint8_t AngleMode;
    double Angle;
    std::int32_t Font;
    std::uint8_t Colour;
    std::uint8_t HeightUnit;
    double HeightValue;
    double MeasuredWidth;
    float OffsetX;
    float OffsetY;
    std::uint8_t LongText;
    std::uint8_t TextLength;
    char Text[100];
};

struct TListRecord {
    TEntityHeader H;
    std::int32_t OwnId;
    std::int32_t FirstMember;
    std::int16_t MemberCount;
    std::uint8_t Carried1[21];
    std::uint8_t ShapeCode;
    std::uint8_t Carried2[28];
};

struct TListMember {
    std::uint8_t Kind;
    std::int32_t Id;
    std::uint8_t Reversed;
    std::int32_t NextList;
};

struct TPluginRecord {
    TEntityHeader H;
    std::int32_t Object;
};
#pragma pack(pop)

static_assert(sizeof(TEntityRef) == 5 && sizeof(TEntityHeader) == 21);
static_assert(offsetof(TEntityHeader, Layer) == 1 && offsetof(TEntityHeader, OwnerTag) == 3 &&
              offsetof(TEntityHeader, Style) == 7 && offsetof(TEntityHeader, TextStyle) == 9 &&
              offsetof(TEntityHeader, QueryStamp) == 11 && offsetof(TEntityHeader, FreeLink) == 13 &&
              offsetof(TEntityHeader, ListChain) == 17);
static_assert(sizeof(TPointRecord) == 89 && offsetof(TPointRecord, Id) == 26 &&
              offsetof(TPointRecord, PointClass) == 30 && offsetof(TPointRecord, NameLength) == 32 &&
              offsetof(TPointRecord, Coords) == 49);
static_assert(sizeof(TRayRecord) == 38 && offsetof(TRayRecord, Direction) == 30);
static_assert(sizeof(TLineRecord) == 43 && offsetof(TLineRecord, Point2) == 34);
static_assert(sizeof(TArcRecord) == 53 && offsetof(TArcRecord, Centre) == 43 && offsetof(TArcRecord, Sense) == 52);
static_assert(sizeof(TCurveHandle) == 17);
static_assert(sizeof(TCurveRecord) == 85 && offsetof(TCurveRecord, AxisSlot1) == 39 &&
              offsetof(TCurveRecord, Handle1) == 41 && offsetof(TCurveRecord, Role1) == 58 &&
              offsetof(TCurveRecord, Handle2) == 59 && offsetof(TCurveRecord, Tension) == 77);
static_assert(sizeof(TTextRecord) == 187 && offsetof(TTextRecord, Position) == 26 &&
              offsetof(TTextRecord, Justification) == 44 && offsetof(TTextRecord, Angle) == 47 &&
              offsetof(TTextRecord, Font) == 55 && offsetof(TTextRecord, HeightValue) == 61 &&
              offsetof(TTextRecord, MeasuredWidth) == 69 && offsetof(TTextRecord, OffsetX) == 77 &&
              offsetof(TTextRecord, LongText) == 85 && offsetof(TTextRecord, TextLength) == 86);
static_assert(sizeof(TListRecord) == 81 && offsetof(TListRecord, ShapeCode) == 52);
static_assert(sizeof(TListMember) == 10);
static_assert(sizeof(TPluginRecord) == 25);

// The largest record: a buffer of this size holds any entity.
inline constexpr int MaxEntityRecordSize = 187;
struct TEntityBuffer {
    alignas(8) std::uint8_t Bytes[MaxEntityRecordSize + 5];
    TEntityHeader& Header() { return *reinterpret_cast<TEntityHeader*>(Bytes); }
    const TEntityHeader& Header() const { return *reinterpret_cast<const TEntityHeader*>(Bytes); }
    template <class T> T& As() { return *reinterpret_cast<T*>(Bytes); }
    template <class T> const T& As() const { return *reinterpret_cast<const T*>(Bytes); }
};

// The record size of a kind (23: the point record; plug-in kinds 25); 0 for kinds that have no
// records.
int EntityRecordSize(int kind);
// The kind-name table (24 names of up to 10 characters), indexed by kind; a plug-in's
// registration writes its name over the entry of its kind, and the reset puts the defaults back.
const char* EntityKindName(int kind);
void SetEntityKindName(int kind, const std::string& name);
void ResetEntityKindNames();

// A run-time error of the display model's stores: the message was shown, and the operation that
// raised it is abandoned.
class EDQMRunError : public std::runtime_error {
public:
    EDQMRunError(int code, const std::string& text) : std::runtime_error(text), Code(code) {}
    int Code;
};
// Shows the text in an error box, then raises the run-time error.
[[noreturn]] void DQMRunError(int code, const std::string& text);

// Pascal short strings of the records.
void SetPointName(TPointRecord& r, const std::string& name);
std::string PointName(const TPointRecord& r);
void SetRecordText(TTextRecord& r, const std::string& text);
std::string RecordText(const TTextRecord& r);

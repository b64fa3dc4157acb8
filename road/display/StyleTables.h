#pragma once
// The three process-wide style tables: point, line and text styles that entities refer to by
// number (from 1). Each table is a paged record array of packed little-endian records with a read
// cache of one entry and the number of the style the displayers applied last. A style is found or
// added by the byte content of the shell's working record; the number found becomes the current
// style number of its kind.
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the style records are little-endian byte images");

#pragma pack(push, 1)
// A size: unit code (0 model units, 1 millimetres on the drawing, 2 screen pixels) and value.
struct TDQMSize {
    std::uint8_t Unit;
    double Value;
};

struct TPointStyleRec {
    std::uint8_t Symbol;
    TDQMSize SymbolSize;
    std::uint8_t Colour;
    double SymbolValue;  // handed to the symbol displayer
    // The points a symbol drawn through more than one point is drawn through (0: none).
    std::int32_t PointIds[6];
    std::uint8_t Further43;
};

struct TLineStyleRec {
    // 1 and negative values: continuous; n > 1: user line type n - 1.
    std::int16_t LineType;
    std::uint8_t Colour;
    std::uint8_t Further[16];
    TDQMSize PatternLength;
    TDQMSize PatternSize;
};

struct TTextStyleRec {
    // Annotation items 0 to 39: bit n of byte n div 8.
    std::uint8_t Items[5];
    std::uint16_t Layout;
    std::uint8_t Decimals;
    std::uint8_t AutoOffset;
    std::uint8_t Further9;
    TDQMSize OffsetEast;
    TDQMSize OffsetNorth;
    std::uint8_t AbsoluteAngle;
    double Angle;
    // The number of the font in the text displayer's font table: two styles are one only when
    // they name the same font.
    std::int32_t Font;
    std::uint8_t Colour;
    TDQMSize Height;
    std::uint8_t Further51[2];
};
#pragma pack(pop)

static_assert(sizeof(TDQMSize) == 9);
static_assert(sizeof(TPointStyleRec) == PointStyleRecordSize);
static_assert(offsetof(TPointStyleRec, SymbolSize) == 1 && offsetof(TPointStyleRec, Colour) == 10 &&
              offsetof(TPointStyleRec, SymbolValue) == 11 && offsetof(TPointStyleRec, PointIds) == 19 &&
              offsetof(TPointStyleRec, Further43) == 43);
static_assert(sizeof(TLineStyleRec) == LineStyleRecordSize);
static_assert(offsetof(TLineStyleRec, Colour) == 2 && offsetof(TLineStyleRec, Further) == 3 &&
              offsetof(TLineStyleRec, PatternLength) == 19 && offsetof(TLineStyleRec, PatternSize) == 28);
static_assert(sizeof(TTextStyleRec) == TextStyleRecordSize);
static_assert(offsetof(TTextStyleRec, Layout) == 5 && offsetof(TTextStyleRec, Decimals) == 7 &&
              offsetof(TTextStyleRec, AutoOffset) == 8 && offsetof(TTextStyleRec, Further9) == 9 &&
              offsetof(TTextStyleRec, OffsetEast) == 10 && offsetof(TTextStyleRec, OffsetNorth) == 19 &&
              offsetof(TTextStyleRec, AbsoluteAngle) == 28 && offsetof(TTextStyleRec, Angle) == 29 &&
              offsetof(TTextStyleRec, Font) == 37 && offsetof(TTextStyleRec, Colour) == 41 &&
              offsetof(TTextStyleRec, Height) == 42 && offsetof(TTextStyleRec, Further51) == 51);

// The byte images of the records, as the shell's working records hold them.
inline TPointStyleRecord StyleBytes(const TPointStyleRec& r)
{
    TPointStyleRecord b;
    std::memcpy(b.data(), &r, b.size());
    return b;
}
inline TLineStyleRecord StyleBytes(const TLineStyleRec& r)
{
    TLineStyleRecord b;
    std::memcpy(b.data(), &r, b.size());
    return b;
}
inline TTextStyleRecord StyleBytes(const TTextStyleRec& r)
{
    TTextStyleRecord b;
    std::memcpy(b.data(), &r, b.size());
    return b;
}

// One style table.
struct TStyleTable {
    TPagedArrayHandle Handle = 0;
    int Count = 0;
    int Limit = 0;
    int RecordSize = 0;
    // The read cache: the entry number it holds (0: none) and the record.
    int CacheNumber = 0;
    std::vector<std::uint8_t> Cache;
    // The style the displayers loaded into the drawing tools last (0 forces a reload).
    int Applied = 0;
};

// The tables: "DQMINIT:1" points (10000 at most), "DQMINIT:2" lines (10000), "DQMINIT:3" texts
// (20000). The display model's start-up creates the paged arrays and sets the handles.
TStyleTable& PointStyleTable();
TStyleTable& LineStyleTable();
TStyleTable& TextStyleTable();
// Counts, caches and applied numbers back to 0 and the handles forgotten (the arrays are freed by
// their creator).
void ResetStyleTables();

// An entry number below 1 or above the count reads entry 1.
void GetPointStyle(int number, TPointStyleRec& record);
void GetLineStyle(int number, TLineStyleRec& record);
void GetTextStyle(int number, TTextStyleRec& record);
void PutPointStyle(int number, const TPointStyleRec& record);
void PutLineStyle(int number, const TLineStyleRec& record);
void PutTextStyle(int number, const TTextStyleRec& record);
// The current style number of the kind names an entry equal to the working record (added when
// none is); false, with nothing changed, when the table is full.
bool FindOrAddPointStyle();
bool FindOrAddLineStyle();
bool FindOrAddTextStyle();

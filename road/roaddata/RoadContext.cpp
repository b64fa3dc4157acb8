/*
 * Keeps the current road, the data folder, the template library number and the temporary id
 * counter in one shared static that the accessors here read and write. Changing the road also
 * frees the per-road stores, so data of the former road is not read under the new number. The rest
 * are helpers without state of their own: record keys, the tolerance compare and grade texts. The
 * style block functions fill fixed byte layouts from the seams and leave the defaults where a seam
 * is empty or answers false.
 */
#include "road/roaddata/RoadContext.h"

#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace {

struct TRoadContext {
    int currentRoad = 1;
    std::string dataDir;
    int templateLibrary = 1;
    std::int32_t temporaryId = 0;
};

// Built on the first call, so code that runs during static initialisation can already use it.
TRoadContext& Context()
{
    static TRoadContext context;
    return context;
}

} // namespace

int GetCurrentRoadIndex() { return Context().currentRoad; }

void SetCurrentRoadIndex(int road)
{
    if (road == Context().currentRoad) return;
    // Only the low 8 bits are stored, so 257 becomes road 1; the test above compares the number
    // before this cut.
    Context().currentRoad = road & 0xFF;
    ResetRoadDataStores();
}

void ResetRoadDataStores()
{
    FreeNatSurfaces();
    ReleaseNatXS();
    ReleaseDesXS();
    ReleaseRValStore();
}

std::string GetRoadDataDir() { return Context().dataDir; }

void SetRoadDataDir(const std::string& folder) { Context().dataDir = folder; }

int GetTemplateLibraryIndex() { return Context().templateLibrary; }

void SetTemplateLibraryIndex(int number) { Context().templateLibrary = number < 1 || number > 10000 ? 1 : number; }

std::int32_t MakeRecordKey(int kind, std::int32_t number)
{
    // The shift is done unsigned because a kind of 128 or more would reach the sign bit. Kind 18
    // with number 5 gives 0x12000005. A negative number loses its sign: -1 is split back as
    // 16777215.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 24) |
                                     (static_cast<std::uint32_t>(number) & 0xFFFFFFu));
}

void SplitRecordKey(std::int32_t key, int& kind, std::int32_t& number)
{
    kind = static_cast<int>(static_cast<std::uint32_t>(key) >> 24);
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) & 0xFFFFFFu);
}

int CompareWithTol(double tol, double a, double b)
{
    // The tolerance itself still counts as equal. With tol 0.001, a = 100 and b = 100.0005 give 0,
    // while b = 100.01 gives 1.
    if (std::fabs(b - a) <= tol) return 0;
    return b > a ? 1 : -1;
}

std::int32_t NextTemporaryPointId()
{
    const auto& exists = RoadDataSeams().SecondModelEntityExists;
    for (;;) {
        // Ids run from -1 down to -499998 and then start again at -1, so an id can come round a
        // second time; the entity test skips those still in use.
        if (Context().temporaryId <= -499998) Context().temporaryId = 0;
        --Context().temporaryId;
        if (!exists || !exists(Context().temporaryId)) return Context().temporaryId;
    }
}

std::string FormatRatio(bool ratioWanted, bool forcePercent, double g)
{
    const bool percent = forcePercent || !ratioWanted;
    const bool style = GetGradeRatioStyle() != 0;
    // The special values are matched exactly and must come before the arithmetic: zero would
    // divide by zero below, and the null and vertical values would print as ordinary numbers.
    if (g == RoadNull) return "?";
    if (g == 0) return "0%";
    if (g == 99999999.999) return percent ? LoadLangString(23963) : (style ? "0:1" : "1:0");
    if (g == -99999999.999) return percent ? LoadLangString(23963) : (style ? "0:-1" : "-1:0");
    if (percent) return FloatToStrFixed(GradientDecimals, static_cast<long double>(g) * 100) + "%";
    // The ratio is built from the size of the grade and the sign goes on the 1. Apart from the
    // decimals, -0.5 gives n = 2 and so "-1:2", or "2:-1" with the style set.
    const std::string n = FloatToStrFixed(GradientDecimals, 1.0L / std::fabs(static_cast<long double>(g)));
    if (style) return n + (g >= 0 ? ":1" : ":-1");
    return (g >= 0 ? "1:" : "-1:") + n;
}

std::string FormatGrade(bool forcePercent, double grade) { return FormatRatio(GetGradeFormat() != 0, forcePercent, grade); }

std::string FormatSideSlopeGrade(double grade) { return FormatRatio(GetSideSlopeFormat() != 0, false, grade); }

void InitSurfaceDisplayEntry(std::uint8_t entry[35])
{
    // Bytes 1 and 2 are the label as a length and one character. Bytes not named here keep what
    // the caller had in them.
    entry[0] = 0;
    entry[1] = 1;
    entry[2] = '1';
    entry[16] = entry[17] = entry[34] = 0;
}

void InitTextStyleBlock(std::uint8_t block[17])
{
    std::memset(block, 0, 16);
    block[16] = 10;
}

void ResetRoadContext()
{
    ResetRoadDataStores();
    ResetNatSurfaces();
    ResetSurfaceQuery();
    // Assigning a fresh object takes the start values from the member initialisers, so a field
    // added to the struct is reset too.
    Context() = TRoadContext{};
}

namespace {

// Writes a length byte and at most 15 characters, 16 bytes in all, which from offset 5 ends just
// before the field at 21. Unused bytes are not cleared; the callers zero the block first.
void StyleName(std::uint8_t* at, const std::string& utf8)
{
    const std::string b = win::Utf8ToAnsiFile(utf8).substr(0, 15);
    at[0] = static_cast<std::uint8_t>(b.size());
    std::memcpy(at + 1, b.data(), b.size());
}

} // namespace

std::uint8_t CurrentLineStyleBlock(std::uint8_t block[39])
{
    std::memset(block, 0, 39);
    block[0] = 1;
    block[1] = 1;
    std::uint8_t style[40] = {};
    std::string name;
    if (RoadDataSeams().StringLineStyle && RoadDataSeams().StringLineStyle(style, name)) {
        block[2] = style[2];
        std::memcpy(block + 3, style + 0, 2);
        StyleName(block + 5, name);
        // Style bytes 3 to 18 are passed over, as the name comes separately; from byte 19 on, each
        // lands two places higher in the block.
        std::memcpy(block + 21, style + 19, 4);
        std::memcpy(block + 25, style + 23, 4);
        block[29] = style[27];
        std::memcpy(block + 30, style + 28, 4);
        std::memcpy(block + 34, style + 32, 4);
        block[38] = style[36];
    }
    return block[38];
}

void CurrentPointStyleBlock(std::uint8_t block[39])
{
    std::memset(block, 0, 39);
    block[0] = 1;
    block[1] = 1;
    std::uint8_t style[20] = {};
    int symbol = 0;
    std::string name;
    if (RoadDataSeams().StringPointStyle && RoadDataSeams().StringPointStyle(style, symbol, name)) {
        block[2] = style[10];
        // The block has two bytes for the symbol number, so it is narrowed before the copy.
        const std::int16_t number = static_cast<std::int16_t>(symbol);
        std::memcpy(block + 3, &number, 2);
        StyleName(block + 5, name);
        std::memcpy(block + 21, style + 1, 4);
        std::memcpy(block + 25, style + 5, 4);
        block[29] = style[9];
        block[30] = style[11];
        std::memcpy(block + 31, style + 12, 4);
        std::memcpy(block + 35, style + 16, 4);
    }
}

void CurrentTextStyleBlock(std::uint8_t block[43])
{
    std::memset(block, 0, 43);
    std::uint8_t style[10] = {};
    std::string font;
    if (RoadDataSeams().StringTextStyle && RoadDataSeams().StringTextStyle(style, font)) {
        std::memcpy(block, style, 10);
        const std::string bytes = win::Utf8ToAnsiFile(font);
        // 31 characters after the length byte at 10 fill bytes 11 to 41 and leave byte 42 free.
        const std::size_t n = std::min<std::size_t>(bytes.size(), 31);
        block[10] = static_cast<std::uint8_t>(n);
        std::memcpy(block + 11, bytes.data(), n);
    }
    block[42] = 0;
}

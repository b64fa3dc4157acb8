/*
 * Derives the look of new road strings from the current text style and turns it into numbered
 * point and line styles. The defaults are built once and kept until they are reset; the two style
 * functions lay them over the shell's working record, look the result up in the style table and
 * then put the working state back. The installed entries hand the records, text look and names to
 * the road data code as raw bytes.
 */
#include "road/display/StringStyles.h"

#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/TextDisplayer.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/CurStyles.h"

#include <cstring>
#include <optional>

namespace {

// The style records hold angles in radians and the defaults hold degrees, so this factor is
// applied in both directions: 1.5708 in the text style becomes 90 here.
constexpr double DegreesPerRadian = 57.29577951308232;

// Empty until the first use and again after a reset, which is what makes StringStyleDefaults build
// anew.
std::optional<TStringStyleDefaults>& Built()
{
    static std::optional<TStringStyleDefaults> defaults;
    return defaults;
}

TStringStyleDefaults Build()
{
    TStringStyleDefaults d;
    TTextStyleRecord bytes;
    GetCurrentTextStyleRecord(bytes);
    TTextStyleRec text;
    std::memcpy(&text, bytes.data(), sizeof text);
    if (text.Height.Unit == 0 && text.Height.Value == 0) return d;
    // One height sets three sizes: a text height of 25 makes the symbol size and the text offset
    // 25 as well. Symbol, line type, point angle and flags keep their fixed values.
    d.textHeight = d.pointSize = d.textOffset = text.Height.Value;
    d.textAngle = text.Angle * DegreesPerRadian;
    d.font = text.Font;
    d.colour = text.Colour;
    return d;
}

} // namespace

const TStringStyleDefaults& StringStyleDefaults()
{
    if (!Built()) Built() = Build();
    return *Built();
}

void ResetStringStyleDefaults() { Built().reset(); }

int StringPointStyle()
{
    const TStringStyleDefaults& d = StringStyleDefaults();
    TPointStyleRecord saved;
    GetCurrentPointAttributes(saved);
    const int current = GetCurrentPointStyle();
    TPointStyleRec style;
    // Starts from the working record, so the fields not set below, such as the colour and the unit
    // of the symbol size, follow whatever is current at the time of the call.
    std::memcpy(&style, saved.data(), sizeof style);
    style.Symbol = static_cast<std::uint8_t>(d.symbol);
    style.SymbolSize.Value = d.pointSize;
    style.SymbolValue = d.pointAngle / DegreesPerRadian;
    SetCurrentPointAttributes(StyleBytes(style));
    // A successful search makes the found entry the current style, so its number has to be read
    // before the old number is put back below.
    const int number = FindOrAddPointStyle() ? GetCurrentPointStyle() : GetDefaultPointStyle();
    SetCurrentPointAttributes(saved);
    SetCurrentPointStyle(current);
    return number;
}

int StringLineStyle()
{
    const TStringStyleDefaults& d = StringStyleDefaults();
    TLineStyleRecord saved;
    GetCurrentLineAttributes(saved);
    const int current = GetCurrentLineStyle();
    TLineStyleRec style;
    std::memcpy(&style, saved.data(), sizeof style);
    style.LineType = static_cast<std::int16_t>(d.lineType);
    SetCurrentLineAttributes(StyleBytes(style));
    const int number = FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
    SetCurrentLineAttributes(saved);
    SetCurrentLineStyle(current);
    return number;
}

void InstallStringStyleSeams()
{
    // Installing builds nothing: the defaults and styles are worked out when an entry is called,
    // from the text style current at the first use.
    TRoadDataSeams& s = RoadDataSeams();
    s.StringLineStyle = [](std::uint8_t style[40], std::string& name) {
        TLineStyleRec r;
        GetLineStyle(StringLineStyle(), r);
        // The line record has 37 bytes and the block 40; clearing first leaves the last three at
        // 0.
        std::memset(style, 0, 40);
        std::memcpy(style, &r, sizeof r);
        // Line types from 2 on are the user's patterns.
        name = r.LineType > 1 ? GetPatternName(r.LineType - 1) : std::string();
        return true;
    };
    s.StringPointStyle = [](std::uint8_t style[20], int& symbol, std::string& name) {
        TPointStyleRec r;
        GetPointStyle(StringPointStyle(), r);
        // Only the leading 20 of the record's 44 bytes are handed over; symbol, size, colour and
        // symbol value fill the first 19.
        std::memcpy(style, &r, 20);
        symbol = r.Symbol;
        name = GetSymbolName(symbol);
        return true;
    };
    // The text block's look: the height and the angle (degrees) as floats, the flags, the colour.
    s.StringTextStyle = [](std::uint8_t style[10], std::string& font) {
        const TStringStyleDefaults& d = StringStyleDefaults();
        const float height = static_cast<float>(d.textHeight), angle = static_cast<float>(d.textAngle);
        std::memcpy(style, &height, 4);
        std::memcpy(style + 4, &angle, 4);
        style[8] = d.flags;
        style[9] = d.colour;
        const TFontEntry* entry = FontEntry(d.font);
        font = entry ? entry->Name : std::string();
        return true;
    };
}

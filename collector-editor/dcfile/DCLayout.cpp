/*
 * Answers the questions a reader or writer of DC lines asks: which version kind a header names,
 * how wide a field is in the line and in the record buffer, and how numbers turn into text and
 * back. A header line gives a kind through VersionOfHeaderLine, FamilyOfVersion reduces that to a
 * family, and the family then selects the widths. Numbers pass through one shared set of
 * converters, the state kept between calls. DCRealFit and DCFit shape the resulting text to the
 * exact field width.
 */
#include "collector-editor/dcfile/DCLayout.h"

#include "geodesy/engine/geo_value_strings.h"
#include "coordsys/records/values/tRealConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hobrin {

// Kinds 18 to 22, which VersionOfHeaderText can return, reach family 7 through the default, as do
// negative kinds.
int FamilyOfVersion(int version)
{
    if (version >= 0 && version <= 10)
        return 0;
    switch (version) {
    case 11:
    case 12:
        return 1;
    case 13:
        return 2;
    case 14:
        return 3;
    case 15:
        return 4;
    case 16:
        return 5;
    case 17:
        return 6;
    default:
        return 7;
    }
}

bool IsDCIntegerType(int type) { return type >= 2003 && type <= 2015; }
bool IsDCTextType(int type) { return type >= 2022 && type <= 2038; }
bool IsDCRealType(int type) { return type >= 2041 && type <= 2063; }

// The family matters in two places: type 2022 takes 8 characters in family 2 and 16 elsewhere, and
// reals not listed in the switch take 16 characters in families 0 and 1 but 10 in the later ones.
// Types 2045, 2046 and 2050 keep their listed width in each family.
int DCFieldWidth(int type, int family)
{
    switch (type) {
    case 2003:
    case 2014:
    case 2015:
    case 2009:
    case 2018:
    case 2020:
        return 2;
    case 2004:
    case 2005:
    case 2006:
    case 2010:
    case 2013:
        return 4;
    case 2007:
        return 20;
    case 2008:
        return 6;
    case 2011:
    case 2012:
    case 2021:
        return 3;
    case 2019:
    case 2025:
        return 1;
    case 2022:
        return family == 2 ? 8 : 16;
    case 2023:
    case 2034:
        return 20;
    case 2024:
        return 30;
    case 2026:
    case 2037:
        return 8;
    case 2027:
    case 2036:
        return 10;
    case 2028:
    case 2033:
        return 16;
    case 2029:
        return 32;
    case 2030:
        return 42;
    case 2031:
        return 60;
    case 2032:
    case 2035:
        return 100;
    case 2038:
        return 5;
    case 2045:
    case 2046:
        return 16;
    case 2050:
        return 17;
    default:
        break;
    }
    if (type >= 2041 && type <= 2063)
        return family <= 1 ? 16 : 10;
    return 0;
}

// Storage differs from line width: an integer takes 4 bytes even when its field has 20 characters,
// and type 2021 takes 2 bytes for 3 characters. Texts take exactly their line width, with no byte
// for a terminating zero, so type 2022 changes size with the family here too.
int DCFieldStorage(int type, int family)
{
    if (type >= 2041 && type <= 2063)
        return 8;
    if (IsDCIntegerType(type))
        return 4;
    if (type == 2019)
        return 1;
    if (type == 2020 || type == 2021)
        return 2;
    if (type == 2018 || IsDCTextType(type))
        return DCFieldWidth(type, family);
    return 0;
}

// Digits give 0 to 9 and capitals go on from 10, so 'A' is 10 and 'Z' is 35; small letters give
// -1. DCCodeChar is the inverse and answers '?' outside 0 to 35.
int DCCodeCharValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

char DCCodeChar(int value)
{
    if (value >= 0 && value <= 9)
        return static_cast<char>('0' + value);
    if (value >= 10 && value <= 35)
        return static_cast<char>('A' + value - 10);
    return '?';
}

namespace dclayout_detail {

// atoi of at most n characters from pos (nothing there reads 0).
int LeadingNumber(const tCharString& text, std::size_t pos, std::size_t n = tCharString::npos)
{
    // substr throws when the position lies past the end, so short header texts must be caught
    // first.
    if (pos >= text.size())
        return 0;
    return std::atoi(text.substr(pos, n).c_str());
}

int KindOfOvNumber(int number)
{
    switch (number) {
    case 1070: return 0;
    case 1000: return 1;
    case 770: return 2;
    case 750: return 3;
    case 700: return 4;
    case 650: return 5;
    case 600: return 6;
    case 500: return 7;
    case 400: return 8;
    case 300: return 9;
    case 200: return 10;
    case 100: return 12;
    default: return -1;
    }
}

}  // namespace dclayout_detail

// The OV form is tried first and settles the result: an OV text with an unlisted number gives -1
// without a look at the SDR names.
int VersionOfHeaderText(const tCharString& text)
{
    using dclayout_detail::LeadingNumber;
    if (text.find("OV") != tCharString::npos) {
        const std::size_t v = text.find('V');
        if (v == tCharString::npos)
            return -1;
        // The two digits after the 'V' count as hundreds, then one '.' or '-' is stepped over.
        // "OV10-70" gives 100 * 10 + 70 = 1070, kind 0; "OV07.50" gives 750, kind 3.
        const int a = LeadingNumber(text, v + 1, 2);
        std::size_t b = v + 3;
        if (b < text.size() && (text[b] == '.' || text[b] == '-'))
            ++b;
        return dclayout_detail::KindOfOvNumber(100 * a + LeadingNumber(text, b));
    }
    // Gives the character right behind the first occurrence of the mark, or a zero character when
    // the mark is missing or ends the text; no case below matches zero, so that leads to the
    // fallback.
    auto charAfter = [&text](const char* mark) -> char {
        const std::size_t p = text.find(mark);
        if (p == tCharString::npos)
            return 0;
        const std::size_t q = p + std::strlen(mark);
        return q < text.size() ? text[q] : 0;
    };
    if (text.find("SDRP") != tCharString::npos)
        return 17;
    if (text.find("SDR5") != tCharString::npos)
        return 16;
    if (text.find("SDR1J") != tCharString::npos)
        return 14;
    if (text.find("SDR3G") != tCharString::npos)
        return 13;
    if (text.find("SDR33") != tCharString::npos)
        return charAfter("V04-0") == '3' ? 12 : 11;
    if (text.find("SDR2") != tCharString::npos) {
        // For "SDR20 V03-05" the character behind "-0" is '5', which gives kind 18.
        switch (charAfter("-0")) {
        case '1':
        case '2':
            return 20;
        case '3':
        case '4':
            return 19;
        case '5':
            return 18;
        case '7':
            return 22;
        case '8':
        case '9':
            return 21;
        default:
            return -1;
        }
    }
    return -1;
}

int VersionOfHeaderLine(const tCharString& line)
{
    // The first four characters are skipped and the next 16 searched; a line of four or fewer
    // gives an empty text and so -1.
    return VersionOfHeaderText(line.size() > 4 ? line.substr(4, 16) : tCharString());
}

namespace dclayout_detail {

bool PrintableAscii(const tCharString& text)
{
    // Bytes of a multi-byte character lie above 0x7e and fail the test. An empty text passes and
    // is left to the converter to judge.
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// The file's numbers never follow the user's symbols: one converter set with the default ones.
struct FileConverters {
    FileConverters()
    {
        real.SetSymbols(symbols);
        real.SignDisplay(1);
        real.Notation(0);
        real.DecimalFill(1);
        real.DecimalPlaces(15);
        real.DecimalFillSize(15);
        integer.SetSymbols(symbols);
    }
    vorna::tFormatSymbols symbols;
    vorna::tRealConverter real;
    vorna::tLongConverter integer;
};

FileConverters& Converters()
{
    // Built on first use and then shared by the readers and writers below, so changing a setting
    // on it would change later conversions as well.
    static FileConverters converters;
    return converters;
}

}  // namespace dclayout_detail

bool DCReadInteger(const tCharString& text, std::int32_t& value)
{
    if (!dclayout_detail::PrintableAscii(text))
        return false;
    vorna::tLongConverter& c = dclayout_detail::Converters().integer;
    if (c.FromText(text).Failed())
        return false;
    // The parsed number stays in the shared converter, so it is fetched before another parse can
    // replace it. On failure the caller's value is untouched.
    value = c.Value();
    return true;
}

bool DCReadReal(const tCharString& text, double& value)
{
    if (!dclayout_detail::PrintableAscii(text))
        return false;
    vorna::tRealConverter& c = dclayout_detail::Converters().real;
    // Parsing into a local keeps the caller's value unchanged when the text is refused.
    double v = kDCNull;
    if (c.ParseReal(vorna::ToWide(text), v).Failed())
        return false;
    value = v;
    return true;
}

tCharString DCIntegerText(std::int32_t value) { return std::to_string(value); }

tCharString DCRealText(double value)
{
    // The null real is one exact constant, so a plain comparison finds it.
    if (value == kDCNull)
        return tCharString();
    return vorna::ToNarrow(dclayout_detail::Converters().real.FormatReal(value));
}

tCharString DCRealFit(double value, int width)
{
    // The null real becomes a field of spaces, and a width of zero or less an empty text.
    if (value == kDCNull || width <= 0)
        return DCFit(DCRealText(value), width);
    const tCharString full = DCRealText(value);
    if (static_cast<int>(full.size()) <= width || !std::isfinite(value))
        return DCFit(full, width);
    // Decimals are dropped one at a time until the text fits, so the last one is rounded.
    // 12345.67896 in 10 characters becomes "12345.6790", where a cut would leave "12345.6789".
    // With no decimals the point goes too, so 12345.6 still fits 5 characters as "12346".
    for (int decimals = 15; decimals >= 0; --decimals) {
        // The longest double has 309 digits before the point; with sign, point and 15 decimals
        // that stays below 400.
        char text[400];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        tCharString t = text;
        if (static_cast<int>(t.size()) > width)
            continue;
        // A value that rounds to zero is written as zero, without a sign.
        if (t[0] == '-' && t.find_first_of("123456789") == tCharString::npos) {
            // The place of the dropped sign goes to one more decimal: -1e-10 in 10 characters
            // first gives "-0.0000000", then "0.00000000". The 2 taken from the width stands for
            // "0.".
            std::snprintf(text, sizeof text, "%.*f", std::min(15, std::max(0, width - 2)), 0.0);
            t = text;
        }
        return DCFit(t, width);
    }
    return DCFit(full, width);
}

tCharString DCFit(const tCharString& text, int width, bool right, char fill)
{
    if (width <= 0)
        return tCharString();
    const std::size_t w = static_cast<std::size_t>(width);
    // Too long a text keeps its leading characters, whichever side would be filled. A short one is
    // filled: "7" at width 3 with right set and fill '0' gives "007".
    if (text.size() >= w)
        return text.substr(0, w);
    const tCharString pad(w - text.size(), fill);
    return right ? pad + text : text + pad;
}

}  // namespace hobrin

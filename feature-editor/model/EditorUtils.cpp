/*
 * Decides which names and codes the editor accepts, turns the colour names stored by styles into
 * colours, and supplies the small text helpers used by the model. Style names and control codes go
 * through one shared byte walk that differs only in the marks it lets through. Colour lookups read
 * a table that is filled on the first call and then kept, so the language messages have to be
 * available by that time. The other functions keep no state and return new texts or positions.
 */
#include "feature-editor/model/EditorUtils.h"

#include "feature-editor/model/FeatureCodeMgr.h"
#include "platform/win/CodePage.h"
#include "road/shell/units/LangText.h"

#include <cstdio>
#include <memory>

namespace lintrove_utils {

bool styleByteOk(unsigned char c, bool control)
{
    // Bytes above 127 pass here because styleRule has already tested them as pairs through
    // forbiddenHigh.
    if (c >= 128)
        return true;
    if (c == ' ' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    // With control set, "A+1" is accepted; as a style name the same text fails on the plus sign.
    return control && (c == '!' || c == '$' || c == '%' || c == '+');
}

// The Windows-1252 characters a style name may not hold: degree sign, superscript two, one quarter,
// one half (U+00B0, U+00B2, U+00BC, U+00BD: C2 B0, C2 B2, C2 BC, C2 BD in UTF-8).
bool forbiddenHigh(const std::string& s, size_t i)
{
    // Only the lead byte C2 with a byte after it can start a forbidden character. An accented
    // letter such as C3 A4 falls through and is accepted.
    if (static_cast<unsigned char>(s[i]) != 0xC2 || i + 1 >= s.size())
        return false;
    const unsigned char t = static_cast<unsigned char>(s[i + 1]);
    return t == 0xB0 || t == 0xB2 || t == 0xBC || t == 0xBD;
}

// A text of nothing but spaces fails, as does the first byte that breaks the rule. Length is not
// part of this check.
bool styleRule(const std::string& s, bool control)
{
    if (StripSpaces(s).empty())
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 128) {
            if (forbiddenHigh(s, i))
                return false;
            continue;
        }
        if (!styleByteOk(c, control))
            return false;
    }
    return true;
}

struct ColourTable {
    std::unique_ptr<std::vector<std::string>> entries;
};
ColourTable& colourTable()
{
    static ColourTable table;
    return table;
}

// Names are compared exactly, case included. A text such as "$00000077" is read as hexadecimal
// after the dollar sign, giving 119; anything unknown gives black.
TColor identifierColour(const std::string& id)
{
    static const std::pair<const char*, TColor> named[] = {
        {"clBlack", clBlack}, {"clWindowText", clWindowText}, {"clLime", clLime}, {"clRed", clRed},
        {"clYellow", clYellow}, {"clBlue", clBlue}, {"clAqua", clAqua}, {"clFuchsia", clFuchsia},
        {"clWhite", clWhite}, {"clSilver", clSilver}, {"clGreen", clGreen}, {"clOlive", clOlive},
        {"clNavy", clNavy}, {"clPurple", clPurple}, {"clGray", clGray}};
    for (const auto& [name, colour] : named)
        if (id == name)
            return colour;
    if (id.size() > 1 && id[0] == '$')
        return static_cast<TColor>(std::stoul(id.substr(1), nullptr, 16));
    return clBlack;
}

// At least one decimal stays: "3.0000" becomes "3.0" and "2.5000" becomes "2.5". Either separator
// is recognised, so FormatFixed4 may swap it before calling this.
std::string trimTrailingZeros(std::string text)
{
    const size_t dot = text.find_first_of(".,");
    if (dot == std::string::npos)
        return text;
    for (int i = 0; i < 3 && text.size() > dot + 2 && text.back() == '0'; ++i)
        text.pop_back();
    return text;
}

// Length limits count the bytes of the library file's code page, in which every character is one
// byte: an accented letter counts once, as the file stores it.
size_t fileLength(const std::string& s) { return win::Utf8ToAnsiFile(s).size(); }

} // namespace lintrove_utils

using namespace lintrove_utils;

bool IsValidFeatureCode(const std::string& s)
{
    return !StripSpaces(s).empty() && s.find_first_of("\",.:\\") == std::string::npos && fileLength(s) <= 20;
}

bool IsValidAttributeName(const std::string& s) { return fileLength(s) <= 20; }
bool IsValidStyleName(const std::string& s) { return styleRule(s, false); }
bool IsValidControlCode(const std::string& s) { return styleRule(s, true); }

const std::vector<std::string>& ColourNames()
{
    ColourTable& t = colourTable();
    // The null pointer marks a table not yet built. Once filled it is not rebuilt here, so display
    // names stay in the language of the first call.
    if (!t.entries) {
        // The position in this array picks the message: entry i takes message 22061 + i.
        // Reordering one without the other would pair names with wrong colours.
        static const char* const ids[18] = {"clBlack", "clWindowText", "clBlack", "clLime", "clRed", "clYellow",
                                            "clBlue", "clAqua", "clFuchsia", "clWhite", "clSilver", "clGreen",
                                            "$00000077", "clOlive", "clNavy", "$00777700", "clPurple", "clGray"};
        auto entries = std::make_unique<std::vector<std::string>>();
        for (unsigned i = 0; i < 18; ++i)
            entries->push_back(LoadLangString(22061 + i) + "|" + ids[i]);
        t.entries = std::move(entries);
    }
    return *t.entries;
}

TColor ColourFromName(const std::string& name)
{
    if (name.empty())
        return clBlack;
    const std::string key = UpperText(name);
    // The comparison covers only the length of the name, so a whole entry, a display name or just
    // its beginning will match, and the earlier entry wins.
    for (const std::string& entry : ColourNames())
        if (UpperText(entry).compare(0, key.size(), key) == 0) {
            // The identifier is cut from the stored entry, not from its upper-cased copy, because
            // identifierColour compares case exactly.
            const size_t bar = entry.find('|');
            return identifierColour(bar == std::string::npos ? std::string() : entry.substr(bar + 1));
        }
    return clBlack;
}

std::string ColourDisplayName(const std::string& entry)
{
    const size_t bar = entry.find('|');
    return bar == std::string::npos ? std::string() : entry.substr(0, bar);
}

std::string StripParameterMarkers(const std::string& s)
{
    std::string r = s;
    for (char marker : {'!', '$', '%'}) {
        // The search restarts after every removal until the marker is gone. "PL!12 $3" becomes "PL
        // $3", then "PL " and finally "PL".
        for (size_t p = r.find(marker); p != std::string::npos; p = r.find(marker)) {
            size_t e = p + 1;
            while (e < r.size() && r[e] >= '0' && r[e] <= '9')
                ++e;
            r.erase(p, e - p);
        }
    }
    return StripSpaces(r);
}

std::string ExpressionName(const TStrings& lines)
{
    const std::string marker = UpperText(LoadLangString(22057));
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        const size_t at = UpperText(line).find(marker);
        if (at == std::string::npos)
            continue;
        // The offset found in the upper-cased copy fits the original line because UpperText
        // changes bytes in place. A line without a tilde after the marker is passed over and the
        // search goes on.
        const size_t tilde = line.find('~', at + marker.size());
        if (tilde == std::string::npos)
            continue;
        std::string name = StripSpaces(line.substr(tilde + 1));
        if (!name.empty() && name.front() == '"')
            name.erase(0, 1);
        if (!name.empty() && name.back() == '"')
            name.pop_back();
        name = StripSpaces(name);
        return name.empty() ? LoadLangString(22058) : name;
    }
    return LoadLangString(22058);
}

bool IsSingleDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

bool IsPlainNumber(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
}

std::string RemoveSpaces(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c != ' ')
            r += c;
    return r;
}

std::string ReplaceAllChars(char from, char to, const std::string& s)
{
    std::string r = s;
    if (from != to)
        for (char& c : r)
            if (c == from)
                c = to;
    return r;
}

// One byte is replaced by one byte, so the length stays the same: "A-1 b" becomes "A_1_b".
std::string MakeIdentifier(const std::string& s)
{
    std::string r = s;
    for (char& c : r) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 128 && !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            c = '_';
    }
    return r;
}

// Counting from 1 leaves 0 free to mean "not found", so callers test for a result above 0 and
// subtract 1 before cutting.
int FirstPosOfAny(const std::string& chars, const std::string& s)
{
    const size_t p = s.find_first_of(chars);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string FormatFixed4(long double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4Lf", value);
    std::string text = buf;
    if (DecimalSeparator != '.')
        for (char& c : text)
            if (c == '.')
                c = DecimalSeparator;
    return trimTrailingZeros(text);
}

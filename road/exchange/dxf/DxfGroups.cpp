/*
 * Reads DXF data held in memory as a sequence of groups, a code with its value, from either the
 * text or the binary form. Assign detects the form and rewinds, and ReadGroup then hands out the
 * groups through the matching reader until the data ends or a group is bad. The code decides how
 * the value is read, with separate tables for text and binary because binary also needs the stored
 * size. FindSection is built on ReadGroup and on the single group that can be pushed back. The
 * readers share one position and one error text, so a search and direct reads continue from each
 * other.
 */
#include "road/exchange/dxf/DxfGroups.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vdxf {

namespace {

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// Cuts blanks and tabs at both ends and keeps those inside; text made of blanks alone becomes
// empty, which the number parsers refuse.
std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The whole trimmed text has to be a number, so "1.5x" and an empty line fail.
bool ParseReal(const std::string& text, double& value)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(t.c_str(), &end);
    return end && *end == 0;
}

bool ParseInt(const std::string& text, long long& value)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
    // make a good number fail the check below.
    errno = 0;
    value = std::strtoll(t.c_str(), &end, 10);
    return end && *end == 0 && errno == 0;
}

// Finer than TGroupValue because a binary value has no line end: the kind fixes how many bytes to
// take or how to find the end.
enum class TBinaryKind { Unknown, String, Real, Int16, Int32, Byte, Chunk };

// A wrong kind here does more than misread one value: the next group would start at the wrong byte
// and the rest of the data would be out of step.
TBinaryKind BinaryValueKind(int c)
{
    if (InRange(c, 0, 9) || c == 100 || c == 102 || c == 105 || InRange(c, 300, 309) || InRange(c, 320, 369) ||
        InRange(c, 390, 399) || InRange(c, 410, 419) || InRange(c, 1000, 1003) || InRange(c, 1005, 1009))
        return TBinaryKind::String;
    if (InRange(c, 10, 59) || InRange(c, 110, 112) || InRange(c, 120, 122) || InRange(c, 130, 132) ||
        InRange(c, 140, 148) || InRange(c, 210, 239) || InRange(c, 1010, 1059))
        return TBinaryKind::Real;
    if (InRange(c, 60, 79) || InRange(c, 170, 179) || InRange(c, 270, 289) || InRange(c, 370, 389) ||
        InRange(c, 400, 409) || InRange(c, 1060, 1070))
        return TBinaryKind::Int16;
    if (InRange(c, 90, 99) || c == 1071)
        return TBinaryKind::Int32;
    if (InRange(c, 290, 299))
        return TBinaryKind::Byte;
    if (InRange(c, 310, 319) || c == 1004)
        return TBinaryKind::Chunk;
    // Without a kind the length is unknown, so such a group cannot be skipped and reading has to
    // stop.
    return TBinaryKind::Unknown;
}

} // namespace

const std::string& BinarySentinel()
{
    // The length is given explicitly because the mark ends in a zero byte; built from the plain
    // literal, the string would stop before it and have 21 characters.
    static const std::string s("AutoCAD Binary DXF\r\n\x1a\0", 22);
    return s;
}

TGroupValue TextValueKind(int c)
{
    if (InRange(c, 0, 9) || c == 100 || c == 102 || c == 105 || InRange(c, 300, 369) || InRange(c, 390, 399) ||
        InRange(c, 410, 419) || InRange(c, 999, 1009))
        return TGroupValue::String;
    if (InRange(c, 10, 59) || InRange(c, 210, 239) || InRange(c, 1010, 1059))
        return TGroupValue::Real;
    if (InRange(c, 60, 79) || InRange(c, 90, 99) || InRange(c, 270, 289) || InRange(c, 370, 389) ||
        InRange(c, 400, 409) || InRange(c, 1060, 1070))
        return TGroupValue::Integer;
    // In text a group without a known kind is harmless, since its value still takes exactly one
    // line.
    return TGroupValue::None;
}

void TDXFGroupSource::Assign(std::string bytes)
{
    bytes_ = std::move(bytes);
    binary_ = bytes_.size() >= 22 && bytes_.compare(0, 22, BinarySentinel()) == 0;
    twoByte_ = false;
    start_ = 0;
    if (binary_) {
        start_ = 22;
        // Tells two-byte codes from one-byte codes, relying on the first group having code 0. As
        // two bytes that is 00 00; as one byte it is 00 followed by the first letter of the value,
        // such as the S of SECTION.
        twoByte_ = bytes_.size() >= 24 && bytes_[22] == 0 && bytes_[23] == 0;
    }
    Rewind();
}

// Also drops a pushed-back group and the entities mark, so nothing from an earlier pass leaks into
// the next. Assign must set start_ before calling it.
void TDXFGroupSource::Rewind()
{
    pos_ = start_;
    pushed_ = false;
    counter_ = 0;
    entitiesReached_ = false;
    lastError_.clear();
}

// There is room for one group; pushing a second before the next read replaces the first.
void TDXFGroupSource::PushBackGroup(const TDXFGroup& group)
{
    pushedGroup_ = group;
    pushed_ = true;
}

bool TDXFGroupSource::ReadGroup(TDXFGroup& group)
{
    // A pushed-back group is handed out before any new data and does not raise the counter again.
    if (pushed_) {
        group = pushedGroup_;
        pushed_ = false;
        return true;
    }
    if (binary_ ? ReadBinaryGroup(group) : ReadTextGroup(group))
        return true;
    // A bad group ends the groups: later reads fail at once.
    pos_ = bytes_.size();
    return false;
}

bool TDXFGroupSource::ReadLine(std::string& line)
{
    if (pos_ >= bytes_.size())
        return false;
    const std::size_t nl = bytes_.find('\n', pos_);
    const std::size_t end = nl == std::string::npos ? bytes_.size() : nl;
    line.assign(bytes_, pos_, end - pos_);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A last line without a line break still counts as a line. In text the counter counts lines,
    // in binary it counts groups.
    pos_ = nl == std::string::npos ? bytes_.size() : nl + 1;
    ++counter_;
    return true;
}

bool TDXFGroupSource::ReadTextGroup(TDXFGroup& group)
{
    std::string codeLine, valueLine;
    if (!ReadLine(codeLine))
        return false;
    long long code = 0;
    // The upper limit matches the 16-bit Code field, so the cast below cannot change the number.
    if (!ParseInt(codeLine, code) || code < 0 || code > 65535) {
        lastError_ = "bad group code";
        return false;
    }
    if (!ReadLine(valueLine)) {
        lastError_ = "the file ends after a group code";
        return false;
    }
    // The group is reset before its value is parsed, so after a failed read it may hold a code
    // without a usable value.
    group = TDXFGroup();
    group.Code = static_cast<std::uint16_t>(code);
    switch (TextValueKind(static_cast<int>(code))) {
    case TGroupValue::String: {
        std::string s = TrimBlanks(valueLine);
        if (s.size() > 255)
            s.resize(255);
        group.Kind = TGroupValue::String;
        group.Str = std::move(s);
        break;
    }
    case TGroupValue::Real:
        group.Kind = TGroupValue::Real;
        if (!ParseReal(valueLine, group.Real)) {
            lastError_ = "bad number";
            return false;
        }
        break;
    case TGroupValue::Integer: {
        long long v = 0;
        group.Kind = TGroupValue::Integer;
        // The parser works in 64 bits, so 3000000000 parses but is refused here instead of
        // wrapping to a negative number.
        if (!ParseInt(valueLine, v) || v < INT32_MIN || v > INT32_MAX) {
            lastError_ = "bad integer";
            return false;
        }
        group.Int = static_cast<std::int32_t>(v);
        break;
    }
    // The value line has already been read, so the next call starts on a code line again.
    case TGroupValue::None:
        break;
    }
    return true;
}

bool TDXFGroupSource::Take(void* out, std::size_t n)
{
    // The subtraction is unsigned and would wrap to a huge number if the position were past the
    // end; the second test catches that case. On failure the position does not move.
    if (bytes_.size() - pos_ < n || pos_ > bytes_.size())
        return false;
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

bool TDXFGroupSource::ReadBinaryGroup(TDXFGroup& group)
{
    const std::size_t groupStart = pos_;
    unsigned code = 0;
    if (twoByte_) {
        std::uint8_t b[2];
        if (!Take(b, 2))
            return false;
        code = b[0] | (b[1] << 8);
    } else {
        std::uint8_t b = 0;
        if (!Take(&b, 1))
            return false;
        code = b;
        // In the one-byte form 255 announces a longer code in the next two bytes, low byte first:
        // FF E8 03 gives 232 + 3 * 256 = 1000.
        if (b == 255) {
            std::uint8_t e[2];
            if (!Take(e, 2))
                return false;
            code = e[0] | (e[1] << 8);
        }
    }
    group = TDXFGroup();
    group.Code = static_cast<std::uint16_t>(code);
    switch (BinaryValueKind(static_cast<int>(code))) {
    case TBinaryKind::String: {
        // Strings end with a zero byte. The search comes before the position moves, and a string
        // without its end makes the read fail.
        const std::size_t z = bytes_.find('\0', pos_);
        if (z == std::string::npos)
            return false;
        std::string s = TrimBlanks(bytes_.substr(pos_, z - pos_));
        if (s.size() > 255)
            s.resize(255);
        pos_ = z + 1;
        group.Kind = TGroupValue::String;
        group.Str = std::move(s);
        break;
    }
    case TBinaryKind::Real: {
        std::uint8_t b[8];
        if (!Take(b, 8))
            return false;
        std::uint64_t bits = 0;
        // The bytes are stored lowest first, so they are joined from the last to the first. This
        // gives the same bits whatever the byte order of the machine.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | b[i];
        std::memcpy(&group.Real, &bits, 8);
        group.Kind = TGroupValue::Real;
        break;
    }
    case TBinaryKind::Int16: {
        std::uint8_t b[2];
        if (!Take(b, 2))
            return false;
        // The 16-bit cast restores the sign: FF FF is joined to 65535 and becomes -1.
        group.Int = static_cast<std::int16_t>(b[0] | (b[1] << 8));
        group.Kind = TGroupValue::Integer;
        break;
    }
    case TBinaryKind::Int32: {
        std::uint8_t b[4];
        if (!Take(b, 4))
            return false;
        // Each byte is widened to unsigned before the shift, because shifting a high top byte by
        // 24 as a signed int would overflow.
        group.Int = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                              (static_cast<std::uint32_t>(b[2]) << 16) |
                                              (static_cast<std::uint32_t>(b[3]) << 24));
        group.Kind = TGroupValue::Integer;
        break;
    }
    case TBinaryKind::Byte: {
        std::uint8_t b = 0;
        if (!Take(&b, 1))
            return false;
        group.Int = b;
        group.Kind = TGroupValue::Integer;
        break;
    }
    case TBinaryKind::Chunk: {
        std::uint8_t n = 0;
        // The length byte is taken first, so the remaining size is measured behind it. The data is
        // skipped, not stored: the group comes back as an empty string.
        if (!Take(&n, 1) || bytes_.size() - pos_ < n)
            return false;
        pos_ += n;
        group.Kind = TGroupValue::String;
        break;
    }
    case TBinaryKind::Unknown: {
        char text[96];
        // Reports where the group's code begins, not the current position, which has already moved
        // past the code.
        std::snprintf(text, sizeof text, "Unknown binary DXF record type: %u at offset %zu", code, groupStart);
        lastError_ = text;
        return false;
    }
    }
    ++counter_;
    return true;
}

// Looks for an entry of the given kind whose name follows as code 2. With kind TABLE and wanted
// LAYER it passes 0/SECTION 2/TABLES and returns true after 0/TABLE 2/LAYER, so the next read
// gives the content.
bool TDXFGroupSource::FindSection(const std::string& kind, const std::string& wanted, const std::string& stop)
{
    TDXFGroup g;
    while (ReadGroup(g)) {
        if (g.Code != 0 || (g.Str != kind && g.Str != "SECTION" && g.Str != "ENDSEC"))
            continue;
        if (g.Str == "ENDSEC")
            continue;
        TDXFGroup name;
        if (!ReadGroup(name))
            return false;
        // The stop name is tested before the wanted one and ends the search for good. Its name
        // group is consumed, so for ENTITIES the mark records that the source now stands at the
        // start of that section.
        if (name.Code == 2 && name.Str == stop) {
            if (stop == "ENTITIES")
                entitiesReached_ = true;
            return false;
        }
        if (name.Code == 2 && name.Str == wanted)
            return true;
        // An entry without a name is followed by the start of another one. It goes back so the
        // loop can examine it as a possible match instead of losing it.
        if (name.Code == 0)
            PushBackGroup(name);
    }
    return false;
}

} // namespace vdxf

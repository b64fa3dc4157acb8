// Text of DXF files: code pages, DXF's \U+XXXX escapes and caret notation.
#include "base/dwg/DwgModel.h"

#include <cstring>
#include <iconv.h>

namespace dwg {

namespace {

// Windows-1252 0x80 to 0x9F; 0 where the code page has no character.
const char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Appends one code point as one to four bytes, the lead byte telling how many follow and each
// later byte carrying six bits. The euro sign U+20AC takes the third branch and gives E2 82 AC.
void PutUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Only 0x80 to 0x9F needs the table; every other byte equals its code point. A gap in the table
// reads as U+FFFD.
char32_t Cp1252(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
    return b;
}

// One UTF-8 character at text[i]; an invalid byte reads as U+FFFD and advances by one.
char32_t NextUtf8(std::string_view t, std::size_t& i)
{
    const unsigned char b = static_cast<unsigned char>(t[i]);
    // n is the number of bytes that follow the lead byte; -1 marks a byte that cannot start a
    // character.
    int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // The second test catches a character cut off by the end of the text, before its missing bytes
    // would be read.
    if (n < 0 || i + static_cast<std::size_t>(n) >= t.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) {
        const unsigned char x = static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]);
        // Advances past the lead byte only, so the byte that broke the sequence is read again as a
        // possible start.
        if ((x & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (x & 0x3F);
    }
    i += static_cast<std::size_t>(n) + 1;
    return c;
}

bool ValidUtf8(std::string_view t)
{
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t at = i;
        // NextUtf8 also returns U+FFFD for a character that is really in the text. The two differ
        // in length: the real one takes the three bytes EF BF BD, an invalid byte advances by one.
        if (NextUtf8(t, i) == 0xFFFD && !(i - at == 3 && t.substr(at, 3) == "\xEF\xBF\xBD")) return false;
    }
    return true;
}

std::string ViaIconv(std::string_view bytes, const char* from)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    // Four output bytes for each input byte, plus four so that even short texts leave room for a
    // replacement character.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t oLeft = out.size();
    while (inLeft > 0) {
        // iconv moves both pointers and both counts itself, so after a failure they stand at the
        // byte it stopped on and the loop can go on from there.
        if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1)) {
            if (oLeft < 4) break;
            // A byte the code page does not know: U+FFFD.
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            oLeft -= 3;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    // oLeft is the unused tail of the buffer, filled with zeros, and is cut off.
    out.resize(out.size() - oLeft);
    return out;
}

// The iconv name of a DXF code page other than ANSI_1252; null when unknown.
const char* IconvName(const std::string& cp)
{
    static const struct {
        const char* dxf;
        const char* iconv;
    } names[] = {{"ANSI_874", "CP874"},   {"ANSI_932", "CP932"},   {"ANSI_936", "CP936"},   {"ANSI_949", "CP949"},
                 {"ANSI_950", "CP950"},   {"ANSI_1250", "CP1250"}, {"ANSI_1251", "CP1251"}, {"ANSI_1253", "CP1253"},
                 {"ANSI_1254", "CP1254"}, {"ANSI_1255", "CP1255"}, {"ANSI_1256", "CP1256"}, {"ANSI_1257", "CP1257"},
                 {"ANSI_1258", "CP1258"}, {"DOS437", "CP437"},     {"DOS850", "CP850"},     {"DOS852", "CP852"},
                 {"DOS855", "CP855"},     {"DOS857", "CP857"},     {"DOS860", "CP860"},     {"DOS861", "CP861"},
                 {"DOS863", "CP863"},     {"DOS864", "CP864"},     {"DOS865", "CP865"},     {"DOS866", "CP866"},
                 {"DOS869", "CP869"},     {"ISO8859-1", "ISO-8859-1"}, {"ISO8859-2", "ISO-8859-2"}};
    // A page not listed gives null, and DecodeText then reads the bytes as ANSI_1252.
    for (const auto& n : names)
        if (SameName(cp, n.dxf)) return n.iconv;
    return nullptr;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Works in two steps: the bytes become UTF-8, then the escapes are decoded in that text. Bytes
// flagged as UTF-8 that are not valid UTF-8 are read as ANSI_1252, whatever code page is named.
std::string DecodeText(std::string_view bytes, const std::string& codepage, bool utf8)
{
    // Text without high bytes, backslashes or carets has nothing to convert or decode, so it is
    // returned as it came.
    bool plain = true;
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\\' || ch == '^') {
            plain = false;
            break;
        }
    if (plain) return std::string(bytes);
    std::string text;
    if (utf8 && ValidUtf8(bytes)) {
        text.assign(bytes);
    } else if (const char* name = (utf8 || SameName(codepage, "ANSI_1252")) ? nullptr : IconvName(codepage)) {
        text = ViaIconv(bytes, name);
    } else {
        text.reserve(bytes.size() + 8);
        for (char ch : bytes) PutUtf8(text, Cp1252(static_cast<unsigned char>(ch)));
    }
    // Escapes: \U+XXXX (four hexadecimal digits) and caret notation (^J and the like, "^ " a caret).
    std::string out;
    // Escapes are decoded only after the conversion because in double-byte pages such as CP932 the
    // second byte of a character can equal a backslash. In UTF-8 that byte value is always a real
    // backslash.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // i + 6 is the last of the four digits, so this bound keeps the digit loop inside the
        // text.
        if (c == '\\' && i + 6 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') && text[i + 2] == '+') {
            int v = 0;
            int k = 0;
            for (; k < 4; ++k) {
                const int h = HexValue(text[i + 3 + static_cast<std::size_t>(k)]);
                if (h < 0) break;
                v = v * 16 + h;
            }
            // With fewer than four hexadecimal digits, the backslash is copied as ordinary text
            // further down.
            if (k == 4) {
                PutUtf8(out, static_cast<char32_t>(v));
                // The escape is seven characters long; the loop's own step skips the last one.
                i += 6;
                continue;
            }
        }
        if (c == '^' && i + 1 < text.size()) {
            const unsigned char n = static_cast<unsigned char>(text[i + 1]);
            if (n == ' ') {
                out.push_back('^');
                ++i;
                continue;
            }
            if (n >= '@' && n <= '_') {
                // '@' to '_' are 64 to 95 and map to 0 to 31, so ^J (74) gives 10, a line feed. A
                // caret before anything else stays as it is.
                out.push_back(static_cast<char>(n - 64));
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

// Writes control characters and carets in the notation DecodeText reads, so a tab (9) becomes ^I.
std::string EncodeText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 4);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        if (c < 32) {
            out.push_back('^');
            out.push_back(static_cast<char>(c + 64));
        } else if (c == '^') {
            out += "^ ";
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            // These code points have the same number as their ANSI_1252 byte.
            out.push_back(static_cast<char>(c));
        } else {
            int b = -1;
            // Searches the table backwards, from character to byte. c is at least 0x80 here, so
            // the zeros that mark gaps never match.
            for (int k = 0; k < 32; ++k)
                if (kCp1252High[k] == c) b = 0x80 + k;
            if (b >= 0) {
                out.push_back(static_cast<char>(b));
            } else {
                char buf[16];
                // The escape has room for four digits, so a code point above 0xFFFF is written as
                // \U+FFFD and its identity is lost.
                std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(c > 0xFFFF ? 0xFFFD : c));
                out += buf;
            }
        }
    }
    return out;
}

}  // namespace dwg

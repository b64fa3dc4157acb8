#include "platform/win/CodePage.h"

#include "platform/win/WinBase.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <iconv.h>

namespace win {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool cpIsUtf8(UINT cp)
{
    return cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_UTF8;
}

// Decodes one UTF-8 character; answers false for a malformed sequence (then i moves one byte on).
bool cpDecodeUtf8(std::string_view s, size_t& i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    size_t extra;
    char32_t min;
    if (b0 >= 0xC2 && b0 < 0xE0) {
        extra = 1;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
        extra = 2;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 < 0xF5) {
        extra = 3;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    if (i + extra >= s.size()) {
        ++i;
        return false;
    }
    char32_t c = b0 & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    cp = c;
    return true;
}

// Decodes UTF-16 at s[i]; an unpaired surrogate answers false (i moves one unit on).
bool cpDecodeUtf16(std::u16string_view s, size_t& i, char32_t& cp)
{
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        return true;
    }
    if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i]) - 0xDC00);
        ++i;
        return true;
    }
    return false;
}

void cpEncodeUtf16(char32_t c, std::u16string& out)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The characters of a single-byte code page, read once from iconv.
struct SingleByteTable {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
};

std::shared_ptr<const SingleByteTable> cpBuildTable(UINT cp)
{
    const std::string name = "CP" + std::to_string(cp);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    auto table = std::make_shared<SingleByteTable>();
    bool singleByte = true;
    for (unsigned b = 0; b < 256 && singleByte; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        char out[16];
        char* ip = in;
        char* op = out;
        size_t il = 1, ol = sizeof out;
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        if (r == static_cast<size_t>(-1)) {
            if (errno == EINVAL) {
                singleByte = false; // a lead byte of a multi-byte code page
                break;
            }
            table->toUnicode[b] = b; // undefined: the control of the same value
        } else if (sizeof out - ol == 4) {
            const auto* u = reinterpret_cast<const unsigned char*>(out);
            table->toUnicode[b] = u[0] | (char32_t(u[1]) << 8) | (char32_t(u[2]) << 16) | (char32_t(u[3]) << 24);
        } else {
            singleByte = false;
        }
    }
    iconv_close(cd);
    if (!singleByte)
        return nullptr;
    for (unsigned b = 0; b < 256; ++b)
        table->fromUnicode.emplace(table->toUnicode[b], static_cast<unsigned char>(b));
    return table;
}

std::shared_ptr<const SingleByteTable> cpTable(UINT cp)
{
    static std::mutex mutex;
    static std::map<UINT, std::shared_ptr<const SingleByteTable>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(cp);
    if (it == tables.end())
        it = tables.emplace(cp, cpBuildTable(cp)).first;
    return it->second;
}

} // namespace

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view s)
{
    size_t i = 0;
    char32_t c;
    while (i < s.size()) {
        // Runs of plain ASCII, the bulk of most files, are passed eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= s.size())
            break;
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!cpDecodeUtf8(s, i, c))
            return false;
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (!cpDecodeUtf8(s, i, c))
            c = kReplacement;
        cpEncodeUtf16(c, out);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (!cpDecodeUtf16(s, i, c))
            c = kReplacement;
        appendUtf8(c, out);
    }
    return out;
}

std::string codePageToUtf8(UINT codePage, std::string_view bytes)
{
    if (cpIsUtf8(codePage))
        return utf16ToUtf8(utf8ToUtf16(bytes));
    const auto table = cpTable(codePage == CP_OEMCP ? kOemFileCodePage : codePage);
    if (!table)
        return {};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char b : bytes)
        appendUtf8(table->toUnicode[static_cast<unsigned char>(b)], out);
    return out;
}

std::string utf8ToCodePage(UINT codePage, std::string_view utf8, char defaultChar, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = false;
    if (cpIsUtf8(codePage))
        return utf16ToUtf8(utf8ToUtf16(utf8));
    const auto table = cpTable(codePage == CP_OEMCP ? kOemFileCodePage : codePage);
    if (!table)
        return {};
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        auto it = cpDecodeUtf8(utf8, i, c) ? table->fromUnicode.find(c) : table->fromUnicode.end();
        if (it != table->fromUnicode.end()) {
            out += static_cast<char>(it->second);
        } else {
            out += defaultChar;
            if (usedDefault)
                *usedDefault = true;
        }
    }
    return out;
}

namespace {

// Copies a converted text to the caller's buffer of `size` units; a size of 0 asks for the size needed.
template <class Unit>
int cpAnswer(const std::basic_string<Unit>& out, Unit* buffer, int size)
{
    if (size == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, out.data(), out.size() * sizeof(Unit));
    return static_cast<int>(out.size());
}

} // namespace

} // namespace win

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWideChar)
{
    if (!multiByte || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
    const std::string_view in(multiByte, length);
    std::u16string out;
    if (win::cpIsUtf8(codePage)) {
        size_t i = 0;
        while (i < in.size()) {
            char32_t c;
            if (!win::cpDecodeUtf8(in, i, c)) {
                if (flags & MB_ERR_INVALID_CHARS) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
                c = win::kReplacement;
            }
            win::cpEncodeUtf16(c, out);
        }
    } else {
        const auto table = win::cpTable(codePage == CP_OEMCP ? win::kOemFileCodePage : codePage);
        if (!table) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        for (char b : in)
            win::cpEncodeUtf16(table->toUnicode[static_cast<unsigned char>(b)], out);
    }
    return win::cpAnswer(out, wide, cchWideChar);
}

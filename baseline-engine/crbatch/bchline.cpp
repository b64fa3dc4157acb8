// Line reading for the batch statement files.
#include "baseline-engine/crbatch/bchline.h"

#include <cctype>
#include <cstring>

// Reads statement lines of any length byte by byte and supplies the text helpers the readers apply
// to them next: blank test, trimming, case-free comparison and bounded copying.
bool bch_read_line(std::FILE* file, std::string& line)
{
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    // An empty line has set any through its newline and returns true, so false means that not a
    // single byte was left.
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool bch_is_blank(const std::string& line)
{
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string bch_trim_left(const std::string& text)
{
    size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    return text.substr(b);
}

std::string bch_trim(const std::string& text)
{
    std::string t = bch_trim_left(text);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    return t;
}

bool bch_equal_nocase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

void bch_copy_cut(char* out, std::size_t max, const char* text)
{
    size_t n = strnlen(text, max + 1);
    // With max 3 and "ab" followed by a two-byte character, n starts at 3, where a continuation
    // byte stands, and steps back to 2, leaving "ab".
    if (n > max) {
        n = max;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

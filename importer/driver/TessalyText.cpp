#include "importer/driver/TessalyText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessaly {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
} // namespace

int CharCount(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string CutChars(const std::string& text, int n)
{
    if (n < 0) return text;
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen == n) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::string PadLeft(const std::string& text, int n)
{
    std::string cut = CutChars(text, n);
    return std::string(static_cast<size_t>(n - CharCount(cut)), ' ') + cut;
}

std::string PadRight(const std::string& text, int n)
{
    std::string cut = CutChars(text, n);
    return cut + std::string(static_cast<size_t>(n - CharCount(cut)), ' ');
}

std::string TrimSpaces(const std::string& text)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string UpperStr(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE but U+00F7 (division sign): their capitals lie 0x20 below.
            unsigned char t = static_cast<unsigned char>(out[i + 1]);
            if (t >= 0xA0 && t <= 0xBE && t != 0xB7) out[i + 1] = static_cast<char>(t - 0x20);
            ++i;
        }
    }
    return out;
}

std::string FormatFixed(double value, int decimals)
{
    char buf[400];
    std::to_chars_result r;
    if (std::fabs(value) >= 1e18)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return {};
    return std::string(buf, r.ptr);
}

std::string NumberField(double value, int decimals, int width)
{
    if (IsNull(value) || std::isnan(value)) return std::string(static_cast<size_t>(width), ' ');
    return PadRight(FormatFixed(value, decimals), width);
}

bool ParseFloatDot(const std::string& text, double& value)
{
    std::string t = TrimSpaces(text);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace tessaly

// Token, Tokenize and Format on the temporary string heap.
#include "engine/base/TempHeap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Calls visit(item) for each item of a list whose first character (a whole UTF-8 sequence) is the
// separator, in order, until visit answers false. Empty items are skipped.
template <class Visit>
void ForEachTokenItem(const char* text, Visit visit)
{
    if (!text || !*text) return;
    const std::string_view s(text);
    size_t sepLen = 1;
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0xC0) sepLen = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    sepLen = std::min(sepLen, s.size());
    const std::string_view sep = s.substr(0, sepLen);
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t next = s.find(sep, pos);
        const size_t end = next == std::string_view::npos ? s.size() : next;
        if (end > pos && !visit(s.substr(pos, end - pos))) return;
        if (next == std::string_view::npos) break;
        pos = next + sepLen;
    }
}

std::vector<std::string> TokenItems(const char* text)
{
    std::vector<std::string> items;
    ForEachTokenItem(text, [&](std::string_view item) {
        items.emplace_back(item);
        return true;
    });
    return items;
}

const char kFormatEmpty[] = "";

// One insert of a message pattern: its conversion and the value read for it.
struct FormatInsert {
    std::string conversion;  // printf conversion without the '%', empty when the pattern never names one
    bool used = false;
    long long i = 0;
    double d = 0;
    const void* p = nullptr;
};

char FormatKind(const std::string& conversion)
{
    const char conv = conversion.empty() ? 's' : conversion.back();
    switch (conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': return 'i';
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': return 'f';
    case 's': case 'p': return 'p';
    default: return 0;
    }
}

// Reads an insert reference at pattern[k] (just behind '%'); answers the number (1-99), or 0 when
// there is none, and moves k behind the reference.
int FormatInsertAt(const char* pattern, size_t& k, std::string& conversion, bool& malformed)
{
    conversion.clear();
    if (pattern[k] < '1' || pattern[k] > '9') return 0;
    int n = pattern[k++] - '0';
    if (pattern[k] >= '0' && pattern[k] <= '9') n = n * 10 + (pattern[k++] - '0');
    if (pattern[k] == '!') {
        const char* close = std::strchr(pattern + k + 1, '!');
        if (!close || close == pattern + k + 1) {
            malformed = true;
            return n;
        }
        conversion.assign(pattern + k + 1, close);
        if (FormatKind(conversion) == 0 || conversion.find_first_of("%*n") != std::string::npos) malformed = true;
        k = static_cast<size_t>(close - pattern) + 1;
    }
    return n;
}

}  // namespace

const char* Token(const char* text, int index)
{
    // Walks to the item without splitting the whole list: unit converters ask for dozens of items
    // of one long list, each on its own.
    const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
    size_t n = 0;
    const char* found = nullptr;
    ForEachTokenItem(text, [&](std::string_view item) {
        if (n++ < at) return true;
        found = TempHeapCopy(item.data(), item.size());
        return false;
    });
    return found;
}

void Tokenize(const char* text, tArrayOfStrings& items)
{
    for (const std::string& item : TokenItems(text)) items.Add(tString(item));
}

const char* FormatV(const char* pattern, va_list args)
{
    if (!pattern) return kFormatEmpty;
    // First pass: which inserts the pattern names and with which conversion.
    std::vector<FormatInsert> inserts(100);
    int highest = 0;
    bool malformed = false;
    for (size_t k = 0; pattern[k];) {
        if (pattern[k++] != '%') continue;
        if (!pattern[k]) return kFormatEmpty;
        std::string conversion;
        const int n = FormatInsertAt(pattern, k, conversion, malformed);
        if (malformed) return kFormatEmpty;
        if (n == 0) {
            if (pattern[k] == '0') break;
            if (!std::strchr("%nrt .!", pattern[k])) return kFormatEmpty;
            ++k;
            continue;
        }
        if (!inserts[n].used) inserts[n].conversion = conversion;
        inserts[n].used = true;
        highest = std::max(highest, n);
    }
    // The argument list holds the inserts in the order of their numbers.
    va_list ap;
    va_copy(ap, args);
    for (int n = 1; n <= highest; ++n) {
        FormatInsert& in = inserts[n];
        const char kind = FormatKind(in.conversion);
        if (kind == 'i') {
            if (in.conversion.find("ll") != std::string::npos) in.i = va_arg(ap, long long);
            else if (in.conversion.find('l') != std::string::npos) in.i = va_arg(ap, long);
            else in.i = va_arg(ap, int);
        } else if (kind == 'f') {
            in.d = va_arg(ap, double);
        } else {
            in.p = va_arg(ap, const void*);
        }
    }
    va_end(ap);
    // Second pass: the output.
    std::string out;
    for (size_t k = 0; pattern[k];) {
        const char c = pattern[k++];
        if (c != '%') {
            out += c;
            continue;
        }
        std::string conversion;
        const int n = FormatInsertAt(pattern, k, conversion, malformed);
        if (n == 0) {
            const char e = pattern[k++];
            if (e == '0') break;
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            continue;
        }
        const FormatInsert& in = inserts[n];
        const std::string conv = "%" + (conversion.empty() ? (in.conversion.empty() ? std::string("s") : in.conversion) : conversion);
        const char kind = FormatKind(conv.substr(1));
        std::vector<char> buf(64);
        for (;;) {
            int len = 0;
            if (kind == 'i') {
                if (conv.find("ll") != std::string::npos) len = std::snprintf(buf.data(), buf.size(), conv.c_str(), in.i);
                else if (conv.find('l') != std::string::npos) len = std::snprintf(buf.data(), buf.size(), conv.c_str(), static_cast<long>(in.i));
                else len = std::snprintf(buf.data(), buf.size(), conv.c_str(), static_cast<int>(in.i));
            } else if (kind == 'f') {
                len = std::snprintf(buf.data(), buf.size(), conv.c_str(), in.d);
            } else if (conv.back() == 'p') {
                len = std::snprintf(buf.data(), buf.size(), conv.c_str(), in.p);
            } else {
                const char* s = static_cast<const char*>(in.p);
                len = std::snprintf(buf.data(), buf.size(), conv.c_str(), s ? s : "");
            }
            if (len < 0) return kFormatEmpty;
            if (static_cast<size_t>(len) < buf.size()) {
                out.append(buf.data(), static_cast<size_t>(len));
                break;
            }
            buf.resize(static_cast<size_t>(len) + 1);
        }
    }
    if (out.empty()) return kFormatEmpty;
    return TempHeapCopy(out.data(), out.size());
}

const char* Format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    const char* result = FormatV(pattern, args);
    va_end(args);
    return result;
}

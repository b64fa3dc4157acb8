// Messages of the batch readers.
#include "baseline-engine/crbatch/bchtext.h"

#include "baseline-engine/util/vsstring.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Looks up a resource text and formats the arguments into it, first measuring the length and then
// writing into a buffer of that size. The arguments must match the text's format; an empty or
// failed result gives an empty string.
std::string bch_text(unsigned id, ...)
{
    const std::string format = res_string(static_cast<std::uint16_t>(id));
    va_list args;
    va_start(args, id);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        out.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

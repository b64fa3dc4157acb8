// The baseline engine's text scanning: tokens, wildcard comparison and number tests, which read
// session and meteorological files.
#include "baseline-engine/util/userutil.h"
#include "fuzz/FuzzTarget.h"

#include <cstring>
#include <vector>

SUITE_FUZZ_TARGET(ferrix_text)
{
    // The bytes up to the first zero are the text; what follows a zero is a wildcard pattern.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const char* pattern = "";
    if (const void* zero = std::memchr(data, 0, size))
        pattern = text.data() + (static_cast<const char*>(zero) - reinterpret_cast<const char*>(data)) + 1;
    const std::vector<char> original(text);
    (void)text_match_nocase(original.data(), pattern);
    (void)text_match(original.data(), original.data());
    (void)text_is_real(original.data());
    (void)text_is_integer(original.data(), 1);
    (void)text_is_decimal(original.data());
    // Tokens to the end; every token lies inside the text.
    const char* begin = text.data();
    const char* end = begin + std::strlen(begin);
    for (char* token = text_next_token(text.data()); token; token = text_next_token(nullptr)) {
        if (token < begin || token > end) __builtin_trap();
        (void)text_is_real(token);
        (void)text_match_nocase(token, "*.dat");
    }
    text_tokenizer_reset_state();
    return 0;
}

#pragma once
// Texts into the fixed text columns of the project's rows (256 bytes with the terminating zero):
// a longer text keeps its first 255 bytes, cut before a UTF-8 character that would not fit whole,
// and every byte after the text is zero.
#include <cstddef>
#include <cstring>

// The length in bytes of the longest start of the text, at most `limit` bytes, that ends on a
// whole UTF-8 character.
inline std::size_t WholeCharacterPrefix(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit)
        return length;
    std::size_t cut = limit;
    // Back over continuation bytes to the lead byte of the character that crosses the limit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    return cut;
}

template <std::size_t N>
void CopyTextColumn(char (&column)[N], const char* text)
{
    std::memset(column, 0, N);
    if (!text)
        return;
    const std::size_t length = WholeCharacterPrefix(text, std::strlen(text), N - 1);
    std::memcpy(column, text, length);
}

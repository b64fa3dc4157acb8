#pragma once
// Data dictionary files built byte by byte from the record layouts, for tests.
#include <cstdint>
#include <cstring>
#include <string>

namespace suite_testing {

inline std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
inline std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline std::string LeF64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Le32(static_cast<std::uint32_t>(bits)) + Le32(static_cast<std::uint32_t>(bits >> 32));
}
inline std::string LeF32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Le32(bits);
}
// A text in a zero-filled field of the given width.
inline std::string Field(const std::string& text, size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, '\0');
    return f;
}

// The data blocks of the dictionary kinds.
inline std::string BeginDDBlock(const std::string& name, const std::string& second, std::uint32_t seconds1970,
                                std::int32_t number)
{
    return Le16(4) + Field(name, 22) + Le32(seconds1970) + Field(second, 42) +
           Le32(static_cast<std::uint32_t>(number)) + std::string(4, '\0');
}

// flags: 0x20 feature (0x01 point, 0x02 line, 0x04 area), 0x40 attribute, 0x80 menu option.
inline std::string EntryBlock(const std::string& code, const std::string& name, unsigned flags,
                              const std::string& longText = "", const std::string& first = "",
                              const std::string& second = "", const std::string& tag = "")
{
    return Field(code, 4) + Field(name, 22) + Field(first, 8) + Field(second, 8) + Field(longText, 42) +
           std::string(1, static_cast<char>(flags)) + std::string(1, '\0') + Field(tag, 4) + std::string(4, '\0');
}

// A DD_FORMAT block: flags at 2, kind at 3, then the kind's block from offset 6 (30 bytes).
inline std::string FormatBlock(unsigned kind, unsigned flags, const std::string& rest)
{
    return std::string(2, '\0') + std::string(1, static_cast<char>(flags)) + std::string(1, static_cast<char>(kind)) +
           std::string(2, '\0') + Field(rest, 30);
}
inline std::string NumericFormat(double maximum, double minimum, double defaultValue, unsigned decimals, unsigned flags = 0)
{
    return FormatBlock(1, flags, LeF64(maximum) + LeF64(minimum) + LeF64(defaultValue) + Le16(decimals));
}

// A framed file: each record is the type word, the length word, the block and the trailer.
class DDFBytes {
public:
    DDFBytes& Record(unsigned code, const std::string& block, bool flag = false, int trailer = -1)
    {
        bytes += Le16(code | (flag ? 0x8000u : 0u)) + Le16(static_cast<unsigned>(block.size() + 2)) + block +
                 Le16(trailer < 0 ? static_cast<unsigned>(block.size() + 8) : static_cast<unsigned>(trailer));
        return *this;
    }
    std::string bytes;
};

}  // namespace suite_testing

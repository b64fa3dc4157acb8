/*
 * Packs two numbers into one 32-bit key, using unsigned arithmetic so overflow wraps.
 */
#include "road/editor/SaveGuard.h"

std::int32_t MakePointKey(int first, std::int16_t second)
{
    const std::uint32_t sum = static_cast<std::uint32_t>(first) * 65536u + static_cast<std::uint32_t>(static_cast<std::int32_t>(second));
    return static_cast<std::int32_t>(sum);
}

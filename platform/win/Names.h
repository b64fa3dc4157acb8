#pragma once
// Case-insensitive comparison of names (registry keys and values, ini sections and keys, atoms,
// registered message names). Letters fold to upper case as the platform folds them: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic; every other character compares as it is.
#include <string>
#include <string_view>

namespace win {

// The text with every foldable letter in upper case; other bytes, malformed UTF-8 included, stay.
std::string foldName(std::string_view s);
// <0, 0 or >0 as a sorts before, with or after b, comparing folded code points.
int compareNames(std::string_view a, std::string_view b);
inline bool sameName(std::string_view a, std::string_view b) { return compareNames(a, b) == 0; }

// Orders names as compareNames does (for ordered containers).
struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return compareNames(a, b) < 0; }
};

} // namespace win

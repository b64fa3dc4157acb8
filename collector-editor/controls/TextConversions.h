#pragma once
// Narrow and wide texts at the boundary of the editor's own controls, which keep their texts as
// wide (UTF-16) characters while the rest of the editor uses the system code page (UTF-8 here).
#include <string>
#include <string_view>

namespace hobrin {

// The wide form of a narrow text.
std::u16string NewWide(std::string_view narrow);
// The narrow form of a wide text.
std::string Narrow(std::u16string_view wide);
// The narrow form of the first n wide characters (the whole text when it is shorter; none for a
// negative n).
std::string NarrowLeft(std::u16string_view wide, int n);
// Cuts a narrow text to at most n bytes when it is longer; a character of several bytes that
// the cut would split goes whole, so the text stays well formed.
void CutAt(std::string& narrow, int n);

} // namespace hobrin

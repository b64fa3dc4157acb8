#pragma once
// Texts of the grid tool by number, from its string table resources/drummel/DrummelRes.strings (one
// text a line: the number, a tab, the text in UTF-8 with the escapes \t, \n, \r and \\; '#' lines and
// empty lines ignored; LF or CRLF line ends). The table is read on the first lookup. A number the table
// does not hold gives an empty text.
#include <string>

namespace drummel {

// The text of a number; empty when there is none.
std::string LoadResourceText(unsigned id);

// The folder the string tables are read from (the platform's resource folder).
std::string ResourceFolder();

// Reads a string table in place of the program's own (tests). False, with a reason, for a file that
// cannot be read or holds a malformed line; the loaded texts are then left as they were.
bool LoadStringTable(const std::string& path, std::string* error = nullptr);

// Forgets the loaded texts; the next lookup reads the program's table again.
void ResetStringTable();

} // namespace drummel

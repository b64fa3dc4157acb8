#pragma once
// The importer's own numbered texts (resources/tessaly/TessalyRes.strings), German like the rest
// of its string table.
#include <string>

namespace tessaly {

// The text with that number; empty when the table or the number is missing.
std::string TessalyStr(unsigned id);

} // namespace tessaly

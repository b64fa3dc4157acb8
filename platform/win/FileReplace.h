#pragma once
// Whole files. Saving one safely: the bytes go to a temporary file beside it, which is renamed into
// place, so a reader never sees half a file and a failed save leaves the old one as it was.
// Reading one: all its bytes in one block.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct FileReplaceResult {
    bool ok = false;
    bool created = false; // whether the temporary file could be made at all
    int error = 0;        // errno of the step that failed
};

// mode: permissions of the new file (the umask applies unless exactMode).
FileReplaceResult replaceFileContents(const std::string& path, std::string_view bytes, unsigned mode, bool exactMode);

// All the bytes of the file; none when it cannot be opened or a read fails (a folder, say).
std::optional<std::vector<std::uint8_t>> readFileContents(const std::string& path);

} // namespace win

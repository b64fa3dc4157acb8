#pragma once
// Saving a whole file safely: the bytes go to a temporary file beside it, which is renamed into
// place, so a reader never sees half a file and a failed save leaves the old one as it was.
#include <string>
#include <string_view>

namespace win {

struct FileReplaceResult {
    bool ok = false;
    bool created = false; // whether the temporary file could be made at all
    int error = 0;        // errno of the step that failed
};

// mode: permissions of the new file (the umask applies unless exactMode).
FileReplaceResult replaceFileContents(const std::string& path, std::string_view bytes, unsigned mode, bool exactMode);

} // namespace win

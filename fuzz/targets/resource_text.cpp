// The resource text files: a string table (first byte even) or a window resource file (".ui",
// first byte odd), the rest being the file's text.
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"

#include <string>

SUITE_FUZZ_TARGET(resource_text)
{
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    if (data[0] & 1) {
        CUiResourceFile file;
        if (file.Parse(text, "fuzz.ui", &error)) {
            for (const auto& entry : file.defines) {
                UINT value = 0;
                file.FindDefine(entry.first, value);
            }
        }
    } else {
        tStringTable table;
        if (table.Parse(text, "fuzz.strings", &error)) table.Find(0);
        std::size_t pos = 0;
        std::string line;
        while (ResourceNextLine(text, pos, line)) {
        }
    }
    return 0;
}

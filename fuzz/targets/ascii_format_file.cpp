// The ASCII format definition files of the text export, the reports and the text import: the
// file read under each category, each tab's definitions selected, and the user's definitions
// written back into a copy of the file and read again.
#include "desktop/exchange/tASCIIFormatFile.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

SUITE_FUZZ_TARGET(ascii_format_file)
{
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/formats" + std::to_string(++run) + ".dat";
    const std::string copy = path + ".copy";
    struct Remove {
        std::string a, b;
        ~Remove()
        {
            std::remove(a.c_str());
            std::remove(b.c_str());
        }
    } remove{path, copy};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const char* category : {kAsciiExportCategory, kAsciiReportCategory, kAsciiImportCategory}) {
        tASCIIFormatList read;
        if (!ReadASCIIFormatFile(tString(path.c_str()), tString(category), read)) continue;
        tASCIIFormatList tabs[4];
        for (int tab = 0; tab < 4; ++tab) {
            SelectASCIIFormats(read, tab, tabs[tab]);
            for (int i = 0; i < tabs[tab].Count(); ++i) {
                const tASCIIFormatItem copied(tabs[tab][i]);
                if (copied.SectionCount() != tabs[tab][i].SectionCount()) __builtin_trap();
            }
        }
        // The user's definitions written back beside the supplied ones read back as many.
        std::error_code ec;
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) continue;
        if (!SaveASCIIFormatFile(tString(copy.c_str()), tString(category), tabs[3])) continue;
        tASCIIFormatList again, user;
        if (!ReadASCIIFormatFile(tString(copy.c_str()), tString(category), again)) __builtin_trap();
        SelectASCIIFormats(again, 3, user);
        if (user.Count() != tabs[3].Count()) __builtin_trap();
    }
    return 0;
}

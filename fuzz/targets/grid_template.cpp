// Grid import templates ("git.NNN" files) and the import they drive: two bytes (little-endian)
// give the template's length, the template follows, and the rest is the foreign grid file.
#include "fuzz/FuzzTarget.h"
#include "gridtool/app/ProgressModel.h"
#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/import/TemplateImport.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Each input passes two gates, decoding and then the template check, and one that fails either
// ends before any file is made. A template that passes proposes its own outputs, which the import
// then receives along with the foreign file; the import's result is not examined.
SUITE_FUZZ_TARGET(grid_template)
{
    if (size < 2) return 0;
    // The stated length is capped at what follows the prefix: bytes 05 01 state 261, but a 12-byte
    // input gives 10 and leaves the foreign file empty.
    const std::size_t length = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, length);
    drummel::GridImportTemplate t;
    if (!drummel::DecodeTemplate(bytes, t)) return 0;
    // What decodes encodes again.
    (void)drummel::EncodeTemplate(t);
    if (!drummel::CheckTemplate(t).empty()) return 0;

    static unsigned long run = 0;
    const std::filesystem::path folder = std::filesystem::path(suite_fuzz::ScratchFolder()) / ("import" + std::to_string(++run));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Deletes the folder on return, after the later locals are destroyed; the error_code overload
    // reports failures without throwing from the destructor.
    struct Remove {
        std::filesystem::path p;
        ~Remove()
        {
            std::error_code e;
            std::filesystem::remove_all(p, e);
        }
    } remove{folder};
    const std::string foreign = (folder / "foreign.dat").string();
    if (std::FILE* f = std::fopen(foreign.c_str(), "wb")) {
        if (size > 2 + length) std::fwrite(data + 2 + length, 1, size - 2 - length, f);
        std::fclose(f);
    }
    std::vector<drummel::TemplateOutput> outputs = drummel::ProposedTemplateOutputs(t, foreign, folder.string() + "/");
    for (drummel::TemplateOutput& o : outputs) o.description = "fuzz";
    drummel::ProgressModel progress;
    drummel::ImportWithTemplate(t, foreign, outputs, progress);
    return 0;
}

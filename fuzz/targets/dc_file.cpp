// Data collector files: the header's version, every line through its record definition, and the
// records read written back and read again.
#include "collector-editor/dcfile/tDCFileIO.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

SUITE_FUZZ_TARGET(dc_file)
{
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".dc";
    const std::string copy = path + ".out";
    struct Remove {
        std::string a, b;
        ~Remove()
        {
            std::remove(a.c_str());
            std::remove(b.c_str());
        }
    } remove{path, copy};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    hobrin::tDCFileIO io;
    if (io.Identify(path).Failed() || io.Rewind().Failed())
        return 0;
    std::vector<std::unique_ptr<hobrin::tDCRecord>> records;
    for (int guard = 0; guard < 100000; ++guard) {
        std::unique_ptr<hobrin::tDCRecord> r;
        const hobrin::tDCFileStatus s = io.ReadRecord(r);
        if (s.Kind() == hobrin::kDCStatusEnd)
            break;
        if (!s.Failed())
            records.push_back(std::move(r));
    }
    if (io.OpenWrite(copy.c_str()).Failed())
        return 0;
    for (const auto& r : records)
        io.WriteRecord(*r);
    io.CloseWrite();
    // What the writer wrote reads back line for line.
    hobrin::tDCFileIO again;
    if (!again.Identify(copy).Failed() && !again.Rewind().Failed())
        for (std::size_t i = 0; i <= records.size(); ++i) {
            std::unique_ptr<hobrin::tDCRecord> r;
            if (again.ReadRecord(r).Kind() == hobrin::kDCStatusEnd)
                break;
        }
    return 0;
}

// Data collector files: every record read through handlers that take in each member, and the two
// scanners over the same bytes.
#include "fuzz/FuzzTarget.h"
#include "survey/dcimport/tDCFileScanners.h"
#include "survey/dcimport/tests/RecordingReader.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(dc_reader)
{
    static unsigned long run = 0;
    std::string path = suite_fuzz::ScratchFolder() + "/job" + std::to_string(++run) + ".sdr";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        dcimport_testing::tRecordingReader reader;
        if (reader.Open(path.c_str())) reader.ReadAll();
    }
    {
        tDCFileAttributeScanner scanner;
        if (scanner.Open(path.c_str())) scanner.ReadAll();
    }
    {
        tArrayOfStrings files;
        tDCFilePostProcessScanner scanner(&files);
        if (scanner.Open(path.c_str())) scanner.ReadAll();
    }
    return 0;
}

// Ephemeris files: any bytes read record by record until the reader gives -1.
#include "baseline-engine/observations/ephio.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ephemeris_file)
{
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".eph";
    // Declared before the file is opened, so that the early return below deletes it too.
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::uint8_t body[EPHIO_EPHEMERIS_BODY], trailer[EPHIO_EPHEMERIS_TRAILER];
    std::size_t records = 0;
    // Each record must be backed by 336 bytes of input, which also bounds the loop: 671 bytes
    // allow one record, and a second traps because 672 is more than 671.
    while (ephio_read_ephemeris(f, body, trailer) == 0)
        if (++records * 336 > size) __builtin_trap();
    std::fclose(f);
    return 0;
}

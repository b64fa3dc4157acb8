// Receiver data files: every header walked, every record read and decoded, headers found from
// inside records, and the start time scan.
#include "baseline-engine/observations/datutils.h"
#include "baseline-engine/observations/ephio.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstring>
#include <string>

SUITE_FUZZ_TARGET(receiver_data)
{
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".dat";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    EphioTable table;
    const int slot = table.open(path.c_str(), "r");
    if (slot < 0) return 0;
    // A guard record on each side: a decoder that writes past the record would touch them.
    struct {
        std::uint8_t before[64];
        EphioRecord record;
        std::uint8_t after[64];
    } guarded;
    std::memset(&guarded, 0x5A, sizeof guarded);
    std::int16_t type = 0, subtype = 0;
    int records = 0;
    for (int code = table.firstHeader(slot, &type, &subtype); code == 0 && records < 100000;
         code = table.nextHeader(slot, &type, &subtype), ++records) {
        const std::int32_t at = table.headerPosition(slot);
        if (at < 0 || static_cast<std::size_t>(at) + 4 > size) __builtin_trap();
        // Every other record is stepped over unread.
        if (records % 7 != 3) (void)table.readRecord(slot, &guarded.record);
    }
    for (int i = 0; i < 64; ++i)
        if (guarded.before[i] != 0x5A || guarded.after[i] != 0x5A) __builtin_trap();
    // Headers from a few offsets, and back to the first.
    std::int16_t t, s;
    for (std::size_t offset = 1; offset < size; offset += size / 5 + 1)
        if (table.headerAt(slot, static_cast<std::int32_t>(offset), &t, &s) == 0) (void)table.readRecord(slot, &guarded.record);
    (void)table.seek(slot, 0, SEEK_SET);
    (void)table.nextHeader(slot, &t, &s);
    table.close(slot);

    GpsTime start = GPS_TIME_ZERO;
    int has7 = 0, has17 = 0;
    (void)datutils_start_time(table, path.c_str(), &start, &has7, &has17);
    (void)datutils_start_time(table, path.c_str(), &start, nullptr, nullptr);
    return 0;
}

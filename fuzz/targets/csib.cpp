// Coordinate system information blocks, as stored in projects and exchanged in files.
#include "geodesy/engine/geo_engine.h"
#include "fuzz/FuzzTarget.h"

#include <vector>

SUITE_FUZZ_TARGET(csib)
{
    std::int16_t slot = geo_read_csib(data, size);
    if (slot >= 0) {
        // A block that reads also writes again.
        std::uint16_t n = geo_csib_size(slot, 0);
        if (n) {
            std::vector<std::uint8_t> out(n);
            geo_write_csib(slot, out.data(), 0);
        }
        geo_close_system(slot);
    }
    return 0;
}

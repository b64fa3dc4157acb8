// The result file framing reads outside files: reading to the end and searching both ways must
// end, stay inside the buffer and leave the stream at a record start or report failure.
#include "baseline-engine/phase/ssf.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>

SUITE_FUZZ_TARGET(ferrix_ssf_framing)
{
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size ? size : 1, "rb");
    if (!f) return 0;
    if (size == 0) {
        std::fclose(f);
        return 0;
    }
    unsigned char buffer[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    int reads = 0;
    while (ssf_read_record(f, buffer, sizeof buffer, &type, &length) == 0) {
        if (length < 1 || length > SSF_MAX_DATA) __builtin_trap();
        if (++reads > 100000) __builtin_trap();
    }
    const std::int16_t types[] = {112, 238, 5};
    for (int mode = 0; mode < 4; ++mode) {
        std::fseek(f, 0, mode >= 2 ? SEEK_END : SEEK_SET);
        std::int16_t found = 0;
        if (ssf_find_record_of(f, mode, 3, types, &found) == 0 && found != 112 && found != 238 && found != 5)
            __builtin_trap();
        (void)ssf_find_record(f, mode, 112, &length);
    }
    std::fseek(f, 0, SEEK_END);
    for (int backs = 0; backs < 100000 && std::ftell(f) > 0 && ssf_step_back(f) == 0; ++backs) {
    }
    std::fclose(f);
    return 0;
}

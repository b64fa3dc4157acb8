// Result files come from outside: every record type in every version through the translation
// with arbitrary stated lengths and buffers, and whole files through the index, used-tracking
// and solution-detail readers. Nothing may read or write outside its buffers, leak or hang.
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::int16_t FUZZ_RECORD_TYPES[] = {26,  112, 113, 114, 115, 116, 117, 118, 121, 122, 139,
                                              208, 209, 210, 211, 212, 213, 220, 228, 229, 230, 231,
                                              232, 233, 234, 235, 236, 237, 238, 239, 240, 255, 27};

// Reads the same image as every record type in turn, and writes back each one that is accepted. A
// type that refuses the image is skipped, as arbitrary bytes seldom fit.
void fuzzTranslation(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return;
    // The first byte picks the variable buffer's capacity, the rest is the image.
    const int capacity = data[0] * 4;
    const std::uint8_t* image = data + 1;
    // At least 1, since inputs under two bytes have returned, and at most SSF_MAX_DATA.
    const int length = static_cast<int>(size - 1 > SSF_MAX_DATA ? SSF_MAX_DATA : size - 1);
    for (std::int16_t type : FUZZ_RECORD_TYPES) {
        alignas(8) unsigned char memory[512];
        alignas(8) unsigned char scratch[SSF_MAX_DATA * 8];
        // Cleared for each type, so that nothing of the previous record is taken for this one's.
        std::memset(memory, 0, sizeof memory);
        unsigned char* p = scratch;
        // These types keep a variable part outside the record. Its pointer is put at this offset
        // and its capacity right behind: for SSF_STATION with 8-byte pointers, bytes 30 to 37 and
        // 38 to 41. The offsets aren't aligned for a pointer, so memcpy stores both. The other
        // types get -1 and no buffer.
        const int pointer = type == SSF_STATION ? 30 : type == SSF_TEXT ? 6 : (type == SSF_COVARIANCE || type == SSF_STATION_TEXT) ? 4 : -1;
        if (pointer >= 0) {
            std::memcpy(memory + pointer, &p, sizeof p);
            std::memcpy(memory + pointer + sizeof p, &capacity, 4);
        }
        const std::size_t memorySize = ssftrans_memory_size(type);
        // A type whose memory size is 0 is still tried, with a stated size of 1.
        if (ssf_record_in(type, image, length, memory, memorySize ? memorySize : 1) != 0) continue;
        unsigned char out[SSF_MAX_DATA];
        int written = 0;
        // The first byte sets this room too: 10 gives a variable capacity of 40 and an output room
        // of 50, while 0 leaves no room at all.
        const int outCapacity = static_cast<int>(data[0]) * 5;
        if (ssf_record_out(type, memory, memorySize, out, outCapacity > SSF_MAX_DATA ? SSF_MAX_DATA : outCapacity,
                           &written) == 0 &&
            (written < 0 || written > outCapacity))
            __builtin_trap();
    }
}

}  // namespace

SUITE_FUZZ_TARGET(ferrix_result_records)
{
    fuzzTranslation(data, size);

    const suite_fuzz::RunFolder folder("results");
    const std::string path = folder.Write("r.ssf", std::string(reinterpret_cast<const char*>(data), size));
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        SsfIndex index{0, nullptr};
        ssfindex_read(f, &index);
        std::int32_t offset = 0;
        // The result of the read is not looked at, so even after a failed one the index must be
        // consistent: the look-up and the free below both use it.
        if (index.count < 0 || (index.count > 0 && !index.entries)) __builtin_trap();
        ssfindex_lookup(&index, 112, 1, &offset);
        ssfindex_free(&index);
        const std::int16_t types[] = {112, 238};
        // A built index is on the heap and takes two steps to release: ssfindex_free for its
        // contents, then std::free for the structure. The index above is a local and needs only
        // the first.
        if (SsfIndex* built = ssfindex_build(f, types, 2)) {
            ssfindex_free(built);
            std::free(built);
        }
        // Six look-ups: ordinals -1, 1 and 2, each with kinematic 0 and 1. Every entry that states
        // a count must have its starts.
        for (int n : {-1, 1, 2}) {
            for (int kinematic : {0, 1}) {
                if (UsedTracking* t = procseg_get_used_tracking(f, n, 1, kinematic, 0)) {
                    for (int i = 0; i < t->count; ++i)
                        if (t->entries[i].count < 0 || (t->entries[i].count > 0 && !t->entries[i].starts)) __builtin_trap();
                    procseg_free(t);
                }
            }
        }
        std::fclose(f);
    }
    // These readers take the path and not the open file, so they run after the close.
    for (int point : {0, 1})
        for (int n : {1, 2})
            if (SolutionDetail* d = ssfdtl_read(path.c_str(), n, point)) {
                if (d->vector_count < 0 || d->stage_count > SSFDTL_STAGES) __builtin_trap();
                ssfdtl_free(d);
            }
    char name[40];
    ssfdtl_data_file_name(path.c_str(), 1, name, sizeof name);
    return 0;
}

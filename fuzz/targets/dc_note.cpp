// Data collector notes: the first byte is the subtype, the rest a type 16 body (cut or padded with
// zeros to its 250 bytes); the body's bytes then drive the segmenter as events.
#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephcodec.h"
#include "fuzz/FuzzTarget.h"

#include <cstring>

SUITE_FUZZ_TARGET(dc_note)
{
    if (size == 0) return 0;
    std::uint8_t body[EPH_REC16_SIZE] = {};
    const std::size_t n = size - 1 < sizeof body ? size - 1 : sizeof body;
    std::memcpy(body, data + 1, n);
    DcNote note;
    std::memset(&note, 0, sizeof note);
    (void)dcconv_parse_note(body, 16, data[0], &note);
    char name[32];
    dcconv_kind_name(note.kind, name, sizeof name);

    static const int events[] = {1, 2, 36, 40, 41, 48, 49, -123, 7};
    DcSegmenter* s = dcconv_new_segmenter();
    for (std::size_t k = 0; k + 1 < n; k += 2) {
        int breakFlag, newSegment, closing, opening, was;
        (void)dcconv_segment_event(s, events[body[k] % 9], static_cast<char>(body[k + 1]), &breakFlag, &newSegment,
                                   &closing, &opening, &was);
        if (closing < 0 || closing > 5 || opening < 0 || opening > 5) __builtin_trap();
    }
    dcconv_free_segmenter(s);
    return 0;
}

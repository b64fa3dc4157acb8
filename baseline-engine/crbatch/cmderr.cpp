// The pending command error.
#include "baseline-engine/crbatch/cmderr.h"

#include "baseline-engine/util/enginelog.h"

#include <cstring>

namespace cmderr_impl {

int errorSet = 0;
char errorText[CMD_ERROR_TEXT_MAX + 1] = {};

// The length of the text cut to at most max bytes without splitting a UTF-8 sequence.
std::size_t cutLength(const char* text, std::size_t max)
{
    const std::size_t n = strnlen(text, max + 1);
    if (n <= max) return n;
    std::size_t cut = max;
    // Step back over continuation bytes to the lead byte of the sequence that does not fit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace cmderr_impl

void cmd_error_set(const char* text)
{
    using namespace cmderr_impl;
    if (!text) {
        trace_error("CMDERR", __LINE__);
        return;
    }
    const std::size_t n = cutLength(text, CMD_ERROR_TEXT_MAX);
    std::memmove(errorText, text, n);
    errorText[n] = '\0';
    errorSet = 1;
}

void cmd_error_clear() { cmderr_impl::errorSet = 0; }

int cmd_error_is_set() { return cmderr_impl::errorSet; }

const char* cmd_error_text() { return cmderr_impl::errorText; }

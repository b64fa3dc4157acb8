// The error record of the observables database and the messages of its codes.
#include "baseline-engine/mcdb/mcdb.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstring>

namespace mcerror_impl {

// Holds the latest error as one code, module and line shared by the whole process, and turns codes
// into message text. mcdb_error_set stores and traces an error, while mcdb_error_note stores it
// without a trace, which suits putting back one already reported. The text lookup goes through
// mcdb_error_text_number. The message's module and line come from the record, not from the code
// passed in.
struct Record {
    std::int32_t code = 0;
    const char* module = nullptr;
    std::int32_t line = 0;
};

Record& record()
{
    static Record r;
    return r;
}

// Module names of at most 15 printable characters are shown with the line.
bool validModule(const char* module)
{
    if (!module) return false;
    std::size_t n = 0;
    for (; module[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(module[n]);
        if (c < 32 || c > 127 || n >= 15) return false;
    }
    return true;
}

}  // namespace mcerror_impl

void mcdb_error_set(std::int32_t code, const char* module, int line)
{
    mcerror_impl::record() = {code, module, line};
    trace_error(module ? module : "mcdb", line);
}

void mcdb_error_note(std::int32_t code, const char* module, int line)
{
    mcerror_impl::record() = {code, module, line};
}

void mcdb_error_clear() { mcerror_impl::record() = {}; }

std::int32_t mcdb_last_error() { return mcerror_impl::record().code; }
const char* mcdb_error_module() { return mcerror_impl::record().module; }
std::int32_t mcdb_error_line() { return mcerror_impl::record().line; }

// Codes map to resource numbers from 320 up, except 38, which sits at 380. Codes 39 to 60 close
// the gap it leaves (39 gives 358, 60 gives 379) and 61 resumes at 381. 0 marks a code out of
// range.
int mcdb_error_text_number(std::int32_t code)
{
    if (code < 0 || code >= MCDB_ERROR_CODES) return 0;
    if (code == 38) return 380;
    if (code >= 39 && code <= 60) return 319 + code;
    return 320 + code;
}

// Returns a static buffer, so the next call overwrites the text.
const char* mcdb_error_message(std::int32_t code)
{
    static char buffer[512];
    const int number = mcdb_error_text_number(code);
    if (number == 0) {
        std::snprintf(buffer, sizeof buffer, "%s", "Error out of range for MCDB errors.");
        return buffer;
    }
    const char* text = res_string(static_cast<std::uint16_t>(number));
    const mcerror_impl::Record& r = mcerror_impl::record();
    if (mcerror_impl::validModule(r.module))
        std::snprintf(buffer, sizeof buffer, "%s (F=%s L=%d) (db_status=%d)", text, r.module, r.line, 0);
    else
        std::snprintf(buffer, sizeof buffer, "%s (db_status=%d)", text, 0);
    return buffer;
}

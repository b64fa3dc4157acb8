// Report hooks and the value formatter.
#include "baseline-engine/interface/report.h"

#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "platform/win/Messages.h"

#include <cstdio>
#include <cstring>

namespace report_impl {

const char* const kModule = "report";

void defaultFormatter(const void* value, int kind, int precision, char* buffer)
{
    buffer[0] = '\0';
    if (!value) return;
    if (kind == VALUE_KIND_TEXT) {
        std::snprintf(buffer, VALUE_TEXT_CHARS, "%s", static_cast<const char*>(value));
        return;
    }
    std::snprintf(buffer, VALUE_TEXT_CHARS, "%.*f", precision < 0 ? 3 : precision, *static_cast<const double*>(value));
}

ValueFormatter& formatter()
{
    static ValueFormatter f = defaultFormatter;
    return f;
}

// Solutions posted since the count was last reset.
std::int32_t& posted()
{
    static std::int32_t n = 0;
    return n;
}

}  // namespace report_impl

std::int32_t report_solutions_posted() { return report_impl::posted(); }

void report_reset_solutions_posted() { report_impl::posted() = 0; }

int report_solution(std::int32_t solutionId, int kind)
{
    using namespace report_impl;
    HWND window = engine_window();
    if (!window || !IsWindow(window)) {
        trace_error_text(kModule, __LINE__, "no engine window\n");
        return -1;
    }
    LoadedSolution* loaded = mcdbsolo_load(solutionId);
    if (!loaded) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    mcdbsolo_free(loaded);
    if (!PostMessage(window, ENGINE_SOLUTION_MESSAGE, static_cast<WPARAM>(solutionId), static_cast<LPARAM>(kind)))
        return trace_error(kModule, __LINE__), -1;
    ++posted();
    return 0;
}

int report_event()
{
    HWND window = engine_window();
    if (!window || !IsWindow(window)) return -1;
    return PostMessage(window, ENGINE_KINEMATIC_MESSAGE, 0, 0) ? 0 : -1;
}

int blrprt_add_solution_rows(std::int32_t, std::int32_t, int, int) { return 0; }

int blrprt_add_kinematic_row(std::int32_t, std::int32_t, int, int) { return 0; }

int report_add_point(const void*) { return 0; }

int report_lines_left() { return 0; }

int report_clear() { return 0; }

int report_refresh_points() { return 0; }

void value_text_install(ValueFormatter formatter)
{
    report_impl::formatter() = formatter ? formatter : report_impl::defaultFormatter;
}

const char* value_text(const void* value, int kind, int precision)
{
    static char buffer[VALUE_TEXT_CHARS];
    report_impl::formatter()(value, kind, precision, buffer);
    return buffer;
}

/*
 * Adds up elapsed milliseconds per slot from pairs of StartTime and EndTime calls and writes the
 * totals when the object is destroyed. The two calls share one tick field per slot, so intervals
 * on the same slot must not overlap, while different slots are independent.
 */
#include "engine/geodesy/tProfiler.h"

#include "engine/settings/tAppConfig.h"
#include "platform/win/WinBase.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

tProfiler::tProfiler()
{
    for (int i = 0; i < kSlots; ++i) starts_[i] = ends_[i] = totals_[i] = lastTicks_[i] = 0;
}

void tProfiler::StartTime(int slot)
{
    if (slot < 0 || slot >= kSlots) return;
    ++starts_[slot];
    lastTicks_[slot] = GetTickCount();
}

void tProfiler::EndTime(int slot)
{
    if (slot < 0 || slot >= kSlots) return;
    ++ends_[slot];
    // Unsigned arithmetic keeps the interval right when the tick counter wraps: a start at
    // 4294967290 and an end at 10 give 16 ms.
    const std::uint32_t interval = static_cast<std::uint32_t>(GetTickCount()) - lastTicks_[slot];
    // The slot now holds an interval instead of a tick, so a StartTime must come before the next
    // EndTime.
    lastTicks_[slot] = interval;
    totals_[slot] += interval;
}

std::string tProfiler::ReportPath()
{
    std::string folder;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        folder = tmp;
    } else {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec).string();
        if (ec || folder.empty()) folder = "/tmp";
    }
    return (std::filesystem::path(folder) / "profiler.rpt").string();
}

tProfiler::~tProfiler()
{
    tString setting;
    // Text that does not begin with a number reads as 0 and switches the report off, as a missing
    // setting does.
    if (!tAppConfig::Get("Debug", "Output Profiler Info", setting) || std::atoi(setting) == 0) return;
    std::FILE* out = std::fopen(ReportPath().c_str(), "a+");
    if (!out) return;
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(out, "\n  Profiling results. Recorded at %s \n\n", when);
    std::fprintf(out, "Component  Total Time(ms) Calls       TimePerCall (ms) \n");
    for (int i = 0; i < kSlots; ++i) {
        // Skipping unused slots also keeps the average below from dividing by zero.
        if (starts_[i] == 0) continue;
        std::fprintf(out, "    %2d", i);
        std::fprintf(out, "     %8ld    %8ld    %12.6f\n", static_cast<long>(totals_[i]), static_cast<long>(starts_[i]),
                     static_cast<double>(totals_[i]) / static_cast<double>(starts_[i]));
        if (starts_[i] != ends_[i])
            std::fprintf(out, "You didn't have an equal number of calls to StartTime & EndTime. \nResults may be "
                              "inaccurate. Please check your code\n");
    }
    std::fclose(out);
}

#pragma once
// A developer's timing aid: StartTime and EndTime bracket code on one of 50 slots; when the
// profiler goes, it appends a report to "profiler.rpt" in the temporary folder, provided the
// application setting "Output Profiler Info" of section "Debug" is on.
#include <cstdint>
#include <string>

class tProfiler {
public:
    static constexpr int kSlots = 50;
    tProfiler();
    ~tProfiler();
    tProfiler(const tProfiler&) = delete;
    tProfiler& operator=(const tProfiler&) = delete;

    void StartTime(int slot);
    void EndTime(int slot);
    // The report file: profiler.rpt in $TMPDIR, else in the system's temporary folder.
    static std::string ReportPath();

private:
    std::uint32_t starts_[kSlots];
    std::uint32_t ends_[kSlots];
    std::uint32_t totals_[kSlots];
    std::uint32_t lastTicks_[kSlots];
};

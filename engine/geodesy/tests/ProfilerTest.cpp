// The profiler's report: written only when the setting is on, appended, slots listed with warnings.
#include "engine/geodesy/tProfiler.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Gives the profiler a temporary folder of its own by redirecting TMPDIR, and starts the
// application configuration so that there is a registry to hold the setting. Everything changed
// here is process-wide, so TearDown puts it back.
class ProfilerReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run side by side out of each other's
        // reports.
        folder_ = std::filesystem::temp_directory_path() / ("profiler-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // The old value is copied because setenv may invalidate the pointer from getenv. The flag
        // keeps an unset variable apart from an empty one.
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old, hadTmp_ = true;
        setenv("TMPDIR", folder_.c_str(), 1);
        tAppConfig::Initialise();
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
        else unsetenv("TMPDIR");
        std::filesystem::remove_all(folder_);
    }
    void Enable(const char* value)
    {
        CRegistry* r = tAppConfig::Registry();
        ASSERT_NE(r, nullptr);
        r->SetSection("Debug");
        tString v(value);
        ASSERT_EQ(r->UpdateValue("Output Profiler Info", v, 0), 1);
    }
    // Gives an empty string when there is no report file.
    std::string Report() const
    {
        std::ifstream in(folder_ / "profiler.rpt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path folder_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(ProfilerReport, NothingWithoutTheSetting)
{
    {
        // The block ends the profiler's life before the check, by which time a report would have
        // been written.
        tProfiler p;
        p.StartTime(1);
        p.EndTime(1);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "profiler.rpt"));
    // A setting of 0 has to behave like one that is absent.
    Enable("0");
    { tProfiler p; }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "profiler.rpt"));
    EXPECT_EQ(tProfiler::ReportPath(), (folder_ / "profiler.rpt").string());
}

TEST_F(ProfilerReport, ReportsAppendWithCallsAndWarnings)
{
    Enable("1");
    {
        tProfiler p;
        // Slot 3 is started twice and ended once. The report counts the starts as calls and adds
        // the warning about unequal numbers.
        p.StartTime(3);
        p.StartTime(3);
        p.EndTime(3);
        p.StartTime(12);
        p.EndTime(12);
        // Slots 50 and -1 must be tolerated, and slot 50 must get no row in the report.
        p.StartTime(50);
        p.EndTime(-1);
    }
    { tProfiler second; }
    const std::string report = Report();
    // The second profiler timed nothing, yet it adds its own heading after the first report; it
    // has no warning, hence the single one expected below.
    EXPECT_EQ(Count(report, "Profiling results. Recorded at"), 2u);
    EXPECT_EQ(Count(report, "Component  Total Time(ms) Calls       TimePerCall (ms) \n"), 2u);
    EXPECT_NE(report.find("\n     3     "), std::string::npos);
    EXPECT_NE(report.find("\n    12     "), std::string::npos);
    EXPECT_EQ(report.find("    50"), std::string::npos);
    EXPECT_EQ(Count(report, "You didn't have an equal number of calls to StartTime & EndTime. \nResults may be "
                            "inaccurate. Please check your code\n"),
              1u);
    // Slot 3: two calls.
    const std::size_t line = report.find("\n     3     ");
    // Cuts out the one row, without the line feeds on either side, so that the extraction cannot
    // run on into the next row.
    std::istringstream fields(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
    long slot = 0, total = 0, calls = 0;
    fields >> slot >> total >> calls;
    EXPECT_EQ(calls, 2);
}

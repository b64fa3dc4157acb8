// The trace mode from the machine's debug setting and the trace files it lets the program write.
#include "platform/win/Registry.h"
#include "road/shell/PellamState.h"
#include "road/shell/TraceFile.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty list instead of an error, so a missing trace shows
// up as a wrong line count.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Null deletes the value, so the missing setting can be tested apart from a stored 0. The ASSERT
// inside leaves only this helper, not the calling test.
void SetTraceSetting(const DWORD* value)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, (std::string(VesqorProductKey) + "\\Debug").c_str(), 0,
                                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    if (value)
        RegSetValueEx(key, "Trace", 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), 4);
    else
        RegDeleteValue(key, "Trace");
    RegCloseKey(key);
}

TEST(TraceFile, TheDebugSettingSwitchesTracingAndATraceGoesBesideTheFileOfItsName)
{
    ResetPellamState();
    suite_testing::TempDir dir;
    SetTraceSetting(nullptr);
    EXPECT_FALSE(ReadTraceModeSetting());
    const DWORD off = 0, on = 1;
    SetTraceSetting(&off);
    EXPECT_FALSE(ReadTraceModeSetting());
    SetTraceSetting(&on);
    EXPECT_TRUE(ReadTraceModeSetting());
    // From here the registry no longer matters: Open follows the TraceMode flag in the state,
    // which is set directly below.
    SetTraceSetting(nullptr);

    // Tracing off: no file.
    ClearSearchFolders();
    SetSearchFolder(1, dir.path() + "/");
    // The empty file gives the name a place in search folder 1, beside which the trace is
    // expected.
    dir.write("RDED", "");
    TTraceFile trace;
    EXPECT_FALSE(trace.Open("RDED"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("RDED.TRA")));

    PellamState().TraceMode = true;
    ASSERT_TRUE(trace.Open("RDED"));
    trace.WriteLine("a step");
    trace.Close();
    // A write after the close must be dropped: title, start, one step, end and termination make
    // exactly five lines.
    trace.WriteLine("after the close");
    const std::vector<std::string> lines = Lines(dir.file("RDED.TRA"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "RDED trace file");
    // rfind with position 0 is a starts-with test, as the rest of the line varies.
    EXPECT_EQ(lines[1].rfind("====================== session starts: ", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), 40u);
    EXPECT_EQ(lines[2], "a step");
    EXPECT_EQ(lines[3].rfind("====================== session ends  : ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "(Normal termination)");
    ClearSearchFolders();
    ResetPellamState();
}

} // namespace

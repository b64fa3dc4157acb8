#pragma once
// Shared by the windowed layer's tests: the ids of tests/data/TestDialogs.ui and a fixture that
// loads it and leaves the thread's message queue empty.
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace mfc_test {

enum : UINT {
    IDD_CONTROLS = 100,
    IDC_NAME = 1001,
    IDC_COUNT,
    IDC_HEIGHT,
    IDC_NOTE,
    IDC_ENABLED,
    IDC_THREESTATE,
    IDC_KIND_A,
    IDC_KIND_B,
    IDC_KIND_C,
    IDC_UNITS,
    IDC_ZONES,
    IDC_POINTS,
    IDC_LAYERS,
    IDC_PAGES,
    IDC_SPIN,
    IDC_SCALE,
    IDC_PROGRESS,
    IDC_DATE,
    IDC_LABEL,
    IDC_APPLY,
    IDC_GROUP,
    IDC_ZONETREE,
    IDC_SPINVALUE,
    IDD_WIZARD_START = 110,
    IDD_WIZARD_NAME,
    IDD_WIZARD_DONE,
    IDC_WIZ_TEXT = 1101,
    IDC_WIZ_NAME,
    IDC_WIZ_SKIP,
    IDR_TESTFRAME = 30200,   // beside no string of the application's own table
    ID_TOOL_MEASURE = 32771,
    ID_TOOL_SNAP,
    ID_TOOL_NOHANDLER,
};

inline std::string ReadTestData(const std::string& name)
{
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Drops whatever a test left in the thread's queue (posted messages and a pending quit).
inline void DrainQueue()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(ReadTestData("TestDialogs.ui"), "TestDialogs.ui", &error), nullptr) << error;
        DrainQueue();
    }
    void TearDown() override
    {
        DrainQueue();
        CUiResources::Reset();
    }
};

} // namespace mfc_test

#include "baseline-engine/util/sorvik.h"
#include "platform/win/Library.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sorvik_test {

class Sorvik : public ::testing::Test {
protected:
    void SetUp() override { sorvik_set_module_name(dir.file("libsorvik.so").c_str()); }
    void TearDown() override { sorvik_set_module_name(nullptr); }
    void Install() { std::filesystem::copy_file(SORVIK_FIXTURE, dir.file("libsorvik.so")); }
    // The fixture's journal of the calls it took.
    std::string Journal()
    {
        HMODULE m = LoadLibrary(dir.file("libsorvik.so").c_str());
        auto f = reinterpret_cast<const char* (*)()>(GetProcAddress(m, "sorvik_fixture_journal"));
        std::string j = f ? f() : "";
        FreeLibrary(m);
        return j;
    }
    suite_testing::TempDir dir;
};

TEST_F(Sorvik, MissingLibraryOrEntryAnswersEightOrZeroAndLaterCallsBindIt)
{
    std::uint32_t handle = 99;
    const char* text = nullptr;
    EXPECT_EQ(sorvik_OpenFeatureCodesForRead(1, 2, &handle), SORVIK_MISSING);
    EXPECT_EQ(sorvik_nFeatureCodesInList(handle), 0);
    EXPECT_EQ(handle, 99u);
    EXPECT_EQ(sorvik_bound(), 0);

    // Once the library lies where it is looked for, the next call binds it.
    Install();
    EXPECT_EQ(sorvik_OpenFeatureCodesForRead(1234, 7, &handle), 0);
    EXPECT_EQ(sorvik_bound(), 1);
    EXPECT_EQ(handle, 0x5151u);
    // Entry points the library lacks.
    const std::vector<std::uint16_t> missing = {
        sorvik_BuildOccFeatureCodeList(handle, 1),     sorvik_BuildPointFeatureCodeList(handle, 1),
        sorvik_DeleteFeatureCodes(handle, 1),          sorvik_GetNextFeatureCode(handle, nullptr, nullptr),
        sorvik_OpenFeatureCodesForEdit(1, 2, &handle), sorvik_ResetFeatureCodeList(handle),
        sorvik_UpdateFeatureCodes(handle, 1, 2, 3),    sorvik_UpdateOccIds(handle),
    };
    for (std::uint16_t r : missing) EXPECT_EQ(r, SORVIK_MISSING);
    EXPECT_EQ(sorvik_nFeatureCodeSize(handle), 0);
    EXPECT_EQ(sorvik_GetNextFeatureCodePtr(handle, &text), 5);  // present: the library's own status
    EXPECT_EQ(Journal(), "open 1234 7 0;next 20817;");
    sorvik_unbind();
    EXPECT_EQ(sorvik_bound(), 0);
}

TEST_F(Sorvik, TheFiveCallsOfAnOccupationsFeatureCodes)
{
    Install();
    std::uint32_t handle = 0;
    ASSERT_EQ(sorvik_OpenFeatureCodesForRead(4001, 3, &handle), 0);
    ASSERT_EQ(sorvik_BuildFeatureCodeListDirect(handle, 610, 77), 0);
    const std::uint16_t n = sorvik_nFeatureCodesInList(handle);
    ASSERT_EQ(n, 3);
    std::vector<std::string> codes;
    for (std::uint16_t i = 0; i < n; ++i) {
        const char* text = nullptr;
        ASSERT_EQ(sorvik_GetNextFeatureCodePtr(handle, &text), 0);
        codes.emplace_back(text);  // the library's own text, read before the handle goes
    }
    EXPECT_EQ(sorvik_FreeFeatureHandle(&handle), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(codes, (std::vector<std::string>{"FENCE", "TREE 610", "POST 77"}));
    EXPECT_EQ(Journal(), "open 4001 3 0;build 20817 610 77;count 20817;next 20817;next 20817;next 20817;free 20817;");
}

} // namespace sorvik_test

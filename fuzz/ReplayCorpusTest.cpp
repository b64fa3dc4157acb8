// Every fuzz target's committed corpus, replayed through its entry: the inputs fuzzing found
// (crashes among them, once mended) stay checked in every test run.
#include "fuzz/FuzzTarget.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class ReplayCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayCorpus, EveryInputIsReadWithoutFault)
{
    const auto& targets = suite_fuzz::Targets();
    auto it = std::find_if(targets.begin(), targets.end(), [](const suite_fuzz::Target& t) { return t.name == GetParam(); });
    ASSERT_NE(it, targets.end());
    std::filesystem::path folder = std::filesystem::path(SUITE_FUZZ_CORPUS) / GetParam();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no corpus for " << GetParam();
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "empty corpus for " << GetParam();
    for (const auto& p : inputs) {
        SCOPED_TRACE(p.filename().string());
        std::string bytes = suite_testing::readFile(p.string());
        EXPECT_EQ(it->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const auto& t : suite_fuzz::Targets()) names.push_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, ReplayCorpus, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

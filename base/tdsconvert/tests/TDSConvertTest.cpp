// The converter that converts nothing: false, one message naming both kinds, and no file touched.
#include "base/tdsconvert/TDSConvert.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(TDSConvert, AnswersNotAvailableAndTouchesNoFile)
{
    suite_testing::TempDir dir;
    const std::string from = dir.path() + "/job.rw5";
    std::ofstream(from) << "raw";
    CString to((dir.path() + "/job.dc").c_str());
    CStringList list, messages;
    EXPECT_FALSE(cFileConvert(0, CString(from.c_str()), 14, to, list, messages, 2, CString()));
    ASSERT_EQ(messages.GetCount(), 1);
    const std::string text = messages.GetHead().GetString();
    EXPECT_NE(text.find("not available"), std::string::npos) << text;
    EXPECT_NE(text.find("kind 0"), std::string::npos) << text;
    EXPECT_NE(text.find("kind 14"), std::string::npos) << text;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/job.dc"));
    EXPECT_EQ(std::filesystem::file_size(from), 3u);
}

TEST(TDSConvert, StandardCEntryAnswersNotAvailableInOneErrorLineItReleases)
{
    suite_testing::TempDir dir;
    const std::string to = dir.path() + "/road.job";
    char** output = reinterpret_cast<char**>(&dir);  // overwritten
    char** errors = nullptr;
    EXPECT_FALSE(cStdCFileConvert(14, "road.dc", 1, to.c_str(), &output, &errors, 0, ""));
    EXPECT_EQ(output, nullptr);
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(errors[0], nullptr);
    EXPECT_NE(std::string(errors[0]).find("not available"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], nullptr);
    cFreeAfterFileConvert(output, errors);
    EXPECT_FALSE(std::filesystem::exists(to));
}

#include "baseline-engine/interface/ferrixdir.h"

#include <gtest/gtest.h>

#include <string>

namespace directory_test {

TEST(Directories, StoredPathsEndInOneSeparatorAndEmptyStaysEmpty)
{
    ferrix_free_directories();
    EXPECT_EQ(ferrix_GetDirectory(3), nullptr);
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"/home/survey/session", "/home/survey/session/"},
        {"/home/survey/session/", "/home/survey/session/"},
        {"C:\\jobs\\", "C:\\jobs\\"},
        {"", ""},
        {"relative", "relative/"},
    };
    for (const auto& c : cases) {
        ferrix_SetDirectory(3, c.given);
        ASSERT_NE(ferrix_GetDirectory(3), nullptr) << c.given;
        EXPECT_STREQ(ferrix_GetDirectory(3), c.stored) << c.given;
    }
    // Slots are apart; bad calls change nothing.
    ferrix_SetDirectory(0, "/a");
    ferrix_SetDirectory(7, "/b");
    ferrix_SetDirectory(8, "/c");
    ferrix_SetDirectory(-1, "/c");
    ferrix_SetDirectory(0, nullptr);
    EXPECT_STREQ(ferrix_GetDirectory(0), "/a/");
    EXPECT_STREQ(ferrix_GetDirectory(7), "/b/");
    EXPECT_EQ(ferrix_GetDirectory(8), nullptr);
    EXPECT_EQ(ferrix_GetDirectory(-1), nullptr);
    ferrix_free_directories();
    for (int slot = 0; slot < FERRIX_DIRECTORY_SLOTS; ++slot) EXPECT_EQ(ferrix_GetDirectory(slot), nullptr);
}

}  // namespace directory_test

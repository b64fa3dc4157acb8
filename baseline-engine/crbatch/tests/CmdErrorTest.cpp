#include "baseline-engine/crbatch/cmderr.h"

#include <gtest/gtest.h>

#include <string>

namespace cmderr_test {

TEST(CommandError, KeepsAtMost180BytesWithoutSplittingACharacter)
{
    cmd_error_set("first");
    EXPECT_EQ(cmd_error_is_set(), 1);
    EXPECT_STREQ(cmd_error_text(), "first");
    cmd_error_clear();
    EXPECT_EQ(cmd_error_is_set(), 0);
    EXPECT_STREQ(cmd_error_text(), "first");

    cmd_error_set(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(cmd_error_text()), std::string(180, 'x'));

    // 179 ASCII bytes then a two-byte "é": the character does not fit and goes whole.
    const std::string accent = std::string(179, 'a') + "\xC3\xA9" + "tail";
    cmd_error_set(accent.c_str());
    EXPECT_EQ(std::string(cmd_error_text()), std::string(179, 'a'));
    // 178 bytes then a three-byte "€" ends exactly at byte 181: cut before it.
    const std::string euro = std::string(178, 'b') + "\xE2\x82\xAC";
    cmd_error_set(euro.c_str());
    EXPECT_EQ(std::string(cmd_error_text()), std::string(178, 'b'));
    // Exactly 180 bytes stay whole.
    const std::string exact = std::string(177, 'c') + "\xE2\x82\xAC";
    cmd_error_set(exact.c_str());
    EXPECT_EQ(std::string(cmd_error_text()), exact);

    // A missing text changes nothing.
    cmd_error_clear();
    cmd_error_set(nullptr);
    EXPECT_EQ(cmd_error_is_set(), 0);
    EXPECT_EQ(std::string(cmd_error_text()), exact);
}

}  // namespace cmderr_test

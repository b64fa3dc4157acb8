#include "baseline-engine/interface/ferrixerr.h"
#include "baseline-engine/util/vsstring.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace error_message_test {

TEST(ErrorMessage, EachExitCodeHasItsTextAndUnknownCodesTheLast)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    const struct {
        int code;
        int text;
    } cases[] = {{0, 20351}, {1, 20352}, {101, 20353}, {102, 20354}, {121, 20357}, {129, 20361},
                 {142, 20362}, {143, 20363}, {145, 20364}, {147, 20366}, {148, 20367}, {149, 20368},
                 {105, 20375}, {196, 20370}, {198, 20372}, {199, 20373}, {255, 20374}, {-1, 20374}, {2, 20374},
                 {100000, 20374}};
    std::set<std::string> texts;
    for (const auto& c : cases) {
        const std::string expected = res_string(static_cast<std::uint16_t>(c.text));
        EXPECT_EQ(ferrix_ErrorMessage(c.code), expected) << c.code;
        EXPECT_EQ(expected.find("Missing"), std::string::npos) << c.text;
        texts.insert(expected);
    }
    // Every code the table names says something of its own.
    EXPECT_EQ(texts.size(), 17u);
}

}  // namespace error_message_test

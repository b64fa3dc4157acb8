// Narrow and wide texts at the controls' boundary: the first n wide characters, and a narrow cut
// that never splits a character of several bytes.
#include "collector-editor/controls/TextConversions.h"

#include <gtest/gtest.h>

namespace textconversions_test {

TEST(TextConversions, NarrowLeftAndCutAt)
{
    EXPECT_EQ(hobrin::NewWide("Mérida"), u"Mérida");
    EXPECT_EQ(hobrin::Narrow(u"Mérida"), "Mérida");
    const struct {
        const char16_t* wide;
        int n;
        const char* narrow;
    } lefts[] = {
        {u"Mérida", 2, "Mé"}, {u"Mérida", 6, "Mérida"}, {u"Mérida", 40, "Mérida"}, {u"Mérida", 0, ""}, {u"abc", -1, ""},
    };
    for (const auto& c : lefts)
        EXPECT_EQ(hobrin::NarrowLeft(c.wide, c.n), c.narrow) << c.n;

    const struct {
        const char* text;
        int n;
        const char* cut;
    } cuts[] = {
        {"abcdef", 3, "abc"},
        {"abc", 3, "abc"},          // n at the length: unchanged
        {"abc", 10, "abc"},         // past it: unchanged
        {"Mérida", 2, "M"},         // inside the two bytes of é: the whole character goes
        {"Mérida", 3, "Mé"},
        {"x\u20ACy", 3, "x"},       // inside the three bytes of the euro sign
        {"abc", -2, ""},
    };
    for (const auto& c : cuts) {
        std::string s = c.text;
        hobrin::CutAt(s, c.n);
        EXPECT_EQ(s, c.cut) << c.text << " at " << c.n;
    }
}

} // namespace textconversions_test

/*
 * Checks the global atom table in one test that adds, finds, reads back and releases names in
 * turn, so later expectations rest on the reference counts left by earlier calls.
 */
#include "platform/win/Atom.h"
#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Atoms, NamesNumbersAndReferenceCounts)
{
    const ATOM a = GlobalAddAtom("Corvane Topic");
    ASSERT_GE(a, MAXINTATOM);
    EXPECT_EQ(GlobalAddAtom("CORVANE TOPIC"), a);
    EXPECT_EQ(GlobalFindAtom("corvane topic"), a);
    char name[64];
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 13u);
    EXPECT_STREQ(name, "Corvane Topic");
    // A buffer of 5 takes four characters and the terminator; the answer counts the characters
    // only.
    EXPECT_EQ(GlobalGetAtomName(a, name, 5), 4u);
    EXPECT_STREQ(name, "Corv");
    EXPECT_NE(GlobalAddAtom("Other"), a);

    EXPECT_EQ(GlobalDeleteAtom(a), 0); // two references: one left
    EXPECT_EQ(GlobalFindAtom("Corvane Topic"), a);
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("Corvane Topic"), 0);
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u);
    EXPECT_EQ(GlobalDeleteAtom(a), a); // failure answers the atom

    // A "#" followed by digits alone stands for its number, up to 49151, one below MAXINTATOM.
    // Zero, 49152, a trailing letter and a bare "#" give 0.
    const struct {
        std::string name;
        ATOM expected;
    } integers[] = {{"#123", 123}, {"#49151", 49151}, {"#0", 0}, {"#49152", 0}, {"#12x", 0}, {"#", 0}};
    for (const auto& c : integers)
        EXPECT_EQ(GlobalAddAtom(c.name.c_str()), c.expected) << c.name;
    EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(77)), 77);
    EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
    EXPECT_STREQ(name, "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'n').c_str()), 0);
    EXPECT_NE(GlobalAddAtom(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(GlobalAddAtom(""), 0);
}

} // namespace

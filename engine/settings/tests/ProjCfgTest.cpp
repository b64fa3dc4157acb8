/*
 * Checks the project settings kept as an INI file in a folder. Typed values go in through
 * tProjCfg::Put, and are then looked at three ways: as raw file text, through Get, and through
 * Python's configparser as an independent reader. tProjOptns is checked on the same folder, where
 * a failed read differs from tProjCfg's. The last test covers the forms that take no folder and
 * depend on an open project.
 */
#include "engine/settings/tProjCfg.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// `dir` has to stay declared before `folder`, which is initialised from its path. Each test gets
// its own fixture and so its own temporary folder.
class ProjCfgFile : public ::testing::Test {
protected:
    suite_testing::TempDir dir;
    tString folder{dir.path()};
};

}  // namespace

TEST_F(ProjCfgFile, TypedValuesRoundTripInTheirStoredForms)
{
    // The line break is dropped when written, not replaced by a space, so the value stays on one
    // line: "line oneline two".
    ASSERT_EQ(tProjCfg::Put("S", "text", tString("line one\r\nline two"), &folder), 1);
    ASSERT_EQ(tProjCfg::Put("S", "int", -12, &folder), 1);
    ASSERT_EQ(tProjCfg::Put("S", "real", 0.1, &folder), 1);
    ASSERT_EQ(tProjCfg::Put("S", "null", 1e308, &folder), 1);
    // This text doubles as the mark for an absent value. It can be written, but the Get below
    // answers 0 for it, just as for a name that was never stored.
    ASSERT_EQ(tProjCfg::Put("S", "missing", tString("__DEFAULTPROFILESTRING"), &folder), 1);
    ASSERT_EQ(tProjCfg::Put("S", "long", tString(std::string(500, 'x')), &folder), 1);

    const std::string file = suite_testing::readFile(dir.file("qvx_v160.ini"));
    EXPECT_NE(file.find("text=line oneline two"), std::string::npos);
    EXPECT_NE(file.find("real=0.100000000000"), std::string::npos);
    EXPECT_NE(file.find("null=<Null>"), std::string::npos);

    tString t;
    // Section and value names are matched without regard to case: "S" and "text" were written, "s"
    // and "TEXT" are read.
    EXPECT_EQ(tProjCfg::Get("s", "TEXT", t, &folder), 1);
    EXPECT_STREQ(t, "line oneline two");
    int i = 0;
    EXPECT_EQ(tProjCfg::Get("S", "int", i, &folder), 1);
    EXPECT_EQ(i, -12);
    double d = 0;
    EXPECT_EQ(tProjCfg::Get("S", "null", d, &folder), 1);
    EXPECT_EQ(d, 1e308);
    tString kept("kept");
    EXPECT_EQ(tProjCfg::Get("S", "missing", kept, &folder), 0);
    EXPECT_EQ(tProjCfg::Get("S", "absent", kept, &folder), 0);
    EXPECT_STREQ(kept, "kept");
    EXPECT_EQ(tProjCfg::Get("S", "long", t, &folder), 1);
    EXPECT_EQ(t.GetLength(), 500);
    // A text that is not a number reads as 0, with success.
    EXPECT_EQ(tProjCfg::Get("S", "text", i, &folder), 1);
    EXPECT_EQ(i, 0);

    // Options: a missing value empties the text.
    ASSERT_EQ(tProjOptns::Put("Summary", "Point", tString("[Name]"), &folder), 1);
    EXPECT_EQ(tProjOptns::Get("Summary", "Point", t, &folder), 1);
    EXPECT_STREQ(t, "[Name]");
    EXPECT_EQ(tProjOptns::Get("Summary", "Line", t, &folder), 0);
    EXPECT_TRUE(t.IsEmpty());

    // Python's configparser reads what was written.
    const std::string script = dir.write("read.py",
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c.read(sys.argv[1])\n"
        "print(c['S']['real'], c['S']['null'], c['S']['int'])\n");
    const std::string cmd = "python3 " + script + " " + dir.file("qvx_v160.ini") + " > " + dir.file("out.txt");
    // Needs python3 on the path; a non-zero exit of the command fails the test before the output
    // is compared.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(suite_testing::readFile(dir.file("out.txt")), "0.100000000000 <Null> -12\n");
}

TEST(tProjCfg, FourRealsAreExactlyFourNumbers)
{
    // Four reals live in the open project's file; without one every form fails.
    double a = 9, b = 9, c = 9, d = 9;
    EXPECT_EQ(tProjCfg::Get("S", "four", a, b, c, d), 0);
    EXPECT_EQ(tProjCfg::Put("S", "four", 1.0, 2.0, 3.0, 4.0), 0);
}


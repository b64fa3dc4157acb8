// The raw file converter: TDS raw data (RW5) records become a DC file; any other conversion is not
// available, with one message naming both kinds, and no file touched.
#include "base/tdsconvert/TDSConvert.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(TDSConvert, AnswersNotAvailableAndTouchesNoFile)
{
    suite_testing::TempDir dir;
    const std::string from = dir.path() + "/job.rw5";
    // The temporary stream closes at the end of the statement, so the three bytes are on file
    // before the converter is called.
    std::ofstream(from) << "raw";
    CString to((dir.path() + "/job.dc").c_str());
    CStringList list, messages;
    // Kind 1 is refused by its number alone; the .rw5 name plays no part.
    EXPECT_FALSE(cFileConvert(1, CString(from.c_str()), 14, to, list, messages, 2, CString()));
    ASSERT_EQ(messages.GetCount(), 1);
    const std::string text = messages.GetHead().GetString();
    EXPECT_NE(text.find("not available"), std::string::npos) << text;
    EXPECT_NE(text.find("kind 1"), std::string::npos) << text;
    EXPECT_NE(text.find("kind 14"), std::string::npos) << text;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/job.dc"));
    // Still the three bytes of "raw", so the source was not rewritten either.
    EXPECT_EQ(std::filesystem::file_size(from), 3u);
}

TEST(TDSConvert, StandardCEntryAnswersNotAvailableInOneErrorLineItReleases)
{
    suite_testing::TempDir dir;
    const std::string to = dir.path() + "/road.job";
    // Starts as a non-null pointer so that the null check below proves the call stored something;
    // it must not be followed.
    char** output = reinterpret_cast<char**>(&dir);  // overwritten
    char** errors = nullptr;
    // The reverse direction, from the DC file to kind 1. "road.dc" need not exist, since the kinds
    // are checked before a file is opened.
    EXPECT_FALSE(cStdCFileConvert(14, "road.dc", 1, to.c_str(), &output, &errors, 0, ""));
    EXPECT_EQ(output, nullptr);
    ASSERT_NE(errors, nullptr);
    ASSERT_NE(errors[0], nullptr);
    EXPECT_NE(std::string(errors[0]).find("not available"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], nullptr);
    // Passes a null output array together with a filled error array, so the release has to cope
    // with both.
    cFreeAfterFileConvert(output, errors);
    EXPECT_FALSE(std::filesystem::exists(to));
}

namespace {

// Binary mode keeps the CRLF line ends, which the comparison with the expected text includes.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pad and Rj build the expected columns apart from the converter's own helpers. Unlike those they
// do not cut text that is too long.
std::string Pad(const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }
std::string Rj(const std::string& s, size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }

} // namespace

// An RW5 job in metres and DDD.MMSS: its stored point, set-up (with the instrument height of the
// line of sight record after it), backsight and shots become the DC file's records, angles in
// decimal degrees; a job in gons keeps its angles.
TEST(TDSConvert, RW5RecordsBecomeTheDCFilesRecords)
{
    suite_testing::TempDir dir;
    const std::string from = dir.path() + "/site.rw5";
    // The bare "--" after the OC record is an empty note and must give no line. The last line
    // begins with small letters, so it is the one counted as unreadable.
    std::ofstream(from, std::ios::binary)
        << "JB,NMSITE,DT06-12-2024,TM09:30:00\r\nMO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\r\n"
           "--a note line\r\nSP,PN100,N 5000.0000,E 3000.0000,EL 100.0000,--CP\r\n"
           "OC,OP100,N 5000.0000,E 3000.0000,EL 100.0000,--\r\nLS,HI1.5500,HR1.8000\r\n"
           "BK,OP100,BP101,BS90.3000,BC0.0000\r\nSS,OP100,FP102,AR45.1530,ZE91.0000,SD25.4300,--KERB\r\n"
           "SS,OP100,FP103,AR270.0000,ZE268.3000,SD12.0000,--TREE\r\nthis is no record\r\n";
    CString to((dir.path() + "/site.dc").c_str());
    CStringList list, messages;
    // Kind 12 takes the same path as kind 0, which the refusals further down use.
    ASSERT_TRUE(cFileConvert(12, CString(from.c_str()), 14, to, list, messages, 0, CString()));
    ASSERT_EQ(messages.GetCount(), 1);
    EXPECT_NE(std::string(messages.GetHead().GetString()).find("1 line of the file"), std::string::npos);
    const std::string dc = Slurp(dir.path() + "/site.dc");
    // The angles trace the DDD.MMSS reading: BS90.3000 is 90 + 30/60 = 90.5, AR45.1530 is 45.25833
    // and ZE268.3000 is 268.5, which also makes the second shot 09F2. The 03 line stands before
    // the 02 line because the set-up waits until the BK record, while the target height is written
    // as soon as LS is read.
    const std::string want =
        "00NMSDR33     V04   0000" + Pad("06-12-2024 09:30", 16) + "111111\r\n" + "10NM" + Pad("SITE", 16) +
        "121111\r\n" + Pad("13DU1:Meters:", 64) + "\r\n" + "13NM" + Pad("a note line", 60) + "\r\n" + "08KI" +
        Rj("100", 16) + Pad("5000.000", 16) + Pad("3000.000", 16) + Pad("100.000", 16) + Pad("CP", 16) + "\r\n" +
        "03NM" + Pad("1.800", 16) + "\r\n" + "02TP" + Rj("100", 16) + Pad("5000.000", 16) + Pad("3000.000", 16) +
        Pad("100.000", 16) + Pad("1.550", 16) + Pad("", 16) + "\r\n" + "07TP" + Rj("100", 16) + Rj("101", 16) +
        Pad("90.50000", 16) + Pad("0.00000", 16) + "\r\n" + "09F1" + Rj("100", 16) + Rj("102", 16) +
        Pad("25.430", 16) + Pad("91.00000", 16) + Pad("45.25833", 16) + Pad("KERB", 16) + "\r\n" + "09F2" +
        Rj("100", 16) + Rj("103", 16) + Pad("12.000", 16) + Pad("268.50000", 16) + Pad("270.00000", 16) +
        Pad("TREE", 16) + "\r\n";
    EXPECT_EQ(dc, want);

    // Garbage, and an empty file: refused with the reason, nothing written.
    for (const std::string& text : {std::string("no raw data at all\r\n"), std::string()}) {
        // Truncating replaces the earlier job, so the second round really reads an empty file.
        std::ofstream(from, std::ios::binary | std::ios::trunc) << text;
        CString out((dir.path() + "/bad.dc").c_str());
        CStringList l, m;
        EXPECT_FALSE(cFileConvert(0, CString(from.c_str()), 14, out, l, m, 0, CString()));
        // The garbage line is unreadable as well, but the refusal returns before that count is
        // reported, leaving one message.
        ASSERT_EQ(m.GetCount(), 1);
        EXPECT_NE(std::string(m.GetHead().GetString()).find("holds no TDS raw data (RW5) records"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/bad.dc"));
    }
}

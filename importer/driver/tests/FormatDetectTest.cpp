// Field file format detection by name and first line.
#include "importer/driver/FormatDetect.h"
#include "importer/driver/TessalyFiles.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace format_detect {

using namespace tessaly;

// Each row hands one text straight to FormatOfFirstLine, so no file is involved. Where a line fits
// two formats the later test decides: "GTS-700" alone is Topcon, but "GTS-700 For M5" comes out as
// Zeiss M5. Case matters for some marks and not for others: "pt:1234" is refused while "co,lower
// case" passes as Nikon.
TEST(FormatDetection, FirstLinesLaterTestsWinning)
{
    // Near misses stand beside the lines that match, so a rule made too loose shows as a
    // kFormatNone row that changes. GSI words, for example, carry exactly 8 or 16 characters of
    // data; the rows with 7, 9 and 15 must give no format.
    struct Case {
        const char* line;
        int format;
    } cases[] = {
        {"PT:1234", kFormatSDMS},
        {"NM:Job", kFormatSDMS},
        {"pt:1234", kFormatNone},
        {"PT,NM", kFormatTDS},
        {"CO,Nikon RAW DATA", kFormatNikon},
        {"co,lower case", kFormatNikon},
        {"0=Job", kFormatBrisvane},
        {" 50 =JOB1 23=2112", kFormatBrisvane},
        {"12.5=x", kFormatNone},
        {"=x", kFormatNone},
        {"GTS-700", kFormatTopcon},
        {"_!SITE_$12-03-24", kFormatTopcon},
        {"x_\"y", kFormatTopcon},
        // An FC-5 stream without a job header starts with its first set-up or shot.
        {"_'_(_)1.540_+1_ ?+00043575m0970930+1317260g+00043530t**+00+00111_*_,1.500_+2", kFormatTopcon},
        {"\x02_+1001_ a1234567g", kFormatTopcon},
        {"_ ?+00043575m", kFormatTopcon},
        {"_ x1234", kFormatNone},
        {"_Q1234", kFormatNone},
        {"_'", kFormatNone},
        {"GTS-700 For M5", kFormatZeissM5},
        {"For M5|Adr 00001|PI1 101", kFormatZeissM5},
        {"  A  ", kFormatZeissRec500},
        {"      1 KN STAT   0001", kFormatZeissRec500},
        {"*110001+0000000000001001 21.324+0000000012303305 ", kFormatLeica},
        {"*410001+0000000000000041 ", kFormatLeica},
        // The block's number is any, the words are laid out as GSI-16 words are.
        {"*110002+00000000GDEM5415 21.024+0000000003545100 ", kFormatLeica},
        {"*11....+0000000000000A12", kFormatLeica},
        {"*410017-0000000000000041 ", kFormatLeica},
        {"*110002+000000000000100", kFormatNone},
        {"*110002+0000000000001001X", kFormatNone},
        {"*210002+0000000000001001 ", kFormatNone},
        {"*11000A+0000000000001001 ", kFormatNone},
        {"*1100020000000000001001 ", kFormatNone},
        // GSI-8 words (eight characters of data), and either kind without the '*'.
        {"*110002+00000000 0001001 ", kFormatLeica},
        {"110001+00000001 21.322+03496940 ", kFormatLeica},
        {"110001+0000000000001001 21.324+0000000012303305 ", kFormatLeica},
        {"410001+00000041", kFormatLeica},
        {"110001+0000001 21.322+03496940 ", kFormatNone},
        {"110001+000000001 21.322+03496940 ", kFormatNone},
        {"120001+00000001 21.322+03496940 ", kFormatNone},
        {"", kFormatNone},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the streamed line tells which row
    // it was.
    for (const Case& c : cases) EXPECT_EQ(FormatOfFirstLine(c.line), c.format) << c.line;
}

TEST(FormatDetection, FilesByNameThenByFirstLine)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // With the scripted prompter in place, the text of a message can be read back through
    // LastText.
    CPrompterScope scope(prompter);
    EXPECT_EQ(DetectFileFormat(dir.file("JOB1.fbk")), kFormatFBK) << "not read: it does not exist";
    EXPECT_EQ(prompter.LastText(), "");
    // The last extension is the one that counts: ".FBK.txt" is no FBK name, so the first line
    // decides.
    EXPECT_EQ(DetectFileFormat(dir.write("JOB1.FBK.txt", "CO,Nikon RAW DATA\r\nST,1\r\n")), kFormatNikon);
    std::filesystem::create_directories(dir.file("raw.fbk"));
    EXPECT_EQ(DetectFileFormat(dir.write("raw.fbk/JOB1", "PT:1")), kFormatSDMS) << "the folder's dot is no extension";
    EXPECT_EQ(DetectFileFormat(dir.write("empty.txt", "")), kFormatNone);
    // Line ends of CR alone end the first line as CR LF does.
    EXPECT_EQ(DetectFileFormat(dir.write("cr.gsi", "110001+00000001 21.322+03496940 \r410002+0000000F For M5 \r")), kFormatLeica)
        << "the second line is no part of the first";
    EXPECT_EQ(DetectFileFormat(dir.write("crlf.gsi", "*110001+0000000000000001 \r\n")), kFormatLeica);
    EXPECT_EQ(DetectFileFormat(dir.write("tds.raw", "PT,NM\n")), kFormatTDS);
    // This name decides nothing, so the file has to be opened. The failure is reported to the user
    // and the result is kFormatNone, the same as for an empty file, so the message is what tells
    // the two apart.
    EXPECT_EQ(DetectFileFormat(dir.file("missing.txt")), kFormatNone);
    EXPECT_EQ(prompter.LastText(), "Error opening input file");
    ResetFiles();
}

} // namespace format_detect

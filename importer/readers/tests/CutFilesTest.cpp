// Every text reader over a file whose last line has no line end: a hand-edited file that only
// lacks its final line end, or a copy broken off inside its last line. The line is read as it
// stands and the user is told that its record may be cut; a whole file says nothing of it.
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/FBKCnv.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/TopconRead.h"
#include "importer/readers/ZeissRead.h"
#include "importer/readers/tests/ReaderTestLines.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cut_files_test {

using namespace tessaly;

// A field file of the shared test data.
std::string SharedField(const std::string& name)
{
    for (const std::string& folder : {std::string(SUITE_SHARED_DATA), std::string("/work/shared/data")})
        if (std::filesystem::exists(folder + "/field/" + name)) return suite_testing::readFile(folder + "/field/" + name);
    return {};
}

// Answers every settings form with OK as it stands, as a surveyor accepting what it shows.
class OkFrontEnd : public TFormFrontEnd {
public:
    void RunModal(TCustomForm& form) override
    {
        if (auto* ok = dynamic_cast<TButton*>(form.FindComponent("OKBtn")); ok && ClickAndCheck(form, *ok)) return;
        form.SetModalResult(mrCancel);
        form.ModalEndRequested();
    }
};

using Reader = std::function<bool(const std::string&, const std::string&)>;

class CutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
    }
    void TearDown() override
    {
        ResetFiles();
        ResetZeissSettings();
        ResetKestrumReader();
        win::RegistryStore::erase();
        SetTextMeasurer(nullptr);
    }
    struct Result {
        bool converted = false;
        std::vector<std::string> records;  // the converted file's lines after its header
        std::vector<std::string> told;     // the message boxes shown
    };
    // What the reader makes of `content`, under the same file name each time.
    Result Convert(const Reader& reader, const std::string& content)
    {
        ResetZeissSettings();
        ResetKestrumReader();
        const std::string in = dir.write("job.txt", content);
        const std::string out = dir.file("job.dc");
        std::remove(out.c_str());
        const size_t before = prompter.Prompts().size();
        Result r;
        r.converted = reader(in, out);
        if (std::filesystem::exists(out)) {
            r.records = reader_test::CrLfLines(suite_testing::readFile(out));
            // The header's date is the day of the conversion.
            if (!r.records.empty()) r.records.erase(r.records.begin());
        }
        for (size_t p = before; p < prompter.Prompts().size(); ++p) r.told.push_back(prompter.Prompts()[p].text.GetString());
        return r;
    }
    // The warnings of `told` that speak of a line end or a cut record.
    static std::vector<std::string> CutWarnings(const std::vector<std::string>& told)
    {
        std::vector<std::string> found;
        for (const std::string& t : told)
            if (t.find("line end") != std::string::npos || t.find("ends inside") != std::string::npos) found.push_back(t);
        return found;
    }
    std::string Unended(long line, size_t byte, const std::string& excerpt)
    {
        return "The file " + dir.file("job.txt") + " ends without a line end: its last record, at line " +
               std::to_string(line) + " (byte " + std::to_string(byte) + "), was read as it stands and may be cut (\"" +
               excerpt + "\").";
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    OkFrontEnd frontEnd;
    TFormFrontEndScope frontEndScope{frontEnd};
};

// The first `count` lines of the text, each with its line end.
std::string FirstLines(const std::string& text, int count)
{
    size_t end = 0;
    for (int n = 0; n < count; ++n) {
        end = text.find('\n', end);
        if (end == std::string::npos) return text;
        ++end;
    }
    return text.substr(0, end);
}

// A line as a message shows it: at most 40 characters, control characters as blanks, trailing
// blanks off.
std::string Shown(std::string line)
{
    if (line.size() > 40) line = line.substr(0, 40) + "...";
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

TEST_F(CutFiles, ALastLineWithoutItsLineEndIsReadAndToldOf)
{
    struct Case {
        const char* what;
        Reader reader;
        std::string text;
        std::vector<int> lasts;  // each a count of the text's lines to make a file of, its last line data
        bool cutWordLeftOut = false;  // a line cut inside one of its fixed-width words is left out
    };
    const Case cases[] = {
        {"Nikon RAW V2.00 (the shared file)", &ConvertNikonFile, SharedField("nikon_raw_v200.tops"), {9, 60}},
        {"Nikon, a side shot last", &ConvertNikonFile,
         "CO,JOB\r\nST,S,,B,,1.5,0\r\nSS,P1,1.600,12.345,10.0000,90.0000\r\nSS,P2,1.600,8.986,20.0000,91.0000\r\n", {4}},
        {"Topcon FC-5 (the shared GTS-229 file)", &ConvertTopconFile, SharedField("topcon_gts_229"), {5}},
        {"Topcon GTS-700", &ConvertTopconFile,
         "GTS-700\r\nJOB C:\\SITE,river\r\nDATE 01/02/03\r\nUNITS M,D\r\nSTN S1,1.500,STN\r\nXYZ 1000,2000,100\r\n"
         "BKB B1,45.3000,0.0000\r\nBS B1,1.600,BC\r\nHV 0.0000,90.0000\r\nFS P1,1.6,PC\r\nSD 90.3000,270.0000,50.000\r\n",
         {6, 11}},
        {"Zeiss REC 500 (the shared file)", &ConvertZeissFile, SharedField("zeiss_elta_r55-REC_500.tops"), {30}},
        {"Zeiss R5 (the shared file)", &ConvertZeissFile, SharedField("zeiss_elta_r55-R5.tops"), {30}},
        {"Leica GSI-16 (the shared file)", &ConvertLeicaFile, SharedField("leica_gsi16_gurob.gsi"), {2, 100}, true},
        {"SDMS", &ConvertSDMSFile, "NM:Job\r\nAC\r\nPN:1\r\nXC:10.5\r\nYC:20.25\r\nZC:12.75\r\nAC\r\nPN:2\r\nXC:11.5\r\n",
         {6, 9}},
        {"FBK", &ConvertFBKFile,
         "JOB \"Cut\"\r\nUNITS METER DMS\r\nSTN 1 1.5 STN\r\nBS 2 0\r\nAD VA 3 100.1234 50.5678 95.4321 TREE\r\n"
         "AD VA 4 120.1234 60.5678 96.4321 WALL\r\n",
         {5, 6}},
        {"Brisvane job", [](const std::string& in, const std::string& out) { return ConvertKestrumFile(in, out, true); },
         "0=3 1=JOB.A\r\n23=2112\r\n2=1 3=1.500 37=1000 38=2000 39=100\r\n62=2 5=2 7=0.0000 8=90.0000 9=100.000\r\n"
         "5=3 7=90.1234 10=1.000 11=10.123\r\n",
         {4, 5}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.what;
        for (int count : c.lasts) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " lines");
            const std::string whole = FirstLines(c.text, count);
            ASSERT_EQ(whole.back(), '\n');
            const size_t lastStart = whole.rfind('\n', whole.size() - 2) + 1;
            std::string last = whole.substr(lastStart);
            while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
            ASSERT_GT(last.size(), 6u);

            // The whole file, and the same with an end of file mark after its last line end.
            const Result wholeResult = Convert(c.reader, whole);
            ASSERT_TRUE(wholeResult.converted) << (wholeResult.told.empty() ? "" : wholeResult.told.back());
            EXPECT_EQ(CutWarnings(wholeResult.told), std::vector<std::string>{});
            const Result marked = Convert(c.reader, whole + "\x1a");
            EXPECT_EQ(marked.records, wholeResult.records);
            EXPECT_EQ(CutWarnings(marked.told), std::vector<std::string>{});

            // Only the final line end missing: every record is read, and the user is told.
            const Result unended = Convert(c.reader, whole.substr(0, lastStart) + last);
            EXPECT_TRUE(unended.converted);
            EXPECT_EQ(unended.records, wholeResult.records);
            EXPECT_EQ(CutWarnings(unended.told), std::vector<std::string>{Unended(count, lastStart, Shown(last))});

            // Cut inside the last line: it is read as it stands (as it reads with a line end after
            // the cut), and the user is told; a fixed-width word cut short is left out instead.
            const std::string cut = last.substr(0, last.size() * 2 / 3);
            const Result cutResult = Convert(c.reader, whole.substr(0, lastStart) + cut);
            const std::vector<std::string> cutTold = CutWarnings(cutResult.told);
            ASSERT_EQ(cutTold.size(), 1u);
            if (c.cutWordLeftOut) {
                EXPECT_EQ(cutResult.records, Convert(c.reader, whole.substr(0, lastStart)).records);
                EXPECT_EQ(cutTold[0], "The file " + dir.file("job.txt") + " ends inside a record at line " +
                                          std::to_string(count) + " (byte " + std::to_string(lastStart) +
                                          "): that record was left out (\"" + Shown(cut) + "\").");
            } else {
                EXPECT_EQ(cutResult.records, Convert(c.reader, whole.substr(0, lastStart) + cut + "\r\n").records);
                EXPECT_EQ(cutTold[0], Unended(count, lastStart, Shown(cut)));
            }
        }

        // An empty file and garbage, with its line end and without: nothing is handed on, and no
        // word of a cut record where the file ends with a line end.
        SCOPED_TRACE(c.what);
        const std::string garbage("\x01\x02\xff garbage \x1b", 13);
        for (const std::string& bad : {std::string(), garbage + "\r\n", garbage}) {
            const Result r = Convert(c.reader, bad);
            EXPECT_FALSE(r.converted);
            EXPECT_EQ(std::filesystem::exists(dir.file("job.dc")), r.converted);
            if (bad.empty() || bad.back() == '\n') EXPECT_EQ(CutWarnings(r.told), std::vector<std::string>{});
        }
    }
}

}  // namespace cut_files_test

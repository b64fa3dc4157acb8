// The feature code list of a library and the data collector files written from it.
#include "FCTestSupport.h"

#include "cad/featurecode/tFCList.h"
#include "cad/featurecode/tFCExportSeams.h"
#include "cad/shell/tCADSeams.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tStream.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace fc_list_test {

// Resolves the path against the working directory at the moment of the call, so the library and
// its golden file are found by full path whatever the exporter does with relative names.
std::string DataFile(const std::string& name)
{
    return std::filesystem::absolute(std::string(SUITE_TEST_DATA) + "/export/" + name).string();
}

// Counts as present whatever stat can reach, a folder as well as a file. Any failure of stat, not
// just a missing entry, reads as absent.
bool Exists(const std::string& path)
{
    struct stat s{};
    return ::stat(path.c_str(), &s) == 0;
}

// The output of a command (its exit status must be 0).
std::string RunCommand(const std::string& command)
{
    std::string out;
    // popen hands the string to the shell, so callers quote their own arguments. Only standard
    // output comes back through the pipe; a Python traceback goes to the test's own error stream.
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return "popen failed";
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    const int status = pclose(p);
    // A failure is reported through the text itself: the added line makes the caller's comparison
    // fail and shows why. The number is the raw wait status of pclose, so on Linux a script that
    // exits with 1 appears as 256.
    return status == 0 ? out : out + "\nexit " + std::to_string(status);
}

// Reads an .FCX file back with Python's struct module: the header's fields, then one line per
// record; any byte left over is reported.
std::string ReadBack(const std::string& path)
{
    // The '<' in the formats means little-endian without padding, so the sizes add up directly:
    // 1+1+2+17+2+85 = 108 bytes for the header and 17+2+43+42 = 104 for a record. The script
    // prints True for each filler field that is all zeros and for the last byte of each record
    // text being zero, which shows that the texts are terminated even when cut.
    const std::string script = "import struct,sys\n"
                               "b=open(sys.argv[1],'rb').read()\n"
                               "h=struct.unpack_from('<BBH17s2s85s',b,0)\n"
                               "print(h[0],h[1],h[2],h[3].rstrip(b'\\0').decode('cp1252'),h[4]==bytes(2),h[5]==bytes(85))\n"
                               "o=108\n"
                               "for i in range(h[2]):\n"
                               "  r=struct.unpack_from('<17s2s43s42s',b,o);o+=104\n"
                               "  print(r[0].rstrip(b'\\0').decode('cp1252')+'|'+r[2].rstrip(b'\\0').decode('cp1252'),"
                               "r[1]==bytes(2),r[3]==bytes(42),r[0][16]==0,r[2][42]==0)\n"
                               "print('left',len(b)-o)\n";
    suite_testing::TempDir dir;
    const std::string file = dir.write("read.py", script);
    return RunCommand("/usr/bin/python3 " + file + " '" + path + "'");
}

// A stream that takes the first `room` bytes and fails from then on.
class ShortStream : public tOutputStream {
public:
    // The FILE is borrowed. This class writes to it but never closes it, so closing stays with
    // whoever opened it.
    explicit ShortStream(std::FILE* file, int room) : file_(file), room_(room) {}
    std::int32_t Write(const void* bytes, std::int32_t n, int) override
    {
        // A write that does not fit is refused whole: none of its bytes reach the file and room_
        // stays as it was. With 50 left, a write of 60 sets the error and puts nothing down.
        if (room_ < n) {
            SetError(1);
            return 1;
        }
        room_ -= n;
        std::fwrite(bytes, 1, static_cast<size_t>(n), file_);
        return Advance(n);
    }

private:
    std::FILE* file_;
    int room_;
};

// Fixture for the list and its exporter. The prompter, the stream maker and the export seams are
// shared by the whole process, so SetUp puts them in a known state and TearDown undoes them before
// the base environment goes.
class FeatureCodeList : public fc_test::Environment {
protected:
    void SetUp() override
    {
        fc_test::Environment::SetUp();
        AfxSetPrompter(&prompter);
        tFCExportSeams::Reset();
    }
    void TearDown() override
    {
        // The prompter was registered by address and is a member of this fixture, so it has to be
        // unregistered before the fixture is destroyed.
        AfxSetPrompter(nullptr);
        tFCXFile::StreamMaker() = nullptr;
        tFCExportSeams::Reset();
        fc_test::Environment::TearDown();
    }
    // The body lands after the table and match lines, so it may start with a library description
    // or go straight to procedures. The file name is fixed, so a second call in the same test
    // writes to the same name.
    std::string Library(const std::string& body)
    {
        return dir.write("codes.fcl", "version fc srclib c\ntable Points\nmatch Code\n" + body);
    }
    // Numbers the procedures P1, P2 and so on and puts the code in the match line. Codes({"abc",
    // "ABC"}) therefore gives two differently named procedures whose codes differ only in case,
    // and a test can tell a code taken from the match line from a procedure name.
    static std::string Codes(std::initializer_list<const char*> codes)
    {
        std::string text;
        int n = 0;
        for (const char* c : codes)
            text += "procedure P" + std::to_string(++n) + "\nmatch " + c + "\nbegin\nend\n";
        return text;
    }

    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
};

TEST_F(FeatureCodeList, ThreeCodesGiveTheGoldenFCXFile)
{
    const std::string out = dir.file("Export.FCX");
    tFCListExporter exporter(out.c_str(), DataFile("three-codes.fcl").c_str(), 0);
    ASSERT_TRUE(exporter.Run());
    // The byte comparison pins the whole file, while the read-back below decodes it without the
    // exporter's code, so a difference can be traced to a field. KERB shows that a code without a
    // description is written with an empty one.
    EXPECT_EQ(suite_testing::readFile(out), suite_testing::readFile(DataFile("three-codes.fcx")));
    EXPECT_EQ(ReadBack(out), "3 17 3 Road survey True True\n"
                             "FENCE|Fence line True True True True\n"
                             "KERB| True True True True\n"
                             "TREE|Tree True True True True\n"
                             "left 0\n");
    EXPECT_EQ(prompter.Prompts().size(), 0u);
}

TEST_F(FeatureCodeList, CaseRepeatsAreDroppedAndTheTextFileEndsLinesInCRLF)
{
    const std::string library = Library(Codes({"abc", "ABC", "Abd"}) + "subproc S\nmatch sub\nbegin\nend\n");
    {
        tFCList list(library.c_str(), nullptr, false, false);
        ASSERT_TRUE(list.Loaded());
        // Four codes go in and three remain, because abc and ABC are equal when case is ignored
        // and the first spelling is kept. The index operator gives the code as spelled in the
        // library, Code() gives it in upper case. The subproc's code is in this list, although the
        // text file exported below does not contain it.
        ASSERT_EQ(list.Count(), 3);
        EXPECT_EQ(list[0], "abc");
        EXPECT_EQ(list.Code(1), "ABD");
        EXPECT_EQ(list.Code(2), "SUB");
        EXPECT_EQ(list.Description(0), "");
    }
    const std::string out = dir.file("Export.TXT");
    tFCListExporter exporter(out.c_str(), library.c_str(), 1);
    ASSERT_TRUE(exporter.Run());
    // The same order as a case-folding sort that keeps the first of equals.
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import sys;s=[];[s.append(c) for c in sorted(['abc','ABC','Abd'],"
                  "key=str.casefold) if c.casefold() not in [x.casefold() for x in s]];"
                  "sys.stdout.write(''.join(c.upper()+'\\r\\n' for c in s))\""),
              "ABC\r\nABD\r\n");
    EXPECT_EQ(suite_testing::readFile(out), "ABC\r\nABD\r\n");
}

TEST_F(FeatureCodeList, ALibraryWithoutCodesGivesAHeaderAlone)
{
    const std::string out = dir.file("Export.FCX");
    tFCListExporter exporter(out.c_str(), Library("description Nothing yet\n").c_str(), 0);
    ASSERT_TRUE(exporter.Run());
    // No records follow, so the size is exactly the 108 bytes of the header. A count of zero is
    // still a successful export, and the library's description becomes the title.
    EXPECT_EQ(suite_testing::readFile(out).size(), 108u);
    EXPECT_EQ(ReadBack(out), "3 17 0 Nothing yet True True\nleft 0\n");
}

TEST_F(FeatureCodeList, TextsAreCutInTheirWindows1252Form)
{
    const std::string code25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const std::string description50 = std::string(45, 'd') + "-tail";
    const std::string library = Library("description Twenty characters....\n"
                                        "procedure LONG\ndescription " + description50 + "\nmatch " + code25 +
                                        "\nbegin\nend\n"
                                        "procedure UML\ndescription Maße größer\nmatch Straße\nbegin\nend\n");
    tFCList list(library.c_str(), nullptr, false, true);
    ASSERT_EQ(list.Count(), 2) << prompter.LastText();
    // Two limits apply in turn. The list cuts the 25-character code to 20, and the file later cuts
    // it to 16. The description stays whole in the list, all 50 characters, and is cut to 42 only
    // in the file.
    EXPECT_EQ(list.Code(0), code25.substr(0, 20));
    EXPECT_EQ(list.Description(0), description50);

    const std::string out = dir.file("Export.FCX");
    tFCListExporter exporter(out.c_str(), library.c_str(), 0);
    ASSERT_TRUE(exporter.Run());
    const std::string bytes = suite_testing::readFile(out);
    ASSERT_EQ(bytes.size(), 108u + 2 * 104u);
    struct Cut {
        const char* what;
        size_t offset, size;
        std::string expected;
    };
    // Offsets follow the layout: the title starts at 4, after two single bytes and the 16-bit
    // count; records start at 108 and 108+104 = 212; a description starts 19 into its record,
    // after 17 bytes of code and 2 of filler. Sizes include the closing zero. The literals are
    // split after \xdf because a following E or e would be read as another hex digit.
    const Cut cuts[] = {
        {"title, 20 characters to 16", 4, 17, std::string("Twenty character") + '\0'},
        {"code, 25 characters to 16", 108, 17, code25.substr(0, 16) + '\0'},
        {"description, 50 characters to 42", 108 + 19, 43, description50.substr(0, 42) + '\0'},
        {"code in Windows-1252, upper-cased", 212, 17, std::string("STRA\xdf" "E") + std::string(11, '\0')},
        {"description in Windows-1252", 212 + 19, 43, std::string("Ma\xdf" "e gr\xf6\xdf" "er") + std::string(32, '\0')},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(bytes.substr(c.offset, c.size), c.expected) << c.what;
}

TEST_F(FeatureCodeList, AFailedWriteIsReportedAndLeavesNoFile)
{
    const std::string library = Library(Codes({"A", "B", "C"}));
    const std::string out = dir.file("Export.FCX");
    const tString cannotWrite = FCText(675);
    // In the header, in the last record, and in none (the close of a full disk is the remaining
    // case, seen through the same check).
    for (int room : {50, 108 + 2 * 104 + 60}) {
        // Room 50 ends inside the 108-byte header. Room 376 passes the header and two records, 316
        // bytes, and ends inside the third record, which runs to 420. The lambda takes room by
        // value, so each pass gets its own limit.
        tFCXFile::StreamMaker() = [room](std::FILE* file) { return std::make_unique<ShortStream>(file, room); };
        // The answer has to be queued before Run, since the message box is raised while Run is
        // still working.
        prompter.Answer(IDOK);
        tFCListExporter exporter(out.c_str(), library.c_str(), 0);
        EXPECT_FALSE(exporter.Run()) << room;
        EXPECT_FALSE(Exists(out)) << room;
        EXPECT_EQ(prompter.LastText(), cannotWrite.GetString());
    }
    // An output folder that does not exist: the same message, for both files.
    for (int variant : {0, 1}) {
        prompter.Answer(IDOK);
        tFCListExporter exporter(dir.file("none/Export.X").c_str(), library.c_str(), variant);
        EXPECT_FALSE(exporter.Run());
        EXPECT_EQ(prompter.LastText(), cannotWrite.GetString());
    }
    // Two failing streams and two missing folders make four messages, so each failure is reported
    // once and not again on the way out.
    EXPECT_EQ(prompter.Count(cannotWrite.GetString()), 4);
}

TEST_F(FeatureCodeList, LibrariesThatCannotBeReadWriteNoFile)
{
    struct Case {
        const char* what;
        std::string library;
        std::string message;  // what the message box says, in part
    };
    const std::string missing = dir.file("missing.fcl");
    const Case cases[] = {
        {"no such file", missing, missing},
        {"not a library", dir.write("bad.fcl", "version something else\n"), "could not be read: "},
    };
    for (const Case& c : cases) {
        prompter.Answer(IDOK);
        const std::string out = dir.file("Export.FCX");
        tFCListExporter exporter(out.c_str(), c.library.c_str(), 0);
        EXPECT_FALSE(exporter.Run()) << c.what;
        EXPECT_FALSE(Exists(out)) << c.what;
        EXPECT_NE(prompter.LastText().find(c.message), std::string::npos) << c.what << ": " << prompter.LastText();
    }
    // One answer was queued for each case, so nothing left over means that both cases raised their
    // message box.
    EXPECT_EQ(prompter.Remaining(), 0);
}

TEST_F(FeatureCodeList, TheReportIsOpenedAndADeclinedReportGivesNoList)
{
    // The hooks below hold these locals by reference. They stay installed until TearDown resets
    // them, so no list may ask for a report once the test body has returned.
    std::vector<std::string> calls;
    bool accept = false;
    tFCExportSeams::Begin() = [&](desktopfw::tSysLog&, const tString& path, const tString& selection) {
        // Only the file name is recorded, because the temporary folder in front of it is not known
        // to the test. The part after the bar is empty here, as the lists are built with a null
        // second argument.
        calls.push_back(std::string("begin ") + tOSFile::GetFile(path).GetString() + "|" + selection.GetString());
    };
    tFCExportSeams::Accepted() = [&](desktopfw::tSysLog&) {
        calls.push_back("accepted?");
        return accept;
    };
    tFCExportSeams::End() = [&](desktopfw::tSysLog&) { calls.push_back("end"); };
    const std::string library = Library(Codes({"A"}));
    {
        tFCList declined(library.c_str(), nullptr, true, false);
        EXPECT_FALSE(declined.Loaded());
        EXPECT_EQ(declined.Count(), 0);
    }
    accept = true;
    tFCList accepted(library.c_str(), nullptr, true, false);
    EXPECT_TRUE(accepted.Loaded());
    // Both lists run the full sequence of three calls, so a declined report is closed in the same
    // way as an accepted one.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin codes.fcl|", "accepted?", "end", "begin codes.fcl|", "accepted?", "end"}));
}

// The record count is 16 bits wide: 65,536 codes would wrap it to 0.
TEST_F(FeatureCodeList, MoreCodesThanTheHeaderCountsAreRefused)
{
    std::string body;
    body.reserve(65536 * 24);
    // These procedures have no match line, so their own names serve as codes. The names all
    // differ, which keeps the dropping of repeats from lowering the count below 65,536.
    for (int i = 0; i < 65536; ++i)
        body += "procedure C" + std::to_string(i) + "\nbegin\nend\n";
    const std::string library = Library(body);
    const std::string out = dir.file("Export.FCX");
    prompter.Answer(IDOK);
    tFCListExporter exporter(out.c_str(), library.c_str(), 0);
    EXPECT_FALSE(exporter.Run());
    // The list itself holds all the codes. The limit belongs to the file's header, so it is the
    // export that refuses, and the message names the count.
    EXPECT_EQ(exporter.List()->Count(), 65536);
    EXPECT_FALSE(Exists(out));
    EXPECT_NE(prompter.LastText().find("65536"), std::string::npos) << prompter.LastText();
}

TEST_F(FeatureCodeList, TheCADSubsystemsAnswerIsAListItsReceiverDeletes)
{
    // Cleared first, so that the assertion below can only pass if the install call filled the
    // slot.
    tCADSeams::Current().makeFeatureCodeList = nullptr;
    InstallFeatureCodeList();
    ASSERT_TRUE(tCADSeams::Current().makeFeatureCodeList);
    void* answer = tCADSeams::Current().makeFeatureCodeList(Library(Codes({"b", "A"}) + "subproc S\nmatch sub\nbegin\nend\n").c_str());
    // A void pointer must be cast back to the type it was made from before going on to the derived
    // class; with several bases the address could otherwise be off. The unique_ptr then does the
    // deleting that falls to the receiver.
    std::unique_ptr<tFCListBase> list(static_cast<tFCListBase*>(static_cast<tArrayOfStrings*>(answer)));
    ASSERT_EQ(list->GetSize(), 3);
    EXPECT_EQ((*list)[0], "A");
    EXPECT_EQ((*list)[2], "sub");
    tCADSeams::Current().makeFeatureCodeList = nullptr;
}

} // namespace fc_list_test

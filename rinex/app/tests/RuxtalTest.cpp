// The converter: its settings, the main dialog's checks, the conversion run and the dialogs,
// driven as the user would through their controls, with the GEONET files converted by the test
// tool as raw data.
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"
#include "components/vexlor/Vexlor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "rinex/app/ConversionJob.h"
#include "rinex/app/ConverterApp.h"
#include "rinex/app/ConverterChecks.h"
#include "rinex/app/ConverterDialogs.h"
#include "rinex/app/ConverterSettings.h"
#include "testing/TempDir.h"

#include "platform/win/DesktopOpen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ruxtal_test {

using S = CConverterSettings;
const std::string kObservations = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests";
// A UTC record (type 1) of the kind the conversion from RINEX writes, with 14 leap seconds alone.
const std::string kLeapSecondsRecord =
    "import struct\nout += rnx2dat.record(1, struct.pack('<4d', 0, 0, 0, 14) + bytes(40) + struct.pack('<i', 0) + "
    "bytes([0, 2]))\n";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void setShared(const char* value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr), ERROR_SUCCESS);
    RegSetValueEx(key, "SharedFilesLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
}

// An application with its resources and an empty registry; a scripted prompter and front end.
class RuxtalTest : public ::testing::Test {
protected:
    suite_testing::TempDir dir;
    suite_testing::TempDir shared;
    CScriptedPrompter prompter;
    CScriptedFrontEnd frontEnd;
    std::unique_ptr<CPrompterScope> prompterScope;
    std::unique_ptr<CFrontEndScope> frontScope;
    std::unique_ptr<CConverterApp> app;

    void SetUp() override
    {
        win::RegistryStore::erase();
        std::filesystem::create_directories(shared.file("Config"));
        setShared(shared.path().c_str());
        prompterScope = std::make_unique<CPrompterScope>(prompter);
        frontScope = std::make_unique<CFrontEndScope>(frontEnd);
        app = std::make_unique<CConverterApp>();
        ASSERT_TRUE(app->StartUp());
    }

    void TearDown() override
    {
        log_close();
        app.reset();
        frontScope.reset();
        prompterScope.reset();
        // The resource library stays loaded for the process, as the utility library keeps it.
        win::RegistryStore::erase();
    }

    std::size_t mark = 0;
    void clearPrompts() { mark = prompter.Prompts().size(); }
    // The prompts since the last clearPrompts.
    std::vector<std::string> prompts() const
    {
        std::vector<std::string> texts;
        for (std::size_t i = mark; i < prompter.Prompts().size(); ++i)
            texts.emplace_back(prompter.Prompts()[i].text.GetString());
        return texts;
    }

    // 0759 as a raw data file, with notes added by the script (python statements on `out`).
    std::string makeDat(const std::string& name, const std::string& extra = std::string())
    {
        const std::string dat = dir.file(name);
        const std::string script = dir.write("make.py",
            "import sys\nsys.path.insert(0, '" + kObservations + "/tools')\nimport rnx2dat\n"
            "data, nav = rnx2dat.convert('" + kObservations + "/data/gnss/07590920.05o', '" + kObservations +
            "/data/gnss/07590920.05n')\nout = data\n" + extra + "open('" + dat + "', 'wb').write(out)\n");
        EXPECT_EQ(std::system(("/usr/bin/python3 " + script).c_str()), 0);
        return dat;
    }
};

TEST_F(RuxtalTest, SettingsRoundTripThroughTheRegistry)
{
    S s;
    struct Case {
        S::tSection section;
        unsigned setting;
        const char* text;
    } texts[] = {{S::A, 13, "SN1"}, {S::A, 14, "GEN_GEODETIC"}, {S::B, 14, "GA"}, {S::A, 34, "MARK"},
                 {S::A, 36, "1.2500"}, {S::B, 41, "me"}, {S::B, 49, "/x/y.dat"}, {S::A, 50, "/out/"},
                 {S::A, 72, "base"}, {S::A, 95, "1.5"}, {S::B, 109, "2.10"}, {S::B, 111, "/out/Ruxtal.log"}};
    for (const Case& c : texts) s.WriteText(c.section, c.setting, c.text);
    for (unsigned n : {5u, 63u, 65u, 67u, 69u, 73u, 75u, 90u, 93u}) s.WriteInt(S::A, n, static_cast<int>(n) + 1);
    s.WriteInt(S::B, 110, 1);
    win::RegistryStore::reset();   // read back from the hive files
    for (const Case& c : texts) EXPECT_EQ(s.ReadText(c.section, c.setting), c.text) << c.setting;
    for (unsigned n : {5u, 63u, 65u, 67u, 69u, 73u, 75u, 90u, 93u}) EXPECT_EQ(s.ReadInt(S::A, n, -9), static_cast<int>(n) + 1);
    EXPECT_EQ(s.ReadInt(S::B, 110, -9), 1);
    EXPECT_DOUBLE_EQ(s.ReadTextAsReal(95), 1.5);
    // Section A and B of one value name are distinct; the key is the maker's.
    EXPECT_EQ(s.ReadText(S::A, 14), "GEN_GEODETIC");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Ruxtal\\Options", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    win::RegistryStore::erase();
    EXPECT_EQ(s.ReadText(S::B, 40, "E2"), "E2");
    EXPECT_EQ(s.ReadText(S::B, 111, "Ruxtal.log"), "Ruxtal.log");
    EXPECT_EQ(s.ReadInt(S::A, 63, 1), 1);
    EXPECT_EQ(s.ReadText(S::A, 34), "");
}

TEST_F(RuxtalTest, SharedConfigurationFolderFromTheMachineKey)
{
    struct Case {
        const char* stored;     // null: no value
        const char* expected;
    } cases[] = {{nullptr, ""}, {"   ", "   "}, {"/srv/corvane", "/srv/corvane/Config/"}, {"/srv/corvane/", "/srv/corvane/Config/"}};
    for (const Case& c : cases) {
        win::RegistryStore::erase();
        if (c.stored) setShared(c.stored);
        LoadConverterConfigFolder();
        EXPECT_EQ(ConverterConfigFolder(), c.expected) << (c.stored ? c.stored : "none");
    }
}

TEST_F(RuxtalTest, InputNameAndOutputFolderChecks)
{
    struct Normal {
        const char* typed;
        const char* expected;
    } normal[] = {{"  \tdata\\\\x.dat", "data/x.dat"}, {"\\\\server\\share\\x", "//server/share/x"},
                  {"//a///b", "//a/b"}, {"a\\\\\\b", "a/b"}};
    for (const Normal& n : normal) EXPECT_EQ(NormaliseInputName(n.typed), n.expected) << n.typed;

    const std::string input = dir.write("session.dat", "x");
    std::filesystem::create_directories(dir.file("sub"));
    struct Resolve {
        std::string typed;
        std::string folder;
        tInputKind kind;
        std::string name;
    } resolve[] = {
        {"session", dir.path(), tInputKind::file, input},     // ".dat" added in the input folder
        {input, "", tInputKind::file, input},
        {dir.file("sub"), "", tInputKind::folder, dir.file("sub")},
        {"sub", dir.path(), tInputKind::folder, dir.file("sub")},
        {"missing", dir.path(), tInputKind::missing, "missing"},
    };
    for (Resolve& r : resolve) {
        std::string name = r.typed;
        EXPECT_EQ(ResolveInputName(name, r.folder), r.kind) << r.typed;
        EXPECT_EQ(name, r.name) << r.typed;
    }

    // A file of the name the writability test once used is the user's and stays.
    const std::string users = dir.write("testopen.tmp", "mine");
    struct Output {
        std::string folder;
        std::string expected;   // the folder after the check
        unsigned refusal;       // 0 accepted
    } outputs[] = {
        {"/tm", "/tm", 100}, {"/", "/", 100}, {dir.path(), dir.path() + "/", 0},
        {dir.file("gone"), dir.file("gone") + "/", 100}, {"/proc/self", "/proc/self/", 101},
    };
    for (Output& o : outputs) {
        std::string folder = o.folder;
        const std::string refused = CheckOutputFolder(folder);
        EXPECT_EQ(folder, o.expected);
        EXPECT_EQ(refused, o.refusal ? o.expected + RuxtalText(o.refusal) : std::string()) << o.folder;
    }
    EXPECT_EQ(readFile(users), "mine");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"session.dat", "sub", "testopen.tmp"}));
}

TEST(RuxtalNumbers, OnlyWellFormedRealsPass)
{
    struct Case {
        const char* text;
        bool real;
        bool height;
    } cases[] = {{"1.25", true, true}, {"-1.25", true, false}, {"12", true, true}, {".5", true, true},
                 {"5.", true, true}, {"1.2.3", false, false}, {".", false, false}, {"-", false, false},
                 {"", false, true}, {"1-2", false, false}, {"1a", false, false}, {"--1", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsWellFormedReal(c.text), c.real) << c.text;
        EXPECT_EQ(IsHeightText(c.text), c.height) << c.text;
    }
    EXPECT_EQ(TrimBlanks("  1.5\t "), "1.5");
}

TEST_F(RuxtalTest, OutputNamesOfTheRun)
{
    struct Case {
        const char* base;
        const char* input;
        const char* path;
        bool newName;
    } cases[] = {{"0759", "0759.dat", "/o/0759", false}, {"other", "0759.dat", "/o/other", true},
                 {"base", "noext", "/o/base", false}, {"a", "a.b.dat", "/o/a", false}};
    for (const Case& c : cases) {
        bool newName = !c.newName;
        EXPECT_EQ(CConversionJob::OutputPath("/o/", c.base, c.input, &newName), c.path) << c.base;
        EXPECT_EQ(newName, c.newName) << c.base;
    }
}

TEST_F(RuxtalTest, RunRefusesMissingTextsAndInputBeforeTheLibrary)
{
    S s;
    CConversionJob job;
    std::string message;
    EXPECT_EQ(job.Convert(nullptr, message), kJobNoInput);
    EXPECT_EQ(message, RuxtalText(54));
    s.WriteText(S::B, 49, dir.file("x.dat"));
    s.WriteText(S::A, 50, dir.path() + "/");
    s.WriteText(S::B, 41, "me");
    EXPECT_EQ(job.Convert(nullptr, message), kJobMissingHeaderTexts);
    EXPECT_EQ(message, RuxtalText(53));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(RuxtalTest, LogCallbackWritesTextsUnchanged)
{
    S s;
    s.WriteText(S::A, 50, dir.path() + "/");
    s.WriteText(S::B, 49, dir.file("none.dat"));
    // The last conversion's log: preparing another (its options not yet confirmed) leaves it.
    const std::string last = dir.write("Ruxtal.log", "the last conversion\n");
    CConversionJob job;
    ASSERT_TRUE(job.Prepare());
    EXPECT_EQ(readFile(last), "the last conversion\n");
    EXPECT_EQ(s.ReadText(S::B, 111), "");
    // With a log open the callback writes level 0 to 5 and 98 up, the high byte ignored.
    log_set_file_name(dir.file("open.log").c_str());
    log_set_level(5);
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    CConversionJob::Log(1, "100%s done ");
    CConversionJob::Log(7, "not written");
    CConversionJob::Log(0x100 | 2, "high byte ");
    CConversionJob::Log(98, "warned");
    log_close();
    const std::string log = readFile(dir.file("open.log"));
    EXPECT_NE(log.find("100%s done high byte "), std::string::npos) << log;
    EXPECT_EQ(log.find("not written"), std::string::npos);
    EXPECT_NE(log.find(RuxtalText(27000) + "warned"), std::string::npos) << log;
    EXPECT_EQ(readFile(last), "the last conversion\n");
    // Without the progress window the callback answers -1.
    std::int32_t cancel = 0;
    EXPECT_EQ(CConversionJob::Progress(&cancel, 10, "x"), -1);
}

// The header of a conversion: the raw epochs' GPS time, whatever an earlier version stored as
// the time system, and the raw file's leap seconds when the user gave none. The last log stays
// until the conversion starts: a start refused for missing texts keeps it; a log that cannot be
// opened converts nothing (message 27005).
TEST_F(RuxtalTest, TheObservationHeaderSaysGPSTimeAndTheFilesLeapSeconds)
{
    const std::string dat = makeDat("0759.dat", kLeapSecondsRecord);
    suite_testing::TempDir out;
    const std::string last = out.write("Ruxtal.log", "the last conversion\n");
    S s;
    s.WriteText(S::B, 49, dat);
    s.WriteText(S::B, 51, "0759.dat");
    s.WriteText(S::B, 52, dir.path());
    s.WriteText(S::A, 50, out.path() + "/");
    s.WriteText(S::A, 72, "0759");
    s.WriteText(S::A, 32, "UTC");
    std::string message;
    {
        CConversionJob job;
        ASSERT_TRUE(job.Prepare());
        EXPECT_EQ(job.Convert(nullptr, message), kJobMissingHeaderTexts);
        datrnx_PreScanUninit();
    }
    EXPECT_EQ(readFile(last), "the last conversion\n");
    s.WriteText(S::B, 41, "Ruxtal test");
    s.WriteText(S::B, 42, "Observer");
    s.WriteText(S::B, 43, "Agency");
    {
        CConversionJob job;
        ASSERT_TRUE(job.Prepare());
        EXPECT_EQ(job.Convert(nullptr, message), 0) << message;
        log_close();
        datrnx_PreScanUninit();
    }
    EXPECT_NE(readFile(last), "the last conversion\n");
    EXPECT_EQ(s.ReadText(S::B, 111), last);
    // The 60 columns of a header line before its label.
    const auto line = [](const std::string& file, const std::string& label) {
        const auto at = file.find(label);
        if (at == std::string::npos || at < 60) return std::string();
        return file.substr(at - 60, 60);
    };
    const std::string obs = readFile(out.file("07590920.05o"));
    EXPECT_EQ(line(obs, "LEAP SECONDS").substr(0, 6), "    14") << obs.substr(0, 1500);
    EXPECT_EQ(line(obs, "TIME OF FIRST OBS").substr(48), "GPS         ") << obs.substr(0, 1500);
    // The user's own leap seconds win over the file's.
    s.WriteText(S::A, 31, "13");
    s.WriteText(S::A, 32, "gal");
    {
        CConversionJob job;
        ASSERT_TRUE(job.Prepare());
        s.WriteText(S::A, 50, out.file("gone") + "/");
        EXPECT_EQ(job.Convert(nullptr, message), kJobNoLog);
        EXPECT_EQ(message, RuxtalText(27005));
        s.WriteText(S::A, 50, out.path() + "/");
        for (const char* name : {"07590920.05o", "07590920.05n"}) std::filesystem::remove(out.file(name));
        EXPECT_EQ(job.Convert(nullptr, message), 0) << message;
        log_close();
        datrnx_PreScanUninit();
    }
    const std::string again = readFile(out.file("07590920.05o"));
    EXPECT_EQ(line(again, "LEAP SECONDS").substr(0, 6), "    13");
    EXPECT_EQ(line(again, "TIME OF FIRST OBS").substr(48), "GAL         ");
}

// The main dialog opens on the stored fields and the second RINEX version; its about button shows
// the conversion library's own version, read from the library file.
TEST_F(RuxtalTest, MainDialogOpensOnTheStoredFieldsAndNamesTheLibraryVersion)
{
    S s;
    s.WriteText(S::B, 49, "/stored/in/site.dat");
    s.WriteText(S::B, 51, "site");
    s.WriteText(S::B, 52, "/stored/in");
    s.WriteText(S::A, 50, "/stored/out/");
    s.WriteInt(S::B, 110, 0);
    s.WriteText(S::B, 109, "junk");
    CConverterDlg main;
    ASSERT_TRUE(main.Create(CConverterDlg::IDD));
    struct Field {
        int id;
        const char* text;
    } fields[] = {{1072, "site"}, {1080, "/stored/in"}, {1074, "/stored/out/"}};
    for (const Field& f : fields) {
        CString text;
        main.GetDlgItemText(f.id, text);
        EXPECT_STREQ(text.GetString(), f.text) << f.id;
    }
    EXPECT_EQ(main.fullPath, "/stored/in/site.dat");
    EXPECT_EQ(s.ReadInt(S::B, 110, -1), 1);
    EXPECT_EQ(s.ReadText(S::B, 109), RuxtalText(108));

    std::string about;
    frontEnd.Add([&](CWnd& w) {
        CString text;
        w.GetDlgItemText(1102, text);
        about = text.GetString();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    auto* button = dynamic_cast<CButton*>(main.GetDlgItem(1099));
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(about, RuxtalText(27008) + " 1.01");
}

TEST_F(RuxtalTest, ConversionThroughTheDialogs)
{
    const std::string dat = makeDat("0759.dat");
    suite_testing::TempDir out;
    CConverterDlg main;
    ASSERT_TRUE(main.Create(CConverterDlg::IDD));
    main.SetDlgItemText(1072, "0759");          // typed without its extension
    main.SetDlgItemText(1080, dir.path().c_str());
    main.SetDlgItemText(1074, out.path().c_str());
    CRinexOptionsDlg* shown = nullptr;
    frontEnd.Add([&](CWnd& w) {
        auto& options = dynamic_cast<CRinexOptionsDlg&>(w);
        shown = &options;
        // A fresh installation: the output flags dialog is never opened, and the run writes the
        // navigation file as that dialog's ticked box says.
        // The file names no antenna: string 79 first, type 9999.
        auto* antennas = dynamic_cast<CComboBox*>(options.GetDlgItem(1007));
        ASSERT_NE(antennas, nullptr);
        EXPECT_EQ(std::string(antennas->GetLBText(0).GetString()), RuxtalText(79));
        EXPECT_EQ(antennas->GetItemData(0), 9999u);
        EXPECT_EQ(antennas->GetCurSel(), 0);
        CString marker;
        options.GetDlgItemText(1058, marker);
        EXPECT_STREQ(marker.GetString(), "0759");
        CString base;
        options.GetDlgItemText(1087, base);
        EXPECT_STREQ(base.GetString(), "0759");
        // OK without the header texts: message 53, focus on the first empty one.
        options.OnOK();
        EXPECT_EQ(options.result, kJobMissingHeaderTexts);
        options.SetDlgItemText(1003, "Ruxtal test");
        options.SetDlgItemText(1004, "Observer");
        options.OnOK();
        EXPECT_EQ(options.result, kJobMissingHeaderTexts);
        options.SetDlgItemText(1005, "Agency");
        options.OnOK();
    });
    std::string result;
    frontEnd.Add([&](CWnd& w) {
        CString text;
        w.GetDlgItemText(1101, text);
        result = text.GetString();
        EXPECT_EQ(result, shown->message);
        EXPECT_EQ(shown->result, 0);
        // Show the log where no program opens it: the message says where the log is.
        win::DocumentOpener before = win::setDocumentOpener([](const std::string&) { return false; });
        dynamic_cast<CResultDlg&>(w).OnOpenLog();
        win::setDocumentOpener(before);
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    main.OnCheckAndRun();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    const auto texts = prompts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], RuxtalText(53));
    EXPECT_NE(texts[2].find(out.file("Ruxtal.log")), std::string::npos) << texts[2];
    EXPECT_NE(result.find("120 epochs"), std::string::npos) << result;
    S s;
    EXPECT_EQ(s.ReadText(S::B, 49), dat);
    EXPECT_EQ(s.ReadText(S::A, 72), "0759");
    const std::string obs = readFile(out.file("07590920.05o"));
    EXPECT_EQ(obs.substr(0, 9), "     2.11");
    EXPECT_NE(obs.find("Ruxtal test         "), std::string::npos);
    EXPECT_NE(obs.find("Observer            Agency"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out.file("07590920.05n")));
    EXPECT_TRUE(std::filesystem::exists(out.file("Ruxtal.log")));
}

// The output folder is the input's, which holds the user's own RINEX files of the names the
// conversion writes: OK asks before replacing them, naming them; No (also Enter, the default)
// converts nothing, says so in the result dialog and closes the options; Yes replaces them.
TEST_F(RuxtalTest, FilesOfTheOutputNamesAreReplacedOnlyOnYes)
{
    makeDat("0759.dat");
    const std::string own = dir.write("07590920.05o", "the user's own observation file\n");
    CConverterDlg main;
    ASSERT_TRUE(main.Create(CConverterDlg::IDD));
    main.SetDlgItemText(1072, "0759.dat");
    main.SetDlgItemText(1080, dir.path().c_str());
    main.SetDlgItemText(1074, (dir.path() + "/").c_str());
    for (int answer : {0, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        clearPrompts();
        if (answer) prompter.Answer(answer);
        int code = 1;
        frontEnd.Add([&](CWnd& w) {
            auto& options = dynamic_cast<CRinexOptionsDlg&>(w);
            options.SetDlgItemText(1003, "Ruxtal test");
            options.SetDlgItemText(1004, "Observer");
            options.SetDlgItemText(1005, "Agency");
            options.OnOK();
            code = options.result;
        });
        std::string result;
        frontEnd.Add([&](CWnd& w) {
            CString text;
            w.GetDlgItemText(1101, text);
            result = text.GetString();
            dynamic_cast<CDialog&>(w).EndDialog(IDOK);
        });
        main.OnCheckAndRun();
        EXPECT_EQ(frontEnd.Remaining(), 0);
        const auto texts = prompts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].find(RuxtalText(27010)), 0u) << texts[0];
        EXPECT_NE(texts[0].find(dir.file("07590920.05o")), std::string::npos) << texts[0];
        EXPECT_EQ(MessageBoxDefaultButton(prompter.Prompts().back().type), IDNO);
        if (answer != IDYES) {
            EXPECT_EQ(code, kJobKeptExistingFiles);
            EXPECT_EQ(result, RuxtalText(27012));
            EXPECT_EQ(result.find("Nothing was converted"), 0u) << result;
            EXPECT_EQ(readFile(own), "the user's own observation file\n");
            EXPECT_FALSE(std::filesystem::exists(dir.file("07590920.05n")));
        }
    }
    EXPECT_EQ(readFile(own).substr(0, 9), "     2.11");
    EXPECT_TRUE(std::filesystem::exists(dir.file("07590920.05n")));
}

// A raw data file of another extension chosen with "All files" keeps its whole name (and its
// case) in the field and converts; a RINEX file given as input is refused as what it is, before
// the options dialog and without a log anywhere.
TEST_F(RuxtalTest, ChosenFilesKeepTheirNamesAndOtherFilesAreRefused)
{
    const std::string raw = makeDat("Site0759.raw");
    suite_testing::TempDir out;
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    CConverterDlg main;
    ASSERT_TRUE(main.Create(CConverterDlg::IDD));
    main.SetDlgItemText(1074, out.path().c_str());
    chooser.AnswerFile({CString(raw.c_str())});
    main.OnChooseInput();
    CString name, folder;
    main.GetDlgItemText(1072, name);
    main.GetDlgItemText(1080, folder);
    EXPECT_STREQ(name.GetString(), "Site0759.raw");
    EXPECT_EQ(std::string(folder.GetString()), dir.path());
    frontEnd.Add([&](CWnd& w) {
        auto& options = dynamic_cast<CRinexOptionsDlg&>(w);
        options.SetDlgItemText(1003, "Ruxtal test");
        options.SetDlgItemText(1004, "Observer");
        options.SetDlgItemText(1005, "Agency");
        options.OnOK();
    });
    std::string result;
    frontEnd.Add([&](CWnd& w) {
        CString text;
        w.GetDlgItemText(1101, text);
        result = text.GetString();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    clearPrompts();
    main.OnCheckAndRun();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_TRUE(prompts().empty()) << prompts().front();
    EXPECT_NE(result.find("120 epochs"), std::string::npos) << result;
    EXPECT_EQ(S().ReadText(S::B, 49), raw);
    EXPECT_TRUE(std::filesystem::exists(out.file("07590920.05o")));

    // A RINEX observation file and an empty file.
    suite_testing::TempDir data, out2;
    const std::string rinex = data.file("07590920.05o");
    std::filesystem::copy_file(kObservations + "/data/gnss/07590920.05o", rinex);
    const std::string empty = data.write("empty.dat", "");
    for (const std::string& input : {rinex, empty}) {
        main.SetDlgItemText(1072, input.c_str());
        main.SetDlgItemText(1074, out2.path().c_str());
        clearPrompts();
        main.OnCheckAndRun();
        const std::string file = input.substr(input.find_last_of('/') + 1);
        ASSERT_EQ(prompts().size(), 1u) << input;
        EXPECT_EQ(prompts()[0], file + ": " + RuxtalText(103));
        EXPECT_EQ(frontEnd.Remaining(), 0);
        EXPECT_FALSE(std::filesystem::exists(data.file("Ruxtal.log")));
        EXPECT_TRUE(std::filesystem::is_empty(out2.path()));
    }
}

TEST_F(RuxtalTest, OptionsDialogListsAndCancelStoresEveryField)
{
    // The file's antenna has a type code the catalogue lacks.
    const std::string dat = makeDat("zz.dat",
        "body = bytearray(b' ' * 250)\nbody[0:6] = b'1.5000'\nbody[6:8] = b'ZZ'\n"
        "out = out[:0] + rnx2dat.record(16, bytes(body), more=27) + out\n");
    S s;
    s.WriteText(S::B, 49, dat);
    s.WriteText(S::A, 50, dir.path() + "/");
    CConversionJob job;
    ASSERT_TRUE(job.Prepare());
    CRinexOptionsDlg options(job);
    ASSERT_TRUE(options.Create(CRinexOptionsDlg::IDD));
    auto* antennas = dynamic_cast<CComboBox*>(options.GetDlgItem(1007));
    ASSERT_NE(antennas, nullptr);
    EXPECT_EQ(std::string(antennas->GetLBText(0).GetString()), RuxtalText(80));
    EXPECT_EQ(antennas->GetItemData(0), 9999u);
    EXPECT_GT(antennas->GetCount(), 3);
    EXPECT_EQ(antennas->GetCurSel(), 0);
    for (int k = 1; k < antennas->GetCount(); ++k) EXPECT_NE(antennas->GetItemData(k), 9999u);
    // A catalogue antenna chosen: its name is stored at once.
    antennas->SetCurSel(1);
    options.OnAntennaChange();
    EXPECT_EQ(s.ReadText(S::A, 14), std::string(antennas->GetLBText(1).GetString()).substr(0, 20));
    options.SetDlgItemText(1003, "runner");
    options.SetDlgItemText(1004, std::string(25, 'o').c_str());
    // Leaving the edit cuts the text to its 20 characters with the question beep.
    options.SendMessage(WM_COMMAND, MAKEWPARAM(1004, EN_KILLFOCUS), 0);
    EXPECT_EQ(frontEnd.Beeps(), 1);
    CString cut;
    options.GetDlgItemText(1004, cut);
    EXPECT_EQ(std::string(cut.GetString()), std::string(20, 'o'));
    options.SetDlgItemText(1005, "agency");
    options.SetDlgItemText(1058, "MARK");
    options.SetDlgItemText(1059, "42");
    options.SetDlgItemText(1085, "1.25");
    dynamic_cast<CComboBox*>(options.GetDlgItem(1102))->SetCurSel(0);
    dynamic_cast<CComboBox*>(options.GetDlgItem(1103))->SetCurSel(2);
    options.OnCancel();
    EXPECT_EQ(s.ReadText(S::B, 41), "runner");
    EXPECT_EQ(s.ReadText(S::B, 42), std::string(20, 'o'));
    EXPECT_EQ(s.ReadText(S::B, 43), "agency");
    EXPECT_EQ(s.ReadText(S::A, 34), "MARK");
    EXPECT_EQ(s.ReadText(S::A, 35), "42");
    EXPECT_EQ(s.ReadText(S::A, 95), "1.25");
    EXPECT_EQ(s.ReadInt(S::A, 69, 0), static_cast<int>(antennas->GetItemData(1)));
    EXPECT_EQ(s.ReadInt(S::B, 110, -1), 0);
    EXPECT_EQ(s.ReadText(S::B, 109), "2.10");
    EXPECT_EQ(s.ReadInt(S::A, 65, -1), 2);
    EXPECT_EQ(s.ReadText(S::A, 66), RuxtalText(60));
    EXPECT_EQ(frontEnd.Beeps(), 1);
    datrnx_PreScanUninit();
}

TEST_F(RuxtalTest, HeaderFieldsTakeTheFileAndRefuseMalformedNumbers)
{
    const std::string dat = makeDat("h.dat", kLeapSecondsRecord);
    datrnx_ClearStaticVariables();
    datrnx_SetAntandRcvPath(ConverterConfigFolder().c_str(), ConverterConfigFolder().c_str());
    ASSERT_EQ(datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11), 0);
    S s;
    CHeaderFieldsDlg fields(9999);
    ASSERT_TRUE(fields.Create(CHeaderFieldsDlg::IDD));
    CString text;
    fields.GetDlgItemText(1056, text);
    EXPECT_STREQ(text.GetString(), "GPS");
    fields.SetDlgItemText(1056, "UTC");
    fields.OnFromFile();
    // The file's leap seconds (its UTC record's) and its epochs' time system.
    fields.GetDlgItemText(1055, text);
    EXPECT_STREQ(text.GetString(), "14");
    fields.GetDlgItemText(1056, text);
    EXPECT_STREQ(text.GetString(), "GPS");
    // The receiver record's type number names the catalogue's receiver; its name field is the
    // serial number.
    fields.GetDlgItemText(1033, text);
    EXPECT_STREQ(text.GetString(), "Generic dual-frequen");
    fields.GetDlgItemText(1030, text);
    EXPECT_STREQ(text.GetString(), "GEODETIC RX");
    fields.GetDlgItemText(1034, text);
    EXPECT_STREQ(text.GetString(), "1.00");
    fields.GetDlgItemText(1060, text);
    EXPECT_STREQ(text.GetString(), "0.0000");
    // Leaving the time system with more than its three characters cuts it, with the question beep;
    // a field without a limit is left as typed.
    const int beeps = frontEnd.Beeps();
    fields.SetDlgItemText(1056, "GPSX");
    fields.SendMessage(WM_COMMAND, MAKEWPARAM(1056, EN_KILLFOCUS), 0);
    fields.GetDlgItemText(1056, text);
    EXPECT_STREQ(text.GetString(), "GPS");
    fields.SetDlgItemText(1055, std::string(30, '1').c_str());
    fields.SendMessage(WM_COMMAND, MAKEWPARAM(1055, EN_KILLFOCUS), 0);
    fields.GetDlgItemText(1055, text);
    EXPECT_EQ(text.GetLength(), 30);
    EXPECT_EQ(frontEnd.Beeps(), beeps + 1);
    struct Case {
        int id;
        const char* text;
        bool accepted;
    } cases[] = {{1060, "1.2.3", false}, {1061, "1-2", false}, {1062, ".", false}, {1055, "-", false},
                 {1060, " 1.5 ", true}};
    for (const Case& c : cases) {
        fields.SetDlgItemText(1060, "0");
        fields.SetDlgItemText(1061, "0");
        fields.SetDlgItemText(1062, "0");
        fields.SetDlgItemText(1055, "0");
        fields.SetDlgItemText(c.id, c.text);
        clearPrompts();
        fields.OnOK();
        EXPECT_EQ(prompts(), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{RuxtalText(105)}) << c.text;
    }
    // A time system RINEX 2 does not know is refused; one it knows is stored upper-cased.
    for (const char* system : {"UTC", "gal", "GPS"}) {
        fields.SetDlgItemText(1056, system);
        clearPrompts();
        fields.OnOK();
        const bool known = system[0] != 'U';
        EXPECT_EQ(prompts(), known ? std::vector<std::string>{} : std::vector<std::string>{RuxtalText(106)}) << system;
        if (system[1] == 'a') EXPECT_EQ(s.ReadText(S::A, 32), "GAL");
    }
    EXPECT_EQ(s.ReadText(S::A, 36), "1.5");
    EXPECT_EQ(s.ReadText(S::A, 17), "Generic dual-frequen");
    EXPECT_EQ(s.ReadText(S::A, 16), "GEODETIC RX");
    datrnx_PreScanUninit();
}

TEST_F(RuxtalTest, AntennaHeightsPerOccupation)
{
    const std::string dat = makeDat("a.dat",
        "body = bytearray(b' ' * 250)\nbody[0:6] = b'1.2000'\nbody[6:8] = b'GA'\n"
        "out = rnx2dat.record(16, bytes(body), more=27) + out\n");
    datrnx_ClearStaticVariables();
    datrnx_SetAntandRcvPath(ConverterConfigFolder().c_str(), ConverterConfigFolder().c_str());
    ASSERT_EQ(datrnx_PreScanDatFile(dat.c_str(), nullptr, nullptr, 0, 2.11), 0);
    {
        CAntennaHeightDlg heights(1, 1, 1, 0.0);
        ASSERT_TRUE(heights.Create(CAntennaHeightDlg::IDD));
        EXPECT_EQ(heights.Count(), 1);
        CString text;
        heights.GetDlgItemText(1096, text);
        EXPECT_STREQ(text.GetString(), "Occupation 1 of 1");
        heights.GetDlgItemText(1082, text);
        EXPECT_STREQ(text.GetString(), "1.2000");
        auto* edit = dynamic_cast<CEdit*>(heights.GetDlgItem(1082));
        ASSERT_NE(edit, nullptr);
        edit->UserType("1.2000x");
        heights.GetDlgItemText(1082, text);
        EXPECT_STREQ(text.GetString(), "1.2000");   // the letter is refused
        // The slant method to the notch.
        auto* methods = dynamic_cast<CComboBox*>(heights.GetDlgItem(1100));
        ASSERT_NE(methods, nullptr);
        EXPECT_EQ(std::string(methods->GetLBText(0).GetString()), RuxtalText(85));
        methods->SetCurSel(2);
        heights.OnMethodChange();
        heights.GetDlgItemText(1098, text);
        EXPECT_STREQ(text.GetString(), "1.1658");
        heights.OnOK();
    }
    VexlorParms p;
    SetParmsToDefaultValues(&p);
    p.inputPath = dat.c_str();
    p.outputFolder = dir.path().c_str();
    p.heightsMeasured = 1;
    char message[256];
    ASSERT_EQ(DoDATToRinex(&p, message, nullptr, nullptr, 0), 0) << message;
    EXPECT_NE(readFile(dir.file("07590920.05o")).find("        1.1658        0.0000        0.0000                  ANTENNA: DELTA H/E/N"),
              std::string::npos);
    // A file without occupations leaves nothing to edit.
    const std::string empty = dir.write("empty.dat", "");
    datrnx_ClearStaticVariables();
    datrnx_PreScanDatFile(empty.c_str(), nullptr, nullptr, 0, 2.11);
    CAntennaHeightDlg none(1, 1, 1, 0.0);
    ASSERT_TRUE(none.Create(CAntennaHeightDlg::IDD));
    CString text;
    none.GetDlgItemText(1096, text);
    EXPECT_STREQ(text.GetString(), "Occupation 0 of 0");
    EXPECT_FALSE(none.GetDlgItem(1082)->IsWindowEnabled());
    EXPECT_FALSE(none.GetDlgItem(1081)->IsWindowEnabled());
    datrnx_PreScanUninit();
}

// A front end that records, each time a long run lets it handle its events, where the progress
// window's bar stands; it can press the window's Cancel and try the options dialog's OK on the way.
class tPumpRecorder : public CScriptedFrontEnd {
public:
    std::vector<int> positions;
    int cancelAt = 0;          // the pump at which Cancel is pressed (0: never)
    CWnd* pressOkOn = nullptr;
    int depth = 0, deepest = 0;

    void PumpPending() override
    {
        deepest = std::max(deepest, ++depth);
        CWnd* window = CWnd::FromHandle(progress_window());
        auto* bar = window ? dynamic_cast<CProgressCtrl*>(window->GetDlgItem(PROGRESS_ID_BAR)) : nullptr;
        positions.push_back(bar ? bar->GetPos() : -1);
        // A second OK while converting would start a conversion inside this one.
        if (pressOkOn) pressOkOn->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (cancelAt && static_cast<int>(positions.size()) == cancelAt)
            if (auto* cancel = window ? dynamic_cast<CButton*>(window->GetDlgItem(PROGRESS_ID_BUTTON)) : nullptr)
                cancel->Click();
        CScriptedFrontEnd::PumpPending();
        --depth;
    }
};

TEST_F(RuxtalTest, TheWindowsAreServedWhileConverting)
{
    const std::string dat = makeDat("0759.dat");
    struct {
        int cancelAt;
        bool written;
    } const cases[] = {{0, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        suite_testing::TempDir out;
        tPumpRecorder pumps;
        pumps.cancelAt = c.cancelAt;
        CFrontEndScope scope(pumps);
        CConverterDlg main;
        ASSERT_TRUE(main.Create(CConverterDlg::IDD));
        main.SetDlgItemText(1072, "0759.dat");
        main.SetDlgItemText(1080, dir.path().c_str());
        main.SetDlgItemText(1074, out.path().c_str());
        CRinexOptionsDlg* options = nullptr;
        pumps.Add([&](CWnd& w) {
            options = &dynamic_cast<CRinexOptionsDlg&>(w);
            options->SetDlgItemText(1003, "Ruxtal test");
            options->SetDlgItemText(1004, "Observer");
            options->SetDlgItemText(1005, "Agency");
            pumps.pressOkOn = options;
            options->OnOK();
        });
        std::string result;
        int answer = 1;
        pumps.Add([&](CWnd& w) {
            CString text;
            w.GetDlgItemText(1101, text);
            result = text.GetString();
            answer = options->result;
            pumps.pressOkOn = nullptr;
            dynamic_cast<CDialog&>(w).EndDialog(IDOK);
        });
        main.OnCheckAndRun();
        EXPECT_EQ(pumps.Remaining(), 0);
        ASSERT_NE(options, nullptr);   // (gone with its run: only its answer is kept)
        EXPECT_EQ(pumps.deepest, 1) << "a conversion started inside another";
        EXPECT_FALSE(ConversionProgressOpen());
        EXPECT_EQ(std::filesystem::exists(out.file("07590920.05o")), c.written) << result;
        if (c.written) {
            EXPECT_EQ(answer, 0);
            EXPECT_NE(result.find("120 epochs"), std::string::npos) << result;
            // The bar moves between the pumps, from near its start to its end.
            ASSERT_GT(pumps.positions.size(), 20u);
            EXPECT_TRUE(std::is_sorted(pumps.positions.begin(), pumps.positions.end()));
            EXPECT_LT(pumps.positions.front(), 10);
            EXPECT_GT(pumps.positions.back(), 90);
        } else {
            // Cancel stops the run at the next report.
            EXPECT_EQ(pumps.positions.size(), 3u);
            EXPECT_EQ(answer, VEXLOR_CANCELLED);
            EXPECT_NE(result.find("cancelled"), std::string::npos) << result;
        }
    }
}

}  // namespace ruxtal_test

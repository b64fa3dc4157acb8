// The application's services: help map files and the routing of help requests, the tip of the
// day, the readers of dropped data, and the small text operations.
#include "ShellTestSupport.h"

#include "desktop/shell/ShellDropData.h"
#include "platform/win/DropFiles.h"
#include "desktop/shell/StringUtils.h"
#include "desktop/shell/tHelpIdSet.h"
#include "desktop/shell/tSplashWnd.h"
#include "platform/win/Screen.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/DesktopOpen.h"
#include "desktop/shell/tTestMenu.h"
#include "framework/app/tImageSelector.h"
#include "desktop/shell/tTipDlg.h"
#include "platform/mfc/Menu.h"
#include "engine/settings/tAppConfig.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <filesystem>
#include <vector>
#include <cstdio>
#include <fstream>
#include <functional>

using shell_test::Shell;

TEST(HelpMap, Lines)
{
    struct Case {
        const char* line;
        // 0 does double duty: it is the result for a line with no usable id and also for the
        // literal ids 0 and 0xFFFFFFFF, so a caller cannot tell these apart and a map can hold
        // neither id.
        std::uint32_t id;
    };
    const Case cases[] = {
        {"HIDC_NAME 0x2005A", 0x2005A},
        {"HIDC_NAME 2005A", 0x2005A},  // always hexadecimal
        {"HIDC_NAME\t0X1f trailing words", 0x1F},
        {"   HIDC_NAME 0x10\n", 0x10},
        {"HIDC_NAME", 0},
        {"HIDC_NAME   ", 0},
        {"// HIDC_NAME 0x10", 0},
        {"   / HIDC_NAME 0x10", 0},
        {"", 0},
        {"HIDC_NAME 0", 0},
        {"HIDC_NAME 0xFFFFFFFF", 0},
        {"HIDC_NAME 0x1FFFFFFFF", 0},  // overflow
        {"HIDC_NAME zz", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tHelpIdSet::ParseMapLine(c.line), c.id) << c.line;
}

TEST(HelpMap, FilesAndRouting)
{
    suite_testing::TempDir dir;
    tHelpIdSet set;
    // A map file that cannot be opened is reported by the return value and leaves the set as it
    // was, here empty.
    EXPECT_FALSE(set.ReadMapFile(dir.file("none.hm").c_str()));
    EXPECT_EQ(set.Size(), 0u);
    // The long line has 600 letters before its number. The first 511 form a piece without a
    // number, which gives nothing; the remaining 89 and " 0x400" form the next piece, which reads
    // as a name and an id. With 0x100 counted once and the commented 0x300 left out, three ids
    // remain.
    dir.write("Adj.hm", "HIDD_ONE 0x100\n\nHIDD_TWO 0x200\r\n// HIDD_X 0x300\nHIDD_AGAIN 0x100\n" + std::string(600, 'A') + " 0x400\n");
    EXPECT_TRUE(set.ReadMapFile(dir.file("Adj.hm").c_str()));
    EXPECT_TRUE(set.Contains(0x100));
    EXPECT_TRUE(set.Contains(0x200));  // after a blank line
    EXPECT_FALSE(set.Contains(0x300));
    // 0x100 once; an over-long line is read in pieces of 511 characters, each parsed as a line, so
    // its tail gives an entry of its own.
    EXPECT_TRUE(set.Contains(0x400));
    EXPECT_EQ(set.Size(), 3u);

    // Routing: the first help file whose map holds the id, else the main file.
    Shell shell;
    ASSERT_TRUE(shell.Start());
    // The path is set before LoadHelpFiles because the module maps are looked for in the folder of
    // the main help file. The two maps written next must also exist by then, since the ids are
    // read at loading and not at the request.
    shell.app->m_helpFilePath = (shell.dir.path() + "/Main.hlp").c_str();
    shell.dir.write("AdjustmentModule.hm", "HIDD_ADJ 0x5000\n");
    shell.dir.write("BaselineProcessingModule.hm", "HIDD_BASE 0x6000\n");
    shell.app->LoadHelpFiles();
    std::vector<std::string> opened;
    // The recorder keeps only the file chosen for each request. 0x5000 is in the first map and
    // 0x6000 in the second; 0x7000 is in neither and so falls to the main file.
    shell.app->helpViewer = [&](const tString& file, std::uint32_t, UINT) { opened.emplace_back(file.GetString()); };
    for (std::uint32_t id : {0x5000u, 0x6000u, 0x7000u})
        shell.app->WinHelp(id, 1);
    EXPECT_EQ(opened, (std::vector<std::string>{shell.dir.file("AdjustmentModule.hlp"), shell.dir.file("BaselineProcessingModule.hlp"),
                                                shell.dir.file("Main.hlp")}));
    // "Help Files" without "File1": every request goes to the file it names.
    tAppConfig::Put("Help Files", "", "/help/Other.hlp");
    // The setting takes effect only when the files are loaded again. After that 0x5000, which went
    // to the adjustment module's file a moment ago, goes to the one file named.
    shell.app->LoadHelpFiles();
    EXPECT_TRUE(shell.app->HelpFiles().empty());
    EXPECT_EQ(shell.app->HelpFileFor(0x5000), "/help/Other.hlp");
    // Taken away before the next LoadHelpFiles, which would otherwise read it again and send the
    // requests below to that file.
    tAppConfig::DeleteValue("Help Files", "");

    // Without a viewer of its own the application shows the shipped contents page of its help
    // with the desktop's opener, for a topic and for Help Topics alike.
    shell.app->helpViewer = nullptr;
    shell.app->m_helpFilePath = "";
    shell.app->LoadHelpFiles();
    std::vector<std::string> shown;
    // The opener is one for the whole process and this one refers to the local list, so the
    // previous opener has to be put back before the test ends.
    const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
        shown.push_back(path);
        return true;
    });
    shell.app->WinHelp(0x5000, tTolvarApp::kHelpContext);
    shell.app->WinHelp(0, tTolvarApp::kHelpFinder);
    win::setDocumentOpener(before);
    const std::string contents = tResourceModules::Folder() + "/brannock/help/Fenwold.html";
    EXPECT_EQ(shown, (std::vector<std::string>{contents, contents}));
    // The recording opener accepts whatever path it is given, so only this check shows that the
    // contents page really exists among the resources.
    EXPECT_TRUE(std::filesystem::is_regular_file(contents)) << contents;
}

// Help > About shows the product, its version, the block version and the build date in the box's
// text control (the text was set before the box had made its controls, and it showed nothing).
TEST(AboutBox, ShowsItsText)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    std::string shown, title;
    // The step runs when the box comes up modally. It has to end the box itself, as SendMessage
    // below returns only after the command has been handled.
    frontEnd.Add([&](CWnd& w) {
        CString text;
        w.GetDlgItemText(65534, text);
        shown = text.GetString();
        w.GetWindowText(text);
        title = text.GetString();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    shell.Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(57664, 0), 0);
    // A step left over would mean that the box never came up, and the texts compared below would
    // only be the empty initial ones.
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(title, "About Corvane Fenwold");
    EXPECT_EQ(shown, std::string(tTolvarApp::AboutText().GetString()));
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the first line and not for the name somewhere in the text.
    EXPECT_EQ(shown.rfind("Corvane Fenwold\n", 0), 0u) << shown;
    // The blank before and the line feed after make the number stand alone at the end of a line:
    // "11.63" or "1.631" would not match. The next check does the same for 10.
    EXPECT_NE(shown.find(" 1.63\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 10\n"), std::string::npos) << shown;
}

namespace {

// Starts a shell whose system folder lies in the test's own folder and whose saved tip settings
// are cleared, so each test begins with the first tip and with tips at start-up in their default
// state.
struct TipFixture {
    Shell shell;
    TipFixture()
    {
        // A fatal assertion returns from the function it stands in and cannot be used in a
        // constructor, so a failed start is recorded here and the construction goes on.
        EXPECT_TRUE(shell.Start());
        // The argument is the path of the program, and the system folder is found beside it: for
        // <dir>/brannock it is <dir>/System, the folder created next and filled by Tips.
        tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
        std::filesystem::create_directories(shell.dir.file("System"));
        // A null key removes the whole section: the place in the file, the time stamp and the
        // start-up choice.
        shell.app->WriteProfileString("Tip", nullptr, nullptr);
    }
    void Tips(const std::string& text) { shell.dir.write("System/tips.txt", text); }
};

// The resources read from another folder for the life of a scope.
struct TipResourceFolder {
    explicit TipResourceFolder(const std::string& folder) { tResourceModules::SetFolder(folder); }
    // The destructor sets a fixed value and not the folder found at construction, so two of these
    // scopes must not be nested.
    ~TipResourceFolder() { tResourceModules::SetFolder(""); }
};

} // namespace

TEST(TipOfTheDay, GoesOnWhereItStoppedAndWraps)
{
    TipFixture f;
    // Three lines count as tips. Lines that begin with a semicolon, a blank or a tab and empty
    // lines are passed over. The second tip holds a backslash and an n as two characters in the
    // file, which the dialog turns into a line break.
    f.Tips("; a comment\nFirst tip\n indented text\n\tTabbed\nSecond\\nin two lines\n\nThird tip\n");
    std::vector<std::string> shown;
    // The first dialog shows tips one and two, the second goes on with three, and the one after
    // the loop finds the end of the file and starts again at one. Each dialog has to be destroyed
    // before the next is made, as the place passes between them through the saved settings.
    for (int showing = 0; showing < 2; ++showing) {
        tTipDlg dialog;
        shown.emplace_back(dialog.m_strTip.GetString());
        if (showing == 0) {
            dialog.OnNextTip();
            shown.emplace_back(dialog.m_strTip.GetString());
        }
    }  // the position is saved whichever way the dialog goes
    {
        tTipDlg dialog;
        shown.emplace_back(dialog.m_strTip.GetString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First tip\n", "Second\r\nin two lines\n", "Third tip\n", "First tip\n"}));
}

TEST(TipOfTheDay, AFileWithoutATipEndsTheSearch)
{
    TipFixture f;
    // Reading wraps at the end of the file, so without a limit the search would go round such a
    // file for good. It has to give up and show the same text as for a missing file.
    f.Tips("; only comments\n   and blanks\n\n");
    tTipDlg dialog;
    EXPECT_EQ(dialog.m_strTip, "The tips file could not be found.");
    dialog.OnNextTip();
    EXPECT_EQ(dialog.m_strTip, "The tips file could not be found.");
}

TEST(TipOfTheDay, MissingFileAndStartUpSetting)
{
    TipFixture f;
    // Neither the system folder nor the resources hold a tips file.
    TipResourceFolder none(f.shell.dir.file("no resources"));
    // The fixture has cleared the section, so this is the answer without a stored choice: tips are
    // on.
    EXPECT_TRUE(TipsAtStartup());
    {
        tTipDlg dialog;
        EXPECT_EQ(dialog.m_strTip, "The tips file could not be found.");
        EXPECT_EQ(dialog.m_bStartup, 1);
        // The member is set directly, as the dialog has no window here; OnOK then stores the
        // choice that TipsAtStartup reads.
        dialog.m_bStartup = 0;
        dialog.OnOK();
    }
    EXPECT_FALSE(TipsAtStartup());
    // The default of -1 comes back only when no place is stored, so the dialog must not write one
    // if it had no file.
    EXPECT_EQ(f.shell.app->GetProfileInt("Tip", "FilePos", -1), -1);  // nothing open, nothing saved
}

TEST(TipOfTheDay, AFileEditedInPlaceKeepsItsPlaceAReplacedOneStartsAgain)
{
    TipFixture f;
    f.Tips("One\nTwo\nThree\n");
    const std::string path = f.shell.dir.file("System/tips.txt");
    // Each call makes and destroys one dialog, which stands for one start of the program: the tip
    // is read in the constructor and the place is saved by the time the dialog is gone.
    auto nextShowing = [] {
        tTipDlg dialog;
        return std::string(dialog.m_strTip.GetString());
    };
    // A new file made after the clock's second has turned (the stamp has whole seconds).
    auto replace = [&](const std::string& text) {
        const std::time_t before = std::time(nullptr);
        while (std::time(nullptr) == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Writing under another name and renaming puts a different file at the path. Writing to
        // the path itself would only change the contents of the file already there, which is the
        // case where the place is kept.
        f.shell.dir.write("System/tips.new", text);
        std::filesystem::rename(f.shell.dir.file("System/tips.new"), path);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* shown;
    };
    const Step steps[] = {
        {"first showing", [] {}, "One\n"},
        {"permissions changed", [&] {
             namespace fs = std::filesystem;
             fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }, "Two\n"},
        // Rewritten in place, to another size and at another time: the place is kept.
        {"edited in place", [&] {
             // Two tips of four characters each, line feed included, have been shown, so the place
             // is 8 characters into the file. In the new text that is just behind "Uno" and "Due",
             // and the next tip is "Tre".
             f.Tips("Uno\nDue\nTre\nQuattro\n");
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
         }, "Tre\n"},
        {"the next start goes on", [] {}, "Quattro\n"},
        {"after the last the first", [] {}, "Uno\n"},
        {"replaced by a new file", [&] { replace("Eins\nZwei\nDrei\n"); }, "Eins\n"},
        {"the new file goes on", [] {}, "Zwei\n"},
    };
    // The steps build on one another: each showing starts from the place the one before it saved.
    // Taking out or moving a row changes the tips expected in the rows after it.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(nextShowing(), step.shown) << step.what;
    }
    // The stamp is the creation time as ctime gives it, without its line feed.
    const std::string stamp = f.shell.app->GetProfileString("Tip", "TimeStamp", "").GetString();
    // The parts add up to 3 for the day's name, 3 for the month, 2 for the day, 8 for the time and
    // 4 for the year, with four blanks between them: 24. A line feed left on would make 25.
    EXPECT_EQ(stamp.size(), 24u) << stamp;
}

TEST(TipOfTheDay, TheShippedTipsFileIsFoundFromTheBuildAndAnInstalledTree)
{
    TipFixture f;
    // The build's tree: the resources beside the sources.
    const std::string shipped = tResourceModules::Folder() + "/brannock/tips.txt";
    std::ifstream in(shipped);
    ASSERT_TRUE(in) << shipped;
    std::string first;
    // Passes over the same lines as the tip reader does, so that the line left in the variable is
    // the first tip. It is compared as it stands below, so a first tip with an escaped line break
    // would not match.
    while (std::getline(in, first) && (first.empty() || first[0] == ';' || first[0] == ' ' || first[0] == '\t')) {
    }
    {
        tTipDlg dialog;
        EXPECT_EQ(std::string(dialog.m_strTip.GetString()), first + "\n");
        EXPECT_EQ(tTipDlg::TipsFile(), shipped);
    }
    // An installed tree: the resources of the installation.
    const std::string installed = f.shell.dir.file("usr/share/corvane/resources");
    f.shell.dir.write("usr/share/corvane/resources/brannock/tips.txt", "; installed\nInstalled tip\n");
    TipResourceFolder installation(installed);
    // Forgets the place saved by the dialog above, so that the installed file is read from its
    // first tip.
    f.shell.app->WriteProfileString("Tip", nullptr, nullptr);
    {
        tTipDlg dialog;
        EXPECT_EQ(dialog.m_strTip, "Installed tip\n");
    }
    // A tips file of the system folder comes first.
    f.Tips("Our own tip\n");
    {
        tTipDlg dialog;
        EXPECT_EQ(dialog.m_strTip, "Our own tip\n");
    }
}

TEST(TipOfTheDay, TheFrameIsWhiteWithThePictureAndTheHeadingBesideIt)
{
    TipFixture f;
    tTipDlg dialog;
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    const CRect frame(10, 20, 410, 220);
    dialog.PaintFrame(dc, frame);
    // The cast relies on the driver handed over three lines up. The recorder keeps each drawing
    // call as a line of text in the order made, which is what lets the test check that the white
    // ground comes before the picture.
    const std::vector<std::string>& calls = static_cast<gdi::RecordingDriver*>(dc.Driver())->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("FillRect (10,20,410,220) #ffffff", 0), 0u) << calls[0];
    // Bitmap 190, 48 pixels square, at the frame's top-left corner.
    EXPECT_EQ(calls[1].rfind("Blit (10,20,58,68) from 48x48", 0), 0u) << calls[1];
    // The heading on one line right of it, centred in the picture's height.
    const std::string& text = calls.back();
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "Text (%d,%d)", &x, &y), 2) << text;
    EXPECT_NE(text.find("\"Did you know...\""), std::string::npos) << text;
    // The frame begins at 10 and the picture is 48 wide, so the heading starts at 58, directly at
    // the picture's right edge.
    EXPECT_EQ(x, 58);
    // The picture covers 20 to 68 with its middle at 44. Text centred on that line must have its
    // top below 20 and above 44; the exact value depends on the height of the font.
    EXPECT_GT(y, 20);
    EXPECT_LT(y, 44);
}

TEST(DropData, DroppedFilesBlocks)
{
    const std::vector<std::string> names{"/data/a.dc", "/data/Ünter b.job"};
    for (bool wide : {false, true}) {
        // Both forms of the list are read back, one byte and two bytes a character. The second
        // name has a letter outside ASCII and a blank, so it comes through only if the conversion
        // fits the form and names are split at their terminators alone.
        const std::vector<std::uint8_t> block = win::dropFilesBytes(names, POINT{10, 20}, false, wide);
        std::vector<std::string> read;
        EXPECT_TRUE(shell_drop::ReadDroppedFiles(block.data(), block.size(), read));
        EXPECT_EQ(read, names);
    }
    // Blocks from another program that break their bounds give nothing.
    const std::vector<std::uint8_t> good = win::dropFilesBytes(names, POINT{0, 0}, false, false);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // The header of a dropped files block is 20 bytes long, so 12 bytes end inside it. The cut at
    // 25 further down leaves a whole header and the first five characters of a name.
    cases.push_back({"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)});
    cases.push_back({"list not closed", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"name cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 25)});
    std::vector<std::uint8_t> far = good;
    // The offset of the list is stored low byte first, so these four bytes make 0x7FFFFFF0, far
    // beyond the block. It has to be compared with the size before it is used to form an address.
    far[0] = 0xF0;
    far[1] = 0xFF;
    far[2] = 0xFF;
    far[3] = 0x7F;
    cases.push_back({"offset past the end", far});
    std::vector<std::uint8_t> inside = good;
    inside[0] = 4;  // into the header
    cases.push_back({"offset inside the header", inside});
    std::vector<std::uint8_t> odd = win::dropFilesBytes(names, POINT{0, 0}, false, true);
    // One byte less leaves the closing two-byte zero half present, so a reader that takes whole
    // characters must not reach for its second byte.
    odd.pop_back();
    cases.push_back({"wide list cut in a character", odd});
    for (const Case& c : cases) {
        // The entry put in beforehand shows that a refused block leaves the caller's list
        // untouched: names read before the damage was found must not be handed out.
        std::vector<std::string> read{"kept"};
        EXPECT_FALSE(shell_drop::ReadDroppedFiles(c.block.data(), c.block.size(), read)) << c.what;
        EXPECT_EQ(read, std::vector<std::string>{"kept"}) << c.what;
    }
}

TEST(DropData, ShellItemLists)
{
    // Parent list: one item of 4 bytes; two items of 3 and 5 bytes.
    std::vector<std::uint8_t> block{2, 0, 0, 0, 16, 0, 0, 0, 22, 0, 0, 0, 27, 0, 0, 0,
                                    4, 0, 'P', 'P', 0, 0,
                                    3, 0, 'a', 0, 0,
                                    5, 0, 'b', 'b', 'b', 0, 0};
    // The block starts with the count 2 and three offsets, 16 bytes in all: the parent list at 16,
    // the first item at 22 and the second at 27. Every list ends with a two-byte zero, so they
    // take 6, 5 and 7 bytes and the block is 34 bytes long.
    std::vector<std::vector<std::uint8_t>> lists;
    ASSERT_TRUE(shell_drop::ReadShellIDListArray(block.data(), block.size(), lists));
    ASSERT_EQ(lists.size(), 2u);
    // Each result is a full path: the parent's item without its closing zero, then the child's
    // list with its own. That gives 4 + 5 = 9 bytes here and 4 + 7 = 11 for the second.
    EXPECT_EQ(lists[0], (std::vector<std::uint8_t>{4, 0, 'P', 'P', 3, 0, 'a', 0, 0}));
    EXPECT_EQ(lists[1].size(), 4u + 7u);
    // The size of a list includes the closing zero: one item of 4 bytes and 2 more.
    EXPECT_EQ(shell_drop::ItemIDListSize(block.data() + 16, block.size() - 16), 6u);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        std::size_t size;
    };
    // Each row changes one byte or shortens the block. A count of 200 would need 808 bytes for the
    // count and offsets alone; an item of 40 bytes at 27 would end at 67 of 34; an item size of 1
    // is less than its own two-byte size field, and a walk over such items could not be relied on
    // to advance properly. The last two rows write the value already there, so only the size
    // matters.
    const Case cases[] = {
        {"count beyond the offsets", 0, 200, block.size()},
        {"count of all ones", 3, 0xFF, block.size()},
        {"item offset past the end", 12, 90, block.size()},
        {"item runs past the end", 27, 40, block.size()},
        {"item count of one", 22, 1, block.size()},
        {"list not closed", 0, 2, block.size() - 2},
        {"offsets cut", 0, 2, 10},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = block;
        bad[c.at] = c.value;
        std::vector<std::vector<std::uint8_t>> none;
        EXPECT_FALSE(shell_drop::ReadShellIDListArray(bad.data(), c.size, none)) << c.what;
        // In the first rows with a damaged second item the first one is still readable, yet
        // nothing of it may be returned: the block is taken whole or not at all.
        EXPECT_TRUE(none.empty()) << c.what;
    }

    // Item counts: the first format offered decides; an unreadable one counts 0.
    const std::vector<std::uint8_t> images{3, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0};
    const std::vector<std::uint8_t> dropped = win::dropFilesBytes({"a", "b", "c", "d"}, POINT{0, 0}, false, false);
    const std::vector<std::uint8_t> cut{1, 0};
    EXPECT_EQ(shell_drop::DragItemCount({&images, &block, nullptr, &dropped}), 3);
    EXPECT_EQ(shell_drop::DragItemCount({nullptr, &block, nullptr, &dropped}), 2);
    EXPECT_EQ(shell_drop::DragItemCount({nullptr, nullptr, nullptr, &dropped}), 4);
    // Two bytes are too few for the four-byte count. The format was offered and therefore decides,
    // so the result is 0 although the four dropped files behind it could be read.
    EXPECT_EQ(shell_drop::DragItemCount({&cut, nullptr, nullptr, &dropped}), 0);
    EXPECT_EQ(shell_drop::DragItemCount({}), 0);
}

TEST(StringUtils, CutsAndWideCopies)
{
    EXPECT_EQ(StringBefore("abc", 'b', false), "a");
    EXPECT_EQ(StringBefore("abc", 'b', true), "ab");
    // Without the separator the two directions differ: the part before it is the whole text, and
    // the part after it, checked below, is empty. The last argument says whether the separator
    // stays with the part returned.
    EXPECT_EQ(StringBefore("abc", 'x', false), "abc");
    EXPECT_EQ(StringAfter("a\\b\\c", '\\', false), "b\\c");
    EXPECT_EQ(StringAfter("a\\b\\c", '\\', true), "\\b\\c");
    EXPECT_EQ(StringAfterLast("a\\b\\c", '\\', false), "c");
    EXPECT_EQ(StringAfterLast("a\\b\\c", '\\', true), "\\c");
    EXPECT_EQ(StringAfter("abc", 'x', false), "");
    tUnicodeString empty;
    // An empty string still converts to a pointer to a terminator and not to null, so the result
    // can be passed on without a check.
    const WCHAR* wide = empty;
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], u'\0');
    tUnicodeString text("Grün");
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(text)), u"Grün");
}

TEST(UtilitiesMenu, FilesOfTheUtilityFolder)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
    auto build = [&](CMenu& menu) {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 100, "Before");
        menu.AppendMenu(MF_STRING, 33033, "(No utilities)");
        menu.AppendMenu(MF_STRING, 101, "After");
        // Sets up the update as for a menu about to open: the placeholder's id, its position 1 and
        // the count of 3 items. The handler puts the files in at that position, so these values
        // must agree with the menu built above.
        CCmdUI ui(33033);
        ui.m_pMenu = &menu;
        ui.m_nIndex = 1;
        ui.m_nIndexMax = 3;
        shell.app->OnUpdateUtilities(&ui);
        std::vector<std::string> texts;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return texts;
    };
    {
        // No folder: the placeholder, disabled.
        CMenu menu;
        EXPECT_EQ(build(menu), (std::vector<std::string>{"Before", "(No utilities)", "After"}));
        EXPECT_NE(menu.GetMenuState(33033, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
    std::filesystem::create_directories(shell.dir.file("Utility"));
    // The 22 tools and the three files below make 25; the folder created last is not counted, as
    // only files are offered.
    for (int i = 0; i < 22; ++i)
        shell.dir.write("Utility/tool" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".sh", "");
    shell.dir.write("Utility/A&B.lnk", "");
    shell.dir.write("Utility/b&c&d.LNK", "");
    shell.dir.write("Utility/Calc.exe", "");
    std::filesystem::create_directories(shell.dir.file("Utility/folder"));
    CMenu menu;
    const std::vector<std::string> texts = build(menu);
    // The names are sorted without regard to case, so "b" comes before "Calc". The first three
    // places go to those files and the other 17 to tool00 up to tool16; tool17 to tool21 are left
    // out. The ending .lnk is dropped in either case, while .exe and .sh are shown.
    ASSERT_EQ(texts.size(), 22u);  // 20 of 25 files between the two items
    EXPECT_EQ(texts[1], "A&&B");
    EXPECT_EQ(texts[2], "b&&c&d");
    EXPECT_EQ(texts[3], "Calc.exe");
    EXPECT_EQ(texts[4], "tool00.sh");
    EXPECT_EQ(texts[20], "tool16.sh");
    EXPECT_EQ(texts[21], "After");
    // The ids run on from the placeholder's 33033 at position 1, so position 20 has 33033 + 19 =
    // 33052.
    EXPECT_EQ(menu.GetMenuItemID(20), 33052u);
    std::vector<std::string> ran;
    shell.app->runProgram = [&](const tString& path) -> std::intptr_t {
        ran.emplace_back(path.GetString());
        return 1;
    };
    // The id is turned back into a place in the list: 33035 - 33033 = 2, the third file, Calc.exe.
    // The program is started by its full path and not by the menu text, which may have lost its
    // ending or gained an ampersand.
    shell.app->OnUtility(33035);
    EXPECT_EQ(ran, (std::vector<std::string>{shell.dir.file("Utility/Calc.exe")}));
}

namespace {

// Chooses a command of every pop-up menu shown, and keeps the texts of the menu.
class MenuChooser : public CScriptedFrontEnd {
public:
    UINT choice = 0;
    int shown = 0;
    std::vector<std::string> texts;
    // The value returned is the command chosen, and 0 means that the menu was dismissed. The texts
    // are replaced at every call, while the count goes on until a test resets it.
    UINT TrackPopupMenu(CMenu& menu, UINT, int, int, CWnd*) override
    {
        ++shown;
        texts.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return choice;
    }
};

// A window class the search finds by name.
class tGotoButtonPanel : public CWnd {
    // Gives the class its own run-time name, which the search by class compares. Without it the
    // panel would go by the name of its base class and not be found.
    DECLARE_DYNAMIC(tGotoButtonPanel)
public:
    std::vector<UINT> commands;
    // The whole parameter is kept, so a notification code in its upper half would show in the
    // comparison. TRUE marks the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(static_cast<UINT>(wParam));
        return TRUE;
    }
};
IMPLEMENT_DYNAMIC(tGotoButtonPanel, CWnd)

} // namespace

TEST(TestMenu, ShownOnlyWhenTheSettingIsOn)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    MenuChooser chooser;
    CFrontEndScope scope(chooser);
    // The menu's key, Ctrl+Shift+Alt+T, goes through the main window's accelerators to the
    // application's command.
    auto pressKey = [&] {
        // The message carries only the letter; the accelerator table asks for the state of the
        // modifier keys. They are released again after the call so that they do not stay down for
        // later input.
        for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU}) AfxSetKeyDown(key, true);
        MSG key{shell.app->m_pMainWnd->m_hWnd, WM_KEYDOWN, 'T', 0, 0, {0, 0}};
        const BOOL translated = shell.app->PreTranslateMessage(&key);
        for (int key : {VK_CONTROL, VK_SHIFT, VK_MENU}) AfxSetKeyDown(key, false);
        return translated;
    };
    for (const char* setting : {"absent", "0"}) {
        if (std::string(setting) == "0")
            tAppConfig::Put("Debug", "Enable Test Menu", 0);
        // The key is translated even when the menu is off: the accelerator still matches and sends
        // its command, and it is the command that looks at the setting and shows nothing.
        EXPECT_TRUE(pressKey()) << setting;
        EXPECT_EQ(chooser.shown, 0) << setting;
    }
    tAppConfig::Put("Debug", "Enable Test Menu", 1);
    EXPECT_TRUE(pressKey());
    EXPECT_EQ(chooser.shown, 1);
    // Set back so that the count after the next command speaks for that command alone.
    chooser.shown = 0;
    // The property window with a goto button panel inside a child window.
    CWnd frame, holder;
    tGotoButtonPanel panel;
    ASSERT_TRUE(frame.Create(nullptr, "Properties", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(holder.Create(nullptr, "", WS_CHILD, CRect(0, 0, 50, 50), &frame, 7));
    ASSERT_TRUE(panel.Create(nullptr, "", WS_CHILD, CRect(0, 0, 50, 50), &holder, 1810));
    // The hook is shared by the whole program and refers to the local window, so it is cleared at
    // the end of the test.
    tTestMenu::PropertyFrame() = [&] { return &frame; };
    // The panel is a child of the holder and not of the frame, so the search has to go down more
    // than one level. An id that is not there and a null starting window both give null.
    EXPECT_EQ(tTestMenu::FindDescendantByClass(&frame, "tGotoButtonPanel"), &panel);
    EXPECT_EQ(tTestMenu::FindDescendantById(&frame, 1810), &panel);
    EXPECT_EQ(tTestMenu::FindDescendantById(&frame, 1808), nullptr);
    EXPECT_EQ(tTestMenu::FindDescendantById(nullptr, 1810), nullptr);

    chooser.choice = 3;
    shell.app->OnTestMenu();
    EXPECT_EQ(chooser.shown, 1);
    ASSERT_EQ(chooser.texts.size(), 18u);
    EXPECT_EQ(chooser.texts[2], "Propwnd button 3");
    EXPECT_EQ(chooser.texts[11], "Add Grid Coordinates");
    // The third entry reaches the panel as the single command 1834, sent to the panel itself and
    // not to the frame.
    EXPECT_EQ(panel.commands, (std::vector<UINT>{1834}));
    // Dismissed, or an inset that is not there: nothing happens.
    for (UINT choice : {0u, 101u}) {
        chooser.choice = choice;
        shell.app->OnTestMenu();
    }
    EXPECT_EQ(panel.commands.size(), 1u);
    tTestMenu::PropertyFrame() = nullptr;
    tAppConfig::DeleteValue("Debug", "Enable Test Menu");
}

// A quality selector that counts the clicks it is given.
class CountingSelector : public tImageSelector {
public:
    int clicks = 0;
    // Replaces the selector's own reaction to a click, so the test sees only whether and how often
    // it was asked.
    void DoButtonClick() override { ++clicks; }
};

TEST(TestMenu, QualitySelectorClicks)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    MenuChooser chooser;
    CFrontEndScope scope(chooser);
    tAppConfig::Put("Debug", "Enable Test Menu", 1);
    // The property window holds selector 1 (1810); a dialog elsewhere holds selector 2 (1808) and a
    // plain window with the identifier of selector 3 (1809).
    CWnd frame, dialog, edit, notSelector;
    CountingSelector inFrame, inDialog;
    ASSERT_TRUE(frame.Create(nullptr, "Properties", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(inFrame.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &frame, 1810));
    ASSERT_TRUE(dialog.Create(nullptr, "Dialog", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 5));
    ASSERT_TRUE(inDialog.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 1808));
    ASSERT_TRUE(notSelector.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &dialog, 1809));
    tTestMenu::PropertyFrame() = [&] { return &frame; };

    // Nothing has the focus: nothing is clicked, though the property window holds 1810.
    chooser.choice = 200;
    shell.app->OnTestMenu();
    EXPECT_EQ(inFrame.clicks, 0);

    // The focus goes to a control beside the selector and not to the selector. The menu has to go
    // from the focused window to its dialog and search there before it turns to the property
    // window.
    edit.SetFocus();
    struct Case {
        UINT choice;
        int frameClicks, dialogClicks;
    };
    // 1810 is not in the focused dialog: found in the property window; 1808 in the dialog; 1809 is
    // no selector: nothing.
    const Case cases[] = {{200, 1, 0}, {201, 1, 1}, {202, 1, 1}};
    // The counts are totals, as nothing resets them between rows. The row for 202 therefore
    // repeats the numbers of the row before: the plain window has the right identifier but is not
    // a selector, and no other window is clicked instead.
    for (const Case& c : cases) {
        chooser.choice = c.choice;
        shell.app->OnTestMenu();
        EXPECT_EQ(inFrame.clicks, c.frameClicks) << c.choice;
        EXPECT_EQ(inDialog.clicks, c.dialogClicks) << c.choice;
    }
    tTestMenu::PropertyFrame() = nullptr;
    tAppConfig::DeleteValue("Debug", "Enable Test Menu");
}

TEST(Splash, PaletteColours)
{
    struct Case {
        WORD bits;
        DWORD used;
        int colours;
    };
    const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 64, 64}, {24, 0, 0}, {32, 0, 0}, {24, 16, 16}};
    // With no count of colours given, a picture of up to 8 bits has the full table, such as 2 to
    // the power 4 = 16, and deeper ones have none. A count that is given holds at any depth, as in
    // the rows with 64 and 16.
    for (const Case& c : cases) {
        BITMAPINFOHEADER h;
        h.biBitCount = c.bits;
        h.biClrUsed = c.used;
        EXPECT_EQ(PaletteFromBitmapInfo(h), c.colours) << c.bits << " " << c.used;
    }
}

TEST(Splash, BitmapFileAndDamagedCopies)
{
    const std::string shipped = std::string(SUITE_SOURCE_DIR) + "/resources/brannock/Splash185.bmp";
    tSplashBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(shipped));
    EXPECT_EQ(bitmap.width, 360);
    EXPECT_EQ(bitmap.height, 200);
    const std::string bytes = suite_testing::readFile(shipped);
    suite_testing::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Byte 30 is the compression field, behind the file header of 14 bytes and 16 bytes of the
    // next header; 1 stands for run-length coding.
    std::string rle = bytes;
    rle[30] = 1;
    std::string wide = bytes;
    // The width is stored at byte 18, low byte first. Its top byte is 0 for a width of 360, so the
    // new width is 0x7F7F7F, over 8 million pixels, which the rows in the file cannot fill.
    wide[18] = wide[19] = wide[20] = '\x7F';
    const Case cases[] = {
        {"empty", ""},
        {"not a bitmap", "GIF89a" + std::string(100, '\0')},
        {"header cut", bytes.substr(0, 40)},
        {"colour table cut", bytes.substr(0, 300)},
        {"pixel rows cut", bytes.substr(0, bytes.size() - 10)},
        {"compressed", rle},
        {"absurd width", wide},
    };
    for (const Case& c : cases) {
        tSplashBitmap damaged;
        std::string error;
        EXPECT_FALSE(damaged.Load(dir.write("b.bmp", c.bytes), &error)) << c.what;
        // A failure must come with a reason, so each way out of Load that returns false has to set
        // the text.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Splash, ShownUnlessSwitchedOffAndClosedIntoTheTips)
{
    {
        // This shell lives in a block of its own, so that it is gone before the second one starts.
        Shell shell({"/nologo"});
        ASSERT_TRUE(shell.Start());
        EXPECT_EQ(tSplashWnd::Current(), nullptr);
    }
    Shell shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_NE(tSplashWnd::Current(), nullptr);
    // Centred on the screen while the main window is not shown yet (the picture is 360 by 200).
    RECT r{};
    tSplashWnd::Current()->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 360);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 360) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    // Removes the stored choice, so that the default applies and tips are shown at start-up.
    shell.app->WriteProfileString("Tip", "StartUp", nullptr);
    HideSplash();
    EXPECT_EQ(tSplashWnd::Current(), nullptr);
    // The posted command shows the tip of the day, as tips at start-up are on: on a first start, a
    // tip of the file the desktop ships, and no message.
    const int before = shell.frontEnd.ModalRuns();
    std::string shown;
    // Added before the messages are pumped, as the tip's command is only waiting in the queue at
    // this point. Any other window would be closed as well but leave the text empty, which the
    // check below reports.
    shell.frontEnd.Add([&](CWnd& window) {
        if (auto* tip = dynamic_cast<tTipDlg*>(&window))
            shown = tip->m_strTip.GetString();
        window.EndModalLoop(IDCANCEL);
    });
    shell.Pump();
    EXPECT_EQ(shell.frontEnd.ModalRuns(), before + 1);
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, "The tips file could not be found.");
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

TEST(FeatureCodeEditor, StartedWhenInstalled)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise((shell.dir.path() + "/brannock").c_str());
    std::vector<std::string> ran;
    shell.app->runProgram = [&](const tString& path) -> std::intptr_t {
        ran.emplace_back(path.GetString());
        return 1;
    };
    // Nothing is installed yet, so nothing may be started and the user gets exactly one warning.
    shell.app->OnFeatureCodeEditor();
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
    EXPECT_EQ(shell.prompter.Prompts()[0].type & MB_ICONMASK, MB_ICONWARNING);
    // The build's layout: the editor's folder beside the desktop program's.
    std::filesystem::create_directories(shell.dir.file("feature-editor/program"));
    shell.dir.write("feature-editor/program/lintrove", "");
    // Moves the program to <dir>/desktop, so that the editor's folder lies beside the program's
    // own. The system folder moves with it and is now <dir>/desktop/System, which does not exist
    // yet.
    tOSDirectory::Initialise((shell.dir.path() + "/desktop/brannock").c_str());
    shell.app->OnFeatureCodeEditor();
    EXPECT_EQ(ran, (std::vector<std::string>{shell.dir.file("feature-editor/program/lintrove")}));
    // Installed in the system folder, that one.
    std::filesystem::create_directories(shell.dir.file("desktop/System"));
    shell.dir.write("desktop/System/lintrove", "");
    // The copy in the build's layout is still there, so this shows the order of the search and not
    // merely that the second place is known.
    shell.app->OnFeatureCodeEditor();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], shell.dir.file("desktop/System/lintrove"));
}

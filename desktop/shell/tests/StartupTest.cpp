// Start-up and exit: the order of the steps, what each failure ends, the subsystems in store order
// under the module switches, and the command line.
#include "ShellTestSupport.h"

#include "desktop/shell/tDorxCommandLineInfo.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"

#include <filesystem>
#include <fstream>
#include <map>

using shell_test::Shell;
using shell_test::VornaScript;

namespace {

// Loaders of fake optional subsystems; each records that it ran.
std::vector<std::string>& startupLoaded()
{
    // One list shared by the three loader instances. It lasts for the whole process, so a test has
    // to clear it before its own start.
    static std::vector<std::string> loaded;
    return loaded;
}

template <int N>
tSubSystem* startupFakeLoader()
{
    // N picks the name, so this order must match the indexes the resolver in
    // StoreOrderUnderEachSwitch hands out: 0 adjust, 1 timeline, 2 ferrix.
    static const char* names[] = {"adjust", "timeline", "ferrix"};
    startupLoaded().push_back(names[N]);
    return new tSubSystem(nullptr, nullptr);
}

// Names of the store's entries, by the creators that made them.
struct StoreNames {
    // Keyed by address, so an entry has meaning only while the store still holds that object. Each
    // case therefore takes a fresh StoreNames.
    std::map<tSubSystem*, std::string> names;
    std::vector<std::string> order()
    {
        std::vector<std::string> out;
        tSubSystemArray& store = tSubSystem::Store();
        for (int i = 0; i < store.GetSize(); ++i) {
            auto it = names.find(store[i]);
            // Nothing in the test creates the first entry, so an unnamed entry at index 0 is taken
            // as the desktop. An unnamed one further on becomes "?", which no expected list
            // contains, and so fails the comparison.
            out.push_back(it == names.end() ? (i == 0 ? "desktop" : "?") : it->second);
        }
        return out;
    }
};

} // namespace

TEST(Startup, StoreOrderUnderEachSwitch)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> store;
    };
    // The switches are tried with a slash and a dash and in both letter cases. A switched-off
    // subsystem leaves no gap: the ones after it move up and keep their order.
    const Case cases[] = {
        {{}, {"desktop", "survey", "cad", "adjust", "timeline", "ferrix"}},
        {{"/noadjust"}, {"desktop", "survey", "cad", "timeline", "ferrix"}},
        {{"-NOTIMELINE"}, {"desktop", "survey", "cad", "adjust", "ferrix"}},
        {{"/noferrix"}, {"desktop", "survey", "cad", "adjust", "timeline"}},
        {{"/noadjust", "/notimeline", "/noferrix"}, {"desktop", "survey", "cad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Declared outside the shell's block because the creators below hold a reference to it,
        // and they stay installed until the shell's destructor resets them.
        StoreNames names;
        {
            Shell shell(c.args);
            startupLoaded().clear();
            // The creators go in after the shell is constructed and before Start, which runs them.
            // Each wraps the placeholder maker just to note the address it returned.
            tShellSubSystems::Survey() = [&]() -> tSubSystem* {
                tSubSystem* s = tShellSubSystems::MakePlaceholderSurvey();
                names.names[s] = "survey";
                return s;
            };
            tShellSubSystems::CAD() = [&]() -> tSubSystem* {
                tSubSystem* s = tShellSubSystems::MakePlaceholderCAD();
                names.names[s] = "cad";
                return s;
            };
            // Two loaders are matched by name and whatever else is asked for gets the third, so
            // ferrix is the fall-through case.
            tOptionalSubSystems::SetResolver([&](const tOptionalLibrary& l) -> tOptionalSubSystems::Loader {
                if (std::string(l.loader) == "LoadAdjustSubSystem") return &startupFakeLoader<0>;
                if (std::string(l.loader) == "LoadTimelineSubSystem") return &startupFakeLoader<1>;
                return &startupFakeLoader<2>;
            });
            ASSERT_TRUE(shell.Start());
            tSubSystemArray& store = tSubSystem::Store();
            // The optional ones are named by the order their loaders ran.
            size_t next = 0;
            // Slots 0 to 2 are desktop, survey and cad. With "/noadjust" the loaders ran as
            // timeline, ferrix, so slot 3 becomes "timeline" and slot 4 "ferrix". More entries
            // than loader runs would give "?".
            for (int i = 3; i < store.GetSize(); ++i)
                names.names[store[i]] = next < startupLoaded().size() ? startupLoaded()[next++] : "?";
            EXPECT_EQ(names.order(), c.store);
            // A switched-off library is never looked up.
            EXPECT_EQ(tOptionalSubSystems::Bound().size(), c.store.size() - 3);
        }
        EXPECT_EQ(tSubSystem::Store().GetSize(), 0);  // exit deletes them all
    }
}

TEST(Startup, AllowedButMissingLibrariesAreLeftOut)
{
    Shell shell;
    // One library file that is no library at all, two that are missing.
    std::filesystem::create_directories(shell.dir.file("lib"));
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Start looks at the file.
    std::ofstream(shell.dir.file("lib/libtarkel.so")) << "not a library";
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(tSubSystem::Store().GetSize(), 3);
    // Bound lists the libraries that were tried, not those that loaded: all three appear here
    // although the store holds just the three fixed subsystems.
    EXPECT_EQ(tOptionalSubSystems::Bound(), (std::vector<std::string>{"libtarkel.so", "libombrel.so", "libsolvane.so"}));
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

TEST(Startup, NoToAMissingComponentEndsBeforeTheMasterClient)
{
    Shell shell;
    // Hidden after the shell is constructed, because that constructor registers the installed
    // components and could bring the class back.
    ScopedMissingClass dravel("Corvane.Dravel");
    ScopedMissingClass converter("Corvane.Core.Converter.Real");
    shell.prompter.Answer(IDNO);
    EXPECT_FALSE(shell.Start());
    ASSERT_EQ(shell.prompter.Prompts().size(), 1u);  // the other missing component is not asked about
    EXPECT_EQ(shell.prompter.Prompts()[0].text, "The field device connection component is not installed. Continue?");
    EXPECT_EQ(shell.prompter.Prompts()[0].caption, "Corvane Fenwold");
    // The mask drops the icon bits, so just the choice of buttons is compared.
    EXPECT_EQ(shell.prompter.Prompts()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(tTolvarApp::Client(), nullptr);
    EXPECT_FALSE(KodrinClient::IsValid());
}

TEST(Startup, YesToEachMissingComponentGoesOn)
{
    Shell shell;
    ScopedMissingClass converter("Corvane.Core.Converter.Real");
    ScopedMissingClass geodetic("Corvane.Core.Geodetic.CoordinateTransformer");
    // One answer is queued for each expected prompt, before Start, since the message boxes open
    // while it runs.
    shell.prompter.Answer(IDYES);
    shell.prompter.Answer(IDYES);
    EXPECT_TRUE(shell.Start());
    // An assertion that ends the test, because the lines below index both prompts.
    ASSERT_EQ(shell.prompter.Prompts().size(), 2u);
    EXPECT_EQ(shell.prompter.Prompts()[0].text, "The value converter component is not installed. Continue?");
    EXPECT_EQ(shell.prompter.Prompts()[1].text, "The geodetic component is not installed. Continue?");
}

TEST(Startup, CoordinateSystemComponentFailures)
{
    {
        Shell shell;
        ScopedMissingClass vorna("Corvane.Vorna");
        EXPECT_FALSE(shell.Start());
        ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
        // Found at position 0 means the text begins with this sentence. What follows the line
        // break is left open.
        EXPECT_EQ(shell.prompter.Prompts()[0].text.Find("The coordinate system database component could not be started.\n"), 0);
        EXPECT_EQ(shell.prompter.Prompts()[0].type & MB_ICONMASK, MB_ICONERROR);
    }
    {
        Shell shell;
        // Set after the shell is constructed, since its constructor puts the script back to its
        // defaults. That also keeps this status out of the next block.
        VornaScript::Current().loadStatus = -5;
        EXPECT_FALSE(shell.Start());
        ASSERT_EQ(shell.prompter.Prompts().size(), 1u);
        EXPECT_EQ(shell.prompter.Prompts()[0].text,
                  "The coordinate system database \"/opt/corvane/vorna\\current.csd\" cannot be loaded.");
        EXPECT_EQ(KodrinClient::TheVornaInterface(), nullptr);
        EXPECT_EQ(tTolvarApp::Client(), nullptr);
    }
    {
        // A failed version call skips the load.
        Shell shell;
        VornaScript::Current().versionStatus = -1;
        EXPECT_FALSE(shell.Start());
        // The resource directory is still asked for after the failed version call, but no LoadFile
        // follows. The version reads 10.300000 because std::to_string writes six decimals.
        EXPECT_EQ(VornaScript::Current().calls, (std::vector<std::string>{"SetCSIBVersion 10.300000", "ResourceDirectory"}));
    }
}

TEST(Startup, StartsInOrderAndExitsInReverse)
{
    {
        Shell shell;
        ASSERT_TRUE(shell.Start());
        // The file name is joined to the directory with a backslash, even though the scripted
        // directory uses forward slashes.
        EXPECT_EQ(VornaScript::Current().calls,
                  (std::vector<std::string>{"SetCSIBVersion 10.300000", "ResourceDirectory", "LoadFile /opt/corvane/vorna\\current.csd"}));
        tString version;
        EXPECT_TRUE(tAppConfig::Get("VersionNumber", "CurrentVersion", version));
        EXPECT_EQ(version, "1.63");
        // The registry key carries the version with one decimal, 1.6, while the stored version
        // number is 1.63.
        EXPECT_EQ(shell.app->m_strRegistryKey, "Corvane\\Corvane Fenwold\\1.6");
        EXPECT_NE(tTolvarApp::Client(), nullptr);
        EXPECT_NE(KodrinClient::TheVornaInterface(), nullptr);
        ASSERT_NE(shell.Frame(), nullptr);
        EXPECT_EQ(Kodrin::Owner(), static_cast<KodrinNotificationTarget*>(shell.Frame()));
        EXPECT_EQ(tDesktop::_FrameWnd(), shell.Frame());
        EXPECT_TRUE(shell.prompter.Prompts().empty());
    }
    // Checked after the block has closed, because the shell's destructor does the closing down.
    EXPECT_EQ(tTolvarApp::Client(), nullptr);
    EXPECT_EQ(KodrinClient::TheVornaInterface(), nullptr);
    EXPECT_EQ(tAppConfig::Registry(), nullptr);
}

// The first start shows the frame at its own place and size; a later one opens where and as the
// user left the frame, maximised again when it was left so.
TEST(Startup, TheFirstStartShowsTheFrameAsMadeALaterOneKeepsThePlaceLeft)
{
    {
        // Each start has its own Shell in its own block, so the placement can reach the next one
        // only through settings that outlive the application. The default rectangle expected here
        // requires that no earlier placement is stored.
        Shell shell;
        ASSERT_TRUE(shell.Start());
        EXPECT_FALSE(shell.Frame()->IsZoomed());
        EXPECT_TRUE(shell.Frame()->IsWindowVisible());
        CRect first;
        shell.Frame()->GetWindowRect(&first);
        EXPECT_EQ(first, CRect(0, 0, 800, 600));
        // The user moves and sizes it and closes the program.
        shell.Frame()->MoveWindow(40, 30, 700, 500);
        // Closed by message, as a user would do it, before the shell's destructor takes down what
        // remains.
        shell.Frame()->SendMessage(WM_CLOSE);
    }
    {
        Shell again;
        ASSERT_TRUE(again.Start());
        EXPECT_FALSE(again.Frame()->IsZoomed());
        CRect placed;
        again.Frame()->GetWindowRect(&placed);
        // MoveWindow took a width and height while CRect holds edges: 40 + 700 = 740 and 30 + 500
        // = 530.
        EXPECT_EQ(placed, CRect(40, 30, 740, 530));
        again.Frame()->ShowWindow(SW_SHOWMAXIMIZED);
        again.Frame()->SendMessage(WM_CLOSE);
    }
    Shell maximised;
    ASSERT_TRUE(maximised.Start());
    EXPECT_TRUE(maximised.Frame()->IsZoomed());
}

TEST(CommandLine, SwitchesAndParameters)
{
    struct Case {
        std::vector<std::string> args;
        int command;
        std::string file;
        BOOL splash;
        int newRequested;
    };
    using C = CCommandLineInfo;
    // A file beats "/new" as the command, but the request for a new project stays flagged: "/new"
    // with a path gives FileOpen and 1. In this table the splash is off for "nologo" and wherever
    // something is opened or created.
    const Case cases[] = {
        {{}, C::FileNothing, "", TRUE, 0},
        {{"/nologo"}, C::FileNothing, "", FALSE, 0},
        {{"/LAST"}, C::FileOpen, "/projects/Recent One", FALSE, 0},
        {{"-last", "/nologo"}, C::FileOpen, "/projects/Recent One", FALSE, 0},
        {{"/new"}, C::FileNew, "", FALSE, 1},
        {{"/new", "/data/Site A"}, C::FileOpen, "/data/Site A", FALSE, 1},
        {{"/data/Site A"}, C::FileOpen, "/data/Site A", FALSE, 0},
        {{"/p", "/data/Site A"}, C::FileNothing, "", TRUE, 0},  // printing is not served
        {{"/dde"}, C::FileNothing, "", TRUE, 0},
        {{"/noadjust"}, C::FileNothing, "", TRUE, 0},
    };
    // Two passes over the same table, first with a recent file in the list and then with an empty
    // one.
    for (int empty = 0; empty < 2; ++empty)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.args) + (empty ? " empty list" : ""));
            // A bare application is enough, as parsing needs just the arguments and the recent
            // file list.
            CWinApp app("Corvane Fenwold");
            app.SetRegistryKey("Corvane\\Corvane Fenwold\\1.6");
            // The blanks around the stored path are deliberate: the table expects it without them.
            app.WriteProfileString("Recent File List", "File1", empty ? "" : "  /projects/Recent One ");
            std::vector<const char*> argv{"brannock"};
            for (const std::string& a : c.args)
                argv.push_back(a.c_str());
            app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
            tDorxCommandLineInfo info;
            tDorxCommandLineInfo::Parse(app, info);
            // The "last" cases are recognised by the recent path they expect. With an empty list
            // "/LAST" alone has one argument and shows the splash, while "-last" with "/nologo"
            // has two and does not.
            const bool last = !c.args.empty() && c.file == "/projects/Recent One";
            if (empty && last) {
                // "last" with an empty list opens nothing; the splash follows "nologo".
                EXPECT_EQ(info.m_nShellCommand, C::FileNothing);
                EXPECT_EQ(info.m_bShowSplash, c.args.size() == 1 ? TRUE : FALSE);
                continue;
            }
            EXPECT_EQ(info.m_nShellCommand, c.command);
            EXPECT_EQ(std::string(info.m_strFileName.GetString()), c.file);
            EXPECT_EQ(info.m_bShowSplash, c.splash);
            EXPECT_EQ(info.m_bNewRequested, c.newRequested);
            tDesktop::Reset();
        }
}

// The automation object: its members in the program, ROADPTS, the start-up steps, and the desktop's
// own calls against the built program started as a local server.
#include "road/shell/tests/ShellTest.h"

#include "framework/app/tInterfaceLoader.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"
#include "platform/win/Registry.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamMain.h"
#include "road/shell/VesqorStartup.h"
#include "road/shell/units/SysDat.h"

#include <chrono>
#include <cstdio>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Does by hand what the tests need from StartVesqor: the title and the main form are set, and the
// form stays hidden until a test or Execute shows it.
struct AutomationTest : ShellTest {
    void SetUp() override
    {
        ShellTest::SetUp();
        Application()->Title = "Corvane Vantrel";
        main = std::make_unique<TPellamMainForm>(nullptr);
        Application()->SetMainForm(main.get());
    }
    void TearDown() override
    {
        if (CurrentProject()) {
            CurrentProject()->CloseByCommand = true;
            PellamState().RoadOpen = false;
            CloseCurrentProject();
        }
        main.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TPellamMainForm> main;
};

} // namespace

TEST_F(AutomationTest, ExecuteOpensCreatesAndSwitchesProjects)
{
    int opens = 0;
    // Counts real openings and answers true on each call, so a path that names the open project
    // again shows up as an unchanged count.
    VesqorSeams().PellamDQMInitialise = [&] { return ++opens > 0; };
    EXPECT_FALSE(PellamExecute(""));
    EXPECT_FALSE(main->Visible());
    // A new folder: its data folder is made and the window shows.
    ASSERT_TRUE(PellamExecute(job + "First"));
    EXPECT_TRUE(std::filesystem::exists(job + "First/Vantrel - Halvic/STATDAT.INI"));
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(opens, 1);
    // The same project with a trailing separator or another spelling: not opened again.
    EXPECT_TRUE(PellamExecute(job + "First/"));
    EXPECT_TRUE(PellamExecute(job + "./First"));
    EXPECT_EQ(opens, 1);
    // Another project: the road link follows the desktop to it.
    MakeProject("Second");
    EXPECT_TRUE(PellamExecute(job + "Second"));
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(CurrentProject()->ProjectDir, job + "Second/");
    // A modified road whose question is cancelled keeps the open project: the answer is no.
    PellamState().RoadOpen = true;
    PellamState().RoadModified = true;
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(PellamExecute(job + "First"));
    EXPECT_EQ(CurrentProject()->ProjectDir, job + "Second/");
    EXPECT_FALSE(CurrentProject()->CloseByCommand);
    // Answered No: the switch goes ahead.
    prompter.Answer(IDNO);
    EXPECT_TRUE(PellamExecute(job + "First"));
    EXPECT_EQ(CurrentProject()->ProjectDir, job + "First/");
}

// Unlike a cancelled switch, which keeps the old project, a project that cannot be opened leaves
// none open and ends the program through the main form.
TEST_F(AutomationTest, ExecuteThatCannotOpenClosesTheMainForm)
{
    MakeProject("Refused");
    WriteText(job + "Refused/QVX_V160.INI", "[Units]\nCoordinate=2\n");
    main->Show();
    EXPECT_FALSE(PellamExecute(job + "Refused"));
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_TRUE(Application()->Terminated()) << "the main form closed";
}

// Goes through the reasons for refusing to close one at a time. Each is undone before the next is
// set, so a refusal has a single cause.
TEST_F(AutomationTest, CanCloseProjectAndCloseProject)
{
    MakeProject("Close");
    ASSERT_TRUE(OpenProject("Close"));
    EXPECT_TRUE(PellamCanCloseProject());
    PellamState().RoadOpen = true;
    PellamState().RoadModified = true;
    EXPECT_FALSE(PellamCanCloseProject());
    EXPECT_FALSE(PellamCloseProject());
    EXPECT_NE(CurrentProject(), nullptr);
    // The road stays open from here on; being open does not block the close at the end, being
    // modified does.
    PellamState().RoadModified = false;
    PellamState().RoadSaveBusy = 1;
    EXPECT_FALSE(PellamCanCloseProject());
    PellamState().RoadSaveBusy = 0;
    // While a modal dialog runs (the Open Project dialog, here any modal form).
    bool duringModal = true;
    // Runs while ShowModal has the dialog up. The variable starts as true, so the test also fails
    // when the callback is not reached.
    frontEnd.Add([&](TCustomForm&) { duringModal = PellamCanCloseProject(); });
    TForm dialog(nullptr);
    dialog.ShowModal();
    EXPECT_FALSE(duringModal);
    main->UpdateMainFormState(13);
    EXPECT_FALSE(PellamCanCloseProject()) << "busy: the system menu's Close is greyed";
    main->UpdateMainFormState(2);
    PellamState().StartedByAutomation = true;
    PellamState().LiveAutomationObjects = 1;
    EXPECT_TRUE(PellamCloseProject());
    EXPECT_EQ(CurrentProject(), nullptr);
}

TEST_F(AutomationTest, RefreshUnitsWaitsForTheIdleProjectState)
{
    MakeProject("Units");
    ASSERT_TRUE(OpenProject("Units"));
    WriteText(job + "Units/QVX_V160.INI", "[Units]\nCoordinate=1\n");
    // Differs from the 1 in the file, so it shows whether the refresh has run: 2 while it waits, 1
    // once it is done.
    WriteSysDatInteger(430, 2);
    main->UpdateMainFormState(8); // an editor is busy
    PellamRefreshUnits();
    EXPECT_TRUE(PellamState().UnitsRefreshPending);
    EXPECT_EQ(ReadSysDatInteger(430), 2);
    // The change back to state 2 carries out the waiting refresh itself; no second call is made.
    main->UpdateMainFormState(2);
    EXPECT_FALSE(PellamState().UnitsRefreshPending);
    EXPECT_EQ(ReadSysDatInteger(430), 1);
    // Units the program cannot take close the project through Exit.
    WriteText(job + "Units/QVX_V160.INI", "[Units]\nCoordinate=2\n");
    PellamRefreshUnits();
    EXPECT_EQ(CurrentProject(), nullptr);
}

TEST_F(AutomationTest, RoadPointLines)
{
    struct Case {
        std::string line;
        bool ok;
        double north, east, height;
        std::string name;
    };
    // A missing height, empty or given as ?, reads as 1e308. The name is all the text after the
    // third comma, commas included, cut to 20 characters: the 26 letters end at T. Two fields are
    // too few, and 1e400 is beyond a double. The last line is refused for its length, 5 + 260 =
    // 265 characters, as blanks after a number are accepted in "1,2, 3 ".
    const Case cases[] = {
        {"1000.5,2000.25,10", true, 1000.5, 2000.25, 10, ""},
        {"1000.5,2000.25,?,P1", true, 1000.5, 2000.25, 1e308, "P1"},
        {"1,2,,N", true, 1, 2, 1e308, "N"},
        {"1,2, 3 ", true, 1, 2, 3, ""},
        {"1,2,3,ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 1, 2, 3, "ABCDEFGHIJKLMNOPQRST"},
        {"1,2,3,a,b", true, 1, 2, 3, "a,b"},
        {"1,2", false, 0, 0, 0, ""},
        {"x,2,3", false, 0, 0, 0, ""},
        {",2,3", false, 0, 0, 0, ""},
        {"1,2,1e400", false, 0, 0, 0, ""},
        {"1,2,3" + std::string(260, ' '), false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        TRoadPoint p;
        EXPECT_EQ(ParseRoadPointLine(c.line, p), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(p.north, c.north) << c.line;
        EXPECT_EQ(p.east, c.east) << c.line;
        EXPECT_EQ(p.height, c.height) << c.line;
        EXPECT_EQ(p.name, c.name) << c.line;
    }
}

TEST_F(AutomationTest, ExecuteLoadsRoadPointsUntilABadLine)
{
    std::vector<std::string> calls;
    VesqorSeams().BeginRoadPoints = [&](const std::string& layer) {
        calls.push_back("layer " + layer);
        return true;
    };
    VesqorSeams().AddRoadPoint = [&](double n, double e, double h, const std::string& name) {
        // The cast cuts the fraction, so 1000.5, 2000.25 is recorded as 1000 2000, and the 1e308
        // of a missing height is written as ?.
        calls.push_back(std::to_string(static_cast<int>(n)) + " " + std::to_string(static_cast<int>(e)) + " " +
                        (h == 1e308 ? "?" : std::to_string(static_cast<int>(h))) + " " + name);
        return true;
    };
    VesqorSeams().EndRoadPoints = [&] { calls.push_back("end"); };
    const std::string project = MakeProject("Points");
    // Mixes both line endings. The line after the broken one is valid, so its absence from the
    // calls proves that loading stops there and does not just skip a line.
    const std::string file = "1000.5,2000.25,10\r\n5,6,?,P1\nbroken line\n7,8,9\n";
    WriteText(project + "Vantrel - Halvic/ROADPTS", file);
    EXPECT_TRUE(PellamExecute(project)) << "a bad line does not fail Execute";
    // The first point has no name, which leaves the blank at its end. The end call comes even
    // after a bad line, and the two points before it have been handed over.
    EXPECT_EQ(calls, (std::vector<std::string>{"layer " + LoadLangString(455), "1000 2000 10 ", "5 6 ? P1", "end"}));
    EXPECT_EQ(prompter.LastText(), LoadLangString(20325));
    EXPECT_EQ(ReadText(project + "Vantrel - Halvic/ROADPTS"), file) << "the file is left as it was";
}

TEST_F(AutomationTest, CommandLineSwitches)
{
    struct Case {
        std::vector<std::string> args;
        TVesqorStartMode mode;
        bool registration;
    };
    // The registration word has no / or -, so it does not change the mode, and it counts only as
    // the sole argument: one more argument makes it an ordinary start. Switches are matched in any
    // case after either sign.
    const Case cases[] = {
        {{}, TVesqorStartMode::StandAlone, false},
        {{"extra_com_registration"}, TVesqorStartMode::StandAlone, true},
        {{"EXTRA_COM_REGISTRATION", "x"}, TVesqorStartMode::StandAlone, false},
        {{"/Automation"}, TVesqorStartMode::Automation, false},
        {{"-Embedding"}, TVesqorStartMode::Embedding, false},
        {{"/regserver"}, TVesqorStartMode::RegServer, false},
        {{"/UnregServer"}, TVesqorStartMode::UnregServer, false},
    };
    for (const Case& c : cases) {
        const TVesqorCommandLine l = ParseVesqorCommandLine(c.args);
        EXPECT_EQ(l.mode, c.mode);
        EXPECT_EQ(l.registrationRun, c.registration);
    }
}

// Runs StartVesqor twice in one process: first the registration run, which returns before a main
// form is made, then a complete start as an automation server, driven through COM and shut down.
TEST_F(AutomationTest, StartUpStepsAndAnAutomationStartShowsNoWindowUntilExecute)
{
    // StartVesqor creates its own main form, so the fixture's is removed; the check for a null
    // main form depends on that.
    main.reset();
    ProjectInitialisers().Clear();
    // The registration run: the office exchange class is missing here, which is swallowed.
    EXPECT_EQ(StartVesqor(ParseVesqorCommandLine({"Extra_Com_Registration"}), "/opt/vesqor"), TVesqorStart::EndRegistered);
    EXPECT_FALSE(PellamState().RegistrationError.empty());
    EXPECT_EQ(Application()->MainForm(), nullptr);
    EXPECT_TRUE(prompter.Prompts().empty());
    win::RegKey key;
    // The class name and the server are registered in steps 2 and 3, so the registration run,
    // which ends in step 4, leaves both behind.
    ASSERT_EQ(key.open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvane\\Corvane Vantrel"), ERROR_SUCCESS);
    std::string value;
    ASSERT_EQ(key.readString("ClassName", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "TPellamMainForm");
    EXPECT_EQ(ComLocalServer::RegisteredProgram(CLSID_OlePellam_v40), "/opt/vesqor");
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Corvane.Pellam", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_OlePellam_v40);

    ASSERT_EQ(StartVesqor(ParseVesqorCommandLine({"/Automation"}), "/opt/vesqor"), TVesqorStart::Run);
    EXPECT_TRUE(PellamState().StartedByAutomation);
    auto* form = dynamic_cast<TPellamMainForm*>(Application()->MainForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application()->Title, "Corvane Vantrel");
    EXPECT_EQ(ProjectInitialisers().Items().size(), 6u);
    EXPECT_STREQ(ProjectInitialisers().Items()[2]->Name(), "TDefaultProjectInitialiser");
    EXPECT_EQ(TSemiModality::Instance().OwnerForm, form);
    EXPECT_FALSE(form->Item("OpenProject")->Visible) << "project commands are hidden for a client";
    EXPECT_FALSE(form->Visible());
    // The object's members by their DISPIDs, as a client calls them.
    IDispatchPtr object;
    ASSERT_EQ(CoCreateInstance(CLSID_OlePellam_v40, nullptr, CLSCTX_ALL, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(PellamState().LiveAutomationObjects, 1);
    DISPID id = 0;
    // The numbers are part of the interface: a client may call by number without asking for the
    // name, as the invoke with 1 does below.
    ASSERT_EQ(DispatchGetID(object, "RefreshUnits", &id), S_OK);
    EXPECT_EQ(id, 4);
    ASSERT_EQ(DispatchGetID(object, "Execute", &id), S_OK);
    EXPECT_EQ(id, 1);
    _variant_t result;
    ASSERT_EQ(DispatchInvoke(object, 1, DISPATCH_METHOD, {_variant_t((job + "Client").c_str())}, &result), S_OK);
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_TRUE(form->Visible());
    bool ended = false;
    SetLastAutomationObjectReleased([&] { ended = true; });
    object = nullptr;
    EXPECT_TRUE(ended);
    EXPECT_EQ(PellamState().LiveAutomationObjects, 0);
    // Removed again because the lambda refers to the local variable ended.
    SetLastAutomationObjectReleased(nullptr);
    // Has to run before the form is deleted, as it closes a main form that an automation start
    // left visible.
    ShutdownVesqor();
    EXPECT_EQ(CurrentProject(), nullptr);
    // Created by StartVesqor and not held by the fixture's pointer, so the test deletes it itself.
    delete form;
    UnregisterOlePellamClass();
}

#ifdef VESQOR_PROGRAM
namespace {

// The built program, started as the desktop starts it.
struct ProgramTest : ShellTest {
    void SetUp() override
    {
        ShellTest::SetUp();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        program = std::filesystem::absolute(VESQOR_PROGRAM).string();
    }
    std::string program;
};

// waitpid gives 0 only while the child still runs. An ended child is reaped by this very call, so
// its exit status cannot be fetched afterwards.
bool Alive(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

pid_t Start(const std::string& program, std::vector<std::string> args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The pointers lead into program and the by-value args, which live until execv replaces
        // the process. The list has to end with a null.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
        // test process; WaitFor then reports 127.
        _exit(127);
    }
    return pid;
}

// The running (not ended) child processes of this test with that name.
int RunningChildren(const std::string& name)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string stat = suite_testing::readFile(e.path().string() + "/stat");
        // A stat line looks like 123 (vesqor) S 100. The name may hold brackets itself, so the
        // last closing one ends it.
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || stat.substr(open + 1, close - open - 1) != name)
            continue;
        char state = 0;
        int ppid = 0;
        // An ended child stays listed as Z until it is reaped, and must not count as running.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state != 'Z')
            ++n;
    }
    return n;
}

// Waits up to seconds for the process to end; its exit status, or -1 when it still runs (then
// it is killed).
int WaitFor(pid_t pid, double seconds)
{
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
        int status = 0;
        // A process ended by a signal gives 128 plus its number, so SIGTERM, 15, gives 143.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

TEST_F(ProgramTest, RegistrationRunEndsAndASecondCopyEnds)
{
    EXPECT_EQ(WaitFor(Start(program, {"extra_com_registration"}), 30), 0);
    // With a second argument the program starts normally and runs until it is ended.
    const pid_t first = Start(program, {"extra_com_registration", "x"});
    // Gives the first copy time to get past its single-instance check. If it has ended by then,
    // the rest has nothing to test against, hence the ASSERT.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(Alive(first));
    // A second copy brings the first to the front and ends.
    EXPECT_EQ(WaitFor(Start(program, {}), 30), 0);
    EXPECT_TRUE(Alive(first));
    kill(first, SIGTERM);
    // Ends the copy by force after ten seconds, so that it cannot disturb the single-instance
    // check of a later start.
    WaitFor(first, 10);
}

TEST_F(ProgramTest, TheDesktopDrivesTheProgramThroughAutomation)
{
    IDispatch* made = nullptr;
    ASSERT_EQ(ComLocalServer::CreateInstance(CLSID_OlePellam_v40, program, IID_IDispatch, reinterpret_cast<void**>(&made)),
              S_OK);
    IDispatchPtr link;
    // Attach takes over the reference without adding one, so setting link to null later drops the
    // last one and lets the program end.
    link.Attach(made);
    EXPECT_NE(IOlePellam::Execute(link, job + "Desktop"), 0);
    EXPECT_TRUE(std::filesystem::exists(job + "Desktop/Vantrel - Halvic/STATDAT.INI"));
    EXPECT_NE(IOlePellam::Execute(link, job + "Desktop/"), 0);
    EXPECT_NE(IOlePellam::CanCloseProject(link), 0);
    // The desktop moves to another project: the road link follows.
    EXPECT_NE(IOlePellam::Execute(link, job + "Other"), 0);
    EXPECT_TRUE(std::filesystem::exists(job + "Other/Vantrel - Halvic/STATDAT.INI"));
    DISPID id = 0;
    ASSERT_EQ(DispatchGetID(link, "RefreshUnits", &id), S_OK);
    EXPECT_EQ(DispatchInvoke(link, id, DISPATCH_METHOD, {}, nullptr), S_OK);
    EXPECT_NE(IOlePellam::CloseProject(link), 0);
    // Released, the program ends (its window was shown by Execute, but it is the client's).
    link = nullptr;
    bool ended = false;
    // Waits up to 20 seconds, 200 tries of 100 ms. The test gets no process id from
    // CreateInstance, so it looks for the child by name.
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = RunningChildren("vesqor") == 0;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(ended) << "the program still runs after its last object went";
}
#endif

// The editor's command line, its server registration and its document over copies of the seed
// database; the program itself run for the command-line actions and their exit codes.
#include "coordsys/editor/AboutVersions.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "platform/mfc/AfxRes.h"
#include "platform/win/WinUser.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "platform/win/DropFiles.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/automation/CVornaDoc.h"
#include "platform/com/LocalServer.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tMiroskDatabaseRecord.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/com/Dispatch.h"
#include "platform/win/Mutex.h"
#include "platform/win/Registry.h"
#include "platform/win/WinBase.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace vorna95_editor_test {

// Loads a database file for comparison. Null stands for any failed load, so callers make a single
// test such as ASSERT_TRUE(seed && saved) before they dereference the result.
std::unique_ptr<tMiroskDatabase> load(const std::string& path)
{
    std::unique_ptr<tMiroskDatabase> db;
    // The pointer is reset here so that a failed load gives null whatever the call left in it.
    if (FAILED(LoadDatabaseFile(Utf8ToUtf16(path), db)))
        db.reset();
    return db;
}

// The records of a database as key and name lines, in order.
std::vector<std::string> contents(const tMiroskDatabase& db)
{
    // A line looks like "key|name|1", where the last number is the system flag, so a user copy of
    // a predefined record with the same key and name still compares unequal. The lines hold no
    // field values: two databases can give equal lines and differ in an axis length.
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        const tMiroskDatabaseRecord* r = db.RecordAt(i);
        lines.push_back(std::string(r->Key()) + "|" + Utf16ToUtf8(r->Name()) + "|" + std::to_string(r->IsSystem()));
    }
    return lines;
}

// Names the system database under the current user's key. Programs that the tests start read the
// same setting, so a call takes effect for the next document made here and for the next runProgram
// alike. The function returns void because ASSERT_EQ needs that.
void setSystemDatabase(const std::string& path)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("SystemDatabaseFile", path), ERROR_SUCCESS);
}

std::string registryText(HKEY root, const std::string& keyName, const std::string& value = "")
{
    win::RegKey key;
    std::string text;
    if (key.open(root, keyName) != ERROR_SUCCESS || key.readString(value, text) != ERROR_SUCCESS)
        return "<none>";
    return text;
}

// Runs the program with the arguments; its exit status.
int runProgram(const std::vector<std::string>& args)
{
    // The command goes through the shell, and each argument is put in single quotes so that a path
    // with spaces stays one argument. An argument that itself holds a single quote would end the
    // quoting early, so none may be passed.
    std::string command = VORNA95_PROGRAM;
    for (const std::string& a : args)
        command += " '" + a + "'";
    // std::system returns after the program has ended, so a test can check the files and registry
    // values the program wrote straight after this call.
    const int status = std::system(command.c_str());
    // Exit statuses lie in 0 to 255, so -1 cannot be mistaken for one; it stands for a command
    // that did not end normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks the sqlite3 command line tool about the file, so the check does not depend on the editor's
// own loading code.
std::string sqliteCount(const std::string& file)
{
    // Standard error is joined to the output. A file the tool cannot read therefore gives a text
    // with its error message, which the caller searches for "Error", instead of an empty string.
    const std::string command = "sqlite3 '" + file + "' \"SELECT count(*) FROM sqlite_master\" 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    return out;
}

// The editor processes this test started (children named vorna95).
std::vector<pid_t> editorChildren()
{
    // Finds the editors by walking /proc, because they are started inside the automation call and
    // no process id comes back to the test.
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Process folders have names made of digits; the other entries of /proc are passed over.
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...
        const std::size_t close = line.rfind(')');
        // A process that ended between the listing and the read leaves an empty line, which has no
        // ")" and is skipped here.
        if (close == std::string::npos || line.find("(vorna95)") == std::string::npos)
            continue;
        // The fields are read from behind the last ")", so a program name with spaces or brackets
        // cannot shift them. For "412 (vorna95) S 400 ..." the rest is " S 400 ...", which gives
        // state S and parent 400.
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        // Matching the parent keeps out editors that somebody else started on the machine. A child
        // in state Z has already ended and merely waits to be collected, so it does not count as a
        // running editor.
        if (parent == ::getpid() && state != 'Z')
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// Whether a process holds the named mutex now (its lock file carries the holder's mark).
bool mutexHeld(const std::string& name)
{
    // The lock file is read without taking the mutex, so polling cannot get in the way of the
    // process that is about to take it. A file that is missing or shorter than four bytes puts the
    // stream in a failed state, and the result is false.
    std::ifstream file(win::RegistryStore::folder() + "/mutexes/" + name);
    std::string mark(4, '\0');
    file.read(mark.data(), 4);
    return file && mark == "held";
}

// Waits up to the limit for a process to go, looking every 50 milliseconds. The steady clock keeps
// the limit right when the system time is changed meanwhile.
bool processEnds(pid_t pid, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        // Signal 0 delivers nothing and just tests whether the process id exists. An ended child
        // exists until it is collected, so true means that it has ended and has been collected
        // too.
        if (::kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Gives a test an empty registry, a folder of its own and a private copy of the seed database that
// is set as the system database. Tests may therefore damage, rename or unset any of these without
// touching the seed file.
class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Erasing comes first: done after setSystemDatabase it would remove the setting the tests
        // rely on.
        win::RegistryStore::erase();
        CVornaApp::LoadResources();
        seedPath = data.file("system.csd");
        std::filesystem::copy_file(VORNA95_SEED_FILE, seedPath);
        setSystemDatabase(seedPath);
    }
    // Makes a document that lives until TearDown. The reference taken here is the fixture's own,
    // so a document stays valid after it drops a reference of its own at the end of an edit. It
    // also keeps its hold on an opened file, which is why a second document on the same file opens
    // read-only unless ReleaseFile is called first.
    CVornaDoc2* newDoc()
    {
        auto* d = new CVornaDoc2(true);
        d->AddRef();
        docs.push_back(d);
        return d;
    }
    void TearDown() override
    {
        // The documents are released here and not in a destructor, so they let go of their files
        // while the temporary folder still exists. Release is used instead of delete because the
        // objects are reference counted.
        for (CVornaDoc2* d : docs)
            d->Release();
    }
    suite_testing::TempDir data;
    std::string seedPath;
    std::vector<CVornaDoc2*> docs;
};

// Each case is a whole command line, parsed by a fresh application so that no switch carries over
// from the case before.
TEST(VornaCommandLine, SwitchesIgnoreCaseAndTheRestGoesToTheBase)
{
    struct Case {
        std::vector<std::string> args;
        bool setup, upgrade;
        std::string data, file;
    };
    // The cases cover both prefixes, "/" and "-", and mixed case. With "/data=/tmp/x", "/SETUP",
    // "n.csd" the text after "=" becomes the data folder and the file name is still "n.csd", so
    // the folder does not use up the file's place.
    const Case cases[] = {
        {{"/SETUP", "new.csd"}, true, false, "", "new.csd"},
        {{"-setup", "new.csd"}, true, false, "", "new.csd"},
        {{"/Upgrade", "a.csd"}, false, true, "", "a.csd"},
        {{"/data=/tmp/x", "/SETUP", "n.csd"}, true, false, "/tmp/x", "n.csd"},
        {{"-DATA=/g d"}, false, false, "/g d", ""},
        {{"/DATA", "f.csd"}, false, false, "", "f.csd"},      // without "=" not the switch
        {{"/SETUPX", "f.csd"}, false, false, "", "f.csd"},    // whole text only
        {{"/SETUP", "/home/a b/new.csd"}, true, false, "", "/home/a b/new.csd"},  // an absolute path
    };
    for (const Case& c : cases) {
        CVornaApp app;
        // The list starts with the program name, as argv does, so the arguments under test begin
        // at index 1. The pointers refer to strings of the case, which outlive the parsing.
        std::vector<const char*> argv{"vorna95"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CVornaCommandLineInfo info;
        app.ParseCommandLine(info);
        // The flags are compared with FALSE first, which turns any nonzero BOOL into true before
        // it meets the expected bool.
        EXPECT_EQ(info.m_bSetup != FALSE, c.setup) << c.args[0];
        EXPECT_EQ(info.m_bUpgrade != FALSE, c.upgrade) << c.args[0];
        EXPECT_EQ(std::string(info.m_strData.GetString()), c.data) << c.args[0];
        EXPECT_EQ(std::string(info.m_strFileName.GetString()), c.file) << c.args[0];
    }
}

// Runs without the fixture, so the registry is not emptied beforehand; the checks read values that
// the registration itself writes.
TEST(VornaServerRegistration, WritesTheLocalServerTable)
{
    // The program path is passed in, which makes the expected values fixed: LocalServer32 holds
    // the path as given, and DefaultIcon holds the same path followed by ",0".
    ASSERT_TRUE(CVornaApp::RegisterServer("/opt/x/vorna95"));
    const std::string clsid = "CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), "Corvane.VornaEditor.2");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.Vorna.1\\CLSID"), "{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor.2\\DefaultIcon"), "/opt/x/vorna95,0");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, clsid + "\\LocalServer32"), "/opt/x/vorna95");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, clsid + "\\ProgID"), "Corvane.VornaEditor.2");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, clsid + "\\VersionIndependentProgID"), "Corvane.VornaEditor");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, clsid + "\\Version"), "2.0");
}

TEST_F(Editor, NewDocumentIsTheSystemDatabaseAndSavesEqual)
{
    // The scripted prompter answers message boxes from its list and records them, so an empty
    // record at the end proves that nothing was asked or reported.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(doc->IsReadOnly());
    // A new document has the system database's records but no path. It gets one from its first
    // save, so the system database file is not what a save would write to.
    EXPECT_TRUE(doc->PathName().empty());
    const std::string out = data.file("new.csd");
    ASSERT_TRUE(doc->OnSaveDocument(out));
    EXPECT_EQ(doc->PathName(), out);
    EXPECT_TRUE(prompter.Prompts().empty());
    auto seed = load(seedPath);
    auto saved = load(out);
    ASSERT_TRUE(seed && saved);
    EXPECT_EQ(contents(*saved), contents(*seed));
    EXPECT_EQ(saved->UpgradeLevel(), seed->UpgradeLevel());
    // Nothing but the file itself is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(data.path()))
        ++files;
    // The two files are the fixture's system.csd and the saved new.csd. A temporary or journal
    // file left by the save would make it three.
    EXPECT_EQ(files, 2);
}

TEST_F(Editor, MissingSystemDatabaseFailsTheNewDocument)
{
    // The setting is present but names a file that does not exist, and the message must give that
    // path to the user.
    setSystemDatabase(data.file("nowhere.csd"));
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    EXPECT_FALSE(newDoc()->OnNewDocument());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
              "Unable to access the system database " + data.file("nowhere.csd"));
}

// A fresh installation names no system database: the start takes the one shipped with the program
// (the build's, found above the program) and names it, so a new document is its copy; a setting
// already made is kept, and a program with nothing shipped above it names nothing.
TEST_F(Editor, AFreshStartNamesTheShippedSystemDatabase)
{
    // Removes the system database setting that the fixture made, so that this start finds none.
    win::RegistryStore::erase();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaApp app;
    const char* argv[] = {"vorna95"};
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    // The start installs the format symbols the converters use, from the program's texts.
    ASSERT_NE(vorna::DefaultSymbols(), nullptr);
    // The degree mark is compared as a UTF-16 character, so a text read in the wrong encoding
    // would fail here.
    EXPECT_EQ(vorna::DefaultSymbols()->DegreeMark(), u"\u00b0");
    EXPECT_FALSE(vorna::DefaultSymbols()->North().empty());
    // The start writes its choice under the machine key, while setSystemDatabase writes under the
    // user's key. The two can exist side by side, and the check further down shows that the user's
    // one wins.
    const std::string named = registryText(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", "SystemDatabaseFile");
    ASSERT_TRUE(std::filesystem::is_regular_file(named)) << named;
    EXPECT_EQ(std::filesystem::path(named).filename(), "system.csd");
    EXPECT_EQ(CVornaDoc2::SystemDatabasePath(), named);
    EXPECT_TRUE(newDoc()->OnNewDocument());
    EXPECT_TRUE(prompter.Prompts().empty());
    app.ExitInstance();

    setSystemDatabase(seedPath);
    // With a setting already made the call reports success and leaves it alone, so true means that
    // a system database is named, not that this call named it.
    EXPECT_TRUE(CVornaApp::RegisterSystemDatabase(""));
    EXPECT_EQ(CVornaDoc2::SystemDatabasePath(), seedPath) << "the user's setting is kept";

    // Both settings go, the user's and the machine's, so the next call has to search above the
    // program path it is given and finds nothing there.
    win::RegistryStore::erase();
    EXPECT_FALSE(CVornaApp::RegisterSystemDatabase("/nowhere/bin/vorna95"));
    EXPECT_EQ(registryText(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", "SystemDatabaseFile"), "<none>");
}

// Both documents live in this one process, so the hold on a file belongs to the document and not
// to the process.
TEST_F(Editor, SecondEditorOpensReadOnlyAndCannotSaveOverTheFile)
{
    const std::string file = data.file("shared.csd");
    std::filesystem::copy_file(seedPath, file);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* first = newDoc();
    ASSERT_TRUE(first->OnOpenDocument(file));
    EXPECT_FALSE(first->IsReadOnly());
    EXPECT_TRUE(prompter.Prompts().empty());

    CVornaDoc2* second = newDoc();
    // Opening still succeeds when the file is held elsewhere. The caller learns of it from
    // IsReadOnly and the user from one message.
    ASSERT_TRUE(second->OnOpenDocument(file));
    EXPECT_TRUE(second->IsReadOnly());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
              "Failed to open file for Editing\nFile opened in Read Only mode.");
    // A read-only document refuses to save over its file and tells why; the message count rises
    // from one to two and must stay there to the end of the test.
    EXPECT_FALSE(second->OnSaveDocument(file));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[1].text.GetString()), "Cannot save to this file\nFile is Read Only");
    // Save As to another file works and makes the document writable.
    EXPECT_TRUE(second->OnSaveDocument(data.file("copy.csd")));
    EXPECT_FALSE(second->IsReadOnly());
    // Once the first editor lets the file go, it opens for editing again.
    first->ReleaseFile();
    // The file is free at this point: the first document has released it, and the second moved on
    // to copy.csd with its save. The unchanged message count proves that no read-only notice was
    // shown.
    EXPECT_TRUE(newDoc()->OnOpenDocument(file));
    EXPECT_EQ(prompter.Prompts().size(), 2u);
}

// A file that is no database and a file that is missing must both make opening fail.
TEST_F(Editor, OpenOfGarbageFailsAndLeavesTheDocumentEmpty)
{
    const std::string file = data.file("garbage.csd");
    {
        // The inner block closes the file before it is opened as a document, so the buffered text
        // has reached it by then.
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("not a database at all", f);
        std::fclose(f);
    }
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* doc = newDoc();
    EXPECT_FALSE(doc->OnOpenDocument(file));
    // A failed open leaves no database at all, so callers have to check for null before they use
    // Database().
    EXPECT_EQ(doc->Database(), nullptr);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Failed to open document.");
    EXPECT_FALSE(newDoc()->OnOpenDocument(data.file("missing.csd")));
}

// The document must notice that the file under its path is no longer the one it opened, ask before
// overwriting it, and ask again until the answer is yes.
TEST_F(Editor, FileChangedByAnotherProgramAsksBeforeItIsOverwritten)
{
    const std::string file = data.file("changed.csd");
    std::filesystem::copy_file(seedPath, file);
    CVornaDoc2* doc = newDoc();
    {
        CScriptedPrompter quiet;
        CPrompterScope scope(quiet);
        // Opened under a prompter of its own, so that the scripts below count nothing but the
        // messages of the saves.
        ASSERT_TRUE(doc->OnOpenDocument(file));
    }
    // Another program rewrites the file (its own copy renamed into place).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The copy has the same bytes as the file that was opened, so the question must not depend on
    // a difference in content. Renaming puts another file at the path in one step, as programs do
    // that save through a temporary file.
    std::filesystem::copy_file(seedPath, data.file("other.tmp"));
    std::filesystem::rename(data.file("other.tmp"), file);
    doc->SetModifiedFlag(true);
    {
        CScriptedPrompter no{IDNO};
        CPrompterScope scope(no);
        EXPECT_FALSE(doc->OnSaveDocument(file));
        // The refusal gives two messages: the question, answered No, and then the notice that the
        // save failed.
        ASSERT_EQ(no.Prompts().size(), 2u);
        // The mask leaves the button set and removes the bits for the icon and the default button,
        // which this test does not fix.
        EXPECT_EQ(no.Prompts()[0].type & MB_TYPEMASK, MB_YESNO);
        EXPECT_NE(std::string(no.Prompts()[0].text.GetString()).find("changed by another application"), std::string::npos);
        EXPECT_EQ(std::string(no.Prompts()[1].text.GetString()), "Failed to save document.");
        // A declined save must keep the modified flag; otherwise the program could close later
        // without offering to save the changes.
        EXPECT_TRUE(doc->IsModified());
    }
    {
        CScriptedPrompter yes{IDYES};
        CPrompterScope scope(yes);
        EXPECT_TRUE(doc->OnSaveDocument(file));
        EXPECT_EQ(yes.Prompts().size(), 1u);
        EXPECT_FALSE(doc->IsModified());
    }
    // Saved once, the next save asks nothing.
    CScriptedPrompter none;
    CPrompterScope scope(none);
    // The save after the Yes made the file the document's own again, so there is nothing to ask
    // about.
    EXPECT_TRUE(doc->OnSaveDocument(file));
    EXPECT_TRUE(none.Prompts().empty());
}

TEST_F(Editor, OlderFormatAsksOnlyWhenTheLoadedFileIsOverwritten)
{
    const std::string file = data.file("old.csd");
    std::filesystem::copy_file(seedPath, file);
    CVornaDoc2* doc = newDoc();
    CScriptedPrompter prompter{IDNO, IDYES};
    CPrompterScope scope(prompter);
    ASSERT_TRUE(doc->OnOpenDocument(file));
    // Marks the database in memory as an older format while the file stays as it is, which spares
    // the test a real old file.
    doc->Database()->SetFormatVersion(7);
    // No question here, because the file that was loaded is left untouched and other programs can
    // still read it.
    EXPECT_TRUE(doc->OnSaveDocument(data.file("elsewhere.csd")));
    EXPECT_TRUE(prompter.Prompts().empty());

    // The save above moved the document to elsewhere.csd, so old.csd has to be opened again to be
    // the loaded file. Opening also brings the current format back, so the version is lowered once
    // more.
    ASSERT_TRUE(doc->OnOpenDocument(file));
    doc->Database()->SetFormatVersion(7);
    // The first answer, No, is taken here and the second, Yes, by the next save. A question during
    // the save to elsewhere.csd would have used up the No and shifted both.
    EXPECT_FALSE(doc->OnSaveDocument(file));  // No: nothing further shown
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("earlier version of Selvaran"), std::string::npos);
    EXPECT_TRUE(doc->OnSaveDocument(file));   // Yes
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    // Agreeing converts the database in memory too, not just the file.
    EXPECT_EQ(doc->Database()->FormatVersion(), tMiroskDatabase::CurrentFormatVersion());
}

TEST_F(Editor, ProgramSetupWritesACopyOfTheSystemDatabase)
{
    const std::string out = data.file("new.csd");
    // The program runs as a process of its own and finds the system database through the registry
    // setting the fixture wrote.
    ASSERT_EQ(runProgram({"/SETUP", out}), 0);
    EXPECT_NE(sqliteCount(out), "");
    EXPECT_EQ(sqliteCount(out).find("Error"), std::string::npos) << sqliteCount(out);
    auto seed = load(seedPath);
    auto made = load(out);
    ASSERT_TRUE(seed && made);
    EXPECT_EQ(contents(*made), contents(*seed));
    // A second run over the same name overwrites it.
    EXPECT_EQ(runProgram({"-setup", out}), 0);
    // The interactive start registered the local server.
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), "Corvane.VornaEditor.2");
    // The program learns its path from /proc/self/exe, where symbolic links are resolved, so the
    // expected path is made canonical as well.
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\LocalServer32"),
              std::filesystem::canonical(VORNA95_PROGRAM).string());
}

TEST_F(Editor, ProgramExitCodes)
{
    const std::string folder = data.file("geodata");
    std::filesystem::create_directory(folder);
    const std::string plainFile = data.file("plain.txt");
    { FILE* f = std::fopen(plainFile.c_str(), "w"); std::fclose(f); }

    EXPECT_EQ(runProgram({"/DATA=" + data.file("nothing-here")}), vorna95_exit::kDataMissing);
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, "Software\\Corvane\\Share", "CurrentGeoDataDirectory"), "<none>");
    EXPECT_EQ(runProgram({"/data=" + plainFile}), vorna95_exit::kDataNotFolder);
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, "Software\\Corvane\\Share", "CurrentGeoDataDirectory"), "<none>");
    // Both switches are given together: the folder is stored and the copy is still made, with one
    // exit code for the two.
    EXPECT_EQ(runProgram({"/DATA=" + folder, "/SETUP", data.file("d.csd")}), 0);
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, "Software\\Corvane\\Share", "CurrentGeoDataDirectory"), folder);
    EXPECT_TRUE(std::filesystem::exists(data.file("d.csd")));

    // Failed actions end with a failure code and write nothing.
    EXPECT_EQ(runProgram({"/SETUP"}), vorna95_exit::kActionFailed);
    EXPECT_EQ(runProgram({"/UPGRADE"}), vorna95_exit::kActionFailed);
    EXPECT_EQ(runProgram({"/UPGRADE", data.file("absent.csd")}), vorna95_exit::kActionFailed);
    EXPECT_FALSE(std::filesystem::exists(data.file("absent.csd")));
    // From here on the system database is missing, so this must follow the /SETUP run that
    // succeeds. The action has to fail before it creates its target file.
    setSystemDatabase(data.file("no-system.csd"));
    EXPECT_EQ(runProgram({"/SETUP", data.file("e.csd")}), vorna95_exit::kActionFailed);
    EXPECT_FALSE(std::filesystem::exists(data.file("e.csd")));
    // An automation start writes nothing.
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), "Corvane.VornaEditor.2");
}

TEST_F(Editor, ProgramRegisterStartOnlyRegisters)
{
    // The run has to end by itself with code 0; a start that opened a window would block the test
    // in runProgram.
    EXPECT_EQ(runProgram({"/Register"}), 0);
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), "Corvane.VornaEditor.2");
}

TEST_F(Editor, ProgramAutomationStartWritesNothing)
{
    // Started by hand with these switches there is no client to serve, and main returns without
    // showing a window or waiting.
    EXPECT_EQ(runProgram({"/Automation"}), 0);
    EXPECT_EQ(runProgram({"-Embedding"}), 0);
    // The fixture emptied the registry and neither run registered the server, so the key is still
    // absent.
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), "<none>");
}

// Takes the whole route of a calling program: the library's document looks up the server in the
// registry, starts the editor and waits on a mutex that the editor holds for the length of the
// edit. One editor is closed normally and one is killed, to see both ways the wait can end.
TEST_F(Editor, AutomationEditsStartTheEditorThroughTheRegistryAndEndWithItsWindow)
{
    using namespace vorna95_editor_test;
    // The editor's server registration, as an interactive start writes it; the selection
    // library's document finds the editor through it and starts the program.
    ASSERT_EQ(runProgram({"/Register"}), 0);
    const std::string file = data.file("edited.csd");
    std::filesystem::copy_file(seedPath, file);
    // The object is reference counted. This reference is given back at the end of the test, after
    // the last call on it.
    auto* library = new CVornaDoc();
    library->AddRef();
    struct Case {
        const char* mutex;
        int signal;       // SIGTERM closes the editor's window as the desktop asks a program to end
        // An editor closed normally lets the mutex go and the wait ends with S_OK. A killed one
        // cannot let it go, and the waiting call reports that as an abandoned edit.
        HRESULT expect;
    };
    const Case cases[] = {
        {"suite-test-vorna95-closed", SIGTERM, S_OK},
        {"suite-test-vorna95-killed", SIGKILL, VORNA_E_EDITOR_ABANDONED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mutex);
        // Created without an owner (FALSE), because the editor has to take it; owned by this
        // thread it would keep the editor out.
        HANDLE mine = CreateMutex(nullptr, FALSE, c.mutex);
        ASSERT_NE(mine, nullptr);
        const std::string name = c.mutex, caller = "Editor test";
        // The flag is polled here while the other thread runs, so it is atomic. The result code is
        // a plain variable and is read after join, which orders the two accesses.
        std::atomic<bool> done{false};
        HRESULT hr = E_UNEXPECTED;
        // The call returns when the edit is over, so it needs a thread of its own while this one
        // watches the editor and ends it.
        std::thread waiting([&] {
            hr = library->EditFileAndWait(&file, &name, &caller);
            done = true;
        });
        // The editor holds the caller's mutex once its window shows the file.
        pid_t editor = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ends when the editor is ready, when the call returns too early, or after 60 seconds. The
        // checks after the loop tell these apart: done must be false and an editor must have been
        // found.
        while (!done && std::chrono::steady_clock::now() < until) {
            const std::vector<pid_t> children = editorChildren();
            // Both conditions are needed. The process exists some time before it holds the mutex,
            // and a signal sent in between would test a start that failed and not an edit that
            // ended.
            if (children.size() == 1 && mutexHeld(c.mutex)) {
                editor = children.front();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(done);
        EXPECT_NE(editor, 0);
        // Without an editor the value is 0, and kill with process id 0 signals the caller's whole
        // process group, which would end the test run itself.
        if (editor) {
            // Killed, it has most likely answered the call by now and the caller waits.
            if (c.signal == SIGKILL)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            ::kill(editor, c.signal);
        }
        // A caller that still waits after the window closed: the editor is killed, so that the
        // test ends with the failure.
        for (int i = 0; i < 600 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Reached with the call still waiting after 600 rounds of 50 milliseconds, about 30
        // seconds. Killing the editor frees the waiting thread, since the join below would
        // otherwise not return.
        if (!done)
            for (pid_t child : editorChildren())
                ::kill(child, SIGKILL);
        waiting.join();
        // An editor killed before it answered the call (a slow machine) fails the call itself.
        if (c.signal == SIGKILL)
            EXPECT_TRUE(hr == c.expect || hr == RPC_E_DISCONNECTED) << std::hex << hr;
        else
            EXPECT_EQ(hr, c.expect);
        // Its last client gone and its window hidden, the editor ends.
        if (editor)
            EXPECT_TRUE(processEnds(editor, std::chrono::seconds(30)));
        // Closed after the waiting thread is done, because the call uses the mutex by name until
        // then.
        CloseHandle(mine);
    }

    // EditFile returns at once and lets the editor go; the editor stays while its window is shown
    // and ends once the window is closed.
    ASSERT_EQ(library->EditFile(&file), S_OK);
    // The editors of both cases have ended by now, so the single child found here is the one that
    // EditFile started.
    const std::vector<pid_t> editors = editorChildren();
    ASSERT_EQ(editors.size(), 1u);
    // Two seconds without an end show that the visible window keeps the program running although
    // its client has let it go.
    EXPECT_FALSE(processEnds(editors.front(), std::chrono::seconds(2)));
    ::kill(editors.front(), SIGTERM);
    EXPECT_TRUE(processEnds(editors.front(), std::chrono::seconds(30)));
    library->Release();
}

TEST_F(Editor, ProgramUpgradeMovesADatabaseOntoTheNewSystemDatabase)
{
    // An older system database: one ellipsoid named otherwise, a lower upgrade level.
    auto old = load(seedPath);
    ASSERT_TRUE(old);
    tMiroskDatabaseRecord* changed = nullptr;
    // Stops at the first predefined ellipsoid. The dynamic_cast picks the kind, and the changed
    // record goes on to stand for a record whose name differs between two releases of the system
    // database.
    for (std::int32_t i = 0; i < old->Count() && !changed; ++i)
        if (old->RecordAt(i)->IsSystem() && dynamic_cast<tEllipsoidRecord*>(old->RecordAt(i)))
            changed = old->RecordAt(i);
    ASSERT_NE(changed, nullptr);
    // The system number is noted because the name is about to change; it is what links the record
    // in the user's file to its counterpart in the new system database.
    const std::int32_t number = changed->SystemNumber();
    const tWideString newName = changed->Name();
    changed->Name(u"Older name");
    // One level below the seed's is enough for the seed to count as newer.
    old->SetUpgradeLevel(static_cast<std::int16_t>(old->UpgradeLevel() - 1));
    const std::string oldSystem = data.file("old-system.csd");
    ASSERT_EQ(SaveDatabaseFile(*old, Utf8ToUtf16(oldSystem)), S_OK);

    // The older database is made the system database just for /SETUP, so that user.csd becomes a
    // copy of it. The seed is set again before /UPGRADE, which then finds a newer level to move
    // to.
    setSystemDatabase(oldSystem);
    const std::string user = data.file("user.csd");
    ASSERT_EQ(runProgram({"/SETUP", user}), 0);
    setSystemDatabase(seedPath);
    ASSERT_EQ(runProgram({"/UPGRADE", user}), 0);

    auto upgraded = load(user);
    auto seed = load(seedPath);
    ASSERT_TRUE(upgraded && seed);
    EXPECT_EQ(upgraded->UpgradeLevel(), seed->UpgradeLevel());
    bool found = false;
    for (std::int32_t i = 0; i < upgraded->Count(); ++i)
        if (upgraded->RecordAt(i)->IsSystem() && upgraded->RecordAt(i)->SystemNumber() == number) {
            EXPECT_EQ(Utf16ToUtf8(upgraded->RecordAt(i)->Name()), Utf16ToUtf8(newName));
            // Without this flag the loop would pass even if the upgrade had dropped the record.
            found = true;
        }
    EXPECT_TRUE(found);
}

// Whether another thread can take the mutex now (it lets it go again at once).
bool takenElsewhere(HANDLE mutex)
{
    // The attempt has to come from another thread: a mutex belongs to the thread that took it, and
    // the owner can take it again, so a test on the calling thread would succeed even while the
    // mutex is held.
    DWORD wait = WAIT_FAILED;
    std::thread t([&] {
        wait = WaitForSingleObject(mutex, 0);
        // An abandoned mutex is also handed to the waiting thread, so it must be released in that
        // case too. The timeout of zero makes a busy mutex give up at once.
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            ReleaseMutex(mutex);
    });
    // The result is read after the thread has been joined, so it is complete by then.
    t.join();
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

// Goes through an edit with a waiting caller step by step. The edit state is 2 while such an edit
// runs, 1 for an edit started by EditFile, and 0 when there is none.
TEST_F(Editor, EditFileAndWaitHoldsTheCallersMutexUntilTheEditEnds)
{
    const std::string file = data.file("edit.csd");
    std::filesystem::copy_file(seedPath, file);
    HANDLE mutex = CreateMutex(nullptr, FALSE, "vorna95-test-caller");
    ASSERT_NE(mutex, nullptr);
    CVornaDoc2* doc = newDoc();
    doc->SetMode(0);
    // The answers are used in order: Cancel at the first try to end the edit, No at the second.
    CScriptedPrompter prompter{IDCANCEL, IDNO};
    CPrompterScope scope(prompter);

    _variant_t result;
    // Called through the dispatch interface as a script would do it, with the file, the mutex name
    // and the caller's name in that order. The call's own result must be S_OK, and the method's
    // result comes back separately in the variant.
    ASSERT_EQ(DispatchInvoke(doc, 3, DISPATCH_METHOD,
                             {_variant_t(file.c_str()), _variant_t("vorna95-test-caller"), _variant_t("Brannock")}, &result),
              S_OK);
    // The method's result code arrives as an error variant, so its type is checked before scode is
    // read.
    ASSERT_EQ(result.vt, VT_ERROR);
    EXPECT_EQ(result.scode, S_OK);
    EXPECT_EQ(doc->AutomationEditState(), 2);
    EXPECT_EQ(doc->Mode(), 1);
    EXPECT_EQ(doc->PathName(), file);
    // In menu text "&x" marks the access key and "&&" shows a single "&", so the user reads "Exit
    // & Return to Brannock".
    EXPECT_EQ(doc->ExitCommandText(), "E&xit && Return to Brannock");
    EXPECT_FALSE(takenElsewhere(mutex));
    // A document carries one automation edit at a time, and a second request is refused without
    // disturbing the first.
    EXPECT_EQ(doc->EditFile(&file), VORNA_E_INUSE);

    // Cancel at the save question keeps the edit and the mutex.
    doc->SetModifiedFlag(true);
    // False means that the edit goes on. The caller must not resume yet, so the mutex has to be
    // still held afterwards.
    EXPECT_FALSE(doc->EndAutomationEdit());
    EXPECT_EQ(doc->AutomationEditState(), 2);
    EXPECT_FALSE(takenElsewhere(mutex));
    // No: the edit ends and the caller resumes.
    EXPECT_TRUE(doc->EndAutomationEdit());
    EXPECT_EQ(doc->AutomationEditState(), 0);
    EXPECT_EQ(doc->ExitCommandText(), "E&xit");
    // The mutex is free again, which is the caller's signal to go on, and the menu text has lost
    // the caller's name.
    EXPECT_TRUE(takenElsewhere(mutex));
    CloseHandle(mutex);
}

TEST_F(Editor, EditFileAndWaitFailsWhenTheMutexCannotBeTaken)
{
    CVornaDoc2* doc = newDoc();
    const std::string missing = "vorna95-test-no-such-mutex";
    const HRESULT hr = doc->EditFileAndWait(nullptr, &missing, nullptr);
    EXPECT_TRUE(static_cast<std::uint32_t>(hr) & 0x10000000u) << std::hex << hr;
    EXPECT_EQ(doc->AutomationEditState(), 0);

    // Held by another thread: a failure, not the wait's own result (258).
    HANDLE mutex = CreateMutex(nullptr, FALSE, "vorna95-test-busy");
    // Steps the two threads: 1 says that the holder has the mutex, 2 lets it go. The holder thread
    // has to release the mutex itself, because only the owning thread can.
    std::atomic<int> step{0};
    std::thread holder([&] {
        WaitForSingleObject(mutex, INFINITE);
        step = 1;
        while (step != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(mutex);
    });
    while (step != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string name = "vorna95-test-busy";
    const HRESULT busy = doc->EditFileAndWait(nullptr, &name, nullptr);
    // Has to come before the join, or the holder would stay in its loop and the join would not
    // return.
    step = 2;
    holder.join();
    // FAILED looks at the sign bit. The wait's own result 258 is positive and would pass for
    // success, which is why it must not be handed on unchanged.
    EXPECT_TRUE(FAILED(busy)) << std::hex << busy;
    EXPECT_EQ(doc->AutomationEditState(), 0);
    CloseHandle(mutex);

    // A file that cannot be opened ends the edit and lets the mutex go.
    HANDLE free = CreateMutex(nullptr, FALSE, "vorna95-test-free");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string absent = data.file("absent.csd"), freeName = "vorna95-test-free";
    // The mutex itself can be taken here and the failure comes afterwards from the file, so the
    // error path has to give the mutex back. The check from another thread below shows that it
    // did.
    EXPECT_EQ(doc->EditFileAndWait(&absent, &freeName, nullptr), VORNA_E_OPEN);
    EXPECT_EQ(doc->AutomationEditState(), 0);
    EXPECT_TRUE(takenElsewhere(free));
    CloseHandle(free);
}

TEST_F(Editor, EditFileWithoutAPathMakesANewDocumentAndKeepsItAlive)
{
    CVornaDoc2* doc = newDoc();
    doc->SetMode(0);
    // A null path asks for a new document from the system database, which has records but no path.
    ASSERT_EQ(doc->EditFile(nullptr), S_OK);
    EXPECT_EQ(doc->AutomationEditState(), 1);
    EXPECT_TRUE(doc->PathName().empty());
    ASSERT_NE(doc->Database(), nullptr);
    // An edit without a waiting caller blocks a second one in the same way.
    EXPECT_EQ(doc->EditFileAndWait(nullptr, nullptr, nullptr), VORNA_E_INUSE);
    EXPECT_TRUE(doc->EndAutomationEdit());  // releases the reference EditFile took
    // The document can still be read although the edit's reference is gone, because newDoc holds
    // one of its own.
    EXPECT_EQ(doc->AutomationEditState(), 0);
}

TEST(VornaAbout, VersionTexts)
{
    // The high 16 bits are the major number and the low 16 bits the minor one, written with at
    // least two digits: 0x0002001E is 2 and 30, so "2.30"; 0x00010005 is 1 and 5, so "1.05". A
    // second number of zero is left out with its brackets, while 7 is not zero and gives "(0.07)".
    EXPECT_EQ(VornaVersionText(0x0002001Eu, 0), "2.30");
    EXPECT_EQ(VornaVersionText(0x0002001Eu, 0x00010005u), "2.30  (1.05)");
    EXPECT_EQ(VornaVersionText(0x00030001u, 0x00000007u), "3.01  (0.07)");
    EXPECT_EQ(VornaProductVersionText(VORNA95_PROGRAM), "2.30");
    // A file whose version cannot be read gives "?", so the About box always has a text to show.
    EXPECT_EQ(VornaProductVersionText("/nonexistent/vornas95.so"), "?");
}

TEST_F(Editor, AboutFieldsOfTheOpenDocument)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    const tVornaAboutFields f = VornaAboutFields(VORNA95_PROGRAM, doc);
    EXPECT_EQ(f.program, "2.30");
    // Not registered here: the library of the program's build, found above it, with its version.
    EXPECT_EQ(f.library, "2.30");
    EXPECT_EQ(VornaAboutFields("/nonexistent/bin/vorna95", doc).library, "?");
    EXPECT_EQ(f.core, "31.06");
    EXPECT_EQ(f.databaseFormat, "0.08");
    EXPECT_EQ(f.upgradeLevel, std::to_string(doc->Database()->UpgradeLevel()));
    // Without a document there is no level to show, and the field falls back to "?" in the same
    // way.
    EXPECT_EQ(VornaAboutFields(VORNA95_PROGRAM, nullptr).upgradeLevel, "?");
}

// The tool bar has flat buttons unless the settings turn them off: a value under HKLM is replaced
// by the HKCU pass over an existing key, which starts again from flat.
TEST_F(Editor, ToolBarButtonsAreFlatAsTheSettingsSay)
{
    struct Case {
        const char* what;
        // A value of 0 turns the flat buttons off, and -1 leaves the registry value out
        // altogether, which is a different case for the settings reader.
        int machine, user;  // -1: no value
        bool flat;
    } cases[] = {{"no setting", -1, -1, true}, {"off for the user", -1, 0, false}, {"off for the machine", 0, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            const int value = root == HKEY_LOCAL_MACHINE ? c.machine : c.user;
            win::RegKey parent, key;
            ASSERT_EQ(parent.create(root, "Software\\Corvane"), ERROR_SUCCESS);
            // The key outlives a round of the loop, so it is removed first; otherwise the value of
            // the case before would still be there. It is then created again under both roots,
            // with or without the value.
            parent.deleteSubKey("VORNA", true);
            ASSERT_EQ(key.create(root, "Software\\Corvane\\VORNA"), ERROR_SUCCESS);
            if (value >= 0)
                ASSERT_EQ(key.writeDword("FlatToolBars", static_cast<DWORD>(value)), ERROR_SUCCESS);
        }
        CVornaApp app;
        const char* argv[] = {"vorna95"};
        app.SetCommandLine(1, argv);
        ASSERT_TRUE(app.InitInstance());
        auto* main = dynamic_cast<CMainFrame*>(app.StartInteractive());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ((main->m_toolBar.GetStyle() & kToolBarFlatStyle) != 0, c.flat);
        app.ExitInstance();
    }
}

// The first start, without a geodata folder, opens the Options sheet as soon as the window runs,
// so that the user names one; with a folder it does not, nor once the user has left the folder
// empty in the Options (the sheet is not forced on every start).
TEST_F(Editor, AStartWithoutAGeodataFolderOpensTheOptions)
{
    // Round 0 has no value, round 1 names a real folder, round 2 stores an empty one. The registry
    // is not emptied between rounds, so the round without a value has to come first.
    for (const int folder : {0, 1, 2}) {
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        // The fixture starts with an empty registry: the first start has no folder.
        if (folder)
            ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", folder == 1 ? data.path() : std::string()),
                      ERROR_SUCCESS);
        CVornaApp app;
        const char* argv[] = {"vorna95"};
        app.SetCommandLine(1, argv);
        ASSERT_TRUE(app.InitInstance());
        CFrameWnd* frame = app.StartInteractive();
        ASSERT_NE(frame, nullptr);
        bool options = false;
        MSG msg{};
        // The request to open the sheet waits as a posted command, so the test can look for it
        // without the sheet running. Each message is removed as it is read, which lets the loop
        // end once the queue is empty.
        while (PeekMessage(&msg, frame->GetSafeHwnd(), 0, 0, PM_REMOVE))
            options = options || (msg.message == WM_COMMAND && LOWORD(msg.wParam) == 32786);
        EXPECT_EQ(options, folder == 0) << folder;
        app.ExitInstance();
    }
}

// Starts the window on a file and checks its lists, the opening of a dropped file, and the
// settings written when the window closes and read at the next start.
TEST_F(Editor, WindowListsTheRecordsOfEachTab)
{
    const std::string file = data.file("window.csd");
    std::filesystem::copy_file(seedPath, file);
    CVornaApp app;
    const char* argv[] = {"vorna95", file.c_str()};
    app.SetCommandLine(2, argv);
    app.SetProgramPath("/opt/vorna95");
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* frame = app.StartInteractive();
    ASSERT_NE(frame, nullptr);
    auto* main = dynamic_cast<CMainFrame*>(frame);
    ASSERT_NE(main, nullptr);
    CVornaListView* view = main->ListView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app.Document()->PathName(), file);
    // The lists must be in ascending order of their bytes, which is how std::string compares.
    auto expectSorted = [](const std::vector<std::string>& names) {
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    };
    for (int tab = 0; tab < 5; ++tab) {
        view->SelectTab(tab);
        const auto left = view->LeftNames();
        EXPECT_FALSE(left.empty() && tab != 1 && tab != 4) << tab;  // the seed holds no sites or geoids
        expectSorted(left);
        // Tabs without a right pane must give an empty list there, so nothing is left over from
        // the tab shown before.
        if (CVornaListView::HasRightPane(tab)) {
            EXPECT_FALSE(view->RightNames().empty()) << tab;
        } else {
            EXPECT_TRUE(view->RightNames().empty()) << tab;
        }
    }
    view->SelectTab(3);
    view->SelectLeft(2);
    EXPECT_EQ(view->LeftNames().size(), app.Document()->m_ellipsoids.size());
    // A database dropped on the window opens in it.
    const std::string dropped = (std::filesystem::path(file).parent_path() / "dropped.csd").string();
    // The dropped file is a copy under another name, so the document's path tells which of the two
    // is open.
    std::filesystem::copy_file(file, dropped, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(win::dropFiles(main->GetSafeHwnd(), {dropped}, POINT{40, 40}));
    EXPECT_EQ(app.Document()->PathName(), dropped);
    main->MoveWindow(10, 20, 640, 480);
    // Closing the window writes the settings, so the registry can be read from here on but not
    // earlier.
    frame->DestroyWindow();
    EXPECT_EQ(registryText(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Settings", "Column Widths"), "3,320,10,320,10");
    const std::string placement =
        registryText(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA\\Settings", "Window Pos");
    // The last four numbers are left, top, right and bottom. The window was moved to (10, 20) with
    // size 640 by 480, which gives 10, 20, 10 + 640 = 650 and 20 + 480 = 500.
    EXPECT_EQ(placement, "44,0,1,-1,-1,-1,-1,10,20,650,500");
    app.ExitInstance();

    // The next start takes the placement again.
    CVornaApp next;
    next.SetCommandLine(2, argv);
    ASSERT_TRUE(next.InitInstance());
    CFrameWnd* again = next.StartInteractive();
    ASSERT_NE(again, nullptr);
    RECT r{};
    again->GetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 500);
    again->DestroyWindow();
    next.ExitInstance();
}

// A user ellipsoid and a user datum transformation on it, registered in the document.
struct UserRecords {
    tMiroskDatabaseRecord* ellipsoid = nullptr;
    tMiroskDatabaseRecord* datum = nullptr;
};

// Adds a pair in which one record depends on the other, which is what the delete, hide and export
// tests need. When the database lacks an ellipsoid or a transformation both pointers stay null, so
// callers check them first.
UserRecords addUserRecords(CVornaDoc2& doc)
{
    UserRecords u;
    tMiroskDatabase& db = *doc.Database();
    tEllipsoidRecord* systemEllipsoid = nullptr;
    tDatumConversionRecord* systemDatum = nullptr;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        if (!systemEllipsoid)
            systemEllipsoid = dynamic_cast<tEllipsoidRecord*>(db.RecordAt(i));
        if (!systemDatum)
            systemDatum = dynamic_cast<tDatumConversionRecord*>(db.RecordAt(i));
    }
    if (!systemEllipsoid || !systemDatum)
        return u;
    // A clone is changed and registered, so the predefined record stays as it is. The system flag
    // is not cleared here; a test below checks that the registered ellipsoid is a user record.
    auto* e = static_cast<tEllipsoidRecord*>(systemEllipsoid->Clone());
    e->Name(u"My Ellipsoid");
    e->ExportName("MYELL");
    doc.RegisterRecord(e);
    auto* d = static_cast<tDatumConversionRecord*>(systemDatum->Clone());
    d->Name(u"My Datum");
    d->ExportName("MYDATUM");
    // Points the copy at the new ellipsoid instead of the one its original used. This link makes
    // the transformation a dependant, so deleting or hiding the ellipsoid has to include it.
    d->SetEllipsoid(e);
    doc.RegisterRecord(d);
    u.ellipsoid = e;
    u.datum = d;
    return u;
}

// Compares addresses and never looks into the record, so it can be asked about a record that has
// been deleted.
bool listed(const tMiroskDatabase& db, const tMiroskDatabaseRecord* r)
{
    for (std::int32_t i = 0; i < db.Count(); ++i)
        if (db.RecordAt(i) == r)
            return true;
    return false;
}

TEST_F(Editor, UserRecordsAreSavedAndReopened)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    const UserRecords u = addUserRecords(*doc);
    ASSERT_TRUE(u.ellipsoid && u.datum);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(u.ellipsoid->IsSystem(), 0);
    const std::string file = data.file("user.csd");
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* again = newDoc();
    ASSERT_TRUE(again->OnOpenDocument(file));
    EXPECT_TRUE(again->IsReadOnly());  // the first document holds the file it saved
    // The file keeps the records by kind.
    auto saved = contents(*again->Database()), held = contents(*doc->Database());
    // Both lists are sorted because the file groups the records by kind, while the document has
    // the two new ones in the order they were registered.
    std::sort(saved.begin(), saved.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(saved, held);
}

TEST_F(Editor, DeleteAsksForTheDependantsAndRemovesThemAll)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    const UserRecords u = addUserRecords(*doc);
    ASSERT_TRUE(u.ellipsoid && u.datum);
    std::vector<std::string> shown;
    bool answer = false;
    // The handler stands in for the dialog. It refers to the local variables, so changing answer
    // between two calls changes what the next question gets.
    doc->SetConfirmDependants([&](const std::string& title, const std::string& warning, const tRecordListPair& pair) {
        shown.push_back(title);
        EXPECT_NE(warning.find("WARNING"), std::string::npos);
        // Two records: the ellipsoid that was chosen and the transformation that is built on it.
        EXPECT_EQ(pair.Records.size(), 2u);
        return answer;
    });
    CVornaRecord* ellipsoid = doc->ObjectOf(u.ellipsoid);
    ASSERT_NE(ellipsoid, nullptr);
    const std::size_t groups = doc->m_datumGroups.size();
    // Registering the records has set the flag, so it is cleared to let the check after the
    // cancelled delete mean something.
    doc->SetModifiedFlag(false);

    EXPECT_FALSE(doc->DeleteRecords({ellipsoid}));  // Cancel
    EXPECT_TRUE(listed(*doc->Database(), u.ellipsoid));
    EXPECT_TRUE(listed(*doc->Database(), u.datum));
    EXPECT_FALSE(doc->IsModified());

    answer = true;
    EXPECT_TRUE(doc->DeleteRecords({doc->ObjectOf(u.ellipsoid)}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Confirm Delete", "Confirm Delete"}));
    EXPECT_EQ(doc->m_datumGroups.size(), groups - 1);  // the group of the deleted transformation went too
    EXPECT_TRUE(doc->IsModified());
    for (CVornaEllipsoidRecord* e : doc->m_ellipsoids)
        EXPECT_NE(Utf16ToUtf8(e->GetNameW()), "My Ellipsoid");

    // Predefined records are not deleted, and nothing is asked.
    EXPECT_FALSE(doc->DeleteRecords({doc->m_ellipsoids.front()}));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Editor, ExportWritesTheChosenRecordsToAWorkAreaFile)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    const UserRecords u = addUserRecords(*doc);
    ASSERT_TRUE(u.ellipsoid && u.datum);
    // Lists the names in an exported file, sorted so that the order in the file does not matter. A
    // file that cannot be loaded gives an empty list, which fails the comparisons with expected
    // names.
    auto names = [](const std::string& file) {
        std::vector<std::string> out;
        if (auto db = load(file))
            for (std::int32_t i = 0; i < db->Count(); ++i)
                out.push_back(Utf16ToUtf8(db->RecordAt(i)->Name()));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> support;
    ASSERT_TRUE(doc->ExportRecords(data.file("user.CSW"), CVornaDoc2::tExportChoice::UserDefined, {}, support));
    EXPECT_EQ(names(data.file("user.CSW")), (std::vector<std::string>{"My Datum", "My Ellipsoid"}));

    // The selected datum transformation group brings its ellipsoid.
    CVornaRecord* group = nullptr;
    // The transformation is chosen through its group, which is the object the window's list
    // offers, and the group is found by the name it shares with its record.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        if (Utf16ToUtf8(g->GetNameW()) == "My Datum")
            group = g;
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(doc->ExportRecords(data.file("picked.CSW"), CVornaDoc2::tExportChoice::Selected, {group}, support));
    EXPECT_EQ(names(data.file("picked.CSW")), (std::vector<std::string>{"My Datum", "My Ellipsoid"}));

    // A name typed in lower case is the name written, its exchange file beside it in the same case.
    ASSERT_TRUE(doc->ExportRecords(data.file("h3user.csw"), CVornaDoc2::tExportChoice::UserDefined, {}, support));
    EXPECT_EQ(names(data.file("h3user.csw")), (std::vector<std::string>{"My Datum", "My Ellipsoid"}));
    EXPECT_FALSE(std::filesystem::exists(data.file("h3user.CSW")));

    ASSERT_TRUE(doc->ExportRecords(data.file("system.CSW"), CVornaDoc2::tExportChoice::Predefined, {}, support));
    const auto predefined = names(data.file("system.CSW"));
    EXPECT_FALSE(predefined.empty());
    // The predefined choice must leave out user records, so the user's transformation may not
    // appear.
    EXPECT_EQ(std::count(predefined.begin(), predefined.end(), "My Datum"), 0);

    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string nowhere = data.file("no/such/folder/x.CSW");
    EXPECT_FALSE(doc->ExportRecords(nowhere, CVornaDoc2::tExportChoice::All, {}, support));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Failed to export database to file " + nowhere + ".");
    // An empty selection has nothing to write, and that counts as a failure.
    EXPECT_FALSE(doc->ExportRecords(data.file("none.CSW"), CVornaDoc2::tExportChoice::Selected, {}, support));
}

TEST_F(Editor, ClipboardVersionBlockAndText)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    tMiroskDatabase& db = *doc->Database();
    const std::vector<std::uint8_t> block = VornaVersionBlock(db);
    // The level is made unsigned before it is shifted, so that a negative value would not spread
    // its sign into the high byte.
    const std::uint16_t level = static_cast<std::uint16_t>(db.UpgradeLevel());
    // The level is stored low byte first at offset 4: a level of 0x0123 would give 0x23, 0x01. The
    // two bytes after it are zero.
    EXPECT_EQ(block, (std::vector<std::uint8_t>{8, 0, 0, 0, static_cast<std::uint8_t>(level & 0xFF),
                                                 static_cast<std::uint8_t>(level >> 8), 0, 0}));
    EXPECT_TRUE(VornaVersionMatches(block, db));
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool matches;
    };
    std::vector<std::uint8_t> otherLevel = block, otherFormat = block;
    // Flipping one bit gives a different level whatever the seed's level is.
    otherLevel[4] ^= 1;
    otherFormat[0] = 7;
    for (const Case& c : {Case{otherLevel, false}, Case{otherFormat, false}, Case{{8, 0, 0}, false}, Case{{}, false}})
        EXPECT_EQ(VornaVersionMatches(c.bytes, db), c.matches);

    EXPECT_NE(VornaVersionFormat(), 0u);
    // Asking twice must give the same number, since one program writes the block under it and
    // another looks for it.
    EXPECT_EQ(VornaVersionFormat(), VornaVersionFormat());
    EXPECT_NE(VornaCsibFormat(), VornaVersionFormat());
    EXPECT_NE(VornaRecordFormat(0x60000010), VornaRecordFormat(0x50000000));
    EXPECT_EQ(VornaRecordFormat(0), 0u);

    // Text: every record the stream carries, the coordinate system before its group, then its
    // datum transformation, its geoid model and that transformation's ellipsoid.
    tZoneRecord* zone = nullptr;
    // Takes the first coordinate system that has a transformation with an ellipsoid. The loops run
    // on afterwards, but the test on zone keeps the first find.
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (auto* r = dynamic_cast<tZoneRecord*>(z->m_pRecord); !zone && r && r->Datum() && r->Datum()->Ellipsoid())
                zone = r;
    ASSERT_TRUE(zone);
    std::string expected = zone->Key() + "\n" + zone->ZoneGroup()->Key() + "\n" + zone->Datum()->Key() + "\n";
    // The geoid model is optional, so its line is expected just when the coordinate system refers
    // to one.
    if (const tMiroskDatabaseRecord* geoid = zone->GeoidReference().Target)
        expected += geoid->Key() + "\n";
    // The zero byte is built with a length, because appending the literal "\0" would add nothing.
    expected += zone->Datum()->Ellipsoid()->Key() + "\n" + std::string(1, '\0');
    EXPECT_EQ(VornaStreamText(db, {zone}), expected);
    // Ellipsoids alone: in the order given.
    tMiroskDatabaseRecord* first = doc->m_ellipsoids[0]->m_pRecord;
    tMiroskDatabaseRecord* second = doc->m_ellipsoids[1]->m_pRecord;
    // The second ellipsoid is passed first, so a text in the database's order would not match.
    EXPECT_EQ(VornaStreamText(db, {second, first}), second->Key() + "\n" + first->Key() + "\n" + std::string(1, '\0'));
}

TEST_F(Editor, HidingFollowsDependantsAndUnhidingWhatIsReferred)
{
    CVornaDoc2* doc = newDoc();
    ASSERT_TRUE(doc->OnNewDocument());
    const UserRecords u = addUserRecords(*doc);
    ASSERT_TRUE(u.ellipsoid && u.datum);
    bool answer = false;
    int asked = 0;
    doc->SetConfirmDependants([&](const std::string& title, const std::string&, const tRecordListPair&) {
        EXPECT_EQ(title, "Confirm Hide");
        ++asked;
        return answer;
    });
    // The result is the number of records hidden, so a cancelled question gives 0 and leaves the
    // flags alone.
    EXPECT_EQ(doc->HideRecords({u.ellipsoid}), 0);
    EXPECT_EQ(u.ellipsoid->Hidden(), 0);
    answer = true;
    // Two records are hidden: the ellipsoid and the transformation that depends on it.
    EXPECT_EQ(doc->HideRecords({u.ellipsoid}), 2);
    EXPECT_NE(u.ellipsoid->Hidden(), 0);
    EXPECT_NE(u.datum->Hidden(), 0);
    // A record nothing depends on is hidden without a question.
    EXPECT_EQ(doc->HideRecords({u.datum}), 1);
    // Two questions in all, both for the ellipsoid; hiding the transformation added none.
    EXPECT_EQ(asked, 2);
    // Unhiding the transformation unhides its ellipsoid; unhiding the ellipsoid would not unhide
    // the transformation.
    doc->UnhideRecord(doc->ObjectOf(u.datum));
    EXPECT_EQ(u.datum->Hidden(), 0);
    EXPECT_EQ(u.ellipsoid->Hidden(), 0);
}

TEST_F(Editor, UpgradeShowsBothConfirmationsAndACancelLeavesTheDatabase)
{
    // An older user database: a predefined ellipsoid the new system database no longer has, which
    // a user transformation needs, and a predefined ellipsoid whose axis has since changed.
    auto old = load(seedPath);
    ASSERT_TRUE(old);
    const tRecordList ellipsoids = old->Ellipsoids();
    ASSERT_GE(ellipsoids.size(), 2u);
    tMiroskDatabaseRecord* gone = ellipsoids[0]->Clone();
    gone->Name(u"Gone ellipsoid");
    // Stands for a predefined record that the new system database lacks. The clone keeps its
    // system flag, and the number of its own keeps it from being matched with the record it was
    // cloned from.
    gone->SystemNumber(30001);
    old->Add(gone);
    auto* altered = static_cast<tEllipsoidRecord*>(ellipsoids[1]);
    altered->SetSemiMajorAxis(altered->SemiMajorAxis() + 10.0);
    const tWideString alteredName = altered->Name();
    auto* user = static_cast<tDatumConversionRecord*>(old->DatumTransformations().front()->Clone());
    // The flag is cleared by hand because this record goes straight into the database with Add and
    // not through the document's RegisterRecord.
    user->IsSystem(0);
    user->Name(u"My datum");
    user->ExportName("MYDATUM");
    user->SetEllipsoid(static_cast<tEllipsoidRecord*>(gone));
    old->Add(user);
    old->SetUpgradeLevel(static_cast<std::int16_t>(old->UpgradeLevel() - 1));
    const std::string file = data.file("older.csd");
    ASSERT_EQ(SaveDatabaseFile(*old, Utf8ToUtf16(file)), S_OK);

    struct Case {
        std::initializer_list<int> answers;
        bool upgraded;
        // A prompt is compared by its beginning, since the record names that follow depend on the
        // seed.
        std::vector<std::string> starts;  // the prompts' texts, in order
    };
    const std::string obsolete = "WARNING:\nThe following selected records are now obsolete but cannot be deleted";
    const std::string changed = "WARNING:\nUpgrading will directly modify the following selected records";
    const Case cases[] = {
        {{IDCANCEL}, false, {obsolete, "Database Upgrade was not performed."}},
        {{IDOK, IDCANCEL}, false, {obsolete, changed, "Database Upgrade was not performed."}},
        {{IDOK, IDOK}, true, {obsolete, changed}},
    };
    for (const Case& c : cases) {
        CVornaDoc2* doc = newDoc();
        // Opened before the scripted prompter is in place, so a message shown while opening is not
        // counted with those of the upgrade. The file on disk is not saved over, so each case
        // starts from the same old database.
        ASSERT_TRUE(doc->OnOpenDocument(file));
        ASSERT_TRUE(doc->CanUpgrade());
        CScriptedPrompter prompter(c.answers);
        CPrompterScope scope(prompter);
        EXPECT_EQ(doc->UpgradeDatabase(), c.upgraded);
        ASSERT_EQ(prompter.Prompts().size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(std::string(prompter.Prompts()[i].text.GetString()).rfind(c.starts[i], 0), 0u)
                << prompter.Prompts()[i].text.GetString();
        // The lists name the records: the obsolete one, and the altered one.
        EXPECT_NE(std::string(prompter.Prompts()[0].text.GetString()).find("Gone ellipsoid"), std::string::npos);
        // Leaves out the case that is cancelled at the first question, where the second prompt is
        // the notice that nothing was done.
        if (c.starts.size() > 1 && c.starts[1] == changed) {
            EXPECT_EQ(std::string(prompter.Prompts()[0].caption.GetString()), "Confirm Conversion of Obsolete Records");
            EXPECT_EQ(std::string(prompter.Prompts()[1].caption.GetString()), "Confirm Upgrade");
            EXPECT_NE(std::string(prompter.Prompts()[1].text.GetString()).find(Utf16ToUtf8(alteredName)),
                      std::string::npos);
        }
        // A completed upgrade leaves nothing to upgrade to, while a declined one is offered again.
        EXPECT_EQ(doc->CanUpgrade(), !c.upgraded);
        // Upgraded, the user transformation keeps the dropped ellipsoid as a user record of its own
        // (renamed where the name is taken); declined, nothing of the old database changed.
        tMiroskDatabaseRecord* moved = nullptr;
        bool onUserCopy = false;
        for (tMiroskDatabaseRecord* r : doc->Database()->DatumTransformations())
            if (r->Name() == u"My datum") {
                moved = r;
                const tEllipsoidRecord* e = static_cast<tDatumConversionRecord*>(r)->Ellipsoid();
                // The name is compared by its beginning because the kept ellipsoid may have been
                // renamed. Its system flag tells the outcomes apart: 0 after the upgrade, when it
                // has become a user record, and still 1 when the upgrade was declined.
                onUserCopy = e && Utf16ToUtf8(e->Name()).rfind("Gone ellipsoid", 0) == 0 &&
                             e->IsSystem() == (c.upgraded ? 0 : 1);
            }
        EXPECT_NE(moved, nullptr);
        EXPECT_TRUE(onUserCopy);
    }
}

TEST_F(Editor, WindowOffersTheUpgradeAndRunsTheRecordCommands)
{
    auto old = load(seedPath);
    ASSERT_TRUE(old);
    const std::int16_t level = old->UpgradeLevel();
    old->SetUpgradeLevel(static_cast<std::int16_t>(level - 1));
    const std::string file = data.file("older.csd");
    ASSERT_EQ(SaveDatabaseFile(*old, Utf8ToUtf16(file)), S_OK);

    // The No answers the offer made at the start, so the database is still old when the upgrade
    // command is sent below.
    CScriptedPrompter prompter{IDNO, IDOK};
    CPrompterScope scope(prompter);
    CVornaApp app;
    const char* argv[] = {"vorna95", file.c_str()};
    app.SetCommandLine(2, argv);
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.StartInteractive());
    ASSERT_NE(frame, nullptr);
    CVornaDoc2* doc = app.Document();
    ASSERT_TRUE(doc->CanUpgrade()) << doc->CurrentDataVersion() << " " << level;
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()).rfind("An Upgrade is available", 0), 0u);

    frame->SendMessage(WM_COMMAND, 32823, 0);
    EXPECT_EQ(doc->Database()->UpgradeLevel(), level);
    EXPECT_FALSE(doc->CanUpgrade());
    EXPECT_TRUE(doc->IsModified());

    // Delete through the view: a user ellipsoid goes (asked once), a predefined one stays.
    auto* e = static_cast<tEllipsoidRecord*>(doc->Database()->Ellipsoids().front()->Clone());
    // The name is chosen to sort before the others, so that row 0 of the list is this record.
    e->Name(u"AAA User Ellipsoid");
    e->ExportName("AAAUSER");
    doc->RegisterRecord(e);
    CVornaListView* view = frame->ListView();
    view->SelectTab(3);
    view->SelectLeft(0);
    ASSERT_EQ(view->LeftNames().front(), "AAA User Ellipsoid");
    // In the window the dependant records dialog asks (answered OK here).
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    std::string asked;
    // The handler runs in place of the dialog's own message loop. It notes the title and then
    // presses Enter, which takes the default button.
    frontEnd.Add([&](CWnd& w) {
        CString title;
        w.GetWindowText(title);
        asked = title.GetString();
        static_cast<CDialog&>(w).PressEnter();
    });
    frame->SendMessage(WM_COMMAND, 32778, 0);
    EXPECT_EQ(asked, "Confirm Delete");
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    EXPECT_NE(view->LeftNames().front(), "AAA User Ellipsoid");
    const std::size_t count = view->LeftNames().size();
    frame->SendMessage(WM_COMMAND, 32778, 0);  // a predefined ellipsoid: nothing happens
    EXPECT_EQ(view->LeftNames().size(), count);
    // The run count stays at 1, so the predefined ellipsoid was refused before any dialog opened.
    EXPECT_EQ(frontEnd.ModalRuns(), 1);
    // Still the one prompt from the start: deleting asks through the dialog and not through a
    // message box.
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    frame->DestroyWindow();
    app.ExitInstance();
}

}  // namespace vorna95_editor_test

namespace vorna95_editor_test {

// The fonts the settings name: the default one made in the user's language's character set, the
// ASCII one in the ANSI set, both 15 high and of normal weight; the window and everything in it
// take the default font when the program starts, and so do the About box's fields. Without a
// name there is no font and the windows keep the front end's own.
TEST_F(Editor, TheSettingsFontsReachTheWindowAndTheAboutBox)
{
    // The language is switched through the environment for each round, and the character set of
    // the default font has to follow it.
    struct Case {
        const char* lang;
        const char* face;  // nullptr: no "Default Font"
        BYTE charset;
    } cases[] = {{"ru_RU.UTF-8", "DejaVu Sans", 204}, {"zh_TW.UTF-8", "DejaVu Sans", 136},
                 {"en_GB.UTF-8", "DejaVu Serif", ANSI_CHARSET}, {"en_GB.UTF-8", nullptr, 0}};
    const char* saved = std::getenv("LC_ALL");
    // The text is copied, because the pointer from getenv may no longer be good once setenv has
    // changed the variable.
    const std::string was = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ::setenv("LC_ALL", c.lang, 1);
        win::RegKey parent, key;
        ASSERT_EQ(parent.create(HKEY_CURRENT_USER, "Software\\Corvane"), ERROR_SUCCESS);
        // Removes the fonts of the round before; without this the last round would still find a
        // default font.
        parent.deleteSubKey("VORNA", true);
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA"), ERROR_SUCCESS);
        if (c.face)
            ASSERT_EQ(key.writeString("Default Font", c.face), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("Ascii Font", "DejaVu Sans Mono"), ERROR_SUCCESS);
        CVornaApp app;
        const char* argv[] = {"vorna95"};
        app.SetCommandLine(1, argv);
        ASSERT_TRUE(app.InitInstance());
        CFont* font = CVornaAppManager::Get().DefaultFont();
        CFont* ascii = CVornaAppManager::Get().AsciiFont();
        ASSERT_NE(ascii, nullptr);
        EXPECT_STREQ(ascii->m_log.lfFaceName, "DejaVu Sans Mono");
        EXPECT_EQ(ascii->m_log.lfCharSet, ANSI_CHARSET);
        if (c.face) {
            ASSERT_NE(font, nullptr);
            EXPECT_STREQ(font->m_log.lfFaceName, c.face);
            EXPECT_EQ(font->m_log.lfHeight, 15);
            EXPECT_EQ(font->m_log.lfWeight, FW_NORMAL);
            EXPECT_EQ(font->m_log.lfCharSet, c.charset);
            // The three flags are joined with "or", so the result is 0 just when none of them is
            // set.
            EXPECT_EQ(font->m_log.lfItalic | font->m_log.lfUnderline | font->m_log.lfStrikeOut, 0);
        } else {
            EXPECT_EQ(font, nullptr);
        }
        CFrameWnd* frame = app.StartInteractive();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetFont(), font);
        EXPECT_EQ(reinterpret_cast<CFont*>(frame->SendMessage(WM_GETFONT)), font);
        std::vector<CWnd*> pending = frame->GetChildren();
        ASSERT_FALSE(pending.empty());
        std::size_t reached = 0;
        // Walks all windows below the frame with a list of those still to visit, so the depth of
        // the nesting does not matter.
        while (!pending.empty()) {
            CWnd* w = pending.back();
            pending.pop_back();
            // Windows that keep a font of their own answer it themselves.
            if (w->GetFont() == font)
                ++reached;
            for (CWnd* child : w->GetChildren())
                pending.push_back(child);
        }
        // Not every window has to match, as some keep their own font, but more than two must, or
        // the font did not spread beyond the first windows.
        EXPECT_GT(reached, 2u);
        // The About box, from the Help menu.
        std::vector<CFont*> about;
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope(frontEnd);
        frontEnd.Add([&](CWnd& w) {
            for (int id : {1020, 1021, 1029, 1032, 1033})
                if (CWnd* field = w.GetDlgItem(id))
                    about.push_back(field->GetFont());
            static_cast<CDialog&>(w).EndDialog(IDOK);
        });
        frame->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        // Five entries are expected, so a field missing from the box fails the test as surely as
        // one with another font. In the round without a name they are five null pointers.
        EXPECT_EQ(about, std::vector<CFont*>(5, font));
        app.ExitInstance();
    }
    // Puts the variable back for the tests that follow. One that was not set before is removed,
    // since an empty value is not the same as none.
    if (saved)
        ::setenv("LC_ALL", was.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace vorna95_editor_test

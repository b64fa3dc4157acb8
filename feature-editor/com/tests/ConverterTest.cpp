// The converter class: in this process, served by the program lintrove through the registry, and
// called by the desktop's project options page, which imports the dictionary into a project.
#include "feature-editor/com/Converter.h"
#include "feature-editor/source/tests/LintroveTest.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tOptionsProjectMiscPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/tests/ShellTestSupport.h"
#include "engine/settings/tProjCfg.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace converter_test {

using suite_testing::TempDir;

// The tests run in their subsystem's folder; the server runs elsewhere, so the paths are absolute.
const std::string kExport = std::filesystem::absolute("../dictionary/tests/data/Export.fcl").lexically_normal().string();
// The dictionary expected from kExport. Both the call in this process and the call through the
// registry are compared with it byte for byte, so any change in the written format needs this file
// renewed as well.
const std::string kGolden = std::filesystem::absolute("../dictionary/tests/data/Export.ddf").lexically_normal().string();

// Binary mode keeps the CR LF line ends as they are stored. A file that cannot be opened gives an
// empty string, so a missing output shows up as a failed comparison and not as an exception.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The absolute path, in the same form the registration is expected to store under LocalServer32,
// where the test compares the two as text.
std::string program() { return std::filesystem::absolute(LINTROVE_PROGRAM).lexically_normal().string(); }

// Runs the program with one argument; its exit status.
int runProgram(const std::string& argument)
{
    // The child must leave through execl or _exit. A plain exit would run the test process's own
    // exit handlers and flush its copied buffers a second time.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string p = program();
        ::execl(p.c_str(), p.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal end gives the program's own status, with 127 when execl could not start it. A child
    // ended by a signal gives -1, which can't be mistaken for an exit status of 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A key that cannot be opened and a value that cannot be read both give "<missing>", so a failed
// expectation prints a readable word in place of the value.
std::string registryText(const std::string& key)
{
    win::RegKey k;
    std::string value;
    if (k.open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS || k.readString("", value) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

class Converter : public LintroveTest {};

// The order of the calls is the point: the failure comes first, so the two successes after it can
// show that FclToDdf leaves an earlier error text alone. A caller therefore has to go by the
// returned bool, not by whether the text is set.
TEST_F(Converter, InThisProcessAFailureKeepsItsTextAndWarningsShowNoBox)
{
    TempDir dir;
    CScriptedPrompter prompter;
    // The scope must stand before the first conversion, so that a box raised in this process would
    // be recorded in prompter and be seen by the check on Prompts.
    CPrompterScope scope(prompter);
    TConverter_v40 converter;
    const std::string missing = dir.file("Missing.fcl");
    EXPECT_FALSE(converter.FclToDdf(missing, dir.file("Missing.ddf")));
    EXPECT_EQ(converter.GetErrorString(), Msg(22102, {missing}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Missing.ddf")));

    // A library with a repeated name: written as after OK, without a box; a conversion that
    // succeeds leaves the error text as the last failure left it.
    const std::string ddf = dir.file("Town.ddf");
    EXPECT_TRUE(converter.FclToDdf(kExport, ddf));
    EXPECT_EQ(bytesOf(ddf), bytesOf(kGolden));
    EXPECT_EQ(converter.GetErrorString(), Msg(22102, {missing}));
    EXPECT_TRUE(prompter.Prompts().empty());

    // A clean library later leaves it in place too.
    const std::string plain = dir.write("Plain.fcl", "VERSION FC SRCLIB C\r\nPROCEDURE POLE\r\nTABLE Point\r\nBEGIN\r\nEND\r\n");
    EXPECT_TRUE(converter.FclToDdf(plain, dir.file("Plain.ddf")));
    EXPECT_EQ(converter.GetErrorString(), Msg(22102, {missing}));
}

// Registers the class by running the program, checks the keys, then uses the class as a foreign
// client would: name to class id, class id to object, and methods called by name.
TEST_F(Converter, TheProgramRegistersTheClassAndServesItThroughTheRegistry)
{
    // An ASSERT, because the lookups and the object creation below depend on the keys this run
    // writes.
    ASSERT_EQ(runProgram("EXTRA_COM_REGISTRATION"), 0);
    const std::string clsid = "CLSID\\{E2EA5198-4A37-11D5-8E6A-00105A746F61}";
    // The entries have to agree in both directions: the name leads to the class id, and the class
    // id leads to the program and back to the name.
    EXPECT_EQ(registryText("LintroveCOM.Converter_v40\\CLSID"), "{E2EA5198-4A37-11D5-8E6A-00105A746F61}");
    EXPECT_EQ(registryText(clsid + "\\LocalServer32"), program());
    EXPECT_EQ(registryText(clsid + "\\ProgID"), "LintroveCOM.Converter_v40");

    TempDir dir;
    CLSID id{};
    ASSERT_EQ(CLSIDFromProgID("LintroveCOM.Converter_v40", &id), S_OK);
    IDispatch* converter = nullptr;
    ASSERT_EQ(CoCreateInstance(id, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&converter)), S_OK);
    const std::string ddf = dir.file("Town.ddf");
    EXPECT_TRUE(static_cast<bool>(DispatchCall(converter, "FclToDdf", {_variant_t(kExport.c_str()), _variant_t(ddf.c_str())})));
    EXPECT_EQ(bytesOf(ddf), bytesOf(kGolden));
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(converter, "GetErrorString"))), "") << "nothing failed";
    const std::string missing = dir.file("Missing.fcl");
    // The failure is provoked on the same object that has just succeeded, and its text is fetched
    // by a second call, so the object must keep the text between calls.
    EXPECT_FALSE(static_cast<bool>(DispatchCall(converter, "FclToDdf", {_variant_t(missing.c_str()), _variant_t(ddf.c_str())})));
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(converter, "GetErrorString"))), Msg(22102, {missing}));
    // CoCreateInstance handed over one reference in a raw pointer, which is given back by hand.
    // The checks since the creation are EXPECTs, so a failed one still reaches this line.
    converter->Release();
}

// New is given the program's own folder, so the test fails when the template is not installed
// there.
TEST_F(Converter, TheProgramHasItsNewLibraryTemplateBesideIt)
{
    TFeatureCodeLibrary lib;
    ASSERT_TRUE(lib.New(std::filesystem::path(program()).parent_path().string())) << lib.LastError;
    EXPECT_EQ(lib.FileName, LoadLangString(22135));
    EXPECT_EQ(lib.GetDescription(), "New library");
    EXPECT_EQ(lib.PointStyles.size(), 1u);
    EXPECT_EQ(lib.LineStyles.size(), 1u);
    // Its styles name symbols the shipped libraries hold, so it saves as it stands.
    TempDir dir;
    lib.SetDescription("New library");
    lib.SaveToFile(dir.file("New library.fcl"));
    // Loading and saving must give back New.dft byte for byte, so a change to the library writer
    // also needs a new template.
    EXPECT_EQ(bytesOf(dir.file("New library.fcl")), bytesOf(std::filesystem::path(program()).parent_path() / "New.dft"));
}

// Opens the project's property sheet by its menu command. The page factory has to be in place
// before the command is sent. The result is null when the current dialog is not this sheet, and
// the caller asserts on that.
tProjectPropertiesSheet* openSheet(shell_test::Shell& shell)
{
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return MakeProjectOptionPage(which, sheet);
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    return dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
}

// The whole path from the user's side: the sheet takes a library file, the registered converter
// makes a dictionary of it, and the project database receives the tables.
TEST(ConverterDesktop, TheProjectOptionsPageImportsALibraryThroughTheProgram)
{
    ASSERT_EQ(runProgram("EXTRA_COM_REGISTRATION"), 0);
    shell_test::Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Town");
    shell_test::MakeProject(project);
    // A copy in the test's own folder, because the temporary dictionary is looked for beside it:
    // Town.fcl would leave Town$$.DDF.
    const std::string library = shell.dir.file("Town.fcl");
    std::filesystem::copy_file(std::filesystem::absolute(kExport), library);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tProjectPropertiesSheet* sheet = openSheet(shell);
    ASSERT_NE(sheet, nullptr);
    tOptionsProjectFeaturePage* feature = nullptr;
    // Each page is made active before it is examined, and the feature page is recognised by its
    // type. The assertion after the loop then fixes its position at index 3.
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        sheet->SetActivePage(i);
        if (auto* f = dynamic_cast<tOptionsProjectFeaturePage*>(sheet->GetPage(i)))
            feature = f;
    }
    ASSERT_NE(feature, nullptr);
    sheet->SetActivePage(3);
    ASSERT_EQ(sheet->GetActivePage(), feature);
    // In MFC, SetCheck changes the button without sending a click notification, so OnAttributes is
    // called by hand afterwards.
    dynamic_cast<CButton*>(feature->GetDlgItem(1686))->SetCheck(BST_CHECKED);
    feature->OnAttributes();
    feature->GetDlgItem(1510)->SetWindowText(library.c_str());
    // Only boxes shown from here on count as failures: with two earlier prompts the loop below
    // starts at index 2.
    const size_t prompts = shell.prompter.Prompts().size();
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    shell.Pump();
    for (size_t i = prompts; i < shell.prompter.Prompts().size(); ++i)
        ADD_FAILURE() << "a message box: " << shell.prompter.Prompts()[i].text.GetString();
    tString name;
    // The project remembers the library the user chose, not the temporary dictionary made from it.
    EXPECT_TRUE(tProjCfg::Get("Data Dictionary", "DDFName", name));
    EXPECT_EQ(std::string(name.GetString()), library);
    // The converter's temporary dictionary is gone; the project holds a table per feature.
    EXPECT_FALSE(std::filesystem::exists(shell.dir.file("Town$$.DDF")));
    // The project is closed before sqlite3 opens the database from another process, so the queries
    // read what the closed project left on disk.
    shell.app->OnIdle(0);
    shell.app->CloseProject();
    // In LIKE an underscore matches any one character, so it is escaped: without that, a table
    // named FTX1 would be listed too.
    const std::string tables =
        suite_testing::CommandOutput("sqlite3 '" + project + "/qvx_v160.MDB' \"SELECT name FROM sqlite_master "
                                     "WHERE type = 'table' AND name LIKE 'FT\\_%' ESCAPE '\\' ORDER BY name\"");
    // A table for each feature with attributes, a column for each attribute that holds a value.
    EXPECT_EQ(tables, "FT_HEDGE\nFT_KB\nFT_TR\n");
    const std::string columns = suite_testing::CommandOutput(
        "sqlite3 '" + project + "/qvx_v160.MDB' \"SELECT group_concat(name, ',') FROM pragma_table_info('FT_TR')\"");
    EXPECT_EQ(columns, "Feature ID,PointID,Species,Girth,Note,Planted,Seen,Photo\n");
}

} // namespace converter_test

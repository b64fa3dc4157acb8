// The built libtessaly.so as the desktop uses it: installed as an import converter, listed among
// the import filters, and a field file imported through the converter's filter into a project
// (rows read with sqlite3); a failing conversion imports nothing. The library shows its six
// exports only.
#include "../../../survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tWrapPluginFilters.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "importer/com/TessalyCom.h"
#include "importer/readers/tests/GsiTestLines.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace desktop_import_test {

namespace fs = std::filesystem;

// Fixture for imports into the WriterTest project. It points process-wide state (import seams,
// desktop client, current project folder, registry) at this test, and TearDown has to undo what
// would outlive it.
class DesktopImport : public dcwriter_support::WriterTest {
protected:
    // The base set-up comes first because the project member is used further down. The seams come
    // from a shared accessor, so all four hooks are cleared rather than taken as another test may
    // have left them.
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCImportSeams::Get().newStakeOutWriter = nullptr;
        tDCImportSeams::Get().deleteStakeOutWriter = nullptr;
        tDCImportSeams::Get().newStakeoutPointData = nullptr;
        tDesktop::Client(&project.Master());
        tOSDirectory::SetCurrentProject(project.Folder().c_str());
    }
    // The order is the reverse of SetUp: the desktop lets go of the project's master before the
    // base class takes its own set-up down.
    void TearDown() override
    {
        tOSDirectory::SetCurrentProject("");
        tDesktop::Client(nullptr);
        // The registry outlives the test: the installed converter goes again.
        for (const tessaly::ConverterClassInfo& info : tessaly::ConverterClasses()) {
            // The loop goes over the library's class table, not over what a test registered, so a
            // test that stopped half way is cleaned up too. Each class has two trees to remove,
            // one under its CLSID and one under its ProgID.
            RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(info.clsid)).c_str());
            RegDeleteTree(HKEY_CLASSES_ROOT, tessaly::ConverterProgId(info).c_str());
        }
        WriterTest::TearDown();
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    // Each scope holds on to the scripted object declared just above it. Members are destroyed in
    // reverse order, so the scope ends before its object does; keep these pairs in this order.
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
};

// Returns only what the command writes to standard output. The exit status is dropped, and a pipe
// that cannot be opened gives an empty string, just like a command that prints nothing.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(TessalyLibrary, ShowsOnlyItsSixExports)
{
    std::set<std::string> names;
    const std::string listing = Shell("nm -D --defined-only '" TESSALY_MODULE "'");
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(start, end - start);
        // The symbol name is what follows the last blank: a line such as "0000000000001139 T
        // GetGUID" adds "GetGUID".
        const size_t space = line.find_last_of(' ');
        if (space != std::string::npos) names.insert(line.substr(space + 1));
        start = end + 1;
    }
    // Comparing whole sets makes an extra export fail as well as a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                            "DllUnregisterServer", "GetGUID", "GetGUIDItem"}))
        << listing;
    // The road link's units are linked in, not loaded.
    EXPECT_EQ(Shell("readelf -d '" TESSALY_MODULE "' | grep -c vesqor"), "0\n");
}

TEST_F(DesktopImport, InstalledListedAndImportingIntoTheProject)
{
    // Installed as the customise dialog installs it: exactly the one class the exports name.
    tPluginRegistrar registrar(TESSALY_MODULE);
    ASSERT_EQ(registrar.RegisterImporters(), 1);
    // This has to stop the test when it fails, because the next line indexes the first class.
    ASSERT_EQ(registrar.Classes().size(), 1u);
    EXPECT_EQ(registrar.Classes()[0], tessaly::kConvertToSDRClass);

    // The import filter list shows it with its description.
    tFilterArray filters;
    AppendImportPluginsOfTab(filters, 0);
    // A borrowed pointer into filters, which owns the wrapper and so has to outlive every use of
    // it below.
    tWrapPluginImportFilter* converter = nullptr;
    for (auto& f : filters)
        if (auto* w = dynamic_cast<tWrapPluginImportFilter*>(f.get()))
            if (w->ClassID() == tessaly::kConvertToSDRClass) converter = w;
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(std::string(converter->FilterName(0).GetString()), "Other makers' data collector files");
    EXPECT_EQ(std::string(converter->FilterDescription(0).GetString()),
              "Imports Leica GSI, SDMS, Nikon, Topcon, Brisvane, Zeiss Rec 500 and M5, and Autodesk FBK field files");
    converter->Filters().push_back(std::make_unique<tDataCollectorFileImportFilter>(1));

    // A GSI-16 job picked in the converter's open dialog becomes the project's points and
    // observations.
    using gsi_test::Line;
    using gsi_test::W;
    const std::string gsi = dir.write(
        "site.gsi",
        Line("1", {W(84, '0', "5000000"), W(85, '0', "7000000"), W(86, '0', "12000"), W(88, '0', "1500")}) +
            Line("2", {W(21, '3', "0"), W(22, '3', "9000000"), W(31, '0', "100000"), W(87, '0', "1600")}) +
            Line("3", {W(21, '3', "9000000"), W(22, '3', "9000000"), W(31, '0', "50000"), W(87, '0', "1600")}) +
            Line("4", {W(81, '0', "5100000"), W(82, '0', "7100000"), W(83, '0', "13000")}));
    // This one answer serves GetFiles and ImportFile together; the check on FileChoices below
    // expects a single dialog for both.
    chooser.AnswerFile({CString(gsi.c_str())});
    tArrayOfStrings files;
    converter->GetFiles(0, files);
    ASSERT_EQ(files.GetSize(), 1);
    tString file = files[0];
    tFileImportFilterOptions options;
    tImportReporter reporter;
    tSelectionSet made;
    // Zero means imported. The file argument works both ways and comes back as the path picked in
    // the dialog.
    ASSERT_EQ(converter->ImportFile(0, file, 0, options, nullptr, &reporter, &made), 0)
        << reporter.Text() << prompter.LastText();
    EXPECT_EQ(std::string(file.GetString()), gsi) << "the file the converter reports";
    EXPECT_EQ(Sql("SELECT Name, printf('%.3f', Northing), printf('%.3f', Easting), printf('%.3f', Elevation) "
                  "FROM Point WHERE Name IN ('1','4') ORDER BY Name;"),
              "1|7000.000|5000.000|12.000\n4|7100.000|5100.000|13.000\n")
        << reporter.Text();
    // Ordering by distance puts the 50 m shot to point 3 first, although the file holds it second.
    // Rows without a distance are left out.
    EXPECT_EQ(Sql("SELECT printf('%.3f', Distance), printf('%.6f', HorizontalAngle), printf('%.3f', VerticalAngle) "
                  "FROM [Terrestrial Observation] WHERE Distance > 0 ORDER BY Distance;"),
              "50.000|90.000000|90.000\n100.000|0.000000|90.000\n");
    EXPECT_GT(made.GetSize(), 0);
    // The converter ran in the library the registry names, loaded into this process.
    void* loaded = dlopen(TESSALY_MODULE, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    if (loaded) dlclose(loaded);
    ASSERT_EQ(chooser.FileChoices().size(), 1u) << "the output file is the desktop's, without a save dialog";
    EXPECT_TRUE(chooser.FileChoices()[0].open);

    // A field file the converter cannot read imports nothing and leaves no file behind.
    const std::string before = Sql("SELECT COUNT(*) FROM Point; SELECT COUNT(*) FROM [Terrestrial Observation];");
    const std::string broken = dir.write("broken.fbk", "nothing of a field book\r\n");
    chooser.AnswerFile({CString(broken.c_str())});
    tString second = "intmed.dat";
    EXPECT_EQ(converter->ImportFile(0, second, 0, options, nullptr, &reporter, &made),
              tWrapPluginImportFilter::kConversionFailed);
    EXPECT_EQ(std::string(second.GetString()), broken);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point; SELECT COUNT(*) FROM [Terrestrial Observation];"), before);
    // Any entry fails the test, including one left by the successful import above. The folder
    // itself must exist, as the iterator throws otherwise.
    for (const auto& entry : fs::directory_iterator(project.Folder() + "/Export"))
        ADD_FAILURE() << "left behind: " << entry.path();
    EXPECT_NE(prompter.LastText().find("FBK"), std::string::npos) << prompter.LastText();

    // A cancelled open dialog imports nothing either, silently.
    const size_t prompts = prompter.Prompts().size();
    chooser.Cancel();
    tString third = "intmed.dat";
    // Cancelling returns 1 and leaves the name alone, whereas the failed conversion above still
    // replaced "intmed.dat" with the picked path.
    EXPECT_EQ(converter->ImportFile(0, third, 0, options, nullptr, &reporter, &made), 1);
    EXPECT_EQ(std::string(third.GetString()), "intmed.dat") << "a converter that names no source keeps the run's file";
    EXPECT_EQ(prompter.Prompts().size(), prompts);
}

} // namespace desktop_import_test

// The feature library export: the library chooser, the version setting, the files written in the
// project's Export folder, sent to the device and deleted.
#include "FCTestSupport.h"

#include "cad/featurecode/tDCVersionDialog.h"
#include "cad/featurecode/tFCExportSeams.h"
#include "cad/featurecode/tFCLibraryExportFilter.h"
#include "cad/featurecode/tFCList.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "engine/base/tStream.h"
#include "framework/plan/tFileImport.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <xmmintrin.h>
#include <memory>

namespace fc_export_test {

namespace fs = std::filesystem;

// A folder that does not exist gives the same empty list as an empty one, so a check for no files
// holds whether or not the export ever created the folder. The names are sorted because directory
// iteration has no fixed order.
std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fixture that replaces the two questions an export asks, which library and which version number,
// with hooks that record each question and answer from the members below. A test steers the export
// by changing those members between calls.
class FeatureLibraryExport : public fc_test::Environment {
protected:
    void SetUp() override
    {
        fc_test::Environment::SetUp();
        ASSERT_TRUE(PlavetLoadResources());
        tAppConfig::Initialise();
        // The two lists run in parallel: OV V04 goes with 400. The setting is stored after the
        // configuration is initialised and before any filter exists, because a filter takes its
        // version from there.
        tDCExportDlgVersions::SetVersions({"OV V01", "OV V02", "OV V03", "OV V04", "OV V07"}, {100, 200, 300, 400, 700});
        tAppConfig::Put(tFCLibraryExportFilter::kSection, tFCLibraryExportFilter::kVersionValue, tString("OV V04"));
        tOSDirectory::SetCurrentProject(project.path().c_str());
        AfxSetPrompter(&prompter);
        tFCExportSeams::Reset();
        // The hook reads library, checkDictionary and choose when it is called, not when it is
        // installed, so tests may change them at any time. Returning false stands for a cancelled
        // chooser.
        tFCExportSeams::ChooseLibrary() = [this](bool enabled, tString& path, bool& dictionary) {
            offered.push_back(enabled);
            path = library.c_str();
            dictionary = checkDictionary;
            return choose;
        };
        tFCLibraryExportFilter::VersionAnswer() = [this](const tString& text) {
            asked.push_back(text.GetString());
            return versionValue;
        };
    }
    void TearDown() override
    {
        tFCLibraryExportFilter::VersionAnswer() = nullptr;
        tFCExportSeams::Reset();
        tFCXFile::StreamMaker() = nullptr;
        AfxSetPrompter(nullptr);
        tOSDirectory::SetCurrentProject(tString());
        tDCExportDlgVersions::SetVersions({}, {});
        tAppConfig::Shutdown();
        fc_test::Environment::TearDown();
    }
    // Also sets the member that the chooser hook hands out, so a call to this is enough to make
    // the next export use the new library. It holds a single procedure, A, which gives one record.
    std::string Library(const std::string& description)
    {
        library = dir.write("codes.fcl", "version fc srclib c\ndescription " + description +
                                             "\ntable Points\nmatch Code\nprocedure A\nbegin\nend\n");
        return library;
    }
    std::string ExportFolder() const { return project.path() + "/Export"; }

    suite_testing::TempDir dir, project;
    CScriptedPrompter prompter;
    std::string library;
    bool choose = true;
    bool checkDictionary = false;
    int versionValue = 0;
    std::vector<bool> offered;
    std::vector<std::string> asked;
};

TEST_F(FeatureLibraryExport, TheVersionSettingIsBroughtBackAndWrittenAtTheEnd)
{
    tString stored;
    {
        // Later than the last supported version (an instrument version numbers after them): the
        // last one.
        const tString later = tDCExportDlgVersions::VersionString(tDCExportDlgVersions::kFirstSDRVersion);
        ASSERT_FALSE(later.IsEmpty());
        tAppConfig::Put(tFCLibraryExportFilter::kSection, tFCLibraryExportFilter::kVersionValue, later);
        // The inner block matters. The filter reads the stored version when it is built and writes
        // its own back when it is destroyed, so the setting can only be checked after the closing
        // brace.
        tFCLibraryExportFilter filter;
        EXPECT_EQ(filter.Version(), "OV V07");
        filter.SetVersion("OV V03");
    }
    tAppConfig::Get(tFCLibraryExportFilter::kSection, tFCLibraryExportFilter::kVersionValue, stored);
    EXPECT_EQ(stored, "OV V03");

    // The options offer the versions from the newest down to the third; OK takes the choice.
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    std::vector<std::string> versions;
    // Runs when the options dialog is shown. It notes the versions in the order of the box and
    // picks index 1, which is OV V04. The filter starts from OV V03, stored by the block above, so
    // the final version can only come from this choice.
    front.Add([&](CWnd& wnd) {
        auto& d = dynamic_cast<tDCVersionDialog&>(wnd);
        for (int i = 0; i < d.VersionBox().GetCount(); ++i)
            versions.push_back(d.VersionBox().GetLBText(i).GetString());
        d.VersionBox().SetCurSel(1);
        d.OnOK();
    });
    tFCLibraryExportFilter filter;
    filter.DoOptionsDlg(0, 0);
    EXPECT_EQ(versions, (std::vector<std::string>{"OV V07", "OV V04", "OV V03"}));
    EXPECT_EQ(filter.Version(), "OV V04");
    EXPECT_EQ(filter.FilterCount(), 2);
    EXPECT_EQ(filter.HasOptionsDlg(0), 1);
    EXPECT_EQ(filter.HasOptionsDlg(1), 0);
}

TEST_F(FeatureLibraryExport, TheFeatureFileIsSentAndDeleted)
{
    suite_testing::FakeDravel device;
    Library("Road codes");
    tFCLibraryExportFilter filter;
    tArrayOfStrings files;
    // The path given here lies in the project's Export folder and is what the caller passes back
    // to ExportFile.
    ASSERT_EQ(filter.GetFiles(0, files), 1);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(files[0], (ExportFolder() + "/Export.FCX").c_str());

    // 699 leaves the dictionary box disabled, 700 enables it.
    versionValue = 699;
    EXPECT_EQ(filter.ExportFile(0, files[0], nullptr), 1);
    versionValue = 700;
    EXPECT_EQ(filter.ExportFile(0, files[0], nullptr), 1);
    // The chooser was asked once for each export. The version text is the same both times, so only
    // the number answered for it, 699 or 700, moves the box from disabled to enabled.
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    EXPECT_EQ(asked, (std::vector<std::string>{"OV V04", "OV V04"}));
    ASSERT_EQ(device.script().received.size(), 2u);
    EXPECT_EQ(device.script().received[0].kind, "2");
    EXPECT_EQ(device.script().received[0].device, "Road codes");
    // A header of 108 bytes and one record of 104, for the single code A. The contents can be
    // checked here although the local file has already been deleted.
    EXPECT_EQ(device.script().received[0].contents.size(), 108u + 104u);
    EXPECT_EQ(Files(ExportFolder()), std::vector<std::string>());

    // The text list is named after the library's description, kept inside the Export folder.
    struct Case {
        std::string description, file;
    };
    // Each dot and slash of the description becomes an underscore: the six characters before the x
    // in ../../x give six of them, so the name cannot climb out of the folder. An empty
    // description falls back to Export.
    for (const Case& c : {Case{"../../x", "______x.TXT"}, Case{"a/b", "a_b.TXT"}, Case{"", "Export.TXT"}}) {
        Library(c.description);
        device.script().received.clear();
        // The path passed in is not used for the text list; the expected path below is built from
        // the description alone.
        EXPECT_EQ(filter.ExportFile(1, "ignored.TXT", nullptr), 1) << c.description;
        ASSERT_EQ(device.script().received.size(), 1u);
        EXPECT_EQ(device.script().received[0].kind, "10");
        EXPECT_EQ(device.script().received[0].path, ExportFolder() + "/" + c.file);
        EXPECT_EQ(device.script().received[0].contents, "A\r\n");
    }
    // The version number is still 700 here, so the disabled box comes from the entry: the text
    // list does not offer the dictionary.
    EXPECT_EQ(offered.back(), false);
    EXPECT_EQ(Files(ExportFolder()), std::vector<std::string>());
}

TEST_F(FeatureLibraryExport, FailuresSendNothingAndLeaveNoFile)
{
    suite_testing::FakeDravel device;
    Library("Road codes");
    tFCLibraryExportFilter filter;
    const tString file = (ExportFolder() + "/Export.FCX").c_str();
    fs::create_directories(ExportFolder());

    // Cancel in the chooser.
    choose = false;
    EXPECT_EQ(filter.ExportFile(0, file, nullptr), 0);
    choose = true;

    // The dictionary asked for without the converter: message 54, nothing sent; the
    // floating-point exception masks are set again after the attempt to load it.
    versionValue = 700;
    checkDictionary = true;
    prompter.Answer(IDOK);
    const unsigned csr = _mm_getcsr();
    // Bits 7 to 12 of the register, 0x1F80 together, are the six exception masks, and 0x0100 is
    // one of them. Clearing it first means that the check after the export passes only if the
    // export set it again. The test then puts back the value it found.
    _mm_setcsr(csr & ~0x0100u);  // the denormal operand mask, one no step of the export trips
    EXPECT_EQ(filter.ExportFile(0, file, nullptr), 0);
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u);
    _mm_setcsr(csr);
    EXPECT_EQ(prompter.LastText(), FCText(54).GetString());
    // Switched off again, or the next step would stop at message 54 before any stream is made.
    checkDictionary = false;

    // A failing stream: message 675, nothing sent.
    tFCXFile::StreamMaker() = [](std::FILE* f) {
        // Refuses even the first byte and leaves the FILE alone, so the export fails at its first
        // write.
        struct Failing : tOutputStream {
            std::int32_t Write(const void*, std::int32_t, int) override
            {
                SetError(1);
                return 1;
            }
        };
        (void)f;
        return std::make_unique<Failing>();
    };
    prompter.Answer(IDOK);
    EXPECT_EQ(filter.ExportFile(0, file, nullptr), 0);
    EXPECT_EQ(prompter.LastText(), FCText(675).GetString());
    tFCXFile::StreamMaker() = nullptr;
    EXPECT_TRUE(device.script().received.empty());

    // A device that refuses: the export fails, the local file is gone all the same.
    device.script().refuse = true;
    EXPECT_EQ(filter.ExportFile(0, file, nullptr), 0);
    EXPECT_EQ(Files(ExportFolder()), std::vector<std::string>());
    // Messages 54 and 675 used up the two queued answers. The cancelled chooser and the refusing
    // device had none queued for them.
    EXPECT_EQ(prompter.Remaining(), 0);
}

TEST_F(FeatureLibraryExport, TheSaveDialogProposesEachEntrysFileInTheExportFolder)
{
    tFCLibraryExportFilter filter;
    CScriptedChooser chooser;
    CChooserScope scope{chooser};
    for (unsigned entry : {0u, 1u}) {
        // The cancel is queued before DoModal, which consumes it. The chooser keeps its earlier
        // choices, so the count grows by one with each entry and the last one belongs to the
        // current entry.
        chooser.Cancel();
        EXPECT_EQ(tExportDlg(&filter, entry).DoModal(), IDCANCEL);
        ASSERT_EQ(chooser.FileChoices().size(), entry + 1);
        const CFileChoice& choice = chooser.FileChoices().back();
        EXPECT_FALSE(choice.open);
        EXPECT_EQ(choice.initialFolder.str(), ExportFolder());
        EXPECT_EQ(choice.fileName.str(), entry == 0 ? "Export.FCX" : "Export.TXT");
    }
    EXPECT_TRUE(offered.empty()) << "a cancelled save dialog asks for no library";
}

TEST_F(FeatureLibraryExport, TheCADSubsystemOffersTheRowOnlyWithTheChooser)
{
    // A reference to the shared slot, so clearing it here and at the end acts on the seam itself
    // and leaves nothing installed for later tests.
    auto& row = tCADSeams::Current().exportRow[3];
    row = nullptr;
    InstallFeatureLibraryExport();
    ASSERT_TRUE(row);
    EXPECT_NE(row(), nullptr);
    // The row stays installed and is asked again. It looks for the chooser on each call, so
    // removing the hook afterwards is enough to make it answer null.
    tFCExportSeams::ChooseLibrary() = nullptr;
    EXPECT_EQ(row(), nullptr);
    row = nullptr;
}

} // namespace fc_export_test

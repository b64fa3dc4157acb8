// TDS raw files through the converter library: a scripted converter (tests/converter) loaded from
// the registry's converter folder converts a fixture into a DC file that the DC import then reads;
// the export converts the DC file it writes. The calls the converter saw are read back from its
// log. Also the converter that ships (it converts nothing), a missing or too long converter path,
// and the units page.
#include "survey/imports/tests/ImportsTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "survey/export/tSDRExporter.h"
#include "survey/shell/tSurveySubSystem.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Registry.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/export/tExportSeams.h"
#include "survey/imports/rawconvert/CTDSSettingsDlg.h"
#include "survey/imports/rawconvert/tTDSConverter.h"
#include "survey/imports/rawconvert/tTDSFilters.h"
#include "survey/imports/tOtherImportSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>

namespace rawconvert_test {

namespace fs = std::filesystem;

// Reads in binary, so that line ends survive and two files can be compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the registry at the folder the converter library is loaded from. The value holds until
// the next call, so a test can switch converters midway; SetUp sets the scripted one again for
// each test. A failed ASSERT leaves this helper only, not the test that called it.
void ConverterFolder(const std::string& folder)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvane\\Dravel\\Device Drivers\\Orvelt\\Converter", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                            static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Gives each test a project, the scripted converter and a folder outside the project for the
// user's own files. The reporter and the converter's log gather over all calls of one test, so a
// test that wants the lines or calls of a single step uses a reporter of its own or removes the
// log first.
class RawConvert : public imports_test::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        CorvaneConverterRegisterClasses();
        tAppConfig::Initialise();
        tSDRExporter::InstallVersions();
        tProjectionModifier::Reset();
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project.Folder());
        ConverterFolder(SCRIPTED_TDSCONVERT_DIR);
        // The display settings are global and the tests change the coordinate unit; the value kept
        // here is put back by TearDown.
        units_ = tDisplaySettings::Global()->CoordinateUnits();
    }
    // The subsystem object is destroyed before the seams are reset and tAppConfig is shut down,
    // and the base fixture goes last, as it was set up first.
    void TearDown() override
    {
        tDisplaySettings::Global()->CoordinateUnits(units_);
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        tProjectionModifier::Reset();
        tSurveySeams::Reset();
        tAppConfig::Shutdown();
        ProjectTest::TearDown();
    }
    std::string Field(const std::string& name) const { return field_.path() + "/" + name; }
    std::string RawFolder() const { return project.Folder() + "/Data Files/Corvane Files"; }
    // A raw file the scripted converter turns into the fixture's DC file.
    std::string Raw(const std::string& name, const std::string& messages = "")
    {
        // The script is line based: an OK line, any message lines, a DC line, then the DC file's
        // bytes. Messages must therefore bring their own line end. The stream is a temporary, so
        // the file is closed before its path is returned.
        std::ofstream(Field(name), std::ios::binary) << "OK\n" << messages << "DC\n"
                                                     << ReadAll("tests/data/rawconvert/job.dc");
        return Field(name);
    }
    // Answers what the filter answers: 0 for an import that went through, 2 for a failure.
    int Import(tTDSFileImportFilter& filter, const std::string& path)
    {
        tString file(path);
        tFileImportFilterOptions options;
        return filter.ImportFile(0, file, 0, options, &progress, &reporter, &set);
    }
    // The converter's calls: kind, source, kind, target, unit, first list's size, extra text.
    std::vector<std::vector<std::string>> Calls() const
    {
        return imports_test::Rows(ReadAll(Field("convert.log")), '\t');
    }
    // The count comes back as text with a line end, so an empty project gives "0\n".
    std::string Points() { return Sql("SELECT count(*) FROM Point;"); }

    suite_testing::TempDir field_;
    tFileImportProgress progress;
    tImportReporter reporter;
    tSelectionSet set;
    CScriptedPrompter prompter;
    // Must stay below prompter: members are built in the order of declaration, and the scope takes
    // a reference to it.
    CPrompterScope scope{prompter};
    tLengthUnits units_{};
    std::unique_ptr<tSurveySubSystem> survey_;
};

TEST(RawConvertKinds, SourceKindsAndDistanceUnits)
{
    suite_testing::TempDir dir;
    const std::string raw = dir.path() + "/site.raw";
    std::ofstream(raw) << "x";
    // Expected kinds for the arguments 0 to 4, then for -1, which the loop passes in place of 5.
    // Argument 3 gives 11, and -1 gives 1 just as 0 does.
    const int kinds[] = {1, 2, 0, 11, 1, 1};
    for (int v = 0; v < 6; ++v) EXPECT_EQ(tTDSFileImportFilter::SourceKind(v == 5 ? -1 : v, raw), kinds[v]) << v;
    // A .rw5 file of the same stem now lies beside the raw file. It turns argument 2 from kind 0
    // into kind 12, while argument 0 still gives 1.
    std::ofstream(dir.path() + "/site.rw5") << "twin";
    EXPECT_EQ(tTDSFileImportFilter::SourceKind(2, raw), 12);
    EXPECT_EQ(tTDSFileImportFilter::SourceKind(0, raw), 1);
    // Pairs of display unit and the unit handed to the converter: 1 gives 1, 7 gives 2, and the
    // others tried here give 0.
    const int units[][2] = {{0, 0}, {1, 1}, {7, 2}, {9, 0}, {11, 0}};
    for (const auto& u : units) EXPECT_EQ(tTDSFileImportFilter::DistanceUnit(u[0]), u[1]) << u[0];
}

TEST_F(RawConvert, ImportsConvertIntoTheRawDataFolderUnderUniqueNames)
{
    tTDSFileImportFilter filter(0);
    // Display unit 7 must reach the converter as distance unit 2, which is checked in the log
    // below.
    tDisplaySettings::Global()->CoordinateUnits(static_cast<tLengthUnits>(7));
    ASSERT_EQ(Import(filter, Raw("job.raw", "MSG one remark\n")), 0) << reporter.Text();
    EXPECT_TRUE(fs::exists(RawFolder() + "/TDS_job.dc"));
    EXPECT_EQ(ReadAll(RawFolder() + "/TDS_job.dc"), ReadAll("tests/data/rawconvert/job.dc"));
    EXPECT_NE(Points(), "0\n");
    // The converter's message is a warning of a conversion that went on.
    ASSERT_GE(reporter.Lines().size(), 1u);
    EXPECT_EQ(reporter.Count(tImportReporter::WarningLine) >= 1, true);
    bool remark = false;
    // Looks through all the lines, so the remark may stand anywhere among the warnings.
    for (const auto& l : reporter.Lines()) remark |= l.kind == tImportReporter::WarningLine && l.text == "one remark";
    EXPECT_TRUE(remark) << reporter.Text();

    // Again, with display unit 9: another DC file, distance unit 0.
    tDisplaySettings::Global()->CoordinateUnits(static_cast<tLengthUnits>(9));
    // The raw file is still there from the first import. TDS_job.dc is taken by now, so the second
    // conversion has to go to TDS_job-2.dc and leave the first file alone.
    ASSERT_EQ(Import(filter, Field("job.raw")), 0) << reporter.Text();
    EXPECT_TRUE(fs::exists(RawFolder() + "/TDS_job-2.dc"));
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        ASSERT_EQ(c.size(), 7u);
        EXPECT_EQ(c[0], "1");
        EXPECT_EQ(c[1], Field("job.raw"));
        // 14 is the kind passed for the DC file: it is the target kind here and the source kind
        // when exporting.
        EXPECT_EQ(c[2], "14");
        EXPECT_EQ(c[5], "0");
        EXPECT_EQ(c[6], "[]");
    }
    EXPECT_EQ(calls[0][3], RawFolder() + "/TDS_job.dc");
    EXPECT_EQ(calls[0][4], "2");
    EXPECT_EQ(calls[1][3], RawFolder() + "/TDS_job-2.dc");
    EXPECT_EQ(calls[1][4], "0");
}

TEST_F(RawConvert, AnRW5TwinConvertsAsKind12AndIsFiledWithTheImport)
{
    tTDSFileImportFilter filter(2);
    // The control case: without a .rw5 beside it, the same filter passes kind 0 and files no twin.
    Raw("plain.raw");
    ASSERT_EQ(Import(filter, Field("plain.raw")), 0) << reporter.Text();
    Raw("site.raw");
    // Written after Raw, and matched by stem: site.rw5 belongs to site.raw and has no effect on
    // plain.raw.
    std::ofstream(Field("site.rw5")) << "the twin";
    ASSERT_EQ(Import(filter, Field("site.raw")), 0) << reporter.Text();
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0][0], "0");
    EXPECT_EQ(calls[1][0], "12");
    // Copied beside the converted file; the user's own stays where it was.
    EXPECT_EQ(ReadAll(RawFolder() + "/site.rw5"), "the twin");
    EXPECT_TRUE(fs::exists(Field("site.rw5")));
    EXPECT_FALSE(fs::exists(RawFolder() + "/plain.rw5"));
}

TEST_F(RawConvert, FailuresAnswer2)
{
    tTDSFileImportFilter filter(1);
    // A refusal: the converter's messages as errors, nothing imported.
    std::ofstream(Field("bad.cr5")) << "FAIL\nfirst\nsecond\n";
    EXPECT_EQ(Import(filter, Field("bad.cr5")), 2);
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 2) << reporter.Text();
    EXPECT_EQ(reporter.Lines()[0].text, "first");
    EXPECT_EQ(Points(), "0\n");

    // The converter that ships: one message, not available.
    ConverterFolder(SHIPPED_TDSCONVERT_DIR);
    // A reporter of its own, since the shared one already holds the two errors of the refusal
    // above.
    tImportReporter shipped;
    // This script would convert under the scripted converter, so the failures that follow come
    // from the converter folder and not from the file.
    tString file(Raw("job.raw"));
    tFileImportFilterOptions options;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &progress, &shipped, &set), 2);
    ASSERT_EQ(shipped.Lines().size(), 1u) << shipped.Text();
    EXPECT_EQ(shipped.Lines()[0].kind, tImportReporter::ErrorLine);
    EXPECT_NE(shipped.Lines()[0].text.find("not available"), std::string::npos) << shipped.Text();

    // No converter in the folder: nothing reported.
    ConverterFolder(field_.path());
    tImportReporter missing;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &progress, &missing, &set), 2);
    EXPECT_TRUE(missing.Lines().empty()) << missing.Text();

    // A folder that would put the path past 259 characters is refused, naming the path.
    const std::string longFolder = "/" + std::string(260, 'd');
    ConverterFolder(longFolder);
    tImportReporter tooLong;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, &progress, &tooLong, &set), 2);
    ASSERT_EQ(tooLong.Lines().size(), 1u);
    EXPECT_NE(tooLong.Lines()[0].text.find(longFolder + "/TDSConvert.dll"), std::string::npos) << tooLong.Text();
    tTDSExportFilter exporter(0);
    tExportOptions all;
    // Exports answer 0 on failure and nonzero on success, the other way round from imports. They
    // take no reporter, so the reason arrives as a prompt. That it is the one prompt of the test
    // also shows that the imports above raised none.
    EXPECT_EQ(exporter.ExportFile(0, tString(Field("out.raw")), &all), 0);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find(longFolder), std::string::npos);
    EXPECT_EQ(Points(), "0\n");
}

// Through the import run, as the Import dialog runs it: a raw file the converter refuses leaves
// nothing in the project, no source reference either, and the report gives the converter's reason.
TEST_F(RawConvert, ARefusedImportLeavesNoSourceReference)
{
    ConverterFolder(SHIPPED_TDSCONVERT_DIR);
    tTDSFileImportFilter filter(2);
    const std::string path = Field("site.rw5");
    std::ofstream(path, std::ios::binary) << "a file of no raw format\r\n";
    // Compared as a count before and after, so the test does not depend on the project starting
    // without source references.
    const std::string sources = Sql("SELECT COUNT(*) FROM SourceReference;");
    tFileImportFilterOptions options;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &reporter, 0, &options, &set), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM SourceReference;"), sources);
    EXPECT_EQ(Points(), "0\n");
    EXPECT_NE(reporter.Text().find("failed"), std::string::npos) << reporter.Text();
    // The shipped converter accounts for one error line, as FailuresAnswer2 shows; the import run
    // around the filter must add at least one more.
    EXPECT_GE(reporter.Count(tImportReporter::ErrorLine), 2) << reporter.Text();
}

TEST_F(RawConvert, ExportsConvertATemporaryDCFileAndRemoveIt)
{
    tTDSFileImportFilter importer(0);
    // Fills the project, so that there are points to export.
    ASSERT_EQ(Import(importer, Raw("job.raw")), 0) << reporter.Text();
    // Drops the import's call from the log; the calls counted below are those of the exports.
    fs::remove(Field("convert.log"));
    // A DC file of the target's name beside it stays as it is.
    std::ofstream(Field("job.dc")) << "mine";
    tTDSExportFilter exporter(1);
    tExportOptions all;
    ASSERT_NE(exporter.ExportFile(0, tString(Field("job.rw5")), &all), 0);
    EXPECT_EQ(ReadAll(Field("job.dc")), "mine");
    EXPECT_FALSE(fs::exists(Field("job-2.dc")));
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], "14");
    EXPECT_EQ(calls[0][1], Field("job-2.dc"));
    // Filter 1 writes target kind 0, and filter 0 writes target kind 1, as the refused export and
    // the upload below show.
    EXPECT_EQ(calls[0][2], "0");
    EXPECT_EQ(calls[0][3], Field("job.rw5"));
    EXPECT_EQ(calls[0][4], "0");
    const std::string raw = ReadAll(Field("job.rw5"));
    // Searching backwards from position 0 can match at the very start only, so this tests for a
    // prefix.
    ASSERT_EQ(raw.rfind("RAW\n", 0), 0u);
    EXPECT_NE(raw.find("10NMjob"), std::string::npos) << raw.substr(0, 200);
    // The exporter tells of the points it could not write (the fixture's observed points); the
    // conversion adds nothing.
    for (const auto& p : prompter.Prompts()) EXPECT_EQ(p.type & MB_ICONERROR, 0u) << p.text.GetString();

    // A refusal with three messages: one error box, blank lines between them; nothing left over.
    tTDSExportFilter kind1(0);
    EXPECT_EQ(kind1.ExportFile(0, tString(Field("fail.raw")), &all), 0);
    const std::string joined = "The first problem.\n\nThe second problem.\n\nThe third problem.";
    EXPECT_EQ(prompter.Count(joined), 1);
    EXPECT_EQ(prompter.LastText(), joined);
    EXPECT_NE(prompter.Prompts().back().type & MB_ICONERROR, 0u);
    // The log was not removed after the first export, so the refused one is the second call.
    calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1][2], "1");
    EXPECT_FALSE(fs::exists(Field("fail.dc")));

    // The device upload's TDS files go through the same filters.
    InstallOtherImportSeams();
    // Checked first, because the next statement calls through it.
    ASSERT_TRUE(tExportSeams::Get().writeTDSFile);
    EXPECT_NE(tExportSeams::Get().writeTDSFile(0, tString(Field("upload.raw")), &all), 0);
    EXPECT_EQ(Calls().back()[2], "1");
    // TearDown resets tSurveySeams; this seam belongs to another set and is cleared here, so that
    // it does not outlast the test.
    tExportSeams::Get().writeTDSFile = nullptr;
}

TEST_F(RawConvert, TheFilterRowsAndTheDownloadsFilter)
{
    InstallOtherImportSeams();
    // String numbers of the filter names, in the order of import rows 9 to 12: row 9 has 275 and
    // row 12 has 284.
    const unsigned names[] = {275, 278, 281, 284};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(tSurveySeams::Current().importRow[9 + k]);
        auto filter = tSurveySeams::Current().importRow[9 + k]();
        EXPECT_EQ(filter->FilterName(0).str(), LoadStr(names[k]));
        // The row hands out a more general filter type; the source and file type are read through
        // the import filter.
        auto& import = static_cast<tFileImportFilter&>(*filter);
        EXPECT_EQ(static_cast<int>(import.GetSourceType()), 8);
        EXPECT_EQ(import.GetFileType().str(), LoadStr(113));
    }
    EXPECT_EQ(tSurveySeams::Current().exportRow[8]()->FilterDescription(0).str(), LoadStr(61400));
    EXPECT_EQ(tSurveySeams::Current().exportRow[9]()->FilterDescription(0).str(), LoadStr(61401));
    // The seam returns a plain pointer that the caller owns, as does the settings page seam below.
    std::unique_ptr<tRawConverterImportFilter> download(tDownloadSeams::Get().newRawConverterFilter());
    // Raw format 3 gives the name of the fourth import row, string 284.
    download->SetRawFormat(3);
    EXPECT_EQ(download->FilterName(0).str(), LoadStr(284));
    tDownloadSeams::Get().newRawConverterFilter = nullptr;
    std::unique_ptr<CPropertyPage> page(tImportOptionPageSeams::Get().newConverterSettingsPage());
    EXPECT_NE(dynamic_cast<CTDSSettingsDlg*>(page.get()), nullptr);
    tImportOptionPageSeams::Get().newConverterSettingsPage = nullptr;
}

// Runs the page without a project, on display settings of its own that stand in as the global ones
// while a test runs.
class UnitsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CUiResources::LoadLibrary("mossel/Mossel");
        CorvaneConverterRegisterClasses();
        // Setting the global returns the one it replaces, kept for TearDown. It must be put back
        // there, since settings_ dies with the fixture and the global would otherwise point at a
        // destroyed object.
        previous_ = tDisplaySettings::Global(&settings_);
    }
    void TearDown() override { tDisplaySettings::Global(previous_); }
    static std::string Text(int unit)
    {
        tString text;
        tLengthUnitsConverter().ToString(static_cast<CORECVTLib::cvtLengthUnits>(unit), text);
        return text.str();
    }
    CScriptedFrontEnd front_;
    // Declared after front_, which it refers to and which must therefore be built first and
    // destroyed last.
    CFrontEndScope frontScope_{front_};
    tDisplaySettings settings_;
    tDisplaySettings* previous_ = nullptr;
};

TEST_F(UnitsPage, ListsThreeUnitsSortedAndSetsBothDisplayUnits)
{
    struct Case {
        int display;      // the coordinate unit when the page opens
        int pick;         // -1: none; else the unit the user chooses
        int confirmed;    // both display units after OK
    } cases[] = {{7, -1, 7}, {9, -1, 0}, {1, 7, 7}, {0, 1, 1}};
    for (const Case& c : cases) {
        tDisplaySettings::Global()->CoordinateUnits(static_cast<tLengthUnits>(c.display));
        // Height starts at 9 in each case, a value no case expects, so a match after OK proves
        // that the page wrote it, even where the user picked nothing.
        tDisplaySettings::Global()->HeightUnits(static_cast<tLengthUnits>(9));
        CTDSSettingsDlg page;
        CPropertySheet sheet("Import options", nullptr);
        sheet.AddPage(&page);
        // Queued before DoModal, which does not return until the sheet is closed; the action runs
        // while the sheet is open and ends it with OK. The captured references stay valid because
        // DoModal returns within the same pass of the loop.
        front_.Add([&](CWnd& w) {
            auto* list = dynamic_cast<CComboBox*>(page.GetDlgItem(CTDSSettingsDlg::kUnitList));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 3);
            std::vector<std::string> texts;
            for (int i = 0; i < 3; ++i) texts.push_back(list->GetLBText(i).GetString());
            EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
            const int shown = c.display == 9 ? 0 : c.display;
            EXPECT_EQ(std::string(list->GetLBText(list->GetCurSel()).GetString()), Text(shown)) << c.display;
            // The list is sorted by text, so a position says nothing about the unit; the entry is
            // found by its name. Starting at -1 searches from the top.
            if (c.pick >= 0) list->UserSelect(list->FindStringExact(-1, Text(c.pick).c_str()));
            static_cast<CPropertySheet&>(w).PressButton(PSBTN_OK);
        });
        sheet.DoModal();
        EXPECT_EQ(static_cast<int>(tDisplaySettings::Global()->CoordinateUnits()), c.confirmed) << c.display;
        EXPECT_EQ(static_cast<int>(tDisplaySettings::Global()->HeightUnits()), c.confirmed) << c.display;
    }
}

} // namespace rawconvert_test

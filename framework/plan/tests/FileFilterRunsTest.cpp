// What a filter answers when it overrides only what it must, and the order in which the
// framework's import and export runs drive a filter.
#include "PlanProject.h"

#include "framework/plan/tFileImport.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tSubSystem.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace filefilter_runs_test {

class BareFilter : public tFileFilter {
public:
    tString FilterName(unsigned) override { return "Bare"; }
};

// Filters that override only what they must; they note what the runs hand them.
class MinimalExport : public tFileExportFilter {
public:
    tString FilterName(unsigned) override { return "Minimal export"; }
    int ExportFile(unsigned i, tString file, tExportOptions* options) override
    {
        exported.push_back(std::to_string(i) + " " + file.str() + " {" + std::to_string(options->m_nSelectedOnly) + "}");
        return 1;
    }
    std::vector<std::string> exported;
};

class MinimalImport : public tFileImportFilter {
public:
    tString FilterName(unsigned) override { return "Minimal import"; }
    tImportResult ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions& options, tFileImportProgress*,
                             tImportReporter*, tSelectionSet*) override
    {
        imported.push_back(std::filesystem::path(file.str()).filename().string() + " " + std::to_string(options.m_nFileNumber));
        return 0;
    }
    tSourceType GetSourceType() override { return stDCFile; }
    tString GetFileType() override { return "Minimal"; }
    std::vector<std::string> imported;
};

// The current project folder for tOSDirectory, given back at the end.
struct ProjectFolder {
    explicit ProjectFolder(const std::string& folder) : previous(tOSDirectory::CurrentProject())
    {
        tOSDirectory::SetCurrentProject(tString(folder));
    }
    ~ProjectFolder() { tOSDirectory::SetCurrentProject(previous); }
    tString previous;
};

std::string Joined(const tArrayOfStrings& list)
{
    std::string out;
    for (int k = 0; k < list.GetSize(); ++k) out += (k ? "," : "") + std::filesystem::path(list[k].str()).filename().string();
    return out;
}

} // namespace filefilter_runs_test

// What the defaults of a filter that overrides only what it must do in the runs: the export run
// asks for a file to save (no proposed name, no list of types, the project's Export folder, made
// when missing) and hands the filter what was chosen, and nothing when the choice is cancelled;
// the import run takes every file it is given (any name is recognised, the list is kept as
// prepared), imports each under its own source and files it in the raw data folder; the bare
// filter is one entry under its name on the first tab.
TEST(FileFilterTest, AFilterKeepingTheDefaultsRunsThem)
{
    using namespace filefilter_runs_test;
    PlanProject project;
    suite_testing::TempDir dir;
    CScriptedChooser chooser;
    CChooserScope scope{chooser};

    MinimalExport exporter;
    // The export folder of another project folder, given back before the import.
    std::optional<ProjectFolder> folder;
    folder.emplace(dir.path());
    ASSERT_FALSE(std::filesystem::exists(dir.file("Export")));
    chooser.AnswerFile({CString(dir.file("Export/out.dat").c_str())});
    EXPECT_EQ(tExportDlg(&exporter, 0, 0, 0, 1).DoModal(), IDOK);
    EXPECT_EQ(exporter.exported, (std::vector<std::string>{"0 " + dir.file("Export/out.dat") + " {1}"}));
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    const CFileChoice& choice = chooser.FileChoices().back();
    EXPECT_FALSE(choice.open) << "a save dialog";
    EXPECT_EQ(choice.initialFolder.str(), dir.file("Export"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Export")));
    EXPECT_EQ(choice.fileName.str(), "");
    EXPECT_EQ(choice.filter.str(), "");
    EXPECT_EQ(choice.defaultExt.str(), "");
    chooser.Cancel();
    EXPECT_EQ(tExportDlg(&exporter, 0).DoModal(), IDCANCEL);
    EXPECT_EQ(exporter.exported.size(), 1u) << "a cancelled choice exports nothing";
    folder.reset();

    std::vector<std::string> files;
    for (const char* name : {"field.raw", "no extension"}) {
        files.push_back(dir.file(name));
        std::ofstream(files.back()) << "\x01\x02 not a known format\n";
    }
    MinimalImport importer;
    tImportReporter report;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(importer, 0, files, nullptr, &report), 1);
    EXPECT_EQ(importer.imported, (std::vector<std::string>{"field.raw 1", "no extension 2"}));
    EXPECT_EQ(report.Text(), "");
    for (const char* name : {"field.raw", "no extension"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(project.Database()).parent_path() / "Data Files/Corvane Files" / name));
    }

    BareFilter bare;
    EXPECT_EQ(bare.FilterCount(), 1);
    EXPECT_EQ(FilterTab(bare), 0);
    EXPECT_EQ(bare.FilterKey(0).str(), "Bare");
}

namespace filefilter_runs_test {

// Records every call the import run makes; the file named in `results` answers that result, and
// rows written during ImportFile take the file's name.
class RecordingImport : public tFileImportFilter {
public:
    tString FilterName(unsigned) override { return "Recorder"; }
    tSourceType GetSourceType() override { return stDATFile; }
    tString GetFileType() override { return "Recorded"; }
    int RecognizeFile(tString file) override
    {
        log.push_back("Recognize " + Name(file));
        return 1;
    }
    int PrepareFiles(tArrayOfStrings& files, int, std::vector<tImportReporter*>& reporters, tArrayOfStrings& names) override
    {
        log.push_back("Prepare " + Joined(files) + " reporters " + std::to_string(reporters.size()) + " names " + Joined(names));
        return 1;
    }
    void OpenSourceInfo(tString file, tImportReporter* reporter) override
    {
        tFileImportFilter::OpenSourceInfo(file, reporter);
        log.push_back("Open " + Name(file));
    }
    void CloseSourceInfo() override
    {
        log.push_back("Close");
        tFileImportFilter::CloseSourceInfo();
    }
    tImportResult ImportFile(unsigned i, tString& file, unsigned, tFileImportFilterOptions& options,
                             tFileImportProgress*, tImportReporter*, tSelectionSet* set) override
    {
        log.push_back("Import " + Name(file) + " entry " + std::to_string(i) + " number " +
                      std::to_string(options.m_nFileNumber));
        WritePoint(Name(file), set);
        if (Name(file) == thrower) throw std::runtime_error("broken file");
        auto it = results.find(Name(file));
        return it == results.end() ? 0 : it->second;
    }
    void MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter* reporter) override
    {
        log.push_back("MoveCopy " + Joined(files));
        tFileImportFilter::MoveCopyImportedFiles(files, reporter);
        filed = files;
    }

    static std::string Name(const tString& file) { return std::filesystem::path(file.str()).filename().string(); }
    static void WritePoint(const std::string& name, tSelectionSet* set)
    {
        tImportWriter writer(1, set);
        tZorPointTbl point;
        tNECoordinateTbl coordinate;
        writer.Initialise(point);
        writer.Initialise(coordinate);
        std::strncpy(point.Name, name.c_str(), sizeof point.Name - 1);
        coordinate.Northing = 10;
        coordinate.Easting = 20;
        writer.FindOrCreate(coordinate, point);
        writer.Finish();
    }

    std::vector<std::string> log;
    std::map<std::string, int> results;
    std::string thrower;
    tArrayOfStrings filed;
};

} // namespace filefilter_runs_test

TEST(FileFilterTest, TheImportRunOpensEachFilesSourceAroundItsImport)
{
    using namespace filefilter_runs_test;
    PlanProject project;
    suite_testing::TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"a.rec", "b.rec", "c.rec"}) {
        files.push_back(dir.file(name));
        std::ofstream(files.back()) << name << "\n";
    }
    const long before = TypeFlags(sftSource).DefaultLong();

    RecordingImport filter;
    filter.results = {{"a.rec", 2}, {"b.rec", 3}};
    tSelectionSet made;
    tImportReporter report;
    tFileImportProgress progress;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 1, files, &progress, &report, 0, nullptr, &made), 0)
        << "two files failed";
    EXPECT_EQ(filter.log, (std::vector<std::string>{
                              "Recognize a.rec", "Recognize b.rec", "Recognize c.rec",
                              "Prepare a.rec,b.rec,c.rec reporters 3 names a.rec,b.rec,c.rec",
                              "Open a.rec", "Import a.rec entry 1 number 1", "Close",
                              "Open b.rec", "Import b.rec entry 1 number 2", "Close",
                              "Open c.rec", "Import c.rec entry 1 number 3", "Close",
                              "MoveCopy c.rec"}));
    EXPECT_EQ(report.Text(), "Error: The import of " + files[0] + " failed.\nError: The import of " + files[1] +
                                 " failed.\n");
    EXPECT_EQ(made.Count(), 3u);
    EXPECT_EQ(TypeFlags(sftSource).DefaultLong(), before) << "the default is given back";

    // A row written after the run carries the earlier default, not the last file's reference.
    RecordingImport::WritePoint("after", nullptr);
    EXPECT_EQ(project.Sqlite("SELECT p.Name || '|' || s.Type || '|' || s.Description FROM Point p JOIN SourceReference s "
                             "ON s.ExternalFileReferenceID = p.SourceReferenceID ORDER BY p.Name"),
              "a.rec|2|Recorded (a.rec)\nb.rec|2|Recorded (b.rec)\nc.rec|2|Recorded (c.rec)\n");
    EXPECT_EQ(project.Sqlite("SELECT SourceReferenceID FROM Point WHERE Name = 'after'"), std::to_string(before) + "\n");
    EXPECT_EQ(project.Sqlite("SELECT COUNT(DISTINCT SourceReferenceID) FROM Point WHERE Name LIKE '%.rec'"), "3\n");

    // The imported file was filed in the raw data folder and its reference followed it; the files
    // that failed stay where they were.
    ASSERT_EQ(filter.filed.GetSize(), 1);
    EXPECT_NE(filter.filed[0].Find("Data Files/Corvane Files/c.rec"), -1) << filter.filed[0].str();
    EXPECT_TRUE(std::filesystem::exists(filter.filed[0].str()));
    EXPECT_TRUE(std::filesystem::exists(files[0]));
    EXPECT_EQ(project.Sqlite("SELECT s.Url FROM Point p JOIN SourceReference s ON s.ExternalFileReferenceID = "
                             "p.SourceReferenceID WHERE p.Name = 'c.rec'"),
              "file:\\Data Files/Corvane Files/c.rec\n");

    // A file chosen under another name registers its source under that name.
    const std::string download = dir.file("d0001.rec");
    std::ofstream(download) << "d\n";
    RecordingImport named;
    const std::vector<std::string> display{"North pad.rec"};
    EXPECT_EQ(tFileImportDlg::ProcessFiles(named, 0, {download}, nullptr, nullptr, 0, nullptr, nullptr, &display), 1);
    EXPECT_EQ(named.log[1], "Prepare d0001.rec reporters 1 names North pad.rec");
    EXPECT_EQ(project.Sqlite("SELECT s.Description FROM Point p JOIN SourceReference s ON s.ExternalFileReferenceID = "
                             "p.SourceReferenceID WHERE p.Name = 'd0001.rec'"),
              "Recorded (North pad.rec)\n");
    ASSERT_EQ(named.filed.GetSize(), 1);
    EXPECT_EQ(std::filesystem::path(named.filed[0].str()).filename(), "North pad.rec") << "filed under its chosen name";

    // Result 1 ends the run at that file.
    RecordingImport stopping;
    stopping.results = {{"a.rec", 1}};
    tImportReporter stopped;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(stopping, 0, files, nullptr, &stopped), 0);
    EXPECT_EQ(stopping.log.back(), "Close");
    EXPECT_EQ(std::count_if(stopping.log.begin(), stopping.log.end(), [](const std::string& l) { return l.rfind("Import", 0) == 0; }), 1);
    EXPECT_EQ(stopped.Count(tImportReporter::WarningLine), 1);

    // A filter that throws still has its source closed: later rows do not carry the reference.
    RecordingImport throwing;
    throwing.thrower = "b.rec";
    EXPECT_THROW(tFileImportDlg::ProcessFiles(throwing, 0, {files[1]}, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(throwing.log.back(), "Close");
    EXPECT_EQ(TypeFlags(sftSource).DefaultLong(), before);
}

TEST(FileFilterTest, AFilterThatRaisesEndsItsRunAsFailedWithTheReasonShown)
{
    using namespace filefilter_runs_test;
    suite_testing::TempDir dir;
    ProjectFolder folder(dir.path());
    const std::string file = dir.write("b.rec", "x");
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    RecordingImport throwing;
    throwing.thrower = "b.rec";
    chooser.AnswerFile({CString(file.c_str())});
    tFileImportDlg dlg(nullptr);
    dlg.SetFilter(&throwing, 0);
    INT_PTR result = IDOK;
    EXPECT_NO_THROW(result = dlg.DoModal());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(throwing.log.back(), "Close");
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(std::string(prompter.Prompts()[0].text).find("The import stopped: broken file"), std::string::npos)
        << prompter.Prompts()[0].text.GetString();
}

namespace filefilter_runs_test {

// An export whose answers the table sets; it records what the run asked and handed it.
class ScriptedExport : public tFileExportFilter {
public:
    int count = 1, canExport = 1, noSaveDialog = 0, skips = 0, withoutFile = 1, result = 1;
    std::vector<std::string> placeholder;
    tString proposed;
    std::vector<std::string> log;

    int FilterCount() override { return count; }
    tString FilterName(unsigned i) override { return tString("Scripted " + std::to_string(i)); }
    tString CommonDialogFileFilter(unsigned i) override { return tString("Jobs " + std::to_string(i) + " (*.job)|*.job|"); }
    tString DefaultFileName() override { return proposed; }
    int CanExport() override
    {
        log.push_back("CanExport");
        return canExport;
    }
    int NoSaveDialog() override { return noSaveDialog; }
    int GetFiles(unsigned i, tArrayOfStrings& files) override
    {
        log.push_back("GetFiles " + std::to_string(i));
        files.RemoveAll();
        for (const std::string& p : placeholder) files.Add(tString(p));
        return 1;
    }
    int SkipsFileDialog(unsigned) override { return skips; }
    int ExportWithoutFile(unsigned i) override
    {
        log.push_back("ExportWithoutFile " + std::to_string(i));
        return withoutFile;
    }
    int ExportFile(unsigned i, tString file, tExportOptions* options) override
    {
        log.push_back("ExportFile " + std::to_string(i) + " " + std::filesystem::path(file.str()).filename().string() +
                      " {" + std::to_string(options->m_nSelectedOnly) + ", " + std::to_string(options->m_nReserved) + "}");
        return result;
    }
};

} // namespace filefilter_runs_test

TEST(FileFilterTest, TheExportRunAsksInOrderAndHandsTheFilterItsFile)
{
    using namespace filefilter_runs_test;
    suite_testing::TempDir dir;
    ProjectFolder folder(dir.path());
    CScriptedChooser chooser;
    CChooserScope scope{chooser};

    struct Case {
        const char* what;
        void (*script)(ScriptedExport&);
        int save; // 0: no save dialog; 1: it answers dir/Export/chosen.job; 2: it is cancelled
        int selectedOnly;
        unsigned entry;
        INT_PTR result;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"the filter refuses", [](ScriptedExport& f) { f.canExport = 0; }, 0, 0, 0, IDCANCEL, {"CanExport"}},
        {"a placeholder instead of a save dialog",
         [](ScriptedExport& f) {
             f.noSaveDialog = 1;
             f.placeholder = {"device.dc"};
         },
         0, 1, 0, IDOK, {"CanExport", "GetFiles 0", "ExportFile 0 device.dc {1, 0}"}},
        {"an empty placeholder list exports nothing", [](ScriptedExport& f) { f.noSaveDialog = 1; }, 0, 0, 0,
         IDCANCEL, {"CanExport", "GetFiles 0"}},
        {"the file dialog skipped", [](ScriptedExport& f) { f.skips = 1; f.proposed = "fixed.job"; }, 0, 0, 0, IDOK,
         {"CanExport", "ExportWithoutFile 0", "ExportFile 0 fixed.job {0, 0}"}},
        {"the file dialog skipped and refused", [](ScriptedExport& f) { f.skips = 1; f.withoutFile = 0; }, 0, 0, 0,
         IDCANCEL, {"CanExport", "ExportWithoutFile 0"}},
        {"the save dialog", [](ScriptedExport& f) { f.proposed = "north.job"; }, 1, 1, 0, IDOK,
         {"CanExport", "ExportFile 0 chosen.job {1, 0}"}},
        {"the save dialog cancelled", [](ScriptedExport&) {}, 2, 0, 0, IDCANCEL, {"CanExport"}},
        {"the filter fails", [](ScriptedExport& f) { f.result = 0; }, 1, 0, 0, IDCANCEL,
         {"CanExport", "ExportFile 0 chosen.job {0, 0}"}},
        {"entry 2 of 3", [](ScriptedExport& f) { f.count = 3; }, 1, 0, 2, IDOK,
         {"CanExport", "ExportFile 2 chosen.job {0, 0}"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedExport filter;
        k.script(filter);
        const std::size_t asked = chooser.FileChoices().size();
        if (k.save == 1) chooser.AnswerFile({CString(dir.file("Export/chosen.job").c_str())});
        if (k.save == 2) chooser.Cancel();
        tExportDlg dlg(&filter, k.entry, 0, 0, k.selectedOnly);
        EXPECT_EQ(dlg.DoModal(), k.result);
        EXPECT_EQ(filter.log, k.log);
        ASSERT_EQ(chooser.FileChoices().size(), asked + (k.save ? 1 : 0));
        EXPECT_EQ(chooser.Remaining(), 0);
        if (!k.save) continue;
        const CFileChoice& choice = chooser.FileChoices().back();
        EXPECT_FALSE(choice.open);
        EXPECT_EQ(choice.initialFolder.str(), dir.file("Export"));
        EXPECT_EQ(choice.fileName.str(), filter.proposed.str());
        EXPECT_EQ(choice.filter.str(), "Jobs " + std::to_string(k.entry) + " (*.job)|*.job|");
        EXPECT_EQ(choice.defaultExt.str(), "job");
    }

    // A filter with three entries is listed three times and every entry reaches its operations.
    ScriptedExport three;
    three.count = 3;
    three.noSaveDialog = 1;
    three.placeholder = {"p"};
    std::vector<std::string> names;
    for (unsigned i = 0; i < static_cast<unsigned>(three.FilterCount()); ++i) {
        names.push_back(three.FilterName(i).str());
        tExportDlg dlg(&three, i);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Scripted 0", "Scripted 1", "Scripted 2"}));
    EXPECT_EQ(three.log, (std::vector<std::string>{"CanExport", "GetFiles 0", "ExportFile 0 p {0, 0}", "CanExport",
                                                   "GetFiles 1", "ExportFile 1 p {0, 0}", "CanExport", "GetFiles 2",
                                                   "ExportFile 2 p {0, 0}"}));
}

namespace filefilter_runs_test {

// A subsystem that keeps the record sets an import announces to the subsystems.
class ImportListener : public tSubSystem {
public:
    ImportListener() : tSubSystem(nullptr, nullptr) {}
    int OnRegisteredMessage(long&, unsigned message, unsigned long wParam, long) override
    {
        if (message != RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent")) return 0;
        const auto* set = reinterpret_cast<const tSelectionSet*>(wParam);
        announced.push_back(set ? set->GetSize() : -1);
        return 1;
    }
    std::vector<int> announced;
};

} // namespace filefilter_runs_test

TEST(FileFilterTest, TheRecordsAnImportMadeAreAnnouncedToTheSubsystemsOnce)
{
    using namespace filefilter_runs_test;
    PlanProject project;
    suite_testing::TempDir dir;
    ProjectFolder folder(dir.path());
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    ImportListener listener;
    const std::string a = dir.write("a.rec", "a"), b = dir.write("b.rec", "b"), c = dir.write("c.rec", "c");

    // The import dialog keeps no set of its own: both files' points are announced together.
    RecordingImport filter;
    chooser.AnswerFile({CString(a.c_str()), CString(b.c_str())});
    tFileImportDlg dlg(nullptr);
    dlg.SetFilter(&filter, 0);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(listener.announced, std::vector<int>{2});

    // A caller's own set gets the records too, and only the new ones are announced.
    tSelectionSet made;
    made.Append(ttPoint, 999);
    tImportReporter report;
    RecordingImport second;
    EXPECT_EQ(tFileImportDlg::ProcessFilesAndReport(second, 0, {c}, nullptr, report, 0, nullptr, &made), 1);
    EXPECT_EQ(made.GetSize(), 2);
    EXPECT_EQ(listener.announced, (std::vector<int>{2, 1}));

    // A stopped import was rolled back: nothing is announced.
    RecordingImport throwing;
    throwing.thrower = "b.rec";
    EXPECT_EQ(tFileImportDlg::ProcessFilesAndReport(throwing, 0, {b}, nullptr, report), 0);
    EXPECT_EQ(listener.announced.size(), 2u);
}

namespace filefilter_runs_test {

std::vector<std::string>& ShownReports()
{
    static std::vector<std::string> shown;
    return shown;
}

bool RecordShownReport(const tString& file)
{
    ShownReports().push_back(file.str());
    return true;
}

// The viewer of reports for one test: it notes what it is asked to show.
struct RecordingViewer {
    RecordingViewer()
    {
        ShownReports().clear();
        tReporterBase::SetViewer(&RecordShownReport);
    }
    ~RecordingViewer() { tReporterBase::SetViewer(nullptr); }
};

// A recording import that reports a warning of each file, or writes a report of its own under the
// name the run gives a file's report.
class ReportingImport : public RecordingImport {
public:
    std::string ownReport;
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* set) override
    {
        const tImportResult result = RecordingImport::ImportFile(i, file, flags, options, progress, reporter, set);
        if (reporter) reporter->Warning("Point <b>7</b> & its code", 3, 4);
        if (!ownReport.empty()) std::ofstream(ownReport) << "the filter's own report";
        return result;
    }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace filefilter_runs_test

// Every import run keeps its report among the reports of imported files (named after its first
// file, the form the Import Reports list shows) and has it shown: the filter, the files, the records
// made and each message with its line, escaped; a run that stopped says it did not complete; a
// filter that wrote its own report under that name has that one shown, untouched.
TEST(FileFilterTest, AnImportRunKeepsItsReportAndShowsIt)
{
    using namespace filefilter_runs_test;
    PlanProject project;
    suite_testing::TempDir dir;
    ProjectFolder folder(dir.path());
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    RecordingViewer viewer;
    const std::string a = dir.write("a.rec", "a"), b = dir.write("b.rec", "b"), c = dir.write("c.job", "c");

    ReportingImport filter;
    chooser.AnswerFile({CString(a.c_str())});
    tFileImportDlg dlg(nullptr);
    dlg.SetFilter(&filter, 0);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::string report = dir.file("Reports/19/a(rpt)(rec).html");
    ASSERT_TRUE(std::filesystem::is_regular_file(report));
    EXPECT_EQ(ShownReports(), std::vector<std::string>{report});
    const std::string html = ReadAll(report);
    for (const std::string& wanted : {std::string("<th>Filter</th><td>Recorder</td>"), "<th>File</th><td>" + a + "</td>",
                                      std::string("<th>Records made</th><td class=\"n\">1</td>"),
                                      std::string("<tr><td>Point</td><td class=\"n\">1</td></tr>"),
                                      std::string("<th>Warnings</th><td class=\"n\">1</td>"), std::string("The import completed."),
                                      std::string("<tr><td>Warning</td><td>Point &lt;b&gt;7&lt;/b&gt; &amp; its code</td>"
                                                  "<td class=\"n\">3</td><td class=\"n\">4</td></tr>")})
        EXPECT_NE(html.find(wanted), std::string::npos) << wanted << "\n" << html;
    EXPECT_EQ(prompter.Prompts().size(), 1u) << "the message is also put before the user";

    // A run that stops.
    ReportingImport throwing;
    throwing.thrower = "b.rec";
    tImportReporter stopped;
    EXPECT_EQ(tFileImportDlg::ProcessFilesAndReport(throwing, 0, {b}, nullptr, stopped), 0);
    const std::string stoppedReport = dir.file("Reports/19/b(rpt)(rec).html");
    ASSERT_EQ(ShownReports().size(), 2u);
    EXPECT_EQ(ShownReports().back(), stoppedReport);
    const std::string stoppedHtml = ReadAll(stoppedReport);
    EXPECT_NE(stoppedHtml.find("The import did not complete."), std::string::npos) << stoppedHtml;
    EXPECT_NE(stoppedHtml.find("The import stopped: broken file"), std::string::npos) << stoppedHtml;
    EXPECT_EQ(stoppedHtml.find("Records made"), std::string::npos) << "what a stopped run made was rolled back";

    // A filter with a report of its own.
    ReportingImport own;
    own.ownReport = dir.file("Reports/19/c(rpt)(job).html");
    std::filesystem::create_directories(dir.file("Reports/19"));
    tImportReporter ownReporter;
    EXPECT_EQ(tFileImportDlg::ProcessFilesAndReport(own, 0, {c}, nullptr, ownReporter), 1);
    ASSERT_EQ(ShownReports().size(), 3u);
    EXPECT_EQ(ShownReports().back(), own.ownReport);
    EXPECT_EQ(ReadAll(own.ownReport), "the filter's own report");
}

// Imports from the field device: the data collector filter that downloads its jobs, and the
// download filter that hands every downloaded file to the filter of its kind. The device is the
// scripted device connection component of testing/, which answers files put in the project's
// check-in folder; the filters of formats this library does not import are recording doubles set
// through the download seams.
#include "DCWriterTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tProjCfg.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tDCFromOVImportFilter.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDownloadImportFilter.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"
#include "base/converter/Converters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace download_import_test {

namespace fs = std::filesystem;

std::string Name(const tString& path) { return fs::path(path.str()).filename().string(); }

// A filter of a format this library does not import: notes every call it gets in the shared log.
class RecordingFilter : public tRawConverterImportFilter {
public:
    RecordingFilter(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    tString FilterName(unsigned) override { return tString(name_); }
    tImportResult ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&, tFileImportProgress*,
                             tImportReporter*, tSelectionSet*) override
    {
        log_->push_back(name_ + " import " + Name(file) + (format_ >= 0 ? " format " + std::to_string(format_) : ""));
        return 0;
    }
    void MoveCopyImportedFile(tString& file, tImportReporter*) override { log_->push_back(name_ + " file " + Name(file)); }
    int PrepareFiles(tArrayOfStrings& files, int check, std::vector<tImportReporter*>& reporters,
                     tArrayOfStrings&) override
    {
        std::string line = name_ + " prepare " + std::to_string(check);
        for (int k = 0; k < files.GetSize(); ++k) line += " " + Name(files[k]);
        line += " reporters " + std::to_string(reporters.size());
        for (std::size_t k = 0; k < reporters.size(); ++k) {
            const tImportReporter* r = reporters[k];
            line += r == nullptr ? " -" : " " + r->InternalName();
        }
        log_->push_back(line);
        return 1;
    }
    tSourceType GetSourceType() override { return stDigitalLevel; }
    tString GetFileType() override { return tString(name_); }
    void SetRawFormat(int format) override { format_ = format; }

private:
    std::string name_;
    std::vector<std::string>* log_;
    int format_ = -1;
};

class DownloadImportTest : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCRawDataSeams::Get().newRawDataImportFilter = nullptr;
        tDownloadSeams::Get() = tDownloadSeams();
        tProjectionModifier::Reset();
        tDesktop::Client(&project.Master());
        // The project the desktop has open, whose check-in folder the device fills.
        tOSDirectory::SetCurrentProject(tString(project.Folder()));
        ASSERT_FALSE(Checkin().empty());
    }
    void TearDown() override
    {
        tDownloadSeams::Get() = tDownloadSeams();
        tOSDirectory::SetCurrentProject(tString());
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    // Every format this library does not import goes to a recording double.
    void RecordOtherFormats()
    {
        tDownloadSeams& seams = tDownloadSeams::Get();
        seams.newReceiverDataFilter = [this] { return new RecordingFilter("receiver", &log); };
        seams.newKestrumFilter = [this] { return new RecordingFilter("kestrum", &log); };
        seams.newLevelFilter = [this] { return new RecordingFilter("level", &log); };
        seams.newM5Filter = [this] { return new RecordingFilter("m5", &log); };
        seams.newM5GPSFilter = [this] { return new RecordingFilter("m5gps", &log); };
        seams.newRawConverterFilter = [this] { return new RecordingFilter("raw", &log); };
    }
    std::string Checkin() const { return tOSDirectory::CurrentProjectSubDir("Checkin").str(); }
    std::string RawFolder() const { return project.Folder() + "/Data Files/Corvane Files"; }
    // A downloaded file: put in the check-in folder, as the device connection component does, and
    // listed with its kind.
    std::string Download(suite_testing::FakeDravel& device, const std::string& name, int kind, const std::string& bytes)
    {
        const std::string path = Checkin() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        device.script().downloads.emplace_back(kind, path);
        return path;
    }
    static std::string Job(const std::string& extra)
    {
        std::ifstream in(dcimport_testing::Fixture("reader_sdr33.sdr"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str() + extra;
    }
    static std::vector<std::string> Names(const tArrayOfStrings& files)
    {
        std::vector<std::string> out;
        for (int k = 0; k < files.GetSize(); ++k) out.push_back(Name(files[k]));
        return out;
    }

    std::vector<std::string> log;
};

} // namespace download_import_test

using download_import_test::DownloadImportTest;

// A job naming two raw files, those files, a level file, raw total-station files of kinds 9 and 7,
// an M5 GPS job, an associated file and a file of a kind above 10: the list leaves out the job's
// raw files and the associated file; the run hands each file to the filter of its kind and files
// the job with its rows from the check-in folder in the raw data folder.
TEST_F(DownloadImportTest, ADownloadImportedFileByFileByKind)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    RecordOtherFormats();
    tProjCfg::Put("Data Dictionary", "DDFName", "codes.ddf");
    suite_testing::FakeDravel device;
    const std::string job = Download(device, "job1.sdr", 0, Job("72NMRAW1            \r\n72NMraw2            \r\n"));
    Download(device, "raw1.dat", 1, "raw one");
    Download(device, "RAW2.DAT", 1, "raw two");
    Download(device, "site.lvl", 6, "level");
    Download(device, "ts9.raw", 9, "raw format 2");
    Download(device, "ts7.raw", 7, "raw format 0");
    Download(device, "gps.m5", 5, "m5 gps");
    Download(device, "job1.eph", tDownloadFileList::kAssociated, "ephemeris");
    Download(device, "odd.x", 12, "not a job");

    tDownloadImportFilter filter;
    tArrayOfStrings files;
    files.Add(tString("left over"));
    ASSERT_EQ(filter.GetFiles(0, files), 1);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"job1.sdr", "site.lvl", "ts9.raw", "ts7.raw", "gps.m5", "odd.x"}));
    EXPECT_TRUE(prompter.Prompts().empty()) << "a dictionary is set: no question";

    // The framework's run over the list.
    std::vector<std::string> paths;
    for (int k = 0; k < files.GetSize(); ++k) paths.push_back(files[k].str());
    tImportReporter reporter;
    reporter.InternalName("run");
    tSelectionSet made;
    const std::string pointsBefore = Sql("SELECT COUNT(*) FROM Point;");
    tFileImportDlg::ProcessFiles(filter, 0, paths, nullptr, &reporter, 0, nullptr, &made);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "raw prepare 0 ts9.raw ts7.raw reporters 2 run run",
                       "level prepare 0 site.lvl reporters 1 run",
                       "m5 prepare 0 gps.m5 reporters 1 run",
                       "level import site.lvl",
                       "raw import ts9.raw format 2",
                       "raw import ts7.raw format 0",
                       "m5gps import gps.m5",
                       "level file site.lvl",
                       "raw file ts9.raw",
                       "raw file ts7.raw",
                       "m5gps file gps.m5",
                   }))
        << reporter.Text();
    // The job's rows, in its selection set, under a source reference that followed the job from
    // the check-in folder into the raw data folder.
    EXPECT_NE(Sql("SELECT COUNT(*) FROM Point;"), pointsBefore);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = 'P8';"), "1\n");
    EXPECT_EQ(Sql("SELECT Url FROM SourceReference WHERE Type = 1;"), "file:\\Data Files/Corvane Files/job1.sdr\n");
    EXPECT_TRUE(std::filesystem::exists(RawFolder() + "/job1.sdr"));
    EXPECT_FALSE(std::filesystem::exists(job)) << "moved out of the check-in folder";
    ASSERT_EQ(filter.dcFilter.dcFiles.size(), 1u);
    EXPECT_EQ(filter.dcFilter.dcFiles[0].rawFiles.size(), 2u);
    // The file of a kind above 10 went to the data collector filter, which could not read it.
    bool oddFailed = false;
    for (const auto& l : reporter.Lines())
        if (l.kind == tImportReporter::ErrorLine && l.text.find("odd.x") != std::string::npos) oddFailed = true;
    EXPECT_TRUE(oddFailed) << reporter.Text();
    EXPECT_TRUE(std::filesystem::exists(Checkin() + "/odd.x"));

    // The file comes from the call, matched without regard to case.
    log.clear();
    tString upper(Checkin() + "/TS9.RAW");
    tFileImportFilterOptions options;
    EXPECT_EQ(filter.ImportFile(0, upper, 0, options, nullptr, &reporter, nullptr), 0);
    EXPECT_EQ(filter.FileKind(tString(Checkin() + "/Gps.M5")), 5);
    EXPECT_EQ(filter.FileKind(tString(Checkin() + "/elsewhere.sdr")), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"raw import TS9.RAW format 2"}));
}

// Files are offered to their filters by groups, in a fixed order of the filters, each with the
// reporters of its files; the caller's list stays as it was.
TEST_F(DownloadImportTest, PrepareFilesOffersEachGroupToItsFilter)
{
    RecordOtherFormats();
    tDownloadImportFilter filter;
    const struct {
        const char* name;
        int kind;
    } downloaded[] = {{"m5.job", 4},  {"a.dat", 1},  {"k2.job", 2}, {"lv.lvl", 6},  {"r10.raw", 10},
                      {"k3.job", 3}, {"g.m5", 5},   {"r8.raw", 8}, {"x.bin", 11}, {"job.sdr", 0}};
    for (const auto& d : downloaded) filter.downloadList.Add(tString(std::string("/dl/") + d.name), d.kind);

    tArrayOfStrings files, names;
    std::vector<tImportReporter> reporters(std::size(downloaded) + 1);
    std::vector<tImportReporter*> pointers;
    for (const auto& d : downloaded) files.Add(tString(std::string("/dl/") + d.name));
    files.Add(tString("/dl/never-downloaded.sdr"));
    for (std::size_t k = 0; k < reporters.size(); ++k) {
        reporters[k].InternalName("r" + std::to_string(k));
        pointers.push_back(&reporters[k]);
    }
    const std::vector<std::string> before = Names(files);
    EXPECT_EQ(filter.PrepareFiles(files, 1, pointers, names), 1);
    EXPECT_EQ(Names(files), before);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "receiver prepare 1 a.dat reporters 1 r1",
                       "kestrum prepare 1 k2.job k3.job reporters 2 r2 r5",
                       "raw prepare 1 r10.raw r8.raw reporters 2 r4 r7",
                       "level prepare 1 lv.lvl reporters 1 r3",
                       "m5 prepare 1 m5.job g.m5 reporters 2 r0 r6",
                   }));

    // An empty list is offered to no filter.
    log.clear();
    tArrayOfStrings none;
    std::vector<tImportReporter*> noReporters;
    EXPECT_EQ(filter.PrepareFiles(none, 1, noReporters, names), 1);
    EXPECT_TRUE(log.empty());
}

// No component, no device, a Cancel at the attribute question.
TEST_F(DownloadImportTest, FailedDownloadsAndTheAttributeQuestion)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const auto unchanged = [](tArrayOfStrings& files) {
        files.RemoveAll();
        files.Add(tString("mine.sdr"));
    };
    tDownloadImportFilter download;
    tDCFromOVImportFilter fromDevice;
    tArrayOfStrings files;
    {
        // No component at all.
        ComClassTable::HideClass(tDravel::ProgID());
        unchanged(files);
        EXPECT_EQ(download.GetFiles(0, files), 0);
        EXPECT_EQ(Names(files), std::vector<std::string>{"mine.sdr"});
        EXPECT_EQ(fromDevice.GetFiles(0, files), 0);
        EXPECT_EQ(Names(files), std::vector<std::string>{"mine.sdr"});
        ComClassTable::RestoreClass(tDravel::ProgID());
    }
    {
        // The component, but no device.
        suite_testing::FakeDravel device;
        device.script().connected = false;
        EXPECT_EQ(download.GetFiles(0, files), 0);
        EXPECT_EQ(Names(files), std::vector<std::string>{"mine.sdr"});
        EXPECT_EQ(fromDevice.GetFiles(0, files), 0);
        EXPECT_EQ(Names(files), std::vector<std::string>{"mine.sdr"});
    }
    ASSERT_EQ(prompter.Prompts().size(), 4u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text), "The device connection component is not installed.");
    EXPECT_EQ(std::string(prompter.Prompts()[1].text), "The device connection component is not installed.");
    EXPECT_EQ(std::string(prompter.Prompts()[2].text), "No field device is connected.");
    EXPECT_EQ(std::string(prompter.Prompts()[3].text), "No field device is connected.");

    // A job with attributes and no data dictionary: the user cancels. The download filter answers
    // 0 with the list refilled; the job filter answers 0 too.
    suite_testing::FakeDravel device;
    Download(device, "attr.sdr", 0, Job("87NMFence\r\n"));
    Download(device, "side.eph", tDownloadFileList::kAssociated, "e");
    prompter.Answer(IDCANCEL);
    EXPECT_EQ(download.GetFiles(0, files), 0);
    EXPECT_EQ(Names(files), std::vector<std::string>{"attr.sdr"});
    prompter.Answer(IDCANCEL);
    EXPECT_EQ(fromDevice.GetFiles(0, files), 0);
    prompter.Answer(IDOK);
    EXPECT_EQ(fromDevice.GetFiles(0, files), 1);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"attr.sdr", "side.eph"}));
    EXPECT_EQ(prompter.Prompts().size(), 7u);
    EXPECT_EQ(prompter.Remaining(), 0);

    // A download that brings nothing asks nothing and goes on.
    device.script().downloads.clear();
    EXPECT_EQ(fromDevice.GetFiles(0, files), 1);
    EXPECT_EQ(download.GetFiles(0, files), 1);
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_EQ(prompter.Prompts().size(), 7u);
}

// The job filter of the device: its texts and entry, and PrepareFiles dropping what it does not
// recognise whatever the check value.
TEST_F(DownloadImportTest, TheJobFilterOfTheDevice)
{
    std::unique_ptr<tFileImportFilter> made(tDCFromOVImportFilter::Create());
    auto* filter = dynamic_cast<tDCFromOVImportFilter*>(made.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->variant, 0);
    EXPECT_EQ(filter->FilterName(0), tString(LoadStr(50331)));
    EXPECT_FALSE(filter->FilterName(0).IsEmpty());
    EXPECT_EQ(filter->FilterDescription(0), tString(LoadStr(50332)));
    EXPECT_EQ(filter->CommonDialogFileFilter(0), tString(LoadStr(604)));
    EXPECT_EQ(filter->FetchesOwnFiles(), 1);
    EXPECT_EQ(filter->ImportFlagA() + filter->ImportFlagB(), 2);

    tDownloadImportFilter download;
    EXPECT_EQ(download.dcFilter.variant, 0);
    EXPECT_EQ(download.FetchesOwnFiles(), 1);
    EXPECT_FALSE(download.FilterName(0).IsEmpty());
    EXPECT_EQ(download.FilterDescription(0), tString(LoadStr(50353)));

    const std::string job = Checkin() + "/good.sdr", bad = Checkin() + "/bad.sdr";
    std::ofstream(job, std::ios::binary) << Job("");
    std::ofstream(bad, std::ios::binary) << "not a job\r\n";
    for (int check : {0, 1}) {
        tArrayOfStrings files, names;
        files.Add(tString(bad));
        files.Add(tString(job));
        std::vector<tImportReporter*> reporters;
        EXPECT_EQ(filter->PrepareFiles(files, check, reporters, names), 1);
        EXPECT_EQ(Names(files), std::vector<std::string>{"good.sdr"}) << check;
    }
}

// Until their subsystems fill the seams, the files of other formats fail by name, never succeed.
TEST_F(DownloadImportTest, FormatsWithoutAnImportFailByName)
{
    tDownloadImportFilter filter;
    const struct {
        const char* name;
        int kind;
    } files[] = {{"a.dat", 1}, {"k.job", 2}, {"k3.job", 3}, {"m.job", 4}, {"g.m5", 5},
                 {"l.lvl", 6}, {"r7.raw", 7}, {"r10.raw", 10}};
    for (const auto& f : files) filter.downloadList.Add(tString(std::string("/dl/") + f.name), f.kind);
    for (const auto& f : files) {
        tImportReporter reporter;
        tString path(std::string("/dl/") + f.name);
        tFileImportFilterOptions options;
        EXPECT_EQ(filter.ImportFile(0, path, 0, options, nullptr, &reporter, nullptr), 2) << f.name;
        ASSERT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << f.name;
        EXPECT_NE(reporter.Lines()[0].text.find(path.str()), std::string::npos) << reporter.Text();
        EXPECT_FALSE(filter.GetFileType().IsEmpty()) << f.name;
    }
}

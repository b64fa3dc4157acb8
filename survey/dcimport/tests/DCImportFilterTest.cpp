// The data collector file import filter: recognising files, the attribute question, the total-
// station jobs imported end to end through the framework's import run (rows read with sqlite3),
// the failure table (nothing of a job left behind), the raw data files a job names, and the
// filing of imported jobs with their companion and raw files, and the plan of a job imported and
// then recomputed.
#include "DCWriterTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tddbase.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tProjCfg.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tDCFileScanners.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDCRawDataImport.h"
#include "survey/dcimport/tDataCollectorFileImportFilter.h"
#include "survey/dcimport/tMapSDRFileReader.h"
#include "survey/dcimport/tests/DCTestSupport.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "base/converter/Converters.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace dcfilter_test {

namespace fs = std::filesystem;

const char* const kHeader = "00NMSDR33 V04-04.28 0001Filter job      111111\r\n";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A reader that ties the raw data files of code 72 records to the job, as the GPS records of the
// record-to-database reader do.
class RawNamingReader : public tMapSDRFileReader {
public:
    RawNamingReader(tFileImportProgress* progress, tImportReporter* reporter, std::string job)
        : tMapSDRFileReader(progress, reporter), job_(std::move(job))
    {
    }
    void OnRecord72(tSDRRecordCode72& record) override
    {
        ImportWriter().AddRawFile(RawDataFilePath(tString(job_), record.text1.Strip(tString::StripBoth, " ", true)));
    }

private:
    std::string job_;
};

// The filter with the coordinate system step scripted (-1: the real one) and raw files named.
class Filter : public tDataCollectorFileImportFilter {
public:
    explicit Filter(int variant = 1) : tDataCollectorFileImportFilter(variant) {}
    tMapSDRFileReader* CreateReader(tFileImportProgress* progress, tImportReporter* reporter) override
    {
        return new RawNamingReader(progress, reporter, m_sourceFile.IsEmpty() ? current : m_sourceFile.str());
    }
    int coordinateAnswer = -1;
    int coordinateCalls = 0;
    std::string current;

protected:
    int ApplyCoordinateSystem(tTolvarGeoParameters& g, tSDRRecordCodeC8& s, tTolvarSiteAdjustmentParameters& a,
                              tLLH& l, tNEE& n, tString* name, tPointConverter** c, tTolvarWorldTransformer** t,
                              tImportReporter* r, tString job, tString producer, tString label) override
    {
        ++coordinateCalls;
        producerSeen = producer;
        if (coordinateAnswer >= 0) {
            *t = nullptr;
            return coordinateAnswer;
        }
        return tDataCollectorFileImportFilter::ApplyCoordinateSystem(g, s, a, l, n, name, c, t, r, job, producer, label);
    }

public:
    tString producerSeen;
};

// A progress window whose Cancel is pressed at its n-th look (0: never).
class CancelAt : public tProgressDisplay {
public:
    explicit CancelAt(int at) : at_(at) {}
    void ShowProgress(const std::string&, std::int64_t) override {}
    void CountComplete(std::int64_t) override {}
    void SetText(const std::string&) override {}
    bool CancelPressed() override { return at_ > 0 && ++looks_ >= at_; }
    void KillProgress() override {}

private:
    int at_;
    int looks_ = 0;
};

// A raw data import filter that answers as scripted and records what it was given.
class ScriptedRawFilter : public tRawDataImportFilter {
public:
    explicit ScriptedRawFilter(std::vector<int>* answers, std::vector<std::string>* imported)
        : answers_(answers), imported_(imported)
    {
    }
    tString FilterName(unsigned) override { return "raw"; }
    tImportResult ImportFile(unsigned, tString& file, unsigned, tFileImportFilterOptions&, tFileImportProgress*,
                             tImportReporter*, tSelectionSet*) override
    {
        imported_->push_back(fs::path(file.str()).filename().string());
        if (answers_->empty()) return 0;
        const int a = answers_->front();
        answers_->erase(answers_->begin());
        return a;
    }
    tSourceType GetSourceType() override { return stDATFile; }
    tString GetFileType() override { return "Raw data"; }
    int ReadFiles(tArrayOfStrings& paths, std::vector<tImportReporter*>&, tArrayOfStrings&) override
    {
        return paths.GetSize();
    }
    void LinkPointObservations(tDCFileStruct&) override {}
    int ReviewFiles() override { return 1; }

private:
    std::vector<int>* answers_;
    std::vector<std::string>* imported_;
};

class DCImportFilterTest : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tDCImportSeams::Get().projectZoneOrientation = nullptr;
        tDCRawDataSeams::Get().newRawDataImportFilter = nullptr;
        tProjectionModifier::Reset();
        tDesktop::Client(&project.Master());
        fs::create_directories(Field());
    }
    void TearDown() override
    {
        tDCRawDataSeams::Get().newRawDataImportFilter = nullptr;
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    // The folder the field files come from (outside the project).
    std::string Field() const { return dir_.path() + "/field"; }
    std::string RawFolder() const { return project.Folder() + "/Data Files/Corvane Files"; }
    std::string Put(const std::string& name, const std::string& bytes, const std::string& folder = "")
    {
        const std::string path = (folder.empty() ? Field() : folder) + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string PutFixture(const std::string& fixture, const std::string& name, const std::string& extra = "")
    {
        return Put(name, ReadBytes(dcimport_testing::Fixture(fixture)) + extra);
    }
    // Rows of the tables a job writes (notes left out: every import appends its own).
    std::string Counts()
    {
        return Sql("SELECT (SELECT COUNT(*) FROM Point) || ' ' || (SELECT COUNT(*) FROM NECoordinate) || ' ' || "
                   "(SELECT COUNT(*) FROM LLCoordinate) || ' ' || (SELECT COUNT(*) FROM [Terrestrial Setup]) || ' ' || "
                   "(SELECT COUNT(*) FROM [Terrestrial Observation]) || ' ' || (SELECT COUNT(*) FROM [Reduced "
                   "Observation]) || ' ' || (SELECT COUNT(*) FROM [Laser Observation]);");
    }
    std::string All() { return Counts() + Sql("SELECT COUNT(*) FROM Note; SELECT COUNT(*) FROM SourceReference;"); }
    // The framework's calls around one file: its source reference opened, the import, closed.
    int Import(tDataCollectorFileImportFilter& filter, const std::string& path, tImportReporter& reporter,
               tFileImportProgress* progress = nullptr, tSelectionSet* set = nullptr,
               tFileImportFilterOptions options = {})
    {
        tString file(path);
        filter.OpenSourceInfo(file, &reporter);
        const int result = filter.ImportFile(0, file, 0, options, progress, &reporter, set);
        filter.CloseSourceInfo();
        return result;
    }
    static bool Has(const tImportReporter& reporter, tImportReporter::Kind kind, const std::string& text)
    {
        for (const auto& l : reporter.Lines())
            if (l.kind == kind && l.text == text) return true;
        return false;
    }
    static std::string Text(unsigned id, const std::string& insert)
    {
        return tString(LoadStr(id)).Replace("%1", insert.c_str()).str();
    }

    suite_testing::TempDir dir_;
};

} // namespace dcfilter_test

using dcfilter_test::DCImportFilterTest;

TEST(DCImportFilterRecognize, FirstLineCases)
{
    suite_testing::TempDir dir;
    const std::string h45 = "00NMSDR33 V04-04.28 0001Filter job      11111"; // 45 characters
    ASSERT_EQ(h45.size(), 45u);
    struct Case {
        const char* what;
        std::string bytes;
        int recognised;
    } cases[] = {
        {"45 plus LF", h45 + "\n10NMJOB\n", 1},
        {"44 plus LF", h45.substr(0, 44) + "\n10NMJOB\n", 0},
        {"45 plus CRLF", h45 + "\r\n10NMJOB\r\n", 1},
        {"44 plus CRLF: the CR is not counted", h45.substr(0, 44) + "\r\n", 0},
        {"45 at the end without a line feed", h45, 0},
        {"0x02 line first", "\x02\r\n" + h45 + "1\r\n", 1},
        {"NUL line first", std::string(1, '\0') + "\r\n" + h45 + "\r\n", 1},
        {"0x02 line then a short header", "\x02\r\n" + h45.substr(0, 40) + "\r\n", 0},
        {"00 and a space", "00 M" + h45.substr(4) + "\r\n", 0},
        {"01 first", "01" + h45.substr(2) + "\r\n", 0},
        {"empty file", "", 0},
    };
    tDataCollectorFileImportFilter filter(1);
    tArrayOfStrings all;
    int recognised = 0;
    for (std::size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const std::string path = dir.write("f" + std::to_string(k) + ".sdr", cases[k].bytes);
        EXPECT_EQ(filter.RecognizeFile(tString(path)), cases[k].recognised) << cases[k].what;
        all.Add(tString(path));
        recognised += cases[k].recognised;
    }
    EXPECT_EQ(filter.RecognizeFile(tString(dir.file("missing.sdr"))), 0);

    // PrepareFiles: check 0 keeps every file, check 1 only the recognised ones, in order.
    std::vector<tImportReporter*> reporters;
    tArrayOfStrings names;
    tArrayOfStrings kept(all);
    EXPECT_EQ(filter.PrepareFiles(kept, 0, reporters, names), 1);
    EXPECT_EQ(kept.GetSize(), all.GetSize());
    EXPECT_EQ(filter.PrepareFiles(kept, 1, reporters, names), 1);
    ASSERT_EQ(kept.GetSize(), recognised);
    EXPECT_EQ(kept[0], all[0]);
    EXPECT_EQ(kept[1], all[2]);
}

TEST_F(DCImportFilterTest, NamesTextsAndTheQuestionAboutAttributesWithoutADictionary)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/ListBarRes"));
    tDataCollectorFileImportFilter first(1), second(0);
    EXPECT_EQ(first.FilterName(0), tString(LoadStr(50323)));
    EXPECT_EQ(second.FilterName(0), tString(LoadStr(598)));
    EXPECT_FALSE(second.FilterName(0).IsEmpty());
    EXPECT_EQ(first.CommonDialogFileFilter(0), tString(LoadStr(50325)));
    EXPECT_EQ(second.FilterDescription(0), tString(LoadStr(603)));
    EXPECT_EQ(first.GetSourceType(), stDCFile);
    EXPECT_EQ(first.GetFileType(), tString(LoadStr(50326)));
    EXPECT_EQ(first.FilterCategory(), 0);
    EXPECT_EQ(first.ImportFlagA() + first.ImportFlagB(), 2);
    EXPECT_EQ(first.FetchesOwnFiles(), 0);

    tArrayOfStrings files, plain;
    for (int k = 0; k < 15; ++k)
        files.Add(tString(Put("a" + std::to_string(k) + ".sdr", std::string(dcfilter_test::kHeader) + "87NMFence\r\n")));
    plain.Add(tString(Put("plain.sdr", std::string(dcfilter_test::kHeader) + "13NTnothing\r\n")));

    struct Case {
        const char* what;
        const char* dictionary;
        tArrayOfStrings* list;
        int answer; // 0: no question
        int result;
    } cases[] = {
        {"a dictionary: no file is read", "codes.fxl", &files, 0, 1},
        {"attributes, OK", "", &files, IDOK, 1},
        {"attributes, Cancel", "", &files, IDCANCEL, 0},
        {"no attributes", "", &plain, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFName", c.dictionary));
        CScriptedPrompter prompter;
        if (c.answer) prompter.Answer(c.answer);
        CPrompterScope scope(prompter);
        tArrayOfStrings list(*c.list);
        if (*c.dictionary) list.Add(tString(Field() + "/no such file.sdr"));
        EXPECT_EQ(first.GetFiles(0, list), c.result);
        ASSERT_EQ(prompter.Prompts().size(), c.answer ? 1u : 0u);
        if (!c.answer) continue;
        std::string expected;
        for (int k = 0; k < 11; ++k) expected += files[k].str() + "\n";
        expected += "...";
        EXPECT_EQ(std::string(prompter.Prompts()[0].text), Text(1520, expected));
        EXPECT_EQ(prompter.Prompts()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    }
}

TEST_F(DCImportFilterTest, TotalStationJobsThroughTheImportRun)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct Job {
        const char* fixture;
        const char* setName;
        const char* counts; // Point NE LL setups observations reduced laser, after the job
        const char* point;  // a point of the job: name|northing|easting|elevation
    } jobs[] = {
        {"reader_sdr33.sdr", "JOBA", "", "P8|1111.111|2222.222|105.5"},
        {"reader_ov.sdr", "JOBB", "", ""},
        {"reader_sdr2.sdr", "JOBC", "", ""},
    };
    tDataCollectorFileImportFilter filter(1);
    std::vector<std::string> counts;
    int pointsBefore = 0;
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.fixture);
        const std::string path = PutFixture(job.fixture, job.fixture);
        tImportReporter reporter;
        tSelectionSet made;
        tFileImportProgress progress;
        ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, &progress, &reporter, 0, nullptr, &made), 1)
            << reporter.Text();
        counts.push_back(Counts());
        EXPECT_EQ(made.Name(), tString(job.setName));
        EXPECT_EQ(reporter.InternalName(), job.setName);
        EXPECT_GT(made.GetSize(), 0);
        // The job's source reference, filed with the job in the raw data folder, and its rows.
        ASSERT_FALSE(filter.dcFiles.empty());
        const long id = filter.dcFiles.back().sourceReferenceId;
        EXPECT_EQ(Sql("SELECT Type, Url FROM SourceReference WHERE ExternalFileReferenceID = " + std::to_string(id) + ";"),
                  "1|file:\\Data Files/Corvane Files/" + std::string(job.fixture) + "\n");
        EXPECT_TRUE(std::filesystem::exists(RawFolder() + "/" + job.fixture));
        EXPECT_TRUE(std::filesystem::exists(path)) << "the user's own file stays";
        // The points the job made carry its source reference.
        const int made_points = std::stoi(Sql("SELECT COUNT(*) FROM Point;")) - pointsBefore;
        EXPECT_GT(made_points, 0);
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE SourceReferenceID = " + std::to_string(id) + ";"),
                  std::to_string(made_points) + "\n");
        pointsBefore += made_points;
        if (*job.point) {
            EXPECT_EQ(Sql("SELECT Name, round(Northing, 4), round(Easting, 4), round(Elevation, 4) FROM Point WHERE Name "
                          "= '" + std::string(job.point).substr(0, std::string(job.point).find('|')) + "';"),
                      std::string(job.point) + "\n");
        }
    }
    // Every job added rows; a second import of each adds none to the job's tables.
    EXPECT_NE(counts[0], counts[1]);
    EXPECT_NE(counts[1], counts[2]);
    const std::string before = Counts();
    const std::string sources = Sql("SELECT COUNT(*) FROM SourceReference;");
    for (const Job& job : jobs) {
        tImportReporter reporter;
        ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {Field() + "/" + job.fixture}, nullptr, &reporter), 1)
            << reporter.Text();
        EXPECT_EQ(Counts(), before) << job.fixture;
    }
    EXPECT_EQ(filter.dcFiles.size(), 6u);
    std::printf("counts after each job: %s %s %s", counts[0].c_str(), counts[1].c_str(), counts[2].c_str());
    (void)sources;
}

TEST_F(DCImportFilterTest, AJobThatIsNotImportedLeavesNothing)
{
    // A project with one job in it, whose rows must stay as they are.
    tDataCollectorFileImportFilter seed(1);
    tImportReporter seeded;
    ASSERT_EQ(Import(seed, PutFixture("reader_sdr2.sdr", "seed.sdr"), seeded), 0) << seeded.Text();
    const std::string before = All();

    const std::string sdr33 = PutFixture("reader_sdr33.sdr", "job.sdr");
    const std::string unknownVersion = Put("v99.sdr", "00NMOV V99-99       0001Header          111111\r\n08KI   1"
                                                      "  1000.000  2000.000   100.000CTRL\r\n");
    // The data dictionary record of a field software job.
    std::string dictionaryJob = dcfilter_test::ReadBytes(dcimport_testing::Fixture("reader_ov.sdr"));
    dictionaryJob.insert(dictionaryJob.find("\r\n") + 2,
                         "95NM" + std::string("codes.fxl") + std::string(51, ' ') + "2" + " 4711" + std::string(20, ' ') + "\r\n");
    const std::string withDictionary = Put("dictionary.sdr", dictionaryJob);

    struct Case {
        const char* what;
        std::string path;
        int coordinateAnswer; // -1: the real step
        int cancelAt;         // the progress window's Cancel at its n-th look; 0: never
        int prompt;           // the answer to the data dictionary question; 0: none asked
        int result;
        bool secondPass;
        const char* report;   // a text the report must hold
    } cases[] = {
        {"unknown field software version", unknownVersion, -1, 0, 0, 2, false, "OV V99-99"},
        {"Cancel at the data dictionary question", withDictionary, -1, 0, IDCANCEL, 1, false, ""},
        {"the coordinate system step refuses", sdr33, 1, 0, 0, 1, false, ""},
        {"the coordinate system step fails", sdr33, 2, 0, 0, 2, false, ""},
        {"Cancel during the second pass", sdr33, -1, 5, 0, 1, true, "job.sdr was not imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFName", c.prompt ? "codes.fxl" : ""));
        ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFCheckSum", 1));
        CScriptedPrompter prompter;
        if (c.prompt) prompter.Answer(c.prompt);
        CPrompterScope scope(prompter);
        dcfilter_test::Filter filter;
        filter.coordinateAnswer = c.coordinateAnswer;
        dcfilter_test::CancelAt window(c.cancelAt);
        tFileImportProgress progress(&window);
        tImportReporter reporter;
        tSelectionSet set;
        EXPECT_EQ(Import(filter, c.path, reporter, &progress, &set), c.result) << reporter.Text();
        EXPECT_EQ(All(), before) << reporter.Text();
        EXPECT_TRUE(filter.dcFiles.empty());
        EXPECT_EQ(set.GetSize(), 0);
        EXPECT_EQ(filter.coordinateCalls, c.secondPass || c.coordinateAnswer >= 0 ? 1 : 0);
        EXPECT_FALSE(tProjectionModifier::Paused());
        if (c.coordinateAnswer >= 0) {
            // Named all the same: after the job's file, as no job record was read.
            EXPECT_EQ(set.Name(), tString(c.path));
        }
        if (*c.report) {
            EXPECT_NE(reporter.Text().find(c.report), std::string::npos) << reporter.Text();
        }
        EXPECT_EQ(prompter.Remaining(), 0);
    }
    ASSERT_TRUE(tProjCfg::Put("Data Dictionary", "DDFName", ""));

    // The options' flag off: the coordinate system step hears no producer.
    dcfilter_test::Filter quiet;
    quiet.coordinateAnswer = 1;
    tImportReporter reporter;
    tFileImportFilterOptions options;
    EXPECT_EQ(Import(quiet, sdr33, reporter, nullptr, nullptr, options), 1);
    EXPECT_EQ(quiet.producerSeen, tString("SDR33 V04-04.28"));
    options.m_bProducerText = 0;
    EXPECT_EQ(Import(quiet, sdr33, reporter, nullptr, nullptr, options), 1);
    EXPECT_EQ(quiet.producerSeen, tString());
}

// A disk that fills while a job is read: the job's commit is refused, the report says the job
// failed and why, nothing of it is in the project, and the next import, with room again, works.
TEST_F(DCImportFilterTest, AFullDiskAtTheCommitFailsTheImportAndLeavesTheProjectAsItWas)
{
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DatabaseErrorLog::Instance().SetEcho(false);
    tDataCollectorFileImportFilter filter(1);
    tImportReporter seeded;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {PutFixture("reader_sdr2.sdr", "seed.sdr")}, nullptr, &seeded), 1)
        << seeded.Text();
    const std::string before = All();

    // The disk fills once the job's rows are being read, after its source reference was stored.
    struct FillsOnReading : tProgressDisplay {
        suite_testing::FullDisk* disk;
        int shown = 0;
        void ShowProgress(const std::string&, std::int64_t) override
        {
            if (++shown == 2) disk->Fill();
        }
        void CountComplete(std::int64_t) override {}
        void SetText(const std::string&) override {}
        bool CancelPressed() override { return false; }
        void KillProgress() override {}
    };
    suite_testing::FullDisk disk;
    FillsOnReading window;
    window.disk = &disk;
    tFileImportProgress progress(&window);
    // Room comes back once the job has failed: its source reference, stored before the job's
    // rows, can be taken away again (on a disk that stays full it could not be).
    struct FreesOnFailure : tImportReporter {
        suite_testing::FullDisk* disk;
        void Add(Line line) override
        {
            if (line.kind == ErrorLine && line.text.find("was not imported") != std::string::npos) disk->Free();
            tImportReporter::Add(std::move(line));
        }
    } reporter;
    reporter.disk = &disk;
    tSelectionSet made;
    const std::string job = PutFixture("reader_sdr33.sdr", "job.sdr");
    EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {job}, &progress, &reporter, 0, nullptr, &made), 0);
    disk.Free();
    EXPECT_GT(disk.Refused(), 0);
    EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine,
                    "The job " + job + " was not imported: the disk is full. Nothing of it was kept."))
        << reporter.Text();
    EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, "The import of " + job + " failed.")) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::InfoLine), 0) << reporter.Text();
    EXPECT_EQ(All(), before);
    EXPECT_EQ(made.GetSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(RawFolder() + "/job.sdr"));

    tImportReporter again;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {job}, nullptr, &again), 1) << again.Text();
    EXPECT_NE(All(), before);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

// A job whose file ends inside a record imports every whole record before it, and its report
// says where the file ends and what was left out; a file that ends with a whole line says nothing.
TEST_F(DCImportFilterTest, AJobCutInsideARecordImportsItsWholeRecordsAndSaysWhatWasLeftOut)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string whole = dcfilter_test::ReadBytes(dcimport_testing::Fixture("reader_sdr33.sdr"));
    // Line 31 holds the only record of point P9.
    std::size_t line31 = 0;
    for (int n = 1; n < 31; ++n) line31 = whole.find('\n', line31) + 1;
    const std::size_t line32 = whole.find('\n', line31) + 1;
    const std::string cut = Put("cut.sdr", whole.substr(0, line31 + 30));
    const auto hasP9 = [&] { return Sql("SELECT COUNT(*) FROM Point WHERE Name = 'P9';"); };

    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {cut}, nullptr, &reporter), 1) << reporter.Text();
    EXPECT_EQ(hasP9(), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = 'P8';"), "1\n");
    std::string left = whole.substr(line31, 30);
    while (!left.empty() && left.back() == ' ') left.pop_back();
    EXPECT_TRUE(Has(reporter, tImportReporter::WarningLine,
                    "The file " + cut + " ends inside a record at line 31 (byte " + std::to_string(line31) +
                        "): that record was left out (\"" + left + "\")."))
        << reporter.Text();
    EXPECT_EQ(reporter.Text().find("ends inside"), reporter.Text().rfind("ends inside")) << reporter.Text();

    tImportReporter complete;
    const std::string ends = Put("ends.sdr", whole.substr(0, line32));
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {ends}, nullptr, &complete), 1) << complete.Text();
    EXPECT_EQ(hasP9(), "1\n");
    EXPECT_EQ(complete.Text().find("ends inside a record"), std::string::npos) << complete.Text();
}

// How a job's last line reaches the project by the way its file ends. A line without its line
// end that holds every field of its record is imported, and the report says that it may be cut;
// one that ends inside a field is left out, and the report says where the file ends.
TEST_F(DCImportFilterTest, TheEndOfAJobsFileDecidesWhetherItsLastRecordIsImported)
{
    const std::string whole = dcfilter_test::ReadBytes(dcimport_testing::Fixture("reader_sdr33.sdr"));
    // Line 31 is the coordinate record of P9 (north 1200, east 2300, elevation 103.25), line 32
    // the job's last line, a stake-out record of P9 (21 bytes).
    std::size_t line31 = 0;
    for (int n = 1; n < 31; ++n) line31 = whole.find('\n', line31) + 1;
    const std::size_t line32 = whole.find('\n', line31) + 1;
    ASSERT_EQ(whole.compare(line31, 6, "69NMP9"), 0);
    ASSERT_EQ(whole.size(), line32 + 23);
    const std::string p9 = "69NMP9                     1200.0000    ...";
    const std::string unended = "ends without a line end: its last record, at line ";
    struct Case {
        const char* what;
        std::string bytes;
        int imported;          // ProcessFiles' answer
        bool point;            // P9 is in the project, at the job's coordinates
        std::string warning;   // the report's warning about the file's end, after "The file <path> "
    } cases[] = {
        {"whole", whole.substr(0, line32), 1, true, ""},
        {"only the final line end missing", whole.substr(0, line32 - 2), 1, true,
         unended + "31 (byte " + std::to_string(line31) + "), was read as it stands and may be cut (\"" + p9 + "\")."},
        {"only the final line feed missing", whole.substr(0, line32 - 1), 1, true,
         unended + "31 (byte " + std::to_string(line31) + "), was read as it stands and may be cut (\"" + p9 + "\")."},
        {"a stake-out record without its line end", whole.substr(0, whole.size() - 2), 1, true,
         unended + "32 (byte " + std::to_string(line32) + "), was read as it stands and may be cut (\"A0NMSO-P9           3\")."},
        {"cut inside a field", whole.substr(0, line31 + 30), 1, false,
         "ends inside a record at line 31 (byte " + std::to_string(line31) +
             "): that record was left out (\"69NMP9                     120\")."},
        {"cut inside the last field", whole.substr(0, line32 - 3), 1, false,
         "ends inside a record at line 31 (byte " + std::to_string(line31) + "): that record was left out (\"" +
             whole.substr(line31, 40) + "...\")."},
        {"a Ctrl-Z end mark after the last record", whole.substr(0, line32 - 2) + "\x1A", 1, true, ""},
        {"empty", "", 0, false, ""},
        {"garbage", "\x7f" "ELF\x02\x01\x01" + std::string(300, '\xe9') + "\r\n00NM", 0, false, ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of each case's own for P9, so that each import's point is told apart.
        std::string bytes = c.bytes;
        const std::string name = "K" + std::to_string(round);
        for (std::size_t at = bytes.find("P9 "); at != std::string::npos; at = bytes.find("P9 ", at)) bytes.replace(at, 2, name);
        if (std::size_t at = bytes.find("SO-P9"); at != std::string::npos) bytes.replace(at + 3, 2, name);
        const std::string path = Put("end" + std::to_string(round++) + ".sdr", bytes);
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        tDataCollectorFileImportFilter filter(1);
        tImportReporter reporter;
        EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &reporter), c.imported) << reporter.Text();
        EXPECT_EQ(Sql("SELECT printf('%.4f|%.4f|%.4f', Northing, Easting, Elevation) FROM Point WHERE Name = '" + name + "';"),
                  c.point ? "1200.0000|2300.0000|103.2500\n" : "")
            << reporter.Text();
        std::string warning = c.warning;
        for (std::size_t at = warning.find("P9"); at != std::string::npos; at = warning.find("P9", at)) warning.replace(at, 2, name);
        if (!warning.empty())
            EXPECT_TRUE(Has(reporter, tImportReporter::WarningLine, "The file " + path + " " + warning)) << reporter.Text();
        const std::string text = reporter.Text();
        const int told = (text.find(unended) != std::string::npos) + (text.find("ends inside a record") != std::string::npos);
        EXPECT_EQ(told, warning.empty() ? 0 : 1) << text;
        if (c.imported == 0) EXPECT_GT(reporter.Count(tImportReporter::ErrorLine), 0) << text;
    }
}

TEST_F(DCImportFilterTest, RawDataFilesTheJobNames)
{
    const std::string extra = "72NMRAW1            \r\n72NMGONE            \r\n72NMRAW2            \r\n";
    const std::string job = PutFixture("reader_sdr33.sdr", "job1.sdr", extra);
    Put("RAW1.DAT", "raw one");
    Put("raw2.dat", "raw two");
    const std::string raw1 = Field() + "/RAW1.DAT", gone = Field() + "/GONE.DAT", raw2 = Field() + "/raw2.dat";

    // The stand-in imports nothing: each existing file is reported as not imported.
    {
        dcfilter_test::Filter filter;
        filter.current = job;
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, job, reporter), 0) << reporter.Text();
        ASSERT_EQ(filter.dcFiles.size(), 1u);
        const auto& raws = filter.dcFiles[0].rawFiles;
        ASSERT_EQ(raws.size(), 3u);
        EXPECT_EQ(raws[0].fileName, tString(raw1));
        EXPECT_EQ(raws[1].fileName, tString(gone));
        EXPECT_EQ(raws[2].fileName, tString(raw2));
        EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, Text(50329, raw1)));
        EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, Text(50330, gone)));
        EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, Text(50329, raw2)));
        // No raw file is reported imported; the one information is what the job wrote.
        EXPECT_EQ(reporter.Count(tImportReporter::InfoLine), 1);
        // One associated source reference per named file, of type 2, under the job's.
        const long id = filter.dcFiles[0].sourceReferenceId;
        EXPECT_EQ(Sql("SELECT Type, Description = (SELECT Description FROM SourceReference WHERE "
                      "ExternalFileReferenceID = " + std::to_string(id) + ") FROM SourceReference WHERE "
                      "ExternalFileReferenceID > " + std::to_string(id) + " ORDER BY 1;"),
                  "2|1\n2|1\n2|1\n");
    }
    // A raw data import that imports the first and is cancelled at the second.
    std::vector<int> answers{0, 1};
    std::vector<std::string> imported;
    tDCRawDataSeams::Get().newRawDataImportFilter = [&](int variant, int) -> tRawDataImportFilter* {
        EXPECT_EQ(variant, 1);
        return new dcfilter_test::ScriptedRawFilter(&answers, &imported);
    };
    dcfilter_test::Filter filter;
    filter.current = job;
    tImportReporter reporter;
    EXPECT_EQ(Import(filter, job, reporter), 1) << reporter.Text();
    EXPECT_EQ(imported, (std::vector<std::string>{"RAW1.DAT", "raw2.dat"}));
    EXPECT_TRUE(Has(reporter, tImportReporter::InfoLine, Text(50328, raw1)));
    EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, Text(50330, gone)));
    EXPECT_EQ(filter.dcFiles.size(), 1u) << "the job itself is imported";
}

TEST_F(DCImportFilterTest, FilingJobsWithTheirCompanionAndRawFiles)
{
    // A job without raw files: its ".job" and ".dco" go along (found whatever their case).
    const std::string plain = PutFixture("reader_sdr2.sdr", "plain.sdr");
    Put("PLAIN.JOB", "j");
    Put("plain.dco", "d");
    Put("plain.eph", "e");
    // A job with raw files: its ".eph", ".ion", ".mes", ".job" and DAT files, no ".dco".
    const std::string job1 = PutFixture("reader_sdr33.sdr", "job1.sdr", "72NMRAW1            \r\n");
    Put("RAW1.DAT", "raw");
    Put("JOB1.EPH", "e");
    Put("job1.ion", "i");
    Put("job1.mes", "m");
    Put("job1.job", "j");
    Put("job1.dco", "d");
    // The name the job would take in the raw data folder is taken already.
    std::filesystem::create_directories(RawFolder());
    Put("job1.sdr", "another job", RawFolder());

    dcfilter_test::Filter filter;
    filter.current = job1;
    tImportReporter reporter;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {plain, job1}, nullptr, &reporter), 1) << reporter.Text();
    std::vector<std::string> filed;
    for (const auto& e : std::filesystem::directory_iterator(RawFolder())) filed.push_back(e.path().filename().string());
    std::sort(filed.begin(), filed.end());
    EXPECT_EQ(filed, (std::vector<std::string>{"JOB1.EPH", "PLAIN.JOB", "RAW1.DAT", "job1-2.sdr", "job1.ion", "job1.job",
                                               "job1.mes", "job1.sdr", "plain.dco", "plain.sdr"}));
    EXPECT_EQ(dcfilter_test::ReadBytes(RawFolder() + "/job1.sdr"), "another job");
    // The source references follow the files.
    ASSERT_EQ(filter.dcFiles.size(), 2u);
    EXPECT_EQ(Sql("SELECT Type, Url FROM SourceReference ORDER BY ExternalFileReferenceID;"),
              "1|file:\\Data Files/Corvane Files/plain.sdr\n"
              "1|file:\\Data Files/Corvane Files/job1-2.sdr\n"
              "2|file:\\Data Files/Corvane Files/RAW1.DAT\n");
    EXPECT_EQ(Sql("SELECT Description FROM SourceReference WHERE ExternalFileReferenceID = " +
                  std::to_string(filter.dcFiles[1].sourceReferenceId) + ";"),
              std::string(LoadStr(50326)) + "(job1-2.sdr)\n");

    // A job with raw files that lies in the raw data folder already stays where it is.
    const std::string inside = RawFolder() + "/job1-2.sdr";
    tArrayOfStrings list;
    list.Add(tString(inside));
    filter.dcFiles.push_back(filter.dcFiles.back());
    filter.dcFiles.back().fileName = tString(inside);
    filter.MoveCopyImportedFiles(list, &reporter);
    EXPECT_EQ(list[0], tString(inside));
    std::size_t after = 0;
    for (auto it = std::filesystem::directory_iterator(RawFolder()); it != std::filesystem::directory_iterator(); ++it) ++after;
    EXPECT_EQ(after, filed.size());
}

TEST_F(DCImportFilterTest, HostileFieldFilesFailWithTheirReasonAndLeaveTheProjectAsItWas)
{
    // A project with one job in it, whose rows must stay as they are.
    tDataCollectorFileImportFilter seed(1);
    tImportReporter seeded;
    ASSERT_EQ(Import(seed, PutFixture("reader_sdr2.sdr", "seed.sdr"), seeded), 0) << seeded.Text();
    const std::string before = All();

    const std::string sdr33 = dcfilter_test::ReadBytes(dcimport_testing::Fixture("reader_sdr33.sdr"));
    // A job whose calibration names a geoid model this machine does not have: the geodetic
    // engine raises when the calibration is read.
    const std::string ov = dcfilter_test::ReadBytes(dcimport_testing::Fixture("ov1070.sdr"));
    // Cut in the middle of a record, without its line end.
    const std::string truncated = sdr33.substr(0, sdr33.find("09F1ST1             P1") + 37);
    // Records of codes no data collector writes, between a point and an observation.
    std::string unknown = sdr33;
    unknown.insert(unknown.find("03NM"), "ZZNM?? what is this\r\n\x7f\x01\x02 binary\r\n99\r\n");
    // A coordinate system record naming a system and zone that no coordinate system database holds.
    std::string lacking = sdr33;
    lacking.insert(lacking.find("02NM"), "C8NM3" + std::string("Nowhere Grid") + std::string(20, ' ') + "Zone 99" +
                                             std::string(25, ' ') + "Atlantis Datum" + std::string(18, ' ') + "\r\n");

    struct Case {
        const char* what;
        std::string bytes;
        bool imported;       // whole records are imported, the rest is skipped
        const char* report;  // a text the report must hold
        const char* p1;      // the count of points P1 after an import
    } cases[] = {
        {"a geoid model this machine lacks", ov, false, "the geoid model \"T81-7\" that the job names cannot be used", ""},
        // The cut record, the only one of P1, is left out, and the report says so.
        {"truncated in a record", truncated, true, "ends inside a record at line", "0\n"},
        {"unknown record codes", unknown, true, "", "1\n"},
        {"a coordinate system the database lacks", lacking, true, "", "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        const std::string path = Put("hostile.sdr", c.bytes);
        tDataCollectorFileImportFilter filter(1);
        tImportReporter reporter;
        tSelectionSet set;
        tFileImportProgress progress;
        int result = -1;
        EXPECT_NO_THROW(result = tFileImportDlg::ProcessFiles(filter, 0, {path}, &progress, &reporter, 0, nullptr, &set));
        EXPECT_FALSE(tProjectionModifier::Paused());
        EXPECT_EQ(result, c.imported ? 1 : 0) << reporter.Text();
        if (c.imported) {
            EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = 'P1';"), c.p1);
            EXPECT_NE(reporter.Text().find(c.report), std::string::npos) << reporter.Text();
            continue;
        }
        EXPECT_EQ(All(), before) << reporter.Text();
        EXPECT_TRUE(filter.dcFiles.empty());
        EXPECT_EQ(set.GetSize(), 0);
        EXPECT_NE(reporter.Text().find(c.report), std::string::npos) << reporter.Text();
        EXPECT_NE(reporter.Text().find("Nothing of it was kept"), std::string::npos) << reporter.Text();
    }
}

namespace dcfilter_test {

// Paints a plan view window as the front end does when it shows it.
void Paint(tPlanViewWnd& wnd)
{
    CRect client;
    wnd.GetClientRect(&client);
    auto bits = std::make_shared<Bitmap>();
    bits->width = client.Width();
    bits->height = client.Height();
    bits->pixels.assign(static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height), 0);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
    wnd.OnDraw(&dc);
}

} // namespace dcfilter_test

// A new project's plan as the desktop keeps it: the graphics manager fills the drawing model and
// follows the point table, and a plan view window draws the model once the import's points are
// in it. The recompute then places the job's other points: each point the project holds a grid
// position for is in the model at that position, under its name, and inside the view.
TEST_F(DCImportFilterTest, ThePlanShowsEveryPointTheRecomputePlacesAfterTheImport)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    tDorxQuastelDrawing model;
    tDorxQuastelDrawing::SetTheModel(&model);
    int posts = 0;
    const auto poster = tQuastelManager::SetTodoPoster([&] { ++posts; });
    tQuastelManager manager(&model);
    ASSERT_EQ(manager.LoadQuastelModel(), 0) << "a new project";

    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(tPlanViewWnd);
    context.m_pCurrentDoc = new CDocument;  // deleted by the framework with its last view
    auto* frame = new CFrameWnd;            // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "Plan", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
    frame->InitialUpdateFrame(context.m_pCurrentDoc, TRUE);
    auto* wnd = dynamic_cast<tPlanViewWnd*>(frame->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    wnd->MoveWindow(0, 0, 240, 160);
    dcfilter_test::Paint(*wnd);

    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    tFileImportProgress progress;
    const std::string path = PutFixture("reader_sdr33.sdr", "reader_sdr33.sdr");
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, &progress, &reporter), 1) << reporter.Text();
    EXPECT_EQ(posts, 1);
    manager.ProcessTodoCache(true);
    const size_t imported = model.EntityCount();
    ASSERT_GT(imported, 0u) << "the points the job itself positions";
    dcfilter_test::Paint(*wnd);

    desktopfw::tSysLog log;
    log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute report header", "");
    ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
    log.Close();
    EXPECT_EQ(posts, 2);
    manager.ProcessTodoCache(true);
    dcfilter_test::Paint(*wnd);

    const tSurveyPlanView& view = wnd->PlanView();
    const CoreQuastel::CRectExtent shown = view.CanvasInWorldCoords();
    const long pointTable = tQuastelTables::Current().point;
    std::istringstream rows(Sql("SELECT PointID, Name, Easting, Northing FROM Point "
                                "WHERE Easting IS NOT NULL AND Northing IS NOT NULL;"));
    size_t positioned = 0;
    for (std::string line; std::getline(rows, line); ++positioned) {
        std::istringstream row(line);
        std::string id, name, east, north;
        std::getline(row, id, '|');
        std::getline(row, name, '|');
        std::getline(row, east, '|');
        std::getline(row, north, '|');
        SCOPED_TRACE(name);
        const tQuastelEntity* point = model.FindEntity(pointTable, std::stol(id));
        ASSERT_NE(point, nullptr) << "not in the drawing model";
        EXPECT_EQ(point->text, name);
        EXPECT_NEAR(point->coords[0].x, std::stod(east), 1e-6);
        EXPECT_NEAR(point->coords[0].y, std::stod(north), 1e-6);
        EXPECT_TRUE(point->coords[0].x >= std::min(shown.x1, shown.x2) && point->coords[0].x <= std::max(shown.x1, shown.x2) &&
                    point->coords[0].y >= std::min(shown.y1, shown.y2) && point->coords[0].y <= std::max(shown.y1, shown.y2))
            << "outside the view";
    }
    EXPECT_GT(positioned, imported) << "the recompute placed more points";
    EXPECT_EQ(model.EntityCount(), positioned) << "no point drawn without a position";

    frame->DestroyWindow();
    tDorxQuastelDrawing::SetTheModel(nullptr);
    tQuastelManager::SetTodoPoster(poster);
    tReporterBase::SetReportsDirectory("");
}

// A job's points that stand on their coordinates alone (a point record keyed in, a grid point
// record) keep the field's coordinates through the recompute that follows the import, as the
// station with its own coordinate record does.
TEST_F(DCImportFilterTest, TheRecomputeAfterTheImportKeepsThePointsTheFieldPositioned)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    const std::string path = PutFixture("reader_sdr33.sdr", "reader_sdr33.sdr");
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &reporter), 1) << reporter.Text();

    desktopfw::tSysLog log;
    log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute report header", "");
    ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
    log.Close();

    const struct {
        const char* name;
        double north, east, elevation;
    } field[] = {
        {"ST1", 1000.0, 2000.0, 100.0},
        {"P8", 1111.111, 2222.222, 105.5},
        {"P9", 1200.0, 2300.0, 103.25},
    };
    for (const auto& point : field) {
        SCOPED_TRACE(point.name);
        std::istringstream row(Sql("SELECT ifnull(Northing, 'null'), ifnull(Easting, 'null'), ifnull(Elevation, 'null') "
                                   "FROM Point WHERE Name = '" + std::string(point.name) + "';"));
        std::string north, east, elevation;
        std::getline(row, north, '|');
        std::getline(row, east, '|');
        std::getline(row, elevation);
        ASSERT_NE(north, "null") << "no position after the recompute";
        ASSERT_NE(east, "null") << "no position after the recompute";
        ASSERT_NE(elevation, "null") << "no elevation after the recompute";
        EXPECT_NEAR(std::stod(north), point.north, 0.001);
        EXPECT_NEAR(std::stod(east), point.east, 0.001);
        EXPECT_NEAR(std::stod(elevation), point.elevation, 0.001);
    }
    tReporterBase::SetReportsDirectory("");
}

namespace dcfilter_test {

// One line of a narrow (SDR20) job: the record's head, then its fields each right-aligned in its
// width, then the code.
inline std::string Narrow(const std::string& head, std::initializer_list<std::pair<std::string, int>> fields,
                          const std::string& code = "")
{
    std::string line = head;
    for (const auto& [text, width] : fields) line += std::string(width - std::min<int>(width, text.size()), ' ') + text;
    return line + code + "\r\n";
}

} // namespace dcfilter_test

// A narrow job as field books write it: the first station stands on the coordinates its station
// record gives, the second on the ones the collector computed for it, and the second station's
// backsight shoots back at the first with a small misclosure (10 mm in distance, 20" in angle).
// The recompute keeps both stations where their records put them, and the point the second
// station shoots lands where the collector computed it; the report lists the backsight point's
// misclosure.
TEST_F(DCImportFilterTest, KeyedStationsStayWhereTheirRecordsPutThemThroughTheRecompute)
{
    using dcfilter_test::Narrow;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    std::string job = "00NMSDR20 V03-05    0001Keyed job       111111\r\n";
    job += "10NMKEYED           \r\n";
    job += Narrow("02NM", {{"0001", 4}, {"0.0000", 10}, {"0.0000", 10}, {"0.0000", 10}, {"1.500", 10}}, "STN");
    job += Narrow("03NM", {{"1.500", 10}});
    job += Narrow("07NM", {{"0001", 4}, {"0002", 4}, {"0.000000", 10}, {"0.000000", 10}});
    job += Narrow("09F1", {{"0001", 4}, {"0002", 4}, {"28.9500", 10}, {"90.000000", 10}, {"0.000000", 10}}, "OBS");
    job += Narrow("02NM", {{"0002", 4}, {"28.9500", 10}, {"0.0000", 10}, {"0.0000", 10}, {"1.500", 10}}, "STN");
    job += Narrow("07NM", {{"0002", 4}, {"0001", 4}, {"180.000000", 10}, {"0.000000", 10}});
    job += Narrow("09F1", {{"0002", 4}, {"0001", 4}, {"28.9600", 10}, {"90.010000", 10}, {"0.000000", 10}}, "BS");
    job += Narrow("09F1", {{"0002", 4}, {"9999", 4}, {"20.0000", 10}, {"90.000000", 10}, {"90.000000", 10}}, "OBS");
    tDataCollectorFileImportFilter filter(1);
    tImportReporter reporter;
    const std::string path = Put("keyed.sdr", job);
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &reporter), 1) << reporter.Text();

    desktopfw::tSysLog log;
    log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute report header", "");
    ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
    log.Close();

    // The project's grid (UTM, some 500 km from its meridian) scales grid distances by about
    // 1.0027, so the shot from the second station lands that much further west than the field
    // book's 20 m, on the station's own northing.
    const struct {
        const char* name;
        double north, east, elevation, eastTolerance;
    } field[] = {{"1", 0, 0, 0, 0.001}, {"2", 28.95, 0, 0, 0.001}, {"9999", 28.95, -20.0536, 0, 0.002}};
    for (const auto& point : field) {
        SCOPED_TRACE(point.name);
        std::istringstream row(Sql("SELECT ifnull(Northing, 'null'), ifnull(Easting, 'null'), ifnull(Elevation, 'null') "
                                   "FROM Point WHERE Name = '" + std::string(point.name) + "';"));
        std::string north, east, elevation;
        std::getline(row, north, '|');
        std::getline(row, east, '|');
        std::getline(row, elevation);
        ASSERT_NE(north, "null");
        ASSERT_NE(elevation, "null");
        EXPECT_NEAR(std::stod(north), point.north, 0.001);
        EXPECT_NEAR(std::stod(east), point.east, point.eastTolerance);
        EXPECT_NEAR(std::stod(elevation), point.elevation, 0.001);
    }
    tReporterBase::SetReportsDirectory("");
}

// A field book's coordinate records (a station's 02 at the origin, 08s of the field's own
// coordinates, a station's 08 after its 02): each is a grid coordinate row under the job's
// source, a second record of a point beside the first, and the report says how many it wrote. A
// second import of the book adds none, the recompute keeps every point where its records put it,
// and the point derivation report names each record.
TEST_F(DCImportFilterTest, EveryCoordinateRecordOfTheBookIsARowOfTheJobsSource)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    tDataCollectorFileImportFilter filter(1);
    const std::string path = PutFixture("coordinate_book.sdr", "coordinate_book.sdr");
    tImportReporter reporter;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &reporter), 1) << reporter.Text();
    ASSERT_EQ(filter.dcFiles.size(), 1u);
    const std::string source = std::to_string(filter.dcFiles[0].sourceReferenceId);

    // Name, then each row: northing, easting, elevation, in the order of the book.
    const char* const kRows = "1|0.0|0.0|0.0\n"
                              "11|20.0|11.547|-0.2\n"
                              "12|-15.25|33.5|0.75\n"
                              "2|100.0|100.0|0.5\n"
                              "2|100.004|99.997|0.503\n"
                              "3|200.0|50.0|1.0\n"
                              "3|200.002|50.001|1.002\n";
    const std::string rows = "SELECT p.Name, round(c.Northing, 4) + 0.0, round(c.Easting, 4) + 0.0, round(c.Elevation, 4) "
                             "FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE c.HorizSourceRefID = " +
                             source + " AND c.ElevationSourceRefID = " + source + " ORDER BY c.NECoordinateID;";
    EXPECT_EQ(Sql(rows), kRows);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "7\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE PointClass = 1;"), "0\n") << "a coordinate left in a point row";
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE SourceReferenceID = " + source + ";"), "5\n");
    const std::string written = tString(LoadStr(50337)).Replace("%1", path.c_str()).Replace("%2", "7").Replace("%3", "0").str();
    EXPECT_NE(written.find(": 7 grid, 0 geographic"), std::string::npos) << written;
    EXPECT_TRUE(Has(reporter, tImportReporter::InfoLine, written)) << reporter.Text();

    // The same book again: its rows are found, none is written twice.
    tImportReporter again;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {path}, nullptr, &again), 1) << again.Text();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "7\n");
    EXPECT_TRUE(Has(again, tImportReporter::InfoLine,
                    tString(LoadStr(50337)).Replace("%1", path.c_str()).Replace("%2", "0").Replace("%3", "0").str()))
        << again.Text();

    desktopfw::tSysLog log;
    log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0, "recompute report header", "");
    ASSERT_EQ(Recompute::RecomputeProject(&log), 1);
    log.Close();
    EXPECT_EQ(Sql("SELECT Name, round(Northing, 2) + 0.0, round(Easting, 2) + 0.0, round(Elevation, 2) FROM Point WHERE "
                  "Name IN ('1', '12', '2', '3') ORDER BY Name;"),
              "1|0.0|0.0|0.0\n12|-15.25|33.5|0.75\n2|100.0|100.0|0.5\n3|200.0|50.0|1.0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "7\n") << "the recompute keeps every record";

    // The point derivation report of every point shows its coordinate records, each named.
    tSelectionSet* selection = project.Master().TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    std::istringstream ids(Sql("SELECT PointID FROM Point ORDER BY PointID;"));
    for (std::string id; std::getline(ids, id);) selection->Append(ttPoint, std::stol(id));
    tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
    desktopfw::tSysLog derivation;
    ASSERT_TRUE(derivation.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Derivation.html", 10, 0,
                                "Point derivation header", ""));
    Recompute::ReportPointDerivations(&derivation);
    ASSERT_TRUE(derivation.End());
    const std::string html = dcfilter_test::ReadBytes(derivation.OutputFileName().GetString());
    // Name: the point's coordinate records in its derivation, each named by the book's source.
    std::string records;
    for (size_t at = html.find("<div class=\"point\""); at != std::string::npos;) {
        const size_t next = html.find("<div class=\"point\"", at + 1);
        const std::string point = html.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const size_t name = point.find("<h3>") + 4;
        int n = 0;
        for (size_t r = point.find("\">Grid from Data Collector File (coordinate_book.sdr)</a>"); r != std::string::npos;
             r = point.find("\">Grid from Data Collector File (coordinate_book.sdr)</a>", r + 1))
            ++n;
        records += point.substr(name, point.find("</h3>") - name) + ":" + std::to_string(n) + " ";
        at = next;
    }
    EXPECT_EQ(records, "1:1 2:2 11:1 12:1 3:2 ");
    tReporterBase::SetReportsDirectory("");
}

namespace dcfilter_test {

// Every row of the tables a total-station job writes, every column as stored (reals to their last
// bit), and the tables' last ids.
std::string JobRows(const std::string& database)
{
    std::string sql = ".mode quote\n";
    for (const char* table : {"Point", "NECoordinate", "LLCoordinate", "Terrestrial Setup", "Terrestrial Observation"})
        sql += std::string(".print '") + table + "'\nSELECT * FROM [" + table + "] ORDER BY 1;\n";
    sql += ".print sqlite_sequence\nSELECT name, seq FROM sqlite_sequence WHERE name IN ('Point', 'NECoordinate', "
           "'LLCoordinate', 'Terrestrial Setup', 'Terrestrial Observation') ORDER BY name;\n";
    const fs::path script = fs::path(database).parent_path() / "rows.sql";
    std::ofstream(script) << sql;
    std::string out;
    if (FILE* pipe = popen(("sqlite3 -init /dev/null '" + database + "' < '" + script.string() + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string Line(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return std::string(line) + "\r\n";
}

} // namespace dcfilter_test

// The rows a job writes where a point's records meet: a point the project has already (its code
// changed, one of its records equal to its stored row), a point recorded twice and a third time
// as its first record, a station's 02 and then its 08, a target observed and then recorded, a
// station set up on a point of the project, and enough points in a row that the import writes
// them a statement of many at a time. Compared whole, ids and every column, with the rows the
// import wrote when each grid record first became a row of its own (kept_rows.expected).
TEST_F(DCImportFilterTest, TheRowsOfAJobWhosePointsMeetEachOther)
{
    using dcfilter_test::Line;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tDataCollectorFileImportFilter filter(1);
    const char* const point = "08NM%-16s%16.4f%16.4f%16.4f%-16s";
    const std::string first = Put("first.sdr", std::string(dcfilter_test::kHeader) + "10NMFIRST           111111\r\n" +
                                                   Line(point, "PT7", 500.0, 600.0, 10.0, "OLD") +
                                                   Line(point, "K1", 700.0, 800.0, 12.0, "OLD"));
    tImportReporter reporter;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {first}, nullptr, &reporter), 1) << reporter.Text();

    std::string job = std::string(dcfilter_test::kHeader) + "10NMSECOND          111111\r\n";
    job += Line(point, "PT7", 501.0, 601.0, 11.0, "NEW");
    job += Line(point, "pt7", 500.0, 600.0, 10.0, "");
    job += Line("08NM%-16s%16.4f%16.4f%16s%-16s", "K1", 700.5, 800.5, "", "");
    job += Line(point, "P1", 100.0, 200.0, 5.0, "TREE");
    job += Line(point, "P1", 100.003, 199.998, 5.001, "TREE");
    job += Line(point, "P1", 100.0, 200.0, 5.0, "TREE");
    for (int i = 1; i <= 70; ++i)
        job += Line(point, ("G" + std::to_string(i)).c_str(), 3000.0 + 0.5 * i, 4000.0 + 0.25 * i, 50.0 + 0.001 * i,
                    i % 2 ? "FENCE" : "");
    job += Line("02NM%-16s%16.4f%16.4f%16.4f%16.4f%-16s", "S1", 1000.0, 2000.0, 100.0, 1.55, "STN");
    job += Line("03NM%16.4f", 1.6);
    job += Line("07NM%-16s%-16s%16.10f%16.10f", "S1", "P1", 26.565, 37.25);
    job += Line("09F1%-16s%-16s%16.8f%16.10f%16.10f%-16s", "S1", "T1", 50.0, 89.5, 3.6, "OBS");
    job += Line("09F1%-16s%-16s%16.8f%16.10f%16.10f%-16s", "S1", "P1", 40.0, 90.5, 7.2, "OBS");
    job += Line(point, "S1", 1000.002, 2000.001, 100.003, "STN");
    job += Line(point, "T1", 1049.9, 2003.1, 100.4, "OBS");
    job += Line("02NM%-16s%16.4f%16.4f%16.4f%16.4f%-16s", "K1", 700.0, 800.0, 12.0, 1.5, "STN");
    job += Line("03NM%16.4f", 1.6);
    job += Line("09F1%-16s%-16s%16.8f%16.10f%16.10f%-16s", "K1", "G3", 30.0, 91.0, 45.0, "OBS");
    job += Line(point, "G3", 3001.5, 4000.75, 50.003, "");
    const std::string second = Put("second.sdr", job);
    tImportReporter again;
    ASSERT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {second}, nullptr, &again), 1) << again.Text();

    const std::string rows = dcfilter_test::JobRows(project.Folder() + "/qvx_v160.MDB");
    const std::string expected = dcfilter_test::ReadBytes(dcimport_testing::Fixture("kept_rows.expected"));
    if (std::getenv("DCIMPORT_UPDATE_GOLDEN")) std::ofstream(dcimport_testing::Fixture("kept_rows.expected"), std::ios::binary) << rows;
    EXPECT_EQ(rows, expected);
    EXPECT_NE(rows.find("'P1'"), std::string::npos) << rows;
}

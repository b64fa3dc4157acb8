// The data collector file export filters: stored settings and their defaults, the arguments an
// export hands to the exporter, proposed file names, the last checks, appending, the
// drag-and-drop export, and the feature code list asked from a test main window.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tDesktop.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "survey/jobs/CKestrumOptionsDlg.h"
#include "survey/jobs/tKestrumFilters.h"
#include "survey/export/tDCExportFilter.h"
#include "survey/export/tDCExportSettings.h"
#include "survey/export/CSurveyExportOptions.h"
#include "survey/export/tExportSeams.h"
#include "survey/export/tSurveyDevicesExportFilter.h"
#include "survey/export/tFileUploadFilters.h"
#include "survey/export/tCDGFileExporter.h"
#include "survey/export/tDTMFileExportFilter.h"
#include "survey/export/tSDMSFileExportFilter.h"
#include "engine/geodesy/tSubgridder.h"
#include "geodesy/gridfile/GridFile.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/Chooser.h"
#include "platform/win/Registry.h"
#include "testing/DDFBytes.h"
#include "testing/ChoosingDocument.h"
#include "testing/FakeDravel.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Wnd.h"
#include "engine/db/KodrinClient.h"
#include "engine/macros/tMacroExtension.h"
#include "engine/macros/tMacros.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "survey/export/tSDR33FCLExporter.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dcexportfilter_test {

// Reads in binary mode, so control bytes and CR LF pairs can be compared exactly as they were
// written. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the code, sub-code and note text of every record it is given.
class tNoteRecorder : public tSDRFileWriter {
public:
    tNoteRecorder() : tSDRFileWriter(0) {}
    // Reports success without touching the disk, so an exporter runs through to its end and the
    // records stay in memory.
    int Open(const tString&) override { return 1; }
    int Close() override { return 1; }
    // The kind decides which record type the pointer is cast to, so it has to match the object's
    // real type. The kind is not padded: the header that a file starts with as "00NM" is recorded
    // here as "0NM". Kinds 10 and 13 also add a space and their text, and an empty job name
    // therefore leaves "10NM " with the space at its end.
    int WriteRecord(tSDR_BaseRecord* record) override
    {
        std::string line = std::to_string(record->kind) + record->subCode.str();
        if (record->kind == 13) line += " " + static_cast<tSDRRecordCode13*>(record)->text.str();
        if (record->kind == 10) line += " " + static_cast<tSDRRecordCode10*>(record)->jobName.str();
        lines.push_back(line);
        return 1;
    }
    std::vector<std::string> lines;
};

// A filter whose exports are recorded instead of run, or run through a note recorder.
template <class F>
class Recording : public F {
public:
    // Stays empty until RunExporter is reached, so a test can tell an export that stopped in an
    // earlier step from one that got as far as the exporter.
    std::optional<tDCExportRun> last;
    // While this is false, RunExporter reports success without writing anything, and a test sees
    // just the arguments. Tests that look at the written file set it to true.
    bool runExporter = false;
    std::vector<std::string>* notes = nullptr;

protected:
    int RunExporter(const tDCExportRun& run, tSDRFileWriter* writer) override
    {
        last = run;
        return runExporter ? F::RunExporter(run, writer) : 1;
    }
    tSDRFileWriter* MakeWriter(int append) override
    {
        if (!notes) return F::MakeWriter(append);
        // The writer is handed to the filter as a plain pointer and the test keeps none, so its
        // records would be lost when it is deleted. The destructor copies them out at that moment;
        // the vector behind notes must therefore outlive the export.
        struct Forward : tNoteRecorder {
            std::vector<std::string>* out;
            ~Forward() override { *out = lines; }
        };
        auto* w = new Forward;
        w->out = notes;
        return w;
    }
};

// The main window that answers the feature code library messages as the CAD subsystem would.
class CodeListFrame : public CMDIFrameWnd {
public:
    // On entry the integer holds the size of the buffer, on return the answer. The tests use 0 for
    // a cancelled choice, 1 for a path placed in the buffer and 2 for a path that does not fit.
    std::function<LRESULT(int* result, char* buffer)> select;
    std::vector<std::string> codes;
    // When this is false the list message leaves the caller's pointer as it was, which stands for
    // a program without the CAD subsystem's code list.
    bool answersList = true;
    std::string askedLibrary;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // As the main frame routes them: the answer travels through the pointers, the message's
        // own value stays 0.
        if (message == survey_messages::SelectFCFile()) {
            // With no function set, the integer keeps the value the sender gave it. That is how
            // the sender can tell that nobody answered.
            if (select) select(reinterpret_cast<int*>(wParam), reinterpret_cast<char*>(lParam));
            return 0;
        }
        if (message == survey_messages::GetFCListPtr()) {
            if (!answersList) return 0;
            askedLibrary = reinterpret_cast<const char*>(lParam);
            // Allocated for each request and passed out through the pointer in wParam. The frame
            // keeps no reference, so deleting the list falls to whoever asked for it.
            auto* list = new tArrayOfStrings;
            for (const auto& c : codes) list->Add(tString(c));
            *reinterpret_cast<tArrayOfStrings**>(wParam) = list;
            return 0;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ExportFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("CORVANE_HOME");
        // Copied into a string at once, because the setenv call below may invalidate the pointer
        // getenv returned. The optional keeps "not set" apart from "set to nothing", and TearDown
        // restores the one or the other.
        if (old) oldHome_ = old;
        setenv("CORVANE_HOME", home_.path().c_str(), 1);
        // Comes after CORVANE_HOME is set, so that settings started here find the test's temporary
        // folder in the environment and not the one of the person running the tests.
        tAppConfig::Initialise();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CorvaneConverterRegisterClasses();
        tSDRReaderState::Global().Reset();
        tSDRExporter::InstallVersions();
        scope_ = std::make_unique<CPrompterScope>(prompter_);
        survey_ = std::make_unique<tSurveySubSystem>();
        tOSDirectory::SetCurrentProject(project_.Folder());
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: first the project folder, then the subsystem, then the
        // prompter scope, then the settings, and the environment variable last. The subsystem thus
        // goes while prompts are still scripted and the settings still open.
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        scope_.reset();
        tAppConfig::Shutdown();
        if (oldHome_) setenv("CORVANE_HOME", oldHome_->c_str(), 1);
        else unsetenv("CORVANE_HOME");
    }
    // Deletes the stored export settings of both kinds, so that each case of a table begins
    // without the values of the case before. The job names are kept per project, not here, and are
    // left alone.
    static void ClearSettings()
    {
        for (const char* key : {"DC Export Version", "DC Export Output", "DC Export Features", "DC Export Lines and Curves",
                                "SDR Export Version", "SDR Export Output", "SDR Export Features"})
            tAppConfig::DeleteValue("General", key);
    }
    std::string Newest() const
    {
        return tDCExportDlgVersions::VersionString(tDCExportDlgVersions::LastSuportedOVVer()).str();
    }
    std::string ExportFolder() const { return project_.Folder() + "/Export"; }

    suite_testing::TempDir home_;
    std::optional<std::string> oldHome_;
    // Tests assign a new CScriptedPrompter to this member to drop old prompts and unused answers.
    // The assignment changes the object in place, so the scope opened in SetUp still refers to the
    // right prompter afterwards.
    CScriptedPrompter prompter_;
    std::unique_ptr<CPrompterScope> scope_;
    PointsTestProject project_;
    std::unique_ptr<tSurveySubSystem> survey_;
    suite_testing::TempDir dir_;
};

TEST_F(ExportFilters, StoredSettingsAndTheirDefaults)
{
    const struct Case {
        const char* what;
        int kind;
        const char* version;  // null: not stored
        long output;          // -1: not stored
        int features;         // -1: not stored
        int lines;            // -1: not stored
        const char* wantVersion;  // null: the kind's default
        int wantOutput, wantFeatures, wantLines;
    } cases[] = {
        {"all stored", 2, "OV V07-70", 2, 0, 1, "OV V07-70", 2, 0, 1},
        {"output 0 resets all", 2, "OV V07-70", 0, 0, 1, nullptr, 1, 1, 0},
        {"output 4 resets all", 2, "OV V07-70", 4, 0, 1, nullptr, 1, 1, 0},
        {"output 3 is kept", 2, "OV V04", 3, 0, 0, "OV V04", 3, 0, 0},
        {"no lines stored", 2, "OV V07-70", 2, 0, -1, nullptr, 1, 1, 0},
        {"nothing stored", 2, nullptr, -1, -1, -1, nullptr, 1, 1, 0},
        {"SDR stored, lines never read", 3, "SDR2x V03-05.00", 3, 0, 1, "SDR2x V03-05.00", 3, 0, 0},
        {"SDR output 0", 3, "SDR2x V03-05.00", 0, 0, -1, nullptr, 1, 1, 0},
        {"SDR nothing stored", 3, nullptr, -1, -1, -1, nullptr, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettings();
        const std::string prefix = c.kind == 2 ? "DC Export " : "SDR Export ";
        if (c.version) tAppConfig::Put("General", prefix + "Version", c.version);
        if (c.output >= 0) tAppConfig::Put("General", prefix + "Output", c.output);
        if (c.features >= 0) tAppConfig::Put("General", prefix + "Features", c.features);
        // Stored under the DC name for both kinds. The SDR cases show that their filter does not
        // look at it: a stored 1 still gives 0, and its absence does not reset the other values.
        if (c.lines >= 0) tAppConfig::Put("General", "DC Export Lines and Curves", c.lines);
        std::unique_ptr<tFileExportFilter> made(c.kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        // A cast to a reference throws if Create returns another type, so a wrong class fails the
        // case here instead of giving a null pointer to the lines below.
        auto& f = dynamic_cast<tDCExportFilter&>(*made);
        const std::string defaultVersion = c.kind == 2 ? Newest() : "SDR33 V04-04.00";
        EXPECT_EQ(f.Version().str(), c.wantVersion ? c.wantVersion : defaultVersion);
        EXPECT_EQ(f.Output(), c.wantOutput);
        EXPECT_EQ(f.Features(), c.wantFeatures);
        EXPECT_EQ(f.LinesAndCurves(), c.wantLines);
        EXPECT_EQ(f.AppendToExisting(), 0);
        // Defaults are not written back.
        tString stored;
        EXPECT_EQ(tAppConfig::Get("General", prefix + "Version", stored), c.version ? 1 : 0);
    }
}

// A stored 1 reaches the run for "OV V10" and "OV V10-70" but becomes 0 for "OV V07-70" and for
// the SDR file. The version text itself must arrive unchanged, so the setting is dropped for the
// run without altering the version.
TEST_F(ExportFilters, LinesAndCurvesReachTheExporterOnlyForNewerDCFiles)
{
    const struct Case {
        int kind;
        const char* version;
        int stored;
        int want;
    } cases[] = {
        {2, "OV V10-70", 1, 1}, {2, "OV V10", 1, 1},    {2, "OV V07-70", 1, 0},
        {2, "OV V10-70", 0, 0}, {3, "SDR33 V04-04.00", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " stored " + std::to_string(c.stored));
        ClearSettings();
        const std::string prefix = c.kind == 2 ? "DC Export " : "SDR Export ";
        tAppConfig::Put("General", prefix + "Version", c.version);
        tAppConfig::Put("General", prefix + "Output", 1L);
        tAppConfig::Put("General", prefix + "Features", 1);
        tAppConfig::Put("General", "DC Export Lines and Curves", c.stored);
        // The first member restricts the export to the selection; it has to turn up as
        // selectionOnly in the recorded run.
        tExportOptions options{1, 0};
        const std::string out = dir_.file("lines.dc");
        std::optional<tDCExportRun> run;
        if (c.kind == 2) {
            // The recorder is a template over the filter class, so each kind needs a variable of
            // its own type. The run is copied out because the filter ends with its block.
            Recording<tDCFileExportFilter> f;
            EXPECT_EQ(f.ExportFile(0, out, &options), 1);
            run = f.last;
        } else {
            Recording<tSDRFileExportFilter> f;
            EXPECT_EQ(f.ExportFile(0, out, &options), 1);
            run = f.last;
        }
        ASSERT_TRUE(run);
        EXPECT_EQ(run->linesAndCurves, c.want);
        EXPECT_EQ(run->version.str(), c.version);
        EXPECT_EQ(run->selectionOnly, 1);
        EXPECT_EQ(run->append, 0);
    }
}

TEST_F(ExportFilters, AnEmptyJobNameBecomesTheExpandedFieldCodeWrittenBack)
{
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        const char* key = tDCExportFilter::JobNameKey(kind);
        // Stores an empty name instead of deleting the key: an entry that is present but empty has
        // to be filled in as well.
        tProjCfg::Put("General", key, "");
        std::unique_ptr<tFileExportFilter> f(kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        const std::string expanded = tDCExportFilter::JobNameMacro().str();
        EXPECT_EQ(f->JobName().str(), expanded);
        // What another reader of the project ini file finds there.
        const std::string ini = project_.Folder() + "/qvx_v160.ini";
        // Reads the ini file with Python, so a name that tProjCfg merely held in memory would not
        // be found. The optionxform line keeps the case of the keys, which configparser otherwise
        // lowers, and end='' leaves out the newline that would spoil the comparison.
        const std::string command = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                                    "c.optionxform=str; c.read(sys.argv[1]); print(c['General']['" +
                                    std::string(key) + "'], end='')\" '" + ini + "'";
        std::string got;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) got.append(buffer, n);
            EXPECT_EQ(pclose(p), 0);
        }
        EXPECT_EQ(got, expanded);
        // A stored name is taken as it stands.
        tProjCfg::Put("General", key, "North Field");
        std::unique_ptr<tFileExportFilter> g(kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        EXPECT_EQ(g->JobName().str(), "North Field");
    }
}

// The job name is a field code template: the written job record holds its value, cut to the
// record's width, never the template cut before it was expanded.
TEST_F(ExportFilters, TheJobNameIsExpandedBeforeItIsCutToTheRecordsWidth)
{
    // Answers for one field code and returns 0 for the rest. The comparison is with lower case
    // names although the template says [Project.ProjectTitle], so the names have to arrive here
    // already lowered.
    struct Title : tMacroExtension {
        int Evaluate(const tString& qualifier, const tString& nameKey, tString& result, const tString&) override
        {
            if (qualifier != "project" || nameKey != "projecttitle") return 0;
            result = "Riverside Boundary Survey";
            return 1;
        }
    };
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_TRUE(client && client->Macro());
    tMacroExtension* title = new Title;
    client->Macro()->InstallExtension(title);
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        tProjCfg::Put("General", tDCExportFilter::JobNameKey(kind), "[Project.ProjectTitle]");
        std::unique_ptr<tFileExportFilter> f(kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        const std::string out = dir_.file(kind == 2 ? "job.dc" : "job.sdr");
        ASSERT_EQ(f->ExportFile(0, tString(out.c_str()), nullptr), 1) << prompter_.LastText();
        const std::string text = ReadAll(out);
        // The job record holds 16 characters, and "Riverside Bounda" is the first 16 of the title.
        // The template has 22; cut before expansion it would be "[Project.Project", which has no
        // closing bracket and could not be expanded. The search for '[' below catches that.
        EXPECT_NE(text.find("Riverside Bounda"), std::string::npos) << text;
        EXPECT_EQ(text.find("Riverside Boundary"), std::string::npos) << text;
        EXPECT_EQ(text.find('['), std::string::npos) << text;
    }
}

TEST_F(ExportFilters, ProposedFileNames)
{
    std::filesystem::create_directories(ExportFolder());
    // Occupies the plain name, so the proposal for the job "Taken 2" has to move on to "Taken
    // 2-2.dc".
    std::ofstream(ExportFolder() + "/Taken 2.dc") << "x";
    // Slashes, brackets, dots and exclamation marks are dropped while letters, digits, spaces and
    // hyphens stay, and spaces at the ends are trimmed. The two bytes of the accented letter go as
    // well, which leaves "Caf 1". A job name with nothing usable in it gives an empty proposal,
    // without even the extension.
    const struct Case {
        int kind;
        const char* job;
        const char* want;
    } cases[] = {
        {2, "Job/12 (North) A-3", "Job12 North A-3.dc"},
        {3, "Job/12 (North) A-3", "Job12 North A-3.sdr"},
        {2, "  Taken 2  ", "Taken 2-2.dc"},
        {2, "(/.!)", ""},
        {2, "Caf\xc3\xa9 1", "Caf 1.dc"},
    };
    tDCFileExportFilter dc;
    tSDRFileExportFilter sdr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        // The two filters have different types, so one side is cast to the common base to give the
        // conditional expression a single type. The same two objects serve all the cases;
        // SetJobName replaces the name each time.
        tDCExportFilter& f = c.kind == 2 ? static_cast<tDCExportFilter&>(dc) : sdr;
        f.SetJobName(c.job);
        EXPECT_EQ(f.DefaultFileName().str(), c.want);
    }
    // No job name and no stored one: the fallback text.
    tProjCfg::Delete("General", "DC Export Job Name");
    dc.SetJobName("");
    EXPECT_EQ(dc.DefaultFileName().str(), "Export.dc");
    EXPECT_EQ(dc.DefaultDirectory().str(), ExportFolder());
}

// The axes are mixed when just one of the two flags is set. "OV V06-50" accepts 0, 0 and 1, 1 but
// refuses 1, 0 and 0, 1; "OV V07" still refuses, and from "OV V07-50" on a mixed grid passes.
TEST_F(ExportFilters, MixedAxesAreRefusedOnlyBeforeVersionSevenFifty)
{
    const struct Case {
        const char* version;
        int south, west;
        int want;
    } cases[] = {
        {"OV V06-50", 0, 0, 1}, {"OV V06-50", 1, 1, 1}, {"OV V06-50", 1, 0, 0}, {"OV V06-50", 0, 1, 0},
        {"OV V07", 1, 0, 0},    {"OV V07-50", 1, 0, 1}, {"OV V07-50", 0, 1, 1}, {"OV V10-70", 1, 0, 1},
    };
    KodrinClient* client = tSurveySubSystem::Client();
    ASSERT_NE(client, nullptr);
    // Taken once before the loop, so that each case starts from the project's own parameters and
    // not from the axes of the case before.
    const tTolvarGeoParameters base = client->TheProjection()->GeoParameters();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " south " + std::to_string(c.south) + " west " + std::to_string(c.west));
        tTolvarGeoParameters p = base;
        tTolvarAziParameters azi = p.AziParameters();
        azi.IncreasesSouth(c.south);
        azi.IncreasesWest(c.west);
        p.AziParameters(azi);
        tTolvarWorldTransformer transformer;
        ASSERT_EQ(transformer.Create(p), 1);
        client->SetProjection(&transformer, -1, false);
        tAppConfig::Put("General", "DC Export Version", c.version);
        tAppConfig::Put("General", "DC Export Output", 1L);
        tAppConfig::Put("General", "DC Export Features", 1);
        tAppConfig::Put("General", "DC Export Lines and Curves", 0);
        tDCFileExportFilter f;
        prompter_.Answer(IDOK);
        // The prompter may still hold prompts of an earlier refused case, so the check below
        // compares the growth: one message for a refusal, none otherwise.
        const std::size_t before = prompter_.Prompts().size();
        EXPECT_EQ(f.CanExport(), c.want);
        EXPECT_EQ(prompter_.Prompts().size() - before, c.want ? 0u : 1u);
        if (!c.want) EXPECT_EQ(prompter_.LastText(), LoadStr(241));
        // An accepted case has not used up the IDOK queued for it. A new prompter discards that
        // answer, which would otherwise be left for a later case.
        if (c.want) prompter_ = CScriptedPrompter();
        // The transformer is local to this pass of the loop, so the client is told to drop the
        // projection before the object is destroyed.
        client->SetProjection(nullptr, -1, false);
    }
    // The SDR file has no such check.
    tSDRFileExportFilter sdr;
    EXPECT_EQ(sdr.CanExport(), 1);
}

TEST_F(ExportFilters, AppendingPutsAByteCopyFirstAlsoOntoItself)
{
    project_.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES ('P1', 5000000, "
                     "400000, 100, 1)");
    // Only the first line resembles the format; the second has control bytes and no valid record.
    // The earlier file therefore has to be copied byte for byte, since reading and rewriting it as
    // records could not reproduce it.
    const std::string earlier = "00NMOV V10-70   \r\nearlier records \x01\x02 kept\r\n";
    const std::string source = dir_.write("earlier.dc", earlier);
    const struct Case {
        const char* what;
        bool ontoItself;
    } cases[] = {{"onto a new file", false}, {"onto the append file itself", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the second one exports onto this very file and
        // changes it.
        std::ofstream(source, std::ios::binary | std::ios::trunc) << earlier;
        const std::string out = c.ontoItself ? source : dir_.file("appended.dc");
        // Puts other content under the target's name, which must be gone afterwards: the result
        // has to begin with the appended file, not with this text.
        if (!c.ontoItself) std::ofstream(out, std::ios::binary | std::ios::trunc) << "an older file under the name";
        Recording<tDCFileExportFilter> f;
        f.runExporter = true;
        f.SetAppend(1, source);
        tExportOptions options{0, 0};
        ASSERT_EQ(f.ExportFile(0, out, &options), 1) << prompter_.LastText();
        const std::string got = ReadAll(out);
        ASSERT_GT(got.size(), earlier.size());
        EXPECT_EQ(got.substr(0, earlier.size()), earlier);
        EXPECT_NE(got.find("P1"), std::string::npos);
        // The copied part starts with a header of its own, so the search begins behind it, at
        // earlier.size(). Anything found from there on would be a second header.
        EXPECT_EQ(got.find("00NM", earlier.size()), std::string::npos) << "an appended file gets no second header";
    }
    // An append file that is not there writes nothing.
    Recording<tDCFileExportFilter> f;
    f.SetAppend(1, dir_.file("missing.dc"));
    tExportOptions options{0, 0};
    prompter_.Answer(IDOK);
    EXPECT_EQ(f.ExportFile(0, dir_.file("never.dc"), &options), 0);
    // No recorded run means that the export stopped before it reached the exporter, not that the
    // exporter failed.
    EXPECT_FALSE(f.last);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("never.dc")));
}

TEST_F(ExportFilters, TheDragAndDropExportWritesTheSelection)
{
    project_.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES ('P7', 5000000, "
                     "400000, 100, 1)");
    std::unique_ptr<tFileExportFilter> f(tDCFileExportFilter::Create());
    ASSERT_NE(dynamic_cast<tDCFileExportFilter*>(f.get()), nullptr);
    const std::string out = dir_.file("dragged.dc");
    // Restricts the export to the selection, and nothing is selected. The file must still be
    // produced with its header, but without the point inserted above.
    tExportOptions options{1, 0};
    ASSERT_EQ(f->ExportFile(0, out, &options), 1) << prompter_.LastText();
    const std::string got = ReadAll(out);
    EXPECT_EQ(got.rfind("00NM" + Newest(), 0), 0u) << got;
    EXPECT_EQ(got.find("P7"), std::string::npos) << "nothing is selected";
}

TEST_F(ExportFilters, TheRowsOfTheExportList)
{
    tFilterArray filters;
    survey_->AppendExportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    // Needed before the fixed positions are used: the DC file is first, the SDR file second and
    // the code list last. Rows between them may change without breaking this test.
    ASSERT_GE(filters.size(), 3u);
    EXPECT_NE(dynamic_cast<tDCFileExportFilter*>(filters.front().get()), nullptr);
    EXPECT_NE(dynamic_cast<tSDRFileExportFilter*>(filters[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<tSDR33FCLExportFilter*>(filters.back().get()), nullptr);
    EXPECT_EQ(filters.back()->FilterName(0).str(), std::string(LoadStr(55)) + " (*.sdr)");
}

class CodeLists : public ExportFilters {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the frame and the desktop are added on top of
        // a working subsystem. TearDown takes them away again before the base fixture is torn
        // down.
        ExportFilters::SetUp();
        frame_ = new CodeListFrame;  // a frame deletes itself when destroyed
        ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        tDesktop::PrepareDesktop(frame_, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Deletes the frame along with its window, so frame_ must not be used after this line. The
        // desktop is then given null in place of the old pointer.
        frame_->DestroyWindow();
        tDesktop::PrepareDesktop(nullptr, nullptr, nullptr);
        ExportFilters::TearDown();
    }
    // The chooser picks the path.
    void Choose(const std::string& path)
    {
        // Captures the path by value, since the function runs long after Choose has returned. The
        // path needs one byte more than its length for the terminating null: a path of 9
        // characters fits a buffer of 10, but one of 10 is refused with the answer 2.
        frame_->select = [path](int* result, char* buffer) -> LRESULT {
            if (static_cast<std::size_t>(*result) <= path.size()) {
                *result = 2;
                return 1;
            }
            std::memcpy(buffer, path.c_str(), path.size() + 1);
            *result = 1;
            return 1;
        };
    }
    CodeListFrame* frame_ = nullptr;
};

TEST_F(CodeLists, OneUpperCaseNotePerCodeUnderTheLibrarysDescription)
{
    frame_->codes = {"Tree", "fence", "KERB", "mH-01"};
    const struct Case {
        const char* what;
        const char* library;  // null: missing
        const char* job;
    } cases[] = {
        {"description line", "FEATURE CODE LIBRARY\r\nDESCRIPTION Town Survey\r\nmore\r\n", "Town Survey"},
        {"short second line", "FEATURE CODE LIBRARY\nDESCRIPT\n", ""},
        {"missing library", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The library supplies the job name alone; the codes come from the frame. That is why the
        // case without a library file still expects all four notes, under an empty job name.
        const std::string library = c.library ? dir_.write("codes.fcl", c.library) : dir_.file("absent.fcl");
        if (!c.library) std::filesystem::remove(library);
        Choose(library);
        Recording<tSDR33FCLExportFilter> f;
        std::vector<std::string> notes;
        f.notes = &notes;
        ASSERT_EQ(f.CanExport(), 1);
        EXPECT_EQ(f.LibraryFile().str(), library);
        EXPECT_EQ(f.ExportFile(0, dir_.file("codes.sdr"), nullptr), 1);
        EXPECT_EQ(frame_->askedLibrary, library);
        // The codes are raised to upper case but stay in the order the frame gave them. The job
        // name is what follows DESCRIPTION on the library's second line; "DESCRIPT" is too short
        // to hold any, so the recorded line ends after its space.
        const std::vector<std::string> want = {"0NM", std::string("10NM ") + c.job, "13FC TREE", "13FC FENCE",
                                               "13FC KERB", "13FC MH-01"};
        EXPECT_EQ(notes, want);
    }
    // The real file: an SDR33 header and the notes.
    const std::string library = dir_.write("codes.fcl", "X\nDESCRIPTION Town\n");
    Choose(library);
    tSDR33FCLExportFilter f;
    ASSERT_EQ(f.CanExport(), 1);
    const std::string out = dir_.file("written.sdr");
    ASSERT_EQ(f.ExportFile(0, out, nullptr), 1) << prompter_.LastText();
    const std::string got = ReadAll(out);
    // With the real writer the record kind takes two digits, so the header reads "00NM" where the
    // recorder above shows "0NM", and the note text follows its code directly as "13FCMH-01".
    EXPECT_EQ(got.rfind("00NMSDR33 V04-04.00", 0), 0u) << got;
    EXPECT_NE(got.find("13FCMH-01"), std::string::npos) << got;
}

TEST_F(CodeLists, DisplayUnitsTheHeaderRefusesStopTheListAndSaySo)
{
    tDisplaySettings* d = tDisplaySettings::Global();
    ASSERT_NE(d, nullptr);
    // The display settings are global, so the old unit is kept. It is put back straight after the
    // export, ahead of the first ASSERT that could leave the test early.
    const tLengthUnits before = d->CoordinateUnits();
    d->CoordinateUnits(tLengthUnits(2));  // no distance code of the file carries it
    frame_->codes = {"TREE"};
    const std::string library = dir_.write("codes.fcl", "X\nDESCRIPTION Town\n");
    Choose(library);
    tSDR33FCLExportFilter f;
    ASSERT_EQ(f.CanExport(), 1);
    // Starts with an empty list of prompts, so that positions 0 and 1 below are the two messages
    // of this export. Two answers are queued because the second message comes after the first has
    // been closed.
    prompter_ = CScriptedPrompter();
    prompter_.Answer(IDOK);
    prompter_.Answer(IDOK);
    const std::string out = dir_.file("refused.sdr");
    EXPECT_EQ(f.ExportFile(0, out, nullptr), 0);
    d->CoordinateUnits(before);
    ASSERT_EQ(prompter_.Prompts().size(), 2u);
    EXPECT_STREQ(prompter_.Prompts()[0].text.GetString(), LoadStr(1048)) << "the header names the refused unit";
    EXPECT_STREQ(prompter_.Prompts()[1].text.GetString(), LoadStr(1053)) << "then the export says it stopped";
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(CodeLists, AListThatCannotBePutInPlaceSaysTheExportFailed)
{
    frame_->codes = {"TREE"};
    const std::string library = dir_.write("codes.fcl", "X\nDESCRIPTION Town\n");
    Choose(library);
    tSDR33FCLExportFilter f;
    ASSERT_EQ(f.CanExport(), 1);
    prompter_ = CScriptedPrompter();
    prompter_.Answer(IDOK);
    // A folder with something in it stands under the list's name.
    const std::string out = dir_.file("taken.sdr");
    // The file inside keeps the folder from being removed as an empty one, so the finished list
    // cannot take its name. The export must then fail with a single message.
    std::filesystem::create_directory(out);
    std::ofstream(out + "/keep", std::ios::binary) << "x";
    EXPECT_EQ(f.ExportFile(0, out, nullptr), 0);
    ASSERT_EQ(prompter_.Prompts().size(), 1u);
    EXPECT_STREQ(prompter_.Prompts()[0].text.GetString(), LoadStr(1053));
}

TEST_F(CodeLists, TheLibraryChoice)
{
    // 605 characters in all. The chooser compares this length with the size it is given, so the
    // test relies on the filter's buffer being no larger than that.
    const std::string longPath = "/" + std::string(600, 'a') + ".fcl";
    // A cancelled choice stays silent, while no answer and a path that does not fit each bring
    // their own message. The last case claims success but fills the whole buffer with no
    // terminating null; the filter has to notice this and treat the path as too long instead of
    // reading past the end.
    const struct Case {
        const char* what;
        std::function<LRESULT(int*, char*)> select;
        int want;
        unsigned message;  // 0: none
    } cases[] = {
        {"nobody answers", nullptr, 0, 50640},
        {"the user cancels", [](int* r, char*) -> LRESULT { *r = 0; return 1; }, 0, 0},
        {"the path does not fit", [](int* r, char*) -> LRESULT { *r = 2; return 1; }, 0, 50641},
        {"a receiver that fills the buffer without its end",
         [](int* r, char* b) -> LRESULT {
             std::memset(b, 'a', static_cast<std::size_t>(*r));
             *r = 1;
             return 1;
         },
         0, 50641},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame_->select = c.select;
        tSDR33FCLExportFilter f;
        prompter_ = CScriptedPrompter();
        if (c.message) prompter_.Answer(IDOK);
        EXPECT_EQ(f.CanExport(), c.want);
        // After a failed choice the path must be empty, so that no later step can mistake a partly
        // filled buffer for a library.
        EXPECT_EQ(f.LibraryFile().str(), "");
        if (c.message) EXPECT_EQ(prompter_.LastText(), LoadStr(c.message));
        else EXPECT_TRUE(prompter_.Prompts().empty());
    }
    // The chooser is told the buffer's size and refuses a path longer than it.
    Choose(longPath);
    tSDR33FCLExportFilter f;
    prompter_ = CScriptedPrompter();
    prompter_.Answer(IDOK);
    EXPECT_EQ(f.CanExport(), 0);
    EXPECT_EQ(prompter_.LastText(), LoadStr(50641));
    // Without the CAD subsystem's code list the export says so and writes nothing.
    const std::string library = dir_.write("codes.fcl", "X\nDESCRIPTION Town\n");
    Choose(library);
    // CanExport only asks for the path and still succeeds. The list is requested in ExportFile, so
    // that is where its absence has to be reported.
    frame_->answersList = false;
    tSDR33FCLExportFilter g;
    ASSERT_EQ(g.CanExport(), 1);
    prompter_ = CScriptedPrompter();
    prompter_.Answer(IDOK);
    EXPECT_EQ(g.ExportFile(0, dir_.file("none.sdr"), nullptr), 0);
    EXPECT_EQ(prompter_.LastText(), LoadStr(50640));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("none.sdr")));
}


// ---- the settings dialog

std::vector<int> g_events;
// A plain function, because that is what the publisher is given, with a null context. It therefore
// writes to a global list; SetUp empties the list so that events of one test do not count in the
// next.
void RecordEvent(void*, tSystemEvent* event) { g_events.push_back(event->code); }

class SettingsDialog : public ExportFilters {
protected:
    void SetUp() override
    {
        ExportFilters::SetUp();
        ClearSettings();
        g_events.clear();
        tSurveySubSystem::Client()->SystemEventPublisher().Subscribe(nullptr, &RecordEvent);
        // Sets the coordinate and height units to the same value, because differing units bring up
        // a confirmation when the dialog closes and a script for one dialog would not answer it.
        // The old pair is kept for TearDown, as the settings object is global. Without such an
        // object there is nothing to set or restore.
        if (tDisplaySettings* d = tDisplaySettings::Global()) {
            units_ = {static_cast<int>(d->CoordinateUnits()), static_cast<int>(d->HeightUnits())};
            d->CoordinateUnits(tLengthUnits(0));
            d->HeightUnits(tLengthUnits(0));
        }
    }
    void TearDown() override
    {
        // Must come before the base TearDown, which destroys the subsystem.
        tSurveySubSystem::Client()->SystemEventPublisher().Unsubscribe(nullptr, &RecordEvent);
        if (tDisplaySettings* d = tDisplaySettings::Global()) {
            d->CoordinateUnits(tLengthUnits(units_.first));
            d->HeightUnits(tLengthUnits(units_.second));
        }
        ExportFilters::TearDown();
    }
    // This helper and the next one dereference the result of the cast, so the id has to belong to
    // a control of the right type in the given window.
    static CComboBox& Combo(CWnd& w, int id) { return *dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }
    static CButton& Button(CWnd& w, int id) { return *dynamic_cast<CButton*>(w.GetDlgItem(id)); }
    static bool Enabled(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool On(CWnd& w, int id) { return Button(w, id).GetCheck() == BST_CHECKED; }
    static std::string Selected(CWnd& w, int id)
    {
        CComboBox& c = Combo(w, id);
        // GetCurSel is negative when no row is selected; that is reported as an empty string and
        // keeps GetLBText from being called with an invalid index.
        return c.GetCurSel() < 0 ? std::string() : std::string(c.GetLBText(c.GetCurSel()).GetString());
    }
    static void Choose(CWnd& w, int id, const std::string& text)
    {
        CComboBox& c = Combo(w, id);
        // A start index of -1 searches the whole list. The match covers the full text, so "OV V10"
        // does not find "OV V10-70" by its beginning.
        const int at = c.FindStringExact(-1, text.c_str());
        // A failed ASSERT leaves only this helper, not the test that called it. The selection then
        // stays as it was, and the caller's later checks fail too.
        ASSERT_GE(at, 0) << text;
        c.UserSelect(at);
    }
    // Writes the complete set of four values, because a DC filter that finds one of them absent
    // falls back to the defaults for the others as well.
    static void StoreDC(const char* version, long output, int features, int lines)
    {
        tAppConfig::Put("General", "DC Export Version", version);
        tAppConfig::Put("General", "DC Export Output", output);
        tAppConfig::Put("General", "DC Export Features", features);
        tAppConfig::Put("General", "DC Export Lines and Curves", lines);
    }
    // Shows the filter's settings dialog with the script.
    void Show(tDCExportFilter& filter, std::function<void(CDialog&)> script)
    {
        // The script is queued first, since DoOptionsDlg returns only after the dialog has closed.
        // Each script must therefore press Enter or Escape itself. A remaining count of 0
        // afterwards proves that the dialog was really shown.
        front_.Add([script](CWnd& w) { script(static_cast<CDialog&>(w)); });
        filter.DoOptionsDlg(0, 0);
        EXPECT_EQ(front_.Remaining(), 0);
    }
    // Declared before its scope, so it is constructed first and destroyed last, and the scope does
    // not refer to an object that is gone.
    CScriptedFrontEnd front_;
    CFrontEndScope frontScope_{front_};
    std::pair<int, int> units_{0, 0};
};

TEST_F(SettingsDialog, VersionsAndTheControlsTheyAllow)
{
    // Versions 2 and 3 switch to output 2 and lock the controls. Choosing version 7 checks
    // features at once, while a stored 0 survives as long as the dialog is only being filled.
    // Lines and curves need both version 10 or later and a line in the project: "OV V10-70" in the
    // first case leaves them disabled because there is no line. An SDR2x text allows output 1 only
    // and disables both output buttons.
    const struct Case {
        const char* what;
        int kind;
        const char* stored;
        const char* choose;  // null: keep the selection
        bool lines;          // a line in the project
        const char* selected;
        bool output1On, output1Enabled, output2On, output2Enabled, featuresOn, featuresEnabled, linesEnabled;
    } cases[] = {
        {"a stored version not in the list", 2, "OV V99", nullptr, false, "OV V10-70", true, true, false, true, false,
         true, false},
        {"major 2 locks observations", 2, "OV V10-70", "OV V02", false, "OV V02", false, false, true, false, false, false,
         false},
        {"major 3 the same", 2, "OV V10-70", "OV V03", false, "OV V03", false, false, true, false, false, false, false},
        {"major 7 checks features at once", 2, "OV V04", "OV V07", false, "OV V07", true, true, false, true, true, true,
         false},
        {"stored features kept while initialising", 2, "OV V07-70", nullptr, true, "OV V07-70", true, true, false, true,
         false, true, false},
        {"lines and arcs from version 10 with a line", 2, "OV V10", nullptr, true, "OV V10", true, true, false, true,
         false, true, true},
        {"SDR list starts at its first version", 3, "nonsense", nullptr, false, "SDR33 V04-04.00", true, true, false, true,
         false, false, false},
        {"an SDR text without SDR33 forces output 1", 3, "SDR2x V03-05.00", nullptr, false, "SDR2x V03-05.00", true,
         false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSettings();
        // The project is shared by the cases, so a line inserted for one would enable the lines
        // control in the next.
        project_.Execute("DELETE FROM Line");
        if (c.lines) project_.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (1, 2)");
        const std::string prefix = c.kind == 2 ? "DC Export " : "SDR Export ";
        tAppConfig::Put("General", prefix + "Version", c.stored);
        tAppConfig::Put("General", prefix + "Output", 1L);
        tAppConfig::Put("General", prefix + "Features", 0);
        tAppConfig::Put("General", "DC Export Lines and Curves", 1);
        std::unique_ptr<tFileExportFilter> f(c.kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        Show(dynamic_cast<tDCExportFilter&>(*f), [&](CDialog& w) {
            if (c.choose) Choose(w, tDCExportSettings::kVersions, c.choose);
            EXPECT_EQ(Selected(w, tDCExportSettings::kVersions), c.selected);
            EXPECT_EQ(On(w, 1365), c.output1On);
            EXPECT_EQ(Enabled(w, 1365), c.output1Enabled);
            EXPECT_EQ(On(w, 1368), c.output2On);
            EXPECT_EQ(Enabled(w, 1368), c.output2Enabled);
            EXPECT_EQ(On(w, 1667), c.featuresOn);
            EXPECT_EQ(Enabled(w, 1667), c.featuresEnabled);
            EXPECT_EQ(Enabled(w, 7639), c.linesEnabled);
            // Closes without storing, so the case leaves its settings as they were put. The lambda
            // refers to the case by reference, which is fine because the dialog has closed before
            // the loop moves on.
            w.PressEscape();
        });
    }
}

TEST_F(SettingsDialog, OKStoresWhatWasChosen)
{
    // Each value begins different from the one expected at the end, so a setting that OK failed to
    // store cannot pass by chance: version 7.70 becomes 10.70, output 1 becomes 2, features go
    // from 1 to 0 and lines from 0 to 1.
    StoreDC("OV V07-70", 1, 1, 0);
    project_.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (1, 2)");
    tDCFileExportFilter f;
    Show(f, [&](CDialog& w) {
        // The version comes first, because the lines control clicked further down is disabled
        // before version 10. The line inserted above is its other condition.
        Choose(w, tDCExportSettings::kVersions, "OV V10-70");
        Button(w, 1368).Click();
        Button(w, 1667).Click();  // off again
        Button(w, 7639).Click();
        dynamic_cast<CEdit*>(w.GetDlgItem(1006))->UserType("Road Job");
        w.PressEnter();
        EXPECT_FALSE(w.ContinueModal()) << "closed";
    });
    // Read from the stored settings first and from the filter afterwards: the dialog has to write
    // the values, and the filter has to take them up without being created again.
    tString version, job;
    long output = 0;
    int features = -1, lines = -1;
    EXPECT_TRUE(tAppConfig::Get("General", "DC Export Version", version));
    EXPECT_TRUE(tAppConfig::Get("General", "DC Export Output", output));
    EXPECT_TRUE(tAppConfig::Get("General", "DC Export Features", features));
    EXPECT_TRUE(tAppConfig::Get("General", "DC Export Lines and Curves", lines));
    EXPECT_TRUE(tProjCfg::Get("General", "DC Export Job Name", job));
    EXPECT_EQ(version.str(), "OV V10-70");
    EXPECT_EQ(output, 2);
    EXPECT_EQ(features, 0);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(job.str(), "Road Job");
    // The filter has read them back.
    EXPECT_EQ(f.Version().str(), "OV V10-70");
    EXPECT_EQ(f.Output(), 2);
    EXPECT_EQ(f.LinesAndCurves(), 1);
    EXPECT_EQ(f.JobName().str(), "Road Job");
}

TEST_F(SettingsDialog, AFailedAppendCheckKeepsTheDialogOpen)
{
    // A file of the project's system and version, written by the export itself.
    const std::string good = dir_.file("good.dc");
    {
        // The block destroys the exporter and its writer before a dialog reads the file, so
        // nothing of it can still be held open or unwritten.
        tSDRFileWriter writer(0);
        tSDRExporter exporter(good, 0, "GOOD", "OV V10-70", 1, 0, 0, 0, 1, &writer, 0);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
    }
    const std::string older = dir_.write("older.dc", "00NMOV V07-70      \r\n");
    // The same version, another system.
    const std::string otherSystem = dir_.file("other.dc");
    {
        // Starts from the project's parameters and changes the names and the projection. The file
        // then has the same version as the stored setting, and the coordinate system is left as
        // the one reason to refuse it.
        tTolvarGeoParameters p = tSurveySubSystem::Client()->TheProjection()->GeoParameters();
        p.CoordinateSystemName("Elsewhere");
        p.ZoneName("Far Zone");
        p.EllipsoidSemiMajorAxis(6378137.0);
        p.EllipsoidSemiMinorAxis(6356752.314245179);
        p.ProjectionID(21);
        p.ProjectionCentralLatitude(10 * M_PI / 180);
        p.ProjectionCentralLongitude(30 * M_PI / 180);
        p.ProjectionFalseNorthing(0.0);
        p.ProjectionFalseEasting(500000.0);
        p.ProjectionScaleFactor(0.9996);
        tTolvarWorldTransformer transformer;
        ASSERT_EQ(transformer.Create(p), 1);
        tSDRFileWriter writer(0);
        tSDRExporter exporter(otherSystem, "OTHER", "OV V10-70", 1, 0, &transformer, &writer, 0, &p);
        ASSERT_EQ(exporter.Export(), 1) << prompter_.LastText();
    }
    // The refusals have a message each for a file that does not exist, another version and another
    // system. Ticking the box without naming a file is refused without a message, yet the dialog
    // must stay open for it too.
    const struct Case {
        const char* what;
        std::string file;
        unsigned message;  // 0: none
    } cases[] = {
        {"a file that is not there", dir_.file("absent.dc"), 1516},
        {"another version", older, 1517},
        {"ticked without a file", "", 0},
        {"a file without the project's system", otherSystem, 1518},
    };
    StoreDC("OV V10-70", 1, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tDCFileExportFilter f;
        prompter_ = CScriptedPrompter();
        if (c.message) prompter_.Answer(IDOK);
        Show(f, [&](CDialog& w) {
            // Ticking the append box enables the field for the file name, which is why the text is
            // typed only after the click.
            Button(w, 1669).Click();
            EXPECT_TRUE(Enabled(w, 1670));
            dynamic_cast<CEdit*>(w.GetDlgItem(1670))->UserType(c.file.c_str());
            dynamic_cast<CEdit*>(w.GetDlgItem(1006))->UserType("Changed");
            w.PressEnter();
            EXPECT_TRUE(w.ContinueModal()) << "the dialog stays open";
            // The focus has to return to the field with the rejected name, so that the user can
            // correct it at once.
            EXPECT_EQ(CWnd::GetFocus(), w.GetDlgItem(1670));
            w.PressEscape();
        });
        if (c.message) EXPECT_EQ(prompter_.LastText(), LoadStr(c.message));
        else EXPECT_TRUE(prompter_.Prompts().empty());
        EXPECT_EQ(f.AppendToExisting(), 0) << "a failed file is not handed back";
        EXPECT_EQ(f.AppendFileName().str(), "");
        tString job;
        tProjCfg::Get("General", "DC Export Job Name", job);
        // The job name was typed together with the bad file. If it had been stored, the dialog
        // would have saved part of its values before the append check was complete.
        EXPECT_NE(job.str(), "Changed") << "nothing stored";
    }
    // The good file passes, and the filter appends to it.
    tDCFileExportFilter f;
    Show(f, [&](CDialog& w) {
        Button(w, 1669).Click();
        dynamic_cast<CEdit*>(w.GetDlgItem(1670))->UserType(good.c_str());
        w.PressEnter();
        EXPECT_FALSE(w.ContinueModal());
    });
    EXPECT_EQ(f.AppendToExisting(), 1);
    EXPECT_EQ(f.AppendFileName().str(), good);
}

TEST_F(SettingsDialog, DifferingDisplayUnitsAreConfirmedFirst)
{
    StoreDC("OV V10-70", 1, 1, 0);
    const struct Case {
        const char* what;
        int answer;
        bool stored;
    } cases[] = {{"declined", IDCANCEL, false}, {"confirmed", IDOK, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tDisplaySettings* d = tDisplaySettings::Global();
        ASSERT_NE(d, nullptr);
        // The units are set to different values again in each pass, because a confirmed change
        // makes them equal and the question would not come up a second time.
        d->CoordinateUnits(tLengthUnits(0));
        d->HeightUnits(tLengthUnits(1));
        // Removes the output entry, so that its presence afterwards shows whether the dialog
        // stored its values: 1 when the change was confirmed, 0 when it was declined.
        tAppConfig::DeleteValue("General", "DC Export Output");
        g_events.clear();
        tDCFileExportFilter f;
        // Two scripts are queued in the order in which the windows open: this one for the settings
        // dialog, the next for the confirmation that follows its OK.
        front_.Add([&](CWnd& w) {
            auto& dialog = static_cast<CDialog&>(w);
            CComboBox& units = Combo(w, tDCExportSettings::kUnits);
            ASSERT_GE(units.GetCount(), 3);
            tLengthUnitsConverter converter;
            tString feet;
            // Takes the unit's text from the converter instead of spelling it out, so the search
            // in the list uses the same wording as the program.
            converter.ToString(static_cast<CORECVTLib::cvtLengthUnits>(1), feet);
            Choose(w, tDCExportSettings::kUnits, feet.str());
            dialog.PressEnter();
            EXPECT_FALSE(w.ContinueModal()) << "OK closes the dialog either way";
            if (w.ContinueModal()) dialog.PressEscape();
        });
        front_.Add([&](CWnd& w) {
            if (c.answer == IDOK) static_cast<CDialog&>(w).PressEnter();
            else static_cast<CDialog&>(w).PressEscape();
        });
        f.DoOptionsDlg(0, 0);
        EXPECT_EQ(front_.Remaining(), 0);
        // The event is expected exactly once whether the change is confirmed or declined.
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), 6), 1);
        EXPECT_EQ(static_cast<int>(d->CoordinateUnits()), c.stored ? 1 : 0);
        EXPECT_EQ(static_cast<int>(d->HeightUnits()), c.stored ? 1 : 1);
        long output = 0;
        EXPECT_EQ(tAppConfig::Get("General", "DC Export Output", output), c.stored ? 1 : 0);
    }
}

TEST_F(SettingsDialog, TheDevicePageDecidesTheVersion)
{
    StoreDC("OV V10-70", 2, 1, 0);
    CPropertySheet sheet("Upload");
    tDCExportTab dc;
    dc.Init(2, 1, 0);
    dc.settings.coordinateChoice = dc.settings.unitChoice = dc.settings.shortUnitList = 1;
    tDCExportTab sdr;
    sdr.Init(3, 1, 0);
    sheet.AddPage(&dc);
    sheet.AddPage(&sdr);
    front_.Add([&](CWnd& w) {
        sheet.SetActivePage(0);
        // On an upload page the version list shows a fixed text in place of a version and is
        // disabled, along with the append box, while the two output buttons stay usable.
        EXPECT_EQ(Selected(dc, tDCExportSettings::kVersions), LoadStr(50002));
        EXPECT_FALSE(Enabled(dc, tDCExportSettings::kVersions));
        EXPECT_FALSE(Enabled(dc, tDCExportSettings::kAppend));
        EXPECT_TRUE(Enabled(dc, 1365));
        EXPECT_TRUE(Enabled(dc, 1368));
        CString label;
        dc.GetDlgItem(1667)->GetWindowText(label);
        EXPECT_EQ(std::string(label.GetString()), LoadStr(50317));
        static_cast<CPropertySheet&>(w).PressButton(PSBTN_OK);
    });
    sheet.DoModal();
    // OK keeps the stored version, and the next DC export runs with it.
    tString stored;
    // The page showed a text that is no version. If OK stored what the list displayed, the setting
    // would be spoiled for the next file export, which the run below also checks.
    ASSERT_TRUE(tAppConfig::Get("General", "DC Export Version", stored));
    EXPECT_EQ(stored.str(), "OV V10-70");
    Recording<tDCFileExportFilter> f;
    tExportOptions options{1, 0};
    EXPECT_EQ(f.ExportFile(0, dir_.file("after.dc"), &options), 1);
    ASSERT_TRUE(f.last);
    EXPECT_EQ(f.last->version.str(), "OV V10-70");
}


// ---- uploads to field devices

class RecordingDevices : public tSurveyDevicesExportFilter {
public:
    struct Written {
        std::string path, job, version;
        int output, lines, features;
    };
    int WriteDCFile(tString path, tString jobName, tString versionText, int outputMode, int lines, int withFeatures) override
    {
        // Recorded before the base class writes the file, so the arguments are kept even if the
        // writing fails. Unlike Recording, this class does not skip the export, and the file
        // really reaches the fake device.
        written.push_back({path.str(), jobName.str(), versionText.str(), outputMode, lines, withFeatures});
        return tSurveyDevicesExportFilter::WriteDCFile(path, jobName, versionText, outputMode, lines, withFeatures);
    }
    std::vector<Written> written;
};

class DeviceUploads : public SettingsDialog {
protected:
    void SetUp() override
    {
        SettingsDialog::SetUp();
        std::filesystem::create_directories(ExportFolder());
        // The seams are one shared object for the whole program. They are emptied before and after
        // each test, so a writer put in by one test cannot serve another; an empty entry leads to
        // the message that the format cannot be written yet.
        tExportSeams& seams = tExportSeams::Get();
        seams.writeBRVFile = nullptr;
        seams.writeM5File = nullptr;
        seams.writeTDSFile = nullptr;
    }
    void TearDown() override
    {
        tExportSeams& seams = tExportSeams::Get();
        seams.writeBRVFile = nullptr;
        seams.writeM5File = nullptr;
        seams.writeTDSFile = nullptr;
        SettingsDialog::TearDown();
    }
    suite_testing::FakeDravel dravel_;
};

TEST_F(DeviceUploads, TheFileEachDeviceTakes)
{
    tProjCfg::Put("General", "DC Export Job Name", "Site A");
    tAppConfig::Put("General", "SDR Export Version", "SDR2x V03-05.00");
    tAppConfig::Put("General", "SDR Export Output", 1L);
    tAppConfig::Put("General", "SDR Export Features", 1);
    // The device decides the version, and the version what goes with it: type 266 at 650 writes
    // "OV V06-50" without features, at 700 "OV V07" with features, and at 1070 "OV V10-70" with
    // lines too. Type 271 keeps a stored "OV V02" but turns "OV V05" into "OV V03", with output 2
    // in both cases. Type 289 writes "OV V10-70" even when "OV V04" is stored.
    const struct Case {
        const char* what;
        int type;
        long version;
        const char* extension;
        const char* stored;  // the stored DC version
        bool sent;
        const char* written;  // the version of the DC file written; null: none
        int output, lines, features;
        unsigned message;  // 0: none
    } cases[] = {
        {"266 at 6.50", 266, 650, "dc", "OV V10-70", true, "OV V06-50", 1, 0, 0, 0},
        {"266 at 7.00", 266, 700, "dc", "OV V10-70", true, "OV V07", 1, 0, 1, 0},
        {"266 at 10.70", 266, 1070, "dc", "OV V10-70", true, "OV V10-70", 1, 1, 1, 0},
        {"271 with a stored 5.00", 271, 0, "dc", "OV V05", true, "OV V03", 2, 0, 0, 0},
        {"271 with a stored 2.00", 271, 0, "dc", "OV V02", true, "OV V02", 2, 0, 0, 0},
        {"279 as a DC file", 279, 0, "DC", "OV V10-70", true, "OV V10", 1, 0, 0, 0},
        {"279 as a BRV job, not yet", 279, 0, "ARE", "OV V10-70", false, nullptr, 0, 0, 0, 61410},
        {"279 as anything else", 279, 0, "XYZ", "OV V10-70", false, nullptr, 0, 0, 0, 0},
        {"282 M5, not yet", 282, 0, "m5", "OV V10-70", false, nullptr, 0, 0, 0, 61411},
        {"284 TDS, not yet", 284, 0, "raw", "OV V10-70", false, nullptr, 0, 0, 0, 61412},
        {"287 SDR", 287, 0, "sdr", "OV V10-70", true, "SDR2x V03-05.00", 1, 0, 0, 0},
        {"289 always 10.70", 289, 0, "dc", "OV V04", true, "OV V10-70", 1, 1, 1, 0},
        {"an unknown device", 12, 0, "dc", "OV V10-70", false, nullptr, 0, 0, 0, 61409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Output, features and lines are stored as 1 for every case, so any other value in the
        // written file comes from the rules for the device and not from the settings.
        StoreDC(c.stored, 1, 1, 1);
        dravel_.script().deviceType = c.type;
        dravel_.script().version = c.version;
        dravel_.script().extension = c.extension;
        dravel_.script().received.clear();
        prompter_ = CScriptedPrompter();
        // One answer is queued even where no message is expected. Such a case has to leave it
        // unused, which the remaining count of 1 confirms at the end.
        prompter_.Answer(IDOK);
        RecordingDevices f;
        tArrayOfStrings files;
        files.Add(tString("other"));
        EXPECT_EQ(f.GetFiles(0, files), 1);
        ASSERT_EQ(files.GetSize(), 1);
        // A placeholder: GetFiles replaces whatever the list held, and the real name is formed in
        // ExportFile, once the device has told its type and extension.
        EXPECT_EQ(files[0].str(), "dummy.dc");
        tExportOptions options{0, 0};
        EXPECT_EQ(f.ExportFile(0, files[0], &options), c.sent ? 1 : 0);
        ASSERT_EQ(dravel_.script().received.size(), c.sent ? 1u : 0u);
        ASSERT_EQ(f.written.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_EQ(f.written[0].version, c.written);
            EXPECT_EQ(f.written[0].output, c.output);
            EXPECT_EQ(f.written[0].lines, c.lines);
            EXPECT_EQ(f.written[0].features, c.features);
            EXPECT_EQ(f.written[0].job, "Site A");
        }
        if (c.sent) {
            const auto& got = dravel_.script().received[0];
            EXPECT_EQ(got.kind, "DC");
            // The job name gives the file name and the device the extension, in the device's own
            // spelling: type 279 gets "Site A.DC" with capitals.
            EXPECT_EQ(got.path, ExportFolder() + "/Site A." + c.extension);
            EXPECT_EQ(got.contents.rfind(std::string("00NM") + c.written, 0), 0u) << got.contents.substr(0, 40);
            EXPECT_FALSE(std::filesystem::exists(got.path)) << "the sent file is deleted";
        }
        if (c.message) EXPECT_EQ(prompter_.LastText(), LoadStr(c.message));
        else EXPECT_EQ(prompter_.Remaining(), 1) << "no message";
    }
}

TEST_F(DeviceUploads, FileNamesFailuresAndTheFormatsWriters)
{
    dravel_.script().deviceType = 289;
    dravel_.script().extension = "dc";
    tProjCfg::Put("General", "DC Export Job Name", "Job?1:A");
    StoreDC("OV V10-70", 1, 0, 0);
    tExportOptions options{0, 0};
    // A refused upload leaves its file; the next one gets a name of its own.
    dravel_.script().refuse = true;
    prompter_.Answer(IDOK);
    RecordingDevices f;
    EXPECT_EQ(f.ExportFile(0, "dummy.dc", &options), 0);
    // Characters that a file name cannot carry become underscores, so "Job?1:A" turns into
    // Job_1_A. The replacement is for the path alone; the job record inside the file still has to
    // show the original.
    const std::string first = ExportFolder() + "/Job_1_A.dc";
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_NE(ReadAll(first).find("Job?1:A"), std::string::npos) << "the job record keeps the name";
    dravel_.script().refuse = false;
    EXPECT_EQ(f.ExportFile(0, "dummy.dc", &options), 1);
    ASSERT_EQ(dravel_.script().received.size(), 1u);
    // The refused upload left Job_1_A.dc in place, so this one moves on to Job_1_A-2.dc and must
    // not overwrite or remove the first.
    EXPECT_EQ(dravel_.script().received[0].path, ExportFolder() + "/Job_1_A-2.dc");
    EXPECT_TRUE(std::filesystem::exists(first));
    // No device: nothing produced, nothing sent.
    dravel_.script().connected = false;
    prompter_.Answer(IDOK);
    EXPECT_EQ(f.ExportFile(0, "dummy.dc", &options), 0);
    dravel_.script().connected = true;
    // A format's writer once its owner fills the entry.
    std::vector<std::string> calls;
    // Stands in for a format's writer. It creates a file under the given path, because the filter
    // sends that file afterwards. The recorded text holds the variant, the file name and the
    // selection flag; the selection flag shows that the caller's options are passed through.
    tExportSeams::Get().writeTDSFile = [&](int variant, const tString& path, tExportOptions* o) {
        calls.push_back(std::to_string(variant) + " " + tOSFile::GetFile(path).str() + " " +
                        std::to_string(o->m_nSelectedOnly));
        std::ofstream(path.str()) << "raw";
        return 1;
    };
    for (int type : {284, 286}) {
        dravel_.script().deviceType = type;
        dravel_.script().extension = "raw";
        tExportOptions selected{1, 0};
        EXPECT_EQ(f.ExportFile(0, "dummy.dc", &selected), 1);
    }
    // Types 284 and 286 share the writer and differ in the variant, 0 and 1. Both get Job_1_A.raw,
    // since the first file was deleted after it was sent and its name is free again.
    EXPECT_EQ(calls, (std::vector<std::string>{"0 Job_1_A.raw 1", "1 Job_1_A.raw 1"}));
}

TEST_F(DeviceUploads, TheOptionsSheet)
{
    tSurveyDevicesExportFilter f;
    EXPECT_EQ(f.NoSaveDialog(), 1);
    EXPECT_EQ(f.HasOptionsDlg(0), 1);
    // The checks run while the sheet is open, because its pages and flags are only reachable then.
    // A failed ASSERT inside the lambda leaves the lambda alone, and the sheet is not closed by
    // its last line.
    front_.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<CSurveyExportOptions&>(w);
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
        EXPECT_FALSE(sheet.m_psh.dwFlags & PSH_HASHELP);
        ASSERT_EQ(sheet.GetPageCount(), 5);
        const std::vector<std::string> titles = {LoadStr(50314), LoadStr(50575), LoadStr(50576), LoadStr(50574),
                                                 LoadStr(294)};
        // Compares the titles one by one, so the order of the five pages is fixed here as well as
        // their number.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(sheet.GetPage(i)->GetPageTitle().GetString()), titles[i]) << i;
        EXPECT_EQ(sheet.exportMode, 1);
        EXPECT_EQ(sheet.dcPage->settings.kind, 2);
        EXPECT_EQ(sheet.sdrPage->settings.kind, 3);
        EXPECT_EQ(sheet.dcPage->settings.pageFlag, 1);
        // The Kestrum page chooses only the length unit here.
        auto* kestrum = dynamic_cast<CKestrumOptionsTab*>(sheet.kestrumPage);
        ASSERT_NE(kestrum, nullptr);
        EXPECT_FALSE(kestrum->regionEnabled);
        EXPECT_FALSE(kestrum->angleEnabled);
        EXPECT_TRUE(kestrum->lengthEnabled);
        sheet.PressButton(PSBTN_CANCEL);
    });
    f.DoOptionsDlg(0, 1);
    EXPECT_EQ(front_.Remaining(), 0);
}


// ---- files sent as they are

class FileUploads : public DeviceUploads {
protected:
    // Answers the file choice in place of the user and keeps the folder, filter and name it was
    // opened with, which the tests look at afterwards.
    CScriptedChooser chooser_;
    CChooserScope chooserScope_{chooser_};
};

TEST_F(FileUploads, TheDictionaryTextAndCodeFileEntries)
{
    using namespace suite_testing;
    DDFBytes dictionary;
    dictionary.Record(51, BeginDDBlock("Roads 2024", "County survey", 1000000000, 7))
        .Record(52, EntryBlock("0001", "Tree", 0x21, "Trees"));
    // The name sent along depends on the entry. For the dictionary it is the title from its first
    // record, for a text file the file name without its extension, and the code file travels as
    // "p.pco" although it was chosen as codes.pco. Its bytes are given with an explicit length of
    // 6, because the last one is a null that a plain literal would lose.
    const struct Case {
        unsigned entry;
        std::string file, bytes;
        const char* kind;
        const char* device;
    } cases[] = {
        {0, "whatever.ddf", dictionary.bytes, "3", "Roads 2024"},
        {1, "survey.txt", "line one\r\nline two\r\n", "10", "survey"},
        {2, "codes.pco", std::string("\x01\x02pco\x00", 6), "11", "p.pco"},
    };
    tDDFExportFilter f;
    EXPECT_EQ(f.FilterCount(), 3);
    EXPECT_EQ(f.NoSaveDialog(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dravel_.script().received.clear();
        const std::string path = dir_.write(c.file, c.bytes);
        chooser_.AnswerFile({CString(path.c_str())});
        // The name passed in has no effect: the file comes from the chooser, and its bytes must
        // arrive at the device unchanged.
        EXPECT_EQ(f.ExportFile(c.entry, "ignored", nullptr), 1);
        ASSERT_EQ(dravel_.script().received.size(), 1u);
        EXPECT_EQ(dravel_.script().received[0].kind, c.kind);
        EXPECT_EQ(dravel_.script().received[0].device, c.device);
        EXPECT_EQ(dravel_.script().received[0].contents, c.bytes);
        ASSERT_FALSE(chooser_.FileChoices().empty());
        EXPECT_EQ(std::string(chooser_.FileChoices().back().filter.GetString()), LoadStr(c.entry == 0 ? 50349 : c.entry == 1 ? 211 : 213));
        tArrayOfStrings files;
        EXPECT_EQ(f.GetFiles(c.entry, files), 1);
        EXPECT_EQ(files.GetSize(), 1);
    }
    // Beyond the three entries, and a cancelled choice: nothing is sent.
    dravel_.script().received.clear();
    tArrayOfStrings files;
    files.Add(tString("x"));
    // An index beyond the last entry has to fail and also clear the list, so that a caller cannot
    // go on with a name from before.
    EXPECT_EQ(f.GetFiles(3, files), 0);
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_EQ(f.FilterName(3).str(), "");
    EXPECT_EQ(f.ExportFile(3, "", nullptr), 0);
    chooser_.Cancel();
    EXPECT_EQ(f.ExportFile(1, "", nullptr), 0);
    EXPECT_TRUE(dravel_.script().received.empty());
}

TEST_F(FileUploads, TheAntennaDefinitionsAsTheyLie)
{
    const std::string share = dir_.file("share");
    std::filesystem::create_directories(share + "/Config");
    {
        // The block closes the key before the filter looks for the shared folder. The value points
        // the program to a folder that has a Config directory but no antenna file yet, which makes
        // the first export fail with its message.
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("SharedFilesLocation", share.c_str()), ERROR_SUCCESS);
    }
    tAntennaExportFilter f;
    prompter_.Answer(IDOK);
    EXPECT_EQ(f.ExportFile(0, "", nullptr), 0);
    EXPECT_EQ(prompter_.LastText(), LoadStr(50469));
    EXPECT_TRUE(dravel_.script().received.empty());
    const std::string bytes = "[Antennas]\r\nGeneric L1=0.055,0.000\r\n";
    std::ofstream(share + "/Config/ANTENNA.INI", std::ios::binary) << bytes;
    // The same filter object succeeds now that the file exists, so it must look for the file at
    // each export and not remember the earlier failure.
    EXPECT_EQ(f.ExportFile(0, "", nullptr), 1) << prompter_.LastText();
    ASSERT_EQ(dravel_.script().received.size(), 1u);
    EXPECT_EQ(dravel_.script().received[0].kind, "4");
    EXPECT_EQ(dravel_.script().received[0].device, "ANTENNA.INI");
    EXPECT_EQ(dravel_.script().received[0].contents, bytes);
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
    // The registry outlives the test and its temporary folder, so the value is taken out again;
    // otherwise later code would be sent to a folder that no longer exists.
    RegDeleteValue(key.handle(), "SharedFilesLocation");
}

TEST_F(FileUploads, BackgroundDrawingsStartOnTheFirstTickedOne)
{
    const std::string checkin = project_.Folder() + "/Checkin";
    std::filesystem::create_directories(checkin);
    const std::string plan = checkin + "/plan.dxf";
    // Has ezdxf write a real drawing, so the files under test have the structure of a DXF file and
    // not just its extension.
    const std::string command = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.new(); d.modelspace().add_line((0,0),(10,5)); "
                                "d.saveas(sys.argv[1])\" '" + plan + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string absolute = dir_.write("B.DXF", ReadAll(plan));
    dir_.write("notes.txt", "not a drawing");
    // The first character of the setting is its separator, so ';' and '|' both work. Empty entries
    // between separators are skipped. A plain name is looked up in the project's Checkin folder,
    // while a full path is taken as it is, with the extension in either case. The text file and
    // gone.dxf, which does not exist, are left out.
    const struct Case {
        std::string ticked;
        std::vector<std::string> collected;
    } cases[] = {
        {";plan.dxf;;" + absolute + ";notes.txt", {plan, absolute}},
        {";", {}},
        {"|gone.dxf|plan.dxf", {plan}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        tProjCfg::Put("Background Files", "Ticked Files", c.ticked.c_str());
        tArrayOfStrings files;
        tBackgroundFileExportFilter::CollectTickedFiles(files);
        std::vector<std::string> got;
        for (int i = 0; i < files.GetSize(); ++i) got.push_back(files[i].str());
        EXPECT_EQ(got, c.collected);
        dravel_.script().received.clear();
        chooser_.AnswerFile({CString(plan.c_str())});
        tBackgroundFileExportFilter f;
        EXPECT_EQ(f.ExportFile(0, "", nullptr), 1);
        // The first collected drawing is proposed in the chooser, and nothing is proposed when
        // none is ticked. The scripted answer is plan.dxf each time, so the file that is sent says
        // nothing about the proposal.
        EXPECT_EQ(std::string(chooser_.FileChoices().back().fileName.GetString()), c.collected.empty() ? "" : c.collected[0]);
        ASSERT_EQ(dravel_.script().received.size(), 1u);
        EXPECT_EQ(dravel_.script().received[0].kind, "9");
        EXPECT_EQ(dravel_.script().received[0].contents, ReadAll(plan)) << "sent byte for byte";
    }
    chooser_.Cancel();
    dravel_.script().received.clear();
    tBackgroundFileExportFilter f;
    EXPECT_EQ(f.ExportFile(0, "", nullptr), 0);
    EXPECT_TRUE(dravel_.script().received.empty());
}


// ---- the grid file filters

class GridFilters : public FileUploads {
protected:
    void SetUp() override
    {
        FileUploads::SetUp();
        csdb::RegisterComponentClasses();
        // The counts have to match the bounds: latitudes 50 to 54 in steps of 1 make 5 rows and
        // longitudes -3 to 2 make 6 columns, which is why 30 values are written. writeGridFile
        // returns its error as text, so an empty string means success.
        gridfile::GridFileHeader h;
        h.description = "Local geoid";
        h.minLat = 50;
        h.maxLat = 54;
        h.latInterval = 1;
        h.minLon = -3;
        h.maxLon = 2;
        h.lonInterval = 1;
        h.rowCount = 5;
        h.columnCount = 6;
        h.valueType = gridfile::kTypeDouble;
        ASSERT_EQ(gridfile::writeGridFile(dir_.file("geoid.ggf"), h, std::vector<double>(30, 47.5)), "");
        const std::string folder = dir_.path();
        // The function is kept beyond SetUp, so it holds its own copy of the folder name. TearDown
        // takes it out, because the folder goes with the fixture.
        tOSDirectory::SetMiroskSource([folder] { return tString(folder.c_str()); });
    }
    void TearDown() override
    {
        tOSDirectory::SetMiroskSource(nullptr);
        FileUploads::TearDown();
    }
    // The options dialog answered: existing file or new one.
    void Options(bool existing)
    {
        // Queues the answer to the dialog that CanExport opens, so it has to be called before
        // CanExport.
        front_.Add([existing](CWnd& w) {
            dynamic_cast<CButton*>(w.GetDlgItem(existing ? 1474 : 1494))->Click();
            static_cast<CDialog&>(w).PressEnter();
        });
    }
};

TEST_F(GridFilters, AnExistingFileIsSentWithItsDescription)
{
    const std::string cdg = dir_.file("site.cdg");
    {
        // Builds a grid file of just a header and a directory from the exporter's own parts. That
        // is enough here, since the filter takes the description from it and otherwise sends the
        // bytes as they are.
        tCDGFileExporter e(0);
        e.description = "North datum";
        const std::uint32_t offsets[3] = {217, 217, 0};
        std::ofstream(cdg, std::ios::binary) << e.HeaderBytes() << e.DirectoryBytes(offsets);
    }
    const struct Case {
        bool geoidClass;
        int variant;
        std::string file;
        const char* kind;
        const char* description;
        const char* pattern;
    } cases[] = {
        {true, 1, dir_.file("geoid.ggf"), "5", "Local geoid", "*.ggf"},
        {true, 0, cdg, "6", "North datum", "*.cdg"},
        {false, 1, dir_.file("geoid.ggf"), "5", "Local geoid", "*.ggf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<tFileExportFilter> f(c.geoidClass ? tCDGFileExportFilter::Create(c.variant)
                                                          : tGGFtoTDSExportFilter::Create(c.variant));
        dravel_.script().received.clear();
        Options(true);
        // Shows the options dialog, and the answers of the later calls depend on it: with an
        // existing file there is no save dialog and the path comes from the chooser. Asking for
        // NoSaveDialog or GetFiles before this call would miss that choice.
        ASSERT_EQ(f->CanExport(), 1);
        EXPECT_EQ(f->NoSaveDialog(), 1);
        tArrayOfStrings files;
        EXPECT_EQ(f->GetFiles(0, files), 1);
        ASSERT_EQ(files.GetSize(), 1);
        // A placeholder that fills the list; the path actually sent is the one from the chooser.
        EXPECT_EQ(files[0].str(), "Blarg");
        chooser_.AnswerFile({CString(c.file.c_str())});
        EXPECT_EQ(f->ExportFile(0, files[0], nullptr), 1);
        const CFileChoice& choice = chooser_.FileChoices().back();
        EXPECT_EQ(std::string(choice.initialFolder.GetString()), dir_.path());
        EXPECT_NE(std::string(choice.filter.GetString()).find(c.pattern), std::string::npos);
        ASSERT_EQ(dravel_.script().received.size(), 1u);
        EXPECT_EQ(dravel_.script().received[0].kind, c.kind);
        EXPECT_EQ(dravel_.script().received[0].device, c.description);
        EXPECT_EQ(dravel_.script().received[0].contents, ReadAll(c.file));
    }
    // The choice is kept for the next run, and a cancelled options dialog exports nothing.
    tCDGFileExportFilter f(1);
    // A newly created filter opens with the existing file still chosen, so the choice is kept
    // outside the filter object. Escape then has to make CanExport return 0.
    front_.Add([](CWnd& w) {
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1474))->GetCheck(), BST_CHECKED);
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1494))->GetCheck(), BST_UNCHECKED);
        CString caption;
        w.GetWindowText(caption);
        EXPECT_EQ(std::string(caption.GetString()), LoadStr(42));
        static_cast<CDialog&>(w).PressEscape();
    });
    EXPECT_EQ(f.CanExport(), 0);
    EXPECT_EQ(front_.Remaining(), 0);
}

TEST_F(GridFilters, ANewGeoidFileForTheWholeGrid)
{
    tTolvarGeoParameters p;
    p.GeoidMethodID(tTolvarGeoParameters::gmGrid);
    p.GeoidGridFileName("geoid.ggf");
    p.GeoidName("Local geoid");
    tCDGFileExportFilter f(1);
    // The exporter receives the address of the parameters, so they are declared before the filter
    // and outlive it.
    f.exporter.areaParameters = &p;
    Options(false);
    // A new file needs a second dialog after the options. Pressing Enter at once accepts what it
    // proposes, which the size check at the end shows to be the whole grid.
    front_.Add([](CWnd& w) { static_cast<CDialog&>(w).PressEnter(); });
    ASSERT_EQ(f.CanExport(), 1) << prompter_.LastText();
    EXPECT_EQ(f.NoSaveDialog(), 0);
    const std::string name = f.DefaultFileName().str();
    EXPECT_EQ(name.substr(name.size() - 4), ".GGF");
    const std::string out = dir_.file("new.ggf");
    EXPECT_EQ(f.ExportFile(0, out.c_str(), nullptr), 1) << prompter_.LastText();
    ASSERT_EQ(dravel_.script().received.size(), 1u);
    EXPECT_EQ(dravel_.script().received[0].kind, "5");
    EXPECT_EQ(dravel_.script().received[0].device, "Local geoid");
    tSubgridder s;
    ASSERT_EQ(s.OpenGrid(tString(dir_.path().c_str()), tString("geoid.ggf")), 1);
    // The bounds are those of the grid written in SetUp, in the order south, west, north, east. An
    // equal size shows that no row or column was cut off.
    EXPECT_EQ(std::filesystem::file_size(out), s.SizeSubgrid(50, -3, 54, 2)) << "the whole grid";
    // Unlike the uploads that delete their file after sending, this one was saved under a path the
    // user chose and has to remain.
    EXPECT_TRUE(std::filesystem::exists(out)) << "the written file stays";
}

}  // namespace dcexportfilter_test

namespace dcexportfilter_test {

// The terrain model's options: the one data collector, disabled; versions from the newest down to
// 3; a stored version not offered selects the newest; OK takes the version and the name, Cancel
// nothing.
TEST_F(SettingsDialog, TheTerrainModelOptionsOfferTheVersionsNewestFirstAndOKTakesTheChoice)
{
    const int newest = tDCExportDlgVersions::LastSuportedOVVer();
    // The list must hold at least two versions, otherwise version 3 would be the newest one too
    // and selecting the stored version could not be told from falling back.
    ASSERT_GT(newest, 3);
    const std::string v3 = tDCExportDlgVersions::VersionString(3).str();
    const struct Case {
        std::string stored, selected;
        bool ok;
    } cases[] = {
        {Newest(), Newest(), true},
        {v3, v3, true},
        {tDCExportDlgVersions::VersionString(1).str(), Newest(), true},
        {v3, v3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + (c.ok ? " OK" : " Cancel"));
        auto filter = tDTMFileExportFilter::Create(0);
        filter->SetVersionText(tString(c.stored.c_str()));
        filter->SetName("Site grid");
        ASSERT_EQ(filter->HasOptionsDlg(0), 1);
        front_.Add([&](CWnd& w) {
            auto& dialog = static_cast<CDialog&>(w);
            EXPECT_EQ(Selected(w, tDTMExportDlg::kDevices), "Orvelt");
            EXPECT_EQ(Combo(w, tDTMExportDlg::kDevices).GetCount(), 1);
            EXPECT_FALSE(Enabled(w, tDTMExportDlg::kDevices));
            CComboBox& versions = Combo(w, tDTMExportDlg::kVersions);
            // The versions from the newest down to 3 number newest - 2: with a newest index of 8
            // they would be 8, 7, 6, 5, 4 and 3, six rows. Row i therefore shows version newest -
            // i.
            ASSERT_EQ(versions.GetCount(), newest - 2);
            for (int i = 0; i < versions.GetCount(); ++i) {
                EXPECT_EQ(std::string(versions.GetLBText(i).GetString()), tDCExportDlgVersions::VersionString(newest - i).str());
                EXPECT_EQ(versions.GetItemData(i), static_cast<DWORD_PTR>(i));
            }
            EXPECT_TRUE(Enabled(w, tDTMExportDlg::kVersions));
            EXPECT_EQ(Selected(w, tDTMExportDlg::kVersions), c.selected);
            EXPECT_EQ(std::string(w.GetDlgItem(tDTMExportDlg::kName)->GetWindowTextString().GetString()), "Site grid");
            dynamic_cast<CEdit*>(w.GetDlgItem(tDTMExportDlg::kName))->UserType("North field");
            if (c.ok) dialog.PressEnter();
            else dialog.PressEscape();
        });
        filter->DoOptionsDlg(0, 0);
        EXPECT_EQ(front_.Remaining(), 0);
        // After OK the filter has what the list showed, so the stored version 1, which is not
        // offered, is replaced by the newest. After Cancel it still has the version and the name
        // it was given before.
        EXPECT_EQ(filter->VersionText().str(), c.ok ? c.selected : c.stored);
        EXPECT_EQ(filter->Name().str(), c.ok ? "North field" : "Site grid");
    }
}

// The SDMS options: the group shows the stored menu type; OK stores the chosen one; the filter
// takes the stored value on Cancel and the chosen one on OK. The label names the export's
// coordinate system.
TEST_F(SettingsDialog, TheSDMSOptionsStoreTheMenuTypeOnOKAndTheFilterTakesItEitherWay)
{
    // In the third case the dialog opens on 2, button 7624 is clicked and OK makes the result 1.
    // In the last one 7625 is clicked, but Cancel discards it and the result stays at the stored
    // 0. The second case has no click and is cancelled, yet the filter moves from 0 to the stored
    // 2.
    const struct Case {
        long stored;  // -1: no setting
        int click;    // button of the group clicked, 0 for none
        bool ok;
        int shown, result;
    } cases[] = {
        {-1, 0, false, 0, 0},
        {2, 0, false, 2, 2},
        {2, 7624, true, 2, 1},
        {0, 7625, false, 0, 0},
    };
    KodrinClient* client = tSurveySubSystem::Client();
    ASSERT_NE(client, nullptr);
    const tTolvarWorldTransformer* system = client->Projection(-3);
    ASSERT_NE(system, nullptr);
    const std::string systemText = ExportCoordinateSystemText(*system).str();
    ASSERT_FALSE(systemText.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.ok ? " OK" : " Cancel"));
        if (c.stored < 0) tAppConfig::DeleteValue("General", "GIS Menu Type");
        else tAppConfig::Put("General", "GIS Menu Type", c.stored);
        auto filter = tSDMSFileExportFilter::Create();
        EXPECT_EQ(filter->GISMenuType(), 0) << "the setting is read only by the dialog";
        ASSERT_EQ(filter->HasOptionsDlg(0), 1);
        front_.Add([&](CWnd& w) {
            auto& dialog = static_cast<CDialog&>(w);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(On(w, tSDMSExportOptionsDialog::kMenuType + i), i == c.shown) << i;
            EXPECT_EQ(std::string(w.GetDlgItem(tSDMSExportOptionsDialog::kSystemName)->GetWindowTextString().GetString()),
                      systemText);
            if (c.click) Button(w, c.click).Click();
            if (c.ok) dialog.PressEnter();
            else dialog.PressEscape();
        });
        filter->DoOptionsDlg(0, 0);
        EXPECT_EQ(front_.Remaining(), 0);
        EXPECT_EQ(filter->GISMenuType(), c.result);
        // Starts at -1, the table's mark for no setting, so that the absence of an entry after
        // Cancel compares equal to a case that stored none.
        long stored = -1;
        const bool has = tAppConfig::Get("General", "GIS Menu Type", stored);
        if (c.ok) EXPECT_EQ(stored, c.result);
        else EXPECT_EQ(has ? stored : -1, c.stored) << "Cancel stores nothing";
    }
}

} // namespace dcexportfilter_test

namespace dcexportfilter_test {

// Change... in the DC settings and in the SDMS options: the system the user chooses in the database
// becomes the client's pending, enabled secondary system and the dialog names it; a choice left
// empty changes nothing.
TEST_F(SettingsDialog, ChangeMakesTheChosenSystemTheExportsSecondarySystem)
{
    KodrinClient* client = tSurveySubSystem::Client();
    ASSERT_NE(client, nullptr);
    // Takes the project's parameters and changes the names and the projection, so that the chosen
    // system can be told from the project's own by the text on the label.
    tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
    p.CoordinateSystemName("Elsewhere");
    p.ZoneName("Far Zone");
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(10 * M_PI / 180);
    p.ProjectionCentralLongitude(30 * M_PI / 180);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer elsewhere;
    ASSERT_EQ(elsewhere.Create(p), 1);
    // The raw pointer is kept beside the COM pointer, because the test changes the chooser's
    // answer between runs through the class itself. It must not be used once the references to the
    // object are released.
    auto* chooser = new suite_testing::ChoosingDocument();
    IDispatchPtr driver(chooser);
    KodrinClient::SetVornaInterface(driver);
    const auto label = [](CWnd& w, int id) { return std::string(w.GetDlgItem(id)->GetWindowTextString().GetString()); };
    const std::string before = ExportCoordinateSystemText(*client->TheProjection()).str();

    // The Kestrum export dialog shows the system its own way (name, key or plane name) and
    // installs the chosen one with direction 1.
    const std::string kestrumBefore =
        kestrum_options::CoordinateSystemText(client->Projection(-3)->GeoParameters()).str();
    enum View { kDC, kSDMS, kKestrum };
    for (const View view : {kDC, kSDMS, kKestrum})
        for (const bool chosen : {false, true}) {
            const bool sdms = view == kSDMS;
            SCOPED_TRACE(std::string(view == kKestrum ? "Kestrum" : sdms ? "SDMS" : "DC") +
                         (chosen ? " chosen" : " nothing chosen"));
            // A system chosen in an earlier run stays with the client after its dialog has closed.
            // Without this call the next dialog would open with "Elsewhere, Far Zone" on its
            // label.
            client->ClearSecondaryTransformer();
            chooser->chosen.Clear();
            // An answer left empty stands for a user who chose nothing; the label and the client
            // must then stay as they were.
            if (chosen) chooser->chosen = elsewhere.GetCSIB();
            front_.Add([&](CWnd& w) {
                const int name = view == kKestrum ? kestrum_options::kSystemName
                                 : sdms          ? tSDMSExportOptionsDialog::kSystemName
                                                 : tDCExportSettings::kSystemName;
                const int button = view == kKestrum ? kestrum_options::kSystemButton
                                   : sdms          ? tSDMSExportOptionsDialog::kChooseSystem
                                                   : tDCExportSettings::kChooseSystem;
                const std::string shown = view == kKestrum ? kestrumBefore : before;
                EXPECT_EQ(label(w, name), shown);
                Button(w, button).Click();
                EXPECT_EQ(label(w, name), chosen ? "Elsewhere, Far Zone" : shown);
                // The dialog is left with Escape on purpose: the choice takes effect at the click
                // and has to survive a cancelled dialog.
                static_cast<CDialog&>(w).PressEscape();
            });
            if (view == kKestrum) {
                std::unique_ptr<tFileExportFilter> filter(tKestrumExportFilter::Create());
                filter->DoOptionsDlg(0, 0);
            } else if (sdms) {
                auto filter = tSDMSFileExportFilter::Create();
                filter->DoOptionsDlg(0, 0);
            } else {
                tDCFileExportFilter filter;
                filter.DoOptionsDlg(0, 0);
            }
            EXPECT_EQ(front_.Remaining(), 0);
            tSecondaryTransformer* pending = client->GetPendingSecondaryTransformer();
            // Both directions are checked: a chosen system must be pending, and without a choice
            // nothing may be. The latter case ends here, since there is no transformer to look
            // into.
            ASSERT_EQ(pending != nullptr, chosen);
            if (!chosen) continue;
            // Kept whichever button closed the dialog, and in effect.
            ASSERT_NE(client->GetSecondaryTransformer(), nullptr);
            EXPECT_EQ(pending->SecondaryTransformer()->GeoParameters().CoordinateSystemName().str(), "Elsewhere");
            if (view == kKestrum) EXPECT_EQ(pending->Direction(), 1);
        }
    client->ClearSecondaryTransformer();
    KodrinClient::SetVornaInterface(nullptr);
}

// Points of unknown height, ellipsoid height and position leave every export of the list without
// the suite's unknown real: each row that writes a file (or hands it to the device) holds no 1e308
// in any byte, as text or as a double, nor the unknown single 1e38. The point exports must write;
// the others (grids, catalogues, a terrain model of points off any grid) may refuse.
TEST_F(ExportFilters, NoExportOfTheListWritesTheUnknownReal)
{
    // Each point is incomplete in its own way: P1 has a position but no height, P2 has a height
    // but no latitude and longitude, and P3 has no position at all. P1 is the one looked for
    // later, as it has to be written in spite of its unknown height.
    project_.Execute("INSERT INTO Point (Name, FeatureCode, Description, Northing, Easting, Elevation, EllipsoidHeight,"
                     " Latitude, Longitude) VALUES ('P1', 'KERB', 'north side', 5000.25, 3000.5, NULL, NULL, NULL, NULL),"
                     " ('P2', 'TREE', '', 5010.5, 3020.75, 100.125, NULL, NULL, NULL),"
                     " ('P3', 'MH', 'no position', NULL, NULL, NULL, NULL, NULL, NULL)");
    // The rows that must write P1, by the names they show in the list. A row that is renamed fails
    // the last loop until its name is changed here too.
    const std::set<std::string> writing{"DC File", "SDR File", "Kestrum BRV Job", "M5 Job File", "M5 GPS Job File",
                                        "SDMS Coded File", "Attribute Notes", "Comma Separated Points to Device"};
    suite_testing::FakeDravel device;
    tFilterArray filters;
    survey_->AppendExportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    // Looks for the unknown value in the forms it could take: the bytes of the double and of the
    // float as they lie in memory, and the usual exponent spellings. This works on binary and text
    // files alike, because std::string::find does not stop at null bytes.
    auto holds = [](const std::string& bytes) {
        const double null = 1e308;
        const float single = 1e38f;
        for (const std::string& form : {std::string(reinterpret_cast<const char*>(&null), sizeof null),
                                        std::string(reinterpret_cast<const char*>(&single), sizeof single),
                                        std::string("e+308"), std::string("E+308"), std::string("e308"), std::string("e+38"),
                                        std::string("E+38"), std::string("1e38"), std::string("100000000000000000000000000000")})
            if (bytes.find(form) != std::string::npos)
                return true;
        return false;
    };
    std::set<std::string> wrote;
    for (std::size_t row = 0; row < filters.size(); ++row) {
        auto* exporter = dynamic_cast<tFileExportFilter*>(filters[row].get());
        if (!exporter)
            continue;
        const std::string name = exporter->FilterName(0).str();
        SCOPED_TRACE(name);
        // Each row gets a folder of its own. Files that an export writes beside the given name, or
        // in a folder below it, are then found and counted for the right row.
        const std::string folder = dir_.file("row" + std::to_string(row));
        std::filesystem::create_directories(folder);
        const std::string extension = exporter->FilterText(0).str();
        const std::string out = folder + "/points." + (extension.empty() ? "txt" : extension);
        // Keeps the contents sent by an earlier row from being checked, and blamed, as the output
        // of this one.
        device.script().received.clear();
        tExportOptions options;
        // The result is not asserted here because some rows may refuse these points. It only
        // decides whether the row counts as having written P1.
        const int result = exporter->ExportFile(0, tString(out.c_str()), &options);
        std::vector<std::string> written;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                written.push_back(ReadAll(e.path().string()));
        for (const auto& r : device.script().received)
            written.push_back(r.contents);
        // A point export writes P1, whose height is unknown, rather than leaving it out.
        if (result == 1 && std::any_of(written.begin(), written.end(),
                                       [](const std::string& b) { return b.find("P1") != std::string::npos; }))
            wrote.insert(name);
        // Runs even when the export reported failure: whatever it left in the folder or sent to
        // the device must be free of the unknown value too.
        for (const std::string& bytes : written)
            EXPECT_FALSE(holds(bytes)) << bytes.substr(0, 2000);
    }
    for (const std::string& name : writing)
        EXPECT_TRUE(wrote.count(name)) << name << " did not write P1";
}

} // namespace dcexportfilter_test

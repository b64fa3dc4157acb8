// The data collector file export filters: stored settings and their defaults, the arguments an
// export hands to the exporter, proposed file names, the last checks, appending, the
// drag-and-drop export, and the feature code list asked from a test main window.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "components/converter/Converters.h"
#include "components/desktopfw/app/tDCExportDlgVersions.h"
#include "components/desktopfw/app/tDesktop.h"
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
#include "survey/export/tDCExportFilter.h"
#include "survey/export/tSDR33FCLExporter.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveySubSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dcexportfilter_test {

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
    int Open(const tString&) override { return 1; }
    int Close() override { return 1; }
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
    std::optional<tDCExportRun> last;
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
    std::function<LRESULT(int* result, char* buffer)> select;
    std::vector<std::string> codes;
    bool answersList = true;
    std::string askedLibrary;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == survey_messages::SelectFCFile())
            return select ? select(reinterpret_cast<int*>(wParam), reinterpret_cast<char*>(lParam)) : 0;
        if (message == survey_messages::GetFCListPtr()) {
            if (!answersList) return 0;
            askedLibrary = reinterpret_cast<const char*>(lParam);
            auto* list = new tArrayOfStrings;
            for (const auto& c : codes) list->Add(tString(c));
            *reinterpret_cast<tArrayOfStrings**>(wParam) = list;
            return 1;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ExportFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("CORVANE_HOME");
        if (old) oldHome_ = old;
        setenv("CORVANE_HOME", home_.path().c_str(), 1);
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
        tOSDirectory::SetCurrentProject(tString());
        survey_.reset();
        scope_.reset();
        tAppConfig::Shutdown();
        if (oldHome_) setenv("CORVANE_HOME", oldHome_->c_str(), 1);
        else unsetenv("CORVANE_HOME");
    }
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
        if (c.lines >= 0) tAppConfig::Put("General", "DC Export Lines and Curves", c.lines);
        std::unique_ptr<tFileExportFilter> made(c.kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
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
        tExportOptions options{1, 0};
        const std::string out = dir_.file("lines.dc");
        std::optional<tDCExportRun> run;
        if (c.kind == 2) {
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
        tProjCfg::Put("General", key, "");
        std::unique_ptr<tFileExportFilter> f(kind == 2 ? tDCFileExportFilter::Create() : tSDRFileExportFilter::Create());
        const std::string expanded = tDCExportFilter::JobNameMacro().str();
        EXPECT_EQ(f->JobName().str(), expanded);
        // What another reader of the project ini file finds there.
        const std::string ini = project_.Folder() + "/qvx_v160.ini";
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

TEST_F(ExportFilters, ProposedFileNames)
{
    std::filesystem::create_directories(ExportFolder());
    std::ofstream(ExportFolder() + "/Taken 2.dc") << "x";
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
        const std::size_t before = prompter_.Prompts().size();
        EXPECT_EQ(f.CanExport(), c.want);
        EXPECT_EQ(prompter_.Prompts().size() - before, c.want ? 0u : 1u);
        if (!c.want) EXPECT_EQ(prompter_.LastText(), LoadStr(241));
        if (c.want) prompter_ = CScriptedPrompter();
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
    const std::string earlier = "00NMOV V10-70   \r\nearlier records \x01\x02 kept\r\n";
    const std::string source = dir_.write("earlier.dc", earlier);
    const struct Case {
        const char* what;
        bool ontoItself;
    } cases[] = {{"onto a new file", false}, {"onto the append file itself", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(source, std::ios::binary | std::ios::trunc) << earlier;
        const std::string out = c.ontoItself ? source : dir_.file("appended.dc");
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
        EXPECT_EQ(got.find("00NM", earlier.size()), std::string::npos) << "an appended file gets no second header";
    }
    // An append file that is not there writes nothing.
    Recording<tDCFileExportFilter> f;
    f.SetAppend(1, dir_.file("missing.dc"));
    tExportOptions options{0, 0};
    prompter_.Answer(IDOK);
    EXPECT_EQ(f.ExportFile(0, dir_.file("never.dc"), &options), 0);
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
        ExportFilters::SetUp();
        frame_ = new CodeListFrame;  // a frame deletes itself when destroyed
        ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        tDesktop::PrepareDesktop(frame_, nullptr, nullptr);
    }
    void TearDown() override
    {
        frame_->DestroyWindow();
        tDesktop::PrepareDesktop(nullptr, nullptr, nullptr);
        ExportFilters::TearDown();
    }
    // The chooser picks the path.
    void Choose(const std::string& path)
    {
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
    EXPECT_EQ(got.rfind("00NMSDR33 V04-04.00", 0), 0u) << got;
    EXPECT_NE(got.find("13FCMH-01"), std::string::npos) << got;
}

TEST_F(CodeLists, TheLibraryChoice)
{
    const std::string longPath = "/" + std::string(600, 'a') + ".fcl";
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
    frame_->answersList = false;
    tSDR33FCLExportFilter g;
    ASSERT_EQ(g.CanExport(), 1);
    prompter_ = CScriptedPrompter();
    prompter_.Answer(IDOK);
    EXPECT_EQ(g.ExportFile(0, dir_.file("none.sdr"), nullptr), 0);
    EXPECT_EQ(prompter_.LastText(), LoadStr(50640));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("none.sdr")));
}

}  // namespace dcexportfilter_test

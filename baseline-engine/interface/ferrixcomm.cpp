// The run driver, the end-of-run clean-up and the solution hand-over.
#include "baseline-engine/interface/ferrixcomm.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchctl.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/sesapply.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/crstcntl/statnet.h"
#include "baseline-engine/crstcntl/statsv.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/interface/cdbinfo.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/mcusredt.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbload.h"
#include "baseline-engine/mcdb/mcdbplan.h"
#include "baseline-engine/mcdb/mcdbsolo.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/gpstime.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/win/Registry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ferrixcomm_impl {

constexpr const char* kModule = "FERRIXCOMM";
constexpr std::size_t kSchemaPathLimit = 45;

// Texts of the run.
constexpr std::uint16_t kTextFailed = 20191;       // "%d: %s"
constexpr std::uint16_t kTextBatch = 20192;        // the batch layer or the run's database
constexpr std::uint16_t kTextSchema = 20204;
constexpr std::uint16_t kTextRegister = 20206;
constexpr std::uint16_t kTextChecks = 20207;
constexpr std::uint16_t kTextDisk = 20208;         // "%ld"
constexpr std::uint16_t kTextNoOverlap = 20209;
constexpr std::uint16_t kTextSession = 20210;
constexpr std::uint16_t kTextPrepare = 20211;
constexpr std::uint16_t kTextPlan = 20212;
constexpr std::uint16_t kTextSolve = 20213;
constexpr std::uint16_t kTextLoad = 20180;
constexpr std::uint16_t kTextSettingsBanner = 20264;
constexpr std::uint16_t kTextSettingsEnd = 20157;
constexpr std::uint16_t kTextDatabaseBanner = 20263;
constexpr std::uint16_t kTextPlanningStatus = 20151;
constexpr std::uint16_t kTextTitle = 59829;
constexpr std::uint16_t kTextNothingSolved = 59830;

struct State {
    int exitCode = 0;
    std::string database;
    bool schemaCopied = false;
    std::string schemaCopy;
    std::string previousFolder;  // the working folder before the run made slot 5 current
    bool folderChanged = false;
};

State& state()
{
    static State s;
    return s;
}

// Ends the run with the code; the message goes to the log at level 99 when it is open.
int failWith(int code, const char* message)
{
    state().exitCode = code;
    if (message && log_is_open()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        char text[600];
        std::snprintf(text, sizeof text, res_string(kTextFailed), code, message);
#pragma GCC diagnostic pop
        log_printf(LOG_ERROR, "%s\n", text);
    }
    return code;
}

int failWith(int code, std::uint16_t text) { return failWith(code, res_string(text)); }

// The message the batch layer holds for the step's failure (the command error that the file check
// and the session readers set), else the text.
int failWithError(int code, std::uint16_t text)
{
    if (cmd_error_is_set()) return failWith(code, cmd_error_text());
    return failWith(code, text);
}

// The schema file the database layer reads, copied to a shorter path when its own is longer than
// the embedded engine takes. true when the file (or its copy) exists.
bool checkSchemaPath()
{
    State& s = state();
    char folder[1024] = {}, name[32] = {};
    if (mcdb_schema_dir(folder, sizeof folder) != 0 || mcdb_schema_file_name(name, sizeof name) != 0) return false;
    const std::string original = std::string(folder) + name;
    std::error_code ec;
    if (original.size() <= kSchemaPathLimit) return std::filesystem::exists(original, ec);
    std::string target;
    char data[1024] = {};
    if (mcdb_data_dir(data, sizeof data) == 0 && std::strlen(data) + std::strlen(name) <= kSchemaPathLimit)
        target = data;
    if (target.empty()) {
        const char* temp = std::getenv("TEMP");
        if (temp && *temp) {
            std::string t = temp;
            if (t.back() != '/' && t.back() != '\\') t += '/';
            if (t.size() + std::strlen(name) <= kSchemaPathLimit) target = t;
        }
    }
    if (target.empty()) {
        // No drive roots here: the system's temporary folder.
        std::string t = std::filesystem::temp_directory_path(ec).string();
        if (!t.empty() && t.back() != '/') t += '/';
        if (!ec && t.size() + std::strlen(name) <= kSchemaPathLimit) target = t;
    }
    if (target.empty()) return false;
    const std::string copy = target + name;
    if (!std::filesystem::exists(original, ec)) return false;
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    s.schemaCopied = true;
    s.schemaCopy = copy;
    projinfo_set_schema_dir(target.c_str());
    return std::filesystem::exists(copy, ec);
}

// The configuration folder from the shared files location.
void setConfigurationDirectory()
{
    std::string folder;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char value[260] = {};
        DWORD size = sizeof value - 1, type = 0;
        if (RegQueryValueEx(key, "SharedFilesLocation", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            value[sizeof value - 1] = 0;
            std::error_code ec;
            if (value[0] && std::filesystem::is_directory(value, ec)) {
                folder = value;
                const char last = folder.back();
                if (last != '\\' && last != '/' && last != ':') folder += '/';
                folder += "Config/";
            }
        }
        RegCloseKey(key);
    }
    // Without a shared files folder the engine's own tables (msis90.dat, iono.dat) are the ones
    // installed beside the engine library.
    if (folder.empty()) folder = engine_module_dir();
    projinfo_set_engine_dir(folder.c_str());
}

// Preparing the plan: the static tables emptied, and with observation files the default block
// from the database and the station-occupation lists.
bool preparePlan()
{
    stblsol_init_list(0, 0);
    statnet_free_plan();
    if (mcqcdb_count() <= 0) return true;
    show_status_text(res_string(kTextPlanningStatus));
    if (derive_controls() != 0) return false;
    const bool built = stocclst_build() == 0;
    if (built) {
        statnet_log_occupations();
        mcusredt_dump();
    }
    clear_status_text();
    return built;
}


// Resets the phase store to the current controls and plans the static network: 0, 1 cancelled,
// -1 failure.
int planProcessing()
{
    const auto_control_t* c = current_controls();
    if (mcepocio_reset_results() != 0) return -1;
    ph_set_elevation_mask(static_cast<float>(c->ElevationMask));
    for (std::int16_t sv = 1; sv <= 32; ++sv) ph_sv_set_used(sv, c->Satellites[sv].Enable != 0);
    if (ph_rebuild_maps() != 0) return -1;
    if (statnet_seed_points() != 0) return -1;
    // The kinematic list first when kinematic processing is on or forced. A forced run solves its
    // vectors as they were listed: no static network, no observed baselines, no initialisations,
    // and each vector keeps the solve flag its listing gave it. Otherwise the static network, the
    // observed baselines and, with kinematic processing on, the kinematic vectors' initialisations.
    if ((c->KinematicProcessing != 0 || c->ForceKinematicProcessing) && kinnet_build() != 0) return -1;
    if (c->ForceKinematicProcessing) return 0;
    const int planned = statnet_plan();
    if (planned != 0) return planned;
    if (kinnet_build_observed() != 0) return -1;
    if (c->KinematicProcessing != 0 && kinnet_plan() != 0) return -1;
    return stblsol_init_list(1, 0) == 0 ? 0 : -1;
}

// Delivers a result file of the run: copies it (through a temporary file renamed into place)
// under the host's name, the extension told, and enters the pair in the result file name map.
// Nothing happens for a number without a result file.
void deliverResultFile(std::uint32_t number, const char* extension)
{
    char source[4096], target[4096];
    if (mcsolssf_file_name(number, source, sizeof source) != 0) return;
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return;
    if (mcdbssf_path(nullptr, static_cast<std::int32_t>(number), extension, target, sizeof target) != 0) return;
    const std::string temporary = std::string(target) + ".part";
    std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        trace_error(kModule, __LINE__);
        return;
    }
    const char* slash = std::strrchr(source, '/');
    if (ssfname_map_add(slash ? slash + 1 : source, target) != 0) trace_error(kModule, __LINE__);
}

// Every result file of the run to the host: static solutions as ".ssf", kinematic vectors as
// ".ssk".
void deliverResultFiles()
{
    std::int32_t count = 0;
    if (const StaticSolution* table = stblsol_get_list(&count))
        for (std::int32_t i = 0; i < count; ++i) deliverResultFile(table[i].number, "ssf");
    KinVector* vectors = nullptr;
    const std::int32_t n = kinvect_get_list(&vectors);
    for (std::int32_t i = 0; vectors && i < n; ++i) {
        deliverResultFile(static_cast<std::uint32_t>(vectors[i].id), "ssk");
        for (std::int16_t k = 0; k < vectors[i].solution_count; ++k)
            if (vectors[i].solutions[k].kind != KINVECT_KINEMATIC)
                deliverResultFile(static_cast<std::uint32_t>(vectors[i].solutions[k].solution_number), "ssf");
    }
}

int solve()
{
    const auto_control_t* c = current_controls();
    stblsol_init_list(0, 0);
    progress_open(nullptr, nullptr, 3, 1);
    // A click on Cancel while baselines are solved asks first: one click would lose the run.
    progress_set_confirm(res_string(20131));
    progress_show();
    ph_rebuild_maps();
    // By the network choice: 5 the static network only; 0 the kinematic windows when kinematic
    // processing is forced, else the time slices; any other the kinematic vectors when forced,
    // else the static network and then, when it succeeded and kinematic processing is on, the
    // kinematic vectors.
    int result = 0;
    if (c->StaticNetwork == 5)
        result = statnet_process_only();
    else if (c->StaticNetwork == 0)
        result = c->ForceKinematicProcessing ? kinnet_process_windows() : statsv_process_slices();
    else if (c->ForceKinematicProcessing)
        result = kinnet_process();
    else {
        result = statnet_process();
        if (result == 0 && c->KinematicProcessing != 0) result = kinnet_process();
    }
    // The static network table has served its groups; the plan's other tables stay to the end of
    // the session.
    statgrph_release();
    ph_refresh_all();
    std::int32_t mode = 0, model = 0;
    ph_ambiguity_mode(&mode, &model);
    ph_set_ambiguity_mode(2, model);
    progress_hide();
    return result;
}

}  // namespace ferrixcomm_impl

namespace ferrixcomm_summary {

// Texts of the settings summary.
enum : std::uint16_t {
    kHeading = 20265, kStart = 20266, kStop = 20267, kMask = 20268, kIterations = 20269, kSlip = 20270,
    kEphemeris = 20274, kResiduals = 20275, kAntenna = 20276, kObservables = 20277, kL1Phase = 20278,
    kL2FullPhase = 20279, kL2HalfPhase = 20280, kL1PCode = 20281, kL2PCode = 20282, kL1CCode = 20283,
    kL2XCode = 20284, kStaticHeading = 20285, kNetwork = 20291, kMinStatic = 20292, kKinematicHeading = 20293,
    kForced = 20294, kStopAndGo = 20295, kContinuous = 20296, kEvents = 20297, kKinematicKinds = 20298,
    kMinBase = 20299, kMinInit = 20300, kPdop = 20301, kRejection = 20302, kMinOtf = 20303,
    kPositionOutput = 20306, kQuality = 20307, kConfidence = 20310, kEditTest = 20311, kRatioTest = 20312,
    kRefVarTest = 20313, kTroposphere = 20314, kTropoModel = 20319, kZenithInterval = 20320, kMets = 20321,
    kIonosphere = 20322, kFrequencies = 20325, kThreshold = 20326, kAmbiguityPass = 20327, kFinalPass = 20328,
    kFinalHeading = 20329, kSolution = 20338, kSatellites = 20339, kPresent = 20340, kUsed = 20341,
    kUnknown = 20343, kNone = 20344, kOn = 20346, kOff = 20347, kL1 = 20348, kL2 = 20349,
    kEditThreshold = 20308, kRatioThreshold = 20309, kContinuation = 20342
};
constexpr int kLevel = LOG_HOST | 5;

std::string text(std::uint16_t id) { return res_string(id); }
std::string onOff(int value) { return text(value ? kOn : kOff); }

void heading(std::uint16_t id) { log_printf(kLevel, "%s\n", res_string(id)); }
void entry(std::uint16_t label, const std::string& value)
{
    log_printf(kLevel, "%-31s: %s\n", res_string(label), value.c_str());
}
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char out[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(out, sizeof out, pattern, args...);
#pragma GCC diagnostic pop
    return out;
}
std::string timeText(const GpsTime& t)
{
    char date[80] = {};
    format_time_text(date, t.week, t.seconds, locale_date_order() | 0x330);
    return format("%s (%d %.0f)", date, static_cast<int>(t.week), t.seconds);
}
// The texts of the set items joined by ", "; none when no item is set.
std::string joined(const std::vector<std::uint16_t>& items)
{
    if (items.empty()) return text(kNone);
    std::string out = text(items.front());
    for (std::size_t i = 1; i < items.size(); ++i) out += ", " + text(items[i]);
    return out;
}
std::string confidence(float level) { return format(res_string(kConfidence), level <= 1.0f ? level * 100.0 : level); }
// A test's value: off, the threshold (1) or the confidence level (2); another value is unknown.
std::string testValue(int test, double threshold, float level, std::uint16_t thresholdText)
{
    if (test == 0) return text(kOff);
    if (test == 1 && thresholdText) return format(res_string(thresholdText), threshold);
    if (test == 2) return confidence(level);
    return text(kUnknown);
}
std::string frequencySet(std::uint8_t flags)
{
    std::vector<std::uint16_t> set;
    if (flags & 0x01) set.push_back(kL1);
    if (flags & 0x02) set.push_back(kL2);
    if (set.empty()) return std::string();
    return joined(set);
}
// A value's text from its list of (value, text number) pairs; 0 as text number is "none", a value
// not in the list is unknown.
struct ValueText {
    int value;
    std::uint16_t text;
};
template <std::size_t N>
std::string valueText(const ValueText (&list)[N], int value)
{
    for (const ValueText& v : list)
        if (v.value == value) return text(v.text ? v.text : kNone);
    return text(kUnknown);
}
constexpr ValueText kEphemerisTexts[] = {{0, 20271}, {1, 20272}, {2, 20273}};
constexpr ValueText kNetworkTexts[] = {{0, 20286}, {1, 20287}, {2, 20288}, {3, 20289}, {4, 20290}};
constexpr ValueText kPositionOutputTexts[] = {{0, 0}, {1, 20345}, {2, 20304}, {3, 20305}};
constexpr ValueText kTropoTexts[] = {{0, 0}, {1, 20315}, {2, 20316}, {3, 20318}, {4, 20317}};
constexpr ValueText kCorrectionTexts[] = {{0, 0}, {1, 20323}, {2, 20324}};
constexpr ValueText kFinalBandTexts[] = {{1, 20330}, {2, 20331}, {4, 20332}, {5, 20333}};
constexpr ValueText kFinalTypeTexts[] = {{2, 20334}, {3, 20335}, {5, 20336}, {8, 20337}};

// The satellites whose byte is set, "%.2d " each, the line broken after every sixteenth.
std::string satellites(const auto_control_t* c, bool used)
{
    std::string list;
    int written = 0;
    for (int sv = 1; sv <= 32; ++sv) {
        if (!(used ? c->Satellites[sv].Enable : c->Satellites[sv].Present)) continue;
        list += format("%.2d ", sv);
        if (++written % 16 == 0) list += "\n" + text(kContinuation);
    }
    return list;
}

}  // namespace ferrixcomm_summary

void ferrixcomm_log_settings(const auto_control_t* c)
{
    using namespace ferrixcomm_summary;
    if (!c) return;
    heading(kHeading);
    entry(kStart, timeText(c->StartTime));
    entry(kStop, timeText(c->StopTime));
    entry(kMask, std::to_string(c->ElevationMask));
    entry(kIterations, std::to_string(c->Iterations));
    entry(kSlip, std::to_string(c->MaxFixableCycleSlip));
    entry(kEphemeris, valueText(kEphemerisTexts, c->Ephemeris));
    entry(kResiduals, onOff(c->ResidualOutput));
    entry(kAntenna, onOff(c->AntPhaseCorrEnable));

    heading(kObservables);
    const struct {
        const ObsPair* pair;
        std::uint16_t label;
    } observables[] = {{&c->L1Phase, kL1Phase}, {&c->L2FullPhase, kL2FullPhase}, {&c->L2HalfPhase, kL2HalfPhase},
                       {&c->L1PCode, kL1PCode}, {&c->L2PCode, kL2PCode},         {&c->L1CCode, kL1CCode},
                       {&c->L2XCode, kL2XCode}};
    for (const auto& o : observables)
        if (o.pair->Available) entry(o.label, onOff(o.pair->Enable));

    heading(kStaticHeading);
    entry(kNetwork, valueText(kNetworkTexts, c->StaticNetwork));
    entry(kMinStatic, std::to_string(c->MinOccupationTime));

    heading(kKinematicHeading);
    std::vector<std::uint16_t> kinds;
    if (c->ForceKinematicProcessing) kinds.push_back(kForced);
    if (c->KinematicProcessing & KP_STOP_AND_GO) kinds.push_back(kStopAndGo);
    if (c->KinematicProcessing & KP_CONTINUOUS) kinds.push_back(kContinuous);
    if (c->KinematicProcessing & KP_EVENTS) kinds.push_back(kEvents);
    entry(kKinematicKinds, joined(kinds));
    entry(kMinBase, std::to_string(c->MinRefObservationTime));
    entry(kMinInit, std::to_string(c->MinStaticInitTime));
    entry(kPdop, std::to_string(c->PDOPCutoff));
    entry(kRejection, format("%.1f", static_cast<double>(c->FixedBLRejectionRatio)));
    entry(kMinOtf, std::to_string(c->MinOTFProcessTime));
    entry(kPositionOutput, valueText(kPositionOutputTexts, c->CKPositionOutput));

    heading(kQuality);
    entry(kEditTest, testValue(c->ObsEditTest, c->ObsEditMultiplier, c->ObsEditConfidenceLevel, kEditThreshold));
    entry(kRatioTest, testValue(c->RatioTest, c->RatioCutoff, c->RatioConfidenceLevel, kRatioThreshold));
    entry(kRefVarTest, testValue(c->RefVarTest, 0.0, c->RefVarConfidenceLevel, 0));

    heading(kTroposphere);
    entry(kTropoModel, valueText(kTropoTexts, c->TropoModel));
    entry(kZenithInterval, format("%g", c->EstimatedZDelayInterval / 3600.0));
    entry(kMets, onOff(c->UseObservedMets));

    heading(kIonosphere);
    const struct {
        std::uint16_t label;
        std::uint8_t correction, flags;
        std::uint16_t threshold;
    } passes[] = {{kAmbiguityPass, c->AmbICorrection, c->AmbICorrectionFlags, c->AmbIThreshold},
                  {kFinalPass, c->FinalICorrection, c->FinalICorrectionFlags, c->FinalIThreshold}};
    for (const auto& p : passes) {
        entry(p.label, valueText(kCorrectionTexts, p.correction));
        entry(kFrequencies, frequencySet(p.flags));
        entry(kThreshold, std::to_string(p.threshold));
    }

    heading(kFinalHeading);
    entry(kSolution, valueText(kFinalBandTexts, c->FinalSolnBand) + " " +
                         valueText(kFinalTypeTexts, c->FinalSolnType));

    heading(kSatellites);
    entry(kPresent, satellites(c, false));
    entry(kUsed, satellites(c, true));
}

namespace ferrixcomm_impl {

}  // namespace ferrixcomm_impl

using ferrixcomm_impl::failWith;
using ferrixcomm_impl::failWithError;

int ferrixcomm_run_session(FerrixSession* session)
{
    using namespace ferrixcomm_impl;
    State& s = state();
    s.exitCode = 0;
    report_reset_solutions_posted();
    if (!session) return failWith(FERRIXCOMM_EXIT_FAILED, nullptr);
    // 1. the batch layer
    if (batch_init() != 0) return failWith(FERRIXCOMM_EXIT_BATCH, kTextBatch);
    // 2. the project information
    const char* sessionFolder = ferrix_GetDirectory(3);
    const char* projectFolder = ferrix_GetDirectory(5);
    ProjInfoBlock block{};
    block.projectId = -1;
    if (projectFolder && std::strlen(projectFolder) < 259)
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", projectFolder);
    if (sessionFolder && std::strlen(sessionFolder) < 259)
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", sessionFolder);
    projinfo_free_all();
    projinfo_set(&block);
    // 3. the log, in the session folder: a run without one cannot report
    if (!sessionFolder || !*sessionFolder) return failWith(FERRIXCOMM_EXIT_LOG, nullptr);
    const std::string logName = std::string(sessionFolder) + "ferrix.log";
    log_set_file_name(logName.c_str());
    log_set_level(10);
    if (log_open(LOG_REPLACE) != 0) return failWith(FERRIXCOMM_EXIT_LOG, nullptr);
    log_printf(1, "%s %s\n", res_string(kTextTitle), coreutil_file_version());
    // 4, 5
    batch_set_session_name(session->name);
    if (!checkSchemaPath()) return failWith(FERRIXCOMM_EXIT_SCHEMA, kTextSchema);
    // 6. the project folder becomes the working folder (put back at the end of the run). The
    // session's files named relative to the caller's folder are named from the root first, so
    // that the change does not lose them.
    if (session->files) {
        for (std::int32_t i = 0; i < session->files->count; ++i) {
            auto* f = static_cast<FerrixSessionFile*>(session_entry(session->files, i));
            for (char** name : {f ? &f->fileName : nullptr, f ? &f->dcFileName : nullptr}) {
                if (!name || !*name || !**name || **name == '/') continue;
                std::error_code ec;
                const std::string absolute = std::filesystem::absolute(*name, ec).lexically_normal().string();
                if (ec) continue;
                char* copy = text_dup(absolute.c_str());
                if (!copy) return failWith(FERRIXCOMM_EXIT_FAILED, nullptr);
                std::free(*name);
                *name = copy;
            }
        }
    }
    if (projectFolder && *projectFolder) {
        std::error_code ec;
        s.previousFolder = std::filesystem::current_path(ec).string();
        if (!ec && chdir(projectFolder) == 0) s.folderChanged = true;
    }
    setConfigurationDirectory();
    // The settings files are read once for the run, in its working folder.
    profile_hold_files(1);
    tzset();
    set_time_offset(timezone);
    // 7, 8
    if (int rc = session_load_batch_files(session); rc != 0) return failWith(rc, kTextRegister);
    // A message an earlier run or step left is not this step's.
    cmd_error_clear();
    if (int rc = batch_check_files(); rc != 0) return failWithError(rc, kTextChecks);
    // 9. run number, database name and the solution numbers
    const long pid = static_cast<long>(getpid());
    const long n = pid % 1000;
    stblsol_set_number_base(stblsol_base_for_process(pid));
    s.database = "ferrix" + std::to_string(n);
    projinfo_set_mcdb_name(s.database.c_str());
    // 10. the database of the run; the point positions of an earlier session are not this one's
    stblsol_point_reset();
    {
        // A fresh database: nothing of an earlier one stays open, its phase store included.
        if (mcdb_is_open()) mcdb_close();
        if (ph_exists()) ph_destroy();
        // Nor an earlier run's kinematic list and its tables: a run that lists no kinematic
        // vectors does not build the list afresh.
        kinnet_free_all();
        if (mcldcdb_database_exists(s.database.c_str())) mcdb_remove_files(s.database.c_str());
        if (cdbinfo_build() != 0) return failWith(FERRIXCOMM_EXIT_FAILED, kTextBatch);
        show_status_text(res_string(LOAD_TEXT_STATUS));
        log_banner(5, res_string(kTextDatabaseBanner));
        // The run's database is its scratch, removed when it ends: nothing of it is synced.
        mcdb_set_scratch(1);
        if (mcdb_create(s.database.c_str()) != 0 || mcdb_open(s.database.c_str()) != 0) {
            if (mcdb_last_error() > 0) log_printf(LOG_ERROR, "%s\n", mcdb_error_message(mcdb_last_error()));
            return failWith(FERRIXCOMM_EXIT_FAILED, kTextBatch);
        }
        if (const char* precise = ferrix_GetDirectory(4); precise && *precise) precise_eph_open(precise);
        mcusredt_reset();
        obsedit_reset();
        // The run starts only on controls derived from its data.
        if (derive_controls() != 0 || !preparePlan()) return failWith(FERRIXCOMM_EXIT_FAILED, kTextBatch);
        clear_status_text();
    }
    // 11. room for loading
    LoadWindow window{};
    bchctl_copy_load_window(&window);
    std::int32_t bytes = 0;
    if (mcdbutil_check_disk_for_load(&window, &bytes) != 0) {
        char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, res_string(kTextDisk), static_cast<long>(bytes / 1024));
#pragma GCC diagnostic pop
        return failWith(FERRIXCOMM_EXIT_DISK, text);
    }
    // 12
    cmd_error_clear();
    if (session->obsEdits)
        if (int rc = session_apply_obs_edits(session->obsEdits); rc != 0) return failWithError(rc, kTextSession);
    // 13. loading
    progress_open(nullptr, nullptr, 2, 1);
    const int loaded = mcdbutil_load_session_files(s.database.c_str(), &window);
    progress_hide();
    if (loaded == 1) return failWith(FERRIXCOMM_EXIT_CANCELLED, nullptr);
    if (loaded != 0) return failWith(FERRIXCOMM_EXIT_FAILED, kTextLoad);
    // 14, 15, 16
    if (!mcdbutil_files_overlap()) return failWith(FERRIXCOMM_EXIT_NO_OVERLAP, kTextNoOverlap);
    cmd_error_clear();
    if (int rc = session_apply(session); rc != 0) return failWithError(rc, kTextSession);
    if (!preparePlan()) return failWith(FERRIXCOMM_EXIT_FAILED, kTextPrepare);
    // 17. the host's controls over the span of the loaded files
    auto_control_t controls = *ferrix_GetControls();
    mcdbutil_database_span(&controls.StartTime, &controls.StopTime);
    set_current_controls(&controls);
    if (session_append(session) != 0) return failWith(FERRIXCOMM_EXIT_FAILED, kTextPlan);
    // The session list owns the lists now.
    session->files = session->stations = session->segments = session->initVectors = nullptr;
    session->results = session->kinematicBases = session->fieldSessions = session->obsEdits = nullptr;
    // 18, 19
    if (planProcessing() != 0) return failWith(FERRIXCOMM_EXIT_FAILED, kTextPlan);
    if (mcdbutil_check_disk_for_processing(&bytes) != 0) {
        char text[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, res_string(kTextDisk), static_cast<long>(bytes / 1024));
#pragma GCC diagnostic pop
        return failWith(FERRIXCOMM_EXIT_DISK, text);
    }
    // 20, 21
    log_banner(5, res_string(kTextSettingsBanner));
    ferrixcomm_log_settings(current_controls());
    log_banner(5, res_string(kTextSettingsEnd));
    const int solved = solve();
    if (solved == 1) return failWith(FERRIXCOMM_EXIT_CANCELLED, nullptr);
    if (solved != 0) return failWith(FERRIXCOMM_EXIT_FAILED, kTextSolve);
    // A run that handed nothing over did not do what it was asked: the planner paired no two
    // files, or no vector was solved.
    if (report_solutions_posted() == 0) return failWith(FERRIXCOMM_EXIT_NOTHING_SOLVED, kTextNothingSolved);
    deliverResultFiles();
    return 0;
}

void ferrixcomm_end_run()
{
    using namespace ferrixcomm_impl;
    State& s = state();
    if (s.schemaCopied) {
        std::remove(s.schemaCopy.c_str());
        s.schemaCopied = false;
        s.schemaCopy.clear();
    }
    batch_free();
    ssfname_map_clear();
    kinnet_free_all();
    statnet_free_all();
    prjdb_free_all();
    // The run's database is removed below: what it holds at the end need not be written first.
    if (s.database.empty())
        mcdb_close();
    else
        mcdb_discard();
    mcdb_set_scratch(0);
    if (ph_exists()) ph_destroy();
    precise_eph_close();
    cdbinfo_free();
    mcusredt_free();
    if (!s.database.empty()) mcdb_remove_files(s.database.c_str());
    s.database.clear();
    log_close();
    progress_reset_handles();
    if (s.folderChanged) {
        if (chdir(s.previousFolder.c_str()) != 0) trace_error(kModule, __LINE__);
        s.folderChanged = false;
    }
}

int ferrixcomm_drop_station_solution(std::uint32_t fileId, const char* station)
{
    using namespace ferrixcomm_impl;
    if (!station) return trace_error(kModule, __LINE__), -1;
    if (stblsol_point_remove(static_cast<std::int32_t>(fileId), station) != 0) return trace_error(kModule, __LINE__), -1;
    PositionRecord solved{};
    if (mcdbutil_station_solved(station, &solved) == 0 && solved.qualityClass == 90) {
        std::int16_t flags = 0;
        if (mcdbutil_station_flags(station, &flags) != 0 ||
            mcdbutil_set_station_flags(station, static_cast<std::int16_t>(flags & ~0x0A)) != 0)
            return trace_error(kModule, __LINE__), -1;
    }
    return 0;
}

namespace ferrixcomm_impl {

std::int32_t typeCode(std::int16_t type)
{
    static const std::int32_t map[8] = {1, 1, 0, 2, 3, 0, 0, 4};
    return type >= 1 && type <= 8 ? map[type - 1] : 0;
}

// The host occupation id of the file's segment holding the time.
std::int32_t hostOccupation(std::int32_t fileId, GpsTime time)
{
    const std::uint32_t segment = mcdbutil_segment_at_time(static_cast<std::uint32_t>(fileId), time);
    return segment ? mcdbutil_segment_point(segment) : 0;
}

void copyName(char* out, std::size_t size, const char* path)
{
    std::snprintf(out, size, "%s", path_file_name(path));
}

std::int32_t frequencyCode(std::uint8_t value) { return value >= 1 && value <= 6 ? value : 0; }

}  // namespace ferrixcomm_impl

int ferrixcomm_kinematic_rows(const char* path, const FerrixSolutionRow& pattern, std::int16_t startWeek,
                              std::vector<FerrixSolutionRow>* rows)
{
    using namespace ferrixcomm_impl;
    if (!path || !rows) return trace_error(kModule, __LINE__), -1;
    rows->clear();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return trace_error(kModule, __LINE__), -1;
    auto fail = [f, rows](int line) {
        std::fclose(f);
        rows->clear();
        trace_error(kModule, line);
        return -1;
    };
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    SsfPointSolution head{};
    if (ssf_find_record(f, SSF_FROM_END, SSF_POINT_SOLUTION, &length) != 0 ||
        ssf_read_record(f, image, sizeof image, &type, &length) != 0 || type != SSF_POINT_SOLUTION ||
        ssf_record_in(type, image, length, &head, sizeof head) != 0)
        return fail(__LINE__);
    // The count comes from the file: it must fit in what the file holds behind the head.
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return fail(__LINE__);
    const long size = std::ftell(f);
    constexpr long kEpochFramed = 91 + 6;
    if (size < 0 || head.bytesToFirstEpoch < 0 || head.bytesToFirstEpoch > size - here ||
        static_cast<long long>(head.epochCount) > (size - here - head.bytesToFirstEpoch) / kEpochFramed ||
        std::fseek(f, here + head.bytesToFirstEpoch, SEEK_SET) != 0)
        return fail(__LINE__);
    rows->reserve(head.epochCount);
    std::int16_t week = startWeek;
    double previous = -1.0;
    for (std::uint32_t i = 0; i < head.epochCount; ++i) {
        SsfKinematicEpoch e{};
        if (ssf_read_record(f, image, sizeof image, &type, &length) != 0 || type != SSF_KINEMATIC_EPOCH ||
            ssf_record_in(type, image, length, &e, sizeof e) != 0)
            return fail(__LINE__);
        if (i > 0 && e.seconds < previous) ++week;
        previous = e.seconds;
        FerrixSolutionRow row = pattern;
        row.kind = 2;
        row.start = GPS_TIME_ZERO;
        row.start.week = week;
        row.start.seconds = e.seconds;
        row.end = row.start;
        row.solutionType = typeCode(e.kind);
        row.frequency = frequencyCode(e.quality);
        for (int k = 0; k < 3; ++k) row.vector[k] = e.delta[k];
        // c11, c21, c22, c31, c32, c33 into the symmetric matrix.
        const int at[3][3] = {{0, 1, 3}, {1, 2, 4}, {3, 4, 5}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) row.covariance[3 * r + c] = e.covariance[at[r][c]];
        row.length = std::sqrt(e.delta[0] * e.delta[0] + e.delta[1] * e.delta[1] + e.delta[2] * e.delta[2]);
        row.value232 = e.rms;
        row.value240 = e.precision;
        row.byteCount = e.svCount;
        rows->push_back(row);
    }
    std::fclose(f);
    return 0;
}

namespace ferrixcomm_impl {

// The kinematic rows of the hand-over: the pattern from the solution's first vector entry.
bool kinematicRows(FerrixSolution* record, const LoadedSolution* loaded, const char* path, std::int32_t ordinal)
{
    if (loaded->summary.vectorCount < 1 || !loaded->vectors) return false;
    const LoadedVector& v = loaded->vectors[0];
    FerrixSolutionRow pattern{};
    pattern.ordinal = ordinal;
    std::snprintf(pattern.firstStation, sizeof pattern.firstStation, "%.20s", v.firstName);
    std::snprintf(pattern.secondStation, sizeof pattern.secondStation, "%.22s", v.secondName);
    pattern.firstOccupation = hostOccupation(v.firstFileId, loaded->summary.start);
    pattern.secondOccupation = hostOccupation(v.secondFileId, loaded->summary.start);
    for (int k = 0; k < 3; ++k) pattern.firstPosition[k] = v.firstXyz[k];
    pattern.one252 = 1;
    pattern.one256 = 1;
    std::vector<FerrixSolutionRow> rows;
    if (ferrixcomm_kinematic_rows(path, pattern, loaded->summary.start.week, &rows) != 0) return false;
    record->rowCount = static_cast<std::int32_t>(rows.size());
    if (rows.empty()) return true;
    record->rows = static_cast<FerrixSolutionRow*>(std::calloc(rows.size(), sizeof(FerrixSolutionRow)));
    if (!record->rows) return false;
    std::memcpy(record->rows, rows.data(), rows.size() * sizeof(FerrixSolutionRow));
    return true;
}

// The number of the solution's result file: for a kinematic span the number of the kinematic
// vector that holds it, which names the vector's result file.
std::uint32_t resultNumber(std::int32_t solutionId, int kind)
{
    if (kind == 2) {
        KinVector* list = nullptr;
        const std::int32_t count = kinvect_get_list(&list);
        for (std::int32_t i = 0; list && i < count; ++i)
            for (std::int16_t j = 0; j < list[i].part_count; ++j)
                if (list[i].parts[j].solution_id == solutionId) return static_cast<std::uint32_t>(list[i].id);
    }
    return mcsolssf_number_of_stored(solutionId);
}

}  // namespace ferrixcomm_impl

FerrixSolution* ferrixcomm_build_solution(std::int32_t solutionId, int kind)
{
    using namespace ferrixcomm_impl;
    if (kind != 1 && kind != 2) return trace_error(kModule, __LINE__), nullptr;
    LoadedSolution* loaded = mcdbsolo_load(solutionId);
    if (!loaded) return trace_error(kModule, __LINE__), nullptr;
    auto fail = [loaded](FerrixSolution* record, int line) -> FerrixSolution* {
        ferrix_FreeSolution(record);
        mcdbsolo_free(loaded);
        trace_error(kModule, line);
        return nullptr;
    };
    auto* record = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
    if (!record) return fail(nullptr, __LINE__);
    const SolutionSummary& summary = loaded->summary;
    char path[1024] = {};
    if (mcsolssf_file_name(resultNumber(solutionId, kind), path, sizeof path) != 0) return fail(record, __LINE__);
    copyName(record->resultFile, sizeof record->resultFile, path);
    char name[256] = {};
    if (ssfdtl_data_file_name(path, 1, name, sizeof name) == 0) copyName(record->firstFile, sizeof record->firstFile, name);
    if (ssfdtl_data_file_name(path, 2, name, sizeof name) == 0) copyName(record->secondFile, sizeof record->secondFile, name);
    record->positions = summary.accepted & 1;
    record->start = summary.start;
    record->end = summary.end;
    record->solutionType = typeCode(summary.type);
    const int entries = summary.statisticsCount;
    const std::uint8_t frequency = entries > 0 ? summary.statistics[0].code[1] : 0;
    record->frequency = frequency >= 1 && frequency <= 6 ? frequency : 0;
    record->kind = kind;
    record->valueE = summary.ratio;
    record->valueC7 = summary.varianceFactor;
    record->entryValue = entries > 0 ? summary.statistics[0].rms : 0.0;
    const std::uint32_t vector = mcdbutil_solution_vector(static_cast<std::uint32_t>(solutionId));
    const std::int32_t ordinal = mcsolssf_solution_index(static_cast<std::int32_t>(vector),
                                                         static_cast<std::int32_t>(mcdbutil_reported_solution(
                                                             static_cast<std::uint32_t>(solutionId))),
                                                         1);
    if (kind == 2) {
        if (!kinematicRows(record, loaded, path, ordinal)) return fail(record, __LINE__);
        mcdbsolo_free(loaded);
        return record;
    }
    const int count = summary.vectorCount > 0 ? summary.vectorCount : 0;
    record->rowCount = count;
    if (count > 0) {
        record->rows = static_cast<FerrixSolutionRow*>(std::calloc(static_cast<std::size_t>(count), sizeof(FerrixSolutionRow)));
        if (!record->rows) return fail(record, __LINE__);
    }
    // Row kind 1 for a vector of the run's kinematic table.
    std::int32_t rowKind = 0;
    if (const auto& parts = ferrix_seams().kinvect_part_index; parts) {
        std::int32_t unused = 0;
        if (parts(static_cast<std::int32_t>(vector), solutionId, 1, &unused)) rowKind = 1;
    }
    for (int i = 0; i < count; ++i) {
        const LoadedVector& v = loaded->vectors[i];
        FerrixSolutionRow& row = record->rows[i];
        row.kind = rowKind;
        row.ordinal = ordinal;
        std::snprintf(row.firstStation, sizeof row.firstStation, "%.20s", v.firstName);
        std::snprintf(row.secondStation, sizeof row.secondStation, "%.22s", v.secondName);
        row.firstOccupation = hostOccupation(v.firstFileId, summary.start);
        row.secondOccupation = hostOccupation(v.secondFileId, summary.start);
        row.start = summary.start;
        row.end = summary.end;
        row.solutionType = record->solutionType;
        row.frequency = record->frequency;
        for (int k = 0; k < 3; ++k) row.firstPosition[k] = v.firstXyz[k], row.vector[k] = v.deltaXyz[k];
        for (int k = 0; k < 9; ++k) row.covariance[k] = v.covariance[k];
        row.length = v.length;
        row.value232 = record->entryValue;
        row.value240 = summary.precisionFigure;
        // The used length of the summary's satellite list: the satellites the solution used.
        row.byteCount = summary.satelliteCount;
        row.one252 = 1;
        row.one256 = 1;
    }
    mcdbsolo_free(loaded);
    return record;
}

void ferrixcomm_install_seams()
{
    FerrixSeams& seams = ferrix_seams();
    seams.run_session = [](FerrixSession* session) { return ferrixcomm_run_session(session); };
    seams.run_cleanup = [] { ferrixcomm_end_run(); };
    seams.build_solution = [](std::int32_t solution, int kind) { return ferrixcomm_build_solution(solution, kind); };
}

namespace ferrixcomm_impl {

const struct Installer {
    Installer() { ferrixcomm_install_seams(); }
} kInstaller;

}  // namespace ferrixcomm_impl

std::int16_t ferrixcomm_derived_position_kind(std::int16_t kind, std::int16_t solutionType)
{
    if (solutionType == 1) return 88;
    switch (kind) {
    case 90:
    case 120:
    case 124:
    case 126:
    case 128: return kind;
    default: break;
    }
    // Per group: the kind for type 2, for types 3 to 5, and for types 6 and 8.
    struct Group {
        std::int16_t type2, type3to5, type6and8;
    };
    Group group{};
    switch (kind) {
    case 160:
    case 164:
    case 166: group = {124, 160, 160}; break;
    case 170:
    case 172:
    case 174: group = {124, 170, 170}; break;
    case 180:
    case 182:
    case 184: group = {124, 170, 180}; break;
    case 200:
    case 204:
    case 206: group = {126, 172, 182}; break;
    case 240:
    case 242:
    case 244:
    case 246: group = {128, 174, 184}; break;
    default: return 88;
    }
    switch (solutionType) {
    case 2: return group.type2;
    case 3:
    case 4:
    case 5: return group.type3to5;
    case 6:
    case 8: return group.type6and8;
    default: return 0;
    }
}

// Control files: keywords, staging and merge.
#include "baseline-engine/crbatch/bchctl.h"

#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/userutil.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The echo formats of the keyword table are the table's own texts.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace bchctl_impl {

constexpr const char* kCtlModule = "BCHCTL";
constexpr int kCtlEcho = 9;

enum class Family { Access, Time, Real, Flag, Integer, Word, SvList, Directory };
enum class RealStore { None, Float, Double, Truncate };
enum class Side { None, LoadStart, LoadStop, LoadDecimation, IgnoreHealth, Disabled };
enum class Special { None, FinalSolution, OptimalPass, IonoEnable, IonoCutoff, L1Cutoff, ZenithModel, Force, SvIgnore, SvDisable };

struct CtlWord {
    const char* word;
    int value;
    const char* shownAs;  // null: the word itself
};

struct CtlKeyword {
    const char* word;
    Family family;
    int offset;  // staged field, -1 for a side store
    int size;
    double low, high;
    std::uint16_t error;
    const char* echo;  // the value part of the echo
    bool testOnly;
    RealStore real;
    Side side;
    const CtlWord* words;
    int wordCount;
    std::uint8_t flagBits;  // Flag: the bit of the field (0: the whole byte)
    int onValue;            // Flag: the value stored for 1
    int offset2, size2, value2;  // a second field set to a constant, -1 for none
    Special special;
    int slot;  // Directory
};

#define CTL_FIELD(f) static_cast<int>(offsetof(auto_control_t, f)), static_cast<int>(sizeof(auto_control_t::f))

constexpr double kNoLimit = 1e300;

const CtlWord kEphemeris[] = {{"Broadcast", 0, nullptr}, {"Precise", 1, nullptr}};
const CtlWord kFinalSolution[] = {
    {"Code", 2, nullptr}, {"Float", 5, nullptr}, {"Fixed", 8, nullptr}, {"FloatOnly", 5, "Float"}, {"Optimal", 8, "Fixed"}};
const CtlWord kFinalFrequency[] = {{"L1", 1, nullptr}, {"L2", 2, nullptr}, {"Widelane", 4, nullptr}, {"Narrowlane", 5, nullptr}};
const CtlWord kOptimalPass[] = {{"IonoFree", 0, nullptr}, {"L1BelowCutoff", 5, nullptr}};
const CtlWord kIonoCorrection[] = {{"None", 0, nullptr}, {"IonoFree", 1, nullptr}, {"BroadcastModel", 2, nullptr}};
const CtlWord kPhaseModel[] = {{"WLNL", 1, nullptr}, {"WLL1", 2, nullptr}, {"L1L2", 3, nullptr}};
const CtlWord kTropoModel[] = {{"None", 0, nullptr},      {"Black", 3, nullptr}, {"GoadGoodman", 2, nullptr},
                               {"Hopfield", 1, nullptr},  {"Niell", 7, nullptr}, {"Saastamoinen", 4, nullptr}};
const CtlWord kCKOutput[] = {{"None", 0, nullptr}, {"All", 1, nullptr}, {"SCContinuous", 2, nullptr}};
const CtlWord kFitOrder[] = {{"Linear", 1, nullptr}, {"Quadratic", 2, nullptr}};
const CtlWord kOTFSearch[] = {{"Optimal", 1, nullptr}, {"ForwardSequential", 2, nullptr}, {"BackwardSequential", 3, nullptr}};
const CtlWord kStaticNetwork[] = {{"All", 1, nullptr}, {"Independent", 2, nullptr}};

#define CTL_WORDS(list) list, static_cast<int>(sizeof(list) / sizeof(list[0]))

CtlKeyword access(const char* word)
{
    return {word, Family::Access, -1, 0, 0, 0, 0, "%s", false, RealStore::None, Side::None, nullptr, 0, 0, 1, -1, 0, 0, Special::None, 0};
}
CtlKeyword timeKw(const char* word, int offset, int size, Side side)
{
    return {word, Family::Time, offset, size, 0, 0, 0, "%d %.2f", false, RealStore::None, side, nullptr, 0, 0, 1, -1, 0, 0, Special::None, 0};
}
CtlKeyword svList(const char* word, Side side, Special special)
{
    return {word, Family::SvList, -1, 0, 1, 32, 22024, "", false, RealStore::None, side, nullptr, 0, 0, 1, -1, 0, 0, special, 0};
}
CtlKeyword flag(const char* word, int offset, int size, std::uint8_t bits = 0, int onValue = 1, bool testOnly = false,
                Special special = Special::None)
{
    return {word, Family::Flag, offset, size, 0, 1, 22025, "%d", testOnly, RealStore::None, Side::None, nullptr, 0, bits, onValue, -1, 0, 0, special, 0};
}
CtlKeyword integer(const char* word, int offset, int size, double low, double high, std::uint16_t error, const char* echo,
                   bool testOnly = false, Special special = Special::None)
{
    return {word, Family::Integer, offset, size, low, high, error, echo, testOnly, RealStore::None, Side::None, nullptr, 0, 0, 1, -1, 0, 0, special, 0};
}
CtlKeyword real(const char* word, int offset, int size, RealStore store, double low, std::uint16_t error, const char* echo,
                bool testOnly = false, Special special = Special::None, Side side = Side::None)
{
    return {word, Family::Real, offset, size, low, kNoLimit, error, echo, testOnly, store, side, nullptr, 0, 0, 1, -1, 0, 0, special, 0};
}
CtlKeyword wordKw(const char* word, int offset, int size, const CtlWord* words, int count, std::uint16_t error,
                  bool testOnly = false, Special special = Special::None)
{
    return {word, Family::Word, offset, size, 0, 0, error, "%s", testOnly, RealStore::None, Side::None, words, count, 0, 1, -1, 0, 0, special, 0};
}
CtlKeyword directory(const char* word, int slot)
{
    return {word, Family::Directory, -1, 0, 0, 0, 22042, "%s", false, RealStore::None, Side::None, nullptr, 0, 0, 1, -1, 0, 0, Special::None, slot};
}
CtlKeyword withSecond(CtlKeyword k, int offset, int size, int value)
{
    k.offset2 = offset;
    k.size2 = size;
    k.value2 = value;
    return k;
}

const std::vector<CtlKeyword>& table()
{
    static const std::vector<CtlKeyword> t = [] {
        std::vector<CtlKeyword> k;
        k.push_back(access("SetTestMode"));
        k.push_back(timeKw("LoadStartTime", -1, 0, Side::LoadStart));
        k.push_back(timeKw("LoadStopTime", -1, 0, Side::LoadStop));
        k.push_back(real("LoadDecimationInterval", -1, 0, RealStore::Double, 0, 22023, "%.2f", false, Special::None, Side::LoadDecimation));
        k.push_back(timeKw("SetupStartTime", CTL_FIELD(StartTime), Side::None));
        k.push_back(timeKw("SetupStopTime", CTL_FIELD(StopTime), Side::None));
        k.push_back(svList("SVsIgnoreHealth", Side::IgnoreHealth, Special::SvIgnore));
        k.push_back(svList("SVsDisabled", Side::Disabled, Special::SvDisable));
        k.push_back(flag("ObsEnableL1Phase", CTL_FIELD(L1Phase.Enable)));
        k.push_back(flag("ObsEnableL1PCode", CTL_FIELD(L1PCode.Enable)));
        k.push_back(flag("ObsEnableL1CCode", CTL_FIELD(L1CCode.Enable)));
        k.push_back(flag("ObsEnableL2FullPhase", CTL_FIELD(L2FullPhase.Enable)));
        k.push_back(flag("ObsEnableL2HalfPhase", CTL_FIELD(L2HalfPhase.Enable)));
        k.push_back(flag("ObsEnableL2PCode", CTL_FIELD(L2PCode.Enable)));
        k.push_back(flag("ObsEnableL2XCode", CTL_FIELD(L2XCode.Enable)));
        k.push_back(integer("ElevationMask", CTL_FIELD(ElevationMask), 0, 90, 22026, "%d"));
        k.push_back(integer("MaximumIterations", CTL_FIELD(Iterations), 5, 100, 22027, "%d"));
        k.push_back(integer("MaximumFixableCycleSlip", CTL_FIELD(MaxFixableCycleSlip), 0, 60000, 22028, "%ld"));
        k.push_back(flag("SolveKinematicStopAndGo", CTL_FIELD(KinematicProcessing), KP_STOP_AND_GO));
        k.push_back(flag("SolveKinematicContinuous", CTL_FIELD(KinematicProcessing), KP_CONTINUOUS));
        k.push_back(flag("ComputeEventPositions", CTL_FIELD(KinematicProcessing), KP_EVENTS));
        k.push_back(flag("ForceKinematicProcessing", CTL_FIELD(ForceKinematicProcessing), 0, 1, false, Special::Force));
        k.push_back(wordKw("EphemerisType", CTL_FIELD(Ephemeris), CTL_WORDS(kEphemeris), 22029));
        k.push_back(flag("ObsEditingEnable", CTL_FIELD(ObsEditTest)));
        k.push_back(real("ObsEditMultiplier", CTL_FIELD(ObsEditMultiplier), RealStore::Float, 1, 22030, "%.1f"));
        k.push_back(flag("RatioTestEnable", CTL_FIELD(RatioTest)));
        k.push_back(real("RatioCutoff", CTL_FIELD(RatioCutoff), RealStore::Float, 1, 22031, "%.1f"));
        k.push_back(flag("StopOnFloatFinalSolution", CTL_FIELD(StopOnFloatFinalSolution)));
        k.push_back(flag("IonoEstimationEnable", CTL_FIELD(AmbICorrection), 0, 1, false, Special::IonoEnable));
        k.push_back(real("IonoEstimationCutoff", CTL_FIELD(AmbIThreshold), RealStore::Truncate, 0, 22032, "%.3f", false, Special::IonoCutoff));
        k.push_back(wordKw("FinalSolution", CTL_FIELD(FinalSolnType), CTL_WORDS(kFinalSolution), 22033, false, Special::FinalSolution));
        k.push_back(wordKw("FinalFrequency", CTL_FIELD(FinalSolnBand), CTL_WORDS(kFinalFrequency), 22034));
        k.push_back(wordKw("OptimalPass", CTL_FIELD(FinalIThreshold), CTL_WORDS(kOptimalPass), 22035, false, Special::OptimalPass));
        k.push_back(real("L1FinalPassCutoff", CTL_FIELD(FinalIThreshold), RealStore::Truncate, 0, 22036, "%.3f", false, Special::L1Cutoff));
        k.push_back(withSecond(wordKw("SetAmbPassIonoCorrection", CTL_FIELD(AmbICorrection), CTL_WORDS(kIonoCorrection), 22037),
                               CTL_FIELD(AmbICorrectionFlags), 3));
        k.push_back(real("SetAmbPassIonoCutoff", CTL_FIELD(AmbIThreshold), RealStore::Truncate, 0, 22038, "%.3f"));
        k.push_back(withSecond(wordKw("SetFinalPassIonoCorrection", CTL_FIELD(FinalICorrection), CTL_WORDS(kIonoCorrection), 22037),
                               CTL_FIELD(FinalICorrectionFlags), 3));
        k.push_back(real("SetFinalPassIonoCutoff", CTL_FIELD(FinalIThreshold), RealStore::Truncate, 0, 22038, "%.3f"));
        k.push_back(wordKw("SetPhaseModel", CTL_FIELD(PhaseModel), CTL_WORDS(kPhaseModel), 22039, true));
        k.push_back(wordKw("SetTropoModel", CTL_FIELD(TropoModel), CTL_WORDS(kTropoModel), 22040));
        k.push_back(integer("SetTropoZenithModel", CTL_FIELD(EstimatedZDelayInterval), 0, kNoLimit, 22041, "%ld", false, Special::ZenithModel));
        k.push_back(flag("SetObservedMetsEnable", CTL_FIELD(UseObservedMets)));
        const char* const dirs[] = {"DataDirectory",     "SiteDirectory",    "LogDirectory",
                                    "SummaryDirectory",  "PreciseDirectory", "WorkingDirectory",
                                    "DBDDirectory",      "ReportDirectory",  "CommonDirectory"};
        for (int i = 0; i < BCHCTL_DIRECTORIES; ++i) k.push_back(directory(dirs[i], i));
        k.push_back(flag("HoldStationPositionsFixed", CTL_FIELD(HoldStationPositionsFixed), 0, 1, true));
        k.push_back(flag("GenerateResiduals", CTL_FIELD(ResidualOutput), 0, 15));
        k.push_back(real("SetWLNLCutoff", CTL_FIELD(WLNLCutoff), RealStore::Truncate, 0, 22044, "%.3f", true));
        k.push_back(flag("AntPhaseCenterModelEnable", CTL_FIELD(AntPhaseCorrEnable)));
        k.push_back(integer("IntegerSearchTimeLimit", CTL_FIELD(SearchTimeLimit), 0, kNoLimit, 22045, "%d"));
        k.push_back(real("EpochSyncTolerance", CTL_FIELD(SyncTolerance), RealStore::Double, 0, 22046, "%.3f"));
        k.push_back(flag("RefCoordSeedingEnable", CTL_FIELD(RefCoordSeedingEnable), 0, 1, true));
        k.push_back(real("FixedSolnCutoffPrecise", CTL_FIELD(PreciseFixedBLCutoff), RealStore::Truncate, 0, 22047, "%.3f"));
        k.push_back(real("FixedSolnCutoffBroadcast", CTL_FIELD(BroadcastFixedBLCutoff), RealStore::Truncate, 0, 22047, "%.3f"));
        k.push_back(integer("MinimumKinematicBaseObservationTime", CTL_FIELD(MinRefObservationTime), 0, 9999, 22048, "%ld"));
        k.push_back(integer("MinimumOTFProcessTime", CTL_FIELD(MinOTFProcessTime), 0, 9999, 22049, "%ld"));
        k.push_back(integer("SetOTFMaximumPDOP", CTL_FIELD(PDOPCutoff), 1, 100, 22050, "%ld"));
        k.push_back(real("SetFixedBaselineRejectionRatio", CTL_FIELD(FixedBLRejectionRatio), RealStore::Float, 1, 22051, "%.3f"));
        k.push_back(integer("MinimumKinematicInitFromStatic", CTL_FIELD(MinStaticInitTime), 0, 9999, 22052, "%ld"));
        k.push_back(wordKw("SetCKPositionOutput", CTL_FIELD(CKPositionOutput), CTL_WORDS(kCKOutput), 22053));
        k.push_back(wordKw("EventInterpolationFunction", CTL_FIELD(FitOrder), CTL_WORDS(kFitOrder), 22054));
        k.push_back(integer("EventInterpolationInterval", CTL_FIELD(nPointsToFit), 2, 5, 22055, "%d"));
        k.push_back(integer("EventMaximumAllowedMissingEpochs", CTL_FIELD(MaxAllowMissingEpochs), 0, 10, 22056, "%d"));
        k.push_back(integer("EventTimeOffset", CTL_FIELD(TimeAdjustment), 0, 10000000, 22057, "%d"));
        k.push_back(wordKw("OTFSearchMethod", CTL_FIELD(OTFSearchMethod), CTL_WORDS(kOTFSearch), 22058));
        k.push_back(real("MinimumOTFSeqSearchRatio", CTL_FIELD(MinSeqSrchRatio), RealStore::Float, 1, 22059, "%.1f"));
        k.push_back(integer("MinimumOTFSeqSearchInitTime", CTL_FIELD(MinSeqSrchInitTime), 0, 60000, 22060, "%d", true));
        k.push_back(integer("MinimumOTFSeqSearchPhaseSegment", CTL_FIELD(MinSeqSrchPhaseSegment), 0, 60000, 22061, "%d", true));
        k.push_back(withSecond(integer("SetAntCalElevationFitOrder", CTL_FIELD(ElFitOrder), 0, 100, 22062, "%d", true),
                               CTL_FIELD(StaticNetwork), 5));
        k.push_back(withSecond(integer("SetAntCalAzimuthFitOrder", CTL_FIELD(AzFitOrder), 0, 100, 22063, "%d", true),
                               CTL_FIELD(StaticNetwork), 5));
        k.push_back(withSecond(real("SetTestWindowInterval", CTL_FIELD(MinOccupationTime), RealStore::Truncate, 0, 22064, "%.3f", true),
                               CTL_FIELD(StaticNetwork), 0));
        k.push_back(integer("MinimumStaticObservationTime", CTL_FIELD(MinOccupationTime), 0, 9999, 22065, "%ld"));
        k.push_back(wordKw("SetStaticNetwork", CTL_FIELD(StaticNetwork), CTL_WORDS(kStaticNetwork), 22066));
        return k;
    }();
    return t;
}

// The order of the merge (keywords not named are not merged). "|" marks the point between the
// two groups where the event fit is adjusted.
const char* const kMergeOrder[] = {
    "SetupStartTime", "SetupStopTime", "SVsIgnoreHealth", "SVsDisabled", "ObsEnableL1Phase", "ObsEnableL1PCode",
    "ObsEnableL1CCode", "ObsEnableL2FullPhase", "ObsEnableL2HalfPhase", "ObsEnableL2PCode", "ObsEnableL2XCode",
    "ElevationMask", "MaximumIterations", "MaximumFixableCycleSlip", "SolveKinematicStopAndGo",
    "SolveKinematicContinuous", "ComputeEventPositions", "ForceKinematicProcessing", "EphemerisType",
    "ObsEditingEnable", "ObsEditMultiplier", "RatioTestEnable", "RatioCutoff", "StopOnFloatFinalSolution",
    "IonoEstimationEnable", "IonoEstimationCutoff", "FinalSolution", "FinalFrequency", "OptimalPass",
    "L1FinalPassCutoff", "SetAmbPassIonoCorrection", "SetAmbPassIonoCutoff", "SetFinalPassIonoCorrection",
    "SetFinalPassIonoCutoff", "SetPhaseModel", "SetTropoModel", "SetTropoZenithModel", "SetObservedMetsEnable",
    "HoldStationPositionsFixed", "GenerateResiduals", "SetWLNLCutoff", "AntPhaseCenterModelEnable",
    "IntegerSearchTimeLimit", "EpochSyncTolerance", "RefCoordSeedingEnable", "FixedSolnCutoffPrecise",
    "FixedSolnCutoffBroadcast", "MinimumKinematicBaseObservationTime", "SetOTFMaximumPDOP",
    "SetFixedBaselineRejectionRatio", "MinimumKinematicInitFromStatic", "MinimumOTFProcessTime",
    "SetCKPositionOutput", "EventInterpolationFunction", "EventInterpolationInterval", "|",
    "EventMaximumAllowedMissingEpochs", "EventTimeOffset", "OTFSearchMethod", "MinimumOTFSeqSearchRatio",
    "MinimumOTFSeqSearchInitTime", "MinimumOTFSeqSearchPhaseSegment", "SetAntCalElevationFitOrder",
    "SetAntCalAzimuthFitOrder", "SetTestWindowInterval", "MinimumStaticObservationTime", "SetStaticNetwork"};

struct CtlState {
    HTab* index = nullptr;
    std::uint8_t* given = nullptr;
    auto_control_t staging{};
    std::uint8_t ignoreHealth[33] = {};
    std::uint8_t disabled[33] = {};
    LoadWindow window{};
    char* directories[BCHCTL_DIRECTORIES] = {};
    int refused = 0;
};
CtlState ctl;

int ctlFail(int line)
{
    trace_error(kCtlModule, line);
    return -1;
}

int ctlUserError(const std::string& text)
{
    cmd_error_set(text.c_str());
    return -1;
}

// The table index of a keyword, found without case; -1 when unknown.
int ctlFind(const char* keyword)
{
    if (!ctl.index || !keyword) return -1;
    std::int32_t i = -1;
    if (!htab_find(ctl.index, keyword, &i)) return -1;
    return i;
}

bool ctlGiven(const char* keyword)
{
    const int i = ctlFind(keyword);
    return i >= 0 && ctl.given && ctl.given[i];
}

std::uint8_t* ctlBytes() { return reinterpret_cast<std::uint8_t*>(&ctl.staging); }

void ctlStore(int offset, int size, std::uint64_t value)
{
    std::uint8_t* p = ctlBytes() + offset;
    switch (size) {
    case 1: *p = static_cast<std::uint8_t>(value); break;
    case 2: { const auto v = static_cast<std::uint16_t>(value); std::memcpy(p, &v, 2); break; }
    default: { const auto v = static_cast<std::uint32_t>(value); std::memcpy(p, &v, 4); break; }
    }
}

double ctlFieldMax(int size)
{
    return size == 1 ? 255.0 : size == 2 ? 65535.0 : 4294967295.0;
}

void ctlEchoValue(const CtlKeyword& k, const char* format, ...)
{
    if (!batch_echo_on()) return;
    char value[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    log_printf(kCtlEcho, "\t%-36s= %s\n", k.word, value);
}

void ctlFreeDirectories()
{
    for (char*& d : ctl.directories) {
        std::free(d);
        d = nullptr;
    }
}

int handleTime(const CtlKeyword& k, const char* value)
{
    int week = 0;
    double seconds = 0;
    if (std::sscanf(value, " %d , %lf ", &week, &seconds) < 2) return -1;
    if (week < 0 || week > INT16_MAX) return ctlUserError(bch_text(22021));
    if (!(seconds >= 0.0 && seconds < 604800.0)) return ctlUserError(bch_text(22022));
    GpsTime t{};
    t.week = static_cast<std::int16_t>(week);
    t.seconds = seconds;
    if (k.side == Side::LoadStart)
        ctl.window.start = t;
    else if (k.side == Side::LoadStop)
        ctl.window.stop = t;
    else
        std::memcpy(ctlBytes() + k.offset, &t, sizeof t);
    ctlEchoValue(k, k.echo, week, seconds);
    return 0;
}

int handleReal(const CtlKeyword& k, const char* value)
{
    double v = 0;
    if (std::sscanf(value, " %lf ", &v) < 1) return -1;
    if (!(v >= k.low) || !std::isfinite(v)) return ctlUserError(bch_text(k.error));
    if (k.side == Side::LoadDecimation) {
        ctl.window.decimation = v;
    } else if (k.real == RealStore::Double) {
        std::memcpy(ctlBytes() + k.offset, &v, sizeof v);
    } else if (k.real == RealStore::Float) {
        if (v > FLT_MAX) return ctlUserError(bch_text(k.error));
        const float f = static_cast<float>(v);
        std::memcpy(ctlBytes() + k.offset, &f, sizeof f);
    } else {
        const double whole = std::trunc(v);
        if (whole > ctlFieldMax(k.size)) return ctlUserError(bch_text(k.error));
        ctlStore(k.offset, k.size, static_cast<std::uint64_t>(whole));
    }
    if (k.offset2 >= 0) ctlStore(k.offset2, k.size2, static_cast<std::uint64_t>(k.value2));
    ctlEchoValue(k, k.echo, v);
    return 0;
}

int handleInteger(const CtlKeyword& k, const char* value)
{
    long long v = 0;
    if (std::sscanf(value, " %lld ", &v) < 1) return -1;
    const double d = static_cast<double>(v);
    bool ok = d >= k.low && d <= k.high && d <= ctlFieldMax(k.size);
    if (k.special == Special::ZenithModel) ok = ok && (v == 0 || v >= 3600);
    if (!ok) return k.special == Special::ZenithModel ? ctlUserError(bch_text(k.error, 3600)) : ctlUserError(bch_text(k.error));
    ctlStore(k.offset, k.size, static_cast<std::uint64_t>(v));
    if (k.offset2 >= 0) ctlStore(k.offset2, k.size2, static_cast<std::uint64_t>(k.value2));
    ctlEchoValue(k, "%lld", v);
    return 0;
}

int handleFlag(const CtlKeyword& k, const char* value)
{
    int v = 0;
    if (std::sscanf(value, " %d ", &v) < 1) return -1;
    if (v != 0 && v != 1) return ctlUserError(bch_text(22025));
    if (k.flagBits) {
        std::uint8_t& byte = ctlBytes()[k.offset];
        byte = static_cast<std::uint8_t>(v ? (byte | k.flagBits) : (byte & ~k.flagBits));
    } else {
        ctlStore(k.offset, k.size, static_cast<std::uint64_t>(v ? k.onValue : 0));
    }
    ctlEchoValue(k, "%d", v);
    return 0;
}

int handleWord(const CtlKeyword& k, const char* value)
{
    const std::string text = bch_trim(value);
    const CtlWord* found = nullptr;
    for (int i = 0; i < k.wordCount && !found; ++i)
        if (bch_equal_nocase(text, k.words[i].word)) found = &k.words[i];
    if (!found) {
        const char* w[6] = {"", "", "", "", "", ""};
        const int shown = k.special == Special::FinalSolution ? 3 : k.wordCount;
        for (int i = 0; i < shown && i < 6; ++i) w[i] = k.words[i].word;
        return ctlUserError(bch_text(k.error, w[0], w[1], w[2], w[3], w[4], w[5]));
    }
    if (k.special == Special::OptimalPass) {
        if (ctlGiven("SetFinalPassIonoCorrection")) return 0;
        if (found->value == 0 || !(ctlGiven("L1FinalPassCutoff") || ctlGiven("SetFinalPassIonoCutoff")))
            ctlStore(k.offset, k.size, static_cast<std::uint64_t>(found->value));
    } else {
        ctlStore(k.offset, k.size, static_cast<std::uint64_t>(found->value));
    }
    if (k.offset2 >= 0) ctlStore(k.offset2, k.size2, static_cast<std::uint64_t>(k.value2));
    ctlEchoValue(k, "%s", found->shownAs ? found->shownAs : found->word);
    return 0;
}

int handleSvList(const CtlKeyword& k, const char* value)
{
    std::vector<int> svs;
    std::string piece;
    const std::string text = std::string(value) + " ";
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!piece.empty()) {
                if (!text_is_integer(piece.c_str(), 1)) return -1;
                const long sv = std::strtol(piece.c_str(), nullptr, 10);
                if (sv < 1 || sv > 32) return ctlUserError(bch_text(22024, 1, 32));
                svs.push_back(static_cast<int>(sv));
                piece.clear();
            }
        } else {
            piece += c;
        }
    }
    std::uint8_t* list = k.side == Side::IgnoreHealth ? ctl.ignoreHealth : ctl.disabled;
    for (int sv : svs) list[sv] = 1;
    if (batch_echo_on()) {
        std::string echo;
        char number[16];
        for (int sv : svs) {
            std::snprintf(number, sizeof number, " %.2d", sv);
            echo += number;
        }
        log_printf(kCtlEcho, "\t%-36s=%s\n", k.word, echo.c_str());
    }
    return 0;
}

int handleDirectory(const CtlKeyword& k, const char* value)
{
    const std::string path = bch_trim(value);
    if (path.empty() || !path_exists(path.c_str())) return ctlUserError(bch_text(k.error, path.c_str()));
    if (bchctl_set_directory(k.slot, path.c_str()) != 0) return -1;
    ctlEchoValue(k, "%s", ctl.directories[k.slot]);
    return 0;
}

int handleAccess(const CtlKeyword& k, const char* value)
{
    if (!coreutil_test_code_matches(bch_trim(value).c_str())) return -1;
    test_mode_enable();
    ctlEchoValue(k, "%s", "*****");
    return 0;
}

}  // namespace bchctl_impl

using namespace bchctl_impl;

const char* bchctl_keyword(int index)
{
    const auto& t = table();
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)].word : nullptr;
}

int bchctl_init()
{
    htab_destroy(ctl.index);
    ctl.index = htab_create(101, HTAB_TEXT_NOCASE);
    if (!ctl.index) return ctlFail(__LINE__);
    const auto& t = table();
    if (static_cast<int>(t.size()) != BCHCTL_KEYWORDS) return ctlFail(__LINE__);
    for (std::int32_t i = 0; i < BCHCTL_KEYWORDS; ++i)
        if (htab_insert(ctl.index, t[static_cast<std::size_t>(i)].word, &i, sizeof i, nullptr) != 0) return ctlFail(__LINE__);
    std::free(ctl.given);
    ctl.given = static_cast<std::uint8_t*>(std::calloc(BCHCTL_KEYWORDS, 1));
    if (!ctl.given) return ctlFail(__LINE__);
    bchctl_reset();
    return 0;
}

void bchctl_reset()
{
    if (ctl.given) std::memset(ctl.given, 0, BCHCTL_KEYWORDS);
    std::memset(&ctl.staging, 0, sizeof ctl.staging);
    std::memset(ctl.ignoreHealth, 0, sizeof ctl.ignoreHealth);
    std::memset(ctl.disabled, 0, sizeof ctl.disabled);
    ctl.window = LoadWindow{};
    ctl.window.stop.week = 30000;
    ctl.refused = 0;
    ctlFreeDirectories();
}

void bchctl_free()
{
    htab_destroy(ctl.index);
    ctl.index = nullptr;
    std::free(ctl.given);
    ctl.given = nullptr;
    ctlFreeDirectories();
}

int bchctl_handle(const char* keyword, const char* value)
{
    if (!keyword || !value) return ctlFail(__LINE__);
    const int i = ctlFind(keyword);
    if (i < 0) return ctlFail(__LINE__);
    const CtlKeyword& k = table()[static_cast<std::size_t>(i)];
    if (k.testOnly && !test_mode_enabled()) {
        ctl.refused = 1;
        return -1;
    }
    // Keywords that an earlier, more specific keyword of the file overrules.
    if ((k.special == Special::IonoEnable && ctlGiven("SetAmbPassIonoCorrection")) ||
        (k.special == Special::IonoCutoff && ctlGiven("SetAmbPassIonoCutoff")) ||
        (k.special == Special::L1Cutoff && ctlGiven("SetFinalPassIonoCutoff")))
        return 0;
    switch (k.family) {
    case Family::Access: return handleAccess(k, value);
    case Family::Time: return handleTime(k, value);
    case Family::Real: return handleReal(k, value);
    case Family::Flag: return handleFlag(k, value);
    case Family::Integer: return handleInteger(k, value);
    case Family::Word: return handleWord(k, value);
    case Family::SvList: return handleSvList(k, value);
    case Family::Directory: return handleDirectory(k, value);
    }
    return ctlFail(__LINE__);
}

int bchctl_read_file(const char* path)
{
    if (!path || !ctl.index) return ctlFail(__LINE__);
    std::FILE* file = std::fopen(path, "r");
    if (!file) return ctlFail(__LINE__);
    const bool echo = batch_echo_on();
    if (echo) log_printf(kCtlEcho, "%s\n", bch_text(22017).c_str());
    bchctl_reset();
    std::string message;
    std::string line;
    int lineCount = 0;
    while (message.empty() && bch_read_line(file, line)) {
        ++lineCount;
        if (bch_is_end_mark(line)) break;
        if (bch_is_blank(line)) continue;
        line = bch_trim_left(line);
        if (line.size() > 3 && bch_equal_nocase(line.substr(0, 3), "REM") && std::isspace(static_cast<unsigned char>(line[3])))
            continue;
        const std::size_t eq = line.find('=');
        std::string keyword, value;
        if (eq != std::string::npos) {
            keyword = bch_trim(line.substr(0, eq));
            std::size_t start = eq;
            while (start < line.size() && line[start] == '=') ++start;
            const std::size_t next = line.find('=', start);
            value = bch_trim(line.substr(start, next == std::string::npos ? std::string::npos : next - start));
        }
        if (keyword.empty() || value.empty()) {
            message = bch_text(22018, lineCount);
            break;
        }
        const int i = ctlFind(keyword.c_str());
        if (i < 0) {
            message = bch_text(22019, keyword.substr(0, 40).c_str(), lineCount);
            break;
        }
        const char* canonical = table()[static_cast<std::size_t>(i)].word;
        cmd_error_clear();
        ctl.refused = 0;
        if (bchctl_handle(canonical, value.c_str()) == 0) {
            ctl.given[i] = 1;
            continue;
        }
        if (ctl.refused) {
            message = bch_text(22019, keyword.substr(0, 40).c_str(), lineCount);
            ctl.refused = 0;
        } else {
            message = bch_text(22020, canonical, lineCount);
        }
        if (cmd_error_is_set()) message += std::string(":\n  ") + cmd_error_text();
    }
    if (echo) log_printf(kCtlEcho, "\n");
    std::fclose(file);
    if (!message.empty()) return ctlUserError(message);
    return 0;
}

void bchctl_merge(auto_control_t* block)
{
    if (!block) return (void)ctlFail(__LINE__);
    auto* out = reinterpret_cast<std::uint8_t*>(block);
    const std::uint8_t* in = ctlBytes();
    for (const char* name : kMergeOrder) {
        if (std::strcmp(name, "|") == 0) {
            const auto fit = static_cast<std::uint8_t>(block->FitOrder + 1);
            if (block->nPointsToFit < fit) block->nPointsToFit = fit;
            continue;
        }
        const int i = ctlFind(name);
        if (i < 0 || !ctl.given || !ctl.given[i]) continue;
        const CtlKeyword& k = table()[static_cast<std::size_t>(i)];
        if (k.special == Special::SvIgnore || k.special == Special::SvDisable) {
            const std::uint8_t* list = k.special == Special::SvIgnore ? ctl.ignoreHealth : ctl.disabled;
            for (int sv = 1; sv <= 32; ++sv)
                if (list[sv]) block->Satellites[sv].Enable = k.special == Special::SvIgnore ? 1 : 0;
            continue;
        }
        if (k.offset < 0) continue;
        if (k.family == Family::Flag && k.flagBits) {
            out[k.offset] = static_cast<std::uint8_t>((out[k.offset] & ~k.flagBits) | (in[k.offset] & k.flagBits));
            continue;
        }
        std::memcpy(out + k.offset, in + k.offset, static_cast<std::size_t>(k.size));
        if (k.offset2 >= 0) std::memcpy(out + k.offset2, in + k.offset2, static_cast<std::size_t>(k.size2));
        if (k.special == Special::Force) block->CKPositionOutput = 1;
    }
}

int bchctl_set_given(const char* keyword, int flag)
{
    const int i = ctlFind(keyword);
    if (i < 0 || !ctl.given) return ctlFail(__LINE__);
    ctl.given[i] = flag ? 1 : 0;
    return 0;
}

int bchctl_was_given(const char* keyword)
{
    const int i = ctlFind(keyword);
    if (i < 0 || !ctl.given) return ctlFail(__LINE__), 0;
    return ctl.given[i];
}

void bchctl_copy_staging(auto_control_t* destination)
{
    if (!destination) return (void)ctlFail(__LINE__);
    *destination = ctl.staging;
}

void bchctl_copy_load_window(LoadWindow* destination)
{
    if (!destination) return (void)ctlFail(__LINE__);
    *destination = ctl.window;
}

void bchctl_copy_sv_lists(std::uint8_t* ignoreHealth, std::uint8_t* disabled)
{
    if (!ignoreHealth || !disabled) return (void)ctlFail(__LINE__);
    std::memcpy(ignoreHealth, ctl.ignoreHealth, sizeof ctl.ignoreHealth);
    std::memcpy(disabled, ctl.disabled, sizeof ctl.disabled);
}

const char* bchctl_directory(int slot)
{
    if (slot < 0 || slot >= BCHCTL_DIRECTORIES) return nullptr;
    return ctl.directories[slot];
}

int bchctl_set_directory(int slot, const char* path)
{
    if (slot < 0 || slot >= BCHCTL_DIRECTORIES || !path) return ctlFail(__LINE__);
    const std::size_t n = std::strlen(path);
    const bool separator = n == 0 || path[n - 1] == '/' || path[n - 1] == '\\';
    char* copy = static_cast<char*>(std::malloc(n + 2));
    if (!copy) return ctlFail(__LINE__);
    std::memcpy(copy, path, n);
    copy[n] = '/';
    copy[n + (separator ? 0 : 1)] = '\0';
    std::free(ctl.directories[slot]);
    ctl.directories[slot] = copy;
    return 0;
}

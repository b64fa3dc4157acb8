/*
 * Keeps one engine network in step with the project by flags rather than by patching it.
 * Invalidate marks the network stale, and the next accessor runs EnsureBuilt, which closes the old
 * network, opens an empty one and runs the load hook. SetLoadError latches a failure that blocks
 * building until Invalidate or ClearLoadError lifts it, and CheckBuilt shows its message.
 * Weighting settings are read by Attach and written when the network closes. The static functions
 * at the end convert angles, form and resolve engine names, and save and restore the
 * floating-point environment around engine calls.
 */
#include "adjust/network/tAdjustNetwork.h"

#include "adjust/shell/tAdjustStyleLibrary.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "framework/app/tProgressBar.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

namespace adjust_network {

constexpr unsigned kOpenRefusedText = 55030;
const char* const kSection = "Adjustment";

// A plain pointer without ownership: SetTheNetwork sets it and the destructor clears it.
tAdjustNetwork* g_theNetwork = nullptr;
// The instance the engine's callback reaches.
tAdjustNetwork* g_callbackNetwork = nullptr;

tString Text(unsigned id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return tString(text.GetString());
}

} // namespace adjust_network

// ---- weighting settings

tAdjustWeightingSettings::tAdjustWeightingSettings()
{
    for (int kind = 0; kind < 3; ++kind) entries[kind].groupKind = kind;
}

namespace adjust_network {

// The stored names of each category's strategy and weighting kind.
const char* const kStrategyKeys[3] = {"GPS Scalar Strategy", "Terr Scalar Strategy", "Geoid Scalar Strategy"};
// Despite the wording of these keys, the number stored under them is the weighting kind of the
// entry, not a scalar.
const char* const kWeightingKeys[3] = {"GPS Scalar Value", "Terr Scalar Value", "Geoid Scalar Value"};

} // namespace adjust_network

void tAdjustWeightingSettings::Load()
{
    const tString section(adjust_network::kSection);
    for (int kind = 0; kind < 3; ++kind) {
        int strategy = 0, weighting = 0;
        // An entry is taken only whole; anything less gives the defaults.
        if (tProjCfg::Get(section, tString(adjust_network::kStrategyKeys[kind]), strategy) &&
            tProjCfg::Get(section, tString(adjust_network::kWeightingKeys[kind]), weighting)) {
            // Both reads go into locals first, so a missing second value cannot leave a stored
            // strategy beside a default weighting.
            entries[kind].strategy = strategy;
            entries[kind].weighting = weighting;
        } else {
            entries[kind] = tAdjustWeightingEntry();
        }
        entries[kind].groupKind = kind;
    }
    int value = 1;
    // A stored 0 is kept as the local datum; a missing value gives 1. After a failed read the
    // local value is not relied on.
    mode = tProjCfg::Get(section, tString("WGS84System"), value) ? value : 1;
}

void tAdjustWeightingSettings::Save() const
{
    const tString section(adjust_network::kSection);
    for (int kind = 0; kind < 3; ++kind) {
        tProjCfg::Put(section, tString(adjust_network::kStrategyKeys[kind]), static_cast<int>(entries[kind].strategy));
        tProjCfg::Put(section, tString(adjust_network::kWeightingKeys[kind]), static_cast<int>(entries[kind].weighting));
    }
    tProjCfg::Put(section, tString("WGS84System"), static_cast<int>(mode));
}

// ---- the network

tAdjustNetwork::tAdjustNetwork()
{
    // The engine's callback gets no instance from its arguments here, so the network constructed
    // last receives the notifications.
    adjust_network::g_callbackNetwork = this;
    int show = 0;
    if (tAppConfig::Registry() && tAppConfig::Get(tString("Pragmas"), tString("ShowKeltorReports"), show))
        showReports_ = show;
}

tAdjustNetwork::~tAdjustNetwork()
{
    // Each pointer is cleared only if it still refers to this instance, so destroying an older
    // network does not cut off a newer one.
    if (adjust_network::g_callbackNetwork == this) adjust_network::g_callbackNetwork = nullptr;
    if (adjust_network::g_theNetwork == this) adjust_network::g_theNetwork = nullptr;
}

tAdjustNetwork* tAdjustNetwork::TheNetwork() { return adjust_network::g_theNetwork; }

void tAdjustNetwork::SetTheNetwork(tAdjustNetwork* network) { adjust_network::g_theNetwork = network; }

int tAdjustNetwork::Attach()
{
    tAdjustStyleLibrary library;
    style_ = library.ActiveStyle();
    weighting_.Load();
    ellipses_.LoadDisplaySettings();
    ellipses_.LoadAppliedScalars();
    // Style, weighting and ellipse settings have been refreshed by now even when an engine network
    // exists; the 0 tells the caller that the network itself was left alone.
    if (handle_ != 0) return 0;
    opened_ = 0;
    return 1;
}

std::string tAdjustNetwork::EngineFolder() const
{
    if (!showReports_) return std::string();
    return std::string(tOSDirectory::CurrentProjectAdjust().GetString());
}

void tAdjustNetwork::OpenNetwork()
{
    if (opened_) return;
    // Set before the engine is asked, so a refused open is not repeated by each later call.
    // CloseNetwork resets it when the stale network is next rebuilt.
    opened_ = 1;
    // Must come before the open call, which takes the datum definition from these settings.
    settings_.Attach(this);
    const std::string folder = EngineFolder();
    int handle = 0;
    const int status = KeltorNetworkCalls().OpenEmptyNetwork(0, folder.c_str(), &tAdjustNetwork::EngineCallback,
                                                             settings_.DatumDefinition(), &handle, folder.c_str());
    // A zero handle counts as failure even with a good status, since 0 means "no network"
    // throughout this class. The other parts are not attached in that case.
    if (status != 0 || handle == 0) {
        // Without an engine network nothing can run: the surveyor is told when a command asks.
        SetLoadError(adjust_network::Text(adjust_network::kOpenRefusedText));
        return;
    }
    handle_ = handle;
    // Tells EnsureBuilt that the engine network is still empty and has to be loaded.
    needsLoad_ = 1;
    resultsCollected_ = 0;
    iterating_ = 0;
    weights_.Attach(this);
    varianceGroups_.Attach(this);
    parameterGroups_.Attach(this);
    stations_.Attach(this);
    observations_.Attach(this);
    geoidHeights_.Attach(this);
    ellipses_.Attach(this);
    MakeFolders();
}

void tAdjustNetwork::MakeFolders()
{
    const tString adjust = settings_.AdjustmentFolder();
    if (adjust.IsEmpty()) return;
    for (const char* name : {"netadj", "terrnet", "geoidnet"}) {
        std::error_code ec;
        // The error code form does not throw for file system errors, and a folder that exists
        // already is no error. A folder that cannot be created does not stop the network from
        // opening.
        std::filesystem::create_directories(std::filesystem::path(adjust.GetString()) / name, ec);
    }
}

void tAdjustNetwork::CloseNetwork()
{
    // Has to run before anything is emptied, because it needs the open handle. The engine network
    // itself is closed last, after the parts have been detached and cleared.
    Archive();
    stations_.Detach();
    stations_.Clear();
    observations_.Detach();
    observations_.Clear();
    geoidHeights_.Detach();
    geoidHeights_.Clear();
    ellipses_.Detach();
    ellipses_.Clear();
    settings_.Detach();
    settings_.Clear();
    varianceGroups_.Detach();
    varianceGroups_.Clear();
    parameterGroups_.Detach();
    parameterGroups_.Clear();
    // Runs on each close, including the one within a rebuild, so weighting changes made in memory
    // reach the project before the new network is loaded.
    weighting_.Save();
    opened_ = 0;
    needsLoad_ = 0;
    if (handle_ != 0) {
        KeltorNetworkCalls().CloseNetwork(handle_, 0);
        handle_ = 0;
    }
}

int tAdjustNetwork::EnsureBuilt()
{
    // A failed load is not tried again on each access. Invalidate or ClearLoadError has to lift
    // the error first.
    if (loadError_) return 0;
    if (stale_) {
        CloseNetwork();
        stale_ = 0;
    }
    OpenNetwork();
    if (needsLoad_ && handle_ != 0) {
        // Cleared before loading, because the accessors call EnsureBuilt: one used during the load
        // would otherwise start the load again.
        needsLoad_ = 0;
        LoadFromProject();
    }
    // The result of the load hook is not used here; a failed load shows through SetLoadError,
    // which IsReady tests.
    return IsReady();
}

int tAdjustNetwork::CheckBuilt()
{
    // A load that fails now is told as well as one that failed before, once: a message the load
    // showed itself is not shown again by the command that ran the load.
    const bool loadingNow = !loadError_;
    if (loadingNow && EnsureBuilt()) return 1;
    // A load that failed just now and showed its own message stays quiet here. The next command
    // finds loadError_ set beforehand, so loadingNow is false and the message is shown.
    if (!loadError_ || (loadingNow && loadTold_)) return 0;
    if (!loadMessage_.IsEmpty()) AfxMessageBox(loadMessage_.GetString(), MB_OK, static_cast<UINT>(loadHelpID_));
    return 0;
}

void tAdjustNetwork::Invalidate()
{
    // Marks the network without closing it: handle and parts remain as they are until the next
    // EnsureBuilt. Dropping the load error as well is what permits a new attempt.
    stale_ = 1;
    loadError_ = 0;
    loadMessage_ = tString();
    loadHelpID_ = 0;
    adjusted_ = 0;
}

void tAdjustNetwork::ClearLoadError()
{
    // Without an error this does nothing, so a network that loaded well is not made stale by the
    // call.
    if (!loadError_) return;
    loadError_ = 0;
    loadMessage_ = tString();
    loadHelpID_ = 0;
    Invalidate();
}

void tAdjustNetwork::RequestCompute()
{
    // Lighter than Invalidate: the loaded network is kept, and the next Adjust computes it again
    // before adjusting.
    needsCompute_ = 1;
    adjusted_ = 0;
}

void tAdjustNetwork::SetLoadError(const tString& message, std::int32_t helpID, bool told)
{
    loadError_ = 1;
    // Has no effect while loadError_ blocks EnsureBuilt; once the error is lifted, it makes the
    // half-loaded network be closed and built anew.
    stale_ = 1;
    loadMessage_ = message;
    loadHelpID_ = helpID;
    loadTold_ = told ? 1 : 0;
}

int tAdjustNetwork::LoadFromProject()
{
    const auto& load = tTarkelSeams::Get().loadFromProject;
    // Without a load hook the answer is 1 and the network stays empty.
    return load ? load(*this) : 1;
}

tAdjustStationTable& tAdjustNetwork::Stations()
{
    // The result is ignored: the table is returned even after a failed load, so callers who depend
    // on its content should check IsReady. The four accessors below work the same way.
    EnsureBuilt();
    return stations_;
}

tNetObservations& tAdjustNetwork::Observations()
{
    EnsureBuilt();
    return observations_;
}

tObservedGeoidHeights& tAdjustNetwork::GeoidHeights()
{
    EnsureBuilt();
    return geoidHeights_;
}

tVarianceComponentGroupList& tAdjustNetwork::VarianceGroups()
{
    EnsureBuilt();
    return varianceGroups_;
}

tParameterGroupList& tAdjustNetwork::ParameterGroups()
{
    EnsureBuilt();
    return parameterGroups_;
}

void tAdjustNetwork::SetMode(int mode)
{
    // Setting the mode already in force must not cost a rebuild. A new mode is stored in the
    // project when the stale network is closed.
    if (weighting_.mode == mode) return;
    weighting_.mode = mode;
    Invalidate();
}

int tAdjustNetwork::GetWeightingStrategy(int selector, int groupKind, void* record104)
{
    // The caller's buffer must hold 104 bytes. Clearing it first means that fields the engine does
    // not fill read as zero.
    std::memset(record104, 0, 104);
    return KeltorNetworkCalls().GetWeightingStrategy(handle_, groupKind, selector, record104);
}

int tAdjustNetwork::SetWeightingStrategy(int groupKind, const void* record104)
{
    if (!opened_) return KT_StatusUnknownNetwork;
    return KeltorNetworkCalls().SetWeightingStrategy(handle_, groupKind, record104);
}

void tAdjustNetwork::OnSystemEvent(tSystemEvent* event)
{
    if (opened_) settings_.OnSystemEvent(event);
}

void tAdjustNetwork::OnChange(tCRUDEvent* event)
{
    if (!event) return;
    const tCRUDEvents kind = event->Kind();
    // Edits matter only while the network is open, but appended rows and rows about to be deleted
    // are passed on even when it is closed.
    if (!((opened_ && kind == eAfterEdit) || kind == eAfterAppend || kind == eBeforeDelete)) return;
    stations_.OnChange(event);
    observations_.OnChange(event);
    geoidHeights_.OnChange(event);
    varianceGroups_.OnChange(event);
    parameterGroups_.OnChange(event);
}

int tAdjustNetwork::EngineCallback(void*, void*, void* code, void* data)
{
    // The notification code travels in a pointer argument and is turned back into a number. After
    // the network is destroyed, a late notification is dropped.
    if (tAdjustNetwork* network = adjust_network::g_callbackNetwork)
        network->OnEngineNotify(static_cast<long>(reinterpret_cast<std::intptr_t>(code)), data);
    return 0;
}

// ---- conversions

double tAdjustNetwork::NormalizeAngle(double radians)
{
    if (IsNullDouble(radians)) return radians;
    constexpr double twoPi = 2.0 * std::numbers::pi;
    // fmod keeps the sign of its argument, so a negative angle needs one more turn: -π/2 becomes
    // 3π/2, while 5π/2 becomes π/2.
    double a = std::fmod(radians, twoPi);
    if (a < 0.0) a += twoPi;
    // fmod of a tiny negative angle can round up to 2π itself.
    if (a >= twoPi) a = 0.0;
    return a;
}

double tAdjustNetwork::BearingFromDegrees(double degrees)
{
    if (IsNullDouble(degrees)) return degrees;
    // Swaps the zero direction and the sense of rotation: 90 degrees gives 0, 0 gives π/2, and 180
    // gives -π/2, normalized to 3π/2.
    return NormalizeAngle(std::numbers::pi / 2.0 - degrees * std::numbers::pi / 180.0);
}

double tAdjustNetwork::DegreesFromBearing(double radians)
{
    const double a = NormalizeAngle(std::numbers::pi / 2.0 - (IsNullDouble(radians) ? 0.0 : radians));
    return IsNullDouble(a) ? a : a * 180.0 / std::numbers::pi;
}

double tAdjustNetwork::RadiansToDLLAngle(double radians) { return tConvert::RadiansToDLLAngle(radians); }
double tAdjustNetwork::DLLLatLongToRadians(double degrees) { return tConvert::DLLLatLongToRadians(degrees); }
double tAdjustNetwork::DLLResidualToRadians(double seconds) { return tConvert::DLLResidualToRadians(seconds); }
double tAdjustNetwork::DLLToScale(double scale) { return tConvert::DLLToScale(scale); }
double tAdjustNetwork::NullAsZero(double value) { return tConvert::NullAsZero(value, 0.0); }

double tAdjustNetwork::SecondsFromRadians(double radians)
{
    if (IsNullDouble(radians)) return radians;
    return tConvert::RadiansToDLLAngle(radians) * 3600.0;
}

double tAdjustNetwork::ScaleOrOne(double value) { return IsNullDouble(value) ? 1.0 : value; }

void tAdjustNetwork::EngineName(long id, char* field)
{
    // The field must hold kNameField characters. The longest 64-bit id takes 20 characters with
    // its sign, so no id is cut.
    std::snprintf(field, kNameField, "%ld", id);
    field[kNameField - 1] = 0;
}

void tAdjustNetwork::EnginePairName(long a, long b, char* field)
{
    // Two 32-bit ids with signs and the space need at most 23 characters and fit. Larger ids would
    // be cut after 24 characters, and the pair could no longer be read back.
    std::snprintf(field, kPairNameField, "%ld %ld", a, b);
    field[kPairNameField - 1] = 0;
}

namespace adjust_network {

// The name of a row by its id; false when the project has no such row.
bool RowName(tTableType type, long id, tString& name)
{
    if (!KodrinClient::IsValid()) return false;
    KodrinClient* client = KodrinClient::InternalClient();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query) return false;
    if (type == ttPoint) return query->RecordName(tRecordHandle(type, id), name, 0) != 0;
    // The group tables have no name column of the views: their rows name themselves.
    if (type == ttTransformationParameterGroup) {
        tTransformationParameterGroupTbl row{};
        if (!query->RowData(type, id, &row)) return false;
        name = tString(row.Name);
        return true;
    }
    // Any type other than the two handled above is read as a variance component group, so a new
    // table type needs its own branch before this point.
    tVarianceComponentGroupTbl row{};
    if (!query->RowData(type, id, &row)) return false;
    name = tString(row.Name);
    return true;
}

} // namespace adjust_network

tString tAdjustNetwork::PointName(const char* text)
{
    tString name;
    // Null text and text without a leading number are looked up as id 0. When no row is found the
    // name stays empty, unlike the group names below, which give the null text.
    adjust_network::RowName(ttPoint, text ? std::atol(text) : 0, name);
    return name;
}

tString tAdjustNetwork::ParameterGroupName(const char* text)
{
    tString name;
    if (!adjust_network::RowName(ttTransformationParameterGroup, text ? std::atol(text) : 0, name))
        return tDisplaySettings::GlobalNullString();
    return name;
}

tString tAdjustNetwork::VarianceGroupName(const char* text)
{
    long id = 0, subKind = 0;
    // One number is enough: "17" gives id 17 with sub-kind 0, and "17 2" gives sub-kind 2. Text
    // that does not start with a number gives the null text.
    if (!text || std::sscanf(text, "%ld %ld", &id, &subKind) < 1) return tDisplaySettings::GlobalNullString();
    const tTarkelSeams& seams = tTarkelSeams::Get();
    const std::string suffix = seams.varianceGroupSuffix ? seams.varianceGroupSuffix(subKind) : std::string();
    if (id == 0 && subKind == 0)
        return seams.varianceGroupDefaultName ? tString(seams.varianceGroupDefaultName(0).c_str())
                                              : tDisplaySettings::GlobalNullString();
    // Id 0 with another sub-kind is a default group: "0 3" gives default name 1 with the suffix of
    // 3. Sub-kind 6 is excepted and goes on to the row lookup, even with id 0.
    if (id == 0 && subKind != 6) {
        if (!seams.varianceGroupDefaultName) return tDisplaySettings::GlobalNullString();
        return tString((seams.varianceGroupDefaultName(1) + suffix).c_str());
    }
    tString name;
    if (!adjust_network::RowName(ttVarianceComponentGroup, id, name)) return tDisplaySettings::GlobalNullString();
    return tString((std::string(name.GetString()) + suffix).c_str());
}

std::fenv_t tAdjustNetwork::MaskFloatingPoint()
{
    std::fenv_t saved;
    // The environment belongs to the calling thread, so the engine call and the matching
    // RestoreFloatingPoint have to run on this same thread.
    std::feholdexcept(&saved);
    return saved;
}

void tAdjustNetwork::RestoreFloatingPoint(const std::fenv_t& saved)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved);
}

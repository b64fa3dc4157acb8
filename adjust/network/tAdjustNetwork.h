#pragma once
// The adjustment network of the open project and sole owner of the one engine network. The engine
// network is built lazily and from scratch: an accessor that needs it closes a stale network, opens
// an empty one and loads it from the project. Changes of concerned rows, a change of the datum mode
// and system event 4 make it stale; nothing is patched in the engine.
#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/network/tAdjustSettings.h"
#include "adjust/network/tAdjustStationTable.h"
#include "adjust/network/tErrorEllipseStore.h"
#include "adjust/network/tNetObservations.h"
#include "adjust/network/tObservedGeoidHeights.h"
#include "adjust/network/tParameterGroupList.h"
#include "adjust/network/tVarianceGroupList.h"
#include "adjust/shell/tAdjustStyle.h"
#include "engine/base/tString.h"

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class tCRUDEvent;
class tProgressBar;
struct tSystemEvent;

// The weighting of one group kind (0 GPS, 1 terrestrial, 2 geoid): the strategy, and the weighting
// kind: 1 no scaling, 2 the engine's computed scalar, 3 the user's scalar, 4 computed with repeated
// adjustments (passed to the engine as 2).
struct tAdjustWeightingEntry {
    std::int32_t strategy = 1;
    std::int32_t weighting = 1;
    std::int32_t groupKind = 0;
};

// The project's weighting settings: one entry per group kind and the datum mode (1 WGS-84, 0 the
// local datum).
struct tAdjustWeightingSettings {
    tAdjustWeightingEntry entries[3];
    std::int32_t mode = 1;
    tAdjustWeightingSettings();
    // Section "Adjustment" of the project configuration file; absent values keep the defaults.
    void Load();
    void Save() const;
};

class tAdjustNetwork {
public:
    tAdjustNetwork();
    virtual ~tAdjustNetwork();
    tAdjustNetwork(const tAdjustNetwork&) = delete;
    tAdjustNetwork& operator=(const tAdjustNetwork&) = delete;

    // The one network of the open adjustment subsystem; null while it is closed.
    static tAdjustNetwork* TheNetwork();
    static void SetTheNetwork(tAdjustNetwork* network);

    // Copies the project's settings in; 0 when an engine network exists already, else 1.
    int Attach();

    void OpenNetwork();
    void MakeFolders();
    void CloseNetwork();
    // Drives the network to built; 0 at once after a failed load.
    int EnsureBuilt();
    int IsReady() const { return opened_ && !loadError_; }
    // As EnsureBuilt; after a failed load shows the load message and answers 0.
    int CheckBuilt();
    int IsCurrent() const { return !stale_ && !loadError_; }
    void Invalidate();
    void ClearLoadError();
    void RequestCompute();
    // Loading fails: the message CheckBuilt shows (help id 0: a plain message box); told when the
    // load has shown it already.
    void SetLoadError(const tString& message, std::int32_t helpID = 0, bool told = false);
    // Loads the opened empty network from the project.
    int LoadFromProject();

    // Accessors; those that need the network build it first.
    tAdjustStationTable& Stations();
    tNetObservations& Observations();
    tObservedGeoidHeights& GeoidHeights();
    tVarianceComponentGroupList& VarianceGroups();
    tParameterGroupList& ParameterGroups();
    tErrorEllipseStore& Ellipses() { return ellipses_; }
    tGroupWeights& GroupWeights() { return weights_; }
    tAdjustUserWeights& GroupWeight(int kind) { return weights_.Weights(kind); }
    tAdjustSettings& Settings() { return settings_; }
    tAdjustWeightingSettings& Weighting() { return weighting_; }
    tAdjustWeightingEntry& Entry(int kind) { return weighting_.entries[kind]; }
    // The weighting kind the engine is given: 4 (repeated adjustments) goes as 2.
    static int EffectiveKind(const tAdjustWeightingEntry& entry) { return entry.weighting == 4 ? 2 : entry.weighting; }
    // The copy of the active adjustment style and its parts.
    tAdjustStyle& Style() { return style_; }
    void SetStyle(const tAdjustStyle& style) { style_ = style; }
    tAdjustStationError& StationErrors(int kind) { return style_.stationErrors[kind]; }
    tAdjustControls& Controls() { return style_.controls; }
    tAdjustRelativePrecision& RelativePrecision() { return style_.precision; }
    tAdjustObservationDefaults& ObservationDefaults() { return style_.observationDefaults; }
    int Mode() const { return weighting_.mode; }
    void SetMode(int mode);
    int Finished() const { return finishedWithData_; }
    // The names of the points the last computation left out, having no position and no
    // observation that gives one (the engine's messages of stations without start position).
    const std::vector<tString>& LeftOutPoints() const { return leftOutPoints_; }
    // Beside each of them, what its observations leave free where the engine named it (a point
    // shot by angles without a distance: "horizontal position"), else empty.
    const std::vector<std::string>& LeftOutCauses() const { return leftOutCauses_; }
    // Before each computation: the list is that computation's.
    void ClearLeftOutPoints()
    {
        leftOutPoints_.clear();
        leftOutCauses_.clear();
    }
    // The names of the points the last adjustment left out because their observations do not
    // determine them (side shots of angles without a distance), each with the components its
    // observations leave free, as the engine named them ("horizontal position, height").
    const std::vector<std::pair<tString, std::string>>& UndeterminedPoints() const { return undeterminedPoints_; }
    // True while the adjust command writes its results and the recompute that follows runs: the
    // point changes it causes are the adjustment's own and keep it current.
    bool WritingBack() const { return writingBack_; }
    int SettingsCheck() const { return settings_.IsCoordinateTypeOne(); }

    // The adjust command: one adjustment, or passes that settle the weights, written back in one
    // undoable step; the adjusted flag tells whether results were written.
    void Adjust();
    // The results of the last adjustment into the project; 1 when everything was written.
    int WriteBack();
    // Removes the ellipses of the last adjustment.
    // The error ellipses of every station with adjustment results, in one undoable step.
    void CollectEllipses();
    void ClearResults();
    // The delete adjustment command.
    void DeleteAdjustment();
    // The engine network into "curr_net.dat" of the project's adjustment folder.
    void Archive();
    // 0 a current adjustment, 1 a report of an earlier one, 2 neither.
    int ReportState();
    // Set by the report once it was made; cleared when an adjustment starts.
    void SetReportProduced(int on) { reportProduced_ = on; }
    // Asks the main frame for the survey recompute.
    static void SendRecompute();
    int Iterating() const { return iterating_; }
    int IterationRequested() const { return iterationRequested_; }
    int ResultsCollected() const { return resultsCollected_; }

    // Passes the style's controls and the weighting settings to the engine; the status of the
    // last call, 0 when the network is not opened.
    int SetControls();
    // The length of the diagonal of the plan drawing's extent; 0 without a drawing or entities.
    static double DrawingDiagonal();
    // Engine settings: the weighting strategy record of a group kind (104 bytes).
    int GetWeightingStrategy(int selector, int groupKind, void* record104);
    int SetWeightingStrategy(int groupKind, const void* record104);

    // The parts as they are, without building the network (for the parts themselves).
    tNetObservations& ObservationsAsTheyAre() { return observations_; }
    tAdjustStationTable& StationsAsTheyAre() { return stations_; }
    tVarianceComponentGroupList& VarianceGroupsAsTheyAre() { return varianceGroups_; }
    tParameterGroupList& ParameterGroupsAsTheyAre() { return parameterGroups_; }
    // Event handlers (the subsystem subscribes them).
    void OnSystemEvent(tSystemEvent* event);
    void OnChange(tCRUDEvent* event);
    // One notification of the engine during a computation or adjustment: the progress bar of the
    // run (its Cancel aborts the run once), the end of the run and the engine's messages.
    void OnEngineNotify(long code, void* data);
    // The text of an engine message code, and of a computation status.
    static tString MessageText(long code);
    static tString StatusText(long status);
    // The progress bar of the running computation; null between runs.
    tProgressBar* Progress() const { return progress_.get(); }
    void DeleteProgress();

    // The point whose station loading held to fix the datum (0 when none).
    std::int32_t AnchorPointID() const { return anchorPointID_; }
    void SetAnchorPointID(std::int32_t id) { anchorPointID_ = id; }
    // State, for the parts and the commands.
    int Handle() const { return handle_; }
    int Opened() const { return opened_; }
    int Stale() const { return stale_; }
    int NeedsLoad() const { return needsLoad_; }
    int LoadError() const { return loadError_; }
    int NeedsCompute() const { return needsCompute_; }
    int Adjusted() const { return adjusted_; }
    const tString& LoadMessage() const { return loadMessage_; }
    // What loading leaves for the adjust command: the text of a refused terrestrial set (0 none)
    // and the status of the first computation, which clears needs compute.
    std::int32_t TerrestrialMessage() const { return terrestrialMessage_; }
    // The instrument set-up the terrestrial message names.
    long TerrestrialSetup() const { return terrestrialSetup_; }
    void SetTerrestrialMessage(std::int32_t text, long setup = 0)
    {
        terrestrialMessage_ = text;
        terrestrialSetup_ = setup;
    }
    std::int32_t ComputationStatus() const { return computationStatus_; }
    void SetComputationStatus(std::int32_t status)
    {
        computationStatus_ = status;
        needsCompute_ = 0;
    }
    // The project's adjustment folder the engine writes its logs and reports to, or the empty
    // text unless the application setting "ShowKeltorReports" of section "Pragmas" is on.
    std::string EngineFolder() const;

    // Shared conversions. The null real stays null throughout.
    static double NormalizeAngle(double radians);
    static double BearingFromDegrees(double degrees);
    static double DegreesFromBearing(double radians);
    static double RadiansToDLLAngle(double radians);
    static double DLLLatLongToRadians(double degrees);
    static double DLLResidualToRadians(double seconds);
    static double DLLToScale(double scale);
    static double NullAsZero(double value);
    static double SecondsFromRadians(double radians);
    static double ScaleOrOne(double value);
    // The id as an engine name: written with "%ld" into a field of 22 characters whose last byte
    // is always 0; a pair "%ld %ld" into a field of 25.
    static constexpr std::size_t kNameField = 22;
    static constexpr std::size_t kPairNameField = 25;
    static void EngineName(long id, char* field);
    static void EnginePairName(long a, long b, char* field);
    // Names of the rows behind engine names: the Point row of the id in the text; the
    // Transformation Parameter Group row (the null text when there is none); the Variance
    // Component Group of "id sub-kind" (id 0 a default group), with the sub-kind's suffix.
    static tString PointName(const char* text);
    static tString ParameterGroupName(const char* text);
    static tString VarianceGroupName(const char* text);

    // Floating-point exceptions raised inside the engine never reach the program: MaskFloatingPoint
    // saves the environment, clears the pending exceptions and stops every exception from trapping;
    // RestoreFloatingPoint clears what the engine raised and puts the saved environment back.
    static std::fenv_t MaskFloatingPoint();
    static void RestoreFloatingPoint(const std::fenv_t& saved);

private:
    static int EngineCallback(void* a, void* b, void* code, void* data);

    std::int32_t anchorPointID_ = 0;
    std::int32_t handle_ = 0;
    int opened_ = 0;
    int stale_ = 0;
    int needsLoad_ = 1;
    int resultsCollected_ = 0;
    int iterating_ = 0;
    int iterationRequested_ = 0;
    tString loadMessage_;
    std::int32_t loadHelpID_ = 0;
    int loadTold_ = 0;
    tAdjustStationTable stations_;
    tNetObservations observations_;
    tObservedGeoidHeights geoidHeights_;
    tAdjustSettings settings_;
    tVarianceComponentGroupList varianceGroups_;
    tParameterGroupList parameterGroups_;
    tErrorEllipseStore ellipses_;
    tGroupWeights weights_;
    tAdjustStyle style_;
    tAdjustWeightingSettings weighting_;
    std::unique_ptr<tProgressBar> progress_;
    int lastIteration_ = -1;
    int abortRequested_ = 0;
    int finishedWithData_ = 0;
    int finished_ = 0;
    int loadError_ = 0;
    int adjusted_ = 0;
    bool writingBack_ = false;
    std::vector<tString> leftOutPoints_;
    std::vector<std::string> leftOutCauses_;
    std::vector<std::pair<tString, std::string>> undeterminedPoints_;
    std::int32_t computationStatus_ = 0;
    std::int32_t terrestrialMessage_ = 0;
    long terrestrialSetup_ = 0;
    int reportProduced_ = 0;
    int needsCompute_ = 0;
    int showReports_ = 0;
};

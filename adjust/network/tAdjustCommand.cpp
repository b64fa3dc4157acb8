// The adjust command and the write-back of its results.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "engine/db/tdserver.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace adjust_command {

constexpr unsigned kActionText = 40096;
constexpr unsigned kNoObservationsText = 40097;
constexpr unsigned kWriteBackText = 40098;
constexpr unsigned kClearText = 40099;
constexpr unsigned kEllipsesText = 40101;
constexpr unsigned kUnsettledText = 40129;
constexpr unsigned kFinishedText = 40105;
constexpr unsigned kLeftOutText = 40153;
constexpr unsigned kUndeterminedText = 40164;
constexpr unsigned kLeftOutStoppedText = 40167, kUndeterminedStoppedText = 40168;
constexpr unsigned kAngledText = 40173, kAngledStoppedText = 40174;
constexpr unsigned kWriteFailedText = 40154;
constexpr unsigned kHeldForDatumText = 40156;
constexpr unsigned kDatumFreeText = 40163;
constexpr unsigned kHeldOnlyText = 40157;
// The stations the observations leave free to swing, in height, or in position.
constexpr unsigned kBearingFreeText = 40169, kHeightFreeText = 40170, kPositionFreeText = 40171;
// What fixes each motion the engine can name, in its words, and the remedy told for it.
struct Remedy {
    const char* motion;
    unsigned text;
};
constexpr Remedy kRemedies[] = {
    {"rotation about the vertical", 40158}, {"scale", 40159}, {"rotation about a horizontal axis", 40160},
    {"translation north and east", 40161},  {"horizontal translation", 40161}, {"translation in height", 40162},
};
constexpr UINT kSurveyRecompute = 34162;
constexpr int kPassLimit = 10;
const char* const kSection = "Adjustment";

// An undoable action of the open project for as long as it lives; none without a project.
std::unique_ptr<tUndoAction> Action(unsigned text)
{
    KodrinServer* server = KodrinServer::Server();
    if (!server || !server->TheUndoManager()) return nullptr;
    return std::make_unique<tUndoAction>(*server->TheUndoManager(), LoadStr(text), ActionUndoable);
}

// Whether some vector takes part with its pair enabled (the vector tests of the load).
bool AnyUsableVector()
{
    tVectorRS vectors;
    tVectorQualityRS qualities;
    tPointObsPairRS pairs;
    vectors.Open("SELECT [Vector].* FROM [Vector] ORDER BY [Vector].[PointObsPairID]", 3, 3, 1);
    pairs.Open(nullptr, 3, 3, 512);
    qualities.Open(nullptr, 3, 3, 512);
    bool found = false;
    for (vectors.MoveFirst(); !vectors.IsEOF() && !found; vectors.MoveNext()) {
        const tVectorTbl& vector = vectors.RowData();
        if (!pairs.SeekByHandle(vector.PointObsPairID)) continue;
        const tPointObsPairTbl& pair = pairs.RowData();
        if (pair.VectorID != vector.VectorID || pair.ObservationStatus != 0 || pair.ObservationUsage != 0 ||
            !pair.fAdjustmentEnabled)
            continue;
        for (qualities.MoveFirst(); !qualities.IsEOF(); qualities.MoveNext()) {
            const tVectorQualityTbl& q = qualities.RowData();
            if (q.VectorID != vector.VectorID) continue;
            const double terms[6] = {q.CovarianceXX, q.CovarianceXY, q.CovarianceXZ,
                                     q.CovarianceYY, q.CovarianceYZ, q.CovarianceZZ};
            bool complete = true;
            for (double t : terms) complete = complete && !IsNullDouble(t);
            if (complete) found = true;
            break;
        }
    }
    vectors.Close();
    qualities.Close();
    pairs.Close();
    return found;
}

// Marks the adjustment's own write-back and recompute for as long as it lives.
class WriteBackScope {
public:
    explicit WriteBackScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~WriteBackScope() { flag_ = was_; }
    WriteBackScope(const WriteBackScope&) = delete;
    WriteBackScope& operator=(const WriteBackScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

std::string Format(unsigned text, long value)
{
    std::string message = LoadStr(text);
    const auto at = message.find("%1");
    if (at != std::string::npos) message.replace(at, 2, std::to_string(value));
    return message;
}

std::string Fill(unsigned text, const std::string& value)
{
    std::string message = LoadStr(text);
    if (const auto at = message.find("%1"); at != std::string::npos) message.replace(at, 2, value);
    return message;
}

// What the stations the run stopped on leave free, one sentence for each kind, each naming its
// stations: those that can swing about the points they are measured from, those free in height,
// those free in position.
std::string UndeterminedStationsText(const std::vector<std::pair<tString, std::string>>& stations)
{
    std::string text;
    const std::pair<const char*, unsigned> kinds[] = {
        {"bearing", kBearingFreeText}, {"height", kHeightFreeText}, {"horizontal position", kPositionFreeText}};
    for (const auto& [kind, id] : kinds) {
        std::string list;
        for (const auto& [name, free] : stations)
            if (free.find(kind) != std::string::npos) list += (list.empty() ? "" : ", ") + std::string(name.GetString());
        if (!list.empty()) text += (text.empty() ? "" : "\n\n") + Fill(id, list);
    }
    return text;
}

// The one message of a run that stopped because its datum leaves motions free: what is free,
// what the run held (when it held points itself, it held too little), and for each free motion
// what fixes it.
std::string DatumDefect(const std::string& free, const std::vector<std::string>& held)
{
    std::string text = Fill(kDatumFreeText, free);
    if (!held.empty()) {
        std::string list;
        for (const std::string& h : held) list += (list.empty() ? "" : ", ") + h;
        text += " " + Fill(kHeldOnlyText, list);
    }
    unsigned told[std::size(kRemedies)] = {};
    std::size_t count = 0;
    for (const Remedy& remedy : kRemedies) {
        if (free.find(remedy.motion) == std::string::npos) continue;
        if (std::find(told, told + count, remedy.text) != told + count) continue;
        told[count++] = remedy.text;
        text += std::string("\n") + LoadStr(remedy.text);
    }
    return text;
}

}  // namespace adjust_command

void tAdjustNetwork::SendRecompute()
{
    if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd)
        frame->SendMessage(WM_COMMAND, adjust_command::kSurveyRecompute, 0);
}

void tAdjustNetwork::Adjust()
{
    using namespace adjust_command;
    const tTarkelSeams& seams = tTarkelSeams::Get();
    adjusted_ = 0;
    const std::unique_ptr<tUndoAction> action = Action(kActionText);
    if (seams.confirmFixes && !seams.confirmFixes(*this)) return;
    reportProduced_ = 0;

    if (AnyUsableVector()) {
        bool unweighted = true;
        for (const tAdjustWeightingEntry& e : weighting_.entries) unweighted = unweighted && e.weighting == 1;
        tNAStartCoord start;
        if (unweighted) {
            start.ClearTable();
            Invalidate();
        }
        if (start.TableIsEmpty() && seams.homogeneityTest && !seams.homogeneityTest()) return;
    }
    if (!CheckBuilt()) return;

    if (needsCompute_) {
        const std::fenv_t saved = MaskFloatingPoint();
        try {
            stations_.RefreshKnownMasks();
            KeltorNetworkCalls().ClearReducedObservations(handle_);
            leftOutPoints_.clear();
            leftOutCauses_.clear();
            computationStatus_ = KeltorNetworkCalls().ComputeNetwork(handle_);
        } catch (...) {
            computationStatus_ = 7;
        }
        RestoreFloatingPoint(saved);
        needsCompute_ = 0;
    }
    if (terrestrialMessage_ != 0) {
        AfxMessageBox(Format(static_cast<unsigned>(terrestrialMessage_), terrestrialSetup_).c_str(), MB_OK);
        return;
    }
    if (computationStatus_ != 0) {
        loadMessage_ = StatusText(computationStatus_);
        AfxMessageBox(loadMessage_.GetString(), MB_OK);
        return;
    }
    // Points that cannot take part: the run goes on with the others, and they are told once, in
    // the one message of the run (with what the engine held or left out, or with why it stopped).
    // A run that gets as far as the engine tells it when its step has ended: while the message is
    // on the screen the project holds the run's results (or, stopped, is as it was), for the
    // surveyor behind the box and for every other reader of the project.
    // A run that stopped makes no report: its message then does not send the surveyor to one.
    bool toldLeftOut = false;
    const auto tell = [this, &toldLeftOut](std::string text, bool reported) {
        std::string leftOut;
        // Those that angles reach without a distance are told by that cause.
        const long angled = static_cast<long>(std::count_if(leftOutCauses_.begin(), leftOutCauses_.end(),
                                                            [](const std::string& c) { return !c.empty(); }));
        const long unplaced = static_cast<long>(leftOutPoints_.size()) - angled;
        if (!toldLeftOut && unplaced > 0) leftOut = Format(reported ? kLeftOutText : kLeftOutStoppedText, unplaced);
        if (!toldLeftOut && angled > 0)
            leftOut += (leftOut.empty() ? "" : "\n\n") + Format(reported ? kAngledText : kAngledStoppedText, angled);
        if (!toldLeftOut && !undeterminedPoints_.empty()) {
            // The first names, so that a book of many side shots stays one short message.
            std::string list;
            for (std::size_t i = 0; i < undeterminedPoints_.size() && i < 10; ++i)
                list += (list.empty() ? "" : ", ") + std::string(undeterminedPoints_[i].first.GetString());
            if (undeterminedPoints_.size() > 10) list += ", ...";
            std::string told = Fill(reported ? kUndeterminedText : kUndeterminedStoppedText,
                                    std::to_string(undeterminedPoints_.size()));
            if (const auto at = told.find("%2"); at != std::string::npos) told.replace(at, 2, list);
            leftOut += (leftOut.empty() ? "" : "\n\n") + told;
        }
        toldLeftOut = true;
        if (!leftOut.empty()) text = leftOut + (text.empty() ? "" : "\n\n") + text;
        if (!text.empty()) AfxMessageBox(text.c_str(), MB_OK);
    };
    std::string runMessage;
    finished_ = finishedWithData_ = 0;
    const int observations = KeltorNetworkCalls().GetNumberOfObservations(handle_);
    if (observations < 1 || observations == KeltorNetworkCalls().GetNumberOfDisabledObservations(handle_)) {
        tell(LoadStr(kNoObservationsText), false);
        return;
    }

    iterating_ = iterationRequested_ = 0;
    int kind = -1;
    for (int k = 0; k < 2 && kind < 0; ++k)
        if (weighting_.entries[k].weighting == 4 && observations_.Has(k)) kind = k;
    int limit = 1;
    if (kind >= 0) {
        iterating_ = iterationRequested_ = 1;
        limit = kPassLimit;
    }
    int result = 0;
    heldForDatum_.clear();
    undeterminedPoints_.clear();
    runNotes_.clear();
    datumFree_.clear();
    singularStations_.clear();
    stopReason_.clear();
    for (int pass = 0; pass < limit; ++pass) {
        const std::fenv_t saved = MaskFloatingPoint();
        gatheringNotes_ = true;
        const int status = KeltorNetworkCalls().AdjustNetwork(handle_);
        gatheringNotes_ = false;
        RestoreFloatingPoint(saved);
        DeleteProgress();
        // What the engine held for the datum and what it left out, told once for the run.
        if (pass == 0) {
            std::string text;
            if (!heldForDatum_.empty()) {
                std::string list;
                for (const std::string& held : heldForDatum_) list += (list.empty() ? "" : ", ") + held;
                text = LoadStr(kHeldForDatumText);
                if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, list);
            }
            for (const std::string& note : runNotes_) text += (text.empty() ? "" : "\n\n") + note;
            runMessage = text;
        }
        if (status != 0) {
            ClearResults();
            result = 0;
            // A datum that leaves the network free to move: one message says what is missing
            // and what fixes it; a point the observations do not determine, or no convergence,
            // is told so; each after the left-out points, as every message of the run.
            // It is told once the run's step has ended, as every run's message.
            if (!datumFree_.empty() || !singularStations_.empty() || !stopReason_.empty()) {
                runMessage = !datumFree_.empty() ? DatumDefect(datumFree_, heldForDatum_) : std::string();
                const std::string stations = UndeterminedStationsText(singularStations_);
                if (!stations.empty()) runMessage += (runMessage.empty() ? "" : "\n\n") + stations;
                if (runMessage.empty()) runMessage = stopReason_;
                for (const std::string& note : runNotes_) runMessage += "\n\n" + note;
            }
            break;
        }
        if (!iterating_) CollectEllipses();
        if (!WriteBack()) {
            // Nothing of this run stays in the project.
            if (action) action->Unwind();
            ClearResults();
            tell(runMessage, false);
            AfxMessageBox(LoadStr(kWriteFailedText), MB_OK);
            adjusted_ = 0;
            return;
        }
        result = 1;
        tProjCfg::Put(kSection, "TerrObsPresent", observations_.Has(1) ? 1 : 0);
        if (!iterating_) continue;
        unsigned char record[104] = {};
        double scalar = 0.0;
        if (GetWeightingStrategy(2, kind, record) != 0 || (std::memcpy(&scalar, record + 8, sizeof scalar), scalar > 100.0)) {
            pass = limit;
            break;
        }
        KT_NetworkResults results{};
        if (KeltorNetworkCalls().GetNetworkAdjustResults(handle_, 0, &results) == 0 && results.chiSquarePassed) {
            // Settled: one more pass with the computed weights taken as the user's, which writes
            // everything back.
            for (int k = 0; k < 2; ++k) {
                tAdjustWeightingEntry& entry = weighting_.entries[k];
                if (entry.weighting != 4) continue;
                entry.weighting = 2;
                weights_.TakeComputedScalars(GroupWeight(k), k, entry.strategy, entry.weighting);
                GroupWeight(k).Save();
            }
            weighting_.Save();
            iterating_ = 0;
            pass = limit - 2;
            SetControls();
        }
    }
    const bool unsettled = iterating_ != 0;
    if (unsettled) {
        for (int k = 0; k < 2; ++k)
            if (weighting_.entries[k].weighting == 4) weighting_.entries[k].weighting = 2;
        weighting_.Save();
        const WriteBackScope scope(writingBack_);
        SendRecompute();
    }
    // The results are stored when the adjustment's action ends; what the run has to say follows.
    const bool stored = !action || action->EndAction();
    tell(runMessage, result != 0 && stored);
    if (unsettled) AfxMessageBox(LoadStr(kUnsettledText), MB_OK);
    if (!stored) {
        KodrinServer* server = KodrinServer::Server();
        const tString cause = server && server->TheUndoManager() ? server->TheUndoManager()->FailureCause() : tString();
        AfxMessageBox(KodrinDatabase::FailedCommandText(
                          "The adjustment was not saved", cause,
                          "Its results were not stored; the project is as it was before the adjustment.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
        result = 0;
    }
    adjusted_ = result;
    // Finished only once the undoable step that holds the results is committed.
    if (result) Kodrin::StatusBarMessage(tString(LoadStr(kFinishedText)));
}

int tAdjustNetwork::WriteBack()
{
    const adjust_command::WriteBackScope scope(writingBack_);
    const std::unique_ptr<tUndoAction> action = adjust_command::Action(adjust_command::kWriteBackText);
    const tTarkelSeams& seams = tTarkelSeams::Get();
    if (!stations_.WriteAdjustedCoordinates()) return 0;
    if (!iterating_) {
        if (seams.saveParameterGroups && !seams.saveParameterGroups(*this)) return 0;
        if (!observations_.WriteResults()) return 0;
    }
    tNetworkTransformation::SetParameters(static_cast<unsigned long>(handle_));
    SendRecompute();
    return 1;
}

void tAdjustNetwork::CollectEllipses()
{
    const std::unique_ptr<tUndoAction> action = adjust_command::Action(adjust_command::kEllipsesText);
    ellipses_.BeginCollect();
    tErrorEllipseStore::DeleteAllEllipses();
    ellipses_.SetAppliedScalars();
    const int stations = KeltorNetworkCalls().GetNumberOfStations(handle_);
    for (int number = 1; number <= stations; ++number) {
        KT_Station station{};
        KT_StationResults results{};
        if (KeltorNetworkCalls().GetStationDataByNumber(handle_, 1, number, &station) != 0) continue;
        if (KeltorNetworkCalls().GetStationAdjustResults(handle_, number, &results) != 0) continue;
        ellipses_.StoreStation(station.pointId, results);
    }
    ellipses_.FinishCollect();
    resultsCollected_ = 1;
}

void tAdjustNetwork::ClearResults()
{
    const std::unique_ptr<tUndoAction> action = adjust_command::Action(adjust_command::kClearText);
    tNetworkTransformation::DeleteAllEllipses();
    resultsCollected_ = 0;
    iterating_ = 0;
}

void tAdjustNetwork::DeleteAdjustment()
{
    const std::unique_ptr<tUndoAction> action = adjust_command::Action(adjust_command::kClearText);
    ClearResults();
    if (tNetworkTransformation::DeleteAdjustment()) {
        if (const auto& remove = tTarkelSeams::Get().removeCalibrationPoints) remove();
        SendRecompute();
    }
    weighting_ = tAdjustWeightingSettings();
    weighting_.Save();
    Invalidate();
    tProjCfg::Put(adjust_command::kSection, "TerrObsPresent", 0);
}

void tAdjustNetwork::Archive()
{
    if (handle_ == 0 || computationStatus_ == 7 || !showReports_) return;
    const std::string path =
        (std::filesystem::path(tOSDirectory::CurrentProjectAdjust().GetString()) / "curr_net.dat").string();
    KeltorNetworkCalls().ClearAdjustment(handle_);
    KeltorNetworkCalls().ArchiveNetwork(handle_, path.c_str());
}

int tAdjustNetwork::ReportState()
{
    KT_ComputationStatus status{};
    if (KeltorNetworkCalls().GetNetworkComputationStatus(handle_, &status) == 0 && !stale_ && adjusted_) {
        std::int32_t words[9] = {};
        std::memcpy(words, &status, std::min(sizeof words, sizeof status));
        if (words[8] & 0x10) return 0;
    }
    // An earlier report is offered only while its main file is still there to be shown.
    if (!reportProduced_) return 2;
    std::error_code error;
    const tString report = tReporterBase::GetFullReportFileName(tString(LoadStr(2189)), 3, 0);
    return std::filesystem::is_regular_file(std::filesystem::path(report.GetString()), error) ? 1 : 2;
}

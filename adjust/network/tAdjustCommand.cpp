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
constexpr unsigned kWriteFailedText = 40154;
constexpr UINT kSurveyRecompute = 34162;
// Bounds the weight-settling loop in Adjust. Settling rewinds the pass counter to leave room for
// one final pass, so settling on the tenth pass gives eleven adjustments in all.
constexpr int kPassLimit = 10;
const char* const kSection = "Adjustment";

// An undoable action of the open project for as long as it lives; none without a project.
std::unique_ptr<tUndoAction> Action(unsigned text)
{
    KodrinServer* server = KodrinServer::Server();
    // Callers must accept a null action: their work then goes ahead without an undo step, and
    // Adjust counts its results as stored because there is nothing to commit.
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
        // The pair found by handle must also name this vector as its own; a pair that refers to
        // another vector does not make this one usable.
        if (pair.VectorID != vector.VectorID || pair.ObservationStatus != 0 || pair.ObservationUsage != 0 ||
            !pair.fAdjustmentEnabled)
            continue;
        for (qualities.MoveFirst(); !qualities.IsEOF(); qualities.MoveNext()) {
            const tVectorQualityTbl& q = qualities.RowData();
            if (q.VectorID != vector.VectorID) continue;
            // The first quality row of the vector decides. One null among its six covariance terms
            // rejects the vector, and the break below keeps later rows of the same vector from
            // being considered.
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
    // The earlier value is remembered rather than assumed false, so an inner scope that ends does
    // not switch the flag off while an outer one is still alive.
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
    // Replaces the first %1 alone; a text without the mark comes back unchanged. With the value
    // 12, "Set-up %1" becomes "Set-up 12".
    const auto at = message.find("%1");
    if (at != std::string::npos) message.replace(at, 2, std::to_string(value));
    return message;
}

}  // namespace adjust_command

void tAdjustNetwork::SendRecompute()
{
    // SendMessage returns after the frame has handled the command, so the recompute runs inside
    // the caller's WriteBackScope. A posted message would arrive once the flag had been reset.
    if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd)
        frame->SendMessage(WM_COMMAND, adjust_command::kSurveyRecompute, 0);
}

void tAdjustNetwork::Adjust()
{
    using namespace adjust_command;
    const tTarkelSeams& seams = tTarkelSeams::Get();
    // Cleared before the first possible return, so a run that is cancelled or refused leaves no
    // adjustment marked as current for ReportState.
    adjusted_ = 0;
    // Spans the whole run. WriteBack, CollectEllipses and ClearResults open their own actions
    // within it, and its end or unwinding decides the outcome for all of them.
    const std::unique_ptr<tUndoAction> action = Action(kActionText);
    if (seams.confirmFixes && !seams.confirmFixes(*this)) return;
    // Comes after the confirmation, so declining there keeps an earlier report on offer.
    reportProduced_ = 0;

    if (AnyUsableVector()) {
        bool unweighted = true;
        // True when all three group kinds have weighting 1, that is, no scaling. The start
        // coordinates are then discarded and the network is marked stale, which makes CheckBuilt
        // below load it afresh.
        for (const tAdjustWeightingEntry& e : weighting_.entries) unweighted = unweighted && e.weighting == 1;
        tNAStartCoord start;
        if (unweighted) {
            start.ClearTable();
            Invalidate();
        }
        // The homogeneity test runs when no start coordinates are held: after the clearing above,
        // or when the table was empty already. A refusal ends the command before the network is
        // built.
        if (start.TableIsEmpty() && seams.homogeneityTest && !seams.homogeneityTest()) return;
    }
    if (!CheckBuilt()) return;

    // Loading may have computed the network already, in which case SetComputationStatus has
    // cleared this flag and the stored status is judged below.
    if (needsCompute_) {
        const std::fenv_t saved = MaskFloatingPoint();
        try {
            stations_.RefreshKnownMasks();
            KeltorNetworkCalls().ClearReducedObservations(handle_);
            leftOutPoints_.clear();
            leftOutCauses_.clear();
            computationStatus_ = KeltorNetworkCalls().ComputeNetwork(handle_);
        } catch (...) {
            // An exception from the computation is turned into status 7, so the floating-point
            // environment is still restored. Archive declines to write a network with this status.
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
    finished_ = finishedWithData_ = 0;
    const int observations = KeltorNetworkCalls().GetNumberOfObservations(handle_);
    // Having every observation disabled counts the same as having none.
    if (observations < 1 || observations == KeltorNetworkCalls().GetNumberOfDisabledObservations(handle_)) {
        AfxMessageBox(LoadStr(kNoObservationsText), MB_OK);
        return;
    }

    iterating_ = iterationRequested_ = 0;
    int kind = -1;
    // Picks GPS (0) before terrestrial (1), and a group without observations cannot start repeated
    // passes. Geoid, kind 2, is not looked at. If neither qualifies, kind stays -1 and a single
    // pass is made.
    for (int k = 0; k < 2 && kind < 0; ++k)
        if (weighting_.entries[k].weighting == 4 && observations_.Has(k)) kind = k;
    int limit = 1;
    if (kind >= 0) {
        iterating_ = iterationRequested_ = 1;
        limit = kPassLimit;
    }
    int result = 0;
    undeterminedPoints_.clear();
    for (int pass = 0; pass < limit; ++pass) {
        const std::fenv_t saved = MaskFloatingPoint();
        const int status = KeltorNetworkCalls().AdjustNetwork(handle_);
        RestoreFloatingPoint(saved);
        DeleteProgress();
        if (status != 0) {
            // ClearResults also resets iterating_, so the code after the loop does not take a
            // failed adjustment for weights that did not settle.
            ClearResults();
            result = 0;
            break;
        }
        // Ellipses belong to the final pass; while the weights are still moving they would be
        // replaced by the next one.
        if (!iterating_) CollectEllipses();
        if (!WriteBack()) {
            // Nothing of this run stays in the project.
            if (action) action->Unwind();
            ClearResults();
            AfxMessageBox(LoadStr(kWriteFailedText), MB_OK);
            adjusted_ = 0;
            return;
        }
        result = 1;
        tProjCfg::Put(kSection, "TerrObsPresent", observations_.Has(1) ? 1 : 0);
        if (!iterating_) continue;
        unsigned char record[104] = {};
        double scalar = 0.0;
        // The scalar is the double at byte 8 of the record. A failed read or a value above 100
        // ends the passes with iterating_ still set, which marks the run as unsettled.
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
            // The loop's increment turns this into the last index: with a limit of 10, pass
            // becomes 8, then 9, and exactly one more adjustment runs. With iterating_ at 0, that
            // pass collects ellipses and writes all results.
            pass = limit - 2;
            // The engine still holds the earlier weighting records, so the changed weights have to
            // be passed again before the final pass.
            SetControls();
        }
    }
    const bool unsettled = iterating_ != 0;
    if (unsettled) {
        // Kind 4 is saved as 2, so the next run makes a single pass with the computed scalar
        // instead of repeating the passes that did not settle.
        for (int k = 0; k < 2; ++k)
            if (weighting_.entries[k].weighting == 4) weighting_.entries[k].weighting = 2;
        weighting_.Save();
        const WriteBackScope scope(writingBack_);
        SendRecompute();
    }
    // The results are stored when the adjustment's action ends.
    const bool stored = !action || action->EndAction();
    if (unsettled) AfxMessageBox(LoadStr(kUnsettledText), MB_OK);
    if (!stored) {
        KodrinServer* server = KodrinServer::Server();
        const tString cause = server && server->TheUndoManager() ? server->TheUndoManager()->FailureCause() : tString();
        AfxMessageBox(KodrinDatabase::FailedCommandText(
                          "The adjustment was not saved", cause,
                          "Its results were not stored; the project is as it was before the adjustment.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
        // The commit failed, so adjusted_ must stay 0 even though the engine itself finished its
        // adjustment.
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
    // Intermediate passes write coordinates alone. Parameter groups and observation results wait
    // for the pass made with iterating_ at 0. Any failure returns 0, upon which Adjust unwinds the
    // run.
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
    // Old ellipses go first, so a station skipped in the loop below keeps none from an earlier
    // adjustment.
    tErrorEllipseStore::DeleteAllEllipses();
    ellipses_.SetAppliedScalars();
    const int stations = KeltorNetworkCalls().GetNumberOfStations(handle_);
    // Engine station numbers start at 1, hence the inclusive end. A station whose data or results
    // cannot be read is skipped without stopping the rest.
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
    // Default settings put strategy and weighting at 1 for each group and also return the datum
    // mode to 1. Invalidate follows so that the next use loads the network under them.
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
    // The adjustment is cleared from the engine network before it is archived. CloseNetwork calls
    // Archive first, while the handle is still valid.
    KeltorNetworkCalls().ClearAdjustment(handle_);
    KeltorNetworkCalls().ArchiveNetwork(handle_, path.c_str());
}

int tAdjustNetwork::ReportState()
{
    KT_ComputationStatus status{};
    if (KeltorNetworkCalls().GetNetworkComputationStatus(handle_, &status) == 0 && !stale_ && adjusted_) {
        std::int32_t words[9] = {};
        // The status is copied as plain 32-bit words, bounded by the smaller of the two sizes;
        // words it does not cover stay zero. Bit 0x10 of the ninth word must be set for the
        // adjustment to count as current.
        std::memcpy(words, &status, std::min(sizeof words, sizeof status));
        if (words[8] & 0x10) return 0;
    }
    // An earlier report is offered only while its main file is still there to be shown.
    if (!reportProduced_) return 2;
    std::error_code error;
    const tString report = tReporterBase::GetFullReportFileName(tString(LoadStr(2189)), 3, 0);
    return std::filesystem::is_regular_file(std::filesystem::path(report.GetString()), error) ? 1 : 2;
}

// How the recompute carries coordinates through the derivation network: the state opened before
// loading and closed after the report, the three phases of the derivation, the position and level
// steps of a traverse, and the report of observations that carried nothing.
#include "engine/db/tZorPointRS.h"
#include "engine/points/tRecomputeSettings.h"
#include "survey/recompute/tDerivationAverager.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tRecomputeReport.h"

#include <algorithm>
#include <set>

namespace Recompute {

namespace network_derive_detail {

// One contribution per record the report may show: a backsight, else an observation. The
// contributions derive their records' coordinates; the point goes on with the derivation of the
// record whose values it took.
void AddRecordContributions(tRecomputeReport& report, const tNode& target, const std::vector<tDerivation>& records)
{
    const long point = target.PointId();
    for (const tDerivation& r : records) {
        // The skip stands before ShareDerivation, so a hidden record neither gets a contribution
        // nor hands its derivation to the point.
        if (r.hideInReport) continue;
        tContribution* c;
        if (r.isBacksight)
            c = new tReportBacksight(point, r.SourceHandle(), r.coordinate, r.useHorizontal, r.useElevation, r.useHeight);
        else
            c = new tReportObservation(point, r.SourceHandle(), r.coordinate, r.useHorizontal, r.useElevation,
                                       r.useHeight, 0, r.reportFlag);
        target.Coordinate().ShareDerivation(r.coordinate);
        // The item AddPoint answers is the one AddContribution would look up again.
        report.AddPoint(point)->Add(c, 0);
    }
}

}  // namespace network_derive_detail

// ---- state

void OpenNetworkState()
{
    tRecomputeSettings::Settings().ReadSettings();
    // Read before the reset, because ResetNetworkState drops the object that holds this pointer.
    tNetwork* network = NetworkState().currentNetwork;
    ResetNetworkState();
    // Fetched again after the reset; a reference taken earlier would refer to the dropped state.
    tNetworkState& state = NetworkState();
    state.currentNetwork = network;
    // The answer is not needed here: when opening fails, vectorNetwork stays null and the
    // recompute goes on without it.
    state.OpenVectorNetwork();
    // The write-back's point record set, open for the whole derivation.
    state.PointRS();
}

void CloseNetworkState()
{
    tNetworkState& state = NetworkState();
    // Tests the member itself, since PointRS() would open a record set merely to close it again.
    if (state.pointRS) {
        if (state.pointRS->IsOpen()) state.pointRS->Close();
        state.pointRS.reset();
    }
    // The destructor takes the nodes first, then the vector network, the deferred coordinates and
    // the azimuth arrays.
    ResetNetworkState();
}

int ForceFlag() { return NetworkState().force; }

// A value set here does not outlast the next PositionPropagation, which clears the flag on entry
// and then sets it pass by pass.
void SetForceFlag(int flag) { NetworkState().force = flag; }

// ---- tNetwork::Derive

void tNetwork::Derive()
{
    tNetworkState& state = NetworkState();
    // The kept start facts are dropped so that no follow of this derivation reuses a result from
    // before it.
    followFacts.valid = false;

    // Level phase: better elevations first, equal ones by point id.
    std::vector<tNode*> order(startingPoints.begin(), startingPoints.end());
    // The set iterates in order of node addresses, which differ from run to run; the tie-break by
    // point id makes the order repeatable. With a lower value counting as better, points 20
    // (quality 1), 5 (quality 2) and 7 (quality 1) come out as 7, 20, 5.
    std::stable_sort(order.begin(), order.end(), [](const tNode* a, const tNode* b) {
        const tQuality qa = a->Coordinate().QualityTriple.ElevationItem.Quality;
        const tQuality qb = b->Coordinate().QualityTriple.ElevationItem.Quality;
        return qa != qb ? qa < qb : a->PointId() < b->PointId();
    });
    for (tNode* node : order) {
        if (node->HasFlag(tNode::eNodeLevelUsed) || !node->HasElevation()) continue;
        for (int i = 0; i < node->LinkCount(); ++i)
            if (node->Link(i)->HasLevelObservation()) AppendTraverse(new tTraverse(node, node->Link(i)));
        // Runs inside the loop, so the elevations from one starting point are carried as far as
        // they go before the next, lower-ranked point is looked at.
        LevelPropagation();
    }
    traverses.clear();

    // Position phase: better qualities first, equal ones by point id; a group of equal qualities
    // is started together.
    std::stable_sort(order.begin(), order.end(), [](const tNode* a, const tNode* b) {
        const tRecomputeQuality& qa = a->Coordinate().QualityTriple;
        const tRecomputeQuality& qb = b->Coordinate().QualityTriple;
        if (qa > qb) return true;
        if (qb > qa) return false;
        return a->PointId() < b->PointId();
    });
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first;
        // Compares from first itself, so end moves at least one place and the outer loop ends.
        // Qualities A, A, B give the group 0 to 1 and then the group 2.
        while (end < order.size() && order[end]->Coordinate().QualityTriple == order[first]->Coordinate().QualityTriple)
            ++end;
        for (std::size_t i = first; i < end; ++i) {
            tNode* node = order[i];
            // HasCoordinate looks at the horizontal position alone: a point known just by its
            // elevation can start level runs above but starts nothing here.
            if (node->FixingNode() || !node->HasCoordinate()) continue;
            int index = 0;
            while (tLink* link = node->NextLink(index)) {
                node->MarkStarting();
                AppendTraverse(new tTraverse(node, link));
            }
        }
        // With 0, a traverse whose link is entirely class one stays in the list untouched; it is
        // taken up again by the fallback phase, which passes 1.
        PositionPropagation(0);
        first = end;
    }

    // Fallback phase: class 1 allowed, waits resolved through deferred coordinates, then the
    // deferred coordinates of points nothing reached.
    for (;;) {
        int progress = 1;
        while (progress) {
            progress = 0;
            PositionPropagation(1);
            for (bool rescan = true; rescan;) {
                rescan = false;
                for (auto& traverse : traverses) {
                    tNode* wait = traverse->WaitNode();
                    if (wait && wait->TryDeferredCoordinate()) {
                        progress = 1;
                        // StartFrom runs PositionPropagation, which can erase the very traverse
                        // this loop stands on. The iterator must not be used afterwards, hence the
                        // break and the new scan from the front.
                        StartFrom(wait);
                        rescan = true;
                        break;
                    }
                }
            }
        }
        tNode* taken = nullptr;
        for (auto& entry : state.deferred) {
            tNode* node = state.FindNode(entry.first);
            if (!node || node->HasCoordinate() || node->FixingNode() || node->HasFlag(tNode::eNodeAssumed)) continue;
            if (node->TryDeferredCoordinate()) {
                taken = node;
                // One deferred coordinate is taken at a time, lowest point id first (the map's
                // order). Its traverses may then reach other points, which no longer need their
                // own deferred coordinate; the outer loop repeats until a whole scan takes none.
                break;
            }
        }
        if (!taken) break;
        StartFrom(taken);
    }
    traverses.clear();
}

void tNetwork::StartFrom(tNode* node)
{
    int index = 0;
    while (tLink* link = node->NextLink(index)) {
        if (!node->HasCoordinate()) continue;
        node->MarkStarting();
        AppendTraverse(new tTraverse(node, link));
    }
    // Works on the whole list, not just the traverses added above, so one that was waiting for
    // this node can now go on as well.
    PositionPropagation(0);
}

void tNetwork::LevelPropagation()
{
    while (!traverses.empty()) {
        // Each traverse makes a single step and is erased, whether it succeeded or not.
        // Continuations are new traverses at the end of the list; appending leaves the iterator
        // valid, so this same loop reaches them and the network is walked breadth first.
        for (auto it = traverses.begin(); it != traverses.end();) {
            tTraverse* traverse = it->get();
            if (traverse->LevelStep()) {
                tNode* reached = traverse->CurrentNode();
                for (int i = 0; i < reached->LinkCount(); ++i) {
                    tLink* link = reached->Link(i);
                    if (!link->HasLevelObservation() || link->IsAssignedElevation()) continue;
                    AppendTraverse(new tTraverse(reached, link));
                    // Marked when queued, not when walked, so a second traverse reaching this node
                    // cannot queue the link again. This is what ends a run around a closed loop.
                    // ReportIdleObservations also reads the mark and leaves such links out.
                    link->MarkAssignedElevation();
                }
            }
            it = traverses.erase(it);
        }
    }
}

void tNetwork::PositionPropagation(int classOneAllowed)
{
    tNetworkState& state = NetworkState();
    state.force = 0;
    int noProgress = 0;
    for (;;) {
        // A pass without progress is followed by a forced one. Pass 1 runs with force 0; if no
        // traverse moves on, pass 2 runs with force 1 and steps the waiting traverses too. The
        // loop ends when a pass moves nothing on and force is still set after it. Step clears
        // force once it has a result, so a forced pass that merely finished a traverse is followed
        // by another.
        if (traverses.empty() || (noProgress && state.force)) break;
        state.force = noProgress;
        noProgress = 1;
        for (auto it = traverses.begin(); it != traverses.end();) {
            tTraverse* traverse = it->get();
            tNode* wait = traverse->WaitNode();
            if (!wait || wait->HasCoordinate() || state.force) {
                if (traverse->Step(classOneAllowed, 1)) {
                    noProgress = 0;
                    tNode* reached = traverse->CurrentNode();
                    // The traverse itself continues along the link Step chose; the links answered
                    // here get traverses of their own at the end of the list, which this pass
                    // still reaches.
                    int index = 0;
                    while (tLink* link = reached->NextLink(index)) AppendTraverse(new tTraverse(reached, link));
                    ++it;
                    continue;
                }
                // An unfinished traverse stays in the list: it waits for a point, holds a class
                // one link not yet allowed, or found no position, and may succeed in a later pass.
                if (traverse->IsFinished()) {
                    it = traverses.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
}

// ---- tTraverse

int tTraverse::Step(int classOneAllowed, int report)
{
    tNetworkState& state = NetworkState();
    tRecomputeReport& model = *state.report;
    tNode* target = currentLink->ToNode();
    const long targetId = target->PointId();
    const int allClassOne = currentLink->AllClassOne();
    if (allClassOne && !classOneAllowed) return 0;

    // At an averaging point one traverse derives over every link CollectIncomingLinks gives, not
    // just its own, so that the average sees their records together.
    const int averages = target->AveragesIncoming();
    std::vector<tLink*> links;
    if (averages)
        target->CollectIncomingLinks(links);
    else
        links.push_back(currentLink);

    long required = 0;
    for (tLink* link : links)
        if ((required = link->RequiredPoint()) != 0) break;
    // The wait is worked out anew on each step: the first link that names a point decides, and 0
    // clears an earlier wait.
    SetWaitNode(required);
    if (required && !state.force) return 0;

    std::vector<tDerivation> records;
    tRecomputeCoordinate best;
    for (tLink* link : links) link->DerivePositions(records, best, report);

    tRecomputeCoordinate result;
    if (!averages) {
        result = best;
    } else if (!target->HasFlag(tNode::eNodeTraversed)) {
        tDerivationAverager averager(&records);
        result = averager.Average();
        model.AddPoint(targetId);
        model.AddContribution(targetId, new tReportAverage(targetId, tRecordHandle(), result), 0);
    }
    if (!result.HorizontalValid && !target->HasCoordinate()) return 0;
    // A result uses up the force: the remaining traverses of this pass must wait for their
    // required points again, since this result may lead to them.
    state.force = 0;

    int changed = 0;
    // A link entirely of class one may give a position to a point that has none, but does not
    // update one that has.
    if (!target->HasFlag(tNode::eNodeUsed) && (!allClassOne || !target->HasCoordinate()))
        changed = target->UpdateFrom(result, currentNode);

    if (target->HasFlag(tNode::eNodeUsed)) {
        // A point that served as a base keeps its coordinate; a better one is only reported.
        tRecomputeCoordinate copy = target->Coordinate();
        const tRecomputeQuality& q = result.QualityTriple;
        // The update of the copy stands last in the chain, so it is tried just for a strictly
        // better quality that the fixed status admits: 2 against 3 goes on, 3 against 3 does not.
        const int horizontal = q.Horizontal.Quality < copy.QualityTriple.Horizontal.Quality &&
                               q.Horizontal.CanUpdateFrom(target->fixedHorizontal) && copy.UpdateHorizontal(result);
        const int elevation = q.ElevationItem.Quality < copy.QualityTriple.ElevationItem.Quality &&
                              q.ElevationItem.CanUpdateFrom(target->fixedElevation) && copy.UpdateElevation(result);
        const int height = q.HeightItem.Quality < copy.QualityTriple.HeightItem.Quality &&
                           q.HeightItem.CanUpdateFrom(target->fixedHeight) && copy.UpdateHeight(result);
        // The flag limits these codes to one round per point, however many traverses arrive later.
        if ((horizontal || elevation || height) && !target->HasFlag(tNode::eNodeRederived)) {
            target->SetFlag(tNode::eNodeRederived);
            if (report) {
                if (horizontal) model.AddPointError(targetId, 12);
                if (elevation) model.AddPointError(targetId, 13);
                if (height) model.AddPointError(targetId, 14);
            }
        }
    }

    // eNodeTraversed is set further down, after this test, so the arrival that first averages a
    // point still lists its records and later arrivals do not list them twice.
    if (!target->HasFlag(tNode::eNodeTraversed) || !averages)
        network_derive_detail::AddRecordContributions(model, *target, records);

    finished = 1;
    // Without a change the traverse ends here, so a walk that comes back to a settled point does
    // not circle on.
    if (target->HasCoordinate() && changed) {
        CountReportProgress(1);
        int index = 0;
        tLink* next = target->NextLink(index);
        target->SetFlag(tNode::eNodeTraversed);
        if (next) {
            currentNode = target;
            currentLink = next;
            finished = 0;
            ++legs;
            return 1;
        }
    }
    return 0;
}

int tTraverse::LevelStep()
{
    tRecomputeReport& model = *NetworkState().report;
    tNode* target = currentLink->ToNode();
    std::vector<tLink*> links;
    target->CollectIncomingLinks(links);
    std::vector<tDerivation> records;
    tRecomputeCoordinate best;
    tObservation* bestObservation = nullptr;
    for (tLink* link : links) link->DeriveElevations(records, best, 0, bestObservation);
    if (IsNullDouble(best.Elevation())) return 0;
    // A point already used for levelling keeps its values, yet the step still answers 1, so the
    // run continues through it.
    if (!target->HasFlag(tNode::eNodeLevelUsed)) target->UpdateFrom(best, currentNode);
    if (!target->HasFlag(tNode::eNodeTraversed) || !target->AveragesIncoming())
        network_derive_detail::AddRecordContributions(model, *target, records);
    currentNode = target;
    return 1;
}

// ---- tNode::ReportIdleObservations

void tNode::ReportIdleObservations()
{
    tRecomputeReport& model = *NetworkState().report;
    // Several shots can lack the same backsight point; the set gives that point code 19 once per
    // call.
    std::set<long> orientationMissing;
    for (tLink* link : links) {
        if (tObservationArray* observations = link->Observations()) {
            for (tObservation* o : *observations) {
                if (o->Kind() != okTerrestrial || !HasCoordinate()) continue;
                auto* shot = static_cast<tTerrestrialObservation*>(o);
                if (shot->TargetPointID() == pointId) continue;
                double orientation = 0;
                long missing = 0;
                if (shot->BacksightAzimuth(orientation, missing, *this)) continue;
                // Clears the mark so that the test after this loop does not skip the link, and its
                // observations are derived for the report.
                link->ClearAssignedPosition();
                // A set-up without backsight point names no point to carry the code.
                if (missing != 0 && orientationMissing.insert(missing).second) model.AddPointError(missing, 19);
            }
        }
        if (link->IsAssignedPosition()) continue;
        link->MarkAssignedPosition();
        std::vector<tDerivation> records;
        tRecomputeCoordinate best;
        link->DerivePositions(records, best, 0);
        tNode* to = link->ToNode();
        if ((to->HasFlag(eNodeTraversed) && to->AveragesIncoming()) || link->OnlyLevelObservations() ||
            link->IsAssignedElevation())
            continue;
        network_derive_detail::AddRecordContributions(model, *to, records);
        if (!records.empty() && !records.back().isBacksight && records.back().observationClass == 0)
            model.AddPointError(to->PointId(), 9);
    }
}

}  // namespace Recompute

/*
 * Builds a network of points and measured vectors, finds the closed loops in it and computes how
 * well each one closes. tNetwork::Load turns vector rows into nodes, links and legs; Prune drops
 * dead ends; tLoopFinder then walks the links depth first and hands each closed path to its
 * generator. A tLoop expands its path into one combination per choice of legs, which
 * tLoopClosureSettings tests and counts. The search removes links from the nodes as it goes, so a
 * network serves one search. Long steps poll the global progress bar for a cancel and stop early
 * with partial results.
 */
#include "survey/quality/tLoopClosure.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/TempHeap.h"
#include "survey/quality/tLoopClosureReportGenerator.h"
#include "survey/rawgps/ECEFDifferenceToLocal.h"

#include <algorithm>
#include <cmath>

namespace LoopClosure {

namespace loop_search {

enum : unsigned { kTextLoading = 2114, kTextSearching = 2115, kTextWorking = 1011 };

// Null while no valid client exists. Query and Summary pass that on as a null query or an empty
// text, so their callers test the result instead of the client.
KodrinClient* Client() { return KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr; }

tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

tString Summary(tTableType type, long id)
{
    KodrinClient* client = Client();
    tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
    return utility ? utility->RecordHandleSummary(tRecordHandle(type, id)) : tString();
}

// An exact comparison works because null is one fixed marker value, not a computed number.
bool IsNull(double v) { return v == kNullReal; }

// Whether the user pressed Cancel on the global progress bar.
bool CancelPressed()
{
    tProgressBar* bar = tGlobalProgress::GlobalProgress();
    return bar && bar->CancelPressed();
}

// A bar made global for a scope; the bar before it is global again at the end of the scope.
class GlobalBar {
public:
    // Setting the new global bar yields the one before it, which is kept for the destructor.
    // Scopes can therefore nest.
    explicit GlobalBar(tProgressBar& bar) : bar_(bar), previous_(tGlobalProgress::GlobalProgress(&bar))
    {
        bar_.ShowProgress();
    }
    // Uses the bar once more, so the bar must still exist when the scope ends.
    ~GlobalBar()
    {
        bar_.KillProgress();
        tGlobalProgress::GlobalProgress(previous_);
    }
    GlobalBar(const GlobalBar&) = delete;
    GlobalBar& operator=(const GlobalBar&) = delete;

private:
    tProgressBar& bar_;
    tProgressBar* previous_;
};

}  // namespace loop_search

// ---- nodes, legs, occupations

tLoopLink* tLoopNode::FindLink(const tLoopNode* to) const
{
    // There is at most one link per direction between two nodes, since the network looks here
    // before it makes one. Parallel vectors become legs of the same link.
    for (tLoopLink* link : links_)
        if (link->to == to) return link;
    return nullptr;
}

// Only takes the pointer out of the node's list. The network still owns the link and deletes it in
// its destructor.
void tLoopNode::RemoveLink(tLoopLink* link) { links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end()); }

tString tLoopOccupation::Summary() const { return loop_search::Summary(ttPointObs, pointObsId); }

tString tLoopLeg::VectorSummary() const
{
    // Every combination through the leg names it: the text is made once.
    if (!summarised_) {
        vectorSummary_ = loop_search::Summary(ttVector, vectorId);
        summarised_ = true;
    }
    return vectorSummary_;
}

tString tLoopLeg::BaselineSummary() const { return loop_search::Summary(ttPointObsPair, baselineId); }

double tLoopLeg::Length() const
{
    return std::sqrt(components[0] * components[0] + components[1] * components[1] + components[2] * components[2]);
}

double tLoopCombination::Horizontal() const { return std::sqrt(dN * dN + dE * dE); }

double tLoopCombination::Length3D() const { return std::sqrt(dX * dX + dY * dY + dZ * dZ); }

// ---- statistics and settings

void tClosureStatistic::Add(double x)
{
    // Best and worst are chosen by magnitude but keep their sign: of -0.01 and 0.03, the best is
    // -0.01 and the worst 0.03.
    if (std::fabs(best_) > std::fabs(x)) best_ = x;
    if (std::fabs(worst_) < std::fabs(x)) worst_ = x;
    ++count_;
    sum_ += x;
    sumOfSquares_ += x * x;
}

// With no values added, the getters give the null marker instead of a number, which also avoids a
// division by zero.
double tClosureStatistic::Best() const { return count_ ? best_ : kNullReal; }
double tClosureStatistic::Worst() const { return count_ ? worst_ : kNullReal; }
double tClosureStatistic::Mean() const { return count_ ? sum_ / static_cast<double>(count_) : kNullReal; }

double tClosureStatistic::StdDev() const
{
    if (!count_) return kNullReal;
    const double n = static_cast<double>(count_);
    // Population variance from the running sums, so no values need to be kept. For 1 and 3 the
    // sums are 4 and 10, and (10 - 16 / 2) / 2 gives 1.
    const double v = (sumOfSquares_ - sum_ * sum_ / n) / n;
    // Rounding can push the variance of nearly equal values just below zero, where the root would
    // be NaN.
    return v < 0 ? 0.0 : std::sqrt(v);
}

tLoopClosureSettings::tLoopClosureSettings(long maximumLegs, bool absolute, double horizontal, double vertical,
                                           double ppm, bool activeOnly, bool selectionOnly)
    : maximumLegs(maximumLegs), absolute(absolute), horizontalTolerance(horizontal), verticalTolerance(vertical),
      ppmTolerance(ppm), activeOnly(activeOnly), selectionOnly(selectionOnly)
{
}

void tLoopClosureSettings::Test(tLoopCombination& c)
{
    const double h = c.Horizontal();
    bool fails;
    if (!absolute) fails = c.ppm > ppmTolerance;
    else if (c.oriented) fails = h > horizontalTolerance || std::fabs(c.dU) > verticalTolerance;
    // Without an orientation the misclosure passes only when it would in every one.
    else fails = c.Length3D() > std::min(horizontalTolerance, verticalTolerance);
    c.passed = !fails;
    if (c.passed) ++passedCount;
    else ++failedCount;
    length.Add(c.totalLength);
    // Without an orientation there are no local components to add, so these two statistics may
    // hold fewer values than length and ppm.
    if (c.oriented) {
        horizontal.Add(h);
        vertical.Add(c.dU);
    }
    ppm.Add(c.ppm);
}

// ---- tallies

template <class Key>
void tTally<Key>::Add(const Key* key)
{
    // A new key starts at zero, so its first addition makes it 1. Keys are compared as pointers:
    // two objects with equal contents are counted apart.
    ++counts_[key];
}

template <class Key>
int tTally<Key>::Count(const Key* key) const
{
    auto at = counts_.find(key);
    return at == counts_.end() ? 0 : at->second;
}

template <class Key>
std::vector<std::pair<const Key*, int>> tTally<Key>::Sorted(bool* cancelled) const
{
    std::vector<std::pair<const Key*, int>> list;
    for (const auto& entry : counts_) {
        // A null flag turns the polling off. After a cancel the list holds just the entries copied
        // so far, still sorted.
        if (cancelled && loop_search::CancelPressed()) {
            *cancelled = true;
            break;
        }
        list.emplace_back(entry.first, entry.second);
    }
    // Highest count first; equal counts keep the order in which the map gave them.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

// The member bodies stand in this source file, so other sources can link only against the key
// types instantiated here.
template class tTally<tLoopLeg>;
template class tTally<tLoopOccupation>;

// ---- loops

tLoop::tLoop(long number, const std::vector<tLoopLink*>& path) : number(number), links(path)
{
    const double none[3] = {0, 0, 0};
    // The recursion starts at the first link with nothing summed and no known position, so the
    // combinations are ready when the constructor returns.
    Enumerate(1, tString(), 0.0, none, tHandleList(), nullptr);
}

// Chooses one leg for the link at depth, counted from 1, and calls itself for the next link; past
// the last link the choice is complete and is stored. Two links with 2 and 3 legs give 6
// combinations, with the first link's leg changing slowest. LegsOf depends on exactly this order.
void tLoop::Enumerate(std::size_t depth, const tString& description, double length, const double sum[3],
                      const tHandleList& handles, const Start* start)
{
    const std::size_t n = links.size();
    if (depth > n) {
        if (loop_search::CancelPressed()) return;
        tLoopCombination c;
        c.description = description;
        c.handles = handles;
        c.totalLength = length;
        const double e = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        // The sum of the vectors around a closed path should be zero, so its length is the
        // misclosure: 0.02 over a total length of 4000 is 5 ppm.
        c.ppm = e / length * 1000000.0;
        c.dX = sum[0];
        c.dY = sum[1];
        c.dZ = sum[2];
        if (start) {
            // The member is shared by the whole loop, so it ends up with the start position of the
            // last oriented combination.
            std::copy(start->xyz, start->xyz + 3, reference);
            const tNEE local =
                ECEFDifferenceToLocal(tLLH(start->latitude, start->longitude, kNullReal), tECEF(sum[0], sum[1], sum[2]));
            c.dN = local.North();
            c.dE = local.East();
            c.dU = local.Elevation();
        } else {
            // No leg of this combination had a position, so only the earth-centred components are
            // set and Test must not use the local ones.
            c.oriented = false;
        }
        combinations.push_back(std::move(c));
        return;
    }
    const tLoopLink* link = links[depth - 1];
    const long pairView = tTableQuery::ViewIDFromTableType(ttPointObsPair);
    for (const tLoopLeg* leg : link->legs) {
        if (loop_search::CancelPressed()) break;
        // Both directions between two nodes share the same legs, so a leg may run against the link
        // that is being followed.
        const bool forward = leg->fromNode == link->from;
        Start found;
        const Start* here = start;
        // The first positioned leg on the path fixes the start point, and the deeper levels keep
        // it. The position lives in this stack frame, which outlasts the calls that point to it.
        if (!start && leg->Positioned()) {
            // The position of the loop's start point: the position of this link's start (the leg's
            // from end, or its to end when the leg runs against the link) less the legs before it.
            for (int k = 0; k < 3; ++k)
                found.xyz[k] = (forward ? leg->reference[k] : leg->reference[k] + leg->components[k]) - sum[k];
            tTolvarWorldCoord at(-1L);
            at.AsECEF(tECEF(found.xyz[0], found.xyz[1], found.xyz[2]));
            const tLLH wgs = at.AsWGS();
            found.latitude = wgs.Latitude();
            found.longitude = wgs.Longitude();
            here = &found;
        }
        tString text = description;
        if (depth > 1) text += " - ";
        text += leg->VectorSummary();
        // Each branch gets its own copy of the text and the handles, so the legs tried next do not
        // see this one.
        tHandleList list = handles;
        list.push_back(tRecordHandle(pairView, leg->baselineId));
        // A leg followed backwards is subtracted: from B to A, a leg measured from A to B as (10,
        // 5, 1) adds (-10, -5, -1). Its length counts as positive either way.
        const double sign = forward ? 1.0 : -1.0;
        const double next[3] = {sum[0] + sign * leg->components[0], sum[1] + sign * leg->components[1],
                                sum[2] + sign * leg->components[2]};
        Enumerate(depth + 1, text, length + leg->Length(), next, list, here);
    }
}

void tLoop::Test(tLoopClosureSettings& settings)
{
    for (tLoopCombination& c : combinations) {
        if (loop_search::CancelPressed()) break;
        settings.Test(c);
        if (c.passed) ++passed;
        else ++failed;
    }
}

std::vector<tLoopLeg*> tLoop::LegsOf(std::size_t combination) const
{
    // Mixed radix over the links' leg counts, the first link most significant.
    std::uint64_t total = 1;
    // The number of combinations the path can have. It is taken from the links and not from the
    // stored list, which a cancel can leave shorter.
    for (const tLoopLink* link : links)
        total *= static_cast<std::uint64_t>(link->legs.size());
    std::uint64_t i = combination;
    std::vector<tLoopLeg*> legs;
    legs.reserve(links.size());
    for (const tLoopLink* link : links) {
        const std::uint64_t n = link->legs.size();
        // total / n combinations share each leg of this link. With 2 and 3 legs, index 4 gives 4 *
        // 2 / 6 = 1; 3 is taken off, and the rest of 1 out of 3 gives 1 * 3 / 3 = 1. The second
        // leg of both links is meant.
        const std::uint64_t digit = i * n / total;
        legs.push_back(link->legs[static_cast<std::size_t>(digit)]);
        i -= digit * total / n;
        total /= n;
    }
    return legs;
}

void tLoop::TallyFailed(tLegTally& legTally, tOccupationTally& occupationTally) const
{
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        if (combinations[i].passed) continue;
        if (loop_search::CancelPressed()) break;
        // The index must be the position in combinations, as the legs are worked out from it and
        // not stored. An occupation is counted once for each leg end at it, so one that joins two
        // legs of the combination counts twice.
        for (const tLoopLeg* leg : LegsOf(i)) {
            legTally.Add(leg);
            occupationTally.Add(leg->fromOccupation);
            occupationTally.Add(leg->toOccupation);
        }
    }
}

// ---- the network

tNetwork::~tNetwork()
{
    // Each leg hangs on two links, and pruning and searching take links and nodes out of other
    // lists. Deleting from these containers, which keep every object once, frees all of them
    // exactly once.
    for (tLoopLeg* leg : legs_)
        delete leg;
    for (tLoopLink* link : links_)
        delete link;
    for (auto& entry : occupations_)
        delete entry.second;
    for (auto& entry : nodes_)
        delete entry.second;
}

tLoopNode* tNetwork::FindNode(long pointId) const
{
    auto at = nodes_.find(pointId);
    return at == nodes_.end() ? nullptr : at->second;
}

// Adds the ids of the selected records that are baselines and ignores other kinds. Without a
// client or a selection the set stays as it is.
void tNetwork::CollectSelectedBaselines(std::set<long>& ids) const
{
    KodrinClient* client = loop_search::Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (!selection) return;
    const long pairTable = tTableQuery::TableIDFromTableType(ttPointObsPair);
    for (int i = 0; i < selection->GetSize(); ++i) {
        const tRecordHandle handle = selection->GetAt(i);
        if (handle.TableID() == pairTable) ids.insert(handle.recordID);
    }
}

void tNetwork::Load(bool activeOnly, bool selectionOnly)
{
    std::set<long> selected;
    // An empty selection leaves the set empty, and with selectionOnly no vector is then loaded.
    if (selectionOnly) CollectSelectedBaselines(selected);
    tTableQuery* query = loop_search::Query();
    if (!query) return;
    tProgressBar bar(tString(LoadStr(loop_search::kTextLoading)), query->RecordCount(ttVector), tDuration(-1.0), 0,
                     tString(LoadStr(loop_search::kTextWorking)));
    loop_search::GlobalBar global(bar);
    tVectorRS rs;
    rs.Open(nullptr, 3, 3, 512);
    long seen = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Counted before the filter, because the bar's total is the number of all vector rows.
        bar.CountComplete(++seen);
        const tVectorTbl& row = rs.RowData();
        if (selectionOnly && selected.count(row.PointObsPairID) == 0) continue;
        AddVector(row, activeOnly);
    }
    rs.Close();
}

// Gives the earth-centred position of a point and remembers it, so a point shared by many vectors
// is read once. A point without a usable position is remembered too, as an empty entry. When the
// result is false, xyz is left untouched.
bool tNetwork::PointPosition(long pointId, double xyz[3])
{
    auto known = positions_.find(pointId);
    if (known == positions_.end()) {
        std::vector<double> position;
        tZorPointTbl row{};
        tTableQuery* query = loop_search::Query();
        if (query && query->RowData(ttPoint, pointId, &row)) {
            tTolvarWorldCoord at(-1L);
            bool set = false;
            // The geodetic coordinates are preferred; the grid coordinates serve only when one of
            // the three is null.
            if (!loop_search::IsNull(row.Latitude) && !loop_search::IsNull(row.Longitude) &&
                !loop_search::IsNull(row.EllipsoidHeight)) {
                at.AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), row.Elevation);
                set = true;
            } else if (!loop_search::IsNull(row.Northing) && !loop_search::IsNull(row.Easting) &&
                       !loop_search::IsNull(row.Elevation)) {
                at.AsNEE(tNEE(row.Northing, row.Easting, row.Elevation), kNullReal);
                set = true;
            }
            const tECEF ecef = set ? at.AsECEF() : tECEF();
            if (!loop_search::IsNull(ecef.X()) && !loop_search::IsNull(ecef.Y()) && !loop_search::IsNull(ecef.Z()))
                position = {ecef.X(), ecef.Y(), ecef.Z()};
        }
        known = positions_.emplace(pointId, std::move(position)).first;
    }
    if (known->second.empty()) return false;
    std::copy(known->second.begin(), known->second.end(), xyz);
    return true;
}

// Turns one vector row into a leg between two nodes. All tests come before the first node is made,
// so a rejected vector leaves nothing behind in the network.
bool tNetwork::AddVector(const tVectorTbl& vector, bool activeOnly)
{
    tTableQuery* query = loop_search::Query();
    if (!query) return false;
    tPointObsPairTbl pair{};
    if (!query->RowData(ttPointObsPair, vector.PointObsPairID, &pair) || pair.ObservationStatus != 0) return false;
    tPointObsTbl first{}, second{};
    if (!query->RowData(ttPointObs, pair.PtObsID1, &first) || !query->RowData(ttPointObs, pair.PtObsID2, &second))
        return false;
    // A vector from a point to itself would make a node its own neighbour.
    if (first.PointID == second.PointID) return false;
    // The pair names one of its vectors as the active one. When the others are admitted too, they
    // are marked inactive at the end.
    if (activeOnly && vector.VectorID != pair.VectorID) return false;
    // A vector without all three components takes no part: its loops could not close.
    const double components[3] = {vector.DeltaX, vector.DeltaY, vector.DeltaZ};
    for (double v : components)
        if (loop_search::IsNull(v)) return false;
    // The vector's from end: the earth-centred position stored with it (the three columns after
    // its components, where the baseline results and the vector imports keep it); without one,
    // the stored position of its from point, or of its to point less the vector. With none of
    // them it stays null: a loop through it is oriented at another of its points.
    double reference[3] = {vector.DeltaNorth, vector.DeltaEast, vector.DeltaUp};
    // All three columns are needed; a partly filled position counts as none and is overwritten
    // below.
    const bool stored = !loop_search::IsNull(reference[0]) && !loop_search::IsNull(reference[1]) &&
                        !loop_search::IsNull(reference[2]);
    if (!stored && !PointPosition(first.PointID, reference)) {
        if (PointPosition(second.PointID, reference))
            for (int k = 0; k < 3; ++k)
                reference[k] -= components[k];
        else
            std::fill(reference, reference + 3, kNullReal);
    }

    tLoopNode* from = FindOrCreateNode(first.PointID);
    tLoopNode* to = FindOrCreateNode(second.PointID);
    // A link is made for each direction so that the search can pass the vector either way, and
    // both get the same leg.
    tLoopLink* forward = FindOrCreateLink(from, to);
    tLoopLink* backward = FindOrCreateLink(to, from);
    tLoopOccupation* fromOccupation = FindOrCreateOccupation(from, first);
    tLoopOccupation* toOccupation = FindOrCreateOccupation(to, second);

    auto* leg = new tLoopLeg;
    leg->vectorId = vector.VectorID;
    leg->baselineId = vector.PointObsPairID;
    leg->fromNode = from;
    leg->toNode = to;
    leg->fromOccupation = fromOccupation;
    leg->toOccupation = toOccupation;
    leg->solutionId = vector.SolutionID;
    leg->startTime = vector.StartTime;
    for (int k = 0; k < 3; ++k) {
        leg->reference[k] = reference[k];
        leg->components[k] = components[k];
    }
    // Taken before the leg is appended, so the first leg has index 0.
    leg->loadIndex = static_cast<long>(legs_.size());
    legs_.push_back(leg);
    forward->AddLeg(leg);
    backward->AddLeg(leg);
    if (vector.VectorID != pair.VectorID) leg->active = false;
    return true;
}

tLoopNode* tNetwork::FindOrCreateNode(long pointId)
{
    // A reference to the map's own slot: a new id gets a null pointer there, and assigning to it
    // fills the map without a second lookup.
    tLoopNode*& node = nodes_[pointId];
    if (!node) {
        node = new tLoopNode(pointId);
        nodeList_.push_back(node);
    }
    return node;
}

tLoopLink* tNetwork::FindOrCreateLink(tLoopNode* from, tLoopNode* to)
{
    // The link is registered with its start node for walking and with the network for deletion.
    if (tLoopLink* link = from->FindLink(to)) return link;
    auto* link = new tLoopLink(from, to);
    from->AddLink(link);
    links_.push_back(link);
    return link;
}

tLoopOccupation* tNetwork::FindOrCreateOccupation(tLoopNode* node, const tPointObsTbl& row)
{
    tLoopOccupation*& occupation = occupations_[row.PointObservationID];
    if (!occupation) {
        occupation = new tLoopOccupation(node, row.Time, row.PointObservationID);
        // The slot already exists at this point and is counted, so the first occupation has index
        // 1.
        occupation->loadIndex = static_cast<long>(occupations_.size());
    }
    return occupation;
}

// Cuts the links that lead to the node and takes it off the list of start points. Its own links
// stay, but nothing leads to them any more. The node remains in nodes_, so FindNode still finds it
// and the destructor deletes it.
void tNetwork::RemoveNode(tLoopNode* node)
{
    for (tLoopLink* link : node->Links())
        if (tLoopLink* back = link->to->FindLink(node)) link->to->RemoveLink(back);
    nodeList_.erase(std::remove(nodeList_.begin(), nodeList_.end(), node), nodeList_.end());
    node->SetListed(false);
}

void tNetwork::Prune()
{
    // One pass in the order of the point ids: a node that loses its last but one neighbour after
    // it was looked at stays (a dead end closes no loop, so the search finds the same loops).
    for (auto& entry : nodes_) {
        tLoopNode* node = entry.second;
        // Links are counted, not legs: two vectors between the same two points are one neighbour
        // and do not save a node from removal.
        if (node->Listed() && node->Links().size() < 2) RemoveNode(node);
    }
}

void tNetwork::LoadPointNames()
{
    tTableQuery* query = loop_search::Query();
    if (!query) return;
    // Only listed nodes are named, so pruning first saves reading rows for points that take part
    // in no search.
    for (tLoopNode* node : nodeList_) {
        tZorPointTbl row{};
        if (query->RowData(ttPoint, node->PointId(), &row)) node->SetName(tString(row.Name));
    }
}

void tNetwork::LoadSolutionInfo()
{
    tTableQuery* query = loop_search::Query();
    if (!query) return;
    for (tLoopLeg* leg : legs_) {
        tSolutionTbl row{};
        // A leg whose solution row cannot be read keeps the values it was created with.
        if (!query->RowData(ttSolution, leg->solutionId, &row)) continue;
        leg->solutionType = tSolutionConverter::Description(static_cast<tSolutionType>(row.SolutionType),
                                                            static_cast<tSolutionFrequency>(row.SolutionFrequency));
        leg->ratio = row.Ratio;
        leg->referenceVariance = row.ReferenceVariance;
        leg->rms = row.RMS;
    }
}

// ---- the search

bool tLoopFinder::FindLoops(tNetwork& network, long maximumLegs)
{
    auto* bar = new tProgressBar(tString(LoadStr(loop_search::kTextWorking)), network.NodeCount(), tDuration(-1.0),
                                 1, tString(LoadStr(loop_search::kTextSearching)));
    bool cancelled = false;
    {
        // The inner block ends before the bar is deleted, because the guard still closes the bar
        // in its destructor.
        loop_search::GlobalBar global(*bar);
        const std::vector<tLoopNode*> starts = network.NodeList();
        long position = 0;
        for (tLoopNode* start : starts) {
            if (bar->CancelPressed()) {
                cancelled = true;
                break;
            }
            bar->CountComplete(++position);
            SearchFrom(start, maximumLegs);
        }
        // A cancel during the last start point's search cut it short as well.
        if (bar->CancelPressed()) cancelled = true;
    }
    delete bar;
    return !cancelled;
}

// Finds the loops through start, each in one direction only. In a triangle A, B, C the first step
// to B cuts B to A, and A-B-C-A closes over C. The step to C then cuts C to A, so A-C-B finds no
// way back. Afterwards no link leads to A, and later start points cannot find its loops again.
void tLoopFinder::SearchFrom(tLoopNode* start, long maximumLegs)
{
    for (std::size_t i = 0; i < start->Links().size(); ++i) {
        tLoopLink* link = start->Links()[i];
        tLoopNode* r = link->to;
        // No node leads back to a searched start: every loop through it has been found.
        if (tLoopLink* back = r->FindLink(start)) r->RemoveLink(back);
        path_.push_back(link);
        // The first link has used one of the allowed legs.
        Extend(r, start, maximumLegs - 1);
        path_.pop_back();
    }
}

void tLoopFinder::Extend(tLoopNode* node, tLoopNode* start, long remaining)
{
    node->SetVisited(true);
    // Tested before the remaining count, so the closing leg may be the last one allowed. With a
    // maximum of 3, B is entered with 2 left, C with 1 and A with 0, and the loop still counts.
    if (node == start) {
        generator_->AddLoop(path_);
    } else if (remaining > 0) {
        for (std::size_t i = 0; i < node->Links().size(); ++i) {
            if (loop_search::CancelPressed()) break;
            tLoopLink* link = node->Links()[i];
            // A node already on the path is skipped, so no loop passes a point twice. The start
            // point is not marked when the search leaves it, which is what lets a path return to
            // it.
            if (link->to->Visited()) continue;
            path_.push_back(link);
            Extend(link->to, start, remaining - 1);
            path_.pop_back();
        }
    }
    // The mark holds only while the node is on the path; other paths may use the node again. It is
    // cleared after a cancel too, since the loop above breaks instead of returning.
    node->SetVisited(false);
}

}  // namespace LoopClosure

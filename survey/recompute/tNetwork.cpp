/*
 * Holds the graph of points and observations on which a recompute works and moves coordinates
 * through it. One shared tNetworkState, made on first use, owns the nodes, links and observation
 * arrays, and the methods here reach it through NetworkState(). tNetwork::AddObservation builds
 * the graph: two points are joined by a pair of opposite links that share one observation array.
 * Links derive candidate positions or elevations from their start node, nodes accept a coordinate
 * component by component under their quality rules, and WriteBack stores a node's coordinate when
 * its point row really changes.
 */
#include "survey/recompute/tNetwork.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Frame.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/recompute/tVectorNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Recompute {

namespace network_state_detail {
std::unique_ptr<tNetworkState>& Holder()
{
    static std::unique_ptr<tNetworkState> state;
    return state;
}
constexpr unsigned kSurveyRecomputeCommand = 34162;

// A point row read by a record set (SI units) in the units of the database.
tZorPointTbl AsStored(const tZorPointTbl& row)
{
    tZorPointTbl stored = row;
    // Without a client or its connection the row comes back unconverted.
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tADO* ado = client ? client->ADO() : nullptr;
    if (!ado) return stored;
    const struct {
        int type;
        double* value;
    } fields[] = {{121, &stored.Latitude}, {122, &stored.Longitude}, {69, &stored.Easting},
                  {70, &stored.Northing},  {71, &stored.Elevation}, {71, &stored.EllipsoidHeight}};
    // Nulls are skipped because a unit conversion would turn the null marker into an ordinary
    // number.
    for (const auto& f : fields)
        if (!IsNullDouble(*f.value)) ado->SIToDB(static_cast<tSurveyFieldTypes>(f.type), *f.value);
    return stored;
}
// The same point row as far as the recompute writes it, the coordinates compared in the record
// set's units: a stored value differs from the one written by the rounding of the unit
// conversions, which is no change. The vertical origin column is not compared: the point record
// set sets it itself from the conversions it makes on every write, so the value a recompute
// computes for it never reaches the file.
bool SameRow(const tZorPointTbl& stored, const tZorPointTbl& computed)
{
    if (stored.HorizontalQuality != computed.HorizontalQuality || stored.ElevationQuality != computed.ElevationQuality ||
        stored.EllipsoidHeightQuality != computed.EllipsoidHeightQuality ||
        stored.VerticalFixed != computed.VerticalFixed || stored.fHorizontalFixed != computed.fHorizontalFixed)
        return false;
    const double pairs[][2] = {{stored.Latitude, computed.Latitude},   {stored.Longitude, computed.Longitude},
                               {stored.Northing, computed.Northing},   {stored.Easting, computed.Easting},
                               {stored.Elevation, computed.Elevation}, {stored.EllipsoidHeight, computed.EllipsoidHeight}};
    for (const auto& p : pairs) {
        // Two nulls count as equal and one null against a value as a change; the marker must not
        // reach the arithmetic below.
        const bool nullA = IsNullDouble(p[0]), nullB = IsNullDouble(p[1]);
        if (nullA || nullB) {
            if (nullA != nullB) return false;
            continue;
        }
        // The allowance grows with the size of the values: at 500000 it is about 8.9e-10. Two
        // zeros pass, since 0 is not greater than 0, but zero against any other value is a
        // difference.
        const double scale = std::max(std::fabs(p[0]), std::fabs(p[1]));
        if (std::fabs(p[0] - p[1]) > 8 * std::numeric_limits<double>::epsilon() * scale) return false;
    }
    return true;
}
}  // namespace network_state_detail

tNetworkState::tNetworkState() : report(&tRecomputeReport::Instance()) {}

tNetworkState::~tNetworkState()
{
    // Links hold the observations; links and nodes go before the table.
    linkStore.Clear();
    // The arrays must outlive the links, because the destructor of an owning link walks its array
    // to delete the observations.
    arrayStore.Clear();
    nodeOrder.clear();
    nodeStore.Clear();
    vectorNetwork.reset();
    for (tAzimuthObservation* a : azimuthObservations) delete a;
    for (tReportAzimuth* a : reportAzimuths) delete a;
}

tNode* tNetworkState::FindNode(long pointId) const
{
    return nodes.Find(pointId);
}

// The store makes the node, while the index and the ordered list hold plain pointers to it; a new
// node has to enter both, or lookups and walks over the nodes would disagree.
tNode* tNetworkState::FindOrCreateNode(long pointId)
{
    if (tNode* node = FindNode(pointId)) return node;
    tNode* made = nodeStore.Make(pointId);
    nodes.Insert(pointId, made);
    nodeOrder.push_back(made);
    return made;
}

void tNetworkState::ReserveNodes(long count)
{
    // A negative count must stop here, as the cast to size_t would make it enormous.
    if (count <= 0) return;
    nodeOrder.reserve(static_cast<std::size_t>(count));
    nodes.Reserve(static_cast<std::size_t>(count));
}

tLink* tNetworkState::MakeLink(tNode* from, tNode* to) { return linkStore.Make(from, to); }

int tNetworkState::OpenVectorNetwork()
{
    // The previous network is released before the new one is opened, so a failed opening leaves
    // none at all and returns 0.
    vectorNetwork.reset();
    auto made = std::make_unique<tVectorNetwork>();
    if (made->Open()) vectorNetwork = std::move(made);
    return vectorNetwork != nullptr;
}

tZorPointRS& tNetworkState::PointRS()
{
    // The record set is opened on first use and then kept. The outcome of Open is not looked at
    // here, which is why WriteBack asks IsOpen before seeking.
    if (!pointRS) {
        pointRS = std::make_unique<tZorPointRS>();
        pointRS->Open(nullptr, 3, 3, 512);
    }
    return *pointRS;
}

tReportAzimuth* tNetworkState::ReportAzimuthOf(long setupId)
{
    // Entries appended since are added; an array that shrank is indexed anew. The latest entry
    // of a set-up is the one kept, as a search from the end finds it.
    if (azimuthIndexed > reportAzimuths.size()) {
        azimuthIndex.clear();
        azimuthIndexed = 0;
    }
    // The index holds positions, not pointers. Set-ups 7, 9, 7 give 7 at position 2 and 9 at
    // position 1; null entries are passed over but still counted as indexed.
    for (; azimuthIndexed < reportAzimuths.size(); ++azimuthIndexed)
        if (const tReportAzimuth* a = reportAzimuths[azimuthIndexed]) azimuthIndex[a->setupId] = azimuthIndexed;
    const auto found = azimuthIndex.find(setupId);
    if (found == azimuthIndex.end()) return nullptr;
    // The entry at a remembered position may have been replaced or cleared since it was indexed,
    // so its set-up is compared again.
    tReportAzimuth* a = reportAzimuths[found->second];
    return a && a->setupId == setupId ? a : nullptr;
}

tNetworkState& NetworkState()
{
    auto& state = network_state_detail::Holder();
    if (!state) state = std::make_unique<tNetworkState>();
    return *state;
}

// All node and link pointers taken from the state end here. The holder is already empty while the
// old state is being destroyed, so a call to NetworkState() from that destruction would create a
// new state.
void ResetNetworkState() { network_state_detail::Holder().reset(); }

tNode* FindNode(long pointId) { return NetworkState().FindNode(pointId); }

tRecomputeReport& GetRecomputeReport()
{
    tRecomputeReport& report = tRecomputeReport::Instance();
    // SendMessage returns only after the command has been handled, so the report is handed back
    // after that. Without a main window nothing is sent and the report is returned still invalid;
    // callers have to allow for that.
    if (!report.IsValid())
        if (CWnd* frame = tDesktop::_FrameWnd(); frame && frame->m_hWnd)
            frame->SendMessage(WM_COMMAND, network_state_detail::kSurveyRecomputeCommand, 0);
    return report;
}

int MeasurementSpace() { return tRecomputeSettings::Settings().SeaLevelCorrection ? 3 : 2; }

// ---- tNode

tNode::tNode(long id) : pointId(id) {}

int tNode::HasElevation() const { return coordinate.Elevation() != kNullDouble; }

// The contribution is reported before it is applied, so it is listed even when the node then
// refuses or defers it. The zero quality flag likewise follows the offered coordinate, not the one
// the node ends up with.
void tNode::AddCoordinate(const tRecomputeCoordinate& c, tNode* fixing, int deferralMark, tRecordHandle source)
{
    tRecomputeReport& report = *NetworkState().report;
    report.AddPoint(pointId);
    report.AddContribution(pointId, new tReportSubRecord(pointId, source, c, 0), 0);
    ApplyCoordinate(c, fixing, deferralMark);
    const tRecomputeQuality& q = c.QualityTriple;
    if (q.Horizontal.Quality == qNone || q.ElevationItem.Quality == qNone || q.HeightItem.Quality == qNone)
        SetFlag(eNodeZeroQuality);
}

int tNode::UpdateFrom(const tRecomputeCoordinate& c, tNode* from)
{
    int changed = 0;
    // CanUpdateFrom is asked first because UpdateHorizontal already changes the coordinate. Only
    // the horizontal part sets the fixing node; a change of elevation or height alone leaves it as
    // it was.
    if (c.QualityTriple.Horizontal.CanUpdateFrom(fixedHorizontal) && coordinate.UpdateHorizontal(c)) {
        fixingNode = from;
        changed = 1;
    }
    // Once levelling has been derived from this node its elevation is frozen, since a later change
    // would no longer match the elevations computed from it.
    if (c.QualityTriple.ElevationItem.CanUpdateFrom(fixedElevation) && !HasFlag(eNodeLevelUsed) &&
        coordinate.UpdateElevation(c))
        changed = 1;
    if (c.QualityTriple.HeightItem.CanUpdateFrom(fixedHeight) && coordinate.UpdateHeight(c)) changed = 1;
    return changed;
}

int tNode::ApplyCoordinate(const tRecomputeCoordinate& c, tNode* from, int deferralMark)
{
    // Only a mark of exactly 1 defers. The first deferred coordinate of a point is kept and later
    // ones return 0; storing one returns 1 although the node's own coordinate has not changed yet.
    if (deferralMark != 1) return UpdateFrom(c, from);
    auto& deferred = NetworkState().deferred;
    if (deferred.count(pointId)) return 0;
    tDeferredCoordinate entry;
    entry.fixingNode = from;
    entry.coordinate = c;
    entry.mark = deferralMark;
    deferred.emplace(pointId, entry);
    return 1;
}

int tNode::HasDeferredCoordinate() const { return NetworkState().deferred.count(pointId) != 0; }

void tNode::ApplyDeferredCoordinate()
{
    auto& deferred = NetworkState().deferred;
    auto it = deferred.find(pointId);
    // The entry stays in the table after use, so HasDeferredCoordinate remains true; it is the
    // eNodeAssumed flag that keeps TryDeferredCoordinate from applying it twice.
    if (it != deferred.end()) UpdateFrom(it->second.coordinate, it->second.fixingNode);
}

int tNode::TryDeferredCoordinate()
{
    if (HasFlag(eNodeAssumed) || !HasDeferredCoordinate()) return 0;
    ApplyDeferredCoordinate();
    SetFlag(eNodeAssumed | eNodeTraversed);
    return 1;
}

void tNode::CountObservation()
{
    // The test for exactly 2 reports the point once, at the second observation made to it.
    if (++observationCount == 2) NetworkState().report->AddPoint(pointId);
}

void tNode::MarkStarting()
{
    if (coordinate.QualityTriple.Horizontal.Quality >= 3) SetFlag(eNodeAssumed);
    SetFlag(eNodeStarting);
}

// Finds the link to another node or makes one in this direction only; giving it an array and a
// reverse is left to AddObservation. An empty list on either side means that no complete pair
// exists.
tLink* tNode::GetLink(tNode* to)
{
    tLink* found = nullptr;
    if (!links.empty() && !to->links.empty()) {
        // The shorter list is searched: from a node with 200 links to one with 3, the 3 are
        // scanned and the match is turned round through Reverse().
        if (links.size() < to->links.size()) {
            found = FindLinkTo(to->pointId);
        } else if (tLink* back = to->FindLinkTo(pointId)) {
            found = back->Reverse();
        }
    }
    if (found) return found;
    tLink* link = NetworkState().MakeLink(this, to);
    links.push_back(link);
    return link;
}

tLink* tNode::FindLinkTo(long id) const
{
    for (tLink* link : links)
        if (link->ToNode() && link->ToNode()->pointId == id) return link;
    return nullptr;
}

// Appends to whatever the vector already holds, and relies on the links having been paired.
void tNode::CollectIncomingLinks(std::vector<tLink*>& incoming) const
{
    for (tLink* link : links) incoming.push_back(link->Reverse());
}

// Hands out each usable link once, those leading on to nodes with further links first and dead
// ends last. Take usable links A, B and C whose far nodes have 1, 3 and 1 links: the first call
// returns B, the second A, the third C, and the fourth sets eNodeNoMoreLinks and returns null, as
// do all calls while that flag stands.
tLink* tNode::NextLink(int& index)
{
    if (HasFlag(eNodeNoMoreLinks)) return nullptr;
    tLink* first = nullptr;
    int firstAt = -1;
    tLink* taken = nullptr;
    for (int i = std::max(index, 0); i < LinkCount(); ++i) {
        tLink* link = links[static_cast<std::size_t>(i)];
        if (link->IsAssignedPosition() || !link->CanCarryPosition()) continue;
        if (!first) {
            first = link;
            firstAt = i;
        }
        if (link->ToNode()->LinkCount() > 1) {
            taken = link;
            firstAt = i;
            break;
        }
        // When only sideshots are left the first usable link will do, so looking further is
        // pointless.
        if (HasFlag(eNodeOnlySideshots)) break;
    }
    if (!taken) {
        SetFlag(eNodeOnlySideshots);
        taken = first;
    }
    if (!taken) {
        SetFlag(eNodeNoMoreLinks);
        return nullptr;
    }
    // While through links are still sought the search restarts at 0, because sideshots passed over
    // lie before the link taken. Later the index can move on: in the example it becomes 1 after A
    // and 3 after C.
    index = HasFlag(eNodeOnlySideshots) ? firstAt + 1 : 0;
    taken->MarkAssignedPosition();
    return taken;
}

int tNode::AveragesIncoming() const
{
    return tRecomputeSettings::Settings().AveragingAllowed && HasFlag(eNodeNoObservationsFrom);
}

tAzimuthObservation* tNode::FindAzimuth(long other) const
{
    // An azimuth serves both directions, so the two ends may match either way round; the first
    // match is returned.
    for (tAzimuthObservation* a : NetworkState().azimuthObservations)
        if ((a->fromPointId == pointId && a->toPointId == other) || (a->fromPointId == other && a->toPointId == pointId))
            return a;
    return nullptr;
}

int tNode::CheckBaseQuality() const
{
    if (!HasFlag(eNodeUsed | eNodeLevelUsed)) return 0;
    // The limits start at 4 and drop to 2 for the components that the node supplies as a base. The
    // tests after that raise a limit back to 4 where the elevation is missing or the value is not
    // coordinate derived, so they must follow the base flags. A terrestrial base with horizontal
    // quality 3 is reported if that quality is coordinate derived, since 3 > 2, and otherwise
    // passes, since 3 is not above 4.
    int horizontal = 4, elevation = 4, height = 4;
    if (HasFlag(eNodeIsGPSBase)) horizontal = height = 2;
    if (HasFlag(eNodeTerrBase)) horizontal = elevation = 2;
    if (HasFlag(eNodeLevelBase)) elevation = 2;
    if (!HasElevation()) elevation = 4;
    const tRecomputeQuality& q = coordinate.QualityTriple;
    if (!q.Horizontal.CoordinateDerived()) horizontal = 4;
    if (!q.ElevationItem.CoordinateDerived()) elevation = 4;
    if (!q.HeightItem.CoordinateDerived()) height = 4;
    return q.Horizontal.Quality > horizontal || q.HeightItem.Quality > height || q.ElevationItem.Quality > elevation;
}

// Returns 0 only when the point row cannot be reached; a row left alone because nothing changed
// also counts as success.
int tNode::WriteBack()
{
    tZorPointRS& rs = NetworkState().PointRS();
    if (!rs.IsOpen() || !rs.SeekByHandle(pointId)) {
        NetworkState().report->AddGeneralError(6);
        return 0;
    }
    // A copy is filled so that columns the coordinate does not set keep their stored values, and
    // so that the row in the record set stays available for comparison.
    tZorPointTbl copy = rs.RowData();
    coordinate.Point(copy);
    const tZorPointTbl& stored = rs.RowData();
    // The record set holds the row in SI units; the comparison wants the stored row in the
    // database's units beside the computed one in SI units. Rows whose qualities or flags differ
    // are not equal whatever their coordinates: the stored row is converted only for the others.
    const bool sameFlags = stored.HorizontalQuality == copy.HorizontalQuality &&
                           stored.ElevationQuality == copy.ElevationQuality &&
                           stored.EllipsoidHeightQuality == copy.EllipsoidHeightQuality &&
                           stored.GeoidDerived == copy.GeoidDerived && stored.VerticalFixed == copy.VerticalFixed &&
                           stored.fHorizontalFixed == copy.fHorizontalFixed;
    // Either comparison is enough to skip the write. SameRow does not look at GeoidDerived, so a
    // row differing in that column alone is not written.
    if ((sameFlags && coordinate.EqualCoordinates(network_state_detail::AsStored(stored), copy)) ||
        network_state_detail::SameRow(stored, copy))
        return 1;
    rs.Edit();
    rs.RowData() = copy;
    rs.Update();
    return 1;
}

void tNode::Dump(FILE* file) const
{
    std::fprintf(file, "  Node %i,  FixingNode (%i)\n", static_cast<int>(pointId),
                 fixingNode ? static_cast<int>(fixingNode->pointId) : -1);
    auto name = [this](unsigned long bit, const char* text) { return HasFlag(bit) ? text : ""; };
    // The tenth conversion of the line has no flag of its own.
    std::fprintf(file, "  Flags = %s%s%s%s\n          %s%s %s%s%s%s\n", name(eNodeAssumed, "eNodeAssumed "),
                 name(eNodeIsGPSBase, "eNodeIsGPSBase "), name(eNodeTerrBase, "eNodeTerrBase "),
                 name(eNodeLevelBase, "eNodeLevelBase "), name(eNodeUsed, "eNodeUsed "),
                 name(eNodeStarting, "eNodeStarting "), name(eNodeTraversed, "eNodeTraversed "),
                 name(eNodeOnlySideshots, "eNodeOnlySideshots "), name(eNodeNoMoreLinks, "eNodeNoMoreLinks "), "");
    for (const tLink* link : links) link->Dump(file);
}

// ---- tLink

tLink::tLink(tNode* fromNode, tNode* toNode) : to(toNode), from(fromNode)
{
    // Each direction is a link of its own, so a connected pair of points adds two to the count.
    if (tNetwork* network = NetworkState().currentNetwork) network->CountLink();
}

tLink::~tLink()
{
    // The array itself is the state's.
    if (!IsFAO() || !observations) return;
    for (tObservation* o : *observations) delete o;
}

void tLink::SetObservations(tObservationArray* array, int owner)
{
    observations = array;
    if (owner) flags |= eLinkFAO;
}

void tLink::AddObservation(tObservation* observation)
{
    // The owning link sets the forward sense of the array. If 10 to 20 was observed first, a later
    // observation from 20 to 10 goes into the same array as backward. SetObservations must have
    // been called before, as the array is used unchecked.
    observation->SetDirection(IsFAO() ? eNDForward : eNDBackward);
    observations->push_back(observation);
}

// Every applicable observation leaves a record, failed ones included, so callers must look at
// success and errorCode. The best coordinate comes from observations other than level differences,
// and stays untouched if none of them succeeds.
void tLink::DerivePositions(std::vector<tDerivation>& records, tRecomputeCoordinate& best, int report)
{
    if (!observations) return;
    tObservation* bestObservation = nullptr;
    for (tObservation* o : *observations) {
        if (!Applies(*o)) continue;
        tDerivation record;
        o->Derive(DirectionFlag(), *from, record);
        if (record.errorCode && report) NetworkState().report->AddPointError(to->PointId(), record.errorCode);
        records.push_back(record);
        if (o->Kind() != okDeltaElevation) {
            // Code 5 (no start elevation under sea level correction) comes with a position computed
            // at elevation 0: the record is a result like any other.
            if (record.success && (record.errorCode == 0 || record.errorCode == 5)) {
                from->SetFlag(tNode::eNodeUsed);
                if (!bestObservation || bestObservation->IsReplacedBy(*o)) {
                    bestObservation = o;
                    best = record.coordinate;
                }
            }
        } else {
            // Set even if the derivation failed; from here on UpdateFrom leaves the start node's
            // elevation alone.
            from->SetFlag(tNode::eNodeLevelUsed);
        }
    }
}

// Level differences only. The best observation is passed in and out so that the choice can run
// over several links; the caller starts it at null and keeps it together with best. Unlike in
// DerivePositions, failed derivations leave no record.
void tLink::DeriveElevations(std::vector<tDerivation>& records, tRecomputeCoordinate& best, int classOneIncluded,
                             tObservation*& bestObservation)
{
    if (!observations) return;
    for (tObservation* o : *observations) {
        if (!Applies(*o) || o->Kind() != okDeltaElevation) continue;
        if (o->observationClass == 1 && !classOneIncluded) continue;
        tDerivation record;
        o->Derive(DirectionFlag(), *from, record);
        if (record.errorCode != 0 || !record.success) continue;
        records.push_back(record);
        from->SetFlag(tNode::eNodeLevelUsed);
        if (!bestObservation || bestObservation->IsReplacedBy(*o)) {
            bestObservation = o;
            best = record.coordinate;
        }
    }
}

int tLink::HasLevelObservation() const
{
    if (!observations) return 0;
    for (const tObservation* o : *observations)
        if (Applies(*o) && o->Kind() == okDeltaElevation) return 1;
    return 0;
}

int tLink::OnlyLevelObservations() const
{
    // A link without observations, or with none that apply, also answers 1, so this does not imply
    // HasLevelObservation.
    if (!observations) return 1;
    for (const tObservation* o : *observations)
        if (Applies(*o) && o->Kind() != okDeltaElevation) return 0;
    return 1;
}

int tLink::AllClassOne() const
{
    if (!observations) return 0;
    // Both directions are examined, without asking Applies; an empty array gives 1, a missing one
    // 0.
    for (const tObservation* o : *observations)
        if (o->observationClass != 1) return 0;
    return 1;
}

// An observation of another class in this direction settles the matter at once. Class 1
// observations alone suffice only if none in the array runs the opposite way; otherwise an azimuth
// between the two points is needed as well.
int tLink::CanCarryPosition() const
{
    if (!observations) return 0;
    const int forward = DirectionFlag();
    int classOneApplies = 0;
    int oppositeApplies = 0;
    for (const tObservation* o : *observations) {
        if (o->IsInDirection(this, forward)) {
            if (o->observationClass != 1) return 1;
            classOneApplies = 1;
        }
        if (o->IsInDirection(this, !forward)) oppositeApplies = 1;
    }
    if (classOneApplies && !oppositeApplies) return 1;
    if (classOneApplies) return from->FindAzimuth(to->PointId()) != nullptr;
    return 0;
}

// Returns the first point still needed before this link can be used, the start node itself coming
// first, or 0 when nothing is asked for.
long tLink::RequiredPoint() const
{
    if (!from->HasCoordinate()) return from->PointId();
    if (!observations) return 0;
    for (const tObservation* o : *observations) {
        if (!Applies(*o)) continue;
        if (long id = o->RequiredPoint(DirectionFlag())) return id;
    }
    return 0;
}

void tLink::Dump(FILE* file) const
{
    std::fprintf(file, "    Link to %i:  Flags = %s%s%s\n", to ? static_cast<int>(to->PointId()) : 0,
                 IsFAO() ? "eLinkFAO " : "", IsAssignedPosition() ? "eLinkAssignedPosition " : "",
                 IsAssignedElevation() ? "eLinkAssignedElevation " : "");
    if (observations)
        for (const tObservation* o : *observations) o->DumpFlags(file);
}

// ---- tTraverse

void tTraverse::SetWaitNode(long id)
{
    if (id == 0) {
        waitNode = nullptr;
        return;
    }
    tNetworkState& state = NetworkState();
    // A known node is taken as it is; the point table is read only for one that the state does not
    // hold yet.
    waitNode = state.FindNode(id);
    if (waitNode) return;
    tNode* node = state.FindOrCreateNode(id);
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tZorPointTbl row{};
    // If the row cannot be read there is no wait node, but the node just created remains in the
    // state.
    if (!query || !query->RowData(ttPoint, id, &row)) return;
    tRecomputeCoordinate c;
    c.NEE(tNEE(row.Northing, row.Easting, row.Elevation),
          tRecomputeQuality(qCheck, qCheck, qCheck, tRecordHandle(ttPoint, id), 0));
    node->UpdateFrom(c, nullptr);
    waitNode = node;
}

// ---- tNetwork

tNetwork::tNetwork() { NetworkState().currentNetwork = this; }

tNetwork::~tNetwork()
{
    tNetworkState& state = NetworkState();
    // A network made later may have registered itself meanwhile, and must not be unregistered by
    // an older one going away.
    if (state.currentNetwork == this) state.currentNetwork = nullptr;
}

// Takes over the observation: it is deleted here when both points are the same, before any node is
// made, and otherwise by the owning link.
void tNetwork::AddObservation(long fromPoint, long toPoint, tObservation* observation)
{
    tRecomputeReport& report = *NetworkState().report;
    if (fromPoint == toPoint) {
        report.AddGeneralError(7);
        delete observation;
        return;
    }
    tNode* from = FindOrCreateNode(fromPoint);
    tNode* to = FindOrCreateNode(toPoint);
    report.AddPoint(fromPoint);
    if (observation->Kind() != okReduced) report.CountStationObservation(fromPoint);
    to->CountObservation();
    tLink* link = from->GetLink(to);
    from->ClearFlag(tNode::eNodeNoObservationsFrom);
    // Runs for the first observation between two points only. Both links get the same array and
    // each other as reverse, which GetLink depends on when it searches from the far side; the link
    // of this first observation becomes the owner.
    if (!link->Observations()) {
        tLink* back = to->GetLink(from);
        tObservationArray* array = NetworkState().MakeObservationArray();
        link->SetObservations(array, 1);
        back->SetObservations(array, 0);
        link->SetReverse(back);
        back->SetReverse(link);
    }
    link->AddObservation(observation);
    // These flags tell CheckBaseQuality which components the node must supply in good quality;
    // they accumulate when a point serves several kinds of observation.
    switch (observation->Kind()) {
    case okGPSVector: from->SetFlag(tNode::eNodeIsGPSBase); break;
    case okTerrestrial:
    case okLaser: from->SetFlag(tNode::eNodeTerrBase); break;
    case okDeltaElevation: from->SetFlag(tNode::eNodeLevelBase); break;
    default: break;
    }
}

void tNetwork::Dump(FILE* file) const
{
    const tNetworkState& state = NetworkState();
    int traverseCount = 0;
    for (auto it = traverses.begin(); it != traverses.end(); ++it) ++traverseCount;
    std::fprintf(file, "Dumping tNetwork: %i Nodes, %i StartingPoints, %i Traverses\n", static_cast<int>(state.NodeCount()),
                 static_cast<int>(startingPoints.size()), traverseCount);
    for (const tNode* node : state.Nodes()) node->Dump(file);
}

}  // namespace Recompute

#pragma once
// The derivation network of one recompute: a node per point that takes part, a directed link per
// ordered pair of points joined by observations (the two links of a pair share their
// observations), the traverses that walk the network, and the state that lives beside it for the
// length of one recompute (node table, deferred coordinates, azimuth lists, the point record set
// the nodes are written back through).
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/geodesy/tTolvarAzimuth.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tObservation.h"
#include "survey/recompute/tObservationKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class tTolvarWorldTransformer;
class tZorPointRS;

namespace Recompute {

class tLink;
class tNetwork;
class tNode;
class tRecomputeReport;
class tReportAzimuth;
class tVectorNetwork;

using tObservationArray = std::vector<tObservation*>;

// Objects made one at a time and released together, in chunks of some 32 KB: a recompute's nodes
// (and its links) lie side by side in the order made, and go without a release each.
template <class T>
class tChunkStore {
public:
    tChunkStore() = default;
    ~tChunkStore() { Clear(); }
    tChunkStore(const tChunkStore&) = delete;
    tChunkStore& operator=(const tChunkStore&) = delete;

    template <class... Args>
    T* Make(Args&&... args)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (chunks.empty() || used == kPerChunk) {
            chunks.push_back(static_cast<T*>(::operator new(kPerChunk * sizeof(T))));
            used = 0;
        }
        T* made = new (chunks.back() + used) T(std::forward<Args>(args)...);
        ++used;
        return made;
    }
    // Destroys every object in the order made, then releases the chunks.
    void Clear()
    {
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const std::size_t count = c + 1 == chunks.size() ? used : kPerChunk;
            for (std::size_t i = 0; i < count; ++i) chunks[c][i].~T();
            ::operator delete(chunks[c]);
        }
        chunks.clear();
        used = 0;
    }

private:
    static constexpr std::size_t kPerChunk = sizeof(T) < 32768 ? 32768 / sizeof(T) : 1;
    std::vector<T*> chunks;
    std::size_t used = 0;
};

// The nodes by point id: one array of slots probed in turn from the id's hash, with no allocation
// per entry. Entries are never removed. The hash spreads runs of kRun neighbouring ids and keeps
// the ids of a run in neighbouring slots: a station's targets and the points read in order of id
// are looked up in a few cache lines rather than one line each.
class tNodeTable {
public:
    tNode* Find(long pointId) const
    {
        if (slots.empty()) return nullptr;
        for (std::size_t i = Home(pointId);; i = (i + 1) & mask)
            if (!slots[i].node || slots[i].pointId == pointId) return slots[i].node;
    }
    // The id is not in the table yet.
    void Insert(long pointId, tNode* node)
    {
        if (2 * (count + 1) > slots.size()) Grow();
        std::size_t i = Home(pointId);
        while (slots[i].node) i = (i + 1) & mask;
        slots[i] = {pointId, node};
        ++count;
    }
    std::size_t Size() const { return count; }
    // Room for that many entries without growing.
    void Reserve(std::size_t entries)
    {
        while (2 * entries > slots.size()) Grow();
    }

private:
    struct tSlot {
        long pointId = 0;
        tNode* node = nullptr;
    };
    static constexpr int kRunBits = 4;
    static constexpr unsigned long long kRun = 1ull << kRunBits;
    std::size_t Home(long pointId) const
    {
        const unsigned long long id = static_cast<unsigned long long>(pointId);
        const unsigned long long run = ((id >> kRunBits) * 0x9E3779B97F4A7C15ull) >> (shift + kRunBits);
        return static_cast<std::size_t>(((run << kRunBits) | (id & (kRun - 1))) & mask);
    }
    void Grow()
    {
        std::vector<tSlot> old = std::move(slots);
        const std::size_t size = old.empty() ? 256 : 2 * old.size();
        slots.assign(size, tSlot{});
        mask = size - 1;
        shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift;
        count = 0;
        for (const tSlot& slot : old)
            if (slot.node) Insert(slot.pointId, slot.node);
    }

    std::vector<tSlot> slots;
    std::size_t mask = 0;
    int shift = 64;
    std::size_t count = 0;
};

struct tDeferredCoordinate {
    tNode* fixingNode = nullptr;
    tRecomputeCoordinate coordinate;
    int mark = 0;
};

// What lives beside the network for one recompute. One object; ResetNetworkState drops it.
class tNetworkState {
public:
    tNetworkState();
    ~tNetworkState();
    tNetworkState(const tNetworkState&) = delete;
    tNetworkState& operator=(const tNetworkState&) = delete;

    tNode* FindNode(long pointId) const;
    // The only way a node is made: a registered id answers its node.
    tNode* FindOrCreateNode(long pointId);
    // Room for that many nodes without growing the table.
    void ReserveNodes(long count);
    // The only way a link is made; the state keeps it until it closes.
    tLink* MakeLink(tNode* from, tNode* to);
    // The observation array a pair of links shares; the state keeps it until it closes.
    tObservationArray* MakeObservationArray() { return arrayStore.Make(); }
    long NodeCount() const { return static_cast<long>(nodeOrder.size()); }
    // Nodes in creation order.
    const std::vector<tNode*>& Nodes() const { return nodeOrder; }
    // The point record set, opened on first use.
    tZorPointRS& PointRS();
    // Makes the GPS vector network and keeps it only when it opens; answers whether it is kept.
    int OpenVectorNetwork();

    tNodeTable nodes;
    std::vector<tNode*> nodeOrder;
    // Null unless opening it succeeded (OpenVectorNetwork).
    std::unique_ptr<tVectorNetwork> vectorNetwork;
    std::map<long, tDeferredCoordinate> deferred;
    std::vector<tAzimuthObservation*> azimuthObservations;
    std::vector<tReportAzimuth*> reportAzimuths;
    // The entry of reportAzimuths for a set-up, null when it has none: at most one each.
    tReportAzimuth* ReportAzimuthOf(long setupId);
    std::unique_ptr<tZorPointRS> pointRS;
    tNetwork* currentNetwork = nullptr;
    int force = 0;
    // The report model the network fills; the library's own unless a test sets another.
    tRecomputeReport* report;

private:
    // The nodes and links themselves (the links hold the observations).
    tChunkStore<tNode> nodeStore;
    tChunkStore<tLink> linkStore;
    tChunkStore<tObservationArray> arrayStore;
    // Positions in reportAzimuths by set-up, of its first azimuthIndexed entries.
    std::unordered_map<long, std::size_t> azimuthIndex;
    std::size_t azimuthIndexed = 0;
};

// The state, made on first use.
tNetworkState& NetworkState();
void ResetNetworkState();
tNode* FindNode(long pointId);
// The report model; asks the main frame for a recompute first when it is not complete.
tRecomputeReport& GetRecomputeReport();
// The state of one recompute: settings re-read, a fresh node table, the GPS vector network (kept
// only when it opens), the deferred coordinates and the azimuth arrays; the point record set is
// opened by the first write-back. The network being built (currentNetwork) survives the reset.
void OpenNetworkState();
// Releases what OpenNetworkState made and the point record set when it was opened: nodes,
// vector network, deferred coordinates, azimuth arrays.
void CloseNetworkState();
// The module force flag: a forced pass lets a traverse compute without its required point.
int ForceFlag();
void SetForceFlag(int flag);
// 3 with the recompute setting "Sea Level Correction", else 2.
int MeasurementSpace();

class tNode {
public:
    enum : unsigned long {
        eNodeUsed = 0x1,
        eNodeStarting = 0x2,
        eNodeAssumed = 0x4,
        eNodeIsGPSBase = 0x8,
        eNodeTerrBase = 0x10,
        eNodeLevelBase = 0x20,
        eNodeNoObservationsFrom = 0x40,
        eNodeZeroQuality = 0x800,
        eNodeTraversed = 0x4000,
        eNodeOnlySideshots = 0x8000,
        eNodeNoMoreLinks = 0x10000,
        eNodeRederived = 0x20000,
        eNodeLevelUsed = 0x40000,
    };

    tNode(const tNode&) = delete;
    tNode& operator=(const tNode&) = delete;

    long PointId() const { return pointId; }
    tRecomputeCoordinate& Coordinate() { return coordinate; }
    const tRecomputeCoordinate& Coordinate() const { return coordinate; }
    tNode* FixingNode() const { return fixingNode; }
    int LinkCount() const { return static_cast<int>(links.size()); }
    tLink* Link(int i) const { return links[static_cast<std::size_t>(i)]; }
    unsigned long Flags() const { return flags; }
    int HasFlag(unsigned long bits) const { return (flags & bits) != 0; }
    void SetFlag(unsigned long bits) { flags |= bits; }
    void ClearFlag(unsigned long bits) { flags &= ~bits; }
    int HasCoordinate() const { return coordinate.HorizontalValid; }
    int HasElevation() const;
    long ObservationCount() const { return observationCount; }

    void AddCoordinate(const tRecomputeCoordinate& c, tNode* fixing, int deferralMark, tRecordHandle source);
    int UpdateFrom(const tRecomputeCoordinate& c, tNode* from);
    int ApplyCoordinate(const tRecomputeCoordinate& c, tNode* from, int deferralMark);
    int HasDeferredCoordinate() const;
    void ApplyDeferredCoordinate();
    int TryDeferredCoordinate();
    void CountObservation();
    void MarkStarting();

    // The link from this node to the other, made when missing.
    tLink* GetLink(tNode* to);
    tLink* FindLinkTo(long pointId) const;
    // A link made by the state (MakeLink).
    void AddLink(tLink* link) { links.push_back(link); }
    void CollectIncomingLinks(std::vector<tLink*>& incoming) const;
    tLink* NextLink(int& index);
    int AveragesIncoming() const;
    tAzimuthObservation* FindAzimuth(long otherPointId) const;
    int CheckBaseQuality() const;
    int WriteBack();
    // After the derivation: code 19 on backsight points that left a shot without orientation,
    // contributions (and code 9) for the observations no traverse used.
    void ReportIdleObservations();
    void Dump(FILE* file) const;

    std::vector<tRecomputeCoordinate> positionSolutions;
    tFixedStatus fixedHorizontal = fsNotFixed;
    tFixedStatus fixedElevation = fsNotFixed;
    tFixedStatus fixedHeight = fsNotFixed;

private:
    friend class tChunkStore<tNode>;
    explicit tNode(long pointId);

    unsigned long flags = eNodeNoObservationsFrom;
    tRecomputeCoordinate coordinate;
    long pointId;
    std::vector<tLink*> links;
    tNode* fixingNode = nullptr;
    long observationCount = 0;
};

class tLink {
public:
    enum : unsigned long { eLinkFAO = 0x1, eLinkAssignedPosition = 0x2, eLinkAssignedElevation = 0x4 };

    tLink(tNode* from, tNode* to);
    ~tLink();
    tLink(const tLink&) = delete;
    tLink& operator=(const tLink&) = delete;

    // The array is one the state made (MakeObservationArray).
    void SetObservations(tObservationArray* array, int owner);
    void AddObservation(tObservation* observation);
    tLink* Reverse() const { return reverse; }
    void SetReverse(tLink* link) { reverse = link; }
    tNode* FromNode() const { return from; }
    tNode* ToNode() const { return to; }
    tObservationArray* Observations() const { return observations; }
    unsigned long Flags() const { return flags; }
    // 1 on the link that owns the pair's observations.
    int DirectionFlag() const { return (flags & eLinkFAO) != 0; }
    // The observation is forward exactly on the owning link.
    int Applies(const tObservation& observation) const { return (observation.IsForward() != 0) == (DirectionFlag() != 0); }

    void DerivePositions(std::vector<tDerivation>& records, tRecomputeCoordinate& best, int report);
    void DeriveElevations(std::vector<tDerivation>& records, tRecomputeCoordinate& best, int classOneIncluded,
                          tObservation*& bestObservation);
    int HasLevelObservation() const;
    int OnlyLevelObservations() const;
    int AllClassOne() const;
    int CanCarryPosition() const;
    long RequiredPoint() const;

    void MarkAssignedPosition() { flags |= eLinkAssignedPosition; }
    void ClearAssignedPosition() { flags &= ~static_cast<unsigned long>(eLinkAssignedPosition); }
    void MarkAssignedElevation() { flags |= eLinkAssignedElevation; }
    int IsAssignedPosition() const { return (flags & eLinkAssignedPosition) != 0; }
    int IsAssignedElevation() const { return (flags & eLinkAssignedElevation) != 0; }
    int IsFAO() const { return (flags & eLinkFAO) != 0; }
    void Dump(FILE* file) const;

private:
    tNode* to;
    tNode* from;
    unsigned long flags = 0;
    tObservationArray* observations = nullptr;
    tLink* reverse = nullptr;
};

class tTraverse {
public:
    tTraverse(tNode* from, tLink* link) : currentNode(from), currentLink(link) {}

    tNode* CurrentNode() const { return currentNode; }
    tLink* CurrentLink() const { return currentLink; }
    tNode* WaitNode() const { return waitNode; }
    int IsFinished() const { return finished; }
    // 0 clears; an unknown point gets a node with its stored point row, when it has one.
    void SetWaitNode(long pointId);
    // Carries a position along the current link; 1 when the traverse moved on to a further leg.
    int Step(int classOneAllowed, int report);
    // Carries an elevation to the current link's to node; 1 when it did.
    int LevelStep();

    int finished = 0;
    int legs = 0;
    tNode* currentNode;
    tLink* currentLink;
    tNode* waitNode = nullptr;
};

// What a follow along an azimuth works out from its start alone (tFollowStart, on the network's
// work coordinate), kept for the next follow from the same start: the shots of one station start
// from one grid position at one line height. Keyed by the start's exact bits and the system the
// network's follow coordinates are bound to.
struct tFollowStartFacts {
    bool valid = false;
    std::uint64_t key[3] = {};
    const tTolvarWorldTransformer* system = nullptr;
    tFollowStart start;
};

class tNetwork {
public:
    tNetwork();
    ~tNetwork();
    tNetwork(const tNetwork&) = delete;
    tNetwork& operator=(const tNetwork&) = delete;

    void AddStartingPoint(tNode* node) { startingPoints.insert(node); }
    const std::set<tNode*>& StartingPoints() const { return startingPoints; }
    tNode* FindOrCreateNode(long pointId) { return NetworkState().FindOrCreateNode(pointId); }
    tNode* FindNode(long pointId) const { return NetworkState().FindNode(pointId); }
    void AddObservation(long fromPoint, long toPoint, tObservation* observation);
    void CountLink() { ++linkCount; }
    long LinkCount() const { return linkCount; }
    void AppendTraverse(tTraverse* traverse) { traverses.emplace_back(traverse); }
    std::list<std::unique_ptr<tTraverse>>& Traverses() { return traverses; }
    void Dump(FILE* file) const;
    // Heights along level runs, then positions from the starting points in order of quality,
    // then the deferred coordinates where nothing better reached a point.
    void Derive();
    // The start and end of an observation's follow along its azimuth (tObservation::
    // DeriveAlongAzimuth), bound once for the network rather than twice for every observation.
    // Each follow sets the start before it reads it and reads the end only after the follow set it.
    tTolvarWorldCoord& FollowStart() { return followStart.Coordinate(); }
    tTolvarWorldCoord& FollowEnd() { return followEnd.Coordinate(); }
    // The follow's own coordinate on the start, and what the last start gave (see
    // tFollowStartFacts); both are worked out anew whenever the start or the system differs.
    tTolvarWorldCoord& FollowWork() { return followWork.Coordinate(); }
    tFollowStartFacts& FollowFacts() { return followFacts; }

private:
    void LevelPropagation();
    void PositionPropagation(int classOneAllowed);
    void StartFrom(tNode* node);

    std::set<tNode*> startingPoints;
    std::list<std::unique_ptr<tTraverse>> traverses;
    long linkCount = 0;
    tKeptWorldCoord followStart;
    tKeptWorldCoord followEnd;
    tKeptWorldCoord followWork;
    tFollowStartFacts followFacts;
};

}  // namespace Recompute

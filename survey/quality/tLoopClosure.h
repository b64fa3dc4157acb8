#pragma once
// The GPS loop closure check: a network of the project's GPS vectors between points, the search
// for every closed loop of a few vectors, and the closure of each choice of one vector per side of
// a loop (a combination), tested against the tolerances. The loops are handed to the report
// generator (tLoopClosureReportGenerator.h), which holds them, tests them and writes the report.
//
// Everything runs on the user-interface thread during one command; nothing is stored.
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class tReporterBase;
struct tVectorTbl;
struct tPointObsTbl;

namespace LoopClosure {

class tLoopLink;
class tLoopClosureReportGenerator;
struct tLoopClosureSettings;

constexpr double kNullReal = 1e308;
// "No limit" for the legs of a loop.
constexpr long kNoLegLimit = 2147483647L;

// One point of the network.
class tLoopNode {
public:
    explicit tLoopNode(long pointId) : pointId_(pointId) {}
    long PointId() const { return pointId_; }
    const tString& Name() const { return name_; }
    void SetName(const tString& name) { name_ = name; }
    bool Visited() const { return visited_; }
    void SetVisited(bool visited) { visited_ = visited; }
    // The links leaving the node, in creation order.
    const std::vector<tLoopLink*>& Links() const { return links_; }
    // Whether the node is in the network's node list (pruning takes it out).
    bool Listed() const { return listed_; }
    void SetListed(bool listed) { listed_ = listed; }
    // The node's link to that node, or none.
    tLoopLink* FindLink(const tLoopNode* to) const;
    void AddLink(tLoopLink* link) { links_.push_back(link); }
    // Removes every occurrence of the link.
    void RemoveLink(tLoopLink* link);

private:
    long pointId_;
    tString name_;
    bool visited_ = false;
    bool listed_ = true;
    std::vector<tLoopLink*> links_;
};

// An occupation (a Point Obs record) of a point.
class tLoopOccupation {
public:
    tLoopOccupation(tLoopNode* node, double startTime, long pointObsId)
        : node(node), startTime(startTime), pointObsId(pointObsId)
    {
    }
    // The one-line summary of the Point Obs record.
    tString Summary() const;

    tLoopNode* node;
    double startTime;
    long pointObsId;
    // Its place among the network's occupations, in the order they were met.
    long loadIndex = 0;
};

// One GPS vector (a Vector record) between two occupations.
class tLoopLeg {
public:
    // The one-line summaries of the Vector record and of its Point Obs Pair record.
    tString VectorSummary() const;
    tString BaselineSummary() const;
    // The length of the vector.
    double Length() const;
    // Whether the position of its from end is known.
    bool Positioned() const { return reference[0] != kNullReal; }

    long vectorId = 0;
    long baselineId = 0;
    tLoopNode* fromNode = nullptr;
    tLoopNode* toNode = nullptr;
    tLoopOccupation* fromOccupation = nullptr;
    tLoopOccupation* toOccupation = nullptr;
    long solutionId = 0;
    double startTime = kNullReal;
    // ECEF position of the vector's from end (null when neither end point has a stored position),
    // and its components from the from end to the to end.
    double reference[3] = {kNullReal, kNullReal, kNullReal};
    double components[3] = {kNullReal, kNullReal, kNullReal};
    tString solutionType;
    double ratio = kNullReal;
    double referenceVariance = kNullReal;
    double rms = kNullReal;
    bool active = true;
    // Its place in the network's legs.
    long loadIndex = 0;

private:
    mutable tString vectorSummary_;
    mutable bool summarised_ = false;
};

// One direction between two points; the two links of a pair of points hold the same legs.
class tLoopLink {
public:
    tLoopLink(tLoopNode* from, tLoopNode* to) : from(from), to(to) {}
    void AddLeg(tLoopLeg* leg) { legs.push_back(leg); }

    tLoopNode* from;
    tLoopNode* to;
    std::vector<tLoopLeg*> legs;
};

// The Point Obs Pair handles of a combination's vectors, in link order.
class tHandleList : public std::vector<tRecordHandle> {
public:
    virtual ~tHandleList() = default;
};

// One choice of one leg per link of a loop, with its misclosure.
struct tLoopCombination {
    tString description;
    double totalLength = 0;
    // The misclosure in north, east and up; only when the loop has a point with a stored position
    // (oriented), else zero and the misclosure is known in earth-centred X, Y and Z only.
    double dN = 0, dE = 0, dU = 0;
    bool oriented = true;
    double dX = 0, dY = 0, dZ = 0;
    double ppm = 0;
    bool passed = false;
    tHandleList handles;

    double Horizontal() const;
    // The length of the misclosure.
    double Length3D() const;
};

// The running statistic of one quantity over every tested combination.
class tClosureStatistic {
public:
    void Add(double value);
    // Each answers the null real 1e308 while nothing was added.
    double Best() const;
    double Worst() const;
    double Mean() const;
    double StdDev() const;
    long Count() const { return count_; }

private:
    double best_ = 1.7976931348623157e308;
    double worst_ = 0;
    long count_ = 0;
    double sum_ = 0;
    double sumOfSquares_ = 0;
};

// The settings of a run, the counts and statistics of every tested combination.
struct tLoopClosureSettings {
    tLoopClosureSettings(long maximumLegs, bool absolute, double horizontal, double vertical, double ppm,
                         bool activeOnly, bool selectionOnly);
    // Tests the combination: sets its flag, counts it and adds it to the statistics.
    void Test(tLoopCombination& combination);
    void WriteSummary(tReporterBase* reporter) const;

    long maximumLegs;
    bool absolute;
    double horizontalTolerance;
    double verticalTolerance;
    double ppmTolerance;
    bool activeOnly;
    bool selectionOnly;
    long passedCount = 0;
    long failedCount = 0;
    tClosureStatistic length;
    tClosureStatistic horizontal;
    tClosureStatistic vertical;
    tClosureStatistic ppm;
};

// How many failed combinations use each leg (or occupation). Entries keep the order in which their
// legs (occupations) were loaded, so that a report comes out the same from run to run.
template <class Key>
class tTally {
public:
    void Add(const Key* key);
    int Count(const Key* key) const;
    bool Empty() const { return counts_.empty(); }
    void Clear() { counts_.clear(); }
    // The entries, highest count first; equal counts in load order.
    std::vector<std::pair<const Key*, int>> Sorted(bool* cancelled = nullptr) const;

private:
    struct LoadOrder {
        bool operator()(const Key* a, const Key* b) const { return a->loadIndex < b->loadIndex; }
    };
    std::map<const Key*, int, LoadOrder> counts_;
};

class tLoopLeg;
class tLegTally : public tTally<tLoopLeg> {
public:
    void Write(tReporterBase* reporter) const;
};
class tOccupationTally : public tTally<tLoopOccupation> {
public:
    void Write(tReporterBase* reporter) const;
};

// One loop found, with every combination of its legs.
class tLoop {
public:
    // Enumerates the combinations (they are then complete).
    tLoop(long number, const std::vector<tLoopLink*>& path);

    void Test(tLoopClosureSettings& settings);
    void TallyFailed(tLegTally& legs, tOccupationTally& occupations) const;

    // The leg of each link that the combination uses.
    std::vector<tLoopLeg*> LegsOf(std::size_t combination) const;

    void WriteHeader(tReporterBase* reporter) const;
    void WriteObservations(tReporterBase* reporter) const;
    void WriteCombinations(tReporterBase* reporter, bool failed, bool passed) const;
    void WriteDetails(tReporterBase* reporter, bool failed, bool passed) const;
    void WriteLegDetails(tReporterBase* reporter, std::size_t combination) const;

    long number;
    std::vector<tLoopLink*> links;
    // The ECEF position of the start point that orients the last combination; it is carried from
    // the first point of the loop with a stored position. Null when no point has one.
    double reference[3] = {kNullReal, kNullReal, kNullReal};
    std::vector<tLoopCombination> combinations;
    long passed = 0;
    long failed = 0;

private:
    // The start point's position as far as the combination has found it.
    struct Start {
        double xyz[3];
        double latitude, longitude;
    };
    void Enumerate(std::size_t depth, const tString& description, double length, const double sum[3],
                   const tHandleList& handles, const Start* start);
    void WriteSelectLines(tReporterBase* reporter, const tLoopCombination& c) const;

};

// The loop network over the project's GPS vectors. It owns its nodes, links, legs and occupations.
class tNetwork {
public:
    tNetwork() = default;
    ~tNetwork();
    tNetwork(const tNetwork&) = delete;
    tNetwork& operator=(const tNetwork&) = delete;

    // Reads the vectors of the project (only those of the selected baselines with selectionOnly,
    // only baselines' active vectors with activeOnly).
    void Load(bool activeOnly, bool selectionOnly);
    // Takes out of the node list every node that cannot lie in a loop.
    void Prune();
    void LoadPointNames();
    void LoadSolutionInfo();
    long NodeCount() const { return static_cast<long>(nodeList_.size()); }

    // One vector row; false when it was left out.
    bool AddVector(const tVectorTbl& vector, bool activeOnly);

    const std::vector<tLoopNode*>& NodeList() const { return nodeList_; }
    const std::vector<tLoopLeg*>& Legs() const { return legs_; }
    const std::vector<tLoopLink*>& AllLinks() const { return links_; }
    tLoopNode* FindNode(long pointId) const;

private:
    tLoopNode* FindOrCreateNode(long pointId);
    tLoopLink* FindOrCreateLink(tLoopNode* from, tLoopNode* to);
    tLoopOccupation* FindOrCreateOccupation(tLoopNode* node, const tPointObsTbl& row);
    void RemoveNode(tLoopNode* node);
    void CollectSelectedBaselines(std::set<long>& ids) const;
    // The ECEF position of a point from its stored coordinates; false when it has none.
    bool PointPosition(long pointId, double xyz[3]);

    std::map<long, tLoopNode*> nodes_;
    std::map<long, tLoopOccupation*> occupations_;
    std::vector<tLoopLeg*> legs_;
    std::vector<tLoopLink*> links_;
    std::vector<tLoopNode*> nodeList_;
    std::map<long, std::vector<double>> positions_;
};

// The depth-first search for loops; each loop found goes to the generator.
class tLoopFinder {
public:
    explicit tLoopFinder(tLoopClosureReportGenerator* generator) : generator_(generator) {}
    // False when the user cancelled.
    bool FindLoops(tNetwork& network, long maximumLegs);

private:
    void SearchFrom(tLoopNode* start, long maximumLegs);
    void Extend(tLoopNode* node, tLoopNode* start, long remaining);

    std::vector<tLoopLink*> path_;
    tLoopClosureReportGenerator* generator_;
};

}  // namespace LoopClosure

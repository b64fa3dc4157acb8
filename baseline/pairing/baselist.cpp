#include "baseline/pairing/baselist.h"

#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "platform/com/ComBase.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <new>
#include <unordered_map>
#include <utility>

void tBaselineEntry::Turn()
{
    char file[sizeof fileA];
    std::copy(std::begin(fileA), std::end(fileA), file);
    std::copy(std::begin(fileB), std::end(fileB), fileA);
    std::copy(std::begin(file), std::end(file), fileB);
    std::swap(valueA, valueB);
    std::swap(occupationA, occupationB);
}

int ListRank(int h, int e)
{
    const int a = (h >= 0 && h <= 3) ? 4 - h : 0;
    const int b = (e >= 0 && e <= 3) ? 4 - e : 0;
    return 5 * a + b;
}

int EngineRank(int h, int e)
{
    static const int kHorizontal[4] = {240, 200, 160, 120};
    static const int kElevation[4] = {8, 6, 4, 2};
    if (h < 0 || h > 3) return 0;
    return kHorizontal[h] + ((e >= 0 && e <= 3) ? kElevation[e] : 0);
}

int ListRank(const tZorPointTbl& point) { return ListRank(point.HorizontalQuality, point.ElevationQuality); }
int EngineRank(const tZorPointTbl& point) { return EngineRank(point.HorizontalQuality, point.ElevationQuality); }
int ListRank(const tZorPointRS& points) { return ListRank(*static_cast<const tZorPointTbl*>(points.Row())); }
int EngineRank(const tZorPointRS& points) { return EngineRank(*static_cast<const tZorPointTbl*>(points.Row())); }

void tBaselineList::OrderBaselines()
{
    tPointObsRS occupations;
    tZorPointRS points;
    bool open = false;
    try {
        occupations.Open(nullptr, 3, 3, 512);
        points.Open(nullptr, 3, 3, 512);
        open = true;
    } catch (const _com_error&) {
    }
    OrderBaselines([&](std::int32_t id) {
        if (!open || occupations.SeekByHandle(id) != 1) return 0;
        const auto* occupation = static_cast<const tPointObsTbl*>(occupations.Row());
        if (points.SeekByHandle(occupation->PointID) != 1) return 0;
        return ListRank(points);
    });
    if (open) {
        occupations.Close();
        points.Close();
    }
}

void tBaselineList::OrderBaselines(const tRankOf& rankOf)
{
    const int n = Count();
    if (n == 0) return;

    // The root: the best-ranked end, end A before end B, earlier entries before later ones; end B
    // only of an entry that may be turned.
    int bestEntry = 0;
    bool bestIsB = false;
    int bestRank = 0;
    for (int i = 0; i < n; ++i) {
        const tBaselineEntry& e = entries_[static_cast<std::size_t>(i)];
        const int rankA = rankOf(e.occupationA);
        if (i == 0 || rankA > bestRank) {
            bestEntry = i;
            bestIsB = false;
            bestRank = rankA;
        }
        if (e.lock == 0) {
            const int rankB = rankOf(e.occupationB);
            if (rankB > bestRank) {
                bestEntry = i;
                bestIsB = true;
                bestRank = rankB;
            }
        }
    }
    if (bestIsB) entries_[static_cast<std::size_t>(bestEntry)].Turn();
    std::swap(entries_[0], entries_[static_cast<std::size_t>(bestEntry)]);
    try {
        OrderFromRoot();
    } catch (const std::bad_alloc&) {
        // Without room for the walk the list keeps the order it has, root first.
    }
}

void tBaselineList::OrderFromRoot()
{
    const int n = Count();

    // The graph: one node per occupation in first-seen order, every end A's items first, then
    // every end B's. An item's code is the entry's index from its end A and the negated index
    // from its end B (entry 0's code is 0 both ways; it is always emitted first and forward).
    struct Item {
        std::int32_t far;
        std::int32_t code;
    };
    std::vector<std::int32_t> nodeIDs;
    std::vector<std::vector<Item>> adjacency;
    std::unordered_map<std::int32_t, int> nodeOf;
    nodeIDs.reserve(static_cast<std::size_t>(n));
    nodeOf.reserve(static_cast<std::size_t>(2 * n));
    const auto node = [&](std::int32_t id) {
        const auto [it, added] = nodeOf.try_emplace(id, static_cast<int>(nodeIDs.size()));
        if (added) {
            nodeIDs.push_back(id);
            adjacency.emplace_back();
        }
        return it->second;
    };
    for (int i = 0; i < n; ++i) {
        const tBaselineEntry& e = entries_[static_cast<std::size_t>(i)];
        adjacency[static_cast<std::size_t>(node(e.occupationA))].push_back(Item{e.occupationB, i});
    }
    for (int j = 0; j < n; ++j) {
        const tBaselineEntry& e = entries_[static_cast<std::size_t>(j)];
        adjacency[static_cast<std::size_t>(node(e.occupationB))].push_back(Item{e.occupationA, -j});
    }

    // The walk: breadth first from every unseen node in creation order. A baseline is emitted
    // from whichever end is visited first.
    constexpr int kUnseen = -1;
    constexpr int kQueued = -2;
    std::vector<int> mark(nodeIDs.size(), kUnseen);
    std::vector<std::int32_t> output;
    output.reserve(static_cast<std::size_t>(n));
    std::vector<char> emitted(static_cast<std::size_t>(n), 0);
    int visit = -1;
    std::deque<int> queue;
    for (std::size_t start = 0; start < nodeIDs.size(); ++start) {
        if (mark[start] != kUnseen) continue;
        queue.push_back(static_cast<int>(start));
        while (!queue.empty()) {
            const int current = queue.front();
            queue.pop_front();
            mark[static_cast<std::size_t>(current)] = ++visit;
            for (const Item& item : adjacency[static_cast<std::size_t>(current)]) {
                const int far = nodeOf.at(item.far);
                const int index = std::abs(item.code);
                // A baseline whose two ends are one occupation has both its items here: it is
                // emitted once, forward.
                if (far == current) {
                    if (!emitted[static_cast<std::size_t>(index)]) {
                        emitted[static_cast<std::size_t>(index)] = 1;
                        output.push_back(index);
                    }
                    continue;
                }
                if (mark[static_cast<std::size_t>(far)] < 0) {
                    emitted[static_cast<std::size_t>(index)] = 1;
                    output.push_back(item.code);
                }
                if (mark[static_cast<std::size_t>(far)] == kUnseen) {
                    queue.push_back(far);
                    mark[static_cast<std::size_t>(far)] = kQueued;
                }
            }
        }
    }

    // The new order: the entry of each emitted code in turn, turned when emitted from its end B
    // unless locked.
    std::vector<tBaselineEntry> ordered;
    ordered.reserve(static_cast<std::size_t>(n));
    for (const std::int32_t code : output) {
        tBaselineEntry entry = entries_[static_cast<std::size_t>(std::abs(code))];
        if (code < 0 && entry.lock == 0) entry.Turn();
        ordered.push_back(entry);
    }
    if (ordered.size() != entries_.size()) return;  // cannot happen: every entry is emitted once
    entries_.swap(ordered);
}

int tBaselineList::FindByPairID(std::int32_t pairID) const
{
    if (pairID < 0) return -1;
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<std::size_t>(i)].pairID == pairID) return i;
    return -1;
}

int tBaselineList::FindByEnds(std::int32_t a, std::int32_t b, int& reversed) const
{
    reversed = 0;
    if (a < 0 || b < 0) return -1;
    for (int i = 0; i < Count(); ++i) {
        const tBaselineEntry& e = entries_[static_cast<std::size_t>(i)];
        if (e.occupationA == a && e.occupationB == b) {
            reversed = 0;
            return i;
        }
        if (e.occupationA == b && e.occupationB == a) {
            reversed = 1;
            return i;
        }
    }
    return -1;
}

bool tBaselineList::HasKinematicBaselineAt(std::int32_t id) const
{
    if (id < 0) return false;
    for (const tBaselineEntry& e : entries_)
        if ((e.type == 3 || e.type == 4) && (e.occupationA == id || e.occupationB == id)) return true;
    return false;
}

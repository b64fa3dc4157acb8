// The baselines a pick of their drawn line selects.
#include "baseline/shell/tBaselinePicks.h"

#include "baseline/shell/tFerrixSubSystem.h"
#include "cad/layers/tObservationLinework.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tProjCfg.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace baseline_picks {

constexpr long kLine = 25, kPair = 52, kVector = 65;

// Every row of a query as whole numbers, read forward only.
void ForEachRow(KodrinDatabase& db, const char* sql, int columns, const std::function<void(const std::vector<long>&)>& visit)
{
    constexpr long kForwardOnlyCursor = 0, kReadOnlyLock = 1, kText = 512;
    KodrinRecordset rs = db.OpenRecordset(tString(sql), kForwardOnlyCursor, kReadOnlyLock, kText);
    std::vector<long> values(static_cast<std::size_t>(columns));
    for (; !rs.GetEOF(); rs.MoveNext()) {
        for (int i = 0; i < columns; ++i) values[static_cast<std::size_t>(i)] = rs.GetLongField(i);
        visit(values);
    }
    rs.Close();
}

std::pair<long, long> Ends(long a, long b) { return {std::min(a, b), std::max(a, b)}; }

class Handler : public tSelectionHandler {
public:
    void RemoveUnselectable(tSelectionSet&) override {}
    void AddAssociatedRecords(tSelectionSet& set) override { AddPickedBaselines(set); }
};

Handler& TheHandler()
{
    static Handler handler;
    return handler;
}

}  // namespace baseline_picks

void AddPickedBaselines(tSelectionSet& set)
{
    using namespace baseline_picks;
    std::set<long> lines;
    for (int i = 0; i < set.GetSize(); ++i)
        if (set.GetAt(i).TableType() == static_cast<tTableType>(kLine)) lines.insert(set.GetAt(i).recordID);
    if (lines.empty()) return;
    KodrinClient* client = tFerrixSubSystem::Client();
    KodrinDatabase* db = client ? client->Database() : nullptr;
    if (!db) return;
    // Only the lines of the observation line work stand for observations.
    tString name;
    if (!tProjCfg::Get(tString(tObservationLineworkBuilder::kSection), tString(tObservationLineworkBuilder::kSelectionSetKey), name) ||
        name.IsEmpty())
        return;
    tSelectionSet linework;
    linework.LoadFromDatabase(tSelectionSet::ID(name));
    std::set<long> drawn;
    for (int i = 0; i < linework.GetSize(); ++i)
        if (linework.GetAt(i).TableType() == static_cast<tTableType>(kLine) && lines.count(linework.GetAt(i).recordID))
            drawn.insert(linework.GetAt(i).recordID);
    if (drawn.empty()) return;
    std::set<std::pair<long, long>> joined;
    ForEachRow(*db, "SELECT [Line ID], [StartPointID], [EndPointID] FROM [Line]", 3, [&](const std::vector<long>& v) {
        if (drawn.count(v[0])) joined.insert(Ends(v[1], v[2]));
    });
    std::vector<std::pair<long, long>> picked;  // pair, vector
    ForEachRow(*db,
               "SELECT v.[VectorID], v.[PointObsPairID], a.[PointID], b.[PointID] FROM ((([Vector] AS v INNER JOIN "
               "[Point Obs Pair] AS p ON p.[PointObsPairID] = v.[PointObsPairID]) INNER JOIN [Point Obs] AS a ON "
               "a.[PointObservationID] = p.[PtObsID1]) INNER JOIN [Point Obs] AS b ON b.[PointObservationID] = p.[PtObsID2]) "
               "ORDER BY v.[VectorID]",
               4, [&](const std::vector<long>& v) {
                   if (joined.count(Ends(v[2], v[3]))) picked.emplace_back(v[1], v[0]);
               });
    for (const auto& [pair, vector] : picked) {
        const tRecordHandle records[2] = {tRecordHandle(static_cast<tTableType>(kPair), pair),
                                          tRecordHandle(static_cast<tTableType>(kVector), vector)};
        for (const tRecordHandle& record : records) {
            bool held = false;
            for (int i = 0; i < set.GetSize() && !held; ++i)
                held = set.GetAt(i).TableType() == record.TableType() && set.GetAt(i).recordID == record.recordID;
            if (!held) set.Append(record.TableType(), record.recordID);
        }
    }
}

void InstallBaselinePicks() { tSelectionSet::SetSelectionHandler(&baseline_picks::TheHandler()); }

void RemoveBaselinePicks()
{
    if (tSelectionSet::SelectionHandler() == &baseline_picks::TheHandler()) tSelectionSet::SetSelectionHandler(nullptr);
}

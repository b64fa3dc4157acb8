#include "cad/layers/tObservationLinework.h"

#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

namespace cad_linework {

constexpr int kLine = 25;
constexpr int kTerrestrialObservation = 63;
constexpr int kReducedObservation = 54;
constexpr int kLaserObservation = 45;
constexpr int kVector = 65;
constexpr int kRTKVector = 2;       // tVectorTbl::ProcessorType
constexpr int kVectorNoLine = 5;    // tVectorTbl::SolutionQuality

KodrinDatabase* Database()
{
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr;
    return client ? client->Database() : nullptr;
}

// Every row of a query, in its order, as whole numbers.
template <size_t N>
void ForEachRow(const char* sql, const std::function<void(const long (&)[N])>& visit)
{
    KodrinDatabase* db = Database();
    if (!db)
        return;
    // Read once from start to end: forward only and read only, each row from the running statement.
    constexpr long kForwardOnlyCursor = 0, kReadOnlyLock = 1, kTableDirect = 512;
    KodrinRecordset rs = db->OpenRecordset(tString(sql), kForwardOnlyCursor, kReadOnlyLock, kTableDirect);
    long values[N];
    for (; !rs.GetEOF(); rs.MoveNext()) {
        for (size_t i = 0; i < N; ++i)
            values[i] = rs.GetLongField(static_cast<long>(i));
        visit(values);
    }
    rs.Close();
}

// id -> value of a two-column query.
std::unordered_map<long, long> Lookup(const char* sql)
{
    std::unordered_map<long, long> map;
    ForEachRow<2>(sql, [&](const long (&v)[2]) { map.emplace(v[0], v[1]); });
    return map;
}

long Find(const std::unordered_map<long, long>& map, long id)
{
    const auto it = map.find(id);
    return it == map.end() ? 0 : it->second;
}

} // namespace cad_linework

std::vector<tSurveyDataLayerKind> tSurveyDataLayerKind::Table()
{
    std::vector<tSurveyDataLayerKind> table;
    const struct {
        std::int32_t kind;
        unsigned caption;
        const char* key;
    } rows[] = {{1, 50059, "RTKVectors"}, {2, 50060, "PPVectors"}, {3, 50061, "TerrObs"}};
    for (const auto& r : rows) {
        tSurveyDataLayerKind entry;
        entry.kind = r.kind;
        entry.caption = tString(LoadStr(r.caption));
        entry.key = tString(r.key);
        table.push_back(entry);
    }
    table.push_back(tSurveyDataLayerKind{});
    return table;
}

tObservationLineworkBuilder::tObservationLineworkBuilder() : kinds_(tSurveyDataLayerKind::Table()) {}

tObservationLineworkBuilder::~tObservationLineworkBuilder()
{
    lineWriter_.reset();
    delete lines_;
    delete progress_;
}

tString tObservationLineworkBuilder::LayerKey(const tString& kindKey)
{
    tString key;
    key.Format("%s Layer ID", kindKey.GetString());
    return key;
}

long tObservationLineworkBuilder::RegenerateAsShown()
{
    for (tSurveyDataLayerKind& k : kinds_) {
        if (k.kind == -1)
            break;
        long layer = kDefaultLayer;
        if (!tProjCfg::Get(tString(kSection), LayerKey(k.key), layer))
            layer = kDefaultLayer;
        k.layerID = static_cast<std::int32_t>(layer);
    }
    return Regenerate(0);
}

long tObservationLineworkBuilder::Regenerate(int checkSettings)
{
    // 1. The previous line work goes first, also when the settings stop the regeneration.
    tString previous;
    if (tProjCfg::Get(tString(kSection), tString(kSelectionSetKey), previous)) {
        auto old = std::make_unique<tSelectionSet>();
        old->LoadFromDatabase(tSelectionSet::ID(previous));
        old->DeleteEntities(0, nullptr);
        old.reset();
        tSelectionSet::DeleteFromDatabase(previous);
    }
    // 2. The layer of each kind.
    if (checkSettings)
        for (tSurveyDataLayerKind& k : kinds_) {
            if (k.kind == -1)
                break;
            long layer = 0;
            if (!tProjCfg::Get(tString(kSection), LayerKey(k.key), layer))
                return 0;
            k.layerID = static_cast<std::int32_t>(layer);
        }
    // 3. The progress total, once, from the record counts.
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    long total = 0;
    if (query)
        for (int type : {cad_linework::kTerrestrialObservation, cad_linework::kReducedObservation, cad_linework::kLaserObservation,
                         cad_linework::kVector})
            total += query->RecordCount(static_cast<tTableType>(type));
    progress_ = new tProgressBar(tString(LoadStr(kProgressTitle)), total, tDuration(-1.0), 0, tString(LoadStr(kProgressText)));
    progress_->ShowProgress();
    counter_ = 1;
    lines_ = new tSelectionSet;
    lineTable_ = tTableQuery::TableIDFromTableType(static_cast<tTableType>(cad_linework::kLine));
    lineWriter_ = std::make_unique<tAccessTable>(ttLine);
    // 4, 5. The kinds in order, then the vectors.
    std::int32_t rtk = 0, pp = 0;
    for (const tSurveyDataLayerKind& k : kinds_) {
        if (k.kind == -1)
            break;
        if (k.layerID == 0)
            continue;
        if (k.kind == 1)
            rtk = k.layerID;
        else if (k.kind == 2)
            pp = k.layerID;
        else if (k.kind == 3)
            TerrestrialPass(k.layerID);
    }
    VectorPass(rtk, pp);
    // 6. The new lines stored under a name of their own.
    lineWriter_.reset();
    progress_->ZoomToCompletion();
    progress_->KillProgress();
    delete progress_;
    progress_ = nullptr;
    const tString name = tSelectionSet::NonDuplicateName(tString(kSetName));
    lines_->SaveToDatabase(tSelectionSet::ID(name), 1);
    delete lines_;
    lines_ = nullptr;
    tProjCfg::Put(tString(kSection), tString(kSelectionSetKey), name);
    return count_;
}

void tObservationLineworkBuilder::Step()
{
    if (progress_)
        progress_->CountComplete(counter_);
    ++counter_;
}

void tObservationLineworkBuilder::TerrestrialPass(std::int32_t layer)
{
    // The set-ups' points (tTerrestrialSetupTbl::PointID).
    const std::unordered_map<long, long> setups = cad_linework::Lookup("SELECT [TerrestrialSetupID], [PointID] FROM [Terrestrial Setup]");
    // tTerrestrialObservationTbl: TerrestrialSetupID, TargetSetupID, ObservationStatus (the
    // exclusion flag after Quality).
    cad_linework::ForEachRow<3>(
        "SELECT [TerrestrialSetupID], [TargetSetupID], [ObservationStatus] FROM [Terrestrial Observation] ORDER BY [TerrestrialObservationID]",
        [&](const long (&v)[3]) {
            if (v[2] == 0) {
                const long station = cad_linework::Find(setups, v[0]), target = cad_linework::Find(setups, v[1]);
                if (station && target)
                    AddLine(station, target, layer);
            }
            Step();
        });
    // tReducedObservationTbl: FromPointID, ToPointID, ObservationStatus.
    cad_linework::ForEachRow<3>("SELECT [FromPointID], [ToPointID], [ObservationStatus] FROM [Reduced Observation] ORDER BY [ReducedObservationID]",
                                [&](const long (&v)[3]) {
                                    if (v[2] == 0 && v[0] && v[1])
                                        AddLine(v[0], v[1], layer);
                                    Step();
                                });
    // tLaserObservationTbl: InstrumentSetupID, TargetSetupID, ObservationStatus.
    cad_linework::ForEachRow<3>(
        "SELECT [InstrumentSetupID], [TargetSetupID], [ObservationStatus] FROM [Laser Observation] ORDER BY [LaserObservationID]",
        [&](const long (&v)[3]) {
            if (v[2] == 0) {
                const long station = cad_linework::Find(setups, v[0]), target = cad_linework::Find(setups, v[1]);
                if (station && target)
                    AddLine(station, target, layer);
            }
            Step();
        });
}

void tObservationLineworkBuilder::VectorPass(std::int32_t rtkLayer, std::int32_t ppLayer)
{
    // tPointObsTbl::PointID; tPointObsPairTbl: PtObsID1, PtObsID2, ObservationStatus.
    const std::unordered_map<long, long> pointObs = cad_linework::Lookup("SELECT [PointObservationID], [PointID] FROM [Point Obs]");
    struct Pair {
        long first, second, excluded;
    };
    std::unordered_map<long, Pair> pairs;
    cad_linework::ForEachRow<4>("SELECT [PointObsPairID], [PtObsID1], [PtObsID2], [ObservationStatus] FROM [Point Obs Pair]",
                                [&](const long (&v)[4]) { pairs.emplace(v[0], Pair{v[1], v[2], v[3]}); });
    // tVectorTbl: PointObsPairID, ProcessorType (2: RTK), SolutionQuality (5: no line).
    cad_linework::ForEachRow<3>("SELECT [PointObsPairID], [ProcessorType], [SolutionQuality] FROM [Vector] ORDER BY [VectorID]",
                                [&](const long (&v)[3]) {
                                    const std::int32_t layer = v[1] == cad_linework::kRTKVector ? rtkLayer : ppLayer;
                                    if (v[2] != cad_linework::kVectorNoLine && layer != 0) {
                                        const auto pair = pairs.find(v[0]);
                                        if (pair != pairs.end() && pair->second.excluded == 0) {
                                            const long p = cad_linework::Find(pointObs, pair->second.first);
                                            const long q = cad_linework::Find(pointObs, pair->second.second);
                                            if (p && q)
                                                AddLine(p, q, layer);
                                        }
                                    }
                                    Step();
                                });
}

void tObservationLineworkBuilder::AddLine(long p, long q, std::int32_t layer)
{
    const auto key = std::make_tuple(std::min(p, q), std::max(p, q), layer);
    if (!written_.insert(key).second)
        return;
    if (!lineWriter_)
        return;
    tLineTbl row{};
    row.StartPointID = static_cast<std::int32_t>(std::get<0>(key));
    row.EndPointID = static_cast<std::int32_t>(std::get<1>(key));
    row.LayerID = layer;
    row.LineStyleID = 0;
    const long id = lineWriter_->Append(&row);
    if (id <= 0)
        return;
    ++count_;
    if (lines_)
        lines_->Append(static_cast<tTableType>(cad_linework::kLine), id);
}

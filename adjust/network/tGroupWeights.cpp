// The user weights of the three categories in the engine: the global scalar of a category, the
// scalars of its variance component groups, and the engine's computed scalars taken over.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tObservationList.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"

#include <cstring>
#include <vector>

namespace group_weights {

constexpr std::size_t kStrategy = 0;
constexpr std::size_t kKind = 4;
constexpr std::size_t kComputedScalar = 8;
constexpr std::size_t kUserScalar = 16;
constexpr std::size_t kGroupScalar = 72;
constexpr std::size_t kArray = 32;
constexpr std::size_t kArrayCount = 100;
constexpr unsigned char kLeftOut = 0x10 | 0x20;
constexpr std::size_t kRecordSize = 104;

double OrOne(double value) { return IsNullDouble(value) ? 1.0 : value; }

}  // namespace group_weights

double tGroupWeights::Clamp(double scalar)
{
    if (IsNullDouble(scalar)) return scalar;
    if (scalar < 0.01) return 0.01;
    if (scalar > 10000.0) return 10000.0;
    return scalar;
}

void tGroupWeights::SetGlobalScalar(void* record104, const tAdjustUserWeights& weights)
{
    keltor_layout::WriteDouble(static_cast<unsigned char*>(record104), group_weights::kUserScalar,
                               group_weights::OrOne(weights.GlobalWeight()));
}

void tGroupWeights::PushUserScalars(int category, tAdjustUserWeights& weights)
{
    tAdjustNetwork* network = Network();
    if (!network) return;
    tVarianceComponentGroupList& groups = network->VarianceGroupsAsTheyAre();
    tVCGroupView view;
    for (bool more = groups.FirstEngineGroup(view, category, false); more; more = groups.NextEngineGroup(view, false))
        KeltorNetworkCalls().SetVarianceComponentGroupUDWeightsScalar(network->Handle(), view.key.engineGroup,
                                                                      group_weights::OrOne(weights.Weight(view.key)));
}

void tGroupWeights::SetStrategyScalar(int category, const tAdjustWeightingEntry& entry, double scalar)
{
    tAdjustNetwork* network = Network();
    if (!network) return;
    unsigned char record[group_weights::kRecordSize] = {};
    if (network->GetWeightingStrategy(1, category, record) != 0) return;
    keltor_layout::WriteDouble(record, group_weights::kUserScalar, group_weights::OrOne(scalar));
    keltor_layout::WriteInt(record, group_weights::kStrategy, entry.strategy);
    keltor_layout::WriteInt(record, group_weights::kKind, tAdjustNetwork::EffectiveKind(entry));
    network->SetWeightingStrategy(category, record);
}

double tGroupWeights::GroupScalar(tAdjustUserWeights& weights, const tVCGroupKey& key, int strategy, int kind)
{
    tAdjustNetwork* network = Network();
    if (!network || strategy != 3) return 1.0;
    unsigned char record[group_weights::kRecordSize] = {};
    if (!KeltorNetworkCalls().GetVarianceComponentGroupInfo(network->Handle(), key.engineGroup, 1, record)) return 1.0;
    if (kind == 2 || kind == 4) return Clamp(keltor_layout::ReadDouble(record, group_weights::kGroupScalar));
    if (kind == 3) return weights.Weight(key);
    return 1.0;
}

void tGroupWeights::TakeComputedScalars(tAdjustUserWeights& weights, int category, int strategy, int& kind)
{
    tAdjustNetwork* network = Network();
    if (!network || kind != 2) return;
    unsigned char record[group_weights::kRecordSize] = {};
    if (network->GetWeightingStrategy(2, category, record) != 0) return;
    if (strategy == 1) {
        weights.SetGlobalWeight(Clamp(keltor_layout::ReadDouble(record, group_weights::kComputedScalar)));
        kind = 3;
    } else if (strategy == 3) {
        kind = 3;
        tVarianceComponentGroupList& groups = network->VarianceGroupsAsTheyAre();
        tVCGroupView view;
        for (bool more = groups.FirstEngineGroup(view, category, false); more; more = groups.NextEngineGroup(view, false)) {
            unsigned char group[group_weights::kRecordSize] = {};
            if (KeltorNetworkCalls().GetVarianceComponentGroupInfo(network->Handle(), view.key.engineGroup, 2, group))
                weights.SetWeight(view.key, Clamp(keltor_layout::ReadDouble(group, group_weights::kGroupScalar)));
        }
    }
}

void tGroupWeights::ApplyScalars(tObservationList& list, double userScalar, int category, int strategy, int kind)
{
    using namespace group_weights;
    tAdjustNetwork* network = Network();
    if (!network) return;
    unsigned char record[kRecordSize] = {};
    if (network->GetWeightingStrategy(1, category, record) != 0) return;
    double scalar = kNullDouble;
    if (strategy == 3) return;
    if (strategy == 1) {
        if (kind == 1)
            scalar = 1.0;
        else if (kind == 3)
            scalar = Clamp(userScalar);
        else if (kind == 2 || kind == 4)
            scalar = Clamp(keltor_layout::ReadDouble(record, kComputedScalar));
    }
    const std::int32_t count = std::max<std::int32_t>(0, keltor_layout::ReadInt(record, kArrayCount));
    std::vector<double> values(static_cast<std::size_t>(count), 0.0);
    bool haveValues = false;
    const bool perObservation = strategy == 2 && kind == 2;
    if (perObservation) {
        double* address = values.data();
        std::memcpy(record + kArray, &address, sizeof address);
        haveValues = KeltorNetworkCalls().GetWeightingStrategy(network->Handle(), category, 1, record) == 0;
    }
    tNetObservations& observations = network->ObservationsAsTheyAre();
    std::size_t next = 0;
    bool anyNonZero = false;
    tObservationListRow row;
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.Get(i, row) || row.groupKind != category || !row.enabled) continue;
        if (strategy == 2) {
            if (kind == 1) {
                row.scalar = 1.0;
            } else if (kind == 2) {
                // The engine's array has no place for an observation it left out.
                tObservationLink link;
                const tRecordHandle key = row.groupKind == 0 ? row.first : row.second;
                KT_ObservationInfo info{};
                if (observations.FindLink(key, link) && link.handles[0] != 0 &&
                    KeltorNetworkCalls().GetObservationInfoByHandle(network->Handle(), link.handles[0], &info) == 0 &&
                    (info.status & kLeftOut))
                    continue;
                if (haveValues && next + 3 <= values.size()) {
                    row.scalar = values[next];
                    anyNonZero = anyNonZero || values[next] != 0.0 || values[next + 1] != 0.0 || values[next + 2] != 0.0;
                    next += 3;
                } else {
                    row.scalar = kNullDouble;
                }
            } else if (kind == 3) {
                row.scalar = scalar;
            } else {
                continue;
            }
        } else {
            row.scalar = scalar;
        }
        list.Set(i, row);
    }
    if (perObservation && !anyNonZero)
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i, row) && row.groupKind == category) {
                row.scalar = 1.0;
                list.Set(i, row);
            }
}

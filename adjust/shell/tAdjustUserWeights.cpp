/*
 * Holds a global weight and a cache of group weights for one category, backed by a project
 * configuration section named after the category index. Load reads only the global weight; Weight
 * fetches a group's weight when first asked and caches it if found. SetWeight changes the cache
 * alone, and Save writes the global weight and the filled slots. ForgetGroup works directly on the
 * configuration.
 */
#include "adjust/shell/tAdjustUserWeights.h"

#include "engine/base/tValueTypes.h"
#include "engine/settings/tProjCfg.h"

#include <cstdio>
#include <vector>

tAdjustUserWeights::Node::Node()
{
    // A default key marks a slot as unset; Weight and Save recognise this through IsNew, not
    // through the null weight.
    for (Slot& slot : slots) slot = Slot{kNullDouble, tVCGroupKey()};
}

tString tAdjustUserWeights::Section(int index)
{
    char section[64];
    std::snprintf(section, sizeof section, "Adjustment User Weights %i", index);
    return tString(section);
}

void tAdjustUserWeights::Reset(int index)
{
    global_ = 1.0;
    index_ = index;
    groups_.Clear();
}

void tAdjustUserWeights::Load()
{
    // Resetting first means that a project without a stored value ends up with 1.0 and an empty
    // cache.
    Reset(index_);
    double value = 1.0;
    if (!tProjCfg::Get(Section(index_), tString("Global"), value)) return;
    // Out-of-range values are clamped, not rejected: 0 becomes 0.01 and 20000 becomes 10000.
    if (value < 0.01) value = 0.01;
    if (value > 10000.0) value = 10000.0;
    global_ = value;
}

void tAdjustUserWeights::Save() const
{
    const tString section = Section(index_);
    tProjCfg::Put(section, tString("Global"), global_);
    groups_.ForEach([&section](std::int32_t, const Node& node) {
        for (const Slot& slot : node.slots) {
            // A node is created with all six slots, though perhaps only one was set; the unset
            // ones must not be stored.
            if (slot.key.IsNew()) continue;
            tProjCfg::Put(section, tString(("VCGID" + slot.key.KeyText()).c_str()), slot.weight);
        }
    });
}

double tAdjustUserWeights::Weight(const tVCGroupKey& key)
{
    // The kind indexes a six-element array, so this test must come before any slot access.
    if (key.kind < 0 || key.kind > 5) return 1.0;
    if (const Node* node = groups_.Find(key.id)) {
        const Slot& slot = node->slots[key.kind];
        if (!slot.key.IsNew()) return slot.weight;
    }
    double value = 1.0;
    if (!tProjCfg::Get(Section(index_), tString(("VCGID" + key.KeyText()).c_str()), value)) return 1.0;
    // From here on the stored value counts as cached, so a later Save writes it again.
    SetWeight(key, value);
    return value;
}

void tAdjustUserWeights::SetWeight(const tVCGroupKey& key, double weight)
{
    if (key.kind < 0 || key.kind > 5) return;
    Node* node = groups_.Find(key.id);
    if (!node) node = &groups_.Insert(key.id, Node());
    node->slots[key.kind] = Slot{weight, key};
}

void tAdjustUserWeights::ForgetGroup(int groupID, int index)
{
    const tString section = Section(index);
    for (int kind = 0; kind < 6; ++kind)
        tProjCfg::Delete(section, tString(("VCGID" + tVCGroupKey(groupID, kind).KeyText()).c_str()));
}

bool tAdjustUserWeights::operator==(const tAdjustUserWeights& other) const
{
    // Equal counts are required before the pairwise loop below, which indexes both vectors with
    // the same i.
    if (index_ != other.index_ || global_ != other.global_ || groups_.Count() != other.groups_.Count()) return false;
    std::vector<std::pair<std::int32_t, const Node*>> mine, theirs;
    groups_.ForEach([&mine](std::int32_t id, const Node& node) { mine.emplace_back(id, &node); });
    other.groups_.ForEach([&theirs](std::int32_t id, const Node& node) { theirs.emplace_back(id, &node); });
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].first != theirs[i].first) return false;
        for (int k = 0; k < 6; ++k)
            if (mine[i].second->slots[k].weight != theirs[i].second->slots[k].weight) return false;
    }
    return true;
}

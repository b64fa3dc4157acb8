#pragma once
// The user weights of one observation category, kept in the project configuration: the weight of
// the whole category and, read lazily and cached, the weights of single variance component groups
// (six component kinds each).
#include "adjust/network/tVCGroupKey.h"
#include "adjust/shell/tSkipList2.h"
#include "engine/base/tString.h"

class tAdjustUserWeights {
public:
    tAdjustUserWeights() { Reset(0); }

    // Global weight 1.0, the given category, no cached group weights.
    void Reset(int index);
    // Reset with the own category, then the global weight, brought into 0.01 to 10000.
    void Load();
    void Save() const;

    double GlobalWeight() const { return global_; }
    void SetGlobalWeight(double weight) { global_ = weight; }
    int Index() const { return index_; }

    // The cached weight of the key; else the stored one (then cached); else 1.0, caching nothing.
    double Weight(const tVCGroupKey& key);
    // Caches the weight; nothing is written until Save.
    void SetWeight(const tVCGroupKey& key, double weight);
    // Deletes the stored weights of a group's six component kinds; the cache is not touched.
    static void ForgetGroup(int groupID, int index);
    int CachedGroups() const { return groups_.Count(); }

    // Same category, global weight and, group by group, the same weights (keys are not compared).
    bool operator==(const tAdjustUserWeights& other) const;

    static tString Section(int index);

private:
    struct Slot {
        double weight;
        tVCGroupKey key;
    };
    struct Node {
        Slot slots[6];
        Node();
    };
    double global_ = 1.0;
    int index_ = 0;
    tSkipList2<std::int32_t, Node> groups_;
};

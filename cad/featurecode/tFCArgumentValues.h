#pragma once
// The values a matched code word carries after it in a record's code text: ten numeric slots
// and ten text slots for one attempt to match one procedure.
#include "engine/base/tString.h"

#include <utility>
#include <vector>

class tFCArgumentValues {
public:
    static constexpr double kNull = 1e308;
    enum tKind : int { akNumber = 0, akWord = 1, akRest = 2 };
    // The arguments a code condition expects: pairs of kind and slot.
    using tExpected = std::vector<std::pair<int, int>>;

    tFCArgumentValues();
    void SetReal(int slot, double value) { reals_[slot] = value; }
    void SetText(int slot, tString text) { texts_[slot] = std::move(text); }
    int GetReal(int slot, double& out) const;
    int GetText(int slot, tString& out) const;
    bool HasReal(int slot) const { return reals_[slot] != kNull; }
    bool HasText(int slot) const { return !texts_[slot].IsEmpty(); }

    // Reads the first expected argument that the code text offers at the position into its slot;
    // 1 when a slot was filled. The position moves past what was read, also when it answers 0.
    int ParseArgument(const tExpected& expected, const tString& text, unsigned& position);

private:
    double reals_[10];
    tString texts_[10];
};

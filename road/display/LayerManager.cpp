/*
 * Keeps the flag bytes of layers and layer sets in step and hands out set numbers for combinations
 * of layers. A change to one layer goes through UpdateLayerFlags, which writes its byte,
 * recomputes the sets from their members and, when asked to redraw, raises one display event or a
 * full redraw. SetUserLayerFlags and PopLayerFlags write many layer bytes directly, then call it
 * with layer 0 to bring the sets in line. The sorted current layer list mirrors the lfCurrent
 * bits, so RebuildCurrentLayers must follow such bulk writes; it also drops the cached set
 * numbers. Layers and sets count from 1.
 */
#include "road/display/LayerManager.h"

#include "road/display/Mapdisp.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>

namespace {

struct TLayerNames {
    std::string defaultName;
    std::string allName;
};

// One pair of names serves all managers. The strings are empty until LoadLayerNames has run, and a
// reload changes them in place, so references handed out earlier see the new text.
TLayerNames& LayerNames()
{
    static TLayerNames names;
    return names;
}

// SetMembers returns a reference, so an invalid set number needs an empty vector that outlives the
// call.
const std::vector<std::int16_t>& NoMembers()
{
    static const std::vector<std::int16_t> none;
    return none;
}

} // namespace

void LoadLayerNames()
{
    LayerNames().defaultName = UpFirstChar(LoadLangString(1859));
    LayerNames().allName = UpFirstChar(LoadLangString(2735));
    SetStyleNames(LayerNames().defaultName, LayerNames().allName, GetStartupStyleText());
}

const std::string& DefaultLayerName() { return LayerNames().defaultName; }
const std::string& AllLayersName() { return LayerNames().allName; }

TLayerManager::TLayerManager()
{
    // The names must be loaded first: with an empty default name AddLayer would return 3 and there
    // would be no layer 1.
    LoadLayerNames();
    AddLayer(DefaultLayerName());
}

TLayerManager::~TLayerManager() = default;

// ---- Names and indexes ----

int TLayerManager::IndexOfLayer(const std::string& name) const
{
    // Names match without regard to case. With 5 layers an unknown name gives -6, the slot
    // AddLayer then fills; callers therefore test for index > 0, not for nonzero.
    const std::string upper = UpperStr(name);
    for (int i = 1; i <= count_; ++i)
        if (UpperStr(layers_[static_cast<size_t>(i)]->Name) == upper)
            return i;
    return count_ < MaxLayers ? -(count_ + 1) : 0;
}

int TLayerManager::AddLayer(const std::string& name)
{
    if (TrimSpaces(name).empty())
        return 3;
    const int index = IndexOfLayer(name);
    if (index > 0)
        return 1;
    if (index == 0)
        return 2;
    const int slot = -index;
    auto layer = std::make_unique<TLayerData>();
    layer->Name = name;
    // The all-layers name gets a layer of its own, a user layer that is chosen from the start.
    if (UpperStr(name) == UpperStr(AllLayersName())) {
        layer->UserLayer = 1;
        layer->Chosen = 1;
    }
    layers_[static_cast<size_t>(slot)] = std::move(layer);
    // The count goes up before the flags are set, because UpdateLayerFlags may call
    // FOnLayerStateChanged and a listener should already find the new layer.
    count_ = slot;
    UpdateLayerFlags(slot, 255, lfVisible | lfVisible2, false);
    return 0;
}

TLayerData* TLayerManager::Layer(int index) const
{
    return index >= 1 && index <= count_ ? layers_[static_cast<size_t>(index)].get() : nullptr;
}

void TLayerManager::GetLayerName(int index, std::string& name) const
{
    // A number outside the table gives text 5061 padded to 20 characters, while a valid number
    // without a layer gives an empty name.
    if (index < 1 || index > MaxLayers + 1)
        name = PadRight(LoadLangString(5061), 20);
    else if (const TLayerData* l = Layer(index))
        name = l->Name;
    else
        name.clear();
}

std::string TLayerManager::LayerName(int index) const
{
    std::string name;
    GetLayerName(index, name);
    return name;
}

bool TLayerManager::IsReservedLayerName(const std::string& name) const
{
    // The texts are loaded at each call, so the reserved names follow the language in use. A name
    // starting with $_ is reserved whatever comes after it.
    static const unsigned texts[] = {1859, 2735, 70,   6728, 6692, 69,   4431, 2739, 8310, 8242, 8979, 3120, 8363,
                                     8879, 8978, 4095, 4098, 8413, 8414, 8415, 8416, 8417, 8418, 8419, 8420, 8421};
    const std::string upper = UpperStr(name);
    if (upper.compare(0, 2, "$_") == 0)
        return true;
    for (unsigned t : texts)
        if (upper == UpperStr(LoadLangString(t)))
            return true;
    return false;
}

void TLayerManager::RoomForLayers(int& userRoom, int& programRoom) const
{
    int user = 0, other = 0;
    // The all-layers layer is a user layer but takes no user room. With it, three other user
    // layers and one program layer, the results are 1994 - 3 = 1991 and 54 - 1 = 53.
    const std::string all = UpperStr(AllLayersName());
    for (int i = 1; i <= count_; ++i) {
        const TLayerData& l = *layers_[static_cast<size_t>(i)];
        if (l.UserLayer) {
            if (UpperStr(l.Name) != all)
                ++user;
        } else {
            ++other;
        }
    }
    userRoom = UserLayerRoom - user;
    programRoom = ProgramLayerRoom - other;
}

void TLayerManager::MarkUserLayer(const std::string& name)
{
    // An unknown name gives an index of 0 or less, for which Layer returns null, so nothing
    // happens. A layer that already is a user layer keeps its Chosen state.
    if (TLayerData* l = Layer(IndexOfLayer(name)); l && !l->UserLayer) {
        l->UserLayer = 1;
        l->Chosen = 0;
    }
}

bool TLayerManager::IsUserLayer(const std::string& name) const
{
    const TLayerData* l = Layer(IndexOfLayer(name));
    return l && l->UserLayer;
}

void TLayerManager::DeleteLayer(const std::string& name)
{
    const int index = IndexOfLayer(name);
    if (index <= 0 || !IsLayerEmpty(index))
        return;
    // Exactly the sets that hold the doomed layer carry the current bit.
    ClearFlags(lfCurrent);
    // lfCurrent is borrowed here as a scratch mark, which is why the current layers are lost by a
    // deletion.
    UpdateLayerFlags(index, lfCurrent, lfCurrent, false);
    // Names and flags move down together, as both tables are indexed by layer number. The doomed
    // layer's borrowed bit is overwritten, or zeroed below when it was the last layer.
    for (int i = index; i < count_; ++i) {
        layers_[static_cast<size_t>(i)] = std::move(layers_[static_cast<size_t>(i) + 1]);
        layerFlags_[static_cast<size_t>(i)] = layerFlags_[static_cast<size_t>(i) + 1];
    }
    layers_[static_cast<size_t>(count_)].reset();
    layerFlags_[static_cast<size_t>(count_)] = 0;
    --count_;
    for (int s = 1; s <= MaxSets; ++s) {
        auto& members = sets_[static_cast<size_t>(s)];
        if (members.empty())
            continue;
        if (setFlags_[static_cast<size_t>(s)] & lfCurrent) {
            // An empty member list is what marks a set number as free, so FindOrAddLayerSet can
            // give it out again.
            members.clear();
            setFlags_[static_cast<size_t>(s)] = 0;
        } else {
            // Members above the gap follow their layers: after layer 3 is deleted, {1, 4, 5}
            // becomes {1, 3, 4}. The order is kept, and different sets stay different.
            for (auto& m : members)
                if (m > index)
                    --m;
        }
    }
    RebuildCurrentLayers();
}

// ---- Flags ----

std::uint8_t TLayerManager::LayerFlags(int layer) const
{
    return layer >= 1 && layer <= MaxLayers ? layerFlags_[static_cast<size_t>(layer)] : 0;
}

void TLayerManager::ShowLayer(const std::string& name, bool redraw)
{
    const int index = IndexOfLayer(name);
    if (index <= 0)
        return;
    const std::uint8_t mask = lfVisible | lfVisible2 | lfPending;
    // Only a layer with entities asks for lfPending, since an empty one changes nothing on the
    // plan.
    UpdateLayerFlags(index, mask, IsLayerEmpty(index) ? (lfVisible | lfVisible2) : mask, redraw);
}

void TLayerManager::HideLayer(const std::string& name, bool redraw)
{
    const int index = IndexOfLayer(name);
    if (index <= 0)
        return;
    const std::uint8_t mask = lfVisible | lfVisible2 | lfPending;
    UpdateLayerFlags(index, mask, IsLayerEmpty(index) ? 0 : lfPending, redraw);
}

bool TLayerManager::IsLayerVisible(int layer) const { return layer > 0 && (LayerFlags(layer) & lfVisible); }

bool TLayerManager::IsLayerVisibleByName(const std::string& name) const
{
    return IsLayerVisible(IndexOfLayer(name));
}

bool TLayerManager::IsLayerUnlisted(int layer) const { return (LayerFlags(layer) & lfUnlisted) != 0; }

void TLayerManager::SetLayerUnlisted(const std::string& name, bool on)
{
    const int index = IndexOfLayer(name);
    if (index > 0)
        UpdateLayerFlags(index, lfUnlisted, on ? lfUnlisted : 0, false);
}

void TLayerManager::MarkLayer(const std::string& name, bool exclusive)
{
    if (UpperStr(name) == UpperStr(AllLayersName())) {
        // The all-layers name stands for all user layers here, chosen or not, whereas
        // SetCurrentLayer takes only the chosen ones.
        MarkUserLayers(exclusive);
        return;
    }
    if (exclusive)
        ClearFlags(lfMarked);
    const int index = IndexOfLayer(name);
    if (index > 0)
        UpdateLayerFlags(index, lfMarked, lfMarked, false);
}

void TLayerManager::ClearFlags(std::uint8_t mask)
{
    for (auto& f : layerFlags_)
        f &= static_cast<std::uint8_t>(~mask);
    for (auto& f : setFlags_)
        f &= static_cast<std::uint8_t>(~mask);
}

// Replaces the mask bits of one layer by those of value, then recomputes the same bits of the
// sets. Layer 0 leaves the layers alone, ignores value and only recomputes the sets; a negative or
// too large number does nothing.
void TLayerManager::UpdateLayerFlags(int layer, std::uint8_t mask, std::uint8_t value, bool redraw)
{
    if (layer < 0 || layer > MaxLayers)
        return;
    const bool single = layer > 0;
    if (single) {
        const std::uint8_t old = layerFlags_[static_cast<size_t>(layer)];
        std::uint8_t now = static_cast<std::uint8_t>((old & ~mask) | (value & mask));
        // Showing a layer that is already visible needs no drawing: old 3 would become 19, and
        // dropping lfPending leaves 3. If lfPending was set before, it is not dropped here, so
        // changes collected with redraw off can still be reported by a later call.
        if (!(old & lfPending) && ((old ^ now) & lfVisible) == 0)
            now &= static_cast<std::uint8_t>(~lfPending);
        layerFlags_[static_cast<size_t>(layer)] = now;
        // The listener runs before the sets are recomputed, so during the call the set flags still
        // show the old state.
        if (((old ^ now) & (lfVisible | lfUnlisted)) && FOnLayerStateChanged)
            FOnLayerStateChanged();
        // With redraw on, the work goes on even without a change, to report sets still pending
        // from earlier calls.
        if (now == old && !redraw)
            return;
    }
    bool shown = false, hidden = false;
    for (int s = 1; s <= MaxSets; ++s) {
        const auto& members = sets_[static_cast<size_t>(s)];
        if (members.empty())
            continue;
        std::uint8_t combined = 0;
        for (std::int16_t m : members)
            combined |= static_cast<std::uint8_t>(layerFlags_[static_cast<size_t>(m)] & mask);
        const std::uint8_t old = setFlags_[static_cast<size_t>(s)];
        std::uint8_t now = static_cast<std::uint8_t>((old & ~mask) | combined);
        // A set changes on screen only when its combined visibility does. Take layers 1 and 2 and
        // the set {1, 2}, all with flags 3. Hiding layer 1, which has entities, gives it 16, so
        // combined is 16 | 3 = 19; the set is still visible, lfPending is dropped and it stays at
        // 3.
        if (single && !(old & lfPending) && ((old ^ now) & lfVisible) == 0)
            now &= static_cast<std::uint8_t>(~lfPending);
        setFlags_[static_cast<size_t>(s)] = now;
        if (redraw && (now & lfPending)) {
            if (now & lfVisible)
                shown = true;
            else
                hidden = true;
        }
    }
    if (!redraw)
        return;
    // The two events cover changes in one direction only. When some pending sets appear and others
    // vanish, the whole display is redrawn instead.
    if (shown && !hidden) {
        if (FOnLayersShown)
            FOnLayersShown();
    } else if (hidden && !shown) {
        if (FOnLayersHidden)
            FOnLayersHidden();
    } else if (shown && hidden && FDisplay) {
        FDisplay->Redraw();
    }
}

void TLayerManager::SetUserLayerFlags(std::uint8_t mask, std::uint8_t value, bool exclusive, bool chosenOnly)
{
    // The clearing reaches program layers too, so after an exclusive call only the user layers
    // picked below can have the bits.
    if (exclusive)
        ClearFlags(mask);
    for (int i = 1; i <= count_; ++i) {
        const TLayerData& l = *layers_[static_cast<size_t>(i)];
        if (!l.UserLayer || (chosenOnly && !l.Chosen))
            continue;
        auto& f = layerFlags_[static_cast<size_t>(i)];
        // Written directly, so the sets are recomputed once after the loop instead of once a
        // layer, and FOnLayerStateChanged is not called.
        f = static_cast<std::uint8_t>((f & ~mask) | (value & mask));
    }
    UpdateLayerFlags(0, mask, 0, false);
    RebuildCurrentLayers();
}

// ---- Current layers ----

void TLayerManager::ResetCaches()
{
    // All three numbers depend on the current layers, so they become void together whenever those
    // change.
    currentSet_ = 0;
    unionResult_ = 0;
    unionSource_ = 0;
}

void TLayerManager::SetCurrentLayer(const std::string& name, bool exclusive)
{
    if (UpperStr(name) == UpperStr(AllLayersName()))
        MakeChosenUserLayersCurrent(exclusive);
    else
        SetCurrentLayerIndex(IndexOfLayer(name), exclusive);
}

void TLayerManager::SetCurrentLayerIndex(int layer, bool exclusive)
{
    if (exclusive) {
        currentLayers_.clear();
        ClearFlags(lfCurrent);
    }
    // An unknown name arrives as 0 or a negative number and adds nothing; with exclusive on, no
    // layer is current then.
    if (layer > 0 && layer <= count_) {
        UpdateLayerFlags(layer, lfCurrent, lfCurrent, false);
        const auto l = static_cast<std::int16_t>(layer);
        // The insertion keeps the list sorted and free of duplicates. Set lookup compares whole
        // lists, and binary_search and set_union need the order.
        const auto at = std::lower_bound(currentLayers_.begin(), currentLayers_.end(), l);
        if (at == currentLayers_.end() || *at != l)
            currentLayers_.insert(at, l);
    }
    ResetCaches();
}

void TLayerManager::RebuildCurrentLayers()
{
    currentLayers_.clear();
    for (int i = 1; i <= count_; ++i)
        if (layerFlags_[static_cast<size_t>(i)] & lfCurrent)
            currentLayers_.push_back(static_cast<std::int16_t>(i));
    ResetCaches();
}

int TLayerManager::CurrentLayerSet()
{
    // The number found stays in currentSet_, so repeated calls search the sets only after the
    // current layers have changed.
    if (!FindOrAddLayerSet(currentLayers_, currentSet_) || currentSet_ == 0)
        return 1;
    return currentSet_;
}

// ---- Layer sets ----

bool TLayerManager::FindOrAddLayerSet(const std::vector<std::int16_t>& layers, std::int16_t& set)
{
    // The list must be sorted, or one combination could get two set numbers. On entry set doubles
    // as a cache: a nonzero value is taken as the answer without a search, so callers set it to 0
    // when they want a lookup. It returns false with set 0 for an empty list or when no slot is
    // free.
    if (layers.empty()) {
        set = 0;
        return false;
    }
    if (set != 0)
        return true;
    for (int s = 1; s <= MaxSets; ++s)
        if (sets_[static_cast<size_t>(s)] == layers) {
            set = static_cast<std::int16_t>(s);
            return true;
        }
    int slot = 1;
    while (slot < MaxSets && !sets_[static_cast<size_t>(slot)].empty())
        ++slot;
    if (slot >= MaxSets) {
        set = 0;
        return false;
    }
    sets_[static_cast<size_t>(slot)] = layers;
    // The new set's flag byte is still that of an unused slot; recomputing with the full mask
    // gives it the OR of its layers' flags.
    UpdateLayerFlags(0, 255, 255, false);
    set = static_cast<std::int16_t>(slot);
    return true;
}

bool TLayerManager::LayerSetExists(int set) const { return ValidSet(set) && !sets_[static_cast<size_t>(set)].empty(); }

std::uint8_t TLayerManager::SetFlags(int set) const { return ValidSet(set) ? setFlags_[static_cast<size_t>(set)] : 0; }

const std::vector<std::int16_t>& TLayerManager::SetMembers(int set) const
{
    return ValidSet(set) ? sets_[static_cast<size_t>(set)] : NoMembers();
}

bool TLayerManager::IsSetVisible(int set) const { return set != 0 && (SetFlags(set) & lfVisible); }

bool TLayerManager::SetHasCurrentLayer(int set) const { return (SetFlags(set) & lfCurrent) != 0; }

bool TLayerManager::IsSetPickable(int set) const
{
    if (!IsSetVisible(set))
        return false;
    // Bit 0 of PickFilter limits picking to sets with a marked layer. Without a configuration,
    // visibility alone decides.
    const bool markedOnly = configuration_ && (configuration_->PickFilter & 1);
    return !markedOnly || (SetFlags(set) & lfMarked);
}

bool TLayerManager::SetHasUserLayer(int set) const
{
    if (!LayerSetExists(set))
        return false;
    for (std::int16_t m : sets_[static_cast<size_t>(set)])
        if (const TLayerData* l = Layer(m); l && l->UserLayer)
            return true;
    return false;
}

void TLayerManager::SubtractCurrentLayers(std::int16_t& set)
{
    // Without current layers there is nothing to take away, and set keeps its value.
    if (!FindOrAddLayerSet(currentLayers_, currentSet_) || currentSet_ == 0)
        return;
    if (set == currentSet_ || !LayerSetExists(set)) {
        set = 0;
        return;
    }
    std::vector<std::int16_t> rest;
    for (std::int16_t m : sets_[static_cast<size_t>(set)])
        if (!std::binary_search(currentLayers_.begin(), currentLayers_.end(), m))
            rest.push_back(m);
    // Must be 0 before the lookup, which would otherwise return the old number. With layer 3
    // current, {1, 3, 5} becomes the set of {1, 5}; if no layer remains, set stays 0.
    set = 0;
    FindOrAddLayerSet(rest, set);
}

void TLayerManager::AddCurrentLayers(std::int16_t& set)
{
    // At least one of the two is 0, so the sum is the other one. The current set is not looked up
    // here: until CurrentLayerSet or SubtractCurrentLayers has filled currentSet_, set comes back
    // unchanged.
    if (set == 0 || currentSet_ == 0) {
        set = static_cast<std::int16_t>(set + currentSet_);
        return;
    }
    // Remembers the last union, so that a run of entities on the same set costs one search.
    if (unionSource_ != 0 && set == unionSource_) {
        set = unionResult_;
        return;
    }
    unionSource_ = set;
    std::vector<std::int16_t> both;
    const auto& members = SetMembers(set);
    std::set_union(members.begin(), members.end(), currentLayers_.begin(), currentLayers_.end(),
                   std::back_inserter(both));
    set = 0;
    FindOrAddLayerSet(both, set);
    unionResult_ = set;
}

// ---- Entity counts ----

void TLayerManager::AdjustEntityCount(int kind, int set, int change)
{
    if (set <= 0 || kind < 0 || kind >= KindCount || !ValidSet(set))
        return;
    for (std::int16_t m : sets_[static_cast<size_t>(set)])
        if (TLayerData* l = Layer(m)) {
            // The sum is made in 64 bits so that it cannot overflow. A result below 0 or above
            // INT32_MAX is dropped and the count stays: 0 with a change of -1 remains 0.
            const long long now = static_cast<long long>(l->Counts[static_cast<size_t>(kind)]) + change;
            if (now >= 0 && now <= INT32_MAX)
                l->Counts[static_cast<size_t>(kind)] = static_cast<std::int32_t>(now);
        }
}

bool TLayerManager::IsLayerEmpty(int layer) const
{
    const TLayerData* l = Layer(layer);
    if (!l)
        return true;
    return std::all_of(l->Counts.begin(), l->Counts.end(), [](std::int32_t c) { return c == 0; });
}

bool TLayerManager::AnyEntityOnLayers(int kind, std::uint8_t flags) const
{
    if (kind < 0 || kind >= KindCount)
        return false;
    // One layer must have all the given flags as well as an entity of the kind; flags spread over
    // several layers do not count. With flags 0 every layer qualifies.
    for (int i = 1; i <= count_; ++i)
        if ((layerFlags_[static_cast<size_t>(i)] & flags) == flags &&
            layers_[static_cast<size_t>(i)]->Counts[static_cast<size_t>(kind)] > 0)
            return true;
    return false;
}

bool TLayerManager::AnyEntityOnFlaggedLayers(std::uint8_t flags) const
{
    for (int k = 0; k < KindCount; ++k)
        if (AnyEntityOnLayers(k, flags))
            return true;
    return false;
}

// ---- Saved flags ----

bool TLayerManager::PushLayerFlags()
{
    // Entry 0 of the snapshot belongs to layer 1, as slot 0 of the flag table is not a layer.
    // Snapshots stack, and PopLayerFlags takes the newest.
    savedFlags_.emplace_back(layerFlags_.begin() + 1, layerFlags_.begin() + 1 + count_);
    return true;
}

void TLayerManager::PopLayerFlags(bool restoreVisibility)
{
    if (savedFlags_.empty())
        return;
    // lfPending is in neither mask, so a restore never brings back an old drawing request.
    std::uint8_t mask = lfCurrent | lfMarked;
    if (restoreVisibility)
        mask |= lfVisible | lfVisible2 | lfUnlisted;
    const std::vector<std::uint8_t> snapshot = std::move(savedFlags_.back());
    savedFlags_.pop_back();
    // Layers added since the push lie beyond the snapshot and keep their flags: with 5 saved and 7
    // present, 6 and 7 are untouched.
    for (size_t i = 0; i < snapshot.size() && i < static_cast<size_t>(MaxLayers); ++i) {
        auto& f = layerFlags_[i + 1];
        f = static_cast<std::uint8_t>((f & ~mask) | (snapshot[i] & mask));
    }
    UpdateLayerFlags(0, mask, 0, false);
    RebuildCurrentLayers();
}

void TLayerManager::MarkVisibleToDraw()
{
    // Both tables get the same test, so a set's byte remains the OR of its layers' bytes without a
    // recompute. Hidden entries keep whatever lfPending they had.
    for (auto& f : layerFlags_)
        if (f & lfVisible)
            f |= lfPending;
    for (auto& f : setFlags_)
        if (f & lfVisible)
            f |= lfPending;
}

bool TLayerManager::AnySetFlagged(std::uint8_t mask) const
{
    // One bit of the mask is enough here, unlike AnyEntityOnLayers, which wants them all. Free set
    // numbers are skipped.
    for (int s = 1; s <= MaxSets; ++s)
        if (!sets_[static_cast<size_t>(s)].empty() && (setFlags_[static_cast<size_t>(s)] & mask))
            return true;
    return false;
}

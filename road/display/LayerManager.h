#pragma once
// The layers of one display model: up to 2048 named layers with a flag byte each, and the layer
// sets, sorted combinations of layers that entities store by number. Every set keeps the bitwise
// OR of its layers' flags, so that drawing and picking test one byte per entity. The manager also
// counts the entities of each kind on each layer, keeps the current layers (where new entities
// go) and tells the layer displayer which layers have just become visible or hidden.
#include "road/display/DQMBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMapDisplay;

// Layer flag bits.
inline constexpr std::uint8_t lfVisible = 1, lfVisible2 = 2, lfCurrent = 4, lfMarked = 8, lfPending = 16,
                              lfUnlisted = 32;

struct TLayerData {
    std::string Name;
    std::array<std::int32_t, 19> Counts{};
    std::uint8_t UserLayer = 0;
    std::uint8_t Chosen = 0;
};

using TLayersEvent = std::function<void()>;

class TLayerManager : public TDQMClassBase {
public:
    static constexpr int MaxLayers = 2048;
    static constexpr int MaxSets = 2048;
    static constexpr int KindCount = 19;
    static constexpr int UserLayerRoom = 1994;
    static constexpr int ProgramLayerRoom = 54;

    // Reloads the default and all-layers names and adds the default layer (layer 1, visible).
    TLayerManager();
    ~TLayerManager() override;

    TMapDisplay* FDisplay = nullptr;
    TLayersEvent FOnLayersShown;
    TLayersEvent FOnLayersHidden;
    // A layer was shown or hidden, or listed or unlisted.
    TLayersEvent FOnLayerStateChanged;

    // Names and indexes.
    // The layer number; minus the first free slot when absent; 0 when absent and full.
    int IndexOfLayer(const std::string& name) const;
    // 0 added, 1 exists, 2 table full, 3 empty name.
    int AddLayer(const std::string& name);
    int LayerCount() const { return count_; }
    void GetLayerName(int index, std::string& name) const;
    std::string LayerName(int index) const;
    bool IsReservedLayerName(const std::string& name) const;
    void RoomForLayers(int& userRoom, int& programRoom) const;
    void MarkUserLayer(const std::string& name);
    bool IsUserLayer(const std::string& name) const;
    // Deletes an existing layer without entities; the layers after it and the sets' members are
    // renumbered, the sets that held it are freed, and no layer is current afterwards.
    void DeleteLayer(const std::string& name);
    TLayerData* Layer(int index) const;

    // Visibility and other flags.
    void ShowLayer(const std::string& name, bool redraw);
    void HideLayer(const std::string& name, bool redraw);
    bool IsLayerVisible(int layer) const;
    bool IsLayerVisibleByName(const std::string& name) const;
    bool IsLayerUnlisted(int layer) const;
    void SetLayerUnlisted(const std::string& name, bool on);
    void MarkLayer(const std::string& name, bool exclusive);
    void ClearFlags(std::uint8_t mask);
    void UpdateLayerFlags(int layer, std::uint8_t mask, std::uint8_t value, bool redraw);
    void SetUserLayerFlags(std::uint8_t mask, std::uint8_t value, bool exclusive, bool chosenOnly);
    void MakeChosenUserLayersCurrent(bool exclusive) { SetUserLayerFlags(lfCurrent, lfCurrent, exclusive, true); }
    void MakeUserLayersCurrent(bool exclusive) { SetUserLayerFlags(lfCurrent, lfCurrent, exclusive, false); }
    void MarkUserLayers(bool exclusive) { SetUserLayerFlags(lfMarked, lfMarked, exclusive, false); }
    std::uint8_t LayerFlags(int layer) const;

    // Current layers.
    void SetCurrentLayer(const std::string& name, bool exclusive);
    void SetCurrentLayerIndex(int layer, bool exclusive);
    void RebuildCurrentLayers();
    // The set of the current layers; 1 when there is none or the set table is full.
    int CurrentLayerSet();
    const std::vector<std::int16_t>& CurrentLayers() const { return currentLayers_; }

    // Layer sets.
    bool FindOrAddLayerSet(const std::vector<std::int16_t>& layers, std::int16_t& set);
    bool LayerSetExists(int set) const;
    bool IsSetVisible(int set) const;
    bool SetHasCurrentLayer(int set) const;
    bool IsSetPickable(int set) const;
    bool SetHasUserLayer(int set) const;
    void SubtractCurrentLayers(std::int16_t& set);
    void AddCurrentLayers(std::int16_t& set);
    std::uint8_t SetFlags(int set) const;
    const std::vector<std::int16_t>& SetMembers(int set) const;

    // Entity counts.
    void AdjustEntityCount(int kind, int set, int change);
    bool IsLayerEmpty(int layer) const;
    bool AnyEntityOnLayers(int kind, std::uint8_t flags) const;
    bool AnyEntityOnCurrentLayers(int kind) const { return AnyEntityOnLayers(kind, lfCurrent); }
    bool AnyEntityOnFlaggedLayers(std::uint8_t flags) const;

    // The drawing pass: every visible layer and layer set gets the to-draw flag (lfPending); and
    // whether any set has a flag of the mask.
    void MarkVisibleToDraw();
    bool AnySetFlagged(std::uint8_t mask) const;

    // Saved flags.
    bool PushLayerFlags();
    // Restores bits 2 and 3 of the newest snapshot (and 0, 1 and 5 when asked) and drops it.
    void PopLayerFlags(bool restoreVisibility = false);

private:
    bool ValidSet(int set) const { return set >= 1 && set <= MaxSets; }
    void ResetCaches();

    int count_ = 0;
    std::vector<std::vector<std::uint8_t>> savedFlags_;
    std::vector<std::int16_t> currentLayers_;
    std::int16_t currentSet_ = 0;
    std::int16_t unionResult_ = 0, unionSource_ = 0;
    std::array<std::unique_ptr<TLayerData>, MaxLayers + 2> layers_;
    std::array<std::uint8_t, MaxLayers + 1> layerFlags_{};
    std::array<std::vector<std::int16_t>, MaxSets + 1> sets_;
    std::array<std::uint8_t, MaxSets + 1> setFlags_{};
};

// The program-wide default layer name (text 1859) and all-layers name (text 2735), each with its
// first character upper-cased; reloaded by every new layer manager.
const std::string& DefaultLayerName();
const std::string& AllLayersName();
void LoadLayerNames();

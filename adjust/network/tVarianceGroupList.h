#pragma once
// The variance component groups of the open project: named sets of observations of one category
// (0 GPS, 1 terrestrial, 2 geoid) whose a-priori weights the engine scales by one factor. Each
// category has a default group (identifier 0, no row); user groups have rows. In the engine a
// terrestrial group becomes one group per component kind (azimuth, direction, slope distance,
// height difference, vertical angle); GPS and geoid groups one each.
#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/network/tParameterGroupList.h"
#include "adjust/network/tVCGroupKey.h"
#include "adjust/shell/tSkipList2.h"
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct tVarianceComponentGroupEntry {
    tVarianceComponentGroupTbl row{};
    std::int32_t dirty = 0;
    std::int32_t deleted = 0;
    std::int32_t engineGroups[6] = {-1, -1, -1, -1, -1, -1};
    std::int32_t engineHandles[6] = {};
};

// One engine group as the walk presents it: the group's row and deleted flag, its key and its
// name followed by the key's suffix.
struct tVCGroupView {
    tVarianceComponentGroupTbl row{};
    std::int32_t deleted = 0;
    tVCGroupKey key;
    tString displayName;
};

class tVarianceComponentGroupList : public tAdjustNetworkPart {
public:
    using Key = std::pair<std::int32_t, std::int32_t>;  // (category, identifier)

    explicit tVarianceComponentGroupList(tGroupReferences* references = nullptr);
    ~tVarianceComponentGroupList() override;

    void Attach(tAdjustNetwork* network) override;
    void Detach() override;
    void Clear() override;
    void OnChange(tCRUDEvent* event) override { OnRowEvent(event); }

    // The default groups and the rows; nothing is written.
    void Load();
    // Deleted rows go with their stored user weights, new groups get rows (their observations
    // follow the new identifiers), changed rows are written.
    void Save();

    std::int32_t AddGroup(const tString& name, int category);
    bool DeleteGroup(std::int32_t id);
    bool RenameGroup(std::int32_t id, const tString& name, int category);
    bool FindGroup(const tString& name, int category, std::int32_t& id) const;
    tString GroupName(int category, std::int32_t id) const;
    // In map order: unsaved groups, the default group, then the stored ones.
    void GroupNames(int category, tArrayOfStrings& names) const;
    const tVarianceComponentGroupEntry* Entry(int category, std::int32_t id) const;
    // Whether a user group of the identifier exists (identifier 0 always does).
    bool Contains(std::int32_t id) const;
    int Count() const { return groups_ ? groups_->Count() : 0; }

    // The engine's number of the key's group and component kind; -1 when there is none.
    std::int32_t EngineGroupNumber(const tVCGroupKey& key, int category) const;
    // The engine groups of a category, group by group and, for terrestrial groups, kind by kind.
    bool FirstEngineGroup(tVCGroupView& view, int category, bool includeEmpty);
    bool NextEngineGroup(tVCGroupView& view, bool includeEmpty);
    // Every group of a category once, with or without engine groups.
    bool FirstEngineGroupAll(tVCGroupView& view, int category) { return FirstEngineGroup(view, category, true); }
    bool NextGroupAll(tVCGroupView& view);

    // The link's engine observations into the engine groups of its variance component group,
    // created on first use; true when there is nothing to add.
    bool AddObservation(const tObservationLink& link, const tRecordHandle& row);
    void OnRowEvent(tCRUDEvent* event);

    std::int32_t NextProvisionalID() const { return nextID_; }

    // A blank and the display name of a component kind 1 to 5; else the empty text.
    static std::string DisplaySuffix(std::int32_t kind);
    static constexpr unsigned kKindNamesText = 55740;

private:
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const { return a < b; }
    };
    using Map = tSkipList2<Key, tVarianceComponentGroupEntry, KeyLess>;

    tVarianceComponentGroupEntry* Find(int category, std::int32_t id);
    void InsertEntry(const tVarianceComponentGroupTbl& row);
    void FillView(tVCGroupView& view, const Key& key, const tVarianceComponentGroupEntry& entry) const;
    bool Accept(const tVCGroupView& view, const tVarianceComponentGroupEntry& entry, bool includeEmpty, bool first) const;
    void ResetReferences(std::int32_t from, std::int32_t to);

    tGroupReferences* references_ = nullptr;
    std::int32_t nextID_ = -1;
    std::unique_ptr<Map> groups_;
    std::vector<Key> cursor_;
    std::size_t cursorAt_ = 0;
    int walkCategory_ = 0;
    long tableID_ = -1;
    int saving_ = 0;
};

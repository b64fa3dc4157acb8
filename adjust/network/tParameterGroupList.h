#pragma once
// The transformation parameter groups of the open project. A group is a named set of observations
// of one category (0 GPS, 1 terrestrial, 2 geoid) that share the seven parameters the engine applies
// or estimates: the deflections in longitude and latitude, the azimuth rotation (radians), the
// network and distance scales and the distance and height constants. Each category has a default
// group (record identifier 0 in the observations) with a row of empty name; the user groups have
// named rows. Groups added and not yet saved have the provisional identifiers -1, -2, ...
//
// The network keeps one list, loaded when the engine network opens, that creates the user groups in
// the engine while the observations are assigned and reads the estimated values back after an
// adjustment. The group dialogs keep their own list over the same table, tied to the dialog's list
// of observations, which follows every change of a group identifier.
#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/shell/tSkipList2.h"
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tObservationLink;
struct KT_ParameterGroupInfo;

// The observation rows a group list keeps pointing at the right groups: every row whose reference
// of the given kind (0 variance component group, 1 parameter group) is `from` takes `to`.
class tGroupReferences {
public:
    virtual ~tGroupReferences() = default;
    virtual void ReplaceGroup(int which, std::int32_t from, std::int32_t to) = 0;
};

// Names are kept to their first 24 characters (UTF-8 sequences kept whole).
std::string CutGroupName(const char* name);

struct tParameterGroupEntry {
    tTransformationParameterGroupTbl row{};
    std::int32_t dirty = 0;
    std::int32_t deleted = 0;
    std::int32_t engineGroup = 0;
    std::int32_t engineHandle = 0;
};

class tParameterGroupList : public tAdjustNetworkPart {
public:
    static constexpr std::size_t kNameChars = 24;
    static constexpr unsigned kLoadText = 40076;

    explicit tParameterGroupList(tGroupReferences* references = nullptr);
    ~tParameterGroupList() override;

    // Takes the table and the network, and loads.
    void Attach(tAdjustNetwork* network) override;
    // Takes the other list's table and network, and loads afresh.
    void Reattach(const tParameterGroupList& other);
    void Detach() override;
    void Clear() override;
    void OnChange(tCRUDEvent* event) override { OnRowEvent(event); }

    // Reads the groups; default rows missing from the table are written, in one undoable step.
    void Load();
    // Writes what changed: deleted rows go, new groups get rows (their observations follow the new
    // identifiers), changed rows and default rows are written.
    void Save();

    std::int32_t AddGroup(const tString& name, int category);
    tTransformationParameterGroupTbl MakeRow(const tString& name, int category) const;
    bool DeleteGroup(std::int32_t id);
    bool RenameGroup(std::int32_t id, const tString& name, int category);
    bool FindGroup(const tString& name, int category, std::int32_t& id) const;
    tString GroupName(int category, std::int32_t id) const;
    void GroupNames(int category, tArrayOfStrings& names) const;
    // The name of a category's default group (0 GPS, 1 terrestrial, 2 geoid).
    static tString DefaultGroupName(int category);
    static bool IsDefaultGroup(std::int32_t id) { return id == 0; }
    // Identifier 0 copies the category's default row and answers false.
    bool GetGroup(std::int32_t id, int category, tTransformationParameterGroupTbl& row) const;
    // Identifier 0 replaces the category's default row and answers false; a user group keeps its name.
    bool SetGroup(std::int32_t id, int category, const tTransformationParameterGroupTbl& row);
    // Every entry in identifier order, deleted ones included.
    bool First(tParameterGroupEntry& entry);
    bool Next(tParameterGroupEntry& entry);
    int Count() const { return groups_ ? groups_->Count() : 0; }
    const tParameterGroupEntry& DefaultEntry(int category) const { return defaults_[category]; }
    bool Contains(std::int32_t id) const;

    // Bit i set when control i equals the value.
    static unsigned ControlMask(const tParameterGroupEntry& entry, std::int32_t control);
    // The controls of a category's default group into its engine group; false when the engine does
    // not know the group.
    bool PushDefaultControls(int category);
    // The link's engine observations into its user parameter group, the group created in the
    // engine on first use; false for the default group or an unknown one.
    bool AddObservation(const tObservationLink& link);
    // The engine's values of a group into the row; false when the engine does not know the group.
    bool ReadResults(std::int32_t engineGroup, tTransformationParameterGroupTbl& row) const;
    // Every group's values after an adjustment (the rows read are written), then Save.
    bool ReadAllResults();
    void OnRowEvent(tCRUDEvent* event);

    std::int32_t NextProvisionalID() const { return nextID_; }
    long TableID() const { return tableID_; }
    bool Saving() const { return saving_ != 0; }

    // Fills the engine controls record (208 bytes) from the entry: masks and values.
    static void FillControls(const tParameterGroupEntry& entry, KT_ParameterGroupInfo& record);

private:
    tParameterGroupEntry* Find(std::int32_t id);
    const tParameterGroupEntry* Find(std::int32_t id) const;
    void ResetReferences(std::int32_t from, std::int32_t to);

    tGroupReferences* references_ = nullptr;
    std::int32_t nextID_ = -1;
    std::unique_ptr<tSkipList2<std::int32_t, tParameterGroupEntry>> groups_;
    std::vector<std::int32_t> cursor_;
    std::size_t cursorAt_ = 0;
    bool walking_ = false;
    long tableID_ = -1;
    tParameterGroupEntry defaults_[3];
    int saving_ = 0;
};

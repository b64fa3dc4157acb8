#pragma once
// The working copy of the network's observations that the group, category and weighting dialogs
// edit: one row per entry of the network's observation collection, in its order (observed geoid
// heights last), with the point and group names, the enabled state and the values the list shows.
// Nothing reaches the project until WriteBack, which writes the rows set since they were built.
#include "adjust/network/tParameterGroupList.h"
#include "engine/base/tString.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <vector>

class tVarianceComponentGroupList;
struct tObservedGeoidHeightRecord;
struct tObservedGeoidHeightTbl;

struct tObservationListRow {
    std::int32_t observation = -1;  // the entry's index in the collection; -1 a geoid row filled alone
    tString firstPoint, secondPoint, thirdPoint;
    std::int32_t groupKind = 0;  // 0 GPS, 1 terrestrial, 2 geoid
    std::int32_t kind = 0;
    std::int32_t subKind = 0;
    tString varianceGroupName;
    tString parameterGroupName;
    std::int32_t enabled = 1;
    std::int32_t removed = 0;
    tRecordHandle first, second;
    double scalar = 1e308;
    double firstValue = 1e308, secondValue = 1e308;
    double result = 1e308;
    std::int32_t changed = 0;
    std::int32_t varianceGroup = 0;
    std::int32_t parameterGroup = 0;
};

class tObservationList : public tGroupReferences {
public:
    static constexpr int kWithResults = 1;

    // Rows of every entry of the network's collection; the group names from the lists given, else
    // the network's.
    void Build(tVarianceComponentGroupList* variances, tParameterGroupList* parameters, int flags);
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Get(int index, tObservationListRow& row) const;
    // Replaces a row and marks it (and the list) changed.
    void Set(int index, const tObservationListRow& row);
    void Assign(const tObservationList& other);
    // The changed rows into the project, with recomputation blocked; a removed observation makes
    // the network stale.
    void WriteBack();
    bool Changed() const { return changed_ != 0; }
    bool HoldsGeoidRows() const { return geoid_ != 0; }

    void FillGeoidRow(tObservationListRow& row, const tObservedGeoidHeightRecord& record,
                      tVarianceComponentGroupList* variances, tParameterGroupList* parameters) const;
    // The geoid rows again from the network's observed geoid height records.
    void RefreshGeoidRows();
    void RemoveGeoidRows();

    // -1, 0 or 1 by a list column's key (1 enabled, 2 second row, 3 first row, 4-6 point names,
    // 7 type, 8-9 group names, 10 scalar, 11-12 values, 13 result size).
    static int CompareRows(const tObservationListRow& a, const tObservationListRow& b, int key);

    // The group lists' identifier changes: every row holding `from` takes `to` and its name.
    void ReplaceGroup(int which, std::int32_t from, std::int32_t to) override;

private:
    std::vector<tObservationListRow> rows_;
    int changed_ = 0;
    int geoid_ = 0;
    tVarianceComponentGroupList* variances_ = nullptr;
    tParameterGroupList* parameters_ = nullptr;
};

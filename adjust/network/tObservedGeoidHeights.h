#pragma once
// The observed geoid heights of the project: geoid separations observed at points, each with its
// standard error and enabled flag. Computed ones come from the project system's geoid at the
// network's points and stay apart from the project until saved; saving replaces every observed
// geoid height of the project. Deleting them all also releases the elevation fix (FlowOut2) of
// the points that had one.
#include "adjust/network/tAdjustNetworkParts.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <memory>
#include <vector>

class tObservedGeoidHeightRS;

struct tObservedGeoidHeightRecord {
    std::int32_t rowID = -1;  // -1 until stored
    std::int32_t pointID = 0;
    double value = 0;
    double standardError = 0;
    std::int32_t words[2] = {0, 0};
    unsigned char enabled = 1;
};

class tObservedGeoidHeights : public tAdjustNetworkPart {
public:
    tObservedGeoidHeights();
    ~tObservedGeoidHeights() override;

    void Attach(tAdjustNetwork* network) override;
    void Clear() override;
    // A row of the table about to be deleted makes the network stale.
    void OnChange(tCRUDEvent* event) override;

    // The negated geoid separation at each station's point, with the spread of the values as
    // every record's standard error; points without a separation give no record.
    void Compute();
    int Computed() const { return computed_; }
    int Count() const { return static_cast<int>(records_.size()); }
    const tObservedGeoidHeightRecord& Record(int index) const { return records_[static_cast<std::size_t>(index)]; }
    // Replaces the project's observed geoid heights by the computed records, which take their
    // row ids and become the network's geoid observations.
    void Save();
    // Deletes every observed geoid height; 1 when there were rows.
    int DeleteAll();

    void OpenTable();
    void CloseTable();
    // 1 when the row is in the open table (0 while closed); CurrentRow gives it, null while closed.
    int Seek(long id);
    const tObservedGeoidHeightTbl* CurrentRow() const;

private:
    // Deletes every row of an open dynaset of the table; whether there were rows.
    static bool DeleteRows(tObservedGeoidHeightRS& rows);

    std::unique_ptr<tObservedGeoidHeightRS> rows_;
    long tableID_ = -1;
    std::vector<tObservedGeoidHeightRecord> records_;
    int computed_ = 0;
};

#pragma once
// The coordinate system record manager: one transformer per row of the project's CSIB table,
// which row is the base coordinate system and which (if any) its calibrated form. The two
// identifiers live in the project configuration ("Projection", "Base Projection ID" and
// "Calibrated Projection ID").
#include "platform/com/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

class tCSIBRS;
class tTolvarWorldTransformer;

class tCSIBManager {
public:
    tCSIBManager();
    // Closes the record set and writes the two identifiers to the project configuration.
    ~tCSIBManager();
    tCSIBManager(const tCSIBManager&) = delete;
    tCSIBManager& operator=(const tCSIBManager&) = delete;

    // Reads the identifiers, opens the CSIB table and loads every row: 1, or 0 after a failure.
    int Load();
    // Loads every row again with these identifiers: 1, or 0 (a block that does not load, or no
    // primary coordinate system).
    int LoadAll(long baseID, long calibratedID);
    // 0 or more: that row's transformer; -1 the current; -2 the primary; -3 the secondary one
    // when active, else the current; none for other values and unknown rows.
    const tTolvarWorldTransformer* Projection(long recordID) const;
    void Identifiers(long& baseID, long& calibratedID) const;
    // Writes the transformer's block as the base row or, calibrated, as the calibrated row (and
    // its uncalibrated form as the base row). With clear set, a transformer that is not
    // calibrated clears the calibrated identifier.
    void Store(const tTolvarWorldTransformer& transformer, int clear);
    void SuppressEvents(int suppress);
    // 1 and the row of an equal loaded block; else 0 and the identifier of a new row holding it.
    int GetDBId(const COleVariant& csib, long& recordID);

    int EntryCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::int32_t recordID = 0;
        std::unique_ptr<tTolvarWorldTransformer> transformer;
    };
    long AddRow(const COleVariant& csib);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unique_ptr<tCSIBRS> rs_;
    std::int32_t baseID_ = 0;
    std::int32_t calibratedID_ = 0;
    const tTolvarWorldTransformer* primary_ = nullptr;
    const tTolvarWorldTransformer* current_ = nullptr;
};

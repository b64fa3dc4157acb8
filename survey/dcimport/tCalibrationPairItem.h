#pragma once
// The calibration point pairs of a data collector job (B1 records): each joins a point known by its
// geographic position to a point known by its grid position. The import notes the record ids under
// which it stored both points and, at its end, hands the complete pairs to the project's site
// calibration point list.
#include "engine/base/tString.h"
#include "survey/dcimport/tDCImportWriter.h"
#include "survey/dcimport/tSDRRecords.h"

#include <cstdint>

class tImportReporter;

struct tCalibrationPairItem {
    tSDRPointId firstPoint;   // geographic point: name from the B1 record, number its stored record id
    tSDRPointId secondPoint;  // grid point: likewise
    std::int32_t useCode = 0; // the B1 record's use digit minus 1
};

// The caller's pair list: the value array with the pair lookups. Names compare exactly; the first
// match wins.
class tCalibrationPairList : public CValueDynamicArray<tCalibrationPairItem> {
public:
    int FindPairByFirstPoint(const tString& name) const;
    int FindPairBySecondPoint(const tString& name) const;
    int HasPairWithSecondPoint(const tString& name) const { return FindPairBySecondPoint(name) >= 0 ? 1 : 0; }
    void SetFirstPointRecordId(const tString& name, std::int32_t recordId);
    void SetSecondPointRecordId(const tString& name, std::int32_t recordId);
    // Saves the complete pairs as the project's calibration point list, unless the project has one
    // already (warning 1481). Pairs whose two points were not both stored are reported (1482) and
    // left out. An empty list touches nothing.
    void TransferCalibrationPairs(tImportReporter* reporter, tString selectionSetName) const;
};

#pragma once
// The stake-out writer: turns the run of stake-out records that followed a staked point in a
// field file into rows of the six stake-out tables, linked to the staked point, and skips a run
// that the project already holds.
//  - tStakeOutWriter keeps the record sets open for one import run.
//  - tStakeOutList::Write (declared with the list) assembles and stores one staked point's rows
//    through a tStakeOutRows.
//  - tStakeoutPointData hands a list to the import's record writer, which calls it once the
//    staked point has its identifier.
// Writes go through the import's connection, so they join the import's transaction.
#include "engine/base/tString.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/schema/tTableRows.h"

#include <vector>

class tPointConverter;
class tSelectionSet;
class tStakeOutList;
struct tSDR_BaseRecord;
class tZorPointRS;
class tStakeOutPointRS;
class tStakeOutLinearRS;
class tStakeOutRoadRS;
class tStakeOutCatchPointRS;
class tStakeOutTemplateDeltaRS;
class tStakeOutDTMRS;

class tStakeOutWriter {
public:
    tStakeOutWriter();
    ~tStakeOutWriter();
    tStakeOutWriter(const tStakeOutWriter&) = delete;
    tStakeOutWriter& operator=(const tStakeOutWriter&) = delete;

    long pointTableID = 0;
    tZorPointRS* points = nullptr;
    tStakeOutPointRS* stakeOutPoints = nullptr;
    tStakeOutLinearRS* linears = nullptr;
    tStakeOutRoadRS* roads = nullptr;
    tStakeOutCatchPointRS* catchPoints = nullptr;
    tStakeOutTemplateDeltaRS* templateDeltas = nullptr;
    tStakeOutDTMRS* dtms = nullptr;
};

using tStakeOutTemplateDeltaList = std::vector<tStakeOutTemplateDeltaTbl>;

// The working state of one tStakeOutList::Write.
class tStakeOutRows {
public:
    // LinkType value for "no design given yet"; never stored.
    static constexpr std::int32_t kNoDesign = 5;

    tStakeOutRows(long pointID, tStakeOutWriter* writer, tPointConverter* converter, tSelectionSet* handles);

    // Applies one record of the run (kinds the writer does not know are skipped).
    void Apply(const tSDR_BaseRecord& record);
    void Store();

    // 1 and the id when a point of the name (lower-cased, trimmed) exists; a point the current
    // import added is preferred over an older one of the same name.
    int FindDesignPoint(const tString& name, long& id);

    static bool SameValue(double a, double b);
    static bool SameAngle(double a, double b);
    // A name as stored: trimmed at both ends, at most 255 bytes.
    static tString Stripped(const tString& name);

    tStakeOutPointTbl point{};
    tStakeOutLinearTbl linear{};
    tStakeOutRoadTbl road{};
    tStakeOutCatchPointTbl catchPoint{};
    tStakeOutDTMTbl dtm{};
    tStakeOutTemplateDeltaList templateDeltas;

    bool seenA0 = false, seenA1 = false, seenA2 = false, seenDeltas = false, seenA7 = false, seenA8 = false,
         seenA9 = false, seenRoad = false, seenCatchPoint = false;

private:
    template <class Road>
    void ApplyRoad(const Road& r, std::int32_t roadIndicator);
    bool IsDuplicate();
    bool ChildrenMatch(long stakeOutPointID);
    void ConvertAzimuth();
    bool InImport(long pointID) const;
    long CreateDesignPoint(const tString& name);

    long pointID_;
    tStakeOutWriter* writer_;
    tPointConverter* converter_;
    tSelectionSet* handles_;
};

class tStakeoutPointData : public tAdditionalPointData {
public:
    // Takes the list; the caller's pointer becomes null.
    tStakeoutPointData(tStakeOutList** list, tStakeOutWriter* writer, tPointConverter* converter,
                       tSelectionSet* handles);
    ~tStakeoutPointData() override;
    void WriteForPoint(long pointID) override;

private:
    tStakeOutList* list_;
    tStakeOutWriter* writer_;
    tPointConverter* converter_;
    tSelectionSet* handles_;
};

// Fills the data collector import's stake-out entries (writer, point data) with this writer.
void InstallStakeOutWriterSeams();

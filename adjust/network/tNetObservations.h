#pragma once
// The engine observations of the project's vectors, terrestrial observations, azimuths, level runs
// and observed geoid heights. Loading hands each row to a create operation, which chooses its
// standard error from the row and the style's observation defaults, creates the engine
// observations and remembers under the row's handle which engine observations it became. Every
// row handed in becomes an entry, also one that stays out of the engine.
#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/network/tObservationAdapter.h"
#include "adjust/shell/tSkipList2.h"
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Kind codes of the engine observations of a link.
enum tObservationKindCode : std::int32_t {
    okcGPS = 0,  // a GPS component or an observed geoid height
    okcAzimuth = 1,
    okcDirection = 2,
    okcSlopeDistance = 3,
    okcHeightDifference = 4,
    okcVerticalAngle = 5,
    okcNone = 6,
};

struct KT_ObservationResults;
class tObservedGeoidHeightRS;

struct tObservationLink {
    std::int32_t parameterGroup = 0;
    std::int32_t varianceGroup = 0;
    std::int32_t handles[3] = {0, 0, 0};
    std::int32_t kinds[3] = {okcNone, okcNone, okcNone};
};

// Group kinds of the entries: 0 GPS, 1 terrestrial, 2 geoid.
struct tNetObservationEntry {
    std::int32_t groupKind = 0;
    tRecordHandle first;
    tRecordHandle second;
    std::int32_t fromPoint = 0;
    std::int32_t toPoint = 0;
    std::int32_t thirdPoint = 0;
};

// The observations of one instrument set-up as loading gathers them: the set-up, its station and
// the station of its second (backsight) point, and per observation the row, its target set-up and
// the target's station.
struct tTerrestrialSet {
    struct Item {
        tTerrestrialObservationTbl row{};
        tTerrestrialSetupTbl target{};
        std::int32_t targetStation = 0;
    };
    tTerrestrialSetupTbl setup{};
    std::int32_t instrumentStation = 0;
    std::int32_t secondStation = 0;
    std::vector<Item> items;
};

// What the collection asks of the project about points. The default answers from the project:
// the earth-centred position of a vector's from point from its start coordinate, else from its
// Point row's local position (which is then added as its start coordinate); a grid azimuth turned
// geodetic between the two Point rows.
class tNetObservationPoints {
public:
    virtual ~tNetObservationPoints() = default;
    virtual bool FromPointECEF(long pointID, double xyz[3]);
    // False when a Point row is missing.
    virtual bool GridToGeodetic(long fromPointID, long toPointID, double& bearing);
    // Whether the point's station starts with a horizontal position.
    virtual bool HasPosition(long pointID);
    // Lets go of what it holds of the project (when the network is emptied).
    virtual void Release() {}
};

class tNetObservations : public tAdjustNetworkPart {
public:
    tNetObservations();
    ~tNetObservations() override;

    void Attach(tAdjustNetwork* network) override;
    void Clear() override;
    void OnChange(tCRUDEvent* event) override;

    // Replaces the project's answers about points (tests); null restores the default.
    void SetPoints(std::unique_ptr<tNetObservationPoints> points);

    // 0 GPS, 1 terrestrial, 2 geoid: whether observations of the kind are present.
    int Has(int groupKind) const;
    int HasGPSObservations() const { return hasGPS_; }
    int HasTerrestrialObservations() const { return hasTerrestrial_; }
    int HasGPSWithGroup() const { return hasGPSWithGroup_; }
    int KindPresent(int kindCode) const { return kindCode >= 0 && kindCode < 6 ? kindFlags_[kindCode] : 0; }
    static int IsObservationTable(long tableType);

    int EntryCount() const { return static_cast<int>(entries_.size()); }
    bool GetEntry(int index, tNetObservationEntry& entry) const;
    int CountOfKind(int groupKind) const;
    bool FindLink(const tRecordHandle& handle, tObservationLink& link) const;
    bool FindObservation(const tRecordHandle& handle, std::int32_t& observation) const;

    // Create operations: 1 on success, 0 on failure.
    int CreateGPS(const tVectorTbl& vector, const tVectorQualityTbl* quality, const tPointObsPairTbl& pair,
                  std::int32_t fromStation, std::int32_t toStation, long fromPoint, long toPoint, bool enabled);
    int CreateAzimuth(const tAzimuthTbl& row, std::int32_t fromStation, std::int32_t toStation, bool enabled);
    int CreateLevelRun(const tLevelRunTbl& row, std::int32_t fromStation, std::int32_t toStation, bool enabled);
    // 0 on success, else the text of the failure: 61232 a refusal or a missing station, 40282 a
    // missing instrument or target height while heights are adjusted.
    unsigned CreateTerrestrialSet(const tTerrestrialSet& set);
    int CreateGeoidHeight(const tObservedGeoidHeightTbl& row, std::int32_t station);

    // The group lists add every link's observations to its groups.
    void AssignGroups();

    // The adjustment results of an engine observation; 1 when they could be read.
    int ObservationResults(std::int32_t observation, KT_ObservationResults& results) const;
    // The standardised residual of largest size among a row's engine observations: mode 0 all
    // three (null as soon as one cannot be read), 1 those that can be read, 2 the first only.
    // Null for a row without engine observations.
    double ResultValue(int mode, const tRecordHandle& row) const;
    // The critical value of the first observation whose results can be read; null when none.
    double FirstResultValue() const;

    // The adapters over the observation rows and the Observed Geoid Height record set, open
    // between OpenAdapters and CloseAdapters.
    void OpenAdapters();
    void CloseAdapters();
    // Makes the adapter of the row's table current and stands it on the row; 1 when found.
    int SelectAdapter(const tRecordHandle& row);
    tObservationAdapter* CurrentAdapter() const { return current_; }
    void EditCurrent();
    void UpdateCurrent();
    // 1 when the geoid record set is not open or holds the row.
    int SeekGeoidRow(long id);
    tObservedGeoidHeightTbl* GeoidRow();
    void EditGeoidRow();
    void UpdateGeoidRow();
    // After an adjustment: each observation row records the enabled state it was adjusted with.
    // The project keeps no column for it: the rows are found and none is written. Returns 1.
    int WriteResults();

    // The standard error of a row: its own, else the default; never below the minimum (a
    // missing default gives the minimum).
    static double ChooseError(double own, double defaultError, double minimum);
    // The level run error of n set-ups, the row's error and the style's default A and minimum B.
    static double LevelRunError(int setups, double own, double a, double b);

    static constexpr unsigned kRefusedText = 61232;
    static constexpr unsigned kMissingHeightText = 40282;

private:
    bool KnownGroup(int which, std::int32_t id) const;
    void Store(const tRecordHandle& key, const tObservationLink& link);
    void Append(int groupKind, const tRecordHandle& first, const tRecordHandle& second, long from, long to, long third);
    int CreateOne(std::int32_t kind, std::int32_t rowId, const std::int32_t stations[3], double value, double error,
                  double hi, double ht, double temperature, double pressure, std::int32_t& observation);
    bool HeightsAdjusted() const;

    std::unique_ptr<tSkipList2<tRecordHandle, tObservationLink>> links_;
    std::vector<tNetObservationEntry> entries_;
    std::unique_ptr<tNetObservationPoints> points_;
    tVectorObservationAdapter vectorAdapter_;
    tTerrestrialObservationAdapter terrestrialAdapter_;
    tAzimuthObservationAdapter azimuthAdapter_;
    tLevelRunObservationAdapter levelRunAdapter_;
    tObservationAdapter* current_ = nullptr;
    std::unique_ptr<tObservedGeoidHeightRS> geoidRows_;
    long tableIDs_[7] = {};
    int writing_ = 0;
    int hasGPS_ = 0;
    int hasGPSWithGroup_ = 0;
    int hasGeoid_ = 0;
    int hasTerrestrial_ = 0;
    int kindFlags_[6] = {};
};

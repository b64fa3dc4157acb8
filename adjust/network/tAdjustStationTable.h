#pragma once
// The stations of the engine network: one per project point an observation being loaded refers
// to, with the components the observations determine. The table builds a point's station record
// from its row on the network's datum, refuses duplicate names, and brings the engine station up
// to date when the point row is edited.
#include "adjust/network/tAdjustNetworkParts.h"
#include "adjust/shell/tSkipList2.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tZorPointRS;
class tAdjustPointRS;
struct tZorPointTbl;

// What an observation applies to the stations of the points it touches.
class tObservationMask {
public:
    static tObservationMask Vector() { return tObservationMask(7, false); }
    // A terrestrial observation row: the horizontal position with a horizontal angle or a slope
    // distance, the elevation with a vertical angle.
    static tObservationMask Terrestrial(double horizontalAngle, double verticalAngle, double slopeDistance);
    static tObservationMask Azimuth(double azimuth) { return tObservationMask(IsNullDouble(azimuth) ? 0 : 3, false); }
    static tObservationMask LevelRun(double heightDifference)
    {
        return tObservationMask(IsNullDouble(heightDifference) ? 0 : 8, false);
    }
    static tObservationMask GeoidHeight() { return tObservationMask(0, true); }

    std::int32_t Apply(std::int32_t components) const;
    std::int32_t Mask() const { return mask_; }

private:
    tObservationMask(std::int32_t mask, bool geoid) : mask_(mask), geoid_(geoid) {}
    std::int32_t mask_;
    bool geoid_;
};

class tAdjustStationTable : public tAdjustNetworkPart {
public:
    struct Entry {
        std::int32_t station = 0;
        std::int32_t observed = 0;
        std::int32_t known = 0;
    };

    tAdjustStationTable();
    ~tAdjustStationTable() override;

    void Attach(tAdjustNetwork* network) override;
    void Clear() override;
    void OnChange(tCRUDEvent* event) override { OnPointChanged(event); }

    void OpenPoints();
    void ClosePoints();
    bool SeekPoint(long pointID);
    tZorPointTbl* CurrentPoint();
    // Edits the current point row; ends with the point record set's update (which recomputes the
    // derived coordinates) or, without recompute, its name fitting and a plain row update.
    void EditPoint();
    long EndEditPoint(bool recompute);

    int StationCount() const { return static_cast<int>(order_.size()); }
    std::int32_t PointIdAt(int i) const { return order_[static_cast<std::size_t>(i)]; }
    std::int32_t FindStation(long pointID) const;
    bool GetEntry(long pointID, Entry& entry) const;

    // Creates the point's station, or applies the mask to the one it has; false (with the load
    // message set) when the station cannot be made.
    bool CreateStation(long pointID, std::int32_t& station, const tObservationMask& mask, bool geoidOnly);
    void OnPointChanged(tCRUDEvent* event);

    int ReadStationByNumber(int n, KT_Station& record);
    int ReadStation(int station, KT_Station& record);
    void RefreshKnownMasks();
    bool HorizontalCounts();
    bool HeightsCount();

    // The adjusted coordinates of a station record: local latitude, longitude (radians) and
    // height, and grid northing, easting and elevation.
    static void StationToCoordinates(const KT_Station& record, tNEE& nee, tLLH& llh);
    // The station record of a point row on the network's datum.
    void StationFromRow(const tZorPointTbl& row, KT_Station& record) const;
    static std::int32_t PointFixedMask(const tZorPointTbl* row);
    static std::int32_t PointOpenMask(const tZorPointTbl* row);

    // Writes the adjusted coordinates of every station the adjustment determined into the
    // project, under the network adjustment's source, after taking the previous adjustment's out;
    // false when the project refused a row it was to take.
    bool WriteAdjustedCoordinates();
    // Local datum with observed geoid heights and nothing else fixing the geoid: adjusted
    // ellipsoidal heights are WGS-84 heights and are stored as the local heights giving them.
    bool HeightsNeedConversion();
    // The local ellipsoidal height h whose WGS-84 height at the grid position equals the target.
    static double SolveLocalHeight(const tNEE& nee, double target);
    static double NullIfFixed(double value, std::int32_t fixedMask, std::int32_t bit)
    {
        return (fixedMask & bit) ? kNullDouble : value;
    }
    static std::int32_t MakeComponentMask(bool horizontal, bool elevation, bool ellipsoidalHeight)
    {
        return (horizontal ? 3 : 0) | (elevation ? 8 : 0) | (ellipsoidalHeight ? 4 : 0);
    }

    // Texts of a refused station: a duplicate point name, any other refusal.
    static constexpr unsigned kDuplicateNameText = 40127;
    static constexpr unsigned kRefusedText = 40128;

private:
    bool Refuse(unsigned text, const std::string& name);

    std::unique_ptr<tSkipList2<std::string, char>> names_;
    std::unique_ptr<tSkipList2<std::int32_t, Entry>> points_;
    std::vector<std::int32_t> order_;
    std::unique_ptr<tAdjustPointRS> pointRS_;
    long pointTableID_ = 0;
};

#pragma once
// Carries point coordinates from one coordinate system (the source) into another (the target).
// Two world coordinates, one per system, do the arithmetic; the converter decides the path (grid
// re-orientation only, hand-over of the local geographic value between equivalent datums, or of
// the WGS-84 value), fills missing heights before a conversion and empties them again after, and
// keeps the heights a coordinate record must keep. On top of single tuples it converts whole
// survey packets, record rows and azimuths by the field tables of their tables.
#include "engine/base/tValueTypes.h"
#include "engine/points/tLLHE.h"
#include "engine/points/tNEEH.h"
#include "engine/schema/tTableType.h"

#include <cstdint>
#include <memory>

class tSelectionSet;
class tTolvarGeoParameters;
class tSurveyPacket;
class tTolvarWorldCoord;
class tTolvarWorldTransformer;
class tViewRS;

class tPointConverter {
public:
    // From the source's system (none: the project's) into the target's. A nonzero grid only, or a
    // default projection without a latitude/longitude origin on either side, makes every
    // conversion a re-orientation of grid values.
    tPointConverter(const tTolvarWorldTransformer* target, const tTolvarWorldTransformer* source, int gridOnly);
    virtual ~tPointConverter();
    tPointConverter(const tPointConverter&) = delete;
    tPointConverter& operator=(const tPointConverter&) = delete;

    // 1 converted; 0 not (no northing or easting, or the source has no WGS-84 form): the tuple
    // keeps its values. The record set is read for Point (27) rows only; table type 1 is a free
    // position.
    int ConvertNEE(tNEEH& value, const tViewRS* rs, tTableType type);
    // The same for a position given in the source's oriented grid axes.
    int ConvertOrientedNEE(tNEEH& value, const tViewRS* rs, tTableType type);
    // 1, except 0 for an LLCoordinate row not held in the project's system (the value is kept).
    int ConvertLLH(tLLHE& value, const tViewRS* rs, tTableType type);
    // The grid path and the geographic path alone, keeping the heights as the last conversion
    // decided.
    int ConvertNEEH(tNEEH& value);
    int ConvertLLHE(tLLHE& value);

    // The positions, heights and azimuths of the packet, or of the record set's current row, in
    // place; what cannot be converted is left as it was.
    int ConvertSurveyPacket(tSurveyPacket* packet);
    void ConvertRecord(tViewRS& rs, tTableType type);
    // The azimuth at the point (or at the station given in the target system) turned by the
    // difference of the meridian convergences of the two systems: 1 converted, 0 left alone.
    int ConvertAzimuth(double& azimuth, tTableType type, long pointID);
    int ConvertAzimuthFromNEE(double& azimuth, const tNEE& station, tTableType type);

    // 1 when the two systems agree in datum, projection and ground settings.
    int DontBother() const { return sameDatum_ && sameProjection_ && sameGround_ ? 1 : 0; }
    double BestDefaultElevation() const { return bestDefaultElevation_; }
    // 1 when a position of the project (of the selection set's points) lacks the heights that a
    // conversion would need.
    int AnyNullHeights() const;
    int AnyNullHeights(const tSelectionSet* set) const;

    // Whether two systems share a datum for the hand-over of local geographic values, and whether
    // a system's datum is WGS-84 itself.
    static int DatumsEquivalent(const tTolvarWorldTransformer& a, const tTolvarWorldTransformer& b);
    static int IsWGS84Equivalent(const tTolvarWorldTransformer& t);
    static int DatumsEquivalent(const tTolvarGeoParameters& a, const tTolvarGeoParameters& b);
    static int IsWGS84Equivalent(const tTolvarGeoParameters& p);

    int DatumsEquivalentFlag() const { return datumsEquivalent_; }
    int GridOnly() const { return gridOnly_; }

private:
    class Fields;
    class PacketFields;
    class RowFields;

    int GridPath();
    int GeographicPath();
    void ReadGridResult(const tNEEH& input);
    int ConvertFields(Fields& fields, tTableType type);
    int ReadGridFields(Fields& fields, tTableType type);
    void WriteGridFields(Fields& fields, tTableType type);
    int ReadGeographicFields(Fields& fields, tTableType type);
    void WriteGeographicFields(Fields& fields, tTableType type);
    int ReadAzimuthFields(Fields& fields, tTableType type);
    void WriteAzimuthFields(Fields& fields, tTableType type);
    int AzimuthConversion();
    int SourceElevationOfDefaultLocation(double& elevation) const;

    const tTolvarWorldTransformer* targetTransformer_ = nullptr;
    const tTolvarWorldTransformer* sourceTransformer_ = nullptr;
    std::unique_ptr<tTolvarWorldCoord> target_;
    std::unique_ptr<tTolvarWorldCoord> source_;
    std::int32_t datumsEquivalent_ = 0;
    std::int32_t gridOnly_ = 0;
    std::int32_t sameDatum_ = 0;
    std::int32_t sameProjection_ = 0;
    std::int32_t sameGround_ = 0;
    tNEEH grid_;
    tLLHE geographic_;
    std::int32_t keepHeights_ = 0;
    std::int32_t alternatePositions_ = 0;
    double defaultElevation_ = 0.0;
    double bestDefaultElevation_ = kNullDouble;
    double azimuth_ = kNullDouble;
    std::int32_t azimuthPoint_ = 0;
    tTableType azimuthTableType_ = static_cast<tTableType>(0);
};

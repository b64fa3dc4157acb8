#include "engine/points/tPointConverter.h"

#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/RS.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tTableRows.h"

#include <cmath>

namespace {

bool ConverterIsNull(double v) { return v >= kNullDouble; }

// The grid bearing of true north at a grid position; 0 when the position has no geographic form.
// The world coordinate's convergence is the bearing of grid north from true north, its negative.
int ConverterPointConvergence(tTolvarWorldCoord& coord, const tNEE& grid, double& convergence)
{
    coord.AsNEE(grid, kNullDouble);
    const tLLH llh = coord.AsLocalLLH();
    if (ConverterIsNull(llh.Latitude()) || ConverterIsNull(llh.Longitude())) return 0;
    double gridNorth = 0;
    coord.GetPointConvergence(gridNorth);
    convergence = -gridNorth;
    return 1;
}

tTableQuery* ConverterTableQuery()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

bool ConverterAnnotation(tTableType type)
{
    return type == ttArcAnnotation || type == ttLineAnnotation || type == ttPointAnnotation;
}

}  // namespace

// The fields of one record by their number in the table's packet definition.
class tPointConverter::Fields {
public:
    virtual ~Fields() = default;
    virtual bool Get(int field, double& v) const = 0;
    virtual bool Get(int field, std::int32_t& v) const = 0;
    virtual void Set(int field, double v) = 0;
    double Real(int field) const
    {
        double v = kNullDouble;
        return Get(field, v) ? v : kNullDouble;
    }
    std::int32_t Whole(int field, std::int32_t otherwise) const
    {
        std::int32_t v = 0;
        return Get(field, v) ? v : otherwise;
    }
};

class tPointConverter::PacketFields : public tPointConverter::Fields {
public:
    explicit PacketFields(tSurveyPacket& packet) : packet_(packet) {}
    bool Get(int field, double& v) const override
    {
        return field < packet_.FieldCount() && packet_.GetField(field, v) == tPacketBase::rsSuccess;
    }
    bool Get(int field, std::int32_t& v) const override
    {
        return field < packet_.FieldCount() && packet_.GetField(field, v) == tPacketBase::rsSuccess;
    }
    void Set(int field, double v) override
    {
        if (field < packet_.FieldCount()) packet_.SetField(field, v);
    }

private:
    tSurveyPacket& packet_;
};

// The current row of a record set, through the columns bound to the definition's fields.
class tPointConverter::RowFields : public tPointConverter::Fields {
public:
    explicit RowFields(const tViewRS& rs) : binding_(const_cast<tViewRS&>(rs).Binding()) {}
    bool Get(int field, double& v) const override
    {
        int c = Column(field);
        if (c < 0) return false;
        void* at = binding_.Address(c);
        switch (BindingKindOf(binding_.types[static_cast<size_t>(c)].type)) {
        case bkDouble: v = *static_cast<double*>(at); return true;
        case bkSingle: v = *static_cast<float*>(at); return true;
        default: return false;
        }
    }
    bool Get(int field, std::int32_t& v) const override
    {
        int c = Column(field);
        if (c < 0) return false;
        void* at = binding_.Address(c);
        switch (BindingKindOf(binding_.types[static_cast<size_t>(c)].type)) {
        case bkLong: v = *static_cast<std::int32_t*>(at); return true;
        case bkShort: v = *static_cast<short*>(at); return true;
        case bkByte:
        case bkBoolean: v = *static_cast<unsigned char*>(at); return true;
        default: return false;
        }
    }
    void Set(int field, double v) override
    {
        int c = Column(field);
        if (c < 0) return;
        void* at = binding_.Address(c);
        switch (BindingKindOf(binding_.types[static_cast<size_t>(c)].type)) {
        case bkDouble: *static_cast<double*>(at) = v; break;
        case bkSingle: *static_cast<float*>(at) = static_cast<float>(v); break;
        default: break;
        }
    }

private:
    int Column(int field) const
    {
        if (!binding_.rowBase) return -1;
        for (int c = 0; c < binding_.Count() && c < static_cast<int>(binding_.types.size()); ++c)
            if (binding_.types[static_cast<size_t>(c)].fieldIndex == field) return c;
        return -1;
    }
    tBinding& binding_;
};

tPointConverter::tPointConverter(const tTolvarWorldTransformer* target, const tTolvarWorldTransformer* source,
                                 int gridOnly)
{
    if (!source) {
        KodrinClient* client = KodrinClient::InternalClient();
        source = client ? client->TheProjection() : nullptr;
    }
    if (!source) source = target;
    targetTransformer_ = target;
    sourceTransformer_ = source;
    target_ = std::make_unique<tTolvarWorldCoord>(target);
    source_ = std::make_unique<tTolvarWorldCoord>(source);
    if (!target || !source) return;
    datumsEquivalent_ = DatumsEquivalent(*source, *target);
    const tTolvarGeoParameters tp = target->GeoParameters(), sp = source->GeoParameters();
    const bool uninitialisedOrigin = target->DefaultProjectionWithUninitialisedLatLongOrigin() ||
                                     source->DefaultProjectionWithUninitialisedLatLongOrigin();
    gridOnly_ = uninitialisedOrigin || gridOnly ? 1 : 0;
    sameProjection_ = !tTolvarWorldTransformer::ProjectionDifferent(&tp, &sp);
    sameDatum_ = !tTolvarWorldTransformer::DatumDifferent(&tp, &sp);
    sameGround_ = !tTolvarWorldTransformer::GroundCoordinatesDifferent(&tp, &sp);
    tLLH location;
    double elevation = kNullDouble;
    target->DefaultLocation(location, elevation);
    if (ConverterIsNull(elevation)) source->DefaultLocation(location, elevation);
    bestDefaultElevation_ = elevation;
    defaultElevation_ = ConverterIsNull(elevation) ? 0.0 : elevation;
}

tPointConverter::~tPointConverter() = default;

int tPointConverter::IsWGS84Equivalent(const tTolvarWorldTransformer& t) { return IsWGS84Equivalent(t.GeoParameters()); }

int tPointConverter::DatumsEquivalent(const tTolvarWorldTransformer& a, const tTolvarWorldTransformer& b)
{
    return DatumsEquivalent(a.GeoParameters(), b.GeoParameters());
}

int tPointConverter::IsWGS84Equivalent(const tTolvarGeoParameters& p)
{
    if (p.DatumMethodID() == tTolvarGeoParameters::dmWGS84) return 1;
    return p.DatumMethodID() == tTolvarGeoParameters::dmMolodensky && p.DatumTranslationX() == 0.0 &&
                   p.DatumTranslationY() == 0.0 && p.DatumTranslationZ() == 0.0
               ? 1
               : 0;
}

int tPointConverter::DatumsEquivalent(const tTolvarGeoParameters& pa, const tTolvarGeoParameters& pb)
{
    if ((pa.DatumMethodID() == tTolvarGeoParameters::dmWGS84 || pb.DatumMethodID() == tTolvarGeoParameters::dmWGS84) &&
        IsWGS84Equivalent(pa) == IsWGS84Equivalent(pb))
        return 1;
    if (pa.DatumMethodID() != pb.DatumMethodID()) return 0;
    const bool sameEllipsoid = pa.EllipsoidSemiMinorAxis() == pb.EllipsoidSemiMinorAxis() &&
                               pa.EllipsoidSemiMajorAxis() == pb.EllipsoidSemiMajorAxis();
    const bool sameTranslations = pa.DatumTranslationX() == pb.DatumTranslationX() &&
                                  pa.DatumTranslationY() == pb.DatumTranslationY() &&
                                  pa.DatumTranslationZ() == pb.DatumTranslationZ();
    switch (pa.DatumMethodID()) {
    case tTolvarGeoParameters::dmGrid:
        return sameEllipsoid && pa.DatumLatGridFileName().str() == pb.DatumLatGridFileName().str() &&
                       pa.DatumLongGridFileName().str() == pb.DatumLongGridFileName().str() &&
                       pa.IsHeightShiftDefined() == pb.IsHeightShiftDefined() &&
                       pa.DatumHeightGridFileName().str() == pb.DatumHeightGridFileName().str()
                   ? 1
                   : 0;
    case tTolvarGeoParameters::dmMolodensky: return sameEllipsoid && sameTranslations ? 1 : 0;
    case tTolvarGeoParameters::dmMultipleRegression:
        return sameEllipsoid && pa.DatumMRParamFileName().str() == pb.DatumMRParamFileName().str() ? 1 : 0;
    case tTolvarGeoParameters::dmSevenParameter:
        return sameEllipsoid && sameTranslations && pa.DatumRotationX() == pb.DatumRotationX() &&
                       pa.DatumRotationY() == pb.DatumRotationY() && pa.DatumRotationZ() == pb.DatumRotationZ() &&
                       pa.DatumScaleFactor() == pb.DatumScaleFactor()
                   ? 1
                   : 0;
    default: return 0;
    }
}

int tPointConverter::SourceElevationOfDefaultLocation(double& elevation) const
{
    tLLH location;
    elevation = kNullDouble;
    if (sourceTransformer_) sourceTransformer_->DefaultLocation(location, elevation);
    if (ConverterIsNull(elevation) && targetTransformer_) targetTransformer_->DefaultLocation(location, elevation);
    return ConverterIsNull(elevation) ? 0 : 1;
}

void tPointConverter::ReadGridResult(const tNEEH& input)
{
    double height = kNullDouble;
    const tNEE nee = target_->AsNEE(&height);
    grid_.SetNEE(nee);
    grid_.Height(height);
    if (keepHeights_) {
        grid_.Elevation(input.Elevation());
        if (ConverterIsNull(input.Height())) grid_.Height(kNullDouble);
    }
}

int tPointConverter::GridPath()
{
    const tNEEH input = grid_;
    if (ConverterIsNull(input.Northing()) || ConverterIsNull(input.Easting())) return 0;
    if (gridOnly_) {
        source_->AsNEE(input.AsNEE(), input.Height());
        target_->AsOrientatedNEE(source_->AsOrientatedNEE(), kNullDouble);
        ReadGridResult(input);
        return 1;
    }
    tNEEH work = input;
    const bool bothNull = ConverterIsNull(work.Elevation()) && ConverterIsNull(work.Height());
    if (bothNull) {
        double elevation = kNullDouble;
        SourceElevationOfDefaultLocation(elevation);
        work.Elevation(elevation);
    }
    source_->AsNEE(work.AsNEE(), work.Height());
    if (datumsEquivalent_) {
        target_->AsLocalLLH(source_->AsLocalLLH(), kNullDouble);
    } else if (source_->Available(wcsWGSLatLong)) {
        target_->AsWGS(source_->AsWGS(), work.Elevation());
    } else {
        // Without a WGS-84 form there is nothing to hand over: not converted, the tuple stays.
        return 0;
    }
    ReadGridResult(input);
    if (bothNull) {
        grid_.Elevation(kNullDouble);
        grid_.Height(kNullDouble);
    }
    return 1;
}

int tPointConverter::GeographicPath()
{
    if (datumsEquivalent_ || gridOnly_) return 1;
    const tLLHE input = geographic_;
    tLLHE work = input;
    const bool bothNull = ConverterIsNull(work.Elevation()) && ConverterIsNull(work.Height());
    if (bothNull && sourceTransformer_) {
        tLLH location;
        sourceTransformer_->DefaultLocation(location);
        work.Height(location.Height());
    }
    source_->AsLocalLLH(work.AsLLH(), work.Elevation());
    target_->AsWGS(source_->AsWGS(), kNullDouble);
    tLLHE result(target_->AsLocalLLH());
    if (keepHeights_) {
        result.Elevation(input.Elevation());
        if (ConverterIsNull(input.Height())) result.Height(kNullDouble);
    }
    if (bothNull) {
        result.Height(kNullDouble);
        result.Elevation(kNullDouble);
    }
    geographic_ = result;
    return 1;
}

int tPointConverter::ConvertNEE(tNEEH& value, const tViewRS* rs, tTableType type)
{
    keepHeights_ = type == ttNECoordinate ? 1 : 0;
    if (type == ttPoint && rs && RowFields(*rs).Whole(16, 0) == 1) value.Height(kNullDouble);
    grid_ = value;
    if (type != ttNECoordinate && type != ttPoint && ConverterIsNull(grid_.Elevation()))
        grid_.Elevation(defaultElevation_);
    if (!GridPath()) return 0;
    value = grid_;
    return 1;
}

int tPointConverter::ConvertOrientedNEE(tNEEH& value, const tViewRS* rs, tTableType type)
{
    source_->AsOrientatedNEE(tNEE(value.Northing(), value.Easting(), kNullDouble), kNullDouble);
    const tNEE plain = source_->AsNEE();
    value.Northing(plain.North());
    value.Easting(plain.East());
    return ConvertNEE(value, rs, type);
}

int tPointConverter::ConvertLLH(tLLHE& value, const tViewRS* rs, tTableType type)
{
    keepHeights_ = type == ttLLCoordinate ? 1 : 0;
    if (type == ttLLCoordinate && rs && RowFields(*rs).Whole(12, -1) != -1) return 0;
    geographic_ = value;
    GeographicPath();
    value = geographic_;
    return 1;
}

int tPointConverter::ConvertNEEH(tNEEH& value)
{
    grid_ = value;
    if (!GridPath()) return 0;
    value = grid_;
    return 1;
}

int tPointConverter::ConvertLLHE(tLLHE& value)
{
    geographic_ = value;
    GeographicPath();
    value = geographic_;
    return 1;
}

int tPointConverter::ReadGridFields(Fields& f, tTableType type)
{
    if (alternatePositions_ && !ConverterAnnotation(type)) return 0;
    grid_.Reset();
    keepHeights_ = 0;
    int n = -1, e = -1;
    switch (type) {
    case ttArc: n = 5, e = 4; break;
    case ttArcAnnotation:
    case ttLineAnnotation:
    case ttPointAnnotation:
        n = alternatePositions_ ? 11 : 5;
        e = alternatePositions_ ? 10 : 4;
        break;
    case ttText: n = 3, e = 2; break;
    case ttPoint:
        grid_.Northing(f.Real(6));
        grid_.Easting(f.Real(7));
        grid_.Elevation(f.Real(8));
        grid_.Height(f.Real(9));
        switch (f.Whole(16, 0)) {
        case 1:
            if (!ConverterIsNull(grid_.Elevation())) grid_.Height(kNullDouble);
            break;
        case 2:
            if (!ConverterIsNull(grid_.Height())) grid_.Elevation(kNullDouble);
            break;
        case 3:
            if (!ConverterIsNull(grid_.Elevation()) && !ConverterIsNull(grid_.Height())) grid_.Height(kNullDouble);
            break;
        default: break;
        }
        return 1;
    case ttNECoordinate:
        grid_.Northing(f.Real(2));
        grid_.Easting(f.Real(3));
        grid_.Elevation(f.Real(4));
        grid_.Height(f.Real(5));
        keepHeights_ = 1;
        return 1;
    default: return 0;
    }
    grid_.Northing(f.Real(n));
    grid_.Easting(f.Real(e));
    grid_.Elevation(defaultElevation_);
    return 1;
}

void tPointConverter::WriteGridFields(Fields& f, tTableType type)
{
    switch (type) {
    case ttArc: f.Set(5, grid_.Northing()), f.Set(4, grid_.Easting()); break;
    case ttArcAnnotation:
    case ttLineAnnotation:
    case ttPointAnnotation:
        f.Set(alternatePositions_ ? 11 : 5, grid_.Northing());
        f.Set(alternatePositions_ ? 10 : 4, grid_.Easting());
        break;
    case ttText: f.Set(3, grid_.Northing()), f.Set(2, grid_.Easting()); break;
    case ttPoint:
        f.Set(6, grid_.Northing());
        f.Set(7, grid_.Easting());
        f.Set(8, grid_.Elevation());
        f.Set(9, grid_.Height());
        break;
    case ttNECoordinate:
        f.Set(2, grid_.Northing());
        f.Set(3, grid_.Easting());
        f.Set(4, grid_.Elevation());
        f.Set(5, grid_.Height());
        break;
    default: break;
    }
}

int tPointConverter::ReadGeographicFields(Fields& f, tTableType type)
{
    geographic_.Reset();
    keepHeights_ = type == ttLLCoordinate ? 1 : 0;
    if (type == ttPoint) {
        geographic_.Latitude(f.Real(4));
        geographic_.Longitude(f.Real(5));
        geographic_.Elevation(f.Real(8));
        geographic_.Height(f.Real(9));
        return 1;
    }
    if (type == ttLLCoordinate) {
        if (f.Whole(12, -1) != -1) return 0;
        geographic_.Latitude(f.Real(2));
        geographic_.Longitude(f.Real(3));
        geographic_.Elevation(f.Real(4));
        geographic_.Height(f.Real(5));
        return 1;
    }
    // Other tables hold no geographic position.
    return 0;
}

void tPointConverter::WriteGeographicFields(Fields& f, tTableType type)
{
    if (type == ttPoint) {
        f.Set(4, geographic_.Latitude());
        f.Set(5, geographic_.Longitude());
    } else if (type == ttLLCoordinate) {
        f.Set(2, geographic_.Latitude());
        f.Set(3, geographic_.Longitude());
        f.Set(4, geographic_.Elevation());
        f.Set(5, geographic_.Height());
    }
}

int tPointConverter::ReadAzimuthFields(Fields& f, tTableType type)
{
    azimuthTableType_ = type;
    switch (type) {
    case ttLaserObservation: {
        azimuth_ = f.Real(4);
        const std::int32_t setup = f.Whole(1, 0);
        tTableQuery* query = ConverterTableQuery();
        tTerrestrialSetupTbl row{};
        if (!query || !query->RowData(ttTerrestrialSetup, setup, &row)) return 0;
        azimuthPoint_ = row.PointID;
        return 1;
    }
    case ttReducedObservation:
        azimuth_ = f.Real(4);
        azimuthPoint_ = f.Whole(1, 0);
        return 1;
    case ttTerrestrialSetup:
        azimuth_ = f.Real(9);
        azimuthPoint_ = f.Whole(1, 0);
        return 1;
    default: return 0;
    }
}

void tPointConverter::WriteAzimuthFields(Fields& f, tTableType type)
{
    f.Set(type == ttTerrestrialSetup ? 9 : 4, azimuth_);
}

int tPointConverter::AzimuthConversion()
{
    if (ConverterIsNull(azimuth_)) return 0;
    if (azimuthPoint_ != 0) {
        tTableQuery* query = ConverterTableQuery();
        tZorPointTbl point{};
        if (!query || !query->RowData(ttPoint, azimuthPoint_, &point)) return 0;
        grid_.Northing(point.Northing);
        grid_.Easting(point.Easting);
        grid_.Elevation(point.Elevation);
    }
    if (ConverterIsNull(grid_.Elevation())) grid_.Elevation(0.0);
    double c1 = 0, c2 = 0;
    if (ConverterIsNull(grid_.Northing()) || ConverterIsNull(grid_.Easting())) return 0;
    if (!ConverterPointConvergence(*source_, grid_.AsNEE(), c1)) return 0;
    tNEEH station = grid_;
    if (!ConvertNEE(station, nullptr, azimuthTableType_)) return 0;
    if (!ConverterPointConvergence(*target_, station.AsNEE(), c2)) return 0;
    azimuth_ = azimuth_ - c1 + c2;
    return 1;
}

int tPointConverter::ConvertAzimuth(double& azimuth, tTableType type, long pointID)
{
    azimuth_ = azimuth;
    azimuthPoint_ = static_cast<std::int32_t>(pointID);
    azimuthTableType_ = type;
    if (!AzimuthConversion()) return 0;
    azimuth = azimuth_;
    return 1;
}

int tPointConverter::ConvertAzimuthFromNEE(double& azimuth, const tNEE& station, tTableType type)
{
    azimuth_ = azimuth;
    azimuthPoint_ = 0;
    azimuthTableType_ = type;
    // The station goes back from the target system into the source system.
    tNEEH input(station);
    tNEEH work = input;
    const bool bothNull = ConverterIsNull(work.Elevation());
    if (bothNull) {
        tLLH location;
        double elevation = kNullDouble;
        if (targetTransformer_) targetTransformer_->DefaultLocation(location, elevation);
        if (ConverterIsNull(elevation) && sourceTransformer_) sourceTransformer_->DefaultLocation(location, elevation);
        work.Elevation(elevation);
    }
    target_->AsNEE(work.AsNEE(), work.Height());
    if (datumsEquivalent_)
        source_->AsLocalLLH(target_->AsLocalLLH(), kNullDouble);
    else if (target_->Available(wcsWGSLatLong))
        source_->AsWGS(target_->AsWGS(), work.Elevation());
    else
        return 0;
    double height = kNullDouble;
    grid_.SetNEE(source_->AsNEE(&height));
    grid_.Height(height);
    if (keepHeights_) {
        grid_.Elevation(input.Elevation());
        grid_.Height(kNullDouble);
    }
    if (bothNull) {
        grid_.Elevation(kNullDouble);
        grid_.Height(kNullDouble);
    }
    if (!AzimuthConversion()) return 0;
    azimuth = azimuth_;
    return 1;
}

int tPointConverter::ConvertFields(Fields& f, tTableType type)
{
    alternatePositions_ = 0;
    if (ReadGridFields(f, type) && GridPath()) WriteGridFields(f, type);
    alternatePositions_ = 1;
    if (ReadGridFields(f, type) && GridPath()) WriteGridFields(f, type);
    alternatePositions_ = 0;
    if (ReadGeographicFields(f, type) && GeographicPath()) WriteGeographicFields(f, type);
    if (ReadAzimuthFields(f, type) && AzimuthConversion()) WriteAzimuthFields(f, type);
    return 1;
}

int tPointConverter::ConvertSurveyPacket(tSurveyPacket* packet)
{
    if (!packet || !packet->Definition()) return 1;
    PacketFields fields(*packet);
    return ConvertFields(fields, packet->Definition()->TableType());
}

void tPointConverter::ConvertRecord(tViewRS& rs, tTableType type)
{
    RowFields fields(rs);
    ConvertFields(fields, type);
}

int tPointConverter::AnyNullHeights() const
{
    if (datumsEquivalent_) return 0;
    if (sourceTransformer_) {
        tLLH location;
        sourceTransformer_->DefaultLocation(location);
        if (!ConverterIsNull(location.Height())) return 0;
    }
    KodrinClient* client = KodrinClient::InternalClient();
    KodrinDatabase* db = client ? client->Database() : nullptr;
    if (!db) return 0;
    static const char* const queries[] = {
        "SELECT * FROM [Point] WHERE [Elevation] Is Null AND [EllipsoidHeight] Is Null AND [Northing] Is Not Null And "
        "[Easting] Is Not Null",
        "SELECT * FROM [NECoordinate] WHERE [Elevation] Is Null AND [EllipsoidHeight] IS Null AND [Northing] Is Not "
        "Null And [Easting] Is Not Null",
        "SELECT * FROM [LLCoordinate] WHERE [Elevation] Is Null AND [EllipsoidHeight] Is Null AND [Latitude] Is Not "
        "Null And [Longitude] Is Not Null",
    };
    for (const char* sql : queries) {
        KodrinRecordset rs = db->OpenRecordset(tString(sql), 1, 3, 1);
        const int found = rs.GetEOF() ? 0 : 1;
        rs.Close();
        if (found) return 1;
    }
    return 0;
}

int tPointConverter::AnyNullHeights(const tSelectionSet* set) const
{
    if (datumsEquivalent_) return 0;
    if (sourceTransformer_) {
        tLLH location;
        sourceTransformer_->DefaultLocation(location);
        if (!ConverterIsNull(location.Height())) return 0;
    }
    tTableQuery* query = ConverterTableQuery();
    if (!set || !query) return 0;
    const long pointTable = tTableQuery::TableIDFromTableType(ttPoint);
    for (std::uint32_t i = 0; i < set->Count(); ++i) {
        const tRecordHandle h = (*set)[i];
        if (h.TableID() != pointTable) continue;
        if (ConverterIsNull(query->Location(h.recordID).Z())) return 1;
    }
    return 0;
}

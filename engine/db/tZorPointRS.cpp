#include "engine/db/tZorPointRS.h"

#include "engine/base/tValueTypes.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <cstring>

namespace {

tPointCoordinateConverter*& ZorPointConverterSlot()
{
    static tPointCoordinateConverter* current = nullptr;
    return current;
}

// The length of the longest prefix of at most limit bytes that does not cut a UTF-8 character.
std::size_t ZorPointCutLength(const char* text, std::size_t n, std::size_t limit)
{
    if (n <= limit) return n;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

tPointCoordinateConverter* tPointCoordinateConverter::Current() { return ZorPointConverterSlot(); }

tPointCoordinateConverter* tPointCoordinateConverter::SetCurrent(tPointCoordinateConverter* converter)
{
    tPointCoordinateConverter* old = ZorPointConverterSlot();
    ZorPointConverterSlot() = converter;
    return old;
}

tZorPointRS::tZorPointRS()
{
    if (definition_ && definition_->FieldCount() > 1) nameFieldSize_ = definition_->FieldSize(1);
    if (nameFieldSize_ == 0 || nameFieldSize_ > sizeof rowData_.Name) nameFieldSize_ = sizeof rowData_.Name;
}

tZorPointRS::~tZorPointRS() = default;

void tZorPointRS::BindData(tBinding& binding)
{
    tZorPointTbl& r = rowData_;
    BindRow(binding, &r.PointID, &r.Name, &r.Description, &r.FeatureCode, &r.Latitude, &r.Longitude, &r.Northing,
            &r.Easting, &r.Elevation, &r.EllipsoidHeight, &r.HorizontalQuality, &r.ElevationQuality,
            &r.EllipsoidHeightQuality, &r.PointStyleID, &r.LayerID, &r.SourceReferenceID, &r.GeoidDerived,
            &r.NetworkFlowOut, &r.FlowOut2, &r.FlowOut3, &r.fHorizontalFixed, &r.VerticalFixed, &r.PointClass,
            static_cast<void*>(nullptr));
}

void tZorPointRS::Edit()
{
    tViewRS::Edit();
    Initialise();
}

void tZorPointRS::AddNew(int setNull)
{
    tViewRS::AddNew(setNull);
    Initialise();
}

HRESULT tZorPointRS::Update()
{
    if (Changed()) Convert();
    FitName();
    return tViewRS::Update();
}

long tZorPointRS::UpdateAndMoveLast()
{
    if (Changed()) Convert();
    FitName();
    return tViewRS::UpdateAndMoveLast();
}

void tZorPointRS::Initialise()
{
    keptLongitude_ = rowData_.Longitude;
    keptLatitude_ = rowData_.Latitude;
    keptHeight_ = rowData_.EllipsoidHeight;
    keptNorthing_ = rowData_.Northing;
    keptEasting_ = rowData_.Easting;
    keptElevation_ = rowData_.Elevation;
}

bool tZorPointRS::Changed() const
{
    return rowData_.Latitude != keptLatitude_ || rowData_.Longitude != keptLongitude_ ||
           rowData_.Northing != keptNorthing_ || rowData_.Easting != keptEasting_;
}

void tZorPointRS::Convert()
{
    tPointCoordinateConverter* converter = tPointCoordinateConverter::Current();
    // Without the project's coordinate system nothing can be derived: the row is written as the
    // caller filled it.
    if (!converter) return;
    if (converter != madeBy_) {
        ownConverter_ = converter->ForRecordSet();
        madeBy_ = converter;
    }
    if (ownConverter_) converter = ownConverter_.get();
    tZorPointTbl& r = rowData_;
    bool localChanged = r.Latitude != keptLatitude_ || r.Longitude != keptLongitude_;
    r.GeoidDerived = 0;
    if (localChanged) {
        bool keepElevation = r.Elevation != keptElevation_;
        double north = kNullDouble, east = kNullDouble, elevation = kNullDouble, height = kNullDouble;
        if (!converter->LocalToGrid(r.Latitude, r.Longitude, r.EllipsoidHeight, r.Elevation, north, east, elevation,
                                    height))
            return;
        if (r.EllipsoidHeight == kNullDouble) {
            r.EllipsoidHeight = height;
            r.GeoidDerived = 1;
        }
        r.Northing = north;
        r.Easting = east;
        if (!keepElevation) r.Elevation = elevation;
    } else {
        bool keepHeight = r.EllipsoidHeight != keptHeight_;
        double lat = kNullDouble, lon = kNullDouble, height = kNullDouble, elevation = kNullDouble;
        // A given elevation stays as it is: the grid elevation is asked for only to fill a missing one.
        if (r.Elevation != kNullDouble) {
            if (!converter->GridToLocalPosition(r.Northing, r.Easting, r.Elevation, r.EllipsoidHeight, lat, lon,
                                                height))
                return;
        } else {
            if (!converter->GridToLocal(r.Northing, r.Easting, r.Elevation, r.EllipsoidHeight, lat, lon, height,
                                        elevation))
                return;
            r.Elevation = elevation;
            r.GeoidDerived = 2;
        }
        r.Latitude = lat;
        r.Longitude = lon;
        if (!keepHeight) r.EllipsoidHeight = height;
    }
}

void tZorPointRS::FitName()
{
    char* name = rowData_.Name;
    std::size_t length = strnlen(name, sizeof rowData_.Name);
    if (length < nameFieldSize_) return;
    if (rowData_.Description[0] == 0) {
        std::size_t n = ZorPointCutLength(name, length, sizeof rowData_.Description - 1);
        std::memcpy(rowData_.Description, name, n);
        rowData_.Description[n] = 0;
    }
    std::size_t cut = ZorPointCutLength(name, length, nameFieldSize_ - 1);
    while (cut > 0 && name[cut - 1] == ' ') --cut;
    name[cut] = 0;
}

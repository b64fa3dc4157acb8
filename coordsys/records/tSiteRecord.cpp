// The site family's references.
#include "coordsys/records/tSiteRecord.h"

#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tZoneRecord.h"

tCharString tSiteRecord::Key() const
{
    tCharString key = BaseKey();
    SetKeyCharacter(key, 2, '7');
    return key;
}

void tSiteRecord::IndexReferences(tMiroskDatabase& database) { database.IndexOf(geoid_); }

tGeoidConversionRecord* tSiteRecord::GeoidModel() const { return dynamic_cast<tGeoidConversionRecord*>(geoid_.Target); }

void tSiteRecord::SetGeoidModel(tGeoidConversionRecord* g)
{
    geoidSeparation_ = kGeoNull;
    geoid_.Target = g;
}

void tSiteRecord::SetGeoidSeparation(double v)
{
    geoidSeparation_ = v;
    geoid_ = RecordReference();
}

void tLatLongSiteRecord::IndexReferences(tMiroskDatabase& database)
{
    tSiteRecord::IndexReferences(database);
    database.IndexOf(datum_);
}

tDatumConversionRecord* tLatLongSiteRecord::Datum() const { return dynamic_cast<tDatumConversionRecord*>(datum_.Target); }

void tLatLongSiteRecord::SetDatum(tDatumConversionRecord* d) { datum_ = RecordReference{-1, d}; }

void tZoneBasedSiteRecord::IndexReferences(tMiroskDatabase& database)
{
    tLatLongSiteRecord::IndexReferences(database);
    database.IndexOf(zone_);
}

tZoneRecord* tZoneBasedSiteRecord::Zone() const { return dynamic_cast<tZoneRecord*>(zone_.Target); }

void tZoneBasedSiteRecord::SetZone(tZoneRecord* z) { zone_ = RecordReference{-1, z}; }

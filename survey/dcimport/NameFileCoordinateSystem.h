#pragma once
// A file's coordinate system that was chosen from the coordinate system database (name record type
// 4) gets the record's system and zone names when the installation's database still holds that
// zone with the same datum and projection. Every failure leaves the system unnamed, silently.
class tTolvarGeoParameters;
struct tSDRRecordCodeC8;

void NameFileCoordinateSystem(const tSDRRecordCodeC8& systemRecord, tTolvarGeoParameters& fileParameters);
